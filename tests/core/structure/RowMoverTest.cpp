/*
 * Tests moveRows, which moves rows of a damaged table into a new table, and createEmptyCopy, which
 * creates that table. Server keeps both tables in MemTables with pending changes, commit and
 * rollback. It answers the lock, the ROWID scan, the index scan, each per-row move block, commit
 * and rollback from those tables, and its knobs make chosen rows, the session or the commit fail.
 * Every case then checks the result's counts, that exactly the reported rows were committed into
 * the new table, and that the committed rows of both tables together are still the original rows.
 */
#include "core/structure/RowMover.h"

#include "MemTable.h"
#include "ReplayFixture.h"
#include "core/db/OraError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace vexa::structure {
namespace {

using test::MemTable;

QList<db::ColumnInfo> columns()
{
    // RID holds the text the handlers return as each row's ROWID; ID is the indexed key.
    return {{QStringLiteral("RID"), db::ColumnType::Text},
            {QStringLiteral("ID"), db::ColumnType::Number},
            {QStringLiteral("NAME"), db::ColumnType::Text}};
}

// A damaged table and its new table on the test instance, kept as the server would keep them: changes are
// pending until COMMIT, dropped by ROLLBACK and by a lost session. The handlers answer the statements the
// mover sends as Oracle would, from the tables' state; the knobs make single rows or calls fail.
struct Server {
    testing::ReplayFixture f;
    MemTable damaged{columns()};
    MemTable moved{columns()};
    std::vector<db::Row> original;
    std::set<QString> unreadable;  // rows in damaged blocks: a full scan stops there, their insert fails
    std::set<QString> insertFails; // the insert of this row fails (a constraint of the new table)
    std::set<QString> deleteNone;  // the delete of this row processes 0 rows
    int loseSessionAtBlock = 0;    // the n-th move block loses the session (1-based)
    bool commitFails = false;
    // Counts move blocks so far and is compared with loseSessionAtBlock.
    int blocks = 0;

