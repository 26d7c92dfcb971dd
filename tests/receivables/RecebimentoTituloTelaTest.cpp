// The settlement screen on the demo database, as the host's menu opens it: a customer's open
// titles listed at the base date, two of them marked and settled by a bank type in one press
// (their work rows written, the marks cleared by the list run again), and the refusal of a
// type whose letter is not settled here.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "receivables/ListaTrabalhoRecebimento.h"
#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QTabWidget>

#include <memory>

namespace {

// Base fixture: each test gets the demo connection, a user with two extra settlement types (901
// with letter B, 902 with letter J) and the screen already shown. The tests drive the screen's
// controls and handlers, then read the tables straight from the database, so the screen's own
// captions and lists aren't the only evidence.
class TelaRecebimento : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // The form classes are registered before any form is created. The user and company also go
        // into the connection's context before the screen exists, because the screen may read them
        // while it is being built.
        orlex::receivables::RegisterReceivablesFormClasses();
        conexao = orlex::test::OpenDemoCopy();
        // first() needs a non-empty list, so the demo must declare at least one user.
        usuario = orlex::test::DemoUsers().Users.first().Name;
        conexao->Context().User = usuario;
        conexao->Context().Empresa = 1;
        // The named database is given the same connection that Le uses. A test can therefore ask
        // conexao whether the screen left a transaction open, and its direct queries run in the
        // session the screen works in.
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        // The letter in TIPO decides what the screen does with a type, not the code: B is accepted
        // and enables the settle button, J is refused with a message. The rows go in before the
        // form is created.
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA,"
                                        " DESCRICAO, TIPO) VALUES (901, 'BANCO TESTE', 'B')"));
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA,"
                                        " DESCRICAO, TIPO) VALUES (902, 'JURIDICO TESTE', 'J')"));
        // Each type is also granted to the user, under the name in capitals whatever case the demo
        // list gives it. A new type added for a test needs both rows, the type and its grant.
        for (int t : {901, 902})
            conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO,"
                                            " CODIGO_TIPO_BAIXA) VALUES (:U, :T)"),
                             {{QStringLiteral("U"), usuario.toUpper()}, {QStringLiteral("T"), t}});
        F.reset(TF_Recebimento_Titulo::Create(nullptr));
        orlex::test::ShowActive(F.get());
    }
    // The form goes first, while the connection and the named database still live. The events it
    // leaves behind are then delivered before the members themselves are destroyed.
    void TearDown() override
    {
        F.reset();
        QApplication::processEvents();
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }

    // The order of these members matters: they are destroyed in reverse, so the form goes before
    // the database name it works through, and that before the test's hold on the connection.
    std::shared_ptr<orlex::engine::Connection> conexao;
    QString usuario;
    TDatabase base;
    std::unique_ptr<TF_Recebimento_Titulo> F;
};

