// The caller around the envelopes: what an HTTP error without envelope tells, which charset an
// answer is read and logged in, and how credentials stay out of its log and its error texts.
#include "platform/net/soap/SoapCaller.h"
#include "platform/net/soap/SoapErrors.h"

#include "tests/platform/net/soap/SoapTestBinding.h"
#include "tests/platform/net/soap/SoapTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace orlex::soap;
using namespace SoapTestBinding;

namespace {

const QByteArray EnvelopeOpen = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                "<s:Body>";
const QByteArray EnvelopeClose = "</s:Body></s:Envelope>";

QByteArray Fault(const QString &text)
{
    return EnvelopeOpen + "<s:Fault><faultcode>s:Client</faultcode><faultstring>" + text.toUtf8() +
           "</faultstring></s:Fault>" + EnvelopeClose;
}

class SoapCallerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSoapTestBinding(); }

    TScriptedTransport FTransport;
    TSoapCaller FCaller{IntfInfo_Servico, "http://127.0.0.1:1/servico", FTransport};
};

// A page in place of an envelope (a proxy's, a server's error page) is the HTTP error it
// reports, with its status and the start of the page, as long as it is no SOAP envelope: a
// fault of a 500 is still the fault.
TEST_F(SoapCallerTest, AnErrorPageIsAnHttpErrorWithItsStatusAndItsStart)
{
    const QByteArray longPage = "<html><body>" + QByteArray(400, 'x') + "</body></html>";
    const struct {
        int Status;
        QByteArray Page;
        QByteArray Message;
    } cases[] = {
        {500, "<html><head><title>500 - Erro interno</title></head><body>IIS</body></html>",
         "O serviço em http://127.0.0.1:1/servico respondeu HTTP 500: <html><head><title>500 - "
         "Erro interno</title></head><body>IIS</body></html>"},
        {500, "<!DOCTYPE html>\n<html>\n  <body>Proxy Error</body>\n</html>\n",
         "O serviço em http://127.0.0.1:1/servico respondeu HTTP 500: <!DOCTYPE html> <html> "
         "<body>Proxy Error</body> </html>"},
        {500, "<erro xmlns=\"urn:x\">sem envelope</erro>",
         "O serviço em http://127.0.0.1:1/servico respondeu HTTP 500: <erro xmlns=\"urn:x\">sem "
         "envelope</erro>"},
        {500, "Internal Server Error",
         "O serviço em http://127.0.0.1:1/servico respondeu HTTP 500: Internal Server Error"},
        {502, "<html>Bad gateway</html>",
         "O serviço em http://127.0.0.1:1/servico respondeu HTTP 502: <html>Bad gateway</html>"},
        {503, "", "O serviço em http://127.0.0.1:1/servico respondeu HTTP 503"},
        {500, longPage,
         QByteArray("O serviço em http://127.0.0.1:1/servico respondeu HTTP 500: ") +
             longPage.left(200)},
        // A page that quotes the password back shows it masked.
        {500, "<html>Senha s3gr3d0-longo recusada</html>",
         "O serviço em http://127.0.0.1:1/servico respondeu HTTP 500: <html>Senha ******** "
         "recusada</html>"},
    };
    for (const auto &c : cases) {
        FTransport.Answer = THttpResponse{c.Status, {}, c.Page};
        Pessoa2 pessoa;
        try {
            GetServico(FCaller)->Gravar(&pessoa, Cor::Azul, {}, "s3gr3d0-longo");
            ADD_FAILURE() << "no error for " << c.Page.toStdString();
        } catch (const ESOAPHTTPException &error) {
            EXPECT_EQ(error.StatusCode(), c.Status);
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.Message));
        } catch (const Exception &error) {
            ADD_FAILURE() << error.ClassName().toStdString() << ": "
                          << error.Message().toStdString();
        }
    }
    FTransport.Answer = THttpResponse{500, {}, Fault("Empresa inválida")};
    EXPECT_THROW(GetServico(FCaller)->Contar("x"), ERemotableException);

    // The plain HTTP bindings tell the same of their pages.
    TSoapCaller form(IntfInfo_ServicoForm, "http://127.0.0.1:1/form", FTransport);
    FTransport.Answer = THttpResponse{500, {}, "<!DOCTYPE html><html><p>Falha</p></html>"};
    try {
        GetServicoForm(form)->Consultar("Lapa", 1, "");
        FAIL() << "no error";
    } catch (const ESOAPHTTPException &error) {
        EXPECT_EQ(error.StatusCode(), 500);
        EXPECT_EQ(error.Message(), "O serviço em http://127.0.0.1:1/form/Consultar respondeu HTTP "
                                   "500: <!DOCTYPE html><html><p>Falha</p></html>");
    }
}

// A call whose transfer fails names the address it went to; a password of a plain GET's form
// stands in that address and is masked there.
TEST_F(SoapCallerTest, ATransferThatFailsNamesItsAddressWithCredentialsMasked)
{
    THttpSettings settings;
    settings.ConnectTimeoutMs = 5000;
    THttpClient client(settings);
    TSoapCaller caller(IntfInfo_ServicoForm, "http://127.0.0.1:1/form", client);
    try {
        GetServicoForm(caller)->Consultar("Lapa", 12, "s&gredo-de-teste");
        FAIL() << "nothing listens on port 1";
    } catch (const ESOAPTransportError &error) {
        EXPECT_TRUE(error.Message().startsWith(
            "Não foi possível chamar o serviço em http://127.0.0.1:1/form:"))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains("Consultar?cidade=Lapa&numero=12&senha=********"))
            << error.Message().toStdString();
        EXPECT_FALSE(error.Message().contains("gredo")) << error.Message().toStdString();
    }
}

