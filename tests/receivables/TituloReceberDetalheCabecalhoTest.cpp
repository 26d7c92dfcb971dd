// The receivable title detail's header on the demo database, as a user meets it: which fields
// a title lets change by its state, origin, approval and the user's right; the refusals of the
// code fields; the collection species fixing bank, interest and fine; the bank's account
// proposal and the account check before saving; the currency, the discount and the profit or
// loss; and pictures of the header with "Documento" and of "Lucros e Perdas".
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Tela = TF_Titulo_Receber_Novo_Detalhe;

// On the server: the demo as orlex-demo makes it (its seed, today's due dates).
void FillDemo(orlex::engine::Connection &c)
{
    // The routines are registered before the schema is created, and the demo rows go in last,
    // because they need the tables to exist. SetUp repeats the first two calls on the connection
    // the tests use.
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    // The callback ignores the user name it receives, so every demo user gets the same password
    // and a login does not depend on which user a test picks.
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// Fixture for the header tests. It opens the demo database, makes one connection serve both the
// forms and the tests' own SQL, and shows the title list from which Abre opens the detail. Dialogs
// are modal, so a test hands its steps to script before it triggers them. DetalheConta builds on
// this fixture and adds bank accounts.
class DetalheCabecalho : public ::testing::Test {
protected:
    // Runs once per test suite, before the first fixture object exists. Widgets need the
    // application object, so it cannot wait for SetUp. DetalheConta inherits it and runs it again
    // for its own suite.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    // Both branches must leave conexao and usuario filled, since everything after them works the
    // same for either database. It runs before each test, so the forms are created afresh every
    // time.
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        if (orlex::test::OnServer()) {
            // FillDemo gets whatever connection ServerDatabase hands it. The test then opens its
            // own, and the routines and the schema are set up again for that one before a form
            // uses it.
            servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demodetalhe"),
                                                                     FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            // MIN without GROUP BY returns exactly one row even when the filter matches nobody. A
            // database lacking this user therefore gives NULL, and usuario becomes an empty
            // string.
            usuario = orlex::test::ValueOf(*conexao, QStringLiteral("SELECT MIN(USERNAME) FROM"
                                                                    " ORLEX_RH.FUNCIONARIO WHERE"
                                                                    " USERNAME = 'PGOMES'"))
                          .toString();
        } else {
            conexao = orlex::test::OpenDemoCopy();
            usuario = orlex::test::DemoUsers().Users.first().Name;
        }
        // The user and company set here are the ones the tests later adjust: ALTERAR_TITULO is
        // updated for usuario, and the parameters for company 1. Change one side and those updates
        // no longer reach the session under test.
        conexao->Context().User = usuario;
        conexao->Context().Empresa = 1;
        // The name and the connection are both in place before the first form is created, so no
        // form starts without a database.
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        // Created without an owner, so the unique_ptr alone deletes the dialog. The global set on
        // the next line is a plain pointer to the same object, and TearDown has to clear it.
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
    }
    void TearDown() override
    {
        // The order matters. The list goes first, while its connection still exists; pending
        // events are then delivered; base lets go of the connection before the fixture does; and
        // the server database goes last, once the connection to it is released. Without a server,
        // servidor is null and its reset does nothing.
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
        base.SetHandle(nullptr);
        conexao.reset();
        servidor.reset();
    }
    // Le and Executa use the same connection that base hands to the forms. A change made with
    // Executa is therefore visible to the next form query without a commit, and Le sees what the
    // forms have written.
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    void Executa(const QString &sql) { conexao->Execute(sql); }
    // The demo's first open title (a billed one).
    double Titulo()
    {
        return Le(QStringLiteral(
                      "SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                      " WHERE DATA_BAIXA IS NULL"))
            .toDouble();
    }
    // Format 'f' with no decimals writes the key as a plain integer for use in SQL. The default
    // format keeps six significant digits, so 1234567 would come out as 1.23457e+06.
    QString Chave(double chave) { return QString::number(chave, 'f', 0); }
    // The action runs on the detail opened as the list's buttons open it; it closes nothing.
    void Abre(double chave, const std::function<void(Tela *)> &acao)
    {
        // The detail is a form the list already holds, so the same object serves every opening
        // within a test. Whatever an earlier opening left on it must be reset by the form itself.
        Tela *tela = lista->Detalhe;
        bool abriu = false;
        // The step is registered before the button is clicked, because the click opens a modal
        // dialog and does not return until it closes. acao runs while the dialog is open.
        script.OnModal([&](TForm *) {
            abriu = true;
            acao(tela);
            // Cancelling the record throws away what acao typed, so closing has no pending edit
            // left to save. Rows changed by direct SQL inside acao are not undone by this. A
            // failed ASSERT in acao returns from that lambda alone, so the cancel and the close
            // still run.
            tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        // Key 0 stands for a new title and goes through the list's "new" button. Any other key is
        // first loaded into the list, since the "change" button works on the title the list shows.
        if (chave == 0) {
            lista->B_NovoClick(lista->B_Novo);
        } else {
            lista->AbreTitulo(chave, 0);
            // An empty list would leave the button nothing to open. A fatal failure here ends Abre
            // but not the test that called it.
            ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
            lista->B_AlteraClick(lista->B_Altera);
        }
        // If the button opened no dialog, acao would never run and its checks would be skipped in
        // silence. This line turns that case into a failure.
        EXPECT_TRUE(abriu);
    }
    static void Escreve(TWinControl *edit, const QString &texto)
    {
        // The events are processed before the typing, so that what the form does on entering the
        // field is finished when the first character arrives. Escreve does not leave the field,
        // which lets a test look at the state while it is being edited.
        edit->SetFocus();
        QApplication::processEvents();
        orlex::test::Type(edit, texto);
    }
    // Types into the edit and leaves it with Tab, as the user does.
    static void Digita(Tela *tela, TCustomDBEdit *edit, const QString &texto)
    {
        // The old value is emptied first so that the typed text replaces it instead of mixing with
        // it. As a side effect the form sees the field as changed, so a test that wants to leave a
        // field unchanged must not use Digita.
        if (edit->Field() && !edit->Field()->IsNull())
            edit->Field()->Clear();
        tela->Widget()->activateWindow(); // after a search dialog closed
        Escreve(edit, texto);
        // Leaving with Tab is what sets off the form's leave check. Look-ups, proposals and
        // refusals have already happened when Digita returns.
        orlex::test::Press(tela, Qt::Key_Tab);
    }
    // The form closes a field either by disabling it or by making it read-only, and this accepts
    // neither. Where a test needs to know which of the two was used, it asks Enabled or ReadOnly
    // directly.
    static bool Editavel(TCustomEdit *e) { return e->Enabled() && !e->ReadOnly(); }
    static QVariant V(Tela *t, const char *campo)
    {
        TField *f = t->MainTable->FieldByName(QLatin1String(campo));
        return f->IsNull() ? QVariant() : f->Value();
    }

    // Members are destroyed in reverse order of declaration, so the server database is declared
    // first to outlive everything that connects to it. It stays null when the tests do not run on
    // a server.
    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    QString usuario;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    orlex::test::TUiScript script;
};

// ---- Editing rules ------------------------------------------------------------------------

TEST_F(DetalheCabecalho, TheHeaderOpensByStateOriginApprovalAndTheUsersRight)
{
    // One row holds the conditions and then the expected state of six groups of fields. The
    // columns cover more than one control: Valor also stands for the original due date, and
    // Cliente and Empresa also for their search buttons.
    struct Caso {
        const char *Nome;
        bool Novo;
        const char *Origem;
        int Manual;
        const char *Aprovacao; // "" for NULL
        int Alterar;           // ALTERAR_TITULO of the user
        int Replicacao;        // UTILIZA_REPLICACAO_DADOS
        int Especie;           // 1 bank collection (Bradesco), 3 portfolio
        // expected
        bool Valor, Cliente, Numero, Empresa, Banco, Moeda;
    } casos[] = {
        {"new title", true, "D", 1, "P", 0, 0, 3, true, true, true, true, true, true},
        {"billed", false, "F", 0, "", 1, 0, 1, false, false, false, true, true, false},
        {"monthly fee", false, "M", 0, "", 1, 0, 3, false, false, false, true, true, false},
        {"forecast", false, "P", 0, "", 0, 0, 3, true, false, true, true, true, true},
        {"manual with right", false, "D", 0, "", 1, 0, 3, true, true, true, true, true, true},
        {"manual without right", false, "D", 0, "", 0, 0, 3, false, false, false, true, true,
         false},
        {"bank collection fixes the bank", false, "D", 0, "", 1, 0, 1, true, true, true, true,
         false, true},
        {"pending approval with right", false, "D", 1, "P", 1, 0, 3, true, true, true, true, true,
         true},
        {"awaiting approval", false, "D", 1, "N", 1, 0, 3, false, false, false, true, true, false},
        {"approved", false, "D", 1, "A", 1, 0, 3, false, false, false, true, true, false},
        {"rejected", false, "D", 1, "R", 1, 0, 3, false, false, false, true, true, false},
        {"replicated data", false, "D", 0, "", 1, 1, 3, true, true, true, false, true, true},
        {"contract", false, "T", 0, "", 1, 0, 3, true, true, true, true, true, true},
    };
    // All rows reuse one title, so every row writes all of its conditions again and inherits
    // nothing from the row before. For the "new title" row the update still runs, but the form
    // opens on a new record.
    const double chave = Titulo();
    // Many rows differ from "manual with right" in one condition, to show its effect alone.
    // Alterar 0 closes value, customer, number and currency but leaves company and bank open;
    // Especie 1 closes just the bank; Replicacao 1 closes just the company. "billed" has the right
    // as well and stays closed, so the right does not override the origin.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        // arg fills the lowest-numbered marker first, whatever its place in the text, so the
        // fourth call supplies the key and the fifth the species even though %5 stands before %4.
        // An empty Aprovacao is written as an unquoted NULL. For "awaiting approval" this gives
        // ORIGEM = 'D', MANUAL = 1, SITUACAO_APROVACAO = 'N', ID_ESPECIE_COBRANCA = 3.
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = '%1', MANUAL = %2,"
                               " SITUACAO_APROVACAO = %3, ID_ESPECIE_COBRANCA = %5"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = %4")
                    .arg(QLatin1String(c.Origem))
                    .arg(c.Manual)
                    .arg(*c.Aprovacao ? QStringLiteral("'%1'").arg(QLatin1String(c.Aprovacao))
                                      : QStringLiteral("NULL"))
                    .arg(Chave(chave))
                    .arg(c.Especie));
        // The right and the replication switch are changed while the detail is closed, so what the
        // next lines see is the state the form works out on opening.
        Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET ALTERAR_TITULO = %1 WHERE"
                               " USERNAME = '%2'")
                    .arg(c.Alterar)
                    .arg(usuario));
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_REPLICACAO_DADOS = %1")
                    .arg(c.Replicacao));
        Abre(c.Novo ? 0 : chave, [&](Tela *t) {
            EXPECT_EQ(Editavel(t->E_Valor), c.Valor);
            EXPECT_EQ(Editavel(t->DBEdit2), c.Cliente);
            EXPECT_EQ(t->b_cliente->Enabled(), c.Cliente);
            EXPECT_EQ(Editavel(t->E_NumeroTitulo), c.Numero);
            // The original due date has no column of its own in the table: it is expected to open
            // and close together with the value.
            EXPECT_EQ(Editavel(t->E_VencimentoOriginal), c.Valor);
            EXPECT_EQ(Editavel(t->DBEdit30), c.Empresa);
            EXPECT_EQ(t->b_empresa->Enabled(), c.Empresa);
            EXPECT_EQ(Editavel(t->DBEdit27), c.Banco);
            EXPECT_EQ(t->E_Moeda->Enabled(), c.Moeda);
            // The origin is chosen only for a new title, between "Diversos" and "Previsões".
            EXPECT_EQ(t->RG_Origem->ItemEnabled(0), c.Novo);
            EXPECT_EQ(t->RG_Origem->ItemEnabled(1), c.Novo);
            // The remaining origins are set by other parts of the system and cannot be picked
            // here, not even for a new title.
            for (int i = 2; i < t->RG_Origem->Items().size(); ++i)
                EXPECT_FALSE(t->RG_Origem->ItemEnabled(i)) << i;
            // The origin is locked item by item while the group itself stays enabled. Disabling
            // the whole group is the mark of a title on a shipping list, which a later test
            // checks.
            EXPECT_TRUE(t->RG_Origem->Enabled());
        });
    }
}