TEST_F(TelaRecebimento, MarkedTitlesOfACustomerAreSettledInOnePress)
{
    // The screen has to open with a local company already chosen. An index below 0 means no
    // choice, gives 0 here and stops the test before it lists anything.
    const double local = F->Combo_Local->ItemIndex() >= 0 ? 1 : 0;
    ASSERT_EQ(local, 1);
    // the customer with most open titles of the local company
    const double cliente =
        Le(QStringLiteral("SELECT CODIGO_CLIENTE FROM (SELECT CODIGO_CLIENTE, COUNT(*) N"
                          " FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO WHERE CODIGO_EMPRESA_LOCAL = 1"
                          " AND CODIGO_CLIENTE IS NOT NULL GROUP BY CODIGO_CLIENTE"
                          " ORDER BY 2 DESC, 1) WHERE ROWNUM = 1"))
            .toDouble();
    ASSERT_GT(cliente, 0);
    // The criterion is set by code and its change handler is then called by hand. The handler
    // swaps the input fields, as the two visibility checks show: the customer code appears and the
    // title key hides.
    F->Combo_Criterio->SetItemIndex(2); // "Cliente"
    F->Combo_CriterioChange(F->Combo_Criterio);
    EXPECT_TRUE(F->E_Codigo->Visible());
    EXPECT_FALSE(F->E_Chave->Visible());
    F->E_Codigo->SetText(QString::number(cliente, 'f', 0));
    F->E_Mes->SetText(QStringLiteral("0"));
    F->B_ExecutaClick(F->B_Executa);
    TQuery *q = F->Q_Titulo_Aberto;
    ASSERT_TRUE(q->Active());
    ASSERT_GE(q->RecordCount(), 2);

    // Typing the code is not enough: the exit handler looks the type up, fills the caption and
    // decides whether the settle button is enabled.
    F->E_Tipo_Baixa->SetText(QStringLiteral("901"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    EXPECT_TRUE(F->b_baixar->Enabled());
    EXPECT_EQ(F->L_Tipo_Baixa->Caption(), u"BANCO TESTE");
    TColumn *marca = F->DBGrid1->ColumnByField(QStringLiteral("check"));
    ASSERT_NE(marca, nullptr);
    QVector<double> esperados;
    // The rows are marked in the order 2, 1, while the expected keys are collected in the order 1,
    // 2. Marcados() must therefore answer in list order and not in the order of the clicks.
    for (int linha : {2, 1}) {
        q->SetRecNo(linha);
        F->DBGrid1CellClick(marca);
        EXPECT_EQ(q->FieldByName(QStringLiteral("check"))->AsInteger(), 1);
    }
    // Each mark is read again after the cursor has moved away and back, so it has to belong to its
    // row and not just to the current record.
    for (int linha : {1, 2}) {
        q->SetRecNo(linha);
        EXPECT_EQ(q->FieldByName(QStringLiteral("check"))->AsInteger(), 1) << linha;
        esperados << q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    }
    q->SetRecNo(3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("check"))->AsInteger(), 0);
    // The keys are doubles holding whole numbers, so comparing the two vectors for exact equality
    // is sound here.
    EXPECT_EQ(F->Marcados(), esperados);
    orlex::test::SavePicture(F.get(), QStringLiteral("TF_Recebimento_Titulo_pendentes"));

    // no bank window in this build: the press stops with the notice, its work rows kept
    F->Banco = nullptr;
    {
        // The answer is queued before the click, since the notice is shown inside b_baixarClick.
        // The block ends this script before another one is created further down.
        orlex::test::TUiScript aviso;
        aviso.Answer(mrOk);
        F->b_baixarClick(F->b_baixar);
        // Checked with ASSERT because Last() below needs a dialog to have been shown. More than
        // one would mean that the press went on after the notice.
        ASSERT_EQ(aviso.Shown().size(), 1u);
        EXPECT_EQ(aviso.Last().Request.Text,
                  u"A baixa deste tipo ainda não está disponível nesta versão.");
    }
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                " WHERE CODIGO_TIPO_BAIXA = 901"))
                  .toInt(),
              2);
    // The count above runs on the screen's own connection and would see uncommitted rows too. This
    // check is what shows that the work rows were not left in an open transaction.
    EXPECT_FALSE(conexao->InTransaction());
    // the list was run again: no marks left
    EXPECT_TRUE(F->Marcados().isEmpty());

    // the work-row list of those titles: the open value and the sums beside each row, and an
    // account number typed in it written as that account's key of the settlement's company
    TQuery *lista = F->Q_Recebimento_Titulo;
    // The keys of the settled titles are passed from the earlier vector, because the marks are
    // gone once the list has been run again.
    orlex::receivables::AbreListaTrabalho(lista, esperados);
    ASSERT_EQ(lista->RecordCount(), 2);
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const QString k =
            lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
        // The list's open value is compared with the database package's own calculation for the
        // same title, within a tenth of a cent because both pass through doubles.
        EXPECT_NEAR(
            lista->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(),
            Le(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(") + k + u')')
                .toDouble(),
            0.001);
        EXPECT_NEAR(lista->FieldByName(QStringLiteral("ACRESCIMOS"))->AsFloat(),
                    lista->FieldByName(QStringLiteral("ACRESCIMO1"))->AsFloat() +
                        lista->FieldByName(QStringLiteral("ACRESCIMO2"))->AsFloat(),
                    0.001);
    }
    lista->First();
    const double primeiro =
        lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    // The edits are cached: Post only puts the row into the dataset's cache, ApplyUpdates writes
    // it to the table, and CommitUpdates clears the cache once the write has succeeded. Leaving
    // out ApplyUpdates would leave the work table unchanged.
    lista->Edit();
    lista->FieldByName(QStringLiteral("CONTA_CA1"))->SetAsFloat(311001);
    lista->FieldByName(QStringLiteral("CONTA_CD2"))->SetAsFloat(999999); // no such account
    lista->Post();
    lista->ApplyUpdates();
    lista->CommitUpdates();
    const QString onde = QStringLiteral(" FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         QString::number(primeiro, 'f', 0);
    // The typed fields CONTA_CA1 and CONTA_CD2 are read back from the stored columns
    // CONTA_ACRESCIMO1 and CONTA_DESCONTO2. The null for 999999 shows that a typed number is
    // looked up, not copied into the row as it stands.
    EXPECT_EQ(Le(QStringLiteral("SELECT CONTA_ACRESCIMO1") + onde).toInt(), 311001);
    EXPECT_TRUE(Le(QStringLiteral("SELECT CONTA_DESCONTO2") + onde).isNull());
    // an amount the work table cannot hold is refused, not stored beyond its precision
    lista->Edit();
    // Post accepts the amount, as it only reaches the cache; the refusal comes from ApplyUpdates.
    // CancelUpdates then drops the rejected edit, so that the list can be opened again without a
    // pending change.
    lista->FieldByName(QStringLiteral("ACRESCIMO1"))->SetAsFloat(1000000);
    lista->Post();
    EXPECT_ANY_THROW(lista->ApplyUpdates());
    lista->CancelUpdates();
    EXPECT_LT(Le(QStringLiteral("SELECT NVL(ACRESCIMO1, 0)") + onde).toDouble(), 1000000);
    // An empty set of keys must give an empty list, not every work row.
    orlex::receivables::AbreListaTrabalho(lista, {});
    EXPECT_TRUE(lista->IsEmpty());

    // a letter not settled here
    orlex::test::TUiScript script;
    script.Answer(mrOk);
    F->E_Tipo_Baixa->SetText(QStringLiteral("902"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    EXPECT_FALSE(F->b_baixar->Enabled());
    ASSERT_EQ(script.Shown().size(), 1u);
    // Only the first line of the message is fixed here; the text after the line break may change
    // without failing the test.
    EXPECT_TRUE(
        script.Last().Request.Text.startsWith(QStringLiteral("Tipo de baixa inválida !\n")));
}

// Return mode as the goods-return wizard opens it: the customer's open titles of every company
// and local company at today's date, the filters locked, shown modally; afterwards the screen
// is back in stand-alone mode.
// The desk's whole road on the demo with the real windows: two marked titles of a customer
// settled by the bank type, whose dialog proposes the type's account and history; one movement
// of their net values and a bank line each; the settled page lists the movement and its
// cancellation gives both titles back their open value.
TEST_F(TelaRecebimento, ABankSettlementThroughItsDialogAndItsCancellationRestoreTheBalances)
{
    // The ordering sits in an inner query because Oracle numbers ROWNUM before it sorts: with both
    // on one level, ROWNUM = 1 would take an arbitrary row. The second sort key settles ties by
    // the lower customer code, so the same data gives the same customer.
    const double cliente =
        Le(QStringLiteral("SELECT CODIGO_CLIENTE FROM (SELECT CODIGO_CLIENTE, COUNT(*) N"
                          " FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO WHERE CODIGO_EMPRESA_LOCAL = 1"
                          " AND CODIGO_CLIENTE IS NOT NULL GROUP BY CODIGO_CLIENTE"
                          " ORDER BY 2 DESC, 1) WHERE ROWNUM = 1"))
            .toDouble();
    F->Combo_Criterio->SetItemIndex(2); // "Cliente"
    F->Combo_CriterioChange(F->Combo_Criterio);
    F->E_Codigo->SetText(QString::number(cliente, 'f', 0));
    F->E_Mes->SetText(QStringLiteral("0"));
    F->B_ExecutaClick(F->B_Executa);
    TQuery *q = F->Q_Titulo_Aberto;
    ASSERT_GE(q->RecordCount(), 2);
    // Type 811 comes with the demo and is not one of the fixture's rows. The dialog checks further
    // down rely on the account and history that belong to it.
    F->E_Tipo_Baixa->SetText(QStringLiteral("811"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    ASSERT_TRUE(F->b_baixar->Enabled());
    TColumn *marca = F->DBGrid1->ColumnByField(QStringLiteral("check"));
    QVector<double> titulos;
    for (int linha : {1, 2}) {
        q->SetRecNo(linha);
        F->DBGrid1CellClick(marca);
        titulos << q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    }
    // Asks the database for a title's open value at the moment of the call. It is used three
    // times: before the settlement, after it (expected 0) and after the cancellation (expected
    // back at the first value).
    const auto aberto = [&](double t) {
        return Le(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(") +
                  QString::number(t, 'f', 0) + u')')
            .toDouble();
    };
    // Both figures are taken before anything is settled, as they are what the cancellation has to
    // restore.
    const double abertos[] = {aberto(titulos[0]), aberto(titulos[1])};
    // The number of movements before the press. One more afterwards means that exactly one
    // movement was made for the two titles, and only then is the highest key taken as the new one.
    const int movimentos =
        Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toInt();

    // The dialog is modal, so b_baixarClick does not return until it closes; the steps to take
    // inside it must be queued first. The ASSERT in the lambda leaves only the lambda, not the
    // test.
    orlex::test::TUiScript script;
    QString total;
    script.OnModal([&](TForm *form) {
        auto *banco = dynamic_cast<TF_Recebimento_Titulo_Banco *>(form);
        ASSERT_NE(banco, nullptr);
        EXPECT_EQ(banco->E_Conta->Text(), u"45678");
        EXPECT_EQ(banco->E_Historico->Text(), u"102");
        EXPECT_EQ(banco->E_Documento->Text(), u"DIVERSOS");
        // The caption is copied out while the dialog is open, to be compared later with the sum of
        // the lines actually written.
        total = banco->L_Total->Caption();
        orlex::test::SavePicture(form, QStringLiteral("TF_Recebimento_Titulo_Banco_demo"));
        banco->B_OK->Click();
    });
    F->b_baixarClick(F->b_baixar);
    EXPECT_FALSE(conexao->InTransaction());
    // The end of the query shared by the count and the sum of the new movement's lines. MAX is
    // worked out each time it runs, so it names the new movement only until that is cancelled; for
    // the later checks the key is read once into chave.
    const QString doMovimento =
        QStringLiteral(" FROM ORLEX_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO ="
                       " (SELECT MAX(SEQUENCIAL_MOVIMENTO_BANCARIO) FROM"
                       " ORLEX_FIN.MOVIMENTO_BANCARIO)");
    // ASSERT, not EXPECT: without a new movement the highest key would belong to an older one, and
    // the checks below would measure the wrong lines.
    ASSERT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toInt(),
              movimentos + 1);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*)") + doMovimento).toInt(), 2);
    const double liquido = Le(QStringLiteral("SELECT SUM(VALOR_LIQUIDO)") + doMovimento).toDouble();
    EXPECT_NEAR(Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO WHERE"
                                  " SEQUENCIAL_MOVIMENTO_BANCARIO = (SELECT"
                                  " MAX(SEQUENCIAL_MOVIMENTO_BANCARIO) FROM"
                                  " ORLEX_FIN.MOVIMENTO_BANCARIO)"))
                    .toDouble(),
                liquido, 0.001);
    // The dialog's total is compared as text, so the stored net sum is put into the same
    // two-decimal format with thousands separators.
    EXPECT_EQ(total, FormatFloat(QStringLiteral("#,###,###,##0.00"), liquido));
    for (double t : titulos)
        EXPECT_NEAR(aberto(t), 0, 0.001) << t;

    // the settled page: today's movement, cancelled after the question
    F->PageControl1->SetActivePage(F->TS_Liquidados);
    // Both ends are set to today, so the range is that single day and the movement just made has
    // to carry today's date to be listed.
    F->Data_Inicial_Liquidados->SetDate(Date());
    F->Data_Final_Liquidados->SetDate(Date());
    F->B_Executa_LiquidadosClick(F->B_Executa_Liquidados);
    const double chave = Le(QStringLiteral("SELECT MAX(SEQUENCIAL_MOVIMENTO_BANCARIO) FROM"
                                           " ORLEX_FIN.MOVIMENTO_BANCARIO"))
                             .toDouble();
    // The cancel button works on the current row of the settled list, so the cursor has to stand
    // on the new movement before the click.
    ASSERT_TRUE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), chave));
    orlex::test::SavePicture(F.get(), QStringLiteral("TF_Recebimento_Titulo_liquidados_banco"));
    script.Answer(mrYes);
    F->b_cancelar->Click();
    EXPECT_EQ(script.Last().Request.Text, u"Deseja Realmente Cancelar a Baixa ?");
    const QString chaveTexto = QString::number(chave, 'f', 0);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO WHERE"
                                " SEQUENCIAL_MOVIMENTO_BANCARIO = ") +
                 chaveTexto)
                  .toInt(),
              0);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO WHERE"
                                " SEQUENCIAL_MOVIMENTO_BANCARIO = ") +
                 chaveTexto)
                  .toInt(),
              0);
    // Removing the rows is not the whole cancellation: each title must also owe again what it owed
    // before the settlement.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(aberto(titulos[i]), abertos[i], 0.001) << titulos[i];
    EXPECT_FALSE(conexao->InTransaction());
}

