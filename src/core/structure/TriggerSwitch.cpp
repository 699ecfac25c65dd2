/*
 * Reads from ALL_TRIGGERS the triggers of one owner that are in one state, and turns a list of
 * triggers on or off with ALTER TRIGGER, sending one statement per trigger. readTriggers catches
 * server errors and returns them in its result instead of throwing. switchTriggers stops at the
 * first failing statement, so triggers switched before it stay switched and the result names the
 * one that failed.
 */
#include "TriggerSwitch.h"

#include "FieldText.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

namespace vexa::structure {

using common::sqlName;

QString triggerListSql()
{
    return QStringLiteral("select owner,table_owner,table_name ,trigger_name,trigger_body from all_triggers "
                          "where owner=:upor and  status=:status");
}

TriggerList readTriggers(db::Session& s, const QString& owner, bool disabled)
{
    TriggerList r;
    try {
        db::Query q(s);
        q.setSql(triggerListSql());
        q.bind(QStringLiteral("upor"), db::Value::text(owner));
        // The `disabled` flag chooses the STATUS string the query matches, so one call returns
        // triggers in only one state.
        q.bind(QStringLiteral("status"),
               db::Value::text(disabled ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED")));
        q.open();
        for (; !q.eof(); q.next())
            r.triggers.push_back({fieldText(q, "OWNER"), fieldText(q, "TABLE_OWNER"),
                                  fieldText(q, "TABLE_NAME"), fieldText(q, "TRIGGER_NAME"),
                                  fieldText(q, "TRIGGER_BODY")});
    } catch (const db::OraError& e) {
        r.ok = false;
        r.message = e.message();
    }
    return r;
}

QString triggerSwitchSql(const TriggerEntry& t, bool enable)
{
    // Owner and name go through sqlName before they are spliced in, because the object name of an
    // ALTER TRIGGER cannot be a bind variable.
    return QStringLiteral("alter trigger ") + sqlName(t.owner) + QLatin1Char('.') + sqlName(t.name) +
           (enable ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE"));
}

TriggerSwitchResult switchTriggers(db::Session& s, const std::vector<TriggerEntry>& triggers, bool enable)
{
    TriggerSwitchResult r;
    for (const TriggerEntry& t : triggers) {
        try {
            db::Statement st(s);
            st.setSql(triggerSwitchSql(t, enable));
            st.execute();
            ++r.switched;
        } catch (const db::OraError& e) {
            r.ok = false;
            r.message = e.message();
            // Names the trigger in its dictionary spelling as owner.name, for the message shown to
            // the user.
            r.failed = t.owner + QLatin1Char('.') + t.name;
            break;
        }
    }
    return r;
}

} // namespace vexa::structure
