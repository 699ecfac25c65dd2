/*
 * Tests for checking a schema's table structures, retrying a damaged table's row count, finding
 * the first unreadable row and repairing blocks through Dbms_Repair. Each runs on a ReplayFixture
 * whose scenario (f.sc) answers scripted SQL text or patterns with rows, processed counts, Oracle
 * errors or out values. Each test connects, scripts the statements it allows, calls the code under
 * test, then checks both the returned result and the SQL the scenario recorded. The dictionary
 * queries are shared constants, so a scripted statement matches only when the code under test
 * builds identical text.
 */
#include "ReplayFixture.h"
#include "core/structure/DbmsRepair.h"
#include "core/structure/RepairInspector.h"
#include "core/structure/TableValidator.h"

#include <gtest/gtest.h>

namespace vexa::structure {
namespace {

using testing::oneColumn;
using testing::ReplayFixture;

// Owner lookup bound by :upor; a lookup with no rows makes checkOwnerTables refuse before it
// truncates anything, as RefusesWhatItCannotRun checks.
const QString kUsers = QStringLiteral("select username from all_users where username = :upor");
// Existence check used by retryTable; with no rows the result reports the table as not found and
// no count runs.
const QString kTables =
    QStringLiteral("select table_name from all_tables where owner = :upor and table_name = :tabela");
// Table listing for validation, sorted by name; the filter argument reaches :tabFilter with a
// trailing %, so "P" is bound as "P%" and an empty filter as "%".
const QString kList = QStringLiteral("select table_name from all_tables where owner = :upor and table_name "
                                     "like :tabFilter order by table_name");

// Shorthand for a text value built from a UTF-8 literal.
db::Value txt(const char* s)
{
    return db::Value::text(QString::fromUtf8(s));
}

// Scripts the owner lookup: bound to owner it returns that name, while the second, bind-free rule
// answers any other value with no rows, so no other spelling is found as a user.
void ownerIs(ReplayFixture& f, const char* owner)
{
    f.sc->expect(kUsers)
        .withBind(QStringLiteral("upor"), txt(owner))
        .returns(oneColumn(QStringLiteral("USERNAME"), {txt(owner)}));
    f.sc->expect(kUsers).returns(oneColumn(QStringLiteral("USERNAME"), {}));
}

// Builds what invalid_rows holds after ANALYZE: n rows for KALM.PARTNERJI with head rowids AAAR0
// to AAAR{n-1}; n = 0 gives the columns with no rows, which is what a clean run reads.
db::ResultSet invalidRows(int n)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("OWNER_NAME"), db::ColumnType::Text},
                  {QStringLiteral("TABLE_NAME"), db::ColumnType::Text},
                  {QStringLiteral("HEAD_ROWID"), db::ColumnType::RowId}};
    for (int i = 0; i < n; ++i)
        rs.rows.push_back({txt("KALM"), txt("PARTNERJI"), db::Value::text(QStringLiteral("AAAR%1").arg(i))});
    return rs;
}

