/*
 * Builds the controls and queries of six tab sheets that show the payment history of one payable
 * title, and opens those queries on request. The constructor creates the queries, hooks their
 * events and lays out panes and grids, but opens nothing. Afterwards the opening methods take the
 * key of the current Titulo row, set it as a parameter, reopen their query and in several cases
 * show or hide a tab by the result. Q_Baixa is central: its rows feed the main grid, the open
 * amount, the print button and the payment sum. The currency methods share two visibility flags
 * that drive both the pane layout and the printed report.
 */
#include "payables/PaginasHistoricoPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/ConsultasHistoricoPagar.h"
#include "payables/HistoricoPagamentoRelatorio.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"

#include <memory>

using namespace orlex::payables;

namespace {

const QString FormatoValor = QStringLiteral("##,###,##0.00");
const QString Liquidado = QStringLiteral("Liquidado");
const QString MoedaNacional = QStringLiteral("Moeda Nacional");
// Rows of the summary panes, from the pane's top.
constexpr int TopoLinha = 20, AlturaLinha = 17;

// dono owns the new control and frees it, while pai is only where it is drawn, so callers must not
// delete the result. A null nome leaves the control unnamed, which suits controls made in a loop,
// since names must be unique within one owner.
template <class T>
T *Cria(TComponent *dono, TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    auto *c = new T(dono);
    if (nome)
        c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

// AutoSize is off so the label keeps its given width when its caption is replaced later, as
// happens to the currency labels.
TLabel *Rotulo(TComponent *dono, TWinControl *pai, const char *nome, const QString &texto, int x,
               int y, int w = 80)
{
    auto *l = Cria<TLabel>(dono, pai, nome, x, y, w, 16);
    l->SetAutoSize(false);
    l->SetCaption(texto);
    return l;
}

// The fixed width matters for right alignment: with AutoSize the box would shrink to its text and
// amounts of different length would no longer end at the same x. Callers that want text at the
// left override the alignment on the returned control.
TDBText *Valor(TComponent *dono, TWinControl *pai, const char *nome, TDataSource *ds,
               const char *campo, int x, int y, int w = 100)
{
    auto *t = Cria<TDBText>(dono, pai, nome, x, y, w, 16);
    t->SetAutoSize(false);
    t->SetAlignment(taRightJustify);
    t->SetDataSource(ds);
    t->SetDataField(QString::fromLatin1(campo));
    return t;
}

// The width of 100 is only a starting value, because a panel aligned to top or bottom takes the
// width of its parent. Only altura survives the alignment.
TPanel *Painel(TComponent *dono, TWinControl *pai, const char *nome, TAlign alinhamento, int altura)
{
    auto *p = Cria<TPanel>(dono, pai, nome, 0, 0, 100, altura);
    p->SetAlign(alinhamento);
    p->SetBevelOuter(bvNone);
    return p;
}

// The grid is for viewing: it is read-only and selects whole rows. dgAlwaysShowSelection keeps the
// selected row marked after the focus moves away, which is why the colour handlers below test
// Focused() as well as the selection.
TDBGrid *Grade(TComponent *dono, TWinControl *pai, const char *nome, TDataSource *ds)
{
    auto *g = Cria<TDBGrid>(dono, pai, nome, 0, 0, 400, 200);
    g->SetAlign(alClient);
    g->SetDataSource(ds);
    g->SetReadOnly(true);
    g->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect |
                  dgAlwaysShowSelection);
    return g;
}

// The footer sums campo over the rows of the given grid, so the grid has to be created first and
// campo has to be a field of its dataset.
TGridFooter *Rodape(TComponent *dono, TWinControl *pai, TDBGrid *grade, const char *campo,
                    const QString &formato)
{
    auto *f = Cria<TGridFooter>(dono, pai, nullptr, 0, 0, 400, 20);
    f->SetAlign(alBottom);
    f->SetGrid(grade);
    f->SetSummary(QString::fromLatin1(campo), skSum, formato);
    return f;
}

TDataSource *Fonte(TComponent *dono, TDataSet *ds, const char *nome)
{
    auto *s = new TDataSource(dono);
    s->SetName(QString::fromLatin1(nome));
    s->SetDataSet(ds);
    return s;
}

// FindField is used so that a name absent from the result is skipped without an error. Field
// formats belong to the open dataset, so this is called from AfterOpen handlers.
void Formata(TDataSet *ds, std::initializer_list<const char *> campos, const QString &formato)
{
    for (const char *c : campos)
        if (TField *f = ds->FindField(QString::fromLatin1(c)))
            f->SetDisplayFormat(formato);
}

// An empty string counts as null here, but zero does not: a variant holding 0.0 converts to "0". A
// key of 0 is therefore still sent as a parameter value and not cleared.
bool Nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

} // namespace

