// The customer history's credit pages on the follow-up fixture (cobranca-base.sql), on the
// engine of the test run, against a small stand-in of the history detail (a plain form with
// the page control, the sheets and the header's place for the credit panel): the credit
// settings' change with and without reason and evaluation date and its change-history row,
// the frozen limit, the rights in the screen and in the data layer, the block and unblock on
// each road, the role block, the replicated credit refresh's tries, and the session's pending
// work left alone by every action. Pictures of the pages go to ui-shots/.
#include "collection/HistoricoClienteCredito.h"
#include "collection/U_Historico_Cliente_Detalhe_Credito.h"
#include "collection/U_Historico_Cliente_Detalhe_Dialogos.h"

#include "partners/LimiteCreditoInterface.h"
#include "platform/db/DBTables.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

using namespace orlex::collection;
using orlex::test::TUiScript;

namespace {

// The history detail as its pages see it: a window, the customer's row, the sheets.
class TDetalheDeTeste : public IHistoricoClienteDetalhe {
public:
    // The form owns the sheets, the header panel and the query, so the raw pointers kept here are
    // valid as long as Form lives. Main gets its SQL but stays closed; the fixture's Mostra sets
    // the customer and opens it.
    TDetalheDeTeste()
    {
        Form.reset(TForm::Create(nullptr));
        Form->SetCaption(QStringLiteral("Histórico"));
        Form->SetClientWidth(1000);
        Form->SetClientHeight(640);
        Cabecalho = new TPanel(Form.get());
        Cabecalho->SetName(QStringLiteral("pnlCabecalho"));
        Cabecalho->SetParent(Form.get());
        Cabecalho->SetBounds(0, 0, 1000, 165);
        Cabecalho->SetAlign(alTop);
        Painel = new TPanel(Cabecalho);
        Painel->SetName(QStringLiteral("pnlCreditoCliente"));
        Painel->SetParent(Cabecalho);
        // The height of 120 is the panel's plain size, which the tests compare with: it stays 120
        // without the replicated refresh and becomes 163 with it.
        Painel->SetBounds(630, 0, 366, 120);
        Painel->SetBevelOuter(bvNone);
        Paginas1 = new TPageControl(Form.get());
        Paginas1->SetName(QStringLiteral("PageControl1"));
        Paginas1->SetParent(Form.get());
        Paginas1->SetBounds(0, 165, 1000, 475);
        Paginas1->SetAlign(alClient);
        // The order here fixes the indexes the tests use: Folhas[0] is the credit page, Folhas[1]
        // the change history and Folhas[2] the role blocks. The component names are what Pagina()
        // searches by.
        for (const auto &[nome, titulo] :
             {std::pair{"TabSheet10", "Crédito/Bloqueio"},
              std::pair{"TabSheet13", "Histório Alteração Crédito"},
              std::pair{"TabSheet11", "Bloqueios Entidades"}}) {
            auto *s = new TTabSheet(Form.get());
            s->SetName(QString::fromUtf8(nome));
            s->SetPageControl(Paginas1);
            s->SetCaption(QString::fromUtf8(titulo));
            Folhas.push_back(s);
        }
        Main = new TQuery(Form.get());
        Main->SetDatabaseName(QStringLiteral("Data_Base"));
        Main->SQL()->SetText(QStringLiteral(
            "SELECT CODIGO_CLIENTE, CGC, CGC_MATRIZ, ID_ENTIDADE, RAZAO_SOCIAL"
            "  FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    }
    TForm *Janela() override { return Form.get(); }
    TDataSet *Cliente() override { return Main; }
    QVariant EmpresaPadrao() const override { return 1; }
    int UtilizaBloqueioEntidade() const override { return BloqueioEntidade; }
    // The same day as the clocks set in the fixture's SetUp; the period below reaches 180 days to
    // each side of it.
    QDate DataAtual() const override { return QDate(2024, 5, 10); }
    QDate DataInicial() const override { return QDate(2023, 11, 12); }
    QDate DataFinal() const override { return QDate(2024, 11, 6); }
    bool ConsiderarRede() const override { return false; }
    TPageControl *Paginas() override { return Paginas1; }
    // Gives nullptr for a name that is not among the three sheets built in the constructor.
    TTabSheet *Pagina(const QString &nome) override
    {
        for (TTabSheet *s : Folhas)
            if (s->Name() == nome)
                return s;
        return nullptr;
    }
    TWinControl *PainelCredito() override { return Painel; }
    TDataSet *Produtos() override { return nullptr; }

    std::unique_ptr<TForm> Form;
    TPanel *Cabecalho = nullptr, *Painel = nullptr;
    TPageControl *Paginas1 = nullptr;
    std::vector<TTabSheet *> Folhas;
    TQuery *Main = nullptr;
    // Tests change this before Mostra; 0 makes the page of role blocks disappear.
    int BloqueioEntidade = 1;
};

class HistoricoCredito : public ::testing::Test {
protected:
    // Runs once for the whole suite, ahead of any SetUp, because the windows created there need
    // the application object.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        QFile fixture(orlex::test::TestData(QStringLiteral("collection/cobranca-base.sql")));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        Sessao->ExecuteScript(QString::fromUtf8(fixture.readAll()));
        const TDateTime agora = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
        Sessao->Context().Clock = agora;
        Sessao->Context().Empresa = 1;
        Sessao->Context().User = QStringLiteral("MSILVA");
        SetNowForTests(agora);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // Attached before the detail and the page are made, since their queries find the
        // connection by the name "Data_Base".
        Base.SetHandle(Sessao);
        Detalhe = std::make_unique<TDetalheDeTeste>();
        Pagina = std::make_unique<THistoricoClienteCredito>();
        Pagina->Cria(*Detalhe);
    }
    void TearDown() override
    {
        // The page goes first, because it was created on the detail's form and sheets and must not
        // be left with controls that are already gone.
        Pagina.reset();
        Detalhe.reset();
        SetNowForTests(std::nullopt);
    }

    // The detail's show on a customer, as the detail runs the page's steps.
    void Mostra(int cliente)
    {
        // The query is closed before the parameter changes, so that Open reads the new customer. A
        // test calls Mostra again after changing settings, rights or rows by SQL, as the page
        // would otherwise go on showing what it read before.
        Detalhe->Main->Close();
        Detalhe->Main->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(cliente);
        Detalhe->Main->Open();
        Pagina->AntesDoPeriodo();
        Pagina->DepoisDoPeriodo();
        Detalhe->Paginas1->SetActivePage(Detalhe->Folhas[0]);
        Pagina->AbrePagina(Detalhe->Folhas[0], true);
    }
    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql); }
    void Executa(const QString &sql) { Sessao->Execute(sql, {}); }
    // The field belongs to the page's own query and not to the detail's Main. Setting it is what
    // typing in the bound control would do, and the table stays as it was until the save.
    TField *Campo(const char *nome) { return Pagina->Q_Cliente->FieldByName(QLatin1String(nome)); }

    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    std::unique_ptr<TDetalheDeTeste> Detalhe;
    std::unique_ptr<THistoricoClienteCredito> Pagina;
};

TEST_F(HistoricoCredito, CreditSettingChangeWithoutReasonWritesTheRowAndItsHistory)
{
    Mostra(102);
    EXPECT_TRUE(Pagina->b_altera->Enabled());
    EXPECT_FALSE(Pagina->b_gravar->Enabled());
    EXPECT_FALSE(Pagina->DBEdit3->Enabled()); // change controls wait for "&Alterar"
    EXPECT_FALSE(Pagina->ckbIgnorarLimiteCreditoMatriz->Visible()); // no head office
    EXPECT_FALSE(Pagina->pnlAlteracaoLimite->Visible());
    Pagina->b_alteraClick();
    EXPECT_TRUE(Pagina->b_gravar->Enabled());
    EXPECT_TRUE(Pagina->DBEdit1->Enabled());
    EXPECT_FALSE(Pagina->SpdB_SolicitarCredito->Enabled()); // only with the credit-analysis control
    // Set through the dataset after "&Alterar" has opened the row for editing; the limit goes from
    // 30000 to 35000 and the block flag to 1.
    Campo("LIMITE_CREDITO")->SetAsFloat(35000);
    Campo("BLOQUEIO_LIMITE")->SetAsInteger(1);
    Pagina->b_gravarClick();
    // Joins the two edited values with two that were not edited, so a save that spoiled a
    // neighbouring column would fail here as well.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LIMITE_CREDITO || '/' || BLOQUEIO_LIMITE || '/' ||"
                                   " IGNORAR_LIMITE_CREDITO_MATRIZ || '/' || TIPO_LIMITE_PEDIDO"
                                   " FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 102"))
                  .toString(),
              QStringLiteral("35000/1/0/P"));
    // The history names the limit with its old and new value. In Oracle NULL joins as an empty
    // text, so NVL turns the missing reason into a visible "-".
    EXPECT_EQ(Valor(QStringLiteral("SELECT HISTORICO || '|' || USUARIO || '|' ||"
                                   " NVL(MOTIVO_ALT_LIMITE_CREDITO, '-')"
                                   " FROM ORLEX_FIN.HISTORICO_LIMITE_CREDITO WHERE CODIGO_CLIENTE = 102"))
                  .toString(),
              QStringLiteral("Limite de Crédito: 30.000,00 para 35.000,00|MSILVA|-"));
    EXPECT_FALSE(Pagina->b_gravar->Enabled());
    // The save must finish its own transaction; one left open would hold later work of the
    // session.
    EXPECT_FALSE(Sessao->InTransaction());
    // the change history page lists it for the last year
    Pagina->PaginaMudou(Detalhe->Folhas[1]);
    EXPECT_EQ(Pagina->Q_Historico_Alteracao->RecordCount(), 1);
    EXPECT_FALSE(Pagina->DBGridHistoricoAlteracao->Columns(3)->Visible()); // "Motivo" needs the setting
    // a change of the block days alone writes no history row
    Pagina->b_alteraClick();
    Campo("QUANTIDADE_DIAS_BLOQUEIO")->SetAsInteger(15);
    Pagina->b_gravarClick();
    // Still the one row from the first save, while the next check shows that the change of days
    // itself did reach the customer.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_LIMITE_CREDITO")).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT QUANTIDADE_DIAS_BLOQUEIO FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = 102"))
                  .toInt(),
              15);
}

