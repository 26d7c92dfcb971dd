/*
 * Sets up a loopback bank for the PIX tests and checks the run's logs for leaked secrets. The
 * first call to Iniciar makes random credentials, certificates and a settings file in one
 * temporary folder, then starts a Node process with three servers. Tests steer that process and
 * read back its recorded requests through JSON posts to its portal server. Each TParPix takes its
 * credentials and log file name from the shared peer, so a test must have got an empty reason from
 * Iniciar before building one. When the tests are over, a global environment searches the logs
 * folder for those same credentials and the client's key.
 */
#include "PixPeer.h"

#include "platform/net/HttpClient.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Id128 gives 32 hex digits without braces or dashes, so the result is plain ASCII and unique to
// the run. The prefix tells which secret a report is about.
QString Aleatorio(const char *APrefixo)
{
    return QString::fromLatin1(APrefixo) + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs openssl; the output of a failure is the reason.
QString OpenSsl(const QStringList &AArgumentos)
{
    QProcess openssl;
    // openssl explains failures on stderr; merging the channels puts that text into what readAll
    // returns.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), AArgumentos);
    // The exit code means something only once the process has finished, so the wait is tested
    // first. A program that cannot start also ends up here, as does one that runs beyond 60
    // seconds.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1: %2")
            .arg(AArgumentos.join(u' '), QString::fromLocal8Bit(openssl.readAll()));
    return {};
}

// The run ends by looking for the secrets in every log it wrote.
class TSegredosForaDosLogs : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Iniciar returns its stored reason here; when the peer could not be prepared there is
        // nothing to search.
        if (TPixPeer::Iniciar().isEmpty()) {
            const QString achado = TPixPeer::Instancia().SegredoEmLog();
            EXPECT_TRUE(achado.isEmpty()) << achado.toStdString();
        }
    }
};

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment *const Segredos =
    ::testing::AddGlobalTestEnvironment(new TSegredosForaDosLogs);

} // namespace

TPixPeer &TPixPeer::Instancia()
{
    // Lives until the program exits, when the QTemporaryDir member removes the folder with its
    // keys and logs.
    static TPixPeer peer;
    return peer;
}

QString TPixPeer::Iniciar()
{
    // The static initializer runs Preparar once, and a failure is kept just like a success, with
    // no second try. Nothing called from Preparar may call Iniciar, since that would re-enter this
    // initialization.
    static const QString motivo = Instancia().Preparar();
    return motivo;
}

