/*
 * Pins which QVariant contents count as null, empty, text or number, and the text each one gives.
 */
#include "platform/rtl/Variants.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(Variants, NullAndEmpty)
{
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsEmpty(Null()));
    // Unassigned counts as null too, but Null() is not empty.
    EXPECT_TRUE(VarIsNull(Unassigned()));
    EXPECT_TRUE(VarIsEmpty(QVariant()));
    EXPECT_FALSE(VarIsNull(QVariant(0)));
    // A null QString is still a text value, so the variant holding it is not null.
    EXPECT_FALSE(VarIsNull(QVariant(QString())));
    EXPECT_FALSE(VarIsNull(QVariant(QStringLiteral(""))));
    EXPECT_TRUE(VarIsStr(QVariant(QStringLiteral("x"))));
    EXPECT_FALSE(VarIsStr(QVariant(1)));
    EXPECT_TRUE(VarIsNumeric(QVariant(1.5)));
    EXPECT_TRUE(VarIsNumeric(QVariant(qlonglong(7))));
    // Booleans are not numbers here.
    EXPECT_FALSE(VarIsNumeric(QVariant(true)));
    EXPECT_FALSE(VarIsNumeric(QVariant(QStringLiteral("1"))));
}

TEST(Variants, ToText)
{
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
    EXPECT_EQ(VarToStr(QVariant(1234.5)), "1234,5");
    EXPECT_EQ(VarToStr(QVariant(42)), "42");
    EXPECT_EQ(VarToStr(QVariant(true)), "True");
    EXPECT_EQ(VarToStr(QVariant(QStringLiteral("São"))), QStringLiteral("São"));
}
