// The receivable title's save rules on the list query, on the demo's data and the engine of the
// test run (with ORLEX_TEST_ENGINE=postgresql a database of its own on the server): the defaults
// of a new title, each check's refusal with its message (the row staying in insert with what was
// typed), the issue-date window, a due date moved to the next business day after the post, and a
// change of the "Gerar" mark that checks nothing.
#include "receivables/TituloReceberRegras.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberLista.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orlex::receivables;

namespace {

const TDateTime Hoje = EncodeDate(2026, 3, 16); // a Monday

void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    options.Today = Hoje;
    orlex::suite::FillDemoDatabase(c, options);
}

class RegrasTitulo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        if (orlex::test::OnServer()) {
            Servidor =
                std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demo"), FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            Conexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Conexao);
        } else {
            Conexao = orlex::test::NewSuiteDatabase();
            FillDemo(*Conexao);
        }
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        Usuario = usuarios->ValueText(0);
        usuarios.reset();
        Conexao->Context().User = Usuario;
        Conexao->Context().Empresa = 1;
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        SetNowForTests(Hoje + 10.0 / 24);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        Lista = orlex::frame::NovaConsulta(SqlTituloReceber());
        Lista->SetCachedUpdates(true);
        Regras.EmpresaEscolhida = [this] { return Empresa; };
        Regras.Liga(Lista.get());
        PesquisaTitulos p;
        p.Empresa = 1;
        p.Abertos = p.Liquidados = p.Vencidos = true;
        p.Hoje = Hoje;
        p.Usuario = Usuario;
        PreparaListaTitulos(Lista.get(), p);
        Lista->Open();
    }
    void TearDown() override
    {
        Lista.reset();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
        SetNowForTests(std::nullopt);
    }

    TField *Campo(const char *nome) { return Lista->FieldByName(QString::fromLatin1(nome)); }
    QVariant Valor(const QString &sql)
    {
        auto q = orlex::frame::NovaConsulta({sql});
        q->Open();
        return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
    }
    void Executa(const QString &sql) { Conexao->Execute(sql, {}); }
    void SetUpContaDoEmpenho()
    {
        // the revenue item 3001 as an analytic account of company 1
        Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL,"
                               " CODIGO_EMPRESA, CONTA, CONTA_PAI, DESCRICAO, ATIVA)"
                               " VALUES (9001, 1, 3001, NULL, 'VENDAS', 1)"));
    }
    // A new title that passes every check: an active customer of the demo, a revenue item.
    void NovoTituloValido()
    {
        Lista->Append();
        Campo("CODIGO_CLIENTE")->SetAsVariant(Cliente());
        Campo("CODIGO_EMPENHO")->SetAsInteger(3001);
        Campo("VALOR")->SetAsFloat(150.25);
        Campo("DATA_VENCIMENTO")->SetAsDateTime(Hoje + 30);
    }
    // The demo's first customer whose partner is active.
    QVariant Cliente()
    {
        return Valor(QStringLiteral(
            "SELECT MIN(C.CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE C"
            " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE E.ATIVA = 1"));
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Usuario;
    TDatabase Base;
    std::unique_ptr<TQuery> Lista;
    RegrasTituloReceber Regras;
    double Empresa = 0;
};

