#include "core/shell/Setup.h"

#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/common/IniFile.h"
#include "core/common/Kript.h"
#include "core/db/Statement.h"
#include "core/scripts/LastVersion.h"
#include "core/shell/AppState.h"
#include "core/shell/Transactions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::shell;
using vexa::test::TextsApp;
using vexa::testing::count;
using vexa::testing::ReplayFixture;

namespace {

const QString kCountSql =
    QStringLiteral("select count(*) stevilo from vexa_util.kalmiraSys where sysSprem=:sprem");
const QString kUpdateSql =
    QStringLiteral("update vexa_util.kalmiraSys set sysVred=:vred, sysOpis=:opis where sysSprem=:sprem");
const QString kInsertSql = QStringLiteral("insert into vexa_util.kalmiraSys values(:sprem,:vred,:opis)");

} // namespace

TEST(SetSysParam, UpdatesOrInsertsWithBindsAndCommits)
{
    struct Case {
        const char* name;
        int existing;
        const char* statement;
    };
    const QString value = QStringLiteral("19.3' where 1=1 --");
    for (const Case& c :
         {Case{"row exists", 1, "update vexa_util"}, Case{"new row", 0, "insert into vexa_util"}}) {
        SCOPED_TRACE(c.name);
        ReplayFixture f;
        f.sc->expect(kCountSql)
            .withBind("SPREM", db::Value::text("OracleVersion"))
            .returns(count("STEVILO", c.existing));
        f.sc->expect(c.existing ? kUpdateSql : kInsertSql)
            .withBind("SPREM", db::Value::text("OracleVersion"))
            .withBind("VRED", db::Value::text(value))
            .withBind("OPIS", db::Value::text(""))
            .processes(1)
            .setsTransaction(true);
        f.connect();

        const SetupResult r = setSysParam(f.session, {}, "PROD", "OracleVersion", value, "");
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(f.calls().count("commit"), 1);
        EXPECT_FALSE(f.session.inTransaction()) << "the row must not wait for somebody else's commit";
        EXPECT_EQ(f.bindValue(c.statement, "VRED"), value)
            << "the value travels as a bind, never in the text";
    }
}

TEST(SetSysParam, RefusedWithOtherUncommittedWorkAndNothingSent)
{
    TextsApp texts;
    struct Case {
        const char* name;
        bool mainOpen;
        bool windowOpen;
    };
    for (const Case& c : {Case{"main session", true, false}, Case{"a worksheet on it", false, true}}) {
        SCOPED_TRACE(c.name);
        ReplayFixture f;
        f.sc->expect("update t set a = 1").processes(1);
        f.connect();
        if (c.mainOpen) {
            db::Statement st(f.session);
            st.setSql("update t set a = 1");
            st.execute();
        }
        FunctionTransactionHolder ws(
            "Worksheet 1", [&](const QString& db) { return c.windowOpen && db == "PROD"; }, [](bool) {});
        const int before = int(f.sc->executedSql().size());

        const SetupResult r = setSysParam(f.session, {&ws}, "PROD", "OracleVersion", "19", "");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Open transaction. Saving is not available!");
        EXPECT_EQ(f.sc->executedSql().size(), before);
        EXPECT_FALSE(f.calls().contains("commit"));

        ASSERT_TRUE(texts.slovenian());
        EXPECT_EQ(setSysParam(f.session, {&ws}, "PROD", "OracleVersion", "19", "").message,
                  QStringLiteral("Odprta transakcija. Shranjevanje ni možno!"));
        texts.english();
    }
}

