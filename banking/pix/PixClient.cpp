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

bool TPixEndPointCob::CriarCobrancaImediata(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("CriarCobrancaImediata( %1 )").arg(ATxId), 2);
    QString corpo = FCobSolicitada.AsJSON();
    PrepararHTTP();
    URLPathParams().Add(ATxId);
    AjustarCorpo(QStringLiteral("PUT"), corpo);
    DefinirCorpoJSON(corpo);
    FProblema.Clear();
    FCobGerada.Clear();
    int codigo = 0;
    QByteArray resposta;
    AcessarEndPoint(QStringLiteral("PUT"), codigo, resposta);
    if (codigo != 201) {
        TratarRetornoComErro(codigo, resposta);
        return false;
    }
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
    if (ARevisao > 0)
        URLQueryParams().Add(QStringLiteral("revisao=%1").arg(ARevisao));
    int codigo = 0;
    QByteArray resposta;
    AcessarEndPoint(QStringLiteral("GET"), codigo, resposta);
    if (codigo != 200) {
        TratarRetornoComErro(codigo, resposta);
        return false;
    }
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

bool TPixEndPointCobV::Enviar(const QString &AMethod, const QString &ATxId, const QString &ACorpo,
                              int ASucesso)
{
    QString corpo = ACorpo;
    PrepararHTTP();
    URLPathParams().Add(ATxId);
    AjustarCorpo(AMethod, corpo);
    DefinirCorpoJSON(corpo);
    FProblema.Clear();
    FCobVGerada.Clear();
    int codigo = 0;
    QByteArray resposta;
    AcessarEndPoint(AMethod, codigo, resposta);
    if (codigo != ASucesso) {
        TratarRetornoComErro(codigo, resposta);
        return false;
    }
    FCobVGerada.LerJSON(resposta);
    return true;
}

bool TPixEndPointCobV::CriarCobranca(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("CriarCobranca( %1 )").arg(ATxId), 2);
    return Enviar(QStringLiteral("PUT"), ATxId, FCobVSolicitada.AsJSON(), 201);
}

bool TPixEndPointCobV::RevisarCobranca(const QString &ATxId)
{
    RegistrarLog(QStringLiteral("RevisarCobranca( %1 )").arg(ATxId), 2);
    return Enviar(QStringLiteral("PATCH"), ATxId, FCobVRevisada.AsJSON(), 200);
}

// ---------------------------------------------------------------------------------------------
// TPixPSPItau

TPixPSPItau::TPixPSPItau(TComponent *AOwner)
    : TPixCDPSPItau(AOwner), FepCob(std::make_unique<TPixEndPointCob>(this)),
      FepCobV(std::make_unique<TPixEndPointCobV>(this))
{
}

TPixPSPItau::~TPixPSPItau() = default;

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
