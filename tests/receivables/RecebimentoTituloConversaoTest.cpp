// The conversion of settled titles into new titles, through the settle action of letter "V"
// on a small suite database, on either engine: two titles of 97.00 and 103.50 turned into three
// new titles to the cent (proposals, defaults, the conversion's header and items, the old
// titles settled), totals one cent apart refused, the work rows removed, "&Cancela" and a
// failure late in "&OK" that leave nothing, the title editor's checks, and the printed note.
#include "receivables/CompletaBaixa.h"
#include "receivables/ListaTrabalhoRecebimento.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "receivables/U_Recebimento_Titulo_Conversao.h"
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/FrameForms.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace orlex::receivables;

namespace {

// The settlement date used throughout, a whole day with no time part. The clock is set half a day
// later, so a date field that compares equal to Base was taken from the settlement date and not
// from the current time.
const TDateTime Base = EncodeDate(2026, 3, 12);
// Must match the TIPO_BAIXA row of letter 'V' that SetUp inserts. The same 4 stands as a literal
// in the seed script and in the SQL that sums the settled lines, so a change here has to be made
// there too.
const int TipoConversao = 4;

// Gives each test its own suite database, company, customers and three open titles. The windows
// and the checks work through one connection, so a count made inside `acao` sees rows that are
// written but not yet committed, while a count made after Converte shows what the settle action
// left behind.
class Conversao : public ::testing::Test {
protected:
    // Runs once, before the first test, because Qt needs its application object before a widget
    // can be created.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::suite::RegisterSuiteRoutines();
        RegisterReceivablesFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        C = Suite->Connection();
        // User and company have to match the seed rows: TIPO_BAIXA_USUARIO grants type 4 to
        // 'CAIXA', and the titles, parameters and accounts belong to company 1.
        C->Context().User = QStringLiteral("CAIXA");
        C->Context().Clock = Base + 0.5;
        C->Context().Empresa = 1;
        Banco.SetDatabaseName(QStringLiteral("Data_Base"));
        Banco.SetHandle(C);
        // The rows are chosen to tell defaults apart. Species 7 'NPR' is what a new title should
        // receive, while the old titles carry species 3. Commitments 3101 and 3102 belong to a
        // revenue group and 4101 to an expense group. The unified chart starts switched off, so a
        // test that needs it must switch it on itself.
        C->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, CGC)"
            "  VALUES (1, 'MATRIZ', 'LONDRINA', 'PR', '12345678000190');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
            "  VALUES (10, 'ALFA COMERCIO', 'J', '98765432000110');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            "  VALUES (20, 'BETA', 'J');\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
            "  DESCRICAO) VALUES (3, 'DUP', 'DUPLICATA');\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
            "  DESCRICAO) VALUES (7, 'NPR', 'NOTA PROMISSORIA');\n"
            "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO)"
            "  VALUES (1, 'RECEITAS', 'R');\n"
            "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO)"
            "  VALUES (2, 'DESPESAS', 'D');\n"
            "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
            "  VALUES (3101, 'VENDAS', 1);\n"
            "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
            "  VALUES (3102, 'SERVICOS', 1);\n"
            "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
            "  VALUES (4101, 'ALUGUEL', 2);\n"
            // 3101 is an analytic account of the company; 3102 has a sub-account
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (1, 1, 3101, 'VENDAS', 31);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (2, 1, 3102, 'SERVICOS', 32);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL)"
            "  VALUES (3, 1, 310201, 3102, 'SERVICOS A', 33);\n"
            "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA) VALUES (1);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            "  VALUES (4, 'CONVERSAO', 'V');\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA)"
            "  VALUES ('CAIXA', 4);\n"
            "UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 0;\n"));
        // Titles 1 and 2 belong to customer 10 and add up to 97.00 + 103.50 = 200.50, the total
        // every conversion here starts from. Title 3 belongs to customer 20 and is never selected,
        // so it shows whether a conversion touches anything else.
        Titulo(1, "NF-1", 10, 97.00);
        Titulo(2, "NF-2", 10, 103.50);
        Titulo(3, "NF-3", 20, 50.00);
        // the new titles' keys come after the fixture's
        for (int i = 0; i < 3; ++i)
            Le(QStringLiteral("SELECT ORLEX_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
    }
    // Destroys the work list's owner first and then lets Qt handle its pending events, while the
    // connection held by the fixture still exists.
    void TearDown() override
    {
        Dono.reset();
        QApplication::processEvents();
    }

    // Inserts an open title of company 1 with fixed dates, commitment 3101 and species 3. The
    // tests depend on those two fixed values: the commitment is expected again in the new titles,
    // the species is not.
    void Titulo(int chave, const char *numero, int cliente, double valor)
    {
        C->Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO, VALOR,"
                " DATA_VENCIMENTO, DATA_EMISSAO, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO)"
                " VALUES (:K, 1, 1, :CL, :N, :V, :VE, :EM, 3101, 3)"),
            {{QStringLiteral("K"), chave},
             {QStringLiteral("CL"), cliente},
             {QStringLiteral("N"), QString::fromLatin1(numero)},
             {QStringLiteral("V"), valor},
             {QStringLiteral("VE"), orlex::db::DateTimeToVariant(EncodeDate(2026, 4, 30))},
             {QStringLiteral("EM"), orlex::db::DateTimeToVariant(EncodeDate(2026, 2, 1))}});
    }

    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*C, sql); }
    // Takes a whole statement, not a table name, and returns its single value as an integer.
    int Conta(const char *sql) { return Le(QString::fromUtf8(sql)).toInt(); }

    // The settle action of letter "V" on the titles, its completion the conversion window,
    // which `acao` drives.
    ResultadoBaixa Converte(const QVector<double> &titulos,
                            const std::function<void(TF_Recebimento_Titulo_Conversao *)> &acao)
    {
        // Baixa receives the request and calls Completa with the lines it prepared and their net
        // total. What Completa returns decides the outcome that the tests check: Baixado after a
        // successful OK, Abandonado after a cancel.
        PedidoBaixa p;
        p.TipoBaixa = TipoConversao;
        p.Marcados = titulos;
        p.DataBase = Base;
        p.Empresa = 1;
        p.Completa = [&](const QVector<LinhaBaixa> &linhas, double total) {
            // The owner is a fixture member and not a local of this callback, so the work list
            // stays alive after the callback returns. The next call of Converte in the same test
            // replaces it, and TearDown drops the last one.
            Dono = std::make_unique<TComponent>(nullptr);
            TQuery *lista = NovaListaTrabalho(Dono.get(), [] { return 1.0; });
            AbreListaTrabalho(lista, titulos);
            ContextoBaixa ctx;
            ctx.Dono = Dono.get();
            ctx.TipoBaixa = TipoConversao;
            ctx.DataBase = Base;
            ctx.Empresa = 1;
            ctx.Linhas = linhas;
            ctx.TotalLiquido = total;
            ctx.Trabalho = lista;
            // The handler is set before CompletaBaixaConversao because that call opens the window
            // modally and does not return until it closes. `acao` runs inside the handler and may
            // in turn set handlers for the windows it opens itself.
            Script.OnModal([&](TForm *f) {
                auto *janela = dynamic_cast<TF_Recebimento_Titulo_Conversao *>(f);
                // A window of another type fails the test but still gets a modal result, since a
                // modal window without one would stay open and the test would hang.
                if (!janela) {
                    ADD_FAILURE() << "not the conversion window";
                    f->SetModalResult(mrCancel);
                    return;
                }
                // Exceptions that `acao` does not expect become test failures here, so control
                // still reaches the closing step below. An ASSERT inside `acao` likewise returns
                // from `acao` alone and ends up at that step.
                try {
                    acao(janela);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << e.what();
                } catch (...) {
                    ADD_FAILURE() << "the window's action failed";
                }
                // An action that pressed neither OK nor Cancel, or whose OK was refused, leaves
                // mrNone. The window is then closed as cancelled, while a result already set by a
                // button is kept.
                if (janela->ModalResult() == mrNone)
                    janela->SetModalResult(mrCancel);
            });
            return CompletaBaixaConversao(ctx);
        };
        return Baixa(*C, p);
    }

    // A new title through "&Adiciona": `valor` checks the proposal, then the editor saves the
    // row with the value given (the proposal when negative) and a due date.
    void Adiciona(TF_Recebimento_Titulo_Conversao *janela, double valor, double proposto)
    {
        // `proposto` is compared with the value the editor opens with, and `valor` is then written
        // over it unless it is negative. The handler is set before the click on "&Adiciona" at the
        // end, because that click returns after the editor has closed. The capture is by value, so
        // the handler carries its own copies of both amounts.
        Script.OnModal([=](TForm *f) {
            auto *editor = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe *>(f);
            ASSERT_NE(editor, nullptr);
            TQuery *t = editor->MainTable;
            // The tolerance is a tenth of a cent: it absorbs the rounding of a difference of
            // doubles and still catches a proposal that is one cent off.
            EXPECT_NEAR(t->FieldByName(QStringLiteral("VALOR"))->AsFloat(), proposto, 0.001);
            // Zero counts as a value to be written; a negative argument keeps the proposal.
            if (valor >= 0)
                t->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(valor);
            // The row is filled through its fields and not by typing, so both due dates are set
            // here and nothing relies on the exit handler that copies the first one into the
            // second.
            t->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))
                ->SetAsDateTime(EncodeDate(2026, 5, 12));
            t->FieldByName(QStringLiteral("DATA_VENCIMENTO"))
                ->SetAsDateTime(EncodeDate(2026, 5, 12));
            // what no work row gave, the user types
            for (const auto &[campo, valor] :
                 {std::pair{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPENHO", 3101}})
                if (t->FieldByName(QLatin1String(campo))->IsNull())
                    t->FieldByName(QLatin1String(campo))->SetAsInteger(valor);
            // A refused save raises an exception. It is caught and the result put back to mrNone,
            // so a refusal and a save that simply did not close the editor are both reported by
            // the check below, which then closes the editor.
            try {
                editor->B_Grava->Click();
            } catch (...) {
                editor->SetModalResult(mrNone);
            }
            if (editor->ModalResult() == mrNone) {
                ADD_FAILURE() << "the editor did not save";
                editor->SetModalResult(mrCancel);
            }
        });
        janela->b_adiciona->Click();
    }

    // The work rows, "title gross net" each, in key order.
    QStringList Trabalho()
    {
        // Reads the table itself and not the window's list, so the result shows what the database
        // holds. Amounts get two decimals to be compared as text: title 1 gives "1 97.00 97.00".
        auto st = C->Prepare(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO,"
                                            " VALOR_LIQUIDO FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                            " ORDER BY 1"));
        QStringList linhas;
        while (st->Step())
            linhas << QStringLiteral("%1 %2 %3")
                          .arg(st->ValueDouble(0))
                          .arg(st->ValueDouble(1), 0, 'f', 2)
                          .arg(st->ValueDouble(2), 0, 'f', 2);
        // Ends the read, so that no open cursor remains on the connection shared with the windows.
        st->Reset();
        return linhas;
    }

    // Nothing of a conversion: no header, item, write-off line or title beyond the fixture's.
    void SemConversao()
    {
        // The counts cover whole tables, so this holds when nothing earlier in the same test has
        // recorded a conversion. The 3 titles are those inserted by SetUp.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"), 3);
    }

    // Members are destroyed in reverse order of declaration: the script, the owner and the
    // database component go before the connection pointer and the suite database they work on.
    // Keep the suite first.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> C;
    TDatabase Banco;
    std::unique_ptr<TComponent> Dono;
    // Holds the handlers for coming windows and the answers to coming messages. Both must be set
    // before the call that opens the window or message, because that call blocks until it is
    // closed.
    orlex::test::TUiScript Script;
};

TEST_F(Conversao, TwoTitlesBecomeThreeNewTitlesToTheCent)
{
    // Captions are copied while the window is open and compared after the settle action has
    // returned.
    QString totalDestino, cliente, totalOrigem;
    const ResultadoBaixa r = Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
        EXPECT_EQ(j->Q_Recebimento_Titulo->RecordCount(), 2);
        cliente = j->lbCliente->Caption();
        totalOrigem = j->Q_Total->FieldByName(QStringLiteral("VALOR"))->DisplayText();
        // each new title proposes what the others do not yet cover
        Adiciona(j, 66.83, 200.50);
        // 200.50 - 66.83 leaves 133.67, and taking off 66.83 again leaves 66.84. The last title
        // keeps that proposal (-1), so the odd cent falls on it and the three add up to exactly
        // 200.50.
        Adiciona(j, 66.83, 133.67);
        Adiciona(j, -1, 66.84);
        totalDestino = j->lbTotalTitulo->Caption();
        orlex::test::SavePicture(j, QStringLiteral("TF_Recebimento_Titulo_Conversao"));
        j->B_OK->Click();
    });
    // Stops here if the conversion was not recorded, since the checks below read the rows it
    // should have written.
    ASSERT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado) << r.Mensagem.toStdString();
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(cliente, u"10 - ALFA COMERCIO");
    // Both sides go through the same formatting, so the comparison does not depend on which
    // decimal separator is in use.
    EXPECT_EQ(totalOrigem, FormatFloat(QStringLiteral(",0.00"), 200.50));
    EXPECT_EQ(totalDestino, FormatFloat(QStringLiteral(",0.00"), 200.50));

    // the new titles, with their defaults
    auto st = C->Prepare(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR, CODIGO_EMPRESA,"
        " CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_ORIGEM, CODIGO_CLIENTE, CODIGO_EMPENHO, ORIGEM,"
        " SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO_BANCO, DATA_EMISSAO, MULTA, DESPESAS"
        " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 3 ORDER BY 1"));
    QStringList novos;
    QStringList chaves;
    while (st->Step()) {
        // Formatted with no decimals and no exponent, because the key is compared as text here and
        // later joined into an IN list.
        const QString chave = QString::number(st->ValueDouble(0), 'f', 0);
        chaves << chave;
        // A new title's number defaults to its own key.
        EXPECT_EQ(st->Value(1).toString(), chave);
        // Puts the row into one text in the order value, company/local company/company of origin,
        // customer, commitment, origin, species and bank number, so a wrong default shows up
        // beside the others in the failure message.
        novos << QStringLiteral("%1 %2/%3/%4 %5 %6 %7 %8 %9")
                     .arg(st->ValueDouble(2), 0, 'f', 2)
                     .arg(st->ValueDouble(3))
                     .arg(st->ValueDouble(4))
                     .arg(st->ValueDouble(5))
                     .arg(st->ValueDouble(6))
                     .arg(st->ValueDouble(7))
                     .arg(st->Value(8).toString())
                     .arg(st->ValueDouble(9))
                     .arg(st->Value(10).toString());
        // The issue date is the settlement date without a time, although the clock stands at noon.
        EXPECT_DOUBLE_EQ(st->ValueDouble(11), Base);
        EXPECT_EQ(st->ValueDouble(12) + st->ValueDouble(13), 0);
    }
    st->Reset();
    // Customer 10 and commitment 3101 come over from the old titles, but species 7 is that of
    // 'NPR' and not their species 3.
    EXPECT_EQ(novos, (QStringList{QStringLiteral("66.83 1/1/1 10 3101 D 7 ."),
                                  QStringLiteral("66.83 1/1/1 10 3101 D 7 ."),
                                  QStringLiteral("66.84 1/1/1 10 3101 D 7 .")}));

    // one header and five items: the two old titles and the three new ones
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"
                    " WHERE CODIGO_CLIENTE = 10"),
              1);
    EXPECT_DOUBLE_EQ(
        Le(QStringLiteral("SELECT DATA FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER")).toDouble(), Base);
    // An item carries one side of the conversion: an old title with no destination, or a new title
    // with no origin. Old and new titles are not paired with each other, they share the header.
    // The total of 5 further down, 2 + 3, rules out an item of another shape.
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"
                                " JOIN ORLEX_FIN.CONVERSAO_TITULO_RECEBER C"
                                " ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO"
                                " WHERE I.SEQUENCIAL_TITULO_ORIGEM IN (1, 2)"
                                " AND I.SEQUENCIAL_TITULO_DESTINO IS NULL"))
                  .toInt(),
              2);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                                " WHERE SEQUENCIAL_TITULO_ORIGEM IS NULL"
                                " AND SEQUENCIAL_TITULO_DESTINO IN (") +
                 chaves.join(u',') + u')')
                  .toInt(),
              3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"), 5);

    // the old titles settled by their whole value, the other customer's untouched
    EXPECT_EQ(Le(QStringLiteral("SELECT SUM(VALOR_BRUTO) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                " WHERE CODIGO_TIPO_BAIXA = 4 AND SEQUENCIAL_TITULO_RECEBER"
                                " IN (1, 2)"))
                  .toDouble(),
              200.50);
    // Asks the suite's own routine for the open amount, so this also proves that the lines written
    // count as settlement. Title 3 must still have its whole 50.00 open.
    for (int titulo : {1, 2})
        EXPECT_NEAR(Le(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(%1)"
                                      " FROM DUAL")
                           .arg(titulo))
                        .toDouble(),
                    0, 0.001)
            << titulo;
    EXPECT_NEAR(Le(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(3) FROM DUAL"))
                    .toDouble(),
                50, 0.001);
}

