// The cost apportionment of a payable title on a scratch suite database: the rights and the
// checks of a line as a table of refusals (each writing nothing), a line stored with its history
// key, the totals and the warning after a delete, the apportionment check before a save, the
// invoice lock, the account's cost-object rules of the unified chart, the rebuild from the
// invoice and an apportionment table to the cent, and a rebuild inside the caller's transaction
// undone with it by a failure planted after it.
#include "frame/C_PesquisaGlobal2.h"
#include "frame/Consultas.h"
#include "payables/DetalheCustoPagar.h"
#include "payables/EditabilidadeTituloPagar.h"
#include "payables/FormulariosDetalhePagar.h"
#include "payables/PaginaCustoPagar.h"
#include "payables/RateioCustoPagar.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Sits in the global namespace beside QString, because gtest finds a PrintTo by argument-dependent
// lookup. With it a failed EXPECT_EQ on two strings shows their text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

// A stand-in for the suite's release of a short due term while the title routines are not
// registered: releases the number "LIBERADO" only.
void GaranteLiberacaoVencimentoCusto()
{
    using orlex::engine::Routine;
    using orlex::engine::RoutineRegistry;
    // The registry is one instance for the whole process and outlives a test, so the second SetUp
    // finds the routine and leaves. A real routine registered earlier under this name is kept for
    // the same reason.
    if (RoutineRegistry::Instance().Find(QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR")))
        return;
    Routine r;
    r.Name = QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR");
    // Equal minimum and maximum fix the call at exactly five arguments; a change in how the title
    // rules call the routine has to be matched here.
    r.MinArgs = r.MaxArgs = 5;
    r.ResultKind = orlex::engine::FieldKind::Integer;
    // The third argument alone decides: "LIBERADO" gives 1, anything else 0. The seeded title is
    // called NF10-1, so a minimum term binds it until a test renames it.
    r.Call = [](orlex::engine::Connection &, QVector<QVariant> &args) {
        return QVariant(args[2].toString() == u"LIBERADO" ? 1 : 0);
    };
    RoutineRegistry::Instance().Register(r);
}

// Gives each test a scratch database of its own, a session for user MSILVA in company 1, and title
// 9001 worth 300. Statements run straight on the session and the payables functions under test
// work on the same data, so a test can change a right or a setting between two calls and see the
// next call obey it.
class RateioCusto : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp; the dialog and tab tests create real forms and need the
    // application object to exist.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        GaranteLiberacaoVencimentoCusto();
        RegisterPayablesDetalheFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("MSILVA");
        Sessao->Context().Empresa = 1;
        // The TDatabase shares the session that Executa uses, so a TTransactionGuard on Base also
        // covers statements sent through Sessao. The tests that roll back case by case rely on
        // this; a second connection here would leave their preparation behind.
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // Parents are inserted before the rows that refer to them. Several figures carry the
        // tests: the title runs from 5 to 12 January, a term of 7 days; its species demands
        // apportionment; commitment 5 belongs to the revenue group; the user holds both
        // distribution rights. Changing one of them shifts expected messages and totals further
        // down.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'CERRADO AGRO LTDA')",
                 "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (500, 'ADUBOS DO VALE SA')",
                 "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO,"
                 " OBRIGATORIO_RATEIO_CUSTO_PAGAR) VALUES (3, 'DP', 'DUPLICATA', 1)",
                 "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_DISTRIB_FIN,"
                 " ALTERAR_DISTRIBUICAO) VALUES (70, 'MARIA SILVA', 'MSILVA', 1, 1)",
                 "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'DESPESAS', 'D')",
                 "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'RECEITAS', 'R')",
                 "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (4, 'ADUBOS', 1)",
                 "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (5, 'VENDAS', 2)",
                 "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (6, 'FRETES', 1)",
                 "INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (11, 'LAVOURA SOJA')",
                 "INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (12, 'LAVOURA MILHO')",
                 "INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (13, 'OFICINA')",
                 // MSILVA may use 11 and 13, not 12.
                 "INSERT INTO ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO (SEQUENCIAL_OBJETO_FUNCIONARIO, CODIGO_OBJETO_CUSTO,"
                 " CODIGO_FUNCIONARIO) VALUES (1, 11, 70)",
                 "INSERT INTO ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO (SEQUENCIAL_OBJETO_FUNCIONARIO, CODIGO_OBJETO_CUSTO,"
                 " CODIGO_FUNCIONARIO) VALUES (2, 13, 70)",
                 // Commitment 4 with 11 and 12 for company 1; 5 with 11; 6 with 13 only.
                 "INSERT INTO ORLEX_GER.EMPENHO_CONTA (ID_EMPENHO_CONTA, CODIGO_EMPENHO, CODIGO_EMPRESA,"
                 " CODIGO_OBJETO_CUSTO) VALUES (1, 4, 1, 11)",
                 "INSERT INTO ORLEX_GER.EMPENHO_CONTA (ID_EMPENHO_CONTA, CODIGO_EMPENHO, CODIGO_EMPRESA,"
                 " CODIGO_OBJETO_CUSTO) VALUES (2, 4, 1, 12)",
                 "INSERT INTO ORLEX_GER.EMPENHO_CONTA (ID_EMPENHO_CONTA, CODIGO_EMPENHO, CODIGO_EMPRESA,"
                 " CODIGO_OBJETO_CUSTO) VALUES (3, 5, 1, 11)",
                 "INSERT INTO ORLEX_GER.EMPENHO_CONTA (ID_EMPENHO_CONTA, CODIGO_EMPENHO, CODIGO_EMPRESA,"
                 " CODIGO_OBJETO_CUSTO) VALUES (4, 6, 1, 13)",
                 "INSERT INTO ORLEX_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (71, 710, 'COMPRA')",
                 "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
                 " NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO,"
                 " DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, SITUACAO_APROVACAO) VALUES (9001, 1, 1, 'NF10-1',"
                 " 3, 'D', 500, DATE '2024-01-05', DATE '2024-01-12', DATE '2024-01-12', 300, 'N')",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
    }
    void Executa(const QString &sql) { Sessao->Execute(sql, {}); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql); }
    // Counts the lines of all titles, not just 9001, so a zero also proves that nothing was stored
    // under a wrong title.
    int Linhas() { return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTO_TITULO_PAGAR")).toInt(); }
    // Turns the stored lines into one comparable string, in id order:
    // commitment/object:value:origin:history key, separated by blanks. A null shows as nothing
    // between its marks, so "4/11:180,00::71" is a line without origin and with history 71, and
    // "6/:200,00::" one without a cost object.
    QString CustosDe(double chave)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM, ID_HISTORICO"),
             QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
             QStringLiteral(" ORDER BY ID_CUSTO_TITULO_PAGAR")});
        q->ParamByName(QStringLiteral("K"))->SetAsFloat(chave);
        q->Open();
        QStringList linhas;
        for (; !q->Eof(); q->Next()) {
            auto t = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c))->AsString(); };
            // The value is formatted to two decimals with the decimal comma, so a difference
            // beyond the cent does not show in this string; tests that care about it look at the
            // totals or at the check before the save.
            linhas << t("CODIGO_EMPENHO") + u'/' + t("CODIGO_OBJETO_CUSTO") + u':' +
                          FormatFloat(QStringLiteral("0.00"), q->FieldByName(QStringLiteral("VALOR"))->AsFloat()) +
                          u':' + t("ORIGEM") + u':' + t("ID_HISTORICO");
        }
        return linhas.join(u' ');
    }
    // Builds a line for title 9001 and leaves its Id unset, which the store treats as a new line;
    // a test that wants to modify one fills in Id afterwards. An object of 0 stands for no object.
    LinhaCustoPagar Linha(double empenho, double objeto, double valor)
    {
        LinhaCustoPagar l;
        l.Titulo = 9001;
        l.Empenho = empenho;
        l.ObjetoCusto = objeto;
        l.Valor = valor;
        return l;
    }
    // An invoice-born title: origin M, invoice of origin M entered after the day the suite
    // began keeping invoices' cost lines on the invoice, with a distribution of its own.
    void TituloDaNota()
    {
        // The entry date, 4 January 2024, has to lie after the start day set by the next
        // statement, 1 June 2023, or the rebuild does nothing.
        Executa(QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, ORIGEM,"
                               " DATA_ENTRADA) VALUES (77, 1000, 'M', DATE '2024-01-04')"));
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET DATA_SISTEMA_CUSTO_NE = DATE '2023-06-01'"));
        // The title takes the invoice's full 1000, and its link to invoice 77 is what leads the
        // rebuild to the lines inserted below.
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 77,"
                               " VALOR = 1000 WHERE SEQUENCIAL_TITULO_PAGAR = 9001"));
        int id = 1;
        // The three amounts add up to 333.33 and not to 1000 on purpose: the rebuild has to scale
        // them, and the scaled amounts do not fall on whole cents. The first line alone has a
        // history key, so the tests can see it carried over line by line.
        for (const char *linha : {"4, 11, 100, 71", "4, 12, 200, NULL", "6, 13, 33.33, NULL"})
            Executa(QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO,"
                                   " SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ID_HISTORICO)"
                                   " VALUES (%1, 77, %2)")
                        .arg(id++)
                        .arg(QString::fromLatin1(linha)));
    }

    // Members are destroyed in reverse order: Base goes first, then this reference to the session,
    // then the suite that supplied it. Keep Suite declared first so that Base does not outlast
    // what it works on.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

