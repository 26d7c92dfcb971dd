/*
 * Builds and runs the credit part of a customer's history: the situation panel in the header, the
 * credit form with its blocks and punctuality lists, the list of changes and the blocks by entity
 * role. Cria makes the queries before the controls bound to them; at each show AntesDoPeriodo
 * reads parameters, permissions and the customer, and DepoisDoPeriodo sets what is visible and
 * enabled. An edit goes from b_alteraClick through the field checks to b_gravarClick, which posts
 * the cached row, has it written and refreshes the panel. The enabled state of b_gravar tells
 * Habilita_Limite_Situacao whether an edit is open, so it has to be set before that method runs.
 */
#include "collection/U_Historico_Cliente_Detalhe_Credito.h"

#include "collection/U_Historico_Cliente_Detalhe_Dialogos.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "partners/LimiteCreditoInterface.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <memory>

namespace orlex::collection {

namespace {

// Creates a control owned by its parent, so it is destroyed with that parent and its name has to
// be unique among that parent's components, not in the whole window.
template <class T>
T *ControleCreditoHist(TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    auto *c = new T(pai);
    c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

// Caption label of fixed width. The labels of the panel columns depend on that width to
// right-align over their values.
TLabel *RotuloCreditoHist(TWinControl *pai, const QString &texto, int x, int y, int w = 150,
                          bool negrito = false)
{
    auto *l = new TLabel(pai);
    l->SetParent(pai);
    if (negrito)
        l->Font()->SetStyle(fsBold); // before the caption, which sizes the label
    l->SetBounds(x, y, w, 16);
    l->SetCaption(texto);
    // Set again after the caption, which may have resized the label; a right-aligned heading would
    // otherwise leave its column.
    l->SetWidth(w);
    return l;
}

// Bound value, right-aligned so that the amounts of a column line up under one another.
TDBText *ValorCreditoHist(TWinControl *pai, const char *nome, TDataSource *ds, const char *campo,
                          int x, int y, int w = 100)
{
    auto *t = ControleCreditoHist<TDBText>(pai, nome, x, y, w, 16);
    t->SetDataSource(ds);
    t->SetDataField(QLatin1String(campo));
    t->SetAlignment(taRightJustify);
    return t;
}

TDBEdit *EditCreditoHist(TWinControl *pai, const char *nome, TDataSource *ds, const char *campo,
                         int x, int y, int w)
{
    auto *e = ControleCreditoHist<TDBEdit>(pai, nome, x, y, w, 22);
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

// Check box over a numeric flag: 1 is ticked and 0 is not, the same values that the code of this
// page compares with.
TDBCheckBox *CaixaCreditoHist(TWinControl *pai, const char *nome, const QString &titulo,
                              TDataSource *ds, const char *campo, int x, int y, int w)
{
    auto *c = ControleCreditoHist<TDBCheckBox>(pai, nome, x, y, w, 20);
    c->SetCaption(titulo);
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
    c->SetValueChecked(QStringLiteral("1"));
    c->SetValueUnchecked(QStringLiteral("0"));
    return c;
}

// These are speed buttons, which do not take the focus. Clicking one therefore does not make the
// active edit run its exit handler, which is why b_gravarClick runs the checks itself.
TSpeedButton *BotaoCreditoHist(TWinControl *pai, const char *nome, const QString &titulo, int x,
                               int y, int w = 90)
{
    auto *b = ControleCreditoHist<TSpeedButton>(pai, nome, x, y, w, 25);
    b->SetCaption(titulo);
    return b;
}

// Read-only list that fills the rest of its parent and selects whole rows. Panels aligned to the
// top of the same parent keep their strip above it.
TDBGrid *GradeCreditoHist(TWinControl *pai, const char *nome, TDataSource *ds)
{
    auto *g = ControleCreditoHist<TDBGrid>(pai, nome, 0, 0, 600, 200);
    g->SetAlign(alClient);
    g->SetDataSource(ds);
    g->SetReadOnly(true);
    g->SetColumnAutoWidth(true);
    g->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect |
                  dgAlwaysShowSelection);
    return g;
}

// Makes a query and its data source, which is returned through ds. The source's name replaces the
// first two characters of the query's: "Q_Bloqueio" gives "DS_Bloqueio", so the name passed must
// start with "Q_".
TQuery *ConsultaCreditoHist(TComponent *dono, const char *nome, const QStringList &sql,
                            TDataSource *&ds)
{
    TQuery *q = orlex::frame::NovaConsulta(dono, QLatin1String(nome), sql);
    ds = new TDataSource(dono);
    ds->SetName(QStringLiteral("DS_") + QLatin1String(nome).mid(2));
    ds->SetDataSet(q);
    return q;
}

// Applies one display format to the fields listed. A column that the current statement does not
// return is skipped, so statements with different columns can share a list.
void FormatoDinheiroHist(TDataSet *q, std::initializer_list<const char *> campos,
                         const QString &formato)
{
    for (const char *campo : campos)
        if (TField *f = q->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(formato);
}

// Reads the rows again with the parameters set before, so it suits a query that has already been
// opened for this customer.
void Reabre(TQuery *q)
{
    q->Close();
    q->Open();
}

} // namespace

THistoricoClienteCredito::~THistoricoClienteCredito() = default;

// Code of the customer in the opener's row, or 0 when there is no dataset, it is closed or it has
// no row. b_bloquearClick and the timer handler take 0 as "no customer" and stop.
double THistoricoClienteCredito::CodigoCliente() const
{
    TDataSet *c = FDetalhe->Cliente();
    if (!c || !c->Active() || c->IsEmpty())
        return 0;
    return c->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat();
}

// ---- Creation ------------------------------------------------------------------------------

void THistoricoClienteCredito::Cria(IHistoricoClienteDetalhe &detalhe)
{
    // Only the address is kept, so the detail must outlive this page. The queries and the timer
    // are owned by the window, not by this object.
    FDetalhe = &detalhe;
    TForm *dono = detalhe.Janela();
    Q_Cliente = ConsultaCreditoHist(dono, "Q_Cliente_Credito", SqlClienteCredito(),
                                    DS_Cliente_Credito);
    // With cached updates a Post changes only the local row. The actual write is the separate call
    // to GravaCreditoCliente in b_gravarClick, and a failure there can return the row to edit.
    Q_Cliente->SetCachedUpdates(true);
    U_Cliente = new TUpdateSQL(dono);
    U_Cliente->ModifySQL()->SetText(SqlAtualizaClienteCredito().join(u'\n'));
    Q_Cliente->SetUpdateObject(U_Cliente);
    Q_Cliente->BeforePost = [this](TDataSet *) { Q_ClienteBeforePost(); };
    Q_Cliente->AfterOpen = [this](TDataSet *) { Q_ClienteAfterOpen(); };
    // Opened later. The parameters are not read yet, so the plain statement is set for now and
    // Atualiza_Situacao_Credito replaces it with the one that applies.
    Q_Credito_Cliente = ConsultaCreditoHist(dono, "Q_Credito_Cliente", SqlCreditoCliente(false),
                                            DS_Credito_Cliente);
    Q_Credito_Cliente->AfterOpen = [this](TDataSet *) { Q_Credito_ClienteAfterOpen(); };
    Q_HistoricoPontualidade = ConsultaCreditoHist(dono, "Q_HistoricoPontualidade",
                                                  SqlHistoricoPontualidade(),
                                                  DS_HistoricoPontualidade);
    Q_Historico_Alteracao = ConsultaCreditoHist(dono, "Q_Historico_Alteracao",
                                                SqlHistoricoAlteracao(), DS_Historico_Alteracao);
    Q_Bloqueio = ConsultaCreditoHist(dono, "Q_Bloqueio", SqlBloqueios(), DS_Bloqueio);
    Q_Bloqueio_Entidade = ConsultaCreditoHist(dono, "Q_Bloqueio_Entidade", SqlBloqueiosEntidade(),
                                              DS_Bloqueio_Entidade);
    // The timer starts disabled and is switched on when a replicated refresh has to be tried
    // again. Its handler disables it first, so each start gives a single tick after one second.
    TimerAtualizaCredito = new TTimer(dono);
    TimerAtualizaCredito->SetName(QStringLiteral("TimerAtualizaCredito"));
    TimerAtualizaCredito->SetEnabled(false);
    TimerAtualizaCredito->SetInterval(1000);
    TimerAtualizaCredito->OnTimer = [this](TObject *) { TimerAtualizaCreditoTimer(); };

    // The panel and each page are optional. When the detail has no such place the controls stay
    // null, and this is why later methods test them before use. The data sources must exist by
    // now, because the controls are bound to them here.
    if (TWinControl *painel = detalhe.PainelCredito())
        CriaPainel(painel);
    if ((FCredito = detalhe.Pagina(QStringLiteral("TabSheet10"))))
        CriaCredito(FCredito);
    if ((FHistorico = detalhe.Pagina(QStringLiteral("TabSheet13"))))
        CriaHistorico(FHistorico);
    if ((FEntidades = detalhe.Pagina(QStringLiteral("TabSheet11"))))
        CriaEntidades(FEntidades);
}

// Lays out two value columns over the same query, "Cliente" at 150 and "Rede" at 252. Four of the
// five rows show the same field in both columns; the order limit differs, with
// VALOR_LIMITE_PEDIDO_REDE for the network. Ajusta_Colunas_Rede decides which column is seen.
void THistoricoClienteCredito::CriaPainel(TWinControl *pai)
{
    gbSituacaoCliente = ControleCreditoHist<TGroupBox>(pai, "gbSituacaoCliente", 0, 0, 360, 120);
    gbSituacaoCliente->SetAlign(alClient);
    gbSituacaoCliente->SetCaption(QStringLiteral("Situação do Cliente "));
    TWinControl *g = gbSituacaoCliente;
    dbtSituacaoPainel = ControleCreditoHist<TDBText>(g, "dbtSituacaoPainel", 8, 16, 130, 16);
    dbtSituacaoPainel->SetDataSource(DS_Credito_Cliente);
    dbtSituacaoPainel->SetDataField(QStringLiteral("DESCRICAO_SITUACAO"));
    dbtSituacaoPainel->Font()->SetStyle(fsBold);
    lblCliente = RotuloCreditoHist(g, QStringLiteral("Cliente"), 150, 16, 100, true);
    lblCliente->SetAlignment(taRightJustify);
    lblRede = RotuloCreditoHist(g, QStringLiteral("Rede"), 252, 16, 100, true);
    lblRede->SetAlignment(taRightJustify);
    // Rows start at 33, 49, 65, 81 and 97; the last one ends at 113, inside the panel's normal
    // height of 120.
    const int y0 = 33, passo = 16;
    RotuloCreditoHist(g, QStringLiteral("Limite Crédito"), 8, y0);
    RotuloCreditoHist(g, QStringLiteral("Débito"), 8, y0 + passo);
    RotuloCreditoHist(g, QStringLiteral("Disponível p/ Compra"), 8, y0 + 2 * passo);
    // Kept in a member because DBComboLimitePorChange changes its caption to follow the type of
    // limit.
    lblLimitePedidoPainel = RotuloCreditoHist(g, QStringLiteral("Limite p/ Pedido"), 8, y0 + 3 * passo);
    RotuloCreditoHist(g, QStringLiteral("Pedidos à Faturar"), 8, y0 + 4 * passo);
    dbtLimiteCliente = ValorCreditoHist(g, "dbtLimiteCliente", DS_Credito_Cliente, "VALOR_CREDITO_TOTAL", 150, y0);
    dbtDebitoCliente = ValorCreditoHist(g, "dbtDebitoCliente", DS_Credito_Cliente, "VALOR_DEBITO_FINANCEIRO", 150, y0 + passo);
    dbtDisponivelCliente = ValorCreditoHist(g, "dbtDisponivelCliente", DS_Credito_Cliente, "VALOR_DISPONIVEL", 150, y0 + 2 * passo);
    dbtLimitePedidoCliente = ValorCreditoHist(g, "dbtLimitePedidoCliente", DS_Credito_Cliente, "VALOR_LIMITE_PEDIDO", 150, y0 + 3 * passo);
    dbtPedidosCliente = ValorCreditoHist(g, "dbtPedidosCliente", DS_Credito_Cliente, "VALOR_DEBITO_PEDIDOS_PENDENTES", 150, y0 + 4 * passo);
    dbtLimiteRede = ValorCreditoHist(g, "dbtLimiteRede", DS_Credito_Cliente, "VALOR_CREDITO_TOTAL", 252, y0);
    dbtDebitoRede = ValorCreditoHist(g, "dbtDebitoRede", DS_Credito_Cliente, "VALOR_DEBITO_FINANCEIRO", 252, y0 + passo);
    dbtDisponivelRede = ValorCreditoHist(g, "dbtDisponivelRede", DS_Credito_Cliente, "VALOR_DISPONIVEL", 252, y0 + 2 * passo);
    dbtLimitePedidoRede = ValorCreditoHist(g, "dbtLimitePedidoRede", DS_Credito_Cliente, "VALOR_LIMITE_PEDIDO_REDE", 252, y0 + 3 * passo);
    dbtPedidosRede = ValorCreditoHist(g, "dbtPedidosRede", DS_Credito_Cliente, "VALOR_DEBITO_PEDIDOS_PENDENTES", 252, y0 + 4 * passo);
    pnlObservacaoAtualizacao = ControleCreditoHist<TPanel>(g, "pnlObservacaoAtualizacao", 2, 116, 356, 43);
    pnlObservacaoAtualizacao->SetAlign(alBottom);
    pnlObservacaoAtualizacao->SetBevelOuter(bvNone);
    mmObservacaoAtualizacao = ControleCreditoHist<TDBMemo>(pnlObservacaoAtualizacao, "mmObservacaoAtualizacao", 4, 2, 318, 38);
    mmObservacaoAtualizacao->SetDataSource(DS_Credito_Cliente);
    mmObservacaoAtualizacao->SetDataField(QStringLiteral("OBSERVACAO_ATUALIZACAO"));
    mmObservacaoAtualizacao->SetReadOnly(true);
    btnAtualizaLimiteCredito = BotaoCreditoHist(pnlObservacaoAtualizacao, "btnAtualizaLimiteCredito", QStringLiteral("↻"), 326, 8, 26);
    btnAtualizaLimiteCredito->SetHint(QStringLiteral("Atualizar Situação do Cliente"));
    btnAtualizaLimiteCredito->OnClick = [this](TObject *) { btnAtualizaLimiteCreditoClick(); };
    // Hidden until Atualiza_Situacao_Credito finds that the replicated limit is in use, when the
    // panel also grows by the 43 pixels of this strip.
    pnlObservacaoAtualizacao->SetVisible(false);
}

// Builds the credit form at the top and, below it, a page control with the blocks and the
// punctuality history. What is enabled is left to HabilitaAlteracao, b_alteraClick and
// Habilita_Limite_Situacao, so a new edit field has to be added to their lists as well.
void THistoricoClienteCredito::CriaCredito(TTabSheet *pagina)
{
    TDataSource *ds = DS_Cliente_Credito;
    gbCadastro = ControleCreditoHist<TGroupBox>(pagina, "gbCadastro", 0, 0, 900, 236);
    gbCadastro->SetAlign(alTop);
    gbCadastro->SetCaption(QStringLiteral("Cadastro"));
    TWinControl *g = gbCadastro;
    RotuloCreditoHist(g, QStringLiteral("Limite de Crédito"), 8, 18);
    DBEdit1 = EditCreditoHist(g, "DBEdit1", ds, "LIMITE_CREDITO", 8, 34, 110);
    RotuloCreditoHist(g, QStringLiteral("Situação Cliente"), 130, 18);
    edtSituacaoCliente = EditCreditoHist(g, "edtSituacaoCliente", ds, "CODIGO_SITUACAO", 130, 34, 60);
    edtSituacaoCliente->OnExit = [this](TObject *) { edtSituacaoClienteExit(); };
    // F3 opens the same search as the button, and only while the button is enabled, so the key
    // follows the rules of Habilita_Limite_Situacao too.
    edtSituacaoCliente->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3 && b_situacao->Enabled())
            b_situacaoClick();
    };
    b_situacao = BotaoCreditoHist(g, "b_situacao", QStringLiteral("..."), 192, 33, 24);
    b_situacao->OnClick = [this](TObject *) { b_situacaoClick(); };
    dbtDescricaoSituacao = ControleCreditoHist<TDBText>(g, "dbtDescricaoSituacao", 222, 37, 220, 16);
    dbtDescricaoSituacao->SetDataSource(ds);
    dbtDescricaoSituacao->SetDataField(QStringLiteral("DESCRICAO_SITUACAO"));
    b_altera = BotaoCreditoHist(g, "b_altera", QStringLiteral("&Alterar"), 450, 32, 80);
    b_altera->OnClick = [this](TObject *) { b_alteraClick(); };
    b_gravar = BotaoCreditoHist(g, "b_gravar", QStringLiteral("&Gravar"), 534, 32, 80);
    b_gravar->OnClick = [this](TObject *) { b_gravarClick(); };