// PARTNERJI and Pisano pass, PLACE fails with a block check error and POSTE is gone by the time it
// is analyzed, so the run must report one failure, one skip, two validated tables and the one
// invalid row, and must not count as clean.
TEST(TableValidator, EveryFailureIsListedAndOnlyACleanRunIsClean)
{
    ReplayFixture f;
    f.connect();
    ownerIs(f, "KALM");
    // invalid_rows is emptied before any ANALYZE, so the final select reads only rows left by this
    // run.
    f.sc->expect(QStringLiteral("truncate table invalid_rows")).processes(0);
    f.sc->expect(kList)
        .withBind(QStringLiteral("upor"), txt("KALM"))
        .withBind(QStringLiteral("tabFilter"), txt("P%"))
        .returns(oneColumn(QStringLiteral("TABLE_NAME"),
                           {txt("PARTNERJI"), txt("PLACE"), txt("POSTE"), txt("Pisano")}));
    // cascade is true in this call, so each ANALYZE ends in CASCADE.
    f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.PARTNERJI VALIDATE STRUCTURE CASCADE")).processes(0);
    // ORA-01498 is a structure error and must land in failures.
    f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.PLACE VALIDATE STRUCTURE CASCADE"))
        .fails(1498, QStringLiteral("ORA-01498: block check failure - see trace file"));
    // ORA-00942 means the table vanished after it was listed; it must land in skipped, not in
    // failures.
    f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.POSTE VALIDATE STRUCTURE CASCADE"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
    // A mixed-case name is quoted in the statement, while the upper-case names go in bare.
    f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.\"Pisano\" VALIDATE STRUCTURE CASCADE")).processes(0);
    f.sc->expect(QStringLiteral("select * from invalid_rows")).returns(invalidRows(1));

    // Collects every name passed to tableStarting, including tables whose ANALYZE then fails.
    QStringList started;
    ValidationProgress progress;
    progress.tableStarting = [&](const QString& t) { started << t; };
    // Never set, so all four tables are reached.
    const std::atomic<bool> stop{false};
    // Typed in lower case: the dictionary's spelling is what reaches ANALYZE.
    const ValidationResult r =
        checkOwnerTables(f.session, QStringLiteral("kalm"), QStringLiteral("P"), true, progress, stop);
    // On a refusal the message is streamed, so the reason shows in the test log.
    ASSERT_TRUE(r.ran) << r.message.toStdString();
    EXPECT_EQ(started.size(), 4);
    // Two means PARTNERJI and Pisano; the failed and skipped tables are not counted.
    EXPECT_EQ(r.validated, 2);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].table, QStringLiteral("PLACE"));
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].table, QStringLiteral("POSTE"));
    EXPECT_EQ(r.invalidRows.rows.size(), 1u);
    // With a failure, a skip and an invalid row all present, clean() is false.
    EXPECT_FALSE(r.clean());
    const QStringList lines = validationLines(r);
    // Three report lines: the first must name the failed table with its Oracle error, and the
    // third must give the invalid row as owner.table with its head rowid.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("PLACE")) && lines[0].contains(QStringLiteral("ORA-01498")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("KALM.PARTNERJI")) &&
                lines[2].contains(QStringLiteral("AAAR0")));
}

