// The customer history list: creation with its two list texts, show, the filter codes with
// their searches and checks, the column search, the marks, the collection notices and the
// opening of the history detail.
#include "collection/U_Historico_Cliente.h"

#include "collection/HistoricoClientePagina.h"
#include "collection/HistoricoClienteSql.h"
#include "collection/U_Notify.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Notificacoes.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormClasses.h"
#include "platform/ui/ScopeGuards.h"

#include <memory>

TF_Historico_Cliente *F_Historico_Cliente = nullptr;

ORLEX_HANDLERS(TF_Historico_Cliente, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormResize), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(CodigoKeyDown),
               ORLEX_HANDLER(b_regiaoClick), ORLEX_HANDLER(CEdit3Exit),
               ORLEX_HANDLER(b_RepresentanteClick), ORLEX_HANDLER(ceRepresentanteExit),
               ORLEX_HANDLER(CheckBox1Click), ORLEX_HANDLER(CheckBox2Click),
               ORLEX_HANDLER(ComboCampoChange), ORLEX_HANDLER(edPesquisaExit),
               ORLEX_HANDLER(btnLocalizarClick), ORLEX_HANDLER(btnSelecionarTodosClick),
               ORLEX_HANDLER(btnDesmarcarTodosClick), ORLEX_HANDLER(btnInverterSelecaoClick),
               ORLEX_HANDLER(btnNotificarClick))

using orlex::frame::NovaConsulta;

