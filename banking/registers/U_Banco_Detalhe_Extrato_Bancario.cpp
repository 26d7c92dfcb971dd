/*
 * Runs the window for one statement history row, whose credit and debit history codes must each be
 * of the matching movement type. A code is typed or picked in the global search; both ways end in
 * VerificaHistorico, which reads the row's field, checks its type and updates the description
 * label. The two sides share the same methods, told apart by the Sender or by the edit passed in.
 * MainTable is the shared state, and the methods that use it return early when it is unset.
 */
#include "banking/registers/U_Banco_Detalhe_Extrato_Bancario.h"

#include "banking/registers/BancoRegras.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Banco_Detalhe_Extrato_Bancario, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_PesquisaHistoricoClick), ORLEX_HANDLER(DBEdit_HistoricoExit),
               ORLEX_HANDLER(DBEdit_HistoricoKeyDown))

namespace banco_extrato {

QVariant Descricao(const QVariant &codigo)
{
    // A blank code skips the lookup; the invalid QVariant turns into an empty string, so the
    // caller's label is cleared.
    if (codigo.isNull() || codigo.toString().isEmpty())
        return {};
    return PegaValorCampo(QStringLiteral("ORLEX_FIN.HISTORICO_BANCARIO"),
                          QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_HISTORICO_BANCARIO"),
                          QString(), codigo);
}

void Informa(const QString &texto)
{
    orlex::ui::ShowMessageBox(texto, QStringLiteral("Informação"), MB_OK | MB_ICONINFORMATION);
}

} // namespace banco_extrato

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit_Descricao;
    TF_DetailGrid2::FormShow(Sender);
    MostraDescricoes();
}

void TF_Banco_Detalhe_Extrato_Bancario::MostraDescricoes()
{
    if (!MainTable)
        return;
    Label_DescCredito->SetCaption(
        banco_extrato::Descricao(
            MainTable->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->Value())
            .toString());
    Label_DescDebito->SetCaption(
        banco_extrato::Descricao(
            MainTable->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"))->Value())
            .toString());
}

void TF_Banco_Detalhe_Extrato_Bancario::B_PesquisaHistoricoClick(TObject *Sender)
{
    if (!MainTable || !F_PesquisaGlobal)
        return;
    // One handler serves both search buttons: the Sender picks the edit to fill and, further down,
    // the E.TIPO filter, so a credit search lists only type 'C' histories.
    const bool credito = Sender == B_PesquisaCredito;
    TDBEdit *edit = credito ? DBEdit_Credito : DBEdit_Debito;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL()->Clear();
    F_PesquisaGlobal->Query->SQL()->Add(
        QStringLiteral("SELECT /*PRG# 3467*/ H.DESCRICAO \"Descrição\","
                       " H.CODIGO_HISTORICO_BANCARIO \"Código\""));
    F_PesquisaGlobal->Query->SQL()->Add(
        QStringLiteral("  FROM ORLEX_FIN.HISTORICO_BANCARIO H JOIN ORLEX_FIN.ESPECIE_MOVIMENTO E"
                       " ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO"));
    F_PesquisaGlobal->Query->SQL()->Add(credito ? QStringLiteral(" WHERE E.TIPO = 'C'")
                                                : QStringLiteral(" WHERE E.TIPO = 'D'"));
    F_PesquisaGlobal->Query->SQL()->Add(
        QStringLiteral("   AND UPPER(H.DESCRICAO) LIKE :WordSearch"));
    F_PesquisaGlobal->Query->SQL()->Add(QStringLiteral(" ORDER BY H.DESCRICAO"));
    // The result is the second selected column, the code; changing the column order means changing
    // this number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    // Field values can be set only in edit or insert state, so a browsed row is put into edit
    // first.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(edit->DataField())->SetValue(escolha);
    // Called directly, because a value set from code fires no exit event of the edit; this also
    // fills the label.
    VerificaHistorico(edit);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit_HistoricoExit(TObject *Sender)
{
    VerificaHistorico(static_cast<TDBEdit *>(Sender));
}

bool TF_Banco_Detalhe_Extrato_Bancario::VerificaHistorico(TDBEdit *edit)
{
    if (!MainTable)
        return true;
    const bool credito = edit == DBEdit_Credito;
    TLabel *descricao = credito ? Label_DescCredito : Label_DescDebito;
    // The code is read from the row, not from the edit's text, so a typed value must have reached
    // the field before this runs.
    const QVariant codigo = MainTable->FieldByName(edit->DataField())->Value();
    if (codigo.isNull() || codigo.toString().isEmpty()) {
        descricao->SetCaption(QString());
        return true;
    }
    const QVariant tipo = orlex::banking::TipoHistoricoBancario(codigo);
    QString recusa;
    // A Null type means the code was not found. Otherwise the type must match the side: a type 'D'
    // code in the credit edit gives the 'Crédito' refusal.
    if (tipo.isNull())
        recusa = QStringLiteral("Histórico Bancário Inexistente.");
    else if (credito && tipo.toString() != QLatin1String("C"))
        recusa = QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.");
    else if (!credito && tipo.toString() != QLatin1String("D"))
        recusa = QStringLiteral("Histórico Bancário não é do tipo 'Débito'.");
    if (!recusa.isEmpty()) {
        banco_extrato::Informa(recusa);
        if (edit->CanFocus())
            edit->SetFocus();
        return false;
    }
    descricao->SetCaption(banco_extrato::Descricao(codigo).toString());
    return true;
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit_HistoricoKeyDown(TObject *Sender, int &Key,
                                                                TShiftState)
{
    // F3 clicks the button of the same side, so that B_PesquisaHistoricoClick gets the button as
    // its Sender.
    if (Key != VK_F3)
        return;
    (Sender == DBEdit_Credito ? B_PesquisaCredito : B_PesquisaDebito)->Click();
}

void TF_Banco_Detalhe_Extrato_Bancario::ReleLista()
{
    if (!MainTable)
        return;
    // The key is kept before closing, as reopening loses the cursor position; an empty list has no
    // key, and Locate is then skipped.
    const QVariant atual =
        MainTable->IsEmpty()
            ? QVariant()
            : MainTable->FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))->Value();
    MainTable->Close();
    MainTable->Open();
    if (!atual.isNull())
        MainTable->Locate(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"), atual);
}
