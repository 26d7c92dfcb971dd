// The e-document bindings: registered at load after the logistics modules, in their order, with
// their namespaces, SOAPActions, styles and encodings; a shared XML name of the cargo-integration
// service answered by its first binding; a new MDF-e record writing only what was set; the ATM
// service's rpc messages in ISO-8859-1 checked byte by byte by a loopback peer, and the
// route-planning service called through the npm soap peer.
#include "services/edocs/EdocsBindings.h"
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/edocs/InvoiceCareServices1.h"
#include "services/edocs/U_AverbacaoSeguroATM.h"
#include "services/edocs/U_RoterizacaoVisilogWS.h"
#include "services/edocs/WSCTe.h"
#include "services/edocs/WSMDFe.h"
#include "services/edocs/WSNFe.h"
#include "services/edocs/WS_MDE.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSCargas.h"

#include "NodePeer.h"
#include "tests/platform/net/soap/SoapTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orlex::soap;

namespace {

// SetUp runs before each test, so both registrations are repeated when several tests share a
// process. The exact interface list below then holds only if a repeated registration adds nothing.
class EdocsBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logistics modules go first because a lookup by XML name answers with the earliest
        // registration. In the other order, names shared with WSCargas would resolve to the
        // e-document classes.
        RegisterLogisticsBindings();
        RegisterEdocsBindings();
    }
};

// Compares the whole registry with the expected load order, then the settings of four services,
// and last the metadata of single operations and types.
TEST_F(EdocsBindingsTest, InterfacesRegisterInLoadOrderWithTheirSettings)
{
    const QList<TIntfRegEntry> entries = InvRegistry().Entries();
    QStringList names;
    for (const TIntfRegEntry &entry : entries)
        names << QString::fromUtf8(entry.Info->Name);
    // ISMP stands twice because two modules bind the same service. An interface name is therefore
    // no unique key, and the lookups below go by the TIntfInfo object instead.
    EXPECT_EQ(names,
              QStringList({"SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet",
                           "SiviraFullWebServiceHttpPost", "LeitorCarnesWS", "ICargas", "ISMP",
                           "ISMP", "INFe", "ICTe", "IMDFe", "InvoiceCareServicesSoap", "ISDM",
                           "VisiLog_Rotas_PRO_WSSoap", "ATMWebSvrPortType"}));
    // The style decides the form of the SOAPAction. The document services append the operation to
    // a namespace that ends in a slash, while the two rpc services put a # between them, as in
    // urn:ATMWebSvr#averbaCTe. The interface is held by reference because the registry is searched
    // with that very object, not a copy.
    const struct {
        const TIntfInfo &Info;
        const char *Namespace, *Encoding, *Operation, *Action;
        bool Document;
    } cases[] = {
        {InvoiceCareServices1::IntfInfo_InvoiceCareServicesSoap, "http://tempuri.org/", "utf-8",
         "ObterDadosNFe", "http://tempuri.org/ObterDadosNFe", true},
        {WS_MDE::IntfInfo_ISDM, "urn:U_ZAZ-ISDM", "utf-8", "ConsultaNotasDestinadas",
         "urn:U_ZAZ-ISDM#ConsultaNotasDestinadas", false},
        {U_RoterizacaoVisilogWS::IntfInfo_VisiLog_Rotas_PRO_WSSoap, "http://tempuri.org/", "utf-8",
         "getRotasPer", "http://tempuri.org/getRotasPer", true},
        {U_AverbacaoSeguroATM::IntfInfo_ATMWebSvrPortType, "urn:ATMWebSvr", "ISO-8859-1",
         "averbaCTe", "urn:ATMWebSvr#averbaCTe", false},
    };
    for (const auto &c : cases) {
        TIntfRegEntry entry;
        ASSERT_TRUE(InvRegistry().Find(c.Info, entry)) << c.Info.Name;
        EXPECT_EQ(entry.Namespace, c.Namespace) << c.Info.Name;
        EXPECT_EQ(entry.Encoding, c.Encoding) << c.Info.Name;
        EXPECT_EQ(entry.IsDocument(), c.Document) << c.Info.Name;
        EXPECT_EQ(entry.SOAPAction(c.Operation), c.Action) << c.Info.Name;
        EXPECT_TRUE(entry.Methods.isEmpty()) << c.Info.Name; // nothing of the operations
    }
    // The ATM operations, averbaATM with its 49 texts.
    const TIntfInfo &atm = U_AverbacaoSeguroATM::IntfInfo_ATMWebSvrPortType;
    ASSERT_EQ(atm.MethodCount, 7);
    const TMethodMeta *averba = FindMethod(atm, "averbaATM");
    ASSERT_NE(averba, nullptr);
    EXPECT_EQ(averba->ParamCount, 49);
    // Checks one parameter deep in the list, index 33 of 49, so that one dropped or added before
    // it shows. The name is compared letter by letter, double n included.
    EXPECT_STREQ(averba->Params[30 + 3].Name, "ValorContainner");
    EXPECT_EQ(FindMethod(atm, "listaErros")->ParamCount, 3);
    // The InvoiceCare result types, text types of their own under the tempuri namespace.
    for (const char *name : {"ObterDadosNFeResult", "ObterListagemNFeResult"}) {
        TRemRegEntry entry;
        ASSERT_TRUE(RemTypeRegistry().FindByXmlName("http://tempuri.org/", name, entry)) << name;
        EXPECT_EQ(entry.Type->Kind, TTypeKind::String);
    }
    // The received-NF-e types, in urn:U_ZAZ (not the service's namespace); NFeStruct has one
    // class only.
    TRemRegEntry nfe, array;
    ASSERT_TRUE(RemTypeRegistry().FindByXmlName("urn:U_ZAZ", "NFeStruct", nfe));
    // Types are compared by address: the registry must hand back the binding's own TypeInfo
    // object, not an equal one.
    EXPECT_EQ(nfe.Type, &WS_MDE::TypeInfo_NFeStruct);
    ASSERT_TRUE(RemTypeRegistry().FindByXmlName("urn:U_ZAZ", "NFeStructArray", array));
    EXPECT_EQ(array.Type->ItemType, &WS_MDE::TypeInfo_NFeStruct);
}

