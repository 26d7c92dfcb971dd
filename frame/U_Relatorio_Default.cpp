/*
 * Fills the report's logo picture just before printing, through a helper that tries to load it at
 * most once per picture.
 */
#include "frame/U_Relatorio_Default.h"

#include "frame/U_Funcoes.h"

ORLEX_HANDLERS(TF_Relatorio_Default, ORLEX_HANDLER(F_Relatorio_DefaultBeforePrint))

TF_Relatorio_Default::TF_Relatorio_Default(TComponent *owner) : TForm(owner)
{
    orlex::report::RegisterReportClasses();
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(TObject *, bool &)
{
    orlex::frame::CarregaLogotipo(QRImage1);
}

namespace orlex::frame {

void CarregaLogotipo(TQRImage *imagem)
{
    if (!imagem || !imagem->Enabled() || imagem->Tag() != 0)
        return;
    // Marked before loading, so a failed load is not tried again at later calls.
    imagem->SetTag(1);
    try {
        imagem->SetPicture(PegaLogotipoEmpresa());
    } catch (...) {
        // The report prints without the logo.
    }
}

} // namespace orlex::frame
