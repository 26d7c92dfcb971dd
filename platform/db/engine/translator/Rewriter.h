// The rewriter of one level of a statement's tree: a level is the top of the statement, or
// the inside of one parenthesis or CASE. Run rewrites the names of the level and recurses
// into its groups, then runs the passes of each family over the level; each family lives in
// its own source (RewriteNames, RewriteRownum, RewriteQueries, RewriteConversions,
// RewriteExpressions).
#pragma once

#include "platform/db/engine/translator/Tree.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <utility>
#include <vector>

namespace orlex::engine::translator {

class ORLEX_PLATFORM_API LevelRewriter {
public:
    LevelRewriter(std::vector<Node> &seq, Ctx &ctx, const LevelRewriter *parent = nullptr)
        : S(seq), C(ctx), FParent(parent)
    {
    }

    void Run();

    // The columns (names and kinds) that a star item (qualifier.* or *, qualifier empty) of
    // this level's select list stands for, in order, when they are all known: the columns of
    // subqueries of the FROM clause whose select lists name every column. False otherwise (a
    // table, whose columns the engine's declared types give, or a subquery of such a star).
    using Columns = std::vector<std::pair<QString, FieldKind>>;
    bool StarColumns(const QString &qualifier, Columns &columns) const;

private:
    std::vector<Node> &S;
    Ctx &C;
    const LevelRewriter *FParent;
    std::vector<std::pair<QString, QString>> FTables; // alias (or name), table; upper-case
    bool FInheritTables = false;
    bool FRownum = false;
    QString FWrapLimit; // ROWNUM's limit on the rows of the source (RowsBeforeResult)
    bool FFirstPass = false;
    long FForUpdate = -1;
    mutable QString FSource;
    // The subqueries of this level's FROM clause: their place among the level's groups, their
    // alias (empty without one) and, once translated, their columns' names (upper-case unless
    // quoted) and kinds in order; Whole when the select list names every column (no star).
    struct DerivedTable {
        size_t Group = 0;
        QString Alias;
        std::vector<std::pair<QString, FieldKind>> Columns;
        bool Whole = false;
    };
    std::vector<DerivedTable> FDerived;
    // The columns of this level's (translated) select list, for the level that reads it as a
    // subquery of its FROM clause.
    void OutputColumns(DerivedTable &d) const;

    // Names (RewriteNames.cpp).
    bool TableItem(size_t i) const;
    void TableCalls();
    void CollectTables();
    QString QualifiedTableOf(const QString &qualifier) const;
    // The kind of a column of this level's tables or subqueries (or an enclosing level's);
    // exact for a quoted name, which matches only a name written alike. With padded, whether
    // it is a table's blank-padded column (CHAR(n)).
    FieldKind ResolveColumn(const QString &qualifier, const QString &column, bool exact = false,
                            bool *padded = nullptr) const;
    bool CallFollows(size_t j) const { return j + 1 < S.size() && S[j + 1].Kind == Node::Group; }
    void Replace(size_t b, size_t e, Token t);
    void Name(size_t i);
    void Single(size_t i);
    void Dotted(size_t i, size_t j, QStringList parts, bool anyQuoted, const QString &written);
    void TrimFrom(size_t i);
    void Cast(size_t i);
    void CastKinds();

    // ROWNUM (RewriteRownum.cpp).
    void Rownum();
    bool RowsBeforeResult(size_t sel, size_t from) const;
    void WrapRowSource();

    // Query shapes (RewriteQueries.cpp).
    void CompoundMembers();
    void OrderByOutputNames();
    void NullsOrder();
    static void SingleRow(Node &g);
    void ScalarSubqueries();
    static bool IsSubquery(const Node &n)
    {
        return n.Kind == Node::Group && !n.Kids.empty() && IsKw(n.Kids[0], "SELECT");
    }

    // Memoised correlated subqueries (RewriteMemo.cpp).
    struct MemoScope; // the tables of one query level inside the subquery
    void Memoise();
    bool MemoWorthy(const std::vector<Node> &q) const;
    bool OuterValues(const std::vector<Node> &seq, bool query, std::vector<MemoScope> &scopes,
                     std::vector<std::vector<Node>> &keys) const;
    bool InnerQualifier(const QString &qualifier, const std::vector<MemoScope> &scopes) const;
    bool InnerColumn(const QString &column, const std::vector<MemoScope> &scopes) const;
    Node MemoCall(std::vector<Node> value, const std::vector<std::vector<Node>> &keys) const;

    // Implicit conversions (RewriteConversions.cpp).
    static bool IsTextOrBind(const Node &n)
    {
        if (n.Kind != Node::Tok)
            return false;
        if (n.T.Type == TokenType::String)
            return true;
        return n.T.Type == TokenType::Atom && n.T.Text.startsWith(u'?') &&
               n.T.Kind == FieldKind::Unknown;
    }
    static void AsDate(Node &n)
    {
        n.T = MakeAtom(QStringLiteral("TO_DATE(") + n.T.Text + u')', FieldKind::Date);
    }
    static bool IsComparison(const Node &n)
    {
        return IsOp(n, "=") || IsOp(n, "<>") || IsOp(n, "!=") || IsOp(n, "^=") || IsOp(n, "<") ||
               IsOp(n, ">") || IsOp(n, "<=") || IsOp(n, ">=");
    }
    static bool Converts(FieldKind k)
    {
        return k == FieldKind::Date || k == FieldKind::Integer || k == FieldKind::Float;
    }
    static void AsKind(Node &n, FieldKind k)
    {
        if (k == FieldKind::Date)
            AsDate(n);
        else
            n.T = MakeAtom(QStringLiteral("TO_NUMBER(") + n.T.Text + u')', FieldKind::Float);
    }
    size_t OperandBefore(size_t k) const;
    FieldKind KindBefore(size_t k) const;
    void EmptyTextArguments();
    void DateArguments();
    void DateComparisons();
    void LikeOperands();
    void PaddedComparisons();

    // Expressions (RewriteExpressions.cpp).
    static bool IsArith(const Node &n)
    {
        return IsOp(n, "+") || IsOp(n, "-") || IsOp(n, "*") || IsOp(n, "/") || IsOp(n, "||");
    }
    bool IsBoundary(const Node &n) const;
    size_t Operand(size_t k) const;
    void DateToChar();
    void UnaryMinus();
    void Chains();
    QString Render(const std::vector<std::pair<size_t, size_t>> &opnds,
                   const std::vector<QString> &ops, FieldKind &kind) const;
};

} // namespace orlex::engine::translator