// "&OK" refuses unless both totals agree to the cent, and a refusal writes nothing.
TEST_F(Conversao, TotalsThatDifferAreRefused)
{
    // The messages are compared in full, so the line break character and the blanks belong to the
    // expected text.
    const QString diferentes = QStringLiteral(
        "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\r"
        "Processamento Cancelado.");
    const QString invalidos = QStringLiteral("Dados inválidos ! Processo Cancelado.");
    struct Caso {
        const char *nome;
        QVector<double> valores; // the new titles
        int excluidos;           // work rows removed first
        QString mensagem;
    };
    // With 200.50 on the old side, 100.00 + 100.49 gives 200.49 and is refused, and so is 200.51.
    // Removing both work rows leaves 0 against 200.50. In the last case both sides are 0 and
    // therefore agree, yet it is refused with a different message: equal totals alone are not
    // enough.
    const Caso casos[] = {
        {"one cent short", {100.00, 100.49}, 0, diferentes},
        {"one cent over", {200.51}, 0, diferentes},
        {"no new title", {}, 0, diferentes},
        {"every work row removed", {200.50}, 2, diferentes},
        {"nothing on either side", {}, 2, invalidos},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The checks do not stop the loop when they fail, so titles left over by a failed round
        // are deleted here to keep them out of the next round's counts.
        C->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER > 3"));
        const ResultadoBaixa r = Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
            // The old titles are removed before any new one is added. With both gone no work row
            // can supply company or commitment, and Adiciona fills in whichever is empty.
            for (int i = 0; i < caso.excluidos; ++i) {
                Script.Answer(mrYes);
                j->b_exclui_origem->Click();
            }
            // The expected proposal is worked out from the window's own totals at that moment:
            // 200.50 - 0 for the first title of the first case, then 200.50 - 100.00 = 100.50 for
            // the second.
            for (double v : caso.valores)
                Adiciona(j, v,
                         j->Q_Total->FieldByName(QStringLiteral("VALOR"))->AsFloat() -
                             j->Total_Titulo());
            // The answer is for the refusal message, which appears during the click on "&OK" and
            // blocks until it is answered.
            Script.Answer(mrOk);
            j->B_OK->Click();
            EXPECT_EQ(Script.Last().Request.Text, caso.mensagem);
            EXPECT_EQ(j->ModalResult(), mrNone); // the window stays open
            j->B_Cancela->Click();
        });
        EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Abandonado);
        EXPECT_FALSE(C->InTransaction());
        // In the last two cases both work rows were removed inside the window. After the cancel
        // they must be there again with their original amounts.
        SemConversao();
        // the work rows stay for the next settle action
        EXPECT_EQ(Trabalho(), (QStringList{QStringLiteral("1 97.00 97.00"),
                                           QStringLiteral("2 103.50 103.50")}));
    }
}

