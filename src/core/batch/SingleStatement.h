#pragma once

#include "core/db/Backend.h"
#include "core/db/Value.h"

#include <QString>
#include <QTextStream>

namespace vexa::db {
class Session;
}

namespace vexa::batch {

// What the one-shot runner does with a statement: read its rows, or execute it and report rows processed.
enum class StatementKind { Empty, Query, Other };

// Decided by the first keyword after leading whitespace, comments and opening parentheses: SELECT and
// WITH return rows, everything else is executed. A text of only whitespace and comments is Empty.
StatementKind classifyStatement(const QString& sql);

// "USER/PASSWORD@DATABASE", each part but the user optional, with an optional " AS SYSDBA" at the end.
// The password may hold '@': the database starts after the last one. False with a message (which never
// repeats the password) when the text has no user.
bool parseConnectString(const QString& text, db::ConnectParams* out, QString* error);

// One field of a result line: NULL is empty, dates are "yyyy-MM-dd HH:mm:ss", and backslash, tab, line feed
// and carriage return are written as \\, \t, \n and \r so that every row stays on one line of fields; other
// control characters are written as \xHH and secrets are masked (terminalFields).
QString formatField(const db::Value& value);

// Exit codes of a one-shot run.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1; // the database refused the logon or the statement
constexpr int ExitUsage = 2;  // nothing to run

// Connects the session when it is not connected yet, runs `sql` as it stands and writes a query's rows (one
// line per row, fields separated by tabs) or the rows processed to `out`, errors and notes to `err`.
// Nothing is committed here: a transaction the statement leaves open is rolled back, and `err` says so.
int runSingleStatement(db::Session& session, const QString& sql, QTextStream& out, QTextStream& err);

} // namespace vexa::batch
