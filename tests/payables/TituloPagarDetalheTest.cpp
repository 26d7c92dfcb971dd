// The payable-title detail window "Título Pagar Detalhe", opened from the list on the demo
// database (on either engine) as the user opens it: a new, a changed and a viewed (approved)
// title, the save's checks, the close question's three answers, the minimum due term, the
// origins' rules, the invoice unlink and a planted failure late in the save keeping nothing;
// pictures of every tab. And the window's own figures as tables: the net amount today, the
// attachment file name and the title number.
#include "payables/FigurasTituloPagar.h"
#include "payables/PaginaCustoPagar.h"
#include "payables/TituloPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <memory>

using namespace orlex::payables;

namespace {

// ---- The figures ------------------------------------------------------------------------------

TEST(FigurasTituloPagar, NetAmountTodayByTheDueDatesChargesAndDiscounts)
{
    // The weekend cases are offsets from this day: minus 1 is Sunday the 15th, minus 2 is Saturday
    // the 14th, and minus 9 is Saturday the 7th.
    const TDateTime segunda = EncodeDate(2026, 3, 16); // a Monday
    // Sunday counts as 1 here, so Monday is 2. It is an ASSERT because the grace cases below mean
    // nothing on another weekday.
    ASSERT_EQ(DayOfWeek(segunda), 2);
    // Each case starts from a fresh title of 1000 with a fine of 20 and interest of 1.5 a day, and
    // no due date. The charges are already there, so a case that wrongly counts as late shows at
    // once in the result.
    const auto base = [] {
        DadosValorLiquidoPagar t;
        t.Valor = 1000;
        t.Multa = 20;
        t.MoraDiaria = 1.5;
        return t;
    };
    // A case changes a fresh base title through prepara, and the figure is then asked for the day
    // in hoje. Expected values are mostly left as sums so that each term can be matched with its
    // rule.
    struct Caso {
        const char *nome;
        std::function<void(DadosValorLiquidoPagar &)> prepara;
        TDateTime hoje;
        double esperado;
    };
    // Interest runs over every day since the due date: ten days give 10 x 1.5 = 15. The weekend
    // grace holds only on the Monday right after it. On Tuesday a Saturday title owes all three
    // days, 3 x 1.5 = 4.5, with nothing taken off for the weekend.
    const Caso casos[] = {
        {"settled: nothing is due", [](auto &t) { t.Liquidado = true; }, segunda, 0},
        {"not yet due", [&](auto &t) { t.VencimentoOriginal = segunda + 5; }, segunda, 1000},
        {"due today is not late", [&](auto &t) { t.VencimentoOriginal = segunda; }, segunda, 1000},
        {"ten days late: fine and ten days of interest",
         [&](auto &t) { t.VencimentoOriginal = segunda - 10; }, segunda, 1000 + 20 + 15},
        {"Monday after a Saturday due date: not late",
         [&](auto &t) { t.VencimentoOriginal = segunda - 2; }, segunda, 1000},
        {"Monday after a Sunday due date: not late",
         [&](auto &t) { t.VencimentoOriginal = segunda - 1; }, segunda, 1000},
        {"a Saturday nine days before the Monday stays late",
         [&](auto &t) { t.VencimentoOriginal = segunda - 9; }, segunda, 1000 + 20 + 13.5},
        {"Tuesday after a Saturday due date is late by three days",
         [&](auto &t) { t.VencimentoOriginal = segunda - 2; }, segunda + 1, 1000 + 20 + 4.5},
        {"no original due date: late from the due date, not from day zero",
         [&](auto &t) { t.Vencimento = segunda - 4; }, segunda, 1000 + 20 + 6},
        {"neither due date: nothing late", [](auto &) {}, segunda, 1000},
        {"interest amount counts whatever the date",
         [&](auto &t) {
             // Due three days ahead, so neither the fine nor the daily interest applies and the 7
             // comes from ValorJuros alone.
             t.VencimentoOriginal = segunda + 3;
             t.ValorJuros = 7;
         },
         segunda, 1007},
        {"amount discount up to its date",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 3;
             t.Desconto = 50;
             // The discount's own date still counts: on that very day the 50 comes off, and the
             // next case shows it gone one day later.
             t.DataDesconto = segunda;
         },
         segunda, 950},
        {"discount past its date is gone",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 3;
             t.Desconto = 50;
             t.DataDesconto = segunda - 1;
         },
         segunda, 1000},
        {"percentage discount on the value",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 3;
             // With DescontoPercentual set, the 5 is a rate: 5% of 1000 is 50. The two earlier
             // cases use the same field as an amount.
             t.Desconto = 5;
             t.DescontoPercentual = true;
             t.DataDesconto = segunda + 1;
         },
         segunda, 950},
        {"percentage discount on the value even when a rebate lowered the base",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 3;
             // The rebate lowers the base to 800, but the percentage is still taken on the full
             // 1000: 800 - 50 = 750. Taken on the lowered base it would be 40 and leave 760.
             t.Abatimento = 200;
             t.Desconto = 5;
             t.DescontoPercentual = true;
             t.DataDesconto = segunda + 1;
         },
         segunda, 800 - 50},
        {"daily discount up to DATA_VENCIMENTO_ORIGINAL",
         [&](auto &t) {
             // Each day paid ahead earns the daily discount: 4 days x 2.5 = 10, so 1000 becomes
             // 990.
             t.VencimentoOriginal = segunda + 4;
             t.DescontoDiario = 2.5;
         },
         segunda, 990},
        {"both discounts without a rebate",
         [&](auto &t) {
             // Without a rebate the two discounts add up: 50 fixed and 4 x 2.5 = 10 for the days
             // ahead leave 940.
             t.VencimentoOriginal = segunda + 4;
             t.DescontoDiario = 2.5;
             t.Desconto = 50;
             t.DataDesconto = segunda;
         },
         segunda, 1000 - 50 - 10},
        {"with a rebate and both discounts only the fixed discount",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 4;
             // Once a rebate is present the discounts no longer add up: the fixed 50 wins and the
             // daily 10 is dropped, giving 850 and not 840.
             t.Abatimento = 100;
             t.DescontoDiario = 2.5;
             t.Desconto = 50;
             t.DataDesconto = segunda;
         },
         segunda, 900 - 50},
        {"with a rebate and no discount the daily discount",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 4;
             // The same rebate with no fixed discount lets the daily one through: 900 - 4 x 2.5 =
             // 890.
             t.Abatimento = 100;
             t.DescontoDiario = 2.5;
         },
         segunda, 900 - 10},
        {"the boleto fee on top",
         [&](auto &t) {
             t.VencimentoOriginal = segunda + 4;
             t.TaxaBoleto = 3.9;
         },
         segunda, 1003.9},
        {"time of day ignored", [&](auto &t) { t.VencimentoOriginal = segunda - 1 + 0.9; },
         segunda + 0.2, 1000},
    };
    // EXPECT and not ASSERT, so one wrong case does not hide the others, and the case's name tells
    // which one failed. In the time-of-day case the title falls due on Sunday at 0.9 of the day
    // and is paid on Monday at 0.2. Only the dates count, so the Monday grace still holds.
    for (const Caso &c : casos) {
        DadosValorLiquidoPagar t = base();
        c.prepara(t);
        EXPECT_NEAR(ValorLiquidoHojePagar(t, c.hoje), c.esperado, 1e-9) << c.nome;
    }
}

