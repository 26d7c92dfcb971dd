// The customer history's chart windows from the statistics page's "G&ráfico": the products
// bars from the products page's rows, the invoiced value per month of the screen's company
// across a year end, an empty period, and the chart printed on a landscape page read back with
// pdftotext.
#include "collection/HistoricoClienteEstatisticas.h"
#include "collection/U_Grafico_Pedido.h"
#include "collection/U_Grafico_Produto.h"

#include "platform/db/Fields.h"
#include "platform/report/ReportOutput.h"
#include "tests/collection/HistoricoClienteTeste.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/UiTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orlex::collection::TPaginaEstatisticas;
using orlex::test::TUiScript;

namespace {

// Drives the statistics page's chart action on a small scratch database and inspects the window it
// opens. SetUp inserts these master rows, then an order and an invoice for each note, and prepares
// a detail for customer 100 over three months. The Grafico helper runs the action for a named
// sheet, passes the window to the test's callback and closes it afterwards. Pontos flattens a
// chart's first series into strings, so that labels, values and order are compared in one step.
// The printing tests also replace the global print dialog handler and put the earlier one back.
const char *const kFixturaGrafico[] = {
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA)"
    " VALUES (1, 'AGRO SANTA HELENA LTDA', 1)",
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA)"
    " VALUES (2, 'LATICINIOS VALE VERDE LTDA', 1)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
    " VALUES (100, 'FAZENDA BOA VISTA', 'J', '11222333000181')",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
    " VALUES (200, 'AGRO SUL', 'J', '11444777000161')",
    "INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL)"
    " VALUES (1, 'REPRESENTACOES NORTE')",
    "INSERT INTO ORLEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO)"
    " VALUES (1, 'VENDA')",
};

// Invoices: key, company, customer, issue, value, situation. Written out of date order.
struct NotaFixtura {
    // The same number serves as the key of the order, the key of the invoice and the invoice
    // number.
    int Chave;
    int Empresa;
    int Cliente;
    const char *Emissao;
    double Valor;
    // A null pointer is written as SQL NULL, which is how an invoice without any situation gets
    // into the table.
    const char *Situacao;
};
// For company 1 and customer 100 the expected sums are 1200.50 in November, 800 + 200 = 1000 in
// December and 300 in January. Notes 5 to 8 all fall in December, each with its own large value,
// so one that slipped through would show in that month's sum.
const NotaFixtura kNotas[] = {
    {1, 1, 100, "2026-01-20 15:30:00", 300, "E"},  {2, 1, 100, "2025-11-03 09:00:00", 1200.5, "E"},
    {3, 1, 100, "2025-12-31 23:10:00", 800, "E"},  {4, 1, 100, "2025-12-01 08:00:00", 200, nullptr},
    {5, 2, 100, "2025-12-10 08:00:00", 9000, "E"}, // another company
    {6, 1, 100, "2025-12-11 08:00:00", 7000, "C"}, // cancelled
    {7, 1, 100, "2025-12-12 08:00:00", 6000, "R"}, // refused
    {8, 1, 200, "2025-12-13 08:00:00", 5000, "E"}, // another customer
};

