// The receivable title detail's pages on the demo database, as a user opens a title from the
// list: instructions added and removed (in reverse order for those that update the title),
// the settlement history's five sources and its currency summary to the cent, commissions
// and the commission-transfer panel, collection comments with their author rule, and
// observations saved with the title; each page pictured.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "receivables/U_Acompanhamento_Titulo_Receber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Tela = TF_Titulo_Receber_Novo_Detalhe;

// Shared ground for the page tests: each test gets its own connection, the list form and three
// open titles with rising keys. The pattern throughout is to register the handler or queue the
// answer on the script first and click afterwards, because the form or message comes up inside the
// click.
class PaginasTitulo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    // The form classes are registered and the connection bound as Data_Base before the first form
    // is created, and the two search forms stand in their globals before the list exists and is
    // shown. The user set in the connection's context is the one later expected as the author of
    // new rows, so it must be in place before a test writes.
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        conexao = orlex::test::OpenDemoCopy();
        usuario = orlex::test::DemoUsers().Users.first().Name;
        conexao->Context().User = usuario;
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
        // The three titles are the lowest keys still without DATA_BAIXA, each looked up above the
        // one before, so they are distinct and chave < outro < terceiro. A test that needs an
        // untouched title beside a changed one can rely on that, without fixed demo keys.
        chave = Le("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                   " WHERE DATA_BAIXA IS NULL")
                    .toDouble();
        outro = Le("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                   " WHERE DATA_BAIXA IS NULL AND SEQUENCIAL_TITULO_RECEBER > " +
                   Num(chave))
                    .toDouble();
        terceiro = Le("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                      " WHERE DATA_BAIXA IS NULL AND SEQUENCIAL_TITULO_RECEBER > " +
                      Num(outro))
                       .toDouble();
    }
    void TearDown() override
    {
        // The list goes first, while the search forms it may refer to are still alive. The globals
        // are cleared next, since the unique_ptr members that own those forms are destroyed only
        // after TearDown and the globals would otherwise dangle. Pending events are then delivered
        // while the connection still exists.
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
    }
    // Writes a key as plain digits for pasting into SQL. The default format of QString::number
    // keeps six significant digits, so 1234567 would come out as 1.23457e+06 and match no row.
    // Format 'f' with 0 decimals gives 1234567.
    static QString Num(double v) { return QString::number(v, 'f', 0); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    void Executa(const QString &sql) { conexao->Execute(sql); }
    // The title opened from the list's "Altera"; the action runs while the detail is shown,
    // then the detail is left without saving.
    void Abre(double titulo, const std::function<void(Tela *)> &acao)
    {
        // The title is loaded into the list first because the "Altera" click works on it, and
        // Detalhe is read only after that.
        lista->AbreTitulo(titulo, 0);
        // A failed ASSERT returns from Abre alone, not from the test that called it: the test goes
        // on with its next statement, with the failure already recorded.
        ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
        Tela *tela = lista->Detalhe;
        bool abriu = false;
        // The handler captures locals by reference, which holds because the modal form is shown
        // within the click below, before this function returns. A failed ASSERT inside acao leaves
        // only acao, so the cancel and the exit still run and the modal loop ends.
        script.OnModal([&](TForm *) {
            abriu = true;
            acao(tela);
            // Some actions leave the title in edit, as adding an instruction that updates it does.
            // The edit is dropped before the exit so that the form closes with nothing pending.
            if (tela->MainTable->State() != dsBrowse)
                tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        // Without this check a click that opened no form would skip the whole action, and the test
        // would pass with none of its expectations run.
        EXPECT_TRUE(abriu);
    }
    // A page brought to the front as the user's choice (the page change runs).
    static void Pagina(Tela *tela, TTabSheet *pagina)
    {
        // The page is made active before OnChange is called, so the handler finds the new page in
        // front. Tests depend on the handler's effects, such as the transfer panel that opens on
        // the commission page and collapses on the others.
        tela->PageControl1->SetActivePage(pagina);
        tela->PageControl1->OnChange(tela->PageControl1);
    }
    // Gives a title's stored state as one text, for comparing before and after. NVL makes null and
    // 0 read alike in the discount, the collection situation and the local company, so a discount
    // that goes from null to 0 counts as unchanged. The date's format does not matter, as the text
    // is only compared with another from this method.
    QString Titulo(double titulo)
    {
        return orlex::test::TextOf(
            *conexao, "SELECT VALOR || '|' || NVL(DESCONTO, 0) || '|' || DATA_VENCIMENTO || '|' ||"
                      " NVL(ID_SITUACAO_COBRANCA, 0) || '|' || NVL(CODIGO_EMPRESA_LOCAL, 0)"
                      " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                          Num(titulo));
    }

    // Declared first and so destroyed last: the database object and the forms below it go away
    // while the connection still exists.
    std::shared_ptr<orlex::engine::Connection> conexao;
    QString usuario;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    orlex::test::TUiScript script;
    // Keys are held as double, as the queries hand them over, and turned back to digits by Num.
    double chave = 0, outro = 0, terceiro = 0;
};

// ---- Instructions --------------------------------------------------------------------------

TEST_F(PaginasTitulo, InstructionsAddedAndRemovedInReverseOrderLeaveTheTitleAsBefore)
{
    // The three codes differ in what the dialog does with them. 901 and 902 both update the title,
    // so the deletion order applies to them; 902 also takes a complement, while 901 does not; 903
    // is the species change that the dialog refuses to save.
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO,"
            " CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES"
            " (901, 'PRORROGAR VENCIMENTO', 'X', 0, 'V', 1)");
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO,"
            " CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES"
            " (902, 'ALTERAR DESCONTO', 'T', 1, 'C', 1)");
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO,"
            " CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES"
            " (903, 'TROCAR ESPECIE', 'I', 0, 'V', 1)");
    // The right is withheld from every employee, so the test need not know which employee record
    // belongs to the demo user. It is granted the same way further down.
    Executa("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 0");
    const QString antes = Titulo(chave);
    const QString contar =
        "SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = " +
        Num(chave);
    // The demo title may already have instructions, so the later counts are relative to this one:
    // two lines added must read inicio + 2, and after the deletions inicio again.
    const int inicio = Le(contar).toInt();

    // One line through the dialog: the code typed, the complement when it takes one, saved.
    auto adiciona = [&](Tela *tela, const QString &codigo, const QString &complemento,
                        TDateTime momento) {
        // The clock is set for each line so that their order in time is certain: 46000.5 is noon
        // of 09/12/2025 and 46000.6 is 14:24 of the same day, which makes 902 the newer. The rule
        // that the newest must be deleted first rests on this order.
        conexao->Context().Clock = momento;
        // The code and the complement are captured by value, so the stored handler does not depend
        // on the parameters' lifetime.
        script.OnModal([&, codigo, complemento](TForm *f) {
            auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Caption(), QStringLiteral("Detalhes Instrução"));
            EXPECT_FALSE(d->AdrockDBDateTimeEdit1->Enabled())
                << "an edited title's instruction date is not typed";
            d->MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))
                ->SetAsString(codigo);
            // Setting the field through the dataset does not move the focus, so the exit handler
            // is called by hand. It has to run before the checks below, which look at its results:
            // the description beside the code and the state of the complement.
            d->DBEdit1Exit(d->DBEdit1);
            EXPECT_FALSE(d->DBText3->Caption().isEmpty()) << "the description beside the code";
            d->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
                ->SetAsString(QStringLiteral("pedido do cliente"));
            // An empty complement in the call stands for a code that takes none. The dialog then
            // stores "." in the field and keeps its edit disabled; for 902 the edit is enabled and
            // "10,00" is entered.
            if (complemento.isEmpty()) {
                EXPECT_EQ(d->MainTable->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(),
                          QStringLiteral("."));
                EXPECT_FALSE(d->DBEdit2->Enabled());
            } else {
                EXPECT_TRUE(d->DBEdit2->Enabled());
                d->MainTable->FieldByName(QStringLiteral("COMPLEMENTO"))->SetAsString(complemento);
            }
            d->B_Grava->Click();
        });
        tela->b_add_instrucao->Click();
    };

    Abre(chave, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet5);
        TQuery *q = tela->Q_Instrucao;
        adiciona(tela, QStringLiteral("901"), QString(), 46000.5);
        adiciona(tela, QStringLiteral("902"), QStringLiteral("10,00"), 46000.6);
        // The table and the page's query are both counted: the first shows that the rows were
        // written, the second that the page read them again after the dialog closed.
        EXPECT_EQ(Le(contar).toInt(), inicio + 2);
        EXPECT_EQ(q->RecordCount(), inicio + 2);
        EXPECT_EQ(orlex::test::TextOf(
                      *conexao,
                      "SELECT USUARIO_CRIACAO || '|' || COMPLEMENTO FROM"
                      " ORLEX_FIN.INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO_COBRANCA = 902"),
                  usuario + QStringLiteral("|10,00"));
        // Adding an instruction that updates the title leaves the title itself in edit. Abre
        // cancels that state at the end, which is why the stored row has to be right without the
        // title being saved.
        EXPECT_EQ(tela->MainTable->State(), dsEdit);

        // A species change is sent to its own screen; nothing is written.
        script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
            d->MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))
                ->SetAsInteger(903);
            // The answer is queued before the save because the message is shown inside it. Grava
            // is then called directly instead of through the button, so its exception ends in the
            // expectation and the dialog stays open for the steps after it.
            script.Answer(IDOK);
            EXPECT_ANY_THROW(d->Grava());
            EXPECT_TRUE(script.Last().Request.Text.startsWith(
                QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo")));
            EXPECT_EQ(script.Last().Request.Caption, QStringLiteral(".:: Atenção ::."));
            // The refused row is still pending in the dialog's dataset and has to be dropped
            // before leaving, otherwise the exit would meet an unsaved record.
            d->MainTable->Cancel();
            d->B_SairClick(d->B_Sair);
        });
        tela->b_add_instrucao->Click();
        EXPECT_EQ(Le(contar).toInt(), inicio + 2);

        // No employee right: nothing is deleted.
        q->Last();
        // One answer is enough here: the missing right is reported before any question is asked.
        // In the refusal further down the confirmation comes first, so two answers are queued
        // there.
        script.Answer(mrOk);
        tela->b_del_instrucao->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Usuário não possui permissão para excluir a Instrução !"));
        Executa("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1");

        // The older of the two that update the title waits for the newer.
        ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), 901));
        // The answers are used in the order queued: mrYes for the confirmation, mrOk for the
        // message that refuses. At this point 902 is newer and also updates the title, so 901 has
        // to wait.
        script.Answer(mrYes);
        script.Answer(mrOk);
        EXPECT_ANY_THROW(tela->b_del_instrucao->Click()) << "refused with a silent abort";
        EXPECT_TRUE(
            script.Last().Request.Text.startsWith(QStringLiteral("Exclusão Não Permitida!")));
        EXPECT_EQ(Le(contar).toInt(), inicio + 2);

        // Newest first: with 902 gone, 901 is the last one that updates the title and may go too.
        // The row is located anew in each round because the deletion changes the query's rows and
        // its position.
        for (int codigo : {902, 901}) {
            ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), codigo));
            script.Answer(mrYes);
            tela->b_del_instrucao->Click();
        }
        EXPECT_EQ(Le(contar).toInt(), inicio);
        EXPECT_EQ(q->RecordCount(), inicio);
    });
    // Read from the table after the detail was left with its edit cancelled, so what is compared
    // is the stored row and not values still held by the form.
    EXPECT_EQ(Titulo(chave), antes);
    // An answer left over would mean that a question or message the test counted on did not
    // appear.
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

