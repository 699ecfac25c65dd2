/*
 * Exercises the script runner against a replayed database session: first the pure text rules, then
 * whole runs, retries, and the special #DISABLE#, #ENABLE# and #PL/SQL# rows. Each test builds a
 * RunFixture, tells its fake connection how to answer each statement (succeed, fail with a code,
 * lose the session), starts it, and adds script rows to the ExsTable. After the run, the main
 * check is the string of one-letter statuses per counter: N not run, X done, E failed. The
 * transcript, scriptCalls and bindValue show what was actually sent, so tests can count round
 * trips and inspect binds.
 */
#include "core/scripts/ScriptRunner.h"

#include "ExsTable.h"
#include "ReplayFixture.h"
#include "ScriptRunFixture.h"
#include "TextsApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::test::ExsTable;
using vexa::testing::ReplayFixture;
using vexa::testing::RunFixture;

namespace {

// The exact key query the runner sends to find foreign keys that point at a table's primary key.
// The expectations match it literally, and the owner and table travel only in the :upor and
// :tabela binds.
const QString kAllFkSql = QStringLiteral(
    "select fk.owner,fk.table_name,fk.constraint_name from all_constraints fk,all_constraints pk where "
    "pk.owner= :upor and pk.table_name= :tabela and pk.constraint_type='P' and fk.r_owner= pk.owner and "
    "fk.r_constraint_name=pk.constraint_name");

// Builds the three-column result the key query returns, one row per owner, table and constraint
// triple. Each entry must hold at least three items, and an empty list gives a result with columns
// but no rows.
db::ResultSet foreignKeys(const std::vector<QStringList>& keys)
{
    db::ResultSet rs;
    rs.columns = {{"OWNER"}, {"TABLE_NAME"}, {"CONSTRAINT_NAME"}};
    for (const QStringList& k : keys)
        rs.rows.push_back({db::Value::text(k[0]), db::Value::text(k[1]), db::Value::text(k[2])});
    return rs;
}

} // namespace

// ---- Pure rules ----------------------------------------------------------------------------------------

TEST(DopustnaNapaka, ToleratesDroppedConstraintsIndexesAndTemporaryTables)
{
    // Each statement paired with whether DopustnaNapaka lets its failure pass. The true cases are
    // a statement that is itself a drop constraint, a drop index, or a drop of a table whose name
    // holds TMP, with leading comments, extra white space and trailing options allowed.
    const struct {
        const char* statement;
        bool tolerated;
    } cases[] = {
        {"alter table kalm.orders drop constraint fk_orders_cust", true},
        {"ALTER TABLE X DROP CONSTRAINT", true},
        {"drop index kalm.orders_i1", true},
        {"Drop Index x", true},
        {"drop table kalm.tmp_orders", true},
        {"drop table KALM.ORDERS_TMP_COPY", true},
        {"drop table kalm.orders", false},
        {"drop table\nkalm.tmp_orders", true}, // any white space between the words
        {"/* gone already? */\n-- yes\n  drop index i2;", true},
        {"drop table tmp_x cascade constraints purge", true},
        {"alter table t drop constraint c_1 cascade drop index", true},
        // Only the statement that is the drop itself: blocks and others that mention one fail as usual.
        {"begin\n  insert into t values (1, 2); -- drop index i1\nend;", false},
        {"begin execute immediate 'drop index i1'; end;", false},
        {"create table t (x int) /* drop constraint */", false},
        {"alter table t add constraint c check (x > 0) -- not a drop constraint", false},
        {"drop index i1 on t2", false},
        {"drop index i; drop table kalm.orders", false}, // a real table stops the run even beside an index
        {"create index kalm.orders_i1 on kalm.orders(id)", false},
        {"drop view kalm.v_tmp_orders", false},
        {"drop sequence tmp_seq", false},
        {"", false},
    };
    // The statement is streamed after a mismatch so the failing case is named in the output.
    for (const auto& c : cases)
        EXPECT_EQ(DopustnaNapaka(QString::fromUtf8(c.statement)), c.tolerated) << c.statement;
}

