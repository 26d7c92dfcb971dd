/*
 * Edits one row that ties a supplier and an entry category to a ledger account, with an optional
 * history and company. PreparaDetalhe loads the row or starts a new one. The edits and search
 * buttons then fill its fields, and every dataset change refreshes the labels and the save button
 * through AtualizaEstado. The user works with readable codes (account number, history code), and
 * AntesDeGravar turns them into stored keys just before the row is posted. FFornecedor carries the
 * supplier from PreparaDetalhe to new rows and to the grid refresh after a save, so PreparaDetalhe
 * has to run before anything is inserted.
 */
#include "partners/U_Entidade2_Fornecedor_Conta_Categoria.h"

#include "frame/BaseFormKeys.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Fornecedor_Conta_Categoria, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(EditKeyDown),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(SpeedButton2Click), ORLEX_HANDLER(DBEdit2Exit),
               ORLEX_HANDLER(SpeedButton3Click), ORLEX_HANDLER(DBEdit3Exit),
               ORLEX_HANDLER(SpeedButton4Click), ORLEX_HANDLER(DBEdit4Exit))

TF_Entidade2_Fornecedor_Conta_Categoria *F_Entidade2_Fornecedor_Conta_Categoria = nullptr;

using namespace orlex::partners;

namespace fornecedor_conta_categoria {

// The accounts of a company's chart: its own and its head company's (:EMPRESA bound).
const char *const PlanoDaEmpresa =
    " (SELECT :EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA"
    " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)";

// The active last-level accounts allowed for suppliers.
const char *const ContasFornecedor =
    " FROM ORLEX_FIS.CONTA_CONTABIL CC"
    " JOIN ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR CF"
    "   ON CF.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
    " WHERE CC.ATIVA = 1"
    "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";

// Shows the message, puts the cursor on the edit to correct and leaves by exception, so callers
// need no return after it. Called from AntesDeGravar, it stops the post before anything is
// written. foco may be null, in which case only the focus step is skipped.
[[noreturn]] void Recusa(const QString &mensagem, TDBEdit *foco)
{
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    if (foco && foco->CanFocus())
        foco->SetFocus();
    // Abort raises a silent exception: the user sees just the dialog above. It must stay last,
    // because nothing after it would run.
    Abort();
}

} // namespace fornecedor_conta_categoria

namespace fcc = fornecedor_conta_categoria;