// "&Cancela" after three saved titles leaves no new title, no conversion and the work rows.
TEST_F(Conversao, CancelLeavesNoNewTitleAndTheWorkRows)
{
    const ResultadoBaixa r = Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
        Adiciona(j, 50, 200.50);
        Adiciona(j, 50, 150.50);
        Adiciona(j, -1, 100.50);
        // Each new title reaches the table as soon as its editor saves it, long before OK: 3 of
        // the fixture plus 3 new ones. The cancel therefore has to take back rows already written.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"), 6);
        // "&Exclui" deletes the current new title at once; the proposal takes it back
        const QString excluido =
            j->Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                ->AsString();
        Script.Answer(mrYes);
        j->b_exclui->Click();
        EXPECT_EQ(Script.Last().Request.Text, u"Deseja excluir registro?");
        EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     excluido)
                      .toInt(),
                  0);
        // Which of the three titles was current is not assumed; the remaining sum is read from the
        // table. Had a title of 50.00 gone, 150.50 would remain and the next proposal be 50.00;
        // had the one of 100.50 gone, 100.00 would remain and 100.50 be proposed.
        const double restante = Le(QStringLiteral("SELECT SUM(VALOR) FROM ORLEX_FIN.TITULO_RECEBER"
                                                  " WHERE SEQUENCIAL_TITULO_RECEBER > 3"))
                                    .toDouble();
        EXPECT_EQ(j->lbTotalTitulo->Caption(), FormatFloat(QStringLiteral(",0.00"), restante));
        Adiciona(j, -1, 200.50 - restante);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"), 6);
        j->B_Cancela->Click();
    });
    EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Abandonado);
    EXPECT_FALSE(C->InTransaction());
    SemConversao();
    EXPECT_EQ(Trabalho(),
              (QStringList{QStringLiteral("1 97.00 97.00"), QStringLiteral("2 103.50 103.50")}));
}

