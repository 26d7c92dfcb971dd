/*
 * Runs the registration service of the tests as a Node process on loopback ports and steers it
 * over HTTPS. Iniciar triggers the one Preparar of the program: it makes the certificates, starts
 * the process, points the client at a settings file and resets the service. After that, Ajustes
 * changes what the client is told and Reiniciar or Configurar changes how the service behaves,
 * while Pedidos and Boletos read back what arrived and what is held. The temporary folder, the
 * ports and the random token are shared by the whole program, so a test that changes settings or
 * behaviour leaves them changed until the next Ajustes or Reiniciar.
 */
#include "PlugBoletoPeer.h"

#include "platform/net/HttpClient.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QUuid>

namespace {

// Empty text means success. Otherwise the text holds the arguments and what openssl printed, which
// Preparar passes on as its reason for not running.
QString OpenSslPlugBoleto(const QStringList &AArgumentos)
{
    QProcess openssl;
    // openssl writes its diagnostics to standard error; merged, they reach the readAll below,
    // which would otherwise see standard output alone.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), AArgumentos);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1: %2")
            .arg(AArgumentos.join(u' '), QString::fromLocal8Bit(openssl.readAll()));
    return {};
}

QJsonValue ControlePlugBoleto(const TPlugBoletoPeer &APeer, const QString &ACaminho,
                              const QJsonObject &ACorpo, bool APost = true)
{
    // The control calls use settings of their own with the peer's authority, so they still work
    // while Ajustes has given the client under test a wrong authority or a short time limit.
    THttpSettings settings;
    settings.CaFile = APeer.Arquivo(QStringLiteral("ca.pem"));
    THttpClient cliente(settings);
    const QString url = APeer.Endereco(srvRegistro) + ACaminho;
    const THttpResponse resposta =
        APost ? cliente.Post(url, {{"Content-Type", "application/json"}},
                             QJsonDocument(ACorpo).toJson(QJsonDocument::Compact))
              : cliente.Get(url, {});
    const QJsonDocument json = QJsonDocument::fromJson(resposta.Body);
    // An answer that is not JSON ends here as an empty object, which toArray in Pedidos and
    // Boletos turns into an empty list.
    return json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
}

} // namespace

TPlugBoletoPeer &TPlugBoletoPeer::Instancia()
{
    static TPlugBoletoPeer peer;
    return peer;
}

QString TPlugBoletoPeer::Iniciar()
{
    // The static keeps the first outcome, a failure included: later calls return the same reason
    // without trying again.
    static const QString motivo = Instancia().Preparar();
    return motivo;
}

QString TPlugBoletoPeer::Preparar()
{
    if (QString falta = TNodePeer::MissingReason(false); !falta.isEmpty())
        return falta;
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed");
    if (!FPasta.isValid())
        return QStringLiteral("no temporary folder");
    FToken = QUuid::createUuid().toString(QUuid::Id128); // 32 lower-case hexadecimal digits
    const QString cnf = Arquivo(QStringLiteral("ext.cnf"));
    QFile extensoes(cnf);
    extensoes.open(QIODevice::WriteOnly);
    // The client connects by IP address, so the certificate must name that address as a subject
    // alternative name. The signing step below picks this section through -extensions.
    extensoes.write("[servidor]\nsubjectAltName=IP:127.0.0.1\n");
    extensoes.close();
    // The order matters: the last step signs the request made by the third with the key and
    // certificate made by the first.
    for (const QStringList &passo : QList<QStringList>{
             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
              "/CN=Autoridade de Teste do Registro", "-keyout", Arquivo("ca-key.pem"), "-out",
              Arquivo("ca.pem")},
             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
              "/CN=Outra Autoridade", "-keyout", Arquivo("outra-ca-key.pem"), "-out",
              Arquivo("outra-ca.pem")},
             {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
              Arquivo("servidor-key.pem"), "-out", Arquivo("servidor.csr")},
             {"x509", "-req", "-in", Arquivo("servidor.csr"), "-CA", Arquivo("ca.pem"), "-CAkey",
              Arquivo("ca-key.pem"), "-CAcreateserial", "-days", "2", "-extfile", cnf,
              "-extensions", "servidor", "-out", Arquivo("servidor.pem")},
         }) {
        if (QString erro = OpenSslPlugBoleto(passo); !erro.isEmpty())
            return erro;
    }
    // The four ports are indexed by TServidorPlugBoleto in Endereco, so another count is treated
    // as a failed start.
    if (!FNode.Start(orlex::test::SourcePath(
                         QStringLiteral("tests/banking/registration/plugboleto_peer.js")),
                     {Arquivo("servidor-key.pem"), Arquivo("servidor.pem")}) ||
        FNode.Ports().size() != 4)
        return QStringLiteral("the registration peer did not start: ") + FNode.Error();
    qputenv("ORLEX_CONFIG", Arquivo("orlex.ini").toLocal8Bit());
    // Runs after the start, because the addresses it writes contain the ports the process has
    // reported.
    Ajustes();
    Reiniciar();
    return {};
}

