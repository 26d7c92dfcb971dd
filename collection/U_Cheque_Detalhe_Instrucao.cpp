/*
 * Edits one row of the instruction query owned by the cheque screen and checks its instruction
 * code against the catalogue in the database. Leaving the code field and posting the row both go
 * through VerificaInstrucao: the exit also fills the description and prepares the complement,
 * while posting only refuses. The search writes the chosen code into the row and then runs the
 * same exit. A refusal ends in Abort, which stops whatever asked for the check.
 */
#include "collection/U_Cheque_Detalhe_Instrucao.h"

#include "collection/U_Cheque_Detalhe.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Cheque_Detalhe_Instrucao, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_InstrucaoClick), ORLEX_HANDLER(E_InstrucaoExit),
               ORLEX_HANDLER(E_InstrucaoKeyDown))

TF_Cheque_Detalhe_Instrucao::TF_Cheque_Detalhe_Instrucao(TComponent *owner) : TF_DetailGrid2(owner)
{
    // The source and the BeforePost check are connected only when the owner is the cheque screen.
    // The check holds this dialog's pointer while sitting on the owner's query, so the dialog must
    // exist whenever that query posts.
    auto *cheque = dynamic_cast<TF_Cheque_Detalhe *>(owner);
    DS_Instrucao = new TDataSource(this);
    DS_Instrucao->SetName(QStringLiteral("DS_Instrucao"));
    if (cheque) {
        DS_Instrucao->SetDataSet(cheque->Q_Instrucao);
        cheque->Q_Instrucao->BeforePost = [this](TDataSet *) { VerificaInstrucao(false); };
    }
}

bool TF_Cheque_Detalhe_Instrucao::InstrucaoDeCheque(const QString &campoModificacao)
{
    // Only the first letter counts and case matters: "V" passes, "v" and "X" do not. The empty
    // test comes first because at(0) needs a character.
    static const QString letras = QStringLiteral("NODVRPHF");
    return !campoModificacao.isEmpty() && letras.contains(campoModificacao.at(0));
}

void TF_Cheque_Detalhe_Instrucao::FormShow(TObject *Sender)
{
    FirstTabField = E_Instrucao;
    TF_DetailGrid2::FormShow(Sender);
    E_Complemento->SetEditMask(QString());
    Complemento(true);
    if (E_Instrucao->CanFocus())
        E_Instrucao->SetFocus();
}

void TF_Cheque_Detalhe_Instrucao::Complemento(bool habilitado)
{
    E_Complemento->SetEnabled(habilitado);
    // Also lifts the read-only state that a "V" complement leaves behind.
    E_Complemento->SetReadOnly(!habilitado);
    E_Complemento->SetColor(habilitado ? clWhite : clMenu);
}

void TF_Cheque_Detalhe_Instrucao::E_InstrucaoKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && B_Instrucao->Enabled())
        B_Instrucao->Click();
}

// Instructions meant for cheques that the user may use, by the typed word.
void TF_Cheque_Detalhe_Instrucao::B_InstrucaoClick(TObject *)
{
    if (E_Instrucao->CanFocus())
        E_Instrucao->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // These letters repeat the ones in InstrucaoDeCheque, so both lists must change together;
    // otherwise the search offers codes that the check refuses.
    q->SQL()->SetText(QStringLiteral(
        "SELECT DESCRICAO \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
        "  FROM ORLEX_FIN.INSTRUCAO_COBRANCA\n"
        " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
        "   AND CAMPO_MODIFICACAO IN ('N', 'O', 'D', 'V', 'R', 'P', 'H', 'F')\n"
        "   AND ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1\n"
        " ORDER BY DESCRICAO"));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    // The value is set by code, not typed, so the exit is called by hand to check it and fill the
    // description.
    MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsVariant(codigo);
    E_InstrucaoExit(E_Instrucao);
}

void TF_Cheque_Detalhe_Instrucao::E_InstrucaoExit(TObject *)
{
    VerificaInstrucao(true);
}

void TF_Cheque_Detalhe_Instrucao::VerificaInstrucao(bool saida)
{
    if (!MainTable)
        return;
    TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    TQuery instrucao;
    instrucao.SetDatabaseName(QStringLiteral("Data_Base"));
    instrucao.SQL()->SetText(
        QStringLiteral("SELECT DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO\n"
                       "  FROM ORLEX_FIN.INSTRUCAO_COBRANCA\n"
                       " WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"));
    // An empty code is bound as null, which equals nothing in SQL, so it takes the same path as an
    // unknown code.
    instrucao.ParamByName(QStringLiteral("CODIGO"))
        ->SetValue(codigo->IsNull() ? QVariant() : QVariant(codigo->AsFloat()));
    instrucao.Open();
    if (instrucao.IsEmpty()) {
        // A code that is not in the catalogue: no message, only the description cleared.
        if (saida)
            MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Clear();
        return;
    }
    // Does not return to its caller, because Abort raises; the lines after each refusal run only
    // for an accepted instruction.
    auto recusa = [this](const QString &mensagem) {
        MessageDlg(mensagem, mtError, {mbOK}, 0);
        if (E_Instrucao->CanFocus())
            E_Instrucao->SetFocus();
        Abort();
    };
    E_Complemento->SetEditMask(QString());
    const QString descricao = instrucao.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    if (!InstrucaoDeCheque(instrucao.FieldByName(QStringLiteral("CAMPO_MODIFICACAO"))->AsString()))
        recusa(QStringLiteral("Instrução inválida para cheques !"));
    if (!TF_Cheque_Detalhe::PermissaoInstrucao(codigo->AsFloat()))
        recusa(QStringLiteral("Operação não permitida! Usuário: \"") + PegaUsuario() +
               QStringLiteral("\", não tem permissão na instrução de cobrança: \"") + descricao +
               QStringLiteral("\".  Por favor, verifique!"));
    // Posting stops here: going on could replace the complement the user typed with ".".
    if (!saida)
        return;
    TField *complemento = MainTable->FieldByName(QStringLiteral("COMPLEMENTO"));
    if (instrucao.FieldByName(QStringLiteral("COMPLEMENTO"))->AsInteger() == 1) {
        Complemento(true);
        const QString tipo = instrucao.FieldByName(QStringLiteral("TIPO_COMPLEMENTO"))->AsString();
        // The 1 in the mask keeps the slashes in the stored text, as in 25/12/2024.
        if (tipo == u"D")
            E_Complemento->SetEditMask(QStringLiteral("99/99/0000;1;_"));
        else if (tipo == u"V") {
            // The field stays enabled and white but takes no typing; "." fills it.
            complemento->SetAsString(QStringLiteral("."));
            E_Complemento->SetReadOnly(true);
        }
    } else {
        complemento->SetAsString(QStringLiteral("."));
        Complemento(false);
    }
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(descricao);
}
