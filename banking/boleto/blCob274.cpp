/*
 * Bank 274 has no arithmetic or page layout of its own: the nosso número's digit and the free
 * field come from bank 329, the printed texts from bank 208. A change in either class therefore
 * changes this bank's boletos.
 */
#include "banking/boleto/blCob274.h"

#include "banking/boleto/blCob208.h"
#include "banking/boleto/blCob329.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco274::GetNomeBanco()
{
    return QStringLiteral("Banco BMP");
}

QString TblBanco274::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco329().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco274::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco329().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco274::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    TblBanco208().FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                                 AEspecieDocumento, AUsoBanco);
}
