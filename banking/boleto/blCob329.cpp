/*
 * Works out the digit, free field and page texts of bank 329 boletos. Bank 274 calls the digit and
 * free field methods as well, so changes to them reach both banks.
 */
#include "banking/boleto/blCob329.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco329::GetNomeBanco()
{
    return QStringLiteral("QI SCD");
}

QString TblBanco329::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
    return DigitoP(carteira + nossoNumero);
}

void TblBanco329::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
    // The widths 4 + 2 + 11 + 7 and the closing zero make the 25 positions of the free field. The
    // nosso número's digit is not part of it.
    ACampo = agencia + carteira + nossoNumero + conta + QStringLiteral("0");
}

void TblBanco329::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    // A longer nosso número is cut to its first 11 characters before formatting: 123456789012 is
    // printed from 12345678901.
    ANossoNumero = Campo(Valor(ATitulo, cNossoNumero).left(11), 11) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    UsoBancoSeDefinido(ATitulo, 7, AUsoBanco);
}
