// The runs of the refresh window: a block from the controls, a script, the transaction's end and closing.

#include "StructureUi.h"
#include "TfmRefresh.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/SessionWorker.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace vexa::ui {

namespace {

// Hands what a run reports to the window on its thread; dropped once the window has gone.
class PostingSink : public structure::RefreshScriptSink {
public:
    // The sink keeps a reference to the worker's call, so it may only live as long as that call.
    // In startRun it sits on the worker lambda's stack. Each of the four callbacks is later run
    // through m_call.post.
    PostingSink(
        const SessionWorker::Call& call, std::function<void(const structure::RefreshCounters&)> progress,
        std::function<void(const QString&)> error,
        std::function<void(const structure::RefreshParams&, const QString&)> started,
        std::function<void(const structure::RefreshParams&, const structure::RefreshRunResult&)> ended)
        : m_call(call), m_progress(std::move(progress)), m_error(std::move(error)),
          m_started(std::move(started)), m_ended(std::move(ended))
    {
    }
    void progress(const structure::RefreshCounters& c) override
    {
        // Copies of both the callback and the counters go into the posted job. The job therefore
        // does not depend on the sink still existing when it runs.
        m_call.post([f = m_progress, c] { f(c); });
    }
    void errorLine(const QString& line) override
    {
        m_call.post([f = m_error, line] { f(line); });
    }
    void blockStarted(const structure::RefreshParams& p, const QString& block) override
    {
        m_call.post([f = m_started, p, block] { f(p, block); });
    }
    void blockEnded(const structure::RefreshParams& p, const structure::RefreshRunResult& r) override
    {
        m_call.post([f = m_ended, p, r] { f(p, r); });
    }

private:
    // This is a reference, not a copy: it is valid only while the worker call that built the sink
    // is still in progress.
    const SessionWorker::Call& m_call;
    std::function<void(const structure::RefreshCounters&)> m_progress;
    std::function<void(const QString&)> m_error;
    std::function<void(const structure::RefreshParams&, const QString&)> m_started;
    std::function<void(const structure::RefreshParams&, const structure::RefreshRunResult&)> m_ended;
};

} // namespace

// Reports the window's own flag set by setRunning, not the worker's state. A commit or rollback in
// endTransaction counts as running too.
bool TfmRefresh::running() const
{
    return m_running;
}

// The Start button turns into Stop, so the same button breaks a run. Create, Preview and Run
// script are disabled so no second run can start. Commit and Rollback are only switched off here;
// only endRun and endTransaction turn them back on, because they know whether a transaction is
// open.
void TfmRefresh::setRunning(bool on)
{
    m_running = on;
    m_btStart->setText(on ? QStringLiteral("Stop") : QStringLiteral("&Start refreshing"));
    for (QPushButton* b : {m_btCreate, m_btPreview, m_btRunScript})
        b->setEnabled(!on);
    if (on) {
        m_btCommit->setEnabled(false);
        m_btRollback->setEnabled(false);
    }
}

void TfmRefresh::btStartClick()
{
    // While a run is on, this button acts as Stop, and a click never starts a second run.
    if (m_running) {
        // Breaks the block: the server undoes what it changed.
        m_worker->breakCall();
        return;
    }
    runFromControls(false);
}

void TfmRefresh::btCreateClick()
{
    // Create only generates the block text and shows it; nothing is executed.
    if (!m_running)
        runFromControls(true);
}

void TfmRefresh::btPreviewClick()
{
    if (m_running)
        return;
    const structure::RefreshParams p = params();
    // The second argument says whether a unique key was given. An empty message means every
    // precondition holds, and only then does the preview go on.
    const QString missing = structure::refreshPreconditionMessage(p, !p.uniqueKey.isEmpty());
    if (!missing.isEmpty()) {
        messenger().error(this, missing);
        return;
    }
    // Queries only, on the main session: the refresh session stays free for a run.
    m_calls->run(
        [this, p](db::Session& s) -> std::function<void()> {
            const structure::GeneratedRefresh g =
                structure::generateRefreshBlock(p, structure::readRefreshDictionary(s, p));
            // If the block cannot be generated, the preview query is never run.
            if (!g.ok)
                return [this, message = g.message] { messenger().error(this, message); };
            const structure::RefreshPreview r = structure::previewRefresh(s, g.preview);
            return [this, r] {
                if (r.ok)
                    messenger().information(this, r.text());
                else
                    messenger().error(this, r.message);
            };
        },
        [this](const QString& m) { messenger().error(this, m); });
}

