/*
 * Drives the partner list and the partner detail windows on a demo database and checks both what
 * they show and what reaches the tables. Two fixtures extend a common base: one holds an opened
 * list, the other a detail that each test opens on a partner of its choice. Dialogs are answered
 * through the base's Script object, so answers and modal callbacks have to be queued before the
 * click or call that raises the dialog, in the order the dialogs come. The windows are also
 * reachable through global pointers, which the fixtures set at creation. Results are read back by
 * SQL, on the connection that holds the detail's open transaction where one is open.
 */
#include "partners/U_Entidade2.h"
#include "frame/U_Listagem.h"
#include "frame/U_Login_Confirmacao.h"
#include "partners/U_CEP.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_EnderecoR.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "partners/U_Historico_Entidade.h"
#include "partners/U_SEFAZ.h"
#include "tests/partners/PartnersFixture.h"
#include "tests/support/OutsideTools.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/report/QuickRpt.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using orlex::test::Click;

namespace {

// Keeps one list window for the length of a test. It is made after the base set-up and released
// before the base tear-down, so the window is gone while what the base provided still stands.
class Lista : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        // A null owner means no component will free the window, which leaves L as its single
        // owner. The global is set as well, and both name the same object.
        F_Entidade2 = TF_Entidade2::Create(nullptr);
        L.reset(F_Entidade2);
        // The show handler is called directly, so the list does its opening work without becoming
        // visible. HiddenSearchById depends on this, and tests that need a visible window show it
        // themselves.
        L->FormShow(L.get());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window is released first, then the base is torn down.
        L.reset();
        Parceiros::TearDown();
    }
    // Counts the rows the list's own query holds now, so it reflects the role boxes, the active
    // choice and the search together.
    int Linhas() const { return L->qryEntidades->RecordCount(); }
    // The active partners holding one of the role codes, or none.
    int Esperadas(const QString &codigos, int ativa = 1)
    {
        // The role codes are spliced into the IN list, so codigos must be comma-separated
        // literals, while the active flag is bound. EXISTS instead of a join counts a partner once
        // even when it holds several of the codes: with "1,4" a partner that has both adds one. A
        // partner without a role row counts for every code list.
        return Conta(
            QStringLiteral(
                "SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE E WHERE E.ATIVA = :A AND"
                " (EXISTS (SELECT 1 FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                " JOIN ORLEX_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE"
                " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE IN (") +
                codigos +
                QStringLiteral(")) OR NOT EXISTS (SELECT 1 FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                               " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE))"),
            {{QStringLiteral("A"), ativa}});
    }
    // Searches as a user would: column, operator and text are set before the button is clicked,
    // since the click runs the search on what the controls hold. Operator 3 is "=". Operator 0
    // finds "nova parceria" at the start of a name and "ltda" at the end of one, so it looks for
    // the text at either place.
    void Pesquisa(int campo, int operador, const QString &texto)
    {
        L->ComboBox1->SetItemIndex(campo);
        L->ComboBox2->SetItemIndex(operador);
        L->Word_Search->SetText(texto);
        L->B_Pesquisa->Click();
    }
    std::unique_ptr<TF_Entidade2> L;
};

// At the host's exit the application frees what it owns, its last component first: the role
// dialog, made by the list's creation, goes before the list, whose destruction releases it.
TEST_F(Lista, TheRoleDialogFreedByTheApplicationIsNotFreedAgainByTheList)
{
    // This second list belongs to Application, unlike the fixture's own, so the order of
    // destruction at the host's exit can be replayed on it.
    TF_Entidade2 *lista = TF_Entidade2::Create(Application);
    ASSERT_NE(lista->F_Pesquisa_Entidade2, nullptr);
    // Makes sure the last component is this list's role dialog. The delete below goes by position
    // and would otherwise free some other component.
    ASSERT_EQ(Application->Components(Application->ComponentCount() - 1),
              lista->F_Pesquisa_Entidade2);
    delete Application->Components(Application->ComponentCount() - 1);
    // The list's pointer has to be cleared by the dialog's destruction. That is what keeps the
    // list's own release, on the next line, from freeing the dialog a second time.
    ASSERT_EQ(lista->F_Pesquisa_Entidade2, nullptr);
    delete lista;
}

// Ticking a box refreshes the rows at once, without a click on the search button, so each
// SetChecked is followed directly by a count.
TEST_F(Lista, TodasAndTheRoleBoxesExcludeEachOther)
{
    EXPECT_TRUE(L->ckTodas->Checked());
    // The nine codes leave out 8, so an active partner whose only role is 8 would not be in the
    // expected number.
    EXPECT_EQ(Linhas(), Esperadas(QStringLiteral("1,2,3,4,5,6,7,9,10")));
    L->CheckBox2->SetChecked(true); // Cliente
    EXPECT_FALSE(L->ckTodas->Checked());
    EXPECT_EQ(Linhas(), Esperadas(QStringLiteral("1")));
    // Guards the equality above: if every active partner were a customer, a filter that did
    // nothing would pass as well.
    EXPECT_LT(Linhas(), Esperadas(QStringLiteral("1,2,3,4,5,6,7,9,10")));
    L->CheckBox7->SetChecked(true); // Transportadora
    // Two ticked boxes widen the list: a partner with either role is shown, and one with both is
    // still a single row.
    EXPECT_EQ(Linhas(), Esperadas(QStringLiteral("1,4")));
    L->ckTodas->SetChecked(true);
    EXPECT_FALSE(L->CheckBox2->Checked());
    EXPECT_FALSE(L->CheckBox7->Checked());
    L->CheckBox3->SetChecked(true);
    L->CheckBox3->SetChecked(false); // the last role cleared ticks "Todas"
    EXPECT_TRUE(L->ckTodas->Checked());
    // The index is set and the click handler then called by hand. Index 1 lists the inactive
    // partners, of which the demo has exactly one.
    L->cxRGAtivas->SetItemIndex(1);
    L->cxRGAtivasClick(L->cxRGAtivas);
    EXPECT_EQ(Linhas(), 1);
    EXPECT_EQ(L->qryEntidades->FieldByName(QStringLiteral("NOME"))->AsString(),
              QStringLiteral("COMERCIAL ANTIGA LTDA"));
}

// The case choice changes the letters a to z of the typed text only; the value is trimmed and
// bound, so a quote is only a character.
TEST_F(Lista, SearchOfOneColumnByCaseAndOperator)
{
    // Each row is column, operator, typed text, case choice and expected rows. Blanks aside, the
    // first two differ only in the case choice: "nova parceria" turned into capitals meets the
    // stored name and finds one row, taken as typed it finds none.
    const struct {
        int Campo, Operador;
        const char *Texto;
        // The case button is held as a pointer to member and applied to the current window in the
        // loop, so the table needs no live control.
        TRadioButton *TF_Entidade2::*Caixa;
        int Linhas;
    } casos[] = {
        {1, 0, "  nova parceria ", &TF_Entidade2::RadioMaiuscula, 1},
        {1, 0, "nova parceria", &TF_Entidade2::RadioIdentico, 0},
        {1, 1, "NOVA", &TF_Entidade2::RadioIdentico, 1},
        {1, 2, "consultoria ltda", &TF_Entidade2::RadioMaiuscula, 1},
        {1, 3, "NOVA PARCERIA CONSULTORIA LTDA", &TF_Entidade2::RadioIdentico, 1},
        {1, 0, "' OR 1=1 --", &TF_Entidade2::RadioIdentico, 0},
    };
    for (const auto &c : casos) {
        // Adds the typed text to a failure message, since the cases share the same assertions.
        SCOPED_TRACE(c.Texto);
        (L.get()->*c.Caixa)->SetChecked(true);
        Pesquisa(c.Campo, c.Operador, QString::fromUtf8(c.Texto));
        EXPECT_EQ(Linhas(), c.Linhas);
    }
    // An empty text lifts the search: the count returns to all active partners, whatever case
    // choice the last row of the table left ticked.
    Pesquisa(1, 0, QString());
    EXPECT_EQ(Linhas(), Esperadas(QStringLiteral("1,2,3,4,5,6,7,9,10")));
}

// As the customer history drives it: index 19 and "=", hidden, active partners only.
TEST_F(Lista, HiddenSearchById)
{
    // Ids are looked up by name, so the test does not depend on the numbers the demo data gives
    // its partners.
    const QVariant ativa = Valor(QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE "
                                                "NOME = 'NOVA PARCERIA CONSULTORIA LTDA'"));
    const QVariant inativa = Valor(QStringLiteral(
        "SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = 'COMERCIAL ANTIGA LTDA'"));
    Pesquisa(19, 3, ativa.toString());
    // The search has to work on a window that has never been shown.
    EXPECT_FALSE(L->Visible());
    EXPECT_EQ(L->qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(),
              ativa.toInt());
    // The id exists, but the active choice still stands at its opening state. The query therefore
    // comes back empty, and an integer read from an empty dataset gives 0.
    Pesquisa(19, 3, inativa.toString());
    EXPECT_EQ(L->qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), 0);
}

