/*
 * Creates, reads and revises charges by sending JSON requests through the endpoint pipeline and
 * parsing the answers into result objects. The caller fills a request object on the endpoint,
 * calls the method with the txid, and reads the result object when it returns true. Results stay
 * in the endpoint until the next call or Clear, so copy what must outlive them.
 */
#include "banking/pix/PixClient.h"

// ---------------------------------------------------------------------------------------------
// TPixEndPointCob

TPixEndPointCob::TPixEndPointCob(TPixCDPSP *AOwner) : TPixEndPoint(AOwner, QStringLiteral("/cob"))
{
}

void TPixEndPointCob::Clear()
{
    FProblema.Clear();
    FCobSolicitada.Clear();
    FCobGerada.Clear();
    FCobCompleta.Clear();
}

// FCobSolicitada must be filled beforehand and is kept afterwards. FCobGerada is emptied before
// sending, so after a false return it cannot show an earlier charge.
bool TPixEndPointCob::CriarCobrancaImediata(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("CriarCobrancaImediata( %1 )").arg(ATxId), 2);
    PrepararHTTP();
    URLPathParams().Add(ATxId);
    DefinirCorpoJSON(QStringLiteral("PUT"), FCobSolicitada.AsJSON());
    FProblema.Clear();
    FCobGerada.Clear();
    QByteArray resposta;
    if (!Enviar(QStringLiteral("PUT"), 201, resposta))
        return false;
    FCobGerada.LerJSON(resposta);
    return true;
}

bool TPixEndPointCob::ConsultarCobrancaImediata(const QString &ATxId, int ARevisao)
{
    RegistrarLog(QStringLiteral("ConsultarCobrancaImediata( %1, %2 )").arg(ATxId).arg(ARevisao), 2);
    FProblema.Clear();
    FCobCompleta.Clear();
    PrepararHTTP();
    URLPathParams().Add(ATxId);
    // Zero or a negative number leaves the parameter out; 2 adds "revisao=2".
    if (ARevisao > 0)
        URLQueryParams().Add(QStringLiteral("revisao=%1").arg(ARevisao));
    QByteArray resposta;
    if (!Enviar(QStringLiteral("GET"), 200, resposta))
        return false;
    FCobCompleta.LerJSON(resposta);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TPixEndPointCobV

TPixEndPointCobV::TPixEndPointCobV(TPixCDPSP *AOwner)
    : TPixEndPoint(AOwner, QStringLiteral("/cobv"))
{
}

void TPixEndPointCobV::Clear()
{
    FProblema.Clear();
    FCobVSolicitada.Clear();
    FCobVRevisada.Clear();
    FCobVGerada.Clear();
}

// Shared by creation and revision, which differ in verb, body and expected status. Both write to
// FCobVGerada, so a revision replaces the charge left there by the creation.
bool TPixEndPointCobV::EnviarCobranca(const QString &AMethod, const QString &ATxId,
                                      const QString &ACorpo, int ASucesso)
{
    PrepararHTTP();
    // Added after PrepararHTTP, which starts the new request; the txid becomes the path segment
    // after "/cobv".
    URLPathParams().Add(ATxId);
    DefinirCorpoJSON(AMethod, ACorpo);
    FProblema.Clear();
    FCobVGerada.Clear();
    QByteArray resposta;
    if (!Enviar(AMethod, ASucesso, resposta))
        return false;
    FCobVGerada.LerJSON(resposta);
    return true;
}

bool TPixEndPointCobV::CriarCobranca(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("CriarCobranca( %1 )").arg(ATxId), 2);
    return EnviarCobranca(QStringLiteral("PUT"), ATxId, FCobVSolicitada.AsJSON(), 201);
}

// The body comes from FCobVRevisada, not from FCobVSolicitada, so the changes must be entered
// there. Success is 200, as an existing charge is altered.
bool TPixEndPointCobV::RevisarCobranca(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("RevisarCobranca( %1 )").arg(ATxId), 2);
    return EnviarCobranca(QStringLiteral("PATCH"), ATxId, FCobVRevisada.AsJSON(), 200);
}

// ---------------------------------------------------------------------------------------------
// TPixPSPItau

TPixPSPItau::TPixPSPItau(TComponent *AOwner)
    : TPixCDPSPItau(AOwner), FepCob(std::make_unique<TPixEndPointCob>(this)),
      FepCobV(std::make_unique<TPixEndPointCobV>(this))
{
}

TPixPSPItau::~TPixPSPItau() = default;

// Extends the base class's clearing to both endpoints, which would otherwise keep the requests and
// answers of the previous charge.
void TPixPSPItau::Clear()
{
    TPixCDPSPItau::Clear();
    FepCob->Clear();
    FepCobV->Clear();
}

bool ConfigurarPixCD(const TConfiguracaoPix &AConfiguracao, TPixClient *APixClient,
                     TPixPSPItau *APSP)
{
    return ConfigurarPixCDLoc(AConfiguracao, APixClient, APSP);
}