TF_Entidade2_Fornecedor_Conta_Categoria::TF_Entidade2_Fornecedor_Conta_Categoria(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // The category and the account are inner joins because a row needs both; history and company
    // are left joins because both may be null. NUMERO_CONTA, CODIGO_HISTORICO and the descriptions
    // come from the joined tables and are there for entry and display. The statements below don't
    // write them.
    qryContaCategoria = NovaQuery(
        this, "qryContaCategoria",
        QStringLiteral(
            "SELECT /*PRG # 4372*/ CC.SEQUENCIAL_CONTA_CATEGORIA, CC.SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CC.CODIGO_FORNECEDOR, CC.CODIGO_CONTA_CONTABIL, CC.ID_HISTORICO, CC.CODIGO_EMPRESA,"
            " CNE.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, C.CONTA NUMERO_CONTA, C.DESCRICAO "
            "DESCRICAO_CONTA,"
            " H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO, E.RAZAO_SOCIAL "
            "RAZAO_SOCIAL_EMPRESA"
            "  FROM ORLEX_MAT.CONTA_CATEGORIA CC"
            "  JOIN ORLEX_MAT.CATEGORIA_NOTA_ENTRADA CNE"
            "    ON CNE.SEQUENCIAL_CATEGORIA_ENTRADA = CC.SEQUENCIAL_CATEGORIA_ENTRADA"
            "  JOIN ORLEX_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = "
            "CC.CODIGO_CONTA_CONTABIL"
            "  LEFT JOIN ORLEX_FIS.HISTORICO H ON H.ID_HISTORICO = CC.ID_HISTORICO"
            "  LEFT JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"
            " WHERE CC.CODIGO_FORNECEDOR = :codigo_fornecedor"
            "   AND CC.SEQUENCIAL_CONTA_CATEGORIA = :sequencial_conta_categoria"));
    for (const char *p : {"codigo_fornecedor", "sequencial_conta_categoria"})
        qryContaCategoria->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    // Only the six columns of CONTA_CATEGORIA are written. Update and delete find the row by the
    // OLD_ value of its key, that is, the value it had when it was read.
    usqlContaCategoria = NovaAtualizacao(
        this, "usqlContaCategoria", qryContaCategoria,
        QStringLiteral(
            "INSERT /*PRG # 4372*/ INTO ORLEX_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA,"
            " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL, ID_HISTORICO,"
            " CODIGO_EMPRESA) VALUES (:SEQUENCIAL_CONTA_CATEGORIA, :SEQUENCIAL_CATEGORIA_ENTRADA,"
            " :CODIGO_FORNECEDOR, :CODIGO_CONTA_CONTABIL, :ID_HISTORICO, :CODIGO_EMPRESA)"),
        QStringLiteral("UPDATE /*PRG # 4372*/ ORLEX_MAT.CONTA_CATEGORIA"
                       "   SET SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA,"
                       "       CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL = "
                       ":CODIGO_CONTA_CONTABIL,"
                       "       ID_HISTORICO = :ID_HISTORICO, CODIGO_EMPRESA = :CODIGO_EMPRESA"
                       " WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"),
        QStringLiteral("DELETE /*PRG # 4372*/ FROM ORLEX_MAT.CONTA_CATEGORIA"
                       " WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"));
    dsContaCategoria = NovaFonte(this, "dsContaCategoria", qryContaCategoria);
    // The field handler is attached after each open, when Campo can look the field up, since
    // PreparaDetalhe closes and reopens the query.
    qryContaCategoria->AfterOpen = [this](TDataSet *) {
        Campo("SEQUENCIAL_CATEGORIA_ENTRADA")->OnChange = [this](TField *) {
            // A new category invalidates the account chosen for the old one. Clearing NUMERO_CONTA
            // is enough to force a new choice: CODIGO_CONTA_CONTABIL still holds the old key, but
            // AntesDeGravar refuses a row with no account number and otherwise overwrites that
            // key.
            if (EmEdicao(qryContaCategoria) && !FAtualizando)
                Campo("NUMERO_CONTA")->Clear();
        };
    };
    // Each inserted row gets its key from the sequence at once and the supplier from FFornecedor.
    // A row that is later cancelled therefore leaves a gap in the numbering.
    qryContaCategoria->AfterInsert = [this](TDataSet *) {
        Campo("SEQUENCIAL_CONTA_CATEGORIA")
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_MAT.SQ_CONTA_CATEGORIA")));
        Campo("CODIGO_FORNECEDOR")->SetAsFloat(FFornecedor);
    };
    qryContaCategoria->BeforePost = [this](TDataSet *) { AntesDeGravar(); };
    // Called when the database rejects the row. An error text naming MAT0135_0001 is reported as a
    // category and account pair that is already registered, and other errors get the general
    // message. uaAbort then stops the update.
    qryContaCategoria->OnUpdateError = [](TDataSet *, EDatabaseError &e, TUpdateKind,
                                          TUpdateAction &action) {
        Application->MessageBox(
            e.Message().contains(QLatin1String("ORLEX_MAT.MAT0135_0001"))
                ? QStringLiteral("Esta Categoria de Entrada e esta Conta Contábil já estão "
                                 "cadastradas.")
                : QStringLiteral("Erro durante a gravação dos dados."),
            QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        action = uaAbort;
    };
    // Fires on field edits as well as on row and state changes, so the button and labels follow
    // the row without each handler having to refresh them.
    dsContaCategoria->OnDataChange = [this](TObject *, TField *) { AtualizaEstado(); };
}

// Empty because the constructor already builds the queries and their events; the handler list
// above still names it.
void TF_Entidade2_Fornecedor_Conta_Categoria::FormCreate(TObject *) {}

TField *TF_Entidade2_Fornecedor_Conta_Categoria::Campo(const char *nome) const
{
    return qryContaCategoria->FieldByName(QLatin1String(nome));
}

// The company whose chart of accounts applies to the row. A row without a company falls back to
// PegaEmpresa() for the lookups only: CODIGO_EMPRESA itself stays null and is saved that way.
QVariant TF_Entidade2_Fornecedor_Conta_Categoria::EmpresaDaLinha() const
{
    return Campo("CODIGO_EMPRESA")->IsNull() ? PegaEmpresa() : Campo("CODIGO_EMPRESA")->Value();
}

void TF_Entidade2_Fornecedor_Conta_Categoria::PreparaDetalhe(double CFornec, double CSequencial,
                                                             bool Insere)
{
    // Must be set before Append below, because the AfterInsert handler copies it into the new row.
    FFornecedor = CFornec;
    // Closed first so that the new parameter values take effect with the next Open.
    qryContaCategoria->Close();
    qryContaCategoria->ParamByName(QStringLiteral("codigo_fornecedor"))->SetAsFloat(CFornec);
    qryContaCategoria->ParamByName(QStringLiteral("sequencial_conta_categoria"))
        ->SetAsFloat(CSequencial);
    qryContaCategoria->Open();
    if (Insere)
        qryContaCategoria->Append();
}

void TF_Entidade2_Fornecedor_Conta_Categoria::FormShow(TObject *)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    AtualizaEstado();
}

