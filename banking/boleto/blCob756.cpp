#include "banking/boleto/blCob756.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco756::GetNomeBanco()
{
    return QStringLiteral("SICOOB");
}

QString TblBanco756::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    if (Valor(ATitulo, cNossoNumero) == QLatin1String("."))
        return QStringLiteral(".");
    // Weights 3, 1, 9, 7 repeated from the left over the 21 digits.
    static const int pesos[4] = {3, 1, 9, 7};
    const QString digitos =
        Digitos(ATitulo, cCodigoAgencia, 4) + Digitos(ATitulo, cCodigoCedente, 9) +
        Digitos(ATitulo, cDigitoCodigoCedente, 1) + Digitos(ATitulo, cNossoNumero, 7);
    int soma = 0;
    for (int i = 0; i < digitos.size(); ++i)
        soma += (digitos.at(i).unicode() - '0') * pesos[i % 4];
    const int resto = soma % 11;
    return resto <= 1 ? QStringLiteral("0") : QString::number(11 - resto);
}

QString TblBanco756::GetCampoLivreCodigoBarra(TblTitulo *ATitulo)
{
    // The instalment is the bank's zero-filled three-digit number: "1" is 001, never 100.
    return Digitos(ATitulo, cCarteira, 1) + Digitos(ATitulo, cCodigoAgencia, 4) +
           Digitos(ATitulo, cCarteira, 2) +
           CampoNumerico(QStringLiteral("CodigoCedente"),
                         RemoverZerosEsquerda(Valor(ATitulo, cCodigoCedente)), 6) +
           Digitos(ATitulo, cDigitoCodigoCedente, 1) + Digitos(ATitulo, cNossoNumero, 7) +
           CalcularDigitoNossoNumero(ATitulo) + Digitos(ATitulo, cParcela, 3);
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