TEST_F(RegrasTitulo, NewTitleTakesItsDefaults)
{
    const double empresaDaSessao = 1;
    for (const double escolhida : {0.0, 1.0}) {
        Empresa = escolhida;
        const QVariant antes = Valor(
            QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"));
        Lista->Append();
        EXPECT_GT(Campo("CHAVE")->AsFloat(), antes.toDouble());
        EXPECT_EQ(Campo("CODIGO_EMPRESA")->AsFloat(), escolhida ? escolhida : empresaDaSessao);
        EXPECT_EQ(Campo("CODIGO_EMPRESA_LOCAL")->AsFloat(), Campo("CODIGO_EMPRESA")->AsFloat());
        EXPECT_EQ(Campo("ORIGEM")->AsString(), u"D");
        EXPECT_EQ(Campo("MANUAL")->AsInteger(), 1);
        EXPECT_EQ(Campo("SITUACAO_APROVACAO")->AsString(), u"P");
        EXPECT_EQ(Campo("DESCRICAO_SITUACAO_APROVACAO")->AsString(), u"Pendente");
        EXPECT_EQ(Campo("CODIGO_INDICE")->AsVariant().toDouble(),
                  Valor(QStringLiteral("SELECT CODIGO_INDICE FROM ORLEX_FIS.EMPRESA"
                                       " WHERE CODIGO_EMPRESA = 1"))
                      .toDouble());
        EXPECT_EQ(Campo("DATA_EMISSAO")->AsDateTime(), Hoje);
        EXPECT_EQ(Campo("CODIGO_ESPECIE")->AsString(),
                  Valor(QStringLiteral("SELECT MAX(CODIGO_ESPECIE) FROM ORLEX_FIN.ESPECIE_TITULO"))
                      .toString());
        EXPECT_FALSE(Campo("DESCRICAO_ESPECIE_TITULO")->AsString().isEmpty());
        EXPECT_EQ(Campo("VALOR_FECHAMENTO_CAMBIO")->AsFloat(), 0);
        EXPECT_EQ(Campo("CIFRA_MOEDA_NACIONAL")->AsString(),
                  Valor(QStringLiteral("SELECT I.CIFRA FROM ORLEX.CONFIG_ORLEX C JOIN"
                                       " ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA_NACIONAL"))
                      .toString());
        EXPECT_EQ(Campo("NUMERO_TITULO_BANCO")->AsString(), u".");
        Lista->Cancel();
    }
}

TEST_F(RegrasTitulo, ValidNewTitlePostsWithItsDerivedColumns)
{
    orlex::test::TUiScript script;
    NovoTituloValido();
    Campo("ORIGEM")->SetAsString(QStringLiteral("P"));
    Lista->Post();
    EXPECT_EQ(Lista->State(), dsBrowse);
    EXPECT_EQ(Campo("MANUAL")->AsInteger(), 0); // origin "Previsões"
    EXPECT_EQ(Campo("SEQUENCIAL_ESPECIE_TITULO")->AsVariant().toDouble(),
              Valor(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO FROM ORLEX_FIN.ESPECIE_TITULO"
                                   " WHERE CODIGO_ESPECIE = (SELECT MAX(CODIGO_ESPECIE)"
                                   " FROM ORLEX_FIN.ESPECIE_TITULO)"))
                  .toDouble());
    EXPECT_EQ(Campo("DESCRICAO_TITULO")->AsString(),
              Valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE"
                                   " = ") +
                    Cliente().toString())
                  .toString());
    EXPECT_TRUE(script.Shown().empty());
}