TEST(SetSysParam, MissingTableAndFailingWriteAreReported)
{
    TextsApp texts;
    ReplayFixture f;
    f.sc->expect(kCountSql).fails(942, "ORA-00942: table or view does not exist");
    f.connect();
    SetupResult missing = setSysParam(f.session, {}, "PROD", "OracleVersion", "19", "");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "Parameter table VEXA_UTIL.KALMIRASYS doesn't exists");
    ASSERT_TRUE(texts.slovenian());
    missing = setSysParam(f.session, {}, "PROD", "OracleVersion", "19", "");
    EXPECT_EQ(missing.message, QStringLiteral("Tabela parametrov VEXA_UTIL.KALMIRASYS ne obstaja!"));
    texts.english();

    ReplayFixture g;
    g.sc->expect(kCountSql).returns(count("STEVILO", 0));
    g.sc->expect(kInsertSql).fails(12899, "ORA-12899: value too large for column").setsTransaction(true);
    g.connect();
    const SetupResult failed = setSysParam(g.session, {}, "PROD", "OracleVersion", QString(300, 'x'), "");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "ORA-12899: value too large for column");
    EXPECT_FALSE(g.calls().contains("commit"));
    EXPECT_FALSE(g.session.inTransaction());
}

namespace {

struct SettingsDir {
    QTemporaryDir dir;
    AppState state;
    SettingsDir()
    {
        state.settingsPath = dir.filePath("MONITOR.INI");
        state.programDir = withTrailingSeparator(dir.path());
        state.connUser = "KALM";
        state.connServer = "PROD";
        state.currLastVer = "#PROD/KALM/v1#";
    }
};

} // namespace

TEST(ApplySetup, WholeNumbersForTopAndLeftElseNothingChanges)
{
    for (const auto& [top, left, box] : std::vector<std::tuple<QString, QString, QString>>{
             {"12x", "0", "Top"}, {"", "0", "Top"}, {"5", "1.5", "Left"}, {"5", "ten", "Left"}}) {
        SCOPED_TRACE((top + "/" + left).toStdString());
        SettingsDir d;
        SetupBoxes b = setupBoxesFrom(d.state, 0, 0);
        b.top = top;
        b.left = left;
        b.user = "OTHER";
        b.dateFormat = "YYYY-MM-DD";
        const AppState before = d.state;
        const SetupChange r = applySetup(d.state, b, nullptr);
        EXPECT_FALSE(r.applied);
        EXPECT_TRUE(r.message.startsWith(box + ":")) << r.message.toStdString();
        EXPECT_EQ(d.state.connUser, before.connUser);
        EXPECT_EQ(d.state.currentDateFormat, before.currentDateFormat);
    }
}

TEST(ApplySetup, RefusedDateFormatLeavesEveryOtherBoxApplied)
{
    ReplayFixture f;
    f.sc->expect("alter session set nls_date_format=\"XX\"")
        .fails(1821, "ORA-01821: date format not recognized");
    f.sc->expect("alter session set nls_date_format=\"YYYY-MM-DD\"").processes(0);
    f.connect();
    SettingsDir d;
    SetupBoxes b = setupBoxesFrom(d.state, 0, 0);
    b.dateFormat = "XX";
    b.cubeCompany = "ZEP";
    b.owner = "KALM2";
    b.commentDir = d.dir.path();
    b.savePassword = true;
    b.editPLFontChoice = "Courier New";

    const SetupChange refused = applySetup(d.state, b, &f.session);
    EXPECT_TRUE(refused.applied);
    EXPECT_FALSE(refused.dateFormatOk);
    EXPECT_EQ(refused.message, "Wrong DATE FORMAT");
    EXPECT_EQ(d.state.currentDateFormat, "DD.MM.YYYY");
    EXPECT_EQ(d.state.currCubeCompany, "ZEP") << "applied before the date format is tried";
    EXPECT_EQ(d.state.currOwner, "KALM2");
    EXPECT_EQ(d.state.currOwnerFile, "KALM2");
    EXPECT_EQ(d.state.currShrani, "HEU0");
    EXPECT_EQ(d.state.currEditPLFont, "Courier New");
    EXPECT_EQ(d.state.currCommentsFile, withTrailingSeparator(d.dir.path()));

    b.dateFormat = "YYYY-MM-DD";
    b.editPLFont = "DejaVu Sans Mono"; // the free box wins over the list
    const SetupChange accepted = applySetup(d.state, b, &f.session);
    EXPECT_TRUE(accepted.dateFormatOk);
    EXPECT_TRUE(accepted.message.isEmpty());
    EXPECT_EQ(d.state.currentDateFormat, "YYYY-MM-DD");
    EXPECT_EQ(d.state.currEditPLFont, "DejaVu Sans Mono");
}