// The save button by the row's state, and the category and account labels again.
void TF_Entidade2_Fornecedor_Conta_Categoria::AtualizaEstado()
{
    // Dataset events can arrive while the controls are not there or the query is closed, and then
    // there is nothing to refresh. FAtualizando stops a second call from starting inside a running
    // one; the category's OnChange handler tests it too, so a refresh never clears the account.
    if (!B_Grava || !lblConta || FAtualizando || !qryContaCategoria->Active())
        return;
    FAtualizando = true;
    B_Grava->SetEnabled(EmEdicao(qryContaCategoria));
    // Read from the table by key instead of from DESCRICAO_CATEGORIA_ENTRADA, which still holds
    // the text of the category that was loaded with the row.
    lblCategoria->SetCaption(
        Campo("SEQUENCIAL_CATEGORIA_ENTRADA")->IsNull()
            ? QString()
            : PegaValorCampo(QStringLiteral("ORLEX_MAT.CATEGORIA_NOTA_ENTRADA"),
                             QStringLiteral("DESCRICAO"),
                             QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(),
                             Campo("SEQUENCIAL_CATEGORIA_ENTRADA")->Value())
                  .toString());
    // Stays empty when no number is entered or no account matches. DBEdit2Exit relies on this and
    // takes an empty caption as "account not found".
    QString conta;
    if (!Campo("NUMERO_CONTA")->IsNull())
        conta =
            ValorDaConsulta(
                QStringLiteral("SELECT /*PRG # 4372*/ CC.DESCRICAO FROM ORLEX_FIS.CONTA_CONTABIL CC"
                               " WHERE CC.CONTA = :CONTA AND CC.CODIGO_EMPRESA IN") +
                    QLatin1String(fcc::PlanoDaEmpresa),
                {{QStringLiteral("CONTA"), Campo("NUMERO_CONTA")->AsFloat()},
                 {QStringLiteral("EMPRESA"), EmpresaDaLinha()}})
                .toString();
    lblConta->SetCaption(conta);
    FAtualizando = false;
}

