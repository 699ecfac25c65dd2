/*
 * A separate window that reports on a schema's tables: per-table row counts at or above a minimum,
 * the last updates per table, and totals over all rows. Each report runs on a SessionWorker over
 * the main session. Every report disables the inputs through setBusy, runs a scripts:: call inside
 * call.hold, posts progress back to the UI thread, and on completion re-enables the inputs, shows
 * any error and emits reportFinished. Stop sets a shared atomic flag passed to countTableRows;
 * Break also interrupts the worker's call. Closing sets the flag and lets a running worker finish
 * before the window deletes itself.
 */
#include "TfmtableUtil.h"

#include "core/db/Session.h"
#include "core/scripts/TableUtilities.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// The values match the order in which buildControls adds the two tabs, since they are used as tab
// indexes.
enum Page { CountsPage = 0, UpdatesPage = 1 };

// The aliasing constructor with an empty owner gives a pointer that owns nothing, so releasing it
// never deletes the session.
std::shared_ptr<db::Session> unowned(db::Session& session)
{
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    return std::shared_ptr<db::Session>(std::shared_ptr<db::Session>(), &session);
}

} // namespace

// m_stop is shared, so the counting job keeps its own reference to the flag that the Stop, Break
// and close handlers set.
TfmtableUtil::TfmtableUtil(db::Session& session, const shell::AppState& state, QWidget* parent,
                           Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_messenger(messenger),
      m_stop(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("fmtableUtil"));
    // The window deletes itself on close, which is why closeEvent stops the worker first.
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // The owner starts as the current owner, upper-cased. "0" as the minimum means every table
    // qualifies.
    m_edOwner->setText(m_state.currOwner.toUpper());
    m_edRecords->setText(QStringLiteral("0"));
    // Sets the idle state: inputs enabled, Stop and Break disabled.
    setBusy(false);
    resize(640, 480);
}

TfmtableUtil::~TfmtableUtil() = default;

Messenger& TfmtableUtil::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmtableUtil::buildControls()
{
    auto* head = new QGridLayout;
    m_lbOwner = new QLabel(this);
    m_edOwner = new QLineEdit(this);
    m_edOwner->setObjectName(QStringLiteral("edOwner"));
    m_lbTable = new QLabel(this);
    m_edTable = new QLineEdit(this);
    m_edTable->setObjectName(QStringLiteral("edTable"));
    keepUpperCase(m_edOwner);
    keepUpperCase(m_edTable);
    m_lbOwner->setBuddy(m_edOwner);
    m_lbTable->setBuddy(m_edTable);
    m_btRefresh = new QPushButton(this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    m_btRefresh->setDefault(true);
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    head->addWidget(m_lbOwner, 0, 0);
    head->addWidget(m_edOwner, 0, 1);
    head->addWidget(m_lbTable, 0, 2);
    head->addWidget(m_edTable, 0, 3);
    head->addWidget(m_btRefresh, 0, 4);
    head->addWidget(m_btExit, 0, 5);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    auto* counts = new QWidget(m_pages);
    counts->setObjectName(QStringLiteral("tsReccounts"));
    m_meCounts = new QPlainTextEdit(counts);
    m_meCounts->setObjectName(QStringLiteral("meCounts"));
    m_meCounts->setReadOnly(true);
    m_meCounts->setFont(fixed);
    m_lbRecords = new QLabel(counts);
    m_edRecords = new QLineEdit(counts);
    m_edRecords->setObjectName(QStringLiteral("edRecords"));
    m_edRecords->setMaximumWidth(90);
    m_lbRecords->setBuddy(m_edRecords);
    m_btVseh = new QPushButton(counts);
    m_btVseh->setObjectName(QStringLiteral("btVseh"));
    m_btStop = new QPushButton(counts);
    m_btStop->setObjectName(QStringLiteral("btStop"));
    m_btBreak = new QPushButton(counts);
    m_btBreak->setObjectName(QStringLiteral("btBreak"));
    m_btSave = new QPushButton(counts);
    m_btSave->setObjectName(QStringLiteral("btSave"));
    m_lbProgress = new QLabel(counts);
    m_lbProgress->setObjectName(QStringLiteral("lbProgress"));
    auto* countTools = new QHBoxLayout;
    countTools->addWidget(m_lbRecords);
    countTools->addWidget(m_edRecords);
    countTools->addWidget(m_btVseh);
    countTools->addWidget(m_btStop);
    countTools->addWidget(m_btBreak);
    countTools->addWidget(m_btSave);
    countTools->addStretch();
    countTools->addWidget(m_lbProgress);
    auto* countLayout = new QVBoxLayout(counts);
    countLayout->addLayout(countTools);
    countLayout->addWidget(m_meCounts, 1);
    m_pages->addTab(counts, QString());

    auto* updates = new QWidget(m_pages);
    updates->setObjectName(QStringLiteral("tsLastUpdates"));
    m_meUpdates = new QPlainTextEdit(updates);
    m_meUpdates->setObjectName(QStringLiteral("meUpdates"));
    m_meUpdates->setReadOnly(true);
    m_meUpdates->setFont(fixed);
    auto* updatesLayout = new QVBoxLayout(updates);
    updatesLayout->addWidget(m_meUpdates);
    m_pages->addTab(updates, QString());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_pages, 1);

    connect(m_btRefresh, &QPushButton::clicked, this, &TfmtableUtil::btRefreshClick);
    connect(m_btVseh, &QPushButton::clicked, this, &TfmtableUtil::btVsehClick);
    connect(m_btStop, &QPushButton::clicked, this, &TfmtableUtil::btStopClick);
    connect(m_btBreak, &QPushButton::clicked, this, &TfmtableUtil::btBreakClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    // A cancelled dialog returns an empty path, and nothing is saved.
    connect(m_btSave, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save report"), QString(),
                                                          tr("Text files (*.txt);;All files (*)"));
        if (!path.isEmpty())
            btSaveReportClick(path);
    });
}

