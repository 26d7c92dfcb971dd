// The boleto e-mail on the suite's database (with ORLEX_TEST_ENGINE=postgresql on a database of
// its own on the server): the nineteen tags, the customer's financial addresses as recipients,
// the company's switch, the notification and attachment rows queued, and the caller's
// transaction left to the caller.
#include "banking/engine/BoletoEmail.h"

#include "platform/db/DBTables.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orlex::banking;

namespace {

// Met in two forms by the settings test: as the text of the one dialog shown, and as the message
// of the exception raised when the title screen asks. Both are compared whole.
const QString SemParametros =
    QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");

// SetUp lays down one consistent case: title 5001 belongs to company 2 and customer 700, the
// customer reaches its addresses through entity 70, and the title reaches note 123456 through the
// relationship row. Company 1 is there as the contrast, with other data and its e-mail switch off.
// Tests then change single rows or request fields.
class EmailBoleto : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and the test body does not run, but TearDown
        // still does, so it has to cope with members that were never set.
        ASSERT_TRUE(Pasta.isValid());
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        // Comes back as USUARIO_CRIACAO of the queued notification.
        Sessao->Context().User = QStringLiteral("CAIXA1");
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // Base works on the same connection as the fixture's own SQL, so the helpers see rows the
        // e-mail code has written but not committed. The transaction test depends on this.
        Base.SetHandle(Sessao);
        // Some values differ on purpose. The customer's name ends in "S.A." while its entity's
        // does not, which shows whose name the tag takes, and the subject spells one tag in lower
        // case, which shows that case does not matter. Both companies point to text 7, so only
        // ENVIAR_EMAIL_BOLETO tells their parameters apart.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, ENDERECO, CEP,"
                 " UF, CIDADE) VALUES (1, 'Matriz Agro Ltda', '11222333000181', 'Rua A, 1',"
                 " '01001000', 'SP', 'São Paulo')",
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, ENDERECO, CEP,"
                 " UF, CIDADE) VALUES (2, 'Filial Cerrado Ltda', '11222333000262',"
                 " 'Av. Goiás, 250', '74000000', 'GO', 'Goiânia')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ)"
                 " VALUES (70, 70, 'Fazenda Boa Vista', '44555666000199')",
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC,"
                 " ID_ENTIDADE, TIPO_TROCA, ESPECIE_PAGAMENTO)"
                 " VALUES (700, 'Fazenda Boa Vista S.A.', 'J', '44555666000199', 70, 'N', 'B')",
                 "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                 " CODIGO_CLIENTE, DATA_VENCIMENTO, VALOR) VALUES (5001, 2, 700,"
                 " TO_DATE('30/01/2027', 'DD/MM/YYYY'), 1250.4)",
                 "INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                 " NOTA_SAIDA, SERIE_NOTA) VALUES (90, 2, 123456, '1')",
                 "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                 " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                 " SEQUENCIAL_NOTA_SAIDA) VALUES (1, 5001, 90)",
                 "INSERT INTO ORLEX.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO,"
                 " REMETENTE_DEFAULT) VALUES (1, 'Financeiro', 'cobranca@cerrado.com.br')",
                 "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME,"
                 " ASSUNTO, MENSAGEM) VALUES (7, 1, 'Boleto',"
                 " 'Boleto <empresa_razao_social> vence em <TITULO_DATA_VENCIMENTO>',"
                 " 'Segue o boleto: <LISTA_ANEXO>')",
                 "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO,"
                 " ID_AUTO_TEXTO) VALUES (2, 1, 7)",
                 "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO,"
                 " ID_AUTO_TEXTO) VALUES (1, 0, 7)",
             })
            Executa(sql);
        // Address 1 is the one the recipients test keeps when it clears the others between cases.
        Email(1, "FI", "financeiro@boavista.com.br");
        // The bare file name is what the attachment row and the <LISTA_ANEXO> tag are expected to
        // carry, without the folder.
        Pdf = Pasta.filePath(QStringLiteral("Boleto_5001.pdf"));
        QFile arquivo(Pdf);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // The bytes are compared again after their trip through the ANEXO column. The local QFile
        // closes when SetUp returns, so they are written out before the test body reads the path.
        arquivo.write(QByteArray("%PDF-1.4\n% boleto 5001\n%%EOF\n"));
    }
    void TearDown() override
    {
        // The connection is let go in the reverse order of SetUp: first by Base, then by the
        // fixture's own pointer, and only then does the suite that handed it out go away.
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
    }

    // The statements hold accented literals such as 'Goiânia', so they must be read as UTF-8;
    // Latin-1 would store garbled names and the tag comparisons would fail.
    void Executa(const char *sql) { Sessao->Execute(QString::fromUtf8(sql), {}); }
    void Email(int id, const char *tipo, const char *email)
    {
        Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL,"
                                       " ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (:I, 70, :T, :E)"),
                        {{QStringLiteral("I"), id},
                         {QStringLiteral("T"), QString::fromLatin1(tipo)},
                         {QStringLiteral("E"), QString::fromLatin1(email)}});
    }
    // Gives the first column of the first row. No row gives an invalid QVariant, which reads as 0
    // or an empty string, so a missing row looks like an empty value; check Fila() where the
    // difference matters.
    QVariant Valor(const QString &sql)
    {
        auto s = Sessao->Prepare(sql);
        return s->Step() ? s->Value(0) : QVariant();
    }
    int Fila() { return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(); }
    // There is no WHERE, so this rewrites every text row; SetUp inserts just the one.
    void Mensagem(const QString &texto)
    {
        Sessao->Execute(QStringLiteral("UPDATE ORLEX.AUTO_TEXTO SET MENSAGEM = :M"),
                        {{QStringLiteral("M"), texto}});
    }
    // Runs the e-mail with the dialogs answered; the answer and the texts shown.
    std::pair<bool, std::vector<QString>> Envia(EnvioEmailBoleto envio, int dialogos = 0)
    {
        orlex::test::TUiScript script;
        // The answers are queued before the call, because the dialogs open while it is running.
        for (int i = 0; i < dialogos; ++i)
            script.Answer(mrOk);
        // An exception passes straight through Envia, and the texts shown are then lost; the title
        // screen case catches it outside.
        const bool resposta = EnviaEmailBoleto(Base, envio);
        std::vector<QString> textos;
        for (const auto &d : script.Shown())
            textos.push_back(d.Request.Text);
        return {resposta, textos};
    }
    // A request that sends: the path is given, so no loader is set, and the fields not named here
    // keep their defaults. Tests copy it and change only what they are about.
    EnvioEmailBoleto Padrao() const
    {
        EnvioEmailBoleto envio;
        envio.SequencialTitulo = 5001;
        envio.CodigoEmpresa = 2;
        envio.Caminho = Pdf;
        return envio;
    }

    QTemporaryDir Pasta;
    QString Pdf;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

