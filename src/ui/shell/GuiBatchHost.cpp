#include "GuiBatchHost.h"

#include "Messenger.h"
#include "TfmMain.h"
#include "core/batch/BatchRunner.h"
#include "core/batch/CheckTablesCommand.h"
#include "core/batch/CompareCommand.h"
#include "core/batch/InspectionCommands.h"
#include "core/batch/RefreshCommand.h"
#include "core/batch/SqlFileCommand.h"
#include "core/db/OraError.h"
#include "core/scripts/InvalidObjects.h"
#include "core/shell/Transactions.h"
#include "ui/inspection/TfmSysCheck.h"
#include "ui/inspection/TfmVexaLog.h"
#include "ui/scripts/TfmErrors.h"
#include "ui/scripts/TfmGrantAll.h"
#include "ui/scripts/TfmScript.h"
#include "ui/structure/TfmCmpStru.h"
#include "ui/structure/TfmRefresh.h"
#include "ui/structure/TfmValiStru.h"
#include "ui/version/TfmCheckVersion.h"
#include "ui/worksheet/TfmSQLPart.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vexa::ui {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::ui::GuiBatchHost", text);
}

// What a window that runs one command reports when it has gone: handed over on the UI thread, waited for
// by the run on its worker.
template <typename Result> struct WindowEnd {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    Result result;
    std::optional<shell::AppState> state;

    void finish(const Result& r, std::optional<shell::AppState> s)
    {
        std::lock_guard lock(mutex);
        result = r;
        state = std::move(s);
        done = true;
        changed.notify_all();
    }

    // False when the run was stopped first; the window then goes on its own.
    bool wait(const std::function<bool()>& stopped)
    {
        std::unique_lock lock(mutex);
        while (!done) {
            if (stopped())
                return false;
            changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        return true;
    }
};

} // namespace

GuiBatchHost::GuiBatchHost(TfmMain& main, shell::AppState& jobState)
    : SessionBatchHost(main.osOracle(), jobState), m_main(&main)
{
}

bool GuiBatchHost::stopped() const
{
    return !m_call || m_call->cancelled();
}

batch::HostOutcome GuiBatchHost::stoppedOutcome() const
{
    return batch::HostOutcome::failure(tr("The batch run was stopped"));
}

bool GuiBatchHost::onUi(const std::function<void(TfmMain&)>& fn)
{
    if (stopped())
        return false;
    const shell::AppState before = m_state;
    std::optional<shell::AppState> after;
    const QPointer<TfmMain>& main = m_main;
    m_call->runOnReceiver([&] {
        if (!main)
            return;
        main->m_state = before;
        fn(*main);
        // The window may have gone inside `fn` (ended at a logon): its state is then gone with it.
        if (main)
            after = main->m_state;
    });
    if (!after)
        return false;
    m_state = *after;
    return true;
}

batch::HostOutcome GuiBatchHost::logon(bool automatic, bool saveLogin)
{
    // The main window's own logon: the dialog connects by itself when automatic, otherwise it shows the
    // logon data filled in and waits for Connect.
    m_state.pAutoG = automatic;
    bool ending = true;
    onUi([&](TfmMain& main) {
        if (saveLogin)
            main.requestSaveLoginData();
        main.tbConnectClick();
        ending = main.programEnding();
    });
    if (ending)
        return batch::HostOutcome::failure(tr("The program was ended at the logon"));
    // The runner words a failed logon itself.
    if (!m_session.isConnected())
        return batch::HostOutcome::failure(QString());
    return batch::HostOutcome::success();
}

void GuiBatchHost::collapseMainWindow()
{
    onUi([](TfmMain& main) { main.toggleMainPanel(true); });
}

