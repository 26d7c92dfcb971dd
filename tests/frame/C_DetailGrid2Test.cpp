// The record base of the first generation, driven through a customers' list and its record
// window on the demo database: new, change, view-only, delete, the close question, failed
// saves that leave nothing behind, OnCommit in the save's transaction, and the Enter key.
#include "suite/schema/SuiteSchema.h"
#include "tests/frame/BasesFixture.h"
#include "tests/frame/BasesTeste.h"

#include <QTest>
#include <QTimer>

namespace {

using orlex::test::Click;
using orlex::test::Type;

// Types over what the edit holds, as a user who selected its text first.
void Substitui(TDBEdit *edit, const QString &texto)
{
    edit->SetFocus();
    edit->SelectAll();
    Type(edit, texto);
}

class RegistroBase : public BasesNoDemo {
protected:
    void SetUp() override
    {
        BasesNoDemo::SetUp();
        Lista.reset(TF_TesteClientes::Create(nullptr));
        orlex::test::ShowActive(Lista.get());
        ASSERT_TRUE(Lista->Q_Clientes->Active());
    }
    void TearDown() override
    {
        Lista.reset();
        BasesNoDemo::TearDown();
    }
    TF_TesteCliente *Registro() const { return Lista->F_Cliente; }
    QString Razao(int codigo)
    {
        return Valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE "
                                    "CODIGO_CLIENTE = %1")
                         .arg(codigo))
            .toString();
    }
    int Clientes() { return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE")); }
    int CodigoAtual() const
    {
        return Lista->Q_Clientes->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger();
    }
    std::unique_ptr<TF_TesteClientes> Lista;
};

// Novo on the list opens the record window on a new row, the first field takes the focus, and
// Grava writes it, commits and closes; the list shows the new row.
TEST_F(RegistroBase, NovoAndGravaWriteTheNewRowAndClose)
{
    const int antes = Clientes();
    Script.OnModal([this](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        EXPECT_EQ(Lista->Q_Clientes->State(), dsInsert);
        EXPECT_EQ(orlex::test::Focused(f), r->E_Razao);
        Substitui(r->E_Razao, QStringLiteral("Cooperativa Agrícola Vale Verde"));
        Substitui(r->E_Cidade, QStringLiteral("Rio Verde"));
        Substitui(r->E_UF, QStringLiteral("GO"));
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_DetailGrid2")).isEmpty());
        Click(r->B_Grava);
    });
    Click(Lista->B_Novo);
    EXPECT_EQ(Clientes(), antes + 1);
    EXPECT_FALSE(Database->InTransaction());
    EXPECT_EQ(Lista->Q_Clientes->State(), dsBrowse);
    EXPECT_FALSE(Lista->Q_Clientes->UpdatesPending());
    EXPECT_EQ(Razao(CodigoAtual()), QStringLiteral("Cooperativa Agrícola Vale Verde"));
    EXPECT_EQ(Registro()->Preparacoes, 1);
}

// A save that fails (the row's own check, then the database) writes nothing, keeps the row in
// edit and the window open with the error shown; after the correction the save goes through.
TEST_F(RegistroBase, AFailedSaveRollsBackAndKeepsTheWindowOnTheRow)
{
    const int antes = Clientes();
    Script.Answer(mrOk); // "Informe a razão social."
    Script.Answer(mrOk); // the database's error
    Script.OnModal([this](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Click(r->B_Grava);
        EXPECT_TRUE(f->Widget()->isVisible());
        EXPECT_EQ(Lista->Q_Clientes->State(), dsInsert);
        // The customer's person kind is checked by the database: 'X' is refused there.
        Substitui(r->E_Razao, QStringLiteral("Armazém Boa Safra"));
        Lista->Q_Clientes->FieldByName(QStringLiteral("TIPO_PESSOA"))->SetAsString("X");
        Click(r->B_Grava);
        EXPECT_TRUE(f->Widget()->isVisible());
        EXPECT_EQ(Lista->Q_Clientes->State(), dsEdit) << "back in edit to be corrected";
        EXPECT_FALSE(Database->InTransaction());
        Lista->Q_Clientes->FieldByName(QStringLiteral("TIPO_PESSOA"))->SetAsString("J");
        Click(r->B_Grava);
    });
    Click(Lista->B_Novo);
    ASSERT_EQ(Script.Shown().size(), 2u);
    EXPECT_EQ(Script.Shown()[0].Request.Text, QStringLiteral("Informe a razão social."));
    EXPECT_TRUE(Script.Shown()[1].Request.Text.contains(QStringLiteral("CK_CLIENTE_TIPO_PESSOA")))
        << Script.Shown()[1].Request.Text.toStdString();
    EXPECT_EQ(Clientes(), antes + 1);
    EXPECT_EQ(Razao(CodigoAtual()), QStringLiteral("Armazém Boa Safra"));
}

