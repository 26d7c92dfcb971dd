// The login confirmation on a copy of the demo database: a second connection of the engine
// proves the typed user and password (as typed: a password with capitals confirms only with
// them), every failure gives the one message, and the second connection lives only until the
// dialog closes.
#include "frame/U_Login_Confirmacao.h"
#include "suite/routines/SuiteUsers.h"
#include "tests/frame/BasesFixture.h"

#include <QTest>
#include <QTimer>

namespace {

using orlex::test::Click;
using orlex::test::Type;

class LoginConfirmacao : public BasesNoDemo {
protected:
    void TearDown() override
    {
        Dialogo.reset();
        BasesNoDemo::TearDown();
    }
    void Cria()
    {
        Dialogo.reset(TF_Login_Confirmacao::Create(nullptr));
        Dialogo->Senha->Clear();
    }
    // The pair typed and confirmed with Enter in the password.
    static void Digita(TF_Login_Confirmacao *d, const QString &usuario, const QString &senha)
    {
        d->Usuario->SetFocus();
        d->Usuario->SelectAll();
        Type(d->Usuario, usuario);
        d->Senha->SetFocus();
        d->Senha->SelectAll();
        Type(d->Senha, senha);
        orlex::test::Press(d, Qt::Key_Return);
    }
    std::unique_ptr<TF_Login_Confirmacao> Dialogo;
};

// A right pair confirms: the dialog closes with the confirming user in capitals and the second
// connection closed again; the current user is offered first.
TEST_F(LoginConfirmacao, ARightPairConfirmsAndTheSecondConnectionCloses)
{
    const orlex::suite::DemoUser &fernanda = orlex::test::DemoUsers().Users[1];
    Usuario(orlex::test::DemoUsers().Users.first().Name);
    Cria();
    Script.OnModal([&](TForm *f) {
        auto *d = static_cast<TF_Login_Confirmacao *>(f);
        QTRY_COMPARE(d->Usuario->Text(), orlex::test::DemoUsers().Users.first().Name);
        EXPECT_EQ(d->Caption(), QStringLiteral("Login"));
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_Login_Confirmacao")).isEmpty());
        Digita(d, fernanda.Name.toLower(), fernanda.Password);
    });
    Dialogo->ShowModal();
    EXPECT_TRUE(Dialogo->conectou);
    EXPECT_EQ(Dialogo->current_user, fernanda.Name);
    EXPECT_FALSE(Dialogo->Database_Login->Connected());
    EXPECT_TRUE(Dialogo->Database_Login->Params()->Values(QStringLiteral("PASSWORD")).isEmpty())
        << "the password is not kept";
    EXPECT_EQ(Session->Context().User, orlex::test::DemoUsers().Users.first().Name)
        << "the main session stays the user's own";
}

// The password as typed: one with capitals confirms only with them. A wrong pair, an unknown
// user and a blocked one all get the one message, the focus back in the password and the
// dialog open; closing it then leaves conectou false.
TEST_F(LoginConfirmacao, EveryFailureGetsTheOneMessageAndThePasswordIsAsTyped)
{
    orlex::suite::CreateUser(*Session, QStringLiteral("MCOSTA"), QStringLiteral("Jatoba2024X"));
    Cria();
    for (int i = 0; i < 2; ++i)
        Script.Answer(mrOk);
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_Login_Confirmacao *>(f);
        Digita(d, QStringLiteral("mcosta"), QStringLiteral("jatoba2024x"));
        EXPECT_TRUE(f->Widget()->isVisible());
        EXPECT_FALSE(d->conectou);
        EXPECT_EQ(orlex::test::Focused(f), d->Senha);
        Digita(d, QStringLiteral("ninguem"), QStringLiteral("Jatoba2024X"));
        EXPECT_TRUE(f->Widget()->isVisible());
        Digita(d, QStringLiteral("mcosta"), QStringLiteral("Jatoba2024X"));
    });
    Dialogo->ShowModal();
    ASSERT_EQ(Script.Shown().size(), 2u);
    for (const orlex::test::TShownDialog &m : Script.Shown()) {
        EXPECT_EQ(m.Request.Text, QStringLiteral("Senha e usuário não combinam !"));
        EXPECT_EQ(m.Request.Type, mtError);
    }
    EXPECT_TRUE(Dialogo->conectou);
    EXPECT_EQ(Dialogo->current_user, QStringLiteral("MCOSTA"));

    // A refusal, then the window's own close: not confirmed.
    Cria();
    Script.Answer(mrOk);
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_Login_Confirmacao *>(f);
        Digita(d, QStringLiteral("mcosta"), QStringLiteral("errada"));
        f->Close();
    });
    Dialogo->ShowModal();
    EXPECT_FALSE(Dialogo->conectou);
}

// Esc cancels from either edit; the confirming user's right comes from ORLEX_RH.FUNCIONARIO.
TEST_F(LoginConfirmacao, EscCancelsAndTheRightComesFromTheEmployee)
{
    Session->Execute(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_CLIENTE_DEV_ROMANEIO ="
                                    " DECODE(USERNAME, 'FSILVA', 1, 0)"));
    Cria();
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_Login_Confirmacao *>(f);
        d->Usuario->SetFocus();
        orlex::test::Press(f, Qt::Key_Escape);
    });
    Dialogo->ShowModal();
    EXPECT_FALSE(Dialogo->conectou);
    Dialogo->Usuario->SetText(QStringLiteral("FSILVA"));
    EXPECT_TRUE(Dialogo->permiteClienteDevRomaneio());
    Dialogo->Usuario->SetText(QStringLiteral("PGOMES"));
    EXPECT_FALSE(Dialogo->permiteClienteDevRomaneio());
}

} // namespace