// A billed title that came in from the billing integration lets its customer and agent be
// corrected when the company's collection species is 0; with the installation's own invoice
// calculation its number too.
TEST_F(DetalheCabecalho, AnIntegratedBilledTitleKeepsCustomerAgentAndNumberOpen)
{
    const double chave = Titulo();
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET CODIGO_ESPECIE_COBRANCA = 0"
                           " WHERE CODIGO_EMPRESA = 1"));
    // First the counter-check: with species 0 in the parameters but no integration data on the
    // title, the customer, the species and the daily interest stay closed. The parameter alone
    // opens nothing.
    Abre(chave, [&](Tela *t) {
        EXPECT_FALSE(Editavel(t->DBEdit2));
        EXPECT_FALSE(Editavel(t->DBEdit8));
        EXPECT_FALSE(Editavel(t->E_MoraDiaria));
        EXPECT_EQ(t->L_Emissao->Caption(), QStringLiteral("Movimento"));
    });
    // Now the title carries an integration date and a source record number as well. Together with
    // the parameter set above, this opens the fields that were closed a moment ago.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_INTEGRACAO = SYSDATE,"
                           " NUMERO_RECNO_DATAFLEX = 77 WHERE SEQUENCIAL_TITULO_RECEBER = ") +
            Chave(chave));
    Abre(chave, [&](Tela *t) {
        EXPECT_TRUE(Editavel(t->DBEdit2));
        EXPECT_TRUE(Editavel(t->DBEdit16));
        EXPECT_TRUE(Editavel(t->DBEdit8));
        EXPECT_TRUE(t->b_Especie_Cobranca->Enabled());
        EXPECT_TRUE(Editavel(t->E_MoraDiaria));
        EXPECT_TRUE(Editavel(t->E_NumeroTitulo)); // CALCULO_FATURAMENTO "METODO_C"
        // The value remains closed. Integration allows corrections to who and how the title is
        // charged, not to the amount billed.
        EXPECT_FALSE(Editavel(t->E_Valor));
    });
}

