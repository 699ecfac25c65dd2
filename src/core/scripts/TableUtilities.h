#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// Quick reports over the tables of one owner, taken before and after an upgrade: the rows of every table,
// the tables by their last change, and the total over the business system's two schemas. The owner is a
// checked name and travels as a bind variable; table names read from the dictionary are quoted before a
// count goes into statement text.

// errNumber: the minimum of rows is not a whole number.
QString errNumber();
// The minimum as typed ("Records >= :"); nullopt when it is not a whole number of at least 0.
std::optional<qint64> parseMinimum(const QString& text);

// The report lines: name, three tabs, the count right-aligned in ten places (or the Oracle message).
QString rowCountLine(const QString& table, qint64 count);
QString rowCountErrorLine(const QString& table, const QString& message);

// The count of one table, names quoted, and the block that runs it and returns the count in one call.
QString rowCountSql(const QString& owner, const QString& table);
QString rowCountBlock();

struct TableReportRequest {
    QString owner;
    QString tablePrefix; // empty: every table
    qint64 minimum = 0;  // row counts only
};

struct TableReport {
    bool ok = true;         // false when the list itself could not be read, or the owner was refused
    QString message;        // why not
    QStringList lines;      // the report
    int tables = 0;         // tables listed by the dictionary
    int counted = 0;        // tables counted (row counts)
    bool stopped = false;   // Stop: ended after the running count
    bool cancelled = false; // Break: the running count was cancelled
};

// Called after each table with its line (empty when the table is below the minimum), its number from 1
// and the number of tables.
using RowCountProgress = std::function<void(const QString& line, int index, int total)>;

// One count per table, in name order. `stop` is read before each count; breakExecution() on the session
// cancels the count that runs. A table that cannot be counted is listed with its message.
TableReport countTableRows(db::Session& session, const TableReportRequest& request,
                           const std::atomic<bool>& stop, const RowCountProgress& progress = {});

// The tables of the owner, newest change first: name, three tabs, the dictionary's timestamp.
TableReport lastTableUpdates(db::Session& session, const TableReportRequest& request);

// The rows and tables of both schemas of the business system (plain sum of the rows).
struct SchemaTotals {
    bool ok = false;
    QString message;
    qint64 rows = 0;
    qint64 tables = 0;
    QStringList lines() const; // "Tabel   : n", "Zapisov : n"
};
SchemaTotals countAllRows(db::Session& session);
QString schemaTotalsBlock();

// Writes the report text whole or not at all, so that the counts taken before an upgrade are never half
// overwritten. Empty on success, else the reason.
QString saveReport(const QString& path, const QString& text);

} // namespace vexa::scripts