TEST(FigurasTituloPagar, FileNamesAndTitleNumbers)
{
    // The dot before the extension is replaced like any other, so the result has no extension
    // left; a caller that needs one has to add it afterwards.
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("nota fiscal/2024.pdf")),
              QStringLiteral("nota_fiscal_2024_pdf"));
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("a\"b%c*d,e.f/g:h<i>j?k\\l|m n")),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m_n"));
    // Accented letters, the hyphen and an existing underscore pass unchanged, unlike in the title
    // number below, where accented vowels lose their accent.
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("Relatório_Ação-ÿ")),
              QStringLiteral("Relatório_Ação-ÿ"));
    // Two different replacements in one text: the $ turns into a dot while the accented capitals
    // turn into plain letters. The slash stays, although the file name rule replaces it.
    EXPECT_EQ(LimpaNumeroTituloPagar(QStringLiteral("NF$123/ÁÉ")), QStringLiteral("NF.123/AE"));
    // Seven symbols give seven dots: each one is replaced on its own, and runs are not merged.
    EXPECT_EQ(LimpaNumeroTituloPagar(QStringLiteral("@^`~ª´º")), QStringLiteral("......."));
    // Only the vowels lose their accents; cedilla, tilde-n and the space are kept as typed.
    EXPECT_EQ(LimpaNumeroTituloPagar(QStringLiteral("àéîõü ÇçÑñ")), QStringLiteral("aeiou ÇçÑñ"));
}

// ---- The window on the demo -------------------------------------------------------------------

