// Cancelling and changing settled items on a small suite database: each kind of item cancelled
// whole with nothing else touched, a title removed from a bank movement (the movement's value
// recounted, or the movement deleted with its last title), the right to cancel checked by the
// cancelling functions themselves, a failure planted late in the work undoing all of it (inside
// the caller's transaction and in one of its own), and the change of a settled line's accounts
// writing those four columns of that line only.
#include "receivables/CancelamentoBaixa.h"
#include "receivables/ListaTrabalhoRecebimento.h"

#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace orlex::receivables;

namespace {

// Turns a TDateTime into the variant bound to the date parameters of the statements below.
QVariant Dia(TDateTime d)
{
    return orlex::db::DateTimeToVariant(d);
}

// A whole day number, so adding a fraction gives an hour of that day and adding 9 gives
// 21/03/2026.
const TDateTime Base = EncodeDate(2026, 3, 12);

// Every row of the settlement records and the titles' settlement columns, as text.
const char *const Registros[] = {
    "SELECT SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, VALOR_LIQUIDO,"
    " CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO"
    " FROM ORLEX_FIN.RECEBIMENTO_FATURA ORDER BY 1",
    "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, VALOR_LIQUIDO,"
    " ACRESCIMO1, DESCONTO1, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1,"
    " CONTA_DESCONTO2, DATA FROM ORLEX_FIN.RECEBIMENTO_TITULO ORDER BY 1, 2",
    "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR, DOCUMENTO FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
    " ORDER BY 1",
    "SELECT ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, VALOR_LIQUIDO,"
    " CONTA_ACRESCIMO1 FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE ORDER BY 1",
    "SELECT ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE"
    " FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE ORDER BY 1",
    "SELECT SEQUENCIAL_CHEQUE_PRE, VALOR FROM ORLEX_FIN.CHEQUE_PRE ORDER BY 1",
    "SELECT SEQUENCIAL_CONVERSAO, CODIGO_CLIENTE FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"
    " ORDER BY 1",
    "SELECT SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM,"
    " SEQUENCIAL_TITULO_DESTINO FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER ORDER BY 1",
    "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_RECEBIDO, CODIGO_TIPO_BAIXA, DATA_BAIXA,"
    " USUARIO_BAIXA FROM ORLEX_FIN.TITULO_RECEBER ORDER BY 1",
};

class Cancelamento : public ::testing::Test {
protected:
    void SetUp() override
    {
        orlex::suite::RegisterSuiteRoutines();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        C = Suite->Connection();
        // The right to cancel is looked up for this user. CAIXA matches the USERNAME of the
        // employee inserted below with CANCELAR_LIQUIDACAO 1; CONFERENTE is inserted without that
        // column.
        C->Context().User = QStringLiteral("CAIXA");
        // Half a day past Base is noon of 12/03/2026; a fixed clock keeps the results apart from
        // the day the tests run.
        C->Context().Clock = Base + 0.5;
        // The accounts have a number and a key that differ: 3101 has the key 31 and 4101 the key
        // 41. Settled lines store the key while the work list is given the number, so a check can
        // tell which of the two was written.
        C->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'MATRIZ');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            "  VALUES (10, 'ALFA', 'J');\n"
            "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'BANCO');\n"
            "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            "  VALUES (1, 1, 100);\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (1, 1, 1, 12345);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (1, 1, 3101, 'MULTAS', 31);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (2, 1, 4101, 'DESCONTOS', 41);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (1, 'A VISTA', 'D');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (2, 'BANCO', 'B');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (4, 'CONVERSAO', 'V');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (6, 'CHEQUE', 'C');\n"
            "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME,"
            "  CANCELAR_LIQUIDACAO) VALUES (1, 'CAIXA', 'CAIXA', 1);\n"
            "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME)"
            "  VALUES (2, 'CONFERENTE', 'CONFERENTE');\n"));
        // The six titles start as received in full, 100 of 100, with type, date and user of
        // settlement filled. Opening a title again therefore changes all four columns, which the
        // removal test reads back.
        for (int t = 1; t <= 6; ++t)
            C->Execute(QStringLiteral(
                           "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO,"
                           " VALOR, DATA_VENCIMENTO, DATA_EMISSAO, VALOR_RECEBIDO,"
                           " CODIGO_TIPO_BAIXA, DATA_BAIXA, USUARIO_BAIXA)"
                           " VALUES (:K, 1, 1, 10, :N, 100, :VE, :EM, 100, 2, :VE, 'CAIXA')"),
                       {{QStringLiteral("K"), t},
                        {QStringLiteral("N"), QStringLiteral("NF-%1").arg(t)},
                        {QStringLiteral("VE"), Dia(Base)},
                        {QStringLiteral("EM"), Dia(EncodeDate(2026, 2, 1))}});
        // movement 50: three titles of 60.00, 40.00 and 25.00; movement 51: one title
        Movimento(50, 125, {{1, 60}, {2, 40}, {3, 25}});
        // A movement with a single line, for the case in which taking a title out leaves nothing
        // behind.
        Movimento(51, 100, {{4, 100}});
        // a direct write-off of title 5, with its accounts
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA"
                                  " (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                                  " VALOR_LIQUIDO, ACRESCIMO1, CONTA_ACRESCIMO1, DATA, OBSERVACAO)"
                                  " VALUES (5, 1, 100, 102, 2, 31, :D, 'CAIXA')"),
                   {{QStringLiteral("D"), Dia(Base)}});
        // a cheque settlement of titles 2 and 6 with the cheques 70 and 71, each tied to both
        for (int cheque : {70, 71})
            C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE,"
                                      " CODIGO_EMPRESA, CODIGO_CLIENTE, VALOR, DATA, VENCIMENTO)"
                                      " VALUES (:K, 1, 10, 70, :D, :D)"),
                       {{QStringLiteral("K"), cheque}, {QStringLiteral("D"), Dia(Base)}});
        int link = 0;
        for (int linha : {80, 81}) {
            C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"
                                      " (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,"
                                      " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                                      " VALUES (:K, :T, 6, 70, 70, :D)"),
                       {{QStringLiteral("K"), linha},
                        {QStringLiteral("T"), linha == 80 ? 2 : 6},
                        {QStringLiteral("D"), Dia(Base)}});
            for (int cheque : {70, 71})
                C->Execute(
                    QStringLiteral(
                        "INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE,"
                        " ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE)"
                        " VALUES (:K, :L, :C)"),
                    {{QStringLiteral("K"), ++link},
                     {QStringLiteral("L"), linha},
                     {QStringLiteral("C"), cheque}});
        }
        // a conversion of title 3 into titles 5 and 6
        C->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, "
            "CODIGO_CLIENTE) VALUES (700, NULL, 10);\n"
            "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, "
            "SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) VALUES (1, "
            "700, 3, NULL);\n"
            "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, "
            "SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) VALUES (2, "
            "700, NULL, 6);\n"
            "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, "
            "SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) VALUES (3, "
            "700, NULL, 5);\n"
            "INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, "
            "CODIGO_CLIENTE) VALUES (701, NULL, 10);\n"
            "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, "
            "SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) VALUES (4, "
            "701, 4, NULL);\n"));
        // The insert above gives no key for the write-off, so the one it received is read back.
        // The query needs no WHERE while the table holds this single row; a second write-off in
        // SetUp would make the choice uncertain.
        Fatura = orlex::test::ValueOf(*C, QStringLiteral("SELECT SEQUENCIAL_RECEBIMENTO_FATURA"
                                                         " FROM ORLEX_FIN.RECEBIMENTO_FATURA"))
                     .toDouble();
    }

    // Writes a bank movement and one settlement line for each pair of title and amount. The total
    // is stored as given and not added up here, so the caller must pass the sum of the lines, as
    // in 60 + 40 + 25 = 125 for movement 50; the recount after a removal is checked against such
    // sums. Each line gets equal gross and net values and the discount account 41, which the test
    // of changed accounts relies on when it puts the old values back.
    void Movimento(int chave, double valor, std::initializer_list<std::pair<int, double>> linhas)
    {
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO"
                                  " (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
                                  " SEQUENCIAL_CONTA_CORRENTE, DATA, DOCUMENTO, VALOR, ORIGEM)"
                                  " VALUES (:K, 1, 1, :D, 'DIVERSOS', :V, 'R')"),
                   {{QStringLiteral("K"), chave},
                    {QStringLiteral("D"), Dia(Base)},
                    {QStringLiteral("V"), valor}});
        for (const auto &[titulo, liquido] : linhas)
            C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO"
                                      " (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER,"
                                      " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA,"
                                      " CONTA_DESCONTO1)"
                                      " VALUES (:M, :T, 2, :V, :V, :D, 41)"),
                       {{QStringLiteral("M"), chave},
                        {QStringLiteral("T"), titulo},
                        {QStringLiteral("V"), liquido},
                        {QStringLiteral("D"), Dia(Base)}});
    }

    // The rows of one of the Registros, one line each.
    QStringList Linhas(const char *sql)
    {
        auto q = C->Prepare(QString::fromLatin1(sql));
        q->Reset();
        QStringList linhas;
        while (q->Step()) {
            QStringList valores;
            // A null becomes "-" and so stays distinct from 0 and from an empty text when
            // snapshots are compared. The first conversion item, with no destination title, reads
            // 1|700|3|-.
            for (int i = 0; i < q->ColumnCount(); ++i)
                valores << (q->IsNull(i) ? QStringLiteral("-") : q->Value(i).toString());
            linhas << valores.join(u'|');
        }
        q->Reset();
        return linhas;
    }
    // One list of rows for each query of Registros, in the same order, so index i means the same
    // table in two snapshots. Two snapshots can be compared with == because the queries sort by
    // key; a new query needs an ORDER BY that leaves no ties, or equal data could compare as
    // different.
    QList<QStringList> Tudo()
    {
        QList<QStringList> tudo;
        for (const char *sql : Registros)
            tudo << Linhas(sql);
        return tudo;
    }
    // Takes the statement from its FROM onwards, with or without a WHERE, as the lists in
    // Caso::Some hold it.
    int Conta(const QString &sql)
    {
        return orlex::test::ValueOf(*C, QStringLiteral("SELECT COUNT(*) ") + sql).toInt();
    }

    // Members are destroyed in reverse order, so the test's hold on the connection is dropped
    // before the Suite it came from goes.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> C;
    double Fatura = 0;
};

