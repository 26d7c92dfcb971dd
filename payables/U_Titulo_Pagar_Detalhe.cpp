/*
 * Runs the detail window of one payable title, editing the current row of the list's own store
 * when the window belongs to the list. FormCreate ties the controls and tab pages to that store,
 * FormShow works out what may be edited, and FormClose asks about pending changes and checks the
 * title before letting go. Saves go through the inherited Grava, or through Gravar in goods-return
 * mode, and PassosDaGravacao adds the invoice, cost and apportionment steps through OnCommit. The
 * window is kept between openings, so the state it leaves on closing is input to the next show. A
 * small adapter at the end offers it to the list.
 */
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/DetalheCustoPagar.h"
#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/PaginaCustoPagar.h"
#include "payables/PaginasOcorrenciaAnexoPagar.h"
#include "payables/RateioCustoPagar.h"
#include "payables/TituloPagarInterface.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormClasses.h"
#include "platform/ui/Menus.h"

#include <cmath>

ORLEX_HANDLERS(
    TF_Titulo_Pagar_Detalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
    ORLEX_HANDLER(FormClose), ORLEX_HANDLER(PageControl1Change), ORLEX_HANDLER(B_GravaClick),
    ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(b_parcelaClick), ORLEX_HANDLER(RG_OrigemEnter),
    ORLEX_HANDLER(RG_OrigemChange), ORLEX_HANDLER(RG_OrigemExit), ORLEX_HANDLER(CampoKeyDown),
    ORLEX_HANDLER(B_LocalClick), ORLEX_HANDLER(b_EmpresaClick), ORLEX_HANDLER(B_EspecieClick),
    ORLEX_HANDLER(b_FornecedorClick), ORLEX_HANDLER(b_BancoClick), ORLEX_HANDLER(B_ContratoClick),
    ORLEX_HANDLER(b_MatriculaClick), ORLEX_HANDLER(btnFavorecidoClick),
    ORLEX_HANDLER(btnOrdemVendaClick), ORLEX_HANDLER(DBEdit13Exit), ORLEX_HANDLER(DBEdit20Exit),
    ORLEX_HANDLER(DBEdit15Exit), ORLEX_HANDLER(DBEdit1Exit), ORLEX_HANDLER(DBEdit2Exit),
    ORLEX_HANDLER(DBEdit10Exit), ORLEX_HANDLER(DBEdit18Exit), ORLEX_HANDLER(edtFavorecidoExit),
    ORLEX_HANDLER(edtOrdemExpExit), ORLEX_HANDLER(DBDateEdit2Exit), ORLEX_HANDLER(DBDateEdit3Exit),
    ORLEX_HANDLER(DBDateEdit4Exit), ORLEX_HANDLER(b_indiceClick), ORLEX_HANDLER(DBEdit4Exit),
    ORLEX_HANDLER(DBEdit7Exit), ORLEX_HANDLER(dbMultaPercExit), ORLEX_HANDLER(dbMoraPercExit),
    ORLEX_HANDLER(DBEdit12Exit), ORLEX_HANDLER(DBEdit9Exit), ORLEX_HANDLER(AdrockDBCalcEdit4Exit),
    ORLEX_HANDLER(DBComboBox1Exit), ORLEX_HANDLER(DBEdit16Exit), ORLEX_HANDLER(dbEdtTaxaBoletoExit))

using namespace orlex::payables;
using orlex::frame::NovaConsulta;

namespace {

// Meant for fields that must exist in the store. Fields that may be absent are looked up with
// FindField and tested for null, as in DadosValorLiquido.
TField *CampoDetalhePagar(TDataSet *d, const char *nome)
{
    return d->FieldByName(QString::fromLatin1(nome));
}

// The first column of the first row of a statement (values bound), Null when none.
QVariant ValorDetalhePagar(const QStringList &sql,
                           const std::vector<std::pair<QString, QVariant>> &params = {})
{
    auto q = NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    return q->IsEmpty() || q->Fields(0)->IsNull() ? QVariant() : q->Fields(0)->Value();
}

// Together with CorDoControlePagar this translates between screen colours and the colour names of
// the editability rules.
TColor CorDetalhePagar(TCorControle cor)
{
    switch (cor) {
    case TCorControle::Janela:
        return clWindow;
    case TCorControle::FaceBotao:
        return clBtnFace;
    case TCorControle::Menu:
        return clMenu;
    }
    return clWindow;
}

// Tells window colour from everything else, so a control painted clMenu is read back as FaceBotao
// and not as Menu.
TCorControle CorDoControlePagar(TColor cor)
{
    return cor == clWindow ? TCorControle::Janela : TCorControle::FaceBotao;
}

} // namespace