// A statement that fails late in "&OK" leaves none of the conversion and the window open; a
// second "&OK" then records it once.
TEST_F(Conversao, AFailureLateInOkLeavesNothingAndOkMayBePressedAgain)
{
    const ResultadoBaixa r = Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
        Adiciona(j, 100, 200.50);
        Adiciona(j, -1, 100.50);
        // the database refuses the item of the last new title (a trigger on the embedded
        // database, a check on the server), planted under a savepoint that takes it away again
        j->Q_Titulo_Destino->Last();
        const QString chave =
            j->Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                ->AsString();
        // Set after the two new titles were saved, so rolling back to it removes the planted
        // refusal and leaves those titles in place. This relies on the engine undoing the creation
        // of a trigger or constraint together with the transaction.
        C->Savepoint(QStringLiteral("TESTE_RECUSA"));
        if (orlex::test::OnServer())
            C->Execute(QStringLiteral("ALTER TABLE ORLEX_FIN.ITEM_CONVERSAO_RECEBER ADD CONSTRAINT"
                                      " CK_TESTE_RECUSA CHECK (SEQUENCIAL_TITULO_DESTINO IS NULL"
                                      " OR SEQUENCIAL_TITULO_DESTINO <> ") +
                       chave + u')');
        else
            ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*C),
                                   ("CREATE TEMP TRIGGER recusa_item BEFORE INSERT ON"
                                    " \"ORLEX_FIN.ITEM_CONVERSAO_RECEBER\" WHEN"
                                    " NEW.SEQUENCIAL_TITULO_DESTINO = " +
                                    chave.toStdString() +
                                    " BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END")
                                       .c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        EXPECT_ANY_THROW(j->B_OK->Click());
        // OK must undo its own writes and leave the settlement's transaction open. The new titles
        // were saved in that transaction before OK was pressed, so ending it would lose them: 3 +
        // 2 = 5 titles still have to be there.
        EXPECT_TRUE(C->InTransaction());
        EXPECT_EQ(j->ModalResult(), mrNone);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"), 5);
        // Rolling back to a savepoint undoes the work but keeps the savepoint itself, so it is
        // released as well before OK is pressed again.
        C->RollbackToSavepoint(QStringLiteral("TESTE_RECUSA"));
        C->ReleaseSavepoint(QStringLiteral("TESTE_RECUSA"));
        j->B_OK->Click();
        EXPECT_EQ(j->ModalResult(), mrOk);
    });
    ASSERT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_FALSE(C->InTransaction());
    // One header, 2 old + 2 new = 4 items and one settled line for each old title: the failed
    // attempt added nothing to the second one.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"), 4);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"), 2);
}

