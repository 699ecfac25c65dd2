#pragma once

#include <QString>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::shell {

struct AppState;

// ---- Text and file-name helpers -------------------------------------------------------------------------

// Replaces `oldText` (without regard to case) by `newText` where it stands as a whole name: only when the
// character before the match is a line break, tab, blank or one of + * . ( = , < > / '. A match at the
// very start of the text is left alone, and the character after a match is not looked at.
QString zamenjaj(const QString& text, const QString& oldText, const QString& newText);

// Rewrites the main schemas' names to those of the installation being worked on. Kind "SKRIPTA" is for
// stored script statements; every other kind (the batch runner's "UKAZ") for command lines.
QString zamenjave(const QString& text, const QString& kind, const QString& userAsKalm,
                  const QString& userAsDuzezo);
QString zamenjave(const QString& text, const QString& kind, const AppState& state);

struct FileDirParts {
    QString fileName;
    QString folder; // with its trailing separator; empty when the path has none
};
// Splits at the last "\" or "/".
FileDirParts FileDirName(const QString& path);

// Every CR LF becomes a lone CR.
QString brezNL(const QString& text);

// The field separator of text exports from CURR_DESCRIPTOR: the value itself, or for "#" and a number (at
// most ten digits) the character with that code ("#9" a tab, "#59" a semicolon).
QString pretvoriDescriptor(const QString& currDescriptor);

// Takes a statement-ending semicolon off stored code unless the eleven characters before it hold "END". The
// semicolon must have at least ten characters before it (so that the END test sees a whole word), and only
// line feeds, carriage returns and blanks after it; at most 200 of those are kept.
QString f_venPodpicje(const QString& text);

// ---- Statements on the main session ----------------------------------------------------------------------

struct UtilResult {
    bool ok = true;
    QString message; // what to show; empty when nothing is to be shown
};

// "ENABLE" or "DISABLE" (any case); anything else gives no statement.
std::optional<QString> restrictedSessionStatement(const QString& mode);
// On failure the message is `napakaRestricted`, followed by the reason.
UtilResult setRestrictedSession(db::Session& session, const QString& mode);

// The sessions of users who lack the RESTRICTED SESSION privilege through role ZDR, one line each:
// userName program terminal osUser CR LF.
struct SessionList {
    bool ok = true;
    QString text;
    QString error;
};
SessionList listUnrestrictedSessions(db::Session& session);

// The large rollback segment: "ONLINE" when the menu entry is unchecked, "OFFLINE" when checked.
QString largeRBDirection(bool menuChecked);
struct LargeRBResult {
    bool performed = false; // false when the business system does not allow the switch: nothing happened
    bool ok = false;
    bool menuChecked = false; // the check mark after the call
    QString message;          // "LARGERB :ONLINE" on success, the error text on failure
};
LargeRBResult switchLargeRB(db::Session& session, const QString& segmentName, bool menuChecked,
                            const QString& nizErrorRB);
// Whether the large rollback segment is online (v$rollstat); false when it cannot be seen.
bool largeRBOnline(db::Session& session, const QString& segmentName);

// Sets NLS_DATE_FORMAT on `target`. A format holding a double quote is refused without asking the server.
// A transaction that the statement opened on `main` is rolled back. The message is "Wrong DATE FORMAT".
UtilResult changeDateFormat(db::Session& target, db::Session& main, const QString& format);
inline UtilResult changeDateFormat(db::Session& session, const QString& format)
{
    return changeDateFormat(session, session, format);
}

// Value of an application parameter of KALM.PR107PAR; empty when there is none or the read fails.
QString GetParam107(db::Session& session, const QString& name);

struct Parameter {
    QString value;
    QString description;
};
// A row of VEXA_UTIL.KALMIRASYS; empty when the table does not exist or the read fails.
Parameter BeriParameter(db::Session& session, const QString& name);

bool tableExists(db::Session& session, const QString& owner, const QString& table);

// Runs `sql` as it stands; the message is the server's when it fails.
UtilResult execDyn(db::Session& session, const QString& sql);

} // namespace vexa::shell