TEST_F(TelaRecebimento, ReturnModeListsTheCustomersTitlesOfEveryCompanyWithTheFiltersLocked)
{
    // Picks the customer whose open titles are spread over the most local companies, so that a
    // list still filtered by one local company would come out too short if there are several.
    const double cliente =
        Le(QStringLiteral("SELECT CODIGO_CLIENTE FROM (SELECT CODIGO_CLIENTE, COUNT(DISTINCT"
                          " CODIGO_EMPRESA_LOCAL) N FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO"
                          " WHERE CODIGO_CLIENTE IS NOT NULL GROUP BY CODIGO_CLIENTE"
                          " ORDER BY 2 DESC, 1) WHERE ROWNUM = 1"))
            .toDouble();
    // The expected count applies the company permission as well: return mode drops the choice of
    // company, but not the limit on which companies the user may see.
    const int esperados =
        Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO V"
                          " WHERE ORLEX.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1 AND"
                          " V.CODIGO_CLIENTE = ") +
           QString::number(cliente, 'f', 0))
            .toInt();
    ASSERT_GT(esperados, 0);
    // The screen that SetUp showed is replaced by one that has not been shown yet, because
    // AbreDevolucao shows it modally itself. Create runs before reset deletes the old form, so
    // both exist for a moment.
    F.reset(TF_Recebimento_Titulo::Create(nullptr));
    orlex::test::TUiScript script;
    // Set inside the callback and checked afterwards. Without it, a screen that never opened would
    // skip all the checks in the lambda and the test would still pass.
    bool visto = false;
    script.OnModal([&](TForm *form) {
        auto *f = static_cast<TF_Recebimento_Titulo *>(form);
        visto = true;
        EXPECT_TRUE(f->devolucao);
        EXPECT_TRUE(f->devolucao_integral);
        EXPECT_TRUE(f->Q_Titulo_Aberto->Active());
        EXPECT_EQ(f->Q_Titulo_Aberto->RecordCount(), esperados);
        EXPECT_EQ(f->E_Codigo->Text(), QString::number(cliente, 'f', 0));
        EXPECT_FALSE(f->L_Nome->Caption().isEmpty());
        // The control's name is added to the message, since otherwise a failure in the loop would
        // not tell which filter stayed open.
        for (TControl *c : std::initializer_list<TControl *>{f->Combo_Local, f->Combo_Empresa,
                                                             f->Data_Base, f->Combo_Criterio,
                                                             f->E_Codigo, f->B_Pesquisa_Codigo})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(f->Combo_Local->Items().value(f->Combo_Local->ItemIndex()).trimmed(),
                  u"(0) <Todas>");
        EXPECT_DOUBLE_EQ(f->Data_Base->Date(), Date());
        EXPECT_TRUE(f->B_Detalhes->Enabled());
        // Ends the modal loop; AbreDevolucao returns only after this.
        form->SetModalResult(mrCancel);
    });
    F->AbreDevolucao(cliente, true);
    EXPECT_TRUE(visto);
    // The same form object goes on being used, so both flags must be off again, or its next use
    // would start in return mode.
    EXPECT_FALSE(F->devolucao);
    EXPECT_FALSE(F->devolucao_integral);
}

