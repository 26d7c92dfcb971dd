// The record base of the grid-view generation: the first generation's protocol (the caller's
// row edited in place and saved as cached updates in one transaction, rights, view-only mode,
// the close question) with translated texts, the value being typed taken before a save or the
// close question, a delete whose question the caller may answer, and title-click ordering.
// How a descendant uses it: docs/screens.md, "Record bases".
#pragma once

#include "frame/U_Registro.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Multilang.h"

class TF_DetailGrid5 : public TForm {
    ORLEX_FORM(TF_DetailGrid5, TForm)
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
    ORLEX_COMPONENT(TMultiLang, siLang_F_DetailGrid5);

    // The caller's query that the window edits.
    TQuery *MainTable = nullptr;
    TModalResult ButtonResult = mrNone;
    // The control that takes the focus when the window is shown; the descendant sets it.
    TWinControl *FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the transaction after a save (0) or a delete (1).
    orlex::frame::TOnCommit OnCommit;
    // Declared beside OnCommit; the base never calls it.
    std::function<void()> OnCancel;

    // Opens the window modally on a new row of MTable; a row still unfinished when it closes
    // is cancelled.
    void NovoRegistro(TQuery *MTable);
    // Opens it on MTable's current row for change, or view-only without the update right.
    void AlteraRegistro(TQuery *MTable);
    // Deletes MTable's current row without the window: when Pergunta, after the translated
    // "Deseja excluir registro?"; otherwise Retorno is the answer (mrYes deletes).
    void ExcluiRegistro(TQuery *MTable, bool Pergunta, int Retorno);
    // Shows MTable's current row with saving and new rows disabled; each of them gets back the
    // state it had.
    void ConsultaRegistro(TQuery *MTable);
    // Orders the clicked grid's query by the column (ascending).
    void CliqueTitulo(TColumn *Column);

    void Novo();
    void Altera();
    // Saves the row (see GravaRegistro); the buttons run ExecutaOnExit first.
    void Grava();
    // Cancels every cached update of MainTable.
    void Cancela();
    // Takes the focus away from the focused control (its value reaches its field); a TDBEdit's
    // exit handler then runs once with it as sender.
    void ExecutaOnExit();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Grava1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);

    // The states kept by view-only mode (entry 0 and one per disabled component).
    int SavedObjectsCount() const { return SavedObjects.Count(); }
    // A translated text of the window (IDS_0, IDS_1).
    QString Texto(const QString &id) const;

protected:
    using inherited::inherited;
    void LeDireitos();
    // After the modal run: a row still in insert or edit is cancelled.
    void CancelaPendente();

private:
    QString LogOrlex;
    TWinControl *CurrentComponent = nullptr;
    TSavedObjects SavedObjects;
    bool SaveObjectsNow = false;
};
