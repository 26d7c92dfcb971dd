// The export of a grid's rows to a spreadsheet file, read back with unzip, and the loading of
// pictures into blob fields.
#include "frame/U_Funcoes.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "tests/support/UiTest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// With -p, unzip writes the one part to standard output, which is returned as text. The tool must
// be on the path. If it fails, the result may be empty and a check that something is absent would
// pass, so callers also check for text that must be there.
QString Descompacta(const QString &arquivo, const QString &parte)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, parte});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One table with two rows feeds the tests: the first row is full except for the picture, the
// second has only a code and a name. The member escolhido is the path that the replaced file
// dialog returns, so a test sets it before it exports.
struct Exportacao : ::testing::Test {
    std::shared_ptr<orlex::engine::Connection> conn =
        orlex::engine::Connection::Open(QStringLiteral(":memory:"));
    TDatabase database;
    TQuery query;
    QTemporaryDir dir;
    QString escolhido;

    void SetUp() override
    {
        orlex::test::EnsureApplication();
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetHandle(conn);
        conn->ExecuteScript(QStringLiteral("CREATE TABLE TITULO (CODIGO NUMBER(10), NOME "
                                           "VARCHAR2(40), VALOR NUMBER(15,2), VENCIMENTO DATE, "
                                           "FOTO BLOB)"));
        // The ampersand forces escaping in the XML, and the date is stored as a day number that
        // must reach the sheet unchanged.
        conn->Execute(QStringLiteral("INSERT INTO TITULO VALUES (1, 'Ana & Cia', 1234.5, "
                                     "46371, NULL)"));
        conn->Execute(QStringLiteral("INSERT INTO TITULO VALUES (2, 'Bruno', NULL, NULL, NULL)"));
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        // A live result is needed for query.Edit() in the picture test, and it has to be requested
        // before the query opens.
        query.SetRequestLive(true);
        query.SQL()->SetText(QStringLiteral("SELECT * FROM TITULO ORDER BY CODIGO"));
        query.Open();
        // The fields can be looked up only once the query is open. This format is expected back as
        // #,##0.00 in the styles of the workbook.
        query.FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral(",0.00"));
        // Stands in for the file dialog: it checks the title and returns escolhido as it is at
        // that moment, so one test can change the choice between exports.
        orlex::frame::SetEscolheArquivo([this](const QString &titulo, const QString &) {
            EXPECT_EQ(titulo, u"Exportar dados do grid");
            return escolhido;
        });
    }
    // The installed function captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { orlex::frame::SetEscolheArquivo({}); }

    // The list holds pointers to fields of the query, so it is built anew for each export and
    // needs the query open.
    std::vector<orlex::frame::TColunaExportacao> Colunas()
    {
        return {{QStringLiteral("Código"), query.FieldByName(QStringLiteral("CODIGO"))},
                {QStringLiteral("Favorecido"), query.FieldByName(QStringLiteral("NOME"))},
                {QStringLiteral("Valor"), query.FieldByName(QStringLiteral("VALOR"))},
                {QStringLiteral("Vencimento"), query.FieldByName(QStringLiteral("VENCIMENTO"))}};
    }
};

} // namespace

