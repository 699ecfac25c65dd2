/*
 * Maintains the stored rows of VEXA_UTIL.VEXA_EXS: it finds rows by filter, lists the script names
 * that match, folds grouped status counts into one line per script, and changes or deletes rows.
 * In every filter the value 'A' switches its condition off. In owner mode a change or query is
 * limited to one owner, trimmed and upper-cased, through :lastnik. Each change runs through
 * changeAndCommit, so all its statements commit together or are all rolled back with rows reported
 * as 0. The statistics are two steps: readStatistics fetches the grouped rows, then
 * aggregateStatistics turns them into display lines.
 */
#include "ScriptMaintenance.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace vexa::scripts {

namespace {

// Each bind set to 'A' makes its condition true. The rowid column is selected along with every
// field, because the update and delete functions below address single rows by rowid.
const QString kFindSql =
    QStringLiteral("SELECT exs.*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs\n"
                   "    WHERE (:skripte='A' or script_name like :skripte) and\n"
                   "           (:stat ='A' or SCRIPT_STAT=:stat) AND\n"
                   "           (:napaka='A' or  instr(script_err,:napaka)<>0 )   AND \n"
                   "           (:filter='A' or vexa_util.getMemoFiltExs(rowid,:filter) ='T')\n"
                   "ORDER BY SCRIPT_NAME,SCRIPT_COUNTER");

// Unlike kFindSql, this matches the error text against upper(script_err). An owner of '*' stands
// for every owner. GROUP BY returns each script name once.
const QString kFilteredScriptsSql =
    QStringLiteral("SELECT  script_name FROM VEXA_UTIL.VEXA_EXS exs\n"
                   "    WHERE \n"
                   "           (:lastnik='*' or SCRIPT_OWNER=:lastnik) and\n"
                   "           SCRIPT_NAME  like :SKRIPTA and\n"
                   "           (:stat='A' or SCRIPT_STAT=:stat) and\n"
                   "           ( :napaka ='A' or  instr( upper(script_err),:napaka)<>0)  and \n"
                   "           ( :filter ='A' or  vexa_util.getMemoFiltExs(rowid,:filter) ='T' )\n"
                   "GROUP  BY SCRIPT_NAME");

// One row per script name, storing date and status, counted in STEVEC. aggregateStatistics then
// merges a script's rows.
const QString kStatSql = QStringLiteral(
    " select /*+ INDEX(vexa_exs, VEXA_EX1)*/ script_name,script_date,script_stat,count(*) stevec "
    "from vexa_util.vexa_exs   where (:skripta='A' or script_name like :skripta)    "
    "group by script_name,script_date,script_stat");
// The owner variant adds the SCRIPT_OWNER column and has no '*' escape, so it always needs
// :lastnik bound.
const QString kStatOwnerSql = QStringLiteral(
    " select /*+ INDEX(vexa_exs, VEXA_EX1)*/ script_owner,script_name,script_date,script_stat,count(*) "
    "stevec "
    "from vexa_util.vexa_exs  where (:skripta='A' or script_name like :skripta)    and script_owner=:lastnik "
    "   group by script_owner,script_name,script_date ,script_stat");

// The owner line of a change in owner mode.
QString ownerRestriction(const MaintenanceScope& scope)
{
    // Both this and bindOwner test scope.ownerMode, so the :lastnik placeholder is present exactly
    // when its bind is added.
    return scope.ownerMode ? QStringLiteral(" and SCRIPT_OWNER=:lastnik") : QString();
}

void bindOwner(db::Statement& st, const MaintenanceScope& scope)
{
    // Trimmed and upper-cased because loadScript writes the owner upper-cased.
    if (scope.ownerMode)
        st.bind(QStringLiteral("lastnik"), db::Value::text(scope.owner.trimmed().toUpper()));
}

// Runs the statements one after another and commits them together; a failure rolls all of them back.
template <typename Each> MaintenanceResult changeAndCommit(db::Session& session, int count, Each each)
{
    MaintenanceResult r;
    try {
        // Statements run in order and the first OraError stops the loop, so later statements never
        // run. With count 0 nothing runs and only the commit happens.
        for (int i = 0; i < count; ++i)
            r.rows += each(i);
        session.commit();
    } catch (const db::OraError& e) {
        try {
            session.rollback();
        } catch (const db::OraError&) {
            // The session is gone; nothing of the change was committed either way.
        }
        r.ok = false;
        r.message = e.message();
        // Rows counted before the failure were rolled back, so none remain changed.
        r.rows = 0;
    }
    return r;
}

// The named binds go first; the owner bind is added only when a scope is passed. The result is the
// statement's own row count.
qint64 executeOne(db::Session& session, const QString& sql,
                  const std::vector<std::pair<QString, db::Value>>& binds,
                  const MaintenanceScope* scope = nullptr)
{
    db::Statement st(session);
    st.setSql(sql);
    for (const auto& [name, value] : binds)
        st.bind(name, value);
    if (scope)
        bindOwner(st, *scope);
    st.execute();
    return st.rowsProcessed();
}

QString columnText(const db::Query& q, const QString& name)
{
    const int i = q.fieldIndex(name);
    // A column the query lacks gives an empty text, for example SCRIPT_OWNER in kStatSql.
    return i < 0 ? QString() : q.value(i).toString();
}

} // namespace

