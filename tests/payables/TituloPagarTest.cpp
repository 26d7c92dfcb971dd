// The payable-title store and its record rules on the demo's data and the engine of the test
// run (with ORLEX_TEST_ENGINE=postgresql a database of its own on the server): what the list
// finds for each status box and search, its derived columns, what the update statements write,
// the defaults of a new title, each check's refusal with its message (the row staying in edit),
// the delete rules and the audit writer.
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/TituloPagar.h"
#include "payables/TituloPagarInterface.h"
#include "payables/TituloPagarRegras.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace orlex::payables;

namespace {

// Everything relative to "today" in these tests hangs on this day: the demo data, both clocks and
// the list's search. Some texts repeat it by hand, such as TO_DATE('18/03/2026') and the window
// "13/03/2026 e 18/03/2026" in the issue-date messages, so moving it means changing those too.
const TDateTime Hoje = EncodeDate(2026, 3, 18); // a Wednesday

// Registers the routines, creates the schema, then fills it. The embedded run calls this directly
// on its new connection, while the server run hands it to ServerDatabase as the filler, so it must
// depend on nothing but the connection it is given.
void FillDemoPagar(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    // The demo's dates are laid out around this day. The status tests need open, settled, overdue
    // and not yet due titles to exist relative to it, or their counts would be zero.
    options.Today = Hoje;
    orlex::suite::FillDemoDatabase(c, options);
}

// Each test works on Lista, the payable-title query, with the update statements of Atualizacao and
// the rules of Regras attached to it. Edits stay in the list's cache until Grava applies them, so
// a test can post or delete a row and drop it with CancelUpdates, leaving the stored titles as
// they were.
class TituloPagarTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        if (orlex::test::OnServer()) {
            // a kind of its own: the kind "demo" of other tests is filled on another day
            Servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demopagar"),
                                                                     FillDemoPagar);
            // The server branch only passes the filler along, so this connection gets its own
            // registration and schema call. The embedded branch needs neither here, because
            // FillDemoPagar does both on the very connection the test uses.
            orlex::suite::RegisterSuiteRoutines();
            Conexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Conexao);
        } else {
            Conexao = orlex::test::NewSuiteDatabase();
            FillDemoPagar(*Conexao);
        }
        // Only the first row is read: the user of type 'U' with the lowest positive id. The
        // permitted companies depend on this user, so a different order in the demo's users would
        // change what the list may show.
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        Usuario = usuarios->ValueText(0); // the manager: every company
        // The name is already copied, so the statement is let go here instead of living on to the
        // end of SetUp, while the connection is being handed to Base and the list is prepared.
        usuarios.reset();
        Conexao->Context().User = Usuario;
        Conexao->Context().Empresa = 1;
        // A TDateTime counts days, so 10.0 / 24 is ten in the morning. The connection's clock and
        // the application's are set to the same instant, since a rule may take the time from
        // either. The non-zero hour also shows whether a default such as DATA_EMISSAO drops the
        // time: it is expected to equal Hoje exactly.
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        SetNowForTests(Hoje + 10.0 / 24);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // The connection is put behind the database name before the list is created, and Valor's
        // queries are made the same way later without being given a connection of their own.
        Base.SetHandle(Conexao);
        Lista = orlex::frame::NovaConsulta(SqlTituloPagar());
        // Created without an owner, so the unique_ptr is what frees it. It is built for Lista and
        // therefore has to come after the line that makes the query.
        Atualizacao.reset(NovaAtualizacaoTituloPagar(nullptr, Lista.get()));
        // Both functions capture the fixture and read its members when they are called. A test can
        // therefore change Empresa or OrigemLista after Liga, and the next append or delete
        // follows the new value.
        Regras.EmpresaEscolhida = [this] { return Empresa; };
        Regras.Origem = [this] { return OrigemLista; };
        Regras.Liga(Lista.get());
    }
    void TearDown() override
    {
        // Users go before what they use: the list and its update object, then Base's hold on the
        // connection, then the connection, and at the end the server database it was opened on.
        // The clock is given back last, so later tests in the same process don't run on this fixed
        // day.
        Lista.reset();
        Atualizacao.reset();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
        SetNowForTests(std::nullopt);
    }

    // Opens the list with the search (the manager's, today).
    void Abre(PesquisaTitulosPagar p)
    {
        // The statement is put back to its base text on each opening, so a search starts from the
        // original and not from what the previous preparation left. Closing first also lets a test
        // open again after a search that threw.
        Lista->Close();
        Lista->SQL()->SetText(SqlTituloPagar().join(u'\n'));
        // The search arrives by value and its day and user are overwritten here, so a test sets
        // just the boxes, key, field and word it is about.
        p.Hoje = Hoje;
        p.Usuario = Usuario;
        PreparaListaTitulosPagar(Lista.get(), p);
        Lista->Open();
    }
    void AbreTodos(double chave = 0)
    {
        PesquisaTitulosPagar p;
        // The three boxes together put no condition on the state, as the "1 = 1" case of the
        // status test shows. A key of 0 lists every title the user may see, and any other key
        // narrows the list to that one title.
        p.Abertos = p.Liquidados = p.Vencidos = true;
        p.Chave = chave;
        Abre(p);
    }
    int Linhas()
    {
        // Counting walks the list to its end and leaves it there, so a caller that goes on to edit
        // a row has to call First again.
        int n = 0;
        for (Lista->First(); !Lista->Eof(); Lista->Next())
            ++n;
        return n;
    }
    TField *Campo(const char *nome) { return Lista->FieldByName(QString::fromLatin1(nome)); }
    QVariant Valor(const QString &sql)
    {
        // Runs a query of its own, so it sees what is in the database and not the rows cached in
        // Lista. With no row it gives a null QVariant, which Numero turns into 0; that is why the
        // tests check a key found this way with "greater than 0" before using it.
        auto q = orlex::frame::NovaConsulta({sql});
        q->Open();
        return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
    }
    double Numero(const QString &sql) { return Valor(sql).toDouble(); }
    // Goes straight to the connection, past the list and its rules, which lets a test set up data
    // that a rule will meet or change a row without the list knowing.
    void Executa(const QString &sql) { Conexao->Execute(sql, {}); }
    // Saves the list's pending row as the detail window does: post, apply, commit.
    void Grava()
    {
        // A check that refuses throws from Post, before any transaction is open. ApplyUpdates then
        // sends the cached row through the update statements, and CommitUpdates clears the cache
        // only after the database has committed, so a failed write still leaves the change pending
        // in the list.
        Lista->Post();
        Base.StartTransaction();
        Lista->ApplyUpdates();
        Base.Commit();
        Lista->CommitUpdates();
    }
    // A new title that passes every check: an active supplier of the demo, due in 20 days.
    void NovoTituloValido()
    {
        // Append already fills in the key, company, origin, species and issue date; the fields
        // below are what a user would still have to type. The row is left in insert state, so a
        // test can spoil one field before posting.
        Lista->Append();
        Campo("CODIGO_FORNECEDOR")->SetAsInteger(101);
        Campo("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(QStringLiteral("AGROPECUÁRIA SANTA LUZIA LTDA"));
        Campo("NUMERO_TITULO")->SetAsString(QStringLiteral("NF-7781"));
        Campo("VALOR")->SetAsFloat(1520.37);
        // Twenty days on is 07/04/2026. The longest-term check relies on this distance: with a
        // limit of 10 days the title is refused.
        Campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(Hoje + 20);
        Campo("DATA_VENCIMENTO")->SetAsDateTime(Hoje + 20);
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Usuario;
    TDatabase Base;
    std::unique_ptr<TQuery> Lista;
    std::unique_ptr<TUpdateSQL> Atualizacao;
    RegrasTituloPagar Regras;
    // 0 means that no company is chosen; a new title then takes the session's company.
    double Empresa = 0;
    // The value the rules get when they ask where the list comes from. "T" keeps the origin rule
    // for deletes in force, and DeleteRules sets "O" to see it lifted.
    QString OrigemLista = QStringLiteral("T");
};

// The open, settled and overdue titles of the permitted companies as the boxes choose them.
TEST_F(TituloPagarTeste, StatusBoxesChooseOpenSettledAndOverdueTitles)
{
    // The expected number is counted straight from the table, limited to the companies the
    // session's user may see, so it doesn't pass through the statement under test.
    const QString base = QStringLiteral(
        "SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR T WHERE T.CODIGO_EMPRESA IN"
        " (SELECT CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS) AND ");
    const QString hoje = QStringLiteral("TO_DATE('18/03/2026', 'DD/MM/YYYY')");
    // Each row pairs the boxes with the condition they should amount to. A title due on the day
    // itself counts as not overdue. Settled with overdue means everything due before today, paid
    // or not, so one due on 10/03 and paid on 12/03 appears there and under settled alone, but not
    // under open with overdue. No box ticked lists the same as all three.
    const struct {
        bool Abertos, Liquidados, Vencidos;
        QString Condicao;
    } casos[] = {
        {true, false, false, QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= ") + hoje},
        {true, false, true, QStringLiteral("T.DATA_BAIXA IS NULL")},
        {false, false, true, QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO < ") + hoje},
        {false, true, false, QStringLiteral("T.DATA_BAIXA IS NOT NULL")},
        {false, true, true, QStringLiteral("T.DATA_VENCIMENTO < ") + hoje},
        {true, true, false, QStringLiteral("(T.DATA_VENCIMENTO >= ") + hoje +
                                QStringLiteral(" OR T.DATA_BAIXA IS NOT NULL)")},
        {true, true, true, QStringLiteral("1 = 1")},
        {false, false, false, QStringLiteral("1 = 1")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Condicao.toStdString());
        PesquisaTitulosPagar p;
        p.Abertos = c.Abertos;
        p.Liquidados = c.Liquidados;
        p.Vencidos = c.Vencidos;
        Abre(p);
        const int esperado = int(Numero(base + c.Condicao));
        // Without this, a condition that matches nothing in the demo would make the comparison
        // below pass as zero equals zero.
        EXPECT_GT(esperado, 0);
        EXPECT_EQ(Linhas(), esperado);
    }
    // PagFor: open titles sent to the bank without a return
    PesquisaTitulosPagar p;
    p.Abertos = p.Vencidos = true;
    p.PagFor = true;
    Abre(p);
    // A count fixed by the demo data: adding or removing a title sent to the bank there changes
    // this number.
    EXPECT_EQ(Linhas(), 2);
}

// A field, an operator and a value: "=" becomes the operator or LIKE only where the block holds
// it, the value bound with the case and pattern asked.
TEST_F(TituloPagarTeste, FieldAndOperatorSearchesBindTheirValue)
{
    // Runs one search with all the boxes ticked, so the field, operator and word are the only
    // things that narrow the list. The word is read as UTF-8 because of names such as "iguaçu".
    const auto conta = [this](int campo, const char *operador, const char *palavra,
                              CaixaPesquisaPagar caixa = CaixaPesquisaPagar::Maiusculas) {
        PesquisaTitulosPagar p;
        p.Abertos = p.Liquidados = p.Vencidos = true;
        p.Campo = campo;
        p.Operador = QString::fromUtf8(operador);
        p.Palavra = QString::fromUtf8(palavra);
        p.Caixa = caixa;
        Abre(p);
        return Linhas();
    };
    // The left join keeps titles without a matching supplier in the count, so conditions on T
    // alone are counted over the whole table while conditions on F can still be written.
    const auto sql = [this](const char *condicao) {
        return int(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR T"
                                         " LEFT JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
                                         " WHERE ") +
                          QString::fromUtf8(condicao)));
    };
    EXPECT_EQ(conta(PesquisaValor, ">", "1000"), sql("T.VALOR > 1000"));
    EXPECT_EQ(conta(PesquisaValor, ">=", "1000"), sql("T.VALOR >= 1000"));
    EXPECT_EQ(conta(PesquisaValor, "<=", "1000"), sql("T.VALOR <= 1000"));
    EXPECT_EQ(conta(PesquisaNumeroTitulo, "Contendo", "/2"), sql("T.NUMERO_TITULO LIKE '%/2'"));
    EXPECT_EQ(conta(PesquisaNumeroTitulo, "Iniciado", "2000"), sql("T.NUMERO_TITULO LIKE '2000%'"));
    EXPECT_EQ(conta(PesquisaFavorecido, "Contendo", "iguaçu"), sql("F.RAZAO_SOCIAL LIKE '%IGUAÇU%'"));
    // The supplier names are stored in capitals. The search above turns "iguaçu" into "IGUAÇU" and
    // finds them; with Identico the word stays as typed and matches none.
    EXPECT_EQ(conta(PesquisaFavorecido, "Contendo", "iguaçu", CaixaPesquisaPagar::Identico), 0);
    EXPECT_EQ(conta(PesquisaCodigoFornecedor, "=", "102"), sql("T.CODIGO_FORNECEDOR = 102"));
    // A prefix search on a number: "10" is to find codes such as 101, 102 and 103. Writing the
    // expected side as "from 100 up" holds as long as the demo's titles have no supplier code from
    // 100 up that begins otherwise, and none below 100 that begins with 10.
    EXPECT_EQ(conta(PesquisaCodigoFornecedor, "Iniciado", "10"), sql("T.CODIGO_FORNECEDOR >= 100"));
    EXPECT_EQ(conta(PesquisaDataVencimento, "<", "18/03/2026"),
              sql("T.DATA_VENCIMENTO < TO_DATE('18/03/2026', 'DD/MM/YYYY')"));
    EXPECT_EQ(conta(PesquisaOrdemVenda, "=", "1"), 1);
    // what does not convert, and a blank code, are refused with a message
    EXPECT_THROW(conta(PesquisaValor, ">", "mil"), EConvertError);
    // Well formed, but February has no day 31, so the conversion has to check the calendar and not
    // just the pattern.
    EXPECT_THROW(conta(PesquisaDataEmissao, "=", "31/02/2026"), EConvertError);
    EXPECT_THROW(conta(PesquisaCodigoFornecedor, "=", "   "), Exception);
    // The word "1" does convert, so what is refused here is the operator: a text operator on the
    // value field. It raises a database error, a different class from the conversion errors above.
    EXPECT_THROW(conta(PesquisaValor, "Contendo", "1"), EDatabaseError);
}

// The derived columns: aggregates of payments and instructions, the bank's return, the value in
// the national currency, the approval columns.
TEST_F(TituloPagarTeste, DerivedColumnsOfTheListedTitles)
{
    AbreTodos();
    // Moves the list to the title with the lowest key that meets the condition. Taking the minimum
    // makes the choice the same on every run even when several titles qualify.
    const auto linha = [this](const QString &condicao) {
        const double chave = Numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR WHERE ") + condicao);
        EXPECT_TRUE(Lista->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave, {}));
    };
    // Some demo titles are addressed by their distance from the first key, so the test needn't
    // know where the keys begin. It does depend on the order in which the demo creates its titles.
    const double primeira = Numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR"));
    // paid from two banks / from one
    linha(QStringLiteral("SEQUENCIAL_TITULO_PAGAR = %1").arg(primeira + 2));
    EXPECT_EQ(Campo("CODIGO_BANCO_PAGAMENTO")->AsString(), u"DIVERSOS");
    EXPECT_EQ(Campo("DOCUMENTO_PAGAMENTO")->AsString(), u"DIVERSOS");
    EXPECT_EQ(Campo("RETORNO")->AsInteger(), 0); // settled: never awaiting the bank
    linha(QStringLiteral("SEQUENCIAL_TITULO_PAGAR = %1").arg(primeira + 5));
    // Payments that share one bank show that bank, while differing ones collapse into "DIVERSOS".
    // The second expectation rules out an empty column, which would also differ from "DIVERSOS".
    EXPECT_NE(Campo("CODIGO_BANCO_PAGAMENTO")->AsString(), u"DIVERSOS");
    EXPECT_FALSE(Campo("CODIGO_BANCO_PAGAMENTO")->AsString().isEmpty());
    EXPECT_EQ(Campo("DOCUMENTO_PAGAMENTO")->AsString(), u"(2) CHQ-000871");
    // instructions of one kind / of two
    linha(QStringLiteral("SEQUENCIAL_TITULO_PAGAR = %1").arg(primeira));
    EXPECT_EQ(Campo("DESCRICAO_MODALIDADE_PAGAMENTO")->AsString(), u"PIX");
    EXPECT_EQ(Campo("RETORNO")->AsInteger(), 1);
    linha(QStringLiteral("SEQUENCIAL_TITULO_PAGAR = %1").arg(primeira + 3));
    // The same collapsing for payment instructions: a single kind shows its own name, as "PIX"
    // above, and two kinds show "DIVERSAS".
    EXPECT_EQ(Campo("DESCRICAO_MODALIDADE_PAGAMENTO")->AsString(), u"DIVERSAS");
    EXPECT_EQ(Campo("SITUACAO")->AsString(), u"Não Aprovado");
    EXPECT_EQ(Campo("EXISTE_APROVACAO")->AsInteger(), 0);
    // a national title's value is its VALOR; the approved one's approval columns
    linha(QStringLiteral("CODIGO_INDICE = 1 AND SITUACAO_APROVACAO = 'A'"));
    EXPECT_DOUBLE_EQ(Campo("VALOR_TITULO")->AsFloat(), Campo("VALOR")->AsFloat());
    EXPECT_EQ(Campo("SITUACAO")->AsString(), u"Aprovado");
    EXPECT_EQ(Campo("EXISTE_APROVACAO")->AsInteger(), 1);
    EXPECT_EQ(Campo("EXISTE_VISTO")->AsInteger(), 1);
    EXPECT_EQ(Campo("USUARIO_APROVACAO")->AsString(), Usuario);
    EXPECT_EQ(Campo("DESC_TIPO_DESCONTO")->AsString(), u"%");
    // a foreign contract title with an exchange contract: the contract's rate
    linha(QStringLiteral("SEQUENCIAL_TITULO_PAGAR IN (SELECT SEQUENCIAL_TITULO_PAGAR FROM ORLEX_FIN.CONTRATO_CAMBIO)"));
    // 5.132 is the rate in the demo's exchange contract, so a title of 1,000 would show 5,132.00.
    // The tolerance is there because the product may be rounded differently in the database and
    // here.
    EXPECT_NEAR(Campo("VALOR_TITULO")->AsFloat(), Campo("VALOR")->AsFloat() * 5.132, 1e-6);
    EXPECT_EQ(Campo("CONTRATO_CAMBIO")->AsInteger(), 1);
    // a foreign title of another origin: today's rate
    linha(QStringLiteral("CODIGO_INDICE = 2 AND ORIGEM <> 'T'"));
    // The day's rate is read from the quotation table for the fixed date instead of being written
    // here, so the demo may change it without touching the test.
    const double cotacao = Numero(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.INDICE_COTACAO WHERE CODIGO_INDICE = 2"
                                                 " AND DATA = TO_DATE('18/03/2026', 'DD/MM/YYYY')"));
    EXPECT_NEAR(Campo("VALOR_TITULO")->AsFloat(), Campo("VALOR")->AsFloat() * cotacao, 1e-6);
    EXPECT_NEAR(Campo("COTACAO_HOJE")->AsFloat(), cotacao, 1e-9);
    // the sales order behind an inbound invoice
    linha(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA IN (SELECT SEQUENCIAL_NOTA_ENTRADA FROM ORLEX_MAT.NOTA_ENTRADA_INVOICE)"));
    EXPECT_EQ(Campo("NUMERO_ORDEM_VENDA")->AsString(), u"1");
    EXPECT_EQ(Campo("NUMERO_REFERENCIA_FRIGORIFICO")->AsString(), u"FRG-88/26");
}

