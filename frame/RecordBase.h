// What the record bases of both generations (TF_DetailGrid2, TF_DetailGrid5) share: the
// components of their layouts' tool bar and menus, the caller's query they edit, the user's
// rights, view-only mode with its recorded states, the delete of the current row, the close
// question and the menu twins. Each base keeps its own Novo, Grava, exit handling and texts.
// Not a form of its own: it has no layout, and its handlers are listed in each base's table.
#pragma once

#include "frame/U_Registro.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <functional>

namespace orlex::frame {

class TRecordBase : public TForm {
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, B_Novo);
    ORLEX_COMPONENT(TSpeedButton, B_Grava);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Novo1);
    ORLEX_COMPONENT(TMenuItem, Grava1);
    ORLEX_COMPONENT(TMenuItem, Sair1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu2);
    ORLEX_COMPONENT(TMenuItem, Adiciona1);
    ORLEX_COMPONENT(TMenuItem, Modifica1);
    ORLEX_COMPONENT(TMenuItem, Exclui1);

    // The caller's query that the window edits.
    TQuery *MainTable = nullptr;
    TModalResult ButtonResult = mrNone;
    // The control that takes the focus when the window is shown; the descendant sets it.
    TWinControl *FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the transaction after a save (0) or a delete (1).
    TOnCommit OnCommit;
    // How the window's save and delete end their work (see TFimEscrita); a window that runs
    // inside its caller's open transaction sets NoTrabalhoAberto.
    TFimEscrita FimEscrita = TFimEscrita::ConfirmaTransacao;
    // Declared beside OnCommit; the base never calls it.
    std::function<void()> OnCancel;

    void Altera();
    // Cancels every cached update of MainTable.
    void Cancela();

    // View-only mode, entered at the first activation after AlteraRegistro without the update
    // right: every action but Sair disabled and the grids read-only.
    void FormActivate(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Grava1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);

    // The states kept by view-only mode (entry 0 and one per disabled component).
    int SavedObjectsCount() const { return SavedObjects.Count(); }

    // Shows the window modally on MainTable opened for consultation: the data set is read-only
    // meanwhile (what is typed is refused, and no save or delete writes), then as it was.
    void MostraParaConsulta();

protected:
    explicit TRecordBase(TComponent *owner) : TForm(owner) {}

    void LeDireitos();
    // Reads the rights again and refuses the action when its right is withheld (the message,
    // then a silent abort): nothing is started or written.
    void ExigeDireito(TDireito direito);
    // After the modal run: a row still in insert or edit is cancelled.
    void CancelaPendente();
    // OnCommit and OnCancel set to procedures that do nothing.
    void IniciaGanchos();
    // Before a new row: every state an earlier view-only use recorded is given back.
    void SaiSomenteLeitura();
    // Before a change: without the update right the window's show handler is given back
    // (view-only mode starts at the next activation); with it, an earlier view-only use
    // leaves nothing disabled.
    void PreparaAlteracao();
    // The window shown modally on MainTable, then CancelaPendente.
    void MostraModal();
    // The change of MainTable's current row: in edit and shown; without the update right shown
    // in view-only mode, the row not put into edit and the data set read-only meanwhile.
    void MostraAlteracao();
    // MTable's current row deleted inside a transaction when the answer (asked only when the
    // user holds the delete right) is Sim.
    void ExcluiSeConfirmado(TQuery *MTable, const std::function<int()> &resposta);
    // Takes the focus away from the focused control (only when it is a TDBEdit with
    // `somenteEdit`), so that its value reaches its field; a TDBEdit's exit handler is kept
    // from running then and runs once afterwards with the edit as sender; the handler and the
    // focus are given back also when it fails.
    void SaidaDoFocado(bool somenteEdit);
    // The close question on MainTable (nothing without a query or the update right, nor on a
    // data set opened for consultation).
    void PerguntaAoFechar(TCloseAction &Action, const QString &pergunta,
                          const std::function<void()> &grava);

private:
    QString LogOrlex;
    TSavedObjects SavedObjects;
    bool SaveObjectsNow = false;
};

} // namespace orlex::frame
