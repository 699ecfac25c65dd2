/*
 * Rewrites a SELECT so that it also returns each row's rowid, the form the code calls live, or
 * returns the reason it cannot. tokenizeSql splits the text into words, numbers, strings, quoted
 * names, comments and symbols, each with its offset and parenthesis depth. postaviLiveQuery uses
 * those tokens to confirm that the first FROM is the query's own, to refuse FROM lists of several
 * tables, and, through Protected, to keep every insertion out of strings, quoted names and
 * comments. The insertions are collected as Edits and applied by applyEdits from the end of the
 * text backwards.
 */
#include "core/worksheet/LiveQuery.h"

#include "core/common/OracleNames.h"

#include <QCoreApplication>
#include <algorithm>

namespace vexa::worksheet {

bool SqlToken::is(const char* word) const
{
    // Only Word tokens match, so a string or quoted name spelling the keyword never does.
    return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString groupByLiveText()
{
    return QStringLiteral("SQL stavek z GROUP BY ukazom ne morem pretvoriti v LIVE");
}

// ---- Scanner ------------------------------------------------------------------------------------------

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    // $ and # may continue a name but cannot start one, since isWordStart excludes them.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

QChar closingQuote(QChar open)
{
    // For q-quoted literals a bracket closes with its partner and any other delimiter with itself;
    // e.g. q'!it's!' ends at the "!'".
    switch (open.unicode()) {
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    case '<':
        return QLatin1Char('>');
    case '(':
        return QLatin1Char(')');
    default:
        return open;
    }
}

} // namespace

std::vector<SqlToken> tokenizeSql(const QString& sql)
{
    std::vector<SqlToken> out;
    const int n = int(sql.size());
    // A '(' is pushed before depth rises and a ')' after it falls, so both parentheses share the
    // outer level; in "f(a)", f, ( and ) have depth 0 and a has depth 1.
    int depth = 0;
    int i = 0;
    auto push = [&](SqlToken::Kind kind, int start, int end, int tokenDepth) {
        SqlToken t;
        t.kind = kind;
        t.start = start;
        t.length = end - start;
        t.text = sql.mid(start, end - start);
        t.depth = tokenDepth;
        out.push_back(std::move(t));
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar c1 = i + 1 < n ? sql.at(i + 1) : QChar();
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && c1 == QLatin1Char('-')) {
            // The comment stops before the line break, which the next round skips as space.
            while (i < n && sql.at(i) != QLatin1Char('\n') && sql.at(i) != QLatin1Char('\r'))
                ++i;
            push(SqlToken::Kind::Comment, start, i, depth);
        } else if (c == QLatin1Char('/') && c1 == QLatin1Char('*')) {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed block comment runs to the end of the text.
            i = close < 0 ? n : close + 2;
            push(SqlToken::Kind::Comment, start, i, depth);
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && c1 == QLatin1Char('\'') && i + 2 < n) {
            const QChar close = closingQuote(sql.at(i + 2));
            int j = i + 3;
            while (j < n && !(sql.at(j) == close && j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')))
                ++j;
            // An unclosed q-literal runs to the end of the text.
            i = j < n ? j + 2 : n;
            push(SqlToken::Kind::String, start, i, depth);
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('\'')) {
                    // A doubled quote inside a string is part of it, so 'it''s' is one token.
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::Kind::String, start, i, depth);
        } else if (c == QLatin1Char('"')) {
            const int close = int(sql.indexOf(QLatin1Char('"'), i + 1));
            i = close < 0 ? n : close + 1;
            push(SqlToken::Kind::Quoted, start, i, depth);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            push(SqlToken::Kind::Word, start, i, depth);
        } else if (c.isDigit()) {
            // Numbers take only digits and dots, so 1e5 becomes the Number "1" followed by the
            // Word "e5".
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.')))
                ++i;
            push(SqlToken::Kind::Number, start, i, depth);
        } else {
            ++i;
            // A ')' with no matching '(' leaves depth at 0 instead of going negative.
            if (c == QLatin1Char(')') && depth > 0)
                --depth;
            push(SqlToken::Kind::Symbol, start, i, depth);
            if (c == QLatin1Char('('))
                ++depth;
        }
    }
    return out;
}

// ---- Making a query live -------------------------------------------------------------------------------

namespace {

bool isBlank(QChar c)
{
    // Only space, carriage return and line feed count as blanks in the rewrite; a tab does not.
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isDelimiter(QChar c)
{
    return isBlank(c) || c == QLatin1Char(',');
}

QString cannotText(const char* why)
{
    return QCoreApplication::translate("vexa::worksheet::LiveQuery", why);
}

QString insideText()
{
    return cannotText(QT_TRANSLATE_NOOP(
        "vexa::worksheet::LiveQuery",
        "The query cannot be made live: the change would fall inside a string, a quoted name or "
        "a comment."));
}

QString severalTablesText()
{
    return cannotText(
        QT_TRANSLATE_NOOP("vexa::worksheet::LiveQuery",
                          "The query cannot be made live: its FROM list holds more than one table."));
}

QString unreadableFromText()
{
    return cannotText(QT_TRANSLATE_NOOP("vexa::worksheet::LiveQuery",
                                        "The query cannot be made live: its FROM clause cannot be read."));
}

// A change at an offset of the original text: removed 0 makes it a pure insertion.
struct Edit {
    int position = 0;
    int removed = 0;
    QString inserted;
};

// Strings, quoted names and comments: text that the rewrite must not change.
class Protected {
public:
    explicit Protected(const std::vector<SqlToken>& tokens)
    {
        for (const SqlToken& t : tokens) {
            if (t.kind == SqlToken::Kind::String || t.kind == SqlToken::Kind::Quoted ||
                t.kind == SqlToken::Kind::Comment)
                m_ranges.emplace_back(t.start, t.start + t.length);
        }
    }
    // A position strictly inside protected text (its edges are outside).
    bool inside(int position) const
    {
        // With a string at [5,9), positions 6 to 8 are inside; text inserted at 5 or 9 lands
        // outside its quotes.
        return std::any_of(m_ranges.begin(), m_ranges.end(),
                           [&](const auto& r) { return position > r.first && position < r.second; });
    }
    // A range that starts or ends inside protected text, or lies within it.
    bool cuts(int start, int end) const
    {
        // Only the two ends are tested, so a range that wholly encloses a protected range does not
        // count as a cut.
        return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const auto& r) {
            return (start > r.first && start < r.second) || (end > r.first && end < r.second);
        });
    }

private:
    std::vector<std::pair<int, int>> m_ranges;
};

bool startsWithFrom(const QString& upper, int i)
{
    return upper.mid(i, 4) == QLatin1String("FROM");
}

// A FROM list that names more than one table: a comma or a join at the FROM's own level before the clause
// that ends the list.
bool severalTables(const std::vector<SqlToken>& tokens, std::size_t fromToken)
{
    // Tokens nested deeper, such as a subquery's comma, are skipped, and a token at a lower depth
    // ends the list. E.g. "from a, b" is true at the comma and "from t where" false at WHERE.
    const int level = tokens[fromToken].depth;
    static const char* const ends[] = {"WHERE", "ORDER",     "GROUP", "CONNECT", "START", "HAVING",
                                       "UNION", "INTERSECT", "MINUS", "FOR",     "MODEL"};
    for (std::size_t k = fromToken + 1; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        if (t.depth < level)
            return false;
        if (t.depth > level)
            continue;
        if (t.kind == SqlToken::Kind::Word) {
            for (const char* e : ends) {
                if (t.is(e))
                    return false;
            }
            if (t.is("JOIN") || t.is("APPLY"))
                return true;
        }
        if (t.kind == SqlToken::Kind::Symbol && t.text == QLatin1String(","))
            return true;
    }
    return false;
}

QString applyEdits(QString text, std::vector<Edit> edits)
{
    // Applying from the highest offset down keeps the offsets of the remaining edits valid; with
    // edits at 7 and 20, the one at 20 is applied first.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.position > b.position; });
    for (const Edit& e : edits)
        text.replace(e.position, e.removed, e.inserted);
    return text;
}

} // namespace

