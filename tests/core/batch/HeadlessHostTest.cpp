/*
 * Checks HeadlessHost, which runs SCRIPT files and recompiles invalid objects on a replayed,
 * connected session while keeping stored scripts in an in-memory repository table. It writes
 * report lines to one stream and errors to another. Each test builds a HostFixture, scripts the
 * SQL it expects on the scenario, then calls start(), which attaches the table and connects. It
 * then calls the host. It checks the outcome's ok flag and message, the per-row status string of
 * the stored script, the failure flag on the application state and the last version written to the
 * settings file.
 */
#include "core/batch/HeadlessHost.h"

#include "ExsTable.h"
#include "ReplayFixture.h"
#include "core/common/IniFile.h"
#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::batch;
using vexa::test::ExsTable;

namespace {

// The host on a connected main session with the repository table in memory; script files go into a
// temporary folder, the settings file too.
struct HostFixture : vexa::testing::ReplayFixture {
    // Members are constructed in declaration order, so the folder, state and both streams exist
    // before `host` takes references to them, and `out`/`err` come after the strings they write
    // into.
    QTemporaryDir dir;
    ExsTable exs;
    shell::AppState state;
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    // The host writes report lines to `out` (read back through `outText`) and messages to `err`
    // (read back through `errText`).
    HeadlessHost host{session, state, out, err};

    HostFixture()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        // The settings path points into the temporary folder, and opening it for writing creates
        // an empty file there; the first script test later loads it and reads VER_LAST from it.
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        QFile ini(state.settingsPath);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    }
    // Rules the test added before win over the table's.
    void start()
    {
        exs.attach(*sc);
        // Connecting comes last, after the test's own expectations and the table's rules are all
        // registered on the scenario.
        connect();
    }
    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Every SQL text the scenario saw, in order; the tests use it to prove a statement was never
    // sent.
    QStringList executed() const { return sc->executedSql(); }
};

TEST(HeadlessHostScript, LoadsTheFileRunsItAndRecordsTheVersion)
{
    HostFixture f;
    f.sc->expect("create table t1 (x number)").processes(0);
    f.sc->expect("insert into t1 values (1)").processes(1);
    f.start();
    // The command language upper-cases the name; the file on disk keeps its own case.
    f.writeFile("upg_7.sql", "create table t1 (x number)\r\n/\r\ninsert into t1 values (1)\r\n/\r\n");

    // The name is given upper-case while the file on disk is `upg_7.sql`; the folder is passed
    // explicitly. The file has CRLF line ends, with `/` closing each statement.
    const HostOutcome o = f.host.runScript("UPG_7", f.dir.path());
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    // One status character per stored row, "X" for an executed row, so "XX" means both statements
    // ran.
    EXPECT_EQ(f.exs.statuses("UPG_7"), "XX");
    EXPECT_EQ(f.exs.row("UPG_7", 2).text, "insert into t1 values (1)");
    EXPECT_FALSE(f.state.pExecuteScriptNapaka);
    common::IniFile ini(f.state.settingsPath);
    ASSERT_TRUE(ini.load());
    // The version goes under section PL/SQL, key VER_LAST of the settings file, so the file is
    // reloaded from disk to see what the host wrote.
    EXPECT_TRUE(ini.readString("PL/SQL", "VER_LAST").contains("UPG_7")) << "the last version of this login";
    EXPECT_EQ(f.errText, "");
}

TEST(HeadlessHostScript, NameWithExtensionAndTheScriptFolderOfTheSettings)
{
    HostFixture f;
    f.sc->expect("create table t2 (x number)").processes(0);
    f.start();
    f.writeFile("UPG_8.sql", "create table t2 (x number)\n/\n");
    f.state.currentScriptDir = f.dir.path();

    // An empty folder argument makes the host use `state.currentScriptDir`, and the ".SQL"
    // extension in the name still finds `UPG_8.sql`.
    const HostOutcome o = f.host.runScript("UPG_8.SQL", QString());
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(f.exs.statuses("UPG_8"), "X") << "stored under the name without the extension";
}