// The enabled state of the instruction buttons depends on the current row. The four rows cover one
// condition each, and all use the same code, so only the row's own columns can make the
// difference.
TEST_F(PaginasTitulo, InstructionButtonsFollowRemittanceReturnAndApproval)
{
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO,"
            " CAMPO_MODIFICACAO, COMPLEMENTO, NECESSITA_APROVACAO) VALUES (911, 'PROTESTAR', 'P', "
            "0, 1)");
    // The remittance has key 1 and the return key 5; the instruction rows below refer to them by
    // these keys. Both are inserted first so that the references find their target.
    Executa("INSERT INTO ORLEX_FIN.REMESSA VALUES (1, 77, 46000)");
    Executa("INSERT INTO ORLEX_FIN.RETORNO VALUES (5, 46001)");
    const QString t = Num(outro);
    // remittance; return; approved (approval applies in the demo); plain, with a long remark
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA,"
            " SEQUENCIAL_TITULO_RECEBER, DATA, DATA_CRIACAO, SEQUENCIAL_REMESSA, "
            "SITUACAO_APROVACAO) VALUES"
            " (9001, 911, " +
            t + ", 46000, 46000.1, 1, 'P')");
    // Like the first row but tied to return 5 instead of a remittance. Both carry situation 'P',
    // so it is the link and not an approval that blocks their deletion.
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA,"
            " SEQUENCIAL_TITULO_RECEBER, DATA, DATA_CRIACAO, SEQUENCIAL_RETORNO, "
            "SITUACAO_APROVACAO) VALUES"
            " (9002, 911, " +
            t + ", 46000, 46000.2, 5, 'P')");
    // The approved row has neither remittance nor return and no remark. The first shows in its
    // empty NUMERO_REMESSA, the last is what makes its double click open nothing.
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA,"
            " SEQUENCIAL_TITULO_RECEBER, DATA, DATA_CRIACAO, SITUACAO_APROVACAO) VALUES"
            " (9003, 911, " +
            t + ", 46000, 46000.3, 'A')");
    // The remark is built with 501 characters, far beyond the 250 that the grid's column shows, so
    // the cut and the viewer can both be checked on this row.
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA,"
            " SEQUENCIAL_TITULO_RECEBER, DATA, DATA_CRIACAO, OBSERVACAO) VALUES"
            " (9004, 911, " +
            t + ", 46000, 46000.4, RPAD('x', 501, 'x'))");
    // The approval of a receivable instruction is kept in this table too, tied by
    // SEQUENCIAL_INSTRUCAO_RECEBER. It supplies the approver and the time shown for 9003: 46000.75
    // is 09/12/2025 plus three quarters of a day, hence 18:00:00.
    Executa(
        "INSERT INTO ORLEX_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO,"
        " SEQUENCIAL_INSTRUCAO_RECEBER, TIPO, USUARIO, DATA) VALUES (990001, 9003, 'A', 'GERENTE', 46000.75)");
    Abre(outro, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet5);
        TQuery *q = tela->Q_Instrucao;
        struct Caso {
            double linha;
            bool exclui, modifica;
        };
        // A remittance or a return blocks deletion but not change; approval does the opposite,
        // leaving deletion open and blocking change; the plain row allows both.
        for (const Caso &c : {Caso{9001, false, true}, Caso{9002, false, true},
                              Caso{9003, true, false}, Caso{9004, true, true}}) {
            // Moving to the row is all it takes for the buttons to be updated. The ASSERT matters:
            // if the row were not found, the buttons of another row would be judged.
            ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), c.linha));
            EXPECT_EQ(tela->b_del_instrucao->Enabled(), c.exclui) << c.linha;
            // The menu item has to agree with the button, or the menu would offer a deletion that
            // the button denies.
            EXPECT_EQ(tela->ExcluiInstrucao1->Enabled(), c.exclui) << c.linha;
            EXPECT_EQ(tela->b_mod_Instrucao->Enabled(), c.modifica) << c.linha;
        }
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 9003));
        EXPECT_EQ(q->FieldByName(QStringLiteral("USUARIO_APROVACAO"))->AsString(),
                  QStringLiteral("GERENTE"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_APROVACAO"))->AsString(),
                  QStringLiteral("09/12/2025 18:00:00"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("NUMERO_REMESSA"))->AsString(), QString());
        // An instruction without remark opens nothing; one of 501 characters scrolls.
        tela->DBGridInstrucao->OnDblClick(tela->DBGridInstrucao);
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 9004));
        // The grid gets a separate shortened field: of the 501 characters 250 are shown, and the
        // full remark is left to the viewer opened below.
        EXPECT_EQ(q->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString().size(), 250);
        script.OnModal([&](TForm *f) {
            auto *o = dynamic_cast<TF_Titulo_Receber_Novo_Observacao_Instrucao *>(f);
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->DBMemo1->ReadOnly());
            EXPECT_EQ(o->DBMemo1->Editor()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            EXPECT_EQ(o->B_OK->Caption(), QStringLiteral("&Sair"));
            orlex::test::SavePicture(o, QStringLiteral("titulo-receber-observacao-instrucao"));
            o->B_OK->Click();
        });
        tela->DBGridInstrucao->OnDblClick(tela->DBGridInstrucao);
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-instrucoes"));
    });
    // Two modal forms are the detail and one remark viewer. This is what proves that the double
    // click on 9003 opened nothing, since an extra form would make it three.
    EXPECT_EQ(script.ModalForms().size(), 2u);
}

