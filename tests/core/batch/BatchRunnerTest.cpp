/*
 * Tests of BatchRunner and of the free helpers its commands use. BatchRunner reads the command
 * file named in state.runParamType and carries out its lines through a BatchHost. FakeHost stands
 * in for the host: it logs each call as one line in calls and answers from fields a test sets
 * beforehand. Runner::runFile writes the list, builds a runner over the fixture's host, state and
 * settings, and returns the BatchResult. Tests compare that result with the call log, the errors
 * shown and what the runner left in the AppState. The last tests check report and backup names,
 * default paths and two queries against a ReplayFixture.
 */
#include "core/batch/BatchRunner.h"

#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/shell/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <map>

using namespace vexa;
using namespace vexa::batch;

namespace {

// Records every call as one line of text and answers from its tables.
class FakeHost : public BatchHost {
public:
    // Every call in order. Tests compare the whole list, so an extra, missing or reordered call
    // fails.
    QStringList calls;
    // Messages shown to the user; a refused line is expected to add exactly one.
    QStringList errors;
    // Reports in the order the commands finished, compared in count with the result's commands.
    std::vector<CommandReport> finished;
    // Set by the fixture. logon and runScript read the user, server and password from it as the
    // runner left them.
    shell::AppState* state = nullptr;

    bool connected = true;
    bool logonSucceeds = true;
    bool auditConfigured = true;
    QSet<QString> failingScripts;     // "SCRIPT@INSTANCE" or "SCRIPT"
    QSet<QString> ownersWithInvalid;  // ERRORS leaves objects invalid
    QSet<QString> failingGrants;      // GRANT fails for these owners
    std::deque<QString> sessionLists; // answers of unrestrictedSessions, then empty
    std::deque<bool> stopAnswers;     // answers of the question, then false
    QStringList questions;
    // true means found and false not found; nullopt means the check itself failed, with the
    // message below.
    std::optional<bool> versionFound = true;
    bool realLoader = true;

