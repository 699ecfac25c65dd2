/*
 * Records an owner's invalid objects and the server's time when constructed. after() later
 * compares a fresh reading with that snapshot. Both readings come from invalidObjects, so every
 * entry has the same "TYPE NAME" form and the two lists compare as plain strings.
 */
#include "InvalidWatch.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

namespace vexa::batch {

namespace {

// The owner's invalid objects created before `before` (all of them when unset).
QStringList invalidObjects(db::Session& session, const QString& owner, const std::optional<QDateTime>& before)
{
    db::Query q(session);
    QStringList sql{QStringLiteral("select object_type, object_name from all_objects"),
                    QStringLiteral(" where owner=:lastnik and status='INVALID'")};
    // With a time given, only objects created before it are listed, which leaves out objects the
    // run itself created.
    if (before)
        sql << QStringLiteral("   and created<:zacetek");
    sql << QStringLiteral(" order by object_name, object_type");
    q.setSql(sql);
    // The owner is upper-cased to match the upper-case names the dictionary stores.
    q.bind(QStringLiteral("lastnik"), db::Value::text(owner.toUpper()));
    if (before)
        q.bind(QStringLiteral("zacetek"), db::Value::date(*before));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    q.close();
    return out;
}

} // namespace

InvalidWatch::InvalidWatch(db::Session& session, const QString& owner) : m_session(session), m_owner(owner)
{
    try {
        db::Query clock(session);
        clock.setSql(QStringLiteral("select sysdate from dual"));
        clock.open();
        const QDateTime now = clock.value(0).toDateTime();
        clock.close();
        m_before = invalidObjects(session, owner, std::nullopt);
        // m_started is set only after both reads succeed. A failure in either read leaves it
        // empty, and that is what makes after() report nothing.
        m_started = now;
    } catch (const db::OraError&) {
        m_started.reset();
    }
}

std::optional<QStringList> InvalidWatch::after()
{
    // nullopt here means "cannot tell", which is kept apart from an empty list, meaning no object
    // became invalid.
    if (!m_started || !m_session.isConnected())
        return std::nullopt;
    try {
        QStringList made;
        for (const QString& object : invalidObjects(m_session, m_owner, m_started)) {
            // Objects that were already invalid before the run are not counted as made invalid by
            // it.
            if (!m_before.contains(object))
                made << object;
        }
        return made;
    } catch (const db::OraError&) {
        return std::nullopt;
    }
}

} // namespace vexa::batch
