#include "banking/boleto/blCob341.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco341::GetNomeBanco()
{
    return QStringLiteral("Banco Itaú S.A.");
}

QString TblBanco341::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    // The bank computes the digit of portfolios 126, 131, 146, 150 and 168 over the portfolio
    // and the nosso número alone, without agency and account.
    static const QStringList semAgenciaConta = {"126", "131", "146", "150", "168"};
    const QString carteira = Digitos(ATitulo, cCarteira, 3);
    if (semAgenciaConta.contains(carteira))
        return Modulo10(carteira + Digitos(ATitulo, cNossoNumero, 8));
    return Modulo10(Digitos(ATitulo, cCodigoAgencia, 4) + Digitos(ATitulo, cNumeroConta, 5) +
                    carteira + Digitos(ATitulo, cNossoNumero, 8));
}

QString TblBanco341::GetCampoLivreCodigoBarra(TblTitulo *ATitulo)
{
    const QString agenciaConta =
        Digitos(ATitulo, cCodigoAgencia, 4) + Digitos(ATitulo, cNumeroConta, 5);
    return Digitos(ATitulo, cCarteira, 3) + Digitos(ATitulo, cNossoNumero, 8) +
           CalcularDigitoNossoNumero(ATitulo) + agenciaConta + Modulo10(agenciaConta) +
           QStringLiteral("000");
}

void TblBanco341::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 5) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 8) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco341::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // The CNAB files of this bank are written and read by the CNAB unit of the library.
    return false;
}

bool TblBanco341::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    // The CNAB files of this bank are written and read by the CNAB unit of the library.
    return false;
}
