/*
 * Runs a modal search that answers a list of texts, with optional check marks on the rows and a
 * filter on an active flag. The caller fills parametrosPesquisa before Open, which resets it at
 * the end. Open builds the query and the columns, FormShow sets the two boxes and runs the first
 * search, and each search wraps the caller's SQL afresh, adds the panel's conditions and rebuilds
 * the columns. FCampoSel, found by Open, names the check field on which the columns, the marks and
 * the result depend.
 */
#include "frame/C_PesquisaGlobal5Report.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_ClausulasSQL.h"
#include "platform/db/DBGuards.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScopeGuards.h"

#include <QRegularExpression>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

ORLEX_HANDLERS(TF_PesquisaGlobal5Report, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(Word_SearchChange),
               ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(Localizar2Click),
               ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(chkClick),
               ORLEX_HANDLER(cxGrid1DBTableView1DblClick), ORLEX_HANDLER(b_SelecionarTodosClick),
               ORLEX_HANDLER(b_DesmarcarTodosClick), ORLEX_HANDLER(b_InverterSelecaoClick),
               ORLEX_HANDLER(cxGrid1DBTableView1GetCellColors))

namespace orlex::frame {

bool MencionaAtivo(const QString &sql)
{
    // The word boundaries keep longer names out: "T.ATIVO = 1" matches, "INATIVO" and "ATIVO_X" do
    // not, since the underscore counts as a word character. The SQL is put in capitals first, so
    // any letter case is found.
    static const QRegularExpression ativo(QStringLiteral("\\bATIVO\\b"));
    return ativo.match(sql.toUpper()).hasMatch();
}

} // namespace orlex::frame

namespace {

// The view shows at most nine plain columns besides the check and the active flag.
constexpr int ColunasSimples = 9;
// The selected row's colours: white on dark blue.
constexpr TColor AzulSelecao = 0x6A240A;

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent *owner) : TForm(owner)
{
    Query = new TQuery(this);
    Query->SetName(QStringLiteral("Query"));
    Query->SetDatabaseName(QStringLiteral("Data_Base"));
    // The check marks are written into the rows of a wrapped SELECT; cached updates with an update
    // object let such a result be edited and keep the changes in memory.
    Query->SetCachedUpdates(true);
    UPD_Query = new TUpdateSQL(this);
    UPD_Query->SetName(QStringLiteral("UPD_Query"));
    Query->SetUpdateObject(UPD_Query);
    DataSource1 = new TDataSource(this);
    DataSource1->SetName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query);
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

QString TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor)
{
    return orlex::frame::PredicadoPesquisa(operador, valor, FValor);
}

// The caller's SQL wrapped again; the previous condition is gone.
void TF_PesquisaGlobal5Report::MontaConsulta()
{
    Query->Close();
    // The subquery carries the alias T because the outer SELECT asks for T.*. No condition stands
    // between the markers yet.
    Query->SQL()->SetText(orlex::frame::EnvolvePesquisa(parametrosPesquisa.Sql,
                                                        QStringLiteral("SELECT T.*  FROM ("),
                                                        QStringLiteral(") T "))
                              .join(u'\n'));
    Query->Open();
}

// The check column on SEL, the plain columns on the other fields in order (nine at most), the
// active flag hidden; only the check can be changed.
void TF_PesquisaGlobal5Report::MontaColunas()
{
    TDBGrid *grade = cxGrid1DBTableView1;
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    grade->ClearColumns();
    // Added in either mode and hidden when there is no check field to show, so the check is always
    // the first column.
    TColumn *selecao = grade->AddColumn(FCampoSel.isEmpty() ? QStringLiteral("SEL") : FCampoSel,
                                        QStringLiteral(" "), 24); // no caption
    selecao->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    selecao->SetVisible(multipla && !FCampoSel.isEmpty());
    int simples = 0;
    for (int i = 0; i < Query->FieldCount() && simples < ColunasSimples; ++i) {
        const QString nome = Query->Fields(i)->FieldName();
        // Skipped fields do not count towards the limit: with multiple selection, SEL, the flag
        // and ten other fields give the first nine of those ten.
        if (nome.toUpper() == parametrosPesquisa.nomeCampoAtivo.toUpper() ||
            (multipla && nome.toUpper() == QLatin1String("SEL")))
            continue;
        grade->AddColumn(nome)->SetReadOnly(true);
        ++simples;
    }
    // Added though never shown; the colour handler asks the grid for this field's value by the
    // same name.
    if (!parametrosPesquisa.nomeCampoAtivo.isEmpty())
        grade->AddColumn(parametrosPesquisa.nomeCampoAtivo)->SetVisible(false);
}

