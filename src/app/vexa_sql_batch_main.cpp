// vexa_sql_batch: runs SQL or a command list without a display, for schedulers and CI; reports through its
// exit code.

#include "CommandLine.h"
#include "core/Version.h"
#include "core/batch/BatchRunner.h"
#include "core/batch/CommandParser.h"
#include "core/batch/ConnectOption.h"
#include "core/batch/HeadlessHost.h"
#include "core/batch/MoreInstallations.h"
#include "core/batch/RunReport.h"
#include "core/batch/SingleStatement.h"
#include "core/batch/TerminalText.h"
#include "core/common/Language.h"
#include "core/common/Platform.h"
#include "core/db/BackendProvider.h"
#include "core/db/Session.h"
#include "core/plsql/CompileFile.h"
#include "core/shell/AppState.h"
#include "core/shell/MultiInstallation.h"
#include "oracle/OracleClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// Exit codes of a command-list run; a usage error is ExitUsage in both modes.
constexpr int ExitRunClean = 0;
// runCommandList maps a result that is neither lock-busy nor clean to this code, whatever the
// cause of the failure.
constexpr int ExitRunFailed = 1;
constexpr int ExitRunLocked = 3; // another run holds the run lock of the database; nothing ran

// The translation context differs from the parser's, so this program's messages and CommandLine's
// are looked up in separate groups.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa_sql_batch", text);
}

// The option list in the help must follow the registrations in main, because the parser rejects
// any option that was not registered there.
QString usage()
{
    return tr("Usage: vexa_sql_batch [--connect USER@DATABASE] [--replay SCENARIO.json]\n"
              "                      [--transcript TRANSCRIPT.jsonl] [--record SCENARIO.json]\n"
              "                      --execute \"SQL\"\n"
              "       vexa_sql_batch [--connect LOGON] [--replay SCENARIO.json] --compile FILE\n"
              "       vexa_sql_batch [OPTIONS] @COMMANDFILE [USER [PASSWORD [DATABASE]]]\n"
              "       vexa_sql_batch [OPTIONS] [--connect LOGON] COMMAND [P1 [P2 [P3]]]\n"
              "       vexa_sql_batch [OPTIONS] USER SELECTOR [DATABASE]\n"
              "\n"
              "The first form runs one SQL statement. A query (SELECT or WITH) prints its rows, one line\n"
              "per row with the fields separated by tabs and NULL as an empty field; any other statement\n"
              "prints the rows it processed. Nothing is committed unless the statement commits itself.\n"
              "\n"
              "The other forms run the command language unattended: the commands of a command file (user,\n"
              "password and database fill in its first CONNECT line where that lacks them), one command\n"
              "(the logon uses the user and database of the settings file, or --connect), or a logon only\n"
              "(SELECTOR is a password selector). One line per command goes to standard output, then\n"
              "\"N commands, M failed\"; messages go to standard error. Passwords are never printed.\n"
              "\n"
              "Options:\n"
              "  --connect LOGON     USER@DATABASE with the password from the environment variable\n"
              "                      VEXA_SQL_PASSWORD, or asked without echo when standard input is a\n"
              "                      terminal; /@ALIAS for the Oracle client's external credentials (a\n"
              "                      wallet; not for a command); USER/PASSWORD@DATABASE also works, but a\n"
              "                      password on the command line is visible to other users of the\n"
              "                      machine. Optionally followed by AS SYSDBA (not for a command)\n"
              "  --execute SQL       the statement to run, as it stands (no trailing semicolon for SQL)\n"
              "  --compile FILE      compile a PL/SQL file unit by unit (units end at a line that\n"
              "                      begins with \"/\") and print FILE:LINE:COLUMN: OBJECT: TEXT per\n"
              "                      error; exit 0 when every unit compiled clean, 1 otherwise\n"
              "  --settings FILE     the settings file (default: MONITOR.INI beside the program); it\n"
              "                      must exist\n"
              "  --resume            SCRIPT runs the statements not executed of a script whose earlier\n"
              "                      run did not finish (without it such a script fails the command)\n"
              "  --strict            SCRIPT of a script stored before fails, before anything runs, when\n"
              "                      its file, cut now, differs from the stored statements (line ends do\n"
              "                      not count); without it the difference is a warning\n"
              "  --report DIR        write the run's reports into DIR (default: the setting\n"
              "                      CURR_REPORT_DIR; none when both are empty): a JSON report, a JUnit\n"
              "                      XML file and an HTML page with the outcome and duration of every\n"
              "                      command and statement (see docs/run-report.md)\n"
              "  --lock-wait SECONDS how long to wait for another run on the same database to end\n"
              "                      (default 0): a run of a command list holds the database's run lock\n"
              "                      (DBMS_LOCK) from its logon to its end, and a second run is refused\n"
              "                      naming the holder; without EXECUTE on DBMS_LOCK the run goes on\n"
              "                      without the lock and says so once\n"
              "  --replay FILE       answer from a scenario file instead of an Oracle database\n"
              "  --transcript FILE   write every database call as a JSON line (passwords hidden)\n"
              "  --record FILE       write the session as a scenario file that --replay can run\n"
              "                      (passwords hidden)\n"
              "  --demo              answer from the bundled demo instance (logon KALM/demo@DEMO,\n"
              "                      used when --connect is not given)\n"
              "  --find-client       show the Oracle client library a logon would load, or why none\n"
              "                      can be loaded (exit code 1)\n"
              "  --help              show this help\n"
              "  --version           show the version\n"
              "  --                  end of the options (a parameter may then begin with --)\n"
              "\n"
              "A command file named @MU_FILE runs once per installation of VEXA_UTIL.VEXA_INSTALATIONS\n"
              "(the file vecInstalacij must be in the current folder): each line is prefixed by its\n"
              "installation, then a line per installation and \"N installations, M failed\".\n"
              "\n"
              "A failed SCRIPT, ERRORS, VERSION or IMPORT stops the list: the commands after it are\n"
              "reported as not run. A line that names no command is reported and ignored.\n"
              "\n"
              "Exit codes: 0 success (for a command list: every command ran and succeeded),\n"
              "1 the database refused the logon or the statement, a command failed, the command\n"
              "list stopped early or a line named no command, 2 usage error (nothing was run), 3 another\n"
              "run holds the run lock of the database (nothing was run). An ORA number is never an exit\n"
              "code.\n");
}

