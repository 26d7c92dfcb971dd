// The shared routines that read and write the database, on an in-memory suite database
// attached to the connection "Data_Base".
#include "frame/U_Funcoes.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/Variants.h"
#include "platform/ui/Dialogs.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteScratch.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orlex::engine::Connection;

namespace {

// Tables of other subsystems that these routines read, created when the suite's schema does
// not (yet) hold them.
const char *const TabelasDeOutros[][2] = {
    {"ORLEX_FIN.HOMOLOGACAO_BOLETO",
     "CREATE TABLE ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO NUMBER(10),\n"
     "  ID_ESPECIE_COBRANCA NUMBER(10),\n"
     "  SEQUENCIAL_CONTA_CORRENTE NUMBER(10), VERSAO_PATCH VARCHAR2(20), HOMOLOGADO NUMBER(1),\n"
     "  CHAVE_BOLETO VARCHAR2(4000))"},
    {"ORLEX_VEN.CATEGORIA_PEDIDO", "CREATE TABLE ORLEX_VEN.CATEGORIA_PEDIDO (\n"
                                   "  SEQUENCIAL_CATEGORIA_PEDIDO NUMBER(10), DESCRICAO "
                                   "VARCHAR2(60), ATIVA NUMBER(1))"},
    {"ORLEX_VEN.LAYOUT_EXP",
     "CREATE TABLE ORLEX_VEN.LAYOUT_EXP (ID_LAYOUT_EXP NUMBER(10), DESCRICAO VARCHAR2(60),\n"
     "  ATIVO NUMBER(1))"},
    {"ORLEX_VEN.PARAMETROS",
     "CREATE TABLE ORLEX_VEN.PARAMETROS (CODIGO_EMPRESA NUMBER(4),\n"
     "  CONSULTAR_SEFAZ_CADASTRO NUMBER(1), CONSULTAR_SEFAZ_PEDIDO NUMBER(1),\n"
     "  CONSULTAR_SEFAZ_ROMANEIO NUMBER(1), CONSULTAR_SEFAZ_EXPEDICAO NUMBER(1),\n"
     "  CONSULTAR_SEFAZ_FAT_SAIDA NUMBER(1), CONSULTAR_SEFAZ_OC_ORIGINACAO NUMBER(1),\n"
     "  CONSULTAR_SEFAZ_FAT_ORIGINACAO NUMBER(1))"},
};

// Preparing compiles the statement without running it, so a table's absence shows as an exception.
// Any other preparation error also counts as absence. The name is joined into the SQL because an
// identifier cannot be bound; the caller passes constants from the table above.
bool TabelaExiste(Connection &conn, const QString &tabela)
{
    try {
        conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Gives each test its own database, registered under the name by which the routines find it, since
// they take no connection argument. Message boxes are recorded in dialogos instead of being shown.
// conn is declared before database, so database is destroyed first.
struct Base : ::testing::Test {
    std::shared_ptr<Connection> conn = orlex::test::NewSuiteDatabase();
    TDatabase database;
    std::vector<orlex::ui::TDialogRequest> dialogos;
    orlex::ui::TDialogHandler anterior;

    void SetUp() override
    {
        // The routines look up "Data_Base" by name, so both the name and the handle must be set
        // before a test calls them.
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetHandle(conn);
        // A table that the suite's schema already defines is left as it is; the short definitions
        // above fill the gaps.
        for (const auto &[tabela, ddl] : TabelasDeOutros)
            if (!TabelaExiste(*conn, QLatin1String(tabela)))
                conn->ExecuteScript(QLatin1String(ddl));
        conn->Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, "
            "RAMO_ATIVIDADE) VALUES (1, 'Agropecuária Boa Vista Ltda', '11222333000181', 'SP', "
            "'Comércio')"));
        // Company 2 gets no RAMO_ATIVIDADE, which the tests use as their Null column.
        conn->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                           "VALUES (2, 'Cerealista Sul S/A', '22333444000160', 'PR')"));
        // Every request is answered with OK and an empty text, so no test waits for a person. The
        // lambda keeps a pointer to this fixture, hence the previous handler is saved for
        // TearDown.
        anterior = orlex::ui::SetDialogHandler([this](const orlex::ui::TDialogRequest &r) {
            dialogos.push_back(r);
            return orlex::ui::TDialogAnswer{IDOK, QString()};
        });
    }
    // Without this, the handler would go on pointing at a fixture that no longer exists.
    void TearDown() override { orlex::ui::SetDialogHandler(anterior); }

    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*conn, sql); }
};

} // namespace

