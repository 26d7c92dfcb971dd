/*
 * Runs the file, printing, browser and workstation helpers against real temporary files and checks
 * their visible effects. PDFs are built byte by byte, merged, then read back through the external
 * pdftotext program, so page order is judged from extracted text. Desktop calls are caught by a
 * replaceable handler that records verb and target. That handler, the working directory and the
 * ClientName variable are shared by the process, so the tests that change them put them back or
 * clear them before they end.
 */
#include "frame/U_Funcoes.h"

#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A small PDF with one page per text, written by hand (Helvetica, correct cross-reference).
void EscrevePdf(const QString &arquivo, const QStringList &paginas)
{
    // Objects 1 to 3 are the catalog, the page tree and the font. Each page then adds two: page i
    // is object 4 + 2i and its content stream is 5 + 2i. With two pages the pages are 4 and 6, the
    // streams 5 and 7. The numbers come from the order in this list, so a new object may not be
    // inserted before the pages without changing these formulas.
    QList<QByteArray> objetos;
    const int n = int(paginas.size());
    QByteArray kids;
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objetos << "<< /Type /Catalog /Pages 2 0 R >>"
            << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>"
            << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < n; ++i) {
        // The text goes unescaped into a PDF string literal, so it may not hold unbalanced
        // parentheses or backslashes.
        const QByteArray conteudo = "BT /F1 24 Tf 72 700 Td (" + paginas[i].toLatin1() + ") Tj ET";
        objetos << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                   "/F1 3 0 R >> >> /Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>"
                << "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" +
                       conteudo + "\nendstream";
    }
    QByteArray pdf = "%PDF-1.4\n";
    // Each offset is taken just before its object is appended, because the cross-reference table
    // must give the exact byte where "N 0 obj" begins.
    QList<qsizetype> posicoes;
    for (int i = 0; i < objetos.size(); ++i) {
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, so the count is one more than the number of objects:
    // seven objects give "0 8". Every entry must be exactly 20 bytes, which is why a space stands
    // before each line feed.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(arquivo);
    // ASSERT_TRUE can be used only in a function that returns void, so this helper hands nothing
    // back.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
}

// The text of each page as pdftotext reads it.
QStringList TextoPaginas(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. Just one trailing piece is dropped, which keeps a blank last page in the count.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    for (QString &t : paginas)
        t = t.trimmed();
    return paginas;
}

} // namespace

TEST(JuntaArquivosPDF, MergesInListOrderIntoTheTemporaryFolder)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    const QString b = dir.filePath(QStringLiteral("b.pdf"));
    EscrevePdf(a, {QStringLiteral("BOLETO UM"), QStringLiteral("BOLETO DOIS")});
    EscrevePdf(b, {QStringLiteral("BOLETO TRES")});

    // The list runs against the alphabetical order, so a merge that sorted its inputs would fail
    // the page comparison.
    const QString saida = JuntaArquivosPDF({b, a}, QStringLiteral("Merge.pdf"));
    EXPECT_EQ(saida, PegaDiretorioTemp() + QStringLiteral("Merge.pdf"));
    EXPECT_EQ(TextoPaginas(saida), (QStringList{"BOLETO TRES", "BOLETO UM", "BOLETO DOIS"}));

    // An input may also be the output; a name with folder signs stays in the temporary folder.
    const QString denovo = JuntaArquivosPDF({saida, a}, QStringLiteral("Merge.pdf"));
    // Three pages from the earlier result plus two from a.pdf. The output path is also the first
    // input, so it has to be read before it is overwritten.
    EXPECT_EQ(TextoPaginas(denovo).size(), 5);
    const QString fora = JuntaArquivosPDF({a}, QStringLiteral("../fora.pdf"));
    EXPECT_EQ(QFileInfo(fora).absolutePath() + u'/', PegaDiretorioTemp());
    // The results lie in the user's temporary folder, not in the QTemporaryDir, so nothing else
    // here removes them.
    QFile::remove(fora);
    QFile::remove(saida);
}

TEST(JuntaArquivosPDF, FailuresAreReportedAndLeaveNoFile)
{
    QTemporaryDir dir;
    const QString bom = dir.filePath(QStringLiteral("bom.pdf"));
    EscrevePdf(bom, {QStringLiteral("X")});
    const QString ruim = dir.filePath(QStringLiteral("ruim.pdf"));
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e um pdf");
    f.close();

    const QString saida = PegaDiretorioTemp() + QStringLiteral("Falha.pdf");
    // A file left by an earlier run would make the later absence checks fail for the wrong reason.
    QFile::remove(saida);
    // The valid file comes first, so the merge fails after it has already accepted an input. The
    // next cases are a missing file, an empty list and a name that is a folder.
    EXPECT_THROW(JuntaArquivosPDF({bom, ruim}, QStringLiteral("Falha.pdf")), Exception);
    EXPECT_THROW(JuntaArquivosPDF({bom, dir.filePath(QStringLiteral("falta.pdf"))},
                                  QStringLiteral("Falha.pdf")),
                 Exception);
    EXPECT_THROW(JuntaArquivosPDF({}, QStringLiteral("Falha.pdf")), Exception);
    EXPECT_THROW(JuntaArquivosPDF({bom}, QStringLiteral("..")), Exception);
    EXPECT_FALSE(QFile::exists(saida));
    // The trailing wildcard also catches a partial file written under the output name plus a
    // suffix.
    EXPECT_TRUE(QDir(PegaDiretorioTemp()).entryList({QStringLiteral("Falha.pdf*")}).isEmpty());
}

