// Band reports laid out into pages: read back from the PDF by pdftotext (an outside reader) or
// from the prepared pages' texts.
#include "platform/report/QuickRpt.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::test;

namespace {

// Builds small band reports in code, lays them out and compares the result with exact texts,
// positions and pixels. Prepare lays the bands out into PreparedPages, whose texts and items are
// checked directly, and ExportToPdf writes a file in the fixture's temporary folder for outside
// programs to read. Rows come from MakeRows, and the usual title, caption, detail and page-number
// layout from MakeListing; tests that need other bands build them under a local owner. Handlers,
// heights and orders must be set before the Prepare that is to show them, and a further Prepare
// lays the report out again.
class QuickRepTest : public ::testing::Test {
protected:
    // Runs before each test. A fatal failure here makes googletest skip the test's body, so no
    // test goes on without its folder.
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(Folder.isValid());
    }
    // Only builds the path; the file comes into being when a test exports to it, and goes with the
    // folder when the fixture is destroyed.
    QString File(const QString &name) const { return Folder.filePath(name); }
    QTemporaryDir Folder;
};

// Joins the texts of the pages in page order. The result shows the order in which things printed,
// but not where one page ended and the next began.
QStringList AllTexts(const orlex::report::TPreparedPages &pages)
{
    QStringList texts;
    for (int i = 0; i < pages.Count(); ++i)
        texts += pages.Page(i).Texts();
    return texts;
}

TEST_F(QuickRepTest, ListingToPdfReadsBackHeaderAndRowsInOrderOnEveryPage)
{
    // Enough rows to run past one page, which the ASSERT_GT below insists on: with a single page
    // the repeated header would go untested.
    auto data = MakeRows(120);
    auto l = MakeListing(data.get(), {"CODIGO", "NOME", "VALOR"}, {"Código", "Nome", "Valor"});
    const QString pdf = File(QStringLiteral("listagem.pdf"));
    l.Report->ExportToPdf(pdf);

    const int pages = PdfPageCount(pdf);
    ASSERT_GT(pages, 1);
    const QString text = PdfText(pdf);
    // pdftotext ends a page with a form feed, so the split gives one entry a page and drops the
    // empty piece after the last one.
    const QStringList perPage = text.split(u'\f', Qt::SkipEmptyParts);
    // Carried over from page to page rather than restarted, so a row lost, repeated or swapped at
    // a page break fails at the first wrong number.
    int expectedRow = 1;
    for (int p = 0; p < pages; ++p) {
        const QStringList lines = perPage.value(p).split(u'\n', Qt::SkipEmptyParts);
        // Title and column captions at the top of every page, page number at the bottom.
        ASSERT_GE(lines.size(), 3) << "page " << p + 1;
        EXPECT_EQ(lines[0].trimmed(), "Listagem de Clientes");
        EXPECT_TRUE(
            lines[1].contains(QRegularExpression(QStringLiteral("Código\\s+Nome\\s+Valor"))))
            << lines[1].toStdString();
        EXPECT_EQ(lines.last().trimmed(), QStringLiteral("Página: %1").arg(p + 1));
        for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty())
                continue;
            // Runs of spaces between columns become one space, so the split gives words, not
            // columns. Word 0 is the code and word 2 the row number padded to four digits, 0007
            // for row 7.
            const QStringList cols = lines[i].simplified().split(u' ');
            ASSERT_GE(cols.size(), 4) << lines[i].toStdString();
            EXPECT_EQ(cols[0].toInt(), expectedRow);
            EXPECT_EQ(cols[2], QStringLiteral("%1").arg(expectedRow, 4, 10, QChar(u'0')));
            ++expectedRow;
        }
    }
    // Starting at 1 and stepping once a row, the counter ends one past the 120 rows.
    EXPECT_EQ(expectedRow, 121);
    // The data set is back where it was.
    EXPECT_EQ(data->RecNo(), 1);
}