void FillDemoPagar(orlex::engine::Connection &c)
{
    // Used as the fill callback of the server database. On the other engine the tests open a copy
    // from OpenDemoCopy and this function is not called.
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    // The callback ignores the user's name, so every demo user gets the same password.
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// Each test gets its own connection, list window and script. The detail window belongs to the list
// and is the same object at every opening, so whatever a test plants on it must be taken off
// before the next one. Tests drive it through AbreAltera and compare the stored rows through Linha
// and Le.
class TelaDetalhePagar : public ::testing::Test {
protected:
    // Qt needs its application object before any widget is created, so this runs before the first
    // SetUp.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    // The order matters: first the connection, then the user and company in its context, then the
    // TDatabase over it, and only then the windows, which work on all three.
    void SetUp() override
    {
        if (orlex::test::OnServer()) {
            // a kind of its own: its fill (the demo on the day it runs) is not the other kinds'
            Servidor = std::make_unique<orlex::test::ServerDatabase>(
                QStringLiteral("demodetalhepagar"), FillDemoPagar);
            // FillDemoPagar made these two calls on the connection handed to it; here they are
            // made for the connection the test itself works on.
            orlex::suite::RegisterSuiteRoutines();
            Conexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Conexao);
        } else {
            Conexao = orlex::test::OpenDemoCopy();
        }
        // The user with the lowest positive key, picked by query so that no user name is fixed in
        // the test.
        Usuario = Le(QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                                    "ID_USUARIO > 0 ORDER BY ID_USUARIO"))
                      .toString();
        Conexao->Context().User = Usuario; // the manager: every company
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // The window's transactions go through this object: the planted-failure test asks it
        // whether the save's transaction has ended.
        Base.SetHandle(Conexao);
        RegisterPayablesFormClasses();
        Lista.reset(TF_Titulo_Pagar::Create(nullptr));
        Lista->SetWindowState(wsNormal);
        Lista->SetBounds(0, 0, 1366, 768);
        orlex::test::ShowActive(Lista.get());
        // The pointer is borrowed: the window dies with Lista. The cast gives null both for a
        // missing component and for one of another class, and the ASSERT below then keeps the test
        // body from running.
        Detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe *>(
            Lista->FindComponent(QStringLiteral("F_Titulo_Pagar_Detalhe")));
        ASSERT_NE(Detalhe, nullptr);
    }
    // The reverse of SetUp: the windows go first, while their connection still exists, and pending
    // Qt events run before it is let go. The TDatabase then drops its handle, and the server
    // database goes last, after the connection to it.
    void TearDown() override
    {
        Lista.reset();
        QApplication::processEvents();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
    }
    // Reads on the same connection as the window, so it would also see work not yet committed. A
    // row that reads unchanged after a failed save was therefore really rolled back or never
    // written.
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Conexao, sql); }
    void Executa(const QString &sql) { Conexao->Execute(sql); }
    // The list on that one title, as the user searches for its key.
    void Posiciona(double chave)
    {
        Lista->CheckBox1->SetChecked(true);
        Lista->CheckBox2->SetChecked(true);
        Lista->CheckBox3->SetChecked(true);
        Lista->ComboBox1->SetItemIndex(PesquisaChave);
        // The handler is called by hand, since the choice is made in code and not by the user, and
        // before the operator is looked up in ComboBox2.
        Lista->ComboBox1Change(Lista->ComboBox1);
        Lista->ComboBox2->SetItemIndex(int(Lista->ComboBox2->Items().indexOf(QStringLiteral("="))));
        // Format 'f' with no decimals keeps the key in plain digits; the default format would turn
        // 1234567 into 1.23457e+06.
        Lista->Word_Search->SetText(QString::number(chave, 'f', 0));
        orlex::test::Click(Lista->B_Pesquisa);
        ASSERT_EQ(Lista->Q_TituloPagar->RecordCount(), 1);
    }
    // The title's stored row as one text (what a save would change).
    QString Linha(double chave)
    {
        // Fields are read back by position after a split on '|': 1 is the origin and 4 the
        // invoice, so a new column belongs at the end. NVL puts '-' for an empty value, which
        // keeps the text from becoming NULL as a whole on an engine where joining a NULL gives
        // NULL.
        return orlex::test::TextOf(
            *Conexao,
            QStringLiteral(
                "SELECT NUMERO_TITULO || '|' || ORIGEM || '|' || VALOR || '|' || "
                "NVL(OBSERVACAO, '-') || '|' || NVL(TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), '-') "
                "|| '|' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || '|' || "
                "NVL(TO_CHAR(DATA_FECHAMENTO_CAMBIO, 'DD/MM/YYYY'), '-') "
                "FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = %1")
                .arg(chave, 0, 'f', 0));
    }
    // Opens the title with "Altera"; the action runs inside the window, which closes after it
    // (cancelled when the action left it open).
    void AbreAltera(double chave, const std::function<void(TF_Titulo_Pagar_Detalhe *)> &acao)
    {
        Posiciona(chave);
        // The checks in acao run only if the window opens. Without this flag a window that never
        // opened would let the test pass with none of them made.
        bool aberta = false;
        // Set before the click, because the click does not return until the modal window has
        // closed.
        Script->OnModal([&](TForm *f) {
            aberta = true;
            EXPECT_EQ(f, Detalhe);
            acao(Detalhe);
            // (the close itself runs once the action returns; an action that did not close
            // leaves by "Sair")
            if (Detalhe->ModalResult() == mrNone)
                Detalhe->SetModalResult(mrCancel);
        });
        orlex::test::Click(Lista->B_Altera);
        // Lets events left over from the close run before the caller looks at the window or the
        // database.
        QApplication::processEvents();
        EXPECT_TRUE(aberta);
    }
    // The modal window closed by "Sair", as the user closes it.
    static void Sai(TF_Titulo_Pagar_Detalhe *f) { orlex::test::Click(f->B_Sair); }

    // The members are declared in the order they are built, so the language destroys them in
    // reverse: the windows before the connection, and the connection before the server database.
    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    QString Usuario;
    std::unique_ptr<TF_Titulo_Pagar> Lista;
    TF_Titulo_Pagar_Detalhe *Detalhe = nullptr;
    // OnModal takes the next modal window, while Answer queues the reply to a message and has to
    // come before the action that raises it. Shown keeps the messages so far; with a new script
    // for each test it starts empty.
    std::unique_ptr<orlex::test::TUiScript> Script = std::make_unique<orlex::test::TUiScript>();
};

