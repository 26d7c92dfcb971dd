/*
 * Prepares boletos for bank 246 by combining borrowed arithmetic with its own page texts. The
 * nosso número's digit and the free field are both delegated to TblBanco707, so a change there
 * changes this bank's boletos too. Remittance and return files are refused.
 */
#include "banking/boleto/blCob246.h"

#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco246::GetNomeBanco()
{
    return QStringLiteral("ABC do Brasil");
}

QString TblBanco246::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco246::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco246::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 5) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 8) +
                            Valor(ATitulo, cDigitoCodigoCedente);
    // The agency takes four positions here but five in the text above, so the two texts cannot
    // share one value. The digit is asked of the title instead of being worked out in place.
    ANossoNumero = Campo(ATitulo, cCodigoAgencia, 4) + Campo(ATitulo, cDigitoAgencia, 1) +
                   QStringLiteral("/") + Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco246::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // No return statement follows, so this call must not come back.
    RecusaRemessa(QStringLiteral("246"), GetNomeBanco());
}

bool TblBanco246::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("246"), GetNomeBanco());
}
