#pragma once

#include <QString>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// The triggers of an owner in one state, and switching one or all of them.

struct TriggerEntry {
    QString owner, tableOwner, table, name, body;
};

// Binds :upor, :status.
QString triggerListSql();

struct TriggerList {
    bool ok = true;
    QString message;
    std::vector<TriggerEntry> triggers;
};
TriggerList readTriggers(db::Session& s, const QString& owner, bool disabled);

QString triggerSwitchSql(const TriggerEntry& trigger, bool enable);

struct TriggerSwitchResult {
    bool ok = true;
    QString message;  // the server's message of the failing statement
    QString failed;   // owner.name of the trigger that failed
    int switched = 0; // triggers changed before the failure (they stay changed)
};
// Runs the switch for each trigger in order and stops at the first failure.
TriggerSwitchResult switchTriggers(db::Session& s, const std::vector<TriggerEntry>& triggers, bool enable);

} // namespace vexa::structure
