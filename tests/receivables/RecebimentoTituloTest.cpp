// The settle action on a small suite database: the settlement lines checked to the cent
// against amounts worked out by hand (full, partial, interest, fine, early-payment discount,
// rebate, foreign currency), the checks that stop it, the completion by the letter of the
// type, and the transaction rules (its own savepoint inside the caller's transaction, the work
// rows kept when the completion is left).
#include "receivables/RecebimentoTitulo.h"

#include "platform/db/DBTypes.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>

using namespace orlex::receivables;

namespace {

// Wraps a TDateTime as the variant the engine binds for a date. Without it the plain number would
// be bound as a double.
QVariant Dia(TDateTime d) { return orlex::db::DateTimeToVariant(d); }

const TDateTime Base = EncodeDate(2026, 3, 12); // a Thursday

// Gives each test its own database with the same six titles, settlement types and accounts. The
// tests refer to the rows by their fixed keys, so changing a key or an amount here changes what
// they expect.
class Recebimento : public ::testing::Test {
protected:
    // Opens the database in one of three ways, then fills it with the same rows. It reads Arquivo,
    // so a derived fixture that wants a database file must set the name in its constructor, which
    // gtest runs before SetUp.
    void SetUp() override
    {
        orlex::suite::RegisterSuiteRoutines();
        // The server is used only when no file name was given. A fixture that sets Arquivo gets
        // the embedded file even in a server run, and its test has to skip itself.
        if (orlex::test::OnServer() && Arquivo.isEmpty()) {
            Servidor = std::make_unique<orlex::test::ServerDatabase>(
                QStringLiteral("suite"),
                [](orlex::engine::Connection &c) { orlex::suite::CreateSuiteSchema(c); });
            C = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*C);
        } else if (Arquivo.isEmpty()) {
            C = orlex::test::NewSuiteDatabase(); // a copy of the schema made once
        } else {
            if (!QFileInfo::exists(Arquivo))
                orlex::test::CopySuiteSchema(Arquivo); // the schema made once, copied
            C = orlex::suite::OpenSuiteDatabase(Arquivo);
            // Called on a database that already holds the copied schema, so CreateSuiteSchema has
            // to accept a schema that is there.
            orlex::suite::CreateSuiteSchema(*C);
        }
        // The user must match the rows of TIPO_BAIXA_USUARIO below, which grant types 1 to 6 and
        // leave out 8. The clock stands at noon of the base date (0.5 of a day), so nothing
        // depends on the day the suite runs.
        C->Context().User = QStringLiteral("CAIXA");
        C->Context().Clock = Base + 0.5;
        // The rows are chosen so that each check can fail alone: type 8 has the same letter as
        // type 1 but no grant, type 5 is granted but has the letter J, and company 2 has no row in
        // PARAMETROS. The parameters name accounts by CODIGO_CONTA_CONTABIL (31, 32, 41, 42), not
        // by their sequential key.
        C->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'MATRIZ');\n"
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'CONTABIL');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            "  VALUES (10, 'ALFA', 'J');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            "  VALUES (20, 'BETA', 'J');\n"
            "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'DOLAR');\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO)"
            "  VALUES (7, 'CARTEIRA');\n"
            // accounts: the increments' of the company, the discounts' of the company whose
            // accounts it uses (a row of FILIAL)
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (1, 1, 3101, 'MULTAS', 31);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (2, 1, 3102, 'JUROS', 32);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (3, 2, 4101, 'DESCONTOS', 41);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (4, 2, 4102, 'ABATIMENTOS', 42);\n"
            "INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1);\n"
            "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO1, REC_ACRESCIMO2,"
            "  REC_DESCONTO1, REC_DESCONTO2) VALUES (1, 31, 32, 41, 42);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (1, 'A VISTA', 'D');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (2, 'BANCO', 'B');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (3, 'CANCELAMENTO', 'N');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (4, 'CONVERSAO', 'V');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (5, 'JURIDICO', 'J');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (6, 'CHEQUE', 'C');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (8, 'A VISTA OUTRO', 'D');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('CAIXA', 1);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('CAIXA', 2);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('CAIXA', 3);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('CAIXA', 4);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('CAIXA', 5);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('CAIXA', 6);\n"
            // the cheque type is forbidden for the collection species 7
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_ESPECIE_COBRANCA (CODIGO_TIPO_BAIXA,"
            "  ID_ESPECIE_COBRANCA) VALUES (6, 7);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_ESPECIE_COBRANCA (CODIGO_TIPO_BAIXA,"
            "  ID_ESPECIE_COBRANCA) VALUES (1, 7);\n"));
        // 1: 1,000.00 due 2 March (a Monday), 10 days overdue at the base date: fine 0.2 % =
        //    2.00, interest 0.05 a day = 0.50.
        Titulo(1, "NF-1", 10, 1000, EncodeDate(2026, 3, 2), 0.05, 0.2, QVariant(), 0, 0);
        // 2: 1,000.00 not yet due, 5 % off until the base date, rebate 30.00.
        Titulo(2, "NF-2", 10, 1000, EncodeDate(2026, 4, 30), 0, 0, Base, 5, 30);
        // 3: 500.00 of which 200.00 already settled.
        Titulo(3, "NF-3", 10, 500, EncodeDate(2026, 4, 30), 0, 0, QVariant(), 0, 0);
        // Leaves 300.00 of title 3 open. The date is before Base on purpose: the table test
        // deletes its lines by the base date and must not take this one. It is also the one line
        // that the tests counting the whole table expect to find.
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA"
                                  " (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                                  " VALOR_LIQUIDO, DATA) VALUES (3, 1, 200, 200, :D)"),
                   {{QStringLiteral("D"), Dia(EncodeDate(2026, 3, 1))}});
        // 4: US$ 250.00 (the amounts stay in the title's index), 1.5 % off: 3.75.
        Titulo(4, "NF-4", 10, 250, EncodeDate(2026, 4, 30), 0, 0, Base, 1.5, 0, 2);
        // 5: 333.33 with 1.5 % off (4.99995: 5.00 once stored), of another customer.
        Titulo(5, "NF-5", 20, 333.33, EncodeDate(2026, 4, 30), 0, 0, Base, 1.5, 0);
        // 6: of the collection species 7.
        Titulo(6, "NF-6", 10, 100, EncodeDate(2026, 4, 30), 0, 0, QVariant(), 0, 0);
        // Titulo has no argument for the species, so it is set afterwards. Species 7 is barred for
        // types 1 and 6, which makes this the one title that those types refuse.
        C->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 7"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = 6"));
    }

    // Inserts an open title of company 1. The units differ: mora is an amount per day, multa and
    // desconto are percentages, abatimento is an amount. A null dataDesconto means no discount
    // date, and an indice of 0 is stored as null.
    void Titulo(int chave, const char *numero, int cliente, double valor, TDateTime vencimento,
                double mora, double multa, const QVariant &dataDesconto, double desconto,
                double abatimento, int indice = 0)
    {
        C->Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                " CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO, VALOR, DATA_VENCIMENTO,"
                " MORA_DIARIA, MULTA, DATA_DESCONTO, DESCONTO, ABATIMENTO, CODIGO_INDICE,"
                " DATA_EMISSAO) VALUES (:K, 1, 1, :CL, :N, :V, :VE, :MO, :MU, :DD, :DE, :AB, :I,"
                " :EM)"),
            {{QStringLiteral("K"), chave},
             {QStringLiteral("CL"), cliente},
             {QStringLiteral("N"), QString::fromLatin1(numero)},
             {QStringLiteral("V"), valor},
             {QStringLiteral("VE"), Dia(vencimento)},
             {QStringLiteral("MO"), mora},
             {QStringLiteral("MU"), multa},
             {QStringLiteral("DD"), dataDesconto.isNull() ? QVariant() : Dia(dataDesconto.toDouble())},
             {QStringLiteral("DE"), desconto},
             {QStringLiteral("AB"), abatimento},
             {QStringLiteral("I"), indice == 0 ? QVariant() : QVariant(indice)},
             {QStringLiteral("EM"), Dia(EncodeDate(2026, 2, 1))}});
    }

    // Chooses which amounts go into which column of the settlement line. The first two strings
    // take M and J, the last two D and A; Flags("M", "J", "", "") puts the fine in increment 1 and
    // the interest in increment 2. The letters are case-sensitive and others are ignored.
    void Flags(const char *a1, const char *a2, const char *d1, const char *d2)
    {
        // each: M fine, J interest, D early-payment discount, A rebate
        const auto f = [](const char *s, char c) { return QString::fromLatin1(s).contains(QLatin1Char(c)) ? 1 : 0; };
        // All eight flags are written at every call, those not asked for as 0, so a case never
        // inherits the choice of the one before.
        C->Execute(QStringLiteral(
                       "UPDATE ORLEX_FIN.PARAMETROS SET REC_ACRESCIMO1_MULTA = :A1M,"
                       " REC_ACRESCIMO1_MORA = :A1J, REC_ACRESCIMO2_MULTA = :A2M,"
                       " REC_ACRESCIMO2_MORA = :A2J, REC_DESCONTO1_DESCONTO_ATE = :D1D,"
                       " REC_DESCONTO1_ABATIMENTO = :D1A, REC_DESCONTO2_DESCONTO_ATE = :D2D,"
                       " REC_DESCONTO2_ABATIMENTO = :D2A WHERE CODIGO_EMPRESA = 1"),
                   {{QStringLiteral("A1M"), f(a1, 'M')}, {QStringLiteral("A1J"), f(a1, 'J')},
                    {QStringLiteral("A2M"), f(a2, 'M')}, {QStringLiteral("A2J"), f(a2, 'J')},
                    {QStringLiteral("D1D"), f(d1, 'D')}, {QStringLiteral("D1A"), f(d1, 'A')},
                    {QStringLiteral("D2D"), f(d2, 'D')}, {QStringLiteral("D2A"), f(d2, 'A')}});
    }

    // A request for the current title alone, without marks, whose two callbacks accept whatever
    // they are given. The completion writes nothing itself, so any settlement line found after a
    // type 1 or 3 request was written by the action.
    PedidoBaixa Pedido(int tipo, double atual, TDateTime base = Base)
    {
        PedidoBaixa p;
        p.TipoBaixa = tipo;
        p.TituloAtual = atual;
        p.DataBase = base;
        p.Empresa = 1;
        p.Detalhe = [](LinhaBaixa &) { return true; };
        p.Completa = [](const QVector<LinhaBaixa> &, double) { return true; };
        return p;
    }

    // Reads through the same connection as the action, so it also sees work that is not committed
    // yet. The transaction test depends on that.
    QVariant Valor(const char *sql, const QHash<QString, QVariant> &p = {})
    {
        return orlex::test::ValueOf(*C, QString::fromUtf8(sql), p);
    }

    // Empty for the shared schema copy or the server; a path here selects a database file.
    QString Arquivo;
    // Declared before C so that C, destroyed first, lets go of its connection while the server
    // database still exists.
    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> C;
};