// Each check refuses the post with its message; the row stays in insert with what was typed.
TEST_F(RegrasTitulo, ChecksRefuseThePostWithTheirMessage)
{
    struct Caso {
        const char *Nome;
        std::function<void()> Prepara;
        QString Mensagem;
        TMsgDlgType Tipo;
    };
    SetUpContaDoEmpenho();
    const QString entidadeDoCliente =
        QStringLiteral("(SELECT ID_ENTIDADE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = ") +
        Cliente().toString() + QStringLiteral(")");
    const QVariant agente = Valor(QStringLiteral(
        "SELECT MIN(R.CODIGO_REPRESENTANTE) FROM ORLEX_FIN.REPRESENTANTE R"
        " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE WHERE E.ATIVA = 1"));
    ASSERT_FALSE(agente.isNull());
    const QString entidadeDoAgente =
        QStringLiteral("(SELECT ID_ENTIDADE FROM ORLEX_FIN.REPRESENTANTE WHERE "
                       "CODIGO_REPRESENTANTE = ") +
        agente.toString() + QStringLiteral(")");
    const Caso casos[] = {
        {"invoicing origin", [&] { Campo("ORIGEM")->SetAsString(QStringLiteral("F")); },
         QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!"), mtInformation},
        {"expense item", [&] { Campo("CODIGO_EMPENHO")->SetAsInteger(4101); },
         QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou "
                        "'Não Operacionais' !"),
         mtError},
        {"no item", [&] { Campo("CODIGO_EMPENHO")->Clear(); },
         QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou "
                        "'Não Operacionais' !"),
         mtError},
        {"expense account, unified chart",
         [&] {
             Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
             Campo("CODIGO_EMPENHO")->SetAsInteger(4101);
         },
         QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não "
                        "Operacionais' !"),
         mtError},
        {"inactive account, unified chart",
         [&] {
             Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
             Executa(QStringLiteral("UPDATE ORLEX_GER.EMPENHO SET ATIVO = 0"
                                    " WHERE CODIGO_EMPENHO = 3001"));
         },
         QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no "
                        "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de "
                        "Contas! "),
         mtError},
        {"inactive customer",
         [&] {
             Executa(
                 QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = ") +
                 entidadeDoCliente);
         },
         QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o "
                        "Cadastro de Entidades! "),
         mtError},
        {"inactive issuer",
         [&] {
             Campo("CODIGO_CLIENTE")->Clear();
             Campo("CODIGO_CLIENTE_EMITENTE")->SetAsVariant(Cliente());
             Executa(
                 QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = ") +
                 entidadeDoCliente);
         },
         QStringLiteral("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o "
                        "Cadastro de Entidades! "),
         mtError},
        {"inactive agent",
         [&] {
             Campo("CODIGO_REPRESENTANTE")->SetAsVariant(agente);
             Executa(
                 QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = ") +
                 entidadeDoAgente);
         },
         QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o "
                        "Cadastro de Entidades! "),
         mtError},
        {"unified chart, account with sub-accounts",
         [&] {
             Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
             Executa(
                 QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL,"
                                " CODIGO_EMPRESA, CONTA, CONTA_PAI, DESCRICAO, ATIVA)"
                                " VALUES (9002, 1, 300101, 3001, 'SUB', 1)"));
         },
         QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no "
                        "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de "
                        "Contas! "),
         mtError},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = ") +
                entidadeDoAgente);
        Executa(QStringLiteral("DELETE FROM ORLEX_FIS.CONTA_CONTABIL"
                               " WHERE SEQUENCIAL_CONTA_CONTABIL = 9002"));
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 0"));
        Executa(QStringLiteral("UPDATE ORLEX_GER.EMPENHO SET ATIVO = 1"));
        Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = ") +
                entidadeDoCliente);
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        NovoTituloValido();
        c.Prepara();
        const double chave = Campo("CHAVE")->AsFloat();
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, c.Mensagem);
        EXPECT_EQ(script.Last().Request.Type, c.Tipo);
        EXPECT_EQ(Lista->State(), dsInsert);
        EXPECT_EQ(Campo("CHAVE")->AsFloat(), chave);
        EXPECT_EQ(Campo("VALOR")->AsFloat(), 150.25);
        Lista->Cancel();
    }
}

// With the unified chart, an active financial revenue item that is an analytic account of the
// title's company, or of the company the title's company is a branch of, is accepted; a company
// that is neither has no such account.
TEST_F(RegrasTitulo, UnifiedChartAcceptsTheCompanysAnalyticAccount)
{
    SetUpContaDoEmpenho();
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
    orlex::test::TUiScript script;
    NovoTituloValido();
    EXPECT_NO_THROW(Lista->Post());
    // a title of company 7, a branch of company 1
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL)"
                           " VALUES (1, 7)"));
    NovoTituloValido();
    Campo("CODIGO_EMPRESA")->SetAsInteger(7);
    EXPECT_NO_THROW(Lista->Post());
    EXPECT_TRUE(script.Shown().empty());
    // company 8 is no branch of company 1
    script.Answer(mrOk);
    NovoTituloValido();
    Campo("CODIGO_EMPRESA")->SetAsInteger(8);
    EXPECT_THROW(Lista->Post(), EAbort);
    EXPECT_EQ(script.Shown().size(), 1u);
    Lista->Cancel();
}

