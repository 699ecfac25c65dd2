#include "HeadlessHost.h"

#include "TerminalText.h"
#include "core/common/Kript.h"
#include "core/common/LoginData.h"
#include "core/common/Platform.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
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

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch::HeadlessHost", text);
}

const QString kCrLf = QStringLiteral("\r\n");
const QString kComma = QStringLiteral(", ");

bool endsWithSql(const QString& name)
{
    return name.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive);
}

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

QString runFailure(const scripts::RunResult& r)
{
    using End = scripts::RunResult::End;
    switch (r.end) {
    case End::StoppedOnError:
        return tr("statement %1 failed: %2").arg(r.failedCounter).arg(r.message);
    case End::ConnectionLost:
    case End::Failed:
    case End::StoppedByUser:
        return r.message;
    case End::Completed:
        break;
    }
    return tr("%1 of %2 statements failed").arg(r.failures).arg(r.toExecute);
}

} // namespace

HeadlessHost::HeadlessHost(db::Session& session, shell::AppState& state, QTextStream& out, QTextStream& err)
    : SessionBatchHost(session, state), m_out(out), m_err(err)
{
}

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
    if (m_state.connPassword.isEmpty() || m_state.connServer.trimmed().isEmpty())
        return HostOutcome::failure(tr("The logon of \"%1\" has no password or no database, and without a "
                                       "display nobody can give them")
                                        .arg(m_state.connUser));
    const QString rememberedPassword = m_state.connPassword;
    HostOutcome o = connectOnce();
    if (!o.ok)
        return o;

    const shell::SharedTexts texts = shell::sharedTexts(m_state.currLanguage);
    if (!shell::dictionaryCheck(m_session)) {
        m_session.disconnect();
        return HostOutcome::failure(texts.nizMissingRights);
    }
    m_state.p_hostAudit = shell::findAuditHost(m_session, m_state);
    if (m_state.p_ScriptAudit) {
        const shell::AuditLogonPlan plan = shell::planAuditLogon(m_state, rememberedPassword, QString());
        if (plan.endProgram) {
            m_session.disconnect();
            return HostOutcome::failure(tr("The audit tables were not found"));
        }
        if (plan.logonAgain) {
            o = connectOnce();
            if (!o.ok)
                return o;
        }
    }
    shell::getOracleVersion(m_session, m_state);
    const shell::UserRuvResult ruv = shell::NastaviUserRUV(m_session, m_state);
    if (!ruv.dateFormatOk)
        showError(ruv.message);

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

QString HeadlessHost::scriptFilePath(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString fileName = endsWithSql(name) ? name : name + QStringLiteral(".sql");
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    return common::findFileIgnoringCase(dir.filePath(fileName));
}

HostOutcome HeadlessHost::runScript(const QString& scriptName, const QString& folder)
{
    m_state.pExecuteScriptNapaka = true;
    // The repository knows a script by its name; the file has the extension.
    const QString name = endsWithSql(scriptName) ? scriptName.chopped(4) : scriptName;
    if (name.isEmpty())
        return HostOutcome::failure(tr("SCRIPT needs the name of a script"));
    const QString owner = m_state.connUser.toUpper();
    try {
        const int count =
            scripts::countScriptRows(m_session, name, m_state.currMoreInstall ? owner : QString());
        if (count > 0) {
            m_state.pExecuteScriptNapaka = false;
            return HostOutcome::success(tr("already stored (%1 statements), not run again").arg(count));
        }
    } catch (const db::OraError& e) {
        return HostOutcome::failure(e.message());
    }

    const QString dir = folder.isEmpty() ? m_state.currentScriptDir : folder;
    const QString path = scriptFilePath(dir, name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        const QString wanted =
            path.isEmpty()
                ? QDir(dir.isEmpty() ? QStringLiteral(".") : dir).filePath(name + QStringLiteral(".sql"))
                : path;
        return HostOutcome::failure(
            tr("Cannot read the script file %1.").arg(QDir::toNativeSeparators(wanted)));
    }
    const QString text = common::decodeText(file.readAll());

    scripts::StoreOptions store;
    store.scriptName = name;
    try {
        store.dateOwnerColumns = scripts::hasDateOwnerColumns(m_session);
    } catch (const db::OraError&) {
        store.dateOwnerColumns = false;
    }
    store.owner = owner;
    store.scriptDir = dir;
    store.auditRewrite = scripts::auditRewriteOf(m_state);
    const scripts::LoadResult loaded =
        scripts::loadScript(m_session, splitLines(text), scripts::loaderOptionsOf(m_state), store);
    if (!loaded.ok) {
        // What was stored before the failing statement stays, but none of it runs: the script is
        // incomplete, and the operator decides.
        return HostOutcome::failure(loaded.message);
    }
    QString error;
    if (!scripts::ShraniLastVer(m_state, name, &error))
        showError(error);

    scripts::RunFilters filters;
    filters.scriptName = name;
    filters.ownerMode = shell::isMultiInstallationAlias(QDir::currentPath(), m_state.connServer);
    filters.owner = owner;
    scripts::RunOptions options = scripts::runOptionsOf(m_state, owner, dir);
    options.breakOnError = true;
    const std::atomic<bool> stop{false};
    const scripts::RunResult result = scripts::runAll(m_session, filters, options, {}, stop);
    try {
        if (m_session.isConnected())
            m_session.commit();
    } catch (const db::OraError&) {
        // Every statement's record was committed by the run itself.
    }
    m_state.pExecuteScriptNapaka = result.pExecuteScriptNapaka();
    if (m_state.pExecuteScriptNapaka)
        return HostOutcome::failure(runFailure(result));
    return HostOutcome::success(tr("%1 statements run").arg(result.processed));
}

HostOutcome HeadlessHost::recompileInvalidObjects(const QString& owner)
{
    const scripts::RecompileResult r = scripts::recompileOwner(m_session, owner);
    if (r.ok)
        return HostOutcome::success();
    QStringList still;
    for (const scripts::DbObject& o : r.invalid)
        still << o.name + QLatin1Char(' ') + o.type;
    QString message =
        still.isEmpty() ? QString() : tr("Invalid objects remain in %1: %2").arg(owner, still.join(kComma));
    if (!r.errors.isEmpty())
        message += (message.isEmpty() ? QString() : kCrLf) + r.errors.join(kCrLf);
    return HostOutcome::failure(message.isEmpty() ? tr("Invalid objects remain in %1").arg(owner) : message);
}

void HeadlessHost::showError(const QString& message)
{
    m_err << terminalText(oneLine(message)) << '\n';
    m_err.flush();
}

QString HeadlessHost::reportLine(const CommandReport& report)
{
    QString line;
    if (!report.instance.isEmpty())
        line += QLatin1Char('[') + report.instance + QStringLiteral("] ");
    if (report.line > 0)
        line += tr("line %1 ").arg(report.line);
    line += report.text + QStringLiteral(": ");
    line += report.ok ? tr("OK") : tr("FAILED");
    if (!report.message.isEmpty())
        line += (report.ok ? QStringLiteral(" (") : QStringLiteral(": ")) + oneLine(report.message) +
                (report.ok ? QStringLiteral(")") : QString());
    return line;
}

void HeadlessHost::commandFinished(const CommandReport& report)
{
    m_out << terminalText(reportLine(report)) << '\n';
    m_out.flush();
}

} // namespace vexa::batch
