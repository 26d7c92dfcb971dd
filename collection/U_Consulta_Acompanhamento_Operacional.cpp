/*
 * Runs a collection follow-up list whose statement is rebuilt at each search from a stored text,
 * with named blocks switched by the chosen criterion and parameters taken from the filter fields.
 * The constructor creates the queries and their events, FormCreate keeps the list's first text,
 * and FormShow sets the default filters and opens the list before any search. Afterwards the
 * current row drives the rest: each move reloads comments and actions, sets the buttons and brings
 * up the summaries, at once or after a short pause. Under the collection ruler, bands filter the
 * loaded rows without a new search.
 */
#include "collection/U_Consulta_Acompanhamento_Operacional.h"

#include "collection/AcompanhamentoCampos.h"
#include "collection/AcompanhamentoSql.h"
#include "collection/HistoricoClienteSql.h"
#include "collection/U_Cheque_Detalhe.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Legenda.h"
#include "collection/U_Consulta_Inadimplente.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

// Set by FormCreate and cleared by FormDestroy only while it still points to the form being
// destroyed, so a newer instance keeps its entry.
TF_Consulta_Acompanhamento_Operacional *F_Consulta_Acompanhamento_Operacional = nullptr;

ORLEX_HANDLERS(
    TF_Consulta_Acompanhamento_Operacional, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
    ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(FormResize), ORLEX_HANDLER(CBCriterioChange),
    ORLEX_HANDLER(b_LocalizaClick), ORLEX_HANDLER(Executa1Click), ORLEX_HANDLER(b_legendaClick), ORLEX_HANDLER(SpeedButton3Click),
    ORLEX_HANDLER(SpeedButton1Click),
    ORLEX_HANDLER(btnHistoricoClick),
    ORLEX_HANDLER(edtEmpresaKeyPress), ORLEX_HANDLER(edtEmpresaExit),
    ORLEX_HANDLER(btnEmpresaClick), ORLEX_HANDLER(CodigoKeyDown), ORLEX_HANDLER(b_regiaoClick),
    ORLEX_HANDLER(CEdit3Exit), ORLEX_HANDLER(b_equipeClick), ORLEX_HANDLER(CEdit4Exit),
    ORLEX_HANDLER(b_RepresentanteClick), ORLEX_HANDLER(ceRepresentanteExit),
    ORLEX_HANDLER(btInverterSelecaoClick), ORLEX_HANDLER(btDesmarcarTodosClick),
    ORLEX_HANDLER(btSelecionarTodosClick), ORLEX_HANDLER(btExportarExcelClick),
    ORLEX_HANDLER(btSalvarVisaoClick), ORLEX_HANDLER(btRecuperarVisaoClick),
    ORLEX_HANDLER(PopupMenu3Popup), ORLEX_HANDLER(cxGridPrincipalDBTableView1CustomDrawCell),
    ORLEX_HANDLER(pnlFiltroReguaClick), ORLEX_HANDLER(btnAnteriorClick),
    ORLEX_HANDLER(btnPosteriorClick), ORLEX_HANDLER(B_ConfirmaAcaoClick),
    ORLEX_HANDLER(btnAdicionaClick), ORLEX_HANDLER(btnModificaClick), ORLEX_HANDLER(btnExcluiClick),
    ORLEX_HANDLER(InserirComentarioClick), ORLEX_HANDLER(cxGridComentarioDBTableView1DblClick),
    ORLEX_HANDLER(b_VencimentoClick), ORLEX_HANDLER(VencimentosAnteriores1Click),
    ORLEX_HANDLER(ConsultaTtuloClick), ORLEX_HANDLER(BloquerCliente1Click),
    ORLEX_HANDLER(Bloquear1Click), ORLEX_HANDLER(Desbloquear1Click),
    ORLEX_HANDLER(EnviarJurdico1Click), ORLEX_HANDLER(EnviarPerdasMercantis1Click),
    ORLEX_HANDLER(EnviarDuvidoso1Click), ORLEX_HANDLER(b_imprimeClick))

using orlex::collection::Real;
using orlex::frame::NovaConsulta;

namespace {

// The 0 places force digits: a half shows with its leading zero and two decimals, and zero is not
// left blank.
const QString FormatoValor = QStringLiteral("###,###,##0.00");

// The source belongs to the given owner, which releases it; callers only keep the pointer.
TDataSource *NovaFonte(TComponent *owner, const QString &name, TDataSet *dataSet)
{
    auto *s = new TDataSource(owner);
    s->SetName(name);
    s->SetDataSet(dataSet);
    return s;
}

} // namespace

// ---- Creation --------------------------------------------------------------------------------