TEST_F(QuickRepTest, PdfEmbedsTheLiberationFontsOfArialAndCourierNew)
{
    auto data = MakeRows(3);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    auto *mono = new TQRLabel(l.Owner.get());
    mono->SetParent(l.Header);
    mono->SetCaption(QStringLiteral("Courier"));
    // The report asks for Courier New, and the PDF is expected to carry LiberationMono in its
    // place.
    mono->Font()->SetName(QStringLiteral("Courier New"));
    mono->SetBounds(400, 0, 100, 16);
    const QString pdf = File(QStringLiteral("fontes.pdf"));
    l.Report->ExportToPdf(pdf);
    const QString fonts = RunProgram(QStringLiteral("pdffonts"), {pdf});
    const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts);
    bool sans = false, monoFound = false;
    for (const QString &line : lines) {
        const QStringList cols = line.simplified().split(u' ');
        if (line.contains(QLatin1String("LiberationSans")))
            sans = true;
        if (line.contains(QLatin1String("LiberationMono")))
            monoFound = true;
        // name type encoding emb sub uni object ID: "emb" is the fifth column from the end.
        if (line.contains(QLatin1String("Liberation"))) {
            // Counted from the end because a type such as "CID TrueType" is two words and would
            // shift an index from the start; the object ID takes the last two. A line too short
            // gives an empty value, which fails the check without reading out of range.
            EXPECT_EQ(cols.value(cols.size() - 5), "yes") << line.toStdString();
        }
    }
    EXPECT_TRUE(sans) << fonts.toStdString();
    EXPECT_TRUE(monoFound) << fonts.toStdString();
}

TEST_F(QuickRepTest, GroupsPrintHeadersAndFootersAroundTheirRows)
{
    // Starts with the columns and no rows; the loop adds runs of three, three and one, so the last
    // group is a single row closed by the end of the data.
    auto data = MakeRows(0);
    for (int i = 1; i <= 7; ++i) {
        data->Append();
        data->FieldByName(QStringLiteral("CODIGO"))->SetAsInteger(i);
        data->FieldByName(QStringLiteral("NOME"))
            ->SetAsString(i <= 3   ? "Ana"
                          : i <= 6 ? "Bia"
                                   : "Caio");
        data->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(i);
        data->Post();
    }
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    report->SetDataSet(data.get());
    auto *group = new TQRGroup(&owner);
    group->SetParentReport(report);
    group->SetExpression(QStringLiteral("NOME"));
    group->SetHeight(16);
    auto *name = new TQRDBText(&owner);
    name->SetParent(group);
    name->SetDataSet(data.get());
    name->SetDataField(QStringLiteral("NOME"));
    auto *detail = new TQRBand(&owner, rbDetail);
    detail->SetParentReport(report);
    detail->SetHeight(16);
    auto *code = new TQRDBText(&owner);
    code->SetParent(detail);
    code->SetDataSet(data.get());
    code->SetDataField(QStringLiteral("CODIGO"));
    auto *footer = new TQRBand(&owner, rbGroupFooter);
    footer->SetParentReport(report);
    footer->SetHeight(16);
    // The footer is a band of the report like the others; this link is what names it as the one
    // that closes this group.
    group->SetFooterBand(footer);
    auto *sum = new TQRLabel(&owner);
    sum->SetParent(footer);
    double subtotal = 0;
    // Three handlers keep the subtotal: a printed row adds its value, the footer writes the sum
    // into its label before printing, and clears it afterwards. That gives 1+2+3 = 6, 4+5+6 = 15
    // and 7; without the clearing, Bia would show 21.
    detail->AfterPrint = [&](TObject *, bool) {
        subtotal += data->FieldByName("VALOR")->AsFloat();
    };
    footer->BeforePrint = [&](TObject *, bool &) {
        sum->SetCaption(QStringLiteral("Total %1").arg(subtotal));
    };
    footer->AfterPrint = [&](TObject *, bool) { subtotal = 0; };
    auto *summary = new TQRBand(&owner, rbSummary);
    summary->SetParentReport(report);
    auto *end = new TQRLabel(&owner);
    end->SetParent(summary);
    end->SetCaption(QStringLiteral("Fim"));

    ASSERT_EQ(report->Prepare(), 1);
    EXPECT_EQ(AllTexts(report->PreparedPages()),
              QStringList({"Ana", "1", "2", "3", "Total 6", "Bia", "4", "5", "6", "Total 15",
                           "Caio", "7", "Total 7", "Fim"}));
}