// A click on a column title must reorder the rows without dropping the search that is in force.
TEST_F(Lista, TitleClickOrdersAndKeepsTheSearch)
{
    Pesquisa(1, 0, QStringLiteral("ltda"));
    const int filtradas = Linhas();
    // At least three rows are needed for the order check below to mean something.
    ASSERT_GT(filtradas, 2);
    TColumn *nome = L->ListaEntidades->Columns(1);
    L->ListaEntidadesTitleClick(nome);
    // The same number of rows as before the click shows that the search condition survived the new
    // ordering.
    EXPECT_EQ(Linhas(), filtradas);
    QString anterior;
    for (L->qryEntidades->First(); !L->qryEntidades->Eof(); L->qryEntidades->Next()) {
        const QString atual = L->qryEntidades->FieldByName(QStringLiteral("NOME"))->AsString();
        EXPECT_TRUE(atual.contains(QStringLiteral("LTDA")));
        // QString compares by code unit and not by language rules, so the query's order has to
        // agree with that. The first pass compares with a string not yet set and holds for
        // whatever name comes first.
        EXPECT_LE(anterior, atual);
        anterior = atual;
    }
    Pesquisa(1, 0, QString()); // a new search drops the ordering
    // The quote belongs to the text looked for: only an ordering on a quoted column name counts.
    // An ORDER BY written without quotes elsewhere in the query would not fail this check.
    EXPECT_FALSE(L->qryEntidades->SQL()->Text().contains(QStringLiteral("ORDER BY \"")));
}

// Covers both outcomes of a deletion: a partner that other tables refer to stays, one without
// references goes.
TEST_F(Lista, DeleteAsksByTheInternalIdAndRefusesReferencedPartners)
{
    Pesquisa(1, 3, QStringLiteral("TRANSPORTES RODOVIA SUL LTDA"));
    const QString id = L->qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString();
    // Answers are used in the order of the dialogs: yes to the question, then OK to the refusal.
    // Both have to be queued before the click that raises them.
    Script.Answer(IDYES);
    Script.Answer(IDOK);
    L->B_Exclui->Click();
    ASSERT_EQ(Script.Shown().size(), 2u);
    // The code in the question is ID_ENTIDADE, read from the selected row before the click.
    EXPECT_EQ(
        Script.Shown()[0].Request.Text,
        QStringLiteral("Deseja excluir a entidade \"TRANSPORTES RODOVIA SUL LTDA\" (código %1)?")
            .arg(id));
    EXPECT_EQ(Script.Shown()[1].Request.Text,
              QStringLiteral(
                  "A entidade \"TRANSPORTES RODOVIA SUL LTDA\" não pode ser excluída porque está "
                  "relacionada a outras informações no sistema."));
    // The refusal has to leave the partner's row in the table and not only show a message.
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
              {{QStringLiteral("I"), id}}),
        1);
    Pesquisa(1, 3, QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA"));
    // One answer is enough here: without references the question is the only dialog.
    Script.Answer(IDYES);
    L->B_Exclui->Click();
    EXPECT_EQ(Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE WHERE NOME LIKE 'NOVA PARCERIA%'")),
              0);
    // The list was searched by the exact name, so once the row is deleted and the list refreshed
    // nothing is left to show.
    EXPECT_EQ(Linhas(), 0);
}

// Whether the pre-registration controls are visible is settled when the window is shown, from the
// session's user at that moment.
TEST_F(Lista, PreRegistrationsOnlyForUsersAllowedToWorkThem)
{
    EXPECT_TRUE(L->B_PreCadastro->Visible());
    EXPECT_TRUE(L->PreCadastros1->Visible());
    // The user is replaced in the running session, and the show handler is run again so that the
    // window looks at the new one.
    Session->Context().User = Auditor();
    L->FormShow(L.get());
    EXPECT_FALSE(L->B_PreCadastro->Visible());
    EXPECT_FALSE(L->PreCadastros1->Visible());
    // The divider goes with the menu item.
    EXPECT_FALSE(L->Divisor_PreCadastro->Visible());
}

// "Novo" opens the entity detail on a new partner; "Imprime" (enabled, as its menu twin)
// previews the listing of the grid.
TEST_F(Lista, NovoOpensANewPartnerAndImprimeListsTheGrid)
{
    // Tests that use the Click helper show the window first. The others call a control's own Click
    // or its handler, which works on a window that is not visible.
    orlex::test::ShowActive(L.get());
    // Runs while the detail is open as a modal window, which is inside the click on "Novo" further
    // down. The callback must also end the window by setting a modal result, or that click would
    // not return.
    Script.OnModal([](TForm *m) {
        // The cast doubles as a check that the window opened is the entity detail and not another
        // form.
        auto *d = dynamic_cast<TF_Entidade2_Detalhe *>(m);
        ASSERT_NE(d, nullptr);
        // "N" marks a new partner; the fixture for the detail uses "A" when it opens an existing
        // one.
        EXPECT_EQ(d->situacao, QStringLiteral("N"));
        EXPECT_EQ(d->qryEntidade->State(), dsInsert);
        // The record is still in insert when the window closes, which raises the question answered
        // by the next line queued.
        d->SetModalResult(mrCancel);
    });
    Script.Answer(IDNO); // "Deseja gravar os dados?"
    Click(L->B_Novo);
    // Compares the whole list of modal windows, so one opened in addition would fail here too.
    EXPECT_EQ(Script.ModalForms(), std::vector<QString>{QStringLiteral("TF_Entidade2_Detalhe")});

    QStringList titulos;
    // Takes the place of the preview and receives the finished report, which lets the test look at
    // its dataset and title.
    orlex::report::SetPreviewHandler([&](TQuickRep *r) {
        // The report runs on the list's own query and not on a copy, so it prints the rows the
        // grid holds, with their search and order.
        EXPECT_EQ(r->DataSet(), L->qryEntidades);
        titulos.append(dynamic_cast<TF_Listagem *>(r->Owner())->QRLabel1->Caption());
    });
    EXPECT_TRUE(L->Imprime1->Enabled());
    Click(L->B_Print);
    // The handler outlives this scope and refers to local variables, so it has to be removed
    // before the test returns.
    orlex::report::SetPreviewHandler(nullptr);
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Listagem Entidades")});
}

// "Altera" opens the detail of the row; a legal person's changed name is saved by "Grava" on
// the demo database (the post's checks read the fleet's owners of ORLEX_FRO, a schema the
// demo made in its own process).
TEST_F(Lista, AlteraOpensTheDetailThatSavesALegalPerson)
{
    orlex::test::ShowActive(L.get());
    // The case choice is set so that the text is compared as typed with the stored name.
    L->RadioIdentico->SetChecked(true);
    Pesquisa(1, 3, QStringLiteral("TRANSPORTES RODOVIA SUL LTDA"));
    // Exactly one row, so "Altera" can only open the partner meant here.
    ASSERT_EQ(Linhas(), 1);
    // The id is kept because the test changes the name, which can then no longer be used to find
    // the row.
    const QVariant id = L->qryEntidades->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
    Script.OnModal([this](TForm *m) {
        auto *d = dynamic_cast<TF_Entidade2_Detalhe *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dbrgFormaJuridica->ItemIndex(), 0); // "Pessoa Jurídica"
        // Focus, select all, then type: without the selection the new text would be added to the
        // old name.
        d->dbeRazaoSocial->SetFocus();
        orlex::test::Press(d, Qt::Key_A, Qt::ControlModifier); // selected: typing replaces it
        orlex::test::Type(d->dbeRazaoSocial, QStringLiteral("TRANSPORTES RODOVIA SUL S.A."));
        Click(d->B_Grava);
        // A modal result still at mrNone after "Grava" means that the window did not close.
        // ADD_FAILURE records this and, unlike a fatal assertion, lets the next lines close the
        // window, so the test ends instead of waiting in it.
        if (m->ModalResult() == mrNone) { // the save failed: closed without it
            ADD_FAILURE() << "the detail stayed open";
            Script.Answer(IDNO); // "Deseja gravar os dados?"
            m->SetModalResult(mrCancel);
        }
    });
    Click(L->B_Altera);
    // Reads the table by id instead of the grid, so the check holds for what was saved and not for
    // what is displayed. The std::string form makes a mismatch readable in the test output.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), id}})
                  .toString()
                  .toStdString(),
              "TRANSPORTES RODOVIA SUL S.A.");
    // Saving and closing must end the transaction the detail opened.
    EXPECT_FALSE(Database->InTransaction());
}

// An open detail (its transaction open, nothing written yet) leaves the file to other
// sessions: a second host writes and commits at once; the detail's own save then waits for no
// one.
TEST_F(Lista, AnOpenDetailLetsAnotherSessionWrite)
{
    orlex::test::ShowActive(L.get());
    Script.OnModal([this](TForm *m) {
        auto *d = dynamic_cast<TF_Entidade2_Detalhe *>(m);
        ASSERT_NE(d, nullptr);
        // Without this the test would prove nothing: the other session has to write while the
        // detail's transaction is open.
        EXPECT_TRUE(Database->InTransaction());
        // A connection of its own on the same database file stands for the second host.
        auto outro = orlex::engine::Connection::Open(Arquivo, orlex::engine::OpenMode::MustExist);
        // SQLite retries for at most this many milliseconds and then reports the database as busy,
        // so a lock held by the detail shows up as an error text instead of a long wait.
        sqlite3_busy_timeout(orlex::engine::SqliteHandleOf(*outro),
                             200); // it would wait for a lock held
        // The commit is inside the checked block on purpose. In SQLite a reader's lock may let the
        // update through and stop only the commit, so an update alone would not show that the file
        // is free.
        EXPECT_EQ(orlex::test::ErrorOf([&] {
                      outro->StartTransaction();
                      outro->Execute(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET OBSERVACAO ="
                                                    " 'OUTRA ESTAÇÃO' WHERE ID_ENTIDADE = 1"));
                      outro->Commit();
                  }),
                  QStringLiteral("<no error>"));
        Click(d->B_Sair); // nothing changed here: no question
        if (m->ModalResult() == mrNone)
            m->SetModalResult(mrCancel);
    });
    Click(L->B_Altera);
    // Read after the detail has closed: the other session's text is still there, so closing an
    // unchanged detail did not write its own older copy over it.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT OBSERVACAO FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = 1"))
            .toString()
            .toStdString(),
        "OUTRA ESTAÇÃO");
}

