/*
 * Applies the boleto rules of bank 707. Banks 594, 604, 637 and 643 create this class to get their
 * check digit and free field, so a change to either reaches their boletos too.
 */
#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco707::GetNomeBanco()
{
    return QStringLiteral("DAYCOVAL");
}

QString TblBanco707::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
    // The digit covers agency, portfolio and nosso número, 17 digits in all; the agreement code is
    // left out.
    return Modulo10(agencia + carteira + nossoNumero);
}

void TblBanco707::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // Each field is read once, for the free field and for the nosso número's digit.
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    const TDigitos convenio = Digitos(ATitulo, cCodigoConvenio, 7);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
    // 4 + 3 + 7 + 10 + 1 digits make the 25 of the free field. The last digit repeats the sum of
    // CalcularDigitoNossoNumero, and the two must stay alike or the page and bar code would
    // disagree.
    ACampo =
        agencia + carteira + convenio + nossoNumero + Modulo10(agencia + carteira + nossoNumero);
}

void TblBanco707::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // Both dashes are printed even when the digit after them is empty.
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 7) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cCodigoAgencia, 4) + Valor(ATitulo, cDigitoAgencia) +
                   QStringLiteral("/") + Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Valor(ATitulo, cUsoBanco);
}
