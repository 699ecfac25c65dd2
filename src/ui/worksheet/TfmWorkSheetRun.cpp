// Running a statement: the worker threads, their hand-over to the window, and what the window shows after.

#include "EditableResultModel.h"
#include "TfmWorkSheet.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <optional>

namespace vexa::ui {

// What one worker and its window share. The window lets go of it when it closes; the worker keeps the
// session and statement it uses alive until its call is over.
struct WorkSheetJob {
    QMutex mutex;
    TfmWorkSheet* window = nullptr; // guarded by mutex; null once the window has gone
    std::shared_ptr<db::Session> session;
    std::unique_ptr<db::Query> query;         // the grid way
    std::unique_ptr<db::Statement> statement; // the output way
    // True while the worker holds the session for its call: only then may a break reach the session, so
    // that it never breaks another window's call on a shared session.
    std::atomic<bool> holdsSession{false};
    // A break asked for before the call got the session: the statement is not started at all.
    std::atomic<bool> cancelRequested{false};

    // What runs before the statement, under the same hold of the session, so that the window never waits
    // for a session that another window's call is using.
    bool enableOutput = false;
    bool readCounters = false;
    int sid = -1;
    bool readServerTime = false;
    std::optional<worksheet::SessionIo> before;
    db::Value dtOra;
    QString timeError; // the server time could not be read: the statement was not run

    worksheet::RunOutcome outcome;

