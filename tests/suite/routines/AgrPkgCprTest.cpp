// The conversion of a value into a quantity of a crop at the price in force at a base date,
// against hand-computed quantities (value / unit price, to four decimals).
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

// Soy (key 1) at 120.00 from 2026-01-01 and 150.00 from 2026-03-01; corn (key 2) at 0.00.
class AgrPkgCpr : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        Run("INSERT INTO ORLEX_AGR.CULTURA VALUES (1, 10, 'SOJA', 'SC', 60, 60)");
        Run("INSERT INTO ORLEX_AGR.CULTURA VALUES (2, 20, 'MILHO', 'SC', 0, 60)");
        Run("INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (1, 1,"
            " TO_DATE('2026-01-01', 'YYYY-MM-DD'), 120)");
        Run("INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (2, 1,"
            " TO_DATE('2026-03-01', 'YYYY-MM-DD'), 150)");
        Run("INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (3, 2,"
            " TO_DATE('2026-01-01', 'YYYY-MM-DD'), 0)");
    }
};

} // namespace

TEST_F(AgrPkgCpr, ValueDividedByThePriceInForceAtTheBaseDate)
{
    const struct {
        int Cultura;
        double Valor;
        const char *Data;
        double Quantidade;
    } casos[] = {
        {1, 30000, "2026-02-15 00:00", 250},   // 30000 / 120
        {1, 30000, "2026-02-28 23:59", 250},   // the day before the new price
        {1, 30000, "2026-03-01 00:00", 200},   // 30000 / 150 from its day on
        {1, 30000, "2026-03-01 17:30", 200},   // a base date with a time: that day's price
        {1, 1000, "2026-01-10 00:00", 8.3333}, // 1000 / 120 = 8.33333...
        {1, 30000, "2025-12-31 00:00", 0},     // no price yet
        {2, 30000, "2026-02-15 00:00", 0},     // a price of 0 converts into nothing
        {99, 30000, "2026-02-15 00:00", 0},    // no such crop
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.Data) + " " + std::to_string(c.Cultura));
        const QVariant v = Call("ORLEX_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE(:C, :V,"
                                " TO_DATE(:D, 'YYYY-MM-DD HH24:MI'))",
                                {{QStringLiteral("C"), c.Cultura},
                                 {QStringLiteral("V"), c.Valor},
                                 {QStringLiteral("D"), QString::fromLatin1(c.Data)}});
        EXPECT_DOUBLE_EQ(v.toDouble(), c.Quantidade);
    }
}

// Per row of the crops, as the credit simulator's statement calls it.
TEST_F(AgrPkgCpr, CalledPerRowOfTheCrops)
{
    EXPECT_DOUBLE_EQ(
        Scalar(
            QStringLiteral("SELECT SUM(ORLEX_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE(ID_CULTURA,"
                           " 30000, TO_DATE('2026-02-15', 'YYYY-MM-DD'))) FROM ORLEX_AGR.CULTURA"))
            .toDouble(),
        250);
}