// A saved title: the bank number "." when empty, the charges 0 when null, notes of 1024
// characters kept through a later change; the modify writes the row it read, the delete removes it.
TEST_F(TituloPagarTeste, UpdateStatementsWriteTheNullAndDotRules)
{
    orlex::test::TUiScript script;
    AbreTodos();
    NovoTituloValido();
    // The key is assigned by Append, before anything is saved, so it can be kept now and used to
    // find the row after it is stored.
    const double chave = Campo("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
    // A new title starts with charges that are not null, so they are cleared on purpose. The nulls
    // then reach the insert statement, which is where the replacement by 0 or "." is being tested.
    Campo("NUMERO_TITULO_BANCO")->Clear();
    Campo("MULTA")->Clear();
    Campo("JUROS_MORA")->Clear();
    Campo("VALOR_DOCUMENTO")->Clear();
    const QString nota = QString(1024, u'x');
    Campo("OBSERVACAO")->SetAsString(nota);
    Grava();
    const QString onde = QStringLiteral(" FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = %1").arg(chave);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO") + onde).toString(), u".");
    EXPECT_EQ(Valor(QStringLiteral("SELECT MULTA") + onde).toDouble(), 0);
    // Needed beside the comparison with 0, because a null converts to 0 as well and would pass
    // that line unnoticed.
    EXPECT_FALSE(Valor(QStringLiteral("SELECT MULTA") + onde).isNull());
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR_DOCUMENTO") + onde).toDouble(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_CRIACAO") + onde).toString(), Usuario);
    // a later change keeps the notes and writes the closing rate 0 for null
    AbreTodos(chave);
    ASSERT_EQ(Linhas(), 1);
    Lista->First();
    Lista->Edit();
    Campo("VALOR")->SetAsFloat(1600);
    Campo("VALOR_FECHAMENTO_CAMBIO")->Clear();
    // The bank's number is text: its leading zeros have to come back as they were typed, which the
    // check on "0001234" proves.
    Campo("NUMERO_TITULO_BANCO")->SetAsString(QStringLiteral("0001234"));
    Grava();
    EXPECT_EQ(Valor(QStringLiteral("SELECT OBSERVACAO") + onde).toString(), nota);
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR") + onde).toDouble(), 1600);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO") + onde).toString(), u"0001234");
    EXPECT_FALSE(Valor(QStringLiteral("SELECT VALOR_FECHAMENTO_CAMBIO") + onde).isNull());
    // deleted
    Base.StartTransaction();
    Lista->Delete();
    Lista->ApplyUpdates();
    Base.Commit();
    Lista->CommitUpdates();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*)") + onde), 0);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(TituloPagarTeste, NewTitleTakesItsDefaults)
{
    // Company 2 is neither the session's company 1 nor the chosen company 3 of the loop, so the
    // paying location can't match by accident: it has to come from these parameters.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET CODIGO_EMPRESA_LOCAL_TIT_PAGAR = 2"
                           " WHERE CODIGO_EMPRESA = 1"));
    AbreTodos();
    // With 0 nothing is chosen and the title takes the session's company 1; with 3 it takes
    // company 3. The currency index follows the resulting company, while the paying location stays
    // that of company 1's parameters.
    for (const double escolhida : {0.0, 3.0}) {
        SCOPED_TRACE(escolhida);
        Empresa = escolhida;
        const double antes = Numero(QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR"));
        Lista->Append();
        EXPECT_GT(Campo("SEQUENCIAL_TITULO_PAGAR")->AsFloat(), antes);
        EXPECT_EQ(Campo("CODIGO_EMPRESA")->AsFloat(), escolhida ? escolhida : 1);
        // the paying location of the session company's parameters, in both cases
        EXPECT_EQ(Campo("CODIGO_EMPRESA_LOCAL")->AsFloat(), 2);
        EXPECT_FALSE(Campo("RAZAO_SOCIAL_LOCAL")->AsString().isEmpty());
        EXPECT_EQ(Campo("ORIGEM")->AsString(), u"D");
        EXPECT_EQ(Campo("MODALIDADE_PAGAMENTO")->AsString(), u"00");
        EXPECT_EQ(Campo("USUARIO_CRIACAO")->AsString(), Usuario);
        EXPECT_EQ(Campo("TIPO_DESCONTO")->AsString(), u"P");
        EXPECT_EQ(Campo("DESC_TIPO_DESCONTO")->AsString(), u"%");
        EXPECT_EQ(Campo("CODIGO_ESPECIE")->AsString(), u"DUP");
        EXPECT_FALSE(Campo("DESCRICAO_ESPECIE_TITULO")->AsString().isEmpty());
        // Equality with the bare day means that the default drops the time, as the clock stands at
        // ten in the morning.
        EXPECT_EQ(Campo("DATA_EMISSAO")->AsDateTime(), Hoje);
        EXPECT_EQ(Campo("VALOR")->AsFloat(), 0);
        EXPECT_FALSE(Campo("MULTA")->IsNull());
        EXPECT_EQ(Campo("CODIGO_INDICE")->AsFloat(),
                  Numero(QStringLiteral("SELECT CODIGO_INDICE FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1")
                             .arg(escolhida ? escolhida : 1)));
        // Leaves insert state and drops the row, so the next Append begins with a fresh set of
        // defaults.
        Lista->Cancel();
    }
    // without "DUP" the user gets "TIT"; without any species, species 0
    Executa(QStringLiteral("DELETE FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO ="
                           " (SELECT SEQUENCIAL_ESPECIE_TITULO FROM ORLEX_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DUP')"));
    Lista->Append();
    EXPECT_EQ(Campo("CODIGO_ESPECIE")->AsString(), u"TIT");
    Lista->Cancel();
    Executa(QStringLiteral("DELETE FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO"));
    Lista->Append();
    EXPECT_EQ(Campo("SEQUENCIAL_ESPECIE_TITULO")->AsFloat(), 0);
    EXPECT_TRUE(Campo("CODIGO_ESPECIE")->AsString().isEmpty());
    Lista->Cancel();
}

