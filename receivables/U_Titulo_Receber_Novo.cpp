/*
 * Drives a searchable grid of receivable titles and the actions on its rows. Searches, column
 * sorting and opening by key all end in Abre, which gathers the controls into one set of criteria,
 * rebuilds the SQL from a saved template and reopens the query. The detail window, the save rules
 * and the marks work on that same query's current row. FormCreate has to run before a search,
 * because it saves the template, loads the companies and creates the detail that the rules'
 * callbacks reach.
 */
#include "receivables/U_Titulo_Receber_Novo.h"

#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "banking/ImpressaoBoletoInterface.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormClasses.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ScopeGuards.h"
#include "receivables/TituloReceberExportacao.h"
#include "receivables/TituloReceberGravacao.h"
#include "receivables/TituloReceberReabertura.h"
#include "receivables/U_GerarParcelasContasReceber.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "receivables/U_Relatorio_Titulo_Receber_Lista.h"
#include "receivables/U_Relatorio_Titulo_Receber_Manual.h"
#include "receivables/U_Titulo_Receber_Inconsistencias.h"
#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Conversao.h"
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include <cmath>
#include <memory>

// The column title click, the cell colours and the filtering option are not in this table;
// FormCreate assigns them as lambdas.
ORLEX_HANDLERS(TF_Titulo_Receber_Novo, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_PesquisaClick), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_AlteraClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Altera1Click),
               ORLEX_HANDLER(Exclui1Click), ORLEX_HANDLER(ComboBox1Change),
               ORLEX_HANDLER(Combo_EmpresaChange), ORLEX_HANDLER(CheckBoxClick),
               ORLEX_HANDLER(Word_SearchExit), ORLEX_HANDLER(FormKeyDown),
               ORLEX_HANDLER(b_exportarClick), ORLEX_HANDLER(B_BoletoClick),
               ORLEX_HANDLER(b_reaberturaClick), ORLEX_HANDLER(B_SelecionarTodosClick),
               ORLEX_HANDLER(B_DesmarcarTodosClick), ORLEX_HANDLER(B_InverterSelecaoClick),
               ORLEX_HANDLER(DBGrid1CellClick), ORLEX_HANDLER(B_PrintClick))

using namespace orlex::receivables;

namespace {

// The server's date without its time of day, so that due dates are compared by whole days.
TDateTime Hoje()
{
    return std::floor(PegaDataServidor());
}

} // namespace

TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_Titulo_Receber = orlex::frame::NovaConsulta(this, "Q_Titulo_Receber", SqlTituloReceber());
    // The grid shows the first titles at once and the others as they are read.
    Q_Titulo_Receber->SetReadOnDemand(true);
    // The update object, the data source and the rules are all tied to this one query object, so
    // it is built first. Later searches replace its SQL text and never the object.
    UPD_Titulo_Receber = NovaAtualizacaoTitulo(this, Q_Titulo_Receber);
    DS_Titulo_Receber = new TDataSource(this);
    DS_Titulo_Receber->SetName(QStringLiteral("DS_Titulo_Receber"));
    DS_Titulo_Receber->SetDataSet(Q_Titulo_Receber);
    // A callback and not a value: the rules get the company selected at the moment they ask, not
    // the one selected when the form was built.
    Regras.EmpresaEscolhida = [this] { return EmpresaEscolhida(); };
    Regras.Liga(Q_Titulo_Receber);
    // The code is padded to two digits, so company 7 reads "(07) ...". For codes up to 99 the sort
    // by text therefore follows the code; without the zero, 10 would come before 7.
    Q_Empresa = orlex::frame::NovaConsulta(
        this, "Q_Empresa",
        {QStringLiteral("SELECT '(' || TO_CHAR(CODIGO_EMPRESA, 'FM00') || ') ' || RAZAO_SOCIAL TEXTO,"),
         QStringLiteral("       CODIGO_EMPRESA"),
         QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
         QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
         QStringLiteral(" ORDER BY 1")});
}

