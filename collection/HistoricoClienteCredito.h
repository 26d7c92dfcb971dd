// The customer's credit settings and credit summary as the customer history reads and writes
// them: the company's parameters and the user's rights, the statements of the credit row, the
// header's credit panel (plain or from the replicated credit history), the punctuality
// history, the credit-change history and the block grids, the checks of the credit-setting
// change, its save with the change-history row, one try of the replicated refresh and the
// unfreeze of a frozen limit.
//
// Every write is one piece of the user's action: committed when no transaction was open,
// else left inside the open one (what the session had pending is neither committed nor
// rolled back); a failure undoes what the action wrote and raises. The rights are checked
// here, where the write is made, whatever screen asks for it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;
class TQuery;

namespace orlex::collection {

// Q_Parametros and Q_ParametrosVendas of the screen's company, and the settings of the
// session's company the credit panel and the situation search read (a missing row or NULL
// reads as 0).
struct ParametrosCredito {
    int SolicitaMotivo = 0; // SOLICITA_MOTIVO_ALT_LIMITE_CRE
    int PrazoAvaliacao = 0; // PRAZO_AVALIACAO_CREDITO (days)
    QVariant LimiteAtrasoBloqueio;
    int DesbloqueioRede = 0;
    int ValidarTitulosVencidosRede = 0;
    int AtivaPoliticaPontualidade = 0;
    int ControleAnaliseCredito = 0;
    int AprovarDesbloqueioInadimplente = 0;
    int AprovarDesbloqueioInativos = 0;
    int UtilizaLimiteCreditoRpl = 0;   // session's company; an error while reading counts as 0
    double SituacaoAutoBloqueio = 0;   // session's company: the key of the automatic block
};
ParametrosCredito LeParametrosCredito(const QVariant &empresaTela);

// Q_Permissao: the rights of the session's user (ORLEX_RH.FUNCIONARIO by USERNAME).
struct PermissaoCredito {
    int AjustarLimite = 0;    // AJUSTAR_LIMITE_CLIENTE: may change the credit settings
    int PermiteBloqueio = 0;  // PERMITE_BLOQ_MANUAL_CLIENTE
    int AjustarCongelado = 0; // PERM_AJUSTAR_LIMITE_CONGELADO: 1 may unfreeze; not 0 may
                              // change a frozen limit
    int BloquearEntidade = 0; // PERMITE_BLOQUEAR_ENTIDADE: may block a role of the partner
};
PermissaoCredito LePermissaoCredito();

// The statements of the pages (parameters in brackets).
QStringList SqlClienteCredito();             // Q_Cliente [CLIENTE]
QStringList SqlAtualizaClienteCredito();     // its update statement
QStringList SqlCreditoCliente(bool replicado); // Q_Credito_Cliente [CODIGO_CLIENTE]
QStringList SqlHistoricoPontualidade();      // Q_HistoricoPontualidade [CODIGO_CLIENTE]
QStringList SqlHistoricoAlteracao();         // Q_Historico_Alteracao [COD_CLIENTE, DATA_INICIAL,
                                             // DATA_FINAL]
QStringList SqlBloqueios();                  // Q_Bloqueio [CODIGO_CLIENTE]
QStringList SqlBloqueiosEntidade();          // Q_Bloqueio_Entidade [ID_ENTIDADE]
QStringList SqlSituacoes();                  // the situation search [SITUACAO_AUTO_BLOQUEIO]

// The reason dialog's refusal: which field and the warning; Campo Nenhum when it may close.
enum class CampoMotivo { Nenhum, Motivo, Data };
struct RecusaMotivo {
    CampoMotivo Campo = CampoMotivo::Nenhum;
    QString Mensagem;
};
// prazo 0: no date given; hoje: the server's date without its time.
RecusaMotivo ValidaMotivoAlteracao(const QString &motivo, double prazo, double hoje);

// The warning of a percentage above 100 (the daily interest rate, the receipt grade); empty
// when it may stay.
QString ValidaPercentual(const QVariant &valor);

// Whether the row's credit limit or order limit differs from what the database holds.
bool LimitesAlterados(TDataSet *cliente);

// The description of a situation code among those the search offers (not the automatic-block
// situation); empty for none.
QString DescricaoSituacao(const QVariant &codigoSituacao, double situacaoAutoBloqueio);

// Writes the posted credit row of Q_Cliente (cached updates through its update object) and,
// when its credit limit or order limit changed, one row of ORLEX_FIN.HISTORICO_LIMITE_CREDITO
// with what changed, the reason and the evaluation date, then clears the cache. Refuses
// (Exception, nothing written) a user without AJUSTAR_LIMITE_CLIENTE, a change of the limit or
// the situation of a frozen limit without PERM_AJUSTAR_LIMITE_CONGELADO, a change of the limit
// while the credit-analysis control is on, and a percentage above 100.
void GravaCreditoCliente(TQuery *cliente, const QVariant &empresaTela);

// One try of the replicated credit history's refresh (ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE
// for the customer and the session's company); true when it refreshed. An error is undone and
// answered as false: it never reaches the user.
bool TentaAtualizarCreditoReplicado(double codigoCliente);

// "&Descongelar": appends the unfrozen ("D") punctuality row; refused without
// PERM_AJUSTAR_LIMITE_CONGELADO = 1.
void DescongelaLimite(double codigoCliente, const QVariant &sequencialSituacao);

// The customer's pending request of the history ("FC", "P"); 0 when none.
double BuscaLimiteSolicitado(double codigoCliente);

} // namespace orlex::collection
