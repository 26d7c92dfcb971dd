// The collection follow-up fixture (cobranca-base.sql) in an in-memory suite database attached
// to the connection "Data_Base", on Friday 10/05/2024 10:00 (server and workstation) as user
// MSILVA of company 1.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/db/engine/Engine.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

class TCobrancaTestDatabase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The first column of the first row (Null without one).
    QVariant Valor(const QString &sql, const QHash<QString, QVariant> &params = {});
    void Executa(const QString &sql, const QHash<QString, QVariant> &params = {});
    void Usuario(const QString &usuario);

    std::shared_ptr<orlex::engine::Connection> FConexao;
    TDatabase FDatabase;
};
