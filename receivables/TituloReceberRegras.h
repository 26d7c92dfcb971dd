// The receivable title's save rules, without a window: the handlers of the list query
// Q_Titulo_Receber that give a new title its defaults, check a title before it is posted (each
// refusal shows its message and aborts the post silently, the row staying in edit with what was
// typed), and move a due date that falls on a non-business day after the post. The title
// detail edits the list's current row, so these rules run whenever it saves. Where a rule acts
// on the detail's controls it calls a hook the list sets (empty: nothing is done); where it
// reads a control bound to the row, it reads the row's column.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TDataSet;
class TQuery;

namespace orlex::receivables {

// Whether a title's issue date may be typed and is held to its window of days: the row is
// being inserted, its origin begins with "D" and the accounting parameter
// "p$dias_emissao_titulo_avulso" is above 0 (a missing row or 0 switches the rule off).
bool HabilitarDataEmissao(TDataSet *lista);

// The origin options of a title being changed, by position among `opcoes` options (six, or
// seven with "Mensalidades"): the third to sixth never; with a title of origin "F" shown, neither
// the first two nor the seventh.
std::vector<bool> OrigensNaAlteracao(int opcoes, const QString &origemMostrada);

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
    // The detail's refresh of what it derives from the local company, run for a new row once
    // its company is set.
    std::function<void()> EmpresaLocalDoDetalhe;
    // A new title's issue date passed its window: the detail's issue-date edit becomes
    // read-only.
    std::function<void()> DataEmissaoAceita;
    // With data replication, after a post of a row with a company: the detail's company edit
    // becomes read-only and its search button disabled.
    std::function<void()> TravaEmpresaDoDetalhe;
    // When an existing title goes into edit: which of the detail's origin options (in their
    // order) stay enabled, as OrigensNaAlteracao gives them.
    std::function<void(const std::vector<bool> &)> OrigensDoDetalhe;

    // Hooks AfterInsert, BeforePost and AfterPost of the list query on these rules; the rules
    // must outlive the query's use of them.
    void Liga(TQuery *lista);

    void AfterInsert(TDataSet *lista);
    void AfterEdit(TDataSet *lista);
    void BeforePost(TDataSet *lista);
    void AfterPost(TDataSet *lista);

private:
    bool FProrrogando = false;
    bool FSoMarca = false; // the post being made only changes the mark
};

} // namespace orlex::receivables
