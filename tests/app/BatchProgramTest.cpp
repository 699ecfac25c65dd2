// Runs the real vexa_sql_batch program: its options, exit codes and what it prints.

#include "core/Version.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Scenario replayed by the plain runs in place of a database; the path is joined at compile time
// from VEXA_TEST_DATA_DIR, so the build must define that macro.
const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_basic.json");
// Scenario that answers the command-list runs; RunFolder::options passes it together with the
// settings file.
const QString kCommandScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_commands.json");

// What one run of the program left behind; exitCode stays -1 until runBatch fills it from the
// finished process.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program at the compile-time path VEXA_BATCH_PROGRAM, waits up to 30 seconds and reads
// both streams only after it has ended. The checks are EXPECTs, not ASSERTs, so a hang or a crash
// is reported and the caller still gets whatever was read. Tests that must hide the Oracle client
// pass their own environment instead of the inherited one.
Result runBatch(const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VEXA_BATCH_PROGRAM), arguments);
    // The wait is given in milliseconds: 30000 is 30 seconds.
    EXPECT_TRUE(p.waitForFinished(30000)) << "vexa_sql_batch did not finish";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "vexa_sql_batch crashed";
    Result r;
    // An exit code means something only after a normal exit, which is why the exit status is
    // checked just above.
    r.exitCode = p.exitCode();
    // Both streams are decoded as UTF-8, so the tests compare text, including non-ASCII report
    // words, rather than raw bytes.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Help goes to standard output with exit code 0, and its first line is the usage line.
