#include "core/shell/AppState.h"

#include "core/common/IniFile.h"
#include "core/common/Kript.h"
#include "core/shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa::shell;

namespace {

const ScreenInfo kScreen{1920, 1080, 800};

struct SettingsFixture {
    QTemporaryDir dir;
    QString path = dir.filePath("MONITOR.INI");
    AppState state;

    void write(const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    StartupResult load() { return loadSettings(state, path, dir.path(), kScreen); }
};

} // namespace

TEST(Settings, MissingFileGivesEveryDefault)
{
    SettingsFixture f;
    const StartupResult r = f.load();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.fileError.isEmpty());
    const AppState& s = f.state;
    EXPECT_EQ(s.currentDateFormat, "DD.MM.YYYY");
    EXPECT_EQ(s.CurrStructureSelected, "D");
    EXPECT_EQ(s.connUser, "");
    EXPECT_EQ(s.currVerOwner, "");
    EXPECT_EQ(s.currVerType, "PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER");
    EXPECT_EQ(s.currForceOCI, "No");
    EXPECT_EQ(s.currLargeRBName, "LARGERB");
    EXPECT_EQ(s.currShrani, "N");
    EXPECT_EQ(s.currDescriptor, ",");
    EXPECT_EQ(s.currMacroFile, "VEXA_SQL.MCR");
    EXPECT_EQ(s.currEditPLFont, "Ms Sans Serif");
    EXPECT_EQ(s.currMinimizedMain, "N");
    EXPECT_EQ(s.currShowLogType, "LONG");
    EXPECT_EQ(s.currLoader, "IMP80");
    EXPECT_EQ(s.currLanguage, "ANG");
    EXPECT_EQ(s.currEditWidth, 0);
    EXPECT_EQ(s.currEditHeight, 0);
    EXPECT_FALSE(s.currUnicode);
    EXPECT_EQ(s.currCharset, "EASTEUROPE_CHARSET");
    EXPECT_EQ(s.currExemptSchemas, "");
    EXPECT_EQ(s.currErrFile, "") << "empty: the batch's built-in error file";
    EXPECT_EQ(s.currReportDir, "");
    const QString programDir = withTrailingSeparator(f.dir.path());
    EXPECT_EQ(s.currKALMIRADir, programDir);
    EXPECT_EQ(s.currCommentsFile, "") << "completed by a later start-up step";
    completeCommentDir(f.state);
    EXPECT_EQ(f.state.currCommentsFile, programDir);
    EXPECT_EQ(s.currMinTop, 1080 - 110);
    EXPECT_EQ(s.currMinLeft, 1920 - 800 - 35);
    EXPECT_EQ(settingKeys().size(), 45u)
        << "the forty keys of MONITOR.INI, CURR_EXEMPT_SCHEMAS, CURR_ERR_FILE, "
           "CURR_REPORT_DIR and the two folders of the system check";
}

TEST(Settings, ValuesAreReadWithTheirSpecialRules)
{
    SettingsFixture f;
    f.write("[pl/sql]\r\ncurr_user=scott\r\nCURR_LARGERB=bigrb\r\nCURR_DIR=c:\\pl\r\nCURR_OWNER=KALM\r\n"
            "CURR_UNICODE=n\r\nCURR_LANGUAGE=SLO\r\nCURR_EXEMPT_SCHEMAS=ARHIV\r\nCURR_MIN_TOP=200\r\n"
            "CURR_ERR_FILE=/var/run/vexa.err\r\nCURR_REPORT_DIR=d:\\Reports\r\n"
            "[MONITOR]\r\nCURR_SHRANI=HEU0\r\n[ALIAS]\r\nCURR_KALMIRA_DIR=d:\\kalmira\\\r\n");
    ASSERT_TRUE(f.load().ok);
    EXPECT_EQ(f.state.connUser, "SCOTT");
    EXPECT_EQ(f.state.currVerOwner, "SCOTT") << "VER_OWNER defaults to the user";
    EXPECT_EQ(f.state.currLargeRBName, "BIGRB");
    EXPECT_EQ(f.state.CurrentEditInitDir, "c:\\pl");
    EXPECT_EQ(f.state.TmpCurrentEditInitDir, "c:\\pl");
    EXPECT_EQ(f.state.currOwner, "KALM");
    EXPECT_EQ(f.state.currOwnerFile, "KALM");
    EXPECT_TRUE(f.state.currUnicode) << "only N is false";
    EXPECT_EQ(f.state.currLanguage, "SLO");
    EXPECT_EQ(f.state.currExemptSchemas, "ARHIV");
    EXPECT_EQ(f.state.currShrani, "HEU0");
    EXPECT_EQ(f.state.currKALMIRADir, "d:\\kalmira\\");
    EXPECT_EQ(f.state.currMinTop, 200);
    EXPECT_EQ(f.state.currErrFile, "/var/run/vexa.err") << "paths keep their case";
    EXPECT_EQ(f.state.currReportDir, "d:\\Reports");
}

TEST(Settings, UnicodeSwitchIsTrueUnlessExactlyN)
{
    for (const auto& [value, expected] :
         {std::pair<const char*, bool>{"N", false}, {"n", true}, {"Y", true}, {"", true}, {"No", true}}) {
        SettingsFixture f;
        f.write(QByteArray("[PL/SQL]\nCURR_UNICODE=") + value + "\n");
        ASSERT_TRUE(f.load().ok);
        EXPECT_EQ(f.state.currUnicode, expected) << value;
    }
}

