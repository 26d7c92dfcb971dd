// "Análise de Crédito": the parameter window of the credit-analysis report of one customer, or
// of its whole store network, over a period: the customer's CNPJ (F3 or the button beside it
// searches), the period, which titles ("Abertos", "Pagos", "Todos") and whether the
// occurrences print. "Visualiza" previews and "Imprime" prints the report
// TF_Rel_Analise_Credito_Tormo over the queries this window holds; both first fill key list 1
// with the customers reported.
#pragma once

#include "frame/C_Print_Form.h"

#include "platform/db/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

class TF_Relatorio_Analise_Credito_Tormo : public TF_Print_Form {
    ORLEX_FORM(TF_Relatorio_Analise_Credito_Tormo, TF_Print_Form)
public:
    ORLEX_COMPONENT(TEdit, Edit_Cliente);
    ORLEX_COMPONENT(TSpeedButton, SB_Cliente);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TDateEdit, DateEdit1);
    ORLEX_COMPONENT(TDateEdit, DateEdit2);
    ORLEX_COMPONENT(TRadioGroup, RG_Titulos);
    ORLEX_COMPONENT(TCheckBox, CheckBox_Ocorrencia);

    TQuery *Q_Cliente = nullptr;
    TQuery *Q_Representante = nullptr;
    TQuery *Q_Titulo = nullptr;
    TQuery *Q_Cheque = nullptr;
    TQuery *Q_Ocorrencia = nullptr;

    // Report the customer's store network (head office and branches) instead of the customer
    // alone; set by the opener before the window shows.
    bool ConsiderarRede = false;

    void FormCreate(TObject *Sender);
    // The CNPJ check: "Cliente não cadastrado !" for an empty field, "Cliente inexistente !"
    // for one no customer has (both keep the focus there and stop the action); else Label1
    // shows the customer's name.
    void Edit_ClienteExit(TObject *Sender);
    void Edit_ClienteKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SB_ClienteClick(TObject *Sender);
    // The pop-up items press their buttons.
    void Visualiza1Click(TObject *Sender);
    void Imprime1Click(TObject *Sender);
    // "Visualiza" (preview) and "Imprime" (the print dialog, then the printer or PDF chosen).
    void Imprime(TObject *Sender);
    // Key list 1: the typed customer, or with ConsiderarRede its network.
    void carregarClientesAnalise();
    // "A" for "Abertos", "L" for "Pagos", "T" for "Todos".
    QString SituacaoEscolhida() const;

protected:
    explicit TF_Relatorio_Analise_Credito_Tormo(TComponent *owner);
};

namespace orlex::collection {
// "A&nálise de Crédito" of the customer history detail: the window on the detail's customer,
// period and network option, the CNPJ check, shown modally and released.
void RegistraAnaliseCredito();
} // namespace orlex::collection
