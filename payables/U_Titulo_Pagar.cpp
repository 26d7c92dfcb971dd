/*
 * Runs the list of payable titles: it turns the search controls into a PesquisaTitulosPagar, opens
 * Q_TituloPagar with it and passes insert, edit and delete on to a detail window. The constructor
 * builds the queries and ties the record rules to the list; FormCreate saves the base SQL and
 * obtains the detail; FormShow fills the companies and then makes the first search. Every search
 * goes through Abre, which remembers its criterion in FUltimaPesquisa. The detail window and the
 * extra actions come from registrations, and the detail must be registered before a list is
 * created.
 */
#include "payables/U_Titulo_Pagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/AcoesListaPagar.h"
#include "payables/FormulariosDetalhePagar.h"
#include "payables/FormulariosRegrasPagar.h"
#include "payables/TituloPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormClasses.h"
#include "platform/ui/ScopeGuards.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <cmath>

ORLEX_HANDLERS(TF_Titulo_Pagar, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormKeyDown), ORLEX_HANDLER(B_PesquisaClick),
               ORLEX_HANDLER(Combo_EmpresaCloseUp), ORLEX_HANDLER(ComboBox1Change),
               ORLEX_HANDLER(CheckBox2Click), ORLEX_HANDLER(CheckBox4Click),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(B_ExcluiClick), ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Altera1Click),
               ORLEX_HANDLER(Exclui1Click), ORLEX_HANDLER(B_PrintClick),
               ORLEX_HANDLER(B_ReciboClick), ORLEX_HANDLER(b_solicitacaoClick))

using namespace orlex::payables;

namespace orlex::payables {
namespace {
// A function-local static is built on first use, so a registration made during program start does
// not depend on initialization order.
TCriaDetalheTituloPagar &CriaDetalheGuardado()
{
    static TCriaDetalheTituloPagar cria;
    return cria;
}
TAcoesTituloPagar &AcoesGuardadas()
{
    static TAcoesTituloPagar acoes;
    return acoes;
}
} // namespace

// Replaces the earlier factory. A list that already exists keeps the detail it obtained in
// FormCreate.
void RegistraDetalheTituloPagar(TCriaDetalheTituloPagar cria)
{
    CriaDetalheGuardado() = std::move(cria);
}
const TCriaDetalheTituloPagar &DetalheTituloPagarRegistrado()
{
    return CriaDetalheGuardado();
}
// Unlike the detail, the actions are looked up at each click, so a new registration also reaches
// lists already open.
void RegistraAcoesTituloPagar(TAcoesTituloPagar acoes)
{
    AcoesGuardadas() = std::move(acoes);
}
const TAcoesTituloPagar &AcoesTituloPagar()
{
    return AcoesGuardadas();
}
} // namespace orlex::payables

namespace {

TDateTime HojeServidorPagar()
{
    return std::floor(PegaDataServidor());
}

void AcaoIndisponivel()
{
    MessageDlg(QStringLiteral("Esta ação ainda não está disponível nesta instalação."),
               mtInformation, {mbOK}, 0);
}

} // namespace