void TF_Titulo_Receber_Novo::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    // "Opções de filtragem": on, every row of the list is read (now, and at each search) for
    // the grid's own filtering; off, the grid reads the rows as it needs them.
    CB_OpcoesFiltragem->OnClick = [this](TObject *) {
        const bool todas = CB_OpcoesFiltragem->Checked();
        Q_Titulo_Receber->SetReadOnDemand(!todas);
        if (todas && Q_Titulo_Receber->Active() && Q_Titulo_Receber->ReadingRows())
            Q_Titulo_Receber->ReadMoreRows(-1);
    };
    MainTable = Q_Titulo_Receber;
    Grid = DBGrid1;
    // Saved before the first search changes the SQL. Abre goes back to this text each time, so the
    // criteria of one search do not pile up on those of the one before.
    sql_anterior = Q_Titulo_Receber->SQL()->Text();
    ComboBox1->SetItems(ColunasPesquisaTitulo());
    DBGrid1->OnTitleClick = [this](TColumn *coluna) { OrdenaPelaColuna(coluna); };
    DBGrid1->OnGetCellColors = [this](TObject *, int RecNo, TColumn *, bool Selected,
                                      TColor &Background, TColor &TextColor) {
        // Tested first, so a selected row keeps its white on navy whatever its payment or due
        // date.
        if (Selected) {
            Background = clNavy;
            TextColor = clWhite;
            return;
        }
        // RowValue takes the number of the row being painted, so the colours are found without
        // moving the query's current row.
        const QVariant baixa = Q_Titulo_Receber->RowValue(
            RecNo, Q_Titulo_Receber->FieldByName(QStringLiteral("DATA_BAIXA")));
        if (!baixa.isNull() && !baixa.toString().isEmpty()) {
            TextColor = clBlack;
            return;
        }
        // An open title due before the day its search ran (the day its status boxes chose
        // by), read once a search instead of once a cell painted.
        const QVariant vencimento = Q_Titulo_Receber->RowValue(
            RecNo, Q_Titulo_Receber->FieldByName(QStringLiteral("DATA_VENCIMENTO")));
        // Filled here only if no search has set it yet. With a search day of 45001, an unpaid
        // title due on 45000 is red and one due on 45001 is blue; an unpaid title without a due
        // date is blue too.
        if (FHojeDaPesquisa == 0)
            FHojeDaPesquisa = Hoje();
        TextColor = !vencimento.isNull() &&
                            std::floor(orlex::db::VariantToDateTime(vencimento)) < FHojeDaPesquisa
                        ? clRed
                        : clBlue;
    };
    PreencheEmpresas();
    // The title detail, created with the list and re-used for every title it opens.
    Detalhe = TF_Titulo_Receber_Novo_Detalhe::Create(this);
    Detalhe->Lista = this;
    F_Titulo_Receber_Novo_Detalhe = Detalhe;
    // Sending a manual title for approval stores its one-page report for the approver.
    Detalhe->RelatorioAprovacao = [this](TDateTime data, double chave) {
        GeraRelatorio(1, data, chave);
    };
    // "G&erar Parcelas": the generator window, owned by the detail, shown for each run; the
    // detail reopens the key it answers. The key list of the instalments written starts empty.
    LimpaClausulaIn(33);
    Detalhe->GeradorParcelas = [](TF_Titulo_Receber_Novo_Detalhe &detalhe) {
        auto *gerador = TF_GerarParcelasContasReceber::Create(&detalhe);
        // The detail owns the window, but it is deleted after each run, also when Executa throws.
        // Otherwise each run would leave one more window behind until the detail itself is
        // destroyed.
        TScopeExit libera([gerador] { delete gerador; });
        return gerador->Executa(detalhe);
    };
    // The complementary / substitute title dialog issues the new title's boleto through the
    // boleto issue dialog and opens a stored one through the boleto engine.
    Detalhe->PreparaComplemento = [](TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar &d) {
        // The callback holds the dialog by reference and is stored in that same dialog, so the
        // reference is good for as long as the callback exists.
        d.ImprimeBoleto = [&d](double titulo) {
            TF_Titulo_Receber_Novo_Detalhe_Boleto::EmiteBoleto(&d, titulo);
        };
        d.VisualizaBoletoGerado = [](double titulo) {
            const orlex::banking::TCriaMotorBoleto &cria = orlex::banking::MotorBoletoRegistrado();
            if (!cria)
                throw Exception(
                    QStringLiteral("O motor de impressão de boletos não está disponível."));
            std::unique_ptr<IMotorBoleto> motor = cria();
            motor->SetImpressaoBoletoPelaTelaTituloReceber(false);
            motor->ImprimeBoletoGerado(titulo, true);
        };
    };
    // Through these callbacks the rules act on the detail without knowing its controls. The
    // account check and the correspondent panel are skipped while the detail is hidden.
    Regras.ContaCorrenteDoDetalhe = [this] {
        if (!Detalhe->Visible())
            return;
        Detalhe->ValidaContaCorrente();
        Detalhe->Panel_Correspondente->SetVisible(
            !Q_Titulo_Receber->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->IsNull());
    };
    Regras.EmpresaLocalDoDetalhe = [this] {
        // The field's exit handler is called directly, as if the user had just left the field,
        // with the detail first pointed at the list query.
        Detalhe->MainTable = Q_Titulo_Receber;
        Detalhe->DBEdit11Exit(Detalhe->DBEdit11);
    };
    Regras.DataEmissaoAceita = [this] {
        Detalhe->AdrockDBDateTimeEdit1->SetReadOnly(true);
        Detalhe->AdrockDBDateTimeEdit1->SetColor(clBtnFace);
    };
    Regras.TravaEmpresaDoDetalhe = [this] {
        Detalhe->DBEdit30->SetReadOnly(true);
        Detalhe->DBEdit30->SetColor(clBtnFace);
        Detalhe->b_empresa->SetEnabled(false);
    };
    // Entry i of the vector belongs to item i of the radio group, so both must keep the same
    // order.
    Regras.OrigensDoDetalhe = [this](const std::vector<bool> &habilitadas) {
        for (std::size_t i = 0; i < habilitadas.size(); ++i)
            Detalhe->RG_Origem->SetItemEnabled(int(i), habilitadas[i]);
    };
}

