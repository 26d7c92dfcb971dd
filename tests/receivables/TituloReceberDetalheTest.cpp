// The receivable title detail on the demo database, as the list and other screens open it: a
// new title and an existing one from the list's buttons, a title opened read-only by another
// screen, the instalment button's refusal of an empty value, the correspondent and return-note
// panels, the save and leave of return mode, and the current row read again from the database
// without writing it.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "receivables/TituloReceberInterface.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the detail screen of a receivable title, mostly through the list's buttons, against a
// demo database opened anew for each case. SetUp gives the connection its user and company, then
// creates the two search forms and the list, whose Detalhe is the screen under test and whose
// Q_Titulo_Receber is the table it edits. A case queues a handler with script.OnModal before the
// click that opens the screen, because the checks have to run while it is open. The handler must
// also end the edit and close the screen, or the click does not return. Answers to messages are
// queued ahead in the same way.
class DetalheTitulo : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget, so this runs once, ahead of the
    // SetUp of the first case.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // Comes before any form is created; the read-only case also expects this registration to
        // make the title consultation available.
        orlex::receivables::RegisterReceivablesFormClasses();
        conexao = orlex::test::OpenDemoCopy();
        // User and company belong to the connection's context and are set before the forms exist.
        // Taking the first demo user requires that list not to be empty.
        conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        // The database component works on the test's own connection, so a transaction started on
        // base also covers what conexao executes and what Le reads.
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        // The globals only borrow the search forms; the fixture's unique_ptr members own them.
        // Both are set before the list is created.
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
    }
    void TearDown() override
    {
        // The list goes first, while the search forms and the connection still exist. The globals
        // are then cleared so that they do not dangle once the members are destroyed, and events
        // still queued are run before that happens.
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
    }
    // Reads on the same connection as the screen, so a value written inside an open transaction is
    // visible here before a commit. The return mode case depends on this.
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    // The first open title of the demo (lowest key).
    double PrimeiroTitulo()
    {
        // MIN gives one row holding NULL when there is no open title, so the key would come out as
        // 0 instead of failing here. The IsEmpty checks after AbreTitulo stop a case in that
        // situation.
        return Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE DATA_BAIXA IS NULL"))
            .toDouble();
    }

    // Members are destroyed in reverse order, so the connection, declared first, is released after
    // the database component and the forms that use it.
    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    // Plays the user: it runs the queued handler when a modal form opens and gives the queued
    // answers to messages. As a member it exists before SetUp creates the first form and still
    // during TearDown.
    orlex::test::TUiScript script;
};