    lblLimitePor = RotuloCreditoHist(g, QStringLiteral("Limite por"), 8, 64);
    DBComboLimitePor = ControleCreditoHist<TDBComboBox>(g, "DBComboLimitePor", 8, 80, 80, 22);
    DBComboLimitePor->SetStyle(csDropDownList);
    // The texts are the values of DEC_TIPO_LIMITE_PEDIDO itself. Q_ClienteBeforePost compares with
    // "Pedido" to get the stored letter, so changing a text here means changing that test.
    DBComboLimitePor->SetItems({QStringLiteral("Pedido"), QStringLiteral("Dia")});
    DBComboLimitePor->SetDataSource(ds);
    DBComboLimitePor->SetDataField(QStringLiteral("DEC_TIPO_LIMITE_PEDIDO"));
    DBComboLimitePor->OnChange = [this](TObject *) { DBComboLimitePorChange(); };
    DBEdit3 = EditCreditoHist(g, "DBEdit3", ds, "LIMITE_PEDIDO", 92, 80, 110);
    DBCheckBox4 = CaixaCreditoHist(g, "DBCheckBox4", QStringLiteral("Percentual mora diária"), ds,
                                   "UTILIZA_MORA_DIARIA", 220, 81, 170);
    DBCheckBox4->OnClick = [this](TObject *) { DBCheckBox4Click(); };
    DBEdit2 = EditCreditoHist(g, "DBEdit2", ds, "PERCENTUAL_MORA_DIARIA", 392, 80, 70);
    DBEdit2->OnExit = [this](TObject *) { DBEdit2Exit(); };
    RotuloCreditoHist(g, QStringLiteral("%"), 466, 83, 16);

