// "Título a Receber Manual": the one-page report of a single title (Letter paper), shown in the
// preview or stored as the title's attachment (the detail stores it when it sends a manual title
// for approval).
#pragma once

#include "frame/U_Relatorio_Default.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"

class TF_Relatorio_Titulo_Receber_Manual : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Relatorio_Titulo_Receber_Manual, TF_Relatorio_Default)
public:
    ORLEX_COMPONENT(TQRBand, QRBandDetalhe);
    ORLEX_COMPONENT(TQRLabel, QRLabelUsuario);

    TQuery *Q_RelatorioTituloReceber = nullptr;

    // The report of the title with its updated value at the date: geraArquivo 1 stores the PDF
    // as the title's attachment (under "TR" + key + "_" + the server's moment + ".PDF", written
    // in the user's private folder and removed afterwards), 0 shows it in the preview. A title
    // not found: with 0 the message "Não Existe dados para ser impresso.", with 1 nothing.
    void GeraRelatorio(int geraArquivo, TDateTime data, double chave);

protected:
    explicit TF_Relatorio_Titulo_Receber_Manual(TComponent *owner);
};