// With generateOnly the block text is generated and put on the SQL page. Otherwise it is generated
// and executed on the refresh session through startRun.
void TfmRefresh::runFromControls(bool generateOnly)
{
    // The commit state of any earlier block is forgotten, so this run starts uncommitted.
    commitStat = false;
    structure::RefreshParams p = params();
    const QString missing = structure::refreshPreconditionMessage(p, !p.uniqueKey.isEmpty());
    if (!missing.isEmpty()) {
        messenger().error(this, missing);
        return;
    }
    if (generateOnly) {
        m_calls->run(
            [this, p](db::Session& s) -> std::function<void()> {
                const structure::GeneratedRefresh g =
                    structure::generateRefreshBlock(p, structure::readRefreshDictionary(s, p));
                return [this, g] {
                    if (!g.ok) {
                        messenger().error(this, g.message);
                        return;
                    }
                    m_meSQLBlock->setPlainText(g.text);
                    m_pages->setCurrentIndex(PageSqlBlock);
                };
            },
            [this](const QString& m) { messenger().error(this, m); });
        return;
    }
    // A run always sets pipe, while Create uses the controls' values unchanged.
    p.pipe = true;
    // The procedure option survives only with a name. A blank or whitespace name such as "  "
    // trims to empty and turns it off.
    p.procedure = p.procedure && !p.procedureName.trimmed().isEmpty();
    // Clearing runScript makes endRun show the errors page and not the script errors page.
    runScript = false;
    m_meErrors->clear();
    startRun([this, p](db::Session& main, db::Session& refresh, structure::RefreshScriptSink& sink,
                       const std::atomic_bool& stop) -> std::function<void()> {
        structure::GeneratedRefresh g;
        // A dictionary or generation error is caught here, so its message is kept in g and
        // reported by the branch below rather than escaping to startRun.
        try {
            g = structure::generateRefreshBlock(p, structure::readRefreshDictionary(main, p));
        } catch (const db::OraError& e) {
            g.message = e.message();
        }
        // On failure the block is never started; the closure clears the state label and shows the
        // message.
        if (!g.ok)
            return [this, g] {
                m_lbState->clear();
                messenger().error(this, g.message);
            };
        // blockStarted comes before the run and blockEnded after it. The window therefore shows
        // the block and RUNNING first, then the result, even when the run fails.
        sink.blockStarted(p, g.text);
        const structure::RefreshRunResult r = structure::runRefreshBlock(refresh, main, g.text, &sink, &stop);
        sink.blockEnded(p, r);
        // An empty function is returned because blockEnded has already reported the result.
        // startRun tests for empty before calling it.
        return {};
    });
}

void TfmRefresh::runScriptFile(const QString& path)
{
    if (m_running)
        return;
    m_meErrors->clear();
    m_meScriptErrors->clear();
    // The script errors tab stays hidden unless this run produces script errors.
    m_pages->setTabVisible(PageScriptErrors, false);
    runScript = true;
    structure::RefreshScriptOptions options;
    // A block starts from the window's defaults; only UPDATE and COMMIT carry over between blocks.
    options.defaults.update = m_cbUpdate->isChecked();
    options.defaults.saveErrors = m_cbSaveErrors->isChecked();
    // The commit state of the last block ended carries into the script's first block.
    options.defaults.commit = commitStat;
    startRun([this, path, options](db::Session& main, db::Session& refresh,
                                   structure::RefreshScriptSink& sink,
                                   const std::atomic_bool& stop) -> std::function<void()> {
        const structure::RefreshScriptResult r =
            structure::runRefreshScriptFile(refresh, main, path, options, &sink, &stop);
        return [this, r] {
            // The result is kept in m_lastScript before scriptRunEnded is emitted, so a receiver
            // can already read it.
            m_lastScript = r;
            if (!r.scriptErrors.isEmpty()) {
                m_meScriptErrors->setPlainText(r.scriptErrors.join(QLatin1Char('\n')));
                m_pages->setTabVisible(PageScriptErrors, true);
            }
            Q_EMIT scriptRunEnded(r);
        };
    });
}

