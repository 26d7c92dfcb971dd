// The record base of the grid-view generation: the first generation's protocol (the caller's
// row edited in place and saved as cached updates in one transaction, rights, view-only mode,
// the close question) with translated texts, the value being typed taken before a save or the
// close question, a delete whose question the caller may answer, and title-click ordering.
// How a descendant uses it: docs/screens.md, "Record bases".
#pragma once

#include "frame/RecordBase.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Multilang.h"

class TF_DetailGrid5 : public orlex::frame::TRecordBase {
    ORLEX_FORM(TF_DetailGrid5, orlex::frame::TRecordBase)
public:
    ORLEX_COMPONENT(TMultiLang, siLang_F_DetailGrid5);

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
    // Saves the row (see GravaRegistro); the buttons run ExecutaOnExit first.
    void Grava();
    // Takes the focus away from the focused control (its value reaches its field); a TDBEdit's
    // exit handler then runs once with it as sender.
    void ExecutaOnExit();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);

    // A translated text of the window (IDS_0, IDS_1).
    QString Texto(const QString &id) const;

protected:
    using inherited::inherited;
};
