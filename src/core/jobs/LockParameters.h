#pragma once

#include <QString>
#include <map>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The business system's locking parameters (rows of KALM.PR107PAR) and the server's job queue size.
struct LockParameters {
    QString lockingMode; // the first active aiLockingMode row; the grid carries the mode per row
    QString lockEnabled;
    QString alarmEnabled;
    QString durationMinutes;
    QString cleaningPeriod;
    QString preserveLocks;
    QString jobQueueProcesses;
};

struct ParameterChange {
    bool ok = false;
    QString message;
};

// Reads every parameter and the job queue size. Throws OraError.
LockParameters readLockParameters(db::Session& session);

// The duration box: a whole number of at least 10 minutes; nothing when it is one, else the message.
std::optional<QString> durationProblem(const QString& text);

// Writes the edited locking-mode rows (by SIFRA107) and the five parameters in one transaction: all or
// nothing. Values are checked first; only a person the application knows may save (`canSaveParam`).
ParameterChange saveLockParameters(db::Session& session, const LockParameters& values,
                                   const std::map<QString, QString>& editedModeRows, bool canSaveParam);

// ALTER SYSTEM with a whole number checked here; the caller has asked Yes/No naming old and new value.
ParameterChange setJobQueueProcesses(db::Session& session, const QString& value, bool canSaveParam);

} // namespace vexa::jobs
