#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::plsql {

// One compile error placed in the editor.
struct TNapake {
    QString objekt;
    int vrsta = 0;  // editor line, 1-based
    int kolona = 0; // column, 1-based
    QString napaka;
};

enum class UnitOutcome {
    Compiled, // executed, and the dictionary holds no error for it
    Errors,   // executed, with compile errors (in `errors`)
    Failed,   // the server refused it, or it was created with errors that could not be read (`message`)
    Skipped,  // the user declined to send it (debug); counts as not compiled
    Cancelled // broken off while it ran; the units after it were not sent
};

struct UnitResult {
    int index = 0;     // 0-based number of the unit in the text
    int firstLine = 0; // editor line (0-based) where the unit starts
    QString owner;     // the owner whose errors were read
    QString object;    // the name the unit creates, empty for a block or a plain statement
    QString kind;      // "PACKAGE BODY", ... ; empty for a block or a plain statement
    UnitOutcome outcome = UnitOutcome::Compiled;
    QString message;   // the server's message for Failed and Cancelled
    int errorLine = 0; // editor line (1-based) of a Failed unit's error, 0 when the server gave none
    int errorColumn = 0;
    std::vector<TNapake> errors;

    bool ok() const { return outcome == UnitOutcome::Compiled; }
};

struct CompileOptions {
    QString connUser; // owner of units whose CREATE names none
    // "Menja": the text is first put through the schema-name replacement of kind "SKRIPTA"; when errors
    // are found the replaced text is written to `xlateFile` (when that is set).
    bool translate = false;
    QString userAsKalm;
    QString userAsDuzezo;
    QString xlateFile;
    // "debug": asked with each unit's text before it is sent; false skips the unit.
    std::function<bool(int index, const QString& text)> confirmUnit;
};

// Called on the thread that runs the engine.
struct CompileProgress {
    std::function<void(int index, int count, const QString& object)> unitStarting;
    std::function<void(const UnitResult& result)> unitFinished;
};

struct CompileResult {
    bool refused = false;          // nothing was sent (`message` says why)
    bool stopped = false;          // stopped before the end: Stop, a break, or a lost session
    QString message;               // why it was refused, or a problem after the compile (the XLATE file)
    int unitCount = 0;             // units in the text
    QStringList translatedLines;   // the text after the replacement, when it was asked for
    std::vector<UnitResult> units; // one per unit tried, in order
    std::vector<TNapake> errors;   // every collected error (at most kMaxErrors), for the error panel

    static constexpr int kMaxErrors = 100;
    // Every unit of the text was sent and compiled clean.
    bool ok() const;
};

// The dictionary query that reads a unit's compile errors, line by line.
QStringList errorQuerySql();

// Compiles the editor's lines into the database unit by unit (a unit ends before a line that begins with
// "/"). Per unit: the server's time, the unit as it stands (":new" is text, never a bind), then the errors
// the dictionary holds for the most recently changed object of its owner since that time: three round trips.
// A failing unit does not stop the others; `stop` is read between units, and a break (ORA-01013) or a lost
// session ends the compile. Refused, with nothing sent, while the session holds an open transaction (the DDL
// would commit it). Throws nothing.
CompileResult compileText(db::Session& session, const QStringList& lines, const CompileOptions& options,
                          const CompileProgress& progress, const std::atomic<bool>& stop);

// "Open transaction. Compiling is not available!" in the current language.
QString nizVTrans();

} // namespace vexa::plsql
