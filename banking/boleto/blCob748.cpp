#include "banking/boleto/blCob748.h"

#include <algorithm>

using namespace orlex::banking;

namespace {

// The beneficiary code, or the account number when the code is empty or zero (a code too long
// for its five digits is refused, not cut to zeros and replaced by the account).
TDigitos CodigoBeneficiario(const TblTitulo *ATitulo)
{
    if (QStringView(Valor(ATitulo, cCodigoCedente)).trimmed().isEmpty())
        return Digitos(ATitulo, cNumeroConta, 5);
    const TDigitos codigo = Digitos(ATitulo, cCodigoCedente, 5);
    return codigo.View() == u"00000" ? Digitos(ATitulo, cNumeroConta, 5) : codigo;
}

} // namespace

QString TblBanco748::GetNomeBanco()
{
    return QStringLiteral("SICREDI");
}

QString TblBanco748::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos posto = Digitos(ATitulo, cPostoAgencia, 2);
    const TDigitos beneficiario = CodigoBeneficiario(ATitulo);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    return Modulo11(agencia + posto + beneficiario + nossoNumero, 9, false);
}

void TblBanco748::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // Each field is read once, for the free field and for the nosso número's digit: the
    // portfolio, the nosso número, the agency, its post and the beneficiary code; then the nosso
    // número with its digit in nine.
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 1);
    const TDigitos numero = Digitos(ATitulo, cNossoNumero, 8);
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos posto = Digitos(ATitulo, cPostoAgencia, 2);
    const TDigitos beneficiario = CodigoBeneficiario(ATitulo);
    const QString digito = Modulo11(agencia + posto + beneficiario + numero, 9, false);
    const TDigitos nossoNumero =
        DigitosNumericos(QStringLiteral("NossoNumero"), Valor(ATitulo, cNossoNumero) + digito, 9);
    const TDigitos inicio(
        (ATitulo->CobrancaRegistrada() == 1 ? QStringLiteral("1") : QStringLiteral("3")) +
        carteira + nossoNumero + agencia + posto + beneficiario +
        // "1" when the bar code carries a value, "0" for a title without one; then a zero.
        (ATitulo->ValorDocumento() > Currency() ? QStringLiteral("10") : QStringLiteral("00")));
    ACampo = inicio + Modulo11(inicio, 9, false);
}

void TblBanco748::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral(".") +
                            Valor(ATitulo, cPostoAgencia) + QStringLiteral(".") +
                            Campo(ATitulo, cCodigoCedente, 5);
    const QString nossoNumero = Valor(ATitulo, cNossoNumero);
    ANossoNumero = Campo(nossoNumero.left(2), 2) + QStringLiteral("/") +
                   Campo(nossoNumero.mid(2, 6), 6) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    UsoBancoSeDefinido(ATitulo, 7, AUsoBanco);
}
