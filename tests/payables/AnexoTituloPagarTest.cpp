// The attachments of a payable title on a scratch suite database: the name a stored file is
// opened under, an attachment stored whole (larger than the title's first one) and read back
// byte for byte into the user's own folder, handed to the desktop, a change of description that
// keeps the content, and the refusals (no file, no description, an unreadable file, a row gone)
// that save nothing.
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/AnexoTituloPagar.h"
#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/FormulariosDetalhePagar.h"
#include "payables/PaginasOcorrenciaAnexoPagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace beside QString; inside the anonymous namespace below, failed comparisons would no
// longer print the text in quotes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

TEST(NomeArquivoAnexoPagar, BaseNameCleaned)
{
    // Each pair is the stored name and the name it opens under. Both slash styles cut the path,
    // every dot but the one before the extension becomes an underscore, a doubled extension
    // collapses, and a name with nothing usable left falls back to "anexo". In the quoted case the
    // six characters between 50 and a each give one underscore, so the length is kept.
    const std::pair<const char *, const char *> casos[] = {
        {"nota.fiscal.pdf", "nota_fiscal.pdf"},
        {"a b?.txt", "a_b_.txt"},
        {"../../etc/passwd", "passwd"},
        {"C:\\WINDOWS\\TEMP\\recibo:1.png", "recibo_1.png"},
        {"x.pdf.pdf", "x.pdf"},
        {"planilha", "planilha"},
        {"\"50%\" * <a>|b.csv", "_50______a__b.csv"},
        {"..", "anexo"},
        {"", "anexo"},
    };
    for (const auto &[guardado, aberto] : casos)
        EXPECT_EQ(NomeArquivoAnexoPagar(QString::fromUtf8(guardado)), QString::fromUtf8(aberto)) << guardado;
}

// Every test gets a fresh instance, and so its own database, folder and list of opened files. Rows
// are written by the payables functions and checked through Sessao, which reads the same database.
class AnexosPagar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        RegisterPayablesDetalheFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("MSILVA");
        // The payables calls take no connection argument. Base carries the name Data_Base and
        // shares the Sessao handle, so named access and the direct checks meet on one connection.
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // Title 9001 is the parent row that the attachments in all the fixture's tests hang from.
        Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA,"
                                       " NUMERO_TITULO, VALOR) VALUES (9001, 1, 'NF10-1', 300)"),
                        {});
        // Stands in for the desktop: it records the verb and path as one string, such as "open
        // /dir/file", and reports success, so no real program starts.
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Abertos << verbo + u' ' + arquivo;
            return true;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, which is destroyed after each test, so it must not
        // stay installed.
        orlex::frame::SetManipuladorArquivo({});
        // The choosers set by the dialog tests capture a local string by reference, and that
        // string is already gone when this runs.
        orlex::frame::SetEscolheArquivoAbrir({});
    }
    // Writes a source file into the scratch folder and returns its full path. The QFile closes on
    // return, so the bytes are on disk before the caller uses the path. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString Arquivo(const QString &nome, const QByteArray &bytes)
    {
        const QString caminho = Pasta.path() + u'/' + nome;
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql); }
    // Counts the rows of the whole table, not of one title; the tests rely on starting from an
    // empty one.
    int Anexos() { return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS")).toInt(); }

    // Members are destroyed in reverse order, so Base goes before Sessao and Sessao before the
    // Suite it came from. Keep this order.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    QTemporaryDir Pasta;
    QStringList Abertos;
};