// The editor refuses a title whose commitment is not of a revenue group, and with the unified
// chart one that is not an analytic account of the company; the user stays in the editor.
TEST_F(Conversao, TheEditorChecksTheCommitment)
{
    const QString grupo = QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo "
                                         "'Receitas' ou 'Não Operacionais' !");
    const QString grupoConta = QStringLiteral(
        "A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !");
    const QString conta = QStringLiteral(
        "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
        "É necessário configurá-la no cadastro de Plano de Contas! ");
    // One save in the editor: the chart switch, the commitment entered, the message expected and
    // the label the commitment field should show under that switch.
    struct Caso {
        int unificado;
        QVariant empenho;
        QString mensagem; // empty: saved
        const char *rotulo;
    };
    // 4101 is in an expense group and is refused under either setting, with the wording that fits
    // the switch; an empty commitment counts as belonging to no revenue group. 3102 is in a
    // revenue group and passes with the switch off, but with it on it is refused because account
    // 310201 names it as parent. 3101 has no sub-account and passes both checks.
    const Caso casos[] = {
        {0, 4101, grupo, "Empenho"},
        {0, QVariant(), grupo, "Empenho"},
        {0, 3102, QString(), "Empenho"},
        {1, 4101, grupoConta, "Conta Contábil"},
        {1, 3102, conta, "Conta Contábil"}, // an account with a sub-account
        {1, 3101, QString(), "Conta Contábil"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.empenho.toString().toStdString() + " " + std::to_string(caso.unificado));
        // Set before the window opens, since the editor's label and its check both follow this
        // switch.
        C->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = :U"),
                   {{QStringLiteral("U"), caso.unificado}});
        Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
            Script.OnModal([&](TForm *f) {
                auto *e = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe *>(f);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->L_Empenho->Caption(), QString::fromUtf8(caso.rotulo));
                e->MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))
                    ->SetAsVariant(caso.empenho);
                if (caso.mensagem.isEmpty()) {
                    e->B_Grava->Click();
                    return;
                }
                // The refusal shows a message and then raises, so the answer has to be waiting and
                // the click is expected to throw.
                Script.Answer(mrOk);
                EXPECT_ANY_THROW(e->B_Grava->Click());
                EXPECT_EQ(Script.Last().Request.Text, caso.mensagem);
                EXPECT_TRUE(e->Visible()); // still in the editor, the row in edit
                EXPECT_EQ(e->MainTable->State(), dsInsert);
                EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"), 3);
                // The pending insert is dropped before the editor closes, so the list behind it
                // must count no record afterwards.
                e->MainTable->Cancel();
                e->SetModalResult(mrCancel);
            });
            j->b_adiciona->Click();
            EXPECT_EQ(j->Q_Titulo_Destino->RecordCount(), caso.mensagem.isEmpty() ? 1 : 0);
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"),
                      caso.mensagem.isEmpty() ? 4 : 3);
            // Cancel also takes back the title saved in the accepted cases. Every round therefore
            // ends with no conversion and the next one starts from 3 titles again.
            j->B_Cancela->Click();
        });
        SemConversao();
    }
}