// Another user saves the customer while the window is open on it: the save is refused with the
// message naming the other user's change, the window stays on the row in edit with the typed
// text, nothing of it is written, and the close question lets the user drop it.
TEST_F(RegistroBase, ASaveOverAnotherUsersChangeIsRefusedAndTheWindowStaysOnTheRow)
{
    Lista->Q_Clientes->First();
    const int codigo = CodigoAtual();
    const QString original = Razao(codigo);
    auto outra = orlex::suite::OpenSuiteDatabase(Arquivo);
    Script.Answer(mrOk); // the refusal
    Script.Answer(mrNo); // the close question: drop the change
    Script.OnModal([&](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Nome desta estação"));
        outra->Execute(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET CIDADE = 'Cidade da outra' "
                                      "WHERE CODIGO_CLIENTE = %1")
                           .arg(codigo));
        Click(r->B_Grava);
        EXPECT_TRUE(f->Widget()->isVisible());
        EXPECT_EQ(Lista->Q_Clientes->State(), dsEdit);
        EXPECT_EQ(r->E_Razao->Text(), QStringLiteral("Nome desta estação"));
        EXPECT_FALSE(Database->InTransaction());
        Click(r->B_Sair);
    });
    Click(Lista->B_Altera);
    ASSERT_EQ(Script.Shown().size(), 2u);
    EXPECT_EQ(Script.Shown()[0].Request.Text,
              QStringLiteral("O registro de ORLEX_FIN.CLIENTE (CODIGO_CLIENTE = %1) foi alterado "
                             "por outro usuário desde que foi lido: CIDADE. A gravação foi "
                             "cancelada: leia o registro novamente e refaça a alteração.")
                  .arg(codigo));
    EXPECT_EQ(Razao(codigo), original);
    EXPECT_EQ(Valor(QStringLiteral("SELECT CIDADE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = %1")
                        .arg(codigo))
                  .toString(),
              QStringLiteral("Cidade da outra"));
}

// A window that hides its "Novo" makes no new row through the menu twin's shortcut either.
TEST_F(RegistroBase, TheMenuTwinOfAHiddenNewButtonDoesNothing)
{
    Lista->Q_Clientes->First();
    const int antes = Clientes();
    Script.OnModal([this](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        r->B_Novo->SetVisible(false);
        r->Novo1->Click();
        EXPECT_EQ(Lista->Q_Clientes->State(), dsEdit) << "no new row was started";
        r->B_Novo->SetVisible(true);
        Click(r->B_Sair);
    });
    Click(Lista->B_Altera);
    EXPECT_EQ(Clientes(), antes);
}

// A new row whose write the data set's own error handler aborts (uaAbort: a silent end, its
// message already shown) is as a failed save: nothing is written and the row is back in
// editing; dropped at the close question, it is gone from the list as from the database.
TEST_F(RegistroBase, AnApplyAbortedByItsErrorHandlerLeavesNoRowBehind)
{
    const int antes = Clientes();
    const int linhas = Lista->Q_Clientes->RecordCount();
    int erros = 0;
    Lista->Q_Clientes->OnUpdateError = [&](TDataSet *, EDatabaseError &, TUpdateKind,
                                           TUpdateAction &acao) {
        ++erros;
        acao = uaAbort;
    };
    Script.Answer(mrNo); // the close question: drop the row
    Script.OnModal([this](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Recusado Pelo Banco"));
        Lista->Q_Clientes->FieldByName(QStringLiteral("TIPO_PESSOA"))->SetAsString("X");
        Click(r->B_Grava);
        EXPECT_TRUE(f->Widget()->isVisible());
        EXPECT_FALSE(Database->InTransaction());
        EXPECT_TRUE(Lista->Q_Clientes->State() == dsEdit ||
                    Lista->Q_Clientes->State() == dsInsert);
        Click(r->B_Sair);
    });
    Click(Lista->B_Novo);
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(Clientes(), antes);
    EXPECT_EQ(Lista->Q_Clientes->State(), dsBrowse);
    EXPECT_FALSE(Lista->Q_Clientes->UpdatesPending());
    EXPECT_EQ(Lista->Q_Clientes->RecordCount(), linhas);
    EXPECT_FALSE(Lista->Q_Clientes->Locate(QStringLiteral("RAZAO_SOCIAL"),
                                           QStringLiteral("Recusado Pelo Banco")));
}

