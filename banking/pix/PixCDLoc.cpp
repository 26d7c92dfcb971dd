/*
 * Builds static and dynamic PIX payloads for a receiver and carries requests to a payment provider
 * over HTTP, with tracing, authentication and redirects. An endpoint prepares the HTTP state, sets
 * parameters and body, and sends; the provider component then computes the URL, lets event
 * handlers change the request, transmits it, decodes the answer and turns an unexpected status
 * into a problem record. These steps share one HTTP object and two parameter lists, which
 * preparation empties, so a request is filled in only afterwards. The charge component and the
 * provider point at each other, and both setters keep that link symmetrical.
 */
#include "banking/pix/PixCDLoc.h"

#include "banking/pix/PixBRCode.h"

#include "platform/net/ContentDecoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRedirect.h"
#include "platform/net/SecretMask.h"
#include "platform/rtl/SaveFile.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");
// Also the message when a provider has no charge component, or an endpoint is built without an
// owner.
const QString SemPSP = QStringLiteral("Componente PSP não atribuido");

// Names of the credentials masked in every trace line: header lines, form fields, JSON members.
const QStringList NomesSecretos = {
    QStringLiteral("Authorization"), QStringLiteral("x-sandbox-token"),
    QStringLiteral("client_secret"), QStringLiteral("access_token"),
    QStringLiteral("refresh_token"), QStringLiteral("id_token")};

// Meant for traces and messages: invalid UTF-8 turns into replacement characters, so the result
// cannot stand for the original bytes.
QString Texto(const QByteArray &ABytes)
{
    return QString::fromUtf8(ABytes);
}

// Why a transport failed, in the user's words.
QString DescricaoFalha(const ENetError &AErro)
{
    switch (AErro.Failure()) {
    case TNetFailure::Timeout:
        return QStringLiteral("tempo de espera esgotado");
    case TNetFailure::Resolve:
        return QStringLiteral("endereço do servidor não encontrado");
    case TNetFailure::Connect:
        return QStringLiteral("o servidor recusou a conexão");
    case TNetFailure::ServerCertificate:
        return QStringLiteral("certificado do servidor não confiável");
    case TNetFailure::ClientCertificate:
        return QStringLiteral("certificado do cliente recusado ou ilegível");
    case TNetFailure::Protocol:
        return QStringLiteral("falha na comunicação segura com o servidor");
    case TNetFailure::TooLarge:
        return QStringLiteral("resposta acima do tamanho aceito");
    case TNetFailure::Other:
        break;
    }
    return QStringLiteral("falha de comunicação");
}

// Whether certificate data, or else the file's first bytes, are PEM (else DER).
bool Pem(const QByteArray &ADados, const QString &AArquivo)
{
    if (!ADados.isEmpty())
        return ADados.contains("-----BEGIN");
    QFile arquivo(AArquivo);
    // A file that cannot be opened counts as PEM; no error is raised at this point.
    return !arquivo.open(QIODevice::ReadOnly) || arquivo.read(4096).contains("-----BEGIN");
}

