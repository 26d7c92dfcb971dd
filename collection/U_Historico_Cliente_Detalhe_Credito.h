// The credit pages of the customer history detail: the header's credit panel "Situação do
// Cliente " (plain, or from the replicated credit history refreshed by up to three tries that
// never block the screen), the page "Crédito/Bloqueio" with the credit settings, their change
// with reason and evaluation date when the company asks, the frozen limit, the credit-limit
// request, the block and unblock of the customer with its sub-pages "Bloqueios" and
// "Histórico Pontualidade", the page "Histório Alteração Crédito" and the page "Bloqueios
// Entidades" with the block of one role of the customer's business partner.
#pragma once

#include "collection/BloqueioCliente.h"
#include "collection/HistoricoClienteCredito.h"
#include "collection/HistoricoClientePagina.h"

#include <functional>

class TCheckBox;
class TDataSource;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBText;
class TDateEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TQuery;
class TSpeedButton;
class TTimer;
class TUpdateSQL;
class TControl;

namespace orlex::collection {

class THistoricoClienteCredito : public THistoricoClientePagina {
public:
    ~THistoricoClienteCredito() override;
    void Cria(IHistoricoClienteDetalhe &detalhe) override;
    void AntesDoPeriodo() override;
    void DepoisDoPeriodo() override;
    void AbrePagina(TTabSheet *pagina, bool forcada) override;
    void PaginaMudou(TTabSheet *pagina) override;
    void Fecha() override;

    // Read at show.
    ParametrosCredito Parametros;
    PermissaoCredito Permissao;
    EstadoBloqueio Q_Verifica;

    // Data.
    TQuery *Q_Cliente = nullptr;
    TUpdateSQL *U_Cliente = nullptr;
    TQuery *Q_Credito_Cliente = nullptr;
    TQuery *Q_HistoricoPontualidade = nullptr;
    TQuery *Q_Historico_Alteracao = nullptr;
    TQuery *Q_Bloqueio = nullptr;
    TQuery *Q_Bloqueio_Entidade = nullptr;
    TDataSource *DS_Cliente_Credito = nullptr, *DS_Credito_Cliente = nullptr,
                *DS_HistoricoPontualidade = nullptr, *DS_Historico_Alteracao = nullptr,
                *DS_Bloqueio = nullptr, *DS_Bloqueio_Entidade = nullptr;
    // The wait between two tries of the replicated refresh (1 s), and the tries made.
    TTimer *TimerAtualizaCredito = nullptr;
    int TentativasCredito = 0;

    // The header's credit panel.
    TGroupBox *gbSituacaoCliente = nullptr;
    TLabel *lblCliente = nullptr, *lblRede = nullptr, *lblLimitePedidoPainel = nullptr;
    TDBText *dbtLimiteCliente = nullptr, *dbtDebitoCliente = nullptr,
            *dbtDisponivelCliente = nullptr, *dbtLimitePedidoCliente = nullptr,
            *dbtPedidosCliente = nullptr;
    TDBText *dbtLimiteRede = nullptr, *dbtDebitoRede = nullptr, *dbtDisponivelRede = nullptr,
            *dbtLimitePedidoRede = nullptr, *dbtPedidosRede = nullptr;
    TDBText *dbtSituacaoPainel = nullptr;
    TPanel *pnlObservacaoAtualizacao = nullptr;
    TDBMemo *mmObservacaoAtualizacao = nullptr;
    TSpeedButton *btnAtualizaLimiteCredito = nullptr;