// Runs one attempt per row of the table and compares both the message and the dialog type. The
// rows also fix precedence: a row has to satisfy the checks that come before the one it names, or
// another message would come back.
TEST_F(RateioCusto, RefusalsOfALineWriteNothing)
{
    struct Caso {
        // Shown when an expectation fails, but also read by the loop: a name that begins with
        // "commitment minimum" gets an extra parameter row before its own statement.
        const char *nome;
        const char *preparo; // a statement run first, or empty
        double empenho, objeto;
        const char *mensagem;
        TMsgDlgType tipo;
    };
    // Most rows use pair 4/11, which passes everything, and spoil one condition by a statement.
    // The others pick a bad pair instead: 7 does not exist, 12 is linked to commitment 4 but not
    // granted to the user, 13 is granted but not linked to 4, and 5 is a revenue commitment. In
    // the term rows the title's 7 days fall short of 30 and of 10, and the last message must quote
    // 10, the commitment's figure.
    const Caso casos[] = {
        {"no employee row", "DELETE FROM ORLEX_RH.FUNCIONARIO", 4, 11,
         "Usuário não possui permissão para adicionar a Distribuição Financeira !", mtInformation},
        {"no right", "UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0", 4, 11,
         "Usuário não possui permissão para adicionar a Distribuição Financeira !", mtInformation},
        {"approved title without the right over approved ones",
         "UPDATE ORLEX_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = 0", 4, 11,
         "Usuário não possui permissão para adicionar a Distribuição Financeira de Títulos Aprovados ou Vistados !",
         mtInformation},
        {"empty commitment", "", 0, 11, "Cadastre um empenho válido!", mtInformation},
        {"commitment not the company's", "", 7, 11, "Empenho Inexistente ou não permitido para o usuário!", mtWarning},
        {"object not the user's", "", 4, 12, "Objeto Custo Inexistente ou não permitido para o usuário!", mtWarning},
        {"no line without object for the commitment", "", 4, 0,
         "Empenho não cadastrado ou não permitido para o objeto de custo!", mtWarning},
        {"method C: the pair is still checked", "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_FATURAMENTO = 'METODO_C'", 4,
         13, "Empenho não cadastrado ou não permitido para o objeto de custo!", mtWarning},
        {"method C: the object for the commitment too",
         "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_FATURAMENTO = 'METODO_C'", 4, 12,
         "Objeto Custo não cadastrado ou não permitido para o usuário!", mtWarning},
        {"revenue commitment", "", 5, 11,
         "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !", mtError},
        {"company minimum term", "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO,"
                                 " ID_PARAMETRO) VALUES (1, 30, 5)",
         4, 11, "O prazo de vencimento deve ser maior que 30 dias!", mtInformation},
        {"commitment minimum term over the company's",
         "INSERT INTO ORLEX_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, DIAS_MINIMO_VENCIMENTO)"
         " VALUES (5, 4, 10)",
         4, 11, "O prazo de vencimento deve ser maior que 10 dias!", mtInformation},
    };
    for (const Caso &c : casos) {
        // Never committed, so leaving the loop body rolls back both the preparation and anything
        // the call stored. Without it the deleted employee of the first row would make all later
        // rows fail on the right.
        TTransactionGuard caso(&Base); // every case from the same fixture
        // an approved title under the workflow, for a user with the right over approved ones
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET APROVACAO_PAGAMENTO = 1"));
        // The seeded title is not approved, and the row about approved titles needs it to be. The
        // other rows are unaffected, since the seeded employee may change approved distributions.
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'"));
        // A row of the table holds one statement, and this case needs two: the company's parameter
        // row 5 with its 30 days, then the commitment's 10 days hung on that same id.
        if (QString::fromLatin1(c.nome).startsWith(u"commitment minimum"))
            Executa(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO,"
                                   " ID_PARAMETRO) VALUES (1, 30, 5)"));
        if (*c.preparo)
            Executa(QString::fromUtf8(c.preparo));
        // A plain 50 stays well under the title's 300, so the amount plays no part in any refusal.
        const GravacaoCustoPagar g = GravaLinhaCustoPagar(Linha(c.empenho, c.objeto, 50));
        EXPECT_EQ(g.Recusa.Mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(g.Recusa.Tipo, c.tipo) << c.nome;
        // Counted while the case's transaction is still open; after the rollback the count would
        // be zero whatever the call had written.
        EXPECT_EQ(Linhas(), 0) << c.nome;
    }
}

