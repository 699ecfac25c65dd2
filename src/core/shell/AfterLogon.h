#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::shell {

struct AppState;

// The steps of the main window's logon that follow the dialog, each callable on its own.

// Opens and closes "select * from all_tables". False means the user lacks the dictionary rights: the caller
// shows `nizMissingRights` and ends the program.
bool dictionaryCheck(db::Session& session);

// Where the audit tables are: "Z" behind the link VEXAAUDT (more than five AUD_ tables there), "L" in KALM of
// this database (more than five), "N" nowhere. Sets p_hostAuditUpor and p_hostAuditHost; a transaction that
// the checks opened is rolled back.
QString findAuditHost(db::Session& session, AppState& state);

// The batch's request for the audit connection, decided after findAuditHost.
struct AuditLogonPlan {
    bool endProgram = false; // asked for and there are no audit tables
    bool logonAgain = false; // run a second, automatic logon with the (changed) state
};
// For "Z" the state takes the link's user and host and the password: `rememberedPassword` when it is not
// empty and the user is already the link's user, `builtInAuditPassword` otherwise.
AuditLogonPlan planAuditLogon(AppState& state, const QString& rememberedPassword,
                              const QString& builtInAuditPassword);

struct OracleVersion {
    QString all;   // ORACLEVersionAll
    QString major; // ORACLEVersion: the digits before the first "."
    QString minor; // ORACLEVersionDod: the digit after the first "."
    friend bool operator==(const OracleVersion&, const OracleVersion&) = default;
};
// "8.xxx", major "8", minor "0": what is assumed when nothing can be read.
OracleVersion defaultOracleVersion();
// From the release part of a V$VERSION banner ("... Release 19.0.0.0.0 - Production"); none when the banner
// has no "RELEASE " followed by a version.
std::optional<OracleVersion> versionFromBanner(const QString& banner);
// From a version text alone (the OracleVersion parameter, the compatible setting); none without digits.
std::optional<OracleVersion> versionFromText(const QString& text);
// The parameter OracleVersion overrides the server; then the banner; then `compatible`; then the default.
// Fills ORACLEVersionAll, ORACLEVersion and ORACLEVersionDod.
OracleVersion getOracleVersion(db::Session& session, AppState& state);

struct UserRuvResult {
    bool dateFormatOk = true;
    QString message;         // "Wrong DATE FORMAT" to show when the format was refused
    bool registered = false; // pckLogParam.InitParam ran without error
};
// After-logon set-up: the date format of the settings, then the application user CURR_USERIPL is registered
// when the package PCKLOGPARAM of the owner (KALM, or connUser inside an installation) is valid.
UserRuvResult NastaviUserRUV(db::Session& session, AppState& state);

// One step that may fail, with the reason.
struct LogonStep {
    bool ok = true;
    QString message;
};

struct AfterLogonResult {
    bool connected = false;  // the session is logged on and usable
    bool endProgram = false; // the dictionary is out of reach, or the audit connection cannot be made
    QString message;         // why not; never a password
    QString warning;         // a step that failed without ending anything (the date format)
};

// The steps every logon of the program makes after the session is connected, for the window program and
// the one without a display alike: the dictionary check, where the audit tables are, the audit connection
// that the password asked for (a second logon through `logonAgain`), the server version, the date format
// and the application user. `rememberedPassword` is the password before the logon (see planAuditLogon).
AfterLogonResult afterLogon(db::Session& session, AppState& state, const QString& rememberedPassword,
                            const std::function<LogonStep()>& logonAgain);

// The "System Params" entry is shown only when VEXA_UTIL.SISTEMSKI_PARAMETRI exists.
bool systemParamsVisible(db::Session& session);

// The three lines under "ORACLE:" in the main window's pop-up menu.
QStringList oraclePopupLines(const AppState& state);
// The main window's title after a logon; `multiUserMark` is "  (MULTIUSER)" or empty.
QString connectedTitle(const AppState& state, const QString& nizMain, const QString& multiUserMark);

} // namespace vexa::shell
