#include "Logon.h"

#include "AppState.h"
#include "ServerObjects.h"
#include "Texts.h"
#include "core/common/IniFile.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace vexa::shell {

namespace {

const QString kTwoLineBreaks = QStringLiteral("\r\n\r\n");

} // namespace

LogonDefaults logonDefaults(const AppState& state)
{
    const bool util = state.connUser.toUpper() == QLatin1String("VEXA_UTIL");
    return {state.connUser, util ? state.connPasswordUtil : state.connPassword};
}

QStringList databaseList(const QStringList& netServiceNames)
{
    QStringList out;
    for (const QString& n : netServiceNames)
        out << n.toUpper();
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int initialDatabaseIndex(const QStringList& databases, const QString& connServer)
{
    if (databases.isEmpty())
        return -1;
    if (connServer.isEmpty())
        return 0;
    for (int i = 0; i < databases.size(); ++i) {
        if (databases[i].compare(connServer, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList exemptSchemas(const AppState& state)
{
    QStringList out{QStringLiteral("SYS"),        QStringLiteral("SYSTEM"),      QStringLiteral("KALM"),
                    QStringLiteral("DUZEZO"),     QStringLiteral("VEXA_SERVIS"), QStringLiteral("VEXA_UTIL"),
                    QStringLiteral("VEXA_AUDIT"), QStringLiteral("BLOB")};
    for (const QString& s : state.currExemptSchemas.split(QLatin1Char(','))) {
        const QString name = s.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

bool isExemptFromRightsCheck(const QString& user, const AppState& state)
{
    return exemptSchemas(state).contains(user.trimmed(), Qt::CaseInsensitive);
}

QString aliasFilePath(const AppState& state)
{
    const QString dir = state.currKALMIRADir.isEmpty() ? state.programDir : state.currKALMIRADir;
    return QDir(QDir::fromNativeSeparators(dir)).filePath(QStringLiteral("TNSNAMES.INI"));
}

QString resolveAlias(const QString& aliasFile, const QString& alias)
{
    common::IniFile ini(aliasFile);
    ini.load();
    const QString cs = ini.readString(QStringLiteral("ALIAS"), alias);
    return cs.isEmpty() ? alias : cs;
}

QString ownerAfterLogon(const QString& currOwner, const QString& typedUser)
{
    const QString user = typedUser.trimmed().toUpper();
    static const QStringList mainSchemas{QStringLiteral("KALM"), QStringLiteral("DUZEZO"),
                                         QStringLiteral("VEXA_UTIL")};
    if (currOwner.isEmpty() || mainSchemas.contains(user))
        return user;
    return currOwner;
}

LogonEngine::LogonEngine(db::Session& session, AppState& state, bool mainSession)
    : m_session(session), m_state(state), m_mainSession(mainSession)
{
}

LogonOutcome LogonEngine::connect(const LogonRequest& request)
{
    LogonOutcome out;
    if (request.password.isEmpty() || request.alias.isEmpty()) {
        out.status = LogonOutcome::Status::EmptyInput;
        out.message = QString::fromLatin1(kEmptyPasswordOrDatabase);
        return out;
    }
    // Reconnecting ends the session; its uncommitted work must have been committed or rolled back by choice.
    if (m_session.isConnected() && m_session.inTransaction()) {
        out.status = LogonOutcome::Status::TransactionOpen;
        out.message = QCoreApplication::translate(
            "vexa::shell::Logon", "The session holds uncommitted changes: commit or roll them back first.");
        return out;
    }
    out.connectString = resolveAlias(aliasFilePath(m_state), request.alias);
    m_session.setLogon(request.user, request.password, out.connectString,
                       request.sysdba ? db::ConnectMode::SysDba : db::ConnectMode::Normal);
    m_session.disconnect();
    try {
        m_session.connect();
    } catch (const db::OraError& e) {
        out.status = LogonOutcome::Status::ConnectFailed;
        const bool noClient = e.code() == db::errors::NoClientSupport;
        out.message = (noClient ? clientMissingText() : accessDeniedText()) + kTwoLineBreaks + e.message();
        return out;
    }

    const QString sessionUser = m_session.logonUser();
    if (!isExemptFromRightsCheck(sessionUser, m_state)) {
        // A user whose rights are refused or cannot be read must not keep the session: a worksheet that
        // adopted it would bypass the check.
        try {
            const UserRights rights = readUserRights(m_session, sessionUser);
            if (!rights.admin) {
                m_session.disconnect();
                out.status = LogonOutcome::Status::Refused;
                out.message = accessDeniedText() + kTwoLineBreaks + noAccessRightText(sessionUser);
                return out;
            }
        } catch (const db::OraError& e) {
            m_session.disconnect();
            out.status = LogonOutcome::Status::RightsCheckFailed;
            out.message = accessDeniedText() + kTwoLineBreaks + e.message();
            return out;
        }
    }

    m_state.currOwner = ownerAfterLogon(m_state.currOwner, request.user);
    if (request.save)
        saveLogin(request, out);

    out.status = LogonOutcome::Status::Connected;
    out.captionSuffix =
        QStringLiteral("  (") + request.user + QLatin1Char('@') + request.alias + QLatin1Char(')');
    if (m_mainSession) {
        m_state.connUser = request.user.toUpper();
        if (m_state.connUser == QLatin1String("VEXA_UTIL"))
            m_state.connPasswordUtil = request.password;
        else
            m_state.connPassword = request.password;
        m_state.connServer = request.alias;
    }
    return out;
}

void LogonEngine::saveLogin(const LogonRequest& request, LogonOutcome& out)
{
    if (m_state.settingsPath.isEmpty()) {
        out.saveError = QCoreApplication::translate("vexa::shell::Logon", "No settings file is known.");
    } else {
        // Re-read the file: the other sections in it (saved passwords, selections) must survive.
        common::IniFile ini(m_state.settingsPath);
        const QString plsql = QStringLiteral("PL/SQL");
        if (!ini.load() || !ini.writeString(plsql, QStringLiteral("CURR_USER"), request.user) ||
            !ini.writeString(plsql, QStringLiteral("CURR_SERVER"), request.alias) || !ini.save())
            out.saveError = ini.error();
    }
    if (m_passwordStore)
        m_passwordStore(request.alias, request.user, request.password, m_state.connUser);
}

} // namespace vexa::shell