TF_Consulta_Acompanhamento_Operacional::TF_Consulta_Acompanhamento_Operacional(TComponent *owner)
    : TF_Consult_Form(owner)
{
    using namespace orlex::collection;
    Q_Acompanhamento_Operacional = NovaConsulta(
        this, QStringLiteral("Q_Acompanhamento_Operacional"), SqlListaAcompanhamento());
    Q_Acompanhamento_Operacional->SetCachedUpdates(true);
    // No statement of its own: marks and agenda dates live in the loaded rows only.
    U_Acompanhamento_Operacional = new TUpdateSQL(this);
    U_Acompanhamento_Operacional->SetName(QStringLiteral("U_Acompanhamento_Operacional"));
    Q_Acompanhamento_Operacional->SetUpdateObject(U_Acompanhamento_Operacional);
    DS_Acompanhamento_Operacional = NovaFonte(this, QStringLiteral("DS_Acompanhamento_Operacional"),
                                              Q_Acompanhamento_Operacional);
    // Carries the second list text. The search copies its SQL into the main list query when
    // CheckBox1 is not checked.
    Q_Acompanhamento_Operacional_Aux =
        NovaConsulta(this, QStringLiteral("Q_Acompanhamento_Operacional_Aux"), SqlListaTitulos());
    Q_ParametroReguaCobranca =
        NovaConsulta(this, QStringLiteral("Q_ParametroReguaCobranca"), SqlFaixasRegua());
    Q_ParametroReguaCobranca->SetCachedUpdates(true);
    Q_AcaoRealizar = NovaConsulta(this, QStringLiteral("Q_AcaoRealizar"), SqlAcaoRealizar());
    Q_AcaoRealizar->SetCachedUpdates(true);
    DS_AcaoRealizar = NovaFonte(this, QStringLiteral("DS_AcaoRealizar"), Q_AcaoRealizar);
    Q_Comentario = NovaConsulta(this, QStringLiteral("Q_Comentario"), SqlComentarios());
    Q_Comentario->SetCachedUpdates(true);
    UpdateSQL_Comentario = new TUpdateSQL(this);
    UpdateSQL_Comentario->SetName(QStringLiteral("UpdateSQL_Comentario"));
    // Unlike the list, comments get real insert, modify and delete statements, so their cached
    // changes can be written to the database. The occurrences query below is set up in the same
    // way.
    UpdateSQL_Comentario->InsertSQL()->SetText(SqlComentarioInsert().join(u'\n'));
    UpdateSQL_Comentario->ModifySQL()->SetText(SqlComentarioModify().join(u'\n'));
    UpdateSQL_Comentario->DeleteSQL()->SetText(SqlComentarioDelete().join(u'\n'));
    Q_Comentario->SetUpdateObject(UpdateSQL_Comentario);
    DS_Comentario = NovaFonte(this, QStringLiteral("DS_Comentario"), Q_Comentario);
    Q_Resumo = NovaConsulta(this, QStringLiteral("Q_Resumo"), SqlResumoCliente());
    DS_Resumo = NovaFonte(this, QStringLiteral("DS_Resumo"), Q_Resumo);
    Q_ResumoRede = NovaConsulta(this, QStringLiteral("Q_ResumoRede"), SqlResumoRede());
    DS_ResumoRede = NovaFonte(this, QStringLiteral("DS_ResumoRede"), Q_ResumoRede);
    Q_Vencimentos_Anteriores = NovaConsulta(this, QStringLiteral("Q_Vencimentos_Anteriores"),
                                            SqlContaVencimentosAnteriores());
    Q_PermissaoBloqueioDesbloqueio =
        NovaConsulta(this, QStringLiteral("Q_PermissaoBloqueioDesbloqueio"),
                     {QStringLiteral("SELECT F.USERNAME, F.NOME, F.AJUSTAR_LIMITE_CLIENTE"),
                      QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO F"),
                      QStringLiteral(" WHERE F.USERNAME = USER")});
    Qfornecedor = NovaConsulta(this, QStringLiteral("Qfornecedor"), SqlOcorrencias());
    Qfornecedor->SetCachedUpdates(true);
    UpdateSQL_Fornecedor = new TUpdateSQL(this);
    UpdateSQL_Fornecedor->SetName(QStringLiteral("UpdateSQL_Fornecedor"));
    UpdateSQL_Fornecedor->InsertSQL()->SetText(SqlOcorrenciaInsert().join(u'\n'));
    UpdateSQL_Fornecedor->ModifySQL()->SetText(SqlOcorrenciaModify().join(u'\n'));
    UpdateSQL_Fornecedor->DeleteSQL()->SetText(SqlOcorrenciaDelete().join(u'\n'));
    Qfornecedor->SetUpdateObject(UpdateSQL_Fornecedor);
    DS_Fornecedor = NovaFonte(this, QStringLiteral("DS_Fornecedor"), Qfornecedor);
    Timer1 = new TTimer(this);
    Timer1->SetName(QStringLiteral("Timer1"));
    // A quarter of a second. The timer starts disabled, and AfterScroll switches it on when the
    // cursor comes to rest on a row in the middle of the list.
    Timer1->SetInterval(250);
    Timer1->SetEnabled(false);
    Q_Historico_Cliente_Todos = NovaConsulta(this, QStringLiteral("Q_Historico_Cliente_Todos"),
                                             {SqlHistoricoClienteTodos()});
    Q_Historico_Cliente_Permissao = NovaConsulta(
        this, QStringLiteral("Q_Historico_Cliente_Permissao"), {SqlHistoricoClientePermissao()});

    // The events are connected after all the queries exist, because the scroll handlers reach the
    // summary, comment and action queries as well as the list.
    Q_Acompanhamento_Operacional->AfterOpen = [this](TDataSet *d) {
        Q_Acompanhamento_OperacionalAfterOpen(d);
    };
    Q_Acompanhamento_Operacional->BeforeScroll = [this](TDataSet *d) {
        Q_Acompanhamento_OperacionalBeforeScroll(d);
    };
    Q_Acompanhamento_Operacional->AfterScroll = [this](TDataSet *d) {
        Q_Acompanhamento_OperacionalAfterScroll(d);
    };
    Q_Acompanhamento_Operacional->OnFilterRecord = [this](TDataSet *d, bool &accept) {
        Q_Acompanhamento_OperacionalFilterRecord(d, accept);
    };
    // The list is read only: no row is added or removed.
    Q_Acompanhamento_Operacional->BeforeInsert = [](TDataSet *) { Abort(); };
    Q_Acompanhamento_Operacional->BeforeDelete = [](TDataSet *) { Abort(); };
    Q_AcaoRealizar->AfterOpen = [this](TDataSet *d) { Q_AcaoRealizarAfterOpen(d); };
    // The row of the action query may be edited, but no new one can be started, for instance by
    // moving past the end of a grid.
    Q_AcaoRealizar->BeforeInsert = [](TDataSet *) { Abort(); };
    Q_Comentario->OnNewRecord = [this](TDataSet *d) { Q_ComentarioNewRecord(d); };
    Q_Comentario->AfterPost = [this](TDataSet *d) { Q_ComentarioAfterPost(d); };
    Qfornecedor->OnNewRecord = [this](TDataSet *d) { QfornecedorNewRecord(d); };
    Timer1->OnTimer = [this](TObject *s) { Timer1Timer(s); };
}

