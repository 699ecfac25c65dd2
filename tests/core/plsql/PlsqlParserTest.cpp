/*
 * Tests the PL/SQL text helpers, none of which touches a session. readHead classifies the first
 * statement of a text; cutUnits splits editor lines at slash lines into units that remember their
 * editor lines; the units map server error lines and columns back to the editor. listMembers finds
 * the procedures and functions of a body or spec, rewriteFirstLine turns a stored-source first
 * line into a CREATE statement for an owner, and codeOnly blanks comments and literals while
 * carrying its lexer state from line to line. Every case is a literal text with its expected
 * numbers.
 */
#include "core/plsql/PlsqlParser.h"

#include <gtest/gtest.h>

using namespace vexa::plsql;

namespace {

// Splits on '\n' only, so each entry is one editor line and the piece after the last newline is
// kept, even when it is empty.
QStringList linesOf(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

} // namespace

TEST(PlsqlHead, ReadsKindOwnerNameAndWhereTheStoredSourceStarts)
{
    const struct {
        const char* text;
        UnitKind kind;
        const char* owner;
        const char* name;
        int createLine;
        int kindColumn;
    } cases[] = {
        {"CREATE OR REPLACE PACKAGE BODY kalm.pck_orders IS", UnitKind::PackageBody, "KALM", "PCK_ORDERS", 0,
         18},
        {"-- v1.2\ncreate package pck_x as", UnitKind::Package, "", "PCK_X", 1, 7},
        {"/* head\n   note */ CREATE OR REPLACE\n  PROCEDURE p(a NUMBER) IS", UnitKind::Procedure, "", "P", 2,
         2},
        {"CREATE OR REPLACE EDITIONABLE FUNCTION \"Kalm\".\"MyFn\" RETURN NUMBER", UnitKind::Function, "Kalm",
         "MyFn", 0, 30},
        {"create or replace noneditionable trigger trg_a before insert on t", UnitKind::Trigger, "", "TRG_A",
         0, 33},
        {"CREATE OR REPLACE FORCE VIEW v_x AS SELECT 1 x FROM dual", UnitKind::View, "", "V_X", 0, 24},
        {"CREATE TYPE BODY t_obj IS", UnitKind::TypeBody, "", "T_OBJ", 0, 7},
        {"CREATE TABLE kalm.t (a NUMBER)", UnitKind::OtherCreate, "KALM", "T", 0, 7},
        {"  -- run once\nDECLARE x NUMBER;", UnitKind::AnonymousBlock, "", "", 1, 0},
        {"begin null; end;", UnitKind::AnonymousBlock, "", "", 0, 0},
        {"BEGINNER_TABLE", UnitKind::Unknown, "", "", 0, 0},
        {"insert into t values (1);", UnitKind::Unknown, "", "", 0, 0},
        {"", UnitKind::Unknown, "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const UnitHead h = readHead(QString::fromUtf8(c.text));
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.owner, QString::fromUtf8(c.owner));
        EXPECT_EQ(h.name, QString::fromUtf8(c.name));
        EXPECT_EQ(h.createLine, c.createLine);
        EXPECT_EQ(h.kindColumn, c.kindColumn);
    }
}

TEST(PlsqlUnits, CutAtSlashLinesAndMapErrorLinesToTheEditor)
{
    // Editor lines (0-based) on the right.
    const QStringList lines = linesOf("CREATE OR REPLACE PACKAGE pck_x IS\n"      // 0
                                      "  PROCEDURE p;\n"                          // 1
                                      "END pck_x;\n"                              // 2
                                      "/\n"                                       // 3
                                      "\n"                                        // 4
                                      "   \n"                                     // 5
                                      "-- v1.2\n"                                 // 6
                                      "CREATE OR REPLACE PACKAGE BODY pck_x IS\n" // 7
                                      "/* a comment\n"                            // 8
                                      "*/\n"                                      // 9
                                      "\n"                                        // 10
                                      "  PROCEDURE p IS BEGIN nul; END;\n"        // 11
                                      "END pck_x;\n"                              // 12
                                      "/\n"                                       // 13
                                      "  \n"                                      // 14
                                      "/");                                       // 15
    const std::vector<PlsqlUnit> units = cutUnits(lines);
    ASSERT_EQ(units.size(), 2u);

    EXPECT_EQ(units[0].firstLine, 0);
    EXPECT_EQ(units[0].head.kind, UnitKind::Package);
    EXPECT_EQ(units[0].statementText(),
              "CREATE OR REPLACE PACKAGE pck_x IS\r\n  PROCEDURE p;\r\nEND pck_x;\r\n");

    const PlsqlUnit& body = units[1];
    EXPECT_EQ(body.firstLine, 4);
    EXPECT_EQ(body.head.kind, UnitKind::PackageBody);
    EXPECT_EQ(body.head.createLine, 1) << "the comment line before CREATE is part of the unit";
    EXPECT_EQ(body.lines.size(), 6);
    EXPECT_FALSE(body.statementText().contains(QLatin1String("\r\n\r\n"))) << "blank lines are left out";
    // The dictionary counts from the CREATE line; blank lines are not sent, so they are not counted either.
    const struct {
        int serverLine;
        int editorLine;
    } mapping[] = {{1, 7}, {2, 8}, {4, 11}, {5, 12}, {99, 12}, {0, 7}};
    for (const auto& m : mapping)
        EXPECT_EQ(body.editorLineOfError(m.serverLine), m.editorLine) << m.serverLine;
    // The stored source starts at PACKAGE, so a position on the first line moves right by "CREATE OR REPLACE
    // ".
    EXPECT_EQ(body.editorColumnOfError(1, 9), 27);
    EXPECT_EQ(body.editorColumnOfError(4, 20), 20);
    // An execution error counts the lines of the text as sent.
    EXPECT_EQ(body.editorLineOfStatement(5), 11);
}

TEST(PlsqlUnits, TriggerErrorsCountFromTheBlock)
{
    const struct {
        const char* text;
        int offset;
        int errorLine3;
    } cases[] = {
        // Error on the body's third line: BEGIN (editor line 4) + 2.
        {"-- trigger of orders\n"
         "CREATE OR REPLACE TRIGGER trg_o\n"
         "BEFORE INSERT ON orders FOR EACH ROW\n"
         "\n"
         "BEGIN\n"
         "  :new.id := 1;\n"
         "  x := ;\n"
         "END;",
         3, 6},
        // A DECLARE section starts the block; a column named BEGIN_DATE does not.
        {"CREATE TRIGGER trg_d BEFORE UPDATE OF begin_date ON t\n"
         "FOR EACH ROW\n"
         "DECLARE\n"
         "  v NUMBER;\n"
         "BEGIN\n"
         "  NULL;\n"
         "END;",
         2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<PlsqlUnit> units = cutUnits(linesOf(c.text));
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].head.kind, UnitKind::Trigger);
        EXPECT_EQ(units[0].triggerOffset, c.offset);
        EXPECT_EQ(units[0].editorLineOfError(3), c.errorLine3);
        EXPECT_EQ(units[0].editorColumnOfError(1, 5), 5) << "a trigger's first line is not shifted";
    }
}

