// The customer history detail on the demo database, opened on the demo's greatest customer as
// the history list opens it: every own page has rows, and pictures of them to look at.
#include "collection/AcompanhamentoForms.h"
#include "collection/U_Grafico_Produto.h"
#include "collection/U_Historico_Cliente_Detalhe.h"
#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/ui/FormClasses.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own demo connection and form. SetUp prepares the connection and the form
// registry, AbreMaiorCliente builds and shows the form, and Escolhe moves between its pages, so a
// test must call AbreMaiorCliente before it touches F or Cliente.
class HistoricoNoDemo : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget exists, so this runs ahead of every
    // SetUp.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Conexao = orlex::test::OpenDemoCopy();
        Conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        // AbreMaiorCliente creates the form by its class name, so the classes have to be
        // registered by then.
        orlex::collection::RegisterAcompanhamentoFormClasses();
    }
    void TearDown() override
    {
        // The form goes first because it was handed Cliente's raw pointer; the database lets go of
        // the connection only after both are gone.
        F.reset();
        Cliente.reset();
        Base.SetHandle(nullptr);
    }

    void AbreMaiorCliente()
    {
        // Greatest means most records, not highest value. UNION ALL keeps repeated codes, so a
        // customer with 3 rows in the first table and 2 in the second counts 5; a plain UNION
        // would leave one row per customer and every count at 1. Ties go to the lowest code, which
        // keeps the choice stable between runs.
        auto maior = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT X.CODIGO_CLIENTE FROM ("),
             QStringLiteral("  SELECT CODIGO_CLIENTE FROM ORLEX_FIN.TITULO_RECEBER"),
             QStringLiteral("  UNION ALL SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CHEQUE_PRE) X"),
             QStringLiteral(" GROUP BY X.CODIGO_CLIENTE ORDER BY COUNT(*) DESC,"
                            " X.CODIGO_CLIENTE")});
        maior->Open();
        // The LEFT JOIN keeps a customer that has no sales region, with DESCRICAO_REGIAO null.
        // NOME_FANTAZIA is the column's spelling and is renamed to NOME_FANTASIA in the result.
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
        // A freshly opened query stands on its first row, which the ordering above makes the
        // greatest customer.
        Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(maior->Fields(0)->Value());
        Cliente->Open();
        // The cast yields null if the registered class is of another type, and the assertion below
        // reports it.
        F.reset(dynamic_cast<TF_Historico_Cliente_Detalhe *>(orlex::ui::CreateRegisteredForm(
            QStringLiteral("TF_Historico_Cliente_Detalhe"), nullptr)));
        ASSERT_NE(F, nullptr);
        F->DefineAbertura(Cliente.get(), 1, 0);
        orlex::test::ShowActive(F.get());
        // Maximised on a laptop's screen, as the user sees it.
        F->Widget()->resize(1366, 700);
        // Lets Qt deliver the pending show and resize events, so that the layout is settled before
        // a picture is taken.
        QCoreApplication::processEvents();
    }

    void Escolhe(TTabSheet *pagina)
    {
        // Setting the index from code does not emit tabBarClicked, which a real mouse press does
        // before the page changes. Both are done here in that order, so handlers tied to either
        // one run.
        QTabWidget *abas = F->PageControl1->TabWidget();
        emit abas->tabBarClicked(pagina->PageIndex());
        abas->setCurrentIndex(pagina->PageIndex());
        QCoreApplication::processEvents();
    }

    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    std::unique_ptr<TQuery> Cliente;
    std::unique_ptr<TF_Historico_Cliente_Detalhe> F;
};

TEST_F(HistoricoNoDemo, TheGreatestCustomersOwnPagesAllHaveRows)
{
    AbreMaiorCliente();
    // The list copies page and dataset pointers out of F, so it can be built only once the form is
    // open. A null dataset marks a page that is only pictured.
    const std::vector<std::tuple<TTabSheet *, TDataSet *, const char *>> paginas = {
        {F->TabSheet1, nullptr, "historico-demo-endereco"},
        {F->TabSheet8, F->Q_Representante, "historico-demo-agentes"},
        {F->TabSheet3, F->Q_Pedido, "historico-demo-faturamento"},
        {F->TabSheet6, F->Q_Produtos, "historico-demo-produtos"},
        {F->TabSheet4, F->Q_Titulo, "historico-demo-titulos"},
        {F->TabSheet9, F->Q_Proprietario, "historico-demo-socios"},
    };
    for (const auto &[pagina, dados, nome] : paginas) {
        // All pages share the same expectations, so the trace tells which page a failure belongs
        // to.
        SCOPED_TRACE(nome);
        Escolhe(pagina);
        if (dados) {
            EXPECT_TRUE(dados->Active());
            EXPECT_GT(dados->RecordCount(), 0);
        }
        EXPECT_FALSE(orlex::test::SavePicture(F.get(), QLatin1String(nome)).isEmpty());
    }
    // The invoices of the demo carry their returns and items.
    Escolhe(F->TabSheet3);
    // One row with a non-null NUMERO_NOTA_ENTRADA is enough; the walk still goes on to the end of
    // the dataset.
    bool devolucao = false;
    for (F->Q_Pedido->First(); !F->Q_Pedido->Eof(); F->Q_Pedido->Next())
        devolucao =
            devolucao || !F->Q_Pedido->FieldByName(QStringLiteral("NUMERO_NOTA_ENTRADA"))->IsNull();
    EXPECT_TRUE(devolucao);
}

} // namespace

