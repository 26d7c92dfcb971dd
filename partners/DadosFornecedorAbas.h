// What the supplier register's tabs of sub-records write, without a window: the materials of
// a family and group added at once, the group delete with its guard, the materials deleted, the
// groups added through the suite's package, the purchase block, the analytic account. Each is
// one piece of work: inside the transaction the partner window keeps open it is a savepoint
// piece of it (undone whole on any error, never committing or rolling back the caller's work);
// with none open it is a transaction of its own. A refusal shows its message and aborts
// silently before anything is written.
#pragma once

#include "platform/ui/Forms.h"

#include <QList>
#include <QString>

#include <functional>

class TQuery;

namespace orlex::partners {

// The texts the refusals show.
QString MensagemGrupoComMateriais();    // "É necessario excluir os materiais! "
QString MensagemFornecedorNaoGravado(); // the block on a partner without a supplier row

// Refuses (MensagemFornecedorNaoGravado) unless a supplier row has that code.
void ExigeFornecedorGravado(double fornecedor);

// True when some material of the family and group is linked to the supplier.
bool GrupoPossuiMateriais(double fornecedor, double familia, double grupo);
// Deletes the supplier's link to the family and group; refused (MensagemGrupoComMateriais)
// while a material of that family and group is linked to the supplier.
void ExcluiGrupoFornecedor(double fornecedor, double familia, double grupo);

// Links every material of the family and group that the supplier does not have yet, in the
// register's order (by name), each with the material's unit and its own code as the supplier's
// code: all of them or, on any error, none. Answers how many were linked.
int IncluiMateriaisGrupoFornecedor(double fornecedor, double familia, double grupo);
// Deletes the supplier's links to those materials, in one statement.
void ExcluiMateriaisFornecedor(double fornecedor, const QList<double> &materiais);

// ORLEX_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR (0 for the group: the family's groups; 0 for both:
// every group): all the links or none.
void IncluiGruposFornecedor(double familia, double fornecedor, double grupo);

// The latest purchase-block type of the supplier ('B', 'D', empty without history).
QString UltimoBloqueioFornecedor(double fornecedor);
// Adds the next history row ('D' after a 'B', else 'B') with the reason; answers the type
// written. Refused for a supplier without its row.
QString RegistraBloqueioFornecedor(double fornecedor, const QString &motivo);

// The supplier's analytic account under the synthetic account (ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR
// .INSERE_CONTA_ANALITICA_FORNEC) as one piece of the open work; an error of the package comes
// back as "Ocorreu erro ao incluir Conta Contábil Automaticamente " + CR + its text.
void InsereContaAnaliticaFornecedor(double empresa, double fornecedor, double contaSintetica);

// The save of a sub-record window's own query (cached updates): the row applied as one piece
// of the open work, then the cache committed; on any error the row goes back into edit and
// the error is raised again (nothing of the row written).
void GravaLinhaPropria(TQuery *query);
// The close question of such a window: while the row is in insert or edit, "Deseja gravar os
// dados?" (caption "Mensagem", Yes / No / Cancel): Yes closes only when grava answers true (a
// failure keeps the window open), No drops the change, Cancel keeps the window open.
void PerguntaGravarDados(TQuery *query, const std::function<bool()> &grava, TCloseAction &action);
// True while the query's row is in insert or edit.
bool EmEdicao(const TQuery *query);

} // namespace orlex::partners
