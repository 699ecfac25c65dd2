// Scenario files for the test instance (tests, and users through --replay). The format is JSON, meant to be
// written by hand as much as recorded:
//
//   { "serverVersion": "Oracle Database 11g ...",                  optional banner
//     "rules": [
//       { "connect": true, "user": "KALM", "database": "PROD", "error": null },
//       { "sql": "select 1 from dual", "responses": [ ... ] },     exact text, whitespace and case ignored
//       { "match": "^drop index", "binds": { "SKRIPTA": "UPG_100" }, "responses": [ ... ] } ] }
//
// Statement rules are tried in file order; "match" is a case-insensitive regular expression on the text with
// its whitespace collapsed. "binds" (names with or without the colon, any case) must all be bound to equal
// values: numbers compare by value (1, 1.0 and "1" agree), dates as "YYYY-MM-DD HH:MM:SS", and "" is NULL as
// it is in Oracle; a bind given as {"match": "^create user"} takes any non-NULL value whose text the
// case-insensitive regular expression matches. Responses are used in order and the last one repeats; no
// "responses" means plain success.
//
// Keys of a response, all optional and combinable:
//   "columns": [{"name", "type"}], "rows": [[...]]
//       a result; types text, number, date, long, rowid; a JSON null is NULL; a number column takes JSON
//       numbers or exact decimal text ("12345678901234567890.5")
//   "rowsProcessed": n                         also alongside "output"
//   "error": {"code", "message", "offset"}     the call fails; "offset" (0-based) locates the error
//   "warning": {"code", "message"}             success with info: the call succeeds and reports it
//   "output": ["line", ""]                     DBMS_OUTPUT lines the call prints (also when it fails)
//   "out": {"NAME": value}                     values of out variables, converted to their declared type
//   "cursors": {"NAME": {"columns", "rows"}}   result sets returned through out variables of type cursor
//   "transaction": true|false                  whether a transaction is open afterwards, instead of what the
//                                              statement's kind implies
//   "block": true                              the call waits for a break and fails with ORA-01013
//   "lostSession": true                        ORA-03113, and the connection is gone
//   "set": {"NAME": "value"}                   scenario state variables, set when the response is given
//
// A rule with "user": "RARO2" answers only the sessions logged on as that user (case ignored), so that one
// schema of several on the same instance can fail alone.
//
// A rule with "when": {"NAME": "value"} answers only while each named state variable holds its value (an
// unset one is ""): an update can change what a later query returns without any SQL being interpreted. A
// root "answers" list (texts for a visitor of the demo) replaces the nearest-rule message of a statement
// that no rule answers with that list.
//
// Connect rules decide logons in order: the first whose user and database (case ignored; absent means any)
// fit the logon answers it, with success ("error": null or absent) or the error given. When the file has
// connect rules and none fits, the logon fails with ORA-01017 as a server that does not know the user would.
//
// Unknown keys are refused rather than ignored: a misspelt "respones" would otherwise pass silently and the
// test would check less than it says. Every refusal names the place, as in rules[3].responses[0].rows[2].

#include "ReplayBackend.h"
#include "ReplayRunLock.h"
#include "ReplayValues.h"
#include "core/common/SecretMask.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace vexa::db {

using namespace replay;

namespace {

// Long statements and patterns are cut in messages and in the nearest-rule distance; the start of a
// statement is what tells two of them apart.
constexpr int MessageTextLimit = 200;
constexpr int DistanceTextLimit = 200;

QString cut(const QString& s, int limit = MessageTextLimit)
{
    return s.size() <= limit ? s : s.left(limit) + QStringLiteral("...");
}

QString describeValue(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        return QStringLiteral("NULL");
    case Value::Kind::Integer:
    case Value::Kind::Float:
    case Value::Kind::Decimal:
        return v.toString();
    case Value::Kind::Date:
        return QStringLiteral("DATE '%1'").arg(v.toString());
    default:
        return QLatin1Char('\'') + cut(common::maskSecrets(v.toString()), 60) + QLatin1Char('\'');
    }
}

QString describeBind(const QString& name, const Value& v)
{
    return name + QLatin1Char('=') +
           (isSecretVariable(name) && !v.isNull() ? QStringLiteral("***") : describeValue(v));
}