// Texts and codes are filled side by side: the code of combo item i is FCodigosEmpresa[i]. With
// companies 1 and 7 the codes are 1, 7 and 0, and item 2, "<Todas>", is selected. Other methods
// rely on "<Todas>" being the last item, so a new entry must go before it and into both lists.
void TF_Titulo_Receber_Novo::PreencheEmpresas()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    QStringList textos;
    QVariantList codigos;
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        textos << Q_Empresa->FieldByName(QStringLiteral("TEXTO"))->AsString();
        codigos << Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    }
    Q_Empresa->Close();
    // "<Todas>" (0) among the companies in the order of the texts: after every "(nn) ...".
    textos << QStringLiteral("<Todas>");
    codigos << 0.0;
    Combo_Empresa->SetItems(textos);
    FCodigosEmpresa = codigos;
    Combo_Empresa->SetItemIndex(int(textos.size()) - 1);
}

double TF_Titulo_Receber_Novo::EmpresaEscolhida() const
{
    // With nothing selected the index is -1, which gives 0, the same answer as "<Todas>".
    const int i = Combo_Empresa->ItemIndex();
    return i >= 0 && i < FCodigosEmpresa.size() ? FCodigosEmpresa[i].toDouble() : 0;
}

void TF_Titulo_Receber_Novo::FormShow(TObject *Sender)
{
    // Each time the window is shown it starts afresh: no sort order, search by title number,
    // today's dates and reading on demand.
    FOrdem.clear();
    OrdenacaoCxGrid.clear();
    ComboBox1->SetItemIndex(PesquisaNumeroTitulo);
    // Called directly so that the operators and the visible inputs fit the column before the
    // search below reads them.
    ComboBox1Change(ComboBox1);
    Data_Inicial->SetDate(Hoje());
    Data_Final->SetDate(Hoje());
    CB_OpcoesFiltragem->SetChecked(false);
    Pesquisa();
    TF_EntryGrid2::FormShow(Sender);
    ComboBox2->SetItemIndex(0);
}

// Fits the criterion's controls to the chosen column: a due date period takes the two dates, the
// other columns take the text box. The text is cleared because it was typed for another column. No
// search runs here.
void TF_Titulo_Receber_Novo::ComboBox1Change(TObject *)
{
    const int coluna = ComboBox1->ItemIndex();
    Word_Search->SetText(QString());
    const bool periodo = coluna == PesquisaPeriodoVencimento;
    Word_Search->SetVisible(!periodo);
    Data_Inicial->SetVisible(periodo);
    L_Entre->SetVisible(periodo);
    Data_Final->SetVisible(periodo);
    if (periodo) {
        Data_Inicial->SetDate(Hoje());
        Data_Final->SetDate(Hoje());
    }
    // The operators depend on the column, so the list is replaced and its first entry selected; an
    // operator of the previous column cannot remain.
    ComboBox2->SetItems(OperadoresDaColuna(coluna));
    ComboBox2->SetItemIndex(0);
}

