/*
 * Reads the lock log and connection tables for the lock panel, and carries out the panel's few
 * changes on the server. Text reads bind a LockStatement through prepare and turn each value into
 * panel text with cellText. historyRange and statisticsStatement check the typed dates and times
 * before any statement is built, and their problem texts come from wrongDate. Changes return a
 * LockChange instead of throwing: carriedOut turns a database error into the message, and
 * eraseConnection does the same for a server answer other than OK. The reads catch nothing, so
 * database errors pass to the caller.
 */
#include "core/jobs/LockMonitor.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/jobs/SmallJobs.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>

namespace vexa::jobs {

namespace {

// Uses the same translation context as the other job sources, so a text shared with them gets one
// translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::jobs", text);
}

// A date value becomes "dd.MM.yyyy HH:mm:ss" text, to the second. Every other kind uses the
// value's own text form.
QString cellText(const db::Value& v)
{
    if (v.kind() == db::Value::Kind::Date)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return v.toString();
}

// Puts the statement text and every bind on the query before it is opened. The fetch size of 1000
// rows applies to every read that goes through here.
void prepare(db::Query& q, const LockStatement& statement)
{
    q.setSql(statement.sql);
    for (const auto& [name, value] : statement.binds)
        q.bind(name, value);
    q.setFetchSize(1000);
}

// Executes a statement or PL/SQL block that returns no rows.
void runPlain(db::Session& session, const QString& sql)
{
    db::Statement st(session);
    st.setSql(sql);
    st.execute();
}

// Returns the first column of the first row, or 0 when the query yields no row.
qint64 firstCount(db::Session& session, const QString& sql)
{
    db::Query q(session);
    q.setSql(sql);
    q.open();
    return q.eof() ? 0 : q.value(0).toInt();
}

// The wrong-date text naming the box, as every typed date or time is refused.
QString wrongDate(const QString& box, const QString& text)
{
    // The box label is trimmed and the text is kept as typed, so "Ura od :" and "25:00" give
    // "Wrong DATE ! (Ura od : 25:00)" before translation.
    return tr("Wrong DATE !") + QStringLiteral(" (") + box.trimmed() + QLatin1Char(' ') + text +
           QLatin1Char(')');
}

// A change that reports the server's refusal instead of throwing it.
LockChange carriedOut(const std::function<void()>& change)
{
    LockChange r;
    // Only a db::OraError is caught; anything else the change throws passes to the caller. ok is
    // set only when the change returns normally.
    try {
        change();
    } catch (const db::OraError& e) {
        r.message = e.message();
        return r;
    }
    r.ok = true;
    return r;
}

std::optional<int> boxNumber(const QString& text, int least, int most)
{
    bool ok = false;
    // toInt fails on empty or non-digit text, and the bounds are inclusive: with 0..59, " 59 "
    // gives 59 while "60" and "" give nothing.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < least || n > most)
        return std::nullopt;
    return n;
}

} // namespace

TextRows readTextRows(db::Session& session, const LockStatement& statement, int maxRows)
{
    db::Query q(session);
    prepare(q, statement);
    q.open();
    TextRows out;
    // Column names come from the opened query, so they are filled even when no row follows.
    for (const db::ColumnInfo& c : q.columns())
        out.columns << c.name;
    // A maxRows of zero or less reads to the end. With 50, the loop stops once 50 rows are kept
    // and the rest are not fetched.
    for (; !q.eof() && (maxRows <= 0 || int(out.rows.size()) < maxRows); q.next()) {
        QStringList cells;
        for (const db::Value& v : q.row())
            cells << cellText(v);
        out.rows.push_back(std::move(cells));
    }
    return out;
}