// When truncating invalid_rows fails with ORA-00942, the code must create the table with
// createInvalidRowsSql and carry on; with one passing table and no invalid rows the run is clean
// and yields no report lines.
TEST(TableValidator, CleanRunAndCreatedInvalidRows)
{
    ReplayFixture f;
    f.connect();
    ownerIs(f, "KALM");
    f.sc->expect(QStringLiteral("truncate table invalid_rows"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
    f.sc->expect(createInvalidRowsSql()).processes(0);
    // No :upor bind is required here, so only the filter is checked: an empty filter goes in as
    // "%".
    f.sc->expect(kList)
        .withBind(QStringLiteral("tabFilter"), txt("%"))
        .returns(oneColumn(QStringLiteral("TABLE_NAME"), {txt("A")}));
    // cascade is false in this call, so the statement has no CASCADE.
    f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.A VALIDATE STRUCTURE")).processes(0);
    f.sc->expect(QStringLiteral("select * from invalid_rows")).returns(invalidRows(0));
    const std::atomic<bool> stop{false};
    // An empty progress callback is passed, so validation must run without one.
    const ValidationResult r =
        checkOwnerTables(f.session, QStringLiteral("KALM"), QString(), false, {}, stop);
    EXPECT_TRUE(r.clean()) << r.message.toStdString();
    EXPECT_TRUE(validationLines(r).isEmpty());
}

// Both refusals happen before any validation statement: a blank owner is caught with no SQL at
// all, and an owner the lookup cannot find is named back in the message with no truncate
// following.
TEST(TableValidator, RefusesWhatItCannotRun)
{
    const std::atomic<bool> stop{false};
    {
        ReplayFixture f;
        f.connect();
        // Two spaces count as an empty owner, so the owner is trimmed before the check.
        const ValidationResult r =
            checkOwnerTables(f.session, QStringLiteral("  "), QString(), false, {}, stop);
        EXPECT_FALSE(r.ran);
        EXPECT_EQ(r.message, QStringLiteral("Owner is empty!"));
        EXPECT_TRUE(f.sc->executedSql().isEmpty());
    }
    {
        ReplayFixture f;
        f.connect();
        f.sc->expect(kUsers).returns(oneColumn(QStringLiteral("USERNAME"), {}));
        // The owner text holds a quote and a semicolon; the message must quote it as typed.
        const ValidationResult r =
            checkOwnerTables(f.session, QStringLiteral("x\"; drop"), QString(), false, {}, stop);
        EXPECT_FALSE(r.ran);
        EXPECT_TRUE(r.message.contains(QStringLiteral("x\"; drop")));
        EXPECT_EQ(f.sc->executedSql().filter(QStringLiteral("truncate")).size(), 0);
    }
}

// tableStarting sets stop as the first table begins, so stop is checked between tables: whether
// A's ANALYZE finishes or fails with ORA-01013, B is never analyzed, and the result is cancelled
// and not clean.
TEST(TableValidator, CancelBetweenTablesAndABrokenAnalyze)
{
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "break" : "cancel");
        ReplayFixture f;
        f.connect();
        if (broken)
            f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.A VALIDATE STRUCTURE"))
                .fails(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
        else
            f.sc->expect(QStringLiteral("ANALYZE TABLE KALM.A VALIDATE STRUCTURE")).processes(0);
        f.sc->expect(QStringLiteral("select * from invalid_rows")).returns(invalidRows(0));
        std::atomic<bool> stop{false};
        ValidationProgress progress;
        progress.tableStarting = [&](const QString&) { stop = true; };
        // validateTables takes the table names directly, so no owner lookup or listing is scripted
        // here.
        const ValidationResult r =
            validateTables(f.session, QStringLiteral("KALM"), {QStringLiteral("A"), QStringLiteral("B")},
                           false, progress, stop);
        EXPECT_TRUE(r.cancelled);
        EXPECT_FALSE(r.clean());
        EXPECT_EQ(f.sc->executedSql().filter(QStringLiteral("KALM.B")).size(), 0);
    }
}

// One case per path of retryTable: the table missing, present without a PK_ index, counted
// plainly, counted only through the index hint after the plain count fails, and not countable at
// all; status stays empty unless the plain count failed.
TEST(RepairInspector, Retry)
{
    struct Case {
        const char* name;
        bool exists;
        bool keyIndex;
        int plainCount; // -1: fails
        int indexCount; // -1: fails
        bool found;
        bool counted;
        qint64 rows;
        QString status;
    };
    // The second case scripts counts of 5, yet found is true and counted false, because without a
    // key index no count is run (see the count check at the end).
    const std::vector<Case> cases = {
        {"missing table", false, false, 0, 0, false, false, 0, QString()},
        {"no PK_ index", true, false, 5, 5, true, false, 0, QString()},
        {"plain count", true, true, 12, 0, true, true, 12, QString()},
        {"count failing, counted through the index", true, true, -1, 42, true, true, 42,
         QStringLiteral("POKVARJENA TABELA")},
        {"both counts failing", true, true, -1, -1, true, false, 0,
         QStringLiteral("POKVARJEN PRIMARY KEY: PK_PARTNERJI")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayFixture f;
        f.connect();
        ownerIs(f, "KALM");
        f.sc->expect(kTables).returns(
            oneColumn(QStringLiteral("TABLE_NAME"),
                      c.exists ? QList<db::Value>{txt("PARTNERJI")} : QList<db::Value>{}));
        db::ResultSet pk;
        pk.columns = {{QStringLiteral("OWNER"), db::ColumnType::Text},
                      {QStringLiteral("INDEX_NAME"), db::ColumnType::Text}};
        if (c.keyIndex)
            pk.rows.push_back({txt("KALM"), txt("PK_PARTNERJI")});
        // Matched by prefix; PK_PARTNERJI is returned only when the case has a key index.
        f.sc->expectMatch(QStringLiteral("^select owner, index_name from all_indexes where owner = :lastnik"))
            .returns(pk);
        // The key columns are joined into keyColumns with a leading space before each: " SIFRA
        // ENOTA".
        f.sc->expectMatch(QStringLiteral("^select column_name from all_ind_columns"))
            .withBind(QStringLiteral("konstraint"), txt("PK_PARTNERJI"))
            .returns(oneColumn(QStringLiteral("COLUMN_NAME"), {txt("SIFRA"), txt("ENOTA")}));
        // Keeps a reference to the rule so the reply can be chosen per case; ORA-01578 reports a
        // corrupted data block.
        auto& plain = f.sc->expect(QStringLiteral("select count(*) vseh from KALM.PARTNERJI"));
        if (c.plainCount < 0)
            plain.fails(1578, QStringLiteral("ORA-01578: ORACLE data block corrupted"));
        else
            plain.returns(testing::count(QStringLiteral("VSEH"), c.plainCount));
        // The same count forced through the key index by a hint, which is the second attempt after
        // the plain count fails.
        auto& hinted = f.sc->expect(
            QStringLiteral("select /*+ INDEX(t PK_PARTNERJI) */ count(*) vseh from KALM.PARTNERJI t"));
        if (c.indexCount < 0)
            hinted.fails(1578, QStringLiteral("ORA-01578: ORACLE data block corrupted"));
        else
            hinted.returns(testing::count(QStringLiteral("VSEH"), c.indexCount));

        // The table is passed in lower case, yet trenTabela must read KALM.PARTNERJI.
        const RetryResult r = retryTable(f.session, QStringLiteral("KALM"), QStringLiteral("partnerji"));
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.counted, c.counted);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.status, c.status);
        if (!c.exists) {
            EXPECT_EQ(r.message, QStringLiteral("Table does not exists"));
            EXPECT_TRUE(r.trenTabela.isEmpty());
        } else {
            EXPECT_EQ(r.trenTabela, QStringLiteral("KALM.PARTNERJI"));
            EXPECT_EQ(r.keyColumns, c.keyIndex ? QStringLiteral(" SIFRA ENOTA") : QString());
        }
        // Count statements sent: none without a key index, one when the plain count answers, and
        // two when it fails and the hinted count follows.
        EXPECT_EQ(f.sc->executedSql().filter(QStringLiteral("count(*)")).size(),
                  !c.keyIndex ? 0 : (c.plainCount < 0 ? 2 : 1));
    }
}