int editDistance(const QString& a, const QString& b)
{
    std::vector<int> prev(b.size() + 1);
    std::vector<int> cur(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        prev[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        cur[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitute = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitute});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

bool isDefault(const ReplayResponse& r)
{
    return !r.result && r.rowsProcessed == 0 && !r.error && r.output.isEmpty() && !r.block &&
           !r.lostSession && r.out.empty() && r.cursors.empty() && !r.warning && !r.transaction &&
           r.setState.empty();
}

// ---- loading ----

struct Refusal {
    QString message;
};

[[noreturn]] void refuse(const QString& where, const QString& what)
{
    throw Refusal{where + QStringLiteral(": ") + what};
}

QString jsonTypeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("nothing");
    }
}

void onlyKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> allowed)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const bool known = std::any_of(allowed.begin(), allowed.end(),
                                       [&](const char* k) { return it.key() == QLatin1String(k); });
        if (!known)
            refuse(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
}

QJsonObject objectAt(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        refuse(where, QStringLiteral("expected an object, found %1").arg(jsonTypeName(v)));
    return v.toObject();
}

QJsonArray arrayAt(const QJsonValue& v, const QString& where)
{
    if (!v.isArray())
        refuse(where, QStringLiteral("expected an array, found %1").arg(jsonTypeName(v)));
    return v.toArray();
}

QString stringAt(const QJsonValue& v, const QString& where)
{
    if (!v.isString())
        refuse(where, QStringLiteral("expected a string, found %1").arg(jsonTypeName(v)));
    return v.toString();
}

bool boolAt(const QJsonValue& v, const QString& where)
{
    if (!v.isBool())
        refuse(where, QStringLiteral("expected true or false, found %1").arg(jsonTypeName(v)));
    return v.toBool();
}

qint64 integerAt(const QJsonValue& v, const QString& where, qint64 min, qint64 max)
{
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::trunc(d) || d < double(min) || d > double(max)) {
        refuse(where, QStringLiteral("expected a whole number from %1 to %2, found %3")
                          .arg(min)
                          .arg(max)
                          .arg(v.isDouble() ? QString::number(d) : jsonTypeName(v)));
    }
    return qint64(d);
}

QString path(const QString& where, const char* key)
{
    return where + QLatin1Char('.') + QLatin1String(key);
}

QString path(const QString& where, qsizetype index)
{
    return where + QStringLiteral("[%1]").arg(index);
}

// A bind constraint or out value: text, number or NULL.
Value scalarAt(const QJsonValue& v, const QString& where)
{
    if (v.isNull())
        return Value();
    if (v.isString())
        return Value::text(v.toString());
    if (v.isDouble()) {
        const std::optional<QString> n = decimalFromDouble(v.toDouble());
        if (n)
            return numberValue(*n);
    }
    refuse(where, QStringLiteral("expected a string, a number or null, found %1").arg(jsonTypeName(v)));
}

OraError errorAt(const QJsonValue& v, const QString& where, int* offset)
{
    const QJsonObject o = objectAt(v, where);
    onlyKeys(o, where, {"code", "message", "offset"});
    if (!o.contains(QLatin1String("code")))
        refuse(where, QStringLiteral("an error needs a \"code\""));
    const int code = int(integerAt(o.value(QLatin1String("code")), path(where, "code"), 1, 99999999));
    QString message = QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
    if (o.contains(QLatin1String("message")))
        message = stringAt(o.value(QLatin1String("message")), path(where, "message"));
    if (offset) {
        *offset = -1;
        const QJsonValue off = o.value(QLatin1String("offset"));
        if (!off.isUndefined() && !off.isNull())
            *offset = int(integerAt(off, path(where, "offset"), 0, 0x7fffffff));
    } else if (o.contains(QLatin1String("offset"))) {
        refuse(where, QStringLiteral("\"offset\" is not used here"));
    }
    return OraError(code, message);
}

bool columnTypeFromName(const QString& name, ColumnType* type)
{
    static const std::pair<const char*, ColumnType> types[] = {
        {"text", ColumnType::Text}, {"number", ColumnType::Number}, {"date", ColumnType::Date},
        {"long", ColumnType::Long}, {"rowid", ColumnType::RowId},
    };
    for (const auto& [n, t] : types) {
        if (name == QLatin1String(n)) {
            *type = t;
            return true;
        }
    }
    return false;
}

