/*
 * Runs the life of the single-title screen: showing a title, saving it, closing, starting
 * instalment generation and refreshing the row from the database. FormShow comes first for each
 * title: it points the controls at the list's query, reloads the parameters and resets the flags
 * that later handlers set and FormClose reads to decide which list searches to repeat. Return mode
 * and view mode change how saving, leaving and closing behave, so each of those handlers tests
 * them. ConsultaTituloReceber reuses the same screen from an unseen list to show one title
 * read-only.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceber.h"
#include "receivables/TituloReceberInterface.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <cmath>
#include <memory>

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Detalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormActivate), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(b_parcelaClick), ORLEX_HANDLER(PageControl1Change),
               ORLEX_HANDLER(B_EnviarAprovacaoClick))

TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe = nullptr;

namespace titulo_receber_detalhe {

using orlex::frame::NovaConsulta;

// The national currency (ORLEX.CONFIG_ORLEX.MOEDA_NACIONAL).
bool MoedaNacional(const QVariant &indice)
{
    // The null test comes first because a null variant converts to 0, which would then be compared
    // as if it were a currency code.
    return !indice.isNull() && indice.toDouble() == PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble();
}

} // namespace titulo_receber_detalhe

using namespace titulo_receber_detalhe;

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    DS_Titulo_Receber = new TDataSource(this);
    DS_Titulo_Receber->SetName(QStringLiteral("DS_Titulo_Receber"));
    // This query and the two below get only their SQL here. FormShow fills in the key and opens
    // them, closing them first because the screen is used again for title after title.
    Q_ParametrosVenda = NovaConsulta(
        this, "Q_ParametrosVenda",
        {QStringLiteral("SELECT DESCONTO_ABATIMENTO_BOLETO, CODIGO_INSTRUCAO_CANCELAMENTO"),
         QStringLiteral("  FROM ORLEX_VEN.PARAMETROS"),
         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    Q_Parametros = NovaConsulta(
        this, "Q_Parametros",
        {QStringLiteral("SELECT CODIGO_ESPECIE_COBRANCA, JUROS_MORA, OBRIG_APROV_RECEBER_MANUAIS"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETROS"),
         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    Q_Documento = NovaConsulta(
        this, "Q_Documento",
        {QStringLiteral("SELECT NUMERO_DOCUMENTO"),
         QStringLiteral("  FROM ORLEX_FIN.V_RELACIONAMENTO_TITULO_RECEB"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    CriaPaginas();
}

bool TF_Titulo_Receber_Novo_Detalhe::Editando() const
{
    // MainTable is null until a showing or a caller sets it, so the pointer is tested before the
    // state.
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

bool TF_Titulo_Receber_Novo_Detalhe::Inserindo() const
{
    return MainTable && MainTable->State() == dsInsert;
}

void TF_Titulo_Receber_Novo_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    const bool academico = PegaConfiguracao(QStringLiteral("UTILIZA_ACADEMICO")).toInt() == 1;
    QStringList itens, valores;
    for (const auto &o : orlex::receivables::OrigensTitulo(academico)) {
        itens << QString::fromUtf8(o.Caption);
        valores << QString::fromLatin1(o.Codigo);
    }
    // Captions and codes are matched by position, which is why one loop fills both lists;
    // reordering or filtering just one of them would store the wrong origin.
    RG_Origem->SetItems(itens);
    RG_Origem->SetValues(valores);
    LigaCabecalho();
    FirstTabField = DBEdit11;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    vErroHomologacao = false;
}

void TF_Titulo_Receber_Novo_Detalhe::MostraSituacaoCobranca()
{
    const QVariant situacao = MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"))->Value();
    // These defaults stand both when the title has no situation and when its id finds no row: a
    // null id shows "Nenhuma Ação" in silver.
    QString texto = QStringLiteral("Nenhuma Ação");
    TColor cor = clSilver;
    if (!situacao.isNull()) {
        auto q = NovaConsulta({QStringLiteral("SELECT DESCRICAO, HEXACOR_INDICADOR_SITUACAO"),
                               QStringLiteral("  FROM ORLEX_FIN.SITUACAO_COBRANCA"),
                               QStringLiteral(" WHERE ID_SITUACAO_COBRANCA = :ID")});
        q->ParamByName(QStringLiteral("ID"))->SetValue(situacao);
        q->Open();
        if (!q->IsEmpty()) {
            texto = q->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
            cor = HexParaCor(q->FieldByName(QStringLiteral("HEXACOR_INDICADOR_SITUACAO"))->AsString());
        }
    }
    lblSituacaoCobranca->SetCaption(texto);
    shpSituacaoCobranca->SetColor(cor);
}

void TF_Titulo_Receber_Novo_Detalhe::FormShow(TObject *Sender)
{
    // Without a list, MainTable must already have been set by the caller, since the lines below
    // read from it unconditionally.
    if (Lista)
        MainTable = Lista->Q_Titulo_Receber;
    DS_Titulo_Receber->SetDataSet(MainTable);
    const QVariant empresa = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();

    MostraSituacaoCobranca();
    PesquisarConta = false;
    mora = 0;
    multa = 0;
    Q_ParametrosVenda->Close();
    Q_ParametrosVenda->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_ParametrosVenda->Open();
    plano_contas_unificado = PegaConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    nUtilizaEmpresaLocal = PegaConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt();
    Q_Documento->Close();
    Q_Documento->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
    Q_Documento->Open();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_Parametros->Open();
    // With this flag on, only the inherited showing is skipped; the parameters, header and pages
    // are still prepared for the title.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow(Sender);

    CabecalhoAntesDasPaginas();
    ReabrePaginas();
    // The screen is reused, so without this a title would open on whichever page was left active
    // for the previous one.
    PageControl1->SetActivePage(TabSheet1);
    CabecalhoDepoisDasPaginas();
    gerou_parcela = false;
    gerou_abatimento_integral = false;
    AtualizaBotaoAprovacao();
    // Disabling comes last because the header and page steps above can enable controls again. The
    // exit button and menu item are then turned back on so the user can leave.
    if (ModoConsulta) {
        HabilitaControles(this, false);
        B_Sair->SetEnabled(true);
        Sair1->SetEnabled(true);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::FormActivate(TObject *Sender)
{
    TRecordBase::FormActivate(Sender);
    // FindField is asked first because the query may lack this column. A note number made only of
    // spaces counts as none and hides the panel.
    const bool nota =
        MainTable && MainTable->FindField(QStringLiteral("NOTA_ENTRADA")) &&
        !MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString().trimmed().isEmpty();
    Panel_NotaEntrada->SetVisible(nota);
}

void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change(TObject *)
{
    // The instruction rules can enable the discount and the local company, which would undo the
    // disabling done for view mode.
    if (!ModoConsulta)
        AplicaRegrasInstrucao();
}

// "&Grava": the focused edit's exit check, then the title and its observations in one
// transaction (in return mode, inside the wizard's open one, committing nothing).
void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    const auto comitar = OnCommit;
    // Wraps the current commit hook for this one save: on action 0 the observations are written
    // before the earlier hook runs, and other actions go straight to it. The earlier hook is
    // captured by value, so reassigning OnCommit does not lose it.
    OnCommit = [this, comitar](int acao) {
        if (acao == 0)
            GravaObservacoes();
        if (comitar)
            comitar(acao);
    };
    const auto fim = FimEscrita;
    if (EmDevolucao())
        FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    try {
        orlex::frame::GravaRegistro(MainTable, OnCommit, FimEscrita);
    } catch (...) {
        // Both settings are restored on failure as well as on success. Otherwise the wrappers
        // would pile up: after two failed saves, a third would call GravaObservacoes three times.
        // Rethrowing skips Close, so the screen stays open with the typed data.
        OnCommit = comitar;
        FimEscrita = fim;
        throw;
    }
    OnCommit = comitar;
    FimEscrita = fim;
    Close();
    if (!ModoConsulta)
        AplicaRegrasInstrucao();
}

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(TObject *Sender)
{
    // The inherited handler goes first because CabecalhoNovoRegistro prepares the header for the
    // new row.
    TF_DetailGrid2::B_NovoClick(Sender);
    b_parcela->SetEnabled(true);
    mora = 0;
    multa = 0;
    CabecalhoNovoRegistro();
}

void TF_Titulo_Receber_Novo_Detalhe::B_SairClick(TObject *Sender)
{
    // In return mode the screen closes directly, without the inherited exit steps; FormClose skips
    // its inherited part in that mode too.
    if (EmDevolucao()) {
        Close();
        return;
    }
    TRecordBase::B_SairClick(Sender);
}

void TF_Titulo_Receber_Novo_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    if (!EmDevolucao() && !ModoConsulta)
        TF_DetailGrid2::FormClose(Sender, Action);
    // caNone means the inherited handler refused the close, so the screen stays up and neither the
    // header nor the list may be touched yet.
    if (Action == caNone)
        return;
    CabecalhoAoFechar();
    if (Lista && gerou_abatimento_integral)
        Lista->Pesquisa();
    // When both flags are set this search runs second, so the list ends on the instalments of the
    // title number kept by b_parcelaClick.
    if (Lista && gerou_parcela)
        Lista->PesquisaParcelas(NumeroTituloParcelas);
}

void TF_Titulo_Receber_Novo_Detalhe::FormDestroy(TObject *)
{
    LiberaPaginas();
}

// "G&erar Parcelas": the value typed first, the title saved, the generator shown; the list
// reopened on the key it answers.
void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick(TObject *)
{
    TField *valor = MainTable->FieldByName(QStringLiteral("VALOR"));
    // Only a null value is refused here; a typed 0 goes on to the generator.
    if (valor->IsNull()) {
        MessageDlg(QStringLiteral("Valor deve ser digitado !"), mtError, {mbOK}, 0);
        if (TWinControl *c = dynamic_cast<TWinControl *>(FindComponent(QStringLiteral("E_Valor"))))
            if (c->CanFocus())
                c->SetFocus();
        return;
    }
    if (!GeradorParcelas) {
        MessageDlg(QStringLiteral("A geração de parcelas ainda não está disponível nesta versão."),
                   mtInformation, {mbOK}, 0);
        return;
    }
    // Saving comes before the key and number are read, so the generator starts from a stored
    // title.
    if (Editando())
        Grava();
    const double chave =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    NumeroTituloParcelas = MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    const double nova = GeradorParcelas(*this);
    // An answer of 0 means no other title to show: with key 120, an answer of 0 reopens 120 and an
    // answer of 121 opens 121.
    if (Lista)
        Lista->AbreTitulo(nova != 0 ? nova : chave, 0);
    MainTable->Edit();
    PageControl1->SetActivePage(TabSheet1);
    if (TWinControl *c = dynamic_cast<TWinControl *>(FindComponent(QStringLiteral("E_VencimentoOriginal"))))
        if (c->CanFocus())
            c->SetFocus();
    // Set at the very end, so an exception in the generator or the reopening leaves FormClose
    // without an instalment search to run.
    gerou_parcela = true;
}

void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber()
{
    RecarregaTituloReceber();
}

// The current row read again by key; every column of the list's row that the read gives takes
// the value as read (so a later save writes and compares it), nothing is written.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTituloReceber()
{
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    // The loop below matches columns by name, so the aliases here must equal the field names of
    // the list's query; a renamed alias would silently stop being refreshed.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT T.*, B.NOME NOME_BANCO, CC.NUMERO_CONTA,"),
         QStringLiteral("       CC.NOME NOME_CONTA_CORRENTE, BC.NOME NOME_BANCO_CORRESPONDENTE,"),
         QStringLiteral("       CR.NUMERO_CONTA NUMERO_CONTA_CORRES, CR.NOME NOME_CONTA_CORRES,"),
         QStringLiteral("       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,"),
         QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO("
                        "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ATUALIZADO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"),
         QStringLiteral("    ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CR"),
         QStringLiteral("    ON CR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC"),
         QStringLiteral("    ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    q->ParamByName(QStringLiteral("CHAVE"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
    q->Open();
    // The row goes into edit so it can take the new values, even when the read then finds nothing;
    // a read-only data set stays in browse.
    if (MainTable->State() == dsBrowse && !MainTable->ReadOnly())
        MainTable->Edit();
    if (q->IsEmpty())
        return;
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField *lido = q->Fields(i);
        TField *campo = MainTable->FindField(lido->FieldName());
        // Columns the list does not have are skipped, and so are its fields that are not plain
        // data, such as calculated ones.
        if (!campo || campo->FieldKind() != fkData)
            continue;
        // A null is passed on as an empty variant, so a column cleared in the database is cleared
        // in the row too.
        MainTable->SetFieldAsRead(campo, lido->IsNull() ? QVariant() : lido->Value());
    }
}

namespace orlex::receivables {

bool ConsultaTituloReceber(TComponent *dono, double chave)
{
    // The unique_ptr releases the list on each way out, including the early return when the title
    // is not found.
    std::unique_ptr<TF_Titulo_Receber_Novo> lista(TF_Titulo_Receber_Novo::Create(dono));
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    lista->AbreTitulo(chave, 0);
    if (lista->Q_Titulo_Receber->IsEmpty()) {
        MessageDlg(QStringLiteral("Título a receber não encontrado."), mtInformation, {mbOK}, 0);
        return false;
    }
    tela->MainTable = lista->Q_Titulo_Receber;
    // Must be set before the screen is shown, because FormShow reads it to disable the controls.
    tela->ModoConsulta = true;
    for (TMenuItem *m : {tela->Novo1, tela->Grava1}) {
        m->SetVisible(false);
        m->SetShortCut(0);
    }
    // Resets view mode even if showing throws. It is declared after the list, so it is destroyed
    // first, while the detail still exists.
    struct Volta {
        TF_Titulo_Receber_Novo_Detalhe *t;
        ~Volta() { t->ModoConsulta = false; }
    } volta{tela};
    tela->MostraParaConsulta();
    return true;
}

namespace {
class ConsultaTitulo final : public IConsultaTituloReceber {
public:
    void ConsultaTituloReceber(TComponent *dono, double chave) override
    {
        // The full qualification is needed: inside this class the bare name finds the method
        // itself, which would call itself without end. The found-or-not result is dropped because
        // the interface returns nothing.
        orlex::receivables::ConsultaTituloReceber(dono, chave);
    }
};
} // namespace

void RegistraConsultaTituloReceber()
{
    // Static because only its address is registered, and that must stay valid after this function
    // returns; calling it again registers the same object.
    static ConsultaTitulo consulta;
    ConsultaTituloReceberRegistrada() = &consulta;
}

} // namespace orlex::receivables
