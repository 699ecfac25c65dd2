// A rule that answers the same calls wins over this, so a test can script a session without the EXECUTE
// right or another holder.

#include "ReplayRunLock.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSysInfo>
#include <map>

namespace vexa::db::replaylock {

namespace {

struct UserLock {
    const void* backend = nullptr;
    QString user;
    QString clientInfo;
};

struct Registry {
    QMutex mutex;
    std::map<std::pair<const Scenario*, QString>, UserLock> locks; // by scenario and lock name
    std::map<const void*, QString> users;                          // by backend
};

Registry& registry()
{
    static Registry r;
    return r;
}

thread_local const void* t_caller = nullptr;

bool has(const QString& normalized, const char* marker)
{
    return normalized.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

QString bound(const ReplayCall& call, const char* name)
{
    const BindValue* b = call.bind(QLatin1String(name));
    return b ? b->value.toString() : QString();
}

void releaseLocked(Registry& r, const void* backend)
{
    for (auto it = r.locks.begin(); it != r.locks.end();) {
        if (it->second.backend == backend)
            it = r.locks.erase(it);
        else
            ++it;
    }
}

const char kHandlePrefix[] = "replay-lock:";

} // namespace

Caller::Caller(const void* backend)
{
    t_caller = backend;
}

Caller::~Caller()
{
    t_caller = nullptr;
}

void loggedOn(const void* backend, const QString& user)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    releaseLocked(r, backend);
    r.users[backend] = user;
}

void release(const void* backend)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    releaseLocked(r, backend);
}

void forget(const void* backend)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    releaseLocked(r, backend);
    r.users.erase(backend);
}

std::optional<ReplayResponse> answer(const Scenario* scenario, const ReplayCall& call)
{
    const QString& sql = call.normalized;
    const bool request = has(sql, "dbms_lock.request(") && has(sql, "dbms_lock.allocate_unique(");
    const bool releasing = has(sql, "dbms_lock.release(");
    const bool holders = sql.startsWith(
        QLatin1String("select username, machine, program, process, client_info from v$session"),
        Qt::CaseInsensitive);
    if (!request && !releasing && !holders)
        return std::nullopt;
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    ReplayResponse response;
    if (request) {
        const QString name = bound(call, "NAME");
        int result = 0; // granted
        const auto held = r.locks.find({scenario, name});
        if (held != r.locks.end())
            result = held->second.backend == t_caller ? 4 : 1; // already owned : timeout
        if (result != 1)
            r.locks[{scenario, name}] = UserLock{t_caller, r.users[t_caller], bound(call, "INFO")};
        response.out[QStringLiteral("RESULT")] = Value::integer(result);
        response.out[QStringLiteral("HANDLE")] = Value::text(QLatin1String(kHandlePrefix) + name);
    } else if (releasing) {
        const QString name = bound(call, "HANDLE").mid(qsizetype(sizeof(kHandlePrefix)) - 1);
        const auto held = r.locks.find({scenario, name});
        const bool mine = held != r.locks.end() && held->second.backend == t_caller;
        if (mine)
            r.locks.erase(held);
        response.out[QStringLiteral("RESULT")] = Value::integer(mine ? 0 : 4);
    } else {
        ResultSet rows;
        for (const char* column : {"USERNAME", "MACHINE", "PROGRAM", "PROCESS", "CLIENT_INFO"})
            rows.columns.append(ColumnInfo{QLatin1String(column)});
        const QString prefix = bound(call, "INFO").remove(QLatin1Char('%'));
        for (const auto& [key, held] : r.locks) {
            if (key.first != scenario || !held.clientInfo.startsWith(prefix))
                continue;
            // The sessions of a scenario are clients of this process.
            rows.rows.push_back({Value::text(held.user), Value::text(QSysInfo::machineHostName()),
                                 Value::text(QCoreApplication::applicationName()),
                                 Value::text(QString::number(QCoreApplication::applicationPid())),
                                 Value::text(held.clientInfo)});
        }
        response.result = std::move(rows);
    }
    return response;
}

} // namespace vexa::db::replaylock
