// The boleto library's shared routines of digits: the check digits (Modulo 10 and 11 and the
// banks' variants), the fields' formatting, the edit masks and the due-date factor.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QStringBuilder>
#include <QStringView>
#include <cstdint>

namespace orlex::banking {
class TDigitos;
// Hands the text of a join to AFuncao as a view: written into a buffer on the stack when it
// holds at most 64 characters, else built as a QString for the call.
template <class A, class B, class F>
decltype(auto) LerJuncao(const QStringBuilder<A, B> &AJuncao, F &&AFuncao)
{
    using Juncao = QConcatenable<QStringBuilder<A, B>>;
    if (Juncao::size(AJuncao) <= 64) {
        QChar texto[64];
        QChar *fim = texto;
        Juncao::appendTo(AJuncao, fim);
        return AFuncao(QStringView(texto, fim - texto));
    }
    const QString texto = AJuncao;
    return AFuncao(QStringView(texto));
}
} // namespace orlex::banking

QString FormatarCampo(const QString &ATexto, int ALargura, bool AAlinhadoEsquerda,
                      QChar APreenchimento);
// The check-digit routines read digits; a join of texts ("+" under the string builder) is read
// from a buffer on the stack when it fits, so that no text is built for it.
QString Modulo10(QStringView ADigitos);
QString Modulo11(QStringView ADigitos, int APesoMaximo, bool AResto);
QString Modulo11Simples(const QString &ADigitos);
QString Modulo10Pesos(const QString &ADigitos);
QString Modulo11RestoZeroUm(QStringView ADigitos, int ABase, bool AResto);
inline QString Modulo10(const QString &ADigitos)
{
    return Modulo10(QStringView(ADigitos));
}
inline QString Modulo11(const QString &ADigitos, int APesoMaximo, bool AResto)
{
    return Modulo11(QStringView(ADigitos), APesoMaximo, AResto);
}
inline QString Modulo11RestoZeroUm(const QString &ADigitos, int ABase, bool AResto)
{
    return Modulo11RestoZeroUm(QStringView(ADigitos), ABase, AResto);
}
QString Modulo10(const orlex::banking::TDigitos &ADigitos);
QString Modulo11(const orlex::banking::TDigitos &ADigitos, int APesoMaximo, bool AResto);
QString Modulo11RestoZeroUm(const orlex::banking::TDigitos &ADigitos, int ABase, bool AResto);
template <class A, class B> QString Modulo10(const QStringBuilder<A, B> &ADigitos)
{
    return orlex::banking::LerJuncao(ADigitos, [](QStringView d) { return Modulo10(d); });
}
template <class A, class B>
QString Modulo11(const QStringBuilder<A, B> &ADigitos, int APesoMaximo, bool AResto)
{
    return orlex::banking::LerJuncao(
        ADigitos, [&](QStringView d) { return Modulo11(d, APesoMaximo, AResto); });
}
template <class A, class B>
QString Modulo11RestoZeroUm(const QStringBuilder<A, B> &ADigitos, int ABase, bool AResto)
{
    return orlex::banking::LerJuncao(
        ADigitos, [&](QStringView d) { return Modulo11RestoZeroUm(d, ABase, AResto); });
}
QString RemoverZerosEsquerda(const QString &ATexto);
// Formats the text by an edit mask "mask;save literals;blank": the mask characters 0 9 # L l A a
// C c take the text's characters in order, literals (and any character after a backslash) are
// inserted, > and < change the case of what follows, and a text too short for the mask leaves
// blanks at the end, or at the start when the mask begins with "!". With save literals "1" the text
// holds the literals itself and they are skipped in it.
QString AplicarMascara(const QString &AMascara, const QString &ATexto);
// The due-date factor as decimal text (1000 from 22/02/2025 on, counted from 07/10/1997 before);
// raises EConvertError for a date before 07/10/1997.
QString FatorVencimento(TDateTime AData);

namespace orlex::banking {
// Whether the three-character text is ACodigo ("229", "021", "000").
inline bool CodigoIgual(const QString &ATexto, const char (&ACodigo)[4])
{
    return ATexto.size() == 3 && ATexto.at(0).unicode() == uchar(ACodigo[0]) &&
           ATexto.at(1).unicode() == uchar(ACodigo[1]) &&
           ATexto.at(2).unicode() == uchar(ACodigo[2]);
}
// The due-date factor as a number (see FatorVencimento).
int64_t FatorVencimentoNumero(TDateTime AData);
// The P-for-1 rule: rest 1 gives "P", rest 0 gives "0", else 11 minus the rest (base 7).
QString DigitoP(QStringView ADigitos);
inline QString DigitoP(const QString &ADigitos)
{
    return DigitoP(QStringView(ADigitos));
}
template <class A, class B> QString DigitoP(const QStringBuilder<A, B> &ADigitos)
{
    return LerJuncao(ADigitos, [](QStringView d) { return DigitoP(d); });
}
// Bank 021's double digit of the free field.
QString DigitosChaveAsbace(QStringView ADigitos);
} // namespace orlex::banking
