// Instalments of a receivable title on the demo database: the number split, runs of copies
// (numbers, due dates by days or fixed, the source's whole value, key list 33), a duplicate
// number that keeps nothing of the run, also inside a caller's open transaction, and the
// generator window run as the user does it.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/GeracaoParcelas.h"
#include "receivables/U_GerarParcelasContasReceber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

using namespace orlex::receivables;
using orlex::frame::NovaConsulta;

namespace {

// On the server: the demo as orlex-demo makes it.
void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    // Gives each demo user the same password, whatever the name passed in.
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// Runs a table of title numbers through DivideNumeroTitulo, which reports by its return value
// whether the text could be split and hands back prefix and instalment through its last two
// arguments.
TEST(DivideNumeroTitulo, SplitsPrefixAndInstalment)
{
    struct Caso {
        const char *numero;
        const char *separador;
        bool divide;
        const char *prefixo;
        int parcela;
    };
    const Caso casos[] = {
        {"1234/2", "-", true, "1234", 2},
        {"1234-2", "-", true, "1234", 2},
        {"1234/1", ".", true, "1234", 1},    // "/" and "-" become the company's separator
        {"1234-", "-", true, "1234", 1},     // empty instalment text counts as 1
        {"1234- 7 -9", "-", true, "1234", 7}, // up to the second separator, trimmed
        {"777", "-", true, "", 777},         // no separator: all instalment, no prefix
        {"1234/A", "-", false, "1234", 0},   // not a whole number
        {"AB", "-", false, "", 0},
    };
    for (const Caso &c : casos) {
        QString prefixo;
        int parcela = 0;
        EXPECT_EQ(DivideNumeroTitulo(QString::fromUtf8(c.numero), QString::fromUtf8(c.separador),
                                     prefixo, parcela),
                  c.divide)
            << c.numero;
        // In a refused case only the return value is compared, so the prefixo and parcela written
        // in the "1234/A" and "AB" rows are not checked.
        if (c.divide) {
            EXPECT_EQ(prefixo, QString::fromUtf8(c.prefixo)) << c.numero;
            EXPECT_EQ(parcela, c.parcela) << c.numero;
        }
    }
}

// Gives each test a demo database and one open title, origem, as the source of the copies. SetUp
// records the title's value and the number of titles before the test changes anything; Numera then
// prepares the source and Escritas reads back what a run wrote.
class Parcelas : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        if (orlex::test::OnServer()) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demoparcelas"), FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            // MIN without GROUP BY returns one row even when no employee matches; the value is
            // then null and the user an empty text.
            conexao->Context().User =
                orlex::test::ValueOf(*conexao, QStringLiteral("SELECT MIN(USERNAME) FROM ORLEX_RH.FUNCIONARIO"
                                                              " WHERE USERNAME = 'PGOMES'"))
                    .toString();
        } else {
            conexao = orlex::test::OpenDemoCopy();
            conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        }
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        // base works on the same connection that Le and Titulos read through, so counts taken
        // inside an open transaction include its uncommitted rows.
        base.SetHandle(conexao);
        // The lowest key among the titles with no DATA_BAIXA. Without such a title MIN is null and
        // origem becomes 0.
        origem = Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                   " WHERE DATA_BAIXA IS NULL"))
                     .toDouble();
        // Format 'f' with no decimals keeps the key a plain integer in the SQL text. The default
        // format has six significant digits and would turn 1234567 into 1.23457e+06.
        const QString k = QString::number(origem, 'f', 0);
        // Sets the separator for the company of the source title. The expected numbers depend on
        // it: a source "1234/1" gives "1234-2", with the company's "-" and not the "/" of the
        // source.
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET SEPARADOR_SUFIXO_PARCELA = '-'"
                                        " WHERE CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA FROM"
                                        " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         k + QStringLiteral(")"));
        // Read before any run, because Escritas compares the value of each copy with it.
        valor = Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ") + k)
                    .toDouble();
        antes = Titulos();
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    int Titulos() { return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER")).toInt(); }
    // Changes only the number and due date of the source. DATA_VENCIMENTO_ORIGINAL is not set
    // here, so a copy that merely took over the source's original date would normally fail the
    // comparison in Escritas.
    void Numera(const QString &numero, TDateTime vencimento)
    {
        auto q = NovaConsulta({QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = :N,"
                                              " DATA_VENCIMENTO = :D WHERE SEQUENCIAL_TITULO_RECEBER = :K")});
        q->ParamByName(QStringLiteral("N"))->SetAsString(numero);
        q->ParamByName(QStringLiteral("D"))->SetAsDateTime(vencimento);
        q->ParamByName(QStringLiteral("K"))->SetAsFloat(origem);
        q->ExecSQL();
    }
    // The instalments of key list 33, in key order: "number dd/mm/yyyy value".
    QStringList Escritas()
    {
        // The rows are chosen by the keys stored under 33, not by number or date. Keys left there
        // by an earlier run would be listed as well, so the list has to be empty before the run
        // being measured.
        auto q = NovaConsulta({QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR"),
                               QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN"),
                               QStringLiteral("  (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33)"),
                               QStringLiteral(" ORDER BY SEQUENCIAL_TITULO_RECEBER")});
        q->Open();
        QStringList linhas;
        for (; !q->Eof(); q->Next()) {
            const QString data = FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime());
            // A copy's original due date must be its own new due date. EXPECT does not leave the
            // method, so the remaining rows are still checked and the list is still returned.
            EXPECT_EQ(data, FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                           q->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime()));
            EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR"))->AsFloat(), valor);
            linhas << q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() + u' ' + data;
        }
        return linhas;
    }

    // Members are destroyed in reverse order: base, then conexao, then servidor. The fixture thus
    // lets go of the connection before the server database object goes away. servidor stays null
    // when the tests do not run on the server.
    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    double origem = 0;
    double valor = 0;
    int antes = 0;
};

