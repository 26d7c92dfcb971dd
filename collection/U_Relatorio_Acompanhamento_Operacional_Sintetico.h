// "Acompanhamento de Inadimplência Gerencial - Sintético" (FIN071): one line per customer and
// agent of the documents the follow-up desk's filters select, with the customer's global open
// position, its pending documents, greatest delay and situation; sums per agent and totals.
#pragma once

#include "collection/U_Relatorio_Acompanhamento_Operacional.h"

class TF_Relatorio_Acompanhamento_Operacional_Sintetico : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Relatorio_Acompanhamento_Operacional_Sintetico, TF_Relatorio_Default)
public:
    TQuery *Q_Relatorio = nullptr;
    orlex::collection::TLinhasCabecalho Linhas;
    TQRGroup *QRGroup1 = nullptr;
    TQRBand *QRBand4 = nullptr; // detail line
    TQRBand *QRBand3 = nullptr; // agent footer
    TQRBand *SummaryBand1 = nullptr;
    TQRLabel *lbAgente[4] = {};
    TQRLabel *lbTotal[4] = {};
    // The report's sums of VALOR_PENDENCIA, TOTAL_ABERTO, TOTAL_ATUALIZADO, ATRASO_PENDENCIA.
    double total[4] = {};

    void Cabecalho(const orlex::collection::TFiltrosAcompanhamento &f);
    // The text with or without the cheques, the blocks and parameters from the filters; open.
    void AbreConsulta(const orlex::collection::TFiltrosAcompanhamento &f, TDateTime hoje);

    void FormCreate(TObject *Sender);
    void F_Relatorio_DefaultBeforePrint(TObject *Sender, bool &PrintReport);
    void QRBand4BeforePrint(TObject *Sender, bool &PrintBand);
    void QRBand4AfterPrint(TObject *Sender, bool BandPrinted);
    void SummaryBand1BeforePrint(TObject *Sender, bool &PrintBand);

protected:
    explicit TF_Relatorio_Acompanhamento_Operacional_Sintetico(TComponent *owner);
};