// Title 1: other expenses, pending; title 2: inbound invoice, approved (the demo's companies do
// not allow approved titles to change, so it is only viewed).
TEST_F(TelaDetalhePagar, ShowsANewAChangedAndAViewedTitle)
{
    // new: insert, origin "M", the header open
    bool aberta = false;
    Script->OnModal([&](TForm *) {
        aberta = true;
        TF_Titulo_Pagar_Detalhe *f = Detalhe;
        EXPECT_EQ(f->Caption(), QStringLiteral("Título Pagar Detalhe"));
        // The detail works on the list's own query, not on a copy. Dropping a change must
        // therefore also put the list's row back.
        EXPECT_EQ(f->MainTable, Lista->Q_TituloPagar);
        EXPECT_EQ(f->MainTable->State(), dsInsert);
        // Checked first, so that the comparison below cannot pass with two empty values.
        EXPECT_FALSE(f->RG_Origem->Value().isEmpty());
        EXPECT_EQ(f->RG_Origem->Value(),
                  f->MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString());
        EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);
        for (TControl *c : std::initializer_list<TControl *>{f->DBEdit20, f->DBEdit15, f->DBEdit1,
                                                             f->DBEdit7, f->b_parcela, f->B_Novo})
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
        EXPECT_FALSE(f->TabSheet4->Enabled()); // "Modalidade Pagamento": not here yet
        Script->Answer(mrNo);                  // "Dados alterados": the new row dropped
        Sai(f);
    });
    // Counted before the click on "Novo"; the handler above runs only during that click.
    const double titulos =
        Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR")).toDouble();
    orlex::test::Click(Lista->B_Novo);
    QApplication::processEvents();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR")).toDouble(),
              titulos);

    // changed from the list: the identity locked, the charges open
    const size_t mostradas = Script->Shown().size();
    const QString antes1 = Linha(1);
    AbreAltera(1, [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_EQ(f->MainTable->State(), dsEdit);
        EXPECT_TRUE(f->AtivaOuDesativa);
        for (TControl *c : std::initializer_list<TControl *>{
                 f->DBEdit20, f->DBEdit15, f->DBEdit1, f->DBEdit2, f->DBEdit7, f->DBDateEdit3})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        for (TControl *c :
             std::initializer_list<TControl *>{f->dbMultaPerc, f->DBEdit12, f->DBEdit10})
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(f->DBEdit7->Color(), clBtnFace);
        // an other-expense title may only stay "Outras Despesas"
        for (int i = 0; i < f->RG_Origem->Items().size(); ++i) {
            // The payroll item is left out of the check; of the others only index 3, "Outras
            // Despesas", may be enabled.
            if (f->RG_Origem->Items().at(i) != u"Folha Pagamento") {
                EXPECT_EQ(f->RG_Origem->ItemEnabled(i), i == 3) << i;
            }
        }
        Sai(f); // nothing changed: no question
    });
    EXPECT_EQ(Script->Shown().size(), mostradas);
    EXPECT_EQ(Linha(1), antes1);

    // viewed: everything locked, the row never put in edit nor changed
    const QString antes2 = Linha(2);
    // The same "Altera" button is used for the approved title: it is the window that decides to
    // open it locked, with the row in browse state.
    AbreAltera(2, [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_FALSE(f->AtivaOuDesativa);
        EXPECT_EQ(f->MainTable->State(), dsBrowse);
        EXPECT_FALSE(f->B_Grava->Enabled());
        EXPECT_FALSE(f->B_Novo->Enabled());
        for (TControl *c : std::initializer_list<TControl *>{f->dbMultaPerc, f->DBEdit12,
                                                             f->DBEdit7, f->DBEdit4, f->DBEdit15})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        // Filling a locked window must not touch the query it shares with the list: a change left
        // pending there would stay with the list after the close, which is why the list's query is
        // checked again below.
        EXPECT_FALSE(f->MainTable->Modified());
        EXPECT_FALSE(f->MainTable->UpdatesPending());
        Sai(f);
    });
    EXPECT_EQ(Script->Shown().size(), mostradas);
    EXPECT_FALSE(Lista->Q_TituloPagar->UpdatesPending());
    EXPECT_EQ(Linha(2), antes2);
}

