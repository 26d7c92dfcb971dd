// The report bases, the run-time listings and the preview window, on an in-memory suite
// database with the company's logo; the listings read back from their PDF by pdftotext.
#include "frame/U_Listagem.h"
#include "frame/U_Listagem5.h"
#include "frame/U_Preview.h"

#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/report/ReportOutput.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/UiTest.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orlex::engine::Connection;
using namespace orlex::test;

namespace {

// The lines of the PDF's text, blanks inside a line folded to one.
QStringList Linhas(const QString &pdf)
{
    QStringList lines = PdfLines(pdf);
    // Folding lets whole lines be compared exactly, whatever the width of the gaps between the
    // columns.
    for (QString &l : lines)
        l = l.simplified();
    return lines;
}

// Gives each test a fresh database with one company and its logo, and a form with a grid over 80
// rows. The raw pointers are owned by janela and are not deleted here. Members are destroyed in
// reverse order, so the form goes first and conn last.
struct Listagem : ::testing::Test {
    std::shared_ptr<Connection> conn = orlex::test::NewSuiteDatabase();
    TDatabase database;
    QTemporaryDir pasta;
    std::unique_ptr<TForm> janela;
    TClientDataSet *dados = nullptr;
    TDataSource *fonte = nullptr;
    TDBGrid *grade = nullptr;

