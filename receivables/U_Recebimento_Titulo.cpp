/*
 * Runs the window that settles receivable titles, with one page for open titles and one for items
 * already settled. On the first page a criterion becomes an SQL condition, AbreTitulos opens the
 * list with it, the user marks rows and b_baixarClick hands them to Baixa with two callbacks that
 * show the detail and completion windows. On the second page AbreBaixas lists the settled items
 * and SelecionaBaixa loads the lines of the current one, from which it can be cancelled, modified
 * or printed. Both pages share the company combos and the return mode flag, which AbreDevolucao
 * must set before the window is shown. The last condition and its parameters are kept, so that
 * Reativa_Sql can read the open list again after each change.
 */
#include "receivables/U_Recebimento_Titulo.h"

#include "frame/C_EntryGrid2.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/ListaTrabalhoRecebimento.h"
#include "receivables/TituloReceberInterface.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"

ORLEX_HANDLERS(TF_Recebimento_Titulo, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(Combo_LocalChange), ORLEX_HANDLER(Data_BaseEnter),
               ORLEX_HANDLER(Data_BaseExit), ORLEX_HANDLER(Combo_CriterioChange),
               ORLEX_HANDLER(E_ChaveExit), ORLEX_HANDLER(E_CodigoExit),
               ORLEX_HANDLER(B_Pesquisa_CodigoClick), ORLEX_HANDLER(E_MesExit),
               ORLEX_HANDLER(B_ExecutaClick), ORLEX_HANDLER(E_Tipo_BaixaExit),
               ORLEX_HANDLER(B_Pesquisa_TipoClick), ORLEX_HANDLER(b_baixarClick),
               ORLEX_HANDLER(B_DetalhesClick), ORLEX_HANDLER(DBGrid1CellClick),
               ORLEX_HANDLER(PageControl1Change), ORLEX_HANDLER(B_Executa_LiquidadosClick),
               ORLEX_HANDLER(b_cancelarClick), ORLEX_HANDLER(SpeedButton2Click),
               ORLEX_HANDLER(b_modificaClick), ORLEX_HANDLER(B_ImprimeClick),
               ORLEX_HANDLER(InsereTitulos1Click), ORLEX_HANDLER(ExecutaConsulta1Click))

using namespace orlex::receivables;

namespace {

// Shown when the window needed for a settlement or a change was not supplied, that is when the
// matching function object taken from JanelasDaBaixa is empty.
const QString Indisponivel =
    QStringLiteral("A baixa deste tipo ainda não está disponível nesta versão.");

// The open titles at the base date; in return mode a local company of 0 means every one.
QStringList SqlTituloAberto(bool devolucao)
{
    // The text ends inside the WHERE clause, so a caller can append further AND conditions and the
    // ORDER BY. The column "check" is a constant 0 that the grid later turns into a mark, and it
    // stays quoted because CHECK is a reserved word in Oracle. An :EMPRESA of 0 lifts the company
    // filter, but PERMISSAO_EMPRESA still limits the rows to companies the user may see.
    return {
        QStringLiteral("SELECT 0 \"check\", V.*,"),
        QStringLiteral(
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER,"
            " :DATA_BASE) VALOR_MULTA,"),
        QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER,"
                       " :DATA_BASE) VALOR_MORA,"),
        QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("
                       "V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,"),
        QStringLiteral("       ET.CODIGO_ESPECIE, SUBSTR(C.RAZAO_SOCIAL, 1, 40) DESCRICAO"),
        QStringLiteral("  FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO V"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
        QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = V.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE"),
        devolucao ? QStringLiteral(" WHERE (:LOCAL = 0 OR V.CODIGO_EMPRESA_LOCAL = :LOCAL)")
                  : QStringLiteral(" WHERE V.CODIGO_EMPRESA_LOCAL = :LOCAL"),
        QStringLiteral("   AND (:EMPRESA = 0 OR V.CODIGO_EMPRESA = :EMPRESA)"),
        QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1"),
    };
}

// This list has no entry for all companies, because outside return mode the open list compares the
// local company with :LOCAL directly. The mask '09' leaves a place for the sign, so company 3 is
// labelled "( 03) NAME", and a code of three digits would print as "###".
const QStringList SqlLocal = {
    QStringLiteral("SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' ||"
                   " RAZAO_SOCIAL NOME"),
    QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
    QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
    QStringLiteral(" ORDER BY 2")};

// The entry with code 0 stands for no company filter, matching the test :EMPRESA = 0 in the
// queries. Rows are sorted by label, so its position is not fixed, and the form finds it by
// looking for 0.0 in the list of codes.
const QStringList SqlEmpresa = {
    QStringLiteral("SELECT 0 CODIGO_EMPRESA, '(0) <Todas> ' NOME FROM DUAL"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' ||"
                   " RAZAO_SOCIAL NOME"),
    QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
    QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
    QStringLiteral(" ORDER BY 2")};

const QStringList SqlTipoBaixa = {
    QStringLiteral("SELECT 0 CODIGO_TIPO_BAIXA, '<Todos>' DESCRICAO FROM DUAL"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT CODIGO_TIPO_BAIXA, DESCRICAO FROM ORLEX_FIN.TIPO_BAIXA"),
    QStringLiteral(" WHERE TIPO IN ('C', 'B', 'N', 'D', 'F', 'V') AND RECEBER = 1"),
    QStringLiteral("   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1"),
    QStringLiteral(" ORDER BY 1")};

// What every kind of settled item keeps: the titles of the company (0 = all) and of the local
// company, the types the user may use that settle receivables, the type of the filter.
QString FiltroBaixa(const QString &tipo)
{
    // The fragment starts with AND and uses the aliases T and TB, so each branch that includes it
    // needs a WHERE before it and must join the title as T and the settlement type as TB. Only the
    // type column differs between branches and is put in place of %1; the values themselves stay
    // bound parameters.
    return QStringLiteral("   AND (:EMPRESA = 0 OR T.CODIGO_EMPRESA = :EMPRESA)\n"
                          "   AND T.CODIGO_EMPRESA_LOCAL = :LOCAL\n"
                          "   AND (:TIPO_BAIXA = 0 OR %1 = :TIPO_BAIXA)\n"
                          "   AND TB.RECEBER = 1\n"
                          "   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(TB.CODIGO_TIPO_BAIXA)"
                          " = 1")
        .arg(tipo);
}

// Builds one list from four kinds of settled item joined by UNION, so the branches must keep the
// same columns in the same order, and the names come from the first. The four key columns tell the
// kinds apart, with 0 where a key does not apply, and ItemAtual reads them back. A conversion puts
// its own key in SEQUENCIAL_RECEBIMENTO_FATURA and leaves TITULO at 0. Direct write-offs skip type
// 'V' because those rows come in through the conversion branch.
QStringList SqlBaixa()
{
    // The window functions have an empty OVER (), so the grand total and the row count are
    // repeated on each row and AbreBaixas can read them from whichever row is current. They stand
    // outside the UNION in order to count its rows after duplicates are gone.
    return {
        QStringLiteral("SELECT B.*, SUM(B.VALOR) OVER () VALOR_TOTAL,"
                       " COUNT(*) OVER () QUANTIDADE_TOTAL"),
        QStringLiteral("  FROM ("),
        // direct write-offs
        QStringLiteral("SELECT DISTINCT F.DATA, 'T I T' ESPECIE, T.NUMERO_TITULO DOCUMENTO,"
                       " F.VALOR_LIQUIDO VALOR,"),
        QStringLiteral("       F.SEQUENCIAL_RECEBIMENTO_FATURA, F.SEQUENCIAL_TITULO_RECEBER TITULO,"
                       " 0 MOVIMENTO_BANCARIO, 0 CHEQUE_PRE,"),
        QStringLiteral("       TB.DESCRICAO DESCRICAO_HISTORICO, F.CODIGO_TIPO_BAIXA"),
        QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_FATURA F"),
        QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T"
                       " ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"),
        QStringLiteral(" WHERE F.DATA BETWEEN :INICIO AND :FIM AND TB.TIPO <> 'V'"),
        FiltroBaixa(QStringLiteral("F.CODIGO_TIPO_BAIXA")), QStringLiteral("UNION"),
        // bank movements, once per settlement type of their lines
        QStringLiteral("SELECT DISTINCT M.DATA, EM.DESCRICAO, M.DOCUMENTO, M.VALOR,"),
        QStringLiteral("       0, 0, M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0, HB.DESCRICAO,"
                       " R.CODIGO_TIPO_BAIXA"),
        QStringLiteral("  FROM ORLEX_FIN.MOVIMENTO_BANCARIO M"),
        QStringLiteral("  JOIN ORLEX_FIN.RECEBIMENTO_TITULO R"
                       " ON R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T"
                       " ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_MOVIMENTO EM"
                       " ON EM.CODIGO_ESPECIE_MOVIMENTO = M.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.HISTORICO_BANCARIO HB"
                       " ON HB.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO"),
        QStringLiteral(" WHERE R.DATA BETWEEN :INICIO AND :FIM AND T.VALOR_RECEBIDO IS NOT NULL"),
        FiltroBaixa(QStringLiteral("R.CODIGO_TIPO_BAIXA")), QStringLiteral("UNION"),
        // cheques
        QStringLiteral("SELECT DISTINCT CP.DATA, 'P R E', TO_CHAR(CP.NUMERO_CHEQUE), CP.VALOR,"),
        QStringLiteral("       0, 0, 0, CP.SEQUENCIAL_CHEQUE_PRE, TB.DESCRICAO,"
                       " R.CODIGO_TIPO_BAIXA"),
        QStringLiteral("  FROM ORLEX_FIN.CHEQUE_PRE CP"),
        QStringLiteral("  JOIN ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE L"
                       " ON L.SEQUENCIAL_CHEQUE_PRE = CP.SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("  JOIN ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE R"
                       " ON R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE"),
        QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T"
                       " ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA"),
        QStringLiteral(" WHERE R.DATA BETWEEN :INICIO AND :FIM AND T.VALOR_RECEBIDO IS NOT NULL"),
        FiltroBaixa(QStringLiteral("R.CODIGO_TIPO_BAIXA")), QStringLiteral("UNION"),
        // conversions, with the value of their new titles
        QStringLiteral("SELECT DISTINCT CV.DATA, 'CONV.', TO_CHAR(CV.SEQUENCIAL_CONVERSAO),"),
        QStringLiteral(
            "       (SELECT NVL(SUM(TD.VALOR), 0) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER ID"),
        QStringLiteral("          JOIN ORLEX_FIN.TITULO_RECEBER TD"
                       " ON TD.SEQUENCIAL_TITULO_RECEBER = ID.SEQUENCIAL_TITULO_DESTINO"),
        QStringLiteral("         WHERE ID.SEQUENCIAL_CONVERSAO = CV.SEQUENCIAL_CONVERSAO),"),
        QStringLiteral("       CV.SEQUENCIAL_CONVERSAO, 0, 0, 0, 'CONVERSÃO DE TÍTULOS',"
                       " F.CODIGO_TIPO_BAIXA"),
        QStringLiteral("  FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER CV"),
        QStringLiteral("  JOIN ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"
                       " ON I.SEQUENCIAL_CONVERSAO = CV.SEQUENCIAL_CONVERSAO"),
        QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T"
                       " ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM"),
        QStringLiteral("  JOIN ORLEX_FIN.RECEBIMENTO_FATURA F"
                       " ON F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("  JOIN ORLEX_FIN.TIPO_BAIXA TB"
                       " ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA AND TB.TIPO = 'V'"),
        QStringLiteral(" WHERE CV.DATA BETWEEN :INICIO AND :FIM"),
        FiltroBaixa(QStringLiteral("F.CODIGO_TIPO_BAIXA")), QStringLiteral("       ) B"),
        QStringLiteral(" ORDER BY B.DATA")};
}

