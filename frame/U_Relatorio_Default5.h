// The report base of the grid-view listings: the layout of the module's report base, printed
// also without rows, titled "Visualização", with the suite's name over a line in the footer.
#pragma once

#include "platform/report/QuickRpt.h"
#include "platform/ui/Forms.h"

class TF_Relatorio_Default5 : public TForm {
    ORLEX_FORM(TF_Relatorio_Default5, TForm)
public:
    ORLEX_COMPONENT(TQuickRep, QuickRep);
    ORLEX_COMPONENT(TQRBand, QRBand2);
    ORLEX_COMPONENT(TQRImage, QRImage1);
    ORLEX_COMPONENT(TQRLabel, QRLabel1);
    ORLEX_COMPONENT(TQRShape, QRShape2);
    ORLEX_COMPONENT(TQRBand, QRBandRodape);
    ORLEX_COMPONENT(TQRShape, ShapeRodape);
    ORLEX_COMPONENT(TQRLabel, QRLabelRodape);
    ORLEX_COMPONENT(TQRLabel, QRLabelEmissao);
    ORLEX_COMPONENT(TQRSysData, QRSysDataEmissao);
    ORLEX_COMPONENT(TQRLabel, QRLabelPagina);
    ORLEX_COMPONENT(TQRSysData, QRSysDataPagina);

    // Before the report and before the page header: the company's logo (once).
    void QuickRepBeforePrint(TObject *Sender, bool &PrintReport);
    void QRBand2BeforePrint(TObject *Sender, bool &PrintBand);

protected:
    explicit TF_Relatorio_Default5(TComponent *owner);
};