TEST_F(TelaDetalhePagar, SaveChecksAndTheCloseQuestion)
{
    const QString antes = Linha(1);
    AbreAltera(1, [&](TF_Titulo_Pagar_Detalhe *f) {
        TQuery *q = f->MainTable;
        const QString numero = q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
        // Cleared on the row itself. The value is put back after the refusal, otherwise this first
        // check would stop the save again and hide the next one.
        q->FieldByName(QStringLiteral("NUMERO_TITULO"))->Clear();
        Script->Answer(mrOk);
        orlex::test::Click(f->B_Grava);
        ASSERT_FALSE(Script->Shown().empty());
        EXPECT_EQ(Script->Last().Request.Text,
                  QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"));
        q->FieldByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(numero);
        const QString especie = q->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString();
        // An empty kind is refused with the permission message; there is no separate "must be
        // filled" text for it.
        q->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Clear();
        Script->Answer(mrOk);
        orlex::test::Click(f->B_Grava);
        EXPECT_EQ(Script->Last().Request.Text,
                  QStringLiteral(
                      "Espécie de Título não permitida para o usuário! Por favor, verifique!"));
        q->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->SetAsString(especie);
        EXPECT_EQ(Linha(1), antes); // the refusals wrote nothing

        // a change, then "Cancelar": the window stays with the change (the company keeps its
        // observations read-only here: the change made on the row)
        q->FieldByName(QStringLiteral("OBSERVACAO"))
            ->SetAsString(QStringLiteral("OBSERVADO NO TESTE"));
        Script->Answer(mrCancel);
        TCloseAction acao = caHide;
        // Called directly and not through "Sair", so that the test can read the action: it goes in
        // as caHide and must come back as caNone, which keeps the window open.
        f->FormClose(f, acao);
        EXPECT_EQ(Script->Last().Request.Text.toStdString(),
                  "Dados alterados. Deseja gravar o registro?");
        EXPECT_EQ(acao, caNone);
        EXPECT_EQ(q->State(), dsEdit);
        EXPECT_EQ(q->FieldByName(QStringLiteral("OBSERVACAO"))->AsString(),
                  QStringLiteral("OBSERVADO NO TESTE"));
        // "Não": closed, the row as stored
        Script->Answer(mrNo);
        Sai(f);
    });
    EXPECT_FALSE(Detalhe->Visible());
    // Every queued answer was used up, so each expected question really appeared, the last one at
    // the close included.
    EXPECT_EQ(Script->PendingAnswers(), 0u);
    EXPECT_EQ(Linha(1), antes);
    // The list shows the same row, so after "Não" it must hold the stored observation again and
    // not the dropped one.
    EXPECT_EQ(
        Lista->Q_TituloPagar->FieldByName(QStringLiteral("OBSERVACAO"))->AsString(),
        Le(QStringLiteral(
               "SELECT OBSERVACAO FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1"))
            .toString());

    // "Sim": stored
    AbreAltera(1, [&](TF_Titulo_Pagar_Detalhe *f) {
        f->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
            ->SetAsString(QStringLiteral("GRAVADO"));
        // No click on the save button: the "Sim" at the close does the saving by itself.
        Script->Answer(mrYes);
        Sai(f);
    });
    EXPECT_FALSE(Detalhe->Visible());
    EXPECT_EQ(Script->Last().Request.Text,
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(
        Le(QStringLiteral(
               "SELECT OBSERVACAO FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1"))
            .toString(),
        QStringLiteral("GRAVADO"));
}

TEST_F(TelaDetalhePagar, AShortDueTermCannotBeClosedUntilChanged)
{
    // the title's collection place asks for 30 days between issue and due date
    const double local =
        Le(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL FROM ORLEX_FIN.TITULO_PAGAR WHERE "
                          "SEQUENCIAL_TITULO_PAGAR = 1"))
            .toDouble();
    // An empty place reads as 0, and the update below would then set the minimum for no company.
    ASSERT_GT(local, 0);
    Executa(
        QStringLiteral(
            "UPDATE ORLEX_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 30 WHERE CODIGO_EMPRESA = %1")
            .arg(local));
    // Both due dates move to 10 days after the issue, below the minimum of 30. This is written
    // straight to the table, so the window opens on a title that already breaks the rule.
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = DATA_EMISSAO + 10,"
        " DATA_VENCIMENTO_ORIGINAL = DATA_EMISSAO + 10 WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    AbreAltera(1, [&](TF_Titulo_Pagar_Detalhe *f) {
        // Another tab is shown first, so that finding TabSheet1 active afterwards proves that the
        // refusal turned back to it.
        f->PageControl1->SetActivePage(f->tbFavorecido);
        Script->Answer(mrOk);
        TCloseAction acao = caHide;
        // Nothing has been changed in the window yet: the short term alone refuses the close, and
        // it does so before any question about saving.
        f->FormClose(f, acao);
        ASSERT_FALSE(Script->Shown().empty());
        EXPECT_EQ(Script->Last().Request.Text,
                  QStringLiteral("O prazo de vencimento deve ser maior que 30 dias!"));
        EXPECT_EQ(acao, caNone);
        EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);
        // the due date moved: the close asks to store it, and then closes
        TQuery *q = f->MainTable;
        const TDateTime emissao = q->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
        q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDateTime(emissao + 45);
        Script->Answer(mrYes);
        Sai(f);
    });
    EXPECT_FALSE(Detalhe->Visible());
    EXPECT_EQ(Script->PendingAnswers(), 0u);
    // Read back from the table: 45 days shows that the answer "Sim" stored the new date. ROUND
    // gives whole days, as a date difference may carry a fraction.
    EXPECT_EQ(
        Le(QStringLiteral("SELECT ROUND(DATA_VENCIMENTO - DATA_EMISSAO) FROM ORLEX_FIN.TITULO_PAGAR"
                          " WHERE SEQUENCIAL_TITULO_PAGAR = 1"))
            .toInt(),
        45);
}

