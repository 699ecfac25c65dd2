#pragma once

#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The audit panel below the job strip: the business system's "Auditing" parameter, the audit tables with the
// trigger that feeds each, and the audit triggers switched on and off together.

struct AuditChange {
    bool ok = false;
    QString message;  // why not, when not ok
    int switched = 0; // triggers switched before the end or the failure
};

// The parameter's value ("TRUE" or "FALSE"); empty when the row is missing. Throws OraError.
QString readAuditParameter(db::Session& session);
// Writes "TRUE" or "FALSE" and commits. Only a person the application knows may change parameters
// (`canSaveParam`, asked of the session's user beforehand).
AuditChange writeAuditParameter(db::Session& session, const QString& value, bool canSaveParam);

// The joined statement of the audit tables and their triggers: one round trip for every table.
QString auditTablesSql();
// One line per table of VEXA_AUDIT: "OWNER.TABLE" and, when the base table (the name from its fifth character
// on, at most ten characters) has a trigger of KALM named AUDIT..., two tabs, the base name, two tabs and
// "trigger:NAME (STATUS)". Throws OraError.
QStringList auditTableLines(db::Session& session);

struct TriggerCounts {
    qint64 enabled = 0;
    qint64 disabled = 0;
};
TriggerCounts auditTriggerCounts(db::Session& session); // throws OraError

// Enables (or disables) every audit trigger that is not so yet, one ALTER TRIGGER at a time, each named with
// its owner; stops at the first failure with the server's message. Needs `canSaveParam` like a parameter
// change: disabling the triggers switches auditing off.
AuditChange switchAuditTriggers(db::Session& session, bool enable, bool canSaveParam);

// Registers the connected user as the audit user (the mode for several installations). Throws OraError.
void registerAuditUser(db::Session& session, const QString& user);

// "Za shranjevanje parametrov je potrebna prijava."
QString loginNeededText();

} // namespace vexa::jobs
