// The print base of the later generation: the guarded Visualiza and Imprime buttons, the
// preview of a band report in TF_Preview, and the exports of a query or a report to a
// spreadsheet (.xlsx, sheet "Relatório"), a CSV file or a PDF file.
#pragma once

#include "frame/C_Global_Form5.h"
#include "frame/C_Print_Form.h"
#include "platform/db/DBTables.h"
#include "platform/report/QuickRpt.h"
#include "platform/ui/Multilang.h"

class TF_Print_Form5 : public TF_Global_Form5 {
    ORLEX_FORM(TF_Print_Form5, TF_Global_Form5)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Visualiza);
    ORLEX_COMPONENT(TSpeedButton, B_Imprime);
    ORLEX_COMPONENT(TSpeedButton, B_Exportar);
    ORLEX_COMPONENT(TSpeedButton, B_Envia);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);

    void FormCreate(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_VisualizaClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_ConfiguraClick(TObject *Sender);

    // The report in the preview window (created for it, released also on failure).
    void Preview(TObject *Sender, TppReport *Report);
    // A spreadsheet of every field: numbers and dates typed, the rest as display text.
    void exportar_excel2(TQuery *Q_Registro, const QString &caminho);
    // The same of the fields whose ",display name," occurs in pFields.
    void exportar_excel_filtro_fields(TQuery *Q_Registro, const QString &pFields,
                                      const QString &caminho);
    // CSV of the fields named by the JSON array [{"campo": ..., "descricao": ...}], from the
    // current record; every value and heading ends with ";" (";" removed from values, a value
    // holding a line break or a double quote quoted); UTF-8 with a byte-order mark. Raises
    // "Erro ao Gerar Arquivo!" and the failure.
    void exportar_csv_filtro_fields(TDataSet *DataSet, const QString &caminho,
                                    const QString &pJsonArrayStr);
    // The report as a PDF file (asks before replacing one).
    void exportar_pdf(TppReport *ppRelatorio, const QString &caminho);
    // The export dialog on the query and the report.
    void exportar_relatorio(TQuery *Q_Registro, TppReport *ppRelatorio, int NumeroTotalColunas);
    // Opens a spreadsheet file with the desktop's program for it.
    void AbrePlanilha(const QString &caminho);

    TQuery *MainTable = nullptr;
    TppReport *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    QString caminho;
    orlex::report::TPrintChoice PrintDialog1;

protected:
    using inherited::inherited;

private:
    void GravaPlanilha(TQuery *Q_Registro, const QString &caminho, const QString *campos);
    orlex::frame::TGuardaBotoes FGuarda;
    TNotifyEvent EventoVisualizaFilho, EventoImprimeFilho;
};
