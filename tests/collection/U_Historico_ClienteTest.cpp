// The customer history list on a small fixture, on the engine of the test run (the embedded
// one, or the PostgreSQL server): the two list texts by the user's region right, the block and
// credit figures, the filters with their checks, the search, the marks, the collection notices
// through the notification composer, and the opening of the detail.
#include "collection/U_Historico_Cliente.h"
#include "collection/HistoricoClienteSql.h"
#include "collection/U_Notify.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Notificacoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/collection/HistoricoClienteSubstituto.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using orlex::test::TUiScript;

namespace {

// Friday 10/05/2024. Regions 1 "NORTE PIONEIRO" (MSILVA's) and 2 "VALE DO ITAJAI" (JSOUZA's,
// who sees every region); agent 1 serves region 1, agents 2 and 3 region 2.
// - 100 ALFA (region 1, agent 1, limit 50000): titles 1000 due 30/04 and 500 due 10/04 of
//   company 1, 2000 due 20/05, one settled, 700 due 01/05 of company 2 (which takes no part in
//   credit); cheques 350 due 05/05 and 200 due 15/05; block rows: released 01/03, then two at
//   02/05 14:00 (key 2 released, key 3 blocked in arrears): blocked, "Inadimplente".
// - 101 BETA (region 1, only agent 2, who does not serve region 1; limit 20000): no block rows.
// - 102 GAMA (region 2, agent 2, limit 30000): 300 due 09/05; blocked, negativated.
// - 103 DELTA (region 1, agent 1, limit 10000): released; replicated credit rows 01/05 (key 5)
//   and 08/05 (keys 2 and 3: key 3 is the current one, 7500 and 1200).
const char *const FixtureHistorico[] = {
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE,"
    " PARTICIPA_CREDITO_COBRANCA) VALUES (1, 'AGRO SANTA HELENA LTDA', 1, 1)",
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE,"
    " PARTICIPA_CREDITO_COBRANCA) VALUES (2, 'LATICINIOS VALE VERDE LTDA', 1, 0)",
    "INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('MSILVA', 0)",
    "INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('JSOUZA', 0)",
    "UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1, UTILIZA_REPLICACAO_DADOS = 0,"
    " UTILIZA_BLOQUEIO_ENTIDADE = 1",
    "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
    "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
    " VALUES (1, 'DM', 'Duplicata Mercantil')",
    "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
    " VALUES (2, 'CHQ', 'Cheque')",
    "INSERT INTO ORLEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'NORTE "
    "PIONEIRO')",
    "INSERT INTO ORLEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'VALE DO "
    "ITAJAI')",
    "INSERT INTO ORLEX_FIN.REGIAO_USUARIO (USERNAME, SEQUENCIAL_REGIAO_VENDA) VALUES ('MSILVA', 1)",
    "INSERT INTO ORLEX_FIN.REGIAO_USUARIO (USERNAME, SEQUENCIAL_REGIAO_VENDA) VALUES ('JSOUZA', 2)",
    "INSERT INTO ORLEX_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO)"
    " VALUES (1, 'PADRÃO', 'S')",
    "INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA,"
    " ID_TIPO_COMISSAO) VALUES (1, 'JOSE CARLOS REPRESENTACOES LTDA', 'JOSE CARLOS', 1)",
    "INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA,"
    " ID_TIPO_COMISSAO) VALUES (2, 'ANA PAULA AGENCIAMENTOS', 'ANA PAULA', 1)",
    "INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA,"
    " ID_TIPO_COMISSAO) VALUES (3, 'RICARDO LIMA', 'RICARDO', 1)",
    "INSERT INTO ORLEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE)"
    " VALUES (1, 1)",
    "INSERT INTO ORLEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE)"
    " VALUES (2, 2)",
    "INSERT INTO ORLEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE)"
    " VALUES (2, 3)",
    "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ)"
    " VALUES (601, 6010, 'MARIA SILVA', '52998224725')",
    "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ)"
    " VALUES (700, 100, 'MERCADO ALFA LTDA', '11222333000181')",
    "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ)"
    " VALUES (703, 103, 'CEREALISTA DELTA LTDA', '11444777000161')",
    "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
    " VALUES (1, 601, 'PE', 'maria@santahelena.com.br')",
    "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
    " VALUES (2, 700, 'FI', 'financeiro@alfa.com.br')",
    "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
    " VALUES (3, 703, 'FI', 'contas@delta.com.br')",
    "INSERT INTO ORLEX.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT)"
    " VALUES (1, 'COBRANCA', 'cobranca@santahelena.com.br')",
    "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME,"
    " VISUALIZAR_REGIOES) VALUES (1, 601, 'MARIA SILVA', 'MSILVA', 0)",
    "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_REGIOES)"
    " VALUES (2, 'JOAO SOUZA', 'JSOUZA', 1)",
    "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, "
    "DESCRICAO)"
    " VALUES (11, 1, 'ATIVO')",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC,"
    " CIDADE, UF, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, "
    "ID_ENTIDADE)"
    " VALUES (100, 'MERCADO ALFA LTDA', 'ALFA', 'J', '11222333000181', 'LONDRINA', 'PR', 1, 11,"
    " 50000, 700)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC,"
    " CIDADE, UF, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, "
    "ID_ENTIDADE)"
    " VALUES (101, 'ARMAZEM BETA LTDA', 'BETA', 'J', '22333444000181', 'CAMBE', 'PR', 1, 11,"
    " 20000, 701)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC,"
    " CIDADE, UF, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, "
    "ID_ENTIDADE)"
    " VALUES (102, 'AGROPECUARIA GAMA LTDA', 'GAMA', 'J', '33444555000181', 'BLUMENAU', 'SC', 2,"
    " 11, 30000, 702)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC,"
    " CIDADE, UF, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, "
    "ID_ENTIDADE)"
    " VALUES (103, 'CEREALISTA DELTA LTDA', 'DELTA', 'J', '11444777000161', 'APUCARANA', 'PR', 1,"
    " 11, 10000, 703)",
    "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES "
    "(100, 1)",
    "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES "
    "(101, 2)",
    "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES "
    "(102, 2)",
    "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES "
    "(103, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
    " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE)"
    " VALUES (1, 1, 1, 1, '1001/1', 'F', 100, 1, DATE '2024-03-31', DATE '2024-04-30', 1000, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
    " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE)"
    " VALUES (2, 1, 1, 1, '1002/1', 'F', 100, 1, DATE '2024-03-10', DATE '2024-04-10', 500, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
    " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE)"
    " VALUES (3, 1, 1, 1, '1003/1', 'F', 100, 1, DATE '2024-04-20', DATE '2024-05-20', 2000, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
    " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA, VALOR, CODIGO_INDICE)"
    " VALUES (4, 1, 1, 1, '1004/1', 'F', 100, 1, DATE '2024-03-01', DATE '2024-04-01',"
    " DATE '2024-04-01', 800, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
    " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE)"
    " VALUES (5, 2, 2, 1, '2001/1', 'F', 100, 1, DATE '2024-04-01', DATE '2024-05-01', 700, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
    " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE)"
    " VALUES (6, 1, 1, 1, '1006/1', 'F', 102, 2, DATE '2024-04-09', DATE '2024-05-09', 300, 1)",
    "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
    " CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE,"
    " VALOR, DATA, VENCIMENTO) VALUES (1, 1, 1, 100, 1, 2, 341, '000451', 350, DATE '2024-04-05',"
    " DATE '2024-05-05')",
    "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
    " CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE,"
    " VALOR, DATA, VENCIMENTO) VALUES (2, 1, 1, 100, 1, 2, 341, '000452', 200, DATE '2024-04-05',"
    " DATE '2024-05-15')",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA,"
    " TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES (1, 100, TO_DATE('01/03/2024 09:00',"
    " 'DD/MM/YYYY HH24:MI'), 'D', 'LIBERADO', 0, 'MSILVA')",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA,"
    " TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES (3, 100, TO_DATE('02/05/2024 14:00',"
    " 'DD/MM/YYYY HH24:MI'), 'B', 'INADIMPLENTE', 2, 'MSILVA')",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA,"
    " TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES (2, 100, TO_DATE('02/05/2024 14:00',"
    " 'DD/MM/YYYY HH24:MI'), 'D', 'LIBERADO', 0, 'MSILVA')",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA,"
    " TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES (4, 102, TO_DATE('20/04/2024 10:00',"
    " 'DD/MM/YYYY HH24:MI'), 'B', 'NEGATIVADO', 7, 'JSOUZA')",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA,"
    " TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES (5, 103, TO_DATE('15/04/2024 10:00',"
    " 'DD/MM/YYYY HH24:MI'), 'D', 'LIBERADO', 0, 'MSILVA')",
    "INSERT INTO ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO,"
    " CODIGO_CLIENTE, DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_TOTAL)"
    " VALUES (5, 103, DATE '2024-05-01', 9000, 100)",
    "INSERT INTO ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO,"
    " CODIGO_CLIENTE, DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_TOTAL)"
    " VALUES (2, 103, DATE '2024-05-08', 7000, 1500)",
    "INSERT INTO ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO,"
    " CODIGO_CLIENTE, DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_TOTAL)"
    " VALUES (3, 103, DATE '2024-05-08', 7500, 1200)",
};

// Gives each test its own filled database, with the clock fixed at 10/05/2024 10:00, and the
// customer history form on top of it. Abre must be called before anything that uses F; the helpers
// read the list through the form or the tables through the session.
class HistoricoCliente : public ::testing::Test {
protected:
    // The substitute detail form is registered once, before a list form exists, because the list
    // form already holds its detail after creation.
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        TF_Historico_Cliente_Detalhe_Substituto::Registra();
    }
    // The fixture rows are written straight through the session before the form's database gets
    // its handle, so a form opened by Abre finds them all.
    void SetUp() override
    {
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        // Both clocks, the session's and the program's, are set to the same instant. Days late and
        // overdue sums depend on it: a title due 09/05 is one day late just because today is
        // 10/05.
        const TDateTime agora = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
        Sessao->Context().Clock = agora;
        Sessao->Context().Empresa = 1;
        SetNowForTests(agora);
        // The statements run in the order of the array, one by one.
        for (const char *sql : FixtureHistorico)
            Sessao->Execute(QString::fromUtf8(sql), {});
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
    }
    // Takes things down in the reverse order of their use: the form with its queries, the database
    // handle, the session, then the engine. The fixed time is shared by the whole program and must
    // be released, or later tests would still run on 10/05/2024.
    void TearDown() override
    {
        F.reset();
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
        SetNowForTests(std::nullopt);
    }
    // The list as the user opens it, shown and empty.
    void Abre(const char *usuario)
    {
        // The user must be set before the form is created, since the form chooses its list text by
        // that user's region right. On a second call in one test the new form is built first and
        // the old one destroyed after it, because reset receives a finished object.
        Sessao->Context().User = QString::fromLatin1(usuario);
        F.reset(TF_Historico_Cliente::Create(nullptr));
        orlex::test::ShowActive(F.get());
    }
    // Gives the customer codes in list order, an empty list for no rows. It walks the form's own
    // dataset and leaves it on the last row, so a test that needs a certain customer must call
    // Linha afterwards.
    QStringList Clientes()
    {
        QStringList r;
        TDataSet *q = F->Q_Cliente;
        for (int i = 1; i <= q->RecordCount(); ++i) {
            q->SetRecNo(i);
            r << q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString();
        }
        return r;
    }
    // The current row of a customer.
    TDataSet *Linha(const QString &codigo)
    {
        TDataSet *q = F->Q_Cliente;
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the
        // customer is not in the list the test is marked as failed and the dataset is returned all
        // the same.
        EXPECT_TRUE(q->Locate(QStringLiteral("CODIGO_CLIENTE"), codigo.toInt()))
            << codigo.toStdString();
        return q;
    }
    QVariant Valor(const QString &sql)
    {
        // First column of the first row; a query without rows gives a null value, which toInt()
        // turns into 0. It reads on the test's session and so sees rows not yet committed there.
        auto s = Sessao->Prepare(sql);
        return s->Step() ? s->Value(0) : QVariant();
    }

