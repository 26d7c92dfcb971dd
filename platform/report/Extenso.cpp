/*
 * Spells whole numbers and amounts in Portuguese words. ValorPorExtenso rounds an amount to
 * hundredths, splits it and has NumeroPorExtenso spell each part, adding the unit names its caller
 * passes. NumeroPorExtenso cuts its number into groups of three digits, has Grupo spell them and
 * adds the scale words.
 */
#include "platform/report/Extenso.h"

#include <QStringList>

#include <cmath>

namespace orlex::report {

namespace {

// The index is the value. The table runs to 19 because Grupo composes tens and units only from 20
// upwards.
const char *const Unidades[] = {"",      "um",    "dois",     "três",      "quatro",
                                "cinco", "seis",  "sete",     "oito",      "nove",
                                "dez",   "onze",  "doze",     "treze",     "quatorze",
                                "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const Dezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta",
                               "sessenta", "setenta", "oitenta", "noventa"};
const char *const Centenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos",
                                "quinhentos", "seiscentos", "setecentos", "oitocentos",
                                "novecentos"};

// 1 to 999.
QString Grupo(int n)
{
    // Exactly 100 has its own word; 101 to 199 start with "cento", as in "cento e um".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << QString::fromUtf8(Centenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(Dezenas[resto / 10]);
        if (resto % 10)
            partes << QString::fromUtf8(Unidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(Unidades[resto]);
    }
    // 345 collects three parts and gives "trezentos e quarenta e cinco".
    return partes.join(QStringLiteral(" e "));
}

struct Escala {
    const char *um;
    const char *varios;
};
// Index 0: units; 1: thousands; 2: millions ...
const Escala Escalas[] = {{"", ""},
                          {"mil", "mil"},
                          {"milhão", "milhões"},
                          {"bilhão", "bilhões"},
                          {"trilhão", "trilhões"}};

} // namespace

QString NumeroPorExtenso(int64_t numero)
{
    if (numero < 0)
        return QStringLiteral("menos ") + NumeroPorExtenso(-numero);
    if (numero == 0)
        return QStringLiteral("zero");
    int grupos[5] = {};
    int quantos = 0;
    // Groups are stored lowest first: 1500000 becomes 0, 500, 1.
    for (int64_t n = numero; n > 0 && quantos < 5; n /= 1000)
        grupos[quantos++] = int(n % 1000);
    int ultimo = 0; // the lowest group that is not zero
    while (grupos[ultimo] == 0)
        ++ultimo;
    QStringList partes;
    // Goes from the highest group down and skips empty ones with their scale word, so 1000005
    // gives "um milhão e cinco".
    for (int i = quantos - 1; i >= 0; --i) {
        const int g = grupos[i];
        if (g == 0)
            continue;
        QString texto;
        if (i == 1 && g == 1)
            texto = QStringLiteral("mil"); // "mil", never "um mil"
        else if (i == 0)
            texto = Grupo(g);
        else
            texto = Grupo(g) + u' ' +
                    QString::fromUtf8(g == 1 ? Escalas[i].um : Escalas[i].varios);
        // The last group joins with "e" when it is below a hundred or whole hundreds
        // ("mil e cem", "um milhão e quinhentos mil", "mil duzentos e trinta").
        if (!partes.isEmpty() && i == ultimo && (g < 100 || g % 100 == 0))
            partes << QStringLiteral("e");
        partes << texto;
    }
    return partes.join(u' ');
}

QString ValorPorExtenso(double valor, const TNomesExtenso &nomes)
{
    // Rounding before the split lets a carry reach the whole part: 1.999 becomes 200 hundredths,
    // so 2 and 0. The sign is dropped here and put back at the end.
    const int64_t centavos = std::llround(std::fabs(valor) * 100.0);
    const int64_t inteiro = centavos / 100;
    const int64_t fracao = centavos % 100;
    QString texto;
    // A zero whole part is spelled only when there are no hundredths either: 0.50 gives the
    // fraction alone, 0 gives "zero" with the plural name.
    if (inteiro > 0 || fracao == 0) {
        texto = NumeroPorExtenso(inteiro);
        // Whole millions and upwards: "um milhão de reais".
        if (inteiro >= 1000000 && inteiro % 1000000 == 0 && !nomes.Inteiros.trimmed().isEmpty())
            texto += QStringLiteral(" de");
        texto += u' ' + (inteiro == 1 ? nomes.Inteiro : nomes.Inteiros);
    }
    if (fracao > 0) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" e ");
        texto += NumeroPorExtenso(fracao) + u' ' + (fracao == 1 ? nomes.Fracao : nomes.Fracoes);
    }
    // Looks at the rounded amount too, so -0.001 does not become a negative zero.
    if (valor < 0 && centavos > 0)
        texto = QStringLiteral("menos ") + texto;
    return texto;
}

} // namespace orlex::report
