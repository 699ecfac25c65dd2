/*
 * Tests for editing query results in place. targetOf works out from a query's text and its result
 * columns the single table DML may name, the table column behind each result column ("" when it
 * cannot be edited) and where ROWID sits. RowEdits gathers cell edits, deletes and inserts keyed
 * by rowid and sends them through a session, while refreshSql and refreshRow read one row again by
 * rowid. The apply tests script replies on a ReplayFixture, then check the SQL sent, its binds and
 * the session calls in order.
 */
#include "core/worksheet/EditableRows.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::ReplayFixture;

namespace {

// Builds result columns: one named ROWID gets the RowId type, which targetOf needs to find row
// identity, and all others are Text.
QList<db::ColumnInfo> cols(std::initializer_list<const char*> names)
{
    QList<db::ColumnInfo> out;
    for (const char* n : names)
        out.append({n, QString(n) == "ROWID" ? db::ColumnType::RowId : db::ColumnType::Text});
    return out;
}

// Aliased single-table query whose columns are ROWID, A and B: column 0 is the rowid, and columns
// 1 and 2 map to A and B.
const QString kEmp = "select e.rowid, e.a, e.b from kalm.emp e where e.a > 0";

EditTarget empTarget()
{
    return targetOf(kEmp, cols({"ROWID", "A", "B"}));
}

// Returns "<unbound>" when the entry has no bind of that name, so a missing bind fails the
// comparison instead of matching an empty value.
QString bind(const db::TranscriptEntry& e, const QString& name)
{
    for (const db::BindValue& b : e.binds) {
        if (b.name == name)
            return b.value.toString();
    }
    return "<unbound>";
}

} // namespace

// Each case gives the expected DML table name, per-column names and rowid index. An expression
// maps to "" even with a column alias, and an alias over a plain column maps back to that column
// (x to D). Unquoted names are upper-cased and quoted ones stay quoted, while star columns whose
// names are not plain upper-case identifiers get quoted.
TEST(EditTarget, FindsTheSingleTableAndItsRealColumns)
{
    const struct {
        const char* what;
        QString sql;
        QList<db::ColumnInfo> columns;
        QString dmlName;
        QStringList names;
        int rowId;
    } cases[] = {
        {"alias, expression and column alias",
         "select e.rowid, e.a, e.b+1 c, e.d as x from kalm.emp e where e.a=1",
         cols({"ROWID", "A", "C", "X"}),
         "KALM.EMP",
         {"", "A", "", "D"},
         0},
        {"live form without alias",
         "select xxx.*,rowid from emp xxx",
         cols({"A", "B", "ROWID"}),
         "EMP",
         {"A", "B", ""},
         2},
        {"quoted names",
         "select a, \"Mixed Col\", rowid from \"My Tab\" order by 1",
         cols({"A", "Mixed Col", "ROWID"}),
         "\"My Tab\"",
         {"A", "\"Mixed Col\"", ""},
         2},
        {"star columns with odd names are quoted",
         "select t.rowid, t.* from scott.t",
         cols({"ROWID", "A", "lower", "X Y"}),
         "SCOTT.T",
         {"", "A", "\"lower\"", "\"X Y\""},
         0},
        {"function and literal are not editable",
         "select rowid, upper(a), 'k', nvl(b,0) b from emp",
         cols({"ROWID", "UPPER(A)", "'K'", "B"}),
         "EMP",
         {"", "", "", ""},
         0},
        {"comments are skipped",
         "select /* c */ e.rowid, e.a -- x\n from emp e\n-- end",
         cols({"ROWID", "A"}),
         "EMP",
         {"", "A"},
         0},
    };
    for (const auto& c : cases) {
        const EditTarget t = targetOf(c.sql, c.columns);
        ASSERT_TRUE(t.ok) << c.what << ": " << t.error.toStdString();
        EXPECT_EQ(t.dmlName, c.dmlName) << c.what;
        EXPECT_EQ(t.columnNames, c.names) << c.what;
        EXPECT_EQ(t.rowIdColumn, c.rowId) << c.what;
    }
}

// Each shape where a single table and a true rowid cannot be told apart is refused with a
// non-empty error; in the last case the ROWID column comes from "select *", not from the rowid
// pseudo-column.
TEST(EditTarget, RefusesWhatItCannotTell)
{
    const struct {
        const char* what;
        QString sql;
        QList<db::ColumnInfo> columns;
    } cases[] = {
        {"several tables", "select e.rowid, e.a from emp e, dept d", cols({"ROWID", "A"})},
        {"join", "select e.rowid, e.a from emp e join dept d on d.id=e.d", cols({"ROWID", "A"})},
        {"subquery", "select rowid, a from (select rowid, a from emp)", cols({"ROWID", "A"})},
        {"database link", "select rowid, a from emp@far", cols({"ROWID", "A"})},
        {"distinct", "select distinct rowid, a from emp", cols({"ROWID", "A"})},
        {"union", "select rowid, a from emp union select rowid, a from emp2", cols({"ROWID", "A"})},
        {"no rowid", "select a from emp", cols({"A"})},
        {"columns do not match", "select rowid, a from emp", cols({"ROWID", "A", "B"})},
        {"table name that is no name", "select rowid, a from emp-x", cols({"ROWID", "A"})},
        {"reserved word as table", "select rowid, a from select", cols({"ROWID", "A"})},
        {"not a query", "update emp set a = 1", cols({"ROWID"})},
        {"a UROWID column is no row identity", "select * from emp", cols({"A", "ROWID"})},
    };
    for (const auto& c : cases) {
        const EditTarget t = targetOf(c.sql, c.columns);
        EXPECT_FALSE(t.ok) << c.what;
        EXPECT_FALSE(t.error.isEmpty()) << c.what;
    }
}