Value cellAt(const QJsonValue& v, const ColumnInfo& column, const QString& where)
{
    if (v.isNull())
        return Value();
    switch (column.type) {
    case ColumnType::Number: {
        std::optional<QString> n;
        if (v.isDouble())
            n = decimalFromDouble(v.toDouble());
        else if (v.isString())
            n = canonicalDecimal(v.toString(), false);
        else
            refuse(where,
                   QStringLiteral("column %1 is a number, found %2").arg(column.name, jsonTypeName(v)));
        if (!n)
            refuse(where, QStringLiteral("column %1 is a number, \"%2\" is not")
                              .arg(column.name,
                                   v.isString() ? cut(v.toString(), 40) : QString::number(v.toDouble())));
        return numberValue(*n);
    }
    case ColumnType::Date: {
        const std::optional<QDateTime> d =
            v.isString() ? parseDateText(v.toString()) : std::optional<QDateTime>();
        if (!d) {
            refuse(where, QStringLiteral("column %1 is a date: expected \"YYYY-MM-DD HH:MM:SS\", found %2")
                              .arg(column.name,
                                   v.isString() ? QLatin1Char('"') + cut(v.toString(), 40) + QLatin1Char('"')
                                                : jsonTypeName(v)));
        }
        return Value::date(*d);
    }
    default:
        if (!v.isString()) {
            refuse(where, QStringLiteral("column %1 is %2: expected a string, found %3")
                              .arg(column.name, columnTypeName(column.type), jsonTypeName(v)));
        }
        return Value::text(v.toString());
    }
}

ResultSet resultSetAt(const QJsonObject& o, const QString& where)
{
    ResultSet rs;
    const QJsonArray columns = arrayAt(o.value(QLatin1String("columns")), path(where, "columns"));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString at = path(path(where, "columns"), i);
        const QJsonObject c = objectAt(columns.at(i), at);
        onlyKeys(c, at, {"name", "type"});
        ColumnInfo info;
        info.name = stringAt(c.value(QLatin1String("name")), path(at, "name"));
        if (info.name.isEmpty())
            refuse(at, QStringLiteral("a column needs a name"));
        if (c.contains(QLatin1String("type"))) {
            const QString type = stringAt(c.value(QLatin1String("type")), path(at, "type"));
            if (!columnTypeFromName(type, &info.type)) {
                refuse(path(at, "type"),
                       QStringLiteral("unknown column type \"%1\" (known: text, number, date, long, rowid)")
                           .arg(cut(type, 40)));
            }
        }
        rs.columns.append(info);
    }
    const QJsonValue rowsValue = o.value(QLatin1String("rows"));
    if (rowsValue.isUndefined())
        return rs;
    const QJsonArray rows = arrayAt(rowsValue, path(where, "rows"));
    rs.rows.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString at = path(path(where, "rows"), r);
        const QJsonArray cells = arrayAt(rows.at(r), at);
        if (cells.size() != rs.columns.size()) {
            refuse(at, QStringLiteral("the row has %1 values for %2 columns")
                           .arg(cells.size())
                           .arg(rs.columns.size()));
        }
        Row row;
        row.reserve(cells.size());
        for (qsizetype c = 0; c < cells.size(); ++c)
            row.push_back(cellAt(cells.at(c), rs.columns.at(c), path(at, c)));
        rs.rows.push_back(std::move(row));
    }
    return rs;
}

// {"NAME": "value"} of "when" and "set": names and values are plain strings.
std::vector<std::pair<QString, QString>> stateValuesAt(const QJsonValue& v, const QString& where)
{
    std::vector<std::pair<QString, QString>> values;
    const QJsonObject o = objectAt(v, where);
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString at = where + QLatin1Char('.') + it.key();
        if (it.key().trimmed().isEmpty())
            refuse(at, QStringLiteral("a state variable needs a name"));
        values.emplace_back(it.key(), stringAt(it.value(), at));
    }
    return values;
}

