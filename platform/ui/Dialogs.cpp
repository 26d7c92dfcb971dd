/*
 * Turns the message and input functions into a TDialogRequest and passes it to ShowDialog, which
 * lets an installed handler answer or else opens a Qt window through ShowWindow. ButtonTable links
 * each button to its modal result and caption; requests carry the caption without the mnemonic
 * marker, and ShowWindow puts the marker back. Callers get the Result of the answer, and
 * InputQuery also takes its Value. The handler is the one piece of state kept between calls, and
 * it has no lock.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace orlex::ui {

namespace {

TDialogHandler &Handler()
{
    // Built on the first call, so a handler can be set even while other static objects are being
    // initialised.
    static TDialogHandler handler;
    return handler;
}

struct TButtonInfo {
    TMsgDlgBtn Button;
    int Result;
    const char *Caption; // with the mnemonic marker, as the window shows it
};

// The order matters: MessageDlg shows its buttons in this order and takes the first match as its
// fallback default.
const TButtonInfo ButtonTable[] = {
    {mbYes, mrYes, "&Sim"},
    {mbNo, mrNo, "&Não"},
    {mbOK, mrOk, "OK"},
    {mbCancel, mrCancel, "Cancelar"},
    {mbAbort, mrAbort, "&Abortar"},
    {mbRetry, mrRetry, "&Repetir"},
    {mbIgnore, mrIgnore, "&Ignorar"},
    {mbAll, mrAll, "&Todos"},
    {mbNoToAll, mrNoToAll, "N&ão para todos"},
    {mbYesToAll, mrYesToAll, "Sim para t&odos"},
    {mbHelp, 0, "A&juda"},
    {mbClose, mrClose, "&Fechar"},
};

QString Plain(const char *caption)
{
    QString s = QString::fromUtf8(caption);
    s.remove(u'&');
    return s;
}

TDialogButton Button(TMsgDlgBtn b)
{
    for (const TButtonInfo &i : ButtonTable)
        if (i.Button == b)
            return {i.Result, Plain(i.Caption)};
    return {0, QString()};
}

// Finds the marked caption from the plain one: mrYes with "Sim" gives "&Sim". Both result and text
// must match, so a caption that is not in the table is shown as given.
QString MnemonicCaption(int result, const QString &plain)
{
    for (const TButtonInfo &i : ButtonTable)
        if (i.Result == result && Plain(i.Caption) == plain)
            return QString::fromUtf8(i.Caption);
    return plain;
}

QString TypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Aviso");
    case mtError:
        return QStringLiteral("Erro");
    case mtInformation:
        return QStringLiteral("Informação");
    case mtConfirmation:
        return QStringLiteral("Confirmação");
    default:
        return Application->Title();
    }
}

TDialogAnswer ShowWindow(const TDialogRequest &r)
{
    QWidget *parent = QApplication::activeWindow();
    if (r.Kind == TDialogKind::InputBox) {
        QInputDialog dlg(parent);
        dlg.setWindowTitle(r.Caption);
        dlg.setLabelText(r.Text);
        dlg.setTextValue(r.Value);
        dlg.setOkButtonText(QStringLiteral("OK"));
        dlg.setCancelButtonText(QStringLiteral("Cancelar"));
        const bool ok = dlg.exec() == QDialog::Accepted;
        // On cancel the starting text goes back, not what was typed.
        return {ok ? mrOk : mrCancel, ok ? dlg.textValue() : r.Value};
    }
    QMessageBox box(parent);
    box.setWindowTitle(r.Caption);
    box.setText(r.Text);
    switch (r.Type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    std::vector<std::pair<QAbstractButton *, int>> buttons;
    for (const TDialogButton &b : r.Buttons) {
        // With one role for the whole row, Qt does not regroup the buttons by role.
        QAbstractButton *button =
            box.addButton(MnemonicCaption(b.Result, b.Caption), QMessageBox::ActionRole);
        buttons.push_back({button, b.Result});
        if (b.Result == r.DefaultResult)
            box.setDefaultButton(static_cast<QPushButton *>(button));
        // Among several ActionRole buttons Qt cannot pick an escape button by itself, so without a
        // match here Esc does nothing.
        if (b.Result == r.EscapeResult)
            box.setEscapeButton(button);
    }
    box.exec();
    // exec() gives no usable number for custom buttons, so the clicked one is found by its
    // pointer.
    for (auto &[button, result] : buttons)
        if (box.clickedButton() == button)
            return {result, QString()};
    return {r.EscapeResult ? r.EscapeResult : mrCancel, QString()};
}

} // namespace

bool TDialogRequest::HasButton(int result) const
{
    for (const TDialogButton &b : Buttons)
        if (b.Result == result)
            return true;
    return false;
}

// Hands back the old handler so that the caller can restore it later; setting an empty one brings
// the windows back.
TDialogHandler SetDialogHandler(TDialogHandler handler)
{
    TDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

TDialogAnswer ShowDialog(const TDialogRequest &request)
{
    if (Handler())
        return Handler()(request);
    return ShowWindow(request);
}

QString ButtonCaption(TMsgDlgBtn button)
{
    return Button(button).Caption;
}

// Splits flags into icon (0xF0), button set (0x0F) and default button. For example 0x124 is 0x20,
// the question icon, 0x4, Yes and No, and 0x100, the second button, so No becomes the default. An
// unknown button set gives a single OK.
int ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    TDialogRequest r;
    r.Kind = TDialogKind::MessageBox;
    r.Text = text;
    r.Caption = caption;
    r.Flags = flags;
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        r.Type = mtError;
        break;
    case MB_ICONQUESTION:
        r.Type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        r.Type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        r.Type = mtInformation;
        break;
    default:
        r.Type = mtCustom;
        break;
    }
    std::vector<TMsgDlgBtn> order;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        order = {mbOK, mbCancel};
        break;
    case MB_ABORTRETRYIGNORE:
        order = {mbAbort, mbRetry, mbIgnore};
        break;
    case MB_YESNOCANCEL:
        order = {mbYes, mbNo, mbCancel};
        break;
    case MB_YESNO:
        order = {mbYes, mbNo};
        break;
    case MB_RETRYCANCEL:
        order = {mbRetry, mbCancel};
        break;
    default:
        order = {mbOK};
        break;
    }
    for (TMsgDlgBtn b : order)
        r.Buttons.push_back(Button(b));
    const size_t def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // With MB_OKCANCEL and MB_DEFBUTTON3 the index 2 lies past the two buttons, so the first one,
    // OK, is taken.
    r.DefaultResult = r.Buttons.at(def < r.Buttons.size() ? def : 0).Result;
    // Esc means Cancel where there is one, or else the only button. For Yes/No and
    // Abort/Retry/Ignore EscapeResult stays 0.
    if (r.HasButton(mrCancel))
        r.EscapeResult = mrCancel;
    else if (r.Buttons.size() == 1)
        r.EscapeResult = r.Buttons.front().Result;
    return ShowDialog(r).Result;
}

} // namespace orlex::ui

using namespace orlex::ui;

int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    // The default is OK, else Yes, else the first button.
    TMsgDlgBtn def = Buttons.Contains(mbOK) ? mbOK : mbYes;
    // The search follows ButtonTable, not the caller's list: {mbCancel, mbNo} gives mbNo.
    if (!Buttons.Contains(def))
        for (const TButtonInfo &i : ButtonTable)
            if (Buttons.Contains(i.Button)) {
                def = i.Button;
                break;
            }
    return MessageDlg(Msg, DlgType, Buttons, HelpCtx, def);
}

int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
               TMsgDlgBtn DefaultButton)
{
    TDialogRequest r;
    r.Kind = TDialogKind::MessageDlg;
    r.Text = Msg;
    r.Caption = TypeCaption(DlgType);
    r.Type = DlgType;
    r.HelpCtx = HelpCtx;
    // TMsgDlgButtons keeps bits and no order, so {mbNo, mbYes} also shows Yes first.
    for (const TButtonInfo &i : ButtonTable)
        if (Buttons.Contains(i.Button))
            r.Buttons.push_back(Button(i.Button));
    r.DefaultResult = Button(DefaultButton).Result;
    // Esc answers Cancel, else No, else OK.
    for (int candidate : {mrCancel, mrNo, mrOk})
        if (r.HasButton(candidate)) {
            // Yes and No without Cancel lets Esc answer No, while Abort and Retry alone leave
            // EscapeResult at 0.
            r.EscapeResult = candidate;
            break;
        }
    return ShowDialog(r).Result;
}

void ShowMessage(const QString &Msg)
{
    TDialogRequest r;
    r.Kind = TDialogKind::ShowMessage;
    r.Text = Msg;
    r.Caption = Application->Title();
    r.Buttons.push_back(Button(mbOK));
    r.DefaultResult = r.EscapeResult = mrOk;
    ShowDialog(r);
}

QString InputBox(const QString &ACaption, const QString &APrompt, const QString &Default)
{
    // The answer of InputQuery can be dropped, because a cancel leaves value equal to Default.
    QString value = Default;
    InputQuery(ACaption, APrompt, value);
    return value;
}

bool InputQuery(const QString &ACaption, const QString &APrompt, QString &Value)
{
    TDialogRequest r;
    r.Kind = TDialogKind::InputBox;
    r.Text = APrompt;
    r.Caption = ACaption;
    r.Value = Value;
    // The input branch of ShowWindow does not read these; they tell a handler which buttons the
    // dialog has.
    r.Buttons = {Button(mbOK), Button(mbCancel)};
    r.DefaultResult = mrOk;
    r.EscapeResult = mrCancel;
    TDialogAnswer a = ShowDialog(r);
    // A handler's result other than mrOk counts as a cancel, and Value is not touched.
    if (a.Result != mrOk)
        return false;
    Value = a.Value;
    return true;
}