    DBCheckBox1 = CaixaCreditoHist(g, "DBCheckBox1", QStringLiteral("Bloqueio Automático"), ds,
                                   "BLOQUEIO_AUTOMATICO", 8, 112, 160);
    DBCheckBox1->OnClick = [this](TObject *) { DBCheckBox1Click(); };
    RotuloCreditoHist(g, QStringLiteral("Quantidade Dias Bloqueio"), 172, 114, 160);
    DBEdit4 = EditCreditoHist(g, "DBEdit4", ds, "QUANTIDADE_DIAS_BLOQUEIO", 330, 110, 50);
    DBCheckBox2 = CaixaCreditoHist(g, "DBCheckBox2", QStringLiteral("Bloqueio por Limite de Crédito"),
                                   ds, "BLOQUEIO_LIMITE", 400, 112, 230);
    DBCheckBox3 = CaixaCreditoHist(g, "DBCheckBox3",
                                   QStringLiteral("Participa das Consultas de Crédito"), ds,
                                   "PARTICIPA_CREDITO", 8, 140, 250);
    RotuloCreditoHist(g, QStringLiteral("Grau Recebimento"), 270, 142, 120);
    DBEdit5 = EditCreditoHist(g, "DBEdit5", ds, "GRAU_RECEBIMENTO", 392, 138, 70);
    DBEdit5->OnExit = [this](TObject *) { DBEdit5Exit(); };
    RotuloCreditoHist(g, QStringLiteral("%"), 466, 141, 16);
    DBCheckBox5 = CaixaCreditoHist(g, "DBCheckBox5", QStringLiteral("Isenta Política Pontualidade"),
                                   ds, "ISENTA_POLITICA_PONTUALIDADE", 8, 168, 230);
    // Normal place of the box below. Posiciona_Limite_Solicitado moves the box while a requested
    // limit is shown and uses these two values to put it back.
    FEsquerdaIgnorar = 250;
    FTopoIgnorar = 168;
    ckbIgnorarLimiteCreditoMatriz = CaixaCreditoHist(
        g, "ckbIgnorarLimiteCreditoMatriz", QStringLiteral("Ignorar Limite de Crédito da Matriz"),
        ds, "IGNORAR_LIMITE_CREDITO_MATRIZ", FEsquerdaIgnorar, FTopoIgnorar, 270);
    ckbIgnorarLimiteCreditoMatriz->OnClick = [this](TObject *) {
        ckbIgnorarLimiteCreditoMatrizClick();
    };
    SpdB_SolicitarCredito = BotaoCreditoHist(g, "SpdB_SolicitarCredito",
                                             QStringLiteral("Solicitar Crédito"), 534, 164, 130);
    SpdB_SolicitarCredito->OnClick = [this](TObject *) { SpdB_SolicitarCreditoClick(); };

    pnlLimiteSolicitado = ControleCreditoHist<TPanel>(g, "pnlLimiteSolicitado", 640, 18, 200, 44);
    pnlLimiteSolicitado->SetColor(TColor(0x00C0FFFF));
    RotuloCreditoHist(pnlLimiteSolicitado, QStringLiteral("Limite Solicitado"), 6, 2, 180);
    // Shows the requested amount only; Posiciona_Limite_Solicitado supplies the value and makes
    // the panel visible when it is above zero.
    DBEditLimiteSolicitado = EditCreditoHist(pnlLimiteSolicitado, "DBEditLimiteSolicitado", ds,
                                             "VALOR_SOLICITADO", 6, 18, 120);
    DBEditLimiteSolicitado->SetReadOnly(true);
    DBEditLimiteSolicitado->SetEnabled(false);
    pnlLimiteSolicitado->SetVisible(false);

    FTopoAlteracao = 196;
    pnlAlteracaoLimite = ControleCreditoHist<TPanel>(g, "pnlAlteracaoLimite", 4, FTopoAlteracao, 880, 34);
    pnlAlteracaoLimite->SetBevelOuter(bvNone);
    TWinControl *a = pnlAlteracaoLimite;
    RotuloCreditoHist(a, QStringLiteral("Motivo"), 4, 0, 60);
    auto *motivo = ControleCreditoHist<TDBText>(a, "dbtMotivoAltLimite", 4, 16, 400, 16);
    motivo->SetDataSource(ds);
    motivo->SetDataField(QStringLiteral("MOTIVO_ALT_LIMITE_CREDITO"));
    RotuloCreditoHist(a, QStringLiteral("Em avaliação até"), 420, 0, 110);
    auto *prazo = ControleCreditoHist<TDBText>(a, "dbtPrazoAvaliacao", 420, 16, 110, 16);
    prazo->SetDataSource(ds);
    prazo->SetDataField(QStringLiteral("PRAZO_AVALIACAO_DIAS"));
    RotuloCreditoHist(a, QStringLiteral("Limite alterado por"), 546, 0, 140);
    auto *usuario = ControleCreditoHist<TDBText>(a, "dbtUsuarioAltLimite", 546, 16, 200, 16);
    usuario->SetDataSource(ds);
    usuario->SetDataField(QStringLiteral("USUARIO_ALT_LIMITE_CREDITO"));