    bool isConnected() override { return connected; }
    void disconnect() override
    {
        calls << "disconnect";
        connected = false;
    }
    HostOutcome logon(bool automatic, bool saveLogin) override
    {
        // The password is recorded so tests can see which one a CONNECT line produced.
        calls << QString("logon %1@%2 pw=%3 %4%5")
                     .arg(state->connUser, state->connServer, state->connPassword,
                          automatic ? "auto" : "dialog", saveLogin ? " save" : "");
        // connected follows the outcome, so a failed logon leaves the host disconnected.
        connected = logonSucceeds;
        return logonSucceeds ? HostOutcome::success() : HostOutcome::failure("ORA-01017: invalid logon");
    }
    bool auditDatabaseConfigured() override
    {
        calls << "audit check";
        return auditConfigured;
    }
    void collapseMainWindow() override { calls << "collapse"; }
    HostOutcome runScript(const QString& script, const QString& folder) override
    {
        calls << "script " + script + " " + folder;
        // Matching the bare name or name@server lets a failure hit one instance only:
        // "UPG.SQL@TEST" fails on TEST and passes on PROD.
        const bool fails =
            failingScripts.contains(script) || failingScripts.contains(script + "@" + state->connServer);
        return fails ? HostOutcome::failure("ORA-00942") : HostOutcome::success();
    }
    HostOutcome recompileInvalidObjects(const QString& owner) override
    {
        calls << "recompile " + owner;
        return ownersWithInvalid.contains(owner) ? HostOutcome::failure("") : HostOutcome::success();
    }
    HostOutcome grantRights(const QString& owner, const QString& grantee) override
    {
        calls << "grant " + owner + " " + grantee;
        return failingGrants.contains(owner) ? HostOutcome::failure("KUPCI") : HostOutcome::success();
    }
    HostOutcome checkVersions(const QString& file, const QString& owner, const QString& types) override
    {
        calls << "versions " + file + " " + owner + " " + types;
        // Always reports a difference.
        return HostOutcome::failure("1 object differs");
    }
    HostOutcome setRestrictedSession(const QString& mode) override
    {
        calls << "restricted " + mode;
        return HostOutcome::success();
    }
    std::optional<QString> unrestrictedSessions(QString*) override
    {
        calls << "list sessions";
        // Once the queue is drained, an empty list is returned rather than nullopt, meaning no
        // session is left.
        if (sessionLists.empty())
            return QString();
        const QString s = sessionLists.front();
        sessionLists.pop_front();
        return s;
    }
    bool askStopForUnrestrictedSessions(const QString& question) override
    {
        questions << question;
        // Once the queue is drained, every question is answered no.
        if (stopAnswers.empty())
            return false;
        const bool a = stopAnswers.front();
        stopAnswers.pop_front();
        return a;
    }
    HostOutcome switchLargeRB(bool online, const QString& segment) override
    {
        calls << QString("largerb %1 %2").arg(online ? "on" : "off", segment);
        return HostOutcome::success();
    }
    VersionCheck lastVersionCheck(const QString& scripts) override
    {
        calls << "lastversion " + scripts;
        return {versionFound,
                versionFound ? QString() : QStringLiteral("ORA-00942: table or view does not exist")};
    }
    ProcessOutcome runLoader(const QString& program, const QStringList& arguments) override
    {
        // Only the program's file name is logged, with the arguments joined by "|". The process is
        // really started, so its exit code decides the outcome.
        calls << "loader " + QFileInfo(program).fileName() + " [" + arguments.join("|") + "]";
        return runProcess(program, arguments);
    }
    void showError(const QString& message) override { errors << message; }
    void commandFinished(const CommandReport& report) override { finished.push_back(report); }
};

class Runner : public ::testing::Test {
protected:
    // Each test runs with its own temporary folder as the current directory, so "@cmd.txt"
    // resolves there; TearDown restores the previous one.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        host.state = &state;
        state.connUser = "KALM";
        state.connServer = "PROD";
        state.connPassword = "secretpw";
        state.declRunParam = true;
        settings.instanceFile = m_dir.filePath("instance.txt");
        settings.errorFile = m_dir.filePath("prenos/vexa_sql.err");
        // The password store lookup returns an empty string for every user and database.
        passwords.readStore = [](const QString&, const QString&) { return QString(); };
        settings.passwords = passwords;
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    void write(const QString& name, const QString& text)
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Each call builds a new BatchRunner over the same host, state and settings. Fields set on the
    // host, and whatever the runner wrote into the state, carry over between runs in one test.
    BatchResult runFile(const QString& text)
    {
        write("cmd.txt", text);
        // The "@" form names a command file.
        state.runParamType = "@cmd.txt";
        return BatchRunner(host, state, settings).IzvediCeloSkripto();
    }
    // Failed commands as "line text", so they can be compared as one list.
    static QStringList failedLines(const BatchResult& r)
    {
        QStringList out;
        for (const CommandReport& c : r.commands) {
            if (!c.ok)
                out << QString::number(c.line) + " " + c.text;
        }
        return out;
    }

