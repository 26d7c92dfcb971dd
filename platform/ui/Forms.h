// Forms and the application object: TForm (a window built from its class's layouts, with its
// handlers bound by name from a per-class table), TApplication (exception handling, form
// creation, message boxes) and TScreen (open forms, the busy cursor). See docs/screens.md.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Controls.h"

#include <QStringList>

#include <any>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

class TMainMenu;
class QEventLoop;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;
using TExceptionEvent = std::function<void(TObject *Sender, Exception &E)>;

namespace orlex::ui {

// One handler of a form class: its name and its member function, callable on any instance.
class ORLEX_PLATFORM_API THandler {
public:
    template <class C, class... A>
    THandler(const QString &name, void (C::*method)(A...))
        : FName(name), FCall(std::function<void(TForm *, A...)>([method](TForm *form, A... args) {
              (static_cast<C *>(form)->*method)(std::forward<A>(args)...);
          }))
    {
    }
    QString Name() const { return FName; }
    // The handler as an event of the given signature, called on form; nullptr when the
    // handler has another signature.
    template <class... A> std::function<void(A...)> For(TForm *form) const
    {
        auto *call = std::any_cast<std::function<void(TForm *, A...)>>(&FCall);
        if (!call)
            return nullptr;
        return [form, fn = *call](A... args) { fn(form, std::forward<A>(args)...); };
    }

private:
    QString FName;
    std::any FCall;
};

// The handlers a form class declares (ORLEX_HANDLERS), found by name ignoring letter case.
class ORLEX_PLATFORM_API THandlerTable {
public:
    THandlerTable(std::initializer_list<THandler> handlers) : FHandlers(handlers) {}
    const THandler *Find(const QString &name) const;

private:
    std::vector<THandler> FHandlers;
};

// A handler named by a layout (component.event = handler), bound to an event of the component.
class ORLEX_PLATFORM_API THandlerRef {
public:
    THandlerRef(TForm *form, const QString &component, const QString &event, const QString &handler)
        : FForm(form), FComponent(component), FEvent(event), FHandler(handler)
    {
    }
    // Binds the handler to slot; throws when the form class has no such handler or it has
    // another signature than the event. An empty handler name clears the slot.
    template <class... A> void To(std::function<void(A...)> &slot) const
    {
        if (FHandler.isEmpty()) {
            slot = nullptr;
            return;
        }
        const THandler *h = Lookup();
        slot = h->For<A...>(FForm);
        if (!slot)
            WrongSignature();
    }
    QString Handler() const { return FHandler; }

private:
    const THandler *Lookup() const; // throws when missing
    [[noreturn]] void WrongSignature() const;
    TForm *FForm;
    QString FComponent, FEvent, FHandler;
};

// Creates forms in two steps: construct (the class and its bases create their non-visual
// components), then read the layouts of the class chain, bind the declared component
// members and run OnCreate. before() runs between the two (CreateForm sets the reference).
struct ORLEX_PLATFORM_API TFormFactory {
    template <class T>
    static T *Create(TComponent *owner, const std::function<void(T *)> &before = nullptr);
};

class TFormWidget;

} // namespace orlex::ui

// Declares a form class: its name, its base (inherited), the layout chain, its handler table
// and T::Create(owner). The constructor of the class is protected: forms are made by Create.
#define ORLEX_FORM(Class, Parent)                                                                  \
    ORLEX_CLASS(Class)                                                                             \