    auto *sub = ControleCreditoHist<TPageControl>(pagina, "PageControlCredito", 0, 236, 900, 300);
    sub->SetAlign(alClient);
    // The two sheets are owned by the window and shown in the inner page control, whereas the
    // controls inside them are owned by their sheet.
    TabBloqueios = new TTabSheet(FDetalhe->Janela());
    TabBloqueios->SetName(QStringLiteral("TabBloqueios"));
    TabBloqueios->SetPageControl(sub);
    TabBloqueios->SetCaption(QStringLiteral("Bloqueios"));
    auto *barraBloqueio = ControleCreditoHist<TPanel>(TabBloqueios, "pnlBloqueio", 0, 0, 900, 32);
    barraBloqueio->SetAlign(alTop);
    barraBloqueio->SetBevelOuter(bvNone);
    b_bloquear = BotaoCreditoHist(barraBloqueio, "b_bloquear", QStringLiteral("&Bloquear / Inativar"), 4, 3, 150);
    b_bloquear->OnClick = [this](TObject *) { b_bloquearClick(); };
    DBGridBloqueio = GradeCreditoHist(TabBloqueios, "DBGridBloqueio", DS_Bloqueio);
    DBGridBloqueio->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 150);
    DBGridBloqueio->AddColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 100);
    DBGridBloqueio->AddColumn(QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 200);
    DBGridBloqueio->AddColumn(QStringLiteral("DESCRICAO_TIPO_MOTIVO"), QStringLiteral("Tipo Motivo"), 160);
    DBGridBloqueio->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
    DBGridBloqueio->AddColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 300);

    TabHistoricoPontualidade = new TTabSheet(FDetalhe->Janela());
    TabHistoricoPontualidade->SetName(QStringLiteral("TabHistoricoPontualidade"));
    TabHistoricoPontualidade->SetPageControl(sub);
    TabHistoricoPontualidade->SetCaption(QStringLiteral("Histórico Pontualidade"));
    auto *barraPontualidade =
        ControleCreditoHist<TPanel>(TabHistoricoPontualidade, "pnlPontualidade", 0, 0, 900, 32);
    barraPontualidade->SetAlign(alTop);
    barraPontualidade->SetBevelOuter(bvNone);
    btnDescongelar = BotaoCreditoHist(barraPontualidade, "btnDescongelar", QStringLiteral("&Descongelar"), 4, 3, 110);
    btnDescongelar->OnClick = [this](TObject *) { btnDescongelarClick(); };
    DBGridHistoricoPontualidade =
        GradeCreditoHist(TabHistoricoPontualidade, "DBGridHistoricoPontualidade", DS_HistoricoPontualidade);
    DBGridHistoricoPontualidade->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data / Hora"), 150);
    DBGridHistoricoPontualidade->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
    DBGridHistoricoPontualidade->AddColumn(QStringLiteral("ID_PARAMETROS_PONTUALIDADE"), QStringLiteral("Faixa Pontualidade"), 120);
    // The column holds 1 or 0 and is drawn as a check box, ticked for 1.
    TColumn *congelado = DBGridHistoricoPontualidade->AddColumn(
        QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Limite Congelado"), 110);
    congelado->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    DBGridHistoricoPontualidade->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Prazo Anterior"), 200);
    sub->SetActivePage(TabBloqueios);
}

// Builds the period bar and the list of changes. The dates stay empty here:
// PreparaHistoricoAlteracao fills them before the filter runs, since the filter refuses an empty
// date.
void THistoricoClienteCredito::CriaHistorico(TTabSheet *pagina)
{
    auto *barra = ControleCreditoHist<TPanel>(pagina, "pnlPeriodoHistorico", 0, 0, 900, 34);
    barra->SetAlign(alTop);
    barra->SetBevelOuter(bvNone);
    RotuloCreditoHist(barra, QStringLiteral("Período"), 6, 9, 50);
    cxDateEdit1 = ControleCreditoHist<TDateEdit>(barra, "cxDateEdit1", 58, 6, 100, 22);
    RotuloCreditoHist(barra, QStringLiteral("até"), 164, 9, 24);
    cxDateEdit2 = ControleCreditoHist<TDateEdit>(barra, "cxDateEdit2", 190, 6, 100, 22);
    B_FiltroHistorico = BotaoCreditoHist(barra, "B_FiltroHistorico", QStringLiteral("Filtrar"), 298, 4, 80);
    B_FiltroHistorico->OnClick = [this](TObject *) { B_FiltroHistoricoClick(); };
    DBGridHistoricoAlteracao = GradeCreditoHist(pagina, "DBGridHistoricoAlteracao", DS_Historico_Alteracao);
    DBGridHistoricoAlteracao->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 150);
    DBGridHistoricoAlteracao->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuario"), 100);
    DBGridHistoricoAlteracao->AddColumn(QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 360);
    DBGridHistoricoAlteracao->AddColumn(QStringLiteral("MOTIVO_ALT_LIMITE_CREDITO"), QStringLiteral("Motivo"), 260);
    DBGridHistoricoAlteracao->AddColumn(QStringLiteral("PRAZO_AVALIACAO_DIAS"), QStringLiteral("Prazo Avaliação"), 110);
}

// Builds the list of blocks by entity role. DepoisDoPeriodo hides the whole page and leaves its
// query closed when the company does not use these blocks.
void THistoricoClienteCredito::CriaEntidades(TTabSheet *pagina)
{
    auto *barra = ControleCreditoHist<TPanel>(pagina, "pnlBloqueioEntidade", 0, 0, 900, 32);
    barra->SetAlign(alTop);
    barra->SetBevelOuter(bvNone);
    b_bloquear_entidade = BotaoCreditoHist(barra, "b_bloquear_entidade", QStringLiteral("B&loquear"), 4, 3, 100);
    b_bloquear_entidade->OnClick = [this](TObject *) { b_bloquear_entidadeClick(); };
    DBGridBloqueioEntidade = GradeCreditoHist(pagina, "DBGridBloqueioEntidade", DS_Bloqueio_Entidade);
    DBGridBloqueioEntidade->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 150);
    DBGridBloqueioEntidade->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Tipo Entidade"), 180);
    DBGridBloqueioEntidade->AddColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 100);
    DBGridBloqueioEntidade->AddColumn(QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 260);
    DBGridBloqueioEntidade->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
}

// ---- Show ----------------------------------------------------------------------------------

void THistoricoClienteCredito::AntesDoPeriodo()
{
    // The order matters. The flag goes off first, so that a click of the matrix box caused by
    // loading the row does nothing. The customer row is opened before Ajusta_Colunas_Rede, which
    // reads its ignore flag, and the parameters come before Atualiza_Situacao_Credito, which
    // chooses the statement by them.
    FMostrando = false;
    Parametros = LeParametrosCredito(FDetalhe->EmpresaPadrao());
    Permissao = LePermissaoCredito();
    AbreCliente();
    Ajusta_Colunas_Rede();
    Atualiza_Situacao_Credito();
}

// Reads the credit row again from the database. Whatever was being edited and not saved is dropped
// by the close.
void THistoricoClienteCredito::AbreCliente()
{
    Q_Cliente->Close();
    Q_Cliente->ParamByName(QStringLiteral("CLIENTE"))->SetAsFloat(CodigoCliente());
    Q_Cliente->Open();
}

// Second half of the show: applies permissions and parameters to the controls and fills the lists.
// It relies on AntesDoPeriodo having read Permissao and Parametros and opened Q_Cliente.
void THistoricoClienteCredito::DepoisDoPeriodo()
{
    Verifica_Bloqueio();
    if (b_altera)
        b_altera->SetEnabled(Permissao.AjustarLimite == 1);
    if (b_bloquear)
        b_bloquear->SetEnabled(Permissao.PermiteBloqueio == 1);
    if (gbCadastro) {
        // Locks the form first. This call also greys DBEdit2, so the colour that depends on the
        // daily-interest flag has to be set after it.
        HabilitaAlteracao(false);
        DBEdit2->SetColor(!Q_Cliente->IsEmpty() &&
                                  Q_Cliente->FieldByName(QStringLiteral("UTILIZA_MORA_DIARIA"))->AsFloat() != 0
                              ? clWindow
                              : clBtnFace);
        // Called directly so that the panel's caption matches the loaded row even when the user
        // has not touched the combo.
        DBComboLimitePorChange();
        pnlAlteracaoLimite->SetVisible(Parametros.SolicitaMotivo == 1);
    }
    if (FEntidades) {
        const bool usa = FDetalhe->UtilizaBloqueioEntidade() == 1;
        FEntidades->SetTabVisible(usa);
        if (usa) {
            // The entity's key comes from the opener's row, not from Q_Cliente, and selects the
            // blocks of the entity and not of the customer code.
            Q_Bloqueio_Entidade->Close();
            Q_Bloqueio_Entidade->ParamByName(QStringLiteral("ID_ENTIDADE"))
                ->SetValue(FDetalhe->Cliente()->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsVariant());
            Q_Bloqueio_Entidade->Open();
            b_bloquear_entidade->SetEnabled(Permissao.BloquearEntidade == 1);
        }
    }
    if (FHistorico)
        PreparaHistoricoAlteracao();
    if (TabHistoricoPontualidade) {
        const bool politica = Parametros.AtivaPoliticaPontualidade == 1;
        TabHistoricoPontualidade->SetTabVisible(politica);
        // The query runs only under the punctuality policy; without it the sheet is hidden and
        // there is nothing to fill.
        if (politica) {
            Q_HistoricoPontualidade->Close();
            Q_HistoricoPontualidade->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
            Q_HistoricoPontualidade->Open();
        }
    }
    Posiciona_Limite_Solicitado(CodigoCliente());
    // Has to follow HabilitaAlteracao(false): it finds b_gravar disabled and so leaves the limit
    // and the situation locked until the user chooses to alter.
    Habilita_Limite_Situacao();
    // From here on, a click on the matrix box is taken as the user's and refreshes the panel.
    FMostrando = true;
}

