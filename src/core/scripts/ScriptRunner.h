#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::scripts {

// Runs the statements stored in VEXA_UTIL.VEXA_EXS one at a time and records each outcome (status and
// error text) in its row, committed before the next statement starts, so a run that stops for any reason
// leaves an exact record. Synchronous: the window decides which thread calls it, the batch runs it inline.

// Which rows a run of all statements covers: the 'N' rows of one script that pass the filters last applied
// in the statement list ("A" means no filter).
struct RunFilters {
    QString scriptName;
    QString errorFilter = QStringLiteral("A");   // compared with the upper-cased error text
    QString contentFilter = QStringLiteral("A"); // through vexa_util.getMemoFiltExs
    bool ownerMode = false;                      // restrict to rows whose SCRIPT_OWNER is `owner`
    QString owner;                               // upper-cased connected user
};

struct RunOptions {
    bool breakOnError = true;
    // Recording as the worker thread of the window does it: 'X' with "NO ERRORS" on success, and a
    // tolerated failure recorded 'X' with its message.
    bool threadMode = false;
    // Several installations share the instance: "#PL/SQL#" files pass through the schema-name
    // substitution of kind "SKRIPTA".
    bool moreInstall = false;
    QString userAsKalm;
    QString userAsDuzezo;
    QString connUser;  // owner of an "#ENABLE#" / "#DISABLE#" table named without owner
    QString scriptDir; // a relative "#PL/SQL#" file name is resolved against this folder
    // A statement and its record go in one round trip where that gives the same result (false: every
    // statement is followed by its own record call).
    bool singleCall = true;
};

// The runner's settings of the logon (the installation mode and its schema names) with the given owner and
// folder; breakOnError and threadMode are left to the caller.
RunOptions runOptionsOf(const shell::AppState& state, const QString& connUser, const QString& scriptDir);

// One row of the repository as the runner needs it.
struct StoredStatement {
    QString rowId;
    QString scriptName;
    int counter = 0;
    QString status;
    QString text;
    QString error;
};

struct StatementOutcome {
    bool ok = true;              // succeeded, or its failure is tolerated
    bool tolerated = false;      // failed, but the failure does not count (DopustnaNapaka)
    QString status;              // "X" or "E"
    QString error;               // recorded error text (empty means NULL)
    bool connectionLost = false; // the session went away during the call: the outcome is unknown
    bool recorded = false;       // the status row was written and committed
    // Set when the outcome needs telling beyond the row: the connection was lost (names the statement and
    // says its outcome is unknown), or the record could not be written (the server's reason).
    QString message;
};

// What the window shows while a run goes on. Called on the thread that runs the engine.
struct RunProgress {
    std::function<void(int toExecute)> started;
    std::function<void(int processed, int counter, const QString& text)> statementStarting;
    std::function<void(int processed, int failures, const StatementOutcome& outcome)> statementFinished;
};

struct RunResult {
    enum class End {
        Completed,      // every covered row was tried
        StoppedOnError, // "Break on error" stopped it at a failing statement
        StoppedByUser,  // Stop before the next statement
        ConnectionLost, // the session went away; the statement in flight has an unknown outcome
        Failed          // the run could not start or read its rows (message says why)
    };
    End end = End::Completed;
    int toExecute = 0;
    int processed = 0;
    int failures = 0;
    int tolerated = 0;       // failures that did not count (a drop of an index, a constraint, a TMP_ table)
    int failedCounter = 0;   // the statement that stopped the run (StoppedOnError, ConnectionLost)
    QString failedStatement; // its text
    QString message;         // the server's error, or what went wrong
    // The flag the batch reads: true when the run did not end cleanly (stopped on an error, lost the
    // connection, failed, or reached its end with failures).
    bool pExecuteScriptNapaka() const
    {
        return end == End::StoppedOnError || end == End::ConnectionLost || end == End::Failed || failures > 0;
    }
};

// Runs every covered 'N' row in counter order. The rows are read before the first statement runs (one round
// trip per 100 rows), so toExecute is exactly what the run covers. A statement costs one round trip: a block
// runs it, records its outcome and commits both together. What that block cannot run with the same result
// (runsInOneCall) costs two: the statement, then its record together with the commit. `stop` is read
// between statements (the statement in progress always finishes). A lost connection ends the run at once;
// the statement in flight is left unrecorded, or, for a data change run in one call, recorded exactly when
// it was committed. Throws nothing: every failure is in the result.
RunResult runAll(db::Session& session, const RunFilters& filters, const RunOptions& options,
                 const RunProgress& progress, const std::atomic<bool>& stop);

// Executes one stored row whatever its status and records the outcome in it (status, error, commit). A
// unit created with compilation errors (ORA-24344) is recorded 'E' with its ALL_ERRORS rows.
// ORA-04068 is tried again once and ORA-01555 up to four times, in both modes. An error longer than the
// column is recorded cut to 2000 characters.
StatementOutcome execScript(db::Session& session, const StoredStatement& row, const RunOptions& options);

// Rows a run would cover (the "To execute:" count; in owner mode of `owner` only). Throws OraError.
int countToExecute(db::Session& session, const RunFilters& filters);

// A failure of this statement does not stop the run: the statement (after leading comments and blanks) is
// nothing but a drop of an index, of a constraint (ALTER TABLE ... DROP CONSTRAINT) or of a table whose
// name holds "TMP_".
bool DopustnaNapaka(const QString& statement);

// A "#PL/SQL#" file whose last block ends in "END ...;" is cut right after that semicolon.
QString f_pocistiNiz(const QString& text);

// Enables or disables every foreign key that references the primary key of `table` ("owner.table" or a
// table of `defaultOwner`). Errors are ignored. The action must be "ENABLE" or "DISABLE".
void enableDisable(db::Session& session, const QString& table, const QString& action,
                   const QString& defaultOwner);

} // namespace vexa::scripts
