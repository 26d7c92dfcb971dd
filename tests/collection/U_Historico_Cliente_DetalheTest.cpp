// The customer history detail on the collection fixture plus a customer history of its own
// (orders, invoices and their items, returns, partners, a cheque returned twice), opened as the
// history list opens it (DefineAbertura with a customer query, then shown) and driven through
// its components: the pages in their order, the period and network scope, the two errors, the
// four sets of the titles, the filter boxes, the colours, the invoice items, the comments, the
// registered pages and the roads to other screens; with pictures of its pages.
#include "collection/U_Historico_Cliente_Detalhe.h"
#include "collection/AcompanhamentoForms.h"
#include "collection/ChequeForms.h"
#include "collection/U_Cheque_Detalhe.h"

#include "frame/Consultas.h"
#include "partners/ClienteInterface.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/FormClasses.h"
#include "receivables/TituloReceberInterface.h"

#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QFile>
#include <gtest/gtest.h>

#include <QSet>
#include <QTabWidget>
#include <QTest>

using orlex::collection::CoresTituloHistorico;
using orlex::collection::PeriodoPadraoHistorico;
using orlex::test::TUiScript;

namespace {

// The customer history of the fixture's customers: 100 head office with its branches 101 and
// 104, 102 alone.
const char *const HistoricoFixture = R"SQL(
UPDATE ORLEX_FIS.EMPRESA SET PARTICIPA_CREDITO_COBRANCA = 1;
UPDATE ORLEX_FIN.CLIENTE SET ENDERECO = 'AV. TIRADENTES, 1500', BAIRRO = 'CENTRO', CIDADE = 'LONDRINA',
  UF = 'PR', CEP = '86010-000', FONE = '(43) 3321-4455', E_MAIL = 'financeiro@bompreco.com.br',
  INSCRICAO_ESTADUAL = '601.12345-67' WHERE CODIGO_CLIENTE = 101;
INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (901, 1, 'CARLOS REPRESENTAÇÕES LTDA', '44444444000191');
INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (902, 2, 'PEDRO AGENTE COMERCIAL', '55555555000191');
INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)
  VALUES (1, 101, 'JOÃO CARLOS DA SILVA', '123.456.789-09', 60, DATE '2015-03-02');
INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)
  VALUES (2, 101, 'ANA PAULA DA SILVA', '987.654.321-00', 40, DATE '2015-03-02');
INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)
  VALUES (3, 100, 'MARIA DE SOUZA', '111.222.333-44', 100, DATE '2010-01-04');
INSERT INTO ORLEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, OPERACAO) VALUES (1, 'VENDA', 'V');
INSERT INTO ORLEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, OPERACAO) VALUES (2, 'BONIFICAÇÃO', 'B');
INSERT INTO ORLEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_UNIDADE_MEDIDA, DESCRICAO_FATURAMENTO)
  VALUES (1, 10, 'QUEIJO MUSSARELA PECA KG', 'K', 'QUEIJO MUSSARELA');
INSERT INTO ORLEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_UNIDADE_MEDIDA, DESCRICAO_FATURAMENTO)
  VALUES (2, 20, 'IOGURTE MORANGO 170G', 'U', 'IOGURTE MORANGO');
INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO, DATA_FATURAMENTO)
  VALUES (1, '24-0101', 1, DATE '2024-04-02', 1, 100, 1, 'F', DATE '2024-04-03');
INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO, DATA_FATURAMENTO)
  VALUES (2, '24-0102', 1, DATE '2024-04-15', 1, 101, 1, 'F', DATE '2024-04-16');
INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO, DATA_FATURAMENTO)
  VALUES (3, '24-0103', 1, DATE '2024-04-18', 2, 101, 1, 'F', DATE '2024-04-18');
INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO)
  VALUES (4, '24-0104', 1, DATE '2024-04-20', 1, 101, 1, 'C');
INSERT INTO ORLEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE_DEVOLVIDA) VALUES (1, 1, 1, 5, 1);
INSERT INTO ORLEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (2, 1, 2, 100);
INSERT INTO ORLEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (3, 2, 2, 30);
INSERT INTO ORLEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (4, 4, 1, 99);
INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_PEDIDO, SITUACAO, QUANTIDADE_TOTAL, PESO_BRUTO)
  VALUES (1, 1, 5001, DATE '2024-04-03', 1234.5, 1, 'N', 12, 71.25);
INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_PEDIDO, SITUACAO, QUANTIDADE_TOTAL, PESO_BRUTO)
  VALUES (2, 1, 5002, DATE '2024-04-16', 62.85, 2, 'N', 3, 5.4);
INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_PEDIDO, SITUACAO, QUANTIDADE_TOTAL, PESO_BRUTO)
  VALUES (3, 1, 5003, DATE '2024-04-16', 62.85, 2, 'C', 3, 5.4);
INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_PEDIDO, SITUACAO, QUANTIDADE_TOTAL, PESO_BRUTO)
  VALUES (4, 1, 5004, DATE '2024-04-18', 10, 3, 'N', 1, 1);
INSERT INTO ORLEX_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO, DESCONTO, VALOR_UNITARIO)
  VALUES (1, 1, 1, 'K', 5, 50, 0, 20.5);
INSERT INTO ORLEX_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO, DESCONTO, VALOR_UNITARIO)
  VALUES (2, 1, 2, 'U', 100, 17, 1.5, 2.095);
-- Invoice 5001 came back on inbound 7001 (a cancelled return 7009 does not count); the order of
-- 5002 through a return bulletin on inbound 7100.
INSERT INTO ORLEX_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, CODIGO_CLIENTE, NUMERO_NOTA_ENTRADA, SITUACAO) VALUES (1, 100, 7001, 'A');
INSERT INTO ORLEX_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, CODIGO_CLIENTE, NUMERO_NOTA_ENTRADA, SITUACAO) VALUES (2, 100, 7009, 'C');
INSERT INTO ORLEX_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 1, 1);
INSERT INTO ORLEX_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 2, 1);
INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA) VALUES (1, 7100);
INSERT INTO ORLEX_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 2);
INSERT INTO ORLEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 1, 1);
-- Customer 102: title 3 is billed on order 1 (invoice 5001), a settled title, the open cheque 1
-- paid invoice 5001, cheque 2 returned twice.
INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (1, 3, 1);
INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA, VALOR, CODIGO_INDICE, CODIGO_TIPO_BAIXA)
  VALUES (20, 1, 1, 1, '1020/1', 'F', 102, 2, DATE '2024-02-01', DATE '2024-03-01', DATE '2024-03-01', 300, 1, 1);
INSERT INTO ORLEX_VEN.NOTA_SAIDA_CHEQUE (SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (1, 1, 5001);
INSERT INTO ORLEX_FIN.MOTIVO_DEVOLUCAO (CODIGO_MOTIVO_DEVOLUCAO, DESCRICAO) VALUES (12, 'SEM FUNDOS 2A APRESENTAÇÃO');
INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO, DATA_DEVOLUCAO)
  VALUES (2, 1, 1, 102, 2, 2, 341, '000452', 420, DATE '2024-03-25', DATE '2024-04-21', DATE '2024-05-02');
INSERT INTO ORLEX_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, SEQUENCIAL_CHEQUE_PRE, DATA, TIPO, CODIGO_MOTIVO_DEVOLUCAO, SEQUENCIAL_MOVIMENTO_BANCARIO)
  VALUES (1, 2, DATE '2024-04-22', 2, 11, 10);