    // The order of the members matters as well: they are destroyed from the last to the first, so
    // the form goes before the database, and the database before the session and the engine.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    std::unique_ptr<TF_Historico_Cliente> F;
};

// A user without VISUALIZAR_REGIOES = 1 gets the text of its regions; a customer whose agents do
// not serve its region is left out; the user who sees every region gets the other text, where
// only a chosen agent must serve the region.
TEST_F(HistoricoCliente, EachUserGetsTheTextOfItsRegionRight)
{
    // An agent of 0 means no agent chosen.
    struct Caso {
        const char *usuario;
        int agente;
        QStringList clientes;
    };
    // The lists come in the order of the company name: AGROPECUARIA (102), ARMAZEM (101),
    // CEREALISTA (103), MERCADO (100). Customer 101 is the telling one: its single agent 2 serves
    // region 2 and not its own region 1. MSILVA does not see it; JSOUZA sees it with no agent
    // chosen, but not with agent 2, where 102 alone remains.
    const Caso casos[] = {
        {"MSILVA", 0, {u"103"_qs, u"100"_qs}},
        {"MSILVA", 1, {u"103"_qs, u"100"_qs}},
        {"MSILVA", 2, {}},
        {"JSOUZA", 0, {u"102"_qs, u"101"_qs, u"103"_qs, u"100"_qs}},
        {"JSOUZA", 1, {u"103"_qs, u"100"_qs}},
        {"JSOUZA", 2, {u"102"_qs}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + std::to_string(c.agente));
        Abre(c.usuario);
        EXPECT_EQ(F->Caption(), u"Histórico Cliente");
        EXPECT_TRUE(F->Q_Cliente->Active());
        // The dataset is active but empty until the first search, so what Clientes returns below
        // comes from the click.
        EXPECT_TRUE(F->Q_Cliente->IsEmpty()); // opens without rows
        // The table of the user's regions occurs in just one of the two texts, so its name in the
        // SQL tells which text the form chose.
        EXPECT_EQ(F->Q_Cliente->SQL()->Text().contains(u"REGIAO_USUARIO"),
                  QLatin1String(c.usuario) == u"MSILVA");
        F->ceRepresentante->SetValue(c.agente);
        orlex::test::Click(F->btnLocalizar);
        EXPECT_EQ(Clientes(), c.clientes);
    }
}