// With five days back allowed, a new manual title's issue date lies from five days ago up to
// today; a title of origin "Previsões" is not limited, and without the parameter neither is any.
TEST_F(RegrasTitulo, IssueDateWindowOfNewManualTitles)
{
    struct Caso {
        const char *Parametro; // the row of the parameter, or none
        const char *Origem;
        double DiasAtras;
        bool Aceita;
    };
    const Caso casos[] = {
        {"5", "D", 0, true},   {"5", "D", 5, true},  {"5", "D", 3, true},
        {"5", "D", -1, false}, {"5", "D", 6, false}, {"5", "P", 6, true},
        {"5", "P", -1, true},  {"0", "D", 30, true}, {nullptr, "D", 30, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.Parametro ? c.Parametro : "none") + " " + c.Origem + " " +
                     std::to_string(c.DiasAtras));
        Executa(QStringLiteral("DELETE FROM ORLEX_FIS.PARAMETRO_CONTABIL"
                               " WHERE NOME = 'p$dias_emissao_titulo_avulso'"));
        if (c.Parametro)
            Executa(QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N)"
                                   " VALUES ('p$dias_emissao_titulo_avulso', ") +
                    QString::fromLatin1(c.Parametro) + QStringLiteral(")"));
        orlex::test::TUiScript script;
        if (!c.Aceita)
            script.Answer(IDOK);
        NovoTituloValido();
        Campo("ORIGEM")->SetAsString(QString::fromLatin1(c.Origem));
        Campo("DATA_EMISSAO")->SetAsDateTime(Hoje - c.DiasAtras);
        if (c.Aceita) {
            EXPECT_NO_THROW(Lista->Post());
            EXPECT_TRUE(script.Shown().empty());
            continue;
        }
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Caption, u"Atenção");
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre "
                                 "11/03/2026 e 16/03/2026"));
        EXPECT_EQ(Lista->State(), dsInsert);
        Lista->Cancel();
    }
}

// The issue-date condition the detail shares: a new row of an origin beginning with "D" while
// the parameter is above 0; the detail's edit is made read-only only by a date that passed.
TEST_F(RegrasTitulo, IssueDateConditionAndTheAcceptedDatesHook)
{
    int aceitas = 0;
    Regras.DataEmissaoAceita = [&aceitas] { ++aceitas; };
    Executa(QStringLiteral("DELETE FROM ORLEX_FIS.PARAMETRO_CONTABIL"
                           " WHERE NOME = 'p$dias_emissao_titulo_avulso'"));
    NovoTituloValido();
    EXPECT_FALSE(HabilitarDataEmissao(Lista.get()));
    Lista->Cancel();
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N)"
                           " VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    NovoTituloValido();
    EXPECT_TRUE(HabilitarDataEmissao(Lista.get()));
    Campo("ORIGEM")->SetAsString(QStringLiteral("P"));
    EXPECT_FALSE(HabilitarDataEmissao(Lista.get()));
    Campo("ORIGEM")->SetAsString(QStringLiteral("D"));
    {
        orlex::test::TUiScript script;
        script.Answer(IDOK);
        Campo("DATA_EMISSAO")->SetAsDateTime(Hoje + 1);
        EXPECT_THROW(Lista->Post(), EAbort);
        EXPECT_EQ(aceitas, 0);
    }
    Campo("DATA_EMISSAO")->SetAsDateTime(Hoje - 2);
    EXPECT_NO_THROW(Lista->Post());
    EXPECT_EQ(aceitas, 1);
    // an existing row is not held to the window
    Lista->Edit();
    EXPECT_FALSE(HabilitarDataEmissao(Lista.get()));
    Lista->Cancel();
}

