/*
 * Runs a batch command list against the main session through a BatchHost, one instance pass at a
 * time, and collects a CommandReport for every step into a BatchResult. IzvediCeloSkripto reads
 * the optional instance file, logs each pass on, takes the run lock, builds the command list and
 * hands each line to execute. execute dispatches on the keyword to the host or to the helpers
 * here, and returns a Flow that lets the list go on, stops the list or stops the whole run.
 * Reports go through record, which clears the result's ok flag unless lastVersion marked that one
 * report as a stop rather than a failure. Free functions around the runner resolve files and
 * names, query the database for earlier scripts and run the loader process.
 */
#include "BatchRunner.h"

#include "CheckTablesCommand.h"
#include "RefreshCommand.h"
#include "VersionCommand.h"
#include "core/common/OracleNames.h"
#include "core/common/Platform.h"
#include "core/common/SecretMask.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/shell/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace vexa::batch {

namespace {

// CR LF line break, used inside message texts and, on Windows, as the ending of the error file's
// line.
const QString kCrLf = QStringLiteral("\r\n");

// Only the non-Windows branches call it, so the attribute keeps Windows builds from warning about
// an unused function.
[[maybe_unused]] QString homeFolder(const QString& sub)
{
    return QDir::homePath() + QLatin1Char('/') + sub;
}

// Texts the loader's failures show in one language only.
QString cannotStartText(const QString& commandLine)
{
    // The command line arrives with its logon arguments already masked by runImport.
    return QStringLiteral("Ne morem štartati procesa. ") + kCrLf + kCrLf + commandLine;
}
// Kept as UTF-8 byte strings and turned into QString with fromUtf8 where they are used.
const char* const kNoProcessAccess = "Dostop do procesa onemogočen.";
const char* const kWrongLoadCommand = "NAPAČEN LOAD UKAZ: ";

// Writes `line` as the whole content of the error file: the folder is created first, the file is
// truncated, opened for its owner only and encoded as Windows-1250. Returns false with `error` set
// when opening, writing every byte or flushing fails; the result of mkpath is not checked, so a
// folder that cannot be made shows up as the open failure.
bool writeErrorFile(const QString& path, const QString& line, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!common::openOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
#ifdef Q_OS_WIN
    // The line ending follows the platform: CR LF on Windows, LF elsewhere.
    const QString text = line + kCrLf;
#else
    const QString text = line + QLatin1Char('\n');
#endif
    const QByteArray bytes = common::encodeText(text, common::TextEncoding::Windows1250);
    // A short write counts as a failure, as does a failed flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// ---- Files and names -----------------------------------------------------------------------------------

QString errorFilePath(const QString& iniValue)
{
    // The configured value wins once trimmed; a value of only spaces counts as empty and falls
    // back to the platform default.
    if (!iniValue.trimmed().isEmpty())
        return iniValue.trimmed();
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\prenos\\vexa_sql.err");
#else
    return homeFolder(QStringLiteral("prenos/vexa_sql.err"));
#endif
}

// Returns the report folder from the setting or a platform default, always ending in a separator,
// so callers can append a file name directly.
QString reportFolder(const QString& iniValue)
{
    QString folder = iniValue.trimmed();
    if (folder.isEmpty()) {
#ifdef Q_OS_WIN
        folder = QStringLiteral("a:\\");
#else
        folder = homeFolder(QStringLiteral("prenos/"));
#endif
    }
    // Either slash counts as an existing separator, so "/tmp/" is kept as is and "D:\rep" gains
    // QDir::separator().
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QDir::separator();
    return folder;
}

// Reads the instance file into its trimmed, non-blank lines, one alias per pass; a missing file
// gives an empty list, which IzvediCeloSkripto treats as a single pass without an instance.
QStringList readInstanceFile(const QString& path)
{
    QStringList out;
    if (!QFile::exists(path))
        return out;
    for (const QString& line : readCommandFile(path)) {
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    }
    return out;
}

// Builds a report path: the folder of `path` up to its last slash or backslash (defaultFolder when
// it has none), then `kind`, then the cleaned organisation number. Example: path "C:\r\x.txt",
// kind "DF", number "12/3": the cut is at index 4, the folder "C:\r\", and the result
// "C:\r\DF12_3!.txt".
QString buildReportFileName(const QString& path, const QString& kind, const QString& organisationNumber,
                            const QString& defaultFolder)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString folder = cut >= 0 ? path.left(cut + 1) : defaultFolder;
    QString number = organisationNumber;
    // ".." is replaced before single slashes and colons, so the number cannot climb out of the
    // folder or name another folder or drive.
    number.replace(QStringLiteral(".."), QStringLiteral("_"));
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        number.replace(c, QLatin1Char('_'));
    QString name = folder + kind + number;
    // Only kind DF gets a suffix; other kinds return the name without an extension.
    if (kind == QLatin1String("DF"))
        name += QStringLiteral("!.txt");
    return name;
}

QString organisationNumber(db::Session& session)
{
    return shell::GetParam107(session, QStringLiteral("aiOrganizationBPI"));
}

// Header lines of a report: a line of 48 stars, the organisation in upper case, address and city
// joined by a comma, the phone, a second star line and three empty lines, eight lines in all.
QStringList userVhodniParametri(db::Session& session)
{
    const QString stars(48, QLatin1Char('*'));
    auto param = [&session](const char* name) { return shell::GetParam107(session, QLatin1String(name)); };
    return {stars,
            param("aiOrganization").toUpper(),
            param("aiAddress") + QLatin1Char(',') + param("aiCity"),
            param("aiPhone"),
            stars,
            QString(),
            QString(),
            QString()};
}

// True when at least one comma-separated name has a group in vexa_exs with script_stat 'X', false
// when none has or the list holds no name, and nullopt with `error` set (when given) if the query
// throws an OraError.
std::optional<bool> lastVersionCheck(db::Session& session, const QString& scripts, QString* error)
{
    // Each name between commas on both sides, so that a name is only found whole.
    QStringList names;
    for (const QString& n : scripts.split(QLatin1Char(','))) {
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    }
    // An empty or all-blank list is answered false without touching the database.
    if (names.isEmpty())
        return false;
    try {
        db::Query q(session);
        q.setSql(QStringList{
            QStringLiteral("select count(*) nasel from"),
            QStringLiteral(" (select script_name  from vexa_util.vexa_exs where script_stat='X' group by "
                           "script_name) aa"),
            QStringLiteral("where instr(:dovoljeno,','||script_name||',')>0"),
        });
        // The names are bound wrapped in commas: "A, B" binds ",A,B," and instr looks for ",A,"
        // inside it, so a script named AB never matches A, and the trailing comma lastVersion adds
        // yields only a blank name that is dropped.
        q.bind(QStringLiteral("dovoljeno"),
               db::Value::text(QLatin1Char(',') + names.join(QLatin1Char(',')) + QLatin1Char(',')));
        q.open();
        // An empty result set also counts as not found.
        return !q.eof() && q.field(QStringLiteral("NASEL")).toInt() > 0;
    } catch (const db::OraError& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

// Finds the loader executable: a value with a slash or backslash is a path and must exist; a bare
// name is looked up on PATH through QStandardPaths; a blank value gives an empty string, which
// runImport treats as a start failure.
QString resolveProgram(const QString& loader)
{
    if (loader.trimmed().isEmpty())
        return QString();
    const QFileInfo info(loader);
    if (loader.contains(QLatin1Char('/')) || loader.contains(QLatin1Char('\\')))
        return info.exists() ? info.absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(loader);
}

// Starts `program` directly with `arguments` and waits with no time limit; `started` stays false
// when it cannot start, and `exitCodeRead` stays false when `stop` ended it.
ProcessOutcome runProcess(const QString& program, const QStringList& arguments, const std::atomic<bool>* stop)
{
    ProcessOutcome out;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Forwarded channels send the loader's output to this program's own console, and its input
    // comes from ours, instead of being buffered in QProcess.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    // waitForStarted(-1) waits without a timeout; a program that cannot be started returns the
    // default outcome.
    if (!process.waitForStarted(-1))
        return out;
    out.started = true;
    // Waited for in slices, so that a run that is told to stop does not wait for a loader that may take
    // hours: the loader is then ended, and its exit code is not one it chose.
    constexpr int kSliceMs = 100;
    while (!process.waitForFinished(kSliceMs)) {
        // waitForFinished also returns false for a process that already ended, so the state check
        // keeps the loop from spinning forever.
        if (process.state() == QProcess::NotRunning)
            break;
        if (stop && *stop) {
            process.kill();
            // Waits for the killed process so that no running child outlives the QProcess object.
            process.waitForFinished(-1);
            return out;
        }
    }
    // Reached when the process ended by itself, whether normally or by a crash.
    out.exitCodeRead = true;
    // A loader that crashed or was killed has no exit code of its own: it did not succeed.
    out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return out;
}

// ---- The runner ---------------------------------------------------------------------------------------

RunnerSettings runnerSettingsFor(const shell::AppState& state, const BatchOptions& options,
                                 bool saveLoginOnFirstLogon, bool withoutDisplay)
{
    // Gathers RunnerSettings from the application state: the instance file is instance.txt in the
    // program folder, the error file comes from errorFilePath, and a run without a display stops
    // its list on the first failed SCRIPT, ERRORS, VERSION or IMPORT.
    RunnerSettings settings;
    settings.options = options;
    settings.passwords = PasswordServices::forSettingsFile(state.settingsPath);
    settings.instanceFile = QDir(state.programDir).filePath(QStringLiteral("instance.txt"));
    settings.errorFile = errorFilePath(state.currErrFile);
    settings.saveLoginOnFirstLogon = saveLoginOnFirstLogon;
    settings.stopListOnFailure = withoutDisplay;
    return settings;
}

BatchRunner::BatchRunner(BatchHost& host, shell::AppState& state, RunnerSettings settings)
    : m_host(host), m_state(state), m_settings(std::move(settings))
{
}

// Resets the result, then for each pass logs on when needed, takes the run lock and runs the list
// line by line until a line returns a Flow other than Next.
BatchResult BatchRunner::IzvediCeloSkripto()
{
    m_result = {};
    m_state.currUserIndex = -1;
    const CommandLineParams params = CommandLineParams::fromState(m_state);
    const QStringList instances =
        m_state.declRunParam ? readInstanceFile(m_settings.instanceFile) : QStringList();
    // At least one pass: without instances the current connServer is used once; three aliases make
    // three passes.
    const qsizetype passes = std::max<qsizetype>(1, instances.size());

    bool stopRun = false;
    for (m_pass = 0; m_pass < passes && !stopRun; ++m_pass) {
        // A stop request before a pass ends the run as failed without another logon.
        if (stopped()) {
            m_result.ok = false;
            break;
        }
        m_instance = instances.value(m_pass);
        // Each instance pass points connServer at its alias and drops the current session, so the
        // isConnected check below forces a logon to that database.
        if (!instances.isEmpty()) {
            m_state.connServer = m_instance;
            m_host.disconnect();
        }
        if (m_state.currMinimizedMain == QLatin1String("D"))
            m_host.collapseMainWindow();
        // logonForPass returns false only when an automatic logon cannot even be tried; a logon
        // that was tried and failed returns true, and the pass then skips its commands because
        // isConnected stays false.
        if (!m_host.isConnected() && !logonForPass(m_instance)) {
            stopRun = true;
            break;
        }

        if (m_host.isConnected() && m_state.declRunParam) {
            // With no command-line parameters the result is returned as it stands; the lock has
            // not been taken yet at this point.
            if (params.isEmpty())
                return m_result;
            if (!holdRunLock()) {
                stopRun = true;
                break;
            }
            const CommandList list = buildCommandList(params, ListPurpose::Runner);
            // The whole list is kept in the shared state as meVhodParam before any line runs.
            m_state.meVhodParam = list.lines;
            if (list.fileMissing) {
                CommandReport report = newReport(0, params.type);
                fail(report, list.fileError, true);
                record(report);
            }
            // ran is set by any non-empty list, even one whose lines are all skipped; closeAtEnd
            // depends on it.
            if (!list.lines.isEmpty())
                m_result.ran = true;
            for (int i = 0; i < list.lines.size(); ++i) {
                // A stop request between lines marks this line and every later runnable line as
                // not run.
                if (stopped()) {
                    m_result.ok = false;
                    reportNotRun(list.lines, i);
                    stopRun = true;
                    break;
                }
                const Flow flow = execute(i + 1, list.lines.at(i));
                if (flow == Flow::StopRun)
                    stopRun = true;
                // StopList ends only this pass's list; StopRun also prevents further passes.
                // Either way the rest of the list is reported as not run.
                if (flow != Flow::Next) {
                    reportNotRun(list.lines, i + 1);
                    break;
                }
            }
        }
        // A LARGERB ON left in place is switched off at the end of each pass, unless the run was
        // told to stop.
        if (m_state.currLargeRB == QLatin1String("D") && !stopped())
            switchLargeRBOff();
        // Called after every pass, including one whose logon failed; without a handle it does
        // nothing.
        giveRunLockBack();
    }
    // closeAtEnd is true only when some list ran and nothing was recorded as failed.
    m_result.closeAtEnd = m_result.ran && m_result.ok;
    return m_result;
}

// False when the whole run must stop: an automatic logon without a database. A logon that fails leaves
// this pass without commands.
bool BatchRunner::logonForPass(const QString& instance)
{
    // The automatic flag is read first and then cleared on every path, so it never carries into
    // the next pass or a later CONNECT.
    const bool automatic = m_state.pAutoG;
    // The report names the instance alias when there is one, else connServer; the password never
    // appears in it.
    CommandReport report = newReport(0, QStringLiteral("CONNECT ") + m_state.connUser + QLatin1Char('@') +
                                            (instance.isEmpty() ? m_state.connServer : instance));
    if (const std::optional<QString> problem = automaticLogonProblem(m_state)) {
        m_state.pAutoG = false;
        fail(report, *problem, true);
        record(report);
        return false;
    }
    // Login data is saved at most on the first pass, and only for an automatic logon when the
    // settings ask for it.
    const bool save = automatic && m_pass == 0 && m_settings.saveLoginOnFirstLogon;
    const HostOutcome outcome = m_host.logon(automatic, save);
    m_state.pAutoG = false;
    // A host that says ok but leaves no session still counts as a failed logon; the message is not
    // shown again, since the host shows its own errors.
    if (!outcome.ok || !m_host.isConnected())
        fail(report, outcome.message.isEmpty() ? tr("The logon failed") : outcome.message, false);
    record(report);
    return true;
}

// False when another run holds the lock: the run must not start. A database where the lock cannot be used
// runs as before, with one warning a run.
bool BatchRunner::holdRunLock()
{
    // Only a Held lock yields a handle to give back; a NotTaken lock warns once per run, because
    // runLockWarning stays set after the first.
    const RunLockOutcome lock = m_host.takeRunLock(m_settings.runLockWaitSeconds);
    if (lock.state == RunLockOutcome::State::Held)
        m_runLockHandle = lock.handle;
    if (lock.state == RunLockOutcome::State::NotTaken && m_result.runLockWarning.isEmpty()) {
        m_result.runLockWarning = lock.message;
        m_host.showWarning(lock.message);
    }
    // mayRun decides whether the pass goes on; otherwise another run holds the lock, and the
    // result is marked busy and failed.
    if (lock.mayRun())
        return true;
    m_result.ok = false;
    m_result.runLockBusy = true;
    m_host.showError(lock.message);
    return false;
}

void BatchRunner::giveRunLockBack()
{
    // std::exchange clears the handle before the host releases it, so a second call does nothing.
    if (!m_runLockHandle.isEmpty())
        m_host.releaseRunLock(std::exchange(m_runLockHandle, QString()));
}

BatchRunner::Flow BatchRunner::execute(int line, const QString& text)
{
    // Blank lines and start-up options are passed over without any report.
    const ParsedCommand c = parseCommand(text);
    const QString& cmd = c.command;
    if (c.isBlank() || isStartupOption(cmd))
        return Flow::Next;
    CommandReport report = newReport(line, maskedCommandText(text));
    if (!isRunnerCommand(cmd)) {
        // Skipped, as the language says, but never in silence: a misspelt command is a step not taken.
        report.ignored = true;
        report.message = tr("unknown command %1, ignored").arg(cmd);
        ++m_result.ignored;
        record(report);
        return Flow::Next;
    }
    // The first two lines belong to the start-up: its logon came from the first CONNECT there, and a
    // CONNECT on line 1 or 2 is never run again by the list.
    if (cmd == QLatin1String("CONNECT") && line < 3)
        return Flow::Next;

    // Only with stopListOnFailure set do these four commands stop the list when they fail; other
    // failures let the list go on.
    const bool stopsOnFailure =
        m_settings.stopListOnFailure && (cmd == QLatin1String("SCRIPT") || cmd == QLatin1String("ERRORS") ||
                                         cmd == QLatin1String("VERSION") || cmd == QLatin1String("IMPORT"));
    Flow flow = Flow::Next;
    if (c.cut) {
        // What was read is not what was written: a cut folder or list of scripts must not be used.
        fail(report,
             tr("line %1: the parameters are longer than %2 characters; the command was not run")
                 .arg(line)
                 .arg(kParameterTextLength),
             true);
        // A cut CONNECT or LASTVERSIONCHECK stops the list, since the lines after them depend on
        // their result; any other cut command is only reported.
        flow = cmd == QLatin1String("CONNECT") || cmd == QLatin1String("LASTVERSIONCHECK") ? Flow::StopList
                                                                                           : Flow::Next;
    } else if (cmd == QLatin1String("CONNECT")) {
        flow = connect(c, report);
    } else if (cmd == QLatin1String("OWNER")) {
        // An empty OWNER clears currOwner; a non-empty one must be an unquoted name.
        if (!c.p1.isEmpty() && !common::isUnquotedName(c.p1))
            fail(report, common::invalidNameMessage(tr("Owner"), c.p1), true);
        else
            m_state.currOwner = c.p1;
    } else if (cmd == QLatin1String("LARGERB")) {
        flow = largeRB(c, report);
    } else if (cmd == QLatin1String("RESTRICTEDLOGIN")) {
        flow = restrictedLogin(c, report);
    } else if (cmd == QLatin1String("SCRIPT")) {
        // currentScript is set before the host runs it, so it names the script even when the run
        // fails.
        m_state.currentScript = c.p1;
        const HostOutcome o = m_host.runScript(c.p1, c.p2);
        if (!o.ok)
            fail(report,
                 o.message.isEmpty() ? tr("The script %1 did not run without errors").arg(c.p1) : o.message,
                 false);
        else
            report.message = o.message; // e.g. already stored, not run again
    } else if (cmd == QLatin1String("ERRORS")) {
        // ERRORS without an owner, or with AUDIT, recompiles the schema of the logged-on user.
        const QString owner = c.p1.isEmpty() || c.p1 == QLatin1String("AUDIT") ? m_state.connUser : c.p1;
        const HostOutcome o = m_host.recompileInvalidObjects(owner);
        if (!o.ok)
            fail(report, o.message.isEmpty() ? tr("Invalid objects remain in %1").arg(owner) : o.message,
                 false);
    } else if (cmd == QLatin1String("GRANT")) {
        const HostOutcome o = m_host.grantRights(c.p1, c.p2);
        if (!o.ok)
            fail(report, o.message.isEmpty() ? tr("The rights of %1 were not granted").arg(c.p1) : o.message,
                 false);
    } else if (cmd == QLatin1String("VERSION") || cmd == QLatin1String("SISTEM") ||
               cmd == QLatin1String("SHOWLOG")) {
        // VERSION goes through runVersionCommand with all three parameters, while SISTEM and
        // SHOWLOG hand the host P1 only.
        const HostOutcome o = cmd == QLatin1String("VERSION")
                                  ? runVersionCommand(m_host, m_state, c.p1, c.p2, c.p3)
                              : cmd == QLatin1String("SISTEM") ? m_host.systemCheck(c.p1)
                                                               : m_host.showLog(c.p1);
        if (!o.ok)
            fail(report, o.message, false);
        else
            report.message = o.message;
    } else if (cmd == QLatin1String("COMPARE")) {
        const HostOutcome o = m_host.compareStructures(c.p1, c.p2, c.p3);
        if (!o.ok)
            fail(report, o.message, false);
        else
            report.message = o.message;
    } else if (cmd == QLatin1String("REFRESH")) {
        const HostOutcome o = runRefreshCommand(m_host, c.p1);
        if (!o.ok)
            fail(report, o.message, false);
        else
            report.message = o.message;
    } else if (cmd == QLatin1String("CHECK_TABLES")) {
        const HostOutcome o = runCheckTablesCommand(m_host, c.p1, c.p2, c.p3, m_state.currOwner);
        if (!o.ok)
            fail(report, o.message, false);
        else
            report.message = o.message;
    } else if (cmd == QLatin1String("IZVEDISQL")) {
        const HostOutcome o = m_host.runSqlFile(c.p1);
        if (!o.ok)
            fail(report, o.message, false);
        else
            report.message = o.message;
    } else if (cmd == QLatin1String("LASTVERSIONCHECK")) {
        flow = lastVersion(c, report);
    } else if (cmd == QLatin1String("IMPORT")) {
        flow = runImport(c, report);
    } else {
        // A runner command without a branch here is shown and recorded as failed.
        fail(report, tr("%1: not available in this build").arg(cmd), true);
    }
    // A branch that already chose StopList or StopRun keeps its choice; the stop-on-failure rule
    // only turns Next into StopList.
    if (!report.ok && stopsOnFailure && flow == Flow::Next)
        flow = Flow::StopList;
    record(report);
    return flow;
}

// Adds a notRun report for each runnable line from index `from` on, with the same skips as
// execute; these go straight to the host and the result, not through record, so they never clear
// ok.
void BatchRunner::reportNotRun(const QStringList& lines, int from)
{
    for (int i = from; i < lines.size(); ++i) {
        const ParsedCommand c = parseCommand(lines.at(i));
        if (!isRunnerCommand(c.command) || (c.command == QLatin1String("CONNECT") && i + 1 < 3))
            continue;
        CommandReport report = newReport(i + 1, maskedCommandText(lines.at(i)));
        report.notRun = true;
        ++m_result.notRun;
        m_host.commandFinished(report);
        m_result.commands.push_back(std::move(report));
    }
}

BatchRunner::Flow BatchRunner::connect(const ParsedCommand& c, CommandReport& report)
{
    // A user name on the line that is not accepted stops the list before any state changes.
    if (const std::optional<QString> problem = connectUserProblem(c.p1)) {
        fail(report, *problem, true);
        return Flow::StopList;
    }
    // The database a later CONNECT names is not where its logon goes: the runner stays on the database of
    // the run (or of the instance pass). Going on as if it were would run the rest of the list on a
    // database nobody named.
    const QString reached = m_state.connServer;
    // A named database counts as another only outside instance passes, and VEXAAUDT never does;
    // case is ignored, so "prod" matches a connServer of "PROD".
    const bool otherDatabase = !c.p3.isEmpty() && c.p3 != QLatin1String("VEXAAUDT") && m_instance.isEmpty() &&
                               c.p3.compare(reached, Qt::CaseInsensitive) != 0;
    if (otherDatabase) {
        report.text = QStringLiteral("CONNECT ") + (c.p1.isEmpty() ? m_state.connUser : c.p1) +
                      QLatin1Char('@') + reached;
        fail(report,
             tr("CONNECT names the database %1, but this run works on %2: a command file reaches one "
                "database (use an instance file for several)")
                 .arg(c.p3, reached),
             true);
        return Flow::StopList;
    }
    if (c.p3 == QLatin1String("VEXAAUDT")) {
        // Without a session the audit check is skipped and connServer becomes VEXAAUDT anyway;
        // with a session but no audit link the run ends and endProgram is set for the caller.
        if (m_host.isConnected() && !m_host.auditDatabaseConfigured()) {
            fail(report,
                 tr("The audit database is not configured: the database link VEXAAUDT of KALM or the "
                    "audit parameter that names it is missing"),
                 true);
            m_result.endProgram = true;
            return Flow::StopRun;
        }
        m_state.connServer = c.p3;
    }
    // The user from the line is stored in upper case; an empty one keeps the current user.
    if (!c.p1.isEmpty())
        m_state.connUser = c.p1.toUpper();
    // Its result goes to the logon as saveLogin.
    const bool save =
        applyConnectPassword(connectPassword(c), m_state, m_settings.options, m_settings.passwords);
    // The report names where the logon goes, never the database written on the line.
    report.text = QStringLiteral("CONNECT ") + m_state.connUser + QLatin1Char('@') + m_state.connServer;
    // A CONNECT always logs on automatically; pAutoG is set only around automaticLogonProblem and
    // the logon and cleared right after.
    m_state.pAutoG = true;
    if (const std::optional<QString> problem = automaticLogonProblem(m_state)) {
        m_state.pAutoG = false;
        fail(report, *problem, true);
        return Flow::StopRun;
    }
    const HostOutcome o = m_host.logon(true, save);
    m_state.pAutoG = false;
    if (!o.ok || !m_host.isConnected()) {
        // The commands after it would run on another schema, or on none.
        fail(report, o.message.isEmpty() ? tr("The logon failed") : o.message, false);
        return Flow::StopList;
    }
    report.message = o.message;
    // The lock went with the session that the logon ended.
    if (!std::exchange(m_runLockHandle, QString()).isEmpty() && !holdRunLock()) {
        fail(report, tr("another run took the run lock during the new logon"), false);
        return Flow::StopRun;
    }
    return Flow::Next;
}

BatchRunner::Flow BatchRunner::largeRB(const ParsedCommand& c, CommandReport& report)
{
    // Any other P1 is shown and the list goes on.
    if (c.p1 != QLatin1String("ON") && c.p1 != QLatin1String("OFF")) {
        fail(report, tr("LARGERB takes ON or OFF, not \"%1\"").arg(c.p1), true);
        return Flow::Next;
    }
    // A segment name given here is remembered for later LARGERB lines and for the switch-off at
    // the end of the pass.
    if (!c.p2.isEmpty())
        m_state.currLargeRBName = c.p2;
    const bool online = c.p1 == QLatin1String("ON");
    // currLargeRB is set before the host call, so even a failed ON makes the pass switch the
    // segment off at its end.
    m_state.currLargeRB = online ? QStringLiteral("D") : QStringLiteral("N");
    const HostOutcome o = m_host.switchLargeRB(online, m_state.currLargeRBName);
    if (!o.ok)
        fail(report, o.message, false);
    else
        report.message = o.message;
    return Flow::Next;
}

BatchRunner::Flow BatchRunner::restrictedLogin(const ParsedCommand& c, CommandReport& report)
{
    if (c.p1 != QLatin1String("ENABLE") && c.p1 != QLatin1String("DISABLE")) {
        fail(report, tr("RESTRICTEDLOGIN takes ENABLE or DISABLE, not \"%1\"").arg(c.p1), true);
        return Flow::Next;
    }
    if (!c.p2.isEmpty() && c.p2 != QLatin1String("STOP")) {
        fail(report, tr("RESTRICTEDLOGIN takes STOP or nothing after %1, not \"%2\"").arg(c.p1, c.p2), true);
        return Flow::Next;
    }
    const HostOutcome o = m_host.setRestrictedSession(c.p1);
    if (!o.ok) {
        fail(report, o.message, false);
        return Flow::Next;
    }
    // Only ENABLE STOP goes on to watch for sessions without the privilege.
    if (c.p1 != QLatin1String("ENABLE") || c.p2 != QLatin1String("STOP"))
        return Flow::Next;

    const QString question = shell::sharedTexts(m_state.currLanguage).nizRestricted + kCrLf + kCrLf;
    // Asks again while such sessions remain and the answer is No; ends when none are left, the
    // list cannot be read, or the answer is Yes.
    for (;;) {
        QString error;
        const std::optional<QString> sessions = m_host.unrestrictedSessions(&error);
        if (!sessions) {
            fail(report, error, true);
            return Flow::Next;
        }
        if (sessions->isEmpty())
            return Flow::Next;
        if (m_host.askStopForUnrestrictedSessions(question + *sessions)) {
            // On Yes the database is opened again with DISABLE before the list stops; a failure of
            // that call is added to the message.
            const HostOutcome freed = m_host.setRestrictedSession(QStringLiteral("DISABLE"));
            QString message =
                tr("Stopped: there are sessions of users without the restricted session privilege");
            if (!freed.ok)
                message += kCrLf + freed.message;
            fail(report, message, false);
            return Flow::StopList;
        }
    }
}

BatchRunner::Flow BatchRunner::lastVersion(const ParsedCommand& c, CommandReport& report)
{
    const VersionCheck check = m_host.lastVersionCheck(c.p1 + QLatin1Char(','));
    const std::optional<bool>& found = check.found;
    // Found: the list goes on, with the report left ok.
    if (found && *found)
        return Flow::Next;
    if (!found) {
        // Nothing is known about the scripts, so the error file (which says none of them ran) is not
        // written: the command fails with the database's reason.
        fail(
            report,
            tr("Could not check whether the scripts %1 have run on this database: %2").arg(c.p1, check.error),
            true);
        return Flow::StopList;
    }
    // None found: the names go to the error file and the list stops, but m_stopNotFailure keeps
    // record from clearing m_result.ok for this one report.
    QString message = tr("None of the scripts %1 has run on this database").arg(c.p1);
    QString error;
    // Whether the file could be written changes only the message, not the outcome.
    if (writeErrorFile(m_settings.errorFile, c.p1, &error))
        message += kCrLf + tr("Written to %1").arg(m_settings.errorFile);
    else
        message += kCrLf + tr("Cannot write %1: %2").arg(m_settings.errorFile, error);
    // Reported as not done, but as the end this command exists for, not as a failure that keeps the GUI
    // open: the caller learns it from the error file.
    report.ok = false;
    report.message = message;
    m_result.versionCheckStopped = true;
    m_stopNotFailure = true;
    return Flow::StopList;
}

BatchRunner::Flow BatchRunner::runImport(const ParsedCommand& c, CommandReport& report)
{
    // P1 is split on spaces, empty parts dropped, into the loader's arguments, so no single
    // argument can contain a space.
    const QStringList arguments = c.p1.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The shown command line masks logon arguments, so failure messages never carry a password.
    const QString shown =
        (m_state.currLoader + QLatin1Char(' ') + common::maskLogonArguments(arguments).join(QLatin1Char(' ')))
            .trimmed();
    const QString program = resolveProgram(m_state.currLoader);
    // An unresolved loader gives a default outcome, which reads as not started.
    const ProcessOutcome o = program.isEmpty() ? ProcessOutcome{} : m_host.runLoader(program, arguments);
    if (!o.started) {
        fail(report, cannotStartText(shown), true);
        return Flow::StopRun;
    }
    // With runProcess this happens when a stop request ended the loader; the whole run stops.
    if (!o.exitCodeRead) {
        fail(report, QString::fromUtf8(kNoProcessAccess), true);
        return Flow::StopRun;
    }
    // A non-zero exit code, including the -1 given for a crash, fails only this command; with
    // stopListOnFailure execute then stops the list.
    if (o.exitCode != 0)
        fail(report, QString::fromUtf8(kWrongLoadCommand) + shown, true);
    return Flow::Next;
}

void BatchRunner::switchLargeRBOff()
{
    CommandReport report = newReport(0, QStringLiteral("LARGERB OFF"));
    // The state says N before the host is asked, so a failed switch-off is not tried again at the
    // end of a later pass.
    m_state.currLargeRB = QStringLiteral("N");
    const HostOutcome o = m_host.switchLargeRB(false, m_state.currLargeRBName);
    if (!o.ok)
        fail(report, o.message, false);
    else
        report.message = o.message;
    record(report);
}

CommandReport BatchRunner::newReport(int line, const QString& text) const
{
    CommandReport r;
    // Every report carries the current pass and instance alias, so reports of several passes can
    // be told apart.
    r.pass = m_pass;
    r.instance = m_instance;
    r.line = line;
    r.text = text;
    return r;
}

// `show` is true for failures the runner found itself, which the host then shows, and false where
// the host already showed its own error.
void BatchRunner::fail(CommandReport& report, const QString& message, bool show)
{
    report.ok = false;
    report.message = message;
    if (show)
        m_host.showError(message);
}

void BatchRunner::record(CommandReport report)
{
    // std::exchange reads and clears m_stopNotFailure only for a failed report, so the exception
    // from lastVersion covers exactly the report it was set for.
    if (!report.ok && !std::exchange(m_stopNotFailure, false))
        m_result.ok = false;
    m_host.commandFinished(report);
    m_result.commands.push_back(std::move(report));
}

// Backup name of a system report: the first SI at or after the file name's start becomes SH,
// keeping at most 20 characters after it; "C:\SISTEM\SI123.txt" gives "C:\SISTEM\SH123.txt", and a
// name without SI gets SH appended.
QString sistemBackupName(const QString& reportName)
{
    const QString marker = QStringLiteral("SI");
    // The report's own name carries the SI; a folder whose name holds the two letters (C:\SISTEM\) must not
    // send the copy into another folder.
    const qsizetype at = reportName.indexOf(marker, common::fileNameStart(reportName));
    if (at < 0)
        return reportName + QStringLiteral("SH");
    return reportName.left(at) + QStringLiteral("SH") + reportName.mid(at + marker.size(), 20);
}

} // namespace vexa::batch