TPaginasHistoricoPagar::TPaginasHistoricoPagar(TComponent *owner, TTabSheet *TabSheet3,
                                               TTabSheet *TabSheet6, TTabSheet *tbs_Conversao,
                                               TTabSheet *tabTitulosAdiantamento,
                                               TTabSheet *tbHistoricoCancelamentoBaixa,
                                               TTabSheet *tbsHistoricoAprovacao)
    : FHistorico(TabSheet3), FNotaEntrada(TabSheet6), FConversao(tbs_Conversao),
      FAdiantamentos(tabTitulosAdiantamento), FCancelamento(tbHistoricoCancelamentoBaixa),
      FAprovacao(tbsHistoricoAprovacao)
{
    using orlex::frame::NovaConsulta;
    // The owner passed in takes the queries, so this object keeps plain pointers to them and must
    // not use them once the owner is gone.
    Q_Baixa = NovaConsulta(owner, QStringLiteral("Q_Baixa"), SqlBaixaPagar());
    // Keeps the unmodified statement. Valor_Pago_Sem_Modalidade rewrites the text of Q_Baixa, and
    // each reopening starts again from this copy.
    sql_baixa = Q_Baixa->SQL()->Text();
    Q_Resumo = NovaConsulta(owner, QStringLiteral("Q_Resumo"), SqlResumoPagar());
    Q_ConfigOrlex = NovaConsulta(owner, QStringLiteral("Q_ConfigOrlex"), SqlConfigOrlexPagar());
    Q_Cotacao = NovaConsulta(owner, QStringLiteral("Q_Cotacao"), SqlCotacaoPagar());
    Q_NotaEntrada = NovaConsulta(owner, QStringLiteral("Q_NotaEntrada"), SqlNotaEntradaPagar());
    Q_Total = NovaConsulta(owner, QStringLiteral("Q_Total"), SqlTotalAdiantamentoPagar());
    Q_TipoBaixa = NovaConsulta(owner, QStringLiteral("Q_TipoBaixa"), SqlTipoBaixaPagar());
    Q_TitulosAdiantamento =
        NovaConsulta(owner, QStringLiteral("Q_TitulosAdiantamento"), SqlTitulosAdiantamentoPagar());
    Q_ConversaoOrigem =
        NovaConsulta(owner, QStringLiteral("Q_ConversaoOrigem"), SqlConversaoOrigemPagar());
    Q_ConversaoDestino =
        NovaConsulta(owner, QStringLiteral("Q_ConversaoDestino"), SqlConversaoDestinoPagar());
    Q_HistoricoCancelamento = NovaConsulta(owner, QStringLiteral("Q_HistoricoCancelamento"),
                                           SqlHistoricoCancelamentoPagar());
    Q_HistoricoAprovacao =
        NovaConsulta(owner, QStringLiteral("Q_HistoricoAprovacao"), SqlHistoricoAprovacaoPagar());
    Q_ValorAtualizado =
        NovaConsulta(owner, QStringLiteral("Q_ValorAtualizado"), SqlValorAtualizadoPagar());

    // Formats once a query is open (its fields exist only then).
    Q_Baixa->AfterOpen = [this](TDataSet *d) {
        Formata(d,
                {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO",
                 "VALOR_ABERTO", "VALOR_COTACAO"},
                FormatoValor);
        // The choice between the two open-amount texts depends on whether there are rows, so it is
        // made again after each opening and, in the next handler, after each closing.
        AtualizaEmAberto();
    };
    Q_Baixa->AfterClose = [this](TDataSet *) { AtualizaEmAberto(); };
    Q_Resumo->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"},
                QStringLiteral(",0.00"));
    };
    // The parameters are filled at opening time from the current title row, so callers only close
    // and open the query. It has to be closed first, since opening an active dataset does not run
    // this event.
    Q_Cotacao->BeforeOpen = [this](TDataSet *) {
        const QString origem = Origem ? Origem() : QString();
        Q_Cotacao->ParamByName(QStringLiteral("ORIGEM"))->SetAsString(origem);
        // This lambda uses Titulo without a test, so it may be called only inside the branch below
        // that has found an open, non-empty dataset.
        const auto campo = [this](const char *nome) {
            return Titulo->FieldByName(QString::fromLatin1(nome));
        };
        TParam *valor = Q_Cotacao->ParamByName(QStringLiteral("VALOR"));
        TParam *hoje = Q_Cotacao->ParamByName(QStringLiteral("HOJE"));
        TParam *indice = Q_Cotacao->ParamByName(QStringLiteral("CODIGO_INDICE"));
        if (Titulo && Titulo->Active() && !Titulo->IsEmpty()) {
            valor->SetAsFloat(campo("VALOR_CAMBIO")->AsFloat());
            // A missing date or currency index is passed on as a null parameter. Reading it as a
            // number or date would send a zero value that the query could not tell from real data.
            if (campo("DATA_EMISSAO")->IsNull())
                hoje->Clear();
            else
                hoje->SetAsDateTime(campo("DATA_EMISSAO")->AsDateTime());
            if (campo("CODIGO_INDICE")->IsNull())
                indice->Clear();
            else
                indice->SetAsFloat(campo("CODIGO_INDICE")->AsFloat());
        } else {
            // Without a title the query still opens, with a value of 0 and null date and index, so
            // the dataset is active in either case.
            valor->SetAsFloat(0);
            hoje->Clear();
            indice->Clear();
        }
    };
    Q_Cotacao->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_CAMBIO", "COTACAO_HOJE"}, QStringLiteral(",0.00"));
    };
    // Chave() gives 0 when no title is loaded, so this parameter always has a value.
    Q_NotaEntrada->BeforeOpen = [this](TDataSet *) {
        Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(Chave());
    };
    // One rule for the attachments button, shared by the open, scroll and close events: there must
    // be a callback and a current invoice row. The callback is looked up at each event, so
    // assigning AnexosNotaEntrada changes the button only at the next of these events.
    const auto botaoAnexos = [this](TDataSet *) {
        B_AnexosNotaEntrada->SetEnabled(AnexosNotaEntrada && Q_NotaEntrada->Active() &&
                                        !Q_NotaEntrada->IsEmpty());
    };
    Q_NotaEntrada->AfterOpen = [botaoAnexos](TDataSet *d) {
        Formata(d, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}, QStringLiteral(",0.00"));
        botaoAnexos(d);
    };
    Q_NotaEntrada->AfterScroll = botaoAnexos;
    Q_NotaEntrada->AfterClose = botaoAnexos;
    Q_Total->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"}, FormatoValor);
    };
    Q_TipoBaixa->AfterOpen = [](TDataSet *d) {
        Formata(d, {"VALOR_PAGO"}, QStringLiteral(",0.00"));
    };
    Q_TitulosAdiantamento->AfterOpen = [](TDataSet *d) {
        // The second section of the format writes the minus sign for negative amounts explicitly.
        Formata(d, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, QStringLiteral(",0.00;-,0.00"));
    };
    for (TQuery *q : {Q_ConversaoOrigem, Q_ConversaoDestino})
        q->AfterOpen = [](TDataSet *d) { Formata(d, {"VALOR"}, QStringLiteral(",0.00;-,0.00")); };
    Q_HistoricoCancelamento->AfterOpen = [](TDataSet *d) { Formata(d, {"VALOR"}, FormatoValor); };

    // Starts with no dataset, because Titulo is supplied later. The text controls below are bound
    // to this source now and receive data once Liga() attaches the title.
    DS_Titulo = new TDataSource(owner);
    TDataSource *dsBaixa = Fonte(owner, Q_Baixa, "DS_Baixa");
    TDataSource *dsResumo = Fonte(owner, Q_Resumo, "DS_Resumo");

    // "Histórico Pagamento": the grid over the summary panes.
    TPanel *resumo = Painel(owner, TabSheet3, "pResumo", alBottom, 150);
    pLegenda = Cria<TPanel>(owner, resumo, "pLegenda", 0, 0, 180, 150);
    pLegenda->SetBevelOuter(bvNone);
    Rotulo(owner, pLegenda, "lbLiquidacao", QStringLiteral("Liquidação"), 8, 8);
    // The red of this legend entry matches the text colour that the grid gives to rows whose
    // ESTORNO is 1.
    Rotulo(owner, pLegenda, "lbEstorno", QStringLiteral("Estorno"), 8, 26)->Font()->SetColor(clRed);
    Label45 = Rotulo(owner, pLegenda, "Label45", QStringLiteral("Cotação Dia"), 8, 52, 160);
    DBText28 = Valor(owner, pLegenda, "DBText28", DS_Titulo, "COTACAO_DIA", 8, 68, 165);
    DBText28->SetAlignment(taLeftJustify);
    b_imprimir = Cria<TSpeedButton>(owner, pLegenda, "b_imprimir", 8, 110, 90, 26);
    b_imprimir->SetCaption(QStringLiteral("Im&prime"));
    // Stays disabled until AbreBaixa() finds rows. The popup menu item checks this same state, so
    // the button is the single switch for printing.
    b_imprimir->SetEnabled(false);
    b_imprimir->OnClick = [this](TObject *s) { b_imprimirClick(s); };

    // The positions of this pane and the two foreign ones are set again by MostraPaineisMoeda().
    // Change the numbers in both places, or the layout will jump at the first switch.
    pMoedaNacional = Cria<TPanel>(owner, resumo, "pMoedaNacional", 185, 0, 608, 150);
    lbMoedaNacional = Rotulo(owner, pMoedaNacional, "lbMoedaNacional", MoedaNacional, 8, 2, 250);
    Rotulo(owner, pMoedaNacional, "lbOriginal", QStringLiteral("Original"), 8, TopoLinha);
    Valor(owner, pMoedaNacional, "DBText9", DS_Titulo, "VALOR_TITULO", 150, TopoLinha);
    Rotulo(owner, pMoedaNacional, "lbAtualizado", QStringLiteral("Atualizado"), 8,
           TopoLinha + AlturaLinha);
    Valor(owner, pMoedaNacional, "DBText10", DS_Titulo, "VALOR_ATUALIZADO", 150,
          TopoLinha + AlturaLinha);
    LbNacional =
        Rotulo(owner, pMoedaNacional, "LbNacional", Liquidado, 8, TopoLinha + 2 * AlturaLinha, 140);
    Valor(owner, pMoedaNacional, "DBText26", dsResumo, "VALOR_LIQUIDADO_N", 150,
          TopoLinha + 2 * AlturaLinha);
    // The rows from here to DBText35 are created at top 0, since their height in the pane depends
    // on which foreign rows are shown. PosicionaLinhas() gives them their real position.
    LbEstrangeira1 = Rotulo(owner, pMoedaNacional, "LbEstrangeira1", Liquidado, 8, 0, 140);
    DBText27 = Valor(owner, pMoedaNacional, "DBText27", dsResumo, "VALOR_LIQUIDADO1_E", 150, 0);
    LbEstrangeira2 = Rotulo(owner, pMoedaNacional, "LbEstrangeira2", Liquidado, 8, 0, 140);
    DBText15 = Valor(owner, pMoedaNacional, "DBText15", dsResumo, "VALOR_LIQUIDADO2_E", 150, 0);
    Label42 = Rotulo(owner, pMoedaNacional, "Label42", QStringLiteral("Em Aberto"), 8, 0);
    DBText11 = Valor(owner, pMoedaNacional, "DBText11", dsBaixa, "VALOR_ABERTO", 150, 0);
    // Occupies the same place as DBText11. One shows the open amount from the settlement rows, the
    // other the title's updated value when there are no such rows.
    DBText35 = Valor(owner, pMoedaNacional, "DBText35", DS_Titulo, "VALOR_ATUALIZADO", 150, 0);

    pCotacao = Cria<TPanel>(owner, resumo, "pCotacao", 602, 0, 76, 150);
    Rotulo(owner, pCotacao, "lbCotacao", QStringLiteral("Cotação"), 4, 2, 68);
    Valor(owner, pCotacao, "DBText36", DS_Titulo, "VALOR_CAMBIO", 2, TopoLinha, 70);
    Valor(owner, pCotacao, "DBText37", DS_Titulo, "COTACAO_HOJE", 2, TopoLinha + AlturaLinha, 70);
    pMoedaEstrangeira = Cria<TPanel>(owner, resumo, "pMoedaEstrangeira", 680, 0, 200, 150);
    lbMoedaEstrangeira =
        Rotulo(owner, pMoedaEstrangeira, "lbMoedaEstrangeira", QString(), 8, 2, 180);
    Valor(owner, pMoedaEstrangeira, "DBText38", DS_Titulo, "VALOR_TOTAL", 8, TopoLinha, 110);
    Valor(owner, pMoedaEstrangeira, "DBText39", DS_Titulo, "VALOR_ATUALIZADO_DOLAR", 8,
          TopoLinha + AlturaLinha, 110);
    Valor(owner, pMoedaEstrangeira, "DBText40", DS_Titulo, "VALOR_LIQUIDO_DOLAR", 8,
          TopoLinha + 2 * AlturaLinha, 110);
    // Both calls need the panes and rows above to exist: the first chooses the national layout,
    // the second moves the rows away from top 0.
    MostraPaineisMoeda(false);
    PosicionaLinhas();

    DBGrid1 = Grade(owner, TabSheet3, "DBGrid1", dsBaixa);
    // Field names are plain ASCII, while the titles contain accented letters and so go through
    // fromUtf8. Reading them as Latin-1 would turn each accented letter into two wrong characters.
    const struct {
        const char *campo, *titulo;
        int largura;
    } colunasBaixa[] = {
        {"CONCILIADO", "Conc.", 35},           {"DATA", "Data", 82},
        {"CODIGO_TIPO_BAIXA", "Tipo", 40},     {"CIFRA", "Moeda", 45},
        {"VALOR_BRUTO", "Bruto", 85},          {"ACRESCIMOS", "Acréscimos", 80},
        {"DESCONTOS", "Descontos", 80},        {"VALOR_LIQUIDO", "Líquido", 85},
        {"VALOR_COTACAO", "Cotação", 70},      {"CODIGO_BANCO", "Banco", 45},
        {"CODIGO_AGENCIA", "Agência", 55},     {"NUMERO_CONTA", "Conta", 70},
        {"SITUACAO", "Situação", 130},         {"DOCUMENTO", "Documento", 130},
        {"OBSERVACAO", "Observações", 160},    {"USUARIO", "Usuário", 80},
        {"DATA_CRIACAO", "Data Criação", 135}, {"DESCRICAO_ORIGEM_LANCAMENTO", "Origem", 60}};
    for (const auto &c : colunasBaixa)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // A reversal in red, the other rows in black; the selected row keeps the grid's highlight.
    DBGrid1->OnGetCellColors = [this](TObject *, int recNo, TColumn *, bool selecionada, TColor &,
                                      TColor &texto) {
        if (selecionada && DBGrid1->Focused())
            return;
        texto = DBGrid1->RowValue(recNo, QStringLiteral("ESTORNO")).toInt() == 1 ? clRed : clBlack;
    };
    auto *menuBaixa = new TPopupMenu(owner);
    auto *imprime1 = new TMenuItem(owner);
    imprime1->SetName(QStringLiteral("Imprime1"));
    imprime1->SetCaption(QStringLiteral("Imprime"));
    imprime1->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+P")));
    // The shortcut reaches this handler even while the button is disabled, so the test keeps
    // Ctrl+P from printing an empty history.
    imprime1->OnClick = [this](TObject *) {
        if (b_imprimir->Enabled())
            b_imprimir->Click();
    };
    menuBaixa->Items()->Add(imprime1);
    DBGrid1->SetPopupMenu(menuBaixa);

    // "Nota Entrada" / "Compensação": an advance's totals, the invoices, the settlements it paid.
    TDataSource *dsTotal = Fonte(owner, Q_Total, "DS_Total");
    p_Total = Painel(owner, TabSheet6, "p_Total", alTop, 44);
    const struct {
        const char *rotulo, *campo;
    } totais[] = {{"Valor Título", "VALOR_ADIANTAMENTO"},
                  {"Compensado", "T_COMPENSADO"},
                  {"Ressarcido", "T_RESARCIDO"},
                  {"Saldo", "SALDO"}};
    // Each total takes a column 110 wide and the step is 130, so the four start at 8, 138, 268 and
    // 398 with a gap of 20 between them.
    int x = 8;
    for (const auto &t : totais) {
        Rotulo(owner, p_Total, nullptr, QString::fromUtf8(t.rotulo), x, 4, 110);
        Valor(owner, p_Total, nullptr, dsTotal, t.campo, x, 22, 110);
        x += 130;
    }
    // The top of 44 is the height of p_Total, and 44 + 132 = 176 is the top of gbTipoBaixa below.
    // PreparaAdiantamento() later replaces the alignment according to the kind of title.
    gbNotaEntrada = Cria<TGroupBox>(owner, TabSheet6, "gbNotaEntrada", 0, 44, 700, 132);
    gbNotaEntrada->SetCaption(QStringLiteral("Nota Entrada"));
    TPanel *botoesNota = Painel(owner, gbNotaEntrada, "pBotoesNota", alTop, 30);
    SpeedButton6 = Cria<TSpeedButton>(owner, botoesNota, "SpeedButton6", 4, 2, 100, 26);
    SpeedButton6->SetCaption(QStringLiteral("&Vencimentos"));
    SpeedButton6->OnClick = [this](TObject *s) { SpeedButton6Click(s); };
    B_AnexosNotaEntrada =
        Cria<TSpeedButton>(owner, botoesNota, "B_AnexosNotaEntrada", 108, 2, 90, 26);
    B_AnexosNotaEntrada->SetCaption(QStringLiteral(" &Anexos"));
    B_AnexosNotaEntrada->SetEnabled(false);
    B_AnexosNotaEntrada->OnClick = [this](TObject *) {
        if (AnexosNotaEntrada)
            AnexosNotaEntrada();
    };
    TDataSource *dsNota = Fonte(owner, Q_NotaEntrada, "DS_NotaEntrada");
    dbg_NotaEntrada = Grade(owner, gbNotaEntrada, "dbg_NotaEntrada", dsNota);
    const struct {
        const char *campo, *titulo;
        int largura;
    } colunasNota[] = {{"NOTA_ENTRADA", "Nota Entrada", 80},
                       {"ESPECIE", "Espécie", 55},
                       {"SERIE", "Série", 45},
                       {"DATA_ENTRADA", "Data Entrada", 80},
                       {"DATA_EMISSAO", "Data Emissão", 80},
                       {"DESC_CATEGORIA", "Categoria", 160},
                       {"VALOR_TOTAL", "Valor Total", 90},
                       {"VALOR_PAGO", "Valor Pago", 90},
                       {"ADIANTAMENTO", "Valor Adiantamento", 110},
                       {"ORDEM_COMPRA", "Ordem Compra", 150}};
    for (const auto &c : colunasNota)
        dbg_NotaEntrada->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo),
                                   c.largura);
    // Sums VALOR_PAGO, the paid share of each invoice, and not VALOR_TOTAL. All three sections of
    // the format are alike, so the sign of the sum is not shown.
    Rodape(owner, gbNotaEntrada, dbg_NotaEntrada, "VALOR_PAGO",
           QStringLiteral(",0.00;,0.00;,0.00"));
    auto *menuNota = new TPopupMenu(owner);
    auto *vencimentos1 = new TMenuItem(owner);
    vencimentos1->SetName(QStringLiteral("Vencimentos1"));
    vencimentos1->SetCaption(QStringLiteral("&Vencimentos"));
    // Calls the button's handler directly, which would work even with the button disabled, hence
    // the test of Enabled() here.
    vencimentos1->OnClick = [this](TObject *s) {
        if (SpeedButton6->Enabled())
            SpeedButton6Click(s);
    };
    menuNota->Items()->Add(vencimentos1);
    dbg_NotaEntrada->SetPopupMenu(menuNota);
    dbg_NotaEntrada->OnDblClick = [this](TObject *) {
        if (ModificaAnexo)
            ModificaAnexo();
    };

    gbTipoBaixa = Cria<TGroupBox>(owner, TabSheet6, "gbTipoBaixa", 0, 176, 700, 150);
    gbTipoBaixa->SetCaption(QStringLiteral("Tipo Baixa"));
    gbTipoBaixa->SetAlign(alClient);
    dbg_TipoBaixa =
        Grade(owner, gbTipoBaixa, "dbg_TipoBaixa", Fonte(owner, Q_TipoBaixa, "DS_TipoBaixa"));
    dbg_TipoBaixa->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("Chave"),
                             70);
    dbg_TipoBaixa->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Número"), 100);
    dbg_TipoBaixa->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Fornecedor"), 250);
    dbg_TipoBaixa->AddColumn(QStringLiteral("DATA_BAIXA"), QStringLiteral("Data Baixa"), 80);
    dbg_TipoBaixa->AddColumn(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90);
    Rodape(owner, gbTipoBaixa, dbg_TipoBaixa, "VALOR_PAGO", QStringLiteral(",0.00"));
    // Copies the handler, so it has to stay after the assignment to dbg_NotaEntrada->OnDblClick. A
    // later change to that handler will not reach this grid.
    dbg_TipoBaixa->OnDblClick = dbg_NotaEntrada->OnDblClick;
    // Starts in the ordinary invoice mode. The call needs p_Total, gbNotaEntrada and gbTipoBaixa,
    // so it cannot move above their creation.
    PreparaAdiantamento(false);

    // "Conversão": the conversion's header over its origin and destination titles.
    TDataSource *dsDestino = Fonte(owner, Q_ConversaoDestino, "DS_ConversaoDestino");
    TPanel *cabecalho = Painel(owner, tbs_Conversao, "pConversao", alTop, 44);
    Rotulo(owner, cabecalho, nullptr, QStringLiteral("Conversão"), 8, 4);
    Valor(owner, cabecalho, "DBText44", dsDestino, "SEQUENCIAL_CONVERSAO", 8, 22, 80)
        ->SetAlignment(taLeftJustify);
    Rotulo(owner, cabecalho, nullptr, QStringLiteral("Data"), 110, 4);
    Valor(owner, cabecalho, "DBText45", dsDestino, "DATA", 110, 22, 90)
        ->SetAlignment(taLeftJustify);
    Rotulo(owner, cabecalho, nullptr, QStringLiteral("Valor"), 220, 4);
    Valor(owner, cabecalho, "DBText46", dsDestino, "VALOR", 220, 22, 100)
        ->SetAlignment(taLeftJustify);
    auto *gbOrigem = Cria<TGroupBox>(owner, tbs_Conversao, "gbOrigem", 0, 44, 700, 160);
    gbOrigem->SetCaption(QStringLiteral("Origem"));
    gbOrigem->SetAlign(alTop);
    auto *gbDestino = Cria<TGroupBox>(owner, tbs_Conversao, "gbDestino", 0, 204, 700, 160);
    gbDestino->SetCaption(QStringLiteral("Destino"));
    gbDestino->SetAlign(alClient);
    dbg_Origem =
        Grade(owner, gbOrigem, "dbg_Origem", Fonte(owner, Q_ConversaoOrigem, "DS_ConversaoOrigem"));
    dbg_Destino = Grade(owner, gbDestino, "dbg_Destino", dsDestino);
    // Both grids get the same columns and handlers, so both queries have to return these fields.
    // The handlers capture g by value, because the loop variable is gone when they run.
    for (TDBGrid *g : {dbg_Origem, dbg_Destino}) {
        g->AddColumn(QStringLiteral("CODIGO_EMPRESA_LOCAL"), QStringLiteral("Local"), 45);
        g->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 55);
        g->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("Chave"), 65);
        g->AddColumn(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Esp"), 45);
        g->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Número Título"), 110);
        g->AddColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 90);
        g->AddColumn(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 90);
        g->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 95);
        // The title shown in navy and bold, the others black; the selected row keeps the
        // highlight of the focused grid.
        g->OnGetCellColors = [this, g](TObject *, int recNo, TColumn *, bool selecionada, TColor &,
                                       TColor &texto) {
            if (selecionada && g->Focused())
                return;
            texto = TituloMostrado(g, recNo) ? clNavy : clBlack;
        };
        g->OnGetCellFontStyle = [this, g](TObject *, int recNo, TColumn *, bool,
                                          TFontStyles &estilo) {
            // Assigned only for the matching row; other rows keep the style the grid passed in.
            if (TituloMostrado(g, recNo))
                estilo = fsBold;
        };
    }

    // "Títulos de Adiantamento".
    TDataSource *dsAdiantamentos = Fonte(owner, Q_TitulosAdiantamento, "DS_TitulosAdiantamento");
    TPanel *totalPago = Painel(owner, tabTitulosAdiantamento, "pTotalPago", alBottom, 26);
    Rotulo(owner, totalPago, nullptr, QStringLiteral("Total Pago"), 8, 5);
    // TOTAL_PAGO is read from the current row, so the query itself supplies the total; nothing is
    // added up here.
    Valor(owner, totalPago, "DBText47", dsAdiantamentos, "TOTAL_PAGO", 90, 5, 110);
    dbg_TitulosAdiantamento =
        Grade(owner, tabTitulosAdiantamento, "dbg_TitulosAdiantamento", dsAdiantamentos);
    dbg_TitulosAdiantamento->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                       QStringLiteral("Chave"), 70);
    dbg_TitulosAdiantamento->AddColumn(QStringLiteral("NUMERO_TITULO"),
                                       QStringLiteral("Número Título"), 110);
    dbg_TitulosAdiantamento->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Título"), 95);
    dbg_TitulosAdiantamento->AddColumn(QStringLiteral("DATA_BAIXA"), QStringLiteral("Data Baixa"),
                                       80);
    dbg_TitulosAdiantamento->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Fornecedor"),
                                       250);
    dbg_TitulosAdiantamento->AddColumn(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"),
                                       95);

    // "Hist. Cancelamento Baixa" and "Histórico Aprovação".
    dbg_HistoricoCancelamento =
        Grade(owner, tbHistoricoCancelamentoBaixa, "dbg_HistoricoCancelamento",
              Fonte(owner, Q_HistoricoCancelamento, "DS_HistoricoCancelamento"));
    dbg_HistoricoCancelamento->AddColumn(QStringLiteral("DATA_CRIACAO"),
                                         QStringLiteral("Cancelamento"), 130);
    dbg_HistoricoCancelamento->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
    dbg_HistoricoCancelamento->AddColumn(QStringLiteral("DATA"), QStringLiteral("Baixa"), 90);
    dbg_HistoricoCancelamento->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    dbg_HistoricoAprovacao = Grade(owner, tbsHistoricoAprovacao, "dbg_HistoricoAprovacao",
                                   Fonte(owner, Q_HistoricoAprovacao, "DS_HistoricoAprovacao"));
    dbg_HistoricoAprovacao->AddColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"),
                                      120);
    dbg_HistoricoAprovacao->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 120);
    dbg_HistoricoAprovacao->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 140);
}

