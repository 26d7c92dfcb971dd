// The statements and blocks of the screens still to come, as they send them
// (tests/data/engine/statements, one file per screen or routine): each one translates on the
// suite's schema, each query runs, each write compiles against the schema, and each statement,
// expression and condition inside a block translates and compiles too (its queries run). A
// statement the engine refuses is marked "-- refused:" with its reason and must stay refused
// with ORA-00900, so that the README's list of refused forms follows the engine.
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/Translator.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"
#include "tests/support/SuiteScratch.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace orlex::engine;

namespace {

struct ScannedStatement {
    QString Name;
    QString Text;
    QString TranslateOnly; // why it is only translated, when it is
    QString Refused;       // why the engine refuses it, when it does
    QStringList Routines;  // "procedure: NAME(P, [Q])" / "function: NAME(P) kind"
};

// The statements of one corpus file, in order.
std::vector<ScannedStatement> ReadStatements(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read %1").arg(path));
    std::vector<ScannedStatement> out;
    QStringList body;
    bool header = false;
    auto finish = [&] {
        if (out.empty())
            return;
        out.back().Text = body.join(u'\n').trimmed();
        body.clear();
    };
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("-- name:"))) {
            finish();
            out.push_back({});
            out.back().Name = line.mid(8).trimmed();
            header = true;
            continue;
        }
        if (out.empty())
            continue; // the file's own comment
        if (header && line.startsWith(QLatin1String("-- translate-only:"))) {
            out.back().TranslateOnly = line.mid(18).trimmed();
            continue;
        }
        if (header && line.startsWith(QLatin1String("-- refused:"))) {
            out.back().Refused = line.mid(11).trimmed();
            continue;
        }
        if (header && (line.startsWith(QLatin1String("-- procedure:")) ||
                       line.startsWith(QLatin1String("-- function:")))) {
            out.back().Routines << line.mid(3).trimmed();
            continue;
        }
        header = false;
        body << line;
    }
    finish();
    return out;
}

// A routine the suite does not stand in for yet, lent an empty body so that the statement's
// form can be read: "procedure: S.PKG.P(A, B, [C])" or "function: S.F(A) number".
void LendRoutine(const QString &directive)
{
    static const QRegularExpression shape(
        QStringLiteral("^(procedure|function):\\s*([A-Za-z0-9_.$#]+)\\(([^)]*)\\)\\s*(\\w*)$"));
    const auto m = shape.match(directive);
    if (!m.hasMatch())
        throw Exception(QStringLiteral("bad routine line: %1").arg(directive));
    if (RoutineRegistry::Instance().Find(m.captured(2)))
        return; // the suite stands in for it: its own routine answers
    Routine r;
    r.Name = m.captured(2).toUpper();
    r.IsFunction = m.captured(1) == QLatin1String("function");
    for (QString p : m.captured(3).split(u',', Qt::SkipEmptyParts)) {
        p = p.trimmed();
        const bool optional = p.startsWith(u'[');
        r.Params << p.remove(u'[').remove(u']').toUpper();
        if (!optional)
            r.MinArgs = int(r.Params.size());
    }
    const QString kind = m.captured(4).toLower();
    r.ResultKind = kind == QLatin1String("string")   ? FieldKind::String
                   : kind == QLatin1String("number") ? FieldKind::Float
                   : kind == QLatin1String("date")   ? FieldKind::Date
                                                     : FieldKind::Unknown;
    r.Call = [](Connection &, QVector<QVariant> &) { return QVariant(); };
    RoutineRegistry::Instance().Register(r);
}

std::vector<std::string> CorpusFiles()
{
    const QDir dir(orlex::test::TestData(QStringLiteral("engine/statements")));
    std::vector<std::string> files;
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files.push_back(f.toStdString());
    return files;
}

class StatementScan : public ::testing::TestWithParam<std::string> {
protected:
    // one suite database and its link for every file (the statements run there change no
    // table but the work table their DDL makes)
    static inline std::unique_ptr<QTemporaryDir> Dir;
    static inline QByteArray OldConfig;
    static inline std::shared_ptr<Connection> C;