// Printed after errors that come from the arguments alone; errors found later, such as a missing
// settings file or a refused backend configuration, print only their message.
void usageHint(QTextStream& err)
{
    err << tr("Try 'vexa_sql_batch --help' for more information.") << '\n';
}

// An option written after the batch parameters would silently become a parameter.
QString misplacedOption(const QStringList& arguments, const QStringList& params)
{
    // params is the tail of arguments, so start is the index of its first element: 5 arguments
    // with 2 params give start 3. When arguments[2] is "--", the user ended the options explicitly
    // and a "--x" among the params is meant as a parameter.
    const qsizetype start = arguments.size() - params.size();
    if (start > 0 && arguments.at(start - 1) == QLatin1String("--"))
        return QString();
    // params.first() never begins with "--" on this path, because parse would have read it as an
    // option, so only a later parameter can be returned.
    for (const QString& p : params) {
        if (p.startsWith(QLatin1String("--")))
            return p;
    }
    return QString();
}

// The "@MU_" form: the list once per installation, a line per installation and the count of failed ones.
int runOverInstallations(vexa::batch::BatchRunner& runner, vexa::db::Session& session, QTextStream& out)
{
    // The session is closed right after the run, before anything is printed.
    const vexa::batch::MoreInstallationsResult result = runner.runOverInstallations(session);
    session.disconnect();
    // One line goes out per installation, then the totals only when the run started at all; the
    // exit code comes from the result, not from these lines.
    for (const vexa::batch::InstallationRunLine& line : result.installations)
        out << vexa::batch::terminalText(vexa::batch::installationSummaryLine(line)) << '\n';
    if (result.started)
        out << vexa::batch::installationsSummary(result) << '\n';
    out.flush();
    return result.exitCode();
}