INSERT INTO ORLEX_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, SEQUENCIAL_CHEQUE_PRE, DATA, TIPO, CODIGO_MOTIVO_DEVOLUCAO, SEQUENCIAL_MOVIMENTO_BANCARIO)
  VALUES (2, 2, DATE '2024-05-02', 2, 12, 20);
INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO, DATA_OCORRENCIA, USUARIO)
  VALUES (1, 3, 'Cliente pediu segunda via do boleto.', DATE '2024-04-01', 'MSILVA');
INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO, DATA_OCORRENCIA, USUARIO)
  VALUES (2, 3, 'Prometeu pagar na sexta-feira.', DATE '2024-04-20', 'JSOUZA');
INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, COMENTARIO, DATA_OCORRENCIA, USUARIO)
  VALUES (3, 2, 'Cheque reapresentado.', DATE '2024-04-25', 'MSILVA');
)SQL";

// A page registered by a unit of its own: it records every step the detail tells it.
struct TPaginaDeTeste final : orlex::collection::THistoricoClientePagina {
    // Borrowed from the test that registers the page: the vector must outlive the detail form,
    // because the page still writes to it when the form closes.
    std::vector<QString> *Passos;
    explicit TPaginaDeTeste(std::vector<QString> *passos) : Passos(passos) {}
    // Set by Cria and read by AntesDoPeriodo and Filtrou without a null check, so the detail has
    // to call Cria before either of them.
    orlex::collection::IHistoricoClienteDetalhe *Detalhe = nullptr;
    void Cria(orlex::collection::IHistoricoClienteDetalhe &detalhe) override
    {
        Detalhe = &detalhe;
        // Reading a caption here shows that the detail's pages can already be looked up by name
        // while a registered page is being made; for TabSheet7 the step reads "Cria:Estatísticas".
        Passos->push_back(QStringLiteral("Cria:") +
                          detalhe.Pagina(QStringLiteral("TabSheet7"))->Caption());
    }
    void AntesDoPeriodo() override
    {
        // vDataAtual is taken; the period is not set yet.
        Passos->push_back(QStringLiteral("AntesDoPeriodo:") +
                          Detalhe->DataAtual().toString(QStringLiteral("dd/MM/yyyy")));
    }
    void DepoisDoPeriodo() override { Passos->push_back(QStringLiteral("DepoisDoPeriodo")); }
    void Filtrou() override
    {
        // The start date goes into the step so that a test sees which period was in force when the
        // filter ran. With the default period and today at 10/05/2024 it reads
        // "Filtrou:12/11/2023".
        Passos->push_back(QStringLiteral("Filtrou:") +
                          Detalhe->DataInicial().toString(QStringLiteral("dd/MM/yyyy")));
    }
    void AbrePagina(TTabSheet *pagina, bool forcada) override
    {
        // The bool is written as 1 or 0, so a forced opening of the first page reads
        // "AbrePagina:TabSheet1:1" and a plain tab click on the statistics page
        // "AbrePagina:TabSheet7:0".
        Passos->push_back(QStringLiteral("AbrePagina:%1:%2").arg(pagina->Name()).arg(forcada));
    }
    void PaginaMudou(TTabSheet *pagina) override
    {
        Passos->push_back(QStringLiteral("PaginaMudou:") + pagina->Name());
    }
    bool Grafico(TTabSheet *pagina) override
    {
        Passos->push_back(QStringLiteral("Grafico:") + pagina->Name());
        return true;
    }
    void Fecha() override { Passos->push_back(QStringLiteral("Fecha")); }
};

// The collection fixture and the history's rows, on a suite database.
void PreencheHistorico(orlex::engine::Connection &c)
{
    // The base script has to run before HistoricoFixture, whose updates and inserts build on the
    // base's customers, titles and cheques. A file that can't be opened throws, which stops SetUp
    // as well; an ASSERT here would only return from this function and let SetUp go on with an
    // empty database.
    QFile fixture(orlex::test::TestData(QStringLiteral("collection/cobranca-base.sql")));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("cobranca-base.sql is missing");
    c.ExecuteScript(QString::fromUtf8(fixture.readAll()));
    c.ExecuteScript(QString::fromUtf8(HistoricoFixture));
}

