/*
 * Edits one row that ties a company and an order category to an account and an accounting history,
 * keeping a description beside each code. All four fields follow one path: F3 or the button runs a
 * search, Escolhe stores the chosen key in MainTable, and the edit's exit handler looks up the
 * description. The exit handlers therefore serve typed and picked values alike, and write only
 * while the row is in edit or insert state. The company also steers the account: it decides whose
 * charts are searched, with PegaEmpresa() standing in while it is empty.
 */
#include "partners/U_Entidade2ClienteContaCategoria.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2ClienteContaCategoria, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(EditKeyDown),
               ORLEX_HANDLER(SpeedButton4Click), ORLEX_HANDLER(DBEdit4Exit),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(SpeedButton2Click), ORLEX_HANDLER(DBEdit2Exit),
               ORLEX_HANDLER(SpeedButton3Click), ORLEX_HANDLER(DBEdit3Exit))

TF_Entidade2ClienteContaCategoria *F_Entidade2ClienteContaCategoria = nullptr;

using namespace orlex::partners;

namespace cliente_conta_categoria {

// The companies whose charts a company uses: its own and its head companies' (:EMPRESA).
const char *const PlanoDaEmpresa = " (SELECT :EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA"
                                   " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL ="
                                   " :EMPRESA)";

// The shared search on a statement with bound values (they keep their names through the
// dialog's own changes of its text).
QVariant Pesquisa(const QString &sql, const QHash<QString, QVariant> &valores, int operador)
{
    // This query belongs to the shared dialog, so whatever an earlier search left open is closed
    // first. The text must be set before the values, because the parameters are found by the names
    // that appear in it.
    TQuery *q = F_PesquisaGlobal5->Query;
    q->Close();
    q->SQL()->SetText(sql);
    // Searches without parameters pass an empty hash and skip this loop. The account search passes
    // a single EMPRESA entry, although PlanoDaEmpresa names :EMPRESA twice.
    for (auto v = valores.cbegin(); v != valores.cend(); ++v)
        q->ParamByName(v.key())->SetValue(v.value());
    return F_PesquisaGlobal5->Open(sql, 1, 2, operador, pgWordSearch);
}

} // namespace cliente_conta_categoria

void TF_Entidade2ClienteContaCategoria::FormCreate(TObject *Sender)
{
    inherited::FormCreate(Sender);
    // The row is a piece of the entity detail's open transaction: saved and deleted inside it,
    // never committing it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

// The source's dataset has to be MainTable: the exit handlers write descriptions there through
// Campo, and the DBText controls show them only when bound to the same row.
void TF_Entidade2ClienteContaCategoria::Liga(TDataSource *fonte)
{
    for (TDBEdit *e : {DBEdit4, DBEdit1, DBEdit2, DBEdit3})
        e->SetDataSource(fonte);
    for (TDBText *t : {DBText4, DBText1, DBText2, DBText3})
        t->SetDataSource(fonte);
}

void TF_Entidade2ClienteContaCategoria::FormShow(TObject *Sender)
{
    // Set ahead of the inherited handler, so the company edit is already in place as the first
    // field when that handler runs.
    FirstTabField = DBEdit4;
    inherited::FormShow(Sender);
}

// Reads MainTable without a test, so it must be assigned before this is called.
TField *TF_Entidade2ClienteContaCategoria::Campo(const char *nome) const
{
    return MainTable->FieldByName(QLatin1String(nome));
}

// Guards the exit handlers: leaving an edit while merely browsing must not write, since a dataset
// refuses field changes outside edit and insert. A missing MainTable also gives false.
bool TF_Entidade2ClienteContaCategoria::EmEdicao() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

void TF_Entidade2ClienteContaCategoria::VerificaContasParametrizadas(double Empresa)
{
    // Counts the accounts that are active, linked in CONTA_CONTABIL_CLIENTE and without children,
    // the same three conditions the account search applies.
    QString sql = QStringLiteral(
        "SELECT /*PRG #8208*/ COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL CC"
        "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
        "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
        " WHERE CC.ATIVA = 1"
        "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");
    QHash<QString, QVariant> p;
    // The condition and its value are added together, so the text never names a parameter that the
    // hash lacks. With 5, only accounts of company 5 are counted; with 0, those of all companies.
    if (Empresa != 0) {
        sql += QStringLiteral(" AND CC.CODIGO_EMPRESA = :EMPRESA");
        p.insert(QStringLiteral("EMPRESA"), Empresa);
    }
    // Only informs: the caller goes on to its search after the message, whatever the count was.
    if (ValorDaConsulta(sql, p).toInt() <= 0)
        MessageDlg(QStringLiteral("Atenção: Por favor, parametrizar as contas na tela de "
                                  "\"Parâmetros Contábeis\""),
                   mtInformation, {mbOK}, 0);
}

void TF_Entidade2ClienteContaCategoria::EditKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // Pairs each edit with its search button, so F3 runs exactly what a click would. A new field
    // with a search needs a pair here as well.
    const std::pair<TObject *, TSpeedButton *> botoes[] = {{DBEdit4, SpeedButton4},
                                                           {DBEdit1, SpeedButton1},
                                                           {DBEdit2, SpeedButton2},
                                                           {DBEdit3, SpeedButton3}};
    for (const auto &[edit, botao] : botoes)
        if (Sender == edit && (botao != SpeedButton4 || botao->Enabled()))
            botao->Click();
}