// The counterpart of the term refusals: the same title and the same company minimum, with one
// circumstance changed per block.
TEST_F(RateioCusto, TermsThatPass)
{
    // 7 days of term against 30 of the company: a released title, a per-commitment minimum of 0
    // (which lifts the company's), and a settled title (held to the commitment's minimum only).
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO, ID_PARAMETRO)"
                           " VALUES (1, 30, 5)"));
    {
        TTransactionGuard caso(&Base);
        // The new number makes the registered release routine answer 1, which lets the 7 days
        // through although 30 are required.
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'LIBERADO'"));
        EXPECT_FALSE(GravaLinhaCustoPagar(Linha(4, 11, 50)).Recusa);
    }
    {
        TTransactionGuard caso(&Base);
        // A row with 0 is not the same as no row: without one the company's 30 days apply, while
        // the 0 replaces them and any term passes.
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO,"
                               " DIAS_MINIMO_VENCIMENTO) VALUES (5, 4, 0)"));
        EXPECT_FALSE(GravaLinhaCustoPagar(Linha(4, 11, 50)).Recusa);
    }
    {
        TTransactionGuard caso(&Base);
        // No minimum is set for commitment 4 in this block, so once the title is settled nothing
        // is left to hold its term against.
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET DATA_BAIXA = DATE '2024-01-20'"));
        EXPECT_FALSE(GravaLinhaCustoPagar(Linha(4, 11, 50)).Recusa);
    }
    EXPECT_EQ(Linhas(), 0); // each case rolled back
}

