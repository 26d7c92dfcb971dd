// The receivable title's save rules, without a window: the handlers of the list query
// Q_Titulo_Receber that give a new title its defaults, check a title before it is posted (each
// refusal shows its message and aborts the post silently, the row staying in edit with what was
// typed), and move a due date that falls on a non-business day after the post. The title
// detail edits the list's current row, so these rules run whenever it saves. Where a rule reads
// a control of the detail, this version reads the row's column instead.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;
class TQuery;

namespace orlex::receivables {

// The value to that number of decimal places (2 or 4): the whole number nearest to value times
// ten to the places, a tie going to the even neighbour, divided back.
double ArredondaValor(int casas, double valor);

class RegrasTituloReceber {
public:
    // The company chosen on the list (0 for "<Todas>": the session's company is used).
    std::function<double()> EmpresaEscolhida;
    // Set by the list while it posts only a change of the "Gerar" mark: nothing is checked.
    bool MudancaMarca = false;
    // The bank and current account of the row last saved (for the detail to propose).
    QVariant BancoGravado, ContaGravada;
    // The title detail's bank-account check and its correspondent panel, run before a post
    // while the detail shows the title (empty: nothing to run).
    std::function<void()> ContaCorrenteDoDetalhe;

    // Hooks AfterInsert, BeforePost and AfterPost of the list query on these rules; the rules
    // must outlive the query's use of them.
    void Liga(TQuery *lista);

    void AfterInsert(TDataSet *lista);
    void BeforePost(TDataSet *lista);
    void AfterPost(TDataSet *lista);

private:
    bool FProrrogando = false;
    bool FSoMarca = false; // the post being made only changes the mark
};

} // namespace orlex::receivables
