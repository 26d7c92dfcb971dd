// The nosso-número range check: when the end or the warning message shows, what it says, and
// what the check answers.
#include "banking/engine/U_MensagemNossoNumero.h"

#include "platform/db/DBTables.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs VerificaFaixaNossoNumero against a fresh database with one bank and one account, and checks
// the window text, the returned flag and the out flag together. A case first calls Faixa to
// rewrite the limits and the bank's counter, then Verifica to run the check and dismiss the window
// where one is expected. Cases within a test share the same rows and the same ForaDaFaixa, so that
// flag has to be read right after the call it belongs to.
class FaixaNossoNumero : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::test::NewSuiteDatabase();
        Session->Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz')"));
        Session->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, NUMERO_BOLETO)"
                           " VALUES (341, 'Banco Itaú S.A.', 500)"));
        // The rows form a chain: account 12 belongs to agency 7, which belongs to bank 341, the
        // bank code Verifica passes.
        Session->Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            " VALUES (7, 341, 293)"));
        Session->Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, NOME, NUMERO_BOLETO)"
            " VALUES (12, 1, 7, 1328, '4', 'Cobrança', 10)"));
        // The check is called without a connection; this object, named Data_Base, is what ties the
        // test's Session to it.
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
    }
    void TearDown() override
    {
        // Events still queued run while Database exists.
        QApplication::processEvents();
        Database.reset();
    }
    // Neither UPDATE has a WHERE clause, which works because SetUp inserts a single bank and a
    // single account. The account's own counter is not touched and stays at 10. A null ATipo is
    // stored as SQL NULL.
    void Faixa(const char *ATipo, int AUltimoBanco, QVariant AFim, QVariant AQuantidade, int AAviso)
    {
        Session->Execute(
            QStringLiteral("UPDATE ORLEX_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = :T, "
                           "NUMERO_BOLETO = :N"),
            {{QStringLiteral("T"), ATipo ? QVariant(QString::fromLatin1(ATipo)) : QVariant()},
             {QStringLiteral("N"), AUltimoBanco}});
        Session->Execute(
            QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_INI = 1, "
                           "NOSSO_NUMERO_FIM = :F, QUANTIDADE_RESTA_MSG = :Q, FLAG_MENSAGEM = :A"),
            {{QStringLiteral("F"), AFim},
             {QStringLiteral("Q"), AQuantidade},
             {QStringLiteral("A"), AAviso}});
    }
    // Runs the check, expecting the window or not; the message shown and the answer.
    std::pair<QString, bool> Verifica(bool AJanela, const QVariant &AConta = 12)
    {
        orlex::test::TUiScript script;
        QString mensagem;
        // Without AJanela no handler is set, so the message returned stays empty.
        if (AJanela)
            script.OnModal([&](TForm *form) {
                auto *janela = dynamic_cast<TF_MensagemNossoNumero *>(form);
                ASSERT_NE(janela, nullptr);
                mensagem = janela->lblMensagem->Caption();
                EXPECT_EQ(janela->SeqNumeroConta, AConta);
                EXPECT_EQ(janela->Caption(), "Limite da Faixa de Nosso Número atingido ...");
                EXPECT_EQ(janela->B_Sair->Caption(), "&Ok");
                // The click ends the modal window; only then does the check return its answer.
                orlex::test::Click(janela->B_Sair);
            });
        const bool acabou = VerificaFaixaNossoNumero(341, AConta, &ForaDaFaixa);
        return {mensagem, acabou};
    }

    std::shared_ptr<orlex::engine::Connection> Session;
    std::unique_ptr<TDatabase> Database;
    // Written by the check through its pointer argument. Verifica does not reset it between calls.
    bool ForaDaFaixa = false;
};

TEST_F(FaixaNossoNumero, EndAndWarningMessagesByTheCounterAndTheRange)
{
    const QString fim = QStringLiteral(
        "A faixa de nosso-número acabou!\rNosso-Número: \r Atual  -> 100\r Limite -> 100\r\r"
        "Entre em contato com o Banco Banco Itaú S.A., para obter uma nova faixa.");
    // The bank's counter holds the last number drawn, so 99 makes 100 the current one: the limit
    // itself, still usable, hence the answer false.
    Faixa("B", 99, 100, QVariant(), 0);
    EXPECT_EQ(Verifica(true), std::make_pair(fim, false));
    EXPECT_FALSE(ForaDaFaixa);
    Faixa("B", 100, 100, QVariant(), 0);
    const auto [mensagem, acabou] = Verifica(true);
    EXPECT_TRUE(acabou);
    EXPECT_TRUE(mensagem.contains(" Atual  -> 101\r"));
    EXPECT_FALSE(ForaDaFaixa) << "the number drawn last is the range's last: still valid";
    Faixa("B", 101, 100, QVariant(), 0);
    EXPECT_TRUE(Verifica(true).second);
    EXPECT_TRUE(ForaDaFaixa) << "the number drawn last lies past the range";
    // Numbers 91 to 100 are left, ten in all, which meets the threshold of 10. With no numbering
    // type the bank's counter counts: the account's 10 would leave ninety.
    Faixa(nullptr, 90, 100, 10, 1);
    EXPECT_EQ(Verifica(true).first.section(u'\r', 0, 0),
              "A faixa de nosso-número atual está acabando!!");
    Faixa("B", 90, 100, 10, 0);
    EXPECT_EQ(Verifica(false), std::make_pair(QString(), false));
    // Ten numbers left are still above a threshold of 9.
    Faixa("B", 90, 100, 9, 1);
    EXPECT_EQ(Verifica(false), std::make_pair(QString(), false));
    // Without an upper limit there is nothing to compare with, even with the warning flag on.
    Faixa("B", 99, QVariant(), 10, 1);
    EXPECT_EQ(Verifica(false), std::make_pair(QString(), false));
}

TEST_F(FaixaNossoNumero, NumberingPerAccountReadsTheAccountsCounterAndNamesTheAccount)
{
    // The account's counter of 10 gives 11, equal to the limit; the bank's 500 would lie far past
    // it and answer true.
    Faixa("C", 500, 11, 0, 0);
    const auto [mensagem, acabou] = Verifica(true);
    EXPECT_FALSE(acabou);
    EXPECT_EQ(mensagem.section(u'\r', 0, 0),
              "A faixa de nosso-número da conta corrente 1328-4(Cobrança) acabou!");
    EXPECT_TRUE(mensagem.contains(" Atual  -> 11\r"));
}

TEST_F(FaixaNossoNumero, AnUnknownAccountOrAFailingQueryShowsNothing)
{
    // These values would open the end message for account 12, so the silence comes from the
    // unknown account.
    Faixa("B", 100, 100, 0, 0);
    EXPECT_EQ(Verifica(false, 99), std::make_pair(QString(), false));
    // The quotes make the dotted name one identifier. This goes last because the later check needs
    // the table gone.
    Session->Execute(QStringLiteral("DROP TABLE \"ORLEX_FIN.BANCO\""));
    EXPECT_EQ(Verifica(false), std::make_pair(QString(), false));
}

} // namespace
