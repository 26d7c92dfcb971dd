#include "banking/boleto/blCob453.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco453::GetNomeBanco()
{
    return QStringLiteral("BANCO RURAL");
}

QString TblBanco453::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const int resto =
        Modulo10Pesos(Digitos(ATitulo, cCodigoAgencia, 4) + Digitos(ATitulo, cTipoContrato, 2) +
                      Digitos(ATitulo, cNumeroContrato, 7) + Digitos(ATitulo, cDigitoContrato, 1) +
                      Digitos(ATitulo, cNossoNumero, 7))
            .toInt();
    return resto == 0 ? QStringLiteral("0") : QString::number(10 - resto);
}

QString TblBanco453::GetCampoLivreCodigoBarra(TblTitulo *ATitulo)
{
    return QStringLiteral("0") + Digitos(ATitulo, cCodigoAgencia, 3) +
           Digitos(ATitulo, cTipoContrato, 2) + Digitos(ATitulo, cNumeroContrato, 7) +
           Digitos(ATitulo, cDigitoContrato, 1) + Digitos(ATitulo, cNossoNumero, 7) +
           CalcularDigitoNossoNumero(ATitulo) + QStringLiteral("000");
}

void TblBanco453::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral(" ") +
                            Campo(ATitulo, cTipoConta, 2) + QStringLiteral(".") +
                            Campo(ATitulo, cNumeroConta, 7) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoConta);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 7) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = QStringLiteral("CV");
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Campo(ATitulo, cUsoBanco, 10);
}

bool TblBanco453::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("453"), GetNomeBanco());
}

bool TblBanco453::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("453"), GetNomeBanco());
}
