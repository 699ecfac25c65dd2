// The SQL utilities: which indexes are listed and how they are dropped, and a table's constructors as tree
// nodes.

#include "core/worksheet/SqlUtilities.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::ReplayFixture;

namespace {

// Builds a result set whose columns are all Text. A null QString becomes a null Value, so
// QString() in a row stands for an SQL NULL.
db::ResultSet textRows(const QStringList& names, const std::vector<QStringList>& rows)
{
    db::ResultSet rs;
    for (const QString& n : names)
        rs.columns.push_back({n, db::ColumnType::Text});
    for (const QStringList& r : rows) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(v.isNull() ? db::Value() : db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// Lists the SQL of every execute or open call in the session transcript, with whitespace
// collapsed. Other transcript calls are skipped, so its size counts the statements that reached
// the session.
QStringList executedSql(const ReplayFixture& f)
{
    QStringList out;
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        if (e.call == QLatin1String("execute") || e.call == QLatin1String("open"))
            out << e.sql.simplified();
    }
    return out;
}

} // namespace

TEST(DropIndexes, TheListBindsItsFilters)
{
    ReplayFixture f;
    // The binds show how the filters are widened: the owner is passed unchanged, the index prefix
    // "IX_" gets a trailing "%", and the empty table filter becomes "%". The statement must match
    // droppableIndexesSql joined with newlines exactly.
    f.sc->expect(droppableIndexesSql().join('\n'))
        .withBind("OPER", db::Value::text("KALM"))
        .withBind("INDEXNAME", db::Value::text("IX_%"))
        .withBind("TABLENAME", db::Value::text("%"))
        .returns(textRows({"TABLE_NAME", "INDEX_NAME"}, {{"ARTIKLI", "IX_ART_1"}, {"KUPCI", "IX_KUP_1"}}));
    f.connect();
    const std::vector<IndexRow> rows = listDroppableIndexes(f.session, "KALM", "IX_", "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].table, "KUPCI");
    EXPECT_EQ(rows[1].index, "IX_KUP_1");
    // Indexes named like a constraint are left out by the statement itself.
    EXPECT_TRUE(
        droppableIndexesSql().join('\n').contains("NOT EXISTS (select constraint_name from all_constraints"));
}

TEST(DropIndexes, StatementsQuoteBothNames)
{
    const struct {
        const char* owner;
        const char* index;
        const char* statement;
    } cases[] = {
        {"KALM", "IX_A", "drop index \"KALM\".\"IX_A\""},
        {"KALM", "Ix mixed", "drop index \"KALM\".\"Ix mixed\""},
        {"KALM", "IX\"Q", "drop index \"KALM\".\"IX\"\"Q\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropIndexStatement(c.owner, c.index), QString::fromUtf8(c.statement));
    // Each drop is followed by a "/" boundary line and a newline, the same statement boundary
    // ScriptText splits on.
    EXPECT_EQ(dropIndexesScript("KALM", {{"T", "IX_A"}, {"T", "IX_B"}}),
              "drop index \"KALM\".\"IX_A\"\n/\ndrop index \"KALM\".\"IX_B\"\n/\n");
}

TEST(DropIndexes, TheFirstFailureStopsAndABadOwnerDropsNothing)
{
    ReplayFixture f;
    f.sc->expect("drop index \"KALM\".\"IX_A\"");
    // The second drop fails with ORA-01418, so IX_C must never be attempted.
    f.sc->expect("drop index \"KALM\".\"IX_B\"").fails(1418, "ORA-01418: specified index does not exist");
    f.connect();
    const std::vector<IndexRow> three{{"T", "IX_A"}, {"T", "IX_B"}, {"T", "IX_C"}};
    // The owner is given in lower case while the expected statements use "KALM", so dropIndexes
    // upper-cases the owner before quoting it.
    DropIndexesResult r = dropIndexes(f.session, "kalm", three);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.dropped, 1);
    EXPECT_EQ(r.failedIndex, "IX_B");
    EXPECT_TRUE(r.message.startsWith("ERROR ON DELETING INDEX :IX_B")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("ORA-01418"));
    // Exactly two statements ran: IX_A, which succeeded, and IX_B, which failed.
    EXPECT_EQ(executedSql(f).size(), 2);

    // These owners are empty, carry a quote, carry a semicolon, or are the keyword SELECT. Each is
    // refused before any drop, which the unchanged count of two below confirms.
    for (const char* owner : {"", "KALM\".\"X", "KALM; drop", "SELECT"}) {
        r = dropIndexes(f.session, owner, three);
        EXPECT_FALSE(r.ok) << owner;
        EXPECT_EQ(r.dropped, 0);
        EXPECT_FALSE(r.message.isEmpty());
    }
    EXPECT_EQ(executedSql(f).size(), 2);
}

TEST(TableConstructors, EveryKindOfNode)
{
    ReplayFixture f;
    // The trigger read is matched by its exact text and its two binds; the later reads are matched
    // by regular expressions on their openings.
    f.sc->expect("select owner,trigger_name from all_triggers where table_owner=:upor and table_name=:tabela")
        .withBind("UPOR", db::Value::text("KALM"))
        .withBind("TABELA", db::Value::text("RACUNI"))
        .returns(textRows({"OWNER", "TRIGGER_NAME"}, {{"KALM", "TRG_RACUNI"}}));
    f.sc->expectMatch("^select constraint_name,column_name from all_cons_columns where")
        .returns(textRows({"CONSTRAINT_NAME", "COLUMN_NAME"}, {{"PK_RACUNI", "LETO"},
                                                               {"PK_RACUNI", "STEVILKA"},
                                                               {"FK_RAC_KUP", "KUPEC"},
                                                               {"FK_RAC_VAL", "VALUTA"},
                                                               {"UQ_RAC", "OZNAKA"},
                                                               {"CK_RAC", "ZNESEK"}}));
    db::ResultSet cons = textRows({"OWNER", "CONSTRAINT_NAME", "CONSTRAINT_TYPE", "R_CONSTRAINT_NAME",
                                   "DELETE_RULE", "SEARCH_CONDITION"},
                                  {{"KALM", "CK_RAC", "C", QString(), QString(), "ZNESEK >= 0"},
                                   {"KALM", "PK_RACUNI", "P", QString(), QString(), QString()},
                                   {"KALM", "FK_RAC_KUP", "R", "PK_KUPCI", "CASCADE", QString()},
                                   {"KALM", "FK_RAC_VAL", "R", "PK_VALUTE", "NO ACTION", QString()},
                                   {"KALM", "UQ_RAC", "U", QString(), QString(), QString()}});
    // SEARCH_CONDITION is retyped to Long, so the check constraint's condition is read from a LONG
    // column.
    cons.columns[5].type = db::ColumnType::Long;
    f.sc->expectMatch("^select \\* from all_constraints where").returns(cons);
    f.sc->expectMatch("^select index_name,column_name from all_ind_columns where")
        .returns(textRows({"INDEX_NAME", "COLUMN_NAME"},
                          {{"IX_RAC_DATUM", "DATUM"}, {"PK_RACUNI", "LETO"}, {"PK_RACUNI", "STEVILKA"}}));
    f.sc->expectMatch("^select owner,index_name,uniqueness from all_indexes where")
        .returns(textRows({"OWNER", "INDEX_NAME", "UNIQUENESS"},
                          {{"KALM", "IX_RAC_DATUM", "NONUNIQUE"}, {"KALM", "PK_RACUNI", "UNIQUE"}}));
    f.connect();

    const ConstructorsResult r = readTableConstructors(f.session, "KALM", "RACUNI", "");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The six roots come in a fixed order: primary key, indexes, foreign keys, unique keys,
    // checks, triggers. Columns are gathered per constraint or index in row order, so PK_RACUNI
    // gives (LETO,STEVILKA). A foreign key shows its referenced constraint and delete rule, and
    // only a unique index carries "UNIQUE".
    const std::vector<QStringList> expected{
        {"KALM.PK_RACUNI    (LETO,STEVILKA)"},
        {"KALM.IX_RAC_DATUM  (DATUM)", "KALM.PK_RACUNI  (LETO,STEVILKA)  UNIQUE"},
        {"KALM.FK_RAC_KUP      (KUPEC)   PK_KUPCI  (CASCADE)",
         "KALM.FK_RAC_VAL      (VALUTA)   PK_VALUTE  (NO ACTION)"},
        {"KALM.UQ_RAC  (OZNAKA)"},
        {"KALM.CK_RAC        ZNESEK >= 0"},
        {"KALM.TRG_RACUNI"},
    };
    EXPECT_EQ(r.nodes.byRoot(), expected);
    // The owner reaches the all_indexes read as the bind UPOR with the value "KALM".
    EXPECT_EQ(f.bindValue("all_indexes", "UPOR"), "KALM");
}

TEST(TableConstructors, OnlyALinkNameFollowsTheViews)
{
    ReplayFixture f;
    f.connect();
    // Each of these link names is refused, and the message repeats the name as given.
    for (const char* link : {"AUDIT", "@", "@x where 1=1", "@a'b", "@REMOTE.SITE COM", "@AUDIT"}) {
        const ConstructorsResult r = readTableConstructors(f.session, "KALM", "T", link);
        EXPECT_FALSE(r.ok) << link;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(link))) << r.message.toStdString();
    }
    // A refused link stops the read before any statement is sent.
    EXPECT_TRUE(executedSql(f).isEmpty());

    // An accepted link is appended straight after each view name, with no blank between.
    f.sc->expectMatch("from all_triggers@REMOTE\\.SITE\\.COM where")
        .returns(textRows({"OWNER", "TRIGGER_NAME"}, {}));
    f.sc->expectMatch("from all_cons_columns@REMOTE\\.SITE\\.COM where")
        .fails(2019, "ORA-02019: connection description for remote database not found");
    const ConstructorsResult r = readTableConstructors(f.session, "KALM", "T", "@REMOTE.SITE.COM");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("ORA-02019")) << r.message.toStdString();
}