// The window is marked running and the worker is started on the main session without owning it. A
// PostingSink is built for the window and the work is called with both sessions and the stop flag.
// The refresh session is then asked whether it still holds a transaction, and that answer goes to
// endRun on the window's thread.
void TfmRefresh::startRun(RunWork work)
{
    setRunning(true);
    // The copied shared pointer keeps the refresh session alive for the worker even if m_refresh
    // is replaced meanwhile.
    const std::shared_ptr<db::Session> refresh = m_refresh;
    db::Session* main = &m_session;
    m_worker->start(unownedSession(m_session), [this, refresh, main, work](SessionWorker::Call& call) {
        PostingSink sink(
            call, [this](const structure::RefreshCounters& c) { showProgress(c); },
            [this](const QString& line) {
                // The server's message starts on a line of its own.
                m_meErrors->appendPlainText(
                    QString(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            },
            [this](const structure::RefreshParams&, const QString& block) {
                m_meSQLBlock->setPlainText(block);
                m_lbState->setText(QStringLiteral("RUNNING"));
                // commitStat is false while a block runs and takes the block's commit flag when it
                // ends.
                commitStat = false;
            },
            [this](const structure::RefreshParams& p, const structure::RefreshRunResult& r) {
                // The commit flag is taken whether the block succeeded or failed.
                commitStat = p.commit;
                if (r.ok) {
                    m_lbState->setText(QStringLiteral("ENDED"));
                    return;
                }
                m_lbState->setText(QStringLiteral("ERROR"));
                // On failure, the lines built from the destination table and the server message
                // are appended to the errors text.
                for (const QString& line : structure::refreshFailureLines(p.destTable, r.message))
                    m_meErrors->appendPlainText(line);
            });
        std::function<void()> shown;
        // An OraError thrown by the work becomes a message box for the window instead of leaving
        // the worker. Other exception types are not caught here.
        try {
            shown = work(*main, *refresh, sink, call.stopFlag());
        } catch (const db::OraError& e) {
            const QString message = e.message();
            shown = [this, message] { messenger().error(this, message); };
        }
        // If asking the session fails, the transaction counts as closed, so Commit and Rollback
        // stay disabled.
        bool open = false;
        try {
            open = refresh->isConnected() && refresh->inTransaction();
        } catch (const db::OraError&) {
        }
        // The work's own message is shown first; endRun runs after it in every case.
        return std::function<void()>([this, shown, open] {
            if (shown)
                shown();
            endRun(open);
        });
    });
}

// Counters stay visible while a transaction is open, so the user sees what a commit would keep.
// They are cleared only once nothing is pending.
void TfmRefresh::endRun(bool open)
{
    setRunning(false);
    m_openTransaction = open;
    m_btCommit->setEnabled(open);
    m_btRollback->setEnabled(open);
    if (!open) {
        for (QLabel* l : {m_lbCounter, m_lbUpdated, m_lbInserted, m_lbDeleted})
            l->clear();
    }
    // A script run with script errors lands on their page; any other run lands on the errors page.
    if (runScript && !m_meScriptErrors->toPlainText().isEmpty())
        m_pages->setCurrentIndex(PageScriptErrors);
    else
        showErrorsPage();
    Q_EMIT runEnded();
}

void TfmRefresh::btCommitClick()
{
    endTransaction(true);
}

void TfmRefresh::btRollbackClick()
{
    endTransaction(false);
}

void TfmRefresh::endTransaction(bool commit)
{
    // Does nothing during a run or when no transaction is open, so a double click cannot commit
    // twice.
    if (m_running || !m_openTransaction)
        return;
    setRunning(true);
    const std::shared_ptr<db::Session> refresh = m_refresh;
    m_worker->start(refresh, [this, refresh, commit](SessionWorker::Call&) {
        QString failure;
        // open starts as true: if commit or rollback throws, the transaction is treated as still
        // open, and the buttons stay enabled for another try.
        bool open = true;
        try {
            if (commit)
                refresh->commit();
            else
                refresh->rollback();
            // The state is read back from the session rather than assumed closed.
            open = refresh->inTransaction();
        } catch (const db::OraError& e) {
            failure = e.message();
        }
        return std::function<void()>([this, failure, open] {
            setRunning(false);
            m_openTransaction = open;
            m_btCommit->setEnabled(open);
            m_btRollback->setEnabled(open);
            if (!failure.isEmpty())
                messenger().error(this, failure);
            if (!open)
                clearProgress();
            Q_EMIT transactionEnded();
        });
    });
}

void TfmRefresh::closeEvent(QCloseEvent* event)
{
    // A running block is broken and waited for; its server undoes what it changed.
    if (m_worker->isRunning())
        m_worker->finish(5000);
    // Pending calls on the main session are broken before the window goes.
    m_calls->breakCalls();
    bool commit = false;
    // The user is asked only about an open transaction; a yes means commit.
    if (m_openTransaction)
        commit =
            messenger().question(this, QStringLiteral("The refreshed rows are not committed. Commit them?"));
    // The window's session ends after the window; a transaction left open is never committed by the logoff.
    if (!m_worker->isRunning() && m_refresh->isConnected()) {
        const std::shared_ptr<db::Session> refresh = m_refresh;
        const bool open = m_openTransaction, own = m_ownRefreshSession;
        m_worker->start(refresh, [refresh, open, commit, own](SessionWorker::Call&) {
            try {
                // If the user declined, or if the session holds a transaction the window did not
                // know of, it is rolled back. Errors are swallowed so the disconnect below still
                // happens.
                if (open && commit)
                    refresh->commit();
                else if (open || refresh->inTransaction())
                    refresh->rollback();
            } catch (const db::OraError&) {
            }
            // The session is disconnected only when the window owns it; a shared session stays
            // connected.
            if (own)
                refresh->disconnect();
            return std::function<void()>();
        });
    }
    // The close always goes on, whatever the question answered.
    QWidget::closeEvent(event);
}

// The window is created, the script path is stored in runSkripta, and an optional finished
// callback is wired to fire once with the script result.
TfmRefresh* TfmRefresh::openAutomatic(db::Session& session, shell::AppState& state, const QString& file,
                                      QWidget* parent, AutomaticEnd finished,
                                      std::shared_ptr<db::Session> refreshSession)
{
    auto* window = new TfmRefresh(session, state, parent, nullptr, std::move(refreshSession));
    window->runSkripta = file;
    if (finished) {
        // Reported once: when the script run ends, or when the window goes before that.
        auto reported = std::make_shared<bool>(false);
        auto end = std::make_shared<AutomaticEnd>(std::move(finished));
        // The window is the context object, so this connection goes away with the window and
        // cannot fire afterwards.
        connect(window, &TfmRefresh::scriptRunEnded, window,
                [reported, end](const structure::RefreshScriptResult& r) {
                    if (!*reported) {
                        *reported = true;
                        (*end)(r);
                    }
                });
        // With no context object, this fires during the window's destruction. If a result was
        // already reported, it does nothing.
        connect(window, &QObject::destroyed, [reported, end] {
            if (*reported)
                return;
            *reported = true;
            // A default result carrying only this message is what the callback receives when the
            // window goes early.
            structure::RefreshScriptResult r;
            r.message = QStringLiteral("The refresh window was closed before its run ended");
            (*end)(r);
        });
    }
    window->show();
    return window;
}

} // namespace vexa::ui