// An instruction after which the title's updated value stands at 0 (the stored title as the
// instruction left it) makes the closing of the detail search the list again; one that leaves
// a balance does not.
TEST_F(PaginasTitulo, AnInstructionLeavingNothingToReceiveSearchesTheListAgainAtClosing)
{
    // ATUALIZA_TITULO is 0 here, so saving the instruction does not change the title by itself.
    // The test sets the value to 0 by SQL instead and so controls what balance the save finds.
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO,"
            " CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES"
            " (905, 'ABATIMENTO INTEGRAL', 'X', 0, 'V', 0)");
    struct Caso {
        const char *Nome;
        double Titulo;
        bool Zera;
    };
    // Each case has its own title, because the first one leaves its title stored with value 0.
    for (const Caso &caso :
         {Caso{"nothing left", outro, true}, Caso{"a balance left", terceiro, false}}) {
        SCOPED_TRACE(caso.Nome);
        int reaberturas = 0;
        // The list's query may also be opened while the title is being loaded or worked on.
        // Counting starts only at the end of the action, so just the openings caused by the
        // closing are seen.
        bool contando = false;
        lista->Q_Titulo_Receber->AfterOpen = [&](TDataSet *) {
            if (contando)
                ++reaberturas;
        };
        Abre(caso.Titulo, [&](Tela *tela) {
            Pagina(tela, tela->TabSheet5);
            script.OnModal([&](TForm *f) {
                auto *d = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
                d->MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))
                    ->SetAsInteger(905);
                d->DBEdit1Exit(d->DBEdit1);
                // The value goes to 0 after the code was accepted and before the save, so the save
                // is the step that meets a title with nothing left to receive.
                if (caso.Zera)
                    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 0"
                            " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                            Num(caso.Titulo));
                d->B_Grava->Click();
            });
            tela->b_add_instrucao->Click();
            // The save records its finding in this flag while the detail is still open; the effect
            // on the list comes only when the detail is closed.
            EXPECT_EQ(tela->gerou_abatimento_integral, caso.Zera);
            contando = true; // from here on: the closing
        });
        // The check asks whether the list was opened again, not how often, so a closing that opens
        // the query more than once still passes.
        EXPECT_EQ(reaberturas > 0, caso.Zera);
        // The handler refers to reaberturas and contando, which end with this round of the loop,
        // while the list lives on until TearDown. Left in place, it would write to dead variables
        // at the next opening.
        lista->Q_Titulo_Receber->AfterOpen = nullptr;
    }
}

// An instruction produced by a financial return is kept by that program: here its change and its
// deletion are refused with the return's message and the stored row stays as it was.
TEST_F(PaginasTitulo, AnInstructionOfAFinancialReturnIsNeitherChangedNorDeleted)
{
    const QString t = Num(outro);
    // The title gets the lowest code among the groups of type 'R', looked up so that no demo code
    // has to be fixed here. If there were none, MIN would give null and the column would be
    // emptied.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = (SELECT MIN(E.CODIGO_EMPENHO) "
            "FROM ORLEX_GER.EMPENHO E"
            " JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
            "WHERE G.TIPO = 'R') WHERE SEQUENCIAL_TITULO_RECEBER = " +
            t);
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO,"
            " CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES"
            " (904, 'ABATIMENTO DEVOLUCAO', 'X', 0, 'V', 0)");
    // The filled ID_BOLETIM_OCORRENCIA_DEV is what ties the row to a return. The complement is
    // ".", the same value the dialog stores for a code that takes none.
    Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, DATA_CRIACAO, COMPLEMENTO,"
            " OBSERVACAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (9005, 904, " +
            t + ", 46000, 46000.1, '.', 'da devolucao', 33)");
    // The right is granted so that the refusal of the deletion can come only from the link to the
    // return. Without it the missing permission would be reported first and the rule under test
    // would not be reached.
    Executa("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1");
    const QString devolucao = QStringLiteral(
        "Esta instrução foi gerada através da uma devolução financeira, utilize este programa "
        "(Devolução Financeira) para efetuar a manutenção da instrução.");
    // Count and remark in one text: "1|da devolucao" shows both that the row still exists and that
    // its remark was not overwritten.
    const QString linha = "SELECT COUNT(*) || '|' || MAX(OBSERVACAO) FROM ORLEX_FIN.INSTRUCAO_TITULO"
                          " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 9005";
    Abre(outro, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet5);
        TQuery *q = tela->Q_Instrucao;
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 9005));
        // changed through the dialog: its save refused
        script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao *>(f);
            d->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
                ->SetAsString(QStringLiteral("mudada aqui"));
            // The message appears during Grava, so its answer is queued first. The direct call
            // keeps the exception here, and the changed remark is then cancelled before the dialog
            // is left.
            script.Answer(mrOk);
            EXPECT_ANY_THROW(d->Grava());
            EXPECT_EQ(script.Last().Request.Text, devolucao);
            d->MainTable->Cancel();
            d->B_SairClick(d->B_Sair);
        });
        tela->b_mod_Instrucao->Click();
        EXPECT_EQ(orlex::test::TextOf(*conexao, linha), QStringLiteral("1|da devolucao"));
        // deleted: refused after the confirmation
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 9005));
        // The user confirms first and is refused afterwards, hence mrYes before mrOk. The refusal
        // ends in an exception that reaches the caller of Click.
        script.Answer(mrYes);
        script.Answer(mrOk);
        EXPECT_ANY_THROW(tela->b_del_instrucao->Click()) << "refused with a silent abort";
        EXPECT_EQ(script.Last().Request.Text, devolucao);
        EXPECT_EQ(orlex::test::TextOf(*conexao, linha), QStringLiteral("1|da devolucao"));
        // The row must still be in the page's query as well as in the table, or the user would see
        // a deletion that did not happen.
        EXPECT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 9005));
    });
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

