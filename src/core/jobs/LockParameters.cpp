/*
 * Reads and saves the locking parameters kept as active rows of kalm.pr107par, and sets the
 * server's job queue size. readLockParameters fetches each parameter by name through
 * readParameter, then reads job_queue_processes. saveLockParameters checks every value before
 * sending anything. It writes the mode rows and the five named parameters under one savepoint, and
 * commits only when all updates succeed. setJobQueueProcesses alters the system rather than a
 * table row. Both saving functions return a ParameterChange with a message instead of throwing.
 */
#include "core/jobs/LockParameters.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/jobs/AuditControl.h"

#include <QCoreApplication>

namespace vexa::jobs {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::jobs", text);
}

// Only rows with stat_107 = '1' count. A missing parameter reads as an empty string, and if
// several rows are active the first one fetched is used.
QString readParameter(db::Session& session, const QString& name)
{
    db::Query q(session);
    q.setSql(QStringLiteral("select val1_107 from kalm.pr107par where attr_007=:attr and stat_107='1'"));
    q.bind(QStringLiteral("attr"), db::Value::text(name));
    q.open();
    return q.eof() ? QString() : q.value(0).toString();
}

// The text is trimmed and the bounds are inclusive; empty or non-numeric text fails. With
// 10..1000000, "9" and "" fail while " 10 " passes.
bool isWholeNumber(const QString& text, qint64 least, qint64 most)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n >= least && n <= most;
}

const QStringList& lockingModes()
{
    // Built once, on first use, and shared by every check.
    static const QStringList modes = {QStringLiteral("LockingModeOld"), QStringLiteral("LockingModeNew"),
                                      QStringLiteral("LockingModeNone")};
    return modes;
}

} // namespace

LockParameters readLockParameters(db::Session& session)
{
    LockParameters p;
    p.lockingMode = readParameter(session, QStringLiteral("aiLockingMode"));
    p.lockEnabled = readParameter(session, QStringLiteral("LockEnabled"));
    p.alarmEnabled = readParameter(session, QStringLiteral("AlarmEnabled"));
    p.durationMinutes = readParameter(session, QStringLiteral("aiLockingDurationTime"));
    p.cleaningPeriod = readParameter(session, QStringLiteral("aiLockingCleaningPeriod"));
    p.preserveLocks = readParameter(session, QStringLiteral("aiLockingPreserveLocks"));
    db::Query q(session);
    q.setSql(QStringLiteral("select value from v$parameter where upper(name)='JOB_QUEUE_PROCESSES'"));
    q.open();
    // A query with no row leaves the job queue value empty.
    p.jobQueueProcesses = q.eof() ? QString() : q.value(0).toString();
    return p;
}

std::optional<QString> durationProblem(const QString& text)
{
    if (isWholeNumber(text, 10, 1000000))
        return std::nullopt;
    return QStringLiteral("Minimalni čas zaklepanja je 10 minut");
}

ParameterChange saveLockParameters(db::Session& session, const LockParameters& v,
                                   const std::map<QString, QString>& editedModeRows, bool canSaveParam)
{
    ParameterChange r;
    // The checks stop at the first failure, in this order: login, duration, the two flags, the two
    // periods, then every edited mode. Nothing is sent until all of them pass.
    if (!canSaveParam) {
        r.message = loginNeededText();
        return r;
    }
    if (const auto problem = durationProblem(v.durationMinutes)) {
        r.message = *problem;
        return r;
    }
    for (const auto& [name, value] : {std::pair{QStringLiteral("LockEnabled"), v.lockEnabled},
                                      std::pair{QStringLiteral("AlarmEnabled"), v.alarmEnabled}}) {
        // The flags must be exactly TRUE or FALSE, case and spaces included, because they are
        // written unchanged below.
        if (value != QLatin1String("TRUE") && value != QLatin1String("FALSE")) {
            r.message = tr("%1 is TRUE or FALSE, not \"%2\".").arg(name, value);
            return r;
        }
    }
    for (const auto& [name, value] : {std::pair{QStringLiteral("aiLockingCleaningPeriod"), v.cleaningPeriod},
                                      std::pair{QStringLiteral("aiLockingPreserveLocks"), v.preserveLocks}}) {
        // Zero is allowed for these two values, unlike the duration, whose minimum is 10.
        if (!isWholeNumber(value, 0, 100000000)) {
            r.message = tr("%1 is a whole number of minutes, not \"%2\".").arg(name, value);
            return r;
        }
    }
    for (const auto& [key, mode] : editedModeRows) {
        if (!lockingModes().contains(mode)) {
            r.message = tr("The locking mode is one of %1, not \"%2\".")
                            .arg(lockingModes().join(QStringLiteral(", ")), mode);
            return r;
        }
    }
    try {
        // The savepoint is set before the first update, so a failing update can undo just this
        // save's updates.
        db::executePlain(session, QStringLiteral("savepoint vexa_lock_parameters"));
    } catch (const db::OraError& e) {
        r.message = e.message();
        return r;
    }
    try {
        // Each entry of editedModeRows updates the active row whose sifra107 matches its key.
        for (const auto& [key, mode] : editedModeRows) {
            db::Statement st(session);
            st.setSql(QStringLiteral(
                "update kalm.pr107par  set val1_107=:val where stat_107='1' and sifra107 = :sifra107"));
            st.bind(QStringLiteral("val"), db::Value::text(mode));
            st.bind(QStringLiteral("sifra107"), db::Value::text(key));
            st.execute();
        }
        for (const auto& [name, value] :
             {std::pair{QStringLiteral("LockEnabled"), v.lockEnabled},
              std::pair{QStringLiteral("AlarmEnabled"), v.alarmEnabled},
              std::pair{QStringLiteral("aiLockingDurationTime"), v.durationMinutes.trimmed()},
              std::pair{QStringLiteral("aiLockingCleaningPeriod"), v.cleaningPeriod.trimmed()},
              std::pair{QStringLiteral("aiLockingPreserveLocks"), v.preserveLocks.trimmed()}}) {
            db::Statement st(session);
            st.setSql(QStringLiteral(
                "update kalm.pr107par  set val1_107=:val where attr_007=:attr and stat_107='1' "));
            st.bind(QStringLiteral("val"), db::Value::text(value));
            st.bind(QStringLiteral("attr"), db::Value::text(name));
            st.execute();
        }
        // The commit comes only after every update; a throw before it leaves the updates to the
        // rollback below.
        session.commit();
    } catch (const db::OraError& e) {
        r.message = e.message();
        try {
            db::executePlain(session, QStringLiteral("rollback to savepoint vexa_lock_parameters"));
        } catch (const db::OraError&) {
            // A lost session has rolled everything back already.
        }
        return r;
    }
    r.ok = true;
    return r;
}

ParameterChange setJobQueueProcesses(db::Session& session, const QString& value, bool canSaveParam)
{
    ParameterChange r;
    if (!canSaveParam) {
        r.message = loginNeededText();
        return r;
    }
    if (!isWholeNumber(value, 0, 1000)) {
        r.message = tr("Job_queue_processes is a whole number from 0 to 1000, not \"%1\".").arg(value);
        return r;
    }
    try {
        // The value enters the statement text as a freshly formatted number, so " 08 " is sent as
        // 8.
        db::executePlain(session, QStringLiteral("alter system set job_queue_processes=") +
                                      QString::number(value.trimmed().toLongLong()));
    } catch (const db::OraError& e) {
        r.message = e.message();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace vexa::jobs