// Appends one line to the trace file, made its owner's only when missing (the trace holds payers'
// names, tax numbers and amounts); a line the disk cannot take whole is taken back, so that the
// trace holds whole lines only. Empty, or the reason the line was not written.
QString GravaLinhaLog(const QString &AArquivo, const QByteArray &ALinha)
{
    // O_APPEND puts each write at the current end of the file. The mode applies only when the file
    // is created, so an existing trace keeps its permissions.
    const int fd = ::open(QFile::encodeName(AArquivo).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return SysErrorMessage(errno);
    struct stat antes {};
    // The size before the write is the point to cut back to. If it cannot be read, nothing is
    // written, since a partial line could not be undone.
    int erro = fstat(fd, &antes) == 0 ? 0 : errno;
    qint64 feito = 0;
    if (erro == 0)
        erro = orlex::rtl::WriteWhole(fd, ALinha.constData(), ALinha.size(), &feito);
    // What was written of a line cut short is taken back; the reason stays the write's.
    [[maybe_unused]] const bool devolvida =
        erro == 0 || feito == 0 || ftruncate(fd, antes.st_size) == 0;
    // Closing may report a delayed write error. It counts only if nothing failed earlier, so the
    // first cause is the one returned.
    if (::close(fd) != 0 && erro == 0)
        erro = errno;
    return erro == 0 ? QString() : SysErrorMessage(erro);
}

// Any other status, 304 for instance, ends the loop in TransmitirHttp and is handed back as the
// answer.
bool Redirecionamento(int ACodigo)
{
    return ACodigo == 301 || ACodigo == 302 || ACodigo == 303 || ACodigo == 307;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TPixRecebedor

void TPixRecebedor::SetNome(const QString &AValor)
{
    // The cut to 25 comes before the accents are removed, so a letter stored as base plus
    // combining mark uses two of the 25 places. The comparison is against the folded text already
    // stored.
    if (AValor != FNome)
        FNome = RemoverAcentos(AValor.trimmed().left(25));
}

void TPixRecebedor::SetCidade(const QString &AValor)
{
    // Same treatment as the name, with the 15 characters a BR Code allows for the city.
    if (AValor != FCidade)
        FCidade = RemoverAcentos(AValor.trimmed().left(15));
}

void TPixRecebedor::SetUF(const QString &AValor)
{
    if (AValor == FUF)
        return;
    const QString uf = AValor.trimmed();
    // An empty text is accepted and clears the state. Validation runs before the assignment, so a
    // refused code leaves the previous one in place.
    if (!uf.isEmpty()) {
        if (const QString erro = ValidarUF(uf); !erro.isEmpty())
            throw EPixException(erro);
    }
    FUF = uf;
}

void TPixRecebedor::SetCEP(const QString &AValor)
{
    // "01310-100" is stored as "01310100". The number of digits is not checked here.
    FCEP = ApenasNumeros(AValor);
}

void TPixRecebedor::SetCodCategoriaComerciante(int AValor)
{
    // 0 means no category. The lower bound 100 is the four-digit code 0100 held as an integer.
    if (AValor != 0 && (AValor < 100 || AValor > 9999))
        throw EPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    FCodCategoriaComerciante = AValor;
}

void TPixRecebedor::Clear()
{
    FNome.clear();
    FCidade.clear();
    FCEP.clear();
    FCodCategoriaComerciante = 0;
}

void TPixRecebedor::Assign(const TPixRecebedor &ASource)
{
    FNome = ASource.FNome;
    FCidade = ASource.FCidade;
    FCEP = ASource.FCEP;
    FCodCategoriaComerciante = ASource.FCodCategoriaComerciante;
}

// ---------------------------------------------------------------------------------------------
// TPixQueryParams

QString TPixQueryParams::AsURL() const
{
    QStringList partes;
    for (int i = 0; i < Count(); ++i) {
        const QString nome = Names(i);
        if (nome.isEmpty())
            continue;
        // Name and value are encoded separately, before the separators are added, so a "&" or "="
        // inside them cannot be taken for one: name "a b" with value "1&2" gives "a%20b=1%262".
        partes << QString::fromLatin1(QUrl::toPercentEncoding(nome)) + u'=' +
                      QString::fromLatin1(QUrl::toPercentEncoding(ValueFromIndex(i)));
    }
    return partes.join(u'&');
}

void TPixQueryParams::SetAsURL(const QString &AValue)
{
    // The text replaces the current parameters; an empty text, or a lone "?", therefore leaves the
    // list empty.
    Clear();
    QString texto = AValue.trimmed();
    if (texto.startsWith(u'?'))
        texto.remove(0, 1);
    if (texto.isEmpty())
        return;
    for (const QString &parte : texto.split(u'&')) {
        // Splitting happens before decoding, and only at the first "=". From "a=1%262&b=x=y" come
        // a with "1&2" and b with "x=y". Decoding first would turn the %26 into a separator.
        const qsizetype igual = parte.indexOf(u'=');
        const auto decodificar = [](const QString &s) {
            return QUrl::fromPercentEncoding(s.toUtf8());
        };
        if (igual < 0)
            Add(decodificar(parte));
        else
            Add(decodificar(parte.left(igual)) + u'=' + decodificar(parte.mid(igual + 1)));
    }
}

// ---------------------------------------------------------------------------------------------
// TPixHttp

TPixHttp::TPixHttp()
    : FHeaders(std::make_unique<TStringList>()), FResponseHeaders(std::make_unique<TStringList>())
{
}

TPixHttp::~TPixHttp() = default;

// Covers the client's certificate, key and password in both forms, bytes and file names. CaFile,
// which concerns the server's certificate, stays.
void TPixHttp::ClearTLS()
{
    PFXFile.clear();
    PFX.clear();
    CertificateFile.clear();
    Certificate.clear();
    PrivateKeyFile.clear();
    PrivateKey.clear();
    KeyPassword.clear();
}

// Empties request and answer but keeps TLS material, proxy, timeout and CaFile. TransmitirHttp
// relies on being able to call it between two redirects, and puts headers, body and MIME type back
// itself.
void TPixHttp::Clear()
{
    FHeaders->Clear();
    Document.clear();
    MimeType.clear();
    ResultCode = 0;
    ResultString.clear();
    FResponseHeaders->Clear();
    Response.clear();
    LastError = 0;
}

// Returns the first header of that name, ignoring case, or an empty text. Only the first colon
// separates, so a value that holds colons itself, such as a URL in Location, comes back whole.
QString TPixHttp::ResponseHeader(const QString &AName) const
{
    for (int i = 0; i < FResponseHeaders->Count(); ++i) {
        const QString linha = FResponseHeaders->Get(i);
        const qsizetype doisPontos = linha.indexOf(u':');
        if (doisPontos > 0 &&
            linha.left(doisPontos).trimmed().compare(AName, Qt::CaseInsensitive) == 0)
            return linha.mid(doisPontos + 1).trimmed();
    }
    return {};
}

// True means that an answer arrived, whatever its status. On a transport failure the result is
// false, ResultCode stays 0, and LastError and ResultString tell the cause.
bool TPixHttp::HTTPMethod(const QString &AMethod, const QString &AURL)
{
    THttpSettings settings;
    settings.CaFile = CaFile;
    // A PFX takes precedence over a separate certificate and key. For each item the bytes in
    // memory win and the file name is then left empty, so the client never receives both sources.
    if (!PFX.isEmpty() || !PFXFile.isEmpty()) {
        settings.ClientCertType = TClientCertType::Pkcs12;
        settings.ClientCertData = PFX;
        settings.ClientCertFile = PFX.isEmpty() ? PFXFile : QString();
    } else if (!Certificate.isEmpty() || !CertificateFile.isEmpty()) {
        settings.ClientCertData = Certificate;
        settings.ClientCertFile = Certificate.isEmpty() ? CertificateFile : QString();
        settings.ClientCertType =
            Pem(Certificate, CertificateFile) ? TClientCertType::Pem : TClientCertType::Der;
        // The private key is passed on only along with a certificate, as this branch is entered
        // only when there is one.
        settings.ClientKeyData = PrivateKey;
        settings.ClientKeyFile = PrivateKey.isEmpty() ? PrivateKeyFile : QString();
    }
    settings.ClientCertPassword = QString::fromUtf8(KeyPassword);
    if (!ProxyHost.trimmed().isEmpty()) {
        settings.Proxy = QStringLiteral("http://") + ProxyHost.trimmed() +
                         (ProxyPort.trimmed().isEmpty() ? QString() : u':' + ProxyPort.trimmed());
        settings.ProxyUser = ProxyUser;
        settings.ProxyPassword = ProxyPass;
    }
    // One value limits both the connection and the whole exchange; 0 or less leaves the defaults
    // of THttpSettings.
    if (TimeOut > 0) {
        settings.ConnectTimeoutMs = TimeOut;
        settings.TimeoutMs = TimeOut;
    }

    THttpHeaders headers;
    for (int i = 0; i < FHeaders->Count(); ++i) {
        const QString linha = FHeaders->Get(i);
        const qsizetype doisPontos = linha.indexOf(u':');
        // Lines without a colon, or with nothing before it, are skipped. Trimming both sides makes
        // "Authorization:Bearer x" and "Authorization: Bearer x" equivalent.
        if (doisPontos > 0)
            headers.append({linha.left(doisPontos).trimmed().toLatin1(),
                            linha.mid(doisPontos + 1).trimmed().toUtf8()});
    }
    const QByteArray metodo = AMethod.toUpper().toLatin1();
    // POST, PUT and PATCH pass a body even when it is empty; other methods, such as GET or DELETE,
    // only when Document holds something.
    const bool comCorpo =
        metodo == "POST" || metodo == "PUT" || metodo == "PATCH" || !Document.isEmpty();
    if (comCorpo && !MimeType.isEmpty())
        headers.append({"Content-Type", MimeType.toLatin1()});

    // The previous answer is wiped before sending, because callers read these fields even after a
    // failure and would otherwise take old data for the new answer.
    ResultCode = 0;
    ResultString.clear();
    FResponseHeaders->Clear();
    Response.clear();
    LastError = 0;
    try {
        const THttpResponse answer =
            THttpClient(settings).Send(metodo, AURL, headers, comCorpo ? &Document : nullptr);
        ResultCode = answer.StatusCode;
        ResultString = answer.ReasonPhrase;
        // Stored as "Name: value" lines, the form ResponseHeader takes apart.
        for (const auto &header : answer.Headers)
            FResponseHeaders->Add(QString::fromLatin1(header.first) + QStringLiteral(": ") +
                                  QString::fromLatin1(header.second));
        Response = answer.Body;
        return true;
    } catch (const ENetError &erro) {
        // A failure without a code of its own is recorded as -1, so LastError is nonzero after
        // every caught transport failure.
        LastError = erro.Code() != 0 ? erro.Code() : -1;
        // The message names only the host, which keeps path and query parameters out of it.
        ResultString = QStringLiteral("Falha de comunicação com %1: %2")
                           .arg(QUrl(AURL).host(), DescricaoFalha(erro));
        if (erro.Failure() == TNetFailure::Timeout && TimeOut > 0)
            ResultString += QStringLiteral(" (%1 ms)").arg(TimeOut);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// TPixCDLoc

TPixCDLoc::TPixCDLoc(TComponent *AOwner)
    : TPixComponent(AOwner), FRecebedor(std::make_unique<TPixRecebedor>()),
      FDadosAutomacao(std::make_unique<TPixDadosAutomacao>()),
      FProxy(std::make_unique<TPixHttpProxy>())
{
}

// Links both sides. It undoes the old link first, then sets the new one, and each side calls the
// other's setter only if that side does not point back yet, which ends the mutual recursion.
void TPixCDLoc::SetPSP(TPixCDPSP *AValor)
{
    if (AValor == FPSP)
        return;
    // Traced before the change, so the line is still masked with the secret values of the provider
    // being replaced.
    RegistrarLog(AValor ? QStringLiteral("Atribuindo PSP: %1, Nome: %2")
                              .arg(AValor->ClassName(), AValor->Name())
                        : QStringLiteral("Atribuindo PSP: Nil"));
    if (FPSP) {
        FPSP->RemoveFreeNotification(this);
        TPixCDPSP *antigo = FPSP;
        // Cleared before the old provider is told: its SetPixCD then finds no link back to itself
        // and does not call in here again.
        FPSP = nullptr;
        if (antigo->FPixCD == this)
            antigo->SetPixCD(nullptr);
    }
    FPSP = AValor;
    // Kept for Notification, where the provider is already being destroyed and its ClassName can
    // no longer be asked for.
    FClassePSP = FPSP ? FPSP->ClassName() : QString();
    if (FPSP) {
        FPSP->FreeNotification(this);
        if (FPSP->FPixCD != this)
            FPSP->SetPixCD(this);
    }
}

void TPixCDLoc::Notification(TComponent *AComponent, TOperation AOperation)
{
    TPixComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FPSP) {
        // The PSP is being destroyed: only its name is still safe to read.
        FPSP = nullptr;
        // FPSP is null by now, so RegistrarLog does not call ValoresSecretos on the dying object.
        RegistrarLog(
            QStringLiteral("Removendo PSP: %1, Nome: %2").arg(FClassePSP, AComponent->Name()));
    }
}

// Masks the line, offers it to the event handler and then writes it to the trace file. The handler
// receives the line whatever aNivelLog says; the level only decides about the file.
void TPixCDLoc::RegistrarLog(const QString &ALinha, int aNivelLog)
{
    // Two passes: the first masks by credential name, the second by the provider's current secret
    // values, which catches a token that appears without its name beside it.
    QString linha = MaskSecrets(ALinha, NomesSecretos);
    if (FPSP)
        linha = MaskValues(linha, FPSP->ValoresSecretos());
    bool tratado = false;
    if (QuandoGravarLog)
        QuandoGravarLog(linha, tratado);
    // A handler that sets tratado takes over the line, and the file is left alone. An empty file
    // name turns the file trace off.
    if (tratado || FNivelLog < aNivelLog || FArqLOG.trimmed().isEmpty())
        return;
    // In this format "mm" is the month and "nn" the minutes; "zzz" adds milliseconds.
    const QString falha = GravaLinhaLog(
        FArqLOG, EncodeAnsi(FormatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), Now()) +
                            QStringLiteral(" - ") + linha + CRLF));
    // A trace that cannot be written never fails the charge, the payment or the query that
    // traces it (the PSP has done its part by then, and a caller that took the call for failed
    // could charge twice): it is said once on the program's error output, and again only after
    // a line was written.
    if (!falha.isEmpty() && !FFalhaLog)
        qWarning("%s",
                 qPrintable(QStringLiteral("Não foi possível gravar o arquivo de trace \"%1\": %2")
                                .arg(FArqLOG, falha)));
    // Remembers the outcome of the last write. For failure, failure, success, failure, the warning
    // appears at the first and the last of them.
    FFalhaLog = !falha.isEmpty();
}

// Collects every missing item instead of stopping at the first, each message ending in a line
// break. An empty result means the receiver can be used.
QString TPixCDLoc::ValidarRecebedor() const
{
    QString erros;
    if (FRecebedor->Nome().isEmpty())
        erros += QStringLiteral("Nome do Recebedor não informado") + CRLF;
    if (FRecebedor->Cidade().isEmpty())
        erros += QStringLiteral("Cidade do Recebedor não informada") + CRLF;
    return erros;
}

// Checks receiver and key together, so the user sees all the problems in one message, and only
// then builds the payload. The remaining rules are left to GerarBRCodeEstatico.
QString TPixCDLoc::GerarQRCodeEstatico(const QString &AChavePix, const Currency &AValor,
                                       const QString &AInfoAdicional, const QString &ATxId)
{
    RegistrarLog(QStringLiteral("GerarQRCodeEstatico( %1, %2, %3, %4 )")
                     .arg(ValorDecimalTexto(AValor), AChavePix, AInfoAdicional, ATxId));
    QString erros = ValidarRecebedor();
    if (AChavePix.trimmed().isEmpty())
        erros += QStringLiteral("Chave Pix não informada") + CRLF;
    // A blank key is of no kind either, so it yields this message as well as the one before.
    if (DetectarTipoChave(AChavePix) == tchNenhuma)
        erros += QStringLiteral("Chave Pix inválida") + CRLF;
    if (!erros.isEmpty())
        Recusa(EPixException(erros));
    QString payload;
    try {
        payload = GerarBRCodeEstatico(FRecebedor->Nome(), FRecebedor->Cidade(), FRecebedor->CEP(),
                                      AChavePix, AValor, AInfoAdicional, ATxId);
    } catch (const EPixException &erro) {
        // The lines below use payload as finished, so they depend on Recusa not returning.
        Recusa(erro);
    }
    RegistrarLog(QStringLiteral("   ") + payload);
    return payload;
}

QString TPixCDLoc::GerarQRCodeEstatico(const Currency &AValor, const QString &AInfoAdicional,
                                       const QString &ATxId)
{
    // The next statement dereferences FPSP, so this refusal has to leave the method.
    if (!FPSP)
        Recusa(EPixException(SemPSP));
    return GerarQRCodeEstatico(FPSP->ChavePIX(), AValor, AInfoAdicional, ATxId);
}

QString TPixCDLoc::GerarQRCodeDinamico(const QString &ALocation, const QString &ATxId,
                                       const Currency &AValor)
{
    QString linha = QStringLiteral("GerarQRCodeDinamico( ") + ALocation;
    if (!ATxId.isEmpty())
        linha += QStringLiteral(", ") + ATxId;
    // An amount of zero or less is left out of the trace line, but AValor goes to the generator
    // unchanged.
    if (AValor > Currency())
        linha += QStringLiteral(", ") + ValorDecimalTexto(AValor);
    RegistrarLog(linha + QStringLiteral(" )"));
    if (const QString erros = ValidarRecebedor(); !erros.isEmpty())
        Recusa(EPixException(erros));
    QString payload;
    try {
        // The transaction id is traced above but not passed on, as a dynamic payload carries "***"
        // in its place.
        payload = GerarBRCodeDinamico(FRecebedor->Nome(), FRecebedor->Cidade(), FRecebedor->CEP(),
                                      ALocation, AValor);
    } catch (const EPixException &erro) {
        Recusa(erro);
    }
    RegistrarLog(QStringLiteral("   ") + payload);
    return payload;
}

// ---------------------------------------------------------------------------------------------
// TPixCDPSP

TPixCDPSP::TPixCDPSP(TComponent *AOwner)
    : TPixComponent(AOwner), FHttp(std::make_unique<TPixHttp>())
{
    // Endpoints refuse a null owner, and they reach the HTTP object through this provider.
    FepLoc = std::make_unique<TPixEndPointLoc>(this);
}

// The linked component is told by the free notification (it traces and forgets the PSP).
TPixCDPSP::~TPixCDPSP() = default;

// The mirror image of TPixCDLoc::SetPSP. Setting either side is enough; passing null takes the
// link apart on both.
void TPixCDPSP::SetPixCD(TPixCDLoc *AValor)
{
    if (AValor == FPixCD)
        return;
    if (FPixCD) {
        FPixCD->RemoveFreeNotification(this);
        TPixCDLoc *antigo = FPixCD;
        // Cleared before SetPSP(nullptr) runs, so the call that comes back finds the two already
        // separated.
        FPixCD = nullptr;
        if (antigo->FPSP == this)
            antigo->SetPSP(nullptr);
    }
    FPixCD = AValor;
    if (FPixCD) {
        FPixCD->FreeNotification(this);
        if (FPixCD->FPSP != this)
            FPixCD->SetPSP(this);
    }
}

// The charge component is being destroyed, so its pointer is just dropped; calling SetPixCD here
// would use the dying object.
void TPixCDPSP::Notification(TComponent *AComponent, TOperation AOperation)
{
    TPixComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FPixCD)
        FPixCD = nullptr;
}