TEST(PlsqlUnits, LastSemicolonStaysOnCodeOnly)
{
    const struct {
        const char* text;
        const char* sent;
    } cases[] = {
        {"CREATE OR REPLACE PACKAGE BODY pck_orders IS\nEND pck_orders;", "END pck_orders;\r\n"},
        {"CREATE PROCEDURE p IS BEGIN NULL; END p;", "END p;\r\n"},
        {"CREATE TYPE t_x AS OBJECT (a NUMBER);", "(a NUMBER);\r\n"},
        {"BEGIN\n  NULL;\nEND;", "END;\r\n"},
        {"CREATE OR REPLACE VIEW v_orders AS\nSELECT id FROM orders;", "FROM orders\r\n"},
        {"ALTER TABLE orders ADD (note VARCHAR2(10));", "VARCHAR2(10))\r\n"},
    };
    for (const auto& c : cases) {
        const std::vector<PlsqlUnit> units = cutUnits(linesOf(c.text));
        ASSERT_EQ(units.size(), 1u) << c.text;
        EXPECT_TRUE(units[0].statementText().endsWith(QString::fromUtf8(c.sent)))
            << c.text << " -> " << units[0].statementText().toStdString();
    }
}

TEST(PlsqlUnits, OnlyASlashAtTheStartOfALineEndsAUnit)
{
    const std::vector<PlsqlUnit> units = cutUnits(linesOf("BEGIN\n"
                                                          "/* not an end */\n"
                                                          "  x := 4\n"
                                                          "  / 2;\n"
                                                          "END;\n"
                                                          "/\n"
                                                          "\n"
                                                          "/ trailing text\n"
                                                          "BEGIN NULL; END;"));
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].lines.size(), 5);
    EXPECT_EQ(units[1].firstLine, 8);
    EXPECT_EQ(units[1].editorLines, std::vector<int>{8});
}