    QTemporaryDir m_dir;
    QString m_previous;
    shell::AppState state;
    FakeHost host;
    RunnerSettings settings;
    PasswordServices passwords;
};

TEST_F(Runner, CarriesOutTheListAndClosesWhenAllWentWell)
{
    const BatchResult r = runFile("CONNECT kalm 1 prod\n"
                                  "OWNER duzezo\n"
                                  "\n"
                                  "-- unknown lines and options are ignored\n"
                                  "LANGUAGE SLO\n"
                                  "SCRIPT upg.sql \"c:\\upg dir\"\n"
                                  "ERRORS\n"
                                  "ERRORS audit\n"
                                  "ERRORS kalm_01\n"
                                  "LARGERB ON BIGRB\n");
    EXPECT_EQ(host.calls, QStringList({"script UPG.SQL C:\\UPG DIR", "recompile KALM", "recompile KALM",
                                       "recompile KALM_01", "largerb on BIGRB", "largerb off BIGRB"}));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.closeAtEnd);
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(state.currOwner, "DUZEZO");
    EXPECT_EQ(state.currentScript, "UPG.SQL");
    EXPECT_EQ(state.currLargeRB, "N");
    EXPECT_EQ(state.currLargeRBName, "BIGRB");
    // One entry per line of the file, blank and comment lines included: 10.
    EXPECT_EQ(state.meVhodParam.size(), 10);
    EXPECT_EQ(host.finished.size(), r.commands.size());
    EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(Runner, FailureInAnEarlierInstanceKeepsTheRunFailed)
{
    // The blank line is skipped and PROD's spaces are trimmed, so the list runs once for TEST and
    // once for PROD.
    write("instance.txt", "TEST\n\n  PROD  \n");
    state.pAutoG = true; // consumed by the program's first logon only
    host.failingScripts = {"UPG.SQL@TEST"};
    const BatchResult r = runFile("CONNECT kalm 1 prod\nSCRIPT upg.sql\nLASTVERSIONCHECK upg.sql\n");
    // For each instance: disconnect, then log on to that server, automatically the first time
    // only. SCRIPT without a folder passes an empty one, and LASTVERSIONCHECK gets the name with a
    // trailing comma.
    EXPECT_EQ(host.calls,
              QStringList({"disconnect", "logon KALM@TEST pw=secretpw auto", "script UPG.SQL ",
                           "lastversion UPG.SQL,", "disconnect", "logon KALM@PROD pw=secretpw dialog",
                           "script UPG.SQL ", "lastversion UPG.SQL,"}));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd) << "a later clean instance and LASTVERSIONCHECK do not make it good";
    EXPECT_EQ(failedLines(r), QStringList{"2 SCRIPT UPG.SQL"});
    ASSERT_FALSE(r.commands.empty());
    EXPECT_EQ(r.commands.front().instance, "TEST");
    EXPECT_EQ(r.commands.back().instance, "PROD");
    // The PROD run, second in the instance file, reports pass 1.
    EXPECT_EQ(r.commands.back().pass, 1);
}

TEST_F(Runner, FailedLastVersionCheckWritesTheErrorFileAndStopsTheList)
{
    host.versionFound = false;
    // LARGERB ON without a segment uses the name LARGERB.
    BatchResult r = runFile("LARGERB ON\nLASTVERSIONCHECK \"upg_10, upg_11\"\nSCRIPT never.sql\n");
    // The segment goes offline again although the list stopped.
    EXPECT_EQ(host.calls,
              QStringList({"largerb on LARGERB", "lastversion UPG_10, UPG_11,", "largerb off LARGERB"}));
    // The window closes as after any finished list (the error file is the report), but the run was not
    // clean: its list stopped.
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.closeAtEnd);
    EXPECT_TRUE(r.versionCheckStopped);
    EXPECT_FALSE(r.clean());
    EXPECT_EQ(failedLines(r), QStringList{"2 LASTVERSIONCHECK \"UPG_10, UPG_11\""});
    QFile err(settings.errorFile);
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    // The error file holds the line's list without its quotes and upper-cased.
    EXPECT_EQ(QString::fromUtf8(err.readAll()).trimmed(), "UPG_10, UPG_11");

    // The check itself failing is no success either.
    host.calls.clear();
    // nullopt means the query failed, unlike false, which meant not found; this time r.ok is
    // false.
    host.versionFound = std::nullopt;
    r = runFile("LASTVERSIONCHECK upg_12\nSCRIPT never.sql\n");
    EXPECT_EQ(host.calls, QStringList{"lastversion UPG_12,"});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);
}

TEST_F(Runner, CommandsOfLaterBuildsFailAndTheListGoesOn)
{
    const char* missing[] = {"COMPARE", "CHECK_TABLES", "SISTEM", "IZVEDISQL", "SHOWLOG"};
    QString text;
    // Each of the five commands is given the argument "x".
    for (const char* c : missing)
        text += QString(c) + " x\n";
    const BatchResult r = runFile(text + "OWNER duzezo\n");
    EXPECT_EQ(failedLines(r).size(), 5);
    EXPECT_TRUE(host.errors.isEmpty()) << "COMPARE, CHECK_TABLES, SISTEM, IZVEDISQL and SHOWLOG are commands "
                                          "of this build, carried by the host";
    // A host that cannot carry COMPARE, CHECK_TABLES, SISTEM, IZVEDISQL or SHOWLOG out fails the command and
    // says so in its report line.
    ASSERT_GE(r.commands.size(), 6u);
    EXPECT_EQ(r.commands[0].message, "COMPARE: not available yet");
    EXPECT_EQ(r.commands[1].message, "CHECK_TABLES: not available yet");
    EXPECT_EQ(r.commands[2].message, "SISTEM: not available yet");
    EXPECT_EQ(r.commands[3].message, "IZVEDISQL: not available yet");
    EXPECT_EQ(r.commands[4].message, "SHOWLOG: not available yet");
    EXPECT_EQ(state.currOwner, "DUZEZO");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);
}

