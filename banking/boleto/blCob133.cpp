/*
 * Bank 133 supplies only its own name and borrows the rest: the check digit and free field from
 * bank 329, the printed texts from bank 208, each through a temporary object.
 */
#include "banking/boleto/blCob133.h"

#include "banking/boleto/blCob208.h"
#include "banking/boleto/blCob329.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco133::GetNomeBanco()
{
    return QStringLiteral("CRESOL");
}

QString TblBanco133::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco329().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco133::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco329().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco133::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // The page layout belongs to bank 208, so a change there alters this bank's boletos too.
    TblBanco208().FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                                 AEspecieDocumento, AUsoBanco);
}