// ---- Settlements and the currency summary --------------------------------------------------

class PaginasBaixa : public PaginasTitulo {
protected:
    // Builds the settlements of the first title on top of the base fixture, which must run first
    // because it provides the connection and the keys. In reais there are a receipt of 100.10, a
    // cheque of 50.25 and an invoice of 30.33, in dollars a receipt of 20.00, and two workflow
    // rows of 7 and 8 wait or are approved.
    void SetUp() override
    {
        PaginasTitulo::SetUp();
        conta =
            Le("SELECT MIN(SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE").toDouble();
        cheque = Le("SELECT MIN(SEQUENCIAL_CHEQUE_PRE) FROM ORLEX_FIN.CHEQUE_PRE").toDouble();
        const QString t = Num(chave);
        // Currency index 1 makes this a title in reais, which decides the panels shown and how the
        // summary is filled. The second summary case uses index 2, dollars.
        Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_INDICE = 1 WHERE "
                "SEQUENCIAL_TITULO_RECEBER = " +
                t);
        // The movement is dated 46001 and its receipt below 46000. The difference lets the history
        // test tell which of the two dates is shown as the settlement date.
        Executa(
            "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
            "CODIGO_EMPRESA,"
            " SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES"
            " (8001, 1, " +
            Num(conta) + ", 46001, 7, 'DOC-1', 100.10)");
        // No species and no document are given, to cover the history's fallback: the species comes
        // out empty and the document as "0".
        Executa("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                "CODIGO_EMPRESA,"
                " SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR) VALUES (8002, 1, " +
                Num(conta) + ", 46002, 20)");
        // a line in reais and one in dollars
        Executa("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                "SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, "
                "VALOR_LIQUIDO, DATA,"
                " MOEDA_RECEBIMENTO) VALUES (8001, " +
                t + ", 1, 99.00, 1.05, 0.10, 0.05, 100.10, 46000, 1)");
        // The receipt is in currency 2 with a rate of 5.1. The summary must keep it as 20.00 in
        // its own currency and not add 102 to the reais.
        Executa("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                "SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA, MOEDA_RECEBIMENTO, "
                "VALOR_COTACAO) VALUES"
                " (8002, " +
                t + ", 1, 20, 20.00, 46002, 2, 5.1)");
        Executa("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE,"
                " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA, "
                "MOEDA_RECEBIMENTO)"
                " VALUES (8101, " +
                t + ", 3, 50.25, 50.25, 46003, 1)");
        // This link leads from settlement 8101 to the demo cheque. Through it the history can show
        // the cheque's own number as the document.
        Executa("INSERT INTO ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE VALUES (8201, 8101, " + Num(cheque) +
                ")");
        // The remark of 300 characters is longer than the 240 the history shows, and the origin
        // 'LTP' is the one listed as "Pagar" where the other rows read "Receber".
        Executa("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, "
                "CODIGO_TIPO_BAIXA,"
                " VALOR_BRUTO, VALOR_LIQUIDO, DATA, OBSERVACAO, ORIGEM_LANCAMENTO) VALUES"
                " (" +
                t + ", 2, 30.33, 30.33, 46004, RPAD('o', 300, 'o'), 'LTP')");
        // Of the two workflow rows only the one with situation 'P' is listed, as waiting for
        // approval. The next one, with 'A', must stay out of the history.
        Executa("INSERT INTO ORLEX_GER.RECEBIMENTO_FATURA_WF (ID_RECEBIMENTO_FATURA_WF, "
                "SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_TIPO_BAIXA, SITUACAO, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES"
                " (1, " +
                t + ", 2, 'P', 7, 7, 46005)");
        Executa("INSERT INTO ORLEX_GER.RECEBIMENTO_FATURA_WF (ID_RECEBIMENTO_FATURA_WF, "
                "SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_TIPO_BAIXA, SITUACAO, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES"
                " (2, " +
                t + ", 2, 'A', 8, 8, 46006)");
    }
    double conta = 0, cheque = 0;
};

