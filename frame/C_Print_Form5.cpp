/*
 * Gives report screens their guarded preview and print buttons and writes query rows or a report
 * to files. Both spreadsheet exports end in GravaPlanilha, which picks and types the columns,
 * writes the workbook and offers to open it. The CSV export builds the whole text in memory before
 * saving it, while the PDF export turns the report's own output to a file. Failures differ by
 * route: the spreadsheet route shows a message and returns, the CSV route raises to its caller.
 */
#include "frame/C_Print_Form5.h"

#include "frame/BaseFormKeys.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Preview.h"
#include "frame/U_RelatorioExportar.h"
#include "platform/report/Spreadsheet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ORLEX_HANDLERS(TF_Print_Form5, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormKeyPress),
               ORLEX_HANDLER(B_VisualizaClick), ORLEX_HANDLER(B_ImprimeClick),
               ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(B_ConfiguraClick))

void TF_Print_Form5::FormCreate(TObject *)
{
    Application->ProcessMessages();
    FGuarda.Instala(this, B_Visualiza, B_Imprime, EventoVisualizaFilho, EventoImprimeFilho);
}

void TF_Print_Form5::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {.DeixaMemo = true});
}

void TF_Print_Form5::B_VisualizaClick(TObject *) {}

void TF_Print_Form5::B_ImprimeClick(TObject *) {}

void TF_Print_Form5::B_SairClick(TObject *)
{
    Close();
}

void TF_Print_Form5::B_ConfiguraClick(TObject *)
{
    orlex::report::ChoosePrint(PrintDialog1, 0);
}

void TF_Print_Form5::Preview(TObject *, TppReport *Report)
{
    Application->CreateForm(F_Preview);
    TF_Preview *preview = F_Preview;
    // The local copy keeps the form reachable for the release, and the global is cleared so that
    // nothing finds a released preview through it. Being a scope guard, it also runs when Execute
    // throws.
    TScopeExit libera([&] {
        preview->Release();
        F_Preview = nullptr;
    });
    preview->Execute(Report);
}

void TF_Print_Form5::GravaPlanilha(TQuery *Q_Registro, const QString &caminho,
                                   const QString *campos)
{
    // A null campos takes every field. An empty text is not null and matches no field, so the two
    // must not be swapped.
    try {
        std::vector<orlex::report::TSheetColumn> colunas;
        for (int i = 0; i < Q_Registro->FieldCount(); ++i) {
            const TField *f = Q_Registro->Fields(i);
            // The commas on both sides make this a whole-name match, so the list itself must start
            // and end with one: with ",Nome,Valor," the field Nome is taken, while Nome Completo
            // is not. Without the outer commas the first and last names would be missed. The names
            // compared are display names, and case counts.
            if (campos && !campos->contains(u',' + f->DisplayName() + u','))
                continue;
            orlex::report::TSheetColumn c{f->DisplayName(), f, orlex::report::TCellKind::Text,
                                          QString()};
            // Numbers (whole ones without decimals), dates and date-times are typed; any other
            // field, a time of day too, is its display text.
            const TFieldType tipo = f->DataType();
            if (orlex::db::IsNumericType(tipo)) {
                c.Kind = orlex::report::TCellKind::Number;
                // A whole-number field holding 1500 shows as 1500; other numeric fields keep the
                // column's default format.
                if (orlex::db::IsIntType(tipo))
                    c.NumberFormat = QStringLiteral("0");
            } else if (tipo == ftDate || tipo == ftDateTime) {
                c.Kind = orlex::report::TCellKind::DateTime;
                c.NumberFormat = orlex::report::DateFormatOf(f);
            }
            colunas.push_back(std::move(c));
        }
        orlex::report::WriteXlsx(caminho, QStringLiteral("Relatório"), Q_Registro, colunas);
        if (Application->MessageBox(
                QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                QStringLiteral(".:: Processo Concluído ::."), MB_YESNO | MB_ICONQUESTION) == IDYES)
            AbrePlanilha(caminho);
    } catch (const EAbort &) {
        // An abort is a silent cancel and goes on to the caller. Any other standard exception ends
        // here as a message, so the caller gets no sign that the export failed.
        throw;
    } catch (const std::exception &) {
        Application->MessageBox(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                               "instalado o programa: Office ou OpenOffice."),
                                Application->Title(), MB_OK | MB_ICONINFORMATION);
    }
}

void TF_Print_Form5::exportar_excel2(TQuery *Q_Registro, const QString &caminho)
{
    GravaPlanilha(Q_Registro, caminho, nullptr);
}

