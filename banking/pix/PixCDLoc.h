// The PIX client of the boleto side: the component TPixCDLoc (recipient, environment, time-out,
// proxy, trace log, static and dynamic BR Codes) and the PSP base TPixCDPSP with its whole request
// pipeline (authentication check, URL building, headers, transmission with redirects and
// decompression, error handling, trace hooks), the location endpoint "/loc", and the
// certificate-capable PSP TPixPSPCertificate that attaches client TLS material to each request.
// A component and its PSP are linked both ways and live for one operation.
#pragma once

#include "banking/pix/PixBase.h"
#include "banking/pix/PixSchemas.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <set>

class TPixCDPSP;

enum TPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

enum TPixPSPScope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead
};
using TPixPSPScopes = std::set<TPixPSPScope>;

// HTTP and authentication failures, and operations a PSP does not implement.
class EPixHttpException : public EPixException {
public:
    using EPixException::EPixException;
    QString ClassName() const override { return QStringLiteral("EPixHttpException"); }
};

// A property the PSP needs is missing.
class EPixPSPException : public EPixException {
public:
    using EPixException::EPixException;
    QString ClassName() const override { return QStringLiteral("EPixPSPException"); }
};

// The recipient printed into every BR Code; each setter normalises its value.
class TPixRecebedor : public TObject {
    ORLEX_CLASS(TPixRecebedor)
public:
    QString Nome() const { return FNome; }
    // Trimmed, cut to 25 characters, accents removed.
    void SetNome(const QString &AValor);
    QString Cidade() const { return FCidade; }
    // Trimmed, cut to 15 characters, accents removed.
    void SetCidade(const QString &AValor);
    QString UF() const { return FUF; }
    // Trimmed; a value that is not a state code raises EPixException with the reason.
    void SetUF(const QString &AValor);
    QString CEP() const { return FCEP; }
    void SetCEP(const QString &AValor); // digits only
    int CodCategoriaComerciante() const { return FCodCategoriaComerciante; }
    // 0, or 100 to 9999; anything else raises "MCC fora da Faixa, 0100-9999".
    void SetCodCategoriaComerciante(int AValor);

    // Empties Nome, Cidade and CEP and sets the category to 0 (UF stays).
    void Clear();
    void Assign(const TPixRecebedor &ASource);

private:
    QString FNome, FCidade, FUF, FCEP;
    int FCodCategoriaComerciante = 0;
};

class TPixDadosAutomacao : public TObject {
    ORLEX_CLASS(TPixDadosAutomacao)
public:
    QString NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
    void Clear() { *this = TPixDadosAutomacao(); }
    void Assign(const TPixDadosAutomacao &ASource) { *this = ASource; }
};

class TPixHttpProxy : public TObject {
    ORLEX_CLASS(TPixHttpProxy)
public:
    QString Host, Port, User, Pass;
    void Clear() { *this = TPixHttpProxy(); }
    void Assign(const TPixHttpProxy &ASource) { *this = ASource; }
};

// Lines "name=value" that make the query of a URL.
class TPixQueryParams : public TStringList {
    ORLEX_CLASS(TPixQueryParams)
public:
    // Every line with a name as name "=" value, both percent-encoded (RFC 3986), joined by "&".
    QString AsURL() const;
    // Clears the list and reads "?a=1&b=2": trimmed, one leading "?" dropped, split at "&" and
    // each name and value percent-decoded (an encoded "&" or "=" stays inside its value).
    void SetAsURL(const QString &AValue);
};

// The HTTP client a PSP owns: the request being built (header lines, body, content type), the
// TLS material, proxy and time-out of the next transmission, and the answer of the last one.
// Redirects are never followed here (the PSP's transmission does that).
class TPixHttp {
public:
    TPixHttp();
    ~TPixHttp();

    TStringList *Headers() const { return FHeaders.get(); } // "Name: value" lines
    QByteArray Document;                                    // request body
    QString MimeType;

    // TLS: data takes the place of the file of the same item; a PFX takes the place of both.
    QString CaFile; // extra authorities trusted for the server (empty: the system's)
    QString PFXFile;
    QByteArray PFX;
    QString CertificateFile;
    QByteArray Certificate;
    QString PrivateKeyFile;
    QByteArray PrivateKey;
    QByteArray KeyPassword;
    void ClearTLS();

    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int TimeOut = 0; // ms for connecting and for the whole exchange; 0: the client's own