TEST_F(HistoricoCredito, LimitChangeAsksForAReasonAndAnEvaluationDateWhenTheCompanyDoes)
{
    // Set before Mostra, so that the page already sees both settings when it is shown.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET SOLICITA_MOTIVO_ALT_LIMITE_CRE = 1,"
                           " PRAZO_AVALIACAO_CREDITO = 30 WHERE CODIGO_EMPRESA = 1"));
    Mostra(102);
    EXPECT_TRUE(Pagina->pnlAlteracaoLimite->Visible());
    TUiScript script;
    // Only a check box: no reason asked.
    Pagina->b_alteraClick();
    // This field is not one that needs a reason, so the save must go through although the company
    // asks for reasons; the empty script proves that no message came up.
    Campo("PARTICIPA_CREDITO")->SetAsInteger(1);
    Pagina->b_gravarClick();
    EXPECT_TRUE(script.Shown().empty());
    // The order limit: the reason dialog; 9 characters and a date before today are refused.
    Pagina->b_alteraClick();
    Campo("LIMITE_PEDIDO")->SetAsFloat(4000);
    // Two answers for the two refusals expected inside the dialog. They are queued before the
    // save, because b_gravarClick does not return until the modal window has closed.
    script.Answer(mrOk);
    script.Answer(mrOk);
    // Runs while the reason dialog is open and plays the user. A refused confirmation leaves the
    // dialog open, which is why the same handler can correct the entries and press again.
    script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Motivo *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), u"Motivo Alteração Limite Crédito");
        // 21 days are left in May after the 10th, so the 30 days of the setting end on 9 June.
        EXPECT_DOUBLE_EQ(d->Prazo(), EncodeDate(2024, 6, 9)); // today + 30 days
        d->edtMotivo->SetText(QStringLiteral("123456789"));
        orlex::test::Click(d->B_Confirmar);
        // The reason is now long enough, so the second refusal can only come from the date of 9
        // May.
        d->edtMotivo->SetText(QStringLiteral("Cliente ampliou as compras"));
        d->SetPrazo(EncodeDate(2024, 5, 9));
        orlex::test::Click(d->B_Confirmar);
        d->SetPrazo(EncodeDate(2024, 5, 10)); // today is accepted
        orlex::test::Click(d->B_Confirmar);
    });
    Pagina->b_gravarClick();
    // Exactly two messages: the third confirmation, with today's date, added none, and the modal
    // form itself is not counted.
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].Request.Text,
              u"Atenção! O Motivo alteração limite de crédito deverá possuir no mínimo 10 "
              u"caracteres. Por favor verifique.");
    EXPECT_EQ(script.Shown()[1].Request.Text,
              u"Atenção! A Data de avaliação não poderá ser menor que a data atual. Por favor "
              u"verifique.");
    // The stored date is the 10/05/2024 confirmed last, not the proposed 9 June, and the user is
    // the one of the connection.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LIMITE_PEDIDO || '|' || MOTIVO_ALT_LIMITE_CREDITO || '|'"
                                   " || TO_CHAR(PRAZO_AVALIACAO_DIAS, 'DD/MM/YYYY') || '|' ||"
                                   " USUARIO_ALT_LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = 102"))
                  .toString(),
              QStringLiteral("4000|Cliente ampliou as compras|10/05/2024|MSILVA"));
    // A limit that was NULL before is written as "(vazio)" in the history, and the reason is
    // repeated in the history row.
    EXPECT_EQ(Valor(QStringLiteral("SELECT HISTORICO || '|' || MOTIVO_ALT_LIMITE_CREDITO"
                                   " FROM ORLEX_FIN.HISTORICO_LIMITE_CREDITO WHERE CODIGO_CLIENTE = 102"))
                  .toString(),
              QStringLiteral("Limite p/ Pedido: (vazio) para 4.000,00|Cliente ampliou as compras"));
    // Still in evaluation: "No" drops the change.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET PRAZO_AVALIACAO_DIAS = DATE '2024-05-20'"
                           " WHERE CODIGO_CLIENTE = 102"));
    // Run again so that the page takes in the evaluation date just written to the table; with 20
    // May still ahead of 10 May, the limit counts as under evaluation.
    Pagina->AntesDoPeriodo();
    Pagina->b_alteraClick();
    Campo("LIMITE_CREDITO")->SetAsFloat(90000);
    // Refusing must undo the edit on both sides: the field shows 30000 again instead of 90000, and
    // the table never changed.
    script.Answer(mrNo);
    Pagina->b_gravarClick();
    EXPECT_EQ(script.Last().Request.Text,
              u"Atenção! O limite de crédito encontra-se ainda em período de avaliação! Deseja "
              u"realmente alterar o limite?");
    EXPECT_FALSE(Pagina->b_gravar->Enabled());
    EXPECT_DOUBLE_EQ(Campo("LIMITE_CREDITO")->AsFloat(), 30000);
    EXPECT_EQ(Valor(QStringLiteral("SELECT LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 102")).toInt(),
              30000);
    // The page, as a user sees it.
    Detalhe->Form->Show();
    // The form has to be shown before its picture is taken. This and the next picture are for
    // people to look at; nothing is compared with them.
    orlex::test::SavePicture(Detalhe->Form.get(), QStringLiteral("historico-credito-bloqueio"));
    Pagina->PaginaMudou(Detalhe->Folhas[1]);
    Detalhe->Paginas1->SetActivePage(Detalhe->Folhas[1]);
    orlex::test::SavePicture(Detalhe->Form.get(), QStringLiteral("historico-alteracao-credito"));
}

