/*
 * Parses the dates typed into the small panels' boxes, works out the monitor job's first run, and
 * builds or runs the SQL behind the long-query, warning and table-length lists. Only fixed text is
 * spliced into that SQL, and values from the boxes go in as binds. The table lengths take two
 * steps. readTableLengths returns samples ordered by table and then by measurement.
 * tableLengthLines folds each run of one table's samples into overview lines, so it depends on
 * that order.
 */
#include "core/jobs/SmallJobs.h"

#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QRegularExpression>
#include <cmath>

namespace vexa::jobs {

std::optional<QDate> parseBoxDate(const QString& text)
{
    // The static regex is built once and reused by every call. Day and month may have one or two
    // digits, the year must have exactly four, and blanks around the text are allowed.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate takes year, month and day in that order. Text that matches the pattern but names no
    // real day, such as 31.02, gives an invalid QDate and so no result.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> parseBoxDateTime(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2}\\.\\d{1,2}\\.\\d{4})\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The date part goes back through parseBoxDate, so both functions accept the same dates. The
    // hour may have one digit, the minutes need two, and missing seconds count as 0.
    const std::optional<QDate> day = parseBoxDate(m.captured(1));
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    // QTime rejects an hour above 23 and minutes or seconds above 59, so 24:00 gives no result.
    if (!day || !time.isValid())
        return std::nullopt;
    return QDateTime(*day, time);
}

QDateTime monitorFirstRun(const QDateTime& now)
{
    const QTime t = now.time();
    // Seconds are dropped before rounding up to the next boundary: 10:14:59 is minute 614, 614/5 =
    // 122, (122+1)*5 = 615, which is 10:15.
    const int minutes = t.hour() * 60 + t.minute();
    const int next = (minutes / 5 + 1) * 5;
    // Minute 1440 is the next day's midnight, not an hour 24 the server would refuse.
    return QDateTime(now.date(), QTime(0, 0)).addSecs(qint64(next) * 60);
}

QString monitorStartText(const QDateTime& firstRun)
{
    return firstRun.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString longQueriesSql(const QString& ordering)
{
    // Only these fixed clauses ever reach the ORDER BY, so the ordering text itself is never
    // spliced in. The match ignores case, and an unknown name keeps the QU default.
    static const std::pair<const char*, const char*> orders[] = {
        {"QU", "QU"},
        {"executions", "executions desc"},
        {"rowsperexec", "rowsPerExec desc"},
        {"buffergets", "BufferGets desc"},
        {"rowsprocessed", "RowsProcessed desc"},
    };
    QString order = QStringLiteral("QU");
    for (const auto& [name, clause] : orders) {
        if (ordering.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            order = QLatin1String(clause);
    }
    return QStringLiteral("select * from vexa_util.iMon_longQU where upper(qu) like :cond order by ") + order;
}

BoundStatement warningsStatement(const WarningFilter& filter)
{
    BoundStatement st;
    QStringList where;
    // Each condition is added together with its bind, in the same order. A type that is "*" after
    // trimming adds no type condition at all.
    if (filter.type.trimmed() != QLatin1String("*")) {
        where << QStringLiteral("messType=:messType");
        st.binds.emplace_back(QStringLiteral("messType"), db::Value::text(filter.type.trimmed()));
    }
    if (!filter.withDeleted)
        where << QStringLiteral("deleted='N'");
    // The from-date is bound as its midnight, so the whole starting day is included.
    if (filter.from) {
        where << QStringLiteral("writeDate>=:odDatuma");
        st.binds.emplace_back(QStringLiteral("odDatuma"),
                              db::Value::date(QDateTime(*filter.from, QTime(0, 0))));
    }
    st.sql = QStringLiteral(
        "select messType,WriteDate, readDate,Priority, deleted, messTxt from VEXA_UTIL.IMON_WARNING ");
    // With type "*", withDeleted set and no date, no WHERE is written. Type "E" alone, for
    // example, gives "where messType=:messType and deleted='N' ".
    if (!where.isEmpty())
        st.sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + QLatin1Char(' ');
    st.sql += QStringLiteral("ORDER BY Priority,writeDate");
    return st;
}

LengthMode lengthMode(const QString& tableBox)
{
    const QString t = tableBox.trimmed();
    if (t == QLatin1String("*"))
        return LengthMode::AllTables;
    // "X" in either case and an empty box both mean the predefined list. Any other trimmed text is
    // a single-table search.
    if (t.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 || t.isEmpty())
        return LengthMode::Predefined;
    return LengthMode::Single;
}

std::vector<LengthLine> tableLengthLines(const std::vector<LengthSample>& samples, LengthMode mode,
                                         qint64 threshold)
{
    std::vector<LengthLine> out;
    const bool single = mode == LengthMode::Single;
    std::size_t first = 0;
    // Each pass takes one run of consecutive samples of the same table, from first up to but not
    // including end. Runs are found by comparing neighbours, so samples of one table must sit
    // together.
    while (first < samples.size()) {
        std::size_t end = first;
        while (end < samples.size() && samples[end].table == samples[first].table)
            ++end;
        const bool last = end == samples.size();
        const LengthSample& start = samples[first];
        const LengthSample& latest = samples[end - 1];
        // Single mode lists each sample after the first with its position and its increase over
        // the previous sample. The table name appears only on the first of these lines.
        if (single) {
            for (std::size_t i = first + 1; i < end; ++i)
                out.push_back({i == first + 1 ? start.table : QString(), samples[i].recordsText,
                               QString::number(i - first),
                               QString::number(samples[i].records - samples[i - 1].records), QString()});
        }
        // The first sample is the baseline. Samples of 100, 150 and 220 records give 2 weeks, an
        // increase of 120 and an average of llround(120/2) = 60. With one sample, weeks is 0 and
        // the average stays empty.
        const qint64 weeks = qint64(end - first) - 1;
        const qint64 increase = latest.records - start.records;
        // In single mode, every table's summary except the last is listed whatever its increase.
        // The last one, and every summary in the other modes, needs an increase of at least
        // threshold.
        const bool listed = (!single || last) ? increase >= threshold : true;
        if (listed) {
            if (single && last)
                out.push_back({});
            const QString average =
                weeks > 0 ? QString::number(std::llround(double(increase) / double(weeks))) : QString();
            out.push_back({start.table, latest.recordsText, QString::number(weeks), QString::number(increase),
                           average});
        }
        first = end;
    }
    return out;
}

std::vector<LengthSample> readTableLengths(db::Session& session, const QDate& from, const QDate& to,
                                           LengthMode mode, const QString& tables)
{
    // An index stays 0 when the first query returns no row of its kind.
    qint64 startIdx = 0, endIdx = 0;
    {
        db::Query q(session);
        // Row '1' is the last measurement before the first one in the range, which is the
        // baseline. Row '2' is the last measurement inside the range.
        q.setSql(QStringLiteral(
            "select max(idxOfDT) stevec, '1' vrsta  from vexa_util.vexa_dt_main where idxOfDT < (select "
            "min(idxOfDT)  from vexa_util.vexa_dt_main where dateofDT between :DatOD and :DatDO) union "
            "select "
            "max(idxOfDT) stevec,'2' vrsta  from vexa_util.vexa_dt_main where dateofDT between :DatOD and "
            ":DatDO"));
        q.bind(QStringLiteral("DatOD"), db::Value::date(QDateTime(from, QTime(0, 0))));
        q.bind(QStringLiteral("DatDO"), db::Value::date(QDateTime(to, QTime(0, 0))));
        q.open();
        for (; !q.eof(); q.next()) {
            const qint64 idx = q.value(0).toInt();
            if (q.value(1).toString() == QLatin1String("1"))
                startIdx = idx;
            else
                endIdx = idx;
        }
    }
    db::Query q(session);
    // Ordering by table and then by measurement gives the grouping and the baseline-first order
    // that tableLengthLines needs.
    q.setSql(QStringLiteral(
        "select idxofDT, tableOfDT,recOfDT,to_char(recOfDT,'999,999,999') cRrecOfDT  from "
        "vexa_util.vexa_dt_col "
        "where idxOfDT between :iZacetek and :iKonec and (:cVse='*' or  instr( :cTabele,tableOfDT)>0  ) "
        "order by tableOfDT,idxOfDT"));
    q.bind(QStringLiteral("iZacetek"), db::Value::integer(startIdx));
    q.bind(QStringLiteral("iKonec"), db::Value::integer(endIdx));
    // For AllTables, :cVse is "*" and every table passes. Otherwise "-" makes the instr test
    // apply, which keeps rows whose table name occurs anywhere in the tables text.
    q.bind(QStringLiteral("cVse"),
           db::Value::text(mode == LengthMode::AllTables ? QStringLiteral("*") : QStringLiteral("-")));
    q.bind(QStringLiteral("cTabele"), db::Value::text(tables));
    q.setFetchSize(1000);
    q.open();
    std::vector<LengthSample> out;
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()});
    return out;
}

} // namespace vexa::jobs
