/*
 * Builds the boleto data of bank 094: the check digit over carteira and nosso número, the free
 * field and the printed texts.
 */
#include "banking/boleto/blCob094.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco094::GetNomeBanco()
{
    return QStringLiteral("Banco FINAXIS");
}

QString TblBanco094::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
    // The carteira leads the digit's input: 09 and 0000000123 are computed as 090000000123.
    return DigitoP(carteira + nossoNumero);
}

void TblBanco094::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 12);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    // 12 + 10 + 2 and the closing 3 make 25 digits. Here the carteira follows the nosso número,
    // the reverse of the digit's input, and the check digit is left out.
    ACampo = cedente + nossoNumero + carteira + QStringLiteral("3");
}

void TblBanco094::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    // Takes the first ten characters before formatting, so the printed number stays within ten.
    ANossoNumero = Campo(Valor(ATitulo, cNossoNumero).left(10), 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    UsoBancoSeDefinido(ATitulo, 7, AUsoBanco);
}