TEST(Settings, CollapsedPositionIsCorrected)
{
    const struct {
        int top, left, expectedTop, expectedLeft;
    } cases[] = {
        {0, 0, 970, 1085}, {970, 1085, 970, 1085}, {971, 1086, 970, 1085}, {5, 7, 5, 7}, {-20, -30, -20, -30},
    };
    for (const auto& c : cases) {
        AppState s;
        s.currMinTop = c.top;
        s.currMinLeft = c.left;
        correctCollapsedPosition(s, kScreen);
        EXPECT_EQ(s.currMinTop, c.expectedTop) << c.top;
        EXPECT_EQ(s.currMinLeft, c.expectedLeft) << c.left;
    }
}

TEST(Settings, StoredPasswordsAreReadOnlyWhenTheStoreIsOn)
{
    const struct {
        const char* shrani;
        const char* password;
        const char* passwordUtil;
    } cases[] = {{"HEU0", "TIGER", "UTILPW"}, {"N", "", ""}, {"heu0", "", ""}};
    for (const auto& c : cases) {
        SettingsFixture f;
        f.write(QByteArray("[PL/SQL]\r\nCURR_USER=kalm\r\nCURR_SERVER=PROD\r\n[MONITOR]\r\nCURR_SHRANI=") +
                c.shrani + "\r\n");
        ASSERT_TRUE(vexa::common::TKript::shraniGeslo(f.path, "PROD", "KALM", "tiger", ""));
        ASSERT_TRUE(vexa::common::TKript::shraniGeslo(f.path, "PROD", "VEXA_UTIL", "utilpw", ""));
        ASSERT_TRUE(f.load().ok);
        EXPECT_EQ(f.state.connPassword, c.password) << c.shrani;
        EXPECT_EQ(f.state.connPasswordUtil, c.passwordUtil) << c.shrani;
    }
}

TEST(Settings, BadIntegerStopsReadingAtThatKey)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"CURR_MIN_TOP", "abc"},
        {"CURR_MIN_LEFT", "12px"},
        {"CURR_EDIT_WIDTH", ""},
        {"CURR_EDIT_HEIGHT", "0x10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SettingsFixture f;
        f.write(QByteArray("[PL/SQL]\nCURR_MINIMIZED=D\nCURR_LANGUAGE=SLO\nCURR_CUBECOMPANY=101\n") + c.key +
                "=" + c.value + "\n");
        const StartupResult r = f.load();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedKey, c.key);
        EXPECT_EQ(r.failedSection, "PL/SQL");
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("'%1' is not a valid integer value").arg(c.value)))
            << r.message.toStdString();
        EXPECT_EQ(f.state.currMinimizedMain, "D") << "keys before the bad one are read";
        EXPECT_EQ(f.state.currCubeCompany, "") << "keys after it are not";
        EXPECT_EQ(f.state.currMinTop, 0) << "the position is not corrected either";
    }
}

TEST(Settings, StartupIntegerAcceptsOnlyADecimalNumber)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {" 42 ", 42},
        {"-7", -7},
        {"+7", 7},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12px", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        int v = -1;
        const bool ok = parseStartupInteger(text, &v);
        EXPECT_EQ(ok, expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(v, *expected) << text;
        }
    }
}

TEST(Settings, SaveWritesEveryKeyAndKeepsForeignSections)
{
    SettingsFixture f;
    f.write("[BAZA_PROD]\r\nKALM=x1y2\r\n[SELECTED]\r\nT=1\r\n");
    ASSERT_TRUE(f.load().ok);
    f.state.connUser = "SCOTT";
    f.state.TmpCurrentEditInitDir = "c:\\new";
    f.state.currUnicode = true;
    f.state.currMinTop = 300;
    QString error;
    ASSERT_TRUE(saveSettings(f.state, f.path, &error)) << error.toStdString();

    vexa::common::IniFile ini(f.path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("BAZA_PROD", "KALM"), "x1y2");
    EXPECT_EQ(ini.readString("SELECTED", "T"), "1");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_USER"), "SCOTT");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_DIR"), "c:\\new");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_UNICODE"), "Y");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_MIN_TOP"), "300");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_PASSWORD"), "xxxxx");
    EXPECT_EQ(ini.readString("MONITOR", "CURR_SHRANI"), "N");
    for (const SettingKey& k : settingKeys())
        EXPECT_TRUE(ini.hasKey(k.section, k.key)) << k.key;

    AppState reread;
    ASSERT_TRUE(loadSettings(reread, f.path, f.dir.path(), kScreen).ok);
    EXPECT_EQ(reread.currMinTop, 300);
    EXPECT_TRUE(reread.currUnicode);
}

TEST(Language, SlovenianOnlyForExactlySLO)
{
    for (const auto& [value, slo] : {std::pair<const char*, bool>{"SLO", true},
                                     {"slo", false},
                                     {"Slo", false},
                                     {"ANG", false},
                                     {"", false},
                                     {" SLO", false}})
        EXPECT_EQ(isSlovenian(value), slo) << value;
}
