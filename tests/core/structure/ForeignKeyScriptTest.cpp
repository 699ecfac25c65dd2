/*
 * Tests the foreign-key tools against a replayed session and against in-memory keys.
 * readForeignKeys reads dictionary rows, one per key column, and folds them into ForeignKey
 * records. createForeignKeySql and buildForeignKeyScript turn those records into a forward script
 * and a back script. saveBackScript writes a back script into a folder, runScript executes a
 * script one statement at a time, and compareKeys compares the keys after a back run with the keys
 * from before it. Each fixture expectation fixes the SQL text and binds that a call must send.
 */
#include "core/structure/ForeignKeyScript.h"

#include "ReplayFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;
using vexa::testing::ReplayFixture;

namespace {

// Builds a result set with the twelve columns of the foreign-key query and every value stored as
// text, so each test row must list its values in exactly this column order, with POSITION given as
// text too (for example "1").
db::ResultSet fkRows(const std::vector<std::vector<QString>>& rows)
{
    db::ResultSet rs;
    for (const char* c :
         {"OWNER", "TABLE_NAME", "CONSTRAINT_NAME", "R_OWNER", "R_CONSTRAINT_NAME", "DELETE_RULE",
          "DEFERRABLE", "DEFERRED", "STATUS", "VALIDATED", "COLUMN_NAME", "POSITION"})
        rs.columns.push_back({c});
    for (const auto& r : rows) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// Every key built here references KALM.PAR(A,B,C) through PAR_PK, and validated follows status, so
// a DISABLED key is also NOT VALIDATED.
ForeignKey key(const QString& owner, const QString& table, const QString& name, const QStringList& cols,
               const QString& status = "ENABLED", const QString& rule = "NO ACTION")
{
    ForeignKey k;
    k.owner = owner;
    k.table = table;
    k.name = name;
    k.columns = cols;
    k.refOwner = "KALM";
    k.refTable = "PAR";
    k.refConstraint = "PAR_PK";
    k.refColumns = {"A", "B", "C"};
    k.deleteRule = rule;
    k.deferrable = "NOT DEFERRABLE";
    k.deferred = "IMMEDIATE";
    k.status = status;
    k.validated = status == "ENABLED" ? "VALIDATED" : "NOT VALIDATED";
    return k;
}

} // namespace

TEST(ForeignKeyScript, ReadsKeysOfEveryOwnerWithTheirOptions)
{
    ReplayFixture f;
    f.connect();
    // The referenced key's columns come from a separate query bound to the referencing owner;
    // POSITION is left null, and the expected A,B,C follow the row order.
    db::ResultSet refCols;
    refCols.columns = {{"CONSTRAINT_NAME"}, {"COLUMN_NAME"}, {"POSITION"}};
    for (const char* c : {"A", "B", "C"})
        refCols.rows.push_back({db::Value::text("PAR_PK"), db::Value::text(c), db::Value()});
    f.sc->expect(referencedColumnsSql()).withBind("upor", db::Value::text("KALM")).returns(refCols);
    // The three CH2_FK rows (positions 1 to 3) must fold into one key with columns X,Y,Z, and the
    // single CH1_FK row gives a second key, so two keys result.
    f.sc->expect(allForeignKeysSql())
        .withBind("tabela", db::Value::text("PAR"))
        .returns(fkRows({
            {"DUZEZO", "CH2", "CH2_FK", "KALM", "PAR_PK", "CASCADE", "DEFERRABLE", "DEFERRED", "ENABLED",
             "VALIDATED", "X", "1"},
            {"DUZEZO", "CH2", "CH2_FK", "KALM", "PAR_PK", "CASCADE", "DEFERRABLE", "DEFERRED", "ENABLED",
             "VALIDATED", "Y", "2"},
            {"DUZEZO", "CH2", "CH2_FK", "KALM", "PAR_PK", "CASCADE", "DEFERRABLE", "DEFERRED", "ENABLED",
             "VALIDATED", "Z", "3"},
            {"KALM", "CH1", "CH1_FK", "KALM", "PAR_PK", "SET NULL", "NOT DEFERRABLE", "IMMEDIATE", "DISABLED",
             "NOT VALIDATED", "P", "1"},
        }));
    const ForeignKeyRead r = readForeignKeys(f.session, "KALM", "PAR");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Keys owned by DUZEZO come back alongside KALM's, so the read is not limited to the owner of
    // the referenced table.
    ASSERT_EQ(r.keys.size(), 2u);
    EXPECT_EQ(r.keys[0].owner, "DUZEZO");
    EXPECT_EQ(r.keys[0].columns, QStringList({"X", "Y", "Z"}));
    EXPECT_EQ(r.keys[0].refColumns, QStringList({"A", "B", "C"}));
    EXPECT_EQ(
        createForeignKeySql(r.keys[0]),
        "alter table DUZEZO.CH2 add constraint \"CH2_FK\" foreign key(X,Y,Z) references KALM.PAR(A,B,C) "
        "on delete cascade deferrable initially deferred");
    // A disabled key ends with "disable", and NOT DEFERRABLE with IMMEDIATE adds no deferrable
    // clause.
    EXPECT_EQ(createForeignKeySql(r.keys[1]),
              "alter table KALM.CH1 add constraint \"CH1_FK\" foreign key(P) references KALM.PAR(A,B,C) "
              "on delete set null disable");
}

TEST(ForeignKeyScript, DropAndDisableModes)
{
    const std::vector<ForeignKey> keys = {
        key("KALM", "CH", "CH_FK", {"A1", "B1", "C1"}, "ENABLED", "CASCADE"),
        key("DUZEZO", "Old", "OLD_FK", {"A", "B", "C"}, "DISABLED"),
    };
    // With true, forward drops each key and back re-creates it in full; each statement ends with
    // CRLF, a slash line and CRLF, and the mixed-case table Old is quoted while upper-case names
    // are not.
    const ForeignKeyScriptText drop = buildForeignKeyScript(keys, true);
    EXPECT_EQ(drop.forward, "alter table KALM.CH drop constraint \"CH_FK\"\r\n/\r\n"
                            "alter table DUZEZO.\"Old\" drop constraint \"OLD_FK\"\r\n/\r\n");
    EXPECT_EQ(drop.back, "alter table KALM.CH add constraint \"CH_FK\" foreign key(A1,B1,C1) references "
                         "KALM.PAR(A,B,C) on delete cascade\r\n/\r\n"
                         "alter table DUZEZO.\"Old\" add constraint \"OLD_FK\" foreign key(A,B,C) references "
                         "KALM.PAR(A,B,C) disable\r\n/\r\n");
    // With false, the already DISABLED OLD_FK gets no lines at all, and the disable and enable
    // statements keep a space before the CRLF.
    const ForeignKeyScriptText dis = buildForeignKeyScript(keys, false);
    EXPECT_EQ(dis.forward, "alter table KALM.CH disable constraint \"CH_FK\" \r\n/\r\n");
    EXPECT_EQ(dis.back, "alter table KALM.CH enable constraint \"CH_FK\" \r\n/\r\n");

    // A key that is enabled but NOT VALIDATED must come back with "enable novalidate" so the back
    // run restores that state.
    ForeignKey novalidate = keys[0];
    novalidate.validated = "NOT VALIDATED";
    EXPECT_EQ(buildForeignKeyScript({novalidate}, false).back,
              "alter table KALM.CH enable novalidate constraint \"CH_FK\" \r\n/\r\n");
}

TEST(ForeignKeyScript, BackScriptIsNeverOverwritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The back script's file is named owner_table.SQL inside the given folder.
    const SaveResult first = saveBackScript(dir.path(), "KALM", "PR107PAR", "one");
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.path, dir.filePath("KALM_PR107PAR.SQL"));
    // Same first eight characters of the table: a file of its own.
    const SaveResult other = saveBackScript(dir.path(), "KALM", "PR107PAR_X", "other");
    EXPECT_EQ(other.path, dir.filePath("KALM_PR107PAR_X.SQL"));
    // A repeated save for the same owner and table gets a fresh path each time, and the files read
    // back below prove that the earlier contents stay intact.
    const SaveResult second = saveBackScript(dir.path(), "KALM", "PR107PAR", "two");
    ASSERT_TRUE(second.ok);
    EXPECT_NE(second.path, first.path);
    const SaveResult third = saveBackScript(dir.path(), "KALM", "PR107PAR", "three");
    EXPECT_NE(third.path, second.path);
    QFile f1(first.path), f2(second.path);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f1.readAll(), "one");
    EXPECT_EQ(f2.readAll(), "two");
    // A name from the dictionary cannot lead out of the folder.
    const SaveResult odd = saveBackScript(dir.path(), "KALM", "../x/y", "odd");
    // Each dot and slash becomes an underscore, so "../x/y" turns into "___x_y" after the "KALM_"
    // prefix.
    EXPECT_EQ(odd.path, dir.filePath("KALM____x_y.SQL"));

    // A folder that does not exist is refused rather than created, and the message names the path.
    const SaveResult refused = saveBackScript(dir.filePath("missing/folder"), "KALM", "T", "x");
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains("missing"));
}