// The origin options left to a change, by position: "Diversos" and "Previsões" (and the seventh,
// "Conversão", of the list with "Mensalidades"); an invoicing title keeps its origin.
TEST(OrigensNaAlteracao, OnlyTheFirstTwoAndTheSeventhOutsideInvoicing)
{
    using V = std::vector<bool>;
    EXPECT_EQ(OrigensNaAlteracao(6, QStringLiteral("D")),
              (V{true, true, false, false, false, false}));
    EXPECT_EQ(OrigensNaAlteracao(7, QStringLiteral("P")),
              (V{true, true, false, false, false, false, true}));
    EXPECT_EQ(OrigensNaAlteracao(7, QStringLiteral("F")), V(7, false));
    EXPECT_EQ(OrigensNaAlteracao(6, QStringLiteral("F")), V(6, false));
}

// The detail's hooks: a new row refreshes the local company's derived values once its company
// is set; a change hands the detail its origin options; a post with data replication fixes the
// company, without it leaves it.
TEST_F(RegrasTitulo, DetailHooksRunAtTheirMoments)
{
    QVariant empresaLocal;
    Regras.EmpresaLocalDoDetalhe = [&] {
        empresaLocal = Campo("CODIGO_EMPRESA_LOCAL")->AsVariant();
    };
    std::vector<bool> origens;
    Regras.OrigensDoDetalhe = [&](const std::vector<bool> &o) { origens = o; };
    int travas = 0;
    Regras.TravaEmpresaDoDetalhe = [&travas] { ++travas; };
    Empresa = 2;
    NovoTituloValido();
    EXPECT_EQ(empresaLocal.toDouble(), 2);
    Empresa = 0;
    Campo("CODIGO_EMPRESA")->SetAsInteger(1);
    Campo("CODIGO_EMPRESA_LOCAL")->SetAsInteger(1);
    ASSERT_NO_THROW(Lista->Post());
    EXPECT_EQ(travas, 0);
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_REPLICACAO_DADOS = 1"));
    Lista->Edit();
    EXPECT_EQ(origens, (std::vector<bool>{true, true, false, false, false, false}));
    Campo("ORIGEM")->SetAsString(QStringLiteral("F")); // a change may keep an invoicing origin
    ASSERT_NO_THROW(Lista->Post());
    EXPECT_EQ(travas, 1);
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_ACADEMICO = 1"));
    origens.clear();
    Lista->Edit();
    EXPECT_EQ(origens, std::vector<bool>(7, false));
    Lista->Cancel();
}

// With the unified chart the cost object follows the revenue item's account: required on a new
// title of a company that asks for it when the account has cost objects, active and linked to
// the account, and cleared when the account has no cost centre.
TEST_F(RegrasTitulo, UnifiedChartCostObjectFollowsTheAccount)
{
    SetUpContaDoEmpenho();
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
    Executa(QStringLiteral("UPDATE ORLEX_FIS.CONTA_CONTABIL SET CODIGO_CONTA_CONTABIL = 9001,"
                           " POSSUI_CENTRO_CUSTO = 1 WHERE SEQUENCIAL_CONTA_CONTABIL = 9001"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO,"
                           " ATIVO) VALUES (9101, 'LOJA', 1)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO,"
                           " ATIVO) VALUES (9102, 'FECHADA', 0)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO,"
                           " ATIVO) VALUES (9103, 'OUTRA', 1)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO"
                           " (ID_CONTA_CONTABIL_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL,"
                           " CODIGO_OBJETO_CUSTO) VALUES (1, 9001, 9101)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO"
                           " (ID_CONTA_CONTABIL_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL,"
                           " CODIGO_OBJETO_CUSTO) VALUES (2, 9001, 9102)"));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"
                           " WHERE CODIGO_EMPRESA = 1"));
    struct Caso {
        int Objeto;           // 0: none
        const char *Mensagem; // nullptr: accepted
    };
    const Caso casos[] = {
        {0, "Objeto de Custo Obrigatório"},
        {9102, "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de "
               "Rateio! "},
        {9103, "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de "
               "Rateio! "},
        {9101, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Objeto);
        orlex::test::TUiScript script;
        NovoTituloValido();
        if (c.Objeto)
            Campo("CODIGO_OBJETO_CUSTO")->SetAsInteger(c.Objeto);
        if (!c.Mensagem) {
            EXPECT_NO_THROW(Lista->Post());
            EXPECT_TRUE(script.Shown().empty());
            EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO")->AsInteger(), c.Objeto);
            continue;
        }
        script.Answer(mrOk);
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
        EXPECT_EQ(Lista->State(), dsInsert);
        Lista->Cancel();
    }
    // an account without a cost centre takes no cost object, and none is required
    Executa(QStringLiteral("UPDATE ORLEX_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0"
                           " WHERE SEQUENCIAL_CONTA_CONTABIL = 9001"));
    Executa(QStringLiteral("DELETE FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO"));
    orlex::test::TUiScript script;
    NovoTituloValido();
    Campo("CODIGO_OBJETO_CUSTO")->SetAsInteger(9103);
    EXPECT_NO_THROW(Lista->Post());
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_TRUE(Campo("CODIGO_OBJETO_CUSTO")->IsNull());
}