TEST(FPocistiNiz, CutsAfterTheSemicolonThatEndsTheLastBlock)
{
    // f_pocistiNiz cuts just after the last semicolon when an END lies close enough before it,
    // dropping the trailing slash and blank lines. Otherwise the text comes back unchanged, as the
    // SELECT, the long block name and the trailing comment show.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"begin\n  null;\nEND;\n/\n", "begin\n  null;\nEND;"},
        {"create package body p is\nend p;\n/\n\n", "create package body p is\nend p;"},
        {"begin null; end pck_x;\r\n/\r\n", "begin null; end pck_x;"}, // END within 11 characters
        {"begin null; end pck_long_name1;\n/\n", "begin null; end pck_long_name1;\n/\n"}, // too far before
        {"select 1 from dual;\n/\n", "select 1 from dual;\n/\n"},
        {"no semicolon at all\n/\n", "no semicolon at all\n/\n"},
        {"end;", "end;"},
        {"", ""},
        {"begin x; END; -- done;\n/", "begin x; END; -- done;\n/"}, // the last semicolon decides
    };
    // Streams the input so a failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(f_pocistiNiz(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// ---- Run of all statements -----------------------------------------------------------------------------

TEST(RunAll, NothingToDoEndsCleanAtOnce)
{
    // UPG_1 holds only rows already marked X and E, and the N row of UPG_2 is not picked up by the
    // fixture's filters, as its unchanged N shows, so the run has nothing to execute.
    RunFixture f;
    f.start();
    f.exs.add({"UPG_1", 1, "X", "create table a (x number)", "", "KALM", {}, {}});
    f.exs.add({"UPG_1", 2, "E", "create table b (x number)", "ORA-00955", "KALM", {}, {}});
    f.exs.addScript("UPG_2", {"create table c (x number)"});

    // Starts at -1 so the check can prove the started callback really fired, with zero.
    int started = -1;
    RunProgress progress;
    progress.started = [&](int n) { started = n; };
    const RunResult r = f.run(progress);

    EXPECT_EQ(r.end, RunResult::End::Completed);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(r.processed, 0);
    EXPECT_FALSE(r.pExecuteScriptNapaka());
    EXPECT_TRUE(f.scriptCalls().isEmpty());
    EXPECT_EQ(f.callsOf("commit"), 1) << "a run ends with a commit, as it always has";
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XE");
    EXPECT_EQ(f.exs.statuses("UPG_2"), "N");
}

TEST(RunAll, BreakOnErrorStopsAtTheFailureAndASecondRunResumes)
{
    RunFixture f;
    // Four expectations are set, though the first run must not reach the fourth; the second run
    // uses it.
    f.sc->expect("create table a (x number)");
    f.sc->expect("insert into a values (1)").processes(1);
    f.sc->expect("create table b (x numbr)").fails(902, "ORA-00902: invalid datatype");
    f.sc->expect("create table c (x number)");
    f.start();
    f.exs.addScript("UPG_1", {"create table a (x number)", "insert into a values (1)",
                              "create table b (x numbr)", "create table c (x number)"});

    // Collects the counters that statementStarting reports; they are the rows' script counters, so
    // the fourth never appears.
    std::vector<int> counters;
    RunProgress progress;
    progress.statementStarting = [&](int, int counter, const QString&) { counters.push_back(counter); };
    const RunResult first = f.run(progress);

    EXPECT_EQ(first.end, RunResult::End::StoppedOnError);
    EXPECT_TRUE(first.pExecuteScriptNapaka());
    EXPECT_EQ(first.toExecute, 4);
    EXPECT_EQ(first.processed, 3);
    EXPECT_EQ(first.failures, 1);
    // failedCounter is the script counter of the failing row, not a position among the statements
    // executed.
    EXPECT_EQ(first.failedCounter, 3);
    EXPECT_EQ(first.failedStatement, "create table b (x numbr)");
    EXPECT_EQ(first.message, "ORA-00902: invalid datatype");
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3}));
    // Statuses read in counter order: two done, the failure E, and the untouched fourth still N.
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XXEN");
    EXPECT_TRUE(f.exs.row("UPG_1", 1).error.isEmpty()) << "success recorded with a NULL error";
    EXPECT_EQ(f.exs.row("UPG_1", 3).error, "ORA-00902: invalid datatype");
    EXPECT_FALSE(f.scriptCalls().contains("create table c (x number)"));

    // Remembers how many calls came before, so mid(before) isolates the second run's calls.
    const int before = int(f.scriptCalls().size());
    const RunResult second = f.run();
    EXPECT_EQ(second.end, RunResult::End::Completed);
    EXPECT_FALSE(second.pExecuteScriptNapaka());
    // The E row is not retried; only the remaining N row is counted and executed.
    EXPECT_EQ(second.toExecute, 1);
    EXPECT_EQ(f.scriptCalls().mid(before), QStringList{"create table c (x number)"});
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XXEX");
}

