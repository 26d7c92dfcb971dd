// The settings, the addresses of the service's operations and the HTTP client of the
// boleto-registration service.
#include "banking/registration/U_PlugBoleto.h"

#include "platform/net/HttpRedirect.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

#include <exception>
#include <thread>

namespace {

// Looks the key up under the "registro_boleto/" prefix and trims the result, so stray blanks
// around a value in the settings do no harm. Without padrao an absent key comes back as an empty
// text, which AjusteInteiro and the host checks further down turn into a default or an error.
QString AjustePlugBoleto(const char *nome, const QString &padrao = QString())
{
    return SettingValue(QStringLiteral("registro_boleto/") + QLatin1String(nome), padrao).trimmed();
}

// Accepts positive whole numbers and falls back to padrao for the rest: "30000" gives 30000, while
// an empty text, "30s", "0", "-5" and a number too large for int, such as "3000000000", give
// padrao.
int AjusteInteiro(const char *nome, int padrao)
{
    bool ok = false;
    const int valor = AjustePlugBoleto(nome).toInt(&ok);
    return ok && valor > 0 ? valor : padrao;
}

QString SemBarraFinal(QString endereco)
{
    while (endereco.endsWith(u'/'))
        endereco.chop(1);
    return endereco;
}

// Why a transport failed, in the user's words.
QString MotivoFalhaPlugBoleto(const ENetError &erro)
{
    switch (erro.Failure()) {
    case TNetFailure::Timeout:
        return QStringLiteral("o serviço não respondeu dentro do tempo limite");
    case TNetFailure::Resolve:
        return QStringLiteral("endereço do servidor não encontrado");
    case TNetFailure::Connect:
        return QStringLiteral("o servidor recusou a conexão");
    case TNetFailure::ServerCertificate:
        return QStringLiteral("o certificado do servidor não é confiável ou não é deste endereço");
    case TNetFailure::ClientCertificate:
        return QStringLiteral("certificado recusado");
    case TNetFailure::Protocol:
        return QStringLiteral("falha na comunicação segura com o servidor");
    case TNetFailure::TooLarge:
        return QStringLiteral("a resposta passou do tamanho aceito");
    // Leaves the switch for the general text below, which also covers any failure kind that has no
    // case here.
    case TNetFailure::Other:
        break;
    }
    return QStringLiteral("falha de comunicação");
}

// The identification headers, which stay with the service's own origin.
bool CabecalhoIdentificacao(const QByteArray &nome)
{
    // These must stay the same names that the client's constructor puts into FCabecalhos: an
    // identification header added there but not here would follow a redirect to another origin.
    // HTTP header names ignore case, hence the comparison.
    return nome.compare("cnpj-sh", Qt::CaseInsensitive) == 0 ||
           nome.compare("token-sh", Qt::CaseInsensitive) == 0 ||
           nome.compare("cnpj-cedente", Qt::CaseInsensitive) == 0;
}

// Runs the call off the user-interface thread; the screen keeps painting meanwhile, and user
// input waits for the answer (the call cannot be cancelled or started twice halfway).
THttpResponse ChamadaSemCongelar(const THttpSettings &ajustes, const QByteArray &metodo,
                                 const QString &url, const THttpHeaders &cabecalhos,
                                 const QByteArray *corpo)
{
    THttpResponse resposta;
    // Carries an exception from the worker to the caller. An exception that left the thread's
    // function would end the program through std::terminate, so the lambda below catches whatever
    // is thrown.
    std::exception_ptr falha;
    const QByteArray copiaCorpo = corpo ? *corpo : QByteArray();
    const bool comCorpo = corpo != nullptr;
    // Writes resposta and falha without a lock. That holds because the waiting thread does not
    // read either of them until join has returned.
    auto chamada = [&] {
        try {
            resposta = THttpClient(ajustes).Send(metodo, url, cabecalhos,
                                                 comCorpo ? &copiaCorpo : nullptr);
        } catch (...) {
            falha = std::current_exception();
        }
    };
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no user interface to keep alive, and on a thread
    // other than the application's there is nothing to freeze, so the call simply runs in place.
    if (!app || QThread::currentThread() != app->thread()) {
        chamada();
    } else {
        // Declared before the thread that refers to it, and still alive when that thread is
        // joined, so the queued quit has a valid target.
        QEventLoop espera;
        std::thread trabalho([&] {
            chamada();
            // The quit is queued to the loop's own thread instead of being called directly. If the
            // call ends before exec has started, the event waits in the queue and ends the loop
            // then; a direct quit at that moment would be lost and the wait would not end.
            QMetaObject::invokeMethod(
                &espera, [&espera] { espera.quit(); }, Qt::QueuedConnection);
        });
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        // The worker may still be finishing after it has posted the quit. Joining makes its writes
        // visible here and is required, because destroying a joinable std::thread terminates the
        // program.
        trabalho.join();
    }
    // Rethrown on the calling thread with its original type, so the ENetError handler in Envia
    // works as if the call had been made directly.
    if (falha)
        std::rethrow_exception(falha);
    return resposta;
}

} // namespace