ReplayResponse responseAt(const QJsonValue& v, const QString& where)
{
    const QJsonObject o = objectAt(v, where);
    onlyKeys(o, where,
             {"columns", "rows", "rowsProcessed", "error", "warning", "output", "out", "cursors",
              "transaction", "block", "lostSession", "set"});
    auto present = [&](const char* key) {
        const QJsonValue x = o.value(QLatin1String(key));
        return !x.isUndefined() && !x.isNull();
    };
    ReplayResponse r;
    if (present("rows") && !present("columns"))
        refuse(where, QStringLiteral("\"rows\" without \"columns\""));
    if (present("columns"))
        r.result = resultSetAt(o, where);
    if (present("rowsProcessed")) {
        r.rowsProcessed = integerAt(o.value(QLatin1String("rowsProcessed")), path(where, "rowsProcessed"), 0,
                                    qint64(1) << 53);
    }
    if (present("error"))
        r.error = errorAt(o.value(QLatin1String("error")), path(where, "error"), &r.errorOffset);
    if (present("warning")) {
        const OraError w = errorAt(o.value(QLatin1String("warning")), path(where, "warning"), nullptr);
        r.warning = OraWarning{w.code(), w.message()};
    }
    if (present("output")) {
        const QJsonArray lines = arrayAt(o.value(QLatin1String("output")), path(where, "output"));
        for (qsizetype i = 0; i < lines.size(); ++i)
            r.output.append(stringAt(lines.at(i), path(path(where, "output"), i)));
    }
    if (present("out")) {
        const QJsonObject out = objectAt(o.value(QLatin1String("out")), path(where, "out"));
        for (auto it = out.begin(); it != out.end(); ++it) {
            const QString at = path(where, "out") + QLatin1Char('.') + it.key();
            if (bindKey(it.key()).isEmpty())
                refuse(at, QStringLiteral("an out variable needs a name"));
            r.out[bindKey(it.key())] = scalarAt(it.value(), at);
        }
    }
    if (present("cursors")) {
        const QJsonObject cursors = objectAt(o.value(QLatin1String("cursors")), path(where, "cursors"));
        for (auto it = cursors.begin(); it != cursors.end(); ++it) {
            const QString at = path(where, "cursors") + QLatin1Char('.') + it.key();
            if (bindKey(it.key()).isEmpty())
                refuse(at, QStringLiteral("a cursor variable needs a name"));
            const QJsonObject c = objectAt(it.value(), at);
            onlyKeys(c, at, {"columns", "rows"});
            if (!c.contains(QLatin1String("columns")))
                refuse(at, QStringLiteral("a cursor needs \"columns\""));
            r.cursors[bindKey(it.key())] = resultSetAt(c, at);
        }
    }
    if (present("transaction"))
        r.transaction = boolAt(o.value(QLatin1String("transaction")), path(where, "transaction"));
    if (present("block"))
        r.block = boolAt(o.value(QLatin1String("block")), path(where, "block"));
    if (present("lostSession"))
        r.lostSession = boolAt(o.value(QLatin1String("lostSession")), path(where, "lostSession"));
    if (present("set")) {
        for (const auto& [name, value] : stateValuesAt(o.value(QLatin1String("set")), path(where, "set")))
            r.setState[name] = value;
    }
    return r;
}

ReplayConnectRule connectRuleAt(const QJsonObject& o, const QString& where)
{
    onlyKeys(o, where, {"connect", "user", "database", "error"});
    if (!boolAt(o.value(QLatin1String("connect")), path(where, "connect")))
        refuse(path(where, "connect"), QStringLiteral("a connect rule says \"connect\": true"));
    ReplayConnectRule rule;
    const QJsonValue user = o.value(QLatin1String("user"));
    if (!user.isUndefined() && !user.isNull())
        rule.user = stringAt(user, path(where, "user"));
    const QJsonValue database = o.value(QLatin1String("database"));
    if (!database.isUndefined() && !database.isNull())
        rule.database = stringAt(database, path(where, "database"));
    const QJsonValue error = o.value(QLatin1String("error"));
    if (!error.isUndefined() && !error.isNull())
        rule.error = errorAt(error, path(where, "error"), nullptr);
    return rule;
}

