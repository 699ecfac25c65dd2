/*
 * Drives compareStructures with structure texts made of ###KIND#NAME# section headers and their
 * lines, and checks the records, outcome and counters it returns, plus how differencesFileLines
 * and writeDifferencesFile lay those records out. Each record carries the section kind in tip, its
 * name in ime and one or more CR LF separated findings in napaka. The cases pin down the matching
 * rules: whole-line, one-use matching, header lookup by exact text, line-break handling, the
 * ###END## marker, empty inputs and the cap of 500 records.
 */
#include "core/structure/StructureComparer.h"

#include "core/structure/DifferencesFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa::structure;

namespace {

// A structure file from lines, with the given line break.
QString file(const QStringList& lines, const QString& br = QStringLiteral("\r\n"))
{
    // Every line, the last included, is followed by br, so the text always ends with a line break.
    return lines.join(br) + br;
}

// One table with columns, a constraint list after #CON and an index list after #IND, then one
// procedure and one index section, closed by the end marker.
const QStringList kReference = {
    "###TABLE#KUPCI#",
    "ID NUMBER(10) NOT NULL",
    "NAZIV VARCHAR2(40)",
    "#CON",
    "PK_KUPCI UNIQUE",
    "SYS_C0012 CHECK",
    "#IND",
    "KUPCI_NAZIV NAZIV",
    "###PROCEDURE#P_X#",
    "begin null; end;",
    "###INDEX#KUPCI_NAZIV#",
    "NAZIV ASC",
    "###END##",
};

struct Expected {
    QString tip;
    QString ime;
    QString napaka;
};

} // namespace

