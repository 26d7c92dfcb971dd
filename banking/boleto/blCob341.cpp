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
    // Portfolios 106, 107, 122, 142, 143, 195, 196 and 198 carry the client's document number
    // (seu número, 7 digits) and the client code (5 digits) in place of agency and account,
    // closed by the modulo-10 digit of the 23 digits before it and a zero.
    static const QStringList especiais = {"106", "107", "122", "142", "143", "195", "196", "198"};
    const QString carteira = Digitos(ATitulo, cCarteira, 3);
    if (especiais.contains(carteira)) {
        const QString campos = carteira + Digitos(ATitulo, cNossoNumero, 8) +
                               Digitos(ATitulo, cNumeroDocumento, 7) +
                               Digitos(ATitulo, cCodigoEmpresaBanco, 5);
        return campos + Modulo10(campos) + QStringLiteral("0");
    }
    const QString agenciaConta =
        Digitos(ATitulo, cCodigoAgencia, 4) + Digitos(ATitulo, cNumeroConta, 5);
    return carteira + Digitos(ATitulo, cNossoNumero, 8) + CalcularDigitoNossoNumero(ATitulo) +
           agenciaConta + Modulo10(agenciaConta) + QStringLiteral("000");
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
