/*
 * Builds the boleto data of bank 021, whose nosso número of 8 digits gets two check digits and
 * whose free field ends in an ASBACE key. The printed texts follow the same widths for the nosso
 * número, and CNAB files are refused.
 */
#include "banking/boleto/blCob021.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco021::GetNomeBanco()
{
    return QStringLiteral("BANESTES");
}

QString TblBanco021::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    // The second digit covers the first: it is taken over nine digits, with base 10 instead of 9,
    // so d1 must be computed before it.
    const QString d1 = Modulo11(nossoNumero, 9, false);
    return d1 + Modulo11(nossoNumero + d1, 10, false);
}

void TblBanco021::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    // The account digit is joined before the width applies: number 1234567 with digit 8 enters as
    // 12345678 in 11 digits.
    const TDigitos conta = DigitosNumericos(
        QStringLiteral("NumeroConta"),
        QStringView(Valor(ATitulo, cNumeroConta)).left(11) + Valor(ATitulo, cDigitoConta), 11);
    const TDigitos inicio(nossoNumero + conta + QStringLiteral("4") + QStringLiteral("021"));
    // 8 + 11 + 1 + 3 gives 23 digits, and the key is computed over all of them.
    ACampo = inicio + DigitosChaveAsbace(inicio.View());
}

void TblBanco021::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 11) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 8) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco021::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("021"), GetNomeBanco());
}

bool TblBanco021::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("021"), GetNomeBanco());
}
