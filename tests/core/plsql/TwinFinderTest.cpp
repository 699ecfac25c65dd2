/*
 * Tests findTwin, which takes editor lines, the selection's line and the selected keyword or
 * bracket, and returns the line, column and length of the matching closing token. Matching counts
 * nesting depth, ignores case and surrounding blanks in the selection, and skips comments and
 * string literals. It returns nullopt when nothing closes the selection or the keyword is not one
 * it pairs.
 */
#include "core/plsql/TwinFinder.h"

#include <gtest/gtest.h>

using namespace vexa::plsql;

TEST(TwinFinder, FindsTheClosingKeywordAtTheRightDepth)
{
    // The length covers only the closing words: "END  LOOP" is 9 with its double space, while a
    // label, unit name or ";" after it is left out. For "(", the rest of the selection line is
    // skipped, so in "x(" and "(a)) y" the second ")" at column 3 closes it.
    const struct {
        const char* what;
        const char* text;
        int selectionLine;
        const char* selected;
        int line; // -1: no twin
        int column;
        int length;
    } cases[] = {
        {"block", "BEGIN\nIF x THEN\nEND IF;\nEND;", 0, "BEGIN", 3, 0, 3},
        {"selection with blanks, lower case", "begin\n  begin\n    null;\n  end;\nend;", 0, " begin ", 4, 0,
         3},
        {"END with the unit's name", "BEGIN\n  NULL;\nEND pck_x;", 0, "BEGIN", 2, 0, 3},
        {"nested LOOP", "LOOP\n  LOOP\n    EXIT;\n  END LOOP;\n  x;\nEND  LOOP ;", 0, "LOOP", 5, 0, 9},
        {"FOR with a label", "FOR i IN 1..3 LOOP\n  NULL;\nEND LOOP outer;", 0, "for", 2, 0, 8},
        {"IF after ELSE nests", "IF a THEN\n  x;\nELSE IF b THEN\n  y;\n  END IF;\nEND IF;", 0, "IF", 5, 0,
         6},
        {"ELSIF does not nest", "IF a THEN\n  x;\nELSIF b THEN\n  y;\nEND IF;", 0, "IF", 4, 0, 6},
        {"parentheses over lines, rest of the own line ignored", "f(a, (b),\n  g(c),\n  d) + (e)", 0, "(", 2,
         3, 1},
        {"several closings on one line", "x(\n(a)) y", 0, "(", 1, 3, 1},
        {"cursor", "OPEN c1;\nOPEN c2;\nCLOSE c2;\nCLOSE c1;", 0, "OPEN", 3, 0, 5},
        {"comments and literals do not count", "BEGIN\n  -- END;\n  s := 'END;';\n  /* END;\n  END; */\nEND;",
         0, "BEGIN", 5, 0, 3},
        {"selection below the top", "x;\nBEGIN\n  NULL;\nEND;\nEND;", 1, "BEGIN", 3, 0, 3},
        {"no twin", "BEGIN\n  NULL;", 0, "BEGIN", -1, 0, 0},
        {"unknown keyword", "WHILE x LOOP\nEND LOOP;", 0, "WHILE", -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is split on newlines, so the table's line numbers are zero-based indexes into
        // those pieces.
        const std::optional<TwinMatch> m =
            findTwin(QString::fromUtf8(c.text).split('\n'), c.selectionLine, QString::fromUtf8(c.selected));
        if (c.line < 0) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->line, c.line);
        EXPECT_EQ(m->column, c.column);
        EXPECT_EQ(m->length, c.length);
    }
}

TEST(TwinFinder, ColumnsStayRightAfterLettersThatGrowInUpperCase)
{
    // "ß" is "SS" in upper case; the match must still point into the original line.
    const std::optional<TwinMatch> m = findTwin({"BEGIN", "  x := 'ß'; END;"}, 0, "BEGIN");
    ASSERT_TRUE(m.has_value());
    // Column 12 counts "ß" as one character.
    EXPECT_EQ(m->column, 12);
}
