/*
 * Edits the ASSESSOR_PECUARIO row of the partner open in F_Entidade2_Detalhe, and on saving makes
 * sure the partner also holds the matching role. FormCreate loads the row for that partner, and
 * FormShow puts it in insert or edit state, which the exit handlers need to fill in descriptions.
 * Changes stay cached in Q_AssessorPecuario until GravaAssessor writes them with the role link
 * under one savepoint. Both the save button and the question asked on closing go through
 * GravaAssessor, and FSalvo keeps the question from appearing after a save.
 */
#include "partners/U_Entidade2_AssessorPecuario.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "platform/db/DBGuards.h"
#include "platform/ui/Dialogs.h"

using namespace orlex::partners;

ORLEX_HANDLERS(TF_Entidade2_AssessorPecuario, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(sbPesquisaComissaoClick), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(DBEdit1KeyDown), ORLEX_HANDLER(SpeedButton1Click),
               ORLEX_HANDLER(DBEdit2Exit), ORLEX_HANDLER(DBEdit2KeyDown))

TF_Entidade2_AssessorPecuario *F_Entidade2_AssessorPecuario = nullptr;

namespace assessor_pecuario {

// Tested before field writes, which a dataset accepts only in these two states; d must not be
// null.
bool Editando(const TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

// Without an open detail the result is an invalid QVariant, whose toInt() is 0, so a test on ATIVA
// then treats the partner as inactive.
QVariant Entidade(const char *campo)
{
    return F_Entidade2_Detalhe
               ? F_Entidade2_Detalhe->qryEntidade->FieldByName(QLatin1String(campo))->Value()
               : QVariant();
}

} // namespace assessor_pecuario

TF_Entidade2_AssessorPecuario::TF_Entidade2_AssessorPecuario(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // The left joins keep the row when the commission type or the closing type is not filled in
    // yet; its description is then Null.
    Q_AssessorPecuario = NovaQuery(
        this, "Q_AssessorPecuario",
        QStringLiteral("SELECT A.ID_ASSESSOR_PECUARIO, A.ID_ENTIDADE, A.ID_TIPO_COMISSAO,"
                       " T.DESCRICAO DESCRICAO_TIPO_COMISSAO, F.ID_TIPO_FECHAMENTO_COMISSAO,"
                       " F.DESCRICAO DESCRICAO_TIPO_FECHAMENTO"
                       "  FROM ORLEX_PEC.ASSESSOR_PECUARIO A"
                       "  LEFT JOIN ORLEX_PEC.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO ="
                       " A.ID_TIPO_COMISSAO"
                       "  LEFT JOIN ORLEX_FIN.TIPO_FECHAMENTO_COMISSAO F"
                       "    ON F.ID_TIPO_FECHAMENTO_COMISSAO = A.ID_TIPO_FECHAMENTO_COMISSAO"
                       " WHERE A.ID_ENTIDADE = :ENTIDADE"));
    Q_AssessorPecuario->ParamByName(QStringLiteral("ENTIDADE"))->SetDataType(ftFloat);
    // The select joins three tables, so the statements that write the row are given explicitly and
    // touch ASSESSOR_PECUARIO alone. The OLD_ parameter carries the key as it was read, which is
    // what finds the row. A new column to be saved must be added to the select, the insert and the
    // update.
    UPD_AssessorPecuario = NovaAtualizacao(
        this, "UPD_AssessorPecuario", Q_AssessorPecuario,
        QStringLiteral("INSERT INTO ORLEX_PEC.ASSESSOR_PECUARIO (ID_ASSESSOR_PECUARIO, ID_ENTIDADE,"
                       " ID_TIPO_COMISSAO, ID_TIPO_FECHAMENTO_COMISSAO) VALUES"
                       " (:ID_ASSESSOR_PECUARIO, :ID_ENTIDADE, :ID_TIPO_COMISSAO,"
                       " :ID_TIPO_FECHAMENTO_COMISSAO)"),
        QStringLiteral("UPDATE ORLEX_PEC.ASSESSOR_PECUARIO SET ID_ASSESSOR_PECUARIO ="
                       " :ID_ASSESSOR_PECUARIO, ID_ENTIDADE = :ID_ENTIDADE, ID_TIPO_COMISSAO ="
                       " :ID_TIPO_COMISSAO, ID_TIPO_FECHAMENTO_COMISSAO ="
                       " :ID_TIPO_FECHAMENTO_COMISSAO"
                       " WHERE ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO"),
        QStringLiteral("DELETE FROM ORLEX_PEC.ASSESSOR_PECUARIO"
                       " WHERE ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO"));
    DS_Q_AssessorPecurario = NovaFonte(this, "DS_Q_AssessorPecurario", Q_AssessorPecuario);
    // The descriptions come from the joined tables and may be empty, and Post refuses a required
    // field without a value. Doing this after each open covers fields that are set up during
    // opening.
    Q_AssessorPecuario->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"DESCRICAO_TIPO_COMISSAO", "DESCRICAO_TIPO_FECHAMENTO"})
            d->FieldByName(QLatin1String(c))->SetRequired(false);
    };
    Q_AssessorPecuario->AfterInsert = [this](TDataSet *d) { Q_AssessorPecuarioAfterInsert(d); };
    DS_Q_AssessorPecurario->OnDataChange = [this](TObject *, TField *) {
        DS_Q_AssessorPecurarioDataChange();
    };
}