// The keys of the pending page: F3 in the customer code and in the type opens their searches
// (the chosen code goes into the field and its exit runs), F9 runs the list, Insert adds the
// typed key's title.
TEST_F(TelaRecebimento, TheSearchesAndTheMenuKeysOfThePendingPage)
{
    // The screen reaches the search forms through two global pointers. The test owns the forms and
    // lends them to the globals, which are set back to null at the end, before the owners destroy
    // the forms.
    std::unique_ptr<TF_PesquisaGlobal> tipos(TF_PesquisaGlobal::Create(nullptr));
    std::unique_ptr<TF_PesquisaGlobal2> clientes(TF_PesquisaGlobal2::Create(nullptr));
    F_PesquisaGlobal = tipos.get();
    F_PesquisaGlobal2 = clientes.get();
    orlex::test::TUiScript script;
    F->Combo_Criterio->SetItemIndex(2); // "Cliente"
    F->Combo_CriterioChange(F->Combo_Criterio);
    QString codigo;
    script.OnModal([&](TForm *f) {
        auto *pesquisa = dynamic_cast<TF_PesquisaGlobal2 *>(f);
        ASSERT_NE(pesquisa, nullptr);
        ASSERT_FALSE(pesquisa->Query->IsEmpty());
        // Fields counts from 0, so this is the second column, which holds the code. It is noted
        // before OK closes the search, to compare with what arrives in the field.
        codigo = pesquisa->Query->Fields(1)->AsString();
        orlex::test::Click(pesquisa->B_OK);
    });
    // F3 is sent to the window and what it opens depends on the focused field. The events are
    // processed first so that the focus has really arrived there.
    F->E_Codigo->SetFocus();
    QApplication::processEvents();
    orlex::test::Press(F.get(), Qt::Key_F3);
    // An empty code would mean that the search never opened, as only the callback fills it.
    ASSERT_FALSE(codigo.isEmpty());
    EXPECT_EQ(F->E_Codigo->Text(), codigo);
    EXPECT_EQ(
        F->L_Nome->Caption(),
        Le(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = ") +
           codigo)
            .toString());
    F->E_Mes->SetText(QStringLiteral("0"));
    // back in the screen's window once the search has closed
    F->Widget()->activateWindow();
    QApplication::processEvents();
    orlex::test::Press(F.get(), Qt::Key_F9);
    EXPECT_TRUE(F->Q_Titulo_Aberto->Active());

    script.OnModal([&](TForm *f) {
        auto *pesquisa = dynamic_cast<TF_PesquisaGlobal *>(f);
        ASSERT_NE(pesquisa, nullptr);
        // The loop stops with the cursor on type 901, and OK takes the current row. Reaching Eof
        // means that the type was not offered, hence the ASSERT before OK is pressed.
        for (pesquisa->Query->First(); !pesquisa->Query->Eof(); pesquisa->Query->Next())
            if (pesquisa->Query->Fields(1)->AsInteger() == 901)
                break;
        ASSERT_FALSE(pesquisa->Query->Eof());
        // The search shows the type's letter in words: the fixture stored B for 901.
        EXPECT_EQ(pesquisa->Query->Fields(2)->AsString(), u"Banco");
        pesquisa->B_OKClick(pesquisa->B_OK);
    });
    F->E_Tipo_Baixa->SetFocus();
    QApplication::processEvents();
    orlex::test::Press(F.get(), Qt::Key_F3);
    EXPECT_EQ(F->E_Tipo_Baixa->Text(), u"901");
    EXPECT_EQ(F->L_Tipo_Baixa->Caption(), u"BANCO TESTE");
    EXPECT_TRUE(F->b_baixar->Enabled());

    const double chave = Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM"
                                           " ORLEX_FIN.V_TITULO_RECEBER_ABERTO"
                                           " WHERE CODIGO_EMPRESA_LOCAL = 1"))
                             .toDouble();
    // Back to the search by key: E_Chave was hidden while the customer criterion was active, and
    // it has to be visible before it can take the focus.
    F->Combo_Criterio->SetItemIndex(0); // "Chave"
    F->Combo_CriterioChange(F->Combo_Criterio);
    F->Widget()->activateWindow();
    F->E_Chave->SetFocus();
    QApplication::processEvents();
    F->E_Chave->SetText(QString::number(chave, 'f', 0));
    orlex::test::Press(F.get(), Qt::Key_Insert);
    ASSERT_TRUE(F->Q_Titulo_Aberto->Active());
    // One row, not the customer's titles plus one: the list that F9 produced must not be carried
    // over into the list built from typed keys.
    EXPECT_EQ(F->Q_Titulo_Aberto->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(
        F->Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat(),
        chave);
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
}

