// The purchase orders an inbound invoice delivered, in one text: each order once, in
// ascending order, separated by a comma; none (or no invoice) is NULL.
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

class MatPkgOrdemCompraEntregue : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        // invoice 10: orders 31, 30 and 31 again (two items of one order); 11: order 7;
        // 12: none
        FDb->ExecuteScript(
            QStringLiteral("INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE,"
                           "  SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA) VALUES (1, 10, 31);\n"
                           "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE,"
                           "  SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA) VALUES (2, 10, 30);\n"
                           "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE,"
                           "  SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA) VALUES (3, 10, 31);\n"
                           "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE,"
                           "  SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA) VALUES (4, 11, 7);\n"));
    }
};

TEST_F(MatPkgOrdemCompraEntregue, EachOrderOnceInAscendingOrder)
{
    const struct {
        QVariant Nota;
        const char *Esperado; // nullptr: NULL
    } casos[] = {
        {10, "30, 31"},
        {11, "7"},
        {12, nullptr},
        {QVariant(), nullptr},
    };
    for (const auto &c : casos) {
        const QVariant v = Call("ORLEX_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(:n)",
                                {{QStringLiteral("n"), c.Nota}});
        if (c.Esperado)
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.Esperado)) << c.Nota.toInt();
        else
            EXPECT_EQ(Shown(v), "<null>") << c.Nota.toInt();
    }
    // per row, as the invoice list asks
    EXPECT_EQ(
        Scalar(
            QStringLiteral(
                "SELECT COUNT(DISTINCT ORLEX_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA("
                "SEQUENCIAL_NOTA_ENTRADA)) FROM ORLEX_MAT.ORDEM_COMPRA_ENTREGUE"))
            .toInt(),
        2);
}

} // namespace
