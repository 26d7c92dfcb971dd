/*
 * Builds the main window and opens suite programs from its menus. Reattach sets the session's
 * company, writes the parameters and attaches the library, and the menus are then rebuilt; until
 * it succeeds, FAttached withholds the programs. A menu entry leads to OpenProgram, which checks
 * the export or class and the user's right, records the current program, then opens a registered
 * form, a screen export or a custody dialog. Registered forms are tracked in FOpenForms, which
 * serves to reuse a window, to follow the focus and to free the forms before the library is
 * finished.
 */
#include "suite/host/HostWindow.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/FormClasses.h"
#include "platform/ui/Forms.h"
#include "suite/host/U_RemessaCustodiaCheque.h"
#include "suite/host/U_RetornoCustodiaCheque.h"
#include "suite/routines/SuiteRoutines.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace orlex::host {

namespace {

// No window can answer a message box on these platforms (tests, --screenshot).
bool SemTela()
{
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

// Takes the text by value because remove works in place: "&Sair" gives "Sair" for use in a
// message.
QString SemMnemonico(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

} // namespace

// Session and library are kept by reference, so both must outlive the window. FAttached is still
// false here, so BuildMenus makes only the Arquivo menu and the welcome line says that the session
// has not been received; Reattach fills in the rest.
THostWindow::THostWindow(TSessionHandle &session, TModuleLibrary &library, int language,
                         int company, QWidget *parent)
    : QMainWindow(parent), FSession(session), FLibrary(library), FLanguage(language),
      FCompany(company)
{
    setObjectName(QStringLiteral("F_Principal"));

    // The opening page: the suite, the module and the company the user works in.
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("Abertura"));
    pagina->setAutoFillBackground(true);
    QPalette fundo = pagina->palette();
    fundo.setColor(QPalette::Window, QColor(0xEE, 0xF2, 0xF6));
    pagina->setPalette(fundo);
    auto *marca = new QLabel(QStringLiteral("ORLEX"), pagina);
    QFont fonte = marca->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 4);
    fonte.setBold(true);
    marca->setFont(fonte);
    marca->setStyleSheet(QStringLiteral("color: #1F4E79;"));
    auto *modulo = new QLabel(QStringLiteral("Gestão Empresarial — Financeiro"), pagina);
    QFont fonteModulo = modulo->font();
    fonteModulo.setPointSizeF(fonteModulo.pointSizeF() * 1.6);
    modulo->setFont(fonteModulo);
    modulo->setStyleSheet(QStringLiteral("color: #3A5F7F;"));
    FNomeEmpresa = new QLabel(pagina);
    QFont fonteEmpresa = FNomeEmpresa->font();
    fonteEmpresa.setPointSizeF(fonteEmpresa.pointSizeF() * 1.25);
    FNomeEmpresa->setFont(fonteEmpresa);
    FBoasVindas = new QLabel(pagina);
    FBoasVindas->setStyleSheet(QStringLiteral("color: #555555;"));
    auto *layout = new QVBoxLayout(pagina);
    layout->addStretch(2);
    for (QLabel *rotulo : {marca, modulo, FNomeEmpresa, FBoasVindas}) {
        rotulo->setAlignment(Qt::AlignCenter);
        layout->addWidget(rotulo);
    }
    // The items so far are 0 the stretch, 1 marca, 2 modulo, 3 FNomeEmpresa, so index 3 puts the
    // gap between the module's title and the company. With stretches of 2 above and 3 below, the
    // block sits a little above the middle.
    layout->insertSpacing(3, 24);
    layout->addStretch(3);
    setCentralWidget(pagina);

    FEmpresa = new QLabel(this);
    FEmpresa->setObjectName(QStringLiteral("StatusEmpresa"));
    FUsuario = new QLabel(this);
    FUsuario->setObjectName(QStringLiteral("StatusUsuario"));
    for (QLabel *rotulo : {FEmpresa, FUsuario}) {
        rotulo->setContentsMargins(12, 0, 12, 0);
        statusBar()->addPermanentWidget(rotulo);
    }

    connect(qApp, &QGuiApplication::focusWindowChanged, this, &THostWindow::FocusChanged);
    BuildMenus();
    UpdateStatus();
    resize(1024, 640);
}

// Covers a window destroyed without a close event. After closeEvent the list is already empty and
// this does nothing.
THostWindow::~THostWindow()
{
    CloseForms();
}

void THostWindow::closeEvent(QCloseEvent *event)
{
    CloseForms();
    QMainWindow::closeEvent(event);
}

// The kind is tested first because a Form entry has no export name to resolve. Both answers need
// FAttached, since the library registers its form classes only when it attaches.
bool THostWindow::Provided(const THostProgram &program) const
{
    if (program.Kind == TProgramKind::Form)
        return FAttached && orlex::ui::IsFormClassRegistered(QLatin1String(program.Program));
    return FAttached && FLibrary.Resolve(program.Export) != nullptr;
}

