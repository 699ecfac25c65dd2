// The lock panel's reads and changes beyond the lock log's statements: typed dates and times, the
// statistics statement, the newest log time, the per-connection summary, a refused erase, and the checks
// that keep the small panels closed.
#include "core/jobs/LockMonitor.h"

#include "ReplayFixture.h"
#include "core/jobs/ImonParameters.h"
#include "core/jobs/SmallJobControl.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;
using vexa::testing::count;
using vexa::testing::oneColumn;
using vexa::testing::ReplayFixture;

namespace {

// Builds a result set whose columns and values are all text, so any numeric reading is left to the
// code under test.
db::ResultSet table(const QStringList& columns, const std::vector<QStringList>& values)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c, db::ColumnType::Text});
    for (const QStringList& r : values) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

} // namespace

TEST(LockHistoryBoxes, DatesAndTimesAreCheckedBeforeUse)
{
    struct Case {
        const char *date, *from, *to;
        const char* problem; // start of the message, empty when the range is good
        const char *start, *end;
    } cases[] = {
        {"", "10:00", "", "Datum ne sme biti prazen!", "", ""},
        {"14.12.2026", "  ", "", "Ura od ne sme biti prazna!", "", ""},
        {"31.02.2026", "10:00", "", "Wrong DATE ! (Date : 31.02.2026)", "", ""},
        {"14.12.2026", "9:5", "", "Wrong DATE ! (Ura od : 9:5)", "", ""},
        {"14.12.2026", "10:00", "24:00", "Wrong DATE ! (Ura do : 24:00)", "", ""},
        {"1.2.2026", "09:45", "", "", "2026-02-01 09:45:00", ""},
        {"14.12.2026", "09:45:30", "11:00", "", "2026-12-14 09:45:30", "2026-12-14 11:00:00"},
        // An end before the start is the next morning.
        {"14.12.2026", "23:00", "01:30", "", "2026-12-14 23:00:00", "2026-12-15 01:30:00"},
    };
    // Bad inputs are checked by the start of their message only. For good inputs, both ends must
    // match exactly, and an empty end box must leave 'to' invalid.
    for (const Case& c : cases) {
        const HistoryRange r = historyRange({c.date, c.from, c.to});
        if (*c.problem) {
            EXPECT_TRUE(r.problem.startsWith(QLatin1String(c.problem)))
                << c.date << " " << c.from << " " << c.to << ": " << r.problem.toStdString();
            continue;
        }
        EXPECT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
        EXPECT_EQ(r.from.toString("yyyy-MM-dd HH:mm:ss"), QLatin1String(c.start));
        // An invalid end is compared as an empty string, so the empty expected end covers it.
        EXPECT_EQ(r.to.isValid() ? r.to.toString("yyyy-MM-dd HH:mm:ss") : QString(), QLatin1String(c.end));
    }
}

// Hour 8 and minute 5 become a zero-padded start bind. With no end hour given, the end bind is
// 16:00 on the same day.
TEST(LockStatistics, BoxesAreBoundAndCheckedFirst)
{
    StatisticsFilter f;
    f.date = "3.12.2026";
    f.fromHour = "8";
    f.fromMinute = "5";
    f.least = "12";
    f.atLeast = false;
    f.alarms = true;
    f.semaphores = false;
    const StatisticsStatement st = statisticsStatement(f);
    ASSERT_TRUE(st.problem.isEmpty());
    std::map<QString, QString> binds;
    for (const auto& [name, value] : st.statement.binds)
        binds[name] = value.toString();
    EXPECT_EQ(binds.at("datumOd"), "03.12.2026 08:05");
    EXPECT_EQ(binds.at("datumDo"), "03.12.2026 16:00");
    // An unticked at-least box selects "MANJSE". The alarm and semaphore boxes bind "D" when
    // ticked and "N" when not.
    EXPECT_EQ(binds.at("tip"), "MANJSE");
    EXPECT_EQ(binds.at("stev"), "12");
    EXPECT_EQ(binds.at("tipAlarm"), "D");
    EXPECT_EQ(binds.at("tipSem"), "N");
    // Hour 24, a non-number and an explicitly empty end hour must each be refused.
    for (const char* bad : {"24", "x", ""}) {
        StatisticsFilter g;
        g.date = "3.12.2026";
        g.toHour = bad;
        EXPECT_FALSE(statisticsStatement(g).problem.isEmpty()) << bad;
    }
    StatisticsFilter noDay;
    // Month 13 is refused as a wrong date.
    noDay.date = "3.13.2026";
    EXPECT_TRUE(statisticsStatement(noDay).problem.startsWith("Wrong DATE !"));
}