// The lines of one settled item, with the line's key column.
QStringList SqlLinhas(const QString &chave, const QStringList &de, const QString &onde)
{
    // The key column must stay fourth in the SELECT, because b_modificaClick reads it as Fields(3)
    // whatever its name is. NVL is applied to each part of a sum, since in Oracle 5 plus null is
    // null, while here it gives 5.
    QStringList sql = {
        QStringLiteral("SELECT ET.CODIGO_ESPECIE, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER,"
                       " R.%1,")
            .arg(chave),
        QStringLiteral("       T.CODIGO_CLIENTE, SUBSTR(C.RAZAO_SOCIAL, 1, 40) DESCRICAO,"
                       " R.VALOR_BRUTO,"),
        QStringLiteral("       NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS,"),
        QStringLiteral(
            "       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO")};
    // The caller's FROM lines go first and must name the settlement table R, since the joins that
    // follow and the selected columns refer to that alias. The condition comes after the joins and
    // has to bring its own WHERE.
    sql << de;
    sql << QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T"
                          " ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"
                          " ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO")
        << QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE")
        << onde << QStringLiteral(" ORDER BY ET.CODIGO_ESPECIE, T.NUMERO_TITULO");
    return sql;
}

// The source is created with dono as its owner, so its lifetime follows the form and nothing here
// deletes it.
TDataSource *NovaFonte(TComponent *dono, const char *nome, TDataSet *dados)
{
    auto *fonte = new TDataSource(dono);
    fonte->SetName(QLatin1String(nome));
    fonte->SetDataSet(dados);
    return fonte;
}

// Sets the money format on the named columns of an open query, skipping a name the result does not
// have. It is called after each Open in this form, so the format is put on the fields of the
// result just read.
void FormataDinheiro(TQuery *q, const QString &formato, std::initializer_list<const char *> campos)
{
    for (const char *coluna : campos)
        if (TField *campo = q->FindField(QLatin1String(coluna)))
            campo->SetDisplayFormat(formato);
}

// The database named "Data_Base" must exist and have a handle before this is called, because both
// pointers are dereferenced without a test.
orlex::engine::Connection &Conexao()
{
    return *TDatabase::Find(QStringLiteral("Data_Base"))->Handle();
}

} // namespace

