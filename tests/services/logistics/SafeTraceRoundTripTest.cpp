// The traceability binding against a SOAP peer that no one here wrote: the npm soap package
// serves the WSDL generated from the binding's description on loopback, and each call checks
// what the peer received and what came back, a fault and a time-out included.
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/SoapXml.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSIntegracaoSafeTrace.h"

#include "NodePeer.h"
#include "tests/support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace orlex::soap;
using namespace WSIntegracaoSafeTrace;

namespace {

// Both paths are resolved during static initialization, before any test runs. The WSDL comes from
// the build tree, so the build has to have generated it first, while the peer script is read from
// the sources.
const QString Wsdl =
    orlex::test::BuildPath(QStringLiteral("services/logistics/WSIntegracaoSafeTrace.wsdl"));
const QString Peer =
    orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/soap_peer.js"));
const QString ServiceNs = QStringLiteral("http://www.safetrace.com.br/");

class SafeTraceRoundTripTest : public ::testing::Test {
protected:
    // GoogleTest builds a fresh fixture for each test, so each one starts its own peer and a
    // changed setting does not reach the next test.
    void SetUp() override
    {
        ORLEX_REQUIRE_SOAP_PEER();
        ASSERT_TRUE(FPeer.Start(Peer, {Wsdl})) << FPeer.Error().toStdString();
        RegisterLogisticsBindings();
        FSettings.TimeoutMs = 20000;
    }

    // What the peer saw of the last request.
    QJsonObject Last()
    {
        // Uses a client with default settings, so a test's short time-out does not apply here. A
        // reply that is not JSON gives an empty object, and the expectations on its members then
        // fail.
        THttpClient client;
        return QJsonDocument::fromJson(client.Get(FPeer.Url("/last"), {}).Body).object();
    }

    QString ServiceUrl() const { return FPeer.Url("/LeitorCarnesWS"); }

    TNodePeer FPeer;
    THttpSettings FSettings;
};

TEST_F(SafeTraceRoundTripTest, XmlOperationSendsThreeTextsAndReadsTheResult)
{
    THttpClient client(FSettings);
    TSoapCaller caller(IntfInfo_LeitorCarnesWS, ServiceUrl(), client);
    QString log;
    caller.OnLog = [&](const QString &text) { log += text; };
    // Holds quotes, markup, an escaped ampersand and non-ASCII letters, so a lost or doubled level
    // of escaping, or a wrong encoding, changes the text that comes back.
    const QString xml = QStringLiteral("<carne lote=\"7\"><peso>12,5</peso>ç &amp; ã</carne>");

    const QString result = GetLeitorCarnesWS(caller)->xml(xml, "0042", "S3nh@-Forte");

    EXPECT_EQ(result, "recebido:" + xml);
    const QJsonObject last = Last();
    EXPECT_EQ(last["operation"].toString(), "xml");
    // The expected text is two quote characters: the header is present with an empty quoted value.
    EXPECT_EQ(last["soapAction"].toString(), "\"\"");
    const QJsonObject args = last["args"].toObject();
    EXPECT_EQ(args["xml"].toString(), xml);
    EXPECT_EQ(args["codigoEmpresa"].toString(), "0042");
    EXPECT_EQ(args["senha"].toString(), "S3nh@-Forte");

    // The XML text travels as the text of its element, the parameters in order.
    const TXmlNode envelope = ParseXmlTree(last["body"].toString().toUtf8());
    // A reference into the parsed tree, so envelope has to outlive it.
    const TXmlNode &operation = envelope.Child("Body")->Children.first();
    EXPECT_EQ(operation.Namespace, ServiceNs);
    EXPECT_EQ(operation.Name, "xml");
    QStringList names;
    for (const TXmlNode &param : operation.Children) {
        names << param.Name;
        EXPECT_EQ(param.Namespace, ServiceNs);
        // No child elements means that the markup inside the xml argument was escaped and did not
        // become nodes of the request.
        EXPECT_TRUE(param.Children.isEmpty()) << param.Name.toStdString();
    }
    EXPECT_EQ(names, QStringList({"xml", "codigoEmpresa", "senha"}));
    EXPECT_EQ(operation.Child("xml")->Text, xml);

    // The password must stay out of the log. The next check shows that the log was filled at all,
    // without which this one would pass on an empty text.
    EXPECT_FALSE(log.contains("S3nh@-Forte"));
    EXPECT_TRUE(log.contains("recebido:"));
}

TEST_F(SafeTraceRoundTripTest, FaultOfThePeerBecomesARemotableException)
{
    THttpClient client(FSettings);
    TSoapCaller caller(IntfInfo_LeitorCarnesWS, ServiceUrl(), client);
    try {
        // The company code selects the peer's behaviour: FAULT here, SLOW in the time-out test.
        GetLeitorCarnesWS(caller)->xml("<a/>", "FAULT", "x");
        FAIL() << "the fault was not raised";
    } catch (const ERemotableException &fault) {
        EXPECT_EQ(fault.Message(), QStringLiteral("Empresa não autorizada"));
        EXPECT_EQ(fault.FaultCode(), "soap:Server");
        EXPECT_TRUE(fault.FaultDetail().contains("403")) << fault.FaultDetail().toStdString();
    }
}

TEST_F(SafeTraceRoundTripTest, SlowPeerEndsInATimeOut)
{
    // Lowered from 20000 before the client is built from the settings, so the wait ends after
    // about half a second.
    FSettings.TimeoutMs = 500;
    THttpClient client(FSettings);
    TSoapCaller caller(IntfInfo_LeitorCarnesWS, ServiceUrl(), client);
    EXPECT_THROW(GetLeitorCarnesWS(caller)->xml("<a/>", "SLOW", "x"), ESOAPTimeout);
}

TEST_F(SafeTraceRoundTripTest, WrongAddressIsAnHttpError)
{
    THttpClient client(FSettings);
    // The peer runs but serves nothing under this path, so the status must reach the caller as an
    // HTTP error and not as a SOAP fault.
    TSoapCaller caller(IntfInfo_LeitorCarnesWS, FPeer.Url("/outro"), client);
    try {
        GetLeitorCarnesWS(caller)->xml("<a/>", "1", "x");
        FAIL();
    } catch (const ESOAPHTTPException &error) {
        EXPECT_EQ(error.StatusCode(), 404);
    }
}

} // namespace
