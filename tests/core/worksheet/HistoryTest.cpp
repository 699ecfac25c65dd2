/*
 * Tests the statement history. HistoryRing keeps 100 slots in memory, and loadHistory fills it
 * from VEXA_UTIL.VEXA_HIST, where slot 0 holds as text the pointer to the newest slot.
 * saveToHistory, deleteHistory and updateHistory send blocks that change that table. When the
 * pointer is not a number, loadHistory repairs it once and reads again. HistTable answers the
 * load, save and delete statements from an in-memory table, so a series of calls can be checked
 * against the rows they leave.
 */
#include "core/worksheet/History.h"

#include "MemTable.h"
#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/db/Statement.h"
#include "core/worksheet/Explain.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::ReplayFixture;

namespace {

// Sorted by slot, so the pointer row (slot 0) comes first.
const QString kLoadSql = "select * from vexa_util.vexa_hist\nwhere hist_user=:lastnik order by hist_zpst";
// Writes only the session user's slot 0, so a repair never touches another user's history.
const QString kRepairSql =
    "update vexa_util.vexa_hist set hist_ukaz=:ukaz\nwhere hist_user=user and hist_zpst=0";

// Builds a load reply: the pointer row as slot 0, then slots 1 to n, where n may be under 100.
db::ResultSet histRows(const QString& pointer, const std::vector<QString>& slots)
{
    db::ResultSet rs;
    rs.columns = {{"HIST_ZPST", db::ColumnType::Number}, {"HIST_UKAZ"}, {"HIST_USER"}};
    rs.rows.push_back({db::Value::integer(0), db::Value::text(pointer), db::Value::text("KALM")});
    for (std::size_t i = 0; i < slots.size(); ++i)
        rs.rows.push_back(
            {db::Value::integer(qint64(i) + 1), db::Value::text(slots[i]), db::Value::text("KALM")});
    return rs;
}

// Gives "s1" to "s<n>"; each text carries its slot number, so a test can tell where an entry came
// from.
std::vector<QString> numbered(int n, const QString& prefix = "s")
{
    std::vector<QString> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(prefix + QString::number(i));
    return out;
}

// VEXA_UTIL.VEXA_HIST kept in memory. The test instance cannot run PL/SQL, so the two blocks are modelled
// by their effect on the session user's rows (the session user is KALM):
//  - quPutInHistory: creates (0,'0') and the 100 empty slots when slot 0 is missing, advances the pointer
//    round the ring and writes :niz into the slot it points to;
//  - quDeleteHistory: walks from :zapUkaz towards the pointer round the end of the ring (ending at slot 100
//    when the pointer is 0), moving each next slot's text down, empties the slot it ends on, and steps the
//    pointer back (from 1 to 100 when slot 100 holds a text).
struct HistTable {
    test::MemTable t{{{"HIST_ZPST", db::ColumnType::Number}, {"HIST_UKAZ"}, {"HIST_USER"}}};
    QString user = "KALM";

    QString text(int slot) const
    {
        const db::ResultSet rs =
            t.select(t.where({{"HIST_ZPST", db::Value::integer(slot)}, {"HIST_USER", db::Value::text(user)}}),
                     {"HIST_UKAZ"});
        return rs.rows.empty() ? QString("<none>") : rs.rows[0][0].toString();
    }
    void set(int slot, const QString& value)
    {
        t.update(t.where({{"HIST_ZPST", db::Value::integer(slot)}, {"HIST_USER", db::Value::text(user)}}),
                 {{"HIST_UKAZ", db::Value::text(value)}});
    }
    // Lays down the pointer row and all 100 slots; slots past the given texts are empty.
    void fill(int pointer, const std::vector<QString>& slots)
    {
        t.insert({{"HIST_ZPST", db::Value::integer(0)},
                  {"HIST_UKAZ", db::Value::text(QString::number(pointer))},
                  {"HIST_USER", db::Value::text(user)}});
        for (int i = 1; i <= 100; ++i) {
            const QString s = i <= int(slots.size()) ? slots[std::size_t(i - 1)] : QString();
            t.insert({{"HIST_ZPST", db::Value::integer(i)},
                      {"HIST_UKAZ", db::Value::text(s)},
                      {"HIST_USER", db::Value::text(user)}});
        }
    }

