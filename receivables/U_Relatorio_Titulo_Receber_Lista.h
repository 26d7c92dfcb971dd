// "Listagem de Títulos a Receber": the printed listing of the title list (A4), one line per
// listed title with its company, key, species, number, payee, dates and its original, received
// and updated values, the three sums in the summary line "Total", the status boxes and the
// company chosen in the header, the user in the footer.
#pragma once

#include "frame/U_Relatorio_Default.h"

class TDataSet;

class TF_Relatorio_Titulo_Receber_Lista : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Relatorio_Titulo_Receber_Lista, TF_Relatorio_Default)
public:
    ORLEX_COMPONENT(TQRBand, QRBandTitulo);
    ORLEX_COMPONENT(TQRLabel, QRLabelAbertos);
    ORLEX_COMPONENT(TQRLabel, QRLabelLiquidados);
    ORLEX_COMPONENT(TQRLabel, QRLabelVencidos);
    ORLEX_COMPONENT(TQRLabel, QRLabelEmpresa);
    ORLEX_COMPONENT(TQRBand, QRBandDetalhe);
    ORLEX_COMPONENT(TQRLabel, QRLabelTotalValor);
    ORLEX_COMPONENT(TQRLabel, QRLabelTotalRecebido);
    ORLEX_COMPONENT(TQRLabel, QRLabelTotalAtualizado);
    ORLEX_COMPONENT(TQRLabel, QRLabelUsuario);

    // Binds the listing to the list's rows and fills its header, sums and footer.
    void Prepara(TDataSet *lista, bool abertos, bool liquidados, bool vencidos,
                 const QString &empresa, const QString &usuario);

protected:
    using inherited::inherited;
};