// Only the boleto column has its text normalised, and the result is written back to the box, so
// the user sees the value that is searched for.
void TF_Titulo_Receber_Novo::Word_SearchExit(TObject *)
{
    if (ComboBox1->ItemIndex() == PesquisaBoletoGerado)
        Word_Search->SetText(NormalizaBoletoGerado(Word_Search->Text()));
}

void TF_Titulo_Receber_Novo::CheckBoxClick(TObject *Sender)
{
    // SetChecked below can raise this same click event again; the flag makes that inner call
    // return at once.
    if (FAjustandoStatus)
        return;
    // At least one status stays checked. Clearing "Abertos" as the last one checks "Liquidados"
    // instead; clearing either of the others as the last one checks "Abertos". The box just
    // cleared is thus never the one turned back on.
    if (!CB_Abertos->Checked() && !CB_Liquidados->Checked() && !CB_Vencidos->Checked()) {
        FAjustandoStatus = true;
        (Sender == CB_Abertos ? CB_Liquidados : CB_Abertos)->SetChecked(true);
        FAjustandoStatus = false;
    }
}

void TF_Titulo_Receber_Novo::Combo_EmpresaChange(TObject *)
{
    Pesquisa();
}

void TF_Titulo_Receber_Novo::B_PesquisaClick(TObject *)
{
    Pesquisa();
}

void TF_Titulo_Receber_Novo::FormKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F9) {
        // A key set to 0 counts as handled, so F9 is not processed any further.
        Key = 0;
        Pesquisa();
    }
}

void TF_Titulo_Receber_Novo::Pesquisa()
{
    // F9 starts a search while the cursor is still in the text box, before its exit event, so the
    // text is normalised here first.
    if (!Word_Search->Text().trimmed().isEmpty())
        Word_SearchExit(Word_Search);
    Abre(0);
}

void TF_Titulo_Receber_Novo::AbreTitulo(double chave, double empresa)
{
    // The codes are stored as doubles, so the lookup value is a double as well. A company that is
    // not in the combo gives -1 and falls back to the last item, "<Todas>".
    const int i = FCodigosEmpresa.indexOf(QVariant(empresa));
    Combo_Empresa->SetItemIndex(i >= 0 ? i : int(FCodigosEmpresa.size()) - 1);
    Abre(chave);
}

void TF_Titulo_Receber_Novo::PesquisaParcelas(const QString &numeroTitulo)
{
    Q_Titulo_Receber->Close();
    Combo_Empresa->SetItemIndex(int(FCodigosEmpresa.size()) - 1);
    // Holds back CheckBoxClick while the three boxes are set as a group.
    FAjustandoStatus = true;
    CB_Abertos->SetChecked(true);
    CB_Liquidados->SetChecked(false);
    CB_Vencidos->SetChecked(false);
    FAjustandoStatus = false;
    ComboBox1->SetItemIndex(PesquisaNumeroTitulo);
    // Has to come before the operator and the text are set, because it clears the text box and
    // refills the operators.
    ComboBox1Change(ComboBox1);
    ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("Contendo")));
    Word_Search->SetText(numeroTitulo);
    Abre(0);
}

