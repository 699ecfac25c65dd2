#pragma once

#include "core/batch/SessionBatchHost.h"
#include "ui/common/SessionWorker.h"

#include <QPointer>
#include <functional>

namespace vexa::ui {

class TfmMain;

// The batch run of the desktop program. The runner runs on the main window's batch worker (a
// SessionWorker job on the main session); this host carries out its steps there: the session's own work
// (restricted session, large rollback segment, version check, the errors' recompile, the loader) on the
// worker, and what needs a window (the logon, the script window, the errors window, questions, messages,
// the menu's check mark, the status bar) on the UI thread, while the worker waits for it in short slices.
// The UI thread never waits for the run.
//
// State: the run works on its own copy of the shared state (`jobState`). Each step on the UI thread first
// gives the main window that copy and takes the main window's state back when it ends, so that the
// windows read and change the state as they do in interactive use, and the two threads never touch the
// same state at once.
//
// Lifetime rules: the host is made on the UI thread and then used only by the job, which owns it together
// with `jobState`. It reaches the main window only inside a step on the UI thread, and only while the
// window exists; after the job was cancelled (the main window closes) or the window has gone, no further
// step reaches the UI and each one reports a failure, so the runner ends at its next command. The main
// session must outlive the job: the main window waits for the jobs on it before destroying it
// (SessionWorker::waitForJobsOn), and leaves it alone should one still run.
class GuiBatchHost : public batch::SessionBatchHost {
public:
    GuiBatchHost(TfmMain& main, shell::AppState& jobState);

    // The job's view of its worker; set by the job before the run, cleared after it.
    void setCall(const SessionWorker::Call* call) { m_call = call; }

    batch::HostOutcome logon(bool automatic, bool saveLogin) override;
    void collapseMainWindow() override;
    batch::HostOutcome runScript(const QString& scriptName, const QString& folder) override;
    batch::HostOutcome recompileInvalidObjects(const QString& owner) override;
    batch::HostOutcome grantRights(const QString& owner, const QString& grantee) override;
    batch::HostOutcome checkVersions(const QString& file, const QString& owner,
                                     const QString& types) override;
    batch::HostOutcome compareStructures(const QString& source, const QString& current,
                                         const QString& differences) override;
    batch::HostOutcome systemCheck(const QString& p1) override;
    batch::HostOutcome showLog(const QString& kind) override;
    batch::HostOutcome refreshTables(const QString& file) override;
    // CHECK_TABLES: the validation window in automatic mode; the run waits for the end of the validation.
    batch::HostOutcome checkTables(const QString& owner, const QString& filter, bool cascade) override;
    // IZVEDISQL: the worksheet-script window in automatic mode, modally; the run waits until it has gone.
    batch::HostOutcome runSqlFile(const QString& p1) override;
    bool askStopForUnrestrictedSessions(const QString& question) override;
    batch::HostOutcome switchLargeRB(bool online, const QString& segment) override;
    batch::ProcessOutcome runLoader(const QString& program, const QStringList& arguments) override;
    void showError(const QString& message) override;
    // In the status bar: the run goes on, and nobody has to close a box for it.
    void showWarning(const QString& message) override;
    void commandFinished(const batch::CommandReport& report) override;

private:
    // Runs `fn` on the UI thread with the main window holding the run's state, and takes the state back.
    // False when it did not run: the run was stopped or the main window has gone.
    bool onUi(const std::function<void(TfmMain&)>& fn);
    bool stopped() const;
    batch::HostOutcome stoppedOutcome() const;

    QPointer<TfmMain> m_main; // read on the UI thread only
    const SessionWorker::Call* m_call = nullptr;
};

} // namespace vexa::ui