TF_Titulo_Pagar::TF_Titulo_Pagar(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_TituloPagar = orlex::frame::NovaConsulta(this, "Q_TituloPagar", SqlTituloPagar());
    // The grid shows the first titles at once and reads the others as it needs them.
    Q_TituloPagar->SetReadOnDemand(true);
    UpdateSQL1 = NovaAtualizacaoTituloPagar(this, Q_TituloPagar);
    DS_TituloPagar = new TDataSource(this);
    DS_TituloPagar->SetName(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar);
    // The added row with code 0 stands for all companies. Its place depends on how the database
    // sorts the names, which is why PreencheEmpresas finds it by code. A company 7 is listed with
    // the prefix "(07) ".
    Q_Empresa = orlex::frame::NovaConsulta(
        this, "Q_Empresa",
        {QStringLiteral("select /*PRG #4043*/ * from("),
         QStringLiteral("SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, 'FM09') || ') ' || "
                        "RAZAO_SOCIAL RAZAO_SOCIAL"),
         QStringLiteral(
             "  FROM ORLEX_FIS.EMPRESA WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
         QStringLiteral("union all"),
         QStringLiteral("SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL"),
         QStringLiteral(") X order by RAZAO_SOCIAL")});
    Q_BloqueiaAlteracaoTitulo = orlex::frame::NovaConsulta(
        this, "Q_BloqueiaAlteracaoTitulo",
        {QStringLiteral("SELECT /*PRG #4043*/ ALTERA_TITULO_PAGAR FROM ORLEX_FIN.PARAMETROS"),
         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    // The rules call back into the list each time, so they see the company and origin of that
    // moment. Detalhe is null until FormCreate has run, and the rules have to accept that.
    Regras.EmpresaEscolhida = [this] { return EmpresaEscolhida(); };
    Regras.Origem = [this] { return v_origem; };
    Regras.Detalhe = [this] { return Detalhe.get(); };
    Regras.Liga(Q_TituloPagar);
    // These two events are not among those Liga hooks, so assigning them here displaces no rule.
    Q_TituloPagar->AfterOpen = [this](TDataSet *d) { Q_TituloPagarAfterOpen(d); };
    Q_TituloPagar->AfterScroll = [this](TDataSet *d) { Q_TituloPagarAfterScroll(d); };
}

void TF_Titulo_Pagar::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_TituloPagar;
    Grid = DBGrid1;
    // Holds until FormShow sets "T"; a list created but never shown keeps "O" for the rules.
    v_origem = QStringLiteral("O");
    // Must be taken before the first search, because Abre rewrites the query's SQL and restores it
    // from this copy each time.
    sql_titulo_pagar = Q_TituloPagar->SQL()->Text();
    ComboBox1->SetItems(CamposPesquisaPagar());
    ComboBox1->SetItemIndex(PesquisaNumeroTitulo);
    ComboBox2->SetItems(OperadoresDoCampo(PesquisaNumeroTitulo));
    ComboBox2->SetItemIndex(0);
    DBGrid1->OnTitleClick = [this](TColumn *coluna) { OnCliqueTitulo(coluna); };
    // The first matching case decides: selected cell in a focused grid, settled title, then due
    // date. In an unfocused grid a selected row is coloured like the others.
    DBGrid1->OnGetCellColors = [this](TObject *, int RecNo, TColumn *, bool Selected,
                                      TColor &Background, TColor &TextColor) {
        if (Selected && DBGrid1->Focused()) {
            Background = clNavy;
            TextColor = clWhite;
            return;
        }
        // Painting covers rows other than the current one, so values are read by record number
        // instead of moving the cursor.
        const QVariant baixa = Q_TituloPagar->RowValue(
            RecNo, Q_TituloPagar->FieldByName(QStringLiteral("DATA_BAIXA")));
        if (!baixa.isNull() && !baixa.toString().isEmpty())
            return; // a settled title keeps the default drawing
        const QVariant vencimento = Q_TituloPagar->RowValue(
            RecNo, Q_TituloPagar->FieldByName(QStringLiteral("DATA_VENCIMENTO")));
        // Both sides are whole days: a title due yesterday is red, one due today is blue at any
        // hour, and one without a due date is blue too.
        TextColor =
            !vencimento.isNull() && std::floor(orlex::db::VariantToDateTime(vencimento)) < Date()
                ? clRed
                : clBlue;
    };
    // The detail window and its payment-date prompt live with the list.
    if (const TCriaDetalheTituloPagar &cria = DetalheTituloPagarRegistrado())
        Detalhe = cria(*this);
    // Opened first for the user's current company; B_AlteraClick reopens it for the company of the
    // title being edited.
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(PegaEmpresa());
    Q_BloqueiaAlteracaoTitulo->Open();
}

void TF_Titulo_Pagar::FormDestroy(TObject *Sender)
{
    // The detail's adapter goes with the list's members; the window itself is one of the
    // list's components.
    TF_EntryGrid2::FormDestroy(Sender);
}

// Item i of the combo belongs to FCodigosEmpresa[i], so the two lists must be filled in the same
// pass and never sorted apart.
void TF_Titulo_Pagar::PreencheEmpresas()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    QStringList textos;
    QVariantList codigos;
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        textos << Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
        codigos << Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    }
    Combo_Empresa->SetItems(textos);
    FCodigosEmpresa = codigos;
    // The codes are stored as doubles, hence the search for 0.0. If it is not found, the first
    // company is selected.
    const int todas = int(codigos.indexOf(QVariant(0.0)));
    Combo_Empresa->SetItemIndex(todas >= 0 ? todas : 0);
}