TEST_F(Base, PegaValorCampoFindsTheFirstRowByItsKey)
{
    const QString tabela = QStringLiteral("ORLEX_FIS.EMPRESA");
    // The arguments are table, wanted column, key column, extra condition and key value; an empty
    // condition adds nothing.
    EXPECT_EQ(PegaValorCampo(tabela, QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_EMPRESA"), QString(), 2)
                  .toString(),
              u"Cerealista Sul S/A");
    // A numeric key travels as text, so the typed code and the number both match.
    EXPECT_EQ(PegaValorCampo(tabela, QStringLiteral("CGC"), QStringLiteral("CODIGO_EMPRESA"),
                             QString(), QStringLiteral("1"))
                  .toString(),
              u"11222333000181");
    EXPECT_EQ(PegaValorCampo(tabela, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("CGC"),
                             QString(), QStringLiteral("22333444000160"))
                  .toInt(),
              2);
    EXPECT_EQ(PegaValorCampo(tabela, QStringLiteral("CGC"), QStringLiteral("CODIGO_EMPRESA"),
                             QString(), 1.0)
                  .toString(),
              u"11222333000181");
    // With the caller's extra condition, and with an aliased table.
    EXPECT_TRUE(VarIsNull(PegaValorCampo(tabela, QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("CODIGO_EMPRESA"),
                                         QStringLiteral("UF = 'SP'"), 2)));
    EXPECT_EQ(PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA E"), QStringLiteral("E.UF"),
                             QStringLiteral("E.CODIGO_EMPRESA"), QStringLiteral("E.UF = 'PR'"), 2)
                  .toString(),
              u"PR");
    EXPECT_TRUE(VarIsNull(PegaValorCampo(tabela, QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("CODIGO_EMPRESA"), QString(), 99)));
    // A Null key finds nothing and raises no error, the same outcome as the unknown code 99.
    EXPECT_TRUE(VarIsNull(PegaValorCampo(tabela, QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("CODIGO_EMPRESA"), QString(), Null())));
}

TEST_F(Base, NamesAreCheckedAndValuesAreBound)
{
    const QString tabela = QStringLiteral("ORLEX_FIS.EMPRESA");
    // A typed value never becomes SQL.
    EXPECT_TRUE(
        VarIsNull(PegaValorCampo(tabela, QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"),
                                 QString(), QStringLiteral("x' OR '1' = '1"))));
    // Each row spoils one position: a second statement after the table, text after the wanted
    // column, a condition before the key column, a table followed by two words, and an empty table
    // name.
    const char *nomesRuins[][3] = {
        {"ORLEX_FIS.EMPRESA; DELETE ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
        {"ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL FROM ORLEX.USUARIO_BANCO --", "CODIGO_EMPRESA"},
        {"ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "1 = 1 OR CODIGO_EMPRESA"},
        {"ORLEX_FIS.EMPRESA E X", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
        {"", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
    };
    for (const auto &n : nomesRuins) {
        EXPECT_THROW(PegaValorCampo(QString::fromUtf8(n[0]), QString::fromUtf8(n[1]),
                                    QString::fromUtf8(n[2]), QString(), 1),
                     EDatabaseError)
            << n[0] << " / " << n[1] << " / " << n[2];
        EXPECT_THROW(PegaValoresCampos(QString::fromUtf8(n[0]), QString::fromUtf8(n[1]),
                                       QString::fromUtf8(n[2]), QString(), 1),
                     EDatabaseError);
    }
    // The first name in the list is valid and the second is not, so every item has to be checked,
    // not just the first.
    EXPECT_THROW(PegaValoresCampos(tabela, QStringLiteral("CGC, UF) FROM DUAL --"),
                                   QStringLiteral("CODIGO_EMPRESA"), QString(), 1),
                 EDatabaseError);
    EXPECT_THROW(PegaConfiguracao(QStringLiteral("1 FROM ORLEX.USUARIO_BANCO --")), EDatabaseError);
    // Both companies are still there, so the DELETE carried in the first bad name never ran.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA")).toInt(), 2);

    using orlex::frame::NomeSqlValido;
    EXPECT_TRUE(NomeSqlValido(QStringLiteral("ORLEX_VEN.ENTIDADE")));
    EXPECT_TRUE(NomeSqlValido(QStringLiteral("\"Área Total\"")));
    EXPECT_TRUE(NomeSqlValido(QStringLiteral("SYS.USER$")));
    // A table may be followed by one alias, but only when the second argument is true; the next
    // line refuses the same text without it.
    EXPECT_TRUE(NomeSqlValido(QStringLiteral("ORLEX_FIS.V_CTE_UNIDADE_MEDIDA U"), true));
    EXPECT_FALSE(NomeSqlValido(QStringLiteral("ORLEX_FIS.V_CTE_UNIDADE_MEDIDA U")));
    // Refused here are an empty part between dots, a doubled quote inside a quoted name, and a
    // leading digit.
    EXPECT_FALSE(NomeSqlValido(QStringLiteral("A..B")));
    EXPECT_FALSE(NomeSqlValido(QStringLiteral("\"A\"\" OR 1=1 --\"")));
    EXPECT_FALSE(NomeSqlValido(QStringLiteral("1ABC")));
}

TEST_F(Base, PegaValoresCamposGivesOneParameterPerColumn)
{
    // The column list is split at commas and the spaces around each name are dropped, so "
    // CODIGO_EMPRESA " still gives a parameter with the bare name. The parameters keep the order
    // of the list, and the caller owns the result.
    std::unique_ptr<TParams> params =
        PegaValoresCampos(QStringLiteral("ORLEX_FIS.EMPRESA"),
                          QStringLiteral("RAZAO_SOCIAL, CODIGO_EMPRESA ,RAMO_ATIVIDADE"),
                          QStringLiteral("CGC"), QString(), QStringLiteral("22333444000160"));
    ASSERT_TRUE(params);
    ASSERT_EQ(params->Count(), 3);
    EXPECT_EQ(params->Items(0)->Name(), u"RAZAO_SOCIAL");
    EXPECT_EQ(params->Items(0)->AsString(), u"Cerealista Sul S/A");
    EXPECT_EQ(params->Items(1)->Name(), u"CODIGO_EMPRESA");
    EXPECT_EQ(params->Items(1)->AsString(), u"2");
    // The value can be read as text, yet the parameter keeps the integer type of its column.
    EXPECT_EQ(params->Items(1)->DataType(), ftInteger);
    EXPECT_EQ(params->Items(0)->ParamType(), ptInputOutput);
    // A Null column gives an empty text.
    EXPECT_EQ(params->ParamByName(QStringLiteral("RAMO_ATIVIDADE"))->AsString(), QString());

    // When no row matches, the result is a null pointer and not an empty parameter list, so
    // callers must test it before use.
    EXPECT_FALSE(PegaValoresCampos(QStringLiteral("ORLEX_FIS.EMPRESA"),
                                   QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"), QString(),
                                   QStringLiteral("000")));
}

TEST_F(Base, ConfigurationCompanyUserAndServerDate)
{
    // A new suite database already holds a configuration row with this value.
    EXPECT_EQ(PegaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 55);
    EXPECT_THROW(PegaConfiguracao(QStringLiteral("NAO_EXISTE")), EDatabaseError);
    // An unknown column is an error, but a known column in an empty table is Null. The row is
    // deleted only after the first two checks have used it.
    conn->Execute(QStringLiteral("DELETE FROM ORLEX.CONFIG_ORLEX"));
    EXPECT_TRUE(VarIsNull(PegaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))));

    conn->Context().Empresa = 2;
    EXPECT_EQ(PegaEmpresa(), QVariant(2));
    // Upper-casing touches only the ASCII letters: "Agropecuária" becomes "AGROPECUáRIA" with its
    // á unchanged. A comparison with fully upper-cased text would fail.
    EXPECT_EQ(PegaNomeEmpresa(1), u"AGROPECUáRIA BOA VISTA LTDA");
    // An unknown company gives an empty text, not an exception; PegaRamoAtividade does the same
    // below.
    EXPECT_EQ(PegaNomeEmpresa(3), QString());
    // Unlike the company name, this text keeps its stored case.
    EXPECT_EQ(PegaRamoAtividade(1), u"Comércio");
    EXPECT_EQ(PegaRamoAtividade(3), QString());

    conn->Context().User = QStringLiteral("MARIA");
    conn->Context().Uid = 104;
    EXPECT_EQ(PegaUsuario(), u"MARIA");
    EXPECT_EQ(PegaCodigoUsuario(), 104);
    // Fixing the session clock makes the server date predictable. A date is a whole number of days
    // and the time a fraction, so 14:30 adds 14.5 / 24, about 0.604.
    conn->Context().Clock = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 0, 0);
    EXPECT_DOUBLE_EQ(PegaDataServidor(), EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 0, 0));
}