void TF_Entidade2_AssessorPecuario::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // There is nothing to add by hand here: FormShow itself starts a new row when the partner has
    // none.
    B_Novo->SetVisible(false);
    Novo1->SetVisible(false);
    // The register works on the partner of the open entity detail.
    if (!F_Entidade2_Detalhe)
        return;
    dbeAssessor->SetDataSource(F_Entidade2_Detalhe->dsEntidade);
    // A new parameter value takes effect only on opening, so the query is closed, bound to the
    // partner and opened again.
    Q_AssessorPecuario->Close();
    Q_AssessorPecuario->ParamByName(QStringLiteral("ENTIDADE"))
        ->SetValue(assessor_pecuario::Entidade("ID_ENTIDADE"));
    Q_AssessorPecuario->Open();
}

void TF_Entidade2_AssessorPecuario::FormDestroy(TObject *)
{
    // The global is cleared only if it still points to this window, so destroying one instance
    // leaves a reference to another intact.
    if (F_Entidade2_AssessorPecuario == this)
        F_Entidade2_AssessorPecuario = nullptr;
}

void TF_Entidade2_AssessorPecuario::Q_AssessorPecuarioAfterInsert(TDataSet *d)
{
    // The key is drawn when the row is inserted, not when it is saved, so a cancelled new row
    // leaves a gap in the sequence.
    d->FieldByName(QStringLiteral("ID_ASSESSOR_PECUARIO"))
        ->SetValue(PegaSequencial(QStringLiteral("ORLEX_PEC.SQ_ASSESSOR_PECUARIO")));
    d->FieldByName(QStringLiteral("ID_ENTIDADE"))
        ->SetValue(assessor_pecuario::Entidade("ID_ENTIDADE"));
}

void TF_Entidade2_AssessorPecuario::FormShow(TObject *)
{
    if (!Q_AssessorPecuario->Active())
        return;
    // Either branch leaves the row writable at once, so searches and exits can fill it without a
    // further step.
    if (Q_AssessorPecuario->IsEmpty())
        Q_AssessorPecuario->Insert();
    else
        Q_AssessorPecuario->Edit();
    const bool ativa = assessor_pecuario::Entidade("ATIVA").toInt() != 0;
    // The whole form is switched first and then corrected, so the lines below must stay after this
    // call. For an active partner, saving is disabled until something changes; for an inactive
    // one, only leaving is enabled again.
    HabilitaControles(this, ativa);
    dbeAssessor->SetReadOnly(true);
    if (ativa) {
        B_Grava->SetEnabled(false);
        Grava1->SetEnabled(false);
    } else {
        B_Sair->SetEnabled(true);
        Sair1->SetEnabled(true);
    }
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    // Set last, so that the changes made above do not count as the user's. For a partner without a
    // row, Insert fills the key and the partner id while this is still false, and the save button
    // stays disabled until the first real edit.
    FMostrado = true;
}

void TF_Entidade2_AssessorPecuario::DS_Q_AssessorPecurarioDataChange()
{
    // The source's event also fires when the dataset opens, moves or changes state, so only events
    // after showing and during editing enable saving.
    if (!FMostrado || !assessor_pecuario::Editando(Q_AssessorPecuario))
        return;
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
}

