// The bank PSP against the loopback PSP peer: the token and location roads of each environment,
// client certificates in production only (and refusal without one), redirects, compressed and
// error answers, time-outs, the token's life, the trace levels, and the CSR with the certificate
// request and renewal. The run's logs are checked for the secrets at its end (PixPeer).
#include "banking/pix/PixBRCode.h"
#include "banking/pix/PixCDPSPItau.h"

#include "PixPeer.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Gives the text of one field of a recorded request. A missing field, or one that is not text,
// comes back as an empty string, so comparing with a non-empty value also proves that the field
// was recorded.
QString Campo(const QJsonValue &APedido, const char *ACampo)
{
    return APedido.toObject()[QLatin1String(ACampo)].toString();
}

// Header names are matched exactly, case included, so callers pass them in lower case, as the peer
// records them. An absent header and an empty one both read as empty, which is what the isEmpty()
// checks on "authorization" and "x-sandbox-token" rely on.
QString Cabecalho(const QJsonValue &APedido, const char *ANome)
{
    return APedido.toObject()[QStringLiteral("headers")]
        .toObject()[QLatin1String(ANome)]
        .toString();
}

// True only when the peer recorded the test client's own name for the connection. No certificate,
// or one with another name, gives false.
bool ComCertificado(const QJsonValue &APedido)
{
    return APedido.toObject()[QStringLiteral("clientCert")].toString() ==
           QLatin1String("cliente-pix");
}

// Latin-1 turns each byte into one character, so no byte of the log is lost or rejected; the texts
// searched in it are plain ASCII. A file that does not open reads as empty, so checking that a
// text is absent means something only beside a check that another text is present.
QString Texto(const QString &AArquivo)
{
    QFile arquivo(AArquivo);
    arquivo.open(QIODevice::ReadOnly);
    return QString::fromLatin1(arquivo.readAll());
}

// The peer is one shared instance that records every request it receives, so each test starts by
// resetting it. Tests that reset it again halfway count their requests from zero from that point,
// and the configuration passed to the reset replaces the earlier one.
class PixPSPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORLEX_REQUIRE_PIX_PEER();
        Peer().Reiniciar();
    }
    static TPixPeer &Peer() { return TPixPeer::Instancia(); }

    // The message of the exception the call raises (recorded for the secrets check).
    template <class F> static QString Erro(F AChamada)
    {
        // Only exceptions derived from Exception are turned into text; any other type passes
        // through and fails the test.
        try {
            AChamada();
        } catch (const Exception &erro) {
            // The message is registered before it is returned, so the secrets check at the end of
            // the run covers it even when the caller compares only a part of it.
            Peer().RegistrarTexto(erro.Message());
            return erro.Message();
        }
        // An empty result means that nothing was raised. The callers expect a non-empty text, so a
        // call that wrongly succeeds fails their comparison.
        return QString();
    }
};

// Used both for the paths expected in the recorded requests and for the paths on which failures
// and redirects are set up in the peer, so the two must change together.
const QString BaseSandbox = QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2");