// Hand-computed numbers and due dates; every copy carries the source's whole value (checked
// in Escritas) and the source stays as it was.
TEST_F(Parcelas, RunsWriteTheNextNumbersAndDueDates)
{
    struct Caso {
        const char *nome;
        const char *numero;
        int copias;
        bool projecao;
        int dias;
        QStringList esperadas;
    };
    const TDateTime vencimento = EncodeDate(2023, 1, 10);
    // With projection, copy n is due n times dias after the given date: 10/01/2023 plus 30, 60 and
    // 90 days is 09/02, 11/03 and 10/04. Without it, dias is ignored. An instalment that is not a
    // number counts from 0, so "1234/X" starts at 1234-1; "777" has no prefix, which leaves
    // "-778".
    const Caso casos[] = {
        {"days", "1234/1", 3, true, 30,
         {"1234-2 09/02/2023", "1234-3 11/03/2023", "1234-4 10/04/2023"}},
        {"fixed", "1234/1", 2, false, 30, {"1234-2 10/01/2023", "1234-3 10/01/2023"}},
        {"7 days from the fifth", "88-5", 2, true, 7, {"88-6 17/01/2023", "88-7 24/01/2023"}},
        {"not a number", "1234/X", 2, true, 1, {"1234-1 11/01/2023", "1234-2 12/01/2023"}},
        {"no separator", "777", 1, true, 31, {"-778 10/02/2023"}},
        {"none", "1234/1", 0, true, 30, {}},
    };
    // The cases share one database and their copies stay in it. "days" and "fixed" both write
    // 1234-2, which would be a duplicate if the end of the loop did not rename the copies.
    for (const Caso &c : casos) {
        // Cleared at the start of a case and not at its end, because the renaming at the end still
        // finds the copies through this list.
        LimpaClausulaIn(33);
        // Counted anew for each case, since the copies of earlier cases remain.
        const int total = Titulos();
        Numera(QString::fromUtf8(c.numero), vencimento);
        PedidoParcelas pedido;
        pedido.chaveOrigem = origem;
        pedido.copias = c.copias;
        pedido.projecaoDias = c.projecao;
        pedido.dias = c.dias;
        pedido.vencimento = vencimento;
        const ResultadoParcelas r = GeraParcelas(pedido);
        EXPECT_FALSE(r.duplicada) << c.nome;
        EXPECT_EQ(r.escritas, c.copias) << c.nome;
        EXPECT_EQ(Escritas(), c.esperadas) << c.nome;
        EXPECT_EQ(Titulos(), total + c.copias) << c.nome;
        // For the case with no copies the list is empty, MAX is null and this becomes 0, the same
        // value ultimaChave must have.
        const double ultima =
            Le(QStringLiteral("SELECT MAX(NUMERO) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33")).toDouble();
        EXPECT_EQ(r.ultimaChave, c.copias ? ultima : 0.0) << c.nome;
        // The source keeps its own spelling: "1234/1" is still stored with the slash after its
        // copies were numbered with "-".
        EXPECT_EQ(Le(QStringLiteral("SELECT NUMERO_TITULO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                                    "SEQUENCIAL_TITULO_RECEBER = ") + QString::number(origem, 'f', 0)).toString(),
                  QString::fromUtf8(c.numero))
            << c.nome;
        // The next case numbers the source anew; its copies of this case stay apart by number.
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'C' || NUMERO_TITULO"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER IN"
                                        " (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33)"));
    }
}

