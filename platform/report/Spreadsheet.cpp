#include "platform/report/Spreadsheet.h"

#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace orlex::report {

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

QString DateFormatOf(const TField *field)
{
    if (field && field->DataType() == ftDate)
        return QStringLiteral("dd/mm/yyyy");
    if (field && field->DataType() == ftTime)
        return QStringLiteral("hh:mm:ss");
    return QStringLiteral("dd/mm/yyyy hh:mm:ss");
}

void WriteXlsx(const QString &fileName, const QString &sheetName, TDataSet *data,
               const std::vector<TSheetColumn> &columns, bool boldTitles)
{
    // Written beside the target under a name of its own, renamed when complete.
    const QFileInfo target(fileName);
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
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
    std::vector<lxw_format *> formats;
    for (const TSheetColumn &c : columns) {
        lxw_format *f = nullptr;
        if (!c.NumberFormat.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, c.NumberFormat.toUtf8().constData());
        }
        formats.push_back(f);
    }
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].Title.toUtf8().constData(),
                               title);
    auto fail = [&] {
        workbook_close(book);
        QFile::remove(temporary.fileName());
    };
    if (data && data->Active()) {
        const TBookmark mark = data->GetBookmark();
        // Whatever happens the data set goes back to its row with its controls, and a failed
        // export leaves no file.
        TScopeExit failed([&] { fail(); });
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
                    if (!col.Field || col.Field->IsNull() || col.Kind == TCellKind::Skip)
                        continue;
                    if (col.Kind == TCellKind::Number)
                        worksheet_write_number(sheet, row, lxw_col_t(c), col.Field->AsFloat(),
                                               formats[c]);
                    else if (col.Kind == TCellKind::DateTime)
                        worksheet_write_number(sheet, row, lxw_col_t(c), col.Field->AsDateTime(),
                                               formats[c]);
                    else
                        worksheet_write_string(sheet, row, lxw_col_t(c),
                                               col.Field->DisplayText().toUtf8().constData(),
                                               nullptr);
                }
            }
        }
        failed.Dismiss();
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary.fileName());
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
    }
    QFile::remove(fileName);
    if (!QFile::rename(temporary.fileName(), fileName)) {
        QFile::remove(temporary.fileName());
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    }
    temporary.setAutoRemove(false);
}

} // namespace orlex::report