// Creates the queries and data sources and takes the settlement windows from JanelasDaBaixa. No
// query is opened here: the combo lists are read in FormShow, the titles on a search and the
// settled items on their own page.
TF_Recebimento_Titulo::TF_Recebimento_Titulo(TComponent *owner) : TF_Single_Form(owner)
{
    Q_Titulo_Aberto = orlex::frame::NovaConsulta(this, "Q_Titulo_Aberto", SqlTituloAberto(false));
    // The mark is written to "check", a constant column with no table behind it. Cached updates
    // let DBGrid1CellClick edit and post the row locally; without them the Post would try to
    // update the database.
    Q_Titulo_Aberto->SetCachedUpdates(true);
    DS_Titulo_Aberto = NovaFonte(this, "DS_Titulo_Aberto", Q_Titulo_Aberto);
    Q_Local = orlex::frame::NovaConsulta(this, "Q_Local", SqlLocal);
    Q_Empresa = orlex::frame::NovaConsulta(this, "Q_Empresa", SqlEmpresa);
    Q_Tipo_Baixa = orlex::frame::NovaConsulta(this, "Q_Tipo_Baixa", SqlTipoBaixa);
    Q_Baixa = orlex::frame::NovaConsulta(this, "Q_Baixa", SqlBaixa());
    DS_Baixa = NovaFonte(this, "DS_Baixa", Q_Baixa);
    Q_Recebimento = orlex::frame::NovaConsulta(
        this, "Q_Recebimento",
        SqlLinhas(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"),
                  {QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_TITULO R")},
                  QStringLiteral(" WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO_BANCARIO")));
    Q_Recebimento_Titulo_Cheque = orlex::frame::NovaConsulta(
        this, "Q_Recebimento_Titulo_Cheque",
        SqlLinhas(QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"),
                  {QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE R"),
                   QStringLiteral("  JOIN ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE L"
                                  " ON L.ID_RECEBIMENTO_TITULO_CHEQUE ="
                                  " R.ID_RECEBIMENTO_TITULO_CHEQUE")},
                  QStringLiteral(" WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHEQUE_PRE")));
    Q_Recebimento_Fatura = orlex::frame::NovaConsulta(
        this, "Q_Recebimento_Fatura",
        SqlLinhas(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA"),
                  {QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_FATURA R")},
                  QStringLiteral(" WHERE R.SEQUENCIAL_RECEBIMENTO_FATURA ="
                                 " :SEQUENCIAL_RECEBIMENTO_FATURA")));
    // The lines of a conversion are the settlements of its origin titles, reached through the
    // conversion's items. The titles it created are not listed here; B_ImprimeClick fetches them
    // separately for the notes.
    Q_Recebimento_Conversao = orlex::frame::NovaConsulta(
        this, "Q_Recebimento_Conversao",
        SqlLinhas(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA"),
                  {QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_FATURA R"),
                   QStringLiteral("  JOIN ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"
                                  " ON I.SEQUENCIAL_TITULO_ORIGEM = R.SEQUENCIAL_TITULO_RECEBER")},
                  QStringLiteral(" WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO")));
    // Q_Recebimento is only the starting point: SelecionaBaixa moves this source to whichever of
    // the four line queries fits the selected item, so one grid serves them all.
    DS_Linhas = NovaFonte(this, "DS_Linhas", Q_Recebimento);
    // The company is passed as a function and not as a value, because it depends on the combo and
    // on the current open title, neither of which is settled when the form is built.
    Q_Recebimento_Titulo = NovaListaTrabalho(this, [this] { return EmpresaDaBaixa(); });
    DS_Recebimento_Titulo = NovaFonte(this, "DS_Recebimento_Titulo", Q_Recebimento_Titulo);
    // Any of these four may be empty, so each is tested before it is called and Indisponivel is
    // shown instead.
    const JanelasBaixa &janelas = JanelasDaBaixa();
    EditaLinha = janelas.EditaLinha;
    Banco = janelas.Banco;
    Cheque = janelas.Cheque;
    Conversao = janelas.Conversao;
}

void TF_Recebimento_Titulo::FormCreate(TObject *Sender)
{
    TF_Single_Form::FormCreate(Sender);
    // Kept so that b_baixarClick can put this text back into the work list's query once a
    // settlement ends.
    sql_anterior = SqlListaTrabalho().join(u'\n');
    sql_anterior_titulo = SqlTituloAberto(false).join(u'\n');
    // Criterio() returns these labels and the other methods compare them letter by letter, so a
    // changed label must change there too. The order matters as well: AbreDevolucao picks
    // "Cliente" by its index 2.
    Combo_Criterio->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título"),
                              QStringLiteral("Cliente"), QStringLiteral("Período"),
                              QStringLiteral("Código Barras"), QStringLiteral("Representante")});
    // the menu's keys work in the whole window; its items act by the page showing
    PopupMenu1->AddShortCutHost(Widget(), true);
    // Each move of the cursor in the settled list loads that item's lines and resets the buttons,
    // so the lower grid follows the upper one.
    Q_Baixa->AfterScroll = [this](TDataSet *) { SelecionaBaixa(); };
    DBGrid1->OnDblClick = [this](TObject *s) { B_DetalhesClick(s); };
    // A double click calls the handler directly and would get past a disabled button, hence the
    // test. B_DetalhesClick makes the same test itself.
    DBGrid_Linhas->OnDblClick = [this](TObject *s) {
        if (b_modifica->Enabled())
            b_modificaClick(s);
    };
    // marked rows are painted with white text, on the colour of a selection
    DBGrid1->OnGetCellColors = [this](TObject *, int RecNo, TColumn *, bool, TColor &fundo,
                                      TColor &texto) {
        // Painting may ask about any row, so the value is read by record number without moving the
        // cursor. A closed or empty query has no row to ask about.
        if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
            return;
        if (Q_Titulo_Aberto->RowValue(RecNo, Q_Titulo_Aberto->FieldByName(QStringLiteral("check")))
                .toInt() == 1) {
            fundo = clNavy;
            texto = clWhite;
        }
    };
    // The grid is captured by value because the loop variable is gone by the time a title is
    // clicked.
    for (TDBGrid *grade : {DBGrid1, DBGrid_Baixa, DBGrid_Linhas})
        grade->OnTitleClick = [grade](TColumn *coluna) { OrdenaGrid(grade, coluna); };
    // F3 acts as a click on the search button, but only while that button is visible and enabled.
    // In return mode B_Pesquisa_Codigo is disabled, so the key cannot change the customer either.
    const auto comF3 = [](TEdit *campo, TButton *botao) {
        campo->OnKeyDown = [botao](TObject *, int &key, TShiftState) {
            if (key == VK_F3 && botao->Enabled() && botao->Visible())
                botao->Click();
        };
    };
    comF3(E_Codigo, B_Pesquisa_Codigo);
    comF3(E_Tipo_Baixa, B_Pesquisa_Tipo);
}

// Fills a combo and its list of codes together, so that entry i of the combo belongs to
// codigos[i]; Local() and Empresa() depend on this pairing. Codes are stored as doubles, which is
// why the lookups elsewhere wrap a double in the QVariant. Closing the query first makes each call
// read the companies again.
void TF_Recebimento_Titulo::PreencheEmpresas(TComboBox *combo, QVariantList &codigos, TQuery *q)
{
    q->Close();
    q->Open();
    QStringList nomes;
    codigos.clear();
    for (q->First(); !q->Eof(); q->Next()) {
        nomes << q->FieldByName(QStringLiteral("NOME"))->AsString();
        codigos << q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    }
    q->Close();
    combo->SetItems(nomes);
}

// Loads the lists, reads whether the user may cancel and sets the starting state. In return mode
// it stops after running the search, because AbreDevolucao has already filled in the customer,
// date and criterion, and the defaults below would overwrite them.
void TF_Recebimento_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    PageControl1->SetActivePage(TS_Pendentes);
    PreencheEmpresas(Combo_Empresa, FEmpresas, Q_Empresa);
    PreencheEmpresas(Combo_Local, FLocais, devolucao ? Q_Empresa : Q_Local);
    permite_cancelar = PermiteCancelar(Conexao());
    B_Imprime->SetVisible(false);
    b_cancelar->SetEnabled(false);
    SpeedButton2->SetEnabled(false);
    b_modifica->SetEnabled(false);
    if (devolucao) {
        B_ExecutaClick(B_Executa);
        return;
    }
    // Starts on the user's current company, or on the first entry if that one is not listed. With
    // codes 1 and 3, a current company of 3 gives index 1 and a current company of 5 gives index
    // 0; an empty list gives -1, no selection.
    const int atual = FLocais.indexOf(QVariant(PegaEmpresa().toDouble()));
    Combo_Local->SetItemIndex(atual >= 0 ? atual : (FLocais.isEmpty() ? -1 : 0));
    Combo_Empresa->SetItemIndex(FEmpresas.indexOf(QVariant(0.0)));
    Data_Base->SetDate(Date());
    v_data_base = Data_Base->Date();
    Combo_Criterio->SetItemIndex(0);
    // Called directly so that the fields shown match the criterion and any list left from an
    // earlier showing is closed.
    Combo_CriterioChange(Combo_Criterio);
    B_Detalhes->SetEnabled(false);
    b_baixar->SetEnabled(false);
    if (Data_Base->CanFocus())
        Data_Base->SetFocus();
}

