#include "core/scripts/VersionCheck.h"

#include "ReplayFixture.h"
#include "core/common/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

using Kind = VersionDifference::Kind;

VersionEntry entry(const char* type, const char* name, const char* version,
                   const char* stamp = "2026-12-01:10:00:00")
{
    return {QString::fromUtf8(type), QString::fromUtf8(name), QString::fromUtf8(version),
            QString::fromUtf8(stamp)};
}

std::vector<VersionFileLine> lines(const char* text)
{
    const VersionFile f = parseVersionFile(QStringLiteral("T.VER"), QString::fromUtf8(text));
    EXPECT_TRUE(f.ok) << f.message.toStdString();
    return f.lines;
}

// "kind type name expected found" per difference.
QStringList described(const VersionComparison& c)
{
    QStringList out;
    const char* kinds[] = {"version", "timestamp", "missing-in-db", "missing-in-file"};
    for (const VersionDifference& d : c.differences)
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(kinds[int(d.kind)], d.type, d.name, d.expected, d.found);
    return out;
}

db::ResultSet objects(const std::vector<std::array<const char*, 3>>& rows)
{
    db::ResultSet rs;
    rs.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
    for (const auto& r : rows)
        rs.rows.push_back({db::Value::text(r[0]), db::Value::text(r[1]), db::Value::text(r[2])});
    return rs;
}

} // namespace

TEST(VersionMarker, TheFirstQuoteFollowedByAnUpperCaseV)
{
    const struct {
        const char* line;
        const char* marker;
    } cases[] = {
        {"  VEXA_VERSION constant varchar2(6) := 'V01.05';", "V01.05"},
        {"  VEXA_VERSION constant varchar2(6) := 'v01.05';", ""},  // lower-case v
        {"  VEXA_VERSION constant varchar2(6) := V01.05;", ""},    // no quote
        {"  -- 'x' then VEXA_VERSION := 'V02.00';", "V02.00"},     // a quote not followed by V
        {"  VEXA_VERSION := 'V01.01'; -- was 'V01.00'", "V01.01"}, // two markers: the first
        {"  VEXA_VERSION := 'V1';", "V1';"},                       // six characters whatever they are
        {"  VEXA_VERSION := 'V1", "V1"},                           // the line ends early
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionMarker(QString::fromUtf8(c.line)), QString::fromUtf8(c.marker)) << c.line;
}

TEST(VersionMarker, ATriggerLooksWithinFiftyCharactersFromTheWord)
{
    const QString before = QStringLiteral("BEGIN x := 'V09.99'; ");
    const struct {
        QString body;
        QString marker;
    } cases[] = {
        {before + "VEXA_VERSION := 'V01.02'; END;", "V01.02"},      // the earlier marker is ignored
        {"BEGIN NULL; END;", ""},                                   // no word
        {"VEXA_VERSION" + QString(31, ' ') + "'V01.02'", "V01.02"}, // the marker ends at 50
        {"VEXA_VERSION" + QString(32, ' ') + "'V01.02'", "V01.0"},  // cut by the 50 characters
        {"VEXA_VERSION" + QString(37, ' ') + "'V01.02'", ""},       // out of reach
    };
    for (const auto& c : cases)
        EXPECT_EQ(triggerVersionMarker(c.body), c.marker) << c.body.toStdString();
}

TEST(VersionTypes, ATypeIsListedWithItsComma)
{
    EXPECT_TRUE(versionTypeListed("PACKAGE", "PACKAGE"));
    EXPECT_FALSE(versionTypeListed("PACKAGE", "PACKAGE BODY"));
    EXPECT_TRUE(versionTypeListed("PACKAGE BODY", "PACKAGE BODY"));
    EXPECT_FALSE(versionTypeListed("PACKAGE BODY,TRIGGER", "PACKAGE"));
    EXPECT_TRUE(versionTypeListed(defaultVersionTypes(), "TRIGGER"));
    for (const char* t : {"", " ", "ALL", "all"})
        EXPECT_EQ(versionTypesOrDefault(t), defaultVersionTypes()) << t;
    EXPECT_EQ(versionTypesOrDefault("PROCEDURE"), "PROCEDURE");
}