    static void SetUpTestSuite()
    {
        Dir = std::make_unique<QTemporaryDir>();
        OldConfig = qgetenv("ORLEX_CONFIG");
        // the database link MASTER: a second suite database
        const QString master = Dir->filePath(QStringLiteral("master.db"));
        orlex::suite::OpenSuiteDatabase(master);
        {
            QSettings settings(Dir->filePath(QStringLiteral("orlex.ini")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("database_links/MASTER"), master);
        }
        qputenv("ORLEX_CONFIG", Dir->filePath(QStringLiteral("orlex.ini")).toUtf8());
        C = orlex::test::NewSuiteDatabase();
    }
    static void TearDownTestSuite()
    {
        C.reset();
        if (OldConfig.isNull())
            qunsetenv("ORLEX_CONFIG");
        else
            qputenv("ORLEX_CONFIG", OldConfig);
        Dir.reset();
    }

    // The declared kind of a column, as the connection's own translations see it.
    static FieldKind ColumnKind(const QString &table, const QString &column)
    {
        const QString sql = QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE "
                                           "upper(name) = '%2'")
                                .arg(QString(table).replace(u'\'', QStringLiteral("''")),
                                     QString(column).replace(u'\'', QStringLiteral("''")));
        sqlite3_stmt *st = nullptr;
        const QByteArray b = sql.toUtf8();
        bool found = false;
        if (sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*C), b.constData(), -1, &st,
                               nullptr) == SQLITE_OK)
            found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return found ? FieldKind::String : FieldKind::Unknown;
    }

    // Prepares a statement of the suite's SQL and, when it reads, runs it with every
    // parameter NULL.
    void Check(const QString &sql, bool run)
    {
        auto st = C->Prepare(sql);
        if (!run || !st->IsQuery())
            return;
        for (const QString &p : st->ParamNames())
            st->Bind(p, QVariant());
        for (int rows = 0; rows < 1000 && st->Step(); ++rows) {
        }
    }

    // Every statement, expression and condition of a block's steps.
    void CheckSteps(const std::vector<BlockStep> &steps)
    {
        for (const BlockStep &s : steps) {
            switch (s.StepKind) {
            case BlockStep::Kind::Sql:
                Check(s.Sql, false);
                break;
            case BlockStep::Kind::SelectInto:
            case BlockStep::Kind::ForLoop:
                Check(s.Sql, true);
                break;
            case BlockStep::Kind::Assign:
                Check(QStringLiteral("SELECT ") + s.Sql + QStringLiteral(" FROM DUAL"), true);
                break;
            case BlockStep::Kind::If:
                Check(QStringLiteral("SELECT CASE WHEN ") + s.Condition +
                          QStringLiteral(" THEN 1 ELSE 0 END FROM DUAL"),
                      true);
                break;
            default:
                break;
            }
            for (const BlockStep::Arg &a : s.Args)
                if (!a.Expr.isEmpty())
                    Check(QStringLiteral("SELECT ") + a.Expr + QStringLiteral(" FROM DUAL"), true);
            CheckSteps(s.Steps);
            CheckSteps(s.Handler);
        }
    }

    void Scan(const ScannedStatement &s)
    {
        const ColumnKindResolver resolver = [](const QString &t, const QString &c) {
            return ColumnKind(t, c);
        };
        if (!s.Refused.isEmpty()) {
            try {
                Translate(s.Text, resolver);
            } catch (const EDatabaseError &e) {
                EXPECT_EQ(e.ErrorCode(), 900) << e.Message().toStdString();
                return;
            }
            ADD_FAILURE() << "translates, though marked refused (" << s.Refused.toStdString()
                          << "): the README's list of refused forms must lose it";
            return;
        }
        const Translation tr = Translate(s.Text, resolver);
        if (!s.TranslateOnly.isEmpty())
            return;
        if (tr.StatementKind == Translation::Kind::Ddl) {
            C->Execute(s.Text);
            return;
        }
        Check(s.Text, true);
        if (tr.StatementKind == Translation::Kind::Block) {
            for (const BlockVariable &v : tr.Variables)
                if (!v.Default.isEmpty())
                    Check(QStringLiteral("SELECT ") + v.Default + QStringLiteral(" FROM DUAL"),
                          true);
            CheckSteps(std::vector<BlockStep>(tr.Block.begin(), tr.Block.end()));
        }
    }
};

TEST_P(StatementScan, EveryStatementTranslatesAndEveryQueryRuns)
{
    const QString file = QString::fromStdString(GetParam());
    const QString path = orlex::test::TestData(QStringLiteral("engine/statements/") + file);
    const std::vector<ScannedStatement> statements = ReadStatements(path);
    ASSERT_FALSE(statements.empty()) << "no statement in " << path.toStdString();
    for (const ScannedStatement &s : statements) {
        SCOPED_TRACE((file + QStringLiteral(": ") + s.Name).toStdString());
        ASSERT_FALSE(s.Text.isEmpty());
        try {
            for (const QString &r : s.Routines)
                LendRoutine(r);
            Scan(s);
        } catch (const Exception &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StatementScan, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