// A number that exists (same customer, species, issue date and company) on the second copy:
// the first copy is not kept either, and inside a caller's transaction the caller's own work
// stays.
TEST_F(Parcelas, ADuplicateNumberKeepsNothingOfTheRun)
{
    const TDateTime vencimento = EncodeDate(2023, 1, 10);
    // The clash is prepared by the generator itself: one copy of 1234/2 is 1234-3, which shares
    // the customer, species, issue date and company of the source.
    Numera(QStringLiteral("1234/2"), vencimento);
    PedidoParcelas pedido;
    pedido.chaveOrigem = origem;
    pedido.copias = 1;
    pedido.vencimento = vencimento;
    ASSERT_EQ(GeraParcelas(pedido).escritas, 1); // 1234-3 exists now
    // Numbered back to 1, a run of three wants 1234-2, 1234-3 and 1234-4, so the second copy meets
    // the title written above.
    Numera(QStringLiteral("1234/1"), vencimento);
    LimpaClausulaIn(33);
    // Taken after the prepared title was written, so an equal count later means that the failed
    // run added nothing.
    const int total = Titulos();
    pedido.copias = 3;
    ResultadoParcelas r = GeraParcelas(pedido);
    EXPECT_TRUE(r.duplicada);
    EXPECT_EQ(r.numeroDuplicado, QStringLiteral("1234-3"));
    EXPECT_EQ(r.ultimaChave, 0.0);
    EXPECT_EQ(Titulos(), total);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '1234-2'")).toInt(), 0);
    // The list was emptied before the run, so 0 shows that the key of the first copy was taken out
    // again together with its title.
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33")).toInt(), 0);

    base.StartTransaction();
    // The caller's own work, which has to survive the failed run that follows.
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET OBSERVACAO = 'do chamador'"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") + QString::number(origem, 'f', 0));
    // The source is still 1234/1 and 1234-3 still exists, so the same request fails in the same
    // way.
    r = GeraParcelas(pedido);
    EXPECT_TRUE(r.duplicada);
    ASSERT_TRUE(base.InTransaction()) << "the caller's transaction stays open";
    EXPECT_EQ(Titulos(), total);
    EXPECT_EQ(Le(QStringLiteral("SELECT OBSERVACAO FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                 QString::number(origem, 'f', 0)).toString(),
              QStringLiteral("do chamador"));
    // A good run inside it is the caller's to end: rolled back with it.
    Numera(QStringLiteral("5555/1"), vencimento);
    EXPECT_EQ(GeraParcelas(pedido).escritas, 3);
    EXPECT_EQ(Titulos(), total + 3);
    // Also undoes the remark and the 5555/1 number, as both were written inside this transaction.
    base.Rollback();
    EXPECT_EQ(Titulos(), total);
}

// An insert the database refuses on the second copy (a unique index on the bank number and the
// due date, which a title of another customer holds for the second due date): the error
// propagates and the first copy is not kept.
TEST_F(Parcelas, AnInsertRefusedByTheDatabaseKeepsNothingOfTheRun)
{
    const QString k = QString::number(origem, 'f', 0);
    const QString outro = Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                            " WHERE CODIGO_CLIENTE <> (SELECT CODIGO_CLIENTE FROM"
                                            " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                             k + QStringLiteral(")"))
                              .toString();
    ASSERT_FALSE(outro.isEmpty());
    // Emptied in all titles first, so that bank numbers of the demo data cannot clash when the
    // unique index is created.
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL"));
    // The source and the other title share a bank number. The test relies on each copy carrying
    // the source's bank number, which leaves the due date to decide whether the index refuses it.
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = 'BANCO-1'"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER IN (") + k + u',' + outro + u')');
    auto vence = NovaConsulta({QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = :D"
                                              " WHERE SEQUENCIAL_TITULO_RECEBER = ") + outro});
    // 11/03/2023 is 10/01/2023 plus 60 days, the due date of the second copy. The request below
    // sets neither projecaoDias nor dias, so this depends on their defaults giving steps of 30
    // days.
    vence->ParamByName(QStringLiteral("D"))->SetAsDateTime(EncodeDate(2023, 3, 11));
    vence->ExecSQL();
    conexao->Execute(QStringLiteral("CREATE UNIQUE INDEX ORLEX_FIN.UX_TESTE_PARCELA ON ORLEX_FIN.TITULO_RECEBER"
                                    " (NUMERO_TITULO_BANCO, DATA_VENCIMENTO)"));
    const TDateTime vencimento = EncodeDate(2023, 1, 10);
    Numera(QStringLiteral("9876/1"), vencimento);
    LimpaClausulaIn(33);
    PedidoParcelas pedido;
    pedido.chaveOrigem = origem;
    pedido.copias = 3;
    pedido.vencimento = vencimento; // copies due 09/02, 11/03 (refused), 10/04/2023
    // Unlike a number already taken, which comes back in the result as duplicada, a refusal by the
    // database reaches the caller as an exception.
    EXPECT_ANY_THROW(GeraParcelas(pedido));
    EXPECT_EQ(Titulos(), antes);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '9876-2'")).toInt(), 0);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33")).toInt(), 0);
    // No caller had opened a transaction here, so the failed run must not leave one open.
    EXPECT_FALSE(base.InTransaction());
    // The first copy alone is accepted: the run failed at the second.
    pedido.copias = 1;
    EXPECT_EQ(GeraParcelas(pedido).escritas, 1);
    EXPECT_EQ(Titulos(), antes + 1);
}

