/*
 * Checks the SQL text builders behind the table dictionary view, plus two readers that run
 * dictionary queries through a replayed session. Tables of cases drive the pure functions: the
 * data query, filter upper-casing, the title-click rule for extending a filter, folding of
 * constraint rows, name and sort-column checks, and the database error message.
 */
#include "core/structure/TableDictionary.h"

#include "ReplayFixture.h"
#include "core/db/OraError.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;
using vexa::testing::ReplayFixture;

TEST(TableDictionary, DataQuery)
{
    const QStringList eight = {"A", "B", "C", "D", "E", "F", "G", "H"};
    struct Case {
        const char* what;
        QString owner, table, link;
        QStringList marked;
        QString filter;
        QString expected;
    } cases[] = {
        {"nothing marked", "KALM", "PR107PAR", "", {}, "", "SELECT XX.*,ROWID FROM KALM.PR107PAR XX"},
        {"eight marked and a filter", "KALM", "T1", "", eight, "WHERE A=1",
         "SELECT XX.A ,XX.B ,XX.C ,XX.D ,XX.E ,XX.F ,XX.G \r\n,XX.H ,ROWID FROM KALM.T1 XX\nWHERE A=1"},
        {"mixed-case table",
         "KALM",
         "Mixed",
         "",
         {"Id", "NAME"},
         "",
         "SELECT XX.\"Id\" ,XX.NAME ,ROWID FROM KALM.\"Mixed\" XX"},
        {"over a link", "KALM", "T1", "remote.site", {"A", "B"}, "", "SELECT A,B FROM KALM.T1@REMOTE.SITE"},
        {"over a link, nothing marked",
         "SCOTT",
         "EMP",
         "LNK",
         {},
         "WHERE X=1",
         "SELECT * FROM SCOTT.EMP@LNK\nWHERE X=1"},
    };
    // Without a link the query uses alias XX and adds ROWID, quoting names that are not all upper
    // case and breaking the column list with CR LF after the seventh column. Over a link it
    // selects bare names or *, with no ROWID and the link upper-cased. A filter follows on a new
    // line.
    for (const Case& c : cases)
        EXPECT_EQ(dataQuery(dataSelect(c.owner, c.table, c.link, c.marked), c.filter), c.expected) << c.what;
}

TEST(TableDictionary, FilterIsUpperCasedOutsideQuotes)
{
    // Only text outside single and double quotes is upper-cased, a doubled quote stays inside its
    // literal, an unterminated literal keeps its case to the end, and non-ASCII letters such as š
    // are upper-cased too.
    const std::pair<QString, QString> cases[] = {
        {"where name = 'abc' and x like 'a%'", "WHERE NAME = 'abc' AND X LIKE 'a%'"},
        {"where \"lower\" = 'it''s' or y=1", "WHERE \"lower\" = 'it''s' OR Y=1"},
        {"where a='unterminated", "WHERE A='unterminated"},
        {QString::fromUtf8("where opis = 'čšž' and šifra=1"),
         QString::fromUtf8("WHERE OPIS = 'čšž' AND ŠIFRA=1")},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(upperFilter(in), out) << in.toStdString();
}

// A filter with ORDER BY gets the field appended after a comma. A WHERE filter gets ' ID=' to type
// a value into, with AND before it when the filter does not already end in AND. An empty filter,
// and here one already naming ID, is not extended.
TEST(TableDictionary, TitleClickRule)
{
    struct Case {
        QString filter, field;
        bool extends;
        QString result;
    } cases[] = {
        {"ORDER BY NAME", "ID", true, "ORDER BY NAME ,ID"},
        {"WHERE X=1 ORDER BY NAME", "ID", true, "WHERE X=1 ORDER BY NAME ,ID"},
        {"WHERE A=1 AND B=2 AND", "ID", true, "WHERE A=1 AND B=2 AND  ID="},
        {"WHERE KOLONA1=5", "ID", true, "WHERE KOLONA1=5  AND ID="},
        {"WHERE STATUS='DA'", "ID", true, "WHERE STATUS='DA'  AND ID="},
        {"WHERE ", "ID", true, "WHERE  ID="},
        {"WHERE A=1", "ID", true, "WHERE A=1 ID="}, // seven characters or fewer: no separator
        {"WHERE ID=5", "ID", false, ""},
        {"", "ID", false, ""},
    };
    for (const Case& c : cases) {
        const TitleClick t = titleClick(c.filter, c.field);
        EXPECT_EQ(t.extendFilter, c.extends) << c.filter.toStdString();
        if (c.extends) {
            EXPECT_EQ(t.filter, c.result) << c.filter.toStdString();
        }
    }
}

TEST(TableDictionary, ConstraintRowsFoldThePrimaryKey)
{
    const std::vector<ConstraintColumn> rows = {
        {"T_PK", "VALIDATED", "P", "", "", "ENABLED", "A"},
        {"T_CK", "VALIDATED", "C", "", "\"X\" IS NOT NULL", "ENABLED", "X"},
        {"T_PK", "VALIDATED", "P", "", "", "ENABLED", "B"},
        {"T_FK", "NOT VALIDATED", "R", "P_PK", "", "DISABLED", "P_ID"},
        {"T_UK", "VALIDATED", "U", "", "", "ENABLED", "C"},
    };
    // Rows of one primary key fold into a single entry whose value joins the columns as A,B, even
    // with another constraint between them, and entries keep first-appearance order. Kinds P, C, R
    // and U become PK, Cons., Ref. and U. A check shows its condition, while a reference or unique
    // key shows the referenced constraint, '  -  ' and the column.
    const std::vector<ConstraintRow> out = constraintRows(rows);
    ASSERT_EQ(out.size(), 4u);
    const ConstraintRow expected[] = {
        {"T_PK", "A,B", "PK", "ENABLED"},
        {"T_CK", "\"X\" IS NOT NULL", "Cons.", "ENABLED"},
        {"T_FK", "P_PK  -  P_ID", "Ref.", "DISABLED"},
        {"T_UK", "  -  C", "U", "ENABLED"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].name, expected[i].name);
        EXPECT_EQ(out[i].value, expected[i].value) << i;
        EXPECT_EQ(out[i].kind, expected[i].kind) << i;
        EXPECT_EQ(out[i].status, expected[i].status) << i;
    }
}

