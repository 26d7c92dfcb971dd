/*
 * Obtains an access token from the bank, tells the request pipeline which URLs, headers and
 * certificates to use, and exchanges certificate requests for certificates. Hosts come from the
 * settings, and the environment of the linked PixCD selects between the production hosts and the
 * portal. Autenticar stores the token that later requests and the certificate calls use. Requests
 * share one HTTP object, so each one clears it before filling in its own headers and body.
 * ConfigurarPixCDLoc prepares a client and PSP pair from a configuration record.
 */
#include "banking/pix/PixCDPSPItau.h"

#include "platform/net/SecretMask.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

// The initialisers follow the field order of TPixHostsItau. All four fields are QString, so
// reordering them in the struct would swap hosts without a compile error.
TPixHostsItau TPixHostsItau::DasConfiguracoes()
{
    return {
        SettingValue(QStringLiteral("pix/itau_host_seguranca"), QStringLiteral("sts.itau.com.br")),
        SettingValue(QStringLiteral("pix/itau_host_api"), QStringLiteral("secure.api.itau")),
        SettingValue(QStringLiteral("pix/itau_host_portal"),
                     QStringLiteral("devportal.itau.com.br")),
        SettingValue(QStringLiteral("pix/arquivo_ca"))};
}

TPixCDPSPItau::TPixCDPSPItau(TComponent *AOwner)
    : TPixPSPCertificate(AOwner), FOpenSSL(std::make_unique<TPixOpenSSLUtils>())
{
    // The settings are read once, here. An object that already exists takes up different hosts
    // only through SetHosts.
    SetHosts(TPixHostsItau::DasConfiguracoes());
}

TPixCDPSPItau::~TPixCDPSPItau() = default;

void TPixCDPSPItau::SetHosts(const TPixHostsItau &AValor)
{
    FHosts = AValor;
    // The authority file goes to the HTTP object together with the hosts, since it serves to
    // verify their certificates.
    Http()->CaFile = AValor.ArquivoCA;
}

// False when no PixCD is linked, and also for pre-production: every URL chosen through this method
// then points at the portal, as in the test environment.
bool TPixCDPSPItau::Producao() const
{
    return PixCD() && PixCD()->Ambiente() == ambProducao;
}

QString TPixCDPSPItau::Endereco(const QString &AHost, const QString &ACaminho) const
{
    return QStringLiteral("https://") + AHost + ACaminho;
}

QString TPixCDPSPItau::URLToken() const
{
    return Producao() ? Endereco(FHosts.Seguranca, QStringLiteral("/as/token.oauth2"))
                      : Endereco(FHosts.Portal, QStringLiteral("/api/jwt"));
}

QString TPixCDPSPItau::URLSolicitacaoCertificado() const
{
    return Producao()
               ? Endereco(FHosts.Seguranca, QStringLiteral("/seguranca/v1/certificado/solicitacao"))
               : Endereco(FHosts.Portal,
                          QStringLiteral("/sandboxapi/seguranca/v1/certificado/solicitacao"));
}

QString TPixCDPSPItau::URLRenovacaoCertificado() const
{
    return Producao()
               ? Endereco(FHosts.Seguranca, QStringLiteral("/seguranca/v1/certificado/renovacao"))
               : Endereco(FHosts.Portal,
                          QStringLiteral("/sandboxapi/seguranca/v1/certificado/renovacao"));
}

