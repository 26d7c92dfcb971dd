// The punctuality situation of a customer (its latest punctuality row, read from SQL per row
// and from a block alike), the row the unfreeze appends, and the refresh of the replicated
// credit history with its OUT arguments, on the engine of the test run.
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

// The tests share two customers, 10 with a limit and 11 without, and a fixed session whose user,
// company and clock reappear in the expected values.
class FinPkgHistoricoPontualCliente : public orlex::test::RoutineTest {
protected:
    // Customer 10's two punctuality rows take their keys from the sequence, so the order of the
    // inserts matters: the 'C' row goes in last and gets the greater key, although its date,
    // 01/03, is before the 10/03 of the 'D' row. Swapping them would turn the expected situation
    // into 'D'.
    void SetUp() override
    {
        FDb->Context().User = QStringLiteral("MSILVA");
        // No test passes this company; the credit refresh must hand it back through its OUT
        // argument.
        FDb->Context().Empresa = 3;
        FDb->Context().Clock = EncodeDateTime(2026, 3, 16, 9, 30, 0, 0);
        FDb->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA,"
            "  LIMITE_CREDITO) VALUES (10, 'MERCADO CENTRAL', 'J', 8000);\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA,"
            "  LIMITE_CREDITO) VALUES (11, 'PADARIA SOL', 'J', NULL);\n"
            "INSERT INTO ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE (ID_HISTORICO_PONTUALIDADE,"
            "  CODIGO_CLIENTE, DATA, SITUACAO) VALUES (ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE.NEXTVAL,"
            "  10, TO_DATE('10/03/2026', 'DD/MM/YYYY'),"
            "  'D');\n"
            "INSERT INTO ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE (ID_HISTORICO_PONTUALIDADE,"
            "  CODIGO_CLIENTE, DATA, SITUACAO) VALUES (ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE.NEXTVAL,"
            "  10, TO_DATE('01/03/2026', 'DD/MM/YYYY'),"
            "  'C');\n"));
    }
};

TEST_F(FinPkgHistoricoPontualCliente, SituationIsTheRowOfTheGreatestKey)
{
    const struct {
        int Cliente;
        const char *Esperado;
    } casos[] = {
        {10, "C"},     // the greatest key, though dated earlier
        {11, nullptr}, // no rows
        {99, nullptr}, // no such customer
    };
    for (const auto &c : casos) {
        const QVariant v = Call("ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE(:c)",
                                {{QStringLiteral("c"), c.Cliente}});
        // Comparing the shown text keeps a null apart from an empty string. The null pointer is
        // tested first because std::string cannot be built from one.
        EXPECT_EQ(Shown(v), c.Esperado ? std::string(c.Esperado) : std::string("<null>"))
            << c.Cliente;
    }
    // per row, as the credit row reads it
    EXPECT_EQ(Scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE C WHERE "
                         "ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE("
                         "C.CODIGO_CLIENTE) = 'C'"))
                  .toInt(),
              1);
}

// The situation goes from C to D and back to C: the new row has the greatest key while the
// transaction is open, and the rollback removes it.
TEST_F(FinPkgHistoricoPontualCliente, UnfreezeAppendsARowInsideTheCallersTransaction)
{
    // The test opens the transaction itself, so that it can see whether the routine leaves it open
    // and can then undo the row.
    FDb->StartTransaction();
    Run("BEGIN ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE(:c, 'D', :s,"
        " NULL); END;",
        {{QStringLiteral("c"), 10}, {QStringLiteral("s"), QVariant()}});
    EXPECT_TRUE(FDb->InTransaction()); // it does not commit
    EXPECT_EQ(Shown(Call("ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE(10)")), "D");
    // The greatest key belongs to the row just added. The user is not among the arguments of the
    // call, so MSILVA can only come from the session.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT USUARIO FROM ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE"
                                    " WHERE ID_HISTORICO_PONTUALIDADE = (SELECT MAX("
                                    "ID_HISTORICO_PONTUALIDADE) FROM"
                                    " ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE)"))
                  .toString(),
              QStringLiteral("MSILVA"));
    FDb->Rollback();
    EXPECT_EQ(Shown(Call("ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE(10)")), "C");
    try {
        // Only the customer and the situation are given here; the other two arguments are left to
        // their defaults.
        Run("BEGIN ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE(10, 'X');"
            " END;");
        // Reached only when the call raises nothing. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "a situation other than C or D is refused";
    } catch (const EDatabaseError &e) {
        // The code is the positive number, without the minus sign or the ORA prefix.
        EXPECT_EQ(e.ErrorCode(), 20001);
    }
}

TEST_F(FinPkgHistoricoPontualCliente, CreditRefreshWritesTheFiguresAndAnswersThroughItsOutArguments)
{
    // One prepared block serves all the cases; arguments are passed by name, so their order in the
    // call does not matter.
    auto bloco = FDb->Prepare(QStringLiteral(
        "BEGIN ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE => :c,"
        " P_ATUALIZOU => :a, P_EMPRESA_LOCAL => :e); END;"));
    const struct {
        int Cliente;
        int Atualizou;
        // A negative limit marks the case where no history row may exist.
        double Limite;
    } casos[] = {
        {10, 1, 8000},
        {11, 1, 0},  // no limit set: zeros
        {99, 0, -1}, // no such customer: nothing written
    };
    for (const auto &c : casos) {
        // The statement has already run in the previous round, so it is reset before new values
        // are bound.
        bloco->Reset();
        bloco->Bind(QStringLiteral("c"), c.Cliente);
        // Starts at 0, so a 1 read back must have been set by the routine.
        bloco->Bind(QStringLiteral("a"), 0);
        // The company goes in as null and must come out as 3, even for the unknown customer.
        bloco->Bind(QStringLiteral("e"), QVariant());
        bloco->Step();
        EXPECT_EQ(bloco->OutValue(QStringLiteral("a")).toInt(), c.Atualizou) << c.Cliente;
        EXPECT_EQ(bloco->OutValue(QStringLiteral("e")).toInt(), 3) << "the session's company";
        const QVariant limite = Scalar(
            QStringLiteral("SELECT VALOR_CREDITO_TOTAL FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL"
                           " WHERE CODIGO_CLIENTE = :c"),
            {{QStringLiteral("c"), c.Cliente}});
        if (c.Limite < 0)
            EXPECT_TRUE(limite.isNull()) << c.Cliente;
        else
            EXPECT_DOUBLE_EQ(limite.toDouble(), c.Limite) << c.Cliente;
    }
    // The note carries the session clock down to the minute. Customer 10 has no titles or orders
    // entered here, and its available value is the full limit of 8000.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OBSERVACAO_ATUALIZACAO || '/' || SITUACAO_ATUALIZACAO"
                                    "  || '/' || VALOR_DISPONIVEL"
                                    "  FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL"
                                    " WHERE CODIGO_CLIENTE = 10"))
                  .toString(),
              QStringLiteral("Situação atualizada em 16/03/2026 09:30/1/8000"));
}

} // namespace
