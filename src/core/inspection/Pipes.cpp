/*
 * Builds the pipe-list and long-login queries on a caller's query object without opening them. It
 * also removes a server pipe through DBMS_PIPE and turns the long-login date, hour and minute
 * fields into the text the long-login query binds. The caller runs longLoginMoment() first, shows
 * wrongDateMessage() when the answer is empty, and passes a non-empty moment to
 * prepareLongLogins().
 */
#include "Pipes.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::inspection {

namespace {

// An empty filter box becomes "*", which makes its ":x='*' or" clause true and so matches every
// row. Any other text becomes a prefix pattern, so "LOCK" becomes "LOCK%".
QString likeOrStar(const QString& box)
{
    return box.isEmpty() ? QStringLiteral("*") : box + QLatin1Char('%');
}

} // namespace

void preparePipes(db::Query& q, const PipeFilter& filter)
{
    // Each of the three sort orders sets its own ORDER BY list, which is appended as the last SQL
    // line.
    QString order;
    switch (filter.order) {
    case PipeOrder::User:
        order = QStringLiteral("us.username,pi.name");
        break;
    case PipeOrder::Size:
        order = QStringLiteral("pi.pipe_size desc");
        break;
    case PipeOrder::Pipe:
        order = QStringLiteral("pi.name");
        break;
    }
    // The name test keeps only the listed lock, alarm, audit, semaphore and RARO pipes. The outer
    // join keeps pipes whose owner has no user row, and nvl() keeps their null user name from
    // being dropped by the SYS test.
    q.setSql(QStringList{
        QStringLiteral("select pi.ownerid,us.username,pi.type,pi.pipe_size,pi.name  "),
        QStringLiteral("from V$DB_PIPES pi, all_USERS us"),
        QStringLiteral("where    (name like 'LOCK%' or name like 'ALARM%'  or name='AUDIT'    or "),
        QStringLiteral("                name='SEMAPHOR' or name like 'RARO%') and"),
        QStringLiteral("              us.user_id(+)=pi.ownerid and"),
        QStringLiteral("              (:upor='*' or us.username like :upor) and"),
        QStringLiteral("              (:pipa='*' or pi.name like :pipa) and"),
        QStringLiteral("             nvl(us.username,'XXX')<>'SYS'   and"),
        QStringLiteral("             (:allPipes='*' or pi.ownerid not in  (select user_id  from all_users))"),
        QStringLiteral("order by ") + order});
    q.bind(QStringLiteral("upor"), db::Value::text(likeOrStar(filter.user)));
    q.bind(QStringLiteral("pipa"), db::Value::text(likeOrStar(filter.pipe)));
    // With onlyHanging the bind is "N", so the last clause no longer passes every row and only
    // pipes whose owner id is not a current user remain.
    q.bind(QStringLiteral("allPipes"),
           db::Value::text(filter.onlyHanging ? QStringLiteral("N") : QStringLiteral("*")));
}

QString noRightsMessage()
{
    return QCoreApplication::translate("vexa::inspection::Pipes", "Rights problem! Connect as SYS user!");
}

// ok becomes true only when execute() returns. An OraError becomes the rights text plus the server
// message, and any other exception leaves the function.
PipeRemoval removePipe(db::Session& session, const QString& name)
{
    PipeRemoval r;
    try {
        db::Statement st(session);
        st.setSql(QStringList{QStringLiteral("DECLARE"), QStringLiteral("BEGIN"),
                              QStringLiteral("    :ret :=DBMS_PIPE.REMOVE_PIPE(:pipa);"),
                              QStringLiteral("END;")});
        st.declareVariable(QStringLiteral("ret"), db::BindType::Integer, db::BindDirection::Out);
        st.bind(QStringLiteral("pipa"), db::Value::text(name));
        st.execute();
        r.ok = true;
    } catch (const db::OraError& e) {
        r.message = noRightsMessage() + QLatin1Char('\n') + e.message();
    }
    return r;
}

// The strict two-digit pattern is tried first and the one-digit pattern only when it fails, so
// padded and unpadded day and month both pass. The answer is always re-padded, so hour "7" and
// minute "5" give "07:05". Hour "24", a non-number or an unreadable date gives an empty text.
QString longLoginMoment(const QString& date, const QString& hour, const QString& minute)
{
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QDate loose = d.isValid() ? d : QDate::fromString(date.trimmed(), QStringLiteral("d.M.yyyy"));
    bool hOk = false;
    bool mOk = false;
    const int h = hour.trimmed().toInt(&hOk);
    const int m = minute.trimmed().toInt(&mOk);
    if (!loose.isValid() || !hOk || !mOk || h < 0 || h > 23 || m < 0 || m > 59)
        return {};
    return loose.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// Lists user sessions with an OS user that logged on before the moment. to_date reads the moment
// with the same DD.MM.YYYY HH24:MI mask that longLoginMoment() produces.
void prepareLongLogins(db::Query& q, const QString& moment)
{
    q.setSql(QStringList{QStringLiteral("select substr(username,1,15) username,logon_time ,"),
                         QStringLiteral("  sid, status,osUser,program "), QStringLiteral("  from v$session"),
                         QStringLiteral("where username is not null and osUser is NOT NULL and"),
                         QStringLiteral("    logon_time<to_date(:datum,'DD.MM.YYYY HH24:MI')")});
    q.bind(QStringLiteral("datum"), db::Value::text(moment));
}

QString wrongDateMessage()
{
    return QCoreApplication::translate("vexa::inspection::Pipes", "Incorrect date (DD.MM.YYYY  HH:MI)!");
}

} // namespace vexa::inspection
