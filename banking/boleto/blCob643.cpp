/*
 * Applies the boleto rules of bank 643: the check digit and free field are those of bank 707,
 * while the printed texts are laid out here. Remittance and return files are refused.
 */
#include "banking/boleto/blCob643.h"

#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco643::GetNomeBanco()
{
    return QStringLiteral("Banco Pine S/A");
}

QString TblBanco643::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco643::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco643::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente =
        Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") + Campo(ATitulo, cCodigoCedente, 7);
    // The check digit follows the number with no dash: agency 1234, portfolio 121, number
    // 0123456789 and digit 5 print as 1234/121/01234567895.
    ANossoNumero = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                   Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 10) + ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    // The text is passed on as the title holds it, without the helper other banks use here.
    AUsoBanco = Valor(ATitulo, cUsoBanco);
}

bool TblBanco643::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("643"), GetNomeBanco());
}

bool TblBanco643::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("643"), GetNomeBanco());
}