void TfmtableUtil::setTexts()
{
    setWindowTitle(tr("Tables-Utilities"));
    m_lbOwner->setText(tr("Owner: "));
    m_lbTable->setText(tr("Table:"));
    m_lbRecords->setText(tr("Records >= :"));
    m_btExit->setText(tr("Exit"));
    m_btRefresh->setText(tr("Refresh"));
    m_btVseh->setText(QStringLiteral("Vseh vrstic"));
    m_btStop->setText(tr("Stop"));
    m_btBreak->setText(tr("Break"));
    m_btSave->setText(tr("Save report"));
    m_pages->setTabText(CountsPage, tr("Reccounts"));
    m_pages->setTabText(UpdatesPage, tr("Last Updates"));
}

bool TfmtableUtil::running() const
{
    return m_worker->isRunning();
}

// Stop and Break are enabled exactly when the other controls are disabled, so only one report can
// be started at a time.
void TfmtableUtil::setBusy(bool busy)
{
    m_btRefresh->setEnabled(!busy);
    m_btVseh->setEnabled(!busy);
    m_btSave->setEnabled(!busy);
    m_edOwner->setEnabled(!busy);
    m_edTable->setEnabled(!busy);
    m_edRecords->setEnabled(!busy);
    m_btStop->setEnabled(busy);
    m_btBreak->setEnabled(busy);
}

void TfmtableUtil::showError(const QString& text)
{
    messenger().error(this, text);
}

void TfmtableUtil::btRefreshClick()
{
    if (running())
        return;
    // Refresh runs the report of whichever tab is visible.
    if (m_pages->currentIndex() == CountsPage)
        countRows();
    else
        lastUpdates();
}