// ---- Searches ----------------------------------------------------------------------------

void TF_Entidade2_AssessorPecuario::Pesquisa(
    TDBEdit *edit, const QString &sql, const char *campo,
    void (TF_Entidade2_AssessorPecuario::*saida)(TObject *))
{
    // A speed button takes no focus, so moving it here lets the edit being left run its own exit
    // before the search starts.
    if (edit->CanFocus())
        edit->SetFocus();
    SQL = sql;
    Result = F_PesquisaGlobal2->Open(SQL, 1, 2, 1, pgWordSearch);
    // Null means nothing was chosen, and the row stays as it is.
    if (Result.isNull())
        return;
    if (!assessor_pecuario::Editando(Q_AssessorPecuario))
        Q_AssessorPecuario->Edit();
    // The code must be in the field before the exit handler runs, since Descricao reads it from
    // there to find the text.
    Q_AssessorPecuario->FieldByName(QLatin1String(campo))->SetValue(Result);
    (this->*saida)(edit);
}

void TF_Entidade2_AssessorPecuario::Descricao(const QString &sql, const char *codigo,
                                              const char *descricao)
{
    if (!assessor_pecuario::Editando(Q_AssessorPecuario))
        return;
    TField *c = Q_AssessorPecuario->FieldByName(QLatin1String(codigo));
    // An empty code clears the description. Otherwise the code is bound as SEQUENCIAL, a name each
    // statement passed in has to use: with commission type 3, the lookup runs with
    // ID_TIPO_COMISSAO = 3.
    Q_AssessorPecuario->FieldByName(QLatin1String(descricao))
        ->SetValue(c->IsNull()
                       ? QVariant()
                       : ValorDaConsulta(sql, {{QStringLiteral("SEQUENCIAL"), c->Value()}}));
}

void TF_Entidade2_AssessorPecuario::sbPesquisaComissaoClick(TObject *)
{
    Pesquisa(DBEdit1,
             QString::fromUtf8(" SELECT ID_TIPO_COMISSAO \"Código\", DESCRICAO \"Descrição\" FROM"
                               " ORLEX_PEC.TIPO_COMISSAO"),
             "ID_TIPO_COMISSAO", &TF_Entidade2_AssessorPecuario::DBEdit1Exit);
}

void TF_Entidade2_AssessorPecuario::DBEdit1Exit(TObject *)
{
    Descricao(QStringLiteral("SELECT DESCRICAO FROM ORLEX_PEC.TIPO_COMISSAO WHERE"
                             " ID_TIPO_COMISSAO = :SEQUENCIAL"),
              "ID_TIPO_COMISSAO", "DESCRICAO_TIPO_COMISSAO");
}

void TF_Entidade2_AssessorPecuario::DBEdit1KeyDown(TObject *, int &Key, TShiftState)
{
    // F3 goes through the button, so the key and the mouse share one search.
    if (Key == VK_F3)
        sbPesquisaComissao->Click();
}

void TF_Entidade2_AssessorPecuario::SpeedButton1Click(TObject *)
{
    Pesquisa(DBEdit2,
             QString::fromUtf8(" SELECT ID_TIPO_FECHAMENTO_COMISSAO \"Código\", DESCRICAO"
                               " \"Descrição\" from orlex_fin.tipo_fechamento_comissao"),
             "ID_TIPO_FECHAMENTO_COMISSAO", &TF_Entidade2_AssessorPecuario::DBEdit2Exit);
}

void TF_Entidade2_AssessorPecuario::DBEdit2Exit(TObject *)
{
    Descricao(QStringLiteral("SELECT DESCRICAO FROM orlex_fin.tipo_fechamento_comissao WHERE"
                             " ID_TIPO_FECHAMENTO_COMISSAO = :SEQUENCIAL"),
              "ID_TIPO_FECHAMENTO_COMISSAO", "DESCRICAO_TIPO_FECHAMENTO");
}

void TF_Entidade2_AssessorPecuario::DBEdit2KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        SpeedButton1->Click();
}

// ---- Save and close ----------------------------------------------------------------------