TEST(HeadlessHostScript, AStoredScriptIsNotRunAgain)
{
    // All executed: applied. Rows left not executed: the earlier run did not finish, which is no success.
    const struct {
        const char* statuses;
        bool ok;
        const char* messagePart;
    } cases[] = {
        {"X", true, "already stored (1 statements)"},
        {"N", false, "1 of 1 statements not executed (N), 0 failed (E)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statuses);
        HostFixture f;
        f.exs.addScript("UPG_9", {"create table t9 (x number)"});
        // The script is already in the table before connecting, with row 1 set to the case's
        // status: "X" gives ok with "already stored (1 statements)", while "N" fails with "1 of 1
        // statements not executed (N), 0 failed (E)".
        f.exs.setStatus("UPG_9", 1, c.statuses);
        f.start();
        f.writeFile("UPG_9.sql", "create table t9 (x number)\n/\n");

        const HostOutcome o = f.host.runScript("UPG_9", f.dir.path());
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_TRUE(o.message.contains(c.messagePart)) << o.message.toStdString();
        EXPECT_EQ(f.state.pExecuteScriptNapaka, !c.ok);
        EXPECT_EQ(f.exs.statuses("UPG_9"), c.statuses) << "neither stored again nor run";
        // In neither case may a statement touching t9 reach the database.
        for (const QString& sql : f.executed())
            EXPECT_FALSE(sql.contains("t9")) << sql.toStdString();
    }
}

TEST(HeadlessHostScript, FailuresFailTheCommand)
{
    const struct {
        const char* name;
        const char* file; // nullptr: no file at all
        const char* messagePart;
        const char* statuses;
    } cases[] = {
        // Break on error: the statement after the failing one is not tried.
        {"UPG_10", "create table a (x number)\n/\ncreate table bad\n/\ncreate table c (x number)\n/\n",
         "ORA-00906", "XEN"},
        {"UPG_11", nullptr, "UPG_11.sql", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture f;
        // Both expectations are scripted for every case; UPG_11 has no file, so they go unused
        // there and the table keeps no rows for it ("").
        f.sc->expect("create table a (x number)").processes(0);
        f.sc->expect("create table bad").fails(906, "ORA-00906: missing left parenthesis");
        f.start();
        if (c.file)
            f.writeFile(QString::fromLatin1(c.name) + ".sql", c.file);

        const HostOutcome o = f.host.runScript(c.name, f.dir.path());
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.message.contains(c.messagePart)) << o.message.toStdString();
        EXPECT_TRUE(f.state.pExecuteScriptNapaka);
        // For UPG_10, "XEN" is executed, error, not executed: the third statement is stored but
        // not run.
        EXPECT_EQ(f.exs.statuses(c.name), c.statuses);
    }
}

TEST(HeadlessHostScript, MissingFileNamesThePathItLookedFor)
{
    HostFixture f;
    f.start();
    // The folder does not exist. The message must hold the full path built from it,
    // `nowhere/UPG_12.sql`, in native separators.
    const HostOutcome o = f.host.runScript("UPG_12", f.dir.filePath("nowhere"));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains(QDir::toNativeSeparators(f.dir.filePath("nowhere/UPG_12.sql"))))
        << o.message.toStdString();
}

// The invalid-object query lists view V_BAD. Its ALTER ... COMPILE succeeds, yet the all_objects
// check still returns V_BAD, so the object never turns valid. The host tries it three times, then
// fails and names it.
TEST(HeadlessHostErrors, AnObjectThatStaysInvalidFailsTheCommandAndIsNamed)
{
    HostFixture f;
    db::ResultSet invalid;
    invalid.columns = {{"OBJECT_NAME"},       {"OBJECT_TYPE"}, {"STATUS"},
                       {"LAST_MODIFICATION"}, {"TIMESTAMP"},   {"POZ"}};
    invalid.rows.push_back({db::Value::text("V_BAD"), db::Value::text("VIEW     "),
                            db::Value::text("INVALID"), db::Value::text(""), db::Value::text(""),
                            db::Value::text("C")});
    // The query must be run with bind LASTNIK set to the owner passed to recompileInvalidObjects.
    f.sc->expectMatch("^select substr\\(object_name,1,40\\) object_name.*")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(invalid);
    f.sc->expect("ALTER VIEW \"KALM\".\"V_BAD\" COMPILE").processes(0);
    f.sc->expectMatch("^select object_name from all_objects where owner=:lastnik")
        .returns(vexa::testing::oneColumn("OBJECT_NAME", {db::Value::text("V_BAD")}));
    f.start();

    const HostOutcome o = f.host.recompileInvalidObjects("KALM");
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("V_BAD VIEW")) << o.message.toStdString();
    EXPECT_EQ(f.executed().filter("ALTER VIEW \"KALM\".\"V_BAD\" COMPILE").size(), 3) << "three passes";
}

TEST(HeadlessHost, ReportLinesAndMessagesGoToTheirStreams)
{
    const struct {
        CommandReport report;
        const char* line;
    } cases[] = {
        {{0, "", 3, "SCRIPT UPG_10", true, ""}, "line 3 SCRIPT UPG_10: OK"},
        {{0, "", 4, "SCRIPT UPG_11", false, "statement 2 failed:\r\nORA-00906"},
         "line 4 SCRIPT UPG_11: FAILED: statement 2 failed: / ORA-00906"},
        {{0, "", 0, "CONNECT KALM@PROD", true, ""}, "CONNECT KALM@PROD: OK"},
        {{1, "TEST", 2, "CONNECT KALM ***** TEST", true, "x"},
         "[TEST] line 2 CONNECT KALM ***** TEST: OK (x)"},
    };
    // How reportLine formats, traced through the cases: "line N " is left out when the line is 0,
    // and the case with the label "TEST" gets a "[TEST] " prefix. A failure appends "FAILED: " and
    // the message, a success with a message appends it in parentheses, and CRLF inside a message
    // becomes " / ".
    for (const auto& c : cases)
        EXPECT_EQ(HeadlessHost::reportLine(c.report), c.line);

    HostFixture f;
    // commandFinished writes the same text as reportLine plus a newline to `out`. showError writes
    // to `err`, with its line break joined as " / ".
    f.host.commandFinished(cases[1].report);
    f.host.showError("one\r\ntwo");
    EXPECT_EQ(f.outText, QString::fromLatin1(cases[1].line) + "\n");
    EXPECT_EQ(f.errText, "one / two\n");
}

} // namespace
