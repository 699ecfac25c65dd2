/*
 * Tests the table utilities on a replayed session: parsing the minimum row count, the
 * tab-separated report lines, counting each table's rows one block at a time, last update times,
 * schema totals and saving a report. Helpers script the table list and the per-table count block.
 * The tests then check the lines, the progress callback, the binds and the exact sequence of
 * calls.
 */
#include "core/scripts/TableUtilities.h"

#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/db/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// Answers the table list query for the given owner with a single TABLE_NAME column of names.
void expectTables(ReplayFixture& f, const QList<db::Value>& names)
{
    f.sc->expectMatch("^select table_name from all_tables where owner=:lastnik")
        .returns(vexa::testing::oneColumn("TABLE_NAME", names));
}

// Each count runs rowCountBlock with the count query in the UKAZ bind and the result in the STEVEC
// out bind. The table name must be given with any embedded double quote already doubled.
void expectCount(ReplayFixture& f, const QString& table, qint64 n)
{
    f.sc->expect(rowCountBlock())
        .withBind("UKAZ", db::Value::text("select count(*) stevec from \"KALM\".\"" + table + "\""))
        .setsOut("STEVEC", db::Value::integer(n));
}

} // namespace

TEST(RowCounts, MinimumAndLinesInBothLanguages)
{
    // parseMinimum accepts only plain non-negative integer text, trimming surrounding spaces;
    // empty, negative, exponent or letters give no value.
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {{"0", 0},
                 {" 12 ", 12},
                 {"", std::nullopt},
                 {"-1", std::nullopt},
                 {"1e3", std::nullopt},
                 {"abc", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseMinimum(c.text), c.value) << c.text;
    // Name, three tabs, then the count right-aligned to ten places. The eleven-digit count gets no
    // padding.
    EXPECT_EQ(rowCountLine("KUPCI", 1234), "KUPCI\t\t\t      1234");
    EXPECT_EQ(rowCountLine("T", 12345678901), "T\t\t\t12345678901");
    EXPECT_EQ(rowCountErrorLine("T", "ORA-00942: x"), "T\t\t\tORA-00942: x");

    // TextsApp switches the language of the texts for the duration of the checks.
    test::TextsApp texts;
    EXPECT_EQ(errNumber(), "Number is incorrect");
    ASSERT_TRUE(texts.slovenian());
    EXPECT_EQ(errNumber(), QString::fromUtf8("Številka je napačna"));
    texts.english();
}

TEST(RowCounts, EveryTableOnceWithTheMinimumAndFailuresListed)
{
    // Run with minimum 0 and 1: EMPTY, with zero rows, is listed only when the minimum is 0.
    for (const qint64 minimum : {0, 1}) {
        ReplayFixture f;
        f.connect();
        expectTables(f, {db::Value::text("A"), db::Value::text("EMPTY"), db::Value::text("Odd\"Name"),
                         db::Value::text("GONE")});
        expectCount(f, "A", 5);
        expectCount(f, "EMPTY", 0);
        expectCount(f, "Odd\"\"Name", 2);
        // The failing count's error line keeps only the first line of the server message.
        f.sc->expect(rowCountBlock())
            .withBind("UKAZ", db::Value::text("select count(*) stevec from \"KALM\".\"GONE\""))
            .fails(942, "ORA-00942: table or view does not exist\nORA-06512: at line 1");
        std::atomic<bool> stop{false};
        QStringList seen;
        // The owner is given in lower case and bound upper-cased as LASTNIK; progress reports each
        // table's position out of four.
        const TableReport r =
            countTableRows(f.session, {"kalm", "", minimum}, stop,
                           [&](const QString&, int i, int n) { seen << QString("%1/%2").arg(i).arg(n); });
        EXPECT_TRUE(r.ok);
        QStringList expected{rowCountLine("A", 5)};
        if (minimum == 0)
            expected << rowCountLine("EMPTY", 0);
        expected << rowCountLine("Odd\"Name", 2)
                 << rowCountErrorLine("GONE", "ORA-00942: table or view does not exist");
        EXPECT_EQ(r.lines, expected);
        EXPECT_EQ(seen, QStringList({"1/4", "2/4", "3/4", "4/4"}));
        EXPECT_EQ(f.bindValue("all_tables", "LASTNIK"), "KALM");
        // One round trip a table, plus the list.
        EXPECT_EQ(f.calls(),
                  QStringList({"connect", "open", "fetch", "execute", "execute", "execute", "execute"}));
    }
}

// The prefix is upper-cased and gets a trailing % before binding, so "ku'%" becomes "KU'%%" and
// "ku" becomes "KU%".
TEST(RowCounts, PrefixIsBoundAndABadOwnerSendsNothing)
{
    ReplayFixture f;
    f.connect();
    expectTables(f, {});
    std::atomic<bool> stop{false};
    EXPECT_TRUE(countTableRows(f.session, {"KALM", "ku'%", 0}, stop).ok);
    EXPECT_EQ(f.bindValue("all_tables", "TABELA"), "KU'%%");
    f.sc->expectMatch("^select object_name,timestamp cas from all_OBJECTS")
        .withBind("TABELA", db::Value::text("KU%"))
        .returns(db::ResultSet{{{"OBJECT_NAME"}, {"CAS"}},
                               {{db::Value::text("KUPCI"), db::Value::text("2026-03-01:10:00:00")}}});
    EXPECT_EQ(lastTableUpdates(f.session, {"KALM", "ku", 0}).lines,
              QStringList({"KUPCI\t\t\t2026-03-01:10:00:00"}));

    // An empty owner, one with a space or one with a quote is refused with a message before any
    // call, so the transcript does not grow.
    const std::size_t before = f.sc->transcript().size();
    for (const char* owner : {"", "KALM X", "KALM'--"}) {
        const TableReport r = countTableRows(f.session, {owner, "", 0}, stop);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_FALSE(lastTableUpdates(f.session, {owner, "", 0}).ok);
    }
    EXPECT_EQ(f.sc->transcript().size(), before);
}

TEST(RowCounts, StopEndsAfterTheRunningCountAndBreakCancelsIt)
{
    {
        ReplayFixture f;
        f.connect();
        expectTables(f, {db::Value::text("A"), db::Value::text("B")});
        expectCount(f, "A", 1);
        std::atomic<bool> stop{false};
        const TableReport r =
            countTableRows(f.session, {"KALM", "", 0}, stop, [&](const QString&, int, int) { stop = true; });
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.lines, QStringList{rowCountLine("A", 1)});
    }
    ReplayFixture f;
    f.connect();
    expectTables(f, {db::Value::text("A"), db::Value::text("B")});
    // The count block hangs until breakExecution cancels it.
    f.sc->expect(rowCountBlock()).blocks();
    std::atomic<bool> stop{false};
    TableReport r;
    QThread* worker = QThread::create([&] { r = countTableRows(f.session, {"KALM", "", 0}, stop); });
    worker->start();
    // Waits for the table list to be read, then gives the blocked count a moment to start before
    // breaking it.
    while (f.sc->transcript().size() < 3)
        QThread::msleep(5);
    QThread::msleep(20);
    f.session.breakExecution();
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    // A cancelled count yields no lines at all.
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.lines.isEmpty());
}

TEST(SchemaTotals, PlainSumAndAtomicReport)
{
    ReplayFixture f;
    f.connect();
    f.sc->expectMatch("(?s)^DECLARE.*dba_tables")
        .setsOut("RETVSEH", db::Value::integer(1500))
        .setsOut("RETTABEL", db::Value::integer(3));
    const SchemaTotals t = countAllRows(f.session);
    ASSERT_TRUE(t.ok) << t.message.toStdString();
    EXPECT_EQ(t.lines(), QStringList({"Tabel   : 3", "Zapisov : 1500"}));

    QTemporaryDir dir;
    const QString path = dir.filePath("counts.txt");
    // saveReport returns an empty string on success and a message when the file cannot be written.
    EXPECT_EQ(saveReport(path, "A\t\t\t         1\n"), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "A\t\t\t         1\n");
    EXPECT_FALSE(saveReport(dir.filePath("no/such/dir/x.txt"), "x").isEmpty());
}