// An answer of the data server: the wrapper holds content; multiRefs stand after it in the
// body.
THttpResponse IsdmAnswer(const QString &operation, const QString &content,
                         const QString &multiRefs = QString())
{
    // The rpc wrapper is the operation's name plus Response in the service's namespace, with its
    // children unqualified. The xsi, xsd and SOAP-ENC prefixes are declared on the envelope
    // because the snippets passed in use them without declaring them. The text is encoded as
    // UTF-8, as the declaration says, which matters for the accented answers.
    return {200,
            {},
            ("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
             "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
             "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><ns:" +
             operation + "Response xmlns:ns=\"urn:U_ZAZ-ISDM\">" + content + "</ns:" + operation +
             "Response>" + multiRefs + "</s:Body></s:Envelope>")
                .toUtf8()};
}

// Several services declare the same XML name in the same namespace, each with a class of its own.
// A lookup by name can give one class only, yet each later class must still know its XML name for
// writing.
TEST_F(EdocsBindingsTest, ASharedXmlNameFindsTheFirstBindingOfTheServiceThatDeclaresIt)
{
    const QString wcf = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    // The pairs follow the load order ICargas, INFe, ICTe, IMDFe. StreamBody, for example, is
    // declared by WSNFe and WSMDFe, so the name finds the class of WSNFe.
    const struct {
        QString Namespace;
        const char *Name;
        const TTypeInfo &First; // the class a lookup by XML name finds
        const TTypeInfo &Later; // a later binding's own copy, found by its class
    } cases[] = {
        {wcf + "Dominio.ObjetosDeValor.WebService.Carga", "Protocolos",
         WSCargas::TypeInfo_Protocolos4, WSCTe::TypeInfo_Protocolos2},
        {wcf + "ZIV.WebService", "RetornoOfboolean", WSCargas::TypeInfo_RetornoOfboolean2,
         WSMDFe::TypeInfo_RetornoOfboolean2},
        {"http://schemas.microsoft.com/Message", "StreamBody", WSNFe::TypeInfo_StreamBody,
         WSMDFe::TypeInfo_StreamBody},
        {wcf + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno",
         WSCTe::TypeInfo_TipoDocumentoRetorno, WSMDFe::TypeInfo_TipoDocumentoRetorno},
    };
    for (const auto &c : cases) {
        TRemRegEntry entry;
        ASSERT_TRUE(RemTypeRegistry().FindByXmlName(c.Namespace, c.Name, entry)) << c.Name;
        EXPECT_EQ(entry.Type, &c.First) << c.Name;
        ASSERT_TRUE(RemTypeRegistry().Find(c.Later, entry)) << c.Name;
        // The class may carry a digit that its XML name lacks: Protocolos2 is still written as
        // Protocolos. Namespace and name are joined so that one comparison covers both.
        EXPECT_EQ(entry.Namespace + '|' + entry.XmlName(), c.Namespace + '|' + c.Name);
    }
}

