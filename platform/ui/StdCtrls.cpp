/*
 * Wraps Qt input widgets as form components: labels, edits, masked edits, memos, check boxes,
 * radio buttons, combo boxes, list boxes, buttons and group boxes. The Qt widget holds the live
 * text and state, read back through a cast of Widget(), while fields keep what Qt has no place
 * for, such as letter case, the edit mask or the modal result. Layout values enter through
 * SetProperty, which handles the names it knows and passes the rest to its base class. User
 * actions travel the other way: Qt signals lead to Changed, UserChanged or Click, mostly run
 * through Guard. Several setters block signals or skip equal values so that program changes do not
 * look like user input.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

using namespace orlex::ui;

namespace {

// Gives the horizontal part only; callers add the vertical flag themselves. Values other than
// right and centre count as left.
Qt::Alignment HorizontalAlignment(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// "&Gravar" shown as "Gravar" with the G underlined is what a buddy label does; without a
// buddy the marker is dropped ("&&" stays one ampersand).
QString WithoutMnemonic(const QString &text)
{
    // Traced on "A&&B&C": the first ampersand sees a second one, so one is written and the index
    // jumps past the pair; the ampersand before C stands alone and is dropped, giving "A&BC". A
    // lone ampersand at the end is dropped too.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text.at(i);
    }
    return out;
}

} // namespace

// ---- TLabel

TLabel::TLabel(TComponent *owner) : TGraphicControl(owner, new QLabel)
{
    // Without this Qt guesses the format, and a caption holding something like "<b>" would be
    // taken as rich text instead of shown as written.
    Label()->setTextFormat(Qt::PlainText);
    UpdateLabel();
}

// The cast holds because the constructor passes a QLabel to the base. The result can be null,
// which UpdateLabel and Notification check for.
QLabel *TLabel::Label() const
{
    return static_cast<QLabel *>(Widget());
}

void TLabel::SetTextValue(const QString &text)
{
    FCaption = text;
    UpdateLabel();
}

// Rebuilds text, alignment and size from the fields in one place, so the setters only store their
// value and call it.
void TLabel::UpdateLabel()
{
    QLabel *l = Label();
    if (!l)
        return;
    // QLabel turns "&" into an underline only when it has a buddy, so the raw caption goes in with
    // a focus control. It also goes in raw when accelerators are off, and then the ampersand stays
    // visible.
    l->setText(FFocusControl || !FShowAccelChar ? FCaption : WithoutMnemonic(FCaption));
    Qt::Alignment v = FLayout == tlCenter   ? Qt::AlignVCenter
                      : FLayout == tlBottom ? Qt::AlignBottom
                                            : Qt::AlignTop;
    l->setAlignment(HorizontalAlignment(FAlignment) | v);
    // An aligned label gets its size from its parent's layout, and a wrapped one has no single
    // natural width, so only a free, unwrapped label shrinks or grows to its text.
    if (FAutoSize && Align() == alNone && !l->wordWrap())
        l->resize(l->sizeHint());
}

void TLabel::SetShowAccelChar(bool show)
{
    FShowAccelChar = show;
    UpdateLabel();
}

// Keeps the free notification in step with the pointer: the old control is released before the new
// one is registered, so Notification can clear the pointer when the control goes. The closing
// UpdateLabel is needed because having a buddy decides whether the ampersand stays in the text.
void TLabel::SetFocusControl(TWinControl *control)
{
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = control;
    if (control)
        control->FreeNotification(this);
    Label()->setBuddy(control ? control->Widget() : nullptr);
    UpdateLabel();
}

void TLabel::Notification(TComponent *component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    // The control is being destroyed, so the pointer is dropped before anything can call through
    // it.
    if (operation == TOperation::opRemove && component == FFocusControl) {
        FFocusControl = nullptr;
        if (Label())
            Label()->setBuddy(nullptr);
    }
}

void TLabel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    UpdateLabel();
}

void TLabel::SetLayout(TTextLayout layout)
{
    FLayout = layout;
    UpdateLabel();
}

bool TLabel::WordWrap() const
{
    return Label()->wordWrap();
}

void TLabel::SetWordWrap(bool wrap)
{
    Label()->setWordWrap(wrap);
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    UpdateLabel();
}

void TLabel::SetTransparent(bool transparent)
{
    // A label with the default colour has no background of its own to paint, so it stays unfilled
    // even when it is set opaque.
    Label()->setAutoFillBackground(!transparent && Color() != clDefault);
}

bool TLabel::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    // The named control may come later in the layout than the label, so the lookup is deferred.
    // The name is copied into the lambda, but this and ctx are held as pointers and must live
    // until it runs. A component that is not a TWinControl casts to null and leaves the label
    // without a buddy.
    if (Is(name, "FocusControl") && ctx) {
        const QString target = ToText(value);
        ctx->Defer([this, ctx, target] {
            SetFocusControl(
                dynamic_cast<TWinControl *>(ctx->Require(target, QStringLiteral("FocusControl"))));
        });
    } else if (Is(name, "ShowAccelChar")) {
        SetShowAccelChar(ToBool(value));
    } else if (Is(name, "Alignment") && value.typeId() == QMetaType::QString &&
               value.toString().startsWith(QLatin1String("ta")))
        SetAlignment(TAlignment(ToEnum(value, {"taLeftJustify", "taRightJustify", "taCenter"})));
    else if (Is(name, "Layout"))
        SetLayout(TTextLayout(ToEnum(value, {"tlTop", "tlCenter", "tlBottom"})));
    else if (Is(name, "WordWrap"))
        SetWordWrap(ToBool(value));
    else if (Is(name, "AutoSize"))
        SetAutoSize(ToBool(value));
    else if (Is(name, "Transparent"))
        SetTransparent(ToBool(value));
    else if (Is(name, "geometry") || Is(name, "Width") || Is(name, "Height")) {
        FAutoSize = false; // a layout that sizes the label means that size
        return TGraphicControl::SetProperty(name, value, ctx);
    } else
        return TGraphicControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TCustomEdit

TCustomEdit::TCustomEdit(TComponent *owner, QWidget *widget) : TWinControl(owner, widget)
{
    SetTabStop(true);
}

// Runs at each text change, whether typed or set by the program, so FModified does not tell the
// two apart. The flag is set first so that the OnChange handler already sees it.
void TCustomEdit::Changed()
{
    FModified = true;
    if (OnChange)
        Guard(this, [this] { OnChange(this); });
}

bool TCustomEdit::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "ReadOnly"))
        SetReadOnly(ToBool(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

bool TCustomEdit::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnChange"))
        handler.To(OnChange);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}

// ---- TEdit

TEdit::TEdit(TComponent *owner) : TCustomLineEdit(owner, new QLineEdit) {}

TCustomLineEdit::TCustomLineEdit(TComponent *owner, QLineEdit *edit) : TCustomEdit(owner, edit)
{
    // textChanged fires for typed and program changes alike, while textEdited fires for user edits
    // only, so the letter case below is forced on typing and not on texts the program sets.
    QObject::connect(LineEdit(), &QLineEdit::textChanged, [this] { Changed(); });
    QObject::connect(LineEdit(), &QLineEdit::textEdited, [this](const QString &text) {
        if (FCharCase == ecNormal)
            return;
        const QString cased = FCharCase == ecUpperCase ? text.toUpper() : text.toLower();
        if (cased != text) {
            // setText moves the cursor to the end, so its place is kept. Typing b between A and C
            // in upper case gives "AbC" with the cursor at 2; the text becomes "ABC" and the
            // cursor returns to 2. setText does not emit textEdited, so this handler is not
            // entered again.
            const int pos = LineEdit()->cursorPosition();
            LineEdit()->setText(cased);
            LineEdit()->setCursorPosition(pos);
        }
    });
}

// Selects the whole text so that typing replaces it. This comes before the inherited step, so
// whatever that runs finds the selection made and can still change it.
void TCustomLineEdit::DoEnter()
{
    if (LineEdit())
        LineEdit()->selectAll();
    TCustomEdit::DoEnter();
}

QLineEdit *TCustomLineEdit::LineEdit() const
{
    return static_cast<QLineEdit *>(Widget());
}

QString TCustomLineEdit::GetText() const
{
    return LineEdit() ? LineEdit()->text() : QString();
}

// A text the program puts in an edit the user is not in shows from its start, as a name wider
// than its field is read ("TRANSPORTADORA SÃO FRANCIS", not "NSPORTADORA SÃO FRANCISCO LTDA").
void TCustomLineEdit::SetTextValue(const QString &text)
{
    // An equal text is left alone, which keeps the cursor and selection and raises no change
    // event.
    if (!LineEdit() || LineEdit()->text() == text)
        return;
    LineEdit()->setText(text);
    if (!LineEdit()->hasFocus())
        LineEdit()->setCursorPosition(0);
}

bool TCustomLineEdit::ReadOnly() const
{
    return LineEdit()->isReadOnly();
}

void TCustomLineEdit::SetReadOnly(bool readOnly)
{
    LineEdit()->setReadOnly(readOnly);
}

void TCustomLineEdit::SelectAll()
{
    LineEdit()->selectAll();
}

int TCustomLineEdit::MaxLength() const
{
    // 32767 is Qt's own default limit, so it is reported as 0, meaning no limit; SetMaxLength maps
    // 0 and negative values back to it.
    const int m = LineEdit()->maxLength();
    return m == 32767 ? 0 : m;
}

// The edit keeps its cursor: Qt puts it at the text's end whenever the limit is set, which a data
// edit does at each change of its record.
void TCustomLineEdit::SetMaxLength(int length)
{
    const int limite = length > 0 ? length : 32767;
    if (LineEdit()->maxLength() == limite)
        return;
    const int pos = LineEdit()->cursorPosition();
    LineEdit()->setMaxLength(limite);
    // The new limit may have cut the text, so the old position is capped at its length: with
    // "ABCDEF", cursor 5 and a limit of 3, the text becomes "ABC" and the cursor goes to 3.
    LineEdit()->setCursorPosition(std::min(pos, int(LineEdit()->text().size())));
}

// Converts the text already present at once; later typing is converted by the textEdited handler.
// Going back to ecNormal leaves the text as it stands.
void TCustomLineEdit::SetCharCase(TEditCharCase charCase)
{
    FCharCase = charCase;
    if (charCase != ecNormal)
        SetTextValue(charCase == ecUpperCase ? Text().toUpper() : Text().toLower());
}

void TCustomLineEdit::SetPasswordChar(QChar ch)
{
    // Only whether a character is given matters; the one drawn is chosen by Qt's style. A null
    // character shows the text again.
    LineEdit()->setEchoMode(ch.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomLineEdit::SetAlignment(TAlignment alignment)
{
    LineEdit()->setAlignment(HorizontalAlignment(alignment) | Qt::AlignVCenter);
}

int TCustomLineEdit::SelStart() const
{
    // Qt reports -1 as selection start when nothing is selected, so the cursor position stands in
    // for it.
    return LineEdit()->hasSelectedText() ? LineEdit()->selectionStart()
                                         : LineEdit()->cursorPosition();
}

void TCustomLineEdit::SetSelStart(int start)
{
    // Moving the cursor drops any selection, so callers set the start first and the length after
    // it.
    LineEdit()->setCursorPosition(start);
}

int TCustomLineEdit::SelLength() const
{
    return LineEdit()->selectedText().size();
}

void TCustomLineEdit::SetSelLength(int length)
{
    // Extends from the current start: with SelStart 2, a length of 3 selects positions 2 to 4, and
    // SelStart still reads 2 afterwards.
    LineEdit()->setSelection(SelStart(), length);
}

bool TCustomLineEdit::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "MaxLength"))
        SetMaxLength(ToInt(value));
    else if (Is(name, "CharCase"))
        SetCharCase(TEditCharCase(ToEnum(value, {"ecNormal", "ecUpperCase", "ecLowerCase"})));
    else if (Is(name, "PasswordChar"))
        SetPasswordChar(ToText(value).isEmpty() || ToText(value) == QLatin1String("#0")
                            ? QChar()
                            : ToText(value).at(0));
    else if (Is(name, "Alignment") && value.toString().startsWith(QLatin1String("ta")))
        SetAlignment(TAlignment(ToEnum(value, {"taLeftJustify", "taRightJustify", "taCenter"})));
    else
        return TCustomEdit::SetProperty(name, value, ctx);
    return true;
}

// ---- TMaskEdit

QString QtInputMask(const QString &editMask, bool *saveLiterals, std::vector<bool> *literals)
{
    // Translates a mask of up to three fields, pattern;save;blank, into Qt's form.
    // "99/99/9999;1;_" becomes "00/00/0000;_", with literals saved and places 2 and 5 marked as
    // literal. Both output pointers may be null.
    const QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    // Literals are saved unless the second field is exactly "0" after trimming; a mask without
    // that field saves them.
    if (saveLiterals)
        *saveLiterals = parts.size() < 2 || parts.at(1).trimmed() != QLatin1String("0");
    const QString blank =
        parts.size() > 2 && !parts.at(2).isEmpty() ? parts.at(2).left(1) : QStringLiteral("_");
    QString out;
    std::vector<bool> literal;
    // Keeps the pattern and the literal flags in step: one flag is added for each place that shows
    // on screen, which GetText later uses as an index.
    auto input = [&](char16_t q) {
        out += QChar(q);
        literal.push_back(false);
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // The digit codes swap meaning: here 0 is a required digit and 9 an optional one, while in
        // Qt 9 is required and 0 optional. The letter codes follow the same split, capital for
        // required and small for optional.
        switch (c.unicode()) {
        case '0':
            input(u'9');
            break; // digit required
        case '9':
            input(u'0');
            break; // digit optional
        case 'L':
            input(u'A');
            break; // letter required
        case 'l':
            input(u'a');
            break;
        case 'A':
            input(u'N');
            break; // letter or digit required
        case 'a':
            input(u'n');
            break;
        case 'C':
            input(u'X');
            break; // any character required
        case 'c':
            input(u'x');
            break;
        case '#':
            input(u'#');
            break;
        case '>':
        case '<':
        case '!':
            // Case and direction marks take up no place in the shown text, so no flag is added;
            // adding one would shift the later flags against the characters.
            out += c;
            break;
        default: {
            // A backslash makes the next character literal and is itself dropped; an underscore
            // stands for a space. A backslash at the very end has nothing to escape and is kept as
            // a literal.
            QChar lit = c;
            if (c == u'\\' && i + 1 < mask.size())
                lit = mask.at(++i);
            else if (c == u'_')
                lit = u' ';
            // Qt's own mask characters standing as literals are escaped.
            if (QStringLiteral("90AaNnXxHhBbDd#<>!{}[]\\").contains(lit))
                out += u'\\';
            out += lit;
            literal.push_back(true);
            break;
        }
        }
    }
    if (literals)
        *literals = literal;
    // An empty pattern must give an empty string, not just ";_", since an empty mask is how Qt is
    // told to turn masking off.
    if (out.isEmpty())
        return QString();
    return out + u';' + blank;
}

TCustomMaskEdit::TCustomMaskEdit(TComponent *owner, QLineEdit *edit) : TCustomLineEdit(owner, edit)
{
}

TMaskEdit::TMaskEdit(TComponent *owner) : TCustomMaskEdit(owner, new QLineEdit) {}

void TCustomMaskEdit::SetEditMask(const QString &mask)
{
    FEditMask = mask;
    // One call sets the Qt mask and the two fields GetText relies on, so the flags match the mask
    // in use. Setting the mask on the QLineEdit directly would leave them behind.
    LineEdit()->setInputMask(QtInputMask(mask, &FSaveLiterals, &FLiterals));
}

QString TCustomMaskEdit::EditText() const
{
    return LineEdit()->displayText();
}

// Rebuilds the value from the displayed text, where each character has its fixed place, rather
// than from Qt's text(), which leaves out blanks. Without a mask the plain text is returned.
QString TCustomMaskEdit::GetText() const
{
    if (FEditMask.isEmpty())
        return TCustomLineEdit::GetText();
    // What was typed, with the mask's literals when they are saved; unfilled places are blanks.
    const QString shown = LineEdit()->displayText();
    const QString blanks = LineEdit()->inputMask().section(u';', -1);
    const QChar blank = blanks.isEmpty() ? QChar(u' ') : blanks.at(0);
    QString out;
    // With "99/99/9999;1;_" and only 12 typed, "12/__/____" is shown and the result is "12/", two
    // spaces, "/" and four spaces. With 0 as the second field the slashes are skipped and the
    // result is "12" once trimmed.
    for (int i = 0; i < shown.size(); ++i) {
        const bool literal = size_t(i) < FLiterals.size() && FLiterals[size_t(i)];
        if (literal && !FSaveLiterals)
            continue;
        out += (!literal && shown.at(i) == blank) ? QChar(u' ') : shown.at(i);
    }
    // With literals saved the full width is kept, so places can be read by position. Without them
    // only the outer blanks go; a gap between typed characters stays.
    return FSaveLiterals ? out : out.trimmed();
}

bool TCustomMaskEdit::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "EditMask"))
        SetEditMask(ToText(value));
    else
        return TCustomLineEdit::SetProperty(name, value, ctx);
    return true;
}

// ---- TCustomMemo

TCustomMemo::TCustomMemo(TComponent *owner, QPlainTextEdit *editor) : TCustomEdit(owner, editor)
{
    // Tab moves to the next control as in the other fields, instead of going into the text.
    editor->setTabChangesFocus(true);
    QObject::connect(editor, &QPlainTextEdit::textChanged, [this] { Changed(); });
}

QPlainTextEdit *TCustomMemo::Editor() const
{
    return static_cast<QPlainTextEdit *>(Widget());
}

QString TCustomMemo::GetText() const
{
    return Editor() ? Editor()->toPlainText() : QString();
}

void TCustomMemo::SetTextValue(const QString &text)
{
    // setPlainText resets the cursor and the undo history and signals a change, so an equal text
    // is skipped.
    if (Editor() && Editor()->toPlainText() != text)
        Editor()->setPlainText(text);
}

void TCustomMemo::DoKeyPress(QChar &key)
{
    // The inherited step comes first, so the checks below judge the key as it left it. Setting the
    // key to a null character cancels the press.
    TCustomEdit::DoKeyPress(key);
    if (key == u'\r' && !FWantReturns)
        key = QChar();
    else if (FMaxLength > 0 && !key.isNull() && key.unicode() >= 32 &&
             Text().size() >= FMaxLength && !Editor()->textCursor().hasSelection())
        key = QChar();
}

bool TCustomMemo::ReadOnly() const
{
    return Editor()->isReadOnly();
}

void TCustomMemo::SetReadOnly(bool readOnly)
{
    Editor()->setReadOnly(readOnly);
}

void TCustomMemo::SelectAll()
{
    Editor()->selectAll();
}

QStringList TCustomMemo::Lines() const
{
    const QString t = Text();
    // Splitting an empty text would give one empty line, so it is answered with an empty list
    // instead.
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

void TCustomMemo::SetLines(const QStringList &lines)
{
    // Goes through the text setter, so lines equal to the present ones cause no change event.
    SetText(lines.join(u'\n'));
}

void TCustomMemo::AddLine(const QString &line)
{
    // The whole text is read, extended and set again, so each added line costs a full rewrite and
    // resets the cursor; many lines are better joined and passed to SetLines once.
    QStringList l = Lines();
    l.append(line);
    SetLines(l);
}

void TCustomMemo::SetWordWrap(bool wrap)
{
    Editor()->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle style)
{
    const bool h = style == ssHorizontal || style == ssBoth;
    const bool v = style == ssVertical || style == ssBoth;
    Editor()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    Editor()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TCustomMemo::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Lines"))
        SetLines(ToLines(value));
    else if (Is(name, "WantReturns"))
        SetWantReturns(ToBool(value));
    else if (Is(name, "WordWrap"))
        SetWordWrap(ToBool(value));
    else if (Is(name, "ScrollBars"))
        SetScrollBars(
            TScrollStyle(ToEnum(value, {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"})));
    else if (Is(name, "MaxLength"))
        SetMaxLength(ToInt(value));
    else if (Is(name, "BorderStyle")) {
        // ToEnum gives the position in the list, so 0 is bsNone; the other value gets the style's
        // own frame.
        Editor()->setFrameShape(ToEnum(value, {"bsNone", "bsSingle"}) == 0 ? QFrame::NoFrame
                                                                           : QFrame::StyledPanel);
    } else
        return TCustomEdit::SetProperty(name, value, ctx);
    return true;
}

TMemo::TMemo(TComponent *owner) : TCustomMemo(owner, new QPlainTextEdit) {}

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent *owner) : TCheckBox(owner, new QCheckBox) {}

// Takes a ready-made box so that a derived class can pass its own QCheckBox type; both
// constructors end in Init, so the signal is connected once.
TCheckBox::TCheckBox(TComponent *owner, QCheckBox *box) : TWinControl(owner, box)
{
    Init();
}

void TCheckBox::Init()
{
    SetTabStop(true);
    // stateChanged fires when code changes the state as well as when the user does, so SetChecked,
    // SetState and loading a layout can also run Click. Setting the state it already has does not.
    QObject::connect(CheckBox(), &QCheckBox::stateChanged,
                     [this] { Guard(this, [this] { Click(); }); });
}

QCheckBox *TCheckBox::CheckBox() const
{
    return static_cast<QCheckBox *>(Widget());
}

QString TCheckBox::GetText() const
{
    return CheckBox() ? CheckBox()->text() : QString();
}

void TCheckBox::SetTextValue(const QString &text)
{
    CheckBox()->setText(text);
}

bool TCheckBox::Checked() const
{
    // A grayed box counts as not checked; State tells the two apart.
    return CheckBox()->checkState() == Qt::Checked;
}

void TCheckBox::SetChecked(bool checked)
{
    CheckBox()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

TCheckBoxState TCheckBox::State() const
{
    switch (CheckBox()->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // Graying turns the third state on and it stays on afterwards, so AllowGrayed then reads true
    // and the user's clicks also pass through gray.
    if (state == cbGrayed)
        CheckBox()->setTristate(true);
    CheckBox()->setCheckState(state == cbChecked  ? Qt::Checked
                              : state == cbGrayed ? Qt::PartiallyChecked
                                                  : Qt::Unchecked);
}

bool TCheckBox::AllowGrayed() const
{
    return CheckBox()->isTristate();
}

void TCheckBox::SetAllowGrayed(bool allow)
{
    CheckBox()->setTristate(allow);
}

bool TCheckBox::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Checked"))
        SetChecked(ToBool(value));
    else if (Is(name, "State"))
        SetState(TCheckBoxState(ToEnum(value, {"cbUnchecked", "cbChecked", "cbGrayed"})));
    else if (Is(name, "AllowGrayed"))
        SetAllowGrayed(ToBool(value));
    else if (Is(name, "Alignment"))
        return true; // the box stands left of its text
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TRadioButton

TRadioButton::TRadioButton(TComponent *owner) : TWinControl(owner, new QRadioButton)
{
    SetTabStop(true);
    QObject::connect(static_cast<QRadioButton *>(Widget()), &QRadioButton::toggled,
                     [this](bool on) {
                         // Choosing another button toggles two of them, one off and one on; only
                         // the one going on runs Click, so a change of choice gives one click.
                         if (on)
                             Guard(this, [this] { Click(); });
                     });
}

QString TRadioButton::GetText() const
{
    return Widget() ? static_cast<QRadioButton *>(Widget())->text() : QString();
}

void TRadioButton::SetTextValue(const QString &text)
{
    static_cast<QRadioButton *>(Widget())->setText(text);
}

bool TRadioButton::Checked() const
{
    return static_cast<QRadioButton *>(Widget())->isChecked();
}

void TRadioButton::SetChecked(bool checked)
{
    // Clearing the checked button of a group leaves the group without a choice (the user
    // cannot, code can); the exclusive group would otherwise keep it checked.
    auto *w = static_cast<QRadioButton *>(Widget());
    // Exclusivity is lifted just for the change and put back at once, so the group goes on
    // working. This path signals only a switch to off, so no Click follows.
    if (!checked && w->isChecked() && w->autoExclusive()) {
        w->setAutoExclusive(false);
        w->setChecked(false);
        w->setAutoExclusive(true);
        return;
    }
    w->setChecked(checked);
}

bool TRadioButton::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Checked"))
        SetChecked(ToBool(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent *owner, QComboBox *box) : TWinControl(owner, box)
{
    SetTabStop(true);
    box->setEditable(true);
    // Otherwise pressing Enter on a typed text would add it to the list as a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only on a user's pick, unlike currentIndexChanged, so choices made by code
    // do not reach OnChange.
    QObject::connect(box, &QComboBox::activated, [this] { UserChanged(); });
    QObject::connect(box, &QComboBox::editTextChanged, [this] {
        // editTextChanged also fires when code or a pick writes the edit. The modified flag is set
        // by typing and cleared by setText, so only typing passes here. A drop-down list has no
        // line edit, hence the null check.
        if (ComboBox()->lineEdit() && ComboBox()->lineEdit()->isModified())
            UserChanged();
    });
}

QComboBox *TCustomComboBox::ComboBox() const
{
    return static_cast<QComboBox *>(Widget());
}

void TCustomComboBox::UserChanged()
{
    // OnChange and Click share one Guard, in this order; an exception from OnChange therefore
    // keeps Click from running.
    Guard(this, [this] {
        if (OnChange)
            OnChange(this);
        Click();
    });
}

QStringList TCustomComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < ComboBox()->count(); ++i)
        items << ComboBox()->itemText(i);
    return items;
}

// Replaces the list but keeps the text. A drop-down list with "B" chosen finds it again at index 0
// in the new list "B", "C", and becomes blank when the new list lacks it. An editable box gets its
// text back whether or not it is listed.
void TCustomComboBox::SetItems(const QStringList &items)
{
    // Must be read before clear(), which empties the edit as well.
    const QString text = Text();
    QSignalBlocker block(ComboBox());
    ComboBox()->clear();
    ComboBox()->addItems(items);
    if (FStyle == csDropDownList)
        ComboBox()->setCurrentIndex(items.indexOf(text));
    else {
        ComboBox()->setCurrentIndex(-1);
        ComboBox()->setEditText(text);
    }
}

void TCustomComboBox::AddItem(const QString &item)
{
    QSignalBlocker block(ComboBox());
    const QString text = Text();
    // Qt makes the first item added to an empty list current. The old index is put back to undo
    // that, and since -1 empties the edit, the text is then written again.
    const int index = ComboBox()->currentIndex();
    ComboBox()->addItem(item);
    ComboBox()->setCurrentIndex(index);
    if (FStyle != csDropDownList && index < 0)
        ComboBox()->setEditText(text);
}

void TCustomComboBox::ClearItems()
{
    QSignalBlocker block(ComboBox());
    ComboBox()->clear();
}

int TCustomComboBox::ItemIndex() const
{
    const int i = ComboBox()->currentIndex();
    // Typing does not move Qt's current index, so an editable box compares the texts: with "Norte"
    // chosen and then cut to "Nort", the answer is -1.
    if (i >= 0 && FStyle != csDropDownList && ComboBox()->currentText() != ComboBox()->itemText(i))
        return -1;
    return i;
}

void TCustomComboBox::SetItemIndex(int index)
{
    QSignalBlocker block(ComboBox());
    ComboBox()->setCurrentIndex(index);
    // An editable box can hold a text that belongs to no item, so clearing the choice empties the
    // edit too.
    if (index < 0 && ComboBox()->isEditable())
        ComboBox()->setEditText(QString());
}

QString TCustomComboBox::GetText() const
{
    return ComboBox() ? ComboBox()->currentText() : QString();
}

void TCustomComboBox::SetTextValue(const QString &text)
{
    QSignalBlocker block(ComboBox());
    // The match is exact and minds letter case. Without one, a drop-down list goes blank, while an
    // editable box keeps the text with no item current.
    const int i = ComboBox()->findText(text);
    if (FStyle == csDropDownList) {
        ComboBox()->setCurrentIndex(i);
        return;
    }
    // The index goes first because setting it overwrites the edit; the text written after it is
    // what stays.
    ComboBox()->setCurrentIndex(i);
    ComboBox()->setEditText(text);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style)
{
    FStyle = style;
    // Turning editing off deletes Qt's line edit and turning it on makes a new one, so pointers to
    // it must not be kept across a style change.
    ComboBox()->setEditable(style != csDropDownList && !FReadOnly);
    if (ComboBox()->lineEdit())
        ComboBox()->setInsertPolicy(QComboBox::NoInsert);
}

void TCustomComboBox::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    if (ComboBox()->lineEdit())
        ComboBox()->lineEdit()->setReadOnly(readOnly);
}

void TCustomComboBox::SetDropDownCount(int count)
{
    ComboBox()->setMaxVisibleItems(count);
}

bool TCustomComboBox::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Items"))
        SetItems(ToLines(value));
    else if (Is(name, "ItemIndex"))
        SetItemIndex(ToInt(value));
    else if (Is(name, "Style"))
        SetStyle(TComboBoxStyle(ToEnum(value, {"csDropDown", "csSimple", "csDropDownList"})));
    else if (Is(name, "DropDownCount"))
        SetDropDownCount(ToInt(value));
    else if (Is(name, "ReadOnly"))
        SetReadOnly(ToBool(value));
    else if (Is(name, "Sorted"))
        ComboBox()->model()->sort(0);
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

bool TCustomComboBox::BindEvent(const QString &name, const THandlerRef &handler)
{
    if (Is(name, "OnChange"))
        handler.To(OnChange);
    else
        return TWinControl::BindEvent(name, handler);
    return true;
}

TComboBox::TComboBox(TComponent *owner) : TCustomComboBox(owner, new QComboBox) {}

// ---- TListBox

TListBox::TListBox(TComponent *owner) : TWinControl(owner, new QListWidget)
{
    SetTabStop(true);
    // itemClicked comes from the mouse only, so moving with the keys or calling SetItemIndex does
    // not run Click.
    QObject::connect(ListWidget(), &QListWidget::itemClicked,
                     [this] { Guard(this, [this] { Click(); }); });
    QObject::connect(ListWidget(), &QListWidget::itemDoubleClicked, [this] {
        if (OnDblClick)
            Guard(this, [this] { OnDblClick(this); });
    });
}

QListWidget *TListBox::ListWidget() const
{
    return static_cast<QListWidget *>(Widget());
}

QStringList TListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < ListWidget()->count(); ++i)
        items << ListWidget()->item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList &items)
{
    // Clearing also drops the current row and the selection; unlike the combo box, nothing is
    // chosen again afterwards.
    ListWidget()->clear();
    ListWidget()->addItems(items);
}

void TListBox::AddItem(const QString &item)
{
    ListWidget()->addItem(item);
}

void TListBox::ClearItems()
{
    ListWidget()->clear();
}

int TListBox::Count() const
{
    return ListWidget()->count();
}

int TListBox::ItemIndex() const
{
    return ListWidget()->currentRow();
}

void TListBox::SetItemIndex(int index)
{
    ListWidget()->setCurrentRow(index);
}

bool TListBox::MultiSelect() const
{
    return ListWidget()->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TListBox::SetMultiSelect(bool multi)
{
    // Extended selection lets Ctrl and Shift clicks build up a set; otherwise each choice replaces
    // the last, and SelCount is at most 1.
    ListWidget()->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const
{
    // Qt returns null for an index outside the list, which reads as not selected; SetSelected
    // ignores such an index in the same way.
    QListWidgetItem *i = ListWidget()->item(index);
    return i && i->isSelected();
}

void TListBox::SetSelected(int index, bool selected)
{
    if (QListWidgetItem *i = ListWidget()->item(index))
        i->setSelected(selected);
}

int TListBox::SelCount() const
{
    return int(ListWidget()->selectedItems().size());
}

void TListBox::SetSorted(bool sorted)
{
    // While sorting is on, Qt also puts later additions in order, so an index taken before AddItem
    // may then point to another item.
    ListWidget()->setSortingEnabled(sorted);
    if (sorted)
        ListWidget()->sortItems();
}

bool TListBox::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "Items"))
        SetItems(ToLines(value));
    else if (Is(name, "MultiSelect"))
        SetMultiSelect(ToBool(value));
    else if (Is(name, "Sorted"))
        SetSorted(ToBool(value));
    else if (Is(name, "ItemIndex"))
        SetItemIndex(ToInt(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TButton

TButton::TButton(TComponent *owner) : TButton(owner, new QPushButton) {}

TButton::TButton(TComponent *owner, QPushButton *button) : TWinControl(owner, button)
{
    Init();
}

void TButton::Init()
{
    SetTabStop(true);
    // In a dialog Qt makes push buttons auto-default, so Enter could press whichever has the
    // focus. With that off, only a button marked through SetDefault is the default one.
    Button()->setAutoDefault(false);
    QObject::connect(Button(), &QPushButton::clicked, [this] { Guard(this, [this] { Click(); }); });
}

QPushButton *TButton::Button() const
{
    return static_cast<QPushButton *>(Widget());
}

QString TButton::GetText() const
{
    return Button() ? Button()->text() : QString();
}

void TButton::SetTextValue(const QString &text)
{
    Button()->setText(text);
}

void TButton::SetDefault(bool isDefault)
{
    FDefault = isDefault;
    Button()->setDefault(isDefault);
}

void TButton::Click()
{
    // The result is handed to the form before the inherited click, so code run by that click can
    // still change it. mrNone leaves the form's result alone, and a button outside a form skips
    // the step.
    if (FModalResult != mrNone)
        if (TForm *form = ParentForm())
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

bool TButton::SetProperty(const QString &name, const QVariant &value, TLoadContext *ctx)
{
    if (Is(name, "ModalResult")) {
        // A layout may give the number itself or a name. A name becomes its position in the list,
        // mrCancel being 2, so the order of the names must not change.
        if (value.typeId() == QMetaType::Int)
            SetModalResult(value.toInt());
        else
            SetModalResult(
                ToEnum(value, {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore",
                               "mrYes", "mrNo", "mrAll", "mrNoToAll", "mrYesToAll", "mrClose"}));
    } else if (Is(name, "Default"))
        SetDefault(ToBool(value));
    else if (Is(name, "Cancel"))
        SetCancel(ToBool(value));
    else
        return TWinControl::SetProperty(name, value, ctx);
    return true;
}

// ---- TGroupBox

TGroupBox::TGroupBox(TComponent *owner) : TWinControl(owner, new QGroupBox) {}

QString TGroupBox::GetText() const
{
    return Widget() ? static_cast<QGroupBox *>(Widget())->title() : QString();
}

void TGroupBox::SetTextValue(const QString &text)
{
    static_cast<QGroupBox *>(Widget())->setTitle(text);
}

// The area where aligned children may go: inside the frame and below the title, as the current
// style draws them.
QRect TGroupBox::ClientRectForAlign() const
{
    auto *box = static_cast<QGroupBox *>(Widget());
    QStyleOptionGroupBox option;
    option.initFrom(box);
    // initFrom fills in only the general widget state; without the title and the parts set here,
    // the style would not leave room for the caption.
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                           QStyle::SC_GroupBoxContents, box);
    // Two pixels are kept free at the left, right and bottom, none at the top: contents at (1,16)
    // sized 198 by 83 become (3,16) sized 194 by 81. A box too small to have valid contents falls
    // back to the widget's own rectangle.
    return r.isValid() ? r.adjusted(2, 0, -2, -2) : box->contentsRect();
}