// The detail of a partner being changed keeps disabled what the program keeps: the role
// check boxes (only the program ticks them: a click ticks nothing), the legal form, and
// "&Detalhe" and "&Excluir" while no role is chosen; an inactivation and an activation give
// every control back the state it had.
TEST_F(Lista, TheDetailKeepsTheProgramsControlsDisabled)
{
    orlex::test::ShowActive(L.get());
    L->RadioIdentico->SetChecked(true);
    Pesquisa(1, 3, QStringLiteral("TRANSPORTES RODOVIA SUL LTDA"));
    ASSERT_EQ(Linhas(), 1);
    Script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Entidade2_Detalhe *>(m);
        ASSERT_NE(d, nullptr);
        // Joins the names of the enabled controls among these twelve. An empty result means that
        // all are disabled, and a failure names the ones that are not.
        auto estados = [d] {
            QStringList s;
            for (TControl *c : std::initializer_list<TControl *>{
                     d->cbAssessorPecuario, d->cbCliente, d->cbFornecedor, d->cbFuncionario,
                     d->cbPecuarista, d->cbRepresentante, d->cbTransportadora, d->cbCooperado,
                     d->cbTerceiro, d->dbrgFormaJuridica, d->bbEditTipoEntidade,
                     d->bbDelTipoEntidade})
                if (c->Enabled())
                    s << c->Name();
            return s.join(u',');
        };
        EXPECT_EQ(estados(), QString());
        // The partner holds the carrier role: the box shows it although it is disabled.
        EXPECT_TRUE(d->cbTransportadora->Checked());
        // A click on a disabled box must leave it as it was, otherwise the box would show a role
        // that the partner does not have.
        Click(d->cbCliente);
        EXPECT_FALSE(d->cbCliente->Checked());
        // Choosing a role in the radio buttons is what enables "&Detalhe".
        Click(d->rbTransportadora);
        EXPECT_TRUE(d->bbEditTipoEntidade->Enabled());
        // Nothing was edited, so the window closes without a question and no answer is queued for
        // it.
        Click(d->B_Sair);
        if (m->ModalResult() == mrNone)
            m->SetModalResult(mrCancel);
    });
    Click(L->B_Altera);
}

// A new partner switched to "Exterior" takes its foreign document as typed: the CNPJ's mask
// is gone (it kept "80" of "PY-80012345").
TEST_F(Lista, AForeignPartnersDocumentIsTakenAsTyped)
{
    orlex::test::ShowActive(L.get());
    Script.OnModal([this](TForm *m) {
        auto *d = dynamic_cast<TF_Entidade2_Detalhe *>(m);
        ASSERT_NE(d, nullptr);
        QRadioButton *exterior = nullptr;
        // The options of the group are Qt radio buttons inside its widget, so the one wanted is
        // found by its text. The assertion after the loop stops the test if the text is not there.
        for (QRadioButton *b : d->dbrgFormaJuridica->Widget()->findChildren<QRadioButton *>())
            if (b->text() == QStringLiteral("Exterior"))
                exterior = b;
        ASSERT_NE(exterior, nullptr);
        // The switch has to come before the typing, because the legal form decides which mask the
        // document edit uses.
        QTest::mouseClick(exterior, Qt::LeftButton);
        QApplication::processEvents();
        // "E" is the stored value for a foreign party, beside "J" for a legal and "F" for a
        // natural person.
        ASSERT_EQ(d->qryEntidade->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->AsString(),
                  QStringLiteral("E"));
        d->dbeCPF_CNPJ->SetFocus();
        // Selecting everything matters here: switching to a foreign party puts the partner's own
        // code into the document, and the typed text has to replace it.
        orlex::test::Press(d, Qt::Key_A, Qt::ControlModifier);
        orlex::test::Type(d->dbeCPF_CNPJ, QStringLiteral("PY-80012345"));
        // Moving the focus away makes the edit hand its text to the field, which is what the check
        // below reads.
        d->dbeRazaoSocial->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(d->qryEntidade->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString(),
                  QStringLiteral("PY-80012345"));
        // The record is a new one with changes, so "Sair" asks about saving. "No" leaves the demo
        // data as it was.
        Script.Answer(IDNO); // "Deseja gravar os dados?"
        Click(d->B_Sair);
        if (m->ModalResult() == mrNone)
            m->SetModalResult(mrCancel);
    });
    Click(L->B_Novo);
}

// The list and its listing show a CPF or CNPJ with its mask, where the demo stores its digits
// alone ("45321987000184" reads "45.321.987/0001-84").
TEST_F(Lista, TheListAndItsListingShowTaxNumbersWithTheirMasks)
{
    orlex::test::ShowActive(L.get());
    // The cells are read from the grid's model, which holds the text as displayed. The dataset's
    // field would give the stored digits.
    const QAbstractItemModel *modelo = L->ListaEntidades->View()->model();
    int coluna = -1;
    // The column is found by its heading, so moving columns does not break the test. If none has
    // this heading, coluna stays at -1 and the assertion stops the test.
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == QStringLiteral("CPF / CNPJ"))
            coluna = c;
    ASSERT_GE(coluna, 0);
    // A foreign party's document (its entity code) stays as stored.
    const QRegularExpression semMascara(QStringLiteral("^(\\d{11}|\\d{14})$"));
    QStringList documentos;
    for (int r = 0; r < modelo->rowCount(); ++r) {
        const QString texto = modelo->index(r, coluna).data().toString();
        // A cell of exactly 11 or 14 digits is a CPF or CNPJ without its mask.
        // "45.321.987/0001-84" has other characters and passes, and so does a foreign party's code
        // of another length.
        EXPECT_FALSE(semMascara.match(texto).hasMatch()) << texto.toStdString();
        documentos << texto;
    }
    // Makes sure the loop above saw more than one row and did not pass on an empty list.
    ASSERT_GT(documentos.size(), 1);
    EXPECT_TRUE(documentos.contains(QStringLiteral("45.321.987/0001-84")));
    EXPECT_TRUE(documentos.contains(QStringLiteral("529.982.247-25")));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("entidades.pdf"));
    // Writes the report to a file instead of previewing it, so the printed text itself can be
    // searched.
    orlex::report::SetPreviewHandler([&](TQuickRep *r) { r->ExportToPdf(pdf); });
    Click(L->B_Print);
    orlex::report::SetPreviewHandler(nullptr);
    const QString texto = orlex::test::PdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("45.321.987/0001-84"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("529.982.247-25")));
    // The listing must show the number with its mask alone, not the bare digits in some other
    // place.
    EXPECT_FALSE(texto.contains(QStringLiteral("45321987000184")));
}

TEST_F(Lista, PictureOfTheList)
{
    // The picture is not compared with anything; the test asks only that one could be saved.
    orlex::test::ShowActive(L.get());
    EXPECT_FALSE(orlex::test::SavePicture(L.get(), QStringLiteral("TF_Entidade2")).isEmpty());
}

// ---- The entity detail --------------------------------------------------------------------

class Detalhe : public Parceiros {
protected:
    // Creates the detail but opens no partner. A test does that through Abre, or through
    // PreparaDetalhe when it needs a new partner or has to step in before the window is shown.
    void SetUp() override
    {
        Parceiros::SetUp();
        // As for the list, the global and D name one object, and D alone owns it.
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
    }
    void TearDown() override
    {
        D.reset();
        Parceiros::TearDown();
    }
    // Finds a partner's id by its name. The name is decoded as UTF-8 because several of the demo's
    // names have accents.
    int Id(const char *nome)
    {
        return Valor(QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = :N"),
                     {{QStringLiteral("N"), QString::fromUtf8(nome)}})
            .toInt();
    }
    // Opens an existing partner in the order the window needs: the record is prepared first
    // (false: not a new one), then the state is set to "A", then the show handler runs. Afterwards
    // the window's transaction is open, so what a test writes next belongs to it until a close or
    // a rollback.
    void Abre(int id)
    {
        D->PreparaDetalhe(id, false);
        D->situacao = QStringLiteral("A");
        D->FormShow(D.get());
    }
    // Looks the field up in the current window on each call. The pointer belongs to that window's
    // dataset, so it must not be kept once D is replaced. The names are plain ASCII, for which
    // Latin-1 is enough.
    TField *Campo(const char *nome) { return D->qryEntidade->FieldByName(QLatin1String(nome)); }
    std::unique_ptr<TF_Entidade2_Detalhe> D;
};

TEST_F(Detalhe, OpensThePartnerWithItsRolesAndCopiesItsRecord)
{
    const int id = Id("TRANSPORTES RODOVIA SUL LTDA");
    Abre(id);
    EXPECT_TRUE(D->cbTransportadora->Checked());
    EXPECT_FALSE(D->cbCliente->Checked());
    EXPECT_TRUE(Database->InTransaction());
    TEntidade e;
    // A marker value: the copy must fill in the partner's data and leave this member as the caller
    // set it, which is checked below.
    e.Aprovacao = QStringLiteral("caller's");
    D->PegaDadosEntidade(e);
    // Id and entity code are the same number for this partner, and the copy has to fill both.
    EXPECT_EQ(e.ID, id);
    EXPECT_EQ(e.CodigoEntidade, id);
    EXPECT_EQ(e.Nome, QStringLiteral("TRANSPORTES RODOVIA SUL LTDA"));
    EXPECT_EQ(e.TipoPessoa, QStringLiteral("J"));
    EXPECT_EQ(e.IE, QStringLiteral("1234567850"));
    EXPECT_EQ(e.Cidade, QStringLiteral("LONDRINA"));
    EXPECT_EQ(e.Aprovacao, QStringLiteral("caller's"));
    EXPECT_EQ(D->Label13->Caption(), QStringLiteral("CNPJ"));
    // "4" is the carrier's role code, the same that the list filters by for its "Transportadora"
    // box.
    EXPECT_EQ(D->ListaCodigosPapeis(), QStringLiteral("4"));
}