// Each kind cancelled: its records are gone, and every other record is as it was.
TEST_F(Cancelamento, EachKindOfItemIsCancelledWholeAndNothingElse)
{
    // Taken before any transaction starts. It serves twice in each case: as the set of rows that
    // may still exist after the cancellation, and as the state that the rollback has to bring
    // back.
    const QList<QStringList> antes = Tudo();
    // In the items below 0 marks a key that is not given, so a write-off key of 0 would turn the
    // first case into something else.
    ASSERT_GT(Fatura, 0);
    struct Caso {
        const char *Nome;
        ItemBaixa Item;
        TipoItemBaixa Tipo;
        QStringList Some; // FROM clauses that must count 0 afterwards
    };
    // The kind follows from which keys are filled. Write-off and conversion both use the first
    // place, and the title in the second sets {Fatura, 5, 0, 0} apart from {700, 0, 0, 0};
    // movement and cheque have the third and fourth places to themselves. The cheque case expects
    // both settlement tables to be empty although cheque 71 stays, since each line is tied to
    // cheque 70 as well.
    const Caso casos[] = {
        {"direct write-off",
         {Fatura, 5, 0, 0},
         TipoItemBaixa::Fatura,
         {QStringLiteral("FROM ORLEX_FIN.RECEBIMENTO_FATURA")}},
        {"bank movement of three titles",
         {0, 0, 50, 0},
         TipoItemBaixa::Movimento,
         {QStringLiteral(
              "FROM ORLEX_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 50"),
          QStringLiteral(
              "FROM ORLEX_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 50")}},
        {"cheque",
         {0, 0, 0, 70},
         TipoItemBaixa::Cheque,
         {QStringLiteral("FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 70"),
          QStringLiteral("FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"),
          QStringLiteral("FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE")}},
        {"conversion",
         {700, 0, 0, 0},
         TipoItemBaixa::Conversao,
         {QStringLiteral(
              "FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = 700"),
          QStringLiteral(
              "FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = 700")}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        EXPECT_EQ(TipoDoItem(caso.Item), caso.Tipo);
        // Opened here so that the rollback at the end of the case gives the next one the full data
        // again.
        C->StartTransaction();
        CancelaBaixa(*C, caso.Item);
        EXPECT_TRUE(C->InTransaction()); // the caller's transaction is still the caller's
        for (const QString &de : caso.Some)
            EXPECT_EQ(Conta(de), 0) << de.toStdString();
        // what the item did not hold is untouched: the rows lost are exactly the item's
        const QList<QStringList> depois = Tudo();
        // Two checks together pin the result. Each row left must be found unchanged among the
        // earlier rows, so an altered or added row fails, and the count of missing rows must equal
        // the size of the item. The titles' own rows are in the snapshots too, so CancelaBaixa is
        // expected here to leave their settlement columns as they were.
        int perdidas = 0;
        for (int i = 0; i < antes.size(); ++i) {
            for (const QString &linha : depois[i])
                EXPECT_TRUE(antes[i].contains(linha)) << linha.toStdString();
            perdidas += int(antes[i].size() - depois[i].size());
        }
        // The write-off is 1 row; movement 50 is 1 and its 3 lines; the cheque is 1, with 2
        // settlement lines and 4 ties, which makes 7; conversion 700 is 1 and its 3 items. The
        // order must follow casos.
        const int esperadas[] = {1, 4, 7, 4}; // rows of the item
        // The distance from the start of the array is the index of the case. This holds because
        // the loop variable is a reference into casos; a copy would have an unrelated address.
        EXPECT_EQ(perdidas, esperadas[&caso - casos]);
        C->Rollback();
        EXPECT_EQ(Tudo(), antes);
    }
    // alone, the cancellation commits its own transaction
    CancelaBaixa(*C, {0, 0, 51, 0});
    // No transaction was open before this call, so the one it worked in has to be closed when it
    // returns.
    EXPECT_FALSE(C->InTransaction());
    // Movement 50 came back with the rollback of its case, so of the two movements just 51 is
    // missing.
    EXPECT_EQ(Conta(QStringLiteral("FROM ORLEX_FIN.MOVIMENTO_BANCARIO")), 1);
    // An item with no key at all is an error and not a cancellation of nothing.
    EXPECT_THROW(CancelaBaixa(*C, {}), EDatabaseError);
}

// One title taken out of a bank movement: its line goes, the title is open again, and the
// movement keeps the sum of the lines left or goes with its last line.
TEST_F(Cancelamento, RemovingATitleRecountsOrDeletesTheMovement)
{
    // Restantes and Valor describe the movement after the removal, not the line taken out; with
    // Excluido true both are 0.
    struct Caso {
        int Movimento, Titulo;
        int Restantes;
        double Valor;
        bool Excluido;
    };
    const Caso casos[] = {
        {50, 1, 2, 65.00, false}, // 60.00 out: 40.00 + 25.00 left
        {50, 2, 2, 85.00, false}, // 40.00 out: 60.00 + 25.00 left
        {51, 4, 0, 0, true},      // the last title: the movement goes
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Titulo);
        // The two cases on movement 50 each need its three lines. Without the rollback below, the
        // second would find title 1 already out and leave 25.00 instead of 85.00.
        C->StartTransaction();
        const RemocaoMovimento r = RemoveTituloMovimento(*C, caso.Movimento, caso.Titulo);
        EXPECT_EQ(r.LinhasRestantes, caso.Restantes);
        EXPECT_DOUBLE_EQ(r.Valor, caso.Valor);
        EXPECT_EQ(r.MovimentoExcluido, caso.Excluido);
        const QHash<QString, QVariant> k{{QStringLiteral("T"), caso.Titulo}};
        // Reads the stored movement as well, since the returned figures alone would not show that
        // it was updated. TextOf gives "<no row>" for a deleted movement, and the 'g' format
        // writes 65.00 as 65, without the decimals, to match the text of the column.
        EXPECT_EQ(
            orlex::test::TextOf(*C,
                                QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
                                               " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M"),
                                {{QStringLiteral("M"), caso.Movimento}}),
            caso.Excluido ? QStringLiteral("<no row>") : QString::number(caso.Valor, 'g', 15));
        EXPECT_EQ(Conta(QStringLiteral("FROM ORLEX_FIN.RECEBIMENTO_TITULO WHERE"
                                       " SEQUENCIAL_TITULO_RECEBER = %1")
                            .arg(caso.Titulo)),
                  0);
        EXPECT_EQ(orlex::test::TextOf(
                      *C,
                      QStringLiteral("SELECT VALOR_RECEBIDO || '/' || NVL(CODIGO_TIPO_BAIXA, -1)"
                                     " || '/' || NVL(USUARIO_BAIXA, '-') || '/' ||"
                                     " NVL(TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY'), '-')"
                                     " FROM ORLEX_FIN.TITULO_RECEBER"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                      k),
                  QStringLiteral("0/-1/-/-"));
        C->Rollback();
    }
}

