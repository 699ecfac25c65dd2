#pragma once

#include "RunLock.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

namespace vexa::batch {

// What a host operation reports back to the runner.
struct HostOutcome {
    bool ok = true;
    QString message; // why it failed, or what it did; never a password

    static HostOutcome success(const QString& message = QString()) { return {true, message}; }
    static HostOutcome failure(const QString& message) { return {false, message}; }
};

// The end of a started process.
struct ProcessOutcome {
    bool started = false;
    bool exitCodeRead = false;
    int exitCode = -1;
};

// One command of a run, as the result and the host's progress hook see it.
struct CommandReport {
    int pass = 0;     // the instance pass, from 0
    QString instance; // the alias of that pass; empty without an instance file
    int line = 0;     // line of the command list, from 1; 0 for the runner's own steps (logon, LARGERB OFF)
    QString text;     // the command with its passwords masked
    bool ok = true;
    QString message;
    bool ignored = false; // not a command: the line was skipped, and says so
    bool notRun = false;  // a command after the point where its list stopped
};

// The answer of LASTVERSIONCHECK's query: `found` is empty when the database could not tell, and `error`
// then says why.
struct VersionCheck {
    std::optional<bool> found;
    QString error;
};

// The tools a batch run drives. The runner decides what to do and in which order; a host carries out one
// step at a time and says whether it worked. The GUI host opens the tool windows in their automatic mode
// and waits for them off the UI thread (a failing tool shows its own error, as it does in interactive use);
// the headless host runs the same engines inline on its session.
//
// SessionBatchHost implements the operations that need only the main session; a host derives from it and
// adds the logon, SCRIPT, ERRORS and its messages.
//
// Every call is made from the thread that called BatchRunner::IzvediCeloSkripto: the headless program's
// only thread, or the window program's batch worker (a host there hands what needs a window to the UI
// thread and waits). A host that cannot ask a person anything (no display) answers the questions below as
// documented there.
class BatchHost {
public:
    virtual ~BatchHost() = default;

    // ---- The main session ----

    virtual bool isConnected() = 0;
    virtual void disconnect() = 0;
    // Logs the main session on with the shared state's connUser, connPassword, connServer and
    // p_ScriptAudit. `automatic`: connect at once (pAutoG); otherwise the GUI shows the logon dialog filled
    // in and waits for Connect (a host without a display just tries the same data). `saveLogin`: save the
    // login data after a successful logon (SAVELOGINDATA). The runner never calls it for an automatic logon
    // without a database.
    virtual HostOutcome logon(bool automatic, bool saveLogin) = 0;
    // CONNECT ... VEXAAUDT: the database link to the audit database exists and an audit parameter names it
    // (see auditDatabaseConfigured(db::Session&)).
    virtual bool auditDatabaseConfigured() = 0;
    // CURR_MINIMIZED "D": collapse the main window to its tool bar. Nothing to do without a display.
    virtual void collapseMainWindow() = 0;

    // ---- Commands ----

    // SCRIPT: load (when not stored yet) and run the script `scriptName` of `folder` in automatic mode.
    // ok only when every statement ran (pExecuteScriptNapaka stayed clear).
    virtual HostOutcome runScript(const QString& scriptName, const QString& folder) = 0;
    // ERRORS: recompile the invalid objects of `owner`; ok only when none are left.
    virtual HostOutcome recompileInvalidObjects(const QString& owner) = 0;
    // GRANT: grant the default rights on every object of `owner` to `grantee` (filter "%", default types and
    // rights). ok only when the pass reported "OK"; otherwise the message lists the failed objects or says
    // why the pass did not run.
    virtual HostOutcome grantRights(const QString& owner, const QString& grantee) = 0;
    // VERSION: compare the PL/SQL objects of `owner` (upper case) of the listed `types` (empty or "ALL": the
    // default list) with the version file `file` (the file itself, already found). ok only when the file
    // was read, at least one of its lines compared and nothing differs; the message then says how many
    // objects were compared. On a difference the message says how many there are.
    virtual HostOutcome checkVersions(const QString& file, const QString& owner, const QString& types) = 0;
    // SISTEM: the system check with the report name P1 (empty: the default). ok when the check finished
    // and both files were written; findings ("!" in the names) are named in the message but are no failure.
    virtual HostOutcome systemCheck(const QString& p1)
    {
        (void)p1;
        return HostOutcome::failure(
            QCoreApplication::translate("vexa::batch::BatchHost", "%1: not available yet")
                .arg(QStringLiteral("SISTEM")));
    }
    // SHOWLOG: this month's log of `kind`. ok when the log could be read.
    virtual HostOutcome showLog(const QString& kind)
    {
        (void)kind;
        return HostOutcome::failure(
            QCoreApplication::translate("vexa::batch::BatchHost", "%1: not available yet")
                .arg(QStringLiteral("SHOWLOG")));
    }
    // COMPARE: generates the structure of schema KALM's tables into the file `current`, compares it with the
    // reference structure file `source` and writes the differences, with the organisation header, to the
    // report of kind "DF" named from `differences` (empty: "razlike.txt" in the report folder). ok when the
    // chain ran to its end; differences are its product, not a failure, and the message says how many and
    // where they were written.
    virtual HostOutcome compareStructures(const QString& source, const QString& current,
                                          const QString& differences)
    {
        (void)source;
        (void)current;
        (void)differences;
        return HostOutcome::failure(
            QCoreApplication::translate("vexa::batch::BatchHost", "%1: not available yet")
                .arg(QStringLiteral("COMPARE")));
    }