// Rebuilds and runs the list query. A key of 0 is an ordinary search by the controls; another
// value asks for that one title.
void TF_Titulo_Receber_Novo::Abre(double chave)
{
    TCursorGuard ampulheta;
    // Closed before the search's own reads: a list still being read would be read to its end
    // first (TQuery::SetReadOnDemand).
    Q_Titulo_Receber->Close();
    PesquisaTitulos p;
    p.Empresa = EmpresaEscolhida();
    p.Chave = chave;
    // A search by key takes in all three statuses, so the title is found whether open, paid or
    // overdue. The boxes on screen keep their state, and the chosen company still goes into the
    // criteria.
    p.Abertos = CB_Abertos->Checked() || chave != 0;
    p.Liquidados = CB_Liquidados->Checked() || chave != 0;
    p.Vencidos = CB_Vencidos->Checked() || chave != 0;
    p.Coluna = ComboBox1->ItemIndex();
    p.Operador = ComboBox2->Text();
    // For a due date period the text box is hidden and the word stays empty; the two dates are set
    // further down instead.
    p.Palavra = Word_Search->Visible() ? Word_Search->Text() : QString();
    p.Caixa = RB_Minusculas->Checked() ? CaixaPesquisa::Minusculas
              : RB_Identico->Checked() ? CaixaPesquisa::Identico
                                       : CaixaPesquisa::Maiusculas;
    if (p.Coluna == PesquisaPeriodoVencimento) {
        p.DataInicial = Data_Inicial->Date();
        p.DataFinal = Data_Final->Date();
    }
    // The day is read once and serves both the query and the row colours, so the two agree even if
    // midnight passes while the list is open.
    p.Hoje = Hoje();
    FHojeDaPesquisa = p.Hoje;
    p.Usuario = PegaUsuario();
    p.SoTitulosDoUsuario = VeSoTitulosQueCriou(p.Usuario);
    p.Ordenacao = OrdenacaoCxGrid;
    Q_Titulo_Receber->Close();
    // Back to the template first, since PreparaListaTitulos works on the SQL of the query it is
    // given.
    Q_Titulo_Receber->SQL()->SetText(sql_anterior);
    PreparaListaTitulos(Q_Titulo_Receber, p);
    // Only the screen changes here: the operator was copied into the criteria above, so this does
    // not affect the search about to run.
    if (chave != 0)
        ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("=")));
    Q_Titulo_Receber->Open();
    FormataColunasLista(Q_Titulo_Receber);
    const bool linhas = !Q_Titulo_Receber->IsEmpty();
    // Both buttons need a row to act on and a user who is not barred from the action, so they are
    // set again after each search.
    B_Altera->SetEnabled(linhas && !NO_Update);
    B_Exclui->SetEnabled(linhas && !NO_Delete);
    GemeosSeguemBotoes();
}

// A click on a column's title sorts by it, ascending, then descending, then not at all.
void TF_Titulo_Receber_Novo::OrdenaPelaColuna(TColumn *coluna)
{
    if (!coluna)
        return;
    const QString campo = coluna->FieldName();
    // The field name is put in upper case before the lookup, so the list of sortable columns must
    // hold upper case names. A click on another column does nothing.
    if (!ColunasOrdenaveisTitulo().contains(campo.toUpper()))
        return;
    if (FOrdem.size() == 1 && FOrdem[0].Campo == campo) {
        if (FOrdem[0].Descendente)
            FOrdem.clear();
        else
            FOrdem[0].Descendente = true;
    } else {
        // Another column replaces the current one and does not become a second sort key: after a
        // click on A and then on B, the list is sorted by B alone, ascending.
        FOrdem = {{campo, false}};
    }
    // Abre reads this expression, so it is set first. Sorting runs the whole search again, and
    // criteria changed since the last search take effect with it.
    OrdenacaoCxGrid = OrdenacaoDaGrade(FOrdem);
    Abre(0);
}

// "Novo": the instalment button enabled, a new row of the list query in the detail.
void TF_Titulo_Receber_Novo::B_NovoClick(TObject *)
{
    Detalhe->b_parcela->SetEnabled(true);
    Detalhe->NovoRegistro(Q_Titulo_Receber);
}

// "Altera" (also a double click on the grid): the current row in the detail, without the
// instalment button.
void TF_Titulo_Receber_Novo::B_AlteraClick(TObject *)
{
    // A double click on the grid can come while the list has no row, so the button's disabled
    // state is not enough.
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty())
        return;
    Detalhe->b_parcela->SetEnabled(false);
    Detalhe->AlteraRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_ExcluiClick(TObject *)
{
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty())
        return;
    Detalhe->ExcluiRegistro(Q_Titulo_Receber);
}

// The three menu items obey their buttons: where a button is hidden or disabled, the menu item
// does nothing, so the menu offers no way round the user's permissions.
void TF_Titulo_Receber_Novo::Novo1Click(TObject *Sender)
{
    if (B_Novo->Visible() && B_Novo->Enabled())
        B_NovoClick(Sender);
}

