/*
 * Unit-tests the script-maintenance helpers and their SQL against a replayed server session. The
 * statistics tests feed raw rows per script, storing time and status into the aggregation and
 * check the resulting display lines. The other tests script the expected statements with their
 * binds on the fixture's scenario, run one helper each, and inspect binds, row counts and commit
 * or rollback calls. Owner mode is checked to bind the upper-cased owner and add an owner
 * condition; the non-owner scope adds neither. Script names and filter texts must travel as bind
 * values, never inside the SQL text.
 */
#include "core/scripts/ScriptMaintenance.h"

#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// Builds a timestamp in one fixed month, so tests vary only the day and hour; later days sort as
// newer.
QDateTime at(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

// The owner is left empty; tests that need owners set the field afterwards.
StatisticsRow row(const char* name, const QDateTime& date, const char* status, qint64 count)
{
    return {QString(), QString::fromUtf8(name), date, QString::fromUtf8(status), count};
}

// Owner mode carries a lower-case owner while the expected binds use "KALM", so these scopes also
// check that the owner is upper-cased before binding.
const MaintenanceScope kOwner{true, QStringLiteral("kalm")};
const MaintenanceScope kAll{false, QStringLiteral("KALM")};

} // namespace

TEST(Statistics, CountsOfAScriptAddUpAcrossStoringTimesAndEveryStatusHasItsColumn)
{
    // The "?" status has 99 rows but shows up in no column, so an unknown status is dropped from
    // the counts.
    const std::vector<StatisticsRow> rows = {
        row("UPG_1", at(1), "X", 10), row("UPG_1", at(3), "X", 5), row("UPG_1", at(3), "N", 2),
        row("UPG_1", at(1), "E", 1),  row("UPG_1", at(2), "D", 4), row("UPG_1", at(1), "?", 99),
    };
    const std::vector<StatisticsLine> lines = aggregateStatistics(rows, {});
    ASSERT_EQ(lines.size(), 1u);
    // The columns are name, owner, newest storing time, then the X, N, E and D totals. X adds 10
    // from day 1 and 5 from day 3 to give 15, and the date is day 3, the latest of the script's
    // rows.
    EXPECT_EQ(lines[0], QStringList({"UPG_1", "", "03.03.2026 10:00:00", "15", "2", "1", "4"}));
}

TEST(Statistics, NewestFirstThenNameDescendingAndTheBoxesKeepScriptsWithTheirColumns)
{
    // A_OK and B_NEW share day 5, so B_NEW comes first only through the descending name order.
    // E_NODATE has an invalid date and sorts last.
    const std::vector<StatisticsRow> rows = {
        row("A_OK", at(5), "X", 3),  row("B_NEW", at(5), "N", 1), row("C_ERR", at(2), "E", 2),
        row("C_ERR", at(2), "X", 1), row("D_DEL", at(4), "D", 1), row("E_NODATE", QDateTime(), "X", 1),
        row("F_ALL", at(1), "N", 1), row("F_ALL", at(1), "E", 1), row("F_ALL", at(1), "D", 1),
    };
    // The filter fields are, in order, not executed, errors and deleted, as the failure message
    // prints them. An empty filter keeps every script. With several boxes set, a script passes if
    // it has a count in any of the chosen columns: F_ALL has all three and is kept by each box.
    const struct {
        StatisticsFilter filter;
        QStringList names;
    } cases[] = {
        {{}, {"B_NEW", "A_OK", "D_DEL", "C_ERR", "F_ALL", "E_NODATE"}},
        {{true, false, false}, {"B_NEW", "F_ALL"}},
        {{false, true, false}, {"C_ERR", "F_ALL"}},
        {{false, false, true}, {"D_DEL", "F_ALL"}},
        {{true, true, true}, {"B_NEW", "D_DEL", "C_ERR", "F_ALL"}},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (const StatisticsLine& l : aggregateStatistics(rows, c.filter))
            names << l.at(0);
        EXPECT_EQ(names, c.names) << c.filter.notExecuted << c.filter.errors << c.filter.deleted;
    }
}