    int ResultCode = 0;
    QString ResultString; // reason phrase, or why the transport failed (Portuguese)
    TStringList *ResponseHeaders() const { return FResponseHeaders.get(); }
    QByteArray Response;
    int LastError = 0; // the transport's error number, 0 when it succeeded

    // Empties the request (headers, body, content type) and the answer.
    void Clear();
    // The value of the first response header of the name (case ignored), or empty.
    QString ResponseHeader(const QString &AName) const;
    // Sends the request; false when the transport failed (ResultCode 0, ResultString says why).
    bool HTTPMethod(const QString &AMethod, const QString &AURL);

private:
    std::unique_ptr<TStringList> FHeaders;
    std::unique_ptr<TStringList> FResponseHeaders;
};

using TPixQuandoGravarLog = std::function<void(const QString &ALinha, bool &Tratado)>;
using TPixAntesAutenticar = std::function<void(QString &AToken, TDateTime &AValidadeToken)>;
using TPixDepoisAutenticar = std::function<void(const QString &AToken, TDateTime AValidadeToken)>;
using TPixQuandoTransmitirHttp =
    std::function<void(QString &AURL, QString &AMethod, QByteArray &ABody, TStrings *AHeaders)>;
using TPixQuandoReceberRespostaHttp =
    std::function<void(const QString &AURL, const QString &AMethod, QByteArray &ARespostaHttp,
                       int &AResultCode, TStrings *AHeaders)>;

// The client component.
class TPixCDLoc : public TPixComponent {
    ORLEX_CLASS(TPixCDLoc)
public:
    explicit TPixCDLoc(TComponent *AOwner = nullptr);

    TPixRecebedor *Recebedor() const { return FRecebedor.get(); }
    void SetRecebedor(const TPixRecebedor &AValor) { FRecebedor->Assign(AValor); }
    TPixDadosAutomacao *DadosAutomacao() const { return FDadosAutomacao.get(); }
    void SetDadosAutomacao(const TPixDadosAutomacao &AValor) { FDadosAutomacao->Assign(AValor); }
    TPixHttpProxy *Proxy() const { return FProxy.get(); }
    void SetProxy(const TPixHttpProxy &AValor) { FProxy->Assign(AValor); }
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int AValor) { FTimeOut = AValor; }
    TPixCDAmbienteLoc Ambiente() const { return FAmbiente; }
    void SetAmbiente(TPixCDAmbienteLoc AValor) { FAmbiente = AValor; }
    TPixCDPSP *PSP() const { return FPSP; }
    void SetPSP(TPixCDPSP *AValor);
    QString ArqLOG() const { return FArqLOG; }
    void SetArqLOG(const QString &AValor) { FArqLOG = AValor; }
    int NivelLog() const { return FNivelLog; }
    void SetNivelLog(int AValor) { FNivelLog = AValor; }
    TPixQuandoGravarLog QuandoGravarLog;

    // Offers the line to QuandoGravarLog and, unhandled, appends it to ArqLOG when NivelLog is at
    // least the level. Credentials are masked first. A line the file cannot take fails nothing:
    // it is said once on the error output (and again after a line was written), the file
    // keeping whole lines only.
    void RegistrarLog(const QString &ALinha, int aNivelLog = 1);

    QString GerarQRCodeEstatico(const QString &AChavePix, const Currency &AValor,
                                const QString &AInfoAdicional = QString(),
                                const QString &ATxId = QString());
    QString GerarQRCodeEstatico(const Currency &AValor, const QString &AInfoAdicional = QString(),
                                const QString &ATxId = QString());
    // The txid is traced only: a dynamic payload carries "***" (see GerarBRCodeDinamico).
    QString GerarQRCodeDinamico(const QString &ALocation, const QString &ATxId = QString(),
                                const Currency &AValor = Currency());

protected:
    void Notification(TComponent *AComponent, TOperation AOperation) override;

