#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::scripts {

// Cuts the lines of a script file into statements and applies the loader directives (#DECLARE with
// :NAME: placeholders, #IF / #IFNOT ... #ENDIF with a count). Stored statements are numbered from 1 without
// gaps. The cutter itself touches no database: conditions and storing go through the callbacks, so the same
// code serves the window, the batch runner, the fuzz target and the benchmark.

struct LoaderOptions {
    // Several installations share the instance: each statement passes through the schema-name
    // substitution of kind "SKRIPTA" before anything else.
    bool moreInstall = false;
    QString userAsKalm;
    QString userAsDuzezo;
    // Chained declarations (a value holding several copies of the next placeholder) grow a statement
    // exponentially: replacement that would make one longer than this many characters (64 MB of text) stops
    // the load instead of exhausting time and memory. Tests and the fuzz target may lower it.
    qsizetype maxStatementChars = 32 * 1024 * 1024;
};

// The loader's settings of the logon: the installation mode and its schema names.
LoaderOptions loaderOptionsOf(const shell::AppState& state);

// Script files named by "#PL/SQL#" are rewritten only where the logon found the audit tables ("L" in this
// database, "Z" over the link); before any logon the location is unknown and nothing is rewritten.
bool auditRewriteOf(const shell::AppState& state);

struct CutStatement {
    int counter = 0;   // 1-based number among the stored statements
    QString text;      // as it is stored: trimmed, directives applied, lines joined by CR LF
    QStringList lines; // the buffered lines of the file that made it (for the failure message)
};

struct LoaderCallbacks {
    // Runs a condition of #IF / #IFNOT and answers it (the "REZULTAT" rule, an error counts as false);
    // the inversion of #IFNOT is applied by the cutter. Unset: every condition is false.
    std::function<bool(const QString& condition)> condition;
    // Stores one statement. Returns an empty string on success, or the message to report; the load stops
    // at the first failure.
    std::function<QString(const CutStatement& statement)> store;
    // A statement beginning with "#PL/SQL#" is about to be stored: the host may rewrite the named file.
    // Unset: nothing happens.
    std::function<void(const QString& fileName)> plsqlFile;
};

struct LoadResult {
    bool ok = true;        // false: a store failed, or the directives were refused (see message)
    int stored = 0;        // statements stored
    int failedCounter = 0; // number the failing statement would have had; 0 when none failed
    QString message;       // what to show; empty when ok
    int statements = 0;    // statements with text that a "/" line ended, whether stored or not
    int trailingLine = 0;  // first line of text after the last "/" line (dropped); 0 when there is none
};

// The heart of the loader: pure, apart from what the callbacks do.
LoadResult cutScript(const QStringList& lines, const LoaderOptions& options,
                     const LoaderCallbacks& callbacks);

// The same over the whole text of a file (CR LF, LF or CR line ends), without building a list of lines first.
LoadResult cutScriptText(const QString& text, const LoaderOptions& options, const LoaderCallbacks& callbacks);

// The text after "#PL/SQL#": characters 9 to 108 of the statement, trimmed.
QString plsqlFileName(const QString& statement);

// A "#PL/SQL#" file name as the loader and the runner open it: "\" and "/" separate folders, a relative
// name is taken in `scriptDir` (the folder the script file was found in), and a file whose name differs
// only in case is found. The runner and the audit rewrite use this one resolver.
QString resolvePlsqlFile(const QString& fileName, const QString& scriptDir);

// The audit rewrite of one "#PL/SQL#" file: the trailing-semicolon rule applied to its text, written back in
// place (atomically, in the encoding it was read in). False when the file could not be read or written;
// true when it was rewritten or needed no change.
bool rewritePlsqlFile(const QString& path);

// "ERROR ON ADDING SCRIPT   Number:" in the language of the installed translator.
QString nizErrorAdd();

// The insert statement of one stored row, with or without the optional owner and date columns.
QString insertStatement(bool dateOwnerColumns);

// Both optional columns SCRIPT_OWNER and SCRIPT_DATE exist. Throws OraError.
bool hasDateOwnerColumns(db::Session& session);

// Rows stored under a script name; with an owner, only that owner's rows. Throws OraError.
int countScriptRows(db::Session& session, const QString& scriptName, const QString& owner = QString());

// Evaluates a loader condition on the session as the loader needs it: execute, commit; "REZULTAT" in the
// upper-cased text reads the first column of the first row as an integer (not 0 is true); otherwise success
// is true; any error is false.
bool evaluateCondition(db::Session& session, const QString& condition);

struct StoreOptions {
    QString scriptName;
    bool dateOwnerColumns = false;
    QString owner;             // upper-cased connected user, written when dateOwnerColumns
    QString scriptDir;         // a relative "#PL/SQL#" file name is resolved against this folder
    bool auditRewrite = false; // rewrite "#PL/SQL#" files with the trailing-semicolon rule
};

// Cuts and stores a script into VEXA_UTIL.VEXA_EXS: one insert per statement, each committed on its own; a
// failed insert is rolled back and ends the load with the message of the failing statement (number, its
// lines, the server's error text). Rows stored before it stay.
LoadResult loadScript(db::Session& session, const QStringList& lines, const LoaderOptions& options,
                      const StoreOptions& store);

} // namespace vexa::scripts