TEST(LockStatistics, MinutesComeInTheirOrderWithTheSum)
{
    ReplayFixture f;
    f.connect();
    f.sc->expectMatch("^select to_char\\(lockDate,'DD.MM.YYYY HH24:MI'\\) cas")
        .returns(table({"CAS", "STEVILO"}, {{"03.12.2026 14:32", "4"}, {"03.12.2026 14:31", "2"}}));
    StatisticsFilter filter;
    filter.date = "03.12.2026";
    const QStringList report =
        lockStatisticsReport(readStatistics(f.session, statisticsStatement(filter).statement));
    EXPECT_EQ(report.first(), "03.12.2026 14:31\t\t\t2");
    EXPECT_EQ(report.last(), "  SKUPAJ : 6");
}

TEST(LockNewestTime, WiderLooksOnlyWhenTodayHasNoRow)
{
    ReplayFixture f;
    f.connect();
    // Today's query returns one row of empty strings, which counts as no row, so the 30-day query
    // is sent next and its time and date are used.
    f.sc->expectMatch("where trunc\\(lockdate\\)>=trunc\\(sysdate\\)$")
        .returns(table({"TIME", "LDATE"}, {{"", ""}}));
    f.sc->expectMatch("where trunc\\(lockdate\\)>=trunc\\(sysdate\\)-30$")
        .returns(table({"TIME", "LDATE"}, {{"17:45", "02.12.2026"}}));
    const auto newest = newestLogTime(f.session);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->time, "17:45");
    EXPECT_EQ(newest->date, "02.12.2026");
    // Exactly two statements reach the log table once the second one finds a row.
    EXPECT_EQ(f.sc->executedSql().filter("vexa_lock").size(), 2);

    ReplayFixture empty;
    empty.connect();
    // Every query answers with empty strings, so no time is found after four statements have been
    // sent.
    empty.sc->expectMatch("from vexa_util.vexa_lock").returns(table({"TIME", "LDATE"}, {{"", ""}}));
    EXPECT_FALSE(newestLogTime(empty.session));
    EXPECT_EQ(empty.sc->executedSql().size(), 4);
}

TEST(LockSummary, ServerPreparesThenOneLinePerConnectionAndTheTotal)
{
    ReplayFixture f;
    f.connect();
    // The preparing block changes no row, yet the listing still proceeds.
    f.sc->expect("begin kalm.pcksemaphor.notifyShow; end;").processes(0);
    f.sc->expectMatch("from kalm.vexa_alm group by substr\\(pipename,6\\)\\)order by stevilo desc")
        .returns(table({"CONN", "STEVILO"}, {{"7", "5"}, {"3", "1"}}));
    f.sc->expect("select count(*) stevilo from kalm.vexa_alm").returns(count("STEVILO", 6));
    // Lines keep the server's order as "conn:N : count". The total comes from the separate count
    // statement, not from adding up the lines.
    const ConnectionSummary s = listConnections(f.session, true);
    EXPECT_EQ(s.lines, QStringList({"conn:7 : 5", "conn:3 : 1"}));
    EXPECT_EQ(s.total, 6);
}

