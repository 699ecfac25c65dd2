#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::scripts {

// One row of VEXA_UTIL.VEXA_INSTALATIONS: an installation of the business system on a shared instance, with
// the two users that take the places of KALM and DUZEZO. The passwords are read for a logon or DDL only and
// never leave the program in a message, a report or a transcript.
struct Installation {
    int userIndex = -1;
    QString userName; // the owner its scripts are recorded under
    QString fullName;
    QString instance;
    QString userKalm;
    QString passKalm;
    QString userDuzezo;
    QString passDuzezo;
    QString lastScriptStatus;
    QDateTime lastScriptDate;
};

// The outcome of one step: ok and what went wrong (never a password).
struct InstallationOutcome {
    bool ok = true;
    QString message;
    static InstallationOutcome success(const QString& m = QString()) { return {true, m}; }
    static InstallationOutcome failure(const QString& m) { return {false, m}; }
};

enum class SchemaKind { Kalm, Duzezo };

// ---- Queries ------------------------------------------------------------------------------------------

// Every installation, by USERINDEX. Throws OraError.
std::vector<Installation> readInstallations(db::Session& session);
// The defaults of a new installation after the largest index `lastIndex` (0 for an empty table): index
// lastIndex + 1, the largest instance name, USERNAME and USER_KALM "RARO" + index, USER_DUZEZO "FZAS" +
// index.
Installation defaultInstallation(int lastIndex, const QString& largestInstance);
// The same from the table (quLastIndex). Throws OraError.
Installation newInstallation(db::Session& session);

// ---- DDL ----------------------------------------------------------------------------------------------

// DDL statements built from outside values, or why they were refused: user names must be unquoted Oracle
// names (they are spliced in), a password is written between double quotes and refused when it holds one.
struct DdlPlan {
    bool ok = true;
    QString message;
    QStringList statements;
};

DdlPlan createInstallationUserDdl(const QString& user, const QString& password);
DdlPlan alterPasswordDdl(const QString& user, const QString& password);
// An end user's account: its own name as its first password, tablespaces kalm_pr and temp, CONNECT.
DdlPlan createEndUserDdl(const QString& user);
DdlPlan dropUserDdl(const QString& user);

// The text a failed DDL is shown as: "NAPAKA: " + the statement with everything after IDENTIFIED BY
// written as "***", and the server's message (masked the same way) on the next line.
QString ddlErrorText(const QString& statement, const QString& serverMessage);

// Runs one DDL statement on `session`. An error gives ok false and ddlErrorText when `report` is set, and
// is passed over (ok true) otherwise.
InstallationOutcome executeDdl(db::Session& session, const QString& statement, bool report);
// Runs a plan's statements in order; every statement runs even after one failed, and every failure is
// listed. A refused plan runs nothing.
InstallationOutcome executeDdlPlan(db::Session& session, const DdlPlan& plan);

// After a new installation row was saved: the KALM and then the DUZEZO user, each when its name and
// password are filled, are created with their rights.
InstallationOutcome createInstallationUsers(db::Session& session, const Installation& inst);
// After an edit: one ALTER USER for each user whose password differs from the remembered one.
InstallationOutcome changeInstallationPasswords(db::Session& session, const Installation& inst,
                                                const QString& oldPassKalm, const QString& oldPassDuzezo);

// ---- The installation's own session --------------------------------------------------------------------

// Logs `tmp` (osOracleTMP) on to the installation's instance as its KALM or DUZEZO user. After a KALM
// logon the business system's logging parameters are initialised for `applicationUser` (errors passed
// over). A failure gives "Neuspešna prijava na instanco:" + instance + "  uporabnik:" + user.
InstallationOutcome loginToInstallation(db::Session& tmp, const Installation& inst, SchemaKind kind,
                                        const QString& applicationUser);
// Ends an operation on osOracleTMP: what it left open is rolled back and the session disconnected.
void endInstallationSession(db::Session& tmp);

// Takes the installation's users and passwords into the main window's fields and returns the owner whose
// objects are shown: its KALM user when `kalmOwner`, else its DUZEZO user.
QString chooseInstallation(shell::AppState& state, const Installation& inst, bool kalmOwner);

// ---- Rights --------------------------------------------------------------------------------------------

// The installation's rights group: "G" + its KALM user from the second character.
QString groupName(const QString& userKalm);

// One run of the rights block: on which of the installation's sessions, for which user's objects and in
// which mode ("G" the group and its grants, "X" rights on the user's objects, "U" the end users).
struct RightsCall {
    SchemaKind session;
    QString user;
    QString mode;
    bool operator==(const RightsCall&) const = default;
};
// "GRUPE": (KALM, USER_KALM, "U"); "USERJI": (KALM, USER_KALM, "GX") then (DUZEZO, USER_DUZEZO, "X").
std::vector<RightsCall> rightsCalls(const QString& kind, const Installation& inst);
// The block's text; its binds are GRUPA, KALM, DUZEZO, UPORABNIK and NAREDIGRUPE.
QString rightsBlockSql();
// Runs the rights set-up of `kind` ("GRUPE" or "USERJI") on `tmp`; the block passes over the errors of its
// statements one by one. Fails when a user name is not a plain name or a logon fails.
InstallationOutcome setRights(db::Session& tmp, const Installation& inst, const QString& kind,
                              const QString& applicationUser);

// ---- End users ----------------------------------------------------------------------------------------

// The end users of installation `userIndex`, by name. Throws OraError.
QStringList endUsers(db::Session& session, int userIndex);
// Adds an end user: refused when the name is not a plain name or already belongs to any installation
// ("Izbrani uporabnik že obstaja ! Index: " + index + "  " + name; nothing is saved). The Oracle user is
// created with CONNECT when it does not exist yet; the row is then inserted and committed.
InstallationOutcome addEndUser(db::Session& session, int userIndex, const QString& name);
// Drops the Oracle user; only when that worked is its row deleted and committed.
InstallationOutcome removeEndUser(db::Session& session, int userIndex, const QString& name);

// The import of the business system's users (isec_users of the installation's KALM schema, read on
// `tmp`): each user U becomes "I" + index + U. Its Oracle user and CONNECT are created on the main session
// first; only then is it recorded and renamed on `tmp`, which commits per user. Every failure is listed.
struct IsecImport {
    bool ok = true;
    QString message;
    QStringList imported; // the new names
    QStringList failed;   // one line per failed user
};
IsecImport importIsecUsers(db::Session& session, db::Session& tmp, const Installation& inst,
                           const QString& applicationUser);

// Deletes an installation: drops its end users (each failure listed), deletes the repository rows of its
// USERNAME, its end-user rows and its row, and commits. Its KALM and DUZEZO users stay in the database.
InstallationOutcome deleteInstallation(db::Session& session, const Installation& inst);

// ---- Runs across installations -------------------------------------------------------------------------

// Records the outcome of a run for installation `userIndex`: its status letter and the time (bound as a
// date), committed.
InstallationOutcome shraniMUStatus(db::Session& session, int userIndex, const QString& status,
                                   const QDateTime& when);
// The installation of the logged-on user `connUser` (as its KALM or DUZEZO user or as one of its end
// users), the lowest USERINDEX when several fit; nullopt when none does. Throws OraError.
std::optional<Installation> najdiglavnegaUserja(db::Session& session, const QString& connUser);
// Sets the installation being worked on (currUserIndex, currInstanceAs and the four user fields).
void setCurrentInstallation(shell::AppState& state, const Installation& inst);

} // namespace vexa::scripts
