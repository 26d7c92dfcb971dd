// Stored routines reached from SQL and from anonymous blocks, with IN and OUT binds and the
// caller's transaction.
#include "platform/db/engine/Engine.h"
#include "tests/platform/db/engine/OracleFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orlex::engine;

namespace {

// Fills the process-wide RoutineRegistry with the routines these tests call. They differ in what
// they exercise: plain results, NULL results, OUT arguments, writes through the connection, the
// Commits flag, thrown errors and the NumberCall path. What a routine must remember between calls
// goes into the connection's Context(), not into the routine, because the registrations outlive
// each single test.
void RegisterTestRoutines()
{
    // SetUp runs before each test, but the registry is a singleton that keeps its entries, so the
    // registrations are made once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &reg = RoutineRegistry::Instance();
    Routine set;
    set.Name = QStringLiteral("ORLEX.PKG_TESTE.SET_EMPRESA");
    set.IsFunction = false;
    set.MinArgs = set.MaxArgs = 1;
    set.Call = [](Connection &c, QVector<QVariant> &args) {
        // The value is kept as a double on the connection. GET_EMPRESA reads this same field, so a
        // test has to use both routines on one connection to see the value come back.
        c.Context().Empresa = args[0].toDouble();
        return QVariant();
    };
    reg.Register(set);
    Routine get;
    get.Name = QStringLiteral("ORLEX.PKG_TESTE.GET_EMPRESA");
    // This declared kind is what ColumnKind(0) has to report for a column computed by the
    // function; the first test checks it.
    get.ResultKind = FieldKind::Float;
    get.Call = [](Connection &c, QVector<QVariant> &) { return QVariant(c.Context().Empresa); };
    reg.Register(get);
    Routine none;
    none.Name = QStringLiteral("ORLEX.PKG_TESTE.GET_NADA");
    // An invalid QVariant is how a routine returns SQL NULL. The NVL(..., 0) queries depend on it:
    // they get 0 only because this result counts as NULL.
    none.Call = [](Connection &, QVector<QVariant> &) { return QVariant(); };
    reg.Register(none);
    Routine dobro;
    dobro.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.DOBRO");
    dobro.MinArgs = dobro.MaxArgs = 1;
    dobro.Call = [](Connection &, QVector<QVariant> &a) { return QVariant(a[0].toDouble() * 2); };
    reg.Register(dobro);
    // procedure with an IN OUT and an OUT argument
    Routine divide;
    divide.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.DIVIDE");
    divide.IsFunction = false;
    divide.MinArgs = divide.MaxArgs = 3;
    // Positions count from 0, so the second and third arguments are written back to the caller's
    // binds. Position 1 is also read, which makes it IN OUT.
    divide.OutArgs = {1, 2};
    divide.Call = [](Connection &, QVector<QVariant> &a) {
        // Both inputs are copied to locals before a[1] is overwritten, because the remainder still
        // needs the original divisor. With 17 and 5, a[1] becomes 3 and a[2] becomes "resto 2".
        const qlonglong n = a[0].toLongLong(), d = a[1].toLongLong();
        a[1] = n / d;
        a[2] = QStringLiteral("resto %1").arg(n % d);
        return QVariant();
    };
    reg.Register(divide);
    Routine grava;
    grava.Name = QStringLiteral("ORLEX.PKG_TESTE.GRAVA");
    grava.IsFunction = false;
    grava.MinArgs = grava.MaxArgs = 1;
    // The insert runs on the connection passed in, not on one of its own. That places it inside
    // whatever transaction the caller has open, so the caller's Rollback can remove it.
    grava.Call = [](Connection &c, QVector<QVariant> &a) {
        c.Execute(QStringLiteral("insert into orlex.log values (:t)"),
                  {{QStringLiteral("t"), a[0]}});
        return QVariant();
    };
    reg.Register(grava);
    // The copy shares GRAVA's Call, which contains no commit. Any difference in transaction
    // behaviour between the two therefore comes from the Commits flag alone.
    Routine gravaCommit = grava;
    gravaCommit.Name = QStringLiteral("ORLEX.PKG_TESTE.GRAVA_COMMIT");
    gravaCommit.Commits = true;
    reg.Register(gravaCommit);
    Routine falha;
    falha.Name = QStringLiteral("ORLEX.PKG_TESTE.FALHA");
    falha.MinArgs = falha.MaxArgs = 1;
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void, which does not fit a call that must yield a QVariant.
    falha.Call = [](Connection &, QVector<QVariant> &a) -> QVariant {
        throw EDatabaseError(QStringLiteral("ORA-20001: %1").arg(a[0].toString()), 20001);
    };
    reg.Register(falha);
    // The same function twice: once with Call alone, once also with NumberCall, which calls
    // from SQL take; each notes what it was given.
    const auto describe = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            return QStringLiteral("N");
        case QMetaType::LongLong:
            return QStringLiteral("i") + v.toString();
        case QMetaType::Double:
            return QStringLiteral("r") + QString::number(v.toDouble(), 'g', 17);
        case QMetaType::QString:
            return QStringLiteral("t") + v.toString();
        default:
            return QStringLiteral("?") + QLatin1String(v.typeName());
        }
    };
    // The arithmetic shared by METADE and METADE_RAPIDA. NULL gives no value, and text that does
    // not convert, such as 'seis', throws error 6502 with the offending text in the message.
    // Sharing it makes both routines fail with identical words, which the comparison test relies
    // on.
    const auto half = [](const QVariant &v) -> std::optional<double> {
        if (!v.isValid())
            return std::nullopt;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("ORA-06502: not a number: ") + v.toString(), 6502);
        return d / 2;
    };
    Routine metade;
    metade.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.METADE");
    metade.Params = {QStringLiteral("P_A"), QStringLiteral("P_B"), QStringLiteral("P_C")};
    metade.ResultKind = FieldKind::Float;
    metade.Call = [describe, half](Connection &c, QVector<QVariant> &a) -> QVariant {
        QStringList seen;
        // value(i) yields an invalid QVariant past the end of the vector, where a[i] would not be
        // allowed. A call with fewer than three arguments is thus still noted with three tags, for
        // example "N N N" for an empty list.
        for (int i = 0; i < 3; ++i)
            seen << describe(a.value(i));
        // Noted before half() runs, so the record of what arrived exists even when the conversion
        // throws.
        c.Context().PackageState[QStringLiteral("VISTO")] = seen.join(u' ');
        const std::optional<double> r = half(a.value(0));
        return r ? QVariant(*r) : QVariant();
    };
    reg.Register(metade);
    // Copying METADE keeps its Call and parameter names, so NumberCall is the one thing added.
    // Both ways of calling then have to give the same answer for the same SQL arguments.
    Routine rapida = metade;
    rapida.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.METADE_RAPIDA");
    rapida.NumberCall = [describe, half](Connection &c,
                                         const RoutineArgs &a) -> std::optional<double> {
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            // Value(i) is taken as the reference, and the three quicker accessors are checked
            // against it. Number(i) is compared only when the value is numeric. A disagreement
            // appends '!' to the tag, a mark METADE does not add, so the test can look for it
            // directly as well as by comparing the two notes.
            const QVariant v = a.Value(i);
            // IsNull, IsNumber and Number agree with the value Call would have had
            const bool number =
                v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
            QString d = describe(v);
            if (a.IsNull(i) != !v.isValid() || a.IsNumber(i) != number ||
                (number && a.Number(i) != v.toDouble()))
                d += u'!';
            seen << d;
        }
        c.Context().PackageState[QStringLiteral("VISTO")] = seen.join(u' ');
        // Call does not set this entry, so its presence proves that the engine chose NumberCall
        // for the statement.
        c.Context().PackageState[QStringLiteral("RAPIDA")] = true;
        // NULL is tested first, then a stored number is halved directly. What remains, such as
        // text, goes through half(), which converts '6' and rejects 'seis' just as the QVariant
        // call does.
        if (a.IsNull(0))
            return std::nullopt;
        if (a.IsNumber(0))
            return a.Number(0) / 2;
        return half(a.Value(0));
    };
    reg.Register(rapida);
    // Adds Commits on top of NumberCall, to show that the commit is also made when a routine is
    // reached by the fast path.
    Routine rapidaCommit = rapida;
    rapidaCommit.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.METADE_COMMIT");
    rapidaCommit.Commits = true;
    reg.Register(rapidaCommit);
}

