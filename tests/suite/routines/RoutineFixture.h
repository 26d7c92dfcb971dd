// The suite's database on the engine of the test run (SuiteOnEngine.h) for the tests of the
// suite's routines, and a function's value read both ways the module reads one: from SQL (on a
// server, the server's own function) and as the call of an anonymous block (the C++ routine
// on either engine). The two must answer alike, so every case of a test holds the server's
// function and the C++ routine to the same value.
#pragma once

#include "platform/db/engine/Engine.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace orlex::test {

class RoutineTest : public ::testing::Test {
protected:
    using Params = QHash<QString, QVariant>;

    RoutineTest() = default;
    // file: on the embedded engine the database is that file of a folder of the test's own, so
    // that another session (FSuite.Open()) may open it; on the server unused
    explicit RoutineTest(const char *file) : FSuite(FDir.filePath(QString::fromUtf8(file))) {}

    void Run(const char *sql, const Params &params = {})
    {
        FDb->Execute(QString::fromUtf8(sql), params);
    }
    QVariant Scalar(const QString &sql, const Params &params = {})
    {
        return ValueOf(*FDb, sql, params);
    }
    // The value of the call ("ORLEX_FIN.PARCELA(:K)") in "SELECT <call> FROM DUAL", which must
    // be the block's; NULL and an empty text are the same value, as in Oracle.
    QVariant Call(const QString &call, const Params &params = {})
    {
        const QVariant sql = Scalar(QStringLiteral("SELECT %1 FROM DUAL").arg(call), params);
        EXPECT_EQ(Shown(BlockValue(*FDb, call, params)), Shown(sql))
            << "the block's call of " << call.toStdString() << " answers otherwise";
        return sql;
    }
    QVariant Call(const char *call, const Params &params = {})
    {
        return Call(QString::fromUtf8(call), params);
    }

    // A value as the comparison of both roads reads it.
    static std::string Shown(const QVariant &v)
    {
        if (!v.isValid() || v.isNull() || v.toString().isEmpty())
            return "<null>";
        bool number = false;
        const double d = v.toDouble(&number);
        if (number && v.typeId() != QMetaType::QString)
            return QString::number(d, 'g', 17).toStdString();
        return v.toString().toStdString();
    }

    QTemporaryDir FDir; // before FSuite, which may be a file in it
    SuiteOnEngine FSuite;
    std::shared_ptr<orlex::engine::Connection> FDb = FSuite.Connection();
};

} // namespace orlex::test
