#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::shell {

// The main window's shared state. Tool windows, engines and the headless runner read and write these fields;
// their names are the ones the rest of the program knows them by.
struct AppState {
    // Connection and batch state.
    QString connUser; // upper case when it comes from the settings or a command
    QString connPassword;
    QString connPasswordUtil; // password of VEXA_UTIL
    QString connServer;
    QString currOwner;
    QString currOwnerFile;
    QString currLanguage = QStringLiteral("ANG");
    bool declRunParam = false;
    QString runParamType;
    QString runParamValue1;
    QString runParamValue2;
    QString runParamValue3;
    bool pAutoG = false;
    bool p_ScriptAudit = false;
    bool prvicNaFormi = true;
    bool currMoreInstall = false;
    int currUserIndex = -1;
    QString currInstanceAs;
    QString currUserAsKalm;
    QString currPassAsKalm;
    QString currUserAsDuzezo;
    QString currPassAsDuzezo;
    bool pExecuteScriptNapaka = false;
    bool VersionOK = false;
    QStringList meVhod;
    QStringList meVhodParam;
    QStringList meMU;
    QString ORACLEVersion;
    QString ORACLEVersionDod;
    QString ORACLEVersionAll;
    QString p_hostAudit;
    QString p_hostAuditUpor;
    QString p_hostAuditHost;
    QString currLargeRB = QStringLiteral("0");
    int workSheetStevec = 0;
    QString mainString;
    QString p_verzijaPLSQL;

    // Mirrors of MONITOR.INI, with the defaults of a missing file.
    QString CurrentEditInitDir;
    QString TmpCurrentEditInitDir;
    QString currentDateFormat = QStringLiteral("DD.MM.YYYY");
    QString CurrentPartFile;
    QString CurrentPartInitDir;
    QString CurrentMDQInitDir;
    QString CurrentMDQLast;
    QString CurrentCheckInitDir;
    QString CurrentActiveProject;
    QString CurrentActiveType;
    QString currentScript;
    QString currentScriptDir;
    QString currentRefreshDir;
    QString CurrStructureSelected = QStringLiteral("D");
    QString CurrentUserRuv;
    QString currVerOwner;
    QString currLastVer;
    QString currVerFile;
    QString currVerType = QStringLiteral("PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER");
    QString currForceOCI = QStringLiteral("No");
    QString currLargeRBName = QStringLiteral("LARGERB");
    QString currShrani = QStringLiteral("N");
    QString currDescriptor = QStringLiteral(",");
    QString currMacroFile = QStringLiteral("VEXA_SQL.MCR");
    QString currEditPLFont = QStringLiteral("Ms Sans Serif");
    QString currMinimizedMain = QStringLiteral("N");
    int currMinTop = 0;
    int currMinLeft = 0;
    QString currCommentsFile;
    QString currShowLogType = QStringLiteral("LONG");
    QString currLoader = QStringLiteral("IMP80");
    int currEditWidth = 0;
    int currEditHeight = 0;
    QString currKALMIRADir;
    bool currUnicode = false;
    QString currCharset = QStringLiteral("EASTEUROPE_CHARSET");
    QString currCubeCompany;
    // Schemas of the vendor's other products that the logon's rights check lets through, comma-separated.
    QString currExemptSchemas;
    // Where a batch run writes its error file and, when a report names no folder, its reports; empty for
    // the built-in places (see batch::errorFilePath and batch::reportFolder).
    QString currErrFile;
    QString currReportDir;
    // Where the system check looks for the backup history (a comma list) and the archived logs; empty for
    // the built-in places (see inspection::LocalSystemProbe).
    QString currSistemBackupDirs;
    QString currSistemArchiveDir;

    // Where MONITOR.INI was read from and the program's folder (with its trailing separator).
    QString settingsPath;
    QString programDir;
};

// What start-up needs to know of the screen to place the collapsed main window.
struct ScreenInfo {
    int screenWidth = 0;
    int screenHeight = 0;
    int windowWidth = 0;
};

struct StartupResult {
    // False when an integer key held something else: reading stopped at that key and the caller skips the
    // remaining start-up steps (command line, language texts, title) but still opens the main window.
    bool ok = true;
    QString failedSection;
    QString failedKey;
    QString message;   // what to show for the failed key
    QString fileError; // the settings file exists but could not be read (its defaults are used)
};

// One key of MONITOR.INI, in the order start-up reads them.
struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue; // before the special rules (VER_OWNER, the folders)
    bool integer;
};
const std::vector<SettingKey>& settingKeys();

// Start-up step 2: reads every key of `iniPath` in order into `state`, then corrects the collapsed position.
// `programDir` replaces an empty CURR_KALMIRA_DIR. CURR_COMMENT_DIR is completed by completeCommentDir(),
// which start-up runs later and skips when this fails.
StartupResult loadSettings(AppState& state, const QString& iniPath, const QString& programDir,
                           const ScreenInfo& screen);
void correctCollapsedPosition(AppState& state, const ScreenInfo& screen);
void completeCommentDir(AppState& state);

// The set-up dialog's save: writes every key back (other sections and keys of the file stay), plus the two
// placeholder password keys. False with `error` when the file cannot be written.
bool saveSettings(const AppState& state, const QString& iniPath, QString* error);

// Start-up's reading of an integer setting: blanks around an optionally signed decimal number, nothing else.
bool parseStartupInteger(const QString& text, int* out);

// `dir` with one trailing separator ("\" on Windows, "/" elsewhere).
QString withTrailingSeparator(const QString& dir);

} // namespace vexa::shell
