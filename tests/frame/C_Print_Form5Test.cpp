// The exports of the later print base, read back by readers no one here wrote: python3's csv
// module for the CSV file, its zipfile and XML reader for the spreadsheet's typed cells, and
// pdftotext for the PDF of a report.
#include "frame/C_Print_Form5.h"
#include "frame/U_Listagem.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::test;

namespace {

// Each row the csv module reads, as JSON.
const char *LeCsv = R"(import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    for row in csv.reader(f, delimiter=';'):
        print(json.dumps(row, ensure_ascii=False))
)";

// The sheet names, then every cell of the first sheet: reference, type (n, s for a shared
// string, str), value (a shared string resolved) and the number format of its style.
const char *LeXlsx = R"(import re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
book = ET.fromstring(z.read('xl/workbook.xml'))
print('sheets', [s.get('name') for s in book.find('m:sheets', ns)])
strings = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        strings.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
styles = ET.fromstring(z.read('xl/styles.xml'))
formats = {'0': '', '1': '0', '2': '0.00', '14': 'mm-dd-yy', '22': 'm/d/yy h:mm'}
formats.update({n.get('numFmtId'): n.get('formatCode') for n in styles.iter('{%s}numFmt' % ns['m'])})
xfs = [x.get('numFmtId') for x in styles.find('m:cellXfs', ns)]
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for c in sheet.iter('{%s}c' % ns['m']):
    t = c.get('t', 'n')
    v = c.find('m:v', ns)
    value = v.text if v is not None else ''
    if t == 's':
        value = strings[int(value)]
    fmt = formats.get(xfs[int(c.get('s', '0'))], '')
    print(c.get('r'), t, value.replace('\n', '\\n'), fmt)
)";

// Each test gets its own connection, folder, open query and print form, built as members and
// filled in SetUp. The two rows are chosen for what an exporter can get wrong: a semicolon, double
// quotes and a line break in texts, a null column, fractions, and a date with and without a time.
// The tests export this query and compare what an outside reader finds in the file, so a change to
// either row changes the expected texts of several tests.
class Exportacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override
    {
        // The query below is given the same name, "Data_Base", which ties it to this connection.
        database.SetDatabaseName("Data_Base");
        database.SetHandle(conn);
        conn->Execute("INSERT INTO ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, "
                      "CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (:E, :D, :C, :S, :O, :R)",
                      {{"E", 1},
                       {"D", EncodeDate(2024, 3, 15)},
                       {"C", 1234.5},
                       {"S", "NF; série 1"},
                       {"O", "Doc 1"},
                       {"R", "Conta \"sem\" contrapartida"}});
        // DESCRICAO_ERRO is left out, so it is null here: an empty value in the CSV file and no F3
        // cell in the spreadsheet. DATA carries 10:30, which makes the exports show a time that
        // the first row lacks.
        conn->Execute("INSERT INTO ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, "
                      "CHAVE, ESPECIE, DOCUMENTO) VALUES (:E, :D, :C, :S, :O)",
                      {{"E", 2},
                       {"D", EncodeDate(2024, 3, 16) + EncodeTime(10, 30, 0, 0)},
                       {"C", 0.25},
                       {"S", "DUP"},
                       {"O", "Doc\n2"}});
        query = std::make_unique<TQuery>();
        query->SetDatabaseName("Data_Base");
        // The order by company fixes which record is first and which is second; the tests that
        // call First and Next rely on it.
        query->SQL()->SetText(
            "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
            "FROM ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY 1");
        query->Open();
        base.reset(TF_Print_Form5::Create(nullptr));
    }
    // With -c the script text takes the program's place, so the file's path reaches the script as
    // sys.argv[1]. The result is what the script printed, compared as text.
    QString Ler(const char *script, const QString &arquivo)
    {
        return RunProgram("python3", {"-c", QString::fromUtf8(script), arquivo});
    }

    // Members are destroyed in reverse order, so the form and the query go before the database and
    // the connection they use. Keep this order when adding one.
    std::shared_ptr<orlex::engine::Connection> conn = orlex::test::NewSuiteDatabase();
    TDatabase database;
    QTemporaryDir pasta;
    std::unique_ptr<TQuery> query;
    std::unique_ptr<TF_Print_Form5> base;
};