TEST_F(DetalheCabecalho, ShippingListRefundsSettlementsAndInstructionsLockTheirFields)
{
    const double chave = Titulo();
    const QString k = Chave(chave);
    // Two locks are set at once: shipping list 55, and a manual title awaiting approval. The
    // refund inserted below adds a third, which shows on its own in the next opening.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D', MANUAL = 1,"
                           " SITUACAO_APROVACAO = 'N', SEQUENCIAL_ROMANEIO = 55"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
            k);
    // The advance is inserted before the refund because the refund row refers to it by its key 1
    // and ties it to the title.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ADIANTAMENTO_FORNECEDOR"
                           " (ID_ADIANTAMENTO_FORNECEDOR, VALOR_ADIANTAMENTO) VALUES (1, 10)"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO"
                           " (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR,"
                           " SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1, %1)")
                .arg(k));
    Abre(chave, [&](Tela *t) {
        // These checks ask Enabled instead of Editavel, because a shipping list has to disable the
        // fields; a field that was merely read-only would not satisfy them.
        EXPECT_FALSE(t->RG_Origem->Enabled());
        EXPECT_FALSE(t->DBEdit2->Enabled());
        EXPECT_FALSE(t->DBEdit11->Enabled());
        EXPECT_FALSE(t->b_Local->Enabled());
        EXPECT_FALSE(t->DBEdit30->Enabled());
        EXPECT_FALSE(t->b_empresa->Enabled()) << "also under the approval's closed header";
        // a page change does not give the local company back
        t->PageControl1->SetActivePage(t->TabSheet5);
        // In the VCL, changing the active page from code does not raise the change event, so the
        // handler is called by hand. It works out the locks again, and that must not reopen the
        // local company.
        t->PageControl1Change(t->PageControl1);
        EXPECT_FALSE(t->DBEdit11->Enabled());
    });
    // Shipping list 0 counts as none, and MANUAL 0 takes the title out of the approval rule. The
    // refund row is still there, so the customer stays closed while the local company opens again.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_ROMANEIO = 0,"
                           " MANUAL = 0 WHERE SEQUENCIAL_TITULO_RECEBER = ") +
            k);
    Abre(chave, [&](Tela *t) {
        EXPECT_FALSE(Editavel(t->DBEdit2)) << "the title refunds a supplier advance";
        EXPECT_FALSE(t->b_cliente->Enabled());
        EXPECT_TRUE(t->DBEdit11->Enabled());
        EXPECT_TRUE(t->E_Desconto->Enabled());
    });

    // An instruction that changes the discount, one that changes the local company.
    Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA,"
                       " DESCRICAO, CAMPO_MODIFICACAO) VALUES (9901, 'Conceder desconto', 'T')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
                           " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) VALUES (99001,"
                           " 9901, %1)")
                .arg(k));
    Abre(chave, [&](Tela *t) {
        // The instruction is stored with an upper-case T and asked for in lower case, so the
        // search must ignore case. No instruction with L was inserted, which is why the second
        // question is false and the local company stays open below.
        EXPECT_TRUE(t->ExisteInstrucaoCampo(QStringLiteral("t")));
        EXPECT_FALSE(t->ExisteInstrucaoCampo(QStringLiteral("L")));
        EXPECT_FALSE(t->E_Desconto->Enabled());
        EXPECT_FALSE(t->E_DataDesconto->Enabled());
        EXPECT_EQ(t->E_Desconto->Color(), clMenu);
        EXPECT_TRUE(t->DBEdit11->Enabled());
        // the instruction deleted: the next page change opens the discount again
        conexao->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_TITULO"
                                        " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 99001"));
        // The row was deleted while the dialog was open. The discount opens again because the page
        // change asks the database anew instead of keeping the answer from the opening.
        t->PageControl1Change(t->PageControl1);
        EXPECT_TRUE(t->E_Desconto->Enabled());
    });
}

// The origin group: "Previsões" empties the customer; "Faturamento" shows the origin document.
TEST_F(DetalheCabecalho, ChangingTheOriginOfANewTitle)
{
    Abre(0, [&](Tela *t) {
        // A customer is put in first, since the emptying could not be seen on a field that was
        // already null.
        t->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(35);
        // The real button is clicked, not the field set, so the group's own change handling runs.
        // The buttons are found by position, in the order of the group's items: 0 is "Diversos"
        // and 1 is "Previsões".
        t->RG_Origem->Widget()->findChildren<QAbstractButton *>().at(1)->click();
        QApplication::processEvents();
        EXPECT_EQ(V(t, "ORIGEM").toString(), QStringLiteral("P"));
        EXPECT_TRUE(V(t, "CODIGO_CLIENTE").isNull());
        EXPECT_TRUE(t->DBEdit2->Enabled());
        EXPECT_TRUE(t->DBEdit14->Enabled()); // a forecast offers the issuer
        EXPECT_FALSE(t->E_DocumentoOrigem->Visible());
        t->RG_Origem->Widget()->findChildren<QAbstractButton *>().at(0)->click();
        QApplication::processEvents();
        EXPECT_EQ(V(t, "ORIGEM").toString(), QStringLiteral("D"));
        EXPECT_FALSE(t->DBEdit14->Enabled()); // UTILIZA_EMITENTE_TITULO 0
        // The number field is expected to follow the bank field, whichever state that has. The
        // check compares the two instead of fixing a value.
        EXPECT_EQ(t->DBEdit17->Enabled(), t->DBEdit27->Enabled());
    });
}

// ---- Look-ups -----------------------------------------------------------------------------