TEST(PegaDiretorioTemp, IsTheUsersOwnFolder)
{
    const QString pasta = PegaDiretorioTemp();
    // Callers append a file name directly, so the slash belongs to the result.
    ASSERT_TRUE(pasta.endsWith(u'/'));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(pasta).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

TEST(AbreArquivo, HandsExistingFilesToTheDesktop)
{
    QStringList chamadas;
    orlex::frame::SetManipuladorArquivo([&](const QString &verbo, const QString &arquivo) {
        chamadas << verbo + u' ' + arquivo;
        return true;
    });
    QTemporaryDir dir;
    // The relative name used below resolves against this folder, which shows that the handler
    // receives an absolute path.
    QDir::setCurrent(dir.path());
    QFile f(QStringLiteral("relatorio.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_TRUE(AbreArquivo(QStringLiteral("relatorio.pdf")));
    EXPECT_TRUE(ImprimeArquivo(QStringLiteral("relatorio.pdf")));
    // Missing, empty and folder paths are refused before the handler runs; the exact list of two
    // calls below proves it.
    EXPECT_FALSE(AbreArquivo(QStringLiteral("falta.pdf")));
    EXPECT_FALSE(ImprimeArquivo(QString()));
    EXPECT_FALSE(AbreArquivo(dir.path()));
    const QString absoluto = QFileInfo(QStringLiteral("relatorio.pdf")).absoluteFilePath();
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("open ") + absoluto,
                                     QStringLiteral("print ") + absoluto}));

    // The handler's own refusal becomes the result of AbreArquivo.
    orlex::frame::SetManipuladorArquivo([](const QString &, const QString &) { return false; });
    EXPECT_FALSE(AbreArquivo(QStringLiteral("relatorio.pdf")));
    orlex::frame::SetManipuladorArquivo({});
    // The working directory must leave the temporary folder before the destructor of dir deletes
    // it.
    QDir::setCurrent(QDir::tempPath());
}

// Only a web page's address reaches the desktop, encoded, under the verb "url".
TEST(AbreArquivo, HandsOnlyWebAddressesToTheBrowser)
{
    QStringList chamadas;
    orlex::frame::SetManipuladorArquivo([&](const QString &verbo, const QString &endereco) {
        chamadas << verbo + u' ' + endereco;
        return true;
    });
    // Refused in turn: a local file, a script, an address without host, one without scheme, an
    // empty text and another scheme.
    for (const char *recusado : {"file:///etc/passwd", "javascript:alert(1)", "https://",
                                 "mapas.example/a", "", "ftp://mapas.example/a"})
        EXPECT_FALSE(AbreEnderecoWeb(QString::fromLatin1(recusado))) << recusado;
    EXPECT_TRUE(AbreEnderecoWeb(QStringLiteral("https://mapas.example/s/?q=-23.5%2C-46.6")));
    // The scheme is put in lower case and the space becomes %20, while the %2C of the previous
    // address is not encoded a second time.
    EXPECT_TRUE(AbreEnderecoWeb(QStringLiteral("HTTP://mapas.example/s/?q=a b")));
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("url https://mapas.example/s/?q=-23.5%2C-46.6"),
                                     QStringLiteral("url http://mapas.example/s/?q=a%20b")}));
    orlex::frame::SetManipuladorArquivo({});
}

TEST(U_Funcoes, ModuleNameAndLibraries)
{
    EXPECT_TRUE(QFileInfo(PegaNomeModulo()).isFile());
    EXPECT_FALSE(DllDisponivel(QStringLiteral("PDFSplitMerge.DLL")));
    EXPECT_TRUE(DllDisponivel(QStringLiteral("libc.so.6")));
}

TEST(PegaNomeEstacao, RemoteClientNameFirst)
{
    // A computer name is kept to 15 characters.
    const QString computador = QSysInfo::machineHostName().section(u'.', 0, 0).left(15).toUpper();
    qputenv("ClientName", "caixa-03");
    EXPECT_EQ(PegaNomeEstacao(), u"CAIXA-03");
    // "Console" counts as no remote client, so the computer's own name is used, just as when the
    // variable is absent.
    qputenv("ClientName", "Console");
    EXPECT_EQ(PegaNomeEstacao(), computador);
    qunsetenv("ClientName");
    EXPECT_EQ(PegaNomeEstacao(), computador);
}