TEST_F(Runner, GrantAsksTheHostAndAFailedPassFailsOnlyItsLine)
{
    // Only the second GRANT fails.
    host.failingGrants = {"DUZEZO"};
    const BatchResult r = runFile("GRANT kalm zdr\nGRANT duzezo zdr\nOWNER kalm\n");
    EXPECT_EQ(host.calls, QStringList({"grant KALM ZDR", "grant DUZEZO ZDR"}));
    EXPECT_EQ(failedLines(r), QStringList{"2 GRANT DUZEZO ZDR"});
    // The host's failure text becomes the report message as it is.
    EXPECT_EQ(r.commands.at(1).message, "KUPCI");
    EXPECT_EQ(state.currOwner, "KALM"); // the list went on
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);
}

TEST_F(Runner, KeywordsAreChecked)
{
    struct Case {
        const char* line;
        const char* call; // empty: refused before the host is asked
    };
    const Case cases[] = {
        {"RESTRICTEDLOGIN enable", "restricted ENABLE"},
        {"RESTRICTEDLOGIN DISABLE", "restricted DISABLE"},
        {"RESTRICTEDLOGIN disable stop", "restricted DISABLE"},
        {"RESTRICTEDLOGIN", ""},
        {"RESTRICTEDLOGIN ON", ""},
        {"RESTRICTEDLOGIN \"enable session\"", ""},
        {"RESTRICTEDLOGIN ENABLE NOW", ""},
        {"LARGERB on", "largerb on LARGERB"},
        {"LARGERB OFF", "largerb off LARGERB"},
        {"LARGERB", ""},
        {"LARGERB yes", ""},
        {"OWNER \"kalm; drop\"", ""},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        host.errors.clear();
        // The state carries over between runs, so each case starts from the same LARGERB state.
        state.currLargeRB = "0";
        const BatchResult r = runFile(QString(c.line) + "\n");
        // An empty expected call marks a line that is refused before the host is asked.
        const bool accepted = *c.call != 0;
        EXPECT_EQ(r.ok, accepted) << c.line;
        if (accepted) {
            ASSERT_FALSE(host.calls.isEmpty()) << c.line;
            EXPECT_EQ(host.calls.first(), c.call) << c.line;
        } else {
            EXPECT_TRUE(host.calls.isEmpty()) << c.line << ": " << host.calls.join(", ").toStdString();
            EXPECT_EQ(host.errors.size(), 1) << c.line;
        }
    }
}

TEST_F(Runner, RestrictedLoginStopWaitsForTheSessionsOrStops)
{
    // Two lists name a session, then the queue is drained. The first question gets the queued no
    // and the second the default no. The third list is empty and ends the wait: three list calls,
    // two questions.
    host.sessionLists = {"SCOTT prog term os\r\n", "SCOTT prog term os\r\n"};
    host.stopAnswers = {false};
    BatchResult r = runFile("RESTRICTEDLOGIN ENABLE STOP\nOWNER kalm\n");
    EXPECT_EQ(host.calls,
              QStringList({"restricted ENABLE", "list sessions", "list sessions", "list sessions"}));
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(host.questions.size(), 2);
    EXPECT_EQ(host.questions.first(),
              "There are non restricted sessions!  Terminate script execution?\r\n\r\n"
              "SCOTT prog term os\r\n");

    // Yes gives the database free again and stops the list; the run did not finish its work.
    host.calls.clear();
    host.sessionLists = {"SCOTT prog term os\r\n"};
    host.stopAnswers = {true};
    // Cleared so that an empty owner afterwards shows OWNER kalm never ran.
    state.currOwner.clear();
    r = runFile("RESTRICTEDLOGIN ENABLE STOP\nOWNER kalm\n");
    EXPECT_EQ(host.calls, QStringList({"restricted ENABLE", "list sessions", "restricted DISABLE"}));
    EXPECT_EQ(state.currOwner, "");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);
}