// The columns stand in another order than in the SELECT, and NAO_EXISTE is no field of the query:
// the expected header follows this order and simply lacks the "X" column.
const QString Campos = QStringLiteral(
    R"([{"campo":"ESPECIE","descricao":"Espécie"},{"campo":"NAO_EXISTE","descricao":"X"},)"
    R"({"campo":"CODIGO_EMPRESA","descricao":"Empresa"},{"campo":"CHAVE","descricao":"Chave"},)"
    R"({"campo":"DATA","descricao":"Data"}])");

TEST_F(Exportacao, CsvHasTheJsonColumnsInOrderTerminatedAndWithoutSemicolonsInValues)
{
    const QString csv = pasta.filePath("dados.csv");
    base->exportar_csv_filtro_fields(query.get(), csv, Campos);
    QFile arquivo(csv);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // The raw bytes are checked because LeCsv opens the file as utf-8-sig, which drops the
    // byte-order mark, and so could not tell whether it was there.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Espécie;Empresa;Chave;Data;\r\n"));
    // The semicolon after the last column gives the reader a fifth, empty field. The one inside
    // "NF; série 1" is removed from the value, 1234.5 takes a decimal comma, and the time appears
    // only for the row that has one.
    EXPECT_EQ(Ler(LeCsv, csv), "[\"Espécie\", \"Empresa\", \"Chave\", \"Data\", \"\"]\n"
                               "[\"NF série 1\", \"1\", \"1234,5\", \"15/03/2024\", \"\"]\n"
                               "[\"DUP\", \"2\", \"0,25\", \"16/03/2024 10:30:00\", \"\"]\n");

    // A value with a line break or a double quote is quoted, so that the reader keeps its row
    // whole and its text as it is.
    const QString textos = QStringLiteral(
        R"([{"campo":"DOCUMENTO","descricao":"Doc."},{"campo":"DESCRICAO_ERRO","descricao":"Erro"}])");
    // The export starts at the current record, so the cursor must return to the first row or the
    // expected first line would be missing.
    query->First();
    base->exportar_csv_filtro_fields(query.get(), csv, textos);
    QFile outro(csv);
    ASSERT_TRUE(outro.open(QIODevice::ReadOnly));
    // Inner quotes are doubled, the null error text leaves nothing between its two semicolons, and
    // the break inside "Doc\n2" stays a bare line feed while rows end in CR LF. The same path is
    // written again, so this also shows that the earlier content is replaced.
    EXPECT_EQ(outro.readAll(), "\xEF\xBB\xBF"
                               "Doc.;Erro;\r\n"
                               "Doc 1;\"Conta \"\"sem\"\" contrapartida\";\r\n"
                               "\"Doc\n2\";;\r\n");
    EXPECT_EQ(Ler(LeCsv, csv), "[\"Doc.\", \"Erro\", \"\"]\n"
                               "[\"Doc 1\", \"Conta \\\"sem\\\" contrapartida\", \"\"]\n"
                               "[\"Doc\\n2\", \"\", \"\"]\n");
    // From the current record on.
    query->First();
    query->Next();
    base->exportar_csv_filtro_fields(query.get(), csv, textos);
    EXPECT_EQ(Ler(LeCsv, csv), "[\"Doc.\", \"Erro\", \"\"]\n"
                               "[\"Doc\\n2\", \"\", \"\"]\n");
}

TEST_F(Exportacao, CsvFailuresAreRaisedWithTheirPrefix)
{
    struct TCaso {
        QString Arquivo, Json;
    };
    // Three ways to fail: text that is no JSON, valid JSON that is an object instead of a list of
    // columns, and a folder that does not exist.
    for (const TCaso &caso :
         {TCaso{pasta.filePath("a.csv"), "não é json"}, TCaso{pasta.filePath("a.csv"), "{}"},
          TCaso{pasta.filePath("falta/a.csv"), Campos}}) {
        try {
            base->exportar_csv_filtro_fields(query.get(), caso.Arquivo, caso.Json);
            ADD_FAILURE() << caso.Json.toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith("Erro ao Gerar Arquivo!\n"))
                << e.Message().toStdString();
            // The prefix with its line break is 23 characters long, so a longer message means that
            // some cause follows it.
            EXPECT_GT(e.Message().size(), 23);
        }
    }
    // Both cases with bad column lists name a.csv; neither may leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(pasta.filePath("a.csv")));
}

