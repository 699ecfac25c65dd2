#pragma once

#include <QString>

class QTextStream;

namespace vexa::db {
class Session;
}

namespace vexa::plsql {

// Exit codes of a file compile.
constexpr int CompileClean = 0;  // every unit compiled without an error
constexpr int CompileFailed = 1; // a unit failed or has errors, or the logon was refused
constexpr int CompileUsage = 2;  // the file cannot be read, or holds nothing to compile

// Compiles a PL/SQL file into the session's database (connecting it when needed), as the editor does, and
// writes one "FILE:LINE:COLUMN: OBJECT: TEXT" line per error to `out` (the file's own line numbers, so that
// an editor can jump there); a unit the server refused is reported the same way with the server's message.
// A count goes to `err`. Returns one of the exit codes above.
int compileFile(db::Session& session, const QString& path, QTextStream& out, QTextStream& err);

} // namespace vexa::plsql