void statementRuleAt(Scenario& scenario, const QJsonObject& o, const QString& where)
{
    onlyKeys(o, where, {"sql", "match", "binds", "when", "user", "responses"});
    const bool exact = o.contains(QLatin1String("sql"));
    if (exact == o.contains(QLatin1String("match")))
        refuse(where, QStringLiteral("a rule has either \"sql\" or \"match\" (or is a \"connect\" rule)"));
    const QString at = path(where, exact ? "sql" : "match");
    const QString text = stringAt(o.value(exact ? QLatin1String("sql") : QLatin1String("match")), at);
    if (collapseWhitespace(text).isEmpty())
        refuse(at, QStringLiteral("empty statement text"));
    if (!exact) {
        const QRegularExpression re(text);
        if (!re.isValid()) {
            refuse(at, QStringLiteral("invalid regular expression: %1 at offset %2")
                           .arg(re.errorString())
                           .arg(re.patternErrorOffset()));
        }
    }
    ReplayRule& rule = exact ? scenario.expect(text) : scenario.expectMatch(text);

    const QJsonValue binds = o.value(QLatin1String("binds"));
    if (!binds.isUndefined() && !binds.isNull()) {
        const QJsonObject b = objectAt(binds, path(where, "binds"));
        for (auto it = b.begin(); it != b.end(); ++it) {
            const QString bat = path(where, "binds") + QLatin1Char('.') + it.key();
            if (bindKey(it.key()).isEmpty())
                refuse(bat, QStringLiteral("a bind needs a name"));
            if (it.value().isObject()) {
                const QJsonObject m = it.value().toObject();
                onlyKeys(m, bat, {"match"});
                const QString pattern = stringAt(m.value(QLatin1String("match")), path(bat, "match"));
                if (!QRegularExpression(pattern).isValid())
                    refuse(path(bat, "match"), QStringLiteral("invalid regular expression"));
                rule.withBindMatching(it.key(), pattern);
            } else {
                rule.withBind(it.key(), scalarAt(it.value(), bat));
            }
        }
    }
    const QJsonValue user = o.value(QLatin1String("user"));
    if (!user.isUndefined() && !user.isNull()) {
        const QString name = stringAt(user, path(where, "user"));
        if (name.trimmed().isEmpty())
            refuse(path(where, "user"), QStringLiteral("a rule's user names a logon user"));
        rule.forUser(name);
    }
    const QJsonValue when = o.value(QLatin1String("when"));
    if (!when.isUndefined() && !when.isNull()) {
        for (const auto& [name, value] : stateValuesAt(when, path(where, "when")))
            rule.when(name, value);
    }
    const QJsonValue responses = o.value(QLatin1String("responses"));
    if (responses.isUndefined() || responses.isNull())
        return;
    const QJsonArray list = arrayAt(responses, path(where, "responses"));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            rule.then();
        rule.respond(responseAt(list.at(i), path(path(where, "responses"), i)));
    }
}

} // namespace

QString collapseWhitespace(const QString& sql)
{
    return sql.simplified();
}

// ---- ReplayCall and ReplayRule ----

const BindValue* ReplayCall::bind(const QString& name) const
{
    const QString key = bindKey(name);
    for (const BindValue& b : binds) {
        if (bindKey(b.name) == key)
            return &b;
    }
    return nullptr;
}

ReplayRule::ReplayRule(Match match, const QString& text) : m_match(match)
{
    if (match == Match::Exact) {
        m_text = collapseWhitespace(text);
        return;
    }
    m_text = text;
    m_re = QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
    if (!m_re.isValid()) {
        throw OraError(errors::UsageError, QStringLiteral("invalid rule pattern \"%1\": %2 at offset %3")
                                               .arg(cut(text), m_re.errorString())
                                               .arg(m_re.patternErrorOffset()));
    }
}

ReplayRule& ReplayRule::withBind(const QString& name, const Value& value)
{
    m_binds.emplace_back(bindKey(name), value);
    return *this;
}

ReplayRule& ReplayRule::withBindMatching(const QString& name, const QString& pattern)
{
    QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption |
                                       QRegularExpression::DotMatchesEverythingOption);
    if (!re.isValid())
        throw OraError(errors::UsageError,
                       QStringLiteral("invalid bind pattern \"%1\": %2").arg(cut(pattern), re.errorString()));
    m_bindPatterns.emplace_back(bindKey(name), std::move(re));
    return *this;
}

ReplayResponse& ReplayRule::current()
{
    if (m_responses.empty())
        m_responses.emplace_back();
    return m_responses.back();
}

ReplayRule& ReplayRule::returns(const ResultSet& rows)
{
    current().result = rows;
    return *this;
}

ReplayRule& ReplayRule::processes(qint64 rows)
{
    current().rowsProcessed = rows;
    return *this;
}

ReplayRule& ReplayRule::fails(int code, const QString& message, int offset)
{
    current().error = OraError(code, message);
    current().errorOffset = offset;
    return *this;
}

