// The host's login: the user and password of one of the suite's users (ORLEX.USUARIO_BANCO,
// checked against its salted hash), after which the host's session is that user's. The user is
// typed in capitals and the password as typed, as the module's login confirmation takes them; a
// refusal says only that the pair does not match, whatever the cause, and forgets the password.
#pragma once

#include "suite/interface/HostInterface.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orlex::host {

// Makes the session the user's when the password is right (the engine's logon); false, with
// the session unchanged, when it is not or the user cannot log in (unknown, blocked, without a
// password).
bool LogonHost(TSessionHandle &session, const QString &user, const QString &password);

class THostLogin : public QDialog {
    Q_OBJECT
public:
    // user: the name to show (orlex-host --user); the focus then starts on the password.
    THostLogin(TSessionHandle &session, const QString &user = QString(),
               QWidget *parent = nullptr);

    // The user who logged in (after exec() answered Accepted).
    QString User() const { return FUser; }

    QLineEdit *Usuario = nullptr;
    QLineEdit *Senha = nullptr;
    QPushButton *Entrar = nullptr;
    QPushButton *Cancelar = nullptr;
    QLabel *Recusa = nullptr; // the refusal, empty until a pair is refused

private:
    void Tenta();

    TSessionHandle &FSession;
    QString FUser;
};

} // namespace orlex::host