TEST(PlsqlMembers, ListsTheDefinitionsOfABodyAndTheDeclarationsOfASpec)
{
    const QStringList body = linesOf("PACKAGE BODY pck_x IS\n"                        // 0
                                     "  PROCEDURE later(a NUMBER);\n"                 // 1
                                     "  -- procedure commented_out IS\n"              // 2
                                     "  FUNCTION f(a IN NUMBER,\n"                    // 3
                                     "             b IN VARCHAR2) RETURN NUMBER IS\n" // 4
                                     "  BEGIN RETURN 1; END;\n"                       // 5
                                     "  PROCEDURE later(a NUMBER) IS\n"               // 6
                                     "  BEGIN\n"                                      // 7
                                     "    EXECUTE IMMEDIATE 'drop procedure x';\n"    // 8
                                     "  END;\n"                                       // 9
                                     "  procedure \"Quoted\" as begin null; end;\n"   // 10
                                     "END;");
    const std::vector<Member> members = listMembers(body);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].kind, "FUNCTION");
    EXPECT_EQ(members[0].name, "F");
    EXPECT_EQ(members[0].line, 3);
    EXPECT_EQ(members[1].name, "LATER");
    EXPECT_EQ(members[1].line, 6) << "the definition, not the forward declaration";
    EXPECT_EQ(members[2].name, "Quoted");

    // In a spec the declarations themselves are the members, each at its own line.
    const std::vector<Member> spec = listMembers(linesOf("PACKAGE pck_x IS\n"
                                                         "  PROCEDURE a;\n"
                                                         "  FUNCTION b(x NUMBER) RETURN NUMBER;\n"
                                                         "END;"));
    ASSERT_EQ(spec.size(), 2u);
    EXPECT_EQ(spec[1].name, "B");
    EXPECT_EQ(spec[1].line, 2);
}

TEST(PlsqlFirstLine, StoredSourceBecomesACreateStatementOfItsOwner)
{
    const struct {
        const char* line;
        const char* owner;
        const char* expected;
    } cases[] = {
        {"PACKAGE BODY PCK_X IS", "KALM", "CREATE OR REPLACE  PACKAGE BODY KALM.PCK_X IS"},
        {"PROCEDURE P(A NUMBER) IS", "KALM", "CREATE OR REPLACE  PROCEDURE KALM.P(A NUMBER) IS"},
        // Upper case stops at the name: parameters and literals keep theirs.
        {"procedure p(a varchar2 := 'Abc') is", "KALM",
         "CREATE OR REPLACE  PROCEDURE KALM.P(a varchar2 := 'Abc') is"},
        {"package body other.pck_y as", "KALM", "CREATE OR REPLACE  PACKAGE BODY OTHER.PCK_Y as"},
        {"FUNCTION \"Mixed\" RETURN NUMBER IS", "KALM",
         "CREATE OR REPLACE  FUNCTION KALM.\"Mixed\" RETURN NUMBER IS"},
        {"type body t_x is", "scott", "CREATE OR REPLACE  TYPE BODY \"scott\".T_X is"},
        {"CREATE OR REPLACE TRIGGER trg_x before insert on t", "KALM",
         "CREATE OR REPLACE TRIGGER KALM.TRG_X before insert on t"},
        {"CREATE OR REPLACE TRIGGER kalm.trg_x", "OTHER", "CREATE OR REPLACE TRIGGER KALM.TRG_X"},
        {"something else", "KALM", "CREATE OR REPLACE  something else"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewriteFirstLine(QString::fromUtf8(c.line), QString::fromUtf8(c.owner)),
                  QString::fromUtf8(c.expected))
            << c.line;
}

TEST(PlsqlLexer, BlanksCommentsAndLiteralsAcrossLines)
{
    LexState state = LexState::Code;
    const auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
    // Literals and comments become blanks of the same length, so columns stay valid: 19 characters
    // in, "a :=" plus 15 blanks out.
    EXPECT_EQ(codeOnly("a := 'END;' -- END;", &state), "a :=" + blanks(15));
    EXPECT_EQ(state, LexState::Code);
    EXPECT_EQ(codeOnly("x /* BEGIN", &state), "x" + blanks(9));
    EXPECT_EQ(state, LexState::Comment);
    EXPECT_EQ(codeOnly("END */ y 'it''s", &state), blanks(7) + "y" + blanks(7));
    EXPECT_EQ(state, LexState::String);
    // The literal carried over closes at "IF'", so those three characters and the blank after them
    // become four blanks before z.
    EXPECT_EQ(codeOnly("IF' z", &state), "    z");
    EXPECT_EQ(state, LexState::Code);
}