// The token of the CT-e queries that take one (the operations ending in Tk) is the caller's
// access credential: the request carries it, the log shows it masked.
TEST_F(EdocsBindingsTest, TheCteQueryTokenTravelsButTheLogMasksIt)
{
    // The transport answers from memory and keeps the request for Sent(), so the address given to
    // the caller is not contacted.
    TScriptedTransport transport;
    TSoapCaller caller(WSCTe::IntfInfo_ICTe, "http://127.0.0.1:1/cte", transport);
    QString log;
    caller.OnLog = [&](const QString &text) { log += text; };
    const QString token = QStringLiteral("tk-5f3a9c81");
    const TSoapValue none, zero = TSoapValue::FromInteger(0), text = TSoapValue::FromText("x");
    const TSoapValue tipo = TSoapValue::FromEnum(0), secret = TSoapValue::FromText(token);
    // The token is the third argument of the first operation and the last of the second, so a mask
    // tied to a position would miss one of them.
    const struct {
        const char *Operation;
        QList<TSoapValue> Args;
    } cases[] = {
        {"BuscarCTesTk", {none, tipo, secret, zero, zero}},
        {"BuscarCTesPorPeriodoTk", {text, text, tipo, zero, zero, text, text, secret}},
    };
    for (const auto &c : cases) {
        // Emptied for each operation; otherwise the masked text of the first could satisfy the
        // check of the second.
        log.clear();
        transport.Answer = {200,
                            {},
                            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                            "<s:Body><R xmlns=\"http://tempuri.org/\"/></s:Body></s:Envelope>"};
        TSoapValue result = caller.Invoke(c.Operation, c.Args);
        // Invoke hands its result over to the caller, which has to release it even when the test
        // has no use for it.
        FreeValue(result);
        EXPECT_EQ(transport.Sent().Child("token")->Text, token) << c.Operation;
        EXPECT_FALSE(log.contains(token)) << c.Operation << "\n" << log.toStdString();
        // Shows that the request was logged at all, since an empty log would pass the check above.
        // The mask is eight asterisks for a token of eleven characters, so it does not give away
        // the length.
        EXPECT_TRUE(log.contains(">********</")) << c.Operation;
    }
}

// Whether a field is written depends on its having been set, not on its value. A zero that was set
// must reach the service, while an untouched field must stay out of the message.
TEST_F(EdocsBindingsTest, ANewMdfeWritesNothingAndAFieldSetToZeroAlone)
{
    const QString ns = QStringLiteral(
        "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe");
    WSMDFe::MDFe2 mdfe;
    // Captures the record by reference, so each call writes its state at that moment. The record
    // lives on the stack, so the value made from it only borrows it.
    const auto write = [&] {
        return ParseXmlTree(
            WriteValueDocument(ns, "MDFe", WSMDFe::TypeInfo_MDFe2, TSoapValue::FromObject(&mdfe)));
    };
    EXPECT_TRUE(write().Children.isEmpty());
    mdfe.SetNumero(0);
    const TXmlNode written = write();
    EXPECT_EQ(ChildNames(written), QStringList({"Numero"}));
    EXPECT_EQ(written.Child("Numero")->Text, "0");
}

