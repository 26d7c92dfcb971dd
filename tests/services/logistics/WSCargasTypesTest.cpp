// The types of the cargo-integration binding: every contract, array and enumeration under its
// XML name and namespace, registered once and in load order, the enumerations with their wire
// names, and the generated schemas checked with xmllint.
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSCargas.h"
#include "services/logistics/WSIntegracaoSafeTrace.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::soap;

namespace {

// Common start of the service's namespaces. The tests append only the rest, so Wcf +
// "Dominio.Enumeradores" is a full namespace.
const QString Wcf = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// The schemas and WSDL are read from the build tree, so the schema test needs the build to have
// generated them first.
const QString GenDir = orlex::test::BuildPath(QStringLiteral("services/logistics"));

// Each test starts by registering the bindings again. The registries outlive a single test, so the
// fixed counts and positions below hold only while repeated registration adds nothing.
class WSCargasTypesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLogisticsBindings(); }

    // The registered types but those of the trip-monitoring and risk-management bindings,
    // which register in namespaces of their own.
    static QList<TRemRegEntry> CargasEntries()
    {
        // This is a copy of the registry's list, so the removal below leaves the registry itself
        // untouched.
        QList<TRemRegEntry> entries = RemTypeRegistry().Entries();
        // One foreign binding is matched by its exact namespace. The other is matched by prefix,
        // because it spreads over several namespaces that share that start. A further binding with
        // its own namespaces would need a condition here, or the totals in the tests would change.
        entries.removeIf([](const TRemRegEntry &entry) {
            return entry.Namespace ==
                       QLatin1String("http://www.ravex.com.br/sivirafull/Service.asmx") ||
                   entry.Namespace.startsWith(Wcf + QLatin1String("ApisulLog."));
        });
        return entries;
    }

    // Finds a type by the namespace path after the common prefix and its XML name, or gives null
    // when nothing is registered there. The result is the registered pointer itself, so callers
    // can compare it by address with the binding's TypeInfo objects.
    static const TTypeInfo *Lookup(const QString &path, const QString &xmlName)
    {
        TRemRegEntry entry;
        return RemTypeRegistry().FindByXmlName(Wcf + path, xmlName, entry) ? entry.Type : nullptr;
    }
};

TEST_F(WSCargasTypesTest, RegistersItsTypesOnceAfterTheTraceabilityBinding)
{
    // Taken before the extra registrations below, so the first count shows what the fixture's own
    // call left behind.
    const QList<TRemRegEntry> entries = CargasEntries();
    EXPECT_EQ(entries.size(), 648); // 234 contracts as type and element class, 89 arrays, 91 enums
    // Registers once more through the common entry point and once directly. An unchanged total
    // shows that both paths skip types that are already known.
    RegisterLogisticsBindings();
    RegisterWSCargas();
    EXPECT_EQ(CargasEntries().size(), 648);

    // The trip-monitoring interfaces, the traceability interface, ICargas, then the two
    // risk-management ones.
    const QList<TIntfRegEntry> interfaces = InvRegistry().Entries();
    // Stops the test on a wrong count, before the fixed positions are indexed. Three
    // trip-monitoring interfaces take positions 0 to 2, traceability takes 3, ICargas takes 4 and
    // risk management takes 5 and 6.
    ASSERT_EQ(interfaces.size(), 7);
    // Compares addresses, so the entry must refer to the binding's own interface description and
    // not to an equal one.
    EXPECT_EQ(interfaces[4].Info, &WSCargas::IntfInfo_ICargas);
    const TIntfRegEntry &safeTrace = interfaces[3];
    EXPECT_EQ(safeTrace.Info, &WSIntegracaoSafeTrace::IntfInfo_LeitorCarnesWS);
    EXPECT_EQ(safeTrace.Namespace, "http://www.safetrace.com.br/");
    EXPECT_EQ(safeTrace.Encoding, "UTF-8");
    EXPECT_TRUE(safeTrace.IsDocument());
    EXPECT_EQ(safeTrace.SOAPAction("xml"), "");
    EXPECT_TRUE(safeTrace.Methods.isEmpty()); // nothing of the operation is registered

    // Counters for classes, arrays and the rest, in that order. Enumerations are found by
    // elimination, so an entry of any further kind would be counted with them.
    int kinds[3] = {0, 0, 0};
    for (const TRemRegEntry &entry : entries)
        ++kinds[entry.Type->Kind == TTypeKind::Class   ? 0
                : entry.Type->Kind == TTypeKind::Array ? 1
                                                       : 2];
    // Each of the 234 contracts is registered twice, as type class and as element class, which
    // gives 468.
    EXPECT_EQ(kinds[0], 468);
    EXPECT_EQ(kinds[1], 89);
    EXPECT_EQ(kinds[2], 91);
}