TEST_F(EmailBoleto, TheNineteenTagsCarryTheTitlesCompanyCustomerAndTitle)
{
    // With two financial addresses there must still be one notification, not one per address; the
    // count below checks it.
    Email(2, "FI", "contas@boavista.com.br");
    // The company values are those of company 2, the title's, not of company 1. The eight tags
    // with an empty value must vanish from the message rather than stay as written.
    const std::vector<std::pair<QString, QString>> tags{
        {"<EMPRESA_CNPJ>", "11222333000262"},
        {"<EMPRESA_RAZAO_SOCIAL>", "Filial Cerrado Ltda"},
        {"<EMPRESA_ENDERECO>", "Av. Goiás, 250"},
        {"<EMPRESA_CEP>", "74000000"},
        {"<EMPRESA_UF>", "GO"},
        {"<EMPRESA_CIDADE>", "Goiânia"},
        {"<CLIENTE_CNPJ>", "44555666000199"},
        {"<CLIENTE_RAZAO_SOCIAL>", "Fazenda Boa Vista S.A."},
        {"<CLIENTE_LISTA_ATRASADOS>", ""},
        {"<CLIENTE_TOTAL_ATRASADOS>", ""},
        {"<CLIENTE_LISTA_VENCER>", ""},
        {"<CLIENTE_TOTAL_VENCER>", ""},
        {"<CLIENTE_LISTA_ABERTOS>", ""},
        {"<CLIENTE_TOTAL_ABERTOS>", ""},
        {"<CLIENTE_LIMITE_CREDITO>", ""},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", ""},
        {"<TITULO_DATA_VENCIMENTO>", "30/01/2027"},
        {"<TITULO_NUMERO_NOTA>", "123456"},
        {"<LISTA_ANEXO>", "Boleto_5001.pdf"},
    };
    QStringList modelo, esperado;
    for (const auto &[tag, valor] : tags) {
        // Drops the angle brackets, so "<EMPRESA_UF>" gives the template line
        // "EMPRESA_UF=<EMPRESA_UF>" and the expected line "EMPRESA_UF=GO". The bare name is no
        // tag, stays untouched and tells which line failed.
        modelo << tag.mid(1, tag.size() - 2) + u'=' + tag;
        esperado << tag.mid(1, tag.size() - 2) + u'=' + valor;
    }
    Mensagem(modelo.join(u'\n'));
    EXPECT_EQ(Envia(Padrao()), (std::pair<bool, std::vector<QString>>{true, {}}));
    ASSERT_EQ(Fila(), 1);
    const QStringList mensagem =
        Valor(QStringLiteral("SELECT MENSAGEM FROM ORLEX.NOTIFICACAO")).toString().split(u'\n');
    // Must be fatal, since the loop indexes mensagem by the length of esperado.
    ASSERT_EQ(mensagem.size(), esperado.size());
    for (qsizetype i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(mensagem[i], esperado[i]);
    EXPECT_EQ(Valor(QStringLiteral("SELECT ASSUNTO FROM ORLEX.NOTIFICACAO")).toString(),
              "Boleto Filial Cerrado Ltda vence em 30/01/2027");
}

TEST_F(EmailBoleto, TheNotificationAndItsAttachmentAsQueued)
{
    EXPECT_TRUE(Envia(Padrao()).first);
    // DATA_CRIACAO is only checked for being filled, as its value depends on when the test runs.
    auto s = Sessao->Prepare(QStringLiteral(
        "SELECT ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, USUARIO_CRIACAO, TIPO, REMETENTE,"
        " DESTINATARIO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA, DATA_CRIACAO"
        " FROM ORLEX.NOTIFICACAO"));
    ASSERT_TRUE(s->Step());
    const int id = s->Value(0).toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(s->Value(1).toInt(), 1);
    EXPECT_EQ(s->ValueText(2), "CAIXA1");
    EXPECT_EQ(s->ValueText(3), "E");
    EXPECT_EQ(s->ValueText(4), "cobranca@cerrado.com.br");
    EXPECT_EQ(s->ValueText(5), "financeiro@boavista.com.br");
    EXPECT_EQ(s->ValueText(6), "Segue o boleto: Boleto_5001.pdf");
    // Queued but not yet sent; TABELA and CHAVE below lead back to the title.
    EXPECT_EQ(s->Value(7).toInt(), 0);
    EXPECT_EQ(s->ValueText(8), "ORLEX_FIN.TITULO_RECEBER");
    EXPECT_EQ(s->ValueText(9), "5001");
    EXPECT_EQ(s->Value(10).toInt(), 2);
    EXPECT_FALSE(s->Value(11).isNull());
    // No second row: the queue holds exactly this notification.
    EXPECT_FALSE(s->Step());
    s.reset();

    auto a = Sessao->Prepare(
        QStringLiteral("SELECT ID_NOTIFICACAO, NOME_ARQUIVO, ANEXO FROM ORLEX.NOTIFICACAO_ANEXO"));
    ASSERT_TRUE(a->Step());
    EXPECT_EQ(a->Value(0).toInt(), id);
    EXPECT_EQ(a->ValueText(1), "Boleto_5001.pdf");
    EXPECT_EQ(a->Value(2).toByteArray(), QByteArray("%PDF-1.4\n% boleto 5001\n%%EOF\n"));
    EXPECT_FALSE(a->Step());
}

TEST_F(EmailBoleto, RecipientsAreTheCustomersFinancialAddressesJoined)
{
    struct Caso {
        const char *Nome;
        std::vector<std::pair<const char *, const char *>> Enderecos; // beyond the first "FI"
        const char *Destinatario;
    };
    const std::vector<Caso> casos{
        {"one financial address among others",
         {{"FA", "notas@boavista.com.br"}},
         "financeiro@boavista.com.br"},
        {"two financial addresses in database order",
         {{"CO", "vendas@boavista.com.br"}, {"FI", "contas@boavista.com.br"}},
         "financeiro@boavista.com.br;contas@boavista.com.br"},
    };
    // Starts above address 1 and keeps counting across the cases (11, then 12 and 13), so no id is
    // used twice.
    int id = 10;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Executa("DELETE FROM ORLEX_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE_EMAIL <> 1");
        // Without this the second case would count two notifications and might read the first
        // one's recipients.
        Executa("DELETE FROM ORLEX.NOTIFICACAO");
        for (const auto &[tipo, email] : caso.Enderecos)
            Email(++id, tipo, email);
        EXPECT_TRUE(Envia(Padrao()).first);
        EXPECT_EQ(Fila(), 1);
        EXPECT_EQ(Valor(QStringLiteral("SELECT DESTINATARIO FROM ORLEX.NOTIFICACAO")).toString(),
                  QString::fromLatin1(caso.Destinatario));
    }
}