double TF_Titulo_Pagar::EmpresaEscolhida() const
{
    const int i = Combo_Empresa->ItemIndex();
    // With nothing selected the index is -1 and the answer is 0, the same as for all companies.
    return i >= 0 && i < FCodigosEmpresa.size() ? FCodigosEmpresa[i].toDouble() : 0;
}

void TF_Titulo_Pagar::FormShow(TObject *Sender)
{
    // The companies come first because the search below reads the chosen one, and the operators
    // must be rebuilt for the reset field before the search reads them.
    PreencheEmpresas();
    ComboBox1->SetItemIndex(PesquisaNumeroTitulo);
    ComboBox1Change(ComboBox1);
    B_PesquisaClick(B_Pesquisa);
    B_Recibo->SetVisible(PegaConfiguracao(QStringLiteral("RECIBO_TITULO_PAGAR")).toDouble() == 1);
    utiliza_devolucao = 0;
    v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar::FormKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F9) {
        // Clearing the key marks it as handled, so F9 is not processed further.
        Key = 0;
        B_PesquisaClick(B_Pesquisa);
    }
}

void TF_Titulo_Pagar::ComboBox1Change(TObject *)
{
    // With no field selected ItemIndex is -1; the operators of the first field are offered then.
    ComboBox2->SetItems(OperadoresDoCampo(std::max(0, ComboBox1->ItemIndex())));
    ComboBox2->SetItemIndex(0);
}

void TF_Titulo_Pagar::CheckBox4Click(TObject *)
{
    if (FAjustandoCaixas || !CheckBox4->Checked())
        return;
    // Changing a box from code can raise its click handler. Without the flag, changing CheckBox2
    // here could run CheckBox2Click and clear the CheckBox4 just ticked.
    FAjustandoCaixas = true;
    CheckBox1->SetChecked(true);
    CheckBox3->SetChecked(true);
    CheckBox2->SetChecked(false);
    FAjustandoCaixas = false;
}

// Any click of the user on this box, ticking or clearing, ends the CheckBox4 preset; the other
// boxes stay as they are.
void TF_Titulo_Pagar::CheckBox2Click(TObject *)
{
    if (FAjustandoCaixas)
        return;
    FAjustandoCaixas = true;
    CheckBox4->SetChecked(false);
    FAjustandoCaixas = false;
}

void TF_Titulo_Pagar::B_PesquisaClick(TObject *)
{
    Abre(true);
}

// Repeats the last criterion, not the one on screen. If "ABC" was searched and "XYZ" typed since,
// picking a company still lists "ABC", now for that company.
void TF_Titulo_Pagar::Combo_EmpresaCloseUp(TObject *)
{
    Abre(false);
}

void TF_Titulo_Pagar::Pesquisa()
{
    Abre(true);
}