// Reads the settings anew at each call and keeps nothing between calls. Missing hosts are accepted
// here and raise an error once Registro or Documento has to build an address from them.
TConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto()
{
    TConfiguracaoPlugBoleto c;
    c.HostRegistroProducao = SemBarraFinal(AjustePlugBoleto("host_registro_producao"));
    c.HostRegistroSandbox = SemBarraFinal(AjustePlugBoleto("host_registro_sandbox"));
    c.HostDocumentoProducao = SemBarraFinal(AjustePlugBoleto("host_documento_producao"));
    c.HostDocumentoSandbox = SemBarraFinal(AjustePlugBoleto("host_documento_sandbox"));
    c.CnpjSoftwareHouse = AjustePlugBoleto("cnpj_sh");
    c.CnpjCedente = AjustePlugBoleto("cnpj_cedente");
    c.ArquivoCA = AjustePlugBoleto("arquivo_ca");
    // The structure's own initial values serve as the defaults, so they are changed where the
    // structure is declared. The size limit below passes through int, which caps a configured
    // value at 2147483647.
    c.TempoConexaoMs = AjusteInteiro("tempo_conexao_ms", c.TempoConexaoMs);
    c.TempoTotalMs = AjusteInteiro("tempo_total_ms", c.TempoTotalMs);
    c.TamanhoMaximoResposta =
        AjusteInteiro("tamanho_maximo_resposta", int(c.TamanhoMaximoResposta));
    // The token is a secret: its file must be readable by its owner only.
    c.TokenSoftwareHouse = orlex::rtl::ReadSecretSetting(SettingsFilePath(),
                                                         QStringLiteral("registro_boleto/token_sh"))
                               .trimmed();
    return c;
}

// ---- TServicosPlugBoleto -----------------------------------------------------------------

TServicosPlugBoleto::TServicosPlugBoleto(const TConfiguracaoPlugBoleto &configuracao)
    : FConfiguracao(configuracao)
{
}

