/*
 * Builds the cube panel: a company and first-run date that feed the job strip's start, the last
 * cube process with its status, step and a live counter, and a filtered history grid. The first
 * show runs open(), which fills the date, reconciles and shows the last process, refreshes the job
 * row and reads the history. Later shows only re-arm the timers. While the auto-refresh box is
 * checked, the process is re-read every ten seconds and the counter every half second; hiding
 * stops both. showProcess keeps m_process and the atomic m_lastProcessId in step.
 */
#include "TfmKocka.h"

#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = QString(), bool readOnly = false)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Returns an empty string when the query yields no row, which leaves the date box untouched in
// open().
QString serverDay(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringLiteral("select to_char(sysdate,'DD.MM.YYYY') from dual"));
    q.open();
    return q.eof() ? QString() : q.value(0).toString();
}

} // namespace

TfmKocka::TfmKocka(db::Session& session, const shell::AppState& state, Options options, QWidget* parent)
    : SmallJobPanel(session, state, jobs::SmallPanel::Cube, std::move(options), parent)
{
    setObjectName(QStringLiteral("fmKocka"));
    setWindowTitle(QStringLiteral("Kocka strežnik"));
    m_edCompany = lineEdit(this, "edCompany", state.currCubeCompany);
    m_edDate = lineEdit(this, "edDate");
    // Process, status, step and counter are filled only by showProcess and counterTick, hence
    // read-only.
    m_edProcess = lineEdit(this, "edProcess", {}, true);
    m_edStatus = lineEdit(this, "edStatus", {}, true);
    m_edStep = lineEdit(this, "edStep", {}, true);
    m_edCounter = lineEdit(this, "edCounter", {}, true);
    m_cbAuto = checkBox(this, "cbAutoRefresh", QStringLiteral("Automatsko osveževanje"));
    m_btProcess = pushButton(this, "btProcess", QStringLiteral("Osveži"));
    m_btProcess->setToolTip(QStringLiteral("Osvežitev zadnjega procesa"));
    m_btStopCube = pushButton(this, "btStopCube", QStringLiteral("&Ustavi izvajanje celotne kocke"));
    // Hidden until showProcess finds a running process without a stop request.
    m_btStopCube->setVisible(false);
    m_edFrom = lineEdit(this, "edFrom", QStringLiteral("%"));
    m_edTo = lineEdit(this, "edTo", QStringLiteral("%"));
    m_edMinutes = lineEdit(this, "edMinutes", QStringLiteral("60"));
    m_edActivity = lineEdit(this, "edActivity", QStringLiteral("%"));
    m_cbErrorsOnly = checkBox(this, "cbErrorsOnly", QStringLiteral("samo napake"));
    m_cbLastOnly = checkBox(this, "cbLastOnly", QStringLiteral("prikaz samo zadnjega procesa"));
    m_btHistory = pushButton(this, "btHistory", QStringLiteral("&Osveži zgodovino"));
    m_sgHistory = new QTableWidget(this);
    m_sgHistory->setObjectName(QStringLiteral("sgHistory"));
    setupListGrid(m_sgHistory, 0);
    auto* exit = pushButton(this, "btExit", QStringLiteral("Izhod"));

    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel(QStringLiteral("Podjetje:"), this));
    start->addWidget(m_edCompany);
    start->addWidget(new QLabel(QStringLiteral("Začetek:"), this));
    start->addWidget(m_edDate);
    start->addStretch();
    auto* process = new QGridLayout;
    process->addWidget(new QLabel(QStringLiteral("Zadnji proces:"), this), 0, 0);
    process->addWidget(m_edProcess, 0, 1);
    process->addWidget(m_edStatus, 0, 2);
    process->addWidget(m_btProcess, 0, 3);
    process->addWidget(m_cbAuto, 0, 4);
    process->addWidget(m_edStep, 1, 0, 1, 3);
    process->addWidget(m_edCounter, 1, 3);
    process->addWidget(m_btStopCube, 1, 4);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Datum od :"), this));
    filters->addWidget(m_edFrom);
    filters->addWidget(new QLabel(QStringLiteral("do:"), this));
    filters->addWidget(m_edTo);
    filters->addWidget(new QLabel(QStringLiteral("Cas>="), this));
    filters->addWidget(m_edMinutes);
    filters->addWidget(new QLabel(QStringLiteral("Aktivnost :"), this));
    filters->addWidget(m_edActivity);
    auto* switches = new QHBoxLayout;
    switches->addWidget(m_cbErrorsOnly);
    switches->addWidget(m_cbLastOnly);
    switches->addWidget(m_btHistory);
    switches->addStretch();
    switches->addWidget(exit);
    auto* body = new QVBoxLayout;
    body->addLayout(start);
    body->addLayout(process);
    body->addLayout(filters);
    body->addLayout(switches);
    body->addWidget(m_sgHistory, 1);

    SmallJobStrip::Hooks hooks;
    hooks.startInput = [this] {
        jobs::SmallStart in;
        // Read when the strip starts the job, so the first run is whatever the box holds then; by
        // default that is the server's day at 23:55, set in open().
        in.company = m_edCompany->text();
        in.firstRun = m_edDate->text();
        return in;
    };
    // A forced stop ends the running process too: it is marked stopped partway once the stop is confirmed.
    hooks.beforeForcedStop = [this](db::Session& s) {
        // 0 means no process is shown, so nothing is marked. The id is read atomically because
        // this hook runs on the worker.
        if (const qint64 id = m_lastProcessId.load())
            jobs::markLastCubeProcessStopped(s, id);
    };
    placeStrip(std::move(hooks), body);

    m_refresh = new QTimer(this);
    // 10000 ms for the process re-read; the counter below polls every 500 ms.
    m_refresh->setInterval(10000);
    m_counter = new QTimer(this);
    m_counter->setInterval(500);
    connect(m_refresh, &QTimer::timeout, this, &TfmKocka::readLastProcess);
    connect(m_counter, &QTimer::timeout, this, &TfmKocka::counterTick);
    // Both the user and showProcess toggle this box, so the timers follow whether the process
    // still runs.
    connect(m_cbAuto, &QCheckBox::toggled, this, &TfmKocka::setAutoRefresh);
    connect(m_btProcess, &QPushButton::clicked, this, &TfmKocka::readLastProcess);
    connect(m_btStopCube, &QPushButton::clicked, this, &TfmKocka::btStopCubeClick);
    connect(m_btHistory, &QPushButton::clicked, this, &TfmKocka::readHistory);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    resize(940, 640);
}