    // REFRESH: run the refresh script `file` (the file itself, already found). ok only when every block ran
    // cleanly, without a row error, and was committed; the message then says how many blocks ran.
    virtual HostOutcome refreshTables(const QString& file)
    {
        (void)file;
        return HostOutcome::failure(
            QCoreApplication::translate("vexa::batch::BatchHost", "%1: not available yet")
                .arg(QStringLiteral("REFRESH")));
    }

    // CHECK_TABLES: validate the structure of the tables of `owner` whose names begin with `filter` (see
    // runCheckTablesCommand). ok only for a clean run: no failed table and no row in INVALID_ROWS.
    virtual HostOutcome checkTables(const QString& owner, const QString& filter, bool cascade)
    {
        (void)owner;
        (void)filter;
        (void)cascade;
        return HostOutcome::failure(
            QCoreApplication::translate("vexa::batch::BatchHost", "%1: not available yet")
                .arg(QStringLiteral("CHECK_TABLES")));
    }

    // IZVEDISQL: run the statements of the script file `p1` and write the run log (see runSqlFileCommand).
    // ok only when the file was read, every statement ran, nothing was left open and the log was written.
    virtual HostOutcome runSqlFile(const QString& p1)
    {
        (void)p1;
        return HostOutcome::failure(
            QCoreApplication::translate("vexa::batch::BatchHost", "%1: not available yet")
                .arg(QStringLiteral("IZVEDISQL")));
    }
    // RESTRICTEDLOGIN: `mode` is "ENABLE" or "DISABLE" (checked by the runner).
    virtual HostOutcome setRestrictedSession(const QString& mode) = 0;
    // The sessions of users without the RESTRICTED SESSION privilege, one per line; empty when there are
    // none. nullopt when they cannot be listed (`error` says why).
    virtual std::optional<QString> unrestrictedSessions(QString* error) = 0;
    // The Yes/No warning `question`: true (Yes) gives the database free again and stops the command list.
    // A host without a display answers true: an unattended run must not wait for sessions to go away.
    virtual bool askStopForUnrestrictedSessions(const QString& question) = 0;
    // LARGERB: bring the large rollback segment `segment` online or take it offline (and keep the menu
    // entry's check mark in step).
    virtual HostOutcome switchLargeRB(bool online, const QString& segment) = 0;
    // LASTVERSIONCHECK: has at least one script of `scripts` (names separated by ",") run on this database?
    // nullopt when the database could not tell (see lastVersionCheck(db::Session&, ...)).
    virtual VersionCheck lastVersionCheck(const QString& scripts) = 0;
    // IMPORT: start `program` with `arguments` (never through a shell) and wait for it (see runProcess()).
    virtual ProcessOutcome runLoader(const QString& program, const QStringList& arguments) = 0;

    // ---- The run lock (RunLock.h) ----

    // Taken on the main session after the logon of each pass, before its first command, and given back at
    // the end of the pass. A host that keeps no lock answers NotUsed.
    virtual RunLockOutcome takeRunLock(int waitSeconds)
    {
        (void)waitSeconds;
        return {};
    }
    virtual void releaseRunLock(const QString& handle) { (void)handle; }

    // ---- Messages ----

    // A failure that the runner found itself (a refused keyword, a command not in this build, a loader that
    // failed): the GUI shows it in a message box, the headless host writes it to its error output.
    virtual void showError(const QString& message) = 0;
    // A warning that does not stop the run (the run lock could not be used). A host with a display shows it
    // without waiting for anyone: an unattended run must not stop for it.
    virtual void showWarning(const QString& message)
    {
        showError(QCoreApplication::translate("vexa::batch::BatchHost", "warning: %1").arg(message));
    }
    // After each command and each of the runner's own steps; for progress output. Optional.
    virtual void commandFinished(const CommandReport& report) { (void)report; }
};

} // namespace vexa::batch