// Every test gets its own fixture object, so the database, the detail and the page start afresh
// and a test may change company or period freely.
class Graficos : public ::testing::Test {
protected:
    // Runs once before the first fixture object is built. SetUp would come later than the
    // construction of the Pagina member.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Db = std::make_unique<orlex::test::TBaseHistoricoTeste>();
        // The master rows go in first because the orders below refer to company, customer,
        // representative and category by code.
        for (const char *sql : kFixturaGrafico)
            Db->Executa(QString::fromUtf8(sql));
        for (const NotaFixtura &n : kNotas) {
            // The invoice insert carries no customer code, so the customer is reached through the
            // order. That is why each note needs an order of its own.
            Db->Executa(QStringLiteral("INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO,"
                                       " CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
                                       " SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO)"
                                       " VALUES (%1, %2, %3, 1, 1, 'F')")
                            .arg(n.Chave)
                            .arg(n.Empresa)
                            .arg(n.Cliente));
            // QString::arg replaces every occurrence of the lowest marker, so one key fills all
            // three %1 places. The quotes around the situation come with the argument and not from
            // the template, since NULL has to stay unquoted.
            Db->Executa(
                QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA,"
                               " CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO, VALOR_TOTAL,"
                               " SEQUENCIAL_PEDIDO, SITUACAO)"
                               " VALUES (%1, %2, %1, TO_DATE('%3', 'YYYY-MM-DD HH24:MI:SS'),"
                               " %4, %1, %5)")
                    .arg(n.Chave)
                    .arg(n.Empresa)
                    .arg(QLatin1String(n.Emissao))
                    .arg(n.Valor)
                    .arg(n.Situacao ? QStringLiteral("'%1'").arg(QLatin1String(n.Situacao))
                                    : QStringLiteral("NULL")));
        }
        Detalhe = std::make_unique<orlex::test::TDetalheHistoricoTeste>();
        Detalhe->DefineCliente(100, QStringLiteral("FAZENDA BOA VISTA"),
                               QStringLiteral("11222333000181"), QString());
        // The scope holds customer 100 alone, and the period from 1 November to 31 January takes
        // in the dates of all eight notes. What is left out of the chart is therefore left out by
        // company, customer or situation.
        Detalhe->PreencheEscopo({100});
        Detalhe->Inicio = QDate(2025, 11, 1);
        Detalhe->Fim = QDate(2026, 1, 31);
        Pagina.Cria(*Detalhe);
    }
    void TearDown() override
    {
        // The detail is released while the database still exists, the reverse of the order in
        // SetUp.
        Detalhe.reset();
        Db.reset();
    }
    // "G&ráfico" on the sheet; the window shown is looked at by the action, then closed.
    void Grafico(const char *folha, const std::function<void(TForm *)> &olha)
    {
        TUiScript script;
        // An ASSERT that fails inside olha returns from olha alone, so the line after it still
        // closes the window.
        script.OnModal([&](TForm *f) {
            olha(f);
            f->SetModalResult(mrCancel);
        });
        EXPECT_TRUE(Pagina.Grafico(Detalhe->Pagina(QLatin1String(folha))));
        // The checks live in the callback and would be skipped silently if no window came up;
        // counting exactly one window rules that out.
        ASSERT_EQ(script.ModalForms().size(), 1u);
    }
    // Gives each point as label, equals sign and value with two decimals, for example
    // "12/2025=1000.00", in the order the chart holds them.
    static QStringList Pontos(const orlex::ui::TChartData &d)
    {
        QStringList r;
        for (const orlex::ui::TChartPoint &p : d.Series.at(0).Points)
            r << p.Label + u'=' + QString::number(p.Y, 'f', 2);
        return r;
    }
    std::unique_ptr<orlex::test::TBaseHistoricoTeste> Db;
    std::unique_ptr<orlex::test::TDetalheHistoricoTeste> Detalhe;
    TPaginaEstatisticas Pagina;
};

TEST_F(Graficos, OnlyTheInvoicesAndProductsPagesDraw)
{
    TUiScript script;
    // For these sheets the action returns false and opens nothing, so no modal callback is
    // registered.
    for (const char *folha : {"TabSheet1", "TabSheet7", "TabSheet4"})
        EXPECT_FALSE(Pagina.Grafico(Detalhe->Pagina(QLatin1String(folha)))) << folha;
    EXPECT_TRUE(script.ModalForms().empty());
}