// The block state from the latest row (latest DATA, then the greatest key) and the credit
// figures, worked out by hand for the fixture; with replication the current replicated row.
TEST_F(HistoricoCliente, BlockAndCreditFiguresFollowTheLatestRows)
{
    // One expected row per customer and replication setting. The reason code is a QVariant so that
    // "no block row" (null) stays apart from code 0, which is "Liberado".
    struct Caso {
        bool replicacao;
        const char *cliente, *tipo, *motivo;
        QVariant tipoMotivo;
        double credito, debito, saldo, qtdeVencidos, valorVencidos;
    };
    // For 100 the debt is 1000 + 500 + 2000 + 700 + 350 + 200 = 4750, and 50000 - 4750 = 45250.
    // The three overdue ones are titles; the cheque of 350 due 05/05 is in the debt but not in
    // that count. For 103 with replication the latest date wins before the key: key 5 is the
    // greatest but older, so key 3 of 08/05 gives 7500 - 1200 = 6300.
    const Caso casos[] = {
        // Debt: 1000 + 500 + 2000 + 700 open titles, 350 + 200 open cheques. Overdue titles:
        // 1000, 500 and 700 (the settled one is not).
        {false, "100", "B", "Inadimplente", 2, 50000, 4750, 45250, 3, 2200},
        {false, "101", "X", "Nada Consta", QVariant(), 20000, 0, 20000, 0, 0},
        {false, "102", "B", "Negativado", 7, 30000, 300, 29700, 1, 300},
        {false, "103", "D", "Liberado", 0, 10000, 0, 10000, 0, 0},
        {true, "103", "D", "Liberado", 0, 7500, 1200, 6300, 0, 0},
        // Without a replicated row the customer's own figures.
        {true, "100", "B", "Inadimplente", 2, 50000, 4750, 45250, 3, 2200},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cliente) + (c.replicacao ? " replicado" : ""));
        // The setting is changed before the form is opened, so that each case runs on a new form
        // that starts with its value.
        Sessao->Execute(
            QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_REPLICACAO_DADOS = ") +
                (c.replicacao ? u'1' : u'0'),
            {});
        Abre("JSOUZA");
        orlex::test::Click(F->btnLocalizar);
        // For 100 two block rows share the same DATA, and key 3 was inserted before key 2.
        // Expecting "B" therefore shows that the greater key decides and not the order of
        // insertion.
        TDataSet *q = Linha(QString::fromLatin1(c.cliente));
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_BLOQUEIO"))->AsString(),
                  QLatin1String(c.tipo));
        EXPECT_EQ(q->FieldByName(QStringLiteral("MOTIVO_BLOQUEIO"))->AsString(),
                  QString::fromUtf8(c.motivo));
        TField *tipoMotivo = q->FieldByName(QStringLiteral("TIPO_MOTIVO"));
        // Whether the field is null is compared first. Read as an integer, a null could pass for 0
        // and so for "Liberado".
        EXPECT_EQ(tipoMotivo->IsNull(), c.tipoMotivo.isNull());
        if (!c.tipoMotivo.isNull()) {
            EXPECT_EQ(tipoMotivo->AsInteger(), c.tipoMotivo.toInt());
        }
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR_CREDITO_TOTAL"))->AsFloat(),
                         c.credito);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR_DEBITO_FINANCEIRO"))->AsFloat(),
                         c.debito);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("SALDO_LIMITE"))->AsFloat(), c.saldo);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("QTDE_VENCIDOS"))->AsFloat(),
                         c.qtdeVencidos);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR_VENCIDOS"))->AsFloat(),
                         c.valorVencidos);
        // After a search no customer is marked, and the late figures stay null because the delay
        // window is not switched on.
        EXPECT_EQ(q->FieldByName(QStringLiteral("NOTIFICAR"))->AsInteger(), 0);
        EXPECT_TRUE(q->FieldByName(QStringLiteral("QTDE_ATRASOS"))->IsNull());
    }
    // The figures as the grid shows them.
    EXPECT_EQ(F->Q_Cliente->FieldByName(QStringLiteral("VALOR_DEBITO_FINANCEIRO"))->DisplayText(),
              u"4.750,00");
    // The form and its row are still those of the last case, customer 100, so the formatted texts
    // can be compared with 4750 and 3.
    EXPECT_EQ(F->Q_Cliente->FieldByName(QStringLiteral("QTDE_VENCIDOS"))->DisplayText(), u"3");
}