TEST_F(DetalheCabecalho, TheCodeFieldsRefuseInactivePartnersAndUnusableCommitments)
{
    // The active flag belongs to the entity, not to the customer, so the update goes through
    // ID_ENTIDADE. The agent below is handled in the same way.
    Executa(
        QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE ="
                       " (SELECT ID_ENTIDADE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 29)"));
    // Agents without an entity are left out: they have no active flag to clear, and the update
    // that follows would change no row.
    const QVariant agente =
        Le(QStringLiteral("SELECT MIN(CODIGO_REPRESENTANTE) FROM"
                          " ORLEX_FIN.REPRESENTANTE WHERE ID_ENTIDADE IS NOT NULL"));
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = (SELECT"
                           " ID_ENTIDADE FROM ORLEX_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE"
                           " = %1)")
                .arg(agente.toInt()));
    // The two commitments fail one condition each. 9801 is of the financial type but inactive,
    // 9802 is active but of type 0. Code 9899, used in the table below, is never inserted and must
    // give the same message as an inactive one.
    Executa(QStringLiteral("INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO,"
                           " TIPO_EMPENHO_FINANCEIRO) VALUES (9801, 'Receita desativada', 0, 1)"));
    Executa(
        QStringLiteral("INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO,"
                       " TIPO_EMPENHO_FINANCEIRO) VALUES (9802, 'Receita sem financeiro', 1, 0)"));
    Abre(0, [&](Tela *t) {
        struct Caso {
            TCustomDBEdit *Edit;
            QString Codigo, Mensagem;
            TMsgDlgType Tipo;
        } casos[] = {
            {t->DBEdit2, QStringLiteral("29"),
             QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o "
                            "Cadastro de Entidades! "),
             mtError},
            {t->DBEdit16, agente.toString(),
             QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o "
                            "Cadastro de Entidades! "),
             mtError},
            {t->DBEdit3, QStringLiteral("9801"), QStringLiteral("Empenho Desativado!!"), mtWarning},
            {t->DBEdit3, QStringLiteral("9802"),
             QStringLiteral("Empenho não ativado para Financeiro!!"), mtWarning},
            {t->DBEdit3, QStringLiteral("9899"), QStringLiteral("Empenho Desativado!!"), mtWarning},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.Codigo.toStdString());
            // The number of dialogs is counted before the typing, so that the check after it
            // proves exactly one message appeared, not none and not two.
            const size_t antes = script.Shown().size();
            // The answer is queued before the code is typed, because the message opens during the
            // Tab inside Digita and waits for it there.
            script.Answer(mrOk);
            Digita(t, c.Edit, c.Codigo);
            ASSERT_EQ(script.Shown().size(), antes + 1);
            EXPECT_EQ(script.Last().Request.Text, c.Mensagem);
            EXPECT_EQ(script.Last().Request.Type, c.Tipo);
            EXPECT_EQ(orlex::test::Focused(t), c.Edit) << "the field keeps the focus";
            EXPECT_EQ(c.Edit->Text(), c.Codigo) << "the typed code stays";
            // The refused code is emptied before the next row. Otherwise, moving the focus on
            // would leave the field with a bad code and set off the same refusal again.
            c.Edit->Field()->Clear();
        }
        // An active customer fills the empty transferor, a filled one is kept.
        Digita(t, t->DBEdit2, QStringLiteral("35"));
        // The transferor was empty, so customer 35 is copied into it. When customer 37 is typed
        // below, the transferor keeps 35, because a filled one is not overwritten.
        EXPECT_EQ(V(t, "CODIGO_CEDENTE").toInt(), 35);
        const QString nome =
            Le(QStringLiteral(
                   "SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 35"))
                .toString();
        EXPECT_EQ(t->E_NomeCedente->Text(), nome);
        EXPECT_EQ(V(t, "RAZAO_SOCIAL_CLIENTE").toString(), nome);
        EXPECT_EQ(t->E_CNPJCliente->Text(),
                  Le(QStringLiteral("SELECT CGC FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 35"))
                      .toString());
        Digita(t, t->DBEdit2, QStringLiteral("37"));
        EXPECT_EQ(V(t, "CODIGO_CEDENTE").toInt(), 35);
    });
}

// An inactive customer chosen through the search (F3) is refused by the leave check it runs.
TEST_F(DetalheCabecalho, F3SearchesAndTheirChoiceRunsTheLeaveCheck)
{
    Executa(
        QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE ="
                       " (SELECT ID_ENTIDADE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 29)"));
    Abre(0, [&](Tela *t) {
        t->DBEdit2->SetFocus();
        QApplication::processEvents();
        // This runs when F3 opens the search. The loop stops with the query on the row of customer
        // 29, and OK then takes the current row. The check for the end of the query tells a found
        // customer from a loop that ran out.
        script.OnModal([](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                if (p->Query->Fields(1)->AsInteger() == 29)
                    break;
            ASSERT_FALSE(p->Query->Eof());
            p->B_OKClick(p->B_OK);
        });
        // The answer to the refusal is queued as well before the key is pressed. Press returns
        // after both the search and the message have come and gone.
        script.Answer(mrOk);
        orlex::test::Press(t, Qt::Key_F3);
        EXPECT_EQ(
            script.Last().Request.Text,
            QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o "
                           "Cadastro de Entidades! "));
        // The refusal does not take the chosen code away. It stays in the field to be corrected,
        // as it does for a typed one.
        EXPECT_EQ(V(t, "CODIGO_CLIENTE").toInt(), 29);
        // F3 on a field whose button is disabled does nothing.
        t->DBEdit14->SetEnabled(true);
        t->DBEdit14->SetFocus();
        QApplication::processEvents();
        ASSERT_FALSE(t->b_emitente->Enabled());
        orlex::test::Press(t, Qt::Key_F3);
        t->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Clear();
    });
}

// With a unified chart the commitment is a last-level ledger account of the company group; an
// account with a cost centre and one cost object fixes it, one without a cost centre has none.
TEST_F(DetalheCabecalho, TheLedgerAccountRulesTheCostObject)
{
    // The switch is set before the detail opens, and the caption checked below shows that the form
    // has taken it up.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 1"));
    // This cost object is linked to account 9602 alone, by the last insert of the list below. That
    // insert names no columns, so its values depend on the column order of the table.
    Executa(
        QStringLiteral("INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO)"
                       " VALUES (9701, 'Loja Centro', 1)"));
    // Account 9601 is the parent of 9602 and 9603 and so is not at the last level. 9602 has a cost
    // centre and 9603 has none. Each account has a commitment with the same number, because the
    // field being typed holds a commitment code.
    for (
        const char *sql :
        {"INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
         " VALUES (9601, 'Receitas', 1, 1)",
         "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
         " VALUES (9602, 'Receita de vendas', 1, 1)",
         "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
         " VALUES (9603, 'Receita de serviços', 1, 1)",
         "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
         " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (9601, 1, 9601, NULL, 'Receitas', "
         "9601)",
         "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
         " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, POSSUI_CENTRO_CUSTO) VALUES (9602, 1, 9602,"
         " 9601, 'Vendas', 9602, 1)",
         "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
         " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, POSSUI_CENTRO_CUSTO) VALUES (9603, 1, 9603,"
         " 9601, 'Serviços', 9603, 0)",
         "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (1, 9602, 9701)"})
        Executa(QString::fromUtf8(sql));
    Abre(0, [&](Tela *t) {
        EXPECT_EQ(t->L_Empenho->Caption(), QStringLiteral("Conta Contábil"));
        script.Answer(mrOk);
        Digita(t, t->DBEdit3, QStringLiteral("9601"));
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Não pode haver lançamentos para conta 9601 porque ela não é do "
                                 "Ultimo Nível"));
        t->DBEdit3->Field()->Clear();
        Digita(t, t->DBEdit3, QStringLiteral("9602"));
        // With exactly one cost object linked to the account there is nothing to choose, so it is
        // filled in and both the field and its button are closed.
        EXPECT_EQ(V(t, "CODIGO_OBJETO_CUSTO").toInt(), 9701);
        EXPECT_EQ(t->E_NomeObjetoCusto->Text(), QStringLiteral("Loja Centro"));
        EXPECT_TRUE(t->DBEdit15->ReadOnly());
        EXPECT_FALSE(t->b_objeto_custo->Enabled());
        Digita(t, t->DBEdit3, QStringLiteral("9603"));
        // Moving from 9602 to 9603 must also remove the object 9701 that the previous account
        // brought in. The field is closed in both cases, so the value is what tells them apart.
        EXPECT_TRUE(V(t, "CODIGO_OBJETO_CUSTO").isNull());
        EXPECT_TRUE(t->DBEdit15->ReadOnly());
        EXPECT_FALSE(t->b_objeto_custo->Enabled());
        // A company whose parameters ask for a cost object shows the field.
        EXPECT_FALSE(t->DBEdit15->Visible());
        conexao->Execute(
            QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"
                           " WHERE CODIGO_EMPRESA = 1"));
        // The parameter changed while the dialog was open, and leaving the company field is the
        // point where the form reads the company's parameters again. The handler is called
        // directly, without typing a company.
        t->DBEdit30Exit(t->DBEdit30);
        EXPECT_TRUE(t->DBEdit15->Visible());
        EXPECT_TRUE(t->b_objeto_custo->Visible());
    });
}

