/*
 * Turns one Oracle statement into SQLite text, together with the facts needed to run it:
 * parameters, column names and kinds, roles, links. Translate tokenizes the text and chooses a
 * kind by the first word; blocks, role changes, DDL and transaction statements return early.
 * Queries and INSERT, UPDATE or DELETE become a tree that LevelRewriter changes in place, get a
 * few repairs at the top level, and are written out by Emit at the end. Oracle's column names are
 * read from the tokens as written, but kinds and sources from the rewritten tree, so SelectHints
 * has to run after the rewriter. The set of known schemas is a single static shared by every
 * translation.
 */
#include "platform/db/engine/Translator.h"

#include "platform/db/engine/translator/Blocks.h"
#include "platform/db/engine/translator/Rewriter.h"
#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <QRegularExpression>
#include <QSet>

namespace orlex::engine {

using namespace translator;

namespace {

// --- schemas -------------------------------------------------------------------------------

QSet<QString> &Schemas()
{
    // Names are kept in upper case because IsKnownSchema looks them up by exact match.
    static QSet<QString> schemas = {
        QStringLiteral("ORLEX"),      QStringLiteral("ORLEX_FIN"),  QStringLiteral("ORLEX_FIS"),
        QStringLiteral("ORLEX_VEN"),  QStringLiteral("ORLEX_MAT"),  QStringLiteral("ORLEX_RH"),
        QStringLiteral("ORLEX_GER"),  QStringLiteral("ORLEX_PCP"),  QStringLiteral("ORLEX_AGR"),
        QStringLiteral("ORLEX_PEC"),  QStringLiteral("ORLEX_COOP"), QStringLiteral("ORLEX_NFE"),
        QStringLiteral("ORLEX_ACAD"), QStringLiteral("ORLEX_PDV"),  QStringLiteral("SYS")};
    return schemas;
}

// The kind of each column of the select list. A star stands for the columns of the subqueries
// it names when their select lists name them all; otherwise the hints end before it (the
// columns after it are counted from an unknown number).
void SelectHints(const std::vector<Node> &seq, const LevelRewriter &level, Translation &tr)
{
    // No parenthesis depth is counted here, unlike in OracleColumnNames: nested parentheses are
    // nodes of their own in the tree, so the commas and FROMs seen belong to this level.
    size_t sel = 0;
    while (sel < seq.size() && !IsKw(seq[sel], "SELECT"))
        ++sel;
    if (sel == seq.size())
        return;
    size_t b = sel + 1;
    if (b < seq.size() && (IsKw(seq[b], "DISTINCT") || IsKw(seq[b], "ALL")))
        ++b;
    bool star = false, anySource = false, hintsEnd = false;
    size_t from = seq.size();
    // Runs one step past the end so that the last item of a select list without FROM is closed
    // too. For SELECT A, B FROM T the items are [1, 2) and [3, 4).
    for (size_t i = b; i <= seq.size(); ++i) {
        if (i == seq.size() || IsOp(seq[i], ",") || IsKw(seq[i], "FROM")) {
            // a star item: "*" or "x.*"
            const Node *only = i == b + 1 ? &seq[b] : nullptr;
            const bool ofTable = only && only->Kind == Node::Tok &&
                                 only->T.Type == TokenType::Atom &&
                                 only->T.Text.endsWith(QLatin1String(".*"));
            const bool itemStar = (only && IsOp(*only, "*")) || ofTable;
            // This test is wider than itemStar: a star node anywhere in an item counts. It leads
            // to the sources being dropped below, since one entry per item would no longer match
            // the columns of the result.
            for (size_t m = b; m < i; ++m)
                star = star || IsOp(seq[m], "*") ||
                       (seq[m].Kind == Node::Tok && seq[m].T.Type == TokenType::Atom &&
                        seq[m].T.Text.endsWith(QLatin1String(".*")));
            if (itemStar) {
                // The qualifier is brought to the form names are compared in: t.* gives T, while a
                // quoted one loses its quotes and keeps its case. A bare star leaves it empty.
                QString qualifier = ofTable ? only->T.Text.chopped(2) : QString();
                qualifier = qualifier.startsWith(u'"') && qualifier.endsWith(u'"')
                                ? qualifier.mid(1, qualifier.size() - 2)
                                : qualifier.toUpper();
                LevelRewriter::Columns columns;
                if (!hintsEnd && level.StarColumns(qualifier, columns))
                    for (const auto &column : columns)
                        tr.ColumnHints.append(column.second);
                else
                    hintsEnd = true;
            } else if (!hintsEnd) {
                tr.ColumnHints.append(InferKind(seq, b, i));
            }
            // Sources go on being collected after the hints have ended, so this list has one entry
            // per item, empty where no column is behind it.
            const QString source = InferSource(seq, b, i);
            tr.ColumnSources.append(source);
            anySource = anySource || !source.isEmpty();
            b = i + 1;
            if (i < seq.size() && IsKw(seq[i], "FROM"))
                from = i;
            if (i == seq.size() || IsKw(seq[i], "FROM"))
                break;
        }
    }
    // A probe query needs a FROM, at least one source and no star. Otherwise both ColumnSources
    // and ProbeTail stay empty, which tells the caller there is nothing to probe.
    if (star || !anySource || from == seq.size()) {
        tr.ColumnSources.clear();
        return;
    }
    // The tail stops before sorting, set operators and the LIMIT atom made from ROWNUM, but keeps
    // WHERE and GROUP BY. For SELECT MAX(D) FROM T WHERE A = 1 ORDER BY 1 it is the part from FROM
    // to 1.
    size_t end = from;
    while (end < seq.size() && !IsKw(seq[end], "ORDER") && !IsKw(seq[end], "UNION") &&
           !IsKw(seq[end], "EXCEPT") && !IsKw(seq[end], "INTERSECT") &&
           !(seq[end].Kind == Node::Tok && seq[end].T.Type == TokenType::Atom &&
             seq[end].T.Text.startsWith(QLatin1String("LIMIT "))))
        ++end;
    tr.ProbeTail = Emit(seq, from, end);
}

} // namespace

// Works on the flat tokens, so it counts parentheses itself: the SELECTs inside a WITH clause are
// passed over and the main one is found. Without a SELECT outside parentheses the list is empty.
QStringList OracleColumnNames(const std::vector<Token> &toks)
{
    auto isOp = [&](size_t k, const char *op) {
        return toks[k].Type == TokenType::Op && toks[k].Text == QLatin1String(op);
    };
    size_t sel = 0;
    int depth = 0;
    for (; sel < toks.size(); ++sel) {
        if (isOp(sel, "("))
            ++depth;
        else if (isOp(sel, ")"))
            --depth;
        else if (depth == 0 && toks[sel].IsKeyword("SELECT"))
            break;
    }
    if (sel == toks.size())
        return {};
    size_t b = sel + 1;
    if (b < toks.size() &&
        (toks[b].IsKeyword("DISTINCT") || toks[b].IsKeyword("ALL") || toks[b].IsKeyword("UNIQUE")))
        ++b;
    QStringList names;
    bool any = false;
    depth = 0;
    // The end of the tokens closes the last item just as FROM does; it is tested first, so toks[i]
    // is not read past the end.
    for (size_t i = b; i <= toks.size(); ++i) {
        const bool end = i == toks.size() || (depth == 0 && toks[i].IsKeyword("FROM"));
        if (!end) {
            if (isOp(i, "("))
                ++depth;
            else if (isOp(i, ")"))
                --depth;
            if (depth != 0 || !isOp(i, ","))
                continue;
        }
        const size_t e = i;
        // An item without tokens, as after a stray comma, gives up all names rather than returning
        // a list out of step with the columns.
        if (e == b)
            return {};
        if ((e - b == 1 && isOp(b, "*")) || (e - b >= 2 && isOp(e - 1, "*") && isOp(e - 2, "."))) {
            if (names.contains(QStringLiteral("*")))
                return {};                // two stars: the names stay the engine's
            names << QStringLiteral("*"); // the columns a star stands for keep SQLite's names
            b = e + 1;
            if (end)
                break;
            continue;
        }
        const Token &last = toks[e - 1];
        // An alias is a final name that does not follow an operator, a closing parenthesis
        // excepted. NVL(A, 0) X is named, because X follows ")"; in A + B the B follows "+", and
        // in T.C the C follows ".", so neither is.
        const bool named = e - b >= 2 &&
                           (last.Type == TokenType::Quoted ||
                            (last.Type == TokenType::Ident && !IsReservedIdent(last))) &&
                           !(toks[e - 2].Type == TokenType::Op && toks[e - 2].Text != u')');
        // a plain column reference: a chain of names that is no pseudo-column, sequence or
        // routine
        bool plain = !named;
        QStringList parts;
        // Names must stand at even offsets and dots at odd ones, and the length must be odd: T.C
        // has three tokens and passes, T.C + 1 fails at the "+". The names gathered in parts serve
        // the routine lookup below.
        for (size_t k = b; k < e && plain; ++k) {
            const bool nameAt = (k - b) % 2 == 0;
            plain = nameAt ? (toks[k].Type == TokenType::Ident || toks[k].Type == TokenType::Quoted)
                           : isOp(k, ".");
            if (nameAt && plain)
                parts << toks[k].Text;
        }
        plain = plain && (e - b) % 2 == 1;
        // Only an unquoted last name can be a pseudo-column, a sequence value or a routine called
        // without parentheses; a quoted "SYSDATE" remains a plain column. These need a name made
        // from their text, because their SQLite form reads differently.
        if (plain && toks[e - 1].Type == TokenType::Ident) {
            const QString u = toks[e - 1].Text.toUpper();
            if (parts.size() == 1)
                plain = !(u == QLatin1String("SYSDATE") || u == QLatin1String("SYSTIMESTAMP") ||
                          u == QLatin1String("CURRENT_DATE") ||
                          u == QLatin1String("CURRENT_TIMESTAMP") || u == QLatin1String("USER") ||
                          u == QLatin1String("UID") || u == QLatin1String("ROWNUM"));
            else
                plain = u != QLatin1String("NEXTVAL") && u != QLatin1String("CURRVAL") &&
                        !FindRoutine(parts);
        }
        QString name;
        if (!named && !plain) {
            // The tokenizer has dropped blanks and comments, so joining the tokens gives the
            // compact name: nvl(a, 0) becomes NVL(A,0). Quotes and colons, which the tokens do not
            // hold, are put back, and quoted names keep their case.
            for (size_t k = b; k < e; ++k) {
                const Token &t = toks[k];
                switch (t.Type) {
                case TokenType::Quoted:
                    name += u'"' + t.Text + u'"';
                    break;
                case TokenType::Bind:
                    name += u':' + t.Text.toUpper();
                    break;
                default:
                    name += t.Text.toUpper();
                }
            }
            any = true;
        }
        names << name;
        b = e + 1;
        if (end)
            break;
    }
    // Aliased and plain items hold empty entries so that positions match the select list; when
    // there are only such entries, an empty list says that no renaming is needed.
    return any ? names : QStringList();
}

namespace {

// SET ROLE r [IDENTIFIED BY p] [, r2 ..], read from the text so that a password is taken
// as written (a password may begin with a digit).
void TranslateSetRole(const QString &sql, Translation &tr)
{
    tr.StatementKind = Translation::Kind::SetRole;
    // Replaces the raw text that Translate stored in Original. Both text fields then hold the
    // masked form, and the password is kept in Roles alone.
    tr.Original = MaskPasswords(sql);
    tr.Sql = tr.Original.trimmed();
    static const QRegularExpression head(QStringLiteral("^\\s*SET\\s+ROLE\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Captures the role, its password and what ends the item. For "R1 IDENTIFIED BY 1x, R2;" the
    // first match gives R1, 1x and a comma; the second gives R2, no password and the semicolon.
    static const QRegularExpression item(
        QStringLiteral("\\G\\s*(\"[^\"]+\"|[^\\s,;\"]+)(?:\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|"
                       "[^\\s,;\"]+))?\\s*(,|;?\\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch h = head.match(sql);
    // The head can fail even though the tokens were SET and ROLE, since a comment between them is
    // still in this text. The loop is then skipped and the empty role list is refused at the end.
    qsizetype pos = h.hasMatch() ? h.capturedEnd() : sql.size();
    auto unquote = [](const QString &t) {
        return t.size() > 1 && t.startsWith(u'"') ? t.mid(1, t.size() - 2) : t;
    };
    while (pos < sql.size()) {
        // The match must begin exactly at pos; otherwise the search could skip text it does not
        // understand and take a later word as the role.
        const QRegularExpressionMatch m = item.match(sql, pos, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            Refuse(QStringLiteral("SET ROLE nesta forma"));
        const QString role = m.captured(1);
        // A quoted role still has its quotes here, so a role really named "ALL" is not mistaken
        // for the keyword.
        const QString upper = role.toUpper();
        if (upper == QLatin1String("ALL") || upper == QLatin1String("NONE") ||
            upper == QLatin1String("IDENTIFIED"))
            Refuse(QStringLiteral("SET ROLE %1").arg(upper));
        tr.Roles.append({role.startsWith(u'"') ? unquote(role) : upper, unquote(m.captured(2))});
        pos = m.capturedEnd();
        if (m.captured(3) != u',')
            break;
    }
    if (tr.Roles.isEmpty() || pos < sql.size())
        Refuse(QStringLiteral("SET ROLE nesta forma"));
}

} // namespace

QString MaskPasswords(const QString &sql)
{
    // The closing quote is optional, so an unterminated quoted password is masked to the end of
    // the text. The mask has a fixed length and does not show how long the password was.
    static const QRegularExpression secret(
        QStringLiteral("(IDENTIFIED\\s+BY\\s+)(\"[^\"]*\"?|[^\\s,;\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(secret, QStringLiteral("\\1********"));
    return out;
}

bool IsKnownSchema(const QString &name)
{
    return Schemas().contains(name);
}

void AddKnownSchema(const QString &name)
{
    // Upper-cased here, whereas IsKnownSchema expects its caller to have done so. Adding a name
    // twice changes nothing.
    Schemas().insert(name.toUpper());
}

QString QuoteName(const QString &qualifiedName)
{
    // Only the '@' splits the name. The dot between schema and table stays inside one quoted
    // identifier, because the table's SQLite name contains it.
    const qsizetype at = qualifiedName.indexOf(u'@');
    if (at < 0)
        return QuoteIdent(qualifiedName.toUpper());
    return LinkSchema(qualifiedName.mid(at + 1)) + u'.' +
           QuoteIdent(qualifiedName.left(at).toUpper());
}

QString LinkSchema(const QString &link)
{
    // The '@' is added here, so the link must be passed without it.
    return QuoteIdent(u'@' + link.toUpper());
}

// An empty resolver or padded function means that kinds or padding are unknown; the passes then
// get a null pointer. The context points at these arguments and at fields of tr, so it must not
// outlive this call.
Translation Translate(const QString &sql, const ColumnKindResolver &resolver, const QString &link,
                      const PaddedColumnResolver &padded)
{
    Translation tr;
    tr.Original = sql;
    std::vector<Token> toks = Tokenize(sql);
    // Several trailing semicolons are dropped, including the one after a block's END, so
    // TranslateBlock gets its tokens without it. Text made only of semicolons or comments ends up
    // empty and is refused.
    while (!toks.empty() && toks.back().Type == TokenType::Op && toks.back().Text == u';')
        toks.pop_back();
    if (toks.empty())
        Refuse(QStringLiteral("instrução vazia"));
    const Token &first = toks[0];
    const QString verb = first.Type == TokenType::Ident ? first.Text.toUpper() : first.Text;
    using K = Translation::Kind;
    if (verb == QLatin1String("SELECT") || verb == QLatin1String("WITH") || verb == u'(')
        tr.StatementKind = K::Query;
    else if (verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") ||
             verb == QLatin1String("DELETE"))
        tr.StatementKind = K::Dml;
    else if (verb == QLatin1String("BEGIN") || verb == QLatin1String("DECLARE")) {
        tr.StatementKind = K::Block;
        TranslateBlock(toks, tr, resolver ? &resolver : nullptr, link);
        return tr;
    } else if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER") ||
               verb == QLatin1String("DROP") || verb == QLatin1String("COMMENT") ||
               verb == QLatin1String("TRUNCATE") || verb == QLatin1String("GRANT") ||
               verb == QLatin1String("REVOKE")) {
        tr.StatementKind = K::Ddl;
        return tr;
    } else if (verb == QLatin1String("COMMIT") && toks.size() <= 2) {
        tr.StatementKind = K::Commit;
        return tr;
    } else if (verb == QLatin1String("ROLLBACK") && toks.size() <= 2) {
        // With the semicolons gone, two tokens leave room for ROLLBACK WORK. A longer form such as
        // ROLLBACK TO SAVEPOINT X falls through to the final refusal.
        tr.StatementKind = K::Rollback;
        return tr;
    } else if (verb == QLatin1String("SET") && toks.size() > 1 && toks[1].IsKeyword("ROLE")) {
        // Gets the text rather than the tokens, which would split a password such as 1x
        // differently from how it was written.
        TranslateSetRole(sql, tr);
        return tr;
    } else if ((verb == QLatin1String("SET") && toks.size() > 1 &&
                toks[1].IsKeyword("TRANSACTION"))) {
        tr.StatementKind = K::NoOp;
        return tr;
    } else if (verb == QLatin1String("MERGE"))
        Refuse(QStringLiteral("MERGE"));
    else
        Refuse(QStringLiteral("instrução %1").arg(verb));

    size_t p = 0;
    std::vector<Node> tree = BuildTree(toks, p, 0);
    Ctx ctx{&tr.Params, &tr.ParamKeys,  resolver ? &resolver : nullptr,
            {},         link.toUpper(), &tr.Links};
    ctx.Padded = padded ? &padded : nullptr;
    // the binds numbered in the order written, whatever order the passes read them in
    for (const Token &t : toks)
        if (t.Type == TokenType::Bind)
            ctx.ParamIndex(t.Text);
    // a query translated for a connection (which knows the tables' columns)
    ctx.Memoise = tr.StatementKind == K::Query && resolver;
    ctx.TableFunctions = &tr.TableFunctions;
    ctx.Routines = &tr.Routines;
    // Changes tree in place and must stay alive until SelectHints, which asks it for the columns
    // behind a star.
    LevelRewriter top(tree, ctx);
    top.Run();
    // Putting in the missing FROM first gives both DELETE forms one layout, so the table is at
    // index 2 below; in an UPDATE it is at index 1.
    if (verb == QLatin1String("DELETE") && tree.size() > 1 && !IsKw(tree[1], "FROM")) {
        Node from;
        from.T = MakeIdent(QStringLiteral("FROM"));
        tree.insert(tree.begin() + 1, from);
    }
    // DELETE FROM s.t x WHERE .., UPDATE s.t x SET ..: SQLite takes the alias only after AS
    const size_t target = verb == QLatin1String("DELETE") ? 2 : 1;
    // For DELETE FROM T X the node at index 3 is X, a name that is not reserved, so AS goes in
    // before it. A reserved word there begins the next clause and is left alone. This counts on
    // the rewriter having made the table name a single node.
    if ((verb == QLatin1String("DELETE") || verb == QLatin1String("UPDATE")) &&
        target + 1 < tree.size() && tree[target + 1].Kind == Node::Tok &&
        !IsKw(tree[target + 1], "AS") &&
        ((tree[target + 1].T.Type == TokenType::Ident && !IsReservedIdent(tree[target + 1].T)) ||
         tree[target + 1].T.Type == TokenType::Quoted)) {
        Node as;
        as.T = MakeIdent(QStringLiteral("AS"));
        tree.insert(tree.begin() + long(target) + 1, as);
    }
    if (verb == QLatin1String("UPDATE")) {
        // UPDATE t x SET x.col = ..: SQLite takes the bare column name
        size_t k = 1;
        while (k < tree.size() && !IsKw(tree[k], "SET"))
            ++k;
        // Visits one assignment at a time up to WHERE. Without a SET, k is the tree's size and
        // nothing is visited; item + 1 is checked because the node after the target is read.
        for (size_t item = k + 1; item + 1 < tree.size() && !IsKw(tree[item], "WHERE");) {
            Node &target = tree[item];
            if (target.Kind == Node::Tok && target.T.Type == TokenType::Atom &&
                !target.T.Source.isEmpty() && IsOp(tree[item + 1], "=")) {
                // Finds the last dot outside quotes, since a table name has one inside them:
                // "ORLEX_FIN.TITULO".VALOR is cut after the closing quote and leaves VALOR. A
                // doubled quote flips the flag twice and does no harm.
                qsizetype dot = -1;
                bool quoted = false;
                for (qsizetype c = 0; c < target.T.Text.size(); ++c) {
                    if (target.T.Text[c] == u'"')
                        quoted = !quoted;
                    else if (target.T.Text[c] == u'.' && !quoted)
                        dot = c;
                }
                if (dot >= 0)
                    target.T = MakeAtom(target.T.Text.mid(dot + 1));
            }
            // Moves past the assigned value. Commas of a call's arguments lie inside a nested
            // node, so the one found here separates two assignments.
            while (item < tree.size() && !IsOp(tree[item], ",") && !IsKw(tree[item], "WHERE"))
                ++item;
            if (item < tree.size() && IsOp(tree[item], ","))
                ++item;
        }
    }
    if (tr.StatementKind == K::Query) {
        tr.ColumnNames = OracleColumnNames(toks);
        // Only INTO at the top level of a plain query arrives here; a SELECT INTO inside a block
        // has already gone to TranslateBlock.
        for (const Node &n : tree)
            if (IsKw(n, "INTO"))
                Refuse(QStringLiteral("SELECT ... INTO fora de PL/SQL"));
        SelectHints(tree, top, tr);
    }
    // Written last, since the inserted FROM and AS and the shortened SET targets exist only in the
    // tree.
    tr.Sql = Emit(tree, 0, tree.size());
    return tr;
}

// Runs the same rewriter with an empty context: no parameter lists, no column kinds and no link.
// The repairs Translate makes by verb, such as AS before an alias, are not made here.
QString TranslateFragment(const std::vector<Token> &tokens)
{
    size_t p = 0;
    std::vector<Node> tree = BuildTree(tokens, p, 0);
    Ctx ctx;
    LevelRewriter(tree, ctx).Run();
    return Emit(tree, 0, tree.size());
}

} // namespace orlex::engine
