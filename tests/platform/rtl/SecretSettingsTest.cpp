#include "platform/rtl/SecretSettings.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using orlex::rtl::ReadSecretSetting;
using orlex::rtl::WriteSecretSetting;

namespace {

mode_t ModeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 0777;
}

} // namespace

// A new file is owner-only before the secret is in it, with the usual umask of 022 too; an
// existing readable file is closed to others before it is written, keeping its other keys.
TEST(SecretSettings, WritingLeavesTheFileReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    const mode_t previous = umask(022);
    const QString fresh = dir.filePath(QStringLiteral("config/orlex/orlex.ini"));
    WriteSecretSetting(fresh, QStringLiteral("roles/orlex_user_password"), QStringLiteral("S1"));
    EXPECT_EQ(ModeOf(fresh), mode_t(0600));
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

TEST(SecretSettings, ReadingRefusesAFileOthersCanRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orlex.ini"));
    EXPECT_TRUE(ReadSecretSetting(path, QStringLiteral("roles/orlex_user_password")).isEmpty());
    WriteSecretSetting(path, QStringLiteral("roles/orlex_user_password"), QStringLiteral("S"));
    for (mode_t mode : {0640, 0604, 0644}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
        EXPECT_THROW(ReadSecretSetting(path, QStringLiteral("roles/orlex_user_password")),
                     Exception);
    }
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0400), 0);
    EXPECT_EQ(ReadSecretSetting(path, QStringLiteral("roles/orlex_user_password")), "S");
}