// On Friday 10/05/2024 10:00 (server and workstation) as user MSILVA of company 1, on the
// engine of the test run: the embedded one, or (ORLEX_TEST_ENGINE=postgresql) a database of its
// own on the server, copied from a template filled once per cluster.
class HistoricoDetalhe : public ::testing::Test {
protected:
    // Order matters: the application object comes before anything of the user interface, and the
    // form classes are registered before Abre asks for one by name. The clocks and the database
    // handle are in place before the customer query is made.
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        orlex::collection::RegisterAcompanhamentoFormClasses();
        orlex::collection::RegisterChequeFormClasses();
        if (orlex::test::OnServer()) {
            // The function is what fills the template, so it must do everything the copies rely
            // on: routines, schema, then rows. It runs for the filling only, not for each test.
            Servidor = std::make_unique<orlex::test::ServerDatabase>(
                QStringLiteral("historico_detalhe"), [](orlex::engine::Connection &c) {
                    orlex::suite::RegisterSuiteRoutines();
                    orlex::suite::CreateSuiteSchema(c);
                    PreencheHistorico(c);
                });
            // Registering takes no connection, so it belongs to the process; a run that finds the
            // template already filled never enters the function above and still needs the
            // routines. The schema call then meets a copy that already holds tables and rows, and
            // must leave both as they are for the tests to find them.
            orlex::suite::RegisterSuiteRoutines();
            FConexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*FConexao);
        } else {
            // The embedded engine gets a new database for each test, filled here directly;
            // Servidor stays null on this road.
            FConexao = orlex::test::NewSuiteDatabase();
            PreencheHistorico(*FConexao);
        }
        // The expected dates in the tests are counted from this day: the default period, the
        // overdue range and the "AntesDoPeriodo" step. Moving it means working them all out again.
        const TDateTime agora = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
        // The session's clock and the workstation's are set to the same moment; with only one of
        // them fixed, dates taken in SQL and dates taken in the forms could fall on different
        // days.
        FConexao->Context().Clock = agora;
        FConexao->Context().Empresa = 1;
        FConexao->Context().User = QStringLiteral("MSILVA");
        SetNowForTests(agora);
        FDatabase.SetDatabaseName(QStringLiteral("Data_Base"));
        // NovaConsulta and the forms are handed no connection in these tests, so the named
        // database must hold the open one before the first query is used.
        FDatabase.SetHandle(FConexao);
        // Stands in for the history list's query and gives the detail its header fields. The left
        // join keeps a customer without a sales region, with an empty DESCRICAO_REGIAO, where an
        // inner join would return no row at all.
        Cliente = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT C.CODIGO_CLIENTE, C.CGC, C.CGC_MATRIZ, C.ID_ENTIDADE,"
                            " C.TIPO_PESSOA, C.RAZAO_SOCIAL,"),
             QStringLiteral("       C.NOME_FANTAZIA NOME_FANTASIA, C.INSCRICAO_ESTADUAL,"
                            " C.SEQUENCIAL_REGIAO_VENDA, R.NOME DESCRICAO_REGIAO,"),
             QStringLiteral("       C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, C.CEP, C.FONE, C.FAX,"
                            " C.E_MAIL, C.CAIXA_POSTAL"),
             QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
             QStringLiteral("  LEFT JOIN ORLEX_FIN.REGIAO_VENDA R"
                            " ON R.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA"),
             QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE")});
    }
    // Takes things down in the reverse order of their use: the form was given the customer query,
    // the query works on the database, the database holds the connection, and the server database
    // can go only when nothing is connected to it. The fixed clock is global, so it is released
    // here or later tests would live in May 2024.
    void TearDown() override
    {
        // Harmless when a test has already deleted the form and set F to null, as the test of the
        // registered pages does.
        delete F;
        F = nullptr;
        Cliente.reset();
        SetNowForTests(std::nullopt);
        FDatabase.SetHandle(nullptr);
        FConexao.reset();
        Servidor.reset();
    }

    // Works on the same connection as the forms, so a change made here is seen by the next query
    // the detail opens.
    void Executa(const QString &sql) { FConexao->Execute(sql, {}); }

    // The detail made by its registered name, opened on the customer and shown.
    void Abre(int codigoCliente)
    {
        // The query is closed before its parameter changes and opened again after, so a second
        // call in one test reads the customer's row afresh, including columns the test has just
        // updated.
        Cliente->Close();
        Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(codigoCliente);
        Cliente->Open();
        // The form is made once per test. Later calls show the same object again, so a test that
        // wants another customer or new parameters calls Close and then Abre.
        if (!F) {
            // The cast gives null both when the name brings no form and when it brings a form of
            // another class, so the check below covers the registration and the type together.
            F = dynamic_cast<TF_Historico_Cliente_Detalhe *>(orlex::ui::CreateRegisteredForm(
                QStringLiteral("TF_Historico_Cliente_Detalhe"), nullptr));
            ASSERT_NE(F, nullptr);
        }
        auto *abertura = dynamic_cast<orlex::collection::IHistoricoClienteAbertura *>(F);
        ASSERT_NE(abertura, nullptr);
        // The query stays the fixture's own; the form only receives the bare pointer, which is why
        // TearDown deletes the form first.
        abertura->DefineAbertura(Cliente.get(), 1, 0);
        orlex::test::ShowActive(F);
    }

    // A tab clicked by the user.
    void Escolhe(TTabSheet *pagina)
    {
        QTabWidget *abas = F->PageControl1->TabWidget();
        emit abas->tabBarClicked(pagina->PageIndex());
        abas->setCurrentIndex(pagina->PageIndex());
        // Lets events still waiting in the queue run, so that the page is settled before the test
        // looks at it.
        QCoreApplication::processEvents();
    }

    // Reads key list 1, through which the detail tells its customer-wide queries which customers
    // to include. Each call asks the table again, and as the result is a set, neither the order of
    // the rows nor a repeated number shows in it.
    QSet<int> ClausulaIn()
    {
        QSet<int> r;
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 1")});
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            r.insert(q->Fields(0)->AsInteger());
        return r;
    }

    // The values of one column of an open data set, row by row.
    static QStringList Coluna(TDataSet *ds, const QString &campo)
    {
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(campo)->AsString();
        ds->First();
        return r;
    }

    // For comparisons where the order of the rows and their number don't matter: nine titles of
    // one customer give a set of one code.
    static QSet<QString> Conjunto(TDataSet *ds, const QString &campo)
    {
        const QStringList c = Coluna(ds, campo);
        return QSet<QString>(c.begin(), c.end());
    }

    // Declared before the connection, so that even without TearDown the connection would be
    // destroyed first, members going in reverse order of declaration. Null on the embedded engine.
    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> FConexao;
    TDatabase FDatabase;
    std::unique_ptr<TQuery> Cliente;
    // Owned by the fixture. Closing the form does not delete it, which is what lets Abre show it
    // again; only TearDown, or a test that sets it back to null, deletes it.
    TF_Historico_Cliente_Detalhe *F = nullptr;
};

// The registration is the form class's, by name, as the history list creates it.
TEST_F(HistoricoDetalhe, OpensMaximisedWithItsThirteenPagesInTabOrderAndTheCustomersHeader)
{
    Abre(101);
    EXPECT_EQ(F->Caption(), u"Histórico");
    EXPECT_EQ(F->WindowState(), wsMaximized);
    // The order here is that of the tabs and not of the numbers in the names: TabSheet8 is third
    // and TabSheet4 seventh. A page moved, added or renamed has to be changed here too.
    const std::vector<std::pair<QString, QString>> paginas = {
        {u"TabSheet1"_qs, u"Endereço"_qs},
        {u"TabSheet2"_qs, u"Rede"_qs},
        {u"TabSheet8"_qs, u"Agentes de Vendas"_qs},
        {u"TabSheet3"_qs, u"Faturamento"_qs},
        {u"TabSheet6"_qs, u"Produtos"_qs},
        {u"TabSheet5"_qs, u"Ocorrências"_qs},
        {u"TabSheet4"_qs, u"Títulos"_qs},
        {u"TabSheet7"_qs, u"Estatísticas"_qs},
        {u"TabSheet10"_qs, u"Crédito/Bloqueio"_qs},
        {u"TabSheet13"_qs, u"Histório Alteração Crédito"_qs},
        {u"TabSheet11"_qs, u"Bloqueios Entidades"_qs},
        {u"TabSheet9"_qs, u"Sócios"_qs},
        {u"TbSGerenciamento"_qs, u"Gerenciamento"_qs},
    };
    // An ASSERT, because the loop would otherwise ask for pages past the last one when the counts
    // differ.
    ASSERT_EQ(F->PageControl1->PageCount(), int(paginas.size()));
    for (size_t i = 0; i < paginas.size(); ++i) {
        EXPECT_EQ(F->PageControl1->Pages(int(i))->Name(), paginas[i].first);
        EXPECT_EQ(F->PageControl1->Pages(int(i))->Caption(), paginas[i].second);
        // The lookup by name must give the very page object that stands in the tab order, since
        // registered pages reach their place through it.
        EXPECT_EQ(F->Pagina(paginas[i].first), F->PageControl1->Pages(int(i)));
    }
    EXPECT_EQ(F->PageControl1->ActivePage(), F->TabSheet1);
    // The header's place for the credit panel, on the right; the credit page puts its own
    // captioned box "Situação do Cliente " there.
    ASSERT_NE(F->PainelCredito(), nullptr);
    EXPECT_EQ(F->PainelCredito()->Align(), alRight);
    EXPECT_FALSE(F->B_Novo->Visible());
    EXPECT_FALSE(F->B_Grava->Visible());
    // Hidden while the address page is shown; the tests of the titles page see it appear there and
    // go away again on leaving.
    EXPECT_FALSE(F->b_detalhe->Visible());
    EXPECT_EQ(F->E_RazaoSocial->Text(), u"MERCADO BOM PRECO LTDA FILIAL ROLANDIA");
    EXPECT_EQ(F->E_DescricaoRegiao->Text(), u"NORTE DO PARANÁ");
    // The city, like the rest of this address, comes from the UPDATE of customer 101 in
    // HistoricoFixture and not from the base script.
    EXPECT_EQ(F->E_Cidade->Text(), u"LONDRINA");
    EXPECT_EQ(F->L_CGC->Caption(), u"CNPJ");
    EXPECT_EQ(F->RG_TipoPessoa->ItemIndex(), 1);
    EXPECT_EQ(F->DataAtual(), QDate(2024, 5, 10));
    EXPECT_TRUE(F->ckbxConsiderarRede->Visible());
    EXPECT_FALSE(F->ckbxConsiderarRede->Checked());
    // The customer alone in key list 1.
    EXPECT_EQ(ClausulaIn(), (QSet<int>{101}));

    // Person type 'F' must turn the document label to CPF and the radio group to its first entry,
    // where customer 101 has CNPJ and the second. The change is made before Abre, whose reopened
    // query picks it up.
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.CLIENTE SET TIPO_PESSOA = 'F' WHERE CODIGO_CLIENTE = 102"));
    F->Close();
    Abre(102);
    EXPECT_EQ(F->L_CGC->Caption(), u"CPF");
    EXPECT_EQ(F->RG_TipoPessoa->ItemIndex(), 0);
}