// A save writes the partner with its role rows in the window's transaction, committed at the
// close; the sender credential is neither read nor written back.
TEST_F(Detalhe, SaveRewritesTheRoleRowsAndLeavesTheSenderCredential)
{
    const int id = Id("TRANSPORTES RODOVIA SUL LTDA");
    // A value is stored before the window opens, so the last check can tell whether the save left
    // it alone.
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET SENHA_EMAIL_REMETENTE = 'segredo' WHERE "
                           "ID_ENTIDADE = :I"),
            {{QStringLiteral("I"), id}});
    Abre(id);
    // FindField returns null for a field that does not exist, where FieldByName would raise an
    // error.
    EXPECT_EQ(D->qryEntidade->FindField(QStringLiteral("SENHA_EMAIL_REMETENTE")), nullptr);
    D->qryEntidade->Edit();
    Campo("NOME")->SetAsString(QStringLiteral("TRANSPORTES RODOVIA SUL S.A."));
    Campo("ENDERECO")->SetAsString(QStringLiteral("AV. DAS TORRES"));
    ASSERT_TRUE(D->GravaEntidade());
    // The update statement does not name the column either, so a save cannot overwrite it, not
    // even with null.
    EXPECT_FALSE(
        D->usqlEntidade->ModifySQL()->Text().contains(QStringLiteral("SENHA_EMAIL_REMETENTE")));
    TCloseAction fecha = caHide;
    // The close handler is called directly; it is the step that commits what the save wrote.
    D->FormClose(D.get(), fecha);
    EXPECT_FALSE(Database->InTransaction());
    // The carrier's own table repeats the partner's name as RAZAO_SOCIAL, along with its address.
    // Both have to follow the change made on the partner.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT RAZAO_SOCIAL || '/' || ENDERECO FROM ORLEX_VEN.TRANSPORTADORA"
                             " WHERE ID_ENTIDADE = :I"),
              {{QStringLiteral("I"), id}}),
        QStringLiteral("TRANSPORTES RODOVIA SUL S.A./AV. DAS TORRES"));
    EXPECT_EQ(
        Valor(QStringLiteral(
                  "SELECT SENHA_EMAIL_REMETENTE FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
              {{QStringLiteral("I"), id}}),
        QStringLiteral("segredo"));
}

// A role row that the database refuses fails the whole save: the partner's row is not written.
TEST_F(Detalhe, RoleRowErrorRollsTheSaveBack)
{
    const int id = Id("NOVA PARCERIA CONSULTORIA LTDA");
    // This partner holds no role in the demo. The customer row gives the save a role row to
    // rewrite, which is where the error is to come from.
    Executa(
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, ID_ENTIDADE)"
            " VALUES (99001, 'NOVA PARCERIA CONSULTORIA LTDA', 'J', :I)"),
        {{QStringLiteral("I"), id}});
    Abre(id);
    ASSERT_TRUE(D->cbCliente->Checked());
    // The name is cleared next. The partner's own update accepts that, so the failure comes only
    // when the customer row follows.
    D->qryEntidade->Edit();
    // A partner may go without a name; its customer row may not.
    Campo("NOME")->Clear();
    // The error message needs its answer before the exception reaches the test.
    Script.Answer(mrOk);
    EXPECT_ANY_THROW(D->GravaEntidade());
    EXPECT_TRUE(
        Script.Last().Request.Text.startsWith(QStringLiteral("Erro durante a gravação dos dados.")))
        << Script.Last().Request.Text.toStdString();
    // The record stays in edit after the failure, so the user's input is still there to correct.
    EXPECT_EQ(D->qryEntidade->State(), dsEdit);
    // Valor also sees what the window has written but not committed, as the activation test shows.
    // The old name therefore means that the update was undone and not merely left uncommitted.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), id}}),
              QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA"));
}

TEST_F(Detalhe, NewPartnerDefaultsAndTheLegalFormSwitch)
{
    // Id 0 with true asks for a new partner.
    D->PreparaDetalhe(0, true);
    D->situacao = QStringLiteral("N");
    D->FormShow(D.get());
    EXPECT_EQ(D->qryEntidade->State(), dsInsert);
    EXPECT_EQ(Campo("TIPO_ENTIDADE")->AsString(), QStringLiteral("J"));
    EXPECT_EQ(Campo("ATIVA")->AsInteger(), 1);
    EXPECT_EQ(Campo("APROVACAO")->AsString(), QStringLiteral("S"));
    // The id is given out when the window opens, before anything is saved, and the entity code
    // starts as the same number.
    EXPECT_EQ(Campo("ID_ENTIDADE")->AsInteger(), Campo("CODIGO_ENTIDADE")->AsInteger());
    EXPECT_GT(Campo("ID_ENTIDADE")->AsInteger(), 0);
    EXPECT_TRUE(D->dbeEntidade->Enabled());
    Campo("CPF_CNPJ")->SetAsString(QStringLiteral("11222333000181"));
    Campo("RG_INSCRICAO")->SetAsString(QStringLiteral("1234567850"));
    Campo("TIPO_ENTIDADE")->SetAsString(QStringLiteral("F"));
    // The field is set by hand, so the group's click handler is called by hand too. It does the
    // work of a switch: it reconsiders the document, the registration and the country.
    D->dbrgFormaJuridicaClick(D->dbrgFormaJuridica);
    // The document typed for a legal person is dropped, since a CNPJ cannot serve as a CPF, and
    // the state registration becomes "ISENTO".
    EXPECT_TRUE(Campo("CPF_CNPJ")->IsNull());
    EXPECT_EQ(Campo("RG_INSCRICAO")->AsString(), QStringLiteral("ISENTO"));
    EXPECT_EQ(D->Label13->Caption(), QStringLiteral("CPF"));
    EXPECT_TRUE(D->Panel4->Visible());
    EXPECT_EQ(Campo("CODIGO_PAIS")->AsInteger(), 55);
    EXPECT_EQ(Campo("DESCRICAO_PAIS")->AsString(), QStringLiteral("BRASIL"));
    Campo("TIPO_ENTIDADE")->SetAsString(QStringLiteral("E"));
    D->dbrgFormaJuridicaClick(D->dbrgFormaJuridica);
    // A foreign party takes its own entity code as document and a postal code of zeros. In
    // exchange the city can be typed and the postal code cannot.
    EXPECT_EQ(Campo("CPF_CNPJ")->AsString(), Campo("CODIGO_ENTIDADE")->AsString());
    EXPECT_EQ(Campo("CEP")->AsString(), QStringLiteral("00000-000"));
    EXPECT_EQ(D->Label13->Caption(), QString::fromUtf8("NºDocumento"));
    EXPECT_TRUE(D->dbeCidade->Enabled());
    EXPECT_FALSE(D->dbeCEP->Enabled());
}

// A post runs the checks in order; the first refusal shows and the row stays in insert.
TEST_F(Detalhe, PostRefusedByTheFirstFailingCheck)
{
    D->PreparaDetalhe(0, true);
    D->situacao = QStringLiteral("N");
    D->FormShow(D.get());
    Campo("NOME")->SetAsString(QStringLiteral("EMPRESA DE TESTE LTDA"));
    Campo("CEP")->SetAsString(QStringLiteral("86010-000"));
    // Nothing remains of this address once its points and blanks are left out, while the check
    // asks for more than three other characters.
    Campo("ENDERECO")->SetAsString(QStringLiteral(". . ."));
    Script.Answer(mrOk);
    // EAbort ends the post without a message of its own. The text the user sees comes from the
    // dialog answered just before.
    EXPECT_THROW(D->qryEntidade->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("O campo endereço deve conter mais que três caracteres, diferentes de "
                             "pontos e espaços! "));
    EXPECT_EQ(D->qryEntidade->State(), dsInsert);
}

