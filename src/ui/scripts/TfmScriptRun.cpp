// Execution of stored statements and the automatic mode of the script window.

#include "TfmScript.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/scripts/ScriptLoader.h"
#include "core/scripts/ScriptRunner.h"
#include "core/shell/AppState.h"
#include "ui/dialogs/IDialogs.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace vexa::ui {

scripts::RunOptions TfmScript::runOptions() const
{
    scripts::RunOptions o = scripts::runOptionsOf(
        m_state, connectedOwner(), m_edDir->text().isEmpty() ? m_state.currentScriptDir : m_edDir->text());
    o.breakOnError = m_cbBreakOnError->isChecked();
    o.threadMode = m_cbThread->isChecked();
    return o;
}

bool TfmScript::isRunning() const
{
    return m_worker->isRunning();
}

void TfmScript::startWorker(SessionWorker::Job job)
{
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), &m_session);
    // Below the UI thread, so that the window keeps painting and hears Stop.
    m_worker->start(session, std::move(job), true);
}

void TfmScript::beginRunLayout()
{
    // The run layout; the list is unbound while the worker owns the session's attention.
    m_model->setQuery(nullptr);
    setListLayout(false);
    for (QLabel* l : {m_lbCurrent, m_lbScriptNumber, m_lbErrors, m_lbToExecute})
        l->clear();
    m_meRunning->clear();
    m_btStop->setEnabled(true);
    enDisButtons(false);
    {
        const QSignalBlocker block(m_cbShowType);
        m_cbShowType->setCurrentIndex(0);
    }
    setCursor(Qt::BusyCursor);
}

scripts::RunProgress TfmScript::runProgress(SessionWorker::Call& call)
{
    // The engine calls these on the worker; the labels are set on the UI thread.
    scripts::RunProgress progress;
    progress.started = [this, &call](int toExecute) {
        call.post([this, toExecute] { m_lbToExecute->setNum(toExecute); });
    };
    progress.statementStarting = [this, &call](int processed, int counter, const QString& text) {
        call.post([this, processed, counter, text] {
            m_meRunning->setPlainText(text);
            m_lbCurrent->setNum(processed);
            m_lbScriptNumber->setNum(counter);
        });
    };
    progress.statementFinished = [this, &call](int, int failures, const scripts::StatementOutcome&) {
        call.post([this, failures] { m_lbErrors->setNum(failures); });
    };
    return progress;
}

void TfmScript::spExecAllScriptClick()
{
    if (isRunning())
        return;
    scripts::RunFilters filters = currentFilters();
    if (filters.scriptName.isEmpty())
        filters.scriptName = m_cbAllScripts->currentText().toUpper();
    const scripts::RunOptions options = runOptions();
    beginRunLayout();

    startWorker([this, filters, options](SessionWorker::Call& call) -> std::function<void()> {
        const scripts::RunResult result =
            scripts::runAll(call.session(), filters, options, runProgress(call), call.stopFlag());
        return [this, result] { runFinished(result); };
    });
}

