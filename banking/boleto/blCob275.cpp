/*
 * Works out the digit, free field and page texts of bank 275 boletos, and refuses remittance and
 * return files. One modulo 10 rule over nosso número, agency and account serves both the printed
 * digit and the bar code, but with different widths of nosso número.
 */
#include "banking/boleto/blCob275.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco275::GetNomeBanco()
{
    return QStringLiteral("Banco Real S.A.");
}

QString TblBanco275::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    // Fifteen positions of the nosso número enter this digit, matching the fifteen printed by
    // FormatarBoleto; the free field uses thirteen.
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 15);
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
    return Modulo10(nossoNumero + agencia + conta);
}

void TblBanco275::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // The bank's layout has, after the account, its collection digit (modulo 10 of nosso
    // número, agency and account) rather than the account's own check digit, as bank 356 does.
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 13);
    // The digit's input starts with the nosso número although the field ends with it. The widths
    // must add up to a boleto's 25 positions: 4 + 7 + 1 + 13.
    ACampo = agencia + conta + Modulo10(nossoNumero + agencia + conta) + nossoNumero;
}

void TblBanco275::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cNumeroConta, 7) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoConta);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 15) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 1);
    // The string belongs to the caller and may hold earlier text, so it is emptied explicitly.
    AEspecieDocumento.clear();
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco275::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("275"), GetNomeBanco());
}

bool TblBanco275::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("275"), GetNomeBanco());
}
