/*
 * Applies the boleto rules of bank 479, built on the beneficiary code and the nosso número.
 * Remittance and return files are refused.
 */
#include "banking/boleto/blCob479.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco479::GetNomeBanco()
{
    return QStringLiteral("Bank Boston");
}

QString TblBanco479::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    // The digit is taken over the number in eight digits, while the free field and the page use a
    // width of fourteen.
    return Modulo11(Digitos(ATitulo, cNossoNumero, 8), 9, false);
}

void TblBanco479::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 9);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 14);
    const QString digito = CalcularDigitoNossoNumero(ATitulo);
    // 9 + 14 + 1 + 1 digits make the 25 of the free field; agency and account have no place in it.
    ACampo = cedente + nossoNumero + digito + QStringLiteral("8");
}

void TblBanco479::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // Both codes are printed as the title holds them, without a fixed width.
    AAgenciaCodigoCedente =
        Valor(ATitulo, cCodigoAgencia) + QStringLiteral("/") + Valor(ATitulo, cCodigoCedente);
    ANossoNumero = CampoBrancos(ATitulo, cNossoNumero, 14) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = CampoEsquerda(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco479::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("479"), GetNomeBanco());
}

bool TblBanco479::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("479"), GetNomeBanco());
}