TEST_F(PaginasBaixa, TheSettlementHistoryJoinsItsFiveSources)
{
    // A title with lines, settled: its lines and the pending invoice settlement, no "BAI" row.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = 46006, VALOR_RECEBIDO = 1"
            " WHERE SEQUENCIAL_TITULO_RECEBER = " +
            Num(chave));
    // Five rows are expected, though not one from each source: two receipts, the cheque, the
    // invoice and the pending workflow row. The fifth source, the title itself, gives nothing as
    // long as there are settlement lines.
    Abre(chave, [&](Tela *tela) {
        TQuery *q = tela->Q_Baixa;
        ASSERT_EQ(q->RecordCount(), 5);
        EXPECT_TRUE(tela->TemBaixas());
        // A null documento means that the document is not compared in the loop; the cheque's
        // number is checked separately because it comes from the demo data.
        struct Linha {
            const char *especie, *documento, *situacao, *origem;
            double bruto, acrescimos, descontos, liquido;
        };
        // Rows are matched by position, so their order is part of the check; the settlement dates
        // rise from 46000 to 46005. In the first row the additions are 1.05 + 0.10 = 1.15, and
        // 99.00 + 1.15 - 0.05 gives the net 100.10.
        const Linha esperadas[] = {
            {"7", "DOC-1", "Aprovação", "Receber", 99.00, 1.15, 0.05, 100.10},
            {"", "0", "Aprovação", "Receber", 20, 0, 0, 20},
            {"PRE", nullptr, "Aprovação", "Receber", 50.25, 0, 0, 50.25},
            {"FAT", nullptr, "Aprovação", "Pagar", 30.33, 0, 0, 30.33},
            {"FAT", nullptr, "Aguardando Aprovação", "Receber", 7, 0, 0, 7},
        };
        int i = 0;
        // The index stays within the five expected rows because the record count was asserted
        // before the loop.
        for (q->First(); !q->Eof(); q->Next(), ++i) {
            const Linha &e = esperadas[i];
            EXPECT_EQ(q->FieldByName(QStringLiteral("ESPECIE"))->AsString(),
                      QString::fromUtf8(e.especie))
                << i;
            if (e.documento) {
                EXPECT_EQ(q->FieldByName(QStringLiteral("DOCUMENTO"))->AsString(),
                          QString::fromUtf8(e.documento));
            }
            EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO"))->AsString(),
                      QString::fromUtf8(e.situacao))
                << i;
            EXPECT_EQ(q->FieldByName(QStringLiteral("ORIGEM"))->AsString(),
                      QString::fromUtf8(e.origem))
                << i;
            EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat(), e.bruto, 1e-9)
                << i;
            EXPECT_NEAR(q->FieldByName(QStringLiteral("ACRESCIMOS"))->AsFloat(), e.acrescimos, 1e-9)
                << i;
            EXPECT_NEAR(q->FieldByName(QStringLiteral("DESCONTOS"))->AsFloat(), e.descontos, 1e-9)
                << i;
            EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat(), e.liquido, 1e-9)
                << i;
        }
        q->First();
        // The amount is shown with a decimal comma and both decimals, so the expected text is
        // "100,10" and not "100,1".
        EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->DisplayText(),
                  QStringLiteral("100.10").replace('.', ','));
        EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_LIQUIDACAO"))->AsFloat(), 46001)
            << "the movement's date";
        ASSERT_TRUE(q->Locate(QStringLiteral("ESPECIE"), QStringLiteral("PRE")));
        EXPECT_EQ(
            q->FieldByName(QStringLiteral("DOCUMENTO"))->AsString(),
            Le("SELECT NUMERO_CHEQUE FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = " +
               Num(cheque))
                .toString());
        // The cheque settlement has no bank movement behind it, so no settlement date is shown.
        EXPECT_TRUE(q->FieldByName(QStringLiteral("DATA_LIQUIDACAO"))->IsNull());
        ASSERT_TRUE(q->Locate(QStringLiteral("ORIGEM"), QStringLiteral("Pagar")));
        EXPECT_EQ(q->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().size(), 240);
        Pagina(tela, tela->TabSheet2);
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-recebimentos"));
    });

    // A title settled directly shows one "BAI" row with its value and received value.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = 46010, VALOR_RECEBIDO = VALOR - 1.5,"
            " USUARIO_BAIXA = 'CAIXA' WHERE SEQUENCIAL_TITULO_RECEBER = " +
            Num(outro));
    // This title has no settlement line, only DATA_BAIXA and the received value set above, so the
    // row is made from the title itself. A title of 1000 would show 1000 gross and 998.50 net.
    Abre(outro, [&](Tela *tela) {
        TQuery *q = tela->Q_Baixa;
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->FieldByName(QStringLiteral("ESPECIE"))->AsString(), QStringLiteral("BAI"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("USUARIO"))->AsString(), QStringLiteral("CAIXA"));
        const double valor = tela->MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat(), valor, 1e-9);
        // The tolerance is wider than in the line above because the difference is computed once in
        // the database and once here, and the two may differ in the last digits.
        EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat(), valor - 1.5, 1e-6);
    });
    // Once a settlement line exists, that row is gone.
    Executa(
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (" +
        Num(outro) + ", 2, 1, 1, 46010)");
    // The count is 1 as before, so the species has to be checked too: it shows that the invoice
    // line took the place of the title's own row and was not added to it.
    Abre(outro, [&](Tela *tela) {
        ASSERT_EQ(tela->Q_Baixa->RecordCount(), 1);
        EXPECT_EQ(tela->Q_Baixa->FieldByName(QStringLiteral("ESPECIE"))->AsString(),
                  QStringLiteral("FAT"));
    });
}

TEST_F(PaginasBaixa, TheCurrencySummaryAddsEachCurrencyToTheCent)
{
    Abre(chave, [&](Tela *tela) {
        TQuery *r = tela->Q_Resumo;
        ASSERT_FALSE(r->IsEmpty());
        // reais: line 100.10 + cheque 50.25 + invoice 30.33 (pending one left out)
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_N"))->AsFloat(), 180.68, 1e-9);
        // The dollar receipt is added in its own currency, without its rate. With a single receipt
        // in foreign currency the second total stays at 0.
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->AsFloat(), 20.00, 1e-9);
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_E2"))->AsFloat(), 0, 1e-9);
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR"))->AsFloat(), 180.68, 1e-9);
        EXPECT_EQ(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_N"))->DisplayText(),
                  QStringLiteral("180,68"));
        // The first foreign currency found is kept in this member and the second stays null, which
        // goes with only one foreign line being shown below.
        EXPECT_EQ(tela->MoedaInternacional1.toInt(), 2);
        EXPECT_TRUE(tela->MoedaInternacional2.isNull());
        // One receipt in dollars: only its line shows, captioned with its symbol.
        const QString cifra =
            Le("SELECT CIFRA FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = 2").toString();
        EXPECT_TRUE(tela->L_LiquidadoE1->Visible());
        EXPECT_EQ(tela->L_LiquidadoE1->Caption(),
                  QStringLiteral("Liquidado (") + cifra + QStringLiteral(") "));
        EXPECT_FALSE(tela->L_LiquidadoE2->Visible());
        EXPECT_FALSE(tela->pMoedaEstrangeira->Visible()) << "a title in reais";
        // With the foreign panel hidden the national one takes the full width of 608. When both
        // are shown, as in the dollar title further down, it shrinks to 409.
        EXPECT_EQ(tela->pMoedaNacional->Width(), 608);
    });

    // A dollar title settled by invoice through an exchange contract: reais at the contract's
    // rate, rounded to the cent; two receipts in dollars show both lines in dollars.
    const QString t = Num(outro);
    Executa(
        "UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_RECEBER = " +
        t);
    // The settlement gets the fixed key 7001 so that the exchange contract movement inserted next
    // can refer to it.
    Executa("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
            "SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (7001, " +
            t + ", 2, 10, 10.00, 46004)");
    // Ten dollars at 5.1234 make 51.234 reais, which the summary must show as 51.23.
    Executa("INSERT INTO ORLEX_FIN.MOVIMENTO_CONTRATO_CAMBIO VALUES (1, 7001, 10, 5.1234)");
    // The movements are worth 3 and 4 while the receipts tied to them are 1.11 each. The totals
    // can therefore come out right only if the receipt's value is used and not the movement's.
    Executa(
        "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
        " SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR) VALUES (8003, 1, " +
        Num(conta) + ", 46002, 3)");
    Executa(
        "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
        " SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR) VALUES (8004, 1, " +
        Num(conta) + ", 46002, 4)");
    for (const char *mov : {"8003", "8004"})
        Executa(
            "INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
            "SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA, MOEDA_RECEBIMENTO) VALUES (" +
            QString::fromLatin1(mov) + ", " + t + ", 1, 1.11, 1.11, 46002, 2)");
    Abre(outro, [&](Tela *tela) {
        TQuery *r = tela->Q_Resumo;
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_N"))->AsFloat(), 51.23, 1e-9);
        // The dollar total joins the invoice and both receipts: 10.00 + 1.11 + 1.11 = 12.22.
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->AsFloat(), 12.22, 1e-9);
        EXPECT_NEAR(r->FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR"))->AsFloat(), 0, 1e-9);
        const QString cifra =
            Le("SELECT CIFRA FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = 2").toString();
        EXPECT_TRUE(tela->L_LiquidadoE1->Visible());
        EXPECT_TRUE(tela->L_LiquidadoE2->Visible());
        // Both receipts are in the same currency, so the second line carries the dollar symbol as
        // well, instead of staying hidden as it did with one receipt.
        EXPECT_EQ(tela->L_LiquidadoE2->Caption(),
                  QStringLiteral("Liquidado (") + cifra + QStringLiteral(") "));
        EXPECT_TRUE(tela->pMoedaEstrangeira->Visible());
        EXPECT_TRUE(tela->pCotacao->Visible());
        EXPECT_EQ(tela->pMoedaNacional->Width(), 409);
        Pagina(tela, tela->TabSheet2);
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-resumo-moeda"));
    });
}

