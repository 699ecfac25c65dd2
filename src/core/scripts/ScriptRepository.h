#pragma once

#include "ScriptRunner.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::scripts {

// The reading side of VEXA_UTIL.VEXA_EXS that the script window and the runner share. Every value goes in
// as a bind variable, the connected user of owner mode included.

// The names of the stored scripts, newest name first (descending). With ownerMode only `owner`'s rows.
// Throws OraError.
QStringList listScripts(db::Session& session, bool ownerMode, const QString& owner);

// The statement list of one script: status "N", "X", "D", "E" or "A" for all, with the error and content
// filters ("A" = none). The query is left open and positioned on its first row, with the columns
// SCRIPT_NAME, SCRIPT_COUNTER, SCRIPT_STAT, SCRIPT_CONT, SCRIPT_ERR (and the others of the table) and ROWID,
// in counter order. Throws OraError.
void openStatements(db::Query& query, const RunFilters& filters, const QString& status);

// Opens `head` (a select from VEXA_EXS ending in "where script_name=:skripta"), restricted to `owner`'s rows
// when an owner is given, followed by `tail`, on the rows of one script. Throws OraError.
void openScriptRows(db::Query& query, QStringList head, const QString& scriptName, const QString& owner,
                    const QString& tail = QString());

// The row the query stands on.
StoredStatement currentStatement(const db::Query& query);

// The text of a stored statement read through the PL/SQL block (up to 30000 characters). The database layer
// reads the LONG column whole, so the statement list's text is already complete and the runner never needs
// this; it serves a caller that has only the key. With dateOwnerColumns the owner takes part in the key.
// Throws OraError.
QString readLongText(db::Session& session, const QString& scriptName, int counter, bool dateOwnerColumns,
                     const QString& owner);

} // namespace vexa::scripts