TEST_F(TelaDetalhePagar, OriginRulesByTheTitlesOrigin)
{
    const bool academico =
        Le(QStringLiteral("SELECT NVL(UTILIZA_ACADEMICO, 0) FROM ORLEX.CONFIG_ORLEX")).toInt() == 1;
    EXPECT_EQ(Detalhe->RG_Origem->Items().size(), academico ? 8 : 7);
    EXPECT_EQ(Detalhe->RG_Origem->Items().contains(QStringLiteral("Acadêmico")), academico);
    // The lowest key with that origin and approval state, so the test does not depend on fixed
    // title numbers. If no title matches, MIN gives NULL, which reads as key 0.
    const auto chave = [this](const char *origem, const char *situacao) {
        return Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR"
                                 " WHERE ORIGEM = '%1' AND SITUACAO_APROVACAO = '%2'")
                      .arg(QLatin1String(origem), QLatin1String(situacao)))
            .toDouble();
    };
    // a conversion title: the whole group disabled
    AbreAltera(chave("O", "N"), [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_FALSE(f->RG_Origem->Enabled());
        Sai(f);
    });
    // a contract title: no save-and-new
    AbreAltera(chave("T", "N"), [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_FALSE(f->B_Novo->Visible());
        EXPECT_FALSE(f->Novo1->Enabled());
        // With the save-and-new button hidden, the save button takes the place at the left edge.
        EXPECT_EQ(f->B_Grava->Left(), 0);
        Sai(f);
    });
    // an advance: origin, supplier and instalments locked
    AbreAltera(chave("A", "N"), [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_FALSE(f->RG_Origem->Enabled());
        EXPECT_FALSE(f->b_parcela->Enabled());
        EXPECT_EQ(f->TabSheet6->Caption(), QStringLiteral("Compensação"));
        Sai(f);
    });
    // a payroll title: locked but for the electronic-payment note
    AbreAltera(chave("L", "N"), [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_FALSE(f->dbMultaPerc->Enabled());
        EXPECT_FALSE(f->edmObservacao->Enabled());
        EXPECT_TRUE(f->edmObservacaoPagEletronico->Enabled());
        EXPECT_FALSE(f->edmObservacaoPagEletronico->ReadOnly());
        Sai(f);
    });
    // a pending forecast with invoices: its fields open again, only "Outras Despesas" besides;
    // leaving the invoice origins asks, "Não" keeps the origin, "Sim" unlinks with the save
    const double previsao = chave("P", "N");
    // The demo forecast gets an invoice straight in the table, before the window opens; the
    // question about losing the invoices is tested on this link.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = ("
                           "SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM ORLEX_MAT.NOTA_ENTRADA)"
                           " WHERE SEQUENCIAL_TITULO_PAGAR = %1")
                .arg(previsao));
    // The subquery gives NULL when there is no invoice at all. This makes sure that the link
    // exists before its removal is tested.
    ASSERT_NE(Linha(previsao).split(u'|').at(4), QStringLiteral("-"));
    AbreAltera(previsao, [&](TF_Titulo_Pagar_Detalhe *f) {
        EXPECT_TRUE(f->RG_Origem->Enabled());
        EXPECT_TRUE(f->DBEdit7->Enabled());
        EXPECT_TRUE(f->RG_Origem->ItemEnabled(3));
        EXPECT_FALSE(f->RG_Origem->ItemEnabled(0));
        // The enter handler is run by hand so that it has surely run before the origin changes, as
        // it would when the user moves into the group.
        f->RG_OrigemEnter(f->RG_Origem);
        Script->Answer(mrNo);
        orlex::test::Click(f->RG_Origem); // focus
        // The real Qt button is clicked, so the change takes the user's path. Index 3 relies on
        // the buttons being found in the order of the items.
        f->RG_Origem->Widget()->findChildren<QAbstractButton *>().at(3)->click();
        QApplication::processEvents();
        ASSERT_FALSE(Script->Shown().empty());
        EXPECT_EQ(Script->Last().Request.Text,
                  QStringLiteral(
                      "As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"));
        EXPECT_EQ(f->RG_Origem->Value(), QStringLiteral("P"));
        Script->Answer(mrYes);
        f->RG_Origem->Widget()->findChildren<QAbstractButton *>().at(3)->click();
        QApplication::processEvents();
        EXPECT_EQ(f->RG_Origem->Value(), QStringLiteral("D"));
        // nothing written until the save
        EXPECT_NE(Linha(previsao).split(u'|').at(4), QStringLiteral("-"));
        orlex::test::Click(f->B_Grava);
    });
    EXPECT_FALSE(Detalhe->Visible());
    EXPECT_EQ(Linha(previsao).split(u'|').at(1), QStringLiteral("D"));
    EXPECT_EQ(Linha(previsao).split(u'|').at(4), QStringLiteral("-"));
}