// ---- Negotiation, conversion, commission, cancelled settlements ----------------------------

TEST_F(PaginasTitulo, CommissionsConversionsAndBorderoFollowTheTitle)
{
    // The first title is the origin of a conversion and the other two are its destinations.
    // Commission, cancelled settlement and conversion type hang on the first; the bordero hangs on
    // the second.
    const QString a = Num(chave), b = Num(outro), c = Num(terceiro);
    // The settlement type that asks for a commission reversal. Its GERAR_ESTORNO_COMISSAO is what
    // decides whether the transfer panel appears: with 2 it lists the destination titles, with 0,
    // set later, it stays closed.
    Executa("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, "
            "GERAR_ESTORNO_COMISSAO)"
            " VALUES (90, 'CONVERSÃO COM ESTORNO', 'C', 2)");
    Executa(
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (" +
        a + ", 90, 5, 5, 46004)");
    // Both items belong to conversion 600, so one conversion has two destinations. That gives two
    // rows in the lists but only one conversion number to search for.
    Executa("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO,"
            " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) VALUES (1, 600, " + a + ", " + b + ")");
    Executa("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO,"
            " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) VALUES (2, 600, " + a + ", " + c + ")");
    // The figures agree with each other: 2.5 percent of 1234.50 is 30.8625, stored as 30.86. The
    // representative is taken from the demo data so that the company name shown beside the
    // commission can be found.
    Executa("INSERT INTO ORLEX_FIN.TITULO_CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, "
            "SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_EMPRESA, STATUS, VALOR_BASE, ALIQUOTA, VALOR_COMISSAO, CODIGO_REPRESENTANTE) "
            "VALUES"
            " (1, " +
            a +
            ", 1, 'Liberada', 1234.5, 2.5, 30.86, (SELECT MIN(CODIGO_REPRESENTANTE) FROM "
            "ORLEX_FIN.REPRESENTANTE))");
    Executa("INSERT INTO ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA VALUES (9101, 'T', " + a +
            ", 46000, 99.9, 'CAIXA', 46001)");
    // The associated company is filled in on purpose: with it neither the bank nor the factoring
    // button may be marked when the negotiation page is shown.
    Executa("INSERT INTO ORLEX_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, DATA, "
            "CODIGO_CARTEIRA, CODIGO_EMPRESA_COLIGADA)"
            " VALUES (70, 1, 46000, (SELECT MIN(CODIGO_CARTEIRA) FROM ORLEX_FIN.CARTEIRA), 2)");
    // Only the second title gets the bordero, so the negotiation page must be hidden for the first
    // and visible for the second.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_BORDERO = 70 WHERE "
            "SEQUENCIAL_TITULO_RECEBER = " +
            b);
    Abre(chave, [&](Tela *tela) {
        EXPECT_FALSE(tela->TabSheet4->TabVisible()) << "no bordero";
        ASSERT_EQ(tela->Q_Comissao->RecordCount(), 1);
        EXPECT_EQ(tela->Q_Comissao->FieldByName(QStringLiteral("VALOR_BASE"))->DisplayText(),
                  QStringLiteral("1.234,50"));
        EXPECT_FALSE(
            tela->Q_Comissao->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString().isEmpty());
        ASSERT_EQ(tela->Q_HistCancelamentoBaixa->RecordCount(), 1);
        EXPECT_EQ(
            tela->Q_HistCancelamentoBaixa->FieldByName(QStringLiteral("VALOR"))->DisplayText(),
            QStringLiteral("99,90"));
        Pagina(tela, tela->TabSheet8);
        EXPECT_EQ(tela->pnlComissaoTransferida->Align(), alClient);
        EXPECT_EQ(tela->lblComissaoTransferida->Caption(),
                  QStringLiteral("Comissão transferida para o(s) Título(s)"));
        const QString numeroB = Le("SELECT NUMERO_TITULO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                                   "SEQUENCIAL_TITULO_RECEBER = " +
                                   b)
                                    .toString();
        const QString numeroC = Le("SELECT NUMERO_TITULO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                                   "SEQUENCIAL_TITULO_RECEBER = " +
                                   c)
                                    .toString();
        // The memo's line breaks are turned into "\r" before comparing. Each destination gives one
        // line in the form "number, chave key", in the order of the conversion items, and the last
        // one ends with a break too.
        EXPECT_EQ(
            tela->mmComissaoTransferida->Text().replace(QStringLiteral("\n"), QStringLiteral("\r")),
            numeroB + QStringLiteral(", chave ") + b + QStringLiteral("\r") + numeroC +
                QStringLiteral(", chave ") + c + QStringLiteral("\r"));
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-comissao"));
        Pagina(tela, tela->TabSheet9);
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-cancelamentos"));
        Pagina(tela, tela->TabSheet1);
        EXPECT_EQ(tela->pnlComissaoTransferida->Height(), 0) << "collapsed on every page change";
        Pagina(tela, tela->TabConversao);
        EXPECT_EQ(tela->Q_Origem->RecordCount(), 2);
        EXPECT_EQ(tela->Q_Destino->RecordCount(), 2);
        // Two items share conversion 600, yet the number must be listed once. A second row would
        // mean that the conversion was entered once for each item.
        EXPECT_EQ(
            Le("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 50 AND NUMERO = 600").toInt(),
            1)
            << "the conversions listed under key 50";
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-conversao"));
    });
    // Without reversal the panel lists none; a bordero of an associated company sets neither
    // button.
    Executa(
        "UPDATE ORLEX_FIN.TIPO_BAIXA SET GERAR_ESTORNO_COMISSAO = 0 WHERE CODIGO_TIPO_BAIXA = 90");
    // The settlement itself is unchanged and only its type no longer asks for reversal. The title
    // is opened again so that the page works from the new setting.
    Abre(chave, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet8);
        EXPECT_EQ(tela->pnlComissaoTransferida->Height(), 0);
    });
    Abre(outro, [&](Tela *tela) {
        EXPECT_TRUE(tela->TabSheet4->TabVisible());
        EXPECT_FALSE(tela->rbBanco->Checked());
        EXPECT_FALSE(tela->rbFactoring->Checked());
        Pagina(tela, tela->TabSheet4);
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-negociacao"));
    });
}

// ---- Comments and observations -------------------------------------------------------------