void THostWindow::BuildMenus()
{
    menuBar()->clear();
    // The old menus are off the bar after clear. If they stayed in this list, a later entry would
    // match one by title and be added where nobody sees it.
    FProgramMenus.clear();
    FOffered.clear();

    QMenu *arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction *sair = arquivo->addAction(QStringLiteral("&Sair"));
    sair->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    for (const THostProgram &program : HostPrograms()) {
        if (!Provided(program))
            continue;
        // Stays false when the query throws, so a right that could not be read withholds the entry
        // and the loop goes on to the next program.
        bool permitido = false;
        try {
            permitido = orlex::suite::ProgramAllowed(*FSession, QLatin1String(program.Program));
        } catch (const Exception &e) {
            ShowError(e.Message());
        }
        if (!permitido)
            continue;
        QMenu *menu = nullptr;
        // Entries share a menu when their Menu text is equal, mnemonic included, even if they are
        // not neighbours in the list. A menu takes its place on the bar from its first permitted
        // entry, and one without permitted entries is not created.
        for (QMenu *m : FProgramMenus)
            if (m->title() == QString::fromUtf8(program.Menu))
                menu = m;
        if (!menu) {
            menu = menuBar()->addMenu(QString::fromUtf8(program.Menu));
            FProgramMenus.append(menu);
        }
        QAction *entrada = menu->addAction(QString::fromUtf8(program.Caption));
        entrada->setObjectName(QLatin1String(program.Program));
        // The action and FOffered keep this address, so the list behind HostPrograms must not move
        // or drop its elements while the window lives.
        const THostProgram *p = &program;
        connect(entrada, &QAction::triggered, this, [this, p] { OpenProgram(*p, true); });
        FOffered.append(p);
    }
    if (FAttached && FOffered.isEmpty())
        statusBar()->showMessage(
            QStringLiteral("Nenhuma tela do módulo financeiro está liberada para este usuário."));
}

bool THostWindow::OpenProgram(const THostProgram &program, bool modal)
{
    // Asked here too because a caller can pass a program that no menu offered, as the --open
    // option does.
    if (!Provided(program)) {
        ShowError(QStringLiteral("O módulo financeiro carregado não tem a tela %1.")
                      .arg(SemMnemonico(QString::fromUtf8(program.Caption))));
        return false;
    }
    try {
        // The right is asked again at the opening, whatever the menu showed.
        if (!orlex::suite::ProgramAllowed(*FSession, QLatin1String(program.Program))) {
            ShowError(QStringLiteral("O usuário %1 não tem acesso à tela %2.")
                          .arg(FSession->Context().User,
                               SemMnemonico(QString::fromUtf8(program.Caption))));
            return false;
        }
        // Set before the window is made, so that rights read while it is being built are already
        // those of this program.
        orlex::suite::SetCurrentProgram(*FSession, QLatin1String(program.Program));
    } catch (const Exception &e) {
        ShowError(e.Message());
        return false;
    }
    switch (program.Kind) {
    case TProgramKind::Form:
        OpenForm(program);
        break;
    case TProgramKind::ScreenExport:
        CallScreenExport(program, modal);
        break;
    case TProgramKind::Custody:
        OpenCustodyScreen(program, modal);
        break;
    }
    return true;
}