// Returns 0 when there is no dataset, it is closed or it has no rows. Callers pass that 0 on as
// the key instead of skipping the query, so their datasets still open and can be tested with
// IsEmpty().
double TPaginasHistoricoPagar::Chave() const
{
    if (!Titulo || !Titulo->Active() || Titulo->IsEmpty())
        return 0;
    return Titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
}

// Gives an invalid variant both when there is no title row and when the field is null, so callers
// need a single Nulo() test. nome must be a field of Titulo.
QVariant TPaginasHistoricoPagar::CampoTitulo(const char *nome) const
{
    if (!Titulo || !Titulo->Active() || Titulo->IsEmpty())
        return {};
    TField *f = Titulo->FieldByName(QString::fromLatin1(nome));
    return f->IsNull() ? QVariant() : f->Value();
}

// Called at the start of the methods that refresh bound controls, because Titulo can be assigned
// or replaced after construction. The comparison avoids attaching the same dataset again and
// refreshing the controls for nothing.
void TPaginasHistoricoPagar::Liga()
{
    if (DS_Titulo->DataSet() != Titulo)
        DS_Titulo->SetDataSet(Titulo);
}

// Reads the row by number without moving the grid's cursor, which matters because it runs while
// cells are painted. With title 100 on display, the row with key 100 is marked and the row with
// key 101 is not.
bool TPaginasHistoricoPagar::TituloMostrado(TDBGrid *grade, int recNo) const
{
    return grade->RowValue(recNo, QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).toDouble() == Chave();
}

