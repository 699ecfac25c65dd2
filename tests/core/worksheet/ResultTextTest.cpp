/*
 * Tests the pure text helpers behind the worksheet's result pane: the error view that repeats the
 * editor lines with asterisks under the failing token, and the splitting of server messages into
 * lines. It also covers the compile-error dictionary query chosen by server version and the
 * formatting of its rows. The remaining helpers are the elapsed-time label, the turning of a
 * program-style quoted string into SQL lines, and the lines shown after a statement that returns
 * no rows. Each is checked against exact strings or string lists.
 */
#include "QtPrinters.h"
#include "core/worksheet/Worksheet.h"

#include <gtest/gtest.h>

using namespace vexa::worksheet;

TEST(ErrorDisplay, MarkerUnderTheFailingNameThenMessage)
{
    const QStringList editor = {"select *", "  from tabla,x", "where 1=1"};
    const QStringList shown = errorDisplayLines(editor, 2, 8, "ORA-00942: table or view does not exist\n");
    // The marker row follows the failing line, then a blank line and the message lines. The
    // message's trailing line feed gives the final empty entry.
    const QStringList expected = {"select *",
                                  "  from tabla,x",
                                  "       *****",
                                  "where 1=1",
                                  "",
                                  "ORA-00942: table or view does not exist",
                                  ""};
    EXPECT_EQ(shown, expected);
}

TEST(ErrorDisplay, MarkerStopsAtEachStopCharacterAndAtNineteen)
{
    struct Case {
        QString line;
        int position;
        QString marker;
    };
    // Stars run from the position until a space, parenthesis, +, -, /, *, comma or 19 characters.
    // A tab does not stop them. A stop character at the position itself gives no stars ("(x)"). A
    // position past the line end gives only the leading spaces.
    const std::vector<Case> cases = {
        {"a b", 1, "*"},
        {"f(x)", 1, "*"},
        {"(x)", 1, ""},
        {"a+b-c", 3, "  *"},
        {"x/y*z", 1, "*"},
        {"ab,cd", 1, "**"},
        {QString(30, 'n'), 2, " " + QString(19, '*')},
        {"abc", 5, "    "},
        {"tab\there", 1, "********"},
    };
    for (const Case& c : cases) {
        const QStringList shown = errorDisplayLines({c.line}, 1, c.position, "m");
        ASSERT_GE(shown.size(), 2) << c.line.toStdString();
        EXPECT_EQ(shown[1], c.marker) << c.line.toStdString() << " @" << c.position;
    }
}

TEST(ErrorDisplay, MessageLinesFollowTheLineFeedRule)
{
    // A message not ending in a line feed gets a blank line inserted before its last line. One
    // that ends in a line feed is split as it stands, leaving an empty last entry.
    EXPECT_EQ(messageLines("A\nB"), QStringList({"A", "", "B"}));
    EXPECT_EQ(messageLines("A\nB\n"), QStringList({"A", "B", ""}));
    EXPECT_EQ(messageLines("A"), QStringList({"", "A"}));
    EXPECT_EQ(messageLines(""), QStringList({""}));

    // Without a location only the message is shown; a line beyond the text gets no marker.
    EXPECT_EQ(errorDisplayLines({"x"}, 0, 0, "A\n"), QStringList({"A", ""}));
    EXPECT_EQ(errorDisplayLines({"x"}, 5, 1, "A\n"), QStringList({"x", "", "A", ""}));
}

TEST(CompileErrorSql, VersionChoosesTheDictionaryColumns)
{
    const QStringList current = {"select  o.name object, e.line line,e.position# position,e.text text",
                                 " from sys.obj$ o, sys.error$ e",
                                 " where o.obj#=e.obj#",
                                 " and  o.type# in (4,7,8,9,11,12)",
                                 " and o.owner#=userenv('SCHEMAID')",
                                 " and o.mtime >= :trenCas",
                                 " order by o.name,line"};
    // The older form reads position and type instead of position# and type#; the other five lines
    // are the same.
    QStringList old = current;
    old[0] = "select  o.name object, e.line line,e.position position,e.text text";
    old[3] = " and  o.type in (4,7,8,9,11,12)";

    // "10" and "19" count as newer than "8", so the version is compared as a number, not as text.
    // An empty version gets the older columns.
    for (const char* v : {"19", "10", "8", "9"})
        EXPECT_EQ(compileErrorSql(v), current) << v;
    for (const char* v : {"7", "6", ""})
        EXPECT_EQ(compileErrorSql(v), old) << v;
}

TEST(FormatCompileErrors, OnlyTheFirstObjectTwoLinesPerRow)
{
    const std::vector<CompileErrorRow> rows = {
        {"P_A", 3, 5, "PLS-00201: identifier 'X' must be declared"},
        {"P_A", 7, 1, "PL/SQL: Statement ignored"},
        {"P_B", 1, 1, "other object"},
        {"P_A", 9, 9, "after another object"},
    };
    // Rows stop at the first change of object, so the later P_A row is dropped too. Each row gives
    // "line/position" followed by its text.
    EXPECT_EQ(formatCompileErrors(rows), QStringList({"3/5", "PLS-00201: identifier 'X' must be declared",
                                                      "7/1", "PL/SQL: Statement ignored"}));
    EXPECT_TRUE(formatCompileErrors({}).isEmpty());
}