// The demo's own settled items of the last days, one of each kind, as a user of the host sees
// them on opening the settled page.
TEST_F(TelaRecebimento, TheDemoListsASettledItemOfEachKind)
{
    EXPECT_EQ(F->permite_cancelar, 1);
    // Date() counts whole days, so the range covers today and the ten days before it, eleven in
    // all. The demo's own settled items have to fall within it.
    F->Data_Inicial_Liquidados->SetDate(Date() - 10);
    F->Data_Final_Liquidados->SetDate(Date());
    QTabWidget *abas = F->PageControl1->TabWidget();
    // In Qt, tabBarClicked is sent for a user's click and not by setCurrentIndex, so the click is
    // emitted by hand and the page changed after it. The list must then be open without the run
    // button having been pressed.
    emit abas->tabBarClicked(1);
    abas->setCurrentIndex(1);
    TQuery *q = F->Q_Baixa;
    ASSERT_TRUE(q->Active());
    QSet<QString> especies;
    int movimentos = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        especies << q->FieldByName(QStringLiteral("ESPECIE"))->AsString();
        // The comparison adds 1 for a row that has a movement key and 0 otherwise; a null key
        // reads as 0. The total counts the rows that belong to bank movements.
        movimentos += q->FieldByName(QStringLiteral("MOVIMENTO_BANCARIO"))->AsFloat() != 0;
    }
    for (const char *especie : {"T I T", "P R E", "CONV."})
        EXPECT_TRUE(especies.contains(QLatin1String(especie))) << especie;
    EXPECT_GE(movimentos, 1);
    ASSERT_TRUE(q->Locate(QStringLiteral("ESPECIE"), QStringLiteral("CONV.")));
    EXPECT_TRUE(F->B_Imprime->Visible());
    orlex::test::SavePicture(F.get(), QStringLiteral("TF_Recebimento_Titulo_liquidados_demo"));
}

// Settled items of each kind on the demo, in a month of their own: a bank movement of three
// titles (60.00 and 40.00 of one type, 25.00 of another), a direct write-off, a cheque
// settlement and a conversion.
class TelaLiquidados : public TelaRecebimento {
protected:
    void SetUp() override
    {
        TelaRecebimento::SetUp();
        // The base SetUp has already built a screen. It is dropped here and built again at the
        // end, so that the types, settled rows and cancel right inserted in between are there when
        // the new one starts.
        F.reset();
        // Takes the six lowest keys, and each title has a fixed role below: 0 to 2 are the lines
        // of the bank movement, 3 the write-off, 4 the cheque settlement, 5 the converted title.
        // Title 0 is also the one the conversion leads to.
        auto q = conexao->Prepare(
            QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO"
                           " WHERE CODIGO_EMPRESA_LOCAL = 1 AND CODIGO_EMPRESA = 1"
                           " ORDER BY SEQUENCIAL_TITULO_RECEBER"));
        q->Reset();
        while (q->Step() && Titulos.size() < 6)
            Titulos << q->ValueDouble(0);
        q->Reset();
        // A fatal failure in SetUp keeps the test body from running, so the fixed indexes into
        // Titulos are never used on a shorter list.
        ASSERT_EQ(Titulos.size(), 6);
        // Letter B appears again with 906, beside the base fixture's 901, because the bank
        // movement needs lines of two different bank types.
        const struct {
            int Codigo;
            const char *Descricao, *Letra;
        } tipos[] = {{903, "A VISTA TESTE", "D"},
                     {904, "CHEQUE TESTE", "C"},
                     {905, "CONVERSAO TESTE", "V"},
                     {906, "BANCO OUTRO", "B"}};
        for (const auto &t : tipos) {
            Roda("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
                 " VALUES (:T, :D, :L)",
                 {{"T", t.Codigo},
                  {"D", QString::fromLatin1(t.Descricao)},
                  {"L", QString::fromLatin1(t.Letra)}});
            Roda("INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA)"
                 " VALUES (:U, :T)",
                 {{"U", usuario.toUpper()}, {"T", t.Codigo}});
        }
        const QVariant conta =
            Le(QStringLiteral("SELECT MIN(SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE"
                              " WHERE CODIGO_EMPRESA = 1"));
        // The movement's value is the sum of its three lines, 60 + 40 + 25 = 125. The lines go in
        // after it because they refer to its key 9001.
        Roda("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO,"
             " CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, DATA, DOCUMENTO, VALOR, ORIGEM)"
             " VALUES (9001, 1, :C, :D, 'DIVERSOS', 125, 'R')",
             {{"C", conta}, {"D", Dia(3)}});
        // The first two lines get type 901 and the third 906. That makes the settled list show
        // movement 9001 twice, once for each type. Gross and net are equal because :V is used for
        // both columns.
        const double liquidos[] = {60, 40, 25};
        for (int i = 0; i < 3; ++i)
            Roda("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO,"
                 " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                 " VALUES (9001, :T, :K, :V, :V, :D)",
                 {{"T", Titulos[i]}, {"K", i < 2 ? 901 : 906}, {"V", liquidos[i]}, {"D", Dia(3)}});
        // Net is gross plus the increase: 10 + 2 = 12. The list's total counts this item with 12.
        Roda("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
             " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, CONTA_ACRESCIMO1, DATA,"
             " OBSERVACAO) VALUES (:T, 903, 10, 12, 2, 0, :D, 'TESTE')",
             {{"T", Titulos[3]}, {"D", Dia(4)}});
        // The cheque takes its customer from the title it pays, by selecting from that title's
        // row. The settlement 9003 and the link 9004 follow, in that order, since the link names
        // both the settlement and the cheque 9002.
        Roda("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA,"
             " CODIGO_CLIENTE, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) SELECT 9002, 1,"
             " CODIGO_CLIENTE, 123456, 30, :D, :D FROM ORLEX_FIN.TITULO_RECEBER"
             " WHERE SEQUENCIAL_TITULO_RECEBER = :T",
             {{"T", Titulos[4]}, {"D", Dia(5)}});
        Roda("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE,"
             " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
             " VALUES (9003, :T, 904, 30, 30, :D)",
             {{"T", Titulos[4]}, {"D", Dia(5)}});
        Roda("INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE,"
             " ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE) VALUES (9004, 9003, 9002)");
        // A conversion is stored in the same table as the write-off. What belongs to it besides
        // the type is the header 9005 with two items: title 5 as the origin and title 0 as the
        // destination.
        Roda("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
             " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (:T, 905, 50, 50, :D)",
             {{"T", Titulos[5]}, {"D", Dia(6)}});
        Roda("INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA,"
             " CODIGO_CLIENTE) VALUES (9005, :D, 1)",
             {{"D", Dia(6)}});
        Roda("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,"
             " SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM) VALUES (9006, 9005, :T)",
             {{"T", Titulos[5]}});
        Roda("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,"
             " SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO) VALUES (9007, 9005, :T)",
             {{"T", Titulos[0]}});
        // the titles' own settled value (the suite's database keeps it)
        for (int i = 0; i < 5; ++i)
            Roda("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 1"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                 {{"T", Titulos[i]}});
        // The cancel right is written before the screen is created, as the screen takes
        // permite_cancelar from the user's data. PodeCancelar must therefore be decided before
        // SetUp runs.
        Roda("UPDATE ORLEX_RH.FUNCIONARIO SET CANCELAR_LIQUIDACAO = :C WHERE USERNAME = :U",
             {{"C", PodeCancelar ? 1 : 0}, {"U", usuario}});
        F.reset(TF_Recebimento_Titulo::Create(nullptr));
        orlex::test::ShowActive(F.get());
        // The fixture's items all lie in May 2031, so this range keeps the demo's recent items out
        // and lets the tests count rows exactly.
        F->Data_Inicial_Liquidados->SetDate(EncodeDate(2031, 5, 1));
        F->Data_Final_Liquidados->SetDate(EncodeDate(2031, 5, 31));
        Pagina(1); // the user picks the settled page
    }
    // A click on the page's tab.
    void Pagina(int i)
    {
        // Page 0 is the pending page and page 1 the settled one. The date range has to be set
        // before changing to page 1, because the change runs the list.
        QTabWidget *abas = F->PageControl1->TabWidget();
        emit abas->tabBarClicked(i);
        abas->setCurrentIndex(i);
    }
    // A day of May 2031 as a database value, so d must lie between 1 and 31.
    static QVariant Dia(int d) { return orlex::db::DateTimeToVariant(EncodeDate(2031, 5, d)); }
    void Roda(const char *sql, const QHash<QString, QVariant> &p = {})
    {
        QHash<QString, QVariant> params;
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            params.insert(it.key(), it.value());
        conexao->Execute(QString::fromUtf8(sql), params);
    }
    // Moves the settled list to the first row of that species and document.
    bool VaiPara(const QString &especie, int tipo = 0)
    {
        // A tipo of 0 accepts any type. On true the cursor stays on the row found, so the lines
        // and buttons follow it; on false it stands at the end of the list.
        TQuery *q = F->Q_Baixa;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("ESPECIE"))->AsString() == especie &&
                (tipo == 0 ||
                 q->FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA"))->AsInteger() == tipo))
                return true;
        return false;
    }
    // The query behind the detail lines of the current settled row. It changes with the kind of
    // that row, so ask again after each move and don't keep the pointer; it is null when the
    // source has no TQuery.
    TQuery *Linhas() const { return dynamic_cast<TQuery *>(F->DS_Linhas->DataSet()); }
    QVector<double> Titulos;
    // A derived fixture changes this in its constructor, which GoogleTest runs before SetUp.
    bool PodeCancelar = true;
};