// The period the show sets: the fixed dates of the company's parameters, else its days around
// today, else 180 days either side.
TEST(PeriodoPadraoHistorico, FixedDatesThenDaysThenHalfAYearEitherSide)
{
    const TDateTime hoje = EncodeDate(2024, 5, 10);
    struct Caso {
        // An empty QVariant stands for a parameter column that is null. Start and end are settled
        // apart from each other, so one may come from a fixed date and the other from days.
        QVariant DataInicio, DiaInicio, DataFim, DiaFim;
        TDateTime Inicio, Fim;
    };
    // First case: fixed dates win although days are given too. Second: 30 days before 10/05 is
    // 10/04 and 10 days after is 20/05. Third: nothing set, so 180 days each way, 12/11/2023 to
    // 06/11/2024. Last: zero days counts as a value and not as missing, so the start is today,
    // while the end is fixed.
    const std::vector<Caso> casos = {
        {QVariant(EncodeDate(2024, 1, 1)), QVariant(30), QVariant(EncodeDate(2024, 12, 31)),
         QVariant(10), EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)},
        {QVariant(), QVariant(30), QVariant(), QVariant(10), EncodeDate(2024, 4, 10),
         EncodeDate(2024, 5, 20)},
        {QVariant(), QVariant(), QVariant(), QVariant(), EncodeDate(2023, 11, 12),
         EncodeDate(2024, 11, 6)},
        {QVariant(), QVariant(0), QVariant(EncodeDate(2024, 6, 30)), QVariant(), hoje,
         EncodeDate(2024, 6, 30)},
    };
    for (const Caso &c : casos) {
        const auto [inicio, fim] =
            PeriodoPadraoHistorico(hoje, c.DataInicio, c.DiaInicio, c.DataFim, c.DiaFim);
        EXPECT_EQ(inicio, c.Inicio);
        EXPECT_EQ(fim, c.Fim);
    }
}

TEST_F(HistoricoDetalhe, TheShowTakesTheDefaultPeriodFromTheCompanysParameters)
{
    Abre(102);
    // No period columns set: today minus and plus 180 days.
    EXPECT_EQ(F->Edit_Data_Inicial->Date(), EncodeDate(2023, 11, 12));
    EXPECT_EQ(F->Edit_Data_Final->Date(), EncodeDate(2024, 11, 6));
    // The period is set when the form is shown, so new parameters take effect only after closing
    // and opening again.
    F->Close();
    Executa(
        QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET DIA_INICIO_HISTORICO_CLIENTE = 90,"
                       " DATA_FIM_HISTORICO_CLIENTE = DATE '2024-06-30' WHERE CODIGO_EMPRESA = 1"));
    Abre(102);
    // 90 days before 10/05/2024, counted over the 29 days of February, is 10/02/2024; the end
    // takes the fixed date.
    EXPECT_EQ(F->Edit_Data_Inicial->Date(), EncodeDate(2024, 2, 10));
    EXPECT_EQ(F->Edit_Data_Final->Date(), EncodeDate(2024, 6, 30));
    F->Close();
    // The 90 days of the step before stay in the row, and the new fixed start must win over them.
    // The fixed end has to be set to null, or it would likewise win over the 5 days that give
    // 15/05.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET DATA_INICIO_HISTORICO_CLIENTE ="
                           " DATE '2024-01-01', DIA_FIM_HISTORICO_CLIENTE = 5,"
                           " DATA_FIM_HISTORICO_CLIENTE = NULL WHERE CODIGO_EMPRESA = 1"));
    Abre(102);
    EXPECT_EQ(F->Edit_Data_Inicial->Date(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(F->Edit_Data_Final->Date(), EncodeDate(2024, 5, 15));
}

// "Considerar Rede" for a branch: the customer-wide pages read the head office and every branch;
// the agents and partners stay on the branch.
TEST_F(HistoricoDetalhe, TheNetworkScopeWidensTheKeyListPagesAndLeavesThePerCustomerPages)
{
    // A branch is the telling case: opened alone it must not show its head office's rows, and with
    // the network it must reach up to the head office and across to the other branch.
    Abre(101);
    Escolhe(F->TabSheet4);
    EXPECT_EQ(Conjunto(F->Q_Titulo, u"CODIGO_CLIENTE"_qs), (QSet<QString>{u"101"_qs}));
    Escolhe(F->TabSheet3);
    // Invoice 5001 is billed on an order of customer 100, so it stays out until the network is
    // considered.
    EXPECT_EQ(Coluna(F->Q_Pedido, u"NOTA_FISCAL"_qs), (QStringList{u"5002"_qs}));

    F->ckbxConsiderarRede->SetChecked(true); // runs "Filtrar"
    // Customer 102 belongs to no network of these, so it must not appear; the list is the head
    // office 100 and its branches 101 and 104.
    EXPECT_EQ(ClausulaIn(), (QSet<int>{100, 101, 104}));
    EXPECT_TRUE(F->ConsiderarRede());
    // The invoices page shown is refilled: the head office's invoice too, latest billing first.
    EXPECT_EQ(Coluna(F->Q_Pedido, u"NOTA_FISCAL"_qs), (QStringList{u"5002"_qs, u"5001"_qs}));
    Escolhe(F->TabSheet4);
    EXPECT_EQ(Conjunto(F->Q_Titulo, u"CODIGO_CLIENTE"_qs), (QSet<QString>{u"100"_qs, u"101"_qs}));
    Escolhe(F->TabSheet6);
    EXPECT_EQ(Coluna(F->Q_Produtos, u"CODIGO_PRODUTO"_qs), (QStringList{u"10"_qs, u"20"_qs}));
    // Product 10 has 5 from order 1; the 99 of order 4 don't count, as that order is cancelled,
    // and the one piece returned is not taken off. Product 20 adds 100 from order 1 and 30 from
    // order 2, across two customers of the network.
    EXPECT_EQ(Coluna(F->Q_Produtos, u"QUANTIDADE"_qs), (QStringList{u"5"_qs, u"130"_qs}));
    // The chart's label is the first 20 characters of the description, then the product code and
    // the unit: "QUEIJO MUSSARELA PECA KG" is cut after "PEC".
    EXPECT_EQ(F->Q_Produtos->FieldByName(u"DESCRICAO_GRAFICO"_qs)->AsString(),
              u"QUEIJO MUSSARELA PEC - 10 - K");

    Escolhe(F->TabSheet8);
    EXPECT_EQ(Coluna(F->Q_Representante, u"CODIGO_CLIENTE"_qs), (QStringList{u"101"_qs}));
    EXPECT_EQ(F->Q_Representante->FieldByName(u"NOME"_qs)->AsString(),
              u"CARLOS REPRESENTAÇÕES LTDA");
    Escolhe(F->TabSheet9);
    // The partner of the head office, MARIA DE SOUZA, must stay out even with the network ticked.
    EXPECT_EQ(Coluna(F->Q_Proprietario, u"NOME"_qs),
              (QStringList{u"JOÃO CARLOS DA SILVA"_qs, u"ANA PAULA DA SILVA"_qs}));
    EXPECT_EQ(F->Q_Proprietario->FieldByName(u"PERCENTUAL"_qs)->DisplayText(), u"60,00");
    // The network page: the branches of the head office, and the head office's name.
    Escolhe(F->TabSheet2);
    // The head office is not one of its own branches, so 100 is missing from the grid and appears
    // only as the name above it.
    EXPECT_EQ(Coluna(F->Q_Rede, u"CODIGO_CLIENTE"_qs), (QStringList{u"101"_qs, u"104"_qs}));
    EXPECT_EQ(F->E_RazaoSocialMatriz->Text(), u"MERCADO BOM PRECO LTDA");

    // Clearing the box filters again as ticking does, so the key list must shrink back at once
    // without a click on the button.
    F->ckbxConsiderarRede->SetChecked(false);
    EXPECT_EQ(ClausulaIn(), (QSet<int>{101}));
}

TEST_F(HistoricoDetalhe, AnEmptyDateOrAnInvertedDayRangeIsRefusedAndThePagesKeepTheirRows)
{
    Abre(102);
    Escolhe(F->TabSheet4);
    const int linhas = F->Q_Titulo->RecordCount();
    // With no rows to begin with, the later comparison of counts would hold whether or not the
    // refusal kept them.
    ASSERT_GT(linhas, 0);
    {
        // The script answers the message box, which would otherwise wait for a user. It lives in a
        // block of its own so that each refusal counts only its own messages.
        TUiScript script;
        script.Answer(mrOk);
        F->Edit_Data_Inicial->SetText(QString());
        orlex::test::Click(F->B_Executar);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, u"Data não pode estar vazia!");
    }
    // The check has to come before any query is closed: the grid stays open with the rows it had.
    EXPECT_TRUE(F->Q_Titulo->Active());
    EXPECT_EQ(F->Q_Titulo->RecordCount(), linhas);

    // The date is put right first, or the empty start would be refused again and the day range
    // would never be reached.
    F->Edit_Data_Inicial->SetDate(EncodeDate(2024, 1, 1));
    orlex::test::Click(F->cbAtrasado);
    EXPECT_TRUE(F->SpinEdit1->Visible());
    EXPECT_TRUE(F->SpinEdit2->Visible());
    // From 30 to 10 days is an inverted range, which is refused with the focus on the first of the
    // two boxes and the rows kept.
    F->SpinEdit1->SetValue(30);
    F->SpinEdit2->SetValue(10);
    {
        TUiScript script;
        script.Answer(mrOk);
        orlex::test::Click(F->B_Executar);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text,
                  u"Dias atraso inicial não pode ser maior que o final");
    }
    EXPECT_EQ(orlex::test::Focused(F), F->SpinEdit1);
    EXPECT_EQ(F->Q_Titulo->RecordCount(), linhas);
}

