#pragma once

// The worksheet's logic without a window: how the editor text becomes one statement, how it is classified,
// how errors, compile errors, timing, statistics and completion texts are composed, and the macro keys of
// the editor. The window (TfmWorkSheet) only moves these results into its controls.

#include "core/db/Value.h"
#include "core/worksheet/Macros.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vexa::db {
class OraError;
class Session;
class Statement;
class Query;
} // namespace vexa::db

namespace vexa::worksheet {

// ---- Preparing and classifying the statement ------------------------------------------------------------

// The editor text as one statement: every line ended by CR LF, then leading blanks (" ") and line breaks
// (CR LF) and whole leading "--" lines are dropped. Tabs and bare LFs are kept. May be empty.
QString prepareStatement(const QStringList& editorLines);

// The same, with what was dropped in front of the statement, so that an error the server places in the
// statement can be shown under the right editor line.
struct PreparedStatement {
    QString text;
    int skippedLines = 0;   // whole editor lines dropped in front of the statement
    int skippedColumns = 0; // blanks dropped at the start of the statement's first line
};
PreparedStatement prepareStatementText(const QStringList& editorLines);

// The server's line and position (in the prepared text) as editor line and position. 0/0 stays 0/0.
std::pair<int, int> editorErrorLocation(const PreparedStatement& prepared, int line, int position);

struct Classification {
    bool describe = false;
    bool lSelect = false, lUpdate = false, lDelete = false, lInsert = false;
    bool gridWay = false;       // describe or query: the result grid; otherwise the output text
    bool containsRowid = false; // "ROWID" anywhere in the statement: the result is made editable
    QString sql;                // the statement to run: the describe query or the prepared text
    std::vector<std::pair<QString, QString>> binds; // (name without colon, text value) for the describe query
};
Classification classifyStatement(const QString& prepared);

// Binds the classification's variables (all text) to `st`.
void bindClassification(db::Statement& st, const Classification& c);

// ---- Running (called on the worker thread) ----------------------------------------------------------

struct RunOutcome {
    bool napakaT = false; // failed
    int errorL = 0;       // error line and position in the statement, 0 when the server gave none
    int errorP = 0;
    QString errorMSG;
    qint64 iRowsProcessed = 0;
    bool cancelled = false; // broken by the user
};
// The outcome of a call that failed with `e`.
RunOutcome failedOutcome(const db::OraError& e);
// Opens the result query (the grid way). Never throws.
RunOutcome openQuery(db::Query& query);
// Executes a non-query statement and reads its processed rows. Never throws.
RunOutcome executeStatement(db::Statement& statement);

// The server's time just before a non-query statement starts ("select  sysdate cas from dual"). Throws
// db::OraError when it cannot be read.
db::Value readServerTime(db::Session& session);

// ---- Error display ------------------------------------------------------------------------------------

// Editor lines, a marker line under editor line `line` (position - 1 blanks and up to 19 "*" over the
// failing word), an empty line, then the message line by line. Without a location only the message lines.
QStringList errorDisplayLines(const QStringList& editorLines, int line, int position, const QString& message);
// Only the message's lines (the last part of the display).
QStringList messageLines(const QString& message);

// ---- Compile errors after a non-query ---------------------------------------------------------------

// The seven lines of the compile-error query for the server version (":trenCas" is a date).
QStringList compileErrorSql(const QString& oracleVersion);

struct CompileErrorRow {
    QString object;
    qint64 line = 0;
    qint64 position = 0;
    QString text;
};
// Two lines per row (line "/" position, then the text) for the rows of the first object only.
QStringList formatCompileErrors(const std::vector<CompileErrorRow>& rows);

struct CompileErrors {
    bool readFailed = false; // the dictionary could not be read: show missingDictionaryText()
    QString error;           // the server's message when readFailed
    std::vector<CompileErrorRow> rows;
    QStringList lines; // formatCompileErrors(rows)
    bool any() const { return !lines.isEmpty(); }
};
// Compile errors of this schema's objects changed since `since` (the server time read before the statement).
CompileErrors listCompileErrors(db::Session& session, const QString& oracleVersion, const db::Value& since);
// "SELECT ANY DICTIONARY privileg is missing"
QString missingDictionaryText();

// ---- Completion of a non-query ------------------------------------------------------------------------

struct NonQueryCompletion {
    bool failed = false;      // the statement or its compile errors failed the completion
    bool outputEmpty = false; // the output text holds nothing yet (it was cleared before the run)
    bool echo = false;        // "Echo ON"
    QString nizDone;          // the shared "done" text
    QStringList editorLines;  // for the echo
    Classification classification;
    qint64 rowsProcessed = 0;
};
// The lines the window appends to its output text, in order (the DBMS_OUTPUT lines are not included).
QStringList completionLines(const NonQueryCompletion& c);
// Whether the compile errors are listed after a successful non-query (not after an UPDATE).
bool listsCompileErrors(const Classification& c);

// ---- Elapsed time ---------------------------------------------------------------------------------------

// "[H:][M:]S" and, when final, ":" + milliseconds; numbers of one digit get a leading "0". Hours above 99
// are written with all their digits.
QString elapsedText(qint64 msecs, bool final);

// ---- Program string ---------------------------------------------------------------------------------

// A quoted string constant of program source whose lines are joined by #$D#$A (or #$A), back as lines.
// Nothing when the text has no #$D#$A.
std::optional<QStringList> convertProgramString(const QString& text);

// ---- Session statistics -------------------------------------------------------------------------------

struct SessionIo {
    qint64 blockGets = 0, consistentGets = 0, physicalReads = 0, blockChanges = 0, consistentChanges = 0;
};
// The I/O counters of session `sid`; nothing when they cannot be read.
std::optional<SessionIo> readSessionIo(db::Session& session, int sid);
// This session's own id; -1 when it cannot be read.
int readSessionSid(db::Session& session);
// after - before, field by field.
SessionIo ioDifference(const SessionIo& before, const SessionIo& after);

// ---- Macro keys in the editor -------------------------------------------------------------------------

// A macro key typed in the editor is held back; held down long enough (auto-repeat past the threshold) it
// inserts its macro text instead of its character. Time comes from an injected clock in milliseconds.
class MacroKeyState {
public:
    static constexpr double thresholdMs = 259.2; // 3e-6 of a day

    struct Decision {
        QString insertText;   // insert this at the cursor first (may be empty)
        bool macro = false;   // insertText is a macro text, not a held key typed as itself
        bool passKey = false; // then let the typed character through (false: the key is consumed)
    };

    // `keys`: one character per macro; `texts`: the macro text of each key, in the same order, as stored.
    // A macro text is handed back as stored (Decision::macro set): the window prepares it with
    // prepareInsertTemplate(false, ...) as it inserts it, so that it takes the clipboard word of that moment.
    MacroKeyState(QString keys, QStringList texts, std::function<qint64()> msecs);
    MacroKeyState(const MacroTables& tables, std::function<qint64()> msecs);

    Decision keyPress(QChar ch, bool isAutoRepeat);
    // Returns the text to insert. Releases that come from auto-repeat are ignored.
    QString keyRelease(bool ctrlOrAlt, bool isAutoRepeat = false);

    bool pending() const { return m_held != QChar(); }
    void reset();

private:
    int indexOf(QChar ch) const;

    QString m_keys;
    QStringList m_texts;
    std::function<qint64()> m_msecs;
    QChar m_held;            // lastKey
    bool m_used = false;     // lastMacro
    bool m_armed = false;    // the next repeat inserts at once
    qint64 m_pressedAt = -1; // currNow
};

} // namespace vexa::worksheet