// Adds the windows to the fixture: the title list and the two global search forms. The globals
// only point to the forms; the unique_ptr members own them.
class JanelaParcelas : public Parcelas {
protected:
    void SetUp() override
    {
        // Must come first: it registers the form classes and opens the database that the windows
        // work on.
        Parcelas::SetUp();
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
    }
    void TearDown() override
    {
        // The list goes while the search forms and the connection still exist. The globals are
        // then cleared before the members that own the forms are destroyed, so they do not dangle.
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
    }
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    orlex::test::TUiScript script;
};

// The detail's button opens the window on its title; No writes nothing and says nothing, Yes
// writes the instalments and the detail gets the last key.
TEST_F(JanelaParcelas, TheDetailsButtonRunsTheGenerator)
{
    Numera(QStringLiteral("1234/1"), EncodeDate(2023, 1, 10));
    lista->AbreTitulo(origem, 0);
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    tela->MainTable = lista->Q_Titulo_Receber;
    ASSERT_TRUE(tela->GeradorParcelas) << "set by the list";
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33")).toInt(), 0);
    // No key is -1, so the comparison with the list at the end fails if the window never opened or
    // its steps stopped early.
    double ultima = -1;
    // Only registered here; it runs while b_parcelaClick below has the window open, so the locals
    // captured by reference are still alive.
    script.OnModal([&](TForm *f) {
        auto *g = dynamic_cast<TF_GerarParcelasContasReceber *>(f);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Caption(), QStringLiteral("Gerar Parcelas Contas Receber"));
        EXPECT_EQ(g->Edit1->Text(), QStringLiteral("1"));
        // Item 1 is the projection by days and shows Edit2; item 0 is the fixed date and shows
        // Label3.
        EXPECT_EQ(g->AdrockRadioGroup1->ItemIndex(), 1);
        EXPECT_TRUE(g->Edit2->Visible());
        EXPECT_FALSE(g->Label3->Visible());
        EXPECT_EQ(g->Edit2->Text(), QStringLiteral("30"));
        EXPECT_EQ(g->Label3->Caption(), QStringLiteral("10/01/2023"));
        g->AdrockRadioGroup1->SetItemIndex(0);
        // The test calls the click handler itself after setting the index, and the handler swaps
        // Edit2 and Label3.
        g->AdrockRadioGroup1Click(g->AdrockRadioGroup1);
        EXPECT_TRUE(g->Label3->Visible());
        EXPECT_FALSE(g->Edit2->Visible());
        orlex::test::SavePicture(g, QStringLiteral("gerar_parcelas_fixo"));
        g->AdrockRadioGroup1->SetItemIndex(1);
        g->AdrockRadioGroup1Click(g->AdrockRadioGroup1);
        g->Edit1->SetText(QStringLiteral("3"));
        EXPECT_FALSE(g->Label7->Visible());
        // Leaving the count field reveals Label7 with the value of one instalment. For a count of
        // 3 it is still the source's whole value, not a third of it.
        g->Edit1Exit(g->Edit1);
        EXPECT_TRUE(g->Label7->Visible());
        EXPECT_EQ(g->Label7->Caption(),
                  FormatFloat(QStringLiteral("##,###,##0.00"), valor));
        orlex::test::SavePicture(g, QStringLiteral("gerar_parcelas"));

        // Answers are queued before the click, because B_OKClick does not return until its
        // questions are answered. One answer is enough here, as No is followed by no message.
        script.Answer(mrNo);
        g->B_OKClick(g->B_OK);
        EXPECT_EQ(Titulos(), antes);

        g->Edit1->SetText(QString());
        // Two answers: Yes to the confirmation, then OK to the message. The empty count is thus
        // noticed only after the user has confirmed.
        script.Answer(mrYes);
        script.Answer(mrOk);
        g->B_OKClick(g->B_OK);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Digite a quantidade de parcelas !"));

        // A count that is not a whole number is the conversion error, nothing written.
        g->Edit1->SetText(QStringLiteral("3a"));
        // A single answer, since the conversion of "3a" throws after the confirmation and before
        // another message.
        script.Answer(mrYes);
        EXPECT_ANY_THROW(g->B_OKClick(g->B_OK));
        EXPECT_EQ(Titulos(), antes);

        g->Edit1->SetText(QStringLiteral("3"));
        script.Answer(mrYes);
        script.Answer(mrOk);
        g->B_OKClick(g->B_OK);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Parcelas geradas com sucesso !"));
        // Read while the window is still open, for comparison with the highest key of the list
        // after it closes.
        ultima = g->v_new_sequencial;
        g->SetModalResult(mrOk);
    });
    tela->b_parcelaClick(tela->b_parcela);
    // The dates come from the window's own default of 30 days, which the test left in Edit2.
    EXPECT_EQ(Escritas(), (QStringList{"1234-2 09/02/2023", "1234-3 11/03/2023", "1234-4 10/04/2023"}));
    EXPECT_EQ(ultima, Le(QStringLiteral("SELECT MAX(NUMERO) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 33")).toDouble());
    EXPECT_TRUE(tela->gerou_parcela);
    // Drops an edit still pending in the table before TearDown destroys the list.
    if (tela->MainTable->State() != dsBrowse)
        tela->MainTable->Cancel();
}

} // namespace