TEST_F(HistoricoCredito, FrozenLimitFollowsTheRightToChangeAndToUnfreezeIt)
{
    // Without the policy switched on, the history row below would not freeze anything on the page.
    Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET ATIVA_POLITICA_PONTUALIDADE = 1"));
    // Situation 'C', dated three days back, is the customer's latest entry and so the one that
    // freezes the limit.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE"
                           " (ID_HISTORICO_PONTUALIDADE, CODIGO_CLIENTE, DATA, USUARIO, SITUACAO,"
                           "  SEQUENCIAL_SITUACAO_CLIENTE) VALUES"
                           " (ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE.NEXTVAL, 102, SYSDATE - 3,"
                           "  'POLITICA', 'C', 11)"));
    Mostra(102);
    EXPECT_TRUE(Pagina->TabHistoricoPontualidade->TabVisible());
    EXPECT_EQ(Pagina->Q_HistoricoPontualidade->RecordCount(), 1);
    Pagina->b_alteraClick();
    // Without the right, editing opens the row but leaves the limit, the situation and the
    // unfreeze button locked.
    EXPECT_FALSE(Pagina->DBEdit1->Enabled());
    EXPECT_FALSE(Pagina->edtSituacaoCliente->Enabled());
    EXPECT_FALSE(Pagina->b_situacao->Enabled());
    EXPECT_FALSE(Pagina->btnDescongelar->Enabled());
    EXPECT_TRUE(Pagina->DBEdit3->Enabled()); // the other settings may change
    // Whatever the screen lets through, the save refuses the frozen limit.
    Campo("LIMITE_CREDITO")->SetAsFloat(1);
    // Post puts the value in the dataset's cache without passing through the disabled control, so
    // the next call tests the check of the data layer by itself.
    Pagina->Q_Cliente->Post();
    EXPECT_EQ(orlex::test::ErrorOf([&] { GravaCreditoCliente(Pagina->Q_Cliente, 1); }),
              u"Atenção! O limite de crédito do cliente está congelado pela política de "
              u"pontualidade: o limite e a situação não podem ser alterados.");
    // Called directly and not through the button, which is disabled: the right is checked again
    // where the work is done.
    EXPECT_EQ(orlex::test::ErrorOf([&] { DescongelaLimite(102, 11); }),
              u"O usuário MSILVA não tem permissão para descongelar o limite de crédito!");
    // Drops the cached limit of 1, which would otherwise still be pending when the page is used
    // again below.
    Pagina->Q_Cliente->CancelUpdates();

    // Given to the same user, so the difference in what follows comes from this one right.
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERM_AJUSTAR_LIMITE_CONGELADO = 1"
                           " WHERE USERNAME = 'MSILVA'"));
    Mostra(102);
    Pagina->b_alteraClick();
    EXPECT_TRUE(Pagina->DBEdit1->Enabled());
    EXPECT_TRUE(Pagina->btnDescongelar->Enabled());
    // Leaves the edit opened just above before the unfreeze is asked for.
    Pagina->Q_Cliente->Cancel();
    TUiScript script;
    script.Answer(mrYes);
    Pagina->btnDescongelarClick();
    EXPECT_EQ(script.Last().Request.Text, u"Deseja descongelar o limite de crédito do Cliente?");
    // Unfreezing adds a 'D' row and keeps the 'C' row, hence two records; the latest one decides,
    // so the button has nothing left to do and is disabled.
    EXPECT_EQ(Campo("SITUACAO_PONTUALIDADE")->AsString(), u"D");
    EXPECT_EQ(Pagina->Q_HistoricoPontualidade->RecordCount(), 2);
    EXPECT_FALSE(Pagina->btnDescongelar->Enabled());
    EXPECT_FALSE(Pagina->b_gravar->Enabled());
    EXPECT_FALSE(Sessao->InTransaction());
}