TEST(TableDictionary, NamesAndSortColumnsAreChecked)
{
    // A dotted link passes but text with spaces does not, an owner with a semicolon fails, an
    // unknown sort column falls back to Column_id, and a trigger name with a space is quoted.
    EXPECT_TRUE(checkLink("").ok);
    EXPECT_TRUE(checkLink("AUD.SITE").ok);
    EXPECT_FALSE(checkLink("x where 1=1").ok);
    EXPECT_FALSE(checkOwner("KALM; drop").ok);
    EXPECT_TRUE(tabColSql("", "Data_type").endsWith("order by tabCol.Data_type"));
    EXPECT_TRUE(tabColSql("", "1; drop table x").endsWith("order by tabCol.Column_id"));
    EXPECT_EQ(switchTriggerSql("KALM", "trg one", false), "alter trigger KALM.\"trg one\" disable");
    EXPECT_EQ(dropIndexSql("KALM", "IX1"), "drop index KALM.IX1");
    EXPECT_EQ(switchConstraintSql("KALM", "T", "C1", true), "alter table KALM.T enable constraint C1");
}

TEST(TableDictionary, ErrorMessageNamesLineAndPosition)
{
    // The line and position given to the error, 2 and 7, are written after the SQL and the server
    // message, the parts separated by CR LF.
    const db::OraError e(904, "ORA-00904: \"XY\": invalid identifier", 2, 7);
    EXPECT_EQ(
        dataErrorMessage("SELECT 1\nWHERE XY=1", e),
        "SQL :\r\nSELECT 1\nWHERE XY=1\r\n\r\nORA-00904: \"XY\": invalid identifier\r\nLine : 2  Pos:7");
}

TEST(TableDictionary, ColumnsAndIndexesOverALink)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet cols;
    cols.columns = {{"COLUMN_NAME"}, {"DATA_TYPE"}, {"DATA_LENGTH"},  {"DATA_PRECISION"}, {"DATA_SCALE"},
                    {"NULLABLE"},    {"COLUMN_ID"}, {"DATA_DEFAULT"}, {"COMMENTS"}};
    cols.rows.push_back({db::Value::text("ID"), db::Value::text("NUMBER"), db::Value::text("22"),
                         db::Value::text("10"), db::Value::text("2"), db::Value::text("N"),
                         db::Value::text("1"), db::Value(), db::Value::text("key")});
    cols.rows.push_back({db::Value::text("NAME"), db::Value::text("VARCHAR2"), db::Value::text("40"),
                         db::Value(), db::Value(), db::Value::text("Y"), db::Value::text("2"),
                         db::Value::text("'x'"), db::Value()});
    // Over a link both dictionary views get @LNK, and the owner goes in as the upor bind.
    f.sc->expect(tabColSql("LNK", "Column_id")).withBind("upor", db::Value::text("KALM")).returns(cols);
    const auto rows = readColumns(f.session, "LNK", "KALM", "T", "Column_id");
    ASSERT_EQ(rows.size(), 2u);
    // For the NUMBER column with precision 10 and scale 2, length shows the precision and
    // precision shows the scale; the VARCHAR2 keeps its DATA_LENGTH of 40.
    EXPECT_EQ(rows[0].length, "10");
    EXPECT_EQ(rows[0].precision, "2");
    EXPECT_EQ(rows[1].length, "40");
    EXPECT_EQ(rows[1].defaultValue, "'x'");
    EXPECT_TRUE(tabColSql("LNK", "Column_id").contains("ALL_TAB_COLUMNS@LNK tabCol, ALL_COL_COMMENTS@LNK"));

    db::ResultSet idx;
    idx.columns = {{"OWNER"}, {"INDEX_NAME"}};
    idx.rows.push_back({db::Value::text("KALM"), db::Value::text("T_I1")});
    // Each index found leads to one column query bound to its name, and its columns are joined
    // with a comma and a space.
    f.sc->expect(indexSql("")).returns(idx);
    f.sc->expect(indexColumnsSql(""))
        .withBind("index_name", db::Value::text("T_I1"))
        .returns(vexa::testing::oneColumn("COLUMN_NAME", {db::Value::text("A"), db::Value::text("B")}));
    const auto indexes = readIndexes(f.session, "", "KALM", "T");
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].columns, "A, B");
}