void TF_Titulo_Receber_Novo::Altera1Click(TObject *Sender)
{
    if (B_Altera->Visible() && B_Altera->Enabled())
        B_AlteraClick(Sender);
}

void TF_Titulo_Receber_Novo::Exclui1Click(TObject *Sender)
{
    if (B_Exclui->Visible() && B_Exclui->Enabled())
        B_ExcluiClick(Sender);
}

// ---- Listing ----------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo::B_PrintClick(TObject *)
{
    if (!OrdenacaoCxGrid.isEmpty())
        Abre(0); // the listing follows the grid's order
    std::unique_ptr<TF_Relatorio_Titulo_Receber_Lista> listagem(
        TF_Relatorio_Titulo_Receber_Lista::Create(this));
    listagem->Prepara(Q_Titulo_Receber, CB_Abertos->Checked(), CB_Liquidados->Checked(),
                      CB_Vencidos->Checked(), Combo_Empresa->Text(), PegaUsuario());
    // The list's controls stay disabled while the preview is shown.
    Panel_Criterio->SetEnabled(false);
    DBGrid1->SetEnabled(false);
    // Runs when the preview returns or throws, so the list is not left disabled. It is declared
    // after the listing and therefore runs before the listing is destroyed.
    TScopeExit reabilita([this] {
        Panel_Criterio->SetEnabled(true);
        DBGrid1->SetEnabled(true);
    });
    listagem->QuickRep->Preview();
}

void TF_Titulo_Receber_Novo::GeraRelatorio(int GeraArquivo, TDateTime Data, double Chave)
{
    // The report form lives for this one call; its query and, for a stored PDF, its temporary file
    // are finished with before it is destroyed.
    std::unique_ptr<TF_Relatorio_Titulo_Receber_Manual> relatorio(
        TF_Relatorio_Titulo_Receber_Manual::Create(this));
    relatorio->GeraRelatorio(GeraArquivo, Data, Chave);
}

// ---- Export, boleto, reopening -------------------------------------------------------------

void TF_Titulo_Receber_Novo::b_exportarClick(TObject *)
{
    const QString escolhido = orlex::frame::EscolheArquivoSalvar(
        QStringLiteral("Exportar"), QStringLiteral("Arquivo CSV (*.csv)"));
    // An empty name means the dialog was cancelled and ends quietly. A name made only of blanks
    // passes this test and gets the message below.
    if (escolhido.isEmpty())
        return; // cancelled
    if (escolhido.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), mtError, {mbOK},
                   0);
        // Abort raises an exception that shows no message of its own, so the export stops here and
        // the user sees only the text above.
        Abort();
    }
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há dados para serem gerados !"), mtInformation, {mbOK}, 0);
        Abort();
    }
    // An exception while writing skips the message below, so "Arquivo gerado !" appears only after
    // the writing has returned normally.
    GravaCsvTitulos(Q_Titulo_Receber, ArquivoCsvTitulos(escolhido));
    MessageDlg(QStringLiteral("Arquivo gerado !"), mtInformation, {mbOK}, 0);
}

void TF_Titulo_Receber_Novo::b_reaberturaClick(TObject *)
{
    if (!ReabreTitulo(Q_Titulo_Receber))
        return;
    // The detail opens on the new row for change; a row it leaves unsaved is dropped.
    B_AlteraClick(b_reabertura);
    if (Q_Titulo_Receber->State() == dsInsert)
        Q_Titulo_Receber->Cancel();
}

// ---- Marks ------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo::MarcaLinha(const std::function<bool(bool marcado)> &novo)
{
    // The callback gets the present mark and answers the wanted one. Turning over a marked row,
    // for example, passes true, gets false and writes 0. If nothing changes, the row is neither
    // edited nor posted.
    TField *marca = Q_Titulo_Receber->FieldByName(QStringLiteral("check"));
    const bool marcado = marca->AsFloat() != 0;
    const bool fica = novo(marcado);
    if (fica == marcado)
        return;
    // Tells the rules that this post concerns a mark alone. The guard resets the flag even when
    // Edit or Post throws; left on, it would make the next real save look like a change of mark.
    Regras.MudancaMarca = true;
    TScopeExit fim([this] { Regras.MudancaMarca = false; });
    Q_Titulo_Receber->Edit();
    marca->SetAsInteger(fica ? 1 : 0);
    Q_Titulo_Receber->Post();
}

