// The trip-monitoring binding: its three interfaces and their registrations, lookups of the XML
// names that two classes or array types share, the plain HTTP GET and POST calls with their
// form-encoded parameters and plain XML answers, and the SOAP interface's contracts on the wire.
#include "services/logistics/WSIntegracaoRavex.h"
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapCaller.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/SoapXml.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/logistics/LogisticsBindings.h"
#include "tests/platform/net/soap/SoapTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace orlex::soap;
using namespace WSIntegracaoRavex;

namespace {

// The namespace is also the stem of the default SOAPAction: an operation's action is this text, a
// slash and the operation's name.
const QString Ns = "http://www.ravex.com.br/sivirafull/Service.asmx";
const QString Address = "http://127.0.0.1:1/sivirafull/Service.asmx";

// A plain XML answer of the given status.
THttpResponse PlainAnswer(const QString &xml, int status = 200)
{
    // The XML declaration is put in front here, so callers pass the root element alone. toUtf8
    // makes the bytes agree with the declared encoding.
    return {status, {}, ("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + xml).toUtf8()};
}

// Each test gets its own fixture object and so its own FTransport. A test sets Answer before a
// call and afterwards reads from the transport what was sent.
class WSIntegracaoRavexTest : public ::testing::Test {
protected:
    // This runs before each test, so one process may register the bindings several times. The
    // lookups by shared XML name depend on the order of registration, which a repeated call must
    // leave as it was.
    void SetUp() override { RegisterLogisticsBindings(); }

    TScriptedTransport FTransport;
};

TEST_F(WSIntegracaoRavexTest, ThreeInterfacesAndSharedXmlNamesRegisterInOrder)
{
    // The members are references, because the registries are asked with the type information
    // objects themselves and not with copies of them.
    const struct {
        const TIntfInfo &Info;
        const char *Action;
        bool Document;
        int Operations;
    } cases[] = {
        {IntfInfo_SiviraFullWebServiceSoap,
         "http://www.ravex.com.br/sivirafull/Service.asmx/Autenticar", true, 27},
        {IntfInfo_SiviraFullWebServiceHttpGet, "", false, 11},
        {IntfInfo_SiviraFullWebServiceHttpPost, "", false, 11},
    };
    for (const auto &c : cases) {
        TIntfRegEntry entry;
        ASSERT_TRUE(InvRegistry().Find(c.Info, entry)) << c.Info.Name;
        EXPECT_EQ(entry.Namespace, Ns);
        EXPECT_EQ(entry.Encoding, "utf-8");
        EXPECT_TRUE(entry.HasDefaultSOAPAction) << c.Info.Name;
        // All three interfaces have a default action, but for the two plain-HTTP ones it is the
        // empty text. Only the SOAP interface gives the namespace followed by the operation.
        EXPECT_EQ(entry.SOAPAction("Autenticar"), c.Action) << c.Info.Name;
        EXPECT_EQ(entry.IsDocument(), c.Document) << c.Info.Name;
        // The registry entry lists no methods of its own; the number of operations comes from the
        // interface's type information.
        EXPECT_TRUE(entry.Methods.isEmpty()) << c.Info.Name;
        EXPECT_EQ(c.Info.MethodCount, c.Operations) << c.Info.Name;
    }
    // A null Result marks an operation that returns nothing.
    EXPECT_EQ(FindMethod(IntfInfo_SiviraFullWebServiceSoap, "GravarLog")->Result, nullptr);
    // The SOAP interface returns type classes, the plain-HTTP ones element classes.
    EXPECT_EQ(FindMethod(IntfInfo_SiviraFullWebServiceSoap, "Autenticar")->Result,
              &TypeInfo_Retorno2);
    EXPECT_EQ(FindMethod(IntfInfo_SiviraFullWebServiceHttpGet, "Autenticar")->Result,
              &TypeInfo_Retorno);
    EXPECT_EQ(FindMethod(IntfInfo_SiviraFullWebServiceSoap, "RetornarAnomalias")->Result,
              &TypeInfo_ArrayOfAnomalia2);
    EXPECT_EQ(FindMethod(IntfInfo_SiviraFullWebServiceHttpPost, "RetornarAnomalias")->Result,
              &TypeInfo_ArrayOfAnomalia);
    // Where one XML name has two classes or array types, a lookup finds the one registered
    // first.
    const struct {
        const char *XmlName;
        const TTypeInfo &First;
        const TTypeInfo &Second;
    } shared[] = {
        {"Retorno", TypeInfo_Retorno2, TypeInfo_Retorno},
        {"ReturnDataset", TypeInfo_ReturnDataset, TypeInfo_ReturnDataset2},
        {"StatusVeiculo", TypeInfo_StatusVeiculo2, TypeInfo_StatusVeiculo},
        {"ArrayOfNotaEntregue", TypeInfo_ArrayOfNotaEntregue2, TypeInfo_ArrayOfNotaEntregue},
        {"ArrayOfRetornoDevolucao", TypeInfo_ArrayOfRetornoDevolucao2,
         TypeInfo_ArrayOfRetornoDevolucao},
    };
    // A lookup by name reaches only the first type, while a lookup by type still reaches the
    // second, which reports the same XML name. For "Retorno" the name finds TypeInfo_Retorno2 and
    // TypeInfo_Retorno is found by its own address. Which one carries the 2 says nothing about the
    // order: for "ReturnDataset" the plain one comes first.
    for (const auto &s : shared) {
        TRemRegEntry found, second;
        ASSERT_TRUE(RemTypeRegistry().FindByXmlName(Ns, s.XmlName, found)) << s.XmlName;
        EXPECT_EQ(found.Type, &s.First) << s.XmlName;
        ASSERT_TRUE(RemTypeRegistry().Find(s.Second, second)) << s.XmlName;
        EXPECT_EQ(second.XmlName(), s.XmlName);
    }
    EXPECT_EQ(TypeInfo_ReturnDataset2.Base, nullptr); // unrelated classes
    // The option names the items of the array in the XML. Entregas has none, and its items then
    // take the name of their element type, as the trip in the SOAP test shows.
    EXPECT_EQ(RemTypeRegistry().FieldOption(TypeInfo_programacao, "destinatarios"),
              "[ArrayItemName=\"DestinatarioProgramacao\"]");
    EXPECT_EQ(RemTypeRegistry().FieldOption(TypeInfo_Viagem, "Entregas"), QString());
}

// The request is checked through the transport, the answer through the returned object, and the
// log for what it must not tell.
TEST_F(WSIntegracaoRavexTest, HttpGetSendsAFormInTheQueryAndReadsThePlainAnswer)
{
    TSoapCaller caller(IntfInfo_SiviraFullWebServiceHttpGet, Address, FTransport);
    QString log;
    // The texts of all calls are collected in one string, so the checks below cover the whole
    // exchange and not just its last entry.
    caller.OnLog = [&](const QString &text) { log += text; };
    FTransport.Answer = PlainAnswer("<Retorno xmlns=\"" + Ns +
                                    "\"><Id>7</Id><Identificador>ok</Identificador></Retorno>");
    const std::unique_ptr<Retorno> retorno =
        GetSiviraFullWebServiceHttpGet(caller)->Autenticar("usuário", "s3nh@ &=+");
    EXPECT_EQ(FTransport.Method, "GET");
    // Names and values are joined by = and &, so those characters inside a value must be escaped
    // or the password would break into further fields. The accented letter goes as its two UTF-8
    // bytes, %C3%A1, a space as %20 and a real plus sign as %2B.
    EXPECT_EQ(FTransport.Url, Address + "/Autenticar?Login=usu%C3%A1rio&Senha=s3nh%40%20%26%3D%2B");
    ASSERT_NE(retorno, nullptr);
    EXPECT_EQ(retorno->Id(), 7);
    EXPECT_EQ(retorno->Identificador(), "ok");
    // The answer has no Mensagem element, and the flag tells that apart from an empty message.
    EXPECT_FALSE(retorno->Mensagem_Specified());
    // The text searched for is the part of the password before its first escaped character, so it
    // would be found whether the log held the plain or the encoded form.
    EXPECT_FALSE(log.contains("s3nh")) << log.toStdString();
    EXPECT_TRUE(log.contains("Senha=********")) << log.toStdString();

    // Numbers, dates and truth values travel as the texts the caller gives.
    FTransport.Answer = PlainAnswer("<ArrayOfNotaEntregue xmlns=\"" + Ns +
                                    "\"><NotaEntregue><IdViagem>3</IdViagem><Placa>ABC1D23</Placa>"
                                    "</NotaEntregue></ArrayOfNotaEntregue>");
    // The caller still uses the same transport, so changing Answer is enough to prepare the next
    // call.
    const ArrayOfNotaEntregue notas = GetSiviraFullWebServiceHttpGet(caller)->RetornarNFsEntregues(
        "u", "s", "12345678000199", "true", "48");
    // Parameter names keep their mixed spelling and their order; only the end of the address is
    // compared.
    EXPECT_TRUE(FTransport.Url.endsWith(
        "/RetornarNFsEntregues?Login=u&Senha=s&CNPJEmissor=12345678000199&viagemFechadas=true"
        "&periodoHoras=48"))
        << FTransport.Url.toStdString();
    ASSERT_EQ(notas.size(), 1);
    EXPECT_EQ(notas[0]->Placa(), "ABC1D23");
    EXPECT_EQ(notas[0]->IdViagem(), 3);
    // The array holds plain pointers, and whoever receives it deletes the items.
    qDeleteAll(notas);
}

TEST_F(WSIntegracaoRavexTest, HttpPostSendsAFormInTheBody)
{
    // The address is given with a slash at its end on purpose: the expected address below has a
    // single slash before the operation, not two.
    TSoapCaller caller(IntfInfo_SiviraFullWebServiceHttpPost, Address + "/", FTransport);
    FTransport.Answer = PlainAnswer(
        "<ArrayOfAnomalia xmlns=\"" + Ns +
        "\"><Anomalia><TipoRetorno>1</TipoRetorno><Motivo>Avaria</Motivo><ItensDevolvidos>"
        "<ItemAnomalia><Codigo>P1</Codigo><QtdeDevolvida>2.50</QtdeDevolvida></ItemAnomalia>"
        "</ItensDevolvidos></Anomalia><Anomalia><TipoRetorno>2</TipoRetorno></Anomalia>"
        "</ArrayOfAnomalia>");
    const ArrayOfAnomalia anomalias = GetSiviraFullWebServiceHttpPost(caller)->RetornarAnomalias(
        "u", "s", "1", "false", "true", "24");
    EXPECT_EQ(FTransport.Method, "POST");
    EXPECT_EQ(FTransport.Url, Address + "/RetornarAnomalias");
    EXPECT_EQ(FTransport.Header("Content-Type"),
              "application/x-www-form-urlencoded; charset=utf-8");
    // The same encoding as in a query is used, but without a leading question mark, and the
    // address carries no parameters.
    EXPECT_EQ(FTransport.Body, "Login=u&Senha=s&CNPJEmissor=1&viagemFechadas=false&"
                               "viagensCanceladas=true&periodoHoras=24");
    ASSERT_EQ(anomalias.size(), 2);
    EXPECT_EQ(anomalias[0]->Motivo(), "Avaria");
    ASSERT_EQ(anomalias[0]->ItensDevolvidos().size(), 1);
    // The quantity is kept as a decimal with its scale: "2.50" comes back with its last zero,
    // which a floating-point number would lose.
    EXPECT_EQ(anomalias[0]->ItensDevolvidos()[0]->QtdeDevolvida()->DecimalString(), "2.50");
    EXPECT_EQ(anomalias[1]->TipoRetorno(), 2);
    qDeleteAll(anomalias);

    // GravarLog returns nothing: the answer's body is not read.
    FTransport.Answer = {200, {}, {}};
    GetSiviraFullWebServiceHttpPost(caller)->GravarLog("u", "s", "linha", "log.txt");
    // Body shows the latest request only, so it is checked before the next call.
    EXPECT_EQ(FTransport.Body, "Login=u&Senha=s&Texto=linha&Arquivo=log.txt");
    // An HTTP error is the runtime's own.
    FTransport.Answer = PlainAnswer("<erro/>", 500);
    // The status decides, not the content: the body is well-formed XML, yet the call throws.
    EXPECT_THROW(GetSiviraFullWebServiceHttpPost(caller)->Autenticar("u", "s"), ESOAPHTTPException);
}

TEST_F(WSIntegracaoRavexTest, SoapContractsOnTheWire)
{
    TSoapCaller caller(IntfInfo_SiviraFullWebServiceSoap, Address, FTransport);
    // One interface object serves the three calls below. It is declared after the caller, so it is
    // destroyed before it.
    const std::unique_ptr<SiviraFullWebServiceSoap> soap = GetSiviraFullWebServiceSoap(caller);
    // This wraps an operation's response in a SOAP 1.1 envelope. PlainAnswer adds the XML
    // declaration, so it is left out here.
    auto envelope = [](const QString &body) {
        return ("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" +
                body + "</s:Body></s:Envelope>");
    };
    // A Retorno without Mensagem: the flag stays clear, and writing it again omits the field.
    FTransport.Answer = PlainAnswer(envelope("<AutenticarResponse xmlns=\"" + Ns +
                                             "\"><AutenticarResult><Id>0</Id></AutenticarResult>"
                                             "</AutenticarResponse>"));
    const std::unique_ptr<Retorno2> retorno = soap->Autenticar("u", "s");
    ASSERT_NE(retorno, nullptr);
    EXPECT_FALSE(retorno->Mensagem_Specified());
    // The action is sent inside double quotes, which are part of the header's value.
    EXPECT_EQ(FTransport.Header("SOAPAction"), "\"" + Ns.toUtf8() + "/Autenticar\"");
    // The object that was read is written again under its XML name. Id is there although its value
    // is 0: a zero that was received is still a value, while the missing Mensagem is left out.
    const TXmlNode again = ParseXmlTree(WriteValueDocument(Ns, "Retorno", TypeInfo_Retorno2,
                                                           TSoapValue::FromObject(retorno.get())));
    EXPECT_EQ(ChildNames(again), QStringList({"Id"}));

    // A trip: arrays without a registered item name name their items after the element type.
    Viagem viagem;
    auto *entrega = new Entrega;
    auto *nota = new NotaFiscal;
    nota->SetNumero("15");
    entrega->SetNotasFiscais({nota});
    // Only viagem is passed to the call, so the note must hang from the delivery and the delivery
    // from the trip to reach the request.
    viagem.SetEntregas({entrega});
    FTransport.Answer =
        PlainAnswer(envelope("<ImportarViagemResponse xmlns=\"" + Ns +
                             "\"><ImportarViagemResult><Id>1</Id></ImportarViagemResult>"
                             "</ImportarViagemResponse>"));
    soap->ImportarViagem("u", "s", &viagem);
    // The first child of Body is the operation's element. It is copied out of the temporary tree,
    // and the pointers taken below point into this copy.
    const TXmlNode sent = ParseXmlTree(FTransport.Body).Child("Body")->Children.first();
    const TXmlNode *sentViagem = sent.Child("Viagem");
    ASSERT_NE(sentViagem, nullptr);
    const TXmlNode *entregas = sentViagem->Child("Entregas");
    ASSERT_NE(entregas, nullptr);
    EXPECT_EQ(ChildNames(*entregas), QStringList({"Entrega"}));
    EXPECT_EQ(ChildNames(*entregas->Children[0].Child("NotasFiscais")),
              QStringList({"NotaFiscal"}));

    // The dataset's schema is an element reference held whole as an XML document.
    FTransport.Answer = PlainAnswer(
        envelope("<sgrEditarProgramacaoResponse xmlns=\"" + Ns +
                 "\"><sgrEditarProgramacaoResult><ReturnID>4</ReturnID><ReturnDataset>"
                 "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\">"
                 "<xs:element name=\"Tabela\"/></xs:schema></ReturnDataset>"
                 "</sgrEditarProgramacaoResult></sgrEditarProgramacaoResponse>"));
    // An empty record is enough, since this part looks only at the answer.
    programacao prog;
    const std::unique_ptr<sgrEditarProgramacaoResult> editado =
        soap->sgrEditarProgramacao("u", "s", "1", 2, &prog);
    ASSERT_NE(editado, nullptr);
    // This is a plain pointer obtained from editado, which stays in scope until the dataset has
    // been written back.
    ReturnDataset2 *dataset = editado->ReturnDataset();
    ASSERT_NE(dataset, nullptr);
    ASSERT_NE(dataset->schema(), nullptr);
    EXPECT_EQ(dataset->schema()->Name, "schema");
    // An attribute without a prefix belongs to no namespace, so it is looked up with an empty one.
    // The element's Name, likewise, comes without the xs prefix.
    EXPECT_EQ(dataset->schema()->Attribute(QString(), "id"), "NewDataSet");
    // Writing the dataset must give the schema back as its single child, still in the XML Schema
    // namespace and not in the service's, with its own content below it.
    const TXmlNode written = ParseXmlTree(WriteValueDocument(
        Ns, "ReturnDataset", TypeInfo_ReturnDataset2, TSoapValue::FromObject(dataset)));
    ASSERT_EQ(written.Children.size(), 1);
    EXPECT_EQ(written.Children[0].Namespace, "http://www.w3.org/2001/XMLSchema");
    EXPECT_EQ(ChildNames(written.Children[0]), QStringList({"element"}));
}

} // namespace
