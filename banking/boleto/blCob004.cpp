/*
 * Builds the boleto data of bank 004: one check digit over a nosso número of 7 digits, a free
 * field of 25 digits and the printed texts. The digit goes into the free field and is also printed
 * behind the nosso número, so a change to its rule alters barcode and slip together. Both CNAB
 * directions are refused.
 */
#include "banking/boleto/blCob004.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco004::GetNomeBanco()
{
    return QStringLiteral("BANCO DO NORDESTE");
}

QString TblBanco004::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return Modulo11(Digitos(ATitulo, cNossoNumero, 7), 9, false);
}

void TblBanco004::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 7);
    const TDigitos digitoConta = Digitos(ATitulo, cDigitoConta, 1);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 7);
    const QString digito = CalcularDigitoNossoNumero(ATitulo);
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    // The widths are 4 + 7 + 1 + 7 + 1 + 2 and three zeros, 25 in all; nothing separates the
    // parts, so each must keep its width.
    ACampo =
        agencia + conta + digitoConta + nossoNumero + digito + carteira + QStringLiteral("000");
}

void TblBanco004::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 7) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 7) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco004::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // The refusal must not return, since the function gives no value after it.
    RecusaRemessa(QStringLiteral("004"), GetNomeBanco());
}

bool TblBanco004::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("004"), GetNomeBanco());
}