// A user whose employee row does not allow cancelling (or who has none) is refused by the
// functions themselves, and nothing is written.
TEST_F(Cancelamento, AUserWithoutTheRightIsRefusedByTheFunctions)
{
    // Shows first that the fixture's user has the right, so the zeros below come from the change
    // of user and not from a lookup that finds nobody.
    EXPECT_EQ(PermiteCancelar(*C), 1);
    const QList<QStringList> antes = Tudo();
    // The two ways of lacking the right: CONFERENTE has an employee row without the permission,
    // VISITANTE has no row.
    for (const char *usuario : {"CONFERENTE", "VISITANTE"}) {
        SCOPED_TRACE(usuario);
        // Not set back at the end, as the next test gets a connection of its own from SetUp.
        C->Context().User = QString::fromLatin1(usuario);
        EXPECT_EQ(PermiteCancelar(*C), 0);
        // A plain try is used because the message is checked too; EXPECT_THROW would look at the
        // type alone. The line after the call is reached only if nothing was thrown.
        try {
            CancelaBaixa(*C, {0, 0, 50, 0});
            ADD_FAILURE() << "cancelled without the right";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), SemPermissaoCancelar());
        }
        // Movement 50 with title 1, and the write-off, are items that CAIXA can cancel in the
        // tests above, so the refusal here is due to the user and not to a wrong key.
        EXPECT_THROW(RemoveTituloMovimento(*C, 50, 1), EDatabaseError);
        EXPECT_THROW(CancelaBaixa(*C, {Fatura, 5, 0, 0}), EDatabaseError);
        // The refused calls were made with no transaction open, and must not leave one behind.
        EXPECT_FALSE(C->InTransaction());
        EXPECT_EQ(Tudo(), antes);
    }
}