// A due date on a Saturday ends on the Monday after, without a question; a business day stays.
TEST_F(RegrasTitulo, DueDateMovesToTheNextBusinessDayAfterThePost)
{
    orlex::test::TUiScript script;
    const TDateTime sabado = EncodeDate(2026, 4, 4);
    const TDateTime esperado = orlex::db::VariantToDateTime(
        Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, ") +
              QStringLiteral("DATE '2026-04-04') FROM DUAL")));
    ASSERT_GT(esperado, sabado);
    NovoTituloValido();
    Campo("DATA_VENCIMENTO")->SetAsDateTime(sabado);
    Campo("CODIGO_BANCO")->SetAsInteger(748);
    Lista->Post();
    EXPECT_EQ(Lista->State(), dsBrowse);
    EXPECT_EQ(Campo("DATA_VENCIMENTO")->AsDateTime(), esperado);
    EXPECT_EQ(Regras.BancoGravado.toInt(), 748); // the bank of the title last saved
    // an existing title edited onto a Sunday
    Lista->First();
    Lista->Edit();
    Campo("CODIGO_EMPENHO")->SetAsInteger(3001);
    Campo("DATA_VENCIMENTO")->SetAsDateTime(sabado + 1);
    Lista->Post();
    EXPECT_EQ(Campo("DATA_VENCIMENTO")->AsDateTime(), esperado);
    // a business day is left alone
    NovoTituloValido();
    Campo("DATA_VENCIMENTO")->SetAsDateTime(esperado + 1);
    Lista->Post();
    EXPECT_EQ(Campo("DATA_VENCIMENTO")->AsDateTime(), esperado + 1);
    EXPECT_TRUE(script.Shown().empty());
}

// Ticking "Gerar" on a title that would fail the checks changes only the mark; so does a post
// the list flags as a mark change.
TEST_F(RegrasTitulo, MarkChangeChecksNothing)
{
    orlex::test::TUiScript script;
    Lista->First();
    ASSERT_FALSE(Lista->Eof());
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 0"));
    // an expense item, which the checks refuse, and a due date on a Saturday, which a save
    // moves: ticked, the mark alone changes
    const TDateTime sabado = EncodeDate(2026, 4, 4);
    Lista->Edit();
    Campo("CODIGO_EMPENHO")->SetAsInteger(4101);
    Campo("DATA_VENCIMENTO")->SetAsDateTime(sabado);
    Campo("check")->SetAsInteger(1);
    EXPECT_NO_THROW(Lista->Post());
    EXPECT_EQ(Campo("check")->AsInteger(), 1);
    EXPECT_EQ(Campo("DATA_VENCIMENTO")->AsDateTime(), sabado);
    // unticked back to the value as read: a mark change only because the list says so
    Lista->Edit();
    Campo("check")->SetAsInteger(0);
    Regras.MudancaMarca = true;
    EXPECT_NO_THROW(Lista->Post());
    Regras.MudancaMarca = false;
    EXPECT_EQ(Campo("DATA_VENCIMENTO")->AsDateTime(), sabado);
    EXPECT_TRUE(script.Shown().empty());
    // the same row posted without a mark change is checked
    script.Answer(mrOk);
    Lista->Edit();
    EXPECT_THROW(Lista->Post(), EAbort);
    EXPECT_EQ(script.Shown().size(), 1u);
    Lista->Cancel();
}

} // namespace

