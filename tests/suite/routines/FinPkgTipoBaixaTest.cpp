// Who may use a settlement type (only the users listed for it) and which bank accounts a type
// moves (its fixed default account, or every active account when it has none or it may be
// replaced); unknown types and accounts are refused.
#include "platform/db/engine/Engine.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

class FinPkgTipoBaixa : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        FDb->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA');\n"
            "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO');\n"
            "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
            "  VALUES (1, 237, 1234);\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA, ATIVA) VALUES (1, 1, 1, 111, 1);\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA, ATIVA) VALUES (2, 1, 1, 222, 1);\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA, ATIVA) VALUES (3, 1, 1, 333, 0);\n"
            // 1: bank with a fixed account; 2: bank whose account may be replaced; 3: cash
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO,"
            "  SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA) VALUES (1, 'BANCO FIXO', 'B', 1, 0);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO,"
            "  SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA) VALUES (2, 'BANCO LIVRE', 'B', 1, 1);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (3, 'A VISTA', 'D');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('maria', 1);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES ('JOAO', 3);\n"));
    }
};

TEST_F(FinPkgTipoBaixa, OnlyTheListedUsersMayUseAType)
{
    const struct {
        const char *Usuario;
        int Codigo, Esperado;
    } casos[] = {
        {"MARIA", 1, 1}, // listed in small letters, compared in capitals
        {"MARIA", 3, 0}, // the type has rows, none of hers
        {"JOAO", 3, 1},
        {"JOAO", 2, 0},  // a type without any row is open to no one
        {"JOAO", 99, 0}, // not in the catalogue
    };
    for (const auto &c : casos) {
        FDb->Context().User = QLatin1String(c.Usuario);
        EXPECT_EQ(Call("ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(:c)",
                       {{QStringLiteral("c"), c.Codigo}})
                      .toInt(),
                  c.Esperado)
            << c.Usuario << " " << c.Codigo;
    }
    // per row, as the lists of types ask
    FDb->Context().User = QStringLiteral("JOAO");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_BAIXA WHERE"
                                    " ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO("
                                    "CODIGO_TIPO_BAIXA) = 1"))
                  .toInt(),
              1);
}

TEST_F(FinPkgTipoBaixa, ATypeMovesItsFixedAccountOrAnyActiveOne)
{
    const struct {
        int Tipo, Conta, Esperado;
    } casos[] = {
        {1, 1, 1},  // its fixed default
        {1, 2, 0},  // another account, the default may not be replaced
        {2, 2, 1},  // the default may be replaced
        {3, 2, 1},  // no default account
        {3, 3, 0},  // inactive account
        {3, 99, 0}, // unknown account
        {99, 1, 0}, // unknown type
    };
    for (const auto &c : casos)
        EXPECT_EQ(Call("ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:t, :c)",
                       {{QStringLiteral("t"), c.Tipo}, {QStringLiteral("c"), c.Conta}})
                      .toInt(),
                  c.Esperado)
            << c.Tipo << " " << c.Conta;
}

} // namespace
