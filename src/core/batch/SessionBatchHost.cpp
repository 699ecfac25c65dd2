/*
 * Carries out the batch host operations that need only the main session and the shared AppState.
 * Most of them forward to helpers in the scripts, shell and batch layers and turn the result
 * structs those return into HostOutcome values. The session and state are held by reference, so
 * both must outlive the host. The one piece of state it keeps is the Large RB check mark, which
 * switchLargeRB() writes only after a switch that was actually performed.
 */
#include "SessionBatchHost.h"

#include "BatchRunner.h"
#include "CompareCommand.h"
#include "core/db/Session.h"
#include "core/scripts/GrantRights.h"
#include "core/scripts/VersionCheck.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/shell/ServerObjects.h"
#include "core/shell/Texts.h"

#include <QDateTime>

namespace vexa::batch {

SessionBatchHost::SessionBatchHost(db::Session& session, shell::AppState& state)
    : m_session(session), m_state(state)
{
}

bool SessionBatchHost::isConnected()
{
    return m_session.isConnected();
}

void SessionBatchHost::disconnect()
{
    m_session.disconnect();
}

bool SessionBatchHost::auditDatabaseConfigured()
{
    return shell::auditDatabaseConfigured(m_session);
}

HostOutcome SessionBatchHost::grantRights(const QString& owner, const QString& grantee)
{
    const scripts::GrantRequest request = scripts::batchGrantRequest(owner, grantee);
    // The pass runs as the session's logon user, and a failure message is built from the request
    // and the result together.
    const scripts::GrantResult r = scripts::runGrantPass(m_session, request, m_session.logonUser());
    return r.ok ? HostOutcome::success() : HostOutcome::failure(scripts::grantFailureMessage(request, r));
}

HostOutcome SessionBatchHost::checkVersions(const QString& file, const QString& owner, const QString& types)
{
    scripts::VersionCheckRequest request;
    request.file = file;
    request.owner = owner;
    request.types = types;
    const scripts::VersionComparison r = scripts::checkVersions(m_session, request);
    // Differences are written out before matches() is consulted, so they are shown whatever the
    // verdict; a match reports the comparison's summary.
    for (const scripts::VersionDifference& d : r.differences)
        showError(QStringLiteral("VERSION: ") + scripts::differenceLine(d));
    if (!r.matches())
        return HostOutcome::failure(scripts::versionFailureMessage(r));
    return HostOutcome::success(r.summary());
}

HostOutcome SessionBatchHost::compareStructures(const QString& source, const QString& current,
                                                const QString& differences)
{
    const CompareJob job = compareJob(m_session, source, current, differences, m_state.currReportDir);
    // A job that could not be set up is reported with its own message, and the compare chain is
    // not started.
    if (!job.ok)
        return HostOutcome::failure(job.message);
    // The flag is const and never set, so nothing in this host can cancel the chain once it has
    // started.
    const std::atomic<bool> stop{false};
    return compareOutcome(runCompareChain(m_session, job, {}, stop), job);
}

HostOutcome SessionBatchHost::setRestrictedSession(const QString& mode)
{
    const shell::UtilResult r = shell::setRestrictedSession(m_session, mode);
    // The utility's ok flag and message become the outcome unchanged.
    return {r.ok, r.message};
}

std::optional<QString> SessionBatchHost::unrestrictedSessions(QString* error)
{
    const shell::SessionList list = shell::listUnrestrictedSessions(m_session);
    // The error text is written only when the caller passed a pointer; nullopt alone marks the
    // failure, so an empty list text still counts as success.
    if (!list.ok) {
        if (error)
            *error = list.error;
        return std::nullopt;
    }
    return list.text;
}

bool SessionBatchHost::askStopForUnrestrictedSessions(const QString& question)
{
    (void)question;
    return true;
}

HostOutcome SessionBatchHost::switchLargeRB(bool online, const QString& segment)
{
    // The entry is checked while the segment is online, and the switch goes the other way.
    const shell::LargeRBResult r = shell::switchLargeRB(m_session, segment, !online,
                                                        shell::sharedTexts(m_state.currLanguage).nizErrorRB);
    // When no switch happened, the outcome is success and m_largeRBMenuChecked keeps whatever the
    // previous switch left in it.
    if (!r.performed)
        return HostOutcome::success();
    m_largeRBMenuChecked = r.menuChecked;
    return {r.ok, r.message};
}

VersionCheck SessionBatchHost::lastVersionCheck(const QString& scripts)
{
    VersionCheck check;
    // The lookup fills check.error itself through the pointer, so a failed lookup leaves its
    // reason in the returned struct.
    check.found = batch::lastVersionCheck(m_session, scripts, &check.error);
    return check;
}

ProcessOutcome SessionBatchHost::runLoader(const QString& program, const QStringList& arguments)
{
    // The loader runs as a separate process and does not use the session.
    return runProcess(program, arguments);
}

RunLockOutcome SessionBatchHost::takeRunLock(int waitSeconds)
{
    // The current local time goes with the request as the moment the lock is taken.
    return batch::takeRunLock(m_session, waitSeconds, QDateTime::currentDateTime());
}

void SessionBatchHost::releaseRunLock(const QString& handle)
{
    batch::releaseRunLock(m_session, handle);
}

} // namespace vexa::batch
