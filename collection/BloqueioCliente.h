// A customer's block state and the rules of blocking and unblocking it, as the screens of the
// collection follow-up call them: the current state (the latest history row), the settings
// that choose between the plain road and the manual-unblock road, the values each road sends
// to ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL, the store-network check, the manual
// unblock's limit request, the block of one role of the customer's business partner, and the
// fixed rows that the follow-up desk appends.
//
// The follow-up desk's fixed rows run in a transaction of their own (joining one that is
// already open) and are committed at its end. The history detail's block, manual unblock and
// role block are each one piece of the user's action: committed when no transaction was open,
// else left inside the open one (nothing the session had pending is committed); a failure
// undoes what the action wrote and raises the database's error. Each checks the user's right
// (PERMITE_BLOQ_MANUAL_CLIENTE, PERMITE_BLOQUEAR_ENTIDADE) before it writes.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace orlex::collection {

// The current block state of a customer: among its rows of
// ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE with the greatest DATA, the one with the greatest key.
// Without rows the customer is not blocked (Tipo empty, TipoMotivo 0).
struct EstadoBloqueio {
    QString Tipo; // "B" blocked, anything else unblocked
    QString Motivo;
    int TipoMotivo = 0;
    bool Bloqueado() const { return Tipo == u"B"; }
};
EstadoBloqueio EstadoBloqueioCliente(double codigoCliente);

// Whether a sales representative is blocked: its row of ORLEX_FIN.HIST_BLOQUEIO_REPRESENTANTE
// with the greatest key has TIPO "B". Without rows it is not.
bool RepresentanteBloqueado(double codigoRepresentante);

// The block button's caption for a state: "Des&bloquear" while blocked, else "&Bloquear".
QString CaptionBloqueio(const EstadoBloqueio &estado);

// The text the customer lists show for a reason code (the state of the latest row); "Nada
// Consta" for a customer without rows; empty for an unknown code.
QString TextoTipoMotivo(int tipoMotivo);
QString TextoTipoMotivo(const QVariant &tipoMotivo, bool possuiHistorico);

// The settings the block action reads (a missing row or NULL reads as 0).
struct ParametrosBloqueio {
    int PermiteBloqueioManual = 0;  // ORLEX_RH.FUNCIONARIO of the user
    int ControleAnaliseCredito = 0; // ORLEX_VEN.PARAMETROS of the screen's company
    int AprovarDesbloqueioInadimplente = 0;
    int AprovarDesbloqueioInativos = 0;
    int DesbloqueioRede = 0;
    int ValidarTitulosVencidosRede = 0;
    int BloqueioRedeSessao = 0; // ORLEX_VEN.PARAMETROS of the session's company
    int DesbloqueioRedeSessao = 0;
    int ConsideraHistoricoAnterior = 0; // ORLEX.CONFIG_ORLEX
};
ParametrosBloqueio LeParametrosBloqueio(double empresaTela);

// The customer as the block action knows it (the customer history's query).
struct ClienteBloqueio {
    double CodigoCliente = 0;
    QString CgcMatriz;
    QString CodigoClienteMatriz; // the headquarters customer, empty when none
    double LimiteCredito = 0;
    double LimiteCreditoMatriz = 0;
    QVariant CodigoSituacao;      // the customer's situation code
    double ValorSolicitadoDM = 0; // the pending manual-unblock request (headquarters first)
};
ClienteBloqueio LeClienteBloqueio(double codigoCliente);

enum class CaminhoBloqueio { Simples, DesbloqueioManual };
// The manual-unblock road when the credit-analysis control is on and the customer's current
// reason is 4 with APROVAR_DESBLOQUEIO_INATIVOS 2 or 2 with APROVAR_DESBLOQ_INADIMPLENTE 2;
// the current type plays no part.
CaminhoBloqueio EscolheCaminho(const EstadoBloqueio &estado, const ParametrosBloqueio &p);

// What the reason dialog of the plain road opens with.
struct PreparoMotivo {
    QString VTipo; // "B" to block, "D" to unblock
    int MotivoPreSelecionado = 0;
    QVariant SituacaoProposta; // a situation code
    bool RedeVisivel = false;  // the network box is shown and ticked
    QString CaptionRede;
};
PreparoMotivo PreparaMotivo(const EstadoBloqueio &estado, const ParametrosBloqueio &p,
                            const ClienteBloqueio &cliente);
// The situation proposed for an unblock: with CONSIDERA_HISTORICO_ANTERIOR, the code of the
// situation the customer had before the block (the row with the greatest key), else its current
// one.
QVariant SituacaoPropostaDesbloqueio(const ParametrosBloqueio &p, const ClienteBloqueio &cliente);