void TfmScript::runFinished(const scripts::RunResult& result)
{
    using End = scripts::RunResult::End;
    m_lbCurrent->setNum(result.processed);
    m_lbErrors->setNum(result.failures);
    setListLayout(true);
    enDisButtons(true);
    try {
        if (m_session.isConnected())
            m_session.commit();
    } catch (const db::OraError&) {
        // Every statement's record was committed by the run itself; a failure here changes nothing of it.
    }
    // After a lost connection the list cannot be read; the run's own message says what happened. Otherwise
    // the list shows the script's rows with their new states (the "not executed" view the run used would
    // hide the statement that failed), and the statement that stopped the run is the current row, with its
    // error below.
    // The run counts as finished for those waiting on it once the list shows its outcome.
    const bool refreshing = m_session.isConnected();
    if (refreshing) {
        {
            const QSignalBlocker block(m_cbShowType);
            m_cbShowType->setCurrentIndex(m_cbShowType->count() - 1);
        }
        refreshStatements([this, counter = result.failedCounter] {
            if (counter > 0)
                showStatement(counter);
            Q_EMIT executionFinished();
        });
    }

    const bool failed = result.pExecuteScriptNapaka();
    m_state.pExecuteScriptNapaka = failed;
    switch (result.end) {
    case End::Completed:
    case End::StoppedByUser:
        if (result.failures > 0) {
            m_pAuto = false;
            messenger().error(this, m_nizNeuspesno);
        } else if (!m_pAuto) {
            messenger().information(this, m_nizUspesno);
        }
        m_edName->clear();
        break;
    case End::StoppedOnError:
        m_pNapaka = true;
        m_pAuto = false;
        if (m_cbMess->isChecked())
            showBreakDialog(result.failedStatement, result.message);
        break;
    case End::ConnectionLost:
    case End::Failed:
        m_pAuto = false;
        messenger().error(this, result.message);
        break;
    }
    if (m_pAuto && !failed)
        m_tiClose->start();
    if (!refreshing)
        Q_EMIT executionFinished();
}

void TfmScript::showBreakDialog(const QString& statement, const QString& serverMessage)
{
    QString text = m_texts.nizError + QStringLiteral(":\r\n\r\n") + statement;
    if (!serverMessage.isEmpty())
        text += QStringLiteral("\r\n\r\n") + serverMessage;
    if (m_hooks.errorDialog)
        m_hooks.errorDialog(this, text);
    else
        MessageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::Yes, 0, this);
}

void TfmScript::spExecOneClick()
{
    if (isRunning())
        return;
    const int row = currentRow();
    const scripts::StoredStatement st = statementAt(row);
    if (st.scriptName.isEmpty())
        return;
    const scripts::RunOptions options = runOptions();
    enDisButtons(false);
    setCursor(Qt::BusyCursor);
    startWorker([this, st, options, row](SessionWorker::Call& call) -> std::function<void()> {
        const scripts::StatementOutcome outcome = scripts::execScript(call.session(), st, options);
        return [this, outcome, row] { execOneFinished(outcome, row); };
    });
}

void TfmScript::execOneFinished(const scripts::StatementOutcome& outcome, int row)
{
    enDisButtons(true);
    unsetCursor();
    if (!outcome.message.isEmpty())
        // A lost connection (the statement's outcome is unknown) or a record that could not be written.
        messenger().error(this, m_nizEnaNeUspesno + QStringLiteral("\r\n\r\n") + outcome.message);
    else if (outcome.ok)
        messenger().information(this, m_nizEnaUspesno);
    else
        messenger().error(this, m_nizEnaNeUspesno);
    try {
        if (m_session.isConnected())
            m_session.commit();
    } catch (const db::OraError&) {
        // The outcome was committed with the statement's row already.
    }
    // Read the list again so the row shows its new status, and stay on it.
    m_zadnjaSkripta.clear();
    auto stayOnRow = [this, row] {
        if (row >= 0 && row < m_model->rowCount())
            m_dbgSkripte->setCurrentIndex(m_model->index(row, 0));
        Q_EMIT executionFinished();
    };
    if (m_session.isConnected())
        refreshStatements(stayOnRow);
    else
        stayOnRow();
}

void TfmScript::btStopClick()
{
    m_worker->breakCall();
}

// ---- Automatic mode --------------------------------------------------------------------------------------

void TfmScript::setAutomatic(const QString& scriptName, const QString& scriptDir)
{
    showPage(Page::File);
    m_edName->setText(scriptName);
    m_state.currentScript = scriptName;
    m_cbAllScripts->setEditText(scriptName);
    m_edDir->setText(scriptDir);
    m_pAuto = true;
}

