// The bank rules' fields of a title: its inputs by name, each as the rules write it (X[n]
// right-aligned with zeros, with blanks, left-aligned), and the digits of a field held in place.
#pragma once

#include "banking/boleto/blDigitos.h"

#include <QString>
#include <QStringBuilder>
#include <QStringView>
#include <cstdint>
#include <cstring>

class TblTitulo;

namespace orlex::banking {
// X[n] of the bank rules: FormatarCampo right-aligned in n with "0". The checked form refuses,
// naming the field, a value with a non-digit or with more significant digits than n, so that a
// bar code never carries a cut or foreign value.
QString Campo(const QString &AValor, int ALargura);
QString CampoNumerico(const QString &ANomeCampo, const QString &AValor, int ALargura);
// The title's inputs that the bank rules read, by the names the rules give them.
enum TCampoTitulo {
    cCodigoAgencia,
    cDigitoAgencia,
    cPostoAgencia,
    cNumeroConta,
    cDigitoConta,
    cBancoCorrespondente,
    cCodigoAgenciaCorrespondente,
    cTipoConta,
    cTipoContrato,
    cNumeroContrato,
    cDigitoContrato,
    cUsoBanco,
    cCodigoCedente,
    cDigitoCodigoCedente,
    cCodigoConvenio,
    cCodigoEmpresaBanco,
    cNossoNumero,
    cCarteira,
    cParcela,
    cDataJuliana,
    cNumeroDocumento
};
const QString &Valor(const TblTitulo *ATitulo, TCampoTitulo ACampo);
// The digits of one field of a bar code, at most 25 (the free field's width), held in place: no
// text is allocated for them. Joined with "+" under the string builder they are copied into the
// one text the join builds; anywhere else they convert to QString.
class TDigitos {
public:
    static constexpr int Capacidade = 25;
    TDigitos() = default;
    // The first Capacidade characters of the text.
    explicit TDigitos(QStringView ATexto);
    // The digits of a join of fields, copied in place; a join of more than Capacidade
    // characters raises EConvertError.
    template <class A, class B> explicit TDigitos(const QStringBuilder<A, B> &AJuncao)
    {
        using Juncao = QConcatenable<QStringBuilder<A, B>>;
        const qsizetype tamanho = Juncao::size(AJuncao);
        if (tamanho > Capacidade)
            JuncaoLonga(tamanho);
        QChar *fim = reinterpret_cast<QChar *>(FDigitos);
        Juncao::appendTo(AJuncao, fim);
        FTamanho = int(tamanho);
    }
    qsizetype size() const { return FTamanho; }
    const QChar *data() const { return reinterpret_cast<const QChar *>(FDigitos); }
    QStringView View() const { return QStringView(FDigitos, FTamanho); }
    operator QString() const { return QString(data(), FTamanho); }
    // ALargura characters to fill, when ALargura fits (else null).
    char16_t *Reserva(int ALargura);
    // The value's digits right-aligned in ALargura characters and zero-filled, when the value is
    // a non-empty run of digits no longer than ALargura (at most Capacidade); false otherwise,
    // and the field then holds nothing to read.
    bool Preenche(QStringView AValor, int ALargura) noexcept
    {
        const qsizetype tamanho = AValor.size();
        if (tamanho == 0 || tamanho > ALargura || ALargura > Capacidade)
            return false;
        // Zeros four at a time (the last group may run into the digits' place, which the digits
        // then take, or into the three spare characters); the digits four at a time, checked in
        // 16-bit lanes as SoDigitos does, and the rest one by one.
        constexpr uint64_t zeros = 0x0030003000300030ULL, altos = 0x8000800080008000ULL;
        const qsizetype preencher = ALargura - tamanho;
        for (qsizetype i = 0; i < preencher; i += 4)
            std::memcpy(FDigitos + i, &zeros, sizeof zeros);
        const char16_t *valor = AValor.utf16();
        char16_t *destino = FDigitos + preencher;
        uint64_t mau = 0;
        qsizetype i = 0;
        for (; i + 4 <= tamanho; i += 4) {
            uint64_t quatro;
            std::memcpy(&quatro, valor + i, sizeof quatro);
            mau |= quatro | (quatro + 0x7FC67FC67FC67FC6ULL) | ~(quatro + 0x7FD07FD07FD07FD0ULL);
            std::memcpy(destino + i, &quatro, sizeof quatro);
        }
        mau &= altos;
        for (; i < tamanho; ++i) {
            const char16_t c = valor[i];
            mau |= unsigned(c) - u'0' > 9u;
            destino[i] = c;
        }
        FTamanho = ALargura;
        return mau == 0;
    }

private:
    [[noreturn]] static void JuncaoLonga(qsizetype ATamanho);
    // Three characters beyond the capacity take the last group of zeros that Preenche writes.
    char16_t FDigitos[Capacidade + 3];
    int FTamanho = 0;
};
// Checked X[n] of the input (for digits and bar codes) and unchecked X[n] (for page texts). The
// checked form also refuses an empty nosso número, agency, account or beneficiary code, which
// would otherwise give a zero-filled field that every check digit accepts; n is at most 25.
// Digitos takes a value of digits only that fits in place; DigitosCampo is the whole walk
// (blanks around the digits, zeros beyond the width, blank values) and the refusals.
TDigitos DigitosCampo(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura);
inline TDigitos Digitos(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura)
{
    TDigitos campo;
    if (!campo.Preenche(Valor(ATitulo, ACampo), ALargura))
        campo = DigitosCampo(ATitulo, ACampo, ALargura);
    return campo;
}
// CampoNumerico's field (n at most 25) as digits in place, with its refusals; a join is read from
// a buffer on the stack when it fits.
TDigitos DigitosNumericos(const QString &ANomeCampo, QStringView AValor, int ALargura);
template <class A, class B>
TDigitos DigitosNumericos(const QString &ANomeCampo, const QStringBuilder<A, B> &AValor,
                          int ALargura)
{
    return LerJuncao(AValor,
                     [&](QStringView v) { return DigitosNumericos(ANomeCampo, v, ALargura); });
}
QString Campo(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura);
// X[n, blanks]: right-aligned with blanks; X[n, left]: left-aligned with blanks.
QString CampoBrancos(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura);
QString CampoEsquerda(const TblTitulo *ATitulo, TCampoTitulo ACampo, int ALargura);
// CodigoCedente padded with zeros to 7 characters when shorter, never cut.
QString CodigoCedente7(const TblTitulo *ATitulo);
// UsoBanco without blanks at either end.
QString UsoBancoAparado(const TblTitulo *ATitulo);
// UsoBanco[n] when the trimmed UsoBanco is not empty; otherwise AUsoBanco stays.
void UsoBancoSeDefinido(const TblTitulo *ATitulo, int ALargura, QString &AUsoBanco);
// The last two digits of the year of the title's issue date (DataDocumento), else of its
// processing date, else of the clock's date: a reprint keeps the year of the first print.
QString AnoTitulo(const TblTitulo *ATitulo);
} // namespace orlex::banking

// The digits of a field join texts under the string builder as a text does.
template <> struct QConcatenable<orlex::banking::TDigitos> {
    using type = orlex::banking::TDigitos;
    using ConvertTo = QString;
    enum { ExactSize = true };
    static qsizetype size(const type &ADigitos) { return ADigitos.size(); }
    static void appendTo(const type &ADigitos, QChar *&ASaida)
    {
        std::memcpy(ASaida, ADigitos.data(), sizeof(QChar) * size_t(ADigitos.size()));
        ASaida += ADigitos.size();
    }
};
