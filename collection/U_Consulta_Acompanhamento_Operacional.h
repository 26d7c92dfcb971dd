// The collection follow-up desk: the unsettled titles and post-dated cheques of the customers
// the user follows, filtered by companies, region, team, agent and one of three criteria
// (days overdue, due period, dunning band), coloured by the customer's block state and the
// document's doubtful-credit occurrence, with marks, saved grid views and a legend; from it
// the dunning bands and their routines, the collection comments, the customer's credit
// summary, earlier due dates and the title search, block and unblock, and the transfers to
// legal, commercial loss and doubtful credit.
#pragma once

#include "collection/BloqueioCliente.h"
#include "frame/C_Consult_Form.h"

#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <functional>

class TF_Consulta_Inadimplente;
class TF_Relatorio_Default;

class TF_Consulta_Acompanhamento_Operacional : public TF_Consult_Form {
    ORLEX_FORM(TF_Consulta_Acompanhamento_Operacional, TF_Consult_Form)
public:
    // Tool bar (the base's and the screen's own).
    ORLEX_COMPONENT(TSpeedButton, b_Localiza);
    ORLEX_COMPONENT(TSpeedButton, btnHistorico);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TSpeedButton, b_Vencimento);

    // Filters.
    ORLEX_COMPONENT(TPanel, pnlFiltros);
    ORLEX_COMPONENT(TMemo, edtEmpresa);
    ORLEX_COMPONENT(TLabel, txtEmpresa);
    ORLEX_COMPONENT(TSpeedButton, btnEmpresa);
    ORLEX_COMPONENT(TCurrencyEdit, CEdit3);
    ORLEX_COMPONENT(TSpeedButton, b_regiao);
    ORLEX_COMPONENT(TLabel, lbRegiao);
    ORLEX_COMPONENT(TCurrencyEdit, CEdit4);
    ORLEX_COMPONENT(TSpeedButton, b_equipe);
    ORLEX_COMPONENT(TLabel, lbEquipe);
    ORLEX_COMPONENT(TCurrencyEdit, ceRepresentante);
    ORLEX_COMPONENT(TSpeedButton, b_Representante);
    ORLEX_COMPONENT(TLabel, lbRepresentante);
    ORLEX_COMPONENT(TComboBox, CBCriterio);
    ORLEX_COMPONENT(TPanel, pnlDias);
    ORLEX_COMPONENT(TCurrencyEdit, CurrencyEdit1);
    ORLEX_COMPONENT(TCurrencyEdit, CurrencyEdit2);
    ORLEX_COMPONENT(TDateEdit, AdrockDateTimeEdit1);
    ORLEX_COMPONENT(TPanel, pnlPeriodo);
    ORLEX_COMPONENT(TDateEdit, cxDateEdit1);
    ORLEX_COMPONENT(TDateEdit, AdrockDateTimeEdit2);
    ORLEX_COMPONENT(TCheckBox, CheckBox1);

    // Credit summary of the current row's customer and network.
    ORLEX_COMPONENT(TGroupBox, gbResumo);
    ORLEX_COMPONENT(TLabel, lblAtrasoDias);
    ORLEX_COMPONENT(TLabel, lblLimiteCredito);
    ORLEX_COMPONENT(TLabel, lblDisponivelCompra);
    ORLEX_COMPONENT(TLabel, lblRede);
    ORLEX_COMPONENT(TDBText, dbtSaldo);
    ORLEX_COMPONENT(TDBText, dbtAtraso);
    ORLEX_COMPONENT(TDBText, dbtAtrasoDias);
    ORLEX_COMPONENT(TDBText, dbtLimite);
    ORLEX_COMPONENT(TDBText, dbtDisponivel);
    ORLEX_COMPONENT(TDBText, dbtSaldoRede);
    ORLEX_COMPONENT(TDBText, dbtAtrasoRede);
    ORLEX_COMPONENT(TDBText, dbtAtrasoDiasRede);
    ORLEX_COMPONENT(TDBText, dbtLimiteRede);
    ORLEX_COMPONENT(TDBText, dbtDisponivelRede);
    ORLEX_COMPONENT(TDBText, dbtStatus);

    // Dunning bands.
    ORLEX_COMPONENT(TPanel, pnlRegua);
    ORLEX_COMPONENT(TSpeedButton, btnAnterior);
    ORLEX_COMPONENT(TSpeedButton, btnPosterior);
    ORLEX_COMPONENT(TPanel, pnlEspaco);

    // The list.
    ORLEX_COMPONENT(TGroupBox, gbClientes);
    ORLEX_COMPONENT(TGridFilterRow, cxGridPrincipalFiltro);
    ORLEX_COMPONENT(TDBGrid, cxGridPrincipalDBTableView1);
    ORLEX_COMPONENT(TGridFooter, cxGridPrincipalRodape);
    ORLEX_COMPONENT(TButton, btInverterSelecao);
    ORLEX_COMPONENT(TButton, btDesmarcarTodos);
    ORLEX_COMPONENT(TButton, btSelecionarTodos);
    ORLEX_COMPONENT(TButton, btExportarExcel);
    ORLEX_COMPONENT(TButton, btRecuperarVisao);
    ORLEX_COMPONENT(TButton, btSalvarVisao);

    // Routines of the band and comments of the row.
    ORLEX_COMPONENT(TGroupBox, gbAcaoRealizar);
    ORLEX_COMPONENT(TDBGrid, cxGridAcaoRealizarDBTV);
    ORLEX_COMPONENT(TSpeedButton, B_ConfirmaAcao);
    ORLEX_COMPONENT(TGroupBox, gbComentarios);
    ORLEX_COMPONENT(TDBGrid, cxGridComentarioDBTableView1);
    ORLEX_COMPONENT(TButton, btnAdiciona);
    ORLEX_COMPONENT(TButton, btnModifica);
    ORLEX_COMPONENT(TButton, btnExclui);

    // The screen's pop-up menu (the base's PopupMenu3).
    ORLEX_COMPONENT(TMenuItem, Executa1);
    ORLEX_COMPONENT(TMenuItem, BloquerCliente1);
    ORLEX_COMPONENT(TMenuItem, Bloquear1);
    ORLEX_COMPONENT(TMenuItem, Desbloquear1);
    ORLEX_COMPONENT(TMenuItem, EnviarEMail1);
    ORLEX_COMPONENT(TMenuItem, VencimentosAnteriores1);
    ORLEX_COMPONENT(TMenuItem, Imprime1);
    ORLEX_COMPONENT(TMenuItem, InserirComentario);
    ORLEX_COMPONENT(TMenuItem, ConsultaTtulo);
    ORLEX_COMPONENT(TMenuItem, EnviarJurdico1);
    ORLEX_COMPONENT(TMenuItem, EnviarPerdasMercantis1);
    ORLEX_COMPONENT(TMenuItem, EnviarDuvidoso1);

    // "Gerando arquivos para Envio do E-mail. Por favor Aguarde....", shown while the
    // representatives' report files are made and their notification window is open.
    ORLEX_COMPONENT(TPanel, pnlMensagem);

    // Data sets, made with the screen.
    TQuery *Q_Acompanhamento_Operacional;
    TUpdateSQL *U_Acompanhamento_Operacional;
    TDataSource *DS_Acompanhamento_Operacional;
    TQuery *Q_Acompanhamento_Operacional_Aux;
    TQuery *Q_ParametroReguaCobranca;
    TQuery *Q_AcaoRealizar;
    TDataSource *DS_AcaoRealizar;
    TQuery *Q_Comentario;
    TUpdateSQL *UpdateSQL_Comentario;
    TDataSource *DS_Comentario;
    TQuery *Q_Resumo;
    TDataSource *DS_Resumo;
    TQuery *Q_ResumoRede;
    TDataSource *DS_ResumoRede;
    TQuery *Q_Vencimentos_Anteriores;
    TQuery *Q_PermissaoBloqueioDesbloqueio;
    TQuery *Qfornecedor;
    TUpdateSQL *UpdateSQL_Fornecedor;
    TDataSource *DS_Fornecedor;
    TTimer *Timer1;
    // The customer history's texts for one customer (never opened themselves: copied into the
    // borrowed history list's Q_Cliente): the user's regions, or all of them.
    TQuery *Q_Historico_Cliente_Todos = nullptr;
    TQuery *Q_Historico_Cliente_Permissao = nullptr;

    // Fields of the screen.
    QString recebe;
    QString SQL_COMENTARIO;
    bool FEhRepresentante = false;
    int PermissaoUsuarioR = 0;
    int indicePrimeiroBtn = 1;
    TPanel *btnReguaSelecionado = nullptr;
    bool AtivaPesquisaAcaoRealizar = true;
    int sender_titulo = 0;
    QVariant codigo_tipo_baixa;
    // The user who confirmed the last transfer in the login dialog.
    QString usuario_confirmacao;

    TF_Consulta_Inadimplente *F_Consulta_Inadimplente = nullptr;

    // ---- the list ----
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormResize(TObject *Sender);
    void TipoDaPermissao();
    void HabilitaFiltros(bool habilita);
    void HabilitaBotoesLista(bool habilita);
    void MarcaSelecao(int modo);
    QString MontaListaEmpresas();
    void CarregaCriterios();
    void CBCriterioChange(TObject *Sender);
    void b_LocalizaClick(TObject *Sender);
    void Executa1Click(TObject *Sender);
    void b_legendaClick(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void btnHistoricoClick(TObject *Sender);
    void edtEmpresaKeyPress(TObject *Sender, QChar &Key);
    void edtEmpresaExit(TObject *Sender);
    void btnEmpresaClick(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_regiaoClick(TObject *Sender);
    void CEdit3Exit(TObject *Sender);
    void b_equipeClick(TObject *Sender);
    void CEdit4Exit(TObject *Sender);
    void b_RepresentanteClick(TObject *Sender);
    void ceRepresentanteExit(TObject *Sender);
    void btInverterSelecaoClick(TObject *Sender);
    void btDesmarcarTodosClick(TObject *Sender);
    void btSelecionarTodosClick(TObject *Sender);
    void btExportarExcelClick(TObject *Sender);
    void btSalvarVisaoClick(TObject *Sender);
    void btRecuperarVisaoClick(TObject *Sender);
    void PopupMenu3Popup(TObject *Sender);
    void cxGridPrincipalDBTableView1CustomDrawCell(TObject *Sender, int RecNo, TColumn *Column,
                                                   bool Selected, TColor &Background,
                                                   TColor &TextColor);
    void Q_Acompanhamento_OperacionalAfterOpen(TDataSet *DataSet);
    void Q_Acompanhamento_OperacionalBeforeScroll(TDataSet *DataSet);
    void Q_Acompanhamento_OperacionalAfterScroll(TDataSet *DataSet);
    void Q_Acompanhamento_OperacionalFilterRecord(TDataSet *DataSet, bool &Accept);

    // ---- dunning bands, routines, comments ----
    void CarregaComentarios();
    void CarregaAcoesRealizar();
    void MontaPaineisRegua(int modo);
    void SelecionaFaixaRegua(TPanel *painel);
    void ContaTitulosFaixas();
    void IncrementaFaixa(int dias);
    void FiltraFaixa(const QString &faixa);
    void pnlFiltroReguaClick(TObject *Sender);
    void btnAnteriorClick(TObject *Sender);
    void btnPosteriorClick(TObject *Sender);
    void B_ConfirmaAcaoClick(TObject *Sender);
    void Q_AcaoRealizarAfterOpen(TDataSet *DataSet);
    void btnAdicionaClick(TObject *Sender);
    void btnModificaClick(TObject *Sender);
    void btnExcluiClick(TObject *Sender);
    void InserirComentarioClick(TObject *Sender);
    void cxGridComentarioDBTableView1DblClick(TObject *Sender);
    void sbInserirComentarioClick(TObject *Sender);
    void Q_ComentarioNewRecord(TDataSet *DataSet);
    void Q_ComentarioAfterPost(TDataSet *DataSet);

    // ---- credit summary, earlier due dates, title search ----
    void AtualizaResumoCliente();
    void Timer1Timer(TObject *Sender);
    void ContaVencimentosAnteriores();
    void b_VencimentoClick(TObject *Sender);
    void VencimentosAnteriores1Click(TObject *Sender);
    void ConsultaTtuloClick(TObject *Sender);
    // The title search's list (the search window fills its parameters).
    void PesquisaTitulos(const QString &documento, double codigoCliente, double codigoEmpresa);

    // ---- block, unblock, negativate ----
    void BloquerCliente1Click(TObject *Sender);
    void Bloquear1Click(TObject *Sender);
    void Desbloquear1Click(TObject *Sender);
    void bloquear_cliente();

    // ---- legal, loss, doubtful ----
    void EnviarJurdico1Click(TObject *Sender);
    void EnviarPerdasMercantis1Click(TObject *Sender);
    void EnviarDuvidoso1Click(TObject *Sender);
    void login();
    bool permissao_baixa_perda_mercantil(const QVariant &usuario, const QVariant &codigo_empresa);
    bool permissao_baixa_juridico(const QVariant &usuario, const QVariant &codigo_empresa);
    void baixa_titulo();
    void baixa_cheque();
    void QfornecedorNewRecord(TDataSet *DataSet);

    // ---- Reports: detailed and summary ----
    void b_imprimeClick(TObject *Sender);

    // ---- E-mail to the representatives of the marked documents ----
    void SpeedButton1Click(TObject *Sender);

    // The criterion chosen: 0 days overdue, 1 due period, 2 dunning band.
    int Criterio() const;
    bool ModoRegua() const;
    // The band panel of a number (1 to 7) and its parts.
    TPanel *PainelRegua(int numero) const;
    // The layout file of the automatic view.
    QString CaminhoLayout() const;

protected:
    explicit TF_Consulta_Acompanhamento_Operacional(TComponent *owner);

private:
    // The detailed report of each representative of the marked documents as a PDF file of
    // the user's temporary folder, then the notification window for them.
    void GeraRelatoriosRepresentantes();
    // Strings: ID_ENTIDADE as text, objects the representatives' TEntidade; and strings the
    // report files' paths, objects the same entities.
    void EnviaEmailRepresentantes(TStrings *entidades, TStrings *anexos);
    void ExportaRelatorioPDF(TF_Relatorio_Default *relatorio, const QString &arquivo);
    void BloqueioConfirmado(const QString &verbo, orlex::collection::AcaoAcompanhamento acao);
    void Transfere(int tipo);
    void TipoPermissaoRepresentante();
    void ReabreLista();
    void AbreLista();
    QString FaixaDoPainel(TPanel *painel) const;
    void SetaPainel(TPanel *painel, bool selecionado);
    int FIndiceSelecionado = 0; // position (1-7) of the selected band panel
    QString FFaixaFiltrada;     // band range text the list is filtered to
    int FFaixaDe = 0, FFaixaAte = -1;
    bool FTituloDaPesquisa = false; // the list holds the title search's rows
};

extern TF_Consulta_Acompanhamento_Operacional *F_Consulta_Acompanhamento_Operacional;

namespace orlex::collection {
// The file dialog of the grid views (save or open, with its title and default name); empty
// when cancelled. Tests replace it; an empty function restores the desktop's dialog.
using TEscolheArquivoVisao =
    std::function<QString(bool salvar, const QString &titulo, const QString &nome)>;
void SetEscolheArquivoVisao(TEscolheArquivoVisao escolhe);
QString EscolheArquivoVisao(bool salvar, const QString &titulo, const QString &nome);
// The name of a representative's report file of "&E-mail": its name, "_", its code and
// "1.pdf", without folder signs or characters a file name may not hold.
QString ArquivoRelatorioRepresentante(const QString &razaoSocial, qint64 codigo);
} // namespace orlex::collection
