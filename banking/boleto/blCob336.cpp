/*
 * Works out the digit, free field and page texts of bank 336 boletos. The portfolio enters the
 * digit and the page with three positions but the free field with two, so the widths cannot be
 * unified.
 */
#include "banking/boleto/blCob336.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco336::GetNomeBanco()
{
    return QStringLiteral("C6 BANK");
}

QString TblBanco336::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
    return DigitoP(carteira + nossoNumero);
}

void TblBanco336::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 12);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    // The last position depends on the title's print type: 0 gives 3, and other values give 4. The
    // total is 12 + 10 + 2 + 1 = 25 positions, with no check digit among them.
    ACampo = cedente + nossoNumero + carteira +
             (ATitulo->TipoImpressaoBoleto() != 0 ? QStringLiteral("4") : QStringLiteral("3"));
}

void TblBanco336::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    // Portfolio, number and digit run together without separators, unlike the agency text above.
    ANossoNumero = Campo(ATitulo, cCarteira, 3) + Campo(ATitulo, cNossoNumero, 10) +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Valor(ATitulo, cUsoBanco);
}
