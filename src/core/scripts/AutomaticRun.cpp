#include "AutomaticRun.h"

#include "LastVersion.h"
#include "ScriptRepository.h"
#include "core/common/Platform.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MultiInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexa::scripts {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

bool endsWithSql(const QString& name)
{
    return name.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive);
}

// The file of a script: its name with ".sql" in the folder, found whatever the case of either (the
// command language upper-cases its parameters). Empty when there is none.
QString scriptFilePath(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    return common::findFileIgnoringCase(dir.filePath(name + QStringLiteral(".sql")));
}

QString runFailure(const RunResult& r)
{
    using End = RunResult::End;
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

QString runSuccess(const RunResult& r)
{
    QString text = tr("%1 statements run").arg(r.processed);
    if (r.tolerated > 0)
        text += QCoreApplication::translate(
            "vexa::scripts", ", %n failure(s) tolerated (a drop of an index, a constraint or a TMP_ table)",
            nullptr, r.tolerated);
    return text;
}

} // namespace

StoredCounts storedCounts(db::Session& session, const QString& scriptName, const QString& owner)
{
    StoredCounts counts;
    counts.total = countScriptRows(session, scriptName, owner);
    if (counts.total == 0)
        return counts;
    db::Query q(session);
    // The owner condition stands where the count has it; the list of rows is grouped by status.
    openScriptRows(q,
                   {QStringLiteral("select script_stat, count(*) stevilo from vexa_util.vexa_exs"),
                    QStringLiteral(" where script_name=:skripta")},
                   scriptName, owner, QStringLiteral(" group by script_stat"));
    for (; !q.eof(); q.next()) {
        const QString status = q.value(0).toString().trimmed().toUpper();
        const int n = int(q.value(1).toInt());
        if (status == QLatin1String("X"))
            counts.executed += n;
        else if (status == QLatin1String("E"))
            counts.failed += n;
        else if (status == QLatin1String("D"))
            counts.deleted += n;
        else
            counts.notExecuted += n; // 'N', and anything the program never writes
    }
    q.close();
    return counts;
}