// ---- Collection species, values, currency, discount ----------------------------------------

TEST_F(DetalheCabecalho, ABankCollectionSpeciesFixesBankInterestAndFine)
{
    // A species of type 'CO' with bank 341, a daily interest rate of 2 and a fine of 10. These are
    // the figures behind the expected amounts in the table below.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO,"
                           " TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA)"
                           " VALUES (90, 'Cobrança Itaú 2%', 'CO', 341, 2, 10)"));
    // the species' bank proposes no account of its own here
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = NULL WHERE CODIGO_BANCO = 341"));
    // The expected amounts are for a title of 1000. Under METODO_A the interest is 1000 x 2 / 100
    // = 20 and the fine stays 10 as stored. Under METODO_C the interest stays 2 as stored and the
    // fine is 1000 x 10 / 100 = 100.
    struct Caso {
        const char *Mora, *Multa;
        double MoraDiaria, ValorMulta;
    } casos[] = {{"METODO_A", "METODO_A", 20, 10}, {"METODO_C", "METODO_C", 2, 100}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Mora);
        Executa(QStringLiteral(
                    "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = '%1', CALCULO_MULTA = '%2'")
                    .arg(QLatin1String(c.Mora), QLatin1String(c.Multa)));
        Abre(0, [&](Tela *t) {
            ASSERT_EQ(V(t, "ORIGEM").toString(), QStringLiteral("D"));
            // An account and a number are filled in so that their emptying can be seen. The
            // account belonged to whatever bank was there before and cannot stay when the species
            // brings another.
            t->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsInteger(1);
            t->MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsInteger(45678);
            Digita(t, t->DBEdit8, QStringLiteral("90"));
            EXPECT_EQ(V(t, "CODIGO_BANCO").toInt(), 341);
            EXPECT_EQ(
                V(t, "NOME_BANCO").toString(),
                Le(QStringLiteral("SELECT NOME FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 341"))
                    .toString());
            EXPECT_FALSE(t->DBEdit27->Enabled());
            EXPECT_FALSE(t->b_banco->Enabled());
            EXPECT_TRUE(t->DBEdit17->Enabled()) << "the species' bank still takes an account";
            EXPECT_TRUE(V(t, "SEQUENCIAL_CONTA_CORRENTE").isNull()) << "the account is emptied";
            EXPECT_TRUE(V(t, "NUMERO_CONTA").isNull());
            // The species is already chosen when the value is typed, so interest and fine are
            // worked out on leaving the value. Both are then closed to typing, as they come from
            // the species.
            Digita(t, t->E_Valor, QStringLiteral("1000"));
            EXPECT_DOUBLE_EQ(V(t, "MORA_DIARIA").toDouble(), c.MoraDiaria);
            EXPECT_DOUBLE_EQ(V(t, "MULTA").toDouble(), c.ValorMulta);
            EXPECT_FALSE(t->E_MoraDiaria->Enabled());
            EXPECT_FALSE(t->E_Multa->Enabled());
            // A species of another kind unlocks the bank and forgets the percentages.
            Digita(t, t->DBEdit8, QStringLiteral("3"));
            EXPECT_TRUE(t->DBEdit27->Enabled());
            EXPECT_TRUE(t->b_banco->Enabled());
            // The rates remembered from species 90 must be gone. Otherwise species 3, which is of
            // another kind, would go on charging by them.
            EXPECT_EQ(t->mora, 0);
            EXPECT_EQ(t->multa, 0);
            EXPECT_TRUE(t->E_MoraDiaria->Enabled());
            t->DBEdit8->Field()->Clear();
            // Nothing is typed: the Tab alone runs the leave check on an empty species, which
            // shows the text for "all" instead of a blank description.
            Digita(t, t->DBEdit8, QString());
            EXPECT_EQ(V(t, "DESCRICAO_ESPECIE_COBRANCA").toString(), QStringLiteral("< Todos >"));
        });
    }
}

// The national-currency symbols beside the rebate and the updated value follow the title's index
// alike when the index is left and after an instruction is posted: shown for a foreign index
// only, hidden for the national one and for a title without index.
TEST_F(DetalheCabecalho, TheNationalSymbolsFollowTheIndexAtEveryStep)
{
    Abre(0, [&](Tela *t) {
        // An empty QVariant stands for a title without an index. It must behave like the national
        // index 1 and not like a foreign one.
        struct Caso {
            const char *Nome;
            QVariant Indice;
            bool Mostra;
        };
        for (const Caso &caso : {Caso{"foreign", 2, true}, Caso{"national", 1, false},
                                 Caso{"no index", QVariant(), false}}) {
            SCOPED_TRACE(caso.Nome);
            t->MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->SetAsVariant(caso.Indice);
            // Step 0 leaves the index field, and step 1 calls the handler that runs after an
            // instruction is posted. Both must reach the same result for the same index.
            for (int passo = 0; passo < 2; ++passo) {
                // Each symbol is first set to the opposite of what is expected. A handler that did
                // nothing would otherwise pass whenever the previous step had left the right
                // state.
                t->DBTextMoeda1->SetVisible(!caso.Mostra);
                t->DBTextMoeda2->SetVisible(!caso.Mostra);
                if (passo == 0)
                    t->E_MoedaExit(t->E_Moeda);
                else
                    t->Q_Instrucao->AfterPost(t->Q_Instrucao);
                EXPECT_EQ(t->DBTextMoeda1->Visible(), caso.Mostra) << "step " << passo;
                EXPECT_EQ(t->DBTextMoeda2->Visible(), caso.Mostra) << "step " << passo;
            }
        }
    });
}

