#pragma once

#include "BatchHost.h"
#include "CommandParser.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::batch {

struct MoreInstallRun;
struct MoreInstallationsResult;

// ---- Files and names of a run ---------------------------------------------------------------------------

// The file LASTVERSIONCHECK writes when none of its scripts has run: the setting CURR_ERR_FILE (section
// PL/SQL) when it is not empty, else "c:\prenos\vexa_sql.err" on Windows and <home>/prenos/vexa_sql.err
// elsewhere.
QString errorFilePath(const QString& iniValue);
// The folder of report files whose path names none: the setting CURR_REPORT_DIR (section PL/SQL) when it
// is not empty, else "a:\" on Windows and <home>/prenos/ elsewhere. Always with a trailing separator.
QString reportFolder(const QString& iniValue);

// The instances of "instance.txt": one alias a line, blanks around it and empty lines dropped. Empty when
// the file does not exist or cannot be read.
QStringList readInstanceFile(const QString& path);

// The folder of `path` (up to and including its last "\" or "/"; `defaultFolder` when it has none), then
// `kind` and the organisation number, and "!.txt" after them for kind "DF". The organisation number comes
// from the database: separators, ":" and ".." in it are replaced by "_", so that it cannot lead elsewhere.
QString buildReportFileName(const QString& path, const QString& kind, const QString& organisationNumber,
                            const QString& defaultFolder);
// The application parameter aiOrganizationBPI; empty when missing.
QString organisationNumber(db::Session& session);
// The name of the backup-history copy that goes with the system report `reportName`: the text before the
// first "SI", then "SH", then at most 20 characters of what follows that "SI". Only the file name's "SI"
// counts, so that a folder holding the two letters keeps its name. A file name without "SI" gets "SH" after
// it, so that the copy still lands next to the report and never over it.
QString sistemBackupName(const QString& reportName);

// The organisation header of comparison reports: 48 asterisks, the organisation in upper case,
// address "," city, phone, 48 asterisks and three empty lines.
QStringList userVhodniParametri(db::Session& session);

// True when at least one script of `scripts` (names separated by ",") has run on this database (a row of
// VEXA_UTIL.VEXA_EXS with status X). Names are compared whole, so "10" does not match "UPG_10".
// nullopt when the query fails (`error` says why).
std::optional<bool> lastVersionCheck(db::Session& session, const QString& scripts, QString* error = nullptr);

// IMPORT's loader for both programs: starts `program` with `arguments` (no shell; its output goes to ours)
// and waits for its end on the calling thread, which needs no event loop (the window program calls it on
// its batch worker). A set `stop` ends the loader and the wait within a tenth of a second; the outcome then
// has no exit code.
ProcessOutcome runProcess(const QString& program, const QStringList& arguments,
                          const std::atomic<bool>* stop = nullptr);
// The program the loader setting names: an absolute or relative path as it stands when it exists,
// otherwise looked up in PATH only (never in the current folder). Empty when it cannot be found.
QString resolveProgram(const QString& loader);

// ---- The runner ---------------------------------------------------------------------------------------

struct BatchResult {
    bool ok = true;          // no command failed anywhere in the run
    bool closeAtEnd = false; // a command list ran and nothing failed: the GUI closes itself
    bool endProgram = false; // the audit database is not configured: the program ends at once
    bool ran = false;        // at least one command list was carried out
    // A LASTVERSIONCHECK found none of its scripts: the error file names them and that pass's list stopped.
    // The GUI still closes at the end (the error file is the report a scheduler reads), but the run did not
    // carry out its whole list, so the headless runner does not call it clean.
    bool versionCheckStopped = false;
    // Another run holds the run lock of the database: nothing ran (exit code 3 without a display).
    bool runLockBusy = false;
    QString runLockWarning; // the run went on without the run lock, and why
    int ignored = 0;        // lines that name no command
    int notRun = 0;         // commands after the point where their list stopped
    std::vector<CommandReport> commands;
    // The exit code of a run without a display: 0 only when every command of every pass ran and succeeded,
    // and no line was skipped as not understood.
    bool clean() const { return ok && !versionCheckStopped && !endProgram && !runLockBusy && ignored == 0; }
    // Commands carried out (failed or not), without the ignored lines and those not run.
    qsizetype carriedOut() const { return qsizetype(commands.size()) - ignored - notRun; }
};