// The pages other units fill (occurrences, statistics, credit and blocks, credit changes, the
// credit bureaus) on the demo's greatest customer, pictured as the user opens them.
TEST_F(HistoricoNoDemo, TheRegisteredPagesOpenOnTheGreatestCustomer)
{
    AbreMaiorCliente();
    const std::vector<std::pair<TTabSheet *, const char *>> paginas = {
        {F->TabSheet2, "historico-demo-rede"},
        {F->TabSheet5, "historico-demo-ocorrencias"},
        {F->TabSheet7, "historico-demo-estatisticas"},
        {F->TabSheet10, "historico-demo-credito-bloqueio"},
        {F->TabSheet13, "historico-demo-alteracao-credito"},
        {F->TbSGerenciamento, "historico-demo-gerenciamento"},
    };
    for (const auto &[pagina, nome] : paginas) {
        SCOPED_TRACE(nome);
        Escolhe(pagina);
        // Confirms that the form stayed on the chosen page after its handlers ran; the rows of
        // these pages are not checked.
        EXPECT_EQ(F->PageControl1->ActivePage(), pagina);
        EXPECT_FALSE(orlex::test::SavePicture(F.get(), QLatin1String(nome)).isEmpty());
    }
}

// "G&ráfico" on the products page of the demo's greatest customer: one bar per row of the page,
// labelled and as long as the row says, in the page's order.
TEST_F(HistoricoNoDemo, TheProductsChartDrawsTheProductsPageOfTheDemo)
{
    AbreMaiorCliente();
    Escolhe(F->TabSheet6);
    ASSERT_TRUE(F->Q_Produtos->Active());
    // With a single row the comparison of order further down would prove nothing.
    ASSERT_GT(F->Q_Produtos->RecordCount(), 1);
    QStringList esperadas;
    F->Q_Produtos->First();
    while (!F->Q_Produtos->Eof()) {
        // Each row becomes text such as "Cabo=12.50" for a label Cabo and a quantity of 12.5. The
        // bars are written with the same two decimals, so differences that vanish in rounding do
        // not fail the test.
        esperadas << F->Q_Produtos->FieldByName(QStringLiteral("DESCRICAO_GRAFICO"))->AsString() +
                         u'=' +
                         QString::number(
                             F->Q_Produtos->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat(),
                             'f', 2);
        F->Q_Produtos->Next();
    }
    // The loop left the dataset at its end, so it goes back to the first row before the chart is
    // opened.
    F->Q_Produtos->First();
    ASSERT_TRUE(F->bt_Grafico->Enabled());
    orlex::test::TUiScript script;
    QStringList barras;
    QStringList titulo;
    // The handler is set before the click because the modal window holds the click until it
    // closes. What it shows is copied into barras and titulo, which outlive the window.
    script.OnModal([&](TForm *f) {
        auto *janela = dynamic_cast<TF_Grafico_Produto *>(f);
        ASSERT_NE(janela, nullptr);
        for (const orlex::ui::TChartPoint &p : janela->DBChart1->Data().Series.at(0).Points)
            barras << p.Label + u'=' + QString::number(p.Y, 'f', 2);
        titulo = janela->DBChart1->Data().Title;
        orlex::test::SavePicture(f, QStringLiteral("historico-demo-grafico-produto"));
        // Ends the modal window, so that the click below can return.
        f->SetModalResult(mrCancel);
    });
    orlex::test::Click(F->bt_Grafico);
    // Comparing whole lists checks the number of bars, their order, labels and lengths at once.
    EXPECT_EQ(barras, esperadas);
    // Stops here on an empty title, since first() may not be called on an empty list.
    ASSERT_EQ(titulo.size(), 1);
    // Only the start is compared; the dates after "Periodo: " are left open.
    EXPECT_TRUE(titulo.first().startsWith(
        QStringLiteral("Cliente: ") + Cliente->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString() +
        QStringLiteral(" - Periodo: ")));
}
