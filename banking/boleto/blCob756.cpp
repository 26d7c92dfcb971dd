/*
 * Supplies the rules of bank 756 for a title: the bank's name, the nosso número check digit, the
 * bar code's free field and the texts of the page. Each value is computed from the title passed
 * in, and no title data is kept between calls. EscreverCampoLivre calls CalcularDigitoNossoNumero
 * directly, while FormatarBoleto asks the title for the digit. The beneficiary's code takes nine
 * digits in the check but six in the free field and on the page.
 */
#include "banking/boleto/blCob756.h"

#include <algorithm>

using namespace orlex::banking;

namespace {

// The text from its first '-' or digit other than 0 (RemoverZerosEsquerda, in place).
QStringView SemZerosEsquerda(QStringView ATexto)
{
    // Whatever precedes the first match is dropped, not zeros alone: "00123" gives "123", "-05"
    // stays whole and "000" gives an empty view.
    for (qsizetype i = 0; i < ATexto.size(); ++i) {
        const char16_t c = ATexto[i].unicode();
        if (c == u'-' || (c >= u'1' && c <= u'9'))
            return ATexto.mid(i);
    }
    return QStringView();
}

} // namespace

QString TblBanco756::GetNomeBanco()
{
    return QStringLiteral("SICOOB");
}

QString TblBanco756::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const QString &nossoNumero = Valor(ATitulo, cNossoNumero);
    // A lone "." is answered before the other fields are read, so none of them can raise for it.
    if (nossoNumero.size() == 1 && nossoNumero.at(0) == u'.')
        return QStringLiteral(".");
    // Weights 3, 1, 9, 7 repeated from the left over the 21 digits.
    static const int pesos[4] = {3, 1, 9, 7};
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 9);
    const TDigitos digitoCedente = Digitos(ATitulo, cDigitoCodigoCedente, 1);
    const TDigitos numero = Digitos(ATitulo, cNossoNumero, 7);
    // 4 + 9 + 1 + 7 digits. The position in this join picks the weight, so the order must not
    // change.
    const TDigitos digitos(agencia + cedente + digitoCedente + numero);
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i)
        soma += (digitos.data()[i].unicode() - '0') * pesos[i % 4];
    const int resto = soma % 11;
    static const QString texto[10] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                      QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                      QStringLiteral("9")};
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both give 0. A sum
    // of 13 leaves 2 and gives 9.
    return resto <= 1 ? texto[0] : texto[11 - resto];
}

void TblBanco756::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // The instalment is the bank's zero-filled three-digit number: "1" is 001, never 100.
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 1);
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos modalidade = Digitos(ATitulo, cCarteira, 2);
    // The field holds six digits, so padding goes first: "000123456" becomes "123456".
    const TDigitos cedente = DigitosNumericos(QStringLiteral("CodigoCedente"),
                                              SemZerosEsquerda(Valor(ATitulo, cCodigoCedente)), 6);
    const TDigitos digitoCedente = Digitos(ATitulo, cDigitoCodigoCedente, 1);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 7);
    const QString digito = CalcularDigitoNossoNumero(ATitulo);
    const TDigitos parcela = Digitos(ATitulo, cParcela, 3);
    // 1 + 4 + 2 + 6 + 1 + 7 + 1 + 3 characters fill the 25.
    ACampo =
        carteira + agencia + modalidade + cedente + digitoCedente + nossoNumero + digito + parcela;
}

void TblBanco756::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(RemoverZerosEsquerda(Valor(ATitulo, cCodigoCedente)), 6) +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 7);
    if (ATitulo->Cedente()->ContaBancaria()->ImprimirDigitoBoleto() == 1)
        ANossoNumero += QStringLiteral("-") + ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 1);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}
