// One platform in the host's process: orlex-host and the module's library both need the shared
// platform library, the process maps it once when the host loads the module, a setting one
// side changes (the format settings, the clock) is the one the other side's code reads, and an
// exception the module raises is caught by its type in the host.
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolEdit.h"
#include "suite/host/HostSession.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <typeinfo>

namespace {

using namespace orlex::host;

const QString PlatformLibrary = QStringLiteral("liborlex_platform.so");
const QString SuiteLibrary = QStringLiteral("liborlex_suite.so");

// The file name of the loaded object that holds the address (empty when none does).
QString ObjectOf(const void *address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

// How many loaded objects of the process have this file name.
int MappedCopies(const QString &fileName)
{
    struct TCount {
        QString Name;
        int Copies = 0;
    } count{fileName};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *c = static_cast<TCount *>(data);
            if (info->dlpi_name &&
                QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName() == c->Name)
                ++c->Copies;
            return 0;
        },
        &count);
    return count.Copies;
}

// The libraries a built file needs (its dynamic section, as readelf shows it).
QStringList Needed(const QString &file)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), file});
    if (!readelf.waitForFinished(60000) || readelf.exitCode() != 0)
        return {QStringLiteral("readelf failed on ") + file};
    QStringList needed;
    static const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\).*\[([^\]]+)\])"));
    for (const QString &line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(u'\n'))
        if (const auto match = entry.match(line); match.hasMatch())
            needed.append(match.captured(1));
    return needed;
}

TEST(OnePlatform, TheHostAndTheModuleNeedTheSameSharedLibraries)
{
    const QStringList host = Needed(orlex::test::BuildPath(QStringLiteral("bin/orlex-host")));
    const QStringList module =
        Needed(orlex::test::BuildPath(QStringLiteral("bin/libM47203_TX58196.so")));
    EXPECT_TRUE(host.contains(PlatformLibrary)) << host.join(u' ').toStdString();
    EXPECT_TRUE(host.contains(SuiteLibrary)) << host.join(u' ').toStdString();
    EXPECT_TRUE(module.contains(PlatformLibrary)) << module.join(u' ').toStdString();
    // The module reaches the suite only through the host's session.
    EXPECT_FALSE(module.contains(SuiteLibrary)) << module.join(u' ').toStdString();
}

// The follow-up desk among the open forms.
TForm *FindDesk()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->ClassName() ==
            QStringLiteral("TF_Consulta_Acompanhamento_Operacional"))
            return Screen->Forms(i);
    return nullptr;
}

class OnePlatformInTheHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Saved = FormatSettings;
        Session = orlex::test::NewSuiteDatabase();
        WriteSessionParameters(Session, DefaultSessionParameters(Session, 1, 1));
        QString error;
        ASSERT_TRUE(
            Library.Load(orlex::test::BuildPath(QStringLiteral("bin/libM47203_TX58196.so")), error))
            << error.toStdString();
    }
    void TearDown() override
    {
        SetNowForTests(std::nullopt);
        FormatSettings = Saved;
    }
    TFormatSettings Saved;
    TSessionHandle Session;
    TModuleLibrary Library;
};

// One test: the module stays loaded once loaded and LibExit is final, so what the steps need
// (a library attached, then finished) is done once, in order.
TEST_F(OnePlatformInTheHost, SettingsClockScreensAndExceptionsAreShared)
{
    // The process maps one platform library, the one the host's own code runs in.
    EXPECT_EQ(MappedCopies(PlatformLibrary), 1);
    EXPECT_EQ(ObjectOf(&FormatSettings), PlatformLibrary);
    EXPECT_EQ(
        ObjectOf(reinterpret_cast<const void *>(static_cast<QString (*)(double)>(&FloatToStr))),
        PlatformLibrary);

    // The module sets the short date form when it loads (at the first DBSync): the host's
    // settings are the ones it set.
    FormatSettings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    Library.Attach(Session);
    EXPECT_EQ(FormatSettings.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));

    // The host's clock is the one the module's screen reads: the follow-up desk dates its
    // filters with today.
    SetNowForTests(EncodeDate(2026, 3, 15) + EncodeTime(10, 30, 0, 0));
    const int before = Screen->FormCount();
    auto open = reinterpret_cast<TScreenExportProc>(
        Library.Resolve("Ex_F_Consulta_Acompanhamento_Operacional"));
    ASSERT_NE(open, nullptr);
    open(nullptr, false);
    // The host's screen list holds the module's forms.
    ASSERT_GT(Screen->FormCount(), before);
    TForm *desk = FindDesk();
    ASSERT_NE(desk, nullptr);
    auto *date = dynamic_cast<TDateEdit *>(desk->FindComponent(QStringLiteral("cxDateEdit1")));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Text(), QStringLiteral("15/03/2026"));
    EXPECT_EQ(date->Date(), EncodeDate(2026, 3, 15));
    delete desk;
    EXPECT_EQ(FindDesk(), nullptr);

    // An EDatabaseError the module raises (DBSync without a session) is caught by its type,
    // and its type information and vtable are the platform library's.
    bool caught = false;
    try {
        reinterpret_cast<TDBSyncProc>(Library.Resolve("DBSync"))(nullptr, nullptr, nullptr);
    } catch (const EDatabaseError &e) {
        caught = true;
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("DBSync:"))) << e.Message().toStdString();
        EXPECT_EQ(&typeid(e), &typeid(EDatabaseError));
        EXPECT_EQ(ObjectOf(&typeid(e)), PlatformLibrary);
        EXPECT_EQ(ObjectOf(*reinterpret_cast<void *const *>(&e)), PlatformLibrary);
    } catch (...) {
        ADD_FAILURE() << "the module's EDatabaseError was not caught as EDatabaseError";
    }
    EXPECT_TRUE(caught);
    Library.Finish();
}

} // namespace
