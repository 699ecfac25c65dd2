/*
 * Carries out batch commands with no display. Each host operation either calls the shared command
 * code with the session and state, or logs on without a dialog. Reports and listings are written
 * to `out`, and errors and warnings to `err`. When a collector is set, it also receives statement
 * hooks during scripts, warnings, objects a script made invalid and each finished command.
 * Messages of several lines are folded into one console line and passed through terminalText
 * before writing.
 */
#include "HeadlessHost.h"

#include "CheckTablesCommand.h"
#include "InspectionCommands.h"
#include "InvalidWatch.h"
#include "RefreshCommand.h"
#include "RunReport.h"
#include "SqlFileCommand.h"
#include "TerminalText.h"
#include "core/common/Kript.h"
#include "core/common/LoginData.h"
#include "core/common/Platform.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/inspection/SystemProbe.h"
#include "core/scripts/AutomaticRun.h"
#include "core/scripts/InvalidObjects.h"
#include "core/scripts/LastVersion.h"
#include "core/scripts/ScriptLoader.h"
#include "core/scripts/ScriptRunner.h"
#include "core/shell/AfterLogon.h"
#include "core/shell/AppState.h"
#include "core/shell/Logon.h"
#include "core/shell/MultiInstallation.h"
#include "core/shell/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <atomic>