void TfmKocka::showEvent(QShowEvent* event)
{
    SmallJobPanel::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        open();
    } else {
        // Re-arms the timers stopped by hideEvent, but only if the box is still checked.
        setAutoRefresh(m_cbAuto->isChecked());
    }
}

void TfmKocka::hideEvent(QHideEvent* event)
{
    m_refresh->stop();
    m_counter->stop();
    SmallJobPanel::hideEvent(event);
}

// The server's day for the first run, the job, and the last process: a process still marked running while
// no cube job exists has ended without saying so and is marked stopped partway.
void TfmKocka::open()
{
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            const QString day = serverDay(s);
            const jobs::JobRow row = jobs::readSmallJobRow(s, jobs::SmallPanel::Cube);
            std::optional<jobs::CubeProcess> process = jobs::readLastCubeProcess(s);
            // The process is read again only when no job exists, the last process has status "I"
            // and the marking succeeds; otherwise the first read is shown.
            if (!row.found && process && process->status == QLatin1String("I") &&
                jobs::markLastCubeProcessStopped(s, process->id))
                process = jobs::readLastCubeProcess(s);
            return [this, day, process] {
                if (!day.isEmpty())
                    m_edDate->setText(day + QStringLiteral(" 23:55"));
                showProcess(process);
                // The job row and history are asked for only after the process is shown, so the
                // last-process filter in readHistory can use m_process.
                jobStrip()->refreshJob();
                readHistory();
                Q_EMIT opened();
            };
        },
        [this](const QString& message) {
            messenger().error(this, message);
            // opened is emitted on failure too, so a listener waiting for it always gets it.
            Q_EMIT opened();
        });
}