// The editor's fields as the user meets them: F3 in a code field searches and fills the row;
// the first due date ("Vencimento Original") sets the due date of a new title, which is then not typed; the currency
// names its index and gives the values its mask; the discount date is taken only beside a
// discount.
TEST_F(Conversao, TheEditorsFieldsFollowWhatIsTyped)
{
    orlex::frame::RegisterFrameFormClasses();
    // The search window is reached through a global pointer that does not own it. The local
    // pointer owns it, so the global one has to be cleared before this test returns.
    std::unique_ptr<TF_PesquisaGlobal> pesquisa(TF_PesquisaGlobal::Create(nullptr));
    F_PesquisaGlobal = pesquisa.get();
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, MASCARA)"
                              " VALUES (2, 'DOLAR', 'US$ ,0.00')"));
    Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
        Script.OnModal([&](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe *>(f);
            ASSERT_NE(e, nullptr);
            TQuery *t = e->MainTable;
            const auto campo = [t](const char *nome) {
                return t->FieldByName(QString::fromLatin1(nome));
            };
            EXPECT_EQ(orlex::test::Focused(e), e->E_Local);
            // F3 in "Espécie": the species by description, the chosen one's name beside it
            e->E_Especie->SetFocus();
            QApplication::processEvents();
            QStringList especies;
            // Set before F3 is pressed, because the key opens the search modally. The first pass
            // collects the descriptions in the order shown. The second stops on the row whose code
            // is DUP, and the cursor must stay there, since OK takes the current row.
            Script.OnModal([&](TForm *m) {
                auto *p = static_cast<TF_PesquisaGlobal *>(m);
                for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                    especies << p->Query->Fields(0)->AsString();
                for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                    if (p->Query->Fields(1)->AsString() == u"DUP")
                        break;
                p->B_OKClick(p->B_OK);
            });
            orlex::test::Press(e, Qt::Key_F3);
            EXPECT_EQ(especies, (QStringList{QStringLiteral("DUPLICATA"),
                                             QStringLiteral("NOTA PROMISSORIA")}));
            EXPECT_EQ(campo("CODIGO_ESPECIE")->AsString(), u"DUP");
            EXPECT_EQ(campo("DESCRICAO_ESPECIE_TITULO")->AsString(), u"DUPLICATA");
            // the handlers of the date, currency and discount fields, called as their
            // controls call them
            campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(EncodeDate(2026, 6, 15));
            // The exit handler copies the first due date into the due date and disables that
            // field, so the focus moves past it to the currency. Pending events are handled first,
            // to let the change of focus take effect before it is checked.
            e->E_Vencimento_OriginalExit(e->E_Vencimento_Original);
            QApplication::processEvents();
            EXPECT_DOUBLE_EQ(campo("DATA_VENCIMENTO")->AsDateTime(), EncodeDate(2026, 6, 15));
            EXPECT_FALSE(e->E_Vencimento->Enabled());
            EXPECT_EQ(orlex::test::Focused(e), e->E_Moeda);
            campo("CODIGO_INDICE")->SetAsInteger(2);
            // Leaving the currency looks up index 2, shows its description and puts its mask on
            // the amount fields, on the fine as well as on the value.
            e->E_MoedaExit(e->E_Moeda);
            EXPECT_EQ(campo("DESCRICAO_INDICE")->AsString(), u"DOLAR");
            EXPECT_EQ(campo("VALOR")->DisplayFormat(), u"US$ ,0.00");
            EXPECT_EQ(campo("MULTA")->DisplayFormat(), u"US$ ,0.00");
            // no discount: its date is cleared and skipped
            campo("DATA_DESCONTO")->SetAsDateTime(EncodeDate(2026, 6, 1));
            // Entering the discount opens its date again. Entering the date while no discount has
            // been given then clears it, disables it and passes the focus on to the expenses, so
            // the two calls have to run in this order.
            e->E_DescontoEnter(e->E_Desconto);
            EXPECT_TRUE(e->E_Data_Desconto->Enabled());
            e->E_Data_DescontoEnter(e->E_Data_Desconto);
            QApplication::processEvents();
            EXPECT_TRUE(campo("DATA_DESCONTO")->IsNull());
            EXPECT_FALSE(e->E_Data_Desconto->Enabled());
            EXPECT_EQ(orlex::test::Focused(e), e->E_Despesas);
            t->Cancel();
            e->SetModalResult(mrCancel);
        });
        j->b_adiciona->Click();
        j->B_Cancela->Click();
    });
    // Cleared while the search window still exists; its owner destroys it when the test returns,
    // and the global pointer would otherwise point to a destroyed form.
    F_PesquisaGlobal = nullptr;
}