// A CSV file that cannot be written whole is refused saying why, and the file that was there
// stays whole: a small file (held in the file device's buffer until its commit) was saved cut
// short as if written whole.
TEST_F(Exportacao, ACsvFileThatDoesNotFitIsRefusedAndTheOldOneStays)
{
    const QString csv = pasta.filePath("dados.csv");
    QFile antes(csv);
    ASSERT_TRUE(antes.open(QIODevice::WriteOnly));
    // The old content is written before the limit applies, and its 8 bytes are below it anyway.
    antes.write("anterior");
    antes.close();
    query->First();
    // The byte-order mark and "Espécie;Empresa;" already take 20 bytes, so the header alone passes
    // the limit. The message is handed out of the lambda and compared after the limit ends; a save
    // that wrongly succeeds shows up as "<no error>". Both returns must have the type QString, or
    // the lambda's return type cannot be deduced.
    const QString erro = UnderFileSizeLimit(20, [&] {
        try {
            base->exportar_csv_filtro_fields(query.get(), csv, Campos);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    });
    EXPECT_EQ(erro, QStringLiteral("Erro ao Gerar Arquivo!\nNão foi possível gravar o arquivo "
                                   "\"%1\": o arquivo passou do tamanho máximo que um arquivo "
                                   "pode ter")
                        .arg(csv));
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    EXPECT_EQ(antes.readAll(), "anterior");
    // The listing would also show a partly written file left beside the old one.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"dados.csv"});
}

TEST_F(Exportacao, SpreadsheetOfAllFieldsHasTypedNumberAndDateCellsOnTheSheetRelatorio)
{
    const QString xlsx = pasta.filePath("dados.xlsx");
    TUiScript script;
    script.Answer(IDNO); // "Deseja visualizar a planilha?"
    // The cursor is put on the second record on purpose: unlike the CSV export, this one must
    // still write the first row, and RecNo must be 2 again afterwards.
    query->First();
    query->Next();
    base->exportar_excel2(query.get(), xlsx);
    EXPECT_EQ(script.Last().Request.Text, "Exportação concluída! \nDeseja visualizar a planilha?");
    EXPECT_EQ(script.Last().Request.Caption, ".:: Processo Concluído ::.");
    const QStringList linhas = Ler(LeXlsx, xlsx).split('\n', Qt::SkipEmptyParts);
    // Dates are day numbers with the time as a fraction: 15/03/2024 is 45366, and 10:30 of the
    // next day is 45367 + 10.5/24 = 45367.4375. Titles are the field names, and the semicolon
    // stays in the text here. A line ending in a space is a cell whose number format LeXlsx found
    // empty.
    EXPECT_EQ(linhas, QStringList({"sheets ['Relatório']", "A1 s CODIGO_EMPRESA ", "B1 s DATA ",
                                   "C1 s CHAVE ", "D1 s ESPECIE ", "E1 s DOCUMENTO ",
                                   "F1 s DESCRICAO_ERRO ", "A2 n 1 0", "B2 n 45366 dd/mm/yyyy",
                                   "C2 n 1234.5 ", "D2 s NF; série 1 ", "E2 s Doc 1 ",
                                   "F2 s Conta \"sem\" contrapartida ", "A3 n 2 0",
                                   "B3 n 45367.4375 dd/mm/yyyy hh:mm:ss", "C3 n 0.25 ", "D3 s DUP ",
                                   "E3 s Doc\\n2 "}))
        << linhas.join('\n').toStdString();
    // Every record from the first; the data set stays where it was.
    EXPECT_EQ(query->RecNo(), 2);
}

TEST_F(Exportacao, SpreadsheetOfChosenFieldsTakesTheListedOnesInFieldOrder)
{
    const QString xlsx = pasta.filePath("escolhidos.xlsx");
    struct TCaso {
        QString Campos;
        QStringList Titulos;
    };
    // The first list names the fields in the reverse of the query's order, yet the titles come out
    // in the query's order. Both cases write the same path, so the second export replaces the
    // first file.
    for (const TCaso &caso :
         {TCaso{",DOCUMENTO,CHAVE,CODIGO_EMPRESA,", {"CODIGO_EMPRESA", "CHAVE", "DOCUMENTO"}},
          // Without the outer commas the first and the last are skipped.
          TCaso{"DOCUMENTO,CHAVE,CODIGO_EMPRESA", {"CHAVE"}}}) {
        TUiScript script;
        script.Answer(IDNO);
        base->exportar_excel_filtro_fields(query.get(), caso.Campos, xlsx);
        QStringList titulos;
        // LeXlsx prints a title cell as "B1 s CHAVE "; the pattern keeps the cells of row 1, and
        // mid(5) cuts the five characters "B1 s " before the name.
        for (const QString &l : Ler(LeXlsx, xlsx).split('\n'))
            if (l.contains(QRegularExpression("^[A-Z]1 s ")))
                titulos << l.mid(5).trimmed();
        EXPECT_EQ(titulos, caso.Titulos) << caso.Campos.toStdString();
    }
}

TEST_F(Exportacao, SpreadsheetFailuresEndWithTheOfficeMessage)
{
    TUiScript script;
    script.Answer(IDOK);
    // The failure arrives as a message box and the call returns normally, whereas the CSV export
    // raises an exception.
    base->exportar_excel2(query.get(), pasta.filePath("falta/dados.xlsx"));
    EXPECT_EQ(script.Last().Request.Text, "Erro ao Gerar Arquivo! Por favor verifique se esta "
                                          "instalado o programa: Office ou OpenOffice.");
    // Hidden files are listed too, so a temporary file with a dotted name would not go unnoticed.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Exportacao, PdfOfAReportAsksBeforeReplacingAFile)
{
    std::unique_ptr<TF_Listagem> listagem(TF_Listagem::Create(Application));
    listagem->CriaRelatorio(query.get(), {{"DOCUMENTO", "Documento", 120},
                                          {"ESPECIE", "Espécie", 120},
                                          {"CHAVE", "Chave", 80, taRightJustify, taRightJustify}});
    listagem->QRLabel1->SetCaption("Listagem de Inconsistências");
    const QString pdf = pasta.filePath("relatorio.pdf");
    {
        // Each export has a script in its own block, so the answers and shown dialogs of one do
        // not mix with the next. No file exists yet, so only the success message needs an answer.
        TUiScript script;
        script.Answer(mrOk);
        base->exportar_pdf(listagem->QuickRep, pdf);
        EXPECT_EQ(script.Last().Request.Text, "Relatório exportado com sucesso");
    }
    const QStringList linhas = PdfLines(pdf);
    ASSERT_GE(linhas.size(), 4);
    EXPECT_EQ(linhas[0], "Listagem de Inconsistências");
    // The text reader keeps the gaps between columns as runs of spaces; simplified() reduces them
    // to one, so the check does not depend on column widths.
    EXPECT_EQ(linhas[2].simplified(), "Doc 1 NF; série 1 1234,5");
    {
        // No keeps the file as it was.
        QFile::resize(pdf, 10);
        TUiScript script;
        script.Answer(mrNo);
        base->exportar_pdf(listagem->QuickRep, pdf);
        EXPECT_EQ(script.Last().Request.Text,
                  "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
        // The file was cut to 10 bytes, far too few for a report, so an unchanged size shows that
        // nothing was written.
        EXPECT_EQ(QFileInfo(pdf).size(), 10);
    }
    {
        TUiScript script;
        // The answers are used in order: Yes to the overwrite question, then OK to the success
        // message.
        script.Answer(mrYes);
        script.Answer(mrOk);
        base->exportar_pdf(listagem->QuickRep, pdf);
        // A readable title shows that the cut file was replaced by a whole one. value(0) gives an
        // empty string if no line was read, where [0] would go out of range.
        EXPECT_EQ(PdfLines(pdf).value(0), "Listagem de Inconsistências");
    }
}

} // namespace