// Follows the whole sandbox road with one object: the first call finds no token, so it asks for
// one and then creates the location. That is why exactly two requests are expected, the token at
// index 0 and the creation at index 1. The queries that follow are looked at through the last
// request.
TEST_F(PixPSPTest, SandboxAuthenticatesAndCreatesAndReadsALocation)
{
    TParPix par(ambTeste);
    TPixEndPointLoc *loc = par.PSP->epLoc();
    ASSERT_TRUE(loc->CriarLocation(QStringLiteral("TXTRACE1")))
        << loc->Problema().Detail.toStdString();
    const TPIXLocationCompleta criada = loc->LocCompleta();
    EXPECT_GT(criada.Id, 0);
    EXPECT_EQ(criada.TipoCob, tcoCob);
    // Zero is the value of an unset date, so this shows that the creation time was read from the
    // answer.
    EXPECT_NE(criada.Criacao, 0);
    // The copy-and-paste payload is parsed again by the BR Code reader, and the URL inside it must
    // be the location the PSP returned.
    EXPECT_EQ(TPixBRCode::Ler(loc->CopiaECola()).URL(), criada.Location);
    EXPECT_TRUE(par.PSP->Autenticado());
    // TDateTime counts in days, so a token of 300 seconds ends 300 / 86400, about 0.00347, after
    // now. The 5 second margin covers the time spent between the answer and this line.
    EXPECT_NEAR(par.PSP->ValidadeToken() - Now(), 300.0 / 86400, 5.0 / 86400);

    const QJsonArray pedidos = Peer().Pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    const QJsonValue token = pedidos[0];
    EXPECT_EQ(Campo(token, "server"), QStringLiteral("portal"));
    EXPECT_EQ(Campo(token, "path"), QStringLiteral("/api/jwt"));
    EXPECT_EQ(Cabecalho(token, "content-type"),
              QStringLiteral("application/x-www-form-urlencoded"));
    // The body is compared as one text, so the order of the three form fields counts as well as
    // their values.
    EXPECT_EQ(Campo(token, "body"),
              QStringLiteral("grant_type=client_credentials&client_id=cliente-pix&client_secret=") +
                  Peer().ClientSecret());
    EXPECT_FALSE(ComCertificado(token));
    // There is no token yet at this step: the client identifies itself through the body, not
    // through an Authorization header.
    EXPECT_TRUE(Cabecalho(token, "authorization").isEmpty());

    const QJsonValue criacao = pedidos[1];
    EXPECT_EQ(Campo(criacao, "path"), BaseSandbox + QStringLiteral("/loc"));
    // The comparison is textual, with the blanks on both sides of the colon. A serializer that
    // writes equivalent JSON in another layout would fail here.
    EXPECT_EQ(Campo(criacao, "body"), QStringLiteral("{\"tipoCob\" : \"cob\"}"));
    EXPECT_EQ(Cabecalho(criacao, "content-type"), QStringLiteral("application/json"));
    EXPECT_EQ(Cabecalho(criacao, "authorization"), QStringLiteral("Bearer ") + Peer().Token());
    EXPECT_EQ(Cabecalho(criacao, "x-sandbox-token"), Peer().Token());
    EXPECT_EQ(Cabecalho(criacao, "accept-encoding"), QStringLiteral("gzip, compress, deflate"));
    EXPECT_FALSE(ComCertificado(criacao));
    // Braces around 36 characters: 32 upper-case hexadecimal digits and 4 hyphens. The pattern
    // checks the length and the alphabet, not where the hyphens stand.
    const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F-]{36}\\}$"));
    EXPECT_TRUE(guid.match(Cabecalho(criacao, "x-correlationid")).hasMatch());
    // With no correlation id configured, each transmission gets a new one, so the token request
    // and the creation must differ.
    EXPECT_NE(Cabecalho(criacao, "x-correlationid"), Cabecalho(token, "x-correlationid"));

    ASSERT_TRUE(loc->ConsultarLocation(QString::number(criada.Id)));
    EXPECT_EQ(loc->LocCompleta().Location, criada.Location);
    EXPECT_EQ(Campo(Peer().Pedidos().last(), "path"),
              BaseSandbox + QStringLiteral("/loc/") + QString::number(criada.Id));
    // An unknown id is reported through the return value, with the status and title in the
    // problem; no exception is raised.
    EXPECT_FALSE(loc->ConsultarLocation(QStringLiteral("999999")));
    EXPECT_EQ(loc->Problema().Status, 404);
    EXPECT_EQ(loc->Problema().Title, QStringLiteral("Location não encontrada"));

    // The trace names the steps and never the credentials.
    const QString trace = par.Linhas.join(u'\n');
    EXPECT_TRUE(trace.contains(QStringLiteral("CriarLocation( TXTRACE1 )")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Authorization:Bearer ********")));
    EXPECT_TRUE(trace.contains(QStringLiteral("x-sandbox-token: ********")));
    EXPECT_TRUE(trace.contains(QStringLiteral("client_secret=********")));
    EXPECT_TRUE(trace.contains(QStringLiteral("\"access_token\":\"********\"")));
}

// Pre-production goes to the same server and base path as the sandbox and also without a client
// certificate. What sets it apart is the missing x-sandbox-token header, which is checked on both
// the token request and the creation.
TEST_F(PixPSPTest, PreProductionUsesTheSandboxWithoutItsHeader)
{
    TParPix par(ambPreProducao);
    ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QString()));
    const QJsonArray pedidos = Peer().Pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    for (const QJsonValue &pedido : pedidos) {
        EXPECT_EQ(Campo(pedido, "server"), QStringLiteral("portal"));
        EXPECT_FALSE(ComCertificado(pedido));
        EXPECT_TRUE(Cabecalho(pedido, "x-sandbox-token").isEmpty());
    }
    // A configured correlation id goes trimmed on every transmission.
    TParPix outro(ambPreProducao);
    // The blanks around the id are there to be removed: "  pedido-42  " must arrive as
    // "pedido-42".
    outro.PSP->SetxCorrelationID(QStringLiteral("  pedido-42  "));
    // The forced status travels as the query parameter status_code on the location path, as the
    // last check of this test shows.
    outro.PSP->SetSandboxStatusCode(QStringLiteral("201"));
    ASSERT_TRUE(outro.PSP->epLoc()->CriarLocation(QString()));
    // The requests of both objects accumulate in the peer, so the newest one is taken instead of a
    // fixed index.
    const QJsonValue ultimo = Peer().Pedidos().last();
    EXPECT_EQ(Cabecalho(ultimo, "x-correlationid"), QStringLiteral("pedido-42"));
    EXPECT_EQ(Campo(ultimo, "path"), BaseSandbox + QStringLiteral("/loc?status_code=201"));
}

// In production the token and the API live on two different servers, and the certificate has to be
// presented to each of them. Compare with the sandbox, where one server answers both requests and
// neither carries a certificate.
TEST_F(PixPSPTest, ProductionSendsTheClientCertificate)
{
    TParPix par(ambProducao);
    ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QString()))
        << par.PSP->epLoc()->Problema().Detail.toStdString();
    const QJsonArray pedidos = Peer().Pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(Campo(pedidos[0], "server"), QStringLiteral("seguranca"));
    EXPECT_EQ(Campo(pedidos[0], "path"), QStringLiteral("/as/token.oauth2"));
    EXPECT_TRUE(ComCertificado(pedidos[0]));
    EXPECT_EQ(Campo(pedidos[1], "server"), QStringLiteral("api"));
    EXPECT_EQ(Campo(pedidos[1], "path"), QStringLiteral("/pix_recebimentos/v2/loc"));
    EXPECT_TRUE(ComCertificado(pedidos[1]));
    EXPECT_TRUE(Cabecalho(pedidos[1], "x-sandbox-token").isEmpty());
    // For a certificate given as a file the trace shows the path, not the content.
    EXPECT_TRUE(par.Linhas.join(u'\n').contains(QStringLiteral("Http.Sock.SSL.CertificateFile: ") +
                                                Peer().Arquivo(QStringLiteral("cliente.pem"))));
}

