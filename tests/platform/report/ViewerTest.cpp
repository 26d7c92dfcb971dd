// The viewer over prepared pages, the plain preview window, and a report form read from its
// layout with its handlers bound by name.
#include "platform/report/Viewer.h"
#include "platform/report/QuickRpt.h"
#include "platform/ui/Forms.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/UiTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::test;

namespace {

// A report form over six rows of which the detail band prints half. The test never assigns the
// handlers or the report's data set itself, so its expectations hold only if the layout was tied
// to these members by name.
class TF_TesteRelatorio : public TForm {
    ORLEX_FORM(TF_TesteRelatorio, TForm)
public:
    ORLEX_COMPONENT(TQuickRep, QuickRep);
    ORLEX_COMPONENT(TQRBand, DetailBand1);
    ORLEX_COMPONENT(TQRLabel, QRLabel1);
    std::unique_ptr<TClientDataSet> Q_Dados;
    int Starts = 0;
    // Counts the runs and sets the title late: the caption shows up in the prepared page only if
    // this runs before the title is laid out.
    void QuickRepBeforePrint(TObject *, bool &PrintReport)
    {
        ++Starts;
        QRLabel1->SetCaption("Relatório de Teste");
    }
    // Decides row by row from the data set's current record: codes 1, 3 and 5 print, 2, 4 and 6
    // are skipped.
    void DetailBand1BeforePrint(TObject *, bool &PrintBand)
    {
        PrintBand = Q_Dados->FieldByName("CODIGO")->AsInteger() % 2 == 1;
    }

protected:
    explicit TF_TesteRelatorio(TComponent *owner) : TForm(owner)
    {
        // The data set is created and named in the constructor so that it already exists when the
        // layout's reference to it is resolved.
        Q_Dados = MakeRows(6, this);
        Q_Dados->SetName("Q_Dados");
    }
};

ORLEX_HANDLERS(TF_TesteRelatorio, ORLEX_HANDLER(QuickRepBeforePrint),
               ORLEX_HANDLER(DetailBand1BeforePrint))

} // namespace

TEST(ReportForm, LayoutBuildsTheReportAndBindsItsHandlersByName)
{
    EnsureApplication();
    std::unique_ptr<TF_TesteRelatorio> f(TF_TesteRelatorio::Create(nullptr));
    EXPECT_EQ(f->QuickRep->Page()->Orientation(), poLandscape);
    EXPECT_EQ(f->QuickRep->DataSet(), f->Q_Dados.get());
    ASSERT_EQ(f->QuickRep->Prepare(), 1);
    EXPECT_EQ(f->Starts, 1);
    // The values are 10.5 times codes 1, 3 and 5, printed with a decimal comma.
    EXPECT_EQ(f->QuickRep->PreparedPages().Page(0).Texts(),
              QStringList({"Relatório de Teste", "Cliente 0001", "10,50", "Cliente 0003", "31,50",
                           "Cliente 0005", "52,50", "Página: 1"}));
    EXPECT_TRUE(f->QuickRep->PreparedPages().Page(0).Landscape());
}

TEST(TppViewer, PagesZoomAndStatusFollowTheNavigation)
{
    EnsureApplication();
    // Locals go in reverse order: the form with its viewer first, then the report, then the rows
    // they read.
    auto data = MakeRows(250);
    auto l = MakeListing(data.get(), {"CODIGO", "NOME"}, {"Código", "Nome"});
    std::unique_ptr<TForm> form(TForm::Create(nullptr));
    form->SetClientWidth(700);
    form->SetClientHeight(500);
    auto *viewer = new TppViewer(form.get());
    viewer->SetParent(form.get());
    viewer->SetAlign(alClient);
    int changes = 0;
    // Set before the report is given, so that the arrival on page 1 is counted too.
    viewer->OnPageChange = [&](TObject *) { ++changes; };
    viewer->SetReport(l.Report);
    const int pages = viewer->AbsolutePageCount();
    // With at least four pages, LastPage from page 3 is a real move, which the count of changes
    // below relies on.
    ASSERT_GE(pages, 4);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    EXPECT_EQ(viewer->Status(), QStringLiteral("Página 1 de %1").arg(pages));
    viewer->NextPage();
    viewer->NextPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), 3);
    viewer->LastPage();
    viewer->NextPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), pages);
    viewer->GotoPage(999);
    EXPECT_EQ(viewer->AbsolutePageNo(), pages);
    viewer->FirstPage();
    viewer->PriorPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    // One change for SetReport, two for the NextPage calls, one for LastPage and one for
    // FirstPage. NextPage and GotoPage(999) on the last page and PriorPage on the first stay put
    // and add none.
    EXPECT_EQ(changes, 1 + 2 + 1 + 1);

    // The form is shown before the zoom checks because they compare the page with the visible
    // area, here 500 high.
    form->Show();
    viewer->SetZoomSetting(zs100Percent);
    EXPECT_EQ(viewer->ZoomPercentage(), 100);
    EXPECT_GT(viewer->VertRange(), viewer->VisibleHeight());
    viewer->SetZoomSetting(zsWholePage);
    EXPECT_LT(viewer->ZoomPercentage(), 100);
    viewer->SetZoomPercentage(50);
    EXPECT_EQ(viewer->ZoomPercentage(), 50);
    EXPECT_FALSE(SavePicture(form.get(), "viewer").isEmpty());
}

TEST(TppViewer, DefaultPreviewShowsTheReportModally)
{
    EnsureApplication();
    auto data = MakeRows(3);
    auto l = MakeListing(data.get(), {"NOME"}, {"Nome"});
    TUiScript script;
    // Stays -1 if the script never runs or finds no viewer, so neither can pass for a page count.
    int pages = -1;
    // Registered before Preview, which does not return until the modal window closes; the Close at
    // the end lets the test go on.
    script.OnModal([&](TForm *f) {
        EXPECT_EQ(f->Caption(), "Visualização");
        auto *viewer = dynamic_cast<TppViewer *>(f->FindComponent("ppViewer1"));
        pages = viewer ? viewer->AbsolutePageCount() : -1;
        f->Close();
    });
    l.Report->Preview();
    EXPECT_EQ(pages, 1);
}
