/*
 * Applies the boleto rules of bank 604: the check digit and free field are those of bank 707,
 * while the printed texts are laid out here. Remittance and return files are refused.
 */
#include "banking/boleto/blCob604.h"

#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco604::GetNomeBanco()
{
    return QStringLiteral("BANCO INDUSTRIAL DO BRASIL");
}

QString TblBanco604::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco604::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco604::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // Check digits follow their numbers without a dash: agency 1234 with digit 5 and code 12345678
    // with digit 9 print as 12345/123456789.
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + Campo(ATitulo, cDigitoAgencia, 1) +
                            QStringLiteral("/") + Campo(ATitulo, cCodigoCedente, 8) +
                            Campo(ATitulo, cDigitoCodigoCedente, 1);
    // Agency, portfolio and number are the fields bank 707's check digit covers; the agency's own
    // digit is printed but not counted in it.
    ANossoNumero = Campo(ATitulo, cCodigoAgencia, 4) + Campo(ATitulo, cDigitoAgencia, 1) +
                   QStringLiteral("/") + Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco604::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("604"), GetNomeBanco());
}

bool TblBanco604::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    // The extra argument sets this refusal apart from those of the neighbouring banks, which pass
    // two.
    RecusaRetorno(QStringLiteral("604"), GetNomeBanco(), true);
}