// The workbook is checked through its parts: shared strings for texts, the sheet for numbers and
// positions, the styles for formats.
TEST_F(Exportacao, WritesTheRowsUnderTheColumnTitles)
{
    // The name has no extension; the export is expected to add .xlsx.
    escolhido = dir.filePath(QStringLiteral("titulos"));
    // Moving to the second row first shows whether the export, which has to visit all rows, puts
    // the data set back.
    query.Next();
    orlex::test::TUiScript script;
    script.Answer(mrOk);
    orlex::frame::ExportaColunasExcel(&query, Colunas());
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Last().Request.Text, u"Exportação do grid concluída.");
    EXPECT_EQ(script.Last().Request.Type, mtInformation);
    // The data set stays on its row.
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 2);

    const QString arquivo = escolhido + QStringLiteral(".xlsx");
    const QString textos = Descompacta(arquivo, QStringLiteral("xl/sharedStrings.xml"));
    for (const char *t : {"Código", "Favorecido", "Valor", "Vencimento", "Ana &amp; Cia", "Bruno"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    const QString folha = Descompacta(arquivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Amounts are written as numbers with a decimal point, not as formatted text; the display
    // format goes into the styles.
    EXPECT_TRUE(folha.contains(u"<v>1234.5</v>")) << folha.toStdString();
    EXPECT_TRUE(folha.contains(u"<v>46371</v>"));
    EXPECT_TRUE(folha.contains(u"<c r=\"A3\"")); // two rows under the titles
    EXPECT_FALSE(folha.contains(u"<c r=\"A4\""));
    EXPECT_FALSE(folha.contains(u"<c r=\"C3\"")); // a null value leaves the cell empty
    const QString estilos = Descompacta(arquivo, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(estilos.contains(u"#,##0.00"));
    EXPECT_TRUE(estilos.contains(u"dd/mm/yyyy"));
}

// Four exports run in turn: no file chosen, an extension that is refused, a replacement declined
// and one accepted.
TEST_F(Exportacao, ChoicesThatWriteNothing)
{
    orlex::test::TUiScript script;
    // An empty path means that the user cancelled, and the export returns without a message.
    escolhido.clear();
    orlex::frame::ExportaColunasExcel(&query, Colunas());

    escolhido = dir.filePath(QStringLiteral("dados.csv"));
    try {
        orlex::frame::ExportaColunasExcel(&query, Colunas());
        // Reached only if the export did not throw.
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Extensão de arquivo não suportada!");
    }
    EXPECT_FALSE(QFile::exists(escolhido));

    // An existing file is replaced only when the user says so.
    escolhido = dir.filePath(QStringLiteral("existe.xlsx"));
    QFile f(escolhido);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    // The file is closed so that its six bytes are on disk before the export looks at it.
    f.close();
    script.Answer(mrNo);
    orlex::frame::ExportaColunasExcel(&query, Colunas());
    EXPECT_EQ(script.Last().Request.Text, u"Arquivo já existe. Deseja substituí-lo?");
    EXPECT_EQ(script.Last().Request.Type, mtConfirmation);
    // Still the six bytes of "antigo", so a refusal leaves the old file untouched.
    EXPECT_EQ(QFileInfo(escolhido).size(), 6);
    // Two answers are queued because an accepted replacement asks first and then reports
    // completion.
    script.Answer(mrYes);
    script.Answer(mrOk);
    orlex::frame::ExportaColunasExcel(&query, Colunas());
    EXPECT_TRUE(Descompacta(escolhido, QStringLiteral("xl/sharedStrings.xml")).contains(u"Bruno"));
    // The total also covers the first two exports: one question declined, one accepted and one
    // final message make three, so cancelling and the wrong extension showed nothing.
    EXPECT_EQ(script.Shown().size(), 3u);
}

TEST_F(Exportacao, PicturesIntoBlobFields)
{
    // Width and height differ, so swapped dimensions would be noticed.
    QImage imagem(6, 3, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
    const QString jpg = dir.filePath(QStringLiteral("logo.jpg"));
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(imagem.save(bmp, "BMP"));
    ASSERT_TRUE(imagem.save(jpg, "JPG"));
    ASSERT_TRUE(imagem.save(png, "PNG"));

    TField *foto = query.FieldByName(QStringLiteral("FOTO"));
    CarregaImagemCampo(&query, QStringLiteral("FOTO"), bmp);
    EXPECT_TRUE(foto->IsNull()); // not editing

    query.Edit();
    CarregaImagemCampo(&query, QStringLiteral("FOTO"), bmp);
    // A bitmap is converted on the way in: the field's bytes decode as JPEG with the size kept.
    const QImage lida = QImage::fromData(foto->AsBytes(), "JPG");
    EXPECT_EQ(lida.size(), QSize(6, 3));
    CarregaImagemCampo(&query, QStringLiteral("FOTO"), jpg);
    QFile arquivoJpg(jpg);
    ASSERT_TRUE(arquivoJpg.open(QIODevice::ReadOnly));
    // A JPEG file is stored byte for byte, without being encoded again.
    EXPECT_EQ(foto->AsBytes(), arquivoJpg.readAll());
    // The file is a valid picture, so it is refused for its kind.
    EXPECT_THROW(CarregaImagemCampo(&query, QStringLiteral("FOTO"), png), Exception);
    EXPECT_THROW(CarregaImagemCampo(&query, QStringLiteral("FOTO"), dir.filePath("falta.bmp")),
                 Exception);
    query.Cancel();
}

namespace {

// Adds a grid over the same query with one hidden column and one without a title, the two cases
// that the grid export must sort out for itself.
struct Grade : Exportacao {
    TForm *form = nullptr;
    TDataSource *fonte = nullptr;
    TDBGrid *grid = nullptr;

    void SetUp() override
    {
        Exportacao::SetUp();
        form = TForm::Create(nullptr);
        fonte = new TDataSource(form);
        fonte->SetDataSet(&query);
        grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetDataSource(fonte);
        grid->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
        grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Favorecido"));
        grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"))->SetVisible(false);
        grid->AddColumn(QStringLiteral("VENCIMENTO"));
    }
    // The form goes first: its data source and grid refer to the query, a member of the base
    // fixture that is destroyed later.
    void TearDown() override
    {
        delete form;
        Exportacao::TearDown();
    }
};

} // namespace

TEST_F(Grade, ExportsTheVisibleColumnsOfTheGrid)
{
    escolhido = dir.filePath(QStringLiteral("grade.xlsx"));
    orlex::test::TUiScript script;
    script.Answer(mrOk);
    // The grid export ends in the same file dialog and completion message, so it uses the same
    // replacement and one scripted answer.
    ExportaGridExcel(grid);
    const QString textos = Descompacta(escolhido, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(textos.contains(u"Favorecido"));
    EXPECT_TRUE(textos.contains(u"VENCIMENTO")); // a column without title shows the field's
    EXPECT_FALSE(textos.contains(u"Valor"));
    const QString folha = Descompacta(escolhido, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Neither the title nor the amount of the hidden column may appear.
    EXPECT_FALSE(folha.contains(u"<v>1234.5</v>"));
    EXPECT_TRUE(folha.contains(u"<v>46371</v>"));
}

TEST_F(Grade, TypedKeyFindsTheFirstRowOfTheSelectedColumn)
{
    conn->Execute(QStringLiteral("INSERT INTO TITULO VALUES (21, 'bento', 7, 46372, NULL)"));
    // The query is reopened so that the new row is in the result; in code order the rows are 1, 2
    // and 21.
    query.Close();
    query.Open();
    grid->SetSelectedIndex(1); // Favorecido
    LocalizaTeclaGrid(grid, u'B');
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 2);
    LocalizaTeclaGrid(grid, u'z');
    // No name begins with z, so the row stays where the previous search left it.
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 2);
    grid->SetSelectedIndex(0); // Código, a number
    LocalizaTeclaGrid(grid, u'2');
    // Codes 2 and 21 both begin with 2, and the first one wins.
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 2);
    LocalizaTeclaGrid(grid, u'1');
    // The match lies before the current row, so the search covers the rows from the start, not
    // only those that follow.
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 1);
    // A date column does nothing.
    query.Last();
    // The index counts visible columns: VALOR is hidden, so 2 selects the fourth column added.
    grid->SetSelectedIndex(2);
    ASSERT_EQ(grid->SelectedField()->FieldName(), u"VENCIMENTO");
    LocalizaTeclaGrid(grid, u'4');
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 21);
    // The cursor must be back to normal after the searches.
    EXPECT_EQ(Screen->Cursor(), crDefault);
}
