/*
 * Runs a query for one title by its key, binds the result to the report and then either previews
 * it or exports it to a PDF whose bytes are handed on under that key. The query is built once with
 * the form, reopened for each run and kept open until the report has been shown or exported.
 */
#include "receivables/U_Relatorio_Titulo_Receber_Manual.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberRelatorio.h"

#include <QFile>

#include <cmath>

ORLEX_HANDLERS(TF_Relatorio_Titulo_Receber_Manual)

using namespace orlex::receivables;

TF_Relatorio_Titulo_Receber_Manual::TF_Relatorio_Titulo_Receber_Manual(TComponent *owner)
    : TF_Relatorio_Default(owner)
{
    Q_RelatorioTituloReceber = orlex::frame::NovaConsulta(this, QStringLiteral("Q_RelatorioTituloReceber"),
                                                          SqlRelatorioTituloReceber());
}

void TF_Relatorio_Titulo_Receber_Manual::GeraRelatorio(int geraArquivo, TDateTime data, double chave)
{
    Q_RelatorioTituloReceber->Close();
    Q_RelatorioTituloReceber->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
    // The fraction of a date value is its time of day, so 45000.75 is passed as 45000, the day
    // alone.
    Q_RelatorioTituloReceber->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(std::floor(data));
    Q_RelatorioTituloReceber->Open();
    // Closes the query on each way out, the early returns and exceptions included.
    TScopeExit fecha([this] { Q_RelatorioTituloReceber->Close(); });
    if (Q_RelatorioTituloReceber->IsEmpty()) {
        if (geraArquivo == 0)
            MessageDlg(QStringLiteral("Não Existe dados para ser impresso."), mtInformation, {mbOK}, 0);
        return;
    }
    QuickRep->SetDataSet(Q_RelatorioTituloReceber);
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *texto = dynamic_cast<TQRDBText *>(Components(i)))
            texto->SetDataSet(Q_RelatorioTituloReceber);
    QRLabel1->SetCaption(QStringLiteral("Título a Receber Manual"));
    QRLabelUsuario->SetCaption(QStringLiteral("Usuário: ") + PegaUsuario());
    if (geraArquivo != 1) {
        QuickRep->Preview();
        return;
    }
    // The stored name is the report's; the file itself lives in the user's private folder
    // only while it is read back.
    const QString nome =
        Q_RelatorioTituloReceber->FieldByName(QStringLiteral("ARQUIVO"))->AsString() +
        QStringLiteral(".PDF");
    const QString arquivo = PegaDiretorioTemp() + nome;
    // Set up before the export, so a failed export or read also removes the file. The QFile is
    // declared later and thus destroyed first, so the file is closed by the time it is removed.
    TScopeExit apaga([arquivo] { QFile::remove(arquivo); });
    QuickRep->ExportToPdf(arquivo);
    QFile pdf(arquivo);
    if (!pdf.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o relatório gerado %1: %2")
                            .arg(arquivo, pdf.errorString()));
    const QByteArray bytes = pdf.readAll();
    pdf.close();
    GuardaRelatorioTitulo(chave, nome, bytes);
}