    void SetUp() override
    {
        EnsureApplication();
        database.SetDatabaseName("Data_Base");
        database.SetHandle(conn);
        conn->Execute("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                      "VALUES (1, 'Agropecuária Boa Vista Ltda', '11222333000181', 'SP')");
        // The logo is drawn and encoded as PNG in memory, then bound as the blob L. Its size of
        // 120 by 40 is what the first test expects to find in the report.
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(QColor(0, 90, 160));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        auto stmt =
            conn->Prepare("UPDATE ORLEX_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
        stmt->Bind("L", png);
        stmt->Step();

        janela.reset(TForm::Create(nullptr));
        dados = new TClientDataSet(janela.get());
        dados->FieldDefs().Add("CODIGO", ftInteger);
        dados->FieldDefs().Add("NOME", ftString, 60);
        dados->FieldDefs().Add("VALOR", ftFloat);
        dados->FieldDefs().Add("INTERNO", ftString, 10);
        dados->CreateDataSet();
        // Row i has the value i × 100.25, so row 1 prints as 100,25 and row 10 as 1002,5, with no
        // thousands mark and no filling zero.
        for (int i = 1; i <= 80; ++i) {
            dados->Append();
            dados->FieldByName("CODIGO")->SetAsInteger(i);
            dados->FieldByName("NOME")->SetAsString(
                QStringLiteral("Cliente %1").arg(i, 3, 10, QChar('0')));
            dados->FieldByName("VALOR")->SetAsFloat(i * 100.25);
            dados->FieldByName("INTERNO")->SetAsString("x");
            dados->Post();
        }
        // The appends leave the cursor on row 80, so it goes back to the first row.
        dados->First();
        fonte = new TDataSource(janela.get());
        fonte->SetDataSet(dados);
        grade = new TDBGrid(janela.get());
        grade->SetParent(janela.get());
        grade->SetDataSource(fonte);
        grade->AddColumn("CODIGO", "Código", 60);
        grade->AddColumn("NOME", "Nome", 250);
        grade->AddColumn("VALOR", "Valor", 100)->SetAlignment(taRightJustify);
        // The hidden column tells the two listings apart: TF_Listagem leaves it out, TF_Listagem5
        // prints it.
        grade->AddColumn("INTERNO", "Interno", 60)->SetVisible(false);
    }
    QString Pdf(TQuickRep *r, const QString &nome)
    {
        // The file lies in the temporary folder, which is removed together with the fixture.
        const QString arquivo = pasta.filePath(nome);
        r->ExportToPdf(arquivo);
        return arquivo;
    }
};

TEST_F(Listagem, ListingOfAGridPrintsTitleCaptionsRowsAndFooterWithTheLogo)
{
    std::unique_ptr<TF_Listagem> l(TF_Listagem::Create(Application));
    l->CriaRelatorio(grade);
    l->QRLabel1->SetCaption("Listagem Clientes");
    EXPECT_EQ(l->QuickRep->Page()->Orientation(), poPortrait);
    const QString pdf = Pdf(l->QuickRep, "listagem.pdf");
    const QStringList linhas = Linhas(pdf);
    ASSERT_GE(linhas.size(), 10);
    EXPECT_EQ(linhas[0], "Listagem Clientes");
    // The code column is right-aligned as the grid shows it, a blank before the name that
    // follows it (the two read as one number or word without it).
    EXPECT_EQ(linhas[1], "Código Nome Valor");
    // Title and captions take the first two lines, so row i stands at index i + 1: row 1 at 2 and
    // row 10 at 11.
    EXPECT_EQ(linhas[2], "1 Cliente 001 100,25");
    EXPECT_EQ(linhas[11], "10 Cliente 010 1002,5");
    EXPECT_TRUE(linhas.last().contains(
        QRegularExpression("^Emissão: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d Página: \\d+$")))
        << linhas.last().toStdString();
    EXPECT_FALSE(linhas.join(' ').contains("Interno"));
    // The logo was read once for this report object.
    EXPECT_EQ(l->QRImage1->Tag(), 1);
    EXPECT_EQ(l->QRImage1->Picture().size(), QSize(120, 40));
    EXPECT_FALSE(l->QRShape1->Enabled());
    const QString png = PdfToPng(pdf);
    EXPECT_TRUE(QFileInfo::exists(png));
    KeepPicture(png, "TF_Listagem");
}

TEST_F(Listagem, ColumnsThatDoNotFitTurnThePageOnceAndTooWideOnesAreLeftOut)
{
    std::unique_ptr<TF_Listagem> l(TF_Listagem::Create(Application));
    // Read before CriaRelatorio, which moves the page number when it turns the page.
    const double paginaX = l->QRSysDataPagina->Left();
    // A column starts 8 after the end of the last one taken: 300 + 8 = 308, 708 + 8 = 716, 916 + 8
    // = 924. One that is left out uses up no room, so the column after it starts at 924 again.
    std::vector<orlex::frame::TColunaListagem> colunas{
        {"CODIGO", "Código", 300},    // 0-300
        {"NOME", "Nome", 400},        // 308-708: portrait
        {"VALOR", "Valor", 200},      // 716-916: landscape
        {"NOME", "Larga", 400},       // 924-1324: left out
        {"CODIGO", "Estreita", 100}}; // 924-1024: still fits
    l->CriaRelatorio(dados, colunas);
    EXPECT_EQ(l->QuickRep->Page()->Orientation(), poLandscape);
    // The page number moves along with the wider page. A shift made for each of the columns past
    // the portrait width would give a multiple of 328.
    EXPECT_DOUBLE_EQ(l->QRSysDataPagina->Left(), paginaX + 328);
    // An ASSERT, because the positions below are read by index up to 3.
    ASSERT_EQ(l->DetailBand1->PrintableCount(), 4);
    QStringList titulos;
    for (int i = 0; i < l->ColumnHeaderBand1->PrintableCount(); ++i)
        titulos << static_cast<TQRLabel *>(l->ColumnHeaderBand1->Printables(i))->Caption();
    EXPECT_EQ(titulos, QStringList({"Código", "Nome", "Valor", "Estreita"}));
    EXPECT_DOUBLE_EQ(l->DetailBand1->Printables(1)->Left(), 308);
    EXPECT_DOUBLE_EQ(l->DetailBand1->Printables(3)->Left(), 924);
    EXPECT_DOUBLE_EQ(l->ColumnHeaderBand1->Printables(3)->Left(), 924);
}

TEST_F(Listagem, Listagem5ListsHiddenColumnsAlignsNumbersRightAndPrintsAnEmptyPage)
{
    std::unique_ptr<TF_Listagem5> l(TF_Listagem5::Create(Application));
    l->CriaRelatorio(grade);
    // All four columns are there, the invisible one included.
    ASSERT_EQ(l->DetailBand1->PrintableCount(), 4);
    EXPECT_EQ(l->DetailBand1->Printables(0)->Alignment(), taRightJustify);
    EXPECT_EQ(l->DetailBand1->Printables(1)->Alignment(), taLeftJustify);
    EXPECT_EQ(l->DetailBand1->Printables(2)->Alignment(), taRightJustify);
    EXPECT_EQ(l->ColumnHeaderBand1->Printables(2)->Alignment(), taRightJustify);
    // For the text field NOME this function answers right, although its printed column above is
    // aligned left; the two results are separate and must not be taken for one another.
    EXPECT_EQ(TF_Listagem5::AlinhamentoVisao(dados->FieldByName("NOME")), taRightJustify);
    EXPECT_EQ(l->QuickRep->ReportTitle(), "Visualização");
    l->QRLabel1->SetCaption("Listagem Clientes");
    const QString pdf = Pdf(l->QuickRep, "listagem5.pdf");
    const QStringList linhas = Linhas(pdf);
    EXPECT_EQ(linhas[1], "Código Nome Valor Interno");
    EXPECT_TRUE(linhas.last().startsWith("ORLEX - Sistemas Corporativos Emissão:"));
    KeepPicture(PdfToPng(pdf), "TF_Listagem5");

    // Prepare returns the number of pages. With no rows TF_Listagem5 still makes one page and
    // TF_Listagem none, so a caller of the latter must be ready for 0.
    dados->EmptyDataSet();
    EXPECT_EQ(l->QuickRep->Prepare(), 1);
    std::unique_ptr<TF_Listagem> vazio(TF_Listagem::Create(Application));
    vazio->CriaRelatorio(grade);
    EXPECT_EQ(vazio->QuickRep->Prepare(), 0);
}

TEST_F(Listagem, CompanyWithoutLogoPrintsTheHeaderWithoutPicture)
{
    conn->Execute("UPDATE ORLEX_FIS.EMPRESA SET LOGOTIPO = NULL");
    std::unique_ptr<TF_Listagem> l(TF_Listagem::Create(Application));
    l->CriaRelatorio(grade);
    // Page(0) exists only when at least one page was prepared, hence the ASSERT before the loop.
    ASSERT_GT(l->QuickRep->Prepare(), 0);
    for (const auto &item : l->QuickRep->PreparedPages().Page(0).Items())
        EXPECT_NE(item.Type, orlex::report::TPageItemKind::Image);
}

TEST_F(Listagem, PreviewPagesZoomsKeysAndPrintsToAFile)
{
    orlex::frame::InstalaPreview();
    std::unique_ptr<TF_Listagem> l(TF_Listagem::Create(Application));
    l->CriaRelatorio(grade);
    // The report is already built, but its rows are read when it is prepared, so the 120 rows
    // added here are printed too. They bring the listing to the three pages or more that the
    // script needs.
    dados->Last();
    for (int i = 81; i <= 200; ++i) {
        dados->Append();
        dados->FieldByName("CODIGO")->SetAsInteger(i);
        dados->FieldByName("NOME")->SetAsString(QStringLiteral("Cliente %1").arg(i));
        dados->Post();
    }
    QString impresso = pasta.filePath("impresso.pdf");
    // Answers the print dialog in its place: true accepts, and PdfFile sends the pages to a file.
    // The handler refers to the local impresso, so it must be replaced before the test ends.
    auto anterior = orlex::report::SetPrintDialogHandler([&](orlex::report::TPrintChoice &c, int) {
        c.PdfFile = impresso;
        return true;
    });
    TUiScript script;
    // Queued before Preview(), which blocks while the window is open; the steps run inside that
    // call. An ASSERT in here leaves only the lambda, not the test.
    script.OnModal([&](TForm *f) {
        auto *p = dynamic_cast<TF_Preview *>(f);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Caption(), "Visualização");
        EXPECT_EQ(p->AdrockComboBox1->ItemIndex(), 1); // zoomed to fit: "Página Inteira"
        const int paginas = p->ppViewer1->AbsolutePageCount();
        ASSERT_GE(paginas, 3);
        // The three buttons go to the last page, to the first and then one page on, which leaves
        // page 2 for the key steps below.
        Click(p->SpeedButton6);
        EXPECT_EQ(p->NumEdit1->Text(), QString::number(paginas));
        Click(p->SpeedButton3);
        EXPECT_EQ(p->NumEdit1->Text(), "1");
        Click(p->SpeedButton5);
        EXPECT_EQ(p->ppViewer1->AbsolutePageNo(), 2);
        p->AdrockComboBox1->SetItemIndex(7); // 100%
        p->AdrockComboBox1Change(p->AdrockComboBox1);
        EXPECT_EQ(p->ppViewer1->ZoomPercentage(), 100);
        EXPECT_TRUE(p->Executed);
        // Page Down scrolls inside the page, then turns to the next one, shown from its top.
        int key = VK_NEXT;
        p->NumEdit1KeyDown(p->NumEdit1, key, TShiftState());
        EXPECT_EQ(p->ppViewer1->VertPosition(), 10 * p->ppViewer1->VertIncrement());
        // Put at the end of the scroll range, so that the next Page Down has nothing left to
        // scroll and turns from page 2 to 3.
        p->ppViewer1->SetVertPosition(p->ppViewer1->VertRange());
        key = VK_NEXT;
        p->NumEdit1KeyDown(p->NumEdit1, key, TShiftState());
        EXPECT_EQ(p->ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(p->ppViewer1->VertPosition(), 0);
        key = VK_HOME;
        p->NumEdit1KeyDown(p->NumEdit1, key, TShiftState(ssCtrl));
        EXPECT_EQ(p->ppViewer1->AbsolutePageNo(), 1);
        key = VK_PRIOR; // top of the first page: the bottom of that same page
        p->NumEdit1KeyDown(p->NumEdit1, key, TShiftState());
        EXPECT_EQ(p->ppViewer1->AbsolutePageNo(), 1);
        EXPECT_GT(p->ppViewer1->VertPosition(), 0);
        // With Shift held as well, Ctrl+End does not turn to the last page.
        key = VK_END;
        p->NumEdit1KeyDown(p->NumEdit1, key, TShiftState(ssCtrl | ssShift));
        EXPECT_EQ(p->ppViewer1->AbsolutePageNo(), 1);
        // A number beyond the last page is brought down to the last page.
        p->NumEdit1->SetText("999");
        key = VK_RETURN;
        p->NumEdit1KeyDown(p->NumEdit1, key, TShiftState());
        EXPECT_EQ(p->ppViewer1->AbsolutePageNo(), paginas);
        // One arg() call fills both places of %1, so with 4 pages the text is "Página 4 de 4".
        EXPECT_EQ(p->L_Status->Caption(), QStringLiteral("Página %1 de %1").arg(paginas));
        p->SaveImage(PicturePath("TF_Preview"));
        Click(p->B_Imprime);
        // Closing the window ends the modal loop and lets Preview() return, so it has to be the
        // last step.
        Click(p->B_Sair);
    });
    l->QuickRep->Preview();
    orlex::report::SetPrintDialogHandler(std::move(anterior));
    EXPECT_EQ(F_Preview, nullptr);
    Application->ProcessMessages(); // the released window is freed
    for (int i = 0; i < Application->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TF_Preview *>(Application->Components(i)), nullptr);
    // Cliente 200 is the last row added, so finding it shows that the printing reached the end of
    // the listing.
    EXPECT_TRUE(RunProgram("pdftotext", {impresso, "-"}).contains("Cliente 200"));
}

} // namespace