// The settle action of 200 marked titles whose completion writes a line for each work row,
// in a child process on a database file (ORLEX_BAIXA_FILHO names it).
constexpr int PrimeiroLote = 100, TitulosLote = 200;

// The child half of the kill test. In a normal run the variable is not set and it skips; the
// parent starts this same program with the variable and a filter that picks this test.
TEST(RecebimentoFilho, SettlesTheBatch)
{
    const char *arquivo = std::getenv("ORLEX_BAIXA_FILHO");
    if (!arquivo)
        GTEST_SKIP() << "run by the kill test only";
    // This is a plain TEST without the fixture, so it repeats the set-up a new process needs: the
    // routines, the user who is granted type 2, and the clock.
    orlex::suite::RegisterSuiteRoutines();
    auto c = orlex::suite::OpenSuiteDatabase(QString::fromLocal8Bit(arquivo));
    c->Context().User = QStringLiteral("CAIXA");
    c->Context().Clock = Base + 0.5;
    PedidoBaixa p;
    p.TipoBaixa = 2;
    p.DataBase = Base;
    p.Empresa = 1;
    // Keys 100 to 299, the range the parent inserted before it copied the file.
    for (int i = 0; i < TitulosLote; ++i)
        p.Marcados << PrimeiroLote + i;
    // With type 2 the settlement lines are left to the completion, which runs before the action
    // commits. The 200 inserts therefore stand or fall together, and that is what the parent
    // checks after each kill.
    p.Completa = [&](const QVector<LinhaBaixa> &linhas, double) {
        for (const LinhaBaixa &l : linhas)
            GravaRecebimentoFatura(*c, l);
        return true;
    };
    // A failure here gives the process a non-zero exit code, which is how the parent learns of it
    // in the run it does not kill.
    ASSERT_EQ(Baixa(*c, p).Resultado, ResultadoBaixa::Situacao::Baixado);
}