AutomaticRunResult runScriptAutomatically(db::Session& session, shell::AppState& state,
                                          const AutomaticRunRequest& request, const AutomaticRunHooks& hooks)
{
    using Outcome = AutomaticRunResult::Outcome;
    AutomaticRunResult result;
    // Set until the command has succeeded: a failure of an earlier script is never read as this one's.
    state.pExecuteScriptNapaka = true;
    // The repository knows a script by its name; the file has the extension.
    const QString given = request.scriptName.trimmed();
    result.name = endsWithSql(given) ? given.chopped(4) : given;
    if (result.name.isEmpty()) {
        result.message = tr("SCRIPT needs the name of a script");
        return result;
    }
    const QString owner = state.connUser.toUpper();
    const QString folder = request.folder.isEmpty() ? state.currentScriptDir : request.folder;
    const QString path = scriptFilePath(folder, result.name);
    // "#PL/SQL#" files lie beside the script file as it was found, not beside the folder as written.
    const QString scriptDir = path.isEmpty() ? folder : QFileInfo(path).absolutePath();

    try {
        result.stored = storedCounts(session, result.name, state.currMoreInstall ? owner : QString());
    } catch (const db::OraError& e) {
        result.message = e.message();
        return result;
    }

    bool resume = false;
    if (result.stored.total > 0) {
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
            try {
                result.checksum =
                    compareWithStored(session, result.name, state.currMoreInstall ? owner : QString(),
                                      common::decodeText(file.readAll()), loaderOptionsOf(state));
            } catch (const db::OraError& e) {
                // The comparison is a help, not a condition of the run.
                result.checksum.note = e.message();
            }
            result.warning = checksumWarning(result.name, result.checksum);
            if (request.strict && result.checksum.differs()) {
                result.message = result.warning;
                result.warning.clear();
                return result;
            }
        }
        if (!result.stored.unfinished()) {
            result.outcome = Outcome::AlreadyApplied;
            result.ok = true;
            state.pExecuteScriptNapaka = false;
            result.message = tr("already stored (%1 statements), not run again").arg(result.stored.total);
            return result;
        }
        resume = request.resume || (hooks.askResume && hooks.askResume(result.stored));
        if (!resume) {
            result.outcome = Outcome::Unfinished;
            result.message =
                tr("%1 is stored, but its run did not finish: %2 of %3 statements not executed (N), %4 "
                   "failed (E). Look at the failed statements in the script window and set those that "
                   "are to run again to not executed, then resume the script (vexa_sql_batch --resume, or "
                   "Resume in the window), which runs the statements not executed.")
                    .arg(result.name)
                    .arg(result.stored.notExecuted)
                    .arg(result.stored.total)
                    .arg(result.stored.failed);
            return result;
        }
        result.outcome = Outcome::Resumed;
    } else {
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            const QString wanted = path.isEmpty() ? QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                                        .filePath(result.name + QStringLiteral(".sql"))
                                                  : path;
            result.message = tr("Cannot read the script file %1.").arg(QDir::toNativeSeparators(wanted));
            return result;
        }
        result.file = path;
        const QString text = common::decodeText(file.readAll());

        StoreOptions store;
        store.scriptName = result.name;
        try {
            store.dateOwnerColumns = hasDateOwnerColumns(session);
        } catch (const db::OraError&) {
            store.dateOwnerColumns = false;
        }
        store.owner = owner;
        store.scriptDir = scriptDir;
        store.auditRewrite = auditRewriteOf(state);
        const LoadResult loaded =
            loadScript(session, common::splitLines(text), loaderOptionsOf(state), store);
        result.storedNow = loaded.stored;
        if (!loaded.ok) {
            // What was stored before the failing statement stays, but none of it runs: the script is
            // incomplete, and the operator decides.
            result.loadFailed = true;
            result.message = loaded.message;
            return result;
        }
        if (loaded.statements == 0) {
            result.message = tr("The script file %1 holds no statement: no line begins with \"/\"")
                                 .arg(QDir::toNativeSeparators(path));
            return result;
        }
        if (loaded.trailingLine > 0) {
            result.warning = tr("the text from line %1 of %2 follows the last \"/\" line: it is no statement "
                                "and was not stored")
                                 .arg(loaded.trailingLine)
                                 .arg(QDir::toNativeSeparators(path));
        }
        QString error;
        if (!ShraniLastVer(state, result.name, &error))
            result.warning += (result.warning.isEmpty() ? QString() : QStringLiteral("; ")) + error;
        result.outcome = Outcome::Ran;
    }

    RunFilters filters;
    filters.scriptName = result.name;
    filters.ownerMode = shell::isMultiInstallationAlias(QDir::currentPath(), state.connServer);
    filters.owner = owner;
    RunOptions options = runOptionsOf(state, owner, scriptDir);
    options.breakOnError = request.breakOnError;
    options.threadMode = request.threadMode;
    const std::atomic<bool> noStop{false};
    result.run = runAll(session, filters, options, hooks.progress, hooks.stop ? *hooks.stop : noStop);
    try {
        if (session.isConnected())
            session.commit();
    } catch (const db::OraError&) {
        // Every statement's record was committed by the run itself.
    }

    result.ok = !result.run.pExecuteScriptNapaka();
    if (!result.ok) {
        result.message = runFailure(result.run);
    } else if (result.run.end == RunResult::End::StoppedByUser) {
        // Stopped by the operator before its end: the statements left are not run, so the command did not
        // do what it was for, and the commands after it must not take the script as applied.
        result.ok = false;
        result.message = tr("stopped by the user after %1 of %2 statements")
                             .arg(result.run.processed)
                             .arg(result.run.toExecute);
    } else if (resume && result.stored.failed > 0) {
        // The failed statements were not part of the run: the script is still not complete.
        result.ok = false;
        result.message = tr("%1; %2 statements are still recorded as failed (E)")
                             .arg(runSuccess(result.run))
                             .arg(result.stored.failed);
    } else {
        result.message = runSuccess(result.run);
    }
    state.pExecuteScriptNapaka = !result.ok;
    return result;
}

} // namespace vexa::scripts
