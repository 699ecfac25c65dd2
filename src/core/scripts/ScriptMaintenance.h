#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::scripts {

// The daily care of VEXA_UTIL.VEXA_EXS: finding stored statements across scripts, the per-script
// statistics, status changes, deletions and writing a statement's text. Every value is a bind variable.
// Each change is committed where it is made, so that the record of what ran never waits on a later commit.
//
// Owner mode (several installations on one instance): only the connected user's rows are changed, so that
// another installation's record of a script is never lost (and its script never runs again).

struct MaintenanceScope {
    bool ownerMode = false;
    QString owner; // the connected user, upper case; used only in owner mode
};

// The outcome of a change; `rows` the rows it changed.
struct MaintenanceResult {
    bool ok = true;
    QString message;
    qint64 rows = 0;
};

// ---- Search and the script-list filter ----

// Filters of the search and the list filter: "A" stands for "no filter" in each.
struct StatementFilter {
    QString error = QStringLiteral("A");   // part of the error text
    QString content = QStringLiteral("A"); // matched by the server function on the statement text
    QString scripts = QStringLiteral("A"); // a name pattern (LIKE), already ending in "%"
    QString status = QStringLiteral("A");  // "N", "X", "D", "E" or "A"
};

// The filters as the fields give them: an empty error field, a blank content field and an empty script
// field are "A"; the script field gets "%" appended; `statusText` is the type box's text, whose first
// character is the status ("A" when empty).
StatementFilter statementFilter(const QString& errorField, const QString& contentField,
                                const QString& scriptField, const QString& statusText);

// Opens the search (columns of VEXA_EXS and ROWID, by name and counter). Throws OraError.
void openFind(db::Query& query, const StatementFilter& filter);

// The names of the scripts that have a row matching the filter (the scope restricts them in owner mode);
// `filter.scripts` is the list text + "%". Throws OraError.
QStringList filteredScripts(db::Session& session, const MaintenanceScope& scope,
                            const StatementFilter& filter);

// How far the statement list moves from its first row to reach the found statement: the rows it has are
// numbered by `counters` (in list order); returns the index of the row with `found`, or of the last row whose
// counter is not greater than it (the list may be filtered). -1 for an empty list.
int rowOfCounter(const std::vector<int>& counters, int found);

// ---- Statistics ----

struct StatisticsRow {
    QString owner; // empty outside owner mode
    QString name;
    QDateTime date; // invalid when the table has no storing time
    QString status; // one letter
    qint64 count = 0;
};

struct StatisticsFilter {
    bool notExecuted = false;
    bool errors = false;
    bool deleted = false;
    bool any() const { return notExecuted || errors || deleted; }
};

// One grid row: Script, User, Date, OK, Not Executed, Errors, Deleted; an empty cell has no rows.
using StatisticsLine = QStringList;

// The status letters in the order of the grid's columns; a letter at position p goes to column p + 1.
inline QString statisticsLetters()
{
    return QStringLiteral("__XNED");
}

// Rows of the statistics query to grid rows: one per script (and owner), counts of the same status added
// up whatever their storing time, the latest storing time shown, newest script first and then by name
// descending. With a box ticked only scripts with rows in one of the ticked columns stay.
std::vector<StatisticsLine> aggregateStatistics(const std::vector<StatisticsRow>& rows,
                                                const StatisticsFilter& filter);

// Reads the statistics of the scripts matching `scriptField` (a name start; empty for all). Throws OraError.
std::vector<StatisticsRow> readStatistics(db::Session& session, const MaintenanceScope& scope,
                                          const QString& scriptField);

// ---- Changes ----

// The deleted toggle: "D" becomes "N", anything else "D".
QString toggledDeletedStatus(const QString& status);

// Sets the toggled status on the row `rowid`.
MaintenanceResult toggleDeleted(db::Session& session, const QString& rowid, const QString& currentStatus);
// Every row of the script back to not executed, its error text cleared.
MaintenanceResult resetToNotExecuted(db::Session& session, const MaintenanceScope& scope,
                                     const QString& scriptName);
// The whole script, for good.
MaintenanceResult deleteScript(db::Session& session, const MaintenanceScope& scope,
                               const QString& scriptName);
// The rows shown (by ROWID), for good.
MaintenanceResult deleteRows(db::Session& session, const QStringList& rowids);
// Several whole scripts, for good; one commit after all of them, nothing deleted when one fails.
MaintenanceResult deleteScripts(db::Session& session, const MaintenanceScope& scope,
                                const QStringList& names);
// A stored statement's text, of any length.
MaintenanceResult writeStatementText(db::Session& session, const QString& rowid, const QString& text);

} // namespace vexa::scripts