// Follows one title through its life: empty, partly distributed, over-distributed, corrected,
// emptied again. The steps build on each other, so an inserted step changes the figures expected
// after it.
TEST_F(RateioCusto, LinesStoredTotalsAndTheWarningAfterADelete)
{
    TotaisCustoPagar t = LeTotaisCustoPagar(9001);
    EXPECT_FALSE(t.TemLinhas);
    EXPECT_DOUBLE_EQ(t.ADistribuir, 300); // no line: the whole value remains
    EXPECT_DOUBLE_EQ(ValorPropostoCustoPagar(9001), 300);

    LinhaCustoPagar l = Linha(4, 11, 180);
    // The line is given the history code people type, 710, while the table stores the key of that
    // history, 71, as the expected string below shows.
    l.CodigoHistorico = 710;
    l.Observacao = QStringLiteral("ADUBO DE PLANTIO");
    const GravacaoCustoPagar g1 = GravaLinhaCustoPagar(l);
    ASSERT_FALSE(g1.Recusa) << g1.Recusa.Mensagem.toStdString();
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:180,00::71"));
    // The proposed value is what is still missing: 300 - 180 = 120.
    EXPECT_DOUBLE_EQ(ValorPropostoCustoPagar(9001), 120);
    // Storing accepts more than remains: 180 + 120.5 gives 300.5 and a remainder of -0.5. The
    // excess is caught later, by the check before the title's save, so a user can pass through an
    // unbalanced state while editing.
    const GravacaoCustoPagar g2 = GravaLinhaCustoPagar(Linha(6, 13, 120.5));
    ASSERT_FALSE(g2.Recusa) << g2.Recusa.Mensagem.toStdString();
    t = LeTotaisCustoPagar(9001);
    EXPECT_DOUBLE_EQ(t.Distribuido, 300.5);
    EXPECT_DOUBLE_EQ(t.ADistribuir, -0.5);

    // Over-distributed: the save is refused for a species that requires apportionment.
    EXPECT_EQ(VerificaRateioPagar(9001, true).Mensagem,
              QStringLiteral("O total do rateio custo ( 300,50 ) não confere com o \r\nvalor do título ( 300,00 ) !"));
    EXPECT_FALSE(VerificaRateioPagar(9001, false)); // a view checks nothing

    // Modified to the value: passes.
    LinhaCustoPagar m = Linha(6, 13, 120);
    // With an Id the same call updates in place. The line keeps its position after the first one
    // in the string below, and the sum returns to 180 + 120 = 300.
    m.Id = g2.Id;
    ASSERT_FALSE(GravaLinhaCustoPagar(m).Recusa);
    EXPECT_FALSE(VerificaRateioPagar(9001, true));
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:180,00::71 6/13:120,00::"));

    // A negative remainder gives no warning; what remains after a delete does.
    ExclusaoCustoPagar e = ExcluiLinhaCustoPagar(g2.Id);
    ASSERT_FALSE(e.Recusa);
    // The remainder is 300 - 180 = 120. Unlike the labels and the check's message, this text shows
    // the number without decimals.
    EXPECT_EQ(e.Aviso, QStringLiteral("Atenção! Faltam 120 a serem distribuídos na apuração dos custos!!!"));
    e = ExcluiLinhaCustoPagar(g1.Id);
    EXPECT_EQ(e.Aviso, QStringLiteral("Atenção! Faltam 300 a serem distribuídos na apuração dos custos!!!"));
    EXPECT_EQ(Linhas(), 0);
    // A line deleted meanwhile is not modified as if it were there.
    m.Id = g1.Id;
    // The Id is still filled but its row is gone. The call has to throw instead of inserting the
    // line anew, and the count after it proves that nothing came back.
    EXPECT_THROW(GravaLinhaCustoPagar(m), EDatabaseError);
    EXPECT_EQ(Linhas(), 0);

    // A sum that differs from the value only beyond the second decimal passes.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,"
                           " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (901, 9001, 4, 11, 150.004)"));
    // 150.004 + 149.999 = 300.003, which is 300.00 to the cent. The rows are inserted directly so
    // that the third decimal reaches the table without passing through the store.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,"
                           " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (902, 9001, 4, 11, 149.999)"));
    EXPECT_FALSE(VerificaRateioPagar(9001, true));
    // Clears the two planted rows, so that the count at the end of the test sees just the line
    // stored next.
    Executa(QStringLiteral("DELETE FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"));

    // Deleting needs the right too.
    const GravacaoCustoPagar g3 = GravaLinhaCustoPagar(Linha(4, 11, 300));
    // The right is taken away after the line is stored, as storing needs the same right. The
    // refused delete must then leave the line in place.
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0"));
    EXPECT_EQ(ExcluiLinhaCustoPagar(g3.Id).Recusa.Mensagem,
              QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira !"));
    EXPECT_EQ(Linhas(), 1);
}

// Covers both halves of the rule for titles born of an invoice: the lines are derived from the
// invoice, and afterwards their commitment and object can be changed only there, while the amount
// stays open.
TEST_F(RateioCusto, InvoiceBornLinesKeepCommitmentAndObject)
{
    TituloDaNota();
    // The title has no line yet, which is reason enough to rebuild even with the flag false and no
    // new value given.
    const RecomposicaoCustoPagar r = GeraCustoTituloPagar(9001, EncodeDate(2024, 1, 12), false);
    ASSERT_TRUE(r.Executada) << r.Erro.toStdString();
    // 1000 over 100 + 200 + 33.33: 300.003 and 600.006 to the cent, the last line what is left.
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:300,00:M:71 4/12:600,01:M: 6/13:99,99:M:"));
    // 300.00 + 600.01 + 99.99 is exactly 1000: the last line takes the remainder, so the roundings
    // of the others cannot leave a cent undistributed.
    EXPECT_DOUBLE_EQ(LeTotaisCustoPagar(9001).ADistribuir, 0);

    // Nothing to do while lines exist and the value is the same.
    EXPECT_FALSE(GeraCustoTituloPagar(9001, EncodeDate(2024, 1, 12), false).Executada);

    // Ids follow the order of creation, so the smallest belongs to the 4/11 line, the one the
    // attempts below try to change and delete.
    const double primeira = Le(QStringLiteral("SELECT MIN(ID_CUSTO_TITULO_PAGAR) FROM ORLEX_FIN.CUSTO_TITULO_PAGAR")).toDouble();
    // The user's rights are not what stops these: the invoice is.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_FATURAMENTO = 'METODO_C'"));
    const QString trava = QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos "
                                         "originados de Notas de Entrada, é necessário ajustar a Distribuição "
                                         "Financeira da Nota!");
    EXPECT_EQ(GravaLinhaCustoPagar(Linha(4, 11, 1)).Recusa.Mensagem, trava); // new line
    LinhaCustoPagar l = Linha(6, 13, 300);
    // The line now carries the key of the stored 4/11 row but the pair 6/13, so it reads as a
    // change of commitment and object on an existing line.
    l.Id = primeira;
    EXPECT_EQ(GravaLinhaCustoPagar(l).Recusa.Mensagem, trava); // commitment and object changed
    l.Empenho = 4;
    // The delete goes by key alone; the half-changed line in l has no influence on it.
    EXPECT_EQ(ExcluiLinhaCustoPagar(primeira).Recusa.Mensagem, trava);
    // With commitment 4 and object 11 the line matches the stored pair again, and the amount is
    // the one difference the lock has to judge.
    l.ObjetoCusto = 11;
    l.Valor = 250; // the amount may change
    EXPECT_FALSE(GravaLinhaCustoPagar(l).Recusa);
    // The origin M survives the change, while the history is emptied because l carried no history
    // code. The sum is now 950, which again does not stop the store of a single line.
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:250,00:M: 4/12:600,01:M: 6/13:99,99:M:"));
}