// Altera and the close question, also for text still in an edit: Sim saves, Não drops the
// change, Cancelar keeps the window.
TEST_F(RegistroBase, TheCloseQuestionSavesDropsOrKeepsTheChange)
{
    Lista->Q_Clientes->First();
    const int codigo = CodigoAtual();
    const QString original = Razao(codigo);
    Script.Answer(mrCancel);
    Script.Answer(mrNo);
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Nome trocado"));
        Click(r->B_Sair); // Cancelar: stays (the question comes once this action returns)
        QTimer::singleShot(0, [r] {
            EXPECT_TRUE(r->Widget()->isVisible());
            Click(r->B_Sair); // Não
        });
    });
    Click(Lista->B_Altera);
    EXPECT_EQ(Script.Shown()[0].Request.Text,
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_TRUE(Script.Shown()[0].Request.HasButton(mrCancel));
    EXPECT_EQ(Razao(codigo), original);
    EXPECT_EQ(Lista->Q_Clientes->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(), original);

    Script.Answer(mrYes);
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Nome gravado"));
        r->E_Cidade->SetFocus();               // (Esc in the edited edit would give its text back)
        orlex::test::Press(f, Qt::Key_Escape); // Sair1 (Esc) clicks B_Sair
    });
    Click(Lista->B_Altera);
    EXPECT_EQ(Razao(codigo), QStringLiteral("Nome gravado"));

    // Unchanged: nothing is asked.
    Script.OnModal([](TForm *f) { Click(static_cast<TF_TesteCliente *>(f)->B_Sair); });
    Click(Lista->B_Altera);
    EXPECT_EQ(Script.Shown().size(), 3u);
}

// Without the update right the window shows the row with every action but Sair disabled and
// its grids read-only, and asks nothing; a second view-only use and a new row afterwards give
// every control back the state it had.
TEST_F(RegistroBase, ViewOnlyDisablesAndANewRowGivesEverythingBack)
{
    auto estados = [this] {
        QStringList s;
        for (TSpeedButton *b : {Registro()->B_Novo, Registro()->B_Grava, Registro()->B_Sair})
            s << QString::number(b->Enabled());
        for (TMenuItem *m : {Registro()->Novo1, Registro()->Grava1, Registro()->Sair1,
                             Registro()->Adiciona1, Registro()->Exclui1})
            s << QString::number(m->Enabled());
        s << QString::number(Registro()->G_Clientes->ReadOnly());
        return s.join(u',');
    };
    const QString antes = estados();
    EXPECT_EQ(antes, QStringLiteral("1,1,1,1,1,1,1,1,0"));
    Usuario(Auditor());
    for (int uso = 0; uso < 2; ++uso) {
        Script.OnModal([&](TForm *f) {
            auto *r = static_cast<TF_TesteCliente *>(f);
            QTRY_COMPARE(estados(), QStringLiteral("0,0,1,0,0,1,0,0,1"));
            if (uso == 0) {
                EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_DetailGrid2_Visualiza"))
                                 .isEmpty());
            }
            Substitui(r->E_Razao, QStringLiteral("x"));
            Click(r->B_Sair); // asks nothing
        });
        Click(Lista->B_Altera);
    }
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(Registro()->Preparacoes, 2);

    Usuario(orlex::test::DemoUsers().Users.first().Name);
    Script.Answer(mrNo); // the new row holds its defaults: "Dados alterados..."
    Script.OnModal([&](TForm *f) {
        EXPECT_EQ(estados(), antes);
        Click(static_cast<TF_TesteCliente *>(f)->B_Sair);
    });
    Lista->F_Cliente->NovoRegistro(Lista->Q_Clientes);
    EXPECT_EQ(Registro()->Preparacoes, 3) << "the show handler is back";
    EXPECT_EQ(Registro()->SavedObjectsCount(), 0);
}