// Returns the first reason that stops the preparation, or an empty string. The steps depend on
// each other: folder, secrets, certificates, Node process, then the settings, which need the
// ports.
QString TPixPeer::Preparar()
{
    if (QString falta = TNodePeer::MissingReason(false); !falta.isEmpty())
        return falta;
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed");
    if (!FPasta.isValid())
        return QStringLiteral("no temporary folder");
    // QFile does not create missing folders, so this one must exist before a log is opened in it.
    QDir().mkpath(Arquivo(QStringLiteral("logs")));
    FClientSecret = Aleatorio("segredo-");
    FToken = Aleatorio("token-");
    FRefreshToken = Aleatorio("refresh-");
    FSenhaChave = Aleatorio("senha-");
    FTokenTemporario = Aleatorio("temporario-");

    // Test-only authority and certificates, made for this run.
    const QString cnf = Arquivo(QStringLiteral("ext.cnf"));
    QFile extensoes(cnf);
    extensoes.open(QIODevice::WriteOnly);
    extensoes.write("[servidor]\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n"
                    "[cliente]\nextendedKeyUsage=clientAuth\n");
    extensoes.close();
    const QString senha = QStringLiteral("pass:") + FSenhaChave;
    // Order matters, as later commands read the files of earlier ones: the authority signs both
    // requests, and the encrypted client key feeds its request, the open copy and the PKCS#12
    // file.
    for (const QStringList &passo : QList<QStringList>{
             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
              "/CN=Autoridade de Teste PIX", "-keyout", Arquivo("ca-key.pem"), "-out",
              Arquivo("ca.pem")},
             {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
              Arquivo("servidor-key.pem"), "-out", Arquivo("servidor.csr")},
             {"x509", "-req", "-in", Arquivo("servidor.csr"), "-CA", Arquivo("ca.pem"), "-CAkey",
              Arquivo("ca-key.pem"), "-CAcreateserial", "-days", "2", "-extfile", cnf,
              "-extensions", "servidor", "-out", Arquivo("servidor.pem")},
             {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-aes-256-cbc",
              "-pass", senha, "-out", Arquivo("cliente-key.pem")},
             {"req", "-new", "-key", Arquivo("cliente-key.pem"), "-passin", senha, "-subj",
              "/CN=cliente-pix", "-out", Arquivo("cliente.csr")},
             {"x509", "-req", "-in", Arquivo("cliente.csr"), "-CA", Arquivo("ca.pem"), "-CAkey",
              Arquivo("ca-key.pem"), "-CAcreateserial", "-days", "2", "-extfile", cnf,
              "-extensions", "cliente", "-out", Arquivo("cliente.pem")},
             {"pkey", "-in", Arquivo("cliente-key.pem"), "-passin", senha, "-out",
              Arquivo("cliente-key-aberta.pem")},
             {"pkcs12", "-export", "-legacy", "-in", Arquivo("cliente.pem"), "-inkey",
              Arquivo("cliente-key.pem"), "-passin", senha, "-passout", senha, "-out",
              Arquivo("cliente.pfx")},
         }) {
        if (QString erro = OpenSsl(passo); !erro.isEmpty())
            return erro;
    }

    // The servers are addressed by their index in Ports (0 to 2, as in TServidorPix), so any count
    // other than three is a failed start.
    if (!FNode.Start(orlex::test::SourcePath(QStringLiteral("tests/banking/pix/psp_peer.js")),
                     {Arquivo("servidor-key.pem"), Arquivo("servidor.pem"), Arquivo("ca.pem"),
                      Arquivo("ca-key.pem"), FPasta.path()}) ||
        FNode.Ports().size() != 3)
        return QStringLiteral("the PSP peer did not start: ") + FNode.Error();

    // The bank's hosts are the peer's three servers.
    {
        // The enclosing block destroys the QSettings, which writes the file out before its path is
        // published in ORLEX_CONFIG.
        QSettings settings(Arquivo("orlex.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("pix/itau_host_seguranca"), Host(srvSeguranca));
        settings.setValue(QStringLiteral("pix/itau_host_api"), Host(srvAPI));
        settings.setValue(QStringLiteral("pix/itau_host_portal"), Host(srvPortal));
        settings.setValue(QStringLiteral("pix/arquivo_ca"), Arquivo("ca.pem"));
    }
    qputenv("ORLEX_CONFIG", Arquivo("orlex.ini").toLocal8Bit());
    // The process was started with file paths alone; this call hands it the credentials.
    Reiniciar();
    return {};
}

QString TPixPeer::Host(int AServidor) const
{
    return QStringLiteral("127.0.0.1:%1").arg(Porta(AServidor));
}

namespace {

// Posts to the portal server and returns the reply as an array or an object. A body that is not
// JSON gives an empty object, and the HTTP status is not looked at.
QJsonValue Controle(const TPixPeer &APeer, const QString &ACaminho, const QJsonObject &ACorpo)
{
    THttpSettings settings;
    // The server's certificate is signed by this run's own authority, so the client has to be
    // given that authority to verify it.
    settings.CaFile = APeer.Arquivo(QStringLiteral("ca.pem"));
    const QByteArray corpo = QJsonDocument(ACorpo).toJson(QJsonDocument::Compact);
    const THttpResponse resposta = THttpClient(settings).Post(
        QStringLiteral("https://%1%2").arg(APeer.Host(srvPortal), ACaminho),
        {{"Content-Type", "application/json"}}, corpo);
    const QJsonDocument json = QJsonDocument::fromJson(resposta.Body);
    return json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
}

} // namespace

void TPixPeer::Reiniciar(const QJsonObject &AConfiguracao)
{
    // The reset goes first so that it cannot undo the configuration sent after it.
    Controle(*this, QStringLiteral("/_peer/reset"), {});
    QJsonObject configuracao{{QStringLiteral("clientSecret"), FClientSecret},
                             {QStringLiteral("token"), FToken},
                             {QStringLiteral("tempToken"), FTokenTemporario},
                             {QStringLiteral("refreshToken"), FRefreshToken}};
    // Inserted last, so a test's value replaces the default of the same key: passing a "token"
    // overrides FToken and leaves the other three as they are.
    for (auto it = AConfiguracao.begin(); it != AConfiguracao.end(); ++it)
        configuracao.insert(it.key(), it.value());
    Configurar(configuracao);
}

void TPixPeer::Configurar(const QJsonObject &AConfiguracao)
{
    Controle(*this, QStringLiteral("/_peer/config"), AConfiguracao);
}

QJsonArray TPixPeer::Pedidos()
{
    // A reply that is not an array becomes an empty list.
    return Controle(*this, QStringLiteral("/_peer/requests"), {}).toArray();
}

QJsonArray TPixPeer::Pedidos(const QString &ACaminho)
{
    QJsonArray filtrados;
    for (const QJsonValue &pedido : Pedidos()) {
        if (pedido.toObject()[QStringLiteral("path")].toString().contains(ACaminho))
            filtrados.append(pedido);
    }
    return filtrados;
}

QStringList TPixPeer::Segredos() const
{
    QStringList segredos{FClientSecret, FToken, FRefreshToken, FSenhaChave, FTokenTemporario};
    for (const char *nome : {"cliente-key.pem", "cliente-key-aberta.pem"}) {
        QFile chave(Arquivo(QString::fromLatin1(nome)));
        chave.open(QIODevice::ReadOnly);
        for (const QByteArray &linha : chave.readAll().split('\n')) {
            // Keeps the full base64 lines, 64 characters in usual PEM, and drops the armour,
            // header lines and a short last line. The empty piece after the final newline must go
            // too, since an empty string is found in any log.
            if (linha.size() >= 40 && !linha.startsWith("-----") && !linha.contains(':'))
                segredos << QString::fromLatin1(linha.trimmed());
        }
    }
    return segredos;
}

QString TPixPeer::NovoArquivoLog()
{
    // Incremented before use, so the first pair gets pix-1.log and no two pairs share a file.
    return Arquivo(QStringLiteral("logs/pix-%1.log").arg(++FLogs));
}

void TPixPeer::RegistrarTexto(const QString &ATexto)
{
    QFile arquivo(Arquivo("logs/textos.log"));
    // Appends, because all pairs and tests share this one file.
    arquivo.open(QIODevice::WriteOnly | QIODevice::Append);
    arquivo.write(ATexto.toUtf8() + '\n');
}

QString TPixPeer::SegredoEmLog() const
{
    const QDir pasta(Arquivo("logs"));
    const QStringList segredos = Segredos();
    int lidos = 0;
    for (const QString &nome : pasta.entryList(QDir::Files)) {
        QFile arquivo(pasta.filePath(nome));
        arquivo.open(QIODevice::ReadOnly);
        const QByteArray conteudo = arquivo.readAll();
        ++lidos;
        for (const QString &segredo : segredos) {
            // Reports the first hit with 12 characters of the secret, enough to identify it
            // without printing it whole: "segredo-" plus four hex digits, for instance.
            if (conteudo.contains(segredo.toLatin1()))
                return nome + QStringLiteral(" holds ") + segredo.left(12) + QStringLiteral("...");
        }
    }
    // A run that left no file fails as well; otherwise an empty folder would pass as a successful
    // search.
    return lidos > 0 ? QString() : QStringLiteral("no log was written");
}

// ---------------------------------------------------------------------------------------------

TParPix::TParPix(TPixCDAmbienteLoc AAmbiente, bool AComCertificado)
    : PSP(std::make_unique<TPixCDPSPItau>()), PixCD(std::make_unique<TPixCDLoc>())
{
    TPixPeer &peer = TPixPeer::Instancia();
    TConfiguracaoPix configuracao;
    configuracao.ChavePIX = QStringLiteral("11222333000181");
    configuracao.RecebedorNome = QStringLiteral("Distribuidora São Jorge");
    configuracao.RecebedorCidade = QStringLiteral("Curitiba");
    configuracao.RecebedorCEP = QStringLiteral("80010-000");
    configuracao.RecebedorUF = QStringLiteral("PR");
    configuracao.Ambiente = int(AAmbiente);
    configuracao.TimeOut = 10000;
    configuracao.CodigoBanco = 341;
    configuracao.ClientID = peer.ClientID();
    configuracao.ClientSecret = peer.ClientSecret();
    if (AComCertificado) {
        configuracao.ArqCertificado = peer.Arquivo(QStringLiteral("cliente.pem"));
        configuracao.ArqChavePrivada = peer.Arquivo(QStringLiteral("cliente-key.pem"));
    }
    ConfigurarPixCDLoc(configuracao, PixCD.get(), PSP.get());
    // The client key file is encrypted and the configuration filled above is given no password, so
    // it is set on the PSP separately, after the configuration is applied.
    if (AComCertificado)
        PSP->SetSenhaPFX(peer.SenhaChave().toUtf8());
    ArquivoLog = peer.NovoArquivoLog();
    PixCD->SetArqLOG(ArquivoLog);
    PixCD->SetNivelLog(4);
    // The callback holds this pointer, so the pair must stay at its address while PixCD lives. Its
    // unique_ptr members and declared destructor already rule out copying and moving.
    PixCD->QuandoGravarLog = [this](const QString &linha, bool &) { Linhas << linha; };
}

TParPix::~TParPix()
{
    // Both objects go before the lines are joined, so anything logged while they are destroyed
    // still reaches Linhas. Left to implicit destruction, Linhas would be gone first, being
    // declared after them.
    PixCD.reset();
    PSP.reset();
    TPixPeer::Instancia().RegistrarTexto(Linhas.join(u'\n'));
}
