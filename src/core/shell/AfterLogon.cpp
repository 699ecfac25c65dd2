/*
 * Runs the steps that follow a connected logon, plus the small helpers they use. afterLogon calls
 * them in order: the dictionary check, then findAuditHost storing "Z", "L" or "N" in p_hostAudit,
 * then planAuditLogon, which may rewrite the connection fields before the caller's logonAgain
 * callback runs, then getOracleVersion and NastaviUserRUV once the session is connected. Each
 * helper catches the OraError of its own queries and turns it into a fallback value instead of
 * passing it on. The audit, connection and version fields written into AppState here are what
 * oraclePopupLines and connectedTitle later read.
 */
#include "AfterLogon.h"

#include "AppState.h"
#include "MainUtilities.h"
#include "ServerObjects.h"
#include "Texts.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::shell {

namespace {

// Tables the audit server needs; fewer than six means it is not installed there.
constexpr int kAuditTablesNeeded = 6;

// The owner is bound as :lastnik, while the table source in front of this tail, possibly carrying
// a link, is spliced in by the caller.
const QString kAuditCountTail = QStringLiteral(" where owner=:lastnik and  table_name like 'AUD_%'");

// Counts the AUD_ tables of `owner` in `from`, which may be "all_tables@link". Any database error,
// an unreachable link included, counts as 0, so findAuditHost moves on to the next place.
int countAuditTables(db::Session& session, const QString& from, const QString& owner)
{
    try {
        db::Query q(session);
        q.setSql(QStringLiteral("select count(*) vseh from ") + from + kAuditCountTail);
        q.bind(QStringLiteral("lastnik"), db::Value::text(owner));
        q.open();
        // count(*) without grouping returns one row; the eof guard only keeps an empty result from
        // reading a missing field.
        return q.eof() ? 0 : int(q.field(QStringLiteral("VSEH")).toInt());
    } catch (const db::OraError&) {
        return 0;
    }
}

// A session that throws while being asked reads as not in a transaction, so findAuditHost never
// sees the error.
bool sessionInTransaction(db::Session& session)
{
    try {
        return session.isConnected() && session.inTransaction();
    } catch (const db::OraError&) {
        return false;
    }
}

// Major (the digits before the first ".") and minor (the character after it) of a version text.
std::optional<OracleVersion> split(const QString& all)
{
    // Example: for "19.3.0" the dot is at 2, head is "19" with two digits, major "19", minor "3".
    // For "abc.1" no digit leads the head, so there is no version.
    qsizetype dot = all.indexOf(QLatin1Char('.'));
    QString head = dot < 0 ? all : all.left(dot);
    qsizetype digits = 0;
    while (digits < head.size() && head[digits].isDigit())
        ++digits;
    if (digits == 0)
        return std::nullopt;
    OracleVersion v;
    v.all = all;
    // Example without a point: "123" gives major "123" and minor "3".
    v.major = head.left(digits);
    // The digit after the point; a version text without a point keeps its third character as before.
    v.minor = dot >= 0 ? all.mid(dot + 1, 1) : all.mid(2, 1);
    return v;
}

} // namespace

// Only proves that the dictionary view opens; no row is fetched. Any OraError, such as missing
// rights, gives false.
bool dictionaryCheck(db::Session& session)
{
    try {
        db::Query q(session);
        q.setSql(QStringLiteral("select * from all_tables"));
        q.open();
        q.close();
        return true;
    } catch (const db::OraError&) {
        return false;
    }
}

// Both audit fields are cleared first, so a link missing this time leaves no host from an earlier
// logon behind.
QString findAuditHost(db::Session& session, AppState& state)
{
    state.p_hostAuditUpor.clear();
    state.p_hostAuditHost.clear();
    // Recorded before any query, so a transaction the caller already had open is left alone at the
    // end.
    const bool wasInTransaction = sessionInTransaction(session);
    QString where = QStringLiteral("N");
    try {
        db::Query q(session);
        q.setSql(QStringLiteral(
            "select username,host from user_db_links where user='KALM' and db_link='VEXAAUDT'"));
        q.open();
        // Only the first link row is used; with none, both fields stay empty and only the local
        // KALM count can succeed.
        if (!q.eof()) {
            state.p_hostAuditUpor = q.field(QStringLiteral("USERNAME")).toString();
            state.p_hostAuditHost = q.field(QStringLiteral("HOST")).toString();
        }
    } catch (const db::OraError&) {
        // No readable link: the local check decides.
    }
    // The host goes into the statement text after "@", where no bind variable can stand: only a valid
    // database link name is spliced in; anything else counts as no tables there.
    if (!state.p_hostAuditHost.isEmpty() && common::isDatabaseLinkName(state.p_hostAuditHost) &&
        countAuditTables(session, QStringLiteral("all_tables@") + state.p_hostAuditHost,
                         state.p_hostAuditUpor) >= kAuditTablesNeeded) {
        where = QStringLiteral("Z");
    } else if (countAuditTables(session, QStringLiteral("all_tables"), QStringLiteral("KALM")) >=
               kAuditTablesNeeded) {
        where = QStringLiteral("L");
    }
    // Rolls back only when the checks themselves opened the transaction. A rollback error is
    // swallowed, since `where` is already decided.
    if (!wasInTransaction && sessionInTransaction(session)) {
        try {
            session.rollback();
        } catch (const db::OraError&) {
        }
    }
    return where;
}