// Checks that the rebuild joins a transaction already open instead of ending it. Whoever saves a
// title can then keep or drop the title and its lines as one.
TEST_F(RateioCusto, ARebuildInTheCallersTransactionGoesWithIt)
{
    TituloDaNota();
    // An old line that the rebuild must replace; its reappearance after the failure is the proof
    // that the replacement was undone.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,"
                           " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (900, 9001, 4, 11, 1000)"));
    // The window's save: the title's new value and the rebuild, then a later step fails.
    try {
        TTransactionGuard gravacao(&Base);
        // The flag and the new value make the rebuild run although a line exists. The scale is
        // 1500 / 333.33, giving 450.0045, 900.009 and the rest: 450.00, 900.01 and 149.99.
        const RecomposicaoCustoPagar r = GeraCustoTituloPagar(9001, EncodeDate(2024, 1, 12), true, 1500);
        ASSERT_TRUE(r.Executada) << r.Erro.toStdString();
        EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:450,00:M:71 4/12:900,01:M: 6/13:149,99:M:"));
        EXPECT_TRUE(Base.InTransaction()); // nothing of the caller's committed
        // The guard lives inside the try block, so unwinding destroys it uncommitted and rolls
        // back before the handler is entered. The expectations after the handler therefore read
        // the restored state.
        throw EDatabaseError(QStringLiteral("falha plantada depois da recomposição"), 0);
    } catch (const EDatabaseError &) {
    }
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:1000,00::"));
    // The value belongs to the same unit as the lines: a title left at 1500 over lines of 1000
    // would be out of balance.
    EXPECT_DOUBLE_EQ(Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.TITULO_PAGAR")).toDouble(), 1000);

    // A failing rebuild reports and undoes only itself: the caller's earlier work stays.
    Executa(QStringLiteral("DELETE FROM ORLEX_MAT.NOTA_ENTRADA_CUSTO"));
    {
        // Holds one statement made before the failing rebuild, to tell a rollback of the rebuild
        // alone from a rollback of everything.
        TTransactionGuard gravacao(&Base);
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET OBSERVACAO = 'ANTES DA RECOMPOSICAO'"));
        const RecomposicaoCustoPagar r = GeraCustoTituloPagar(9001, EncodeDate(2024, 1, 12), true, 1500);
        // The failure comes back in the result and not as an exception, so a caller that ignores
        // Executada would go on as if the lines had been rebuilt.
        EXPECT_FALSE(r.Executada);
        EXPECT_TRUE(r.Erro.startsWith(QStringLiteral("Erro ao atualizar a Distribuição Financeira. (")))
            << r.Erro.toStdString();
        EXPECT_TRUE(r.Erro.contains(QStringLiteral("não possui distribuição de custos"))) << r.Erro.toStdString();
        EXPECT_TRUE(Base.InTransaction());
        // Committing is still possible after the failed rebuild. The remark then persists, while
        // the old line and the value of 1000 stand as before.
        gravacao.Commit();
    }
    EXPECT_EQ(Le(QStringLiteral("SELECT OBSERVACAO FROM ORLEX_FIN.TITULO_PAGAR")).toString(),
              QStringLiteral("ANTES DA RECOMPOSICAO"));
    EXPECT_DOUBLE_EQ(Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.TITULO_PAGAR")).toDouble(), 1000);
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:1000,00::"));

    // Before the day the suite keeps invoices' lines, nothing is rebuilt.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET DATA_SISTEMA_CUSTO_NE = DATE '2024-02-01'"));
    EXPECT_FALSE(GeraCustoTituloPagar(9001, EncodeDate(2024, 1, 12), true).Executada);
}

// Distributes a title by the percentages of a stored table. The odd cent in 1000.01 is there to
// make the shares fall between cents.
TEST_F(RateioCusto, ApportionmentTable)
{
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET VALOR = 1000.01"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (8, 'SAFRA 50/30/20')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (9, 'INCOMPLETA')"));
    int id = 1;
    // Table 8 adds up to 100 per cent over three lines; table 9 stops at 60 and serves as the one
    // that must be refused.
    for (const char *item : {"8, 4, 11, 50", "8, 4, 12, 30", "8, 6, 13, 20", "9, 4, 11, 60"})
        Executa(QStringLiteral("INSERT INTO ORLEX_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO,"
                               " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (%1, %2)")
                    .arg(id++)
                    .arg(QString::fromLatin1(item)));
    // The blanks around the number are accepted, as the text arrives the way it was typed.
    EXPECT_EQ(DescricaoTabelaRateioPagar(QStringLiteral(" 8 ")), QStringLiteral("SAFRA 50/30/20"));
    // Text that is no number comes back as an ordinary refusal quoting the input, whereas the
    // incomplete table further down raises an exception. A caller has to be ready for both.
    EXPECT_EQ(IncluiCustoTabelaRateioPagar(QStringLiteral("oito"), 9001).Mensagem,
              QStringLiteral("\"oito\" não é um número de tabela de rateio válido."));
    EXPECT_FALSE(IncluiCustoTabelaRateioPagar(QString(), 9001)); // empty: nothing
    EXPECT_EQ(Linhas(), 0);
    EXPECT_THROW(IncluiCustoTabelaRateioPagar(QStringLiteral("9"), 9001), EDatabaseError);
    // The failed call leaves no line behind, not even the 60 per cent it could have placed.
    EXPECT_EQ(Linhas(), 0);
    // 50 per cent is 500.005 and goes up to 500.01, 30 per cent is 300.003 and goes to 300.00, and
    // the last line gets 1000.01 - 800.01 = 200.00. The total matches the title, so the check
    // before the save passes.
    ASSERT_FALSE(IncluiCustoTabelaRateioPagar(QStringLiteral("8"), 9001));
    // 500.005 and 300.003 to the cent; the last line what is left.
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:500,01:: 4/12:300,00:: 6/13:200,00::"));
    EXPECT_FALSE(VerificaRateioPagar(9001, true));
}