private:
    friend class TPixCDPSP;
    // Traces "Class: message" and raises the exception.
    template <class E> [[noreturn]] void Recusa(const E &AErro)
    {
        RegistrarLog(AErro.ClassName() + QStringLiteral(": ") + AErro.Message());
        throw AErro;
    }
    QString ValidarRecebedor() const;

    std::unique_ptr<TPixRecebedor> FRecebedor;
    std::unique_ptr<TPixDadosAutomacao> FDadosAutomacao;
    std::unique_ptr<TPixHttpProxy> FProxy;
    int FTimeOut = 90000;
    TPixCDAmbienteLoc FAmbiente = ambTeste;
    TPixCDPSP *FPSP = nullptr;
    QString FClassePSP; // the linked PSP's class, for the line written when it goes away
    QString FArqLOG;
    bool FFalhaLog = false; // the last line could not be written to ArqLOG
    int FNivelLog = 1;
};

class TPixEndPointLoc;

// The base of the PSPs.
class TPixCDPSP : public TPixComponent {
    ORLEX_CLASS(TPixCDPSP)
public:
    explicit TPixCDPSP(TComponent *AOwner = nullptr);
    ~TPixCDPSP() override;

    TPixCDLoc *PixCD() const { return FPixCD; }
    void SetPixCD(TPixCDLoc *AValor);
    QString ChavePIX() const { return FChavePIX; }
    // A different key is classified first; "Chave Inválida: %s" when it is no key.
    void SetChavePIX(const QString &AValor);
    TPIXTipoChave TipoChave() const { return FTipoChave; }
    const TPixPSPScopes &Scopes() const { return FScopes; }
    void SetScopes(const TPixPSPScopes &AValor) { FScopes = AValor; }

    TPixQuandoTransmitirHttp QuandoTransmitirHttp;
    TPixQuandoReceberRespostaHttp QuandoReceberRespostaHttp;
    TPixAntesAutenticar OnAntesAutenticar;
    TPixDepoisAutenticar OnDepoisAutenticar;

    bool Autenticado() const { return FAutenticado; }
    TDateTime ValidadeToken() const { return FValidadeToken; }
    TPixEndPointLoc *epLoc() const { return FepLoc.get(); }
    TPixHttp *Http() const { return FHttp.get(); }
    bool IsBacen() const { return true; }

    virtual void Clear();
    virtual void Autenticar();
    virtual void VerificarValidadeToken();
    virtual void RenovarToken();
    virtual void VerificarAutenticacao();

protected:
    void Notification(TComponent *AComponent, TOperation AOperation) override;

