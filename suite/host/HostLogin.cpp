/*
 * Asks for a user and password and tries them on the host's session until a pair is accepted or
 * the dialog is cancelled. The Entrar button runs Tenta, which calls LogonHost; success closes the
 * dialog with the user name stored, and a refusal keeps it open for another try. The dialog works
 * on the caller's session variable by reference, so that variable must outlive it.
 */
#include "suite/host/HostLogin.h"

#include "platform/db/engine/Access.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orlex::host {

bool LogonHost(TSessionHandle &session, const QString &user, const QString &password)
{
    // These cases are refused without asking the engine. The password is not trimmed, so spaces in
    // it count.
    if (!session || user.trimmed().isEmpty() || password.isEmpty())
        return false;
    try {
        orlex::engine::Logon(*session, user.trimmed().toUpper(), password);
        // Only a database error becomes a refusal; other exceptions reach the caller.
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

// The session must already be open, since its path is read here for the database label.
THostLogin::THostLogin(TSessionHandle &session, const QString &user, QWidget *parent)
    : QDialog(parent), FSession(session)
{
    setObjectName(QStringLiteral("F_Login"));
    setWindowTitle(QStringLiteral("ORLEX — Entrar"));
    auto *titulo = new QLabel(QStringLiteral("<b>ORLEX</b> — Financeiro"), this);
    QFont fonte = titulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    titulo->setFont(fonte);
    auto *instrucao = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), this);
    auto *banco = new QLabel(
        QStringLiteral("Banco de dados: %1").arg(QFileInfo(session->Path()).fileName()), this);
    banco->setEnabled(false);

    Usuario = new QLineEdit(user.trimmed().toUpper(), this);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setMaxLength(30);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    // The user as typed in capitals, the cursor kept in place; the password as typed.
    connect(Usuario, &QLineEdit::textEdited, Usuario, [this](const QString &texto) {
        // textEdited fires for the user's typing but not for setText, so the replacement below
        // does not call this again.
        const QString maiusculas = texto.toUpper();
        if (maiusculas != texto) {
            // setText moves the cursor to the end, which would disturb typing in the middle of a
            // name.
            const int cursor = Usuario->cursorPosition();
            Usuario->setText(maiusculas);
            Usuario->setCursorPosition(cursor);
        }
    });

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("&Usuário"), Usuario);
    campos->addRow(QStringLiteral("&Senha"), Senha);

    Recusa = new QLabel(this);
    Recusa->setObjectName(QStringLiteral("Recusa"));
    Recusa->setStyleSheet(QStringLiteral("color: #b00020;"));

    auto *botoes = new QDialogButtonBox(this);
    Entrar = botoes->addButton(QStringLiteral("&Entrar"), QDialogButtonBox::AcceptRole);
    Cancelar = botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    Entrar->setDefault(true);
    // Only Tenta accepts the dialog; the button box's own accepted signal is not connected, so a
    // click alone cannot close it.
    connect(Entrar, &QPushButton::clicked, this, &THostLogin::Tenta);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    auto *topo = new QHBoxLayout;
    topo->addWidget(icone, 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->addWidget(titulo);
    textos->addWidget(instrucao);
    topo->addLayout(textos, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addSpacing(8);
    layout->addLayout(campos);
    layout->addWidget(Recusa);
    layout->addWidget(banco);
    layout->addWidget(botoes);
    setMinimumWidth(380);

    if (Usuario->text().isEmpty())
        Usuario->setFocus();
    else
        Senha->setFocus();
}

void THostLogin::Tenta()
{
    const QString usuario = Usuario->text().trimmed().toUpper();
    bool entrou;
    {
        // The check derives the key from the password: a visible moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
        // The guards run at the end of the block, after LogonHost has used the password, and also
        // when it throws: the field is cleared first, then the cursor is restored.
        TScopeExit esquece([this] { Senha->clear(); });
        entrou = LogonHost(FSession, usuario, Senha->text());
    }
    if (entrou) {
        // Stored before accept(), so User() is ready when exec() returns.
        FUser = usuario;
        Recusa->clear();
        accept();
        return;
    }
    Recusa->setText(QStringLiteral("Senha e usuário não combinam !"));
    Senha->setFocus();
}

} // namespace orlex::host