StatementFilter statementFilter(const QString& errorField, const QString& contentField,
                                const QString& scriptField, const QString& statusText)
{
    StatementFilter f;
    // Empty fields become the 'A' sentinel. The content field is tested trimmed but passed on as
    // typed.
    f.error = errorField.isEmpty() ? QStringLiteral("A") : errorField;
    f.content = contentField.trimmed().isEmpty() ? QStringLiteral("A") : contentField;
    // '%' turns the name into a prefix match: "UPD" becomes "UPD%", which matches "UPD_1".
    f.scripts = scriptField.isEmpty() ? QStringLiteral("A") : scriptField + QLatin1Char('%');
    // Only the first letter is kept, upper-cased: "error" becomes "E".
    f.status = statusText.isEmpty() ? QStringLiteral("A") : statusText.left(1).toUpper();
    return f;
}

void openFind(db::Query& query, const StatementFilter& filter)
{
    query.setSql(kFindSql);
    // The query object may be reused, so earlier binds are dropped before the new ones are added.
    query.deleteVariables();
    query.bind(QStringLiteral("skripte"), db::Value::text(filter.scripts));
    query.bind(QStringLiteral("stat"), db::Value::text(filter.status));
    query.bind(QStringLiteral("napaka"), db::Value::text(filter.error));
    query.bind(QStringLiteral("filter"), db::Value::text(filter.content));
    query.open();
}

QStringList filteredScripts(db::Session& session, const MaintenanceScope& scope,
                            const StatementFilter& filter)
{
    db::Query q(session);
    q.setSql(kFilteredScriptsSql);
    q.bind(QStringLiteral("lastnik"),
           db::Value::text(scope.ownerMode ? scope.owner.trimmed().toUpper() : QStringLiteral("*")));
    q.bind(QStringLiteral("SKRIPTA"), db::Value::text(filter.scripts));
    q.bind(QStringLiteral("stat"), db::Value::text(filter.status));
    q.bind(QStringLiteral("napaka"), db::Value::text(filter.error));
    q.bind(QStringLiteral("filter"), db::Value::text(filter.content));
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.value(0).toString();
    return names;
}

// Expects counters in ascending order and returns the index of the last row whose counter is at
// most `found`, or -1 when there are no rows.
int rowOfCounter(const std::vector<int>& counters, int found)
{
    if (counters.empty())
        return -1;
    // Starts at the index the counter would have without gaps, clamped into range. With counters
    // {1,2,5,6} and found 3, it starts at index 2 (value 5), steps back to index 1 (value 2) and
    // returns 1.
    int row = std::clamp(found - 1, 0, int(counters.size()) - 1);
    while (row > 0 && counters[std::size_t(row)] > found)
        --row;
    return row;
}

namespace {

// A storing time as one number that orders by wall-clock date and time. Storing times come from a DATE
// column and carry no zone; comparing the QDateTime values themselves would convert them to UTC, which
// asks the system's zone files on every comparison across a change of summer time.
qint64 wallClockKey(const QDateTime& t)
{
    // Milliseconds since the start of the Julian day count: 86,400,000 per day plus the time of
    // day, so any time on a later day gives a larger key.
    return t.date().toJulianDay() * 86400000 + t.time().msecsSinceStartOfDay();
}

// Equal texts, compared in line: the statistics compare every row's name with the one before.
bool sameText(const QString& a, const QString& b)
{
    // When both strings share the same data the pointer test answers without comparing characters.
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0);
}

// "dd.mm.yyyy hh:mm:ss"
QString statisticsDate(const QDateTime& t)
{
    const QDate day = t.date();
    const QTime time = t.time();
    const int parts[6] = {day.day(), day.month(), day.year(), time.hour(), time.minute(), time.second()};
    // The string starts as zeros and each part is written right to left at a fixed width, so day 5
    // becomes "05".
    QString out(19, QLatin1Char('0'));
    QChar* c = out.data();
    const auto put = [&c](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            c[i] = QLatin1Char(char('0' + value % 10));
        c += digits;
    };
    put(parts[0], 2);
    *c++ = QLatin1Char('.');
    put(parts[1], 2);
    *c++ = QLatin1Char('.');
    put(parts[2], 4);
    *c++ = QLatin1Char(' ');
    put(parts[3], 2);
    *c++ = QLatin1Char(':');
    put(parts[4], 2);
    *c++ = QLatin1Char(':');
    put(parts[5], 2);
    return out;
}

} // namespace

