#include "platform/rtl/SecretSettings.h"

#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using orlex::rtl::ReadSecretSetting;
using orlex::rtl::WriteSecretSetting;

namespace {

mode_t ModeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 0777;
}

// The value read, or the message of the error raised instead.
template <class F> QString ValueOrError(F &&read)
{
    try {
        return read();
    } catch (const Exception &e) {
        return e.Message();
    }
}

} // namespace

// A new file is owner-only before the secret is in it, with the usual umask of 022 too, and so
// are the folders made for it (a folder that was there stays as it was); an existing readable
// file is closed to others before it is written, keeping its other keys.
TEST(SecretSettings, WritingLeavesTheFileReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    const mode_t previous = umask(022);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString fresh = dir.filePath(QStringLiteral("config/orlex/orlex.ini"));
    WriteSecretSetting(fresh, QStringLiteral("roles/orlex_user_password"), QStringLiteral("S1"));
    EXPECT_EQ(ModeOf(fresh), mode_t(0600));
    EXPECT_EQ(ModeOf(dir.filePath(QStringLiteral("config"))), mode_t(0700));
    EXPECT_EQ(ModeOf(dir.filePath(QStringLiteral("config/orlex"))), mode_t(0700));
    EXPECT_EQ(ModeOf(dir.path()), mode_t(0755));
    EXPECT_EQ(ReadSecretSetting(fresh, QStringLiteral("roles/orlex_user_password")), "S1");

    const QString shared = dir.filePath(QStringLiteral("shared.ini"));
    {
        QSettings settings(shared, QSettings::IniFormat);
        settings.setValue(QStringLiteral("geral/idioma"), QStringLiteral("1"));
    }
    ASSERT_EQ(ModeOf(shared), mode_t(0644));
    WriteSecretSetting(shared, QStringLiteral("roles/orlex_user_password"), QStringLiteral("S2"));
    umask(previous);
    EXPECT_EQ(ModeOf(shared), mode_t(0600));
    EXPECT_EQ(ReadSecretSetting(shared, QStringLiteral("geral/idioma")), "1");
    EXPECT_EQ(ReadSecretSetting(shared, QStringLiteral("roles/orlex_user_password")), "S2");
}

// A file that others can read is refused where it holds secrets; one that others can change
// (and so choose the hosts called and the files opened) is refused for every setting. The
// message names the file and the command that mends it.
TEST(SecretSettings, ReadingRefusesAFileOthersCanReadOrChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orlex.ini"));
    const QByteArray previousConfig = qgetenv("ORLEX_CONFIG");
    qputenv("ORLEX_CONFIG", QFile::encodeName(path));
    const QString secret = QStringLiteral("roles/orlex_user_password");
    EXPECT_TRUE(ReadSecretSetting(path, secret).isEmpty());
    EXPECT_EQ(SettingValue(QStringLiteral("cep/host"), QStringLiteral("padrão")), "padrão");
    WriteSecretSetting(path, secret, QStringLiteral("S"));
    WriteSecretSetting(path, QStringLiteral("cep/host"), QStringLiteral("https://cep.example"));
    struct Case {
        mode_t Mode;
        const char *Secret;  // what ReadSecretSetting gives or the start of its error
        const char *Setting; // the same for SettingValue
    };
    const char *const changed = "O arquivo de configuração %1 pode ser alterado por outros";
    const char *const read = "O arquivo de configuração %1 pode ser lido por outros";
    const Case cases[] = {
        {0600, "S", "https://cep.example"},
        {0400, "S", "https://cep.example"},
        {0640, read, "https://cep.example"},
        {0604, read, "https://cep.example"},
        {0644, read, "https://cep.example"},
        {0620, changed, changed},
        {0602, changed, changed},
        {0660, changed, changed},
        {0666, changed, changed},
        {0622, changed, changed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.Mode), 0);
        const QString gotSecret = ValueOrError([&] { return ReadSecretSetting(path, secret); });
        const QString gotSetting =
            ValueOrError([&] { return SettingValue(QStringLiteral("cep/host")); });
        for (const auto &[got, expected] :
             {std::pair{gotSecret, c.Secret}, std::pair{gotSetting, c.Setting}}) {
            const QString text = QString::fromUtf8(expected).arg(path);
            if (text.startsWith(u"O arquivo")) {
                EXPECT_TRUE(got.startsWith(text)) << got.toStdString();
                EXPECT_TRUE(got.endsWith(QStringLiteral("(chmod 600 %1)").arg(path)))
                    << got.toStdString();
            } else {
                EXPECT_EQ(got, text);
            }
        }
    }
    if (previousConfig.isNull())
        qunsetenv("ORLEX_CONFIG");
    else
        qputenv("ORLEX_CONFIG", previousConfig);
}

// The file is changed whole or not at all: the new contents go to a file of their own in the
// same folder, owner-only, which then takes the old one's name. The old file is never written
// over (a second name for it still reads the old contents in full), so a write cut short
// leaves either the old file or the new one, never a part of either; no other file is left
// behind in the folder.
TEST(SecretSettings, WritingReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orlex.ini"));
    const QString older = dir.filePath(QStringLiteral("anterior.ini"));
    WriteSecretSetting(path, QStringLiteral("roles/orlex_user_password"), QStringLiteral("S1"));
    WriteSecretSetting(path, QStringLiteral("geral/idioma"), QStringLiteral("1"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(older).constData()), 0);

    WriteSecretSetting(path, QStringLiteral("roles/orlex_user_password"), QStringLiteral("S2"));
    QFile kept(older);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    EXPECT_EQ(ModeOf(path), mode_t(0600));
    EXPECT_EQ(ReadSecretSetting(path, QStringLiteral("roles/orlex_user_password")), "S2");
    EXPECT_EQ(ReadSecretSetting(path, QStringLiteral("geral/idioma")), "1");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("anterior.ini"), QStringLiteral("orlex.ini")}));
}