// Covers the two points at which a missing certificate is noticed. A failed token request raises
// an exception, while a failed call to the location endpoint returns false and fills the problem;
// callers have to handle both.
TEST_F(PixPSPTest, ProductionWithoutACertificateIsRefused)
{
    // The second argument false builds the set without certificate and key.
    TParPix par(ambProducao, false);
    const QString tokenUrl =
        QStringLiteral("https://%1/as/token.oauth2").arg(Peer().Host(srvSeguranca));
    EXPECT_EQ(Erro([&] { par.PSP->epLoc()->CriarLocation(QString()); }),
              QStringLiteral("Erro HTTP: 401, Metodo: POST, URL: ") + tokenUrl);
    // Linhas is a list, so contains() compares a whole entry: the trace line must be exactly the
    // exception class, a colon and the same message that was raised.
    EXPECT_TRUE(par.Linhas.contains(
        QStringLiteral("EPixHttpException: Erro HTTP: 401, Metodo: POST, URL: ") + tokenUrl));

    // With a token of its own the call reaches the API host, which refuses the handshake.
    TParPix comToken(ambProducao, false);
    // The event supplies the token and a validity one day ahead, since adding 1 to a TDateTime
    // adds a day. The object then has no reason to ask for a token, so the location call is the
    // first to meet the server.
    comToken.PSP->OnAntesAutenticar = [](QString &token, TDateTime &validade) {
        token = Peer().Token();
        validade = Now() + 1;
    };
    EXPECT_FALSE(comToken.PSP->epLoc()->CriarLocation(QString()));
    const TPIXProblema &problema = comToken.PSP->epLoc()->Problema();
    // Status 0 stands for a failure in the transport: the connection broke before any HTTP status
    // arrived.
    EXPECT_EQ(problema.Status, 0);
    // Only the beginning is fixed, because the rest of the message is the reason given for the
    // failed connection.
    EXPECT_TRUE(problema.Title.startsWith(QStringLiteral("Falha de comunicação com 127.0.0.1: ")))
        << problema.Title.toStdString();
    Peer().RegistrarTexto(problema.Title);
    EXPECT_TRUE(comToken.Linhas.join(u'\n').contains(QStringLiteral(" - Token: ********")));
}

// The objects are built with certificate and key already set, and a PFX is then added from a file
// and from memory in turn. The PFX has to replace the separate pair, not sit beside it, and the
// peer must still see the client certificate.
TEST_F(PixPSPTest, APfxTakesThePlaceOfCertificateAndKey)
{
    for (const bool emMemoria : {false, true}) {
        TParPix par(ambProducao);
        if (emMemoria) {
            QFile pfx(Peer().Arquivo(QStringLiteral("cliente.pfx")));
            ASSERT_TRUE(pfx.open(QIODevice::ReadOnly));
            par.PSP->SetPFX(pfx.readAll());
        } else {
            par.PSP->SetArquivoPFX(Peer().Arquivo(QStringLiteral("cliente.pfx")));
        }
        QStringList material;
        // Runs just before each transmission, when the HTTP object already holds its TLS material.
        // Each entry joins four flags: PFX present, certificate absent, private key absent,
        // password present. A certificate left in place would give "1 0 1 1".
        par.PSP->QuandoTransmitirHttp = [&](QString &, QString &, QByteArray &, TStrings *) {
            const TPixHttp *http = par.PSP->Http();
            material << QStringLiteral("%1 %2 %3 %4")
                            .arg(!http->PFX.isEmpty() || !http->PFXFile.isEmpty())
                            .arg(http->CertificateFile.isEmpty() && http->Certificate.isEmpty())
                            .arg(http->PrivateKeyFile.isEmpty() && http->PrivateKey.isEmpty())
                            .arg(!http->KeyPassword.isEmpty());
        };
        ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QString())) << emMemoria;
        // Two entries, one for the token request and one for the creation, so both transmissions
        // must have been set up with the PFX alone.
        EXPECT_EQ(material, QStringList(2, QStringLiteral("1 1 1 1")));
        EXPECT_TRUE(ComCertificado(Peer().Pedidos().last()));
        // The masked PFX line is written only for data held in memory; with a file there is no
        // such content to hide. The expected value therefore follows emMemoria.
        EXPECT_EQ(par.Linhas.join(u'\n').contains(QStringLiteral("Http.Sock.SSL.PFX: ********")),
                  emMemoria);
    }
}

// The token answer read on its own: the tokens, and a validity of the whole seconds that
// "expires_in" gives from the moment of the answer on; one that is no number of seconds ahead
// (negative, not a number, infinite, missing) lapses at once, so the next request renews it.
TEST(PixTokenAnswerTest, TheValidityIsTheLifetimeFromTheAnswerOn)
{
    // The moment is passed in, so the test does not depend on the clock. Time is counted in days,
    // and the .5 is noon.
    const TDateTime agora = 46000.5;
    const struct {
        const char *Resposta;
        double Segundos;
    } casos[] = {
        {R"({"access_token":"a","expires_in":300})", 300},
        {R"({"access_token":"a","expires_in":"300"})", 300},
        {R"({"access_token":"a","expires_in":299.9})", 299},
        {R"({"access_token":"a","expires_in":0})", 0},
        {R"({"access_token":"a"})", 0},
        {R"({"access_token":"a","expires_in":"trezentos"})", 0},
        {R"({"access_token":"a","expires_in":-3})", 0},
        {R"({"access_token":"a","expires_in":"-3"})", 0},
        {R"({"access_token":"a","expires_in":"nan"})", 0},
        {R"({"access_token":"a","expires_in":"inf"})", 0},
        {R"({"access_token":"a","expires_in":"-inf"})", 0},
    };
    for (const auto &c : casos) {
        const TPixRespostaToken token = LerRespostaToken(c.Resposta, agora);
        EXPECT_EQ(token.AccessToken, QStringLiteral("a")) << c.Resposta;
        // An exact comparison of doubles, which works because the expected value is the same sum
        // of start and seconds / 86400. The 299.9 row shows that fractions are cut, not rounded:
        // 299 seconds and not 300.
        EXPECT_EQ(token.Validade, agora + c.Segundos / 86400.0) << c.Resposta;
    }
    const TPixRespostaToken token =
        LerRespostaToken(R"({"access_token":"x.y","refresh_token":"r1","expires_in":60})", agora);
    EXPECT_EQ(token.AccessToken, QStringLiteral("x.y"));
    EXPECT_EQ(token.RefreshToken, QStringLiteral("r1"));
    // An answer that is not JSON raises nothing here; it gives an empty access token, and the
    // caller has to treat that as a failed authentication.
    EXPECT_TRUE(LerRespostaToken("não é JSON", agora).AccessToken.isEmpty());
}