TEST_F(PaginasTitulo, ACommentIsAddedModifiedByItsAuthorRefusedToOthersAndDeleted)
{
    const QString t = Num(chave);
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = (SELECT MIN(E.CODIGO_EMPENHO) "
            "FROM ORLEX_GER.EMPENHO E"
            " JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
            "WHERE G.TIPO = 'R')"
            " WHERE SEQUENCIAL_TITULO_RECEBER = " +
            t);
    // The text has 263 characters and a distinct ending, so a cut at the 200 characters shown in
    // the grid, in storage or on the way into the dialog, would be noticed.
    const QString longo = QString(260, QLatin1Char('a')) + QStringLiteral("fim");
    // The author may delete his own comments and nobody else's. The two settings give the refusal
    // and the deletion that follow in this test.
    Executa("UPDATE ORLEX_VEN.PARAMETROS SET BO_PERMITE_USUARIO_EXCLUIR = 1, "
            "BO_PERMITE_OUTROS_EXCLUIR = 0");
    // The query names no comment key, which works only because the title has a single comment
    // throughout this test.
    const QString comentario = "SELECT COMENTARIO FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                               t;
    Abre(chave, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet6);
        TQuery *q = tela->Q_Comentario;
        ASSERT_NE(tela->F_Acompanhamento_Titulo_Receber, nullptr);
        // Added without a situation.
        script.OnModal([&](TForm *f) {
            auto *d = dynamic_cast<TF_Acompanhamento_Titulo_Receber *>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Caption(), QStringLiteral("Acompanhamento de Cobrança"));
            EXPECT_FALSE(d->cbProxAcompanhamento->Checked());
            EXPECT_FALSE(d->DBEDATA_PROX_OCORRENCIA->Enabled()) << "no next date yet";
            // The box is clicked rather than set, so that its handler runs and enables the date of
            // the next contact.
            orlex::test::Click(d->cbProxAcompanhamento);
            EXPECT_TRUE(d->cbProxAcompanhamento->Checked());
            EXPECT_TRUE(d->DBEDATA_PROX_OCORRENCIA->Enabled());
            d->MainTable->FieldByName(QStringLiteral("COMENTARIO"))->SetAsString(longo);
            orlex::test::SavePicture(d, QStringLiteral("titulo-receber-acompanhamento-cobranca"));
            d->B_Grava->Click();
        });
        tela->b_add_adiciona->Click();
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(Le(comentario).toString(), longo) << "stored whole";
        EXPECT_EQ(q->FieldByName(QStringLiteral("COMENTARIO_MOSTRAR"))->AsString().size(), 200);
        EXPECT_TRUE(tela->MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"))->IsNull())
            << "a comment without situation leaves the title's as it was";
        EXPECT_TRUE(q->FieldByName(QStringLiteral("ID_ULTIMA_SITUACAO_COBRANCA"))->IsNull())
            << "the title had no situation before it";

        // Modified by its author: the whole text kept, the end changed.
        script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_Acompanhamento_Titulo_Receber *>(f);
            EXPECT_FALSE(d->chkModificarSituacaoCobranca->Checked());
            EXPECT_FALSE(d->dblcbSituacaoCobranca->Enabled());
            // The dialog has to load the stored text and not the grid's shortened one; otherwise
            // saving a small change would cut the comment to 200 characters.
            EXPECT_EQ(d->MainTable->FieldByName(QStringLiteral("COMENTARIO"))->AsString(), longo);
            d->MainTable->FieldByName(QStringLiteral("COMENTARIO"))
                ->SetAsString(longo + QStringLiteral("!"));
            d->B_Grava->Click();
        });
        tela->b_Mod_Comentario->Click();
        EXPECT_EQ(Le(comentario).toString(), longo + QStringLiteral("!"));

        // Another user's comment is refused with its message and changes nothing.
        Executa("UPDATE ORLEX_FIN.COMENTARIO_TITULO_RECEBER SET USUARIO = 'OUTRO' WHERE "
                "SEQUENCIAL_TITULO_RECEBER = " +
                t);
        // The author was changed directly in the table, behind the open query. It has to be read
        // again, or the form would still see the old author and allow the change.
        tela->Q_Comentario->Close();
        tela->Q_Comentario->Open();
        script.Answer(IDOK);
        // No handler is registered for this click: the refusal comes before the dialog is opened,
        // so the only thing to answer is the message.
        tela->b_Mod_Comentario->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de "
                                 "criação poderá altera-lo!"));
        EXPECT_EQ(script.Last().Request.Caption, QStringLiteral("Mensagem do Sistema"));
        // ... and not deleted by him either: only the author may.
        script.Answer(IDOK);
        tela->b_Del_comentario->Click();
        EXPECT_TRUE(script.Last().Request.Text.startsWith(
            QStringLiteral("Não foi possível excluir o comentário.")));
        EXPECT_EQ(q->RecordCount(), 1);
        // The comment is given back to the demo user, and the query read again, so that the
        // deletion below is done by its author.
        Executa("UPDATE ORLEX_FIN.COMENTARIO_TITULO_RECEBER SET USUARIO = '" + usuario +
                "' WHERE SEQUENCIAL_TITULO_RECEBER = " + t);
        tela->Q_Comentario->Close();
        tela->Q_Comentario->Open();
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-comentarios"));

        // Deleted by its author after the question.
        script.Answer(mrYes);
        tela->b_Del_comentario->Click();
        EXPECT_EQ(q->RecordCount(), 0);
        EXPECT_EQ(Le("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER WHERE "
                     "SEQUENCIAL_TITULO_RECEBER = " +
                     t)
                      .toInt(),
                  0);
    });
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

// The title's collection situation follows its latest comment, and an older comment's save
// leaves it alone; these save the title itself, so they need the list query's statements.
TEST_F(PaginasTitulo, TheTitleSituationFollowsTheLatestComment)
{
    // Without statements to write the title there is nothing to check, and the skip leaves the
    // test before it changes data.
    if (!lista->Q_Titulo_Receber->UpdateObject())
        GTEST_SKIP() << "the title list's write statements are not on this branch yet";
    const QString t = Num(chave);
    // The situation starts as null, so the values read later can come only from the comments added
    // here.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_SITUACAO_COBRANCA = NULL, CODIGO_EMPENHO = "
            "(SELECT MIN(E.CODIGO_EMPENHO)"
            " FROM ORLEX_GER.EMPENHO E JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = "
            "E.CODIGO_GRUPO_EMPENHO"
            " WHERE G.TIPO = 'R') WHERE SEQUENCIAL_TITULO_RECEBER = " +
            t);
    Executa("UPDATE ORLEX_VEN.PARAMETROS SET BO_PERMITE_USUARIO_EXCLUIR = 1");
    const QString situacao = "SELECT NVL(ID_SITUACAO_COBRANCA, 0) FROM ORLEX_FIN.TITULO_RECEBER "
                             "WHERE SEQUENCIAL_TITULO_RECEBER = " +
                             t;
    Abre(chave, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet6);
        // Adds one comment through the dialog with the given situation. The id is captured by
        // value for the handler, and an empty QVariant clears the field, which makes a comment
        // without situation.
        auto novo = [&](const QVariant &id) {
            script.OnModal([&, id](TForm *f) {
                auto *d = static_cast<TF_Acompanhamento_Titulo_Receber *>(f);
                d->MainTable->FieldByName(QStringLiteral("COMENTARIO"))
                    ->SetAsString(QStringLiteral("contato"));
                d->MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"))->SetValue(id);
                d->B_Grava->Click();
            });
            tela->b_add_adiciona->Click();
        };
        novo(1);
        EXPECT_EQ(Le(situacao).toInt(), 1);
        novo(QVariant());
        EXPECT_EQ(Le(situacao).toInt(), 1) << "a comment without situation";
        novo(3);
        EXPECT_EQ(Le(situacao).toInt(), 3);
        EXPECT_EQ(tela->lblSituacaoCobranca->Caption(), QStringLiteral("Protesto"));
        // An older comment's text changes; its situation does not move the title's.
        ASSERT_TRUE(tela->Q_Comentario->Locate(QStringLiteral("ID_SITUACAO_COBRANCA"), 1));
        script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_Acompanhamento_Titulo_Receber *>(f);
            d->MainTable->FieldByName(QStringLiteral("COMENTARIO"))
                ->SetAsString(QStringLiteral("contato corrigido"));
            d->B_Grava->Click();
        });
        tela->b_Mod_Comentario->Click();
        EXPECT_EQ(Le(situacao).toInt(), 3);
        // Deleting the latest puts back the situation recorded when it was inserted.
        tela->Q_Comentario->First();
        script.Answer(mrYes);
        tela->b_Del_comentario->Click();
        // The comment with situation 3 was added while the title stood at 1, so its deletion takes
        // the title back to 1.
        EXPECT_EQ(Le(situacao).toInt(), 1);
    });
}