// Without a species "NPR" a new title starts with no species; the species typed gets its key
// on save.
TEST_F(Conversao, WithoutThePromissorySpeciesANewTitleStartsWithNone)
{
    // The fixture's titles all use species 3, so no title refers to the row deleted here.
    C->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'NPR'"));
    Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
        Script.OnModal([&](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe *>(f);
            ASSERT_NE(e, nullptr);
            TQuery *t = e->MainTable;
            EXPECT_TRUE(t->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->IsNull());
            EXPECT_EQ(t->FieldByName(QStringLiteral("ORIGEM"))->AsString(), u"D");
            t->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->SetAsString(QStringLiteral("DUP"));
            // The exit handler fills in the description. The species' key, 3 for 'DUP', is checked
            // in the table after the save.
            e->E_EspecieExit(e->E_Especie);
            EXPECT_EQ(t->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))->AsString(),
                      u"DUPLICATA");
            orlex::test::SavePicture(e, QStringLiteral("TF_Recebimento_Titulo_Conversao_Detalhe"));
            e->B_Grava->Click();
        });
        j->b_adiciona->Click();
        EXPECT_EQ(Le(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER > 3"))
                      .toInt(),
                  3);
        j->B_Cancela->Click();
    });
}

// "Im&prime" previews the note of the current new title; read back from a PDF, it promises the
// new title's value to the company.
TEST_F(Conversao, PrintShowsTheNoteOfTheCurrentNewTitle)
{
    QString chave;
    // Counts the previews that really opened. Without it, a print button that opened no window
    // would leave its handler unused and go unnoticed.
    int previas = 0;
    Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao *j) {
        // with no new title the report has no note
        Script.OnModal([&](TForm *f) {
            ++previas;
            f->SetModalResult(mrCancel);
        });
        j->B_Imprime->Click();
        // The rows of CLAUSULA_IN under key 0 say which titles the report prints. With no new
        // title there must be none.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 0"), 0);
        Adiciona(j, 150.25, 200.50);
        Adiciona(j, -1, 50.25);
        // a new title goes in before the current one: the first one is now the last row
        j->Q_Titulo_Destino->Last();
        // Makes sure the current row is the one of 150.25, because the note's number, amount and
        // wording below are all checked against it.
        EXPECT_DOUBLE_EQ(j->Q_Titulo_Destino->FieldByName(QStringLiteral("VALOR"))->AsFloat(),
                         150.25);
        chave = j->Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                    ->AsString();
        Script.OnModal([&](TForm *f) {
            ++previas;
            f->SetModalResult(mrCancel);
        });
        j->B_Imprime->Click();
        EXPECT_EQ(
            Le(QStringLiteral("SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 0")).toString(),
            chave);
        QTemporaryDir pasta;
        // The report is given just a file name, so which note it writes depends on the row the
        // print button left in CLAUSULA_IN. It has to run before the cancel, while the new title
        // still exists.
        std::unique_ptr<TF_RRelatorioNotaPromissoria> nota(
            TF_RRelatorioNotaPromissoria::Create(nullptr));
        const QString arquivo = pasta.filePath(QStringLiteral("nota.pdf"));
        nota->GravaPdf(arquivo);
        // Needs the pdftotext program on the machine; "-" makes it write the text to its standard
        // output. Runs of blanks and line breaks are then reduced to single blanks, so the page
        // layout does not affect the searches.
        const QString texto =
            orlex::test::RunProgram(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")})
                .simplified();
        EXPECT_TRUE(texto.contains(QStringLiteral("Nº ") + chave)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("R$150,25"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("MATRIZ"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("ALFA COMERCIO"))) << texto.toStdString();
        // The amount in words is padded with asterisks on the note. They are removed from a copy
        // and the blanks reduced again, so that 150.25 can be found as one continuous phrase.
        EXPECT_TRUE(QString(texto).remove(u'*').simplified().contains(
            QStringLiteral("a quantia de cento e cinquenta reais e vinte e cinco centavos")))
            << texto.toStdString();
        j->B_Cancela->Click();
    });
    EXPECT_EQ(previas, 2);
}

} // namespace
