/*
 * Tests the text that records the last version applied per server and user, a run of
 * "#SERVER/USER/VERSION#" entries. withLastVersion drops the entry of the given login, appends a
 * new one with server and user upper-cased, and leaves other entries as they are. lastVersionOf
 * finds an entry without regard to case. ShraniLastVer updates AppState::currLastVer and writes it
 * as VER_LAST in the PL/SQL section of the file at settingsPath, and GetLastVer reads the list
 * held in memory.
 */
#include "core/scripts/LastVersion.h"

#include "core/common/IniFile.h"
#include "core/shell/AppState.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;

TEST(LastVersion, OneEntryPerServerAndUser)
{
    // list is the stored text before the call and expected is the text after it; the loop also
    // reads version back from the result.
    struct Case {
        const char* name;
        QString list;
        QString server;
        QString user;
        QString version;
        QString expected;
    };
    // Entries are matched from their opening "#", so "#XPROD/KALM/" is not the login PROD/KALM,
    // and an entry missing its closing "#" runs to the end of the text.
    const Case cases[] = {
        {"first entry", "", "prod", "kalm", "UPG_A", "#PROD/KALM/UPG_A#"},
        {"same login: the old entry goes, the new one comes last", "#PROD/KALM/UPG_A##TEST/KALM/UPG_X#",
         "Prod", "Kalm", "UPG_B", "#TEST/KALM/UPG_X##PROD/KALM/UPG_B#"},
        {"another login keeps its own entry", "#PROD/KALM/UPG_A#", "PROD", "DUZEZO", "UPG_B",
         "#PROD/KALM/UPG_A##PROD/DUZEZO/UPG_B#"},
        {"the same version again changes nothing", "#TEST/X/v1##PROD/KALM/UPG_A#", "PROD", "KALM", "UPG_A",
         "#TEST/X/v1##PROD/KALM/UPG_A#"},
        {"other entries keep their case", "#test/x/v1##prod/kalm/upg_a#", "PROD", "KALM", "UPG_B",
         "#test/x/v1##PROD/KALM/UPG_B#"},
        {"an entry without closing mark is replaced to the end", "#TEST/X/v1##PROD/KALM/UPG_A", "PROD",
         "KALM", "UPG_B", "#TEST/X/v1##PROD/KALM/UPG_B#"},
        {"a server that ends like another is a different login", "#XPROD/KALM/UPG_A#", "PROD", "KALM",
         "UPG_B", "#XPROD/KALM/UPG_A##PROD/KALM/UPG_B#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = withLastVersion(c.list, c.server, c.user, c.version);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(lastVersionOf(list, c.server, c.user), c.version);
    }
}

TEST(LastVersion, LookUp)
{
    const QString list = "#PROD/KALM/UPG_A##PROD/DUZEZO/UPG_D##TEST/KALM/UPG_T";
    EXPECT_EQ(lastVersionOf(list, "prod", "kalm"), "UPG_A");
    EXPECT_EQ(lastVersionOf(list, "PROD", "DUZEZO"), "UPG_D");
    EXPECT_EQ(lastVersionOf(list, "TEST", "KALM"), "UPG_T") << "the last entry may lack its closing mark";
    EXPECT_EQ(lastVersionOf(list, "TEST", "DUZEZO"), "") << "unknown login";
    // A null list has no entries, so any lookup gives an empty version.
    EXPECT_EQ(lastVersionOf(QString(), "PROD", "KALM"), "");
}

TEST(LastVersion, RecordedInTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("MONITOR.INI");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The key is stored as ver_last, while the checks below read VER_LAST and count two keys,
        // so the existing key is matched without regard to case.
        f.write("[PL/SQL]\r\nCURR_SCRIPT=UPG_A\r\nver_last=#TEST/X/v1#\r\n[OTHER]\r\nKEY=kept\r\n");
    }
    shell::AppState state;
    state.settingsPath = path;
    state.connServer = "prod";
    state.connUser = "KALM";
    // The list in memory starts equal to the file's value, and ShraniLastVer adds to it.
    state.currLastVer = "#TEST/X/v1#";

    QString error;
    ASSERT_TRUE(ShraniLastVer(state, "UPG_B", &error)) << error.toStdString();
    EXPECT_EQ(state.currLastVer, "#TEST/X/v1##PROD/KALM/UPG_B#");
    EXPECT_EQ(GetLastVer(state), "UPG_B");

    common::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("PL/SQL", "VER_LAST"), "#TEST/X/v1##PROD/KALM/UPG_B#");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_SCRIPT"), "UPG_A");
    EXPECT_EQ(ini.readString("OTHER", "KEY"), "kept");
    EXPECT_EQ(ini.keys("PL/SQL").size(), 2) << "the existing key is rewritten, not added";

    // A file in a folder that does not exist cannot be created, so the write fails and the error
    // text is filled.
    state.settingsPath = dir.filePath("missing-folder/MONITOR.INI");
    EXPECT_FALSE(ShraniLastVer(state, "UPG_C", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(GetLastVer(state), "UPG_C")
        << "the list in memory is kept even when the file cannot be written";
}