void TF_Titulo_Pagar::Abre(bool novaPesquisa)
{
    TCursorGuard ampulheta;
    // Closed before its SQL text and parameters are changed.
    Q_TituloPagar->Close();
    // Each search starts from the store's text; the company's road reopens the criterion and
    // the PagFor box the last search left, with the company and status boxes of now.
    Q_TituloPagar->SQL()->SetText(sql_titulo_pagar);
    // Works on a copy that is stored only after PreparaListaTitulosPagar returns, so an exception
    // there leaves the previous criterion in place.
    PesquisaTitulosPagar p = FUltimaPesquisa;
    if (novaPesquisa) {
        p.PagFor = CheckBox4->Checked();
        p.Campo = ComboBox1->ItemIndex();
        p.Operador = ComboBox2->Text();
        p.Palavra = Word_Search->Text();
        p.Caixa = RadioMinuscula->Checked()  ? CaixaPesquisaPagar::Minusculas
                  : RadioIdentico->Checked() ? CaixaPesquisaPagar::Identico
                                             : CaixaPesquisaPagar::Maiusculas;
    }
    // From here on the values are taken afresh for both kinds of search, so the user restriction
    // and today's date are never carried over from an earlier one.
    p.Empresa = EmpresaEscolhida();
    p.Chave = 0;
    p.Abertos = CheckBox1->Checked();
    p.Liquidados = CheckBox2->Checked();
    p.Vencidos = CheckBox3->Checked();
    p.Hoje = HojeServidorPagar();
    p.Usuario = PegaUsuario();
    p.SoTitulosDoUsuario = RestringeTitulosUsuario(p.Usuario);
    PreparaListaTitulosPagar(Q_TituloPagar, p);
    FUltimaPesquisa = p;
    Q_TituloPagar->Open();
    const bool linhas = !Q_TituloPagar->IsEmpty();
    B_Altera->SetEnabled(linhas);
    // NO_Delete keeps deletion off even when there are rows.
    B_Exclui->SetEnabled(linhas && !NO_Delete);
    GemeosSeguemBotoes();
}

// The handler changes only the text shown; RETORNO keeps its number for code that reads the field.
// It is attached after each open, and skipped if the column is missing.
void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(TDataSet *DataSet)
{
    FormataColunasTituloPagar(DataSet);
    // the "PagFor" column: a mark while the bank's return is awaited
    if (TField *retorno = DataSet->FindField(QStringLiteral("RETORNO")))
        retorno->OnGetText = [](TField *campo, QString &texto, bool) {
            texto = campo->AsFloat() != 0 ? QStringLiteral("●") : QStringLiteral("○");
        };
}

// Runs at each move of the cursor, and a row with a sales order costs one lookup. The empty text
// removes the description left by the previous row.
void TF_Titulo_Pagar::Q_TituloPagarAfterScroll(TDataSet *DataSet)
{
    if (!Detalhe)
        return;
    TField *ordem = DataSet->FindField(QStringLiteral("ID_ORDEM_VENDA"));
    if (!ordem || ordem->IsNull()) {
        Detalhe->MostraOrdemVenda(QString());
        return;
    }
    Detalhe->MostraOrdemVenda(
        PegaValorCampo(QStringLiteral("ORLEX_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("ID_ORDEM_VENDA"), QString(), ordem->AsVariant())
            .toString());
}

// Shows a message when it answers true, so callers test it last: on an empty list they return
// without a message about the detail.
bool TF_Titulo_Pagar::SemDetalhe() const
{
    if (Detalhe)
        return false;
    MessageDlg(QStringLiteral(
                   "A janela de detalhe do título a pagar não está disponível nesta instalação."),
               mtInformation, {mbOK}, 0);
    return true;
}

// Gives the keys of the selected rows, or of the current row when none is selected; the result is
// empty only if the query is closed or has no rows.
QList<double> TF_Titulo_Pagar::ChavesSelecionadas() const
{
    QList<double> chaves;
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return chaves;
    TField *chave = Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
    QList<int> linhas;
    if (QItemSelectionModel *selecao = DBGrid1->View()->selectionModel())
        for (const QModelIndex &indice : selecao->selectedRows())
            linhas << indice.row();
    // The selection model promises no order. Sorting gives grid order: rows picked as 5, 2, 3
    // yield the keys of 2, 3 and 5.
    std::sort(linhas.begin(), linhas.end());
    for (int linha : linhas) {
        // View rows are translated to record numbers, and those without a record are skipped.
        // Reading by record number leaves the cursor still, so no scroll event fires.
        const int recNo = DBGrid1->RecNoAt(linha);
        if (recNo > 0)
            chaves << Q_TituloPagar->RowValue(recNo, chave).toDouble();
    }
    if (chaves.isEmpty())
        chaves << chave->AsFloat();
    return chaves;
}

bool TF_Titulo_Pagar::habilitarDataEmissao(TDataSet *dataSet) const
{
    return HabilitarDataEmissao(dataSet);
}

void TF_Titulo_Pagar::B_NovoClick(TObject *)
{
    if (SemDetalhe())
        return;
    // B_AlteraClick may have left the switch off after showing a locked title, so it is set again
    // before a new record.
    Detalhe->SetAtivaOuDesativa(true);
    Detalhe->HabilitaParcela(true);
    Detalhe->NovoRegistro(MainTable);
}

void TF_Titulo_Pagar::B_AlteraClick(TObject *)
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty() || SemDetalhe())
        return;
    // Taken before the detail opens, since the current row may change while it is in use.
    const double chave =
        Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    // The list can hold titles of several companies, so the setting is read again for this title's
    // company. A missing row or a 0 means approved titles stay locked.
    Q_BloqueiaAlteracaoTitulo->Close();
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsVariant());
    Q_BloqueiaAlteracaoTitulo->Open();
    const bool liberado = !Q_BloqueiaAlteracaoTitulo->IsEmpty() &&
                          Q_BloqueiaAlteracaoTitulo->Fields(0)->AsFloat() != 0;
    const bool semAprovacao =
        Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_APROVACAO"))->AsFloat() <= 0 &&
        Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_VISTO"))->AsFloat() <= 0;
    // Example: with EXISTE_APROVACAO 1 and ALTERA_TITULO_PAGAR 0 the title is only shown; with
    // ALTERA_TITULO_PAGAR 1 it opens for editing.
    if (semAprovacao || liberado) {
        Detalhe->SetAtivaOuDesativa(true);
        // Built before AlteraRegistro, while the row still holds the values from before the edit.
        Log_Orlex = TextoAuditoriaAbertura(Q_TituloPagar);
        Detalhe->HabilitaParcela(false);
        Detalhe->AlteraRegistro(MainTable);
    } else {
        // an approved or visaed title is only shown, never put in edit
        Detalhe->SetAtivaOuDesativa(false);
        Detalhe->Visualiza(MainTable);
    }
    Detalhe->ReabreTotal(chave);
}

