#pragma once

#include <QDateTime>
#include <QString>

namespace vexa::db {
class Session;
}

namespace vexa::batch {

// One run at a time per database: a run takes an exclusive user lock of DBMS_LOCK before its first command
// and holds it in its own session. The lock is not released by a commit, so the implicit commits of DDL
// keep it; it goes with the session, so a killed program or a lost network gives it free. The name belongs
// to the database, not to a script: two different scripts on one database conflict too.
inline constexpr char kRunLockName[] = "VEXA_SQL_RUN";
// What the holder's session shows as its client info, followed by the start of its run, so that a refused
// run can name it.
inline constexpr char kRunLockClientInfo[] = "VEXA_SQL_RUN ";

struct RunLockOutcome {
    enum class State {
        NotUsed,     // nobody asked for it
        Held,        // taken by this call; release it at the end of the run
        AlreadyHeld, // this session holds it already (an outer run took it); not this call's to release
        Busy,        // another session holds it and did not give it up within the wait
        NotTaken     // DBMS_LOCK cannot be used here (no EXECUTE right, ...): the run goes on without it
    };
    State state = State::NotUsed;
    // Busy: who holds it; NotTaken: the warning that says the run goes on without it.
    QString message;
    QString handle; // Held: what release needs
    bool mayRun() const { return state != State::Busy; }
};

// Takes the lock on `session`, waiting up to `waitSeconds` for another run to give it up. `started` is
// shown to a run that is refused. Throws nothing: a failure of the call is NotTaken with the reason, since
// a site where the lock cannot be used must keep working as before.
RunLockOutcome takeRunLock(db::Session& session, int waitSeconds, const QDateTime& started);
// Gives a lock taken by takeRunLock back and clears the client info. Throws nothing: a lost session has
// given the lock back already.
void releaseRunLock(db::Session& session, const QString& handle);

} // namespace vexa::batch