// Picks the host for the environment and refuses it unless it begins with https, whatever the
// letter case. An empty setting fails the same test, so an unconfigured service gives this message
// instead of a request to a relative address. The token travels in a request header, which is why
// plain http is not accepted.
QString TServicosPlugBoleto::Registro(bool producao) const
{
    const QString base =
        producao ? FConfiguracao.HostRegistroProducao : FConfiguracao.HostRegistroSandbox;
    if (!base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw Exception(QStringLiteral("O serviço de registro de boletos não está configurado: "
                                       "informe o endereço https do serviço %1 nas configurações.")
                            .arg(producao ? QStringLiteral("de produção")
                                          : QStringLiteral("de homologação (sandbox)")));
    return base;
}

// Same rule as Registro, applied to the separate pair of document hosts. Its own message tells the
// user which of the two settings is missing.
QString TServicosPlugBoleto::Documento(bool producao) const
{
    const QString base =
        producao ? FConfiguracao.HostDocumentoProducao : FConfiguracao.HostDocumentoSandbox;
    if (!base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw Exception(QStringLiteral("O serviço de documentos do registro de boletos não está "
                                       "configurado: informe o endereço https do serviço %1 nas "
                                       "configurações.")
                            .arg(producao ? QStringLiteral("de produção")
                                          : QStringLiteral("de homologação (sandbox)")));
    return base;
}

QString TServicosPlugBoleto::IncluiServicoBoleto() const
{
    // The environment is asked for at the moment the address is built, so it has to be set on this
    // object before the address is requested.
    return Registro(Producao()) + QStringLiteral("/api/v1/boletos/lote");
}
QString TServicosPlugBoleto::ConsultaBoleto() const
{
    return Registro(Producao()) + QStringLiteral("/api/v1/boletos");
}
QString TServicosPlugBoleto::DescartaServicoBoleto() const
{
    return Registro(Producao()) + QStringLiteral("/api/v1/boletos/descarta/lote");
}
QString TServicosPlugBoleto::SolicitandoPDF() const
{
    return Registro(Producao()) + QStringLiteral("/api/v1/boletos/impressao/lote");
}
QString TServicosPlugBoleto::ProtocoloPDF() const
{
    // Ends with a slash because the caller appends the protocol directly, as BaixaPdf does.
    return Documento(Producao()) + QStringLiteral("/api/v1/boletos/impressao/lote/");
}
QString TServicosPlugBoleto::ConsultaRemessaAlteracao() const
{
    return Registro(false) + QStringLiteral("/api/v1/boletos/altera/lote/");
}
QString TServicosPlugBoleto::ConsultaRemessaBaixa() const
{
    return Registro(false) + QStringLiteral("/api/v1/boletos/baixa/lote/");
}
QString TServicosPlugBoleto::GeraArquivoRemessa() const
{
    return Registro(false) + QStringLiteral("/api/v1/remessas/lote");
}
QString TServicosPlugBoleto::GeraArquivoRemessaAlteracao() const
{
    return Registro(false) + QStringLiteral("/api/v1/boletos/altera/lote");
}
QString TServicosPlugBoleto::GeraArquivoRemessaBaixa() const
{
    return Registro(false) + QStringLiteral("/api/v1/boletos/baixa/lote");
}
QString TServicosPlugBoleto::IncluiContaCorrente() const
{
    return Registro(false) + QStringLiteral("/api/v1/cedentes/contas");
}
QString TServicosPlugBoleto::AlteraContaCorrente() const
{
    return Registro(false) + QStringLiteral("/api/v1/cedentes/contas/");
}
QString TServicosPlugBoleto::IncluiConvenioConta() const
{
    return Registro(false) + QStringLiteral("/api/v1/cedentes/contas/convenios");
}
QString TServicosPlugBoleto::AlteraConvenioConta() const
{
    return Documento(false) + QStringLiteral("/api/v1/cedentes/contas/convenios/");
}
QString TServicosPlugBoleto::UploadArquivoRetornoRemessa() const
{
    return Registro(false) + QStringLiteral("/api/v1/retornos");
}
QString TServicosPlugBoleto::ConsultaArquivoRetornoRemessa() const
{
    return Registro(false) + QStringLiteral("/api/v1/retornos/");
}

// ---- Exceptions ------------------------------------------------------------------------------

namespace {

// The refusal in the user's words: its status and the service's own message when it gave one.
QString TextoRecusa(int status, const QByteArray &corpo)
{
    // For status 422 and a "_mensagem" of "CNPJ inválido" the text ends in "(código 422): CNPJ
    // inválido."; without a usable message it ends right after the code.
    QString texto =
        QStringLiteral("O serviço de registro de boletos recusou o pedido (código %1)").arg(status);
    // A body that is not JSON gives a null document, whose object is empty and whose member is
    // undefined. The isString test below then fails, so an HTML error page needs no handling of
    // its own.
    const QJsonDocument documento = QJsonDocument::fromJson(corpo);
    const QJsonValue mensagem = documento.object().value(QStringLiteral("_mensagem"));
    // The message is cut to 300 characters so that a long answer does not flood the dialog.
    if (mensagem.isString() && !mensagem.toString().trimmed().isEmpty())
        texto += QStringLiteral(": ") + mensagem.toString().trimmed().left(300);
    return texto + u'.';
}

} // namespace

// Keeps the status and the raw body beside the user's text, so a handler can examine the answer
// without parsing the message.
EPlugBoletoProtocolo::EPlugBoletoProtocolo(int status, const QByteArray &corpo)
    : Exception(TextoRecusa(status, corpo)), FStatus(status), FCorpo(corpo)
{
}

// ---- TClienteHTTPPlugBoleto ------------------------------------------------------------------

TClienteHTTPPlugBoleto::TClienteHTTPPlugBoleto(const TConfiguracaoPlugBoleto &configuracao,
                                               const QString &cnpjCedente)
    : FToken(configuracao.TokenSoftwareHouse)
{
    // The connection limits come from the settings, whereas the cnpj-cedente header takes the
    // cnpjCedente parameter and not the field CnpjCedente of configuracao.
    FAjustes.CaFile = configuracao.ArquivoCA;
    FAjustes.ConnectTimeoutMs = configuracao.TempoConexaoMs;
    FAjustes.TimeoutMs = configuracao.TempoTotalMs;
    FAjustes.MaxResponseBytes = configuracao.TamanhoMaximoResposta;
    // No Authorization header: the service identifies the caller by these three.
    FCabecalhos = {{"cnpj-sh", configuracao.CnpjSoftwareHouse.toUtf8()},
                   {"token-sh", configuracao.TokenSoftwareHouse.toUtf8()},
                   {"cnpj-cedente", cnpjCedente.toUtf8()}};
}

// Hands out the token so that callers can pass it along with what they log, as the printing code
// does with InsereLogPlugBoleto. An empty token gives an empty list, so the list holds no empty
// entry.
QStringList TClienteHTTPPlugBoleto::Segredos() const
{
    return FToken.isEmpty() ? QStringList() : QStringList{FToken};
}

THttpResponse TClienteHTTPPlugBoleto::Get(const QString &url)
{
    return Envia("GET", url, nullptr);
}

THttpResponse TClienteHTTPPlugBoleto::Post(const QString &url, const QByteArray &corpoJson)
{
    // A non-null pointer marks the request as having a body, so even an empty corpoJson goes out
    // as a body with its Content-Type; Get passes null and sends neither.
    return Envia("POST", url, &corpoJson);
}

// Sends the request and follows redirects itself, so that it can decide at each hop which headers,
// method and body go on. A response is returned only for a status below 400 that is not one of the
// redirects handled here; everything else leaves as EPlugBoletoComunicacao or
// EPlugBoletoProtocolo, and callers need not test the status.
THttpResponse TClienteHTTPPlugBoleto::Envia(const QByteArray &metodoPedido,
                                            const QString &urlPedido, const QByteArray *corpoPedido)
{
    // Working copies, because a redirect may change the method, the address, the body and the
    // headers for the next round.
    QByteArray metodo = metodoPedido;
    QString url = urlPedido;
    QByteArray corpo = corpoPedido ? *corpoPedido : QByteArray();
    bool comCorpo = corpoPedido != nullptr;
    THttpHeaders cabecalhos = FCabecalhos;
    // Taken from the first address, so messages name the server the caller asked for even when the
    // failure happens after a redirect.
    const QString host = QUrl(urlPedido).host();
    for (int redirecionamentos = 0;; ++redirecionamentos) {
        // Built afresh in each round from cabecalhos, so the Content-Type of a POST is not left
        // behind once a redirect has turned the request into a GET.
        THttpHeaders enviados = cabecalhos;
        if (comCorpo)
            enviados.append(qMakePair(QByteArray("Content-Type"),
                                      QByteArray("application/json; charset=utf-8")));
        THttpResponse resposta;
        try {
            resposta =
                ChamadaSemCongelar(FAjustes, metodo, url, enviados, comCorpo ? &corpo : nullptr);
        } catch (const ENetError &erro) {
            // The last argument is true for a timeout and for an oversized answer: in both, the
            // service may already have received the request and acted on it, unlike a refused
            // connection.
            throw EPlugBoletoComunicacao(
                QStringLiteral(
                    "Falha de comunicação com o serviço de registro de boletos (%1): %2.")
                    .arg(host, MotivoFalhaPlugBoleto(erro)),
                erro.Failure() == TNetFailure::Timeout || erro.Failure() == TNetFailure::TooLarge);
        }
        const int status = resposta.StatusCode;
        // Other 3xx codes, such as 304, are not followed and count as ordinary answers.
        const bool redireciona =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        // An empty destino covers two cases: the answer is no redirect, or it is one without a
        // usable target. The block below separates them, returning the first and raising the
        // second as a refusal with its 3xx status.
        const QString destino =
            redireciona ? ResolveRedirectTarget(url, resposta.Header("Location")) : QString();
        if (destino.isEmpty()) {
            if (status >= 400)
                throw EPlugBoletoProtocolo(status, resposta.Body);
            if (redireciona)
                throw EPlugBoletoProtocolo(status, resposta.Body);
            return resposta;
        }
        // Tested before anything is sent to the new address. The second condition also turns away
        // targets with any scheme other than https.
        if (IsSchemeDowngrade(url, destino) ||
            !destino.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            throw EPlugBoletoComunicacao(
                QStringLiteral("Redirecionamento recusado: o serviço de registro de boletos (%1) "
                               "levaria a chamada de https para um endereço sem segurança.")
                    .arg(host),
                false);
        // The counter starts at 0 and this test comes before the next send, so five redirects are
        // followed and a sixth raises: at most six requests for one call.
        if (redirecionamentos >= 5)
            throw EPlugBoletoComunicacao(
                QStringLiteral("O serviço de registro de boletos (%1) redirecionou a chamada "
                               "vezes demais.")
                    .arg(host),
                false);
        // Compares with the address just called, not with the first one. The reduced list replaces
        // cabecalhos, so headers dropped once stay dropped even if a later redirect leads back to
        // the original host.
        if (!SameOrigin(url, destino)) {
            // The identification stays with the origin it was meant for.
            THttpHeaders restantes;
            for (const auto &c : cabecalhos)
                if (!CabecalhoIdentificacao(c.first))
                    restantes.append(c);
            cabecalhos = restantes;
        }
        // A POST answered with 301, 302 or 303 goes on as a GET without body or Content-Type, as
        // browsers do. With 307 or 308 the method and body are repeated unchanged.
        if (status == 303 || ((status == 301 || status == 302) && metodo == "POST")) {
            metodo = "GET";
            corpo.clear();
            comCorpo = false;
        }
        // Done last, since resolving the target and comparing origins need the address that gave
        // the redirect.
        url = destino;
    }
}