// "Bloqueados" with a reason, the delay window with its late figures and band, the region.
TEST_F(HistoricoCliente, FiltersNarrowTheListAndShowTheLateBand)
{
    // The user who sees every region is used here, so that just the filters narrow the list. Each
    // filter is switched off again before the next one is tried, otherwise their effects would add
    // up.
    Abre("JSOUZA");
    EXPECT_FALSE(F->ComboBox1->Visible());
    EXPECT_FALSE(F->SpinEdit1->Visible());
    EXPECT_FALSE(F->lbBandaAtraso->Visible());
    // The late columns do not exist in the grid until the delay window is ticked; a null pointer
    // is the expected answer here.
    EXPECT_EQ(F->cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("VALOR_ATRASOS")),
              nullptr);
    orlex::test::Click(F->CheckBox2);
    EXPECT_TRUE(F->ComboBox1->Visible());
    orlex::test::Click(F->btnLocalizar);
    // With the reason left at its first choice both blocked customers come, 102 and 100. Customer
    // 101 has no block row and 103 is released, so neither counts as blocked.
    EXPECT_EQ(Clientes(), (QStringList{u"102"_qs, u"100"_qs}));
    F->ComboBox1->SetItemIndex(2); // "Inadimplente"
    orlex::test::Click(F->btnLocalizar);
    EXPECT_EQ(Clientes(), QStringList{u"100"_qs});
    // Unticks "Bloqueados", so that the delay window below is tested alone.
    orlex::test::Click(F->CheckBox2);

    // 100 is at most 30 days late (its 20/05 title is not yet due), 102 one day.
    // On the laptop's screen the late band's title shows over its columns.
    F->Widget()->resize(1366, 700);
    QApplication::processEvents();
    // Ticking the box brings the two day fields, the band's title and the late columns together.
    orlex::test::Click(F->CheckBox1);
    EXPECT_TRUE(F->SpinEdit1->Visible());
    EXPECT_TRUE(F->lbBandaAtraso->Visible());
    EXPECT_NE(F->cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("VALOR_ATRASOS")),
              nullptr);
    // On 10/05 the open titles of 100 are 30 days (due 10/04), 10 days (30/04) and 9 days (01/05)
    // late. From 20 to 40 days just the first one is left, hence a count of 1 and a value of 500.
    F->SpinEdit1->SetValue(20);
    F->SpinEdit2->SetValue(40);
    orlex::test::Click(F->btnLocalizar);
    ASSERT_EQ(Clientes(), QStringList{u"100"_qs});
    // Within 20 to 40 days only the 500 due 10/04.
    EXPECT_DOUBLE_EQ(Linha(u"100"_qs)->FieldByName(QStringLiteral("QTDE_ATRASOS"))->AsFloat(), 1);
    // Reads the row on which Linha has just placed the dataset.
    EXPECT_DOUBLE_EQ(F->Q_Cliente->FieldByName(QStringLiteral("VALOR_ATRASOS"))->AsFloat(), 500);
    orlex::test::SavePicture(F.get(), QStringLiteral("historico-cliente-atraso"));
    // A window from 1 to 1 includes both ends: the title of 102 due 09/05 is exactly one day late,
    // and no title of 100 is.
    F->SpinEdit1->SetValue(1);
    F->SpinEdit2->SetValue(1);
    orlex::test::Click(F->btnLocalizar);
    EXPECT_EQ(Clientes(), QStringList{u"102"_qs});

    // "Dias Atraso" from 10 to 5: the error, and the list keeps its rows.
    F->SpinEdit1->SetValue(10);
    // The start is now greater than the end, which the form must refuse before it searches.
    F->SpinEdit2->SetValue(5);
    {
        // The script lives in its own block, so it is gone before the clicks that follow, which
        // expect no dialog.
        TUiScript script;
        script.Answer(mrOk);
        orlex::test::Click(F->btnLocalizar);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text,
                  u"Dias atraso inicial não pode ser maior que o final");
    }
    // The row is still that of the search from 1 to 1, so the refused search did not touch the
    // list. The focus goes to the first day field, where the user has to correct it.
    EXPECT_EQ(Clientes(), QStringList{u"102"_qs});
    EXPECT_EQ(orlex::test::Focused(F.get()), F->SpinEdit1);
    orlex::test::Click(F->CheckBox1);

    // The delay window is off again, so region 1 alone narrows the list. Customer 101 is included,
    // since no agent is chosen and this user's text then does not ask for one that serves the
    // region.
    F->CEdit3->SetValue(1);
    orlex::test::Click(F->btnLocalizar);
    EXPECT_EQ(Clientes(), (QStringList{u"101"_qs, u"103"_qs, u"100"_qs}));
}

// Leaving the codes: the region must be one of the user's, the agent must serve the region.
TEST_F(HistoricoCliente, CodeChecksRefuseWhatTheUserMayNotChoose)
{
    // The form is opened before the cases are built, because they hold pointers to its controls.
    Abre("MSILVA");
    struct Caso {
        TCurrencyEdit *codigo;
        TLabel *nome;
        int valor;
        const char *aviso, *legenda;
    };
    // The cases build on each other and must keep their order. Region 2 is refused to MSILVA, then
    // region 1 is accepted and stays chosen; agent 3, who serves region 2, is refused against it,
    // and agent 1 accepted. The two zeros at the end clear the codes again.
    const Caso casos[] = {
        {F->CEdit3, F->lbRegiao, 2,
         "O usuário não tem permissão para visualizar esta região de Venda!", nullptr},
        {F->CEdit3, F->lbRegiao, 1, nullptr, "NORTE PIONEIRO"},
        {F->ceRepresentante, F->lbRepresentante, 3,
         "Representante inexistente para esta Região de Venda!", nullptr},
        {F->ceRepresentante, F->lbRepresentante, 1, nullptr, "JOSE CARLOS REPRESENTACOES LTDA"},
        {F->ceRepresentante, F->lbRepresentante, 0, nullptr, "< Todos >"},
        {F->CEdit3, F->lbRegiao, 0, nullptr, "< Todas >"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        // The focus is put on the code first, so that the check after a refusal can show that it
        // is still there.
        c.codigo->SetFocus();
        c.codigo->SetValue(c.valor);
        const QString antes = c.nome->Caption();
        TUiScript script;
        // An answer is prepared only where a message is due; the accepted codes must pass without
        // a dialog.
        if (c.aviso)
            script.Answer(mrOk);
        // The exit handler is called directly instead of by moving the focus, so that its
        // exception reaches the test and can be caught here.
        auto sai = [&] {
            if (c.codigo == F->CEdit3)
                F->CEdit3Exit(c.codigo);
            else
                F->ceRepresentanteExit(c.codigo);
        };
        if (c.aviso) {
            // A refusal shows its message and then raises EAbort, which ends the leaving of the
            // field. The name beside the code must not change, as the comparison with the caption
            // taken before shows.
            EXPECT_THROW(sai(), EAbort);
        } else {
            sai();
        }
        if (c.aviso) {
            EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.aviso));
            EXPECT_EQ(c.nome->Caption(), antes);
            EXPECT_EQ(orlex::test::Focused(F.get()), c.codigo);
        } else {
            EXPECT_EQ(c.nome->Caption(), QString::fromUtf8(c.legenda));
        }
    }
}

