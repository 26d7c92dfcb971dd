/*
 * Gives bank 594 its own name and borrows the rest: the check digit and free field from bank 707,
 * the printed texts from bank 329. Remittance and return files are refused.
 */
#include "banking/boleto/blCob594.h"

#include "banking/boleto/blCob329.h"
#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco594::GetNomeBanco()
{
    return QStringLiteral("ASA SCD.");
}

QString TblBanco594::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco594::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // Free field and check digit must come from the same bank, since bank 707 works that digit
    // into the field.
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco594::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    TblBanco329().FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                                 AEspecieDocumento, AUsoBanco);
}

bool TblBanco594::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("594"), GetNomeBanco());
}

bool TblBanco594::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("594"), GetNomeBanco());
}