TEST_F(HistoricoCredito, RightsDisableTheButtonsAndTheDataLayerRefusesWithoutThem)
{
    // Changed before Mostra, because the page sets its buttons by the rights of the user at that
    // moment.
    Sessao->Context().User = QStringLiteral("JSOUZA"); // no credit, block or role rights
    Mostra(102);
    EXPECT_FALSE(Pagina->b_altera->Enabled());
    EXPECT_FALSE(Pagina->b_bloquear->Enabled());
    EXPECT_FALSE(Pagina->b_bloquear_entidade->Enabled());
    // "&Alterar" is disabled for this user, so the test opens the row on the dataset itself to
    // reach the save's own check.
    Pagina->Q_Cliente->Edit();
    Campo("LIMITE_CREDITO")->SetAsFloat(99000);
    Pagina->Q_Cliente->Post();
    EXPECT_EQ(orlex::test::ErrorOf([&] { GravaCreditoCliente(Pagina->Q_Cliente, 1); }),
              u"O usuário JSOUZA não tem permissão para alterar o crédito de clientes!");
    Pagina->Q_Cliente->CancelUpdates();
    // A minimal unblock request, just the customer and the type 'D'; the right is refused before
    // anything is written.
    ChamadaBloqueio chamada;
    chamada.CodigoCliente = 102;
    chamada.Tipo = QStringLiteral("D");
    EXPECT_EQ(orlex::test::ErrorOf([&] { ExecutaBloqueio(chamada); }),
              u"O usuário JSOUZA não tem permissão para bloquear ou desbloquear clientes!");
    EXPECT_EQ(orlex::test::ErrorOf([&] { GravaBloqueioEntidade(702, 1, QStringLiteral("X")); }),
              u"O usuário JSOUZA não tem permissão para bloquear ou desbloquear entidades!");
    // After the three refusals the table still holds the old limit, and no role block was
    // recorded.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 102")).toInt(),
              30000);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.HISTORICO_BLOQUEIO_ENTIDADE")).toInt(), 0);

    // With the credit-analysis control the limit goes through the credit request only.
    Sessao->Context().User = QStringLiteral("MSILVA");
    Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1"
                           " WHERE CODIGO_EMPRESA = 1"));
    Mostra(102);
    Pagina->b_alteraClick();
    EXPECT_FALSE(Pagina->DBEdit1->Enabled());
    EXPECT_TRUE(Pagina->SpdB_SolicitarCredito->Enabled());
    // As with the frozen limit, the value is forced past the disabled control to reach the rule in
    // the save.
    Campo("LIMITE_CREDITO")->SetAsFloat(99000);
    Pagina->Q_Cliente->Post();
    EXPECT_EQ(orlex::test::ErrorOf([&] { GravaCreditoCliente(Pagina->Q_Cliente, 1); }),
              u"Atenção! Com o controle de análise de crédito ativo, o limite de crédito é "
              u"alterado pela Solicitação de Crédito.");
}

