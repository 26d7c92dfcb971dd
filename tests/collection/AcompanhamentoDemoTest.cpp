// The follow-up desk on the demo database, as a user of the demo meets it.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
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

// Each band panel shows its band's description in whole words over the label's two lines
// ("Cobrança extrajudicial", which was cut to "Cobrança extrajud"); a description too long for
// them ends after its last whole word that fits, with "…", and its hint holds the whole text.
TEST_F(AcompanhamentoNoDemo, BandCaptionsAreWholeWords)
{
    const QString longa =
        QStringLiteral("Cobrança por telefone e notificação extrajudicial do devedor");
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETRO_REGUA_COBRANCA SET DESCRICAO = :D"
                                    " WHERE DIAS_ATRASO_INICIAL = (SELECT MIN(DIAS_ATRASO_INICIAL)"
                                    " FROM ORLEX_FIN.PARAMETRO_REGUA_COBRANCA WHERE ATIVA = 1)"),
                     {{QStringLiteral("D"), longa}});
    F.reset(TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
    orlex::test::ShowActive(F.get());
    auto q =
        Conexao->Prepare(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.PARAMETRO_REGUA_COBRANCA"
                                        " WHERE ATIVA = 1 ORDER BY DIAS_ATRASO_INICIAL,"
                                        " ID_PARAMETRO_REGUA_COBRANCA"));
    q->Reset();
    int painel = 1, cortadas = 0;
    for (; q->Step() && painel <= 7; ++painel) {
        const QString descricao = q->ValueText(0);
        SCOPED_TRACE(descricao.toStdString());
        auto *label = dynamic_cast<TLabel *>(
            F->FindComponent(QStringLiteral("lblDescricaoPeriodo_%1").arg(painel)));
        ASSERT_NE(label, nullptr);
        QString legenda = label->Caption();
        if (legenda.endsWith(QChar(0x2026))) {
            legenda.chop(1);
            ++cortadas;
            EXPECT_TRUE(descricao.startsWith(legenda)) << legenda.toStdString();
            EXPECT_EQ(descricao.at(legenda.size()), u' ') << "cut inside a word";
        } else {
            EXPECT_EQ(legenda.toStdString(), descricao.toStdString());
        }
        EXPECT_EQ(label->Hint().toStdString(), descricao.toStdString());
        const QFontMetrics fm = label->Widget()->fontMetrics();
        const QRect ocupa = fm.boundingRect(QRect(0, 0, label->Width(), 1000),
                                            Qt::TextWordWrap | Qt::AlignHCenter, label->Caption());
        EXPECT_LE(ocupa.height(), label->Height());
        EXPECT_LE(ocupa.width(), label->Width());
    }
    EXPECT_GT(painel, 2);
    EXPECT_EQ(cortadas, 1); // only the long one
    q->Reset();
}

} // namespace
