/*
 * Checks a user name and password by opening a second database connection with them, next to the
 * main one. FormShow opens Query1 on the main connection, and B_OKClick copies that connection's
 * parameters, puts the typed user and password over them and tries to open Database_Login. The
 * outcome stays in conectou and current_user, which the caller reads after the window closes,
 * while FormClose ends the second connection. permiteClienteDevRomaneio then asks the main
 * connection about the user in the edit field.
 */
#include "frame/U_Login_Confirmacao.h"

#include "frame/U_Funcoes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QStyle>

TF_Login_Confirmacao *F_Login_Confirmacao = nullptr;

ORLEX_HANDLERS(TF_Login_Confirmacao, ORLEX_HANDLER(FormActivate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormKeyPress), ORLEX_HANDLER(UsuarioExit),
               ORLEX_HANDLER(UsuarioKeyDown), ORLEX_HANDLER(SenhaKeyDown), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(BitBtn2Click))

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent *owner) : TFilter(owner)
{
    // Both components are owned by the form, which frees them.
    Query1 = new TQuery(this);
    Query1->SetName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("Data_Base"));
    Query1->SQL()->SetText(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));
    Database_Login = new TDatabase(this);
    Database_Login->SetName(QStringLiteral("Database_Login"));
    Database_Login->SetDatabaseName(QStringLiteral("Database_Senha"));
    Database_Login->SetAliasName(QStringLiteral("Data_Base"));
    // The credentials come from the parameters set in B_OKClick, so the engine must not ask for
    // them with a dialog of its own.
    Database_Login->SetLoginPrompt(false);
}

void TF_Login_Confirmacao::FormShow(TObject *)
{
    // The picture is the question icon of the running Qt style, drawn at the size of the image
    // control.
    Image1->SetPicture(QApplication::style()
                           ->standardIcon(QStyle::SP_MessageBoxQuestion)
                           .pixmap(Image1->Width(), Image1->Height()));
    Query1->Open();
}

void TF_Login_Confirmacao::FormActivate(TObject *)
{
    Usuario->SetText(PegaUsuario());
}

void TF_Login_Confirmacao::FormKeyPress(TObject *, QChar &) {}

void TF_Login_Confirmacao::UsuarioExit(TObject *)
{
    // Folding happens on leaving the field, so the text is changed once and not while it is being
    // typed.
    Usuario->SetText(Usuario->Text().toUpper());
}

void TF_Login_Confirmacao::UsuarioKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_ESCAPE)
        B_Cancela->Click();
}

void TF_Login_Confirmacao::SenhaKeyDown(TObject *, int &Key, TShiftState)
{
    // Return confirms only from the password field; in the user field just Escape has an effect.
    if (Key == VK_RETURN)
        B_OK->Click();
    else if (Key == VK_ESCAPE)
        B_Cancela->Click();
}

// A second connection to the main connection's database as the typed user, with the password
// as typed. Whatever fails (wrong password, blocked or unknown user, no database), the user sees
// the one message; the password is forgotten by the connection's parameters at once.
void TF_Login_Confirmacao::B_OKClick(TObject *)
{
    try {
        Query1->Open();
        // The parameters below are for a new connection, so one left from an earlier attempt is
        // closed first.
        Database_Login->Close();
        TDatabase *principal = Query1->Database();
        // The whole parameter text is taken over first; the values set after it replace single
        // entries, so user and password must come later or the main connection's would win.
        Database_Login->Params()->SetText(principal->Params()->Text());
        Database_Login->Params()->SetValue(
            QStringLiteral("SERVER NAME"),
            principal->Params()->Values(QStringLiteral("SERVER NAME")));
        // The path can only be read from a live handle; without one the copied parameters stand as
        // they are.
        if (principal->Handle())
            Database_Login->Params()->SetValue(QStringLiteral("PATH"), principal->Handle()->Path());
        Database_Login->Params()->SetValue(QStringLiteral("USER NAME"), Usuario->Text());
        Database_Login->Params()->SetValue(QStringLiteral("PASSWORD"), Senha->Text());
        // The guard runs when the try block is left, whether Open succeeded or raised, so the
        // password is already blanked when the result is examined below.
        TScopeExit esqueceSenha(
            [&] { Database_Login->Params()->SetValue(QStringLiteral("PASSWORD"), QString()); });
        Database_Login->Open();
    } catch (const Exception &) {
        // A logon the database refuses is told below, without the database's reason.
    }
    // The connection's state decides, not the absence of an exception, since the handler above
    // swallows every Exception.
    if (Database_Login->Connected()) {
        current_user = Usuario->Text();
        conectou = true;
        Close();
        return;
    }
    // The window stays open after a refusal, so the user can type the password again.
    conectou = false;
    MessageDlg(QStringLiteral("Senha e usuário não combinam !"), mtError, {mbOK}, 0);
    if (Senha->CanFocus())
        Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(TObject *)
{
    // Resets an earlier result, so a cancelled dialog does not read as confirmed.
    conectou = false;
    Close();
}

void TF_Login_Confirmacao::BitBtn2Click(TObject *Sender)
{
    B_CancelaClick(Sender);
}

void TF_Login_Confirmacao::FormClose(TObject *, TCloseAction &)
{
    // Runs for a confirmed and a cancelled dialog alike; conectou keeps its value, so it tells the
    // outcome and not whether the connection is still open.
    Database_Login->Close();
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio()
{
    // Goes through the main connection's database name, so it does not need Database_Login, which
    // is closed by the time the window is gone.
    TQuery consulta;
    consulta.SetDatabaseName(QStringLiteral("Data_Base"));
    consulta.SQL()->SetText(QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO\n"
                                           "  FROM ORLEX_RH.FUNCIONARIO\n"
                                           " WHERE USERNAME = :USUARIO"));
    consulta.ParamByName(QStringLiteral("USUARIO"))->SetAsString(Usuario->Text());
    consulta.Open();
    // A user without a row gets false; IsEmpty is tested first so that no field is read from an
    // empty result.
    return !consulta.IsEmpty() && consulta.Fields(0)->AsInteger() == 1;
}