// Each kind listed with its lines and the buttons it allows; the bank movement once per type
// of its lines; the totals under the list.
TEST_F(TelaLiquidados, EachKindShowsItsLinesAndTheButtonsItAllows)
{
    TQuery *q = F->Q_Baixa;
    ASSERT_TRUE(q->Active());
    // Three single items plus the bank movement twice, once under 901 and once under 906.
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_EQ(F->L_Quantidade->Caption(), u"5");
    // 125.00 twice (the movement, once per type), 12.00, 30.00, the new title's value
    const double novo = Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.TITULO_RECEBER WHERE"
                                          " SEQUENCIAL_TITULO_RECEBER = ") +
                           QString::number(Titulos[0], 'f', 0))
                            .toDouble();
    // The parts known in advance make 125 + 125 + 12 + 30 = 292. The conversion counts with the
    // value of the title it produced, not with the 50 stored on its settled row.
    EXPECT_EQ(F->L_Valor_Total->Caption(),
              FormatFloat(QStringLiteral("#,###,###,##0.00"), 125 + 125 + 12 + 30 + novo));
    const struct {
        const char *Especie;
        int Tipo;
        int Linhas;
        bool Modifica, Remove, Imprime;
    } casos[] = {
        {"T I T", 903, 1, true, false, false},
        {"P R E", 904, 1, true, false, false},
        {"CONV.", 905, 1, false, false, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Especie);
        ASSERT_TRUE(VaiPara(QString::fromLatin1(c.Especie), c.Tipo));
        ASSERT_NE(Linhas(), nullptr);
        EXPECT_EQ(Linhas()->RecordCount(), c.Linhas);
        EXPECT_EQ(F->b_modifica->Enabled(), c.Modifica);
        EXPECT_EQ(F->SpeedButton2->Enabled(), c.Remove);
        EXPECT_EQ(F->B_Imprime->Visible(), c.Imprime);
        EXPECT_TRUE(F->b_cancelar->Enabled());
    }
    // the movement: its three lines under either of its rows
    q->First();
    int movimentos = 0;
    for (; !q->Eof(); q->Next()) {
        // The rows already covered by the table above are skipped; only the two of movement 9001
        // are looked at.
        if (q->FieldByName(QStringLiteral("MOVIMENTO_BANCARIO"))->AsFloat() != 9001)
            continue;
        ++movimentos;
        // Compared as pointers: for a bank movement the lines must come from Q_Recebimento itself.
        // All three lines show under both rows, the filter by type applying to the list and not to
        // the lines.
        EXPECT_EQ(Linhas(), F->Q_Recebimento);
        EXPECT_EQ(Linhas()->RecordCount(), 3);
        EXPECT_TRUE(F->SpeedButton2->Enabled());
        EXPECT_TRUE(F->b_modifica->Enabled());
        EXPECT_FALSE(F->B_Imprime->Visible());
    }
    EXPECT_EQ(movimentos, 2);
    // the type filter keeps one type
    const int i = F->Combo_Tipo_Baixa->Items().indexOf(QStringLiteral("903 - A VISTA TESTE"));
    // indexOf gives -1 for a missing text, and setting that would clear the choice instead of
    // filtering.
    ASSERT_GE(i, 0);
    F->Combo_Tipo_Baixa->SetItemIndex(i);
    F->B_Executa_Liquidados->Click();
    EXPECT_EQ(q->RecordCount(), 1);
    // Entry 0 lifts the type filter, so the movement can be found again for the picture.
    F->Combo_Tipo_Baixa->SetItemIndex(0);
    F->B_Executa_Liquidados->Click();
    ASSERT_TRUE(q->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
    orlex::test::SavePicture(F.get(), QStringLiteral("TF_Recebimento_Titulo_liquidados"));
}

// The same data, but with the cancel right written as 0. The value is set in the constructor
// because SetUp reads it; setting it in a test body would come too late.
class TelaLiquidadosSemDireito : public TelaLiquidados {
protected:
    TelaLiquidadosSemDireito() { PodeCancelar = false; }
};

