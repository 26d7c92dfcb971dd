// What the tests of the bases share: a copy of the demo database attached to the connection
// "Data_Base" (as the library's is), the session user set as a test needs it, counts read from
// the database, and the script of dialogs and modal windows.
#pragma once

#include "platform/db/DBTables.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class BasesNoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::test::OpenDemoCopy(&Arquivo);
        SoOsClientesDoCadastro();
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
    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*Session, sql); }
    int Conta(const QString &sql) { return Valor(sql).toInt(); }
    // The copy keeps the register's four customers (and their cheques): the collection
    // follow-up's customers, titles and what hangs on them go, children first, so that the
    // lists and searches show the rows the tests name.
    void SoOsClientesDoCadastro()
    {
        static const char *const limpeza[] = {
            "DELETE FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER",
            "DELETE FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER",
            "DELETE FROM ORLEX_FIN.MOVIMENTO_CHEQUE_PRE",
            "DELETE FROM ORLEX_FIN.INSTRUCAO_CHEQUE",
            "DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA",
            "DELETE FROM ORLEX_FIN.INSTRUCAO_TITULO",
            "DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO",
            "DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE",
            "DELETE FROM ORLEX_FIN.TITULO_RECEBER",
            "DELETE FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE",
            "DELETE FROM ORLEX_FIN.OCORRENCIA_CLIENTE",
            "DELETE FROM ORLEX_FIN.CLIENTE_REPRESENTANTE",
            "DELETE FROM ORLEX_FIN.HISTORICO_LIMITE_CREDITO",
            "DELETE FROM ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE",
            "DELETE FROM ORLEX_FIN.CLIENTE_PROPRIETARIO WHERE CODIGO_CLIENTE > 4",
            ("DELETE FROM ORLEX_FIN.CUSTODIA_CHEQUE_ITEM WHERE SEQUENCIAL_CHEQUE_PRE IN (SELECT"
             " SEQUENCIAL_CHEQUE_PRE FROM ORLEX_FIN.CHEQUE_PRE WHERE CODIGO_CLIENTE > 4)"),
            "DELETE FROM ORLEX_FIN.CHEQUE_PRE WHERE CODIGO_CLIENTE > 4",
            "DELETE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE > 4",
        };
        for (const char *sql : limpeza)
            Session->Execute(QString::fromUtf8(sql));
        ASSERT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE")), 4);
    }

    std::shared_ptr<orlex::engine::Connection> Session;
    QString Arquivo;
    std::unique_ptr<TDatabase> Database;
    orlex::test::TUiScript Script;
};
