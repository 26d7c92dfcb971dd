/*
 * Keeps the table kinds of ORLEX_VEN.TIPO_TABELA in a list form, with a detail form for one row.
 * The list's constructor builds the query, its three update statements and the data source, and
 * FormCreate then hands the query to the base form as MainTable. B_NovoClick creates a short-lived
 * detail form and passes it that same query, so both forms work on one current row. The query's
 * own events number and default a new row and refresh the displayed flag texts before each post.
 */
#include "partners/U_Tipo_Tabela.h"

#include "frame/U_Funcoes.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>

// The two query events are not listed here because the constructor attaches them to Q_Tipo_Tabela
// as lambdas.
ORLEX_HANDLERS(TF_Tipo_Tabela, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_PrintClick))
ORLEX_HANDLERS(TF_Tipo_Tabela_Detalhe, ORLEX_HANDLER(FormShow))

TF_Tipo_Tabela *F_Tipo_Tabela = nullptr;
TF_Tipo_Tabela_Detalhe *F_Tipo_Tabela_Detalhe = nullptr;

namespace {

// The columns written to the table, shared by the insert and the update. The joined
// DESCRICAO_TIPO_ALCADA and the Sim/Não texts stay out because they exist only in the select. A
// new stored column has to be added both here and in the select.
const char *const ColunasTipoTabela =
    "ID_TIPO_TABELA, DESCRICAO, NECESSITA_APROVACAO, NECESSITA_PERMISSAO,"
    " ID_TIPO_ALCADA, PERMITIR_ALTERAR_PRECO, TABELA_CUSTO, TABELA_VENDA,"
    " CAMPANHA_VENDA";

} // namespace

TF_Tipo_Tabela::TF_Tipo_Tabela(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_Tipo_Tabela = new TQuery(this);
    Q_Tipo_Tabela->SetName(QStringLiteral("Q_Tipo_Tabela"));
    Q_Tipo_Tabela->SetDatabaseName(QStringLiteral("Data_Base"));
    // Edits stay in the cache until applied, and then go through the statements of
    // Upd_Tipo_Tabela.
    Q_Tipo_Tabela->SetCachedUpdates(true);
    // A flag left empty reads "Sim" in the texts, as the kinds were always shown.
    Q_Tipo_Tabela->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG #4751*/ T.ID_TIPO_TABELA, T.DESCRICAO, T.NECESSITA_APROVACAO,\n"
        "       T.NECESSITA_PERMISSAO, T.ID_TIPO_ALCADA, T.PERMITIR_ALTERAR_PRECO,\n"
        "       T.TABELA_CUSTO, T.TABELA_VENDA, T.CAMPANHA_VENDA,\n"
        "       A.DESCRICAO DESCRICAO_TIPO_ALCADA,\n"
        "       DECODE(T.NECESSITA_APROVACAO, '0', 'Não', 'Sim') CONFIRMAR,\n"
        "       DECODE(T.NECESSITA_PERMISSAO, '0', 'Não', 'Sim') PERMISSAO,\n"
        "       DECODE(T.PERMITIR_ALTERAR_PRECO, '0', 'Não', 'Sim') ALTERACAO,\n"
        "       DECODE(T.TABELA_CUSTO, '0', 'Não', 'Sim') CUSTO,\n"
        "       DECODE(T.TABELA_VENDA, 0, 'Não', 'Sim') VENDA\n"
        "  FROM ORLEX_VEN.TIPO_TABELA T\n"
        "  LEFT JOIN ORLEX_GER.TIPO_ALCADA A ON A.ID_TIPO_ALCADA = T.ID_TIPO_ALCADA\n"
        "/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */"));
    Upd_Tipo_Tabela = new TUpdateSQL(this);
    Upd_Tipo_Tabela->SetName(QStringLiteral("Upd_Tipo_Tabela"));
    const QString colunas = QLatin1String(ColunasTipoTabela);
    QStringList valores, atribuicoes;
    // Trimming matters because the list has a blank after each comma: " DESCRICAO" becomes
    // ":DESCRICAO" among the values and "DESCRICAO = :DESCRICAO" among the assignments.
    for (const QString &c : colunas.split(u',')) {
        valores << QLatin1Char(':') + c.trimmed();
        atribuicoes << c.trimmed() + QStringLiteral(" = :") + c.trimmed();
    }
    Upd_Tipo_Tabela->InsertSQL()->SetText(
        QStringLiteral("insert /*PRG #4751*/ into ORLEX_VEN.TIPO_TABELA (%1)\nvalues (%2)")
            .arg(colunas, valores.join(QStringLiteral(", "))));
    // The OLD_ parameter carries the key as it was before the edit, so the row is still found
    // though the key is itself among the assigned columns.
    Upd_Tipo_Tabela->ModifySQL()->SetText(
        QStringLiteral("update /*PRG #4751*/ ORLEX_VEN.TIPO_TABELA set %1\n"
                       " where ID_TIPO_TABELA = :OLD_ID_TIPO_TABELA")
            .arg(atribuicoes.join(QStringLiteral(", "))));
    Upd_Tipo_Tabela->DeleteSQL()->SetText(
        QStringLiteral("delete /*PRG #4751*/ from ORLEX_VEN.TIPO_TABELA\n"
                       " where ID_TIPO_TABELA = :OLD_ID_TIPO_TABELA"));
    Q_Tipo_Tabela->SetUpdateObject(Upd_Tipo_Tabela);
    Q_Tipo_Tabela->AfterInsert = [this](TDataSet *d) { Q_Tipo_TabelaAfterInsert(d); };
    Q_Tipo_Tabela->BeforePost = [this](TDataSet *d) { Q_Tipo_TabelaBeforePost(d); };
    DS_Tipo_Tabela = new TDataSource(this);
    DS_Tipo_Tabela->SetName(QStringLiteral("DS_Tipo_Tabela"));
    DS_Tipo_Tabela->SetDataSet(Q_Tipo_Tabela);
}