TEST(RunAll, WithoutBreakOnErrorEveryStatementIsTriedAndFailuresAreReported)
{
    RunFixture f;
    // With breakOnError off, every statement is tried whatever fails before it.
    f.options.breakOnError = false;
    f.sc->expect("create table a (x number)");
    f.sc->expect("create table b (x numbr)").fails(902, "ORA-00902: invalid datatype");
    // Dropping a real table is not a tolerated failure, so it counts alongside the bad datatype: 2
    // failures, statuses XEEX.
    f.sc->expect("drop table kalm.orders").fails(942, "ORA-00942: table or view does not exist");
    f.sc->expect("create table c (x number)");
    f.start();
    f.exs.addScript("UPG_1", {"create table a (x number)", "create table b (x numbr)",
                              "drop table kalm.orders", "create table c (x number)"});

    const RunResult r = f.run();

    EXPECT_EQ(r.end, RunResult::End::Completed);
    EXPECT_EQ(r.processed, 4);
    EXPECT_EQ(r.failures, 2);
    EXPECT_TRUE(r.pExecuteScriptNapaka()) << "a run that reached its end with failures is no success";
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XEEX");
    EXPECT_EQ(f.exs.row("UPG_1", 3).error, "ORA-00942: table or view does not exist");
}

// What a failing (or succeeding) statement leaves in its row, directly and as the worker thread records it,
// and whether the run goes on to the next statement with "Break on error" on.
TEST(RunAll, OutcomeOfEachKindOfStatementDirectAndThreaded)
{
    // Every failing case gets this same message, so the expected error can be compared against one
    // value.
    const QString missing = QStringLiteral("ORA-01418: specified index does not exist");
    // In thread mode a success stores NO ERRORS rather than an empty error, and a tolerated drop
    // failure is stored as X while keeping the server's message. Run directly, the same drop stays
    // E, yet the run still goes on. An intolerable failure stops the run in both modes.
    const struct {
        const char* statement;
        bool fails;
        bool thread;
        const char* status;
        const char* error; // "=" for the server's message
        bool runGoesOn;
    } cases[] = {
        {"create table a (x number)", false, false, "X", "", true},
        {"create table a (x number)", false, true, "X", "NO ERRORS", true},
        {"drop index kalm.orders_i1", true, false, "E", "=", true},
        {"drop index kalm.orders_i1", true, true, "X", "=", true},
        {"alter table kalm.orders drop constraint fk_1", true, false, "E", "=", true},
        {"drop table kalm.tmp_orders", true, false, "E", "=", true},
        {"drop table kalm.tmp_orders", true, true, "X", "=", true},
        {"drop table kalm.orders", true, false, "E", "=", false},
        {"drop table kalm.orders", true, true, "E", "=", false},
        {"create table b (x numbr)", true, true, "E", "=", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + (c.thread ? " (thread)" : " (direct)"));
        // A fresh fixture per case keeps rows and expectations from leaking between cases.
        RunFixture f;
        f.options.threadMode = c.thread;
        if (c.fails)
            f.sc->expect(c.statement).fails(1418, missing);
        else
            f.sc->expect(c.statement);
        f.sc->expect("create table next_one (x number)");
        f.start();
        f.exs.addScript("UPG_1", {c.statement, "create table next_one (x number)"});

        const RunResult r = f.run();

        const test::ExsRow row = f.exs.row("UPG_1", 1);
        EXPECT_EQ(row.stat, c.status);
        // The "=" marker stands for the server's message, which is held in missing.
        EXPECT_EQ(row.error, QString(c.error) == "=" ? missing : QString(c.error));
        // The second row's status shows whether the run went on past the first.
        EXPECT_EQ(f.exs.row("UPG_1", 2).stat, c.runGoesOn ? "X" : "N");
        EXPECT_EQ(r.end, c.runGoesOn ? RunResult::End::Completed : RunResult::End::StoppedOnError);
        EXPECT_EQ(r.pExecuteScriptNapaka(), !c.runGoesOn);
    }
}

