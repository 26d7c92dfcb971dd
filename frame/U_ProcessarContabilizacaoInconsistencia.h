// The list of the accounting inconsistencies that the database recorded for the session,
// shown by the error window for an accounting error, with its print button.
#pragma once

#include "frame/C_Form5.h"
#include "platform/db/DB.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    ORLEX_FORM(TF_ProcessarContabilizacaoInconsistencia, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Imprime);
    ORLEX_COMPONENT(TDBGrid, cxGrid1);
    ORLEX_COMPONENT(TLabel, L_Total);

    TQuery *Q_Inconsistencia = nullptr;
    TDataSource *DS_Inconsistencia = nullptr;

    // The current company's name and the period (the server date twice), for the report.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    // Puts the company and the period into the report's header labels.
    void RelatorioBeforePrint(TObject *Sender);
    // The footer under "Empresa": the row count.
    QString Rodape() const;

protected:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponent *owner);
};