// Each check refuses the post with its message; the row stays in insert with what was typed.
TEST_F(TituloPagarTeste, ChecksBeforePostRefuseWithTheirMessage)
{
    AbreTodos();
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (902, 'XX')"));
    // The new titles are of supplier 101. Contract 902 belongs to supplier 103; contract 903 names
    // no supplier and is of the kind 'XX' just added. The two reach the same message for different
    // reasons.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR)"
                           " VALUES (902, 901, 103)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO) VALUES (903, 902)"));
    // Sets how many days back a title may be issued: 5 days before 18/03 gives 13/03, the lower
    // date in the expected message.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N)"
                           " VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    // One way to spoil a valid title and the dialog it should cause. Prepara runs after the title
    // has been filled in, so it can overwrite a field or change the database under it.
    struct Caso {
        const char *Nome;
        std::function<void()> Prepara;
        QString Mensagem;
        TMsgDlgType Tipo;
    };
    const Caso casos[] = {
        {"no supplier", [&] { Campo("RAZAO_SOCIAL_FORNECEDOR")->Clear(); },
         QStringLiteral("Fornecedor inexistente ou inativo!"), mtError},
        {"unknown species", [&] { Campo("CODIGO_ESPECIE")->SetAsString(QStringLiteral("ZZZ")); },
         QStringLiteral("Espécie de título não cadastrada!"), mtError},
        {"enrolment of another company",
         [&] {
             Campo("ORIGEM")->SetAsString(QStringLiteral("C"));
             Campo("DOCUMENTO")->SetAsString(QStringLiteral("999999"));
         },
         QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), mtError},
        {"inactive supplier", [&] { Campo("CODIGO_FORNECEDOR")->SetAsInteger(105); },
         QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), mtError},
        {"contract title without a contract", [&] { Campo("ORIGEM")->SetAsString(QStringLiteral("T")); },
         QStringLiteral("É necessário informar o contrato !"), mtWarning},
        {"contract of another supplier",
         [&] {
             Campo("ORIGEM")->SetAsString(QStringLiteral("T"));
             Campo("ID_CONTRATO")->SetAsInteger(902);
         },
         QStringLiteral("Este contrato não pertence a este fornecedor !"), mtWarning},
        {"contract of a kind that is not a supply",
         [&] {
             Campo("ORIGEM")->SetAsString(QStringLiteral("T"));
             Campo("ID_CONTRATO")->SetAsInteger(903);
         },
         QStringLiteral("Este contrato não pertence a este fornecedor !"), mtWarning},
        {"company not permitted", [&] { Campo("CODIGO_EMPRESA")->SetAsInteger(99); },
         QStringLiteral("Empresa não permitida para este usuário! "), mtError},
        {"paying location not permitted", [&] { Campo("CODIGO_EMPRESA_LOCAL")->SetAsInteger(99); },
         QStringLiteral("Local de Cobrança não permitido para este usuário! "), mtError},
        {"discount without its date", [&] { Campo("DESCONTO")->SetAsFloat(5); },
         QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!"),
         mtError},
        {"species not allowed to the user",
         [&] {
             // Deleted after the new title has already taken "DUP" as its species. Had the
             // permission been missing before Append, the title would have started with another
             // species and this check would have had nothing to refuse.
             Executa(QStringLiteral("DELETE FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO ="
                                    " (SELECT SEQUENCIAL_ESPECIE_TITULO FROM ORLEX_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DUP')"));
         },
         QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), mtError},
        {"issue date six days back", [&] { Campo("DATA_EMISSAO")->SetAsDateTime(Hoje - 6); },
         QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre 13/03/2026 e 18/03/2026"),
         mtWarning},
        {"issue date tomorrow", [&] { Campo("DATA_EMISSAO")->SetAsDateTime(Hoje + 1); },
         QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre 13/03/2026 e 18/03/2026"),
         mtWarning},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        // Gives the user the "DUP" species back in case an earlier case took it away. NOT EXISTS
        // keeps a second row from being added when it is still there, so the cases don't depend on
        // their order.
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO)"
                               " SELECT SEQUENCIAL_ESPECIE_TITULO, '%1' FROM ORLEX_FIN.ESPECIE_TITULO E"
                               " WHERE CODIGO_ESPECIE = 'DUP' AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO U"
                               " WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = '%1')")
                    .arg(Usuario));
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        NovoTituloValido();
        c.Prepara();
        // EAbort is the silent exception: the user has already been told by the rule's own dialog,
        // so exactly one message is expected and no second one for the exception.
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, c.Mensagem);
        EXPECT_EQ(script.Last().Request.Type, c.Tipo);
        EXPECT_EQ(Lista->State(), dsInsert);
        // The refused row is still in insert state and has to be dropped, or it would carry over
        // into the next case.
        Lista->Cancel();
    }
    // inside the window the same title passes: five days back, today
    for (const TDateTime emissao : {Hoje - 5, Hoje}) {
        orlex::test::TUiScript script;
        NovoTituloValido();
        Campo("DATA_EMISSAO")->SetAsDateTime(emissao);
        Lista->Post();
        EXPECT_EQ(Lista->State(), dsBrowse);
        EXPECT_TRUE(script.Shown().empty());
        // Post only put the row in the cache, so dropping the pending updates means that neither
        // title reaches the database.
        Lista->CancelUpdates();
    }
}