void TPaginasHistoricoPagar::Reabre(TQuery *q, const char *parametro, const QVariant &valor)
{
    q->Close();
    TParam *p = q->ParamByName(QString::fromLatin1(parametro));
    if (Nulo(valor))
        p->Clear();
    else
        p->SetAsFloat(valor.toDouble());
    q->Open();
}

void TPaginasHistoricoPagar::AbreTotal()
{
    Liga();
    Reabre(Q_Total, "CHAVE", Chave());
}

// For an advance, the sheet shows totals, invoices and settlements, and its caption becomes
// "Compensação"; otherwise the invoices fill it alone. Only visibility and layout change here: the
// data comes from AbreTotal() and AbreConsultas().
void TPaginasHistoricoPagar::PreparaAdiantamento(bool adiantamento)
{
    p_Total->SetVisible(adiantamento);
    gbTipoBaixa->SetVisible(adiantamento);
    if (adiantamento) {
        gbNotaEntrada->SetAlign(alTop);
        // The height has to be set again, because the group box was stretched over the whole sheet
        // while it was aligned to the client area.
        gbNotaEntrada->SetHeight(132);
        FNotaEntrada->SetCaption(QStringLiteral("Compensação"));
    } else {
        gbNotaEntrada->SetAlign(alClient);
        FNotaEntrada->SetCaption(QStringLiteral("Nota Entrada"));
    }
}

