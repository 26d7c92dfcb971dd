/*
 * Exports the records of a data set to an .xlsx file with a title row and typed cells, and puts
 * library errors into the user's words. CellKindOf and DateFormatOf derive a column's kind and
 * format from its field; WriteXlsx takes the columns as given and does not call them. It builds
 * the book under a temporary name while moving the data set through its records, and renames the
 * file only after workbook_close, which does the writing, has succeeded.
 */
#include "platform/report/Spreadsheet.h"

#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

#include <xlsxwriter.h>

namespace orlex::report {

// A null field and the binary types give Skip; a type that matches none of the tests ends as Text,
// so a new field type is exported by its display text.
TCellKind CellKindOf(const TField *field)
{
    if (!field)
        return TCellKind::Skip;
    const TFieldType type = field->DataType();
    if (orlex::db::IsNumericType(type))
        return TCellKind::Number;
    if (orlex::db::IsDateType(type))
        return TCellKind::DateTime;
    if (type == ftBlob || type == ftGraphic || type == ftBytes)
        return TCellKind::Skip;
    return TCellKind::Text;
}

// Types other than pure date and pure time, and a null field too, fall through to the full format.
QString DateFormatOf(const TField *field)
{
    if (field && field->DataType() == ftDate)
        return QStringLiteral("dd/mm/yyyy");
    if (field && field->DataType() == ftTime)
        return QStringLiteral("hh:mm:ss");
    return QStringLiteral("dd/mm/yyyy hh:mm:ss");
}

QString SpreadsheetFailure(int libraryError)
{
    const char *words;
    switch (libraryError) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        words = "memória insuficiente";
        break;
    case LXW_ERROR_CREATING_XLSX_FILE:
        words = "não foi possível criar o arquivo";
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        words = "não foi possível criar um arquivo temporário";
        break;
    case LXW_ERROR_READING_TMPFILE:
        words = "não foi possível ler um arquivo temporário";
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        words = "não foi possível compactar a planilha";
        break;
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        words = "nome de planilha inválido";
        break;
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        words = "um texto longo demais para a planilha";
        break;
    default:
        words = "falha da biblioteca de planilhas";
    }
    return QStringLiteral("%1 (código %2 da biblioteca de planilhas)")
        .arg(QString::fromUtf8(words))
        .arg(libraryError);
}

void WriteXlsx(const QString &fileName, const QString &sheetName, TDataSet *data,
               const std::vector<TSheetColumn> &columns, bool boldTitles)
{
    // Written beside the target under a name of its own, renamed when complete.
    const QFileInfo target(fileName);
    // The temporary file sits in the target's folder so that the final rename stays within one
    // file system. For vendas.xlsx its name is .vendas.xlsx. plus six characters chosen by Qt. Its
    // destructor deletes it when the function leaves by an exception.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    // Opening created the file and so reserved its name; the handle is closed because the library
    // opens the file again by name.
    temporary.close();
    const QByteArray name = QFile::encodeName(temporary.fileName());
    lxw_workbook *book = workbook_new(name.constData());
    if (!book)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet *sheet =
        workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetUtf8.constData());
    lxw_format *title = nullptr;
    if (boldTitles) {
        title = workbook_add_format(book);
        format_set_bold(title);
    }
    // Both lists run parallel to columns, with null where a column has no such format. The book
    // owns the formats and frees them in workbook_close, so nothing here deletes them.
    std::vector<lxw_format *> formats, datesOnly;
    for (const TSheetColumn &c : columns) {
        lxw_format *f = nullptr;
        if (!c.NumberFormat.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, c.NumberFormat.toUtf8().constData());
        }
        formats.push_back(f);
        // A date-time column's values without a time show the format's date part alone.
        lxw_format *d = nullptr;
        // The blank before the h marks where the time begins: in "dd/mm/yyyy hh:mm:ss" it is found
        // at 10, and the first 10 characters give "dd/mm/yyyy". A plain "hh:mm:ss" gives -1, so a
        // time column gets no date-only format.
        const qsizetype time = c.NumberFormat.indexOf(QLatin1String(" h"), 0, Qt::CaseInsensitive);
        if (c.Kind == TCellKind::DateTime && time > 0) {
            d = workbook_add_format(book);
            format_set_num_format(d, c.NumberFormat.left(time).toUtf8().constData());
        }
        datesOnly.push_back(d);
    }
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].Title.toUtf8().constData(),
                               title);
    // workbook_close is also what frees the book, so an abandoned export closes it first and then
    // removes the file which that leaves behind.
    auto fail = [&] {
        workbook_close(book);
        QFile::remove(temporary.fileName());
    };
    if (data && data->Active()) {
        const TBookmark mark = data->GetBookmark();
        // Whatever happens the data set goes back to its row with its controls, and a failed
        // export leaves no file.
        TScopeExit failed([&] { fail(); });
        // The guards unwind in reverse order: the row is restored before the controls come back,
        // and the failure guard runs last.
        TControlsDisabled frozen(data);
        TScopeExit back([&] {
            if (data->BookmarkValid(mark))
                data->GotoBookmark(mark);
        });
        {
            lxw_row_t row = 0;
            for (data->First(); !data->Eof(); data->Next()) {
                ++row;
                for (size_t c = 0; c < columns.size(); ++c) {
                    const TSheetColumn &col = columns[c];
                    // A skipped cell still uses up its index, so the column keeps its title and
                    // later columns stay under theirs.
                    if (!col.Field || col.Field->IsNull() || col.Kind == TCellKind::Skip)
                        continue;
                    if (col.Kind == TCellKind::Number)
                        worksheet_write_number(sheet, row, lxw_col_t(c), col.Field->AsFloat(),
                                               formats[c]);
                    else if (col.Kind == TCellKind::DateTime) {
                        const double moment = col.Field->AsDateTime();
                        // The whole part of the value counts days and the fraction is the time of
                        // day: 45000.0 takes the date-only format, 45000.5 (noon) the column's
                        // full one.
                        lxw_format *format = datesOnly[c] && moment == std::floor(moment)
                                                 ? datesOnly[c]
                                                 : formats[c];
                        worksheet_write_number(sheet, row, lxw_col_t(c), moment, format);
                    } else
                        worksheet_write_string(sheet, row, lxw_col_t(c),
                                               col.Field->DisplayText().toUtf8().constData(),
                                               nullptr);
                }
            }
        }
        // The book is closed below from here on; a guard still armed would close it a second time.
        failed.Dismiss();
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary.fileName());
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(fileName, SpreadsheetFailure(error)));
    }
    QFile::remove(fileName);
    if (!QFile::rename(temporary.fileName(), fileName)) {
        QFile::remove(temporary.fileName());
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    }
    // The temporary name is gone after the rename, so the destructor has nothing to delete.
    temporary.setAutoRemove(false);
}

} // namespace orlex::report
