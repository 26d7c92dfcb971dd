/*
 * Runs stored routines through the SQL layer and compares their answers with fixed values: the
 * check and formatting of tax numbers, and the step that turns a pre-registered partner into a
 * registered one. The first two cases walk tables of inputs and expected texts, and the second
 * also applies the functions to a table's column. The last writes its own rows, runs the procedure
 * and reads back the tables it filled, so its statements depend on their order.
 */
#include "suite/routines/VenPkgEntidade.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base; TEST_F needs a class of this name to group the cases below, and their
// set-up comes from RoutineTest.
class VenPkgEntidade : public orlex::test::RoutineTest {};

} // namespace

// Published tax numbers of legal persons (a bank's and an oil company's registrations, the
// example of the federal revenue's rules), with each check digit changed.
TEST_F(VenPkgEntidade, CnpjAnswersByItsCheckDigits)
{
    // For 11.222.333/0001 the weighted sums are 102 and 120, with remainders 3 and 10 by 11, which
    // give the digits 8 and 1. So -80 breaks only the second digit and -91 only the first. The
    // last entry is a valid number with one more 0: it must be refused, not cut to 14 digits.
    const struct {
        const char *Cnpj, *Valido;
    } cases[] = {
        {"00.000.000/0001-91", "S"}, {"00000000000191", "S"},
        {"33.000.167/0001-01", "S"}, {"11.222.333/0001-81", "S"},
        {"11.222.333/0001-80", "N"}, {"11.222.333/0001-91", "N"},
        {"11.222.333/0001", "N"},    {"", "N"},
        {"112223330001810", "N"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Call("ORLEX_MAT.CNPJ(:c)", {{QStringLiteral("c"), QString::fromLatin1(c.Cnpj)}})
                      .toString(),
                  QLatin1String(c.Valido))
            << c.Cnpj;
}

// Punctuation is dropped before the digits are counted. A CNPJ needs 14 and a CPF 11; with 13 or
// 10 the text comes back as it was given.
TEST_F(VenPkgEntidade, DocumentFunctionsFormatOnlyWholeNumbers)
{
    const struct {
        const char *Call, *Expected;
    } cases[] = {
        {"ORLEX.SO_NUMERO('11.222.333/0001-81')", "11222333000181"},
        {"ORLEX.SO_NUMERO('sem dígitos')", ""},
        {"ORLEX.SO_NUMERO(NULL)", ""},
        {"ORLEX.FORMATA_CNPJ('11222333000181')", "11.222.333/0001-81"},
        {"ORLEX.FORMATA_CNPJ('11.222.333/0001-81')", "11.222.333/0001-81"},
        {"ORLEX.FORMATA_CNPJ('1122233300018')", "1122233300018"},
        {"ORLEX.FORMATA_CPF('11144477735')", "111.444.777-35"},
        {"ORLEX.FORMATA_CPF('111 444 777 35')", "111.444.777-35"},
        {"ORLEX.FORMATA_CPF('1114447773')", "1114447773"},
        {"ORLEX.FORMATA_CPF(NULL)", ""},
    };
    // A null result reads as an empty string here, so the NULL cases expect "".
    for (const auto &c : cases)
        EXPECT_EQ(Call(c.Call).toString(), QString::fromUtf8(c.Expected)) << c.Call;
    // as a list's column
    Run("INSERT INTO ORLEX_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL,"
        " TIPO_ENTIDADE, CPF_CNPJ, SITUACAO) VALUES (1, 'A', 'J', '11222333000181', 'P')");
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT ORLEX.FORMATA_CNPJ(P.CPF_CNPJ) || ' ' ||"
                              " ORLEX.SO_NUMERO(P.CPF_CNPJ) || ' ' || ORLEX_MAT.CNPJ(P.CPF_CNPJ)"
                              " FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO P"))
            .toString(),
        QStringLiteral("11.222.333/0001-81 11222333000181 S"));
}

TEST_F(VenPkgEntidade, EffectivationMakesThePartnerOfAPendingRowOnly)
{
    // The partner type must exist first: the relationship checked below is expected under type 1.
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (1, 'CLIENTE', 1, 1)"));
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL,"
        " TIPO_ENTIDADE, CPF_CNPJ, CIDADE, UF, SITUACAO) VALUES"
        " (7, 'MERCADO BOA SAFRA LTDA', 'J', '11222333000181', 'LONDRINA', 'PR', 'P')"));
    FDb->Execute(
        QStringLiteral("BEGIN ORLEX_VEN.PKG_ENTIDADE.efetivar_pre_cadastro_cliente(:ID); END;"),
        {{QStringLiteral("ID"), 7.0}});
    // Looking the row up by 'E' instead of by its id also proves that the procedure changed its
    // status from 'P'.
    const QVariant id = Scalar(QStringLiteral(
        "SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO WHERE SITUACAO = 'E'"));
    // Stops here when no row was changed, since the queries below bind this id.
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOME || '/' || CPF_CNPJ || '/' || ATIVA"
                                    " FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :E"),
                     {{QStringLiteral("E"), id}}),
              QStringLiteral("MERCADO BOA SAFRA LTDA/11222333000181/1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                    " WHERE ID_ENTIDADE = :E AND ID_TIPO_ENTIDADE = 1"),
                     {{QStringLiteral("E"), id}})
                  .toInt(),
              1);
    // Row 7 is no longer pending after the first run, and row 0 was never written; both must raise
    // an error.
    for (double other : {7.0, 0.0})
        EXPECT_THROW(FDb->Execute(QStringLiteral("BEGIN ORLEX_VEN.PKG_ENTIDADE."
                                                 "efetivar_pre_cadastro_cliente(:ID); END;"),
                                  {{QStringLiteral("ID"), other}}),
                     EDatabaseError);
}