    // `keys`: the ID of each row in table order; NULL for none.
    explicit Server(const std::vector<std::optional<int>>& keys)
    {
        // Row i gets RID "AAAR" plus its 1-based number padded to three digits, so the first row
        // is "AAAR001". An empty optional gives a NULL ID.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const QString rid = QStringLiteral("AAAR%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            damaged.insert({{QStringLiteral("RID"), db::Value::text(rid)},
                            {QStringLiteral("ID"), keys[i] ? db::Value::integer(*keys[i]) : db::Value()},
                            {QStringLiteral("NAME"), db::Value::text(QStringLiteral("row %1").arg(i + 1))}});
        }
        // The rows start committed, so a rollback later can never remove them, and original keeps
        // them for the final comparison.
        damaged.commit();
        moved.commit();
        original = damaged.rows();
        f.connect();
        auto& sc = *f.sc;
        // The lock is answered as a statement that processes no rows.
        sc.expect(QStringLiteral("lock table KALM.DAMAGED in exclusive mode nowait")).processes(0);
        sc.expect(QStringLiteral("select rowidtochar(rowid) from KALM.DAMAGED where rownum < :n"))
            .handle([this](const db::ReplayCall& c) {
                db::ReplayResponse r;
                // Answers "rownum < :n" by returning at most n-1 ROWIDs in table order: with n 5
                // it returns four.
                const qint64 n = c.bind(QStringLiteral("N"))->value.toInt();
                db::ResultSet rs;
                rs.columns = {{QStringLiteral("RID"), db::ColumnType::Text}};
                for (const db::Row& row : damaged.rows()) {
                    if (qint64(rs.rows.size()) >= n - 1)
                        break;
                    // Meeting an unreadable row before the limit fails the whole query, so a scan
                    // with beforeRow 6 and damage at row 3 returns nothing.
                    if (unreadable.count(row[0].toString())) {
                        r.error =
                            db::OraError(1578, QStringLiteral("ORA-01578: ORACLE data block corrupted"));
                        return r;
                    }
                    rs.rows.push_back({row[0]});
                }
                r.result = rs;
                return r;
            });
        // The index scan returns every non-null ID with its RID in ID order, including rows in
        // unreadable blocks. Rows with a NULL ID are never offered for moving.
        sc.expect(QStringLiteral("select /*+ INDEX(t PK_DAMAGED) */ t.ID, rowidtochar(t.rowid) from "
                                 "KALM.DAMAGED t where t.ID is not null"))
            .handle([this](const db::ReplayCall&) {
                // The index holds every key, also of rows whose table block is damaged.
                db::ResultSet all =
                    damaged.select([](const db::Row& r) { return !r[1].isNull(); },
                                   {QStringLiteral("ID"), QStringLiteral("RID")}, QStringLiteral("ID"));
                db::ReplayResponse r;
                r.result = all;
                return r;
            });
        // Matched by its prefix, since the ROWID comes in as the RID bind.
        sc.expectMatch(QStringLiteral("^declare v_moved integer := 0; begin savepoint vexa_move_row; insert "
                                      "into KALM\\.NEW_T select \\* from KALM\\.DAMAGED where rowid"))
            .handle([this](const db::ReplayCall& c) { return moveBlock(c); });
        sc.expect(QStringLiteral("commit")).handle([this](const db::ReplayCall&) {
            db::ReplayResponse r;
            // A failed commit drops both tables' pending changes before reporting ORA-02091, as
            // the server would.
            if (commitFails) {
                damaged.rollback();
                moved.rollback();
                r.error = db::OraError(2091, QStringLiteral("ORA-02091: transaction rolled back"));
                return r;
            }
            damaged.commit();
            moved.commit();
            return r;
        });
        sc.expect(QStringLiteral("rollback")).handle([this](const db::ReplayCall&) {
            damaged.rollback();
            moved.rollback();
            return db::ReplayResponse{};
        });
    }

    // Moves one ROWID inside a savepoint. On any failure both tables go back to the savepoint and
    // MOVED 0 with ERR is returned, so earlier moved rows stay pending; success returns MOVED 1
    // and a null ERR.
    db::ReplayResponse moveBlock(const db::ReplayCall& c)
    {
        db::ReplayResponse r;
        ++blocks;
        // The lost session takes all uncommitted moves with it, so nothing of this run is
        // committed.
        if (blocks == loseSessionAtBlock) {
            damaged.rollback();
            moved.rollback();
            r.lostSession = true;
            return r;
        }
        const QString rid = c.bind(QStringLiteral("RID"))->value.toString();
        damaged.savepoint(QStringLiteral("row"));
        moved.savepoint(QStringLiteral("row"));
        const auto back = [&](const QString& err) {
            damaged.rollbackTo(QStringLiteral("row"));
            moved.rollbackTo(QStringLiteral("row"));
            r.out["MOVED"] = db::Value::integer(0);
            r.out["ERR"] = db::Value::text(err);
            return r;
        };
        const MemTable::Predicate ofRow = damaged.where({{QStringLiteral("RID"), db::Value::text(rid)}});
        if (unreadable.count(rid))
            return back(QStringLiteral("ORA-01578: ORACLE data block corrupted"));
        if (insertFails.count(rid))
            return back(QStringLiteral("ORA-00001: unique constraint violated"));
        int inserted = 0;
        for (const db::Row& row : damaged.select(ofRow).rows) {
            moved.insert({{QStringLiteral("RID"), row[0]},
                          {QStringLiteral("ID"), row[1]},
                          {QStringLiteral("NAME"), row[2]}});
            ++inserted;
        }
        // The delete runs only after exactly one insert, and deleteNone forces it to count 0.
        // Anything but one insert and one delete counts as not moved.
        const int deleted = deleteNone.count(rid) ? 0 : (inserted == 1 ? damaged.remove(ofRow) : 0);
        if (inserted != 1 || deleted != 1)
            return back(QStringLiteral("the row of this ROWID was not found exactly once"));
        r.out["MOVED"] = db::Value::integer(1);
        r.out["ERR"] = db::Value();
        return r;
    }

    // The committed rows of both tables together are the original rows, each exactly once.
    void expectNothingLost() const
    {
        std::vector<QString> now;
        // Rows are compared as sorted "RID|ID|NAME" strings, so a row found in both tables or in
        // neither fails the check.
        for (const auto* rows : {&damaged.committedRows(), &moved.committedRows()})
            for (const db::Row& r : *rows)
                now.push_back(r[0].toString() + '|' + r[1].toString() + '|' + r[2].toString());
        std::vector<QString> before;
        for (const db::Row& r : original)
            before.push_back(r[0].toString() + '|' + r[1].toString() + '|' + r[2].toString());
        std::sort(now.begin(), now.end());
        std::sort(before.begin(), before.end());
        EXPECT_EQ(now, before);
    }
    qint64 committedMoved() const { return qint64(moved.committedRows().size()); }
};