namespace vexa::batch {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// CRLF, lone CR and LF all count as line ends. CRLF is replaced first so that it does not turn
// into two breaks with an empty line between them.
QStringList splitLines(QString text)
{
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// One line on the console: the lines of a message of several lines, empty ones dropped.
QString oneLine(const QString& text)
{
    QStringList parts;
    for (const QString& part : splitLines(text)) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts.join(QStringLiteral(" / "));
}

} // namespace

HeadlessHost::HeadlessHost(db::Session& session, shell::AppState& state, QTextStream& out, QTextStream& err)
    : SessionBatchHost(session, state), m_out(out), m_err(err)
{
}

// A single connect attempt with the logon fields of the state; afterLogon may call it again
// through its callback.
HostOutcome HeadlessHost::connectOnce()
{
    shell::LogonRequest request;
    request.user = m_state.connUser;
    request.password = m_state.connPassword;
    request.alias = m_state.connServer;
    shell::LogonEngine engine(m_session, m_state, true);
    const shell::LogonOutcome outcome = engine.connect(request);
    if (!outcome.connected())
        return HostOutcome::failure(outcome.message);
    return HostOutcome::success();
}

HostOutcome HeadlessHost::logon(bool automatic, bool saveLogin)
{
    // Without a display the dialog that a non-automatic logon shows is never there to wait for Connect.
    (void)automatic;
    // A password and a database are both required up front because no dialog can ask for them,
    // which is why `automatic` changes nothing here.
    if (m_state.connPassword.isEmpty() || m_state.connServer.trimmed().isEmpty())
        return HostOutcome::failure(tr("The logon of \"%1\" has no password or no database, and without a "
                                       "display nobody can give them")
                                        .arg(m_state.connUser));
    // Copied before connecting, so afterLogon receives the value that was used for this
    // connection.
    const QString rememberedPassword = m_state.connPassword;
    const HostOutcome o = connectOnce();
    if (!o.ok)
        return o;
    const shell::AfterLogonResult after = shell::afterLogon(m_session, m_state, rememberedPassword, [this] {
        const HostOutcome again = connectOnce();
        return shell::LogonStep{again.ok, again.message};
    });
    // When afterLogon ends the program or leaves no connection, the session is disconnected so
    // that no half-finished logon stays open.
    if (after.endProgram || !after.connected) {
        m_session.disconnect();
        return HostOutcome::failure(after.message);
    }
    if (!after.warning.isEmpty())
        showError(after.warning);

    // Login data is saved only after a fully successful logon; a failure to save is shown but does
    // not fail the logon.
    if (saveLogin) {
        QString error;
        const std::unique_ptr<QSettings> settings = common::loginDataSettings();
        const QString key = common::SiteSecrets::fromFile(m_state.settingsPath).loginKey();
        const QString& server = m_state.connServer;
        if (!common::SaveLoginData(*settings, m_state.connUser, m_state.connPassword, server, key, &error))
            showError(error);
    }
    return HostOutcome::success();
}

HostOutcome HeadlessHost::runScript(const QString& scriptName, const QString& folder)
{
    scripts::AutomaticRunRequest request;
    request.scriptName = scriptName;
    request.folder = folder;
    request.breakOnError = true;
    request.resume = m_resume;
    request.strict = m_strict;
    scripts::AutomaticRunHooks hooks;
    // The watch is set up before the script runs and read after it, and only when a collector is
    // there to keep the result.
    std::optional<InvalidWatch> watch;
    if (m_collector) {
        hooks.progress = m_collector->statementHooks();
        watch.emplace(m_session, m_state.connUser);
    }
    const scripts::AutomaticRunResult r = scripts::runScriptAutomatically(m_session, m_state, request, hooks);
    if (const std::optional<QStringList> made = watch ? watch->after() : std::nullopt;
        made && !made->isEmpty()) {
        m_collector->setNewInvalidObjects(*made);
        showError(tr("warning: the script made %n object(s) of %1 invalid: %2", nullptr, int(made->size()))
                      .arg(m_state.connUser, made->join(QStringLiteral(", "))));
    }
    // A warning is worth a line of its own; the report stays one line a command.
    if (!r.warning.isEmpty())
        showError(tr("warning: %1").arg(r.warning));
    if (!r.warning.isEmpty() && m_collector)
        m_collector->addWarning(r.warning);
    return r.ok ? HostOutcome::success(r.message) : HostOutcome::failure(r.message);
}

HostOutcome HeadlessHost::recompileInvalidObjects(const QString& owner)
{
    const scripts::RecompileResult r = scripts::recompileOwner(m_session, owner);
    if (r.ok)
        return HostOutcome::success();
    return HostOutcome::failure(scripts::recompileFailureMessage(owner, r));
}

HostOutcome HeadlessHost::systemCheck(const QString& p1)
{
    inspection::LocalSystemProbe probe = inspection::LocalSystemProbe::fromSettings(
        m_state.currSistemBackupDirs, m_state.currSistemArchiveDir);
    // This stop flag is never set, because without a display nothing can ask the command to stop.
    const std::atomic<bool> stop{false};
    return runSistemCommand(m_session, probe, p1, m_state.currReportDir, stop);
}

HostOutcome HeadlessHost::runSqlFile(const QString& p1)
{
    const std::atomic<bool> stop{false};
    return runSqlFileCommand(m_session, m_state, p1, stop);
}

HostOutcome HeadlessHost::showLog(const QString& kind)
{
    return runShowLogCommand(m_session, kind, QDate::currentDate(), m_out);
}

HostOutcome HeadlessHost::refreshTables(const QString& file)
{
    return refreshTablesUnattended(m_session, file);
}

HostOutcome HeadlessHost::checkTables(const QString& owner, const QString& filter, bool cascade)
{
    QStringList lines;
    const HostOutcome o = checkTablesUnattended(m_session, owner, filter, cascade, &lines);
    // Each listing line is folded to one console line, and the stream is flushed once after all of
    // them.
    for (const QString& line : lines)
        m_out << terminalText(oneLine(line)) << '\n';
    m_out.flush();
    return o;
}

void HeadlessHost::showError(const QString& message)
{
    // Flushed on every message so that errors reach the console without waiting for later output.
    m_err << terminalText(oneLine(message)) << '\n';
    m_err.flush();
}

void HeadlessHost::showWarning(const QString& message)
{
    showError(tr("warning: %1").arg(message));
}

QString HeadlessHost::reportLine(const CommandReport& report)
{
    QString line;
    if (!report.instance.isEmpty())
        line += QLatin1Char('[') + report.instance + QStringLiteral("] ");
    // An ignored line shows only its number and message, and it prints the number even when that
    // number is 0.
    if (report.ignored)
        return line + tr("line %1: %2").arg(report.line).arg(report.message);
    if (report.line > 0)
        line += tr("line %1 ").arg(report.line);
    if (report.notRun)
        return line + report.text + QStringLiteral(": ") + tr("not run");
    line += report.text + QStringLiteral(": ");
    line += report.ok ? tr("OK") : tr("FAILED");
    if (!report.message.isEmpty())
        line += (report.ok ? QStringLiteral(" (") : QStringLiteral(": ")) + oneLine(report.message) +
                (report.ok ? QStringLiteral(")") : QString());
    return line;
}

// The collector sees the report before its console line is written.
void HeadlessHost::commandFinished(const CommandReport& report)
{
    if (m_collector)
        m_collector->commandFinished(report);
    m_out << terminalText(reportLine(report)) << '\n';
    m_out.flush();
}

} // namespace vexa::batch
