// Spreadsheet files (.xlsx, through libxlsxwriter) of a data set's rows: a header row of titles,
// then one row per record with typed cells (numbers, whole numbers and dates as values, the
// rest as text). The file appears only when complete.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/Export.h"

#include <QString>

#include <vector>

namespace orlex::report {

enum class TCellKind { Text, Number, DateTime, Skip };

// A column of the sheet: its title, the field it shows, the kind of its cells and, for numbers
// and dates, the spreadsheet's number format ("#,##0.00", "dd/mm/yyyy"; empty: none).
struct ORLEX_PLATFORM_API TSheetColumn {
    QString Title;
    const TField *Field = nullptr;
    TCellKind Kind = TCellKind::Text;
    QString NumberFormat;
};

// Numbers for the number fields, date-times for the date and time fields, nothing for
// pictures and binary fields, text for the rest.
ORLEX_PLATFORM_API TCellKind CellKindOf(const TField *field);
// The number format of a date field's cells: "dd/mm/yyyy", "hh:mm:ss" or
// "dd/mm/yyyy hh:mm:ss" by the field's type.
ORLEX_PLATFORM_API QString DateFormatOf(const TField *field);

// Why the spreadsheet library could not write a file (its error code), in the user's words with
// the code: "não foi possível compactar a planilha (código 7 da biblioteca de planilhas)".
ORLEX_PLATFORM_API QString SpreadsheetFailure(int libraryError);

// Writes the sheet: row 0 the titles (bold when asked), then the records from the first to the
// last (Null cells stay empty, text cells hold the field's display text, a date-time without
// a time of day takes the date part of its column's format: "dd/mm/yyyy"); the data set's row
// and controls are restored. Raises Exception when the file cannot be written; a failure
// leaves an earlier file of that name as it was.
ORLEX_PLATFORM_API void WriteXlsx(const QString &fileName, const QString &sheetName, TDataSet *data,
                                  const std::vector<TSheetColumn> &columns,
                                  bool boldTitles = false);

} // namespace orlex::report
