// A PDF document written straight from prepared pages: one text-showing operator per text run,
// the TrueType fonts embedded as subsets (only the glyphs drawn, under their own glyph
// numbers), lines, rectangles, ellipses and pictures (one-bit pictures stay one-bit), each
// page's content stream compressed at zlib's fastest level. Pages are written as they come, so
// a long run holds one page at a time; fonts are written when the document ends.
#pragma once

#include "platform/report/ReportPage.h"
#include "platform/rtl/Export.h"

#include <QString>

#include <memory>

class QIODevice;

namespace orlex::report {

class ORLEX_PLATFORM_API TPdfDocument {
public:
    // Writes to the open device; the title goes into the document information.
    explicit TPdfDocument(QIODevice &device, const QString &title = QString());
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument &) = delete;
    TPdfDocument &operator=(const TPdfDocument &) = delete;

    void AddPage(const TPreparedPage &page);
    int PageCount() const;
    // Writes the fonts, the page tree and the cross-reference table. A document without pages
    // gets one empty A4 page. A device that refuses bytes raises Exception (here or in AddPage).
    void Finish();

private:
    struct TData;
    std::unique_ptr<TData> d;
};

} // namespace orlex::report
