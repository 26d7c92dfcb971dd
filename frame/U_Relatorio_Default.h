// The report base of the module's band reports: A4 portrait with 10 mm margins, the current
// company's logo and the report's title over a line in the page header, the issue moment and
// the page number in the page footer; nothing printed when there are no rows.
#pragma once

#include "platform/report/QuickRpt.h"
#include "platform/ui/Forms.h"

class TF_Relatorio_Default : public TForm {
    ORLEX_FORM(TF_Relatorio_Default, TForm)
public:
    ORLEX_COMPONENT(TQuickRep, QuickRep);
    ORLEX_COMPONENT(TQRBand, QRBand2);
    ORLEX_COMPONENT(TQRImage, QRImage1);
    ORLEX_COMPONENT(TQRLabel, QRLabel1);
    ORLEX_COMPONENT(TQRShape, QRShape1);
    ORLEX_COMPONENT(TQRBand, QRBandRodape);
    ORLEX_COMPONENT(TQRShape, QRShapeRodape);
    ORLEX_COMPONENT(TQRLabel, QRLabelEmissao);
    ORLEX_COMPONENT(TQRSysData, QRSysDataEmissao);
    ORLEX_COMPONENT(TQRLabel, QRLabelPagina);
    ORLEX_COMPONENT(TQRSysData, QRSysDataPagina);

    // Before the report prints: the company's logo.
    void F_Relatorio_DefaultBeforePrint(TObject *Sender, bool &PrintReport);

protected:
    explicit TF_Relatorio_Default(TComponent *owner);
};

namespace orlex::frame {
// Puts the current company's logo into the picture once per report object (its tag turns 1),
// when the picture is enabled; a company without a logo, or any failure, leaves it empty.
void CarregaLogotipo(TQRImage *imagem);
} // namespace orlex::frame
