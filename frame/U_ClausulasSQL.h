// The SQL text that the bases and dialogs rewrite: the block markers of the condition and the
// ordering, the ordering by a clicked column title in its two forms (the marker lines of the
// later screens, the wrapped text of the first list base with ASC/DESC toggling), and the
// lifting of a free-text criterion's literals into bound parameters.
#pragma once

#include <QString>
#include <QStringList>

class TColumn;

namespace orlex::frame {

// "/* Clausula WHERE */" opens the block that a filter or a search replaces; "/* Clausula ORDER
// BY */" the ordering block. The title-click direction travels in " ASC /* ORDER ASC */" and
// " DESC /* ORDER DESC */".
inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
inline const QString OrdemAsc = QStringLiteral(" ASC /* ORDER ASC */");
inline const QString OrdemDesc = QStringLiteral(" DESC /* ORDER DESC */");

// The blocks of a title list's query that its status boxes "Abertos", "Liquidados" and
// "Vencidos" switch on (the receivable and the payable title lists share them): CRITERIO-A
// open, CRITERIO-B not yet due, CRITERIO-C overdue or settled, CRITERIO-D settled, CRITERIO-F
// open or settled; every box ticked, or none, switches none on (the screens keep one ticked).
QStringList BlocosDeStatusTitulo(bool abertos, bool liquidados, bool vencidos);

// A field name in double quotes, an inner double quote doubled.
QString CampoEntreAspas(const QString &campo);

// The index of the last line holding the text, searching down to the line `primeira`; -1
// when none holds it.
qsizetype UltimaLinhaCom(const QStringList &linhas, const QString &texto, qsizetype primeira = 0);

// When the WHERE marker line is added by OrdenaSQLPorCampo.
enum class TMarcaWhere {
    SemOrdem, // when no ordering marker line (after the first line) was found
    SemWhere, // when the whole text holds no WHERE marker
};
// The ordering of a query's lines by one field, always ascending: the last "/* Clausula ORDER
// BY */" line after the first line and every line after it go, the WHERE marker line is added
// as `marca` says, then the ordering marker line and "ORDER BY " + the field in double quotes.
void OrdenaSQLPorCampo(QStringList &linhas, const QString &fieldName,
                       TMarcaWhere marca = TMarcaWhere::SemOrdem);
// The same with a direction of its own: "ORDER BY " + the field in double quotes + " " +
// direcao ("ASC", "DESC").
void OrdenaSQLPorCampo(QStringList &linhas, const QString &fieldName, TMarcaWhere marca,
                       const QString &direcao);

// A grid's title click: its query's lines ordered by the column (OrdenaSQLPorCampo, always
// ascending) and opened again, with the hourglass meanwhile. A grid over a data set that is
// not a query is left alone.
void OrdenaGradePorColuna(TColumn *Column, TMarcaWhere marca);

// The ordering of a list query's text by a clicked title, first generation: the text before
// the first ordering marker is kept (a text without one is wrapped once in "SELECT * FROM ("
// ... ") X"), then the marker line and "ORDER BY " + the field in double quotes + the direction:
// descending when the text held that field ascending, else ascending. Without `alterna` the
// ordering is always ascending and carries no direction.
QString OrdenaTextoPorTitulo(const QString &texto, const QString &campo, bool alterna);

// A free-text criterion with every string literal ('...', quotes doubled inside) replaced by
// a named bind parameter, the literals' values in order. Quoted names, comments, DATE and
// TIMESTAMP literals stay as written. Names are prefixo + 1, 2, ... skipping `ocupados`.
struct TCriterioParametrizado {
    QString Texto;
    QStringList Nomes;
    QStringList Valores;
};
TCriterioParametrizado LiteraisComoParametros(const QString &criterio, const QString &prefixo,
                                              const QStringList &ocupados = {});

} // namespace orlex::frame
