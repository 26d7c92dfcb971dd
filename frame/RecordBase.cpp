/*
 * Runs the editing of one row of a query that belongs to the caller. The protected methods prepare
 * the window, show it modally and clean up the row afterwards, while the rights read by LeDireitos
 * decide between editing and consultation. PreparaAlteracao and FormActivate work as a pair
 * through SaveObjectsNow: the first arms view-only mode, the second records and applies it once
 * the window is active.
 */
#include "frame/RecordBase.h"

#include "frame/BaseFormKeys.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/DBCtrls.h"

namespace orlex::frame {

void TRecordBase::IniciaGanchos()
{
    // OnCancel is a std::function, and calling an empty one throws, so the hooks start as
    // procedures that do nothing.
    OnCommit = [](short) {};
    OnCancel = [] {};
}

void TRecordBase::LeDireitos()
{
    const TDireitos direitos = orlex::frame::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TRecordBase::ExigeDireito(TDireito direito)
{
    LeDireitos();
    orlex::frame::ExigeDireito({NO_Insert, NO_Update, NO_Delete}, direito);
}

void TRecordBase::CancelaPendente()
{
    if (MainTable && (MainTable->State() == dsInsert || MainTable->State() == dsEdit))
        MainTable->Cancel();
}

void TRecordBase::SaiSomenteLeitura()
{
    SavedObjects.Restore(this);
    // With the flag cleared, the next activation does not put the window back into view-only mode.
    SaveObjectsNow = false;
}

void TRecordBase::PreparaAlteracao()
{
    if (NO_Update)
        SavedObjects.RestoreOnShow(this);
    else
        SavedObjects.Restore(this);
    SaveObjectsNow = NO_Update;
}

void TRecordBase::MostraModal()
{
    ShowModal();
    CancelaPendente();
}

void TRecordBase::MostraParaConsulta()
{
    // The local pointer makes sure the flag goes back to the query it was taken from, even if
    // MainTable is changed while the window is open.
    TQuery *consultada = MainTable;
    const bool somenteLeitura = consultada && consultada->ReadOnly();
    if (consultada)
        consultada->SetReadOnly(true);
    TScopeExit devolve([consultada, somenteLeitura] {
        if (consultada)
            consultada->SetReadOnly(somenteLeitura);
    });
    ShowModal();
}

void TRecordBase::MostraAlteracao()
{
    if (NO_Update) {
        MostraParaConsulta();
        // The read-only flag has already been given back when this runs, since MostraParaConsulta
        // restores it on return.
        CancelaPendente();
        return;
    }
    Altera();
    MostraModal();
}

void TRecordBase::ExcluiSeConfirmado(TQuery *MTable, const std::function<int()> &resposta)
{
    // The right is checked before the question, so a user without it is never asked. MainTable is
    // replaced only after a yes.
    ExigeDireito(TDireito::Exclusao);
    if (resposta() != mrYes)
        return;
    MainTable = MTable;
    orlex::frame::ExcluiRegistro(MainTable, OnCommit, FimEscrita);
}

void TRecordBase::PerguntaAoFechar(TCloseAction &Action, const QString &pergunta,
                                   const std::function<void()> &grava)
{
    if (MainTable && MainTable->ReadOnly())
        return;
    // The shared routine takes its action by int reference, which an enum variable cannot bind to,
    // hence the copy in and out.
    int acao = Action;
    orlex::frame::PerguntaAoFechar(MainTable, pergunta, grava, acao);
    Action = TCloseAction(acao);
}

void TRecordBase::SaidaDoFocado(bool somenteEdit)
{
    TWinControl *focado = ActiveControl();
    auto *edit = dynamic_cast<TDBEdit *>(focado);
    if (!edit && somenteEdit)
        return;
    // Detached here, the handler cannot run while TiraFoco moves the focus; it is called once by
    // hand below, when the typed value has reached its field. The guard then reattaches it before
    // the focus returns, even if either step throws.
    const TNotifyEvent saida = edit ? edit->OnExit : nullptr;
    if (edit)
        edit->OnExit = nullptr;
    TScopeExit devolve([edit, focado, saida] {
        if (edit)
            edit->OnExit = saida;
        if (focado && focado->CanFocus())
            focado->SetFocus();
    });
    TiraFoco(this);
    if (saida)
        saida(edit);
}

void TRecordBase::Altera()
{
    MainTable->Edit();
}

void TRecordBase::Cancela()
{
    MainTable->CancelUpdates();
}

void TRecordBase::FormActivate(TObject *)
{
    if (!SaveObjectsNow)
        return;
    Show();
    SavedObjects.Save(this);
    // Cleared after the recording, so that a later activation does not record the already disabled
    // controls as their original state.
    SaveObjectsNow = false;
}

void TRecordBase::FormKeyPress(TObject *, QChar &Key)
{
    TrataEnter(this, Key, {.DeixaMemo = true, .GradeRecebeTecla = true});
}

void TRecordBase::B_SairClick(TObject *)
{
    Close();
}

// The menu twins act as their buttons do: a button the window hides or disables (a window that
// makes no new row hides "Novo") is not pressed through its twin's shortcut either.
void TRecordBase::Novo1Click(TObject *)
{
    if (B_Novo->Visible() && B_Novo->Enabled())
        B_Novo->Click();
}

void TRecordBase::Grava1Click(TObject *)
{
    if (B_Grava->Visible() && B_Grava->Enabled())
        B_Grava->Click();
}

void TRecordBase::Sair1Click(TObject *)
{
    B_Sair->Click();
}

} // namespace orlex::frame
