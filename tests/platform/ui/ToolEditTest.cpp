// The date and number edits of the filter panels, driven by keys.
#include "platform/ui/ToolEdit.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace orlex;

namespace {

class ToolEdits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override
    {
        F.reset(TForm::Create(nullptr));
        F->SetClientWidth(300);
        F->SetClientHeight(120);
        Numero = new TCurrencyEdit(F.get());
        Numero->SetParent(F.get());
        Numero->SetBounds(8, 8, 120, 24);
        Data = new TDateEdit(F.get());
        Data->SetParent(F.get());
        Data->SetBounds(8, 40, 120, 24);
        Outro = new TCurrencyEdit(F.get());
        Outro->SetParent(F.get());
        Outro->SetBounds(8, 72, 120, 24);
        test::ShowActive(F.get());
        Data->SetFocus(); // the first edit took the focus at show
    }
    std::unique_ptr<TForm> F;
    TCurrencyEdit *Numero = nullptr, *Outro = nullptr;
    TDateEdit *Data = nullptr;
};

} // namespace

TEST_F(ToolEdits, NumberEditTakesDigitsAndOneCommaAndShowsItsFormat)
{
    Numero->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    Numero->SetValue(1234.5);
    EXPECT_EQ(Numero->Text(), u"1.234,50");
    // Typing replaces the value; letters, a second comma and a minus are dropped.
    test::Type(Numero, QStringLiteral("12a,3,4-5"));
    EXPECT_EQ(Numero->Text(), u"12,345");
    Outro->SetFocus();
    EXPECT_EQ(Numero->Text(), u"12,35"); // the display format rounds what it shows
    EXPECT_DOUBLE_EQ(Numero->Value(), 12.345);

    // Whole days, kept within the range when the edit is left.
    Outro->SetDecimalPlaces(0);
    Outro->SetMaxValue(9999);
    test::Type(Outro, QStringLiteral("12345,6"));
    Numero->SetFocus();
    EXPECT_EQ(Outro->AsInteger(), 9999);
    EXPECT_EQ(Outro->Text(), u"9.999");
    Outro->SetValue(30);
    EXPECT_EQ(Outro->Text(), u"30");
    // Emptied, it reads as 0.
    test::Type(Outro, QString());
    Outro->LineEdit()->clear();
    Numero->SetFocus();
    EXPECT_EQ(Outro->AsInteger(), 0);
}

TEST_F(ToolEdits, DateEditReadsAndEmptiesItsDate)
{
    EXPECT_TRUE(Data->IsEmpty());
    EXPECT_EQ(Data->Date(), 0);
    Data->SetDate(EncodeDate(2024, 5, 10));
    EXPECT_EQ(Data->Text(), u"10/05/2024");
    EXPECT_EQ(Data->Date(), EncodeDate(2024, 5, 10));
    Data->SetDate(0);
    EXPECT_TRUE(Data->IsEmpty());
    EXPECT_EQ(Data->Date(), 0);
}

// A text that is no date is refused when the edit is left, with its message, and the focus
// stays; an action that reads the date without leaving the edit is refused alike, never given
// another date (the day 0, 30/12/1899).
TEST_F(ToolEdits, DateEditRefusesATextThatIsNoDate)
{
    const struct {
        const char *Typed, *Shown;
    } casos[] = {
        {"31022026", "'31/02/2026' não é uma data válida."},
        {"1205", "'12/05/' não é uma data válida."},
        {"00002026", "'00/00/2026' não é uma data válida."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Typed);
        test::TUiScript script;
        Data->SetDate(0);
        Numero->SetFocus();
        test::Type(Data, QString::fromUtf8(c.Typed));
        EXPECT_THROW(Data->Date(), EConvertError);
        script.Answer(mrOk);
        Numero->SetFocus();
        QApplication::processEvents();
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.Shown));
        EXPECT_EQ(test::Focused(F.get()), Data);
    }
    Data->SetDate(0);
    Numero->SetFocus();
    test::Type(Data, QStringLiteral("29022024")); // a leap day is a date
    Numero->SetFocus();
    EXPECT_EQ(test::Focused(F.get()), Numero);
    EXPECT_EQ(Data->Date(), EncodeDate(2024, 2, 29));
}