class RecebimentoMorto : public Recebimento {
protected:
    // SetUp reads Arquivo, so the constructor is the last place to set it. Pasta is a member and
    // is already built when this body runs, so its path is valid.
    RecebimentoMorto() { Arquivo = Pasta.filePath(QStringLiteral("baixa.db")); }
    QTemporaryDir Pasta;
};

// Killed at any moment, a settle action leaves every title of it settled by its whole line or
// untouched, and all of them alike.
TEST_F(RecebimentoMorto, ASettlementKilledAnywhereLeavesNoTitleHalfSettled)
{
    if (orlex::test::OnServer())
        GTEST_SKIP() << "the settlement's child process runs on the embedded engine's file";
    // Every title has a different value (100.00 to 299.00) and no fine, interest or discount. Its
    // gross and net must both equal its own value, and a line holding another title's amount would
    // show.
    for (int i = 0; i < TitulosLote; ++i)
        Titulo(PrimeiroLote + i, "LOTE", 10, 100 + i, EncodeDate(2026, 4, 30), 0, 0, QVariant(),
               0, 0);
    // Closes the fixture's connection before the file is copied. The copy takes the main file
    // alone, so rows still waiting in a -wal file beside it would be missing from the model.
    C.reset();
    const QString modelo = Pasta.filePath(QStringLiteral("modelo.db"));
    ASSERT_TRUE(QFile::copy(Arquivo, modelo));
    // Runs the child once on a fresh copy of the model. A matarEm of 0 or more kills it that many
    // milliseconds after it started; a negative one lets it finish.
    const auto roda = [&](int matarEm) {
        // A killed child can leave its -wal and -shm files, and these must not be read against the
        // new copy. The main file has to go too, because QFile::copy does not overwrite an
        // existing file.
        for (const char *fim : {"", "-wal", "-shm"})
            QFile::remove(Arquivo + QLatin1String(fim));
        EXPECT_TRUE(QFile::copy(modelo, Arquivo));
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ORLEX_BAIXA_FILHO"), Arquivo);
        filho.setProcessEnvironment(ambiente);
        // The running test program itself, with its real path resolved through /proc, so this test
        // needs Linux.
        filho.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                    {QStringLiteral("--gtest_filter=RecebimentoFilho.*")});
        EXPECT_TRUE(filho.waitForStarted());
        if (matarEm >= 0) {
            // SIGKILL cannot be caught, so the child gets no chance to roll back or close the
            // file. Whatever is consistent afterwards is so because of what was already on disk.
            QThread::msleep(matarEm);
            ::kill(pid_t(filho.processId()), SIGKILL);
        }
        // Also needed after a kill: the file may be opened or replaced only once the process is
        // gone.
        EXPECT_TRUE(filho.waitForFinished(120000));
        // The exit code counts only in the run left to finish; a killed child has no meaningful
        // one.
        if (matarEm < 0 && filho.exitCode() != 0)
            ADD_FAILURE() << filho.readAllStandardOutput().toStdString();
    };
    QElapsedTimer relogio;
    relogio.start();
    // The run that is not killed shows that the child can settle the batch at all, and its time
    // gives the range for the kills.
    roda(-1);
    // Includes copying the file and starting the process, so the range reaches a little past the
    // commit and some kills can fall after it.
    const int duracao = int(relogio.elapsed());
    // The seed is fixed, so the draws keep the same proportions from run to run; the delays
    // themselves still scale with the measured time.
    QRandomGenerator sorteio(20261218);
    int inteiros = 0, intocados = 0;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        // bounded leaves out its upper limit, hence the + 1: the delays go from 0 to duracao
        // inclusive.
        roda(int(sorteio.bounded(duracao + 1)));
        auto sessao = orlex::suite::OpenSuiteDatabase(Arquivo);
        // Keys from 100 up leave out the fixture's own titles, among them title 3 with its earlier
        // line.
        const int linhas = orlex::test::ValueOf(
                               *sessao, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                                       " WHERE SEQUENCIAL_TITULO_RECEBER >= 100"))
                               .toInt();
        // every line settles its title's whole value, one line a title
        const int inteirasPorTitulo =
            orlex::test::ValueOf(
                *sessao,
                QStringLiteral("SELECT COUNT(DISTINCT T.SEQUENCIAL_TITULO_RECEBER)"
                               "  FROM ORLEX_FIN.TITULO_RECEBER T, ORLEX_FIN.RECEBIMENTO_FATURA R"
                               " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                               "   AND R.VALOR_BRUTO = T.VALOR AND R.VALOR_LIQUIDO = T.VALOR"
                               "   AND T.SEQUENCIAL_TITULO_RECEBER >= 100"))
                .toInt();
        EXPECT_TRUE(linhas == 0 || linhas == TitulosLote) << "tentativa " << tentativa << ": " << linhas;
        // Counting distinct titles also catches a title settled twice while another is missed: 200
        // lines would then match only 199 titles. With no lines both counts are 0.
        EXPECT_EQ(inteirasPorTitulo, linhas) << "tentativa " << tentativa;
        (linhas == 0 ? intocados : inteiros) += 1;
    }
    // both outcomes were reached (the kills fell before and after the commit)
    std::printf("killed settlements: %d untouched, %d whole\n", intocados, inteiros);
}

