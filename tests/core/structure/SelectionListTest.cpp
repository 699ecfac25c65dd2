/*
 * Checks that a selection kept in an ini file's SELECTED section loads back as owner-qualified
 * tables with their columns and filters, and that storing a list rewrites only that section.
 * Loading finds the section under lower case, splits each TAB value at its first dot (table
 * before, owner after) and skips entries whose table is empty.
 */
#include "core/structure/SelectionList.h"

#include "core/common/IniFile.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;

TEST(SelectionList, LoadSkipsEmptyEntriesAndToleratesALargeCount)
{
    common::IniFile ini;
    ini.parse("[OTHER]\nX=1\n[selected]\nS_STEVILO=2000000000\nS_TAB1=PR107PAR.KALM\nS_COL1=A,B\n"
              "S_FILT1=WHERE A=1\nS_TAB2=\nS_COL2=X\nS_TAB3=NOOWNER\nS_TAB4=T.A.B\n");
    const std::vector<SelectionEntry> e = loadSelection(ini);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].table(), "PR107PAR");
    EXPECT_EQ(e[0].owner(), "KALM");
    EXPECT_EQ(e[0].columnList(), QStringList({"A", "B"}));
    EXPECT_EQ(e[0].filter, "WHERE A=1");
    EXPECT_EQ(e[1].table(), "NOOWNER");
    EXPECT_EQ(e[1].owner(), "");
    EXPECT_EQ(e[2].table(), "T");
    EXPECT_EQ(e[2].owner(), "A.B");
}

TEST(SelectionList, StoreRenumbersAndDropsStaleKeys)
{
    common::IniFile ini;
    ini.parse("[OTHER]\nX=1\n[SELECTED]\nS_STEVILO=3\nS_TAB3=OLD.KALM\n");
    // The middle entry has no table, so it is left out and B.DUZEZO is stored as entry 2; the
    // filter's line break is written as a space.
    storeSelection(ini, {{"A.KALM", "X,Y", "WHERE X=1\nAND Y=2"}, {"", "Z", ""}, {"B.DUZEZO", "", ""}});
    EXPECT_EQ(ini.readInt("SELECTED", "S_STEVILO", -1), 2);
    EXPECT_EQ(ini.readString("SELECTED", "S_TAB2"), "B.DUZEZO");
    EXPECT_EQ(ini.readString("SELECTED", "S_FILT1"), "WHERE X=1 AND Y=2");
    EXPECT_FALSE(ini.hasKey("SELECTED", "S_TAB3"));
    EXPECT_EQ(ini.readString("OTHER", "X"), "1");
    const std::vector<SelectionEntry> back = loadSelection(ini);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].columns, "X,Y");
}