// The checks of a post as the window runs them on a partner of the demo: each case sets what a
// check reads (configuration, fields, other tables) and names the message that refuses the
// post and the control that takes the focus, or what the post wrote. Each case runs in a window
// of its own inside a transaction that is rolled back afterwards.
TEST_F(Detalhe, PostChecksOnTheWindowInTheirOrder)
{
    using Altera = std::function<void()>;
    // The number at the start of a case name gives the place of the check in the order of the
    // post; several cases may share one. The functions capture the fixture and not a window, so
    // they act on whichever window D holds when they run.
    const struct {
        const char *Caso, *Parceiro;
        const char *Configuracao; // SET clause of ORLEX.CONFIG_ORLEX, or nullptr
        // Runs with the row already in edit, just before the post.
        Altera Muda;
        const char *Mensagem; // nullptr: the post goes through
        const char *Foco;     // the control that has the focus afterwards, or nullptr
        // Runs after the post and before the rollback, so it can still read what the post wrote.
        Altera Confere;
    } casos[] = {
        {"sound partner", "NOVA PARCERIA CONSULTORIA LTDA", nullptr, [] {}, nullptr, nullptr,
         [] {}},
        {"1 phone required", "NOVA PARCERIA CONSULTORIA LTDA",
         "UTILIZA_TELEMARKETING = 0, OBRIGATORIEDADE_TELEFONE = 1",
         [this] { Campo("FONE")->Clear(); },
         "É necessário informar o Telefone, por favor verifique! ", "dbeTelefone", [] {}},
        {"1 phone required but kept in the phone list", "NOVA PARCERIA CONSULTORIA LTDA",
         "OBRIGATORIEDADE_TELEFONE = 1", [this] { Campo("FONE")->Clear(); }, nullptr, nullptr,
         [] {}},
        {"2 short fax", "NOVA PARCERIA CONSULTORIA LTDA", "UTILIZA_TELEMARKETING = 0",
         [this] { Campo("FAX")->SetAsString(QStringLiteral("3322")); },
         "Campo FAX, obrigatório ter no mínimo 8 dígitos!", "dbeFAX", [] {}},
        {"2 mobile of one repeated digit", "NOVA PARCERIA CONSULTORIA LTDA",
         "UTILIZA_TELEMARKETING = 0",
         [this] { Campo("CELULAR")->SetAsString(QStringLiteral("99999999")); },
         "Número de Celular Inválido!", "DBEdit1", [] {}},
        {"3 new partner without postal code", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] {
             // Only the state is turned to new; the row itself is an existing one in edit. The
             // postal code check goes by this state, as the next case shows with the same field
             // cleared.
             D->situacao = QStringLiteral("N");
             Campo("CEP")->Clear();
         },
         "O Campo CEP não pode ser nulo! ", "dbeCEP", [] {}},
        {"3 existing partner without postal code: posted, not saved",
         "NOVA PARCERIA CONSULTORIA LTDA", nullptr, [this] { Campo("CEP")->Clear(); }, nullptr,
         nullptr,
         [this] {
             // The post went through and left the dataset in browse, so it is put into edit again.
             // The save then refuses the missing postal code with its own message and returns
             // false instead of raising an exception.
             D->qryEntidade->Edit();
             Script.Answer(mrOk);
             EXPECT_FALSE(D->GravaEntidade());
             EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CEP não encontrado!"));
         }},
        {"4 address of points and blanks", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("ENDERECO")->SetAsString(QStringLiteral(" . .A. ")); },
         "O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! ",
         "dbeEndereco", [] {}},
        {"5 no number", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("NUMERO")->Clear(); }, "O Campo Número não pode ser nulo! ", "DBENUMERO",
         [] {}},
        {"6 no district", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("BAIRRO")->Clear(); }, "O Campo Bairro não pode ser nulo! ", "dbeBairro",
         [] {}},
        {"7 no city (its edit is locked for a legal person)", "NOVA PARCERIA CONSULTORIA LTDA",
         nullptr, [this] { Campo("CIDADE")->Clear(); }, "O Campo Cidade não pode ser nulo! ",
         nullptr, [] {}},
        {"8 no state registration", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("RG_INSCRICAO")->Clear(); },
         "O campo \"RG/Inscr. Est.\" não pode ser nulo.", nullptr,
         [this] { EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral("Mensagem")); }},
        {"9 foreign party without document takes its code", "AGROEXPORT DEL ESTE S.A.", nullptr,
         [this] { Campo("CPF_CNPJ")->Clear(); }, nullptr, nullptr,
         [this] {
             EXPECT_EQ(Campo("CPF_CNPJ")->AsString(), Campo("CODIGO_ENTIDADE")->AsString());
         }},
        {"10 CNPJ check digits", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] {
             // Keeps the first twelve digits and replaces the two check digits: an ending of 81
             // becomes 00, and an ending that already is 00 becomes 01. The result differs from
             // the stored number in any case.
             const QString cnpj = Campo("CPF_CNPJ")->AsString();
             Campo("CPF_CNPJ")
                 ->SetAsString(cnpj.left(12) + (cnpj.right(2) == u"00" ? QStringLiteral("01")
                                                                       : QStringLiteral("00")));
         },
         "CNPJ inválido! ", nullptr, [] {}},
        {"11 state registration of another check digit", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] {
             // Changes the last digit only, to 0, or to 1 where it already is 0, so 1234567850
             // would become 1234567851.
             const QString ie = Campo("RG_INSCRICAO")->AsString();
             Campo("RG_INSCRICAO")
                 ->SetAsString(ie.left(ie.size() - 1) + (ie.endsWith(u'0') ? u'1' : u'0'));
         },
         "A Inscrição Estadual não é válida !", nullptr, [] {}},
        {"12 credit approval needs the state", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("UF")->Clear(); }, "É necessário informar a Cidade !", nullptr, [] {}},
        {"13 a Brazilian company's partner is Brazilian", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("ID_PAIS")->Clear(); }, nullptr, nullptr,
         [this] { EXPECT_EQ(Campo("ID_PAIS")->AsInteger(), 1); }},
        {"13 a Paraguayan company's partner is Paraguayan", "NOVA PARCERIA CONSULTORIA LTDA",
         "CODIGO_PAIS_EMPRESA = 5860", [] {}, nullptr, nullptr,
         [this] { EXPECT_EQ(Campo("ID_PAIS")->AsInteger(), 2); }},
        {"13 a foreign party's country is its own", "AGROEXPORT DEL ESTE S.A.", nullptr,
         [this] { Campo("CODIGO_PAIS")->SetAsInteger(639); }, nullptr, nullptr,
         [this] { EXPECT_EQ(Campo("ID_PAIS")->AsInteger(), 3); }},
        {"14 natural person without identity card", "MARIANA SOUZA LIMA", nullptr,
         [this] { Campo("NUMERO_RG")->SetAsString(QStringLiteral("   ")); },
         "Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! ", nullptr,
         [] {}},
        {"15 e-mail with a blank", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] { Campo("E_MAIL")->SetAsString(QStringLiteral("contato @parceria.com.br")); },
         "Atenção! Este email é inválido! Por favor verifique!", nullptr, [] {}},
        {"16 contractor owning a vehicle without birth date", "PAULO HENRIQUE DIAS", nullptr,
         [this] {
             // The owner's row takes the partner's own document and name, which makes this
             // contractor the owner of a vehicle.
             Executa(QStringLiteral("INSERT INTO ORLEX_FRO.PROPRIETARIO (ID_PROPRIETARIO,"
                                    " CNPJ_CPF, NOME) SELECT 1, CPF_CNPJ, NOME FROM"
                                    " ORLEX_VEN.ENTIDADE WHERE NOME = 'PAULO HENRIQUE DIAS'"));
         },
         "É Necessário Informar a Data de Nascimento! ", "DBDateEdit1", [] {}},
        {"16 vehicle owner of no contractor role", "MARIANA SOUZA LIMA", nullptr,
         [this] {
             // The same kind of row for a partner without the contractor role, whose post goes
             // through. The id 1 can be used again because the other case's row was rolled back.
             Executa(QStringLiteral("INSERT INTO ORLEX_FRO.PROPRIETARIO (ID_PROPRIETARIO,"
                                    " CNPJ_CPF, NOME) SELECT 1, CPF_CNPJ, NOME FROM"
                                    " ORLEX_VEN.ENTIDADE WHERE NOME = 'MARIANA SOUZA LIMA'"));
         },
         nullptr, nullptr, [] {}},
        {"18 the e-mail row being typed is written", "NOVA PARCERIA CONSULTORIA LTDA", nullptr,
         [this] {
             // The new e-mail row is deliberately not posted: the partner's post has to write it.
             D->Q_Email->Append();
             D->Q_Email->FieldByName(QStringLiteral("EMAIL"))
                 ->SetAsString(QStringLiteral("cobranca@parceria.com.br"));
         },
         nullptr, nullptr,
         [this] {
             EXPECT_EQ(D->Q_Email->State(), dsBrowse);
             EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE_EMAIL"
                                            " WHERE EMAIL = 'cobranca@parceria.com.br'")),
                       1);
         }},
        {"19 a customer registered since the date needs a billing e-mail",
         "AGROEXPORT DEL ESTE S.A.",
         "ENTIDADE_INICIO_VALIDA_EMAIL = (SELECT DATA_CADASTRO FROM"
         " ORLEX_VEN.ENTIDADE WHERE NOME = 'AGROEXPORT DEL ESTE S.A.')",
         [] {},
         "É necessário informar ao menos um Email do tipo Faturamento na Aba Email para esta "
         "Entidade!",
         nullptr, [] {}},
        {"19 a customer registered before the date", "AGROEXPORT DEL ESTE S.A.",
         "ENTIDADE_INICIO_VALIDA_EMAIL = (SELECT DATA_CADASTRO + 1 FROM ORLEX_VEN.ENTIDADE"
         " WHERE NOME = 'AGROEXPORT DEL ESTE S.A.')",
         [] {}, nullptr, nullptr, [] {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        // The old window is released before the new one is made. Resetting D with the new window
        // alone would destroy the old one afterwards, while globals such as F_Historico_Entidade
        // are set when a detail is made and cleared when it goes.
        D.reset();
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
        // Opens the transaction that everything below runs in, including the change to the
        // configuration. The assertion after it makes sure the rollback at the end has something
        // to undo.
        D->PreparaDetalhe(Id(c.Parceiro), false);
        ASSERT_TRUE(Database->InTransaction());
        // A setting may be a subselect. The last two cases use this for the date from which a
        // billing e-mail is required: set to the partner's own registration date the rule applies,
        // set one day later it does not, so the day itself counts.
        if (c.Configuracao)
            Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET ") +
                    QString::fromUtf8(c.Configuracao));
        // The configuration dataset is opened anew, so the checks see the update just made and not
        // the values read earlier.
        D->Q_ConfigOrlex->Close();
        D->Q_ConfigOrlex->Open();
        D->situacao = QStringLiteral("A");
        // The window is shown and active because some cases check which control has the focus.
        orlex::test::ShowActive(D.get());
        D->qryEntidade->Edit();
        c.Muda();
        if (c.Mensagem) {
            Script.Answer(mrOk);
            EXPECT_THROW(D->qryEntidade->Post(), EAbort);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
            EXPECT_EQ(D->qryEntidade->State(), dsEdit);
        } else {
            EXPECT_NO_THROW(D->qryEntidade->Post());
            EXPECT_EQ(D->qryEntidade->State(), dsBrowse);
        }
        if (c.Foco) {
            // Nothing may have the focus; the null test turns that into an empty name, which fails
            // the comparison instead of crashing.
            TWinControl *foco = orlex::test::Focused(D.get());
            EXPECT_EQ(foco ? foco->Name() : QString(), QLatin1String(c.Foco));
        }
        c.Confere();
        D->Hide();
        // A refused post leaves the row in edit. It is cancelled before the rollback, so no
        // half-made change is left in the window.
        if (D->qryEntidade->State() != dsBrowse)
            D->qryEntidade->Cancel();
        // Takes back the configuration, the vehicle owners and the e-mail rows, so the next case
        // starts from the demo data again.
        Database->Rollback();
    }
}

