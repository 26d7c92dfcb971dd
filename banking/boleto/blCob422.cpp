/*
 * Applies the boleto rules of bank 422: an eight-digit nosso número with its check digit, used
 * both in the free field and on the printed page. Remittance and return files are refused.
 */
#include "banking/boleto/blCob422.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco422::GetNomeBanco()
{
    return QStringLiteral("Banco Safra");
}

QString TblBanco422::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    // This variant of Modulo11 differs from the plain one used for the neighbouring banks, and the
    // free field takes its digit from here too.
    return Modulo11RestoZeroUm(Digitos(ATitulo, cNossoNumero, 8), 9, false);
}

void TblBanco422::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 5);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 8);
    const TDigitos digitoCedente = Digitos(ATitulo, cDigitoCodigoCedente, 1);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    const QString digito = CalcularDigitoNossoNumero(ATitulo);
    // 1 + 5 + 8 + 1 + 8 + 1 + 1 digits make the 25 of the free field. The account number is
    // followed by the check digit of the beneficiary code, not by one of its own.
    ACampo = QStringLiteral("7") + agencia + conta + digitoCedente + nossoNumero + digito +
             QStringLiteral("2");
}

void TblBanco422::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // The page shows the beneficiary code where the bar code holds the account number; both use
    // the same check digit.
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 5) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 8) + QStringLiteral("-") +
                            Campo(ATitulo, cDigitoCodigoCedente, 1);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 8) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco422::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("422"), GetNomeBanco());
}

bool TblBanco422::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("422"), GetNomeBanco());
}
