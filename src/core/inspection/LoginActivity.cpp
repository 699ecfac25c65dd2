/*
 * Reads the login-activity list from a server package through a returned cursor, maps its columns
 * onto the fixed LoginRow layout and, when asked, folds consecutive rows of one user or station
 * into a single summed row. loadLoginActivity feeds every cursor row to a LoginSummer. The summer
 * keeps the last row as an open group whose sums stay numbers until rows() or a new group writes
 * them out, and the loader can hand an early first screen to the caller. checkConnections compares
 * logged-in rows against v$session and marks the vanished ones "K", both on the server and in the
 * rows.
 */
#include "LoginActivity.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <set>
#include <tuple>

namespace vexa::inspection {

namespace {

// The cursor's column for each grid column; the count and the module are built.
const char* const kCursorColumns[kLoginColumns] = {nullptr,
                                                   "log_ruvUser",
                                                   "log_osUser",
                                                   "log_station",
                                                   "log_dateFrom",
                                                   "log_dateTo",
                                                   "log_terminate",
                                                   nullptr,
                                                   "log_time",
                                                   "log_loginfrom",
                                                   "log_block_gets",
                                                   "log_block_changes",
                                                   "log_consistent_gets",
                                                   "log_consistent_changes",
                                                   "log_physical_reads",
                                                   "log_conn",
                                                   "log_counter"};

// The columns added up within a group; m_sums and the values array in add use the same order, so
// index i always refers to kSummed[i].
const int kSummed[] = {lcDuration,       lcBlockGets,         lcBlockChanges,
                       lcConsistentGets, lcConsistentChanges, lcPhysicalReads};

// Reads a cell as a number: blank counts as 0 and a decimal comma is accepted, so " 2,5 " gives
// 2.5; anything else fails.
bool number(const QString& s, double* out)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = t.toDouble(&ok);
    if (!ok)
        *out = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

QString numberText(double v)
{
    // Up to 15 significant digits, so 17.5 prints as "17.5" and 3 as "3", with no fraction.
    return QString::number(v, 'g', 15);
}

QString likeOrAll(const QString& box)
{
    // The package takes "ALL" for no filter and a prefix pattern otherwise: "AB" becomes "AB%".
    return box.isEmpty() ? QStringLiteral("ALL") : box + QLatin1Char('%');
}

} // namespace

QString loginCell(const LoginRow& row, int column)
{
    // Only the module column is composed: module "M1" with version "2" shows as "M1  2", and an
    // empty pair shows nothing.
    if (column != lcModule)
        return row[std::size_t(column)];
    if (row[lcModule].isEmpty() && row[lcVersion].isEmpty())
        return {};
    return row[lcModule] + QStringLiteral("  ") + row[lcVersion];
}

LoginSummer::Added LoginSummer::add(LoginRow row)
{
    const bool loggedIn = row[lcStatus] == QLatin1String("P");
    // Without summing each row stands alone with count 1; a logged-in row has its block and read
    // statistics blanked, though its duration is kept.
    if (m_sum == LoginSum::None) {
        row[lcCount] = QStringLiteral("1");
        if (loggedIn) {
            for (int c = lcBlockGets; c <= lcPhysicalReads; ++c)
                row[std::size_t(c)].clear();
        }
        m_rows.push_back(std::move(row));
        return {};
    }
    if (loggedIn)
        return {};
    // A group is a run of equal keys compared against the last row, so rows must arrive sorted by
    // user or station; a key that comes back after another key opens a second group.
    const int key = m_sum == LoginSum::ByUser ? lcUser : lcStation;
    if (m_rows.empty() || m_rows.back()[std::size_t(key)] != row[std::size_t(key)]) {
        // A new key closes the previous group. The new row becomes the head of its own group, with
        // count 1 and with the columns that can differ across the group cleared: status, module,
        // version and the other key columns.
        writeSums();
        row[lcCount] = QStringLiteral("1");
        row[lcStatus].clear();
        row[lcModule].clear();
        row[lcVersion].clear();
        if (m_sum == LoginSum::ByUser) {
            row[lcStation].clear();
        } else {
            row[lcUser].clear();
            row[lcOsUser].clear();
        }
        m_rows.push_back(std::move(row));
        return {};
    }
    LoginRow& sum = m_rows.back();
    // m_rows.size() is the 1-based grid row of the group being summed, which is the row named in
    // the message.
    const auto notANumber = [this] {
        return Added{false, QCoreApplication::translate("vexa::inspection::LoginActivity",
                                                        "Row %1: the values cannot be added")
                                .arg(m_rows.size())};
    };
    if (!m_summing) {
        // The group's first row is read as numbers when the second one arrives.
        for (std::size_t i = 0; i < std::size(kSummed); ++i) {
            if (!number(sum[std::size_t(kSummed[i])], &m_sums[i]))
                return notANumber();
        }
        // The count comes from the head row, which is "1" as set when the group opened.
        m_count = sum[lcCount].toLongLong();
    }
    // Every value of the row is parsed before any is added, so a failing row leaves the sums as
    // they were.
    double values[std::size(kSummed)];
    for (std::size_t i = 0; i < std::size(kSummed); ++i) {
        if (!number(row[std::size_t(kSummed[i])], &values[i]))
            return notANumber();
    }
    // Example: durations 10, 5 and "2,5" in one group give m_sums 10 after the head is read, 15
    // after the second row and 17.5 after the third, with m_count 3; writeSums later stores "17.5"
    // and "3".
    for (std::size_t i = 0; i < std::size(kSummed); ++i)
        m_sums[i] += values[i];
    ++m_count;
    m_summing = true;
    // The group's end date follows its latest row, while its start date stays that of the head.
    sum[lcDateTo] = row[lcDateTo];
    return {};
}

void LoginSummer::writeSums()
{
    // A group that never got a second row keeps its texts as they came; m_summing is cleared so
    // that the sums are written only once.
    if (!m_summing || m_rows.empty())
        return;
    LoginRow& sum = m_rows.back();
    for (std::size_t i = 0; i < std::size(kSummed); ++i)
        sum[std::size_t(kSummed[i])] = numberText(m_sums[i]);
    sum[lcCount] = QString::number(m_count);
    m_summing = false;
}

std::vector<LoginRow>& LoginSummer::rows()
{
    // The open group's sums are written first, so callers see text that includes every row added.
    writeSums();
    return m_rows;
}

std::size_t LoginSummer::finishedRows() const
{
    // With summing, the last row's group may still grow.
    if (m_sum == LoginSum::None || m_rows.empty())
        return m_rows.size();
    return m_rows.size() - 1;
}

LoginCall loginCall(const LoginFilter& filter)
{
    LoginCall c;
    c.sum = filter.sum;
    c.terminate = filter.status;
    c.dateFrom = filter.dateFrom.toString(QStringLiteral("dd.MM.yyyy"));
    // A valid inactive-since date overrides status, summing and start date: status "?", summed by
    // user, counted from that date.
    if (filter.inactiveSince.isValid()) {
        c.terminate = QStringLiteral("?");
        c.sum = LoginSum::ByUser;
        c.dateFrom = filter.inactiveSince.toString(QStringLiteral("dd.MM.yyyy"));
    }
    c.userRuv = likeOrAll(filter.user);
    c.postaja = likeOrAll(filter.station);
    c.modul = likeOrAll(filter.module);
    c.notEQ = filter.notEqual ? QStringLiteral("D") : QStringLiteral("N");
    c.ord = filter.order.isEmpty() ? QStringLiteral("UPORABNIK") : filter.order;
    return c;
}

LoginActivityResult loadLoginActivity(db::Session& session, const LoginFilter& filter,
                                      const std::atomic<bool>& stop,
                                      const std::function<void(qint64)>& progress,
                                      const std::function<void(std::vector<LoginRow>)>& firstScreen)
{
    LoginActivityResult r;
    const LoginCall c = loginCall(filter);
    try {
        db::Statement st(session);
        st.setSql(QStringList{QStringLiteral("begin"),
                              QStringLiteral("kalm.pckVexaLog.getTerminate(:terminate,:dateFrom,:userRuv,:"
                                             "postaja,:modul,:notEQ,:ord,:curs);"),
                              QStringLiteral("end;")});
        st.bind(QStringLiteral("terminate"), db::Value::text(c.terminate));
        st.bind(QStringLiteral("dateFrom"), db::Value::text(c.dateFrom));
        st.bind(QStringLiteral("userRuv"), db::Value::text(c.userRuv));
        st.bind(QStringLiteral("postaja"), db::Value::text(c.postaja));
        st.bind(QStringLiteral("modul"), db::Value::text(c.modul));
        st.bind(QStringLiteral("notEQ"), db::Value::text(c.notEQ));
        st.bind(QStringLiteral("ord"), db::Value::text(c.ord));
        st.declareVariable(QStringLiteral("curs"), db::BindType::Cursor, db::BindDirection::Out);
        st.execute();
        std::unique_ptr<db::Query> q = st.takeCursor(QStringLiteral("curs"));
        int index[kLoginColumns];
        // Every mapped column must exist in the cursor, or the load fails naming it; count and
        // module have no cursor column and get -1.
        for (int col = 0; col < kLoginColumns; ++col) {
            index[col] = kCursorColumns[col] ? q->fieldIndex(QString::fromLatin1(kCursorColumns[col])) : -1;
            if (kCursorColumns[col] && index[col] < 0) {
                r.message = QCoreApplication::translate("vexa::inspection::LoginActivity",
                                                        "The login list has no column %1")
                                .arg(QString::fromLatin1(kCursorColumns[col]));
                return r;
            }
        }
        // Module and version are optional: when one is missing its cell stays empty.
        const int module = q->fieldIndex(QStringLiteral("log_module"));
        const int version = q->fieldIndex(QStringLiteral("log_version"));
        LoginSummer summer(c.sum);
        qint64 read = 0;
        bool firstScreenSent = false;
        for (; !q->eof(); q->next()) {
            // A stop keeps the rows read so far; ok is then false, with stopped set.
            if (stop.load()) {
                r.stopped = true;
                r.message = QCoreApplication::translate("vexa::inspection::LoginActivity", "Stopped");
                break;
            }
            LoginRow row;
            for (int col = 0; col < kLoginColumns; ++col) {
                // NULL values stay empty strings.
                if (index[col] >= 0 && !q->value(index[col]).isNull())
                    row[std::size_t(col)] = q->value(index[col]).toString();
            }
            if (module >= 0)
                row[lcModule] = q->value(module).toString();
            if (version >= 0)
                row[lcVersion] = q->value(version).toString();
            const LoginSummer::Added added = summer.add(std::move(row));
            // On a value that cannot be summed, the rows read so far come back with their sums
            // written, and ok stays false.
            if (!added.ok) {
                r.message = added.message;
                r.rows = std::move(summer.rows());
                return r;
            }
            // The first 100 rows are copied out once they can no longer change. With summing this
            // needs 101 rows, so each of the first 100 has had its sums written by the group
            // change that followed it.
            if (firstScreen && !firstScreenSent && summer.finishedRows() >= kLoginFirstScreen) {
                firstScreenSent = true;
                const std::vector<LoginRow>& soFar = summer.rowsSoFar();
                firstScreen(std::vector<LoginRow>(soFar.begin(), soFar.begin() + kLoginFirstScreen));
            }
            // read counts cursor rows, not grid rows, and progress is reported every 1000 of them.
            if (progress && (++read % 1000) == 0)
                progress(read);
        }
        r.rows = std::move(summer.rows());
    } catch (const db::OraError& e) {
        r.message = e.message();
        return r;
    }
    r.ok = !r.stopped;
    return r;
}

bool sessionExists(db::Session& session, const LoginRow& row)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("select count(*) obstaja from v$session"),
                         QStringLiteral("where sid=:povezava and  userName=:userName and"),
                         QStringLiteral("           logon_time=to_date(:datum,'DD.MM.YYYY HH24:MI:SS')")});
    q.bind(QStringLiteral("povezava"), db::Value::text(row[lcConnection]));
    q.bind(QStringLiteral("userName"), db::Value::text(row[lcOsUser]));
    q.bind(QStringLiteral("datum"), db::Value::text(row[lcLoginFrom]));
    q.open();
    // The logon time must match lcLoginFrom in the DD.MM.YYYY HH24:MI:SS form, and the row's
    // lcOsUser is compared with the userName of v$session.
    return !q.eof() && q.value(0).toInt() > 0;
}

