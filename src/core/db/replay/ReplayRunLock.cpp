// The test instance's DBMS_LOCK, as far as the run lock uses it: one exclusive holder per lock name among
// the sessions that replay one scenario, the holder's client info, and the lock given up with its session.
// A rule that answers the same calls wins, so a test can script a session without the EXECUTE right.

#include "ReplayBackend.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace vexa::db {

namespace {

bool has(const QString& normalized, const char* marker)
{
    return normalized.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

QString bound(const ReplayCall& call, const char* name)
{
    const BindValue* b = call.bind(QLatin1String(name));
    return b ? b->value.toString() : QString();
}

} // namespace

std::optional<ReplayResponse> Scenario::userLockCall(const ReplayCall& call, const void* session,
                                                     const QString& user)
{
    const QString& sql = call.normalized;
    ReplayResponse r;
    if (has(sql, "dbms_lock.request(") && has(sql, "dbms_lock.allocate_unique(")) {
        const QString name = bound(call, "NAME");
        int answer = 0; // granted
        const auto held = m_userLocks.find(name);
        if (held != m_userLocks.end() && held->second.session != session)
            answer = 1; // timeout: another session holds it
        else if (held != m_userLocks.end())
            answer = 4; // already owned
        if (answer != 1)
            m_userLocks[name] = UserLock{session, user, bound(call, "INFO")};
        r.out[QStringLiteral("RESULT")] = Value::integer(answer);
        r.out[QStringLiteral("HANDLE")] = Value::text(QStringLiteral("replay-lock:") + name);
        return r;
    }
    if (has(sql, "dbms_lock.release(")) {
        const QString name = bound(call, "HANDLE").mid(qsizetype(sizeof("replay-lock:")) - 1);
        const auto held = m_userLocks.find(name);
        if (held != m_userLocks.end() && held->second.session == session)
            m_userLocks.erase(held);
        return r;
    }
    if (sql.startsWith(
            QLatin1String("select username, machine, program, process, client_info from v$session"),
            Qt::CaseInsensitive)) {
        ResultSet rows;
        for (const char* column : {"USERNAME", "MACHINE", "PROGRAM", "PROCESS", "CLIENT_INFO"})
            rows.columns.append(ColumnInfo{QLatin1String(column)});
        const QString prefix = bound(call, "INFO").remove(QLatin1Char('%'));
        for (const auto& [name, lock] : m_userLocks) {
            if (!lock.clientInfo.startsWith(prefix))
                continue;
            // The sessions of a scenario are clients of this process.
            rows.rows.push_back({Value::text(lock.user), Value::text(QSysInfo::machineHostName()),
                                 Value::text(QCoreApplication::applicationName()),
                                 Value::text(QString::number(QCoreApplication::applicationPid())),
                                 Value::text(lock.clientInfo)});
        }
        r.result = std::move(rows);
        return r;
    }
    return std::nullopt;
}

void Scenario::releaseUserLocks(const void* session)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_userLocks.begin(); it != m_userLocks.end();) {
        if (it->second.session == session)
            it = m_userLocks.erase(it);
        else
            ++it;
    }
}

} // namespace vexa::db