// A detail window that only records what the rules ask of it.
struct DetalheDeTeste : IDetalheTituloPagar {
    // What PossuiCustos answers; a test switches it to bring the longest-term check into play.
    bool Custos = false;
    // One word for each recorded call, in the order received. The methods with empty bodies leave
    // no trace, so nothing can be checked about them here.
    QStringList Chamadas;
    void NovoRegistro(TQuery *) override {}
    void AlteraRegistro(TQuery *) override {}
    void Visualiza(TQuery *) override {}
    void ExcluiRegistro(TQuery *) override {}
    void SetAtivaOuDesativa(bool) override {}
    void HabilitaParcela(bool) override {}
    void ReabreTotal(double) override {}
    void MostraOrdemVenda(const QString &) override {}
    // The window always says it is visible, so a rule that asks first goes on to use it.
    bool Visivel() const override { return true; }
    bool PossuiCustos() const override { return Custos; }
    void GeraCustoTituloPagar() override { Chamadas << QStringLiteral("custos"); }
    void FocaDataDesconto() override { Chamadas << QStringLiteral("data desconto"); }
    void FocaEspecie() override { Chamadas << QStringLiteral("especie"); }
    void TravaDataEmissao() override { Chamadas << QStringLiteral("emissao"); }
    void TravaEmpresa() override {}
    void HabilitaOrigens(bool, const std::vector<bool> &) override { Chamadas << QStringLiteral("origens"); }
};