void TF_Consulta_Acompanhamento_Operacional::FormCreate(TObject *Sender)
{
    inherited::FormCreate(Sender);
    F_Consulta_Acompanhamento_Operacional = this;
    SetWindowState(wsMaximized);
    // Keeps the list's text before a search touches it. b_LocalizaClick later replaces the SQL and
    // switches blocks in it, so this copy is the only clean starting point for the checked
    // CheckBox1.
    recebe = Q_Acompanhamento_Operacional->SQL()->Text();
    F_Consulta_Inadimplente = TF_Consulta_Inadimplente::Create(this);
    orlex::ui::AddColumnChooser(cxGridPrincipalDBTableView1);
    // Switching the filter off and on again makes the data set test its rows afresh after the
    // filter row changes. It stays off when neither a ruler band nor a filter-row condition is in
    // force.
    cxGridPrincipalFiltro->OnChange = [this](TObject *) {
        Q_Acompanhamento_Operacional->SetFiltered(false);
        Q_Acompanhamento_Operacional->SetFiltered(!FFaixaFiltrada.isEmpty() ||
                                                  cxGridPrincipalFiltro->Active());
    };
    // The view a user saved under the fixed name comes back at every opening.
    const QString layout = CaminhoLayout();
    if (QFileInfo::exists(layout)) {
        try {
            orlex::ui::RestoreGridView(cxGridPrincipalDBTableView1, cxGridPrincipalFiltro,
                                       cxGridPrincipalRodape, layout);
        } catch (const Exception &) {
            // a damaged automatic view leaves the designed one
        }
    }
}

void TF_Consulta_Acompanhamento_Operacional::FormDestroy(TObject *Sender)
{
    // Stopped first, so that no tick arrives while the form is being taken down.
    Timer1->SetEnabled(false);
    if (F_Consulta_Acompanhamento_Operacional == this)
        F_Consulta_Acompanhamento_Operacional = nullptr;
    inherited::FormDestroy(Sender);
}

QString TF_Consulta_Acompanhamento_Operacional::CaminhoLayout() const
{
    // One file per user under the program's own folder: for a user ANA it is
    // filtros/ANA/TF_Consulta_Acompanhamento_Operacional/layout.ini. A view saved elsewhere is not
    // loaded at opening and has to be fetched with btRecuperarVisaoClick.
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(
            QStringLiteral("filtros/%1/%2/layout.ini")
                .arg(PegaUsuario(), QStringLiteral("TF_Consulta_Acompanhamento_Operacional")));
}