// Takes the present text of Q_Baixa as the new base, for a caller that has changed the statement.
// Call it while the text still holds MarcadorFiltroBaixa: after Valor_Pago_Sem_Modalidade() the
// marker has been replaced, and the filter would become part of every later opening.
void TPaginasHistoricoPagar::GuardaSqlBaixa()
{
    sql_baixa = Q_Baixa->SQL()->Text();
}

// Decides which foreign "Liquidado" rows are shown and which currency signs the captions carry.
// The result is left in FEstrangeira1Visivel and FEstrangeira2Visivel, which PosicionaLinhas() and
// Imprime() read, so run this before printing.
void TPaginasHistoricoPagar::ConfiguraMoedas()
{
    Liga();
    Reabre(Q_ConfigOrlex, "SEQUENCIAL_TITULO_PAGAR", Chave());
    // Without a configuration row the foreign lines are hidden, and the captions stay as they
    // were.
    if (Q_ConfigOrlex->IsEmpty()) {
        FEstrangeira1Visivel = FEstrangeira2Visivel = false;
        PosicionaLinhas();
        return;
    }
    const auto config = [this](const char *c) {
        TField *f = Q_ConfigOrlex->FieldByName(QString::fromLatin1(c));
        return f->IsNull() ? QString() : f->AsString();
    };
    const auto sufixo = [](const QString &cifra) {
        return QStringLiteral(" (") + cifra + QStringLiteral(") ");
    };
    const QString cifraEstrangeira1 = config("CIFRA_ESTRANGEIRA1");
    const QString cifraInternacional1 = config("CIFRA_INTERNACIONAL1");
    const QString cifraInternacional2 = config("CIFRA_INTERNACIONAL2");
    const int contaInternacional =
        Q_ConfigOrlex->FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->AsInteger();

    // The captions are made from their plain texts each time, so a second showing never
    // repeats a sign.
    lbMoedaNacional->SetCaption(MoedaNacional + sufixo(config("CIFRA_NACIONAL")));
    lbMoedaEstrangeira->SetCaption(CampoTitulo("CIFRA").toString());
    // Must run before the branches below: for a foreign title it replaces the caption of
    // lbMoedaEstrangeira, and the last branch appends a sign to whatever caption it finds.
    MostraMoedaTitulo();
    LbEstrangeira1->SetCaption(Liquidado);
    LbEstrangeira2->SetCaption(Liquidado);
    // Three outcomes. With no signs and an account flag of 0, both foreign rows are hidden. With a
    // flag other than 1 and no international sign, only the first row appears, marked with
    // CIFRA_ESTRANGEIRA1. Otherwise each row appears only if its own international sign is filled,
    // so a flag of 1 with no such signs also hides both.
    if (cifraEstrangeira1.isEmpty() && cifraInternacional1.isEmpty() &&
        cifraInternacional2.isEmpty() && contaInternacional == 0) {
        FEstrangeira1Visivel = FEstrangeira2Visivel = false;
    } else if (contaInternacional != 1 && cifraInternacional1.isEmpty() &&
               cifraInternacional2.isEmpty()) {
        LbEstrangeira1->SetCaption(Liquidado + sufixo(cifraEstrangeira1));
        FEstrangeira1Visivel = true;
        FEstrangeira2Visivel = false;
    } else {
        // For a title whose sign is "US$" and a first international sign "EUR", the pane heading
        // becomes "US$ (EUR) " and the first row "Liquidado (EUR) ".
        if (!cifraInternacional1.isEmpty())
            lbMoedaEstrangeira->SetCaption(lbMoedaEstrangeira->Caption() +
                                           sufixo(cifraInternacional1));
        FEstrangeira1Visivel = !cifraInternacional1.isEmpty();
        if (FEstrangeira1Visivel)
            LbEstrangeira1->SetCaption(Liquidado + sufixo(cifraInternacional1));
        FEstrangeira2Visivel = !cifraInternacional2.isEmpty();
        if (FEstrangeira2Visivel)
            LbEstrangeira2->SetCaption(Liquidado + sufixo(cifraInternacional2));
    }
    PosicionaLinhas();
}

