/*
 * Builds the Banco do Brasil part of a boleto: the check digit of the nosso número, the free field
 * of 25 digits and the printed texts. The length of the convênio code picks the layout in all
 * three places: 7 characters select a nosso número of 17 digits, another length one of 11, so the
 * three tests must stay alike. CNAB remittance and return are refused for this bank.
 */
#include "banking/boleto/blCob001.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco001::GetNomeBanco()
{
    return QStringLiteral("Banco do Brasil SA");
}

QString TblBanco001::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const bool convenio7 = Valor(ATitulo, cCodigoConvenio).size() == 7;
    const QString nossoNumero =
        convenio7 ? Digitos(ATitulo, cNossoNumero, 17) : Digitos(ATitulo, cNossoNumero, 11);
    // The bank's rule writes a result of 10 (rest 1) as "X", not as 0.
    if (Modulo11(nossoNumero, 9, true) == QLatin1String("1"))
        return QStringLiteral("X");
    return Modulo11(nossoNumero, 9, false);
}

void TblBanco001::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // Six zeros + 17 + 2 make 25 digits; neither agency nor beneficiary code enters this form.
    if (Valor(ATitulo, cCodigoConvenio).size() == 7) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 17);
        const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
        ACampo = QStringLiteral("000000") + nossoNumero + carteira;
        return;
    }
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 8);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    // 11 + 4 + 8 + 2 is again 25, so both forms fill the field exactly.
    ACampo = nossoNumero + agencia + cedente + carteira;
}

void TblBanco001::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 8) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Valor(ATitulo, cCodigoConvenio).size() == 7 ? Campo(ATitulo, cNossoNumero, 17)
                                                               : Campo(ATitulo, cNossoNumero, 11);
    // Just the value 1 prints the digit; the free field carries no digit whatever the setting.
    if (ATitulo->Cedente()->ContaBancaria()->ImprimirDigitoBoleto() == 1)
        ANossoNumero += QStringLiteral("-") + ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco001::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // RecusaRemessa must not come back, as no value is returned after it.
    RecusaRemessa(QStringLiteral("001"), GetNomeBanco());
}

bool TblBanco001::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("001"), GetNomeBanco());
}
