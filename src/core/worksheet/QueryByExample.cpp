/*
 * Turns the texts typed under the result columns into a filtered query. buildQueryByExample parses
 * each non-empty criterion with parseCriterion into an operator and its values, converts the
 * values for the column's type, and gives each value a numbered bind. The base query is then
 * wrapped as a subquery named qbe, with the conditions joined by AND. The result carries the SQL,
 * the binds and readable conditions with the values written out, and bindQueryByExample must apply
 * those binds to the statement that runs that SQL. A refused criterion returns only an error and,
 * for a column's own fault, that column's index.
 */
#include "QueryByExample.h"

#include "LiveQuery.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace vexa::worksheet {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::worksheet", text);
}

// Oracle takes at most this many expressions in one IN list.
constexpr int kMaxListValues = 1000;

// One value as typed: quoted values are taken exactly, bare ones trimmed.
struct Typed {
    QString text;
    // Set only by takeQuoted; a quoted value is never read as a LIKE pattern and an empty quoted
    // value is refused.
    bool quoted = false;
};

// A value converted for its column, with the way it is shown in the readable condition.
struct Converted {
    db::Value value;
    QString shown;
    bool dayOnly = false; // a date without a time of day
};

enum class Op { Compare, Like, In, Between, IsNull };

// negated is set only for IsNull, Like, In and Between. values holds none for IsNull, one for
// Compare and Like, two for Between, and one or more for In.
struct Criterion {
    Op op = Op::Compare;
    bool negated = false;
    QString symbol; // for Compare: = <> < > <= >=
    std::vector<Typed> values;
};

bool isWordChar(QChar c)
{
    // These are the characters of a bare SQL word, so a keyword followed by one of them is part of
    // a longer word, not a keyword.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Takes `word` (a keyword) from the front of `rest` when it stands there as a whole word.
bool takeWord(QStringView& rest, QLatin1String word)
{
    if (!rest.startsWith(word, Qt::CaseInsensitive))
        return false;
    // Example: "INX" does not take IN, while "IN (1)" does.
    if (rest.size() > word.size() && isWordChar(rest.at(word.size())))
        return false;
    // The remainder is trimmed so that the next token starts at once.
    rest = rest.mid(word.size()).trimmed();
    return true;
}

// A quoted value at the front of `rest` ('' stands for one quote); nothing and `error` set when unclosed.
std::optional<Typed> takeQuoted(QStringView& rest, QString* error)
{
    QString text;
    // Starts at 1 because callers call it only when rest begins with a quote. Example: "'O''Brien'
    // x" gives O'Brien and leaves "x".
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (rest.at(i) != QLatin1Char('\'')) {
            text += rest.at(i);
            continue;
        }
        if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\'')) {
            text += QLatin1Char('\'');
            ++i;
            continue;
        }
        rest = rest.mid(i + 1).trimmed();
        return Typed{text, true};
    }
    *error = tr("a quote is not closed");
    return std::nullopt;
}

// The whole of `rest` as one value.
std::optional<Typed> takeValue(QStringView& rest, QString* error)
{
    if (rest.startsWith(QLatin1Char('\''))) {
        std::optional<Typed> v = takeQuoted(rest, error);
        if (v && !rest.isEmpty()) {
            *error = tr("text follows the closing quote");
            return std::nullopt;
        }
        return v;
    }
    if (rest.isEmpty()) {
        *error = tr("a value is missing");
        return std::nullopt;
    }
    // A bare value is the whole remainder with inner blanks kept, so "John Smith" is one value.
    Typed v{rest.toString(), false};
    rest = {};
    return v;
}

// "(v1, v2, ...)": bare items end at a comma, quoted ones may hold commas.
bool takeList(QStringView& rest, std::vector<Typed>* out, QString* error)
{
    // Both ends are checked on the whole remainder, so nothing may follow the closing parenthesis.
    if (!rest.startsWith(QLatin1Char('(')) || !rest.endsWith(QLatin1Char(')'))) {
        *error = tr("the list must stand in parentheses");
        return false;
    }
    QStringView inner = rest.mid(1, rest.size() - 2).trimmed();
    rest = {};
    while (true) {
        if (inner.startsWith(QLatin1Char('\''))) {
            std::optional<Typed> v = takeQuoted(inner, error);
            if (!v)
                return false;
            out->push_back(*v);
        } else {
            // A bare item ends at the next comma; inner keeps that comma for the separator check
            // below.
            const qsizetype comma = inner.indexOf(QLatin1Char(','));
            const QStringView item = (comma < 0 ? inner : inner.left(comma)).trimmed();
            // A quote inside a bare item means a quoted part began in the middle of an item.
            if (item.isEmpty() || item.contains(QLatin1Char('\''))) {
                *error = item.isEmpty() ? tr("the list has an empty item") : tr("a quote is not closed");
                return false;
            }
            out->push_back(Typed{item.toString(), false});
            inner = comma < 0 ? QStringView() : inner.mid(comma);
        }
        if (inner.isEmpty())
            break;
        if (!inner.startsWith(QLatin1Char(','))) {
            *error = tr("list items must be separated by commas");
            return false;
        }
        inner = inner.mid(1).trimmed();
    }
    // The count is checked after the whole list is read, so a syntax error is reported first.
    if (out->size() > std::size_t(kMaxListValues)) {
        *error = tr("a list may hold at most %1 values").arg(kMaxListValues);
        return false;
    }
    return true;
}

