// On a server the suite's functions in the server's language answer every balance of the
// sample database (SaldosAmostra.h) as the C++ routines answer it on the embedded engine, to
// the bit of each value: the same rows written on both engines, the same questions asked of
// both, again after each of a few writes (a payment, a settlement, a holiday, the way interest
// and fine are stored). Runs in the postgresql stage, where both engines are there.
#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/suite/routines/SaldosAmostra.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

namespace {

TEST(SaldosEntreMotores, TheServersFunctionsAnswerAsTheCppRoutines)
{
    if (!orlex::test::OnServer())
        GTEST_SKIP() << "both engines are compared in the postgresql stage";
    orlex::test::SuiteOnEngine servidor;
    auto embutido = orlex::test::NewSuiteDatabase();
    orlex::test::SaldosAmostra(*servidor.Connection(), false);
    orlex::test::SaldosAmostra(*embutido, false);
    const char *const escritas[] = {
        nullptr,
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA,"
        " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
        " SELECT 9001, MIN(SEQUENCIAL_TITULO_RECEBER), 1, 12.34, 12.34, DATE '2024-03-10'"
        "   FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50",
        "UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL"
        " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MIN(SEQUENCIAL_TITULO_RECEBER)"
        "   FROM ORLEX_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL)",
        // Monday 11/03: what fell due on the weekend before is carried to the 12th
        "INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA) VALUES (1, DATE '2024-03-11')",
        "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_A', CALCULO_MULTA = 'METODO_C'",
        "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = ' metodo_c', CALCULO_MULTA = NULL",
    };
    for (const char *escrita : escritas) {
        SCOPED_TRACE(escrita ? escrita : "nothing written");
        if (escrita) {
            servidor.Connection()->Execute(QString::fromUtf8(escrita));
            embutido->Execute(QString::fromUtf8(escrita));
        }
        const QStringList doEmbutido = orlex::test::SaldosAmostra::Saldos(*embutido, false);
        ASSERT_GT(doEmbutido.size(), 200);
        EXPECT_EQ(orlex::test::SaldosAmostra::Diferencas(
                      orlex::test::SaldosAmostra::Saldos(*servidor.Connection(), false), doEmbutido,
                      "server", "embedded"),
                  QString());
        EXPECT_EQ(orlex::test::SaldosAmostra::Diferencas(
                      orlex::test::SaldosAmostra::Outras(*servidor.Connection()),
                      orlex::test::SaldosAmostra::Outras(*embutido), "server", "embedded"),
                  QString());
    }
}

} // namespace
