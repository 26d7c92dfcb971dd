// The bank rules' fields, read from the title's inputs.

#include "banking/boleto/blCampos.h"

#include "banking/boleto/blCobranca.h"

#include "platform/rtl/SysUtils.h"

#include <cstring>

namespace orlex::banking {

QString Campo(const QString &AValor, int ALargura)
{
    return FormatarCampo(AValor, ALargura, false, u'0');
}

namespace {

// A value of digits only (blanks around them allowed) that fits the width, zero-filled to it
// in the ALargura characters of ADestino; false for anything else (the checked forms then say
// why; ADestino may hold part of the field then). One walk from the last digit leftwards: the
// field's digits, then only zeros beyond its width.
bool CampoDeDigitos(QStringView AValor, int ALargura, char16_t *ADestino)
{
    const char16_t *inicio = AValor.utf16();
    const char16_t *fim = inicio + AValor.size();
    // Blanks are all characters up to the space, so tabs and line ends around the digits are
    // dropped too.
    while (inicio < fim && *inicio <= u' ')
        ++inicio;
    while (fim > inicio && fim[-1] <= u' ')
        --fim;
    // A blank value and a negative width leave here before anything is written; the end of the
    // field is computed from the width just below.
    if (inicio == fim || ALargura < 0)
        return false;
    char16_t *saida = ADestino + ALargura;
    while (fim > inicio) {
        const char16_t c = *--fim;
        // A character below "0" gives a negative difference that becomes a huge unsigned number,
        // so one comparison refuses both sides of the digit range.
        if (unsigned(c - u'0') > 9)
            return false;
        // With width 3, "0012" writes 2, 1 and 0 and then accepts the remaining zero, giving
        // "012"; "1012" fails at its leading 1, because dropping it would change the number.
        if (saida > ADestino)
            *--saida = c;
        else if (c != u'0')
            return false;
    }
    // A value shorter than the field is completed on the left: "12" in width 5 becomes "00012".
    while (saida > ADestino)
        *--saida = u'0';
    return true;
}

// Works in a local text and hands it over on success, so ACampo keeps its former value when the
// walk fails halfway. The text starts uninitialized because a successful walk writes each of its
// characters. A negative width gets an empty text here and is then refused by the walk.
bool CampoDeDigitos(const QString &AValor, int ALargura, QString &ACampo)
{
    QString campo(std::max(ALargura, 0), Qt::Uninitialized);
    if (!CampoDeDigitos(AValor, ALargura, reinterpret_cast<char16_t *>(campo.data())))
        return false;
    ACampo = std::move(campo);
    return true;
}

} // namespace

// Tries the quick walk first; what it refuses goes through the slower checks, which either find a
// blank value and return zeros or raise an error saying what is wrong.
QString CampoNumerico(const QString &ANomeCampo, const QString &AValor, int ALargura)
{
    QString campo;
    if (CampoDeDigitos(AValor, ALargura, campo))
        return campo;
    // The width is at least the value's own length so that nothing is cut before it is checked;
    // formatting "12345" straight to 4 would hide the excess digit.
    const QString normalizado =
        FormatarCampo(AValor, std::max(int(AValor.size()), ALargura), false, u'0');
    for (QChar c : normalizado)
        if (c.unicode() < '0' || c.unicode() > '9')
            throw EConvertError(
                QStringLiteral("Campo %1 inválido: \"%2\" não é numérico").arg(ANomeCampo, AValor));
    // Leading zeros do not count against the width: "00123" fits in 3, while "1234" raises the
    // error. Non-digits were refused above, so this message concerns pure numbers.
    if (RemoverZerosEsquerda(normalizado).size() > ALargura)
        throw EConvertError(QStringLiteral("Campo %1 inválido: \"%2\" excede %3 dígitos")
                                .arg(ANomeCampo, AValor)
                                .arg(ALargura));
    return normalizado.right(ALargura);
}

// A failed walk may leave part of a field in campo, so the fallback builds a new TDigitos from
// CampoNumerico's text instead of reusing it.
TDigitos DigitosNumericos(const QString &ANomeCampo, QStringView AValor, int ALargura)
{
    TDigitos campo;
    char16_t *destino = campo.Reserva(ALargura);
    if (destino && CampoDeDigitos(AValor, ALargura, destino))
        return campo;
    return TDigitos(CampoNumerico(ANomeCampo, AValor.toString(), ALargura));
}

// Maps each input name to its accessor on the title, its beneficiary or the beneficiary's account.
// A new input needs an enumerator, a case here and an entry at the same position in NomeCampo.
const QString &Valor(const TblTitulo *ATitulo, TCampoTitulo ACampo)
{
    const TblCedente *cedente = ATitulo->Cedente();
    // The account (made on first use) is read only for its own fields.
    const auto conta = [cedente] { return cedente->ContaBancaria(); };
    switch (ACampo) {
    case cCodigoAgencia:
        return conta()->CodigoAgencia();
    case cDigitoAgencia:
        return conta()->DigitoAgencia();
    case cPostoAgencia:
        return conta()->PostoAgencia();
    case cNumeroConta:
        return conta()->NumeroConta();
    case cDigitoConta:
        return conta()->DigitoConta();
    case cBancoCorrespondente:
        return conta()->BancoCorrespondente();
    case cCodigoAgenciaCorrespondente:
        return conta()->CodigoAgenciaCorrespondente();
    case cTipoConta:
        return conta()->TipoConta();
    case cTipoContrato:
        return conta()->TipoContrato();
    case cNumeroContrato:
        return conta()->NumeroContrato();
    case cDigitoContrato:
        return conta()->DigitoContrato();
    case cUsoBanco:
        return conta()->UsoBanco();
    case cCodigoCedente:
        return cedente->CodigoCedente();
    case cDigitoCodigoCedente:
        return cedente->DigitoCodigoCedente();
    case cCodigoConvenio:
        return cedente->CodigoConvenio();
    case cCodigoEmpresaBanco:
        return cedente->CodigoEmpresaBanco();
    case cNossoNumero:
        return ATitulo->NossoNumero();
    case cCarteira:
        return ATitulo->Carteira();
    case cParcela:
        return ATitulo->Parcela();
    case cDataJuliana:
        return ATitulo->DataJuliana();
    case cNumeroDocumento:
        return ATitulo->NumeroDocumento();
    }
    // Reached just for a value outside the enumerators; being static, the text outlives the call
    // that returns a reference to it.
    static const QString nenhum;
    return nenhum;
}

QString NomeCampo(TCampoTitulo ACampo)
{
    // Indexed by the enumerator's value, so the order must be that of TCampoTitulo: cNossoNumero
    // is 16 and finds "NossoNumero".
    static const char *const nomes[] = {"CodigoAgencia",
                                        "DigitoAgencia",
                                        "PostoAgencia",
                                        "NumeroConta",
                                        "DigitoConta",
                                        "BancoCorrespondente",
                                        "CodigoAgenciaCorrespondente",
                                        "TipoConta",
                                        "TipoContrato",
                                        "NumeroContrato",
                                        "DigitoContrato",
                                        "UsoBanco",
                                        "CodigoCedente",
                                        "DigitoCodigoCedente",
                                        "CodigoConvenio",
                                        "CodigoEmpresaBanco",
                                        "NossoNumero",
                                        "Carteira",
                                        "Parcela",
                                        "DataJuliana",
                                        "NumeroDocumento"};
    return QLatin1String(nomes[ACampo]);
}

TDigitos::TDigitos(QStringView ATexto)
    : FTamanho(int(std::min<qsizetype>(ATexto.size(), Capacidade)))
{
    std::copy(ATexto.utf16(), ATexto.utf16() + FTamanho, FDigitos);
}

// The joining constructor calls this before copying anything, so an overlong join never reaches
// the fixed buffer.
void TDigitos::JuncaoLonga(qsizetype ATamanho)
{
    throw EConvertError(
        QStringLiteral("Junção de %1 dígitos acima de %2").arg(ATamanho).arg(Capacidade));
}

// The length is set before any digit is written, so the field must not be read until the caller
// has filled all ALargura characters.
char16_t *TDigitos::Reserva(int ALargura)
{
    if (ALargura < 0 || ALargura > Capacidade)
        return nullptr;
    FTamanho = ALargura;
    return FDigitos;
}

// Digitos comes here when its quick attempt fails. The steps go from width to full walk, mandatory
// inputs, blank values and finally the detailed refusal.
TDigitos DigitosCampo(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    const QString &valor = Valor(ATitulo, ACampo);
    TDigitos campo;
    char16_t *destino = campo.Reserva(ALargura);
    if (!destino)
        throw EConvertError(QStringLiteral("Campo %1: largura %2 acima de %3 dígitos")
                                .arg(NomeCampo(ACampo))
                                .arg(ALargura)
                                .arg(TDigitos::Capacidade));
    if (CampoDeDigitos(valor, ALargura, destino))
        return campo;
    // These four inputs identify the title and the account, so a blank one raises an error,
    // whereas a blank in another input, such as cCarteira, becomes zeros below.
    const bool obrigatorio = ACampo == cNossoNumero || ACampo == cCodigoAgencia ||
                             ACampo == cNumeroConta || ACampo == cCodigoCedente;
    if (obrigatorio && QStringView(valor).trimmed().isEmpty())
        throw EConvertError(
            QStringLiteral("Campo %1 inválido: não foi informado").arg(NomeCampo(ACampo)));
    // A value of blanks only (up to the space) is zeros, as CampoNumerico makes it.
    if (std::all_of(valor.cbegin(), valor.cend(), [](QChar c) { return c.unicode() <= ' '; })) {
        std::fill(destino, destino + ALargura, u'0');
        return campo;
    }
    // What is left has a foreign character or too many significant digits, for instance "1234" in
    // width 3; CampoNumerico raises the error that names the field.
    return TDigitos(CampoNumerico(NomeCampo(ACampo), valor, ALargura));
}

QString Campo(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    return FormatarCampo(Valor(ATitulo, ACampo), ALargura, false, u'0');
}

QString CampoBrancos(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    return FormatarCampo(Valor(ATitulo, ACampo), ALargura, false, u' ');
}

// The true asks FormatarCampo for left alignment, so the blanks follow the value; the two
// functions above pass false and pad in front.
QString CampoEsquerda(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    return FormatarCampo(Valor(ATitulo, ACampo), ALargura, true, u' ');
}

QString CodigoCedente7(const TblTitulo *ATitulo)
{
    const QString codigo = ATitulo->Cedente()->CodigoCedente();
    // The width grows with the trimmed code: "12345" is padded to "0012345", and a code of nine
    // characters keeps all nine.
    return FormatarCampo(codigo, std::max(7, int(codigo.trimmed().size())), false, u'0');
}

QString UsoBancoAparado(const TblTitulo *ATitulo)
{
    return ATitulo->Cedente()->ContaBancaria()->UsoBanco().trimmed();
}

// The caller puts its default in AUsoBanco beforehand, as a blank input leaves it untouched.
void UsoBancoSeDefinido(const TblTitulo *ATitulo, int ALargura, QString &AUsoBanco)
{
    if (!UsoBancoAparado(ATitulo).isEmpty())
        AUsoBanco = Campo(ATitulo, cUsoBanco, ALargura);
}

QString AnoTitulo(const TblTitulo *ATitulo)
{
    TDateTime data = ATitulo->DataDocumento();
    // A zero date stands for one that was not given, so each test moves on to the next source.
    if (data == 0)
        data = ATitulo->DataProcessamento();
    if (data == 0)
        data = Date();
    // Two digits with a leading zero: 2007 gives "07".
    return QString::asprintf("%02d", YearOf(data) % 100);
}

} // namespace orlex::banking
