// The list of the accounting inconsistencies that the database recorded for the session,
// shown by the error window for an accounting error, with its print button (the list as a
// landscape report with the company and the period in its header).
#pragma once

#include "frame/C_Form5.h"
#include "platform/db/DB.h"
#include "platform/db/DBTables.h"
#include "platform/report/QuickRpt.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    ORLEX_FORM(TF_ProcessarContabilizacaoInconsistencia, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Imprime);
    ORLEX_COMPONENT(TDBGrid, cxGrid1);
    ORLEX_COMPONENT(TLabel, L_Total);
    ORLEX_COMPONENT(TppReport, Relatorio);
    ORLEX_COMPONENT(TQRLabel, lblEmpresa);
    ORLEX_COMPONENT(TQRLabel, lblPeriodo);

    TQuery *Q_Inconsistencia = nullptr;
    TDataSource *DS_Inconsistencia = nullptr;

    // The current company's name and the period (the server date twice), for the report.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(TObject *Sender);
    // The report on the printer, through the print dialog.
    void B_ImprimeClick(TObject *Sender);
    // Puts the company and the period into the report's header labels.
    void RelatorioBeforePrint(TObject *Sender, bool &PrintReport);
    // The footer under "Empresa": the row count.
    QString Rodape() const;

protected:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponent *owner);
};
