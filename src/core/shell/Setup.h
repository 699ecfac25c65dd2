#pragma once

// The set-up dialog's engine: applying its boxes to the shared state, saving them to the settings file, the
// parameter table VEXA_UTIL.KALMIRASYS and the macro file. The dialog only shows what these report.

#include "core/worksheet/Macros.h"

#include <QString>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::shell {

struct AppState;
class TransactionHolder;

// ---- Texts ------------------------------------------------------------------------------------------------

QString nizVTransSave();      // "Open transaction. Saving is not available!"
QString nizNoParamTable();    // the parameter table is missing
QString nizWrongDescriptor(); // "#" not followed by a number
QString nizMacrosSaved();     // the macro file was written
QString nizMacroWriteError(const QString& fileName);

// ---- Parameter table --------------------------------------------------------------------------------------

struct SetupResult {
    bool ok = true;
    QString message; // what to show; empty when nothing is to be shown
};

// Writes one row of VEXA_UTIL.KALMIRASYS (updates the row of `name` or inserts it) and commits it. Refused
// without a statement when the main session or a window working on it (`windows`, for `database`) holds
// uncommitted work, since the commit would make that work permanent too.
SetupResult setSysParam(db::Session& main, const std::vector<TransactionHolder*>& windows,
                        const QString& database, const QString& name, const QString& value,
                        const QString& description);

// ---- Settings page ----------------------------------------------------------------------------------------

// The boxes of the settings page as the user left them.
struct SetupBoxes {
    QString dateFormat;
    QString user;
    QString password;
    QString passwordUtil;
    QString server;
    bool savePassword = false;
    QString kalmiraUser;
    QString language;
    QString owner;
    QString editPLFontChoice; // the list box
    QString editPLFont;       // the free box; wins when set
    QString forceOCI;
    QString descriptor;
    QString mdqDir;
    QString mdqFile;
    QString partDir;
    QString partFile;
    QString editDir;
    QString verOwner;
    QString verType;
    QString verFile;
    QString lastVer;
    QString project;
    QString projectType;
    QString scriptDir;
    QString scriptFile;
    QString macroFile;
    QString refreshDir;
    QString compareDir;
    QString top;
    QString left;
    QString commentDir;
    QString largeRBName;
    QString showLog;
    QString loader;
    QString kalmiraDir;
    bool unicode = false;
    QString charset;
    QString cubeCompany;
};

// The boxes as the dialog fills them on opening. `collapsedTop`/`collapsedLeft` are the main window's place
// when it is shown collapsed ("D"); the stored position otherwise.
SetupBoxes setupBoxesFrom(const AppState& state, int collapsedTop, int collapsedLeft);

// Change. `main` is the connected main session, or null when there is none: the date format is then taken
// without asking a server.
struct SetupChange {
    bool applied = false;      // false: a box was refused (message names it) and nothing changed
    bool dateFormatOk = false; // false: the server refused it ("Wrong DATE FORMAT"), the rest is applied
    QString message;           // what to show; empty when all went well
    int top = 0;
    int left = 0;
};
SetupChange applySetup(AppState& state, const SetupBoxes& boxes, db::Session* main);

// Save: Change, then every key to the settings file (Top and Left from their boxes, the passwords as
// placeholders), then the password into the store when "HEU0" is chosen, for the user the dialog was opened
// with (`dialogUser`).
struct SetupSave {
    SetupChange change;
    bool written = false;
    QString message; // the change's message, or why the file or the store could not be written
};
SetupSave saveSetup(AppState& state, const SetupBoxes& boxes, db::Session* main, const QString& dialogUser);

// The descriptor box: "#" must be followed by an integer in the next ten characters.
bool descriptorValid(const QString& text);

// ---- Macro file -------------------------------------------------------------------------------------------

// The macro file as the dialog edits it: every entry, also those past the editors' limits.
struct ShortcutRow {
    QString key;
    QString text;
    bool operator==(const ShortcutRow&) const = default;
};
struct MacroRows {
    std::vector<ShortcutRow> shortcuts;
    std::vector<worksheet::PopupMacro> macros;
    bool operator==(const MacroRows&) const = default;
};
// A missing or unreadable file gives no rows.
MacroRows readMacroRows(const QString& fileName);
MacroRows macroRowsOf(const QByteArray& fileBytes);
// What saveMacroFile() writes for rows that checkMacroRows() accepts.
QByteArray macroFileBytes(const MacroRows& rows);

// Why the rows cannot be written so that they read back the same; empty when they can. Names the entry.
QString checkMacroRows(const MacroRows& rows);

// Checks, writes the file atomically (UTF-8, CR LF), makes it `state.currMacroFile` and lets editors opened
// later read the new tables. Entries past the editors' limits are written and counted in the message.
SetupResult saveMacroFile(AppState& state, const QString& fileName, const MacroRows& rows);

} // namespace vexa::shell
