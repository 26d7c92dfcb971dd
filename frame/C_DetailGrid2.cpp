/*
 * Runs a form that edits one record of a query supplied by the caller. Insert, change and view
 * keep that query in MainTable and then show the window, while delete only passes it on with a
 * confirmation question. Saving from the buttons or from the closing question goes through Grava,
 * which lets the focused control finish before the record is written.
 */
#include "frame/C_DetailGrid2.h"

#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_DetailGrid2, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormActivate), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormKeyPress),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Grava1Click), ORLEX_HANDLER(Sair1Click))

void TF_DetailGrid2::FormCreate(TObject *)
{
    IniciaGanchos();
}

void TF_DetailGrid2::NovoRegistro(TQuery *MTable)
{
    ExigeDireito(orlex::frame::TDireito::Inclusao);
    SaiSomenteLeitura();
    // MainTable has to be set before Novo, which inserts into it.
    MainTable = MTable;
    Novo();
    MostraModal();
}

void TF_DetailGrid2::AlteraRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeDireitos();
    PreparaAlteracao();
    MostraAlteracao();
}

void TF_DetailGrid2::ExcluiRegistro(TQuery *MTable)
{
    ExcluiSeConfirmado(MTable, [] {
        return MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo},
                          0);
    });
}

void TF_DetailGrid2::ConsultaRegistro(TQuery *MTable)
{
    MainTable = MTable;
    for (TSpeedButton *b : {B_Grava, B_Novo})
        b->SetEnabled(false);
    for (TMenuItem *m : {Grava1, Novo1})
        m->SetEnabled(false);
    MostraParaConsulta();
    // The enabled state belongs to the form and outlasts this call, so it is restored for a later
    // use as an editor.
    for (TSpeedButton *b : {B_Grava, B_Novo})
        b->SetEnabled(true);
    for (TMenuItem *m : {Grava1, Novo1})
        m->SetEnabled(true);
}

void TF_DetailGrid2::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid2::Grava()
{
    ExecutaOnExit();
    orlex::frame::GravaRegistro(MainTable, OnCommit, FimEscrita);
}

void TF_DetailGrid2::ExecutaOnExit()
{
    SaidaDoFocado(true);
}

void TF_DetailGrid2::FormShow(TObject *)
{
    try {
        if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus())
            FirstTabField->SetFocus();
    } catch (const Exception &) {
        // A first field that cannot take the focus leaves it where the window put it.
    }
}

void TF_DetailGrid2::FormClose(TObject *, TCloseAction &Action)
{
    // Without a query, or with NO_Update set, the window closes with no question.
    if (!MainTable || NO_Update)
        return;
    // What an edit still holds counts as a change: it is not lost without the question.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        MainTable->UpdateRecord();
    PerguntaAoFechar(Action, QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                     [this] { Grava(); });
}

void TF_DetailGrid2::B_NovoClick(TObject *Sender)
{
    ExigeDireito(orlex::frame::TDireito::Inclusao);
    // The current record is written before the next is begun; if Grava throws, Novo is not
    // reached.
    Grava();
    Novo();
    // The window is already visible and gets no new show event, so the handler is called directly
    // to prepare it for the new record.
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(TObject *)
{
    // An exception from Grava skips Close, so the window stays open with the record.
    Grava();
    Close();
}