// Fixture for the tests that need a connection. It adds the registered routines and a one-column
// log table, which routines and blocks write to so that a test can see which changes survived.
class Routines : public OracleFixture {
protected:
    void SetUp() override
    {
        OracleFixture::SetUp();
        // The base fixture can leave C null; nothing below may run then, since the script needs a
        // connection.
        if (!C)
            return;
        RegisterTestRoutines();
        C->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX.LOG (TEXTO VARCHAR2(100));"));
    }

    QVariant One(const QString &sql)
    {
        return orlex::test::ValueOf(*C, sql, {}, QStringLiteral("<no row>"));
    }

    // Runs f and returns the code of the EDatabaseError it throws, or -1 when it throws nothing.
    // Comparing with -1 therefore asserts success. Exceptions of other types are not caught and
    // reach the test framework.
    int Code(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EDatabaseError &e) {
            return e.ErrorCode();
        }
        return -1;
    }
};

// A value set through a block must be visible to functions called from SQL on the same connection,
// in any letter case and with or without empty parentheses. The refusals at the end happen in
// Prepare, so no Step is needed to provoke them.
TEST_F(Routines, PackageFunctionsWithAndWithoutParentheses)
{
    C->Execute(QStringLiteral("BEGIN ORLEX.PKG_TESTE.SET_EMPRESA(:empresa); END;"),
               {{QStringLiteral("empresa"), 7}});
    EXPECT_EQ(One(QStringLiteral("select ORLEX.PKG_TESTE.Get_Empresa EMPRESA from dual")).toInt(),
              7);
    EXPECT_EQ(One(QStringLiteral("select orlex.pkg_teste.get_empresa() from dual")).toInt(), 7);
    EXPECT_EQ(
        One(QStringLiteral("SELECT NVL(orlex.pkg_teste.get_NADA,0) NO_INSERT from DUAL")).toInt(),
        0);
    // Checks that a function result can take part in a larger expression: 2.5 doubled is 5, plus 1
    // gives 6.
    EXPECT_EQ(One(QStringLiteral("select orlex_fin.pkg_teste.dobro(2.5) + 1 from dual")).toDouble(),
              6.0);
    auto st = C->Prepare(QStringLiteral("select orlex.pkg_teste.get_empresa e from dual"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ColumnKind(0), FieldKind::Float);
    // An unknown routine in SQL is reported as 904, like an unknown identifier, while a known
    // routine with the wrong number of arguments gives 6553.
    EXPECT_EQ(Code([&] { C->Prepare(QStringLiteral("select orlex.pkg_x.nada(1) from dual")); }),
              904);
    EXPECT_EQ(Code([&] {
                  C->Prepare(QStringLiteral("select orlex_fin.pkg_teste.dobro(1, 2) from "
                                            "dual"));
              }),
              6553);
}

// An expression without an alias is named by its own source text in upper case with the blanks
// removed, including literals and binds: 'a' || texto becomes 'A'||TEXTO. An alias replaces that
// text. A plain column loses its qualifier, so l.texto is TEXTO, whereas routine and sequence
// names keep theirs.
TEST_F(Routines, UnaliasedExpressionsAreNamedAsWritten)
{
    const struct {
        const char *Sql;
        const char *Names;
    } cases[] = {
        {"select orlex.pkg_teste.get_empresa, NVL(ORLEX.PKG_TESTE.GET_NADA, 0), "
         "orlex.pkg_teste.get_empresa e from dual",
         "ORLEX.PKG_TESTE.GET_EMPRESA,NVL(ORLEX.PKG_TESTE.GET_NADA,0),E"},
        {"select sysdate, user, uid, 1 + 2, 'a' || texto, texto, l.texto, count(*) from "
         "orlex.log l",
         "SYSDATE,USER,UID,1+2,'A'||TEXTO,TEXTO,TEXTO,COUNT(*)"},
        {"select distinct orlex.sq_teste.nextval, sq_teste.currval as atual from dual",
         "ORLEX.SQ_TESTE.NEXTVAL,ATUAL"},
        {"select decode(texto, null, 0, 1), case when texto is null then 0 else 1 end fim, "
         "trunc(sysdate) - 1 from orlex.log",
         "DECODE(TEXTO,NULL,0,1),FIM,TRUNC(SYSDATE)-1"},
        {"select orlex_fin.pkg_teste.dobro(:valor) from dual", "ORLEX_FIN.PKG_TESTE.DOBRO(:VALOR)"},
        {"select l.*, nvl(texto, 'x'), sysdate from orlex.log l", "TEXTO,NVL(TEXTO,'X'),SYSDATE"},
        {"select sysdate, l.* from orlex.log l", "SYSDATE,TEXTO"},
        {"select * from orlex.log", "TEXTO"},
    };
    // These entries refer to the cases by position. Inserting or reordering rows above them would
    // attach a reason to the wrong statement, so the indexes have to be changed together with the
    // table.
    const ServerDifference refused[] = {
        {cases[1].Sql, "the server refuses, as Oracle does (ORA-00937), columns beside COUNT(*) "
                       "without GROUP BY"},
        {cases[2].Sql, "the server reads the sequences when it prepares the statement, and the "
                       "test has none"},
    };
    for (const auto &c : cases) {
        if (LeftOutHere(c.Sql, refused))
            continue;
        // The statement is prepared but not stepped: the column names must be known before any row
        // is fetched.
        auto st = C->Prepare(QString::fromUtf8(c.Sql));
        QStringList names;
        for (int i = 0; i < st->ColumnCount(); ++i)
            names << st->ColumnName(i);
        EXPECT_EQ(names.join(u','), QString::fromUtf8(c.Names)) << c.Sql;
    }
}

// Follows values through one block. With a = 4 the first step doubles 4 + 1 and leaves 10 in r.
// DIVIDE then turns n = 17 and q = 5 into q = 3 and resto = "resto 2", and GRAVA logs that text.
TEST_F(Routines, AnonymousBlocksWithOutBindsAndSeveralSteps)
{
    auto st = C->Prepare(QStringLiteral(
        "BEGIN\n  :r := ORLEX_FIN.PKG_TESTE.DOBRO(:a + 1);\n"
        "  ORLEX_FIN.PKG_TESTE.DIVIDE(:n, :q, :resto);\n  ORLEX.PKG_TESTE.GRAVA(:resto);\nEND;"));
    EXPECT_FALSE(st->IsQuery());
    st->Bind(QStringLiteral("a"), 4);
    st->Bind(QStringLiteral("n"), 17);
    st->Bind(QStringLiteral("q"), 5); // IN OUT: divisor in, quotient out
    // A block yields no rows, so Step returns false even though all the steps have run. The OUT
    // values are read only after it.
    EXPECT_FALSE(st->Step());
    EXPECT_EQ(st->OutValue(QStringLiteral("r")).toDouble(), 10.0);
    // Bind names are matched without regard to case, and a leading colon is accepted, so ":Q"
    // finds the bind written as :q.
    EXPECT_EQ(st->OutValue(QStringLiteral(":Q")).toLongLong(), 3);
    EXPECT_EQ(st->OutValue(QStringLiteral("resto")).toString(), QStringLiteral("resto 2"));
    // the later step read the OUT value of the earlier one
    EXPECT_EQ(One(QStringLiteral("select texto from orlex.log")).toString(),
              QStringLiteral("resto 2"));
    // an IN bind left unbound is refused by name
    auto missing = C->Prepare(QStringLiteral("BEGIN :r := ORLEX_FIN.PKG_TESTE.DOBRO(:a); END;"));
    // Prepare accepts the block, because a missing value can only be noticed when it runs. Only :a
    // has to be supplied; :r is just assigned to, as the first block above shows by running
    // without it.
    EXPECT_EQ(Code([&] { missing->Step(); }), 1008);
    // The same kind of mistake has another code than in a query: an unknown routine gives 6550 in
    // a block and 904 in a select. The block with a WHILE loop is refused with 900, also in
    // Prepare.
    EXPECT_EQ(Code([&] { C->Prepare(QStringLiteral("BEGIN ORLEX.PKG_NADA.P(1); END;")); }), 6550);
    EXPECT_EQ(
        Code([&] { C->Prepare(QStringLiteral("BEGIN WHILE 1 = 1 LOOP NULL; END LOOP; END;")); }),
        900);
}

// Each case loads the log, runs one block and compares the rows left behind with the expected
// ones. An error swallowed by a handler must look like success to the caller, while one raised
// again must arrive with its own code.
TEST_F(Routines, BlocksWithExceptionHandlersAndRowCountConditions)
{
    const char *audit = "BEGIN\n  BEGIN\n    insert /*PRG #1*/ into %1 (TEXTO)\n"
                        "    values ('auditoria');\n  commit;\n EXCEPTION WHEN others THEN\n"
                        "   null;\n  END;\nEND;";
    // In "SQL%%1" only the "%1" is replaced, so the first percent sign survives and the text
    // becomes SQL%ROWCOUNT = 0 or SQL%NOTFOUND. With velho = 'c' and novo = 'b', a log holding "a"
    // matches no row and gains "b", while "c,c" is updated in place to "b,b" and nothing is
    // inserted.
    const char *upsert = "BEGIN\n  UPDATE ORLEX.LOG SET TEXTO = :novo WHERE TEXTO = :velho;\n"
                         "  IF SQL%%1 THEN\n    INSERT INTO ORLEX.LOG (TEXTO) VALUES (:novo);\n"
                         "  END IF;\nEND;";
    const struct {
        QString Sql;
        const char *Before; // the log's rows before, ',' between them
        const char *After;  // after the block ran (sorted)
        int Error;          // the block's error, 0 for none
    } cases[] = {
        // the audit writer: an error while logging is ignored
        {QString::fromLatin1(audit).arg(QStringLiteral("ORLEX.LOG")), "", "auditoria", 0},
        {QString::fromLatin1(audit).arg(QStringLiteral("ORLEX.NADA")), "x", "x", 0},
        {QStringLiteral("BEGIN :r := ORLEX.PKG_TESTE.FALHA('x'); EXCEPTION WHEN OTHERS THEN "
                        "INSERT INTO ORLEX.LOG VALUES ('tratado'); END;"),
         "", "tratado", 0},
        // update or insert
        {QString::fromLatin1(upsert).arg(QStringLiteral("ROWCOUNT = 0")), "a", "a,b", 0},
        {QString::fromLatin1(upsert).arg(QStringLiteral("ROWCOUNT = 0")), "c", "b", 0},
        {QString::fromLatin1(upsert).arg(QStringLiteral("NOTFOUND")), "a", "a,b", 0},
        {QString::fromLatin1(upsert).arg(QStringLiteral("NOTFOUND")), "c,c", "b,b", 0},
        {QStringLiteral("BEGIN DELETE ORLEX.LOG WHERE TEXTO = 'c'; IF SQL%FOUND THEN INSERT INTO "
                        "ORLEX.LOG VALUES ('achou'); ELSE INSERT INTO ORLEX.LOG VALUES ('nada'); "
                        "END IF; END;"),
         "c", "achou", 0},
        // a handler that rolls back and raises the error again
        {QStringLiteral("BEGIN INSERT INTO ORLEX.LOG VALUES ('perdido'); INSERT INTO ORLEX.NADA "
                        "VALUES (1); EXCEPTION WHEN OTHERS THEN ROLLBACK; RAISE; END;"),
         "", "", 942},
    };
    for (const auto &c : cases) {
        // Cleared before the transaction starts, so that a block which rolls back cannot bring
        // back rows of the previous case.
        C->Execute(QStringLiteral("delete from orlex.log"));
        C->StartTransaction();
        // SkipEmptyParts makes an empty Before mean no rows; without it the split would give one
        // empty string and insert a row for it.
        for (const QString &row : QString::fromLatin1(c.Before).split(u',', Qt::SkipEmptyParts))
            C->Execute(QStringLiteral("insert into orlex.log values (:t)"),
                       {{QStringLiteral("t"), row}});
        // The same two binds go to every case, including blocks that mention neither, so Execute
        // has to accept names the statement does not use.
        QHash<QString, QVariant> binds{{QStringLiteral("novo"), QStringLiteral("b")},
                                       {QStringLiteral("velho"), QStringLiteral("c")}};
        // The table writes "no error" as 0, but Code() reports it as -1, hence the translation.
        EXPECT_EQ(Code([&] { C->Execute(c.Sql, binds); }), c.Error ? c.Error : -1)
            << c.Sql.toStdString();
        // Makes the surviving rows permanent before they are read. The audit block has already
        // committed by itself, so Commit must also be harmless when no transaction is left open.
        C->Commit();
        QStringList rows;
        auto st = C->Prepare(QStringLiteral("select texto from orlex.log order by texto"));
        while (st->Step())
            rows << st->ValueText(0);
        EXPECT_EQ(rows.join(u','), QString::fromLatin1(c.After)) << c.Sql.toStdString();
    }
}

// GRAVA's row disappears with the caller's Rollback. GRAVA_COMMIT ends the caller's transaction,
// so 'antes', inserted before the call, is kept along with 'gravado'.
TEST_F(Routines, RoutinesRunInTheCallersTransaction)
{
    C->StartTransaction();
    C->Execute(QStringLiteral("BEGIN ORLEX.PKG_TESTE.GRAVA('desfeito'); END;"));
    C->Rollback();
    EXPECT_EQ(One(QStringLiteral("select count(*) from orlex.log")).toInt(), 0);
    C->StartTransaction();
    C->Execute(QStringLiteral("insert into orlex.log values ('antes')"));
    C->Execute(QStringLiteral("BEGIN ORLEX.PKG_TESTE.GRAVA_COMMIT('gravado'); END;"));
    EXPECT_FALSE(C->InTransaction());
    // Nothing is open any more, so this must change nothing; the count of 2 below proves that both
    // rows were already committed.
    C->Rollback();
    EXPECT_EQ(One(QStringLiteral("select count(*) from orlex.log")).toInt(), 2);
    // a block with its own DML and COMMIT, as the audit log writes
    C->StartTransaction();
    C->Execute(QStringLiteral("BEGIN INSERT INTO ORLEX.LOG (TEXTO) VALUES (:t); COMMIT; END;"),
               {{QStringLiteral("t"), QStringLiteral("auditoria")}});
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(One(QStringLiteral("select count(*) from orlex.log")).toInt(), 3);
}

// A block that fails keeps none of its changes, as Oracle rolls the failed call back to an
// implicit savepoint before it: the transaction around it (and what it did before the block)
// stays, and work committed inside the block before the failure stays committed.
TEST_F(Routines, AFailedBlockRollsBackWhatItChanged)
{
    auto rows = [&] {
        QStringList out;
        auto st = C->Prepare(QStringLiteral("select texto from orlex.log order by texto"));
        while (st->Step())
            out << st->ValueText(0);
        return out.join(u',');
    };
    // The failure comes last, after one insert by the block itself and one made inside a routine.
    // Both have to vanish, which shows that the undo also covers what a called routine wrote.
    const QString failing = QStringLiteral(
        "BEGIN INSERT INTO ORLEX.LOG VALUES ('bloco'); ORLEX.PKG_TESTE.GRAVA('rotina'); "
        ":r := ORLEX.PKG_TESTE.FALHA('x'); END;");
    // outside a transaction
    EXPECT_EQ(Code([&] { C->Execute(failing); }), 20001);
    EXPECT_EQ(rows(), QString());
    // The block must also not leave behind a transaction that it opened for its own use.
    EXPECT_FALSE(C->InTransaction());
    // inside one: the earlier insert stays and the transaction goes on
    C->StartTransaction();
    C->Execute(QStringLiteral("insert into orlex.log values ('antes')"));
    EXPECT_EQ(Code([&] { C->Execute(failing); }), 20001);
    EXPECT_TRUE(C->InTransaction());
    // A further insert and a Commit show that the outer transaction is still usable after the
    // failure, not merely reported as open.
    C->Execute(QStringLiteral("insert into orlex.log values ('depois')"));
    C->Commit();
    EXPECT_EQ(rows(), QStringLiteral("antes,depois"));
    // a COMMIT inside the block keeps what came before it
    C->Execute(QStringLiteral("delete from orlex.log"));
    // 'um' is committed halfway, so the undo can reach back only to that COMMIT: 'dois' is removed
    // and 'um' stays.
    EXPECT_EQ(Code([&] {
                  C->Execute(QStringLiteral(
                      "BEGIN INSERT INTO ORLEX.LOG VALUES ('um'); COMMIT; INSERT INTO ORLEX.LOG "
                      "VALUES ('dois'); :r := ORLEX.PKG_TESTE.FALHA('x'); END;"));
              }),
              20001);
    EXPECT_EQ(rows(), QStringLiteral("um"));
    // a block that succeeds outside a transaction is committed
    C->Execute(QStringLiteral("BEGIN INSERT INTO ORLEX.LOG VALUES ('tres'); END;"));
    EXPECT_FALSE(C->InTransaction());
    // 'um' is left over from the previous step, and the rows are read in sorted order, hence
    // "tres,um".
    EXPECT_EQ(rows(), QStringLiteral("tres,um"));
}

// Uses the handler slot of the shared registry, so the test goes from no handler to its own
// handler and then puts the earlier one back. At each stage it checks that the password is absent
// from whatever text can be seen: error messages and translated SQL.
TEST_F(Routines, SetRoleRunsTheRegisteredHandlerAndNeverShowsThePassword)
{
    auto &reg = RoutineRegistry::Instance();
    const SetRoleHandlerFn saved = reg.RoleHandler();
    reg.SetRoleHandler({});
    // with no handler the role cannot be enabled (never silently ignored)
    QString msg;
    // Caught by hand rather than through Code(), because the message is needed too. If nothing is
    // thrown, msg stays empty and the startsWith check fails.
    try {
        C->Execute(QStringLiteral("SET ROLE ORLEX_USER IDENTIFIED BY SEGREDO1"));
    } catch (const EDatabaseError &e) {
        msg = e.Message();
        EXPECT_EQ(e.ErrorCode(), 1924);
    }
    EXPECT_TRUE(msg.startsWith(QStringLiteral("ORA-01924"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("SEGREDO1")));
    QStringList calls;
    // The handler decides whether the password is right, and what it throws reaches the caller
    // with its code. It captures calls by reference, so it must not stay registered after this
    // test returns.
    reg.SetRoleHandler([&](Connection &, const QString &role, const QString &password) {
        if (password != QLatin1String("SEGREDO1"))
            throw EDatabaseError(
                QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role),
                1979);
        calls << role;
    });
    auto st = C->Prepare(QStringLiteral("SET ROLE ORLEX_USER IDENTIFIED BY SEGREDO1"));
    EXPECT_FALSE(st->Step());
    // Exactly one entry is expected after Prepare and Step together, so the handler must not run
    // once for each of them.
    EXPECT_EQ(calls, QStringList{QStringLiteral("ORLEX_USER")});
    EXPECT_FALSE(st->TranslatedSql().contains(QStringLiteral("SEGREDO1")))
        << st->TranslatedSql().toStdString();
    EXPECT_EQ(Code([&] { C->Execute(QStringLiteral("SET ROLE ORLEX_USER IDENTIFIED BY OUTRA")); }),
              1979);
    // a script's error names the statement without its password
    msg.clear();
    // ExecuteScript quotes the failing statement in its error. The password there is replaced by a
    // fixed run of asterisks, which does not give away its length either.
    try {
        C->ExecuteScript(QStringLiteral("SET ROLE ORLEX_USER IDENTIFIED BY OUTRA2;\n"));
    } catch (const EDatabaseError &e) {
        msg = e.Message();
    }
    EXPECT_TRUE(msg.contains(QStringLiteral("IDENTIFIED BY ********"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("OUTRA2")));
    // Restores the handler for the tests that follow. The checks above are EXPECT rather than
    // ASSERT, so a failed one does not return before this line.
    reg.SetRoleHandler(saved);
}

// The exception is thrown inside a function that the database calls while evaluating a row, yet it
// must come out with the same code and exactly the same text, with nothing added around it.
TEST_F(Routines, ErrorsOfARoutineReachTheCallerUnchanged)
{
    QString msg;
    try {
        One(QStringLiteral("select orlex.pkg_teste.falha('saldo insuficiente') from dual"));
    } catch (const EDatabaseError &e) {
        msg = e.Message();
        EXPECT_EQ(e.ErrorCode(), 20001);
    }
    EXPECT_EQ(msg, QStringLiteral("ORA-20001: saldo insuficiente"));
    EXPECT_EQ(
        Code([&] { C->Execute(QStringLiteral("BEGIN :r := ORLEX.PKG_TESTE.FALHA('x'); END;")); }),
        20001);
    // the connection is usable afterwards
    EXPECT_EQ(One(QStringLiteral("select 1 from dual")).toInt(), 1);
}

// A function that reads its arguments where the statement holds them answers from SQL
// exactly as the same function through QVariants: values, NULLs, storage types and errors.
TEST_F(Routines, NumberCallsFromSqlAnswerAsTheirQVariantCall)
{
    if (OnServer())
        GTEST_SKIP() << "reads SQLite's storage types and the embedded engine's fast calls; on a "
                        "server a client function runs once per execution, before the statement";
    const char *const args[] = {
        "",
        "NULL",
        "''",
        "4",
        "-7",
        "5.5",
        "0.1 + 0.2",
        "'6'",
        "'6,5'",
        "'seis'",
        "4, NULL, 'x'",
        "NULL, 2.25",
        "p_c => 'c'",
        "TRUNC(TO_DATE('15/03/2024 10:30:00', 'DD/MM/YYYY HH24:MI:SS'))",
        "SYSDATE - SYSDATE",
        "9007199254740993",
    };
    // Calls one function with one argument list and packs all that can be observed into a string:
    // SQLite's storage type and literal, the value and type read through the engine or else the
    // error, and after '|' the arguments the routine noted. Two calls behave alike when their
    // strings are equal.
    auto run = [&](const char *function, const char *arguments) {
        const QString sql = QStringLiteral("SELECT ORLEX_FIN.PKG_TESTE.%1(%2) V FROM DUAL")
                                .arg(QLatin1String(function), QLatin1String(arguments));
        // Clears the notes of the previous call; otherwise a function that was never reached could
        // pass with what the other one had written.
        C->Context().PackageState.remove(QStringLiteral("VISTO"));
        C->Context().PackageState.remove(QStringLiteral("RAPIDA"));
        QString answer;
        try {
            // the storage type too: a whole number stays a real
            const QByteArray raw = ("SELECT typeof(V), quote(V) FROM (" +
                                    C->Prepare(sql)->TranslatedSql() + QStringLiteral(")"))
                                       .toUtf8();
            sqlite3_stmt *st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*C), raw.constData(), -1,
                                         &st, nullptr),
                      SQLITE_OK);
            // An error in this direct step leaves answer empty and throws nothing. The same query
            // run through One() below then raises the engine's exception, and the catch replaces
            // answer with its code and message.
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                answer =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) +
                    u' ' +
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            // The column texts belong to the statement and end with it, so they are copied into
            // QStrings before this call.
            sqlite3_finalize(st);
            // and through the statement, as the data sets read it
            const QVariant v = One(sql);
            answer += u' ' + v.toString() + u' ' + QLatin1String(v.typeName());
        } catch (const EDatabaseError &e) {
            answer = QStringLiteral("error %1 %2").arg(e.ErrorCode()).arg(e.Message());
        }
        return answer + u'|' + C->Context().PackageState.value(QStringLiteral("VISTO")).toString();
    };
    for (const char *a : args) {
        SCOPED_TRACE(a);
        const QString slow = run("METADE", a);
        const QString fast = run("METADE_RAPIDA", a);
        // run() removes the flag at its start, so here it speaks for the METADE_RAPIDA call alone.
        EXPECT_TRUE(C->Context().PackageState.value(QStringLiteral("RAPIDA")).toBool());
        EXPECT_EQ(fast, slow);
        EXPECT_FALSE(fast.contains(u'!')) << qPrintable(fast);
    }
    // over rows, with a NULL among them
    C->Execute(QStringLiteral("INSERT INTO ORLEX.LOG VALUES ('8')"));
    C->Execute(QStringLiteral("INSERT INTO ORLEX.LOG VALUES (NULL)"));
    C->Execute(QStringLiteral("INSERT INTO ORLEX.LOG VALUES ('3')"));
    // Both functions stand in one query so that each row compares them on the same stored text:
    // '8' gives 4, NULL gives NULL and '3' gives 1.5.
    auto st = C->Prepare(QStringLiteral("SELECT ORLEX_FIN.PKG_TESTE.METADE_RAPIDA(TEXTO) V, "
                                        "ORLEX_FIN.PKG_TESTE.METADE(TEXTO) W FROM ORLEX.LOG"));
    int rows = 0;
    while (st->Step()) {
        ++rows;
        EXPECT_EQ(st->IsNull(0), st->IsNull(1));
        EXPECT_EQ(st->Value(0), st->Value(1));
    }
    // Guards against the loop passing without having compared anything.
    EXPECT_EQ(rows, 3);
    // a routine that commits commits after its NumberCall too
    C->StartTransaction();
    C->Execute(QStringLiteral("INSERT INTO ORLEX.LOG VALUES ('depois')"));
    EXPECT_DOUBLE_EQ(
        One(QStringLiteral("SELECT ORLEX_FIN.PKG_TESTE.METADE_COMMIT(3) FROM DUAL")).toDouble(),
        1.5);
    EXPECT_FALSE(C->InTransaction());
    C->Rollback();
    // The three earlier rows plus 'depois' make 4: the function call committed the insert, so the
    // Rollback had nothing to undo.
    EXPECT_EQ(One(QStringLiteral("select count(*) from orlex.log")).toInt(), 4);
}

