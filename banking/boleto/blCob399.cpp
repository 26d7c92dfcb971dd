/*
 * Builds the boleto data of bank 399 along two paths chosen by whether the collection is
 * registered. The registered path codes nosso número, agency and account; the other codes the
 * beneficiary code, a shortened nosso número and a Julian date held by the title. The account
 * helpers keep the bar code and the printed page on the same choice of account width.
 */
#include "banking/boleto/blCob399.h"

#include <algorithm>

using namespace orlex::banking;

namespace {

// An account of correspondent 637 with a one-character digit is printed and coded as six digits
// and the digit; every other account as five digits and a two-character digit.
bool Correspondente637(const TblTitulo *ATitulo)
{
    return Valor(ATitulo, cBancoCorrespondente) == QLatin1String("637") &&
           Valor(ATitulo, cDigitoConta).size() == 1;
}

TDigitos ContaComDigito(const TblTitulo *ATitulo)
{
    // Both forms come to seven digits: account 123456 with digit 7, or account 12345 with digit
    // 67, gives 1234567. The free field relies on that fixed width.
    const bool seis = Correspondente637(ATitulo);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, seis ? 6 : 5);
    const TDigitos digito = Digitos(ATitulo, cDigitoConta, seis ? 1 : 2);
    return TDigitos(conta + digito);
}

} // namespace

QString TblBanco399::GetNomeBanco()
{
    return QStringLiteral("HSBC");
}

QString TblBanco399::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    if (ATitulo->CobrancaRegistrada() != 0)
        return Modulo11(Digitos(ATitulo, cNossoNumero, 10), 7, false);
    // An unregistered number is taken at its own length, not padded to ten; the floor of one keeps
    // an empty number from asking for a width of zero.
    const QString nossoNumero = Valor(ATitulo, cNossoNumero);
    return Modulo11(CampoNumerico(QStringLiteral("NossoNumero"), nossoNumero,
                                  std::max(int(nossoNumero.size()), 1)),
                    9, false);
}

void TblBanco399::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    if (ATitulo->CobrancaRegistrada() != 0) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 10);
        const QString digito = CalcularDigitoNossoNumero(ATitulo);
        const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
        const TDigitos conta = ContaComDigito(ATitulo);
        // 10 + 1 + 4 + 7 + 3 digits make the 25 of the free field.
        ACampo = nossoNumero + digito + agencia + conta + QStringLiteral("001");
        return;
    }
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 7);
    // The last three characters are dropped before padding to 13, so 1234567890 goes in as
    // 0000001234567. The floor of zero matters for numbers shorter than three, because left() with
    // a negative length returns the whole view.
    const QStringView valor = Valor(ATitulo, cNossoNumero);
    const TDigitos nossoNumero = DigitosNumericos(
        QStringLiteral("NossoNumero"), valor.left(std::max(valor.size() - 3, qsizetype(0))), 13);
    const TDigitos juliana = Digitos(ATitulo, cDataJuliana, 4);
    // 7 + 13 + 4 + 1 digits again make 25.
    ACampo = cedente + nossoNumero + juliana + QStringLiteral("2");
}

void TblBanco399::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AEspecieDocumento.clear();
    // Without registration only the document kind is touched, and it is emptied; the other texts
    // stay as the caller passed them.
    if (ATitulo->CobrancaRegistrada() != 1)
        return;
    if (Correspondente637(ATitulo))
        AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                                Campo(ATitulo, cNumeroConta, 6) + QStringLiteral("-") +
                                Valor(ATitulo, cDigitoConta);
    else
        AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                                Campo(ATitulo, cNumeroConta, 5) + QStringLiteral("-") +
                                Campo(ATitulo, cDigitoConta, 2);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco399::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("399"), GetNomeBanco());
}

bool TblBanco399::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("399"), GetNomeBanco());
}

int TblBanco399::DataJuliano(TDateTime DT)
{
    int ano, mes, dia;
    DecodeDate(DT, ano, mes, dia);
    // Subtracting 1 January and adding one counts that day as day 1. For 31/12/2024 this gives
    // 366, and the result is 366 * 10 + 4 = 3664.
    const int diaDoAno = int(DT) - int(EncodeDate(ano, 1, 1)) + 1;
    return diaDoAno * 10 + ano % 10;
}