// The save is one transaction: the cost lines rebuilt from the invoice are written inside it,
// and a failure after them keeps nothing of the title or its lines; the same save without the
// failure writes both.
TEST_F(TelaDetalhePagar, AFailureLateInTheSaveLeavesTheDatabaseAsItWas)
{
    // title 10: an inbound-invoice title whose invoice has its own distribution
    const QString nota =
        Le(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM ORLEX_FIN.TITULO_PAGAR"
                          " WHERE SEQUENCIAL_TITULO_PAGAR = 10"))
            .toString();
    // The invoice number goes into the inserts below as text; an empty one would leave them with a
    // missing value.
    ASSERT_FALSE(nota.isEmpty());
    Executa(
        QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET DATA_SISTEMA_CUSTO_NE = DATE '2000-01-01'"));
    // With the second line the invoice splits 75 and 25 over two cost objects. They add up to 100,
    // so the amounts read directly as percentages.
    Executa(
        QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, "
                       "SEQUENCIAL_NOTA_ENTRADA,"
                       " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (901, %1, 4, 11, 75)")
            .arg(nota));
    Executa(
        QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, "
                       "SEQUENCIAL_NOTA_ENTRADA,"
                       " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (902, %1, 4, 12, 25)")
            .arg(nota));
    const auto custos = [this](double titulo) {
        return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"
                                 " WHERE SEQUENCIAL_TITULO_PAGAR = %1")
                      .arg(titulo))
            .toInt();
    };
    const QString titulo10 = Linha(10);

    // The save's own work, then a failure planted after it, still inside the transaction.
    const auto planta = [](TF_Titulo_Pagar_Detalhe *f) {
        // The handler in place is copied, run first and then followed by the throw, so the failure
        // comes after the save has done its work. The copy is captured by value because this local
        // is gone once planta returns; it is also handed back so that the caller can restore it.
        const auto passos = f->OnCommit;
        f->OnCommit = [passos](short tipo) {
            passos(tipo);
            throw EDatabaseError(QStringLiteral("Falha plantada depois dos passos da gravação."),
                                 0);
        };
        return passos;
    };
    const auto gravaComFalha = [&](TF_Titulo_Pagar_Detalhe *f) {
        const auto passos = planta(f);
        Script->Answer(mrOk); // the failure, as the system reports it
        orlex::test::Click(f->B_Grava);
        // Restored at once: the window object is used again for the second visit, whose save must
        // succeed.
        f->OnCommit = passos;
        ASSERT_FALSE(Script->Shown().empty());
        EXPECT_EQ(Script->Last().Request.Text.toStdString(),
                  "Falha plantada depois dos passos da gravação.");
        EXPECT_EQ(f->ModalResult(), mrNone); // the window stays open with the changes
        // The transaction has to be ended, not just left open: the reads after this use the same
        // connection.
        EXPECT_FALSE(Base.InTransaction());
    };

    AbreAltera(10, [&](TF_Titulo_Pagar_Detalhe *f) {
        f->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
            ->SetAsString(QStringLiteral("NAO GRAVAR"));
        gravaComFalha(f);
        EXPECT_EQ(custos(10), 0);
        EXPECT_EQ(Linha(10).toStdString(), titulo10.toStdString());
        // The change is still on the row after the failed save, so the close asks again; "Não"
        // drops it.
        Script->Answer(mrNo);
        Sai(f);
    });
    // Repeated after the close, to show that leaving the window did not write what the failed save
    // had held.
    EXPECT_EQ(custos(10), 0);
    EXPECT_EQ(Linha(10).toStdString(), titulo10.toStdString());

    // without the failure: the lines rebuilt in the invoice's shares
    AbreAltera(10, [&](TF_Titulo_Pagar_Detalhe *f) {
        f->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
            ->SetAsString(QStringLiteral("GRAVADO"));
        orlex::test::Click(f->B_Grava);
    });
    const double valor =
        Le(QStringLiteral(
               "SELECT VALOR FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 10"))
            .toDouble();
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE "
                                "SEQUENCIAL_TITULO_PAGAR = 10"))
                  .toInt(),
              2);
    // The 75 of 100 goes to object 11, rounded to cents: a title of 33.35 gives 2501.25, rounded
    // to 2501, so 25.01. The tolerance is half a cent.
    EXPECT_NEAR(
        Le(QStringLiteral(
               "SELECT VALOR FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 10"
               " AND CODIGO_OBJETO_CUSTO = 11"))
            .toDouble(),
        std::round(valor * 75) / 100, 0.005);
}