TEST(RunAll, StopIsHonouredBetweenStatements)
{
    RunFixture f;
    f.sc->expect("create table a (x number)");
    f.sc->expect("create table b (x number)");
    f.start();
    f.exs.addScript("UPG_1",
                    {"create table a (x number)", "create table b (x number)", "create table c (x number)"});

    RunProgress progress;
    int finished = 0;
    // Runs after each statement; setting f.stop after the second one makes the runner stop before
    // the third, because stop is checked between statements.
    progress.statementFinished = [&](int processed, int, const StatementOutcome& o) {
        finished = processed;
        EXPECT_TRUE(o.recorded) << "the row is recorded before the window hears of it";
        if (processed == 2)
            f.stop = true;
    };
    const RunResult r = f.run(progress);

    EXPECT_EQ(r.end, RunResult::End::StoppedByUser);
    EXPECT_EQ(r.processed, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(r.pExecuteScriptNapaka());
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XXN");

    // Stop before the first statement: nothing runs.
    const RunResult none = f.run();
    EXPECT_EQ(none.end, RunResult::End::StoppedByUser);
    EXPECT_EQ(none.processed, 0);
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XXN");
}

TEST(RunAll, LostConnectionStopsAtOnceAndNamesTheStatementInFlight)
{
    RunFixture f;
    f.sc->expect("create table a (x number)");
    // The rule first loses the session, then answers the later rerun normally, which lets the run
    // after reconnecting complete.
    f.sc->expect("begin kalm.pck_upgrade.migrate_orders; end;").losesSession().then();
    f.sc->expect("create table c (x number)");
    f.start();
    f.exs.addScript("UPG_1", {"create table a (x number)", "begin kalm.pck_upgrade.migrate_orders; end;",
                              "create table c (x number)"});

    const RunResult r = f.run();

    EXPECT_EQ(r.end, RunResult::End::ConnectionLost);
    EXPECT_TRUE(r.pExecuteScriptNapaka());
    EXPECT_EQ(r.processed, 2);
    EXPECT_EQ(r.failures, 0) << "an unknown outcome is not counted as a failure";
    EXPECT_EQ(r.failedCounter, 2);
    EXPECT_TRUE(r.message.contains("statement 2")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("begin kalm.pck_upgrade.migrate_orders; end;")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("outcome is unknown")) << r.message.toStdString();
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XNN") << "no status for the statement in flight";
    // Only the first statement's record was written; the one in flight has none.
    EXPECT_EQ(f.exs.records(), 1);
    // Nothing at all was tried after the loss: no statement, no record, no commit.
    std::vector<db::TranscriptEntry> t = f.sc->transcript();
    // Trailing disconnect entries are dropped so the last real call can be checked.
    while (!t.empty() && t.back().call == "disconnect")
        t.pop_back();
    ASSERT_FALSE(t.empty());
    // That last real call is the statement that lost the session, carrying the error code
    // losesSession produces, so no record or commit followed it.
    EXPECT_EQ(t.back().errorCode, 3113);
    EXPECT_EQ(f.scriptCalls().back(), "begin kalm.pck_upgrade.migrate_orders; end;");
    EXPECT_EQ(int(f.scriptCalls().size()), 2);

    // After reconnecting, a new run starts with the statement that was in flight.
    f.session.connect();
    const RunResult again = f.run();
    EXPECT_EQ(again.end, RunResult::End::Completed);
    // The in-flight statement kept its N status, so it is counted again with the third: 2 to
    // execute.
    EXPECT_EQ(again.toExecute, 2);
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XXX");
}

TEST(RunAll, AFailedRecordEndsTheRun)
{
    RunFixture f;
    // Rows are added before the expectations here because the failing rule needs row 2's rowId for
    // its RID bind.
    f.exs.addScript("UPG_1",
                    {"create table a (x number)", "create table b (x number)", "create table c (x number)"});
    f.sc->expect("create table a (x number)");
    f.sc->expect("create table b (x number)");
    // Taken before the table's own rule: the second record cannot be written.
    f.sc->expectMatch("^declare s clob")
        .withBind("RID", db::Value::text(f.exs.row("UPG_1", 2).rowId))
        .fails(54, "ORA-00054: resource busy");
    f.start();

    const RunResult r = f.run();

    // A record that cannot be written ends the run as Failed, distinct from StoppedOnError, and
    // names counter 2.
    EXPECT_EQ(r.end, RunResult::End::Failed);
    EXPECT_TRUE(r.pExecuteScriptNapaka());
    EXPECT_EQ(r.failedCounter, 2);
    EXPECT_TRUE(r.message.contains("ORA-00054: resource busy")) << r.message.toStdString();
    // The third statement is never sent once recording failed.
    EXPECT_EQ(f.scriptCalls(), (QStringList{"create table a (x number)", "create table b (x number)"}));
}

TEST(RunAll, CoversTheRowsOfTheFiltersAndTheOwner)
{
    RunFixture f;
    // Owner mode plus the content filter narrows the run to KALM_2 rows whose text contains
    // "orders". The KALM_2 create table and the KALM index are both left out.
    f.filters.ownerMode = true;
    f.filters.owner = QStringLiteral("KALM_2");
    f.filters.contentFilter = QStringLiteral("orders");
    f.sc->expect("create index orders_i1 on kalm_2.orders(id)");
    f.start();
    f.exs.addScript("UPG_1", {"create table x (id number)", "create index orders_i1 on kalm_2.orders(id)"},
                    "KALM_2");
    f.exs.addScript("UPG_1", {"create index orders_i1 on kalm.orders(id)"}, "KALM");

    // countToExecute applies the same filters as the run, so it matches the run's toExecute.
    EXPECT_EQ(countToExecute(f.session, f.filters), 1);
    const RunResult r = f.run();

    EXPECT_EQ(r.end, RunResult::End::Completed);
    EXPECT_EQ(r.toExecute, 1);
    EXPECT_EQ(f.scriptCalls(), QStringList{"create index orders_i1 on kalm_2.orders(id)"});
    // The owner reaches the row query as the LASTNIK bind.
    EXPECT_EQ(f.bindValue("ORDER BY SCRIPT_COUNTER", "LASTNIK"), "KALM_2");
    EXPECT_EQ(f.exs.statuses("UPG_1", "KALM_2"), "NX");
    EXPECT_EQ(f.exs.statuses("UPG_1", "KALM"), "N");
    EXPECT_EQ(countToExecute(f.session, f.filters), 0) << "the other owner's row is not counted";
}

// One round trip for each executed statement (the statement with its record and the commit) and one per
// hundred rows read; two when every statement is followed by its own record call. The benchmark measures
// the same on a larger script.
TEST(RunAll, OneRoundTripPerStatement)
{
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "one call" : "two calls");
        RunFixture f;
        f.options.singleCall = single;
        f.sc->expectMatch("^create table t\\d+");
        f.start();
        // 250 statements are read in three fetches at a hundred rows each: 100, 100 and 50.
        QStringList statements;
        for (int i = 1; i <= 250; ++i)
            statements << QStringLiteral("create table t%1 (x number)").arg(i);
        f.exs.addScript("UPG_1", statements);

        ASSERT_EQ(f.run().end, RunResult::End::Completed);

        int trips = 0;
        for (const QString& c : f.calls())
            trips += (c == "execute" || c == "open" || c == "fetch" || c == "commit") ? 1 : 0;
        // The statements (with their records when single) + open + 3 fetches + the closing commit.
        EXPECT_EQ(trips, (single ? 1 : 2) * 250 + 1 + 3 + 1);
        EXPECT_EQ(f.callsOf("commit"), 1) << "the records commit themselves";
        EXPECT_EQ(f.exs.records(), 250);
        EXPECT_EQ(f.exs.statuses("UPG_1"), QString(250, QLatin1Char('X')));
    }
}