TEST_F(PaginasTitulo, ObservationsAreSavedWithTheTitleAndAnEmptyRowVanishes)
{
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = (SELECT MIN(E.CODIGO_EMPENHO) "
            "FROM ORLEX_GER.EMPENHO E"
            " JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
            "WHERE G.TIPO = 'R')"
            " WHERE SEQUENCIAL_TITULO_RECEBER = " +
            Num(chave));
    // The page depends on this setting: 0 hides it and another value, 7 here, shows it. The title
    // is opened after each change so that the form meets the new value.
    Executa("UPDATE ORLEX.CONFIG_ORLEX SET CODIGO_COOPERATIVA = 0");
    Abre(chave, [&](Tela *tela) { EXPECT_FALSE(tela->TabSheet3->TabVisible()); });
    Executa("UPDATE ORLEX.CONFIG_ORLEX SET CODIGO_COOPERATIVA = 7");
    const QString contar = "SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_OBSERVACAO WHERE "
                           "SEQUENCIAL_TITULO_RECEBER = " +
                           Num(chave);
    // Abre is not used here because it cancels the title and leaves, while this case needs the
    // detail to be saved. The steps are the same otherwise, and the save button ends the modal
    // form.
    lista->AbreTitulo(chave, 0);
    Tela *tela = lista->Detalhe;
    script.OnModal([&](TForm *) {
        EXPECT_TRUE(tela->TabSheet3->TabVisible());
        Pagina(tela, tela->TabSheet3);
        TQuery *q = tela->Q_Observacao;
        tela->b_add_pagar->Click();
        q->FieldByName(QStringLiteral("DIA"))->SetAsString(QStringLiteral("15"));
        q->FieldByName(QStringLiteral("N_NOTA"))->SetAsString(QStringLiteral("4711"));
        q->FieldByName(QStringLiteral("SERIE"))->SetAsString(QStringLiteral("1"));
        q->FieldByName(QStringLiteral("VALOR"))->SetAsString(QStringLiteral("250,00"));
        q->Post();
        // The second row gets a day but no value. It is posted without complaint and then dropped,
        // so the count below stays at 1.
        tela->b_add_pagar->Click();
        q->FieldByName(QStringLiteral("DIA"))->SetAsString(QStringLiteral("16"));
        q->Post();
        EXPECT_EQ(q->RecordCount(), 1) << "a row without value is not kept";
        EXPECT_EQ(Le(contar).toInt(), 0) << "nothing written before the title is saved";
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-observacoes"));
        tela->B_Grava->Click();
    });
    lista->B_AlteraClick(lista->B_Altera);
    EXPECT_EQ(Le(contar).toInt(), 1);
    // The day, the invoice number and the value are stored in numbered text columns: OBSERVACAO1,
    // OBSERVACAO2 and OBSERVACAO4. The value keeps the text as typed, "250,00".
    EXPECT_EQ(
        orlex::test::TextOf(
            *conexao, "SELECT OBSERVACAO1 || '|' || OBSERVACAO2 || '|' || OBSERVACAO4 FROM"
                      " ORLEX_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = " +
                          Num(chave)),
        QStringLiteral("15|4711|250,00"));

    // Deleted at once.
    Abre(chave, [&](Tela *tela) {
        Pagina(tela, tela->TabSheet3);
        ASSERT_EQ(tela->Q_Observacao->RecordCount(), 1);
        // No answer is queued, so the button deletes without asking, and the table is already
        // empty while the detail is still open. Leaving without saving therefore does not bring
        // the row back.
        tela->b_exclui_pagar->Click();
        EXPECT_EQ(Le(contar).toInt(), 0);
    });
}

TEST_F(PaginasTitulo, TheBoletoPageAndTheCreditBureauPageShowTheirRows)
{
    const QString a = Num(chave);
    // The two boletos differ in origin and date. The later one, of 46001 with origin 'M', must
    // come first and be described as "Manual".
    Executa(
        "INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
        "SEQUENCIAL_TITULO_RECEBER,"
        " NOME_ARQUIVO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA) VALUES"
        " (990001, " +
        a + ", 'b1.pdf', 'CAIXA', 46000, 'A', 1500.5, NULL)");
    Executa(
        "INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
        "SEQUENCIAL_TITULO_RECEBER,"
        " NOME_ARQUIVO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA) VALUES"
        " (990002, " +
        a + ", 'b2.pdf', 'CAIXA', 46001, 'M', 1510, 'Juros do atraso')");
    Executa("INSERT INTO ORLEX_FIN.SERASA_PEFIN VALUES (1, 31, NULL, NULL)");
    Executa("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, ID_SERASA_PEFIN, "
            "CODIGO_EMPRESA,"
            " INDICADOR_TIPO_COMUNICADO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_BOLETO, "
            "NUMERO_TITULO) VALUES"
            " (1, 1, 1, 'B', 46000, 46030, 321.5, 'PEFIN-1')");
    // Both titles are tied to the same item 1, so the page lists two origin titles but a single
    // boleto.
    for (const QString &t : {a, Num(outro)})
        Executa("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO VALUES (" + t + ", 1, " + t +
                ")");
    Abre(chave, [&](Tela *tela) {
        ASSERT_EQ(tela->qryTituloReceberBoleto->RecordCount(), 2);
        EXPECT_EQ(tela->qryTituloReceberBoleto->FieldByName(QStringLiteral("DESCRICAO_ORIGEM"))
                      ->AsString(),
                  QStringLiteral("Manual"))
            << "newest first";
        Pagina(tela, tela->TabBoleto);
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-boleto"));
        Pagina(tela, tela->TabSerasa);
        EXPECT_EQ(tela->Q_OrigemSerasa->RecordCount(), 2);
        EXPECT_EQ(tela->Q_BoletoSerasa->RecordCount(), 1);
        EXPECT_TRUE(tela->btnVisualizaBoletoSerasa->Enabled());
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-serasa"));
    });
}

} // namespace