TEST_F(Graficos, InvoicesPerMonthInOrderAcrossTheYearEndForTheCompany)
{
    Grafico("TabSheet3", [&](TForm *f) {
        auto *j = dynamic_cast<TF_Grafico_Pedido *>(f);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->Caption(), QStringLiteral("Gráfico Pedido"));
        const orlex::ui::TChartData &d = j->DBChart1->Data();
        // Company 1 only; cancelled and refused invoices and other customers left out; the
        // last hour of 31/12 counts in December.
        EXPECT_EQ(Pontos(d),
                  (QStringList{QStringLiteral("11/2025=1200.50"), QStringLiteral("12/2025=1000.00"),
                               QStringLiteral("01/2026=300.00")}));
        EXPECT_EQ(d.Title, QStringList{QStringLiteral(
                               "Cliente: FAZENDA BOA VISTA - Periodo: 01/11/2025 a 31/01/2026")});
        EXPECT_EQ(d.Foot, QStringLiteral("Período"));
        EXPECT_EQ(d.Series.at(0).Kind, orlex::ui::TChartSeriesKind::Line);
        EXPECT_TRUE(d.Series.at(0).Pointer);
        EXPECT_EQ(j->QueryGrafico->FieldByName(QStringLiteral("VALOR"))->DisplayFormat(),
                  QStringLiteral("###,###,##0.00"));
        orlex::test::SavePicture(f, QStringLiteral("historico-grafico-pedido"));
    });
    // The company is changed after the page was created on this detail, so the second chart shows
    // that it is read at drawing time. Only note 5 belongs to company 2, which leaves the single
    // point 9000.00.
    Detalhe->Empresa = 2;
    Grafico("TabSheet3", [&](TForm *f) {
        auto *j = dynamic_cast<TF_Grafico_Pedido *>(f);
        EXPECT_EQ(Pontos(j->DBChart1->Data()), QStringList{QStringLiteral("12/2025=9000.00")});
    });
}

TEST_F(Graficos, EmptyPeriodDrawsAnEmptyChartWithItsTitle)
{
    // No note is dated in the first quarter of 2024. The series must still be there, with no
    // points in it, and the title must still name the period.
    Detalhe->Inicio = QDate(2024, 1, 1);
    Detalhe->Fim = QDate(2024, 3, 31);
    Grafico("TabSheet3", [&](TForm *f) {
        auto *j = dynamic_cast<TF_Grafico_Pedido *>(f);
        EXPECT_TRUE(j->DBChart1->Data().Series.at(0).Points.empty());
        EXPECT_EQ(j->DBChart1->Data().Title,
                  QStringList{QStringLiteral(
                      "Cliente: FAZENDA BOA VISTA - Periodo: 01/01/2024 a 31/03/2024")});
        orlex::test::SavePicture(f, QStringLiteral("historico-grafico-pedido-vazio"));
    });
}

TEST_F(Graficos, ProductsBarsFromTheProductsPage)
{
    // The rows are neither in alphabetical order nor largest first, so a chart that sorted them
    // either way would fail the comparison below.
    const std::pair<const char *, double> produtos[] = {
        {"SAL MINERAL 30KG - 12 - SC", 4},
        {"RACAO BOVINOS 40KG - 7 - SC", 25},
        {"ARAME FARPADO 500M - 3 - RL", 120},
    };
    // The rows are put straight into the page's data set; the chart takes its bars from there and
    // not from the invoice tables.
    for (const auto &[descricao, quantidade] : produtos) {
        Detalhe->ProdutosDs->Append();
        Detalhe->ProdutosDs->FieldByName(QStringLiteral("DESCRICAO_GRAFICO"))
            ->SetAsString(QString::fromLatin1(descricao));
        Detalhe->ProdutosDs->FieldByName(QStringLiteral("QUANTIDADE"))->SetAsFloat(quantidade);
        Detalhe->ProdutosDs->Post();
    }
    // Puts the cursor back on the first row after the appends, as the starting point for the
    // position check at the end.
    Detalhe->ProdutosDs->First();
    Grafico("TabSheet6", [&](TForm *f) {
        auto *j = dynamic_cast<TF_Grafico_Produto *>(f);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->Caption(), QStringLiteral("Gráfico Produto"));
        const orlex::ui::TChartData &d = j->DBChart1->Data();
        EXPECT_EQ(Pontos(d), (QStringList{QStringLiteral("SAL MINERAL 30KG - 12 - SC=4.00"),
                                          QStringLiteral("RACAO BOVINOS 40KG - 7 - SC=25.00"),
                                          QStringLiteral("ARAME FARPADO 500M - 3 - RL=120.00")}));
        EXPECT_EQ(d.Series.at(0).Kind, orlex::ui::TChartSeriesKind::HorizontalBar);
        EXPECT_TRUE(d.Series.at(0).ColorEachPoint);
        EXPECT_EQ(d.Series.at(0).ValueFormat, QStringLiteral("#,##0"));
        EXPECT_EQ(d.Foot, QStringLiteral("Quantidades"));
        EXPECT_EQ(d.Title, QStringList{QStringLiteral(
                               "Cliente: FAZENDA BOA VISTA - Periodo: 01/11/2025 a 31/01/2026")});
        orlex::test::SavePicture(f, QStringLiteral("historico-grafico-produto"));
    });
    // Drawing goes through all three rows of the page's own data set, yet the user's current row
    // must be the same afterwards.
    EXPECT_EQ(Detalhe->ProdutosDs->RecNo(), 1);
}