void TF_Tipo_Tabela::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Tipo_Tabela;
}

// Serves several controls and picks the action by Sender. Any sender other than B_Novo, B_Altera
// or DBGrid1 ends in the deletion branch, so a further control wired here needs its own test
// first.
void TF_Tipo_Tabela::B_NovoClick(TObject *Sender)
{
    std::unique_ptr<TF_Tipo_Tabela_Detalhe> detalhe(TF_Tipo_Tabela_Detalhe::Create(this));
    F_Tipo_Tabela_Detalhe = detalhe.get();
    // Declared after detalhe and so run before it is destroyed: the global is nulled while the
    // form still exists and is not left dangling.
    TScopeExit esquece([] { F_Tipo_Tabela_Detalhe = nullptr; });
    if (Sender == B_Novo)
        detalhe->NovoRegistro(Q_Tipo_Tabela);
    else if (Sender == B_Altera || Sender == DBGrid1)
        detalhe->AlteraRegistro(Q_Tipo_Tabela);
    else
        detalhe->ExcluiRegistro(Q_Tipo_Tabela);
}

void TF_Tipo_Tabela::B_PrintClick(TObject *Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// Gives the new row its key from the sequence at insertion, before the user types anything.
// DESCRICAO and ID_TIPO_ALCADA get no default here.
void TF_Tipo_Tabela::Q_Tipo_TabelaAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("ID_TIPO_TABELA"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_TIPO_TABELA")));
    for (const char *campo :
         {"NECESSITA_APROVACAO", "NECESSITA_PERMISSAO", "TABELA_CUSTO", "CAMPANHA_VENDA"})
        DataSet->FieldByName(QLatin1String(campo))->SetAsInteger(0);
    for (const char *campo : {"PERMITIR_ALTERAR_PRECO", "TABELA_VENDA"})
        DataSet->FieldByName(QLatin1String(campo))->SetAsInteger(1);
}

// The texts follow the flags at once, so that the grid is right without a reload (a flag left
// empty counts as 0 here).
void TF_Tipo_Tabela::Q_Tipo_TabelaBeforePost(TDataSet *DataSet)
{
    const struct {
        const char *Texto, *Flag;
    } textos[] = {{"ALTERACAO", "PERMITIR_ALTERAR_PRECO"},
                  {"CONFIRMAR", "NECESSITA_APROVACAO"},
                  {"PERMISSAO", "NECESSITA_PERMISSAO"},
                  {"CUSTO", "TABELA_CUSTO"},
                  {"VENDA", "TABELA_VENDA"}};
    // With TABELA_CUSTO at 1, CUSTO becomes "Sim"; at 0 or null it becomes "Não". CAMPANHA_VENDA
    // has no text column and so no entry.
    for (const auto &t : textos) {
        const TField *flag = DataSet->FieldByName(QLatin1String(t.Flag));
        DataSet->FieldByName(QLatin1String(t.Texto))
            ->SetAsString(!flag->IsNull() && flag->AsFloat() != 0 ? QStringLiteral("Sim")
                                                                  : QString::fromUtf8("Não"));
    }
}

void TF_Tipo_Tabela_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = DBE_Descricao;
    TF_DetailGrid2::FormShow(Sender);
}