    void attach(db::Scenario& sc)
    {
        // Returns every row of the bound user ordered by slot.
        sc.expect(kLoadSql).handle([this](const db::ReplayCall& c) {
            db::ReplayResponse r;
            r.result = t.select(t.where({{"HIST_USER", c.bind("LASTNIK")->value}}), {}, "HIST_ZPST");
            return r;
        });
        // On the first save the 101 rows are created with pointer 0. The pointer then moves one
        // on, wrapping 100 to 1 (0 becomes 1), and the bound text goes into that slot.
        sc.expect(putInHistorySql().join('\n')).handle([this](const db::ReplayCall& c) {
            if (text(0) == "<none>") {
                t.insert({{"HIST_ZPST", db::Value::integer(0)},
                          {"HIST_UKAZ", db::Value::text("0")},
                          {"HIST_USER", db::Value::text(user)}});
                for (int i = 1; i <= 100; ++i)
                    t.insert({{"HIST_ZPST", db::Value::integer(i)},
                              {"HIST_UKAZ", db::Value::text("")},
                              {"HIST_USER", db::Value::text(user)}});
            }
            int zadnji = text(0).toInt();
            zadnji = zadnji == 100 ? 1 : zadnji + 1;
            set(0, QString::number(zadnji));
            set(zadnji, c.bind("NIZ")->value.toString());
            return db::ReplayResponse{};
        });
        sc.expect(deleteHistorySql().join('\n')).handle([this](const db::ReplayCall& c) {
            int zad = text(0).toInt();
            int tek = int(c.bind("ZAPUKAZ")->value.toInt());
            if (tek >= 1 && tek <= 100) {
                for (int korak = 1; korak <= 100; ++korak) {
                    // Stops at the pointer, or at slot 100 when the pointer is 0; the 100-step
                    // loop ends the walk in any case.
                    if (tek == zad || (zad == 0 && tek == 100))
                        break;
                    // Wraps 100 to 1. Example: pointer 1, full ring, delete 50: slots 50 to 99
                    // take their successor's text and slot 100 takes slot 1's. The walk stops at
                    // 1, which is emptied, and the pointer steps to 0 and then to 100 because slot
                    // 100 is filled.
                    const int nasl = tek % 100 + 1;
                    set(tek, text(nasl));
                    tek = nasl;
                }
                set(tek, "");
                // A pointer of 0 is left as it is.
                if (zad > 0) {
                    --zad;
                    if (zad == 0 && !text(100).isEmpty())
                        zad = 100;
                    set(0, QString::number(zad));
                }
            }
            return db::ReplayResponse{};
        });
    }

    // The table's entries from the oldest to the newest: slots after the pointer, then up to the pointer.
    QStringList ringOrder() const
    {
        // Oldest first: with pointer 40 the order is slots 41 to 100, then 1 to 40, and empty
        // slots are skipped.
        const int p = text(0).toInt();
        QStringList out;
        for (int k = 1; k <= 100; ++k) {
            const QString s = text((p + k - 1) % 100 + 1);
            if (!s.isEmpty())
                out << s;
        }
        return out;
    }

    // The entries from the oldest to the newest as the ring in memory shows them after a load.
    static QStringList ringOrder(const HistoryRing& ring)
    {
        // After a load, slots 1 to 100 run from oldest to newest, so reading them in slot order
        // gives the same sequence as the table's ring order.
        QStringList out;
        for (int i = 1; i <= 100; ++i) {
            if (!ring.slot(i).isEmpty())
                out << ring.slot(i);
        }
        return out;
    }
};

} // namespace

// ---- The ring in memory --------------------------------------------------------------------------------

TEST(HistoryRing, StoreSkipsRepeatsAndWrapsAfterHundred)
{
    // Storing the text just stored is refused. With 100 stored, the 101st overwrites slot 1 while
    // slot 2 keeps its text, and slot numbers outside 1 to 100 read as empty.
    HistoryRing ring;
    EXPECT_TRUE(ring.store("a"));
    EXPECT_FALSE(ring.store("a"));
    EXPECT_TRUE(ring.store("b"));
    EXPECT_EQ(ring.iSQLUkazi(), 2);
    EXPECT_EQ(ring.iSkokSQLUkazi(), 2);

    ring.clear();
    for (int i = 1; i <= 100; ++i)
        ring.store(QString::number(i));
    EXPECT_EQ(ring.iSQLUkazi(), 100);
    ring.store("101st");
    EXPECT_EQ(ring.iSQLUkazi(), 1);
    EXPECT_EQ(ring.slot(1), "101st");
    EXPECT_EQ(ring.slot(2), "2");
    EXPECT_EQ(ring.slot(0), QString());
    EXPECT_EQ(ring.slot(101), QString());
}