    // On the worker thread, after the call: queues the completion step on the window's thread.
    static void handOver(const std::shared_ptr<WorkSheetJob>& job)
    {
        QMutexLocker lock(&job->mutex);
        if (TfmWorkSheet* w = job->window)
            QMetaObject::invokeMethod(
                w, [w, job] { w->deloKoncano(job); }, Qt::QueuedConnection);
    }
};

namespace {

db::OraError cancelled()
{
    return db::OraError(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
}

// One call on the session, then the hand-over; the thread object deletes itself when it has finished.
class TWorkSheetThread : public QThread {
public:
    explicit TWorkSheetThread(std::shared_ptr<WorkSheetJob> job) : m_job(std::move(job))
    {
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }

protected:
    virtual worksheet::RunOutcome work(WorkSheetJob& job) = 0;

    void run() override
    {
        WorkSheetJob& job = *m_job;
        try {
            // Holding the session across the whole call marks it as ours for the break (the session's
            // lock is recursive, so the statement's own calls pass).
            job.session->call([this, &job](db::Backend&) {
                job.holdsSession = true;
                if (job.cancelRequested) {
                    job.outcome = worksheet::failedOutcome(cancelled());
                    return;
                }
                prelude(job);
                if (job.timeError.isEmpty())
                    job.outcome = work(job);
            });
        } catch (const db::OraError& e) {
            job.outcome = worksheet::failedOutcome(e);
        }
        job.holdsSession = false;
        WorkSheetJob::handOver(m_job);
        m_job.reset();
    }

private:
    static void prelude(WorkSheetJob& job)
    {
        db::Session& session = *job.session;
        if (job.enableOutput) {
            try {
                session.enableOutput(100000);
            } catch (const db::OraError&) {
                // Without output capture the statement still runs; its output is just not shown.
            }
        }
        if (job.readCounters)
            job.before = worksheet::readSessionIo(session, job.sid);
        if (job.readServerTime) {
            try {
                job.dtOra = worksheet::readServerTime(session);
            } catch (const db::OraError& e) {
                job.timeError = e.message();
            }
        }
    }

    std::shared_ptr<WorkSheetJob> m_job;
};

class TSelectThread final : public TWorkSheetThread {
public:
    using TWorkSheetThread::TWorkSheetThread;

protected:
    worksheet::RunOutcome work(WorkSheetJob& job) override { return worksheet::openQuery(*job.query); }
};

class TSQLThread final : public TWorkSheetThread {
public:
    using TWorkSheetThread::TWorkSheetThread;

protected:
    worksheet::RunOutcome work(WorkSheetJob& job) override
    {
        return worksheet::executeStatement(*job.statement);
    }
};

} // namespace

void TfmWorkSheet::spExeClick()
{
    if (m_spExe->isChecked() || m_pTipkaF9)
        execute();
    else
        breakStatement();
}

void TfmWorkSheet::releaseExecute()
{
    m_spExe->setChecked(false);
    m_spExe->setToolTip(nizSpExeHint);
}

void TfmWorkSheet::execute()
{
    if (isRunning()) {
        // One statement at a time; the button stays up once a break has been asked for.
        m_spExe->setChecked(!m_breakRequested);
        m_pTipkaF9 = false;
        return;
    }
    if (objectName().isEmpty()) {
        m_messenger.error(this, nizErrThread);
        releaseExecute();
        return;
    }
    m_spExe->setToolTip(nizSpExeHintBreak);
    m_pTipkaF9 = false;
    if (!settlePendingEdits()) {
        releaseExecute();
        return;
    }
    if (m_meWork->text().trimmed().isEmpty()) {
        releaseExecute();
        return;
    }
    m_meError->clear();
    m_spExe->setChecked(true);
    m_meWork->setFocus();
    m_runLines = m_meWork->lines();
    m_prepared = worksheet::prepareStatementText(m_runLines);
    if (m_prepared.text.isEmpty()) {
        releaseExecute();
        return;
    }
    m_class = worksheet::classifyStatement(m_prepared.text);
    if (m_class.gridWay) {
        // A query from the editor is a new base for query by example.
        m_qbeRun.reset();
        m_qbeColumns.clear();
        leaveQbeEntry();
    }
    startRun();
}

void TfmWorkSheet::startRun()
{
    m_lSelect = m_class.lSelect;
    m_lUpdate = m_class.lUpdate;
    m_lDelete = m_class.lDelete;
    m_lInsert = m_class.lInsert;
    m_before.reset();
    m_lError = true;
    m_breakRequested = false;
    setCursor(Qt::BusyCursor);
    if (m_class.gridWay) {
        zadnjiEkran = QStringLiteral("GRID");
        m_model->setQuery(nullptr);
        m_quDynWork.reset();
    } else {
        zadnjiEkran = QStringLiteral("MEMO");
        if (m_mmClearOutput->isChecked())
            m_meOutput->clear();
        else
            m_meOutput->appendLine(QString());
    }
    startWorker(m_class.gridWay);
}

bool TfmWorkSheet::settlePendingEdits()
{
    if (!m_model->hasChanges())
        return true;
    // A new result would drop the changes of this one without a word.
    bool written = false;
    try {
        written = finishOpenWork(m_messenger.question(this, nizComCur));
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
    }
    refreshTransactionButtons();
    return written || !m_model->hasChanges();
}

void TfmWorkSheet::startWorker(bool gridWay)
{
    auto job = std::make_shared<WorkSheetJob>();
    job->window = this;
    if (m_currDataBase == m_tmpDataBase.get())
        job->session = m_tmpDataBase;
    else
        job->session = std::shared_ptr<db::Session>(std::shared_ptr<db::Session>(), m_currDataBase);
    if (gridWay) {
        job->query = std::make_unique<db::Query>(*m_currDataBase);
        job->query->setSql(m_qbeRun ? m_qbeRun->sql : m_class.sql);
        worksheet::bindClassification(*job->query, m_class);
        if (m_qbeRun)
            worksheet::bindQueryByExample(*job->query, *m_qbeRun);
        job->query->setFetchAll(m_mmQueryAll->isChecked());
    } else {
        job->statement = std::make_unique<db::Statement>(*m_currDataBase);
        job->statement->setSql(m_class.sql);
    }
    job->enableOutput = m_mmDbmsOutput->isChecked();
    job->readCounters = m_mmStatistics->isEnabled();
    job->sid = ORACLESid;
    job->readServerTime = !gridWay;
    m_job = job;
    m_currdt.start();
    showElapsed(false);
    m_tiTimer->start();
    QThread* thread =
        gridWay ? static_cast<QThread*>(new TSelectThread(job)) : static_cast<QThread*>(new TSQLThread(job));
    m_worker = thread;
    thread->start();
}

void TfmWorkSheet::detachWorker()
{
    if (!m_job)
        return;
    QMutexLocker lock(&m_job->mutex);
    m_job->window = nullptr;
}

void TfmWorkSheet::breakStatement()
{
    if (!isRunning()) {
        releaseExecute();
        return;
    }
    m_tiTimer->stop();
    showElapsed(true);
    m_breakRequested = true;
    m_job->cancelRequested = true;
    repeatBreak();
    m_tiBreak->start();
    m_spExe->setChecked(false);
    m_spExe->setToolTip(nizSpExeHint);
    m_pTipkaF9 = false;
}

void TfmWorkSheet::repeatBreak()
{
    if (!m_job) {
        m_tiBreak->stop();
        return;
    }
    if (m_job->holdsSession)
        m_job->session->breakExecution();
}

bool TfmWorkSheet::stopRunning(int waitMs)
{
    if (!isRunning())
        return true;
    breakStatement();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer waited;
    waited.start();
    while (m_worker && !m_worker->isFinished() && waited.elapsed() < waitMs) {
        repeatBreak();
        m_worker->wait(50);
    }
    QApplication::restoreOverrideCursor();
    const bool ended = !m_worker || m_worker->isFinished();
    if (ended && m_job) {
        // The hand-over is still queued; complete here, and the queued step then finds nothing to do.
        const std::shared_ptr<WorkSheetJob> job = m_job;
        deloKoncano(job);
    }
    return ended;
}

void TfmWorkSheet::deloKoncano(const std::shared_ptr<WorkSheetJob>& job)
{
    if (job != m_job)
        return;
    m_job.reset();
    m_tiBreak->stop();
    const worksheet::RunOutcome outcome = job->outcome;
    if (job->readCounters) {
        m_before = job->before;
        if (!m_before)
            m_before = statisticsFailed();
    }
    if (!job->timeError.isEmpty()) {
        m_tiTimer->stop();
        unsetCursor();
        m_messenger.error(this, job->timeError);
        releaseExecute();
        Q_EMIT statementCompleted(true);
        return;
    }
    m_dtOra = job->dtOra;
    if (job->query) {
        m_quDynWork = std::move(job->query);
        completeQuery(outcome);
    } else {
        completeNonQuery(outcome);
    }
}

void TfmWorkSheet::completeQuery(const worksheet::RunOutcome& outcome)
{
    m_tiTimer->stop();
    if (outcome.napakaT) {
        showError(outcome);
        showPage(Error);
    } else {
        showElapsed(true);
        m_lError = false;
        m_model->setFetchAll(m_mmQueryAll->isChecked());
        m_model->setQuery(m_quDynWork.get());
        makeResultEditable();
        if (!m_qbeRun)
            rememberQbeBase();
        showPage(Grid);
    }
    showQbeState(!outcome.napakaT && m_qbeRun ? m_qbeRun->conditions : QStringList());
    afterStatement();
    m_qbeRun.reset();
    if (!outcome.napakaT)
        AdjustGridColumns(m_dbgWork, 1, 33, [this](const QString& m) { m_messenger.error(this, m); });
    Q_EMIT statementCompleted(outcome.napakaT);
}

void TfmWorkSheet::completeNonQuery(const worksheet::RunOutcome& outcome)
{
    m_tiTimer->stop();
    bool failed = outcome.napakaT;
    if (failed) {
        showError(outcome);
        showPage(Error);
    } else {
        if (worksheet::listsCompileErrors(m_class)) {
            const worksheet::CompileErrors errors =
                worksheet::listCompileErrors(*m_currDataBase, ORACLEVersion, m_dtOra);
            if (errors.readFailed) {
                m_messenger.error(this, worksheet::missingDictionaryText());
            } else if (errors.any()) {
                m_meError->setLines(errors.lines);
                showPage(Error);
                failed = true;
            }
        }
        refreshTransactionButtons();
    }
    worksheet::NonQueryCompletion c;
    c.failed = failed;
    c.outputEmpty = m_meOutput->isEmpty();
    c.echo = m_mmEcho->isChecked();
    c.nizDone = m_texts.nizDone;
    c.editorLines = m_runLines;
    c.classification = m_class;
    c.rowsProcessed = outcome.iRowsProcessed;
    if (!failed) {
        m_lError = false;
        showElapsed(true);
    }
    appendOutput(worksheet::completionLines(c));
    if (!failed)
        showPage(Output);
    readOutputLines(failed);
    afterStatement();
    Q_EMIT statementCompleted(failed);
}

void TfmWorkSheet::appendOutput(const QStringList& lines)
{
    for (const QString& line : lines)
        m_meOutput->appendLine(line);
}

void TfmWorkSheet::showError(const worksheet::RunOutcome& outcome)
{
    // The server counts lines of the statement as sent; a describe runs a statement of its own, which the
    // editor does not show, so its errors carry no place.
    std::pair<int, int> at{0, 0};
    if (!m_class.describe)
        at = worksheet::editorErrorLocation(m_prepared, outcome.errorL, outcome.errorP);
    m_meError->setLines(worksheet::errorDisplayLines(m_runLines, at.first, at.second, outcome.errorMSG));
}

void TfmWorkSheet::readOutputLines(bool toError)
{
    if (!m_currDataBase->isConnected())
        return;
    QStringList lines;
    try {
        lines = m_currDataBase->readOutput();
    } catch (const db::OraError&) {
        return;
    }
    for (const QString& line : lines)
        (toError ? m_meError : m_meOutput)->appendLine(line);
}

std::optional<worksheet::SessionIo> TfmWorkSheet::readCounters()
{
    if (!m_mmStatistics->isEnabled() || !m_currDataBase->isConnected())
        return std::nullopt;
    std::optional<worksheet::SessionIo> io = worksheet::readSessionIo(*m_currDataBase, ORACLESid);
    return io ? io : statisticsFailed();
}

worksheet::SessionIo TfmWorkSheet::statisticsFailed()
{
    m_messenger.error(this, nizErrStat);
    m_mmStatistics->setEnabled(false);
    m_mmStatScreen->setEnabled(false);
    m_mmStatScreen->setChecked(false);
    return worksheet::SessionIo{};
}

void TfmWorkSheet::afterStatement()
{
    unsetCursor();
    if (!m_lError) {
        const std::optional<worksheet::SessionIo> after = readCounters();
        if (m_before && after) {
            const worksheet::SessionIo d = worksheet::ioDifference(*m_before, *after);
            const qint64 values[5] = {d.blockGets, d.consistentGets, d.physicalReads, d.consistentChanges,
                                      d.blockChanges};
            for (int i = 0; i < 5; ++i)
                m_statValues[i]->setText(QString::number(values[i]));
        }
        if (m_mmStatScreen->isChecked())
            showPage(Statistics);
    }
    // The history keeps what was typed; a query by example is the editor's query with criteria.
    if (!m_qbeRun)
        storeHistory();
    m_meWork->selectAll();
    releaseExecute();
}

void TfmWorkSheet::tiTimerTick()
{
    showElapsed(false);
}

void TfmWorkSheet::showElapsed(bool final)
{
    m_lbCas->setText(worksheet::elapsedText(m_currdt.isValid() ? m_currdt.elapsed() : 0, final));
}

} // namespace vexa::ui