TEST(ForeignKeyScript, RunGoesOnThroughFailuresAndListsThem)
{
    ReplayFixture f;
    f.connect();
    // The expectations hold each statement without its trailing space, CRLF and slash, so
    // runScript must split on the slash lines and trim each statement.
    f.sc->expect("alter table KALM.A disable constraint \"A_FK\"").processes(0);
    f.sc->expect("alter table KALM.B disable constraint \"B_FK\"")
        .fails(2443, "ORA-02443: Cannot drop constraint");
    f.sc->expect("alter table KALM.C disable constraint \"C_FK\"").processes(0);
    const QString script = "alter table KALM.A disable constraint \"A_FK\" \r\n/\r\n"
                           "alter table KALM.B disable constraint \"B_FK\" \r\n/\r\n"
                           "alter table KALM.C disable constraint \"C_FK\" \r\n/\r\n";
    // The failure on B does not stop the run: all three statements execute, ok is false because
    // one failed, and lastOk is true because C, the last one, succeeded.
    const ScriptRunResult r = runScript(f.session, script);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.lastOk);
    EXPECT_EQ(r.executed, 3);
    ASSERT_EQ(r.failures.size(), 1);
    // A failure entry is the statement as written in the script (trailing space kept), then CRLF,
    // then the database message.
    EXPECT_EQ(r.failures[0],
              "alter table KALM.B disable constraint \"B_FK\" \r\nORA-02443: Cannot drop constraint");
}

TEST(ForeignKeyScript, CompareAfterTheBackRun)
{
    const std::vector<ForeignKey> before = {key("KALM", "A", "A_FK", {"X"}), key("KALM", "B", "B_FK", {"Y"}),
                                            key("KALM", "C", "C_FK", {"Z"})};
    // The back run here loses B_FK and changes C_FK's delete rule.
    std::vector<ForeignKey> after = {before[0], before[2]};
    after[1].deleteRule = "CASCADE";
    // Each difference is a line starting owner.name, in the order of the before list; a key that
    // is gone says "missing", a changed key ends with ": " and the field that differs, and
    // identical lists give no lines.
    const QStringList diff = compareKeys(before, after);
    ASSERT_EQ(diff.size(), 2);
    EXPECT_TRUE(diff[0].startsWith("KALM.B_FK") && diff[0].contains("missing"));
    EXPECT_TRUE(diff[1].startsWith("KALM.C_FK"));
    EXPECT_TRUE(diff[1].endsWith(": delete rule")) << diff[1].toStdString();
    EXPECT_TRUE(compareKeys(before, before).isEmpty());
}
