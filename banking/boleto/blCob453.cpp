#include "banking/boleto/blCob453.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco453::GetNomeBanco()
{
    return QStringLiteral("BANCO RURAL");
}

namespace {

// The fields of the nosso número's digit, read once in the order the digit takes them (the
// members' order).
struct Campos453 {
    explicit Campos453(const TblTitulo *ATitulo)
        : Agencia(Digitos(ATitulo, cCodigoAgencia, 4)),
          TipoContrato(Digitos(ATitulo, cTipoContrato, 2)),
          Contrato(Digitos(ATitulo, cNumeroContrato, 7)),
          DigitoContrato(Digitos(ATitulo, cDigitoContrato, 1)),
          NossoNumero(Digitos(ATitulo, cNossoNumero, 7))
    {
    }
    // Modulo 10 with the weights 0, 1, 9, 7, 3 ... from the left over agency, contract kind,
    // contract, its digit and the nosso número; a rest of 0 gives 0, any other 10 minus it.
    QChar Digito() const
    {
        const TDigitos campos(Agencia + TipoContrato + Contrato + DigitoContrato + NossoNumero);
        static const char pesos[] = "019731973197319731973";
        int soma = 0;
        for (int i = 0; i < 21; ++i)
            soma += (campos.data()[i].unicode() - '0') * (pesos[i] - '0');
        const int resto = soma % 10;
        return QChar(u'0' + (resto == 0 ? 0 : 10 - resto));
    }

    const TDigitos Agencia, TipoContrato, Contrato, DigitoContrato, NossoNumero;
};

} // namespace

QString TblBanco453::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return QString(Campos453(ATitulo).Digito());
}

void TblBanco453::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // The agency's three digits of the free field first; then the digit's fields, in their
    // order in the free field.
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 3);
    const Campos453 campos(ATitulo);
    const QChar digito = campos.Digito();
    ACampo = QStringLiteral("0") + agencia + campos.TipoContrato + campos.Contrato +
             campos.DigitoContrato + campos.NossoNumero + digito + QStringLiteral("000");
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
