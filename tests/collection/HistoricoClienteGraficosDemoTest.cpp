// The customer history's monthly invoices chart on the demo database: its points are the demo
// customer's invoices of company 1 summed per month, read here on their own, in chronological
// order across the year end, without the cancelled one; the window is kept as a picture.
#include "collection/HistoricoClienteEstatisticas.h"
#include "collection/U_Grafico_Pedido.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Chart.h"
#include "tests/collection/HistoricoClienteTeste.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QMap>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the invoices chart against sums worked out here from a separate query. The invoice rows
// are added up in a map keyed by year and month, and their earliest and latest dates become the
// period handed to the detail. The map is then written out as label and value strings, and the
// modal callback turns the chart's points into strings of the same form. The callback gathers
// points and title while the window is open; they are compared once the chart call has returned.
TEST(HistoricoGraficosNoDemo, TheInvoicesChartSumsTheDemoCustomersInvoicesPerMonth)
{
    orlex::test::EnsureApplication();
    auto conexao = orlex::test::OpenDemoCopy();
    conexao->Context().Empresa = 1;
    TDatabase base;
    base.SetDatabaseName(QStringLiteral("Data_Base"));
    base.SetHandle(conexao);

    // The demo customer's invoices of company 1, read on their own.
    auto c = conexao->Prepare(QStringLiteral(
        "SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE C"
        " WHERE C.CODIGO_CLIENTE = (SELECT MIN(CODIGO_CLIENTE) FROM ORLEX_FIN.TITULO_RECEBER"
        "                           WHERE CODIGO_EMPRESA = 1)"));
    ASSERT_TRUE(c->Step());
    // MIN in the subquery picks one fixed customer, the lowest code with a receivable in company
    // 1, so repeated runs test the same data.
    const double cliente = c->ValueDouble(0);
    const QString razao = c->Value(1).toString();
    c->Reset();
    auto n = conexao->Prepare(QStringLiteral(
        "SELECT NS.DATA_EMISSAO, NS.VALOR_TOTAL, NS.SITUACAO FROM ORLEX_MAT.NOTA_SAIDA NS"
        "  JOIN ORLEX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        " WHERE P.CODIGO_CLIENTE = :C AND P.CODIGO_EMPRESA = 1"));
    n->Bind(QStringLiteral("C"), cliente);
    QMap<int, double> porMes;
    QDate inicio, fim;
    int canceladas = 0;
    while (n->Step()) {
        int ano = 0, mes = 0, dia = 0;
        DecodeDate(orlex::db::VariantToDateTime(n->Value(0)), ano, mes, dia);
        const QDate d(ano, mes, dia);
        // The period is widened before the cancelled row is skipped, so a cancelled invoice can
        // still set its first or last day.
        inicio = inicio.isValid() ? std::min(inicio, d) : d;
        fim = fim.isValid() ? std::max(fim, d) : d;
        if (n->Value(2).toString() == QLatin1String("C")) {
            ++canceladas;
            continue;
        }
        // An invoice of December 2025 goes under 202512 and one of January 2026 under 202601, so
        // the map's ascending keys are also chronological. A month met for the first time starts
        // from 0.
        porMes[d.year() * 100 + d.month()] += n->ValueDouble(1);
    }
    n->Reset();
    ASSERT_GE(porMes.size(), 12);
    EXPECT_EQ(canceladas, 1);
    // Dividing a key by 100 leaves the year. Labels sorted as text would put 01/2026 before
    // 12/2025, and only data from two years can show that.
    ASSERT_LT(porMes.firstKey() / 100, porMes.lastKey() / 100) << "crosses a year end";
    QStringList esperados;
    // Key 202601 with a sum of 300 becomes "01/2026=300.00": the remainder is the month padded to
    // two digits, the quotient the year.
    for (auto it = porMes.cbegin(); it != porMes.cend(); ++it)
        esperados << QStringLiteral("%1/%2=%3")
                         .arg(it.key() % 100, 2, 10, QLatin1Char('0'))
                         .arg(it.key() / 100)
                         .arg(it.value(), 0, 'f', 2);

    orlex::test::TDetalheHistoricoTeste detalhe;
    detalhe.DefineCliente(cliente, razao, QString(), QString());
    detalhe.PreencheEscopo({cliente});
    detalhe.Inicio = inicio;
    detalhe.Fim = fim;
    orlex::collection::TPaginaEstatisticas pagina;
    pagina.Cria(detalhe);
    orlex::test::TUiScript script;
    QStringList pontos;
    QStringList titulo;
    // The callback has to be registered before the chart call below, which is what brings the
    // window up.
    script.OnModal([&](TForm *f) {
        auto *j = dynamic_cast<TF_Grafico_Pedido *>(f);
        ASSERT_NE(j, nullptr);
        for (const orlex::ui::TChartPoint &p : j->DBChart1->Data().Series.at(0).Points)
            pontos << p.Label + u'=' + QString::number(p.Y, 'f', 2);
        titulo = j->DBChart1->Data().Title;
        orlex::test::SavePicture(f, QStringLiteral("historico-grafico-pedido-demo"));
        f->SetModalResult(mrCancel);
    });
    EXPECT_TRUE(pagina.Grafico(detalhe.Pagina(QStringLiteral("TabSheet3"))));
    EXPECT_EQ(pontos, esperados);
    EXPECT_EQ(titulo, QStringList{QStringLiteral("Cliente: %1 - Periodo: %2 a %3")
                                      .arg(razao, inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                           fim.toString(QStringLiteral("dd/MM/yyyy")))});
    base.SetHandle(nullptr);
}

} // namespace