// Writing the same cell twice keeps only the last value. Two cells of one row make one update
// ordered by column, and pendingUpdates counts rows, not cells.
TEST(RowEdits, EditedCellIsUpdatedByRowidWithBindsThenCommitted)
{
    ReplayFixture f;
    // Values travel as binds, so text holding a quote and a comment marker reaches the server
    // unchanged and never enters the statement; db::Value() is bound as null.
    f.sc->expect("update KALM.EMP set A=:v1,B=:v2 where rowid=:rid")
        .withBind("V1", db::Value::text("x'; drop table emp --"))
        .withBind("V2", db::Value())
        .withBind("RID", db::Value::text("AAAR1"))
        .processes(1);
    f.connect();
    RowEdits edits;
    edits.setValue("AAAR1", 1, db::Value::text("first"));
    edits.setValue("AAAR1", 1, db::Value::text("x'; drop table emp --"));
    edits.setValue("AAAR1", 2, db::Value());
    EXPECT_EQ(edits.pendingUpdates(), 1);
    const ApplyResult r = edits.apply(f.session, empTarget());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.updated, 1);
    EXPECT_FALSE(edits.hasChanges());
    // After success there is one transaction check, one execute and one commit, and no edits are
    // left pending.
    EXPECT_EQ(f.calls(), QStringList({"connect", "inTransaction", "execute", "commit"}));
    EXPECT_TRUE(f.sc->unusedRules().isEmpty());
}

// Statements go out deletes first, then updates, then inserts, one per row.
TEST(RowEdits, DeletesThenUpdatesThenInsertsOneStatementPerRow)
{
    ReplayFixture f;
    f.sc->expectMatch("^(update|delete|insert) ").processes(1);
    f.connect();
    RowEdits edits;
    edits.insertRow({{1, db::Value::text("new")}, {2, db::Value::integer(5)}});
    edits.setValue("R2", 2, db::Value::text("b2"));
    edits.setValue("R3", 1, db::Value::text("gone anyway"));
    // Deleting R3 drops its earlier cell edit, and the edit made after the delete is ignored, so
    // the only update left is R2's.
    edits.deleteRow("R3");
    edits.setValue("R3", 1, db::Value::text("ignored"));
    EXPECT_EQ(edits.pendingUpdates(), 1);
    EXPECT_EQ(edits.pendingDeletes(), 1);
    EXPECT_EQ(edits.pendingInserts(), 1);
    const ApplyResult r = edits.apply(f.session, empTarget());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The insert names only the columns given to insertRow (indexes 1 and 2, so A and B) and the
    // update only the edited cell, each numbering its binds from v1.
    EXPECT_EQ(f.sc->executedSql(), QStringList({"delete from KALM.EMP where rowid=:rid",
                                                "update KALM.EMP set B=:v1 where rowid=:rid",
                                                "insert into KALM.EMP (A,B) values (:v1,:v2)"}));
    const auto t = f.sc->transcript();
    // Transcript entries 2, 3 and 4 are read as the delete, update and insert in that order; the
    // integer 5 is bound and reads back as "5".
    EXPECT_EQ(bind(t[2], "RID"), "R3");
    EXPECT_EQ(bind(t[3], "RID"), "R2");
    EXPECT_EQ(bind(t[4], "V2"), "5");
}