TEST(HistoryRing, PreviousAndNextWrapAndStopAtEmptySlots)
{
    // previous and next return the text of the slot they move to, and return nullopt without
    // moving when that slot is empty; on a full ring they wrap between 100 and 1.
    HistoryRing ring;
    EXPECT_EQ(ring.previous(), std::nullopt); // an empty ring: nothing moves
    EXPECT_EQ(ring.iSkokSQLUkazi(), 0);

    ring.store("one");
    ring.store("two");
    EXPECT_EQ(ring.previous(), QString("one"));
    EXPECT_EQ(ring.previous(), std::nullopt); // slot 100 is empty: the shown slot stays 1
    EXPECT_EQ(ring.iSkokSQLUkazi(), 1);
    EXPECT_EQ(ring.next(), QString("two"));
    EXPECT_EQ(ring.next(), std::nullopt);

    ring.clear();
    for (int i = 1; i <= 100; ++i)
        ring.store(QString::number(i));
    EXPECT_EQ(ring.next(), QString("1")); // after 100 comes 1
    EXPECT_EQ(ring.previous(), QString("100"));
}

TEST(HistoryRing, LoadPutsTheNewestIntoSlotHundred)
{
    // The load replaces what the ring held. Entries after the pointer move to the start (slots 4
    // to 6 into 1 to 3) and those up to the pointer go to the end, the newest in slot 100 (1 to 3
    // into 98 to 100). Browsing back starts at slot 100.
    HistoryRing ring;
    ring.store("stale");
    // Pointer 3: slots 4..6 are the older entries; slot 7 is empty, so slot 8 (never reached) is not loaded.
    ring.load(3, {{1, "s1"}, {2, "s2"}, {3, "s3"}, {4, "s4"}, {5, "s5"}, {6, "s6"}, {7, ""}, {8, "old8"}});
    EXPECT_EQ(ring.slot(1), "s4");
    EXPECT_EQ(ring.slot(3), "s6");
    EXPECT_EQ(ring.slot(4), QString());
    EXPECT_EQ(ring.slot(98), "s1");
    EXPECT_EQ(ring.slot(100), "s3");
    EXPECT_EQ(HistTable::ringOrder(ring), QStringList({"s4", "s5", "s6", "s1", "s2", "s3"}));
    EXPECT_EQ(ring.previous(), QString("s3"));
    EXPECT_EQ(ring.previous(), QString("s2"));
}

// ---- Loading from the table --------------------------------------------------------------------------

TEST(LoadHistory, PointerInTheMiddleOfTheRing)
{
    // Slots 41 to 100 land in 1 to 60 and slots 1 to 40 in 61 to 100, so the newest, s40, sits in
    // slot 100 and is the first previous.
    ReplayFixture f;
    std::vector<QString> slots = numbered(100);
    f.sc->expect(kLoadSql).withBind("LASTNIK", db::Value::text("KALM")).returns(histRows("40", slots));
    f.connect();
    HistoryRing ring;
    const HistoryLoad r = loadHistory(f.session, "kalm", ring);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.repaired);
    EXPECT_EQ(r.pointer, 40);
    EXPECT_TRUE(r.enableBrowse);
    EXPECT_EQ(ring.slot(1), "s41");
    EXPECT_EQ(ring.slot(60), "s100");
    EXPECT_EQ(ring.slot(61), "s1");
    EXPECT_EQ(ring.slot(100), "s40");
    EXPECT_EQ(ring.previous(), QString("s40"));
}

// The pointer "x1" is not a number, so the repair writes the last slot before the first empty one
// and the history is read again. Example: s1 to s5 then an empty slot gives "5", and an empty slot
// 1 gives "" and pointer 0. No repair is written when no slot is empty, or when the history
// belongs to a user other than the session's.
TEST(LoadHistory, PointerThatIsNotANumberIsRepairedOnce)
{
    const struct {
        const char* what;
        QString owner;
        std::vector<QString> slots;
        QString written; // the repair's value; "-" when no repair may be written
        int pointer;
    } cases[] = {
        {"first empty after five", "KALM", {"s1", "s2", "s3", "s4", "s5", ""}, "5", 5},
        {"slot 1 empty", "KALM", {"", "s2"}, "", 0},
        {"no empty slot: nothing to write, loads as 0", "KALM", numbered(100), "-", 0},
        {"another user's history: the session user's row is not touched", "DUZEZO", {"s1", ""}, "-", 0},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        auto& load = f.sc->expect(kLoadSql)
                         .withBind("LASTNIK", db::Value::text(c.owner))
                         .returns(histRows("x1", c.slots));
        // A repair means a second open, served by the next reply, and one commit.
        if (c.written != "-") {
            load.then().returns(histRows(c.written, c.slots));
            f.sc->expect(kRepairSql).withBind("UKAZ", db::Value::text(c.written)).processes(1);
        }
        f.connect("KALM");
        HistoryRing ring;
        const HistoryLoad r = loadHistory(f.session, c.owner, ring);
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.repaired, c.written != "-") << c.what;
        EXPECT_EQ(r.pointer, c.pointer) << c.what;
        const QStringList calls = f.calls();
        EXPECT_EQ(calls.count("commit"), c.written != "-" ? 1 : 0) << c.what;
        EXPECT_EQ(calls.count("open"), c.written != "-" ? 2 : 1) << c.what;
        EXPECT_TRUE(f.sc->unusedRules().isEmpty()) << c.what << f.sc->unusedRules().join('\n').toStdString();
    }
}