TEST_F(AnexosPagar, StoredWholeAndReadBackByteForByte)
{
    QByteArray pequeno("nota de 12 bytes");
    QByteArray grande;
    // The i / 251 term shifts the pattern by one every 251 bytes: index 250 gives 214, index 251
    // gives 222 rather than 221. A lost or swapped block therefore shows up. The extra 17 bytes
    // leave an uneven tail after the last full block.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        grande.append(char((i * 7 + i / 251) & 0xFF)); // every byte value, zeros included
    // An id of 0 asks for a new row, whose key comes back in Id. The fields after it are title,
    // description, file name and the path to read the content from.
    const GravacaoAnexoPagar a1 =
        GravaAnexoPagar({0, 9001, QStringLiteral("Nota"), QStringLiteral("nota.txt"), Arquivo(QStringLiteral("nota.txt"), pequeno)});
    ASSERT_FALSE(a1.Recusa) << a1.Recusa.Mensagem.toStdString();
    // The name given here carries a directory and differs from the path the bytes are read from,
    // which shows that the two are handled separately.
    const GravacaoAnexoPagar a2 = GravaAnexoPagar(
        {0, 9001, QStringLiteral("Boleto digitalizado"), QStringLiteral("/home/outro/boleto.fiscal.pdf"),
         Arquivo(QStringLiteral("boleto.fiscal.pdf"), grande)});
    ASSERT_FALSE(a2.Recusa) << a2.Recusa.Mensagem.toStdString();
    EXPECT_EQ(Le(QStringLiteral("SELECT NOME_ARQUIVO FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = %1")
                     .arg(a2.Id))
                  .toString(),
              QStringLiteral("boleto.fiscal.pdf")); // the base name only

    const AberturaAnexoPagar aberto = AbreAnexoPagar(a2.Id);
    ASSERT_TRUE(aberto.Erro.isEmpty()) << aberto.Erro.toStdString();
    // The column keeps boleto.fiscal.pdf; the cleaning is applied only when the copy is written
    // for opening.
    EXPECT_EQ(QFileInfo(aberto.Arquivo).fileName(), QStringLiteral("boleto_fiscal.pdf"));
    QFile lido(aberto.Arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // Compared with == inside EXPECT_TRUE so that a failure does not print three megabytes.
    EXPECT_TRUE(lido.readAll() == grande);
    // Masks out the three bits that must be clear: no reading by group or others, and no execute
    // bit for the owner.
    EXPECT_EQ(QFileInfo(aberto.Arquivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOwner),
              QFileDevice::Permissions());
    const QFileInfo pasta(QFileInfo(aberto.Arquivo).absolutePath());
    EXPECT_EQ(pasta.fileName(), QStringLiteral("TAVROLEN"));
    EXPECT_EQ(pasta.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // Comparing the whole list also proves that the handler was called exactly once, with an
    // absolute path.
    EXPECT_EQ(Abertos, QStringList{QStringLiteral("open ") + QFileInfo(aberto.Arquivo).absoluteFilePath()});

    // A change of description keeps the content; opening again replaces the copy.
    ASSERT_FALSE(GravaAnexoPagar({a2.Id, 9001, QStringLiteral("Boleto de janeiro"), QStringLiteral("boleto.fiscal.pdf"), {}}).Recusa);
    EXPECT_EQ(AbreAnexoPagar(a2.Id).Erro, QString());
    // The second opening wrote to the same path, so the file is reopened to read the new copy and
    // not a handle on the old one.
    lido.close();
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lido.readAll() == grande);
    EXPECT_EQ(Le(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = %1")
                     .arg(a2.Id))
                  .toString(),
              QStringLiteral("Boleto de janeiro"));

    // The query behind the list of attachments; adding a column to it breaks the count below on
    // purpose, since a content column would load every file just to show the list.
    auto q = orlex::frame::NovaConsulta(SqlAnexosPagar());
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(9001);
    q->Open();
    EXPECT_EQ(q->FieldCount(), 4); // never the content
    ExcluiAnexoPagar(a1.Id);
    EXPECT_EQ(Anexos(), 1);
}

TEST_F(AnexosPagar, RefusalsSaveNothing)
{
    // One valid attachment goes in first, so the checks after the loop can tell an untouched row
    // from an empty table.
    const GravacaoAnexoPagar a =
        GravaAnexoPagar({0, 9001, QStringLiteral("Contrato"), QStringLiteral("contrato.pdf"), Arquivo(QStringLiteral("contrato.pdf"), "PDF")});
    ASSERT_FALSE(a.Recusa);
    struct Caso {
        AnexoPagar anexo;
        const char *mensagem; // the start of the message
    };
    // The second case has both a blank description and an unreadable path, and expects the
    // description message: that check comes before the file is read, and spaces alone count as
    // blank.
    const Caso casos[] = {
        {{0, 9001, QStringLiteral("Sem arquivo"), QString(), QString()},
         "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."},
        {{0, 9001, QStringLiteral("  "), QStringLiteral("x.pdf"), QStringLiteral("/nao/existe/x.pdf")},
         "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."},
        {{0, 9001, QStringLiteral("Ilegível"), QStringLiteral("x.pdf"), QStringLiteral("/nao/existe/x.pdf")},
         "Não foi possível ler o arquivo /nao/existe/x.pdf"},
        // a failed modify: reported, the stored row and content as they were
        {{a.Id, 9001, QStringLiteral("Trocado"), QStringLiteral("y.pdf"), QStringLiteral("/nao/existe/y.pdf")},
         "Não foi possível ler o arquivo /nao/existe/y.pdf"},
    };
    for (const Caso &c : casos) {
        const GravacaoAnexoPagar r = GravaAnexoPagar(c.anexo);
        // Only the start is compared, which leaves room for further text after the path.
        EXPECT_TRUE(r.Recusa.Mensagem.startsWith(QString::fromUtf8(c.mensagem))) << r.Recusa.Mensagem.toStdString();
        EXPECT_EQ(r.Recusa.Tipo, mtError);
    }
    EXPECT_EQ(Anexos(), 1);
    // There is no WHERE clause because exactly one row is left; both columns are joined so that
    // one comparison covers them.
    EXPECT_EQ(Le(QStringLiteral("SELECT DESCRICAO || '/' || NOME_ARQUIVO FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS")).toString(),
              QStringLiteral("Contrato/contrato.pdf"));
    // A modify of a row deleted meanwhile fails loudly, writing nothing.
    ExcluiAnexoPagar(a.Id);
    // The source file is readable here, so the failure can only come from the missing row. It
    // arrives as an exception, not as a Recusa.
    EXPECT_THROW(GravaAnexoPagar({a.Id, 9001, QStringLiteral("Outro"), QStringLiteral("z.pdf"),
                                  Arquivo(QStringLiteral("z.pdf"), "Z")}),
                 EDatabaseError);
    EXPECT_EQ(Anexos(), 0);
    // Opening a missing row does not throw: it returns a message, and the desktop handler is never
    // reached.
    EXPECT_EQ(AbreAnexoPagar(a.Id).Erro, QStringLiteral("Este anexo não tem arquivo."));
    EXPECT_TRUE(Abertos.isEmpty());
}

TEST_F(AnexosPagar, TheDialogAsTheUserRunsIt)
{
    // The explicit length of 12 (nine text bytes and three binary ones) is needed because the
    // content holds a zero byte, where a plain C string would end.
    const QString escolhido = Arquivo(QStringLiteral("laudo técnico.pdf"), QByteArray("%PDF-1.4\n\x00\x01\x02", 12));
    orlex::frame::SetEscolheArquivoAbrir([&](const QString &, const QString &) { return escolhido; });
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Anexos> f(TF_Titulo_Pagar_Detalhe_Anexos::Create(nullptr));
    {
        orlex::test::TUiScript script;
        // The callback runs while NovoAnexo is blocked in its modal loop, so it has to be
        // registered before that call.
        script.OnModal([&](TForm *) {
            EXPECT_EQ(f->Caption(), QStringLiteral("Título Pagar Detalhe Anexos"));
            EXPECT_TRUE(f->edtArquivo->ReadOnly());
            {
                // No file yet: refused, the dialog stays.
                orlex::test::TUiScript recusa;
                // Queues the reply to the refusal message before OK is clicked; the inner scope
                // ends this script before the dialog goes on.
                recusa.Answer(mrOk);
                f->DBMemo1->SetText(QStringLiteral("Laudo"));
                f->B_OKClick(f->B_OK);
                EXPECT_TRUE(recusa.Last().Request.Text.startsWith(QStringLiteral("OPERAÇÃO NÃO PERMITIDA!")));
            }
            f->B_AnexoClick(f->B_Anexo);
            // The box shows only the base name, while arquivoAnexado keeps the full path to read
            // from.
            EXPECT_EQ(f->edtArquivo->Text(), QStringLiteral("laudo técnico.pdf"));
            EXPECT_EQ(f->arquivoAnexado, escolhido);
            f->DBMemo1->SetText(QStringLiteral("Laudo técnico da vistoria do silo"));
            orlex::test::SavePicture(f.get(), QStringLiteral("TituloPagarDetalheAnexos"));
            f->B_OKClick(f->B_OK);
        });
        ASSERT_TRUE(f->NovoAnexo(9001));
    }
    // The path is cleared once saved, so a later edit does not take it for a newly chosen file.
    EXPECT_TRUE(f->arquivoAnexado.isEmpty());
    const AberturaAnexoPagar aberto = AbreAnexoPagar(f->Anexo.Id);
    // The space turns into an underscore but the accented letter stays.
    EXPECT_EQ(QFileInfo(aberto.Arquivo).fileName(), QStringLiteral("laudo_técnico.pdf"));
    QFile lido(aberto.Arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lido.readAll() == QByteArray("%PDF-1.4\n\x00\x01\x02", 12));
    {
        // Changing the description only keeps the file.
        orlex::test::TUiScript script;
        script.OnModal([&](TForm *) {
            EXPECT_EQ(f->edtArquivo->Text(), QStringLiteral("laudo técnico.pdf"));
            // An empty path while the name is shown means that no new file was picked, and saving
            // then keeps the stored content.
            EXPECT_TRUE(f->arquivoAnexado.isEmpty());
            f->DBMemo1->SetText(QStringLiteral("Laudo revisado"));
            f->B_OKClick(f->B_OK);
        });
        ASSERT_TRUE(f->AlteraAnexo(f->Anexo.Id));
    }
    EXPECT_EQ(Le(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.TITULO_PAGAR_ANEXOS")).toString(), QStringLiteral("Laudo revisado"));
    EXPECT_EQ(AbreAnexoPagar(f->Anexo.Id).Erro, QString());
}

TEST_F(AnexosPagar, TheAttachmentsTabAsTheUserRunsIt)
{
    const QString escolhido = Arquivo(QStringLiteral("nota.fiscal.xml"), QByteArray("<nfe>1</nfe>"));
    orlex::frame::SetEscolheArquivoAbrir([&](const QString &, const QString &) { return escolhido; });
    std::unique_ptr<TForm> janela(TForm::Create(nullptr));
    janela->SetCaption(QStringLiteral("Anexos"));
    janela->SetClientWidth(680);
    janela->SetClientHeight(240);
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Anexos> dialogo(TF_Titulo_Pagar_Detalhe_Anexos::Create(nullptr));
    // Declared after the window and the dialog, so it is destroyed before both; it holds only a
    // raw pointer to the dialog.
    TPaginaAnexoPagar pagina(janela.get(), janela.get());
    // The tab asks for its title through this callback, so it is set, along with Dialogo, before
    // Abre.
    pagina.Titulo = [] { return 9001.0; };
    pagina.Dialogo = dialogo.get();
    pagina.Abre();
    EXPECT_TRUE(pagina.B_AdicionaAnexos->Enabled());
    EXPECT_FALSE(pagina.B_ModificaAnexos->Enabled()); // no attachment yet
    EXPECT_FALSE(pagina.B_ExcluiAnexos->Enabled());
    {
        orlex::test::TUiScript script;
        script.OnModal([&](TForm *) {
            dialogo->B_AnexoClick(dialogo->B_Anexo);
            dialogo->DBMemo1->SetText(QStringLiteral("XML da nota fiscal de entrada"));
            dialogo->B_OKClick(dialogo->B_OK);
        });
        pagina.B_AdicionaAnexosClick(pagina.B_AdicionaAnexos);
    }
    // Abre is not called again: the add button itself must refresh the list and the buttons.
    EXPECT_EQ(pagina.Q_TituloPagarAnexos->RecordCount(), 1);
    EXPECT_TRUE(pagina.B_ModificaAnexos->Enabled());
    orlex::test::ShowActive(janela.get());
    orlex::test::SavePicture(janela.get(), QStringLiteral("TituloPagarAnexos"));
    pagina.AbreArquivoClick(pagina.cxGridAnexos->Columns(1));
    // An ASSERT, because first() on an empty list is invalid.
    ASSERT_EQ(Abertos.size(), 1);
    EXPECT_TRUE(Abertos.first().endsWith(QStringLiteral("/TAVROLEN/nota_fiscal.xml"))) << Abertos.first().toStdString();
    {
        orlex::test::TUiScript script;
        // The answer to the delete confirmation must be queued before the click that raises it.
        script.Answer(mrYes);
        pagina.B_ExcluiAnexosClick(pagina.B_ExcluiAnexos);
    }
    EXPECT_EQ(Anexos(), 0);
    EXPECT_FALSE(pagina.B_ExcluiAnexos->Enabled());
}

} // namespace
