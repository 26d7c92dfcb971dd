// The SQL texts of the collection follow-up desk as its queries are designed, one string per
// line: the list (titles and post-dated cheques, and titles only), the dunning bands and
// their routines, the collection comments and their writes, the credit summaries, the
// earlier due dates, the title search and the receivable occurrences. Optional blocks stand
// inactive ("/*NAME(R) ... NAME(R)*/") until AtivaBlocosSQL switches them on.
#pragma once

#include <QString>
#include <QStringList>

namespace orlex::collection {

QStringList SqlListaAcompanhamento();
QStringList SqlListaTitulos();
// The detailed follow-up report: the list's documents (with or without the post-dated
// cheques) with a document's two latest collection comments, one row per comment.
QStringList SqlRelatorioAcompanhamento(bool cheques);
// The summary follow-up report: one row per customer and agent with its pending documents,
// greatest delay and the customer's global open position (all its unsettled titles and
// cheques with the cheques; only the titles of the criterion's window without them).
QStringList SqlRelatorioSintetico(bool cheques);
// The title search: overdue titles and cheques of a document, a customer or a company.
QStringList SqlPesquisaTitulos();
QStringList SqlFaixasRegua();
QStringList SqlAcaoRealizar();
QStringList SqlComentarios();
QStringList SqlComentarioInsert();
QStringList SqlComentarioModify();
QStringList SqlComentarioDelete();
QStringList SqlResumoCliente();
QStringList SqlResumoRede();
QStringList SqlContaVencimentosAnteriores();
QStringList SqlVencimentosAnteriores();
QStringList SqlOcorrencias();
QStringList SqlOcorrenciaInsert();
QStringList SqlOcorrenciaModify();
QStringList SqlOcorrenciaDelete();

} // namespace orlex::collection