// With the unified chart on, a commitment is looked up as an account of the company, and that
// account decides which cost object a line may have. The test looks at the lookup first and then
// at what it does to stored lines.
TEST_F(RateioCusto, UnifiedChartAccountRules)
{
    // The switch is read by the rules that follow; with it off, the pair 4/12 used below would be
    // refused because the user has no right to object 12.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
    // Account 4 with a cost centre and one object (11); account 6 without a cost centre.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
                           " DESCRICAO, CODIGO_CONTA_CONTABIL, POSSUI_CENTRO_CUSTO) VALUES (1, 1, 4, 'ADUBOS', 40, 1)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
                           " DESCRICAO, CODIGO_CONTA_CONTABIL, POSSUI_CENTRO_CUSTO) VALUES (2, 1, 6, 'FRETES', 60, 0)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO (ID_CONTA_CONTABIL_OBJETO_CUSTO,"
                           " CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 40, 11)"));
    // The commitment is matched with the account's CONTA, here 4, and not with its
    // CODIGO_CONTA_CONTABIL, here 40; the object hangs on the latter.
    const ContaContabilEmpenhoPagar c4 = LeContaContabilEmpenhoPagar(4, 1);
    ASSERT_TRUE(c4.Existe);
    EXPECT_EQ(c4.PossuiObjetoCusto, 1);
    EXPECT_DOUBLE_EQ(c4.ObjetoUnico, 11);
    const ObjetoPelaContaPagar a4 = ObjetoPelaContaContabilPagar(c4, false);
    // The optional tells three outcomes apart: no value would mean the account imposes nothing, 0
    // clears the field, and any other number is the object to put in it.
    ASSERT_TRUE(a4.Objeto.has_value());
    EXPECT_DOUBLE_EQ(*a4.Objeto, 11);
    EXPECT_EQ(a4.Descricao, QStringLiteral("LAVOURA SOJA"));
    EXPECT_FALSE(a4.ObjetoLiberado);
    const ObjetoPelaContaPagar a6 = ObjetoPelaContaContabilPagar(LeContaContabilEmpenhoPagar(6, 1), false);
    ASSERT_TRUE(a6.Objeto.has_value());
    EXPECT_DOUBLE_EQ(*a6.Objeto, 0); // cleared and locked
    // No account with CONTA 5 was inserted, and the lookup says so by Existe without raising an
    // error.
    EXPECT_FALSE(LeContaContabilEmpenhoPagar(5, 1).Existe);

    // The only object is put on the line; an account without cost centre clears it; the user
    // checks do not bind an account of at most one object.
    LinhaCustoPagar l = Linha(4, 12, 100);
    // The line asks for object 12, which the user may not use, and is stored with 11, the
    // account's single object. The caller's choice is replaced, not refused.
    const GravacaoCustoPagar g = GravaLinhaCustoPagar(l);
    ASSERT_FALSE(g.Recusa) << g.Recusa.Mensagem.toStdString();
    // The account of commitment 6 has no cost centre, so object 13 is dropped and the column stays
    // null, seen as the gap after the slash in the string below.
    ASSERT_FALSE(GravaLinhaCustoPagar(Linha(6, 13, 200)).Recusa);
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:100,00:: 6/:200,00::"));
    // A commitment that is no account of the company.
    EXPECT_EQ(GravaLinhaCustoPagar(Linha(5, 0, 1)).Recusa.Mensagem,
              QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"));
    // Commitment 5 fails two checks, and the group is tested first. Moving it to the expense group
    // lets the second attempt reach the check on the account.
    Executa(QStringLiteral("UPDATE ORLEX_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 1 WHERE CODIGO_EMPENHO = 5"));
    EXPECT_EQ(GravaLinhaCustoPagar(Linha(5, 0, 1)).Recusa.Mensagem,
              QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la "
                             "no cadastro de Plano de Contas! "));
}