void TPaginasHistoricoPagar::PosicionaLinhas()
{
    // Rows 0 to 2 are the fixed Original, Atualizado and Liquidado lines, so the movable ones
    // begin at row 3, at 20 + 3 * 17 = 71. With one foreign row the open amount moves to 88, with
    // two to 105. A hidden row takes no space: if only the second is visible, it stands at 71.
    int linha = 3;
    const auto poe = [&linha](TControl *rotulo, TControl *valor, bool visivel) {
        rotulo->SetVisible(visivel);
        valor->SetVisible(visivel);
        if (visivel) {
            rotulo->SetTop(TopoLinha + linha * AlturaLinha);
            valor->SetTop(TopoLinha + linha * AlturaLinha);
            ++linha;
        }
    };
    poe(LbEstrangeira1, DBText27, FEstrangeira1Visivel);
    poe(LbEstrangeira2, DBText15, FEstrangeira2Visivel);
    // Only the height is set for the open-amount controls. Which of the two texts is visible is
    // left to AtualizaEmAberto().
    for (TControl *c : {static_cast<TControl *>(Label42), static_cast<TControl *>(DBText11),
                        static_cast<TControl *>(DBText35)})
        c->SetTop(TopoLinha + linha * AlturaLinha);
}

// The sign of the title's currency and the panes it needs: the quote and foreign panes for a
// title in a currency other than the national one.
void TPaginasHistoricoPagar::MostraMoedaTitulo()
{
    const QVariant indice = CampoTitulo("CODIGO_INDICE");
    const QVariant nacional = PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    // An unset national currency makes any title with an index count as foreign. With national
    // currency 1, index 2 shows the foreign panes, while index 1 or no index gives the national
    // layout.
    if (!Nulo(indice) && (Nulo(nacional) || indice.toDouble() != nacional.toDouble())) {
        MostraPaineisMoeda(true);
        const QVariant cifra =
            PegaValorCampo(QStringLiteral("ORLEX_FIN.INDICE"), QStringLiteral("CIFRA"),
                           QStringLiteral("CODIGO_INDICE"), QString(), indice);
        // A currency without a sign clears the caption, so the sign of the previously shown title
        // does not remain.
        lbMoedaEstrangeira->SetCaption(Nulo(cifra) ? QString() : cifra.toString());
    } else {
        MostraPaineisMoeda(false);
    }
}