TfmScript* TfmScript::openAutomatic(db::Session& session, shell::AppState& state,
                                    const shell::SharedTexts& texts, Hooks hooks, const QString& scriptName,
                                    const QString& scriptDir, QWidget* parent, AutomaticEnd finished)
{
    auto* w = new TfmScript(session, state, texts, std::move(hooks), {}, parent);
    w->setAutomatic(scriptName, scriptDir);
    // What the run did outlives the window, which frees itself on close; until the run has ended it is a
    // failure, so that a window that goes early never reports a success.
    auto result = std::make_shared<scripts::AutomaticRunResult>();
    w->m_automaticResult = result;
    if (finished)
        connect(w, &QObject::destroyed, [result, finished = std::move(finished)] { finished(*result); });
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

QString TfmScript::resumeQuestion(const scripts::StoredCounts& counts) const
{
    return tr("The script %1 is stored, but its run did not finish: %2 of %3 statements not executed, %4 "
              "failed.\n\nResume it now (run the statements not executed)?")
        .arg(m_state.currentScript)
        .arg(counts.notExecuted)
        .arg(counts.total)
        .arg(counts.failed);
}

void TfmScript::startAutomatic()
{
    if (!m_pAuto || isRunning())
        return;
    // The SCRIPT command is decided by the same engine as in the run without a display; this window runs
    // it on its worker and shows what it did.
    scripts::AutomaticRunRequest request;
    request.scriptName = m_edName->text();
    request.folder = m_edDir->text();
    request.breakOnError = m_cbBreakOnError->isChecked();
    request.threadMode = m_cbThread->isChecked();

    showPage(Page::Statements);
    beginRunLayout();
    // The engine works on its own copy of the shared state: the UI thread may read the state meanwhile.
    auto state = std::make_shared<shell::AppState>(m_state);
    startWorker([this, state, request](SessionWorker::Call& call) -> std::function<void()> {
        scripts::AutomaticRunHooks hooks;
        hooks.progress = runProgress(call);
        hooks.stop = &call.stopFlag();
        // The question is the operator's: asked on the UI thread while the run waits for the answer.
        hooks.askResume = [this, &call](const scripts::StoredCounts& counts) {
            bool resume = false;
            call.runOnReceiver(
                [this, &resume, &counts] { resume = messenger().question(this, resumeQuestion(counts)); });
            return resume;
        };
        const scripts::AutomaticRunResult result =
            scripts::runScriptAutomatically(call.session(), *state, request, hooks);
        return [this, state, result] {
            m_state.currLastVer = state->currLastVer;
            automaticFinished(result);
        };
    });
}

void TfmScript::automaticFinished(const scripts::AutomaticRunResult& result)
{
    using Outcome = scripts::AutomaticRunResult::Outcome;
    if (m_automaticResult)
        *m_automaticResult = result;
    m_state.currentScript = result.name;
    m_edName->setText(result.name);
    m_cbAllScripts->setEditText(result.name);
    if (result.outcome == Outcome::Ran) {
        postaviSkripte();
        m_cbAllScripts->setEditText(result.name);
        updateLastVersion();
    }
    if (result.hasRun()) {
        runFinished(result.run);
    } else {
        setListLayout(true);
        enDisButtons(true);
        unsetCursor();
        if (m_session.isConnected() && result.stored.total + result.storedNow > 0)
            btRefreshClick();
    }
    m_state.pExecuteScriptNapaka = !result.ok;
    // A warning (the file differs from the stored statements) is the caller's to show: a message box here
    // would hold an unattended run until somebody came to close it.
    if (result.outcome == Outcome::AlreadyApplied) {
        m_tiClose->start();
    } else if (!result.ok && !(result.hasRun() && result.run.pExecuteScriptNapaka())) {
        // A failure the run's own end has not shown: the command's message says what and why.
        m_tiClose->stop();
        m_pAuto = false;
        messenger().error(this, result.message);
    }
}

} // namespace vexa::ui
