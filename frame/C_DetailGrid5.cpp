#include "frame/C_DetailGrid5.h"

#include "frame/BaseFormKeys.h"
#include "frame/U_ClausulasSQL.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_DetailGrid5, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormActivate), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormKeyPress),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Grava1Click), ORLEX_HANDLER(Sair1Click),
               ORLEX_HANDLER(CliqueTitulo))

void TF_DetailGrid5::FormCreate(TObject *)
{
    OnCommit = [](short) {};
    OnCancel = [] {};
    FirstTabField = ActiveControl();
}

QString TF_DetailGrid5::Texto(const QString &id) const
{
    return siLang_F_DetailGrid5->GetText(QStringLiteral("Strings"), id,
                                         siLang_F_DetailGrid5->ActiveLanguage());
}

void TF_DetailGrid5::LeDireitos()
{
    const orlex::frame::TDireitos direitos = orlex::frame::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TF_DetailGrid5::CancelaPendente()
{
    if (MainTable && (MainTable->State() == dsInsert || MainTable->State() == dsEdit))
        MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeDireitos();
    SavedObjects.Restore(this);
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid5::AlteraRegistro(TQuery *MTable)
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

void TF_DetailGrid5::ExcluiRegistro(TQuery *MTable, bool Pergunta, int Retorno)
{
    const int resposta =
        Pergunta ? MessageDlg(Texto(QStringLiteral("IDS_0")), mtConfirmation, {mbYes, mbNo}, 0)
                 : Retorno;
    if (resposta != mrYes)
        return;
    MainTable = MTable;
    orlex::frame::ExcluiRegistro(MainTable, OnCommit);
}

void TF_DetailGrid5::ConsultaRegistro(TQuery *MTable)
{
    MainTable = MTable;
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
    for (TSpeedButton *b : {B_Grava, B_Novo})
        b->SetEnabled(false);
    for (TMenuItem *m : {Grava1, Novo1})
        m->SetEnabled(false);
    ShowModal();
    B_Grava->SetEnabled(grava);
    B_Novo->SetEnabled(novo);
    Grava1->SetEnabled(grava1);
    Novo1->SetEnabled(novo1);
}

void TF_DetailGrid5::CliqueTitulo(TColumn *Column)
{
    orlex::frame::OrdenaGradePorColuna(Column, orlex::frame::TMarcaWhere::SemOrdem);
}

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->Edit();
}

void TF_DetailGrid5::Grava()
{
    orlex::frame::GravaRegistro(MainTable, OnCommit);
}

void TF_DetailGrid5::Cancela()
{
    MainTable->CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    TWinControl *focado = ActiveControl();
    auto *edit = dynamic_cast<TDBEdit *>(focado);
    const TNotifyEvent saida = edit ? edit->OnExit : nullptr;
    if (edit)
        edit->OnExit = nullptr;
    TScopeExit devolve([edit, focado, saida] {
        if (edit)
            edit->OnExit = saida;
        if (focado && focado->CanFocus())
            focado->SetFocus();
    });
    orlex::frame::TiraFoco(this);
    if (saida)
        saida(edit);
}

void TF_DetailGrid5::FormShow(TObject *)
{
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(TObject *)
{
    if (!SaveObjectsNow)
        return;
    Show();
    SavedObjects.Save(this);
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(TObject *, TCloseAction &Action)
{
    if (!MainTable || NO_Update)
        return;
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        ExecutaOnExit();
    int acao = Action;
    orlex::frame::PerguntaAoFechar(
        MainTable, Texto(QStringLiteral("IDS_1")), [this] { Grava(); }, acao);
    Action = TCloseAction(acao);
}

void TF_DetailGrid5::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {.DeixaMemo = true, .GradeRecebeTecla = true});
}

void TF_DetailGrid5::B_NovoClick(TObject *Sender)
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(TObject *)
{
    Close();
}

void TF_DetailGrid5::Novo1Click(TObject *)
{
    B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(TObject *)
{
    B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(TObject *)
{
    B_Sair->Click();
}
