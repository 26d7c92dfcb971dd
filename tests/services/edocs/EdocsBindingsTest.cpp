// The small e-document bindings: registered at load after the logistics modules, in their
// order, with their namespaces, SOAPActions, styles and encodings; the ATM service's rpc
// messages in ISO-8859-1 checked byte by byte by a loopback peer, and the route-planning
// service called through the npm soap peer.
#include "services/edocs/EdocsBindings.h"
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/edocs/InvoiceCareServices1.h"
#include "services/edocs/U_AverbacaoSeguroATM.h"
#include "services/edocs/U_RoterizacaoVisilogWS.h"
#include "services/logistics/LogisticsBindings.h"

#include "NodePeer.h"
#include "tests/support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orlex::soap;

namespace {

class EdocsBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterLogisticsBindings();
        RegisterEdocsBindings();
    }
};

TEST_F(EdocsBindingsTest, InterfacesRegisterInLoadOrderWithTheirSettings)
{
    const QList<TIntfRegEntry> entries = InvRegistry().Entries();
    QStringList names;
    for (const TIntfRegEntry &entry : entries)
        names << QString::fromUtf8(entry.Info->Name);
    EXPECT_EQ(names, QStringList({"LeitorCarnesWS", "ICargas", "InvoiceCareServicesSoap",
                                  "VisiLog_Rotas_PRO_WSSoap", "ATMWebSvrPortType"}));
    const struct {
        const TIntfInfo &Info;
        const char *Namespace, *Encoding, *Operation, *Action;
        bool Document;
    } cases[] = {
        {InvoiceCareServices1::IntfInfo_InvoiceCareServicesSoap, "http://tempuri.org/", "utf-8",
         "ObterDadosNFe", "http://tempuri.org/ObterDadosNFe", true},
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
    EXPECT_STREQ(averba->Params[30 + 3].Name, "ValorContainner");
    EXPECT_EQ(FindMethod(atm, "listaErros")->ParamCount, 3);
    // The InvoiceCare result types, text types of their own under the tempuri namespace.
    for (const char *name : {"ObterDadosNFeResult", "ObterListagemNFeResult"}) {
        TRemRegEntry entry;
        ASSERT_TRUE(RemTypeRegistry().FindByXmlName("http://tempuri.org/", name, entry)) << name;
        EXPECT_EQ(entry.Type->Kind, TTypeKind::String);
    }
}

TEST_F(EdocsBindingsTest, AtmCallTravelsInIso88591WithTypedParts)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    TNodePeer peer;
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
    const QJsonObject last =
        QJsonDocument::fromJson(client.Get(peer.Url("/last"), {}).Body).object();
    EXPECT_EQ(last["contentType"].toString(), "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(last["soapAction"].toString(), "\"urn:ATMWebSvr#averbaCTe\"");
    EXPECT_EQ(last["declared"].toString(), "ISO-8859-1");
    EXPECT_FALSE(last["utf8Sequences"].toBool());
    const QJsonObject params = last["params"].toObject();
    EXPECT_EQ(params["usuario"].toString(), "usuário");
    EXPECT_EQ(params["xmlCTe"].toString(), escaped);
    EXPECT_EQ(last["hex"].toObject()["usuario"].toString(), "757375e172696f");
    // Every part carries its type, as the SOAP encoding asks.
    for (const char *name : {"usuario", "senha", "codatm", "xmlCTe"})
        EXPECT_EQ(last["types"].toObject()[name].toString(), "xsd:string") << name;
    // A character that ISO-8859-1 lacks is refused before anything is sent.
    try {
        atm->averbaNFe("usuário", "s3nh@", "0042", "<NFe>€</NFe>");
        FAIL() << "a character outside ISO-8859-1 was sent";
    } catch (const ESOAPError &error) {
        EXPECT_TRUE(error.Message().startsWith("O campo xmlNFe tem o caractere \"€\""))
            << error.Message().toStdString();
    }
}

TEST_F(EdocsBindingsTest, RoutePlanningCallThroughTheSoapPeer)
{
    ORLEX_REQUIRE_SOAP_PEER();
    TNodePeer peer;
    ASSERT_TRUE(peer.Start(
        orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/soap_peer.js")),
        {orlex::test::BuildPath(QStringLiteral("services/edocs/U_RoterizacaoVisilogWS.wsdl"))}))
        << peer.Error().toStdString();
    THttpSettings settings;
    settings.TimeoutMs = 20000;
    THttpClient client(settings);
    TSoapCaller caller(U_RoterizacaoVisilogWS::IntfInfo_VisiLog_Rotas_PRO_WSSoap,
                       peer.Url("/VisiLog_Rotas_PRO_WSSoap"), client);
    QString log;
    caller.OnLog = [&](const QString &text) { log += text; };
    EXPECT_EQ(U_RoterizacaoVisilogWS::GetVisiLog_Rotas_PRO_WSSoap(caller)->getRotas(
                  "chave-secreta", "L1", "A", "R9", "2024-03-01"),
              "recebido:chave-secreta");
    const QJsonObject last =
        QJsonDocument::fromJson(client.Get(peer.Url("/last"), {}).Body).object();
    EXPECT_EQ(last["soapAction"].toString(), "\"http://tempuri.org/getRotas\"");
    EXPECT_EQ(last["args"].toObject()["date"].toString(), "2024-03-01");
    EXPECT_FALSE(log.contains("chave-secreta")); // the authentication key is masked
}

} // namespace
