#pragma once

// Running the worksheet-script's statements and writing its run log. One engine for the window (a statement
// at a time, or "Execute all" in automatic mode) and for the program without a display (IZVEDISQL inline).
// Synchronous and cancellable: the caller decides which thread runs it.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QTextStream;

namespace vexa::db {
class Session;
class Query;
class Value;
} // namespace vexa::db

namespace vexa::worksheet {

// A value as the grid and the text exports show it: NULL empty, a date in `qtDateFormat`.
QString valueText(const db::Value& value, const QString& qtDateFormat);

// The statement as it is sent and logged: line breaks as CR LF.
QString scriptStatementText(const QString& statement);

// What running one statement gave.
struct ScriptStatementResult {
    enum class Kind { Rows, Output, Error };
    Kind kind = Kind::Output;
    std::unique_ptr<db::Query> query; // Rows: open, standing on its first row
    bool editable = false;            // Rows: the statement holds ROWID
    QStringList lines;                // Output: DBMS_OUTPUT lines or "Done"; Error: the error block
    QString error;                    // Error: the server's message
    bool sessionLost = false;
    bool cancelled = false;
};

// Runs one statement on `session` as the worksheet classifies it (SELECT, WITH and DESC to rows), with output
// capture enabled first. Never throws. `fetchSize` rows per round trip for a query.
ScriptStatementResult runScriptStatement(db::Session& session, const QString& statement, int fetchSize = 100);

// The error block of a failed statement: "ERROR:", 53 "-", the message, "", "STATEMENT:", 53 "-", the lines
// of the statement.
QStringList scriptErrorLines(const QString& message, const QString& statement);

// The head of a statement in the run log: 80 "#", the statement, 80 "_" (CR LF between them, none after).
QString scriptLogHead(const QString& statement);

// A query's rows as log text from its current row to its end: the column labels each followed by three
// blanks, 80 "-", one line per row with the values joined by `separator`; CR LF after every line. Rows are
// written as they are fetched, so a result of any size costs one fetch of memory. `stop` is read between
// rows. Returns the rows written. Throws db::OraError when a fetch fails.
qint64 writeRowsAsText(db::Query& query, QTextStream& out, const QString& separator,
                       const QString& qtDateFormat, const std::atomic<bool>* stop = nullptr);

// ---- A script file run unattended ---------------------------------------------------------------------

struct SqlFileRequest {
    QString scriptFile;  // read as the sites' text files are
    QString logFile;     // replaced atomically at the end, UTF-8 with CR LF
    QStringList heading; // the installation's identification block, written first
    QString separator;   // column separator of the rows (pretvoriDescriptor(CURR_DESCRIPTOR))
    QString qtDateFormat = QStringLiteral("dd.MM.yyyy");
    int fetchSize = 500;
};

struct SqlFileProgress {
    // After each statement (numbered from 1, blank ones not counted).
    std::function<void(int number, int total, bool failed)> statementFinished;
};

struct SqlFileResult {
    bool ok = false;
    QString message;       // why it failed, or the summary
    bool fileRead = false; // false: nothing ran and no log was written
    bool logWritten = false;
    int total = 0;      // non-blank statements in the file
    int run = 0;        // statements sent to the server
    QList<int> failed;  // numbers of the statements that failed
    QString firstError; // the server's message of the first failure
    bool sessionLost = false;
    bool stopped = false;
    bool rolledBack = false; // the script left a transaction open; it was rolled back
    qint64 elapsedMs = 0;
    QString summary; // the log's last line
};

// Runs every non-blank statement of `scriptFile` in order and writes the log: the heading, then per statement
// its head, its output, error block or rows, and an empty line pair; at the end the summary line (statements
// run, failed and their numbers, elapsed time). A failing statement does not stop the run; a lost session
// does. A transaction left open at the end is rolled back (nobody is there to decide) and counts as a
// failure. ok only when the file was read, every statement succeeded, nothing was left open and the log was
// written. Never throws.
SqlFileResult runSqlFile(db::Session& session, const SqlFileRequest& request, const SqlFileProgress& progress,
                         const std::atomic<bool>& stop);

// The summary line of a run: "Statements run: N of T, failed: M (a, b), elapsed: S s".
QString sqlFileSummary(const SqlFileResult& result);

} // namespace vexa::worksheet
