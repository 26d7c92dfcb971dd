// The risk-management trip service, bound twice: both modules' registrations side by side (the
// first module's entries answer lookups), the operations' result and parameter registrations,
// the contracts' inheritance on the wire, and requests that carry only the fields set.
#include "services/logistics/ApisulLog.h"
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapCaller.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/SoapXml.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/logistics/ApisulLogProd.h"
#include "services/logistics/LogisticsBindings.h"
#include "tests/platform/net/soap/SoapTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace orlex::soap;
using namespace ApisulLogProd;

namespace {

// Common start of the data contract namespaces; the tests append the contract's own part to it.
const QString Wcf = "http://schemas.datacontract.org/2004/07/";

// The answer of an operation whose result element holds result.
THttpResponse SmpAnswer(const QString &operation, const QString &result)
{
    // The wrapper makes tempuri.org the default namespace, and the result text goes in as it is.
    // Fields of a data contract must therefore declare their own xmlns, as the callers below do,
    // or they would inherit tempuri.org.
    return {200,
            {},
            ("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" +
             operation + "Response xmlns=\"http://tempuri.org/\"><" + operation + "Result>" +
             result + "</" + operation + "Result></" + operation +
             "Response></s:Body></s:Envelope>")
                .toUtf8()};
}

// Each test gets a fresh transport and caller, so no answer or recorded request carries over. The
// members are built before SetUp runs, so in the first test the caller exists before the bindings
// are registered.
class ApisulLogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLogisticsBindings(); }

    // Declared before FCaller, which is built with it: members are constructed in this order and
    // destroyed in reverse.
    TScriptedTransport FTransport;
    // IntfInfo_ISMP is the one of ApisulLogProd, through the using directive. A test of the other
    // module needs a caller of its own.
    TSoapCaller FCaller{IntfInfo_ISMP, "http://127.0.0.1:1/smp", FTransport};
};

// Runs the same checks on both interfaces, so a change made to one module alone shows, and then
// settles which module's types a lookup by name finds.
TEST_F(ApisulLogTest, BothModulesRegisterAlikeAndTheFirstAnswersLookups)
{
    for (const TIntfInfo *info : {&ApisulLogProd::IntfInfo_ISMP, &ApisulLog::IntfInfo_ISMP}) {
        TIntfRegEntry entry;
        ASSERT_TRUE(InvRegistry().Find(*info, entry)) << info->UnitName;
        EXPECT_EQ(entry.Namespace, "http://tempuri.org/");
        EXPECT_EQ(entry.Encoding, "utf-8");
        EXPECT_TRUE(entry.IsDocument());
        EXPECT_EQ(entry.SOAPAction("InserePontoSMP"), "http://tempuri.org/ISMP/InserePontoSMP");
        ASSERT_EQ(entry.Methods.size(), 12);
        // Sums the registered parameters over the twelve methods. The result counts as one of
        // them, under the method's name plus Result.
        int params = 0;
        for (const TMethodRegEntry &method : entry.Methods) {
            EXPECT_EQ(method.Flags, 5) << method.Name.toStdString();
            EXPECT_EQ(method.OptionText,
                      QStringLiteral("[ReturnName=\"%1Result\"]").arg(method.Name));
            params += int(method.Params.size());
        }
        EXPECT_EQ(params, 23); // eleven parameters and twelve results
        const TMethodRegEntry *insere = entry.Method("InserePontoSMP");
        ASSERT_NE(insere, nullptr);
        ASSERT_EQ(insere->Params.size(), 2); // token and idSMP are not registered
        EXPECT_EQ(insere->Params[0].Name, "listPontoSMP");
        EXPECT_EQ(insere->Params[0].Flags, 4);
        // The ArrayItemName is the element name each stop gets in the request, which the request
        // test below finds on the wire.
        EXPECT_EQ(insere->Params[0].OptionText,
                  "[Namespace=\"" + Wcf +
                      "ApisulLog.Integracao.Modelo\", ArrayItemName=\"SMPPontoModeloIntegracao\"]");
        EXPECT_EQ(insere->Params[1].Name, "InserePontoSMPResult");
        EXPECT_EQ(insere->Params[1].OptionText,
                  "[Namespace=\"" + Wcf + "ApisulLog.Integracao.Modelo.Retorno\"]");
        // The result is the last entry. Its namespace differs from that of InserePontoSMP, so it
        // cannot be one setting for the whole interface.
        EXPECT_EQ(entry.Method("InserePreSMP")->Params.last().OptionText,
                  "[Namespace=\"" + Wcf + "ApisulLog.Negocio.Integracao.Modelo.Retorno\"]");
    }
    // Both sets of types stay registered; a lookup finds the first module's type class.
    TRemRegEntry found, second;
    ASSERT_TRUE(RemTypeRegistry().FindByXmlName(Wcf + "ApisulLog.Integracao.Modelo.Retorno",
                                                "RetornoInsereSMP", found));
    // Each module has a class for this XML name. The name finds the one of ApisulLogProd, while
    // the one of ApisulLog is still found by its class.
    EXPECT_EQ(found.Type, &ApisulLogProd::TypeInfo_RetornoInsereSMP2);
    ASSERT_TRUE(RemTypeRegistry().Find(ApisulLog::TypeInfo_RetornoInsereSMP, second));
    EXPECT_EQ(second.XmlName(), "RetornoInsereSMP");
    EXPECT_EQ(
        RemTypeRegistry().FieldOption(ApisulLog::TypeInfo_RetornoInsereSMP2, "MensagensAviso"),
        "[ArrayItemName=\"RetornoMensagem\"]"); // found on the base
}

