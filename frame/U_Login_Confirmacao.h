// The dialog in which a second person consents to an action: a database user name and its
// password, proved by a second connection of the engine opened with them (the suite's users),
// which is closed again when the dialog closes. The caller then checks that user's rights.
// How a caller uses it: docs/screens.md, "Login confirmation".
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/StdCtrls.h"

class TF_Login_Confirmacao : public TFilter {
    ORLEX_FORM(TF_Login_Confirmacao, TFilter)
public:
    ORLEX_COMPONENT(TImage, Image1);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TLabel, Label2);
    ORLEX_COMPONENT(TLabel, Label3);
    ORLEX_COMPONENT(TEdit, Usuario);
    ORLEX_COMPONENT(TEdit, Senha);

    TQuery *Query1 = nullptr;
    // The second connection, open only between a good OK and the window's close.
    TDatabase *Database_Login = nullptr;

    // True when the typed user and password opened a connection.
    bool conectou = false;
    // The user who confirmed (as typed, in capitals).
    QString current_user;

    // PERMITE_CLIENTE_DEV_ROMANEIO of the confirming user in ORLEX_RH.FUNCIONARIO is 1.
    bool permiteClienteDevRomaneio();

    void FormActivate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void UsuarioExit(TObject *Sender);
    void UsuarioKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SenhaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void BitBtn2Click(TObject *Sender);

protected:
    explicit TF_Login_Confirmacao(TComponent *owner);
};

extern TF_Login_Confirmacao *F_Login_Confirmacao;