// Without p_ScriptAudit both flags stay false. "N" ends the program; any other value, "L"
// included, asks for a second logon, and only "Z" first rewrites user, server and password.
AuditLogonPlan planAuditLogon(AppState& state, const QString& rememberedPassword,
                              const QString& builtInAuditPassword)
{
    AuditLogonPlan plan;
    if (!state.p_ScriptAudit)
        return plan;
    if (state.p_hostAudit == QLatin1String("N")) {
        plan.endProgram = true;
        return plan;
    }
    if (state.p_hostAudit == QLatin1String("Z")) {
        // Compared before connUser is overwritten below. Example: remembered "pw" with connUser
        // "AUD" equal to p_hostAuditUpor "AUD" keeps "pw"; any other user takes
        // builtInAuditPassword.
        const bool keep = !rememberedPassword.isEmpty() && state.connUser == state.p_hostAuditUpor;
        const QString password = keep ? rememberedPassword : builtInAuditPassword;
        state.connUser = state.p_hostAuditUpor;
        state.connServer = state.p_hostAuditHost;
        // The logon dialog takes the utility schema's password from its own field.
        if (state.connUser.toUpper() == QLatin1String("VEXA_UTIL"))
            state.connPasswordUtil = password;
        else
            state.connPassword = password;
    }
    plan.logonAgain = true;
    return plan;
}

OracleVersion defaultOracleVersion()
{
    return {QStringLiteral("8.xxx"), QStringLiteral("8"), QStringLiteral("0")};
}

// Example: "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production" yields
// "19.0.0.0.0", whose dot at 2 sends it to split for major "19" and minor "0".
std::optional<OracleVersion> versionFromBanner(const QString& banner)
{
    const QString up = banner.toUpper();
    const qsizetype at = up.indexOf(QLatin1String("RELEASE "));
    if (at < 0)
        return std::nullopt;
    // 8 is the length of "RELEASE "; the blanks after it are skipped so extra spacing still finds
    // the version.
    qsizetype from = at + 8;
    while (from < up.size() && up[from] == QLatin1Char(' '))
        ++from;
    // The version runs up to the next blank, or to the end of the banner.
    qsizetype to = up.indexOf(QLatin1Char(' '), from);
    if (to < 0)
        to = up.size();
    const QString all = up.mid(from, to - from);
    // A first point further in than the third character is not a version's point: the major is one digit.
    const qsizetype dot = all.indexOf(QLatin1Char('.'));
    // Example: in "123.4" the dot at 3 is past the limit, so major becomes "1" and minor "3". A
    // text starting with a non-digit gives no version.
    if (dot < 0 || dot > 2) {
        if (all.isEmpty() || !all.front().isDigit())
            return std::nullopt;
        return OracleVersion{all, all.left(1), all.mid(2, 1)};
    }
    return split(all);
}

// Blanks around the text are dropped first, so " 9.2.0 " gives major "9" and minor "2".
std::optional<OracleVersion> versionFromText(const QString& text)
{
    return split(text.trimmed());
}

// A source that yields no parsable version falls through to the next one. The three AppState
// fields are written in every case, with the default when nothing parses.
OracleVersion getOracleVersion(db::Session& session, AppState& state)
{
    std::optional<OracleVersion> v =
        versionFromText(BeriParameter(session, QStringLiteral("OracleVersion")).value);
    // Each source may fail or be missing; a failure only means the next one is asked.
    auto firstValue = [&session](const QString& sql, const QString& field) -> std::optional<QString> {
        try {
            db::Query q(session);
            q.setSql(sql);
            q.open();
            // Only the first row's field is returned.
            if (!q.eof())
                return q.field(field).toString();
        } catch (const db::OraError&) {
        }
        return std::nullopt;
    };
    if (!v) {
        if (const auto banner =
                firstValue(QStringLiteral("select * from V$VERSION where upper(banner) like 'ORACLE%'"),
                           QStringLiteral("BANNER")))
            v = versionFromBanner(*banner);
    }
    if (!v) {
        if (const auto compatible =
                firstValue(QStringLiteral("select value from v$parameter where name='compatible'"),
                           QStringLiteral("VALUE")))
            v = versionFromText(*compatible);
    }
    const OracleVersion result = v.value_or(defaultOracleVersion());
    state.ORACLEVersionAll = result.all;
    state.ORACLEVersion = result.major;
    state.ORACLEVersionDod = result.minor;
    return result;
}