// ---- Retries -------------------------------------------------------------------------------------------

TEST(ExecScript, RetriesDiscardedPackageStateOnceAndSnapshotTooOldFourTimes)
{
    const QString packages = QStringLiteral("ORA-04068: existing state of packages has been discarded");
    const QString snapshot = QStringLiteral("ORA-01555: snapshot too old: rollback segment number 7");
    // ORA-04068 is retried once, so one failure then success takes two executions, while two
    // failures end E after two. ORA-01555 is retried four times, so four failures then success
    // takes five, while five failures end E after five. ORA-00942 is not retried: one execution,
    // E.
    const struct {
        int code;
        int failures; // then it succeeds
        int executions;
        const char* status;
    } cases[] = {
        {4068, 1, 2, "X"}, {4068, 2, 2, "E"}, {1555, 4, 5, "X"}, {1555, 5, 5, "E"}, {942, 1, 1, "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ORA-" << c.code << " x" << c.failures);
        RunFixture f;
        const QString message = c.code == 4068   ? packages
                                : c.code == 1555 ? snapshot
                                                 : QStringLiteral("ORA-00942: table or view does not exist");
        db::ReplayRule& rule = f.sc->expect("begin kalm.pck_x.run; end;");
        // Each then() queues one more failure, so the rule fails c.failures times and succeeds
        // afterwards.
        for (int i = 0; i < c.failures; ++i)
            rule.fails(c.code, message).then();
        f.start();
        f.exs.addScript("UPG_1", {"begin kalm.pck_x.run; end;"});

        // execScript is called directly on a StoredStatement built from the stored row, bypassing
        // the run loop.
        const StoredStatement row{f.exs.row("UPG_1", 1).rowId,  "UPG_1", 1, "N",
                                  "begin kalm.pck_x.run; end;", ""};
        const StatementOutcome o = execScript(f.session, row, f.options);

        EXPECT_EQ(int(f.scriptCalls().size()), c.executions);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.ok, QString(c.status) == "X");
        EXPECT_EQ(f.exs.row("UPG_1", 1).stat, c.status);
        // A success clears the error, while a final failure keeps the last server message.
        EXPECT_EQ(f.exs.row("UPG_1", 1).error, QString(c.status) == "X" ? QString() : message);
    }
}