TEST_F(WSCargasTypesTest, EveryQualifiedNameResolvesToOneTypeClassRegisteredBeforeItsElement)
{
    const QList<TRemRegEntry> entries = CargasEntries();
    // Qualified names met so far, in registration order. This is what turns the membership checks
    // below into checks of order as well as of uniqueness.
    QSet<QString> names;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TRemRegEntry &entry = entries[i];
        // Namespace and XML name together form the key, since the same XML name occurs in several
        // namespaces.
        const QString key = entry.Namespace + '|' + entry.XmlName();
        TRemRegEntry found;
        ASSERT_TRUE(RemTypeRegistry().FindByXmlName(entry.Namespace, entry.XmlName(), found));
        // A class with a base is taken to be an element class, and one without a base to be a type
        // class. A contract that inherited from another contract would therefore land in the wrong
        // branch.
        if (entry.Type->Kind == TTypeKind::Class && entry.Type->Base) {
            // An element class: same XML name as its type class, which answers the lookup.
            EXPECT_EQ(found.Type, entry.Type->Base) << key.toStdString();
            // The key is present only if the type class came earlier in the list, so this fails
            // when an element class is registered before its base.
            EXPECT_TRUE(names.contains(key)) << key.toStdString();
        } else {
            // Type classes, arrays and enumerations must be found as themselves. A second entry
            // under the same qualified name would be hidden by the lookup or would hide the first.
            EXPECT_EQ(found.Type, entry.Type) << key.toStdString();
            EXPECT_FALSE(names.contains(key)) << "declared twice: " << key.toStdString();
            names.insert(key);
        }
    }
    // Element classes add no names of their own, so 648 entries less 234 element classes leave 414
    // distinct names.
    EXPECT_EQ(names.size(), 234 + 89 + 91);
}

