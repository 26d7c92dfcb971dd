/*
 * Edits one row of the caller's query in a modal window, or deletes it without one. NovoRegistro,
 * AlteraRegistro and ConsultaRegistro store that query in MainTable, which Novo, Grava and
 * FormClose then work on, so one of them has to run first. The save buttons, and FormClose on a
 * row in edit or insert, call ExecutaOnExit so that the value still being typed is part of what is
 * saved; Grava called directly does not.
 */
#include "frame/C_DetailGrid5.h"

#include "frame/U_ClausulasSQL.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_DetailGrid5, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormActivate), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormKeyPress),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Grava1Click), ORLEX_HANDLER(Sair1Click),
               ORLEX_HANDLER(CliqueTitulo))

void TF_DetailGrid5::FormCreate(TObject *)
{
    IniciaGanchos();
    FirstTabField = ActiveControl();
}

QString TF_DetailGrid5::Texto(const QString &id) const
{
    return siLang_F_DetailGrid5->GetText(QStringLiteral("Strings"), id,
                                         siLang_F_DetailGrid5->ActiveLanguage());
}

void TF_DetailGrid5::NovoRegistro(TQuery *MTable)
{
    ExigeDireito(orlex::frame::TDireito::Inclusao);
    MainTable = MTable;
    SaiSomenteLeitura();
    Novo();
    MostraModal();
}

void TF_DetailGrid5::AlteraRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeDireitos();
    PreparaAlteracao();
    MostraAlteracao();
}

void TF_DetailGrid5::ExcluiRegistro(TQuery *MTable, bool Pergunta, int Retorno)
{
    // An answer given in advance that is not mrYes ends here, before the query is touched.
    if (!Pergunta && Retorno != mrYes)
        return;
    ExcluiSeConfirmado(MTable, [this, Pergunta, Retorno] {
        return Pergunta
                   ? MessageDlg(Texto(QStringLiteral("IDS_0")), mtConfirmation, {mbYes, mbNo}, 0)
                   : Retorno;
    });
}

void TF_DetailGrid5::ConsultaRegistro(TQuery *MTable)
{
    MainTable = MTable;
    // The four states are kept apart because a button and its menu twin may differ before the
    // window opens.
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
    for (TSpeedButton *b : {B_Grava, B_Novo})
        b->SetEnabled(false);
    for (TMenuItem *m : {Grava1, Novo1})
        m->SetEnabled(false);
    MostraParaConsulta();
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

void TF_DetailGrid5::Grava()
{
    orlex::frame::GravaRegistro(MainTable, OnCommit, FimEscrita);
}

void TF_DetailGrid5::ExecutaOnExit()
{
    SaidaDoFocado(false);
}

void TF_DetailGrid5::FormShow(TObject *)
{
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormClose(TObject *, TCloseAction &Action)
{
    // Without a query or without the update right the window closes with no question.
    if (!MainTable || NO_Update)
        return;
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        ExecutaOnExit();
    PerguntaAoFechar(Action, Texto(QStringLiteral("IDS_1")), [this] { Grava(); });
}

void TF_DetailGrid5::B_NovoClick(TObject *Sender)
{
    // The right is demanded before the current row is saved, and the save comes before Novo, which
    // would otherwise insert over an unsaved row.
    ExigeDireito(orlex::frame::TDireito::Inclusao);
    ExecutaOnExit();
    Grava();
    Novo();
    // In this base the show handler puts the focus back on FirstTabField.
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    Grava();
    Close();
}