batch::HostOutcome GuiBatchHost::runScript(const QString& scriptName, const QString& folder)
{
    // The script window runs the command on its own worker and shows what the engine reports; this run
    // waits until the window has gone (it closes itself after a clean run, the operator closes it after a
    // failure) and takes over the state the window left.
    auto end = std::make_shared<WindowEnd<scripts::AutomaticRunResult>>();
    const bool opened = onUi([&](TfmMain& main) {
        const QPointer<TfmMain> owner(&main);
        TfmScript::openAutomatic(main.osOracle(), main.state(), main.texts(), main.scriptHooks(), scriptName,
                                 folder, &main, [end, owner](const scripts::AutomaticRunResult& r) {
                                     end->finish(r, owner ? std::optional(owner->state()) : std::nullopt);
                                 });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    if (end->state)
        m_state = *end->state;
    // The window has shown what failed; the report carries the command's own words, as without a display.
    const scripts::AutomaticRunResult& r = end->result;
    if (!r.warning.isEmpty())
        showWarning(r.warning);
    if (!r.ok || m_state.pExecuteScriptNapaka)
        return batch::HostOutcome::failure(r.message);
    return batch::HostOutcome::success(r.message);
}

batch::HostOutcome GuiBatchHost::recompileInvalidObjects(const QString& owner)
{
    // Opened as its menu entry opens it, so that what is left stays in front of the user; the recompile
    // itself runs here, off the UI thread.
    QPointer<TfmErrors> window; // touched on the UI thread only
    if (!onUi([&](TfmMain& main) {
            window = main.openErrorsWindow();
            window->beginBatchRecompile(owner);
        }))
        return stoppedOutcome();
    const scripts::RecompileResult result = scripts::recompileOwner(m_session, owner);
    bool shown = false;
    onUi([&](TfmMain&) {
        if (!window)
            return;
        window->endBatchRecompile();
        shown = true;
        if (result.ok)
            window->close();
    });
    if (result.ok)
        return batch::HostOutcome::success();
    const QString message = scripts::recompileFailureMessage(owner, result);
    // What is left shows in the window; a refused owner, a failed query or a closed window would not show
    // it anywhere.
    if (result.invalid.empty() || !shown)
        showError(message);
    return batch::HostOutcome::failure(message);
}

batch::HostOutcome GuiBatchHost::grantRights(const QString& owner, const QString& grantee)
{
    // The window shows the outcome while it is open; the report carries the same words as without a display.
    // The window runs its pass on its own worker and closes itself after it; this run waits until it has
    // gone.
    auto end = std::make_shared<WindowEnd<scripts::GrantResult>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmGrantAll::openAutomatic(main.osOracle(), main.state(), owner, grantee, &main,
                                   [end](const scripts::GrantResult& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    const scripts::GrantResult& r = end->result;
    if (r.ok)
        return batch::HostOutcome::success();
    return batch::HostOutcome::failure(
        scripts::grantFailureMessage(scripts::batchGrantRequest(owner, grantee), r));
}

batch::HostOutcome GuiBatchHost::checkVersions(const QString& file, const QString& owner,
                                               const QString& types)
{
    // The window compares on its own worker; it closes itself on a match and stays open for the operator
    // on a difference. This run waits until it has gone.
    auto end = std::make_shared<WindowEnd<scripts::VersionComparison>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmCheckVersion::openAutomatic(
            main.osOracle(), main.state(), file, owner, types, &main,
            [end](const scripts::VersionComparison& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    const scripts::VersionComparison& r = end->result;
    if (r.matches())
        return batch::HostOutcome::success(r.summary());
    return batch::HostOutcome::failure(scripts::versionFailureMessage(r));
}

batch::HostOutcome GuiBatchHost::compareStructures(const QString& source, const QString& current,
                                                   const QString& differences)
{
    const batch::CompareJob job =
        batch::compareJob(m_session, source, current, differences, m_state.currReportDir);
    if (!job.ok) {
        showError(job.message);
        return batch::HostOutcome::failure(job.message);
    }
    // The window runs the chain on its own worker and closes itself when it ended; a failure keeps it
    // open, saying why, until someone closes it. This run waits until it has gone.
    auto end = std::make_shared<WindowEnd<batch::CompareRun>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmCmpStru::openAutomatic(main.osOracle(), main.state(), job, &main,
                                  [end](const batch::CompareRun& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    return batch::compareOutcome(end->result, job);
}

batch::HostOutcome GuiBatchHost::systemCheck(const QString& p1)
{
    // The names come from the server (the organisation number), so they are found here, off the UI thread;
    // the window runs the same check as without a display and stays open until the operator closes it.
    batch::SistemNames names;
    try {
        names = batch::sistemNames(m_session, p1, m_state.currReportDir);
    } catch (const db::OraError& e) {
        return batch::HostOutcome::failure(e.message());
    }
    if (!names.ok)
        return batch::HostOutcome::failure(names.message);
    auto end = std::make_shared<WindowEnd<batch::HostOutcome>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmSysCheck::openAutomatic(main.osOracle(), main.state(), names.reportName, names.copyName, &main,
                                   [end](const batch::HostOutcome& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    return end->result;
}

batch::HostOutcome GuiBatchHost::showLog(const QString& kind)
{
    // The viewer reads this month's log on its first activation and stays open until it is closed.
    auto end = std::make_shared<WindowEnd<batch::HostOutcome>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmVexaLog::openAutomatic(main.osOracle(), main.state(), kind, &main,
                                  [end](const batch::HostOutcome& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    return end->result;
}

batch::HostOutcome GuiBatchHost::refreshTables(const QString& file)
{
    // The window stays open with its results; the run waits for the end of the script run, not of the
    // window, so that the close timer can never end the program half-way through a refresh.
    auto end = std::make_shared<WindowEnd<structure::RefreshScriptResult>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmRefresh::openAutomatic(
            main.osOracle(), main.state(), file, &main,
            [end](const structure::RefreshScriptResult& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    return batch::refreshOutcome(end->result);
}

batch::HostOutcome GuiBatchHost::checkTables(const QString& owner, const QString& filter, bool cascade)
{
    // Emptying INVALID_ROWS commits what is open, and nobody is asked in a batch run: open work refuses.
    // The window closes itself after a clean run and otherwise stays open on what failed; the run waits for
    // the end of the validation, not of the window.
    auto end = std::make_shared<WindowEnd<structure::ValidationResult>>();
    QString refused;
    const bool opened = onUi([&](TfmMain& main) {
        const shell::OpenTransactions open =
            shell::openTransactions(main.osOracle(), main.transactionHolders());
        if (open.any()) {
            QStringList names;
            if (open.mainSession)
                names << tr("the main session");
            for (shell::TransactionHolder* h : open.windows)
                names << h->holderName();
            refused = batch::openWorkRefusal(names);
            return;
        }
        TfmValiStru::openAutomatic(
            main.osOracle(), main.state(), owner, filter, cascade, &main,
            [end](const structure::ValidationResult& r) { end->finish(r, std::nullopt); });
    });
    if (!refused.isEmpty()) {
        showError(refused);
        return batch::HostOutcome::failure(refused);
    }
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    return batch::checkTablesOutcome(end->result);
}

batch::HostOutcome GuiBatchHost::runSqlFile(const QString& p1)
{
    // The names are found here, on the run's worker; the window runs the file on its own worker, closes
    // itself after a clean run and stays open with the log after a failure.
    const batch::SqlFilePlan plan = batch::planSqlFile(m_session, m_state, p1);
    if (!plan.ok)
        return batch::HostOutcome::failure(plan.message);
    auto end = std::make_shared<WindowEnd<worksheet::SqlFileResult>>();
    const bool opened = onUi([&](TfmMain& main) {
        TfmSQLPart::openAutomatic(main.osOracle(), main.state(), plan.request, &main,
                                  [end](const worksheet::SqlFileResult& r) { end->finish(r, std::nullopt); });
    });
    if (!opened || !end->wait([this] { return stopped(); }))
        return stoppedOutcome();
    return batch::sqlFileOutcome(end->result, plan.request.logFile);
}

bool GuiBatchHost::askStopForUnrestrictedSessions(const QString& question)
{
    // Nobody can answer once the run is stopped: give the database free, as without a display.
    bool stop = true;
    onUi([&](TfmMain& main) { stop = Messenger::current().question(&main, question); });
    return stop;
}

batch::HostOutcome GuiBatchHost::switchLargeRB(bool online, const QString& segment)
{
    // The base moves the mark only when the switch was made; otherwise the menu keeps what it shows.
    if (!onUi([this](TfmMain& main) { m_largeRBMenuChecked = main.m_mmActivateLargeRB->isChecked(); }))
        return stoppedOutcome();
    const batch::HostOutcome outcome = SessionBatchHost::switchLargeRB(online, segment);
    const bool checked = m_largeRBMenuChecked;
    onUi([checked](TfmMain& main) { main.m_mmActivateLargeRB->setChecked(checked); });
    return outcome;
}

batch::ProcessOutcome GuiBatchHost::runLoader(const QString& program, const QStringList& arguments)
{
    return batch::runProcess(program, arguments, m_call ? &m_call->stopFlag() : nullptr);
}

void GuiBatchHost::showError(const QString& message)
{
    onUi([&message](TfmMain& main) { Messenger::current().error(&main, message); });
}

void GuiBatchHost::showWarning(const QString& message)
{
    onUi([&message](TfmMain& main) {
        main.statusBar()->showMessage(
            QCoreApplication::translate("vexa::batch::BatchHost", "warning: %1").arg(message));
    });
}

void GuiBatchHost::commandFinished(const batch::CommandReport& report)
{
    // Only the masked text of the command is shown.
    onUi([&report](TfmMain& main) { main.statusBar()->showMessage(report.text); });
}

} // namespace vexa::ui
