/*
 * Turns a REFRESH command into a run of the refresh script. runRefreshCommand checks the
 * parameter, finds the file and hands its path to the host. refreshTablesUnattended runs the
 * script itself on a second session that logs on with the main session's logon, and always forces
 * requireCommit. refreshOutcome turns the script's result into a HostOutcome.
 */
#include "RefreshCommand.h"

#include "core/common/Platform.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/structure/RefreshScriptRunner.h"

#include <QCoreApplication>
#include <QDir>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

} // namespace

HostOutcome runRefreshCommand(BatchHost& host, const QString& file)
{
    if (file.trimmed().isEmpty())
        return HostOutcome::failure(tr("REFRESH needs the refresh script"));
    // The trimmed name is looked up without regard to case; an empty result means no file matched.
    const QString found = common::findFileIgnoringCase(file.trimmed());
    if (found.isEmpty())
        return HostOutcome::failure(
            tr("The refresh script %1 was not found").arg(QDir::toNativeSeparators(file.trimmed())));
    return host.refreshTables(found);
}

HostOutcome refreshOutcome(const structure::RefreshScriptResult& r)
{
    if (r.ok)
        return HostOutcome::success(r.message);
    QString message = r.message;
    // The first script error is appended only when it differs from the message, so the same text
    // never shows twice.
    if (!r.scriptErrors.isEmpty() && r.scriptErrors.first() != r.message)
        message += QStringLiteral(": ") + r.scriptErrors.first();
    return HostOutcome::failure(message);
}

HostOutcome refreshTablesUnattended(db::Session& main, const QString& file)
{
    if (!main.isConnected())
        return HostOutcome::failure(tr("REFRESH needs a connected session"));
    // A local session named "refresh", built with a null first argument; it lives only for this
    // call.
    db::Session refresh(nullptr, QStringLiteral("refresh"));
    refresh.setLogon(main.logonUser(), main.logonPassword(), main.logonDatabase(), main.connectMode());
    try {
        refresh.connect();
    } catch (const db::OraError& e) {
        return HostOutcome::failure(tr("The refresh session could not log on: %1").arg(e.message()));
    }
    structure::RefreshScriptOptions options;
    options.requireCommit = true;
    const structure::RefreshScriptResult r =
        structure::runRefreshScriptFile(refresh, main, file, options, nullptr, nullptr);
    // Every block committed or rolled back itself; nothing may be committed by the logoff.
    try {
        // A failing rollback is swallowed, so the logoff still happens and the script's own result
        // is what gets reported.
        if (refresh.inTransaction())
            refresh.rollback();
    } catch (const db::OraError&) {
    }
    refresh.disconnect();
    return refreshOutcome(r);
}

} // namespace vexa::batch