// Runs as BeforePost and both checks and completes the row: it resolves the history key, requires
// an account number, resolves that number to the account key, and then checks the company and the
// category. Each refusal leaves through Recusa, so a later step can count on the earlier ones. The
// category check also applies to old rows: if a row's category has since become inactive, it can't
// be saved again until another one is chosen.
void TF_Entidade2_Fornecedor_Conta_Categoria::AntesDeGravar()
{
    // 1.
    Campo("ID_HISTORICO")
        ->SetValue(Campo("CODIGO_HISTORICO")->IsNull()
                       ? QVariant()
                       : PegaValorCampo(QStringLiteral("ORLEX_FIS.HISTORICO"),
                                        QStringLiteral("ID_HISTORICO"),
                                        QStringLiteral("CODIGO_HISTORICO"), QString(),
                                        Campo("CODIGO_HISTORICO")->Value()));
    // 2.
    if (Campo("NUMERO_CONTA")->IsNull())
        fcc::Recusa(QStringLiteral("A conta contábil deve ser informada!"), DBEdit2);
    // 3.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral(
            "SELECT /*PRG # 4372*/ CC.CODIGO_CONTA_CONTABIL, NVL(CC.ATIVA, 0) ATIVA,"
            " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS"
            "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
            "  JOIN ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR CF ON CF.CODIGO_CONTA_CONTABIL = "
            "CC.CODIGO_CONTA_CONTABIL"
            " WHERE CC.CONTA = :CONTA AND CC.CODIGO_EMPRESA IN") +
            QLatin1String(fcc::PlanoDaEmpresa) +
            QStringLiteral(" ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END"),
        {{QStringLiteral("CONTA"), Campo("NUMERO_CONTA")->AsFloat()},
         {QStringLiteral("EMPRESA"), EmpresaDaLinha()}});
    // The checks from here on read the first record only, and the ORDER BY puts the row's own
    // company first. For example, if company 7 has head company 1 and both have account 2101, the
    // record of 7 sorts as 0 and that of 1 as 1, so the account of 7 is checked and stored. The
    // result is also empty when the account exists but is not listed for suppliers.
    if (conta->IsEmpty())
        fcc::Recusa(
            QStringLiteral(
                "Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!"),
            DBEdit2);
    // The query turns a null ATIVA into 0, so an account without the flag counts as inactive.
    if (conta->FieldByName(QStringLiteral("ATIVA"))->AsInteger() != 1)
        fcc::Recusa(QStringLiteral("Conta Contábil informada está desativada!!"), DBEdit2);
    if (conta->FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsInteger() != 0)
        fcc::Recusa(QStringLiteral("Conta Contábil informada não é de último nível!!"), DBEdit2);
    // Only here does the row get the key that is stored; until then the typed number lives in
    // NUMERO_CONTA alone.
    Campo("CODIGO_CONTA_CONTABIL")
        ->SetValue(conta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
    // 4.
    if (!Campo("CODIGO_EMPRESA")->IsNull() &&
        ValorDaConsulta(
            QStringLiteral("SELECT /*PRG # 4372*/ 1 FROM ORLEX_FIS.EMPRESA E"
                           " WHERE E.CODIGO_EMPRESA = :EMPRESA AND "
                           "ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"
                           "   AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL C"
                           "                WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"),
            {{QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA")->Value()}})
            .isNull())
        fcc::Recusa(
            QStringLiteral(
                "A Empresa informada não possui plano de contas cadastrado ou o usuário não tem "
                "permissão para usá-la!!"),
            DBEdit4);
    // 5.
    if (ValorDaConsulta(
            QStringLiteral("SELECT /*PRG # 4372*/ 1 FROM ORLEX_MAT.CATEGORIA_NOTA_ENTRADA"
                           " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND ATIVA = 1"),
            {{QStringLiteral("CATEGORIA"), Campo("SEQUENCIAL_CATEGORIA_ENTRADA")->AsFloat()}})
            .isNull())
        fcc::Recusa(QStringLiteral("A categoria informada não está ativa!"), DBEdit1);
}

// Has no path that returns false: a refusal in AntesDeGravar is raised as an exception, and true
// means that GravaLinhaPropria returned normally. The bool serves the callers that ask whether
// they may go on.
bool TF_Entidade2_Fornecedor_Conta_Categoria::GravaDetalhe()
{
    GravaLinhaPropria(qryContaCategoria);
    // The callback is optional. It comes after the save and receives the supplier, so that the
    // caller's grid can pick up the new state.
    if (AtualizaGridContabilidade)
        AtualizaGridContabilidade(FFornecedor);
    return true;
}

void TF_Entidade2_Fornecedor_Conta_Categoria::B_GravaClick(TObject *)
{
    // A data-aware edit passes its text to the field when it loses focus, so this has to come
    // before the save, or the last value typed could be left out.
    orlex::frame::TiraFoco(this);
    if (GravaDetalhe()) {
        SetModalResult(mrOk);
        // Setting the modal result ends a modal form by itself; a form shown non-modally has to be
        // closed explicitly.
        if (!Modal())
            Close();
    }
}

void TF_Entidade2_Fornecedor_Conta_Categoria::B_NovoClick(TObject *)
{
    orlex::frame::TiraFoco(this);
    // A pending row is saved before the next one starts; if it is refused, the exception skips the
    // Append and the user stays on it. The new row belongs to the same supplier, since FFornecedor
    // is unchanged.
    if (EmEdicao(qryContaCategoria) && !GravaDetalhe())
        return;
    qryContaCategoria->Append();
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Entidade2_Fornecedor_Conta_Categoria::B_SairClick(TObject *)
{
    // Neither saves nor cancels the row: a pending edit is dealt with in FormClose.
    SetModalResult(mrCancel);
    if (!Modal())
        Close();
}

void TF_Entidade2_Fornecedor_Conta_Categoria::FormClose(TObject *, TCloseAction &Action)
{
    // Gets GravaDetalhe as the way to save, so saving on close goes through the same checks as the
    // save button.
    PerguntaGravarDados(
        qryContaCategoria, [this] { return GravaDetalhe(); }, Action);
    // With caNone the form stays open, and the row must stay loaded for the user to go on editing.
    if (Action != caNone)
        qryContaCategoria->Close();
}

void TF_Entidade2_Fornecedor_Conta_Categoria::EditKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // F3 stands for the search button beside the edit: in DBEdit2, for example, it clicks
    // SpeedButton2. Only the company search also depends on its button being enabled.
    const std::pair<TObject *, TSpeedButton *> botoes[] = {{DBEdit1, SpeedButton1},
                                                           {DBEdit2, SpeedButton2},
                                                           {DBEdit3, SpeedButton3},
                                                           {DBEdit4, SpeedButton4}};
    for (const auto &[edit, botao] : botoes)
        if (Sender == edit && (botao != SpeedButton4 || botao->Enabled()))
            botao->Click();
}

// Common end of the four searches: writes the chosen value to the field and runs the edit's exit
// handler, passed as saida. The handler is called by hand because setting a field from code
// doesn't make the edit lose focus, and the description would not be looked up.
void TF_Entidade2_Fornecedor_Conta_Categoria::Escolhe(
    const QVariant &escolha, const char *campo, TDBEdit *edit,
    void (TF_Entidade2_Fornecedor_Conta_Categoria::*saida)(TObject *))
{
    // Null means that nothing was chosen, so the row keeps its value and is not put into edit
    // state.
    if (escolha.isNull())
        return;
    // A field can be written only in edit or insert state, so a row that is just being viewed is
    // switched first.
    if (!EmEdicao(qryContaCategoria))
        qryContaCategoria->Edit();
    Campo(campo)->SetValue(escolha);
    (this->*saida)(edit);
}

// ---- Category ----------------------------------------------------------------------------

void TF_Entidade2_Fornecedor_Conta_Categoria::SpeedButton1Click(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    // The category and history searches share this query object, so each closes it and sets its
    // own SQL and options before opening.
    q->Close();
    q->SQL()->SetText(
        QStringLiteral("SELECT /*PRG # 4372*/ DESCRICAO \"Descrição\","
                       " SEQUENCIAL_CATEGORIA_ENTRADA \"Categoria Entrada\""
                       "  FROM ORLEX_MAT.CATEGORIA_NOTA_ENTRADA"
                       " WHERE ATIVA = 1 AND DESCRICAO LIKE :WordSearch ORDER BY DESCRICAO"));
    // The key is the second column of the SELECT, and it is what Escolhe writes to the field.
    // Reordering the columns means changing this number as well.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    Escolhe(F_PesquisaGlobal->Open(), "SEQUENCIAL_CATEGORIA_ENTRADA", DBEdit1,
            &TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit1Exit);
}

void TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit1Exit(TObject *)
{
    AtualizaEstado();
}

// ---- Account -----------------------------------------------------------------------------

void TF_Entidade2_Fornecedor_Conta_Categoria::SpeedButton2Click(TObject *)
{
    // 1. The accounts parametrized for suppliers (of the company typed, or of all).
    QString contagem =
        QStringLiteral("SELECT /*PRG # 4372*/ COUNT(*)") + QLatin1String(fcc::ContasFornecedor);
    QHash<QString, QVariant> p;
    // The parameter is added together with the clause that uses it. With company 7 typed, only the
    // accounts of 7 are counted; with the edit empty, those of all companies.
    if (!DBEdit4->Text().trimmed().isEmpty()) {
        contagem += QStringLiteral(" AND CC.CODIGO_EMPRESA = :EMPRESA");
        p.insert(QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA")->Value());
    }
    // A count of zero only brings up a reminder to set up the accounts; the search below still
    // opens.
    if (ValorDaConsulta(contagem, p).toInt() <= 0)
        MessageDlg(
            QStringLiteral(
                "Atenção: Por favor, parametrizar as contas na tela de \"Parâmetros Contábeis\""),
            mtInformation, {mbOK}, 0);
    // 2.
    const QString sql =
        QStringLiteral(
            "SELECT /*PRG # 4372*/ CC.CONTA \"Conta Contábil\", CC.DESCRICAO \"Descrição\","
            " CC.CLASSIFICACAO \"Classificação\"") +
        QLatin1String(fcc::ContasFornecedor) + QStringLiteral(" AND CC.CODIGO_EMPRESA IN") +
        QLatin1String(fcc::PlanoDaEmpresa) + QStringLiteral(" ORDER BY CC.CLASSIFICACAO");
    TQuery *q = F_PesquisaGlobal5->Query;
    q->Close();
    q->SQL()->SetText(sql);
    // PlanoDaEmpresa needs the company bound, and EmpresaDaLinha supplies one even when the row
    // has none.
    q->ParamByName(QStringLiteral("EMPRESA"))->SetValue(EmpresaDaLinha());
    Escolhe(F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch), "NUMERO_CONTA", DBEdit2,
            &TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit2Exit);
}

// Checks only that the number exists in the company's chart. Whether the account is active,
// last-level and allowed for suppliers is tested in AntesDeGravar, so a number can pass here and
// still be refused on save.
void TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit2Exit(TObject *)
{
    if (!qryContaCategoria->Active())
        return;
    // An empty account may be left, so the user can move freely between the edits; saving is what
    // requires it.
    if (Campo("NUMERO_CONTA")->IsNull()) {
        lblConta->SetCaption(QString());
        return;
    }
    // Looks up the description for the number, and the test below reads the result from the label.
    AtualizaEstado();
    if (lblConta->Caption().isEmpty()) {
        MessageDlg(
            QStringLiteral(
                "Não foi localizado conta contábil para empresa, ou não existe no Tavrolen!"),
            mtWarning, {mbOK}, 0);
        if (DBEdit2->CanFocus())
            DBEdit2->SetFocus();
        // Raised after the focus is back on the edit. Coming from the search button, it also ends
        // Escolhe, which called this handler.
        Abort();
    }
}

// ---- History -----------------------------------------------------------------------------

void TF_Entidade2_Fornecedor_Conta_Categoria::SpeedButton3Click(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG # 4372*/ DESCRICAO \"Descrição\", CODIGO_HISTORICO \"Código\""
        "  FROM ORLEX_FIS.HISTORICO WHERE DESCRICAO LIKE :WordSearch ORDER BY DESCRICAO"));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    Escolhe(F_PesquisaGlobal->Open(), "CODIGO_HISTORICO", DBEdit3,
            &TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit3Exit);
}

void TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit3Exit(TObject *)
{
    // An emptied code returns here, so the description field keeps its text; AntesDeGravar still
    // stores a null ID_HISTORICO for it.
    if (!qryContaCategoria->Active() || DBEdit3->Text().trimmed().isEmpty())
        return;
    if (!EmEdicao(qryContaCategoria))
        qryContaCategoria->Edit();
    // For display only: the key that is stored, ID_HISTORICO, is resolved from the code when the
    // row is posted.
    Campo("DESCRICAO_HISTORICO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIS.HISTORICO"),
                                  QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_HISTORICO"),
                                  QString(), Campo("CODIGO_HISTORICO")->Value()));
}

// ---- Company -----------------------------------------------------------------------------

void TF_Entidade2_Fornecedor_Conta_Categoria::SpeedButton4Click(TObject *)
{
    // Offers the companies the user has permission for and that have at least one account.
    // AntesDeGravar repeats both conditions for a code typed by hand, so a change to one query
    // belongs in the other too.
    const QString sql = QStringLiteral(
        "SELECT /*PRG # 4372*/ E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\""
        "  FROM ORLEX_FIS.EMPRESA E"
        " WHERE ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"
        "   AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL C"
        "                WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)");
    Escolhe(F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch), "CODIGO_EMPRESA", DBEdit4,
            &TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit4Exit);
}

void TF_Entidade2_Fornecedor_Conta_Categoria::DBEdit4Exit(TObject *)
{
    if (!qryContaCategoria->Active() || DBEdit4->Text().trimmed().isEmpty())
        return;
    if (!EmEdicao(qryContaCategoria))
        qryContaCategoria->Edit();
    // Refreshes only the displayed name. CODIGO_EMPRESA is itself the stored column, so unlike the
    // history it needs no key lookup on save.
    Campo("RAZAO_SOCIAL_EMPRESA")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"),
                                  QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                                  QString(), Campo("CODIGO_EMPRESA")->Value()));
}
