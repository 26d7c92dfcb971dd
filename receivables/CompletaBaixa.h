// What the settle action hands to the windows that complete a settlement, and the line detail
// those windows open on one line. The settlement screen fills these at its creation with the
// windows of each kind; a test may give its own.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "receivables/RecebimentoTitulo.h"

#include <QVector>

#include <functional>

class TComponent;
class TDataSource;
class TQuery;

namespace orlex::receivables {

// How the settlement line detail is opened.
struct OpcoesDetalheLinha {
    bool DataHabilitada = false; // the date may be changed (a single title's settlement)
    bool SoContas = false;       // a settled line: only the four accounts may change
    bool Devolucao = false;      // inside the goods return's transaction
    double Empresa = 0;          // the company of the lookups and permissions
};

enum class AcaoDetalheLinha { Altera, Exclui };

// Opens the line detail on the current row of the list behind the data source, for change or
// for deletion; answers true when the user saved (or deleted) the row.
using EditorLinhaBaixa = std::function<bool(TComponent *dono, TDataSource *lista,
                                            AcaoDetalheLinha acao,
                                            const OpcoesDetalheLinha &opcoes)>;

// One settlement of letter "B", "C" or "V" to be completed: the work rows are in the work table
// and in the open work-row list.
struct ContextoBaixa {
    TComponent *Dono = nullptr;      // the settlement screen
    int TipoBaixa = 0;
    TDateTime DataBase = 0;
    double Empresa = 0;              // the company of the settlement
    bool Devolucao = false;          // inside the goods return's transaction
    double EmpresaTitulo = 0;        // in return mode: the local company of the current open
                                     // title (a cheque's company there)
    QVector<LinhaBaixa> Linhas;      // the work rows written, in the order of the list
    double TotalLiquido = 0;         // their net values summed, to the cent
    TQuery *Trabalho = nullptr;      // the work-row list, open on these rows
    EditorLinhaBaixa EditaLinha;     // the line detail
};

// A window that completes the settlement inside the settle action's transaction (it never
// commits or rolls back); true when it completed, false when the user left it.
using CompletaBaixa = std::function<bool(const ContextoBaixa &)>;

} // namespace orlex::receivables
