// What the tests of the bases share: a copy of the demo database attached to the connection
// "Data_Base" (as the library's is), the session user set as a test needs it, counts read from
// the database, and the script of dialogs and modal windows.
#pragma once

#include "platform/db/DBTables.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class BasesNoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::test::OpenDemoCopy(&Arquivo);
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
        Database->Params()->SetText(QStringLiteral("PATH=") + Arquivo);
        // The manager: every right, every company.
        Session->Context().User = orlex::test::DemoUsers().Users.first().Name;
    }
    void TearDown() override
    {
        QApplication::processEvents(); // windows released by handlers
        Database.reset();
    }
    // The auditor: insert, update and delete withheld.
    QString Auditor() const { return orlex::test::DemoUsers().Users.last().Name; }
    void Usuario(const QString &nome) { Session->Context().User = nome; }
    QVariant Valor(const QString &sql)
    {
        auto q = Session->Prepare(sql);
        q->Reset();
        const QVariant v = q->Step() ? q->Value(0) : QVariant();
        q->Reset();
        return v;
    }
    int Conta(const QString &sql) { return Valor(sql).toInt(); }

    std::shared_ptr<orlex::engine::Connection> Session;
    QString Arquivo;
    std::unique_ptr<TDatabase> Database;
    orlex::test::TUiScript Script;
};
