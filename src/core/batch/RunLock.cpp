/*
 * Takes and gives back the database-wide run lock, each through one anonymous PL/SQL block.
 * takeRunLock allocates the named lock and requests it exclusively within the given wait. When the
 * lock is granted or already owned, it also writes the client-info prefix and the run's start into
 * the session. It then maps DBMS_LOCK's answer onto a RunLockOutcome. When the wait runs out,
 * describeHolder looks for the session whose client info carries that prefix, so the holder can be
 * named. releaseRunLock uses the handle from the outcome and clears the client info again.
 */
#include "RunLock.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <algorithm>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

// DBMS_LOCK.REQUEST's answers.
constexpr int kGranted = 0;
// The wait ran out while another session held the lock; takeRunLock then names the holder.
constexpr int kTimeout = 1;
// Any answer other than kGranted, kTimeout and kAlreadyOwned ends as NotTaken, with the number in
// the message.
constexpr int kAlreadyOwned = 4;

// Who holds the lock, from the sessions whose client info marks them. Empty when it cannot be read.
QString describeHolder(db::Session& session, QString* error)
{
    try {
        db::Query q(session);
        q.setSql(QStringList{
            QStringLiteral("select username, machine, program, process, client_info from v$session"),
            QStringLiteral(" where client_info like :info")});
        // A LIKE pattern made of the prefix and '%', matching every start time that takeRunLock
        // may have appended.
        q.bind(QStringLiteral("info"), db::Value::text(QLatin1String(kRunLockClientInfo) + u'%'));
        q.open();
        // Only the first matching session is named. When none matches, the result is empty and
        // `error` is left untouched, and the caller reports the holder as unreadable.
        if (q.eof())
            return QString();
        // sizeof counts the terminating null, so minus one is the prefix's length, and mid leaves
        // only the start time that takeRunLock wrote.
        const QString started = q.field(QStringLiteral("CLIENT_INFO"))
                                    .toString()
                                    .mid(qsizetype(sizeof(kRunLockClientInfo)) - 1)
                                    .trimmed();
        return tr("%1 on %2 (%3, process %4), started %5")
            .arg(q.field(QStringLiteral("USERNAME")).toString(),
                 q.field(QStringLiteral("MACHINE")).toString(), q.field(QStringLiteral("PROGRAM")).toString(),
                 q.field(QStringLiteral("PROCESS")).toString(), started);
    } catch (const db::OraError& e) {
        *error = e.message();
        // A failed query leaves its message in `error`, which the caller appends to the Busy
        // message.
        return QString();
    }
}

} // namespace

RunLockOutcome takeRunLock(db::Session& session, int waitSeconds, const QDateTime& started)
{
    RunLockOutcome out;
    // Read only after execute has succeeded; a throw returns NotTaken before the value is looked
    // at.
    int answer = -1;
    try {
        db::Statement st(session);
        // ALLOCATE_UNIQUE commits; a run takes the lock before it has changed anything. The block declares
        // nothing of its own, so that it never reads as one of the runner's record blocks in a transcript.
        st.setSql(QStringList{
            QStringLiteral("begin"),
            QStringLiteral("  dbms_lock.allocate_unique(lockname => :name, lockhandle => :handle);"),
            QStringLiteral(
                "  :result := dbms_lock.request(lockhandle => :handle, lockmode => dbms_lock.x_mode,"),
            QStringLiteral("                               timeout => :wait, release_on_commit => false);"),
            QStringLiteral(
                "  if :result in (0, 4) then dbms_application_info.set_client_info(:info); end if;"),
            QStringLiteral("end;")});
        st.bind(QStringLiteral("name"), db::Value::text(QLatin1String(kRunLockName)));
        // A negative wait is clamped to 0, so the request then answers at once instead of waiting.
        st.bind(QStringLiteral("wait"), db::Value::integer(std::max(0, waitSeconds)));
        // The start is written as yyyy-MM-dd HH:mm:ss after the prefix; describeHolder cuts the
        // prefix off again to show it.
        st.bind(QStringLiteral("info"),
                db::Value::text(QLatin1String(kRunLockClientInfo) +
                                started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        st.declareVariable(QStringLiteral("result"), db::BindType::Integer, db::BindDirection::Out);
        st.declareVariable(QStringLiteral("handle"), db::BindType::Text, db::BindDirection::Out);
        st.execute();
        answer = int(st.variable(QStringLiteral("result")).toInt());
        // The handle is kept whatever the answer. Only a Held outcome's handle is the caller's to
        // give back.
        out.handle = st.variable(QStringLiteral("handle")).toString();
    } catch (const db::OraError& e) {
        out.state = RunLockOutcome::State::NotTaken;
        out.message = tr("the run lock %1 could not be taken, so another run on this database is not kept "
                         "out (is EXECUTE on DBMS_LOCK granted?): %2")
                          .arg(QLatin1String(kRunLockName), e.message());
        return out;
    }
    if (answer == kGranted) {
        out.state = RunLockOutcome::State::Held;
    } else if (answer == kAlreadyOwned) {
        out.state = RunLockOutcome::State::AlreadyHeld;
    } else if (answer == kTimeout) {
        out.state = RunLockOutcome::State::Busy;
        QString error;
        // The holder is looked up on the same session that was refused, so no extra logon is
        // needed.
        const QString holder = describeHolder(session, &error);
        if (!holder.isEmpty())
            out.message = tr("Another run holds the run lock %1 of this database: %2")
                              .arg(QLatin1String(kRunLockName), holder);
        else
            out.message = tr("Another run holds the run lock %1 of this database; who holds it could not be "
                             "read%2")
                              .arg(QLatin1String(kRunLockName),
                                   error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    } else {
        out.state = RunLockOutcome::State::NotTaken;
        out.message = tr("the run lock %1 could not be taken (DBMS_LOCK answered %2), so another run on this "
                         "database is not kept out")
                          .arg(QLatin1String(kRunLockName))
                          .arg(answer);
    }
    return out;
}

void releaseRunLock(db::Session& session, const QString& handle)
{
    // A no-op for an empty handle (a default outcome, or one whose call threw) and for a session
    // that is no longer connected.
    if (handle.isEmpty() || !session.isConnected())
        return;
    try {
        db::Statement st(session);
        st.setSql(QStringList{
            QStringLiteral("begin"), QStringLiteral("  :result := dbms_lock.release(lockhandle => :handle);"),
            QStringLiteral("  dbms_application_info.set_client_info(null);"), QStringLiteral("end;")});
        st.bind(QStringLiteral("handle"), db::Value::text(handle));
        st.declareVariable(QStringLiteral("result"), db::BindType::Integer, db::BindDirection::Out);
        // The release's result is not inspected; the call serves only to give the lock back and
        // clear the client info.
        st.execute();
    } catch (const db::OraError&) {
        // The lock goes with the session in any case.
    }
}

} // namespace vexa::batch
