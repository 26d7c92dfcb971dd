// The complementary / substitute title made and undone by the package's two procedures, called
// as blocks, on a title of 1,000.00 due on Friday 15/03/2024 with 250.00 received on 20/03,
// seen on 14/04/2024: open 750.00; 30 days of 1.50 interest (45.00) and a 2% fine on the open
// value (15.00) make the updated value 810.00. Each refusal leaves every table as it was.
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the generation and the undoing of a title end to end: the fixture plants the minimum of
// company, banks, accounts and titles, a request is run as a block, and the rows written are read
// back through the link between source and new title. A request starts as one the generation
// accepts, and the tests change fields of it to reach a refusal. A text snapshot of the affected
// tables, taken before and after a call, shows whether a refusal or an undo left them as they
// were. The clock, the source title 100 and its bank data are shared by all the tests, so changing
// one of them changes the expected numbers in several places.
class TituloComplementar : public orlex::test::RoutineTest {
protected:
    TituloComplementar() : RoutineTest("complementar.db") {}

    void SetUp() override
    {
        // The blocks take no "today" as a parameter, so the dates and the lateness come from this
        // clock. From 15/03 to 14/04 is 16 + 14 = 30 days; another day here changes the 45.00 of
        // interest and the expected issue and settlement dates.
        FDb->Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
        Run("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')");
        Run("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA,"
            " CODIGO_INSTRUCAO_CANCELAMENTO) VALUES (1, '-', 9)");
        Run("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            " VALUES (10, 'CLIENTE', 'J')");
        Run("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', "
            "'R$')");
        Run("UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1");
        Run("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            " VALUES (1, 'A VISTA', 'D')");
        Run("INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
            " DESCRICAO) VALUES (1, 'BOL', 'BOLETO')");
        Run("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO)"
            " VALUES (3, 'COBRANCA SIMPLES', 'CS')");
        Run("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO')");
        Run("INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'ITAU')");
        Run("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            " VALUES (1, 237, 1234)");
        Run("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            " VALUES (2, 341, 4321)");
        // An account reaches its bank through its branch: account 5 by branch 1 to bank 237,
        // account 6 by branch 2 to bank 341. The refusal of an account of another bank depends on
        // this split.
        Run("INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            " SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (5, 1, 1, 555)");
        Run("INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            " SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (6, 1, 2, 666)");
        // Bank 341, account 6 and bank number 12345 differ from what the default request asks for,
        // so a new title that merely copied them from its source would fail the checks.
        Run("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
            " CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO,"
            " DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MORA_DIARIA, MULTA, CODIGO_INDICE,"
            " CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, NUMERO_TITULO_BANCO)"
            " VALUES (100, 1, 1, '500-1', 10, 1, DATE '2024-02-14', DATE '2024-03-15', 1000,"
            " 1.5, 2, 1, 341, 6, 3, '12345')");
        // Title 101 serves two refusals: as a source that is already settled, and as the holder of
        // the number 500-9.
        Run("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
            " NUMERO_TITULO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, DATA_VENCIMENTO, VALOR,"
            " DATA_BAIXA) VALUES (101, 1, '500-9', 10, 1, DATE '2024-03-15', 80,"
            " DATE '2024-03-16')");
        Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
            " VALUES (100, 1, 250, 250, DATE '2024-03-20')");
        // The received total on the title is set to agree with the receipt line above, so both
        // lead to 1000 - 250 = 750 open.
        Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 250"
            " WHERE SEQUENCIAL_TITULO_RECEBER = 100");
    }

    // The defaults form a request that is accepted, so a test changes just the field it is about.
    // The fields are QVariant because some of them must also be passed as null.
    struct Geracao {
        QVariant Titulo = 100;
        QVariant Numero = QStringLiteral("500-2");
        // Goes in as p_conta_contabil and is read back from CODIGO_EMPENHO, where null must stay
        // null.
        QVariant Empenho = QVariant();
        QVariant Especie = 3;
        QVariant Banco = 237;
        // Must be an account of the bank above; changing one of the two without the other makes
        // the request a refused one.
        QVariant Conta = 5;
        QVariant Vencimento = EncodeDate(2024, 4, 30);
        QVariant Origem = QStringLiteral("C");
        QVariant Tipo = QStringLiteral("VT");
    };

    void Gera(const Geracao &g)
    {
        FDb->Execute(
            QStringLiteral("BEGIN ORLEX_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR("
                           "p_sequencial_titulo_receber => :T, p_numero_titulo => :N,"
                           " p_conta_contabil => :CC, p_especie_cobranca => :E, p_banco => :B,"
                           " p_conta_corrente => :C, p_data_vencimento => :V,"
                           " p_origem_processo => :O, p_tipo_valor => :TV); END;"),
            {{QStringLiteral("T"), g.Titulo},
             {QStringLiteral("N"), g.Numero},
             {QStringLiteral("CC"), g.Empenho},
             {QStringLiteral("E"), g.Especie},
             {QStringLiteral("B"), g.Banco},
             {QStringLiteral("C"), g.Conta},
             {QStringLiteral("V"), g.Vencimento},
             {QStringLiteral("O"), g.Origem},
             {QStringLiteral("TV"), g.Tipo}});
    }
    // Takes the key of the source title, not of the generated one.
    void Exclui(double titulo)
    {
        FDb->Execute(QStringLiteral("BEGIN ORLEX_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR("
                                    "p_sequencial_titulo_receber => :T); END;"),
                     {{QStringLiteral("T"), titulo}});
    }

    // Everything the procedures write, as one text to compare before and after a refusal.
    QString Estado()
    {
        QString s;
        // Each query yields one value. The NVL gives an open title a visible "-", so a settlement
        // date left behind by an undo shows up as a difference. The open value is asked without a
        // date and so follows the fixture's clock.
        for (const char *sql :
             {"SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER",
              "SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER",
              "SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER",
              "SELECT NVL(TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY'), '-') FROM ORLEX_FIN.TITULO_RECEBER"
              " WHERE SEQUENCIAL_TITULO_RECEBER = 100",
              "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(100) FROM DUAL"})
            s += QString::fromStdString(Shown(Scalar(QString::fromUtf8(sql)))) + u'|';
        return s;
    }
    // Reads a column of the title generated from title 100, found through the conversion item and
    // not by its number. It needs a generation in place. The column is spliced into the text
    // because a bind can carry a value but not a column name.
    QVariant Novo(const char *column)
    {
        return Scalar(QStringLiteral("SELECT T.%1 FROM ORLEX_FIN.TITULO_RECEBER T"
                                     "  JOIN ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"
                                     "    ON I.SEQUENCIAL_TITULO_DESTINO ="
                                     "       T.SEQUENCIAL_TITULO_RECEBER"
                                     " WHERE I.SEQUENCIAL_TITULO_ORIGEM = 100 AND I.ORIGEM = 'B'")
                          .arg(QLatin1String(column)));
    }
};

// Both cases run on the same database with the same number, 500-2. The second can be accepted only
// because the undo at the end of the first freed that number and reopened title 100.
TEST_F(TituloComplementar, GeraPeloValorAtualizadoOuAbertoEDesfaz)
{
    struct Caso {
        const char *Tipo;
        const char *Origem;
        double Valor;
    };
    // VT takes the updated value, 750 + 45 + 15 = 810, and VA the open value, 750. Pairing them
    // with C and S also runs both process origins.
    for (const Caso &caso : {Caso{"VT", "C", 810.00}, Caso{"VA", "S", 750.00}}) {
        SCOPED_TRACE(caso.Tipo);
        const QString antes = Estado();
        Geracao g;
        g.Tipo = QLatin1String(caso.Tipo);
        g.Origem = QLatin1String(caso.Origem);
        Gera(g);
        EXPECT_DOUBLE_EQ(Novo("VALOR").toDouble(), caso.Valor);
        EXPECT_EQ(Novo("NUMERO_TITULO").toString(), QStringLiteral("500-2"));
        EXPECT_EQ(Novo("CODIGO_BANCO").toInt(), 237);
        EXPECT_EQ(Novo("SEQUENCIAL_CONTA_CORRENTE").toInt(), 5);
        EXPECT_EQ(Novo("ID_ESPECIE_COBRANCA").toInt(), 3);
        EXPECT_FALSE(Novo("CODIGO_EMPENHO").isValid());
        EXPECT_DOUBLE_EQ(Novo("DATA_VENCIMENTO").toDouble(), EncodeDate(2024, 4, 30));
        // The original due date is the new one too; the source's 15/03 is not carried over.
        EXPECT_DOUBLE_EQ(Novo("DATA_VENCIMENTO_ORIGINAL").toDouble(), EncodeDate(2024, 4, 30));
        // The issue date is the clock's day without its time: 10:00 would add a fraction to the
        // number and fail the comparison.
        EXPECT_DOUBLE_EQ(Novo("DATA_EMISSAO").toDouble(), EncodeDate(2024, 4, 14));
        // A lone "." stands for a title without a bank number yet; the source's 12345 stays with
        // the source.
        EXPECT_EQ(Novo("NUMERO_TITULO_BANCO").toString(), QStringLiteral("."));
        EXPECT_DOUBLE_EQ(Novo("MORA_DIARIA").toDouble(), 1.5);
        EXPECT_DOUBLE_EQ(Novo("MULTA").toDouble(), 2);
        EXPECT_EQ(Novo("CODIGO_CLIENTE").toInt(), 10);
        EXPECT_EQ(Novo("SEQUENCIAL_ESPECIE_TITULO").toInt(), 1);
        EXPECT_EQ(Novo("SEQUENCIAL_TITULO_ANTERIOR").toInt(), 100);
        // The 250.00 received belongs to the source and is already deducted from the new value, so
        // it must not be counted again here.
        EXPECT_DOUBLE_EQ(Novo("VALOR_RECEBIDO").toDouble(), 0);
        EXPECT_FALSE(Novo("DATA_BAIXA").isValid());
        // the new title is open for its whole value; the worked title is settled today
        EXPECT_DOUBLE_EQ(
            Scalar(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                  "SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                  " WHERE NUMERO_TITULO = '500-2'"))
                .toDouble(),
            caso.Valor);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT DATA_BAIXA FROM ORLEX_FIN.TITULO_RECEBER"
                                               " WHERE SEQUENCIAL_TITULO_RECEBER = 100"))
                             .toDouble(),
                         EncodeDate(2024, 4, 14));
        EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(100)").toDouble(), 0);
        // Stays at 1 in the second pass as well, since the undo removes the conversion of the
        // first.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"
                                        " WHERE CODIGO_CLIENTE = 10"))
                      .toInt(),
                  1);

