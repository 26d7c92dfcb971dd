/*
 * Bank 212 joins two other banks' rules: the digit and free field come from bank 707, the page
 * from bank 246. It takes no part in file exchange, so remessa and retorno both end in a refusal
 * that carries the bank's code and name.
 */
#include "banking/boleto/blCob212.h"

#include "banking/boleto/blCob246.h"
#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco212::GetNomeBanco()
{
    // The leading space is part of the returned text, so the refusals below receive it as well.
    return QStringLiteral(" Banco Original S/A");
}

QString TblBanco212::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco212::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco212::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    TblBanco246().FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                                 AEspecieDocumento, AUsoBanco);
}

bool TblBanco212::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // No return follows, so this call must not come back normally; the same holds for the refusal
    // in LerRetorno.
    RecusaRemessa(QStringLiteral("212"), GetNomeBanco());
}

bool TblBanco212::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("212"), GetNomeBanco());
}
