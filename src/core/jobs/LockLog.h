#pragma once

#include "core/db/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::jobs {

// The semaphore server's lock log and current semaphores: statements with every typed value bound, the
// message parser and the text reports of the lock panel.

struct LockStatement {
    QString sql;
    std::vector<std::pair<QString, db::Value>> binds; // name without the colon
};

// A list typed into a box ("3, 7,12") as the items between commas, trimmed, empty ones dropped.
QStringList typedList(const QString& text);

// The current semaphores of the given users and connections (none: all), of a type and value prefix.
LockStatement semaphoresStatement(const QStringList& users, const QStringList& connections,
                                  const QString& type, const QString& value);
// The alarm registrations; an empty connection box stands for all connections.
LockStatement alarmsStatement(const QString& connection, const QString& type, const QString& value);

struct HistoryFilter {
    bool alarms = false;     // alarm codes instead of semaphore codes
    QStringList kinds;       // the ticked codes ("Z#", "AI#", ...); none: every kind
    QStringList connections; // none: every connection
    QStringList users;       // none: every user
    QString type;            // the object kind; empty: any
    QString value;           // empty: any
    int minSeconds = 0;      // the least duration
    QDateTime from;          // required
    QDateTime to;            // invalid: no end
};
enum class HistoryOrder {
    AsTheGridShows, // newest first for a start more than a month back, else as the server reads
    Ascending,      // by lockDate, then lockseri: what the open-locks report walks
};
LockStatement historyStatement(const HistoryFilter& filter, HistoryOrder order, const QDate& today);

// One message of the log: fields separated by "#", the message ending with "#".
struct LockMessage {
    QString code;       // field 1
    QString connection; // field 2, the connection tag
    QString user;       // field 3
    QString kind;       // field 5
    QString value;      // the last field
};
LockMessage parseLockMessage(const QString& message);
// "Lock ", "Unlock ", "Notify Interest", ...; empty for another code.
QString lockTypeText(const QString& code);

struct LockLogRow {
    QString date; // lockDate as text
    QString message;
    QString response;
};

// The print layout: a header, 220 dashes and a line per row.
QStringList lockPrintLayout(const std::vector<LockLogRow>& rows);

// The locks still open after the rows, walked oldest first: a lock by another connection on a held value is
// that lock's contender; an unlock frees the holder's lock. One line per open lock.
QStringList openLocksReport(const std::vector<LockLogRow>& rowsOldestFirst);

struct MinuteCount {
    QString minute; // "DD.MM.YYYY HH24:MI"
    qint64 count = 0;
};
// A line per minute with an empty line after every tenth, then the sum.
QStringList lockStatisticsReport(const std::vector<MinuteCount>& counts);

} // namespace vexa::jobs
