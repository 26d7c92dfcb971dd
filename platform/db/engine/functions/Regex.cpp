// REGEXP_LIKE, REGEXP_REPLACE, REGEXP_SUBSTR, REGEXP_INSTR and REGEXP_COUNT.

#include "platform/db/engine/functions/Values.h"

#include <QRegularExpression>

namespace orlex::engine {

namespace functions {

namespace {

// --- regular expressions -------------------------------------------------------------------

void DeleteRegex(void *p)
{
    // SQLite runs this when it discards the auxiliary data, so the cast must name the type that
    // Regex allocates.
    delete static_cast<QRegularExpression *>(p);
}

// The compiled pattern of argument 'arg', kept by SQLite while the pattern stays the same.
const QRegularExpression *Regex(sqlite3_context *ctx, sqlite3_value **argv, int arg,
                                const QString &flags)
{
    auto *re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, arg));
    // The slot only ever holds a pattern compiled without flags, so it answers only a call without
    // flags; flags can change from row to row while the pattern stays the same.
    if (re && flags.isEmpty())
        return re;
    QRegularExpression::PatternOptions opts;
    // Letters apply in order, so the later of 'i' and 'c' wins: 'ic' ends case-sensitive, 'ci'
    // ends insensitive. Other letters are ignored.
    for (QChar f : flags) {
        if (f == u'i')
            opts |= QRegularExpression::CaseInsensitiveOption;
        else if (f == u'c')
            opts &= ~QRegularExpression::CaseInsensitiveOption;
        else if (f == u'n')
            opts |= QRegularExpression::DotMatchesEverythingOption;
        else if (f == u'm')
            opts |= QRegularExpression::MultilineOption;
        else if (f == u'x')
            opts |= QRegularExpression::ExtendedPatternSyntaxOption;
    }
    auto *fresh = new QRegularExpression(Text(argv[arg]), opts);
    if (!fresh->isValid()) {
        const QString err = fresh->errorString();
        // Nothing else owns the object yet, so it is freed before the throw.
        delete fresh;
        throw EDatabaseError(QStringLiteral("ORA-12726: invalid regular expression (%1)").arg(err),
                             12726);
    }
    if (!flags.isEmpty()) {
        static QRegularExpression last;
        last = *fresh;
        delete fresh;
        return &last;
    }
    // Ownership passes to SQLite here, which may already have run DeleteRegex on return; fresh is
    // not touched again and the slot is read anew.
    sqlite3_set_auxdata(ctx, arg, fresh, DeleteRegex);
    re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, arg));
    if (!re) {
        // SQLite may drop it at once (constant not cached); keep a copy.
        static QRegularExpression kept;
        kept = QRegularExpression(Text(argv[arg]), opts);
        return &kept;
    }
    return re;
}

// A missing flags argument and a NULL one both give an empty string, which lets Regex use its kept
// pattern.
QString Flags(int argc, sqlite3_value **argv, int index)
{
    return index < argc && !IsNull(argv[index]) ? Text(argv[index]) : QString();
}

ORA_FN(FnRegexpLike)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QRegularExpression *re = Regex(ctx, argv, 1, Flags(argc, argv, 2));
        // The match may lie anywhere in the text: 'b' is found in 'abc'.
        sqlite3_result_int(ctx, re->match(Text(argv[0])).hasMatch() ? 1 : 0);
    });
}

ORA_FN(FnRegexpReplace)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A NULL pattern leaves the text as it is, while a NULL or missing replacement deletes the
    // matches.
    if (IsNull(argv[1]))
        return ResultText(ctx, Text(argv[0]));
    Guard(ctx, [&] {
        const QRegularExpression *re = Regex(ctx, argv, 1, Flags(argc, argv, 5));
        const QString s = Text(argv[0]);
        const QString with = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : QString();
        const qsizetype pos = argc > 3 ? qsizetype(Number(argv[3])) : 1;
        const qsizetype occ = argc > 4 ? qsizetype(Number(argv[4])) : 0;
        QString out = s.left(pos - 1);
        // last marks the end of the text already copied to out. For 'a1b2', '[0-9]', '#', 1, 2 the
        // match at 1 is skipped and last stays 0; the match at 3 appends 'a1b' and '#', giving
        // 'a1b#'.
        qsizetype last = pos - 1, n = 0;
        auto it = re->globalMatch(s, pos - 1);
        while (it.hasNext()) {
            const auto m = it.next();
            ++n;
            if (occ != 0 && n != occ)
                continue;
            out += s.mid(last, m.capturedStart() - last);
            QString rep;
            for (qsizetype k = 0; k < with.size(); ++k) {
                // A backslash takes one digit only, so '\12' is group 1 followed by a literal 2.
                if (with[k] == u'\\' && k + 1 < with.size() && with[k + 1].isDigit()) {
                    rep += m.captured(with[k + 1].digitValue());
                    ++k;
                } else
                    rep += with[k];
            }
            out += rep;
            last = m.capturedEnd();
            if (occ != 0)
                break;
        }
        // Without a replaced match this appends everything from pos on, which gives back the
        // input.
        out += s.mid(last);
        ResultText(ctx, out);
    });
}

// REGEXP_SUBSTR (Op 0), REGEXP_INSTR (Op 1), REGEXP_COUNT (Op 2).
template <int Op> void RegexpFind(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        // The flags shift with the signature: REGEXP_INSTR has its return option at index 4, and
        // REGEXP_COUNT has no occurrence argument.
        const int flagsArg = Op == 0 ? 4 : (Op == 1 ? 5 : 3);
        const QRegularExpression *re = Regex(ctx, argv, 1, Flags(argc, argv, flagsArg));
        const QString s = Text(argv[0]);
        const qsizetype pos = argc > 2 ? qsizetype(Number(argv[2])) : 1;
        const qsizetype occ = Op != 2 && argc > 3 ? qsizetype(Number(argv[3])) : 1;
        auto it = re->globalMatch(s, pos - 1);
        qsizetype n = 0;
        while (it.hasNext()) {
            const auto m = it.next();
            ++n;
            if (Op == 2)
                continue;
            if (n == occ) {
                if (Op == 0) {
                    const int group = argc > 5 ? int(Number(argv[5])) : 0;
                    return ResultText(ctx, m.captured(group));
                }
                const bool after = argc > 4 && Number(argv[4]) != 0;
                // Qt's offsets start at 0, SQL positions at 1. For the second 'bc' in 'abcabc' the
                // offsets 4 and 6 become 5, or 7 when the position after the match is asked for.
                return sqlite3_result_int64(ctx, (after ? m.capturedEnd() : m.capturedStart()) + 1);
            }
        }
        // Counting always ends here; the other two arrive only when the wanted occurrence doesn't
        // exist, and answer 0 or NULL.
        if (Op == 2)
            return sqlite3_result_int64(ctx, n);
        if (Op == 1)
            return sqlite3_result_int64(ctx, 0);
        sqlite3_result_null(ctx);
    });
}

} // namespace

void RegisterRegex(sqlite3 *db, FunctionHost *host)
{
    // An argument count of -1 lets SQLite pass any number, so those handlers test argc before
    // reading optional arguments.
    static const FunctionDef defs[] = {
        {"REGEXP_LIKE", 2, FnRegexpLike, true},        {"REGEXP_LIKE", 3, FnRegexpLike, true},
        {"REGEXP_REPLACE", -1, FnRegexpReplace, true}, {"REGEXP_SUBSTR", -1, RegexpFind<0>, true},
        {"REGEXP_INSTR", -1, RegexpFind<1>, true},     {"REGEXP_COUNT", -1, RegexpFind<2>, true},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