// A statement finds its routine once per run; a registration in the middle of a run (which
// may move the registry's routines) makes the next row find it again.
TEST_F(Routines, ARoutineRegisteredAgainDuringARunIsFoundAgain)
{
    if (OnServer())
        GTEST_SKIP() << "on a server a client function runs once per execution, before the "
                        "statement, not per row";
    auto &reg = RoutineRegistry::Instance();
    Routine conta;
    conta.Name = QStringLiteral("ORLEX.PKG_TESTE.CONTA");
    conta.Call = [](Connection &, QVector<QVariant> &) { return QVariant(1); };
    // Registered here rather than in RegisterTestRoutines, because the test replaces it later; a
    // repeated run in the same process has to start again from the version that returns 1.
    reg.Register(conta);
    for (int i = 0; i < 3; ++i)
        C->Execute(QStringLiteral("INSERT INTO ORLEX.LOG VALUES ('x')"));
    auto st = C->Prepare(QStringLiteral("SELECT ORLEX.PKG_TESTE.CONTA FROM ORLEX.LOG"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->Value(0).toInt(), 1);
    conta.Call = [](Connection &, QVector<QVariant> &) { return QVariant(2); };
    // Registering under an existing name replaces the routine. It happens while st stands on its
    // first row, so the second row must already answer 2.
    reg.Register(conta);
    for (int n = 0; n < 40; ++n) { // enough new names to make the registry grow
        Routine outra = conta;
        outra.Name = QStringLiteral("ORLEX.PKG_TESTE.OUTRA_%1").arg(n);
        reg.Register(outra);
    }
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->Value(0).toInt(), 2);
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->Value(0).toInt(), 2);
    EXPECT_FALSE(st->Step());
    // a new run of the statement
    st->Reset();
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->Value(0).toInt(), 2);
    // Ends the run, which still has rows to give, so that the statement is not left active on the
    // table.
    st->Reset();
}

