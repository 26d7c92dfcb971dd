/*
 * Builds the fixtures of the report tests: an in-memory data set with predictable rows, and a
 * listing that prints chosen fields of a data set side by side. The listing only points at the
 * data set it is given, so the caller keeps that data set alive while the report runs. The
 * listing's components hang on the Owner inside the returned struct, and its raw pointers are good
 * only as long as that struct lives.
 */
#include "tests/platform/report/ReportTestSupport.h"

#include "platform/rtl/DateUtils.h"

namespace orlex::test {

std::unique_ptr<TClientDataSet> MakeRows(int rows, TComponent *owner)
{
    auto data = std::make_unique<TClientDataSet>(owner);
    data->FieldDefs().Add(QStringLiteral("CODIGO"), ftInteger);
    data->FieldDefs().Add(QStringLiteral("NOME"), ftString, 40);
    data->FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
    data->FieldDefs().Add(QStringLiteral("DATA"), ftDate);
    data->FieldDefs().Add(QStringLiteral("OBS"), ftMemo);
    data->CreateDataSet();
    for (int i = 1; i <= rows; ++i) {
        data->Append();
        data->FieldByName(QStringLiteral("CODIGO"))->SetAsInteger(i);
        data->FieldByName(QStringLiteral("NOME"))
            ->SetAsString(QStringLiteral("Cliente %1").arg(i, 4, 10, QChar(u'0')));
        data->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10.5 * i);
        // The remainder keeps the dates inside March 2024: row 27 gets the 28th and row 28 is back
        // on the 1st.
        data->FieldByName(QStringLiteral("DATA"))->SetAsDateTime(EncodeDate(2024, 3, 1) + i % 28);
        data->Post();
    }
    // Appending leaves the cursor on the last row, so callers get the set back at row 1.
    data->First();
    return data;
}

TListingReport MakeListing(TDataSet *data, const QStringList &fields, const QStringList &captions)
{
    TListingReport l;
    // The owner lives on the heap, so this pointer stays right when the struct is returned.
    TComponent *owner = l.Owner.get();
    l.Report = new TQuickRep(owner);
    l.Report->SetDataSet(data);
    l.Header = new TQRBand(owner, rbPageHeader);
    l.Header->SetParentReport(l.Report);
    l.Header->SetHeight(30);
    l.Title = new TQRLabel(owner);
    l.Title->SetParent(l.Header);
    l.Title->SetCaption(QStringLiteral("Listagem de Clientes"));
    l.Title->Font()->SetSize(14);
    l.Title->SetAutoSize(true);
    l.Columns = new TQRBand(owner, rbColumnHeader);
    l.Columns->SetParentReport(l.Report);
    l.Columns->SetHeight(18);
    l.Columns->SetColor(clSilver);
    l.Detail = new TQRBand(owner, rbDetail);
    l.Detail->SetParentReport(l.Report);
    l.Detail->SetHeight(16);
    double left = 0;
    // Columns are 120 wide and start 130 apart, at 0, 130, 260. A caption and its field share the
    // same left edge, which keeps them aligned.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        auto *caption = new TQRLabel(owner);
        caption->SetParent(l.Columns);
        // With fewer captions than fields, value() gives an empty caption instead of reading past
        // the list.
        caption->SetCaption(captions.value(i));
        caption->SetBounds(left, 1, 120, 16);
        caption->Font()->SetStyle(fsBold);
        auto *text = new TQRDBText(owner);
        text->SetParent(l.Detail);
        text->SetDataSet(data);
        text->SetDataField(fields[i]);
        text->SetBounds(left, 0, 120, 16);
        left += 130;
    }
    l.Footer = new TQRBand(owner, rbPageFooter);
    l.Footer->SetParentReport(l.Report);
    l.Footer->SetHeight(20);
    auto *page = new TQRSysData(owner);
    page->SetParent(l.Footer);
    page->SetData(qrsPageNumber);
    page->SetText(QStringLiteral("Página: "));
    page->SetBounds(600, 2, 100, 16);
    return l;
}

} // namespace orlex::test