TEST(ApplySetup, DisconnectedTakesTheFormatWithoutAServer)
{
    SettingsDir d;
    SetupBoxes b = setupBoxesFrom(d.state, 0, 0);
    b.dateFormat = "DD/MM/YY";
    EXPECT_TRUE(applySetup(d.state, b, nullptr).dateFormatOk);
    EXPECT_EQ(d.state.currentDateFormat, "DD/MM/YY");

    b.dateFormat = "DD\" time_zone='+01:00";
    const SetupChange r = applySetup(d.state, b, nullptr);
    EXPECT_FALSE(r.dateFormatOk) << "could never be set at the next logon";
    EXPECT_EQ(d.state.currentDateFormat, "DD/MM/YY");
}

TEST(ApplySetup, LastVersionIsRecordedForTheNewServerAndUser)
{
    SettingsDir d;
    SetupBoxes b = setupBoxesFrom(d.state, 0, 0);
    EXPECT_EQ(b.lastVer, "v1");
    b.server = "TEST";
    b.user = "KALM2";
    b.lastVer = "v7";
    ASSERT_TRUE(applySetup(d.state, b, nullptr).applied);
    EXPECT_EQ(scripts::lastVersionOf(d.state.currLastVer, "TEST", "KALM2"), "v7");
    EXPECT_EQ(scripts::lastVersionOf(d.state.currLastVer, "PROD", "KALM"), "v1") << "other entries stay";
}

TEST(SaveSetup, WritesEveryKeyWithPlaceholdersAndStoresThePassword)
{
    SettingsDir d;
    d.state.connPassword = "Secret1";
    d.state.connPasswordUtil = "UtilPw";
    SetupBoxes b = setupBoxesFrom(d.state, 0, 0);
    b.top = " 40 ";
    b.left = "-8";
    b.language = "SLO";
    b.unicode = true;
    b.descriptor = "#9";
    b.savePassword = true;

    const SetupSave r = saveSetup(d.state, b, nullptr, "KALM");
    ASSERT_TRUE(r.written) << r.message.toStdString();
    EXPECT_EQ(d.state.currMinTop, 0) << "the position changes at the next start";

    QFile file(d.state.settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("Secret1"));
    EXPECT_FALSE(bytes.contains("UtilPw"));
    common::IniFile ini(d.state.settingsPath);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_PASSWORD"), "xxxxx");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_PASSWORDUTIL"), "xxxxx");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_UNICODE"), "Y");

    AppState back;
    ASSERT_TRUE(loadSettings(back, d.state.settingsPath, d.state.programDir, ScreenInfo{1920, 1080, 800}).ok);
    EXPECT_EQ(back.currMinTop, 40);
    EXPECT_EQ(back.currMinLeft, -8);
    EXPECT_EQ(back.currLanguage, "SLO");
    EXPECT_EQ(back.currDescriptor, "#9");
    EXPECT_EQ(back.currShrani, "HEU0");
    EXPECT_EQ(common::TKript::vzemiGeslo(d.state.settingsPath, "PROD", "KALM"), "SECRET1");

    // Without the tick nothing is stored.
    SettingsDir e;
    e.state.connPassword = "Secret2";
    SetupBoxes nb = setupBoxesFrom(e.state, 0, 0);
    ASSERT_TRUE(saveSetup(e.state, nb, nullptr, "KALM").written);
    EXPECT_TRUE(common::TKript::vzemiGeslo(e.state.settingsPath, "PROD", "KALM").isEmpty());
}

TEST(SaveSetup, UnwritableFileIsReported)
{
    SettingsDir d;
    d.state.settingsPath = d.dir.filePath("missing-folder/MONITOR.INI");
    const SetupSave r = saveSetup(d.state, setupBoxesFrom(d.state, 0, 0), nullptr, "KALM");
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.message.isEmpty());
}