TEST_F(DetalheTitulo, TheListOpensANewTitleWithTheInstalmentButtonAndAnOldOneWithout)
{
    // One detail object serves both openings, so the second pass also shows that the instalment
    // button, enabled for the insert, is disabled again for a stored title.
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe, tela);
    EXPECT_EQ(tela->Caption(), QStringLiteral("Detalhes do Título a Receber"));
    // Expectations inside a handler that did not run would fail nothing, so the flag proves that
    // the screen really opened. It is reset before the second opening.
    bool abriu = false;
    script.OnModal([&](TForm *f) {
        abriu = true;
        EXPECT_EQ(f, tela);
        // The screen edits the list's own query object, not a copy: the row being inserted here is
        // the list's row.
        EXPECT_EQ(tela->MainTable, lista->Q_Titulo_Receber);
        EXPECT_EQ(tela->MainTable->State(), dsInsert);
        EXPECT_TRUE(tela->b_parcela->Enabled());
        EXPECT_EQ(tela->PageControl1->ActivePage(), tela->TabSheet1);

        EXPECT_EQ(tela->lblSituacaoCobranca->Caption(), QStringLiteral("Nenhuma Ação"));
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-novo"));
        // The insert is dropped before leaving, so Sair has no unsaved title to ask about; no
        // answer is queued for such a question.
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_NovoClick(lista->B_Novo);
    EXPECT_TRUE(abriu);

    lista->AbreTitulo(PrimeiroTitulo(), 0);
    ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
    abriu = false;
    script.OnModal([&](TForm *) {
        abriu = true;
        // A title never sent for approval shows its creation moment as the approval's.
        const TDateTime criado =
            tela->MainTable->FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime();
        EXPECT_EQ(tela->E_DataAprova->Text(), DateTimeToStr(criado));
        EXPECT_EQ(tela->MainTable->State(), dsEdit);
        EXPECT_FALSE(tela->b_parcela->Enabled());
        // No correspondent account on the demo's titles: the panel stays hidden.
        EXPECT_FALSE(tela->Panel_Correspondente->Visible());
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_AlteraClick(lista->B_Altera);
    EXPECT_TRUE(abriu);
}

TEST_F(DetalheTitulo, AnotherScreenOpensTheTitleReadOnlyWithOnlySairEnabled)
{
    const double chave = PrimeiroTitulo();
    IConsultaTituloReceber *consulta = orlex::receivables::ConsultaTituloReceberRegistrada();
    ASSERT_NE(consulta, nullptr) << "registered with the receivables' screens";
    bool abriu = false;
    script.OnModal([&](TForm *f) {
        abriu = true;
        // The screen is opened behind the interface, so the handler takes it from the form passed
        // in and not from lista->Detalhe.
        auto *tela = static_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat(),
                  chave);
        EXPECT_TRUE(tela->B_Sair->Enabled());
        EXPECT_FALSE(tela->B_Grava->Enabled());
        EXPECT_FALSE(tela->b_parcela->Enabled());
        EXPECT_FALSE(tela->Grava1->Visible());
        // A shortcut of 0 means that no key is assigned, so the hidden save item cannot be reached
        // from the keyboard either.
        EXPECT_EQ(tela->Grava1->ShortCut(), 0);
        EXPECT_FALSE(tela->Novo1->Visible());
        // The data layer refuses an edit too, whatever a control would allow.
        EXPECT_ANY_THROW(tela->MainTable->Edit());
        tela->B_SairClick(tela->B_Sair); // closing asks nothing
    });
    consulta->ConsultaTituloReceber(nullptr, chave);
    EXPECT_TRUE(abriu);
    // The exact list also shows that no second modal form was opened on the way.
    EXPECT_EQ(script.ModalForms(), std::vector<QString>{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe")});

    // A key that names no title shows no detail.
    script.Answer(mrOk);
    // The result tells whether a title was shown. The message waits for its answer, which is why
    // mrOk is queued before the call.
    EXPECT_FALSE(orlex::receivables::ConsultaTituloReceber(nullptr, -5));
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Título a receber não encontrado."));
}

TEST_F(DetalheTitulo, InstalmentsRefuseAnEmptyValueWithoutTheGenerator)
{
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    bool gerou = false;
    // Takes the generator's place and records being called. The 0.0 only satisfies the signature,
    // since the refusal has to come before the hook is reached.
    tela->GeradorParcelas = [&](TF_Titulo_Receber_Novo_Detalhe &) {
        gerou = true;
        return 0.0;
    };
    script.OnModal([&](TForm *) {
        // Clear makes the value NULL, which is what the refusal is about, not a typed 0.
        tela->MainTable->FieldByName(QStringLiteral("VALOR"))->Clear();
        script.Answer(mrOk);
        tela->b_parcelaClick(tela->b_parcela);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Valor deve ser digitado !"));
        EXPECT_FALSE(gerou);
        EXPECT_FALSE(tela->gerou_parcela);
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_NovoClick(lista->B_Novo);
}

TEST_F(DetalheTitulo, ReloadingTheTitleTakesTheStoredRowWithoutWritingIt)
{
    const double chave = PrimeiroTitulo();
    lista->AbreTitulo(chave, 0);
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    // The screen is not opened in this case, so its table is assigned directly.
    tela->MainTable = lista->Q_Titulo_Receber;
    // Changes the row behind the query, which still holds the old discount. The key is a double
    // and is written with format 'f' and no decimals: the default format keeps six digits and
    // would turn 1234567 into 1.23457e+06.
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DESCONTO = 12.34"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     QString::number(chave, 'f', 0));
    tela->AtualizaTituloReceber();
    TQuery *q = lista->Q_Titulo_Receber;
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DESCONTO"))->AsFloat(), 12.34);
    // The new discount must arrive as the value read, not as a change of the user's; otherwise the
    // next save would write it back.
    EXPECT_FALSE(q->UpdatesPending());
    q->Cancel();
}

// The panel "Nota Entrada" shows the goods-return entry invoice of the title's invoice, and only
// for a title that has one.
TEST_F(DetalheTitulo, TheReturnNotePanelShowsOnlyForATitleWithAReturnNote)
{
    const double comNota = PrimeiroTitulo();
    // The next open title after the first: the same MIN with the lower key excluded. It gets no
    // invoice below and so serves as the opposite case.
    const double semNota =
        Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                          " WHERE DATA_BAIXA IS NULL AND SEQUENCIAL_TITULO_RECEBER > ") +
           QString::number(comNota, 'f', 0))
            .toDouble();
    // Builds the path from the title to its return note: relationship 901 links the title to
    // outgoing invoice 900, and entry invoice 70 points to that same 900. Invoice 900 is inserted
    // first because the other two refer to it. The panel is later checked for 811, the entry
    // invoice's number, not for its key 70. The last insert names no columns, so its values depend
    // on the table's column order.
    for (const QString &sql :
         {QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                         " NOTA_SAIDA, ESPECIE_NOTA, SERIE_NOTA) VALUES (900, 1, 45123, 'NFE', '1')"),
          QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA,"
                         " ESPECIE, SERIE, SEQUENCIAL_NOTA_SAIDA) VALUES (70, 811, 'NFE', '2', 900)"),
          QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER VALUES (901, ") +
              QString::number(comNota, 'f', 0) + QStringLiteral(", NULL, 900)")})
        conexao->Execute(sql);
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    struct Caso {
        const char *Nome;
        double Titulo;
        bool Mostra;
    };
    // The title with a note comes first, so the second pass also shows that the same screen hides
    // the panel again after having shown it.
    for (const Caso &caso : {Caso{"with a return note", comNota, true},
                             Caso{"without", semNota, false}}) {
        SCOPED_TRACE(caso.Nome);
        lista->AbreTitulo(caso.Titulo, 0);
        ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
        bool abriu = false;
        script.OnModal([&](TForm *) {
            abriu = true;
            QApplication::processEvents(); // the window's activation
            EXPECT_EQ(tela->Panel_NotaEntrada->Visible(), caso.Mostra);
            if (caso.Mostra) {
                EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString(),
                          QStringLiteral("811"));
            }
            tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        EXPECT_TRUE(abriu);
    }
}

// In return mode (a goods-return wizard holds the transaction): "&Grava" writes the title inside
// the wizard's open transaction, commits nothing and closes; "Sair" leaves a changed title without
// the save question. The wizard's rollback takes the write back.
TEST_F(DetalheTitulo, InReturnModeTheSaveCommitsNothingAndSairAsksNothing)
{
    const double chave = PrimeiroTitulo();
    const QString k = QString::number(chave, 'f', 0);
    // a revenue commitment, so that the save rules let the demo's title through
    conexao->Execute(QStringLiteral(
                         "UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = (SELECT"
                         " MIN(E.CODIGO_EMPENHO) FROM ORLEX_GER.EMPENHO E JOIN"
                         " ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO ="
                         " E.CODIGO_GRUPO_EMPENHO WHERE G.TIPO = 'R')"
                         " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     k);
    // Reads the stored column, not the screen's field, so it tells what really reached the
    // database at each step.
    auto observacao = [&] {
        return Le(QStringLiteral("SELECT OBSERVACAO FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                  k);
    };
    const QVariant antes = observacao();
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    // The screen asks this hook whether it is in return mode; here the answer is yes for both
    // passes.
    tela->ModoDevolucao = [] { return true; };
    struct Caso {
        const char *Nome;
        bool Grava;
    };
    for (const Caso &caso : {Caso{"save", true}, Caso{"leave", false}}) {
        SCOPED_TRACE(caso.Nome);
        lista->AbreTitulo(chave, 0);
        ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
        // Opened before the click, as the wizard would have it, so the save finds a transaction
        // that is not its own.
        base.StartTransaction(); // the wizard's
        bool fechou = false;
        script.OnModal([&](TForm *) {
            tela->MainTable->FieldByName(QStringLiteral("OBSERVACAO"))
                ->SetAsString(QStringLiteral("DEVOLUCAO DE MERCADORIA"));
            if (caso.Grava)
                tela->B_GravaClick(tela->B_Grava);
            else
                tela->B_SairClick(tela->B_Sair);
            // A modal result other than mrNone means that the button closed the screen. If it did
            // not, the handler closes it by hand, so the case fails at the check below instead of
            // hanging in the open form.
            fechou = tela->ModalResult() != mrNone;
            if (!fechou) {
                tela->MainTable->Cancel();
                tela->SetModalResult(mrCancel);
            }
        });
        lista->B_AlteraClick(lista->B_Altera);
        EXPECT_TRUE(fechou);
        EXPECT_TRUE(script.Shown().empty()) << "no question, no message";
        // Has to be an ASSERT: a save that committed would have ended the transaction, and the
        // Rollback below would have nothing to undo.
        ASSERT_TRUE(base.InTransaction()) << "the wizard's transaction stays open";
        // Read while the transaction is still open: after the save the new text is already there,
        // after Sair the old one.
        EXPECT_EQ(observacao(), caso.Grava ? QVariant(QStringLiteral("DEVOLUCAO DE MERCADORIA"))
                                           : antes);
        base.Rollback();
        EXPECT_EQ(observacao(), antes) << "nothing of it was committed";
        // The rollback undoes the database, not the query's state, so an edit still open is
        // cancelled before the next pass loads the title again.
        if (lista->Q_Titulo_Receber->State() != dsBrowse)
            lista->Q_Titulo_Receber->Cancel();
    }
}

// A manual title of a company that requires approval: sent (the report stored inside the same
// transaction), refused while awaiting, returned from approved to editing; a failing report
// leaves the stored situation and the screen as they were; a settled title is refused before
// any question.
TEST_F(DetalheTitulo, ManualTitlesAreSentForApprovalAndReturnedToEditing)
{
    const double chave = PrimeiroTitulo();
    const QString k = QString::number(chave, 'f', 0);
    // Meets the title's side of the conditions: manual, and in situation 'P', from which it can be
    // sent. The update below adds the obligation for the company that owns this title.
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D', MANUAL = 1,"
                                    " SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = ") + k);
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = 1"
                                    " WHERE CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA FROM"
                                    " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     k + QStringLiteral(")"));
    auto situacao = [&] {
        return Le(QStringLiteral("SELECT SITUACAO_APROVACAO FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE SEQUENCIAL_TITULO_RECEBER = ") + k).toString();
    };
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    std::vector<double> relatorios;
    bool falhaRelatorio = false;
    // Replaces the report. It throws before recording the key, so relatorios holds successful
    // reports alone and a failed attempt leaves it empty.
    tela->RelatorioAprovacao = [&](TDateTime, double titulo) {
        if (falhaRelatorio)
            throw Exception(QStringLiteral("disco cheio"));
        relatorios.push_back(titulo);
    };
    lista->AbreTitulo(chave, 0);
    ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
    script.OnModal([&](TForm *) {
        ASSERT_TRUE(tela->B_EnviarAprovacao->Visible());
        ASSERT_TRUE(tela->pnlSituacaoAprovacao->Visible());
        EXPECT_EQ(tela->B_EnviarAprovacao->Caption(), QStringLiteral("Enviar Aprovação"));
        EXPECT_EQ(tela->B_EnviarAprovacao->Hint(), QStringLiteral("Enviar Título para Aprovação"));

        // a failing report: nothing stored, the screen unchanged
        falhaRelatorio = true;
        // Two answers for two messages: Yes to the question, then OK to the error. That is why the
        // question is found at size() - 2 and the error as the last one.
        script.Answer(mrYes);
        script.Answer(mrOk);
        tela->B_EnviarAprovacaoClick(tela->B_EnviarAprovacao);
        EXPECT_EQ(script.Shown()[script.Shown().size() - 2].Request.Text,
                  QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?"));
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: disco cheio"));
        EXPECT_EQ(situacao(), QStringLiteral("P"));
        EXPECT_EQ(tela->B_EnviarAprovacao->Caption(), QStringLiteral("Enviar Aprovação"));

        // sent: stored "N" with its report, the panel yellow, the caption swapped
        falhaRelatorio = false;
        // One answer is enough, because a successful send shows no message after the question.
        script.Answer(mrYes);
        tela->B_EnviarAprovacaoClick(tela->B_EnviarAprovacao);
        EXPECT_EQ(situacao(), QStringLiteral("N"));
        // Exactly one key, although the button has been pressed twice: the failed attempt recorded
        // nothing.
        EXPECT_EQ(relatorios, std::vector<double>{chave});
        EXPECT_EQ(tela->B_EnviarAprovacao->Caption(), QStringLiteral("Retornar Edição"));
        EXPECT_EQ(tela->pnlSituacaoAprovacao->Caption(), QStringLiteral("Aguardando Aprovação"));
        EXPECT_EQ(tela->pnlSituacaoAprovacao->Color(), clYellow);
        EXPECT_TRUE(tela->E_UsuarioAprova->Text().isEmpty());

        // awaiting approval: refused before any question
        script.Answer(mrOk);
        // The caption already offers the return to editing, but while the situation is 'N' the
        // click is refused. Only the start of the message is compared.
        tela->B_EnviarAprovacaoClick(tela->B_EnviarAprovacao);
        EXPECT_TRUE(script.Last().Request.Text.startsWith(
            QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título!")));
        EXPECT_EQ(situacao(), QStringLiteral("N"));

        // approved outside: the button takes the approval back
        tela->MainTable->SetFieldAsRead(
            tela->MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO")), QStringLiteral("A"));
        // The loaded field and the stored row are set separately, so that both say 'A' before the
        // click. The field is set as read, which leaves no pending change on the title.
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A'"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = ") + k);
        script.Answer(mrYes);
        tela->B_EnviarAprovacaoClick(tela->B_EnviarAprovacao);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?"));
        // Closes the cycle: 'P' becomes 'N' on sending, 'A' on approval and 'P' again on return,
        // from where the title can be sent once more.
        EXPECT_EQ(situacao(), QStringLiteral("P"));
        EXPECT_EQ(tela->B_EnviarAprovacao->Caption(), QStringLiteral("Enviar Aprovação"));
        EXPECT_EQ(relatorios.size(), 1u) << "returning stores no report";

        // a settled title moves no more
        tela->MainTable->SetFieldAsRead(tela->MainTable->FieldByName(QStringLiteral("DATA_BAIXA")),
                                        tela->MainTable->FieldByName(QStringLiteral("DATA_EMISSAO"))->Value());
        // The issue date merely makes DATA_BAIXA non-null in the loaded row; the stored title
        // stays open. The one queued answer is for the refusal, so no question may come before it.
        script.Answer(mrOk);
        tela->B_EnviarAprovacaoClick(tela->B_EnviarAprovacao);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Operação não permitida! O Título já foi baixado."));
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_AlteraClick(lista->B_Altera);
}

// Without the company's obligation, or for a title that is not manual, neither button nor panel.
TEST_F(DetalheTitulo, NoApprovalButtonWithoutTheObligationOrForABilledTitle)
{
    // The title and the company's parameters stay as the demo has them; the sending cases first
    // have to set ORIGEM, MANUAL and the obligation.
    const double chave = PrimeiroTitulo();
    lista->AbreTitulo(chave, 0);
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    script.OnModal([&](TForm *) {
        EXPECT_FALSE(tela->B_EnviarAprovacao->Visible());
        EXPECT_FALSE(tela->pnlSituacaoAprovacao->Visible());
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_AlteraClick(lista->B_Altera);
}

// Sending stores the title's one-page report as its attachment, inside the same transaction.
TEST_F(DetalheTitulo, SendingStoresTheTitlesReportForTheApprover)
{
    const double chave = PrimeiroTitulo();
    const QString k = QString::number(chave, 'f', 0);
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D', MANUAL = 1,"
                                    " SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = ") + k);
    // Without a WHERE the obligation applies to all companies, so the title's company need not be
    // looked up.
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = 1"));
    lista->AbreTitulo(chave, 0);
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    script.OnModal([&](TForm *) {
        script.Answer(mrYes);
        // RelatorioAprovacao is left alone here, unlike in the case with the failing report, so
        // the screen's own report runs and stores the attachment.
        tela->B_EnviarAprovacaoClick(tela->B_EnviarAprovacao);
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_AlteraClick(lista->B_Altera);
    // Read after the edit was cancelled and the screen closed: the sending is stored on its own
    // and does not depend on saving the title.
    EXPECT_EQ(Le(QStringLiteral("SELECT SITUACAO_APROVACAO FROM ORLEX_FIN.TITULO_RECEBER"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = ") + k).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_ANEXO"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = ") + k).toInt(), 1);
}

} // namespace
