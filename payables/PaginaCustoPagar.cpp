/*
 * Builds the controls of a title's cost lines on a given page and runs their actions. Abre is the
 * centre: it binds the key that Titulo answers, reopens the query and refreshes the totals, and
 * each action that may change lines ends by calling it. Adding and modifying first check the
 * user's right, then store the title through GravaTitulo, then open the dialog. Titulo and
 * GravaTitulo may be left unset, but Dialogo must be set before a line is added or modified.
 */
#include "payables/PaginaCustoPagar.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace orlex::payables;

namespace {

// The owner given here frees the control, so the page's plain pointers must not be deleted by
// hand.
template <class T> T *CriaPaginaCustoPagar(TComponent *dono, TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    auto *c = new T(dono);
    c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

TLabel *RotuloPaginaCustoPagar(TComponent *dono, TWinControl *pai, const QString &texto, int x, int y, int w = 90)
{
    auto *l = new TLabel(dono);
    l->SetParent(pai);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(texto);
    return l;
}

// Shared by the grid's value column and the three totals, so that they read alike.
const QString FormatoCustoPagar = QStringLiteral("##,###,##0.00");

} // namespace

TPaginaCustoPagar::TPaginaCustoPagar(TComponent *owner, TWinControl *pai)
{
    // The query is only prepared here and stays closed until Abre, because Titulo is not yet set
    // during construction. A line without a cost object keeps its place through the left join, and
    // the CASE leaves its description null; without it, Oracle would concatenate the nulls into
    // "() ". Object 12 named FROTA shows as "(12) FROTA".
    Q_Custo_Titulo_Pagar = orlex::frame::NovaConsulta(
        owner, QStringLiteral("Q_Custo_Titulo_Pagar"),
        {QStringLiteral("SELECT /*PRG #4044*/ c.ID_CUSTO_TITULO_PAGAR, c.SEQUENCIAL_TITULO_PAGAR, c.CODIGO_EMPENHO,"),
         QStringLiteral("       c.CODIGO_OBJETO_CUSTO, c.VALOR, c.ORIGEM, c.OBSERVACAO, c.ID_HISTORICO,"),
         QStringLiteral("       CASE WHEN c.CODIGO_OBJETO_CUSTO IS NULL THEN NULL"),
         QStringLiteral("            ELSE '(' || c.CODIGO_OBJETO_CUSTO || ') ' || TRIM(o.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,"),
         QStringLiteral("       '(' || c.CODIGO_EMPENHO || ') ' || TRIM(e.DESCRICAO) DESCRICAO_EMPENHO,"),
         QStringLiteral("       h.CODIGO_HISTORICO, h.DESCRICAO DESCRICAO_HISTORICO"),
         QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR c"),
         QStringLiteral("  JOIN ORLEX_GER.EMPENHO e ON e.CODIGO_EMPENHO = c.CODIGO_EMPENHO"),
         QStringLiteral("  LEFT JOIN ORLEX_GER.OBJETO_CUSTO o ON o.CODIGO_OBJETO_CUSTO = c.CODIGO_OBJETO_CUSTO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIS.HISTORICO h ON h.ID_HISTORICO = c.ID_HISTORICO"),
         QStringLiteral(" WHERE c.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral(" ORDER BY c.CODIGO_OBJETO_CUSTO, c.ID_CUSTO_TITULO_PAGAR")});
    DS_Custo_Titulo_Pagar = new TDataSource(owner);
    DS_Custo_Titulo_Pagar->SetDataSet(Q_Custo_Titulo_Pagar);

    DBGrid2 = CriaPaginaCustoPagar<TDBGrid>(owner, pai, "DBGrid2", 8, 8, 560, 200);
    DBGrid2->SetDataSource(DS_Custo_Titulo_Pagar);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect |
                        dgAlwaysShowSelection);
    DBGrid2->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    DBGrid2->AddColumn(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"), 210);
    DBGrid2->AddColumn(QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Empenho"), 210);
    // The handlers hold this object's address while the controls belong to the owner, so the page
    // object must stay in place as long as they can fire.
    DBGrid2->OnDblClick = [this](TObject *s) { b_modificaClick(s); };

    b_adiciona = CriaPaginaCustoPagar<TSpeedButton>(owner, pai, "b_adiciona", 576, 8, 90, 24);
    b_adiciona->SetCaption(QStringLiteral("A&diciona"));
    b_adiciona->OnClick = [this](TObject *s) { b_adicionaClick(s); };
    b_modifica = CriaPaginaCustoPagar<TSpeedButton>(owner, pai, "b_modifica", 576, 36, 90, 24);
    b_modifica->SetCaption(QStringLiteral("M&odifica"));
    b_modifica->OnClick = [this](TObject *s) { b_modificaClick(s); };
    b_exclui = CriaPaginaCustoPagar<TSpeedButton>(owner, pai, "b_exclui", 576, 64, 90, 24);
    b_exclui->SetCaption(QStringLiteral("E&xclui"));
    b_exclui->OnClick = [this](TObject *s) { b_excluiClick(s); };

    RotuloPaginaCustoPagar(owner, pai, QStringLiteral("Valor Título"), 8, 216);
    L_ValorTitulo = RotuloPaginaCustoPagar(owner, pai, QString(), 8, 234, 110);
    RotuloPaginaCustoPagar(owner, pai, QStringLiteral("Distribuído"), 130, 216);
    L_Distribuido = RotuloPaginaCustoPagar(owner, pai, QString(), 130, 234, 110);
    RotuloPaginaCustoPagar(owner, pai, QStringLiteral("A Distribuir"), 252, 216);
    L_ADistribuir = RotuloPaginaCustoPagar(owner, pai, QString(), 252, 234, 110);

    RotuloPaginaCustoPagar(owner, pai, QStringLiteral("Tabela"), 8, 262, 50);
    Edit2 = CriaPaginaCustoPagar<TEdit>(owner, pai, "Edit2", 60, 258, 70, 22);
    // SpeedButton4 and L_Tabela are created further down; the handlers read the members when they
    // fire, not now.
    Edit2->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3)
            SpeedButton4->Click();
    };
    Edit2->OnExit = [this](TObject *) { L_Tabela->SetCaption(DescricaoTabelaRateioPagar(Edit2->Text())); };
    SpeedButton4 = CriaPaginaCustoPagar<TSpeedButton>(owner, pai, "SpeedButton4", 132, 258, 22, 22);
    SpeedButton4->SetGlyph(QStringLiteral(":/images/Pesquisa.svg"));
    SpeedButton4->OnClick = [this](TObject *s) { SpeedButton4Click(s); };
    SpeedButton5 = CriaPaginaCustoPagar<TSpeedButton>(owner, pai, "SpeedButton5", 156, 258, 70, 22);
    SpeedButton5->SetCaption(QStringLiteral("Aplicar"));
    SpeedButton5->OnClick = [this](TObject *s) { SpeedButton5Click(s); };
    L_Tabela = RotuloPaginaCustoPagar(owner, pai, QString(), 232, 262, 330);
}

// Must run after Titulo is set, and again whenever the title changes; without Titulo, key 0 is
// bound. The query is closed first so that the new key takes effect, and the display format is set
// after each opening, on the field of the open query.
void TPaginaCustoPagar::Abre()
{
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(Titulo ? Titulo() : 0);
    Q_Custo_Titulo_Pagar->Open();
    Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(FormatoCustoPagar);
    AtualizaTotais();
}

// The totals come from the data layer, not from adding up the grid's rows.
void TPaginaCustoPagar::AtualizaTotais()
{
    const TotaisCustoPagar t = LeTotaisCustoPagar(Titulo ? Titulo() : 0);
    L_ValorTitulo->SetCaption(FormatFloat(FormatoCustoPagar, t.Valor));
    L_Distribuido->SetCaption(FormatFloat(FormatoCustoPagar, t.Distribuido));
    L_ADistribuir->SetCaption(FormatFloat(FormatoCustoPagar, t.ADistribuir));
}

void TPaginaCustoPagar::b_adicionaClick(TObject *)
{
    const RecusaPagar direito =
        VerificaPermissaoDistribuicaoPagar(TAcaoDistribuicaoPagar::Adicionar, Titulo ? Titulo() : 0);
    if (direito) {
        MessageDlg(direito.Mensagem, direito.Tipo, {mbOK}, 0);
        return;
    }
    // The right was checked first, so a refused user stores nothing. The key is asked for again
    // after storing, so that a key given to a new title at that moment reaches the dialog.
    if (GravaTitulo)
        GravaTitulo();
    Dialogo->NovaLinha(Titulo ? Titulo() : 0);
    Abre();
}

void TPaginaCustoPagar::b_modificaClick(TObject *)
{
    // The grid's double click calls this handler directly, so the button's enabled state has to be
    // tested here as well.
    if (!b_modifica->Enabled() || !Q_Custo_Titulo_Pagar->Active() || Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    const double titulo = Titulo ? Titulo() : 0;
    const RecusaPagar direito = VerificaPermissaoDistribuicaoPagar(TAcaoDistribuicaoPagar::Alterar, titulo);
    if (direito) {
        MessageDlg(direito.Mensagem, direito.Tipo, {mbOK}, 0);
        return;
    }
    if (GravaTitulo)
        GravaTitulo();
    Dialogo->AlteraLinha(Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))->AsFloat());
    Abre();
}

// The right is checked before the question, so a user without it is never asked to confirm. Any
// answer but Yes leaves the line as it is.
void TPaginaCustoPagar::b_excluiClick(TObject *)
{
    if (!Q_Custo_Titulo_Pagar->Active() || Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    const double titulo = Titulo ? Titulo() : 0;
    const RecusaPagar direito = VerificaPermissaoDistribuicaoPagar(TAcaoDistribuicaoPagar::Excluir, titulo);
    if (direito) {
        MessageDlg(direito.Mensagem, direito.Tipo, {mbOK}, 0);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    const ExclusaoCustoPagar e =
        ExcluiLinhaCustoPagar(Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))->AsFloat());
    // The grid is reloaded before the message, so the list behind it already shows the outcome. A
    // refusal takes precedence over a notice, and at most one of the two appears.
    Abre();
    if (e.Recusa)
        MessageDlg(e.Recusa.Mensagem, e.Recusa.Tipo, {mbOK}, 0);
    else if (!e.Aviso.isEmpty())
        MessageDlg(e.Aviso, mtWarning, {mbOK}, 0);
}

void TPaginaCustoPagar::SpeedButton4Click(TObject *)
{
    if (Edit2->CanFocus())
        Edit2->SetFocus();
    // The search form is shared through a global, created on first use and owned by Application.
    if (!F_PesquisaGlobal5)
        F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(Application);
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #4044*/ t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM "
                       "ORLEX_GER.tabela_rateio t"),
        1, 2, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    // Setting the text from code does not fire the edit's OnExit, so the description is looked up
    // here too. The key is rounded to an integer so that a large number is not written with an
    // exponent.
    Edit2->SetText(QString::number(qint64(std::llround(escolha.toDouble()))));
    L_Tabela->SetCaption(DescricaoTabelaRateioPagar(Edit2->Text()));
}

void TPaginaCustoPagar::SpeedButton5Click(TObject *)
{
    // The title is stored before the lines are built, so that both start from the same stored
    // title.
    if (GravaTitulo)
        GravaTitulo();
    if (Edit2->Text().trimmed().isEmpty())
        return;
    // A speed button does not take the focus, so Edit2's OnExit may not have run since the number
    // was typed; without this, the question could name the previous table.
    L_Tabela->SetCaption(DescricaoTabelaRateioPagar(Edit2->Text()));
    if (MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + L_Tabela->Caption() +
                       u'?',
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    const RecusaPagar r = IncluiCustoTabelaRateioPagar(Edit2->Text(), Titulo ? Titulo() : 0);
    // Reloaded whether or not the table was applied, and before a refusal is shown.
    Abre();
    if (r)
        MessageDlg(r.Mensagem, r.Tipo, {mbOK}, 0);
}
