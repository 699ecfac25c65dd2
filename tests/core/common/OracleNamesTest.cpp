#include "core/common/OracleNames.h"

#include <gtest/gtest.h>

using namespace vexa::common;

TEST(OracleNames, UnquotedNameRules)
{
    const std::pair<QString, bool> cases[] = {
        {"KALM", true},
        {"vexa_util", true},
        {"A$B#C_1", true},
        {QString(128, 'A'), true},
        {QString(129, 'A'), false},
        {"", false},
        {"1ABC", false},
        {"_ABC", false},
        {"AB C", false},
        {"AB-C", false},
        {"AB.C", false},
        {"AB\"C", false},
        {"A;DROP", false},
        {QString::fromUtf8("ŠUMNIK"), false},
        {"SELECT", false},
        {"table", false},
        {"USERS", true},
    };
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(isUnquotedName(name), ok) << name.toStdString();
}

TEST(OracleNames, DatabaseLinkNames)
{
    const std::pair<QString, bool> cases[] = {
        {"VEXAAUDT", true},        {"AUDDB.SITE.SI", true},   {"AUDDB.", false},
        {".AUDDB", false},         {"AUD..DB", false},        {"(DESCRIPTION=(ADDRESS=(HOST=x)))", false},
        {"host:1521/orcl", false}, {"x where 1=1 --", false}, {"", false},
    };
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(isDatabaseLinkName(name), ok) << name.toStdString();
    EXPECT_TRUE(invalidNameMessage("Database link", "a b").contains("\"a b\""));
}

TEST(OracleNames, SqlNameQuotesOnlyWhatNeedsIt)
{
    const std::pair<QString, QString> cases[] = {
        {"KALM", "KALM"},
        {"PR107PAR", "PR107PAR"},
        {"A$B#C_1", "A$B#C_1"},
        {"MixedCase", "\"MixedCase\""},
        {"lower", "\"lower\""},
        {"TABLE", "\"TABLE\""},
        {"WITH SPACE", "\"WITH SPACE\""},
        {"1ST", "\"1ST\""},
        {"A\"B", "\"A\"\"B\""},
        {"X\" OR 1=1 --", "\"X\"\" OR 1=1 --\""},
        {QString::fromUtf8("ŠIFRA"), QString::fromUtf8("\"ŠIFRA\"")},
        {"", "\"\""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(sqlName(name), expected) << name.toStdString();
}
