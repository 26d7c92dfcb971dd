// The follow-up desk's print on the collection fixture: the report-type dialog's rules, the
// detailed report's rows (two latest comments per document, the cheques under their agent's
// region, open documents only), the summary's rows and global open position, and the pages of
// both read back from the PDF.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional_Sintetico.h"
#include "collection/U_Tipos_Relatorio.h"

#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/UiTest.h"

#include "platform/rtl/DateUtils.h"

#include <QTemporaryDir>

#include <memory>

using orlex::collection::TFiltrosAcompanhamento;
using orlex::test::TUiScript;

namespace {

// The three boxes after a sequence of clicks on a fresh dialog.
TEST(TiposRelatorio, ExactlyOneKindIsTickedAndTheCommentsFollowTheDetailedKind)
{
    // Qt widgets can only be built once an application object exists, so this call comes before
    // the first dialog is created.
    orlex::test::EnsureApplication();
    struct Caso {
        const char *nome;
        // Box numbers count from 1, and the loop below subtracts 1 to index the array of boxes. An
        // empty list checks the dialog as it opens.
        std::vector<int> cliques; // 1 "Analítico", 2 "Sintético", 3 "Imprimir Comentários"
        bool analitico, sintetico, comentarios, comentariosHabilitado;
    };
    // Clicking a ticked kind hands the tick to the other one, so {1} ends in the summary and {2,
    // 2} returns to the detailed kind. Passing through the summary unticks the comments and
    // disables their box. Going back enables the box but does not tick it again, which is why {2,
    // 1} expects comments false and enabled true.
    const Caso casos[] = {
        {"at start", {}, true, false, true, true},
        {"summary ticked", {2}, false, true, false, false},
        {"detailed unticked", {1}, false, true, false, false},
        {"summary then detailed", {2, 1}, true, false, false, true},
        {"summary unticked again", {2, 2}, true, false, false, true},
        {"comments unticked", {3}, true, false, false, true},
    };
    for (const Caso &c : casos) {
        // Each case gets a dialog of its own, so the ticks left by one click sequence cannot reach
        // the next. The unique_ptr owns the form because it is created without an owner.
        std::unique_ptr<TF_Tipos_Relatorio> d(TF_Tipos_Relatorio::Create(nullptr));
        orlex::test::ShowActive(d.get());
        TCheckBox *caixas[] = {d->CheckBox1, d->CheckBox2, d->CheckBox3};
        for (int clique : c.cliques)
            orlex::test::Click(caixas[clique - 1]);
        EXPECT_EQ(d->CheckBox1->Checked(), c.analitico) << c.nome;
        EXPECT_EQ(d->CheckBox2->Checked(), c.sintetico) << c.nome;
        EXPECT_EQ(d->CheckBox3->Checked(), c.comentarios) << c.nome;
        EXPECT_EQ(d->CheckBox3->Enabled(), c.comentariosHabilitado) << c.nome;
    }
}

TEST(TiposRelatorio, HeaderLinesShowAllForZeroCodesAndTheCriterionsWindow)
{
    // Region, team and agent are not assigned here, so the header has to show the texts for no
    // selection. The company text has blanks inside its brackets and the other three have none.
    TFiltrosAcompanhamento dias;
    dias.Criterio = 0;
    dias.DiasDe = 0;
    dias.DiasAte = 999;
    dias.DataTexto = QStringLiteral("10/05/2024");
    auto c = orlex::collection::MontaCabecalho(dias);
    EXPECT_EQ(c.Empresa, u"< Todas >");
    EXPECT_EQ(c.Regiao, u"<Todas>");
    EXPECT_EQ(c.Equipe, u"<Todas>");
    EXPECT_EQ(c.Agente, u"<Todos>");
    EXPECT_TRUE(c.NomeRegiao.isEmpty() && c.NomeEquipe.isEmpty() && c.NomeAgente.isEmpty());
    EXPECT_EQ(c.Criterio, u"Dias Atraso");
    // With criterion 0 the window is the pair of day counts joined by " a ". The date fields play
    // no part in this text.
    EXPECT_EQ(c.Janela, u"0 a 999");
    EXPECT_TRUE(c.MostraDe);
    EXPECT_EQ(c.Data, u"10/05/2024");

    // With criterion 2 the window text comes from Inicio and Fim, and MostraDe turns false. The
    // header's Agente is filled from the filter's Representante, code and name alike.
    TFiltrosAcompanhamento periodo;
    periodo.Empresas = QStringLiteral("1, 2");
    periodo.Regiao = 1;
    periodo.NomeRegiao = QStringLiteral("NORTE");
    periodo.Representante = 2;
    periodo.NomeRepresentante = QStringLiteral("JOAO");
    periodo.Criterio = 2;
    periodo.Inicio = EncodeDate(2024, 1, 11);
    periodo.Fim = EncodeDate(2024, 5, 9);
    c = orlex::collection::MontaCabecalho(periodo);
    EXPECT_EQ(c.Empresa, u"1, 2");
    EXPECT_EQ(c.Regiao, u"1");
    EXPECT_EQ(c.NomeRegiao, u"NORTE");
    EXPECT_EQ(c.Agente, u"2");
    EXPECT_EQ(c.NomeAgente, u"JOAO");
    EXPECT_EQ(c.Criterio, u"Vencimento");
    EXPECT_EQ(c.Janela, u"11/01/2024 a 09/05/2024");
    EXPECT_FALSE(c.MostraDe);
}

class RelatorioAcompanhamento : public TCobrancaTestDatabase {
protected:
    void SetUp() override
    {
        // The application object comes first, then the base class prepares the database, because
        // the inserts below run against that database.
        orlex::test::EnsureApplication();
        TCobrancaTestDatabase::SetUp();
        // Title 2: three comments (the oldest must not print); cheque 1: one, which must not
        // reach title 1 of the same key number.
        const char *comentarios[][4] = {
            {"1", "2", "NULL", "DATE '2024-04-12'"},
            {"2", "2", "NULL", "DATE '2024-04-20'"},
            {"3", "2", "NULL", "DATE '2024-05-02'"},
            {"4", "NULL", "1", "DATE '2024-04-25'"},
        };
        // Runs parallel to the rows above: text i belongs to comment row i. The texts are placed
        // between SQL quotes as they stand, so a text with an apostrophe would break the
        // statement.
        const char *textos[] = {"Primeiro contato sem retorno", "Cliente pediu boleto novo",
                                "Promessa de pagamento dia 15", "Cheque reapresentado"};
        // The limit 4 must follow the length of both arrays. Keys and dates go in without quotes,
        // which lets "NULL" and the DATE literals work as SQL. The arguments are passed to one arg
        // call, so a percent sign inside a text would not be taken for a placeholder.
        for (int i = 0; i < 4; ++i)
            Executa(QStringLiteral("INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER "
                                   "(ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
                                   "SEQUENCIAL_CHEQUE_PRE, COMENTARIO, DATA_OCORRENCIA, USUARIO) "
                                   "VALUES (%1, %2, %3, '%4', %5, 'MSILVA')")
                        .arg(QLatin1String(comentarios[i][0]), QLatin1String(comentarios[i][1]),
                             QLatin1String(comentarios[i][2]), QString::fromUtf8(textos[i]),
                             QLatin1String(comentarios[i][3])));
        // A cheque of customer 102 (region 1) by agent 3, who works only in region 2: the list
        // shows it by the customer's region, the report does not.
        Executa(QStringLiteral(
            "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, "
            "CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) VALUES (2, 1, 1, 102, 3, 2, 341, "
            "'000452', 275, DATE '2024-03-20', DATE '2024-04-22')"));
    }
    void TearDown() override
    {
        // The handlers installed by the tests capture locals of the test body by reference. They
        // must be dropped here, since those locals are already gone.
        orlex::report::SetPreviewHandler(nullptr);
        TCobrancaTestDatabase::TearDown();
    }