    // The pipeline, in the order a request meets it.
    virtual QString ObterURLAmbiente(TPixCDAmbienteLoc AAmbiente);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const QString &AMethod, const QString &AURL);
    virtual void ConfigurarAutenticacao(const QString &AMethod, const QString &AEndPoint);
    virtual void AjustarParametrosCaminho(const QString &AMethod, const QString &AEndPoint) {}
    virtual void AjustarParametrosConsulta(const QString &AMethod, const QString &AEndPoint) {}
    virtual void AjustarCorpo(const QString &AMethod, const QString &AEndPoint, QString &ABody) {}
    virtual void LimparHTTP();
    virtual void PrepararHTTP();
    virtual bool AcessarEndPoint(const QString &AMethod, const QString &AEndPoint, int &AResultCode,
                                 QByteArray &ARespostaHttp);
    virtual QString CalcularURLEndPoint(const QString &AMethod, const QString &AEndPoint);
    virtual QString CaminhoEndPoint(const QString &AMethod, const QString &AEndPoint);
    virtual QString NomeEscopo(TPixPSPScope AScope) const;
    virtual bool TransmitirHttp(const QString &AMethod, const QString &AURL, int &AResultCode,
                                QByteArray &ARespostaHttp);
    virtual void TratarRetornoComErro(int AResultCode, const QByteArray &ARespostaHttp,
                                      TPIXProblema &AProblema);
    virtual void PreencherProblemaHttp(TPIXProblema &AProblema);

    // The values that must never reach a trace (token, refresh token; descendants add theirs).
    virtual QStringList ValoresSecretos() const;
    // Writes a line through the linked component when its NivelLog reaches the level.
    void RegistrarLog(const QString &ALinha, int aNivelLog);
    // Trace what a hook or event changed in a request (URL, method, body) or in an answer (code,
    // body): the old body from level 4, else the line given.
    void RegistrarPedidoModificado(const QString &AURLAntes, const QString &AURL,
                                   const QString &AMetodoAntes, const QString &AMetodo,
                                   const QByteArray &ACorpoAntes, const QByteArray &ACorpo,
                                   const QString &ALinhaCorpo);
    void RegistrarRespostaModificada(int ACodigoAntes, int ACodigo,
                                     const QByteArray &ARespostaAntes, const QByteArray &AResposta,
                                     const QString &ALinhaResposta);
    // Raises after tracing "Class: message" (the bank PSP's HTTP and authentication errors).
    template <class E> [[noreturn]] void Recusa(const E &AErro)
    {
        if (FPixCD)
            FPixCD->RegistrarLog(AErro.ClassName() + QStringLiteral(": ") + AErro.Message());
        throw AErro;
    }
    // Whether credential headers may go to the address: only to the origin the transmission
    // began at (a redirect elsewhere drops them).
    bool CredenciaisPermitidas(const QString &AURL) const;
    // The message "Erro HTTP: %d, Metodo: %s, URL: %s", with the transport's reason when the
    // call got no answer.
    QString MensagemErroHttp(const QString &AMethod, const QString &AURL) const;

    QString FpAccessToken;
    QString FpRefreshToken;
    TPIXAPIVersion FpAPIVersion = ver262;
    TStringList FURLPathParams;
    TPixQueryParams FURLQueryParams;
    bool FAutenticado = false;
    TDateTime FValidadeToken = 0;
    // Set while a request whose body carries credentials (the token request) is transmitted:
    // such a request is never redirected to another origin.
    bool FCredenciaisNoCorpo = false;

    // Hooks for descendants around an endpoint access (none of ours sets them).
    std::function<void(const QString &AEndPoint, QString &AURL, QString &AMethod,
                       QByteArray &ABody)>
        FpQuandoAcessarEndPoint;
    std::function<void(const QString &AEndPoint, const QString &AURL, const QString &AMethod,
                       int &AResultCode, QByteArray &ARespostaHttp)>
        FpQuandoReceberRespostaEndPoint;

private:
    friend class TPixCDLoc;
    friend class TPixEndPoint;
    void ExigirPixCD() const;
    bool UmaTransmissao(QString &AMethod, QString &AURL);

    TPixCDLoc *FPixCD = nullptr;
    QString FChavePIX;
    TPIXTipoChave FTipoChave = tchNenhuma;
    TPixPSPScopes FScopes = {scCobWrite, scCobRead, scPixWrite, scPixRead};
    std::unique_ptr<TPixHttp> FHttp;
    std::unique_ptr<TPixEndPointLoc> FepLoc;
    QString FOrigemCredenciais;
};

// An endpoint of a PSP.
class TPixEndPoint {
public:
    TPixEndPoint(TPixCDPSP *AOwner, const QString &AEndPoint);
    virtual ~TPixEndPoint() = default;
    TPixEndPoint(const TPixEndPoint &) = delete;
    TPixEndPoint &operator=(const TPixEndPoint &) = delete;

    TPixCDPSP *PSP() const { return FPSP; }
    TPixHttp *Http() const { return FPSP->Http(); }
    TPIXProblema &Problema() { return FProblema; }
    QString EndPoint() const { return FEndPoint; }

protected:
    // The PSP's pipeline, for the endpoints.
    void PrepararHTTP() { FPSP->PrepararHTTP(); }
    TStringList &URLPathParams() { return FPSP->FURLPathParams; }
    TPixQueryParams &URLQueryParams() { return FPSP->FURLQueryParams; }
    void RegistrarLog(const QString &ALinha, int aNivelLog)
    {
        FPSP->RegistrarLog(ALinha, aNivelLog);
    }
    // The JSON request body, once the PSP's AjustarCorpo has seen it, set on the HTTP client
    // (UTF-8, application/json).
    void DefinirCorpoJSON(const QString &AMethod, QString ABody);
    // Accesses the endpoint with the prepared request: true when the PSP answered the success
    // code, else false with Problema filled from the answer.
    bool Enviar(const QString &AMethod, int ASucesso, QByteArray &ARespostaHttp);
    // A success answer the endpoint cannot use (it lacks what the operation needs) made its
    // failure: Problema holds the HTTP status and reason phrase, the reason and the answer.
    void RecusarResposta(const QString &AMotivo, const QByteArray &ARespostaHttp);