// Makes three calls through the typed interface and compares the elements sent, their order and
// namespaces, and the fields read back.
TEST_F(ApisulLogTest, RequestsCarryTheFieldsSetAndTheParametersInOrder)
{
    const std::unique_ptr<ISMP> smp = GetISMP(FCaller);
    FTransport.Answer =
        SmpAnswer("CancelaSMP",
                  "<TransacaoOk xmlns=\"" + Wcf + "ApisulLog.Modelo.Retorno\">true</TransacaoOk>");
    CancelaSMPModeloIntegracao2 cancela;
    // Set to zero on purpose: the field has to be sent because it was set, whatever its value.
    cancela.SetNumeroSMP(0);
    const std::unique_ptr<RetornoCancelaSMP2> cancelado = smp->CancelaSMP(77, &cancela);
    const TXmlNode sent = FTransport.Sent();
    EXPECT_EQ(ChildNames(sent), QStringList({"token", "cancelaSMPModeloIntegracao"}));
    EXPECT_EQ(sent.Children[0].Text, "77");
    const TXmlNode &body = sent.Children[1];
    EXPECT_EQ(ChildNames(body), QStringList({"NumeroSMP"})); // AnoSMP was never set
    // The fields belong to the namespace of their contract, not to the tempuri.org of the
    // operation around them.
    EXPECT_EQ(body.Children[0].Namespace, Wcf + "ApisulLog.Integracao.Modelo.Chamada");
    ASSERT_NE(cancelado, nullptr);
    EXPECT_TRUE(cancelado->TransacaoOk_Specified());
    EXPECT_TRUE(cancelado->TransacaoOk());
    // The answer holds TransacaoOk alone, so the flag of SMPCancelada stays off, which tells a
    // missing value from a false one.
    EXPECT_FALSE(cancelado->SMPCancelada_Specified());

    // BuscaListaSMP takes the token alone; InserePontoSMP the token, the stops and the 64-bit
    // identifier, in that order.
    FTransport.Answer = SmpAnswer("BuscaListaSMP", "");
    smp->BuscaListaSMP(1);
    EXPECT_EQ(ChildNames(FTransport.Sent()), QStringList({"token"}));
    auto *ponto = new SMPPontoReprogramacaoModeloIntegracao2;
    ponto->SetApelido(""); // an empty text is still written
    ponto->SetStatusPonto(2);
    FTransport.Answer = SmpAnswer(
        "InserePontoSMP", "<MensagensSucesso xmlns=\"" + Wcf +
                              "ApisulLog.Modelo.Retorno\"><RetornoMensagem><Codigo>1</Codigo>"
                              "<Mensagem>ok</Mensagem></RetornoMensagem></MensagensSucesso>");
    // The identifier is 2^53 + 1, the first whole number a double cannot hold. Passing through one
    // would turn the final 3 into a 2.
    const std::unique_ptr<RetornoInserePontoSMP2> inserido =
        smp->InserePontoSMP(1, {ponto}, 9007199254740993LL);
    // The call only borrows the stops, so the test frees its own.
    delete ponto;
    const TXmlNode op = FTransport.Sent();
    EXPECT_EQ(ChildNames(op), QStringList({"token", "listPontoSMP", "idSMP"}));
    EXPECT_EQ(op.Children[2].Text, "9007199254740993");
    const TXmlNode &item = op.Children[1].Children.first();
    // The element keeps the item name registered for the list, while xsi:type names the class
    // really passed, a derived one. Without that type the receiver could not tell which contract
    // the extra field belongs to.
    EXPECT_EQ(item.Name, "SMPPontoModeloIntegracao");
    EXPECT_EQ(item.XsiTypeName, "SMPPontoReprogramacaoModeloIntegracao");
    EXPECT_EQ(ChildNames(item), QStringList({"Apelido", "StatusPonto"})); // base fields first
    // The result has no fields of its own: what it carries is its bases'.
    ASSERT_NE(inserido, nullptr);
    ASSERT_EQ(inserido->MensagensSucesso().size(), 1);
    EXPECT_EQ(inserido->MensagensSucesso()[0]->Mensagem(), "ok");
}

