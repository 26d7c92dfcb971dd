// The customer history list on the demo database, as the demo's first user meets it: a search
// over every customer of its regions lists them with their figures, and the picture is kept.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Historico_Cliente.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "tests/collection/HistoricoClienteSubstituto.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the search with nothing typed in, then walks the result row by row, checking each row's
// balance against its own credit and debit rather than against fixed demo values.
TEST(HistoricoClienteNoDemo, ASearchListsTheUsersCustomersWithTheirFigures)
{
    orlex::test::EnsureApplication();
    auto conexao = orlex::test::OpenDemoCopy();
    conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
    conexao->Context().Empresa = 1;
    TDatabase base;
    base.SetDatabaseName(QStringLiteral("Data_Base"));
    base.SetHandle(conexao);
    std::unique_ptr<TF_Historico_Cliente> f(TF_Historico_Cliente::Create(nullptr));
    orlex::test::ShowActive(f.get());
    orlex::test::Click(f->btnLocalizar);
    TDataSet *q = f->Q_Cliente;
    // Stops here on an empty result, since the loop below would then run no checks at all.
    ASSERT_GT(q->RecordCount(), 0);
    int comDebito = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const double credito = q->FieldByName(QStringLiteral("VALOR_CREDITO_TOTAL"))->AsFloat();
        const double debito = q->FieldByName(QStringLiteral("VALOR_DEBITO_FINANCEIRO"))->AsFloat();
        // The tolerance is half a cent: with credit 1000.00 and debit 250.50, a balance of 749.50
        // passes and 749.49 fails.
        EXPECT_NEAR(q->FieldByName(QStringLiteral("SALDO_LIMITE"))->AsFloat(), credito - debito,
                    0.005);
        // The comparison adds 1 for a row with a positive debit and 0 otherwise.
        comDebito += debito > 0;
        EXPECT_FALSE(q->FieldByName(QStringLiteral("MOTIVO_BLOQUEIO"))->AsString().isEmpty());
    }
    // At least one customer must owe something; with every debit at zero, the balance check could
    // not tell whether the debit is subtracted.
    EXPECT_GT(comDebito, 0);
    // The loop leaves the cursor past the last row, so it goes back to the first before the
    // picture is taken.
    q->First();
    orlex::test::SavePicture(f.get(), QStringLiteral("historico-cliente-demo"));
    // The form is destroyed before the connection is taken from the database component it was
    // opened over.
    f.reset();
    base.SetHandle(nullptr);
}

// From the desk on the demo database, "&Histórico" opens the row's customer's history: the
// detail (a stand-in here) gets the one customer's row with its figures.
TEST(HistoricoClienteNoDemo, TheDesksHistoryOpensTheRowsCustomer)
{
    orlex::test::EnsureApplication();
    TF_Historico_Cliente_Detalhe_Substituto::Registra();
    auto conexao = orlex::test::OpenDemoCopy();
    conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
    conexao->Context().Empresa = 1;
    TDatabase base;
    base.SetDatabaseName(QStringLiteral("Data_Base"));
    base.SetHandle(conexao);
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> f(
        TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
    orlex::test::ShowActive(f.get());
    orlex::test::Click(f->b_Localiza);
    TDataSet *lista = f->Q_Acompanhamento_Operacional;
    ASSERT_GT(lista->RecordCount(), 0);
    // Taken as a copy before the click, so the later comparison does not depend on where the
    // list's cursor ends up.
    const QString cliente = lista->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString();
    ASSERT_TRUE(f->btnHistorico->Enabled());
    QStringList clientes;
    // Starts below zero so that the final check fails if the detail never opens or holds no
    // customer; a real credit of 0 still passes.
    double credito = -1;
    orlex::test::TUiScript script;
    // Set up before the click because the handler has to be waiting when the modal form appears.
    // It writes to the test's locals by reference, and a failed ASSERT inside it leaves only the
    // lambda, not the test.
    script.OnModal([&](TForm *d) {
        auto *detalhe = dynamic_cast<TF_Historico_Cliente_Detalhe_Substituto *>(d);
        ASSERT_NE(detalhe, nullptr);
        clientes = detalhe->Clientes();
        if (!clientes.isEmpty())
            credito =
                detalhe->MainTable->FieldByName(QStringLiteral("VALOR_CREDITO_TOTAL"))->AsFloat();
        d->SetModalResult(mrOk);
    });
    orlex::test::Click(f->btnHistorico);
    // Compares whole lists, so an extra row fails as well as a wrong customer or none.
    EXPECT_EQ(clientes, QStringList{cliente});
    EXPECT_GE(credito, 0);
    f.reset();
    base.SetHandle(nullptr);
}

} // namespace
