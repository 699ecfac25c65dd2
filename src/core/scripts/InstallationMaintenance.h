#pragma once

#include "Installations.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// ---- The import log ------------------------------------------------------------------------------------

// A trigger an import could not create, as the import log quotes it.
struct LogTrigger {
    QString statement;     // without double quotes; wrapped lines joined
    QString firstLine;     // the "CREATE TRIGGER" line, without double quotes
    bool finished = false; // its first BEGIN was closed; an unfinished one is reported, never run
};

// Reads an import log line by line. A line holding "CREATE TRIGGER" (in that case) starts a trigger; the
// lines after it belong to it until the "END;" that closes its first BEGIN. The log wraps long lines: a
// line after one longer than 76 characters is a continuation, joined without a line break from its second
// character on with its leading blanks removed, unless it holds "END;". A trigger without BEGIN would take
// the rest of the log: it ends, unfinished, at the next "CREATE TRIGGER" or at the end of the log.
class ImportLogScanner {
public:
    void addLine(const QString& line);
    // The triggers so far, the one still open included as unfinished; the scanner is then empty.
    std::vector<LogTrigger> finish();

private:
    void closeCurrent(bool finished);

    std::vector<LogTrigger> m_triggers;
    LogTrigger m_current;
    bool m_inside = false;
    int m_depth = 0;
    bool m_continued = false;
};

std::vector<LogTrigger> scanImportLog(const QStringList& lines);

// The log folder's default: "c:\importlog\" on Windows, <home>/importlog/ elsewhere.
QString defaultImportLogDir();
// The installation's two import logs in `dir`: its KALM user + ".log", and "f" + its DUZEZO user from the
// second character + ".log". Found without regard to case when they exist.
QString kalmImportLog(const QString& dir, const Installation& inst);
QString duzezoImportLog(const QString& dir, const Installation& inst);

// Runs the finished triggers of a log on `session` (schema names rewritten for the installation) and gives
// "NOK:  " + the first line of each trigger that failed or was unfinished.
QStringList repairFromLog(db::Session& session, const std::vector<LogTrigger>& triggers,
                          const QString& userKalm, const QString& userDuzezo,
                          const std::atomic<bool>* stop = nullptr);

// ---- Rebuilt DDL ---------------------------------------------------------------------------------------

QString rebuiltSourceDdl(const QStringList& sourceLines);
// The WHEN clause is kept: without it the rebuilt trigger would fire for every row.
QString rebuiltTriggerDdl(const QString& description, const QString& whenClause, const QString& body);
QString rebuiltViewDdl(const QString& viewName, const QString& text);
// The DDL of `owner`.`name` of `type` from the dictionary; empty when a trigger or view is not found.
// Throws OraError.
QString rebuiltDdl(db::Session& session, const QString& owner, const QString& name, const QString& type);

// ---- Scripts per installation and their deletion -------------------------------------------------------

// The order column of the four items "INDEX", "UPORABNIK", "ZADNJA SKRIPTA", "INSTANCA"; "UserIndex" for
// anything else, so that nothing from outside reaches the SQL text.
QString orderColumn(const QString& item);
// "X" when executed, then "E" for with errors, then "N" for not executed.
QString statusLetters(bool executed, bool withErrors, bool notExecuted);

// The condition of "Brisi skripte": a field that is empty or only "%" is no condition; the values are
// bound (names up to, name like, date up to). `ok` false when the date is not a date.
struct DeleteCondition {
    bool ok = true;
    QString message;
    QString where; // " where ..." or empty
    QString upTo;
    QString like;
    std::optional<QDate> date;
    bool any() const { return !where.isEmpty(); }
};
DeleteCondition deleteCondition(const QString& smallerThan, const QString& equal, const QString& dateUpTo);

} // namespace vexa::scripts

namespace vexa::shell {
struct AppState;
}

namespace vexa::scripts {

// ---- Passes inside one installation ---------------------------------------------------------------------

struct MaintenanceOutcome {
    bool ok = true;
    QString message;
    int done = 0;         // objects rebuilt, files compiled, rows copied
    QStringList failures; // one line each
};

// Rebuilds the invalid objects of the installation's KALM (`kalm`) or DUZEZO user from their stored source:
// the list is read on `tmp` logged on as that user, the source through `main`, and each DDL, rewritten for
// the installation, runs on `tmp`. An Oracle error ends the pass (what was rebuilt stays); a compile error
// counts as a failure. The main window's two user fields are restored and `tmp` is disconnected in every
// case.
MaintenanceOutcome rebuildInvalidObjects(db::Session& main, db::Session& tmp, const Installation& inst,
                                         bool kalm, shell::AppState& state,
                                         const std::atomic<bool>* stop = nullptr);

// The audit objects of the folder `procFolder` ("MU_proc" beside the program) compiled into the
// installation's KALM schema, in their fixed order; every failure (compile errors included) is counted and
// the remaining files still run. The message is the one the window shows.
MaintenanceOutcome compileAuditObjects(db::Session& main, db::Session& tmp, const Installation& inst,
                                       const QString& procFolder, const QString& applicationUser,
                                       const std::atomic<bool>* stop = nullptr);
// The files compileAuditObjects runs, in order, after "bt107par.sql".
QStringList auditFiles();

// Copies the installation user's own VEXA_EXS (brought in by its export) into the repository under its
// USERNAME, and drops the copy. Refused when the user owns no table VEXA_EXS (a synonym would copy the
// repository onto itself) and when the repository already has rows of that owner.
MaintenanceOutcome copyScriptTable(db::Session& tmp, const Installation& inst,
                                   const QString& applicationUser);

// How many scripts and rows a delete of `condition` would take: asked before the question.
struct DeleteCount {
    int scripts = 0;
    int rows = 0;
};
DeleteCount countScriptsToDelete(db::Session& session, const DeleteCondition& condition);
// Deletes the stored statements of `condition` (all owners) and commits. Throws OraError.
int deleteScripts(db::Session& session, const DeleteCondition& condition);

} // namespace vexa::scripts
