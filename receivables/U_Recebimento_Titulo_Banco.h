// "Recebimento Título": completes a bank settlement. The money of the settled titles enters one
// company bank account as one bank movement of origin "R" for the sum of the net values, and
// each work row becomes one bank line of that movement. The lines can be changed or removed
// first through the line detail. Everything is written inside the settle action's transaction
// under a savepoint of its own: a failure undoes the movement, the lines and the work rows'
// update together and leaves the dialog open.
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"
#include "receivables/CompletaBaixa.h"

class TF_Recebimento_Titulo_Banco : public TFilter {
    ORLEX_FORM(TF_Recebimento_Titulo_Banco, TFilter)
public:
    ORLEX_COMPONENT(TEdit, E_Conta);
    ORLEX_COMPONENT(TSpeedButton, B_Conta);
    ORLEX_COMPONENT(TLabel, L_Nome_Conta);
    ORLEX_COMPONENT(TLabel, L_Codigo_Banco);
    ORLEX_COMPONENT(TLabel, L_Nome_Banco);
    ORLEX_COMPONENT(TLabel, L_Codigo_Agencia);
    ORLEX_COMPONENT(TLabel, L_Nome_Agencia);
    ORLEX_COMPONENT(TEdit, E_Historico);
    ORLEX_COMPONENT(TSpeedButton, B_Historico);
    ORLEX_COMPONENT(TLabel, L_Historico);
    ORLEX_COMPONENT(TEdit, E_Especie);
    ORLEX_COMPONENT(TSpeedButton, B_Especie);
    ORLEX_COMPONENT(TEdit, E_Documento);
    ORLEX_COMPONENT(TDateEdit, E_Data);
    ORLEX_COMPONENT(TLabel, L_Total);
    ORLEX_COMPONENT(TLabel, L_Moeda);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TButton, B_Modifica);
    ORLEX_COMPONENT(TButton, B_Exclui);
    ORLEX_COMPONENT(TMenuItem, Modifica1);
    ORLEX_COMPONENT(TMenuItem, Exclui1);

    // The new movement, written through its cached updates.
    TQuery *Q_Movimento = nullptr;
    // The settlement screen's work-row list, as the grid and the line detail see it.
    TDataSource *DS_Recebimento_Titulo = nullptr;

    double seq_conta = 0;              // the account last accepted by the account check
    double seq_movimento_bancario = 0; // drawn on opening with sequential documents
    QString operacao;                  // "N": a new movement

    // Shows the dialog over the settlement's work rows; true when the movement was written.
    bool Completa(const orlex::receivables::ContextoBaixa &contexto);
    // The net values of the work-row list summed again, into the total label.
    void SomaTotal();

    void FormShow(TObject *Sender);
    void E_ContaExit(TObject *Sender);
    void E_ContaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_ContaClick(TObject *Sender);
    void E_HistoricoExit(TObject *Sender);
    void E_HistoricoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_HistoricoClick(TObject *Sender);
    void E_EspecieKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_EspecieClick(TObject *Sender);
    void E_DocumentoExit(TObject *Sender);
    void B_ModificaClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    explicit TF_Recebimento_Titulo_Banco(TComponent *owner);

private:
    // False (after the message when `avisa`) when the typed account is not an active account
    // of the allowed companies permitted for the type.
    bool VerificaConta(bool avisa);
    void VerificaHistorico(bool avisa);
    // False after the message when the document is already used for the account and species.
    bool VerificaDocumento();
    bool DocumentoSequencial() const;
    void EditaLinha(orlex::receivables::AcaoDetalheLinha acao);
    void GravaMovimento();

    const orlex::receivables::ContextoBaixa *FContexto = nullptr;
};

namespace orlex::receivables {

// The bank settlement over the context's work rows, modally; true when it wrote the movement
// and its lines, false when the user left it (the list's pending changes dropped).
bool CompletaBaixaBanco(const ContextoBaixa &contexto);

} // namespace orlex::receivables