bool TPaginasHistoricoPagar::CotacaoDiaVisivel()
{
    Liga();
    const QVariant indice = CampoTitulo("CODIGO_INDICE");
    const QVariant nacional = PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    const QVariant estrangeira1 = PegaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    // The day's rate is shown only for a currency that is neither the national nor the first
    // foreign one. With those set to 1 and 2, index 3 shows it, while 1, 2 or no index hides it. A
    // setting that is not filled excludes nothing.
    const bool visivel = !Nulo(indice) &&
                         (Nulo(nacional) || indice.toDouble() != nacional.toDouble()) &&
                         (Nulo(estrangeira1) || indice.toDouble() != estrangeira1.toDouble());
    Label45->SetVisible(visivel);
    DBText28->SetVisible(visivel);
    return visivel;
}

// Opens the full settlement list and returns whether it has rows. Opening also runs the AfterOpen
// handler, so the open amount is up to date on return.
bool TPaginasHistoricoPagar::AbreBaixa()
{
    Liga();
    Q_Baixa->Close();
    // Restores the base statement, which drops a filter left by Valor_Pago_Sem_Modalidade().
    // Parameters are set afterwards, because they belong to the statement text.
    Q_Baixa->SQL()->SetText(sql_baixa);
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->SetAsFloat(Chave());
    // The date comes from the server, so a wrong clock on the workstation does not matter, and
    // DateOf removes the time of day.
    Q_Baixa->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(DateOf(PegaDataServidor()));
    Q_Baixa->Open();
    const bool linhas = !Q_Baixa->IsEmpty();
    b_imprimir->SetEnabled(linhas);
    return linhas;
}

// Shows exactly one of the two overlapping texts: the open amount from Q_Baixa if it has rows,
// otherwise the title's updated value.
void TPaginasHistoricoPagar::AtualizaEmAberto()
{
    const bool linhas = Q_Baixa->Active() && !Q_Baixa->IsEmpty();
    DBText11->SetVisible(linhas);
    DBText35->SetVisible(!linhas);
}

// Returns the text as displayed, formatting included, so it is meant for showing and not for
// arithmetic. It depends on AtualizaEmAberto() having chosen the visible control.
QString TPaginasHistoricoPagar::EmAberto() const
{
    return DBText11->Visible() ? DBText11->Caption() : DBText35->Caption();
}

void TPaginasHistoricoPagar::AbreConsultas(int qtdeAprovacaoFinanceira)
{
    Liga();
    const double chave = Chave();
    // Has to come before Q_Resumo, whose two currency parameters are taken from this configuration
    // row. If the row is absent, both are sent as null.
    Reabre(Q_ConfigOrlex, "SEQUENCIAL_TITULO_PAGAR", chave);
    const auto moeda = [this](const char *c) {
        return Q_ConfigOrlex->IsEmpty()
                   ? QVariant()
                   : Q_ConfigOrlex->FieldByName(QString::fromLatin1(c))->Value();
    };
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial"))->SetAsFloat(chave);
    for (const char *p : {"moeda_internacional1", "moeda_internacional2"}) {
        const QVariant v = moeda(p);
        TParam *param = Q_Resumo->ParamByName(QString::fromLatin1(p));
        if (Nulo(v))
            param->Clear();
        else
            param->SetAsFloat(v.toDouble());
    }
    Q_Resumo->Open();
    // Closing and opening is enough here and for Q_NotaEntrada below, since their BeforeOpen
    // handlers fill the parameters.
    Q_Cotacao->Close();
    Q_Cotacao->Open();
    Reabre(Q_HistoricoAprovacao, "sequencial_titulo_pagar", chave);
    // A single approval is not treated as a history: a count of 1 hides the tab and 2 shows it.
    // The query is opened in both cases.
    FAprovacao->SetTabVisible(qtdeAprovacaoFinanceira > 1);
    Q_NotaEntrada->Close();
    Q_NotaEntrada->Open();
    Reabre(Q_TipoBaixa, "CHAVE", chave);
}

// Works in two steps: it first finds the conversion the title belongs to, then loads all origin
// and destination titles of that conversion.
bool TPaginasHistoricoPagar::AbreConversao()
{
    Liga();
    auto q = orlex::frame::NovaConsulta(SqlConversaoDoTituloPagar());
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(Chave());
    q->Open();
    const double conversao =
        q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->AsFloat();
    // A title without a conversion passes 0 to both queries. They are reopened even so, which
    // removes the rows of the title shown before.
    Reabre(Q_ConversaoOrigem, "SEQUENCIAL_CONVERSAO", conversao);
    Reabre(Q_ConversaoDestino, "SEQUENCIAL_CONVERSAO", conversao);
    // The destination rows alone decide whether the tab is visible, and the same answer is
    // returned to the caller.
    const bool visivel = !Q_ConversaoDestino->IsEmpty();
    FConversao->SetTabVisible(visivel);
    return visivel;
}