TEST(PegaNomeEmpresa, AllCompaniesNeedNoDatabase)
{
    // This test uses no fixture, so the name must be unregistered here; otherwise the checks below
    // would not show which calls need a database.
    ASSERT_EQ(TDatabase::Find(QStringLiteral("Data_Base")), nullptr);
    // Zero and negative codes mean all companies and are answered before any lookup. Code 1 has to
    // be looked up, so it throws without a database.
    EXPECT_EQ(PegaNomeEmpresa(0), u"<Todas>");
    EXPECT_EQ(PegaNomeEmpresa(-1), u"<Todas>");
    EXPECT_THROW(PegaNomeEmpresa(1), Exception);
}

TEST_F(Base, CompanyLogoOrNone)
{
    // A company without a stored logo gives a null image.
    EXPECT_TRUE(PegaLogotipoEmpresa().isNull());
    // The sides differ, so the size check below would also notice swapped dimensions.
    QImage imagem(8, 4, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(imagem.save(&buffer, "PNG"));
    auto stmt = conn->Prepare(
        QStringLiteral("UPDATE ORLEX_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1"));
    // The PNG is bound as bytes because binary data cannot be written as a quoted literal. Step is
    // what runs the update.
    stmt->Bind(QStringLiteral("L"), png);
    stmt->Step();
    EXPECT_EQ(PegaLogotipoEmpresa().size(), QSize(8, 4));

    // Bytes that cannot be decoded as an image give a null image, the same as no logo, and no
    // exception reaches the caller.
    conn->Execute(QStringLiteral(
        "UPDATE ORLEX_FIS.EMPRESA SET LOGOTIPO = 'nao e imagem' WHERE CODIGO_EMPRESA = 1"));
    EXPECT_TRUE(PegaLogotipoEmpresa().isNull());
    // Company 2 never received a logo, so this shows that the lookup follows the session's current
    // company.
    conn->Context().Empresa = 2;
    EXPECT_TRUE(PegaLogotipoEmpresa().isNull());
}

TEST_F(Base, SequencesAndTheirOwnMessage)
{
    // The starting number is not assumed. The second call must give the next one even though its
    // name is padded and in lower case, so both spellings reach the same sequence.
    const double primeiro = PegaSequencial(QStringLiteral("ORLEX.SQ_PREFERENCIA_USUARIO"));
    EXPECT_EQ(PegaSequencial(QStringLiteral("  orlex.sq_preferencia_usuario  ")), primeiro + 1);
    // An unknown sequence, a name carrying a second statement and an empty name all end in the
    // same message, which quotes the trimmed name. For the empty name this leaves two spaces after
    // "Sequence".
    for (const char *nome : {" ORLEX.SQ_NAO_EXISTE ", "DUAL; DELETE ORLEX_FIS.EMPRESA", ""}) {
        try {
            PegaSequencial(QString::fromUtf8(nome));
            ADD_FAILURE() << nome;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Sequence ") + QString::fromUtf8(nome).trimmed() +
                                       QStringLiteral(" não existe!"));
        }
    }
}