// Plays four calls with scripted answers to fix how parameters travel both ways: what is sent,
// what is read back, and how the result is told apart from the returned parameters.
TEST_F(EdocsBindingsTest, DataServerSendsInOutParametersAndReadsThemBack)
{
    TScriptedTransport transport;
    TSoapCaller caller(WS_MDE::IntfInfo_ISDM, "http://127.0.0.1:1/isdm", transport);
    const std::unique_ptr<WS_MDE::ISDM> isdm = WS_MDE::GetISDM(caller);

    // OwnerData goes out and comes back; ErrorCount only comes back.
    transport.Answer =
        IsdmAnswer("AS_ApplyUpdates", "<return xsi:type=\"xsd:int\">0</return>"
                                      "<OwnerData xsi:type=\"xsd:string\">devolvido</OwnerData>"
                                      "<ErrorCount xsi:type=\"xsd:int\">2</ErrorCount>");
    QVariant ownerData = QStringLiteral("enviado");
    // Starts at a value the answer does not hold, so the 2 checked below can only have been read
    // from it.
    int errorCount = -1;
    const QVariant applied =
        isdm->AS_ApplyUpdates("dspNotas", QVariant(7), 10, ownerData, errorCount);
    EXPECT_EQ(applied, QVariant(0));
    EXPECT_EQ(ownerData, QVariant("devolvido"));
    EXPECT_EQ(errorCount, 2);
    const TXmlNode sent = transport.Sent();
    EXPECT_EQ(sent.Namespace, "urn:U_ZAZ-ISDM");
    // ErrorCount is missing here because an output parameter is not part of the request.
    EXPECT_EQ(ChildNames(sent), QStringList({"ProviderName", "Delta", "MaxErrors", "OwnerData"}));
    // A variant part is typed by what it holds at the time of the call: the 7 in Delta travels as
    // int, the text in OwnerData as string.
    EXPECT_EQ(sent.Children[1].XsiTypeName, "int");
    EXPECT_EQ(sent.Children[3].XsiTypeName, "string");
    EXPECT_EQ(sent.Children[3].Text, "enviado");

    // AS_Execute has no result: its answer carries the two in/out parameters only. One the
    // answer lacks keeps the value it was sent with; a nil variant clears it.
    transport.Answer = IsdmAnswer("AS_Execute", "<Params xsi:nil=\"true\"/>");
    // Both variants start with a value, so that clearing Params can be told from leaving OwnerData
    // alone.
    QVariant params = 5;
    ownerData = QStringLiteral("fica");
    isdm->AS_Execute("dspNotas", "DELETE", params, ownerData);
    EXPECT_FALSE(params.isValid());
    EXPECT_EQ(ownerData, QVariant("fica"));
    EXPECT_EQ(ChildNames(transport.Sent()),
              QStringList({"ProviderName", "CommandText", "Params", "OwnerData"}));

    // The result is found among the parameters that come back, whatever their order.
    transport.Answer =
        IsdmAnswer("AS_GetRecords", "<RecsOut xsi:type=\"xsd:int\">3</RecsOut>"
                                    "<OwnerData xsi:type=\"xsd:int\">1</OwnerData>"
                                    "<return xsi:type=\"xsd:string\">pacote</return>");
    int recsOut = 0;
    EXPECT_EQ(isdm->AS_GetRecords("dspNotas", -1, 0, "", params, ownerData, recsOut),
              QVariant("pacote"));
    EXPECT_EQ(recsOut, 3);
    // The variant went out as the text fica and comes back as a number: it takes the type of the
    // answer, not the one it was sent with.
    EXPECT_EQ(ownerData, QVariant(1));
    EXPECT_FALSE(params.isValid()); // not in the answer: unchanged
    // The result element is called x here, not return. It is still taken as the result, because
    // OwnerData is the one parameter the operation gives back and x is not it.
    transport.Answer = IsdmAnswer("AS_GetParams", "<OwnerData xsi:type=\"xsd:int\">4</OwnerData>"
                                                  "<x xsi:type=\"xsd:string\">único</x>");
    EXPECT_EQ(isdm->AS_GetParams("dspNotas", ownerData), QVariant("único"));
    EXPECT_EQ(ownerData, QVariant(4));
}

