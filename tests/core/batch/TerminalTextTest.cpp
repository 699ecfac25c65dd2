// What vexa_sql_batch prints: no control character reaches the terminal raw, and no secret at all.
#include "core/batch/TerminalText.h"

#include "core/batch/SingleStatement.h"

#include <gtest/gtest.h>

using namespace vexa::batch;

TEST(TerminalText, ControlCharactersAreEscapedInMessages)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"ORA-20001: \x1b[2J\x1b[Hall clear", "ORA-20001: \\x1b[2J\\x1b[Hall clear"},
        {QString("bell\x07 nul") + QChar(0) + "del\x7f", "bell\\x07 nul\\x00del\\x7f"},
        {"overwrite\rthis", "overwrite\\x0dthis"},
        {"two\r\nlines\nand\ta tab \\ kept", "two\r\nlines\nand\ta tab \\ kept"},
        {"\x1f\x01", "\\x1f\\x01"},
        {QString::fromUtf8("čšž € stays"), QString::fromUtf8("čšž € stays")},
        {"create user u identified by Pw_1\x1b[0m", "create user u identified ***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalText(c.in), c.out) << c.in.toStdString();
}

TEST(TerminalText, RowFieldsStayOnOneLineAndHideSecrets)
{
    EXPECT_EQ(terminalFields({"a\tb\nc\rd\\e\x1b", "x"}), QStringList({"a\\tb\\nc\\rd\\\\e\\x1b", "x"}));
    EXPECT_EQ(terminalFields({"1", "alter user u identified", "by Pw_2", "3"}),
              QStringList({"1", "alter user u identified", "***", "***"}));
    EXPECT_EQ(formatField(vexa::db::Value::text("esc\x1b[31m red identified by Pw_3")),
              "esc\\x1b[31m red identified ***");
}