TEST(SetupBoxes, PositionComesFromTheWindowWhenCollapsed)
{
    AppState s;
    s.currMinTop = 10;
    s.currMinLeft = 20;
    EXPECT_EQ(setupBoxesFrom(s, 300, 400).top, "10");
    s.currMinimizedMain = "D";
    const SetupBoxes b = setupBoxesFrom(s, 300, 400);
    EXPECT_EQ(b.top, "300");
    EXPECT_EQ(b.left, "400");
}

TEST(DescriptorValid, HashNeedsANumber)
{
    for (const auto& [text, valid] :
         std::vector<std::pair<QString, bool>>{{",", true},
                                               {";", true},
                                               {"", true},
                                               {"#9", true},
                                               {"#59", true},
                                               {"#12345678901", true}, // 11th ignored
                                               {"#", false},
                                               {"#x", false},
                                               {"#9a", false},
                                               {"#99999999999", false}}) {
        EXPECT_EQ(descriptorValid(text), valid) << text.toStdString();
    }
}

TEST(MacroRows, ChecksNameTheEntryAndLeaveTheFileUntouched)
{
    struct Case {
        const char* name;
        MacroRows rows;
        const char* expected; // start of the message
    };
    const std::vector<Case> cases = {
        {"empty key", {{{"", "x"}}, {}}, "Shortcut 1 has no key."},
        {"long key", {{{"s", "a"}, {"ab", "b"}}, {}}, "Shortcut 2 (\"ab\"): a key is one character."},
        {"half of a character", {{{QString(QChar(0xD83D)), "a"}}, {}}, "Shortcut 1 (\""},
        {"repeated key", {{{"s", "a"}, {"s", "b"}}, {}}, "Shortcut 2 (\"s\"): the key is used twice."},
        {"# line", {{{"s", "select\r\n#x"}}, {}}, "Shortcut 1 (\"s\"): a line of the text begins"},
        {"/ line", {{}, {{"Top", "a\n/b"}}}, "Macro 1 (\"Top\"): a line of the text begins"},
        {"long caption", {{}, {{QString(51, 'c'), "x"}}}, "Macro 1 (\"ccccc"},
        {"break in caption", {{}, {{"a\nb", "x"}}}, "Macro 1 (\"a\nb\"): the caption has a line break."},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("VEXA_SQL.MCR");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#s\r\nselect\r\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState s;
        const SetupResult r = saveMacroFile(s, path, c.rows);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(c.expected)) << r.message.toStdString();
        EXPECT_EQ(s.currMacroFile, "VEXA_SQL.MCR");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "#s\r\nselect\r\n");
    }
    EXPECT_TRUE(checkMacroRows({{{"s", "select\r\n  #not a header"}}, {{QString(50, 'c'), ""}}}).isEmpty());
}