TEST_F(Graficos, PrintedChartIsALandscapePageWithItsTexts)
{
    // The folder and the PDF in it are deleted when this object goes out of scope, so everything
    // is read back within the test.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("grafico.pdf"));
    // Stands in for the print dialog: it receives the page count, sends the output to a PDF file
    // and returns true to go ahead. It refers to locals of this test, so the earlier handler is
    // put back as soon as the window has closed.
    auto anterior = orlex::report::SetPrintDialogHandler(
        [&](orlex::report::TPrintChoice &escolha, int paginas) {
            EXPECT_EQ(paginas, 1);
            escolha.PdfFile = pdf;
            return true;
        });
    Grafico("TabSheet3", [&](TForm *f) {
        auto *j = dynamic_cast<TF_Grafico_Pedido *>(f);
        EXPECT_EQ(j->b_imprime->Caption(), QStringLiteral("&Imprime"));
        EXPECT_EQ(j->b_imprime->Hint(), QStringLiteral("Imprime o relatório"));
        // The click has to happen inside the callback, while the window is still open.
        j->b_imprime->Click();
    });
    orlex::report::SetPrintDialogHandler(anterior);
    // Fatal on purpose, since every check below reads this file.
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = orlex::test::PdfText(pdf);
    EXPECT_TRUE(texto.contains(
        QStringLiteral("Cliente: FAZENDA BOA VISTA - Periodo: 01/11/2025 a 31/01/2026")))
        << texto.toStdString();
    for (const char *rotulo : {"11/2025", "12/2025", "01/2026", "Período"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(rotulo))) << rotulo;
    EXPECT_EQ(orlex::test::PdfPageCount(pdf), 1);
    // The size is in points: A4 on its side is 297 by 210 mm, which at 72 points to 25.4 mm gives
    // about 842 by 595. Portrait would have the two numbers swapped.
    EXPECT_TRUE(orlex::test::PdfPageSize(pdf).startsWith(QStringLiteral("842 x 595")))
        << orlex::test::PdfPageSize(pdf).toStdString();
    orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 60),
                             QStringLiteral("historico-grafico-pedido-impresso"));
}

TEST_F(Graficos, CancelledPrintDialogWritesNothing)
{
    QTemporaryDir pasta;
    // Returning false is the answer of a user who cancels the dialog.
    auto anterior = orlex::report::SetPrintDialogHandler(
        [](orlex::report::TPrintChoice &, int) { return false; });
    Grafico("TabSheet6",
            [&](TForm *f) { dynamic_cast<TF_Grafico_Produto *>(f)->b_imprime->Click(); });
    // The handler is global, so it is restored here before other tests print.
    orlex::report::SetPrintDialogHandler(anterior);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

} // namespace
