/*
 * Bank 208 takes its check digit and free field from bank 237 but lays out the printed texts
 * itself. The borrowed rules still look at the title's correspondent bank, while the page has a
 * single layout whatever that bank is.
 */
#include "banking/boleto/blCob208.h"

#include "banking/boleto/blCob237.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco208::GetNomeBanco()
{
    return QStringLiteral("BTG Pactual");
}

QString TblBanco208::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco237().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco208::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco237().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco208::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    // The digit is asked of the title, not of this class, because bank 133 prints through this
    // method too and its digit follows other rules.
    ANossoNumero = Campo(ATitulo, cCarteira, 2) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 11) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Valor(ATitulo, cUsoBanco);
}