// The key is classified before anything is stored, so key and kind change together or not at all.
// An empty text has no kind and raises too, unless the key was empty already.
void TPixCDPSP::SetChavePIX(const QString &AValor)
{
    if (AValor == FChavePIX)
        return;
    const TPIXTipoChave tipo = DetectarTipoChave(AValor);
    if (tipo == tchNenhuma)
        throw EPixException(QStringLiteral("Chave Inválida: %1").arg(AValor));
    FChavePIX = AValor.trimmed();
    FTipoChave = tipo;
}

// Values that RegistrarLog masks wherever they occur in a trace line. Derived classes extend the
// list, as TPixPSPCertificate does with its secret and password.
QStringList TPixCDPSP::ValoresSecretos() const
{
    return {FpAccessToken, FpRefreshToken};
}

void TPixCDPSP::RegistrarLog(const QString &ALinha, int aNivelLog)
{
    // The level is filtered here and the line goes on as level 1. Lines from the provider above
    // the configured level therefore reach neither the file nor the handler.
    if (FPixCD && FPixCD->NivelLog() >= aNivelLog)
        FPixCD->RegistrarLog(ALinha, 1);
}

// Guards the steps that use FPixCD without testing it, such as ConfigurarProxy and
// ConfigurarTimeOut.
void TPixCDPSP::ExigirPixCD() const
{
    if (!FPixCD)
        throw EPixException(SemPSP);
}