// Runs the command-language forms. It loads the settings, checks the preconditions of the form
// that would otherwise fail late or with a misleading message, applies --connect, then runs the
// list through a headless host and prints the totals. Every precondition failure returns ExitUsage
// before any session exists.
int runCommandList(const QStringList& params, const QString& settingsFile, const QString& connect,
                   bool resume, bool strict, int lockWait, const QString& reportDir, QTextStream& out,
                   QTextStream& err)
{
    namespace batch = vexa::batch;
    namespace shell = vexa::shell;

    // The program's folder serves both as the home of the default MONITOR.INI and as the base
    // passed to loadSettings.
    const QString programDir = QCoreApplication::applicationDirPath();
    shell::AppState state;
    // A settings file named on the command line must be there: a misspelt name would otherwise run on
    // defaults and leave a new file behind. Only the default file beside the program may be missing.
    if (!settingsFile.isEmpty() && !QFileInfo(settingsFile).isFile()) {
        err << "vexa_sql_batch: " << tr("the settings file %1 does not exist").arg(settingsFile) << '\n';
        return batch::ExitUsage;
    }
    // Uses MONITOR.INI beside the program when --settings was not given.
    const QString settingsPath =
        settingsFile.isEmpty() ? QDir(programDir).filePath(QStringLiteral("MONITOR.INI")) : settingsFile;
    const shell::StartupResult startup = shell::loadSettings(state, settingsPath, programDir, {});
    // A file error is printed but does not stop the run by itself; only a startup that is not ok
    // ends it.
    if (!startup.fileError.isEmpty())
        err << "vexa_sql_batch: " << startup.fileError << '\n';
    if (!startup.ok) {
        err << "vexa_sql_batch: " << startup.message << '\n';
        return batch::ExitUsage;
    }
    shell::completeCommentDir(state);

    // The parameters are classified once, and the same value decides the multi-installation,
    // command-file and one-command cases below.
    const batch::CommandLineParams line = batch::CommandLineParams::fromArguments(params);
    if (batch::isMultiInstallationForm(line)) {
        // The marker file of the instances that hold several installations, read from the current folder.
        state.meVhod = shell::loadMultiInstallationFile(QDir::currentPath());
        // A missing file and an empty one are treated alike. currMoreInstall later sends the run
        // to runOverInstallations instead of the plain run.
        state.currMoreInstall = !state.meVhod.isEmpty();
        if (!state.currMoreInstall) {
            err << "vexa_sql_batch: "
                << tr("the file vecInstalacij is missing or empty in %1: no installation was run")
                       .arg(QDir::toNativeSeparators(QDir::currentPath()))
                << '\n';
            return batch::ExitUsage;
        }
    }
    if (batch::isCommandFileForm(line)) {
        // The windowed program would go on with no command and an interactive logon; here that could only
        // end in a failed logon that hides the real cause.
        const batch::CommandList list = batch::buildCommandList(line, batch::ListPurpose::Startup);
        // When the file exists but cannot be read, the message names it with the reader's error;
        // when it does not exist, the list's own error text is shown alone.
        if (list.fileMissing) {
            const QString name = batch::commandFileName(line);
            err << "vexa_sql_batch: "
                << (QFile::exists(name) ? tr("cannot read the command file %1: %2").arg(name, list.fileError)
                                        : list.fileError)
                << '\n';
            return batch::ExitUsage;
        }
        // A file that reads but holds no command is also a usage error.
        if (list.hasNoCommands()) {
            err << "vexa_sql_batch: " << tr("no commands in %1").arg(list.filePath) << '\n';
            return batch::ExitUsage;
        }
    }
    // One command means neither an @FILE nor a USER SELECTOR logon; only that form may take its
    // logon from --connect.
    const bool oneCommand = !batch::isCommandFileForm(line) && !batch::isPasswordSelector(line.value1);
    if (!connect.isEmpty() && !oneCommand) {
        err << "vexa_sql_batch: "
            << tr("--connect is for one command only: a command file and a logon carry their own") << '\n';
        return batch::ExitUsage;
    }

    // The password services are bound to the chosen settings path, and the scan reads the
    // parameters with them before the language is installed.
    const batch::PasswordServices passwords = batch::PasswordServices::forSettingsFile(settingsPath);
    const batch::StartupScan scan = batch::prepareBatchStart(params, state, passwords);
    // The settings and a LANGUAGE line of the command list have chosen the language by now.
    vexa::common::installLanguage(state.currLanguage);
    // A connect problem found by the scan is reported only after the language is installed.
    if (!scan.connectProblem.isEmpty()) {
        err << "vexa_sql_batch: " << scan.connectProblem << '\n';
        return batch::ExitUsage;
    }
    if (!connect.isEmpty()) {
        // Instead of the logon dialog that this form shows in the windowed program.
        const batch::ConnectOption option =
            batch::resolveConnectOption(connect, batch::PasswordSources::ofProcess());
        // A resolution failure and external credentials both stop here; option.ok decides which
        // message is printed.
        if (!option.ok || option.external) {
            err << "vexa_sql_batch: "
                << (option.ok ? tr("external credentials (/@ALIAS) are for --execute and --compile: a "
                                   "command's logon checks the rights of a named user")
                              : option.message)
                << '\n';
            return batch::ExitUsage;
        }
        const vexa::db::ConnectParams& logon = option.params;
        // Any mode other than Normal, such as AS SYSDBA, is refused for a command.
        if (logon.mode != vexa::db::ConnectMode::Normal) {
            err << "vexa_sql_batch: " << tr("AS SYSDBA is not available for a command") << '\n';
            return batch::ExitUsage;
        }
        // Only the user is upper-cased; the password and database go into the state as given.
        state.connUser = logon.user.toUpper();
        state.connPassword = logon.password;
        state.connServer = logon.database;
    }
    // Runs after --connect has filled in the logon, so the check sees the final user, password and
    // server.
    if (const std::optional<QString> problem = batch::automaticLogonProblem(state)) {
        err << "vexa_sql_batch: " << *problem << '\n';
        return batch::ExitUsage;
    }

    vexa::db::Session session(nullptr, QStringLiteral("osOracle"));
    batch::HeadlessHost host(session, state, out, err);
    host.setResume(resume);
    host.setStrict(strict);
    batch::RunReportCollector collector;
    // --report wins over CURR_REPORT_DIR, which is trimmed first. The collector is attached only
    // when a folder results, so nothing is collected otherwise.
    const QString reportFolder = !reportDir.isEmpty() ? reportDir : state.currReportDir.trimmed();
    if (!reportFolder.isEmpty())
        host.setReportCollector(&collector);
    // The lock wait from the command line is set on top of the settings derived from the state and
    // the scan options.
    batch::RunnerSettings settings =
        batch::runnerSettingsFor(state, scan.options, scan.saveLoginRequested, true);
    settings.runLockWaitSeconds = lockWait;
    batch::BatchRunner runner(host, state, settings);
    // The multi-installation form returns its own exit code and writes no run report.
    if (state.currMoreInstall)
        return runOverInstallations(runner, session, out);
    const batch::BatchResult result = runner.IzvediCeloSkripto();
    session.disconnect();
    // A busy lock wins over a clean result, so a refused run exits 3 even though no command
    // failed.
    const int exitCode = result.runLockBusy ? ExitRunLocked : result.clean() ? ExitRunClean : ExitRunFailed;
    // The report is written before the lock-busy return below, so a refused run still leaves a
    // report carrying exit code 3.
    if (!reportFolder.isEmpty()) {
        if (!result.runLockWarning.isEmpty())
            collector.addWarning(result.runLockWarning);
        // The user and server come from the state, which --connect may have set above.
        batch::RunReport report = collector.finish(exitCode, state.connUser, state.connServer);
        report.program = QStringLiteral("vexa_sql_batch");
        report.version = QStringLiteral(VEXA_VERSION_STRING);
        // A report that cannot be written must not turn a good run into a failed one.
        for (const QString& warning : batch::writeRunReports(report, reportFolder))
            err << "vexa_sql_batch: " << tr("warning: %1").arg(warning) << '\n';
    }
    // A lock-busy run prints no command totals.
    if (result.runLockBusy)
        return ExitRunLocked;

    // Counts the command reports that are not ok. With carriedOut() 5, one such report, notRun 2
    // and ignored 1, the line reads "5 commands, 1 failed, 2 not run, 1 lines ignored"; each of
    // the last two parts appears only when its count is positive.
    qsizetype failed = 0;
    for (const batch::CommandReport& r : result.commands) {
        if (!r.ok)
            ++failed;
    }
    QString summary = tr("%1 commands, %2 failed").arg(result.carriedOut()).arg(failed);
    if (result.notRun > 0)
        summary += tr(", %1 not run").arg(result.notRun);
    if (result.ignored > 0)
        summary += tr(", %1 lines ignored").arg(result.ignored);
    out << summary << '\n';
    out.flush();
    // The exit code was fixed before the totals were built, and printing them does not change it.
    return exitCode;
}

} // namespace

