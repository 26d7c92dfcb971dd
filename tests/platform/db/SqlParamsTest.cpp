// Parameters declared by SQL texts: names, order, and the places that hold none.
#include "platform/db/SqlParams.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList Names(const QString &sql)
{
    QStringList out;
    for (const auto &p : orlex::db::ParseSqlParams(sql))
        out << p.Name;
    return out;
}

struct Case {
    const char *sql;
    QStringList names;
};

TEST(SqlParams, NamesInOrderOfFirstAppearance)
{
    const Case cases[] = {
        {"select * from t where a = :empresa and b = :EMPRESA", {"empresa"}},
        {"select * from t where a = :1 and b = :2 or c = :1", {"1", "2"}},
        {"select :\"Área Total\" x, :área from dual", {"Área Total", "área"}},
        {"select 'a:b' || :x from dual where h = '10:30'", {"x"}},
        {"select 'it''s :not' from dual where y = :y", {"y"}},
        {"select \"A:B\" from t where c=:c", {"c"}},
        {"select * from t -- where a = :comentado\nwhere b = :b", {"b"}},
        {"select * from t /* :comentado */ where b = :b /*FIM*/", {"b"}},
        {"select * from t where 1=1 /*CRITERIO-01(R) AND x = ::EMPRESA CRITERIO-01(R)*/",
         QStringList()},
        {"select * from t where 1=1 /*CRITERIO-01(I)*/ AND x = :EMPRESA /*CRITERIO-01(F)*/",
         {"EMPRESA"}},
        {"select a::b from t", QStringList()},
        {"BEGIN :r := ORLEX.PKG_X.F(:a, :b_2); END;", {"r", "a", "b_2"}},
        {"select to_char(sysdate, 'HH24:MI:SS') from dual", QStringList()},
        {"select :a$b#c, : espaço from dual", {"a$b#c"}},
        {"", QStringList()},
        {"select ':open", QStringList()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Names(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

TEST(SqlParams, TheTargetOfAnAssignmentIsAnOutput)
{
    const auto ps = orlex::db::ParseSqlParams("BEGIN :r := pkg.f(:a); :r2:=1; END;");
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_TRUE(ps[0].Output);
    EXPECT_FALSE(ps[1].Output);
    EXPECT_TRUE(ps[2].Output);
}

} // namespace
