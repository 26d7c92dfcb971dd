/*
 * Works out the digits, free field and page texts of bank 347 boletos, and refuses remittance and
 * return files. Two digits exist: a modulo 11 digit of portfolio and nosso número, and a modulo 10
 * digit of nosso número, agency and cedente code. The second is the one used in the bar code and
 * on the page.
 */
#include "banking/boleto/blCob347.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco347::GetNomeBanco()
{
    return QStringLiteral("SUDAMERIS");
}

QString TblBanco347::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 2);
    // Six positions of the nosso número enter this digit, against thirteen in the free field and
    // on the page.
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 6);
    return Modulo11(carteira + nossoNumero, 9, false);
}

void TblBanco347::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos cedente = Digitos(ATitulo, cCodigoCedente, 7);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 13);
    // The digit's input begins with the nosso número, though the field ends with it. The widths
    // are 4 + 7 + 1 + 13 = 25.
    ACampo = agencia + cedente + Modulo10(nossoNumero + agencia + cedente) + nossoNumero;
}

void TblBanco347::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente =
        Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral(".") +
        Campo(ATitulo, cCodigoCedente, 7) + QStringLiteral(".") +
        Modulo10(Campo(ATitulo, cNossoNumero, 13) + Campo(ATitulo, cCodigoAgencia, 4) +
                 Campo(ATitulo, cCodigoCedente, 7));
    ANossoNumero = Campo(ATitulo, cNossoNumero, 13);
    ACarteira = CampoEsquerda(ATitulo, cCarteira, 2);
    switch (ATitulo->EspecieDocumento()) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
        AEspecieDocumento = QStringLiteral("01");
        break;
    case edDuplicataServico:
    case edDuplicataServicoIndicacao:
        AEspecieDocumento = QStringLiteral("08");
        break;
    case edNotaSeguro:
        AEspecieDocumento = QStringLiteral("03");
        break;
    case edRecibo:
        AEspecieDocumento = QStringLiteral("05");
        break;
    default:
        // Kinds without a code here print nothing; the caller's string is emptied so that no
        // earlier text remains.
        AEspecieDocumento.clear();
        break;
    }
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco347::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    RecusaRemessa(QStringLiteral("347"), GetNomeBanco());
}

bool TblBanco347::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    RecusaRetorno(QStringLiteral("347"), GetNomeBanco(), true);
}