// Three separate ways for a token to stop being usable: its validity runs out, the API answers
// 401, or the answer holds only a blank token. The peer is reset between them, so each count of
// token requests starts again.
TEST_F(PixPSPTest, TheTokenLivesAsLongAsTheAnswerSays)
{
    // "expires_in" 0: valid until the moment of the answer, so the next request renews it.
    Peer().Configurar({{QStringLiteral("expiresIn"), 0}});
    const TDateTime agora = Now();
    // The clock is frozen so that the validity can be compared exactly: with a lifetime of 0 it
    // must equal the moment of the answer, without a margin.
    SetNowForTests(agora);
    TParPix par(ambTeste);
    ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QString()));
    EXPECT_EQ(par.PSP->ValidadeToken(), agora);
    // One second later the validity lies in the past, so the next call must fetch a new token
    // before creating the location.
    SetNowForTests(agora + 1.0 / 86400);
    ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QString()));
    // Gives the real clock back. The frozen time does not belong to par, so it would otherwise
    // outlast this object and reach the parts that follow.
    SetNowForTests(std::nullopt);
    EXPECT_EQ(Peer().Pedidos(QStringLiteral("/api/jwt")).size(), 2);
    EXPECT_TRUE(par.Linhas.contains(QStringLiteral("RenovarToken")));

    // A 401 forgets the authentication: the next request asks for a token again.
    Peer().Reiniciar(
        {{QStringLiteral("failures"),
          QJsonArray{QJsonObject{
              {QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc")},
              {QStringLiteral("status"), 401},
              {QStringLiteral("times"), 1},
              {QStringLiteral("body"),
               QJsonObject{{QStringLiteral("title"), QStringLiteral("Não autorizado")}}}}}}});
    TParPix outro(ambTeste);
    // The configured failure answers one request only. The first creation obtains a token and
    // meets the 401; the second finds the object unauthenticated, obtains another token and
    // succeeds, which makes the two token requests counted below.
    EXPECT_FALSE(outro.PSP->epLoc()->CriarLocation(QString()));
    EXPECT_FALSE(outro.PSP->Autenticado());
    EXPECT_EQ(outro.PSP->epLoc()->Problema().Status, 401);
    EXPECT_EQ(outro.PSP->epLoc()->Problema().Title, QStringLiteral("Não autorizado"));
    EXPECT_TRUE(outro.PSP->epLoc()->CriarLocation(QString()));
    EXPECT_EQ(Peer().Pedidos(QStringLiteral("/api/jwt")).size(), 2);

    // A token answer without a token.
    Peer().Reiniciar({{QStringLiteral("token"), QStringLiteral("  ")}});
    TParPix vazio(ambTeste);
    EXPECT_EQ(Erro([&] { vazio.PSP->VerificarAutenticacao(); }),
              QStringLiteral("Erro de Autenticação"));
}