// A failure late in the work (the cheque still needed by a write-off line of its own when the
// procedure deletes it, after its settlement lines and ties are gone) undoes the whole press:
// inside the caller's transaction only the press's work, the caller's earlier write kept and
// its transaction still open; alone, the transaction it opened.
TEST_F(Cancelamento, AFailureLateInTheWorkUndoesThePressWhole)
{
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA"
                              " (ID_RECEBIMENTO_CHEQUE_FATURA, SEQUENCIAL_CHEQUE_PRE,"
                              " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                              " VALUES (1, 70, 1, 10, 10, :D)"),
               {{QStringLiteral("D"), Dia(Base)}});
    const QList<QStringList> antes = Tudo();
    // Any exception will do: the test is about what is left in the tables, not about the error's
    // type or text.
    EXPECT_ANY_THROW(CancelaBaixa(*C, {0, 0, 0, 70}));
    EXPECT_FALSE(C->InTransaction());
    // The settlement lines and ties deleted before the failure have to be back, not just the
    // cheque itself.
    EXPECT_EQ(Tudo(), antes);

    C->StartTransaction();
    // DOCUMENTO is one of the columns in the snapshots, so this write makes the caller's state
    // differ from antes. That is what tells the two outcomes apart below: undoing the whole
    // transaction would give antes again, while undoing just the cancellation gives doChamador.
    C->Execute(QStringLiteral("UPDATE ORLEX_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = 'DEVOLUCAO'"
                              " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 51"));
    const QList<QStringList> doChamador = Tudo();
    EXPECT_ANY_THROW(CancelaBaixa(*C, {0, 0, 0, 70}));
    // The decision to commit or roll back remains with the caller, so the failed call may not
    // close the transaction.
    EXPECT_TRUE(C->InTransaction());
    EXPECT_EQ(Tudo(), doChamador);
    C->Rollback();
    // The caller can still roll back normally afterwards, which takes its own change of DOCUMENTO
    // away too.
    EXPECT_EQ(Tudo(), antes);
}

