/*
 * Tests the refresh run against a replayed database: a refresh session executes a block while the
 * fixture's main session polls a pipe-reading statement, whose OUTNIZ answers become counters and
 * error lines. The first test checks parsePipeMessage and applyPipeMessage on single messages. The
 * next tests check how runRefreshBlock ends, fails and stops. The rest check runRefreshScript on
 * whole scripts, whose blocks need column and primary-key lookups answered first. Each test
 * registers the statements it expects before the call, then filters the recorded transcript by
 * session name to see which session made which call.
 */
#include "core/structure/RefreshRun.h"

#include "ReplayFixture.h"
#include "core/structure/RefreshScriptRunner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;

namespace {

// The exact text the main session polls. pipe() and the failing-reader case attach their answers
// to this statement, so a run that reads the pipe any other way would not match.
const QString kReader = readPipeSql(1);

// The main session reads the pipe; the refresh session, on the same instance, runs the blocks.
struct RefreshFixture : vexa::testing::ReplayFixture {
    // Built on the same replay state as the main session, so its calls land in the same transcript
    // under the name "refresh", which callsOn("refresh") selects.
    db::Session refresh{std::make_unique<db::ReplayBackend>(sc, QStringLiteral("refresh")),
                        QStringLiteral("refresh")};

    RefreshFixture()
    {
        // Both sessions must be connected before a run. The main session is the one the tests pass
        // as the pipe reader.
        connect();
        refresh.setLogon("KALM", "secret", "PROD");
        refresh.connect();
    }

    // The reader's answers in order; the last one repeats.
    void pipe(const QStringList& messages)
    {
        // A single rule for the reader; each further message is chained with then(), so
        // consecutive executions of kReader receive consecutive messages.
        db::ReplayRule& r = sc->expect(kReader);
        for (int i = 0; i < messages.size(); ++i) {
            if (i > 0)
                r.then();
            // A null QString becomes a null Value, which models a read that found nothing on the
            // pipe, unlike an empty text.
            r.setsOut("OUTNIZ", messages[i].isNull() ? db::Value() : db::Value::text(messages[i]));
        }
    }
    QStringList callsOn(const QString& session) const
    {
        // Keeps only the call names of one session, in transcript order. An empty name selects the
        // fixture's main session, as the progress test relies on.
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.session == session)
                out << e.call;
        }
        return out;
    }
};

// Keeps every callback so tests can compare counts and order. blockStarted keeps only the
// destination table, which is what BlockByBlock compares.
struct Recorder : RefreshScriptSink {
    std::vector<RefreshCounters> progressed;
    QStringList errors, started;
    void progress(const RefreshCounters& c) override { progressed.push_back(c); }
    void errorLine(const QString& line) override { errors << line; }
    void blockStarted(const RefreshParams& p, const QString&) override { started << p.destTable; }
};

} // namespace

// Each message is parsed and applied on its own. A leading "/" marks the last message, S/U/I/D set
// the counter/updated/inserted/deleted fields, and "+" or "-" turns the rest into an insert or
// delete error line. Unknown or empty fields are skipped, and a field cut before its closing "?"
// still counts.
TEST(RefreshRun, PipeMessages)
{
    struct Case {
        QString message;
        bool last;
        RefreshCounters after;
        QStringList errors;
    } cases[] = {
        {" ?S101?U100?I1?", false, {101, 100, 1, 0}, {}},
        {" ?S201?D7?", false, {201, 0, 0, 7}, {}},
        {"/?S250?U248?I2?D0?", true, {250, 248, 2, 0}, {}},
        {"#/?S3?U1?I2?D0?", true, {3, 1, 2, 0}, {}}, // a reader that keeps the "#"
        {" ?+12  AB\r\n    ORA-00001: unique constraint violated?",
         false,
         {},
         {"ERROR ON INSERTING:   12  AB\r\n    ORA-00001: unique constraint violated"}},
        {" ?-7\r\n    ORA-02292: child record found?",
         false,
         {},
         {"ERROR ON DELETING:   7\r\n    ORA-02292: child record found"}},
        {" ?X1?S5?Q?", false, {5, 0, 0, 0}, {}},
        {" ?S12", false, {12, 0, 0, 0}, {}}, // cut before its "?"
        {"", false, {}, {}},
        {"/", true, {}, {}},
    };
    // Fresh counters for each case, so the expected values are what that one message sets: "
    // ?S201?D7?" leaves updated at 0 even though the case before it set 100.
    for (const Case& c : cases) {
        const PipeMessage m = parsePipeMessage(c.message);
        RefreshCounters counters;
        applyPipeMessage(m, counters);
        const std::string what = c.message.toStdString();
        EXPECT_EQ(m.last, c.last) << what;
        EXPECT_EQ(counters.counter, c.after.counter) << what;
        EXPECT_EQ(counters.updated, c.after.updated) << what;
        EXPECT_EQ(counters.inserted, c.after.inserted) << what;
        EXPECT_EQ(counters.deleted, c.after.deleted) << what;
        EXPECT_EQ(m.errorLines, c.errors) << what;
    }
}