// A column only in the current file, leading spaces, section order, a SYS_C constraint under
// another name or absent and a dropped UNIQUE word give no record. A missing column is reported as
// its first word and two spaces, a changed line as both lines joined by '  -->  ', with table
// index-list lines marked IDX:. A changed procedure gives the two text lengths, 18 against 19 here
// for texts one character apart.
TEST(StructureComparer, DifferencesByKindOfSection)
{
    const struct {
        const char* what;
        QStringList current;
        std::vector<Expected> records;
    } cases[] = {
        {"identical", kReference, {}},
        {"column only in the current file, other order, system names and UNIQUE differ",
         {"###INDEX#KUPCI_NAZIV#", "NAZIV ASC", "###TABLE#KUPCI#", "  NAZIV VARCHAR2(40)", "EXTRA DATE",
          "ID NUMBER(10) NOT NULL", "#CON", "PK_KUPCI", "SYS_C9999 CHECK", "#IND", "KUPCI_NAZIV NAZIV",
          "###PROCEDURE#P_X#", "begin null; end;"},
         {}},
        {"column missing",
         {"###TABLE#KUPCI#", "ID NUMBER(10) NOT NULL", "#CON", "PK_KUPCI UNIQUE", "#IND", "KUPCI_NAZIV NAZIV",
          "###PROCEDURE#P_X#", "begin null; end;", "###INDEX#KUPCI_NAZIV#", "NAZIV ASC"},
         {{"TABLE", "KUPCI", "NAZIV  DOES NOT EXISTS"}}},
        {"description differs, and an index column in the table's index list",
         {"###TABLE#KUPCI#", "ID NUMBER(12) NOT NULL", "NAZIV VARCHAR2(40)", "#CON", "PK_KUPCI UNIQUE",
          "#IND", "KUPCI_NAZIV NAZIV,ID", "###PROCEDURE#P_X#", "begin null; end;", "###INDEX#KUPCI_NAZIV#",
          "NAZIV ASC"},
         {{"TABLE", "KUPCI",
           "ID NUMBER(10) NOT NULL  -->  ID NUMBER(12) NOT NULL\r\nIDX:KUPCI_NAZIV NAZIV  -->  "
           "KUPCI_NAZIV NAZIV,ID"}}},
        {"procedure one character longer, index changed, section missing",
         {"###TABLE#KUPCI#", "ID NUMBER(10) NOT NULL", "NAZIV VARCHAR2(40)", "#CON", "PK_KUPCI", "#IND",
          "KUPCI_NAZIV NAZIV", "###PROCEDURE#P_X#", "begin null;  end;", "###INDEX#KUPCI_NAZIV#",
          "NAZIV DESC"},
         {{"PROCEDURE", "P_X", "NOT EQUAL 18  19"}, {"INDEX", "KUPCI_NAZIV", "NAZIV ASC  -->  NAZIV DESC"}}},
        {"no section in the current file",
         {"just text"},
         {{"TABLE", "KUPCI", "DOES NOT EXISTS"},
          {"PROCEDURE", "P_X", "DOES NOT EXISTS"},
          {"INDEX", "KUPCI_NAZIV", "DOES NOT EXISTS"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Records follow the reference's section order, as the last two cases show.
        const StructureComparison r = compareStructures(file(kReference), file(c.current));
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_FALSE(r.tooMany);
        ASSERT_EQ(r.bError.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(r.bError[i].tip, c.records[i].tip);
            EXPECT_EQ(r.bError[i].ime, c.records[i].ime);
            EXPECT_EQ(r.bError[i].napaka, c.records[i].napaka);
        }
    }
}

// A current line answers at most one reference line and must equal it whole. When no whole match
// is left, an unused current line starting with the reference line's first word and a space stands
// in, shown as a change. In the third case the trailing ID NUMBER answers one reference line whole
// and the longer ID line stands in for the other.
TEST(StructureComparer, LinesMatchWholeAndOnce)
{
    const QString reference = file({"###TABLE#T#", "ID NUMBER", "PARENT_ID NUMBER", "ID NUMBER"});
    const struct {
        const char* what;
        QStringList current;
        QString napaka; // empty: no record
    } cases[] = {
        // "ID NUMBER" inside "PARENT_ID NUMBER" is no match.
        {"only the longer name",
         {"###TABLE#T#", "PARENT_ID NUMBER"},
         "ID  DOES NOT EXISTS\r\nID  DOES NOT EXISTS"},
        // One current line answers one reference line; the second falls back to the line starting "ID ".
        {"a line once", {"###TABLE#T#", "ID NUMBER", "PARENT_ID NUMBER"}, "ID  DOES NOT EXISTS"},
        {"fallback takes the whole line",
         {"###TABLE#T#", "PARENT_ID NUMBER", "ID NUMBER(10) DEFAULT 0 NOT NULL", "ID NUMBER"},
         "ID NUMBER  -->  ID NUMBER(10) DEFAULT 0 NOT NULL"},
        {"both present twice", {"###TABLE#T#", "ID NUMBER", "ID NUMBER", "PARENT_ID NUMBER"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StructureComparison r = compareStructures(reference, file(c.current));
        ASSERT_TRUE(r.ok());
        // An empty expected text means table T must give no record; otherwise all its findings sit
        // in one record.
        if (c.napaka.isEmpty()) {
            EXPECT_TRUE(r.bError.empty());
        } else {
            ASSERT_EQ(r.bError.size(), 1u);
            EXPECT_EQ(r.bError[0].napaka, c.napaka);
        }
    }
}

// A reference header finds only a current header of the same whole text, and when the current file
// repeats a header the first copy is used. The end marker stops only the reference, so current
// sections after it still count.
TEST(StructureComparer, HeadersMatchWholeLines)
{
    // "###TABLE#KUPCI#" is a prefix of "###TABLE#KUPCI_ARH#": the shorter must not find the longer.
    const QString reference = file({"###TABLE#KUPCI#", "ID NUMBER", "###TABLE#KUPCI_ARH#", "ID DATE"});
    const struct {
        const char* what;
        QStringList current;
        QStringList names; // names of the records
    } cases[] = {
        {"longer header only", {"###TABLE#KUPCI_ARH#", "ID DATE"}, {"KUPCI"}},
        {"both, longer first", {"###TABLE#KUPCI_ARH#", "ID DATE", "###TABLE#KUPCI#", "ID NUMBER"}, {}},
        {"first occurrence wins",
         {"###TABLE#KUPCI#", "ID CHAR", "###TABLE#KUPCI#", "ID NUMBER", "###TABLE#KUPCI_ARH#", "ID DATE"},
         {"KUPCI"}},
        {"end marker ends the reference only",
         {"###END##", "###TABLE#KUPCI#", "ID NUMBER", "###TABLE#KUPCI_ARH#", "ID DATE"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StructureComparison r = compareStructures(reference, file(c.current));
        ASSERT_TRUE(r.ok());
        QStringList names;
        for (const tipError& e : r.bError)
            names << e.ime;
        EXPECT_EQ(names, c.names);
    }
}

// Each of four break styles for the reference is paired with each for the current, and all sixteen
// pairs must give the same single NAZIV record. The AFTER_END table lies past the reference's
// ###END##, so it is neither compared nor reported, and sections is 2.
TEST(StructureComparer, LineBreaksOfEitherFileDoNotMatter)
{
    const QStringList ref = {
        "###TABLE#T#", "ID NUMBER", "NAZIV VARCHAR2(40)", "###PROCEDURE#P#",     "begin",
        "null;",       "end;",      "###END##",           "###TABLE#AFTER_END#", "X NUMBER"};
    const QStringList cur = {"###PROCEDURE#P#",   "begin", "null;", "end;", "###TABLE#T#", "ID NUMBER",
                             "NAZIV VARCHAR2(41)"};
    const std::pair<const char*, QString> breaks[] = {
        {"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"mixed", "mixed"}};
    // Shadows the file helper: 'mixed' cycles CR LF, LF and CR line by line; any other value is
    // used as the break.
    const auto file = [](const QStringList& lines, const QString& br) {
        if (br != QLatin1String("mixed"))
            return ::file(lines, br);
        QString out;
        const QString cycle[] = {"\r\n", "\n", "\r"};
        for (int i = 0; i < lines.size(); ++i)
            out += lines[i] + cycle[i % 3];
        return out;
    };
    for (const auto& [refName, refBreak] : breaks) {
        for (const auto& [curName, curBreak] : breaks) {
            SCOPED_TRACE(std::string("reference ") + refName + ", current " + curName);
            const StructureComparison r = compareStructures(file(ref, refBreak), file(cur, curBreak));
            ASSERT_TRUE(r.ok());
            ASSERT_EQ(r.bError.size(), 1u);
            EXPECT_EQ(r.bError[0].napaka, "NAZIV VARCHAR2(40)  -->  NAZIV VARCHAR2(41)");
            EXPECT_EQ(r.sections, 2);
        }
    }
}

TEST(StructureComparer, AnEmptyLineBetweenBreaksOfTwoKindsIsALine)
{
    // "\r" then "\r\n" is one empty line, as "\n\n" is; a lone CR inside a long text still ends its line.
    const QString ref = "###PROCEDURE#P#\r\nbegin\r\r\nnull;\rend;\r\n###END##\r\n";
    const QString same = "###PROCEDURE#P#\nbegin\n\nnull;\nend;\n";
    const QString other = "###PROCEDURE#P#\nbegin\nnull;\nend;\n";
    // same keeps the empty line and so equals the reference; other lacks it and gives one record.
    EXPECT_TRUE(compareStructures(ref, same).bError.empty());
    EXPECT_EQ(compareStructures(ref, other).bError.size(), 1u);
}

// Whitespace-only text counts as empty, the current file is checked before the reference, and a
// reference with no header before its end marker counts as no sections. In each of these outcomes
// ok() is false, the message names the case and no record is made.
TEST(StructureComparer, NothingToCompareIsNotEquality)
{
    const struct {
        const char* what;
        QString reference;
        QString current;
        ComparisonOutcome outcome;
        const char* message;
    } cases[] = {
        {"current empty", file(kReference), "\r\n", ComparisonOutcome::CurrentEmpty, "DESTINATION IS EMPTY"},
        {"both empty: the current is named", "", "", ComparisonOutcome::CurrentEmpty, "DESTINATION IS EMPTY"},
        {"reference empty", "  ", file(kReference), ComparisonOutcome::ReferenceEmpty, "SOURCE IS EMPTY"},
        {"no header", "ID NUMBER\r\nNAZIV CHAR\r\n", file(kReference), ComparisonOutcome::NoSections,
         "nothing was compared"},
        {"only the end marker", "###END##\r\n", file(kReference), ComparisonOutcome::NoSections,
         "nothing was compared"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StructureComparison r = compareStructures(c.reference, c.current);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.message))) << r.message().toStdString();
        EXPECT_TRUE(r.bError.empty());
    }
}

// Every reference section T1..Tn is missing from the current file, so each would give a record;
// records stop at 500, the last is T500, and tooMany is set only when sections beyond 500 were
// left out.
TEST(StructureComparer, StopsAtFiveHundredAndTheFileSaysSo)
{
    const struct {
        int sections;
        int records;
        bool tooMany;
    } cases[] = {{500, 500, false}, {501, 500, true}, {800, 500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sections);
        QStringList ref;
        for (int i = 1; i <= c.sections; ++i)
            ref << QStringLiteral("###TABLE#T%1#").arg(i) << QStringLiteral("ID NUMBER");
        const StructureComparison r = compareStructures(file(ref), file({"###TABLE#OTHER#", "ID NUMBER"}));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.stNapak(), c.records);
        EXPECT_EQ(r.tooMany, c.tooMany);
        EXPECT_EQ(r.bError.back().ime, "T500");
        // The header line, two lines per one-finding record and a closing MORE THAN 500 ERRORS
        // line when capped: for 501 sections, 1 + 1000 + 1 = 1002 lines.
        const QStringList lines = differencesFileLines({"HEAD"}, r);
        EXPECT_EQ(lines.size(), 1 + 2 * c.records + (c.tooMany ? 1 : 0));
        EXPECT_EQ(lines.last() == "MORE THAN 500 ERRORS", c.tooMany);
    }
}

// Each record is written as kind, name and two spaces, then each CR LF separated finding on its
// own line indented by six spaces; all lines end in CR LF and non-ASCII names are written as
// UTF-8.
TEST(DifferencesFile, HeaderThenIndentedRecordsWrittenCrLfUtf8)
{
    StructureComparison r;
    r.bError = {{"TABLE", "KUPCI", "ID  DOES NOT EXISTS\r\nCNS:PK_X  DOES NOT EXISTS"},
                {"PROCEDURE", "P_Č", "NOT EQUAL 18  19"}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("razlike.dfr");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer list of differences that must not survive in part\n");
    }
    const FileWrite w = writeDifferencesFile(path, {"****", "ORG", "", ""}, r);
    ASSERT_TRUE(w.ok) << w.message.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("****\r\nORG\r\n\r\n\r\n"
                                      "TABLE KUPCI  \r\n      ID  DOES NOT EXISTS\r\n"
                                      "      CNS:PK_X  DOES NOT EXISTS\r\n"
                                      "PROCEDURE P_\xc4\x8c  \r\n      NOT EQUAL 18  19\r\n"));

    // A path whose folder does not exist fails, and the message names the file.
    const FileWrite bad = writeDifferencesFile(dir.filePath("no/such/folder/x.dfr"), {}, r);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.contains("x.dfr")) << bad.message.toStdString();
}

// When a header repeats, each reference copy meets the current copy of the same rank. With a
// single current copy both reference sections are compared with it, so only the second, ID DATE,
// differs.
TEST(StructureComparer, RepeatedHeadersMatchInTurn)
{
    const QString reference = file({"###TABLE#T#", "ID NUMBER", "###TABLE#T#", "ID DATE"});
    const struct {
        const char* what;
        QString current;
        QStringList napake;
    } cases[] = {
        {"the same file", reference, {}},
        {"written once: the later reference section meets the only one",
         file({"###TABLE#T#", "ID NUMBER"}),
         {"ID DATE  -->  ID NUMBER"}},
        {"the other order",
         file({"###TABLE#T#", "ID DATE", "###TABLE#T#", "ID NUMBER"}),
         {"ID NUMBER  -->  ID DATE", "ID DATE  -->  ID NUMBER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StructureComparison r = compareStructures(reference, c.current);
        ASSERT_TRUE(r.ok());
        QStringList napake;
        for (const tipError& e : r.bError)
            napake << e.napaka;
        EXPECT_EQ(napake, c.napake);
    }
}

TEST(StructureComparer, TextAfterTheEndMarkerBelongsToNoSection)
{
    // A file compared with itself: the reference stops at the marker, the current file must not add what
    // follows it to the section before.
    const QString text = file({"###PROCEDURE#P#", "begin null; end;", "###END##", "written by hand"});
    const StructureComparison r = compareStructures(text, text);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.bError.empty());
}