// A picture of each tab the window shows, on a title with payments (title 2) and on one with
// an invoice (title 10), as the user turns to them.
TEST_F(TelaDetalhePagar, PicturesOfEveryTab)
{
    // The suffix keeps the pictures of the two engines apart under different names.
    const QString motor = orlex::test::OnServer() ? QStringLiteral("-pg") : QString();
    for (const double chave : {2.0, 10.0}) {
        AbreAltera(chave, [&](TF_Titulo_Pagar_Detalhe *f) {
            TPageControl *p = f->PageControl1;
            for (int i = 0; i < p->PageCount(); ++i) {
                if (!p->Pages(i)->TabVisible())
                    continue;
                p->SetActivePageIndex(i);
                // The page is changed in code, so its change handler is called by hand, as a
                // user's click on the tab would do, and the events are run before the picture is
                // taken.
                f->PageControl1Change(p);
                QApplication::processEvents();
                const QString nome = QStringLiteral("TituloPagarDetalhe-%1-%2%3")
                                         .arg(chave, 0, 'f', 0)
                                         .arg(p->Pages(i)->Name(), motor);
                // An empty result means that no picture was saved; the message then names the
                // title and the tab.
                EXPECT_FALSE(orlex::test::SavePicture(f, nome).isEmpty()) << nome.toStdString();
            }
            Sai(f); // nothing changed: no question
        });
    }
}

} // namespace