// The log shows the answer as text in the charset it came in (its byte-order mark, its
// declaration, else its HTTP header), so a password it quotes back is masked in any of them.
TEST_F(SoapCallerTest, TheLogReadsTheAnswerInItsCharsetBeforeMasking)
{
    const QString secret = QStringLiteral("pão-de-queijo");
    const QString fault = QStringLiteral("Senha %1 recusada").arg(secret);
    const auto encoded = [&](const char *charset, bool declared, bool bom) {
        QStringEncoder encoder(charset, bom ? QStringEncoder::Flag::WriteBom
                                            : QStringEncoder::Flag::Default);
        const QString declaration = declared
                                        ? QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                                              .arg(QString::fromLatin1(charset))
                                        : QString();
        return QByteArray(encoder(declaration + QString::fromUtf8(Fault(fault))));
    };
    const struct {
        const char *Name;
        QByteArray Body;
        QByteArray ContentType;
    } cases[] = {
        {"declared ISO-8859-1", encoded("ISO-8859-1", true, false), "text/xml"},
        {"ISO-8859-1 named by the header only", encoded("ISO-8859-1", false, false),
         "text/xml; charset=ISO-8859-1"},
        {"UTF-16LE with its mark", encoded("UTF-16LE", false, true), "text/xml"},
        {"UTF-16BE with its mark and declaration", encoded("UTF-16BE", true, true), "text/xml"},
        {"UTF-8 declared, whatever the header says", encoded("UTF-8", true, false),
         "text/xml; charset=ISO-8859-1"},
    };
    for (const auto &c : cases) {
        FTransport.Answer = THttpResponse{500, {{"Content-Type", c.ContentType}}, c.Body};
        QString log;
        FCaller.OnLog = [&](const QString &text) { log += text; };
        Pessoa2 pessoa;
        try {
            GetServico(FCaller)->Gravar(&pessoa, Cor::Azul, {}, secret);
            ADD_FAILURE() << c.Name << ": no fault";
        } catch (const ERemotableException &error) {
            EXPECT_EQ(error.Message(), fault) << c.Name;
        } catch (const Exception &error) {
            ADD_FAILURE() << c.Name << ": " << error.Message().toStdString();
        }
        EXPECT_TRUE(log.contains("Senha ******** recusada")) << c.Name << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains("queijo")) << c.Name << "\n" << log.toStdString();
    }

    // A UTF-16 answer keeps a high surrogate that no low one follows: it is a character of its
    // own, and the password after it is masked (it was read as a pair with the password's
    // first letter, and the password showed in the log).
    for (const char16_t lone : {u'\xD800', u'\xDBFF'}) {
        const QString text = QStringLiteral("<erro>Senha ") + QChar(lone) + secret +
                             QStringLiteral(" e ") + QChar(lone) + QStringLiteral("</erro>");
        QByteArray body = "\xFF\xFE";
        for (const QChar c : text)
            body += char(c.unicode() & 0xFF), body += char(c.unicode() >> 8);
        FTransport.Answer = THttpResponse{200, {{"Content-Type", "text/xml"}}, body};
        QString log;
        FCaller.OnLog = [&](const QString &logged) { log += logged; };
        Pessoa2 pessoa;
        EXPECT_THROW(GetServico(FCaller)->Gravar(&pessoa, Cor::Azul, {}, secret), ESOAPError);
        EXPECT_TRUE(log.contains(QStringLiteral("Senha ") + QChar(lone) +
                                 QStringLiteral("******** e ") + QChar(lone)))
            << log.toStdString();
        EXPECT_FALSE(log.contains("queijo")) << log.toStdString();
    }
}

// The charset that only the HTTP header names is the one the answer is read in (the SOAP
// answers of the log's test above too); one that the document names itself comes first.
TEST_F(SoapCallerTest, AnAnswerIsReadInTheCharsetItsHeaderNames)
{
    TSoapCaller form(IntfInfo_ServicoForm, "http://127.0.0.1:1/form", FTransport);
    const QByteArray endereco = "<Endereco xmlns=\"http://schemas.datacontract.org/2004/07/"
                                "Orlex.Teste\"><Cidade>S\xE3o Paulo</Cidade></Endereco>";
    FTransport.Answer = {200, {{"Content-Type", "text/xml; charset=\"iso-8859-1\""}}, endereco};
    std::unique_ptr<Endereco> lido = GetServicoForm(form)->Consultar("Sé", 1, "");
    ASSERT_NE(lido, nullptr);
    EXPECT_EQ(lido->Cidade(), "São Paulo");

    // The document's own declaration wins over the header.
    FTransport.Answer = {
        200,
        {{"Content-Type", "text/xml; charset=ISO-8859-1"}},
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Endereco xmlns=\"http://schemas.datacontract."
        "org/2004/07/Orlex.Teste\"><Cidade>S\xC3\xA3o Paulo</Cidade></Endereco>"};
    lido = GetServicoForm(form)->Consultar("Sé", 1, "");
    ASSERT_NE(lido, nullptr);
    EXPECT_EQ(lido->Cidade(), "São Paulo");
    // Without a charset anywhere the answer is UTF-8, and a Latin-1 byte is refused.
    FTransport.Answer = {200, {{"Content-Type", "text/xml"}}, endereco};
    EXPECT_THROW(GetServicoForm(form)->Consultar("Sé", 1, ""), ESOAPError);
}

} // namespace