TEST_F(HistoricoCredito, ReceiptGradeExitChecksTheGradeAndTheRateItsOwn)
{
    Mostra(102);
    Pagina->b_alteraClick();
    TUiScript script;
    // Both values are set before either exit runs, so each check sees a wrong neighbour. With rate
    // 5 and grade 150, DBEdit2Exit passes and DBEdit5Exit stops; 150 and 50 turn it round; 100 and
    // 100 show that the limit itself is allowed.
    const struct {
        double Taxa, Grau;
        bool TaxaPassa, GrauPassa;
    } casos[] = {
        {5, 150, true, false},  // the grade above 100 stops the grade's exit only
        {150, 50, false, true}, // the rate above 100 stops the rate's exit only
        {100, 100, true, true},
    };
    for (const auto &c : casos) {
        Campo("PERCENTUAL_MORA_DIARIA")->SetAsFloat(c.Taxa);
        Campo("GRAU_RECEBIMENTO")->SetAsFloat(c.Grau);
        // An answer is queued only where a message is due, so that none is left over for the next
        // case.
        if (!c.TaxaPassa)
            script.Answer(mrOk);
        EXPECT_EQ(Pagina->DBEdit2Exit(), c.TaxaPassa) << c.Taxa << " " << c.Grau;
        if (!c.GrauPassa)
            script.Answer(mrOk);
        EXPECT_EQ(Pagina->DBEdit5Exit(), c.GrauPassa) << c.Taxa << " " << c.Grau;
    }
    EXPECT_EQ(script.Last().Request.Text, u"O valor digitado não pode ser maior que 100%");
}

TEST_F(HistoricoCredito, PlainRoadBlocksAndUnblocksThroughTheReasonDialog)
{
    Mostra(101);
    EXPECT_EQ(Pagina->b_bloquear->Caption(), u"&Bloquear");
    TUiScript script;
    // The handler is set before the click because the dialog runs inside b_bloquearClick.
    // ASSERT_NE leaves just the lambda, so a window of another class fails the test without a null
    // pointer being used.
    script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Motivo_Bloqueio_Cliente *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), u"Informe o motivo...");
        EXPECT_EQ(d->v_tipo, u"B");
        // The dialog opens with reason 1 and the customer's current situation filled in; the steps
        // below replace both.
        EXPECT_EQ(d->cbBloqueioCliente->KeyValue().toInt(), 1);
        EXPECT_EQ(d->edit_situacao->Text(), u"1");
        EXPECT_EQ(d->L_situacao->Caption(), u"ATIVO");
        EXPECT_FALSE(d->cxCheckBox1->Visible());
        d->cbBloqueioCliente->SetKeyValue(2);
        d->edit_motivo->SetText(QStringLiteral("TITULOS EM ATRASO"));
        d->SetSituacaoAtual(3);
        d->edtObservacao->SetText(QStringLiteral("  Sem retorno do financeiro  "));
        orlex::test::SavePicture(d, QStringLiteral("historico-motivo-bloqueio"));
        orlex::test::Click(d->B_OK);
    });
    Pagina->b_bloquearClick();
    EXPECT_EQ(Pagina->b_bloquear->Caption(), u"Des&bloquear");
    // One text checks the whole row: the reason chosen, the situation from before the block, which
    // is kept by its sequential key (11) and not by the code 1 shown in the dialog, and the
    // observation without its outer blanks.
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO || '|' || MOTIVO || '|' || TIPO_MOTIVO || '|' ||"
                                   " SEQUENCIAL_SITUACAO_ANTERIOR || '|' || OBSERVACAO"
                                   " FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 101"))
                  .toString(),
              QStringLiteral("B|TITULOS EM ATRASO|2|11|Sem retorno do financeiro"));
    EXPECT_EQ(Campo("CODIGO_SITUACAO")->AsInteger(), 3); // the row shows the new situation
    EXPECT_EQ(Pagina->Q_Bloqueio->RecordCount(), 1);
    EXPECT_EQ(Pagina->Q_Bloqueio->FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString(), u"Bloqueado");
    // Unblock: reason 0, the current situation proposed; Cancel writes nothing.
    script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Motivo_Bloqueio_Cliente *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->v_tipo, u"D");
        EXPECT_EQ(d->cbBloqueioCliente->KeyValue().toInt(), 0);
        // Cancelling must leave the history at one row, which the count after the click confirms.
        orlex::test::Click(d->B_Cancela);
    });
    Pagina->b_bloquearClick();
    EXPECT_EQ(Pagina->Q_Bloqueio->RecordCount(), 1);
    script.OnModal([](TForm *m) {
        // static_cast is enough here, since the step before has already checked which dialog this
        // road opens.
        auto *d = static_cast<TF_Motivo_Bloqueio_Cliente *>(m);
        // The unblock proposes situation 3, the one that the block above saved.
        EXPECT_EQ(d->edit_situacao->Text(), u"3");
        orlex::test::Click(d->B_OK); // an empty reason is accepted
    });
    Pagina->b_bloquearClick();
    EXPECT_EQ(Pagina->b_bloquear->Caption(), u"&Bloquear");
    // Asks the data layer for the customer's block state, so the caption on the button is not the
    // only evidence.
    EXPECT_EQ(EstadoBloqueioCliente(101).Tipo, u"D");
    EXPECT_FALSE(Sessao->InTransaction());
}