TEST_F(EmailBoleto, WithoutRecipientOrSenderNothingIsQueued)
{
    // The address is still there, but no longer of the financial type, so the customer has no
    // recipient.
    Executa("UPDATE ORLEX_VEN.ENTIDADE_EMAIL SET TIPO_MAIL = 'FA'");
    EXPECT_EQ(Envia(Padrao()), (std::pair<bool, std::vector<QString>>{false, {}}));
    EXPECT_EQ(Fila(), 0);

    // Gives the recipient back, so that only the sender is missing in the second half. Two blanks
    // count as no sender.
    Executa("UPDATE ORLEX_VEN.ENTIDADE_EMAIL SET TIPO_MAIL = 'FI'");
    Executa("UPDATE ORLEX.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = '  '");
    EXPECT_EQ(Envia(Padrao()), (std::pair<bool, std::vector<QString>>{false, {}}));
    EXPECT_EQ(Fila(), 0);
}

TEST_F(EmailBoleto, TheSwitchOffSendsNothing)
{
    bool leuOArmazem = false;
    EnvioEmailBoleto envio = Padrao();
    // With no path the loader is the only source of the boleto, so a flag that stays false shows
    // the switch is looked at before the store is read.
    envio.Caminho.clear();
    envio.CarregarBoleto = [&](double) {
        leuOArmazem = true;
        return QString();
    };
    envio.Enviar = false;
    EXPECT_TRUE(Envia(envio).first);
    EXPECT_FALSE(leuOArmazem);

    envio.Enviar = true;
    // The title belongs to company 2, whose switch is on; the company of the request decides.
    // Sending nothing because of a switch still answers true, unlike a missing recipient.
    envio.CodigoEmpresa = 1; // ENVIAR_EMAIL_BOLETO 0
    EXPECT_TRUE(Envia(envio).first);
    EXPECT_EQ(Fila(), 0);
    envio.CodigoEmpresa = 0; // the title's own company, whose switch is on
    envio.CarregarBoleto = [](double) { return QString(); };
    EXPECT_TRUE(Envia(envio).first);
    EXPECT_EQ(Fila(), 1);
    Executa("DELETE FROM ORLEX.NOTIFICACAO");
    envio.CarregarBoleto = [&](double) {
        leuOArmazem = true;
        return QString();
    };
    Executa("DELETE FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 2");
    envio.CodigoEmpresa = 2; // no parameters at all
    EXPECT_TRUE(Envia(envio).first);
    // The flag is never reset, so this covers the earlier call for company 1 as well.
    EXPECT_FALSE(leuOArmazem);
    EXPECT_EQ(Fila(), 0);
}