// The four sets: a billed title with its invoice, titles without, an open cheque with the
// invoice it paid, a cheque returned twice with its latest return.
TEST_F(HistoricoDetalhe, TheTitlesPageUnitesBilledAndPlainTitlesAndPlainAndReturnedCheques)
{
    Abre(102);
    Escolhe(F->TabSheet4);
    TQuery *q = F->Q_Titulo;
    // Maps type and key to the record number. The type has to be part of it because titles and
    // cheques are numbered apart: cheque 2 and a title 2 could stand in the same result.
    QHash<QString, int> linha;
    for (q->First(); !q->Eof(); q->Next())
        linha.insert(q->FieldByName(u"TIPO"_qs)->AsString() +
                         q->FieldByName(u"CHAVE"_qs)->AsString(),
                     q->RecNo());
    EXPECT_EQ(QSet<QString>(linha.keyBegin(), linha.keyEnd()),
              (QSet<QString>{u"TIT3"_qs, u"TIT4"_qs, u"TIT8"_qs, u"TIT12"_qs, u"TIT13"_qs,
                             u"TIT14"_qs, u"TIT20"_qs, u"CHE1"_qs, u"CHE2"_qs}));
    // Moves the cursor to the named row before it reads, so the order of the checks below is free,
    // but each call changes the current row.
    const auto em = [&](const QString &chave, const char *campo) {
        q->SetRecNo(linha.value(chave));
        return q->FieldByName(QLatin1String(campo))->AsString();
    };
    // Title 3 reaches its invoice through the order: the relation row ties it to order 1, and 5001
    // is that order's invoice. Title 4 has no such row and shows an empty invoice instead of
    // dropping out.
    EXPECT_EQ(em(u"TIT3"_qs, "NOTA_SAIDA"), u"5001");
    EXPECT_EQ(em(u"TIT4"_qs, "NOTA_SAIDA"), u"");
    EXPECT_EQ(em(u"TIT20"_qs, "DESCRICAO_BAIXA"), u"A VISTA");
    // A cheque takes its invoice from its own link table and not through an order as titles do.
    EXPECT_EQ(em(u"CHE1"_qs, "NOTA_SAIDA"), u"5001");
    EXPECT_EQ(em(u"CHE1"_qs, "CODIGO_ESPECIE"), u"CHE");
    EXPECT_EQ(em(u"CHE1"_qs, "NUMERO_TITULO"), u"000451");
    EXPECT_EQ(em(u"CHE1"_qs, "DATA_DEVOLUCAO"), u"");
    // Cheque 2 has return movements on 22/04 with reason 11 and on 02/05 with reason 12. It must
    // show once, with the text of the later one; joining both movements would list it twice and
    // spoil the totals.
    EXPECT_EQ(em(u"CHE2"_qs, "MOTIVO_DEVOLUCAO"), u"SEM FUNDOS 2A APRESENTAÇÃO");
    q->SetRecNo(linha.value(u"CHE2"_qs));
    EXPECT_EQ(q->FieldByName(u"DATA_DEVOLUCAO"_qs)->AsDateTime(), EncodeDate(2024, 5, 2));
    // For a cheque row this column carries the cheque's own key, so code that reads it must look
    // at TIPO before taking it for a title.
    EXPECT_EQ(q->FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_qs)->AsInteger(), 2);
    // Latest due date first; the totals over the whole result.
    q->First();
    EXPECT_EQ(q->FieldByName(u"CHAVE"_qs)->AsString(), u"13");
    // Every row carries the totals of the whole result, so the first row is enough to read them:
    // seven titles and two cheques make 9.
    EXPECT_EQ(q->FieldByName(u"QUANTIDADE_TITULO"_qs)->AsInteger(), 9);
    EXPECT_DOUBLE_EQ(q->FieldByName(u"VALOR_TOTAL_TITULO"_qs)->AsFloat(),
                     800 + 1200 + 600 + 500 + 550 + 600 + 300 + 350 + 420);
    // The sum over the rows is compared with the total column within half a cent, as adding
    // doubles one by one can differ in the last digits.
    double aberto = 0;
    for (q->First(); !q->Eof(); q->Next())
        aberto += q->FieldByName(u"VALOR_ABERTO"_qs)->AsFloat();
    EXPECT_NEAR(q->FieldByName(u"TOTAL_ABERTO"_qs)->AsFloat(), aberto, 0.005);
    EXPECT_EQ(F->E_QuantidadeTitulo->Text(), u"9");
    EXPECT_TRUE(F->b_detalhe->Visible());
}