bool TF_Entidade2_AssessorPecuario::GravaAssessor()
{
    try {
        // The adviser row and the role link stand or fall together: an exception before Keep()
        // undoes both back to the savepoint, while the surrounding transaction stays open.
        TSavepointGuard trabalho(Q_AssessorPecuario->Database(), QStringLiteral("orlex_assessor"));
        if (!assessor_pecuario::Editando(Q_AssessorPecuario))
            Q_AssessorPecuario->Edit();
        // The partner id is taken from the detail again at saving, so the row belongs to the
        // partner shown there.
        Q_AssessorPecuario->FieldByName(QStringLiteral("ID_ENTIDADE"))
            ->SetValue(assessor_pecuario::Entidade("ID_ENTIDADE"));
        // Post only moves the row into the cache; ApplyUpdates then sends it through the
        // statements of UPD_AssessorPecuario. Reversed, the latest edits would not be sent.
        Q_AssessorPecuario->Post();
        Q_AssessorPecuario->ApplyUpdates();
        const QHash<QString, QVariant> vinculo{
            {QStringLiteral("E"), assessor_pecuario::Entidade("ID_ENTIDADE")},
            {QStringLiteral("T"),
             F_Entidade2_Detalhe->Q_Parametro_Setup->FieldByName(QStringLiteral("Assessor"))
                 ->Value()}};
        // The link is added only if it is absent, so saving again creates no second one: the first
        // save counts 0 and inserts, the next counts 1 and skips.
        if (ValorDaConsulta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                           " WHERE ID_ENTIDADE = :E AND ID_TIPO_ENTIDADE = :T"),
                            vinculo)
                .toInt() == 0) {
            // Copied because the count binds just E and T, while the insert also needs ID; the
            // sequence is drawn only when a link is really added.
            QHash<QString, QVariant> novo = vinculo;
            novo.insert(QStringLiteral("ID"),
                        PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE")));
            ExecutaComando(QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                          " (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE,"
                                          " ID_TIPO_ENTIDADE) VALUES (:ID, :E, :T)"),
                           novo);
        }
        trabalho.Keep();
    } catch (...) {
        // Post may already have taken the row out of editing when a later step fails. Returning it
        // to edit state lets the user correct and save again, and the exception still reaches the
        // caller.
        if (Q_AssessorPecuario->Active() && !assessor_pecuario::Editando(Q_AssessorPecuario))
            Q_AssessorPecuario->Edit();
        throw;
    }
    // Clears the cache only once both writes are kept. Done earlier, a failure in the role link
    // would leave the row marked as saved although the savepoint had undone it.
    Q_AssessorPecuario->CommitUpdates();
    return true;
}

void TF_Entidade2_AssessorPecuario::B_GravaClick(TObject *)
{
    // A save from the menu or a speed button does not move the focus, so the pending exit of the
    // current edit is run first. If this or the save raises, FSalvo stays false and the window
    // stays open.
    ExecutaOnExit();
    if (GravaAssessor()) {
        FSalvo = true;
        SetModalResult(mrOk);
    }
}

void TF_Entidade2_AssessorPecuario::B_SairClick(TObject *)
{
    // Closing with mrCancel still passes through FormCloseQuery, which offers to save.
    SetModalResult(mrCancel);
}

void TF_Entidade2_AssessorPecuario::FormCloseQuery(TObject *, bool &CanClose)
{
    // Leaves CanClose as it came when there is nothing to ask about: the row is saved, it is not
    // being edited, or the partner is inactive.
    if (FSalvo || !assessor_pecuario::Editando(Q_AssessorPecuario) ||
        assessor_pecuario::Entidade("ATIVA").toInt() == 0)
        return;
    const int r =
        Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (r == IDCANCEL) {
        CanClose = false;
    } else if (r == IDYES) {
        // The error is caught here so that CanClose can be set to false; the user sees the message
        // and keeps the window with the entered data.
        try {
            ExecutaOnExit();
            CanClose = GravaAssessor();
        } catch (...) {
            CanClose = false;
            Application->HandleException(this, std::current_exception());
        }
    } else {
        // Cancel drops the edit in progress, then CancelUpdates drops what is already cached, such
        // as a row posted by an earlier save that failed.
        Q_AssessorPecuario->Cancel();
        Q_AssessorPecuario->CancelUpdates();
    }
}
