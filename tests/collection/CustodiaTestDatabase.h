// An in-memory suite database with the custody tables and a small custody batch (see
// custodia-base.sql), attached to the connection "Data_Base" that the module's routines use,
// and the dialog service answered and recorded.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TCustodiaTestDatabase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // False: only the schema, no custody rows of the fixture.
    virtual bool DadosBase() const { return true; }
    // The first column of the first row.
    QVariant Valor(const QString &sql);

    std::shared_ptr<orlex::engine::Connection> FConexao;
    TDatabase FDatabase;
    std::vector<orlex::ui::TDialogRequest> FDialogos;

private:
    orlex::ui::TDialogHandler FAnterior;
};