    TPixCDPSP *FPSP;
    TPIXProblema FProblema;
    QString FEndPoint;
};

// "/loc": create a payload location (POST) and read one (GET "/loc/" + id).
class TPixEndPointLoc : public TPixEndPoint {
public:
    explicit TPixEndPointLoc(TPixCDPSP *AOwner);

    TPIXLocationCobSolicitada &LocSolicitada() { return FLocSolicitada; }
    TPIXLocationCompleta &LocCompleta() { return FLocCompleta; }
    QString CopiaECola() const { return FCopiaECola; }

    // True when the PSP answered 201 with a location; the txid only shows in the trace.
    bool CriarLocation(const QString &ATxId);
    // True when the PSP answered 200 with a location; an empty id sends nothing and answers
    // false.
    bool ConsultarLocation(const QString &AIdLocation);
    void Clear();

private:
    // The answer read into LocCompleta; false (Problema filled) when it holds no location.
    bool LerLocation(const QByteArray &ARespostaHttp);

    TPIXLocationCobSolicitada FLocSolicitada;
    TPIXLocationCompleta FLocCompleta;
    QString FCopiaECola;
};

// A value kept in memory XOR-ed with a key of its own made from the time of day when it was
// stored, so that it does not lie there as plain text. This is no protection: the key sits
// beside the value, and anyone who can read the process can read both.
class TPixValorEmbaralhado {
public:
    QString Valor() const;
    // False (nothing changes) when the value is the one already held.
    bool SetValor(const QString &AValor);

private:
    static QString Aplicar(const QString &ATexto, const QString &AChave);
    QString FTexto;
    QString FChave;
};

// A PSP with OAuth2 client credentials and client TLS material (certificate and key, or a PFX),
// each as data or as a file name, attached to every transmission.
class TPixPSPCertificate : public TPixCDPSP {
    ORLEX_CLASS(TPixPSPCertificate)
public:
    explicit TPixPSPCertificate(TComponent *AOwner = nullptr);

    QString ClientID() const { return FClientID.Valor(); }
    void SetClientID(const QString &AValor); // a new value clears Autenticado
    QString ClientSecret() const { return FClientSecret.Valor(); }
    void SetClientSecret(const QString &AValor);
    QString ArquivoCertificado() const { return FArquivoCertificado; }
    void SetArquivoCertificado(const QString &AValor); // trimmed; empties Certificado
    QString ArquivoChavePrivada() const { return FArquivoChavePrivada; }
    void SetArquivoChavePrivada(const QString &AValor);
    QString ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString &AValor);
    QByteArray Certificado() const { return FCertificado; }
    void SetCertificado(const QByteArray &AValor); // PEM or DER; empties ArquivoCertificado
    QByteArray ChavePrivada() const { return FChavePrivada; }
    void SetChavePrivada(const QByteArray &AValor);
    QByteArray PFX() const { return FPFX; }
    void SetPFX(const QByteArray &AValor); // PKCS#12; empties ArquivoPFX
    QByteArray SenhaPFX() const { return FSenhaPFX.Valor().toUtf8(); }
    void SetSenhaPFX(const QByteArray &AValor) { FSenhaPFX.SetValor(QString::fromUtf8(AValor)); }

protected:
    virtual bool UsaPFX(const QString &AMethod, const QString &AURL);
    virtual bool UsaCertificado(const QString &AMethod, const QString &AURL);
    virtual bool UsaChavePrivada(const QString &AMethod, const QString &AURL);
    void ConfigurarHeaders(const QString &AMethod, const QString &AURL) override;
    QStringList ValoresSecretos() const override;

private:
    TPixValorEmbaralhado FClientID, FClientSecret, FSenhaPFX;
    QString FArquivoCertificado, FArquivoChavePrivada, FArquivoPFX;
    QByteArray FCertificado, FChavePrivada, FPFX;
};
