// The pure parts of the small job panels and the audit panel's statements on the test instance.
#include "core/jobs/SmallJobs.h"

#include "ReplayFixture.h"
#include "core/jobs/AuditControl.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;
using vexa::testing::ReplayFixture;

namespace {

// Builds a result set whose columns are all typed Text whatever their values hold; each row is
// copied in the order given.
db::ResultSet table(const QStringList& columns, const std::vector<QList<db::Value>>& rows)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c, db::ColumnType::Text});
    for (const QList<db::Value>& r : rows)
        rs.rows.push_back(db::Row(r.begin(), r.end()));
    return rs;
}

// Shorthand for a UTF-8 text value.
db::Value t(const char* s)
{
    return db::Value::text(QString::fromUtf8(s));
}

} // namespace

TEST(MonitorStart, NextFiveMinuteBoundaryAndMidnight)
{
    // Each case pairs the current time with the expected first run: the next five-minute boundary
    // strictly after now, so 10:15:00 gives 10:20, 10:56:30 gives 11:00, 23:55 moves to the next
    // day and 31.12 23:57 moves to the next year.
    const struct {
        const char* now;
        const char* first;
    } cases[] = {
        {"14.12.2026 10:10:00", "14.12.2026 10:15"}, {"14.12.2026 10:15:00", "14.12.2026 10:20"},
        {"14.12.2026 10:56:30", "14.12.2026 11:00"}, {"14.12.2026 23:55:00", "15.12.2026 00:00"},
        {"31.12.2026 23:57:00", "01.01.2027 00:00"}, {"14.12.2026 00:00:00", "14.12.2026 00:05"},
    };
    for (const auto& c : cases) {
        const QDateTime now = QDateTime::fromString(QLatin1String(c.now), "dd.MM.yyyy HH:mm:ss");
        ASSERT_TRUE(now.isValid()) << c.now;
        EXPECT_EQ(monitorStartText(monitorFirstRun(now)), QLatin1String(c.first)) << c.now;
    }
}

TEST(BoxDates, TypedDatesAreCheckedBeforeUse)
{
    // One- or two-digit day and month are accepted and surrounding blanks trimmed; 31 February, a
    // two-digit year, dashes and trailing text are refused.
    EXPECT_EQ(parseBoxDate("1.5.2010"), QDate(2010, 5, 1));
    EXPECT_EQ(parseBoxDate(" 01.06.2010 "), QDate(2010, 6, 1));
    for (const char* bad : {"", "31.2.2010", "1.5.10", "1-5-2010", "1.5.2010'--", "x"})
        EXPECT_FALSE(parseBoxDate(bad)) << bad;
    EXPECT_EQ(parseBoxDateTime("14.12.2026 23:55"), QDateTime(QDate(2026, 12, 14), QTime(23, 55)));
    // 24:00 is not a valid time, and a date without hours and minutes is refused by the date-time
    // parser.
    EXPECT_FALSE(parseBoxDateTime("14.12.2026 24:00"));
    EXPECT_FALSE(parseBoxDateTime("14.12.2026"));
}

TEST(MonitorStatements, TypedTextIsBoundAndOrderingComesFromTheFixedList)
{
    // Known column names order descending and keep the spelling given; any other text, including a
    // statement fragment, falls back to ordering by QU with no desc.
    EXPECT_TRUE(longQueriesSql("executions").endsWith("order by executions desc"));
    EXPECT_TRUE(longQueriesSql("BufferGets").endsWith("order by BufferGets desc"));
    EXPECT_TRUE(longQueriesSql("qu; drop table x").endsWith("order by QU"));
    // The typed filter goes in as the bind :cond, compared against upper(qu).
    EXPECT_TRUE(longQueriesSql("QU").contains("upper(qu) like :cond"));

    // With no filter the statement has no binds and lists only rows with deleted='N'.
    const BoundStatement all = warningsStatement({});
    EXPECT_EQ(all.sql,
              "select messType,WriteDate, readDate,Priority, deleted, messTxt from VEXA_UTIL.IMON_WARNING "
              "where deleted='N' ORDER BY Priority,writeDate");
    EXPECT_TRUE(all.binds.empty());
    // A type, a true flag and a date add messType and odDatuma as binds and drop the deleted='N'
    // condition; the quote-laden type appears only in the bind value, never in the SQL.
    const BoundStatement typed = warningsStatement({"TS_FREESPACE' or '1'='1", true, QDate(2026, 12, 1)});
    EXPECT_EQ(typed.sql,
              "select messType,WriteDate, readDate,Priority, deleted, messTxt from VEXA_UTIL.IMON_WARNING "
              "where messType=:messType and writeDate>=:odDatuma ORDER BY Priority,writeDate");
    ASSERT_EQ(typed.binds.size(), 2u);
    EXPECT_EQ(typed.binds[0].second.toString(), "TS_FREESPACE' or '1'='1");
    EXPECT_FALSE(typed.sql.contains("1'='1"));
}