ConnectionSummary listConnections(db::Session& session, bool alarms)
{
    // The block runs first on the same session, so the counts below see the table after it.
    runPlain(session, alarms ? QStringLiteral("begin kalm.pcksemaphor.notifyShow; end;")
                             : QStringLiteral("begin kalm.pcksemaphor.showAllSemaphor; end;"));
    db::Query q(session);
    // Alarm rows are grouped by the pipe name from its sixth character on, and semaphore rows by
    // their connection column. Both come ordered by count, largest first.
    q.setSql(alarms
                 ? QStringLiteral("  select * from    (select substr(pipename,6) conn,count(*) stevilo from "
                                  "kalm.vexa_alm      group by substr(pipename,6))order by stevilo desc ")
                 : QStringLiteral("  select * from    (select conn_sem conn,count(*) stevilo from "
                                  "kalm.vexasemaphor      group by conn_sem)order by stevilo desc "));
    q.open();
    ConnectionSummary s;
    for (; !q.eof(); q.next())
        s.lines << QStringLiteral("conn:") + q.value(0).toString() + QStringLiteral(" : ") +
                       q.value(1).toString();
    // The total is a separate count over the whole table, not a sum of the lines.
    s.total = firstCount(session, alarms ? QStringLiteral("select count(*) stevilo from kalm.vexa_alm")
                                         : QStringLiteral("select count(*) stevilo from kalm.vexasemaphor"));
    return s;
}

std::optional<NewestLogTime> newestLogTime(db::Session& session)
{
    // TIME is the newest lockdate less 15/1440 of a day, which is 15 minutes, so a newest row at
    // 10:05 gives "09:50".
    const QString head = QStringLiteral(
        "to_char(max(vexa_util.vexa_lock.lockdate) -(15/1440),'HH24:MI') as TIME, "
        "to_char(max(vexa_util.vexa_lock.lockdate),'DD.MM.YYYY') as LDATE from vexa_util.vexa_lock");
    const QString hinted = QStringLiteral("select /*+ first_rows */") + head;
    // Today's rows are found at once on a large log; the wider looks only when today has none.
    const QStringList tries = {
        hinted + QStringLiteral(" where trunc(lockdate)>=trunc(sysdate) "),
        hinted + QStringLiteral(" where trunc(lockdate)>=trunc(sysdate)-30"),
        hinted + QStringLiteral(" where trunc(lockdate)>=trunc(sysdate)-365"),
        QStringLiteral("select ") + head,
    };
    // Each try opens its own query. A max over no rows still yields one row with nulls, so the
    // empty LDATE test below is what moves on to the next, wider try.
    for (const QString& sql : tries) {
        db::Query q(session);
        q.setSql(sql);
        q.open();
        if (!q.eof() && !q.field(QStringLiteral("LDATE")).toString().isEmpty())
            return NewestLogTime{q.field(QStringLiteral("TIME")).toString(),
                                 q.field(QStringLiteral("LDATE")).toString()};
    }
    // Reached only when even the unfiltered try finds no date, that is, when the log is empty.
    return std::nullopt;
}