struct RunnerSettings {
    BatchOptions options; // from the start-up scan
    PasswordServices passwords;
    QString instanceFile; // "instance.txt" in the program's folder
    QString errorFile;    // errorFilePath(CURR_ERR_FILE)
    // The first logon of the run saves the login data (StartupScan::saveLoginRequested) when the runner
    // itself makes it, that is when the session was not connected before the run.
    bool saveLoginOnFirstLogon = false;
    // A failed SCRIPT, ERRORS, VERSION or IMPORT stops its pass's list. A run without a display has nobody
    // to look at the half-upgraded schema before the next script runs on it; the window program leaves
    // that to the operator and goes on.
    bool stopListOnFailure = false;
    // How long a pass waits for the run lock that another run holds before it refuses to run.
    int runLockWaitSeconds = 0;
};

// The runner's settings of a batch start, built alike for the window program and the one without a display:
// the password services of the settings file, "instance.txt" beside the program, the error file of the
// setting CURR_ERR_FILE as the start-up read it. `withoutDisplay`: nobody is there to look at a failure
// before the next command runs, so a failed SCRIPT, ERRORS, VERSION or IMPORT stops its list.
RunnerSettings runnerSettingsFor(const shell::AppState& state, const BatchOptions& options,
                                 bool saveLoginOnFirstLogon, bool withoutDisplay);

// Carries out the command list of the program's parameters (meVhodParam), once, or once per instance of
// the instance file, on `host`. The caller sets currUserIndex aside: the runner sets it to -1. Runs over
// several installations (state.currMoreInstall) go through IzvediCeloSkriptoVecUserjev instead.
//
// A run is only good when every command of every pass was: one failure anywhere keeps the result failed
// and the program open, whatever later passes or commands do, because an unattended caller only sees the
// end. Unknown commands and the start-up's options are skipped without a report. Every step is reported
// to the host as it ends and collected in the result. The CONNECT that the start-up logged on with is not
// carried out again when it stands on line 1 or 2; every other CONNECT line is.
//
// How a pass ends its list early: a failed CONNECT, a LASTVERSIONCHECK that finds none of its scripts,
// and the user's Yes to the RESTRICTEDLOGIN warning stop this pass's list; an automatic logon without a
// database, a loader that cannot be started and a missing audit database stop the whole run. The large
// rollback segment that a pass brought online is taken offline at the end of the pass in every case.
class BatchRunner {
    Q_DECLARE_TR_FUNCTIONS(vexa::batch::BatchRunner)

public:
    BatchRunner(BatchHost& host, shell::AppState& state, RunnerSettings settings);

    BatchResult IzvediCeloSkripto();
    // A set flag ends the run before its next command or pass: the commands left in the list are reported
    // as not run, the run counts as failed, and the large rollback segment is left to whoever stopped the run
    // (the window program takes it offline as it closes).
    void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    // A run over the installations of the instance (currMoreInstall; see MoreInstallations.h): the command
    // list once per installation on `session`, the main session the host logs on.
    MoreInstallationsResult runOverInstallations(db::Session& session);
    // The command list of one installation of that run; the installation's outcome goes into `run`. "S".
    QString IzvediCeloSkriptoVecUserjev(MoreInstallRun& run);

private:
    enum class Flow { Next, StopList, StopRun };

    bool logonForPass(const QString& instance);
    bool holdRunLock();
    void giveRunLockBack();
    Flow execute(int line, const QString& text);
    void reportNotRun(const QStringList& lines, int from);
    Flow connect(const ParsedCommand& c, CommandReport& report);
    Flow largeRB(const ParsedCommand& c, CommandReport& report);
    Flow restrictedLogin(const ParsedCommand& c, CommandReport& report);
    Flow lastVersion(const ParsedCommand& c, CommandReport& report);
    Flow runImport(const ParsedCommand& c, CommandReport& report);
    void switchLargeRBOff();
    bool stopped() const { return m_stop && *m_stop; }
    void record(CommandReport report);
    CommandReport newReport(int line, const QString& text) const;
    void fail(CommandReport& report, const QString& message, bool show);

    BatchHost& m_host;
    shell::AppState& m_state;
    RunnerSettings m_settings;
    BatchResult m_result;
    const std::atomic<bool>* m_stop = nullptr;
    bool m_stopNotFailure = false; // the report being recorded ends its list on purpose (LASTVERSIONCHECK)
    int m_pass = 0;
    QString m_instance;
    QString m_runLockHandle; // the run lock this pass took; empty when it holds none
};

} // namespace vexa::batch