void TF_Titulo_Receber_Novo::MarcaTodas(const std::function<bool(bool marcado)> &novo)
{
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty())
        return;
    TCursorGuard ampulheta;
    // The walk below moves the current row, so the user's place is kept and restored at the end.
    const TBookmark linha = Q_Titulo_Receber->GetBookmark();
    Q_Titulo_Receber->DisableControls();
    // Also runs when a post fails halfway, so the grid is not left frozen. The row is restored
    // before the controls are enabled, which spares the user the jump.
    TScopeExit fim([&] {
        Q_Titulo_Receber->GotoBookmark(linha);
        Q_Titulo_Receber->EnableControls();
    });
    // Goes on to the end of the query, so rows that have not been scrolled into view are marked as
    // well.
    for (Q_Titulo_Receber->First(); !Q_Titulo_Receber->Eof(); Q_Titulo_Receber->Next())
        MarcaLinha(novo);
}

void TF_Titulo_Receber_Novo::B_SelecionarTodosClick(TObject *)
{
    MarcaTodas([](bool) { return true; });
}

void TF_Titulo_Receber_Novo::B_DesmarcarTodosClick(TObject *)
{
    MarcaTodas([](bool) { return false; });
}

void TF_Titulo_Receber_Novo::B_InverterSelecaoClick(TObject *)
{
    MarcaTodas([](bool marcado) { return !marcado; });
}

// Two columns react to a click. The tests run from left to right, so fields are read only after
// the column, the open query and a current row have been confirmed. A "Gerado" cell without logged
// inconsistencies does nothing.
void TF_Titulo_Receber_Novo::DBGrid1CellClick(TColumn *Column)
{
    // A title not generated that has logged inconsistencies: its "Gerado" cell opens them.
    if (Column && Column->FieldName().compare(QLatin1String("GERADO"), Qt::CaseInsensitive) == 0 &&
        Q_Titulo_Receber->Active() && !Q_Titulo_Receber->IsEmpty() &&
        Q_Titulo_Receber->FieldByName(QStringLiteral("GERADO"))->AsString() != u"Sim" &&
        Q_Titulo_Receber->FieldByName(QStringLiteral("QTDE_INCONSISTENCIAS"))->AsFloat() > 0) {
        // The window is built for this click and destroyed when the block ends, after the user has
        // closed it.
        std::unique_ptr<TF_Titulo_Receber_Inconsistencias> detalhes(
            TF_Titulo_Receber_Inconsistencias::Create(this));
        detalhes->MostraInconsistencias(
            Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->AsFloat());
        return;
    }
    if (Column && Column->FieldName().compare(QLatin1String("check"), Qt::CaseInsensitive) == 0 &&
        Q_Titulo_Receber->Active() &&
        !Q_Titulo_Receber->IsEmpty())
        MarcaLinha([](bool marcado) { return !marcado; });
}

namespace orlex::receivables {

// A form class of this library that is to be found by its name needs its own line here, and this
// function must have run before the first such lookup.
void RegisterReceivablesFormClasses()
{
    orlex::ui::RegisterFormClass<TF_Titulo_Receber_Novo>();
    orlex::ui::RegisterFormClass<TF_Titulo_Receber_Novo_Detalhe>();
    orlex::ui::RegisterFormClass<TF_GerarParcelasContasReceber>();
    orlex::ui::RegisterFormClass<TF_RRelatorioNotaPromissoria>();
    RegistraConsultaTituloReceber();
    orlex::ui::RegisterFormClass<TF_Titulo_Receber_Inconsistencias>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo_Banco>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo_Banco_Detalhe>();
    orlex::ui::RegisterFormClass<TF_Relatorio_Titulo_Receber_Lista>();
    orlex::ui::RegisterFormClass<TF_Relatorio_Titulo_Receber_Manual>();
    orlex::ui::RegisterFormClass<TF_Titulo_Receber_Novo_Detalhe_Boleto>();
    orlex::ui::RegisterFormClass<TF_Instrucao_Titulo>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo_Cheque>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo_Cheque_Detalhe>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo_Conversao>();
    orlex::ui::RegisterFormClass<TF_Recebimento_Titulo_Conversao_Detalhe>();
}

} // namespace orlex::receivables
