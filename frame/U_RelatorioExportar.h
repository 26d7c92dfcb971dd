// The export dialog of a report: the file ("Caminho") and the format ("Excel" or "PDF"), and
// "Salvar", which writes the query's spreadsheet or the report's PDF.
#pragma once

#include "frame/C_Consult_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/report/QuickRpt.h"
#include "platform/ui/StdCtrls.h"

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    ORLEX_FORM(TF_RelatorioExportar, TF_Consult_Form5)
public:
    ORLEX_COMPONENT(TEdit, caminho);
    ORLEX_COMPONENT(TSpeedButton, b_arquivo);
    ORLEX_COMPONENT(TComboBox, cxComboFormaExportar);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void b_arquivoClick(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);

    TQuery *Q_Registro = nullptr;
    TppReport *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

protected:
    using inherited::inherited;

private:
    TF_Print_Form5 *FExportacao = nullptr;
};
