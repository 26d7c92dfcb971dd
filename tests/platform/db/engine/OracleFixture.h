// A connection on an empty in-memory database whose clock stands at 15/03/2026 14:05:09, and
// the single value of a one-row query as text; the fixtures of the Oracle-form tests build on it.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/QueryValue.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

class OracleFixture : public ::testing::Test {
protected:
    std::shared_ptr<orlex::engine::Connection> C =
        orlex::engine::Connection::Open(QStringLiteral(":memory:"));

    void SetUp() override { C->Context().Clock = EncodeDateTime(2026, 3, 15, 14, 5, 9, 0); }

    // "<no row>" when the query answers none, "<null>" for NULL, a floating-point number with
    // `digits` significant digits, anything else as its text. Errors propagate.
    QString Text(const QString &sql, int digits)
    {
        return orlex::test::TextOf(*C, sql, {}, digits);
    }
};
