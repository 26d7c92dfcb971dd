/*
 * Records one occurrence on behalf of the follow-up screen, whose sender_titulo steers both ends
 * of the work. On show, the value 1 opens the supplier code and its search; any other value starts
 * in the memo. On save, the values 1 and 2 also call a write-off on that screen, within the
 * transaction that writes the occurrence. The follow-up screen must therefore exist whenever this
 * form is shown or saved.
 */
#include "collection/U_Titulo_Receber_Novo_Ocorrencia.h"

#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Ocorrencia, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(b_FornecedorClick), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(DBEdit1KeyDown), ORLEX_HANDLER(B_GravaClick),
               ORLEX_HANDLER(Grava1Click))

void TF_Titulo_Receber_Novo_Ocorrencia::FormShow(TObject *Sender)
{
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    const bool juridico = F_Consulta_Acompanhamento_Operacional->sender_titulo == 1;
    DBEdit1->SetEnabled(juridico);
    b_Fornecedor->SetEnabled(juridico);
    DBEdit1->SetColor(juridico ? clWhite : clSilver);
    // Must be chosen before the inherited FormShow, which gives the focus to FirstTabField.
    FirstTabField = juridico ? static_cast<TWinControl *>(DBEdit1) : DBMemo1;
    DBEdit1->SetTabOrder(juridico ? 0 : 1);
    DBMemo1->SetTabOrder(juridico ? 1 : 0);
    inherited::FormShow(Sender);
}

void TF_Titulo_Receber_Novo_Ocorrencia::DBEdit1KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_Fornecedor->Enabled())
        b_Fornecedor->Click();
}

void TF_Titulo_Receber_Novo_Ocorrencia::b_FornecedorClick(TObject *)
{
    const QVariant codigo = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT codigo_fornecedor \"Código\", Razao_social \"Razão Social\" "
                       "FROM ORLEX_MAT.FORNECEDOR"),
        1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    // A field accepts a value only in insert or edit state; a record being inserted stays in
    // insert.
    if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetValue(codigo);
    // Setting the field from code fires no exit event, so the handler is called directly to
    // refresh the supplier's name.
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Receber_Novo_Ocorrencia::DBEdit1Exit(TObject *)
{
    const QString codigo = DBEdit1->Text().trimmed();
    // An empty code or "0" means no supplier: the label is cleared without a lookup.
    if (codigo.isEmpty() || codigo == u"0") {
        lbNomeFornecedor->SetCaption(QString());
        return;
    }
    lbNomeFornecedor->SetCaption(
        PegaValorCampo(QStringLiteral("ORLEX_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_FORNECEDOR"), QString(), codigo)
            .toString());
}

// The occurrence and, for legal and commercial loss, the write-off line: one transaction,
// rolled back whole when either fails (the form stays open with the error shown).
void TF_Titulo_Receber_Novo_Ocorrencia::B_GravaClick(TObject *)
{
    TF_Consulta_Acompanhamento_Operacional *f = F_Consulta_Acompanhamento_Operacional;
    // A refused save leaves the occurrence in edit, with its rows still to be written.
    TScopeExit voltaEdicao([this] {
        if (MainTable->UpdatesPending())
            MainTable->Edit();
    });
    {
        // The inner block ends this guard before voltaEdicao runs, so on failure the rollback
        // comes first and the return to edit second.
        TTransactionGuard transacao(TDatabase::Find(QStringLiteral("Data_Base")), trOpen);
        // A speed button does not take the focus, so the focused control's exit handler is run
        // here, before Post, to let its changes reach the record.
        ExecutaOnExit();
        if (MainTable->State() == dsInsert || MainTable->State() == dsEdit)
            MainTable->Post();
        MainTable->ApplyUpdates();
        if (f->sender_titulo == 1 || f->sender_titulo == 2) {
            if (f->Q_Acompanhamento_Operacional->FieldByName(QStringLiteral("ESPECIE"))
                    ->AsString() != u"TIT")
                f->baixa_cheque();
            else
                f->baixa_titulo();
        }
        transacao.Commit();
    }
    // Only after the commit is the return to edit called off and the cache cleared. Clearing it
    // earlier would lose the pending rows that a second attempt has to write.
    voltaEdicao.Dismiss();
    MainTable->CommitUpdates();
    Close();
}

void TF_Titulo_Receber_Novo_Ocorrencia::Grava1Click(TObject *Sender)
{
    B_GravaClick(Sender);
}