TEST(Statistics, OwnersOfTheSameScriptStaySeparateAndNoRowsGiveNoLines)
{
    std::vector<StatisticsRow> rows = {row("UPG", at(1), "X", 1), row("UPG", at(1), "X", 2)};
    rows[0].owner = "KALM";
    rows[1].owner = "KALM2";
    const std::vector<StatisticsLine> lines = aggregateStatistics(rows, {});
    ASSERT_EQ(lines.size(), 2u);
    // Both rows share name and date, and KALM2 is listed before KALM.
    EXPECT_EQ(lines[0].at(1), "KALM2");
    // Column 3 is the X count, so the second line is KALM's single row, which was not merged with
    // KALM2's count of 2.
    EXPECT_EQ(lines[1].at(3), "1");
    EXPECT_TRUE(aggregateStatistics({}, {true, false, false}).empty());
}

TEST(Statistics, ReadBindsTheFilterAndTheOwnerOfOwnerMode)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet rs;
    rs.columns = {{"SCRIPT_OWNER"},
                  {"SCRIPT_NAME"},
                  {"SCRIPT_DATE", db::ColumnType::Date},
                  {"SCRIPT_STAT"},
                  {"STEVEC", db::ColumnType::Number}};
    rs.rows.push_back({db::Value::text("KALM"), db::Value::text("UPG_7"), db::Value::date(at(9)),
                       db::Value::text("E"), db::Value::integer(3)});
    f.sc->expectMatch("script_owner=:lastnik").withBind("LASTNIK", db::Value::text("KALM")).returns(rs);
    // The name prefix contains a quote on purpose. The check below shows it reaches the server
    // only as a bind, with "%" appended for the prefix match.
    const std::vector<StatisticsRow> rows = readStatistics(f.session, kOwner, "upg' or '1'='1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].owner, "KALM");
    EXPECT_EQ(rows[0].date, at(9));
    EXPECT_EQ(rows[0].count, 3);
    EXPECT_EQ(f.bindValue("vexa_exs", "SKRIPTA"), "upg' or '1'='1%");
}

TEST(Toggle, DeletedBecomesNotExecutedAndEverythingElseDeleted)
{
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"D", "N"}, {"X", "D"}, {"N", "D"}, {"E", "D"}, {"", "D"}};
    for (const auto& c : cases)
        EXPECT_EQ(toggledDeletedStatus(c.from), c.to) << c.from;

    ReplayFixture f;
    f.connect();
    f.sc->expect("update VEXA_UTIL.VEXA_EXS set script_stat=:stat where rowid=:rid")
        .withBind("STAT", db::Value::text("N"))
        .withBind("RID", db::Value::text("AAAx1"))
        .processes(1);
    // The stored status D is toggled to N, which is the STAT bind expected above, and the update
    // is committed exactly once.
    const MaintenanceResult r = toggleDeleted(f.session, "AAAx1", "D");
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(f.calls().filter("commit").size(), 1);
}

TEST(Changes, ResetAndDeletesAreBoundCommittedAndOwnerModeTouchesOnlyItsRows)
{
    const QString evil = QStringLiteral("UPG'||'X");
    // The name contains a quote and a concatenation so that any splicing into the SQL would show
    // as "UPG" in the executed text.
    for (const MaintenanceScope& scope : {kOwner, kAll}) {
        ReplayFixture f;
        f.connect();
        const QString tail = scope.ownerMode ? " and SCRIPT_OWNER=:lastnik" : "";
        f.sc->expect(
                "update VEXA_UTIL.VEXA_EXS set script_stat='N',script_err='' where SCRIPT_NAME=:skripta" +
                tail)
            .withBind("SKRIPTA", db::Value::text(evil))
            .processes(4);
        // Each delete is expected to report 3 rows. deleteScripts over "A" and "B" therefore adds
        // 3 + 3 to give the 6 checked below.
        f.sc->expect("DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:skripta" + tail).processes(3);
        EXPECT_EQ(resetToNotExecuted(f.session, scope, evil).rows, 4);
        EXPECT_EQ(deleteScript(f.session, scope, evil).rows, 3);
        const MaintenanceResult many = deleteScripts(f.session, scope, {"A", "B"});
        EXPECT_EQ(many.rows, 6);
        // One commit each for the reset, the single delete and the two-name delete, which commits
        // once for both names; no transaction may be left open afterwards.
        EXPECT_EQ(f.calls().filter("commit").size(), 3);
        EXPECT_FALSE(f.session.inTransaction());
        for (const db::TranscriptEntry& e : f.sc->transcript()) {
            if (e.call != "execute")
                continue;
            EXPECT_FALSE(e.sql.contains("UPG")) << e.sql.toStdString();
            bool ownerBound = false;
            for (const db::BindValue& b : e.binds)
                ownerBound |= b.name == "LASTNIK" && b.value.toString() == "KALM";
            EXPECT_EQ(ownerBound, scope.ownerMode) << e.sql.toStdString();
        }
    }
}