TEST_F(HistoricoDetalhe, TheFilterBoxesChooseSettledOpenAndOverdueRows)
{
    Abre(102);
    Escolhe(F->TabSheet4);
    // Uses the key without the type, which is enough here as no title among these rows shares its
    // number with a cheque.
    const auto chaves = [&] {
        const QStringList c = Coluna(F->Q_Titulo, u"CHAVE"_qs);
        return QSet<QString>(c.begin(), c.end());
    };
    // "Em Aberto" cleared: the settled title only.
    orlex::test::Click(F->cb_EmAberto);
    EXPECT_EQ(chaves(), (QSet<QString>{u"20"_qs}));
    // Both cleared and "Atrasados" clear: nothing.
    orlex::test::Click(F->cb_Liquidados);
    // The query must still be open and merely empty; a choice that matches nothing is not an
    // error.
    EXPECT_TRUE(F->Q_Titulo->Active());
    EXPECT_EQ(F->Q_Titulo->RecordCount(), 0);
    // "Atrasados" 1 to 30 days at the next "Filtrar": due 10/04 .. 09/05.
    orlex::test::Click(F->cbAtrasado);
    // Unlike the other two boxes, this one does not filter when clicked; the count stays at zero
    // until the button is pressed.
    EXPECT_EQ(F->Q_Titulo->RecordCount(), 0);
    // Days late are counted back from 10/05: 1 day gives 09/05 and 30 days gives 10/04, both ends
    // included. Cheque 2, due on 21/04, is 19 days late and so is listed along with title 14 and
    // cheque 1.
    F->SpinEdit1->SetValue(1);
    F->SpinEdit2->SetValue(30);
    orlex::test::Click(F->B_Executar);
    EXPECT_EQ(chaves(), (QSet<QString>{u"14"_qs, u"1"_qs, u"2"_qs}));
    // A period whose start lies after its end is taken as it is: nothing.
    orlex::test::Click(F->cb_Liquidados);
    orlex::test::Click(F->cb_EmAberto);
    F->Edit_Data_Inicial->SetDate(EncodeDate(2024, 12, 31));
    F->Edit_Data_Final->SetDate(EncodeDate(2024, 1, 1));
    orlex::test::Click(F->B_Executar);
    EXPECT_TRUE(F->Q_Titulo->Active());
    EXPECT_EQ(F->Q_Titulo->RecordCount(), 0);
}

// The colours as a function of the row, the column and the selection.
TEST(CoresTituloHistorico, ReturnedChequesRedOrBlueAndOverdueDueDatesAndValuesDarker)
{
    const TDateTime hoje = EncodeDate(2024, 5, 10);
    // Due yesterday is overdue, due today is not; the two dates lie on either side of that limit.
    const TDateTime vencido = EncodeDate(2024, 5, 9), aVencer = hoje;
    // An arbitrary background that matches none of the expected colours, so a cell that returns it
    // was left as the grid had it.
    constexpr TColor fundo = 0x123456;
    struct Caso {
        const char *Campo;
        bool Devolvido, Liquidado;
        TDateTime Vencimento;
        bool Selecionado;
        TColor Fundo, Fonte;
    };
    // TColor holds blue, green and red from high to low, so 0x4A4AFF is a strong red and 0x8080FF
    // a lighter one. The due date is the darker of the two columns in both states. A settled row
    // past its date is coloured as not overdue, other columns keep their background, and a
    // returned cheque's font is red while open, blue once settled, and white when selected.
    const std::vector<Caso> casos = {
        {"DATA_VENCIMENTO", false, false, vencido, false, 0x4A4AFF, clBlack},
        {"VALOR", false, false, vencido, false, 0x8080FF, clBlack},
        {"DATA_VENCIMENTO", false, false, aVencer, false, 0xB9B975, clBlack},
        {"VALOR", false, true, vencido, false, 0xD5D5AA, clBlack},
        {"NUMERO_TITULO", false, false, vencido, false, fundo, clBlack},
        {"NUMERO_TITULO", true, false, vencido, false, fundo, clRed},
        {"VALOR", true, true, vencido, false, 0xD5D5AA, clBlue},
        {"NUMERO_TITULO", true, false, vencido, true, fundo, clWhite},
    };
    for (const Caso &c : casos) {
        const auto cores = CoresTituloHistorico(QLatin1String(c.Campo), c.Devolvido, c.Liquidado,
                                                c.Vencimento, hoje, c.Selecionado, fundo);
        EXPECT_EQ(cores.Fundo, c.Fundo) << c.Campo;
        EXPECT_EQ(cores.Fonte, c.Fonte) << c.Campo;
    }
}

TEST_F(HistoricoDetalhe, TheInvoiceItemsListTheLinesWithTheirTotals)
{
    Abre(100);
    Escolhe(F->TabSheet3);
    ASSERT_EQ(Coluna(F->Q_Pedido, u"NOTA_FISCAL"_qs), (QStringList{u"5001"_qs}));
    // Two returns name this invoice, 7001 and the cancelled 7009; the cancelled one must neither
    // show nor double the row.
    EXPECT_EQ(F->Q_Pedido->FieldByName(u"NUMERO_NOTA_ENTRADA"_qs)->AsString(), u"7001");
    EXPECT_EQ(F->Q_Pedido->FieldByName(u"DESCRICAO_SITUACAO"_qs)->AsString(), u"FATURADO");
    EXPECT_EQ(F->Q_Pedido->FieldByName(u"ANO_MES"_qs)->AsInteger(), 202404);
    EXPECT_EQ(F->Q_Pedido->FieldByName(u"VALOR"_qs)->DisplayText(), u"1.234,50");
    EXPECT_TRUE(F->B_Detalhes_Itens_Notas->Enabled());
    TUiScript script;
    // The handler is set before the click because the click does not return until the dialog is
    // closed: the checks run inside it.
    script.OnModal([](TForm *f) {
        auto *notas = dynamic_cast<TF_Historico_Cliente_Detalhe_Notas *>(f);
        ASSERT_NE(notas, nullptr);
        EXPECT_EQ(f->Caption(), u"Detalhes");
        EXPECT_FALSE(notas->b_detalhe->Visible());
        EXPECT_FALSE(notas->b_imprime->Visible());
        TQuery *q = notas->Q_Itens_Nota;
        ASSERT_EQ(q->RecordCount(), 2);
        // By weight: 50 kg x 20,50; by unit: 100 x 2,095.
        EXPECT_DOUBLE_EQ(q->FieldByName(u"TOTAL"_qs)->AsFloat(), 1025);
        EXPECT_EQ(q->FieldByName(u"PRODUTO"_qs)->AsString(), u"QUEIJO MUSSARELA");
        // The returned quantity comes from the order's item and not from the invoice line, which
        // has no such column.
        EXPECT_EQ(q->FieldByName(u"QUANTIDADE_DEVOLVIDA"_qs)->AsString(), u"1");
        q->Next();
        // The line's discount of 1.5 is not taken off: 100 x 2.095 is 209.5. A tolerance is used
        // because 2.095 has no exact binary form.
        EXPECT_NEAR(q->FieldByName(u"TOTAL"_qs)->AsFloat(), 209.5, 1e-9);
        // 1025 + 209.5 gives 1234.5, the same as the total stored on the invoice in the fixture.
        EXPECT_NEAR(q->FieldByName(u"TOTAL_GERAL"_qs)->AsFloat(), 1234.5, 1e-9);
        EXPECT_DOUBLE_EQ(q->FieldByName(u"QUANTIDADE_GERAL"_qs)->AsFloat(), 105);
        // The weight is the sum of the lines, 50 + 17, and not the gross weight of 71.25 stored on
        // the invoice.
        EXPECT_DOUBLE_EQ(q->FieldByName(u"PESO_GERAL"_qs)->AsFloat(), 67);
        EXPECT_EQ(notas->E_TotalGeral->Text(), u"1.234,50");
        orlex::test::SavePicture(f, QStringLiteral("historico-itens-nota"));
        // Ends the modal loop; without it the click that opened the dialog would never return.
        f->SetModalResult(mrOk);
    });
    orlex::test::Click(F->B_Detalhes_Itens_Notas);
    EXPECT_EQ(script.ModalForms(),
              (std::vector<QString>{u"TF_Historico_Cliente_Detalhe_Notas"_qs}));
}