    // "Crédito/Bloqueio".
    TGroupBox *gbCadastro = nullptr;
    TDBEdit *DBEdit1 = nullptr; // LIMITE_CREDITO
    TDBEdit *edtSituacaoCliente = nullptr;
    TSpeedButton *b_situacao = nullptr;
    TDBText *dbtDescricaoSituacao = nullptr;
    TSpeedButton *b_altera = nullptr, *b_gravar = nullptr;
    TDBComboBox *DBComboLimitePor = nullptr;
    TLabel *lblLimitePor = nullptr;
    TDBEdit *DBEdit3 = nullptr; // LIMITE_PEDIDO
    TDBCheckBox *DBCheckBox4 = nullptr; // UTILIZA_MORA_DIARIA
    TDBEdit *DBEdit2 = nullptr; // PERCENTUAL_MORA_DIARIA
    TDBCheckBox *DBCheckBox1 = nullptr; // BLOQUEIO_AUTOMATICO
    TDBEdit *DBEdit4 = nullptr; // QUANTIDADE_DIAS_BLOQUEIO
    TDBCheckBox *DBCheckBox2 = nullptr; // BLOQUEIO_LIMITE
    TDBCheckBox *DBCheckBox3 = nullptr; // PARTICIPA_CREDITO
    TDBEdit *DBEdit5 = nullptr; // GRAU_RECEBIMENTO
    TDBCheckBox *DBCheckBox5 = nullptr; // ISENTA_POLITICA_PONTUALIDADE
    TDBCheckBox *ckbIgnorarLimiteCreditoMatriz = nullptr;
    TSpeedButton *SpdB_SolicitarCredito = nullptr;
    TPanel *pnlLimiteSolicitado = nullptr;
    TDBEdit *DBEditLimiteSolicitado = nullptr;
    TPanel *pnlAlteracaoLimite = nullptr; // "Motivo", "Em avaliação até", "Limite alterado por"
    TTabSheet *TabBloqueios = nullptr, *TabHistoricoPontualidade = nullptr;
    TDBGrid *DBGridBloqueio = nullptr;
    TSpeedButton *b_bloquear = nullptr;
    TDBGrid *DBGridHistoricoPontualidade = nullptr;
    TSpeedButton *btnDescongelar = nullptr;

    // "Histório Alteração Crédito".
    TDateEdit *cxDateEdit1 = nullptr, *cxDateEdit2 = nullptr;
    TSpeedButton *B_FiltroHistorico = nullptr;
    TDBGrid *DBGridHistoricoAlteracao = nullptr;

    // "Bloqueios Entidades".
    TDBGrid *DBGridBloqueioEntidade = nullptr;
    TSpeedButton *b_bloquear_entidade = nullptr;

    void Ajusta_Colunas_Rede();
    void Atualiza_Situacao_Credito();
    void Habilita_Limite_Situacao();
    double Busca_Limite_Solicitado(double codigoCliente);
    void Posiciona_Limite_Solicitado(double codigoCliente);
    void Verifica_Bloqueio();
    // The next try of the replicated refresh (the timer's handler).
    void TimerAtualizaCreditoTimer();

    void b_alteraClick();
    void b_gravarClick();
    void b_situacaoClick();
    void edtSituacaoClienteExit();
    void DBComboLimitePorChange();
    // Leaving the rate (DBEdit2) or the receipt grade (DBEdit5): false when it must stay.
    bool DBEdit2Exit();
    bool DBEdit5Exit();
    void DBCheckBox1Click();
    void DBCheckBox4Click();
    void ckbIgnorarLimiteCreditoMatrizClick();
    void btnAtualizaLimiteCreditoClick();
    void SpdB_SolicitarCreditoClick();
    void btnDescongelarClick();
    void B_FiltroHistoricoClick();
    void b_bloquearClick();
    void b_bloquear_entidadeClick();

private:
    double CodigoCliente() const;
    void AbreCliente();
    void AbreBloqueios();
    void PreparaHistoricoAlteracao();
    void HabilitaAlteracao(bool habilita);
    void Q_ClienteBeforePost();
    void Q_ClienteAfterOpen();
    void Q_Credito_ClienteAfterOpen();
    void CriaPainel(TWinControl *pai);
    void CriaCredito(TTabSheet *pagina);
    void CriaHistorico(TTabSheet *pagina);
    void CriaEntidades(TTabSheet *pagina);
    bool TentaCredito();
    IHistoricoClienteDetalhe *FDetalhe = nullptr;
    TTabSheet *FCredito = nullptr, *FHistorico = nullptr, *FEntidades = nullptr;
    int FTopoIgnorar = 0, FEsquerdaIgnorar = 0, FTopoAlteracao = 0;
    bool FMostrando = false;
};

// Registers the credit pages with the history detail (the collection's form registration).
void RegistraPaginaHistoricoCredito();

} // namespace orlex::collection
