// What the payable-title list and its record rules ask of the title's detail window, and the
// actions of the list that other units provide (receipts, the printed list, the cheque
// request). The detail window edits the list's current row in place; until one is registered
// the list opens no detail and its rules leave the detail's controls alone.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TF_Titulo_Pagar;
class TQuery;

namespace orlex::payables {

// The detail window of a payable title as the list and the rules use it. Every call acts on
// the list's query, whose current row the window shows.
class IDetalheTituloPagar {
public:
    virtual ~IDetalheTituloPagar() = default;

    // The record protocol on the list's query: a new row (its defaults run) shown modally; the
    // current row put in edit and shown modally; the current row shown modally without edit;
    // the current row deleted after the user confirms, in one transaction.
    virtual void NovoRegistro(TQuery *mainTable) = 0;
    virtual void AlteraRegistro(TQuery *mainTable) = 0;
    virtual void Visualiza(TQuery *mainTable) = 0;
    virtual void ExcluiRegistro(TQuery *mainTable) = 0;
    // Whether the window's controls may be edited (false: view only), and the instalment
    // button.
    virtual void SetAtivaOuDesativa(bool ativa) = 0;
    virtual void HabilitaParcela(bool habilita) = 0;
    // The title's totals reopened for its key after the window closed.
    virtual void ReabreTotal(double chave) = 0;
    // The sales-order caption of the current row (empty: none).
    virtual void MostraOrdemVenda(const QString &descricao) = 0;

    // What the record rules read and move in the window.
    virtual bool Visivel() const = 0;
    virtual bool PossuiCustos() const = 0;      // the title has cost lines
    virtual void GeraCustoTituloPagar() = 0;    // after a post
    virtual void FocaDataDesconto() = 0;        // the discount-date editor, when it can
    virtual void FocaEspecie() = 0;             // the species edit, when it can
    virtual void TravaDataEmissao() = 0;        // issue date accepted: read-only, button face
    virtual void TravaEmpresa() = 0;            // company edit read-only, its search disabled
    // The origin group: enabled or not as a whole, and each origin (in the order of the
    // origins M, T, A, D, P, C, O, L); then the window's own rule for a title of origin "D".
    virtual void HabilitaOrigens(bool grupo, const std::vector<bool> &origens) = 0;
};

// Makes the detail window of a list (owned by the list's form). Registered by the unit that
// provides the window; empty: the list has no detail.
using TCriaDetalheTituloPagar =
    std::function<std::unique_ptr<IDetalheTituloPagar>(TF_Titulo_Pagar &lista)>;
void RegistraDetalheTituloPagar(TCriaDetalheTituloPagar cria);
const TCriaDetalheTituloPagar &DetalheTituloPagarRegistrado();

// The list's actions over its current row or its selected rows (the list gives its query and
// grid): "&Recibo", "Imprime" and "Solicitação de C&heque". Registered by the units that
// provide them; without one "Imprime" prints the base list's listing and the others tell
// the user the action is not available.
struct TAcoesTituloPagar {
    std::function<void(TF_Titulo_Pagar &lista)> Recibo;
    std::function<void(TF_Titulo_Pagar &lista)> Imprime;
    std::function<void(TF_Titulo_Pagar &lista)> SolicitacaoCheque;
};
void RegistraAcoesTituloPagar(TAcoesTituloPagar acoes);
const TAcoesTituloPagar &AcoesTituloPagar();

} // namespace orlex::payables
