/*
 * Gives bank 457 its own name and borrows the rest: the check digit and free field from bank 329,
 * the printed texts from bank 208.
 */
#include "banking/boleto/blCob457.h"

#include "banking/boleto/blCob208.h"
#include "banking/boleto/blCob329.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco457::GetNomeBanco()
{
    return QStringLiteral("UY3");
}

QString TblBanco457::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco329().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco457::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco329().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco457::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // The temporary fills the caller's strings through the references; a change to bank 208's
    // layout changes this page too.
    TblBanco208().FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                                 AEspecieDocumento, AUsoBanco);
}