TEST(MacroRows, ReadSaveRoundTripKeepsEntriesPastTheLimits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VEXA_SQL.MCR");
    MacroRows rows;
    for (int i = 0; i < 52; ++i)
        rows.shortcuts.push_back({QString(QChar(0x21 + i)).replace("#", "~").replace("/", "}"),
                                  QStringLiteral("text %1\r\nline two").arg(i)});
    rows.shortcuts.push_back({QStringLiteral("č"), QStringLiteral("čšž")});
    for (int i = 0; i < 26; ++i)
        rows.macros.push_back(
            {QStringLiteral("Macro %1").arg(i), i % 2 ? QStringLiteral("v_:? := :?;") : QString()});
    ASSERT_TRUE(checkMacroRows(rows).isEmpty()) << checkMacroRows(rows).toStdString();

    AppState s;
    worksheet::resetMacroTables();
    const SetupResult saved = saveMacroFile(s, path, rows);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_TRUE(saved.message.startsWith("ShortCuts/Macros successfuly saved"));
    EXPECT_TRUE(saved.message.contains("3 shortcuts and 1 macros")) << saved.message.toStdString();
    EXPECT_EQ(s.currMacroFile, path);

    const MacroRows back = readMacroRows(path);
    ASSERT_EQ(back.shortcuts.size(), rows.shortcuts.size());
    for (size_t i = 0; i < rows.shortcuts.size(); ++i) {
        EXPECT_EQ(back.shortcuts[i].key, rows.shortcuts[i].key);
        EXPECT_EQ(back.shortcuts[i].text, rows.shortcuts[i].text);
    }
    ASSERT_EQ(back.macros.size(), rows.macros.size());
    for (size_t i = 0; i < rows.macros.size(); ++i) {
        EXPECT_EQ(back.macros[i].caption, rows.macros[i].caption);
        EXPECT_EQ(back.macros[i].text, rows.macros[i].text);
    }

    // Editors opened after the save read the new file, within their limits.
    const worksheet::MacroTables& editors = worksheet::preberiMacroTipke(path);
    EXPECT_EQ(editors.mcKeys.size(), worksheet::MacroTables::maxShortcuts);
    EXPECT_EQ(editors.nrMacros(), worksheet::MacroTables::maxMacros);
    worksheet::resetMacroTables();
}

TEST(MacroRows, UnwritableFileKeepsTheOldName)
{
    TextsApp texts;
    QTemporaryDir dir;
    const QString path = dir.filePath("no-folder/VEXA_SQL.MCR");
    AppState s;
    const MacroRows rows{{{"s", "select"}}, {}};
    EXPECT_EQ(saveMacroFile(s, path, rows).message, "Error on Writing to file " + path + " !");
    EXPECT_EQ(s.currMacroFile, "VEXA_SQL.MCR");
    ASSERT_TRUE(texts.slovenian());
    EXPECT_EQ(saveMacroFile(s, path, rows).message,
              QStringLiteral("Napaka pri shranjevanje v datoteko:  ") + path + " !");
}

TEST(SetupBoxes, EveryFieldTravelsThroughTheBoxesUnchanged)
{
    SettingsDir d;
    const std::vector<QString AppState::*> fields = {
        &AppState::currForceOCI,      &AppState::connPassword,          &AppState::connPasswordUtil,
        &AppState::CurrentMDQInitDir, &AppState::CurrentMDQLast,        &AppState::CurrentPartInitDir,
        &AppState::CurrentPartFile,   &AppState::currVerOwner,          &AppState::currVerFile,
        &AppState::currVerType,       &AppState::CurrentActiveProject,  &AppState::CurrentActiveType,
        &AppState::currLargeRBName,   &AppState::currLanguage,          &AppState::currLoader,
        &AppState::currKALMIRADir,    &AppState::TmpCurrentEditInitDir, &AppState::currentScript,
        &AppState::currentScriptDir,  &AppState::CurrentCheckInitDir,   &AppState::currentRefreshDir,
        &AppState::CurrentUserRuv,    &AppState::currMacroFile,         &AppState::currShowLogType,
        &AppState::currDescriptor,    &AppState::currCharset,           &AppState::currCubeCompany,
        &AppState::currOwner,         &AppState::currEditPLFont,        &AppState::currentDateFormat};
    for (size_t i = 0; i < fields.size(); ++i)
        d.state.*fields[i] = QStringLiteral("value%1").arg(i);
    d.state.currOwnerFile = d.state.currOwner;
    d.state.currUnicode = true;

    AppState target;
    target.settingsPath = d.state.settingsPath;
    ASSERT_TRUE(applySetup(target, setupBoxesFrom(d.state, 0, 0), nullptr).applied);
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(target.*fields[i], d.state.*fields[i]) << "field " << i;
    EXPECT_EQ(target.connUser, "KALM");
    EXPECT_EQ(target.connServer, "PROD");
    EXPECT_EQ(target.currOwnerFile, d.state.currOwner);
    EXPECT_TRUE(target.currUnicode);
}