// Selects the ROWID scan: with no index fields set, only rows before beforeRow are read.
MoveRequest firstRows(qint64 beforeRow)
{
    MoveRequest m;
    m.owner = QStringLiteral("KALM");
    m.table = QStringLiteral("DAMAGED");
    m.newTable = QStringLiteral("NEW_T");
    m.beforeRow = beforeRow;
    return m;
}

// Selects the index path: the index owner, name and columns make the rows come from the index
// scan, with beforeRow 0.
MoveRequest throughIndex()
{
    MoveRequest m = firstRows(0);
    m.indexOwner = QStringLiteral("KALM");
    m.indexName = QStringLiteral("PK_DAMAGED");
    m.indexColumns = {QStringLiteral("ID")};
    return m;
}

// IDs 10, 20, 30, one per row, with no NULLs.
std::vector<std::optional<int>> keys(int n)
{
    std::vector<std::optional<int>> k;
    for (int i = 1; i <= n; ++i)
        k.push_back(i * 10);
    return k;
}

TEST(RowMover, NoRowLostWhateverHappens)
{
    struct Case {
        const char* name;
        std::vector<std::optional<int>> keys;
        std::function<void(Server&)> setUp;
        bool index;
        qint64 beforeRow;
        int stopAfter; // End after this many rows (0: never)
        bool ok;
        qint64 moved;
        qint64 left;
    };
    // Marks rows by their 1-based numbers as unreadable, matching the RIDs the constructor made.
    const auto bad = [](std::vector<int> rows) {
        return [rows](Server& s) {
            for (int r : rows)
                s.unreadable.insert(QStringLiteral("AAAR%1").arg(r, 3, 10, QLatin1Char('0')));
        };
    };
    const auto rid = [](int r) { return QStringLiteral("AAAR%1").arg(r, 3, 10, QLatin1Char('0')); };
    // The last three numbers are the expected ok, moved and left. With keys 10, 20, 20, 20, 30 and
    // row 2 damaged, all five keys come from the index and row 2 fails, so 4 are moved and 1 is
    // left. In the NULL-keys case only the two keyed rows move and the others are not counted as
    // left.
    const std::vector<Case> cases = {
        {"damage at the first row, through the index", keys(6), bad({1}), true, 0, 0, true, 5, 1},
        {"damage in the middle, the rows before it", keys(9), bad({5}), false, 5, 0, true, 4, 0},
        {"damage in the middle, through the index", keys(9), bad({5}), true, 0, 0, true, 8, 1},
        {"damage at the last row, the rows before it", keys(7), bad({7}), false, 7, 0, true, 6, 0},
        {"damage at the last row, through the index", keys(7), bad({7}), true, 0, 0, true, 6, 1},
        {"no damage", keys(5), [](Server&) {}, true, 0, 0, true, 5, 0},
        {"duplicate index keys", {10, 20, 20, 20, 30}, bad({2}), true, 0, 0, true, 4, 1},
        {"NULL index keys stay where they are",
         {10, std::nullopt, 30, std::nullopt},
         [](Server&) {},
         true,
         0,
         0,
         true,
         2,
         0},
        {"an insert that fails", keys(5), [&](Server& s) { s.insertFails.insert(rid(3)); }, true, 0, 0, true,
         4, 1},
        {"a delete that processes no row", keys(5), [&](Server& s) { s.deleteNone.insert(rid(2)); }, false, 6,
         0, true, 4, 1},
        {"a lost session at row 3", keys(6), [](Server& s) { s.loseSessionAtBlock = 3; }, true, 0, 0, false,
         0, 0},
        {"a failed commit", keys(6), [](Server& s) { s.commitFails = true; }, true, 0, 0, false, 0, 0},
        {"End at row 3", keys(6), [](Server&) {}, true, 0, 3, true, 3, 0},
        {"a full scan that runs into the damage", keys(6), bad({3}), false, 6, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server s(c.keys);
        c.setUp(s);
        std::atomic<bool> stop{false};
        MoveProgress progress;
        // Stop is raised once moved plus left reaches stopAfter. With 3, the run ends after row 3
        // with all three moved and committed.
        progress.row = [&](qint64 moved, qint64 left) {
            if (c.stopAfter && moved + left == c.stopAfter)
                stop = true;
        };
        const MoveResult r =
            moveRows(s.f.session, c.index ? throughIndex() : firstRows(c.beforeRow), progress, stop);
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        EXPECT_EQ(r.moved, c.moved);
        EXPECT_EQ(r.left, c.left);
        // stopped must be true exactly in the case that set stopAfter.
        EXPECT_EQ(r.stopped, c.stopAfter > 0);
        EXPECT_EQ(s.committedMoved(), c.moved);
        // Any row left behind must come with the error of the first such row.
        if (c.left > 0) {
            EXPECT_FALSE(r.firstRowError.isEmpty());
        }
        s.expectNothingLost();
        // A failed run has to say that the tables are as they were, which expectNothingLost
        // confirms from the committed rows.
        if (!c.ok) {
            EXPECT_TRUE(r.message.contains(QStringLiteral("as they were"))) << r.message.toStdString();
        }
    }
}

TEST(RowMover, OneRoundTripPerRowAndOneCommit)
{
    Server s(keys(250));
    // Never raised, so all 250 rows move through the index.
    const std::atomic<bool> stop{false};
    const MoveResult r = moveRows(s.f.session, throughIndex(), {}, stop);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.moved, 250);
    int calls = 0;
    int commits = 0;
    for (const db::TranscriptEntry& e : s.f.sc->transcript()) {
        if (e.call == "execute" || e.call == "open" || e.call == "fetch")
            ++calls;
        if (e.sql.trimmed() == QLatin1String("commit"))
            ++commits;
    }
    // All rows move in one transaction, committed once at the end.
    EXPECT_EQ(commits, 1);
    // The lock, the read of the ROWIDs and the commit, besides one block per row.
    EXPECT_LE(calls, 250 + 4);
}