// A window with more buttons than the 512 entries a fixed table would hold: view-only mode
// records and disables every one, and the next new row gives each its own state back.
TEST_F(RegistroBase, ViewOnlyRecordsEveryButtonOfALargeWindow)
{
    std::vector<TSpeedButton *> botoes;
    for (int i = 0; i < 600; ++i) {
        auto *b = new TSpeedButton(Registro());
        b->SetName(QStringLiteral("B_Extra%1").arg(i));
        b->SetEnabled(i % 3 != 0);
        botoes.push_back(b);
    }
    Usuario(Auditor());
    Script.OnModal([&](TForm *f) {
        QTRY_VERIFY(Registro()->SavedObjectsCount() > 600);
        for (TSpeedButton *b : botoes)
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        Click(static_cast<TF_TesteCliente *>(f)->B_Sair);
    });
    Click(Lista->B_Altera);

    Usuario(orlex::test::DemoUsers().Users.first().Name);
    Script.OnModal([&](TForm *f) {
        for (size_t i = 0; i < botoes.size(); ++i)
            EXPECT_EQ(botoes[i]->Enabled(), i % 3 != 0) << i;
        Click(static_cast<TF_TesteCliente *>(f)->B_Sair);
    });
    Script.Answer(mrNo); // "Dados alterados..." of the new row's defaults
    Lista->F_Cliente->NovoRegistro(Lista->Q_Clientes);
    EXPECT_EQ(Registro()->SavedObjectsCount(), 0);
}

// Novo inside the window saves the row, starts another and prepares the window again; a save
// that fails starts nothing.
TEST_F(RegistroBase, NovoInTheWindowSavesAndStartsAnotherRow)
{
    const int antes = Clientes();
    Script.Answer(mrOk); // "Informe a razão social." for the empty second row
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Primeiro Cliente"));
        Click(r->B_Novo);
        EXPECT_EQ(r->Preparacoes, 2);
        EXPECT_EQ(r->MainTable->State(), dsInsert);
        Click(r->B_Novo); // empty: refused, no third row
        EXPECT_EQ(r->Preparacoes, 2);
        r->MainTable->Cancel();
        Click(r->B_Sair);
    });
    Click(Lista->B_Novo);
    EXPECT_EQ(Clientes(), antes + 1);
}

// Delete asks first; a delete the database refuses (the customer has cheques) is rolled back
// and the row is back in the list; a free customer goes.
TEST_F(RegistroBase, DeleteAsksAndAFailedDeleteGivesTheRowBack)
{
    const int antes = Clientes();
    Lista->Q_Clientes->First();
    ASSERT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CHEQUE_PRE WHERE "
                                   "CODIGO_CLIENTE = %1")
                        .arg(CodigoAtual())),
              0);
    Script.Answer(mrNo);
    Click(Lista->B_Exclui);
    Script.Answer(mrYes);
    Script.Answer(mrOk); // the error
    Click(Lista->B_Exclui);
    EXPECT_EQ(Script.Shown()[0].Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(Script.Shown()[0].Request.Type, mtConfirmation);
    EXPECT_TRUE(Script.Shown()[2].Request.Text.contains(QStringLiteral("ORA-02292")))
        << Script.Shown()[2].Request.Text.toStdString();
    EXPECT_EQ(Lista->Q_Clientes->RecordCount(), antes);
    EXPECT_FALSE(Lista->Q_Clientes->UpdatesPending());
    EXPECT_FALSE(Database->InTransaction());

    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                                    " TIPO_PESSOA) VALUES (900, 'Sem Cheques Ltda', 'J')"));
    Lista->Q_Clientes->Close();
    Lista->Q_Clientes->Open();
    ASSERT_TRUE(Lista->Q_Clientes->Locate(QStringLiteral("CODIGO_CLIENTE"), 900));
    Script.Answer(mrYes);
    Click(Lista->B_Exclui);
    EXPECT_EQ(Clientes(), antes);
}