void TF_Entidade2ClienteContaCategoria::Escolhe(
    const QVariant &escolha, const char *campo,
    void (TF_Entidade2ClienteContaCategoria::*saida)(TObject *), TDBEdit *edit)
{
    if (escolha.isNull() || !MainTable)
        return;
    // A search can be started while the row is only being browsed; the dataset must enter edit
    // state before the field accepts the value.
    if (!EmEdicao())
        MainTable->Edit();
    // The key goes in before the exit handler runs, because that handler reads it back from the
    // field. Picking history 12 stores 12 in CODIGO_HISTORICO, then DBEdit3Exit fetches the
    // description for 12.
    Campo(campo)->SetValue(escolha);
    (this->*saida)(edit);
}

// ---- Company -------------------------------------------------------------------------------

void TF_Entidade2ClienteContaCategoria::SpeedButton4Click(TObject *)
{
    // Offers only companies for which PERMISSAO_EMPRESA returns 1 and which own at least one
    // account in CONTA_CONTABIL.
    Escolhe(cliente_conta_categoria::Pesquisa(
                QStringLiteral("SELECT /*PRG #8208*/ E.CODIGO_EMPRESA \"Código\","
                               " E.RAZAO_SOCIAL \"Razão Social\""
                               "  FROM ORLEX_FIS.EMPRESA E"
                               " WHERE ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"
                               "   AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL C"
                               "                WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"),
                {}, 3),
            "CODIGO_EMPRESA", &TF_Entidade2ClienteContaCategoria::DBEdit4Exit, DBEdit4);
}

void TF_Entidade2ClienteContaCategoria::DBEdit4Exit(TObject *)
{
    if (!EmEdicao())
        return;
    // An emptied company clears its name too, so no old name stays beside an empty code.
    Campo("RAZAO_SOCIAL_EMPRESA")
        ->SetValue(Campo("CODIGO_EMPRESA")->IsNull()
                       ? QVariant()
                       : PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"),
                                        QStringLiteral("razao_social"),
                                        QStringLiteral("codigo_empresa"), QString(),
                                        Campo("CODIGO_EMPRESA")->Value()));
}

// ---- Category ------------------------------------------------------------------------------

void TF_Entidade2ClienteContaCategoria::SpeedButton1Click(TObject *)
{
    Escolhe(cliente_conta_categoria::Pesquisa(
                QStringLiteral("SELECT /*PRG #8208*/ SEQUENCIAL_CATEGORIA_PEDIDO"
                               " \"Categoria Pedido\", DESCRICAO \"Descrição\""
                               "  FROM ORLEX_VEN.CATEGORIA_PEDIDO"),
                {}, 3),
            "SEQUENCIAL_CATEGORIA_PEDIDO", &TF_Entidade2ClienteContaCategoria::DBEdit1Exit,
            DBEdit1);
}

void TF_Entidade2ClienteContaCategoria::DBEdit1Exit(TObject *)
{
    if (!EmEdicao() || Campo("SEQUENCIAL_CATEGORIA_PEDIDO")->IsNull())
        return;
    Campo("DESC_CATEGORIA")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_VEN.CATEGORIA_PEDIDO"),
                                  QStringLiteral("descricao"),
                                  QStringLiteral("sequencial_categoria_pedido"), QString(),
                                  Campo("SEQUENCIAL_CATEGORIA_PEDIDO")->Value()));
}

// ---- Account -------------------------------------------------------------------------------

