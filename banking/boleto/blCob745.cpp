/*
 * Applies the boleto rules of bank 745, which identify the beneficiary by the agreement code both
 * in the free field and on the page. Remittance and return files are refused.
 */
#include "banking/boleto/blCob745.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco745::GetNomeBanco()
{
    return QStringLiteral("CITIBANK");
}

QString TblBanco745::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return Modulo11(Digitos(ATitulo, cNossoNumero, 11), 9, false);
}

void TblBanco745::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    const TDigitos convenio = Digitos(ATitulo, cCodigoConvenio, 9);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 11);
    const QString digito = CalcularDigitoNossoNumero(ATitulo);
    // 1 + 3 + 9 + 11 + 1 digits make the 25 of the free field; the agency appears on the page but
    // not here.
    ACampo = QStringLiteral("3") + carteira + convenio + nossoNumero + digito;
}

void TblBanco745::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoConvenio, 9);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    // Two document kinds have a text. For any other, AEspecieDocumento keeps what the caller
    // passed, so the caller should set it beforehand; ACarteira is left alone in every case.
    if (ATitulo->EspecieDocumento() == edDuplicataMercantil)
        AEspecieDocumento = QStringLiteral("DM");
    else if (ATitulo->EspecieDocumento() == edDuplicataMercantialIndicacao)
        AEspecieDocumento = QStringLiteral("DMI");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco745::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("745"), GetNomeBanco());
}

bool TblBanco745::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("745"), GetNomeBanco());
}