    static TFiltrosAcompanhamento Dias(int de, int ate)
    {
        // Builds a days-late filter counted back from 10/05/2024. Data and DataTexto are separate
        // fields and must name the same day. Example: Dias(30, 999) has its lower bound at a due
        // date of 10/04/2024, which is 30 days earlier.
        TFiltrosAcompanhamento f;
        f.Criterio = 0;
        f.DiasDe = de;
        f.DiasAte = ate;
        f.Data = EncodeDate(2024, 5, 10);
        f.DataTexto = QStringLiteral("10/05/2024");
        return f;
    }

    // The report's rows as "T<key>" or "C<key>" with the row's comment (empty without).
    static QStringList Linhas(TF_Relatorio_Acompanhamento_Operacional *r)
    {
        // Walks the whole query from its first row and leaves it at the end, so a caller that
        // wants to read a row afterwards must move the cursor again.
        QStringList linhas;
        TQuery *q = r->Q_Relatorio;
        for (q->First(); !q->Eof(); q->Next()) {
            // A cheque key other than zero marks the row as a cheque, and otherwise the title key
            // is used. The letter is needed because title 1 and cheque 1 share the same number.
            const bool cheque = q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsInteger() != 0;
            // The blank is added even when there is no comment, so a bare title 1 reads "T1 " with
            // a trailing space. A title with two comments yields two entries.
            linhas << (cheque ? QStringLiteral("C") : QStringLiteral("T")) +
                          q->FieldByName(cheque ? QStringLiteral("SEQUENCIAL_CHEQUE_PRE")
                                                : QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                              ->AsString() +
                          u' ' + q->FieldByName(QStringLiteral("COMENTARIO"))->AsString();
        }
        return linhas;
    }
};

TEST_F(RelatorioAcompanhamento, RowsKeepTheTwoLatestCommentsPerDocumentAndTheAgentsRegion)
{
    std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional> r(
        TF_Relatorio_Acompanhamento_Operacional::Create(nullptr));
    // The filter leaves Cheques at its initial value, under which the cheque rows are part of the
    // result. The second half of the test turns it off.
    r->AbreConsulta(Dias(0, 999));
    const QStringList linhas = Linhas(r.get());
    // Ordered by agent, customer, due date; within a document the newest comment first.
    EXPECT_TRUE(linhas.contains(u"T2 Promessa de pagamento dia 15"_qs)) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(linhas.contains(u"T2 Cliente pediu boleto novo"_qs));
    EXPECT_FALSE(linhas.contains(u"T2 Primeiro contato sem retorno"_qs));
    // indexOf gives -1 for a missing entry, which would pass this comparison if the newest comment
    // were absent. The contains checks above rule that out.
    EXPECT_LT(linhas.indexOf(u"T2 Promessa de pagamento dia 15"_qs),
              linhas.indexOf(u"T2 Cliente pediu boleto novo"_qs));
    EXPECT_TRUE(linhas.contains(u"C1 Cheque reapresentado"_qs));
    EXPECT_TRUE(linhas.contains(u"T1 "_qs)); // the cheque's comment stays with the cheque
    // The blank at the end of the pattern keeps "C2 " from also matching keys such as 20. Cheque 2
    // is the one inserted in SetUp for agent 3.
    EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^C2 "))).size(), 0);
    EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^T8 "))).size(), 0); // paid
    // Without the cheques the titles remain and the cheque branch is gone.
    TFiltrosAcompanhamento semCheques = Dias(0, 999);
    semCheques.Cheques = false;
    // The same form is opened a second time, so this also checks that the new filter replaces the
    // earlier rows instead of adding to them.
    r->AbreConsulta(semCheques);
    const QStringList titulos = Linhas(r.get());
    EXPECT_EQ(titulos.filter(QRegularExpression(QStringLiteral("^C"))).size(), 0);
    EXPECT_TRUE(titulos.contains(u"T2 Cliente pediu boleto novo"_qs));
}

TEST_F(RelatorioAcompanhamento, RulerCriterionHoldsOnlyDocumentsDueBeforeToday)
{
    std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional> r(
        TF_Relatorio_Acompanhamento_Operacional::Create(nullptr));
    // Inicio and Fim stay unset, so the reference date 10/05/2024 is what the rows are held
    // against. The comparison is strict: a document due on that very day makes the test fail.
    TFiltrosAcompanhamento f = Dias(0, 0);
    f.Criterio = 2;
    r->AbreConsulta(f);
    TQuery *q = r->Q_Relatorio;
    // An empty result would let the loop below pass without checking anything, so the test stops
    // here in that case.
    ASSERT_FALSE(q->IsEmpty());
    for (q->First(); !q->Eof(); q->Next())
        EXPECT_LT(q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime(),
                  EncodeDate(2024, 5, 10))
            << q->FieldByName(QStringLiteral("DOCUMENTO"))->AsString().toStdString();
}

// From the desk: the dialog, then the detailed report's pages; the comments print only when
// asked, and the values of a document count once in the agent's subtotal either way.
TEST_F(RelatorioAcompanhamento, DeskPrintsTheDetailedReportWithOrWithoutComments)
{
    auto *desk = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
    // The smart pointer owns the desk and frees it when the test ends, while the raw pointer only
    // keeps the calls short.
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> dono(desk);
    orlex::test::ShowActive(desk);
    desk->CBCriterio->SetItemIndex(0);
    // The index was set in code, so the change handler is called by hand to let the desk react as
    // it does to a user's choice.
    desk->CBCriterioChange(desk->CBCriterio);
    // Title 2, due 10/04, is exactly 30 days late on 10/05. Its presence in the pages therefore
    // also shows that the lower bound is inclusive.
    desk->CurrencyEdit1->SetValue(30);
    desk->CurrencyEdit2->SetValue(999);
    desk->AdrockDateTimeEdit1->SetDate(EncodeDate(2024, 5, 10));
    QTemporaryDir pasta;
    // Each pass writes a file of its own, so the pages of the first run cannot satisfy the checks
    // of the second.
    for (const bool comentarios : {true, false}) {
        const QString pdf = pasta.filePath(comentarios ? u"com.pdf"_qs : u"sem.pdf"_qs);
        // The report is exported where a preview would open. The lambda refers to this pass's file
        // name, and the next pass installs a new handler before it clicks.
        orlex::report::SetPreviewHandler([&](TQuickRep *r) { r->ExportToPdf(pdf); });
        TUiScript script;
        // The answer must be queued before the print button is clicked, because the click opens a
        // modal dialog and does not return until that dialog closes.
        script.OnModal([comentarios](TForm *f) {
            auto *d = dynamic_cast<TF_Tipos_Relatorio *>(f);
            ASSERT_NE(d, nullptr);
            // The comments box starts ticked, so a single click unticks it and no click is needed
            // for the pass with comments.
            if (!comentarios)
                orlex::test::Click(d->CheckBox3);
            orlex::test::Click(d->B_OK);
        });
        orlex::test::Click(desk->b_imprime);
        // The choice is read after the dialog has closed, so it has to survive the form that took
        // it.
        EXPECT_EQ(orlex::collection::ImprimeComentarios(), comentarios);
        const QString texto = orlex::test::PdfText(pdf);
        ASSERT_FALSE(texto.isEmpty());
        for (const char *fixo :
             {"Acompanhamento de Inadimplência Operacional - Analítico", "FIN070",
              "Resultado considerando Permissão de Região de Venda", "< Todas >", "<Todas>",
              "<Todos>", "Dias Atraso", "30 a 999", "Usuário:", "MSILVA", "Valor Original",
              "Situação do Cliente", "TOTAL", "1002/1", "AGROPECUARIA RIO CLARO LTDA"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(fixo))) << fixo;
        EXPECT_EQ(texto.contains(u"Promessa de pagamento dia 15"_qs), comentarios);
        EXPECT_EQ(texto.contains(u"Cliente pediu boleto novo"_qs), comentarios);
        EXPECT_FALSE(texto.contains(u"Primeiro contato sem retorno"_qs));
        // Title 2 of 2,500.00 is agent 1's with title 5 of 3,000.00: its two comment rows do
        // not double it in the subtotal.
        EXPECT_TRUE(texto.contains(u"5.500,00"_qs)) << texto.toStdString();
    }
}

// Customer 102 in the days window 30..999: titles 3 (800.00, 45 days) and 4 (1,200.00, 90
// days) are pending; its global position with the cheques covers every unsettled title (also
// 8, paid by a line, and 12 to 14 outside the window) and both cheques (also the one of agent
// 3, outside the user's visibility); without them only the window's open titles.
TEST_F(RelatorioAcompanhamento, SummaryRowsCarryTheCustomersGlobalOpenPosition)
{
    struct Caso {
        bool cheques;
        double valorAberto;
        int quantidade;
    };
    // With cheques, titles 3, 4, 12, 13 and 14 and the two cheques add up to 4,275.00. Title 8
    // adds nothing to the value but still counts, which gives 6 titles and 2 cheques, 8 in all.
    // Without cheques, titles 3 and 4 give 2,000.00 and a count of 2.
    for (const Caso c : {Caso{true, 800 + 1200 + 500 + 550 + 600 + 350 + 275, 8},
                         Caso{false, 2000, 2}}) {
        std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional_Sintetico> r(
            TF_Relatorio_Acompanhamento_Operacional_Sintetico::Create(nullptr));
        TFiltrosAcompanhamento f = Dias(30, 999);
        f.Cheques = c.cheques;
        r->AbreConsulta(f, EncodeDate(2024, 5, 10));
        TQuery *q = r->Q_Relatorio;
        // Set when the customer's row is met. Without it, a result that lacks customer 102 would
        // skip every check and pass.
        bool achou = false;
        for (q->First(); !q->Eof(); q->Next()) {
            if (q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger() != 102)
                continue;
            achou = true;
            EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(), c.valorAberto,
                        0.005)
                << c.cheques;
            EXPECT_EQ(q->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(), c.quantidade)
                << c.cheques;
            // The pending figures are the same in both cases, because the cheque option changes
            // the global position and not the window. They cover titles 3 and 4, and the delay of
            // 90 days is title 4's, the longer of the two.
            EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_PENDENCIA"))->AsFloat(), 2000, 0.005);
            EXPECT_EQ(q->FieldByName(QStringLiteral("ATRASO_PENDENCIA"))->AsInteger(), 2);
            EXPECT_EQ(q->FieldByName(QStringLiteral("ATRASO"))->AsInteger(), 90);
            EXPECT_EQ(q->FieldByName(QStringLiteral("BLOQUEIO_CLIENTE"))->AsString(), u"ATIVO");
        }
        EXPECT_TRUE(achou) << c.cheques;
    }
}

// Under the ruler without the cheques the summary lists the ruler's titles (due before today).
TEST_F(RelatorioAcompanhamento, SummaryUnderTheRulerWithoutChequesListsTheRulersTitles)
{
    std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional_Sintetico> r(
        TF_Relatorio_Acompanhamento_Operacional_Sintetico::Create(nullptr));
    TFiltrosAcompanhamento f = Dias(0, 0);
    // The criterion replaces the days window, so the zeros passed to Dias do not limit the rows.
    // The expected value is 800.00 + 1,200.00 + 600.00 = 2,600.00.
    f.Criterio = 2;
    f.Cheques = false;
    r->AbreConsulta(f, EncodeDate(2024, 5, 10));
    TQuery *q = r->Q_Relatorio;
    ASSERT_FALSE(q->IsEmpty());
    bool achou = false;
    for (q->First(); !q->Eof(); q->Next()) {
        if (q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger() != 102)
            continue;
        achou = true;
        // Titles 3, 4 and 14 are due before 10/05; 12 (today) and 13 (tomorrow) are not.
        EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(), 2600, 0.005);
    }
    EXPECT_TRUE(achou);
}