LiveQuery postaviLiveQuery(const QString& tekst)
{
    // The unchanged result carries no message: the text is run as it stands, not refused.
    const LiveQuery unchanged{tekst, false, {}};
    const QString upper = tekst.toUpper();
    const int n = int(tekst.size());

    // Only text starting with SELECT at offset 0 is a candidate; leading blanks or a comment leave
    // it unchanged.
    if (upper.left(6) != QLatin1String("SELECT"))
        return unchanged;
    if (upper.contains(QLatin1String("GROUP BY")))
        return {tekst, false, groupByLiveText()};

    const std::vector<SqlToken> tokens = tokenizeSql(tekst);
    const Protected guarded(tokens);
    auto refuse = [&](const QString& why) { return LiveQuery{tekst, false, why}; };

    // The first FROM of the text must be the FROM keyword of the query itself, followed by a blank.
    const int f = int(upper.indexOf(QLatin1String("FROM")));
    if (f < 0)
        return refuse(unreadableFromText());
    const auto fromIt = std::find_if(tokens.begin(), tokens.end(), [&](const SqlToken& t) {
        return t.start <= f && f < t.start + t.length;
    });
    if (fromIt == tokens.end())
        return refuse(unreadableFromText());
    if (fromIt->kind != SqlToken::Kind::Word)
        return refuse(guarded.inside(f) ? insideText() : unreadableFromText());
    if (!fromIt->is("FROM") || fromIt->start != f || fromIt->depth != 0 ||
        (f + 4 < n && !isBlank(tekst.at(f + 4))))
        return refuse(unreadableFromText());
    if (severalTables(tokens, std::size_t(fromIt - tokens.begin())))
        return refuse(severalTablesText());

    // Skips the four letters of FROM and the blank checked above.
    int i = f + 5;
    auto skipBlanks = [&](int& p) {
        while (p < n && isBlank(tekst.at(p)))
            ++p;
    };
    auto skipWord = [&](int& p) {
        while (p < n && !isDelimiter(tekst.at(p)))
            ++p;
    };
    skipBlanks(i);
    const int tableStart = i;
    // The table runs to the next blank or comma, so "scott.emp" or "emp@link" is one table text.
    skipWord(i);
    const int tableEnd = i;
    skipBlanks(i);
    const QString tableText = tekst.mid(tableStart, tableEnd - tableStart);
    // A '(' means a subquery or call in the FROM clause; a ';' would glue the statement end to the
    // name.
    if (tableStart == tableEnd || tableText.contains(QLatin1Char('(')) ||
        tableText.contains(QLatin1Char(';')))
        return refuse(unreadableFromText());
    if (guarded.cuts(tableStart, tableEnd))
        return refuse(insideText());
    if (i < n && tekst.at(i) == QLatin1Char(','))
        return refuse(severalTablesText());

    // The first select-list item; in "select  ename from emp e" it is offset 8.
    int firstItem = 6;
    skipBlanks(firstItem);

    if (i < n) {
        const int wordStart = i;
        int wordEnd = i;
        skipWord(wordEnd);
        const QString w = tekst.mid(wordStart, wordEnd - wordStart);
        const QString wUpper = w.toUpper();
        // Any word after the table other than WHERE or ORDER is taken as its alias.
        if (wUpper != QLatin1String("WHERE") && wUpper != QLatin1String("ORDER")) {
            // The word after the table is its alias.
            if (guarded.cuts(wordStart, wordEnd) || guarded.inside(firstItem))
                return refuse(insideText());
            // The alias must be one name: "e;" or "e(" would not be one.
            const bool oneName = std::any_of(tokens.begin(), tokens.end(), [&](const SqlToken& t) {
                // The alias must be exactly one Word or Quoted token.
                return t.start == wordStart && t.length == wordEnd - wordStart &&
                       (t.kind == SqlToken::Kind::Word || t.kind == SqlToken::Kind::Quoted);
            });
            if (!oneName || common::isReservedWord(wUpper))
                return refuse(unreadableFromText());
            // A query that already mentions ROWID anywhere is left as it is.
            if (upper.contains(QLatin1String("ROWID")))
                return unchanged;
            // E.g. "select ename from emp e" becomes "select e.rowid,ename from emp e".
            return {applyEdits(tekst, {{firstItem, 0, w + QStringLiteral(".rowid,")}}), true, {}};
        }
    }

    // No alias: every select-list item gets the alias "xxx", which the table then receives.
    if (upper.contains(QLatin1String("ROWID")) || tekst.contains(QLatin1String("xxx.")))
        return unchanged;

    std::vector<Edit> edits;
    int p = 6;
    skipBlanks(p);
    // Items are split at blanks and commas only; "select a, b from t" gets "xxx." at offsets 7 and
    // 10.
    while (p < n && !startsWithFrom(upper, p)) {
        const int itemStart = p;
        while (p < n && !isDelimiter(tekst.at(p)) && !startsWithFrom(upper, p))
            ++p;
        // Running off the end means no FROM was reached, and the unfinished item gets no edit.
        if (p >= n)
            break;
        if (guarded.inside(itemStart))
            return refuse(insideText());
        edits.push_back({itemStart, 0, QStringLiteral("xxx.")});
        while (p < n && isDelimiter(tekst.at(p)))
            ++p;
    }
    if (edits.empty())
        return unchanged;

    // ",rowid" follows the last list character before the blanks ahead of FROM, so "select a, b
    // from t" becomes "select xxx.a, xxx.b,rowid from t xxx".
    int last = f;
    while (last > 0 && isDelimiter(tekst.at(last - 1)))
        --last;
    if (guarded.inside(last))
        return refuse(insideText());
    edits.push_back({last, 0, QStringLiteral(",rowid")});
    edits.push_back({tableEnd, 0, QStringLiteral(" xxx")});

    // Every later mention of the table (as a whole name, exact case) now names the alias. The whole rest
    // of the text is rewritten: nothing is cut off, however long it is.
    const QString table = tekst.mid(tableStart, tableEnd - tableStart);
    // Setting at to end - 1 restarts the search just after a match; the whole-name test leaves
    // "emp_id" alone when the table is "emp".
    for (int at = int(tekst.indexOf(table, tableEnd)); at >= 0; at = int(tekst.indexOf(table, at + 1))) {
        const int end = at + int(table.size());
        const bool wholeName =
            (at == 0 || !isWordChar(tekst.at(at - 1))) && (end >= n || !isWordChar(tekst.at(end)));
        if (!wholeName)
            continue;
        // A mention inside a string, quoted name or comment refuses the whole rewrite rather than
        // leaving it partly changed.
        if (guarded.cuts(at, end) || guarded.inside(at))
            return refuse(insideText());
        edits.push_back({at, int(table.size()), QStringLiteral("xxx")});
        at = end - 1;
    }
    return {applyEdits(tekst, edits), true, {}};
}

} // namespace vexa::worksheet
