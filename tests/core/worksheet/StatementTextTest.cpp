/*
 * Checks how worksheet text is prepared and classified before it runs. prepareStatementText drops
 * leading blank lines, comment lines and leading spaces, and ends every kept line with CR LF. It
 * also records how many lines and columns it skipped, which editorErrorLocation uses to map a
 * server error position back into the editor. classifyStatement decides a statement's kind and
 * whether its result goes to a grid, rewrites desc into a dictionary query with bound names, and
 * detects rowid in the text.
 */
#include "QtPrinters.h"
#include "core/worksheet/Worksheet.h"

#include <gtest/gtest.h>

using namespace vexa::worksheet;

namespace {

// One preparation case: the editor lines, the expected text, and how many whole lines and leading
// columns are expected to be skipped.
struct PrepareCase {
    const char* name;
    QStringList lines;
    QString expected;
    int skippedLines;
    int skippedColumns;
};

} // namespace

TEST(PrepareStatement, DropsLeadingBlanksLineBreaksAndCommentLines)
{
    // skippedColumns counts only the spaces removed from the first kept line: "   select 1" gives
    // 3. A tab is not stripped, so "\tselect 1" gives 0.
    const std::vector<PrepareCase> cases = {
        {"blank only", {"   ", "", "  "}, "", 3, 0},
        {"comment only", {"-- first", "  -- second"}, "", 2, 0},
        {"comment, break, query", {"-- list", "", "select * from dual"}, "select * from dual\r\n", 2, 0},
        {"blanks before the query", {"", "   select 1", "from dual"}, "select 1\r\nfrom dual\r\n", 1, 3},
        {"tab is not a blank", {"\tselect 1"}, "\tselect 1\r\n", 0, 0},
        {"comment after blanks on a line", {"  --x", " update t set a=1"}, "update t set a=1\r\n", 1, 1},
        {"comment inside is kept",
         {"select 1 -- one", "-- two", "from dual"},
         "select 1 -- one\r\n-- two\r\nfrom dual\r\n",
         0,
         0},
        {"trailing ; and / are kept", {"begin null; end;", "/"}, "begin null; end;\r\n/\r\n", 0, 0},
        {"empty editor", {}, "", 0, 0},
    };
    for (const PrepareCase& c : cases) {
        const PreparedStatement p = prepareStatementText(c.lines);
        EXPECT_EQ(p.text, c.expected) << c.name;
        // prepareStatement must give exactly the text part of prepareStatementText.
        EXPECT_EQ(prepareStatement(c.lines), c.expected) << c.name;
        EXPECT_EQ(p.skippedLines, c.skippedLines) << c.name;
        EXPECT_EQ(p.skippedColumns, c.skippedColumns) << c.name;
    }
}

TEST(PrepareStatement, BareLineFeedIsNotABreakAndLongTextIsNotCut)
{
    // An LF inside a line (pasted text) is not stripped; it ends the stripping.
    EXPECT_EQ(prepareStatement({"\nselect 1"}), "\nselect 1\r\n");

    // A long statement after a comment runs whole: cutting it would run a different statement.
    const QString body(250000, QLatin1Char('x'));
    // The only growth is the CR LF after the single kept line, hence +2.
    EXPECT_EQ(prepareStatement({"-- big", body}).size(), body.size() + 2);
}

TEST(EditorErrorLocation, MapsServerLinesBackToEditorLines)
{
    const PreparedStatement p = prepareStatementText({"-- list", "", "   select x", "from dual"});
    ASSERT_EQ(p.text, "select x\r\nfrom dual\r\n");
    EXPECT_EQ(editorErrorLocation(p, 1, 8), std::make_pair(3, 11));
    EXPECT_EQ(editorErrorLocation(p, 2, 6), std::make_pair(4, 6));
    EXPECT_EQ(editorErrorLocation(p, 0, 0), std::make_pair(0, 0));
}