// Each case sets the flags, settles one title with type 1, reads back the line written and deletes
// it, so that the next case finds the title open again.
TEST_F(Recebimento, TheWriteOffLineOfEachSettlementToTheCent)
{
    // The net is the open value plus fine and interest, however the flags share them out: 1,000.00
    // + 2.00 + 0.50 = 1,002.50, even where the fine is written in both increments. Discounts are
    // recorded beside it without lowering it, as in the case with 50.00 and 30.00 and a net of
    // 1,000.00.
    const struct {
        const char *Caso;
        int Titulo;
        // Decides both whether the title is overdue and whether its discount still holds, and
        // becomes the date of the line.
        TDateTime Base;
        const char *A1, *A2, *D1, *D2;
        double Bruto, Liquido, Acrescimo1, Acrescimo2, Desconto1, Desconto2;
        int ContaA1, ContaA2, ContaD1, ContaD2; // keys written, 0 for none
    } casos[] = {
        {"full, overdue: fine and interest in increment 1", 1, Base, "MJ", "", "", "",
         1000, 1002.50, 2.50, 0, 0, 0, 31, 0, 0, 0},
        {"fine in 1, interest in 2", 1, Base, "M", "J", "", "", 1000, 1002.50, 2.00, 0.50, 0, 0,
         31, 32, 0, 0},
        {"the fine in both increments", 1, Base, "M", "M", "", "", 1000, 1002.50, 2.00, 2.00, 0,
         0, 31, 32, 0, 0},
        {"not overdue: no increments whatever the flags", 2, Base, "MJ", "MJ", "", "", 1000,
         1000, 0, 0, 0, 0, 0, 0, 0, 0},
        {"on the discount date: 5 % off and the rebate", 2, Base, "", "", "D", "A", 1000, 1000,
         0, 0, 50.00, 30.00, 0, 0, 41, 42},
        {"a day after: the rebate only", 2, Base + 1, "", "", "D", "A", 1000, 1000, 0, 0, 0,
         30.00, 0, 0, 0, 42},
        {"discount and rebate in discount 1", 2, Base, "", "", "DA", "", 1000, 1000, 0, 0,
         80.00, 0, 0, 0, 41, 0},
        {"partial: the open value after an earlier line", 3, Base, "MJ", "", "DA", "", 300,
         300, 0, 0, 0, 0, 0, 0, 0, 0},
        {"foreign currency, in the title's index", 4, Base, "", "", "D", "", 250, 250, 0, 0,
         3.75, 0, 0, 0, 41, 0},
        {"a discount of 4.99995 stored as 5.00", 5, Base, "", "", "", "D", 333.33, 333.33, 0,
         0, 0, 5.00, 0, 0, 0, 42},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        Flags(c.A1, c.A2, c.D1, c.D2);
        const ResultadoBaixa r = Baixa(*C, Pedido(1, c.Titulo, c.Base));
        ASSERT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado) << r.Mensagem.toStdString();
        const QHash<QString, QVariant> k{{QStringLiteral("K"), c.Titulo}};
        // Title 3 also has its earlier line of 200.00, hence two.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :K",
                        k)
                      .toInt(),
                  c.Titulo == 3 ? 2 : 1);
        // The newest line comes first, so for title 3 this reads the new 300.00 and not the
        // earlier 200.00. A null column reads as 0, so an account left null and one stored as 0
        // look the same here.
        const auto coluna = [&](const char *n) {
            return Valor(QStringLiteral("SELECT %1 FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = :K"
                                        " ORDER BY SEQUENCIAL_RECEBIMENTO_FATURA DESC")
                             .arg(QLatin1String(n))
                             .toUtf8()
                             .constData(),
                         k)
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(coluna("VALOR_BRUTO"), c.Bruto);
        EXPECT_DOUBLE_EQ(coluna("VALOR_LIQUIDO"), c.Liquido);
        EXPECT_DOUBLE_EQ(coluna("ACRESCIMO1"), c.Acrescimo1);
        EXPECT_DOUBLE_EQ(coluna("ACRESCIMO2"), c.Acrescimo2);
        EXPECT_DOUBLE_EQ(coluna("DESCONTO1"), c.Desconto1);
        // The comparison allows only the last few bits of a double, so 4.99995 left unrounded for
        // title 5 (333.33 x 1.5 %) would not pass as 5.00.
        EXPECT_DOUBLE_EQ(coluna("DESCONTO2"), c.Desconto2);
        EXPECT_EQ(coluna("CONTA_ACRESCIMO1"), c.ContaA1);
        EXPECT_EQ(coluna("CONTA_ACRESCIMO2"), c.ContaA2);
        EXPECT_EQ(coluna("CONTA_DESCONTO1"), c.ContaD1);
        EXPECT_EQ(coluna("CONTA_DESCONTO2"), c.ContaD2);
        EXPECT_DOUBLE_EQ(coluna("DATA"), c.Base);
        // The condition on the date keeps the line of 1 March of title 3. Were the new line left
        // behind, titles 1 and 2 would have nothing open for the cases that use them again.
        C->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :K AND DATA = :D"),
                   {{QStringLiteral("K"), c.Titulo}, {QStringLiteral("D"), Dia(c.Base)}});
    }
}