void TfmKocka::showProcess(const std::optional<jobs::CubeProcess>& process)
{
    m_process = process;
    // 0 stands for no process, which beforeForcedStop skips.
    m_lastProcessId.store(process ? process->id : 0);
    if (!process) {
        m_edProcess->clear();
        m_edStatus->clear();
        m_edStep->clear();
        return;
    }
    m_edProcess->setText(QString::number(process->id));
    m_edStatus->setText(jobs::cubeStatusText(*process));
    const bool running = jobs::cubeKeepsRefreshing(*process);
    // Step and counter show only while cubeKeepsRefreshing holds.
    m_edStep->setText(running ? process->currentStep : QString());
    m_edStep->setVisible(running);
    m_edCounter->setVisible(running);
    // Hidden once a stop has been requested, so the same process cannot be asked twice from here.
    m_btStopCube->setVisible(running && !process->stopRequested);
    // For example, a process that stops running unchecks the box; toggled then calls
    // setAutoRefresh(false) and both timers stop. An unchanged state emits nothing.
    m_cbAuto->setChecked(running);
}

void TfmKocka::setAutoRefresh(bool on)
{
    // A hidden panel never starts the timers, even when the box is checked.
    if (on && isVisible()) {
        m_refresh->start();
        m_counter->start();
    } else {
        m_refresh->stop();
        m_counter->stop();
    }
}

void TfmKocka::readLastProcess()
{
    // The last argument calls this method again for a repeated read.
    runRead(
        m_processRead,
        [this](db::Session& s) -> std::function<void()> {
            const std::optional<jobs::CubeProcess> process = jobs::readLastCubeProcess(s);
            return [this, process] { showProcess(process); };
        },
        [this] { readLastProcess(); });
}

// A tick while the last read of the pipe still waits is skipped: a slow link must not pile up reads.
void TfmKocka::counterTick()
{
    if (m_counterWaiting)
        return;
    m_counterWaiting = true;
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            const QString text = jobs::readCubeCounter(s);
            return [this, text] {
                // Cleared before the checks, so the next tick can read again.
                m_counterWaiting = false;
                // A hidden panel or a text of "*" leaves the box showing its previous value.
                if (isVisible() && text != QLatin1String("*"))
                    m_edCounter->setText(text);
                Q_EMIT counterRead();
            };
        },
        [this](const QString&) {
            // The counter is a convenience: a failed read of the pipe stops it instead of raising a box
            // every half second.
            m_counterWaiting = false;
            m_counter->stop();
            Q_EMIT counterRead();
        });
}

void TfmKocka::btStopCubeClick()
{
    // Needs a shown process; the stop request goes to its id, not to a fresh read.
    if (!m_process)
        return;
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    const qint64 id = m_process->id;
    runChange([this, id](db::Session& s) -> std::function<void()> {
        jobs::requestCubeStop(s, id);
        return [this] {
            // Reading the process again lets showProcess hide the stop button once the process
            // reports the request.
            readLastProcess();
            Q_EMIT changeDone(true);
        };
    });
}

void TfmKocka::readHistory()
{
    jobs::CubeHistoryFilter f;
    f.from = m_edFrom->text();
    f.to = m_edTo->text();
    f.minMinutes = m_edMinutes->text();
    // Activity is upper-cased before it goes into the statement.
    f.activity = m_edActivity->text().toUpper();
    f.errorsOnly = m_cbErrorsOnly->isChecked();
    // Parsed as (checked && m_process) ? id : 0, so 0 (no last-process filter) results when the
    // box is off or no process is shown.
    f.lastProcessOnly = m_cbLastOnly->isChecked() && m_process ? m_process->id : 0;
    const jobs::CubeHistoryStatement st = jobs::cubeHistoryStatement(f);
    // A non-empty problem ends here with a message and no read.
    if (!st.problem.isEmpty()) {
        messenger().error(this, st.problem);
        return;
    }
    const jobs::LockStatement statement = st.statement;
    runRead(
        m_historyRead,
        [this, statement](db::Session& s) -> std::function<void()> {
            const jobs::TextRows rows = jobs::readTextRows(s, statement);
            return [this, rows] { fillGrid(m_sgHistory, rows); };
        },
        [this] { readHistory(); });
}

} // namespace vexa::ui