// A new title's value in the national index sets only the converted and updated values and the
// rates; in a foreign index without today's rate the values are 0 and the rate is yesterday's.
TEST_F(DetalheCabecalho, TheValueOfANewTitleAndItsCurrency)
{
    Abre(0, [&](Tela *t) {
        ASSERT_EQ(V(t, "CODIGO_INDICE").toInt(), 1);
        // The value -1 marks fields that must not be touched: no calculation on 250 could produce
        // it, so finding it afterwards proves nobody wrote there.
        t->MainTable->FieldByName(QStringLiteral("VALOR_ABERTO"))->SetAsFloat(-1);
        t->MainTable->FieldByName(QStringLiteral("VALOR_TOTAL_CONVERTIDO"))->SetAsFloat(-1);
        Digita(t, t->E_Valor, QStringLiteral("250"));
        // The rate is asked from the form instead of being taken as 1, so the check holds whatever
        // rate the demo gives the national index.
        const double cotacao = t->CotacaoIndiceHoje(1);
        EXPECT_DOUBLE_EQ(V(t, "VALOR_CONVERTIDO").toDouble(), 250 * cotacao);
        EXPECT_DOUBLE_EQ(V(t, "VALOR_ATUALIZADO").toDouble(), 250 * cotacao);
        EXPECT_DOUBLE_EQ(V(t, "VALOR_ABERTO").toDouble(), -1);
        EXPECT_DOUBLE_EQ(V(t, "VALOR_TOTAL_CONVERTIDO").toDouble(), -1);
        EXPECT_FALSE(t->pCotacaoDia->Visible());
    });
    // The dollar has a rate only for yesterday.
    conexao->Execute(
        QStringLiteral("DELETE FROM ORLEX_FIN.INDICE_COTACAO WHERE CODIGO_INDICE = 2"));
    conexao->Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR)"
                       " VALUES (2, TRUNC(SYSDATE) - 1, 5.25)"));
    Abre(0, [&](Tela *t) {
        ASSERT_FALSE(V(t, "DATA_EMISSAO").isNull()) << "a new title is issued today";
        Digita(t, t->E_Moeda, QStringLiteral("2"));
        EXPECT_EQ(
            V(t, "DESCRICAO_INDICE").toString(),
            Le(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = 2"))
                .toString());
        EXPECT_TRUE(t->pCotacaoDia->Visible());
        EXPECT_TRUE(t->DBTextMoeda1->Visible());
        Digita(t, t->E_Valor, QStringLiteral("100"));
        // At yesterday's rate 100 would be 525, yet the open and converted values are 0. The older
        // rate is shown as COTACAO_HOJE but not used for the conversion, while the total keeps the
        // 100 typed in the foreign currency.
        EXPECT_DOUBLE_EQ(V(t, "VALOR_ABERTO").toDouble(), 0);
        EXPECT_DOUBLE_EQ(V(t, "VALOR_CONVERTIDO").toDouble(), 0);
        EXPECT_DOUBLE_EQ(V(t, "VALOR_TOTAL_CONVERTIDO").toDouble(), 100);
        EXPECT_DOUBLE_EQ(V(t, "COTACAO_HOJE").toDouble(), 5.25);
        // the settlements page's foreign panel takes the currency's symbol
        EXPECT_EQ(t->L_MoedaEstrangeira->Caption(),
                  Le(QStringLiteral("SELECT CIFRA FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = 2"))
                      .toString());
        EXPECT_TRUE(t->pMoedaEstrangeira->Visible());
        Digita(t, t->E_Moeda, QStringLiteral("1"));
        EXPECT_FALSE(t->pCotacaoDia->Visible());
        EXPECT_FALSE(t->DBTextMoeda1->Visible());
        // A foreign caption is put in by hand so that its return to the plain one can be seen. The
        // detail form is used again for the next title, and a leftover caption would show the
        // wrong currency there.
        t->L_LiquidadoE1->SetCaption(QStringLiteral("Liquidado (US$) "));
        t->CabecalhoAoFechar();
        EXPECT_EQ(t->L_LiquidadoE1->Caption(), QStringLiteral("Liquidado"))
            << "closing gives the settlements page's captions back";
    });
}

TEST_F(DetalheCabecalho, TheDiscountDateFollowsTheDiscountAndTheDueDateTheOriginalOne)
{
    Abre(0, [&](Tela *t) {
        // Leaving the discount empty gives 0, not null, and without a discount its date is locked.
        Digita(t, t->E_Desconto, QString());
        EXPECT_DOUBLE_EQ(V(t, "DESCONTO").toDouble(), 0);
        EXPECT_TRUE(t->E_DataDesconto->ReadOnly());
        EXPECT_EQ(t->E_DataDesconto->Color(), clMenu);
        t->MainTable->FieldByName(QStringLiteral("DATA_DESCONTO"))
            ->SetAsDateTime(EncodeDate(2027, 1, 10));
        t->MainTable->FieldByName(QStringLiteral("DESCONTO"))->Clear();
        // Written without Tab, because the next check needs the focus still in the field: the date
        // must open while the discount is being entered, not after it is left.
        Escreve(t->E_Desconto, QStringLiteral("5"));
        EXPECT_FALSE(t->E_DataDesconto->ReadOnly()) << "entering the discount unlocks its date";
        orlex::test::Press(t, Qt::Key_Tab);
        EXPECT_FALSE(V(t, "DATA_DESCONTO").isNull()) << "a discount keeps its date";
        t->E_Desconto->Field()->Clear();
        Digita(t, t->E_Desconto, QStringLiteral("0"));
        // The date was kept for a discount of 5 and goes when the discount becomes 0, so no date
        // stays behind without an amount.
        EXPECT_TRUE(V(t, "DATA_DESCONTO").isNull());

        Digita(t, t->E_VencimentoOriginal, QStringLiteral("15012027"));
        // On a new title the due date simply copies the original one, and for that reason is
        // closed to typing.
        EXPECT_EQ(V(t, "DATA_VENCIMENTO").toDouble(), V(t, "DATA_VENCIMENTO_ORIGINAL").toDouble());
        EXPECT_FALSE(t->E_Vencimento->Enabled());
    });
    // An existing title keeps its due date when the original one changes.
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET ALTERAR_TITULO = 1"));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D', MANUAL = 0"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
            Chave(Titulo()));
    Abre(Titulo(), [&](Tela *t) {
        const double vencimento = V(t, "DATA_VENCIMENTO").toDouble();
        Digita(t, t->E_VencimentoOriginal, QStringLiteral("15012027"));
        EXPECT_EQ(V(t, "DATA_VENCIMENTO").toDouble(), vencimento);
    });
}

// ---- Bank and current account -------------------------------------------------------------

