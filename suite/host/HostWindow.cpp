#include "suite/host/HostWindow.h"

#include "platform/rtl/SysUtils.h"
#include "suite/host/U_RemessaCustodiaCheque.h"
#include "suite/host/U_RetornoCustodiaCheque.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextStream>

namespace orlex::host {

THostWindow::THostWindow(TSessionHandle &session, TModuleLibrary &library, int language,
                         double company, QWidget *parent)
    : QMainWindow(parent), FSession(session), FLibrary(library), FLanguage(language),
      FCompany(company)
{
    setWindowTitle(QStringLiteral("ORLEX — Suíte de gestão (orlex-host)"));
    FSummary = new QLabel(this);
    FSummary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    FSummary->setMargin(16);
    FSummary->setTextFormat(Qt::RichText);
    FSummary->setWordWrap(true);
    setCentralWidget(FSummary);
    BuildMenu();
    SetAttached(false);
    resize(720, 420);
}

void THostWindow::BuildMenu()
{
    QMenu *arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction *reanexa = arquivo->addAction(QStringLiteral("&Reanexar a sessão (DBSync)"));
    connect(reanexa, &QAction::triggered, this, [this] { Reattach(); });
    arquivo->addSeparator();
    QAction *sair = arquivo->addAction(QStringLiteral("&Sair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    QMenu *financeiro = menuBar()->addMenu(QStringLiteral("&Financeiro"));
    for (const TModuleExport &entry : ModuleExports()) {
        if (!FLibrary.Resolve(entry.Name))
            continue;
        FOffered.append(QLatin1String(entry.Name));
        if (entry.Kind == TModuleExport::TKind::Screen) {
            QAction *modal = financeiro->addAction(entry.Caption);
            FSessionActions.append(modal);
            const char *name = entry.Name;
            connect(modal, &QAction::triggered, this,
                    [this, name] { CallScreenExport(name, true); });
            QAction *modeless =
                financeiro->addAction(entry.Caption + QStringLiteral(" (não modal)"));
            FSessionActions.append(modeless);
            connect(modeless, &QAction::triggered, this,
                    [this, name] { CallScreenExport(name, false); });
        }
        // Custody exports are called from the host's own custody screens.
        if (entry.Kind == TModuleExport::TKind::Custody) {
            QAction *tela = financeiro->addAction(entry.Caption);
            FSessionActions.append(tela);
            const char *name = entry.Name;
            connect(tela, &QAction::triggered, this,
                    [this, name] { OpenCustodyScreen(name, true); });
        }
    }
    if (FOffered.isEmpty())
        financeiro->addAction(QStringLiteral("(a biblioteca não exporta telas)"))
            ->setEnabled(false);
    UpdateSummary();
}

void THostWindow::OpenCustodyScreen(const char *name, bool modal)
{
    auto call = reinterpret_cast<TCustodyExportProc>(FLibrary.Resolve(name));
    if (!call)
        return;
    QDialog *tela;
    if (QByteArray(name).startsWith("ex_remessa"))
        tela = new TF_RemessaCustodiaCheque(FSession, call, this);
    else
        tela = new TF_RetornoCustodiaCheque(FSession, call, this);
    if (modal) {
        tela->exec();
        delete tela;
        return;
    }
    tela->setAttribute(Qt::WA_DeleteOnClose);
    tela->show();
}

void THostWindow::OpenExport(const char *name)
{
    for (const TModuleExport &entry : ModuleExports())
        if (qstrcmp(entry.Name, name) == 0) {
            if (entry.Kind == TModuleExport::TKind::Custody)
                OpenCustodyScreen(name, false);
            else
                CallScreenExport(name, false);
        }
}

void THostWindow::UpdateSummary()
{
    QString exports = QStringLiteral("DBSync, LibExit");
    for (const QString &name : FOffered)
        exports += QStringLiteral(", ") + name;
    FSummary->setText(
        QStringLiteral("<h2>Módulo financeiro</h2>"
                       "<p><b>Banco de dados:</b> %1<br><b>Biblioteca:</b> %2<br>"
                       "<b>Exportações:</b> %3<br><b>Idioma:</b> %4 &nbsp; <b>Empresa:</b> %5<br>"
                       "<b>Sessão entregue:</b> %6 vez(es)</p>")
            .arg(FSession->Path().toHtmlEscaped(), FLibrary.FileName().toHtmlEscaped(), exports)
            .arg(FLanguage)
            .arg(QString::number(FCompany, 'f', 0))
            .arg(FAttachments));
    statusBar()->showMessage(FAttached ? QStringLiteral("Sessão anexada à biblioteca")
                                       : QStringLiteral("Sessão ainda não entregue à biblioteca"));
}

void THostWindow::SetAttached(bool attached)
{
    FAttached = attached;
    for (QAction *action : FSessionActions)
        action->setEnabled(attached);
}

bool THostWindow::Reattach()
{
    try {
        // The company the screens work on is the session's own.
        FSession->Execute(QStringLiteral("BEGIN ORLEX.PKG_ORLEX.SET_EMPRESA(:empresa); END;"),
                          {{QStringLiteral("empresa"), FCompany}});
        WriteSessionParameters(FSession, DefaultSessionParameters(FSession, FLanguage, FCompany));
        FLibrary.Attach(FSession);
        ++FAttachments;
        SetAttached(true);
        UpdateSummary();
        return true;
    } catch (const Exception &e) {
        ShowError(e.Message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    SetAttached(false);
    return false;
}

void THostWindow::CallScreenExport(const char *name, bool modal)
{
    auto call = reinterpret_cast<TScreenExportProc>(FLibrary.Resolve(name));
    if (!call)
        return;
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

void THostWindow::ShowError(const QString &text)
{
    statusBar()->showMessage(text);
    if (isVisible() && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        QMessageBox::critical(this, windowTitle(), text);
    else // no window shows it (offscreen, e.g. --screenshot): the reason goes to the terminal
        QTextStream(stderr) << "orlex-host: " << text << Qt::endl;
}

} // namespace orlex::host
