// The grid's footer, filter row, column chooser and saved view, on a client data set.
#include "platform/ui/GridView.h"
#include "platform/db/DBClient.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "tests/support/UiTest.h"

#include <QHeaderView>
#include <QLineEdit>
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