void TPlugBoletoPeer::Ajustes(const QList<QPair<QString, QString>> &AValores)
{
    // QSettings merges into an existing file, so without this a key overridden by an earlier call
    // would survive.
    QFile::remove(Arquivo("orlex.ini"));
    {
        // The inner block ends the QSettings before the permissions are set: its destructor writes
        // the file, which must exist by then.
        QSettings settings(Arquivo("orlex.ini"), QSettings::IniFormat);
        const QList<QPair<QString, QString>> padrao = {
            {"host_registro_producao", Endereco(srvRegistro)},
            {"host_registro_sandbox", Endereco(srvOutro) + "/"},
            {"host_documento_producao", Endereco(srvDocumento)},
            {"host_documento_sandbox", Endereco(srvDocumento)},
            {"cnpj_sh", CnpjSH()},
            {"token_sh", FToken},
            {"cnpj_cedente", CnpjCedentePadrao()},
            {"arquivo_ca", Arquivo("ca.pem")},
            {"tempo_conexao_ms", "5000"},
            {"tempo_total_ms", "8000"},
        };
        for (const auto &[chave, valor] : padrao) {
            QString v = valor;
            // A given value replaces the default of the same key: {"tempo_total_ms", "700"} writes
            // 700 in place of 8000.
            for (const auto &[outra, outroValor] : AValores)
                if (outra == chave)
                    v = outroValor;
            if (!v.isEmpty())
                settings.setValue(QStringLiteral("registro_boleto/") + chave, v);
        }
        // Keys without a default, such as tamanho_maximo_resposta, are added here.
        for (const auto &[chave, valor] : AValores) {
            bool conhecida = false;
            for (const auto &p : padrao)
                conhecida = conhecida || p.first == chave;
            if (!conhecida)
                settings.setValue(QStringLiteral("registro_boleto/") + chave, valor);
        }
    }
    QFile::setPermissions(Arquivo("orlex.ini"), QFile::ReadOwner | QFile::WriteOwner);
}

QString TPlugBoletoPeer::Endereco(int AServidor) const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(AServidor == srvTexto ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(FNode.Ports().value(AServidor));
}

void TPlugBoletoPeer::Reiniciar(const QJsonObject &AConfiguracao)
{
    ControlePlugBoleto(*this, QStringLiteral("/_peer/reset"), {});
    QJsonObject configuracao{{QStringLiteral("cnpjSh"), CnpjSH()},
                             {QStringLiteral("tokenSh"), FToken}};
    // Inserted after the two identification members, so a test can replace these as well.
    for (auto it = AConfiguracao.begin(); it != AConfiguracao.end(); ++it)
        configuracao.insert(it.key(), it.value());
    Configurar(configuracao);
}

void TPlugBoletoPeer::Configurar(const QJsonObject &AConfiguracao)
{
    ControlePlugBoleto(*this, QStringLiteral("/_peer/config"), AConfiguracao);
}

QJsonArray TPlugBoletoPeer::Pedidos(const QString &AServidor, const QString &ACaminho,
                                    const QString &AMetodo)
{
    // An empty filter matches everything, filters given together must all match, and the order of
    // the service's list is kept.
    QJsonArray filtrados;
    for (const QJsonValue &v :
         ControlePlugBoleto(*this, QStringLiteral("/_peer/requests"), {}, false).toArray()) {
        const QJsonObject p = v.toObject();
        if ((AServidor.isEmpty() || p[QStringLiteral("server")].toString() == AServidor) &&
            (ACaminho.isEmpty() || p[QStringLiteral("path")].toString() == ACaminho) &&
            (AMetodo.isEmpty() || p[QStringLiteral("method")].toString() == AMetodo))
            filtrados.append(p);
    }
    return filtrados;
}

QJsonArray TPlugBoletoPeer::Boletos()
{
    return ControlePlugBoleto(*this, QStringLiteral("/_peer/boletos"), {}, false).toArray();
}

QStringList TPlugBoletoPeer::Valida(const QString &AEsquema, const QStringList &ATextos)
{
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {orlex::test::SourcePath(QStringLiteral("tests/banking/registration/valida_json.py")),
         orlex::test::SourcePath(QStringLiteral("tests/banking/registration/") + AEsquema)});
    if (!python.waitForStarted(10000))
        return {QStringLiteral("python3 did not start")};
    // One text per line, so a text must hold no line break of its own; compact JSON meets this.
    for (const QString &t : ATextos)
        python.write(t.toUtf8() + '\n');
    // Closing the channel gives the script its end of input.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    const QString saida = QString::fromUtf8(python.readAllStandardOutput());
    QStringList linhas = saida.split(u'\n', Qt::SkipEmptyParts);
    // The result is not left empty: a script that printed nothing yields one line with its error
    // output, which then shows up in the failed comparison.
    if (linhas.isEmpty())
        linhas << QStringLiteral("no output: ") + QString::fromUtf8(python.readAllStandardError());
    return linhas;
}
