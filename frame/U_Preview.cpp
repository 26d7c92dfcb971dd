/*
 * Shows a band report in a modal window and steers its viewer from buttons, a page field and a
 * zoom list. The installed handler creates the form, Execute hands it the report, and the click
 * handlers pass page moves on to the viewer. The viewer answers through its page and status
 * events, which write the page field and the status label, so the field serves both as input and
 * as display.
 */
#include "frame/U_Preview.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

TF_Preview *F_Preview = nullptr;

ORLEX_HANDLERS(TF_Preview, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(B_ImprimeClick), ORLEX_HANDLER(SpeedButton3Click),
               ORLEX_HANDLER(SpeedButton4Click), ORLEX_HANDLER(SpeedButton5Click),
               ORLEX_HANDLER(SpeedButton6Click), ORLEX_HANDLER(NumEdit1Enter),
               ORLEX_HANDLER(NumEdit1Exit), ORLEX_HANDLER(NumEdit1KeyDown),
               ORLEX_HANDLER(ppViewer1PageChange), ORLEX_HANDLER(ppViewer1StatusChange),
               ORLEX_HANDLER(AdrockComboBox1Change), ORLEX_HANDLER(Zoom1Click),
               ORLEX_HANDLER(Irparapgina1Click))

TF_Preview::TF_Preview(TComponent *owner) : TForm(owner)
{
    orlex::report::RegisterReportClasses();
}

void TF_Preview::Execute(TQuickRep *Report)
{
    ppViewer1->SetReport(Report);
    // The zoom has to be set before ShowModal, because FormShow picks the list entry from the
    // viewer's current setting.
    if (Report && Report->PreviewZoomToFit()) {
        ppViewer1->SetZoomSetting(zsWholePage);
    }
    ShowModal();
}

void TF_Preview::FormShow(TObject *)
{
    Executed = false;
    // The list shows its first entry without applying it: the viewer starts at page width, or
    // at the whole page for a report that opens zoomed to fit.
    AdrockComboBox1->SetItemIndex(ppViewer1->ZoomSetting() == zsWholePage ? 1 : 0);
}

void TF_Preview::B_SairClick(TObject *)
{
    Close();
}

void TF_Preview::B_ImprimeClick(TObject *)
{
    ppViewer1->Print();
}

void TF_Preview::SpeedButton3Click(TObject *)
{
    ppViewer1->FirstPage();
}

void TF_Preview::SpeedButton4Click(TObject *)
{
    ppViewer1->PriorPage();
}

void TF_Preview::SpeedButton5Click(TObject *)
{
    ppViewer1->NextPage();
}

void TF_Preview::SpeedButton6Click(TObject *)
{
    ppViewer1->LastPage();
}

void TF_Preview::NumEdit1Enter(TObject *)
{
    // The viewer holds every page of the report from the start; the first entry only marks it.
    Executed = true;
}

int TF_Preview::PaginaDigitada() const
{
    // Keeping only the digits lets the field's own formatted text be read back: "1.234" gives
    // 1234. Nine digits at most (999999999) fit an int, and an empty string converts to 0.
    QString digitos;
    for (QChar c : NumEdit1->Text())
        if (c.isDigit())
            digitos += c;
    return digitos.left(9).toInt();
}

void TF_Preview::NumEdit1Exit(TObject *)
{
    ppViewer1->GotoPage(PaginaDigitada());
}

void TF_Preview::NumEdit1KeyDown(TObject *, int &Key, TShiftState Shift)
{
    TppViewer *v = ppViewer1;
    // An exact match: Ctrl together with Shift counts as plain Home or End, which move within the
    // page.
    const bool soCtrl = Shift == TShiftState(ssCtrl);
    // The lowest scroll position of the current page. A range of 1100 in a window of 600 gives
    // 500; a page that fits gives 0, so Page Down then turns the page at once.
    const int fundo = std::max(0, v->VertRange() - v->VisibleHeight());
    switch (Key) {
    case VK_RETURN:
        v->GotoPage(PaginaDigitada());
        break;
    case VK_PRIOR:
        if (v->VertPosition() > 0) {
            v->SetVertPosition(v->VertPosition() - 10 * v->VertIncrement());
        } else {
            v->PriorPage();
            // Worked out again because the range is read after the page change, while fundo
            // belongs to the page just left.
            v->SetVertPosition(std::max(0, v->VertRange() - v->VisibleHeight()));
        }
        break;
    case VK_NEXT:
        if (v->VertPosition() < fundo) {
            v->SetVertPosition(v->VertPosition() + 10 * v->VertIncrement());
        } else {
            v->NextPage();
            v->SetVertPosition(0);
        }
        break;
    case VK_HOME:
        if (soCtrl)
            v->FirstPage();
        else
            v->SetVertPosition(0);
        break;
    case VK_END:
        if (soCtrl)
            v->LastPage();
        else
            v->SetVertPosition(fundo);
        break;
    case VK_UP:
        v->SetVertPosition(v->VertPosition() - v->VertIncrement());
        break;
    case VK_DOWN:
        v->SetVertPosition(v->VertPosition() + v->VertIncrement());
        break;
    case VK_LEFT:
        v->SetHorzPosition(v->HorzPosition() - v->HorzIncrement());
        break;
    case VK_RIGHT:
        v->SetHorzPosition(v->HorzPosition() + v->HorzIncrement());
        break;
    default:
        return;
    }
    // Zeroing the key keeps the edit control from acting on it too; keys of the default case, such
    // as digits, still reach the field.
    Key = 0;
}

void TF_Preview::ppViewer1PageChange(TObject *)
{
    NumEdit1->SetText(FormatFloat(QStringLiteral("#,##0"), ppViewer1->AbsolutePageNo()));
}

void TF_Preview::ppViewer1StatusChange(TObject *)
{
    L_Status->SetCaption(ppViewer1->Status());
}

void TF_Preview::AdrockComboBox1Change(TObject *)
{
    // Entries 3 to 8 map to this table by index minus 3: entry 6 gives percentuais[3], 75 percent.
    // With nothing selected (-1) the zoom stays as it is.
    static const int percentuais[] = {10, 25, 50, 75, 100, 150};
    const int i = AdrockComboBox1->ItemIndex();
    if (i == 0)
        ppViewer1->SetZoomSetting(zsPageWidth);
    else if (i == 1)
        ppViewer1->SetZoomSetting(zsWholePage);
    else if (i == 2)
        ppViewer1->SetZoomSetting(zs100Percent);
    else if (i >= 3 && i <= 8)
        ppViewer1->SetZoomPercentage(percentuais[i - 3]);
    NumEdit1->SetFocus();
}

void TF_Preview::Zoom1Click(TObject *)
{
    AdrockComboBox1->SetFocus();
}

void TF_Preview::Irparapgina1Click(TObject *)
{
    NumEdit1->SetFocus();
}

namespace orlex::frame {

void InstalaPreview()
{
    orlex::report::SetPreviewHandler([](TQuickRep *report) {
        Application->CreateForm(F_Preview);
        TF_Preview *preview = F_Preview;
        // Runs also when Execute throws, so the form is released and the global does not keep
        // pointing to it.
        TScopeExit libera([&] {
            preview->Release();
            F_Preview = nullptr;
        });
        if (report->PreviewMaximized())
            preview->SetWindowState(wsMaximized);
        preview->Execute(report);
    });
}

} // namespace orlex::frame
