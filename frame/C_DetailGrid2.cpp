#include "frame/C_DetailGrid2.h"

#include "frame/BaseFormKeys.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_DetailGrid2, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormActivate), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormKeyPress),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Grava1Click), ORLEX_HANDLER(Sair1Click))

void TF_DetailGrid2::FormCreate(TObject *)
{
    OnCommit = [](short) {};
    OnCancel = [] {};
}

void TF_DetailGrid2::LeDireitos()
{
    const orlex::frame::TDireitos direitos = orlex::frame::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TF_DetailGrid2::CancelaPendente()
{
    if (MainTable && (MainTable->State() == dsInsert || MainTable->State() == dsEdit))
        MainTable->Cancel();
}

void TF_DetailGrid2::NovoRegistro(TQuery *MTable)
{
    LeDireitos();
    SavedObjects.Restore(this);
    MainTable = MTable;
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid2::AlteraRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeDireitos();
    if (NO_Update)
        SavedObjects.RestoreOnShow(this);
    else // with the right, an earlier view-only use leaves nothing disabled
        SavedObjects.Restore(this);
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid2::ExcluiRegistro(TQuery *MTable)
{
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    MainTable = MTable;
    orlex::frame::ExcluiRegistro(MainTable, OnCommit);
}

void TF_DetailGrid2::ConsultaRegistro(TQuery *MTable)
{
    MainTable = MTable;
    for (TSpeedButton *b : {B_Grava, B_Novo})
        b->SetEnabled(false);
    for (TMenuItem *m : {Grava1, Novo1})
        m->SetEnabled(false);
    ShowModal();
    for (TSpeedButton *b : {B_Grava, B_Novo})
        b->SetEnabled(true);
    for (TMenuItem *m : {Grava1, Novo1})
        m->SetEnabled(true);
}

void TF_DetailGrid2::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid2::Altera()
{
    MainTable->Edit();
}

void TF_DetailGrid2::Grava()
{
    ExecutaOnExit();
    orlex::frame::GravaRegistro(MainTable, OnCommit);
}

void TF_DetailGrid2::Cancela()
{
    MainTable->CancelUpdates();
}

void TF_DetailGrid2::ExecutaOnExit()
{
    auto *edit = dynamic_cast<TDBEdit *>(ActiveControl());
    if (!edit)
        return;
    const TNotifyEvent saida = edit->OnExit;
    edit->OnExit = nullptr;
    TScopeExit devolve([edit, saida] {
        edit->OnExit = saida;
        if (edit->CanFocus())
            edit->SetFocus();
    });
    orlex::frame::TiraFoco(this);
    if (saida)
        saida(edit);
}

void TF_DetailGrid2::FormShow(TObject *)
{
    try {
        if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus())
            FirstTabField->SetFocus();
    } catch (const Exception &) {
    }
}

// View-only mode, entered at the first activation after AlteraRegistro without the update
// right: every action but Sair disabled and the grids read-only.
void TF_DetailGrid2::FormActivate(TObject *)
{
    if (!SaveObjectsNow)
        return;
    Show();
    SavedObjects.Save(this);
    SaveObjectsNow = false;
}

void TF_DetailGrid2::FormClose(TObject *, TCloseAction &Action)
{
    if (!MainTable || NO_Update)
        return;
    // What an edit still holds counts as a change: it is not lost without the question.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        MainTable->UpdateRecord();
    int acao = Action;
    orlex::frame::PerguntaAoFechar(
        MainTable, QStringLiteral("Dados alterados. Deseja gravar o registro?"),
        [this] { Grava(); }, acao);
    Action = TCloseAction(acao);
}

void TF_DetailGrid2::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {.DeixaMemo = true, .GradeRecebeTecla = true});
}

void TF_DetailGrid2::B_NovoClick(TObject *Sender)
{
    Grava();
    Novo();
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(TObject *)
{
    Grava();
    Close();
}

void TF_DetailGrid2::B_SairClick(TObject *)
{
    Close();
}

void TF_DetailGrid2::Novo1Click(TObject *)
{
    B_Novo->Click();
}

void TF_DetailGrid2::Grava1Click(TObject *)
{
    B_Grava->Click();
}

void TF_DetailGrid2::Sair1Click(TObject *)
{
    B_Sair->Click();
}