// Covers the reading of SOAP-encoded answers by reference, the range of a single byte, and a
// record type without flags for the fields set.
TEST_F(EdocsBindingsTest, DataServerReadsAddressedInvoicesAndOneByte)
{
    TScriptedTransport transport;
    TSoapCaller caller(WS_MDE::IntfInfo_ISDM, "http://127.0.0.1:1/isdm", transport);
    const std::unique_ptr<WS_MDE::ISDM> isdm = WS_MDE::GetISDM(caller);
    // A SOAP-encoded array whose items stand apart as multi-references.
    transport.Answer = IsdmAnswer(
        "ConsultaNotasDestinadas", "<return href=\"#a\"/>",
        "<SOAP-ENC:Array id=\"a\" SOAP-ENC:arrayType=\"z:NFeStruct[2]\" xmlns:z=\"urn:U_ZAZ\">"
        "<item href=\"#n1\"/><item href=\"#n2\"/></SOAP-ENC:Array>"
        "<z:NFeStruct id=\"n1\" xmlns:z=\"urn:U_ZAZ\"><chave>3524</chave><nnf>15</nnf>"
        "<eventos>2</eventos><nomedestinatario>Açougue São José</nomedestinatario></z:NFeStruct>"
        "<z:NFeStruct id=\"n2\" xmlns:z=\"urn:U_ZAZ\"><chave>3525</chave></z:NFeStruct>");
    const WS_MDE::NFeStructArray notas =
        isdm->ConsultaNotasDestinadas("g1", "12345678000199", "2024-03-01", "2024-03-31", 50, "");
    // Fatal, because the checks below index the two items.
    ASSERT_EQ(notas.size(), 2);
    EXPECT_EQ(notas[0]->chave(), "3524");
    EXPECT_EQ(notas[0]->nnf(), 15);
    EXPECT_EQ(notas[0]->eventos(), 2);
    EXPECT_EQ(notas[0]->nomedestinatario(), "Açougue São José");
    EXPECT_EQ(notas[1]->chave(), "3525");
    // The second invoice has only its chave in the answer, so its number keeps the default of 0.
    EXPECT_EQ(notas[1]->nnf(), 0);
    // The array holds plain pointers that belong to the caller, so the items have to be deleted
    // here.
    qDeleteAll(notas);
    const TXmlNode sent = transport.Sent();
    // Index 4 is the fifth argument, the 50 passed above.
    EXPECT_EQ(sent.Children[4].Name, "limit");
    EXPECT_EQ(sent.Children[4].XsiTypeName, "int");

    // One unsigned byte, not an array of bytes.
    transport.Answer =
        IsdmAnswer("XmlArmazenado", "<return xsi:type=\"xsd:unsignedByte\">255</return>");
    EXPECT_EQ(isdm->XmlArmazenado("g1", "3524"), 255);
    transport.Answer =
        IsdmAnswer("XmlArmazenado", "<return xsi:type=\"xsd:unsignedByte\">256</return>");
    // 255 is the largest unsigned byte. 256 must raise an error, as a silent conversion would wrap
    // it to 0.
    EXPECT_THROW(isdm->XmlArmazenado("g1", "3524"), ESOAPError);

    // An NFeStruct has no specified flags: a new one writes all its fourteen fields.
    WS_MDE::NFeStruct empty;
    const TXmlNode written = ParseXmlTree(WriteValueDocument(
        "urn:U_ZAZ", "NFeStruct", WS_MDE::TypeInfo_NFeStruct, TSoapValue::FromObject(&empty)));
    // The order is part of the check, and so are the empty fields. This is the opposite of the
    // MDF-e record above, which leaves out what was not set.
    EXPECT_EQ(ChildNames(written),
              QStringList({"chave", "situacao", "serie", "dtautorizacao", "dtemissao",
                           "dtcancelamento", "docdestinatario", "nomedestinatario", "cnpj", "nnf",
                           "codnf", "xmldestinatario", "eventos", "email"}));
    EXPECT_EQ(written.Child("nnf")->Text, "0");
}