// Drives the dialog through its own handlers from an empty line to a stored one, then reopens that
// line. The handlers are called directly because setting a field's text does not stand for leaving
// the field.
TEST_F(RateioCusto, TheCostLineDialogAsTheUserRunsIt)
{
    // This parameter makes the history panel visible, which the script expects before it types a
    // history code.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES"
                           " ('p$_visualiza_historico_titulo_pagar', 1)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
                           " DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (1, 1, 4, 'ADUBOS E CORRETIVOS', 40)"));
    // Created without an owner, so the pointer alone frees it. It has to outlive both modal runs,
    // since the new line's key is read from it between them.
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Custo> f(TF_Titulo_Pagar_Detalhe_Custo::Create(nullptr));
    bool gravou = false;
    {
        orlex::test::TUiScript script;
        // The function is stored now and runs when NovaLinha shows the form further down. It
        // captures by reference, so everything it touches must still exist at that moment.
        script.OnModal([&](TForm *) {
            EXPECT_EQ(f->Caption(), QStringLiteral("Distribuição Financeira"));
            EXPECT_EQ(f->DBEdit1->Text(), QStringLiteral("300,00")); // the whole value proposed
            EXPECT_EQ(f->L_ADistribuir->Caption(), QStringLiteral("300,00"));
            EXPECT_EQ(f->Label3->Caption(), QStringLiteral("Empenho"));
            EXPECT_TRUE(f->Panelhistorico->Visible());
            {
                // The commitments the user may use, by the search.
                QStringList linhas;
                // A script nested in the running one answers the windows opened while it is in
                // scope; here that is the search window, which opens on top of the dialog.
                orlex::test::TUiScript busca;
                busca.OnModal([&](TForm *janela) {
                    auto *p = dynamic_cast<TF_PesquisaGlobal2 *>(janela);
                    // A failed ASSERT in a lambda leaves the lambda alone, not the test.
                    ASSERT_NE(p, nullptr);
                    for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                        linhas << p->Query->Fields(0)->AsString() + u'|' + p->Query->Fields(1)->AsString();
                    // The walk ended past the last row. Going back to the first makes ADUBOS the
                    // current row, and that is the one the dialog takes over on mrOk.
                    p->Query->First();
                    janela->SetModalResult(mrOk);
                });
                f->b_empenhoClick(f->b_empenho);
                // Commitment 5 is missing although it is linked to an object of the user: it
                // belongs to the revenue group, and the search offers expenses here.
                EXPECT_EQ(linhas, (QStringList{"ADUBOS|4", "FRETES|6"}));
            }
            EXPECT_EQ(f->DBEdit3->Text(), QStringLiteral("4"));
            EXPECT_EQ(f->L_DescricaoEmpenho->Caption(), QStringLiteral("(4) ADUBOS"));
            // An object the user may not use keeps the focus on it.
            f->DBEdit2->SetText(QStringLiteral("12"));
            {
                orlex::test::TUiScript aviso;
                aviso.Answer(mrOk);
                // The handler first shows its message and then aborts, and the abort is what keeps
                // the focus in the field. The answer has to be queued beforehand, as the message
                // waits for one.
                EXPECT_THROW(f->DBEdit2Exit(f->DBEdit2), EAbort);
                ASSERT_FALSE(aviso.Shown().empty());
                EXPECT_TRUE(aviso.Last().Request.Text.startsWith(QStringLiteral("Este objeto de custo pode não estar cadastrado")));
            }
            f->DBEdit2->SetText(QStringLiteral("11"));
            f->DBEdit2Exit(f->DBEdit2);
            EXPECT_EQ(f->L_DescricaoObjeto->Caption(), QStringLiteral("LAVOURA SOJA"));
            EXPECT_EQ(f->L_Conta_Contabil->Caption(), QStringLiteral("4 - ADUBOS E CORRETIVOS"));
            // Typed with the thousands point and decimal comma, and read as 1250.75. It exceeds
            // the title's 300 on purpose: the dialog accepts it and the remainder turns negative.
            f->DBEdit1->SetText(QStringLiteral("1.250,75"));
            f->DBEdit4->SetText(QStringLiteral("710"));
            f->DBEdit4Exit(f->DBEdit4);
            EXPECT_EQ(f->L_DescricaoHistorico->Caption(), QStringLiteral("COMPRA"));
            f->DBMemo1->SetText(QStringLiteral("Adubo de plantio da safra"));
            orlex::test::SavePicture(f.get(), QStringLiteral("TituloPagarDetalheCusto"));
            // A refusal of the checks keeps the dialog open, nothing written.
            Executa(QStringLiteral("UPDATE ORLEX_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 2 WHERE CODIGO_EMPENHO = 4"));
            {
                orlex::test::TUiScript recusa;
                recusa.Answer(mrOk);
                // The commitment's group was switched to revenue while the dialog was open. The
                // check has to look at the database on OK and not at what was valid when the
                // commitment was chosen.
                f->B_OKClick(f->B_OK);
                ASSERT_FALSE(recusa.Shown().empty());
                EXPECT_TRUE(recusa.Last().Request.Text.startsWith(QStringLiteral("O empenho deve pertencer")));
            }
            EXPECT_EQ(Linhas(), 0);
            Executa(QStringLiteral("UPDATE ORLEX_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 1 WHERE CODIGO_EMPENHO = 4"));
            // The same click with the group restored: the typed values survived the refusal, the
            // line is stored and the modal run ends.
            f->B_OKClick(f->B_OK);
        });
        // Blocks until the script has closed the dialog; the result tells whether a line was
        // stored.
        gravou = f->NovaLinha(9001);
    }
    EXPECT_TRUE(gravou);
    EXPECT_EQ(CustosDe(9001), QStringLiteral("4/11:1250,75::71"));
    // After a successful save the dialog's line holds the key of the new row, which is used to
    // open it again.
    const double id = f->Linha.Id;
    {
        // An existing line opens with its values; leaving changes nothing.
        orlex::test::TUiScript script;
        script.OnModal([&](TForm *) {
            EXPECT_EQ(f->DBEdit3->Text(), QStringLiteral("4"));
            EXPECT_EQ(f->DBEdit2->Text(), QStringLiteral("11"));
            EXPECT_EQ(f->L_DescricaoObjeto->Caption(), QStringLiteral("LAVOURA SOJA"));
            EXPECT_EQ(f->DBEdit4->Text(), QStringLiteral("710"));
            // The remainder counts the line being edited: 300 - 1250.75 = -950.75.
            EXPECT_EQ(f->L_ADistribuir->Caption(), QStringLiteral("-950,75"));
            f->B_CancelaClick(f->B_Cancela);
        });
        // Cancelling gives false, so the caller can tell that there is nothing to read again.
        EXPECT_FALSE(f->AlteraLinha(id));
    }
}