TEST(ElapsedText, HoursAndMinutesOnlyWhenNeeded)
{
    struct Case {
        qint64 ms;
        const char* running;
        const char* final;
    };
    // The running text shows seconds alone under a minute and adds minutes, then hours, only when
    // needed. Hours are not capped (123). The final text appends milliseconds padded to at least
    // two digits: 5 gives 05, 50 gives 50, 250 gives 250. Negative times show as zero.
    const std::vector<Case> cases = {
        {0, "00", "00:00"},
        {5, "00", "00:05"},
        {4250, "04", "04:250"},
        {12050, "12", "12:50"},
        {61001, "01:01", "01:01:01"},
        {3600000, "01:00:00", "01:00:00:00"},
        {3723456, "01:02:03", "01:02:03:456"},
        {(123 * 3600 + 4 * 60 + 5) * 1000LL, "123:04:05", "123:04:05:00"},
        {-20, "00", "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elapsedText(c.ms, false), c.running) << c.ms;
        EXPECT_EQ(elapsedText(c.ms, true), c.final) << c.ms;
    }
}

TEST(ConvertProgramString, QuotedPartsBecomeLines)
{
    // #$D#$A and #$A both separate quoted parts, and each part becomes one line without its
    // quotes.
    EXPECT_EQ(convertProgramString("'select *'#$D#$A'from dual'"), QStringList({"select *", "from dual"}));
    // Trailing blanks and a CR LF after the last quote are ignored.
    EXPECT_EQ(convertProgramString("'a'#$D#$A'b'#$A'c'  \r\n"), QStringList({"a", "b", "c"}));
    // The earlier separator wins, whichever kind it is.
    EXPECT_EQ(convertProgramString("'a'#$A'b'#$D#$A'c'"), QStringList({"a", "b", "c"}));
    // A rest without quotes is kept as it stands; a separator at the end leaves an empty last line.
    EXPECT_EQ(convertProgramString("'a'#$D#$A  x"), QStringList({"a", "  x"}));
    EXPECT_EQ(convertProgramString("'a'#$D#$A"), QStringList({"a", ""}));
    // A leading separator gives an empty first line, and the lone quote after it an empty last
    // line.
    EXPECT_EQ(convertProgramString("#$D#$A'"), QStringList({"", ""}));
    // Long texts are converted whole.
    const QString big = "'" + QString(30000, 'x') + "'";
    // Two parts of 30000 characters each must both come back whole.
    const auto lines = convertProgramString(big + "#$D#$A" + big);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(1).size(), 30000);
}

TEST(ConvertProgramString, NothingWithoutTheLongSeparator)
{
    // Without any #$D#$A the result is empty, even when #$A parts are present.
    EXPECT_FALSE(convertProgramString("'a'#$A'b'").has_value());
    EXPECT_FALSE(convertProgramString("select 1 from dual").has_value());
}

TEST(CompletionLines, DoneEchoRowsAndStatementProcessed)
{
    NonQueryCompletion c;
    // This text is always the first line unless the statement failed.
    c.nizDone = "Done";
    c.editorLines = {"update t", "set a=1"};
    c.classification = classifyStatement("update t\r\nset a=1\r\n");
    // For update and delete the count follows the Done line, even when it is 0; for create it is
    // left out.
    c.rowsProcessed = 3;
    EXPECT_EQ(completionLines(c), QStringList({"Done", "3 rows processed"}));

    // Echo inserts each editor line prefixed with > and a blank line before the count.
    c.echo = true;
    EXPECT_EQ(completionLines(c), QStringList({"Done", ">update t", ">set a=1", "", "3 rows processed"}));

    c.echo = false;
    c.classification = classifyStatement("create table x(a number)");
    EXPECT_EQ(completionLines(c), QStringList({"Done"}));
    c.classification = classifyStatement("delete x");
    c.rowsProcessed = 0;
    EXPECT_EQ(completionLines(c), QStringList({"Done", "0 rows processed"}));

    // A failure adds nothing but the placeholder for an empty output text.
    c.failed = true;
    c.outputEmpty = false;
    EXPECT_TRUE(completionLines(c).isEmpty());
    c.outputEmpty = true;
    EXPECT_EQ(completionLines(c), QStringList({"Statement processed"}));
}

TEST(CompletionLines, CompileErrorsAreListedExceptAfterUpdate)
{
    // Only update is excluded here; insert and create procedure both list compile errors.
    EXPECT_FALSE(listsCompileErrors(classifyStatement("update t set a=1")));
    EXPECT_TRUE(listsCompileErrors(classifyStatement("create procedure p is begin null; end;")));
    EXPECT_TRUE(listsCompileErrors(classifyStatement("insert into t values(1)")));
}