TEST(RefreshRun, ProgressUntilTheLastMessage)
{
    RefreshFixture f;
    // 250 rows: two progress messages before the last, and one row error.
    f.sc->expect("BLOCK");
    // Four reads: two progress messages, a row error, then the "/" message that ends the run. Four
    // executes on the main session show that no read follows the end message.
    f.pipe({" ?S101?U100?I1?", " ?S201?U199?I2?", " ?+250\r\n    ORA-00001: dup?", "/?S250?U247?I2?D0?"});
    Recorder sink;
    const RefreshRunResult r = runRefreshBlock(f.refresh, f.session, "BLOCK", &sink, nullptr);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.sawEnd);
    // The sink is called once per message read, the error message included, so there are four
    // entries and not two.
    ASSERT_EQ(sink.progressed.size(), 4u);
    EXPECT_EQ(sink.progressed[0].counter, 101);
    EXPECT_EQ(sink.progressed[1].counter, 201);
    // The final counters come from the end message alone: 247 updated, not the 199 of the message
    // before it.
    EXPECT_EQ(r.counters.counter, 250);
    EXPECT_EQ(r.counters.updated, 247);
    EXPECT_EQ(r.errorLines, QStringList({"ERROR ON INSERTING:   250\r\n    ORA-00001: dup"}));
    EXPECT_EQ(sink.errors, r.errorLines);
    // The block ran on its own session, the pipe was read on the main one.
    EXPECT_EQ(f.callsOn("refresh").filter("execute").size(), 1);
    EXPECT_EQ(f.callsOn(QString()) /* the fixture's main session */.filter("execute").size(), 4);
}

TEST(RefreshRun, EndsWithoutEndMessageOnceTheBlockHasEnded)
{
    // A procedure's creation sends nothing: the run ends after the block and one more empty read.
    RefreshFixture f;
    // The block never writes to the pipe, so every read comes back null. The run has to end
    // because the block finished, not because a "/" arrived.
    f.sc->expect("CREATE OR REPLACE PROCEDURE P IS BEGIN NULL; END;");
    f.pipe({QString()});
    const RefreshRunResult r = runRefreshBlock(
        f.refresh, f.session, "CREATE OR REPLACE PROCEDURE P IS BEGIN NULL; END;", nullptr, nullptr);
    EXPECT_TRUE(r.ok);
    // Still ok: an end message is not required once the block has ended, and sawEnd tells the two
    // endings apart.
    EXPECT_FALSE(r.sawEnd);
}