TEST_F(Recebimento, TheLineDetailsEditIsWhatIsWrittenAndLeavingItWritesNothing)
{
    Flags("MJ", "", "", "");
    PedidoBaixa p = Pedido(1, 1);
    // a partial settlement typed in the detail
    p.Detalhe = [](LinhaBaixa &l) {
        // The callback gets the line already calculated, by reference; what it leaves in it is
        // what the action writes.
        EXPECT_DOUBLE_EQ(l.ValorLiquido, 1002.50);
        l.ValorBruto = 400;
        // With the increment at 0 its account must go as well, which is the 0 in the middle of the
        // text expected below.
        l.Acrescimo1 = 0;
        l.ValorLiquido = 400;
        l.Observacao = QStringLiteral("parcial");
        return true;
    };
    ASSERT_EQ(Baixa(*C, p).Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(Valor("SELECT VALOR_BRUTO || '/' || CONTA_ACRESCIMO1 || '/' || OBSERVACAO"
                    " FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                  .toString(),
              u"400/0/parcial");
    // 1,000.00 less the 400.00 typed. The fine and interest are not part of the open value.
    EXPECT_DOUBLE_EQ(Valor("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1) FROM DUAL")
                         .toDouble(),
                     600);

    // "Sair": nothing written, the work row stays until the next settle action
    p = Pedido(1, 2);
    // False from the detail abandons the action after the work row was written, which is why that
    // row is looked for below.
    p.Detalhe = [](LinhaBaixa &) { return false; };
    EXPECT_EQ(Baixa(*C, p).Resultado, ResultadoBaixa::Situacao::Abandonado);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 2")
                  .toInt(),
              0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 2 AND SEQUENCIAL_MOVIMENTO_BANCARIO = 1"
                    "   AND SEQUENCIAL_CHEQUE_PRE = 1")
                  .toInt(),
              1);
    ASSERT_EQ(Baixa(*C, Pedido(1, 3)).Resultado, ResultadoBaixa::Situacao::Baixado);
    // The one row left is that of title 3: starting a new action removed the row abandoned for
    // title 2, and completing it does not remove its own.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO").toInt(), 1);
}

