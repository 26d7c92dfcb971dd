// The export dialog of a report: "Salvar" writes the query's spreadsheet or the report's PDF
// (".pdf" appended to whatever was typed), and refuses an empty path.
#include "frame/U_RelatorioExportar.h"

#include "frame/C_Print_Form5.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Listagem.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::test;

namespace {

// Each test gets a one-row report and an export dialog opened through the print base. The PDF
// comes from the report and the spreadsheet from the separate query, so a test only needs to
// prepare the source it exports.
class Exportar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override
    {
        dados = std::make_unique<TQuery>();
        listagem.reset(TF_Listagem::Create(Application));
        clientes = std::make_unique<TClientDataSet>();
        // The fields must be defined before CreateDataSet, which builds the in-memory table that
        // the row is then posted to.
        clientes->FieldDefs().Add("NOME", ftString, 30);
        clientes->CreateDataSet();
        clientes->Append();
        clientes->FieldByName("NOME")->SetAsString("Cliente Único");
        clientes->Post();
        listagem->CriaRelatorio(clientes.get(), {{"NOME", "Nome", 200}});
        listagem->QRLabel1->SetCaption("Listagem de Clientes");
    }
    // Runs the dialog of the print base on the report; the action fills and saves it.
    void Dialogo(const std::function<void(TF_RelatorioExportar *)> &acao)
    {
        TUiScript script;
        // The handler runs while exportar_relatorio is waiting in the modal dialog, so it must be
        // registered before that call. It checks the opening state, lets the test act, and then
        // closes the dialog.
        script.OnModal([&](TForm *f) {
            auto *d = dynamic_cast<TF_RelatorioExportar *>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Caption(), "Exportar");
            EXPECT_EQ(d->cxComboFormaExportar->Text(), "Excel");
            EXPECT_EQ(d->B_Localiza->Caption(), "&Salvar");
            EXPECT_FALSE(d->b_detalhe->Visible());
            EXPECT_FALSE(d->b_imprime->Visible());
            EXPECT_EQ(d->ppRelatorio, listagem->QuickRep);
            acao(d);
            // Saving is done by the button within the action; this result only ends the modal loop
            // so that exportar_relatorio can return.
            d->SetModalResult(mrCancel);
        });
        // This print base has no owner, so it is not among the application's components. The
        // search below can therefore only find a print base made by the dialog itself.
        std::unique_ptr<TF_Print_Form5> base(TF_Print_Form5::Create(nullptr));
        base->exportar_relatorio(dados.get(), listagem->QuickRep, 3);
        // The released dialog is freed, and with it the print base it made for its exports.
        Application->ProcessMessages();
        // A second pass handles whatever the first one posted.
        Application->ProcessMessages();
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            EXPECT_EQ(dynamic_cast<TF_RelatorioExportar *>(Application->Components(i)), nullptr);
            EXPECT_EQ(dynamic_cast<TF_Print_Form5 *>(Application->Components(i)), nullptr);
        }
    }

    // Members are destroyed in reverse order: the report goes before the data set it was built on,
    // and the query before the database it uses.
    std::shared_ptr<orlex::engine::Connection> conn = orlex::test::NewSuiteDatabase();
    TDatabase database;
    QTemporaryDir pasta;
    std::unique_ptr<TQuery> dados;
    std::unique_ptr<TClientDataSet> clientes;
    std::unique_ptr<TF_Listagem> listagem;
};

TEST_F(Exportar, PdfAppendsItsExtensionToWhatWasTyped)
{
    // The typed name already ends in .pdf, so the file written is clientes.pdf.pdf and the typed
    // path itself must not exist.
    const QString typed = pasta.filePath("clientes.pdf");
    Dialogo([&](TF_RelatorioExportar *d) {
        EXPECT_EQ(d->NumeroTotalColunas, 3);
        d->caminho->SetText(typed);
        // Item 1 is the PDF; the dialog opens on Excel.
        d->cxComboFormaExportar->SetItemIndex(1);
        // A second script answers the message box while the outer one is still inside the dialog.
        TUiScript mensagens;
        mensagens.Answer(mrOk); // "Relatório exportado com sucesso"
        Click(d->B_Localiza);
    });
    EXPECT_FALSE(QFileInfo::exists(typed));
    // The column heading comes before the value of the only row.
    EXPECT_EQ(PdfLines(typed + ".pdf").value(1), "Nome");
    EXPECT_EQ(PdfLines(typed + ".pdf").value(2), "Cliente Único");
}

TEST_F(Exportar, AnEmptyPathIsRefusedAndTheFileButtonFillsIt)
{
    const QString escolhido = pasta.filePath("clientes");
    // Replaces the file chooser with a fixed answer, without extension, so no real save dialog
    // opens.
    orlex::frame::SetEscolheArquivo([&](const QString &, const QString &) { return escolhido; });
    Dialogo([&](TF_RelatorioExportar *d) {
        // The focus can only be checked on a window that is shown and active.
        ShowActive(d);
        TUiScript mensagens;
        mensagens.Answer(mrOk);
        Click(d->B_Localiza);
        EXPECT_EQ(mensagens.Last().Request.Text,
                  "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
        // After the refusal the dialog stays open with the focus on the path, ready for the file
        // button.
        EXPECT_EQ(Focused(d), d->caminho);
        Click(d->b_arquivo);
        // The save dialog's default extension.
        EXPECT_EQ(d->caminho->Text(), escolhido + ".xlsx");
    });
    // The replacement is global and refers to this test's local variable, so it must be removed
    // before the test returns.
    orlex::frame::SetEscolheArquivo(nullptr);
    // Neither the refusal nor choosing a path writes a file.
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

TEST_F(Exportar, ExcelWritesTheQuerysSpreadsheet)
{
    // Only this test attaches the database, because only the spreadsheet reads the query.
    database.SetDatabaseName("Data_Base");
    database.SetHandle(conn);
    dados->SetDatabaseName("Data_Base");
    dados->SQL()->SetText("SELECT 'um' TEXTO FROM DUAL");
    dados->Open();
    const QString xlsx = pasta.filePath("dados.xlsx");
    Dialogo([&](TF_RelatorioExportar *d) {
        d->caminho->SetText(xlsx);
        TUiScript mensagens;
        // Answering no keeps the test from opening the spreadsheet in a viewer.
        mensagens.Answer(IDNO); // "Deseja visualizar a planilha?"
        Click(d->B_Localiza);
    });
    // An xlsx file is a zip archive that can keep its cell texts in xl/sharedStrings.xml. Finding
    // the query's value there shows that the spreadsheet holds the query's data and not just a
    // valid file.
    EXPECT_TRUE(RunProgram("python3", {"-c",
                                       "import zipfile,sys\n"
                                       "print(zipfile.ZipFile(sys.argv[1]).read("
                                       "'xl/sharedStrings.xml').decode())",
                                       xlsx})
                    .contains("<t>um</t>"));
}

} // namespace
