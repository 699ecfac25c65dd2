/*
 * Checks postaviLiveQuery, which rewrites a single-table SELECT so that it also returns the rowid,
 * or returns the text as given with an empty message or a refusal text. Each result is a LiveQuery
 * carrying the text, a changed flag and the message. The tests also cover tokenizeSql's token
 * kinds and paren depth, resultAsText's header layout, and the refusal texts once the Slovenian
 * texts are loaded. Most cases run from tables, where each row names the case that failed.
 */
#include "core/worksheet/LiveQuery.h"

#include "QtPrinters.h"
#include "TextsApp.h"
#include "core/worksheet/ResultText.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;

namespace {

// These are the English refusal texts. The table below compares messages exactly, so a change of
// wording in the converter must be made here too.
const QString kInside =
    "The query cannot be made live: the change would fall inside a string, a quoted name or a "
    "comment.";
const QString kSeveral = "The query cannot be made live: its FROM list holds more than one table.";
const QString kUnreadable = "The query cannot be made live: its FROM clause cannot be read.";

} // namespace

// The rows show two ways of rewriting. With an alias, "alias.rowid," goes in before the first
// item. Without one, every item gets "xxx.", ",rowid" follows the last item, "xxx" follows the
// table, and whole, exact-case qualified names such as "emp." or "kalm.emp." become "xxx.". For
// example, "empno = emp.a" becomes "empno = xxx.a".
TEST(LiveQuery, ConvertsOrLeavesTheText)
{
    // Some refusals carry no message, such as "not a query" or "rowid with alias". An empty
    // message therefore does not mean that the text was changed.
    const struct {
        const char* what;
        QString in;
        QString out; // empty: unchanged
        QString message;
    } cases[] = {
        {"no alias", "select a, b\r\nfrom emp\r\nwhere emp.a = 1",
         "select xxx.a, xxx.b,rowid\r\nfrom emp xxx\r\nwhere xxx.a = 1", ""},
        {"no alias, LF lines", "select a, b\nfrom emp\nwhere emp.a = 1",
         "select xxx.a, xxx.b,rowid\nfrom emp xxx\nwhere xxx.a = 1", ""},
        {"alias", "select e.a from emp e where e.a=1", "select e.rowid,e.a from emp e where e.a=1", ""},
        {"alias after blanks", "SELECT   e.a\nFROM emp e\nORDER BY 1",
         "SELECT   e.rowid,e.a\nFROM emp e\nORDER BY 1", ""},
        {"no alias, ORDER after table", "select * from kalm.emp order by kalm.emp.a",
         "select xxx.*,rowid from kalm.emp xxx order by xxx.a", ""},
        {"no alias, end reached", "select a from emp", "select xxx.a,rowid from emp xxx", ""},
        {"only whole names are renamed", "select a from emp where empno = emp.a",
         "select xxx.a,rowid from emp xxx where empno = xxx.a", ""},
        {"exact case", "select a from emp where EMP.a = 1", "select xxx.a,rowid from emp xxx where EMP.a = 1",
         ""},
        {"string after the rewrite points", "select 'x' c from emp e", "select e.rowid,'x' c from emp e", ""},
        {"not a query", "update emp set a=1", "", ""},
        {"blank first", " select a from emp", "", ""},
        {"comment first", "-- x\nselect a from emp", "", ""},
        // Two blanks hide the phrase; the word after the table is then no alias but a keyword.
        {"group  by", "select a, count(*) from emp group  by a", "", kUnreadable},
        {"GROUP BY", "select a, count(*) from emp GROUP BY a", "",
         "SQL stavek z GROUP BY ukazom ne morem pretvoriti v LIVE"},
        {"rowid with alias", "select e.a, e.ROWID from emp e", "", ""},
        {"rowid without alias", "select a, rowid from emp", "", ""},
        {"xxx. already there", "select xxx.a from emp where 1=1", "", ""},
        {"table name in a string", "select a from emp where b = 'emp'", "", kInside},
        {"table name in a quoted name", "select a from emp where \"emp\" = 1", "", kInside},
        {"quoted table name with a blank", "select a from \"My Tab\" t", "", kInside},
        {"item inside a string", "select 'a b' from emp", "", kInside},
        {"comma after the table", "select a from emp,dept where 1=1", "", kSeveral},
        {"comma after the alias", "select e.a from emp e, dept d", "", kSeveral},
        {"join", "select e.a from emp e join dept d on d.id = e.d", "", kSeveral},
        {"subquery in FROM", "select a from (select 1 a from dual) x", "", kUnreadable},
        {"FROM inside a name first", "select from_date from emp", "", kUnreadable},
        {"no FROM", "select 1", "", kUnreadable},
        {"keyword as alias", "select a from emp for update", "", kUnreadable},
        {"semicolon after the alias", "select e.a from emp e;", "", kUnreadable},
        {"semicolon after the table", "select a from emp;", "", kUnreadable},
    };
    for (const auto& c : cases) {
        const LiveQuery r = postaviLiveQuery(c.in);
        // An empty out stands for the input itself, so unchanged rows need not repeat their text.
        const QString expected = c.out.isEmpty() ? c.in : c.out;
        EXPECT_EQ(r.text, expected) << c.what;
        // The changed flag must be true exactly when a rewrite is expected.
        EXPECT_EQ(r.changed, !c.out.isEmpty()) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

// The first pass leaves either "xxx." items or an "alias.rowid" item. The table shows that both
// are left alone, so the second pass must return the same text with no message.
TEST(LiveQuery, ConvertingTwiceChangesOnce)
{
    for (const QString& q :
         {QString("select a, b\nfrom emp\nwhere emp.a = 1"), QString("select e.a from emp e")}) {
        const LiveQuery once = postaviLiveQuery(q);
        ASSERT_TRUE(once.changed) << q.toStdString();
        const LiveQuery twice = postaviLiveQuery(once.text);
        EXPECT_FALSE(twice.changed);
        EXPECT_EQ(twice.text, once.text);
        EXPECT_TRUE(twice.message.isEmpty());
    }
}

// Each term " or emp.a = NNNNN" is 17 characters, so 1500 terms plus the 27-character head give
// 25527 characters. The test checks that every one of the 1500 qualified names is renamed and that
// the tail survives.
TEST(LiveQuery, LongTextIsNotCut)
{
    QString where;
    // The number is padded to five digits, so 1499 becomes "01499", which the endsWith check below
    // expects.
    for (int i = 0; i < 1500; ++i)
        where += QStringLiteral(" or emp.a = %1").arg(i, 5, 10, QLatin1Char('0'));
    const QString q = "select a from emp where 1=0" + where;
    ASSERT_GT(q.size(), 20000);
    const LiveQuery r = postaviLiveQuery(q);
    ASSERT_TRUE(r.changed);
    EXPECT_TRUE(r.text.endsWith(" or xxx.a = 01499")) << r.text.right(40).toStdString();
    EXPECT_EQ(r.text.count("xxx.a = "), 1500);
    EXPECT_FALSE(r.text.contains("emp.a"));
}

// A doubled quote, a q'[...]' literal with a quote inside, and a double-quoted name with a blank
// each stay one token. A line comment stops before its line break, and blanks give no tokens, so
// there are 11 tokens in all.
TEST(SqlScanner, StringsNamesAndCommentsAreWholeTokens)
{
    const std::vector<SqlToken> t = tokenizeSql("select 'it''s', q'[a']b]', \"A b\" -- c\n/* d */ (x)");
    std::vector<std::pair<SqlToken::Kind, QString>> got;
    for (const SqlToken& tok : t)
        got.emplace_back(tok.kind, tok.text);
    using K = SqlToken::Kind;
    const std::vector<std::pair<SqlToken::Kind, QString>> expected = {
        {K::Word, "select"}, {K::String, "'it''s'"}, {K::Symbol, ","},     {K::String, "q'[a']b]'"},
        {K::Symbol, ","},    {K::Quoted, "\"A b\""}, {K::Comment, "-- c"}, {K::Comment, "/* d */"},
        {K::Symbol, "("},    {K::Word, "x"},         {K::Symbol, ")"}};
    EXPECT_EQ(got, expected);
    // Token 9 is x inside the parens, at depth 1. The closing paren at index 10 is already counted
    // at the outer depth 0.
    EXPECT_EQ(t[9].depth, 1);
    EXPECT_EQ(t[10].depth, 0);
}

// The output is ">>>", then each column name followed by three blanks, then 80 dashes, then each
// row joined by the separator. The empty first cell leaves the row starting with the tab. With no
// rows, only the three header lines come back.
TEST(ResultAsText, HeaderRuleAndSeparatedRows)
{
    const QStringList out = resultAsText({"A", "NAME"}, {{"1", "x"}, {"", "null"}}, "\t");
    const QStringList expected = {">>>", "A   NAME   ", QString(80, '-'), "1\tx", "\tnull"};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(resultAsText({"A"}, {}, ","), QStringList({">>>", "A   ", QString(80, '-')}));
}

TEST(LiveQueryTexts, RefusalsInSlovenian)
{
    test::TextsApp texts;
    // The assertion stops here, so the Slovenian comparisons do not run when those texts cannot be
    // loaded.
    ASSERT_TRUE(texts.slovenian());
    EXPECT_EQ(
        postaviLiveQuery("select a from emp,dept").message,
        QString::fromUtf8("Poizvedbe ne morem pretvoriti v LIVE: v seznamu FROM je več kot ena tabela."));
    // The GROUP BY text exists in Slovenian only.
    EXPECT_EQ(postaviLiveQuery("select a from emp GROUP BY a").message, groupByLiveText());
    // Going back to English keeps the exact English messages that the other cases compare against.
    texts.english();
}