class DetalheConta : public DetalheCabecalho {
protected:
    void SetUp() override
    {
        // The base class must run first, since it opens the connection used by the inserts. They
        // give accounts 911 and 912 the same number at two agencies of bank 341, put 913 at that
        // bank but in company 2, and link 914 at bank 104 to account 1 as its correspondent.
        // Account 911 also becomes the one bank 341 proposes.
        DetalheCabecalho::SetUp();
        // Itaú's agency with accounts 1001 (twice at Itaú, once at Bradesco's agency 1), and a
        // correspondent pair: the chosen Caixa account 3003 collects through Bradesco's 45678.
        for (
            const char *sql :
            {"INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, "
             "NOME)"
             " VALUES (901, 341, 1500, 'Itaú Centro')",
             "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, "
             "NOME)"
             " VALUES (902, 341, 1501, 'Itaú Norte')",
             "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, "
             "NOME)"
             " VALUES (903, 104, 300, 'Caixa Centro')",
             "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
             " SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME) VALUES (911, 1, 901, 1001, 'Itaú cobrança')",
             "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
             " SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME) VALUES (912, 1, 902, 1001, 'Itaú norte')",
             "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
             " SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME) VALUES (913, 2, 901, 2002, 'Itaú filial')",
             "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
             " SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, SEQ_CONTA_CORRESPONDENTE, ATIVA)"
             " VALUES (914, 1, 903, 3003, 'Caixa via Bradesco', 1, 1)",
             "UPDATE ORLEX_FIN.BANCO SET BANCO_CORRESPONDENTE = 1 WHERE CODIGO_BANCO = 104",
             "UPDATE ORLEX_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 911 WHERE CODIGO_BANCO = 341"})
            Executa(QString::fromUtf8(sql));
    }
    // Writes the three fields directly, past the leave checks. Any combination can be set up this
    // way, even one that typing would refuse or correct, and ValidaContaCorrente then judges it
    // alone.
    static void Conta(Tela *t, int banco, const QVariant &chave, const QVariant &numero)
    {
        t->MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(banco);
        t->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsVariant(chave);
        t->MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsVariant(numero);
    }
};

TEST_F(DetalheConta, TheAccountCheckRefusesAnAccountOutsideTheBankOrTheLocalCompany)
{
    // Each row breaks one rule. Account 911 is at bank 341 but is given with bank 237. Account 913
    // is at the right bank but belongs to company 2, while the title's local company is 1.
    struct Caso {
        const char *Nome;
        int Banco, Chave, Numero, EmpresaLocal;
        const char *Mensagem;
    } casos[] = {
        {"account of another bank", 237, 911, 1001, 1,
         "Conta corrente inválida ou não pertence ao banco informado!"},
        {"account of another company", 341, 913, 2002, 1,
         "A Conta Corrente informada pertence a outra empresa. Por favor verifique!"},
    };
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_EMPRESA_LOCAL = 1"));
    Abre(0, [&](Tela *t) {
        // The company rule depends on this switch. If the form had not loaded it, the second row
        // would fail for a reason hard to see.
        ASSERT_EQ(t->nUtilizaEmpresaLocal, 1);
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.Nome);
            Conta(t, c.Banco, c.Chave, c.Numero);
            t->MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))
                ->SetAsString(QStringLiteral("x"));
            t->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))
                ->SetAsInteger(c.EmpresaLocal);
            // Set to false so that its return to true can be checked below. After a refusal, the
            // number must be looked up again when it is corrected.
            t->PesquisarConta = false;
            script.Answer(mrOk);
            // The message has already told the user what is wrong. EAbort is the VCL's silent
            // exception, used to stop the caller, such as a save, without a second message.
            EXPECT_THROW(t->ValidaContaCorrente(), EAbort);
            EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
            EXPECT_EQ(script.Last().Request.Type, mtError);
            EXPECT_TRUE(V(t, "SEQUENCIAL_CONTA_CORRENTE").isNull());
            EXPECT_TRUE(V(t, "NOME_CONTA_CORRENTE").isNull());
            EXPECT_EQ(V(t, "NUMERO_CONTA").toInt(), c.Numero) << "the number stays to be corrected";
            EXPECT_TRUE(t->PesquisarConta);
        }
        // An account of the bank and of the local company passes and is remembered.
        Conta(t, 341, 911, 1001);
        t->ValidaContaCorrente();
        EXPECT_EQ(V(t, "NOME_CONTA_CORRENTE").toString(), QStringLiteral("Itaú cobrança"));
        EXPECT_TRUE(V(t, "SEQ_CONTA_CORRESPONDENTE").isNull());
        EXPECT_EQ(t->old_conta.toInt(), 911);
        EXPECT_EQ(t->old_banco.toInt(), 341);
        // The same pair again is not read again: another name stays.
        t->MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))
            ->SetAsString(QStringLiteral("y"));
        // The name "y" would be replaced by the account's own if it were read again. That it
        // survives shows an unchanged pair of account and bank is skipped.
        t->ValidaContaCorrente();
        EXPECT_EQ(V(t, "NOME_CONTA_CORRENTE").toString(), QStringLiteral("y"));
        // Without a number the account and the correspondent columns are emptied.
        t->MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->Clear();
        t->ValidaContaCorrente();
        EXPECT_TRUE(V(t, "SEQUENCIAL_CONTA_CORRENTE").isNull());
        EXPECT_TRUE(V(t, "NOME_CONTA_CORRENTE").isNull());
    });
}

TEST_F(DetalheConta, AnAccountAtACorrespondentBankMovesTheTitleOntoTheCorrespondent)
{
    Abre(0, [&](Tela *t) {
        // Account 914 names account 1 as its correspondent. The title therefore ends up on account
        // 1, number 45678 at bank 237, and the entered account, number and bank move to the
        // correspondent columns.
        Conta(t, 104, 914, 3003);
        t->ValidaContaCorrente();
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 1);
        EXPECT_EQ(V(t, "CODIGO_BANCO").toInt(), 237);
        EXPECT_EQ(V(t, "NUMERO_CONTA").toInt(), 45678);
        EXPECT_EQ(V(t, "NOME_CONTA_CORRENTE"),
                  Le(QStringLiteral("SELECT NOME FROM ORLEX_FIN.CONTA_CORRENTE"
                                    " WHERE SEQUENCIAL_CONTA_CORRENTE = 1")));
        EXPECT_EQ(V(t, "SEQ_CONTA_CORRESPONDENTE").toInt(), 914);
        EXPECT_EQ(V(t, "BANCO_CORRESPONDENTE").toInt(), 104);
        EXPECT_EQ(V(t, "NUMERO_CONTA_CORRES").toInt(), 3003);
        EXPECT_EQ(V(t, "NOME_CONTA_CORRES").toString(), QStringLiteral("Caixa via Bradesco"));
        EXPECT_EQ(V(t, "NOME_BANCO_CORRESPONDENTE"),
                  Le(QStringLiteral("SELECT NOME FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 104")));

        // Another account chosen for a title at a correspondent: an active one passes, an
        // inactive one is refused.
        t->old_conta = 1;
        t->MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->Clear();
        t->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsInteger(911);
        t->MainTable->FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->SetAsInteger(104);
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET ATIVA = 0"
                                        " WHERE SEQUENCIAL_CONTA_CORRENTE = 911"));
        script.Answer(mrOk);
        EXPECT_THROW(t->ValidaContaCorrente(), EAbort);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Número da conta inválido! Verifique!"));
        EXPECT_EQ(script.Last().Request.Type, mtWarning);
        EXPECT_TRUE(V(t, "SEQUENCIAL_CONTA_CORRENTE").isNull());
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET ATIVA = 1"
                                        " WHERE SEQUENCIAL_CONTA_CORRENTE = 911"));
        // The refusal emptied the account, so it is entered again before the second attempt, now
        // with the account active.
        t->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsInteger(911);
        t->MainTable->FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->SetAsInteger(104);
        t->ValidaContaCorrente(); // active: no message
        EXPECT_EQ(t->old_conta, QVariant()) << "no number: the account is emptied";

        // A settled title is not checked, but the remembered pair follows it.
        Conta(t, 237, 911, 1001);
        t->MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))
            ->SetAsDateTime(EncodeDate(2026, 12, 1));
        t->ValidaContaCorrente();
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 911);
        EXPECT_EQ(t->old_conta.toInt(), 911);
        EXPECT_EQ(t->old_banco.toInt(), 237);
    });
}