ReplayRule& ReplayRule::prints(const QStringList& lines)
{
    current().output += lines;
    return *this;
}

ReplayRule& ReplayRule::setsOut(const QString& name, const Value& value)
{
    current().out[bindKey(name)] = value;
    return *this;
}

ReplayRule& ReplayRule::setsCursor(const QString& name, const ResultSet& rows)
{
    current().cursors[bindKey(name)] = rows;
    return *this;
}

ReplayRule& ReplayRule::warns(int code, const QString& message)
{
    current().warning = OraWarning{code, message};
    return *this;
}

ReplayRule& ReplayRule::blocks()
{
    current().block = true;
    return *this;
}

ReplayRule& ReplayRule::losesSession()
{
    current().lostSession = true;
    return *this;
}

ReplayRule& ReplayRule::setsTransaction(bool open)
{
    current().transaction = open;
    return *this;
}

ReplayRule& ReplayRule::respond(const ReplayResponse& response)
{
    // A response that then() started and nothing has filled yet is the one being given here.
    if (!m_responses.empty() && isDefault(m_responses.back()))
        m_responses.back() = response;
    else
        m_responses.push_back(response);
    return *this;
}

ReplayRule& ReplayRule::when(const QString& name, const QString& value)
{
    m_when.emplace_back(name, value);
    return *this;
}

ReplayRule& ReplayRule::sets(const QString& name, const QString& value)
{
    current().setState[name] = value;
    return *this;
}

bool ReplayRule::holdsIn(const std::map<QString, QString>& state) const
{
    for (const auto& [name, want] : m_when) {
        const auto it = state.find(name);
        if ((it == state.end() ? QString() : it->second) != want)
            return false;
    }
    return true;
}

ReplayRule& ReplayRule::forUser(const QString& user)
{
    m_user = user.trimmed();
    return *this;
}

ReplayRule& ReplayRule::then()
{
    current();
    m_responses.emplace_back();
    return *this;
}

ReplayRule& ReplayRule::handle(std::function<ReplayResponse(const ReplayCall&)> handler)
{
    m_handler = std::move(handler);
    return *this;
}

namespace {
QString normalizedOf(const ReplayCall& call)
{
    return call.normalized.isEmpty() ? collapseWhitespace(call.sql) : call.normalized;
}
} // namespace

bool ReplayRule::textMatches(const ReplayCall& call) const
{
    const QString text = normalizedOf(call);
    return m_match == Match::Exact ? text.compare(m_text, Qt::CaseInsensitive) == 0
                                   : m_re.match(text).hasMatch();
}

bool ReplayRule::matches(const ReplayCall& call) const
{
    // The edit distance is only for the message about the nearest rule: scenarios with many rules would
    // spend most of their time computing it for every rule that does not match.
    if (!textMatches(call))
        return false;
    if (!m_user.isEmpty() && call.user.compare(m_user, Qt::CaseInsensitive) != 0)
        return false;
    for (const auto& [name, want] : m_binds) {
        const BindValue* b = call.bind(name);
        if (!b || !bindValueMatches(want, b->value))
            return false;
    }
    for (const auto& [name, re] : m_bindPatterns) {
        const BindValue* b = call.bind(name);
        if (!b || b->value.isNull() || !re.match(b->value.toString()).hasMatch())
            return false;
    }
    return true;
}

int ReplayRule::distanceTo(const ReplayCall& call) const
{
    if (textMatches(call))
        return 0;
    const QString text = normalizedOf(call);
    // A pattern is compared as the text it would match literally: escapes and anchors dropped.
    QString target = m_text.left(DistanceTextLimit).toLower();
    if (m_match == Match::Pattern) {
        target.remove(QLatin1Char('\\'));
        target.remove(QLatin1Char('^'));
        target.remove(QLatin1Char('$'));
    }
    // Never 0: the text did not match, however close it is.
    return std::max(1, editDistance(text.left(DistanceTextLimit).toLower(), target));
}

