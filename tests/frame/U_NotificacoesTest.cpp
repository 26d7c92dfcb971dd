// The notification queue's writer: templates filled from the tags, sizes for display, the
// attachments chosen per recipient partner, and the rows queued or undone as a whole.
#include "frame/U_Notificacoes.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace orlex::frame;

namespace {

TEST(Notificacoes, TemplatesAreFilledTagAfterTagWithoutRegardToCase)
{
    TEntidade entidade;
    // Tags are applied in list order, each to the text left by the one before. The first turns
    // <cliente_razao_social> into <NOME>, the second turns that <NOME> into Fazenda Boa Vista, and
    // the third finds nothing left to replace. A tag value may therefore name a later tag, and
    // changing the order changes the message.
    entidade.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), QStringLiteral("<NOME>"));
    entidade.adicionarTag(QStringLiteral("<NOME>"), QStringLiteral("Fazenda Boa Vista"));
    entidade.adicionarTag(QStringLiteral("<NOME>"), QStringLiteral("outro"));
    // Adding a tag that is already there appends a second entry and does not overwrite the first.
    EXPECT_EQ(entidade.ListaTags->Count(), 3);
    EXPECT_EQ(SubstituiVariavelMensagem(
                  entidade.ListaTags, QStringLiteral("Prezado <cliente_razao_social>, <SEM_TAG>")),
              "Prezado Fazenda Boa Vista, <SEM_TAG>");
    // A null list gives the text back untouched.
    EXPECT_EQ(SubstituiVariavelMensagem(nullptr, QStringLiteral("<X>")), "<X>");
}

TEST(Notificacoes, SizesForDisplay)
{
    // The unit changes only above 1024, not at it: 1024 stays in bytes and 1048576 is still 1024
    // Kb, while 1536 / 1024 gives 1,5 Kb. The decimal mark is a comma, and zero leaves the number
    // blank before the unit.
    const std::pair<qint64, const char *> casos[] = {
        {0, " bytes"},       {1024, "1024 bytes"},    {1536, "1,5 Kb"},       {1048576, "1024 Kb"},
        {1572864, "1,5 Mb"}, {1073741824, "1024 Mb"}, {3221225472LL, "3 Gb"}, {-1, "-1 bytes"},
    };
    for (const auto &[bytes, texto] : casos)
        EXPECT_EQ(FormataTamanhoArquivo(bytes), QString::fromUtf8(texto)) << bytes;
    // A file that does not exist has size -1, which goes through the same formatting and raises no
    // error.
    EXPECT_EQ(TamanhoArquivoFormatado(QStringLiteral("/nao/existe.pdf")), "-1 bytes");
}

class FilaNotificacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(Pasta.isValid());
        Sessao = orlex::test::NewSuiteDatabase();
        // The blanks around the user are deliberate: the queued row must hold CAIXA1 without them.
        Sessao->Context().User = QStringLiteral("  CAIXA1 ");
        // Notificar receives only the list, so the session is reached through this named database
        // and not passed in.
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
    }
    void TearDown() override
    {
        // The database lets go of the session before the fixture drops its own share.
        Base.SetHandle(nullptr);
        Sessao.reset();
    }
    // Writes a real file into the temporary folder and returns its full path. The file object
    // closes on return, so the content is on disk before a notification reads it.
    QString Arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = Pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    TAnexo *Anexo(const QString &nome, const QVariant &idEntidade = QVariant())
    {
        auto *a = new TAnexo;
        a->nomeArquivo = nome;
        a->caminhoArquivo = Pasta.filePath(nome);
        a->idEntidade = idEntidade;
        return a;
    }
    // The key serves twice: as the row's CHAVE and, as text, as the recipient's idEntidade that
    // attachments are matched against. The <LISTA_ANEXO> tag starts empty; queuing fills it with
    // the names of the attachments chosen for that recipient.
    std::unique_ptr<TNotificacoes> Nova(double chave)
    {
        auto n = std::make_unique<TNotificacoes>();
        n->chave = chave;
        n->tabela = QStringLiteral("ORLEX_VEN.ENTIDADE");
        n->remetente = QStringLiteral("cobranca@cerrado.com.br");
        n->destinatario = QStringLiteral("a@b.com.br");
        n->assunto = QStringLiteral("Aviso");
        n->mensagem = QStringLiteral("Anexos: <lista_anexo>");
        n->codigoEmpresa = 1;
        n->idProcesso = 1;
        n->Entidade->idEntidade = QString::number(chave);
        n->Entidade->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
        return n;
    }
    // Returns the first column of the first row, or an invalid value when the query has no rows.
    QVariant Valor(const QString &sql)
    {
        auto s = Sessao->Prepare(sql);
        return s->Step() ? s->Value(0) : QVariant();
    }

    QTemporaryDir Pasta;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

