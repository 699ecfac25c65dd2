// A statement and its record in one round trip: the same records as the statement followed by its own
// record call, which way each statement takes, and what a lost connection leaves behind.

#include "ExsTable.h"
#include "ReplayFixture.h"
#include "ScriptRunFixture.h"
#include "TextsApp.h"
#include "core/scripts/ScriptRunner.h"
#include "core/scripts/ScriptStatementBlock.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::test::ExsTable;
using vexa::testing::RunFixture;

namespace {

db::ResultSet compileErrors()
{
    db::ResultSet rs;
    rs.columns = {{"LINE", db::ColumnType::Number},
                  {"POSITION", db::ColumnType::Number},
                  {"TEXT", db::ColumnType::Text}};
    rs.rows = {{db::Value::integer(1), db::Value::integer(27),
                db::Value::text("PLS-00201: identifier 'X' must be declared")}};
    return rs;
}

} // namespace

TEST(OneCall, TheRouteIsDecidedFromTheStatementText)
{
    const struct {
        const char* statement;
        bool oneCall;
    } cases[] = {
        {"create table a (x number)", true},
        {"insert into a values (1)", true},
        {"  -- migrate\nmerge into a using b on (a.x = b.x) when matched then update set a.y = b.y", true},
        {"begin kalm.pck_upgrade.migrate; end;", true},
        {"declare n number; begin null; end;", true},
        {"drop index kalm.i1", true},
        {"grant select on kalm.a to duzezo", true},
        {"create or replace procedure kalm.p is begin null; end;", false},
        {"CREATE OR REPLACE EDITIONABLE PACKAGE BODY kalm.pck is end;", false},
        {"create or replace force view kalm.v as select 1 x from dual", false},
        {"create or replace and compile java source named \"Hello\" as class Hello {}", false},
        {"create materialized view kalm.mv as select 1 x from dual", false},
        {"alter package kalm.pck compile body", false},
        {"alter trigger kalm.trg enable", false},
        {"/* look */ select * from a", false},
        {"with q as (select 1 x from dual) select * from q", false},
        {"set transaction use rollback segment rbs_big", false},
        {"set role all", false},
        {"alter session set current_schema = kalm", false},
        {"  -- nothing but a comment\n", false},
        {"", false},
        {"create table select_log (x number)", true},
        {"alter table kalm.view_defs add (y number)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(runsInOneCall(QString::fromUtf8(c.statement)), c.oneCall);
    }
    EXPECT_TRUE(isDataChange("/* x */ update a set x = 1"));
    EXPECT_TRUE(isDataChange("delete from a"));
    EXPECT_FALSE(isDataChange("create table updates (x number)"));
    // A delete inside a block is not counted as a data change; only the statement's own leading
    // keyword counts.
    EXPECT_FALSE(isDataChange("begin delete from a; end;"));
}

TEST(OneCall, LongStatementsArePiecedWithoutLosingOrSplittingCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair
    QString oneLine;
    // Each "x" plus emoji is three UTF-16 units and five UTF-8 bytes. This tests byte limits and a
    // cut that could fall between the two halves of a surrogate pair.
    while (oneLine.size() < 25001)
        oneLine += QStringLiteral("x") + emoji;
    QString lines;
    while (lines.size() < 25000)
        lines += QStringLiteral("insert into a values ('čšž');\n");
    for (const QString& text : {QStringLiteral("create table a (x number)"), oneLine, lines}) {
        const QStringList pieces = statementPieces(text);
        EXPECT_EQ(pieces.join(QString()), text);
        for (const QString& p : pieces) {
            // Each piece must fit one bind of 32767 UTF-8 bytes, and none may end on a high
            // surrogate; joined, the pieces give back the text.
            EXPECT_LE(p.toUtf8().size(), 32767);
            EXPECT_FALSE(p.isEmpty());
            EXPECT_FALSE(p.back().isHighSurrogate());
        }
        if (text == lines) {
            // For multi-line text every piece but the last must end at a line break.
            for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_TRUE(pieces.at(i).endsWith('\n')) << "cut after a line end";
        }
    }
    EXPECT_TRUE(oneCallBlockSql(1).startsWith("declare\n  s clob := :t1;\n"));
    // With more than one piece the first bind is wrapped in to_clob, so the concatenation builds a
    // CLOB rather than a size-limited string.
    EXPECT_TRUE(oneCallBlockSql(3).startsWith("declare\n  s clob := to_clob(:t1) || :t2 || :t3;\n"));
}

// A statement longer than one bind goes through the block in pieces and runs as one text.
TEST(OneCall, AStatementOfAnyLengthRunsInOneCall)
{
    RunFixture f;
    QString body = QStringLiteral("begin\n");
    // The body passes 70000 characters with non-ASCII text, which needs three pieces under the
    // 32767-byte limit.
    while (body.size() < 70000)
        body += QStringLiteral("  insert into kalm.log values ('vrstica čšž');\n");
    body += QStringLiteral("end;");
    f.sc->expectMatch("^begin insert into kalm\\.log").processes(1);
    f.start();
    f.exs.addScript("UPG_1", {body});

    EXPECT_EQ(f.run().end, RunResult::End::Completed);
    EXPECT_EQ(f.exs.statuses("UPG_1"), "X");
    // The three-piece block must have been used, and the server must still see the whole body as
    // one statement.
    EXPECT_FALSE(f.bindsOf("s clob := to_clob(:t1) || :t2 || :t3").empty()) << "sent in pieces";
    const QString sent = f.scriptCalls().value(0);
    EXPECT_EQ(sent, body);
}

// The same records (status and error text) and the same outcome whichever way a statement goes, in both
// recording modes; one round trip per statement where the block runs it.
TEST(OneCall, RecordsAreThoseOfTheStatementFollowedByItsRecord)
{
    const QString runtime = QStringLiteral("ORA-20001: no customer 17\nORA-06512: at line 3");
    const QString packageState = QStringLiteral(
        "ORA-04068: existing state of packages has been discarded\nORA-04061: existing state of package "
        "body \"KALM.PCK\" has been invalidated");
    const QString snapshot = QStringLiteral("ORA-01555: snapshot too old: rollback segment number 7");
    const struct {
        const char* name;
        QString statement;
        std::function<void(db::Scenario&)> server;
        bool ok;
        bool tolerated;
        const char* direct; // status recorded by the direct mode, then by the window's worker
        const char* thread;
        QString error;            // recorded by the direct mode (the worker writes "NO ERRORS" on success)
        int executionsPerPath[2]; // calls carrying the statement: one call, two calls
    } cases[] = {
        {"success",
         "create table a (x number)",
         [](db::Scenario& s) { s.expect("create table a (x number)"); },
         true,
         false,
         "X",
         "X",
         QString(),
         {1, 1}},
        {"data change",
         "update kalm.racuni set placano = 'N' where placano is null",
         [](db::Scenario& s) { s.expectMatch("^update kalm\\.racuni").processes(12); },
         true,
         false,
         "X",
         "X",
         QString(),
         {1, 1}},
        {"parse error",
         "create table b (x numbr)",
         [](db::Scenario& s) {
             // Parse error: the statement fails to compile and is recorded as E with the server
             // text.
             s.expect("create table b (x numbr)").fails(902, "ORA-00902: invalid datatype", 20);
         },
         false,
         false,
         "E",
         "E",
         QStringLiteral("ORA-00902: invalid datatype"),
         {1, 1}},
        {"runtime error with its stack",
         "begin kalm.pck.bill(17); end;",
         [runtime](db::Scenario& s) { s.expect("begin kalm.pck.bill(17); end;").fails(20001, runtime); },
         false,
         false,
         "E",
         "E",
         runtime,
         {1, 1}},
        {"unit created with compilation errors",
         "create or replace procedure kalm.p is begin x; end;",
         [](db::Scenario& s) {
             s.expect("create or replace procedure kalm.p is begin x; end;")
                 .warns(24344, "ORA-24344: success with compilation error");
             // The warning alone is not the error record: the compile errors are read and appended
             // to it.
             s.expectMatch("^select line, position, text from all_errors").returns(compileErrors());
         },
         false,
         false,
         "E",
         "E",
         QStringLiteral("ORA-24344: success with compilation error\n1/27 PLS-00201: identifier 'X' must be "
                        "declared"),
         {1, 1}},
        {"tolerated failure",
         "drop index kalm.orders_i9",
         [](db::Scenario& s) {
             // Tolerated failure: the direct mode records E with the text and the worker records
             // X, yet both report ok and tolerated.
             s.expect("drop index kalm.orders_i9").fails(1418, "ORA-01418: specified index does not exist");
         },
         true,
         true,
         "E",
         "X",
         QStringLiteral("ORA-01418: specified index does not exist"),
         {1, 1}},
        {"discarded package state, tried again once",
         "begin kalm.pck.run; end;",
         [packageState](db::Scenario& s) {
             // The statement fails once with discarded package state and succeeds on its one
             // retry, so it is sent twice.
             s.expect("begin kalm.pck.run; end;").fails(4068, packageState).then();
         },
         true,
         false,
         "X",
         "X",
         QString(),
         {2, 2}},
        {"snapshot too old five times",
         "update kalm.zaloga set kolicina = 0",
         [snapshot](db::Scenario& s) {
             // Snapshot too old is retried until the statement has been sent five times, then
             // recorded as E.
             s.expect("update kalm.zaloga set kolicina = 0").fails(1555, snapshot);
         },
         false,
         false,
         "E",
         "E",
         snapshot,
         {5, 5}},
    };
    for (const auto& c : cases) {
        for (const bool thread : {false, true}) {
            std::optional<test::ExsRow> firstRow;
            std::optional<StatementOutcome> firstOutcome;
            // One call runs first and its row and outcome are kept, so the two-call run in the
            // same recording mode must match them.
            for (const bool single : {true, false}) {
                SCOPED_TRACE(::testing::Message() << c.name << (thread ? ", worker" : ", direct")
                                                  << (single ? ", one call" : ", two calls"));
                RunFixture f;
                f.options.threadMode = thread;
                f.options.singleCall = single;
                c.server(*f.sc);
                f.start();
                f.exs.addScript("UPG_1", {c.statement});
                const test::ExsRow stored = f.exs.row("UPG_1", 1);

                const StatementOutcome o =
                    execScript(f.session, {stored.rowId, "UPG_1", 1, "N", stored.text, QString()}, f.options);

                const test::ExsRow row = f.exs.row("UPG_1", 1);
                EXPECT_EQ(row.stat, thread ? c.thread : c.direct);
                const QString expected = thread && c.error.isEmpty() ? QStringLiteral("NO ERRORS") : c.error;
                EXPECT_EQ(row.error, expected);
                EXPECT_EQ(o.ok, c.ok);
                EXPECT_EQ(o.tolerated, c.tolerated);
                EXPECT_EQ(o.status, row.stat);
                EXPECT_EQ(o.error, expected);
                EXPECT_TRUE(o.recorded);
                EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
                // Retries never add records: each case leaves exactly one record.
                EXPECT_EQ(f.exs.records(), 1) << "one record, whatever was tried again";
                const bool direct = !runsInOneCall(c.statement);
                const int executions = c.executionsPerPath[single ? 0 : 1];
                const int extra =
                    c.statement.startsWith("create or replace procedure") ? 2 : 0; // ALL_ERRORS read
                // Only a one-call run on the block route saves the separate record call. A
                // statement on the two-call route always costs its executions plus one record
                // call, even with singleCall set.
                EXPECT_EQ(f.roundTrips(), single && !direct ? executions : executions + 1 + extra)
                    << "the statement's calls, plus a record call unless the block recorded it";
                if (firstRow) {
                    EXPECT_EQ(row.stat, firstRow->stat);
                    EXPECT_EQ(row.error, firstRow->error);
                    EXPECT_EQ(o.status, firstOutcome->status);
                    EXPECT_EQ(o.error, firstOutcome->error);
                }
                firstRow = row;
                firstOutcome = o;
            }
        }
    }
}

// A run that breaks on errors stops at the same statement with the same message either way, and a
// tolerated failure lets it go on.
TEST(OneCall, BreakOnErrorAndToleratedFailuresRunAlike)
{
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "one call" : "two calls");
        RunFixture f;
        f.options.singleCall = single;
        f.sc->expect("drop index kalm.i9").fails(1418, "ORA-01418: specified index does not exist");
        f.sc->expect("insert into kalm.a values (1)").processes(1);
        f.sc->expect("insert into kalm.a values ('x')").fails(1722, "ORA-01722: invalid number");
        f.start();
        f.exs.addScript("UPG_1", {"drop index kalm.i9", "insert into kalm.a values (1)",
                                  "insert into kalm.a values ('x')", "create table kalm.b (x number)"});

        const RunResult r = f.run();

        EXPECT_EQ(r.end, RunResult::End::StoppedOnError);
        // The run stops after the third statement: the tolerated drop, the insert and the failing
        // insert. Statuses "EXEN" show the fourth statement never ran.
        EXPECT_EQ(r.processed, 3);
        EXPECT_EQ(r.failures, 1);
        EXPECT_EQ(r.tolerated, 1);
        EXPECT_EQ(r.failedCounter, 3);
        EXPECT_EQ(r.message, "ORA-01722: invalid number");
        EXPECT_EQ(f.exs.statuses("UPG_1"), "EXEN");
    }
}

