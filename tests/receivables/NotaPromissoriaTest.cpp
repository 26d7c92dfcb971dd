// The promissory note: values and dates in Portuguese words against hand-written ones, the
// two lines filled with asterisks, and the PDF of a note on the demo database (its page size,
// the value in words read back, the linked titles' list with its reference text once), and
// an empty key list giving an empty page.
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/report/Extenso.h"
#include "platform/rtl/DateUtils.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace orlex::receivables;

namespace {

// On the server: the demo as orlex-demo makes it.
void FillDemo(orlex::engine::Connection &c)
{
    // The schema has to exist before FillDemoDatabase can write rows into it, so the order of
    // these calls matters.
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    // The lambda ignores the user name it is given, so every user gets the same password, which is
    // also the role password.
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

TEST(Extenso, ValuesInPortugueseWords)
{
    struct Caso {
        double valor;
        const char *palavras;
    };
    // The rows pin the joining rules. 100 is "cem" but 101 is "cento e um". 1000 is "mil" without
    // "um". "e" comes before the last group when that is a round hundred or below one hundred
    // (1100 gives "mil e cem", 1234 gives "mil duzentos e trinta e quatro"). "de" appears only
    // when nothing follows the millions: 2000000.10 has it, 2345678.91 does not.
    const Caso casos[] = {
        {0.01, "um centavo"},
        {0.25, "vinte e cinco centavos"},
        {1.00, "um real"},
        {2.00, "dois reais"},
        {10.00, "dez reais"},
        {15.50, "quinze reais e cinquenta centavos"},
        {100.00, "cem reais"},
        {101.01, "cento e um reais e um centavo"},
        {1000.00, "mil reais"},
        {1100.00, "mil e cem reais"},
        {1234.56, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {21000.00, "vinte e um mil reais"},
        {1000000.00, "um milhão de reais"},
        {1500000.00, "um milhão e quinhentos mil reais"},
        {2000000.10, "dois milhões de reais e dez centavos"},
        {2345678.91,
         "dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito reais e "
         "noventa e um centavos"},
        {1000001.00, "um milhão e um reais"},
        {0.00, "zero reais"},
        {0.005, "um centavo"}, // rounded to the cent
    };
    // The expected words hold accented letters in a plain char literal, hence fromUtf8. The amount
    // is streamed so that a failure names its row.
    for (const Caso &c : casos)
        EXPECT_EQ(orlex::report::ValorPorExtenso(c.valor), QString::fromUtf8(c.palavras)) << c.valor;
}

// The comparison is exact, so the single blank at the end of each text is part of the expected
// result. The first of the month is "um", not an ordinal.
TEST(Extenso, DueDateInWords)
{
    EXPECT_EQ(DataPorExtenso(EncodeDate(2023, 1, 5)),
              QStringLiteral("cinco dia(s) do mês de janeiro do ano de dois mil e vinte e três "));
    EXPECT_EQ(DataPorExtenso(EncodeDate(2026, 3, 31)),
              QStringLiteral("trinta e um dia(s) do mês de março do ano de dois mil e vinte e seis "));
    EXPECT_EQ(DataPorExtenso(EncodeDate(1999, 12, 1)),
              QStringLiteral("um dia(s) do mês de dezembro do ano de mil novecentos e noventa e nove "));
}

TEST(Extenso, TwoLinesFilledWithAsterisks)
{
    orlex::test::EnsureApplication();
    TQRLabel rotulo(nullptr);
    // Width and font size are set explicitly because the label is what DuasLinhasComAsteriscos
    // gets to measure the text against. Other values would move the point where the long text
    // wraps.
    rotulo.SetWidth(200);
    rotulo.Font()->SetSize(10);
    // A short text: the words and asterisks on the first line, only asterisks on the second.
    QStringList linhas = DuasLinhasComAsteriscos(QStringLiteral("dez reais"), &rotulo);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("dez reais * *"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("* * *"))) << linhas[1].toStdString();
    // Both lines must end in 80 pairs of blank and asterisk, which is 160 characters, whatever
    // words come before them.
    for (const QString &l : linhas)
        EXPECT_TRUE(l.endsWith(QStringLiteral(" *").repeated(80)));
    // A long text wraps at a word; what is beyond two lines is dropped.
    const QString longo = QStringLiteral("dois milhões trezentos e quarenta e cinco mil seiscentos e "
                                         "setenta e oito reais e noventa e um centavos");
    linhas = DuasLinhasComAsteriscos(longo, &rotulo);
    // Cutting the 160 characters of filling leaves just the words of the first line. If the
    // filling length changes, this number must change with it.
    const QString primeira = linhas[0].left(linhas[0].size() - 160);
    EXPECT_TRUE(longo.startsWith(primeira)) << primeira.toStdString();
    // Strictly shorter proves that the text really wrapped; without this, a first line holding the
    // whole text would also pass the check above.
    EXPECT_LT(primeira.size(), longo.size());
    // The + 1 skips the blank at which the text was broken. Ten characters are enough to show that
    // the second line resumes at the next word, without depending on where its words end and its
    // asterisks begin.
    EXPECT_TRUE(longo.mid(primeira.size() + 1).startsWith(linhas[1].left(10)));
}

class NotaPromissoria : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        // Two ways to the same demo data: a server database filled by FillDemo, or a copy opened
        // by OpenDemoCopy. Only the first sets servidor, which otherwise stays null.
        if (orlex::test::OnServer()) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demonota"), FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            // MIN without grouping returns one row even if no employee matches; the value is then
            // null and the user name becomes an empty string instead of the query having no row.
            conexao->Context().User =
                orlex::test::ValueOf(*conexao, QStringLiteral("SELECT MIN(USERNAME) FROM ORLEX_RH.FUNCIONARIO"
                                                              " WHERE USERNAME = 'PGOMES'"))
                    .toString();
        } else {
            conexao = orlex::test::OpenDemoCopy();
            conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        }
        conexao->Context().Empresa = 1;
        // The report and NovaConsulta are handed no connection by these tests, so the fixture sets
        // up this named database and gives it the open handle before either is used.
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        // The lowest key becomes the note. The linked titles test also updates the three keys
        // right after it, so the demo data must have titles there.
        titulo = orlex::test::ValueOf(*conexao, QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"))
                     .toDouble();
        // Format 'f' with no decimals keeps the key whole as SQL text. The default format has six
        // significant digits and would turn 1234567 into 1.23457e+06.
        chave = QString::number(titulo, 'f', 0);
    }
    // Writes the note to a file in the temporary folder and returns its path. The keys are not a
    // parameter: the caller must have set list 0 beforehand. The folder goes away with the
    // fixture, so the file must be read within the test.
    QString Pdf(const QString &nome)
    {
        std::unique_ptr<TF_RRelatorioNotaPromissoria> nota(TF_RRelatorioNotaPromissoria::Create(nullptr));
        const QString arquivo = pasta.filePath(nome);
        nota->GravaPdf(arquivo);
        return arquivo;
    }
    // Blanks collapsed, so that words wrapped or spaced by the layout compare as one text.
    static QString Junta(const QString &texto)
    {
        return texto.simplified();
    }