// ---- Creation -------------------------------------------------------------------------------

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TComponent *owner) : TF_DetailGrid2(owner)
{
    // The layout names the list's data source; the controls are bound to the list's own at
    // creation (this one stands in for it while the layout loads).
    DS_TituloPagar = new TDataSource(this);
    DS_TituloPagar->SetName(QStringLiteral("DS_TituloPagar"));
    // A null or zero company matches all parameter rows, and the highest approval quantity among
    // them is used. A row without a quantity counts as 1.
    Q_Parametros =
        NovaConsulta(this, QStringLiteral("Q_Parametros"),
                     {QStringLiteral("SELECT /*PRG #4044*/ MAX(NVL(QTDE_APROVACAO_FINANCEIRA, 1)) "
                                     "qtde_aprovacao_financeira"),
                      QStringLiteral("  FROM ORLEX_FIN.PARAMETROS"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = :codigo_empresa"),
                      QStringLiteral("    OR NVL(:codigo_empresa, 0) = 0")});
    // Gives the CNPJ mask for type J, the CPF mask for type F and null for any other type.
    Q_Aux = NovaConsulta(
        this, QStringLiteral("Q_Aux"),
        {QStringLiteral("SELECT /*PRG #4044*/ CASE WHEN :TIPO_ENTIDADE = 'J' THEN MASCARA_CNPJ"),
         QStringLiteral("       WHEN :TIPO_ENTIDADE = 'F' THEN MASCARA_CPF END MASCARA"),
         QStringLiteral("  FROM ORLEX.CONFIG_ORLEX")});
    // Conversion items that have this title as their destination; VerificaPrazoMinimo lets a title
    // with such an item pass.
    Q_Conversao = NovaConsulta(
        this, QStringLiteral("Q_Conversao"),
        {QStringLiteral("SELECT /*PRG #4044*/ * FROM ORLEX_FIN.ITEM_CONVERSAO_PAGAR"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO_PAGAR")});
}

// True for both editing and inserting; a window without a table counts as not editing, so callers
// need no null test first.
bool TF_Titulo_Pagar_Detalhe::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

bool TF_Titulo_Pagar_Detalhe::Inserindo() const
{
    return MainTable && MainTable->State() == dsInsert;
}

// Zero means there is no open store. The tab pages and queries use this as the title's key.
double TF_Titulo_Pagar_Detalhe::Chave() const
{
    if (!MainTable || !MainTable->Active())
        return 0;
    return CampoDetalhePagar(MainTable, "SEQUENCIAL_TITULO_PAGAR")->AsFloat();
}

// False also when the window was created by an owner other than the list.
bool TF_Titulo_Pagar_Detalhe::ListaNaTela() const
{
    return Lista && Lista->Visible();
}

// Any non-zero value turns the mode on for saving and closing, while the filling in FormShow is
// tied to the value 1.
bool TF_Titulo_Pagar_Detalhe::ModoDevolucao() const
{
    return Lista && Lista->utiliza_devolucao != 0;
}

void TF_Titulo_Pagar_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // Null when the owner is not the title list; the rest of the class tests Lista before using
    // it.
    Lista = dynamic_cast<TF_Titulo_Pagar *>(Owner());
    if (Lista) {
        // Every data-aware control edits the list's row through the list's data source.
        TDataSource *propria = DS_TituloPagar;
        // Only controls still bound to the window's own source are moved; those on other sources
        // keep theirs. The old pointer is kept in `propria` because DS_TituloPagar is replaced
        // after the loop and the comparison needs the former value.
        for (int i = 0; i < ComponentCount(); ++i) {
            TComponent *c = Components(i);
            if (auto *e = dynamic_cast<TCustomDBEdit *>(c); e && e->DataSource() == propria)
                e->SetDataSource(Lista->DS_TituloPagar);
            else if (auto *t = dynamic_cast<TDBText *>(c); t && t->DataSource() == propria)
                t->SetDataSource(Lista->DS_TituloPagar);
            else if (auto *m = dynamic_cast<TDBMemo *>(c); m && m->DataSource() == propria)
                m->SetDataSource(Lista->DS_TituloPagar);
            else if (auto *b = dynamic_cast<TDBComboBox *>(c); b && b->DataSource() == propria)
                b->SetDataSource(Lista->DS_TituloPagar);
            else if (auto *r = dynamic_cast<TDBRadioGroup *>(c); r && r->DataSource() == propria)
                r->SetDataSource(Lista->DS_TituloPagar);
        }
        DS_TituloPagar = Lista->DS_TituloPagar;
        MainTable = Lista->Q_TituloPagar;
    }
    // 2. the windows of the tabs and of the instalments
    F_Titulo_Pagar_Detalhe_Custo = TF_Titulo_Pagar_Detalhe_Custo::Create(this);
    F_GerarParcelasContasPagar = TF_GerarParcelasContasPagar::Create(this);
    F_Titulo_Pagar_Detalhe_Ocorrencia = TF_Titulo_Pagar_Detalhe_Ocorrencia::Create(this);
    F_Titulo_Pagar_Detalhe_Anexos = TF_Titulo_Pagar_Detalhe_Anexos::Create(this);
    // Must follow the creation of the cost, occurrence and attachment windows, because it copies
    // their pointers into the pages' Dialogo.
    CriaPaginas();
    // 3. the origins by the academic module, "Adiantamento" never chosen by hand
    ReabreOrigemItens();
    LigaCliqueOrigem();
    // The save's own steps run inside its transaction.
    OnCommit = [this](short tipo) {
        // Only type 0 runs the steps. An exception raised in them, such as the Abort of the
        // apportionment check, leaves through here to the save that called.
        if (tipo == 0)
            PassosDaGravacao();
    };
}

void TF_Titulo_Pagar_Detalhe::CriaPaginas()
{
    // The pages receive functions and not a key, so they ask for the title at the moment of use
    // and follow the store to another row. Through GravaTitulo a page can have the pending title
    // stored before its own work.
    const auto titulo = [this] { return Chave(); };
    const auto grava = [this] { GravaTituloPendente(); };
    PaginaCusto = std::make_unique<TPaginaCustoPagar>(this, TabSheet2);
    PaginaCusto->Titulo = titulo;
    PaginaCusto->GravaTitulo = grava;
    PaginaCusto->Dialogo = F_Titulo_Pagar_Detalhe_Custo;
    PaginaOcorrencia = std::make_unique<TPaginaOcorrenciaPagar>(this, TabSheet5);
    PaginaOcorrencia->Titulo = titulo;
    PaginaOcorrencia->GravaTitulo = grava;
    PaginaOcorrencia->Dialogo = F_Titulo_Pagar_Detalhe_Ocorrencia;
    PaginaAnexo = std::make_unique<TPaginaAnexoPagar>(this, tabAnexos);
    PaginaAnexo->Titulo = titulo;
    PaginaAnexo->GravaTitulo = grava;
    PaginaAnexo->Dialogo = F_Titulo_Pagar_Detalhe_Anexos;
    CriaPaginasHistorico();
}

// ---- Show -----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::FormShow(TObject *Sender)
{
    // Raised for the length of the show and lowered by the scope guard on each way out, exceptions
    // included.
    FMostrando = true;
    TScopeExit fim([this] { FMostrando = false; });
    if (Lista)
        MainTable = Lista->Q_TituloPagar;
    // Read before the inherited show; the advance history below is prepared according to it.
    const QString origem = CampoDetalhePagar(MainTable, "ORIGEM")->AsString();
    // The window serves one title after another, so marks left by the previous one are cleared
    // before anything can save.
    FDesvinculaNotas = false;
    FVerificaRateio = false;
    FRecompoeCusto = false;
    {
        // the stored value, to tell at the save whether it changed (none: not stored yet)
        auto guardado = NovaConsulta({QStringLiteral("SELECT VALOR FROM ORLEX_FIN.TITULO_PAGAR"),
                                      QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :chave")});
        // Read from the database and not from the store, whose row may already carry unsaved
        // edits. No value, as opposed to a value of 0, means the title is not stored yet;
        // PassosDaGravacao treats that as changed and skips the apportionment check.
        guardado->ParamByName(QStringLiteral("chave"))->SetAsFloat(Chave());
        guardado->Open();
        FValorGravado = Inserindo() || guardado->IsEmpty()
                            ? std::nullopt
                            : std::optional<double>(guardado->Fields(0)->AsFloat());
    }
    // 1. to 4.
    pgcObservacao->SetActivePage(tsObservacao);
    HistoricoAbreTotal();
    HistoricoPreparaAdiantamento(origem == u"A");
    HistoricoGuardaSqlBaixa();
    // 5. the issue date's caption under billing method C
    const bool metodoC =
        PegaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == u"METODO_C";
    Label6->SetCaption(metodoC ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // 6. and 7. the first field, by the states the previous show or close left
    if (RG_Origem->Enabled())
        FirstTabField = RG_Origem;
    else if (DBEdit13->Enabled())
        FirstTabField = DBEdit13;
    else if (DBEdit20->Enabled())
        FirstTabField = DBEdit20;
    else
        FirstTabField = DBEdit15;
    // FirstTabField is chosen before this call from the Enabled states that the previous opening
    // or closing left, since this show's own editability is worked out further down.
    TF_DetailGrid2::FormShow(Sender);
    // 8. and 9.
    plano_contas_unificado = PegaConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    PageControl1->SetActivePage(TabSheet1);
    // The amounts follow the display format of VALOR. FindField is used because a store may lack
    // some of these fields.
    const QString formato = CampoDetalhePagar(MainTable, "VALOR")->DisplayFormat();
    for (const char *nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO",
                             "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"})
        if (TField *f = MainTable->FindField(QString::fromLatin1(nome)))
            f->SetDisplayFormat(formato);
    // 10. to 13. the history tabs' captions and queries, then the other tabs'
    HistoricoConfiguraMoedas();
    HistoricoCotacaoDia();
    // Whether the title has payments is kept, as the editability rules below need it.
    const bool temPagamentos = HistoricoAbreBaixa();
    // Closed first so that it runs again for this title's company.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))
        ->SetValue(CampoDetalhePagar(MainTable, "CODIGO_EMPRESA")->AsVariant());
    Q_Parametros->Open();
    const int qtdeAprovacao = Q_Parametros->IsEmpty() ? 1 : Q_Parametros->Fields(0)->AsInteger();
    PaginaCusto->Abre();
    PaginaOcorrencia->Abre();
    PaginaAnexo->Abre();
    HistoricoAbreConsultas(qtdeAprovacao);
    // 14. a new title's origin
    if (Editando() && CampoDetalhePagar(MainTable, "ORIGEM")->AsString().isEmpty())
        CampoDetalhePagar(MainTable, "ORIGEM")->SetAsString(QStringLiteral("M"));
    // 15. a cheque already requested
    if (ValorDetalhePagar(
            {QStringLiteral("SELECT /*PRG #4044*/ PEDIDO_CHEQUE FROM ORLEX_FIN.TITULO_PAGAR"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo")},
            {{QStringLiteral("sequencial_titulo"), Chave()}})
            .toInt() == 1)
        MessageDlg(
            QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"),
            mtInformation, {mbOK}, 0);
    // 16. to 22., 28., 29. and 35.: the editability over the states the previous opening left
    const TEstadoTituloPagar estado = Inserindo()  ? TEstadoTituloPagar::Insercao
                                      : Editando() ? TEstadoTituloPagar::Edicao
                                                   : TEstadoTituloPagar::Consulta;
    EntradaEditabilidadePagar entrada =
        LeEntradaEditabilidadePagar(Chave(), estado, AtivaOuDesativa, ListaNaTela());
    // The status and origin come from the row on screen, which may differ from the stored one, for
    // instance after the default origin "M" was set just above.
    entrada.SituacaoAprovacao = CampoDetalhePagar(MainTable, "SITUACAO_APROVACAO")->AsString();
    entrada.Origem = CampoDetalhePagar(MainTable, "ORIGEM")->AsString();
    entrada.TemPagamentos = temPagamentos;
    // A title being inserted has nothing stored, so it cannot have been integrated, imported or
    // taxed through an entry invoice; whatever was read for those is discarded.
    if (estado == TEstadoTituloPagar::Insercao) {
        entrada.DataIntegracao = false;
        entrada.NumeroRecnoDataflex = 0;
        entrada.TributacaoEntrada = false;
    }
    EditabilidadePagar anterior;
    // Collects the present state of the controls, because the rules work from the previous state
    // and not from a blank one. A name for which no component is found keeps the default state.
    for (const QString &nome : ControlesEditabilidadePagar()) {
        EstadoControlePagar s;
        TComponent *c = FindComponent(
            nome == ControleDetalhePagar::TabNotaEntrada ? QStringLiteral("TabSheet6") : nome);
        // A tab sheet is itself a control, so it is tested first; its visibility here is that of
        // its tab. Menu items are not controls and need their own branch.
        if (auto *aba = dynamic_cast<TTabSheet *>(c)) {
            s.Visivel = aba->TabVisible();
            s.Habilitado = aba->Enabled();
        } else if (auto *item = dynamic_cast<TMenuItem *>(c)) {
            s.Habilitado = item->Enabled();
            s.Visivel = item->Visible();
        } else if (auto *ctl = dynamic_cast<TControl *>(c)) {
            s.Habilitado = ctl->Enabled();
            s.Visivel = ctl->Visible();
            if (auto *edit = dynamic_cast<TCustomEdit *>(c))
                s.SomenteLeitura = edit->ReadOnly();
            if (auto *grupo = dynamic_cast<TCustomRadioGroup *>(c))
                s.SomenteLeitura = grupo->ReadOnly();
            if (auto *w = dynamic_cast<TWinControl *>(c))
                s.Cor = CorDoControlePagar(w->Color());
        }
        anterior.Controles[nome] = s;
    }
    anterior.AlteraDistribuicao = altera_distribuicao;
    // Result kept in the member because parts of it are applied again later in this method.
    Editabilidade = EditabilidadeDetalhePagar(entrada, anterior);
    altera_distribuicao = Editabilidade.AlteraDistribuicao;
    AplicaEditabilidade(Editabilidade);
    // 18.
    gerou_parcela = 0;
    // 21. goods-return mode
    if (Lista && Lista->utiliza_devolucao == 1) {
        // In goods-return mode the company, supplier and amount come from the values the list
        // holds, the supplier's name is looked up and the issue date is the server's. "Novo" is
        // taken away on both the button and the menu.
        CampoDetalhePagar(MainTable, "CODIGO_EMPRESA")->SetAsFloat(Lista->v_EmpresaDevolucao);
        CampoDetalhePagar(MainTable, "CODIGO_FORNECEDOR")->SetAsFloat(Lista->v_ClienteDevolucao);
        CampoDetalhePagar(MainTable, "RAZAO_SOCIAL_FORNECEDOR")
            ->SetValue(PegaValorCampo(
                QStringLiteral("ORLEX_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                QStringLiteral("Codigo_Fornecedor"), QString(), Lista->v_ClienteDevolucao));
        CampoDetalhePagar(MainTable, "VALOR")->SetAsFloat(Lista->v_ValorDevolucao);
        CampoDetalhePagar(MainTable, "DATA_EMISSAO")->SetAsDateTime(PegaDataServidor());
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
    }
    // 23. and 24.
    PreencheLocalCobrancaUsuario();
    if (PaginaCusto->DBGrid2->ColumnCount() > 2)
        PaginaCusto->DBGrid2->Columns(2)->SetTitle(plano_contas_unificado == 1
                                                       ? QStringLiteral("Conta Contábil")
                                                       : QStringLiteral("Empenho"));
    // 25. to 27.: the origins' rules O1 to O6 and the exchange closing
    RegrasOrigemO1aO3();
    ConfiguraFechamentoCambio();
    RegrasOrigemO4aO6();
    // 28. and 29. stand over the origins' rules as they do in the show's order
    if (estado == TEstadoTituloPagar::Edicao && ListaNaTela()) {
        // The origin rules just run may have opened some of these controls, so the calculated
        // state is put back for them alone; the remaining controls keep what the origin rules
        // gave.
        static const QStringList travados{
            QStringLiteral("DBEdit20"),          QStringLiteral("b_Empresa"),
            QStringLiteral("DBEdit15"),          QStringLiteral("B_Especie"),
            QStringLiteral("DBEdit1"),           QStringLiteral("DBEdit2"),
            QStringLiteral("b_Fornecedor"),      QStringLiteral("DBDateEdit2"),
            QStringLiteral("DBDateEdit3"),       QStringLiteral("DBEdit4"),
            QStringLiteral("b_indice"),          QStringLiteral("DBEdit7"),
            QStringLiteral("DBEdit11"),          QStringLiteral("RG_Origem"),
            QStringLiteral("AdrockDBCalcEdit4"), QStringLiteral("DBDateEdit4")};
        for (const QString &n : travados)
            AplicaEstado(n, Editabilidade[n]);
    }
    // For a title taxed through an entry invoice the whole calculated state is applied again, not
    // just the controls named above.
    if (entrada.TributacaoEntrada)
        AplicaEditabilidade(Editabilidade);
    // 30. a pending or visaed forecast
    habilita_origem_previsao();
    // 31. and 32.
    HistoricoAbreConversao();
    HistoricoAbreAdiantamentos();
    // 33. to 36.
    RegraOrigemO8();
    RegraOrigemO9();
    // Reads the Enabled states, so it has to come after the steps above that change them.
    // HabilitaDataEmissao follows because it sets both state and colour of the issue date itself.
    CoresCabecalho();
    HabilitaDataEmissao();
    // 37. and 38.
    HistoricoAbreCancelamento();
    Verifica_Titulo_Compensado();
    // Called directly and last: AplicaEstado leaves the visibility of origin-dependent controls to
    // the change of origin, so this brings them in line with the title shown.
    RG_OrigemChange(RG_Origem);
}

// Puts one control into a calculated state. Tab sheets and menu items are handled first and
// return, since read-only and colour do not apply to them.
void TF_Titulo_Pagar_Detalhe::AplicaEstado(const QString &nome, const EstadoControlePagar &s)
{
    TComponent *c = FindComponent(
        nome == ControleDetalhePagar::TabNotaEntrada ? QStringLiteral("TabSheet6") : nome);
    if (auto *aba = dynamic_cast<TTabSheet *>(c)) {
        aba->SetTabVisible(s.Visivel);
        aba->SetEnabled(s.Habilitado);
        return;
    }
    if (auto *item = dynamic_cast<TMenuItem *>(c)) {
        item->SetEnabled(s.Habilitado);
        item->SetVisible(s.Visivel);
        return;
    }
    auto *ctl = dynamic_cast<TControl *>(c);
    // A name with no component, or with one that is not a control, is ignored.
    if (!ctl)
        return;
    ctl->SetEnabled(s.Habilitado);
    // the contract and enrolment edits and the header label follow their origin (the value
    // change); the rules show nothing else
    if (nome == ControleDetalhePagar::Label32 || nome == ControleDetalhePagar::B_Novo)
        ctl->SetVisible(s.Visivel);
    // Colour is written for edits and combos; a radio group only takes the read-only mark.
    if (auto *edit = dynamic_cast<TCustomEdit *>(c)) {
        edit->SetReadOnly(s.SomenteLeitura);
        edit->SetColor(CorDetalhePagar(s.Cor));
    } else if (auto *grupo = dynamic_cast<TCustomRadioGroup *>(c)) {
        grupo->SetReadOnly(s.SomenteLeitura);
    } else if (auto *combo = dynamic_cast<TCustomComboBox *>(c)) {
        combo->SetReadOnly(s.SomenteLeitura);
        combo->SetColor(CorDetalhePagar(s.Cor));
    }
}

void TF_Titulo_Pagar_Detalhe::AplicaEditabilidade(const EditabilidadePagar &e)
{
    for (const QString &nome : ControlesEditabilidadePagar())
        AplicaEstado(nome, e[nome]);
    // T_Det33 copies the visibility of Label32, so it must be set after the loop that may have
    // changed it.
    T_Det33->SetVisible(Label32->Visible());
}

void TF_Titulo_Pagar_Detalhe::CoresCabecalho()
{
    for (TWinControl *c :
         std::initializer_list<TWinControl *>{DBEdit20, DBEdit15, DBEdit1, DBDateEdit1, DBDateEdit2,
                                              DBDateEdit3, DBEdit7, DBEdit2, DBEdit4})
        c->SetColor(c->Enabled() ? clWindow : clBtnFace);
}

// The rule belongs to the list, which looks at the record's state and origin. Without a list the
// issue date stays locked.
void TF_Titulo_Pagar_Detalhe::HabilitaDataEmissao()
{
    const bool habilita = Lista && MainTable && Lista->habilitarDataEmissao(MainTable);
    DBDateEdit1->SetEnabled(habilita);
    DBDateEdit1->SetColor(habilita ? clWindow : clBtnFace);
}

// ---- Tab change -----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::PageControl1Change(TObject *)
{
    TTabSheet *aba = PageControl1->ActivePage();
    // 2. the cost lines of an invoice-born title are rebuilt in the save's transaction
    if (aba == TabSheet2) {
        FRecompoeCusto = true;
        PaginaCusto->Abre();
    }
    // 3.
    desabilita_origem_avulso();
    // 4.
    if (aba == TabSheet3)
        HistoricoAoMostrar();
    // 5. the payee's tax number
    if (aba == tbFavorecido) {
        // The caption shows CPF for any type other than J, while the mask exists only for J and F;
        // with an empty type the field gets no mask.
        const QString tipo = CampoDetalhePagar(MainTable, "TIPO_PESSOA_FAVORECIDO_CCE")->AsString();
        lblCNPJ->SetCaption(tipo == u"J" ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
        Q_Aux->Close();
        Q_Aux->ParamByName(QStringLiteral("TIPO_ENTIDADE"))->SetAsString(tipo);
        Q_Aux->Open();
        CampoDetalhePagar(MainTable, "CGC_FAVORECIDO")
            ->SetEditMask(Q_Aux->IsEmpty() ? QString() : Q_Aux->Fields(0)->AsString());
    }
}

// ---- Save and close -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::B_GravaClick(TObject *Sender)
{
    // Brings text still being typed in a control into the record, so the checks below see it.
    if (Editando())
        MainTable->UpdateRecord();
    // 1. and 2.
    if (CampoDetalhePagar(MainTable, "NUMERO_TITULO")->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"), mtError, {mbOK}, 0);
        return;
    }
    if (CampoDetalhePagar(MainTable, "CODIGO_ESPECIE")->AsString().trimmed().isEmpty()) {
        MessageDlg(
            QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"),
            mtError, {mbOK}, 0);
        return;
    }
    // 3. and 4.
    if (!Editando())
        MainTable->Edit();
    // In goods-return mode Gravar stores the title and the window closes at once. Gravar leaves
    // the row in edit state, which FormClose cancels at its end. Other titles go through the
    // inherited save.
    if (ModoDevolucao()) {
        Gravar(MainTable);
        Close();
        return;
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick(TObject *Sender)
{
    // 1. the rebuild and the apportionment check of a stored title run in the save's
    // transaction: a refusal keeps nothing of the save
    FRecompoeCusto = true;
    // Raised for this save only, so that PassosDaGravacao checks the apportionment; the scope
    // guard lowers it even when that check aborts the save.
    FVerificaRateio = true;
    TScopeExit fim([this] { FVerificaRateio = false; });
    // 2. and 3.
    if (!Editando())
        MainTable->Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    // 4.
    b_parcela->SetEnabled(true);
    // From here on the window is prepared for the new title: controls that the previous title's
    // rules may have locked are opened again.
    if (B_Novo->Enabled() && RG_Origem->CanFocus())
        RG_Origem->SetFocus();
    DBEdit20->SetEnabled(true);
    DBEdit20->SetReadOnly(false);
    DBEdit20->SetColor(clWindow);
    b_Empresa->SetEnabled(true);
    for (TWinControl *c : std::initializer_list<TWinControl *>{
             AdrockDBCalcEdit4, DBDateEdit4, edmObservacao, edmObservacaoPagEletronico})
        c->SetEnabled(true);
    edmObservacao->SetReadOnly(false);
    edmObservacaoPagEletronico->SetReadOnly(false);
}

// Runs inside the save, after the title's own changes have been sent, since Gravar calls
// ApplyUpdates before OnCommit. Its statements can therefore refer to the title by key even when
// it is new.
void TF_Titulo_Pagar_Detalhe::PassosDaGravacao()
{
    const double chave = Chave();
    // the invoices unlinked at an origin change
    if (FDesvinculaNotas) {
        // Both sides of the link go together: the title forgets its entry invoice, and the
        // due-date rows that point to the title are deleted.
        auto titulo = NovaConsulta(
            {QStringLiteral(
                 "UPDATE /*PRG #4044*/ ORLEX_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")});
        titulo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(chave);
        titulo->ExecSQL();
        auto vencimentos = NovaConsulta(
            {QStringLiteral("DELETE /*PRG #4044*/ FROM ORLEX_MAT.VENCIMENTOS_NOTA"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")});
        vencimentos->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(chave);
        vencimentos->ExecSQL();
    }
    // the cost lines of an invoice-born title rebuilt from its invoice (no line yet, or the
    // value changed since the show)
    const double valor = CampoDetalhePagar(MainTable, "VALOR")->AsFloat();
    // A title without a stored value counts as changed. Stored 100 and now 100 gives false, now
    // 120 gives true, and a new title gives true.
    const bool valorAlterado = !FValorGravado || *FValorGravado != valor;
    const TDateTime vencimento = CampoDetalhePagar(MainTable, "DATA_VENCIMENTO")->AsDateTime();
    // Called on each save. An error text is shown and the save goes on, unlike the apportionment
    // refusal below, which stops it.
    const RecomposicaoCustoPagar r = GeraCustoTituloPagar(chave, vencimento, valorAlterado);
    if (!r.Erro.isEmpty())
        MessageDlg(r.Erro, mtError, {mbOK}, 0);
    // save-and-new of a stored title: its lines must add up to its value
    if (FVerificaRateio && FValorGravado) {
        // Limited to save-and-new of a title that was already stored; a title being stored for the
        // first time has no FValorGravado and is not checked here.
        const RecusaPagar recusa = VerificaRateioPagar(chave, AtivaOuDesativa);
        if (recusa) {
            MessageDlg(recusa.Mensagem, recusa.Tipo, {mbOK}, 0);
            // Abort raises an exception without a message of its own, the refusal having been
            // shown just above, and so breaks off the save in progress.
            Abort();
        }
    }
}

// The save used in goods-return mode. On success and on failure alike the table ends in edit
// state, so the window goes on accepting input.
void TF_Titulo_Pagar_Detalhe::Gravar(TQuery *mainTable)
{
    try {
        if (mainTable->State() == dsEdit || mainTable->State() == dsInsert)
            mainTable->Post();
        // Order matters: the changes are sent, then the save's steps run, and only then does
        // CommitUpdates empty the cache. If a step fails, the cached changes are still there for
        // another attempt.
        mainTable->ApplyUpdates();
        if (OnCommit)
            OnCommit(0);
        mainTable->CommitUpdates();
        mainTable->Edit();
    } catch (...) {
        // Post may already have taken the row out of edit state before the failure, so editing is
        // resumed before the exception is passed on.
        if (mainTable->State() != dsEdit && mainTable->State() != dsInsert)
            mainTable->Edit();
        throw;
    }
    // Reached only on success: the unlinking is done, and the value just saved becomes the
    // reference for telling a change at the next save.
    FDesvinculaNotas = false;
    FValorGravado = CampoDetalhePagar(mainTable, "VALOR")->AsFloat();
}

// Gives pages and dialogs a stored title to work on. It does nothing outside editing, and it stays
// in edit state after saving.
void TF_Titulo_Pagar_Detalhe::GravaTituloPendente()
{
    if (!Editando())
        return;
    MainTable->UpdateRecord();
    // A new title is saved in any case, as it has no stored row yet; an existing one only when the
    // row or the cache holds a change. UpdateRecord above must come first, or text still in a
    // control would be missed.
    if (!Inserindo() && !RegistroAlterado(MainTable) && !MainTable->UpdatesPending())
        return;
    if (ModoDevolucao())
        Gravar(MainTable);
    else {
        Grava();
        // Editing is reopened here for the inherited save; Gravar does that by itself.
        MainTable->Edit();
    }
}

void TF_Titulo_Pagar_Detalhe::FormClose(TObject *, TCloseAction &Action)
{
    const auto pendente = [this] {
        // Worked out anew at each call, so after a save made from the question below it answers
        // for the state at that moment.
        return MainTable && MainTable->CachedUpdates() &&
               (MainTable->UpdatesPending() || RegistroAlterado(MainTable));
    };
    if (Editando())
        MainTable->UpdateRecord();
    // 1. and 2.
    if (ModoDevolucao()) {
        // Only "Yes" writes. After "No" the method goes on and the open edit is cancelled at the
        // end.
        if (pendente() && MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                     mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
            if (Editando())
                MainTable->Post();
            MainTable->ApplyUpdates();
        }
    } else if (MainTable && !NO_Update) {
        // Sim saves (a failure keeps the window open), Não gives the stored row back, Cancelar
        // keeps the window open with the changes
        PerguntaAoFechar(Action, QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                         [this] { Grava(); });
        // Returns before FechamentoReinicia, so a window that stays open keeps its controls as the
        // rules left them.
        if (Action == caNone)
            return;
    }
    // 3.
    if (AtivaOuDesativa && MainTable) {
        // Cost lines that do not pass the apportionment check keep the window open. This runs
        // after the question, so it sees the title as just saved.
        const RecusaPagar rateio = VerificaRateioPagar(Chave(), AtivaOuDesativa);
        if (rateio) {
            MessageDlg(rateio.Mensagem, rateio.Tipo, {mbOK}, 0);
            Action = caNone;
            return;
        }
        // After instalments were generated the list's search is reset to open titles of all
        // companies with no search text, and run again, so the list is read anew.
        if (gerou_parcela == 1 && Lista) {
            Lista->Q_TituloPagar->Close();
            // Index 0 is the fallback; the loop then picks "<Todas>" wherever it stands in the
            // combo.
            Lista->Combo_Empresa->SetItemIndex(0);
            for (int i = 0; i < Lista->Combo_Empresa->Items().size(); ++i)
                if (Lista->Combo_Empresa->Items().at(i) == u"<Todas>")
                    Lista->Combo_Empresa->SetItemIndex(i);
            Lista->CheckBox1->SetChecked(true);
            Lista->CheckBox2->SetChecked(false);
            Lista->CheckBox3->SetChecked(false);
            Lista->ComboBox1->SetItemIndex(0);
            Lista->ComboBox1Change(Lista->ComboBox1);
            Lista->ComboBox2->SetItemIndex(0);
            Lista->Word_Search->SetText(QString());
            Lista->B_PesquisaClick(Lista->B_Pesquisa);
        }
        // The search above may leave the store closed or without rows, hence the two tests before
        // the due-date check.
        if (MainTable->Active() && !MainTable->IsEmpty() && !VerificaPrazoMinimo(pendente())) {
            Action = caNone;
            return;
        }
    }
    // 4. and 5.
    FechamentoReinicia();
    if (Editando())
        MainTable->Cancel();
}

// True lets the window close. Otherwise the user is told the minimum number of days and taken to
// the due date.
bool TF_Titulo_Pagar_Detalhe::VerificaPrazoMinimo(bool pendente)
{
    const QVariant local = CampoDetalhePagar(MainTable, "CODIGO_EMPRESA_LOCAL")->AsVariant();
    auto parametros = NovaConsulta({QStringLiteral("SELECT /*PRG #4044*/ DIAS_MINIMO_VENCIMENTO"),
                                    QStringLiteral("  FROM ORLEX_FIN.PARAMETROS"),
                                    QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(local);
    parametros->Open();
    int minimo = 0;
    int dias = 0;
    if (!parametros->IsEmpty()) {
        minimo = parametros->Fields(0)->AsInteger();
        TField *vencimento = CampoDetalhePagar(MainTable, "DATA_VENCIMENTO");
        TField *emissao = CampoDetalhePagar(MainTable, "DATA_EMISSAO");
        // Whole days between issue and due date, with the time of day cut from both first: 45010.1
        // and 45000.9 give 45010 - 45000 = 10, where the raw difference of 9.2 would give 9.
        dias = int(std::floor(vencimento->AsFloat()) - std::floor(emissao->AsFloat()));
    }
    if (pendente) {
        // With pending changes, the smallest minimum among the commitments of the title's cost
        // lines takes the place of the company's: company 10 with commitments of 5 and 7 gives 5.
        // The query answers -1 when there is none, which leaves the company's value; a 0 replaces
        // it and turns the check off.
        const QVariant empenho = ValorDetalhePagar(
            {QStringLiteral("SELECT /*PRG #4044*/ NVL(MIN(e.DIAS_MINIMO_VENCIMENTO), -1)"),
             QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR c"),
             QStringLiteral("  JOIN ORLEX_FIN.TITULO_PAGAR t ON t.SEQUENCIAL_TITULO_PAGAR = "
                            "c.SEQUENCIAL_TITULO_PAGAR"),
             QStringLiteral("  JOIN ORLEX_FIN.PARAMETROS p ON p.CODIGO_EMPRESA = t.CODIGO_EMPRESA"),
             QStringLiteral(
                 "  JOIN ORLEX_FIN.PARAMETROS_EMPENHO e ON e.CODIGO_EMPENHO = c.CODIGO_EMPENHO"),
             QStringLiteral("   AND e.ID_PARAMETRO = p.ID_PARAMETRO"),
             QStringLiteral(" WHERE c.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")},
            {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), Chave()}});
        if (!empenho.isNull() && empenho.toInt() >= 0)
            minimo = empenho.toInt();
    }
    // A minimum of 0 means no rule. With a minimum of 10, a term of 10 days passes and one of 9
    // goes on to the exceptions below.
    if (minimo <= 0 || dias >= minimo)
        return true;
    Q_Conversao->Close();
    Q_Conversao->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(Chave());
    Q_Conversao->Open();
    // Titles that came out of a conversion, and rows modified but not yet posted, are let through
    // despite the short term.
    if (!Q_Conversao->IsEmpty() || MainTable->Modified())
        return true;
    MessageDlg(QStringLiteral("O prazo de vencimento deve ser maior que ") +
                   QString::number(minimo) + QStringLiteral(" dias!"),
               mtInformation, {mbOK}, 0);
    PageControl1->SetActivePage(TabSheet1);
    if (DBDateEdit2->CanFocus())
        DBDateEdit2->SetFocus();
    return false;
}

// Opens the controls again for the next title. The next FormShow reads these states both to choose
// the first field and as the previous state for the editability rules, so locks left here would
// carry over. DBDateEdit1 is not in the list because HabilitaDataEmissao sets it at each show.
void TF_Titulo_Pagar_Detalhe::FechamentoReinicia()
{
    HistoricoRestauraLegendas();
    for (TControl *c : std::initializer_list<TControl *>{
             DBEdit1,     DBEdit2,           DBEdit13,      DBEdit15,
             DBEdit18,    DBEdit20,          DBEdit4,       DBEdit7,
             dbMultaPerc, dbMoraPerc,        DBEdit12,      DBEdit8,
             DBEdit9,     DBEdit14,          DBEdit11,      DBEdit16,
             DBEdit10,    dbEdtTaxaBoleto,   dbdtDocumento, B_Local,
             b_Empresa,   B_Especie,         b_Fornecedor,  B_Contrato,
             b_Matricula, b_indice,          b_Banco,       DBDateEdit2,
             DBDateEdit3, DBDateEdit4,       edmObservacao, edmObservacaoPagEletronico,
             DBComboBox1, AdrockDBCalcEdit4, RG_Origem})
        c->SetEnabled(true);
}

// ---- Support routines -----------------------------------------------------------------------

QString TF_Titulo_Pagar_Detalhe::PegaCifraMoeda(double codigoMoeda)
{
    // An unknown currency gives an empty text, since ValorDetalhePagar answers a null variant when
    // no row is found.
    return ValorDetalhePagar(
               {QStringLiteral(
                   "SELECT CIFRA FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA")},
               {{QStringLiteral("CODIGO_MOEDA"), codigoMoeda}})
        .toString();
}

double TF_Titulo_Pagar_Detalhe::PegaCotacaoIndiceHoje(double indice)
{
    auto q =
        NovaConsulta({QStringLiteral("SELECT ORLEX_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL")});
    q->ParamByName(QStringLiteral("INDICE"))->SetAsFloat(indice);
    // The server's date without its time, so the quotation is asked for the whole day.
    q->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(std::floor(PegaDataServidor()));
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsFloat();
}

// Gathers from the current row what ValorLiquidoHojePagar needs, without changing the row. It
// works on stores that lack some of the fields.
DadosValorLiquidoPagar TF_Titulo_Pagar_Detalhe::DadosValorLiquido() const
{
    DadosValorLiquidoPagar d;
    // An absent field counts as 0, so the charge or discount it stands for drops out of the
    // calculation.
    const auto numero = [this](const char *nome) {
        TField *f = MainTable->FindField(QString::fromLatin1(nome));
        return f ? f->AsFloat() : 0.0;
    };
    // An absent or null date becomes "no value", which the calculation can tell apart from a real
    // date.
    const auto data = [this](const char *nome) -> std::optional<TDateTime> {
        TField *f = MainTable->FindField(QString::fromLatin1(nome));
        if (!f || f->IsNull())
            return std::nullopt;
        return f->AsDateTime();
    };
    // A title counts as settled as soon as it has a settlement date.
    d.Liquidado = data("DATA_BAIXA").has_value();
    d.Valor = numero("VALOR");
    d.Abatimento = numero("ABATIMENTO");
    d.Multa = numero("MULTA");
    d.MoraDiaria = numero("MORA_DIARIA");
    d.ValorJuros = numero("VALOR_JUROS");
    d.Desconto = numero("DESCONTO");
    // Decides whether DESCONTO is a percentage or an amount: only the text "%" makes it a
    // percentage.
    d.DescontoPercentual = CampoDetalhePagar(MainTable, "DESC_TIPO_DESCONTO")->AsString() == u"%";
    d.DescontoDiario = numero("DESCONTO_DIARIO");
    d.TaxaBoleto = numero("TAXA_BOLETO");
    d.VencimentoOriginal = data("DATA_VENCIMENTO_ORIGINAL");
    d.Vencimento = data("DATA_VENCIMENTO");
    d.DataDesconto = data("DATA_DESCONTO");
    return d;
}

double TF_Titulo_Pagar_Detalhe::Valor_Liquido_Hoje()
{
    return ValorLiquidoHojePagar(DadosValorLiquido(), Date());
}

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    // The updated value is asked for even when the row is only being viewed; the results are
    // written to the row only in edit state, because a dataset refuses changes to its fields
    // otherwise.
    const double atualizado = HistoricoValorAtualizado();
    if (!Editando())
        return;
    CampoDetalhePagar(MainTable, "VALOR_ATUALIZADO")->SetAsFloat(atualizado);
    CampoDetalhePagar(MainTable, "VALOR_LIQUIDO")->SetAsFloat(Valor_Liquido_Hoje());
}

// ---- Instalments ----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(TObject *)
{
    // 1.
    if (DBEdit7->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Valor deve ser digitado !"), mtError, {mbOK}, 0);
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        return;
    }
    // 2. the title stored first (its cost lines rebuilt in that save)
    FRecompoeCusto = true;
    // Stores the title before the dialog works on it, but only when the window allows changes, the
    // title is not settled and the row is being edited.
    if (AtivaOuDesativa && CampoDetalhePagar(MainTable, "DATA_BAIXA")->IsNull() && Editando()) {
        if (ModoDevolucao())
            Gravar(MainTable);
        else
            Grava();
    }
    // 3. and 4. the dialog on the stored title
    TOrigemParcelasPagar origem;
    // The dialog gets the table and functions of this window, so it can store the title and check
    // the apportionment without knowing the window itself.
    origem.Titulo = MainTable;
    origem.AtivaOuDesativa = [this] { return AtivaOuDesativa; };
    origem.Grava = [this] { GravaTituloPendente(); };
    origem.VerificaRateio = [this] {
        const RecusaPagar r = VerificaRateioPagar(Chave(), AtivaOuDesativa);
        if (r)
            MessageDlg(r.Mensagem, r.Tipo, {mbOK}, 0);
        // The dialog expects true for "may go on", the reverse of the refusal object, which is
        // true when something is wrong.
        return !r;
    };
    // The key is taken before the dialog and the reopening below, after which the store may stand
    // on another title. Executa answers 0 when there is no new title to show: with key 500, 0
    // shows 500 again, and 731 shows 731.
    const double chaveTitulo = Chave();
    const double nova = F_GerarParcelasContasPagar->Executa(origem);
    const double mostrar = nova != 0 ? nova : chaveTitulo;
    TQuery *q = Lista ? Lista->Q_TituloPagar : MainTable;
    q->Close();
    // The list's original text is restored first, so that the criterion added by
    // PreparaListaTitulosPagar does not pile up on that of an earlier search.
    if (Lista && !Lista->GetSQLPrincipal().isEmpty())
        q->SQL()->SetText(Lista->GetSQLPrincipal());
    // A search for one key only. Company 0 and all three status boxes on keep the title from being
    // left out for its company or state.
    PesquisaTitulosPagar p;
    p.Empresa = 0;
    p.Usuario = PegaUsuario();
    p.Chave = mostrar;
    p.Abertos = p.Liquidados = p.Vencidos = true;
    p.Hoje = std::floor(PegaDataServidor());
    PreparaListaTitulosPagar(q, p);
    q->Open();
    // Back to edit state, so the window continues on the title now shown.
    q->Edit();
    PaginaCusto->Abre();
    PageControl1->SetActivePage(TabSheet1);
    if (DBDateEdit2->Enabled() && DBDateEdit2->CanFocus())
        DBDateEdit2->SetFocus();
    // Makes FormClose reset the list's search and run it again; the next FormShow sets it back to
    // 0.
    gerou_parcela = 1;
}

// ---- The list's detail ----------------------------------------------------------------------

namespace {

// Adapter between the list's interface and this window: each call is passed on to the form, so the
// list does not depend on the form's class.
class DetalheTituloPagarJanela : public IDetalheTituloPagar {
public:
    // The window is the list's (freed with it).
    explicit DetalheTituloPagarJanela(TF_Titulo_Pagar &lista)
        : F(TF_Titulo_Pagar_Detalhe::Create(&lista))
    {
    }

    void NovoRegistro(TQuery *mainTable) override { F->NovoRegistro(mainTable); }
    void AlteraRegistro(TQuery *mainTable) override { F->AlteraRegistro(mainTable); }
    void Visualiza(TQuery *mainTable) override { F->ConsultaRegistro(mainTable); }
    void ExcluiRegistro(TQuery *mainTable) override { F->ExcluiRegistro(mainTable); }
    void SetAtivaOuDesativa(bool ativa) override { F->AtivaOuDesativa = ativa; }
    void HabilitaParcela(bool habilita) override { F->b_parcela->SetEnabled(habilita); }
    // The number received is dropped, because the window's own ReabreTotal takes no argument.
    void ReabreTotal(double) override { F->ReabreTotal(); }
    void MostraOrdemVenda(const QString &descricao) override
    {
        F->lblOrdemVenda->SetCaption(descricao);
    }
    bool Visivel() const override { return F->Visible(); }
    bool PossuiCustos() const override
    {
        // Selects a constant for the title's cost lines: any row gives a non-null result, no row
        // gives null. The key comes from the row the window stands on.
        return !ValorDetalhePagar({QStringLiteral("SELECT 1 FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"),
                                   QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :chave")},
                                  {{QStringLiteral("chave"), F->Chave()}})
                    .isNull();
    }
    // Does not rebuild at once: it calls MarcaRecomposicaoCusto, and the rebuilding itself is done
    // by PassosDaGravacao during the save.
    void GeraCustoTituloPagar() override { F->MarcaRecomposicaoCusto(); }
    void FocaDataDesconto() override { F->FocaDataDesconto(); }
    void FocaEspecie() override { F->FocaEspecie(); }
    void TravaDataEmissao() override { F->TravaDataEmissao(); }
    void TravaEmpresa() override { F->TravaEmpresa(); }
    void HabilitaOrigens(bool grupo, const std::vector<bool> &origens) override
    {
        F->HabilitaOrigens(grupo, origens);
    }

private:
    // Not owned here. Destroying the adapter leaves the form alive, and the form goes with the
    // list, so the adapter must not be used after the list is destroyed.
    TF_Titulo_Pagar_Detalhe *F;
};

} // namespace

namespace orlex::payables {

// Registers the form class and the function that gives a list its detail window. The function
// creates a new form and adapter at each call, owned by the list passed to it and by the returned
// pointer respectively.
void RegistraJanelaDetalhePagar()
{
    orlex::ui::RegisterFormClass<TF_Titulo_Pagar_Detalhe>();
    RegistraDetalheTituloPagar([](TF_Titulo_Pagar &lista) -> std::unique_ptr<IDetalheTituloPagar> {
        return std::make_unique<DetalheTituloPagarJanela>(lista);
    });
}

} // namespace orlex::payables
