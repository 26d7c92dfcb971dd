// The follow-up desk on the demo database, as a user of the demo meets it.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DBGrids.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The desk of the demo's manager on a copy of the demo database, shown.
class AcompanhamentoNoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Conexao = orlex::test::OpenDemoCopy();
        Conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        F.reset(TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
        orlex::test::ShowActive(F.get());
    }
    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    orlex::test::TUiScript Script;
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> F;
};

// The desk opens on an empty run of its list; its first search (the dunning ruler, the
// criterion it opens with) shows the computed values as numbers, right-aligned, as every later
// search does.
TEST_F(AcompanhamentoNoDemo, FirstSearchShowsTheComputedValuesAsNumbers)
{
    ASSERT_EQ(F->CBCriterio->Text(), QStringLiteral("Régua Cobrança"));
    orlex::test::Click(F->b_Localiza);
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    ASSERT_GT(q->RecordCount(), 0);
    for (const char *campo :
         {"VALOR", "VALOR_ABERTO", "ATRASO", "VALOR_RECEBIDO", "SALDO_DEVEDOR"}) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(q->FieldByName(QLatin1String(campo))->DataType(), ftFloat);
        TColumn *coluna = F->cxGridPrincipalDBTableView1->ColumnByField(QLatin1String(campo));
        ASSERT_NE(coluna, nullptr);
        EXPECT_EQ(coluna->Alignment(), taRightJustify);
    }
}

// A reference date that does not exist is refused with a word, by the search as by leaving
// the edit, and nothing is searched (it was searched as 30/12/1899).
TEST_F(AcompanhamentoNoDemo, AnImpossibleDateIsRefusedNotSearched)
{
    F->CBCriterio->SetItemIndex(0); // "Dias Vencimento"
    F->CBCriterio->OnChange(F->CBCriterio);
    orlex::test::Type(F->AdrockDateTimeEdit1, QStringLiteral("31022026"));
    Script.Answer(mrOk);
    orlex::test::Click(F->b_Localiza); // a tool-bar button: the edit keeps the focus
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("'31/02/2026' não é uma data válida."));
    EXPECT_FALSE(F->Q_Acompanhamento_Operacional->Active()) << "searched";
    Script.Answer(mrOk);
    orlex::test::Press(F.get(), Qt::Key_Tab);
    EXPECT_EQ(Script.Shown().size(), 2u);
    EXPECT_EQ(orlex::test::Focused(F.get()), F->AdrockDateTimeEdit1);
}

} // namespace
