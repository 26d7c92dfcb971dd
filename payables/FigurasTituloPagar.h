// The figures the payable-title detail computes from the title's own values, without the
// database: the net amount due today of an open title, the file name of an attachment made safe
// for the user's folder, and the title number with its accents and symbols replaced.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>

#include <optional>

namespace orlex::payables {

// The values of a title that its net amount today depends on (dates as read from the record;
// their time of day is ignored).
struct DadosValorLiquidoPagar {
    bool Liquidado = false; // DATA_BAIXA set
    double Valor = 0;
    double Abatimento = 0;
    double Multa = 0;
    double MoraDiaria = 0;
    double ValorJuros = 0;
    double Desconto = 0;
    bool DescontoPercentual = false; // DESC_TIPO_DESCONTO "%"
    double DescontoDiario = 0;
    double TaxaBoleto = 0;
    std::optional<TDateTime> VencimentoOriginal;
    std::optional<TDateTime> Vencimento;
    std::optional<TDateTime> DataDesconto;
};

// The net amount of the title on the day `hoje`: 0 once settled; otherwise the value (less a
// rebate) plus the fine and the daily interest once past the due date (DATA_VENCIMENTO_ORIGINAL,
// else the due date; a Saturday or Sunday due date is not late on the Monday right after it;
// without either date nothing is late), plus a fixed interest, less the discount up to its date (a
// percentage of the value or an amount) and the daily discount up to DATA_VENCIMENTO_ORIGINAL
// (with a rebate only one of them: the discount when there is one), plus the boleto fee.
double ValorLiquidoHojePagar(const DadosValorLiquidoPagar &titulo, TDateTime hoje);

// The name with each of blank, double quote, per cent, asterisk, comma, full stop, slash,
// colon, less-than, greater-than, question mark, backslash and vertical bar replaced by "_".
QString LimpaNomeArquivo(const QString &nome);

// The title number as typed with the symbols $ @ ^ ` ~ ª ´ º made full stops and the accented
// vowels plain (Ç, ç, Ñ and ñ stay).
QString LimpaNumeroTituloPagar(const QString &numero);

} // namespace orlex::payables
