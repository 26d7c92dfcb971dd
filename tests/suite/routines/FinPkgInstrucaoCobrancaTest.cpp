// Who may give a collection instruction: open to all without restriction rows, else only to
// the users listed; an unknown instruction is refused.
#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/SuiteOnEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(FinPkgInstrucaoCobranca, PermissionFollowsTheRestrictionRows)
{
    orlex::test::SuiteOnEngine suite;
    auto db = suite.Connection();
    db->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO)"
        "  VALUES (1, 'Prorrogar vencimento');\n"
        "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO)"
        "  VALUES (2, 'Devolver ao cliente');\n"
        "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO)"
        "  VALUES (2, 'maria');\n"));
    auto permissao = [&](int codigo) {
        auto q = db->Prepare(QStringLiteral(
            "SELECT ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:c) FROM DUAL"));
        q->Reset();
        q->Bind(QStringLiteral("c"), codigo);
        EXPECT_TRUE(q->Step());
        const int valor = q->Value(0).toInt();
        q->Reset();
        return valor;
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
        db->Context().User = QLatin1String(c.Usuario);
        EXPECT_EQ(permissao(c.Codigo), c.Esperado) << c.Usuario << " " << c.Codigo;
    }
}

} // namespace
