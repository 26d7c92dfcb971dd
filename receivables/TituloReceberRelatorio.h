// The one-page report of a single title ("Título a Receber Manual"): its query
// Q_RelatorioTituloReceber (one row of the title with names, dates, amounts and the updated
// value at a base date, only for companies the user may use), and the store of its PDF as the
// title's attachment in ORLEX_FIN.TITULO_RECEBER_ANEXO (one row per title, replaced).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orlex::receivables {

// The report query, with the parameters :CHAVE and :HOJE.
QStringList SqlRelatorioTituloReceber();

// Stores the PDF as the title's attachment: the title's row updated, or inserted with the next
// key when it has none. One piece of work: inside an open transaction (the user action that
// asked for it) it is kept or undone with that transaction, which it neither commits nor rolls
// back; with none open it is its own transaction, committed.
void GuardaRelatorioTitulo(double chave, const QString &nomeRelatorio, const QByteArray &pdf);

} // namespace orlex::receivables
