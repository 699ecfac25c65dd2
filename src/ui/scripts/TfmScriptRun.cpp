// Execution of stored statements and the automatic mode of the script window.

#include "TExecSqlThread.h"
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
#include <QEventLoop>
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

void TfmScript::startWorker(std::function<void()> job)
{
    m_running = true;
    auto* thread = new TExecSqlThread(std::move(job));
    m_thread = thread;
    thread->start();
}

void TfmScript::beginRunLayout()
{
    // The run layout; the list is unbound while the worker owns the session's attention.
    m_model->setQuery(nullptr);
    setListLayout(false);
    for (QLabel* l : {m_lbCurrent, m_lbScriptNumber, m_lbErrors, m_lbToExecute})
        l->clear();
    m_meRunning->clear();
    m_konec = false;
    m_btStop->setEnabled(true);
    enDisButtons(false);
    {
        const QSignalBlocker block(m_cbShowType);
        m_cbShowType->setCurrentIndex(0);
    }
    setCursor(Qt::BusyCursor);
}

scripts::RunProgress TfmScript::runProgress()
{
    // The engine calls these on the worker; the labels are set on the UI thread.
    scripts::RunProgress progress;
    progress.started = [this](int toExecute) {
        QMetaObject::invokeMethod(
            this, [this, toExecute] { m_lbToExecute->setNum(toExecute); }, Qt::QueuedConnection);
    };
    progress.statementStarting = [this](int processed, int counter, const QString& text) {
        QMetaObject::invokeMethod(
            this,
            [this, processed, counter, text] {
                m_meRunning->setPlainText(text);
                m_lbCurrent->setNum(processed);
                m_lbScriptNumber->setNum(counter);
            },
            Qt::QueuedConnection);
    };
    progress.statementFinished = [this](int, int failures, const scripts::StatementOutcome&) {
        QMetaObject::invokeMethod(
            this, [this, failures] { m_lbErrors->setNum(failures); }, Qt::QueuedConnection);
    };
    return progress;
}

void TfmScript::spExecAllScriptClick()
{
    if (m_running)
        return;
    scripts::RunFilters filters = currentFilters();
    if (filters.scriptName.isEmpty())
        filters.scriptName = m_cbAllScripts->currentText().toUpper();
    const scripts::RunOptions options = runOptions();
    beginRunLayout();
    const scripts::RunProgress progress = runProgress();

    db::Session* session = &m_session;
    startWorker([this, session, filters, options, progress] {
        const scripts::RunResult result = scripts::runAll(*session, filters, options, progress, m_konec);
        QMetaObject::invokeMethod(
            this, [this, result] { runFinished(result); }, Qt::QueuedConnection);
    });
}

void TfmScript::runFinished(const scripts::RunResult& result)
{
    using End = scripts::RunResult::End;
    m_running = false;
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
    // After a lost connection the list cannot be read; the run's own message says what happened.
    if (m_session.isConnected())
        btRefreshClick();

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
            showBreakDialog(result.failedStatement);
        break;
    case End::ConnectionLost:
    case End::Failed:
        m_pAuto = false;
        messenger().error(this, result.message);
        break;
    }
    if (m_pAuto && !failed)
        m_tiClose->start();
    Q_EMIT executionFinished();
}

void TfmScript::showBreakDialog(const QString& statement)
{
    const QString text = m_texts.nizError + QStringLiteral(":\r\n\r\n") + statement;
    if (m_hooks.errorDialog)
        m_hooks.errorDialog(this, text);
    else
        MessageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::Yes, 0, this);
}

void TfmScript::spExecOneClick()
{
    if (m_running)
        return;
    const int row = currentRow();
    const scripts::StoredStatement st = statementAt(row);
    if (st.scriptName.isEmpty())
        return;
    const scripts::RunOptions options = runOptions();
    enDisButtons(false);
    setCursor(Qt::BusyCursor);
    db::Session* session = &m_session;
    startWorker([this, session, st, options, row] {
        const scripts::StatementOutcome outcome = scripts::execScript(*session, st, options);
        QMetaObject::invokeMethod(
            this, [this, outcome, row] { execOneFinished(outcome, row); }, Qt::QueuedConnection);
    });
}

void TfmScript::execOneFinished(const scripts::StatementOutcome& outcome, int row)
{
    m_running = false;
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
    if (m_session.isConnected())
        btRefreshClick();
    if (row >= 0 && row < m_model->rowCount())
        m_dbgSkripte->setCurrentIndex(m_model->index(row, 0));
    Q_EMIT executionFinished();
}

void TfmScript::btStopClick()
{
    m_konec = true;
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

scripts::AutomaticRunResult TfmScript::runAutomatic(db::Session& session, shell::AppState& state,
                                                    const shell::SharedTexts& texts, Hooks hooks,
                                                    const QString& scriptName, const QString& scriptDir,
                                                    QWidget* parent)
{
    auto* w = new TfmScript(session, state, texts, std::move(hooks), {}, parent);
    w->setAutomatic(scriptName, scriptDir);
    // The window frees itself on close; what it did outlives it here.
    auto result = std::make_shared<scripts::AutomaticRunResult>();
    w->m_automaticResult = result;
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
    return *result;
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
    if (!m_pAuto || m_running)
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
    scripts::AutomaticRunHooks hooks;
    hooks.progress = runProgress();
    hooks.stop = &m_konec;
    hooks.askResume = [this](const scripts::StoredCounts& counts) {
        bool resume = false;
        QMetaObject::invokeMethod(
            this, [this, &resume, counts] { resume = messenger().question(this, resumeQuestion(counts)); },
            Qt::BlockingQueuedConnection);
        return resume;
    };
    // The engine works on its own copy of the shared state: the UI thread may read the state meanwhile.
    auto state = std::make_shared<shell::AppState>(m_state);
    db::Session* session = &m_session;
    startWorker([this, session, state, request, hooks] {
        const scripts::AutomaticRunResult result =
            scripts::runScriptAutomatically(*session, *state, request, hooks);
        QMetaObject::invokeMethod(
            this,
            [this, state, result] {
                m_state.currLastVer = state->currLastVer;
                automaticFinished(result);
            },
            Qt::QueuedConnection);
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
        m_running = false;
        setListLayout(true);
        enDisButtons(true);
        unsetCursor();
        if (m_session.isConnected() && result.stored.total + result.storedNow > 0)
            btRefreshClick();
    }
    m_state.pExecuteScriptNapaka = !result.ok;
    if (!result.warning.isEmpty())
        messenger().information(this, result.warning);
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