// "v1 AND v2": a bare first value ends at the word AND.
bool takeRange(QStringView& rest, std::vector<Typed>* out, QString* error)
{
    std::optional<Typed> low;
    if (rest.startsWith(QLatin1Char('\''))) {
        low = takeQuoted(rest, error);
        if (!low)
            return false;
    } else {
        // Blanks are needed before AND, so a word such as "BRAND" does not split the range.
        // Example: "1 AND 10" gives low "1"; in "a and b and c" the first AND splits it and high
        // becomes "b and c".
        static const QRegularExpression andWord(QStringLiteral("\\s+AND(\\s+|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = andWord.match(rest);
        if (!m.hasMatch() || m.capturedStart() == 0) {
            *error = tr("BETWEEN needs two values joined by AND");
            return false;
        }
        low = Typed{rest.left(m.capturedStart()).trimmed().toString(), false};
        rest = rest.mid(m.capturedStart()).trimmed();
    }
    if (!takeWord(rest, QLatin1String("AND"))) {
        *error = tr("BETWEEN needs two values joined by AND");
        return false;
    }
    // The high value is the whole remainder after AND, checked by takeValue.
    std::optional<Typed> high = takeValue(rest, error);
    if (!high)
        return false;
    out->push_back(*low);
    out->push_back(*high);
    return true;
}

std::optional<Criterion> parseCriterion(const QString& typed, QString* error)
{
    QStringView rest = QStringView(typed).trimmed();
    Criterion c;
    // Only IS NULL and IS NOT NULL are accepted; anything else after IS refuses the criterion.
    if (takeWord(rest, QLatin1String("IS"))) {
        c.op = Op::IsNull;
        c.negated = takeWord(rest, QLatin1String("NOT"));
        if (!takeWord(rest, QLatin1String("NULL")) || !rest.isEmpty()) {
            *error = tr("IS must be followed by NULL or NOT NULL");
            return std::nullopt;
        }
        return c;
    }
    // NOT is taken once, and each keyword branch starts again from the text after it, so a failed
    // match does not affect the next one.
    QStringView afterNot = rest;
    const bool negated = takeWord(afterNot, QLatin1String("NOT"));
    QStringView r = afterNot;
    // NULL must stand alone: "NULL" and "NOT NULL" are accepted, "NULL x" goes on to the other
    // forms.
    if (takeWord(r, QLatin1String("NULL")) && r.isEmpty()) {
        c.op = Op::IsNull;
        c.negated = negated;
        return c;
    }
    r = afterNot;
    if (takeWord(r, QLatin1String("LIKE"))) {
        c.op = Op::Like;
        c.negated = negated;
        std::optional<Typed> v = takeValue(r, error);
        if (!v)
            return std::nullopt;
        c.values.push_back(*v);
        return c;
    }
    r = afterNot;
    if (takeWord(r, QLatin1String("IN"))) {
        c.op = Op::In;
        c.negated = negated;
        if (!takeList(r, &c.values, error))
            return std::nullopt;
        return c;
    }
    r = afterNot;
    if (takeWord(r, QLatin1String("BETWEEN"))) {
        c.op = Op::Between;
        c.negated = negated;
        if (!takeRange(r, &c.values, error))
            return std::nullopt;
        return c;
    }
    // A NOT followed by anything else is refused rather than read as a value.
    if (negated) {
        *error = tr("NOT must be followed by NULL, LIKE, IN or BETWEEN");
        return std::nullopt;
    }
    // The two-character operators first, so that "<=" is not read as "<" and a value "=...".
    static const char* const symbols[] = {"<=", ">=", "<>", "!=", "^=", "=", "<", ">"};
    for (const char* s : symbols) {
        if (rest.startsWith(QLatin1String(s))) {
            c.symbol = QLatin1String(s);
            // "!=" and "^=" are stored as "<>", so the condition and the readable text use one
            // form.
            if (c.symbol == QLatin1String("!=") || c.symbol == QLatin1String("^="))
                c.symbol = QStringLiteral("<>");
            rest = rest.mid(qsizetype(qstrlen(s))).trimmed();
            break;
        }
    }
    std::optional<Typed> v = takeValue(rest, error);
    if (!v)
        return std::nullopt;
    c.values.push_back(*v);
    // With no operator the value is compared with "=". Example: ab% becomes LIKE, 'ab%' stays = on
    // the exact text, and "= ab%" stays =.
    if (c.symbol.isEmpty()) {
        // A bare text with a wildcard is a pattern, as in other query-by-example forms.
        c.symbol = QStringLiteral("=");
        if (!v->quoted && (v->text.contains(QLatin1Char('%')) || v->text.contains(QLatin1Char('_'))))
            c.op = Op::Like;
    }
    return c;
}

QString quotedText(const QString& s)
{
    // Quotes are doubled only for the readable condition; the value itself goes to the server as a
    // bind.
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The date part of a QDateTime format: everything before the first time field.
const QRegularExpression& timeField()
{
    // h, H, m, s and z are QDateTime's time fields; month is the upper-case M and so is not
    // matched.
    static const QRegularExpression field(QStringLiteral("[hHmsz]"));
    return field;
}

QString datePartOf(const QString& format)
{
    // Example: "dd.MM.yyyy HH:mm" gives "dd.MM.yyyy"; a format with no time field is returned
    // whole.
    const qsizetype at = format.indexOf(timeField());
    return at < 0 ? format : format.left(at).trimmed();
}

// The same format with the two-digit fields made one-or-two-digit ones, so that 1.1.2026 reads as well as
// 01.01.2026.
QString withoutLeadingZeros(const QString& format)
{
    // The lookarounds leave longer runs such as "MMM" or "dddd" untouched. Example: "dd.MM.yyyy"
    // gives "d.M.yyyy".
    static const QRegularExpression twoDigits(QStringLiteral("(?<![dMHhms])(dd|MM|HH|hh|mm|ss)(?![dMHhms])"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = twoDigits.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only the first letter of the matched pair is kept.
        out += format.mid(from, m.capturedStart() - from) + format.at(m.capturedStart());
        from = m.capturedEnd();
    }
    return out + format.mid(from);
}

std::optional<Converted> convert(const Typed& typed, db::ColumnType type, const QString& dateFormat,
                                 bool pattern, QString* error)
{
    // Checked before the type, so it holds for every column type and for patterns.
    if (typed.quoted && typed.text.isEmpty()) {
        *error = tr("'' is an empty text, which the server keeps as NULL; write NULL to find empty values");
        return std::nullopt;
    }
    if (pattern) // LIKE: the pattern goes as text; the server reads a number column's values as text
        return Converted{db::Value::text(typed.text), quotedText(typed.text)};
    switch (type) {
    case db::ColumnType::Number: {
        const std::optional<db::Value> v = parseNumberText(typed.text);
        if (!v) {
            *error = tr("%1 is not a number").arg(quotedText(typed.text));
            return std::nullopt;
        }
        // The readable condition shows the number as the converted value writes itself, not as
        // typed.
        return Converted{*v, v->toString()};
    }
    case db::ColumnType::Date: {
        const QString text = typed.text.trimmed();
        const QString dayFormat = datePartOf(dateFormat);
        // The forms are tried in this order and the first that parses wins: the user's format, its
        // date part, the same two without leading zeros, then three fixed year-first forms. Empty
        // forms, which come from an empty date format, are skipped.
        const QString forms[] = {dateFormat,
                                 dayFormat,
                                 withoutLeadingZeros(dateFormat),
                                 withoutLeadingZeros(dayFormat),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                 QStringLiteral("yyyy-MM-dd HH:mm"),
                                 QStringLiteral("yyyy-MM-dd")};
        for (const QString& form : forms) {
            if (form.isEmpty())
                continue;
            const QDateTime dt = QDateTime::fromString(text, form);
            if (!dt.isValid())
                continue;
            // Written without a time of day, the date stands for the whole day.
            const bool dayOnly = !form.contains(timeField());
            // Example: with format "dd.MM.yyyy HH:mm", "2026-01-05" fails the first four forms and
            // parses with "yyyy-MM-dd"; it is dayOnly and is shown as "05.01.2026", in the date
            // part of the user's format. With an empty dateFormat the matched form itself is used.
            const QString shownForm = dayOnly ? (dayFormat.isEmpty() ? form : dayFormat)
                                              : (dateFormat.isEmpty() ? form : dateFormat);
            return Converted{db::Value::date(dt), dt.toString(shownForm), dayOnly};
        }
        *error = tr("%1 is not a date in the form %2").arg(quotedText(typed.text), dateFormat);
        return std::nullopt;
    }
    default:
        // Text and RowId columns, the remaining searchable types, compare as text.
        return Converted{db::Value::text(typed.text), quotedText(typed.text)};
    }
}

} // namespace

bool qbeSearchable(db::ColumnType type)
{
    // Only these four types are searchable; buildQueryByExample refuses a criterion on any other
    // type.
    switch (type) {
    case db::ColumnType::Text:
    case db::ColumnType::Number:
    case db::ColumnType::Date:
    case db::ColumnType::RowId:
        return true;
    default:
        return false;
    }
}

namespace {

// True when the query locks its rows: such a query cannot stand inside another.
bool locksRows(const QString& sql)
{
    const std::vector<SqlToken> tokens = tokenizeSql(sql);
    // Only a FOR directly followed by UPDATE outside all parentheses counts; strings and comments
    // are tokens of their own kinds and never match is().
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].depth == 0 && tokens[i].is("FOR") && tokens[i + 1].is("UPDATE"))
            return true;
    }
    return false;
}

} // namespace