TEST(ExecScript, RunsAnExecutedRowAgainAndRecordsTheNewOutcome)
{
    RunFixture f;
    f.sc->expect("create table a (x number)")
        .fails(955, "ORA-00955: name is already used by an existing object");
    f.start();
    f.exs.add({"UPG_1", 1, "X", "create table a (x number)", "NO ERRORS", "KALM", {}, {}});
    const test::ExsRow stored = f.exs.row("UPG_1", 1);

    // execScript does not skip a row already marked X; it executes it and overwrites the status.
    const StatementOutcome o = execScript(
        f.session, {stored.rowId, stored.name, stored.counter, stored.stat, stored.text, stored.error},
        f.options);

    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.recorded);
    EXPECT_EQ(f.exs.row("UPG_1", 1).stat, "E");
    EXPECT_EQ(f.exs.row("UPG_1", 1).error, "ORA-00955: name is already used by an existing object");
}

TEST(ExecScript, ErrorLongerThanTheColumnIsCutAndStillRecorded)
{
    // Grown past 5000 characters with multibyte letters, so a cut by characters and a cut by bytes
    // differ.
    QString longMessage = QStringLiteral("ORA-06550: line 1, column 7: ");
    while (longMessage.size() < 5000)
        longMessage += QStringLiteral("napaka čšž ");
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "one call" : "two calls");
        RunFixture f;
        f.options.breakOnError = false;
        f.options.singleCall = single;
        f.sc->expect("begin x; end;").fails(6550, longMessage);
        f.sc->expect("create table a (x number)");
        f.start();
        f.exs.addScript("UPG_1", {"begin x; end;", "create table a (x number)"});

        const RunResult r = f.run();

        EXPECT_EQ(r.end, RunResult::End::Completed);
        EXPECT_EQ(f.exs.statuses("UPG_1"), "EX");
        const QString stored = f.exs.row("UPG_1", 1).error;
        // The stored error must be a prefix of the message, longer than 1000 characters, yet no
        // more than 2000 bytes in UTF-8.
        EXPECT_TRUE(longMessage.startsWith(stored));
        EXPECT_GT(stored.size(), 1000);
        EXPECT_LE(stored.toUtf8().size(), 2000);
        // In two-call mode the ERR bind itself is sent already shortened to 2000 characters.
        if (!single) {
            EXPECT_EQ(f.bindValue("substrb(:err", "ERR").size(), 2000)
                << "sent cut to the column's characters";
        }
    }
}

// ---- Special statements ---------------------------------------------------------------------------------

