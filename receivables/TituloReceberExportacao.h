// The title list's CSV export ("E&xportar"): one header line and one line per listed title,
// fields separated by commas, lines ended by carriage return and line feed, in the
// workstation's ANSI code page (Windows-1252, "?" for a character it cannot hold). A field that
// holds a comma, a double quote or a line break is quoted as RFC 4180 says, so that a
// description with a comma stays one field.
#pragma once

#include <QString>

class TDataSet;

namespace orlex::receivables {

// The header line, without its line end.
QString CabecalhoCsvTitulos();
// The current row of the list as its line, without its line end.
QString LinhaCsvTitulo(TDataSet *lista);
// A field as the file carries it: quoted, its quotes doubled, when it holds a comma, a quote,
// a carriage return or a line feed; else as it is.
QString CampoCsv(const QString &valor);
// The file the export writes for the name chosen: ".csv" appended unless the name already ends
// so (in any case); a name without a folder goes into the user's private folder.
QString ArquivoCsvTitulos(const QString &escolhido);
// Writes the header and every row of the list, from the first to the last, into the file
// (created or overwritten); the list's current row stays. A file that cannot be written raises
// Exception with the reason.
void GravaCsvTitulos(TDataSet *lista, const QString &arquivo);

} // namespace orlex::receivables
