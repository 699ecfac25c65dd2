/*
 * Moves the main window's settings between MONITOR.INI and AppState through one ordered table of
 * key bindings. Each binding pairs a SettingKey with either a text setter or an integer member
 * pointer, plus the getter that saving writes back. Because of this, loadSettings, saveSettings
 * and settingKeys all walk the same list in the same order. Loading uses each key's default, stops
 * at the first bad integer, then clamps the collapsed position and may fill the passwords from the
 * local store. Saving reloads the file before writing the keys and two placeholder password keys.
 */
#include "AppState.h"

#include "core/common/IniFile.h"
#include "core/common/Kript.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>

namespace vexa::shell {

namespace {

// Translation context for this file's messages.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::shell", text);
}

const QString kPlSql = QStringLiteral("PL/SQL");

using Setter = std::function<void(AppState&, const QString&)>;
using IntField = int AppState::*;
using TextField = QString AppState::*;

// A binding has either `set` (text keys) or `intField` (integer keys), never both; loadSettings
// chooses by whether intField is null.
struct Binding {
    SettingKey key;
    Setter set;                                  // text keys
    IntField intField = nullptr;                 // integer keys
    std::function<QString(const AppState&)> get; // what the set-up dialog writes back
};

// With `upper`, the value is upper-cased only when read; the getter returns the member as stored.
Binding text(const char* section, const char* key, const char* def, TextField field, bool upper = false)
{
    return {{section, key, def, false},
            [field, upper](AppState& s, const QString& v) { s.*field = upper ? v.toUpper() : v; },
            nullptr,
            [field](const AppState& s) { return s.*field; }};
}

// All integer keys live in [PL/SQL] with default "0"; the getter writes the number back in
// decimal.
Binding integer(const char* key, IntField field)
{
    return {{"PL/SQL", key, "0", true}, nullptr, field, [field](const AppState& s) {
                return QString::number(s.*field);
            }};
}

// A function-local static, built once on first use. Its order is both the read and the write
// order, and later keys may depend on earlier ones (VER_OWNER on CURR_USER).
const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> table = {
        {{"PL/SQL", "CURR_DIR", "", false},
         [](AppState& s, const QString& v) {
             // Both edit folders start from CURR_DIR, but only TmpCurrentEditInitDir is written
             // back, so that is what the next start reads.
             s.CurrentEditInitDir = v;
             s.TmpCurrentEditInitDir = v;
         },
         nullptr,
         [](const AppState& s) { return s.TmpCurrentEditInitDir; }},
        text("PL/SQL", "CURR_DATE_FORMAT", "DD.MM.YYYY", &AppState::currentDateFormat),
        text("PL/SQL", "CURR_PART_FILE", "", &AppState::CurrentPartFile),
        text("PL/SQL", "CURR_PART_DIR", "", &AppState::CurrentPartInitDir),
        text("PL/SQL", "CURR_MDQ_DIR", "", &AppState::CurrentMDQInitDir),
        text("PL/SQL", "CURR_MDQ_LAST", "", &AppState::CurrentMDQLast),
        text("PL/SQL", "CURR_CHECK_DIR", "", &AppState::CurrentCheckInitDir),
        text("PL/SQL", "CURR_PROJECT", "", &AppState::CurrentActiveProject),
        text("PL/SQL", "CURR_TYPE", "", &AppState::CurrentActiveType),
        text("PL/SQL", "CURR_SCRIPT", "", &AppState::currentScript),
        text("PL/SQL", "CURR_SCRIPT_DIR", "", &AppState::currentScriptDir),
        text("PL/SQL", "CURR_REFRESH_DIR", "", &AppState::currentRefreshDir),
        text("PL/SQL", "CURR_STRU_SELECTED", "D", &AppState::CurrStructureSelected),
        text("PL/SQL", "CURR_USERIPL", "", &AppState::CurrentUserRuv),
        text("PL/SQL", "CURR_USER", "", &AppState::connUser, true),
        text("PL/SQL", "CURR_SERVER", "", &AppState::connServer),
        text("PL/SQL", "VER_OWNER", "", &AppState::currVerOwner),
        text("PL/SQL", "VER_LAST", "", &AppState::currLastVer),
        text("PL/SQL", "VER_FILE", "", &AppState::currVerFile),
        text("PL/SQL", "VER_TYPE", "PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER", &AppState::currVerType),
        text("PL/SQL", "CURR_FORCE_OCI", "No", &AppState::currForceOCI),
        text("PL/SQL", "CURR_LARGERB", "LARGERB", &AppState::currLargeRBName, true),
        text("MONITOR", "CURR_SHRANI", "N", &AppState::currShrani),
        text("PL/SQL", "CURR_DESCRIPTOR", ",", &AppState::currDescriptor),
        text("PL/SQL", "CURR_MACRO_FILE", "VEXA_SQL.MCR", &AppState::currMacroFile),
        text("PL/SQL", "CURR_EDITPL_FONT", "Ms Sans Serif", &AppState::currEditPLFont),
        text("PL/SQL", "CURR_MINIMIZED", "N", &AppState::currMinimizedMain),
        integer("CURR_MIN_TOP", &AppState::currMinTop),
        integer("CURR_MIN_LEFT", &AppState::currMinLeft),
        text("PL/SQL", "CURR_COMMENT_DIR", "", &AppState::currCommentsFile),
        text("PL/SQL", "CURR_SHOWLOGTYPE", "LONG", &AppState::currShowLogType),
        {{"PL/SQL", "CURR_OWNER", "", false},
         [](AppState& s, const QString& v) {
             // Only currOwnerFile is written back under CURR_OWNER.
             s.currOwner = v;
             s.currOwnerFile = v;
         },
         nullptr,
         [](const AppState& s) { return s.currOwnerFile; }},
        text("PL/SQL", "CURR_LOADER", "IMP80", &AppState::currLoader),
        text("PL/SQL", "CURR_LANGUAGE", "ANG", &AppState::currLanguage),
        integer("CURR_EDIT_WIDTH", &AppState::currEditWidth),
        integer("CURR_EDIT_HEIGHT", &AppState::currEditHeight),
        text("ALIAS", "CURR_KALMIRA_DIR", "", &AppState::currKALMIRADir),
        {{"PL/SQL", "CURR_UNICODE", "N", false},
         [](AppState& s, const QString& v) { s.currUnicode = v != QLatin1String("N"); },
         nullptr,
         [](const AppState& s) { return QString::fromLatin1(s.currUnicode ? "Y" : "N"); }},
        text("PL/SQL", "CURR_CHARSET", "EASTEUROPE_CHARSET", &AppState::currCharset),
        text("PL/SQL", "CURR_CUBECOMPANY", "", &AppState::currCubeCompany),
        text("PL/SQL", "CURR_EXEMPT_SCHEMAS", "", &AppState::currExemptSchemas),
        text("PL/SQL", "CURR_ERR_FILE", "", &AppState::currErrFile),
        text("PL/SQL", "CURR_REPORT_DIR", "", &AppState::currReportDir),
        text("PL/SQL", "CURR_SISTEM_BACKUP_DIRS", "", &AppState::currSistemBackupDirs),
        text("PL/SQL", "CURR_SISTEM_ARCHIVE_DIR", "", &AppState::currSistemArchiveDir),
    };
    return table;
}

} // namespace