TEST_F(Runner, ConnectLinesOfTheList)
{
    // Line 1 was the start-up's logon; a CONNECT on line 2 is never run by the list, one on line 3 and later
    // is.
    BatchResult r = runFile("CONNECT kalm 1 prod\nCONNECT duzezo secret\nCONNECT duzezo secret\nOWNER x\n"
                            "CONNECT \"\" 2\n");
    // The second CONNECT logs on as DUZEZO to the current server PROD. The last one, with an empty
    // user, keeps DUZEZO and does not log on with "2" as the password.
    EXPECT_EQ(host.calls,
              QStringList({"logon DUZEZO@PROD pw=secret auto", "logon DUZEZO@PROD pw=BIRSK71 auto"}));
    EXPECT_TRUE(r.ok);
    // pAutoG is false after the list's own logons.
    EXPECT_FALSE(state.pAutoG);
    for (const CommandReport& c : r.commands) {
        // The password written on the lines reaches no report text or message.
        EXPECT_FALSE(c.text.contains("SECRET", Qt::CaseInsensitive)) << c.text.toStdString();
        EXPECT_FALSE(c.message.contains("SECRET", Qt::CaseInsensitive));
    }

    // A failed logon stops the list: what follows would run as another user.
    host.calls.clear();
    host.logonSucceeds = false;
    r = runFile("OWNER x\nOWNER y\nCONNECT scott tiger\nSCRIPT never.sql\n");
    EXPECT_EQ(host.calls, QStringList{"logon SCOTT@PROD pw=tiger auto"});
    // The report names where the logon went, not what the line says.
    EXPECT_EQ(failedLines(r), QStringList{"3 CONNECT SCOTT@PROD"});
    EXPECT_FALSE(r.ok);
}

TEST_F(Runner, AutomaticLogonNeverPicksADatabase)
{
    // Without a server anywhere the run stops before it logs on.
    state.connServer.clear();
    BatchResult r = runFile("OWNER x\nOWNER y\nCONNECT kalm secret\nSCRIPT never.sql\n");
    EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(", ").toStdString();
    // The error names CONNECT, and the host is never asked to log on.
    EXPECT_EQ(host.errors, QStringList{"No database given for CONNECT"});
    EXPECT_FALSE(r.ok);

    // The same for the runner's own logon when the program's first logon has not happened.
    host.errors.clear();
    // Disconnected with pAutoG set, the runner would have to log on by itself before running
    // SCRIPT.
    host.connected = false;
    state.pAutoG = true;
    r = runFile("SCRIPT never.sql\n");
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(host.errors, QStringList{"No database given for CONNECT"});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);
}

TEST_F(Runner, AuditConnectNeedsTheAuditDatabase)
{
    BatchResult r = runFile("OWNER x\nOWNER y\nCONNECT vexa_audit a5 vexaaudt\n");
    // A CONNECT as vexa_audit first asks the host whether the audit database is configured. The
    // logon then uses the server from the line and sets p_ScriptAudit.
    EXPECT_EQ(host.calls, QStringList({"audit check", "logon VEXA_AUDIT@VEXAAUDT pw=KORPAVELD39 auto"}));
    EXPECT_TRUE(state.p_ScriptAudit);
    EXPECT_TRUE(r.ok);

    host.calls.clear();
    host.auditConfigured = false;
    r = runFile("OWNER x\nOWNER y\nCONNECT vexa_audit a5 vexaaudt\nSCRIPT never.sql\n");
    EXPECT_EQ(host.calls, QStringList{"audit check"});
    // Without the audit database the program is to end, and no logon is tried.
    EXPECT_TRUE(r.endProgram);
    EXPECT_FALSE(r.ok);
}

