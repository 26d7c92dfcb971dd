/*
 * Fixes the results of the runtime's number formatting and parsing, its text routines and its path
 * and folder helpers, mostly as tables that set an input beside the text or value expected. Calls
 * without settings expect a comma for decimals and a dot for thousands; those given
 * TFormatSettings::Invariant() expect the point and the comma the other way round. Parsing is
 * checked through the Try functions for refusal, and through the raising ones for the error's type
 * or message, which ErrorOf hands back as text. The tests share no state, so they can run in any
 * order.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Currency.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using orlex::test::ErrorOf;

} // namespace

// "0" pads with zeros and "#" shows a digit only where there is one, so zero under "#" is an empty
// text. Integer digits are never cut to the mask: "000000" with 1234567 gives all seven. A comma
// in the integer part turns on grouping wherever it stands, as in ",0.00".
TEST(SysUtils, FormatFloatMasks)
{
    struct Case {
        const char *mask;
        double value;
        const char *expected;
    };
    // Halves round away from zero on the decimal reading of the value: 2.675 is stored a little
    // below that, yet gives "2,68". The section is chosen after rounding: -0.001 at two decimals
    // is zero, so it loses its sign and takes the third section or, without one, the first, never
    // the negative one. An empty negative section falls back to the first with a minus, hence
    // "-5,00".
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", -0.001, "0,00"},
        {"#,##0.00", 123, "123,00"},
        {"0.00", 2.675, "2,68"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0.00", 1e15, "1000000000000000,00"},
        {"000000", 42, "000042"},
        {"000000", 1234567, "1234567"},
        {"000000", 41.5, "000042"},
        {"#0.0000", 3.14159265, "3,1416"},
        {"#0.0000", 0.00004, "0,0000"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#", 0, ""},
        {"0.##", 1.5, "1,5"},
        {"0.##", 1, "1"},
        {"#.##", 0.25, ",25"},
        {".00", 12.5, "12,50"},
        {"000-000", 123456, "123-456"},
        {"\"R$ \"#,##0.00", 1500, "R$ 1.500,00"},
        {"'Total: '0", 7, "Total: 7"},
        {"0.00%", 12.345, "12,35%"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1.234,50"},
        {"#,##0.00;-#,##0.00;zero", 0, "zero"},
        {"#,##0.00;-#,##0.00;\"-\"", 0.001, "-"},
        {"0.00;;zero", -5, "-5,00"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E+00", 0.00012345, "1,23E-04"},
        {"0.0E-0", 12345, "1,2E4"},
        {"0.00E+00", 9.999, "1,00E+01"},
        {"#,##0", 1234567, "1.234.567"},
        {"#,#", 1234, "1.234"},
        // Masks of the module's grids and reports.
        {",0.00", 1234567.891, "1.234.567,89"},
        {",0.00", 0.005, "0,01"},
        {",0.000", -0.001, "-0,001"},
        {",0.0000", 0.00125, "0,0013"},
        {"##,###,##0.##", 1234.5, "1.234,5"},
        {"##,###,##0.##", 7, "7"},
        {",0.00;-,0.00", -1234.5, "-1.234,50"},
        {",0.00;-,0.00", -1e-14, "0,00"}, // a balance left by binary arithmetic
        {"#,0.00;-#,0.00", -0.004, "0,00"},
        {"#,##0.00;(#,##0.00)", -0.001, "0,00"},
        {"Total:,0", 12345, "Total:12.345"},
        {"00000-000", 87010420, "87010-420"},
        {"0000000000", 456789, "0000456789"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
    // An empty mask means the plain number, not an empty text.
    EXPECT_EQ(FormatFloat("", 1.5), "1,5");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, TFormatSettings::Invariant()), "1,234.50");
}

TEST(SysUtils, FloatToStrUsesFifteenSignificantDigits)
{
    struct Case {
        double value;
        const char *expected;
    };
    // Rounding to 15 digits hides binary residue: 0.1 + 0.2 is stored slightly above 0.3 and still
    // prints "0,3". Plain notation covers up to 15 integer digits and goes down to 0,0001; 1e15,
    // with 16 digits, and 0.00001 switch to an exponent.
    const Case cases[] = {
        {0, "0"},
        {1234.5, "1234,5"},
        {-0.5, "-0,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {100, "100"},
        {1e15, "1E15"},
        {123456789012345, "123456789012345"},
        {1e20, "1E20"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1,5E-7"},
        {-2.25e30, "-2,25E30"},
        {2.675, "2,675"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QLatin1String(c.expected)) << c.value;
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(SysUtils, FloatToStrFAndCurrToStr)
{
    EXPECT_EQ(FloatToStrF(1234.567, ffFixed, 15, 2), "1234,57");
    EXPECT_EQ(FloatToStrF(1234.567, ffNumber, 15, 2), "1.234,57");
    // The minus goes before the currency symbol, not between it and the digits.
    EXPECT_EQ(FloatToStrF(-1234.567, ffCurrency, 15, 2), "-R$ 1.234,57");
    // Here 5 counts all the significant digits and 3 is the number of exponent digits, hence
    // "E+003".
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 5, 3), "1,2345E+003");
    // Three significant digits cannot hold the four integer digits of 1234.5, so the general
    // format turns to an exponent.
    EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 3, 0), "1,23E3");
    // The precision applies first: four digits make 1.235, and the six decimals are then filled
    // with zeros.
    EXPECT_EQ(FloatToStrF(1.23456789, ffFixed, 4, 6), "1,235000");
    // The raw value counts ten-thousandths: 12345000 / 10000 = 1234,5.
    EXPECT_EQ(CurrToStr(Currency::FromRaw(12345000)), "1234,5");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-5)), "-0,0005");
    EXPECT_EQ(CurrToStr(Currency(7)), "7");
}

TEST(SysUtils, StrToFloatAcceptsTheDecimalSeparatorOnly)
{
    struct Case {
        const char *text;
        double expected;
    };
    // Blanks on both sides are accepted, and digits may be absent before or after the comma,
    // though not on both sides.
    const Case cases[] = {
        {"1234,5", 1234.5}, {" -0,25 ", -0.25}, {"+3", 3}, {"1,5E3", 1500},
        {"2e-2", 0.02},     {",5", 0.5},        {"5,", 5}, {"0", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
    // Thousands separators are refused, so a grouped text from FormatFloat does not read back. An
    // exponent beyond the range of a double, as in "1e999", is a failure and not an infinity.
    for (const char *bad :
         {"", "abc", "1.234,5", "1.5", "1,2,3", "1E", "--1", "1 2", "1e999", ","}) {
        // The 9 shows that a refused text leaves the caller's variable untouched.
        double d = 9;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(bad), d)) << bad;
        EXPECT_EQ(d, 9);
    }
    EXPECT_EQ(StrToFloatDef("x", -1), -1);
    EXPECT_EQ(ErrorOf([] { StrToFloat("abc"); }), "'abc' is not a valid floating point value");
    EXPECT_DOUBLE_EQ(StrToFloat("1.5", TFormatSettings::Invariant()), 1.5);
}

TEST(SysUtils, IntegerConversions)
{
    struct Case {
        const char *text;
        bool ok;
        int value;
    };
    // Hexadecimal text gives the bit pattern, so "$FFFFFFFF" is -1, while the decimal "2147483648"
    // is one past the largest int and is refused. Leading blanks pass but a trailing one does not,
    // unlike in StrToFloat.
    const Case cases[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+8", true, 8},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"12 ", false, 0},
        {"", false, 0},
        {"1,5", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"$1FFFFFFFF", false, 0},
    };
    for (const auto &c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        // The number is compared only after a success; what a refused text leaves in v is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToIntDef("x", 5), 5);
    EXPECT_EQ(ErrorOf([] { StrToInt("x"); }), "'x' is not a valid integer value");
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToStr(int64_t(1) << 40), "1099511627776");
    // The digit count is a minimum. Negative numbers show the full width of their type, 8 digits
    // for int and 16 for int64_t, even when 2 are asked for.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t(-1), 2), "FFFFFFFFFFFFFFFF");
}

TEST(SysUtils, FormatSpecifiers)
{
    struct Case {
        QString format;
        // An initializer_list only points at its elements. They last as long as the table because
        // the braces fill the named array directly; a Case built in a function and returned would
        // have args dangling.
        std::initializer_list<TVarRec> args;
        const char *expected;
    };
    const QString name = QStringLiteral("Ação");
    // An index such as "%1:s" also moves the place from which the next plain specifier reads:
    // after "%0:s" the plain "%s" takes argument 1, giving "b a b". A "*" uses up an argument of
    // its own before the value, so {4, 7} is width 4 and number 7.
    const Case cases[] = {
        {"%s", {name}, "Ação"},
        {"%d itens", {42}, "42 itens"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%.5d", {-42}, "-00042"},
        {"%-10s|", {"abc"}, "abc       |"},
        {"%10s|", {"abc"}, "       abc|"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%f", {3.14159}, "3,14"},
        {"%.2f", {2.675}, "2,68"},
        {"%.0f", {2.5}, "3"},
        {"%.3f", {-0.0001}, "0,000"},
        {"%8.2f|", {-1.5}, "   -1,50|"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%m", {1234.5}, "R$ 1.234,50"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%u", {7u}, "7"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d|", {4, 7}, "   7|"},
        {"%s=%d (%.1f%%)", {"juros", 3, 2.25}, "juros=3 (2,3%)"},
        {"%s", {QChar(u'x')}, "x"},
        {"%s", {QVariant(QStringLiteral("v"))}, "v"},
        {"%d", {QVariant(5)}, "5"},
        {"%s", {QVariant(5)}, "5"},
        {"%s", {QVariant(2.5)}, "2,5"},
        {"%s|", {QVariant()}, "|"},
        {"%d", {QVariant(QStringLiteral("12"))}, "12"},
        {"%.1f", {QVariant(QStringLiteral("1,25"))}, "1,3"},
        {"%.1f", {QVariant(3)}, "3,0"},
        {"%.2f", {Currency::FromCents(1999)}, "19,99"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(c.format, c.args), QString::fromUtf8(c.expected))
            << c.format.toStdString();
    EXPECT_EQ(Format("%.2f", {1.5}, TFormatSettings::Invariant()), "1.50");
    // A width given by '*' is capped as a written one is, not a string of two billion blanks.
    EXPECT_EQ(Format("%*d", {2000000000, 5}).size(), Format("%2000000000d", {5}).size());
    // A negative precision given by "*" counts as none, so the text is not cut.
    EXPECT_EQ(Format("%.*s|", {-5, "abc"}), "abc|");
    // Plain arguments must match the specifier's kind, so even an int is refused by "%f". A
    // QVariant is converted instead, and fails only when its content cannot be: a null one is
    // empty text for "%s" but an error for "%d".
    EXPECT_THROW(Format("%d", {"x"}), EConvertError);
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%f", {1}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("%d", {QVariant(QStringLiteral("abc"))}), EConvertError);
    EXPECT_THROW(Format("%d", {QVariant()}), EConvertError);
    EXPECT_THROW(Format("abc%", {}), EConvertError);
    // Running out of arguments raises an error that quotes the whole format.
    EXPECT_EQ(ErrorOf([] { Format("%d %d", {1}); }),
              "Format '%d %d' invalid or incompatible with argument");
}

TEST(SysUtils, OneBasedStringRoutines)
{
    EXPECT_EQ(Pos("b", "abcb"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    struct CopyCase {
        int index, count;
        const char *expected;
    };
    // A start below 1 is read as 1 without shortening the count: Copy("abcd", -3, 2) is "ab".
    for (const CopyCase &c : {CopyCase{1, 2, "ab"},
                              {0, 99, "abcd"},
                              {-3, 2, "ab"},
                              {4, 5, "d"},
                              {5, 1, ""},
                              {2, 0, ""},
                              {2, -1, ""}})
        EXPECT_EQ(Copy("abcd", c.index, c.count), QLatin1String(c.expected)) << c.index;
    struct EditCase {
        int index, count;
        const char *deleted;
        const char *inserted;
    };
    // Delete ignores an index outside the text, while Insert moves it to the nearest end: 0 leaves
    // "abcd" whole for the one and puts "XY" in front for the other.
    for (const EditCase &c : {EditCase{2, 2, "ad", "aXYbcd"},
                              {1, 99, "", "XYabcd"},
                              {0, 1, "abcd", "XYabcd"},
                              {5, 1, "abcd", "abcdXY"},
                              {4, 1, "abc", "abcXYd"}}) {
        QString s = "abcd";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, QLatin1String(c.deleted)) << c.index;
        // Delete works in place, so the text is set again before Insert.
        s = "abcd";
        Insert("XY", s, c.index);
        EXPECT_EQ(s, QLatin1String(c.inserted)) << c.index;
    }
    // Control characters are trimmed as blanks are, here down to \x01.
    EXPECT_EQ(Trim(QString("\t\r\n a b \x01")), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a \n"), "  a");
    EXPECT_EQ(Trim(QStringLiteral("\u00a0a")), QStringLiteral("\u00a0a")); // above the space
    EXPECT_EQ(StringOfChar(u'0', 3), "000");
    EXPECT_EQ(StringOfChar(u'0', -1), "");
    EXPECT_TRUE(IsDelimiter(",;", "a;b", 2));
    // A position past the end answers false.
    EXPECT_FALSE(IsDelimiter(",;", "a;b", 4));
    // The set holds a backslash and a dot, and whichever comes last wins: the dot of ".txt", at
    // 14.
    EXPECT_EQ(LastDelimiter("\\.", "c:\\dir.x\\file.txt"), 14);
    EXPECT_EQ(LastDelimiter("#", "abc"), 0);
}

TEST(SysUtils, CaseAndComparison)
{
    EXPECT_EQ(UpperCase("ação"), "AçãO"); // ASCII letters only
    EXPECT_EQ(LowerCase("AÇÃO"), "aÇÃo");
    EXPECT_EQ(AnsiUpperCase("ação"), "AÇÃO");
    EXPECT_EQ(AnsiLowerCase("AÇÃO"), "ação");
    EXPECT_TRUE(SameText("Abc", "aBC"));
    EXPECT_FALSE(SameText("ação", "AÇÃO"));
    EXPECT_TRUE(AnsiSameText("ação", "AÇÃO"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_EQ(CompareText("ABC", "abc"), 0);
    EXPECT_GT(CompareText("_a", "ab"), 0); // compared as capitals: "_" comes after "A"
    // Only letters are folded: "{" (123) stays above "_" (95), whereas clearing its case bit would
    // make it "[" (91) and reverse the order.
    EXPECT_LT(CompareText("A_", "A{"), 0);
    EXPECT_NE(CompareStr("ABC", "abc"), 0);
    // Names collate by their letters first, then by accents and case.
    EXPECT_LT(AnsiCompareText("Avila", "Ávila"), 0);
    // By code point "Á" would come after "B"; collation keeps it among the A's.
    EXPECT_LT(AnsiCompareText("Ávila", "Bruno"), 0);
    EXPECT_EQ(AnsiCompareText("JOSÉ", "josé"), 0);
    // Small letters come before capitals, the reverse of their codes, but only between equal
    // letters: "A" is still before "b".
    EXPECT_LT(AnsiCompareStr("a", "A"), 0);
    EXPECT_LT(AnsiCompareStr("A", "b"), 0);
    EXPECT_EQ(AnsiCompareStr("Ação", "Ação"), 0);
}

TEST(SysUtils, StringReplaceFlags)
{
    struct Case {
        const char *s, *from, *to;
        TReplaceFlags flags;
        const char *expected;
    };
    // Without flags only the first exact match changes, so "Total" and "TOTAL" are passed over.
    // Replaced text is not searched again: "aaa" with "a" to "aa" ends at six letters. An empty
    // search text changes nothing.
    const Case cases[] = {
        {"a.b.c", ".", ",", {}, "a,b.c"},
        {"a.b.c", ".", ",", rfReplaceAll, "a,b,c"},
        {"Total TOTAL total", "total", "x", {}, "Total TOTAL x"},
        {"Total TOTAL total", "total", "x", rfIgnoreCase, "x TOTAL total"},
        {"Total TOTAL total", "total", "x", {rfReplaceAll, rfIgnoreCase}, "x x x"},
        {"AÇÃO ação", "ação", "y", rfReplaceAll | rfIgnoreCase, "y y"},
        {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"abc", "abc", "", {}, ""},
        {"'a'", "'", "''", rfReplaceAll, "''a''"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringReplace(QString::fromUtf8(c.s), QString::fromUtf8(c.from),
                                QString::fromUtf8(c.to), c.flags),
                  QString::fromUtf8(c.expected))
            << c.s << " " << c.from;
}

TEST(SysUtils, Quoting)
{
    EXPECT_EQ(QuotedStr("D'Ávila"), "'D''Ávila'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("a\"b", u'"'), "\"a\"\"b\"");
    struct Case {
        const char *in, *out;
    };
    // Text that does not open with a quote, or never closes it, comes back as it was; anything
    // after the closing quote is dropped.
    for (const Case &c : {Case{"'D''Ávila'", "D'Ávila"},
                          {"''", ""},
                          {"abc", "abc"},
                          {"'abc", "'abc"},
                          {"'a'b", "a"},
                          {"", ""}})
        EXPECT_EQ(DequotedStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(AnsiDequotedStr("\"x\"\"y\"", u'"'), "x\"y");
}

TEST(SysUtils, FileNames)
{
    struct Case {
        const char *name, *file, *path, *dir, *ext, *changed;
    };
    // Both slash and backslash separate folders. The extension starts at the last dot of the file
    // name alone, so the dot in "/a.b/" does not count and ChangeFileExt appends there. The folder
    // loses its trailing separator except at the root.
    const Case cases[] = {
        {"/tmp/dir/arq.txt", "arq.txt", "/tmp/dir/", "/tmp/dir", ".txt", "/tmp/dir/arq.pdf"},
        {"C:\\Remessa\\CUST0001.REM", "CUST0001.REM", "C:\\Remessa\\", "C:\\Remessa", ".REM",
         "C:\\Remessa\\CUST0001.pdf"},
        {"arq", "arq", "", "", "", "arq.pdf"},
        {"/a.b/arq", "arq", "/a.b/", "/a.b", "", "/a.b/arq.pdf"},
        {"/arq.tar.gz", "arq.tar.gz", "/", "/", ".gz", "/arq.tar.pdf"},
    };
    for (const auto &c : cases) {
        const QString n = QString::fromUtf8(c.name);
        EXPECT_EQ(ExtractFileName(n), QLatin1String(c.file)) << c.name;
        EXPECT_EQ(ExtractFilePath(n), QLatin1String(c.path)) << c.name;
        EXPECT_EQ(ExtractFileDir(n), QLatin1String(c.dir)) << c.name;
        EXPECT_EQ(ExtractFileExt(n), QLatin1String(c.ext)) << c.name;
        EXPECT_EQ(ChangeFileExt(n, ".pdf"), QLatin1String(c.changed)) << c.name;
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    // The root keeps its slash, since without it the path would be empty.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(SysUtils, FilesAndFolders)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Three missing levels make ForceDirectories create the parents too.
    const QString deep = tmp.path() + "/a/b/c";
    EXPECT_FALSE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep)); // already there
    EXPECT_FALSE(FileExists(deep));      // a folder is not a file
    QFile f(deep + "/x.txt");
    // Opening for writing is what creates the file, empty.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FileExists(deep + "/x.txt"));
    EXPECT_FALSE(DirectoryExists(deep + "/x.txt"));
    EXPECT_FALSE(ForceDirectories(deep + "/x.txt/y")); // a file is in the way
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_FALSE(FileExists(""));
    // The trailing slash lets a file name be appended directly.
    EXPECT_TRUE(GetTempDir().endsWith(u'/'));
    EXPECT_TRUE(DirectoryExists(GetTempDir()));
}