TEST_F(Base, UserRoles)
{
    // Users and roles share one table, told apart here by TIPO 'U' and 'R'. A grant is a row in
    // USUARIO_BANCO_ROLE that joins two of their ids, here 201 to 301.
    conn->Execute(QStringLiteral("INSERT INTO ORLEX.USUARIO_BANCO (ID_USUARIO, USERNAME, TIPO) "
                                 "VALUES (201, 'JOAO', 'U')"));
    conn->Execute(QStringLiteral("INSERT INTO ORLEX.USUARIO_BANCO (ID_USUARIO, USERNAME, TIPO) "
                                 "VALUES (301, 'ORLEX_FINANCEIRO', 'R')"));
    conn->Execute(QStringLiteral("INSERT INTO ORLEX.USUARIO_BANCO (ID_USUARIO, USERNAME, TIPO) "
                                 "VALUES (302, 'ORLEX_COMPRAS', 'R')"));
    conn->Execute(QStringLiteral(
        "INSERT INTO ORLEX.USUARIO_BANCO_ROLE (ID_USUARIO, ID_ROLE) VALUES (201, 301)"));
    conn->Context().User = QStringLiteral("JOAO");
    EXPECT_TRUE(UsuarioPossuiRole(QStringLiteral("ORLEX_FINANCEIRO")));
    // The role exists but is not granted to JOAO, so existence alone is not enough.
    EXPECT_FALSE(UsuarioPossuiRole(QStringLiteral("ORLEX_COMPRAS")));
    EXPECT_FALSE(UsuarioPossuiRole(QStringLiteral("' OR 1=1 --")));
    // The grant belongs to JOAO. Changing the session user changes the answer, and the name ORLEX
    // brings no role by itself.
    conn->Context().User = QStringLiteral("ORLEX");
    EXPECT_FALSE(UsuarioPossuiRole(QStringLiteral("ORLEX_FINANCEIRO")));
}

TEST_F(Base, BoletoHomologationAndOrderCategories)
{
    // HOMOLOGADO is 0, yet the first check below expects true: a row for the account and the kind
    // of charge is enough for the result.
    conn->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, "
                                 "ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) "
                                 "VALUES (1, 12, 7, 0)"));
    EXPECT_TRUE(BoletoHomologado(QStringLiteral("0001 / 12345-6"), true, 7, 12));
    // No row has kind 13, but the second argument is false, so the refusal is silent and dialogos
    // stays empty.
    EXPECT_FALSE(BoletoHomologado(QStringLiteral("0001 / 12345-6"), false, 7, 13));
    EXPECT_TRUE(dialogos.empty());
    // Account 8 has no row and messages are on, so exactly one warning is recorded.
    EXPECT_FALSE(BoletoHomologado(QStringLiteral("0001 / 12345-6"), true, 8, 12));
    ASSERT_EQ(dialogos.size(), 1u);
    // The kind of charge is padded to five digits, 12 becoming 00012, and two spaces follow it.
    // The comparison is exact, so a change of spacing in the message breaks this test.
    EXPECT_EQ(dialogos[0].Text, QStringLiteral("ATENÇÃO: Não está homologada a impressão de "
                                               "boleto para a conta 0001 / 12345-6, espécie de "
                                               "cobrança 00012  e não será possível a emissão do "
                                               "boleto, por favor, contacte o administrador do "
                                               "sistema!"));
    EXPECT_EQ(dialogos[0].Caption, u".:: Advertência ::.");
    EXPECT_EQ(dialogos[0].Type, mtWarning);

    // The warning above must not count towards the two messages expected below.
    dialogos.clear();
    conn->Execute(
        QStringLiteral("INSERT INTO ORLEX_VEN.CATEGORIA_PEDIDO "
                       "(SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (5, 'Venda', 1)"));
    conn->Execute(
        QStringLiteral("INSERT INTO ORLEX_VEN.CATEGORIA_PEDIDO "
                       "(SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (6, 'Troca', 0)"));
    // Code 0 stands for no category and passes without a message, although no such row exists.
    EXPECT_TRUE(CategoriaPedidoAtiva(0));
    EXPECT_TRUE(CategoriaPedidoAtiva(5));
    EXPECT_TRUE(dialogos.empty());
    // Both calls return false but their messages differ: category 6 exists and is inactive, which
    // is an error, while 9 is unknown, which is a warning. The recorded order follows the call
    // order.
    EXPECT_FALSE(CategoriaPedidoAtiva(6));
    EXPECT_FALSE(CategoriaPedidoAtiva(9));
    ASSERT_EQ(dialogos.size(), 2u);
    EXPECT_EQ(dialogos[0].Text, u"Atenção! Esta categoria está desativada!");
    EXPECT_EQ(dialogos[0].Type, mtError);
    EXPECT_EQ(dialogos[1].Text, u"Categoria não cadastrada!");
    EXPECT_EQ(dialogos[1].Caption, u"Atenção");
    EXPECT_EQ(dialogos[1].Type, mtWarning);
}