namespace {

struct ClassCase {
    QString text;
    bool select, update, del, insert, grid;
};

// The fixed head of the query that a desc statement becomes; the where clause and ordering follow
// it.
const QString kDescHead =
    QStringLiteral("select substr(column_name,1,20) column_name,substr(data_type,1,20) data_type,"
                   "decode(data_type,'NUMBER',data_precision,data_length) data_length,"
                   "decode(data_type,'NUMBER',data_scale,null) data_precision,nullable,data_default \n"
                   " from all_tab_columns \n");

} // namespace

TEST(ClassifyStatement, KindAndWay)
{
    // A statement counts as a query when it starts with select or with, in any case, even when a
    // line break or nothing follows the keyword. A parenthesised select, PL/SQL blocks and DDL get
    // no kind and no grid.
    const std::vector<ClassCase> cases = {
        {"select * from dual\r\n", true, false, false, false, true},
        {"Select\r\n* from dual", true, false, false, false, true},
        {"with a as (select 1 x from dual) select * from a", true, false, false, false, true},
        {"WITHx", true, false, false, false, true},
        {"(select 1 from dual)", false, false, false, false, false},
        {"update t set a=1", false, true, false, false, false},
        {"delete t", false, false, true, false, false},
        {"Insert into t values(1)", false, false, false, true, false},
        {"begin null; end;", false, false, false, false, false},
        {"alter session set nls_date_format='DD.MM.YYYY'", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const ClassCase& c : cases) {
        const Classification k = classifyStatement(c.text);
        EXPECT_FALSE(k.describe) << c.text.toStdString();
        EXPECT_EQ(k.lSelect, c.select) << c.text.toStdString();
        EXPECT_EQ(k.lUpdate, c.update) << c.text.toStdString();
        EXPECT_EQ(k.lDelete, c.del) << c.text.toStdString();
        EXPECT_EQ(k.lInsert, c.insert) << c.text.toStdString();
        EXPECT_EQ(k.gridWay, c.grid) << c.text.toStdString();
        EXPECT_EQ(k.sql, c.text);
        EXPECT_TRUE(k.binds.empty());
    }
}

TEST(ClassifyStatement, DescribeBindsOwnerAndTable)
{
    // Two blanks after desc are accepted, and only the first line is read. Owner and table are
    // upper-cased and bound as lastnik and tabela rather than written into the SQL.
    const Classification owned = classifyStatement("desc  kalm.Partner\r\nignored\r\n");
    EXPECT_TRUE(owned.describe);
    EXPECT_TRUE(owned.gridWay);
    EXPECT_FALSE(owned.lSelect);
    EXPECT_EQ(owned.sql, kDescHead + "where owner=:lastnik and table_name=:tabela order by column_id");
    ASSERT_EQ(owned.binds.size(), 2u);
    EXPECT_EQ(owned.binds[0], std::make_pair(QString("lastnik"), QString("KALM")));
    EXPECT_EQ(owned.binds[1], std::make_pair(QString("tabela"), QString("PARTNER")));

    const Classification bare = classifyStatement("DESC emp");
    EXPECT_TRUE(bare.describe);
    // Without an owner the query compares against user, and only the table is bound.
    EXPECT_EQ(bare.sql, kDescHead + "where owner=user and table_name=:tabela order by column_id");
    ASSERT_EQ(bare.binds.size(), 1u);
    EXPECT_EQ(bare.binds[0], std::make_pair(QString("tabela"), QString("EMP")));

    // A quote in the name stays a value: it cannot end the literal and add SQL.
    const Classification hostile = classifyStatement("desc x' or 'a'='a");
    EXPECT_FALSE(hostile.sql.contains("'a'"));
    // The whole rest of the line, quotes included, is upper-cased into the one bind value.
    EXPECT_EQ(hostile.binds[0].second, "X' OR 'A'='A");
}

TEST(ClassifyStatement, RowidMakesTheResultEditable)
{
    // containsRowid is derived from the statement text alone.
    EXPECT_TRUE(classifyStatement("select t.rowid, t.* from t").containsRowid);
    EXPECT_FALSE(classifyStatement("select * from t").containsRowid);
}
