// Amounts in words, in Portuguese: the whole part and the hundredths, each followed by the
// names given for one and for many ("real"/"reais", "centavo"/"centavos"), or a plain whole
// number. Whole millions and upwards take "de" before the name
// ("um milhão de reais").
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

#include <cstdint>

namespace orlex::report {

struct ORLEX_PLATFORM_API TNomesExtenso {
    QString Inteiro = QStringLiteral("real");
    QString Inteiros = QStringLiteral("reais");
    QString Fracao = QStringLiteral("centavo");
    QString Fracoes = QStringLiteral("centavos");
};

// The words of a whole number from 0 to 999 999 999 999 999 ("zero", "mil e cem",
// "dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito").
ORLEX_PLATFORM_API QString NumeroPorExtenso(int64_t numero);

// The value rounded to the cent in words with the names: "quinze reais e cinquenta centavos",
// "um centavo", "zero reais"; a negative value is preceded by "menos".
ORLEX_PLATFORM_API QString ValorPorExtenso(double valor, const TNomesExtenso &nomes = {});

} // namespace orlex::report