void TF_Print_Form5::exportar_excel_filtro_fields(TQuery *Q_Registro, const QString &pFields,
                                                  const QString &caminho)
{
    GravaPlanilha(Q_Registro, caminho, &pFields);
}

namespace {

// A value of the CSV file: without its ";"; one that holds a line break or a double quote is
// quoted (its quotes doubled), so that a reader of the file keeps its row whole.
QString ValorCsv(QString valor)
{
    // Separators go first, then quotes are doubled and the value wrapped: a;b"c becomes ab"c and
    // then "ab""c". A value with only a semicolon, such as a;b, leaves as ab without quotes.
    valor.remove(u';');
    if (!valor.contains(u'\n') && !valor.contains(u'\r') && !valor.contains(u'"'))
        return valor;
    return u'"' + valor.replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace

void TF_Print_Form5::exportar_csv_filtro_fields(TDataSet *DataSet, const QString &caminho,
                                                const QString &pJsonArrayStr)
{
    try {
        QJsonParseError erro;
        const QJsonDocument json = QJsonDocument::fromJson(pJsonArrayStr.toUtf8(), &erro);
        // False both for text that does not parse and for valid JSON of another kind, such as an
        // object; the parse error tells which message applies.
        if (!json.isArray())
            throw Exception(erro.error != QJsonParseError::NoError
                                ? erro.errorString()
                                : QStringLiteral("a lista de campos não é um vetor JSON"));
        struct TColuna {
            TField *Campo;
            QString Descricao;
        };
        std::vector<TColuna> colunas;
        for (const QJsonValue &v : json.array()) {
            const QJsonObject o = v.toObject();
            // A name the dataset lacks is skipped without an error. The columns follow the order
            // of the JSON array, not of the dataset, and a field listed twice is written twice.
            if (TField *f = DataSet->FindField(o.value(QLatin1String("campo")).toString()))
                colunas.push_back({f, o.value(QLatin1String("descricao")).toString()});
        }
        QString texto;
        for (const TColuna &c : colunas)
            texto += c.Descricao + u';';
        texto += QLatin1String("\r\n");
        // There is no move to the first record: the caller positions the dataset, and one already
        // at its end gives a file with headings only. The loop leaves the dataset at its end.
        for (; !DataSet->Eof(); DataSet->Next()) {
            for (const TColuna &c : colunas)
                texto += ValorCsv(c.Campo->AsString()) + u';';
            texto += QLatin1String("\r\n");
        }
        // The byte-order mark lets spreadsheet programs recognise UTF-8 and show accented letters
        // correctly.
        SaveBytesToFile(caminho, "\xEF\xBB\xBF" + texto.toUtf8());
    } catch (const Exception &e) {
        // The prefix goes before the original message, so the JSON errors raised above reach the
        // user with it too.
        throw Exception(QStringLiteral("Erro ao Gerar Arquivo!\n") + e.Message());
    }
}

void TF_Print_Form5::exportar_pdf(TppReport *Relatorio, const QString &caminho)
{
    // Any answer but Yes, closing the question included, leaves the existing file untouched and
    // exports nothing.
    if (QFileInfo::exists(caminho) &&
        MessageDlg(QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo "
                                  "existente?"),
                   mtWarning, {mbYes, mbNo}, 0) != mrYes)
        return;
    // Device, file name and the suppressed dialog must be set before PrintToDevices, which is what
    // produces the output.
    Relatorio->SetDeviceType(QStringLiteral("PDFFile"));
    Relatorio->SetTextFileName(caminho);
    Relatorio->SetShowPrintDialog(false);
    Relatorio->PrintToDevices();
    MessageDlg(QStringLiteral("Relatório exportado com sucesso"), mtInformation, {mbOK}, 0);
}

void TF_Print_Form5::exportar_relatorio(TQuery *Q_Registro, TppReport *Relatorio,
                                        int NumeroTotalColunas)
{
    TF_RelatorioExportar *dialogo = TF_RelatorioExportar::Create(Application);
    // Each call makes its own dialog, released once ShowModal returns or throws. The query, report
    // and column count are handed over before it is shown.
    TScopeExit libera([&] { dialogo->Release(); });
    dialogo->Q_Registro = Q_Registro;
    dialogo->ppRelatorio = Relatorio;
    dialogo->NumeroTotalColunas = NumeroTotalColunas;
    dialogo->ShowModal();
}

void TF_Print_Form5::AbrePlanilha(const QString &caminho)
{
    if (!AbreArquivo(caminho))
        Application->MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o "
                                               "OpenOffice.\nVerifique se algum destes softwares "
                                               "estão instalado!"),
                                QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
}