TEST_F(Base, EntitiesLayoutsAndTaxAuthorityLookups)
{
    conn->Execute(
        QStringLiteral("INSERT INTO ORLEX_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) "
                       "VALUES (3, 'Exportação', 1)"));
    EXPECT_EQ(LayoutExportacaoAtivo(3), 1);
    // A missing layout reads as inactive, not as an error.
    EXPECT_EQ(LayoutExportacaoAtivo(4), 0);
    // Ana is active and may be looked up; Bruno is inactive and has the ignore flag set. The two
    // flags differ in both rows, so a routine reading the wrong column would be noticed.
    conn->Execute(QStringLiteral(
        "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, "
        "CPF_CNPJ, ATIVA, IGNORAR_CONSULTA_SEFAZ) VALUES (10, 10, 'Ana', '1', 1, 0)"));
    conn->Execute(QStringLiteral(
        "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, "
        "CPF_CNPJ, ATIVA, IGNORAR_CONSULTA_SEFAZ) VALUES (11, 11, 'Bruno', '2', 0, 1)"));
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    EXPECT_EQ(EntidadeAtiva(12), 0);
    EXPECT_TRUE(ConsultaSefazEntidade(10));
    EXPECT_FALSE(ConsultaSefazEntidade(11));
    // The two defaults for a missing entity are opposite: EntidadeAtiva gives 0, while
    // ConsultaSefazEntidade gives true, because only a set ignore flag turns the lookup off. Code
    // 0 behaves like a missing entity.
    EXPECT_TRUE(ConsultaSefazEntidade(12));
    EXPECT_TRUE(ConsultaSefazEntidade(0));

    EXPECT_FALSE(ConsultaSefazAtiva(QStringLiteral("ENTIDADE"), 0, 10)); // no parameter row
    // Company 1 has 1 for CADASTRO and FAT_ORIGINACAO, 2 for PEDIDO and 0 for ROMANEIO; the
    // remaining flags stay Null. Company 2 has just PEDIDO, set to 1.
    conn->Execute(QStringLiteral(
        "INSERT INTO ORLEX_VEN.PARAMETROS (CODIGO_EMPRESA, CONSULTAR_SEFAZ_CADASTRO, "
        "CONSULTAR_SEFAZ_PEDIDO, CONSULTAR_SEFAZ_ROMANEIO, CONSULTAR_SEFAZ_FAT_ORIGINACAO) "
        "VALUES (1, 1, 2, 0, 1)"));
    conn->Execute(QStringLiteral("INSERT INTO ORLEX_VEN.PARAMETROS (CODIGO_EMPRESA, "
                                 "CONSULTAR_SEFAZ_PEDIDO) VALUES (2, 1)"));
    conn->Context().Empresa = 1;
    // Company 0 means the session's current company, here 1, whose CADASTRO flag is 1. Entity 10
    // does not ignore the lookup, so both conditions hold.
    EXPECT_TRUE(ConsultaSefazAtiva(QStringLiteral("ENTIDADE"), 0, 10));
    // The same company flag applies, but entity 11 ignores the lookup, and that alone makes the
    // result false.
    EXPECT_FALSE(ConsultaSefazAtiva(QStringLiteral("ENTIDADE"), 0, 11));
    EXPECT_TRUE(ConsultaSefazAtiva(QStringLiteral("FATORIGINACAO"), 1, 10));
    EXPECT_FALSE(ConsultaSefazAtiva(QStringLiteral("PEDIDO"), 0, 10)); // flag 2
    // The same operation for company 2 reads flag 1 and passes, so a company given explicitly wins
    // over the session's. The value 2 read for company 1 above does not count as active.
    EXPECT_TRUE(ConsultaSefazAtiva(QStringLiteral("PEDIDO"), 2, 10));
    EXPECT_FALSE(ConsultaSefazAtiva(QStringLiteral("ROMANEIO"), 1, 10));
    // An unknown operation name gives false. Names are also case-sensitive: "entidade" fails
    // although company 1 and entity 10 pass under "ENTIDADE".
    EXPECT_FALSE(ConsultaSefazAtiva(QStringLiteral("OUTRO"), 1, 10));
    EXPECT_FALSE(ConsultaSefazAtiva(QStringLiteral("entidade"), 1, 10));
}

