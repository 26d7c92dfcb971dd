/*
 * Builds the boleto data of bank 033 for two lengths of nosso número. More than 7 characters
 * select the form of 12 digits, otherwise that of 7, and the digit, the free field and the printed
 * text repeat this test, so it must change in all of them at once. CNAB remittance and return are
 * refused.
 */
#include "banking/boleto/blCob033.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco033::GetNomeBanco()
{
    return QStringLiteral("Santander");
}

QString TblBanco033::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    // The raw length counts, leading zeros included: 00001234 has 8 characters and is taken in 12
    // digits.
    const bool longo = Valor(ATitulo, cNossoNumero).size() > 7;
    return Modulo11(longo ? Digitos(ATitulo, cNossoNumero, 12) : Digitos(ATitulo, cNossoNumero, 7),
                    9, false);
}

void TblBanco033::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const bool longo = Valor(ATitulo, cNossoNumero).size() > 7;
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 7);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, longo ? 12 : 7);
    const QString digito = CalcularDigitoNossoNumero(ATitulo);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    // The five zeros make up for the shorter number. The field is 1 + 7 + 12 + 1 + 1 + 3 in the
    // long form and 1 + 7 + 5 + 7 + 1 + 1 + 3 in the short one, 25 either way.
    const QLatin1String zeros(longo ? "" : "00000");
    ACampo = QStringLiteral("9") + cedente + zeros + nossoNumero + digito + QStringLiteral("0") +
             carteira;
}

void TblBanco033::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente =
        Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
        (Valor(ATitulo, cCodigoCedente).size() > 7 ? Campo(ATitulo, cCodigoCedente, 9)
                                                   : Campo(ATitulo, cCodigoCedente, 7));
    ANossoNumero = (Valor(ATitulo, cNossoNumero).size() > 7 ? Campo(ATitulo, cNossoNumero, 12)
                                                            : Campo(ATitulo, cNossoNumero, 7)) +
                   QStringLiteral("-") + ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco033::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("033"), GetNomeBanco());
}

bool TblBanco033::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("033"), GetNomeBanco());
}