TEST_F(QuickRepTest, StretchingMemoGrowsTheBandAndSplitsAcrossPagesWithoutLosingLines)
{
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    auto *title = new TQRBand(&owner, rbTitle);
    title->SetParentReport(report);
    title->SetHeight(20);
    auto *caption = new TQRLabel(&owner);
    caption->SetParent(title);
    caption->SetCaption(QStringLiteral("Observações"));
    // The report has no data set, yet this band must print, and just once: the expected list holds
    // the memo's lines a single time.
    auto *detail = new TQRBand(&owner, rbDetail);
    detail->SetParentReport(report);
    detail->SetHeight(20);
    detail->Frame().DrawLeft = detail->Frame().DrawRight = true;
    auto *memo = new TQRMemo(&owner);
    memo->SetParent(detail);
    memo->SetBounds(0, 0, 300, 17);
    // The memo is 17 pixels high in a band of 20, far too little for 150 lines, so both have to
    // grow beyond what one page holds.
    memo->SetAutoStretch(true);
    for (int i = 1; i <= 150; ++i)
        memo->Lines()->Add(QStringLiteral("Linha %1 da observação").arg(i));
    auto *after = new TQRBand(&owner, rbSummary);
    after->SetParentReport(report);
    auto *endLabel = new TQRLabel(&owner);
    endLabel->SetParent(after);
    endLabel->SetCaption(QStringLiteral("Depois"));

    const QString pdf = File(QStringLiteral("memo.pdf"));
    report->ExportToPdf(pdf);
    // With three pages or more there is one between the title's and the summary's that holds
    // nothing but memo lines, continued from one page and going on to the next.
    EXPECT_GE(PdfPageCount(pdf), 3);
    QStringList expected{"Observações"};
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("Linha %1 da observação").arg(i);
    expected << "Depois";
    // The whole list is compared, so a line dropped, doubled or moved at a page break fails, as
    // does a summary printed before the memo ends.
    EXPECT_EQ(PdfLines(pdf), expected);
    // Every line is inside the page's margins.
    report->Prepare();
    for (int p = 0; p < report->PreparedPages().Count(); ++p) {
        const auto &page = report->PreparedPages().Page(p);
        // The lower limit is the paper's height less a margin of 10 mm; the half pixel added below
        // leaves room for rounding.
        const double bottom = page.SizePixels().height() - orlex::report::MmToPixels(10);
        // A rectangle of negative height has its upper edge as bottom(), which would pass
        // unnoticed; normalized() puts the edges the right way round first.
        for (const auto &item : page.Items())
            EXPECT_LE(item.Bounds.normalized().bottom(), bottom + 0.5);
    }
}

TEST_F(QuickRepTest, EmptyDataSetPrintsNothingUnlessPrintIfEmpty)
{
    auto data = MakeRows(0);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    // Prepare returns the number of pages, so an empty data set gives 0 and there is no page to
    // look at until PrintIfEmpty is set.
    EXPECT_EQ(l.Report->Prepare(), 0);
    l.Report->SetPrintIfEmpty(true);
    ASSERT_EQ(l.Report->Prepare(), 1);
    EXPECT_EQ(l.Report->PreparedPages().Page(0).Texts(),
              QStringList({"Listagem de Clientes", "Nome", "Página: 1"}));
}

TEST_F(QuickRepTest, PageCountRunsTwiceAndHandlersSeeTheCountingPass)
{
    auto data = MakeRows(100);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    auto *count = new TQRSysData(l.Owner.get());
    count->SetParent(l.Footer);
    // The total is known only once the last page is laid out, so this item makes the report run a
    // counting pass before the real one.
    count->SetData(qrsPageCount);
    count->SetText(QStringLiteral("de "));
    count->SetBounds(0, 2, 100, 16);
    int starts = 0, firstPasses = 0;
    // Called at the start of both passes. FirstPass() adds 1 when true, so two starts and one
    // first pass mean that the second run no longer reports itself as the counting one.
    l.Report->BeforePrint = [&](TObject *, bool &) {
        ++starts;
        firstPasses += l.Report->FirstPass();
    };
    const int pages = l.Report->Prepare();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(firstPasses, 1);
    // Looked for on page 1, which is laid out before the total is known: only the second pass can
    // put the right number there.
    EXPECT_TRUE(
        l.Report->PreparedPages().Page(0).Texts().contains(QStringLiteral("de %1").arg(pages)));
}

TEST_F(QuickRepTest, BandsSkippedByTheirHandlerOrOfHeightZeroPrintNothing)
{
    auto data = MakeRows(4);
    auto l = MakeListing(data.get(), {"CODIGO"}, {"Código"});
    // Row 2 is refused through print, while row 3 is allowed but has no height. The height stays
    // on the band from row to row, so it must be set back to 16, or row 4 would vanish as well.
    l.Detail->BeforePrint = [&](TObject *, bool &print) {
        print = data->FieldByName("CODIGO")->AsInteger() != 2;
        l.Detail->SetHeight(data->FieldByName("CODIGO")->AsInteger() == 3 ? 0 : 16);
    };
    l.Report->Prepare();
    EXPECT_EQ(l.Report->PreparedPages().Page(0).Texts(),
              QStringList({"Listagem de Clientes", "Código", "1", "4", "Página: 1"}));
}