TEST_F(TelaLiquidadosSemDireito, BothCancelButtonsAreDisabledWithoutTheRight)
{
    // The movement is used because with the right it has all three buttons enabled. Only the two
    // that cancel are off here; changing the accounts does not depend on the right.
    EXPECT_EQ(F->permite_cancelar, 0);
    ASSERT_TRUE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
    EXPECT_FALSE(F->b_cancelar->Enabled());
    EXPECT_FALSE(F->SpeedButton2->Enabled());
    EXPECT_TRUE(F->b_modifica->Enabled());
}

// "C&ancelar" asks first; Yes cancels the movement of three titles whole and lists again.
TEST_F(TelaLiquidados, CancellingABankMovementAsksAndRemovesItsThreeLines)
{
    const QString linhas = QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                          " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 9001");
    // No comes first and must leave the three lines, so the Yes pass starts from untouched data.
    // Each pass has its own script, which keeps the count of dialogs at one.
    for (int resposta : {int(mrNo), int(mrYes)}) {
        ASSERT_TRUE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
        orlex::test::TUiScript script;
        script.Answer(resposta);
        F->b_cancelar->Click();
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text, u"Deseja Realmente Cancelar a Baixa ?");
        EXPECT_EQ(Le(linhas).toInt(), resposta == mrYes ? 0 : 3);
    }
    // VALOR was stored as 125, so a null here means that the movement's row itself is gone and not
    // only its lines.
    EXPECT_TRUE(Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
                                  " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 9001"))
                    .isNull());
    EXPECT_FALSE(conexao->InTransaction());
    // Five rows less the two that stood for this movement.
    EXPECT_EQ(F->Q_Baixa->RecordCount(), 3);
}

// "Ca&ncelar" takes the current line's title out: the movement keeps the sum of the others,
// and goes with its last title.
TEST_F(TelaLiquidados, RemovingTitlesRecountsTheMovementUntilItGoes)
{
    const QString valor = QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
                                         " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 9001");
    // Sai is the net value of the line to take out, Fica what the movement must hold afterwards:
    // 125 - 60 = 65, then 65 - 40 = 25. The steps depend on this order.
    const struct {
        double Sai, Fica;
    } passos[] = {{60, 65}, {40, 25}};
    for (const auto &passo : passos) {
        const double esperado = passo.Fica;
        ASSERT_TRUE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
        ASSERT_EQ(Linhas(), F->Q_Recebimento);
        ASSERT_TRUE(Linhas()->Locate(QStringLiteral("VALOR_LIQUIDO"), passo.Sai));
        const double titulo =
            Linhas()->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        // The title's number and key are read before the click, because after Yes the line is gone
        // from the list.
        const QString numero = Linhas()->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
        // asked first: No leaves the movement as it is
        for (int resposta : {int(mrNo), int(mrYes)}) {
            orlex::test::TUiScript script;
            script.Answer(resposta);
            F->SpeedButton2->Click();
            ASSERT_EQ(script.Shown().size(), 1u);
            EXPECT_EQ(script.Last().Request.Text,
                      QStringLiteral("Deseja Realmente Cancelar a Baixa do Título ") + numero +
                          QStringLiteral(" ?"));
            if (resposta == mrNo) {
                // After No the movement must still have its value from before this step: 125 in
                // the first step, 65 in the second. The line is then located again, so that Yes
                // acts on the same one.
                EXPECT_DOUBLE_EQ(Le(valor).toDouble(), passo.Sai == 60 ? 125 : 65);
                ASSERT_TRUE(Linhas()->Locate(QStringLiteral("VALOR_LIQUIDO"), passo.Sai));
            }
        }
        EXPECT_DOUBLE_EQ(Le(valor).toDouble(), esperado);
        // SetUp stored 1 as the received value, so 0 shows that it was worked out again when the
        // title was taken out. NVL turns a null into -1, which would fail instead of passing for
        // 0.
        EXPECT_EQ(Le(QStringLiteral("SELECT NVL(VALOR_RECEBIDO, -1) FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     QString::number(titulo, 'f', 0))
                      .toDouble(),
                  0);
    }
    // Only the line of 25 is left, so there is no need to locate it among others. Taking out the
    // last title must remove the movement too, not leave it with a value of 0.
    ASSERT_TRUE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
    {
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        F->SpeedButton2->Click();
    }
    EXPECT_TRUE(Le(valor).isNull());
    EXPECT_FALSE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
    EXPECT_FALSE(conexao->InTransaction());
}

// "&Modifica" opens the line detail on the settled line for its accounts only; what the
// detail saves is that line's four accounts, and leaving it writes nothing.
TEST_F(TelaLiquidados, ChangingTheAccountsOfABankLineThroughTheLineDetail)
{
    // The account is needed in both its forms: the number is what a user types in the detail, the
    // key is what the settled line must store.
    const QVariant numero = Le(
        QStringLiteral("SELECT MIN(CONTA) FROM ORLEX_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 1"));
    ASSERT_FALSE(numero.isNull());
    const QVariant chave = Le(QStringLiteral("SELECT MIN(CODIGO_CONTA_CONTABIL) FROM"
                                             " ORLEX_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 1"
                                             " AND CONTA = ") +
                              numero.toString());
    // Leaving without saving comes first, because a saved account would stay on the line and spoil
    // the check that nothing was written.
    for (bool grava : {false, true}) {
        orlex::receivables::OpcoesDetalheLinha vistas;
        // EditaLinha is the hook through which the screen opens the line detail. The callback
        // edits the one row it is given and answers whether the user saved; the options are copied
        // out to be checked after the click.
        F->EditaLinha = [&](TComponent *, TDataSource *lista, orlex::receivables::AcaoDetalheLinha,
                            const orlex::receivables::OpcoesDetalheLinha &opcoes) {
            vistas = opcoes;
            TDataSet *d = lista->DataSet();
            EXPECT_EQ(d->RecordCount(), 1);
            d->Edit();
            d->FieldByName(QStringLiteral("CONTA_CA2"))->SetAsVariant(numero);
            // An amount is changed on purpose along with the account. The screen must carry over
            // only the accounts, so the stored net value has to stay 40 even when the detail is
            // saved.
            d->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->SetAsFloat(1);
            d->Post();
            static_cast<TQuery *>(d)->ApplyUpdates();
            static_cast<TQuery *>(d)->CommitUpdates();
            // The edit has already been applied to the detail's own row by now. What reaches the
            // settled line depends on this answer alone.
            return grava;
        };
        ASSERT_TRUE(F->Q_Baixa->Locate(QStringLiteral("MOVIMENTO_BANCARIO"), 9001));
        ASSERT_TRUE(Linhas()->Locate(QStringLiteral("VALOR_LIQUIDO"), 40));
        F->b_modifica->Click();
        EXPECT_TRUE(vistas.SoContas);
        // The line is found by its gross value, which the callback leaves alone; a search by the
        // net value could miss it if the changed 1 were stored.
        const QString linha = QStringLiteral(" FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                             " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 9001"
                                             " AND VALOR_BRUTO = 40");
        EXPECT_EQ(Le(QStringLiteral("SELECT NVL(CONTA_ACRESCIMO2, -1)") + linha).toDouble(),
                  grava ? chave.toDouble() : -1);
        EXPECT_DOUBLE_EQ(Le(QStringLiteral("SELECT VALOR_LIQUIDO") + linha).toDouble(), 40);
        // Counts over the whole movement, so the account must not have reached the other two lines
        // either.
        EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                    " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 9001"
                                    " AND CONTA_ACRESCIMO2 IS NOT NULL"))
                      .toInt(),
                  grava ? 1 : 0);
    }
}