// Covers named arguments from both sides: what reaches the routine when names are mixed, reordered
// or left out, and which calls Prepare refuses.
TEST_F(Routines, ArgumentsByNameInBlocksAndInSql)
{
    // a procedure with defaults: BLOQUEIA(CODIGO, MOTIVO, TIPO default 'B', OBS default NULL)
    static bool registered = false;
    // The registry outlives the test, so these two routines are also registered only once per
    // process.
    if (!registered) {
        registered = true;
        Routine bloqueia;
        bloqueia.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.BLOQUEIA");
        bloqueia.IsFunction = false;
        bloqueia.Params = {QStringLiteral("codigo"), QStringLiteral("motivo"),
                           QStringLiteral("tipo"), QStringLiteral("obs")};
        bloqueia.MinArgs = 2;
        // No Defaults are declared, so a parameter left out arrives as an invalid value or beyond
        // the end of the vector. Both cases are logged as "-", which keeps each value visible at
        // its own position.
        bloqueia.Call = [](Connection &c, QVector<QVariant> &a) {
            QStringList parts;
            for (int i = 0; i < 4; ++i)
                parts << (i < a.size() && a[i].isValid() ? a[i].toString() : QStringLiteral("-"));
            c.Execute(QStringLiteral("insert into orlex.log values (:t)"),
                      {{QStringLiteral("t"), parts.join(u'|')}});
            return QVariant();
        };
        RoutineRegistry::Instance().Register(bloqueia);
        Routine rotulo;
        rotulo.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.ROTULO");
        rotulo.Params = {QStringLiteral("texto"), QStringLiteral("prefixo")};
        rotulo.MinArgs = 1;
        rotulo.Call = [](Connection &, QVector<QVariant> &a) {
            // The default is applied by the routine itself, so an explicit NULL prefix would also
            // give "#".
            const QString prefix = a.size() > 1 && a[1].isValid() ? a[1].toString() : "#";
            return QVariant(prefix + a[0].toString());
        };
        RoutineRegistry::Instance().Register(rotulo);
    }
    // The logged text shows where each argument landed. In the third call obs is named before
    // motivo and tipo is skipped, giving "7|m|-|xy". The mixed spellings, including the quoted
    // "TIPO", must all match parameters declared in lower case.
    const struct {
        const char *Call;
        const char *Logged;
    } calls[] = {
        {"ORLEX_FIN.PKG_TESTE.BLOQUEIA(:c, 'atraso')", "7|atraso|-|-"},
        {"orlex_fin.pkg_teste.bloqueia(motivo => 'atraso', CODIGO => :c)", "7|atraso|-|-"},
        {"orlex_fin.pkg_teste.bloqueia(:c, obs => 'x' || 'y', motivo => 'm')", "7|m|-|xy"},
        {"orlex_fin.pkg_teste.bloqueia(:c, 'm', \"TIPO\" => 'D')", "7|m|D|-"},
    };
    for (const auto &c : calls) {
        C->Execute(QStringLiteral("delete from orlex.log"));
        C->Execute(QStringLiteral("BEGIN %1; END;").arg(QLatin1String(c.Call)),
                   {{QStringLiteral("c"), 7}});
        EXPECT_EQ(One(QStringLiteral("select texto from orlex.log")).toString(),
                  QLatin1String(c.Logged))
            << c.Call;
    }
    auto st = C->Prepare(QStringLiteral("BEGIN :r := orlex_fin.pkg_teste.rotulo(prefixo => '*', "
                                        "texto => :t); END;"));
    st->Bind(QStringLiteral("t"), QStringLiteral("a"));
    st->Step();
    EXPECT_EQ(st->OutValue(QStringLiteral("r")).toString(), QStringLiteral("*a"));
    // The first call yields "px" from its named prefix, and the second leaves the prefix out and
    // yields "#y". Two calls of one routine in a single statement must keep their arguments apart.
    EXPECT_EQ(One(QStringLiteral("select orlex_fin.pkg_teste.rotulo(prefixo => 'p', texto => "
                                 "'x') || orlex_fin.pkg_teste.rotulo(texto => 'y') from dual"))
                  .toString(),
              QStringLiteral("px#y"));
    // Oracle's errors: positional after named, unknown name, required one left out, and a
    // named call of a routine that declares no parameter names
    EXPECT_EQ(Code([&] {
                  C->Prepare(QStringLiteral("BEGIN orlex_fin.pkg_teste.bloqueia(codigo => 1, "
                                            "'m'); END;"));
              }),
              6550);
    // The code depends on where the call stands: a bad argument list gives 6553 in a query and
    // 6550 in a block.
    EXPECT_EQ(Code([&] {
                  C->Prepare(QStringLiteral("select orlex_fin.pkg_teste.rotulo(nome => 'x') "
                                            "from dual"));
              }),
              6553);
    EXPECT_EQ(Code([&] {
                  C->Prepare(QStringLiteral("BEGIN orlex_fin.pkg_teste.bloqueia(tipo => 'B'); "
                                            "END;"));
              }),
              6550);
    EXPECT_EQ(Code([&] {
                  C->Prepare(QStringLiteral("select orlex_fin.pkg_teste.dobro(a => 1) from dual"));
              }),
              6553);
}