namespace {

const QString FormatoValorListaHistorico = QStringLiteral("##,###,##0.00");
const QString FormatoQuantidadeHistorico = QStringLiteral("###,###,##0");
const QString FormatoTagHistorico = QStringLiteral("#,###,##0.00");

// The shared search dialog over a statement with the typed word as :WordSearch and the
// further parameters given; Null when cancelled.
QVariant PesquisaHistorico(const QStringList &linhas, int coluna,
                           const QList<std::pair<QString, QVariant>> &parametros = {})
{
    // The dialog's query is shared, so it is closed and given new text on each call. Parameters
    // are bound after the text, which is what defines them. The result column counts from 1: in a
    // "Nome", "Região" statement, 2 returns the region's code.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(linhas.join(u'\n'));
    for (const auto &[nome, valor] : parametros)
        q->ParamByName(nome)->SetValue(valor);
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

// A failed check: the message, the focus back in the code, a silent abort.
[[noreturn]] void RecusaHistorico(TWinControl *codigo, const QString &mensagem, TMsgDlgType tipo)
{
    // The user reads the message before the focus moves. Abort raises an exception that shows
    // nothing, so the exit handler that called this stops before it changes any caption.
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    if (codigo->CanFocus())
        codigo->SetFocus();
    Abort();
}

void ParametroNumero(TQuery *q, const char *nome, double valor)
{
    // The type is set explicitly, so a whole number such as 0 or -1 is still bound as a float.
    TParam *p = q->ParamByName(QLatin1String(nome));
    p->SetDataType(ftFloat);
    p->SetValue(valor);
}

void ParametroTexto(TQuery *q, const char *nome, const QString &valor)
{
    TParam *p = q->ParamByName(QLatin1String(nome));
    p->SetDataType(ftString);
    p->SetValue(valor);
}

// The grid's column of a field, shown or hidden.
TColumn *ColunaHistorico(TDBGrid *grid, const QString &campo)
{
    // Field names are compared without regard to case. Null means the grid has no such column, and
    // callers test for it.
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Columns(i)->FieldName().compare(campo, Qt::CaseInsensitive) == 0)
            return grid->Columns(i);
    return nullptr;
}

// A missing column and a null value both count as 0, so results can be added up without further
// tests.
double NumeroDe(TDataSet *q, const char *campo)
{
    TField *f = q->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

// ---- Creation --------------------------------------------------------------------------------

TF_Historico_Cliente::TF_Historico_Cliente(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_Cliente = NovaConsulta(this, QStringLiteral("Q_Cliente"));
    // Cached updates let Marca edit and post rows locally. The marks last only until the list is
    // closed, so the next search loses them.
    Q_Cliente->SetCachedUpdates(true);
    // No statement of its own: the marks live in the loaded rows only.
    U_Cliente = new TUpdateSQL(this);
    U_Cliente->SetName(QStringLiteral("U_Cliente"));
    Q_Cliente->SetUpdateObject(U_Cliente);
    Q_Cliente->AfterOpen = [this](TDataSet *d) { Q_ClienteAfterOpen(d); };
    DS_Cliente = new TDataSource(this);
    DS_Cliente->SetName(QStringLiteral("DS_Cliente"));
    DS_Cliente->SetDataSet(Q_Cliente);
    Q_PermissaoUsuario =
        NovaConsulta(this, QStringLiteral("Q_PermissaoUsuario"),
                     {QStringLiteral("SELECT F.USERNAME, F.NOME, F.VISUALIZAR_REGIOES"),
                      QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO F"),
                      QStringLiteral(" WHERE F.USERNAME = USER")});
    Q_Titulo_Estat =
        NovaConsulta(this, QStringLiteral("Q_Titulo_Estat"), {orlex::collection::SqlTituloEstat()});
    Q_Cheque_Estat =
        NovaConsulta(this, QStringLiteral("Q_Cheque_Estat"), {orlex::collection::SqlChequeEstat()});
    // Both statements are kept as text, and FormCreate picks one according to the user's region
    // permission.
    Q_ClientePermissao = orlex::collection::SqlClientePermissao();
    Q_ClienteSemPermissao = orlex::collection::SqlClienteSemPermissao();
}

void TF_Historico_Cliente::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    // The detail's unit registers it with the collection's forms; until it is there the list
    // makes it when "&Histórico" is first pressed, which names the missing class.
    if (orlex::ui::IsFormClassRegistered(QStringLiteral("TF_Historico_Cliente_Detalhe")))
        CriaDetalhe();
    AprovacaoPedido_Showing = false;
    // The text goes in before the parameters, which are looked up in it. The values that follow
    // are the same ones btnLocalizarClick sends when no filter is set.
    Q_Cliente->SQL()->SetText(VeTodasRegioes() ? Q_ClienteSemPermissao : Q_ClientePermissao);
    ParametroNumero(Q_Cliente, "DIAS_ATRASO", 0);
    ParametroNumero(Q_Cliente, "DIA_INICIAL", 0);
    ParametroNumero(Q_Cliente, "DIA_FINAL", 0);
    ParametroNumero(Q_Cliente, "REGIAO_VENDA", 0);
    ParametroNumero(Q_Cliente, "REPRESENTANTE", 0);
    ParametroNumero(Q_Cliente, "TIPO_MOTIVO", 0);
    ParametroNumero(Q_Cliente, "CHAVE", 0);
    ParametroTexto(Q_Cliente, "TIPO_BLOQUEIO", QStringLiteral("T"));
    MainTable = Q_Cliente;
    ComboBox1->SetItemIndex(0);
    TDBGrid *g = cxGrid1DBBandedTableView1;
    // Only the NOTIFICAR column can be edited by hand. Its check box writes 1 and 0, the values
    // Marca writes and btnNotificarClick reads.
    for (int i = 0; i < g->ColumnCount(); ++i)
        g->Columns(i)->SetReadOnly(g->Columns(i)->FieldName() != u"NOTIFICAR");
    if (TColumn *marca = ColunaHistorico(g, QStringLiteral("NOTIFICAR")))
        marca->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
}

void TF_Historico_Cliente::CriaDetalhe()
{
    // This form becomes the owner of the detail, so the detail is freed with it.
    F_Historico_Cliente_Detalhe =
        orlex::ui::CreateRegisteredForm(QStringLiteral("TF_Historico_Cliente_Detalhe"), this);
}

// True only when the session's user has an employee row with VISUALIZAR_REGIOES equal to 1. No
// row, or a null there, means the restricted view. The query stays open after its first use, so a
// permission changed later isn't noticed while this form lives.
bool TF_Historico_Cliente::VeTodasRegioes()
{
    if (!Q_PermissaoUsuario->Active())
        Q_PermissaoUsuario->Open();
    return !Q_PermissaoUsuario->IsEmpty() &&
           NumeroDe(Q_PermissaoUsuario, "VISUALIZAR_REGIOES") == 1;
}

// ---- Show ------------------------------------------------------------------------------------

void TF_Historico_Cliente::FormShow(TObject *Sender)
{
    // CHAVE is -1 while the inherited show runs. btnLocalizarClick sets it back to 0 for an actual
    // search.
    ParametroNumero(Q_Cliente, "CHAVE", -1);
    TF_EntryGrid2::FormShow(Sender);
    TDBGrid *g = cxGrid1DBBandedTableView1;
    QStringList campos;
    // The combo gets the titles in grid column order, so index 2 is the third column.
    // btnLocalizarClick later finds the field by comparing titles, so two columns with the same
    // title would both lead to the first.
    for (int i = 0; i < g->ColumnCount(); ++i)
        campos << g->Columns(i)->Title();
    ComboCampo->SetItems(campos);
    ComboCampo->SetItemIndex(2);
    ComboBox2->SetItemIndex(0);
    SpinEdit1->SetVisible(false);
    SpinEdit2->SetVisible(false);
    lbAte->SetVisible(false);
    ComboBox1->SetVisible(false);
    B_Print->SetVisible(false);
    // The overdue-days columns start hidden, in step with the day limits hidden above.
    // CheckBox1Click shows them together.
    MostraAtraso(false);
    // Each button is placed at the right edge of the one before, so the order matters. With B_Novo
    // at 0 and 80 wide, btnLocalizar goes to 80, and if that is 90 wide, btnNotificar goes to 170.
    btnLocalizar->SetLeft(B_Novo->Left() + B_Novo->Width());
    btnNotificar->SetLeft(btnLocalizar->Left() + btnLocalizar->Width());
}

void TF_Historico_Cliente::FormResize(TObject *)
{
    DispoeBandas();
}

void TF_Historico_Cliente::MostraAtraso(bool mostra)
{
    for (const char *campo : {"QTDE_ATRASOS", "VALOR_ATRASOS"})
        if (TColumn *c = ColunaHistorico(cxGrid1DBBandedTableView1, QLatin1String(campo)))
            c->SetVisible(mostra);
    // The bands take their widths from the visible columns, so they are laid out again after each
    // change of visibility.
    DispoeBandas();
}

// The band titles over their columns: "Dados Cliente" up to UF, then "Limite", "Vencidos" and
// "Atraso".
void TF_Historico_Cliente::DispoeBandas()
{
    TDBGrid *g = cxGrid1DBBandedTableView1;
    // Listed from left to right as the titles are placed, because x accumulates from one entry to
    // the next. A column added to the grid must be added to its band here, or the titles after it
    // shift out of line.
    const struct {
        TLabel *Banda;
        QStringList Campos;
    } bandas[] = {
        {lbBandaCliente,
         {"NOTIFICAR", "CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTASIA", "MOTIVO_BLOQUEIO", "CGC",
          "DESCRICAO_REGIAO", "CIDADE", "UF"}},
        {lbBandaLimite, {"VALOR_CREDITO_TOTAL", "VALOR_DEBITO_FINANCEIRO", "SALDO_LIMITE"}},
        {lbBandaVencidos, {"QTDE_VENCIDOS", "VALOR_VENCIDOS"}},
        {lbBandaAtraso, {"QTDE_ATRASOS", "VALOR_ATRASOS"}},
    };
    int x = 12; // the grid's row indicator
    for (const auto &b : bandas) {
        int largura = 0;
        // Hidden or missing columns add no width, and a band with none left gets width 0 and is
        // hidden.
        for (const QString &campo : b.Campos)
            if (TColumn *c = ColunaHistorico(g, campo); c && c->Visible())
                largura += c->Width();
        // A title is cut at the panel's edge, as its columns are at the grid's.
        const int visivel = qMin(largura, pnlBandas->Width() - x);
        b.Banda->SetLeft(x);
        b.Banda->SetWidth(qMax(visivel - 1, 1));
        b.Banda->SetVisible(largura > 0 && visivel > 1 &&
                            (b.Banda != lbBandaAtraso || CheckBox1->Checked()));
        // Advances by the full width and not the cut one, so the following bands keep to their
        // columns' positions.
        x += largura;
    }
}

// ---- Opening the detail ----------------------------------------------------------------------

// The detail takes Q_Cliente as its main table, the session's company and the configuration's
// role-block flag, and is shown modally.
void TF_Historico_Cliente::B_NovoClick(TObject *)
{
    if (!F_Historico_Cliente_Detalhe)
        CriaDetalhe();
    // The detail is held as a general form, and the cast reaches the interface it must implement.
    // When it doesn't, the exception stops the opening before an unprepared window is shown.
    auto *abertura =
        dynamic_cast<orlex::collection::IHistoricoClienteAbertura *>(F_Historico_Cliente_Detalhe);
    if (!abertura)
        throw Exception(QStringLiteral("TF_Historico_Cliente_Detalhe: abertura não disponível"));
    // A configuration value that is null is passed on as 0.
    const QVariant bloqueio = PegaConfiguracao(QStringLiteral("UTILIZA_BLOQUEIO_ENTIDADE"));
    abertura->DefineAbertura(Q_Cliente, PegaEmpresa(), bloqueio.isNull() ? 0 : bloqueio.toInt());
    F_Historico_Cliente_Detalhe->ShowModal();
}

// Opens the history of one customer without the user searching. FormShow comes first because it
// resets the column and operator combos, which would undo the choices made below. The search then
// has to finish before the click, since the detail works on the rows of Q_Cliente.
void TF_Historico_Cliente::Detalhe_Historico_Cliente(const QString &Codigo_Cliente)
{
    FormShow(this);
    edPesquisa->SetText(Codigo_Cliente);
    ComboCampo->SetItemIndex(0);
    ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("=")));
    btnLocalizarClick(this);
    B_Novo->Click();
}