// F3 in a code opens its search: the regions of the user's rows only, then the agents serving the
// chosen region; a choice fills the code and its name, and a new region clears the agent.
TEST_F(HistoricoCliente, SearchesOfferWhatTheUserMayChoose)
{
    // The search dialog the library makes at load.
    std::unique_ptr<TF_PesquisaGlobal> pesquisa(TF_PesquisaGlobal::Create(nullptr));
    F_PesquisaGlobal = pesquisa.get();
    // Declared after the dialog and so run before the dialog is destroyed: the global pointer is
    // cleared while its target still exists, even when an ASSERT leaves the test early.
    TScopeExit solta([] { F_PesquisaGlobal = nullptr; });
    Abre("MSILVA");
    // Sets an agent beforehand, so that the region chosen below has something to clear.
    F->ceRepresentante->SetValue(1);
    QStringList linhas;
    // Makes a handler for the search dialog that notes the rows on offer as "name|code" and then
    // picks the row with the given code. The value is captured by copy, because the handler runs
    // later, when the argument is gone; the list is shared by reference, so the test can read it
    // after the dialog has closed.
    auto escolhe = [&linhas](const QString &valor) {
        return [&linhas, valor](TForm *f) {
            auto *p = dynamic_cast<TF_PesquisaGlobal *>(f);
            ASSERT_NE(p, nullptr);
            linhas.clear();
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                linhas << p->Query->Fields(0)->AsString() + u'|' + p->Query->Fields(1)->AsString();
            // The second column is the code. The walk above ends past the last row, so the wanted
            // row has to be located before the choice is confirmed.
            ASSERT_TRUE(p->Query->Locate(p->Query->Fields(1)->FieldName(), valor.toInt()));
            p->B_OKClick(p);
        };
    };
    {
        TUiScript script;
        script.OnModal(escolhe(QStringLiteral("1")));
        F->CEdit3->SetFocus();
        // F3 acts on the focused field, so the region code gets the focus first. Pending events
        // are then run before the result is checked.
        orlex::test::Press(F.get(), Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(script.ModalForms().size(), 1u);
    }
    // Region 2 exists too but is not among MSILVA's rows, so it is not offered.
    EXPECT_EQ(linhas, QStringList{u"NORTE PIONEIRO|1"_qs});
    EXPECT_EQ(F->CEdit3->AsInteger(), 1);
    EXPECT_EQ(F->lbRegiao->Caption(), u"NORTE PIONEIRO");
    // The region chosen by the search cleared agent 1, both the code and its name, because an
    // agent has to fit the region.
    EXPECT_EQ(F->ceRepresentante->AsInteger(), 0);
    EXPECT_EQ(F->lbRepresentante->Caption(), u"< Todos >");
    {
        // The agent's search is opened by its button this time. Agents 2 and 3 serve region 2 and
        // are not offered. The dialog shows the trade name, while the label beside the code gets
        // the full company name.
        TUiScript script;
        script.OnModal(escolhe(QStringLiteral("1")));
        orlex::test::Click(F->b_Representante);
    }
    EXPECT_EQ(linhas, QStringList{u"JOSE CARLOS|1"_qs});
    EXPECT_EQ(F->ceRepresentante->AsInteger(), 1);
    EXPECT_EQ(F->lbRepresentante->Caption(), u"JOSE CARLOS REPRESENTACOES LTDA");
}

// The column search: text columns by the chosen operator, the code by number.
TEST_F(HistoricoCliente, SearchComparesTheChosenColumnWithTheBoundText)
{
    // A new form starts with the company name and "Contendo"; the cases below set both again, so
    // they do not depend on these defaults.
    Abre("JSOUZA");
    EXPECT_EQ(F->ComboCampo->Text(), u"Razão Social");
    EXPECT_EQ(F->ComboBox2->Text(), u"Contendo");
    struct Caso {
        const char *campo, *operador, *texto;
        QStringList clientes;
    };
    // Upper and lower case are not told apart: "lta l" is found in "CEREALISTA DELTA LTDA". The
    // apostrophe in "o'brien" must neither break the statement nor find a row. The code takes both
    // kinds of operator: ">=" compares numbers, while "Contendo" and "Finalizado" compare digits
    // as text, so "3" at the end finds 103 and "10" finds all four.
    const Caso casos[] = {
        {"Razão Social", "Contendo", "lta l", {u"103"_qs}},
        {"Razão Social", "Iniciado", "a", {u"102"_qs, u"101"_qs}},
        {"Razão Social", "Finalizado", "alfa ltda", {u"100"_qs}},
        {"Nome Fantasia", "=", "gama", {u"102"_qs}},
        {"Razão Social", "Contendo", "o'brien", {}},
        {"Código", "=", "103", {u"103"_qs}},
        {"Código", ">=", "102", {u"102"_qs, u"103"_qs}},
        {"Cidade", "<>", "londrina", {u"102"_qs, u"101"_qs, u"103"_qs}},
        {"Código", "Contendo", "10", {u"102"_qs, u"101"_qs, u"103"_qs, u"100"_qs}},
        {"Código", "Finalizado", "3", {u"103"_qs}},
        {"Limite", ">", "25000", {u"102"_qs, u"100"_qs}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        F->ComboCampo->SetItemIndex(F->ComboCampo->Items().indexOf(QString::fromUtf8(c.campo)));
        // The column's handler must run before the operator is set, because choosing "Código" puts
        // "=" there and would overwrite the operator of the case.
        F->ComboCampoChange(F->ComboCampo);
        F->ComboBox2->SetItemIndex(F->ComboBox2->Items().indexOf(QString::fromUtf8(c.operador)));
        F->edPesquisa->SetText(QString::fromUtf8(c.texto));
        orlex::test::Click(F->btnLocalizar);
        EXPECT_EQ(Clientes(), c.clientes);
    }
    // Choosing "Código" turns the operator to "=".
    F->ComboBox2->SetItemIndex(0);
    // The operator was moved to the first entry just before, so the "=" expected afterwards can
    // only come from the column's handler.
    F->ComboCampo->SetItemIndex(F->ComboCampo->Items().indexOf(u"Código"_qs));
    F->ComboCampoChange(F->ComboCampo);
    EXPECT_EQ(F->ComboBox2->Text(), u"=");
    // A code that is not a number: the message, and the list is not reopened.
    const QStringList antes = Clientes();
    // The list still holds the rows of the last case, noted just before. The text is refused as a
    // number before the query is opened again, so the same rows must remain.
    F->edPesquisa->SetText(QStringLiteral("abc"));
    TUiScript script;
    script.Answer(mrOk);
    orlex::test::Click(F->btnLocalizar);
    EXPECT_EQ(script.Last().Request.Text, u"Valor Inválido!");
    EXPECT_EQ(Clientes(), antes);
}

// The marks live in the cached rows only; a search clears them.
TEST_F(HistoricoCliente, MarksSetClearAndInvertAndASearchClearsThem)
{
    Abre("JSOUZA");
    orlex::test::Click(F->btnLocalizar);
    // Returns one digit per row in list order, 102, 101, 103, 100, so "0100" would mean that 101
    // alone is marked. It moves the current row to the last one.
    auto marcas = [this] {
        QStringList r;
        for (int i = 1; i <= F->Q_Cliente->RecordCount(); ++i) {
            F->Q_Cliente->SetRecNo(i);
            r << F->Q_Cliente->FieldByName(QStringLiteral("NOTIFICAR"))->AsString();
        }
        return r.join(QString());
    };
    EXPECT_EQ(marcas(), u"0000");
    // The user ticks the second row's box (101) with the space bar; no other cell is editable.
    QTableView *grade = F->cxGrid1DBBandedTableView1->View();
    QAbstractItemModel *modelo = grade->model();
    // Column 0 is the mark's box and is left out of the loop; the others must not be editable.
    for (int coluna = 1; coluna < modelo->columnCount(); ++coluna)
        EXPECT_FALSE(modelo->flags(modelo->index(0, coluna)) & Qt::ItemIsEditable) << coluna;
    grade->setFocus();
    // Index 1 is the second row, customer 101. The space bar works on the grid's current cell, so
    // focus and cell are set before the key is sent.
    grade->setCurrentIndex(modelo->index(1, 0));
    QTest::keyClick(grade, Qt::Key_Space);
    QApplication::processEvents();
    orlex::test::Click(F->btnInverterSelecao);
    // The key had marked 101 alone, "0100", and the inversion gives "1011". One comparison thus
    // covers both the tick by the user and the inversion.
    EXPECT_EQ(marcas(), u"1011");
    orlex::test::Click(F->btnSelecionarTodos);
    EXPECT_EQ(marcas(), u"1111");
    orlex::test::Click(F->btnDesmarcarTodos);
    EXPECT_EQ(marcas(), u"0000");
    // All rows are marked again first, so that the zeros after the search show the search clearing
    // them.
    orlex::test::Click(F->btnSelecionarTodos);
    orlex::test::Click(F->btnLocalizar);
    EXPECT_EQ(marcas(), u"0000");
    // The marking edits and posts rows of the list; the customer table must still have its four
    // rows.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE")).toInt(), 4);
}

// One notice per marked customer with its figures as tags, its address in the composer; the
// send queues them inside the caller's open work.
TEST_F(HistoricoCliente, NoticesGoToTheMarkedCustomersWithTheirFigures)
{
    // Region 1 gives 103 and 100, and both have a partner with a financial address. The composer's
    // handler below collects what it received, writes a text with tags and sends it.
    Abre("MSILVA");
    orlex::test::Click(F->btnLocalizar);
    orlex::test::Click(F->btnSelecionarTodos);
    // Opened before the click, to stand for work the caller has in progress; the send must take
    // part in it and not end it.
    Base.StartTransaction();
    QStringList destinatarios;
    QStringList tags;
    TUiScript script;
    script.Answer(mrYes);
    script.OnModal([&](TForm *f) {
        auto *n = dynamic_cast<TF_Notify *>(f);
        ASSERT_NE(n, nullptr);
        // These values come from the customer list: process 1 of the fixture and the partner table
        // as the target. The subject is still empty, so the handler types one below.
        EXPECT_DOUBLE_EQ(n->idProcesso, 1);
        EXPECT_EQ(n->vTabela, u"ORLEX_VEN.ENTIDADE");
        EXPECT_TRUE(n->pnlAnexos->Visible());
        EXPECT_TRUE(n->edtAssunto->Text().isEmpty());
        TDataSet *d = n->qryDestinatario;
        for (int i = 1; i <= d->RecordCount(); ++i) {
            d->SetRecNo(i);
            // Collects "partner|address|selected" per recipient; the values are compared after the
            // composer has closed.
            destinatarios << d->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString() + u'|' +
                                 d->FieldByName(QStringLiteral("EMAIL"))->AsString() + u'|' +
                                 d->FieldByName(QStringLiteral("SELECIONADO"))->AsString();
        }
        // The entities are listed under the partner's id, not the customer's code: customer 100 is
        // partner 700.
        auto *alfa = static_cast<orlex::frame::TEntidade *>(
            n->ListaEntidades->Objects(n->ListaEntidades->IndexOf(QStringLiteral("700"))));
        // Overdue: 1000 + 500 + 350 = 1850 in three documents. To fall due: 2000 + 200 = 2200 in
        // two. Open: 4050 in five. The title of 700 of company 2 is in none of them, yet the
        // balance of 45.250,00 still counts it, being the list's figure of 50000 - 4750. The
        // counts are formatted like amounts, hence "3,00".
        for (int i = 0; i < alfa->ListaTags->Count(); ++i)
            tags << alfa->ListaTags->Get(i) + u'=' +
                        static_cast<orlex::frame::TTag *>(alfa->ListaTags->Objects(i))
                            ->valor.toString();
        n->edtAssunto->SetText(QStringLiteral("Cobrança <CLIENTE_RAZAO_SOCIAL>"));
        orlex::test::SavePicture(n, QStringLiteral("historico-cliente-notificacao"));
        // Subject and message both carry placeholders, so the stored rows show the filling in each
        // of them.
        n->meMensagens->SetLines({QStringLiteral("Em atraso: <CLIENTE_LISTA_ATRASADOS> títulos, "
                                                 "<CLIENTE_TOTAL_ATRASADOS>; saldo "
                                                 "<CLIENTE_SALDO_LIMITE_CREDITO>.")});
        // Answers the dialogs that the send opens while the composer's own handler is still
        // running.
        TUiScript envio;
        envio.Answer(mrYes);
        envio.Answer(mrOk);
        n->btnEnviarClick(n->btnEnviar);
        EXPECT_EQ(envio.Last().Request.Text, u"Notificações Geradas com Sucesso!");
    });
    orlex::test::Click(F->btnNotificar);
    EXPECT_EQ(script.Shown().front().Request.Text,
              u"Deseja Gerar Notificações para os Clientes Selecionados?");
    EXPECT_EQ(destinatarios,
              (QStringList{u"703|contas@delta.com.br|1"_qs, u"700|financeiro@alfa.com.br|1"_qs}));
    // 100: two titles and one cheque overdue (company 2 takes no part in credit), the 2000 title
    // and the 200 cheque to fall due.
    EXPECT_EQ(
        tags,
        (QStringList{
            u"<EMPRESA_CNPJ>="_qs, u"<EMPRESA_RAZAO_SOCIAL>="_qs, u"<EMPRESA_ENDERECO>="_qs,
            u"<EMPRESA_CEP>="_qs, u"<EMPRESA_UF>="_qs, u"<EMPRESA_CIDADE>="_qs,
            u"<LISTA_ANEXO>="_qs, u"<CLIENTE_CNPJ>=11222333000181"_qs,
            u"<CLIENTE_RAZAO_SOCIAL>=MERCADO ALFA LTDA"_qs, u"<CLIENTE_LISTA_ATRASADOS>=3,00"_qs,
            u"<CLIENTE_TOTAL_ATRASADOS>=1.850,00"_qs, u"<CLIENTE_LISTA_VENCER>=2,00"_qs,
            u"<CLIENTE_TOTAL_VENCER>=2.200,00"_qs, u"<CLIENTE_LISTA_ABERTOS>=5,00"_qs,
            u"<CLIENTE_TOTAL_ABERTOS>=4.050,00"_qs, u"<CLIENTE_LIMITE_CREDITO>=50.000,00"_qs,
            u"<CLIENTE_SALDO_LIMITE_CREDITO>=45.250,00"_qs}));
    // Read on the same session inside the open transaction, so the queued rows are visible
    // although nothing has been committed.
    auto s = Sessao->Prepare(QStringLiteral(
        "SELECT CHAVE, ASSUNTO, MENSAGEM, DESTINATARIO, TABELA FROM ORLEX.NOTIFICACAO"
        " ORDER BY ID_NOTIFICACAO"));
    QStringList linhas;
    while (s->Step())
        linhas << QStringList{s->ValueText(0), s->ValueText(1), s->ValueText(2), s->ValueText(3),
                              s->ValueText(4)}
                      .join(u'|');
    // The statement is released before the transaction ends, so no open read is left on the
    // session at the rollback.
    s.reset();
    // The same text is filled anew for each partner. DELTA has nothing overdue and still gets its
    // notice, with zeros, because the mark alone decides who is notified.
    EXPECT_EQ(linhas,
              (QStringList{u"703|Cobrança CEREALISTA DELTA LTDA|Em atraso: 0,00 títulos, 0,00; "
                           u"saldo 10.000,00.|contas@delta.com.br|ORLEX_VEN.ENTIDADE"_qs,
                           u"700|Cobrança MERCADO ALFA LTDA|Em atraso: 3,00 títulos, 1.850,00; "
                           u"saldo 45.250,00.|financeiro@alfa.com.br|ORLEX_VEN.ENTIDADE"_qs}));
    // The caller's work is still open and still the caller's to end.
    EXPECT_TRUE(Base.InTransaction());
    // After the rollback no notification is left, which shows that the send wrote inside the
    // caller's transaction and committed nothing itself.
    Base.Rollback();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(), 0);
}

// Two clicks with no mark set: after "no" the composer must not open; after "yes" it opens, but
// with an empty recipient list.
TEST_F(HistoricoCliente, NoMarkedRowOpensTheComposerWithoutRecipientsAndNoAnswerStops)
{
    Abre("MSILVA");
    orlex::test::Click(F->btnLocalizar);
    {
        TUiScript script;
        script.Answer(mrNo);
        orlex::test::Click(F->btnNotificar);
        EXPECT_TRUE(script.ModalForms().empty());
    }
    TUiScript script;
    script.Answer(mrYes);
    // Starts at -1, so that a handler that did not run cannot be taken for an empty recipient
    // list.
    int linhas = -1;
    script.OnModal([&](TForm *f) {
        linhas = dynamic_cast<TF_Notify *>(f)->qryDestinatario->RecordCount();
        f->SetModalResult(mrCancel);
    });
    orlex::test::Click(F->btnNotificar);
    EXPECT_EQ(linhas, 0);
}

// "&Histórico", the double click and the pop-up item hand Q_Cliente to the detail with the
// company and the role-block flag, and show it modally.
TEST_F(HistoricoCliente, HistoryButtonShowsTheDetailOnTheList)
{
    Abre("MSILVA");
    // Of the standard buttons just this one stays visible, under its new caption; the positions
    // show that the search and the notice button stand to its right, in that order.
    EXPECT_EQ(F->B_Novo->Caption(), u"&Histórico");
    EXPECT_EQ(F->B_Novo->Hint(), u"Exibe o histórico do cliente");
    EXPECT_FALSE(F->B_Altera->Visible());
    EXPECT_FALSE(F->B_Exclui->Visible());
    EXPECT_FALSE(F->B_Filtro->Visible());
    EXPECT_FALSE(F->B_Print->Visible());
    EXPECT_LT(F->B_Novo->Left(), F->btnLocalizar->Left());
    EXPECT_LT(F->btnLocalizar->Left(), F->btnNotificar->Left());
    orlex::test::Click(F->btnLocalizar);
    // Puts the list on customer 100 before the detail is opened, since the detail works on the
    // list's own dataset.
    Linha(u"100"_qs);
    // The cast succeeds because the substitute was registered before the list was created. The
    // list form owns its detail, so the test must not delete it.
    auto *detalhe =
        dynamic_cast<TF_Historico_Cliente_Detalhe_Substituto *>(F->F_Historico_Cliente_Detalhe);
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->Owner(), F.get());
    QString mostrado;
    TUiScript script;
    script.OnModal([&](TForm *f) {
        mostrado = f->Caption();
        f->SetModalResult(mrOk);
    });
    orlex::test::Click(F->B_Novo);
    EXPECT_EQ(mostrado, u"Histórico do Cliente (substituto)");
    // The pointers are equal: the detail gets the list's dataset itself and not a copy. Its
    // customers are therefore the list's, in the same order.
    EXPECT_EQ(detalhe->MainTable, F->Q_Cliente);
    // Company 1 is the one set on the session, and the flag 1 is the value the fixture gives
    // UTILIZA_BLOQUEIO_ENTIDADE.
    EXPECT_EQ(detalhe->Empresa.toInt(), 1);
    EXPECT_EQ(detalhe->BloqueioEntidade, 1);
    EXPECT_EQ(detalhe->Clientes(), (QStringList{u"103"_qs, u"100"_qs}));
    orlex::test::SavePicture(F.get(), QStringLiteral("historico-cliente-lista"));
}

} // namespace