// Built once from bindings(), so its keys and their order match what loadSettings reads.
const std::vector<SettingKey>& settingKeys()
{
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> out;
        for (const Binding& b : bindings())
            out.push_back(b.key);
        return out;
    }();
    return keys;
}

// Example: "C:/prog" becomes "C:\prog\" on Windows; a folder already ending in the separator is
// unchanged, and an empty one becomes the separator alone.
QString withTrailingSeparator(const QString& dir)
{
    QString d = QDir::toNativeSeparators(dir);
    if (!d.endsWith(QDir::separator()))
        d += QDir::separator();
    return d;
}

// Example: " +42 " gives 42; "0x1F", "4 2" and "" give false. `out` is left untouched on failure.
bool parseStartupInteger(const QString& text, int* out)
{
    bool ok = false;
    const QString t = text.trimmed();
    // toInt() alone would also take "0x1F"; a settings value is a plain decimal number.
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && !c.isDigit())
            return false;
    }
    // A sign-only text such as "-", or a number outside int's range, fails here even after the
    // character check.
    const int v = t.toInt(&ok, 10);
    if (ok && out)
        *out = v;
    return ok;
}

// settingsPath and programDir are set before reading, so they hold even when the file cannot be
// loaded. A load failure only records fileError, and every key then takes its default.
StartupResult loadSettings(AppState& s, const QString& iniPath, const QString& programDir,
                           const ScreenInfo& screen)
{
    StartupResult result;
    s.settingsPath = iniPath;
    s.programDir = withTrailingSeparator(programDir);
    common::IniFile ini(iniPath);
    if (!ini.load())
        result.fileError = ini.error();

    for (const Binding& b : bindings()) {
        const QString section = QString::fromLatin1(b.key.section);
        const QString key = QString::fromLatin1(b.key.key);
        QString def = QString::fromLatin1(b.key.defaultValue);
        // CURR_USER comes earlier in the table, so a missing VER_OWNER takes the already
        // upper-cased user.
        if (key == QLatin1String("VER_OWNER"))
            def = s.connUser;
        const QString value = ini.readString(section, key, def);
        if (b.intField) {
            int n = 0;
            // The first bad integer returns at once: later keys keep their prior values, and
            // neither the position correction nor the password store runs.
            if (!parseStartupInteger(value, &n)) {
                result.ok = false;
                result.failedSection = section;
                result.failedKey = key;
                result.message = tr("'%1' is not a valid integer value (%2 in section [%3] of %4)")
                                     .arg(value, key, section, QDir::toNativeSeparators(iniPath));
                return result;
            }
            s.*b.intField = n;
        } else {
            b.set(s, value);
        }
        // Checked right after that key is set, so an empty folder becomes programDir with its
        // trailing separator.
        if (key == QLatin1String("CURR_KALMIRA_DIR") && s.currKALMIRADir.isEmpty())
            s.currKALMIRADir = s.programDir;
    }
    // Runs after CURR_MIN_TOP and CURR_MIN_LEFT are read, since it replaces their zero or
    // out-of-range values.
    correctCollapsedPosition(s, screen);
    // With the local store switched on, the first logon needs no typing. A value the store cannot read
    // leaves the password empty, so the logon dialog asks for it.
    if (s.currShrani == QLatin1String("HEU0")) {
        s.connPassword = common::TKript::vzemiGeslo(ini, s.connServer, s.connUser);
        // The utility password is looked up for the fixed user VEXA_UTIL on the same server.
        s.connPasswordUtil = common::TKript::vzemiGeslo(ini, s.connServer, QStringLiteral("VEXA_UTIL"));
    }
    return result;
}