TEST_F(Recebimento, ACancellationInAFullReturnWritesEveryAmountAndAccountAsZero)
{
    // With these flags title 1 would normally have 2.50 in each increment and a gross of 1,000.00,
    // so the zeros below come from the full return and not from empty data.
    Flags("MJ", "MJ", "DA", "DA");
    PedidoBaixa p = Pedido(3, 1);
    p.DevolucaoIntegral = true;
    ASSERT_EQ(Baixa(*C, p).Resultado, ResultadoBaixa::Situacao::Baixado);
    // Adding the ten columns tests for null as well: a single null would make the whole sum null,
    // and the text would no longer be 0/3.
    EXPECT_EQ(Valor("SELECT VALOR_BRUTO + VALOR_LIQUIDO + ACRESCIMO1 + ACRESCIMO2 + DESCONTO1"
                    " + DESCONTO2 + CONTA_ACRESCIMO1 + CONTA_ACRESCIMO2 + CONTA_DESCONTO1"
                    " + CONTA_DESCONTO2 || '/' || CODIGO_TIPO_BAIXA"
                    " FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                  .toString(),
              u"0/3");
}

TEST_F(Recebimento, TheChecksStopTheActionWithTheirMessagesAndWriteNothing)
{
    Flags("MJ", "", "", "");
    // Of the two marked titles only NF-6 is of the barred species, so the message must name it
    // alone.
    PedidoBaixa marcados = Pedido(6, 0);
    marcados.Marcados = {1, 6};
    PedidoBaixa automatico = Pedido(6, 6); // the criterion picks titles one by one
    automatico.Marcados = {1};
    // With this set the current title, 6, is checked along with the marked one, 1.
    automatico.MarcaAtual = true;
    PedidoBaixa clientes = Pedido(4, 0);
    // Title 1 belongs to customer 10 and title 5 to customer 20; type 4 is the conversion.
    clientes.Marcados = {1, 5};
    PedidoBaixa semParametros = Pedido(1, 1);
    semParametros.Empresa = 2;
    // The refusals for type 8 (not granted) and type 99 (no such row) carry an empty message, so a
    // caller must go by Resultado and not by whether there is a text. Aviso is set only where the
    // parameters are missing.
    const struct {
        const char *Caso;
        PedidoBaixa Pedido;
        const char *Mensagem;
        bool Aviso;
    } casos[] = {
        {"type 0", Pedido(0, 1), "Tipo de baixa inválida !", false},
        {"a type the user may not use", Pedido(8, 1), "", false},
        {"no such type", Pedido(99, 1), "", false},
        {"a letter not settled here", Pedido(5, 1),
         "Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', "
         "'Banco', 'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'.",
         false},
        {"a marked title of a forbidden species", marcados,
         "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) "
         "título(s): NF-6!",
         false},
        {"the title marked by the criterion", automatico,
         "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) "
         "título(s): NF-6!",
         false},
        {"the single title of a cash settlement", Pedido(1, 6),
         "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) "
         "título(s): NF-6!",
         false},
        {"no settlement parameters", semParametros,
         "Atenção! É preciso configurar a tabela de parâmetros financeiros!", true},
        {"a conversion of two customers' titles", clientes,
         "ATENÇÃO: Os titulos devem ser do mesmo cliente !", false},
        {"a title settled meanwhile", Pedido(1, 77),
         "Título receber inexistente nesta empresa ou já liquidado !", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        // A copy, since the cases are const and the completion is replaced to record whether it
        // was called.
        PedidoBaixa p = c.Pedido;
        bool completou = false;
        p.Completa = [&](const QVector<LinhaBaixa> &, double) { return completou = true; };
        const ResultadoBaixa r = Baixa(*C, p);
        EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Recusado);
        EXPECT_EQ(r.Mensagem, QString::fromUtf8(c.Mensagem));
        EXPECT_EQ(r.Aviso, c.Aviso);
        EXPECT_FALSE(completou);
        // No transaction was open before the call, so a refusal must not leave one behind.
        EXPECT_FALSE(C->InTransaction());
        // The one line is the earlier settlement of title 3 from SetUp.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA").toInt(), 1);
    }
}

TEST_F(Recebimento, MarkedTitlesGiveOneWorkRowEachInTheListsOrderWithTheirTotal)
{
    Flags("MJ", "", "", "A");
    // Title 3 is the current one, but it is passed over as long as there are marks.
    PedidoBaixa p = Pedido(2, 3);
    // Against the order of the keys on purpose, so that rows sorted by key would fail the
    // comparison of vistos.
    p.Marcados = {2, 1};
    QVector<double> vistos;
    double total = 0;
    p.Completa = [&](const QVector<LinhaBaixa> &linhas, double t) {
        for (const LinhaBaixa &l : linhas)
            vistos << l.Titulo;
        total = t;
        return true;
    };
    ASSERT_EQ(Baixa(*C, p).Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(vistos, (QVector<double>{2, 1}));
    // 1,000.00 for title 2 and 1,002.50 for title 1. The rebate of 30.00 is recorded in the row
    // but not taken off the total.
    EXPECT_DOUBLE_EQ(total, 2002.50);
    // accounts only beside an amount that is not 0
    EXPECT_EQ(Valor("SELECT NVL(CONTA_ACRESCIMO1, 0) || '/' || NVL(CONTA_ACRESCIMO2, 0) || '/'"
                    " || NVL(CONTA_DESCONTO2, 0) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 2 AND DESCONTO2 = 30")
                  .toString(),
              u"0/0/42");
    EXPECT_EQ(Valor("SELECT NVL(CONTA_ACRESCIMO1, 0) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 1 AND ACRESCIMO1 = 2.5")
                  .toInt(),
              31);
    // no marks: the current title
    p.Marcados.clear();
    // The completion appends to this list through its reference, so the titles of the first action
    // have to be cleared.
    vistos.clear();
    ASSERT_EQ(Baixa(*C, p).Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(vistos, (QVector<double>{3}));
    // The rows of titles 2 and 1 are gone; only the row of title 3 from this action remains.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO").toInt(), 1);
}

TEST_F(Recebimento, TheActionUndoesOnlyItsOwnWorkInsideTheCallersTransaction)
{
    Flags("MJ", "", "", "");
    // The caller's own transaction. The action must work inside it, neither committing nor rolling
    // it back.
    C->StartTransaction();
    C->Execute(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET RAZAO_SOCIAL = 'DEVOLUCAO'"
                              " WHERE CODIGO_CLIENTE = 10"));
    // a completion that fails: its writes and the action's go, the caller's stay
    PedidoBaixa p = Pedido(2, 1);
    // Writes first and then throws, so there is something to undo besides the action's own rows.
    p.Completa = [&](const QVector<LinhaBaixa> &, double) -> bool {
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA"
                                  " (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, DATA)"
                                  " VALUES (1, 2, SYSDATE)"));
        throw std::runtime_error("falhou");
    };
    // The exception reaches the caller unchanged, after the action has undone its part.
    EXPECT_THROW(Baixa(*C, p), std::runtime_error);
    ASSERT_TRUE(C->InTransaction());
    EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10")
                  .toString(),
              u"DEVOLUCAO");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                  .toInt(),
              0);
    // a completed settlement is the caller's to commit or undo
    ASSERT_EQ(Baixa(*C, Pedido(1, 1)).Resultado, ResultadoBaixa::Situacao::Baixado);
    ASSERT_TRUE(C->InTransaction());
    // Had the action committed by itself, the settlement line and the changed name would both
    // survive this.
    C->Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                  .toInt(),
              0);
    EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10")
                  .toString(),
              u"ALFA");
}