// Eleven equal digits pass the check digits but are refused, with or without the temporary
// escape, and the row is not marked temporary.
TEST_F(Detalhe, ElevenEqualDigitsAreRefusedWithoutTheTemporaryMark)
{
    // Switches on both the check of the documents and the escape for temporary ones, the setting
    // under which a wrong number could be let through.
    Executa(QStringLiteral(
        "UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_CONTROLE_CNPJ_TEMP = 1, VALIDAR_CNPJ_CPF = 1"));
    D->PreparaDetalhe(0, true);
    D->situacao = QStringLiteral("N");
    D->FormShow(D.get());
    Campo("TIPO_ENTIDADE")->SetAsString(QStringLiteral("F"));
    D->dbrgFormaJuridicaClick(D->dbrgFormaJuridica);
    // Both check digits of this number come out right: the first nine digits give 54 x 7 = 378,
    // which leaves 4 when divided by 11, and 11 - 4 = 7; the second sum is 65 x 7 = 455, which
    // again leaves 4. Only the rule about equal digits can refuse it.
    Campo("CPF_CNPJ")->SetAsString(QStringLiteral("77777777777"));
    Script.Answer(mrOk);
    EXPECT_FALSE(D->ValidaDocumento());
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("CPF inválido !"));
    EXPECT_EQ(Campo("DOCUMENTO_TEMPORARIO")->AsInteger(), 0);
    // The check digits for 111444777 are 35, so this number is wrong in its last digit only. Its
    // digits are not all equal, so the temporary escape applies.
    Campo("CPF_CNPJ")->SetAsString(QStringLiteral("11144477736"));
    Script.Answer(mrOk);
    EXPECT_TRUE(D->ValidaDocumento()); // an invalid CPF is taken once, as temporary
    EXPECT_EQ(Campo("DOCUMENTO_TEMPORARIO")->AsInteger(), 1);
}

// Leaving the postal code takes the city and state of the code's own city; a code without one
// leaves them and warns, whatever row the entity list stands on.
TEST_F(Detalhe, PostalCodeExitTakesTheCodesCity)
{
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET APROVACAO_LIMITE_CREDITO = 0"));
    // The entity list stands on a partner of another city.
    F_Entidade2 = TF_Entidade2::Create(nullptr);
    std::unique_ptr<TF_Entidade2> lista(F_Entidade2);
    lista->FormShow(lista.get());
    // Puts the list on a partner of a third city. If the detail took the city from the list's row,
    // TOLEDO would appear instead of the postal code's city.
    ASSERT_TRUE(lista->qryEntidades->Locate(QStringLiteral("NOME"),
                                            QStringLiteral("ANTÔNIO RIBEIRO DA SILVA")));
    ASSERT_EQ(lista->qryEntidades->FieldByName(QStringLiteral("CIDADE"))->AsString(),
              QStringLiteral("TOLEDO"));
    Abre(Id("TRANSPORTES RODOVIA SUL LTDA"));
    D->qryEntidade->Edit();
    Campo("CEP")->SetAsString(QStringLiteral("87013-000"));
    // The exit handler is called directly and looks up the code now in the field.
    D->dbeCEPExit(D->dbeCEP);
    EXPECT_EQ(Campo("CIDADE")->AsString(), QStringLiteral("MARINGÁ"));
    EXPECT_EQ(Campo("UF")->AsString(), QStringLiteral("PR"));
    Campo("CEP")->SetAsString(QStringLiteral("99999-999"));
    // An unknown code raises two dialogs one after the other, first the code that is not
    // registered, then the invalid one, so two answers are queued.
    Script.Answer(IDOK);
    Script.Answer(mrOk);
    D->dbeCEPExit(D->dbeCEP);
    EXPECT_EQ(Script.Shown()[0].Request.Text,
              QStringLiteral("O CEP 99999-999 não está cadastrado."));
    EXPECT_EQ(Script.Shown()[1].Request.Text, QStringLiteral("CEP Inválido!!"));
    // The city of the last code that was found is kept; an unknown code does not clear it.
    EXPECT_EQ(Campo("CIDADE")->AsString(), QStringLiteral("MARINGÁ"));
}

// Inactivating and activating take a second user's login and that user's right; an inactive
// partner's window is read-only but for leaving, the history and activating again.
TEST_F(Detalhe, ActivationNeedsASecondUsersRight)
{
    const int id = Id("NOVA PARCERIA CONSULTORIA LTDA");
    Abre(id);
    // Queues a login for the next modal window: it fills in user and password and presses OK. The
    // user is captured by value, because the callback runs only later, after this function has
    // returned.
    auto entra = [this](const auto &u) {
        Script.OnModal([u](TForm *f) {
            auto *login = static_cast<TF_Login_Confirmacao *>(f);
            login->Usuario->SetText(u.Name);
            login->Senha->SetText(u.Password);
            login->B_OK->Click();
        });
    };
    const auto &usuarios = orlex::test::DemoUsers().Users;
    ASSERT_GE(usuarios.size(), 2);
    // A user without the right changes nothing.
    entra(usuarios[1]);
    // The login itself is accepted here; it is the missing right that raises the message and ends
    // the action with EAbort.
    Script.Answer(mrOk);
    EXPECT_THROW(D->B_BloquearClick(D->B_Bloquear), EAbort);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Atenção! Usuário sem permissão para Inativar Entidade! Verifique! "));
    EXPECT_EQ(Campo("ATIVA")->AsInteger(), 1);
    // A cancelled login changes nothing either.
    Script.OnModal([](TForm *f) { f->SetModalResult(mrCancel); });
    // No answer is queued this time: a cancelled login ends the action without a message or an
    // exception.
    D->B_BloquearClick(D->B_Bloquear);
    EXPECT_EQ(D->B_Bloquear->Caption(), QStringLiteral("&Inativar"));

    entra(usuarios.first());
    Script.Answer(mrOk);
    D->B_BloquearClick(D->B_Bloquear);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Entidade Inativada com Sucesso!"));
    EXPECT_EQ(D->B_Bloquear->Caption(), QStringLiteral("&Ativar"));
    // From here the window is checked control by control: editing, the e-mail grid and saving are
    // off, while leaving, the history and the button that activates again stay on.
    EXPECT_TRUE(D->PnlEntidadeBloqueada->Visible());
    EXPECT_TRUE(D->dbeRazaoSocial->ReadOnly());
    EXPECT_FALSE(D->GridEmail->Enabled());
    EXPECT_FALSE(D->B_Grava->Enabled());
    EXPECT_TRUE(D->B_Sair->Enabled());
    EXPECT_TRUE(D->B_Historico->Enabled());
    EXPECT_TRUE(D->B_Bloquear->Enabled());
    // The table already shows the partner as inactive although the window's transaction is still
    // open, so the change is written at once and committed later.
    EXPECT_EQ(Conta(QStringLiteral("SELECT ATIVA FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), id}}),
              0);
    // The row also records who made the change, compared here with the session's user.
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_BLOQUEIO_DESBLOQUEIO FROM ORLEX_VEN.ENTIDADE"
                                   " WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), id}}),
              Session->Context().User);
    // An inactive partner offers only the roles it holds: it holds none.
    EXPECT_FALSE(D->rbCliente->Enabled());

    // Activating asks for a login again; the one given for the inactivation does not carry over.
    entra(usuarios.first());
    Script.Answer(mrOk);
    D->B_BloquearClick(D->B_Bloquear);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Entidade Ativada com Sucesso!"));
    EXPECT_FALSE(D->PnlEntidadeBloqueada->Visible());
    EXPECT_FALSE(D->dbeRazaoSocial->ReadOnly());
    EXPECT_TRUE(D->rbCliente->Enabled());
    EXPECT_TRUE(Database->InTransaction()); // committed with the window
}

// Before a partner becomes a customer, the customers at its postal code, street and number;
// "Cancelar" gives the customer role up, "Confirmar" goes on. An active contractor is no
// employee, nor an active employee a contractor.
TEST_F(Detalhe, RoleDetailChecksTheAddressAndTheOtherRole)
{
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET VALIDAR_ENDERECO_CLIENTE = 1"));
    const int id = Id("NOVA PARCERIA CONSULTORIA LTDA");
    // A customer that belongs to another partner but copies this one's postal code, street and
    // number, so the address check has a neighbour to find.
    Executa(QStringLiteral(
                "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC,"
                " CEP, ENDERECO, NUMERO, BAIRRO, DATA_CADASTRO, ID_ENTIDADE) SELECT 99003,"
                " 'VIZINHO DO MESMO ENDERECO LTDA', 'J', '11222333000181', CEP, ENDERECO, NUMERO,"
                " BAIRRO, TRUNC(SYSDATE), (SELECT O.ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE O"
                " WHERE O.NOME = 'MARIANA SOUZA LIMA') FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE"
                " = :I"),
            {{QStringLiteral("I"), id}});
    // Registered later under a lower code: the dialog lists the codes from the highest.
    Executa(QStringLiteral(
                "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC,"
                " CEP, ENDERECO, NUMERO, BAIRRO, DATA_CADASTRO, ID_ENTIDADE) SELECT 99001,"
                " 'OUTRO VIZINHO LTDA', 'J', '11444777000161', CEP, ENDERECO, NUMERO, BAIRRO,"
                " TRUNC(SYSDATE) + 1, (SELECT O.ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE O"
                " WHERE O.NOME = 'MARIANA SOUZA LIMA') FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE"
                " = :I"),
            {{QStringLiteral("I"), id}});
    Abre(id);
    // Queues the handling of the address dialog, checks its rows and presses the button named. Any
    // text other than "Confirmar" selects "Cancelar".
    auto escolhe = [this](const char *botao) {
        TSpeedButton *TF_Entidade2_Cliente_EnderecoR::*b =
            qstrcmp(botao, "Confirmar") == 0 ? &TF_Entidade2_Cliente_EnderecoR::B_Confirmar
                                             : &TF_Entidade2_Cliente_EnderecoR::B_Cancelar;
        // The button is captured as a pointer to member, because the dialog exists only once the
        // callback runs.
        Script.OnModal([b](TForm *f) {
            auto *d = static_cast<TF_Entidade2_Cliente_EnderecoR *>(f);
            EXPECT_EQ(d->Caption(), QStringLiteral("Entidade - Clientes com mesmo endereço"));
            TDataSet *clientes = d->DBGrid1->DataSource()->DataSet();
            // Two rows are the two customers added above. The partner itself is not among them,
            // since it is no customer yet.
            ASSERT_EQ(clientes->RecordCount(), 2);
            QAbstractItemModel *m = d->DBGrid1->View()->model();
            EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("99003"));
            EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("99001"));
            EXPECT_FALSE(
                orlex::test::SavePicture(f, QStringLiteral("TF_Entidade2_Cliente_EnderecoR"))
                    .isEmpty());
            (d->*b)->Click();
        });
    };
    D->rbCliente->SetChecked(true);
    escolhe("Cancelar");
    // Opens the role's detail, with the address check coming first.
    D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
    EXPECT_FALSE(D->cadastraEnderecoCliente);
    EXPECT_FALSE(D->rbCliente->Checked());
    EXPECT_TRUE(Script.Shown().empty());

    // "Confirmar": the customer register opens on the partner, a new customer; left unsaved.
    D->rbCliente->SetChecked(true);
    escolhe("Confirmar");
    // Queued second, so it meets the customer register, which opens after the address dialog has
    // been confirmed.
    Script.OnModal([](TForm *f) {
        EXPECT_EQ(f->Caption(), QStringLiteral("Entidade Cliente"));
        auto *registro = static_cast<TF_Entidade2_Cliente *>(f);
        EXPECT_EQ(registro->qryCliente->State(), dsInsert);
        registro->B_Sair->Click();
    });
    Script.Answer(IDNO); // "Deseja gravar os dados?"
    D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
    EXPECT_TRUE(D->cadastraEnderecoCliente);
    EXPECT_EQ(Script.ModalForms().back(), QStringLiteral("TF_Entidade2_Cliente"));
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja gravar os dados?"));
    // The register is released on closing and its global cleared.
    EXPECT_EQ(F_Entidade2_Cliente, nullptr);
    // Left without saving, the register created no customer, so the role's box stays clear.
    EXPECT_FALSE(D->cbCliente->Checked());

    const int terceiro = Id("PAULO HENRIQUE DIAS");
    // The same window is opened on another partner, this time one who holds the contractor role.
    Abre(terceiro);
    ASSERT_TRUE(D->cbTerceiro->Checked());
    D->rbFuncionario->SetChecked(true);
    Script.Answer(mrOk);
    D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("A Entidade %1 já está cadastrada como \"Terceiro\"!").arg(terceiro));
    // With 'D' in his personnel row the partner no longer counts as an active contractor, so the
    // same choice gets past the check on roles and ends at a later message.
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET SITUACAO = 'D' WHERE ID_ENTIDADE = :I"),
            {{QStringLiteral("I"), terceiro}});
    Abre(terceiro);
    D->rbFuncionario->SetChecked(true);
    Script.Answer(mrOk);
    D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("O cadastro de Funcionário ainda não está disponível nesta versão."));
}