TEST(LockErase, ARefusalOrAFailureIsTheFormattedMessage)
{
    ReplayFixture f;
    f.connect();
    // The same statement answers three successive calls in turn: OK, then BUSY, then a server
    // error.
    f.sc->expect("begin kalm.PCKSEMAPHOR.CLOSEALLCONN(:conn,:RETVRED); end;")
        .withBind("conn", db::Value::text("12"))
        .setsOut("RETVRED", db::Value::text("OK"))
        .then()
        .setsOut("RETVRED", db::Value::text("BUSY"))
        .then()
        .fails(6550, "ORA-06550: line 1, column 7");
    EXPECT_TRUE(eraseConnection(f.session, "12").ok);
    // A refusal is reported with the server's out value after the fixed prefix. A failure carries
    // the server's error text after the same prefix.
    EXPECT_EQ(eraseConnection(f.session, "12").message, "Brisanje zaklepanja ni uspešno: BUSY");
    EXPECT_TRUE(
        eraseConnection(f.session, "12").message.startsWith("Brisanje zaklepanja ni uspešno: ORA-06550"));
}

TEST(LockLogDelete, TheDateIsBoundAndTheDeleteCommitted)
{
    ReplayFixture f;
    f.connect();
    // The cutoff day is bound as a date value at midnight.
    f.sc->expect("delete vexa_util.vexa_lock where lockDate<:datum")
        .withBind("datum", db::Value::date(QDateTime(QDate(2026, 11, 1), QTime(0, 0))))
        .processes(300);
    EXPECT_TRUE(deleteLogBefore(f.session, QDate(2026, 11, 1)).ok);
    // The delete is followed by exactly one commit.
    EXPECT_EQ(f.calls().filter("commit").size(), 1);
}

TEST(SmallPanels, OpenOnlyOverTheirTables)
{
    struct Case {
        SmallPanel panel;
        qint64 tables;
        const char* refusal;
    } cases[] = {
        {SmallPanel::TableLengths, 3, ""},
        {SmallPanel::TableLengths, 2, "INIT NEEDED"},
        {SmallPanel::TableLengths, 4, "INIT NEEDED"},
        {SmallPanel::Monitor, 2, ""},
        {SmallPanel::Monitor, 1, "Potrebna je nastavitev"},
    };
    for (const Case& c : cases) {
        ReplayFixture f;
        f.connect();
        // The table-name pattern goes in as a bind, chosen by the panel.
        f.sc->expectMatch("from all_tables where owner='VEXA_UTIL' and table_name like :vzorec")
            .withBind("vzorec", db::Value::text(c.panel == SmallPanel::Monitor ? "IMON_%" : "VEXA_DT_%"))
            .returns(count("STEVILO", c.tables));
        EXPECT_EQ(smallPanelRefusal(f.session, c.panel), QLatin1String(c.refusal)) << c.tables;
    }
}

TEST(ImonSettings, WrittenByRowIdWithBindsAndCommitted)
{
    ReplayFixture f;
    f.connect();
    // The row is read with its rowid first, so the write can address that same row.
    f.sc->expect("select rowid, TS_TABLESPACES, TS_MALAMEJA, TS_VELIKAMEJA from VEXA_UTIL.IMON_PARAM")
        .returns(table({"ROWID", "TS_TABLESPACES", "TS_MALAMEJA", "TS_VELIKAMEJA"},
                       {{"R1", "KALM_INX", "10", "50"}}));
    // The update sets each column through its own numbered bind and finds the row by rowid, so the
    // quote in the new value never enters the statement text.
    f.sc->expect(
            "update VEXA_UTIL.IMON_PARAM set TS_TABLESPACES=:v1, TS_MALAMEJA=:v2, TS_VELIKAMEJA=:v3 where "
            "rowid=:rid")
        .withBind("v1", db::Value::text("KALM_INX; KALM_PR'X"))
        .withBind("rid", db::Value::text("R1"))
        .processes(1);
    ImonRow row = readImonRow(f.session, monitorColumns());
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.values, QStringList({"KALM_INX", "10", "50"}));
    row.values[0] = "KALM_INX; KALM_PR'X";
    EXPECT_TRUE(writeImonRow(f.session, monitorColumns(), row).ok);
    // A successful write is followed by exactly one commit.
    EXPECT_EQ(f.calls().filter("commit").size(), 1);
    // A row never read cannot be written.
    EXPECT_FALSE(writeImonRow(f.session, monitorColumns(), ImonRow{}).ok);
}