// Parses the arguments and answers help, version and --find-client at once. It then rejects option
// combinations that do not fit together and configures the backend. Finally it either hands the
// batch parameters to runCommandList or runs one statement or compiles one file on a session of
// its own.
int main(int argc, char* argv[])
{
    vexa::common::prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexa_sql_batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXA_VERSION_STRING));

    QTextStream out(stdout);
    QTextStream err(stderr);

    bool help = false;
    bool version = false;
    bool findClient = false;
    bool resume = false;
    bool strict = false;
    QString connect;
    QString sql;
    QString compileFile;
    QString settingsFile;
    QString lockWait;
    QString reportDir;
    QStringList params;
    // The object lives in main so that its destructor, which finishes the recording, runs after
    // the session declared further down has been destroyed.
    vexa::app::DatabaseOptions database;

    // The positional list takes the batch parameters, and addTo adds --replay, --transcript,
    // --record and --demo to the options registered here.
    vexa::app::CommandLine line;
    line.addFlag(QStringLiteral("--help"), &help);
    line.addFlag(QStringLiteral("--version"), &version);
    line.addFlag(QStringLiteral("--find-client"), &findClient);
    line.addValue(QStringLiteral("--connect"), &connect);
    line.addValue(QStringLiteral("--execute"), &sql);
    line.addValue(QStringLiteral("--compile"), &compileFile);
    line.addValue(QStringLiteral("--settings"), &settingsFile);
    line.addFlag(QStringLiteral("--resume"), &resume);
    line.addFlag(QStringLiteral("--strict"), &strict);
    line.addValue(QStringLiteral("--lock-wait"), &lockWait);
    line.addValue(QStringLiteral("--report"), &reportDir);
    line.setPositional(&params);
    database.addTo(line);

    QStringList arguments = QCoreApplication::arguments();
    // The program name is dropped because parse expects only the arguments.
    arguments.removeFirst();
    QString error;
    // A parse error runs nothing and always exits with ExitUsage.
    if (!line.parse(arguments, &error)) {
        err << "vexa_sql_batch: " << error << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    // Help, version and --find-client are answered in this order before any cross-option check, so
    // "--help --execute" only prints the help.
    if (help) {
        out << usage();
        return 0;
    }
    if (version) {
        out << "vexa_sql_batch " VEXA_VERSION_STRING "\n";
        return 0;
    }
    // The loader's error is printed with exit code 1 when no client library can be loaded, and its
    // result is printed otherwise; no other option is consulted.
    if (findClient) {
        // tools/run.sh asks this before it starts the window program on a real database.
        const QString client = vexa::oracle::loadOracleClient(&error);
        if (client.isEmpty()) {
            err << error << '\n';
            return 1;
        }
        out << client << '\n';
        return 0;
    }
    // An option after the first batch parameter is refused rather than passed on as a parameter,
    // unless "--" ended the options.
    if (const QString misplaced = misplacedOption(arguments, params); !misplaced.isEmpty()) {
        err << "vexa_sql_batch: "
            << tr("options go before the batch parameters: %1 after %2").arg(misplaced, params.first())
            << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    // An empty first parameter, such as "" on the command line, does not count as a batch run.
    const bool batchRun = !params.isEmpty() && !params.first().isEmpty();
    // isSet is used rather than compileFile.isEmpty(), so "--compile=" is recognised here and then
    // reported as needing a file name.
    const bool compiling = line.isSet(QStringLiteral("--compile"));
    if (compiling && (batchRun || line.isSet(QStringLiteral("--execute")))) {
        err << "vexa_sql_batch: "
            << tr("--compile compiles one file: give neither --execute nor batch parameters with it") << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    if (compiling && compileFile.isEmpty()) {
        err << "vexa_sql_batch: " << tr("--compile needs a file name") << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    if (batchRun && line.isSet(QStringLiteral("--execute"))) {
        err << "vexa_sql_batch: "
            << tr("--execute runs one statement: give no batch parameters with it (%1)").arg(params.first())
            << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    // The message names the first batch-only option given, checked in the order --resume,
    // --strict, --report, --settings.
    if (!batchRun && (line.isSet(QStringLiteral("--settings")) || resume || strict ||
                      line.isSet(QStringLiteral("--report")))) {
        err << "vexa_sql_batch: "
            << tr("%1 is for batch parameters only")
                   .arg(resume                                   ? QStringLiteral("--resume")
                        : strict                                 ? QStringLiteral("--strict")
                        : line.isSet(QStringLiteral("--report")) ? QStringLiteral("--report")
                                                                 : QStringLiteral("--settings"))
            << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    // An empty --execute is a usage error reported by the runner; a missing one is reported here.
    if (!batchRun && !compiling && !line.isSet(QStringLiteral("--execute"))) {
        err << "vexa_sql_batch: "
            << tr("nothing to do: give --execute \"SQL\", --compile FILE, a command file (@FILE) or a "
                  "command")
            << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }

    // The backend is configured only after every argument check has passed; a failure here is also
    // ExitUsage but prints no hint.
    if (!database.apply(&error)) {
        err << "vexa_sql_batch: " << error << '\n';
        return vexa::batch::ExitUsage;
    }
    bool lockWaitOk = true;
    // An empty --lock-wait means 0. Text such as "10s" makes toInt fail and clears lockWaitOk, and
    // a negative count is refused as well.
    const int lockWaitSeconds = lockWait.isEmpty() ? 0 : lockWait.toInt(&lockWaitOk);
    // This also catches --lock-wait given without batch parameters; batchRun chooses between the
    // two messages, so a bad number without parameters is reported as misplaced.
    if (!lockWaitOk || lockWaitSeconds < 0 || (!batchRun && line.isSet(QStringLiteral("--lock-wait")))) {
        err << "vexa_sql_batch: "
            << (batchRun ? tr("--lock-wait takes a number of seconds, not \"%1\"").arg(lockWait)
                         : tr("%1 is for batch parameters only").arg(QStringLiteral("--lock-wait")))
            << '\n';
        usageHint(err);
        return vexa::batch::ExitUsage;
    }
    // The command-list forms leave here; what follows is --execute or --compile on a session named
    // "batch".
    if (batchRun)
        return runCommandList(params, settingsFile, connect, resume, strict, lockWaitSeconds, reportDir, out,
                              err);

    vexa::db::Session session(nullptr, QStringLiteral("batch"));
    // --connect wins over --demo; with neither, no logon is set on the session here.
    if (!connect.isEmpty()) {
        const vexa::batch::ConnectOption logon =
            vexa::batch::resolveConnectOption(connect, vexa::batch::PasswordSources::ofProcess());
        if (!logon.ok) {
            err << "vexa_sql_batch: " << logon.message << '\n';
            return vexa::batch::ExitUsage;
        }
        session.setLogon(logon.params.user, logon.params.password, logon.params.database, logon.params.mode);
    } else if (database.demo) {
        const vexa::db::BackendProvider::DemoLogon demo;
        session.setLogon(demo.user, demo.password, demo.database);
    }

    // compileFile and runSingleStatement each return the exit code directly, and the session is
    // disconnected before that code is returned.
    const int rc = compiling ? vexa::plsql::compileFile(session, compileFile, out, err)
                             : vexa::batch::runSingleStatement(session, sql, out, err);
    session.disconnect();
    return rc;
}