TEST(TableLengths, SingleTableAndSummaryModesWithTheThreshold)
{
    // "*" selects all tables, "X" the predefined list, and any other text is a single table name.
    EXPECT_EQ(lengthMode("*"), LengthMode::AllTables);
    EXPECT_EQ(lengthMode("X"), LengthMode::Predefined);
    EXPECT_EQ(lengthMode("ARTIKLI"), LengthMode::Single);

    // Each sample is an index, a table, its record count and that count as text; NOVA has a single
    // sample, so it has no weeks and no average.
    const std::vector<LengthSample> samples = {
        {10, "ARTIKLI", 100, "100"}, {11, "ARTIKLI", 130, "130"}, {12, "ARTIKLI", 145, "145"},
        {10, "PARTNER", 50, "50"},   {11, "PARTNER", 51, "51"},   {12, "PARTNER", 53, "53"},
        {12, "NOVA", 7, "7"}, // one sample: no weeks, no average
    };
    // The stable sort groups samples by table while keeping each table's indexes in their original
    // order, which the line builder expects.
    std::vector<LengthSample> sorted = samples;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LengthSample& a, const LengthSample& b) { return a.table < b.table; });

    using L = LengthLine;
    // Each line holds the table, its last count text, the weeks (samples minus one), the growth
    // and the average per week. ARTIKLI: 145-100=45 over 2 weeks, 22.5 shown as 23; PARTNER: 3
    // over 2, 1.5 shown as 2.
    EXPECT_EQ(tableLengthLines(sorted, LengthMode::AllTables, 0),
              (std::vector<L>{{"ARTIKLI", "145", "2", "45", "23"},
                              {"NOVA", "7", "0", "0", ""},
                              {"PARTNER", "53", "2", "3", "2"}}));
    // Only tables that grew by at least the threshold.
    EXPECT_EQ(tableLengthLines(sorted, LengthMode::Predefined, 10),
              (std::vector<L>{{"ARTIKLI", "145", "2", "45", "23"}}));
    // Single table: each later measurement with its position and increase, then the summary after an empty
    // line; the last table's summary obeys the threshold too.
    const std::vector<LengthSample> one(sorted.begin(), sorted.begin() + 3);
    // Each later measurement shows its position and its growth over the previous one: 130 is +30,
    // then 145 is +15.
    EXPECT_EQ(tableLengthLines(one, LengthMode::Single, 0),
              (std::vector<L>{{"ARTIKLI", "130", "1", "30", ""},
                              {"", "145", "2", "15", ""},
                              {},
                              {"ARTIKLI", "145", "2", "45", "23"}}));
    // Threshold 100 exceeds ARTIKLI's growth of 45, so the summary and the empty line before it
    // are dropped, leaving the two measurement lines.
    EXPECT_EQ(tableLengthLines(one, LengthMode::Single, 100).size(), 2u);
    EXPECT_TRUE(tableLengthLines({}, LengthMode::AllTables, 0).empty());
}

TEST(TableLengths, ReadsTheRangeThenTheSamplesWithBoundDatesAndList)
{
    ReplayFixture f;
    f.connect();
    // The first query returns the index range: row "1" gives the start 9 and row "2" gives the end
    // 12, which are then bound as iZacetek and iKonec.
    f.sc->expectMatch("^select max\\(idxOfDT\\) stevec, '1' vrsta")
        .returns(
            table({"STEVEC", "VRSTA"}, {{db::Value::integer(9), t("1")}, {db::Value::integer(12), t("2")}}));
    f.sc->expectMatch("^select idxofDT, tableOfDT")
        .withBind("iZacetek", db::Value::integer(9))
        .withBind("iKonec", db::Value::integer(12))
        .withBind("cTabele", t("ARTIKLI,PARTNER"))
        .returns(table({"IDXOFDT", "TABLEOFDT", "RECOFDT", "CRRECOFDT"},
                       {{db::Value::integer(9), t("ARTIKLI"), db::Value::integer(5), t("           5")},
                        {db::Value::integer(12), t("ARTIKLI"), db::Value::integer(8), t("           8")}}));
    const std::vector<LengthSample> s = readTableLengths(f.session, QDate(2010, 5, 1), QDate(2010, 6, 1),
                                                         LengthMode::Predefined, "ARTIKLI,PARTNER");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].records, 8);
    // The count text keeps the leading blanks the server returned.
    EXPECT_EQ(s[1].recordsText, "           8");
    // In predefined mode the vexa_dt_col bind CVSE carries "-".
    EXPECT_EQ(f.bindValue("vexa_dt_col", "CVSE"), "-");
}