// ---- Filter codes ----------------------------------------------------------------------------

void TF_Historico_Cliente::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // F3 presses the search button that belongs to the field with the focus. Any other sender
    // gives null and the key does nothing.
    TSpeedButton *botao = Sender == CEdit3            ? b_regiao
                          : Sender == ceRepresentante ? b_Representante
                                                      : nullptr;
    if (botao && botao->Enabled())
        botao->Click();
}

void TF_Historico_Cliente::b_regiaoClick(TObject *)
{
    // The representative is checked against the region, so it is cleared before a new region is
    // picked. This comes ahead of the dialog, so cancelling still leaves the representative at
    // all.
    ceRepresentante->SetValue(0);
    lbRepresentante->SetCaption(QStringLiteral("< Todos >"));
    if (CEdit3->CanFocus())
        CEdit3->SetFocus();
    QStringList sql{
        QStringLiteral("SELECT RV.NOME \"Nome\", RV.SEQUENCIAL_REGIAO_VENDA \"Região\""),
        QStringLiteral("  FROM ORLEX_FIN.REGIAO_VENDA RV"),
        QStringLiteral(" WHERE UPPER(RV.NOME) LIKE :WordSearch"),
    };
    // A restricted user sees only the regions assigned to them. EXISTS keeps one line per region,
    // where a join could repeat it.
    if (!VeTodasRegioes())
        sql << QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.REGIAO_USUARIO RU")
            << QStringLiteral("                WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                              "RV.SEQUENCIAL_REGIAO_VENDA")
            << QStringLiteral("                  AND RU.USERNAME = USER)");
    sql << QStringLiteral(" ORDER BY RV.NOME");
    const QVariant regiao = PesquisaHistorico(sql, 2);
    if (regiao.isNull())
        return;
    CEdit3->SetValue(regiao.toDouble());
    // Assigning the value doesn't fire the exit event, so the handler is called to check the code
    // and show the name.
    CEdit3Exit(CEdit3);
}

// Checks a region code, whether typed or picked, and shows its name. Code 0 means every region and
// isn't looked up.
void TF_Historico_Cliente::CEdit3Exit(TObject *)
{
    const int regiao = CEdit3->AsInteger();
    if (regiao == 0) {
        lbRegiao->SetCaption(QStringLiteral("< Todas >"));
        return;
    }
    QStringList sql{QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.REGIAO_USUARIO RU"),
                    QStringLiteral(" WHERE RU.SEQUENCIAL_REGIAO_VENDA = :REGIAO")};
    // For a restricted user the count covers only their own assignments, so a region belonging to
    // someone else gives 0 and is refused below.
    if (!VeTodasRegioes())
        sql << QStringLiteral("   AND RU.USERNAME = USER");
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(regiao);
    q->Open();
    if (q->Fields(0)->AsInteger() == 0)
        RecusaHistorico(CEdit3,
                        QStringLiteral("O usuário não tem permissão para visualizar esta região "
                                       "de Venda!"),
                        mtWarning);
    lbRegiao->SetCaption(
        PegaValorCampo(QStringLiteral("ORLEX_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                       QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(), regiao)
            .toString());
}

namespace {

// The representatives serving the region given (any when 0) and, for a user who does not see
// every region, one of the user's regions.
QStringList RepresentantesDaRegiao(const QString &colunas, bool todasRegioes)
{
    // DISTINCT is needed because the join gives one row per region served: a representative of
    // regions 3 and 5 would appear twice when REGIAO is 0. The text ends inside its WHERE clause,
    // so callers add further conditions beginning with AND.
    QStringList sql{
        QStringLiteral("SELECT DISTINCT ") + colunas,
        QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE R"),
        QStringLiteral("  JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR"),
        QStringLiteral("    ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
    };
    if (!todasRegioes)
        sql << QStringLiteral("  JOIN ORLEX_FIN.REGIAO_USUARIO RU")
            << QStringLiteral("    ON RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA")
            << QStringLiteral("   AND RU.USERNAME = USER");
    sql << QStringLiteral(" WHERE (:REGIAO = 0 OR RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO)");
    return sql;
}

} // namespace

void TF_Historico_Cliente::b_RepresentanteClick(TObject *)
{
    if (ceRepresentante->CanFocus())
        ceRepresentante->SetFocus();
    QStringList sql = RepresentantesDaRegiao(
        QStringLiteral("R.NOME_FANTASIA \"Fantasia\", R.CODIGO_REPRESENTANTE \"Código\""),
        VeTodasRegioes());
    // Column 2 of the statement is the code, which serves both as the sort order and as the result
    // column requested below.
    sql << QStringLiteral("   AND UPPER(R.NOME_FANTASIA) LIKE :WordSearch")
        << QStringLiteral(" ORDER BY 2");
    const QVariant representante =
        PesquisaHistorico(sql, 2, {{QStringLiteral("REGIAO"), CEdit3->AsInteger()}});
    if (representante.isNull())
        return;
    ceRepresentante->SetValue(representante.toDouble());
    ceRepresentanteExit(ceRepresentante);
}

void TF_Historico_Cliente::ceRepresentanteExit(TObject *)
{
    const int codigo = ceRepresentante->AsInteger();
    if (codigo == 0) {
        lbRepresentante->SetCaption(QStringLiteral("< Todos >"));
        return;
    }
    // The check uses the same base statement as the search dialog, so a typed code passes only if
    // the search could have offered it. An empty result covers an unknown code, one outside the
    // chosen region and one outside the user's regions.
    QStringList sql = RepresentantesDaRegiao(QStringLiteral("R.RAZAO_SOCIAL"), VeTodasRegioes());
    sql << QStringLiteral("   AND R.CODIGO_REPRESENTANTE = :CODIGO");
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(CEdit3->AsInteger());
    q->ParamByName(QStringLiteral("CODIGO"))->SetAsInteger(codigo);
    q->Open();
    if (q->IsEmpty())
        RecusaHistorico(ceRepresentante,
                        QStringLiteral("Representante inexistente para esta Região de Venda!"),
                        mtError);
    lbRepresentante->SetCaption(q->Fields(0)->AsString());
}

void TF_Historico_Cliente::CheckBox1Click(TObject *)
{
    // The day limits and the overdue-days columns follow the same box. Switching it doesn't search
    // again, so the loaded rows stay until the next search.
    const bool dias = CheckBox1->Checked();
    SpinEdit1->SetVisible(dias);
    SpinEdit2->SetVisible(dias);
    lbAte->SetVisible(dias);
    MostraAtraso(dias);
}

void TF_Historico_Cliente::CheckBox2Click(TObject *)
{
    ComboBox1->SetVisible(CheckBox2->Checked());
}

// ---- Search ----------------------------------------------------------------------------------

void TF_Historico_Cliente::ComboCampoChange(TObject *)
{
    // Choosing the code column switches the operator to "=", so a typed code finds that customer
    // alone.
    if (ComboCampo->Text() == u"Código" && ComboBox2->Text() != u"=")
        ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("=")));
}

void TF_Historico_Cliente::edPesquisaExit(TObject *Sender)
{
    // Leaving the box with text in it starts the search, and an empty box leaves the list alone.
    if (!edPesquisa->Text().trimmed().isEmpty())
        btnLocalizarClick(Sender);
}

// Returns the tail of the condition and leaves the value to bind in FValorPesquisa, so the caller
// must read that member after the call. "Contendo" with SILVA returns " LIKE :PESQUISA" and stores
// "%SILVA%", while "Iniciado" stores "SILVA%".
QString TF_Historico_Cliente::Predicado(const QString &operador, const QString &valor)
{
    if (operador == u"Contendo") {
        FValorPesquisa = u'%' + valor + u'%';
        return QStringLiteral(" LIKE :PESQUISA");
    }
    if (operador == u"Iniciado") {
        FValorPesquisa = valor + u'%';
        return QStringLiteral(" LIKE :PESQUISA");
    }
    if (operador == u"Finalizado") {
        FValorPesquisa = u'%' + valor;
        return QStringLiteral(" LIKE :PESQUISA");
    }
    // The operator becomes part of the SQL text, where it can't be bound, so only these six are
    // accepted and any other raises.
    static const QStringList comparacoes{"=", "<", "<=", ">", ">=", "<>"};
    if (!comparacoes.contains(operador))
        throw Exception(QStringLiteral("Operador inválido: ") + operador);
    FValorPesquisa = valor;
    return u' ' + operador + QStringLiteral(" :PESQUISA");
}

void TF_Historico_Cliente::btnLocalizarClick(TObject *)
{
    // The limits are compared only while the box is checked. Equal limits pass, so 5 to 5 is
    // accepted and 10 to 5 is refused.
    if (CheckBox1->Checked() && SpinEdit2->AsInteger() < SpinEdit1->AsInteger()) {
        MessageDlg(QStringLiteral("Dias atraso inicial não pode ser maior que o final"), mtError,
                   {mbOK}, 0);
        if (SpinEdit1->CanFocus())
            SpinEdit1->SetFocus();
        return;
    }
    TDBGrid *g = cxGrid1DBBandedTableView1;
    // The customer code is the fallback when no title matches. It is also the fixed choice while
    // AprovacaoPedido_Showing is set, whatever the combo says.
    QString campo = QStringLiteral("CODIGO_CLIENTE");
    if (!AprovacaoPedido_Showing)
        for (int i = 0; i < g->ColumnCount(); ++i)
            if (g->Columns(i)->Title() == ComboCampo->Text()) {
                campo = g->Columns(i)->FieldName();
                break;
            }

    // The condition on the chosen column, its value bound.
    QString condicao;
    QVariant valor;
    const QString texto = edPesquisa->Text().trimmed();
    if (!texto.isEmpty()) {
        // The field's type decides how the value is compared, and it is read before the query is
        // closed below. A field that isn't found is treated as text.
        TField *f = Q_Cliente->FindField(campo);
        const bool numerico = f && orlex::db::IsNumericType(f->DataType());
        if (numerico) {
            double numero = 0;
            if (!TryStrToFloat(texto, numero)) {
                MessageDlg(QStringLiteral("Valor Inválido!"), mtError, {mbOK}, 0);
                return;
            }
            // The text is parsed and written back, so "007" searches as 7. Comparisons bind the
            // number itself, while the LIKE forms compare digits through TO_CHAR: "Iniciado" with
            // 12 becomes TO_CHAR(Y.CODIGO_CLIENTE) LIKE '12%' and finds 12, 120 and 1234.
            const QString comparacao = Predicado(ComboBox2->Text(), FloatToStr(numero));
            condicao = comparacao.contains(u"LIKE")
                           ? QStringLiteral("TO_CHAR(Y.") + campo + u')' + comparacao
                           : QStringLiteral("Y.") + campo + comparacao;
            valor = comparacao.contains(u"LIKE") ? FValorPesquisa : QVariant(numero);
        } else {
            // Both sides are in upper case, so the case typed doesn't matter.
            condicao = QStringLiteral("UPPER(Y.") + campo + u')' +
                       Predicado(ComboBox2->Text(), texto.toUpper());
            valor = FValorPesquisa;
        }
    }

    TCursorGuard ampulheta;
    Q_Cliente->Close();
    // When SQL_INICIAL_Filtro is filled, each search starts from that same statement and not from
    // the last one, so conditions don't pile up.
    QString sql = SQL_INICIAL_Filtro.isEmpty() ? Q_Cliente->SQL()->Text() : SQL_INICIAL_Filtro;
    if (!condicao.isEmpty()) {
        // The base statement is cut at the marker that precedes its ordering and wrapped as Y, the
        // alias the condition uses. The marker is written again before the new ORDER BY, so the
        // result can be cut in the same way.
        const qsizetype marca = sql.indexOf(orlex::collection::MarcaOrdemHistorico);
        sql = QStringLiteral("SELECT * FROM (\n") + (marca < 0 ? sql : sql.left(marca)) +
              QStringLiteral("\n) Y\n WHERE ") + condicao + u'\n' +
              orlex::collection::MarcaOrdemHistorico + QStringLiteral("\n ORDER BY Y.RAZAO_SOCIAL");
    }
    Q_Cliente->SQL()->SetText(sql);
    const bool dias = CheckBox1->Checked();
    // With the box unchecked all three go as 0, so values left in the hidden limits have no
    // effect.
    ParametroNumero(Q_Cliente, "DIAS_ATRASO", dias ? 1 : 0);
    ParametroNumero(Q_Cliente, "DIA_INICIAL", dias ? SpinEdit1->AsInteger() : 0);
    ParametroNumero(Q_Cliente, "DIA_FINAL", dias ? SpinEdit2->AsInteger() : 0);
    ParametroTexto(Q_Cliente, "TIPO_BLOQUEIO",
                   CheckBox2->Checked() ? QStringLiteral("B") : QStringLiteral("T"));
    // A combo with nothing selected has index -1, which is sent as 0.
    ParametroNumero(Q_Cliente, "TIPO_MOTIVO", qMax(ComboBox1->ItemIndex(), 0));
    ParametroNumero(Q_Cliente, "CHAVE", 0);
    ParametroNumero(Q_Cliente, "REGIAO_VENDA", CEdit3->AsInteger());
    ParametroNumero(Q_Cliente, "REPRESENTANTE", ceRepresentante->AsInteger());
    // PESQUISA occurs in the statement only when a condition was added, so it is bound under the
    // same test.
    if (!condicao.isEmpty())
        Q_Cliente->ParamByName(QStringLiteral("PESQUISA"))->SetValue(valor);
    Q_Cliente->Open();
}

// Attached in the constructor, so it formats the columns after every opening, whichever statement
// was run. Columns a statement doesn't return are skipped.
void TF_Historico_Cliente::Q_ClienteAfterOpen(TDataSet *DataSet)
{
    for (const char *campo : {"VALOR_CREDITO_TOTAL", "VALOR_DEBITO_FINANCEIRO", "SALDO_LIMITE",
                              "VALOR_VENCIDOS", "VALOR_ATRASOS"})
        if (TField *f = DataSet->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(FormatoValorListaHistorico);
    for (const char *campo : {"QTDE_VENCIDOS", "QTDE_ATRASOS"})
        if (TField *f = DataSet->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(FormatoQuantidadeHistorico);
}

// ---- Marks -----------------------------------------------------------------------------------

void TF_Historico_Cliente::Marca(TMarca marca)
{
    if (!Q_Cliente->Active() || Q_Cliente->IsEmpty())
        return;
    const int atual = Q_Cliente->RecNo();
    Q_Cliente->DisableControls();
    // Runs on every way out, including an exception. The original row is restored before the
    // controls are enabled again, so the grid doesn't show the walk through the rows.
    TScopeExit volta([&] {
        Q_Cliente->SetRecNo(atual);
        Q_Cliente->EnableControls();
    });
    for (Q_Cliente->First(); !Q_Cliente->Eof(); Q_Cliente->Next()) {
        TField *f = Q_Cliente->FieldByName(QStringLiteral("NOTIFICAR"));
        const bool marcado = f->AsInteger() != 0;
        const bool novo = marca == TMarca::Todos    ? true
                          : marca == TMarca::Nenhum ? false
                                                    : !marcado;
        if (novo == marcado)
            continue;
        Q_Cliente->Edit();
        f->SetAsInteger(novo ? 1 : 0);
        Q_Cliente->Post();
    }
}

void TF_Historico_Cliente::btnSelecionarTodosClick(TObject *)
{
    Marca(TMarca::Todos);
}

void TF_Historico_Cliente::btnDesmarcarTodosClick(TObject *)
{
    Marca(TMarca::Nenhum);
}

void TF_Historico_Cliente::btnInverterSelecaoClick(TObject *)
{
    Marca(TMarca::Inverte);
}

// ---- Collection notices ----------------------------------------------------------------------

// One notice per marked customer, with its title and cheque figures as tags, in the
// notification composer; the composer queues inside the action's own work.
void TF_Historico_Cliente::btnNotificarClick(TObject *)
{
    // Any answer other than yes, closing the dialog included, ends here with nothing created.
    if (MessageDlg(QStringLiteral("Deseja Gerar Notificações para os Clientes Selecionados?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    // The window goes first, then the entities it was given.
    TStringList entidades;
    // The list holds plain pointers, so the entities are deleted one by one here, also when an
    // exception leaves the method.
    TScopeExit libera([&] {
        for (int i = 0; i < entidades.Count(); ++i)
            delete entidades.Objects(i);
        entidades.Clear();
    });
    std::unique_ptr<TF_Notify> notify(TF_Notify::Create(this));
    if (Q_Cliente->Active()) {
        // The walk has its own block, so the grid is back on its row with controls enabled before
        // the composer is shown. Unlike Marca, this walk also runs on an empty list, hence the
        // test before the row is restored.
        const int atual = Q_Cliente->RecNo();
        Q_Cliente->DisableControls();
        TScopeExit volta([&] {
            if (Q_Cliente->Active() && !Q_Cliente->IsEmpty())
                Q_Cliente->SetRecNo(atual);
            Q_Cliente->EnableControls();
        });
        for (Q_Cliente->First(); !Q_Cliente->Eof(); Q_Cliente->Next()) {
            if (Q_Cliente->FieldByName(QStringLiteral("NOTIFICAR"))->AsInteger() != 1)
                continue;
            // Owned by the smart pointer until it joins the list, so an exception while the tags
            // are filled still frees it.
            auto entidade = std::make_unique<orlex::frame::TEntidade>();
            entidade->idEntidade =
                Q_Cliente->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString();
            double figuras[6] = {0, 0, 0, 0, 0, 0};
            // The order of these names fixes what each index of figuras means in the tags below,
            // so the two must change together.
            static const char *nomes[6] = {"QUANTIDADE_VENCIDOS",     "VALOR_VENCIDOS",
                                           "QUANTIDADE_A_VENCER",     "VALOR_A_VENCER",
                                           "QUANTIDADE_TOTAL_ABERTO", "VALOR_TOTAL_ABERTO"};
            // Titles and cheques return the same six columns, which are added together: 3 overdue
            // titles and 2 overdue cheques make figuras[0] equal to 5. A query without rows adds
            // nothing.
            for (TQuery *q : {Q_Titulo_Estat, Q_Cheque_Estat}) {
                q->Close();
                q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
                    ->SetValue(Q_Cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
                q->Open();
                if (!q->IsEmpty())
                    for (int i = 0; i < 6; ++i)
                        figuras[i] += NumeroDe(q, nomes[i]);
                q->Close();
            }
            auto numero = [](double v) { return FormatFloat(FormatoTagHistorico, v); };
            for (const char *vazia :
                 {"<EMPRESA_CNPJ>", "<EMPRESA_RAZAO_SOCIAL>", "<EMPRESA_ENDERECO>", "<EMPRESA_CEP>",
                  "<EMPRESA_UF>", "<EMPRESA_CIDADE>", "<LISTA_ANEXO>"})
                entidade->adicionarTag(QString::fromLatin1(vazia), QString());
            entidade->adicionarTag(QStringLiteral("<CLIENTE_CNPJ>"),
                                   Q_Cliente->FieldByName(QStringLiteral("CGC"))->AsString());
            entidade->adicionarTag(
                QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"),
                Q_Cliente->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
            // The even indexes are quantities and go to the LISTA tags, and the odd ones are
            // values and go to the TOTAL tags.
            entidade->adicionarTag(QStringLiteral("<CLIENTE_LISTA_ATRASADOS>"), numero(figuras[0]));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_TOTAL_ATRASADOS>"), numero(figuras[1]));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_LISTA_VENCER>"), numero(figuras[2]));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_TOTAL_VENCER>"), numero(figuras[3]));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_LISTA_ABERTOS>"), numero(figuras[4]));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_TOTAL_ABERTOS>"), numero(figuras[5]));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_LIMITE_CREDITO>"),
                                   numero(NumeroDe(Q_Cliente, "VALOR_CREDITO_TOTAL")));
            entidade->adicionarTag(QStringLiteral("<CLIENTE_SALDO_LIMITE_CREDITO>"),
                                   numero(NumeroDe(Q_Cliente, "SALDO_LIMITE")));
            // The id is copied out first, because after release the smart pointer is empty and
            // can't be read. From here the list is responsible for the entity.
            const QString id = entidade->idEntidade.toString();
            entidades.AddObject(id, entidade.release());
        }
    }
    // The composer receives a pointer to the local list and not ownership of it, so the list must
    // stay alive until the window is gone.
    notify->gerenciarNotificacoes(1, QStringLiteral("ORLEX_VEN.ENTIDADE"), &entidades,
                                  PegaEmpresa().toDouble(), true);
    notify->ShowModal();
}
