// The standard controls: label, edits (plain, masked, memo), check box, radio button, combo
// box, list box, button and group box, each on its Qt widget.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QStringList>

#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QListWidget;
class QPushButton;
class QGroupBox;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A text; "&" marks the mnemonic that focuses FocusControl ("&&" is an ampersand), unless
// ShowAccelChar is off (a data text shows its field's "&" as it is).
class ORLEX_PLATFORM_API TLabel : public TGraphicControl {
    ORLEX_CLASS(TLabel)
public:
    explicit TLabel(TComponent *owner);
    TWinControl *FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl *control);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    void SetLayout(TTextLayout layout);
    bool WordWrap() const;
    void SetWordWrap(bool wrap);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    void SetTransparent(bool transparent);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool show);
    QLabel *Label() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString GetText() const override { return FCaption; }
    void SetTextValue(const QString &text) override;
    bool ClicksFromMouse() const override { return true; }
    void Notification(TComponent *component, TOperation operation) override;

private:
    void UpdateLabel();
    QString FCaption;
    TWinControl *FFocusControl = nullptr;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FShowAccelChar = true;
};

// What every edit has: read-only, the modified flag, selection and OnChange.
class ORLEX_PLATFORM_API TCustomEdit : public TWinControl {
    ORLEX_CLASS(TCustomEdit)
public:
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SelectAll() = 0;
    void Clear() { SetText(QString()); }
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    TNotifyEvent OnChange;

protected:
    TCustomEdit(TComponent *owner, QWidget *widget);
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    // Runs OnChange (from the widget's change signal).
    void Changed();

private:
    bool FModified = false;
};

// The one-line edits' common part (QLineEdit); TEdit, TMaskEdit and TDBEdit derive from it
// separately, so that none of them is another's kind.
class ORLEX_PLATFORM_API TCustomLineEdit : public TCustomEdit {
    ORLEX_CLASS(TCustomLineEdit)
public:
    bool ReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    void SelectAll() override;
    int MaxLength() const;
    void SetMaxLength(int length);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    void SetPasswordChar(QChar ch);
    void SetAlignment(TAlignment alignment);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QLineEdit *LineEdit() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    TCustomLineEdit(TComponent *owner, QLineEdit *edit);
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    // Entering selects the whole text, so that typing replaces it.
    void DoEnter() override;

private:
    TEditCharCase FCharCase = ecNormal;
};

// A one-line edit.
class ORLEX_PLATFORM_API TEdit : public TCustomLineEdit {
    ORLEX_CLASS(TEdit)
public:
    explicit TEdit(TComponent *owner);
};

// An edit with an input mask, written as the module's layouts write it:
// "mask;save literals (0/1);blank character", e.g. "99/99/9999;1;_". Text answers the value
// with the literals when they are saved, without them otherwise; EditText what is shown.
class ORLEX_PLATFORM_API TCustomMaskEdit : public TCustomLineEdit {
    ORLEX_CLASS(TCustomMaskEdit)
public:
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask);
    QString EditText() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    TCustomMaskEdit(TComponent *owner, QLineEdit *edit);
    QString GetText() const override;

private:
    QString FEditMask;
    bool FSaveLiterals = true;
    std::vector<bool> FLiterals; // per shown position: a literal of the mask
};

class ORLEX_PLATFORM_API TMaskEdit : public TCustomMaskEdit {
    ORLEX_CLASS(TMaskEdit)
public:
    explicit TMaskEdit(TComponent *owner);
};

// Several lines of text.
class ORLEX_PLATFORM_API TCustomMemo : public TCustomEdit {
    ORLEX_CLASS(TCustomMemo)
public:
    bool ReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    void SelectAll() override;
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    void AddLine(const QString &line);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool want) { FWantReturns = want; }
    void SetWordWrap(bool wrap);
    void SetScrollBars(TScrollStyle style);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = length; }
    QPlainTextEdit *Editor() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    TCustomMemo(TComponent *owner, QPlainTextEdit *editor);
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    void DoKeyPress(QChar &key) override;
    bool WantsKey(int key) const override { return key == VK_RETURN && FWantReturns; }

private:
    bool FWantReturns = true;
    int FMaxLength = 0;
};

class ORLEX_PLATFORM_API TMemo : public TCustomMemo {
    ORLEX_CLASS(TMemo)
public:
    explicit TMemo(TComponent *owner);
};

// A check box; OnClick runs whenever Checked changes (also when code sets it).
class ORLEX_PLATFORM_API TCheckBox : public TWinControl {
    ORLEX_CLASS(TCheckBox)
public:
    explicit TCheckBox(TComponent *owner);
    bool Checked() const;
    void SetChecked(bool checked);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const;
    void SetAllowGrayed(bool allow);
    QCheckBox *CheckBox() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    TCheckBox(TComponent *owner, QCheckBox *box);
    QString GetText() const override;
    void SetTextValue(const QString &text) override;

private:
    void Init();
};

class ORLEX_PLATFORM_API TRadioButton : public TWinControl {
    ORLEX_CLASS(TRadioButton)
public:
    explicit TRadioButton(TComponent *owner);
    bool Checked() const;
    void SetChecked(bool checked);
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
};

// A combo box: csDropDown lets the user type, csDropDownList only choose. OnChange and
// OnClick run on the user's choices, not when code sets ItemIndex.
class ORLEX_PLATFORM_API TCustomComboBox : public TWinControl {
    ORLEX_CLASS(TCustomComboBox)
public:
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item);
    void ClearItems();
    int ItemIndex() const;
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    void SetDropDownCount(int count);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    QComboBox *ComboBox() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;
    TNotifyEvent OnChange;

protected:
    TCustomComboBox(TComponent *owner, QComboBox *box);
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    // The user picked an entry or typed.
    virtual void UserChanged();

private:
    TComboBoxStyle FStyle = csDropDown;
    bool FReadOnly = false;
};

class ORLEX_PLATFORM_API TComboBox : public TCustomComboBox {
    ORLEX_CLASS(TComboBox)
public:
    explicit TComboBox(TComponent *owner);
};

class ORLEX_PLATFORM_API TListBox : public TWinControl {
    ORLEX_CLASS(TListBox)
public:
    explicit TListBox(TComponent *owner);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item);
    void ClearItems();
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool MultiSelect() const;
    void SetMultiSelect(bool multi);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    void SetSorted(bool sorted);
    QListWidget *ListWidget() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
};

// A push button; a ModalResult other than mrNone closes a modal form with it. Enter on the form
// clicks its Default button (or the focused button), Esc its Cancel button, unless the focused
// control keeps the key or the form's key preview swallowed it.
class ORLEX_PLATFORM_API TButton : public TWinControl {
    ORLEX_CLASS(TButton)
public:
    explicit TButton(TComponent *owner);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool Default() const { return FDefault; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool isCancel) { FCancel = isCancel; }
    void Click() override;
    QPushButton *Button() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    TButton(TComponent *owner, QPushButton *button);
    QString GetText() const override;
    void SetTextValue(const QString &text) override;

private:
    void Init();
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
};

class ORLEX_PLATFORM_API TGroupBox : public TWinControl {
    ORLEX_CLASS(TGroupBox)
public:
    explicit TGroupBox(TComponent *owner);
    QRect ClientRectForAlign() const override;

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
};

// The layout value of a mask ("99/99/9999;1;_") as Qt's input mask.
// literals, when given, tells per shown position whether it is a literal.
ORLEX_PLATFORM_API QString QtInputMask(const QString &editMask, bool *saveLiterals = nullptr,
                                       std::vector<bool> *literals = nullptr);