TEST_F(EmailBoleto, MissingNotificationSettingsWarnOrRaiseForTheTitleScreen)
{
    // The switch stays on; only the link to the text is gone.
    Executa("UPDATE ORLEX_FIN.PARAMETROS SET ID_AUTO_TEXTO = NULL");
    EXPECT_EQ(Envia(Padrao(), 1), (std::pair<bool, std::vector<QString>>{true, {SemParametros}}));
    EnvioEmailBoleto tela = Padrao();
    tela.ImpressaoBoletoPelaTelaTituloReceber = true;
    try {
        Envia(tela);
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), SemParametros);
    }
    EXPECT_EQ(Fila(), 0);
}

TEST_F(EmailBoleto, WithoutAPathTheStoredBoletoIsAttachedOrNone)
{
    EnvioEmailBoleto envio = Padrao();
    envio.Caminho.clear();
    envio.CarregarBoleto = [&](double titulo) {
        EXPECT_EQ(titulo, 5001);
        return Pdf;
    };
    EXPECT_TRUE(Envia(envio).first);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 1);

    Executa("DELETE FROM ORLEX.NOTIFICACAO");
    envio.CarregarBoleto = [](double) { return QString(); };
    EXPECT_TRUE(Envia(envio).first);
    EXPECT_EQ(Fila(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 0);
    // With no attachment the tag stays in the message as written, whereas customer tags without a
    // value are replaced by nothing.
    EXPECT_EQ(Valor(QStringLiteral("SELECT MENSAGEM FROM ORLEX.NOTIFICACAO")).toString(),
              "Segue o boleto: <LISTA_ANEXO>");
}

TEST_F(EmailBoleto, AnUnreadableAttachmentIsReportedAndTheNotificationStays)
{
    EnvioEmailBoleto envio = Padrao();
    // The folder exists but this file was never created, so reading it fails.
    envio.Caminho = Pasta.filePath(QStringLiteral("sumiu.pdf"));
    auto [resposta, textos] = Envia(envio, 1);
    EXPECT_FALSE(resposta);
    ASSERT_EQ(textos.size(), 1u);
    // Only the fixed start is compared, as the rest is the detail of the error.
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Erro ao gerar Notificação. Erro: ")));
    EXPECT_EQ(Fila(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 0);
}

TEST_F(EmailBoleto, InsideTheCallersTransactionNothingIsCommitted)
{
    Base.StartTransaction();
    EXPECT_TRUE(Envia(Padrao()).first);
    EXPECT_TRUE(Base.InTransaction());
    // Seen through the same connection, though not committed yet.
    EXPECT_EQ(Fila(), 1);
    Base.Rollback();
    // Had the e-mail code committed on its own, the rollback would leave the row and this would be
    // 1.
    EXPECT_EQ(Fila(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 0);
}

} // namespace