// The date format is only changed on a connected session, and an empty CURR_USERIPL skips the
// package check. Every status row must be VALID for initParam to run; when no rows come back,
// allValid stays true and initParam still runs.
UserRuvResult NastaviUserRUV(db::Session& session, AppState& state)
{
    UserRuvResult r;
    if (session.isConnected()) {
        const UtilResult df = changeDateFormat(session, state.currentDateFormat);
        r.dateFormatOk = df.ok;
        r.message = df.message;
    }
    if (state.CurrentUserRuv.isEmpty())
        return r;
    bool allValid = true;
    try {
        db::Query q(session);
        q.setSql(QStringList{QStringLiteral("select status from ALL_objects where object_name='PCKLOGPARAM'"),
                             QStringLiteral("       and owner=:lastnik")});
        q.bind(QStringLiteral("lastnik"),
               db::Value::text(state.currMoreInstall ? state.connUser : QStringLiteral("KALM")));
        q.open();
        for (; !q.eof(); q.next()) {
            if (q.field(QStringLiteral("STATUS")).toString() != QLatin1String("VALID"))
                allValid = false;
        }
    } catch (const db::OraError&) {
        // A failed status query leaves registered false but keeps the date format result already
        // set.
        return r;
    }
    if (allValid)
        r.registered = initParam(session, state.CurrentUserRuv, state.currMoreInstall);
    return r;
}

bool systemParamsVisible(db::Session& session)
{
    return tableExists(session, QStringLiteral("VEXA_UTIL"), QStringLiteral("SISTEMSKI_PARAMETRI"));
}

// Example: ORACLEVersionAll "19.0.0.0.0" with ORACLEVersionDod "0" gives the first line "Version :
// 19.0.0.0.0(0)".
QStringList oraclePopupLines(const AppState& state)
{
    return {QStringLiteral("Version : ") + state.ORACLEVersionAll + QLatin1Char('(') +
                state.ORACLEVersionDod + QLatin1Char(')'),
            QStringLiteral("Server  : ") + state.connServer.toUpper(),
            QStringLiteral("User    : ") + state.connUser.toUpper()};
}

// Relies on getOracleVersion having filled ORACLEVersionAll; before that call the Oracle part is
// empty.
QString connectedTitle(const AppState& state, const QString& nizMain, const QString& multiUserMark)
{
    return nizMain + QStringLiteral("  ") + state.connUser + QLatin1Char('@') + state.connServer +
           QStringLiteral("  Oracle:") + state.ORACLEVersionAll + multiUserMark + state.p_verzijaPLSQL;
}

// Each failure returns at once with endProgram and a message, so later steps never run after a
// failed check. The connection is read only after the optional second logon.
AfterLogonResult afterLogon(db::Session& session, AppState& state, const QString& rememberedPassword,
                            const std::function<LogonStep()>& logonAgain)
{
    AfterLogonResult result;
    // Without the dictionary most tools cannot work at all.
    if (!dictionaryCheck(session)) {
        result.endProgram = true;
        result.message = sharedTexts(state.currLanguage).nizMissingRights;
        return result;
    }
    // A disconnected session keeps the earlier p_hostAudit, which then drives planAuditLogon.
    if (session.isConnected())
        state.p_hostAudit = findAuditHost(session, state);
    if (state.p_ScriptAudit) {
        // The built-in audit password comes from the password store once it exists.
        const AuditLogonPlan plan = planAuditLogon(state, rememberedPassword, QString());
        if (plan.endProgram) {
            result.endProgram = true;
            result.message =
                QCoreApplication::translate("vexa::shell::AfterLogon", "The audit tables were not found");
            return result;
        }
        if (plan.logonAgain) {
            // A missing callback counts as a failed second logon with an empty message.
            const LogonStep again = logonAgain ? logonAgain() : LogonStep{false, QString()};
            if (!again.ok) {
                result.endProgram = true;
                result.message = again.message;
                return result;
            }
        }
    }
    result.connected = session.isConnected();
    if (!result.connected)
        return result;
    getOracleVersion(session, state);
    const UserRuvResult ruv = NastaviUserRUV(session, state);
    // A refused date format only gives a warning; connected stays true.
    if (!ruv.dateFormatOk)
        result.warning = ruv.message;
    return result;
}

} // namespace vexa::shell