// ---- Show ----------------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::FormShow(TObject *Sender)
{
    inherited::FormShow(Sender);
    edtEmpresa->SetLines({});
    txtEmpresa->SetCaption(QStringLiteral("< Todas >"));
    // Comes before HabilitaFiltros, because choosing a criterion closes an open list and
    // HabilitaFiltros opens a closed one. In the other order the list would end up closed.
    CarregaCriterios();
    AdrockDateTimeEdit1->SetDate(Date());
    indicePrimeiroBtn = 1;

    auto limite = NovaConsulta(
        {QStringLiteral("SELECT P.LIMITE_ATRASO_BLOQUEIO"),
         QStringLiteral("  FROM ORLEX_VEN.PARAMETROS P"),
         QStringLiteral("  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    limite->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(PegaEmpresa());
    limite->Open();
    // The lower limit of days late comes from the current company's parameter, or 0 when the
    // company has no row. With a parameter of 5, the first proposal is 5 to 999 days.
    CurrencyEdit1->SetValue(limite->IsEmpty() ? 0 : Real(limite.get(), "LIMITE_ATRASO_BLOQUEIO"));
    CurrencyEdit2->SetValue(999);
    cxDateEdit1->SetDate(Date());
    AdrockDateTimeEdit2->SetDate(Date());

    HabilitaBotoesLista(false);
    // Not only a matter of enabling: the call also opens the list that CarregaCriterios may have
    // closed.
    HabilitaFiltros(true);
    SQL_COMENTARIO = Q_Comentario->SQL()->Text();
    // Closed first because opening an already open data set would not read the rows again.
    Qfornecedor->Close();
    Qfornecedor->Open();
    if (edtEmpresa->CanFocus())
        edtEmpresa->SetFocus();
    TipoPermissaoRepresentante();
}

// The representative lock: a user who is a representative with collection access follows
// only that representative's documents.
void TF_Consulta_Acompanhamento_Operacional::TipoPermissaoRepresentante()
{
    // The employee logged in to the database (USER) and the representative are matched by the
    // ID_ENTIDADE they share.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, R.ACESSAR_COBRANCA"),
         QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE R"),
         QStringLiteral("  JOIN ORLEX_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE"),
         QStringLiteral(" WHERE F.USERNAME = USER")});
    q->Open();
    if (!q->IsEmpty() && Real(q.get(), "ACESSAR_COBRANCA") == 1 && ceRepresentante->Enabled()) {
        FEhRepresentante = true;
        ceRepresentante->SetValue(Real(q.get(), "CODIGO_REPRESENTANTE"));
        lbRepresentante->SetCaption(q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
        ceRepresentante->SetEnabled(false);
        b_Representante->SetEnabled(false);
        ceRepresentante->SetColor(clBtnFace);
    } else {
        FEhRepresentante = false;
        ceRepresentante->SetValue(0);
        lbRepresentante->SetCaption(QStringLiteral("<Todos>"));
        ceRepresentante->SetEnabled(true);
        b_Representante->SetEnabled(true);
        ceRepresentante->SetColor(clWindow);
    }
}

// The order of the items is fixed by their use: Criterio() returns the index, where 0 is days and
// 1 is period, and the search tests those numbers. A new item must go after these two.
void TF_Consulta_Acompanhamento_Operacional::CarregaCriterios()
{
    CBCriterio->ClearItems();
    CBCriterio->AddItem(QStringLiteral("Dias Vencimento"));
    CBCriterio->AddItem(QStringLiteral("Período Vencimento"));
    Q_ParametroReguaCobranca->Close();
    Q_ParametroReguaCobranca->Open();
    // The ruler is offered only when bands are registered, and then it becomes the default;
    // otherwise the choice falls back to days.
    if (!Q_ParametroReguaCobranca->IsEmpty()) {
        CBCriterio->AddItem(QStringLiteral("Régua Cobrança"));
        CBCriterio->SetItemIndex(2);
    } else {
        CBCriterio->SetItemIndex(0);
    }
    // Called by hand so that the panels match the index just set, whether or not setting it by
    // code raises the change event.
    CBCriterioChange(CBCriterio);
}

int TF_Consulta_Acompanhamento_Operacional::Criterio() const
{
    return CBCriterio->ItemIndex();
}

bool TF_Consulta_Acompanhamento_Operacional::ModoRegua() const
{
    // Compares the text and not the index, so it must match the item added in CarregaCriterios
    // letter for letter. Renaming only one of them would turn the ruler off without any message.
    return CBCriterio->Text() == u"Régua Cobrança";
}

void TF_Consulta_Acompanhamento_Operacional::CBCriterioChange(TObject *)
{
    // The remembered band belongs to the criterion being left. It is dropped before the panels are
    // built again, so that the next search starts from the first band.
    btnReguaSelecionado = nullptr;
    FIndiceSelecionado = 0;
    const bool dias = Criterio() == 0, periodo = Criterio() == 1, regua = ModoRegua();
    pnlDias->SetVisible(dias);
    pnlDias->SetEnabled(dias);
    pnlPeriodo->SetVisible(periodo);
    pnlPeriodo->SetEnabled(periodo);
    pnlRegua->SetVisible(regua);
    gbAcaoRealizar->SetVisible(regua);
    b_Vencimento->SetVisible(!regua);
    if (regua) {
        indicePrimeiroBtn = 1;
        MontaPaineisRegua(0);
    }
    // The rows on screen answer the old criterion, so the list is closed until the user searches
    // again.
    if (Q_Acompanhamento_Operacional->Active())
        Q_Acompanhamento_Operacional->Close();
}

// ---- Enabling ------------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::HabilitaFiltros(bool habilita)
{
    // Only enabling opens the list; disabling the filters leaves it as it is.
    if (habilita && !Q_Acompanhamento_Operacional->Active())
        AbreLista();
    edtEmpresa->SetEnabled(habilita);
    btnEmpresa->SetEnabled(habilita);
    CEdit3->SetEnabled(habilita);
    b_regiao->SetEnabled(habilita);
    CEdit4->SetEnabled(habilita);
    b_equipe->SetEnabled(habilita);
    CBCriterio->SetEnabled(habilita);
    CheckBox1->SetEnabled(habilita);
    // While FEhRepresentante is set, the representative field and its search stay off even when
    // the other filters are enabled.
    ceRepresentante->SetEnabled(habilita && !FEhRepresentante);
    b_Representante->SetEnabled(habilita && !FEhRepresentante);
}

// Opens the list with its current text and parameters; before the first search no parameter
// has a value, and the list opens empty.
void TF_Consulta_Acompanhamento_Operacional::AbreLista()
{
    TParams *params = Q_Acompanhamento_Operacional->Params();
    bool vazia = false;
    // A parameter without a value gets an explicit null, so that the statement can be opened. One
    // such parameter is enough to show that no complete search has been bound yet.
    for (int i = 0; i < params->Count(); ++i)
        if (!params->Items(i)->Bound()) {
            params->Items(i)->Clear();
            vazia = true;
        }
    // -1 is none of the indexes 0 to 2 that a search binds. FindParam is asked first because
    // ParamByName needs the parameter to exist in the current text.
    if (vazia && params->FindParam(QStringLiteral("CRITERIO")))
        params->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(-1);
    Q_Acompanhamento_Operacional->Open();
}

void TF_Consulta_Acompanhamento_Operacional::HabilitaBotoesLista(bool habilita)
{
    SpeedButton1->SetEnabled(habilita);
    btnHistorico->SetEnabled(habilita);
    SpeedButton3->SetEnabled(habilita);
    btnAdiciona->SetEnabled(habilita);
    btnModifica->SetEnabled(habilita);
    btnExclui->SetEnabled(habilita);
}

// ---- Search --------------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::Executa1Click(TObject *Sender)
{
    b_LocalizaClick(Sender);
}

void TF_Consulta_Acompanhamento_Operacional::b_LocalizaClick(TObject *)
{
    AtivaPesquisaAcaoRealizar = true;
    // The chosen band is remembered before it is cleared, so that a repeated search can return to
    // it at the end.
    TPanel *lembrado = btnReguaSelecionado;
    const int posicaoLembrada = FIndiceSelecionado;
    btnReguaSelecionado = nullptr;
    FIndiceSelecionado = 0;
    FFaixaFiltrada.clear();
    FTituloDaPesquisa = false;
    // The band's filter belongs to the previous result. Left on, it would hide rows of the new
    // one.
    Q_Acompanhamento_Operacional->SetFiltered(false);
    Q_Acompanhamento_Operacional->SetFilter(QString());
    // While the controls are disabled, AfterScroll returns at once, so opening the list does not
    // start the row's dependent queries. The block below enables the controls and then runs
    // AfterScroll a single time.
    Q_Acompanhamento_Operacional->DisableControls();
    gbClientes->SetVisible(false);
    gbAcaoRealizar->SetVisible(false);
    gbComentarios->SetVisible(false);
    Application->ProcessMessages();
    const bool regua = ModoRegua();
    // Runs on every way out, including the Abort for a blank date, so the hidden panels come back
    // and the controls are enabled again. It captures by reference, so the variables it uses must
    // be declared before it.
    TScopeExit restaura([&] {
        gbClientes->SetVisible(true);
        gbComentarios->SetVisible(true);
        if (regua) {
            gbAcaoRealizar->SetVisible(true);
            // Returns to the band chosen before the search, or to the first one when none was
            // chosen.
            TPanel *alvo = lembrado && posicaoLembrada > 0 ? lembrado : PainelRegua(1);
            if (Q_Acompanhamento_Operacional->Active() && alvo)
                SelecionaFaixaRegua(alvo);
        }
        Q_Acompanhamento_Operacional->EnableControls();
        if (Q_Acompanhamento_Operacional->Active())
            Q_Acompanhamento_OperacionalAfterScroll(Q_Acompanhamento_Operacional);
        Application->ProcessMessages();
    });
    // Every search starts from a stored text, because the block switches below alter the SQL in
    // the query itself. Without this, the choices of one search would carry over into the next.
    Q_Acompanhamento_Operacional->SQL()->SetText(
        CheckBox1->Checked() ? recebe : Q_Acompanhamento_Operacional_Aux->SQL()->Text());
    InserirComentario->SetEnabled(true);
    EnviarJurdico1->SetEnabled(true);
    EnviarPerdasMercantis1->SetEnabled(true);
    // DATA is bound under every criterion, so a blank date ends the search here, before the list
    // is closed and reopened.
    if (AdrockDateTimeEdit1->IsEmpty()) {
        MessageDlg(QStringLiteral("A Data não pode ficar em branco !"), mtError, {mbOK}, 0);
        Abort();
    }
    TipoDaPermissao();
    Q_Acompanhamento_Operacional->Close();
    const QString empresas = MontaListaEmpresas();
    // The block follows the same test with which MontaListaEmpresas decides whether to fill its
    // list: a blank box leaves the company restriction out.
    AtivaBlocosSQL(Q_Acompanhamento_Operacional, {QStringLiteral("EMPRESA")},
                   !edtEmpresa->Text().trimmed().isEmpty());
    // At most one of the three criterion blocks is switched on: days for index 0, period for index
    // 1, or the ruler by its text. The blocks must be settled before the parameters are bound.
    AtivaBlocosSQL(Q_Acompanhamento_Operacional, {QStringLiteral("DIAS_VENCIMENTO")},
                   Criterio() == 0);
    AtivaBlocosSQL(Q_Acompanhamento_Operacional, {QStringLiteral("PERIODO_VENCIMENTO")},
                   Criterio() == 1);
    AtivaBlocosSQL(Q_Acompanhamento_Operacional, {QStringLiteral("REGUA_COBRANCA")}, regua);
    AtivaBlocosSQL(Q_Acompanhamento_Operacional, {QStringLiteral("SELECIONADO")}, false);
    TQuery *q = Q_Acompanhamento_Operacional;
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(CEdit3->AsInteger());
    q->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetAsInteger(CEdit4->AsInteger());
    q->ParamByName(QStringLiteral("REPRESENTANTE"))->SetAsInteger(ceRepresentante->AsInteger());
    // DIAS and DIAS2 are bound only under the criterion whose block was switched on above; the two
    // period dates below follow the same rule.
    if (Criterio() == 0) {
        q->ParamByName(QStringLiteral("DIAS"))->SetAsInteger(CurrencyEdit1->AsInteger());
        q->ParamByName(QStringLiteral("DIAS2"))->SetAsInteger(CurrencyEdit2->AsInteger());
    }
    q->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(AdrockDateTimeEdit1->Date());
    if (Criterio() == 1) {
        q->ParamByName(QStringLiteral("INI_VENCIMENTO"))->SetAsDateTime(cxDateEdit1->Date());
        q->ParamByName(QStringLiteral("FIM_VENCIMENTO"))
            ->SetAsDateTime(AdrockDateTimeEdit2->Date());
    }
    q->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(Criterio());
    q->Open();
    CarregaComentarios();
    CarregaAcoesRealizar();
    // The number is filled with zeros to three digits: a limit of 5 reads "Em Atraso 005 Dias:".
    // The other criteria have no number of days to show.
    lblAtrasoDias->SetCaption(
        Criterio() == 0
            ? QStringLiteral("Em Atraso ") +
                  CompletaZerosEsquerda(QString::number(CurrencyEdit1->AsInteger()), 3) +
                  QStringLiteral(" Dias:")
            : QStringLiteral("Em Atraso:"));
    HabilitaBotoesLista(!q->IsEmpty());
    // The bands are counted only after the list is open, and the panels are built again after the
    // counting.
    if (regua) {
        ContaTitulosFaixas();
        MontaPaineisRegua(0);
    }
}

void TF_Consulta_Acompanhamento_Operacional::TipoDaPermissao()
{
    // The left join keeps employees who are not representatives. The result is 1 only for someone
    // who may see regions and is not a representative with collection access: VISUALIZAR_REGIOES 1
    // with ACESSAR_COBRANCA 1 gives 0, and so does a user without an employee row.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT F.VISUALIZAR_REGIOES, R.ACESSAR_COBRANCA"),
         QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO F"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = F.ID_ENTIDADE"),
         QStringLiteral(" WHERE F.USERNAME = USER")});
    q->Open();
    PermissaoUsuarioR = !q->IsEmpty() && Real(q.get(), "ACESSAR_COBRANCA") != 1 &&
                                Real(q.get(), "VISUALIZAR_REGIOES") == 1
                            ? 1
                            : 0;
}

