#include "core/structure/DisabledKeys.h"

#include "ReplayFixture.h"
#include "core/db/Statement.h"
#include "core/structure/TriggerSwitch.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;
using vexa::testing::ReplayFixture;

namespace {

db::ResultSet columnRows(const QString& table, const std::vector<std::pair<QString, int>>& cols)
{
    db::ResultSet rs;
    rs.columns = {{"TABLE_NAME"}, {"COLUMN_NAME"}, {"POSITION", db::ColumnType::Number}};
    for (const auto& [c, p] : cols)
        rs.rows.push_back({db::Value::text(table), db::Value::text(c), db::Value::integer(p)});
    return rs;
}

} // namespace

TEST(DisabledKeys, OrphanQuery)
{
    struct Case {
        const char* what;
        DisabledKey key;
        QString refTable;
        std::vector<std::pair<QString, int>> cols, refCols;
        QString expected;
    } cases[] = {
        {"one column",
         {"KALM", "CHILD", "CHILD_FK", "KALM", "PARENT_PK"},
         "PARENT",
         {{"KOL", 1}},
         {{"ID", 1}},
         "select * from KALM.CHILD tbl  where KOL  is not null and not exists   (select * from KALM.PARENT "
         "where  "
         "ID=tbl.KOL)"},
        {"two columns given out of order",
         {"KALM", "CHILD", "CHILD_FK", "DUZEZO", "PARENT_PK"},
         "PARENT",
         {{"B_VER", 2}, {"B_ID", 1}},
         {{"VER", 2}, {"ID", 1}},
         "select * from KALM.CHILD tbl  where B_ID  is not null and B_VER  is not null and not exists   "
         "(select * from DUZEZO.PARENT where  ID=tbl.B_ID and VER=tbl.B_VER)"},
        {"odd names quoted",
         {"KALM", "Child", "FK", "KALM", "PK"},
         "PARENT",
         {{"Col", 1}},
         {{"ID", 1}},
         "select * from KALM.\"Child\" tbl  where \"Col\"  is not null and not exists   (select * from "
         "KALM.PARENT "
         "where  ID=tbl.\"Col\")"},
    };
    for (const Case& c : cases) {
        std::vector<KeyColumn> cols, refCols;
        for (const auto& [n, p] : c.cols)
            cols.push_back({n, p});
        for (const auto& [n, p] : c.refCols)
            refCols.push_back({n, p});
        EXPECT_EQ(orphanQuerySql(c.key, c.refTable, cols, refCols), c.expected) << c.what;
    }
}

TEST(DisabledKeys, EmptyOwnerListsEveryOwnerAndTheRowsOwnerIsUsed)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet keys;
    keys.columns = {{"OWNER"}, {"TABLE_NAME"}, {"CONSTRAINT_NAME"}, {"R_OWNER"}, {"R_CONSTRAINT_NAME"}};
    keys.rows.push_back({db::Value::text("DUZEZO"), db::Value::text("CHILD"), db::Value::text("C_FK"),
                         db::Value::text("KALM"), db::Value::text("P_PK")});
    f.sc->expect(disabledKeysSql()).withBind("upor", db::Value()).returns(keys);
    f.sc->expect(keyColumnsPositionSql())
        .withBind("upor", db::Value::text("DUZEZO"))
        .returns(columnRows("CHILD", {{"B", 2}, {"A", 1}}));
    f.sc->expect(keyColumnsPositionSql())
        .withBind("upor", db::Value::text("KALM"))
        .returns(columnRows("PARENT", {{"Y", 2}, {"X", 1}}));
    f.sc->expect("alter table DUZEZO.CHILD ENABLE constraint C_FK").processes(0);

    const DisabledKeysRead r = readDisabledKeys(f.session, "  ");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.keys.size(), 1u);
    const OrphanQuery q = buildOrphanQuery(f.session, r.keys[0]);
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    EXPECT_EQ(q.columns, QStringList({"A", "B"}));
    EXPECT_EQ(q.sql,
              "select * from DUZEZO.CHILD tbl  where A  is not null and B  is not null and not exists   "
              "(select * from KALM.PARENT where  X=tbl.A and Y=tbl.B)");
    EXPECT_EQ(enableKeySql(r.keys[0]), "alter table DUZEZO.CHILD ENABLE constraint C_FK");
    db::Statement st(f.session);
    st.setSql(enableKeySql(r.keys[0]));
    st.execute();
}

TEST(DisabledKeys, ColumnsThatDoNotPairAreRefused)
{
    ReplayFixture f;
    f.connect();
    f.sc->expect(keyColumnsPositionSql())
        .withBind("cons_name", db::Value::text("C_FK"))
        .returns(columnRows("CHILD", {{"A", 1}, {"B", 2}}));
    f.sc->expect(keyColumnsPositionSql())
        .withBind("cons_name", db::Value::text("P_PK"))
        .returns(columnRows("PARENT", {{"X", 1}}));
    const OrphanQuery q = buildOrphanQuery(f.session, {"KALM", "CHILD", "C_FK", "KALM", "P_PK"});
    EXPECT_FALSE(q.ok);
    EXPECT_TRUE(q.sql.isEmpty());
}

TEST(TriggerSwitch, AllStopsAtTheFirstFailure)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet rs;
    rs.columns = {{"OWNER"}, {"TABLE_OWNER"}, {"TABLE_NAME"}, {"TRIGGER_NAME"}, {"TRIGGER_BODY"}};
    for (const char* t : {"T1", "T2", "T3"})
        rs.rows.push_back({db::Value::text("KALM"), db::Value::text("KALM"), db::Value::text("TAB"),
                           db::Value::text(t), db::Value::text("begin null; end;")});
    f.sc->expect(triggerListSql())
        .withBind("upor", db::Value::text("KALM"))
        .withBind("status", db::Value::text("DISABLED"))
        .returns(rs);
    f.sc->expect("alter trigger KALM.T1 ENABLE").processes(0);
    f.sc->expect("alter trigger KALM.T2 ENABLE").fails(4098, "ORA-04098: trigger 'KALM.T2' is invalid");

    const TriggerList list = readTriggers(f.session, "KALM", true);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.triggers.size(), 3u);
    const TriggerSwitchResult r = switchTriggers(f.session, list.triggers, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.switched, 1);
    EXPECT_EQ(r.failed, "KALM.T2");
    EXPECT_TRUE(r.message.contains("ORA-04098"));
    // T3 was never sent.
    EXPECT_FALSE(f.sc->executedSql().join('\n').contains("T3"));
    EXPECT_EQ(triggerSwitchSql(list.triggers[0], false), "alter trigger KALM.T1 DISABLE");
}