TEST(AuditPanel, TablesWithTheirTriggerInOneQuery)
{
    ReplayFixture f;
    f.connect();
    // AUD_ARTIKLI comes back twice, once per trigger, and only its first trigger appears in the
    // output; AUD_PARTNER has null trigger columns, so its line is just owner.table.
    f.sc->expect(auditTablesSql())
        .returns(table({"OWNER", "TABLE_NAME", "BASE_NAME", "TRIGGER_NAME", "STATUS"},
                       {{t("VEXA_AUDIT"), t("AUD_ARTIKLI"), t("ARTIKLI"), t("AUDIT_ARTIKLI"), t("ENABLED")},
                        {t("VEXA_AUDIT"), t("AUD_ARTIKLI"), t("ARTIKLI"), t("AUDIT_ARTIKLI2"), t("DISABLED")},
                        {t("VEXA_AUDIT"), t("AUD_PARTNER"), t("PARTNER"), db::Value(), db::Value()}}));
    EXPECT_EQ(auditTableLines(f.session),
              QStringList({"VEXA_AUDIT.AUD_ARTIKLI\t\tARTIKLI\t\ttrigger:AUDIT_ARTIKLI (ENABLED)",
                           "VEXA_AUDIT.AUD_PARTNER"}));
    // Counting open calls proves the tables and their triggers come from one query, not one query
    // per table.
    int opens = 0;
    for (const db::TranscriptEntry& e : f.sc->transcript())
        opens += e.call == "open";
    EXPECT_EQ(opens, 1);
}

TEST(AuditPanel, SwitchingTriggersNamesTheirOwnerAndStopsAtAFailure)
{
    {
        // Not known to the application: nothing is sent.
        ReplayFixture f;
        f.connect();
        const AuditChange r = switchAuditTriggers(f.session, false, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, loginNeededText());
        EXPECT_TRUE(f.sc->executedSql().isEmpty());
    }
    {
        // All enabled already: no ALTER.
        ReplayFixture f;
        f.connect();
        // The bound status follows the requested state, ENABLED here; an empty result means no
        // ALTER is sent and switched stays 0.
        f.sc->expectMatch("^select owner, trigger_name from all_triggers")
            .withBind("triggStatus", t("ENABLED"))
            .returns(table({"OWNER", "TRIGGER_NAME"}, {}));
        const AuditChange r = switchAuditTriggers(f.session, true, true);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.switched, 0);
        EXPECT_FALSE(f.sc->executedSql().join('\n').contains("ALTER"));
    }
    {
        // The second of three fails: the first stays switched, the third is not tried.
        ReplayFixture f;
        f.connect();
        f.sc->expectMatch("^select owner, trigger_name from all_triggers")
            .withBind("triggStatus", t("DISABLED"))
            .returns(
                table({"OWNER", "TRIGGER_NAME"},
                      {{t("KALM"), t("AUDIT_A")}, {t("KALM"), t("AUDIT_b")}, {t("KALM2"), t("AUDIT_C")}}));
        f.sc->expect("ALTER TRIGGER KALM.AUDIT_A DISABLE").processes(0);
        // The mixed-case name AUDIT_b is quoted, while upper-case names and owners stay bare.
        f.sc->expect("ALTER TRIGGER KALM.\"AUDIT_b\" DISABLE").fails(4098, "ORA-04098: trigger is invalid");
        const AuditChange r = switchAuditTriggers(f.session, false, true);
        EXPECT_FALSE(r.ok);
        // switched counts only the triggers altered before the failure, and the failing server
        // text becomes the message.
        EXPECT_EQ(r.switched, 1);
        EXPECT_EQ(r.message, "ORA-04098: trigger is invalid");
        EXPECT_FALSE(f.sc->executedSql().join('\n').contains("AUDIT_C"));
    }
}

TEST(AuditPanel, TheParameterIsTrueOrFalseAndCommitted)
{
    ReplayFixture f;
    f.connect();
    // Without login the write is refused with loginNeededText; "MAYBE" is refused too, and neither
    // sends a statement.
    EXPECT_EQ(writeAuditParameter(f.session, "TRUE", false).message, loginNeededText());
    EXPECT_FALSE(writeAuditParameter(f.session, "MAYBE", true).ok);
    EXPECT_TRUE(f.sc->executedSql().isEmpty());
    // "FALSE" is bound as val, and the update is committed.
    f.sc->expectMatch("^update kalm.pr107par").withBind("val", t("FALSE")).processes(1);
    EXPECT_TRUE(writeAuditParameter(f.session, "FALSE", true).ok);
    EXPECT_TRUE(f.calls().contains("commit"));
}
