// The PSP of bank 341: OAuth2 client-credentials token, API base URLs per environment, its
// headers, client certificates in production only, and certificate request and renewal on a
// CSR signed with SHA-512; with the configuration record of one PIX call and the procedure that
// sets up a client pair from it. The bank's three host names are settings (group "pix").
#pragma once

#include "banking/pix/PixCDLoc.h"
#include "banking/pix/PixOpenSSL.h"

#include <QString>
#include <functional>
#include <memory>

// The configuration of one PIX call.
struct TConfiguracaoPix {
    QString ChavePIX;
    QString RecebedorNome;
    QString RecebedorCEP;
    QString RecebedorCidade;
    QString RecebedorUF;
    int Ambiente = 0; // ordinal of TPixCDAmbienteLoc
    int TimeOut = 0;  // ms
    double CodigoBanco = 0;
    QString ClientID;
    QString ClientSecret;
    QString ArqChavePrivada;
    QString ArqCertificado;
};

// The bank's hosts ("host" or "host:port"), from the settings "pix/itau_host_seguranca",
// "pix/itau_host_api" and "pix/itau_host_portal", and an extra authority file trusted for their
// certificates ("pix/arquivo_ca", empty: the system's store only).
struct TPixHostsItau {
    QString Seguranca;
    QString API;
    QString Portal;
    QString ArquivoCA;
    static TPixHostsItau DasConfiguracoes();
};

// The PSP's answer to a token request (OAuth2 client credentials) as read: "access_token",
// "refresh_token", and the moment the access token lapses, AAgora plus the whole seconds of
// "expires_in" (a number, or a text holding one; one that is no number of seconds ahead counts
// as none, and the token lapses at once). An access token left empty means the answer gave
// none.
struct TPixRespostaToken {
    QString AccessToken;
    QString RefreshToken;
    TDateTime Validade = 0;
};
TPixRespostaToken LerRespostaToken(const QByteArray &AResposta, TDateTime AAgora);

using TPixQuandoNecessitarCredenciais =
    std::function<void(TPixOpenSSLCredential ATipo, QByteArray &ACredencial)>;

class TPixCDPSPItau : public TPixPSPCertificate {
    ORLEX_CLASS(TPixCDPSPItau)
public:
    explicit TPixCDPSPItau(TComponent *AOwner = nullptr);
    ~TPixCDPSPItau() override;

    TPIXAPIVersion APIVersion() const { return FpAPIVersion; }
    void SetAPIVersion(TPIXAPIVersion AValor) { FpAPIVersion = AValor; }
    TPixQuandoNecessitarCredenciais QuandoNecessitarCredenciais;
    QString xCorrelationID() const { return FxCorrelationID; }
    void SetxCorrelationID(const QString &AValor) { FxCorrelationID = AValor; }
    QString SandboxStatusCode() const { return FSandboxStatusCode; }
    void SetSandboxStatusCode(const QString &AValor) { FSandboxStatusCode = AValor; }
    // The hosts in use (read from the settings when the PSP is created).
    const TPixHostsItau &Hosts() const { return FHosts; }
    void SetHosts(const TPixHostsItau &AValor);

    void Autenticar() override;
    // Sends a CSR for a new client certificate and answers the bank's text (the certificate).
    QString SolicitarCertificado(const QString &TokenTemporario = QString());
    // Sends a CSR to renew the client certificate (in production with the current one).
    QString RenovarCertificado();
    // The PKCS#10 request of the client, signed with SHA-512 by the private key, as PEM.
    QString GerarCertificadoCSR();

    QString URLToken() const;
    QString URLSolicitacaoCertificado() const;
    QString URLRenovacaoCertificado() const;

protected:
    QString ObterURLAmbiente(TPixCDAmbienteLoc AAmbiente) override;
    void ConfigurarHeaders(const QString &AMethod, const QString &AURL) override;
    void AjustarParametrosConsulta(const QString &AMethod, const QString &AEndPoint) override;
    bool UsaCertificado(const QString &AMethod, const QString &AURL) override;
    bool UsaChavePrivada(const QString &AMethod, const QString &AURL) override;
    QStringList ValoresSecretos() const override;

private:
    bool Producao() const;
    QString Endereco(const QString &AHost, const QString &ACaminho) const;
    void CarregarChavePrivadaCSR();
    void ExigirPropriedade(const QString &AValor, const QString &ANome) const;
    // Posts the CSR as text/plain and answers the body of a 200.
    QString EnviarCSR(const QString &AURL, const QString &ACSR);

    std::unique_ptr<TPixOpenSSLUtils> FOpenSSL;
    QString FxCorrelationID;
    QString FSandboxStatusCode;
    QString FTokenTemporario;
    TPixHostsItau FHosts;
};

// Sets up the pair from the record: the recipient (normalised; an invalid state code raises),
// and for bank 341 the link, key and credentials (true); any other bank links nothing (false).
// The environment and time-out are set in both cases.
bool ConfigurarPixCDLoc(const TConfiguracaoPix &AConfiguracao, TPixCDLoc *APixCD,
                        TPixCDPSPItau *APSP);
