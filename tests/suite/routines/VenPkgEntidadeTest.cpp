#include "suite/routines/VenPkgEntidade.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"

#include <gtest/gtest.h>

using orlex::engine::Connection;

namespace {

class VenPkgEntidade : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSuite = std::make_unique<orlex::test::SuiteOnEngine>();
        FDb = FSuite->Connection();
    }
    QVariant Scalar(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        return orlex::test::ValueOf(*FDb, sql, params);
    }
    std::unique_ptr<orlex::test::SuiteOnEngine> FSuite; // the database, on either engine
    std::shared_ptr<Connection> FDb;
};

} // namespace

// Published tax numbers of legal persons (a bank's and an oil company's registrations, the
// example of the federal revenue's rules), with each check digit changed.
TEST_F(VenPkgEntidade, CnpjAnswersByItsCheckDigits)
{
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
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ORLEX_MAT.CNPJ(:c) \"valido\" FROM DUAL"),
                         {{QStringLiteral("c"), QString::fromLatin1(c.Cnpj)}})
                      .toString(),
                  QLatin1String(c.Valido))
            << c.Cnpj;
}

TEST_F(VenPkgEntidade, DocumentFunctionsFormatOnlyWholeNumbers)
{
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ORLEX.SO_NUMERO('11.222.333/0001-81') FROM DUAL")),
              QStringLiteral("11222333000181"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ORLEX.FORMATA_CNPJ('11222333000181') FROM DUAL")),
              QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ORLEX.FORMATA_CPF('11144477735') FROM DUAL")),
              QStringLiteral("111.444.777-35"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ORLEX.FORMATA_CPF('1114447773') FROM DUAL")),
              QStringLiteral("1114447773"));
}

TEST_F(VenPkgEntidade, EffectivationMakesThePartnerOfAPendingRowOnly)
{
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (1, 'CLIENTE', 1, 1)"));
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, RAZAO_SOCIAL,"
        " TIPO_ENTIDADE, CPF_CNPJ, CIDADE, UF, SITUACAO) VALUES"
        " (7, 'MERCADO BOA SAFRA LTDA', 'J', '11222333000181', 'LONDRINA', 'PR', 'P')"));
    FDb->Execute(
        QStringLiteral("BEGIN ORLEX_VEN.PKG_ENTIDADE.efetivar_pre_cadastro_cliente(:ID); END;"),
        {{QStringLiteral("ID"), 7.0}});
    const QVariant id = Scalar(QStringLiteral(
        "SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO WHERE SITUACAO = 'E'"));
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
    for (double other : {7.0, 0.0})
        EXPECT_THROW(FDb->Execute(QStringLiteral("BEGIN ORLEX_VEN.PKG_ENTIDADE."
                                                 "efetivar_pre_cadastro_cliente(:ID); END;"),
                                  {{QStringLiteral("ID"), other}}),
                     EDatabaseError);
}