// Decides by the argument and not by Producao(), so it also answers without a linked PixCD.
QString TPixCDPSPItau::ObterURLAmbiente(TPixCDAmbienteLoc AAmbiente)
{
    return AAmbiente == ambProducao
               ? Endereco(FHosts.API, QStringLiteral("/pix_recebimentos/v2"))
               : Endereco(FHosts.Portal, QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2"));
}

// Narrows the base class's answer: production only, and not for a URL containing "/solicitacao",
// because the first certificate is requested before the client has one to present. The renewal URL
// ends in "/renovacao" and passes this test.
bool TPixCDPSPItau::UsaCertificado(const QString &AMethod, const QString &AURL)
{
    return TPixPSPCertificate::UsaCertificado(AMethod, AURL) && Producao() &&
           !AURL.contains(QLatin1String("/solicitacao"));
}

// Keeps the same conditions as UsaCertificado, since a client certificate is of use in TLS only
// with its private key. Change the two together.
bool TPixCDPSPItau::UsaChavePrivada(const QString &AMethod, const QString &AURL)
{
    return TPixPSPCertificate::UsaChavePrivada(AMethod, AURL) && Producao() &&
           !AURL.contains(QLatin1String("/solicitacao"));
}

QStringList TPixCDPSPItau::ValoresSecretos() const
{
    return TPixPSPCertificate::ValoresSecretos() << FTokenTemporario;
}

void TPixCDPSPItau::ConfigurarHeaders(const QString &AMethod, const QString &AURL)
{
    TPixPSPCertificate::ConfigurarHeaders(AMethod, AURL);
    // A correlation ID that was set is repeated on each request until it is changed; a blank one
    // gets a new GUID per request.
    const QString correlacao = FxCorrelationID.trimmed();
    Http()->Headers()->Add(QStringLiteral("x-correlationID: ") +
                           (correlacao.isEmpty() ? CriarGUIDTexto() : correlacao));
    // Narrower than !Producao(): pre-production gets no sandbox token. The token also stays out of
    // requests to URLs that CredenciaisPermitidas refuses.
    if (PixCD() && PixCD()->Ambiente() == ambTeste && !FpAccessToken.isEmpty() &&
        CredenciaisPermitidas(AURL))
        Http()->Headers()->Add(QStringLiteral("x-sandbox-token: ") + FpAccessToken);
}

void TPixCDPSPItau::AjustarParametrosConsulta(const QString &, const QString &)
{
    if (!FSandboxStatusCode.isEmpty())
        FURLQueryParams.Add(QStringLiteral("status_code=") + FSandboxStatusCode);
}

// -- Token

TPixRespostaToken LerRespostaToken(const QByteArray &AResposta, TDateTime AAgora)
{
    // A body that is not a JSON object yields an empty object here, so both tokens stay empty and
    // the validity equals AAgora.
    const QJsonObject json = QJsonDocument::fromJson(AResposta).object();
    TPixRespostaToken token;
    token.AccessToken = json.value(QLatin1String("access_token")).toString();
    token.RefreshToken = json.value(QLatin1String("refresh_token")).toString();
    const QJsonValue expira = json.value(QLatin1String("expires_in"));
    // Both 3600 and "3600" give 3600. A missing value or a text that is no number gives 0.
    double segundos = expira.isString() ? expira.toString().toDouble() : expira.toDouble();
    // A lifetime that is no number of seconds ahead (negative, not a number, infinite) lapses at
    // once, as a missing one does: the next request renews the token.
    if (!std::isfinite(segundos) || segundos < 0)
        segundos = 0;
    // TDateTime counts days, hence the division by 86400: 3600.9 is floored to 3600 and adds 1/24
    // of a day, one hour.
    token.Validade = AAgora + std::floor(segundos) / 86400.0;
    return token;
}

void TPixCDPSPItau::Autenticar()
{
    LimparHTTP();
    const QString url = URLToken();
    TPixQueryParams formulario;
    formulario.Add(QStringLiteral("grant_type=client_credentials"));
    formulario.Add(QStringLiteral("client_id=") + ClientID());
    formulario.Add(QStringLiteral("client_secret=") + ClientSecret());
    Http()->Document = formulario.AsURL().toLatin1();
    Http()->MimeType = QStringLiteral("application/x-www-form-urlencoded");

    int codigo = 0;
    QByteArray resposta;
    FCredenciaisNoCorpo = true;
    {
        // The flag marks the credentials as being in the body for this one transmission. The guard
        // resets it even when TransmitirHttp throws, so it cannot carry over to a later request.
        TScopeExit restaura([&] { FCredenciaisNoCorpo = false; });
        TransmitirHttp(QStringLiteral("POST"), url, codigo, resposta);
    }

    if (codigo != 200)
        Recusa(EPixHttpException(MensagemErroHttp(QStringLiteral("POST"), url)));
    const TPixRespostaToken token = LerRespostaToken(resposta, Now());
    FpAccessToken = token.AccessToken;
    FpRefreshToken = token.RefreshToken;
    FValidadeToken = token.Validade;
    if (FpAccessToken.trimmed().isEmpty())
        Recusa(EPixHttpException(QStringLiteral("Erro de Autenticação")));
    // Reached only after a 200 with a non-blank token, so a token must be stored before the object
    // counts as authenticated.
    FAutenticado = true;
}

// -- Certificates

void TPixCDPSPItau::CarregarChavePrivadaCSR()
{
    // The sources are tried in order: file, key held in memory, callback. A configured path that
    // does not exist on disk falls through to the next source. When none supplies a key, the
    // method returns without loading one and raises nothing itself.
    if (!ArquivoChavePrivada().isEmpty() && QFile::exists(ArquivoChavePrivada())) {
        FOpenSSL->CarregarChavePrivadaDeArquivo(ArquivoChavePrivada(), SenhaPFX());
    } else if (!ChavePrivada().isEmpty()) {
        FOpenSSL->CarregarChavePrivada(ChavePrivada(), SenhaPFX());
    } else if (QuandoNecessitarCredenciais) {
        QByteArray chave;
        QuandoNecessitarCredenciais(crePrivKey, chave);
        if (!chave.trimmed().isEmpty())
            FOpenSSL->CarregarChavePrivada(chave, SenhaPFX());
    }
}

// A value of spaces alone counts as missing. ANome goes into the message, so the user learns which
// property to fill in.
void TPixCDPSPItau::ExigirPropriedade(const QString &AValor, const QString &ANome) const
{
    if (AValor.trimmed().isEmpty())
        throw EPixPSPException(QStringLiteral("Propriedade %1 não atribuida").arg(ANome));
}

// The properties are checked one by one, so the exception names the first that is missing. Values
// are trimmed before they enter the request, and the country is fixed as BR.
QString TPixCDPSPItau::GerarCertificadoCSR()
{
    if (!PixCD())
        throw EPixException(QStringLiteral("Componente PSP não atribuido"));
    CarregarChavePrivadaCSR();
    const TPixRecebedor *recebedor = PixCD()->Recebedor();
    ExigirPropriedade(ClientID(), QStringLiteral("ClientID"));
    ExigirPropriedade(recebedor->Nome(), QStringLiteral("PixCD.Recebedor.Nome"));
    ExigirPropriedade(recebedor->Cidade(), QStringLiteral("PixCD.Recebedor.Cidade"));
    ExigirPropriedade(recebedor->UF(), QStringLiteral("PixCD.Recebedor.UF"));
    ExigirPropriedade(PixCD()->DadosAutomacao()->NomeAplicacao,
                      QStringLiteral("PixCD.DadosAutomacao.NomeAplicacao"));
    return FOpenSSL->CriarRequisicaoCertificado(ClientID().trimmed(), recebedor->Nome().trimmed(),
                                                PixCD()->DadosAutomacao()->NomeAplicacao.trimmed(),
                                                recebedor->Cidade().trimmed(),
                                                recebedor->UF().trimmed(), QStringLiteral("BR"));
}

// Sets only the body and its type. The caller must already have cleared the HTTP object and added
// the authorization. PEM text is ASCII, so toLatin1 loses nothing.
QString TPixCDPSPItau::EnviarCSR(const QString &AURL, const QString &ACSR)
{
    Http()->Document = ACSR.toLatin1();
    Http()->MimeType = QStringLiteral("text/plain");
    int codigo = 0;
    QByteArray resposta;
    TransmitirHttp(QStringLiteral("POST"), AURL, codigo, resposta);
    if (codigo != 200)
        Recusa(EPixHttpException(MensagemErroHttp(QStringLiteral("POST"), AURL)));
    return QString::fromUtf8(resposta);
}

QString TPixCDPSPItau::SolicitarCertificado(const QString &TokenTemporario)
{
    if (!PixCD())
        throw EPixException(QStringLiteral("Componente PSP não atribuido"));
    // Outside production the access token serves as the bearer. Authentication has to come before
    // LimparHTTP, because Autenticar fills the same HTTP object with its own form.
    if (!Producao())
        VerificarAutenticacao();
    const QString url = URLSolicitacaoCertificado();
    // Built before the HTTP object is touched, so a missing property raises before any of this
    // request is set up.
    const QString csr = GerarCertificadoCSR();
    LimparHTTP();
    // A blank argument falls back to the stored access token. If that is empty too, no
    // Authorization header is added.
    const QString bearer =
        TokenTemporario.trimmed().isEmpty() ? FpAccessToken : TokenTemporario.trimmed();
    // Held in the field during the call so that ValoresSecretos lists it; the guard below clears
    // it on return and on an exception.
    FTokenTemporario = TokenTemporario.trimmed();
    if (!bearer.isEmpty())
        Http()->Headers()->Insert(0, QStringLiteral("Authorization:Bearer ") + bearer);
    TScopeExit esqueceToken([this] { FTokenTemporario.clear(); });
    return EnviarCSR(url, csr);
}

QString TPixCDPSPItau::RenovarCertificado()
{
    if (!PixCD())
        throw EPixException(QStringLiteral("Componente PSP não atribuido"));
    if (!Producao())
        VerificarAutenticacao();
    const QString url = URLRenovacaoCertificado();
    const QString csr = GerarCertificadoCSR();
    LimparHTTP();
    PrepararHTTP();
    // Renewal takes its authorization from the common pipeline, unlike SolicitarCertificado, which
    // writes the header itself to allow for a temporary token.
    ConfigurarAutenticacao(QStringLiteral("POST"), QStringLiteral("/renovacao"));
    return EnviarCSR(url, csr);
}

// ---------------------------------------------------------------------------------------------

bool ConfigurarPixCDLoc(const TConfiguracaoPix &AConfiguracao, TPixCDLoc *APixCD,
                        TPixCDPSPItau *APSP)
{
    TPixRecebedor *recebedor = APixCD->Recebedor();
    recebedor->SetNome(AConfiguracao.RecebedorNome);
    recebedor->SetCEP(AConfiguracao.RecebedorCEP);
    recebedor->SetCidade(AConfiguracao.RecebedorCidade);
    recebedor->SetUF(AConfiguracao.RecebedorUF);

    bool configurado = false;
    // CodigoBanco is a double, but 341 is represented exactly, so the equality test is reliable.
    // For another code APSP is left untouched.
    if (AConfiguracao.CodigoBanco == 341) {
        APixCD->SetPSP(APSP);
        APSP->SetChavePIX(AConfiguracao.ChavePIX);
        APSP->SetClientID(AConfiguracao.ClientID);
        APSP->SetClientSecret(AConfiguracao.ClientSecret);
        APSP->SetArquivoChavePrivada(AConfiguracao.ArqChavePrivada);
        APSP->SetArquivoCertificado(AConfiguracao.ArqCertificado);
        configurado = true;
    }
    // Checked before the cast, which would accept any integer: 0 to 2 pass, -1 and 3 raise. The
    // recipient and PSP values above have been assigned by then.
    if (AConfiguracao.Ambiente < int(ambTeste) || AConfiguracao.Ambiente > int(ambPreProducao))
        throw EPixException(
            QStringLiteral("Ambiente PIX inválido: %1 (0 teste, 1 produção, 2 pré-produção)")
                .arg(AConfiguracao.Ambiente));
    APixCD->SetAmbiente(TPixCDAmbienteLoc(AConfiguracao.Ambiente));
    APixCD->SetTimeOut(AConfiguracao.TimeOut);
    return configurado;
}
