#pragma once

#include "SessionBatchHost.h"

#include <QCoreApplication>
#include <QString>

class QTextStream;

namespace vexa::batch {

class RunReportCollector;

// The host of a run without a display (vexa_sql_batch): it logs on with the logon engine, runs the tool
// engines inline on the main session and talks through two text streams. Nobody is there to answer a
// question, to pick a file or to read a message box: a question gets the answer BatchHost documents, a
// file that cannot be read fails its command, and every message goes to `err`.
class HeadlessHost : public SessionBatchHost {
    Q_DECLARE_TR_FUNCTIONS(vexa::batch::HeadlessHost)

public:
    HeadlessHost(db::Session& session, shell::AppState& state, QTextStream& out, QTextStream& err);

    // The logon, automatic or not, tries the state's user, password and server once, then makes the main
    // window's after-logon steps that matter without one (the dictionary check, the audit location, the
    // server version, the date format and the application user).
    HostOutcome logon(bool automatic, bool saveLogin) override;
    // The script window's automatic mode (scripts::runScriptAutomatically) with break on error.
    HostOutcome runScript(const QString& scriptName, const QString& folder) override;
    HostOutcome recompileInvalidObjects(const QString& owner) override;
    // The system check inline on this machine.
    HostOutcome systemCheck(const QString& p1) override;
    // The script file's statements inline on the main session.
    HostOutcome runSqlFile(const QString& p1) override;
    // The log in its saved form on `out`, before the command's line.
    HostOutcome showLog(const QString& kind) override;
    // The refresh on a second session logged on like the main one; see refreshTablesUnattended.
    HostOutcome refreshTables(const QString& file) override;
    // The validation inline; one line per failed table and per invalid row on `out`, before the command's
    // line.
    HostOutcome checkTables(const QString& owner, const QString& filter, bool cascade) override;
    void showError(const QString& message) override;
    // A line "warning: ..." on `err`.
    void showWarning(const QString& message) override;
    // One line a step on `out`.
    void commandFinished(const CommandReport& report) override;

    // SCRIPT runs the 'N' rows of a script whose earlier run did not finish (--resume) instead of refusing
    // it.
    void setResume(bool resume) { m_resume = resume; }
    // SCRIPT fails, before anything runs, when the script file differs from the statements stored for it.
    void setStrict(bool strict) { m_strict = strict; }
    // Every finished command and every statement of a SCRIPT go to `collector` too (for the run reports).
    void setReportCollector(RunReportCollector* collector) { m_collector = collector; }

    // The line commandFinished writes for `report`.
    static QString reportLine(const CommandReport& report);

private:
    HostOutcome connectOnce();

    QTextStream& m_out;
    QTextStream& m_err;
    bool m_resume = false;
    bool m_strict = false;
    RunReportCollector* m_collector = nullptr;
};

} // namespace vexa::batch