// TransmitirHttp records the address of the first request while it runs. Outside a transmission
// the text is empty and every address is permitted.
bool TPixCDPSP::CredenciaisPermitidas(const QString &AURL) const
{
    return FOrigemCredenciais.isEmpty() || SameOrigin(FOrigemCredenciais, AURL);
}

QString TPixCDPSP::MensagemErroHttp(const QString &AMethod, const QString &AURL) const
{
    QString mensagem = QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3")
                           .arg(FHttp->ResultCode)
                           .arg(AMethod, AURL);
    // Code 0 means no answer arrived; only then does ResultString hold the transport's reason,
    // which is added.
    if (FHttp->ResultCode == 0 && !FHttp->ResultString.isEmpty())
        mensagem += QStringLiteral(" (%1)").arg(FHttp->ResultString);
    return mensagem;
}

// Resets request, parameters and endpoint data, but not the token, its expiry or the authenticated
// flag, so the session survives.
void TPixCDPSP::Clear()
{
    FHttp->Clear();
    FURLPathParams.Clear();
    FURLQueryParams.Clear();
    FepLoc->Clear();
}

// -- Authentication

void TPixCDPSP::Autenticar()
{
    // The base class performs no login. Without a token from elsewhere, ConfigurarAutenticacao
    // adds no Authorization header.
    FAutenticado = true;
}

void TPixCDPSP::VerificarAutenticacao()
{
    // While authenticated, neither event nor login runs again. The flag falls back to false after
    // a 401, or when the client id or secret changes.
    if (!FAutenticado) {
        QString token;
        TDateTime validade = 0;
        if (OnAntesAutenticar)
            OnAntesAutenticar(token, validade);
        // The handler must supply both token and expiry to replace the login. A token without an
        // expiry is ignored and Autenticar runs.
        if (!token.trimmed().isEmpty() && validade != 0) {
            FpAccessToken = token;
            FValidadeToken = validade;
            FAutenticado = true;
            RegistrarLog(QStringLiteral("Efetuada autenticação manual") + CRLF +
                             QStringLiteral(" - Token: ") + SecretMaskText + CRLF +
                             QStringLiteral(" - Validade: ") + DateTimeToStr(validade),
                         2);
        } else {
            RegistrarLog(QStringLiteral("Autenticar"), 3);
            Autenticar();
            if (OnDepoisAutenticar)
                OnDepoisAutenticar(FpAccessToken, FValidadeToken);
        }
    }
    // Checked even when the flag was already set, because a token can expire between two requests.
    VerificarValidadeToken();
}

void TPixCDPSP::VerificarValidadeToken()
{
    // 0 stands for an unknown expiry, and such a token is never renewed on account of time.
    if (FValidadeToken != 0 && Now() > FValidadeToken) {
        RegistrarLog(QStringLiteral("RenovarToken"), 3);
        RenovarToken();
    }
}

void TPixCDPSP::RenovarToken()
{
    // Renewal is a complete new login; the handler is told again so that it can store the new
    // token and expiry.
    Autenticar();
    if (OnDepoisAutenticar)
        OnDepoisAutenticar(FpAccessToken, FValidadeToken);
}

// -- Preparing

QString TPixCDPSP::ObterURLAmbiente(TPixCDAmbienteLoc)
{
    // Each concrete provider has to supply its base address; without an override every request
    // ends here.
    throw EPixHttpException(QStringLiteral("Método %1 não implementado na Classe %2")
                                .arg(QStringLiteral("ObterURLAmbiente"), ClassName()));
}

// Runs for each transmission, redirects included, so changes to the component's proxy or timeout
// take effect with the next one.
void TPixCDPSP::ConfigurarHTTP()
{
    RegistrarLog(QStringLiteral("ConfigurarHTTP"), 3);
    ConfigurarProxy();
    ConfigurarTimeOut();
}

void TPixCDPSP::ConfigurarProxy()
{
    RegistrarLog(QStringLiteral("ConfigurarProxy"), 4);
    const TPixHttpProxy *proxy = FPixCD->Proxy();
    FHttp->ProxyHost = proxy->Host;
    FHttp->ProxyPort = proxy->Port;
    FHttp->ProxyUser = proxy->User;
    FHttp->ProxyPass = proxy->Pass;
}

void TPixCDPSP::ConfigurarTimeOut()
{
    RegistrarLog(QStringLiteral("ConfigurarTimeOut"), 4);
    // 0 leaves the timeout already held by the HTTP object untouched.
    if (FPixCD->TimeOut() != 0)
        FHttp->TimeOut = FPixCD->TimeOut();
}