void TF_Titulo_Pagar::B_ExcluiClick(TObject *)
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty() || SemDetalhe())
        return;
    Detalhe->SetAtivaOuDesativa(true);
    // The text describes the row, so it has to be built before the row is deleted.
    Log_Orlex = TextoAuditoriaExclusao(Q_TituloPagar);
    Detalhe->ExcluiRegistro(MainTable);
}

// This and the next two handlers follow the state of their buttons, so the menu cannot start what
// a hidden or disabled button withholds.
void TF_Titulo_Pagar::Novo1Click(TObject *Sender)
{
    if (B_Novo->Visible() && B_Novo->Enabled())
        B_NovoClick(Sender);
}

void TF_Titulo_Pagar::Altera1Click(TObject *Sender)
{
    if (B_Altera->Visible() && B_Altera->Enabled())
        B_AlteraClick(Sender);
}

void TF_Titulo_Pagar::Exclui1Click(TObject *Sender)
{
    if (B_Exclui->Visible() && B_Exclui->Enabled())
        B_ExcluiClick(Sender);
}

void TF_Titulo_Pagar::B_PrintClick(TObject *Sender)
{
    // the list's own printout once it is registered; until then the base's listing of the grid
    if (AcoesTituloPagar().Imprime)
        AcoesTituloPagar().Imprime(*this);
    else
        TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Titulo_Pagar::B_ReciboClick(TObject *)
{
    if (AcoesTituloPagar().Recibo)
        AcoesTituloPagar().Recibo(*this);
    else
        AcaoIndisponivel();
}

void TF_Titulo_Pagar::b_solicitacaoClick(TObject *)
{
    if (AcoesTituloPagar().SolicitacaoCheque)
        AcoesTituloPagar().SolicitacaoCheque(*this);
    else
        AcaoIndisponivel();
}

namespace orlex::payables {

// Call before any title list is created: FormCreate asks for the detail factory only once.
void RegisterPayablesFormClasses()
{
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar>();
    RegisterPayablesRegrasFormClasses();
    RegisterPayablesDetalheFormClasses();
    RegistraAcoesListaPagar();
    RegistraJanelaDetalhePagar();
}

} // namespace orlex::payables