// The checks that stand on the detail window or on the supplier's entity: a title with cost
// lines due beyond the company's longest term, a supplier whose entity is inactive; a refused
// discount moves the focus to its date; a title that passes has its cost lines generated.
TEST_F(TituloPagarTeste, ChecksWithTheDetailWindowAndTheSuppliersEntity)
{
    AbreTodos();
    DetalheDeTeste detalhe;
    // Hands the rules the address of a local object while Regras belongs to the fixture, so the
    // window may be asked for only while this test's body is running.
    Regras.Detalhe = [&detalhe]() -> IDetalheTituloPagar * { return &detalhe; };
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO)"
                           " SELECT SEQUENCIAL_ESPECIE_TITULO, '%1' FROM ORLEX_FIN.ESPECIE_TITULO E"
                           " WHERE CODIGO_ESPECIE = 'DUP' AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO U"
                           " WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = '%1')")
                .arg(Usuario));
    // The update below would change nothing, without an error, if company 1 had no parameter row;
    // this stops the test before the term check could fail for that reason.
    ASSERT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1")), 0);
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 10,"
                           " CODIGO_EMPRESA_LOCAL_TIT_PAGAR = NULL WHERE CODIGO_EMPRESA = 1"));
    // Posts a new title that must be refused and checks the single dialog and the state. An ASSERT
    // inside a lambda leaves only the lambda, so the test goes on with the next case after such a
    // failure.
    const auto recusa = [&](const char *nome, const std::function<void()> &prepara,
                            const QString &mensagem, TMsgDlgType tipo) {
        SCOPED_TRACE(nome);
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        NovoTituloValido();
        prepara();
        // Cleared after the title is filled in and just before the post, so that calls made to the
        // window by Append aren't taken for calls made by the checks.
        detalhe.Chamadas.clear();
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, mensagem);
        EXPECT_EQ(script.Last().Request.Type, tipo);
        EXPECT_EQ(Lista->State(), dsInsert);
        Lista->Cancel();
    };
    // due in 20 days with cost lines, the longest term 10 days; without cost lines it passes
    detalhe.Custos = true;
    recusa("longest term", [] {}, QStringLiteral("Data vencimento maior que 10 dias!"), mtInformation);
    // The titles that follow are still due in 20 days with a limit of 10. With no cost lines that
    // check lets them through, leaving the discount and the entity as the reasons for refusal.
    detalhe.Custos = false;
    // the discount without its date: the focus goes to the date
    recusa("discount", [&] { Campo("DESCONTO")->SetAsFloat(5); },
           QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!"),
           mtError);
    EXPECT_TRUE(detalhe.Chamadas.contains(QStringLiteral("data desconto")));
    // a supplier whose entity is inactive
    const double inativa = Numero(QStringLiteral("SELECT MIN(ID_ENTIDADE) FROM ORLEX_VEN.ENTIDADE"));
    ASSERT_GT(inativa, 0);
    // The supplier itself stays active; it is only linked to an entity that has been switched off.
    // That separates this message from the one for an inactive supplier.
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = %1").arg(inativa));
    Executa(QStringLiteral("UPDATE ORLEX_MAT.FORNECEDOR SET ID_ENTIDADE = %1 WHERE CODIGO_FORNECEDOR = 101").arg(inativa));
    recusa("inactive entity", [] {},
           QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
           mtError);
    // The link is undone so that the last title, of the same supplier 101, can pass.
    Executa(QStringLiteral("UPDATE ORLEX_MAT.FORNECEDOR SET ID_ENTIDADE = NULL WHERE CODIGO_FORNECEDOR = 101"));
    // a title that passes: its cost lines generated after the post
    orlex::test::TUiScript script;
    NovoTituloValido();
    detalhe.Chamadas.clear();
    Lista->Post();
    EXPECT_EQ(Lista->State(), dsBrowse);
    EXPECT_TRUE(script.Shown().empty());
    // Custos is false by now, so the generation is asked for on a successful post even when the
    // window reports no cost lines yet.
    EXPECT_TRUE(detalhe.Chamadas.contains(QStringLiteral("custos")));
    Lista->CancelUpdates();
}