// Closing: the question about unsaved changes (No drops them but commits what was already
// written, Cancel stays, Yes saves), the phone a partner must have, and a new partner that was
// saved without a role.
TEST_F(Detalhe, CloseAsksCommitsAndRefuses)
{
    const int id = Id("NOVA PARCERIA CONSULTORIA LTDA");
    // Reads the stored name, so the checks tell what a close wrote from what the window displays.
    auto nome = [this](int i) {
        return Valor(QStringLiteral("SELECT NOME FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                     {{QStringLiteral("I"), i}})
            .toString();
    };
    // Plays the two steps of closing: the query may refuse, and only when it agrees does the close
    // handler run. The action is set to caHide before each close, so a caNone afterwards comes
    // from the close handler and also proves that the query had agreed.
    auto fecha = [this](bool &pode, TCloseAction &acao) {
        pode = true;
        D->FormCloseQuery(D.get(), pode);
        acao = caHide;
        if (pode)
            D->FormClose(D.get(), acao);
    };
    bool pode = false;
    TCloseAction acao = caHide;

    Abre(id);
    D->Q_Email->Append();
    D->Q_Email->FieldByName(QStringLiteral("EMAIL"))
        ->SetAsString(QStringLiteral("novo@parceria.com.br"));
    D->Q_Email->Post(); // written at once, inside the window's transaction
    D->qryEntidade->Edit();
    Campo("NOME")->SetAsString(QStringLiteral("NOME QUE NÃO FICA LTDA"));
    Script.Answer(IDCANCEL);
    fecha(pode, acao);
    EXPECT_FALSE(pode);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja gravar os dados?"));
    // After "Cancel" the edit is still open, with the new name in it.
    EXPECT_EQ(D->qryEntidade->State(), dsEdit);
    Script.Answer(IDNO);
    fecha(pode, acao);
    EXPECT_TRUE(pode);
    EXPECT_EQ(acao, caHide);
    EXPECT_FALSE(Database->InTransaction());
    // "No" dropped the name that had only been typed, while the e-mail row, posted before, was
    // committed by the same close.
    EXPECT_EQ(nome(id), QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE_EMAIL"
                                   " WHERE EMAIL = 'novo@parceria.com.br'")),
              1);

    Abre(id);
    D->qryEntidade->Edit();
    Campo("NOME")->SetAsString(QStringLiteral("NOVA PARCERIA S.A."));
    Script.Answer(IDYES);
    // With "Yes" the query itself saves, and the close then commits.
    fecha(pode, acao);
    EXPECT_TRUE(pode);
    EXPECT_EQ(nome(id), QStringLiteral("NOVA PARCERIA S.A."));

    // Phones required in the phone list: the last one deleted, the window stays.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET OBRIGATORIEDADE_TELEFONE = 1"));
    // The new setting takes effect only once the configuration dataset is read again.
    D->Q_ConfigOrlex->Close();
    D->Q_ConfigOrlex->Open();
    Abre(id);
    // Empties the phone list, which is what the close has to object to.
    while (!D->Q_Telefones->IsEmpty())
        D->Q_Telefones->Delete();
    Script.Answer(mrOk);
    fecha(pode, acao);
    EXPECT_EQ(acao, caNone);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("É necessário inserir ao menos um telefone na aba \"Telefones\", por "
                             "favor verifique! "));
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET OBRIGATORIEDADE_TELEFONE = 0"));
    D->Q_ConfigOrlex->Close();
    D->Q_ConfigOrlex->Open();
    // The same window, refused a moment ago, closes once the rule is switched off.
    fecha(pode, acao);
    EXPECT_EQ(acao, caHide);

    // A new partner never saved closes after "No"; once saved it needs a role.
    D->PreparaDetalhe(0, true);
    D->situacao = QStringLiteral("N");
    D->FormShow(D.get());
    // A new partner counts as unsaved from the start, so the close asks even though nothing was
    // typed.
    Script.Answer(IDNO);
    fecha(pode, acao);
    EXPECT_TRUE(pode);
    EXPECT_EQ(acao, caHide);

    D->PreparaDetalhe(0, true);
    D->situacao = QStringLiteral("N");
    D->FormShow(D.get());
    // The id is known before the save and is used below to find the written row.
    const int novo = Campo("ID_ENTIDADE")->AsInteger();
    // Fills the fields that the checks of a post require, so the save goes through and only the
    // missing role is left to object to.
    const std::pair<const char *, const char *> campos[] = {
        {"NOME", "ARMAZÉM NOVO LTDA"}, {"CPF_CNPJ", "11222333000181"},   {"RG_INSCRICAO", "ISENTO"},
        {"CEP", "86010-000"},          {"ENDERECO", "AV. HIGIENÓPOLIS"}, {"NUMERO", "10"},
        {"BAIRRO", "CENTRO"},          {"CIDADE", "LONDRINA"},           {"UF", "PR"}};
    for (const auto &[c, v] : campos)
        Campo(c)->SetAsString(QString::fromUtf8(v));
    ASSERT_TRUE(D->GravaEntidade());
    EXPECT_EQ(nome(novo), QStringLiteral("ARMAZÉM NOVO LTDA"));
    Script.Answer(mrOk);
    fecha(pode, acao);
    // Saved but without a role, the partner keeps the window open: the query agrees and the close
    // handler refuses.
    EXPECT_EQ(acao, caNone);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("É necessario relacionar o novo registro a um Tipo de Entidade!"));
}