// Reads the blocks at each call for the credit page; the second argument is not used, so an
// already open list is read again. The null test matters because FCredito is null when the page
// does not exist, and two nulls would compare equal.
void THistoricoClienteCredito::AbrePagina(TTabSheet *pagina, bool)
{
    if (pagina && pagina == FCredito)
        AbreBloqueios();
}

// Entering the page of changes restores the default period and filters again, so dates typed on an
// earlier visit are not kept.
void THistoricoClienteCredito::PaginaMudou(TTabSheet *pagina)
{
    if (pagina && pagina == FHistorico)
        PreparaHistoricoAlteracao();
}

// Stops a pending retry, which would otherwise tick after the detail is closed and reopen the
// credit query.
void THistoricoClienteCredito::Fecha()
{
    FMostrando = false;
    if (TimerAtualizaCredito)
        TimerAtualizaCredito->SetEnabled(false);
}

void THistoricoClienteCredito::AbreBloqueios()
{
    Q_Bloqueio->Close();
    Q_Bloqueio->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    Q_Bloqueio->Open();
}

// Sets the period to the last 365 days and runs the filter. The day is the detail's current date,
// or the local date when that one is not valid. On 10 March 2024 the period starts on 11 March
// 2023, because the year in between has a 29 February.
void THistoricoClienteCredito::PreparaHistoricoAlteracao()
{
    const TDateTime hoje = DateOf(FDetalhe->DataAtual().isValid()
                                      ? EncodeDate(FDetalhe->DataAtual().year(),
                                                   FDetalhe->DataAtual().month(),
                                                   FDetalhe->DataAtual().day())
                                      : Date());
    cxDateEdit1->SetDate(hoje - 365);
    cxDateEdit2->SetDate(hoje);
    // The reason and the evaluation deadline are recorded only when the company asks for them, so
    // their columns are hidden otherwise. They are found by field name and not by position.
    const bool motivo = Parametros.SolicitaMotivo == 1;
    for (int i = 0; i < DBGridHistoricoAlteracao->ColumnCount(); ++i) {
        TColumn *c = DBGridHistoricoAlteracao->Columns(i);
        if (c->FieldName() == u"MOTIVO_ALT_LIMITE_CREDITO" || c->FieldName() == u"PRAZO_AVALIACAO_DIAS")
            c->SetVisible(motivo);
    }
    B_FiltroHistoricoClick();
}

// ---- The credit panel ----------------------------------------------------------------------

void THistoricoClienteCredito::Ajusta_Colunas_Rede()
{
    // Chooses the panel's column. Without a head office the customer's values are shown. With one,
    // the network's are shown, unless the credit row says to ignore the head office's limit, which
    // brings the customer's back. The box for ignoring it is visible only when there is a head
    // office.
    TDataSet *c = FDetalhe->Cliente();
    const bool semMatriz = !c || !c->Active() || c->IsEmpty() ||
                           c->FieldByName(QStringLiteral("CGC_MATRIZ"))->AsString().trimmed().isEmpty();
    bool cliente = true, rede = false;
    if (!semMatriz) {
        // A credit row that is closed or empty counts as not ignoring, so a customer with a head
        // office then shows the network column.
        const bool ignora = Q_Cliente->Active() && !Q_Cliente->IsEmpty() &&
                            Q_Cliente->FieldByName(QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ"))->AsFloat() == 1;
        cliente = ignora;
        rede = !ignora;
    }
    if (gbSituacaoCliente) {
        for (TControl *t : std::initializer_list<TControl *>{lblCliente, dbtLimiteCliente,
                                                             dbtDisponivelCliente,
                                                             dbtLimitePedidoCliente, dbtPedidosCliente})
            t->SetVisible(cliente);
        dbtDebitoCliente->SetVisible(true); // the customer's own debit, always
        // The debit is the one row that can show both columns: the customer's stays visible above,
        // and the network's joins it here.
        for (TControl *t : std::initializer_list<TControl *>{lblRede, dbtLimiteRede, dbtDebitoRede,
                                                             dbtDisponivelRede, dbtLimitePedidoRede,
                                                             dbtPedidosRede})
            t->SetVisible(rede);
    }
    if (ckbIgnorarLimiteCreditoMatriz)
        ckbIgnorarLimiteCreditoMatriz->SetVisible(!semMatriz);
}

void THistoricoClienteCredito::Atualiza_Situacao_Credito()
{
    // Closes the query and cancels a waiting retry before anything else, so that each early return
    // below leaves the panel empty and no tick from the previous customer pending.
    Q_Credito_Cliente->Close();
    TimerAtualizaCredito->SetEnabled(false);
    TDataSet *c = FDetalhe->Cliente();
    if (!c || !c->Active() || c->IsEmpty())
        return;
    const QVariant codigo = c->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsVariant();
    // A customer that is not in the credit table has no situation to show, so the method ends with
    // the query closed.
    if (PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                       QStringLiteral("CODIGO_CLIENTE"), QString(), codigo)
            .isNull())
        return;
    const bool replicado = Parametros.UtilizaLimiteCreditoRpl == 1;
    if (gbSituacaoCliente) {
        pnlObservacaoAtualizacao->SetVisible(replicado);
        // 163 is the normal 120 plus the 43 of the observation strip that has just been made
        // visible.
        if (TWinControl *painel = FDetalhe->PainelCredito())
            painel->SetHeight(replicado ? 163 : 120);
    }
    // The statement is exchanged while the query is closed, and its parameter is set afterwards,
    // just before the open.
    Q_Credito_Cliente->SQL()->SetText(SqlCreditoCliente(replicado).join(u'\n'));
    TentativasCredito = 0;
    // The first try runs now; the others wait on the timer, so the screen is never held.
    if (replicado && !codigo.toString().trimmed().isEmpty() && !TentaCredito())
        TimerAtualizaCredito->SetEnabled(true);
    // Opens even when the first try failed, so the panel shows what is available now; a later
    // successful try opens it again.
    Q_Credito_Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(codigo);
    Q_Credito_Cliente->Open();
}

// Counts the try before making it, so one that ends in an exception counts too and the limit of
// three holds.
bool THistoricoClienteCredito::TentaCredito()
{
    ++TentativasCredito;
    return TentaAtualizarCreditoReplicado(CodigoCliente());
}

void THistoricoClienteCredito::TimerAtualizaCreditoTimer()
{
    // Disabled before the work, so that a slow try cannot be joined by a second tick.
    TimerAtualizaCredito->SetEnabled(false);
    // At most three tries for each refresh. Atualiza_Situacao_Credito makes the first, this
    // handler makes the second and third about a second after the one before, and a failed third
    // leaves the timer off.
    if (TentativasCredito >= 3 || CodigoCliente() == 0)
        return;
    const bool atualizou = TentaCredito();
    if (atualizou) {
        // The rows on screen were read before the successful try, so they are read again.
        Q_Credito_Cliente->Close();
        Q_Credito_Cliente->Open();
    } else if (TentativasCredito < 3) {
        TimerAtualizaCredito->SetEnabled(true);
    }
}

void THistoricoClienteCredito::Q_Credito_ClienteAfterOpen()
{
    FormatoDinheiroHist(Q_Credito_Cliente,
                        {"VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", "VALOR_CREDITO_TOTAL",
                         "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PEDIDOS_PENDENTES",
                         "VALOR_DEBITO_TOTAL", "VALOR_DISPONIVEL"},
                        QStringLiteral("#,###,###,##0.00"));
    if (mmObservacaoAtualizacao) {
        // A row whose update state is 0 is still waiting, and its observation is shown in red;
        // other states and an empty result are shown in black.
        const bool pendente = !Q_Credito_Cliente->IsEmpty() &&
                              Q_Credito_Cliente->FieldByName(QStringLiteral("SITUACAO_ATUALIZACAO"))->AsFloat() == 0;
        mmObservacaoAtualizacao->Font()->SetColor(pendente ? clRed : clBlack);
    }
}