// Opens the window in return mode, fixed on one customer and on all companies. The flags are set
// before ShowModal because FormShow, the SQL and EmpresaDaBaixa all look at them, and they are
// cleared after it returns so the next showing is an ordinary one.
void TF_Recebimento_Titulo::AbreDevolucao(double cliente, bool integral)
{
    devolucao = true;
    devolucao_integral = integral;
    // what FormShow does in return mode comes first: the lists of every company
    PreencheEmpresas(Combo_Empresa, FEmpresas, Q_Empresa);
    PreencheEmpresas(Combo_Local, FLocais, Q_Empresa);
    Combo_Local->SetItemIndex(FLocais.indexOf(QVariant(0.0)));
    Combo_Empresa->SetItemIndex(FEmpresas.indexOf(QVariant(0.0)));
    Data_Base->SetDate(Date());
    v_data_base = Data_Base->Date();
    Combo_Criterio->SetItemIndex(2); // "Cliente"
    // This has to come before the customer is filled in, because it empties E_Codigo and L_Nome.
    Combo_CriterioChange(Combo_Criterio);
    // Format 'f' with no decimals writes the code in full: 1234567 stays "1234567", while the
    // default of six significant digits would give "1.23457e+06". B_ExecutaClick reads the code
    // back from this text.
    E_Codigo->SetText(QString::number(cliente, 'f', 0));
    L_Nome->SetCaption(PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                      QStringLiteral("RAZAO_SOCIAL"),
                                      QStringLiteral("CODIGO_CLIENTE"), QString(), cliente)
                           .toString());
    // With these controls disabled, the customer, the companies and the base date stay as set
    // above while the window is open.
    for (TControl *c :
         std::initializer_list<TControl *>{Combo_Local, Combo_Empresa, Data_Base, Combo_Criterio,
                                           E_Codigo, E_Mes, B_Pesquisa_Codigo})
        c->SetEnabled(false);
    ShowModal();
    devolucao = false;
    devolucao_integral = false;
}

// Returns the code paired with the selected entry, or 0 when nothing is selected. In return mode
// the open list takes 0 as every local company; otherwise it is compared like any code.
double TF_Recebimento_Titulo::Local() const
{
    const int i = Combo_Local->ItemIndex();
    return i >= 0 && i < FLocais.size() ? FLocais[i].toDouble() : 0;
}

double TF_Recebimento_Titulo::Empresa() const
{
    const int i = Combo_Empresa->ItemIndex();
    return i >= 0 && i < FEmpresas.size() ? FEmpresas[i].toDouble() : 0;
}

// The company of the settlement: in return mode the local company of the current open title
// (the list there stands on every company), else the chosen local company.
double TF_Recebimento_Titulo::EmpresaDaBaixa() const
{
    // Local() is 0 in return mode, which names no company to settle in, so the current row
    // supplies it. While the list is closed or empty the result falls back to Local().
    if (devolucao && Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty())
        return Q_Titulo_Aberto->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->AsFloat();
    return Local();
}

QString TF_Recebimento_Titulo::Criterio() const
{
    const int i = Combo_Criterio->ItemIndex();
    return i >= 0 ? Combo_Criterio->Items().value(i) : QString();
}

// Moves the company filter to the chosen local company when the user may see it there, and
// otherwise leaves it alone. The list is not read again here; the new companies count from the
// next search or refresh.
void TF_Recebimento_Titulo::Combo_LocalChange(TObject *)
{
    const int i = FEmpresas.indexOf(QVariant(Local()));
    if (i >= 0)
        Combo_Empresa->SetItemIndex(i);
}

void TF_Recebimento_Titulo::Data_BaseEnter(TObject *)
{
    v_data_base = Data_Base->Date();
}

// Fines, interest and updated values are computed by the database at the base date, so a new date
// needs the list read again. The remembered date is moved on first, so leaving the field once more
// without a change costs nothing.
void TF_Recebimento_Titulo::Data_BaseExit(TObject *)
{
    if (Data_Base->Date() != v_data_base) {
        v_data_base = Data_Base->Date();
        Reativa_Sql();
    }
}

// Starts the search afresh and shows only the fields of the new criterion. The picked keys, the
// stored condition and the marks all go, since otherwise Reativa_Sql would bring back the list of
// the previous criterion. The key criteria have no execute button because leaving E_Chave already
// runs their search.
void TF_Recebimento_Titulo::Combo_CriterioChange(TObject *)
{
    clausula_in_titulo.clear();
    Q_Titulo_Aberto->Close();
    FUltimaCondicao.clear();
    FMarcas.clear();
    B_Detalhes->SetEnabled(false);
    const QString c = Criterio();
    const bool porChave = c == u"Chave" || c == u"Número Título" || c == u"Código Barras";
    const bool porCodigo = c == u"Cliente" || c == u"Representante";
    const bool porPeriodo = c == u"Período";
    E_Chave->SetVisible(porChave);
    E_Chave->SetText(QString());
    E_Codigo->SetVisible(porCodigo);
    E_Codigo->SetText(QString());
    B_Pesquisa_Codigo->SetVisible(porCodigo);
    L_Nome->SetVisible(porCodigo);
    L_Nome->SetCaption(QString());
    L_Mes->SetVisible(porCodigo);
    E_Mes->SetVisible(porCodigo);
    Data_Inicial->SetVisible(porPeriodo);
    Data_Final->SetVisible(porPeriodo);
    Data_Inicial->SetText(QString());
    Data_Final->SetText(QString());
    B_Executa->SetVisible(porCodigo || porPeriodo);
}

