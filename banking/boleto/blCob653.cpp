/*
 * Applies the boleto rules of bank 653 and, for remittance and return files, hands the work to
 * bank 341's CNAB 400 routines. The free field is built from the nosso número and the company's
 * code at the bank, without agency or account.
 */
#include "banking/boleto/blCob653.h"

#include "banking/boleto/blCob341.h"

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

void TblBanco653::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    const TDigitos empresa = Digitos(ATitulo, cCodigoEmpresaBanco, 8);
    // 5 + 8 + 8 + 4 digits make the 25 of the free field. The nosso número's check digit is not
    // among them, nor is it printed.
    ACampo = QStringLiteral("30000") + nossoNumero + empresa + QStringLiteral("0000");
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

// The bank's CNAB 400 files are those of bank 341 with its own code and name.
bool TblBanco653::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // The routine is called without an object of bank 341, so the code and name have to be passed
    // in.
    return TblBanco341::GerarRemessaCNAB400(ACobranca, Remessa, QStringLiteral("653"),
                                            GetNomeBanco());
}

bool TblBanco653::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    return TblBanco341::LerRetornoCNAB400(ACobranca, Retorno, QStringLiteral("653"),
                                          GetNomeBanco());
}

bool TblBanco653::LerRetornoLinhas(TblCobranca *ACobranca,
                                   orlex::banking::cnab::TLinhasRetorno &ALinhas)
{
    // The type of ALinhas picks the overload that reads lines instead of a string list. Code and
    // name must match those in LerRetorno, so that both ways in read for the same bank.
    return TblBanco341::LerRetornoCNAB400(ACobranca, ALinhas, QStringLiteral("653"),
                                          GetNomeBanco());
}