TEST_F(Recebimento, TheWorkTableKeepsTwoDecimalsAndRefusesAnAmountThatDoesNotFit)
{
    // Built by hand and sent straight to GravaTrabalho and LeTrabalho, without the checks and
    // calculations of the action.
    LinhaBaixa l;
    l.Titulo = 1;
    l.TipoBaixa = 1;
    // Six in the evening; the row keeps the day only, so it reads back as Base.
    l.Data = Base + 0.75;
    l.ChaveAcrescimo1 = 31; // beside an amount of 0: stored null
    // The largest amount that fits: six digits before the point and two after.
    l.Desconto1 = 999999.99;
    l.ChaveDesconto1 = 41;
    GravaTrabalho(*C, l);
    const std::optional<LinhaBaixa> lido = LeTrabalho(*C, 1);
    ASSERT_TRUE(lido);
    EXPECT_TRUE(lido->ChaveAcrescimo1.isNull());
    EXPECT_EQ(lido->ChaveDesconto1.toInt(), 41);
    EXPECT_DOUBLE_EQ(lido->Desconto1, 999999.99);
    EXPECT_DOUBLE_EQ(lido->Data, Base);
    l.Titulo = 2;
    // One digit more than fits. The write has to throw rather than cut the amount, and LeTrabalho
    // must then find no row for title 2.
    l.Acrescimo1 = 1000000.00;
    EXPECT_ANY_THROW(GravaTrabalho(*C, l));
    EXPECT_FALSE(LeTrabalho(*C, 2));
}

} // namespace
