/*
 * Bank 224 uses bank 707's rules for the check digit and the free field, and builds its own
 * printed texts. Those texts ask for a three-character carteira and a ten-character nosso número,
 * widths that affect the page alone and not the bar code.
 */
#include "banking/boleto/blCob224.h"

#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco224::GetNomeBanco()
{
    return QStringLiteral("BANCO FIBRA");
}

QString TblBanco224::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco224::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco224::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // The cedente's digit follows its code with no hyphen: agency 1234, code 123456789 and digit 0
    // print as 1234/1234567890.
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 9) +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                   Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Valor(ATitulo, cUsoBanco);
}