TEST_F(HistoricoDetalhe, TheBranchsInvoiceShowsTheReturnBulletinsInboundInvoice)
{
    Abre(101);
    Escolhe(F->TabSheet3);
    // The bonus order (not a sale) and the cancelled invoice are not listed.
    ASSERT_EQ(Coluna(F->Q_Pedido, u"NOTA_FISCAL"_qs), (QStringList{u"5002"_qs}));
    // The way to this number is order 2, its bulletin, the bulletin's item and the inbound
    // invoice; no customer return names invoice 5002.
    EXPECT_EQ(F->Q_Pedido->FieldByName(u"NUMERO_NOTA_ENTRADA"_qs)->AsString(), u"7100");
}

TEST_F(HistoricoDetalhe, TheCommentsOfATitleOrACheque)
{
    Abre(102);
    Escolhe(F->TabSheet4);
    TQuery *q = F->Q_Titulo;
    // Stops with the cursor on title 3, the row the comments button works on. Running to the end
    // instead would leave no match, which the ASSERT below catches.
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(u"TIPO"_qs)->AsString() == u"TIT" &&
            q->FieldByName(u"CHAVE"_qs)->AsInteger() == 3)
            break;
    ASSERT_FALSE(q->Eof());
    TUiScript script;
    script.OnModal([](TForm *f) {
        auto *c = dynamic_cast<TF_Consulta_Titulo_Receber_Comentarios_Historico *>(f);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(f->Caption(), u"Comentários sobre cobrança");
        // Latest comment first: JSOUZA wrote on 20/04 and MSILVA on 01/04.
        EXPECT_EQ(Coluna(c->Q_Comentario, u"USUARIO"_qs),
                  (QStringList{u"JSOUZA"_qs, u"MSILVA"_qs}));
        orlex::test::Click(c->B_OK);
    });
    orlex::test::Click(F->B_Comentario);
    // The same button now has to look up comments by cheque key; only the third comment in the
    // fixture carries one.
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(u"TIPO"_qs)->AsString() == u"CHE" &&
            q->FieldByName(u"CHAVE"_qs)->AsInteger() == 2)
            break;
    // The next dialog needs its own handler, set before the second click. The script is the same,
    // so at the end it has counted both dialogs.
    script.OnModal([](TForm *f) {
        auto *c = dynamic_cast<TF_Consulta_Titulo_Receber_Comentarios_Historico *>(f);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Coluna(c->Q_Comentario, u"COMENTARIO"_qs),
                  (QStringList{u"Cheque reapresentado."_qs}));
        orlex::test::Click(c->B_OK);
    });
    orlex::test::Click(F->B_Comentario);
    EXPECT_EQ(script.ModalForms().size(), 2u);
}

// A registered page is made with the window and told each step: show (before and after the
// period), "Filtrar", the pages opened and changed, the chart and the close.
TEST_F(HistoricoDetalhe, TheRegisteredPagesAreToldEveryStepInOrder)
{
    std::vector<QString> passos;
    auto &registradas = orlex::collection::PaginasHistoricoRegistradas();
    // The list of registered pages is global and handed out by reference. It is copied, emptied so
    // that only the test's page is made, and put back at the end for the tests that follow.
    const auto anteriores = registradas;
    registradas.clear();
    // Must come before Abre, as the pages are made together with the window; a page registered
    // later would miss the first steps.
    orlex::collection::RegistraPaginaHistorico(
        QStringLiteral("teste"), [&passos] { return std::make_unique<TPaginaDeTeste>(&passos); });
    Abre(101);
    EXPECT_EQ(F->PaginasRegistradas().size(), 1u);
    // The show filters once by itself: the period is already set when "Filtrou" comes, and the
    // first page is then opened by force, before DepoisDoPeriodo ends the show.
    EXPECT_EQ(passos,
              (std::vector<QString>{u"Cria:Estatísticas"_qs, u"AntesDoPeriodo:10/05/2024"_qs,
                                    u"Filtrou:12/11/2023"_qs, u"AbrePagina:TabSheet1:1"_qs,
                                    u"DepoisDoPeriodo"_qs}));
    passos.clear();
    Escolhe(F->TabSheet7);
    // Leaves no trace in the expected steps, since the button is disabled on the statistics page;
    // the same click on the products page does.
    orlex::test::Click(F->bt_Grafico); // enabled only on the invoices and products pages
    orlex::test::Click(F->B_Executar);
    Escolhe(F->TabSheet6);
    orlex::test::Click(F->bt_Grafico);
    F->Close();
    // "Filtrar" opens the current page again by force, marked 1, and without a PaginaMudou,
    // because the page itself has not changed.
    EXPECT_EQ(passos,
              (std::vector<QString>{u"AbrePagina:TabSheet7:0"_qs, u"PaginaMudou:TabSheet7"_qs,
                                    u"Filtrou:12/11/2023"_qs, u"AbrePagina:TabSheet7:1"_qs,
                                    u"AbrePagina:TabSheet6:0"_qs, u"PaginaMudou:TabSheet6"_qs,
                                    u"Grafico:TabSheet6"_qs, u"Fecha"_qs}));
    // The form goes here and not in TearDown, because its page points at the local vector, which
    // is gone by then. F is set to null so that TearDown does not delete it a second time.
    delete F;
    F = nullptr;
    registradas = anteriores;
}