TEST_F(Runner, ImportStartsTheLoaderWithAnArgumentList)
{
    // No shell: the ";" reaches test(1) as part of an argument, so "A;B = A;B" holds.
    state.currLoader = "test";
    BatchResult r = runFile("IMPORT \"a;b = a;b\"\nIMPORT \"a = b\"\nOWNER x\n");
    // Quotes are dropped, and the line is upper-cased and split on spaces into an argument list:
    // "a;b = a;b" gives A;B, = and A;B. test(1) exits 0 for equal strings and non-zero for "A =
    // B", which the runner reports as a bad load command.
    EXPECT_EQ(host.calls, QStringList({"loader test [A;B|=|A;B]", "loader test [A|=|B]"}));
    EXPECT_EQ(host.errors, QStringList{QString::fromUtf8("NAPAČEN LOAD UKAZ: test A = B")});
    // OWNER x still ran after the failed IMPORT.
    EXPECT_EQ(state.currOwner, "X");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);

    // A loader that cannot be started ends the run.
    host.calls.clear();
    host.errors.clear();
    state.currLoader = m_dir.filePath("no_such_loader");
    r = runFile("IMPORT \"userid=kalm/pw@prod\"\nOWNER y\n");
    // The host is not asked to run the loader at all.
    EXPECT_TRUE(host.calls.isEmpty());
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors.first().startsWith(QString::fromUtf8("Ne morem štartati procesa. \r\n\r\n")));
    // The password between / and @ is shown as stars in the message.
    EXPECT_TRUE(host.errors.first().endsWith("no_such_loader USERID=KALM/*****@PROD"));
    // OWNER y did not run, so the owner is still X from the run above.
    EXPECT_EQ(state.currOwner, "X");
    EXPECT_FALSE(r.ok);

    // true(1) exits 0, so a bare IMPORT succeeds.
    state.currLoader = "true";
    r = runFile("IMPORT\n");
    EXPECT_TRUE(r.ok);
}

TEST_F(Runner, MissingCommandFileAndLogonOnlyForm)
{
    state.runParamType = "@none.txt";
    BatchResult r = BatchRunner(host, state, settings).IzvediCeloSkripto();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.closeAtEnd);
    // A missing command file gives one error and no list of commands.
    EXPECT_EQ(host.errors.size(), 1);

    // User and selector only: nothing but the logon, and the program ends after it.
    state.runParamType = "kalm";
    state.runParamValue1 = "1";
    state.runParamValue2 = "prod";
    r = BatchRunner(host, state, settings).IzvediCeloSkripto();
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.closeAtEnd);
    EXPECT_TRUE(r.commands.empty());
}

TEST_F(Runner, MessagesInSlovenian)
{
    test::TextsApp texts;
    ASSERT_TRUE(texts.slovenian());
    runFile("LARGERB yes\nRESTRICTEDLOGIN x\n");
    // The refused argument is quoted upper-cased.
    EXPECT_EQ(host.errors, QStringList({"LARGERB sprejme ON ali OFF, ne \"YES\"",
                                        "RESTRICTEDLOGIN sprejme ENABLE ali DISABLE, ne \"X\""}));
    EXPECT_EQ(noDatabaseMessage(), "Za CONNECT ni podane baze");
    // Resets the texts so that later tests see English.
    texts.english();
}

// ---- Helpers of the commands -------------------------------------------------------------------------