TEST(RefreshRun, FailuresAndStop)
{
    {
        // A locked table: the block's error is the outcome.
        RefreshFixture f;
        // The block fails with ORA-00054, so the run fails with that text as its message. stopped
        // stays false because nobody asked the run to stop.
        f.sc->expect("BLOCK").fails(54, "ORA-00054: resource busy and acquire with NOWAIT specified");
        f.pipe({QString()});
        const RefreshRunResult r = runRefreshBlock(f.refresh, f.session, "BLOCK", nullptr, nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.stopped);
        EXPECT_TRUE(r.message.contains("ORA-00054"));
    }
    {
        // Empty reads do not end a run while its block runs; Stop breaks the block.
        RefreshFixture f;
        // blocks() keeps the block running, so only the stop flag can end this run.
        f.sc->expect("BLOCK").blocks();
        std::atomic_bool stop{false};
        // Shared so the count kept by the handler's copy of the lambda is the one the test reads
        // afterwards.
        auto reads = std::make_shared<int>(0);
        f.sc->expect(kReader).handle([reads, &stop](const db::ReplayCall&) {
            db::ReplayResponse r;
            // Only the first read carries a message; reads two to four are empty and must not end
            // the run while the block runs.
            if (++*reads == 1)
                r.out["OUTNIZ"] = db::Value::text(" ?S101?U100?I1?");
            // Stop is raised during the fourth read. *reads staying at 4 shows the run reads no
            // more once it sees the flag.
            if (*reads == 4)
                stop = true;
            return r;
        });
        Recorder sink;
        const RefreshRunResult r = runRefreshBlock(f.refresh, f.session, "BLOCK", &sink, &stop);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(*reads, 4);
        // The counter from the first read survives the stop, and the block is ended by a "break"
        // call on the refresh session.
        EXPECT_EQ(r.counters.counter, 101);
        EXPECT_TRUE(f.callsOn("refresh").contains("break"));
    }
    {
        // Without a pipe reader nobody sees the row errors: the block is broken.
        RefreshFixture f;
        f.sc->expect("BLOCK").blocks();
        // The reader itself fails with PLS-00201. The run reports failure with the reader's error
        // text in its message instead of waiting on the running block.
        f.sc->expect(kReader).fails(
            6550, "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'READPIPE' must be declared");
        const RefreshRunResult r = runRefreshBlock(f.refresh, f.session, "BLOCK", nullptr, nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("READPIPE"));
    }
}

namespace {

db::ResultSet columns(const QList<std::pair<QString, QString>>& cols)
{
    // The same two-column shape answers both the column lookup and the primary-key lookup.
    db::ResultSet rs;
    rs.columns = {{"COLUMN_NAME", db::ColumnType::Text}, {"DATA_TYPE", db::ColumnType::Text}};
    for (const auto& [n, t] : cols)
        rs.rows.push_back({db::Value::text(n), db::Value::text(t)});
    return rs;
}

// Registers both lookups for one owner and table, matched by their upor and tabela binds, so each
// pair needs its own rules. Every table gets columns ID and NAME; withKey false answers the key
// lookup with no rows.
void tableT(RefreshFixture& f, const QString& owner, const QString& table, bool withKey = true)
{
    const db::ResultSet cols = columns({{"ID", "NUMBER"}, {"NAME", "VARCHAR2"}});
    f.sc->expect(refreshColumnsSql(QString()))
        .withBind("upor", db::Value::text(owner))
        .withBind("tabela", db::Value::text(table))
        .returns(cols);
    f.sc->expect(refreshPrimaryKeySql(QString()))
        .withBind("upor", db::Value::text(owner))
        .withBind("tabela", db::Value::text(table))
        .returns(withKey ? columns({{"ID", "NUMBER"}}) : columns({}));
}

} // namespace