    // Members are destroyed in reverse order, so base and conexao let go of the connection before
    // the server database they came from is destroyed.
    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    QTemporaryDir pasta;
    double titulo = 0;
    QString chave;
};

TEST_F(NotaPromissoria, ANoteReadsBackWithItsValueInWordsAndPaperSize)
{
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 2345678.91,"
                                    " NUMERO_TITULO = '4321-1' WHERE SEQUENCIAL_TITULO_RECEBER = ") + chave);
    // The due date is bound as a parameter, so no date literal depends on the database's date
    // format.
    auto vence = orlex::frame::NovaConsulta({QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = :D"
                                                            " WHERE SEQUENCIAL_TITULO_RECEBER = :K")});
    vence->ParamByName(QStringLiteral("D"))->SetAsDateTime(EncodeDate(2023, 1, 5));
    vence->ParamByName(QStringLiteral("K"))->SetAsFloat(titulo);
    vence->ExecSQL();
    // List 0 lives outside the fixture, so it is cleared before the key goes in; otherwise keys
    // from an earlier test could add notes and break the one-page check.
    LimpaClausulaIn(0);
    InsereClausulaIn(0, titulo);
    const QString arquivo = Pdf(QStringLiteral("nota.pdf"));
    EXPECT_EQ(orlex::test::PdfPageCount(arquivo), 1);
    // 210.08 x 137.58 mm are 595.50 x 389.99 points (the file states whole points).
    const QString tamanho = orlex::test::PdfPageSize(arquivo);
    // The size text splits into width, "x" and height, which is why the checks read items 0 and 2
    // and at least three are required.
    const QStringList medidas = tamanho.split(u' ');
    ASSERT_GE(medidas.size(), 3) << tamanho.toStdString();
    // The tolerance is just over half a point, so 595.50 passes whether the file states 595 or
    // 596.
    EXPECT_NEAR(medidas[0].toDouble(), 210.08 / 25.4 * 72, 0.51) << tamanho.toStdString();
    EXPECT_NEAR(medidas[2].toDouble(), 137.58 / 25.4 * 72, 0.51) << tamanho.toStdString();
    const QString texto = Junta(orlex::test::RunProgram(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")}));
    // Removing the asterisks leaves runs of blanks, so the text is collapsed a second time. Only
    // then do the words wrapped over two lines read as one phrase.
    const QString semAsteriscos = Junta(QString(texto).remove(u'*'));
    EXPECT_TRUE(semAsteriscos.contains(QStringLiteral(
        "dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito reais e noventa e um centavos")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Vencimento 05 de janeiro de 2023"))) << texto.toStdString();
    EXPECT_TRUE(semAsteriscos.contains(QStringLiteral("cinco dia(s) do mês de janeiro do ano de dois mil e vinte e três")));
    EXPECT_TRUE(texto.contains(QStringLiteral("R$2.345.678,91")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Nº 4321-1")));
    // The asterisks the label cuts stay in the file under the text beside it.
    EXPECT_TRUE(semAsteriscos.contains(QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ou à sua ordem, a quantia de")));
    EXPECT_TRUE(texto.contains(QStringLiteral("em moeda corrente deste país, pagável em")));
    // No linked title: the column titles and one band with the reference text.
    EXPECT_TRUE(texto.contains(QStringLiteral("Número Título")));
    EXPECT_EQ(texto.count(QStringLiteral("Nota Promissória referente ao(s) Título(s) :")), 1);
    orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 110), QStringLiteral("nota_promissoria"));
}

// Three titles settled into the note: one band each, the reference text on the first only.
TEST_F(NotaPromissoria, LinkedTitlesAreListedWithTheReferenceTextOnce)
{
    // The aggregate makes the SELECT yield exactly one row, so one movement is inserted, and the
    // three receipts below share its key.
    conexao->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
        " SEQUENCIAL_CONTA_CORRENTE, DATA) SELECT 99990001, 1, MIN(SEQUENCIAL_CONTA_CORRENTE),"
        " CURRENT_DATE FROM ORLEX_FIN.CONTA_CORRENTE"));
    // Net values. Each title's own value is set 1.00 higher, so the two amounts of a band differ
    // (101,10 and 100,10) and swapped columns would fail.
    const double liquidos[] = {100.10, 2000.20, 30000.30};
    for (int i = 0; i < 3; ++i) {
        const QString outro = QString::number(titulo + 1 + i, 'f', 0);
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'LIG-%1', VALOR = %2"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = %3")
                             .arg(i + 1).arg(liquidos[i] + 1, 0, 'f', 2).arg(outro));
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO,"
                                        " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_LIQUIDO, DATA,"
                                        " ID_RECEBIMENTO_TITULO) VALUES (99990001, %1, 1, %2, CURRENT_DATE, %3)")
                             .arg(outro).arg(liquidos[i], 0, 'f', 2).arg(88880001 + i));
        // The link ties the receipt to the note's key, while the receipt itself belongs to the
        // other title. This is what makes that title appear in the note's list.
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_NOTA (SEQUENCIAL_TITULO_RECEBER,"
                                        " ID_RECEBIMENTO_TITULO) VALUES (%1, %2)")
                             .arg(chave).arg(88880001 + i));
    }
    LimpaClausulaIn(0);
    InsereClausulaIn(0, titulo);
    const QString arquivo = Pdf(QStringLiteral("ligados.pdf"));
    orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 110), QStringLiteral("nota_promissoria_titulos"));
    const QStringList linhas = orlex::test::PdfLines(arquivo);
    const QString referencia = QStringLiteral("Nota Promissória referente ao(s) Título(s) :");
    QStringList bandas;
    for (const QString &l : linhas)
        if (l.contains(QStringLiteral("LIG-")))
            bandas << l.simplified();
    // Stops the test here if the count is wrong, since the checks below index three bands. The
    // message prints all lines of the page.
    ASSERT_EQ(bandas.size(), 3) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(bandas[0], referencia + QStringLiteral(" LIG-1 101,10 100,10"));
    EXPECT_EQ(bandas[1], QStringLiteral("LIG-2 2.001,20 2.000,20"));
    EXPECT_EQ(bandas[2], QStringLiteral("LIG-3 30.001,30 30.000,30"));
    // Counted over the joined page, so a repeat outside the three bands would also be found.
    EXPECT_EQ(linhas.join(u' ').count(referencia), 1);
}