// A routine that declares its defaults gets a parameter left out as its default and an explicit
// NULL as NULL, as Oracle calls it; one that declares none tells neither from the other (the
// earlier routines apply their defaults themselves, and keep their answers).
TEST_F(Routines, AnExplicitNullOverridesADeclaredDefault)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        Routine prazo;
        prazo.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.PRAZO");
        prazo.Params = {QStringLiteral("P_DIAS"), QStringLiteral("P_BASE"),
                        QStringLiteral("P_TIPO"), QStringLiteral("P_OBS")};
        prazo.MinArgs = 1;
        // The entries line up with Params by position and hold SQL text to be evaluated, not
        // finished values. That is why 'C' carries its own quotes and the date default can be an
        // expression.
        prazo.Defaults = {QString(), QStringLiteral("TRUNC(SYSDATE)"), QStringLiteral("'C'"),
                          QString()};
        prazo.ResultKind = FieldKind::String;
        prazo.Call = [](Connection &c, QVector<QVariant> &a) {
            QStringList parts;
            for (int i = 0; i < 4; ++i)
                parts << (a.value(i).isValid() ? a[i].toString() : QStringLiteral("-"));
            // Without this step the date would appear as its serial number. Testing for a valid
            // value first keeps the "-" of an explicit NULL.
            if (a.value(1).isValid()) // a date arrives as its TDateTime
                parts[1] = FormatDateTime(QStringLiteral("dd/mm/yyyy"), a[1].toDouble());
            // The routine writes to the log even when a select calls it, so the engine has to
            // allow a statement on the same connection while the outer one is still running.
            c.Execute(QStringLiteral("insert into orlex.log values (:t)"),
                      {{QStringLiteral("t"), parts.join(u'|')}});
            return QVariant(parts.join(u'|'));
        };
        RoutineRegistry::Instance().Register(prazo);
    }
    // Fixes the connection's clock so that the default TRUNC(SYSDATE) gives 15/03/2026 in the
    // expected texts, whatever day the test runs.
    C->Context().Clock = EncodeDateTime(2026, 3, 15, 14, 5, 9, 0);
    // Pairs of calls that differ only in leaving a parameter out or passing NULL. "30" takes both
    // defaults and gives "30|15/03/2026|C|-", while "30, NULL" blanks only the date and gives
    // "30|-|C|-".
    const struct {
        const char *Arguments;
        const char *Seen;
    } cases[] = {
        {"30", "30|15/03/2026|C|-"},
        {"30, NULL", "30|-|C|-"},
        {"30, TO_DATE('01/04/2026', 'dd/mm/yyyy'), NULL", "30|01/04/2026|-|-"},
        {"p_dias => 5, p_obs => 'x'", "5|15/03/2026|C|x"},
        {"p_tipo => NULL, p_dias => 5", "5|15/03/2026|-|-"},
        {"5, p_base => NULL, p_tipo => 'V'", "5|-|V|-"},
    };
    for (const auto &c : cases) {
        const QString args = QLatin1String(c.Arguments);
        // in SQL (on a server a client function takes literals and binds only: it runs before
        // the statement)
        if (!OnServer() || !args.contains(QLatin1String("TO_DATE"))) {
            EXPECT_EQ(
                One(QStringLiteral("select orlex_fin.pkg_teste.prazo(%1) from dual").arg(args))
                    .toString(),
                QLatin1String(c.Seen))
                << c.Arguments;
        }
        // in a block, as a function and through a variable
        auto st = C->Prepare(
            QStringLiteral("DECLARE v VARCHAR2(100); BEGIN v := orlex_fin.pkg_teste.prazo(%1); "
                           ":r := v; END;")
                .arg(args));
        st->Step();
        // The block must agree with the query for the same arguments, so the defaults cannot
        // depend on which of the two makes the call.
        EXPECT_EQ(st->OutValue(QStringLiteral("r")).toString(), QLatin1String(c.Seen))
            << c.Arguments;
    }
}

} // namespace

