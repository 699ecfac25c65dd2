/*
 * Reads and writes the business system's Auditing parameter, lists the audit tables with their
 * triggers, and counts and switches the audit triggers. The changing functions take canSaveParam
 * and return an AuditChange, catching OraError into its message; the reading functions let
 * OraError reach the caller. The parameter write commits itself, while each trigger switch is a
 * DDL statement, which Oracle commits on its own.
 */
#include "core/jobs/AuditControl.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QSet>

namespace vexa::jobs {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::jobs", text);
}

} // namespace

QString loginNeededText()
{
    // The business system's own words, in every language.
    return QStringLiteral("Za shranjevanje parametrov je potrebna prijava.");
}

QString readAuditParameter(db::Session& session)
{
    db::Query q(session);
    q.setSql(
        QStringLiteral("select val1_107 from kalm.pr107par where attr_007 ='Auditing' and  stat_107='1'"));
    q.open();
    // Only the first row is read; no row gives an empty string.
    return q.eof() ? QString() : q.value(0).toString();
}

AuditChange writeAuditParameter(db::Session& session, const QString& value, bool canSaveParam)
{
    AuditChange r;
    // The login check comes before the value check, so without the right a wrong value still
    // reports the login text.
    if (!canSaveParam) {
        r.message = loginNeededText();
        return r;
    }
    // The comparison is exact: "true" or " TRUE" is refused.
    if (value != QLatin1String("TRUE") && value != QLatin1String("FALSE")) {
        r.message = tr("The audit parameter is TRUE or FALSE, not \"%1\".").arg(value);
        return r;
    }
    try {
        db::Statement st(session);
        st.setSql(QStringLiteral(
            "update kalm.pr107par  set val1_107=:val where attr_007='Auditing' and stat_107='1'"));
        st.bind(QStringLiteral("val"), db::Value::text(value));
        st.execute();
        // No row matched the parameter, so the empty update is rolled back instead of committed.
        if (st.rowsProcessed() == 0) {
            session.rollback();
            r.message = tr("The parameter Auditing does not exist in KALM.PR107PAR.");
            return r;
        }
        session.commit();
    } catch (const db::OraError& e) {
        r.message = e.message();
        return r;
    }
    r.ok = true;
    return r;
}

QString auditTablesSql()
{
    // The left join keeps a table with no matching trigger, its trigger columns null. The base
    // name starts at the fifth character: AUD_ORDERS gives ORDERS. Ordering by table and then
    // trigger puts a table's rows together, with its triggers in name order.
    return QStringLiteral(
        "select t.owner, t.table_name, substr(t.table_name,5,10) base_name, tr.trigger_name, tr.status "
        "from all_tables t left join all_triggers tr on tr.owner='KALM' "
        "and tr.table_name=substr(t.table_name,5,10) and tr.trigger_name like 'AUDIT%' "
        "where t.owner='VEXA_AUDIT' order by t.table_name, tr.trigger_name");
}

QStringList auditTableLines(db::Session& session)
{
    db::Query q(session);
    q.setSql(auditTablesSql());
    q.setFetchSize(500);
    q.open();
    QStringList lines;
    QSet<QString> listed;
    for (; !q.eof(); q.next()) {
        const QString table = q.field(QStringLiteral("TABLE_NAME")).toString();
        // A base table with several audit triggers is listed once, with the first of them.
        if (listed.contains(table))
            continue;
        listed.insert(table);
        QString line = q.field(QStringLiteral("OWNER")).toString() + QLatin1Char('.') + table;
        const db::Value trigger = q.field(QStringLiteral("TRIGGER_NAME"));
        // A table with no trigger row yields just "OWNER.TABLE".
        if (!trigger.isNull() && !trigger.toString().isEmpty())
            line += QStringLiteral("\t\t") + q.field(QStringLiteral("BASE_NAME")).toString() +
                    QStringLiteral("\t\ttrigger:") + trigger.toString() + QStringLiteral(" (") +
                    q.field(QStringLiteral("STATUS")).toString() + QLatin1Char(')');
        lines << line;
    }
    return lines;
}

TriggerCounts auditTriggerCounts(db::Session& session)
{
    db::Query q(session);
    // Triggers of every owner are counted. A status other than ENABLED or DISABLED is ignored, and
    // a status with no triggers leaves its count at 0.
    q.setSql(QStringLiteral("select  status,count(*) stevilo  from all_triggers where trigger_name like "
                            "'AUDIT_%' group by status"));
    q.open();
    TriggerCounts c;
    for (; !q.eof(); q.next()) {
        const QString status = q.value(0).toString();
        if (status == QLatin1String("ENABLED"))
            c.enabled = q.value(1).toInt();
        else if (status == QLatin1String("DISABLED"))
            c.disabled = q.value(1).toInt();
    }
    return c;
}

AuditChange switchAuditTriggers(db::Session& session, bool enable, bool canSaveParam)
{
    AuditChange r;
    if (!canSaveParam) {
        r.message = loginNeededText();
        return r;
    }
    // The query keeps only triggers not already in the wanted status, so a second call switches
    // none and reports ok with switched 0.
    const QString status = enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED");
    std::vector<std::pair<QString, QString>> triggers;
    try {
        // The whole list is read before the first ALTER runs, so no cursor is open while the DDL
        // executes.
        db::Query q(session);
        q.setSql(
            QStringLiteral("select owner, trigger_name from all_triggers where trigger_name like 'AUDIT_%' "
                           "and status <> :triggStatus order by owner, trigger_name"));
        q.bind(QStringLiteral("triggStatus"), db::Value::text(status));
        q.open();
        for (; !q.eof(); q.next())
            triggers.emplace_back(q.value(0).toString(), q.value(1).toString());
    } catch (const db::OraError& e) {
        r.message = e.message();
        return r;
    }
    // Triggers switched before a failure stay switched; switched tells how many there were.
    for (const auto& [owner, name] : triggers) {
        try {
            db::Statement st(session);
            st.setSql(QStringLiteral("ALTER TRIGGER ") + common::sqlName(owner) + QLatin1Char('.') +
                      common::sqlName(name) +
                      (enable ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE")));
            st.execute();
        } catch (const db::OraError& e) {
            r.message = e.message();
            return r;
        }
        ++r.switched;
    }
    r.ok = true;
    return r;
}

void registerAuditUser(db::Session& session, const QString& user)
{
    db::Statement st(session);
    // No commit follows, and an OraError reaches the caller.
    st.setSql(QStringLiteral("begin kalm.pckAuditKlient.setAuditUser(:upor); end;"));
    st.bind(QStringLiteral("upor"), db::Value::text(user));
    st.execute();
}

} // namespace vexa::jobs