// The editability's inputs read for a stored title, and what they make of the detail.
TEST_F(RateioCusto, EditabilityInputsOfAStoredTitle)
{
    // The setup gives each input a value that differs from an empty one where possible, so a field
    // that was never read would show up.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET APROVACAO_PAGAMENTO = 1, CALCULO_FATURAMENTO = 'METODO_C'"));
    // The original due date is set relative to the database's current day, so the 5 days expected
    // below do not depend on when the test runs.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A', SEQUENCIAL_TRIBUTACAO_ENTRADA = 8,"
                           " DATA_VENCIMENTO_ORIGINAL = TRUNC(SYSDATE) + 5"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR) VALUES (1, 0)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
                           " CODIGO_TIPO_BAIXA, DATA) VALUES (1, 9001, 1, DATE '2024-01-12')"));
    EntradaEditabilidadePagar e = LeEntradaEditabilidadePagar(9001, TEstadoTituloPagar::Consulta, false, true);
    EXPECT_TRUE(e.AprovacaoPagamento);
    EXPECT_TRUE(e.MetodoC);
    EXPECT_FALSE(e.ReplicacaoDados);
    EXPECT_EQ(e.SituacaoAprovacao, QStringLiteral("A"));
    EXPECT_EQ(e.Origem, QStringLiteral("D"));
    EXPECT_TRUE(e.TributacaoEntrada);
    EXPECT_EQ(e.DiasAteVencimentoOriginal, 5);
    EXPECT_EQ(e.AlteraTituloPagar, 0);
    // An optional, because a user without an employee row is a different case from one whose flag
    // is 0; the emptiness is checked before the value is read.
    ASSERT_TRUE(e.AlterarDistribuicao.has_value());
    EXPECT_EQ(*e.AlterarDistribuicao, 1);
    EXPECT_TRUE(e.TemPagamentos);
    // The tax entry was needed to prove that it is read. It is switched off before the rules are
    // applied, so that the result rests on the remaining inputs.
    e.TributacaoEntrada = false;
    const EditabilidadePagar r = EditabilidadeDetalhePagar(e);
    EXPECT_TRUE(r.AlteraDistribuicao);
    // The groups are judged separately: on this approved title with payments the costs stay
    // editable while the header is locked.
    EXPECT_TRUE(GrupoEditavelPagar(r, TGrupoControlesPagar::Custos));
    EXPECT_TRUE(GrupoTravadoPagar(r, TGrupoControlesPagar::Cabecalho));
    // No employee row: the flag and the buttons stay as they were.
    Executa(QStringLiteral("DELETE FROM ORLEX_RH.FUNCIONARIO"));
    EXPECT_FALSE(LeEntradaEditabilidadePagar(9001, TEstadoTituloPagar::Consulta, false, true).AlterarDistribuicao);
    // A new title: only the configuration and the user.
    const EntradaEditabilidadePagar novo = LeEntradaEditabilidadePagar(0, TEstadoTituloPagar::Insercao, true, true);
    EXPECT_TRUE(novo.AprovacaoPagamento);
    EXPECT_FALSE(novo.TemPagamentos);
}

// Drives the tab through a whole sitting: including lines by a table, deleting one, and being
// refused once the right is gone. The counter of title saves runs through all three.
TEST_F(RateioCusto, TheCostTabAsTheUserRunsIt)
{
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (8, 'SAFRA 60/40')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO,"
                           " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (1, 8, 4, 11, 60)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO,"
                           " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (2, 8, 6, 13, 40)"));
    std::unique_ptr<TForm> janela(TForm::Create(nullptr));
    janela->SetCaption(QStringLiteral("Distribuição Financeira"));
    janela->SetClientWidth(680);
    janela->SetClientHeight(290);
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Custo> dialogo(TF_Titulo_Pagar_Detalhe_Custo::Create(nullptr));
    // Declared after the window and the dialog, so it is destroyed before them; it keeps a plain
    // pointer to the dialog, and the window is passed to it twice.
    TPaginaCustoPagar pagina(janela.get(), janela.get());
    int gravacoes = 0;
    // The tab knows its title only through this function, so the host can change the title without
    // telling the tab.
    pagina.Titulo = [] { return 9001.0; };
    // Counts the calls instead of storing anything. The tab asks for this save so that a title
    // exists before lines are attached to it.
    pagina.GravaTitulo = [&] { ++gravacoes; };
    pagina.Dialogo = dialogo.get();
    pagina.Abre();
    EXPECT_EQ(pagina.L_ADistribuir->Caption(), QStringLiteral("300,00"));
    {
        orlex::test::TUiScript script;
        // Queued before the click, since the question opens inside the handler and the click does
        // not return until it is answered.
        script.Answer(mrYes); // "Deseja incluir a Distribuição Financeira com base na Tabela SAFRA 60/40?"
        pagina.Edit2->SetText(QStringLiteral("8"));
        pagina.SpeedButton5Click(pagina.SpeedButton5);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela SAFRA 60/40?"));
    }
    EXPECT_EQ(pagina.Q_Custo_Titulo_Pagar->RecordCount(), 2);
    // After the inclusion the grid's query stands on the first line, 60 per cent of 300, that is
    // 4/11 with 180. The delete further down acts on this current row.
    EXPECT_EQ(pagina.Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))->AsString(),
              QStringLiteral("(11) LAVOURA SOJA"));
    EXPECT_EQ(pagina.Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))->AsString(),
              QStringLiteral("(4) ADUBOS"));
    EXPECT_EQ(pagina.L_Distribuido->Caption(), QStringLiteral("300,00"));
    EXPECT_EQ(pagina.L_ADistribuir->Caption(), QStringLiteral("0,00"));
    orlex::test::ShowActive(janela.get());
    orlex::test::SavePicture(janela.get(), QStringLiteral("TituloPagarDistribuicaoFinanceira"));
    {
        // Deleting the current line warns of what remains.
        orlex::test::TUiScript script;
        // Two answers in the order they are asked for: yes to the confirmation, then OK to the
        // warning. Removing 180 leaves 120 distributed, so 180 remain.
        script.Answer(mrYes);
        script.Answer(mrOk);
        pagina.b_excluiClick(pagina.b_exclui);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Atenção! Faltam 180 a serem distribuídos na apuração dos custos!!!"));
    }
    EXPECT_EQ(pagina.Q_Custo_Titulo_Pagar->RecordCount(), 1);
    {
        // Without the right nothing opens.
        Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0"));
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        pagina.b_adicionaClick(pagina.b_adiciona);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Usuário não possui permissão para adicionar a Distribuição Financeira !"));
        // The right is checked before the dialog is opened, so the user is not left to fill in a
        // line that would be refused on OK.
        EXPECT_TRUE(script.ModalForms().empty());
    }
    EXPECT_EQ(gravacoes, 1); // the title stored before the table; a refused add stores nothing
}

} // namespace
