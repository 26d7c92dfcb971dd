#include "banking/boleto/blCob329.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco329::GetNomeBanco()
{
    return QStringLiteral("QI SCD");
}

QString TblBanco329::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return DigitoP(Digitos(ATitulo, cCarteira, 2) + Digitos(ATitulo, cNossoNumero, 11));
}

void TblBanco329::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    ACampo = Digitos(ATitulo, cCodigoAgencia, 4) + Digitos(ATitulo, cCarteira, 2) +
             Digitos(ATitulo, cNossoNumero, 11) + Digitos(ATitulo, cNumeroConta, 7) +
             QStringLiteral("0");
}

void TblBanco329::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            CodigoCedente7(ATitulo) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(Valor(ATitulo, cNossoNumero).left(11), 11) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    UsoBancoSeDefinido(ATitulo, 7, AUsoBanco);
}