void TPixCDPSP::ConfigurarHeaders(const QString &AMethod, const QString &AURL)
{
    RegistrarLog(QStringLiteral("ConfigurarHeaders( %1, %2 )").arg(AMethod, AURL), 3);
    // Names the encodings TransmitirHttp looks for in the answer. It is added per transmission and
    // is not part of the headers saved for redirects, so it does not pile up.
    FHttp->Headers()->Add(QStringLiteral("Accept-Encoding: gzip, compress, deflate"));
}

void TPixCDPSP::ConfigurarAutenticacao(const QString &AMethod, const QString &AEndPoint)
{
    RegistrarLog(QStringLiteral("ConfigurarAutenticacao( %1, %2 )").arg(AMethod, AEndPoint), 3);
    // Preparation emptied the header list, so each request gets a single such line from here.
    // Without a token none is added.
    if (!FpAccessToken.isEmpty())
        FHttp->Headers()->Insert(0, QStringLiteral("Authorization:Bearer ") + FpAccessToken);
}

void TPixCDPSP::LimparHTTP()
{
    RegistrarLog(QStringLiteral("LimparHTTP"), 3);
    FHttp->Clear();
    FURLPathParams.Clear();
    FURLQueryParams.Clear();
}

// Authentication comes before the clearing because a derived login may use the same HTTP object;
// whatever it leaves behind must not slip into the request. Parameters and body set before this
// call are lost.
void TPixCDPSP::PrepararHTTP()
{
    RegistrarLog(QStringLiteral("PrepararHTTP"), 3);
    ExigirPixCD();
    VerificarAutenticacao();
    LimparHTTP();
}

// -- Endpoint access

void TPixCDPSP::RegistrarPedidoModificado(const QString &AURLAntes, const QString &AURL,
                                          const QString &AMetodoAntes, const QString &AMetodo,
                                          const QByteArray &ACorpoAntes, const QByteArray &ACorpo,
                                          const QString &ALinhaCorpo)
{
    if (AURL != AURLAntes)
        RegistrarLog(QStringLiteral("  URL modificada: %1 -> %2").arg(AURLAntes, AURL), 3);
    if (AMetodo != AMetodoAntes)
        RegistrarLog(QStringLiteral("  Method modificado: %1 -> %2").arg(AMetodoAntes, AMetodo), 3);
    // Above level 3 the original body is traced in full; otherwise a short mark is enough, since
    // the body actually sent is traced later under Req.Body.
    if (ACorpo != ACorpoAntes) {
        if (FPixCD && FPixCD->NivelLog() > 3)
            RegistrarLog(QStringLiteral("  Body Original:") + CRLF + Texto(ACorpoAntes), 4);
        else
            RegistrarLog(ALinhaCorpo, 3);
    }
}

void TPixCDPSP::RegistrarRespostaModificada(int ACodigoAntes, int ACodigo,
                                            const QByteArray &ARespostaAntes,
                                            const QByteArray &AResposta,
                                            const QString &ALinhaResposta)
{
    if (ACodigo != ACodigoAntes)
        RegistrarLog(
            QStringLiteral("  ResultCode modificado: %1 -> %2").arg(ACodigoAntes).arg(ACodigo), 3);
    // Same scheme as for requests: the original answer only above level 3, while the final one is
    // traced by AcessarEndPoint.
    if (AResposta != ARespostaAntes) {
        if (FPixCD && FPixCD->NivelLog() > 3)
            RegistrarLog(QStringLiteral("  RespostaHttp Original:") + CRLF + Texto(ARespostaAntes),
                         4);
        else
            RegistrarLog(ALinhaResposta, 3);
    }
}

bool TPixCDPSP::AcessarEndPoint(const QString &AMethod, const QString &AEndPoint, int &AResultCode,
                                QByteArray &ARespostaHttp)
{
    // The return value tells only whether an answer arrived. Success or refusal by the provider
    // has to be read from AResultCode, as Enviar does.
    ARespostaHttp.clear();
    RegistrarLog(QStringLiteral("AcessarEndPoint( %1, %2 )").arg(AMethod, AEndPoint), 2);
    ConfigurarAutenticacao(AMethod, AEndPoint);
    QString url = CalcularURLEndPoint(AMethod, AEndPoint);
    QString metodo = AMethod;

    if (FpQuandoAcessarEndPoint) {
        RegistrarLog(QStringLiteral("ChamarEventoQuandoAcessarEndPoint( %1, %2, %3 )")
                         .arg(AEndPoint, url, metodo),
                     3);
        // Copies for the comparison afterwards, because the handler works directly on the address,
        // method and body about to be sent.
        const QString urlAntes = url;
        const QString metodoAntes = metodo;
        const QByteArray corpoAntes = FHttp->Document;
        FpQuandoAcessarEndPoint(AEndPoint, url, metodo, FHttp->Document);
        RegistrarPedidoModificado(urlAntes, url, metodoAntes, metodo, corpoAntes, FHttp->Document,
                                  QStringLiteral("  Body Modificado"));
    }

    const bool ok = TransmitirHttp(metodo, url, AResultCode, ARespostaHttp);

    if (FpQuandoReceberRespostaEndPoint) {
        RegistrarLog(QStringLiteral("ChamarEventoQuandoReceberRespostaEndPoint( %1, %2 )")
                         .arg(AEndPoint, metodo),
                     3);
        const int codigoAntes = AResultCode;
        const QByteArray respostaAntes = ARespostaHttp;
        // Changes made by the handler count: Enviar judges the request by this code and parses
        // this body.
        FpQuandoReceberRespostaEndPoint(AEndPoint, url, metodo, AResultCode, ARespostaHttp);
        RegistrarRespostaModificada(codigoAntes, AResultCode, respostaAntes, ARespostaHttp,
                                    QStringLiteral("  RespostaHTTP Modificada:"));
    }

    RegistrarLog(QStringLiteral("  ResultCode:") + QString::number(AResultCode), 2);
    RegistrarLog(QStringLiteral("  RespostaHttp: ") + Texto(ARespostaHttp), 3);
    return ok;
}

QString TPixCDPSP::CaminhoEndPoint(const QString &, const QString &AEndPoint)
{
    return AEndPoint.trimmed();
}

// Joins base address, endpoint path, path parameters and query. With base "base/", endpoint
// "/loc", parameter "12" and query "a=1" the result is "base/loc/12?a=1".
QString TPixCDPSP::CalcularURLEndPoint(const QString &AMethod, const QString &AEndPoint)
{
    RegistrarLog(QStringLiteral("CalcularURLEndPoint( %1, %2 )").arg(AMethod, AEndPoint), 4);
    QString url = ObterURLAmbiente(FPixCD ? FPixCD->Ambiente() : ambTeste).trimmed();
    // The endpoint path brings its own leading slash, so those at the end of the base would double
    // it.
    while (url.endsWith(u'/'))
        url.chop(1);
    if (const QString caminho = CaminhoEndPoint(AMethod, AEndPoint); !caminho.isEmpty())
        url += caminho;
    // Both hooks run before the lists are read, so parameters they add or change still enter the
    // address.
    AjustarParametrosCaminho(AMethod, AEndPoint);
    AjustarParametrosConsulta(AMethod, AEndPoint);
    for (int i = 0; i < FURLPathParams.Count(); ++i) {
        url = url.trimmed();
        if (!url.endsWith(u'/'))
            url += u'/';
        QString parametro = FURLPathParams[i].trimmed();
        while (parametro.endsWith(u'/'))
            parametro.chop(1);
        // A slash inside a parameter is encoded, so the parameter stays one path segment: "a/b/"
        // becomes "a%2Fb".
        url += QString::fromLatin1(QUrl::toPercentEncoding(parametro));
    }
    if (const QString consulta = FURLQueryParams.AsURL(); !consulta.isEmpty())
        url += u'?' + consulta;
    RegistrarLog(QStringLiteral("  ") + url, 4);
    return url;
}