// Answers null when the user cancels or an Exception is caught on the way, and an empty list when
// OK is given with no row to report. Callers have to tell the two apart.
std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<TStringList> resultado;
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->SetVisible(multipla);
        // A name given by the caller wins; otherwise the mere mention of ATIVO in the SQL turns
        // the filter on.
        if (p.nomeCampoAtivo.isEmpty() && orlex::frame::MencionaAtivo(p.Sql))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->SetVisible(!p.nomeCampoAtivo.isEmpty());
        // Hiding the boxes does not lift the filter: FormShow still ticks chkAtivos alone, so only
        // rows whose flag is 1 are listed.
        chkAtivos->SetVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->SetVisible(!p.EscondeCheckAtivoInativo);
        MontaConsulta();
        Panel1->SetVisible(true);
        Localizar1->SetEnabled(true);
        // The button only while the edit holds a word (the one of the last use stays).
        B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
        // The fields the user may search by, without the flag and, in multiple selection, without
        // SEL, whose real spelling is kept in FCampoSel.
        QStringList campos;
        FCampoSel.clear();
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const QString nome = Query->Fields(i)->FieldName();
            if (nome.toUpper() == p.nomeCampoAtivo.toUpper())
                continue;
            if (multipla && nome.toUpper() == QLatin1String("SEL")) {
                FCampoSel = nome;
                continue;
            }
            campos.append(nome);
        }
        MontaColunas();
        ComboBox1->SetItems(campos);
        // DefaultField is 1-based within this reduced list: for SEL, CODIGO, NOME in multiple
        // selection, 2 selects NOME. An empty value reads as 0 and selects nothing.
        ComboBox1->SetItemIndex(p.DefaultField.toInt() - 1);
        ComboBox2->SetItemIndex(p.DefaultOperator.toInt() - 1);
        SetTag(1);
        if (ShowModal() == mrOk) {
            resultado = std::make_unique<TStringList>();
            if (multipla) {
                Query->First();
                // The shape of the answer depends on the number of rows: a single row gives all
                // its fields, ticked or not, while several rows give one text for each ticked row.
                if (Query->RecordCount() == 1) {
                    for (int i = 0; i < Query->FieldCount(); ++i)
                        resultado->Add(Query->Fields(i)->AsString());
                } else {
                    // Unlike DefaultField this position is 0-based and counts all the query's
                    // fields, SEL and the flag included. Out of range, it adds nothing.
                    const int campo = p.ResultField.toInt();
                    for (; !Query->Eof(); Query->Next())
                        if (Query->FieldByName(FCampoSel)->AsInteger() == 1 && campo >= 0 &&
                            campo < Query->FieldCount())
                            resultado->Add(Query->Fields(campo)->AsString());
                }
            } else if (!Query->IsEmpty()) {
                // In single selection the current row is the choice, and all its fields are
                // answered in the query's order, also those the grid does not show.
                for (int i = 0; i < Query->FieldCount(); ++i)
                    resultado->Add(Query->Fields(i)->AsString());
            }
        }
        Query->Close();
    } catch (const Exception &) {
        // Drops a list that was only partly filled, so the caller never gets half an answer.
        resultado.reset();
        Query->Close();
    }
    // Reached after a cancel or a caught failure too, so one caller's options do not pass to the
    // next; they must be filled again before each Open.
    LimpaParametros();
    return resultado;
}

