// The refused SIF establishments of a customer's product line as one text: joined by ", " in
// the order of their keys, the empty ones left out, null for a line without any (and for an
// unknown line); the server's function and the C++ routine answer alike.
#include "platform/db/engine/Engine.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

class FinPkgClienteOcorrencias : public orlex::test::RoutineTest {};

TEST_F(FinPkgClienteOcorrencias, SifBloqueadoJoinsTheLineRestrictionsByKey)
{
    FDb->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE)"
        "  VALUES (1, 1, 10);\n"
        "INSERT INTO ORLEX_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE)"
        "  VALUES (2, 2, 10);\n"
        "INSERT INTO ORLEX_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE)"
        "  VALUES (3, 1, 11);\n"
        "INSERT INTO ORLEX_VEN.RESTRICAO_SIF_CLIENTE (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE,"
        "  CODIGO_SIF, ID_LINHA_CLIENTE) VALUES (7, 10, 456, 1);\n"
        "INSERT INTO ORLEX_VEN.RESTRICAO_SIF_CLIENTE (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE,"
        "  CODIGO_SIF, ID_LINHA_CLIENTE) VALUES (5, 10, 123, 1);\n"
        "INSERT INTO ORLEX_VEN.RESTRICAO_SIF_CLIENTE (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE,"
        "  CODIGO_SIF, ID_LINHA_CLIENTE) VALUES (9, 10, NULL, 1);\n"
        "INSERT INTO ORLEX_VEN.RESTRICAO_SIF_CLIENTE (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE,"
        "  CODIGO_SIF, ID_LINHA_CLIENTE) VALUES (11, 11, 2201, 3);\n"));
    const struct {
        int Linha;
        const char *Esperado;
    } casos[] = {
        {1, "123, 456"}, // by key, not by number nor as inserted; the empty one left out
        {2, nullptr},    // no restriction
        {3, "2201"},     // another customer's line
        {99, nullptr},   // no such line
    };
    for (const auto &c : casos) {
        const QVariant v =
            Call("ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO(:l)", {{QStringLiteral("l"), c.Linha}});
        if (c.Esperado)
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.Esperado)) << c.Linha;
        else
            EXPECT_TRUE(v.isNull() || v.toString().isEmpty()) << c.Linha;
    }
    // as the product-line grid reads it, row by row
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SUBSTR(ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO("
                                    "LC.ID_LINHA_CLIENTE),1,250) FROM ORLEX_VEN.LINHA_CLIENTE LC"
                                    " WHERE LC.CODIGO_CLIENTE = 10 ORDER BY LC.ID_LINHA_CLIENTE"))
                  .toString(),
              QStringLiteral("123, 456"));
}

} // namespace