void THostWindow::OpenForm(const THostProgram &program)
{
    // One window per program, as the module's screens keep one window of each in their
    // references: a second opening brings it to the front.
    for (const TOpenForm &open : FOpenForms)
        if (open.Window && open.Program == QLatin1String(program.Program)) {
            open.Form->Show();
            open.Form->BringToFront();
            return;
        }
    TForm *form = nullptr;
    try {
        form = orlex::ui::CreateRegisteredForm(QLatin1String(program.Program), Application);
        // A window closed by its user is freed, as every screen is after it closes.
        TCloseEvent anterior = form->OnClose;
        // The form's own handler runs first and may change the action. Only caHide is turned into
        // caFree; another choice, such as caNone to refuse the closing, is left as it is.
        form->OnClose = [anterior](TObject *sender, TCloseAction &action) {
            if (anterior)
                anterior(sender, action);
            if (action == caHide)
                action = caFree;
        };
        // Listed before Show, so that a focus change during the showing finds the form, and a form
        // whose Show throws is still freed by CloseForms.
        FOpenForms.append({form->Widget(), form, QLatin1String(program.Program)});
        form->Show();
    } catch (const EAbort &) {
        // The silent abort: whoever stopped the work has told the user already.
    } catch (const Exception &e) {
        ShowError(e.Message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

QList<TForm *> THostWindow::OpenForms() const
{
    QList<TForm *> forms;
    for (const TOpenForm &open : FOpenForms)
        if (open.Window)
            forms.append(open.Form);
    return forms;
}

void THostWindow::CloseForms()
{
    // Each once: a window freed since (closed by its user) has left its widget's pointer empty.
    const QList<TOpenForm> abertas = std::exchange(FOpenForms, {});
    for (const TOpenForm &open : abertas)
        if (open.Window)
            delete open.Form;
}

void THostWindow::FocusChanged()
{
    // The rights the module's bases read are those of the program whose window the user is in.
    QWindow *janela = QGuiApplication::focusWindow();
    // Null when the focus leaves the application. The current program is then kept, as it is when
    // the focus goes to a window not in FOpenForms, such as this one.
    if (!janela)
        return;
    for (const TOpenForm &open : FOpenForms)
        if (open.Window && open.Window->windowHandle() == janela) {
            orlex::suite::SetCurrentProgram(*FSession, open.Program);
            return;
        }
}

void THostWindow::OpenCustodyScreen(const THostProgram &program, bool modal)
{
    // The cast is not checked against the library: the export's real signature must match
    // TCustodyExportProc.
    auto call = reinterpret_cast<TCustodyExportProc>(FLibrary.Resolve(program.Export));
    if (!call)
        return;
    QDialog *tela;
    // The export's name picks the dialog: a name starting with "ex_remessa", in lower case, gets
    // the remessa screen and any other the retorno one. A new custody export must be named
    // accordingly.
    if (QByteArray(program.Export).startsWith("ex_remessa"))
        tela = new TF_RemessaCustodiaCheque(FSession, call, this);
    else
        tela = new TF_RetornoCustodiaCheque(FSession, call, this);
    // A modal dialog is freed here once exec returns; a modeless one frees itself when closed.
    // Neither enters FOpenForms, so CloseForms and FocusChanged do not see them.
    if (modal) {
        tela->exec();
        delete tela;
        return;
    }
    tela->setAttribute(Qt::WA_DeleteOnClose);
    tela->show();
}

void THostWindow::CallScreenExport(const THostProgram &program, bool modal)
{
    auto call = reinterpret_cast<TScreenExportProc>(FLibrary.Resolve(program.Export));
    if (!call)
        return;
    // Exceptions from the export stop here instead of passing through Qt's event handling, which
    // does not support them.
    try {
        call(nullptr, modal);
    } catch (const EAbort &) {
        // The silent abort: whoever stopped the work has told the user already.
    } catch (const Exception &e) {
        ShowError(e.Message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void THostWindow::UpdateStatus()
{
    const QString usuario = FSession->Context().User;
    QString nome;
    try {
        nome = CompanyName(FSession, FCompany);
    } catch (const Exception &) {
        // A database without the suite's companies: the code alone.
    }
    // Company 3 named Alfa gives "3 — Alfa" in the status bar and "Alfa" on the opening page. With
    // no name, both show "3".
    const QString empresa =
        nome.isEmpty() ? QString::number(FCompany) : QStringLiteral("%1 — %2").arg(FCompany).arg(nome);
    FEmpresa->setText(QStringLiteral("Empresa: %1").arg(empresa));
    FUsuario->setText(QStringLiteral("Usuário: %1").arg(usuario));
    FNomeEmpresa->setText(nome.isEmpty() ? empresa : nome);
    FBoasVindas->setText(
        FAttached ? QStringLiteral("Usuário %1. Escolha uma tela nos menus acima.").arg(usuario)
                  : QStringLiteral("O módulo financeiro ainda não recebeu a sessão."));
    setWindowTitle(nome.isEmpty() ? QStringLiteral("ORLEX — Financeiro")
                                  : QStringLiteral("ORLEX — Financeiro — %1").arg(nome));
}

bool THostWindow::Reattach()
{
    // The order matters: the company and the parameters must be in the database before Attach
    // hands the session to the library, and FAttached must be true before BuildMenus, because
    // Provided tests it.
    try {
        // The company the screens work on is the session's own.
        FSession->Execute(QStringLiteral("BEGIN ORLEX.PKG_ORLEX.SET_EMPRESA(:empresa); END;"),
                          {{QStringLiteral("empresa"), FCompany}});
        WriteSessionParameters(FSession, DefaultSessionParameters(FSession, FLanguage, FCompany));
        FLibrary.Attach(FSession);
        FAttached = true;
        BuildMenus();
        UpdateStatus();
        return true;
    } catch (const Exception &e) {
        ShowError(e.Message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    // Reached after a failure only. An earlier successful attach no longer counts, and the rebuilt
    // menus lose their programs.
    FAttached = false;
    BuildMenus();
    UpdateStatus();
    return false;
}

void THostWindow::ShowError(const QString &text)
{
    statusBar()->showMessage(text);
    // Before the window is shown no message box appears, so a caller that wants one for a failed
    // Reattach must show the window first.
    if (isVisible() && !SemTela())
        QMessageBox::critical(this, windowTitle(), text);
    else // no window shows it (offscreen, e.g. --screenshot): the reason goes to the terminal
        QTextStream(stderr) << "orlex-host: " << text << Qt::endl;
}

} // namespace orlex::host