public:                                                                                            \
    using inherited = Parent;                                                                      \
    static Class *Create(TComponent *owner)                                                        \
    {                                                                                              \
        return orlex::ui::TFormFactory::Create<Class>(owner);                                      \
    }                                                                                              \
    static const orlex::ui::THandlerTable &StaticHandlers();                                       \
    static void AppendClassChain(QStringList &chain)                                               \
    {                                                                                              \
        Parent::AppendClassChain(chain);                                                           \
        chain.append(QStringLiteral(#Class));                                                      \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    QStringList ClassChain() const override                                                        \
    {                                                                                              \
        QStringList chain;                                                                         \
        AppendClassChain(chain);                                                                   \
        return chain;                                                                              \
    }                                                                                              \
    const orlex::ui::THandler *FindHandler(const QString &name) const override                     \
    {                                                                                              \
        if (const orlex::ui::THandler *h = StaticHandlers().Find(name))                            \
            return h;                                                                              \
        return Parent::FindHandler(name);                                                          \
    }                                                                                              \
    friend struct orlex::ui::TFormFactory;                                                         \
                                                                                                   \
private:

// The handler table of a form class, in its source file:
//   ORLEX_HANDLERS(TF_Erro, ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(FormShow))
#define ORLEX_HANDLERS(Class, ...)                                                                 \
    const orlex::ui::THandlerTable &Class::StaticHandlers()                                        \
    {                                                                                              \
        using Self [[maybe_unused]] = Class;                                                       \
        static const orlex::ui::THandlerTable table{__VA_ARGS__};                                  \
        return table;                                                                              \
    }
#define ORLEX_HANDLER(Name) orlex::ui::THandler(QStringLiteral(#Name), &Self::Name)

// A member that names a component of the layout; it is set once the layouts are read (an
// error at creation when the layout lacks it or it has another class).
#define ORLEX_COMPONENT(Type, Name)                                                                \
    Type *Name = this->DeclareComponent(&Name, QStringLiteral(#Name))

class ORLEX_PLATFORM_API TForm : public TWinControl {
    ORLEX_CLASS(TForm)
public:
    static TForm *Create(TComponent *owner)
    {
        return orlex::ui::TFormFactory::Create<TForm>(owner);
    }
    static void AppendClassChain(QStringList &) {}
    ~TForm() override;

    // Frees the form once pending messages are handled (never inside its own handlers).
    void Release();

    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // On a modal form a result other than mrNone closes it (through OnCloseQuery and OnClose).
    void SetModalResult(TModalResult result);
    bool Modal() const { return FModal; }
    void Show();
    void Hide();
    // Asks OnCloseQuery, then OnClose decides: hide (default), free, minimize or stay open.
    void Close();
    void BringToFront();

    TWinControl *ActiveControl() const;
    // nullptr takes the focus away from every control (the one that had it runs OnExit).
    void SetActiveControl(TWinControl *control);
    // Moves the focus to the next (or previous) control in tab order, as Tab does.
    void SelectNext(TWinControl *current, bool goForward, bool checkTabStop);

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool preview) { FKeyPreview = preview; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    TMainMenu *Menu() const { return FMenu; }
    void SetMenu(TMainMenu *menu);

    // Saves the window as it looks now (offscreen too) to a PNG file.
    bool SaveImage(const QString &fileName);

    QRect ClientRectForAlign() const override;
    void SetVisible(bool visible) override;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &name, const orlex::ui::THandlerRef &handler) override;

    // The form's own handler lookup (most derived class first) and layout chain.
    virtual const orlex::ui::THandler *FindHandler(const QString &name) const;
    virtual QStringList ClassChain() const { return {}; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;

protected:
    explicit TForm(TComponent *owner);
    template <class T> T *DeclareComponent(T **slot, const QString &name)
    {
        FDeclared.push_back({name, [slot, name, this](TComponent *c) {
                                 T *typed = dynamic_cast<T *>(c);
                                 if (!typed)
                                     WrongComponentClass(name, c, T::StaticClassName());
                                 *slot = typed;
                             }});
        return nullptr;
    }
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    void DoKeyDown(int &key, TShiftState shift) override;
    void DoKeyPress(QChar &key) override;

private:
    friend struct orlex::ui::TFormFactory;
    friend class orlex::ui::TFormWidget;
    friend class TWinControl;
    friend class TControl;
    struct TDeclared {
        QString Name;
        std::function<void(TComponent *)> Bind;
    };
    void AfterConstruction();
    // The controls that Tab visits, in order; Qt's focus chain follows it.
    std::vector<TWinControl *> TabList(bool checkTabStop) const;
    void RebuildTabChain();
    [[noreturn]] void WrongComponentClass(const QString &name, TComponent *c,
                                          const QString &wanted) const;
    // From the window: the close button, activation and show.
    void WindowCloseRequested();
    // Enter or Esc that no control took: clicks the focused, default or cancel button.
    bool DialogKey(int key, Qt::KeyboardModifiers modifiers);
    bool CloseQuery();
    void DoClose(TCloseAction &action);
    void DoShow();
    void PlaceOnScreen();
    void ApplyWindowFlags();
    orlex::ui::TFormWidget *FormWidget() const;

    std::vector<TDeclared> FDeclared;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FKeyPreview = false;
    bool FCreated = false;
    bool FPlaced = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    TMainMenu *FMenu = nullptr;
    QEventLoop *FLoop = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    TWinControl *FActiveTarget = nullptr; // the control that has (or will get) the focus
    TWinControl *FEntered = nullptr;      // the control whose OnEnter ran last
};

// The process's application object: owner of forms created by CreateForm, the exception
// handler hook and the message box.
class ORLEX_PLATFORM_API TApplication : public TComponent {
    ORLEX_CLASS(TApplication)
public:
    TApplication();
    ~TApplication() override;

    // Routes the exception being handled (call inside a catch block): EAbort passes silently,
    // anything else goes to OnException or, when none is set, to ShowException.
    void HandleException(TObject *Sender);
    void HandleException(TObject *Sender, std::exception_ptr error);
    // The default message: the exception's text in an error box titled with Title.
    void ShowException(const Exception &E);
    TExceptionEvent OnException;

    void ProcessMessages();
    // Creates a form owned by the application; ref is set before the form's OnCreate runs.
    // The first form so created becomes MainForm.
    template <class T> void CreateForm(T *&ref)
    {
        TScopeExit forget([&ref] { ref = nullptr; });
        T *form = orlex::ui::TFormFactory::Create<T>(this, [&ref](T *f) { ref = f; });
        forget.Dismiss();
        if (!FMainForm)
            FMainForm = form;
    }
    TForm *MainForm() const { return FMainForm; }

    // MB_* flags in, ID* answer out (through the dialog service).
    int MessageBox(const QString &text, const QString &caption, int flags = 0);

    // The application's hidden window handle, created on demand.
    void CreateHandle() { FHandleAllocated = true; }
    bool HandleAllocated() const { return FHandleAllocated; }
    quintptr Handle();

    QString Title() const;
    void SetTitle(const QString &title) { FTitle = title; }
    QString ExeName() const;
    bool Terminated() const { return FTerminated; }
    void Terminate() { FTerminated = true; }

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TForm;
    TForm *FMainForm = nullptr;
    QString FTitle;
    bool FHandleAllocated = false;
    bool FTerminated = false;
};

// The open forms and the screen-wide cursor (crHourGlass while long work runs).
class ORLEX_PLATFORM_API TScreen {
public:
    int FormCount() const { return int(FForms.size()); }
    TForm *Forms(int index) const { return FForms.at(size_t(index)); }
    TForm *FindForm(const QString &name) const;
    TForm *ActiveForm() const;
    TWinControl *ActiveControl() const;
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    int Width() const;
    int Height() const;

private:
    friend class TForm;
    std::vector<TForm *> FForms;
    TCursor FCursor = crDefault;
};

extern ORLEX_PLATFORM_API TApplication *Application;
extern ORLEX_PLATFORM_API TScreen *Screen;

namespace orlex::ui {

// Called with each form that ShowModal shows, once its modal loop runs (the test harness
// acts on the form and closes it). Answers the previous hook.
using TModalHook = std::function<void(TForm *)>;
ORLEX_PLATFORM_API TModalHook SetModalHook(TModalHook hook);

// Reads the layouts of the form's class chain into it (resources ":/forms/<Class>.ui").
ORLEX_PLATFORM_API void LoadFormLayouts(TForm *form, const QStringList &classChain);

template <class T>
T *TFormFactory::Create(TComponent *owner, const std::function<void(T *)> &before)
{
    std::unique_ptr<T> form(new T(owner));
    if (before)
        before(form.get());
    static_cast<TForm *>(form.get())->AfterConstruction();
    return form.release();
}

} // namespace orlex::ui
