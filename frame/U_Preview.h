// The preview window of band reports: the report's pages in a viewer, with page navigation,
// a page number field with the paging keys, the zoom list and printing.
#pragma once

#include "platform/report/QuickRpt.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Preview : public TForm {
    ORLEX_FORM(TF_Preview, TForm)
public:
    ORLEX_COMPONENT(TppViewer, ppViewer1);
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TLabel, L_Status);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TSpeedButton, B_Imprime);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton4);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton5);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton6);
    ORLEX_COMPONENT(TEdit, NumEdit1);
    ORLEX_COMPONENT(TComboBox, AdrockComboBox1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);

    // Shows the report's pages modally; returns when the window closes.
    void Execute(TQuickRep *Report);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton5Click(TObject *Sender);
    void SpeedButton6Click(TObject *Sender);
    void NumEdit1Enter(TObject *Sender);
    void NumEdit1Exit(TObject *Sender);
    void NumEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void ppViewer1PageChange(TObject *Sender);
    void ppViewer1StatusChange(TObject *Sender);
    void AdrockComboBox1Change(TObject *Sender);
    void Zoom1Click(TObject *Sender);
    void Irparapgina1Click(TObject *Sender);

    // Whether the pages were produced for the page field.
    bool Executed = false;

protected:
    explicit TF_Preview(TComponent *owner);

private:
    // The page number in the field (thousands separators allowed); 0 when none.
    int PaginaDigitada() const;
};

extern TF_Preview *F_Preview;

namespace orlex::frame {
// Makes TF_Preview the preview of every band report (TQuickRep::Preview); done at load.
void InstalaPreview();
} // namespace orlex::frame
