// What the report tests share: a small data set of rows and a listing report built in code
// (the outside readers of the PDF files come from tests/support/OutsideTools.h).
#pragma once

#include "platform/db/DBClient.h"
#include "platform/report/QuickRpt.h"
#include "tests/support/OutsideTools.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orlex::test {

// A data set of rows CODIGO (integer 1..rows), NOME ("Cliente 0001"...), VALOR (float
// 10.5 * CODIGO), DATA (date) and OBS (memo, empty).
std::unique_ptr<TClientDataSet> MakeRows(int rows, TComponent *owner = nullptr);

// A listing over the data set: page header with a title, a silver column header with the
// captions, the detail line with the fields and a page footer with the page number.
struct TListingReport {
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>();
    TQuickRep *Report = nullptr;
    TQRBand *Header = nullptr, *Columns = nullptr, *Detail = nullptr, *Footer = nullptr;
    TQRLabel *Title = nullptr;
};
TListingReport MakeListing(TDataSet *data, const QStringList &fields, const QStringList &captions);

} // namespace orlex::test