// After a confirmation, starts a new round of tries: the refresh sets the counter back to zero, so
// the button also works after the three tries have been spent.
void THistoricoClienteCredito::btnAtualizaLimiteCreditoClick()
{
    if (Application->MessageBox(QStringLiteral("Deseja sincronizar os dados do cliente "
                                               "(Informações de Crédito) de acordo com a Matriz?"),
                                QStringLiteral(".:: Atenção ::."),
                                MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    Ajusta_Colunas_Rede();
    Atualiza_Situacao_Credito();
}

// ---- The credit row ------------------------------------------------------------------------

void THistoricoClienteCredito::Q_ClienteAfterOpen()
{
    FormatoDinheiroHist(Q_Cliente,
                        {"LIMITE_CREDITO", "LIMITE_PEDIDO", "PERCENTUAL_MORA_DIARIA",
                         "GRAU_RECEBIMENTO", "VALOR_SOLICITADO"},
                        QStringLiteral("##,###,##0.00"));
    // The edit format has no thousands separator, so the amount being typed is a plain number such
    // as 1500.00, while the same field out of edit is shown grouped.
    for (const char *campo : {"LIMITE_CREDITO", "LIMITE_PEDIDO", "VALOR_SOLICITADO"})
        if (TField *f = Q_Cliente->FindField(QLatin1String(campo)))
            f->SetEditFormat(QStringLiteral("0.00"));
    // The requested amount is looked up separately and put into the row at each open, for the
    // panel and for the check in SpdB_SolicitarCreditoClick.
    if (!Q_Cliente->IsEmpty())
        Posiciona_Limite_Solicitado(CodigoCliente());
}

// Fills the stored columns from what the form edits: the situation's key from its code, and the
// letter P or D from the text of the combo. A text other than "Pedido", an empty one included, is
// stored as D. Without a head office the ignore flag is forced to 0, since there is no limit to
// ignore.
void THistoricoClienteCredito::Q_ClienteBeforePost()
{
    Q_Cliente->FieldByName(QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"))
        ->SetValue(ChaveSituacao(Q_Cliente->FieldByName(QStringLiteral("CODIGO_SITUACAO"))->AsVariant()));
    Q_Cliente->FieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO"))
        ->SetAsString(Q_Cliente->FieldByName(QStringLiteral("DEC_TIPO_LIMITE_PEDIDO"))->AsString() == u"Pedido"
                          ? QStringLiteral("P")
                          : QStringLiteral("D"));
    if (Q_Cliente->FieldByName(QStringLiteral("CGC_MATRIZ"))->AsString().trimmed().isEmpty())
        Q_Cliente->FieldByName(QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ"))->SetAsInteger(0);
}

double THistoricoClienteCredito::Busca_Limite_Solicitado(double codigoCliente)
{
    return BuscaLimiteSolicitado(codigoCliente);
}

// Puts the pending requested amount into the row and shows its panel when it is above zero. It
// does nothing while there is no open row.
void THistoricoClienteCredito::Posiciona_Limite_Solicitado(double codigoCliente)
{
    if (!Q_Cliente->Active() || Q_Cliente->IsEmpty())
        return;
    const double valor = Busca_Limite_Solicitado(codigoCliente);
    TField *solicitado = Q_Cliente->FieldByName(QStringLiteral("VALOR_SOLICITADO"));
    // Amounts less than half a cent apart count as equal: 1000.00 against 1000.004 leaves the row
    // alone, 1000.00 against 1000.01 updates it. This avoids putting the row in edit without need.
    if (std::abs(solicitado->AsFloat() - valor) >= 0.005) {
        if (Q_Cliente->State() == dsBrowse)
            Q_Cliente->Edit();
        Q_Cliente->SetFieldAsRead(solicitado, valor);
    }
    if (!pnlLimiteSolicitado)
        return;
    const bool mostra = valor > 0;
    pnlLimiteSolicitado->SetVisible(mostra);
    // The shown panel occupies 18 to 62 in height at x 640, so the box moves to just below it at
    // 66; without a request it returns to its normal place.
    ckbIgnorarLimiteCreditoMatriz->SetLeft(mostra ? 640 : FEsquerdaIgnorar);
    ckbIgnorarLimiteCreditoMatriz->SetTop(mostra ? 66 : FTopoIgnorar);
}

// Enables or disables the fields of the form together with b_gravar. Requesting credit is switched
// off for either value; b_alteraClick is the one that can enable it. The limit and the situation
// are not in this list, as Habilita_Limite_Situacao looks after them and should be called after
// this.
void THistoricoClienteCredito::HabilitaAlteracao(bool habilita)
{
    for (TControl *c : std::initializer_list<TControl *>{DBEdit3, DBComboLimitePor, DBEdit2, DBEdit5,
                                                         b_gravar, DBEdit4, DBCheckBox1, DBCheckBox2,
                                                         DBCheckBox3})
        c->SetEnabled(habilita);
    SpdB_SolicitarCredito->SetEnabled(false);
    if (!habilita)
        DBEdit2->SetColor(clBtnFace);
}

// Decides whether the limit and the situation can be changed. It opens them first and then closes
// them by rule, so the result depends on the present state and not on earlier calls.
void THistoricoClienteCredito::Habilita_Limite_Situacao()
{
    if (!DBEdit1)
        return;
    auto habilita = [&](bool sim) {
        for (TWinControl *c : std::initializer_list<TWinControl *>{DBEdit1, edtSituacaoCliente})
            c->SetColor(sim ? clWindow : clBtnFace), c->SetEnabled(sim);
        b_situacao->SetEnabled(sim);
    };
    habilita(true);
    // The letter C in SITUACAO_PONTUALIDADE marks a frozen limit.
    const bool congelado = Q_Cliente->Active() && !Q_Cliente->IsEmpty() &&
                           Q_Cliente->FieldByName(QStringLiteral("SITUACAO_PONTUALIDADE"))->AsString() == u"C";
    // Both stay locked while there is no edit open, which is read from b_gravar, or when the limit
    // is frozen and the user may not adjust frozen ones.
    if (!b_gravar->Enabled() || (Permissao.AjustarCongelado == 0 && congelado))
        habilita(false);
    // Under credit analysis the limit itself cannot be typed, while the situation keeps what the
    // rules above gave it. The limit is then changed through a request.
    if (Parametros.ControleAnaliseCredito == 1) {
        DBEdit1->SetEnabled(false);
        DBEdit1->SetColor(clBtnFace);
    }
    btnDescongelar->SetEnabled(congelado && Permissao.AjustarCongelado == 1);
}

// Opens the edit of the credit row and enables the fields according to its flags. Without a row it
// does nothing, and b_gravar stays off.
void THistoricoClienteCredito::b_alteraClick()
{
    if (!Q_Cliente->Active() || Q_Cliente->IsEmpty())
        return;
    for (TControl *c : std::initializer_list<TControl *>{DBEdit3, DBComboLimitePor, DBEdit2, DBEdit5,
                                                         DBCheckBox1, DBCheckBox2, DBCheckBox3})
        c->SetEnabled(true);
    // The number of days has a meaning only with the automatic block, so its field follows that
    // flag; DBCheckBox1Click keeps the two together while the user edits.
    DBEdit4->SetEnabled(Q_Cliente->FieldByName(QStringLiteral("BLOQUEIO_AUTOMATICO"))->AsFloat() == 1);
    if (Q_Cliente->State() == dsBrowse)
        Q_Cliente->Edit();
    // A null rate becomes 0, so that the percentage check gets a number when the field is left.
    TField *taxa = Q_Cliente->FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA"));
    if (taxa->IsNull())
        taxa->SetAsFloat(0);
    DBEdit2->SetColor(Q_Cliente->FieldByName(QStringLiteral("UTILIZA_MORA_DIARIA"))->AsFloat() != 0
                          ? clWindow
                          : clBtnFace);
    DBEdit2->SetEnabled(Q_Cliente->FieldByName(QStringLiteral("UTILIZA_MORA_DIARIA"))->AsFloat() != 0);
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    // Has to come before Habilita_Limite_Situacao, which would otherwise take the row as not being
    // edited and lock the limit and the situation.
    b_gravar->SetEnabled(true);
    SpdB_SolicitarCredito->SetEnabled(Parametros.ControleAnaliseCredito == 1);
    Habilita_Limite_Situacao();
}

// Checks the daily-interest rate on leaving the field and again when saving. False means that it
// was refused: the message has been shown and the focus returned to the field, and b_gravarClick
// stops. Outside edit there is nothing to check and the result is true.
bool THistoricoClienteCredito::DBEdit2Exit()
{
    if (Q_Cliente->State() != dsEdit)
        return true;
    // The validator returns the text of the refusal; an empty text means that the value is
    // accepted.
    const QString recusa =
        ValidaPercentual(Q_Cliente->FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA"))->AsVariant());
    if (recusa.isEmpty())
        return true;
    Application->MessageBox(recusa, QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    return false;
}

// The receipt grade's own check: the grade, not the daily-interest rate.
bool THistoricoClienteCredito::DBEdit5Exit()
{
    if (Q_Cliente->State() != dsEdit)
        return true;
    const QString recusa =
        ValidaPercentual(Q_Cliente->FieldByName(QStringLiteral("GRAU_RECEBIMENTO"))->AsVariant());
    if (recusa.isEmpty())
        return true;
    Application->MessageBox(recusa, QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
    if (DBEdit5->CanFocus())
        DBEdit5->SetFocus();
    return false;
}

// Changes the field only during an edit, so a click that comes from loading a row cannot open a
// field that the locked form keeps closed.
void THistoricoClienteCredito::DBCheckBox1Click()
{
    if (Q_Cliente->State() == dsEdit)
        DBEdit4->SetEnabled(DBCheckBox1->Checked());
}

// The rate can be typed only while the daily interest is ticked, and the colour shows the same
// thing. As with the automatic block, it acts only during an edit.
void THistoricoClienteCredito::DBCheckBox4Click()
{
    if (Q_Cliente->State() != dsEdit)
        return;
    DBEdit2->SetEnabled(DBCheckBox4->Checked());
    DBEdit2->SetColor(DBCheckBox4->Checked() ? clWindow : clBtnFace);
}

void THistoricoClienteCredito::DBComboLimitePorChange()
{
    // Takes the type from the row, with "Pedido" when there is none, and turns the panel's caption
    // into "Limite p/ Pedido" or "Limite p/ Dia".
    const QString tipo = Q_Cliente->Active() && !Q_Cliente->IsEmpty()
                             ? Q_Cliente->FieldByName(QStringLiteral("DEC_TIPO_LIMITE_PEDIDO"))->AsString()
                             : QStringLiteral("Pedido");
    if (lblLimitePedidoPainel)
        lblLimitePedidoPainel->SetCaption(QStringLiteral("Limite p/ ") + tipo);
}

// Chooses the panel's column again and reads the credit anew, since the flag decides between the
// customer's limit and the network's. It is ignored while the detail is still being filled.
void THistoricoClienteCredito::ckbIgnorarLimiteCreditoMatrizClick()
{
    if (!FMostrando)
        return;
    Ajusta_Colunas_Rede();
    Atualiza_Situacao_Credito();
}

void THistoricoClienteCredito::b_situacaoClick()
{
    // The situation used by the automatic block is left out of the search, so it cannot be picked
    // by hand here. The cast writes the key as a whole number in the statement.
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT S.DESCRICAO \"Descrição\", S.CODIGO_SITUACAO \"Código\""
                       " FROM ORLEX_FIN.SITUACAO_CLIENTE S"
                       " WHERE S.SEQUENCIAL_SITUACAO_CLIENTE <> %1")
            .arg(qint64(Parametros.SituacaoAutoBloqueio)),
        2, 1, 1, pgWordSearch);
    // A null code means that nothing was chosen, and the row is left as it was.
    if (codigo.isNull())
        return;
    if (Q_Cliente->State() == dsBrowse)
        Q_Cliente->Edit();
    Q_Cliente->FieldByName(QStringLiteral("CODIGO_SITUACAO"))->SetValue(codigo);
    // Setting the field from code does not leave the edit, so the exit handler is called to bring
    // in the matching description.
    edtSituacaoClienteExit();
}

// Looks up the description of the typed code. The automatic block's situation goes along with it,
// so the lookup can tell that one from the others.
void THistoricoClienteCredito::edtSituacaoClienteExit()
{
    if (Q_Cliente->State() != dsEdit)
        return;
    Q_Cliente->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))
        ->SetAsString(DescricaoSituacao(Q_Cliente->FieldByName(QStringLiteral("CODIGO_SITUACAO"))->AsVariant(),
                                        Parametros.SituacaoAutoBloqueio));
}

// Saves the row in this order: field checks, reason for a changed limit, post, write, refresh. A
// refused check or a cancelled reason leaves the edit open with what was typed; refusing to change
// a limit under evaluation cancels the edit.
void THistoricoClienteCredito::b_gravarClick()
{
    if (!Q_Cliente->Active() || Q_Cliente->IsEmpty())
        return;
    // The exit checks of the edits, as leaving the active one runs them.
    Q_Cliente->UpdateRecord();
    if (!DBEdit2Exit() || !DBEdit5Exit())
        return;
    // Brings the description up to date with the typed code, because a click on a speed button
    // does not make the situation field run its exit.
    if (Q_Cliente->State() == dsEdit)
        edtSituacaoClienteExit();
    // The reason is asked only when the company requires it and a limit has really changed; other
    // changes are saved without the dialog.
    if (Parametros.SolicitaMotivo == 1 && LimitesAlterados(Q_Cliente)) {
        // The server's day, so the evaluation deadline does not depend on the clock of the
        // workstation.
        const TDateTime hoje = DateOf(PegaDataServidor());
        TField *prazo = Q_Cliente->FieldByName(QStringLiteral("PRAZO_AVALIACAO_DIAS"));
        // The evaluation lasts until the day before the deadline: with a deadline of 10 June, the
        // question appears on 9 June and no longer on 10 June.
        if (!prazo->IsNull() && hoje < DateOf(prazo->AsDateTime()) &&
            Application->MessageBox(QStringLiteral("Atenção! O limite de crédito encontra-se ainda "
                                                   "em período de avaliação! Deseja realmente "
                                                   "alterar o limite?"),
                                    QStringLiteral("Confirmação"),
                                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
            // Answering no undoes the whole edit, not just the limit, and locks the form again.
            Q_Cliente->Cancel();
            HabilitaAlteracao(false);
            Habilita_Limite_Situacao();
            return;
        }
        std::unique_ptr<TF_Historico_Cliente_Detalhe_Motivo> motivo(
            TF_Historico_Cliente_Detalhe_Motivo::Cria(FDetalhe->Janela(), hoje));
        motivo->edtMotivo->SetText(
            Q_Cliente->FieldByName(QStringLiteral("MOTIVO_ALT_LIMITE_CREDITO"))->AsString());
        // Proposes a deadline counted from today: with 30 days of evaluation, 1 June gives 1 July.
        // The date used is the one left in the dialog.
        motivo->SetPrazo(hoje + Parametros.PrazoAvaliacao);
        if (motivo->ShowModal() != mrOk)
            return;
        if (Q_Cliente->State() == dsBrowse)
            Q_Cliente->Edit();
        Q_Cliente->FieldByName(QStringLiteral("MOTIVO_ALT_LIMITE_CREDITO"))
            ->SetAsString(motivo->edtMotivo->Text().trimmed());
        Q_Cliente->FieldByName(QStringLiteral("PRAZO_AVALIACAO_DIAS"))->SetAsDateTime(DateOf(motivo->Prazo()));
        Q_Cliente->FieldByName(QStringLiteral("USUARIO_ALT_LIMITE_CREDITO"))->SetAsString(PegaUsuario());
    }
    // The post needs the row in edit, and an unchanged row could still be in browse at this point.
    // Q_ClienteBeforePost then fills the derived columns.
    if (Q_Cliente->State() == dsBrowse)
        Q_Cliente->Edit();
    Q_Cliente->Post();
    try {
        GravaCreditoCliente(Q_Cliente, FDetalhe->EmpresaPadrao());
    } catch (...) {
        // Nothing was written: the row goes back to edit with what was typed.
        Q_Cliente->Edit();
        // Thrown again so that the caller's error handling still shows it. The lines after the
        // block do not run, so the form stays open for another attempt.
        throw;
    }
    Ajusta_Colunas_Rede();
    Atualiza_Situacao_Credito();
    // Locks the form before the limit and the situation are decided, because b_gravar has to be
    // off by then.
    HabilitaAlteracao(false);
    Habilita_Limite_Situacao();
}

// Opens the credit request through a function registered by another unit, after making sure that
// no earlier request is pending.
void THistoricoClienteCredito::SpdB_SolicitarCreditoClick()
{
    if (Q_Cliente->Active() && !Q_Cliente->IsEmpty() &&
        Q_Cliente->FieldByName(QStringLiteral("VALOR_SOLICITADO"))->AsFloat() != 0) {
        Application->MessageBox(QStringLiteral("Atenção! Existe solicitação pendente de aprovação."),
                                QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
        return;
    }
    const double codigo = CodigoCliente();
    // The destructor reads the requested amount again however the method ends from here on: a
    // normal return, the missing function below or an exception. The return above, for a pending
    // request, comes before it and changes nothing.
    struct PosicionaAoFim {
        THistoricoClienteCredito *Pagina;
        double Codigo;
        ~PosicionaAoFim() { Pagina->Posiciona_Limite_Solicitado(Codigo); }
    } posiciona{this, codigo};
    // The registered function may be absent, so it is tested before the call and the user gets a
    // message.
    if (!orlex::partners::SolicitaLimiteCreditoRegistrada()) {
        Application->MessageBox(QStringLiteral("A solicitação de limite de crédito não está "
                                               "disponível."),
                                QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
        return;
    }
    orlex::partners::SolicitaLimiteCreditoRegistrada()(FDetalhe->Janela(), codigo, QStringLiteral("FC"));
}

// Unfreezes the limit after a confirmation and reads the row and the punctuality history again.
// The current situation's key goes with the request, so it is taken before the row is reopened.
void THistoricoClienteCredito::btnDescongelarClick()
{
    if (Application->MessageBox(QStringLiteral("Deseja descongelar o limite de crédito do Cliente?"),
                                QStringLiteral("Confirmação"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DescongelaLimite(CodigoCliente(),
                     Q_Cliente->FieldByName(QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"))->AsVariant());
    // Reopening the row ends an edit in progress, so saving is switched off with it;
    // Habilita_Limite_Situacao then finds no edit open and locks the limit and the situation.
    b_gravar->SetEnabled(false);
    AbreCliente();
    Reabre(Q_HistoricoPontualidade);
    Habilita_Limite_Situacao();
}

void THistoricoClienteCredito::B_FiltroHistoricoClick()
{
    // An empty date control reads as 0. The exception comes before the close, so the previous list
    // stays on screen.
    if (cxDateEdit1->Date() == 0 || cxDateEdit2->Date() == 0)
        throw Exception(QStringLiteral("A Data não pode estar vazia!"));
    Q_Historico_Alteracao->Close();
    Q_Historico_Alteracao->ParamByName(QStringLiteral("COD_CLIENTE"))->SetAsFloat(CodigoCliente());
    // The time is cut from both ends of the period, so the query gets whole days.
    Q_Historico_Alteracao->ParamByName(QStringLiteral("DATA_INICIAL"))->SetAsDateTime(DateOf(cxDateEdit1->Date()));
    Q_Historico_Alteracao->ParamByName(QStringLiteral("DATA_FINAL"))->SetAsDateTime(DateOf(cxDateEdit2->Date()));
    Q_Historico_Alteracao->Open();
}

// ---- Block and unblock -----------------------------------------------------------------------

void THistoricoClienteCredito::Verifica_Bloqueio()
{
    // Reads the block state and gives the button the matching caption. The stored state serves the
    // caption; b_bloquearClick reads it again before acting.
    Q_Verifica = EstadoBloqueioCliente(CodigoCliente());
    if (b_bloquear)
        b_bloquear->SetCaption(CaptionBloqueio(Q_Verifica));
}

// Blocks or unblocks the customer. The state and the company's parameters choose between the
// manual unblocking dialog and the dialog that asks for a reason. Leaving either one without OK,
// or stopping at the network check, changes nothing.
void THistoricoClienteCredito::b_bloquearClick()
{
    const double codigo = CodigoCliente();
    if (codigo == 0)
        return;
    const double empresa = FDetalhe->EmpresaPadrao().toDouble();
    // Parameters, state and customer are read at the click and not taken from the show, so the
    // decision does not rest on a state that has changed since then.
    const ParametrosBloqueio p = LeParametrosBloqueio(empresa);
    const EstadoBloqueio estado = EstadoBloqueioCliente(codigo);
    const ClienteBloqueio cliente = LeClienteBloqueio(codigo);
    if (EscolheCaminho(estado, p) == CaminhoBloqueio::DesbloqueioManual) {
        std::unique_ptr<TF_Historico_Cliente_Detalhe_Desbloqueio_Manual> dialogo(
            TF_Historico_Cliente_Detalhe_Desbloqueio_Manual::Cria(FDetalhe->Janela()));
        dialogo->Prepara(PreparaDesbloqueioManual(p, cliente));
        if (dialogo->ShowModal() != mrOk)
            return;
        int vencidos = 0;
        // The network is checked only when the parameters call for it; otherwise the count of
        // overdue titles stays 0. A false result from the check ends the operation before anything
        // is executed.
        if (PrecisaChecarRede(QStringLiteral("D"), p, cliente) && !ChecaRede(cliente, vencidos))
            return;
        ExecutaDesbloqueioManual(estado, cliente, dialogo->Escolha(),
                                 dialogo->Edt_LimiteSolicitado->Value(), empresa, vencidos);
    } else {
        std::unique_ptr<TF_Motivo_Bloqueio_Cliente> dialogo(
            TF_Motivo_Bloqueio_Cliente::Cria(FDetalhe->Janela()));
        dialogo->Prepara(PreparaMotivo(estado, p, cliente));
        if (dialogo->ShowModal() != mrOk)
            return;
        // A blocked customer is being released, "D"; one that is not blocked is being blocked,
        // "B". The same letter decides whether the network has to be checked.
        const QString tipo = estado.Bloqueado() ? QStringLiteral("D") : QStringLiteral("B");
        int vencidos = 0;
        if (PrecisaChecarRede(tipo, p, cliente) && !ChecaRede(cliente, vencidos))
            return;
        ExecutaBloqueio(MontaChamadaSimples(estado, p, cliente, dialogo->Escolha(), empresa, vencidos));
    }
    // The list, the credit row and the button's caption all depend on the block and are read
    // again. Reopening the row drops an edit that was not saved.
    AbreBloqueios();
    AbreCliente();
    Verifica_Bloqueio();
}

// Records a block for one role of the customer's entity. It needs the opener's row, which holds
// the entity's key.
void THistoricoClienteCredito::b_bloquear_entidadeClick()
{
    TDataSet *c = FDetalhe->Cliente();
    if (!c || !c->Active() || c->IsEmpty())
        return;
    const double entidade = c->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat();
    std::unique_ptr<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade> dialogo(
        TF_Historico_Cliente_Detalhe_Bloqueio_Entidade::Cria(FDetalhe->Janela(), entidade));
    if (dialogo->ShowModal() != mrOk)
        return;
    const QVariant papel = dialogo->Papel();
    // OK without a chosen role records nothing, because the block is stored for a pair of entity
    // and role.
    if (papel.isNull() || !papel.isValid())
        return;
    GravaBloqueioEntidade(entidade, papel.toDouble(), dialogo->edMotivo->Text());
    Reabre(Q_Bloqueio_Entidade);
}

// Adds a factory to the registry of pages. Each detail window gets its own object from it, so
// their states do not mix. It has to run before a detail is created, since that is when the pages
// are made.
void RegistraPaginaHistoricoCredito()
{
    RegistraPaginaHistorico(QStringLiteral("Crédito/Bloqueio"),
                            [] { return std::make_unique<THistoricoClienteCredito>(); });
}

} // namespace orlex::collection