        Exclui(100);
        EXPECT_EQ(Estado(), antes);
        // The snapshot holds the open value but not the updated one, so the return of interest and
        // fine is checked apart.
        EXPECT_DOUBLE_EQ(Call("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(100)").toDouble(),
                         810.00);
    }
}

// Each case spoils one field of an accepted request, so the refusal can be traced to that field,
// and the expected fragment of the message tells it from a refusal for another reason.
TEST_F(TituloComplementar, RecusasDaGeracaoNaoEscrevemNada)
{
    struct Caso {
        const char *Nome;
        std::function<void(Geracao &)> Muda;
        const char *Texto;
    };
    // Account 6 is refused because the bank stays 237 while the account is of 341. Two blanks
    // count as an empty number, and bank 1 is not among those planted.
    const Caso casos[] = {
        {"título inexistente", [](Geracao &g) { g.Titulo = 999; }, "não encontrado"},
        {"título baixado", [](Geracao &g) { g.Titulo = 101; }, "já está baixado"},
        {"origem", [](Geracao &g) { g.Origem = QStringLiteral("X"); }, "Origem do processo"},
        {"tipo de valor", [](Geracao &g) { g.Tipo = QStringLiteral("VL"); }, "Tipo de valor"},
        {"número vazio", [](Geracao &g) { g.Numero = QStringLiteral("  "); }, "número"},
        {"número usado", [](Geracao &g) { g.Numero = QStringLiteral("500-9"); }, "500-9"},
        {"banco", [](Geracao &g) { g.Banco = 1; }, "Banco 1"},
        {"conta de outro banco", [](Geracao &g) { g.Conta = 6; }, "não pertence ao banco"},
        {"sem vencimento", [](Geracao &g) { g.Vencimento = QVariant(); }, "vencimento"},
    };
    // Taken once for all the cases: none may write, so a change made by one would also fail those
    // after it.
    const QString antes = Estado();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Geracao g;
        caso.Muda(g);
        try {
            Gera(g);
            // Records the failure without throwing, so the snapshot is still compared and the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(caso.Texto)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(Estado(), antes);
    }
}