// The settle action hands a single title's work row to the line detail (date open) and
// writes the write-off line as the detail left the work row; with no detail it stops with the
// notice and writes nothing; a bank settlement's window gets the work rows open in the list.
TEST_F(TelaLiquidados, TheSettleActionHandsItsRowsToTheDetailAndTheWindows)
{
    Pagina(0);
    F->Combo_Criterio->SetItemIndex(0); // "Chave"
    F->Combo_CriterioChange(F->Combo_Criterio);
    // Leaving the key field adds that title to the list, so the second key joins the first instead
    // of replacing it.
    for (double t : {Titulos[0], Titulos[1]}) {
        F->E_Chave->SetText(QString::number(t, 'f', 0));
        F->E_ChaveExit(F->E_Chave);
    }
    ASSERT_EQ(F->Q_Titulo_Aberto->RecordCount(), 2);
    const QString linhas = QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                          " WHERE CODIGO_TIPO_BAIXA = 903");
    F->E_Tipo_Baixa->SetText(QStringLiteral("903"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    ASSERT_TRUE(F->b_baixar->Enabled());
    {
        // Without the hook there is nothing to edit the row with, so the action must stop before
        // it writes. The count stays at 1, the write-off that SetUp stored for type 903.
        F->EditaLinha = nullptr;
        orlex::test::TUiScript aviso;
        aviso.Answer(mrOk);
        F->b_baixar->Click();
        ASSERT_EQ(aviso.Shown().size(), 1u);
        EXPECT_EQ(aviso.Last().Request.Text,
                  u"A baixa deste tipo ainda não está disponível nesta versão.");
        EXPECT_EQ(Le(linhas).toInt(), 1); // the fixture's own
    }
    orlex::receivables::OpcoesDetalheLinha vistas;
    // Receives the work row, not a settled line. What it leaves there (amounts and note) is what
    // the write-off must be written from, so all three are given values that can be recognised
    // afterwards.
    F->EditaLinha = [&](TComponent *, TDataSource *lista, orlex::receivables::AcaoDetalheLinha,
                        const orlex::receivables::OpcoesDetalheLinha &opcoes) {
        vistas = opcoes;
        TDataSet *d = lista->DataSet();
        EXPECT_EQ(d->RecordCount(), 1);
        d->Edit();
        d->FieldByName(QStringLiteral("VALOR_BRUTO"))->SetAsFloat(33.33);
        d->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->SetAsFloat(33.33);
        d->FieldByName(QStringLiteral("OBSERVACAO"))->SetAsString(QStringLiteral("PARCIAL"));
        d->Post();
        static_cast<TQuery *>(d)->ApplyUpdates();
        static_cast<TQuery *>(d)->CommitUpdates();
        return true;
    };
    // No title is marked at this point, so the action takes the current row. Its key is noted
    // before the press, which may run the list again.
    F->Q_Titulo_Aberto->First();
    const double atual =
        F->Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    F->b_baixar->Click();
    // The opposite of changing a settled line: there the options ask for the accounts only, while
    // a new settlement still lets the date be entered.
    EXPECT_TRUE(vistas.DataHabilitada);
    EXPECT_FALSE(vistas.SoContas);
    EXPECT_DOUBLE_EQ(vistas.Empresa, 1);
    const QString onde =
        QStringLiteral(" FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE"
                       " CODIGO_TIPO_BAIXA = 903 AND SEQUENCIAL_TITULO_RECEBER = ") +
        QString::number(atual, 'f', 0);
    EXPECT_NEAR(Le(QStringLiteral("SELECT VALOR_LIQUIDO") + onde).toDouble(), 33.33, 0.001);
    EXPECT_EQ(Le(QStringLiteral("SELECT OBSERVACAO") + onde).toString(), u"PARCIAL");
    EXPECT_FALSE(conexao->InTransaction());

    // the bank window: both titles' work rows open in the list, their total
    F->E_Tipo_Baixa->SetText(QStringLiteral("901"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    TColumn *marca = F->DBGrid1->ColumnByField(QStringLiteral("check"));
    for (int linha : {1, 2}) {
        F->Q_Titulo_Aberto->SetRecNo(linha);
        F->DBGrid1CellClick(marca);
    }
    // Both start at 0, so the checks after the click fail if the window's callback was never
    // called.
    int vistasLinhas = 0;
    double total = 0;
    // The values are copied while the settlement is under way, because the work query belongs to
    // the screen and may be closed or reopened once the press ends. The context must name the
    // screen as owner and carry one entry for each marked title.
    F->Banco = [&](const orlex::receivables::ContextoBaixa &ctx) {
        vistasLinhas = ctx.Trabalho->RecordCount();
        total = ctx.TotalLiquido;
        EXPECT_EQ(ctx.Dono, F.get());
        EXPECT_EQ(ctx.Linhas.size(), 2);
        return true;
    };
    F->b_baixar->Click();
    EXPECT_EQ(vistasLinhas, 2);
    // The sum has no condition on the type or title, so it agrees with the window's total only if
    // the work table holds just this settlement's rows, with nothing left from the write-off
    // before it.
    EXPECT_NEAR(
        total,
        Le(QStringLiteral("SELECT SUM(VALOR_LIQUIDO) FROM ORLEX_FIN.WORK_RECEBIMENTO")).toDouble(),
        0.001);
}

} // namespace
