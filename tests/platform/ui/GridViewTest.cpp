// The grid's footer, filter row, column chooser and saved view, on a client data set.
#include "platform/ui/GridView.h"
#include "platform/db/DBClient.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orlex;

namespace {

class GridView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override
    {
        F.reset(TForm::Create(nullptr));
        F->SetClientWidth(500);
        F->SetClientHeight(300);
        Dados = new TClientDataSet(F.get());
        Dados->FieldDefs().Add(QStringLiteral("CLIENTE"), ftString, 40);
        Dados->FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
        Dados->FieldDefs().Add(QStringLiteral("MARCA"), ftInteger);
        Dados->CreateDataSet();
        const std::pair<const char *, double> rows[] = {
            {"Mercado Bom Preço", 100.5}, {"Padaria Estrela", 20}, {"Mercado Central", 1000}};
        for (const auto &[cliente, valor] : rows) {
            Dados->Append();
            Dados->FieldByName(QStringLiteral("CLIENTE"))->SetAsString(QString::fromUtf8(cliente));
            Dados->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(valor);
            Dados->FieldByName(QStringLiteral("MARCA"))->SetAsInteger(0);
            Dados->Post();
        }
        Fonte = new TDataSource(F.get());
        Fonte->SetDataSet(Dados);
        Filtro = new TGridFilterRow(F.get());
        Filtro->SetParent(F.get());
        Filtro->SetAlign(alTop);
        Rodape = new TGridFooter(F.get());
        Rodape->SetParent(F.get());
        Rodape->SetAlign(alBottom);
        Grade = new TDBGrid(F.get());
        Grade->SetParent(F.get());
        Grade->SetAlign(alClient);
        Grade->SetDataSource(Fonte);
        Grade->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 200);
        Grade->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
        Grade->AddColumn(QStringLiteral("MARCA"), QStringLiteral("Marca"), 50)->SetVisible(false);
        Filtro->SetGrid(Grade);
        Rodape->SetGrid(Grade);
        Rodape->SetSummary(QStringLiteral("CLIENTE"), skCount);
        Rodape->SetSummary(QStringLiteral("VALOR"), skSum);
        // The screen applies the filter row through its data set's filter.
        Dados->OnFilterRecord = [this](TDataSet *ds, bool &accept) {
            accept = Filtro->Accepts(ds);
        };
        Filtro->OnChange = [this](TObject *) {
            Dados->SetFiltered(false);
            Dados->SetFiltered(Filtro->Active());
        };
        test::ShowActive(F.get());
    }
    std::unique_ptr<TForm> F;
    TClientDataSet *Dados = nullptr;
    TDataSource *Fonte = nullptr;
    TDBGrid *Grade = nullptr;
    TGridFilterRow *Filtro = nullptr;
    TGridFooter *Rodape = nullptr;
};

} // namespace

TEST_F(GridView, FooterSumsTheRowsTheFilterRowLeaves)
{
    EXPECT_EQ(Rodape->Text(QStringLiteral("CLIENTE")), u"3");
    EXPECT_EQ(Rodape->Text(QStringLiteral("VALOR")), u"1.120,50");
    // The user types in the filter edit over the first column.
    auto edits = Filtro->Widget()->findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 2); // the hidden column has none
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("mercado"));
    EXPECT_EQ(Filtro->FilterText(QStringLiteral("CLIENTE")), u"mercado");
    EXPECT_EQ(Dados->RecordCount(), 2);
    EXPECT_EQ(Rodape->Text(QStringLiteral("CLIENTE")), u"2");
    EXPECT_DOUBLE_EQ(Rodape->Value(QStringLiteral("VALOR")), 1100.5);
    // A change of a summed value counts at once; a change of another column does not matter.
    Dados->Edit();
    Dados->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(200.5);
    Dados->Post();
    EXPECT_DOUBLE_EQ(Rodape->Value(QStringLiteral("VALOR")), 1200.5);
    Filtro->Clear();
    EXPECT_EQ(Dados->RecordCount(), 3);
    EXPECT_EQ(Rodape->Text(QStringLiteral("VALOR")), u"1.220,50");
    // The footer's cells stand under their columns.
    EXPECT_FALSE(test::SavePicture(F.get(), QStringLiteral("grid-view")).isEmpty());
}