TEST_F(RelatorioAcompanhamento, DeskPrintsTheSummaryReport)
{
    auto *desk = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> dono(desk);
    orlex::test::ShowActive(desk);
    desk->CBCriterio->SetItemIndex(0);
    desk->CBCriterioChange(desk->CBCriterio);
    desk->CurrencyEdit1->SetValue(30);
    desk->CurrencyEdit2->SetValue(999);
    desk->AdrockDateTimeEdit1->SetDate(EncodeDate(2024, 5, 10));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u"sintetico.pdf"_qs);
    orlex::report::SetPreviewHandler([&](TQuickRep *r) { r->ExportToPdf(pdf); });
    TUiScript script;
    script.OnModal([](TForm *f) {
        auto *d = dynamic_cast<TF_Tipos_Relatorio *>(f);
        ASSERT_NE(d, nullptr);
        // One click is enough to switch kinds, since ticking the summary unticks the detailed
        // report.
        orlex::test::Click(d->CheckBox2);
        orlex::test::Click(d->B_OK);
    });
    orlex::test::Click(desk->b_imprime);
    // Nobody touched the comments box. It reads false because choosing the summary clears it.
    EXPECT_FALSE(orlex::collection::ImprimeComentarios());
    const QString texto = orlex::test::PdfText(pdf);
    // 4.275,00 is customer 102's global open position and 2.000,00 its pending value, the amounts
    // worked out in the summary rows test, here in the printed number format.
    for (const char *fixo :
         {"Acompanhamento de Inadimplência Gerencial - Sintético", "FIN071", "Pendência Global",
          "Total Aberto", "Qtde Tit.", "Qtde Pend", "AGROPECUARIA RIO CLARO LTDA", "4.275,00",
          "2.000,00", "TOTAL", "Usuário:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(fixo))) << fixo << "\n"
                                                              << texto.toStdString();
}

// Cancel prints nothing.
TEST_F(RelatorioAcompanhamento, CancelPrintsNothing)
{
    auto *desk = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> dono(desk);
    orlex::test::ShowActive(desk);
    // Counts the calls to the preview handler, so a report that printed despite the cancel would
    // leave it above zero.
    int previstos = 0;
    orlex::report::SetPreviewHandler([&](TQuickRep *) { ++previstos; });
    TUiScript script;
    script.OnModal([](TForm *f) { orlex::test::Click(static_cast<TF_Tipos_Relatorio *>(f)->B_Cancela); });
    orlex::test::Click(desk->b_imprime);
    EXPECT_EQ(previstos, 0);
}

} // namespace