TEST_F(Base, StoredFunctionsOfTitles)
{
    using orlex::engine::Routine;
    using orlex::engine::RoutineRegistry;
    // The suite's own routines may already be there; otherwise stand-ins that echo their
    // arguments show what was passed.
    bool proprias = false;
    // The registry is a single shared instance. Finding the first routine is taken to mean that
    // both are present, so neither is replaced.
    if (!RoutineRegistry::Instance().Find(
            QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"))) {
        proprias = true;
        Routine r;
        r.Name = QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR");
        // Exactly five arguments are accepted. The same Routine object is reused for the second
        // registration, so this count carries over while the name, result kind and call change.
        r.MinArgs = r.MaxArgs = 5;
        r.ResultKind = orlex::engine::FieldKind::Integer;
        // Returns 1 only when all five arguments arrive in the expected order and form; a swapped
        // or altered one gives 0.
        r.Call = [](Connection &, QVector<QVariant> &args) {
            const bool certo = args[0].toInt() == 1 && args[1].toInt() == 55 &&
                               args[2].toString() == u"NF-1" && args[3].toString() == u"MARIA" &&
                               orlex::db::VariantToDateTime(args[4]) == EncodeDate(2027, 1, 10);
            return QVariant(certo ? 1 : 0);
        };
        RoutineRegistry::Instance().Register(r);
        r.Name = QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER");
        r.ResultKind = orlex::engine::FieldKind::String;
        // Joins number, separator, instalment and suffix: "1234", "/", 2 and "F" become "1234/2F".
        // The third and fourth arguments are used in reverse order, so a caller that swapped them
        // would produce another text.
        r.Call = [](Connection &, QVector<QVariant> &args) {
            return QVariant(args[1].toString() + args[3].toString() +
                            QString::number(args[2].toInt()) + args[4].toString());
        };
        RoutineRegistry::Instance().Register(r);
    }
    const int liberado = PegaLiberacaoVencimentoPagar(
        1, 55, QStringLiteral("NF-1"), QStringLiteral("MARIA"), EncodeDate(2027, 1, 10));
    const QString numero = FormataNumeroTituloReceber(1, QStringLiteral("1234"), 2,
                                                      QStringLiteral("/"), QStringLiteral("F"));
    // The results are known only for the two routines registered here. With the suite's own, the
    // calls merely have to finish without an exception.
    if (proprias) {
        EXPECT_EQ(liberado, 1);
        EXPECT_EQ(numero, u"1234/2F");
    }
}

TEST_F(Base, SessionParametersAreReadInOrderAndRemoved)
{
    // The rows are inserted against their order numbers, 2 before 1, so reading them in insertion
    // order would fail.
    conn->Execute(
        QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION VALUES ('*BDE*LANGUAGE', '3', 2)"));
    conn->Execute(
        QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION VALUES ('*BDE*DEFAULT COMPANY', '4', 1)"));
    // This row lacks the *BDE* prefix. It has the lowest order number, so it would come first if
    // the prefix were not checked.
    conn->Execute(QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION VALUES ('OUTRO', 'x', 0)"));
    QString texto;
    PegaParametrosSessao(texto);
    TStringList linhas;
    linhas.SetText(texto);
    ASSERT_EQ(linhas.Count(), 2);
    // The prefix is cut off and each row becomes a name=value line. The name may hold spaces, as
    // "DEFAULT COMPANY" does.
    EXPECT_EQ(linhas.Get(0), u"DEFAULT COMPANY=4");
    EXPECT_EQ(linhas.Get(1), u"LANGUAGE=3");
    // The two rows that were read are gone and the unrelated one remains.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.ORLEX_SESSION")).toInt(), 1);
    // texto still holds the earlier lines, so this also shows that a call with nothing to read
    // clears it.
    PegaParametrosSessao(texto);
    EXPECT_TRUE(texto.isEmpty());
}

TEST_F(Base, QueryTextToolsOnARealQuery)
{
    TQuery query;
    query.SetDatabaseName(QStringLiteral("Data_Base"));
    // The text holds plain markers to be replaced and blocks enclosed by an (I) and an (F) marker
    // of the same name. Outside the markers it is already valid SQL, so the blocks can be switched
    // off without leaving a dangling AND.
    query.SQL()->SetText(QStringLiteral("/*PRG #4049*/\n"
                                        "SELECT * FROM (\n"
                                        "SELECT E.CODIGO_EMPRESA, E./*NOME_CAMPO*/ NOME\n"
                                        "  FROM ORLEX_FIS.EMPRESA E\n"
                                        " WHERE 1 = 1\n"
                                        "/* Clausula WHERE */\n"
                                        "/*CRITERIO-01(I)*/ AND E.CODIGO_EMPRESA = :EMPRESA "
                                        "/*CRITERIO-01(F)*/\n"
                                        "/*CRITERIO-U(I)*/ AND E.UF = :UF /*CRITERIO-U(F)*/\n"
                                        ") EMPRESA\n"
                                        "/*ORDENACAO*/"));
    SubstituiTextoSQL(&query, QStringLiteral("/*NOME_CAMPO*/"), QStringLiteral("RAZAO_SOCIAL"));
    SubstituiTextoSQL(&query, QStringLiteral("/*ORDENACAO*/"),
                      QStringLiteral(" ORDER BY CODIGO_EMPRESA DESC  "));
    SubstituiTextoSQL(&query, QStringLiteral("/* Clausula WHERE */"),
                      QStringLiteral(" AND E.CODIGO_EMPRESA > 0"));
    // The marker stood directly after "E.", so the replacement has to join it without an added
    // space.
    EXPECT_TRUE(query.SQL()->Text().contains(u"E.RAZAO_SOCIAL NOME"));
    // The replacement keeps its leading space, and the lines are joined with CR LF although the
    // text was set with plain line feeds.
    EXPECT_TRUE(query.SQL()->Text().contains(u"\r\n AND E.CODIGO_EMPRESA > 0\r\n"));
    ASSERT_NE(query.Params()->FindParam(QStringLiteral("EMPRESA")), nullptr);

    // Switching both blocks off takes their conditions out of the statement, and their parameters
    // disappear with them. Otherwise Open would need values for :EMPRESA and :UF.
    AtivaBlocosSQL(&query, {QStringLiteral("CRITERIO-01"), QStringLiteral("CRITERIO-U")}, false);
    EXPECT_EQ(query.Params()->FindParam(QStringLiteral("EMPRESA")), nullptr);
    EXPECT_EQ(query.Params()->FindParam(QStringLiteral("UF")), nullptr);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    // With no criteria left both companies return, and the inserted descending order puts company
    // 2 first.
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), 2);
    EXPECT_EQ(query.FieldByName(QStringLiteral("NOME"))->AsString(), u"Cerealista Sul S/A");

    // A block that was switched off can be switched on again, so its text survives inside the
    // query. Changing the SQL closes the query; it has to be reopened after the new parameter is
    // set.
    AtivaBlocosSQL(&query, {QStringLiteral("CRITERIO-U")}, true);
    EXPECT_FALSE(query.Active());
    // Only the named block came back, so :EMPRESA is still absent and UF = 'SP' alone selects
    // company 1.
    EXPECT_EQ(query.Params()->FindParam(QStringLiteral("EMPRESA")), nullptr);
    query.ParamByName(QStringLiteral("UF"))->SetAsString(QStringLiteral("SP"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), 1);

    // A placeholder split over two lines is not found.
    TQuery outra;
    outra.SQL()->SetText(QStringLiteral("SELECT 1 /*NOME_\nCAMPO*/ FROM DUAL"));
    SubstituiTextoSQL(&outra, QStringLiteral("/*NOME_CAMPO*/"), QStringLiteral("X"));
    // The text is unchanged apart from its line ends: each line, including the last, now closes
    // with CR LF.
    EXPECT_EQ(outra.SQL()->Text(), QStringLiteral("SELECT 1 /*NOME_\r\nCAMPO*/ FROM DUAL\r\n"));
}

TEST_F(Base, AbreQueryOpensOrFreesItsQuery)
{
    TQuery *query = nullptr;
    TQuery *aberta = AbreQuery(query, QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA "
                                                     "ORDER BY CODIGO_EMPRESA"));
    // The query is returned and also stored in the argument, so both names refer to one object,
    // which must be deleted once.
    ASSERT_EQ(aberta, query);
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->Fields(0)->AsString(), u"Agropecuária Boa Vista Ltda");
    // Without an owner nothing else frees the query, so the caller deletes it.
    EXPECT_EQ(query->Owner(), nullptr);
    delete query;

    // A deliberately invalid pointer, never dereferenced. Finding nullptr after the failure proves
    // that AbreQuery sets the argument itself, so a caller is not left with a pointer to a freed
    // query.
    query = reinterpret_cast<TQuery *>(1);
    EXPECT_THROW(AbreQuery(query, QStringLiteral("SELECT * FROM NAO_EXISTE")), EDatabaseError);
    EXPECT_EQ(query, nullptr);
    // The shorter form has no variable to fill, so its result is the sole handle and goes straight
    // into a unique_ptr.
    std::unique_ptr<TQuery> so(AbreQuery(QStringLiteral("SELECT 1 X FROM DUAL")));
    EXPECT_EQ(so->Fields(0)->AsInteger(), 1);
}