// One apply holds a delete that succeeds and an update that fails, either by touching no row
// because its rowid is gone or by a server error. The whole apply is undone. Without earlier work
// the transaction is rolled back; with earlier uncommitted work only a savepoint rollback runs, so
// that work stays in the open transaction. No commit runs, the delete is not counted, and both
// edits stay pending.
TEST(RowEdits, FailedRowIsReportedUndoneAndKept)
{
    const struct {
        const char* what;
        bool earlierWork; // the session already held uncommitted work
        bool rowGone;
    } cases[] = {
        {"rowid gone", false, true},
        {"server refuses", false, false},
        {"rowid gone, earlier work kept", true, true},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        f.sc->expect("update other set x=1").processes(1);
        f.sc->expect("delete from KALM.EMP where rowid=:rid")
            .withBind("RID", db::Value::text("R1"))
            .processes(1);
        auto& upd = f.sc->expect("update KALM.EMP set A=:v1 where rowid=:rid");
        if (c.rowGone)
            upd.processes(0);
        else
            upd.fails(1407, "ORA-01407: cannot update (\"KALM\".\"EMP\".\"A\") to NULL");
        // Both savepoint statements are allowed in every case; the checks below tell whether the
        // rollback to it was sent.
        f.sc->expect("savepoint vexa_row_edits");
        f.sc->expect("rollback to savepoint vexa_row_edits");
        f.connect();
        if (c.earlierWork) {
            db::Statement st(f.session);
            st.setSql("update other set x=1");
            st.execute();
        }
        RowEdits edits;
        edits.deleteRow("R1");
        edits.setValue("R9", 1, db::Value());
        const ApplyResult r = edits.apply(f.session, empTarget());
        EXPECT_FALSE(r.ok) << c.what;
        ASSERT_TRUE(r.failure.has_value()) << c.what;
        EXPECT_EQ(r.failure->kind, ApplyFailure::Kind::Update) << c.what;
        EXPECT_EQ(r.failure->rowId, "R9") << c.what;
        // An update touching zero rows is reported with rowGoneText for its rowid, and a server
        // error with the server's own text.
        EXPECT_EQ(r.error,
                  c.rowGone ? rowGoneText("R9") : "ORA-01407: cannot update (\"KALM\".\"EMP\".\"A\") to NULL")
            << c.what;
        EXPECT_EQ(r.deleted, 0) << c.what;
        // Nothing is lost: both edits wait for the user to fix or drop them.
        EXPECT_TRUE(edits.isDeleted("R1")) << c.what;
        EXPECT_EQ(edits.editedValue("R9", 1), db::Value()) << c.what;
        const QStringList calls = f.calls();
        EXPECT_EQ(calls.count("commit"), 0) << c.what;
        EXPECT_EQ(calls.count("rollback"), c.earlierWork ? 0 : 1) << c.what;
        EXPECT_EQ(f.sc->executedSql().contains("rollback to savepoint vexa_row_edits"), c.earlierWork)
            << c.what;
        EXPECT_EQ(f.session.inTransaction(), c.earlierWork) << c.what;

        // revert drops every pending change, including the ones kept after the failure.
        edits.revert();
        EXPECT_FALSE(edits.hasChanges()) << c.what;
        EXPECT_EQ(edits.editedValue("R9", 1), std::nullopt) << c.what;
    }
}

// A cell in the rowid column (column 0, which the message calls column 1) and a target with no
// rowid are both refused before any SQL is sent, and the edits stay pending. An empty RowEdits
// succeeds without touching the session, not even for the transaction check.
TEST(RowEdits, RefusesBeforeSendingAnything)
{
    ReplayFixture f;
    f.connect();
    RowEdits edits;
    edits.setValue("R1", 0, db::Value::text("rowid is not a column"));
    ApplyResult r = edits.apply(f.session, empTarget());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Column 1 of the result cannot be edited.");
    r = edits.apply(f.session, targetOf("select a from emp", cols({"A"})));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(f.sc->executedSql().isEmpty());
    EXPECT_TRUE(edits.hasChanges());

    RowEdits none;
    EXPECT_TRUE(none.apply(f.session, empTarget()).ok);
    EXPECT_EQ(f.calls(), QStringList({"connect"}));
}

// refreshSql keeps the select list and FROM clause, drops the WHERE, ORDER BY and FOR UPDATE
// tails, and appends a rowid condition on the alias or table name, upper-cased unless quoted; a
// query over two tables gives nullopt.
TEST(RefreshRow, ReadsTheRowAgainByRowidFromTheTable)
{
    EXPECT_EQ(refreshSql("select e.rowid, e.a from kalm.emp e where e.a > 0 order by 1"),
              QString("select e.rowid, e.a from kalm.emp e\nwhere E.rowid = :rid"));
    // The trailing line comment is kept, and the newline before "where" stops it from swallowing
    // the condition.
    EXPECT_EQ(refreshSql("select a, rowid from emp -- all"),
              QString("select a, rowid from emp -- all\nwhere EMP.rowid = :rid"));
    EXPECT_EQ(refreshSql("select a, rowid from \"T\" for update"),
              QString("select a, rowid from \"T\"\nwhere \"T\".rowid = :rid"));
    EXPECT_EQ(refreshSql("select a from emp, dept"), std::nullopt);

    ReplayFixture f;
    db::ResultSet rs;
    rs.columns = cols({"ROWID", "A", "B"});
    rs.rows = {{db::Value::text("R1"), db::Value::text("a1"), db::Value::text("b1")}};
    const QString sql = "select e.rowid, e.a, e.b from kalm.emp e\nwhere E.rowid = :rid";
    f.sc->expect(sql).withBind("RID", db::Value::text("R1")).returns(rs);
    rs.rows.clear();
    f.sc->expect(sql).withBind("RID", db::Value::text("R2")).returns(rs);
    f.connect();
    // A found row comes back whole, a rowid with no row gives nullopt, and a query refreshSql
    // cannot rewrite makes refreshRow throw OraError.
    const std::optional<db::Row> row = refreshRow(f.session, kEmp, "R1");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ((*row)[1].toString(), "a1");
    EXPECT_EQ(refreshRow(f.session, kEmp, "R2"), std::nullopt);
    EXPECT_THROW(refreshRow(f.session, "select a from emp e join d on 1=1", "R1"), db::OraError);
}
