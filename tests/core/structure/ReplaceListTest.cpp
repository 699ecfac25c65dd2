/*
 * Tests the helpers that prepare a column-value replacement. They cover the owner list turned into
 * a comma-delimited bind value, and +/- list files read, written and named. They also cover the
 * working list built from candidate columns of the same type as a key, and the PL/SQL update block
 * and count script generated from a request. Each helper is checked directly on literal input,
 * with no database.
 */
#include "core/structure/ReplaceList.h"

#include "core/structure/ReplaceBlock.h"

#include <gtest/gtest.h>

namespace vexa::structure {
namespace {

ColumnRef ref(const char* o, const char* t, const char* c)
{
    // A ColumnRef of owner, table and column built from C strings.
    return {QString::fromUtf8(o), QString::fromUtf8(t), QString::fromUtf8(c)};
}

// What the query's instr(:lastniki, ','||owner||',') > 0 answers.
bool listed(const OwnerList& l, const QString& owner)
{
    // The value is delimited by commas on both sides, so only whole entries match:
    // ",KALM,KALM1,IKALM1," contains ",KALM1," but neither ",ALM," nor ",KALM12,".
    return l.bindValue().contains(QLatin1Char(',') + owner + QLatin1Char(','));
}

TEST(ReplaceList, OwnersAreDelimitedOnBothSides)
{
    // The first owner always leads the list. The extra list is trimmed and uppercased, and its
    // empty entries are dropped.
    const OwnerList l = parseOwners(QStringLiteral("KALM"), QStringLiteral(" kalm1 , ikalm1,,"));
    ASSERT_TRUE(l.ok) << l.message.toStdString();
    EXPECT_EQ(l.owners, (QStringList{"KALM", "KALM1", "IKALM1"}));
    EXPECT_EQ(l.bindValue(), QStringLiteral(",KALM,KALM1,IKALM1,"));
    for (const char* o : {"KALM", "KALM1", "IKALM1"})
        EXPECT_TRUE(listed(l, QString::fromUtf8(o))) << o;
    for (const char* o : {"ALM", "ALM1", "IKALM", "KALM12"})
        EXPECT_FALSE(listed(l, QString::fromUtf8(o))) << o;

    const OwnerList only = parseOwners(QStringLiteral("KALM"), QString());
    EXPECT_EQ(only.bindValue(), QStringLiteral(",KALM,"));
    // Entries with quotes or spaces, and the word "select", are refused, each with a message.
    for (const char* bad : {"kalm1, x'||y", "a b", "select"}) {
        const OwnerList r = parseOwners(QStringLiteral("KALM"), QString::fromUtf8(bad));
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_FALSE(r.message.isEmpty());
    }
    // Without the first owner the list is refused even when extra owners are given.
    EXPECT_FALSE(parseOwners(QString(), QStringLiteral("KALM")).ok);
}

TEST(ReplaceList, ListFileReadAndWritten)
{
    const ReplaceListFile f = parseReplaceList(QStringLiteral("-KALM PARTNERJI SIFRA\r\n"
                                                              "+DUZEZO   RACUNI  PARTNER  \n"
                                                              "\n"
                                                              "+KALM ../X Y\n"
                                                              "-KALM PARTNERJI\n"
                                                              "*KALM NAROCILA PARTNER\n"));
    EXPECT_EQ(f.minus, (std::vector<ColumnRef>{ref("KALM", "PARTNERJI", "SIFRA")}));
    // Any sign but "-" adds, as the list files always had it.
    EXPECT_EQ(f.plus, (std::vector<ColumnRef>{ref("DUZEZO", "RACUNI", "PARTNER"),
                                              ref("KALM", "NAROCILA", "PARTNER")}));
    ASSERT_EQ(f.errors.size(), 2);
    EXPECT_TRUE(f.errors[0].startsWith(QStringLiteral("line 4:")));
    EXPECT_TRUE(f.errors[1].startsWith(QStringLiteral("line 5:")));

    std::vector<ColumnRef> minus{ref("KALM", "A", "X"), ref("", "B", "Y")};
    std::vector<ColumnRef> plus{ref("DUZEZO", "C", "Z")};
    // Minus lines come before plus lines, each ending in "\n". The minus entry with an empty owner
    // is left out, so reading the text back gives one minus entry.
    EXPECT_EQ(writeReplaceList(minus, plus), QStringLiteral("-KALM A X\n+DUZEZO C Z\n"));
    EXPECT_EQ(writeReplaceList({}, {}), QString());
    const ReplaceListFile back = parseReplaceList(writeReplaceList(minus, plus));
    EXPECT_EQ(back.minus.size(), 1u);
    EXPECT_EQ(back.plus, plus);

    // Names join owner and table with an underscore. A table name that is "..", contains "/", is
    // lowercase or is empty gives an empty name instead.
    EXPECT_EQ(listFileName(QStringLiteral("KALM"), QStringLiteral("PARTNERJI")),
              QStringLiteral("KALM_PARTNERJI.rpl"));
    EXPECT_EQ(blockFileName(QStringLiteral("KALM"), QStringLiteral("PARTNERJI")),
              QStringLiteral("KALM_PARTNERJI.sql"));
    EXPECT_EQ(countFileName(QStringLiteral("KALM"), QStringLiteral("P")), QStringLiteral("KALM_P_count.sql"));
    for (const char* t : {"..", "A/B", "a", ""})
        EXPECT_TRUE(listFileName(QStringLiteral("KALM"), QString::fromUtf8(t)).isEmpty()) << t;
}

TEST(ReplaceList, WorkingListFromTheKey)
{
    // Only the key's owner KALM and type VARCHAR2 length 10 should survive. The entries check the
    // key table's own column, a CHAR column, a wrong length, a wrong type and another owner.
    const std::vector<Candidate> candidates = {
        {ref("KALM", "PARTNERJI", "SIFRA"), "VARCHAR2", "10"}, // the key table's own column
        {ref("KALM", "RACUNI", "PARTNER"), "VARCHAR2", "10"},
        {ref("KALM", "NAROCILA", "PARTNER"), "CHAR", "10"},
        {ref("KALM", "STARO", "PARTNER"), "VARCHAR2", "12"},
        {ref("KALM", "STEVILKE", "PARTNER"), "NUMBER", "10"},
        {ref("DUZEZO", "RACUNI", "PARTNER"), "VARCHAR2", "10"},
    };
    const std::vector<ColumnRef> minus{ref("DUZEZO", "RACUNI", "PARTNER")};
    const std::vector<ColumnRef> plus{ref("KALM", "RACUNI", "PARTNER"), ref("KALM", "ROCNO", "KUPEC"),
                                      ref("", "IZBRISANO", "X")};
    // RACUNI and NAROCILA pass, with CHAR accepted for a VARCHAR2 key. STARO is excluded for
    // length 12, STEVILKE for type NUMBER, and the key's own column too. DUZEZO is removed by the
    // minus list. The plus list adds ROCNO.KUPEC, does not repeat RACUNI.PARTNER, and drops the
    // entry without an owner.
    EXPECT_EQ(buildWorkingList(candidates, "KALM", "PARTNERJI", "VARCHAR2", "10", minus, plus),
              (std::vector<ColumnRef>{ref("KALM", "RACUNI", "PARTNER"), ref("KALM", "NAROCILA", "PARTNER"),
                                      ref("KALM", "ROCNO", "KUPEC")}));
    // A NUMBER key admits only NUMBER columns of its precision; one without precision counts by its
    // data_length, 22.
    const std::vector<Candidate> numbers = {{ref("KALM", "A", "ID"), "NUMBER", "6"},
                                            {ref("KALM", "B", "ID"), "NUMBER", "22"},
                                            {ref("KALM", "C", "ID"), "VARCHAR2", "6"}};
    // NUMBER keys compare the given length: "6" admits only A.ID and "22" only B.ID, and the
    // VARCHAR2 column is never admitted.
    EXPECT_EQ(buildWorkingList(numbers, "KALM", "K", "NUMBER", "6", {}, {}),
              (std::vector<ColumnRef>{ref("KALM", "A", "ID")}));
    EXPECT_EQ(buildWorkingList(numbers, "KALM", "K", "NUMBER", "22", {}, {}),
              (std::vector<ColumnRef>{ref("KALM", "B", "ID")}));
    // A default KeyInfo holds these asterisk strings.
    EXPECT_EQ(KeyInfo{}.column, QStringLiteral("*****"));
    EXPECT_EQ(KeyInfo{}.constraint, QStringLiteral("******"));
}

TEST(ReplaceBlock, DeclarationsAndUpdates)
{
    struct Case {
        const char* type;
        const char* length;
        const char* oldValue;
        bool ok;
        const char* declaration; // the stariNiz line
    };
    // The type is uppercased and only NUMBER and VARCHAR2 get a length. A type with extra text, a
    // zero length, a length with ")" and an empty old value are each refused.
    const Case cases[] = {
        {"NUMBER", "6", "123", true, "  stariNiz NUMBER(6):=123;"},
        {"varchar2", "10", "'AAAAA'", true, "  stariNiz VARCHAR2(10):='AAAAA';"},
        {"DATE", "7", "to_date('1.1.2020','DD.MM.YYYY')", true,
         "  stariNiz DATE:=to_date('1.1.2020','DD.MM.YYYY');"},
        {"NUMBER; drop table x", "6", "1", false, ""},
        {"NUMBER", "0", "1", false, ""},
        {"NUMBER", "6)", "1", false, ""},
        {"VARCHAR2", "10", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BlockRequest r;
        r.type = QString::fromUtf8(c.type);
        r.length = QString::fromUtf8(c.length);
        r.oldValue = QString::fromUtf8(c.oldValue);
        r.newValue = QStringLiteral("'BBBBB'");
        r.columns = {ref("KALM", "RACUNI", "PARTNER"), ref("", "GONE", "X"), ref("KALM", "Mixed", "Col")};
        const BlockText b = replaceBlock(r);
        EXPECT_EQ(b.ok, c.ok) << b.message.toStdString();
        // A refused request yields no lines and a message, and countScript refuses the same
        // request.
        if (!c.ok) {
            EXPECT_TRUE(b.lines.isEmpty());
            EXPECT_FALSE(b.message.isEmpty());
            EXPECT_FALSE(countScript(r).ok);
            continue;
        }
        // Seven lines for three columns: the column with an empty owner gets no update.
        ASSERT_EQ(b.lines.size(), 7);
        EXPECT_EQ(b.lines[0], QStringLiteral("DECLARE"));
        EXPECT_EQ(b.lines[1], QString::fromUtf8(c.declaration));
        EXPECT_TRUE(b.lines[2].startsWith(QStringLiteral("  noviNiz  ")));
        EXPECT_EQ(b.lines[3], QStringLiteral("BEGIN"));
        EXPECT_EQ(b.lines[4],
                  QStringLiteral("    update KALM.RACUNI set PARTNER=NoviNiz where PARTNER=stariNiz;"));
        // The mixed-case table and column are quoted, while the uppercase ones are written bare.
        EXPECT_EQ(b.lines[5],
                  QStringLiteral("    update KALM.\"Mixed\" set \"Col\"=NoviNiz where \"Col\"=stariNiz;"));
        EXPECT_EQ(b.lines[6], QStringLiteral("END;"));
        const BlockText count = countScript(r);
        // Two count lines, one per column that has an owner.
        ASSERT_EQ(count.lines.size(), 2);
        // Each row is labelled owner.table.column and compares the column to the old value exactly
        // as given.
        EXPECT_EQ(count.lines[0], QStringLiteral("select 'KALM.RACUNI.PARTNER' kolona, count(*) vrstic from "
                                                 "KALM.RACUNI where PARTNER = ") +
                                      r.oldValue + QLatin1Char(';'));
    }
}

} // namespace
} // namespace vexa::structure