std::optional<QTime> parseBoxTime(const QString& text)
{
    const QString t = text.trimmed();
    // The longer format is tried first. " 7:05 " is trimmed and taken by "H:mm" as 07:05, while
    // "25:00" fits neither format.
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

HistoryRange historyRange(const HistoryBoxes& b)
{
    HistoryRange r;
    // The checks stop at the first problem, in this order: empty date, empty start time, bad date,
    // bad start time, bad end time.
    if (b.date.trimmed().isEmpty()) {
        r.problem = QStringLiteral("Datum ne sme biti prazen!");
        return r;
    }
    if (b.timeFrom.trimmed().isEmpty()) {
        r.problem = QStringLiteral("Ura od ne sme biti prazna!");
        return r;
    }
    const std::optional<QDate> date = parseBoxDate(b.date);
    if (!date) {
        r.problem = wrongDate(tr("Date :"), b.date);
        return r;
    }
    const std::optional<QTime> from = parseBoxTime(b.timeFrom);
    if (!from) {
        r.problem = wrongDate(QStringLiteral("Ura od :"), b.timeFrom);
        return r;
    }
    r.from = QDateTime(*date, *from);
    // For example, a start of 23:30 with an end of 01:15 gives 01:15 on the next day, while an end
    // of 23:45 stays on the same day.
    if (!b.timeTo.trimmed().isEmpty()) {
        const std::optional<QTime> to = parseBoxTime(b.timeTo);
        if (!to) {
            r.problem = wrongDate(QStringLiteral("Ura do :"), b.timeTo);
            return r;
        }
        // The end lies on the start's day; an end before the start means the next day.
        r.to = QDateTime(*to < *from ? date->addDays(1) : *date, *to);
    }
    return r;
}

std::vector<LockLogRow> readLogRows(db::Session& session, const LockStatement& statement)
{
    db::Query q(session);
    prepare(q, statement);
    q.open();
    // Columns are found by name once, so the statement may carry them in any order or among other
    // columns.
    const int date = q.fieldIndex(QStringLiteral("LOCKDATE"));
    const int message = q.fieldIndex(QStringLiteral("LOCKMESS"));
    const int response = q.fieldIndex(QStringLiteral("LOCKRESP"));
    std::vector<LockLogRow> rows;
    std::vector<db::Row> batch;
    while (true) {
        batch.clear();
        // Rows arrive in batches of 1000, and a shorter batch is taken as the last. So 2500 rows
        // take three rounds, and exactly 2000 take a third, empty one.
        const int n = q.takeRows(1000, batch);
        for (const db::Row& r : batch)
            rows.push_back({cellText(r.at(std::size_t(date))), r.at(std::size_t(message)).toString(),
                            r.at(std::size_t(response)).toString()});
        if (n < 1000)
            break;
    }
    return rows;
}

StatisticsStatement statisticsStatement(const StatisticsFilter& f)
{
    StatisticsStatement r;
    // The checks run date, start, end, then count; the first failure fills problem and leaves the
    // statement empty.
    const std::optional<QDate> date = parseBoxDate(f.date);
    if (!date) {
        r.problem = wrongDate(tr("Date:"), f.date);
        return r;
    }
    const auto fromHour = boxNumber(f.fromHour, 0, 23), fromMinute = boxNumber(f.fromMinute, 0, 59);
    const auto toHour = boxNumber(f.toHour, 0, 23), toMinute = boxNumber(f.toMinute, 0, 59);
    // Hour and minute are checked together and reported as typed, so "24" and "00" give the
    // problem text with "24:00".
    if (!fromHour || !fromMinute) {
        r.problem = wrongDate(tr("From:"), f.fromHour + QLatin1Char(':') + f.fromMinute);
        return r;
    }
    if (!toHour || !toMinute) {
        r.problem = wrongDate(tr("To:"), f.toHour + QLatin1Char(':') + f.toMinute);
        return r;
    }
    // An empty count box counts as 0; otherwise it must be a whole number from 0 to 2000000000.
    const auto least = boxNumber(f.least.trimmed().isEmpty() ? QStringLiteral("0") : f.least, 0, 2000000000);
    if (!least) {
        r.problem = tr("Nr.:") + QLatin1Char(' ') + tr("is a whole number, not \"%1\".").arg(f.least);
        return r;
    }
    const QString day = date->toString(QStringLiteral("dd.MM.yyyy"));
    // Builds the text the statement compares against: hour 9 and minute 5 give the day followed by
    // " 09:05". The zero padding matters because the comparison is on text.
    auto moment = [&day](int h, int m) {
        return day + QLatin1Char(' ') +
               QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    };
    LockStatement& st = r.statement;
    // Both bounds carry the same day, so comparing the formatted text orders the rows by hour and
    // minute, with both ends inclusive. The D/N flags select messages starting with A, the others,
    // or both, and tip chooses whether a minute needs at least or at most stev rows.
    st.sql = QStringLiteral(
        "select to_char(lockDate,'DD.MM.YYYY HH24:MI') cas, count(*) stevilo from vexa_util.vexa_lock where "
        "to_char(lockdate,'DD.MM.YYYY HH24:MI')>=:datumOd and to_char(lockDate,'DD.MM.YYYY "
        "HH24:MI')<=:datumDo "
        "and (  (:tipAlarm='D' and substr(lockmess,1,1)='A' )  or (:tipSem='D' and substr(lockmess,1,1)<>'A' "
        ")  "
        ") group by to_char(lockDate,'DD.MM.YYYY HH24:MI') having (:tip='VECJE' and  count(*)>=:stev) or "
        "(:tip='MANJSE' and count(*)<=:stev) ");
    st.binds = {
        {QStringLiteral("datumOd"), db::Value::text(moment(*fromHour, *fromMinute))},
        {QStringLiteral("datumDo"), db::Value::text(moment(*toHour, *toMinute))},
        {QStringLiteral("tipAlarm"), db::Value::text(f.alarms ? QStringLiteral("D") : QStringLiteral("N"))},
        {QStringLiteral("tipSem"), db::Value::text(f.semaphores ? QStringLiteral("D") : QStringLiteral("N"))},
        {QStringLiteral("tip"),
         db::Value::text(f.atLeast ? QStringLiteral("VECJE") : QStringLiteral("MANJSE"))},
        {QStringLiteral("stev"), db::Value::integer(*least)},
    };
    return r;
}

std::vector<MinuteCount> readStatistics(db::Session& session, const LockStatement& statement)
{
    db::Query q(session);
    prepare(q, statement);
    q.open();
    std::vector<MinuteCount> out;
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toString(), q.value(1).toInt()});
    // The minutes as text sort as the day runs: the statement has one day and leaves the order open.
    std::sort(out.begin(), out.end(),
              [](const MinuteCount& a, const MinuteCount& b) { return a.minute < b.minute; });
    return out;
}