QString TPixCDPSP::NomeEscopo(TPixPSPScope AScope) const
{
    // Indexed by the enum's numeric value, so the names must stand in the order of TPixPSPScope. A
    // scope added there needs its entry at the same position here.
    static const char *const nomes[] = {"cob.write",
                                        "cob.read",
                                        "cobv.write",
                                        "cobv.read",
                                        "lotecobv.write",
                                        "lotecobv.read",
                                        "pix.write",
                                        "pix.read",
                                        "webhook.write",
                                        "webhook.read",
                                        "payloadlocation.write",
                                        "payloadlocation.read"};
    return QString::fromLatin1(nomes[int(AScope)]);
}

// -- Transmission

bool TPixCDPSP::UmaTransmissao(QString &AMethod, QString &AURL)
{
    // Proxy, timeout and the per-transmission headers are set anew each time, because a redirect
    // starts from a cleared request.
    ConfigurarHTTP();
    ConfigurarHeaders(AMethod, AURL);
    // Address and method are the caller's variables, so a change made by the handler also becomes
    // the basis for resolving a later redirect.
    if (QuandoTransmitirHttp) {
        RegistrarLog(
            QStringLiteral("ChamarEventoQuandoTransmitirHttp( %1, %2 )").arg(AURL, AMethod), 3);
        const QString urlAntes = AURL;
        const QString metodoAntes = AMethod;
        // The handler edits a copy, which leaves the original available for the comparison; the
        // copy is put back afterwards.
        QByteArray corpo = FHttp->Document;
        QuandoTransmitirHttp(AURL, AMethod, corpo, FHttp->Headers());
        RegistrarPedidoModificado(urlAntes, AURL, metodoAntes, AMethod, FHttp->Document, corpo,
                                  QStringLiteral("  Body Modificado:"));
        FHttp->Document = corpo;
    }

    // Traced after the handler ran, so the trace shows the headers and body as they will be sent.
    RegistrarLog(QStringLiteral("  Req.Headers:") + CRLF + FHttp->Headers()->Text(), 3);
    RegistrarLog(QStringLiteral("  Req.Body:") + CRLF + Texto(FHttp->Document), 3);
    // PFX and private key bytes are replaced by the mask, while the certificate, which is public,
    // and the file names are written out.
    QString tls = CRLF;
    if (!FHttp->PFX.isEmpty())
        tls += QStringLiteral("Http.Sock.SSL.PFX: ") + SecretMaskText + CRLF;
    if (!FHttp->PrivateKey.isEmpty())
        tls += QStringLiteral("Http.Sock.SSL.PrivateKey: ") + SecretMaskText + CRLF;
    if (!FHttp->Certificate.isEmpty())
        tls += QStringLiteral("Http.Sock.SSL.Certificate: ") + Texto(FHttp->Certificate) + CRLF;
    if (!FHttp->PrivateKeyFile.isEmpty())
        tls += QStringLiteral("Http.Sock.SSL.PrivateKeyFile: ") + FHttp->PrivateKeyFile + CRLF;
    if (!FHttp->CertificateFile.isEmpty())
        tls += QStringLiteral("Http.Sock.SSL.CertificateFile: ") + FHttp->CertificateFile + CRLF;
    // Bypasses the provider's own level filter: the handler gets this block at any level, the file
    // only from level 4.
    if (FPixCD)
        FPixCD->RegistrarLog(tls, 4);

    const bool ok = FHttp->HTTPMethod(AMethod, AURL);

    RegistrarLog(
        QStringLiteral("  ResultCode: %1 - %2").arg(FHttp->ResultCode).arg(FHttp->ResultString), 2);
    RegistrarLog(QStringLiteral("  Sock.LastError: %1").arg(FHttp->LastError), 4);
    RegistrarLog(QStringLiteral("  Resp.Headers:") + CRLF + FHttp->ResponseHeaders()->Text(), 4);
    return ok;
}