TEST(LoadHistory, PointerThatStaysUnreadableEndsTheLoad)
{
    ReplayFixture f;
    // The repair's update reaches no row (the pointer row belongs to nobody the session can write).
    f.sc->expect(kLoadSql).returns(histRows("zz", {"s1", ""}));
    // Although the repair reaches no row, the load still ends ok after reading once more, with
    // pointer 0, browsing off and the texts already read kept.
    f.sc->expect(kRepairSql).processes(0);
    f.connect();
    HistoryRing ring;
    const HistoryLoad r = loadHistory(f.session, "KALM", ring);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pointer, 0);
    EXPECT_FALSE(r.enableBrowse);
    EXPECT_EQ(f.calls().count("open"), 2);
    EXPECT_EQ(ring.slot(1), "s1");
}

// A missing table gives the history error text, a newline and the server error, and leaves the
// ring untouched; a user with no rows loads fine with 0 rows and also leaves it untouched.
TEST(LoadHistory, MissingTableAndEmptyHistory)
{
    ReplayFixture f;
    f.sc->expect(kLoadSql)
        .withBind("LASTNIK", db::Value::text("KALM"))
        .fails(942, "ORA-00942: table or view does not exist");
    f.sc->expect(kLoadSql).withBind("LASTNIK", db::Value::text("NOBODY")).returns(histRows("0", {}));
    f.connect();
    HistoryRing ring;
    ring.store("kept");
    HistoryLoad r = loadHistory(f.session, "KALM", ring);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "NO HISTORY TABLE (VEXA_UTIL.VEXA_HIST) DEFINED\nORA-00942: table or view does not exist");
    EXPECT_EQ(ring.slot(1), "kept");

    db::ResultSet none = histRows("0", {});
    none.rows.clear();
    // The owner is upper-cased before binding, so "empty" is bound as EMPTY.
    f.sc->expect(kLoadSql).withBind("LASTNIK", db::Value::text("EMPTY")).returns(none);
    r = loadHistory(f.session, "empty", ring);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(ring.slot(1), "kept");
}

// ---- The saved history ----------------------------------------------------------------------------------

TEST(SaveToHistory, FirstSaveCreatesTheUsersRowsAndTheRingWraps)
{
    // The first save creates the 101 rows and commits once. 100 more saves wrap the pointer back
    // to 1, so "stmt 101" replaces the first text in slot 1 while slot 2 still holds "stmt 2".
    // After loading, previous returns the newest text, then the one before it.
    ReplayFixture f;
    HistTable h;
    h.attach(*f.sc);
    f.connect();
    saveToHistory(f.session, "select 1 from dual");
    EXPECT_EQ(h.t.rows().size(), 101u);
    EXPECT_EQ(h.text(0), "1");
    EXPECT_EQ(h.text(1), "select 1 from dual");
    EXPECT_EQ(h.text(2), "");
    EXPECT_EQ(h.text(100), "");
    EXPECT_EQ(f.calls().count("commit"), 1);
    EXPECT_EQ(f.bindValue("quPutInHistory", "NIZ"), "<unbound>"); // the block is sent as it stands
    EXPECT_EQ(f.bindValue("for update", "NIZ"), "select 1 from dual");

    for (int i = 2; i <= 101; ++i)
        saveToHistory(f.session, QStringLiteral("stmt %1").arg(i));
    EXPECT_EQ(h.t.rows().size(), 101u);
    EXPECT_EQ(h.text(0), "1");
    EXPECT_EQ(h.text(1), "stmt 101");
    EXPECT_EQ(h.text(2), "stmt 2");

    HistoryRing ring;
    const HistoryLoad r = loadHistory(f.session, "KALM", ring);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ring.previous(), QString("stmt 101"));
    EXPECT_EQ(ring.previous(), QString("stmt 100"));
}