void TfmtableUtil::countRows()
{
    // If the minimum cannot be parsed, the error is shown, focus returns to the field, and no
    // worker starts.
    const std::optional<qint64> minimum = scripts::parseMinimum(m_edRecords->text());
    if (!minimum) {
        showError(scripts::errNumber());
        m_edRecords->setFocus();
        return;
    }
    m_meCounts->clear();
    m_lbProgress->clear();
    const scripts::TableReportRequest request{m_edOwner->text(), m_edTable->text(), *minimum};
    // Reset before each run, so a Stop from an earlier report does not end this one immediately.
    m_stop->store(false);
    setBusy(true);
    m_worker->start(unowned(m_session), [this, request, stop = m_stop](SessionWorker::Call& call) {
        scripts::TableReport report;
        call.hold([&] {
            report = scripts::countTableRows(
                call.session(), request, *stop, [this, &call](const QString& line, int index, int total) {
                    call.post([this, line, index, total] { countLine(line, index, total); });
                });
        });
        // Runs on the UI thread after the job. A stopped or cancelled run is not an error; it only
        // reports how far it got, e.g. "Stopped after table 4 of 12".
        return std::function<void()>([this, report] {
            setBusy(false);
            if (!report.ok)
                showError(report.message);
            else if (report.stopped || report.cancelled)
                m_lbProgress->setText(
                    tr("Stopped after table %1 of %2").arg(report.counted).arg(report.tables));
            Q_EMIT reportFinished();
        });
    });
}

void TfmtableUtil::countLine(const QString& line, int index, int total)
{
    // Empty lines only advance the progress label; with index 3 and total 10 it reads "table 3 of
    // 10".
    if (!line.isEmpty())
        m_meCounts->appendPlainText(line);
    m_lbProgress->setText(tr("table %1 of %2").arg(index).arg(total));
}

void TfmtableUtil::lastUpdates()
{
    m_meUpdates->clear();
    // The row minimum is fixed at 0 for this report.
    const scripts::TableReportRequest request{m_edOwner->text(), m_edTable->text(), 0};
    setBusy(true);
    m_worker->start(unowned(m_session), [this, request](SessionWorker::Call& call) {
        scripts::TableReport report;
        call.hold([&] { report = scripts::lastTableUpdates(call.session(), request); });
        return std::function<void()>([this, report] {
            setBusy(false);
            if (!report.ok)
                showError(report.message);
            else
                m_meUpdates->setPlainText(report.lines.join(QLatin1Char('\n')));
            Q_EMIT reportFinished();
        });
    });
}

// Totals are appended to m_meCounts without clearing it, so they follow whatever count report is
// already shown.
void TfmtableUtil::btVsehClick()
{
    if (running())
        return;
    setBusy(true);
    m_worker->start(unowned(m_session), [this](SessionWorker::Call& call) {
        scripts::SchemaTotals totals;
        call.hold([&] { totals = scripts::countAllRows(call.session()); });
        return std::function<void()>([this, totals] {
            setBusy(false);
            if (!totals.ok)
                showError(totals.message);
            else
                for (const QString& line : totals.lines())
                    m_meCounts->appendPlainText(line);
            Q_EMIT reportFinished();
        });
    });
}

void TfmtableUtil::btStopClick()
{
    // Only raises the flag; a running count reads it through its own reference to the same atomic.
    m_stop->store(true);
}

void TfmtableUtil::btBreakClick()
{
    m_stop->store(true);
    // Break also interrupts the call on the worker instead of waiting for the job to notice the
    // flag.
    m_worker->breakCall();
}

void TfmtableUtil::btSaveReportClick(const QString& path)
{
    QPlainTextEdit* shown = m_pages->currentIndex() == CountsPage ? m_meCounts : m_meUpdates;
    // A trailing newline is added to the visible tab's text; a non-empty result from saveReport is
    // the error to show.
    const QString error = scripts::saveReport(path, shown->toPlainText() + QLatin1Char('\n'));
    if (!error.isEmpty())
        showError(error);
}

void TfmtableUtil::closeEvent(QCloseEvent* event)
{
    // The flag is raised before the wait so a count in progress can end. The worker gets
    // finish(2000) only if it is still running.
    m_stop->store(true);
    if (running())
        m_worker->finish(2000);
    QWidget::closeEvent(event);
}

} // namespace vexa::ui