// What the checks derive: the rebate is the sum of the rebate occurrences whatever was typed,
// the discount's kind follows its sign, the payee's registered account is found.
TEST_F(TituloPagarTeste, PostDerivesRebateDiscountKindAndPayeeAccount)
{
    orlex::test::TUiScript script;
    AbreTodos();
    NovoTituloValido();
    const double chave = Campo("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO,"
                           " TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO)"
                           " VALUES (901, 'ABATIMENTO', 'N', 'A', 'A', 1)"));
    // The history rows name the key of a title that so far exists only in the list's cache. The
    // amount is kept as text, so the sum has to convert it: '12.5' and '7.5' make 20.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA,"
                           " SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (901, %1, 901, '12.5')")
                .arg(chave));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA,"
                           " SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (902, %1, 901, '7.5')")
                .arg(chave));
    // A figure that differs from the sum on purpose: after the post the field must hold 20, which
    // shows that the typed amount is replaced and not added to.
    Campo("ABATIMENTO")->SetAsFloat(99);
    // The sign is what the user picks, and the post derives the stored code from it: "$" gives
    // "V", where a new title starts with "%" and "P".
    Campo("DESC_TIPO_DESCONTO")->SetAsString(QStringLiteral("$"));
    // two active entities of the demo stand behind the supplier and the payee
    const double entidade = Numero(QStringLiteral("SELECT MIN(ID_ENTIDADE) FROM ORLEX_VEN.ENTIDADE WHERE ATIVA = 1"));
    const double favorecido = Numero(QStringLiteral("SELECT MAX(ID_ENTIDADE) FROM ORLEX_VEN.ENTIDADE WHERE ATIVA = 1"));
    // The lowest and the highest active entity must be two different ones; otherwise supplier and
    // payee would be the same and the account would prove nothing about the pair.
    ASSERT_GT(favorecido, entidade);
    Executa(QStringLiteral("UPDATE ORLEX_MAT.FORNECEDOR SET ID_ENTIDADE = %1 WHERE CODIGO_FORNECEDOR = 101").arg(entidade));
    Executa(QStringLiteral("UPDATE ORLEX_MAT.FORNECEDOR SET ID_ENTIDADE = %1 WHERE CODIGO_FORNECEDOR = 102").arg(favorecido));
    // The account is registered for a pair: the supplier's entity and the payee's. The title holds
    // supplier codes 101 and 102, so the rule has to go from each code to its entity before it can
    // find account 77.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE,"
                           " ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, CONTA)"
                           " VALUES (77, %1, %2, 341, 871, 19822)").arg(entidade).arg(favorecido));
    Campo("CODIGO_FAVORECIDO")->SetAsInteger(102);
    Lista->Post();
    EXPECT_EQ(Campo("ABATIMENTO")->AsFloat(), 20);
    EXPECT_EQ(Campo("TIPO_DESCONTO")->AsString(), u"V");
    EXPECT_EQ(Campo("ID_CONTA_CORRENTE_ENTIDADE")->AsFloat(), 77);
    EXPECT_EQ(Campo("MODALIDADE_PAGAMENTO")->AsString(), u"00");
    Lista->Edit();
    // A payee of 0 means none. The account found by the earlier post must then be emptied, not
    // left pointing to the former payee.
    Campo("CODIGO_FAVORECIDO")->SetAsInteger(0);
    Lista->Post();
    EXPECT_TRUE(Campo("ID_CONTA_CORRENTE_ENTIDADE")->IsNull());
    EXPECT_TRUE(script.Shown().empty());
}