std::optional<db::Value> parseNumberText(const QString& text)
{
    // Accepts one optional sign, then digits with an optional dot or comma decimal part, or a
    // leading decimal mark; exponents and group separators are refused.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString digits = text.trimmed();
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    bool ok = false;
    const qint64 i = digits.toLongLong(&ok);
    // Whole numbers within 64 bits become integers; "-1,5" becomes the decimal "-1.5", and a whole
    // number too long for qint64 also becomes a decimal.
    return ok ? db::Value::integer(i) : db::Value::decimal(digits);
}

QbeQuery buildQueryByExample(const QString& baseSql, const QList<db::ColumnInfo>& columns,
                             const QStringList& criteria, const QString& dateFormat)
{
    QbeQuery out;
    QStringList where;
    QSet<QString> seen;
    QSet<QString> repeated;
    // Names are compared exactly as the result gives them; a repeated name refuses the search only
    // when some criterion is typed.
    for (const db::ColumnInfo& c : columns) {
        if (seen.contains(c.name))
            repeated.insert(c.name);
        seen.insert(c.name);
    }
    // criteria[i] belongs to columns[i]; criteria past the last column are ignored.
    for (qsizetype i = 0; i < criteria.size() && i < columns.size(); ++i) {
        const QString typed = criteria.at(i).trimmed();
        if (typed.isEmpty())
            continue;
        const db::ColumnInfo& column = columns.at(i);
        // Each refusal is a fresh result carrying the column index, so binds already made for
        // earlier columns are dropped together with out.
        const auto fail = [&](const QString& why) {
            QbeQuery refused;
            refused.error = tr("Column %1, criterion %2: %3.").arg(column.name, typed, why);
            refused.column = int(i);
            return refused;
        };
        if (!qbeSearchable(column.type))
            return fail(tr("values of this type cannot be searched"));
        // The name is placed in double quotes below, so an empty name or one holding a quote
        // cannot be written.
        if (column.name.isEmpty() || column.name.contains(QLatin1Char('"')))
            return fail(tr("the column has no name that a condition could use; give it an alias"));
        QString error;
        const std::optional<Criterion> c = parseCriterion(typed, &error);
        if (!c)
            return fail(error);
        // A LIKE pattern is sent as text, and a date column is refused rather than compared with
        // it.
        if (c->op == Op::Like && column.type == db::ColumnType::Date)
            return fail(tr("LIKE compares texts; write the date with = or BETWEEN"));

        std::vector<Converted> values;
        for (const Typed& t : c->values) {
            std::optional<Converted> v = convert(t, column.type, dateFormat, c->op == Op::Like, &error);
            if (!v)
                return fail(error);
            values.push_back(*v);
        }
        // A date without a time of day finds the whole day.
        const bool byDay =
            column.type == db::ColumnType::Date && !values.empty() &&
            std::all_of(values.begin(), values.end(), [](const Converted& v) { return v.dayOnly; });
        const QString name = QLatin1Char('"') + column.name + QLatin1Char('"');
        // byDay needs every value to be dayOnly; a single value with a time makes all values
        // compare exactly, and an IS NULL criterion has no values and is never byDay.
        const QString ref = byDay ? QStringLiteral("trunc(qbe.%1)").arg(name) : QStringLiteral("qbe.") + name;
        const QString shownRef = byDay ? QStringLiteral("trunc(%1)").arg(column.name) : column.name;
        QStringList binds, shown;
        for (const Converted& v : values) {
            // Numbering runs across all columns in order. Example: ENAME "A%" and HIREDATE
            // "BETWEEN 2020-01-01 AND 2020-12-31" with format "dd.MM.yyyy" give qbe."ENAME" like
            // :VEXA_QBE_1 and trunc(qbe."HIREDATE") between :VEXA_QBE_2 and :VEXA_QBE_3, shown as
            // ENAME like 'A%' and trunc(HIREDATE) between 01.01.2020 and 31.12.2020.
            const QString bindName = QStringLiteral("VEXA_QBE_%1").arg(out.binds.size() + 1);
            out.binds.push_back(QbeBind{bindName, v.value});
            binds << QLatin1Char(':') + bindName;
            shown << v.shown;
        }
        const QString notWord = c->negated ? QStringLiteral("not ") : QString();
        QString cond, readable;
        switch (c->op) {
        case Op::IsNull:
            cond = QStringLiteral("%1 is %2null").arg(ref, notWord);
            readable = QStringLiteral("%1 is %2null").arg(shownRef, notWord);
            break;
        case Op::Like:
            cond = QStringLiteral("%1 %2like %3").arg(ref, notWord, binds.first());
            readable = QStringLiteral("%1 %2like %3").arg(shownRef, notWord, shown.first());
            break;
        case Op::In:
            cond = QStringLiteral("%1 %2in (%3)").arg(ref, notWord, binds.join(QStringLiteral(", ")));
            readable =
                QStringLiteral("%1 %2in (%3)").arg(shownRef, notWord, shown.join(QStringLiteral(", ")));
            break;
        case Op::Between:
            cond = QStringLiteral("%1 %2between %3 and %4").arg(ref, notWord, binds.at(0), binds.at(1));
            readable =
                QStringLiteral("%1 %2between %3 and %4").arg(shownRef, notWord, shown.at(0), shown.at(1));
            break;
        case Op::Compare:
            cond = QStringLiteral("%1 %2 %3").arg(ref, c->symbol, binds.first());
            readable = QStringLiteral("%1 %2 %3").arg(shownRef, c->symbol, shown.first());
            break;
        }
        where << cond;
        out.conditions << readable;
    }
    // With no criterion the base query runs unchanged and without binds; FOR UPDATE and repeated
    // names matter only once the query is wrapped.
    if (where.isEmpty()) {
        out.ok = true;
        out.sql = baseSql;
        return out;
    }
    QbeQuery refused;
    // These checks come after every criterion has parsed, so an error in a criterion is reported
    // first.
    if (locksRows(baseSql)) {
        refused.error =
            tr("A query with FOR UPDATE cannot be searched by example; run it without FOR UPDATE.");
        return refused;
    }
    if (!repeated.isEmpty()) {
        // The conditions stand on the query's result, which cannot hold two columns of one name.
        QStringList names = repeated.values();
        // The names are sorted so the message lists them in a stable order.
        names.sort();
        refused.error = tr("The result has more than one column named %1; give them aliases to search it by "
                           "example.")
                            .arg(names.join(QStringLiteral(", ")));
        return refused;
    }
    // The query stands on lines of its own, so that a comment on its last line cannot swallow the rest.
    QString base = baseSql;
    // Trailing blanks are removed so the closing parenthesis follows on the very next line.
    while (!base.isEmpty() && base.back().isSpace())
        base.chop(1);
    out.sql = QStringLiteral("select * from (\n%1\n) qbe\nwhere %2")
                  .arg(base, where.join(QStringLiteral("\n  and ")));
    out.ok = true;
    return out;
}

void bindQueryByExample(db::Statement& statement, const QbeQuery& query)
{
    // Every bind is set by its name, so the statement must have been prepared from query.sql.
    for (const QbeBind& b : query.binds)
        statement.bind(b.name, b.value);
}

QString qbeSyntaxHint()
{
    // The lines list the forms that parseCriterion accepts, in the same terms.
    return tr("value: equal (a text with % or _ is a pattern)\n"
              "'value': exactly this text\n"
              "= <> < > <= >= value\n"
              "LIKE pattern, NOT LIKE pattern\n"
              "IN (value, value, ...), NOT IN (...)\n"
              "BETWEEN value AND value\n"
              "NULL, NOT NULL\n"
              "A date without a time finds the whole day.");
}

} // namespace vexa::worksheet