// Example: a screen 1080 high gives maxTop 970, and width 1920 with a 400-wide window gives
// maxLeft 1485. A stored 0 or a larger value is replaced; a negative value is kept.
void correctCollapsedPosition(AppState& s, const ScreenInfo& screen)
{
    const int maxTop = screen.screenHeight - 110;
    if (s.currMinTop == 0 || s.currMinTop > maxTop)
        s.currMinTop = maxTop;
    const int maxLeft = screen.screenWidth - screen.windowWidth - 35;
    if (s.currMinLeft == 0 || s.currMinLeft > maxLeft)
        s.currMinLeft = maxLeft;
}

// Kept apart from loadSettings so start-up can skip it after a failed read; an empty value takes
// programDir.
void completeCommentDir(AppState& s)
{
    if (s.currCommentsFile.isEmpty())
        s.currCommentsFile = s.programDir;
}

// Stops at the first key that cannot be written and returns before save() is called.
bool saveSettings(const AppState& s, const QString& iniPath, QString* error)
{
    common::IniFile ini(iniPath);
    // Re-read first: other parts of the program keep their own sections in the same file.
    if (!ini.load()) {
        if (error)
            *error = ini.error();
        return false;
    }
    for (const Binding& b : bindings()) {
        if (!ini.writeString(QString::fromLatin1(b.key.section), QString::fromLatin1(b.key.key), b.get(s))) {
            if (error)
                *error = ini.error();
            return false;
        }
    }
    // Kept for the older tools that expect the keys; the real passwords never go into this file here.
    ini.writeString(kPlSql, QStringLiteral("CURR_PASSWORD"), QStringLiteral("xxxxx"));
    ini.writeString(kPlSql, QStringLiteral("CURR_PASSWORDUTIL"), QStringLiteral("xxxxx"));
    if (!ini.save()) {
        if (error)
            *error = ini.error();
        return false;
    }
    return true;
}

} // namespace vexa::shell