// What the user gave in a reason dialog.
struct EscolhaMotivo {
    QVariant CodigoMotivo; // the reason code (TIPO_MOTIVO)
    QString Motivo;
    QVariant CodigoSituacao;
    QString Observacao;
    bool Rede = false;
};

// The arguments of ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL, in its order.
struct ChamadaBloqueio {
    double CodigoCliente = 0;
    QString Motivo;
    QVariant TipoMotivo;
    QString Tipo;
    QVariant SituacaoAnterior; // key
    double CodigoEmpresa = 0;
    QVariant SituacaoAtual; // key
    int DesbloquearComTitulosVencidos = 0;
    QString Observacao;
    int BloqueioDesbloqueioRede = 0;
    QVariant VistarDesbloqueio; // 1 or NULL
};

// Whether the network check must run before an unblock of this customer.
bool PrecisaChecarRede(const QString &tipo, const ParametrosBloqueio &p,
                       const ClienteBloqueio &cliente);
// Overdue titles and returned cheques of the other customers of the network.
int TitulosVencidosRede(const ClienteBloqueio &cliente);
int ChequesDevolvidosRede(const ClienteBloqueio &cliente);
// Runs both counts; with any, asks "Confirme" (Yes/No). Returns false when the user said No
// (the action ends silently), else sets the flag to 1 after a Yes, 0 when there was nothing.
bool ChecaRede(const ClienteBloqueio &cliente, int &desbloquearComTitulosVencidos);

// The situation key of a situation code (PegaValorCampo on ORLEX_FIN.SITUACAO_CLIENTE).
QVariant ChaveSituacao(const QVariant &codigoSituacao);

// The call of the plain road; the network flag must be decided already.
ChamadaBloqueio MontaChamadaSimples(const EstadoBloqueio &estado, const ParametrosBloqueio &p,
                                    const ClienteBloqueio &cliente, const EscolhaMotivo &escolha,
                                    double empresaTela, int desbloquearComTitulosVencidos);
// Runs the procedure in one anonymous block, as one piece of the user's action.
void ExecutaBloqueio(const ChamadaBloqueio &chamada);

// What the manual-unblock dialog opens with.
struct PreparoDesbloqueioManual {
    double LimiteProposto = 0;
    QString Label; // "Aguardando Aprovação" (with the headquarters " (Rede de Lojas)")
    bool LabelVisivel = false;
    bool LimiteEditavel = true;
    QVariant SituacaoProposta;
};
PreparoDesbloqueioManual PreparaDesbloqueioManual(const ParametrosBloqueio &p,
                                                  const ClienteBloqueio &cliente);
// The warning of a requested limit of 0 or less; empty when the limit may be sent.
QString ValidaLimiteSolicitado(double limite);
// The manual unblock, in one block: every limit of the network (the headquarters or the
// customer and the customers of its CGC_MATRIZ) to 0, the procedure, the pending "DM" request
// of the limit customer updated or created; one piece of the user's action.
void ExecutaDesbloqueioManual(const EstadoBloqueio &estado, const ClienteBloqueio &cliente,
                              const EscolhaMotivo &escolha, double limiteSolicitado,
                              double empresaTela, int desbloquearComTitulosVencidos);

// ---- The block of one role of the customer's business partner ---------------------------

struct PapelEntidade {
    double IdTipoEntidade = 0;
    QString Descricao;
};
// The partner's roles, ordered by description.
QVector<PapelEntidade> PapeisEntidade(double idEntidade);
// The current type ("B", "D" or empty) of a role: its latest row by date, then key.
QString EstadoBloqueioEntidade(double idEntidade, double idTipoEntidade);
// "Desbloquear" while the role is blocked, else "Bloquear".
QString AcaoBloqueioEntidade(const QString &estado);
// Appends the row that flips the role's state, as one piece of the user's action.
void GravaBloqueioEntidade(double idEntidade, double idTipoEntidade, const QString &motivo);

// ---- The rows the follow-up desk appends ---------------------------------------------------

enum class AcaoAcompanhamento { Negativar, Bloquear, Desbloquear };
// One row of fixed values ("Negativado"/7/"B", "INADIMPLENTE"/2/"B", "LIBERADO"/0/"D") for the
// customer at the server's moment, in a transaction of its own.
void GravaBloqueioAcompanhamento(double codigoCliente, AcaoAcompanhamento acao);

} // namespace orlex::collection