void TF_Consulta_Acompanhamento_Operacional::Q_Acompanhamento_OperacionalAfterOpen(TDataSet *ds)
{
    // FindField gives null for a missing column where FieldByName would raise, so a list text
    // without one of these values still opens.
    for (const char *campo : {"VALOR", "VALOR_ABERTO", "SALDO_DEVEDOR", "VALOR_RECEBIDO"})
        if (auto *f = ds->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(FormatoValor);
    // Right after opening, the cursor is on the first row, so the period fields take the earliest
    // and latest due dates carried by that row.
    if (ModoRegua() && !ds->IsEmpty()) {
        try {
            cxDateEdit1->SetDate(
                ds->FieldByName(QStringLiteral("MENOR_DATA_VENCIMENTO"))->AsDateTime());
            AdrockDateTimeEdit2->SetDate(
                ds->FieldByName(QStringLiteral("MAIOR_DATA_VENCIMENTO"))->AsDateTime());
        } catch (const Exception &) {
            // The period dates only follow the list: a list without them keeps the old ones.
        }
    }
}

void TF_Consulta_Acompanhamento_Operacional::Q_Acompanhamento_OperacionalBeforeScroll(TDataSet *ds)
{
    // A pending tick was meant for the row being left, so it is cancelled before the cursor moves.
    Timer1->SetEnabled(false);
    // RecNo is still that of the row being left. Leaving row 5 of 10 closes both summaries, so
    // they do not stand beside another customer; leaving row 1 or row 10 keeps them open.
    if (ds->RecNo() != 1 && ds->RecNo() != ds->RecordCount()) {
        Q_Resumo->Close();
        Q_ResumoRede->Close();
    }
}

// "&Título" / "&Cheque": the current row's title or cheque, read-only, through the screen that
// owns it (borrowed unseen and released when its record screen closes).
void TF_Consulta_Acompanhamento_Operacional::SpeedButton3Click(TObject *)
{
    TDataSet *ds = Q_Acompanhamento_Operacional;
    if (!SpeedButton3->Enabled() || !ds->Active() || ds->IsEmpty())
        return;
    // The caption decides which screen opens. AfterScroll sets it from the row's ESPECIE, so a
    // change to either caption must be made in both methods.
    if (SpeedButton3->Caption() == u"&Título") {
        // The title screen is reached through a registered interface; when none is registered, the
        // click does nothing.
        if (IConsultaTituloReceber *consulta = orlex::receivables::ConsultaTituloReceberRegistrada())
            consulta->ConsultaTituloReceber(
                this, ds->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
    } else if (SpeedButton3->Caption() == u"&Cheque") {
        orlex::collection::ConsultaCheque(
            ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value(),
            ds->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->Value(),
            orlex::collection::TOrigemConsultaCheque::Acompanhamento);
    }
}

void TF_Consulta_Acompanhamento_Operacional::Q_Acompanhamento_OperacionalAfterScroll(TDataSet *ds)
{
    // Skips the moves made while a search is loading; b_LocalizaClick calls this handler itself
    // once the controls are enabled again.
    if (ds->ControlsDisabled() || !ds->Active())
        return;
    CarregaComentarios();
    CarregaAcoesRealizar();
    HabilitaBotoesLista(!ds->IsEmpty());
    ContaVencimentosAnteriores();
    // A row already marked "D" is doubtful, so it cannot be sent there a second time.
    EnviarDuvidoso1->SetEnabled(
        !ds->IsEmpty() && ds->FieldByName(QStringLiteral("TIPO_OCORRENCIA_D"))->AsString() != u"D");
    const bool cheque = ds->FieldByName(QStringLiteral("ESPECIE"))->AsString() == u"CHE";
    SpeedButton3->SetCaption(cheque ? QStringLiteral("&Cheque") : QStringLiteral("&Título"));
    SpeedButton3->SetHint(cheque ? QStringLiteral("Visualizar cheque")
                                 : QStringLiteral("Visualizar título"));
    if (ds->IsEmpty())
        return;
    // The first and last rows get their summary at once. A row in between waits for the timer, so
    // that running through the list does not query the summary for each row passed.
    if (ds->RecNo() == 1 || ds->RecNo() == ds->RecordCount())
        AtualizaResumoCliente();
    else {
        // Off and on restarts the count: moving from row 3 to row 8 within a quarter of a second
        // leaves only the wait for row 8.
        Timer1->SetEnabled(false);
        Timer1->SetEnabled(true);
    }
}

// Colours of a row: negativated red, blocked blue, doubtful green, released black; the
// current row white on dark blue.
void TF_Consulta_Acompanhamento_Operacional::cxGridPrincipalDBTableView1CustomDrawCell(
    TObject *, int RecNo, TColumn *, bool Selected, TColor &Background, TColor &TextColor)
{
    // The values are read by the number of the row being drawn, not from the current record. The
    // doubtful mark wins over the reason: "7" alone is red, "7" with "D" is green, and a reason
    // other than "0" or "7" is blue, an empty one included.
    const QString motivo =
        cxGridPrincipalDBTableView1->RowValue(RecNo, QStringLiteral("TIPO_MOTIVO")).toString();
    const bool duvidoso =
        cxGridPrincipalDBTableView1->RowValue(RecNo, QStringLiteral("TIPO_OCORRENCIA_D"))
            .toString() == u"D";
    if (motivo == u"7" && !duvidoso)
        TextColor = clRed;
    else if (motivo != u"0" && motivo != u"7" && !duvidoso)
        TextColor = clBlue;
    else if (duvidoso)
        TextColor = clGreen;
    else
        TextColor = clBlack;
    // Comes last because the current row's white text replaces whatever colour was chosen above.
    if (Selected) {
        TextColor = clWhite;
        Background = TColor(6956042);
    }
}

void TF_Consulta_Acompanhamento_Operacional::Q_Acompanhamento_OperacionalFilterRecord(TDataSet *ds,
                                                                                      bool &accept)
{
    // The band filter (the Filter expression) and the user's filter row both hold.
    accept = accept && cxGridPrincipalFiltro->Accepts(ds);
}

void TF_Consulta_Acompanhamento_Operacional::b_legendaClick(TObject *)
{
    // The pointer releases the legend as soon as it is closed. With the form as its only owner,
    // one more legend would stay in memory at each click until the form itself goes.
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional_Legenda> legenda(
        TF_Consulta_Acompanhamento_Operacional_Legenda::Create(this));
    legenda->ShowModal();
}

void TF_Consulta_Acompanhamento_Operacional::PopupMenu3Popup(TObject *)
{
    // Decided again each time the menu opens, because the search enables these items before it
    // knows whether any row was found.
    const bool linhas =
        Q_Acompanhamento_Operacional->Active() && !Q_Acompanhamento_Operacional->IsEmpty();
    InserirComentario->SetEnabled(linhas);
    EnviarJurdico1->SetEnabled(linhas);
    EnviarPerdasMercantis1->SetEnabled(linhas);
    sender_titulo = 0;
}

void TF_Consulta_Acompanhamento_Operacional::FormResize(TObject *)
{
    // Half of the width beyond 1144, rounded up, is added to a fixed 28. A ruler panel of 1344
    // gives 28 + 100 = 128; one of 1000 gives a negative half, which max turns into 0, leaving 28.
    pnlEspaco->SetWidth(28 + std::max(0, (pnlRegua->Width() - 1144 + 1) / 2));
}

// ---- Marks ---------------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::MarcaSelecao(int modo)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty())
        return;
    // The grid shows the data set's rows (its filter applied): each of them is marked as it
    // stands; the rows a filter hides keep their marks.
    q->SetFieldInRows(q->FieldByName(QStringLiteral("SELECIONADO")), [modo](const QVariant &marca) {
        const int atual = marca.toInt();
        // Mode 1 marks, mode 2 clears and any other mode inverts. A null mark reads as 0, so
        // inverting turns it into 1.
        const int novo = modo == 1 ? 1 : modo == 2 ? 0 : (atual == 1 ? 0 : 1);
        // A row that already has the wanted mark gets its own value back, so a null stays null and
        // is not rewritten as 0.
        return novo == atual ? marca : QVariant(novo);
    });
}

void TF_Consulta_Acompanhamento_Operacional::btSelecionarTodosClick(TObject *)
{
    MarcaSelecao(1);
}

void TF_Consulta_Acompanhamento_Operacional::btDesmarcarTodosClick(TObject *)
{
    MarcaSelecao(2);
}

void TF_Consulta_Acompanhamento_Operacional::btInverterSelecaoClick(TObject *)
{
    MarcaSelecao(3);
}

// ---- Companies -----------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::edtEmpresaKeyPress(TObject *, QChar &Key)
{
    // Line ends pass along with digits and backspace because the box takes several companies, one
    // per line. An empty QChar discards the key.
    if (!(Key.isDigit() || Key == u'\b' || Key == u'\n' || Key == u'\r'))
        Key = QChar();
}

void TF_Consulta_Acompanhamento_Operacional::edtEmpresaExit(TObject *)
{
    txtEmpresa->SetCaption(edtEmpresa->Text().trimmed().isEmpty() ? QStringLiteral("< Todas > ")
                                                                  : QString());
}

QString TF_Consulta_Acompanhamento_Operacional::MontaListaEmpresas()
{
    // Emptied before the test for a blank box, so the companies of an earlier search never remain
    // in list 10.
    LimpaClausulaIn(10);
    QStringList linhas;
    if (edtEmpresa->Text().trimmed().isEmpty())
        return QString();
    for (const QString &linha : edtEmpresa->Lines()) {
        const QString texto = linha.trimmed();
        if (texto.isEmpty())
            continue;
        // The lines "1", an empty one and " 3 " give the text "1, 3" and put 1 and 3 into the
        // list. Only a line that reads as a whole number enters the list.
        linhas.append(texto);
        bool numero = false;
        const qlonglong empresa = texto.toLongLong(&numero);
        if (numero)
            InsereClausulaIn(10, double(empresa));
    }
    return linhas.join(QStringLiteral(", "));
}

// ---- Grid views and export -----------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::btExportarExcelClick(TObject *)
{
    if (Q_Acompanhamento_Operacional->Active() && !Q_Acompanhamento_Operacional->IsEmpty())
        ExportaGridExcel(cxGridPrincipalDBTableView1);
}

void TF_Consulta_Acompanhamento_Operacional::btSalvarVisaoClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja salvar esta visão?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    try {
        QString arquivo = orlex::collection::EscolheArquivoVisao(
            true, QStringLiteral("Salvar Configurações"), QStringLiteral("layout"));
        // An empty name means the dialog was cancelled: nothing is saved and no message appears.
        if (arquivo.isEmpty())
            return;
        // A name typed without an extension gets one: "cobranca" becomes "cobranca.ini", while a
        // name that has an extension is left as typed.
        if (QFileInfo(arquivo).suffix().isEmpty())
            arquivo += QStringLiteral(".ini");
        // The user's folder may not exist at the first save, so it is created before the file is
        // written.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        orlex::ui::SaveGridView(cxGridPrincipalDBTableView1, cxGridPrincipalFiltro,
                                cxGridPrincipalRodape, arquivo);
        Application->MessageBox(QStringLiteral("Visão salva com sucesso!"),
                                QStringLiteral("Mensagem do Sistema"), MB_OK | MB_ICONINFORMATION);
    } catch (const Exception &) {
        Application->MessageBox(QStringLiteral("Não foi possível salvar sua visão. Por favor, "
                                               "informe o administrador do sistema!"),
                                QStringLiteral("Mensagem do Sistema"), MB_OK | MB_ICONERROR);
    }
}

