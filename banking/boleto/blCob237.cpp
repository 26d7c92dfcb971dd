/*
 * Computes the nosso número's check digit, the 25-digit free field and the printed texts for bank
 * 237. The title's correspondent bank picks the variant in all three, and its code is trimmed
 * before it is compared. Bank 208 borrows the digit and the free field, so a change to either
 * reaches that bank too. The page gets its digit through the title, so the digit and page branches
 * must agree on how the number is made up.
 */
#include "banking/boleto/blCob237.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco237::GetNomeBanco()
{
    return QStringLiteral("BRADESCO S.A.");
}

QString TblBanco237::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const QString correspondente = Valor(ATitulo, cBancoCorrespondente).trimmed();
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    if (correspondente == QLatin1String("320")) {
        // Two agency digits and nine of the number stand where the usual case has eleven of the
        // number, so the digit is still taken over 13 digits with the carteira.
        const TDigitos agencia = Digitos(ATitulo, cCodigoAgenciaCorrespondente, 2);
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 9);
        return DigitoP(carteira + agencia + nossoNumero);
    }
    if (correspondente == QLatin1String("422")) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
        // There are two check digits here: the inner one covers the eight-digit number alone, then
        // joins the carteira, year and number as input to the outer one. The order of the parts
        // matters, since the free field and the page repeat it.
        return DigitoP(carteira + AnoTitulo(ATitulo) + nossoNumero +
                       Modulo11RestoZeroUm(nossoNumero, 9, false));
    }
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
    return DigitoP(carteira + nossoNumero);
}

void TblBanco237::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const QString correspondente = Valor(ATitulo, cBancoCorrespondente).trimmed();
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    if (correspondente == QLatin1String("229") || correspondente == QLatin1String("707")) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
        const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 7);
        // These correspondents differ from the usual layout only in the seven digits before the
        // final zero, which hold the cedente code instead of the account number.
        ACampo = agencia + carteira + nossoNumero + cedente + QStringLiteral("0");
        return;
    }
    if (correspondente == QLatin1String("422")) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
        const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
        // The widths named here add up to 4 + 2 + 8 + 7 + 1 = 22, which leaves three places of the
        // 25 for the year and the inner digit.
        ACampo = agencia + carteira + AnoTitulo(ATitulo) + nossoNumero +
                 Modulo11RestoZeroUm(nossoNumero, 9, false) + conta + QStringLiteral("0");
        return;
    }
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
    // 4 + 2 + 11 + 7 + 1 = 25 digits, the full free field; widening one part means narrowing
    // another.
    ACampo = agencia + carteira + nossoNumero + conta + QStringLiteral("0");
}

void TblBanco237::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    const TblContaBancaria *conta = ATitulo->Cedente()->ContaBancaria();
    const QString correspondente = conta->BancoCorrespondente().trimmed();
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    AEspecieDocumento = QStringLiteral("DM");
    // This layout applies only without a correspondent bank. The number's first four characters
    // become a group of their own, so one that starts with 1234 prints 1234 between the carteira
    // and the seven-character group.
    if (correspondente.isEmpty() && conta->NossoNumeroRegraPadrao() == 1) {
        ANossoNumero = Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                       Campo(Valor(ATitulo, cNossoNumero).left(4), 4) + QStringLiteral("/") +
                       Campo(ATitulo, cNossoNumero, 7) + QStringLiteral("-") +
                       ATitulo->CalcularDigitoNossoNumero();
        ACarteira = Campo(ATitulo, cCarteira, 3);
        UsoBancoSeDefinido(ATitulo, 7, AUsoBanco);
    } else if (correspondente == QLatin1String("422")) {
        ANossoNumero = Campo(ATitulo, cCarteira, 2) + QStringLiteral("/") + AnoTitulo(ATitulo) +
                       Campo(ATitulo, cNossoNumero, 8) +
                       Modulo11RestoZeroUm(Valor(ATitulo, cNossoNumero), 9, false) +
                       QStringLiteral("-") + ATitulo->CalcularDigitoNossoNumero();
        ACarteira = Campo(ATitulo, cCarteira, 2);
        // CIP130 is only the fallback; a text set on the title takes its place.
        AUsoBanco = UsoBancoAparado(ATitulo).isEmpty() ? QStringLiteral("CIP130")
                                                       : UsoBancoAparado(ATitulo);
    } else {
        ANossoNumero = Campo(ATitulo, cCarteira, 2) + QStringLiteral("/") +
                       Campo(ATitulo, cNossoNumero, 11) + QStringLiteral("-") +
                       ATitulo->CalcularDigitoNossoNumero();
        ACarteira = Campo(ATitulo, cCarteira, 2);
        AUsoBanco = Valor(ATitulo, cUsoBanco);
    }
}
