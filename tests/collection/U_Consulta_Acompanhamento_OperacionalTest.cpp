// The follow-up desk on the collection fixture, driven through its components offscreen: the
// opening state, the three criteria with their filters, the bands, the marks, the comments
// and routines, block and unblock, the transfers and the credit summary.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"

#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/support/UiTest.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QSet>

using orlex::test::TUiScript;

namespace {

class Acompanhamento : public TCobrancaTestDatabase {
protected:
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        TCobrancaTestDatabase::SetUp();
        F = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
        orlex::test::ShowActive(F);
    }
    void TearDown() override
    {
        delete F;
        TCobrancaTestDatabase::TearDown();
    }

    // Criterion "Dias Vencimento" from..to days before the date, then the search.
    void PesquisaDias(int de, int ate, TDateTime data)
    {
        F->CBCriterio->SetItemIndex(0);
        F->CBCriterioChange(F->CBCriterio);
        F->CurrencyEdit1->SetValue(de);
        F->CurrencyEdit2->SetValue(ate);
        F->AdrockDateTimeEdit1->SetDate(data);
        orlex::test::Click(F->b_Localiza);
    }

    // The documents listed (title keys, and "C" + key for cheques).
    QSet<QString> Documentos()
    {
        QSet<QString> r;
        TDataSet *q = F->Q_Acompanhamento_Operacional;
        for (int i = 1; i <= q->RecordCount(); ++i) {
            q->SetRecNo(i);
            if (q->FieldByName(QStringLiteral("ESPECIE"))->AsString() == u"CHE")
                r.insert(u'C' +
                         q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString());
            else
                r.insert(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString());
        }
        return r;
    }

    TF_Consulta_Acompanhamento_Operacional *F = nullptr;
};

TEST_F(Acompanhamento, OpensEmptyWithTheListButtonsDisabledAndTheRulerChosen)
{
    EXPECT_EQ(F->Caption(), u"Acompanhamento de Inadimplência - Operacional");
    EXPECT_TRUE(F->Q_Acompanhamento_Operacional->Active());
    EXPECT_EQ(F->Q_Acompanhamento_Operacional->RecordCount(), 0);
    for (TControl *c :
         {static_cast<TControl *>(F->btnHistorico), static_cast<TControl *>(F->SpeedButton3),
          static_cast<TControl *>(F->SpeedButton1), static_cast<TControl *>(F->btnAdiciona),
          static_cast<TControl *>(F->btnModifica), static_cast<TControl *>(F->btnExclui)})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // Three active bands: the ruler is offered and chosen.
    ASSERT_EQ(F->CBCriterio->Items().size(), 3);
    EXPECT_EQ(F->CBCriterio->ItemIndex(), 2);
    // "Vencido de" takes the company's delay limit, "a" 999.
    EXPECT_EQ(F->CurrencyEdit1->Value(), 30);
    EXPECT_EQ(F->CurrencyEdit2->Value(), 999);
    EXPECT_FALSE(F->EnviarJurdico1->Enabled());
}

TEST_F(Acompanhamento, DaysCriterionListsTheWindowBothEndsIncludedWithTheUsersVisibility)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    // 2 (30 days), 3, 4, 5 of region 1; 10 of company 2 whose team includes agent 2. Title 9
    // (region 2) and 11 (agent 1, not in the user's team) are not the user's; the cheque is
    // 20 days overdue.
    EXPECT_EQ(Documentos(), (QSet<QString>{u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"10"_qs}));
    EXPECT_EQ(F->lblAtrasoDias->Caption(), u"Em Atraso 030 Dias:");
    EXPECT_TRUE(F->btnAdiciona->Enabled());
    EXPECT_TRUE(F->EnviarJurdico1->Enabled());
}

} // namespace