TEST_F(Base, KeyListsByValueType)
{
    // Clearing a key before filling it keeps older values out of the list; a key without rows is
    // accepted.
    LimpaClausulaIn(7);
    // The type of the value picks the column: numbers go to NUMERO, text to CARACTER and dates to
    // DATA. The first argument is the key under which a query finds its list.
    InsereClausulaIn(7, 1);
    InsereClausulaIn(7, 2.0);
    InsereClausulaIn(8, QStringLiteral("PR"));
    // The 0.75 is 18:00; the check below expects the bare date, so the time is dropped on
    // insertion.
    InsereClausulaIn(9, orlex::db::DateTimeToVariant(EncodeDate(2026, 12, 15) + 0.75));
    InsereClausulaIn(7, short(5));
    InsereClausulaIn(7, QVariant::fromValue<uchar>(6));

    TQuery query;
    query.SetDatabaseName(QStringLiteral("Data_Base"));
    // Key 7 holds 1, 2, 5 and 6 and so admits both companies; key 8 holds 'PR' and leaves company
    // 2.
    query.SQL()->SetText(QStringLiteral(
        "SELECT CODIGO_EMPRESA FROM ORLEX_FIS.EMPRESA\n"
        " WHERE CODIGO_EMPRESA IN (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 7)\n"
        "   AND UF IN (SELECT CARACTER FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 8)"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.Fields(0)->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("SELECT DATA FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 9")).toDouble(),
        EncodeDate(2026, 12, 15));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 7")).toInt(), 4);

    // Accepted types are a fixed set, not everything that converts to a number: short and uchar
    // passed above, while bool, 64-bit, unsigned int, ushort and signed char are refused. Null, an
    // invalid variant and bytes are refused too.
    for (const QVariant &ruim :
         {QVariant(true), Null(), QVariant(), QVariant(qlonglong(3)), QVariant(QByteArray("x")),
          QVariant(uint(3)), QVariant::fromValue<ushort>(3), QVariant::fromValue<signed char>(3)}) {
        try {
            InsereClausulaIn(10, ruim);
            ADD_FAILURE() << ruim.typeName();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), u"Tipo de dado inválido!");
        }
    }
    // A refused value leaves no row behind, not even one with empty columns.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 10")).toInt(),
        0);

    // This removes the four rows of key 7 and leaves those of keys 8 and 9, hence the count of
    // two. Clearing the unused key 99 changes nothing.
    LimpaClausulaIn(7);
    LimpaClausulaIn(99);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN")).toInt(), 2);
}