TEST(Changes, AFailedDeleteOfSeveralScriptsRollsBackAndSaysWhy)
{
    ReplayFixture f;
    f.connect();
    f.sc->expect("DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:skripta")
        .withBind("SKRIPTA", db::Value::text("A"))
        .processes(2);
    f.sc->expect("DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:skripta")
        .withBind("SKRIPTA", db::Value::text("B"))
        .fails(2292, "ORA-02292: integrity constraint violated");
    // "A" succeeds with 2 rows and "B" fails on a constraint. The whole batch must roll back with
    // no commit, and the result's message must carry the server text.
    const MaintenanceResult r = deleteScripts(f.session, kAll, {"A", "B", "C"});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("ORA-02292"));
    EXPECT_TRUE(f.calls().contains("rollback"));
    EXPECT_FALSE(f.calls().contains("commit"));
}

TEST(Changes, ALongStatementIsWrittenWholeByRowid)
{
    ReplayFixture f;
    f.connect();
    QString text;
    // The text is over 40000 characters and has non-ASCII letters, so it must go through the
    // long-text bind whole.
    while (text.size() < 40000)
        text += QStringLiteral("select 'čšž' from dual union all\n");
    f.sc->expect("update VEXA_UTIL.VEXA_EXS set script_cont=:script_cont where rowid=:rid")
        .withBind("RID", db::Value::text("AAAy7"))
        .withBind("SCRIPT_CONT", db::Value::text(text))
        .processes(1);
    f.sc->expect("DELETE VEXA_UTIL.VEXA_EXS WHERE rowid=:rid").processes(1);
    EXPECT_TRUE(writeStatementText(f.session, "AAAy7", text).ok);
    // Each rowid delete processes 1 row, so the two rowids add up to 2.
    EXPECT_EQ(deleteRows(f.session, {"R1", "R2"}).rows, 2);
    const std::vector<db::BindValue> binds = f.bindsOf("script_cont");
    const auto cont = std::find_if(binds.begin(), binds.end(),
                                   [](const db::BindValue& b) { return b.name == "SCRIPT_CONT"; });
    ASSERT_NE(cont, binds.end());
    EXPECT_EQ(cont->type, db::BindType::LongText);
}

TEST(Search, FieldsBecomeFiltersAndTheFoundCounterPicksItsRow)
{
    // An empty or blank field becomes "A", which the search SQL tests with :skripte='A' to mean no
    // filter on that field.
    const StatementFilter none = statementFilter("", "   ", "", "");
    EXPECT_EQ(QStringList({none.error, none.content, none.scripts, none.status}),
              QStringList({"A", "A", "A", "A"}));
    const StatementFilter some = statementFilter("ORA-00942", "create", "UPG", "n - not executed");
    // The script field gets "%" for a prefix match, and the status keeps only the first letter,
    // upper-cased.
    EXPECT_EQ(QStringList({some.error, some.content, some.scripts, some.status}),
              QStringList({"ORA-00942", "create", "UPG%", "N"}));

    const struct {
        std::vector<int> counters;
        int found;
        int row;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 4, 3}, {{1, 2, 3}, 1, 0}, {{2, 5, 9, 12}, 9, 2},
        {{2, 5, 9, 12}, 12, 3},  {{7}, 7, 0},       {{}, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowOfCounter(c.counters, c.found), c.row) << c.found;

    ReplayFixture f;
    f.connect();
    f.sc->expectMatch("^SELECT exs.\\*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE \\(:skripte='A'")
        .withBind("SKRIPTE", db::Value::text("UPG%"))
        .withBind("STAT", db::Value::text("N"))
        .returns(vexa::testing::oneColumn("SCRIPT_NAME", {db::Value::text("UPG_1")}));
    f.sc->expectMatch("^SELECT script_name FROM VEXA_UTIL.VEXA_EXS exs")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .withBind("SKRIPTA", db::Value::text("UPG%"))
        .returns(
            vexa::testing::oneColumn("SCRIPT_NAME", {db::Value::text("UPG_1"), db::Value::text("UPG_2")}));
    db::Query q(f.session);
    openFind(q, some);
    EXPECT_EQ(q.value(0).toString(), "UPG_1");
    EXPECT_EQ(filteredScripts(f.session, kOwner, some), QStringList({"UPG_1", "UPG_2"}));
}
