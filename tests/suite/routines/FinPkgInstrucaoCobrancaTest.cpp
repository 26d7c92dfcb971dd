// Who may give a collection instruction: open to all without restriction rows, else only to
// the users listed; an unknown instruction is refused.
#include "platform/db/engine/Engine.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

class FinPkgInstrucaoCobranca : public orlex::test::RoutineTest {};

TEST_F(FinPkgInstrucaoCobranca, PermissionFollowsTheRestrictionRows)
{
    FDb->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO)"
        "  VALUES (1, 'Prorrogar vencimento');\n"
        "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO)"
        "  VALUES (2, 'Devolver ao cliente');\n"
        "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO)"
        "  VALUES (2, 'maria');\n"));
    auto permissao = [&](int codigo) {
        return Call("ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:c)",
                    {{QStringLiteral("c"), codigo}})
            .toInt();
    };
    const struct {
        const char *Usuario;
        int Codigo, Esperado;
    } casos[] = {
        {"JOAO", 1, 1},  // no restriction
        {"JOAO", 2, 0},  // restricted to another user
        {"MARIA", 2, 1}, // listed (names compared in capitals)
        {"MARIA", 3, 0}, // not in the catalogue
    };
    for (const auto &c : casos) {
        FDb->Context().User = QLatin1String(c.Usuario);
        EXPECT_EQ(permissao(c.Codigo), c.Esperado) << c.Usuario << " " << c.Codigo;
    }
    // as the screen's list of instructions asks, row by row
    FDb->Context().User = QStringLiteral("JOAO");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_COBRANCA WHERE"
                                    " ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO("
                                    "CODIGO_INSTRUCAO_COBRANCA) = 1"))
                  .toInt(),
              1);
}

} // namespace