// Opens the list of open titles for every search and refresh. The condition must start with AND,
// and params must hold a value for each parameter it adds; date and companies are bound here and
// read from the controls each time, so a refresh follows their present values.
void TF_Recebimento_Titulo::AbreTitulos(const QString &condicao,
                                        const QHash<QString, QVariant> &params)
{
    // Reativa_Sql passes these same members by reference, so condicao and params may be the stored
    // values themselves. Emptying either member before it has been used would also empty the
    // argument.
    FUltimaCondicao = condicao;
    FUltimosParametros = params;
    Q_Titulo_Aberto->Close();
    QStringList sql = SqlTituloAberto(devolucao);
    sql << condicao << QStringLiteral(" ORDER BY V.DATA_VENCIMENTO, V.NUMERO_TITULO");
    Q_Titulo_Aberto->SQL()->SetText(sql.join(u'\n'));
    // Parameters are looked up by the names found in the statement, so the text must be in place
    // before any is bound.
    Q_Titulo_Aberto->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(Data_Base->Date());
    Q_Titulo_Aberto->ParamByName(QStringLiteral("LOCAL"))->SetAsFloat(Local());
    Q_Titulo_Aberto->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Empresa());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Q_Titulo_Aberto->ParamByName(it.key())->SetValue(it.value());
    Q_Titulo_Aberto->Open();
    FormataDinheiro(Q_Titulo_Aberto, QStringLiteral("##,###,##0.00"),
                    {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_MULTA", "VALOR_MORA"});
    // The rows just read have 0 in "check", so the set is emptied to match. Old keys left in it
    // would be settled although no mark is seen on screen.
    FMarcas.clear();
    B_Detalhes->SetEnabled(!Q_Titulo_Aberto->IsEmpty());
}

void TF_Recebimento_Titulo::HabilitaDetalhes()
{
    B_Detalhes->SetEnabled(PageControl1->ActivePage() == TS_Pendentes &&
                           Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty());
}

// Repeats the last search, if there is one; an empty condition means none has run since the
// criterion changed. HabilitaDetalhes comes last because AbreTitulos enables the button by the
// rows alone, without looking at which page is showing.
void TF_Recebimento_Titulo::Reativa_Sql()
{
    if (!FUltimaCondicao.isEmpty())
        AbreTitulos(FUltimaCondicao, FUltimosParametros);
    HabilitaDetalhes();
}

void TF_Recebimento_Titulo::B_ExecutaClick(TObject *)
{
    const QString c = Criterio();
    if (c == u"Cliente" || c == u"Representante") {
        // Text that is empty or not a number also converts to 0, so it ends here too. The stored
        // condition is dropped with the list, so that a later refresh does not bring back the
        // previous customer.
        const double codigo = E_Codigo->Text().trimmed().toDouble();
        if (codigo == 0) {
            Q_Titulo_Aberto->Close();
            FUltimaCondicao.clear();
            B_Detalhes->SetEnabled(false);
            return;
        }
        // The month is bound as two digits to match TO_CHAR with 'MM': 3 becomes "03", and an
        // empty field becomes "00", which selects all months. A value such as 13 matches no title.
        const int mes = E_Mes->Text().trimmed().toInt();
        AbreTitulos(
            QStringLiteral("   AND V.%1 = :CODIGO"
                           "   AND (:MES = '00' OR TO_CHAR(V.DATA_VENCIMENTO, 'MM') = :MES)")
                .arg(c == u"Cliente" ? QStringLiteral("CODIGO_CLIENTE")
                                     : QStringLiteral("CODIGO_REPRESENTANTE")),
            {{QStringLiteral("CODIGO"), codigo},
             {QStringLiteral("MES"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'))}});
    } else {
        // Equal dates pass and select a single day. On reversed dates the method returns before
        // anything is opened, so the current list stays as it was.
        if (Data_Final->Date() < Data_Inicial->Date()) {
            MessageDlg(QStringLiteral("Data Inicial não pode ser maior que Data Final !"),
                       mtInformation, {mbOK}, 0);
            Data_Inicial->SetText(QString());
            Data_Inicial->SetFocus();
            return;
        }
        AbreTitulos(QStringLiteral("   AND V.DATA_VENCIMENTO BETWEEN :INICIO AND :FIM"),
                    {{QStringLiteral("INICIO"), Data_Inicial->Date()},
                     {QStringLiteral("FIM"), Data_Final->Date()}});
    }
    PageControl1->SetActivePage(TS_Pendentes);
}

// Looks up the typed title and adds it to the ones already picked, so the list grows with each
// entry. It runs on leaving the field and also from the menu through InsereTitulos1Click.
void TF_Recebimento_Titulo::E_ChaveExit(TObject *)
{
    const QString c = Criterio();
    const QString texto = E_Chave->Text().trimmed();
    if (texto.isEmpty() || (c == u"Chave" && texto.toDouble() == 0))
        return;
    QString coluna = QStringLiteral("SEQUENCIAL_TITULO_RECEBER");
    QString aberto = QStringLiteral(" AND DATA_BAIXA IS NULL");
    QString mensagem = QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !");
    // Only the title's own key is compared as a number. The other two criteria bind the text as
    // typed, which keeps leading zeros: "000123" would become 123 as a number.
    QVariant valor = texto.toDouble();
    if (c == u"Número Título") {
        coluna = QStringLiteral("NUMERO_TITULO");
        valor = texto;
        mensagem = QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!");
    } else if (c == u"Código Barras") {
        // A bar code is looked up without the test on DATA_BAIXA, so the message for a missing
        // title speaks only of the company and not of a title already settled.
        coluna = QStringLiteral("NUMERO_TITULO_BANCO");
        valor = texto;
        aberto.clear();
        mensagem = QStringLiteral("Título receber inexistente nesta empresa!");
    }
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(" WHERE %1 = :VALOR AND CODIGO_EMPRESA_LOCAL = :LOCAL%2")
             .arg(coluna, aberto),
         QStringLiteral("   AND (:EMPRESA = 0 OR CODIGO_EMPRESA = :EMPRESA)"),
         QStringLiteral(" ORDER BY SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("VALOR"))->SetValue(valor);
    q->ParamByName(QStringLiteral("LOCAL"))->SetAsFloat(EmpresaDaBaixa());
    q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Empresa());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(mensagem, mtInformation, {mbOK}, 0);
        E_Chave->SetFocus();
        return;
    }
    // If several titles match, the query's order makes this the lowest key. Writing it without
    // exponent or decimals gives a key the same text each time, which the duplicate test below
    // needs.
    const QString chave = QString::number(q->Fields(0)->AsFloat(), 'f', 0);
    QStringList chaves =
        clausula_in_titulo.isEmpty() ? QStringList() : clausula_in_titulo.split(u',');
    if (!chaves.contains(chave))
        chaves << chave;
    clausula_in_titulo = chaves.join(u',');
    // the picked keys are digits only: each is bound as a value of the list
    QStringList binds;
    // Builds one parameter per key: for the picked keys "15,27" the condition ends in IN
    // (:K0,:K1), with K0 = 15 and K1 = 27.
    QHash<QString, QVariant> params;
    for (int i = 0; i < chaves.size(); ++i) {
        binds << QStringLiteral(":K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), chaves[i].toDouble());
    }
    AbreTitulos(QStringLiteral("   AND V.SEQUENCIAL_TITULO_RECEBER IN (%1)").arg(binds.join(u',')),
                params);
    // The field is emptied before it gets the focus back, so leaving it without typing returns at
    // the first test instead of searching again.
    E_Chave->SetText(QString());
    E_Chave->SetFocus();
}

// Shows only the name that belongs to the code, from the customer or the representative table as
// the criterion says. The titles are read later, on leaving the month field or pressing the
// execute button.
void TF_Recebimento_Titulo::E_CodigoExit(TObject *)
{
    const double codigo = E_Codigo->Text().trimmed().toDouble();
    const bool cliente = Criterio() == u"Cliente";
    L_Nome->SetCaption(codigo == 0
                           ? QString()
                           : PegaValorCampo(cliente ? QStringLiteral("ORLEX_FIN.CLIENTE")
                                                    : QStringLiteral("ORLEX_FIN.REPRESENTANTE"),
                                            QStringLiteral("RAZAO_SOCIAL"),
                                            cliente ? QStringLiteral("CODIGO_CLIENTE")
                                                    : QStringLiteral("CODIGO_REPRESENTANTE"),
                                            QString(), codigo)
                                 .toString());
}

void TF_Recebimento_Titulo::B_Pesquisa_CodigoClick(TObject *)
{
    const bool cliente = Criterio() == u"Cliente";
    const QVariant codigo = F_PesquisaGlobal2->Open(
        cliente ? QStringLiteral("SELECT razao_social \"Razão Social\", codigo_cliente \"Código\","
                                 " nome_fantazia \"Fantasia\" FROM ORLEX_FIN.Cliente")
                : QStringLiteral("SELECT razao_social \"Razão Social\", codigo_representante"
                                 " \"Código\", nome_fantasia \"Fantasia\" FROM"
                                 " ORLEX_FIN.Representante"),
        2, 1, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    // Setting the text does not leave the field, so the exit handler is called by hand to show the
    // name.
    E_Codigo->SetText(QString::number(codigo.toDouble(), 'f', 0));
    E_CodigoExit(E_Codigo);
}

void TF_Recebimento_Titulo::E_MesExit(TObject *)
{
    B_ExecutaClick(B_Executa);
}

// Validates the settlement type and keeps its letter, which DBGrid1CellClick uses to refuse marks.
// The button, the letter and the caption are cleared first, so each early return leaves the form
// without a usable type.
void TF_Recebimento_Titulo::E_Tipo_BaixaExit(TObject *)
{
    const int codigo = E_Tipo_Baixa->Text().trimmed().toInt();
    b_baixar->SetEnabled(false);
    v_tipo_baixa.clear();
    L_Tipo_Baixa->SetCaption(QString());
    if (codigo == 0)
        return;
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT DESCRICAO, TIPO FROM ORLEX_FIN.TIPO_BAIXA"),
         QStringLiteral(" WHERE CODIGO_TIPO_BAIXA = :CODIGO AND RECEBER = 1"),
         QStringLiteral(
             "   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1")});
    q->ParamByName(QStringLiteral("CODIGO"))->SetAsInteger(codigo);
    q->Open();
    // The type does not exist, is not for receivables or is not allowed to this user. The focus
    // goes back to the field without a message.
    if (q->IsEmpty()) {
        E_Tipo_Baixa->SetFocus();
        return;
    }
    L_Tipo_Baixa->SetCaption(q->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    v_tipo_baixa = q->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    if (QStringList{QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("F"),
                    QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("V")}
            .contains(v_tipo_baixa)) {
        b_baixar->SetEnabled(true);
        return;
    }
    MessageDlg(QStringLiteral("Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa "
                              "'Cheque Pré-Datado', 'Banco', 'Cancelamento', 'Desconto Folha', "
                              "'Conversão' e 'A Vista'."),
               mtInformation, {mbOK}, 0);
    E_Tipo_Baixa->SetFocus();
}

// Lends its own statement to the shared search window and takes the second column, the code, as
// the result. The filter on TIPO lists the same six letters that E_Tipo_BaixaExit accepts, so a
// type picked here passes that check.
void TF_Recebimento_Titulo::B_Pesquisa_TipoClick(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT DESCRICAO \"Descrição\", CODIGO_TIPO_BAIXA \"Código\",\n"
        "       DECODE(TIPO, 'C', 'Cheque Pré-Datado', 'B', 'Banco', 'D', 'A Vista',\n"
        "              'F', 'Desconto Folha', 'N', 'Cancelamento', 'V', 'Conversão') \"Tipo\"\n"
        "  FROM ORLEX_FIN.TIPO_BAIXA\n"
        " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
        "   AND TIPO IN ('C', 'B', 'N', 'D', 'F', 'V') AND RECEBER = 1\n"
        "   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1\n"
        " ORDER BY 1"));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    E_Tipo_Baixa->SetText(QString::number(codigo.toDouble(), 'f', 0));
    E_Tipo_BaixaExit(E_Tipo_Baixa);
}

// Switches the mark of the clicked row. The mark is held twice: FMarcas, by title key, is what
// Marcados reads, and the "check" column is what the grid shows and colours, so both must change
// together.
void TF_Recebimento_Titulo::DBGrid1CellClick(TColumn *Column)
{
    if (!Column || Column->FieldName().compare(QLatin1String("check"), Qt::CaseInsensitive) != 0 ||
        !Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    // a single settlement (letters "N", "D", "F") settles the selected row only
    if (v_tipo_baixa == u"N" || v_tipo_baixa == u"D" || v_tipo_baixa == u"F")
        return;
    const double chave =
        Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    const bool marca = !FMarcas.contains(chave);
    if (marca)
        FMarcas.insert(chave);
    else
        FMarcas.remove(chave);
    Q_Titulo_Aberto->Edit();
    Q_Titulo_Aberto->FieldByName(QStringLiteral("check"))->SetAsInteger(marca ? 1 : 0);
    Q_Titulo_Aberto->Post();
}

// Returns the marked keys in the order of the rows in the list, not in that of the set. The walk
// moves the cursor of the query itself, so the bookmark is needed to leave the user's row current,
// even though the method is const.
QVector<double> TF_Recebimento_Titulo::Marcados() const
{
    QVector<double> chaves;
    if (!Q_Titulo_Aberto->Active())
        return chaves;
    const TBookmark linha = Q_Titulo_Aberto->GetBookmark();
    for (Q_Titulo_Aberto->First(); !Q_Titulo_Aberto->Eof(); Q_Titulo_Aberto->Next()) {
        const double chave =
            Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        if (FMarcas.contains(chave))
            chaves << chave;
    }
    Q_Titulo_Aberto->GotoBookmark(linha);
    return chaves;
}

// Collects the request from the screen, lets Baixa run it and then reads the open list again. The
// two callbacks capture local variables by reference, so they are valid only during this call and
// must not be kept by anyone.
void TF_Recebimento_Titulo::b_baixarClick(TObject *)
{
    PedidoBaixa p;
    p.TipoBaixa = E_Tipo_Baixa->Text().trimmed().toInt();
    if (Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty())
        p.TituloAtual =
            Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    p.Marcados = Marcados();
    const QString c = Criterio();
    p.MarcaAtual = c == u"Chave" || c == u"Número Título" || c == u"Código Barras";
    p.DataBase = Data_Base->Date();
    p.Empresa = EmpresaDaBaixa();
    p.DevolucaoIntegral = devolucao_integral;
    orlex::engine::Connection &conexao = Conexao();
    // The letter is read from the database for the code now in the field and does not rely on
    // v_tipo_baixa. It decides below which window completes the settlement.
    const QString letra = p.TipoBaixa == 0 ? QString() : LetraTipoBaixa(conexao, p.TipoBaixa);
    // The callbacks can only answer false, which also means that the user gave up. This flag tells
    // the two cases apart for the message at the end, so it must start cleared on each press.
    FIndisponivel = false;
    // the work-row list gets its designed statements back from a change of accounts
    RestauraListaTrabalho(Q_Recebimento_Titulo);
    // Opens the work list on the one title, lets the user edit it and copies the saved row back
    // into linha. When the edit is not saved it returns false and leaves linha as it was.
    p.Detalhe = [&](LinhaBaixa &linha) {
        if (!EditaLinha) {
            FIndisponivel = true;
            return false;
        }
        AbreListaTrabalho(Q_Recebimento_Titulo, {linha.Titulo});
        OpcoesDetalheLinha opcoes;
        opcoes.DataHabilitada = true;
        opcoes.Devolucao = devolucao;
        opcoes.Empresa = p.Empresa;
        const bool gravou =
            EditaLinha(this, DS_Recebimento_Titulo, AcaoDetalheLinha::Altera, opcoes);
        // The list is emptied before the answer is looked at, so a saved and an abandoned edit
        // both leave no title in it.
        AbreListaTrabalho(Q_Recebimento_Titulo, QVector<double>{});
        if (!gravou)
            return false;
        // the line as the work table holds it after the detail's save
        if (const std::optional<LinhaBaixa> gravada = LeTrabalho(conexao, linha.Titulo))
            linha = *gravada;
        return true;
    };
    p.Completa = [&](const QVector<LinhaBaixa> &linhas, double total) {
        // Letter B uses the bank window, C the cheque window and any other letter the conversion
        // window. Holding a reference is enough, since the three are members of the form.
        const CompletaBaixa &completa =
            letra == u"B" ? Banco : (letra == u"C" ? Cheque : Conversao);
        if (!completa) {
            FIndisponivel = true;
            return false;
        }
        ContextoBaixa ctx;
        ctx.Dono = this;
        ctx.TipoBaixa = p.TipoBaixa;
        ctx.DataBase = p.DataBase;
        ctx.Empresa = p.Empresa;
        ctx.Devolucao = devolucao;
        ctx.Linhas = linhas;
        ctx.TotalLiquido = total;
        QVector<double> titulos;
        for (const LinhaBaixa &l : linhas)
            titulos << l.Titulo;
        // Here the work list holds all the titles of the settlement at once, in contrast to the
        // detail callback, which opens it for one. It has to be open before ctx passes it on to
        // the window.
        AbreListaTrabalho(Q_Recebimento_Titulo, titulos);
        ctx.Trabalho = Q_Recebimento_Titulo;
        ctx.EditaLinha = EditaLinha;
        const bool completou = completa(ctx);
        AbreListaTrabalho(Q_Recebimento_Titulo, QVector<double>{});
        return completou;
    };
    const ResultadoBaixa r = Baixa(conexao, p);
    // The work list is closed and its text put back before the outcome is examined, so a refusal,
    // which returns early, leaves it in the same state as a success.
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SQL()->SetText(sql_anterior);
    // On a refusal the open list is not read again, so the marks survive and the user can correct
    // the request and retry. An ordinary refusal is shown as information, one marked Aviso as a
    // warning and one of a conversion, letter V, as an error.
    if (r.Resultado == ResultadoBaixa::Situacao::Recusado) {
        if (!r.Mensagem.isEmpty())
            MessageDlg(r.Mensagem,
                       r.Aviso ? mtWarning : (r.Letra == u"V" ? mtError : mtInformation), {mbOK},
                       0);
        if (p.TipoBaixa == 0) {
            b_baixar->SetEnabled(false);
            E_Tipo_Baixa->SetFocus();
        }
        return;
    }
    if (FIndisponivel)
        MessageDlg(Indisponivel, mtInformation, {mbOK}, 0);
    Reativa_Sql();
}

// Also called by a double click on the grid, so it tests the button's state itself. When no title
// inquiry is registered it does nothing.
void TF_Recebimento_Titulo::B_DetalhesClick(TObject *)
{
    if (!B_Detalhes->Enabled() || !Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    IConsultaTituloReceber *consulta = ConsultaTituloReceberRegistrada();
    if (!consulta)
        return;
    consulta->ConsultaTituloReceber(
        this, Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
}

// Prepares the page being shown. The settled page loads its type list on the first visit and opens
// its query only if it is not yet open, so going back and forth keeps the result already there.
void TF_Recebimento_Titulo::PageControl1Change(TObject *)
{
    if (PageControl1->ActivePage() == TS_Pendentes) {
        HabilitaDetalhes();
        return;
    }
    B_Detalhes->SetEnabled(false);
    // The period of the open search is carried over only while both dates here are empty, so dates
    // the user has typed are not replaced. When both are filled afterwards, the query at the end
    // of the method runs at once.
    if (Data_Inicial_Liquidados->IsEmpty() && Data_Final_Liquidados->IsEmpty() &&
        Criterio() == u"Período") {
        Data_Inicial_Liquidados->SetDate(Data_Inicial->Date());
        Data_Final_Liquidados->SetDate(Data_Final->Date());
    }
    // FTipos doubles as the sign that the combo is filled, and its entries must stay in step with
    // the combo's, because AbreBaixas finds the type code by the selected index.
    if (FTipos.isEmpty()) {
        Q_Tipo_Baixa->Close();
        Q_Tipo_Baixa->Open();
        QStringList nomes;
        for (Q_Tipo_Baixa->First(); !Q_Tipo_Baixa->Eof(); Q_Tipo_Baixa->Next()) {
            const double codigo =
                Q_Tipo_Baixa->FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA"))->AsFloat();
            FTipos << codigo;
            const QString descricao =
                Q_Tipo_Baixa->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
            nomes << (codigo == 0
                          ? descricao
                          : QStringLiteral("%1 - %2").arg(codigo, 0, 'f', 0).arg(descricao));
        }
        Q_Tipo_Baixa->Close();
        Combo_Tipo_Baixa->SetItems(nomes);
        Combo_Tipo_Baixa->SetItemIndex(0);
    }
    if (!Q_Baixa->Active() && !Data_Inicial_Liquidados->IsEmpty() &&
        !Data_Final_Liquidados->IsEmpty())
        AbreBaixas();
}

void TF_Recebimento_Titulo::B_Executa_LiquidadosClick(TObject *)
{
    AbreBaixas();
}

// Reads the settled items of the period and refreshes totals and buttons. The companies come from
// the same combos as the open list, and a type index outside FTipos counts as 0, all types.
void TF_Recebimento_Titulo::AbreBaixas()
{
    Q_Baixa->Close();
    Q_Baixa->ParamByName(QStringLiteral("INICIO"))->SetAsDateTime(Data_Inicial_Liquidados->Date());
    Q_Baixa->ParamByName(QStringLiteral("FIM"))->SetAsDateTime(Data_Final_Liquidados->Date());
    Q_Baixa->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(Empresa());
    Q_Baixa->ParamByName(QStringLiteral("LOCAL"))->SetAsFloat(EmpresaDaBaixa());
    const int tipo = Combo_Tipo_Baixa->ItemIndex();
    Q_Baixa->ParamByName(QStringLiteral("TIPO_BAIXA"))
        ->SetAsFloat(tipo >= 0 && tipo < FTipos.size() ? FTipos[tipo].toDouble() : 0);
    Q_Baixa->Open();
    FormataDinheiro(Q_Baixa, QStringLiteral("##,###,##0.00"), {"VALOR", "VALOR_TOTAL"});
    const bool vazio = Q_Baixa->IsEmpty();
    // Totals and count are repeated on each row, so the current one will do. An empty result has
    // no row to read from, hence the zeros.
    L_Quantidade->SetCaption(
        vazio ? QStringLiteral("0")
              : Q_Baixa->FieldByName(QStringLiteral("QUANTIDADE_TOTAL"))->AsString());
    L_Valor_Total->SetCaption(
        FormatFloat(QStringLiteral("#,###,###,##0.00"),
                    vazio ? 0 : Q_Baixa->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat()));
    b_cancelar->SetEnabled(!vazio && permite_cancelar == 1);
    b_modifica->SetEnabled(!vazio);
    // With no item to select, the line queries are closed here; otherwise the lower grid would go
    // on showing the lines of an item from the previous search.
    if (vazio) {
        SpeedButton2->SetEnabled(false);
        B_Imprime->SetVisible(false);
        for (TQuery *q : {Q_Recebimento, Q_Recebimento_Titulo_Cheque, Q_Recebimento_Fatura,
                          Q_Recebimento_Conversao})
            q->Close();
        return;
    }
    SelecionaBaixa();
}

// Copies the key columns of the current settled row, from which TipoDoItem derives the kind. With
// the list closed or empty it returns a default item, so callers check the kind before they act.
// For a conversion, Fatura holds the conversion's key.
ItemBaixa TF_Recebimento_Titulo::ItemAtual() const
{
    ItemBaixa i;
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty())
        return i;
    i.Fatura = Q_Baixa->FieldByName(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA"))->AsFloat();
    i.Titulo = Q_Baixa->FieldByName(QStringLiteral("TITULO"))->AsFloat();
    i.Movimento = Q_Baixa->FieldByName(QStringLiteral("MOVIMENTO_BANCARIO"))->AsFloat();
    i.Cheque = Q_Baixa->FieldByName(QStringLiteral("CHEQUE_PRE"))->AsFloat();
    return i;
}

// The lines of the selected item in the line grid, and the buttons its kind allows.
void TF_Recebimento_Titulo::SelecionaBaixa()
{
    const ItemBaixa item = ItemAtual();
    TQuery *linhas = nullptr;
    QString parametro;
    double valor = 0;
    const TipoItemBaixa tipo = TipoDoItem(item);
    switch (tipo) {
    case TipoItemBaixa::Fatura:
        linhas = Q_Recebimento_Fatura;
        parametro = QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA");
        valor = item.Fatura;
        break;
    case TipoItemBaixa::Movimento:
        linhas = Q_Recebimento;
        parametro = QStringLiteral("MOVIMENTO_BANCARIO");
        valor = item.Movimento;
        break;
    case TipoItemBaixa::Cheque:
        linhas = Q_Recebimento_Titulo_Cheque;
        parametro = QStringLiteral("CHEQUE_PRE");
        valor = item.Cheque;
        break;
    case TipoItemBaixa::Conversao:
        linhas = Q_Recebimento_Conversao;
        parametro = QStringLiteral("SEQUENCIAL_CONVERSAO");
        // The key of a conversion travels in the Fatura field, because SqlBaixa puts it in that
        // column.
        valor = item.Fatura;
        break;
    case TipoItemBaixa::Nenhum:
        break;
    }
    // Closing the other three leaves at most one line query open. SpeedButton2Click and
    // b_modificaClick test whether their query is active, so lines of an earlier item cannot be
    // acted on.
    for (TQuery *q : {Q_Recebimento, Q_Recebimento_Titulo_Cheque, Q_Recebimento_Fatura,
                      Q_Recebimento_Conversao})
        if (q != linhas)
            q->Close();
    // Each kind allows different actions: a conversion can be printed but not modified, and single
    // titles can be taken only out of a bank movement, by a user who may cancel.
    b_modifica->SetEnabled(tipo != TipoItemBaixa::Conversao && tipo != TipoItemBaixa::Nenhum);
    SpeedButton2->SetEnabled(tipo == TipoItemBaixa::Movimento && permite_cancelar == 1);
    B_Imprime->SetVisible(tipo == TipoItemBaixa::Conversao);
    if (!linhas)
        return;
    // The query is closed to take the new key and opened again, and only then is the grid's source
    // turned to it. When no query fits the item, the source stays where it was.
    linhas->Close();
    linhas->ParamByName(parametro)->SetAsFloat(valor);
    linhas->Open();
    FormataDinheiro(linhas, QStringLiteral(",0.00"),
                    {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"});
    DS_Linhas->SetDataSet(linhas);
}

// Cancels the whole selected item after a confirmation. The item is copied before the question is
// asked, and afterwards both lists are read again, because a cancellation can change either.
void TF_Recebimento_Titulo::b_cancelarClick(TObject *)
{
    const ItemBaixa item = ItemAtual();
    if (TipoDoItem(item) == TipoItemBaixa::Nenhum)
        return;
    if (MessageDlg(QStringLiteral("Deseja Realmente Cancelar a Baixa ?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return;
    CancelaBaixa(Conexao(), item);
    Reativa_Sql();
    AbreBaixas();
}

void TF_Recebimento_Titulo::SpeedButton2Click(TObject *)
{
    const ItemBaixa item = ItemAtual();
    if (TipoDoItem(item) != TipoItemBaixa::Movimento || !Q_Recebimento->Active() ||
        Q_Recebimento->IsEmpty())
        return;
    // The title is the current row of the line grid, so the user selects the movement above and
    // the title to take out below.
    const double titulo =
        Q_Recebimento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    // taking one title out of a movement changes money already settled: asked first
    if (MessageDlg(QStringLiteral("Deseja Realmente Cancelar a Baixa do Título ") +
                       Q_Recebimento->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() +
                       QStringLiteral(" ?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    const RemocaoMovimento r = RemoveTituloMovimento(Conexao(), item.Movimento, titulo);
    // Reading the list again loses the position, so the movement is looked up by its key. That is
    // skipped when the removal deleted the movement, and the lookup may also find nothing under
    // the current filters.
    AbreBaixas();
    // the movement's value changed: back on it, its lines read again
    if (!r.MovimentoExcluido &&
        Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), item.Movimento))
        SelecionaBaixa();
    Reativa_Sql();
}

// Changes the accounts of one settled line through the detail window. A conversion or an empty
// selection matches no line query and ends the method quietly.
void TF_Recebimento_Titulo::b_modificaClick(TObject *)
{
    const ItemBaixa item = ItemAtual();
    LinhaLiquidada linha;
    linha.Tipo = TipoDoItem(item);
    TQuery *linhas = linha.Tipo == TipoItemBaixa::Fatura      ? Q_Recebimento_Fatura
                     : linha.Tipo == TipoItemBaixa::Movimento ? Q_Recebimento
                     : linha.Tipo == TipoItemBaixa::Cheque    ? Q_Recebimento_Titulo_Cheque
                                                              : nullptr;
    if (!linhas || !linhas->Active() || linhas->IsEmpty())
        return;
    if (!EditaLinha) {
        MessageDlg(Indisponivel, mtInformation, {mbOK}, 0);
        return;
    }
    linha.Titulo = linhas->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    linha.Chave = linhas->Fields(3)->AsFloat(); // the line's key column
    // one press, one piece of work: kept only when the detail saved
    TSavepointGuard trabalho(TDatabase::Find(QStringLiteral("Data_Base")),
                             QStringLiteral("MODIFICA_CONTAS"));
    // This changes the statements of the work list to those of a settled line, which is why
    // b_baixarClick restores them before it uses the list.
    AbreListaLinhaLiquidada(Q_Recebimento_Titulo, linha);
    OpcoesDetalheLinha opcoes;
    opcoes.SoContas = true;
    opcoes.Devolucao = devolucao;
    opcoes.Empresa = EmpresaDaBaixa();
    const bool gravou = EditaLinha(this, DS_Recebimento_Titulo, AcaoDetalheLinha::Altera, opcoes);
    Q_Recebimento_Titulo->Close();
    if (gravou)
        trabalho.Keep();
    // The lines are read again to show what is now stored, and Locate puts the cursor back on the
    // title that was edited.
    linhas->Close();
    linhas->Open();
    linhas->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), linha.Titulo);
}

void TF_Recebimento_Titulo::B_ImprimeClick(TObject *)
{
    const ItemBaixa item = ItemAtual();
    if (TipoDoItem(item) != TipoItemBaixa::Conversao)
        return;
    const QVector<double> titulos = TitulosNovosConversao(Conexao(), item.Fatura);
    // The list is built from a pair of iterators, which works whether QVector and QList are one
    // type, as in Qt 6, or two, as in Qt 5.
    ImprimeNotasPromissorias(QList<double>(titulos.cbegin(), titulos.cend()));
}

// Lets the menu key add the typed title without leaving the field. It does nothing on the settled
// page or when the criterion does not use E_Chave.
void TF_Recebimento_Titulo::InsereTitulos1Click(TObject *)
{
    if (PageControl1->ActivePage() == TS_Pendentes && E_Chave->Visible())
        E_ChaveExit(E_Chave);
}

// Runs the search of whichever page is showing. For the open titles the button's visibility
// decides: the key criteria hide it, and then this does nothing.
void TF_Recebimento_Titulo::ExecutaConsulta1Click(TObject *)
{
    if (PageControl1->ActivePage() == TS_Liquidados)
        B_Executa_LiquidadosClick(B_Executa_Liquidados);
    else if (B_Executa->Visible())
        B_ExecutaClick(B_Executa);
}
