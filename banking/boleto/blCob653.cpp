#include "banking/boleto/blCob653.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco653::GetNomeBanco()
{
    return QStringLiteral("Banco Indusval S. A. - Voiter");
}

QString TblBanco653::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return Modulo10(Digitos(ATitulo, cNossoNumero, 8));
}

QString TblBanco653::GetCampoLivreCodigoBarra(TblTitulo *ATitulo)
{
    return QStringLiteral("30000") + Digitos(ATitulo, cNossoNumero, 8) +
           Digitos(ATitulo, cCodigoEmpresaBanco, 8) + QStringLiteral("0000");
}

void TblBanco653::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 9) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 8);
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco653::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // The CNAB files of this bank are written and read by the CNAB unit of the library.
    return false;
}

bool TblBanco653::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    // The CNAB files of this bank are written and read by the CNAB unit of the library.
    return false;
}