TEST_F(TituloComplementar, UmaSoGeracaoPorTituloENenhumaDoGerado)
{
    Gera(Geracao{});
    const double novo = Novo("SEQUENCIAL_TITULO_RECEBER").toDouble();
    const QString depois = Estado();
    Geracao outra;
    // A free number, so neither refusal below can be blamed on 500-2 being taken.
    outra.Numero = QStringLiteral("500-3");
    // Title 100 is by now both settled and already converted, so only the refusal is checked here,
    // not its wording.
    EXPECT_THROW(Gera(outra), EDatabaseError);
    // The generated title is open for 810.00, so being settled cannot be the reason; the message
    // must name its origin.
    outra.Titulo = novo;
    try {
        Gera(outra);
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("originado"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Estado(), depois);
}

TEST_F(TituloComplementar, DesfazerRecusaBoletoERecebimentoDoGerado)
{
    EXPECT_THROW(Exclui(100), EDatabaseError); // nothing generated yet
    Gera(Geracao{});
    const QVariant novo = Novo("SEQUENCIAL_TITULO_RECEBER");
    const QString gerado = Estado();
    // Planta inserts what should block the undo, with :T as the generated title's key, which is
    // known only at run time; Limpa takes it away again.
    struct Caso {
        const char *Nome;
        const char *Planta;
        const char *Limpa;
        const char *Texto;
    };
    // The receipts' clean-up spares title 100, whose 250.00 belongs to the fixture.
    const Caso casos[] = {
        {"boleto", "INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
                   " SEQUENCIAL_TITULO_RECEBER, ORIGEM) VALUES (1, :T, 'N')",
         "DELETE FROM ORLEX_FIN.TITULO_RECEBER_BOLETO", "boleto já foi impresso"},
        {"recebimento", "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                        " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                        " VALUES (:T, 1, 10, 10, DATE '2024-04-14')",
         "DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER <> 100",
         "recebimento"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        FDb->Execute(QString::fromUtf8(caso.Planta), {{QStringLiteral("T"), novo}});
        // Taken after the planting, so the comparison below measures only what the refused undo
        // did.
        const QString planted = Estado();
        try {
            Exclui(100);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(caso.Texto)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(Estado(), planted);
        // Without this the boleto would still be there in the next case and could refuse the undo
        // before the receipt is looked at.
        Run(caso.Limpa);
        EXPECT_EQ(Estado(), gerado);
    }
}

} // namespace