namespace {

TEST(ArredondaValor, NearestWithTiesToTheEvenNeighbour)
{
    struct Caso {
        int Casas;
        double Valor, Esperado;
    };
    for (const Caso c : {Caso{2, 1.005, 1.0}, Caso{2, 0.125, 0.12}, Caso{2, 0.135, 0.14},
                         Caso{2, 10.0, 10.0}, Caso{2, -0.125, -0.12}, Caso{4, 0.00005, 0.0},
                         Caso{4, 1.23456, 1.2346}, Caso{2, 150.256, 150.26}})
        EXPECT_DOUBLE_EQ(ArredondaValor(c.Casas, c.Valor), c.Esperado) << c.Valor;
}

// A title that reimburses a supplier advance: its value, the paid instalments of the advance's
// payable title and the advance's other reimbursing titles may reach the advance to the cent;
// one cent more is refused with the message, the row staying in insert.
TEST_F(RegrasTitulo, SupplierAdvanceLimitsTheReimbursingTitles)
{
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR,"
                           " SEQUENCIAL_TITULO_PAGAR, VALOR_ADIANTAMENTO, DATA_CRIACAO)"
                           " VALUES (1, 500, 1000, DATE '2026-03-02')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO_NOTA,"
                           " SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (1, 500, 300)"));
    const QString outro = Valor(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM"
                                               " ORLEX_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA = 1"))
                              .toString();
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 200.10"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = ") + outro);
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (1, 1, ") +
            outro + QStringLiteral(")"));
    struct Caso {
        double Valor;
        bool Aceito;
    };
    for (const Caso c : {Caso{499.90, true}, Caso{499.91, false}}) {
        SCOPED_TRACE(c.Valor);
        orlex::test::TUiScript script;
        if (!c.Aceito)
            script.Answer(mrOk);
        NovoTituloValido();
        Campo("VALOR")->SetAsFloat(c.Valor);
        Executa(QStringLiteral("DELETE FROM ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO WHERE"
                               " ID_ADIANTAMENTO_RESARCIMENTO = 2"));
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO VALUES (2, 1, ") +
                Campo("CHAVE")->AsString() + QStringLiteral(")"));
        if (c.Aceito) {
            EXPECT_NO_THROW(Lista->Post());
            EXPECT_TRUE(script.Shown().empty());
            continue;
        }
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia "
                                 "02/03/2026.A somatória dos ressarcimentos: 700,01 com valor "
                                 "compensado :300,00, ultrapassa o valor do adiantamento:1000,00. "
                                 "Por Favor, verifique!"));
        EXPECT_EQ(Lista->State(), dsInsert);
        Lista->Cancel();
    }
}

// Without the unified chart, a new title of a company whose parameters require a cost object
// is refused without one; a change of an existing title is not.
TEST_F(RegrasTitulo, CostObjectRequiredOnNewTitlesOfTheCompany)
{
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 0"));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"
                           " WHERE CODIGO_EMPRESA = 1"));
    ASSERT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.PARAMETROS WHERE"
                                   " CODIGO_EMPRESA = 1 AND OBRIGATORIO_OBJETO_CUSTO = 1"))
                  .toInt(),
              1);
    orlex::test::TUiScript script;
    script.Answer(mrOk);
    NovoTituloValido();
    EXPECT_THROW(Lista->Post(), EAbort);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Objeto de Custo Obrigatório"));
    const QVariant objeto = Valor(QStringLiteral("SELECT MIN(CODIGO_OBJETO_CUSTO) FROM ORLEX_GER.OBJETO_CUSTO"));
    if (!objeto.isNull()) {
        Campo("CODIGO_OBJETO_CUSTO")->SetAsVariant(objeto);
        EXPECT_NO_THROW(Lista->Post());
    } else {
        Lista->Cancel();
    }
}

} // namespace