// The connection goes away before, during and after the one call, for a data change and for DDL: what the
// run says, what the rows hold when read again after reconnecting, and what resuming runs.
TEST(OneCall, LostConnectionAroundTheCall)
{
    using Loss = ExsTable::Loss;
    const QString dml = QStringLiteral("update kalm.racuni set placano = 'D' where datum < sysdate - 30");
    const QString ddl = QStringLiteral("create index kalm.racuni_i5 on kalm.racuni (datum)");
    const struct {
        const char* name;
        bool dataChange;
        // A loss before the call of statement 2 falls after statement 1 has completed its call.
        int lostAt; // the statement whose call the loss hits
        Loss loss;
        const char* statuses; // after reconnecting
        int toExecute;        // what a run counts after reconnecting
        QStringList resumed;  // statements a resumed run sends
    } cases[] = {
        {"DML, before the call", true, 1, Loss::BeforeCall, "NN", 2, {"dml", "next"}},
        {"DML, during, before the commit", true, 1, Loss::BeforeCommit, "NN", 2, {"dml", "next"}},
        {"DML, during, reply lost after the commit", true, 1, Loss::AfterCommit, "XN", 1, {"next"}},
        {"DML, after the call", true, 2, Loss::BeforeCall, "XN", 1, {"next"}},
        {"DDL, before the call", false, 1, Loss::BeforeCall, "NN", 2, {"ddl", "next"}},
        {"DDL, during, before the commit", false, 1, Loss::BeforeCommit, "NN", 2, {"ddl", "next"}},
        {"DDL, during, reply lost after the commit", false, 1, Loss::AfterCommit, "XN", 1, {"next"}},
        {"DDL, after the call", false, 2, Loss::BeforeCall, "XN", 1, {"next"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        const QString first = c.dataChange ? dml : ddl;
        const QString next = c.dataChange
                                 ? QStringLiteral("delete from kalm.racuni_tmp")
                                 : QStringLiteral("create index kalm.racuni_i6 on kalm.racuni (znesek)");
        f.sc->expect(first);
        f.sc->expect(next);
        f.start();
        f.exs.addScript("UPG_1", {first, next});
        // The loss is tied to the row's rowid and hits the call that carries that row.
        f.exs.loseConnection(f.exs.row("UPG_1", c.lostAt).rowId, c.loss);

        const RunResult r = f.run();

        EXPECT_EQ(r.end, RunResult::End::ConnectionLost);
        EXPECT_EQ(r.failedCounter, c.lostAt);
        EXPECT_EQ(r.failures, 0);
        // The message must name the statement whose call was hit, even when it was statement 2
        // after statement 1 had finished.
        EXPECT_TRUE(r.message.contains(QStringLiteral("statement %1").arg(c.lostAt)))
            << r.message.toStdString();
        if (c.dataChange) {
            EXPECT_TRUE(r.message.contains("The statement and its record are committed together"))
                << r.message.toStdString();
            EXPECT_TRUE(r.message.contains("still not executed (N) means nothing of it was kept"));
            EXPECT_FALSE(r.message.contains("outcome is unknown"));
        } else {
            // For DDL the message says the outcome is unknown; for a data change it says the
            // statement and its record are committed together.
            EXPECT_TRUE(r.message.contains("Its outcome is unknown")) << r.message.toStdString();
        }

        // Reconnected: the rows as the server holds them, and a resumed run.
        f.session.connect();
        // Reconnecting must show, on the rows and in the to-execute count, which statements are
        // still N, and the resumed run then sends only those.
        EXPECT_EQ(countToExecute(f.session, f.filters), c.toExecute);
        EXPECT_EQ(f.exs.statuses("UPG_1"), c.statuses);
        const int before = int(f.scriptCalls().size());
        const RunResult resumed = f.run();
        EXPECT_EQ(resumed.end, RunResult::End::Completed);
        QStringList sent;
        for (const QString& text : f.scriptCalls().mid(before))
            sent << (text == first ? (c.dataChange ? "dml" : "ddl") : "next");
        EXPECT_EQ(sent, c.resumed);
        EXPECT_EQ(f.exs.statuses("UPG_1"), "XX");
    }
}

TEST(OneCall, LostDataChangeIsToldInSlovenian)
{
    test::TextsApp texts;
    // The same loss as above must produce the message from the Slovenian texts, with the statement
    // number and text on its first lines.
    ASSERT_TRUE(texts.slovenian());
    {
        RunFixture f;
        f.sc->expect("delete from kalm.racuni_tmp");
        f.start();
        f.exs.addScript("UPG_1", {"delete from kalm.racuni_tmp"});
        f.exs.loseConnection(f.exs.row("UPG_1", 1).rowId, ExsTable::Loss::BeforeCommit);
        const RunResult lost = f.run();
        EXPECT_TRUE(lost.message.startsWith("Povezava z bazo je bila prekinjena med izvajanjem ukaza 1:\n"
                                            "delete from kalm.racuni_tmp\nUkaz in njegov zapis se potrdita "
                                            "skupaj"))
            << lost.message.toStdString();
    }
    // English is restored so that later tests, which compare English messages, still see them.
    texts.english();
}