TEST(ExecScript, DisableAndEnableSwitchTheReferencingKeysWithQuotedNames)
{
    RunFixture f;
    // "kalm . customers" is split into owner and table, spaces trimmed and both upper-cased into
    // the binds. The two keys found show one on another owner's table with mixed-case names.
    f.sc->expect(kAllFkSql)
        .withBind("UPOR", db::Value::text("KALM"))
        .withBind("TABELA", db::Value::text("CUSTOMERS"))
        .returns(foreignKeys({{"KALM", "ORDERS", "FK_ORD_CUST"}, {"DUZEZO", "Invoices", "fk_inv_cust"}}));
    // Matches on the table alone; NO_PK has no referencing keys, so that row alters nothing and
    // still ends X.
    f.sc->expect(kAllFkSql).withBind("TABELA", db::Value::text("NO_PK")).returns(foreignKeys({}));
    // This alter fails, yet its row is still X with an empty error: failures of the individual key
    // alters do not reach the row.
    f.sc->expect(R"(alter table "KALM"."ORDERS" DISABLE constraint "FK_ORD_CUST")")
        .fails(2298, "ORA-02298: cannot validate - parent keys not found");
    f.sc->expect(R"(alter table "DUZEZO"."Invoices" DISABLE constraint "fk_inv_cust")");
    f.sc->expect(R"(alter table "KALM"."ORDERS" ENABLE constraint "FK_ORD_CUST")");
    f.sc->expect(R"(alter table "DUZEZO"."Invoices" ENABLE constraint "fk_inv_cust")");
    f.options.threadMode = true; // makes no difference to these rows
    f.start();
    // "#ENABLE#customers" names no owner and is still looked up under KALM, as the binds below
    // show.
    f.exs.addScript("UPG_1", {"#DISABLE# kalm . customers", "#DISABLE#no_pk", "#ENABLE#customers"});

    const RunResult r = f.run();

    EXPECT_EQ(r.end, RunResult::End::Completed);
    EXPECT_EQ(f.exs.statuses("UPG_1"), "XXX");
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(f.exs.row("UPG_1", i).error.isEmpty()) << i;
    QStringList alters;
    QStringList keysOf;
    // Collects the alter statements and the binds of each key query from the transcript.
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        if (e.sql.startsWith("alter table"))
            alters << e.sql;
        if (e.sql.contains("all_constraints") && e.call == "open") {
            QStringList binds;
            for (const db::BindValue& b : e.binds)
                binds << b.name + "=" + b.value.toString();
            keysOf << binds.join(',');
        }
    }
    EXPECT_EQ(keysOf, (QStringList{"UPOR=KALM,TABELA=CUSTOMERS", "UPOR=KALM,TABELA=NO_PK",
                                   "UPOR=KALM,TABELA=CUSTOMERS"}));
    // Each alter quotes owner, table and constraint as returned, keeping their case, and ends with
    // a space.
    EXPECT_EQ(alters, (QStringList{
                          R"(alter table "KALM"."ORDERS" DISABLE constraint "FK_ORD_CUST" )",
                          R"(alter table "DUZEZO"."Invoices" DISABLE constraint "fk_inv_cust" )",
                          R"(alter table "KALM"."ORDERS" ENABLE constraint "FK_ORD_CUST" )",
                          R"(alter table "DUZEZO"."Invoices" ENABLE constraint "fk_inv_cust" )",
                      }));
}

TEST(EnableDisable, OwnerAndTableAreBoundAndTheActionIsChecked)
{
    RunFixture f;
    f.sc->expect(kAllFkSql).returns(foreignKeys({}));
    f.start();

    // The table text reaches the query only upper-cased in the TABELA bind, never spliced into the
    // SQL.
    enableDisable(f.session, "x' or '1'='1", "DISABLE", "KALM");
    EXPECT_EQ(f.bindValue("all_constraints", "UPOR"), "KALM");
    EXPECT_EQ(f.bindValue("all_constraints", "TABELA"), "X' OR '1'='1");

    // An action other than DISABLE or ENABLE adds nothing to executedSql, not even the key query.
    const int before = int(f.sc->executedSql().size());
    enableDisable(f.session, "customers", "DROP", "KALM");
    enableDisable(f.session, "customers", "DISABLE constraint x; drop table y", "KALM");
    EXPECT_EQ(int(f.sc->executedSql().size()), before) << "an unknown action sends nothing";
}