// deleteHistory binds the slot as :zapUkaz and does not commit. Each case loads the ring, removes
// the deleted text from its oldest-to-newest list, and compares that list with the table read
// round the ring. Example "first slot, ring turned": with pointer 1, deleting slot 1 stops the
// walk at once, empties slot 1, and steps the pointer back to 100 because slot 100 is filled.
TEST(DeleteHistory, RemovesTheEntryWhereverItLiesInTheRing)
{
    const struct {
        const char* what;
        int pointer;
        int filled; // slots 1..filled hold "s<slot>"
        int slot;   // the one deleted
        int newPointer;
    } cases[] = {
        {"before the pointer", 5, 5, 2, 4},
        {"the pointer itself", 5, 5, 5, 4},
        {"after the pointer, previous turn", 40, 100, 70, 39},
        {"last slot of the previous turn", 40, 100, 100, 39},
        {"first slot, ring turned", 1, 100, 1, 100},
        {"after the pointer at 1", 1, 100, 50, 100},
        {"only entry", 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        HistTable h;
        h.attach(*f.sc);
        h.fill(c.pointer, numbered(c.filled));
        f.connect();

        HistoryRing before;
        ASSERT_TRUE(loadHistory(f.session, "KALM", before).ok);
        QStringList expected = HistTable::ringOrder(before);
        ASSERT_TRUE(expected.removeOne("s" + QString::number(c.slot))) << c.what;

        deleteHistory(f.session, c.slot);
        EXPECT_EQ(f.calls().count("commit"), 0) << c.what;
        EXPECT_EQ(f.bindValue("zapUkaz", "ZAPUKAZ"), QString::number(c.slot)) << c.what;
        EXPECT_EQ(h.text(0), QString::number(c.newPointer)) << c.what;

        // The table read round the ring from the slot after the pointer: every entry but the deleted
        // one, oldest first.
        EXPECT_EQ(h.ringOrder(), expected) << c.what;
    }

    // The block walks round the end of the ring and is bounded, so it ends whatever the pointer says.
    const QString block = deleteHistorySql().join('\n');
    // These checks tie the block's text to the model above: a loop of at most 100 steps, the same
    // wrap from 100 to 1 and the bound start slot.
    EXPECT_TRUE(block.contains("FOR korak IN 1..100 LOOP"));
    EXPECT_TRUE(block.contains("naslUkaz:=MOD(tekUkaz,100)+1;"));
    EXPECT_TRUE(block.contains("tekUkaz INTEGER:= :zapUkaz;"));
}

// updateHistory binds the text and slot and leaves the transaction open, which
// mustCloseTransactionFirst then reports; openHistoryList binds the owner upper-cased.
TEST(UpdateHistory, BindsTheTextAndSlotWithoutCommit)
{
    ReplayFixture f;
    f.sc->expect(updateHistorySql().join('\n'))
        .withBind("UKAZ", db::Value::text("select 'a' from dual"))
        .withBind("ZAPST", db::Value::integer(7))
        .processes(1);
    f.sc->expect(historyListSql().join('\n'))
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(histRows("7", {}));
    f.connect();
    updateHistory(f.session, 7, "select 'a' from dual");
    EXPECT_TRUE(f.session.inTransaction());
    EXPECT_TRUE(mustCloseTransactionFirst(f.session));
    EXPECT_EQ(f.calls().count("commit"), 0);

    db::Query q(f.session);
    openHistoryList(q, "kalm");
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(f.sc->unusedRules().isEmpty());
}

TEST(HistoryTexts, BothLanguages)
{
    // TextsApp starts in English, and the test switches back to English at the end so later tests
    // see the English texts.
    test::TextsApp texts;
    EXPECT_EQ(nizErrHist(), "NO HISTORY TABLE (VEXA_UTIL.VEXA_HIST) DEFINED");
    EXPECT_EQ(nizErrExp(), "FIRST CLOSE CURRENT TRANSACTION!");
    EXPECT_EQ(nizErrOn(), "ERROR ON:");
    ASSERT_TRUE(texts.slovenian());
    EXPECT_EQ(nizErrHist(), "Tabela za zgodovino ne obstaja (VEXA_UTIL.VEXA_HIST)");
    EXPECT_EQ(nizErrExp(), "Najprej zapri trenutno transakcijo!");
    EXPECT_EQ(nizErrOn(), "Napaka na:");
    texts.english();
}
