#include "platform/rtl/SecretSettings.h"

#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlex::rtl {

QString ReadSecretSetting(const QString &path, const QString &key)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (stat(name.constData(), &info) != 0)
        return QString();
    if (info.st_mode & (S_IRGRP | S_IROTH))
        throw Exception(QStringLiteral("The settings file %1 can be read by other users; make "
                                       "it readable by its owner only (chmod 600)")
                            .arg(path));
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key).toString();
}

void WriteSecretSetting(const QString &path, const QString &key, const QString &value)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file exists, owner-only, before the secret is written: the settings writer replaces
    // it by a file with the same permissions.
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const bool ownerOnly = fd >= 0 && fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (fd >= 0)
        close(fd);
    if (!ownerOnly)
        throw Exception(QStringLiteral("The settings file %1 could not be written").arg(path));
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Exception(QStringLiteral("The settings file %1 could not be written").arg(path));
}

} // namespace orlex::rtl