TEST_F(FilaNotificacao, EachPartnerGetsTheCommonAttachmentsAndItsOwn)
{
    Arquivo(QStringLiteral("comum.pdf"), "comum");
    Arquivo(QStringLiteral("rep70.pdf"), "setenta");
    Arquivo(QStringLiteral("rep80.pdf"), "oitenta");
    auto n70 = Nova(70), n80 = Nova(80);
    for (TNotificacoes *n : {n70.get(), n80.get()}) {
        // Both notifications carry the same three attachments. Partner 0 means common to everyone;
        // the others go only to the matching recipient. The ids are given as 70 and 80.0 on
        // purpose, since both must match the recipient's text id.
        n->ListaAnexos->AddObject(QStringLiteral("comum.pdf"),
                                  Anexo(QStringLiteral("comum.pdf"), 0));
        n->ListaAnexos->AddObject(QStringLiteral("rep70.pdf"),
                                  Anexo(QStringLiteral("rep70.pdf"), 70));
        n->ListaAnexos->AddObject(QStringLiteral("rep80.pdf"),
                                  Anexo(QStringLiteral("rep80.pdf"), 80.0));
    }
    TStringList lista;
    // The list only borrows the notifications; the unique pointers keep owning them.
    lista.AddObject(QStringLiteral("70"), n70.get());
    lista.AddObject(QStringLiteral("80"), n80.get());
    EXPECT_TRUE(Notificar(lista));
    auto s = Sessao->Prepare(QStringLiteral(
        "SELECT CHAVE, MENSAGEM, USUARIO_CRIACAO FROM ORLEX.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->ValueText(0), "70");
    EXPECT_EQ(s->ValueText(1), "Anexos: comum.pdf; rep70.pdf");
    EXPECT_EQ(s->ValueText(2), "CAIXA1");
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->ValueText(0), "80");
    EXPECT_EQ(s->ValueText(1), "Anexos: comum.pdf; rep80.pdf");
    // Ends the open query before the next ones run on the same session.
    s.reset();
    // Two notifications with two attachments each, the common one and their own, make 4 rows out
    // of the 6 offered.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 4);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO A JOIN "
                                   "ORLEX.NOTIFICACAO N ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO "
                                   "WHERE N.CHAVE = '80' AND A.NOME_ARQUIVO = 'rep80.pdf'"))
                  .toInt(),
              1);
}

TEST_F(FilaNotificacao, AnEmptyListQueuesNothing)
{
    TStringList lista;
    EXPECT_FALSE(Notificar(lista));
}

TEST_F(FilaNotificacao, AFailedNotificationIsReportedUndoneAndTheNextQueued)
{
    Arquivo(QStringLiteral("comum.pdf"), "comum");
    auto ruim = Nova(70), boa = Nova(80);
    // Only the failing notification has an attachment, so any attachment row found at the end
    // would be a leftover of it.
    ruim->ListaAnexos->AddObject(QStringLiteral("comum.pdf"), Anexo(QStringLiteral("comum.pdf")));
    // Text where the other notifications hold the number 1 is what makes this one fail.
    ruim->idProcesso = QStringLiteral("não é número");
    TStringList lista;
    // The failing one goes first, to show that the loop carries on after an error.
    lista.AddObject(QStringLiteral("70"), ruim.get());
    lista.AddObject(QStringLiteral("80"), boa.get());
    orlex::test::TUiScript script;
    // One answer is enough because one error window is expected.
    script.Answer(mrOk);
    // A single failure makes the whole result false, even though the second notification was
    // queued.
    EXPECT_FALSE(Notificar(lista));
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Shown()[0].Request.Text.startsWith(
        QStringLiteral("Erro ao gerar Notificação. Erro: ")));
    EXPECT_EQ(script.Shown()[0].Request.Type, mtError);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CHAVE FROM ORLEX.NOTIFICACAO")).toString(), "80");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 0);
    // Undoing the failed notification must not leave a transaction open on the shared database.
    EXPECT_FALSE(Base.InTransaction());
}

} // namespace