TEST_F(QuickRepTest, MasksFormatNumbersAndDatesAndAlignmentPlacesTheText)
{
    auto data = MakeRows(1);
    data->Edit();
    data->FieldByName("VALOR")->SetAsFloat(1234567.891);
    data->Post();
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    report->SetDataSet(data.get());
    auto *detail = new TQRBand(&owner, rbDetail);
    detail->SetParentReport(report);
    auto *valor = new TQRDBText(&owner);
    valor->SetParent(detail);
    valor->SetDataSet(data.get());
    valor->SetDataField("VALOR");
    // The mask writes the comma for thousands and the point for decimals; the printed text has
    // them the Brazilian way round, and 1234567.891 is rounded to 1.234.567,89.
    valor->SetMask("###,###,##0.00");
    valor->SetAlignment(taRightJustify);
    valor->SetBounds(100, 0, 200, 16);
    auto *dataText = new TQRDBText(&owner);
    dataText->SetParent(detail);
    dataText->SetDataSet(data.get());
    dataText->SetDataField("DATA");
    dataText->SetMask("dd/mm/yyyy");
    dataText->SetBounds(0, 20, 100, 16);
    auto *right = new TQRLabel(&owner);
    right->SetParent(detail);
    right->SetCaption("Título");
    // Aligns against the band instead of the label's own bounds, so the text must end at the
    // band's right edge, as checked below.
    right->SetAlignToBand(true);
    right->SetAlignment(taRightJustify);
    right->SetAutoSize(true);
    report->Prepare();
    const auto &page = report->PreparedPages().Page(0);
    ASSERT_EQ(page.Texts(), QStringList({"1.234.567,89", "02/03/2024", "Título"}));
    const double left = orlex::report::MmToPixels(10);
    const auto &items = page.Items();
    const QFont font = orlex::report::ReportFont("Arial", 10);
    // Origin is where the text starts, so adding its width gives its right end. The box starts at
    // 100 and is 200 wide, hence 300 from the band's left.
    EXPECT_NEAR(items[0].Origin.x() + orlex::report::TextWidth(font, "1.234.567,89"), left + 300,
                0.01);
    EXPECT_NEAR(items[2].Origin.x() + orlex::report::TextWidth(font, "Título"),
                left + report->Page()->BandWidth(), 0.01);
    // A4 is 210 mm wide; less 10 mm at each side, 190 mm at 96 pixels an inch is 190 / 25.4 * 96 =
    // 718.1.
    EXPECT_NEAR(report->Page()->BandWidth(), 718.1, 0.1);
}

TEST_F(QuickRepTest, LandscapeA4GivesTheWiderBandAndTheRotatedPaper)
{
    auto data = MakeRows(2);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    l.Report->Page()->SetOrientation(poLandscape);
    // Turned, the paper is 297 mm wide and the band 277 mm, which is 87 mm more than upright: 87 /
    // 25.4 * 96 = 328.8 pixels.
    EXPECT_NEAR(l.Report->Page()->BandWidth() - orlex::report::MmToPixels(190), 328.8, 0.1);
    const QString pdf = File(QStringLiteral("paisagem.pdf"));
    l.Report->ExportToPdf(pdf);
    EXPECT_TRUE(PdfPageSize(pdf).startsWith(QLatin1String("842 x 595")))
        << PdfPageSize(pdf).toStdString();
}

TEST_F(QuickRepTest, PictureFromABlobFieldPrintsAndANullOneDoesNot)
{
    auto data = std::make_unique<TClientDataSet>();
    data->FieldDefs().Add("LOGOTIPO", ftGraphic);
    data->CreateDataSet();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
    }
    data->Append();
    data->FieldByName("LOGOTIPO")->SetAsBytes(png);
    data->Post();
    // This second row is posted with its picture left null.
    data->Append();
    data->Post();
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    report->SetDataSet(data.get());
    auto *detail = new TQRBand(&owner, rbDetail);
    detail->SetParentReport(report);
    auto *image = new TQRDBImage(&owner);
    image->SetParent(detail);
    image->SetDataSet(data.get());
    image->SetDataField("LOGOTIPO");
    image->SetStretch(true);
    image->SetBounds(0, 0, 80, 40);
    report->Prepare();
    const auto &page = report->PreparedPages().Page(0);
    // Two rows but one item: the null picture leaves no empty image behind.
    ASSERT_EQ(page.Items().size(), 1u);
    EXPECT_EQ(page.Items()[0].Type, orlex::report::TPageItemKind::Image);
    const QImage shot = orlex::report::RenderPage(page, 96);
    // The middle of the 80 x 40 picture, counted from the band's corner 10 mm inside the paper.
    // Rendering at 96 dpi makes a layout pixel one image pixel.
    const QPoint inside(int(orlex::report::MmToPixels(10)) + 40,
                        int(orlex::report::MmToPixels(10)) + 20);
    EXPECT_EQ(QColor(shot.pixel(inside)), QColor(Qt::red));
}