TEST_F(HistoricoCredito, ManualUnblockRoadAsksForTheLimitAndMakesTheRequest)
{
    // These two settings together lead the unblock to the manual dialog instead of the plain
    // reason dialog of the test above.
    Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1,"
                           " APROVAR_DESBLOQ_INADIMPLENTE = 2 WHERE CODIGO_EMPRESA = 1"));
    Mostra(100); // blocked for reason 2
    EXPECT_EQ(Pagina->b_bloquear->Caption(), u"Des&bloquear");
    TUiScript script;
    // For the message about the limit of zero, which appears while the modal dialog is still open.
    script.Answer(mrOk);
    script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Desbloqueio_Manual *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), u"Desbloqueio Manual de Clientes");
        EXPECT_EQ(d->Edt_Motivo->Text(), u"LIBERADO"); // the first reason of class 1
        EXPECT_FALSE(d->CbBloqueioCliente->Enabled());
        EXPECT_DOUBLE_EQ(d->Edt_LimiteSolicitado->Value(), 50000);
        EXPECT_FALSE(d->Lbl_LimiteAguardandoAprovacao->Visible());
        EXPECT_TRUE(d->Edt_LimiteSolicitado->Enabled());
        orlex::test::SavePicture(d, QStringLiteral("historico-desbloqueio-manual"));
        // Zero is the edge of the rule "greater than 0"; the message closes, the dialog stays and
        // takes the second value.
        d->Edt_LimiteSolicitado->SetValue(0);
        orlex::test::Click(d->B_OK); // refused, stays open
        d->Edt_LimiteSolicitado->SetValue(42000);
        orlex::test::Click(d->B_OK);
    });
    Pagina->b_bloquearClick();
    EXPECT_EQ(script.Shown().front().Request.Text,
              u"Atenção! O Campo Limite Solicitado deve ser maior que 0 (Zero).");
    EXPECT_EQ(EstadoBloqueioCliente(100).Tipo, u"D");
    // The 42000 is not granted by the unblock: the customer's limit stands at 0, and the amount
    // waits in a request of origin 'DM' with situation 'P'.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 100")).toInt(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR_SOLICITADO || '|' || MOTIVO FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE CODIGO_CLIENTE = 100 AND ORIGEM = 'DM' AND SITUACAO = 'P'"))
                  .toString(),
              QStringLiteral("42000|Cliente INADIMPLENTE"));
    // The page must have read the row again, since the 0 was written by the unblock and not typed
    // in this field.
    EXPECT_DOUBLE_EQ(Campo("LIMITE_CREDITO")->AsFloat(), 0);
    EXPECT_FALSE(Sessao->InTransaction());
}

TEST_F(HistoricoCredito, NetworkCheckOfAnUnblockMayStopIt)
{
    // The first setting brings in the customer's network, the second the search for overdue
    // titles; the customer also needs the block inserted below, or the button would block instead
    // of unblock.
    Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET DESBLOQUEIO_REDE = 1,"
                           " VALIDAR_EXISTENCIA_TITULOS_VEN = 1 WHERE CODIGO_EMPRESA = 1"));
    // Branch 104's title is overdue: the network of branch 101 has it.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO,"
                           " CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES"
                           " (ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, 101, SYSDATE - 1, 'B',"
                           " 'INADIMPLENTE', 2, 'MSILVA')"));
    Mostra(101);
    // Adds up what the network already has overdue. The title is inserted only when that is
    // nothing: it belongs to customer 104 and fell due on 01/04/2024, before the fixture's today.
    const int vencidos = TitulosVencidosRede(LeClienteBloqueio(101)) +
                         ChequesDevolvidosRede(LeClienteBloqueio(101));
    if (vencidos == 0)
        Executa(QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
            " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, CODIGO_CLIENTE,"
            " CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE,"
            " ID_ESPECIE_COBRANCA) SELECT 990, 1, 1, 1, '990', 'M', 104, 1, DATE '2024-03-01',"
            " DATE '2024-04-01', 500, 1, MIN(ID_ESPECIE_COBRANCA) FROM ORLEX_FIN.ESPECIE_COBRANCA"
            " WHERE TIPO IN ('CO', 'CA')"));
    // Checks the test's own premise; without an overdue title or returned cheque the question
    // would not be asked, and the rest would prove nothing.
    ASSERT_GT(TitulosVencidosRede(LeClienteBloqueio(101)) + ChequesDevolvidosRede(LeClienteBloqueio(101)), 0);
    // Taken after the block row was added, so an equal count later means that the refused unblock
    // wrote nothing.
    const int antes = Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE")).toInt();
    TUiScript script;
    // Only the OK button is needed, so the dialog is handled through its base class TFilter. The
    // network question follows once the dialog is confirmed.
    script.OnModal([](TForm *m) { orlex::test::Click(static_cast<TFilter *>(m)->B_OK); });
    script.Answer(mrNo);
    Pagina->b_bloquearClick();
    EXPECT_EQ(script.Last().Request.Caption, u"Confirme");
    EXPECT_EQ(script.Last().Request.Text,
              u"Atenção: Existem títulos em atraso ou cheques devolvidos para clientes desta "
              u"rede.\n\nConfirmar operação?");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE")).toInt(), antes);
    // The second round needs its own window handler and answer, and differs from the first just in
    // the Yes.
    script.OnModal([](TForm *m) { orlex::test::Click(static_cast<TFilter *>(m)->B_OK); });
    script.Answer(mrYes);
    Pagina->b_bloquearClick();
    EXPECT_EQ(EstadoBloqueioCliente(101).Tipo, u"D");
}

