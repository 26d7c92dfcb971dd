/*
 * Applies the boleto rules of bank 356: its name, the free field of the bar code and the printed
 * texts, with the nosso número's check digit borrowed from bank 275. Both CNAB entry points
 * refuse.
 */
#include "banking/boleto/blCob356.h"

#include "banking/boleto/blCob275.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco356::GetNomeBanco()
{
    return QStringLiteral("Banco Real ABN AMRO");
}

QString TblBanco356::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return TblBanco275().CalcularDigitoNossoNumero(ATitulo);
}

void TblBanco356::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 13);
    // The widths 4 + 7 + 1 + 13 fill the 25 digits of the free field. The check digit takes the
    // nosso número first, although the field carries it last.
    ACampo = agencia + conta + Modulo10(nossoNumero + agencia + conta) + nossoNumero;
}

void TblBanco356::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // The digit after the dash is worked out as in the free field, but with the nosso número in
    // seven digits instead of thirteen.
    AAgenciaCodigoCedente =
        Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") + Campo(ATitulo, cNumeroConta, 7) +
        QStringLiteral("-") +
        Modulo10(Campo(ATitulo, cNossoNumero, 7) + Campo(ATitulo, cCodigoAgencia, 4) +
                 Campo(ATitulo, cNumeroConta, 7));
    ANossoNumero = Campo(ATitulo, cNossoNumero, 7);
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco356::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // No value is returned after this call, so it must not come back.
    RecusaRemessa(QStringLiteral("356"), GetNomeBanco());
}

bool TblBanco356::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("356"), GetNomeBanco());
}