TEST(BuildReportFileName, FolderKindAndOrganisationNumber)
{
    const struct {
        const char* path;
        const char* kind;
        const char* number;
        const char* name;
    } cases[] = {
        {"c:\\rep\\razlike.txt", "DF", "1234", "c:\\rep\\DF1234!.txt"},
        {"razlike.txt", "DF", "1234", "a:\\DF1234!.txt"},
        {"/home/u/sistem.txt", "SI", "77", "/home/u/SI77"},
        {"c:\\rep\\x", "QU", "", "c:\\rep\\QU"},
        // A number from the database cannot lead out of the folder.
        {"c:\\rep\\x", "SI", "..\\..\\win/x:y", "c:\\rep\\SI____win_x_y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildReportFileName(c.path, c.kind, c.number, "a:\\"), QString(c.name)) << c.path;
}

TEST(SistemBackupName, FirstSiOfTheFileNameBecomesShAndTwentyCharactersFollow)
{
    const struct {
        const char* report;
        const char* backup;
    } cases[] = {
        {"a:\\SI1234", "a:\\SH1234"},
        {"/home/u/prenos/SI77", "/home/u/prenos/SH77"},
        // The file name's SI counts; a folder's name keeps its SI, or the copy would land elsewhere.
        {"C:\\SISTEM\\SI77", "C:\\SISTEM\\SH77"},
        {"/srv/ASIA/SI5", "/srv/ASIA/SH5"},
        {"C:\\SISTEM\\REP", "C:\\SISTEM\\REPSH"},
        // Only 20 characters are kept after the SI.
        {"c:\\rep\\SI123456789012345678901234", "c:\\rep\\SH12345678901234567890"},
        {"D:\\SISTEMI\\POROCILA\\SI1234", "D:\\SISTEMI\\POROCILA\\SH1234"},
        {"SI", "SH"},
        // Lower case is no SI; without one the copy still gets a name of its own.
        {"c:\\si\\x", "c:\\si\\xSH"},
        {"", "SH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sistemBackupName(c.report), QString(c.backup)) << c.report;
}

TEST(RunFiles, SettingsOrDefaults)
{
    // Surrounding spaces are trimmed.
    EXPECT_EQ(errorFilePath(" /srv/err.txt "), "/srv/err.txt");
    // A separator is added only when the folder does not already end in / or \\.
    EXPECT_EQ(reportFolder("/srv/rep"), "/srv/rep/");
    EXPECT_EQ(reportFolder("d:\\rep\\"), "d:\\rep\\");
#ifdef Q_OS_WIN
    // An empty setting falls back to a fixed path for each platform.
    EXPECT_EQ(errorFilePath(""), "c:\\prenos\\vexa_sql.err");
    EXPECT_EQ(reportFolder(""), "a:\\");
#else
    EXPECT_EQ(errorFilePath(""), QDir::homePath() + "/prenos/vexa_sql.err");
    EXPECT_EQ(reportFolder(""), QDir::homePath() + "/prenos/");
#endif
}

// The bind is the list wrapped in commas, and instr looks for ",NAME,", so only whole names match:
// UPG_1 would not match inside ,UPG_10,.
const char* const kLastVersionSql =
    "select count(*) nasel from (select script_name  from vexa_util.vexa_exs where script_stat='X' group by "
    "script_name) aa where instr(:dovoljeno,','||script_name||',')>0";

TEST(LastVersionCheck, WholeNamesOfTheList)
{
    vexa::testing::ReplayFixture f;
    // Three answers, one per call in order: found, not found, then a failure.
    f.sc->expect(kLastVersionSql)
        .withBind("DOVOLJENO", db::Value::text(",UPG_10,UPG_11,"))
        .returns(vexa::testing::count("NASEL", 1))
        .then()
        .returns(vexa::testing::count("NASEL", 0))
        .then()
        .fails(942, "ORA-00942: table or view does not exist");
    f.connect();
    // Spaces and empty items are dropped and the list is wrapped in commas. Each of the first
    // three calls must therefore bind ",UPG_10,UPG_11,", as the bind check requires.
    EXPECT_EQ(lastVersionCheck(f.session, "UPG_10, UPG_11,"), std::optional<bool>(true));
    EXPECT_EQ(lastVersionCheck(f.session, "UPG_10,UPG_11,,"), std::optional<bool>(false));
    QString error;
    EXPECT_FALSE(lastVersionCheck(f.session, "UPG_10,UPG_11", &error).has_value());
    EXPECT_TRUE(error.contains("ORA-00942"));
    EXPECT_EQ(lastVersionCheck(f.session, ","), std::optional<bool>(false)) << "nothing to look for";
}

TEST(UserVhodniParametri, OrganisationHeader)
{
    vexa::testing::ReplayFixture f;
    const QString sql = "select val1_107 value from kalm.pr107par where attr_007=:attr";
    // The query runs once per attribute, and each run is answered with that attribute's value.
    const std::map<QString, QString> values = {{"aiOrganization", "Zep d.o.o."},
                                               {"aiAddress", "Cesta 1"},
                                               {"aiCity", "Ljubljana"},
                                               {"aiPhone", "01 123"}};
    for (const auto& [name, value] : values)
        f.sc->expect(sql)
            .withBind("ATTR", db::Value::text(name))
            .returns(vexa::testing::oneColumn("VALUE", {db::Value::text(value)}));
    f.connect();
    // The header is framed by lines of 48 stars. Only the organisation's name is upper-cased, the
    // address and city are joined by a comma, and three empty entries follow.
    const QString stars(48, '*');
    EXPECT_EQ(userVhodniParametri(f.session),
              QStringList({stars, "ZEP D.O.O.", "Cesta 1,Ljubljana", "01 123", stars, "", "", ""}));
}

} // namespace