TEST_F(HistoricoCredito, BlocksLeaveTheSessionsPendingWorkToItsOwner)
{
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_BLOQUEAR_ENTIDADE = 1"
                           " WHERE USERNAME = 'MSILVA'"));
    Mostra(102);
    // Stands for work the session already has open; the phone number written next is the witness
    // for whether that work was committed behind its back.
    Base.StartTransaction();
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET FONE = '4333334444' WHERE CODIGO_CLIENTE = 103"));
    TUiScript script;
    script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Motivo_Bloqueio_Cliente *>(m);
        ASSERT_NE(d, nullptr);
        orlex::test::Click(d->B_OK);
    });
    Pagina->b_bloquearClick(); // unblock of 102
    script.OnModal([](TForm *m) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lbAcao->Caption(), u"Bloquear");
        d->edMotivo->SetText(QStringLiteral("PROTESTO"));
        orlex::test::Click(d->B_OK);
    });
    Pagina->b_bloquear_entidadeClick();
    // The page reads on the same connection, so it shows the role block although nothing has been
    // committed.
    EXPECT_EQ(Pagina->Q_Bloqueio_Entidade->RecordCount(), 1);
    EXPECT_TRUE(Base.InTransaction()); // nothing was committed under the session's work
    // One rollback must take back three things: the unblock of 102, the role block and the phone
    // of 103. A commit inside either action would leave something behind and fail one of the next
    // checks.
    Base.Rollback();
    EXPECT_EQ(EstadoBloqueioCliente(102).Tipo, u"B");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.HISTORICO_BLOQUEIO_ENTIDADE")).toInt(), 0);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT FONE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 103")).isNull());

    // Alone, the role block is its own work, committed; the grid shows it.
    script.OnModal([](TForm *m) {
        auto *d = static_cast<TF_Historico_Cliente_Detalhe_Bloqueio_Entidade *>(m);
        d->DBLookupComboBox1->SetKeyValue(2);
        // Setting the key in code is not the user leaving the field, so the exit handler is called
        // by hand to let the dialog follow the chosen role.
        d->DBLookupComboBox1Exit(d->DBLookupComboBox1);
        d->edMotivo->SetText(QStringLiteral("PROTESTO"));
        orlex::test::SavePicture(d, QStringLiteral("historico-bloqueio-entidade"));
        orlex::test::Click(d->B_OK);
    });
    Pagina->b_bloquear_entidadeClick();
    EXPECT_FALSE(Base.InTransaction());
    // Role 2 of entity 702 is blocked, while role 1, whose block was rolled back, has no state at
    // all.
    EXPECT_EQ(EstadoBloqueioEntidade(702, 2), u"B");
    EXPECT_EQ(EstadoBloqueioEntidade(702, 1), u"");
    Detalhe->Form->Show();
    Detalhe->Paginas1->SetActivePage(Detalhe->Folhas[2]);
    orlex::test::SavePicture(Detalhe->Form.get(), QStringLiteral("historico-bloqueios-entidades"));
    // Without the role-block setting the page is hidden.
    Detalhe->BloqueioEntidade = 0;
    Mostra(102);
    EXPECT_FALSE(Detalhe->Folhas[2]->TabVisible());
}

// The replicated credit refresh, its procedure replaced for the test by one that counts its
// calls and fails or answers as told.
class HistoricoCreditoReplicado : public HistoricoCredito {
protected:
    void SetUp() override
    {
        // The suite must be up before the setting is written and the routine is looked up.
        HistoricoCredito::SetUp();
        Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1"
                               " WHERE CODIGO_EMPRESA = 1"));
        auto &registro = orlex::engine::RoutineRegistry::Instance();
        const orlex::engine::Routine *original =
            registro.Find(QStringLiteral("ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE"));
        ASSERT_NE(original, nullptr);
        // Kept as a copy and not as the pointer found, because registering the replacement under
        // the same name may change what the pointer refers to.
        Original = *original;
        // Starting from a copy keeps the name and the other details of the routine, so callers
        // find it as before; just Call is exchanged.
        orlex::engine::Routine contada = Original;
        contada.Call = [this](orlex::engine::Connection &c, QVector<QVariant> &args) -> QVariant {
            // Counted before the failure is thrown, so failed tries are counted too.
            ++Chamadas;
            // A database error as a broken remote link would give it; with Falha off, the call
            // goes on to the real procedure.
            if (Falha)
                throw EDatabaseError(QStringLiteral("ORA-02068: following severe error from RPL"), 2068);
            return Original.Call(c, args);
        };
        registro.Register(contada);
    }
    void TearDown() override
    {
        // The registry is shared by the whole process and the replacement points to this fixture,
        // so the original goes back before the fixture is taken down.
        orlex::engine::RoutineRegistry::Instance().Register(Original);
        HistoricoCredito::TearDown();
    }
    orlex::engine::Routine Original;
    int Chamadas = 0;
    bool Falha = false;
};

TEST_F(HistoricoCreditoReplicado, FailingTriesWaitOnTheTimerAndNeverTouchThePendingWork)
{
    // Set before Mostra, because the first try already happens while the customer is being shown.
    Falha = true;
    Base.StartTransaction();
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET FONE = '4333334444' WHERE CODIGO_CLIENTE = 103"));
    Mostra(102);
    // One try at show; the panel is open at once with what the history holds (nothing yet).
    EXPECT_EQ(Chamadas, 1);
    EXPECT_TRUE(Pagina->TimerAtualizaCredito->Enabled());
    EXPECT_TRUE(Pagina->Q_Credito_Cliente->Active());
    EXPECT_TRUE(Pagina->pnlObservacaoAtualizacao->Visible());
    // Higher than the plain 120, to make room for the note about the refresh.
    EXPECT_EQ(Detalhe->Painel->Height(), 163);
    EXPECT_EQ(Pagina->Q_Credito_Cliente->FieldByName(QStringLiteral("SITUACAO_ATUALIZACAO"))->AsInteger(), 0);
    EXPECT_EQ(Pagina->mmObservacaoAtualizacao->Font()->Color(), clRed);
    // The timer's handler is called directly, so the test does not have to wait for the interval.
    Pagina->TimerAtualizaCreditoTimer();
    EXPECT_EQ(Chamadas, 2);
    EXPECT_TRUE(Pagina->TimerAtualizaCredito->Enabled());
    Pagina->TimerAtualizaCreditoTimer();
    EXPECT_EQ(Chamadas, 3);
    EXPECT_FALSE(Pagina->TimerAtualizaCredito->Enabled()); // three tries, then it stops
    // One more tick after the timer has stopped must not call the procedure: the limit of three is
    // kept by the handler as well as by the timer's Enabled.
    Pagina->TimerAtualizaCreditoTimer();
    EXPECT_EQ(Chamadas, 3);
    // Three database errors have passed, yet the session's transaction is still open and its phone
    // number is still in place; handling a failed try with a rollback would lose both.
    EXPECT_TRUE(Base.InTransaction());
    EXPECT_EQ(Valor(QStringLiteral("SELECT FONE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 103")).toString(),
              QStringLiteral("4333334444"));
    Base.Rollback();
}

