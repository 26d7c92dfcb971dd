// The PIX library's client for charges: the immediate-charge endpoint "/cob" and the due-date
// endpoint "/cobv" on the same request pipeline, the client component TPixClient and the bank-341
// PSP TPixPSPItau that owns both endpoints, and ConfigurarPixCD that sets up such a pair.
#pragma once

#include "banking/pix/PixCDPSPItau.h"

// "/cob": PUT "/cob/" + txid creates, GET "/cob/" + txid reads.
class TPixEndPointCob : public TPixEndPoint {
public:
    explicit TPixEndPointCob(TPixCDPSP *AOwner);

    TPIXCobSolicitada &CobSolicitada() { return FCobSolicitada; }
    TPIXCobGerada &CobGerada() { return FCobGerada; }
    TPIXCobCompleta &CobCompleta() { return FCobCompleta; }

    // True when the PSP answered 201 (CobGerada holds the charge).
    bool CriarCobrancaImediata(const QString &ATxId);
    // True when the PSP answered 200 (CobCompleta holds the charge); a revision above 0 asks for
    // that revision.
    bool ConsultarCobrancaImediata(const QString &ATxId, int ARevisao = 0);
    void Clear();

private:
    TPIXCobSolicitada FCobSolicitada;
    TPIXCobGerada FCobGerada;
    TPIXCobCompleta FCobCompleta;
};

// "/cobv": PUT "/cobv/" + txid creates, PATCH "/cobv/" + txid revises.
class TPixEndPointCobV : public TPixEndPoint {
public:
    explicit TPixEndPointCobV(TPixCDPSP *AOwner);

    TPIXCobVSolicitada &CobVSolicitada() { return FCobVSolicitada; }
    TPIXCobVRevisada &CobVRevisada() { return FCobVRevisada; }
    TPIXCobVGerada &CobVGerada() { return FCobVGerada; }

    // True when the PSP answered 201 (CobVGerada holds the charge).
    bool CriarCobranca(const QString &ATxId);
    // True when the PSP answered 200 (CobVGerada holds the revised charge).
    bool RevisarCobranca(const QString &ATxId);
    void Clear();

private:
    bool EnviarCobranca(const QString &AMethod, const QString &ATxId, const QString &ACorpo,
                        int ASucesso);
    TPIXCobVSolicitada FCobVSolicitada;
    TPIXCobVRevisada FCobVRevisada;
    TPIXCobVGerada FCobVGerada;
};

class TPixClient : public TPixCDLoc {
    ORLEX_CLASS(TPixClient)
public:
    explicit TPixClient(TComponent *AOwner = nullptr) : TPixCDLoc(AOwner) {}
};

class TPixPSPItau : public TPixCDPSPItau {
    ORLEX_CLASS(TPixPSPItau)
public:
    explicit TPixPSPItau(TComponent *AOwner = nullptr);
    ~TPixPSPItau() override;

    TPixEndPointCob *epCob() const { return FepCob.get(); }
    TPixEndPointCobV *epCobV() const { return FepCobV.get(); }
    void Clear() override;

private:
    std::unique_ptr<TPixEndPointCob> FepCob;
    std::unique_ptr<TPixEndPointCobV> FepCobV;
};

// ConfigurarPixCDLoc for the charge client.
bool ConfigurarPixCD(const TConfiguracaoPix &AConfiguracao, TPixClient *APixClient,
                     TPixPSPItau *APSP);