void TF_PesquisaGlobal5Report::FormShow(TObject *)
{
    if (Tag() == 1 && Word_Search->CanFocus()) {
        Word_Search->SetFocus();
        Word_Search->SelectAll();
    } else if (cxGrid1DBTableView1->CanFocus())
        cxGrid1DBTableView1->SetFocus();
    FMontando = true; // the boxes' clicks wait for the search below
    chkInativos->SetChecked(false);
    chkAtivos->SetChecked(true);
    FMontando = false;
    // The list Open loaded is not yet filtered by the flag; this search applies the boxes just
    // set.
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::Word_SearchChange(TObject *)
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5Report::chkClick(TObject *Sender)
{
    if (!FMontando && Modal())
        B_LocalizaClick(Sender);
}

// The search: the caller's SQL wrapped again with the panel's condition (the word bound) and,
// with the flag, the rows of the situations ticked; exactly one row found is the choice.
void TF_PesquisaGlobal5Report::B_LocalizaClick(TObject *)
{
    // With both boxes off no row could qualify, so the user is told and the rows already listed
    // stay as they are.
    if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
        MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    // Starting again from the caller's SQL drops the last condition and the flag line, which would
    // otherwise pile up from search to search.
    MontaConsulta();
    {
        TCursorGuard ampulheta;
        QStringList linhas;
        for (int i = 0; i < Query->SQL()->Count(); ++i)
            linhas.append(Query->SQL()->Get(i));
        const auto caixa = RadioMaiuscula->Checked()   ? orlex::frame::TCaixaPesquisa::Maiusculas
                           : RadioMinuscula->Checked() ? orlex::frame::TCaixaPesquisa::Minusculas
                                                       : orlex::frame::TCaixaPesquisa::Identico;
        if (ComboBox1->ItemIndex() >= 0)
            orlex::frame::CondicaoPesquisa(linhas, ComboBox1->Text(), caixa, ComboBox2->Text(),
                                           Word_Search->Text(), FValor);
        // Both boxes ticked need no condition. With chkAtivos alone and the flag ATIVO, " AND
        // ATIVO = 1 " is added, carrying on the WHERE that CondicaoPesquisa wrote.
        if (pnlAtivo->Visible() && chkAtivos->Checked() != chkInativos->Checked())
            linhas.append(
                QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo +
                (chkAtivos->Checked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ")));
        Query->Close();
        Query->SQL()->SetText(linhas.join(u'\n'));
        // Looked up with FindParam because without a chosen field no condition is written and the
        // parameter does not exist.
        if (TParam *palavra = Query->Params()->FindParam(orlex::frame::ParametroPesquisa))
            palavra->SetAsString(FValor);
        Query->Open();
        MontaColunas();
    }
    if (Query->RecordCount() == 1)
        B_OK->Click();
    else if (Query->RecordCount() > 1)
        Query->First();
}

void TF_PesquisaGlobal5Report::Localizar2Click(TObject *Sender)
{
    B_LocalizaClick(Sender);
    if (Modal() && cxGrid1DBTableView1->CanFocus())
        cxGrid1DBTableView1->SetFocus();
}

void TF_PesquisaGlobal5Report::B_OKClick(TObject *)
{
    // A tick still being edited is posted before the dialog closes, so that Open counts it when it
    // goes through the rows.
    if (Query->State() == dsEdit || Query->State() == dsInsert)
        Query->Post();
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(TObject *)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    // The double click ticks this row in addition to those already ticked. In single selection
    // being current is enough.
    if (parametrosPesquisa.utilizaMultiplasSelecao && !FCampoSel.isEmpty()) {
        Query->Edit();
        Query->FieldByName(FCampoSel)->SetAsInteger(1);
        Query->Post();
    }
    B_OK->Click();
}

// Writes the check field of all rows the last search listed: 1 ticks, 0 clears, and a negative
// value turns each row around, 1 becoming 0 and anything else 1.
void TF_PesquisaGlobal5Report::Marca(int como)
{
    if (!Query->Active() || Query->IsEmpty() || FCampoSel.isEmpty())
        return;
    // The pass below ends behind the last row, so the user's place is remembered here and restored
    // at the end.
    const TBookmark atual = Query->GetBookmark();
    {
        // Keeps the grid from following the pass row by row. The inner block ends this before the
        // bookmark is restored, so the grid shows the move back.
        TControlsDisabled controles(Query);
        for (Query->First(); !Query->Eof(); Query->Next()) {
            TField *sel = Query->FieldByName(FCampoSel);
            const int valor = como >= 0 ? como : (sel->AsInteger() == 1 ? 0 : 1);
            Query->Edit();
            sel->SetAsInteger(valor);
            Query->Post();
        }
    }
    Query->GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(TObject *)
{
    Marca(1);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(TObject *)
{
    Marca(0);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(TObject *)
{
    Marca(-1);
}

// The selected row white on dark blue; with the active flag, the inactive rows in red.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1GetCellColors(TObject *, int RecNo, TColumn *,
                                                                bool Selected, TColor &Background,
                                                                TColor &TextColor)
{
    // Tested first, so a selected inactive row is white on blue and not red.
    if (Selected) {
        Background = AzulSelecao;
        TextColor = clWhite;
        return;
    }
    // Any value other than "1", an empty one included, counts as inactive; without the flag panel
    // no row does.
    const bool inativo =
        pnlAtivo->Visible() &&
        cxGrid1DBTableView1->RowValue(RecNo, parametrosPesquisa.nomeCampoAtivo).toString() !=
            QLatin1String("1");
    TextColor = inativo ? clRed : clBlack;
}
