// The record base of the first generation: a modal window that creates, changes, shows or
// deletes the current row of its caller's query, in place, as cached updates written inside a
// transaction; the user's rights, view-only mode, the close question and Enter navigation.
// How a descendant uses it: docs/screens.md, "Record bases".
#pragma once

#include "frame/RecordBase.h"
#include "platform/ui/Multilang.h"

class TF_DetailGrid2 : public orlex::frame::TRecordBase {
    ORLEX_FORM(TF_DetailGrid2, orlex::frame::TRecordBase)
public:
    ORLEX_COMPONENT(TMultiLang, siLang_F_DetailGrid2);

    // Opens the window modally on a new row of MTable; a row still unfinished when it closes
    // is cancelled.
    void NovoRegistro(TQuery *MTable);
    // Opens it on MTable's current row for change, or view-only without the update right.
    void AlteraRegistro(TQuery *MTable);
    // Deletes MTable's current row after "Deseja excluir registro?", without the window.
    void ExcluiRegistro(TQuery *MTable);
    // Shows MTable's current row with saving and new rows disabled.
    void ConsultaRegistro(TQuery *MTable);

    virtual void Novo();
    // Runs the focused edit's exit handler, then saves the row (see GravaRegistro).
    virtual void Grava();
    // When a TDBEdit has the focus: its text reaches the field and its exit handler runs once.
    void ExecutaOnExit();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);

protected:
    using inherited::inherited;
};
