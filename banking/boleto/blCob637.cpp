/*
 * Applies the boleto rules of bank 637: the check digit and free field are those of bank 707,
 * while the printed texts are laid out here. Remittance and return files are refused.
 */
#include "banking/boleto/blCob637.h"

#include "banking/boleto/blCob707.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco637::GetNomeBanco()
{
    return QStringLiteral("Banco Sofisa S.A.");
}

QString TblBanco637::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco707().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco637::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    TblBanco707().EscreverCampoLivre(ATitulo, ACampo);
}

void TblBanco637::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + Valor(ATitulo, cDigitoCodigoCedente);
    // The number is cut to its first ten characters before it is set to width, so 123456789012
    // prints as 1234567890. The cut affects this text alone; the title works out the digit from
    // its own fields.
    ANossoNumero = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                   Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(Valor(ATitulo, cNossoNumero).left(10), 10) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    // The helper receives the caller's string by reference instead of returning a text to assign.
    UsoBancoSeDefinido(ATitulo, 7, AUsoBanco);
}

bool TblBanco637::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("637"), GetNomeBanco());
}

bool TblBanco637::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("637"), GetNomeBanco());
}
