// What the partner register's screen tests share: a copy of the demo database attached to the
// connection "Data_Base", the shared search dialog the library creates at load, values read
// from the database, and the script of dialogs and modal windows.
#pragma once

#include "frame/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class Parceiros : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::test::OpenDemoCopy(&Arquivo);
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
        // The manager: every right, every company.
        Session->Context().User = orlex::test::DemoUsers().Users.first().Name;
        Session->Context().Empresa = 1;
        if (!F_PesquisaGlobal2)
            F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(nullptr);
    }
    void TearDown() override
    {
        QApplication::processEvents();
        if (Database->InTransaction())
            Database->Rollback();
        Database.reset();
    }
    QString Auditor() const { return orlex::test::DemoUsers().Users.last().Name; }
    QVariant Valor(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        return orlex::test::ValueOf(*Session, sql, params);
    }
    int Conta(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        return Valor(sql, params).toInt();
    }
    void Executa(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        Session->Execute(sql, params);
    }

    std::shared_ptr<orlex::engine::Connection> Session;
    QString Arquivo;
    std::unique_ptr<TDatabase> Database;
    orlex::test::TUiScript Script;
};