TEST_F(QuickRepTest, DrawingPrintsItsRectanglesStretchedToThePrintableAsFilledShapes)
{
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    report->SetPrintIfEmpty(true);
    auto *band = new TQRBand(&owner, rbTitle);
    band->SetParentReport(report);
    band->SetHeight(60);
    auto *drawing = new TQRDrawing(&owner);
    drawing->SetParent(band);
    drawing->SetBounds(10, 5, 100, 50);
    // Bars 0-1 and 3-6 of a drawing 10 units wide and 1 high: 10 and 30 pixels wide.
    drawing->SetRects({QRectF(0, 0, 1, 1), QRectF(3, 0, 3, 1)}, QSizeF(10, 1));
    report->Prepare();
    const auto &page = report->PreparedPages().Page(0);
    ASSERT_EQ(page.Items().size(), 2u);
    // The drawing's corner on the page: the 10 mm margin plus its place (10, 5) in the band. A
    // unit is 100 / 10 = 10 pixels wide and 50 high, so the bar from 3 to 6 starts at 30 and is 30
    // wide.
    const double x0 = orlex::report::MmToPixels(10) + 10, y0 = orlex::report::MmToPixels(10) + 5;
    EXPECT_EQ(page.Items()[0].Type, orlex::report::TPageItemKind::Rect);
    EXPECT_EQ(page.Items()[0].Bounds, QRectF(x0, y0, 10, 50));
    EXPECT_EQ(page.Items()[1].Bounds, QRectF(x0 + 30, y0, 30, 50));
    const QImage shot = orlex::report::RenderPage(page, 96);
    // 45 falls inside the second bar (30 to 60) and 20 in the gap between the two (10 to 30),
    // which must stay paper white.
    EXPECT_EQ(QColor(shot.pixel(int(x0) + 45, int(y0) + 25)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(int(x0) + 20, int(y0) + 25)), QColor(Qt::white));
    // The page itself remains after clearing, since Page(0) is still read, but it has no items.
    drawing->Clear();
    report->Prepare();
    EXPECT_TRUE(report->PreparedPages().Page(0).Items().empty());
}

TEST_F(QuickRepTest, PrintablesDrawInTheBandsOrderWhichCanBeSetAgain)
{
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    report->SetPrintIfEmpty(true);
    auto *band = new TQRBand(&owner, rbTitle);
    band->SetParentReport(report);
    auto *other = new TQRBand(&owner, rbSummary);
    other->SetParentReport(report);
    std::vector<TQRLabel *> labels;
    for (const char *text : {"a", "b", "c"}) {
        auto *label = new TQRLabel(&owner);
        label->SetParent(band);
        label->SetCaption(QString::fromLatin1(text));
        labels.push_back(label);
    }
    auto *elsewhere = new TQRLabel(&owner);
    elsewhere->SetParent(other);
    // Lays the report out afresh at each call, so it shows the order as it is now. The first three
    // texts are the title band's; whatever the summary's label prints is cut off.
    auto texts = [&] {
        report->Prepare();
        return report->PreparedPages().Page(0).Texts().mid(0, 3);
    };
    // A copy of the order a, b, c, which the moves below do not touch, so it can be given back
    // later.
    const std::vector<TQRPrintable *> built = band->PrintableOrder();
    // The front is the end of the order, drawn last: a, b, c becomes b, c, a, and sending c to the
    // back gives c, b, a.
    labels[0]->BringToFront();
    labels[2]->SendToBack();
    EXPECT_EQ(texts(), QStringList({"c", "b", "a"}));
    band->SetPrintableOrder(built);
    EXPECT_EQ(texts(), QStringList({"a", "b", "c"}));

    // A list that is not the band's printables, each once, is refused and changes nothing.
    const std::vector<std::vector<TQRPrintable *>> wrong = {
        {labels[0], labels[1]},
        {labels[0], labels[1], labels[1]},
        {labels[0], labels[1], elsewhere},
        {labels[0], labels[1], labels[2], elsewhere},
        {labels[0], labels[1], nullptr}};
    // The lists are one short, one with a double, one with another band's label, one with that
    // label as an extra, and one with a null. Three have the right length, so comparing counts
    // alone would not refuse them.
    for (const auto &order : wrong) {
        EXPECT_TRUE(ErrorOf([&] { band->SetPrintableOrder(order); }).contains("ordem"));
        // Checked after each refusal, so an order applied in part before the error would show.
        EXPECT_EQ(band->PrintableOrder(), built);
    }
}

} // namespace