TEST(RowMover, CreateEmptyCopyChecksTheNewName)
{
    struct Case {
        QString typed;
        bool exists;
        bool ok;
    };
    // The typed name is uppercased before it is checked, so "new_t" creates NEW_T. An existing
    // table, a name that is not a plain identifier, the word "select" and an empty name are each
    // refused.
    for (const Case& c : std::vector<Case>{{QStringLiteral("new_t"), false, true},
                                           {QStringLiteral("NEW_T"), true, false},
                                           {QStringLiteral("x; drop table y"), false, false},
                                           {QStringLiteral("select"), false, false},
                                           {QString(), false, false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        testing::ReplayFixture f;
        f.connect();
        f.sc->expect(QStringLiteral(
                         "select table_name from all_tables where owner = :upor and table_name = :tabela"))
            .returns(testing::oneColumn(QStringLiteral("TABLE_NAME"),
                                        c.exists ? QList<db::Value>{db::Value::text(QStringLiteral("NEW_T"))}
                                                 : QList<db::Value>{}));
        // The copy takes the columns of the damaged table, and "where 1=0" keeps it empty.
        f.sc->expect(QStringLiteral("create table KALM.NEW_T as select * from KALM.DAMAGED where 1=0"))
            .processes(0);
        const CreateResult r =
            createEmptyCopy(f.session, QStringLiteral("KALM"), QStringLiteral("DAMAGED"), c.typed);
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        // The create statement is sent only when the name is accepted, never after a refusal.
        EXPECT_EQ(f.sc->executedSql().filter(QStringLiteral("create table")).size(), c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_FALSE(r.message.isEmpty());
        }
    }
}

} // namespace
} // namespace vexa::structure