TEST_F(WSCargasTypesTest, SameXmlNameInTwoNamespacesIsTwoContracts)
{
    // Pairs of namespaces that declare the same XML name with different content. A lookup that
    // ignored the namespace would return one type for both.
    const struct {
        const char *Name, *PathA, *PathB;
    } cases[] = {
        {"Pedido", "Dominio.ObjetosDeValor.WebService.Carga",
         "Dominio.ObjetosDeValor.WebService.Carga.Resumo"},
        {"Pedido", "Dominio.ObjetosDeValor.WebService.Rest.Unilever",
         "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"},
        {"Protocolos", "Dominio.ObjetosDeValor.WebService.Carga",
         "Dominio.ObjetosDeValor.Embarcador.Documentos"},
        {"NotaFiscal", "Dominio.ObjetosDeValor.Embarcador.CTe",
         "Dominio.ObjetosDeValor.Embarcador.NFe"},
        {"ArrayOfPedido", "Dominio.ObjetosDeValor.WebService.Carga",
         "Dominio.ObjetosDeValor.WebService.Rest.Unilever"},
    };
    for (const auto &c : cases) {
        const TTypeInfo *a = Lookup(c.PathA, c.Name);
        const TTypeInfo *b = Lookup(c.PathB, c.Name);
        // Both lookups must succeed before they are compared. With one of them missing, null and a
        // valid pointer would also differ and the check below would pass for the wrong reason.
        ASSERT_NE(a, nullptr) << c.Name;
        ASSERT_NE(b, nullptr) << c.Name;
        EXPECT_NE(a, b) << c.Name;
    }
    // Embarcador.Pedido declares no contract Pedido (its products and order data only).
    EXPECT_EQ(Lookup("Dominio.ObjetosDeValor.Embarcador.Pedido", "Pedido"), nullptr);

    // A name shared by several namespaces: each namespace's type class, and the element class
    // derived from it, carry the class names the binding gives them.
    using namespace WSCargas;
    // The numeric suffixes of the class names do not show the namespace, so the table states each
    // pairing. Pedido of WebService.Carga, for instance, is Pedido7 as type class and Pedido3 as
    // element class. The members are references, so taking their address gives the registered
    // object and not a copy.
    const struct {
        const char *Path, *Name;
        const TTypeInfo &Type, &Element;
    } classes[] = {
        {"Dominio.ObjetosDeValor.WebService.Carga", "Pedido", TypeInfo_Pedido7, TypeInfo_Pedido3},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "Pedido", TypeInfo_Pedido6,
         TypeInfo_Pedido2},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Pedido", TypeInfo_Pedido8,
         TypeInfo_Pedido4},
        {"Dominio.ObjetosDeValor.WebService.Rest.Unilever", "Pedido", TypeInfo_Pedido5,
         TypeInfo_Pedido},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Protocolos", TypeInfo_Protocolos4,
         TypeInfo_Protocolos2},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", "Protocolos", TypeInfo_Protocolos3,
         TypeInfo_Protocolos},
        {"Dominio.ObjetosDeValor.WebService.Carga", "NotaFiscal", TypeInfo_NotaFiscal4,
         TypeInfo_NotaFiscal},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "NotaFiscal", TypeInfo_NotaFiscal6,
         TypeInfo_NotaFiscal3},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", TypeInfo_NotaFiscal5,
         TypeInfo_NotaFiscal2},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Carga", TypeInfo_Carga4, TypeInfo_Carga2},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "Carga", TypeInfo_Carga3,
         TypeInfo_Carga},
        {"Dominio.ObjetosDeValor.WebService.Carga", "CargaCancelamento",
         TypeInfo_CargaCancelamento4, TypeInfo_CargaCancelamento2},
        {"Dominio.ObjetosDeValor.WebService.CargaCancelamento", "CargaCancelamento",
         TypeInfo_CargaCancelamento3, TypeInfo_CargaCancelamento},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Carregamento",
         TypeInfo_Carregamento4, TypeInfo_Carregamento},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "Carregamento", TypeInfo_Carregamento3,
         TypeInfo_Carregamento2},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Produto",
         TypeInfo_Produto4, TypeInfo_Produto2},
        {"Dominio.ObjetosDeValor.Embarcador.Pedido", "Produto", TypeInfo_Produto3,
         TypeInfo_Produto},
        {"Dominio.ObjetosDeValor.WebService.Rest", "Motorista", TypeInfo_Motorista4,
         TypeInfo_Motorista},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", TypeInfo_Motorista6,
         TypeInfo_Motorista3},
        {"Dominio.ObjetosDeValor", "Motorista", TypeInfo_Motorista5, TypeInfo_Motorista2},
        {"Dominio.ObjetosDeValor.WebService.Rest", "Veiculo", TypeInfo_Veiculo3, TypeInfo_Veiculo},
        {"Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", TypeInfo_Veiculo4,
         TypeInfo_Veiculo2},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "BlocoCarregamento",
         TypeInfo_BlocoCarregamento4, TypeInfo_BlocoCarregamento2},
        {"Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", "BlocoCarregamento",
         TypeInfo_BlocoCarregamento3, TypeInfo_BlocoCarregamento},
        {"Dominio.ObjetosDeValor.Embarcador.Financeiro", "CentroResultado",
         TypeInfo_CentroResultado3, TypeInfo_CentroResultado},
        {"Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", "CentroResultado",
         TypeInfo_CentroResultado4, TypeInfo_CentroResultado2},
        {"Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", TypeInfo_Empresa3,
         TypeInfo_Empresa},
        {"Dominio.ObjetosDeValor", "Empresa", TypeInfo_Empresa4, TypeInfo_Empresa2},
        {"Dominio.ObjetosDeValor.Embarcador.Filial", "Filial", TypeInfo_Filial4, TypeInfo_Filial2},
        {"Dominio.ObjetosDeValor", "Filial", TypeInfo_Filial3, TypeInfo_Filial},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", TypeInfo_CTe3, TypeInfo_CTe2},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTe", TypeInfo_CTe4, TypeInfo_CTe},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "Observacao", TypeInfo_Observacao3,
         TypeInfo_Observacao2},
        {"Dominio.ObjetosDeValor.CTe", "Observacao", TypeInfo_Observacao4, TypeInfo_Observacao},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", TypeInfo_UnidadeMedida3,
         TypeInfo_UnidadeMedida},
    };
    for (const auto &c : classes) {
        // The lookup must answer with the type class, never with the element class that shares its
        // XML name.
        EXPECT_EQ(Lookup(c.Path, c.Name), &c.Type) << c.Path << " " << c.Name;
        // The element class is checked through its base pointer, since a lookup by XML name does
        // not return it.
        EXPECT_EQ(c.Element.Base, &c.Type) << c.Element.Name;
    }
    // Arrays have no element class to pair with. What matters for them is the suffix per namespace
    // and the item type, which the loop checks.
    const struct {
        const char *Path, *Name;
        const TTypeInfo &Type;
    } arrays[] = {
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido", TypeInfo_ArrayOfPedido},
        {"Dominio.ObjetosDeValor.WebService.Rest.Unilever", "ArrayOfPedido",
         TypeInfo_ArrayOfPedido2},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "ArrayOfPedido",
         TypeInfo_ArrayOfPedido3},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "ArrayOfPedido",
         TypeInfo_ArrayOfPedido4},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfProtocolos",
         TypeInfo_ArrayOfProtocolos2},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", "ArrayOfProtocolos",
         TypeInfo_ArrayOfProtocolos},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "ArrayOfProduto",
         TypeInfo_ArrayOfProduto2},
        {"Dominio.ObjetosDeValor.Embarcador.Pedido", "ArrayOfProduto", TypeInfo_ArrayOfProduto},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "ArrayOfBlocoCarregamento",
         TypeInfo_ArrayOfBlocoCarregamento2},
        {"Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", "ArrayOfBlocoCarregamento",
         TypeInfo_ArrayOfBlocoCarregamento},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "ArrayOfNotaFiscal", TypeInfo_ArrayOfNotaFiscal3},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "ArrayOfNotaFiscal", TypeInfo_ArrayOfNotaFiscal2},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "ArrayOfObservacao", TypeInfo_ArrayOfObservacao},
        {"Dominio.ObjetosDeValor.CTe", "ArrayOfObservacao", TypeInfo_ArrayOfObservacao2},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "ArrayOfMotorista", TypeInfo_ArrayOfMotorista2},
        {"Dominio.ObjetosDeValor", "ArrayOfMotorista", TypeInfo_ArrayOfMotorista3},
        {"Dominio.ObjetosDeValor.Embarcador.Frota", "ArrayOfVeiculo", TypeInfo_ArrayOfVeiculo2},
        {"Dominio.ObjetosDeValor.WebService.CTe", "ArrayOfCTe", TypeInfo_ArrayOfCTe2},
    };
    for (const auto &c : arrays) {
        EXPECT_EQ(Lookup(c.Path, c.Name), &c.Type) << c.Path << " " << c.Name;
        // The items are the type class of the same namespace.
        ASSERT_NE(c.Type.ItemType, nullptr);
        // Dropping the seven characters of "ArrayOf" leaves the item's XML name, so ArrayOfPedido
        // gives Pedido. Looked up in the array's own namespace, it must be the very type the array
        // holds. For WebService.Carga that is Pedido7 from the table above.
        EXPECT_EQ(Lookup(c.Path, QString::fromUtf8(c.Name).mid(7)), c.Type.ItemType) << c.Name;
    }
    // The enumeration UnidadeMedida is the class UnidadeMedida2 under its XML name.
    EXPECT_EQ(Lookup("Dominio.Enumeradores", "UnidadeMedida"), &WSCargas::TypeInfo_UnidadeMedida2);
    // An array of enumeration values, unlike the arrays of contracts in the table. It is looked up
    // in the namespace of the enumerations.
    const TTypeInfo *arrayOfDias =
        Lookup("Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ArrayOfDiaSemana");
    ASSERT_NE(arrayOfDias, nullptr);
    EXPECT_EQ(arrayOfDias->ItemType, &WSCargas::TypeInfo_DiaSemana);
    // Its entries travel as one DiaSemana element each, in the enumerations' namespace.
    const TXmlNode dias = ParseXmlTree(WriteValueDocument(
        Wcf + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "DiasRestricaoEntrega",
        *arrayOfDias, TSoapValue::FromList({TSoapValue::FromEnum(0), TSoapValue::FromEnum(6)})));
    // Stops here on a wrong number of items, before the children are read by position.
    ASSERT_EQ(dias.Children.size(), 2);
    for (const TXmlNode &dia : dias.Children) {
        EXPECT_EQ(dia.Name, "DiaSemana");
        EXPECT_EQ(dia.Namespace, Wcf + "Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    }
    // Positions 0 and 6 are the first and last of the seven values, so a shift by one at either
    // end would show here.
    EXPECT_EQ(dias.Children[0].Text, "Domingo");
    EXPECT_EQ(dias.Children[1].Text, "Sabado");
}

TEST_F(WSCargasTypesTest, EnumerationsKeepTheirWireNamesAndPositions)
{
    using namespace WSCargas;
    // The positions are part of the contract with callers. Some rows take them from the enumerator
    // and others state the number, which catches a value inserted or removed ahead of it.
    const struct {
        const TTypeInfo &Type;
        int Ordinal;
        // The expected text in UTF-8, matched byte for byte, so letter case and unusual spellings
        // count. Literals with a hexadecimal escape are split in two where the next letter is a
        // hex digit. Otherwise the "a" after \xA7 would be read as part of the escape.
        const char *Wire;
        int Count;
    } cases[] = {
        {TypeInfo_TipoPagamento, int(TipoPagamento::A_Pagar), "A_Pagar", 3},
        {TypeInfo_ModalidadePagamentoFrete, int(ModalidadePagamentoFrete::A_Pagar), "A_Pagar", 4},
        {TypeInfo_ModalidadePagamentoFrete, 3, "NaoDefinido", 4},
        {TypeInfo_TipoContaBanco, int(TipoContaBanco::Poupanca),
         "Poupan\xC3\xA7"
         "a",
         4},
        {TypeInfo_TipoEmbarcacao, int(TipoEmbarcacao::LancamentoDeLinhas),
         "Lan\xC3\xA7"
         "amentoDeLinhas",
         56},
        {TypeInfo_InformacaoManuseio, 15, "Im99", 16},
        {TypeInfo_TipoModeloVeicularCarga, 0, "SemModeloVeicular", 5},
        {TypeInfo_TipoModeloVeicularCarga, 1, "Todos", 5},
        {TypeInfo_TipoCarroceria, 7, "Todos", 8},
        {TypeInfo_ParametroRateioFormula, 0, "todos", 12},
        {TypeInfo_ParametroRateioFormula, 4, "ValorMercadoria", 12},
        {TypeInfo_TipoComponenteFrete, 8, "ValorKM", 13},
        {TypeInfo_TipoComponenteFrete, 11, "PISCONFIS", 13},
        {TypeInfo_SituacaoFilial, 0, "SemSitaucao", 9},
        {TypeInfo_SituacaoFilial, 1, "RecibidoDeMRDR", 9},
        {TypeInfo_SituacaoDigitalizacaoCanhoto, 2, "AgAprovocao", 6},
        {TypeInfo_SituacaoCarga, 5, "PendeciaDocumentos", 17},
        {TypeInfo_TipoCalculoCargaFracionada, 2, "MetroCubito", 3},
        {TypeInfo_TipoPropostaMultimodal, 6, "TAkePayCabotagem", 9},
        {TypeInfo_StatusEXP, 5, "EXPEXPParcialDistrib", 8},
        {TypeInfo_UnidadeMedida2, 6, "M3_ST", 7},
        {TypeInfo_OrgaoEmissorRG, 16, "SEJUSP", 17},
        {TypeInfo_TipoIntegracao, 116, "Deca", 117},
        {TypeInfo_DiaSemana, 6, "Sabado", 7},
    };
    for (const auto &c : cases) {
        // A wrong count ends the test before the name table is indexed. Several rows use the last
        // position, such as 116 of 117, where a short table would be read past its end.
        ASSERT_EQ(c.Type.ValueCount, c.Count) << c.Type.Name;
        EXPECT_STREQ(c.Type.Values[c.Ordinal], c.Wire) << c.Type.Name;
        // On the wire: the name as the element's text, read back to the same position.
        const QByteArray xml =
            WriteValueDocument("urn:t", "v", c.Type, TSoapValue::FromEnum(c.Ordinal));
        // The surrounding ">" and "</" make the name match the element's whole text, not just a
        // part of a longer name.
        EXPECT_TRUE(xml.contains(QByteArray(">") + c.Wire + "</")) << xml.toStdString();
        EXPECT_EQ(ReadValue(ParseXmlTree(xml), c.Type).Ordinal, c.Ordinal) << c.Wire;
    }
}

TEST_F(WSCargasTypesTest, EveryEnumerationValueRoundTrips)
{
    // Runs over the entire registry and not the filtered list, so the enumerations of the other
    // logistics bindings are covered too.
    for (const TRemRegEntry &entry : RemTypeRegistry().Entries()) {
        const TTypeInfo &type = *entry.Type;
        if (type.Kind != TTypeKind::Enum)
            continue;
        QSet<QString> seen;
        for (int i = 0; i < type.ValueCount; ++i) {
            // A name held by two positions could be read back to only one of them, so the other
            // would change value on a round trip.
            EXPECT_FALSE(seen.contains(type.Values[i])) << type.Name << " " << type.Values[i];
            seen.insert(type.Values[i]);
            const QByteArray xml = WriteValueDocument("urn:t", "v", type, TSoapValue::FromEnum(i));
            EXPECT_EQ(ReadValue(ParseXmlTree(xml), type).Ordinal, i) << type.Name;
        }
    }
}

// Runs xmllint; the text is its output.
bool Xmllint(const QStringList &arguments, QString &output)
{
    QProcess process;
    // xmllint reports its findings on the error channel. Merging it into standard output puts them
    // in the text shown when a check fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The first option suppresses the echo of the parsed document and the second forbids fetching
    // anything over the network, so a check depends on local files only.
    process.start(QStringLiteral("xmllint"), QStringList{"--noout", "--nonet"} + arguments);
    // Also false when the program could not be started. In both cases the output keeps what it
    // held before the call.
    if (!process.waitForFinished(120000))
        return false;
    output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Each namespace's generated schema accepts what the runtime writes for its types.
TEST_F(WSCargasTypesTest, GeneratedSchemasAcceptWhatTheRuntimeWrites)
{
    // A missing tool skips the whole test on a developer's machine, including the WSDL check,
    // because both checks run through xmllint.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        // CI must check the schemas: there a missing xmllint fails instead of skipping.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "xmllint is not installed";
        GTEST_SKIP() << "xmllint is not installed (libxml2-utils, tools/deps installs it)";
    }
    QString output;
    // No schema is passed here, so this checks only that the WSDL is well-formed XML.
    EXPECT_TRUE(Xmllint({GenDir + "/WSIntegracaoSafeTrace.wsdl"}, output)) << output.toStdString();

    // The index lists one namespace per line, as the base name of its schema file, a space and the
    // namespace.
    QFile index(GenDir + "/WSCargas.xsd/index.txt");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // Removes itself and the documents written into it when the test ends.
    QTemporaryDir dir;
    // Serves both as the number in the next file name and as the total compared at the end.
    int checked = 0;
    for (const QByteArray &line : index.readAll().split('\n')) {
        // Splitting text that ends in a newline leaves an empty last piece, which is no entry.
        if (line.isEmpty())
            continue;
        // Only the first space separates the two parts: "abc urn:t" gives the schema abc.xsd and
        // the namespace urn:t.
        const QString alias = QString::fromUtf8(line.left(line.indexOf(' ')));
        const QString nameSpace = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        // The first type of the namespace, written as a document of its own.
        for (const TRemRegEntry &entry : RemTypeRegistry().Entries()) {
            if (entry.Namespace != nameSpace)
                continue;
            const TTypeInfo &type = *entry.Type;
            TSoapValue value;
            // Keeps a created contract alive until its document has been written. It stays empty
            // for enumerations and arrays.
            std::unique_ptr<TRemotable> object;
            if (type.Kind == TTypeKind::Class) {
                // The contract is written as created, with no member set, so the schema must
                // accept a document that lacks whatever the runtime leaves out.
                object.reset(type.Create());
                value = TSoapValue::FromObject(object.get());
            } else if (type.Kind == TTypeKind::Enum) {
                // The last value, at position 6 for an enumeration of seven, shows that the
                // schema's list reaches as far as the binding's.
                value = TSoapValue::FromEnum(type.ValueCount - 1);
            } else {
                // An array without items is written as its outer element alone, which the schema
                // has to allow.
                value = TSoapValue::FromList({});
            }
            // The count goes up after use, so the first document is 0.xml and the final value
            // equals the number of documents.
            const QString file = dir.filePath(QStringLiteral("%1.xml").arg(checked++));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(WriteValueDocument(nameSpace, entry.XmlName(), type, value));
            // Closing flushes the buffer. Without it xmllint, a separate process, could read a
            // file that is still incomplete.
            out.close();
            // A rejected document is recorded and the loop goes on, so one run reports every
            // namespace that fails.
            EXPECT_TRUE(
                Xmllint({"--schema", GenDir + "/WSCargas.xsd/" + alias + ".xsd", file}, output))
                << entry.Name.toStdString() << ": " << output.toStdString();
            break; // one type per namespace compiles and checks that schema
        }
    }
    // A namespace in the index with no registered type writes no document and would otherwise go
    // unnoticed, as would an empty index.
    EXPECT_EQ(checked, 36);
}

} // namespace

