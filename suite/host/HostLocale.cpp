#include "suite/host/HostLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orlex::host {

namespace {

// The texts that Qt 6 asks under a context of its own which Qt's Portuguese catalog still
// holds under the file dialog's (the type column of a file dialog: "Folder", "%1 File",
// "Drive"): answered with the catalog's file dialog translation, asked of the catalog itself
// (not of the application, whose translators are being asked at that moment).
class TContextosAntigos : public QTranslator {
public:
    TContextosAntigos(const QTranslator *catalogo, QObject *parent)
        : QTranslator(parent), FCatalogo(catalogo)
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        return FCatalogo->translate("QFileDialog", sourceText, disambiguation, n);
    }

private:
    const QTranslator *FCatalogo;
};

} // namespace

bool InstallPortuguese(QCoreApplication &app)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    auto *qt = new QTranslator(&app);
    if (!qt->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    app.installTranslator(new TContextosAntigos(qt, &app));
    // The desktop's own dialogs (a GTK or portal file dialog) speak the system's language:
    // the host opens Qt's, which speak the catalog's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return true;
}

} // namespace orlex::host