// The token every operation takes first is the caller's access credential: the request carries
// it, the log shows it masked, in the request and where an answer quotes it back.
TEST_F(ApisulLogTest, TheAccessTokenTravelsButTheLogMasksIt)
{
    // Covers both modules, each with its own caller and an empty log, since masking in one says
    // nothing about the other.
    for (const TIntfInfo *info : {&ApisulLogProd::IntfInfo_ISMP, &ApisulLog::IntfInfo_ISMP}) {
        TSoapCaller caller(*info, "http://127.0.0.1:1/smp", FTransport);
        QString log;
        caller.OnLog = [&](const QString &text) { log += text; };
        // The fault text repeats the token outside any token element, so masking by element name
        // alone would leave it readable in the log.
        FTransport.Answer = {500,
                             {},
                             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                             "<s:Body><s:Fault><faultcode>s:Client</faultcode><faultstring>Token "
                             "739154 expirado</faultstring></s:Fault></s:Body></s:Envelope>"};
        // The SOAP fault in a 500 answer reaches the caller as an ERemotableException. The log
        // must be complete by then, as the checks below read it after the throw.
        EXPECT_THROW(caller.Invoke("BuscaListaSMP", {TSoapValue::FromInteger(739154)}),
                     ERemotableException);
        EXPECT_EQ(FTransport.Sent().Child("token")->Text, "739154") << info->UnitName;
        EXPECT_FALSE(log.contains("739154")) << info->UnitName << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(">********</")) << info->UnitName;
        EXPECT_TRUE(log.contains("Token ******** expirado")) << info->UnitName;
    }
}

// The two vehicle classes look alike but are not interchangeable: Autonomo has flags 1 in one and
// 5 in the other, and Rastreadores exists in the first only.
TEST_F(ApisulLogTest, TheTwoVehicleModelsDifferInFieldsAndFlags)
{
    const struct {
        const TTypeInfo &Type;
        const char *Field;
        int Flags; // -1: no such field
    } cases[] = {
        {TypeInfo_VeiculoModeloIntegracao2, "Autonomo", 1},
        {TypeInfo_PreSMPVeiculoModeloIntegracao2, "Autonomo", 5},
        {TypeInfo_VeiculoModeloIntegracao2, "IdTipoClassificacao", 1},
        {TypeInfo_PreSMPVeiculoModeloIntegracao2, "IdTipoClassificacao", 5},
        {TypeInfo_VeiculoModeloIntegracao2, "Rastreadores", 5},
        {TypeInfo_PreSMPVeiculoModeloIntegracao2, "Rastreadores", -1},
        {TypeInfo_PreSMPVeiculoModeloIntegracao2, "VelocidadeMedia", -1},
        {TypeInfo_SMPPontoDocumentoSMPModeloIntegracao2, "ListDocumentoSMP", 5},
        {TypeInfo_RetornoBuscaListaSMP2, "ListaResumidaSMPs", 5},
    };
    for (const auto &c : cases) {
        // Starts at the mark for a missing field, so a name that is not found compares equal to
        // the -1 of the table.
        int flags = -1;
        for (const TFieldInfo *field : AllFields(c.Type)) {
            // Wrapped as strings because comparing the two char pointers would compare addresses,
            // not text.
            if (QLatin1String(field->Name) == QLatin1String(c.Field))
                flags = field->Flags;
        }
        EXPECT_EQ(flags, c.Flags) << c.Type.Name << "." << c.Field;
    }
    // Documents nest: destroying the outer one frees the inner ones.
    auto *inner = new SMPPontoDocumentoSMPModeloIntegracao2;
    inner->SetDocumento("interno");
    SMPPontoDocumentoSMPModeloIntegracao2 outer;
    // From here on inner belongs to outer, so it has to come from the heap and must not be deleted
    // by the test, unlike the stop that was only lent to a call above.
    outer.SetListDocumentoSMP({inner});
    EXPECT_EQ(outer.ListDocumentoSMP()[0]->Documento(), "interno");
}

} // namespace
