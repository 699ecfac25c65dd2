#pragma once

#include "core/jobs/LockLog.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The reads and changes of the lock panel that go beyond the statements of the lock log: the lists it shows
// as text rows, the per-connection summary, the newest log time, deleting the log, the statistics and the
// erase of a connection's semaphores.

// Rows as the panel shows them: every value as text, dates as "DD.MM.YYYY HH:MI:SS".
struct TextRows {
    QStringList columns;
    std::vector<QStringList> rows;
};
// Runs a bound statement and reads its rows, at most `maxRows` when that is positive. Throws OraError.
TextRows readTextRows(db::Session& session, const LockStatement& statement, int maxRows = 0);

// "&List": the server prepares its list of the mode, then one line per connection (largest first) and the
// mode's total.
struct ConnectionSummary {
    QStringList lines; // "conn:" + connection + " : " + count
    qint64 total = 0;
};
ConnectionSummary listConnections(db::Session& session, bool alarms); // throws OraError

// The newest log row's minute less a quarter of an hour ("HH24:MI") and its date ("DD.MM.YYYY"), looked
// for today, in the last 30 days, the last year and at last anywhere. Nothing for an empty log.
struct NewestLogTime {
    QString time;
    QString date;
};
std::optional<NewestLogTime> newestLogTime(db::Session& session); // throws OraError

// The history boxes as typed: the date and the times are checked before anything is sent; `problem` names
// what is wrong.
struct HistoryBoxes {
    QString date, timeFrom, timeTo;
};
struct HistoryRange {
    QDateTime from, to; // `to` invalid when "Ura do" is empty
    QString problem;
};
HistoryRange historyRange(const HistoryBoxes& boxes);
// "HH:MI" or "HH:MI:SS"; nothing for any other text.
std::optional<QTime> parseBoxTime(const QString& text);

// The log rows of a history statement for the reports, in the statement's order. Throws OraError.
std::vector<LockLogRow> readLogRows(db::Session& session, const LockStatement& statement);

struct StatisticsFilter {
    QString date; // "DD.MM.YYYY"
    QString fromHour = QStringLiteral("14"), fromMinute = QStringLiteral("30");
    QString toHour = QStringLiteral("16"), toMinute = QStringLiteral("00");
    QString least = QStringLiteral("0");
    bool atLeast = true; // ">=", else "<="
    bool alarms = false;
    bool semaphores = true;
};
// The statement with every box bound; `problem` set (and no statement) for a box that holds no date, hour,
// minute or number.
struct StatisticsStatement {
    LockStatement statement;
    QString problem;
};
StatisticsStatement statisticsStatement(const StatisticsFilter& filter);
std::vector<MinuteCount> readStatistics(db::Session& session, const LockStatement& statement);

struct LockChange {
    bool ok = false;
    QString message;
};
// Deletes the log rows before `before` and commits.
LockChange deleteLogBefore(db::Session& session, const QDate& before);
// Empties the whole log.
LockChange truncateLog(db::Session& session);
// The server closes every semaphore of the connection; a refusal gives "Brisanje zaklepanja ni uspešno: "
// with the server's answer.
LockChange eraseConnection(db::Session& session, const QString& connection);

// The aiLockingMode rows of the parameters page.
struct LockingModeRow {
    QString rowId, sifra007, app007, userdef1, wksid107, sifrax31, mode, sifra107;
};
std::vector<LockingModeRow> readLockingModeRows(db::Session& session); // throws OraError

} // namespace vexa::jobs