bool TPaginasHistoricoPagar::AbreAdiantamentos()
{
    Liga();
    Reabre(Q_TitulosAdiantamento, "sequencial_titulo_pagar", Chave());
    const bool visivel = !Q_TitulosAdiantamento->IsEmpty();
    FAdiantamentos->SetTabVisible(visivel);
    return visivel;
}

void TPaginasHistoricoPagar::AbreHistoricoCancelamento()
{
    Liga();
    Reabre(Q_HistoricoCancelamento, "sequencial_titulo", Chave());
}

// Uses a query of its own, so none of the displayed datasets is touched and it can be called at
// any moment. Returns 0 when the query gives no row.
int TPaginasHistoricoPagar::Verifica_Titulo_Compensado()
{
    auto q = orlex::frame::NovaConsulta(SqlTituloCompensadoPagar());
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(Chave());
    q->Open();
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger();
}

void TPaginasHistoricoPagar::AoMostrarHistorico()
{
    Liga();
    // Runs before the test for a title row, and can do so because CampoTitulo() copes with a
    // missing title: the panes then fall back to the national layout.
    MostraMoedaTitulo();
    if (!Titulo || !Titulo->Active() || Titulo->IsEmpty())
        return;
    // The rate of a settled title is not today's; only a row being edited takes the change.
    TField *aberto = Titulo->FieldByName(QStringLiteral("VALOR_ABERTO"));
    if (aberto->AsFloat() == 0 && (Titulo->State() == dsEdit || Titulo->State() == dsInsert))
        Titulo->FieldByName(QStringLiteral("COTACAO_HOJE"))->SetAsFloat(0);
}

// Puts back the captions without currency signs. The visibility flags and row positions are not
// touched, so rows already shown stay shown until ConfiguraMoedas() runs.
void TPaginasHistoricoPagar::RestauraLegendas()
{
    LbNacional->SetCaption(Liquidado);
    LbEstrangeira1->SetCaption(Liquidado);
    LbEstrangeira2->SetCaption(Liquidado);
    lbMoedaNacional->SetCaption(MoedaNacional);
}

void TPaginasHistoricoPagar::MostraPaineisMoeda(bool estrangeira)
{
    pLegenda->SetVisible(true);
    pMoedaNacional->SetVisible(true);
    pCotacao->SetVisible(estrangeira);
    pMoedaEstrangeira->SetVisible(estrangeira);
    pLegenda->SetLeft(0);
    if (estrangeira) {
        // The national pane is narrowed to make room: 185 + 409 = 594, just short of the quote
        // pane at 602, which ends at 678 before the foreign pane at 680. Without the foreign panes
        // it widens to 608.
        pMoedaNacional->SetBounds(185, 0, 409, pMoedaNacional->Height());
        pCotacao->SetLeft(602);
        pMoedaEstrangeira->SetLeft(680);
    } else {
        pMoedaNacional->SetBounds(185, 0, 608, pMoedaNacional->Height());
    }
}

// Sums the gross value of the settlements selected by FiltroSemModalidade, subtracting reversals.
// It reuses Q_Baixa, so the grid and the open amount then show the filtered rows; call AbreBaixa()
// afterwards to bring back the full list. The print button is not updated here.
double TPaginasHistoricoPagar::Valor_Pago_Sem_Modalidade()
{
    Liga();
    Q_Baixa->Close();
    Q_Baixa->SQL()->SetText(sql_baixa);
    // Has to follow the restored base text, since the marker is gone after the first replacement,
    // and to precede the parameters, which depend on the final text.
    SubstituiTextoSQL(Q_Baixa, MarcadorFiltroBaixa, FiltroSemModalidade);
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->SetAsFloat(Chave());
    Q_Baixa->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(DateOf(PegaDataServidor()));
    Q_Baixa->Open();
    if (Q_Baixa->IsEmpty())
        return 0;
    double total = 0;
    // The loop moves the cursor of a dataset shown in a grid. Suspending the controls avoids
    // repainting at each step, and the bookmark returns to the starting row before they are
    // switched on again.
    Q_Baixa->DisableControls();
    const TBookmark atual = Q_Baixa->GetBookmark();
    Q_Baixa->First();
    while (!Q_Baixa->Eof()) {
        const double bruto = Q_Baixa->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat();
        // Rows of 100 and 50 with ESTORNO 0 and one of 50 with ESTORNO 1 give 100 + 50 - 50 = 100.
        // Any value other than 0 counts as a reversal here.
        total += Q_Baixa->FieldByName(QStringLiteral("ESTORNO"))->AsInteger() == 0 ? bruto : -bruto;
        Q_Baixa->Next();
    }
    Q_Baixa->GotoBookmark(atual);
    Q_Baixa->EnableControls();
    return total;
}

// Asks the database again on each call and does not read the title's own VALOR_ATUALIZADO field.
// Returns 0 if there is no row.
double TPaginasHistoricoPagar::ValorAtualizado()
{
    Reabre(Q_ValorAtualizado, "SEQUENCIAL_TITULO_PAGAR", Chave());
    return Q_ValorAtualizado->IsEmpty()
               ? 0
               : Q_ValorAtualizado->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat();
}

void TPaginasHistoricoPagar::b_imprimirClick(TObject *)
{
    Imprime();
}

// Prints from the datasets as they stand and opens nothing, so AbreBaixa() and AbreConsultas()
// must have run for the current title. Captions are taken from the screen labels, which keeps the
// currency signs on paper equal to those displayed.
void TPaginasHistoricoPagar::Imprime(const QString &arquivoPdf)
{
    TLinhasMoedaHistorico linhas;
    linhas.NacionalVisivel = true;
    linhas.Nacional = LbNacional->Caption();
    linhas.Estrangeira1Visivel = FEstrangeira1Visivel;
    linhas.Estrangeira1 = LbEstrangeira1->Caption();
    ImprimeHistoricoPagamento(Titulo, Q_Baixa, Q_Resumo, linhas, arquivoPdf);
}

void TPaginasHistoricoPagar::SpeedButton6Click(TObject *)
{
    if (!Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    const int nota =
        Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsInteger();
    // Stops for a row that has no valid invoice key, so the dialog is never opened for nothing.
    if (nota < 1)
        return;
    // Created without an owner, so the unique_ptr is the only one to free it, after ShowModal()
    // has returned. The invoice key is set before showing, so that it is in place when the dialog
    // appears.
    std::unique_ptr<TF_Titulo_Pagar_Vencimentos_Notas_Entrada> dialogo(
        TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Create(nullptr));
    dialogo->pb_Sequencial_Nota_Entrada = nota;
    dialogo->ShowModal();
}
