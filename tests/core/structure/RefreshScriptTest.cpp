/*
 * Tests parseRefreshScript, which splits KEY=VALUE lines at "#" lines into blocks of RefreshParams
 * that start from the given defaults. The tests check that keys and values are uppercased and
 * which keys carry over from block to block. They also check the 1-based first and closing line
 * numbers each block records, and how an unknown key or a line without "=" refuses its block.
 */
#include "core/structure/RefreshScript.h"

#include <gtest/gtest.h>

using namespace vexa::structure;

namespace {

// Update on and commit off, the opposite of what the first script block sets. Block two's update
// false and commit true then show those values carried over, not reset to the defaults.
RefreshParams windowDefaults()
{
    RefreshParams p;
    p.update = true;
    p.commit = false;
    return p;
}

} // namespace

TEST(RefreshScript, BlocksTakeTheirKeysAndResetBetweenBlocks)
{
    const QStringList lines = {
        "# first table",
        "owners=kalm",
        "tables=pr107par",
        "ownerd=ref",
        "tabled=pr107par",
        "dbld=central.site",
        "fields=val1_107, attr_007",
        "unique=attr_007 varchar2",
        "delete=true",
        "update=false",
        "sequence=id_107 , kalm_seq",
        "commit=true",
        "#",
        "tabled=pr108",
        "tables=pr108",
        "owners=kalm",
        "ownerd=ref",
        "#",
    };
    // The leading "# first table" line only opens the block, so firstLine is 2, the first key, and
    // closeLine 13 is the "#" after commit=true.
    const std::vector<RefreshScriptBlock> b = parseRefreshScript(lines, windowDefaults());
    ASSERT_EQ(b.size(), 2u);

    const RefreshParams& one = b[0].params;
    EXPECT_EQ(b[0].firstLine, 2);
    EXPECT_EQ(b[0].closeLine, 13);
    EXPECT_TRUE(b[0].refusal.isEmpty());
    // OWNERS/TABLES name the refreshed table, OWNERD/TABLED/DBLD the side read from.
    EXPECT_EQ(one.destOwner, "KALM");
    EXPECT_EQ(one.destTable, "PR107PAR");
    EXPECT_EQ(one.sourceOwner, "REF");
    EXPECT_EQ(one.sourceTable, "PR107PAR");
    EXPECT_EQ(one.link, "CENTRAL.SITE");
    // FIELDS is split at commas and trimmed, but UNIQUE stays one entry, "ATTR_007 VARCHAR2", with
    // its type.
    EXPECT_EQ(one.markedColumns, QStringList({"VAL1_107", "ATTR_007"}));
    EXPECT_EQ(one.uniqueKey, QStringList({"ATTR_007 VARCHAR2"}));
    EXPECT_TRUE(b[0].uniqueGiven);
    EXPECT_TRUE(one.del);
    EXPECT_FALSE(one.update);
    EXPECT_TRUE(one.sequence);
    EXPECT_EQ(one.sequenceField, "ID_107");
    EXPECT_EQ(one.sequenceName, "KALM_SEQ");
    EXPECT_TRUE(one.commit);

    // TABLED before TABLES changes nothing; DELETE, FIELDS, UNIQUE, SEQUENCE and the link start afresh,
    // UPDATE and COMMIT carry over.
    const RefreshParams& two = b[1].params;
    EXPECT_EQ(two.sourceTable, "PR108");
    EXPECT_EQ(two.destTable, "PR108");
    EXPECT_TRUE(two.link.isEmpty());
    EXPECT_FALSE(two.del);
    EXPECT_TRUE(two.markedColumns.isEmpty());
    EXPECT_TRUE(two.uniqueKey.isEmpty());
    EXPECT_FALSE(b[1].uniqueGiven);
    EXPECT_FALSE(two.sequence);
    EXPECT_FALSE(two.update);
    EXPECT_TRUE(two.commit);
}

TEST(RefreshScript, EdgeCases)
{
    // closeLineOfLast 0 marks a last block with no closing "#". Such a block is still returned, as
    // the first case's count of 2 shows.
    struct Case {
        const char* what;
        QStringList lines;
        size_t blocks;
        int closeLineOfLast; // 0: the last block was not closed
        QString refusalOfFirst;
    } cases[] = {
        {"no closing # line", {"OWNERS=A", "TABLES=T", "#", "OWNERS=B", "TABLES=U"}, 2, 0, ""},
        {"only comments and blank lines", {"# a", "", "   ", "#"}, 0, 0, ""},
        {"unknown key refuses its block",
         {"OWNERS=A", "TABLEX=T", "#"},
         1,
         3,
         "line 2: unknown key \"TABLEX\""},
        {"a line without = refuses its block",
         {"#", "OWNERS A", "#"},
         1,
         3,
         "line 2: \"OWNERS A\" is not KEY=VALUE"},
        {"the first bad line is named", {"X=1", "Y", "#"}, 1, 3, "line 1: unknown key \"X\""},
    };
    for (const Case& c : cases) {
        const auto b = parseRefreshScript(c.lines, windowDefaults());
        ASSERT_EQ(b.size(), c.blocks) << c.what;
        if (b.empty())
            continue;
        EXPECT_EQ(b.back().closeLine, c.closeLineOfLast) << c.what;
        EXPECT_EQ(b.front().refusal, c.refusalOfFirst) << c.what;
    }
}

TEST(RefreshScript, ValuesAreNotCutAndSequenceNeedsAComma)
{
    const QString longName = QString(250, 'X');
    // A 250-character field name is kept whole, while SEQUENCE without a comma leaves sequence
    // off.
    const auto b = parseRefreshScript({"FIELDS=" + longName, "SEQUENCE=ID_ONLY", "#"}, windowDefaults());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].params.markedColumns, QStringList({longName}));
    EXPECT_FALSE(b[0].params.sequence);
    // The block after an ignored SEQUENCE starts from the defaults too.
    const auto c = parseRefreshScript({"SEQUENCE=ID,   " + QString(60, 'S'), "#"}, windowDefaults());
    // The spaces after the comma are trimmed, and the 60-character name is kept to its first 50
    // characters.
    EXPECT_EQ(c[0].params.sequenceName, QString(50, 'S'));
}