// The phone list checks a number as it is typed: a refused number is not taken, and the
// repeated-digit rule holds only where the list is the configured phone mode.
TEST_F(Detalhe, PhoneListChecksTheNumberAsTyped)
{
    Abre(Id("NOVA PARCERIA CONSULTORIA LTDA"));
    struct Caso {
        int Telemarketing;
        const char *Digitado;
        const char *Mensagem; // null: taken
    };
    // Seven digits are refused in both modes, since eight are the minimum. Eight equal digits are
    // refused in mode 1 only, and "43332211" passes because it is long enough and its digits
    // differ.
    const Caso casos[] = {
        {1, "43332211", nullptr},
        {1, "4333221", "Campo Telefone, obrigatório ter no mínimo 8 dígitos!"},
        {0, "4333221", "Campo Telefone, obrigatório ter no mínimo 8 dígitos!"},
        {1, "33333333", "Número de Telefone Inválido!"},
        {0, "33333333", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.Digitado << " with mode " << c.Telemarketing);
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_TELEMARKETING = :T"),
                {{QStringLiteral("T"), c.Telemarketing}});
        D->Q_ConfigOrlex->Close();
        D->Q_ConfigOrlex->Open();
        D->Q_Telefones->Append();
        TField *numero = D->Q_Telefones->FieldByName(QStringLiteral("NUMERO_TELEFONE"));
        if (c.Mensagem) {
            Script.Answer(mrOk);
            // The exception comes from setting the field and not from a post, so the number is
            // checked as soon as it is entered.
            EXPECT_THROW(numero->SetAsString(QLatin1String(c.Digitado)), EAbort);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
            EXPECT_TRUE(numero->IsNull());
        } else {
            EXPECT_NO_THROW(numero->SetAsString(QLatin1String(c.Digitado)));
            EXPECT_EQ(numero->AsString(), QLatin1String(c.Digitado));
        }
        // Drops the row in both outcomes, so each case starts with a fresh one.
        D->Q_Telefones->Cancel();
    }
}

// The line above the phone grid starts one new row of the partner, focused in the grid.
TEST_F(Detalhe, PhoneListNewRowLine)
{
    const int id = Id("NOVA PARCERIA CONSULTORIA LTDA");
    Abre(id);
    orlex::test::ShowActive(D.get());
    // The phone page has to be the active one before its line can be clicked and its grid can take
    // the focus.
    D->PageControl1->SetActivePage(D->TabSheet3);
    EXPECT_EQ(D->PnlNovoTelefone->Caption(),
              QStringLiteral("Clique aqui para incluir um novo registro"));
    const int linhas = D->Q_Telefones->RecordCount();
    Click(D->PnlNovoTelefone);
    EXPECT_EQ(D->Q_Telefones->State(), dsInsert);
    // The new row is already tied to the partner on the screen.
    EXPECT_EQ(D->Q_Telefones->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), id);
    EXPECT_EQ(orlex::test::Focused(D.get()), D->cc);
    Click(D->PnlNovoTelefone); // the new row is still empty: no second one
    D->Q_Telefones->Cancel();
    // A single cancel brings back the count from before the clicks, so the second click added
    // nothing.
    EXPECT_EQ(D->Q_Telefones->RecordCount(), linhas);
    D->Hide();
}

// The e-mail list shows and takes a row's kind by the kinds' description; a row is refused
// before it is written when its address is missing, a billing row holds more than one
// address, or the address is malformed; a row being typed is written when the list moves
// with its address and kind filled.
TEST_F(Detalhe, EmailListKindsChecksAndTheMoveThatWrites)
{
    Abre(Id("NOVA PARCERIA CONSULTORIA LTDA"));
    orlex::test::ShowActive(D.get());
    // Counts the stored rows with this address over all partners, so the test's addresses must not
    // occur in the demo data.
    auto escritos = [this](const char *email) {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE_EMAIL"
                                    " WHERE EMAIL = :E"),
                     {{QStringLiteral("E"), QString::fromUtf8(email)}});
    };
    TDataSet *q = D->Q_Email;
    q->Append();
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString(),
              QStringLiteral("FATURAMENTO"));
    QAbstractItemModel *m = D->GridEmail->View()->model();
    // Writes through the grid's model as an edit in the cell would. RecNo counts from 1 and the
    // model's rows from 0, hence the subtraction.
    EXPECT_TRUE(m->setData(m->index(q->RecNo() - 1, 0), QStringLiteral("COBRANÇA"), Qt::EditRole));
    // The description chosen in the grid is turned into its code for storage: "COBRANÇA" becomes
    // "CB".
    EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_MAIL"))->AsString(), QStringLiteral("CB"));
    // A description that is no known kind is refused, and the code set before remains.
    EXPECT_FALSE(m->setData(m->index(q->RecNo() - 1, 0), QStringLiteral("PESSOAL"), Qt::EditRole));
    EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_MAIL"))->AsString(), QStringLiteral("CB"));
    q->Cancel();

    const char *const umPorVez =
        "Atenção!\r\nSomente é possível adicionar um email por vez. Por favor, verifique!";
    const char *const invalido = "Atenção! Este email é inválido! Por favor verifique!";
    struct Caso {
        const char *Tipo;
        const char *Email;
        const char *Mensagem; // null: written
    };
    // The separator decides the message only for a billing row ("FA"): two addresses there bring
    // the hint about one at a time. The same kind of text in a "CO" row is refused as malformed,
    // and so is an address whose domain has no dot.
    const Caso casos[] = {
        {"FA", nullptr, "O campo E-Mail está vazio! Não é possível Gravar!"},
        {"FA", "compras@parceria.com.br; cobranca@parceria.com.br", umPorVez},
        {"FA", "compras@parceria.com.br,cobranca@parceria.com.br", umPorVez},
        {"CO", "compras@parceria.com.br;cobranca@parceria.com.br", invalido},
        {"FA", "cobranca@parceria", invalido},
        {"CO", "compras@parceria.com.br", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.Tipo << " " << (c.Email ? c.Email : "(none)"));
        q->Append();
        q->FieldByName(QStringLiteral("TIPO_MAIL"))->SetAsString(QLatin1String(c.Tipo));
        if (c.Email)
            q->FieldByName(QStringLiteral("EMAIL"))->SetAsString(QString::fromUtf8(c.Email));
        if (c.Mensagem) {
            Script.Answer(mrOk);
            EXPECT_THROW(q->Post(), EAbort);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
            EXPECT_EQ(q->State(), dsInsert);
            // A refused row stays in insert and has to be dropped before the next case appends its
            // own.
            q->Cancel();
        } else {
            EXPECT_NO_THROW(q->Post());
            EXPECT_EQ(escritos(c.Email), 1);
        }
    }

    q->Append(); // the move to the new row: no address yet, nothing written
    EXPECT_EQ(q->State(), dsInsert);
    q->FieldByName(QStringLiteral("EMAIL"))
        ->SetAsString(QStringLiteral("financeiro@parceria.com.br"));
    // The scroll handler is called by hand in place of a move in the grid. With the address now
    // filled beside the default kind, it posts the row.
    q->AfterScroll(q);
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(escritos("financeiro@parceria.com.br"), 1);
    D->Hide();
}

// The change history is made with the detail into its shared reference, shown by
// "&Histórico" and released with the detail.
TEST_F(Detalhe, HistoryWindowLivesWithTheDetail)
{
    // The set-up only created the detail, so the history window exists before any partner is
    // opened.
    ASSERT_NE(F_Historico_Entidade, nullptr);
    // Used only to compare addresses; nothing is read through it after the window is gone.
    TForm *mostrada = nullptr;
    Script.OnModal([&](TForm *f) {
        mostrada = f;
        f->SetModalResult(mrCancel);
    });
    D->B_HistoricoClick(D->B_Historico);
    EXPECT_EQ(mostrada, F_Historico_Entidade);
    D.reset();
    EXPECT_EQ(F_Historico_Entidade, nullptr);
}

// The history, SEFAZ and postal-code windows have one owner, the detail: the application keeps
// none of them, and each window is gone with the detail.
TEST_F(Detalhe, OwnWindowsGoWithTheDetail)
{
    // The pointers are copied out of the globals here, because the globals are cleared when the
    // detail goes.
    const std::pair<const char *, TForm *> janelas[] = {
        {"history", F_Historico_Entidade}, {"SEFAZ", F_SEFAZ}, {"postal code", F_CEP}};
    // A QPointer turns null when its widget is destroyed, so the test can see the windows go
    // without touching freed memory.
    std::vector<QPointer<QWidget>> widgets;
    for (const auto &[nome, janela] : janelas) {
        SCOPED_TRACE(nome);
        ASSERT_NE(janela, nullptr);
        // The detail is the owner, which is why releasing it alone has to be enough.
        EXPECT_EQ(janela->Owner(), D.get());
        widgets.emplace_back(janela->Widget());
    }
    D.reset();
    EXPECT_EQ(F_SEFAZ, nullptr);
    EXPECT_EQ(F_CEP, nullptr);
    for (const QPointer<QWidget> &w : widgets)
        EXPECT_TRUE(w.isNull());
}

// Saves one picture of the window as it opens and one for each of two further pages. The page's
// name is added to the file name, so the pictures do not replace each other.
TEST_F(Detalhe, PictureOfTheDetail)
{
    Abre(Id("JOÃO CARLOS PEREIRA"));
    orlex::test::ShowActive(D.get());
    EXPECT_FALSE(
        orlex::test::SavePicture(D.get(), QStringLiteral("TF_Entidade2_Detalhe")).isEmpty());
    for (TTabSheet *aba : {D->TabSheet2, D->TabSheet3}) {
        D->PageControl1->SetActivePage(aba);
        EXPECT_FALSE(
            orlex::test::SavePicture(D.get(), QStringLiteral("TF_Entidade2_Detalhe_") + aba->Name())
                .isEmpty());
    }
    D->Hide();
}

} // namespace
