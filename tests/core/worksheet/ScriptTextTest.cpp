// How the worksheet-script finds its statements: boundaries, the statement around the cursor, the
// 17-character selection rule, and moving between statements.

#include "core/worksheet/ScriptText.h"

#include "QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vexa::worksheet;

namespace {

// Cuts out the text a span covers, from its start for length() characters, so a span can be
// compared as a string rather than as offsets.
QString at(const QString& text, const ScriptSpan& s)
{
    return text.mid(s.start, s.length());
}

// Collects the text of every statement scriptStatements reports, in order, so one comparison
// checks both the boundaries and the number of statements.
QStringList all(const QString& text)
{
    QStringList out;
    for (const ScriptSpan& s : scriptStatements(text))
        out << at(text, s);
    return out;
}

} // namespace

TEST(ScriptText, StatementsBetweenBoundaryLines)
{
    // The expected lists show two rules. A boundary line always closes a statement, so a boundary
    // as the first or last line gives an empty statement on its far side. Blank text still yields
    // one empty statement, so the list is never empty.
    const struct {
        const char* what;
        const char* text;
        QStringList statements;
    } cases[] = {
        {"three statements, two boundaries",
         "select 1 from dual\n/\n  update t set a = 1\n/\nbegin null; end;",
         {"select 1 from dual", "update t set a = 1", "begin null; end;"}},
        {"CR LF line ends", "select 1 from dual\r\n/\r\ncommit\r\n", {"select 1 from dual", "commit"}},
        {"a / inside a line does not split", "select 4 / 2 x from dual\n/", {"select 4 / 2 x from dual", ""}},
        {"a line opening a comment is no boundary",
         "select 1\n/* note */\nfrom dual\n/\ncommit",
         {"select 1\n/* note */\nfrom dual", "commit"}},
        {"the boundary line may carry more",
         "commit\n/ run it\nselect 2 from dual",
         {"commit", "select 2 from dual"}},
        {"a boundary on the first line", "/\nselect 1 from dual", {"", "select 1 from dual"}},
        {"two boundary lines in a row", "a\n/\n/\nb", {"a", "", "b"}},
        {"blank text", "", {""}},
        {"only blanks between boundaries", "a\n/\n  \n\n/\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the case's description.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(all(QString::fromUtf8(c.text)), c.statements);
    }
}

TEST(ScriptText, TheStatementAroundTheCursor)
{
    const QString text = QStringLiteral("select 1 from dual\n/\nupdate t set a = 1\n/\ncommit\n");
    const int second = int(text.indexOf("update"));
    // indexOf finds the newline before the first boundary, and +1 moves onto the "/". Here that is
    // offset 19, because "select 1 from dual\n" is 19 characters. Cursor 19 belongs to the
    // statement above and cursor 20 to the one below.
    const int firstBoundary = int(text.indexOf("\n/\n")) + 1;
    const struct {
        const char* what;
        int cursor;
        const char* statement;
    } cases[] = {
        {"start of the text", 0, "select 1 from dual"},
        {"inside the second", second + 5, "update t set a = 1"},
        {"end of the second line", int(text.indexOf("1\n/\ncommit")) + 1, "update t set a = 1"},
        {"at the start of a boundary line: the statement above", firstBoundary, "select 1 from dual"},
        {"after the / of a boundary line: the statement below", firstBoundary + 1, "update t set a = 1"},
        {"end of the text", int(text.size()), "commit"},
        {"beyond the end", int(text.size()) + 40, "commit"},
        {"before the start", -3, "select 1 from dual"},
    };
    // The last two cases show that cursors past either end are clamped: -3 behaves like 0, and
    // size+40 like the end of the text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(at(text, statementAt(text, c.cursor)), QString::fromUtf8(c.statement));
    }
}

TEST(ScriptText, MoreThanSeventeenSelectedCharactersAreTheStatement)
{
    const QString text = QStringLiteral("select a, b, c from tab where x = 1\n/\ncommit");
    // from is offset 7, just past "select ", so from+17 and from+18 straddle the selection
    // threshold.
    const int from = int(text.indexOf("a, b"));
    // 17 characters: the statement around the cursor; 18: the selection itself.
    EXPECT_EQ(at(text, currentStatement(text, from, from, from + 17)), "select a, b, c from tab where x = 1");
    EXPECT_EQ(at(text, currentStatement(text, from, from, from + 18)), "a, b, c from tab w");
    // Selected backwards, and with blanks in front that are trimmed.
    EXPECT_EQ(at(text, currentStatement(text, from, from + 18, from)), "a, b, c from tab w");
    // Offsets 6 to 25 select 19 characters starting with the blank after "select". The result is
    // the same 18 characters as the forward case.
    EXPECT_EQ(at(text, currentStatement(text, 0, 6, 6 + 19)), "a, b, c from tab w");
}

TEST(ScriptText, NextAndPreviousWalkTheStatements)
{
    const QString text = QStringLiteral("one\n/\ntwo\n/\nthree");
    QStringList forward;
    int pos = 0;
    // The walk starts with the statement around offset 0. Each step then asks for the next
    // position, and -1 ends the loop.
    forward << at(text, statementAt(text, pos));
    while ((pos = nextStatementPosition(text, pos)) >= 0)
        forward << at(text, statementAt(text, pos));
    EXPECT_EQ(forward, QStringList({"one", "two", "three"}));

    QStringList backward;
    // The backward walk starts at the end of the text, where statementAt gives the last statement.
    pos = int(text.size());
    backward << at(text, statementAt(text, pos));
    while ((pos = previousStatementPosition(text, pos)) >= 0)
        backward << at(text, statementAt(text, pos));
    EXPECT_EQ(backward, QStringList({"three", "two", "one"}));

    // A script that ends in a boundary line: the last move reaches the end of the text.
    const QString closed = QStringLiteral("one\n/");
    // "one\n/" is 5 characters long. The move from 0 lands on 5, the empty statement after the
    // closing boundary, and from there no move is left.
    EXPECT_EQ(nextStatementPosition(closed, 0), closed.size());
    EXPECT_EQ(nextStatementPosition(closed, int(closed.size())), -1);
    EXPECT_EQ(previousStatementPosition(closed, 0), -1);
}

TEST(ScriptText, NextAlwaysAdvancesOrStops)
{
    const QString texts[] = {QStringLiteral("/\n/\n/"), QStringLiteral("a\r\n/\r\n/*x*/\r\n/\r\n"),
                             QStringLiteral("/*\n/"), QStringLiteral("\n\n/\n")};
    for (const QString& text : texts) {
        // The cursor runs up to and including size(), since the end of the text is a valid
        // position.
        for (int cursor = 0; cursor <= text.size(); ++cursor) {
            const int next = nextStatementPosition(text, cursor);
            // This strict progress is what lets a loop like the walk above end; a move that
            // returned the same cursor would repeat forever.
            EXPECT_TRUE(next == -1 || next > cursor) << text.toStdString() << " at " << cursor;
            const int previous = previousStatementPosition(text, cursor);
            EXPECT_TRUE(previous == -1 || previous < cursor) << text.toStdString() << " at " << cursor;
        }
    }
}