QString ReplayRule::describe() const
{
    QString d = (m_match == Match::Exact ? QStringLiteral("sql: ") : QStringLiteral("match: ")) +
                cut(common::maskSecrets(m_text));
    if (!m_binds.empty() || !m_bindPatterns.empty()) {
        QStringList binds;
        for (const auto& [name, value] : m_binds)
            binds << describeBind(name, value);
        for (const auto& [name, re] : m_bindPatterns)
            binds << name + QStringLiteral(" ~ ") + cut(common::maskSecrets(re.pattern()), 60);
        d += QStringLiteral(" binds: ") + binds.join(QStringLiteral(", "));
    }
    if (!m_user.isEmpty())
        d += QStringLiteral(" user: ") + m_user;
    if (!m_when.empty()) {
        QStringList when;
        for (const auto& [name, value] : m_when)
            when << name + QStringLiteral("=\"") + value + QLatin1Char('"');
        d += QStringLiteral(" when: ") + when.join(QStringLiteral(", "));
    }
    if (m_handler)
        d += QStringLiteral(" (handler)");
    return d;
}

ReplayResponse ReplayRule::next(const ReplayCall& call)
{
    const std::size_t use = std::size_t(m_uses++);
    if (m_handler)
        return m_handler(call);
    if (m_responses.empty())
        return ReplayResponse();
    return m_responses[std::min(use, m_responses.size() - 1)];
}

// ---- Scenario ----

std::shared_ptr<Scenario> Scenario::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return std::shared_ptr<Scenario>();
    };
    if (doc.isNull()) {
        return fail(QStringLiteral("the scenario is not valid JSON: %1 at offset %2")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    }
    try {
        auto scenario = std::make_shared<Scenario>();
        if (!doc.isObject())
            refuse(QStringLiteral("scenario"), QStringLiteral("expected an object with a \"rules\" array"));
        const QJsonObject root = doc.object();
        onlyKeys(root, QStringLiteral("scenario"), {"rules", "serverVersion", "answers"});
        if (root.contains(QLatin1String("answers"))) {
            const QJsonArray list = arrayAt(root.value(QLatin1String("answers")), QStringLiteral("answers"));
            QStringList answers;
            for (qsizetype i = 0; i < list.size(); ++i)
                answers << stringAt(list.at(i), path(QStringLiteral("answers"), i));
            scenario->setAnswers(answers);
        }
        if (root.contains(QLatin1String("serverVersion")))
            scenario->setServerVersion(
                stringAt(root.value(QLatin1String("serverVersion")), QStringLiteral("serverVersion")));
        if (!root.contains(QLatin1String("rules")))
            refuse(QStringLiteral("scenario"), QStringLiteral("no \"rules\" array"));
        const QJsonArray rules = arrayAt(root.value(QLatin1String("rules")), QStringLiteral("rules"));
        for (qsizetype i = 0; i < rules.size(); ++i) {
            const QString where = path(QStringLiteral("rules"), i);
            const QJsonObject o = objectAt(rules.at(i), where);
            if (o.contains(QLatin1String("connect")))
                scenario->expectConnect(connectRuleAt(o, where));
            else
                statementRuleAt(*scenario, o, where);
        }
        return scenario;
    } catch (const Refusal& r) {
        return fail(r.message);
    } catch (const OraError& e) {
        return fail(e.message());
    }
}

std::shared_ptr<Scenario> Scenario::fromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the scenario file %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    QString why;
    std::shared_ptr<Scenario> scenario = fromJson(file.readAll(), &why);
    if (!scenario && error)
        *error = path + QStringLiteral(": ") + why;
    return scenario;
}

ReplayRule& Scenario::expect(const QString& sql)
{
    auto rule = std::make_unique<ReplayRule>(ReplayRule::Match::Exact, sql);
    QMutexLocker lock(&m_mutex);
    m_rules.push_back(std::move(rule));
    return *m_rules.back();
}

ReplayRule& Scenario::expectMatch(const QString& pattern)
{
    auto rule = std::make_unique<ReplayRule>(ReplayRule::Match::Pattern, pattern);
    QMutexLocker lock(&m_mutex);
    m_rules.push_back(std::move(rule));
    return *m_rules.back();
}

void Scenario::expectConnect(const ReplayConnectRule& rule)
{
    QMutexLocker lock(&m_mutex);
    m_connectRules.push_back(rule);
}

void Scenario::setServerVersion(const QString& banner)
{
    QMutexLocker lock(&m_mutex);
    m_banner = banner;
}

QString Scenario::serverVersion() const
{
    QMutexLocker lock(&m_mutex);
    if (m_banner.isEmpty())
        return QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
    return m_banner;
}

std::vector<TranscriptEntry> Scenario::transcript() const
{
    QMutexLocker lock(&m_mutex);
    return m_transcript;
}