bool TPixCDPSP::TransmitirHttp(const QString &AMethod, const QString &AURL, int &AResultCode,
                               QByteArray &ARespostaHttp)
{
    ARespostaHttp.clear();
    ExigirPixCD();
    RegistrarLog(QStringLiteral("TransmitirHttp( %1, %2 )").arg(AMethod, AURL), 2);

    // Taken before UmaTransmissao adds its headers and before a handler alters anything. Each
    // redirect is rebuilt from this state.
    const QString cabecalhos = FHttp->Headers()->Text();
    const QByteArray corpo = FHttp->Document;
    const QString tipo = FHttp->MimeType;
    // Fixes where the credentials belong. Redirect targets are compared with this first address,
    // not with the previous hop.
    FOrigemCredenciais = AURL;

    QString metodo = AMethod;
    QString url = AURL;
    bool ok = UmaTransmissao(metodo, url);
    // The counter is tested before it is raised, so at most eleven redirects are followed. After
    // that the last redirect itself is returned as the answer.
    for (int redirecionamentos = 0;
         ok && redirecionamentos <= 10 && Redirecionamento(FHttp->ResultCode);) {
        const QString destino =
            ResolveRedirectTarget(url, FHttp->ResponseHeader(QStringLiteral("Location")).toUtf8());
        if (destino.isEmpty())
            break; // a redirect that names no target is the answer
        ++redirecionamentos;
        RegistrarLog(QStringLiteral("  Redirect: %1").arg(redirecionamentos), 3);
        // A step from https down to an unencrypted scheme is refused outright, whether or not
        // credentials are involved.
        if (IsSchemeDowngrade(url, destino))
            Recusa(EPixHttpException(
                QStringLiteral("Redirecionamento recusado: %1 %2 levaria de https para %3")
                    .arg(metodo, url, destino)));
        const bool outraOrigem = !CredenciaisPermitidas(destino);
        // Credentials in the headers can be removed for another origin, but those in the body
        // cannot without changing the request, so it stops here.
        if (outraOrigem && FCredenciaisNoCorpo)
            Recusa(EPixHttpException(
                QStringLiteral("Redirecionamento recusado: %1 %2 levaria credenciais para %3")
                    .arg(metodo, url, destino)));

        // Saved because Clear resets ResultCode to 0, and the choice of method below needs it.
        const int codigo = FHttp->ResultCode;
        FHttp->Clear();
        FHttp->Headers()->SetText(cabecalhos);
        if (outraOrigem) {
            // Credentials stay with the origin they were meant for.
            for (int i = FHttp->Headers()->Count() - 1; i >= 0; --i) {
                // The loop runs from the end, so deleting a line does not shift those still to be
                // looked at.
                const QString nome = FHttp->Headers()->Get(i).section(u':', 0, 0).trimmed();
                if (nome.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0 ||
                    nome.compare(QLatin1String("x-sandbox-token"), Qt::CaseInsensitive) == 0)
                    FHttp->Headers()->Delete(i);
            }
        }
        FHttp->Document = corpo;
        FHttp->MimeType = tipo;
        // 303 turns any method into GET, 301 and 302 only a POST. A PUT answered with 302 is
        // repeated as PUT with its body, and 307 keeps method and body for all.
        if (codigo == 303 || ((codigo == 301 || codigo == 302) &&
                              metodo.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0)) {
            // A request that turns into a GET leaves its body behind (RFC 9110, 15.4).
            metodo = QStringLiteral("GET");
            FHttp->Document.clear();
            FHttp->MimeType.clear();
        }
        url = destino;
        ok = UmaTransmissao(metodo, url);
    }
    // Ends the comparison of origins; from here CredenciaisPermitidas accepts any address again.
    FOrigemCredenciais.clear();

    ARespostaHttp = FHttp->Response;
    const QString codificacao = FHttp->ResponseHeader(QStringLiteral("Content-Encoding")).toLower();
    // A substring search, so variants such as "x-gzip" and lists of several encodings are
    // recognised too.
    if (codificacao.contains(QLatin1String("gzip")) ||
        codificacao.contains(QLatin1String("compress")) ||
        codificacao.contains(QLatin1String("deflate"))) {
        RegistrarLog(QStringLiteral("    Decompress Content"), 3);
        try {
            ARespostaHttp = DecodeContent(ARespostaHttp);
        } catch (const ENetError &) {
            // A body that cannot be unpacked raises an exception, so unreadable bytes never reach
            // the JSON readers.
            Recusa(EPixHttpException(
                QStringLiteral("Resposta compactada ilegível: %1 %2").arg(metodo, url)));
        }
        // Written back because PreencherProblemaHttp takes its error text from the HTTP object.
        FHttp->Response = ARespostaHttp;
    }
    RegistrarLog(QStringLiteral("Resp.Body:") + CRLF + Texto(ARespostaHttp), 3);
    AResultCode = FHttp->ResultCode;

    // The handler comes after decoding and therefore sees plain content.
    if (QuandoReceberRespostaHttp) {
        RegistrarLog(
            QStringLiteral("ChamarEventoQuandoReceberRespostaHttp( %1, %2 )").arg(url, metodo), 3);
        const int codigoAntes = AResultCode;
        const QByteArray respostaAntes = ARespostaHttp;
        QuandoReceberRespostaHttp(url, metodo, ARespostaHttp, AResultCode,
                                  FHttp->ResponseHeaders());
        RegistrarRespostaModificada(codigoAntes, AResultCode, respostaAntes, ARespostaHttp,
                                    QStringLiteral("  RespostaHttp Modificada:"));
        // Keeps the HTTP object in step with what the handler decided, so a problem record filled
        // from it shows the same code and body.
        FHttp->ResultCode = AResultCode;
        FHttp->Response = ARespostaHttp;
    }
    return ok;
}

// -- Errors

void TPixCDPSP::TratarRetornoComErro(int AResultCode, const QByteArray &ARespostaHttp,
                                     TPIXProblema &AProblema)
{
    RegistrarLog(QStringLiteral("TratarRetornoComErro( %1 )").arg(AResultCode), 3);
    // The token was refused: the next PrepararHTTP logs in again. The current request is not
    // repeated.
    if (AResultCode == 401)
        FAutenticado = false;
    AProblema.Clear();
    if (ARespostaHttp.trimmed().isEmpty()) {
        PreencherProblemaHttp(AProblema);
        return;
    }
    // Stateless makes a sequence cut off at the end count as an error as well. Text that is not
    // valid UTF-8, such as a lone byte E3 for "ã", is then read as ANSI.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8(ARespostaHttp);
    const QByteArray json = utf8.hasError() ? DecodeAnsi(ARespostaHttp).toUtf8() : texto.toUtf8();
    // A failed parse may leave fields half filled, so the record is emptied before the HTTP data
    // goes in.
    if (!AProblema.LerJSON(json))
        AProblema.Clear();
    if (AProblema.Detail.isEmpty())
        PreencherProblemaHttp(AProblema);
}

// Fills only what is still empty, so status and title supplied by the provider, or a detail set by
// RecusarResposta, are kept.
void TPixCDPSP::PreencherProblemaHttp(TPIXProblema &AProblema)
{
    if (AProblema.Status == 0)
        AProblema.Status = FHttp->ResultCode;
    if (AProblema.Title.isEmpty())
        AProblema.Title = FHttp->ResultString;
    if (AProblema.Detail.isEmpty())
        AProblema.Detail = Texto(FHttp->Response);
}

// ---------------------------------------------------------------------------------------------
// Endpoints

TPixEndPoint::TPixEndPoint(TPixCDPSP *AOwner, const QString &AEndPoint)
    : FPSP(AOwner), FEndPoint(AEndPoint)
{
    if (!AOwner)
        throw EPixException(SemPSP);
}

// ABody is a copy that AjustarCorpo may change before it is encoded. Call this after PrepararHTTP,
// which empties document and MIME type.
void TPixEndPoint::DefinirCorpoJSON(const QString &AMethod, QString ABody)
{
    FPSP->AjustarCorpo(AMethod, FEndPoint, ABody);
    Http()->Document = ABody.toUtf8();
    Http()->MimeType = QStringLiteral("application/json");
}

bool TPixEndPoint::Enviar(const QString &AMethod, int ASucesso, QByteArray &ARespostaHttp)
{
    int codigo = 0;
    // The returned flag is not needed: without an answer the code is 0, which matches no expected
    // status and leads to the error branch.
    FPSP->AcessarEndPoint(AMethod, FEndPoint, codigo, ARespostaHttp);
    if (codigo == ASucesso)
        return true;
    FPSP->TratarRetornoComErro(codigo, ARespostaHttp, FProblema);
    return false;
}

void TPixEndPoint::RecusarResposta(const QString &AMotivo, const QByteArray &ARespostaHttp)
{
    FProblema.Clear();
    // Set before PreencherProblemaHttp, which leaves a filled detail alone. At most 512 bytes of
    // the answer are quoted.
    FProblema.Detail = AMotivo + QStringLiteral(": ") + Texto(ARespostaHttp.left(512));
    FPSP->PreencherProblemaHttp(FProblema);
}

TPixEndPointLoc::TPixEndPointLoc(TPixCDPSP *AOwner) : TPixEndPoint(AOwner, QStringLiteral("/loc"))
{
}

void TPixEndPointLoc::Clear()
{
    FProblema.Clear();
    FLocSolicitada.Clear();
    FLocCompleta.Clear();
    FCopiaECola.clear();
}