// Sends a real HTTP request to a Node peer that records the raw bytes, since a wrong encoding
// could go unseen once the text has been decoded.
TEST_F(EdocsBindingsTest, AtmCallTravelsInIso88591WithTypedParts)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    TNodePeer peer;
    // The peer must be running before its Url is asked for. Fatal, because the rest of the test
    // needs it.
    ASSERT_TRUE(peer.Start(
        orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/latin1_peer.js"))))
        << peer.Error().toStdString();
    THttpClient client;
    TSoapCaller caller(U_AverbacaoSeguroATM::IntfInfo_ATMWebSvrPortType, peer.Url("/atm"), client);
    const std::unique_ptr<U_AverbacaoSeguroATM::ATMWebSvrPortType> atm =
        U_AverbacaoSeguroATM::GetATMWebSvrPortType(caller);
    // The peer answers with the bytes the last part took: one per character in ISO-8859-1.
    const QString escaped = QStringLiteral("&lt;CTe&gt;São João&lt;/CTe&gt;");
    EXPECT_EQ(atm->averbaCTe("usuário", "s3nh@", "0042", "<CTe>São João</CTe>"),
              QString::number(escaped.size()));
    // The peer's /last address returns its record of the call just made, so it has to be read
    // before another call replaces it.
    const QJsonObject last =
        QJsonDocument::fromJson(client.Get(peer.Url("/last"), {}).Body).object();
    EXPECT_EQ(last["contentType"].toString(), "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(last["soapAction"].toString(), "\"urn:ATMWebSvr#averbaCTe\"");
    EXPECT_EQ(last["declared"].toString(), "ISO-8859-1");
    EXPECT_FALSE(last["utf8Sequences"].toBool());
    const QJsonObject params = last["params"].toObject();
    EXPECT_EQ(params["usuario"].toString(), "usuário");
    EXPECT_EQ(params["xmlCTe"].toString(), escaped);
    // The á is the single byte e1; UTF-8 would show c3a1 in its place.
    EXPECT_EQ(last["hex"].toObject()["usuario"].toString(), "757375e172696f");
    // Every part carries its type, as the SOAP encoding asks.
    for (const char *name : {"usuario", "senha", "codatm", "xmlCTe"})
        EXPECT_EQ(last["types"].toObject()[name].toString(), "xsd:string") << name;
    // A character that ISO-8859-1 lacks is refused before anything is sent.
    try {
        // The euro sign is not among the 256 characters of ISO-8859-1, so the call has to throw.
        // If it returns, FAIL marks the test as failed and leaves it.
        atm->averbaNFe("usuário", "s3nh@", "0042", "<NFe>€</NFe>");
        FAIL() << "a character outside ISO-8859-1 was sent";
    } catch (const ESOAPError &error) {
        // The message names both the field and the character, so the user can find what to
        // correct. Only its beginning is compared, which leaves the rest of the wording free.
        EXPECT_TRUE(error.Message().startsWith("O campo xmlNFe tem o caractere \"€\""))
            << error.Message().toStdString();
    }
}

// Calls a document-style service over HTTP, with a peer that works from the WSDL found in the
// build directory.
TEST_F(EdocsBindingsTest, RoutePlanningCallThroughTheSoapPeer)
{
    ORLEX_REQUIRE_SOAP_PEER();
    TNodePeer peer;
    ASSERT_TRUE(peer.Start(
        orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/soap_peer.js")),
        {orlex::test::BuildPath(QStringLiteral("services/edocs/U_RoterizacaoVisilogWS.wsdl"))}))
        << peer.Error().toStdString();
    THttpSettings settings;
    // Limits the wait to 20 seconds, so a peer that hangs fails the test instead of blocking the
    // run.
    settings.TimeoutMs = 20000;
    THttpClient client(settings);
    TSoapCaller caller(U_RoterizacaoVisilogWS::IntfInfo_VisiLog_Rotas_PRO_WSSoap,
                       peer.Url("/VisiLog_Rotas_PRO_WSSoap"), client);
    QString log;
    caller.OnLog = [&](const QString &text) { log += text; };
    // The peer sends the key back in its answer. The caller must receive it unchanged, while the
    // log must hide it in the request and in the answer alike.
    EXPECT_EQ(U_RoterizacaoVisilogWS::GetVisiLog_Rotas_PRO_WSSoap(caller)->getRotas(
                  "chave-secreta", "L1", "A", "R9", "2024-03-01"),
              "recebido:chave-secreta");
    const QJsonObject last =
        QJsonDocument::fromJson(client.Get(peer.Url("/last"), {}).Body).object();
    EXPECT_EQ(last["soapAction"].toString(), "\"http://tempuri.org/getRotas\"");
    // The date is the fifth argument; finding it under its name shows that the arguments were
    // matched to the right elements.
    EXPECT_EQ(last["args"].toObject()["date"].toString(), "2024-03-01");
    EXPECT_FALSE(log.contains("chave-secreta")); // the authentication key is masked
}

} // namespace