// OnCommit writes dependent rows in the save's transaction: its failure undoes the row too;
// a transaction the caller opened is committed by the save.
TEST_F(RegistroBase, OnCommitRunsInTheSavesTransaction)
{
    Lista->Q_Clientes->First();
    const int codigo = CodigoAtual();
    const QString original = Razao(codigo);
    std::vector<short> chamadas;
    Registro()->OnCommit = [&](short tipo) {
        chamadas.push_back(tipo);
        Session->Execute(QStringLiteral("INSERT INTO ORLEX.LOG_ORLEX (FORM) VALUES ('Cliente')"));
        throw Exception(QStringLiteral("Falha do dependente"));
    };
    Script.Answer(mrOk); // "Falha do dependente"
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Com Dependente"));
        Click(r->B_Grava);
        EXPECT_TRUE(f->Widget()->isVisible());
        r->MainTable->Cancel();
        r->Cancela();
        Click(r->B_Sair);
    });
    Click(Lista->B_Altera);
    EXPECT_EQ(chamadas, std::vector<short>{0});
    EXPECT_EQ(Razao(codigo), original) << "the dependent row's failure undid the row";
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.LOG_ORLEX")), 0);

    Registro()->OnCommit = [&](short tipo) { chamadas.push_back(tipo); };
    Database->StartTransaction();
    Session->Execute(QStringLiteral("INSERT INTO ORLEX.LOG_ORLEX (FORM) VALUES ('Chamador')"));
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("Na Transação do Chamador"));
        Click(r->B_Grava);
    });
    Click(Lista->B_Altera);
    EXPECT_FALSE(Database->InTransaction());
    Database->Rollback(); // nothing left to undo
    EXPECT_EQ(Razao(codigo), QStringLiteral("Na Transação do Chamador"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.LOG_ORLEX WHERE FORM = 'Chamador'")),
              1);
}

// A window set to end its work in the caller's open transaction: a failed save undoes its own
// writes and nothing of the caller's, a save keeps its writes, and the transaction stays open
// for the caller, whose rollback then takes both back.
TEST_F(RegistroBase, InTheCallersWorkTheSaveNeitherCommitsNorRollsBackTheCaller)
{
    Lista->Q_Clientes->First();
    const int codigo = CodigoAtual();
    const QString original = Razao(codigo);
    Registro()->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    bool falha = true;
    Registro()->OnCommit = [&](short) {
        Session->Execute(QStringLiteral("INSERT INTO ORLEX.LOG_ORLEX (FORM) VALUES ('Registro')"));
        if (falha)
            throw Exception(QStringLiteral("Falha do dependente"));
    };
    Database->StartTransaction();
    Session->Execute(QStringLiteral("INSERT INTO ORLEX.LOG_ORLEX (FORM) VALUES ('Chamador')"));
    Script.Answer(mrOk); // "Falha do dependente"
    Script.OnModal([&](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        Substitui(r->E_Razao, QStringLiteral("No Trabalho do Chamador"));
        Click(r->B_Grava);
        EXPECT_TRUE(f->Widget()->isVisible());
        EXPECT_TRUE(Database->InTransaction());
        EXPECT_EQ(Razao(codigo), original);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.LOG_ORLEX WHERE FORM = "
                                       "'Registro'")),
                  0);
        falha = false;
        Click(r->B_Grava);
    });
    Click(Lista->B_Altera);
    ASSERT_TRUE(Database->InTransaction()) << "the caller's transaction is the caller's";
    EXPECT_EQ(Razao(codigo), QStringLiteral("No Trabalho do Chamador"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.LOG_ORLEX")), 2);
    Database->Rollback();
    EXPECT_EQ(Razao(codigo), original);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.LOG_ORLEX")), 0);
}

// Enter moves to the next control; in a data grid it selects the next column; the consult mode
// keeps saving off and gives the buttons back.
TEST_F(RegistroBase, EnterNavigatesAndConsultaDisablesSaving)
{
    Lista->Q_Clientes->First();
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_TesteCliente *>(f);
        EXPECT_FALSE(r->B_Grava->Enabled());
        EXPECT_FALSE(r->Novo1->Enabled());
        r->E_Razao->SetFocus();
        orlex::test::Press(f, Qt::Key_Return);
        EXPECT_EQ(orlex::test::Focused(f), r->E_Cidade);
        r->G_Clientes->SetFocus();
        r->G_Clientes->SetSelectedIndex(2);
        orlex::test::Press(f, Qt::Key_Return);
        EXPECT_EQ(r->G_Clientes->SelectedIndex(), 0) << "from the last column to the first";
        Click(r->B_Sair);
    });
    Registro()->ConsultaRegistro(Lista->Q_Clientes);
    EXPECT_TRUE(Registro()->B_Grava->Enabled());
    EXPECT_TRUE(Registro()->Novo1->Enabled());
}

} // namespace