bool TPixEndPointLoc::CriarLocation(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("CriarLocation( %1 )").arg(ATxId), 2);
    // The request body is read before Clear, further down, empties FLocSolicitada.
    QString corpo = FLocSolicitada.AsJSON().trimmed();
    // An object with nothing between its braces counts as no request, and the default asks for a
    // location of type "cob".
    if (QString(corpo).remove(u'{').remove(u'}').trimmed().isEmpty())
        corpo = QStringLiteral("{\"tipoCob\" : \"cob\"}");
    PrepararHTTP();
    DefinirCorpoJSON(QStringLiteral("POST"), corpo);
    // Empties only this endpoint's data, so the document just placed in the HTTP object stays.
    Clear();

    QByteArray resposta;
    if (!Enviar(QStringLiteral("POST"), 201, resposta) || !LerLocation(resposta))
        return false;
    TPixCDLoc *pixCD = FPSP->PixCD();
    // The ready-to-paste text is built only when the answer brought none and the receiver has a
    // name and a city, which the payload requires.
    if (FCopiaECola.isEmpty() && pixCD && !pixCD->Recebedor()->Nome().isEmpty() &&
        !pixCD->Recebedor()->Cidade().isEmpty() && !FLocCompleta.Location.isEmpty()) {
        try {
            FCopiaECola = pixCD->GerarQRCodeDinamico(FLocCompleta.Location);
        } catch (const Exception &) {
            // The provider has already created the location, so a payload that cannot be built
            // leaves this text empty and the call still succeeds.
            FCopiaECola.clear();
        }
    }
    return true;
}

bool TPixEndPointLoc::ConsultarLocation(const QString &AIdLocation)
{
    // Without an id the address would be the bare "/loc", so no request is sent. FProblema keeps
    // its earlier content in this case.
    if (AIdLocation.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("ConsultarLocation( %1 )").arg(AIdLocation), 2);
    Clear();
    PrepararHTTP();
    // Has to follow PrepararHTTP, which clears the path parameters.
    URLPathParams().Add(AIdLocation);
    QByteArray resposta;
    return Enviar(QStringLiteral("GET"), 200, resposta) && LerLocation(resposta);
}

// A success status is not enough: an answer that cannot be parsed or has a blank location is
// turned into a problem, and no partial data remains.
bool TPixEndPointLoc::LerLocation(const QByteArray &ARespostaHttp)
{
    if (FLocCompleta.LerJSON(ARespostaHttp) && !FLocCompleta.Location.trimmed().isEmpty())
        return true;
    FLocCompleta.Clear();
    RecusarResposta(QStringLiteral("A resposta do PSP não traz a location"), ARespostaHttp);
    return false;
}

// ---------------------------------------------------------------------------------------------
// TPixValorEmbaralhado

QString TPixValorEmbaralhado::Aplicar(const QString &ATexto, const QString &AChave)
{
    // This is the state before the first SetValor; the text is then returned as it stands.
    if (AChave.isEmpty())
        return ATexto;
    QString resultado = ATexto;
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        const QChar k = AChave.at(i % AChave.size());
        // XOR with a repeating key, so applying it twice restores the text: "A" (0x41) with key
        // "1" (0x31) gives 0x70, and again 0x41. A character equal to its key character is left as
        // it is, since XOR would make it zero; the second pass leaves it alone too.
        if (resultado.at(i) != k)
            resultado[i] = QChar(char16_t(resultado.at(i).unicode() ^ k.unicode()));
    }
    return resultado;
}

QString TPixValorEmbaralhado::Valor() const
{
    return Aplicar(FTexto, FChave);
}

// Returns whether the value changed, which the setters use to decide if a new login is needed.
bool TPixValorEmbaralhado::SetValor(const QString &AValor)
{
    if (AValor == Valor())
        return false;
    // Each change takes a new nine-digit key from the time of day. Key and text belong together,
    // so the key must be set before the text is converted.
    FChave = FormatDateTime(QStringLiteral("hhnnsszzz"), Now());
    FTexto = Aplicar(AValor, FChave);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TPixPSPCertificate

TPixPSPCertificate::TPixPSPCertificate(TComponent *AOwner) : TPixCDPSP(AOwner) {}

void TPixPSPCertificate::SetClientID(const QString &AValor)
{
    // The token was issued for the former client id, so a change forces a login at the next
    // preparation; setting the same id again does not.
    if (FClientID.SetValor(AValor))
        FAutenticado = false;
}

void TPixPSPCertificate::SetClientSecret(const QString &AValor)
{
    // Same rule as for the client id: only a different secret ends the session.
    if (FClientSecret.SetValor(AValor))
        FAutenticado = false;
}

void TPixPSPCertificate::SetArquivoCertificado(const QString &AValor)
{
    // File name and bytes exclude each other: setting one clears the other, so the last one set
    // applies. The key and the PFX follow the same rule.
    FArquivoCertificado = AValor.trimmed();
    FCertificado.clear();
}

void TPixPSPCertificate::SetArquivoChavePrivada(const QString &AValor)
{
    FArquivoChavePrivada = AValor.trimmed();
    FChavePrivada.clear();
}

void TPixPSPCertificate::SetArquivoPFX(const QString &AValor)
{
    FArquivoPFX = AValor.trimmed();
    FPFX.clear();
}

void TPixPSPCertificate::SetCertificado(const QByteArray &AValor)
{
    FCertificado = AValor;
    FArquivoCertificado.clear();
}

void TPixPSPCertificate::SetChavePrivada(const QByteArray &AValor)
{
    FChavePrivada = AValor;
    FArquivoChavePrivada.clear();
}

void TPixPSPCertificate::SetPFX(const QByteArray &AValor)
{
    FPFX = AValor;
    FArquivoPFX.clear();
}

// The arguments are ignored here: the answer depends only on whether bytes or a file name have
// been set.
bool TPixPSPCertificate::UsaPFX(const QString &, const QString &)
{
    return !FPFX.isEmpty() || !FArquivoPFX.isEmpty();
}

bool TPixPSPCertificate::UsaCertificado(const QString &, const QString &)
{
    return !FCertificado.isEmpty() || !FArquivoCertificado.isEmpty();
}

bool TPixPSPCertificate::UsaChavePrivada(const QString &, const QString &)
{
    return !FChavePrivada.isEmpty() || !FArquivoChavePrivada.isEmpty();
}

QStringList TPixPSPCertificate::ValoresSecretos() const
{
    // Adds the client secret and the PFX password to the tokens, so these are masked in traces as
    // well.
    return TPixCDPSP::ValoresSecretos() << ClientSecret() << FSenhaPFX.Valor();
}

// Runs for every transmission, redirects included, and hands the HTTP object either a PFX or a
// certificate and key.
void TPixPSPCertificate::ConfigurarHeaders(const QString &AMethod, const QString &AURL)
{
    TPixCDPSP::ConfigurarHeaders(AMethod, AURL);
    // The material of an earlier transmission never rides along with this one.
    TPixHttp *http = Http();
    http->ClearTLS();
    const QByteArray senha = SenhaPFX();
    if (UsaPFX(AMethod, AURL)) {
        if (!FPFX.isEmpty())
            http->PFX = FPFX;
        else
            http->PFXFile = FArquivoPFX;
        http->KeyPassword = senha;
        // A PFX bundles certificate and key, so separately configured ones are not handed over as
        // well.
        return;
    }
    if (UsaCertificado(AMethod, AURL)) {
        if (!FCertificado.isEmpty())
            http->Certificate = FCertificado;
        else
            http->CertificateFile = FArquivoCertificado;
    }
    if (UsaChavePrivada(AMethod, AURL)) {
        if (!FChavePrivada.isEmpty())
            http->PrivateKey = FChavePrivada;
        else
            http->PrivateKeyFile = FArquivoChavePrivada;
        // The PFX password also serves as the password of a separate private key.
        http->KeyPassword = senha;
    }
}