TEST_F(GridView, ColumnChooserShowsHiddenColumnsAndViewsRoundTrip)
{
    orlex::ui::AddColumnChooser(Grade);
    EXPECT_EQ(Grade->View()->horizontalHeader()->contextMenuPolicy(), Qt::CustomContextMenu);
    Grade->Columns(2)->SetVisible(true);
    Grade->Columns(0)->SetWidth(150);
    Filtro->SetFilterText(QStringLiteral("CLIENTE"), QStringLiteral("padaria"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.ini"));
    orlex::ui::SaveGridView(Grade, Filtro, Rodape, path);

    // Another screen's grid with one column less and no filter takes the view: the column
    // comes back, nothing is removed, widths, visibility, filter and summaries follow.
    Grade->ClearColumns();
    Grade->AddColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 200);
    Grade->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    Filtro->Clear();
    Rodape->SetSummary(QStringLiteral("VALOR"), skNone);
    orlex::ui::RestoreGridView(Grade, Filtro, Rodape, path);
    ASSERT_EQ(Grade->ColumnCount(), 3);
    EXPECT_EQ(Grade->Columns(2)->FieldName(), u"MARCA");
    EXPECT_TRUE(Grade->Columns(2)->Visible());
    EXPECT_EQ(Grade->Columns(0)->Width(), 150);
    EXPECT_EQ(Filtro->FilterText(QStringLiteral("CLIENTE")), u"padaria");
    EXPECT_EQ(Dados->RecordCount(), 1);
    EXPECT_EQ(Rodape->Summary(QStringLiteral("VALOR")), skSum);
    EXPECT_THROW(orlex::ui::RestoreGridView(Grade, Filtro, Rodape, dir.filePath("none.ini")),
                 Exception);
}

// Under ColumnAutoWidth the visible columns fill the grid's width in the proportions of their
// widths, at any window size, a column shown later included, with no horizontal scroll bar; a
// column the user widens keeps its larger share at the next size.
TEST_F(GridView, AutoWidthColumnsFillTheGridAtAnySize)
{
    Grade->SetColumnAutoWidth(true);
    QHeaderView *titulos = Grade->View()->horizontalHeader();
    auto tamanhos = [&] {
        QList<int> t;
        for (int i = 0; i < Grade->VisibleColumnCount(); ++i)
            t.append(titulos->sectionSize(i));
        return t;
    };
    auto larguraUtil = [&] { return Grade->View()->viewport()->width(); };
    struct TCaso {
        int Largura;
        bool Marca; // the hidden column shown
    };
    for (const TCaso c :
         {TCaso{500, false}, TCaso{1300, false}, TCaso{260, false}, TCaso{900, true}}) {
        SCOPED_TRACE(c.Largura);
        Grade->Columns(2)->SetVisible(c.Marca);
        F->SetClientWidth(c.Largura);
        QApplication::processEvents();
        const QList<int> t = tamanhos();
        ASSERT_EQ(t.size(), c.Marca ? 3 : 2);
        int soma = 0;
        for (int w : t)
            soma += w;
        EXPECT_EQ(soma, larguraUtil());
        EXPECT_NEAR(double(t[0]) / t[1], 2.0, 0.05); // 200 : 100
        if (c.Marca) {
            EXPECT_NEAR(double(t[1]) / t[2], 2.0, 0.1); // 100 : 50
        }
        EXPECT_FALSE(Grade->View()->horizontalScrollBar()->isVisible());
        EXPECT_EQ(Grade->Columns(0)->Width(), 200); // the width it was given
    }
    // A column whose share is narrower than its title keeps its title whole; the others share
    // the rest in their proportions.
    Grade->Columns(1)->SetTitle(QStringLiteral("Valor Atualizado do Título"));
    Grade->Columns(2)->SetVisible(true);
    F->SetClientWidth(500);
    QApplication::processEvents();
    {
        const QList<int> t = tamanhos();
        EXPECT_GE(t[1], titulos->fontMetrics().horizontalAdvance(Grade->Columns(1)->Title()));
        EXPECT_EQ(t[0] + t[1] + t[2], larguraUtil());
        EXPECT_NEAR(double(t[0]) / t[2], 4.0, 0.2); // 200 : 50
    }
    Grade->Columns(1)->SetTitle(QStringLiteral("Valor"));
    // The user widens the first column from two thirds to three quarters of the grid: at the
    // next size the columns keep the proportions the user left (3/4 against 1/3).
    Grade->Columns(2)->SetVisible(false);
    F->SetClientWidth(600);
    QApplication::processEvents();
    titulos->resizeSection(0, larguraUtil() * 3 / 4);
    F->SetClientWidth(1000);
    QApplication::processEvents();
    const QList<int> t = tamanhos();
    EXPECT_EQ(t[0] + t[1], larguraUtil());
    EXPECT_NEAR(double(t[0]) / t[1], 2.25, 0.05);
}