TEST(ClausulaIn, RowsArePrivateToEachConnection)
{
    // Two connections need one database they can both open, so this test uses a file. dir is
    // declared first and therefore destroyed last, after the connections to the file have been
    // released.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("suite.db"));
    orlex::test::CopySuiteSchema(arquivo);
    auto primeira = orlex::suite::OpenSuiteDatabase(arquivo);
    auto segunda = orlex::suite::OpenSuiteDatabase(arquivo);
    TDatabase database;
    database.SetDatabaseName(QStringLiteral("Data_Base"));
    // InsereClausulaIn works on the connection attached to "Data_Base", so only the first one
    // receives the row.
    database.SetHandle(primeira);
    InsereClausulaIn(1, 42);
    // Counts directly on the given connection, bypassing "Data_Base". The value is copied before
    // Reset ends the read.
    auto conta = [](Connection &c) {
        auto stmt = c.Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN"));
        stmt->Step();
        const int n = int(stmt->ValueInt64(0));
        stmt->Reset();
        return n;
    };
    EXPECT_EQ(conta(*primeira), 1);
    EXPECT_EQ(conta(*segunda), 0);
}

TEST_F(Base, RecordChangesInEditAndInsert)
{
    // A null, closed or merely browsed query has no pending record, so each gives false instead of
    // an error.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    TQuery query;
    query.SetDatabaseName(QStringLiteral("Data_Base"));
    // Edit and Append below need an updatable result.
    query.SetRequestLive(true);
    query.SQL()->SetText(QStringLiteral(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF, LOGOTIPO FROM ORLEX_FIS.EMPRESA ORDER BY 1"));
    EXPECT_FALSE(RegistroAlterado(&query));
    query.Open();
    EXPECT_FALSE(RegistroAlterado(&query));

    query.Edit();
    // Entering edit mode is not a change by itself.
    EXPECT_FALSE(RegistroAlterado(&query));
    TField *uf = query.FieldByName(QStringLiteral("UF"));
    uf->SetAsString(QStringLiteral("MG"));
    EXPECT_TRUE(RegistroAlterado(&query));
    // The current value is compared with the original one: going from SP to MG and back to SP
    // counts as unchanged, although the field was written twice.
    uf->SetAsString(QStringLiteral("SP"));
    EXPECT_FALSE(RegistroAlterado(&query));
    // A binary column takes part in the comparison too; it was Null before. The explicit length
    // sets the value to exactly four bytes.
    query.FieldByName(QStringLiteral("LOGOTIPO"))->SetAsBytes(QByteArray("\x89PNG", 4));
    EXPECT_TRUE(RegistroAlterado(&query));
    query.Cancel();
    EXPECT_FALSE(RegistroAlterado(&query));

    query.Append();
    // A new record has no earlier row to compare with and counts as unchanged until a field
    // receives a value.
    EXPECT_FALSE(RegistroAlterado(&query));
    query.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetAsString(QStringLiteral("Nova"));
    EXPECT_TRUE(RegistroAlterado(&query));
    query.Cancel();

    // A new record of a query without rows counts too.
    TQuery vazia;
    vazia.SetDatabaseName(QStringLiteral("Data_Base"));
    vazia.SetRequestLive(true);
    vazia.SQL()->SetText(
        QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA WHERE 1 = 0"));
    vazia.Open();
    EXPECT_FALSE(RegistroAlterado(&vazia));
    // There is no current row to fall back on here, so the check must rely on the new record's own
    // values.
    vazia.Insert();
    vazia.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(9);
    EXPECT_TRUE(RegistroAlterado(&vazia));
    vazia.Cancel();
}

TEST_F(Base, WorkstationNameFromTheSession)
{
    // A value inherited from the environment would take precedence over the session's name and
    // spoil the first check.
    qunsetenv("ClientName");
    conn->Context().Workstation = QStringLiteral("caixa-07");
    EXPECT_EQ(PegaNomeEstacao(), u"CAIXA-07");
    // A remote client name wins over the session's workstation, and both are put in upper case.
    qputenv("ClientName", "term-22");
    EXPECT_EQ(PegaNomeEstacao(), u"TERM-22");
    // "Console" is not taken as a remote client, so the name falls back to the session's
    // workstation.
    qputenv("ClientName", "Console");
    EXPECT_EQ(PegaNomeEstacao(), u"CAIXA-07");
    // The environment is shared by the whole process, so the variable is removed for the tests
    // that follow.
    qunsetenv("ClientName");
}