// The payee of an approved title of a species that needs approval stays while payment approval
// is on; clearing it is allowed.
TEST_F(TituloPagarTeste, PayeeOfAnApprovedTitleStays)
{
    // Each condition matters to the rule: the title is approved and its species needs approval.
    // Origin 'D' keeps the checks on contracts and enrolments out of the way.
    const double chave = Numero(QStringLiteral(
        "SELECT MIN(T.SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR T"
        " JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
        " WHERE T.SITUACAO_APROVACAO = 'A' AND E.NECESSITA_APROVACAO = 1 AND T.ORIGEM = 'D'"));
    ASSERT_GT(chave, 0);
    AbreTodos(chave);
    ASSERT_EQ(Linhas(), 1);
    Lista->First();
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        Lista->Edit();
        Campo("CODIGO_FAVORECIDO")->SetAsInteger(103);
        EXPECT_THROW(Lista->Post(), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!"));
        EXPECT_EQ(Lista->State(), dsEdit);
        // The refused row is still in edit, so the same change goes on from here. With 0 in place
        // of 103 the post passes, although the title is still approved.
        Campo("CODIGO_FAVORECIDO")->SetAsInteger(0);
        Lista->Post();
        EXPECT_EQ(Lista->State(), dsBrowse);
    }
    // without payment approval the change passes
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET APROVACAO_PAGAMENTO = 0"));
    orlex::test::TUiScript script;
    Lista->Edit();
    Campo("CODIGO_FAVORECIDO")->SetAsInteger(103);
    Lista->Post();
    EXPECT_TRUE(script.Shown().empty());
    Lista->CancelUpdates();
}

// Opening a stored title for a change reads its approval state again without dirtying it.
TEST_F(TituloPagarTeste, EditingStartsFromTheStoredStateWithoutChangingTheRow)
{
    const double chave = Numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR"
                                               " WHERE SITUACAO_APROVACAO = 'N'"));
    AbreTodos(chave);
    Lista->First();
    Lista->Edit();
    // Entering edit reads the approval columns again and writes them into the row. That refresh
    // must not count as a change, or a title merely opened would look modified.
    EXPECT_FALSE(RegistroAlterado(Lista.get()));
    Lista->Cancel();
    // Changes the stored title behind the list, which still holds 'N' and the old due date. The
    // next Edit must bring in the new state and date without the list being reopened.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V',"
                           " DATA_VENCIMENTO = DATA_VENCIMENTO + 3 WHERE SEQUENCIAL_TITULO_PAGAR = %1").arg(chave));
    auto guardado = orlex::frame::NovaConsulta({QStringLiteral("SELECT DATA_VENCIMENTO FROM ORLEX_FIN.TITULO_PAGAR"
                                                 " WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE")});
    guardado->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
    guardado->Open();
    const double vencimento = guardado->Fields(0)->AsFloat();
    ASSERT_GT(vencimento, 0);
    Lista->Edit();
    EXPECT_EQ(Campo("SITUACAO_APROVACAO")->AsString(), u"V");
    EXPECT_EQ(Campo("SITUACAO")->AsString(), u"Vistado");
    // Floor drops the time of day, so only the calendar day of the due date is compared.
    EXPECT_DOUBLE_EQ(std::floor(Campo("DATA_VENCIMENTO")->AsFloat()), std::floor(vencimento));
    Lista->Cancel();
}

