// Instalments of a payable title: further titles copied from a saved title, each with its own
// key, the next instalment number, a due date by the chosen rule, the source's value (the last
// one may take what is left of the inbound invoice) and a copy of the source's cost lines that
// adds up to its value. A run is one piece of work: every instalment is kept, or none.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orlex::payables {

// The source's number cut as the instalments count on: the text before the first separator
// ("/" counts as "-"), the text after the second one, and the counter the first instalment
// takes (the number between the two separators plus one, or 1 when that is not a whole
// number; an empty text there counts as 1).
struct NumeroParcelado {
    QString Prefixo;
    QString Sufixo;
    int PrimeiraParcela = 1;
};
NumeroParcelado DivideNumeroTituloPagar(const QString &numero);
// prefix + "-" + counter, then "/" + suffix when there is a suffix.
QString NumeroParcela(const NumeroParcelado &numero, int contador);

// How the due dates go: every one on the base date; the base date's day of the month i months
// later (the month's last day where that day does not exist, and a last day staying a last
// day); or each one the days after the previous one.
enum class TPrazoParcelas { DataFixa, DiaFixo, ProjecaoDias };
QList<TDateTime> VencimentosParcelas(TPrazoParcelas prazo, TDateTime base, int parcelas, int dias);

// The cost lines' values copied to an instalment of value `valor`: each kept, the last one
// taking the difference so that the copies add up to the value, to the cent.
std::vector<double> ValoresCustoParcela(const std::vector<double> &linhas, double valor);

struct PedidoParcelasPagar {
    double ChaveOrigem = 0; // the saved title copied
    int Parcelas = 0;
    TPrazoParcelas Prazo = TPrazoParcelas::ProjecaoDias;
    int Dias = 30;
    TDateTime Base = 0;     // the base date of the due dates
    bool Previsao = false;  // origin "P" with the company and issue date below; else the source's origin
    double EmpresaLocal = 0;
    TDateTime Emissao = 0;
    // The source's cost apportionment, checked before each instalment (empty: passes); false
    // stops the run with nothing written (the check shows its own message).
    std::function<bool()> VerificaRateio;
};

enum class TRecusaParcelas {
    Nenhuma,
    EmpresaLocal,   // "Previsão" without a company
    Emissao,        // "Previsão" without an issue date
    Rateio,         // the apportionment check refused
    NumeroDuplicado // a title with the number, the source's company, species and supplier exists
};

struct ResultadoParcelasPagar {
    TRecusaParcelas Recusa = TRecusaParcelas::Nenhuma;
    QString NumeroDuplicado;
    double UltimaChave = 0; // the last instalment written, 0 when none was kept
    QStringList Numeros;    // the instalments' numbers, in order
    QList<double> Chaves;
    QList<double> Valores;  // the instalments' values, in order
};

// Writes the instalments on the session's database as one piece of work: a refusal or an
// error keeps nothing of the run (inside a caller's open transaction only the run's own work is
// undone; an error propagates).
ResultadoParcelasPagar GeraParcelasPagar(const PedidoParcelasPagar &pedido);

// The message a refusal shows (empty for none and for the apportionment check, whose message
// is its own).
QString MensagemRecusaParcelas(TRecusaParcelas recusa);

} // namespace orlex::payables