TEST(BatchProgram, HelpAndVersion)
{
    Result r = runBatch({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: vexa_sql_batch")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--execute"));

    r = runBatch({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // Exact equality, trailing newline included: any other output on stdout fails. The version
    // comes from core/Version.h, so this check follows the build.
    EXPECT_EQ(r.out, QStringLiteral("vexa_sql_batch " VEXA_VERSION_STRING "\n"));
}

// Every case is a usage error: exit code 2, nothing on standard output, and a message on standard
// error that names the argument at fault.
TEST(BatchProgram, UsageErrorsExitWithTwoAndNameTheArgument)
{
    // The cases cover an unknown option, an option after the statement, a stray positional word, a
    // value given to a flag, an option missing its value, --replay without --execute (which must
    // name --execute), a replay file that does not exist, and a statement of blanks only (which
    // must name the statement).
    const struct {
        QStringList arguments;
        QString named; // what the message must name
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--execute=select 1 from dual", "-x"}, "-x"},
        {{"stray", "--execute", "select 1 from dual"}, "stray"},
        {{"--help=yes"}, "--help"},
        {{"--execute"}, "--execute"},
        {{"--replay", kScenario}, "--execute"},
        {{"--replay", "/nonexistent/scenario.json", "--execute", "select 1 from dual"},
         "/nonexistent/scenario.json"},
        {{"--replay", kScenario, "--execute", "  "}, "statement"},
    };
    // Each case starts a new process, so no state carries from one case to the next.
    for (const auto& c : cases) {
        const Result r = runBatch(c.arguments);
        // The arguments, joined by blanks, label each failure so the case at fault can be seen.
        const std::string args = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << args;
        // Usage errors reach standard error only.
        EXPECT_EQ(r.out, QString()) << args;
        EXPECT_TRUE(r.err.contains(c.named)) << args << "\n" << r.err.toStdString();
    }
}

// The statement spans a line break with indentation. Each row is printed as one line of
// tab-separated columns. An empty value leaves an empty field: the third column of row 1 and the
// name of row 2. The expected third row holds a backslash followed by t, not a tab character, so
// that row still splits into exactly three fields.
TEST(BatchProgram, QueryPrintsTabSeparatedRows)
{
    const Result r =
        runBatch({"--replay", kScenario, "--execute", "select id, name, created\n  from people order by id"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\tKALM\t\n"
                                    "2\t\t2024-01-02 03:04:05\n"
                                    "3\ttab\\there\t1999-12-31 23:59:59\n"));
    // A query that succeeds writes nothing to standard error.
    EXPECT_EQ(r.err, QString());
}

// DML prints only its row count, here 3, on standard output. The notice that the change was rolled
// back goes to standard error. --connect is given next to --replay, and the replay answers the
// logon.
TEST(BatchProgram, DmlPrintsRowsProcessedAndIsRolledBack)
{
    const Result r = runBatch({"--connect", "kalm/secret@PROD", "--replay", kScenario, "--execute",
                               "update people set name = upper(name)"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "3 rows processed\n");
    EXPECT_TRUE(r.err.contains("rolled back")) << r.err.toStdString();
}

// The scenario answers the missing table with ORA-00942. The run exits 1, which is kept apart from
// the usage errors that exit 2, and the database message is written to standard error.
TEST(BatchProgram, DatabaseErrorsExitWithOne)
{
    Result r = runBatch({"--replay", kScenario, "--execute", "select * from missing_table"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains("ORA-00942: table or view does not exist")) << r.err.toStdString();

    // Without a scenario the logon goes to the Oracle client, which this machine must not find.
    QTemporaryDir noClient;
    // The empty temporary folder becomes VEXA_ORACLE_CLIENT, and ORACLE_HOME and LD_LIBRARY_PATH
    // are removed, so the environment points the program at no client library.
    ASSERT_TRUE(noClient.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEXA_ORACLE_CLIENT", noClient.path());
    env.remove("ORACLE_HOME");
    env.remove("LD_LIBRARY_PATH");
    // No --replay here, so the logon really goes to the client. It must fail with exit code 1,
    // print nothing, say in its message that the Oracle client is the problem, and not echo the
    // password from --connect.
    r = runBatch({"--connect", "kalm/secret@PROD", "--execute", "select 1 from dual"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains("Oracle client")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("secret")) << r.err.toStdString();
}

// Two passwords must be masked: the one in --connect and the one in the IDENTIFIED BY clause of
// the statement. The transcript must still show "***" in their place.
TEST(BatchProgram, TranscriptHidesPasswords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The transcript is written as JSON Lines: one object per line, one line per call.
    const QString transcript = dir.filePath("calls.jsonl");
    const Result r = runBatch({"--connect", "kalm/Tiger123@PROD", "--replay", kScenario, "--transcript",
                               transcript, "--execute", "alter user kalm identified by Lion456"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("Tiger123")) << text.toStdString();
    EXPECT_FALSE(text.contains("Lion456")) << text.toStdString();
    // Finding "***" shows the passwords were replaced by a mask, not just left out of the record.
    EXPECT_TRUE(text.contains("***")) << text.toStdString();

    QStringList calls;
    // Splitting on '\n' leaves an empty piece after the final newline; the isEmpty check skips it.
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // ASSERT stops the test at the first line that is not a JSON object, because the calls
        // collected after it would mean nothing.
        ASSERT_TRUE(doc.isObject()) << error.errorString().toStdString() << ": " << line.toStdString();
        // Only the "call" field of each record is kept. The run must hold at least one connect
        // call and one execute call.
        calls << doc.object().value("call").toString();
    }
    EXPECT_TRUE(calls.contains("connect")) << calls.join(u' ').toStdString();
    EXPECT_TRUE(calls.contains("execute")) << calls.join(u' ').toStdString();
    // The passwords must not appear on the printed streams either.
    for (const QString& out : {r.out, r.err}) {
        EXPECT_FALSE(out.contains("Tiger123"));
        EXPECT_FALSE(out.contains("Lion456"));
    }
}

// A folder with a settings file whose error file lies inside it, and command files.
struct RunFolder {
    // dir is declared before the paths on purpose: settings and errorFile are built from dir in
    // their initializers, and members are initialized in declaration order.
    QTemporaryDir dir;
    QString settings = dir.filePath("MONITOR.INI");
    // The fixture never creates the out folder. An error file that exists after a run was
    // therefore written, folder and all, by the program.
    QString errorFile = dir.filePath("out/vexa.err");

    // The settings file names errorFile as CURR_ERR_FILE. Tests that rewrite MONITOR.INI must
    // repeat this key if they still need it.
    RunFolder() { write("MONITOR.INI", "[PL/SQL]\nCURR_ERR_FILE=" + errorFile.toUtf8() + "\n"); }
    // Writes, or overwrites, a file directly inside the folder. It creates no subfolders, so
    // callers make those first. A failed open is only an EXPECT, so the run goes on and its own
    // checks show the effect.
    QString write(const QString& name, const QByteArray& text) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The QFile closes when it leaves scope, so the text is on disk before the program is
        // started.
        return f.fileName();
    }
    // The settings and the command scenario come first. Callers append the command file or
    // --connect and its command.
    QStringList options() const { return {"--settings", settings, "--replay", kCommandScenario}; }
};

TEST(BatchProgram, CommandListReportsEachCommandAndExitsByTheWholeRun)
{
    const struct {
        const char* name;
        QByteArray commands;
        QStringList extra; // parameters after the command file
        QString out;
        int exitCode;
        QString errorFile; // its content; empty: not written
    } cases[] = {
        {"clean",
         "CONNECT kalm secret prod\n\nOWNER kalm\nUNKNOWN x\nSCRIPT upg_5\nLASTVERSIONCHECK "
         "upg_5,upg_6\nERRORS\n",
         {},
         "CONNECT KALM@PROD: OK\nline 3 OWNER KALM: OK\nline 4: unknown command UNKNOWN, ignored\n"
         "line 5 SCRIPT UPG_5: OK (already stored (3 statements), not run again)\n"
         "line 6 LASTVERSIONCHECK UPG_5,UPG_6: OK\nline 7 ERRORS: OK\n5 commands, 0 failed, 1 lines "
         "ignored\n",
         1,
         ""},
        // The file's CONNECT takes the password from the command line; the list stops at the check.
        {"stopped",
         "CONNECT kalm\nLASTVERSIONCHECK upg_9\nOWNER kalm\n",
         {"kalm", "secret", "prod"},
         "CONNECT KALM@prod: OK\n"
         "line 2 LASTVERSIONCHECK UPG_9: FAILED: None of the scripts UPG_9 has run on "
         "this database / Written to %1\nline 3 OWNER KALM: not run\n2 commands, 1 failed, 1 not run\n",
         1,
         "UPG_9\n"},
        {"refused logon",
         "CONNECT scott secret prod\nOWNER kalm\n",
         {},
         "CONNECT SCOTT@PROD: FAILED: ACCESS DENIED / ORA-01017: invalid username/password; logon denied\n1 "
         "commands, 1 "
         "failed\n",
         1,
         ""},
        {"CHECK_TABLES without an owner",
         "CONNECT kalm secret prod\nOWNER\nCHECK_TABLES null t%\n",
         {},
         "CONNECT KALM@PROD: OK\nline 2 OWNER: OK\nline 3 CHECK_TABLES NULL T%: FAILED: Owner is empty!\n"
         "3 commands, 1 failed\n",
         1,
         ""},
    };
    // Each case gets a fresh RunFolder, so one case's error file can never satisfy the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        const QString file = folder.write("cmd.txt", c.commands);
        // The '@' marks the command file. The words in extra come after it as parameters; CONNECT
        // uses them for the user, the password and the database.
        const Result r = runBatch(folder.options() + QStringList{"@" + file} + c.extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // %1 in the expected text becomes the error file's path. Comparing std::string values
        // makes gtest print both texts in full when they differ.
        EXPECT_EQ(r.out.toStdString(), QString(c.out).replace("%1", folder.errorFile).toStdString());
        EXPECT_FALSE(r.out.contains("secret") || r.err.contains("secret"));
        QFile error(folder.errorFile);
        // The error file must exist exactly when the case gives it content. Empty content means
        // the run must not write it.
        EXPECT_EQ(error.exists(), !c.errorFile.isEmpty());
        // The open fails when the file is absent, so its content is compared only when it was
        // written.
        if (error.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(QString::fromUtf8(error.readAll()), c.errorFile);
        }
    }
}

TEST(BatchProgram, OneCommandLogsOnWithConnectOrFails)
{
    RunFolder folder;
    Result r = runBatch(folder.options() + QStringList{"--connect", "kalm/secret@PROD", "ERRORS"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "CONNECT KALM@PROD: OK\nline 1 ERRORS: OK\n2 commands, 0 failed\n");

    // Nobody is there to type the password in.
    r = runBatch(folder.options() + QStringList{"ERRORS"});
    // With no --connect, a run that cannot ask for a password fails with exit code 1. The reason
    // appears in the report on standard output, unlike the usage errors that exit 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("no password or no database")) << r.out.toStdString();
}

// Each case must be refused as a usage error before any logon: exit code 2, nothing on standard
// output. The cases cover a CONNECT with no database, in the file or in the parameters; a missing
// command file; --connect on either side of a command file; and --execute combined with a command.
TEST(BatchProgram, CommandListsRefusedBeforeAnyLogon)
{
    RunFolder folder;
    const QString file = folder.write("cmd.txt", "CONNECT kalm secret\nOWNER kalm\n");
    const struct {
        QStringList arguments;
        QString named;
    } cases[] = {
        {{"@" + file}, "No database given for CONNECT"},
        {{"kalm", "1"}, "No database given for CONNECT"},
        {{"@MU_" + file}, "vecInstalacij"}, // no marker file in the current folder
        {{"@" + file + ".missing"}, "The command file " + file + ".missing does not exist"},
        {{"@" + file, "--connect", "kalm/x@prod"}, "--connect after @"},
        {{"--connect", "kalm/x@prod", "@" + file}, "--connect is for one command only"},
        {{"--execute", "select 1 from dual", "ERRORS"}, "--execute"},
    };
    for (const auto& c : cases) {
        const std::string args = c.arguments.join(u' ').toStdString();
        // folder.options() comes first, so every case runs with the same settings and scenario.
        const Result r = runBatch(folder.options() + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.out, QString()) << args;
        EXPECT_TRUE(r.err.contains(c.named)) << args << "\n" << r.err.toStdString();
    }
}

// This write replaces the settings file the constructor wrote; CURR_ERR_FILE is gone with it. A
// CURR_MIN_TOP that is not a number must stop the run with exit code 2, name the key on standard
// error, and print no report.
TEST(BatchProgram, BrokenSettingsFileStopsTheRun)
{
    RunFolder folder;
    folder.write("MONITOR.INI", "[PL/SQL]\nCURR_MIN_TOP=abc\n");
    const Result r = runBatch(folder.options() + QStringList{"--connect", "kalm/secret@PROD", "ERRORS"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("CURR_MIN_TOP")) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
}

// Runs SCRIPT, IMPORT and instance passes against a scenario that answers the script table's statements.
const QString kScriptScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_script.json");

// The transcript's calls that matter for a script run, in order: what the loader stored ("insert"), what
// went to the server ("run") and each status record ("record"), in one call or in two.
QStringList scriptEvents(const QString& transcript)
{
    // Turns the transcript's execute calls into readable events, one per call. An insert into the
    // script table, a declare block, a lock request or release, and any other statement each map
    // to their own kind of event. alter session statements are dropped.
    QFile file(transcript);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << transcript.toStdString();
    QStringList events;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A line that does not parse yields an empty object. The EXPECT reports it, and the call
        // check below then skips it.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        EXPECT_FALSE(o.isEmpty()) << line.toStdString();
        if (o.value("call").toString() != QLatin1String("execute"))
            continue;
        // The SQL is trimmed so that leading blanks or line breaks do not defeat the prefix checks
        // below.
        const QString sql = o.value("sql").toString().trimmed();
        const QJsonObject b = o.value("binds").toObject();
        // The bind names are upper-case here. An insert event reads like "insert UPG_7 1 create
        // table t1 (x int)".
        if (sql.startsWith("insert into vexa_util.vexa_exs")) {
            events << QStringLiteral("insert %1 %2 %3")
                          .arg(b.value("SCRIPT_NAME").toString())
                          .arg(b.value("SCRIPT_COUNTER").toInt())
                          .arg(b.value("SCRIPT_CONT").toString());
        } else if (sql.startsWith("declare")) {
            // The block that runs a statement and records it in one call carries the statement's text.
            if (b.contains("T1"))
                events << "run " + b.value("T1").toString();
            // Every declare block yields a record event; a block that also carries T1 yields a run
            // event before it. A JSON null ERR is printed as NULL, so a success can never look
            // like an empty error message.
            events << QStringLiteral("record %1 %2 %3")
                          .arg(b.value("RID").toString(), b.value("STAT").toString(),
                               b.value("ERR").isNull() ? "NULL" : b.value("ERR").toString());
        } else if (sql.contains("dbms_lock.request(")) {
            // The lock calls are recognised by the package call inside the SQL, wherever it stands
            // in the text.
            events << "take the run lock";
        } else if (sql.contains("dbms_lock.release(")) {
            events << "give the run lock back";
        } else if (!sql.startsWith("alter session")) {
            // Any other statement except alter session becomes a run event, so any unexpected
            // statement shows up in the comparison.
            events << "run " + sql;
        }
    }
    return events;
}

// Every statement is stored before the first one is run, each run is followed by its record, and
// the lock is given back even after a failure. In UPG_8 the second statement is recorded E with
// the server's message, and the run exits 1.
TEST(BatchProgram, ScriptStoresAndRunsItsStatementsAndStopsAtTheFirstError)
{
    const struct {
        const char* name;
        QByteArray script; // written as NAME.sql
        QString out;       // %1: the script folder as the report shows it
        int exitCode;
        QStringList events;
    } cases[] = {
        {"UPG_7",
         "create table t1 (x int)\n/\ncreate index i1 on t1 (x)\n/\ndrop table t0\n/\n",
         "CONNECT KALM@PROD: OK\nline 2 SCRIPT UPG_7 %1: OK (3 statements run)\n2 commands, 0 failed\n",
         0,
         {"take the run lock", "insert UPG_7 1 create table t1 (x int)",
          "insert UPG_7 2 create index i1 on t1 (x)", "insert UPG_7 3 drop table t0",
          "run create table t1 (x int)", "record AAAEXSAAEAAAAAAAA1 X NULL", "run create index i1 on t1 (x)",
          "record AAAEXSAAEAAAAAAAA2 X NULL", "run drop table t0", "record AAAEXSAAEAAAAAAAA3 X NULL",
          "give the run lock back"}},
        // The third statement stays 'N': neither sent nor recorded.
        {"UPG_8",
         "create table t2 (x int)\n/\ncreate index i2 on t2 (y)\n/\ndrop table t2\n/\n",
         "CONNECT KALM@PROD: OK\nline 2 SCRIPT UPG_8 %1: FAILED: statement 2 failed: ORA-00904: \"Y\": "
         "invalid identifier\n2 commands, 1 failed\n",
         1,
         {"take the run lock", "insert UPG_8 1 create table t2 (x int)",
          "insert UPG_8 2 create index i2 on t2 (y)", "insert UPG_8 3 drop table t2",
          "run create table t2 (x int)", "record AAAEXSAAEAAAAAAAB1 X NULL", "run create index i2 on t2 (y)",
          "record AAAEXSAAEAAAAAAAB2 E ORA-00904: \"Y\": invalid identifier", "give the run lock back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        // The scripts folder must be created here, because RunFolder::write makes no folders.
        const QString scripts = folder.dir.filePath("scripts");
        ASSERT_TRUE(QDir().mkpath(scripts));
        folder.write(QStringLiteral("scripts/%1.sql").arg(c.name), c.script);
        // The command names the script in lower case, followed by its folder. The report shows
        // both upper-cased, which is why the expected folder is scripts.toUpper().
        const QByteArray script = QByteArray(c.name).toLower() + " " + scripts.toUtf8();
        const QString file = folder.write("cmd.txt", "CONNECT kalm secret prod\nSCRIPT " + script + "\n");
        const QString transcript = folder.dir.filePath("calls.jsonl");
        const QStringList replay = {"--replay", kScriptScenario, "--transcript", transcript};
        // folder.options() is not used, because this run replays the script scenario instead of
        // the command scenario.
        const Result r =
            runBatch(QStringList{"--settings", folder.settings} + replay + QStringList{"@" + file});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), QString(c.out).arg(scripts.toUpper()).toStdString());
        // The events are joined with newlines, so a mismatch shows the whole sequence line by
        // line.
        EXPECT_EQ(scriptEvents(transcript).join(u'\n').toStdString(), c.events.join(u'\n').toStdString());
    }
}

// The loader is a shell script that writes how many arguments it got to loader.ran and exits with
// the case's code. Exit 3 must fail the command and the run, with a report that names the loader
// and masks the password as *****. Exit 0 must report OK.
TEST(BatchProgram, ImportFailsTheRunWhenTheLoaderExitsWithAnError)
{
    const struct {
        int loaderExit;
        QString report; // %1: the loader
        int exitCode;
    } cases[] = {
        {3, "FAILED: NAPAČEN LOAD UKAZ: %1 USERID=KALM/*****@PROD FILE=A.DMP", 1},
        {0, "OK", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaderExit);
        RunFolder folder;
        const QString ran = folder.dir.filePath("loader.ran");
        const QString loader = folder.write(
            "loader.sh",
            QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\nexit %2\n").arg(ran).arg(c.loaderExit).toUtf8());
        // The owner's execute bit is added; without it the program could not start the script.
        ASSERT_TRUE(QFile::setPermissions(loader, QFile::permissions(loader) | QFileDevice::ExeOwner));
        // The settings file is rewritten with CURR_LOADER added; CURR_ERR_FILE is kept.
        folder.write("MONITOR.INI", "[PL/SQL]\nCURR_ERR_FILE=" + folder.errorFile.toUtf8() +
                                        "\nCURR_LOADER=" + loader.toUtf8() + "\n");
        // The IMPORT parameter is quoted, so its blank stays inside one parameter. The report
        // upper-cases that parameter and masks the password in it.
        const QString file = folder.write(
            "cmd.txt", "CONNECT kalm secret prod\nIMPORT \"userid=kalm/secret@prod file=a.dmp\"\n");
        const Result r = runBatch({"--settings", folder.settings, "--replay", kScriptScenario, "@" + file});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // The loader path goes into the report by replace before the outer arg calls. Those then
        // fill %1 with the report and %2 with the failed count, which equals the exit code in both
        // cases (1 and 0).
        EXPECT_EQ(
            r.out.toStdString(),
            QStringLiteral("CONNECT KALM@PROD: OK\nline 2 IMPORT \"USERID=KALM/*****@PROD FILE=A.DMP\": "
                           "%1\n2 commands, %2 failed\n")
                .arg(QString(c.report).replace("%1", loader))
                .arg(c.exitCode)
                .toStdString());
        // The check ignores case, because the report upper-cases the parameter and an upper-case
        // form of the password would still leak it.
        EXPECT_FALSE(r.out.contains("secret", Qt::CaseInsensitive) ||
                     r.err.contains("secret", Qt::CaseInsensitive));
        // It was started, with both arguments, and no shell split them.
        QFile arguments(ran);
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        EXPECT_EQ(arguments.readAll(), "2\n");
    }
}

// The instance file is read beside the program only, so the test runs a copy of it from a folder of its own.
TEST(BatchProgram, InstanceFileRunsTheListOncePerAlias)
{
    // The program is copied to bin, with an instance.txt beside it naming prod, a blank line and
    // test. The list runs once for each name: the blank line yields no pass, every report line is
    // prefixed with [alias], and the totals add up over both passes.
    RunFolder folder;
    const QString program = folder.dir.filePath("bin/vexa_sql_batch");
    ASSERT_TRUE(QDir().mkpath(folder.dir.filePath("bin")));
    // QFile::copy refuses an existing target. Each RunFolder is new, so the copy succeeds.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEXA_BATCH_PROGRAM), program));
    // The owner's execute bit is set on the copy so that it can be started.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    folder.write("bin/instance.txt", "prod\n\ntest\n");
    const QString file = folder.write("cmd.txt", "CONNECT kalm secret prod\nOWNER kalm\n");
    const QString transcript = folder.dir.filePath("calls.jsonl");

    // The program is started directly rather than through runBatch, because the copy, not
    // VEXA_BATCH_PROGRAM, must run.
    QProcess p;
    p.start(program, {"--settings", folder.settings, "--replay", kScriptScenario, "--transcript", transcript,
                      "@" + file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(),
              "[prod] CONNECT KALM@prod: OK\n[prod] line 2 OWNER KALM: OK\n"
              "[test] CONNECT KALM@test: OK\n[test] line 2 OWNER KALM: OK\n4 commands, 0 failed\n");

    QFile calls(transcript);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    QStringList logons;
    // Each connect call records its logon as user@database in "sql". Exactly two are expected, in
    // the order of the instance file. The empty piece after the last newline parses to an empty
    // object and is skipped, because its call is empty.
    for (const QByteArray& line : calls.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value("call").toString() == QLatin1String("connect"))
            logons << o.value("sql").toString();
    }
    EXPECT_EQ(logons, QStringList({"KALM@prod", "KALM@test"}));
}

} // namespace
