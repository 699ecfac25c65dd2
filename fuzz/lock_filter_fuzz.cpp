// The lock panel's filter boxes are typed by the person at the panel. Whatever they hold, no typed
// character reaches the text of the history or semaphore statement: the text is the one that neutral boxes
// of the same shape give, and every typed value travels as a bind.
#include "core/common/TextCodec.h"
#include "core/jobs/LockLog.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "lock_filter_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

QStringList neutral(const QStringList& items)
{
    QStringList out;
    for (qsizetype i = 0; i < items.size(); ++i)
        out << QStringLiteral("n");
    return out;
}

bool binds(const jobs::LockStatement& st, const QString& value)
{
    for (const auto& [name, v] : st.binds) {
        if (v.toString() == value)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Connections, users, type, value and duration, one a line; the first byte picks the mode and order.
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const QString text =
        common::decodeText(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    const QStringList parts = text.split(QLatin1Char('\n'));
    jobs::HistoryFilter f;
    f.alarms = flags & 1;
    f.connections = jobs::typedList(parts.value(0));
    f.users = jobs::typedList(parts.value(1));
    f.type = parts.value(2).trimmed();
    f.value = parts.value(3).trimmed();
    f.minSeconds = parts.value(4).toInt();
    f.from = QDateTime(QDate(2026, 12, 14), QTime(9, 45));
    if (flags & 2)
        f.to = QDateTime(QDate(2026, 12, 14), QTime(11, 0));
    const auto order = (flags & 4) ? jobs::HistoryOrder::Ascending : jobs::HistoryOrder::AsTheGridShows;
    const QDate today(2026, 12, 14);

    jobs::HistoryFilter plain = f;
    plain.connections = neutral(f.connections);
    plain.users = neutral(f.users);
    plain.type = f.type.isEmpty() ? QString() : QStringLiteral("n");
    plain.value = f.value.isEmpty() ? QString() : QStringLiteral("n");
    const jobs::LockStatement st = jobs::historyStatement(f, order, today);
    check(st.sql == jobs::historyStatement(plain, order, today).sql);
    for (const QString& c : f.connections)
        check(binds(st, c));
    for (const QString& u : f.users)
        check(binds(st, u));

    const jobs::LockStatement sem = jobs::semaphoresStatement(f.users, f.connections, f.type, f.value);
    check(sem.sql == jobs::semaphoresStatement(plain.users, plain.connections, QString(), QString()).sql);
    check(binds(sem, f.type + QLatin1Char('%')));
    const jobs::LockStatement alarms = jobs::alarmsStatement(parts.value(0), f.type, f.value);
    check(alarms.sql == jobs::alarmsStatement(QString(), QString(), QString()).sql);
    return 0;
}