namespace {

// Opening one customer's history by code: the show, the code searched in CODIGO_CLIENTE with
// "=", then "&Histórico".
TEST_F(HistoricoCliente, DetalheHistoricoClienteOpensTheOneCustomer)
{
    Abre("JSOUZA");
    F->AprovacaoPedido_Showing = true;
    QStringList clientes;
    TUiScript script;
    // The handler must be in place before the call below, which does not return until the detail
    // is closed. It notes the customers the detail sees at that moment.
    script.OnModal([&](TForm *f) {
        clientes = dynamic_cast<TF_Historico_Cliente_Detalhe_Substituto *>(f)->Clientes();
        f->SetModalResult(mrOk);
    });
    F->Detalhe_Historico_Cliente(QStringLiteral("102"));
    // A single row: the code was compared with "=", and with a search on part of the text other
    // codes could come along. The operator stays at "=" in the form afterwards.
    EXPECT_EQ(clientes, QStringList{u"102"_qs});
    EXPECT_EQ(F->ComboBox2->Text(), u"=");
}

} // namespace

namespace {

// The desk's two texts on one customer: both need an agent serving the customer's region, the
// first also one of the user's regions; their rows hold the customer's register columns.
TEST_F(HistoricoCliente, DesksTextsFindTheOneCustomerTheUserMaySee)
{
    // No form is opened here; the two texts are run directly, both as MSILVA, so a difference in
    // the results comes from the texts and not from the user.
    Sessao->Context().User = QStringLiteral("MSILVA");
    // The fixture leaves the address empty. Street and number are filled separately to show that
    // the text joins them as "RUA SERGIPE 120".
    Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET ENDERECO = 'RUA SERGIPE',"
                                   " NUMERO = '120' WHERE CODIGO_CLIENTE = 100"),
                    {});
    struct Caso {
        bool todos;
        int chave;
        QStringList clientes;
    };
    // Customer 101 comes from neither text, because its agent does not serve its region; the
    // list's text for every region would show it. Customer 102 lies outside MSILVA's region and so
    // comes only from the text without the user's regions.
    const Caso casos[] = {
        {false, 100, {u"100"_qs}}, {false, 101, {}}, {false, 102, {}},
        {true, 100, {u"100"_qs}},  {true, 101, {}},  {true, 102, {u"102"_qs}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.chave) + (c.todos ? " todos" : " permissao"));
        TQuery q;
        // The name connects the query to the fixture's database, which carries the same one.
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SQL()->SetText(c.todos ? orlex::collection::SqlHistoricoClienteTodos()
                                 : orlex::collection::SqlHistoricoClientePermissao());
        // Zero in these parameters and "T" as the block type leave the filters open, so CHAVE
        // alone picks the customer. The cases with a row show that none of them narrows the
        // result.
        for (const char *p : {"DIA_FINAL", "DIA_INICIAL", "DIAS_ATRASO", "REGIAO_VENDA",
                              "REPRESENTANTE", "TIPO_MOTIVO"})
            q.ParamByName(QLatin1String(p))->SetValue(0);
        q.ParamByName(QStringLiteral("TIPO_BLOQUEIO"))->SetValue(QStringLiteral("T"));
        q.ParamByName(QStringLiteral("CHAVE"))->SetValue(c.chave);
        q.Open();
        QStringList clientes;
        for (q.First(); !q.Eof(); q.Next())
            clientes << q.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString();
        EXPECT_EQ(clientes, c.clientes);
        // The figures are those of the list without replication: the balance of 45250 and the
        // reason of the latest block row, here together with the register columns.
        if (c.chave == 100) {
            q.First();
            EXPECT_EQ(q.FieldByName(QStringLiteral("ENDERECO"))->AsString(), u"RUA SERGIPE 120");
            EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString(), u"ATIVO");
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("SALDO_LIMITE"))->AsFloat(), 45250);
            EXPECT_EQ(q.FieldByName(QStringLiteral("MOTIVO_BLOQUEIO"))->AsString(),
                      u"Inadimplente");
        }
    }
}

} // namespace