TEST_F(DetalheConta, TheBankProposesItsAccountAndATypedNumberIsLookedUp)
{
    Abre(0, [&](Tela *t) {
        ASSERT_TRUE(t->DBEdit17->Visible()) << "the demo shows the title's account";
        // Bank 341 has account 911 stored as its own, and leaving the bank field brings in that
        // account with its number 1001.
        Digita(t, t->DBEdit27, QStringLiteral("341"));
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 911);
        EXPECT_EQ(V(t, "NUMERO_CONTA").toInt(), 1001);
        EXPECT_FALSE(t->PesquisarConta) << "a proposed account is not looked up again";
        // Leaving the bank without changing it keeps the account.
        t->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsInteger(912);
        t->DBEdit27->SetFocus();
        QApplication::processEvents();
        orlex::test::Press(t, Qt::Key_Tab);
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 912);

        // A number two accounts of the bank share opens the search; cancelling empties it.
        script.Answer(mrOk);
        // The expected count covers all accounts of the bank, with no filter on number or company,
        // so it includes 913 of company 2. The search must offer the whole bank, not just the two
        // accounts that share 1001.
        const int contasDoBanco =
            Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONTA_CORRENTE C"
                              "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA ="
                              " C.SEQUENCIAL_AGENCIA WHERE A.CODIGO_BANCO = 341"))
                .toInt();
        // Registered before the number is typed: the message comes first, answered by the queued
        // OK, and the search opens after it. Cancelling must empty the key, the number and the
        // name together.
        script.OnModal([contasDoBanco](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            EXPECT_EQ(p->Query->RecordCount(), contasDoBanco); // the bank's accounts
            p->SetModalResult(mrCancel);
        });
        Digita(t, t->DBEdit17, QStringLiteral("1001"));
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Existem várias contas correntes com o número informado..\r"
                                 " Informe a conta corrente desejada na pesquisa a seguir!"));
        EXPECT_TRUE(V(t, "SEQUENCIAL_CONTA_CORRENTE").isNull());
        EXPECT_TRUE(V(t, "NUMERO_CONTA").isNull());
        EXPECT_TRUE(V(t, "NOME_CONTA_CORRENTE").isNull());
        // A number only one account has: its key and name.
        Digita(t, t->DBEdit17, QStringLiteral("2002"));
        // Number 2002 belongs to a single account of the bank, so its key is filled in without a
        // search. That account is in company 2, and the look-up by number takes it all the same.
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 913);
        EXPECT_EQ(V(t, "NOME_CONTA_CORRENTE").toString(), QStringLiteral("Itaú filial"));

        // The button's choice is not looked up again when the number is left.
        script.OnModal([](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                if (p->Query->Fields(4)->AsInteger() == 912)
                    break;
            p->B_OKClick(p->B_OK);
        });
        orlex::test::Click(t->b_conta_corrente);
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 912);
        EXPECT_EQ(V(t, "NOME_CONTA_CORRENTE").toString(), QStringLiteral("Itaú norte"));
        EXPECT_FALSE(t->PesquisarConta);
        // Number 1001 is shared by two accounts, so another look-up on leaving would open the
        // search again, for which no step is scripted. The flag set by the button's choice
        // prevents it.
        orlex::test::Press(t, Qt::Key_Tab);
        EXPECT_EQ(V(t, "SEQUENCIAL_CONTA_CORRENTE").toInt(), 912);
        // The result says whether the account exists: true for 912, false for a key that no
        // account has.
        EXPECT_TRUE(t->BuscarDadosConta(912));
        EXPECT_FALSE(t->BuscarDadosConta(99999));
    });
}

// ---- Profit and loss, and the pictures ----------------------------------------------------

TEST_F(DetalheCabecalho, ProfitAndLossAndThePicturesOfTheHeader)
{
    const double chave = Titulo();
    Abre(chave, [&](Tela *t) {
        // Profit and loss control is not yet switched on, so its page is hidden and the detail
        // opens on the first page.
        EXPECT_FALSE(t->TabSheet7->TabVisible());
        EXPECT_EQ(t->PageControl1->ActivePage(), t->TabSheet1);
        EXPECT_FALSE(orlex::test::SavePicture(t, QStringLiteral("titulo-receber-detalhe-cabecalho"))
                         .isEmpty());
    });
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CONTROLA_LUCRO_PERDA = 1"));
    // The dollar at 4 on the title's due date.
    const QString vencimento =
        QStringLiteral("(SELECT DATA_VENCIMENTO FROM ORLEX_FIN.TITULO_RECEBER"
                       " WHERE SEQUENCIAL_TITULO_RECEBER = %1)")
            .arg(Chave(chave));
    // Any rate the demo already has for that day is removed first, so that the rate of 4 inserted
    // next is the only one for the due date.
    conexao->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.INDICE_COTACAO WHERE CODIGO_INDICE = 2"
                                    " AND DATA = ") +
                     vencimento);
    conexao->Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR)"
                       " SELECT 2, DATA_VENCIMENTO, 4 FROM ORLEX_FIN.TITULO_RECEBER"
                       " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
        Chave(chave));
    // The expected amount starts from the database's own routine for the open value, so
    // settlements already made on the title are taken into account.
    const double aberto = Le(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(%1)"
                                            " FROM DUAL")
                                 .arg(Chave(chave)))
                              .toDouble();
    Abre(chave, [&](Tela *t) {
        ASSERT_TRUE(t->TabSheet7->TabVisible());
        t->PageControl1->SetActivePage(t->TabSheet7);
        QApplication::processEvents();
        // The index is set in the field, then the combo box is entered and left with Tab, because
        // the amount is worked out when the box is left.
        t->MainTable->FieldByName(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"))->SetAsInteger(2);
        t->dblcIndiceLucroPerda->SetFocus();
        QApplication::processEvents();
        orlex::test::Press(t, Qt::Key_Tab);
        // The open value is multiplied by the rate on the due date, not today's. An open value of
        // 1000 would give 4000.
        EXPECT_DOUBLE_EQ(V(t, "VALOR_LUCRO_PERDA").toDouble(), aberto * 4);
        EXPECT_EQ(
            t->dblcIndiceLucroPerda->Text(),
            Le(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = 2"))
                .toString());
        EXPECT_FALSE(
            orlex::test::SavePicture(t, QStringLiteral("titulo-receber-detalhe-lucros-perdas"))
                .isEmpty());
    });
}

} // namespace