CheckConnectionsResult checkConnections(db::Session& session, std::vector<LoginRow>& rows,
                                        const std::atomic<bool>& stop)
{
    CheckConnectionsResult r;
    std::vector<std::size_t> gone;
    try {
        // Every session is read once into a set of (sid, username, logon time text), so each row
        // is checked by lookup instead of by one query per row; the logon time uses the same text
        // form as lcLoginFrom.
        std::set<std::tuple<QString, QString, QString>> live;
        db::Query q(session);
        q.setSql(QStringLiteral(
            "select sid, username, to_char(logon_time,'DD.MM.YYYY HH24:MI:SS') logon_time from v$session"));
        q.setFetchSize(500);
        for (q.open(); !q.eof(); q.next())
            live.insert({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LoginRow& row = rows[i];
            if (row[lcStatus] == QLatin1String("P") &&
                !live.count({row[lcConnection], row[lcOsUser], row[lcLoginFrom]}))
                gone.push_back(i);
        }
        // The savepoint lets a failure undo these marks alone.
        if (!gone.empty())
            db::executePlain(session, QStringLiteral("savepoint vexa_log_marks"));
        db::Statement mark(session);
        mark.setSql(QStringList{
            QStringLiteral("declare"), QStringLiteral("  rez VARCHAR2(100);"), QStringLiteral("begin"),
            QStringLiteral("  rez:=kalm.pckVexaLog.logOut(:stevec,:status);"), QStringLiteral("end;")});
        mark.declareVariable(QStringLiteral("stevec"), db::BindType::Integer);
        mark.declareVariable(QStringLiteral("status"), db::BindType::Text);
        // gone holds row indices in ascending order, so after a stop its first r.marked entries
        // are exactly the rows that were marked.
        for (std::size_t i : gone) {
            if (stop.load()) {
                r.message = QCoreApplication::translate("vexa::inspection::LoginActivity", "Stopped");
                break;
            }
            mark.setVariable(QStringLiteral("stevec"), db::Value::integer(rows[i][lcCounter].toLongLong()));
            mark.setVariable(QStringLiteral("status"), db::Value::text(QStringLiteral("K")));
            mark.execute();
            ++r.marked;
        }
        // Left open, the marks would be dropped by the next Rollback of any window on this session.
        if (r.marked > 0)
            session.commit();
    } catch (const db::OraError& e) {
        r.message = e.message();
        // Only the marks go; other work pending on the main session stays as it was.
        if (r.marked > 0) {
            try {
                db::executePlain(session, QStringLiteral("rollback to savepoint vexa_log_marks"));
            } catch (const db::OraError&) {
            }
        }
        // After a failure no row is changed, because the rows are updated only after the try
        // block.
        r.marked = 0;
        return r;
    }
    // The rows change only after the marks have succeeded. A stop part way still commits the marks
    // made and updates those rows, but leaves ok false.
    for (int n = 0; n < r.marked; ++n)
        rows[gone[std::size_t(n)]][lcStatus] = QStringLiteral("K");
    r.ok = r.message.isEmpty();
    return r;
}

} // namespace vexa::inspection
