#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::batch {

// The objects of an owner that a script run made invalid: valid (or not there as invalid) before the run,
// INVALID after it, and older than the run, since a unit the run created with errors is already reported
// as its failed statement.
class InvalidWatch {
public:
    // Reads the owner's invalid objects and the server's clock before the run. A failure to read them
    // (no right on the dictionary view) leaves the watch unarmed: after() then reports nothing.
    InvalidWatch(db::Session& session, const QString& owner);

    // "TYPE NAME" of each object that became invalid during the run, in name order. nullopt when the watch
    // could not be armed or the objects cannot be read now.
    std::optional<QStringList> after();

private:
    db::Session& m_session;
    QString m_owner;
    std::optional<QDateTime> m_started; // the server's time before the run
    QStringList m_before;
};

} // namespace vexa::batch
