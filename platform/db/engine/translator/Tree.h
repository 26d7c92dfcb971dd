// The translator's statement tree and what its parts share: the tokens grouped by
// parentheses and CASE .. END into a tree, its rendering back into SQL text, the names SQLite
// reserves, the kind of value an expression yields, the routines a call names, and the
// context of one translation (its binds and NEXTVALs). Internal to the translator; the public
// header is Translator.h.
#pragma once

#include "platform/db/engine/Translator.h"
#include "platform/rtl/Export.h"
#include "platform/rtl/SysUtils.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace orlex::engine::translator {

// Raises ORA-00900 naming what the embedded engine does not run.
[[noreturn]] ORLEX_PLATFORM_API void Refuse(const QString &what);

ORLEX_PLATFORM_API Token MakeAtom(const QString &text, FieldKind kind = FieldKind::Unknown);
ORLEX_PLATFORM_API Token MakeOp(const QString &text);
ORLEX_PLATFORM_API Token MakeIdent(const QString &text);
ORLEX_PLATFORM_API QString QuoteIdent(const QString &name);
// Identifiers that SQLite would not take bare.
ORLEX_PLATFORM_API QString RenderIdent(const Token &t);

// --- the statement tree --------------------------------------------------------------------

struct ORLEX_PLATFORM_API Node {
    enum Kinds { Tok, Group, Case };
    int Kind = Tok;
    bool Dead = false;     // merged into the node before it (dropped after the first pass)
    bool Memoised = false; // a subquery already answered through a memo (RewriteMemo.cpp)
    Token T;
    std::vector<Node> Kids;
};

inline bool IsOp(const Node &n, const char *op)
{
    return n.Kind == Node::Tok && n.T.Type == TokenType::Op && n.T.Text == QLatin1String(op);
}

inline bool IsKw(const Node &n, const char *kw)
{
    return n.Kind == Node::Tok && n.T.IsKeyword(kw);
}

// The nodes up to the end of the level: closing is 0 at the top level, 1 inside a
// parenthesis, 2 inside a CASE. Throws ORA-00907 / ORA-00905 for an unbalanced one.
ORLEX_PLATFORM_API std::vector<Node> BuildTree(const std::vector<Token> &toks, size_t &i,
                                               int closing);
ORLEX_PLATFORM_API QString EmitNode(const Node &n);
ORLEX_PLATFORM_API QString Emit(const std::vector<Node> &seq, size_t b, size_t e);
ORLEX_PLATFORM_API bool IsReservedIdent(const Token &t);
// Arguments of a call: the kid ranges between top-level commas.
ORLEX_PLATFORM_API std::vector<std::pair<size_t, size_t>> SplitArgs(const std::vector<Node> &kids);
// kids[b, e) -> NULLIF(kids[b, e), ''): a text stored as '' read as NULL.
ORLEX_PLATFORM_API void NullIfEmpty(std::vector<Node> &kids, size_t b, size_t e);

// --- kinds of values (Kinds.cpp) -----------------------------------------------------------

ORLEX_PLATFORM_API FieldKind InferCall(const QString &upper, const Node &group, FieldKind callKind);
ORLEX_PLATFORM_API FieldKind InferKind(const std::vector<Node> &seq, size_t b, size_t e);
// The column whose declared kind the expression in seq[b, e) takes, else empty.
ORLEX_PLATFORM_API QString InferSource(const std::vector<Node> &seq, size_t b, size_t e);

// --- routines ------------------------------------------------------------------------------

ORLEX_PLATFORM_API const Routine *FindRoutine(const QStringList &parts);
ORLEX_PLATFORM_API QString OracleIdentifierText(const QStringList &parts);
ORLEX_PLATFORM_API void CheckArity(const Routine &r, int count);
// Whether the argument kids[b, e) is given by name ("p_cliente => :c").
ORLEX_PLATFORM_API bool IsNamedArgument(const std::vector<Node> &kids, size_t b, size_t e);
// The arguments of a call in SQL, some given by name, put in the order of the routine's
// parameters, one left out given as its declared default (Routine::Defaults), or as NULL for a
// routine that declares none (it sees NULL and applies its default); checks their number as
// CheckArity does.
ORLEX_PLATFORM_API void PlaceArguments(const Routine &r, std::vector<Node> &kids);

// --- translation context -------------------------------------------------------------------

struct ORLEX_PLATFORM_API Ctx {
    QStringList *Params = nullptr;
    QStringList *Keys = nullptr;
    const ColumnKindResolver *Resolver = nullptr;
    // Oracle gives one NEXTVAL per row: a second reference to the same sequence in the
    // statement reads the value the first one took.
    QSet<QString> NextvalSeen;
    // The database link that names without one are read over (a statement of a routine that
    // runs on a linked database), else empty; the links the statement names are added to
    // Links.
    QString DefaultLink;
    QStringList *Links = nullptr;
    // A query: its correlated subqueries run once per distinct outer value (RewriteMemo.cpp).
    bool Memoise = false;
    // Which columns are blank-padded (CHAR(n)); none when not given.
    const PaddedColumnResolver *Padded = nullptr;
    // The table functions the statement reads in its FROM (Routine::Rows), added as found.
    QStringList *TableFunctions = nullptr;
    // The routines the statement calls, added as found.
    QStringList *Routines = nullptr;
    void CallsRoutine(const QString &name)
    {
        if (Routines && !Routines->contains(name))
            Routines->append(name);
    }

    // The link of a name: the one written after it ("@MASTER", upper-case) or the default
    // one. A statement running over one link cannot name another.
    QString LinkOf(const QString &written)
    {
        if (!written.isEmpty() && !DefaultLink.isEmpty() && written != DefaultLink)
            Refuse(QStringLiteral("database link @%1 in a statement run over the database link "
                                  "@%2")
                       .arg(written, DefaultLink));
        const QString link = written.isEmpty() ? DefaultLink : written;
        if (!link.isEmpty() && Links && !Links->contains(link))
            Links->append(link);
        return link;
    }

    int ParamIndex(const QString &name)
    {
        if (!Params)
            throw EDatabaseError(
                QStringLiteral("ORA-01027: bind variables not allowed for data definition "
                               "operations (:%1)")
                    .arg(name),
                1027);
        const QString key = name.toUpper();
        int idx = Keys->indexOf(key);
        if (idx < 0) {
            Params->append(name);
            Keys->append(key);
            idx = Keys->size() - 1;
        }
        return idx + 1;
    }
};

} // namespace orlex::engine::translator
