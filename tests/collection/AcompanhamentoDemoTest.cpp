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

// The desk opens on an empty run of its list; its first search (the dunning ruler, the
// criterion it opens with) shows the computed values as numbers, right-aligned, as every later
// search does.
TEST(AcompanhamentoNoDemo, FirstSearchShowsTheComputedValuesAsNumbers)
{
    orlex::test::EnsureApplication();
    auto conexao = orlex::test::OpenDemoCopy();
    conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
    conexao->Context().Empresa = 1;
    TDatabase base;
    base.SetDatabaseName(QStringLiteral("Data_Base"));
    base.SetHandle(conexao);
    orlex::test::TUiScript script;
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> f(
        TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
    orlex::test::ShowActive(f.get());
    ASSERT_EQ(f->CBCriterio->Text(), QStringLiteral("Régua Cobrança"));
    orlex::test::Click(f->b_Localiza);
    TDataSet *q = f->Q_Acompanhamento_Operacional;
    ASSERT_GT(q->RecordCount(), 0);
    for (const char *campo :
         {"VALOR", "VALOR_ABERTO", "ATRASO", "VALOR_RECEBIDO", "SALDO_DEVEDOR"}) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(q->FieldByName(QLatin1String(campo))->DataType(), ftFloat);
        TColumn *coluna = f->cxGridPrincipalDBTableView1->ColumnByField(QLatin1String(campo));
        ASSERT_NE(coluna, nullptr);
        EXPECT_EQ(coluna->Alignment(), taRightJustify);
    }
}

} // namespace
