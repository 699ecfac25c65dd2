// Running a statement: the job on the worker, its hand-over to the window, and what the window shows after.

#include "EditableResultModel.h"
#include "TfmWorkSheet.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "ui/common/SessionWorker.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace vexa::ui {

// What one run owns: the statement and what it learns. The worker keeps it alive until the call is over,
// whatever happens to the window.
struct TfmWorkSheet::RunJob {
    std::unique_ptr<db::Query> query;         // the grid way
    std::unique_ptr<db::Statement> statement; // the output way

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
};

namespace {

db::OraError cancelled()
{
    return db::OraError(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
}

void prelude(TfmWorkSheet::RunJob& job, db::Session& session)
{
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

// On the worker: the prelude and the statement under one hold of the session.
void runJob(TfmWorkSheet::RunJob& job, SessionWorker::Call& call)
{
    try {
        call.hold([&job, &call] {
            if (call.cancelled()) {
                job.outcome = worksheet::failedOutcome(cancelled());
                return;
            }
            prelude(job, call.session());
            if (!job.timeError.isEmpty())
                return;
            job.outcome =
                job.query ? worksheet::openQuery(*job.query) : worksheet::executeStatement(*job.statement);
        });
    } catch (const db::OraError& e) {
        job.outcome = worksheet::failedOutcome(e);
    }
}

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
        forgetQbeBase();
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
    // The window's own session goes with the job; the main session belongs to the main window, which waits
    // for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session =
        m_currDataBase == m_tmpDataBase.get()
            ? m_tmpDataBase
            : std::shared_ptr<db::Session>(std::shared_ptr<db::Session>(), m_currDataBase);
    auto job = std::make_shared<RunJob>();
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
    m_currdt.start();
    showElapsed(false);
    m_tiTimer->start();
    m_worker->start(session, [this, job, session](SessionWorker::Call& call) -> std::function<void()> {
        runJob(*job, call);
        // Runs on the window's thread, and only while the window is there.
        return [this, job, session] { deloKoncano(*job, *session); };
    });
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
    repeatBreak();
    m_tiBreak->start();
    m_spExe->setChecked(false);
    m_spExe->setToolTip(nizSpExeHint);
    m_pTipkaF9 = false;
}

void TfmWorkSheet::repeatBreak()
{
    // Sent again on a timer: a break that came before the call reached the server would be lost.
    if (!isRunning()) {
        m_tiBreak->stop();
        return;
    }
    m_worker->breakCall();
}

bool TfmWorkSheet::stopRunning(int waitMs)
{
    if (!isRunning())
        return true;
    breakStatement();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ended = m_worker->finish(waitMs);
    QApplication::restoreOverrideCursor();
    return ended;
}

void TfmWorkSheet::deloKoncano(RunJob& job, db::Session& session)
{
    m_tiBreak->stop();
    const worksheet::RunOutcome outcome = job.outcome;
    // A session lost on the way is told once, by the call that found it; the counters that could not be
    // read then are no fault of the statistics.
    const bool lost = !session.isConnected();
    if (job.readCounters) {
        m_before = job.before;
        if (!m_before && !lost)
            m_before = statisticsFailed();
    }
    if (!job.timeError.isEmpty()) {
        m_tiTimer->stop();
        unsetCursor();
        m_messenger.error(this, job.timeError);
        releaseExecute();
        Q_EMIT statementCompleted(true);
    } else {
        m_dtOra = job.dtOra;
        if (job.query) {
            m_quDynWork = std::move(job.query);
            completeQuery(outcome);
        } else {
            completeNonQuery(outcome);
        }
    }
    if (lost && m_currDataBase == &m_mainSession && m_hooks.mainSessionLost)
        m_hooks.mainSessionLost();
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