TEST_F(HistoricoCreditoReplicado, ARefreshAtTheFirstTryIsTheOnlyCallAndFillsThePanel)
{
    Base.StartTransaction();
    Mostra(102);
    EXPECT_EQ(Chamadas, 1);
    // The first try succeeded, so there is no reason for the timer to run and the count stays at
    // 1.
    EXPECT_FALSE(Pagina->TimerAtualizaCredito->Enabled());
    EXPECT_DOUBLE_EQ(Pagina->Q_Credito_Cliente->FieldByName(QStringLiteral("VALOR_CREDITO_TOTAL"))->AsFloat(), 30000);
    EXPECT_EQ(Pagina->mmObservacaoAtualizacao->Font()->Color(), clBlack);
    EXPECT_TRUE(Base.InTransaction()); // the refresh joined the open work, committing nothing
    Base.Rollback();
    // The row written by the refresh went away with the rollback, which shows that it was part of
    // the open transaction.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL")).toInt(), 0);
    // Outside any work it is committed at once.
    Mostra(102);
    // Shown again with no transaction open, the refresh leaves exactly one row and nothing
    // pending.
    EXPECT_FALSE(Base.InTransaction());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL")).toInt(), 1);
    Detalhe->Form->Show();
    orlex::test::SavePicture(Detalhe->Form.get(), QStringLiteral("historico-painel-credito-replicado"));
}

TEST_F(HistoricoCredito, PlainPanelShowsTheCustomerOrItsNetwork)
{
    Mostra(101); // a branch: the network's column unless the head office's limit is ignored
    EXPECT_FALSE(Pagina->pnlObservacaoAtualizacao->Visible());
    EXPECT_EQ(Detalhe->Painel->Height(), 120);
    EXPECT_TRUE(Pagina->dbtLimiteRede->Visible());
    EXPECT_FALSE(Pagina->dbtLimiteCliente->Visible());
    EXPECT_TRUE(Pagina->dbtDebitoCliente->Visible());
    EXPECT_TRUE(Pagina->ckbIgnorarLimiteCreditoMatriz->Visible());
    EXPECT_DOUBLE_EQ(Pagina->Q_Credito_Cliente->FieldByName(QStringLiteral("VALOR_LIMITE_PEDIDO_REDE"))->AsFloat(), 8000);
    EXPECT_DOUBLE_EQ(Pagina->Q_Credito_Cliente->FieldByName(QStringLiteral("VALOR_CREDITO_TOTAL"))->AsFloat(), 20000);
    // The debt is read from the row and not written here as a fixed number, so the check is on the
    // rule: available is the total credit of 20000 less the financial debt.
    const double debito = Pagina->Q_Credito_Cliente->FieldByName(QStringLiteral("VALOR_DEBITO_FINANCEIRO"))->AsFloat();
    EXPECT_DOUBLE_EQ(Pagina->Q_Credito_Cliente->FieldByName(QStringLiteral("VALOR_DISPONIVEL"))->AsFloat(), 20000 - debito);
    // With the flag on, the same customer changes from the network's limit to its own, so the two
    // labels swap.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET IGNORAR_LIMITE_CREDITO_MATRIZ = 1 WHERE CODIGO_CLIENTE = 101"));
    Mostra(101);
    EXPECT_FALSE(Pagina->dbtLimiteRede->Visible());
    EXPECT_TRUE(Pagina->dbtLimiteCliente->Visible());
    // A pending "FC" request shows its panel.
    Mostra(100);
    EXPECT_TRUE(Pagina->pnlLimiteSolicitado->Visible());
    EXPECT_DOUBLE_EQ(Campo("VALOR_SOLICITADO")->AsFloat(), 60000);
    TUiScript script;
    // The pending request makes the button stop with a message, and this answers it.
    script.Answer(mrOk);
    Pagina->SpdB_SolicitarCreditoClick();
    EXPECT_EQ(script.Last().Request.Text, u"Atenção! Existe solicitação pendente de aprovação.");
    // Without one, the request of subsystem 2 opens for the customer with the origin "FC", and
    // the panel shows what it left pending.
    auto &solicita = orlex::partners::SolicitaLimiteCreditoRegistrada();
    // The registered function is shared beyond this test; a copy is kept because the reference
    // solicita will hold the replacement.
    const auto anterior = solicita;
    QString pedido;
    // Takes the place of the request window: it notes what it was called with and leaves a pending
    // request of 45000, as a user would. It captures local variables by reference, so it must not
    // stay registered after the test.
    solicita = [&](TComponent *, double cliente, const QString &origem) {
        pedido = QString::number(cliente) + u'/' + origem;
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO,"
                               " CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO, SITUACAO,"
                               " ORIGEM) VALUES (ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, 102,"
                               " SYSDATE, 'MSILVA', 'Ampliação', 45000, 'P', 'FC')"));
    };
    // Shows the customer while there is no request yet, so the panel seen after the click must
    // come from the click.
    Mostra(102);
    EXPECT_FALSE(Pagina->pnlLimiteSolicitado->Visible());
    Pagina->SpdB_SolicitarCreditoClick();
    // Put back right after the click and before the checks.
    solicita = anterior;
    // QString::number writes the double 102 without decimals, hence "102/FC".
    EXPECT_EQ(pedido, u"102/FC");
    // No Mostra came in between: the button's handler itself has to read the row again after the
    // request returns.
    EXPECT_TRUE(Pagina->pnlLimiteSolicitado->Visible());
    EXPECT_DOUBLE_EQ(Campo("VALOR_SOLICITADO")->AsFloat(), 45000);
}

} // namespace
