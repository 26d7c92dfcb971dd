/*
 * Applies the boleto rules of bank 409, whose free field carries the due date and two check
 * digits: one over the nosso número, and a second over "1", the nosso número and the first digit.
 * The printed nosso número shows both digits as well. Remittance and return files are refused.
 */
#include "banking/boleto/blCob409.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco409::GetNomeBanco()
{
    return QStringLiteral("UNIBANCO");
}

QString TblBanco409::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return Modulo11(Digitos(ATitulo, cNossoNumero, 10), 9, false);
}

void TblBanco409::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    int ano, mes, dia;
    DecodeDate(ATitulo->DataVencimento(), ano, mes, dia);
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos digitoAgencia = Digitos(ATitulo, cDigitoAgencia, 1);
    const TDigitos numero = Digitos(ATitulo, cNossoNumero, 10);
    // Ten digits and the check digit, kept together because the second check digit covers all
    // eleven.
    const TDigitos nossoNumero(numero + CalcularDigitoNossoNumero(ATitulo));
    // The due date as AAMMDD (a year before 0, which no due date has, in the general form).
    char16_t digitos[6];
    QString geral;
    // This view owns no text: it points into digitos or geral, so both must stay in scope until
    // ACampo is built.
    QStringView vencimento;
    if (ano >= 0) {
        // Each part is below 100 and so fills exactly two characters: 5 March 2025 gives 25, 3, 5
        // and the text 250305.
        const int partes[3] = {ano % 100, mes, dia};
        for (int i = 0; i < 3; ++i) {
            digitos[2 * i] = char16_t(u'0' + partes[i] / 10);
            digitos[2 * i + 1] = char16_t(u'0' + partes[i] % 10);
        }
        vencimento = QStringView(digitos, 6);
    } else {
        geral = QString::asprintf("%02d%02d%02d", ano % 100, mes, dia);
        vencimento = geral;
    }
    // 2 + 6 + 4 + 1 + 11 + 1 digits make the 25 of the free field.
    ACampo = QStringLiteral("04") + vencimento + agencia + digitoAgencia + nossoNumero +
             Modulo11(QStringLiteral("1") + nossoNumero, 9, false);
}

void TblBanco409::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = CampoBrancos(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Campo(ATitulo, cDigitoAgencia, 1) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 6) + QStringLiteral("-") +
                            Campo(ATitulo, cDigitoCodigoCedente, 1);
    const QString nossoNumero =
        Campo(ATitulo, cNossoNumero, 10) + ATitulo->CalcularDigitoNossoNumero();
    // The last digit is taken over the same "1" and eleven digits as in the free field, so a
    // change to one must be made to the other.
    ANossoNumero = QStringLiteral("1/") + nossoNumero + QStringLiteral("/") +
                   Modulo11(QStringLiteral("1") + nossoNumero, 9, false);
    ACarteira = CampoEsquerda(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco409::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("409"), GetNomeBanco());
}

bool TblBanco409::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("409"), GetNomeBanco());
}