// Checks the argument matching by itself, without a connection, which is why it does not use the
// fixture.
TEST(RoutineArguments, PositionalAndNamedArgumentsTakeTheirParameters)
{
    Routine r;
    r.Name = QStringLiteral("ORLEX_FIN.PKG_TESTE.BLOQUEIA");
    r.Params = {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("MOTIVO"), QStringLiteral("TIPO"),
                QStringLiteral("OBSERVACAO")};
    r.MinArgs = 3;
    r.MaxArgs = 4;
    // An empty name stands for a positional argument. The result is indexed by parameter and holds
    // the index of the argument that supplies it: for tipo, codigo_cliente, MOTIVO it is {1, 2,
    // 0}, since the first parameter comes from argument 1 and TIPO from argument 0.
    auto positions = [&](QStringList names) { return ArgumentPositions(r, names, false); };
    EXPECT_EQ(positions({"", "", ""}), (QVector<int>{0, 1, 2}));
    // named in any order, case-insensitively; a defaulted parameter may be left out
    EXPECT_EQ(positions({"tipo", "codigo_cliente", "MOTIVO"}), (QVector<int>{1, 2, 0}));
    EXPECT_EQ(positions({"", "observacao", "tipo", "motivo"}), (QVector<int>{0, 3, 2, 1}));
    struct Bad {
        QStringList Names;
        const char *Error;
    };
    // Each list breaks one rule. The last has four names, which is within the allowed count, so it
    // can fail only because of the unknown name and the parameter that stays unfilled.
    const Bad bad[] = {
        {{"codigo_cliente", ""}, "PLS-00312"},                           // positional after named
        {{"codigo_cliente", "motivo", "motivo", "tipo"}, "PLS-00703"},   // a name twice
        {{"", "", "", "", ""}, "PLS-00306"},                             // too many
        {{"codigo_cliente", "tipo"}, "PLS-00306"},                       // MOTIVO missing
        {{"codigo_cliente", "motivo", "tipo", "situacao"}, "PLS-00306"}, // unknown name
    };
    for (const Bad &b : bad)
        try {
            // Returning normally is the failure here, so ADD_FAILURE follows directly and is
            // reached only when nothing was thrown.
            positions(b.Names);
            ADD_FAILURE() << b.Error;
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(b.Error))) << e.Message().toStdString();
            EXPECT_EQ(e.ErrorCode(), 6550);
        }
    // Two positional arguments fall short of the three required, so the call must also be refused
    // with the last flag set; only the exception type is checked here.
    EXPECT_THROW(ArgumentPositions(r, {"", ""}, true), EDatabaseError);
}
