/*
 * Prepares and runs the IZVEDISQL script command for the batch. planSqlFile() finds the script,
 * builds the log file name from the report settings and fills the worksheet request.
 * runSqlFileCommand() runs that plan through worksheet::runSqlFile, and sqlFileOutcome() turns the
 * result into a HostOutcome. Every planning failure returns at once with its message in the plan,
 * so nothing runs on an incomplete request.
 */
#include "SqlFileCommand.h"

#include "BatchRunner.h"
#include "InspectionCommands.h"
#include "core/common/Platform.h"
#include "core/db/OraError.h"
#include "core/inspection/SystemParameters.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

bool namesFolder(const QString& path)
{
    // Either separator counts as a folder on every platform.
    return path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'));
}

} // namespace

SqlFilePlan planSqlFile(db::Session& session, const shell::AppState& state, const QString& p1)
{
    SqlFilePlan plan;
    if (p1.trimmed().isEmpty()) {
        plan.message = tr("IZVEDISQL needs the script file");
        return plan;
    }
    const QString found = common::findFileIgnoringCase(p1);
    if (found.isEmpty()) {
        plan.message = tr("The script file %1 was not found").arg(QDir::toNativeSeparators(p1));
        return plan;
    }
    const QString folder = reportFolder(state.currReportDir);
    QString logName;
    try {
        // With a folder in p1, the found path (with its real letter case) names the log; otherwise
        // p1 as typed does. Both database lookups here may throw OraError, which becomes the
        // plan's message.
        logName = buildReportFileName(namesFolder(p1) ? found : p1, QStringLiteral("QU"),
                                      organisationNumber(session), folder) +
                  QStringLiteral(".txt");
        plan.request.heading = userVhodniParametri(session);
    } catch (const db::OraError& e) {
        plan.message = e.message();
        return plan;
    }
    // An empty result means the log's folder is missing; the message shows the name up to where
    // its file part starts.
    const QString logFile = inFolderFoundIgnoringCase(logName);
    if (logFile.isEmpty()) {
        plan.message = tr("The folder %1 does not exist").arg(logName.left(common::fileNameStart(logName)));
        return plan;
    }
    plan.request.scriptFile = found;
    plan.request.logFile = logFile;
    // Separator and date format are converted from the stored settings into the forms the request
    // takes.
    plan.request.separator = shell::pretvoriDescriptor(state.currDescriptor);
    plan.request.qtDateFormat = inspection::qtDateFormat(state.currentDateFormat);
    plan.ok = true;
    return plan;
}

HostOutcome sqlFileOutcome(const worksheet::SqlFileResult& result, const QString& logFile)
{
    if (!result.ok)
        return HostOutcome::failure(result.message);
    // Success joins the run's summary with the log path in native separators.
    return HostOutcome::success(tr("%1; log %2").arg(result.summary, QDir::toNativeSeparators(logFile)));
}

HostOutcome runSqlFileCommand(db::Session& session, const shell::AppState& state, const QString& p1,
                              const std::atomic<bool>& stop)
{
    const SqlFilePlan plan = planSqlFile(session, state, p1);
    if (!plan.ok)
        return HostOutcome::failure(plan.message);
    // The caller's stop flag goes to the run unchanged, so cancelling from outside reaches the
    // script.
    const worksheet::SqlFileResult r = worksheet::runSqlFile(session, plan.request, {}, stop);
    return sqlFileOutcome(r, plan.request.logFile);
}

} // namespace vexa::batch