// The accounts of a settled line changed through the work-row list aimed at it: the account
// numbers typed become keys, only the four account columns of that line change, and the list
// gets its work-table statements back afterwards.
TEST_F(Cancelamento, ChangingAnAccountWritesOnlyTheFourAccountsOfThatLine)
{
    TDatabase banco;
    banco.SetDatabaseName(QStringLiteral("Data_Base"));
    // The list works on the very connection the test reads through, so what it writes can be
    // checked with C at once.
    banco.SetHandle(C);
    // Declared after banco and therefore destroyed before it, so the database object is still
    // there while the component given to the list goes.
    TComponent dono(nullptr);
    TQuery *lista = NovaListaTrabalho(&dono, [] { return 1.0; });
    // Linha tells the list which line to open; Tabela and Chave name the same line for the SQL of
    // the checks. Both are put into the statement as text, and Chave has to match exactly one row,
    // or the update that puts the accounts back would reach other lines.
    struct Caso {
        const char *Nome;
        LinhaLiquidada Linha;
        const char *Tabela;
        const char *Chave;
    };
    // Movement 50 has three lines, so a bank line needs movement and title together. The write-off
    // can be found by title 5 alone as it is the sole row of its table, and a cheque line has a
    // key of its own, 81.
    const Caso casos[] = {
        {"bank line",
         {TipoItemBaixa::Movimento, 50, 2},
         "RECEBIMENTO_TITULO",
         "SEQUENCIAL_MOVIMENTO_BANCARIO = 50 AND SEQUENCIAL_TITULO_RECEBER = 2"},
        {"direct write-off line",
         {TipoItemBaixa::Fatura, Fatura, 5},
         "RECEBIMENTO_FATURA",
         "SEQUENCIAL_TITULO_RECEBER = 5"},
        {"cheque line",
         {TipoItemBaixa::Cheque, 81, 6},
         "RECEBIMENTO_TITULO_CHEQUE",
         "ID_RECEBIMENTO_TITULO_CHEQUE = 81"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const QList<QStringList> antes = Tudo();
        AbreListaLinhaLiquidada(lista, caso.Linha);
        // An ASSERT, because the reads and edits that follow work on the current row and mean
        // nothing without exactly one.
        ASSERT_EQ(lista->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat(),
                         caso.Linha.Titulo);
        EXPECT_EQ(lista->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
                  QStringLiteral("NF-%1").arg(caso.Linha.Titulo));
        const double bruto = lista->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat();
        // The order matters: fields can be set only between Edit and Post, ApplyUpdates sends the
        // cached change to the database, and CommitUpdates then clears the cache so that it is not
        // sent again.
        lista->Edit();
        // Account numbers go in and keys must come out: 3101 is stored as 31 and, in the next
        // field, 4101 as 41.
        lista->FieldByName(QStringLiteral("CONTA_CA1"))->SetAsFloat(3101);
        lista->FieldByName(QStringLiteral("CONTA_CA2"))->SetAsFloat(4101);
        // Clears an account. On the bank line this field held 41, so there the null has to replace
        // a value.
        lista->FieldByName(QStringLiteral("CONTA_CD1"))->SetAsVariant(QVariant());
        // A number without an account is stored as null and raises no error; the check reads it as
        // -1.
        lista->FieldByName(QStringLiteral("CONTA_CD2"))->SetAsFloat(999999); // no such account
        // the amounts are not written even when the row holds others
        lista->FieldByName(QStringLiteral("VALOR_BRUTO"))->SetAsFloat(bruto + 1);
        // Nine days later than the stored date. For the bank line both VALOR_BRUTO and DATA are in
        // the snapshots, so writing either would show in the last comparison of the case.
        lista->FieldByName(QStringLiteral("DATA"))->SetAsDateTime(Base + 9);
        lista->Post();
        lista->ApplyUpdates();
        lista->CommitUpdates();
        // Read from the table and not from the list, in the order CA1, CA2, CD1, CD2; -1 stands
        // for null.
        EXPECT_EQ(orlex::test::TextOf(
                      *C, QStringLiteral("SELECT NVL(CONTA_ACRESCIMO1, -1) || '/' ||"
                                         " NVL(CONTA_ACRESCIMO2, -1) || '/' ||"
                                         " NVL(CONTA_DESCONTO1, -1) || '/' ||"
                                         " NVL(CONTA_DESCONTO2, -1) FROM ORLEX_FIN.%1 WHERE %2")
                              .arg(QLatin1String(caso.Tabela), QLatin1String(caso.Chave))),
                  QStringLiteral("31/41/-1/-1"));
        // every other column and every other row as before
        C->Execute(QStringLiteral("UPDATE ORLEX_FIN.%1 SET CONTA_ACRESCIMO1 = :A1,"
                                  " CONTA_ACRESCIMO2 = :A2, CONTA_DESCONTO1 = :D1,"
                                  " CONTA_DESCONTO2 = :D2 WHERE %2")
                       .arg(QLatin1String(caso.Tabela), QLatin1String(caso.Chave)),
                   {{QStringLiteral("A1"),
                     caso.Linha.Tipo == TipoItemBaixa::Fatura ? QVariant(31) : QVariant()},
                    {QStringLiteral("A2"), QVariant()},
                    {QStringLiteral("D1"),
                     caso.Linha.Tipo == TipoItemBaixa::Movimento ? QVariant(41) : QVariant()},
                    {QStringLiteral("D2"), QVariant()}});
        // No transaction is open to roll back, so the update above puts the four accounts back by
        // hand: 31 as first addition on the write-off, 41 as first discount on the bank line, null
        // elsewhere. With those restored, equal snapshots mean that nothing else in them changed.
        // The values repeat what SetUp writes and must be changed along with it.
        EXPECT_EQ(Tudo(), antes);
    }
    // The list still carries the statements aimed at a settled line; they are replaced before it
    // is opened on the work table again.
    RestauraListaTrabalho(lista);
    AbreListaTrabalho(lista, {});
    // No work row was ever added in this test, so a row here would come from a select still aimed
    // at a settled line.
    EXPECT_TRUE(lista->IsEmpty());
    // The select alone would not show which table a later edit writes to, so the update statement
    // is looked at as well.
    EXPECT_EQ(
        lista->UpdateObject()->ModifySQL()->Text().contains(QStringLiteral("WORK_RECEBIMENTO")),
        true);
}

TEST_F(Cancelamento, TheNewTitlesOfAConversion)
{
    // Item 2 leads to title 6 and item 3 to title 5, so the expected 5, 6 is the order of the
    // titles and not that of the items. Item 1 holds the origin, title 3, and has no destination,
    // so it adds nothing.
    EXPECT_EQ(TitulosNovosConversao(*C, 700), (QVector<double>{5, 6}));
    // Conversion 701 has an origin item alone; the result is an empty list, with no 0 standing for
    // the null destination.
    EXPECT_TRUE(TitulosNovosConversao(*C, 701).isEmpty());
}

} // namespace
