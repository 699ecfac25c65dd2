#pragma once

#include "core/db/replay/ReplayBackend.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// ANALYZE TABLE ... VALIDATE STRUCTURE over the tables of one owner, and what the server lists in
// INVALID_ROWS. Corruption comes back as the statement's error (ORA-01498, ORA-01499), not as a row of
// INVALID_ROWS, so every failure is kept with its table and the server's message; a table dropped since it
// was listed (ORA-00942) is skipped. A run is clean only without failures and without INVALID_ROWS rows.

// Empties INVALID_ROWS, creating it when it cannot be emptied. DDL: it commits what the session holds.
// `ok` false with the server's message when neither worked.
struct Prepared {
    bool ok = true;
    QString message;
};
Prepared prepareInvalidRows(db::Session& s);
QString createInvalidRowsSql();

// The tables of `owner` (dictionary spelling) whose names begin with `filter`, in name order. Throws
// db::OraError.
QStringList listTables(db::Session& s, const QString& owner, const QString& filter);

// The statement for one table (dictionary spellings).
QString analyzeSql(const QString& owner, const QString& table, bool cascade);

struct TableFailure {
    QString table;
    QString message;
};

struct ValidationProgress {
    std::function<void(const QString& table)> tableStarting;
};

struct ValidationResult {
    bool ran = false;       // the tables were analyzed (false: `message` says why not)
    bool cancelled = false; // Cancel stopped it between tables, or a break stopped an ANALYZE
    bool sessionLost = false;
    int validated = 0; // tables analyzed without an error
    std::vector<TableFailure> failures;
    std::vector<TableFailure> skipped; // gone meanwhile
    db::ResultSet invalidRows;         // the rows of INVALID_ROWS after the run
    QString message;
    bool clean() const { return ran && !cancelled && failures.empty() && invalidRows.rows.empty(); }
};

// Analyzes `tables` of `owner` in order, then reads INVALID_ROWS. `stop` is read between tables; a break
// of the running ANALYZE (ORA-01013) ends the run as cancelled. Throws nothing.
ValidationResult validateTables(db::Session& s, const QString& owner, const QStringList& tables, bool cascade,
                                const ValidationProgress& progress, const std::atomic<bool>& stop);

// Reads INVALID_ROWS ("select * from invalid_rows"). Throws db::OraError.
db::ResultSet readInvalidRows(db::Session& s);

// The whole run as CHECK_TABLES and "Analyze all tables" make it: the owner looked up, INVALID_ROWS
// emptied, the tables listed and analyzed. An empty owner fails with "Owner is empty!".
ValidationResult checkOwnerTables(db::Session& s, const QString& owner, const QString& filter, bool cascade,
                                  const ValidationProgress& progress, const std::atomic<bool>& stop);

// One line per failed or skipped table and per invalid row, for the headless report and the window's list.
QStringList validationLines(const ValidationResult& result);
// "Validation failed" in the current language.
QString validationFailedTitle();
// "Owner is empty!"
QString ownerEmptyText();
// "END OF ANALYZING TABLES"
QString nizKonec();

} // namespace vexa::structure