// Adds a temporary folder set as scriptDir, so #PL/SQL# rows resolve file names against it; the
// folder goes when the fixture does.
struct PlsqlFile : RunFixture {
    QTemporaryDir dir;
    PlsqlFile() { options.scriptDir = dir.path(); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        // ASSERT_TRUE in a void helper returns from write only, and the enclosing test still
        // records the failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST(ExecScript, PlsqlFileRunsCleanedAndRelativeToTheScriptFolder)
{
    PlsqlFile f;
    f.write("pck_orders.sql", "create or replace package body kalm.pck_orders is\r\nbegin null;\r\n"
                              "END;\r\n/\r\n");
    // The rule is written on one line, while the text actually sent keeps its line breaks, as the
    // check below shows.
    f.sc->expect("create or replace package body kalm.pck_orders is begin null; END;");
    f.start();
    f.exs.addScript("UPG_1", {"#PL/SQL# pck_orders.sql"});

    EXPECT_EQ(f.run().end, RunResult::End::Completed);
    ASSERT_EQ(f.scriptCalls().size(), 1);
    // Carriage returns are gone and the cut after END; drops the trailing slash.
    EXPECT_EQ(f.scriptCalls().at(0), "create or replace package body kalm.pck_orders is\nbegin null;\nEND;");
    EXPECT_EQ(f.exs.statuses("UPG_1"), "X");
}

TEST(ExecScript, PlsqlFileOfAnotherInstallationGetsItsSchemasInBothModes)
{
    for (const bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "thread" : "direct");
        PlsqlFile f;
        f.options.threadMode = thread;
        f.options.moreInstall = true;
        f.options.userAsKalm = QStringLiteral("KALM_2");
        f.options.userAsDuzezo = QStringLiteral("DUZEZO_2");
        f.write("grant.sql", "begin\n execute immediate 'grant select on x TO ZDR';\n KALM.pck.run;\n"
                             " DUZEZO.pck.run;\nend;\n/\n");
        f.sc->expectMatch("^begin");
        f.start();
        f.exs.addScript("UPG_1", {"#PL/SQL#grant.sql"});

        f.run();

        ASSERT_EQ(f.scriptCalls().size(), 1);
        // The schema names in the file are replaced by the other installation's, identically in
        // direct and thread mode, and the trailing slash is cut.
        EXPECT_EQ(f.scriptCalls().at(0),
                  "begin\n execute immediate 'grant select on x TO GALM_2';\n KALM_2.pck.run;\n"
                  " DUZEZO_2.pck.run;\nend;");
    }
}

TEST(ExecScript, MissingPlsqlFileIsRecordedAsAnErrorInBothModes)
{
    for (const bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "thread" : "direct");
        PlsqlFile f;
        f.options.threadMode = thread;
        f.start();
        f.exs.addScript("UPG_1", {"#PL/SQL# missing_one.sql", "create table a (x number)"});

        const RunResult r = f.run();

        EXPECT_EQ(r.end, RunResult::End::StoppedOnError);
        EXPECT_EQ(f.exs.statuses("UPG_1"), "EN");
        // The error is the full path in the script folder followed by the fixed text; nothing is
        // sent to the server.
        EXPECT_EQ(f.exs.row("UPG_1", 1).error,
                  QDir(f.dir.path()).filePath("missing_one.sql") + " " + " DOESN'T  EXISTS !");
        EXPECT_TRUE(f.scriptCalls().isEmpty());
    }
}

TEST(ScriptRunnerTexts, SlovenianTexts)
{
    test::TextsApp texts;
    ASSERT_TRUE(texts.slovenian());

    {
        PlsqlFile f;
        f.sc->expect("create table a (x number)").losesSession();
        f.start();
        // One fixture holds both scripts: the first run records the missing file's error, and the
        // second, narrowed to UPG_2, loses the session.
        f.exs.addScript("UPG_1", {"#PL/SQL#nope.sql"});
        f.exs.addScript("UPG_2", {"create table a (x number)"});
        f.run();
        EXPECT_EQ(f.exs.row("UPG_1", 1).error, QDir(f.dir.path()).filePath("nope.sql") + "  NE OBSTAJA !");

        f.filters.scriptName = "UPG_2";
        const RunResult lost = f.run();
        EXPECT_TRUE(lost.message.startsWith("Povezava z bazo je bila prekinjena med izvajanjem ukaza 1:\n"
                                            "create table a (x number)\nIzid ukaza ni znan."))
            << lost.message.toStdString();
    }
    // Switches back to English so later tests see the English texts.
    texts.english();
}