void TF_Entidade2ClienteContaCategoria::SpeedButton2Click(TObject *)
{
    // With the company edit blank, 0 makes the check cover all companies, while the search below
    // still needs one company and takes it from PegaEmpresa().
    const bool temEmpresa = !DBEdit4->Text().trimmed().isEmpty();
    VerificaContasParametrizadas(temEmpresa ? Campo("CODIGO_EMPRESA")->AsFloat() : 0);
    const QVariant empresa = Campo("CODIGO_EMPRESA")->IsNull() ? PegaEmpresa()
                                                               : Campo("CODIGO_EMPRESA")->Value();
    // The key column is CONTA, the account number, because NUMERO_CONTA stores it and DBEdit2Exit
    // looks it up again by CC.CONTA. CODIGO_CONTA_CONTABIL serves only the join and the child
    // test.
    Escolhe(cliente_conta_categoria::Pesquisa(
                QStringLiteral("SELECT /*PRG #8208*/ CC.CONTA \"Conta Contábil\","
                               " CC.DESCRICAO \"Descrição\", CC.CLASSIFICACAO \"Classificação\""
                               "  FROM ORLEX_FIS.CONTA_CONTABIL CC"
                               "  JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL"
                               "    ON CL.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                               " WHERE CC.ATIVA = 1"
                               "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                               "CC.CODIGO_CONTA_CONTABIL) = 0"
                               "   AND CC.CODIGO_EMPRESA IN") +
                    QLatin1String(cliente_conta_categoria::PlanoDaEmpresa) +
                    QStringLiteral(" ORDER BY CC.CLASSIFICACAO"),
                {{QStringLiteral("EMPRESA"), empresa}}, 3),
            "NUMERO_CONTA", &TF_Entidade2ClienteContaCategoria::DBEdit2Exit, DBEdit2);
}

void TF_Entidade2ClienteContaCategoria::DBEdit2Exit(TObject *)
{
    if (!EmEdicao())
        return;
    // An empty account is accepted: its description is cleared and no message appears.
    if (Campo("NUMERO_CONTA")->IsNull()) {
        Campo("DESC_CONTA_CONTABIL")->Clear();
        return;
    }
    const QVariant empresa = Campo("CODIGO_EMPRESA")->IsNull() ? PegaEmpresa()
                                                               : Campo("CODIGO_EMPRESA")->Value();
    // The same number may exist in the company's own chart and in a head company's. The ordering
    // puts the own chart first: for company 5, a row of company 5 gets 0 and any other gets 1.
    const QVariant descricao = ValorDaConsulta(
        QStringLiteral("SELECT /*PRG #8208*/ CC.DESCRICAO FROM ORLEX_FIS.CONTA_CONTABIL CC"
                       " WHERE CC.CONTA = :CONTA AND CC.ATIVA = 1 AND CC.CODIGO_EMPRESA IN") +
            QLatin1String(cliente_conta_categoria::PlanoDaEmpresa) +
            QStringLiteral(" ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END"),
        {{QStringLiteral("CONTA"), Campo("NUMERO_CONTA")->AsFloat()},
         {QStringLiteral("EMPRESA"), empresa}});
    // The typed number stays in the field for correction while its description is cleared. Focus
    // has to return to the edit before Abort, which raises a silent exception: nothing after it
    // runs, and the action that triggered the exit stops as well, including a pick made through
    // Escolhe.
    if (descricao.isNull()) {
        MessageDlg(QStringLiteral("Não foi localizado conta contábil para empresa, ou não existe "
                                  "no Tavrolen!"),
                   mtWarning, {mbOK}, 0);
        Campo("DESC_CONTA_CONTABIL")->Clear();
        if (DBEdit2->CanFocus())
            DBEdit2->SetFocus();
        Abort();
    }
    Campo("DESC_CONTA_CONTABIL")->SetValue(descricao);
}

// ---- History -------------------------------------------------------------------------------

void TF_Entidade2ClienteContaCategoria::SpeedButton3Click(TObject *)
{
    // Histories carry no company condition, so the list is the same whatever company the row
    // holds.
    Escolhe(cliente_conta_categoria::Pesquisa(
                QStringLiteral("SELECT /*PRG #8208*/ CODIGO_HISTORICO \"Código\","
                               " DESCRICAO \"Descrição\""
                               "  FROM ORLEX_FIS.HISTORICO ORDER BY CODIGO_HISTORICO"),
                {}, 1),
            "CODIGO_HISTORICO", &TF_Entidade2ClienteContaCategoria::DBEdit3Exit, DBEdit3);
}

void TF_Entidade2ClienteContaCategoria::DBEdit3Exit(TObject *)
{
    if (!EmEdicao())
        return;
    // As with the company, an empty code writes Null and so removes the description.
    Campo("DESC_HISTORICO")
        ->SetValue(Campo("CODIGO_HISTORICO")->IsNull()
                       ? QVariant()
                       : PegaValorCampo(QStringLiteral("ORLEX_FIS.HISTORICO"),
                                        QStringLiteral("descricao"),
                                        QStringLiteral("codigo_historico"), QString(),
                                        Campo("CODIGO_HISTORICO")->Value()));
}
