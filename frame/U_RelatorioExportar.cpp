/*
 * Asks for a file and a format, then exports the query as a spreadsheet or the report as a PDF.
 * FormCreate makes the helper form that does the writing and FormDestroy releases it. Q_Registro
 * and ppRelatorio start null and are not set here, so they have to be assigned before the export.
 */
#include "frame/U_RelatorioExportar.h"

#include "frame/C_Print_Form5.h"
#include "frame/U_Funcoes.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

ORLEX_HANDLERS(TF_RelatorioExportar, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(b_arquivoClick),
               ORLEX_HANDLER(B_LocalizaClick))

void TF_RelatorioExportar::FormCreate(TObject *Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    FExportacao = TF_Print_Form5::Create(Application);
}

void TF_RelatorioExportar::FormShow(TObject *Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->SetItemIndex(0); // "Excel"
}

void TF_RelatorioExportar::FormDestroy(TObject *Sender)
{
    if (FExportacao)
        FExportacao->Release();
    FExportacao = nullptr;
    TF_Consult_Form5::FormDestroy(Sender);
}

void TF_RelatorioExportar::b_arquivoClick(TObject *)
{
    QString arquivo = orlex::frame::EscolheArquivoSalvar(
        QStringLiteral("Salvar"), QStringLiteral("Excel XLSX (*.xlsx);;PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    // A name without an extension gets the spreadsheet's: relatorio becomes relatorio.xlsx, while
    // relatorio.pdf stays as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    caminho->SetText(arquivo);
}

void TF_RelatorioExportar::B_LocalizaClick(TObject *Sender)
{
    // The base's handler runs first, even when the path then turns out to be missing.
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->Text().isEmpty()) {
        MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, "
                                  "verifique!"),
                   mtInformation, {mbOK}, 0);
        caminho->SetFocus();
        return;
    }
    // Only the exact text "PDF" selects the report; anything else falls to the spreadsheet.
    if (cxComboFormaExportar->Text() == u"PDF")
        FExportacao->exportar_pdf(ppRelatorio, caminho->Text() + QStringLiteral(".pdf"));
    else
        FExportacao->exportar_excel2(Q_Registro, caminho->Text());
}