std::vector<StatisticsLine> aggregateStatistics(const std::vector<StatisticsRow>& rows,
                                                const StatisticsFilter& filter)
{
    // counts and seen are indexed 0 to 3 for statuses X, N, E and D. seen separates a zero count
    // from a status with no row, which is shown empty.
    struct Script {
        // Points into `rows`, which this function never changes, so the pointer stays valid until
        // the output is built.
        const StatisticsRow* first = nullptr;  // name and owner
        const QDateTime* latestTime = nullptr; // the row that gave `latest`; null when no row has a time
        qint64 latest = 0;                     // wallClockKey of the latest storing time
        qint64 counts[4] = {0, 0, 0, 0};
        bool seen[4] = {false, false, false, false};
    };
    // A script has a row per status and storing time: a few rows each.
    std::vector<Script> scripts;
    scripts.reserve(rows.size() / 8 + 16);
    QHash<QString, std::size_t> index;
    index.reserve(qsizetype(rows.size() / 8 + 16));
    Script* current = nullptr;
    for (const StatisticsRow& row : rows) {
        // The query returns a script's rows together; only a change of script needs a look-up.
        if (!current || !sameText(current->first->name, row.name) ||
            !sameText(current->first->owner, row.owner)) {
            // The NUL separator keeps the pairs ("AB","C") and ("A","BC") apart. Without an owner,
            // the name alone is the key.
            const QString key = row.owner.isEmpty() ? row.name : row.name + QChar(0) + row.owner;
            const auto it = index.constFind(key);
            std::size_t at = 0;
            if (it == index.constEnd()) {
                at = scripts.size();
                index.insert(key, at);
                scripts.push_back({});
                scripts.back().first = &row;
            } else {
                at = it.value();
            }
            // The pointer is taken again after each push_back. A reallocation only happens on this
            // path, so `current` never dangles.
            current = &scripts[at];
        }
        Script& s = *current;
        // Most rows of a script share its storing time; only a different one is turned into a key.
        if (row.date.isValid() && (!s.latestTime || row.date != *s.latestTime)) {
            const qint64 key = wallClockKey(row.date);
            if (!s.latestTime || key > s.latest) {
                s.latest = key;
                s.latestTime = &row.date;
            }
        }
        // A status that is not exactly one of these four letters is left out of the counts
        // entirely.
        int at = -1;
        if (row.status.size() == 1) {
            switch (row.status.front().unicode()) {
            case 'X':
                at = 0;
                break;
            case 'N':
                at = 1;
                break;
            case 'E':
                at = 2;
                break;
            case 'D':
                at = 3;
                break;
            default:
                break; // a letter the table should not hold has no column
            }
        }
        if (at < 0)
            continue;
        s.counts[at] += row.count;
        s.seen[at] = true;
    }
    std::vector<const Script*> order;
    order.reserve(scripts.size());
    for (const Script& s : scripts) {
        // With no filter set every script is kept. Otherwise a script passes when it has a row of
        // any selected status, even one whose count is 0.
        if (!filter.any() || (filter.notExecuted && s.seen[1]) || (filter.errors && s.seen[2]) ||
            (filter.deleted && s.seen[3]))
            order.push_back(&s);
    }
    // Newest first; a script without a storing time counts as the oldest; then by name descending.
    std::sort(order.begin(), order.end(), [](const Script* a, const Script* b) {
        // A script with a time sorts before one without.
        if (bool(a->latestTime) != bool(b->latestTime))
            return bool(a->latestTime);
        if (a->latest != b->latest)
            return a->latest > b->latest;
        // Equal times are ordered by name descending, then by owner descending.
        if (const int byName = a->first->name.compare(b->first->name))
            return byName > 0;
        return a->first->owner > b->first->owner;
    });
    std::vector<StatisticsLine> out;
    out.reserve(order.size());
    for (const Script* s : order) {
        StatisticsLine line;
        line.reserve(7);
        // Seven columns: name, owner, latest date, then the X, N, E and D counts.
        line << s->first->name << s->first->owner
             << (s->latestTime ? statisticsDate(*s->latestTime) : QString());
        for (int c = 0; c < 4; ++c)
            line << (s->seen[c] ? QString::number(s->counts[c]) : QString());
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<StatisticsRow> readStatistics(db::Session& session, const MaintenanceScope& scope,
                                          const QString& scriptField)
{
    db::Query q(session);
    q.setSql(scope.ownerMode ? kStatOwnerSql : kStatSql);
    q.bind(QStringLiteral("skripta"),
           db::Value::text(scriptField.isEmpty() ? QStringLiteral("A") : scriptField + QLatin1Char('%')));
    bindOwner(q, scope);
    // Rows are fetched 1000 at a time.
    q.setFetchSize(1000);
    q.open();
    std::vector<StatisticsRow> rows;
    // The date column's index is looked up once, outside the loop. A NULL date leaves r.date
    // invalid, which aggregateStatistics treats as no time.
    const int date = q.fieldIndex(QStringLiteral("SCRIPT_DATE"));
    for (; !q.eof(); q.next()) {
        StatisticsRow r;
        // Outside owner mode the owner stays empty, so the statistics key is the name alone.
        r.owner = scope.ownerMode ? columnText(q, QStringLiteral("SCRIPT_OWNER")) : QString();
        r.name = columnText(q, QStringLiteral("SCRIPT_NAME"));
        if (date >= 0 && !q.value(date).isNull())
            r.date = q.value(date).toDateTime();
        r.status = columnText(q, QStringLiteral("SCRIPT_STAT"));
        r.count = q.field(QStringLiteral("STEVEC")).toInt();
        rows.push_back(std::move(r));
    }
    return rows;
}

QString toggledDeletedStatus(const QString& status)
{
    // 'D' goes back to 'N' and every other status becomes 'D', so undeleting never restores an 'X'
    // or 'E'.
    return status == QLatin1String("D") ? QStringLiteral("N") : QStringLiteral("D");
}

MaintenanceResult toggleDeleted(db::Session& session, const QString& rowid, const QString& currentStatus)
{
    return changeAndCommit(session, 1, [&](int) {
        return executeOne(session,
                          QStringLiteral("update VEXA_UTIL.VEXA_EXS set script_stat=:stat where rowid=:rid"),
                          {{QStringLiteral("stat"), db::Value::text(toggledDeletedStatus(currentStatus))},
                           {QStringLiteral("rid"), db::Value::text(rowid)}});
    });
}

MaintenanceResult resetToNotExecuted(db::Session& session, const MaintenanceScope& scope,
                                     const QString& scriptName)
{
    return changeAndCommit(session, 1, [&](int) {
        // Also clears script_err. In owner mode only that owner's rows of the script change.
        return executeOne(session,
                          QStringLiteral("update VEXA_UTIL.VEXA_EXS set script_stat='N',script_err='' "
                                         "where SCRIPT_NAME=:skripta") +
                              ownerRestriction(scope),
                          {{QStringLiteral("skripta"), db::Value::text(scriptName)}}, &scope);
    });
}

MaintenanceResult deleteScript(db::Session& session, const MaintenanceScope& scope, const QString& scriptName)
{
    return deleteScripts(session, scope, {scriptName});
}

MaintenanceResult deleteRows(db::Session& session, const QStringList& rowids)
{
    // All rowids are deleted in one transaction: a failure on any of them undoes the deletes
    // before it.
    return changeAndCommit(session, int(rowids.size()), [&](int i) {
        return executeOne(session, QStringLiteral("DELETE VEXA_UTIL.VEXA_EXS WHERE rowid=:rid"),
                          {{QStringLiteral("rid"), db::Value::text(rowids.at(i))}});
    });
}

MaintenanceResult deleteScripts(db::Session& session, const MaintenanceScope& scope, const QStringList& names)
{
    return changeAndCommit(session, int(names.size()), [&](int i) {
        return executeOne(session,
                          QStringLiteral("DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:skripta") +
                              ownerRestriction(scope),
                          {{QStringLiteral("skripta"), db::Value::text(names.at(i))}}, &scope);
    });
}

MaintenanceResult writeStatementText(db::Session& session, const QString& rowid, const QString& text)
{
    return changeAndCommit(session, 1, [&](int) {
        db::Statement st(session);
        st.setSql(QStringLiteral("update VEXA_UTIL.VEXA_EXS set script_cont=:script_cont where rowid=:rid"));
        // script_cont is declared LongText, as in loadScript's insert.
        st.declareVariable(QStringLiteral("script_cont"), db::BindType::LongText);
        st.setVariable(QStringLiteral("script_cont"), db::Value::text(text));
        st.bind(QStringLiteral("rid"), db::Value::text(rowid));
        st.execute();
        return st.rowsProcessed();
    });
}

} // namespace vexa::scripts