namespace {

// A page of the service 32 MB dense in whole numbers (a million and a half items, in the
// serialization-arrays namespace as the service sends them) is read whole, in order, with the
// default limits; answers of that shape were refused as invalid XML from about 29 MB.
TEST_F(WSCargasTypesTest, APageDenseInNumbersPastTheOldRefusalIsReadWithTheDefaultLimits)
{
    constexpr qsizetype Size = 32 * 1024 * 1024;
    QByteArray items;
    // The loop stops after the first item that reaches the size, so it can overshoot by less than
    // one item. An item has at most 22 bytes, so the extra 64 spare a reallocation of the whole
    // buffer.
    items.reserve(Size + 64);
    int count = 0;
    // Values count up from 100000, so each one reveals its own position. The 900,000 six-digit
    // items take 21 bytes each and the later ones 22, which makes 1,566,111 items in all.
    while (items.size() < Size)
        items += "<b:int>" + QByteArray::number(100000 + count++) + "</b:int>";
    // Prefix a stands for the service's page type and b for the arrays namespace of the items. The
    // total and the status follow the list, so they are reached only after all items have been
    // read.
    const QByteArray answer =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<BuscarCargasAguardandoConfirmacaoCancelamentoResponse xmlns=\"http://tempuri.org/\">"
        "<BuscarCargasAguardandoConfirmacaoCancelamentoResult xmlns:a=\"" +
        Wcf.toUtf8() +
        "ZIV.WebService\" xmlns:b=\"http://schemas.microsoft.com/2003/10/"
        "Serialization/Arrays\"><a:Objeto><a:Itens>" +
        items + "</a:Itens><a:NumeroTotalDeRegistro>" + QByteArray::number(count) +
        "</a:NumeroTotalDeRegistro></a:Objeto><a:Status>true</a:Status>"
        "</BuscarCargasAguardandoConfirmacaoCancelamentoResult>"
        "</BuscarCargasAguardandoConfirmacaoCancelamentoResponse></s:Body></s:Envelope>";
    // The answer holds its own copy of the items, so this frees some 32 MB before parsing starts.
    items = QByteArray();
    TIntfRegEntry intf;
    // The response is read by the registered interface entry and the method's description, the
    // same data a real call would use, but without any transport.
    ASSERT_TRUE(InvRegistry().Find(WSCargas::IntfInfo_ICargas, intf));
    const TMethodMeta *method =
        FindMethod(WSCargas::IntfInfo_ICargas, "BuscarCargasAguardandoConfirmacaoCancelamento");
    ASSERT_NE(method, nullptr);
    TSoapValue value = ReadResponse(intf, *method, answer);
    // Takes the result object out of the generic value, and the pointer then frees it at the end
    // of the test.
    const std::unique_ptr<WSCargas::RetornoOfPaginacaoOfint51p1vPsU2> page(
        TakeObject<WSCargas::RetornoOfPaginacaoOfint51p1vPsU2>(value));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Objeto(), nullptr);
    const WSCargas::ArrayOfint &numbers = page->Objeto()->Itens();
    // Must hold before the loop below, which indexes the list up to the generated count.
    ASSERT_EQ(numbers.size(), count);
    EXPECT_EQ(page->Objeto()->NumeroTotalDeRegistro(), count);
    // One flag replaces a million and a half separate assertions, and the loop ends at the first
    // number out of place.
    bool inOrder = true;
    for (int i = 0; i < count && inOrder; ++i)
        inOrder = numbers[i] == 100000 + i;
    EXPECT_TRUE(inOrder);
    // The status is the last field of the result, so reading it as true shows that the parser got
    // past the long list to the end.
    EXPECT_TRUE(page->Status());
}

} // namespace