// Titles of other screens' origins, and approved, visaed or rejected titles, are not deleted.
TEST_F(TituloPagarTeste, DeleteRules)
{
    // Tries to delete the first title that meets the condition and returns the text of the
    // refusal, "<excluído>" when the delete went through, or an empty text when it was aborted
    // without a dialog.
    const auto tenta = [this](const QString &condicao, const QString &origemLista) {
        OrigemLista = origemLista;
        const double chave = Numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR WHERE ") + condicao);
        EXPECT_GT(chave, 0) << condicao.toStdString();
        AbreTodos(chave);
        Lista->First();
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        QString mensagem;
        try {
            Lista->Delete();
            script.Answer(mrOk); // nothing shown: leave the answer unused
            mensagem = QStringLiteral("<excluído>");
        } catch (const EAbort &) {
            mensagem = script.Shown().empty() ? QString() : script.Last().Request.Text;
        }
        if (mensagem == u"<excluído>") {
            // The delete was never applied, so this brings the row back and the following attempts
            // still find the demo's titles complete.
            Lista->CancelUpdates();
            // the scripted answers left unused are consumed by a harmless dialog
            MessageDlg(QStringLiteral("-"), mtInformation, {mbOK}, 0);
            MessageDlg(QStringLiteral("-"), mtInformation, {mbOK}, 0);
        }
        return mensagem;
    };
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM = 'A'"), QStringLiteral("T")),
              QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas respectivas Telas!"));
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM = 'M'"), QStringLiteral("T")),
              QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas respectivas Telas!"));
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM = 'D' AND SITUACAO_APROVACAO = 'A'"), QStringLiteral("T")),
              QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"));
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM = 'P' AND SITUACAO_APROVACAO = 'V'"), QStringLiteral("T")),
              QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"));
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM IN ('D', 'P', 'C', 'L') AND SITUACAO_APROVACAO = 'R'"), QStringLiteral("T")),
              QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"));
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM IN ('D', 'P', 'C', 'L') AND SITUACAO_APROVACAO = 'N'"), QStringLiteral("T")),
              QStringLiteral("<excluído>"));
    // a list created by another window and never shown lets the origin pass
    EXPECT_EQ(tenta(QStringLiteral("ORIGEM = 'A' AND SITUACAO_APROVACAO = 'N'"), QStringLiteral("O")),
              QStringLiteral("<excluído>"));
}

// The audit writer: bound texts (quotes and all), only with the gate at 0, inside the caller's
// transaction without committing it.
TEST_F(TituloPagarTeste, AuditWriterBindsItsTextsAndCommitsNothing)
{
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM ORLEX.LOG_ORLEX WHERE FORM = 'F_Titulo_Pagar'");
    // The switch works in reverse: 1 turns the audit off and 0 turns it on.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET ATIVA_LOG_AUDITORIA = 1"));
    QString texto = QStringLiteral("Chave: 1; it's");
    Registra_Log_Orlex(texto, QStringLiteral("Exclui"), QStringLiteral("F_Titulo_Pagar"));
    // With the audit off nothing is written and the caller's text is left alone. Once a row is
    // written the text comes back empty, as checked further down, so a caller must not count on it
    // afterwards.
    EXPECT_EQ(texto, QStringLiteral("Chave: 1; it's"));
    EXPECT_EQ(Numero(contagem), 0);
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET ATIVA_LOG_AUDITORIA = 0"));
    // inside the caller's transaction, which rolls back with it
    Base.StartTransaction();
    // A change by the caller in the same transaction. After the rollback both this text and the
    // audit row must be gone, which shows that the writer didn't commit halfway.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET OBSERVACAO = 'pendente'"));
    Registra_Log_Orlex(texto, QStringLiteral("Exclui"), QStringLiteral("F_Titulo_Pagar"));
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(Numero(contagem), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT OBSERVACAO FROM ORLEX.LOG_ORLEX WHERE FORM = 'F_Titulo_Pagar'")).toString(),
              QStringLiteral("Chave: 1; it's"));
    EXPECT_TRUE(Base.InTransaction());
    Base.Rollback();
    EXPECT_EQ(Numero(contagem), 0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'pendente'")), 0);
    // on its own it writes the row by itself
    texto = QStringLiteral("Número: 1");
    Registra_Log_Orlex(texto, QStringLiteral("Altera"), QStringLiteral("F_Titulo_Pagar"));
    EXPECT_FALSE(Base.InTransaction());
    // One row and not two, because the row written inside the transaction was rolled back with it.
    EXPECT_EQ(Numero(contagem), 1);
}

// The origin choices of the detail: a function of the origin and the academic module.
TEST(OrigensTituloPagar, EnabledOriginsFollowTheAcademicModule)
{
    // Turns the result into a short text: "+" or "-" for the group as a whole, then the letter of
    // each enabled origin. Origens and OrigensTituloPagar() are read with the same index, so their
    // order must agree.
    const auto mostra = [](const OrigensHabilitadas &o) {
        QString s = o.Grupo ? QStringLiteral("+") : QStringLiteral("-");
        for (std::size_t i = 0; i < o.Origens.size(); ++i)
            if (o.Origens[i])
                s += OrigensTituloPagar()[i];
        return s;
    };
    // For an ordinary origin the group is open, and the module swaps one choice for another: "L"
    // without it, "C" with it.
    EXPECT_EQ(mostra(OrigensDoTitulo(QStringLiteral("D"), false)), QStringLiteral("+MTDPL"));
    EXPECT_EQ(mostra(OrigensDoTitulo(QStringLiteral("D"), true)), QStringLiteral("+MTDPC"));
    // For origin "O" the group is closed, yet single origins are still marked inside it. "C" is
    // marked in both cases, and the module decides between "L" and "O".
    EXPECT_EQ(mostra(OrigensDoTitulo(QStringLiteral("O"), false)), QStringLiteral("-MTDPCL"));
    EXPECT_EQ(mostra(OrigensDoTitulo(QStringLiteral("O"), true)), QStringLiteral("-MTDPCO"));
}

} // namespace
