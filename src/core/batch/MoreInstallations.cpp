/*
 * Runs a batch command list once per installation read from the database and reports each pass.
 * runOverInstallations first makes sure there is a logon and reads the installations. For each
 * installation it then sets the state's server, and the user and password where these map to the
 * installation's own, logs on again and lets IzvediCeloSkriptoVecUserjev run the list. It then
 * counts that pass's commands and writes status X or E through `session`. The base logon values
 * are restored after every pass, and version files are renamed once, after the loop.
 */
#include "MoreInstallations.h"

#include "BatchRunner.h"
#include "SingleStatement.h"
#include "VersionCommand.h"
#include "core/common/Platform.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"

#include <QDateTime>
#include <QDir>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

bool sameName(const QString& a, const QString& b)
{
    // An empty name never matches, so an unset user or an empty installation user is never taken
    // for KALM, DUZEZO or each other.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The installation's own user for a standard schema name, or the name as it stands.
QString installationOwner(const QString& owner, const scripts::Installation& inst)
{
    if (sameName(owner, QStringLiteral("KALM")))
        return inst.userKalm;
    if (sameName(owner, QStringLiteral("DUZEZO")))
        return inst.userDuzezo;
    return owner;
}

// The line of a command rebuilt from its parsed parts, quoting a part that holds a blank.
QString commandLine(const QString& command, const QStringList& parts)
{
    QStringList words{command};
    for (const QString& p : parts) {
        // The parts end at the first empty one, and anything after it is dropped. For example,
        // parts "A", "", "SELECT" give "GRANT A".
        if (p.isEmpty())
            break;
        words << (p.contains(QLatin1Char(' ')) ? QLatin1Char('"') + p + QLatin1Char('"') : p);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

int MoreInstallationsResult::failedInstallations() const
{
    int n = 0;
    for (const InstallationRunLine& l : installations)
        n += l.clean() ? 0 : 1;
    return n;
}

int MoreInstallationsResult::exitCode() const
{
    if (!started)
        return ExitUsage;
    // A run that found no installations, was stopped, or has an error counts as failed, even when
    // every recorded command succeeded.
    if (!error.isEmpty() || stopped || installations.empty() || failedInstallations() > 0)
        return 1;
    // The commands are checked as well, because the version renames after the loop are recorded
    // here but belong to no installation line.
    for (const CommandReport& c : commands) {
        if (!c.ok)
            return 1;
    }
    return 0;
}

QString installationSummaryLine(const InstallationRunLine& line)
{
    QString out = line.label + QStringLiteral(": ");
    // After a failed logon the line stops at the reason; there is no status and there are no
    // counts.
    if (!line.loggedOn)
        return out + tr("logon failed, no status written: %1").arg(line.message);
    out += line.statusWritten ? line.status : tr("status %1 not written").arg(line.status);
    out += tr(", %1 commands, %2 failed").arg(line.commands).arg(line.failed);
    if (line.skipped > 0)
        out += tr(", %1 skipped").arg(line.skipped);
    // The message is appended only when the status was not written. In a logged-on line, message
    // is set only by a failed status write.
    if (!line.statusWritten && !line.message.isEmpty())
        out += QStringLiteral(": ") + line.message;
    return out;
}

QString installationsSummary(const MoreInstallationsResult& result)
{
    return tr("%1 installations, %2 failed")
        .arg(qsizetype(result.installations.size()))
        .arg(result.failedInstallations());
}

QString grantGrantee(const QString& owner, const QString& grantee)
{
    if (grantee.compare(QLatin1String("ZDR"), Qt::CaseInsensitive) != 0)
        return grantee;
    // The comparison with ZDR ignores case. Example: owner "DRARO1" gives "G" + "RARO1" =
    // "GRARO1". An owner of 11 characters or more is cut to 10.
    return (QStringLiteral("G") + owner.mid(1)).left(10);
}

MoreInstallationsResult BatchRunner::runOverInstallations(db::Session& session)
{
    MoreInstallationsResult r;
    // m_result gathers the commands of every pass. It is cleared so that nothing from an earlier
    // run is counted.
    m_result = {};
    const CommandLineParams params = CommandLineParams::fromState(m_state);
    const CommandList list = buildCommandList(params, ListPurpose::Runner);
    if (list.fileMissing) {
        r.error = list.fileError;
        m_host.showError(r.error);
        return r;
    }
    if (!m_state.currMoreInstall) {
        // Without the marker the list would run once on the standard schemas: not what was asked for.
        r.error = tr("The file vecInstalacij in %1 is missing or empty: no installation was run")
                      .arg(QDir::toNativeSeparators(QDir::currentPath()));
        m_host.showError(r.error);
        return r;
    }
    r.started = true;
    // The list lines are kept in the state, and each pass reads them from there.
    m_state.meVhodParam = list.lines;

    // The pass and instance are reset so that a first logon done here belongs to no installation.
    m_pass = 0;
    m_instance.clear();
    // An existing connection is used as it is. Otherwise one logon is tried, and its success is
    // checked through isConnected as well as the returned flag.
    if (!m_host.isConnected() && (!logonForPass(QString()) || !m_host.isConnected())) {
        r.error = tr("The logon failed: no installation was run");
        r.commands = m_result.commands;
        return r;
    }
    std::vector<scripts::Installation> installations;
    try {
        installations = scripts::readInstallations(session);
    } catch (const db::OraError& e) {
        r.error = tr("The installations cannot be read: %1").arg(e.message());
    }
    // An empty table ends the run the same way a read error does: before any pass, with the
    // commands recorded so far.
    if (r.error.isEmpty() && installations.empty())
        r.error = tr("VEXA_UTIL.VEXA_INSTALATIONS holds no installation: nothing was run");
    if (!r.error.isEmpty()) {
        m_host.showError(r.error);
        r.commands = m_result.commands;
        return r;
    }

    // The operator's logon is saved and restored after each pass, so every installation maps its
    // user from the same base user.
    const QString baseUser = m_state.connUser;
    const QString basePassword = m_state.connPassword;
    const QString baseServer = m_state.connServer;
    const bool baseAuto = m_state.pAutoG;
    std::map<QString, bool> versionFiles;
    for (std::size_t i = 0; i < installations.size(); ++i) {
        if (stopped()) {
            r.stopped = true;
            break;
        }
        MoreInstallRun run;
        run.installation = installations[i];
        const scripts::Installation& inst = run.installation;
        scripts::setCurrentInstallation(m_state, inst);
        m_state.connServer = inst.instance;
        // Only a base user named KALM or DUZEZO is replaced by the installation's own user and
        // password. Any other user logs on to each installation's instance under its own name.
        if (sameName(baseUser, QStringLiteral("KALM"))) {
            m_state.connUser = inst.userKalm;
            m_state.connPassword = inst.passKalm;
        } else if (sameName(baseUser, QStringLiteral("DUZEZO"))) {
            m_state.connUser = inst.userDuzezo;
            m_state.connPassword = inst.passDuzezo;
        }
        run.line.userIndex = inst.userIndex;
        run.line.userName = inst.userName;
        run.line.instance = inst.instance;
        // The label uses connUser after the swap, so "#3 RARO1@PROD" names the user that actually
        // logs on.
        run.line.label = QStringLiteral("#%1 %2@%3").arg(inst.userIndex).arg(m_state.connUser, inst.instance);
        m_pass = int(i);
        m_instance = run.line.label;

        // Each pass drops the previous connection first, so its commands run on this
        // installation's logon only.
        m_host.disconnect();
        CommandReport logonReport =
            newReport(0, QStringLiteral("CONNECT ") + m_state.connUser + QLatin1Char('@') + inst.instance);
        // pAutoG is set only around the logon call; the base value returns from baseAuto at the
        // end of the pass.
        m_state.pAutoG = true;
        const HostOutcome logon = m_host.logon(true, false);
        m_state.pAutoG = false;
        if (!logon.ok || !m_host.isConnected()) {
            // The operator's dialog is the window program's; here the installation is reported and the
            // next one goes on. No status: nothing ran.
            run.line.message = logon.message.isEmpty() ? tr("The logon failed") : logon.message;
            fail(logonReport, run.line.message, false);
            record(logonReport);
        } else {
            record(logonReport);
            run.line.loggedOn = true;
            // versionFiles is carried from pass to pass. Each pass starts from the map the last
            // one left, so a file stays true only while every installation so far matched it.
            run.versionFiles = versionFiles;
            const std::size_t first = m_result.commands.size();
            IzvediCeloSkriptoVecUserjev(run);
            versionFiles = run.versionFiles;
            // Only this pass's commands are counted, from index first on. Skipped ones (ignored
            // and ok) count as neither run nor failed. Example: 5 recorded, one skipped and one
            // failed, gives commands 4, failed 1, status E.
            for (std::size_t k = first; k < m_result.commands.size(); ++k) {
                const CommandReport& c = m_result.commands[k];
                if (c.ignored && c.ok)
                    continue;
                ++run.line.commands;
                if (!c.ok)
                    ++run.line.failed;
            }
            run.line.status = run.line.failed == 0 ? QStringLiteral("X") : QStringLiteral("E");
            // The status is written even when commands failed. A failed write leaves statusWritten
            // false, which fails the installation in the summary and in the exit code.
            const scripts::InstallationOutcome saved = scripts::shraniMUStatus(
                session, inst.userIndex, run.line.status, QDateTime::currentDateTime());
            run.line.statusWritten = saved.ok;
            if (!saved.ok) {
                run.line.message = saved.message;
                m_host.showError(saved.message);
            }
        }
        m_state.connUser = baseUser;
        m_state.connPassword = basePassword;
        m_state.connServer = baseServer;
        m_state.pAutoG = baseAuto;
        r.installations.push_back(run.line);
        // endProgram is heeded only after a pass that logged on and so ran its list.
        if (run.line.loggedOn && m_result.endProgram)
            break;
    }

    // A version file is renamed once, after every installation compared with it: the first rename would
    // have taken it from every later installation.
    m_instance.clear();
    for (const auto& [file, allMatched] : versionFiles) {
        // An installation whose logon failed still adds a line, so it does not hold a rename back.
        // A break or a stop does hold it back: for example, 4 installations with a break after the
        // second leave every file as it is.
        if (!allMatched || r.stopped || r.installations.size() != installations.size())
            continue;
        CommandReport report = newReport(0, QStringLiteral("VERSION ") + QDir::toNativeSeparators(file));
        const QString copy = versionCopyPath(file);
        const HostOutcome renamed = renameReplacing(file, copy);
        if (!renamed.ok)
            fail(report,
                 tr("The versions match, but %1 could not be renamed to %2: %3")
                     .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(copy), renamed.message),
                 true);
        else
            report.message = tr("renamed to %1").arg(QDir::toNativeSeparators(copy));
        record(report);
    }
    r.commands = m_result.commands;
    return r;
}

QString BatchRunner::IzvediCeloSkriptoVecUserjev(MoreInstallRun& run)
{
    const scripts::Installation& inst = run.installation;
    if (m_state.currMinimizedMain == QLatin1String("D"))
        m_host.collapseMainWindow();
    // The list is copied, so a command that changes meVhodParam cannot change the lines of this
    // pass.
    const QStringList lines = m_state.meVhodParam;
    for (int i = 0; i < lines.size(); ++i) {
        // On a stop, every line from this one on is reported as not run.
        if (stopped()) {
            reportNotRun(lines, i);
            break;
        }
        const int line = i + 1;
        // The line is rewritten against the state, which setCurrentInstallation already set to
        // this installation, before it is parsed.
        const QString text = shell::zamenjave(lines.at(i), QStringLiteral("UKAZ"), m_state);
        const ParsedCommand c = parseCommand(text);
        const QString& cmd = c.command;
        if (c.isBlank() || isStartupOption(cmd) || (cmd == QLatin1String("CONNECT") && line < 3))
            continue;
        Flow flow = Flow::Next;
        // Commands the runner does not handle itself, and cut lines, go to execute unchanged.
        if (!isRunnerCommand(cmd) || c.cut) {
            flow = execute(line, text);
        } else if (cmd == QLatin1String("COMPARE") || cmd == QLatin1String("CHECK_TABLES") ||
                   cmd == QLatin1String("SHOWLOG")) {
            // Never reported as done: the command did not run for this installation.
            CommandReport report = newReport(line, maskedCommandText(text));
            report.ignored = true;
            report.message = tr("%1: skipped, not carried out in a run over installations").arg(cmd);
            ++run.line.skipped;
            record(report);
        } else if (cmd == QLatin1String("CONNECT")) {
            // A CONNECT user that is a standard name or either installation user is mapped to the
            // installation's user and password. Any other user keeps the current password. The
            // server stays the installation's instance, set at the start of the pass.
            CommandReport report = newReport(line, maskedCommandText(text));
            if (!c.p1.isEmpty())
                m_state.connUser = c.p1.toUpper();
            if (sameName(m_state.connUser, QStringLiteral("KALM")) ||
                sameName(m_state.connUser, inst.userKalm)) {
                m_state.connUser = inst.userKalm;
                m_state.connPassword = inst.passKalm;
            } else if (sameName(m_state.connUser, QStringLiteral("DUZEZO")) ||
                       sameName(m_state.connUser, inst.userDuzezo)) {
                m_state.connUser = inst.userDuzezo;
                m_state.connPassword = inst.passDuzezo;
            }
            report.text =
                QStringLiteral("CONNECT ") + m_state.connUser + QLatin1Char('@') + m_state.connServer;
            m_state.pAutoG = true;
            const HostOutcome o = m_host.logon(true, false);
            m_state.pAutoG = false;
            if (!o.ok || !m_host.isConnected()) {
                fail(report, o.message.isEmpty() ? tr("The logon failed") : o.message, false);
                // A failed CONNECT always stops this installation's list, whatever
                // stopListOnFailure says.
                flow = Flow::StopList;
            }
            record(report);
        } else if (cmd == QLatin1String("SCRIPT") && !sameName(m_state.connUser, inst.userKalm) &&
                   !sameName(m_state.connUser, inst.userDuzezo)) {
            // The script is recorded under the session's user: any other user would record every later
            // installation's run under one name.
            CommandReport report = newReport(line, maskedCommandText(text));
            fail(report,
                 tr("SCRIPT runs as the installation's user %1 or %2, not as %3")
                     .arg(inst.userKalm, inst.userDuzezo, m_state.connUser),
                 false);
            record(report);
            // This refusal stops the list only when stopListOnFailure is set; otherwise the next
            // line runs.
            if (m_settings.stopListOnFailure)
                flow = Flow::StopList;
        } else if (cmd == QLatin1String("GRANT")) {
            // The owner is mapped first and the grantee is derived from the mapped owner. Example:
            // GRANT KALM ZDR SELECT with userKalm RARO1 becomes GRANT RARO1 GARO1 SELECT.
            const QString owner = installationOwner(c.p1, inst);
            flow = execute(line, commandLine(cmd, {owner, grantGrantee(owner, c.p2), c.p3}));
        } else if (cmd == QLatin1String("ERRORS") && !c.p1.isEmpty() && c.p1 != QLatin1String("AUDIT")) {
            // ERRORS with no owner, or with AUDIT, falls through to the last branch and runs
            // unchanged.
            flow = execute(line, commandLine(cmd, {installationOwner(c.p1, inst)}));
        } else if (cmd == QLatin1String("VERSION")) {
            const QString owner = installationOwner(c.p2, inst);
            CommandReport report = newReport(line, maskedCommandText(commandLine(cmd, {c.p1, owner, c.p3})));
            const QString named = c.p1 + QStringLiteral(".VER");
            // P1 names the version file without its extension; the file is looked up as P1 +
            // ".VER" without regard to case.
            const QString found = c.p1.isEmpty() ? QString() : common::findFileIgnoringCase(named);
            HostOutcome o;
            if (owner.trimmed().isEmpty())
                o = HostOutcome::failure(tr("VERSION needs the owner"));
            else if (found.isEmpty())
                o = HostOutcome::failure(
                    tr("The version file %1 was not found").arg(QDir::toNativeSeparators(named)));
            else
                o = m_host.checkVersions(found, owner.trimmed().toUpper(), c.p3);
            // VersionOK keeps the outcome of the last VERSION command.
            m_state.VersionOK = o.ok;
            if (!found.isEmpty()) {
                const auto it = run.versionFiles.find(found);
                // A file's entry stays true only while every check on it, in this pass and in
                // earlier ones, succeeds. For example, outcomes true, false, true leave it false.
                run.versionFiles[found] = o.ok && (it == run.versionFiles.end() || it->second);
            }
            if (!o.ok)
                fail(report, o.message, false);
            else
                report.message = o.message;
            record(report);
            // A failed VERSION stops the list only when stopListOnFailure is set.
            if (!o.ok && m_settings.stopListOnFailure)
                flow = Flow::StopList;
        } else {
            flow = execute(line, text);
        }
        if (flow != Flow::Next) {
            // After a stop or an end of the list, the lines after this one are reported as not
            // run.
            reportNotRun(lines, i + 1);
            break;
        }
    }
    if (m_state.currLargeRB == QLatin1String("D") && !stopped())
        switchLargeRBOff();
    return QStringLiteral("S");
}

} // namespace vexa::batch