void TF_Consulta_Acompanhamento_Operacional::btRecuperarVisaoClick(TObject *)
{
    try {
        const QString arquivo = orlex::collection::EscolheArquivoVisao(
            false, QStringLiteral("Selecione suas configura;óes"), QString());
        // A cancelled dialog or a file that no longer exists leaves the current view untouched,
        // without a message.
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
            return;
        orlex::ui::RestoreGridView(cxGridPrincipalDBTableView1, cxGridPrincipalFiltro,
                                   cxGridPrincipalRodape, arquivo);
    } catch (const Exception &) {
        Application->MessageBox(QStringLiteral("Não foi possível carregar sua visão. Por favor, "
                                               "informe o administrador do sistema!"),
                                QStringLiteral("Mensagem do Sistema"), MB_OK | MB_ICONERROR);
    }
}

namespace orlex::collection {

namespace {
// Created at first use, so a chooser can be set at any moment of the program's start. It is
// returned by reference because SetEscolheArquivoVisao assigns to it.
TEscolheArquivoVisao &EscolheArquivo()
{
    static TEscolheArquivoVisao escolhe;
    return escolhe;
}
} // namespace

// Replaces the file dialogs for both saving and loading views; setting an empty chooser brings the
// desktop dialogs back.
void SetEscolheArquivoVisao(TEscolheArquivoVisao escolhe)
{
    EscolheArquivo() = std::move(escolhe);
}

// The desktop's save or open dialog over INI files, starting at the default name.
QString EscolheArquivoVisao(bool salvar, const QString &titulo, const QString &nome)
{
    // A chooser that has been set answers in place of the desktop dialogs, and its result is
    // returned unchanged.
    if (EscolheArquivo())
        return EscolheArquivo()(salvar, titulo, nome);
    const QString filtro = QStringLiteral("*.ini");
    // When saving, the default name gets its extension here, so "layout" is proposed as
    // "layout.ini". When opening, nome is not used.
    return salvar ? QFileDialog::getSaveFileName(nullptr, titulo, nome + QStringLiteral(".ini"),
                                                 filtro)
                  : QFileDialog::getOpenFileName(nullptr, titulo, QString(), filtro);
}

} // namespace orlex::collection