// The scripted table reads fine below 7 rows and fails from 7 on. With a limit of 10, the search
// halves the range: 5 reads, 7 fails, 6 reads, so 7 is the first unreadable row after three
// probes.
TEST(RepairInspector, TheSearchProbesWithABoundRowNumber)
{
    ReplayFixture f;
    f.connect();
    f.sc->expect(QStringLiteral("select count(*) from KALM.PARTNERJI where rownum <= :p"))
        .handle([](const db::ReplayCall& c) {
            db::ReplayResponse r;
            // Binds are keyed by upper-case name, so :p is read as "P".
            if (c.bind(QStringLiteral("P"))->value.toInt() >= 7)
                r.error = db::OraError(1578, QStringLiteral("ORA-01578: ORACLE data block corrupted"));
            else
                r.result =
                    testing::count(QStringLiteral("COUNT(*)"), c.bind(QStringLiteral("P"))->value.toInt());
            return r;
        });
    const std::atomic<bool> stop{false};
    const DamageSearch d =
        findFirstUnreadableRow(f.session, QStringLiteral("KALM"), QStringLiteral("PARTNERJI"), 10, stop);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.search.firstBad, 7);
    EXPECT_EQ(d.search.probes, (std::vector<qint64>{5, 7, 6}));
}

// findCorruptBlocks reports Check_Object's out count. fixCorruptBlocks marks blocks, dumps orphan
// keys for each index of the table, rebuilds freelists and ends with Skip_Corrupt_Blocks, and any
// orphan key makes indexesBroken() true.
TEST(DbmsRepair, FindChecksTheObjectAndFixChecksEveryIndex)
{
    ReplayFixture f;
    f.connect();
    f.sc->expectMatch(QStringLiteral("Dbms_Repair\\.Check_Object"))
        .withBind(QStringLiteral("upor"), txt("KALM"))
        .withBind(QStringLiteral("tabela"), txt("PARTNERJI"))
        .setsOut(QStringLiteral("NAPAK"), db::Value::integer(2));
    f.sc->expectMatch(QStringLiteral("Dbms_Repair\\.Fix_Corrupt_Blocks"))
        .setsOut(QStringLiteral("POPRAVLJENO"), db::Value::integer(2));
    db::ResultSet idx;
    idx.columns = {{QStringLiteral("OWNER"), db::ColumnType::Text},
                   {QStringLiteral("INDEX_NAME"), db::ColumnType::Text}};
    idx.rows = {{txt("KALM"), txt("PARTNERJI_I1")}, {txt("KALM"), txt("PK_PARTNERJI")}};
    f.sc->expectMatch(QStringLiteral("^select owner, index_name from all_indexes where table_owner = :upor"))
        .returns(idx);
    // PK_PARTNERJI meets this rule with 3 orphan keys and PARTNERJI_I1 falls to the next one with
    // 0, so orphanKeys is 3 + 0 = 3.
    f.sc->expectMatch(QStringLiteral("Dbms_Repair\\.Dump_Orphan_Keys"))
        .withBind(QStringLiteral("indeks"), txt("PK_PARTNERJI"))
        .setsOut(QStringLiteral("KLJUCEV"), db::Value::integer(3));
    f.sc->expectMatch(QStringLiteral("Dbms_Repair\\.Dump_Orphan_Keys"))
        .setsOut(QStringLiteral("KLJUCEV"), db::Value::integer(0));
    f.sc->expect(rebuildFreelistsSql()).processes(0);
    f.sc->expect(skipCorruptBlocksSql()).processes(0);

    const RepairOutcome found =
        findCorruptBlocks(f.session, QStringLiteral("KALM"), QStringLiteral("PARTNERJI"));
    EXPECT_TRUE(found.ok);
    EXPECT_EQ(found.count, 2);
    const RepairOutcome fixed =
        fixCorruptBlocks(f.session, QStringLiteral("KALM"), QStringLiteral("PARTNERJI"));
    EXPECT_TRUE(fixed.ok) << fixed.message.toStdString();
    EXPECT_EQ(fixed.count, 2);
    EXPECT_EQ(fixed.orphanKeys, 3);
    EXPECT_TRUE(fixed.indexesBroken());
    const QStringList sql = f.sc->executedSql();
    // One Dump_Orphan_Keys call per listed index, two here.
    EXPECT_EQ(sql.filter(QStringLiteral("Dump_Orphan_Keys")).size(), 2);
    // Skipping corrupt blocks is the last statement sent.
    EXPECT_TRUE(sql.last().contains(QStringLiteral("Skip_Corrupt_Blocks")));
}

// When Fix_Corrupt_Blocks marks no block, nothing else runs: the one statement sent is that call,
// and the result is still ok with count 0.
TEST(DbmsRepair, NothingMarkedMeansNothingMoreRuns)
{
    ReplayFixture f;
    f.connect();
    f.sc->expectMatch(QStringLiteral("Dbms_Repair\\.Fix_Corrupt_Blocks"))
        .setsOut(QStringLiteral("POPRAVLJENO"), db::Value::integer(0));
    const RepairOutcome fixed =
        fixCorruptBlocks(f.session, QStringLiteral("KALM"), QStringLiteral("PARTNERJI"));
    EXPECT_TRUE(fixed.ok);
    EXPECT_EQ(fixed.count, 0);
    EXPECT_EQ(f.sc->executedSql().size(), 1);
}

} // namespace
} // namespace vexa::structure