// "&Detalhes" opens the row's title through the receivables' opening and a cheque through the
// cheque list; "Detalhe &Cliente" the customer register by its entity.
TEST_F(HistoricoDetalhe, TheDetailAndCustomerButtonsOpenTheirScreensThroughTheirOpenings)
{
    // Takes the place of the receivables screen and only keeps the keys it is asked for, so the
    // test sees the call without opening that screen.
    struct Titulos final : IConsultaTituloReceber {
        std::vector<double> Chaves;
        void ConsultaTituloReceber(TComponent *, double chave) override { Chaves.push_back(chave); }
    } titulos;
    struct Clientes final : IConsultaCliente {
        std::vector<double> Entidades;
        void ConsultaCliente(TComponent *, double id) override { Entidades.push_back(id); }
    } clientes;
    // The accessors return references to global pointers. The old values are kept because the two
    // recorders are local to the test and must not stay registered after it.
    IConsultaTituloReceber *titulosAntes = orlex::receivables::ConsultaTituloReceberRegistrada();
    IConsultaCliente *clientesAntes = orlex::partners::ConsultaClienteRegistrada();
    orlex::receivables::ConsultaTituloReceberRegistrada() = &titulos;
    orlex::partners::ConsultaClienteRegistrada() = &clientes;

    Abre(102);
    Escolhe(F->TabSheet4);
    ASSERT_TRUE(F->b_detalhe->Visible());
    TQuery *q = F->Q_Titulo;
    // Any title will do; its key is read from the row just before the click and must arrive
    // unchanged at the opening.
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(u"TIPO"_qs)->AsString() == u"TIT")
            break;
    const double chave = q->FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_qs)->AsFloat();
    orlex::test::Click(F->b_detalhe);
    EXPECT_EQ(titulos.Chaves, (std::vector<double>{chave}));
    orlex::test::Click(F->SpeedButton1);
    // The opening receives the customer's entity number, 702, and not the customer code 102.
    EXPECT_EQ(clientes.Entidades, (std::vector<double>{702}));
    // A cheque of company 2, which is not the session's: its record screen read-only.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CHEQUE_PRE SET CODIGO_EMPRESA = 2,"
                           " CODIGO_EMPRESA_LOCAL = 2 WHERE SEQUENCIAL_CHEQUE_PRE = 2"));
    // The grid still holds the row read before the update; filtering again brings the cheque's new
    // company into it.
    orlex::test::Click(F->B_Executar);
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(u"TIPO"_qs)->AsString() == u"CHE" &&
            q->FieldByName(u"CHAVE"_qs)->AsInteger() == 2)
            break;
    ASSERT_FALSE(q->Eof());
    {
        TUiScript script;
        script.OnModal([](TForm *f) {
            auto *tela = dynamic_cast<TF_Cheque_Detalhe *>(f);
            ASSERT_NE(tela, nullptr);
            EXPECT_EQ(tela->E_Chave->Text(), u"2");
            EXPECT_EQ(tela->E_Empresa->Text(), u"2");
            EXPECT_FALSE(tela->Grava1->Visible());
            EXPECT_TRUE(tela->E_Valor->ReadOnly());
            // Leaves the screen by its own exit button's handler, which ends the modal loop and
            // lets the click below return.
            tela->B_SairClick(tela->B_Sair);
        });
        orlex::test::Click(F->b_detalhe);
        EXPECT_EQ(script.ModalForms(), (std::vector<QString>{u"TF_Cheque_Detalhe"_qs}));
    }
    // Still one call: the cheque must not have gone through the opening for titles, although its
    // key stands in the same column.
    EXPECT_EQ(titulos.Chaves.size(), 1u);
    Escolhe(F->TabSheet1);
    EXPECT_FALSE(F->b_detalhe->Visible());

    orlex::receivables::ConsultaTituloReceberRegistrada() = titulosAntes;
    orlex::partners::ConsultaClienteRegistrada() = clientesAntes;
}

// The credit-analysis report fills key list 1 with its own customers; the history's scope is
// the same afterwards.
TEST_F(HistoricoDetalhe, AfterTheCreditAnalysisTheKeyListHoldsTheHistorysScopeAgain)
{
    Abre(104);
    F->ckbxConsiderarRede->SetChecked(true);
    ASSERT_EQ(ClausulaIn(), (QSet<int>{100, 101, 104}));
    int chamadas = 0;
    auto &analise = orlex::collection::AnaliseCreditoRegistrada();
    // A copy of the registered function, put back right after the click, because the replacement
    // holds references to this test's locals.
    const auto anterior = analise;
    analise = [&](orlex::collection::IHistoricoClienteDetalhe &detalhe) {
        ++chamadas;
        EXPECT_TRUE(detalhe.ConsiderarRede());
        // The analysis is given the customer that was opened, branch 104, even though the scope
        // covers the whole network.
        EXPECT_EQ(detalhe.Cliente()->FieldByName(u"CGC"_qs)->AsString(), u"11111111000353");
        // Plays the report's part: it leaves only customer 103 in the list, one outside this
        // network, so a detail that did not write its own scope again would be found out below.
        Executa(QStringLiteral("DELETE FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 1"));
        Executa(QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 103)"));
    };
    orlex::test::Click(F->b_analise);
    analise = anterior;
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(ClausulaIn(), (QSet<int>{100, 101, 104}));
}

// Pictures of the detail's own pages on the fixture's customers, to look at.
TEST_F(HistoricoDetalhe, PicturesOfItsPages)
{
    Abre(101);
    // With the network ticked the pages show more than one customer's rows.
    F->ckbxConsiderarRede->SetChecked(true);
    // Holds pointers to the form's pages, so it can only be built after Abre has made the form.
    const std::vector<std::pair<TTabSheet *, const char *>> paginas = {
        {F->TabSheet1, "historico-endereco"}, {F->TabSheet2, "historico-rede"},
        {F->TabSheet8, "historico-agentes"},  {F->TabSheet3, "historico-faturamento"},
        {F->TabSheet6, "historico-produtos"}, {F->TabSheet4, "historico-titulos"},
        {F->TabSheet9, "historico-socios"},
    };
    for (const auto &[pagina, nome] : paginas) {
        Escolhe(pagina);
        // The returned text is empty when no picture was saved; how the picture looks is left to
        // the person who opens it.
        EXPECT_FALSE(orlex::test::SavePicture(F, QLatin1String(nome)).isEmpty());
    }
    F->Close();
    Abre(102);
    Escolhe(F->TabSheet4);
    EXPECT_FALSE(
        orlex::test::SavePicture(F, QStringLiteral("historico-titulos-cheques")).isEmpty());
}

} // namespace

namespace {

// A title click sorts the grid by its column; a key in the products grid finds the first row
// of the selected column that begins with it; the items button follows the invoices' rows.
TEST_F(HistoricoDetalhe, GridTitlesSortTheProductsKeysSearchAndTheItemsButtonFollowsTheRows)
{
    Abre(102);
    Escolhe(F->TabSheet3);
    // None of the fixture's orders belongs to customer 102, so the invoices page is open but
    // empty, and the items button has no row to work on.
    EXPECT_EQ(F->Q_Pedido->RecordCount(), 0);
    EXPECT_FALSE(F->B_Detalhes_Itens_Notas->Enabled());
    Escolhe(F->TabSheet4);
    orlex::test::ClickTitle(F->DBGridTitulo, 7); // "Valor"
    QStringList valores = Coluna(F->Q_Titulo, u"VALOR"_qs);
    QStringList ordenados = valores;
    // The expected order is built by sorting the same values as numbers. As text, "1200" would
    // come before "300", so a grid sorted by text would fail here.
    std::sort(ordenados.begin(), ordenados.end(),
              [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
    EXPECT_EQ(valores, ordenados);
    // Sorting must only rearrange the nine rows, not filter or repeat them.
    EXPECT_EQ(F->Q_Titulo->RecordCount(), 9);
    F->Close();

    Abre(100);
    Escolhe(F->TabSheet6);
    ASSERT_EQ(F->Q_Produtos->RecordCount(), 2);
    F->DBGridProdutos->SetSelectedIndex(1); // "Descrição"
    // Starts on the cheese, the row that does not match, so that the key press has to move the
    // cursor for the test to pass.
    F->Q_Produtos->First();
    // The key is meant for the grid, so the grid must have the focus before it is pressed.
    F->DBGridProdutos->SetFocus();
    orlex::test::Press(F, Qt::Key_I);
    EXPECT_EQ(F->Q_Produtos->FieldByName(u"DESCRICAO"_qs)->AsString(), u"IOGURTE MORANGO 170G");
}

} // namespace
