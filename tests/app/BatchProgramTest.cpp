// Runs the real vexa_sql_batch program: its options, exit codes and what it prints.

#include "core/Version.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_basic.json");
const QString kCommandScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_commands.json");

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runBatch(const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VEXA_BATCH_PROGRAM), arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << "vexa_sql_batch did not finish";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "vexa_sql_batch crashed";
    Result r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(BatchProgram, HelpAndVersion)
{
    Result r = runBatch({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: vexa_sql_batch")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--execute"));

    r = runBatch({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("vexa_sql_batch " VEXA_VERSION_STRING "\n"));
}

TEST(BatchProgram, UsageErrorsExitWithTwoAndNameTheArgument)
{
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
    for (const auto& c : cases) {
        const Result r = runBatch(c.arguments);
        const std::string args = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.out, QString()) << args;
        EXPECT_TRUE(r.err.contains(c.named)) << args << "\n" << r.err.toStdString();
    }
}

TEST(BatchProgram, QueryPrintsTabSeparatedRows)
{
    const Result r = runBatch({"--replay", kScenario, "--execute",
                               "select id, name, created\n  from people order by id"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\tKALM\t\n"
                                    "2\t\t2024-01-02 03:04:05\n"
                                    "3\ttab\\there\t1999-12-31 23:59:59\n"));
    EXPECT_EQ(r.err, QString());
}

TEST(BatchProgram, DmlPrintsRowsProcessedAndIsRolledBack)
{
    const Result r = runBatch({"--connect", "kalm/secret@PROD", "--replay", kScenario, "--execute",
                               "update people set name = upper(name)"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "3 rows processed\n");
    EXPECT_TRUE(r.err.contains("rolled back")) << r.err.toStdString();
}

TEST(BatchProgram, DatabaseErrorsExitWithOne)
{
    Result r = runBatch({"--replay", kScenario, "--execute", "select * from missing_table"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains("ORA-00942: table or view does not exist")) << r.err.toStdString();

    // Without a scenario the logon goes to the Oracle client, which this machine must not find.
    QTemporaryDir noClient;
    ASSERT_TRUE(noClient.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEXA_ORACLE_CLIENT", noClient.path());
    env.remove("ORACLE_HOME");
    env.remove("LD_LIBRARY_PATH");
    r = runBatch({"--connect", "kalm/secret@PROD", "--execute", "select 1 from dual"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains("Oracle client")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("secret")) << r.err.toStdString();
}

TEST(BatchProgram, TranscriptHidesPasswords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString transcript = dir.filePath("calls.jsonl");
    const Result r = runBatch({"--connect", "kalm/Tiger123@PROD", "--replay", kScenario, "--transcript",
                               transcript, "--execute", "alter user kalm identified by Lion456"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("Tiger123")) << text.toStdString();
    EXPECT_FALSE(text.contains("Lion456")) << text.toStdString();
    EXPECT_TRUE(text.contains("***")) << text.toStdString();

    QStringList calls;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        ASSERT_TRUE(doc.isObject()) << error.errorString().toStdString() << ": " << line.toStdString();
        calls << doc.object().value("call").toString();
    }
    EXPECT_TRUE(calls.contains("connect")) << calls.join(u' ').toStdString();
    EXPECT_TRUE(calls.contains("execute")) << calls.join(u' ').toStdString();
    for (const QString& out : {r.out, r.err}) {
        EXPECT_FALSE(out.contains("Tiger123"));
        EXPECT_FALSE(out.contains("Lion456"));
    }
}

// A folder with a settings file whose error file lies inside it, and command files.
struct RunFolder {
    QTemporaryDir dir;
    QString settings = dir.filePath("MONITOR.INI");
    QString errorFile = dir.filePath("out/vexa.err");

    RunFolder() { write("MONITOR.INI", "[PL/SQL]\nCURR_ERR_FILE=" + errorFile.toUtf8() + "\n"); }
    QString write(const QString& name, const QByteArray& text) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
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
         "CONNECT KALM@PROD: OK\nline 3 OWNER KALM: OK\nline 5 SCRIPT UPG_5: OK (already stored (3 statements), not run again)\n"
         "line 6 LASTVERSIONCHECK UPG_5,UPG_6: OK\nline 7 ERRORS: OK\n5 commands, 0 failed\n",
         0,
         ""},
        // The file's CONNECT takes the password from the command line; the list stops at the check.
        {"stopped",
         "CONNECT kalm\nLASTVERSIONCHECK upg_9\nOWNER kalm\n",
         {"kalm", "secret", "prod"},
         "CONNECT KALM@prod: OK\n"
         "line 2 LASTVERSIONCHECK UPG_9: FAILED: None of the scripts UPG_9 has run on "
         "this database / Written to %1\n2 commands, 1 failed\n",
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
        {"not in this build",
         "CONNECT kalm secret prod\nCOMPARE a.sfg b.sfg\n",
         {},
         "CONNECT KALM@PROD: OK\nline 2 COMPARE A.SFG B.SFG: FAILED: COMPARE: not available in this build\n"
         "2 commands, 1 failed\n",
         1,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        const QString file = folder.write("cmd.txt", c.commands);
        const Result r = runBatch(folder.options() + QStringList{"@" + file} + c.extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), QString(c.out).replace("%1", folder.errorFile).toStdString());
        EXPECT_FALSE(r.out.contains("secret") || r.err.contains("secret"));
        QFile error(folder.errorFile);
        EXPECT_EQ(error.exists(), !c.errorFile.isEmpty());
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
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("no password or no database")) << r.out.toStdString();
}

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
        {{"@MU_" + file}, "not available in this build"},
        {{"@" + file + ".missing"}, "The command file " + file + ".missing does not exist"},
        {{"@" + file, "--connect", "kalm/x@prod"}, "--connect after @"},
        {{"--connect", "kalm/x@prod", "@" + file}, "--connect is for one command only"},
        {{"--execute", "select 1 from dual", "ERRORS"}, "--execute"},
    };
    for (const auto& c : cases) {
        const std::string args = c.arguments.join(u' ').toStdString();
        const Result r = runBatch(folder.options() + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.out, QString()) << args;
        EXPECT_TRUE(r.err.contains(c.named)) << args << "\n" << r.err.toStdString();
    }
}

TEST(BatchProgram, BrokenSettingsFileStopsTheRun)
{
    RunFolder folder;
    folder.write("MONITOR.INI", "[PL/SQL]\nCURR_MIN_TOP=abc\n");
    const Result r = runBatch(folder.options() + QStringList{"--connect", "kalm/secret@PROD", "ERRORS"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("CURR_MIN_TOP")) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
}

} // namespace