TEST(VersionFileText, ParsedAnyLineBreaksAndMalformedLinesNamed)
{
    const VersionFile f = parseVersionFile(
        "A.VER",
        "PACKAGE#PCK_A#V01.00#2026-01-01:00:00:00#\r\n\r\nPROCEDURE#P_B#      #2026#\nTRIGGER#T_C##x#\r");
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[0].version, "V01.00");
    EXPECT_EQ(f.lines[1].version, ""); // six blanks: no marker
    EXPECT_EQ(f.lines[1].lineNumber, 3);
    EXPECT_EQ(f.lines[2].version, "");
    EXPECT_EQ(f.lines[2].timestamp, "x");

    const VersionFile bad = parseVersionFile("A.VER", "PACKAGE#PCK_A#V01.00#t#\nPACKAGE#PCK_B#V01.00\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.lines.empty());
    EXPECT_EQ(bad.message, "A.VER, line 2: expected type#name#version#timestamp#");
    EXPECT_TRUE(parseVersionFile("E.VER", "").ok);
}

TEST(VersionFileText, WrittenAndReadBackInBothEncodings)
{
    QTemporaryDir dir;
    for (const char* name : {"PCK_CENÉ", "PCK_CENÉ_Ж"}) { // the second does not fit code page 1250
        const std::vector<VersionEntry> db = {entry("PACKAGE", name, "V01.05"), entry("TRIGGER", "T_X", "")};
        const QString path = dir.filePath("OSN.VER");
        ASSERT_TRUE(writeVersionFile(path, db).ok);
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        EXPECT_TRUE(bytes.endsWith("#\r\n"));
        EXPECT_TRUE(bytes.contains("#T_X#      #"));
        EXPECT_EQ(common::isValidUtf8(bytes), QString::fromUtf8(name).contains(QChar(0x0416))) << name;
        const VersionFile back = readVersionFile(path);
        ASSERT_TRUE(back.ok);
        ASSERT_EQ(back.lines.size(), 2u);
        EXPECT_EQ(back.lines[0].name, QString::fromUtf8(name));
        EXPECT_EQ(back.lines[0].version, "V01.05");
        EXPECT_EQ(back.lines[1].version, "");
        EXPECT_EQ(back.lines[1].timestamp, db[1].timestamp);
    }
    const VersionFile missing = readVersionFile(dir.filePath("NONE.VER"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains("NONE.VER"));
    EXPECT_FALSE(writeVersionFile(dir.filePath("no/such/dir/X.VER"), {}).ok);
}

TEST(VersionReport, TabSeparatedLinesKeepTheirColumns)
{
    const struct {
        QStringList row;
        QString line;
    } cases[] = {
        {{"PACKAGE", "PCK_CENÉ", "V01.05", ""}, "PACKAGE\tPCK_CENÉ\tV01.05\t"},
        {{"TRIGGER", "T\tX", "a\r\nb", "c\nd"}, "TRIGGER\tT X\ta  b\tc d"},
    };
    for (const auto& c : cases) {
        const QString text = tabSeparatedText({"Type", "Name", "Expected", "Found"}, {c.row});
        EXPECT_EQ(text, "Type\tName\tExpected\tFound\r\n" + c.line + "\r\n") << c.line.toStdString();
    }
    QTemporaryDir dir;
    const VersionFileWrite failed = writeTabSeparated(dir.filePath("no/such/dir/DIFF.txt"), {"A"}, {});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains("DIFF.txt"));
}