TEST(RefreshScriptRunner, BlockByBlock)
{
    RefreshFixture f;
    // Lookups for both sides of A and B only. Blocks C and D are never run, so they need none.
    tableT(f, "REF", "A");
    tableT(f, "KALM", "A");
    tableT(f, "REF", "B");
    tableT(f, "KALM", "B");
    // Block A runs and reports a row error; block B fails at its lock. Both commit or roll back themselves.
    f.sc->expectMatch("^DECLARE .* LOCK TABLE KALM\\.A IN EXCLUSIVE MODE NOWAIT;.*").setsTransaction(true);
    f.sc->expectMatch("^DECLARE .* LOCK TABLE KALM\\.B IN EXCLUSIVE MODE NOWAIT;.*")
        .fails(54, "ORA-00054: resource busy\nORA-06512: at line 40");
    // A row error and the end message serve block A. The null then repeats for block B, whose lock
    // fails before it sends anything.
    f.pipe({" ?+3\r\n    ORA-00001: dup?", "/?S3?U1?I1?D0?", QString()});
    const QStringList script = {
        "OWNERS=KALM", "TABLES=A", "OWNERD=REF", "TABLED=A",    "COMMIT=TRUE", "#", "OWNERS=KALM", "TABLES=B",
        "OWNERD=REF",  "TABLED=B", "#",          "OWNERS=KALM", "TABLEZ=C",    "#", "OWNERS=KALM", "TABLES=D",
    };
    Recorder sink;
    RefreshScriptOptions options;
    const RefreshScriptResult r = runRefreshScript(f.refresh, f.session, script, options, &sink, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(sink.started, QStringList({"A", "B"}));
    EXPECT_EQ(r.blocksRun, 1);
    // Only A was run to its end, and even A counts as failed because of its row error. So 1 run
    // and 4 failed among four blocks.
    EXPECT_EQ(r.blocksFailed, 4); // a row error, a failure, a bad key, no closing line
    EXPECT_EQ(r.scriptErrors, QStringList({"ROW ERRORS ON REFRESHING TABLE : A",
                                           "ERROR ON REFRESHING TABLE : B", "line 13: unknown key \"TABLEZ\"",
                                           "line 15: the block has no closing \"#\" line and was not run"}));
    // A failed block adds a heading, a rule of 37 dashes, and its database error split at newlines
    // into one entry per line.
    EXPECT_EQ(r.errors,
              QStringList({"ERROR ON INSERTING:   3\r\n    ORA-00001: dup", "ERROR ON REFRESHING TABLE B",
                           QString(37, '-'), "ORA-00054: resource busy", "ORA-06512: at line 40"}));
    // COMMIT=TRUE carried over to block B: committed after A, rolled back after B.
    const QStringList calls = f.callsOn("refresh");
    // Rolled back after B even though COMMIT=TRUE carried over, because B's block failed.
    EXPECT_EQ(calls.filter(QRegularExpression("^(commit|rollback)$")), QStringList({"commit", "rollback"}));
}

TEST(RefreshScriptRunner, UnattendedRunsRefuseBlocksWithoutCommitAndNameUnreadableFiles)
{
    RefreshFixture f;
    RefreshScriptOptions options;
    // Block-level rules are checked before anything runs: the block without COMMIT=TRUE is refused
    // at its first line and no execute reaches the refresh session.
    options.requireCommit = true;
    const RefreshScriptResult r =
        runRefreshScript(f.refresh, f.session, {"OWNERS=KALM", "TABLES=A", "#"}, options, nullptr, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.scriptErrors.size(), 1);
    EXPECT_TRUE(r.scriptErrors[0].startsWith("line 1: the block has no COMMIT=TRUE"));
    EXPECT_TRUE(f.callsOn("refresh").filter("execute").isEmpty());

    // A fresh empty directory, so NONE.RFS surely does not exist and the read fails. The message
    // has to name the file.
    QTemporaryDir dir;
    const RefreshScriptResult missing =
        runRefreshScriptFile(f.refresh, f.session, dir.filePath("NONE.RFS"), options, nullptr, nullptr);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.fileRead);
    EXPECT_TRUE(missing.message.contains("NONE.RFS"));
}

TEST(RefreshScriptRunner, ALeftOpenTransactionIsNoCleanEnd)
{
    RefreshFixture f;
    tableT(f, "REF", "A");
    tableT(f, "KALM", "A");
    // Every DECLARE block leaves a transaction open, and the script has no COMMIT=TRUE and the
    // options are defaults.
    f.sc->expectMatch("^DECLARE .*").setsTransaction(true);
    f.pipe({"/?S1?U1?I0?D0?", QString()});
    const RefreshScriptResult r =
        runRefreshScript(f.refresh, f.session, {"OWNERS=KALM", "TABLES=A", "OWNERD=REF", "TABLED=A", "#"}, {},
                         nullptr, nullptr);
    // The block ran and the pipe ended properly, yet the run is not ok: leftOpen reports the
    // transaction the refresh session still holds.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.leftOpen);
    EXPECT_EQ(r.blocksRun, 1);
    EXPECT_TRUE(f.refresh.inTransaction());
}
