/*
 * Guards an INI settings file by its permission bits and reads or writes single values in it
 * through QSettings. A read passes the permission check first, which either reports the file
 * absent or throws before any value is parsed. A write makes the folders, then the file with its
 * owner-only mode, and only then hands the value to QSettings.
 */
#include "platform/rtl/SecretSettings.h"

#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlex::rtl {

bool CheckSettingsFile(const QString &path, bool holdsSecrets)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Every failure of stat counts as an absent file, so a path that cannot be reached gives false
    // and not an exception.
    if (stat(name.constData(), &info) != 0)
        return false;
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        throw Exception(QStringLiteral("O arquivo de configuração %1 pode ser alterado por outros "
                                       "usuários e não foi usado; deixe-o gravável só pelo seu "
                                       "dono (chmod 600 %1)")
                            .arg(path));
    if (holdsSecrets && (info.st_mode & (S_IRGRP | S_IROTH)))
        throw Exception(QStringLiteral("O arquivo de configuração %1 pode ser lido por outros "
                                       "usuários e não foi usado; deixe-o legível só pelo seu "
                                       "dono (chmod 600 %1)")
                            .arg(path));
    return true;
}

QString ReadSecretSetting(const QString &path, const QString &key)
{
    if (!CheckSettingsFile(path, true))
        return QString();
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key).toString();
}

void WriteSecretSetting(const QString &path, const QString &key, const QString &value)
{
    ForcePrivateDirectories(QFileInfo(path).absolutePath());
    // The file exists, owner-only, before the secret is written: the settings writer replaces
    // it by a file with the same permissions.
    const QByteArray name = QFile::encodeName(path);
    // Without O_TRUNC, since the other keys already in the file must survive the change of one.
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The mode given to open applies only to a file it creates; fchmod narrows one that was
    // already there.
    const bool ownerOnly = fd >= 0 && fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (fd >= 0)
        close(fd);
    if (!ownerOnly)
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo de configuração %1").arg(path));
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    // Writes now, so that status() can still report a failure.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo de configuração %1").arg(path));
}

} // namespace orlex::rtl