TEST(VersionCompare, TheCasesOfTheComparison)
{
    const std::vector<VersionEntry> db = {
        entry("PACKAGE", "PCK_A", "V01.05"),
        entry("PACKAGE BODY", "PCK_A", "V01.04", "2026-12-01:10:00:00"),
        entry("PROCEDURE", "P_NOMARK", ""),
        entry("PROCEDURE", "P_SAME", "V02.00", "2026-11-01:00:00:00"),
        entry("FUNCTION", "F_UNLISTED", "V01.00"),
    };
    const QString types = "PACKAGE,PACKAGE BODY,PROCEDURE";
    const struct {
        const char* file;
        bool timestamps;
        QStringList expected;
        int compared, withoutMarker;
    } cases[] = {
        // equal versions, other timestamps, timestamps not compared: nothing
        {"PACKAGE#PCK_A#V01.05#x#\nPACKAGE BODY#PCK_A#V01.04#2027#\nPROCEDURE#P_SAME#V02.00#2027#\n"
         "PROCEDURE#P_NOMARK#V09.09#t#\n",
         false,
         {},
         4,
         1},
        // PACKAGE and PACKAGE BODY are different objects; the body differs
        {"PACKAGE#PCK_A#V01.05#x#\nPACKAGE BODY#PCK_A#V01.05#x#\nPROCEDURE#P_SAME#V02.00#x#\n",
         false,
         {"version PACKAGE BODY PCK_A V01.05 V01.04"},
         3,
         0},
        // timestamps compared: an older database object differs
        {"PACKAGE#PCK_A#V01.05#2026-01-01#\nPACKAGE BODY#PCK_A#V01.04#2026-12-01:10:00:00#\n"
         "PROCEDURE#P_SAME#V02.00#2026-12-24:00:00:00#\n",
         true,
         {"timestamp PROCEDURE P_SAME 2026-12-24:00:00:00 2026-11-01:00:00:00"},
         3,
         0},
        // a line whose version and timestamp both differ gives one row, the version's
        {"PACKAGE#PCK_A#V01.05#2000#\nPACKAGE BODY#PCK_A#V01.03#2027-01-01#\nPROCEDURE#P_SAME#V02.00#2000#\n",
         true,
         {"version PACKAGE BODY PCK_A V01.03 V01.04"},
         3,
         0},
        // objects the database lacks: V00.00 and no version may be missing; unlisted types are ignored
        {"PACKAGE#PCK_A#V01.05#x#\nPACKAGE BODY#PCK_A#V01.04#x#\nPROCEDURE#P_SAME#V02.00#x#\n"
         "PROCEDURE#P_GONE#V00.00#x#\nPROCEDURE#P_OPT#      #x#\nPROCEDURE#P_NEW#V01.00#x#\n"
         "FUNCTION#F_UNLISTED#V09.00#x#\nFUNCTION#F_NONE#V01.00#x#\n",
         false,
         {"missing-in-db PROCEDURE P_NEW V01.00 not EXIST"},
         3,
         0},
        // every versioned database object the file does not name is reported, not only the first
        {"PROCEDURE#P_NOMARK#V01.00#x#\n",
         false,
         {"missing-in-file PACKAGE PCK_A not EXIST V01.05",
          "missing-in-file PACKAGE BODY PCK_A not EXIST V01.04",
          "missing-in-file PROCEDURE P_SAME not EXIST V02.00"},
         1,
         1},
    };
    for (const auto& c : cases) {
        const VersionComparison r = compareVersions(db, lines(c.file), types, c.timestamps);
        EXPECT_TRUE(r.ok) << c.file;
        EXPECT_EQ(described(r), c.expected) << c.file;
        EXPECT_EQ(r.compared, c.compared) << c.file;
        EXPECT_EQ(r.withoutMarker, c.withoutMarker) << c.file;
        EXPECT_EQ(r.matches(), c.expected.isEmpty());
    }
}

TEST(VersionCompare, AFileWithoutALineOfTheTypesProvesNothing)
{
    const std::vector<VersionEntry> db = {entry("PROCEDURE", "P", "")};
    for (const char* file : {"", "FUNCTION#F#V01.00#x#\n"}) {
        const VersionComparison r = compareVersions(db, lines(file), "PROCEDURE", false);
        EXPECT_FALSE(r.ok) << file;
        EXPECT_FALSE(r.matches());
        EXPECT_TRUE(r.message.contains("PROCEDURE"));
    }
}