// The two failures share a path and are used up in order: the first creation gets the 503, the
// second the 422. The second problem must replace the first one completely.
TEST_F(PixPSPTest, ErrorAnswersFillTheProblem)
{
    Peer().Configurar(
        {{QStringLiteral("failures"),
          QJsonArray{
              QJsonObject{{QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc")},
                          {QStringLiteral("status"), 503},
                          {QStringLiteral("times"), 1},
                          {QStringLiteral("raw"), QStringLiteral("Serviço em manutenção")}},
              QJsonObject{
                  {QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc")},
                  {QStringLiteral("status"), 422},
                  {QStringLiteral("times"), 1},
                  {QStringLiteral("body"),
                   QJsonObject{
                       {QStringLiteral("type"),
                        QStringLiteral("https://pix.bcb.gov.br/api/v2/error/LocOperacaoInvalida")},
                       {QStringLiteral("title"), QStringLiteral("Location inválida.")},
                       {QStringLiteral("status"), 422},
                       {QStringLiteral("detail"), QStringLiteral("tipoCob não permitido.")},
                       {QStringLiteral("correlationId"), QStringLiteral("c-9")}}}}}}});
    TParPix par(ambTeste);
    TPixEndPointLoc *loc = par.PSP->epLoc();
    EXPECT_FALSE(loc->CriarLocation(QString()));
    // The body is plain text and not a problem document, so the problem is put together from the
    // HTTP answer: its status, its standard reason phrase as title and the body as detail.
    EXPECT_EQ(loc->Problema().Status, 503);
    EXPECT_EQ(loc->Problema().Title, QStringLiteral("Service Unavailable"));
    EXPECT_EQ(loc->Problema().Detail, QStringLiteral("Serviço em manutenção"));
    EXPECT_FALSE(loc->CriarLocation(QString()));
    // Here the body is a problem document, and its own fields are taken over.
    EXPECT_EQ(loc->Problema().Status, 422);
    EXPECT_EQ(loc->Problema().Detail, QStringLiteral("tipoCob não permitido."));
    EXPECT_EQ(loc->Problema().CorrelationId, QStringLiteral("c-9"));
    // Neither error concerns the token, so it is kept, unlike after the 401 in
    // TheTokenLivesAsLongAsTheAnswerSays.
    EXPECT_TRUE(par.PSP->Autenticado());
}

// A 201 to the creation or a 200 to the query that brings no location (none in the document, or
// no document) is a failure with the HTTP status in the problem, never a location without URL.
TEST_F(PixPSPTest, ASuccessAnswerWithoutALocationIsAFailure)
{
    // Each row holds what the peer is told to do, which of the two calls is under test, and what
    // the problem must then say. In the query rows the failure is bound to GET on the path with
    // the trailing slash, so the creation that comes first is answered normally.
    const struct {
        const char *Nome;
        QJsonObject Configuracao;
        bool Consulta; // the location is created by a sound answer and then read
        int Status;
        const char *Resposta; // what the problem's detail quotes of the answer
    } casos[] = {
        {"created without url", {{QStringLiteral("locationSemUrl"), true}}, false, 201, "\"id\":"},
        {"created, not a document",
         {{QStringLiteral("failures"),
           QJsonArray{QJsonObject{{QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc")},
                                  {QStringLiteral("status"), 201},
                                  {QStringLiteral("times"), 1},
                                  {QStringLiteral("raw"), QStringLiteral("criada")}}}}},
         false,
         201,
         "criada"},
        {"created with a blank url",
         {{QStringLiteral("failures"),
           QJsonArray{
               QJsonObject{{QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc")},
                           {QStringLiteral("status"), 201},
                           {QStringLiteral("times"), 1},
                           {QStringLiteral("body"),
                            QJsonObject{{QStringLiteral("id"), 12},
                                        {QStringLiteral("location"), QStringLiteral("  ")},
                                        {QStringLiteral("tipoCob"), QStringLiteral("cob")}}}}}}},
         false,
         201,
         "\"id\":12"},
        {"read, not a document",
         {{QStringLiteral("failures"),
           QJsonArray{QJsonObject{{QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc/")},
                                  {QStringLiteral("method"), QStringLiteral("GET")},
                                  {QStringLiteral("status"), 200},
                                  {QStringLiteral("times"), 1},
                                  {QStringLiteral("raw"), QString()}}}}},
         true,
         200,
         ""},
        {"read without url",
         {{QStringLiteral("failures"),
           QJsonArray{
               QJsonObject{{QStringLiteral("path"), BaseSandbox + QStringLiteral("/loc/")},
                           {QStringLiteral("method"), QStringLiteral("GET")},
                           {QStringLiteral("status"), 200},
                           {QStringLiteral("times"), 1},
                           {QStringLiteral("body"), QJsonObject{{QStringLiteral("id"), 7001}}}}}}},
         true,
         200,
         "\"id\":7001"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        // Resetting with the row's configuration drops the failures and requests of the row before
        // it.
        Peer().Reiniciar(c.Configuracao);
        TParPix par(ambTeste);
        TPixEndPointLoc *loc = par.PSP->epLoc();
        bool ok = false;
        if (c.Consulta) {
            // The query needs an existing id, so the location is created first. It also leaves a
            // complete location in the object, which makes the checks for emptiness below
            // meaningful.
            ASSERT_TRUE(loc->CriarLocation(QString()));
            ok = loc->ConsultarLocation(QString::number(loc->LocCompleta().Id));
        } else {
            ok = loc->CriarLocation(QString());
        }
        EXPECT_FALSE(ok);
        // A failed call must leave nothing of the answer or of an earlier success: no URL, id 0
        // and no payload. Otherwise a caller could show a QR code for a location that this answer
        // did not confirm.
        EXPECT_TRUE(loc->LocCompleta().Location.isEmpty());
        EXPECT_EQ(loc->LocCompleta().Id, 0);
        EXPECT_TRUE(loc->CopiaECola().isEmpty());
        EXPECT_EQ(loc->Problema().Status, c.Status);
        EXPECT_TRUE(loc->Problema().Detail.startsWith(
            QStringLiteral("A resposta do PSP não traz a location: ")))
            << loc->Problema().Detail.toStdString();
        EXPECT_TRUE(loc->Problema().Detail.contains(QString::fromUtf8(c.Resposta)))
            << loc->Problema().Detail.toStdString();
        // The PSP did accept the token, so a useless success answer must not cost a new
        // authentication.
        EXPECT_TRUE(par.PSP->Autenticado());
    }
}

// Sets the limit from both sides: eleven redirects in a row still reach the answer, and the
// twelfth is no longer followed. The last block covers the change of method after a 303.
TEST_F(PixPSPTest, RedirectsAreFollowedElevenTimes)
{
    const QString caminho = BaseSandbox + QStringLiteral("/loc");
    // Resets the peer, so each block counts only its own requests, and makes the path answer with
    // the redirect the given number of times before the normal answer comes.
    const auto redirecionar = [&](int vezes, int status, const QString &destino) {
        Peer().Reiniciar(
            {{QStringLiteral("redirects"),
              QJsonArray{QJsonObject{{QStringLiteral("server"), QStringLiteral("portal")},
                                     {QStringLiteral("path"), caminho},
                                     {QStringLiteral("status"), status},
                                     {QStringLiteral("location"), destino},
                                     {QStringLiteral("times"), vezes}}}}});
    };
    {
        redirecionar(11, 307, caminho);
        TParPix par(ambTeste);
        EXPECT_TRUE(par.PSP->epLoc()->CriarLocation(QString()));
        const QJsonArray pedidos = Peer().Pedidos(caminho);
        // Eleven redirected requests and the one that is finally answered make 12. The filter by
        // path leaves the token request out.
        ASSERT_EQ(pedidos.size(), 12);
        for (const QJsonValue &pedido : pedidos) {
            EXPECT_EQ(Campo(pedido, "method"), QStringLiteral("POST")); // 307 keeps the method
            EXPECT_EQ(Campo(pedido, "body"), QStringLiteral("{\"tipoCob\" : \"cob\"}"));
        }
        // Each hop is a transmission of its own and therefore gets its own correlation id.
        EXPECT_NE(Cabecalho(pedidos[0], "x-correlationid"),
                  Cabecalho(pedidos[1], "x-correlationid"));
        EXPECT_TRUE(par.Linhas.contains(QStringLiteral("  Redirect: 11")));
    }
    {
        redirecionar(12, 307, caminho);
        TParPix par(ambTeste);
        EXPECT_FALSE(par.PSP->epLoc()->CriarLocation(QString()));
        // With the limit used up, the twelfth 307 is treated as the final answer, and its status
        // ends up in the problem.
        EXPECT_EQ(par.PSP->epLoc()->Problema().Status, 307);
    }
    {
        // After a 303 the POST goes on as a GET, without its body; "/" names the origin's root
        // and what follows ";" is dropped.
        redirecionar(1, 303, caminho + QStringLiteral("/7001;sessao=1"));
        TParPix par(ambTeste);
        // The redirect is followed, but the creation still counts as failed: what comes back for
        // the GET does not confirm a new location.
        EXPECT_FALSE(par.PSP->epLoc()->CriarLocation(QString()));
        const QJsonValue seguinte = Peer().Pedidos().last();
        EXPECT_EQ(Campo(seguinte, "method"), QStringLiteral("GET"));
        EXPECT_EQ(Campo(seguinte, "path"), caminho + QStringLiteral("/7001"));
        EXPECT_TRUE(Campo(seguinte, "body").isEmpty());
    }
}

// Three cases with different outcomes. An API call may move to another origin but loses its
// credentials, a token request may not move at all, and a step down from https is refused with an
// exception.
TEST_F(PixPSPTest, RedirectsKeepCredentialsAtHomeAndNeverLeaveHttps)
{
    const QString caminho = BaseSandbox + QStringLiteral("/loc");
    const QString outraOrigem =
        QStringLiteral("https://%1%2").arg(Peer().Host(srvSeguranca), caminho);
    Peer().Configurar({{QStringLiteral("redirects"),
                        QJsonArray{QJsonObject{{QStringLiteral("server"), QStringLiteral("portal")},
                                               {QStringLiteral("path"), caminho},
                                               {QStringLiteral("status"), 307},
                                               {QStringLiteral("location"), outraOrigem},
                                               {QStringLiteral("times"), 1}}}}});
    TParPix par(ambTeste);
    EXPECT_FALSE(par.PSP->epLoc()->CriarLocation(QString()));
    // The last request shows that the hop was taken, since it reached the other server, and that
    // both headers carrying the token were removed on the way.
    const QJsonValue fora = Peer().Pedidos().last();
    EXPECT_EQ(Campo(fora, "server"), QStringLiteral("seguranca"));
    EXPECT_TRUE(Cabecalho(fora, "authorization").isEmpty());
    EXPECT_TRUE(Cabecalho(fora, "x-sandbox-token").isEmpty());

    // The token request, whose body holds the secret, goes nowhere else.
    Peer().Reiniciar({{QStringLiteral("redirects"),
                       QJsonArray{QJsonObject{{QStringLiteral("server"), QStringLiteral("portal")},
                                              {QStringLiteral("path"), QStringLiteral("/api/jwt")},
                                              {QStringLiteral("status"), 307},
                                              {QStringLiteral("location"), outraOrigem},
                                              {QStringLiteral("times"), 1}}}}});
    TParPix token(ambTeste);
    EXPECT_TRUE(Erro([&] {
                    token.PSP->VerificarAutenticacao();
                }).startsWith(QStringLiteral("Redirecionamento recusado: POST https://")));
    // Only the original token request was recorded, so the refusal came before anything was sent
    // to the new address.
    EXPECT_EQ(Peer().Pedidos().size(), 1);

    // https never turns into http.
    Peer().Reiniciar(
        {{QStringLiteral("redirects"),
          QJsonArray{QJsonObject{{QStringLiteral("server"), QStringLiteral("portal")},
                                 {QStringLiteral("path"), caminho},
                                 {QStringLiteral("status"), 302},
                                 {QStringLiteral("location"),
                                  QStringLiteral("http://%1/x").arg(Peer().Host(srvPortal))},
                                 {QStringLiteral("times"), 1}}}}});
    TParPix rebaixa(ambTeste);
    const QString mensagem = Erro([&] { rebaixa.PSP->epLoc()->CriarLocation(QString()); });
    EXPECT_TRUE(mensagem.contains(QStringLiteral("levaria de https para http://")))
        << mensagem.toStdString();
    // The token request and the POST that was answered with the redirect; nothing was sent after
    // them.
    EXPECT_EQ(Peer().Pedidos().size(), 2);
}

TEST_F(PixPSPTest, CompressedAnswersAreInflated)
{
    for (const char *modo : {"gzip", "fakeGzip"}) {
        Peer().Reiniciar({{QString::fromLatin1(modo), true}});
        TParPix par(ambTeste);
        ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QString())) << modo;
        // The id comes out of the JSON body, so a value above zero shows that the body was
        // inflated before it was parsed.
        EXPECT_GT(par.PSP->epLoc()->LocCompleta().Id, 0) << modo;
        EXPECT_TRUE(par.Linhas.contains(QStringLiteral("    Decompress Content"))) << modo;
    }
}

// The peer waits 3000 ms and the limit is 400 ms, so the first request, the one for the token,
// runs out of time. As with other failed token requests this raises an exception, with HTTP code 0
// and the transport reason in parentheses.
TEST_F(PixPSPTest, EveryCallHasATimeOut)
{
    Peer().Configurar({{QStringLiteral("slowMs"), 3000}});
    TParPix par(ambTeste);
    par.PixCD->SetTimeOut(400);
    const QString mensagem = Erro([&] { par.PSP->epLoc()->CriarLocation(QString()); });
    EXPECT_EQ(mensagem,
              QStringLiteral("Erro HTTP: 0, Metodo: POST, URL: https://%1/api/jwt (Falha de "
                             "comunicação com 127.0.0.1: tempo de espera esgotado (400 ms))")
                  .arg(Peer().Host(srvPortal)));
}

// The level decides what reaches the log file: level 1 keeps the outer operation, and level 2 adds
// the endpoint call and the result code but not the HTTP set-up. The last block uses the events
// that can rewrite a transmission.
TEST_F(PixPSPTest, TraceLevelsAndEvents)
{
    {
        TParPix par(ambTeste);
        par.PixCD->SetNivelLog(1);
        ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QStringLiteral("TX1")));
        const QString arquivo = Texto(par.ArquivoLog);
        EXPECT_TRUE(arquivo.contains(QStringLiteral("GerarQRCodeDinamico( ")));
        EXPECT_FALSE(arquivo.contains(QStringLiteral("CriarLocation(")));
        EXPECT_FALSE(arquivo.contains(QStringLiteral("TransmitirHttp(")));
        // The TLS line is offered at every level.
        EXPECT_TRUE(par.Linhas.contains(QStringLiteral("\r\n")));
    }
    {
        TParPix par(ambTeste);
        par.PixCD->SetNivelLog(2);
        ASSERT_TRUE(par.PSP->epLoc()->CriarLocation(QStringLiteral("TX2")));
        const QString arquivo = Texto(par.ArquivoLog);
        EXPECT_TRUE(arquivo.contains(QStringLiteral("CriarLocation( TX2 )")));
        EXPECT_TRUE(arquivo.contains(QStringLiteral("  ResultCode: 201 - Created")));
        EXPECT_FALSE(arquivo.contains(QStringLiteral("ConfigurarHTTP")));
    }
    {
        // The transmission events may change the request and the answer.
        TParPix par(ambTeste);
        // The body is passed by reference, so assigning to it changes what is sent. The check of
        // the URL keeps the token request as it is; without it the form body would be overwritten
        // and the authentication would fail.
        par.PSP->QuandoTransmitirHttp = [](QString &url, QString &, QByteArray &corpo, TStrings *) {
            if (url.endsWith(QLatin1String("/loc")))
                corpo = "{\"tipoCob\":\"cobv\"}";
        };
        // Changes the status after the answer has arrived. The endpoint judges the changed value:
        // the peer did create the location with 201, but 299 makes the call return false.
        par.PSP->QuandoReceberRespostaHttp = [](const QString &url, const QString &, QByteArray &,
                                                int &codigo, TStrings *) {
            if (url.endsWith(QLatin1String("/loc")))
                codigo = 299;
        };
        EXPECT_FALSE(par.PSP->epLoc()->CriarLocation(QString()));
        EXPECT_EQ(Campo(Peer().Pedidos().last(), "body"), QStringLiteral("{\"tipoCob\":\"cobv\"}"));
        EXPECT_TRUE(par.Linhas.contains(QStringLiteral("  ResultCode modificado: 201 -> 299")));
        // The trace keeps the body from before the event, so a log still shows what the component
        // itself had prepared.
        EXPECT_TRUE(par.Linhas.join(u'\n').contains(
            QStringLiteral("  Body Original:\r\n{\"tipoCob\" : \"cob\"}")));
    }
}

// Runs openssl on a text given on its input; its output.
QString OpenSslTexto(const QStringList &AArgumentos, const QString &AEntrada)
{
    QProcess openssl;
    // The verification result and the text dump go to different output channels of openssl;
    // merging them lets one string be searched for both.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), AArgumentos);
    openssl.write(AEntrada.toLatin1());
    // Marks the end of the input, so openssl does not wait for more.
    openssl.closeWriteChannel();
    // Bounds a hanging process to 30 seconds. If openssl cannot be started the text stays empty,
    // and the callers' contains() checks fail.
    openssl.waitForFinished(30000);
    return QString::fromLatin1(openssl.readAll());
}

// Has openssl read the generated request back, so signature, subject and key size are judged by an
// independent tool. The second half goes through the sources of the private key.
TEST_F(PixPSPTest, TheCsrIsSignedWithSha512)
{
    TParPix par(ambTeste);
    // The application name becomes the OU of the subject, so the request is refused while it is
    // unset.
    EXPECT_EQ(Erro([&] { par.PSP->GerarCertificadoCSR(); }),
              QStringLiteral("Propriedade PixCD.DadosAutomacao.NomeAplicacao não atribuida"));
    par.PixCD->DadosAutomacao()->NomeAplicacao = QStringLiteral("ORLEX Financeiro");
    const QString csr = par.PSP->GerarCertificadoCSR();
    const QString texto = OpenSslTexto({"req", "-noout", "-text", "-verify"}, csr);
    EXPECT_TRUE(texto.contains(QStringLiteral("verify OK")) ||
                texto.contains(QStringLiteral("self-signature verify OK")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("sha512WithRSAEncryption")));
    // The subject is searched as one text, so the order of its parts counts too. The OU is the
    // name assigned above.
    EXPECT_TRUE(
        texto.contains(QStringLiteral("CN = cliente-pix, O = Distribuidora Sao Jorge, OU = ORLEX "
                                      "Financeiro, L = Curitiba, ST = PR, C = BR")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("2048 bit")));

    // Without key file, key data or the credentials event the utility refuses; the event can
    // give the key.
    TParPix semChave(ambTeste, false);
    semChave.PixCD->DadosAutomacao()->NomeAplicacao = QStringLiteral("ORLEX");
    EXPECT_TRUE(Erro([&] {
                    semChave.PSP->GerarCertificadoCSR();
                }).startsWith(QStringLiteral("Chave privada não carregada")));
    // The event is asked by kind of credential. It fills in the key only for crePrivKey and leaves
    // the argument untouched for any other kind.
    semChave.PSP->QuandoNecessitarCredenciais = [](TPixOpenSSLCredential tipo, QByteArray &chave) {
        QFile arquivo(Peer().Arquivo(QStringLiteral("cliente-key-aberta.pem")));
        if (tipo == crePrivKey && arquivo.open(QIODevice::ReadOnly))
            chave = arquivo.readAll();
    };
    EXPECT_TRUE(semChave.PSP->GerarCertificadoCSR().startsWith(
        QStringLiteral("-----BEGIN CERTIFICATE REQUEST-----")));
    // The event is still assigned and would deliver a good key, so the error shows that a key set
    // directly is used first.
    semChave.PSP->SetChavePrivada("não é uma chave");
    EXPECT_TRUE(Erro([&] {
                    semChave.PSP->GerarCertificadoCSR();
                }).startsWith(QStringLiteral("Chave privada inválida ou senha incorreta")));
}

// Both certificate calls send a CSR made from the current settings, which is why each block sets
// the application name first. The blocks differ in where the bearer token comes from and in
// whether a client certificate is presented.
TEST_F(PixPSPTest, CertificatesAreRequestedAndRenewed)
{
    // Reads subject and issuer of the returned PEM with openssl, which also proves that the answer
    // is a usable certificate.
    const auto emitido = [](const QString &certificado) {
        return OpenSslTexto({"x509", "-noout", "-subject", "-issuer"}, certificado);
    };
    {
        // Sandbox: a sandbox token first, then the request with it as bearer.
        TParPix par(ambTeste);
        par.PixCD->DadosAutomacao()->NomeAplicacao = QStringLiteral("ORLEX");
        const QString certificado = par.PSP->SolicitarCertificado();
        EXPECT_TRUE(
            emitido(certificado).contains(QStringLiteral("issuer=CN = Autoridade de Teste PIX")));
        const QJsonValue pedido = Peer().Pedidos().last();
        EXPECT_EQ(Campo(pedido, "path"),
                  QStringLiteral("/sandboxapi/seguranca/v1/certificado/solicitacao"));
        EXPECT_EQ(Cabecalho(pedido, "authorization"), QStringLiteral("Bearer ") + Peer().Token());
        EXPECT_EQ(Cabecalho(pedido, "content-type"), QStringLiteral("text/plain"));
        EXPECT_TRUE(Campo(pedido, "body")
                        .startsWith(QStringLiteral("-----BEGIN CERTIFICATE REQUEST-----")));
    }
    {
        // Production: the temporary token, no client certificate, no token request.
        Peer().Reiniciar();
        TParPix par(ambProducao);
        par.PixCD->DadosAutomacao()->NomeAplicacao = QStringLiteral("ORLEX");
        // The blanks around the temporary token must be trimmed, since the Authorization header is
        // compared below with the bare token.
        const QString certificado =
            par.PSP->SolicitarCertificado(QStringLiteral("  ") + Peer().TokenTemporario() + u' ');
        EXPECT_TRUE(emitido(certificado).contains(QStringLiteral("subject=CN = cliente-pix")));
        const QJsonArray pedidos = Peer().Pedidos();
        // The temporary token takes the place of the normal authentication, so the request for the
        // certificate is the only one sent.
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(Campo(pedidos[0], "server"), QStringLiteral("seguranca"));
        // This object does have a certificate and uses it for the renewal below, but the first
        // request must go without it.
        EXPECT_FALSE(ComCertificado(pedidos[0]));
        EXPECT_EQ(Cabecalho(pedidos[0], "authorization"),
                  QStringLiteral("Bearer ") + Peer().TokenTemporario());

        // Renewal in production: the token and the request both go with the current certificate.
        const QString renovado = par.PSP->RenovarCertificado();
        EXPECT_TRUE(emitido(renovado).contains(QStringLiteral("subject=CN = cliente-pix")));
        const QJsonValue renovacao = Peer().Pedidos().last();
        EXPECT_EQ(Campo(renovacao, "path"), QStringLiteral("/seguranca/v1/certificado/renovacao"));
        EXPECT_TRUE(ComCertificado(renovacao));
        // The renewal uses the token obtained in the normal way, not the temporary one from the
        // request before.
        EXPECT_EQ(Cabecalho(renovacao, "authorization"),
                  QStringLiteral("Bearer ") + Peer().Token());
    }
    {
        // A blank temporary token and no token at all: no Authorization, and the refusal.
        TParPix par(ambProducao);
        par.PixCD->DadosAutomacao()->NomeAplicacao = QStringLiteral("ORLEX");
        const QString url = QStringLiteral("https://%1/seguranca/v1/certificado/solicitacao")
                                .arg(Peer().Host(srvSeguranca));
        // A text of blanks counts as no token. The request is still sent, without the header, and
        // the server's 401 is raised as an exception.
        EXPECT_EQ(Erro([&] { par.PSP->SolicitarCertificado(QStringLiteral("   ")); }),
                  QStringLiteral("Erro HTTP: 401, Metodo: POST, URL: ") + url);
        EXPECT_TRUE(Cabecalho(Peer().Pedidos().last(), "authorization").isEmpty());
    }
}

} // namespace
