/*
 * Asks for the company logo before the report and again before its header band; the shared loader
 * marks the picture on its first attempt, so later requests do nothing.
 */
#include "frame/U_Relatorio_Default5.h"

#include "frame/U_Relatorio_Default.h"

ORLEX_HANDLERS(TF_Relatorio_Default5, ORLEX_HANDLER(QuickRepBeforePrint),
               ORLEX_HANDLER(QRBand2BeforePrint))

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent *owner) : TForm(owner)
{
    orlex::report::RegisterReportClasses();
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TObject *, bool &)
{
    orlex::frame::CarregaLogotipo(QRImage1);
}

void TF_Relatorio_Default5::QRBand2BeforePrint(TObject *, bool &)
{
    orlex::frame::CarregaLogotipo(QRImage1);
}