TEST(VersionRows, TheTypeOnlyOnTheFirstRowOfARun)
{
    const std::vector<VersionEntry> db = {entry("FUNCTION", "F1", "V01.00"), entry("PACKAGE", "A", ""),
                                          entry("PACKAGE", "B", "V02.00"), entry("TRIGGER", "T", "V03.00")};
    const std::vector<QStringList> rows = versionRows(db, "PACKAGE,TRIGGER");
    const std::vector<QStringList> expected = {
        {"PACKAGE", "A", "", "      "}, {"", "B", "", "V02.00"}, {"TRIGGER", "T", "", "V03.00"}};
    EXPECT_EQ(rows, expected);
}

TEST(VersionDatabase, ThreeQueriesWithTheOwnerBoundAndMarkersGiven)
{
    ReplayFixture f;
    f.connect(QStringLiteral("KALM"));
    f.sc->expectMatch("^select object_type,object_name,timestamp from all_objects")
        .withBind("UPOR", db::Value::text("KALM' or 1=1"))
        .returns(objects({{"FUNCTION", "F1", "t1"},
                          {"PACKAGE", "PCK", "t2"},
                          {"PACKAGE BODY", "PCK", "t3"},
                          {"TRIGGER", "TRG", "t4"},
                          {"TRIGGER", "TRG_NONE", "t5"}}));
    db::ResultSet source;
    source.columns = {{"NAME"}, {"TYPE"}, {"TEXT"}};
    for (const auto& r : std::vector<std::array<const char*, 3>>{
             {"PCK", "PACKAGE", "VEXA_VERSION constant varchar2(6) := 'V01.05';"},
             {"PCK", "PACKAGE BODY", "VEXA_VERSION := 'V01.04';"},
             {"PCK", "PACKAGE BODY", "-- VEXA_VERSION history, no marker"}, // keeps V01.04
             {"F1", "FUNCTION", "VEXA_VERSION := 'V07.00';"},               // not listed
             {"GONE", "PROCEDURE", "VEXA_VERSION := 'V01.00';"}})           // no such object
        source.rows.push_back({db::Value::text(r[0]), db::Value::text(r[1]), db::Value::text(r[2])});
    f.sc->expectMatch("^select name,type,text from all_source")
        .withBind("UPOR", db::Value::text("KALM' or 1=1"))
        .returns(source);
    db::ResultSet triggers;
    triggers.columns = {{"TRIGGER_NAME"}, {"TRIGGER_BODY", db::ColumnType::Long}};
    triggers.rows.push_back(
        {db::Value::text("TRG"), db::Value::text("BEGIN -- VEXA_VERSION 'V02.01'\n NULL; END;")});
    triggers.rows.push_back({db::Value::text("TRG_NONE"), db::Value::text("BEGIN NULL; END;")});
    f.sc->expectMatch("^select trigger_name,trigger_body from all_triggers")
        .withBind("UPOR", db::Value::text("KALM' or 1=1"))
        .returns(triggers);

    const std::vector<VersionEntry> db =
        readDatabaseVersions(f.session, "KALM' or 1=1", "PACKAGE,PACKAGE BODY,TRIGGER");
    QStringList got;
    for (const VersionEntry& e : db)
        got << e.type + "|" + e.name + "|" + e.version + "|" + e.timestamp;
    EXPECT_EQ(got, QStringList({"PACKAGE|PCK|V01.05|t2", "PACKAGE BODY|PCK|V01.04|t3",
                                "TRIGGER|TRG|V02.01|t4", "TRIGGER|TRG_NONE||t5"}));
    for (const QString& sql : f.sc->executedSql())
        EXPECT_FALSE(sql.contains("1=1")) << sql.toStdString();
    EXPECT_EQ(f.sc->executedSql().size(), 3);
}
