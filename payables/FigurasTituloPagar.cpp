/*
 * Pure calculations on a title's own values: one function adds up today's net amount step by step,
 * each step reading the results of those before it, and two others replace characters one for one
 * in a copy of a text. None of them keeps state or calls another, so they can run in any order.
 */
#include "payables/FigurasTituloPagar.h"

#include <cmath>

namespace orlex::payables {

double ValorLiquidoHojePagar(const DadosValorLiquidoPagar &t, TDateTime hoje)
{
    if (t.Liquidado)
        return 0;
    // Day numbers must be whole: the lateness is a subtraction, and the weekend test compares
    // differences with exactly 2 and 1.
    const double dia = std::floor(hoje);
    const auto data = [](const std::optional<TDateTime> &d) {
        return d ? std::optional<double>(std::floor(*d)) : std::nullopt;
    };
    const std::optional<double> original = data(t.VencimentoOriginal);
    const std::optional<double> dataDesconto = data(t.DataDesconto);
    // 1. the base
    const double base = t.Abatimento > 0 ? t.Valor - t.Abatimento : t.Valor;
    // 2. the due date the lateness counts from: DATA_VENCIMENTO_ORIGINAL, else the due date; a
    // weekend due date is paid without charges on the Monday right after it
    std::optional<double> vencimento = original ? original : data(t.Vencimento);
    // For a Saturday due date, Monday gives a difference of 2, so the due date moves to today and
    // nothing is late. On Tuesday the test fails and 3 days of interest count from the Saturday.
    if (vencimento && DayOfWeek(dia) == 2) {
        const int semana = DayOfWeek(*vencimento);
        if ((semana == 7 && dia - *vencimento == 2) || (semana == 1 && dia - *vencimento == 1))
            vencimento = dia;
    }
    const bool atrasado = vencimento && dia > *vencimento;
    // 3. to 5. fine, late interest, interest
    const double multa = atrasado && t.Multa > 0 ? t.Multa : 0;
    const double mora = atrasado && t.MoraDiaria > 0 ? (dia - *vencimento) * t.MoraDiaria : 0;
    const double juros = t.ValorJuros > 0 ? t.ValorJuros : 0;
    // 6. the discount up to its date, on the value even when a rebate lowered the base
    double desconto = 0;
    // With a value of 1000, a rebate of 100 and a 5 per cent discount, the base is 900 but the
    // discount is 50, not 45.
    if (dataDesconto && *dataDesconto >= dia && t.Desconto > 0)
        desconto = t.DescontoPercentual ? t.Desconto / 100 * t.Valor : t.Desconto;
    // 7. the daily discount up to DATA_VENCIMENTO_ORIGINAL
    const double diario = original && *original > dia && t.DescontoDiario > 0
                              ? t.DescontoDiario * (*original - dia)
                              : 0;
    // 8. and 9.
    double total = base + multa + mora + juros;
    if (t.Abatimento <= 0)
        total = total - desconto - diario;
    else
        total = desconto > 0 ? total - desconto : total - diario;
    return t.TaxaBoleto + total;
}

QString LimpaNomeArquivo(const QString &nome)
{
    // The full stop is in the set, so "nota 1.pdf" becomes "nota_1_pdf", extension included.
    static const QString proibidos = QStringLiteral(" \"%*,./:<>?\\|");
    QString r = nome;
    for (QChar &c : r)
        if (proibidos.contains(c))
            c = u'_';
    return r;
}

QString LimpaNumeroTituloPagar(const QString &numero)
{
    QString r = numero;
    for (QChar &c : r) {
        // Single code units are compared, so only precomposed letters match; a plain vowel
        // followed by a combining accent stays as it is.
        const char16_t u = c.unicode();
        if (u == 36 || u == 64 || u == 94 || u == 96 || u == 126 || u == 170 || u == 180 ||
            u == 186)
            c = u'.';
        else if (u >= 192 && u <= 196)
            c = u'A';
        else if (u >= 200 && u <= 203)
            c = u'E';
        else if (u >= 204 && u <= 207)
            c = u'I';
        else if (u >= 210 && u <= 214)
            c = u'O';
        else if (u >= 217 && u <= 220)
            c = u'U';
        else if (u >= 224 && u <= 228)
            c = u'a';
        else if (u >= 232 && u <= 235)
            c = u'e';
        else if (u >= 236 && u <= 239)
            c = u'i';
        else if (u >= 242 && u <= 246)
            c = u'o';
        else if (u >= 249 && u <= 252)
            c = u'u';
    }
    return r;
}

} // namespace orlex::payables
