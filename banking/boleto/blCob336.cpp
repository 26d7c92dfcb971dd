#include "banking/boleto/blCob336.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco336::GetNomeBanco()
{
    return QStringLiteral("C6 BANK");
}

QString TblBanco336::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return DigitoP(Digitos(ATitulo, cCarteira, 3) + Digitos(ATitulo, cNossoNumero, 10));
}

void TblBanco336::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    ACampo = Digitos(ATitulo, cCodigoCedente, 12) + Digitos(ATitulo, cNossoNumero, 10) +
             Digitos(ATitulo, cCarteira, 2) +
             (ATitulo->TipoImpressaoBoleto() != 0 ? QStringLiteral("4") : QStringLiteral("3"));
}

void TblBanco336::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoAgencia) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cCarteira, 3) + Campo(ATitulo, cNossoNumero, 10) +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Valor(ATitulo, cUsoBanco);
}