TEST_F(NotaPromissoria, AShortValueLeavesOnlyAsterisksOnTheSecondLine)
{
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 10 WHERE SEQUENCIAL_TITULO_RECEBER = ") + chave);
    LimpaClausulaIn(0);
    InsereClausulaIn(0, titulo);
    const QStringList linhas = orlex::test::PdfLines(Pdf(QStringLiteral("dez.pdf")));
    // Stays -1 when the phrase is missing, and the assertion after the loop then stops the test
    // before the list is indexed.
    int indice = -1;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains(QStringLiteral("ou à sua ordem, a quantia de")))
            indice = i;
    ASSERT_GE(indice, 0);
    EXPECT_TRUE(linhas[indice].contains(QStringLiteral("dez reais *")));
    // The value's second line is expected right after the phrase, so there must be a next line to
    // read.
    ASSERT_LT(indice + 1, linhas.size());
    // The pattern is anchored at both ends and needs at least one character, so a leftover word or
    // an empty line fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[* ]+$")).match(linhas[indice + 1]).hasMatch())
        << linhas[indice + 1].toStdString();
}

TEST_F(NotaPromissoria, AnEmptyKeyListGivesAnEmptyPage)
{
    // The list is cleared and left empty on purpose. The report must still write a valid file of
    // one page, with not even the column titles as text.
    LimpaClausulaIn(0);
    const QString arquivo = Pdf(QStringLiteral("vazia.pdf"));
    EXPECT_EQ(orlex::test::PdfPageCount(arquivo), 1);
    EXPECT_TRUE(orlex::test::PdfLines(arquivo).isEmpty());
}

} // namespace