LockChange deleteLogBefore(db::Session& session, const QDate& before)
{
    // The delete and the commit run inside one carriedOut, so a refused delete is reported and the
    // commit is never reached.
    return carriedOut([&session, &before] {
        db::Statement st(session);
        st.setSql(QStringLiteral("delete vexa_util.vexa_lock where lockDate<:datum"));
        // Rows from midnight of the given day onward are kept; rows of earlier days are deleted.
        st.bind(QStringLiteral("datum"), db::Value::date(QDateTime(before, QTime(0, 0))));
        st.execute();
        session.commit();
    });
}

LockChange truncateLog(db::Session& session)
{
    // Truncate is DDL in Oracle and commits on its own, so no commit follows here.
    return carriedOut(
        [&session] { runPlain(session, QStringLiteral("truncate table vexa_util.vexa_lock")); });
}

LockChange eraseConnection(db::Session& session, const QString& connection)
{
    LockChange r;
    QString answer;
    try {
        db::Statement st(session);
        // The procedure answers through RETVRED, and only the exact text OK counts as success.
        st.setSql(QStringLiteral("begin kalm.PCKSEMAPHOR.CLOSEALLCONN(:conn,:RETVRED); end;"));
        st.bind(QStringLiteral("conn"), db::Value::text(connection));
        st.declareVariable(QStringLiteral("RETVRED"), db::BindType::Text, db::BindDirection::Out);
        st.execute();
        answer = st.variable(QStringLiteral("RETVRED")).toString();
    } catch (const db::OraError& e) {
        // A database error goes down the same path as a refusing answer and is reported in the
        // same message form.
        answer = e.message();
    }
    if (answer != QLatin1String("OK")) {
        r.message = QStringLiteral("Brisanje zaklepanja ni uspešno: %1").arg(answer);
        return r;
    }
    r.ok = true;
    return r;
}

std::vector<LockingModeRow> readLockingModeRows(db::Session& session)
{
    db::Query q(session);
    q.setSql(
        QStringLiteral("select rowid, sifra007, app__007, userdef1, wksid107, sifrax31, val1_107, sifra107 "
                       "from KALM.PR107PAR where ATTR_007 = 'aiLockingMode' and STAT_107 = '1'"));
    q.open();
    std::vector<LockingModeRow> rows;
    // Columns are read by position, in the order the select lists them and LockingModeRow declares
    // them, so val1_107 lands in mode.
    for (; !q.eof(); q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                        q.value(6).toString(), q.value(7).toString()});
    return rows;
}

} // namespace vexa::jobs