QStringList Scenario::executedSql() const
{
    QMutexLocker lock(&m_mutex);
    QStringList sql;
    for (const TranscriptEntry& e : m_transcript) {
        if (e.call == QLatin1String("execute") || e.call == QLatin1String("open"))
            sql << e.sql;
    }
    return sql;
}

QStringList Scenario::unusedRules() const
{
    QMutexLocker lock(&m_mutex);
    QStringList unused;
    for (const auto& rule : m_rules) {
        if (rule->uses() == 0)
            unused << rule->describe();
    }
    return unused;
}

QStringList Scenario::unmatched() const
{
    QMutexLocker lock(&m_mutex);
    return m_unmatched;
}

void Scenario::record(const TranscriptEntry& e)
{
    QMutexLocker lock(&m_mutex);
    m_transcript.push_back(e);
}

// Handlers run under the scenario's lock, one at a time: a handler's table needs no lock of its own, and a
// handler must not call back into the scenario or a backend that replays it.
Scenario::Decision Scenario::decide(const ReplayCall& call)
{
    QMutexLocker lock(&m_mutex);
    Decision d;
    for (const auto& rule : m_rules) {
        if (rule->matches(call) && rule->holdsIn(m_state)) {
            d.matched = true;
            d.response = rule->next(call);
            for (const auto& [name, value] : d.response.setState)
                m_state[name] = value;
            return d;
        }
    }
    if (std::optional<ReplayResponse> builtIn = replaylock::answer(this, call)) {
        d.matched = true;
        d.response = std::move(*builtIn);
        return d;
    }
    if (!m_answers.isEmpty()) {
        d.failure = answersFailure(normalizedOf(call));
        m_unmatched << d.failure;
        return d;
    }

    const QString text = normalizedOf(call);
    d.failure = QStringLiteral("no scenario rule matches: \"%1\"").arg(cut(common::maskSecrets(text)));
    if (!call.binds.empty()) {
        QStringList binds;
        for (const BindValue& b : call.binds)
            binds << describeBind(b.name, b.value);
        d.failure += QStringLiteral(" with binds ") + binds.join(QStringLiteral(", "));
    }
    const ReplayRule* nearest = nullptr;
    int best = 0;
    for (const auto& rule : m_rules) {
        const int distance = rule->distanceTo(call);
        if (!nearest || distance < best) {
            nearest = rule.get();
            best = distance;
        }
    }
    if (!nearest)
        d.failure += QStringLiteral("; the scenario has no statement rules");
    else if (best == 0 && nearest->matches(call))
        d.failure += QStringLiteral("; the statement fits %1, but not the scenario's present state")
                         .arg(nearest->describe());
    else if (best == 0)
        d.failure += QStringLiteral("; the statement fits %1, but not its binds").arg(nearest->describe());
    else
        d.failure += QStringLiteral("; nearest rule: %1").arg(nearest->describe());
    m_unmatched << d.failure;
    return d;
}

void Scenario::setAnswers(const QStringList& answers)
{
    QMutexLocker lock(&m_mutex);
    m_answers = answers;
}

QString Scenario::stateValue(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_state.find(name);
    return it == m_state.end() ? QString() : it->second;
}

// A visitor of a demo typed something the instance was not given: tell them what it can do instead of
// showing rule patterns they never wrote.
QString Scenario::answersFailure(const QString& statement) const
{
    QString text = QCoreApplication::translate(
                       "vexa::db::Scenario",
                       "This instance answers only the statements it was prepared for; it has no answer for "
                       "\"%1\". It can answer:")
                       .arg(cut(common::maskSecrets(statement), 80));
    for (const QString& answer : m_answers)
        text += QStringLiteral("\n- ") + answer;
    return text;
}

std::optional<OraError> Scenario::decideConnect(const ConnectParams& params)
{
    QMutexLocker lock(&m_mutex);
    if (m_connectRules.empty())
        return std::nullopt;
    auto fits = [](const QString& want, const QString& got) {
        return want.isEmpty() || want.compare(got, Qt::CaseInsensitive) == 0;
    };
    for (const ReplayConnectRule& rule : m_connectRules) {
        if (fits(rule.user, params.user) && fits(rule.database, params.database))
            return rule.error;
    }
    return OraError(1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
}

} // namespace vexa::db
