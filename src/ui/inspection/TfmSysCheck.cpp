/*
 * Runs a system check in a dialog that has a label and a result label for each step, from backup
 * through to a final step. btStartClick creates a probe through m_probe and runs
 * batch::runSistemCheck on a SessionWorker. Each step report comes back through call.post to
 * showStep, and ended stores the outcome and emits checkEnded. openAutomatic sets pAuto and the
 * file names, so the check starts once the window is shown or activated. Otherwise the first
 * activation with empty names fetches default names from the server.
 */
#include "TfmSysCheck.h"

#include "InspectionUi.h"
#include "core/batch/InspectionCommands.h"
#include "core/db/OraError.h"
#include "core/shell/AppState.h"
#include "ui/common/BatchWindow.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

using inspection::CheckStep;

namespace {

// Rows in m_steps and m_results. indexOf casts CheckStep straight to an index, so the enum order
// must match the names table.
constexpr int kSteps = 6;

int indexOf(CheckStep step)
{
    return int(step);
}

void paint(QLabel* label, const char* colour)
{
    // A null colour clears the style sheet; "red" gives "color: red;".
    label->setStyleSheet(colour ? QStringLiteral("color: %1;").arg(QLatin1String(colour)) : QString());
}

} // namespace

TfmSysCheck::TfmSysCheck(db::Session& session, shell::AppState& state, ProbeFactory probe,
                         Messenger* messenger, QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_state(state), m_probe(std::move(probe)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmSysCheck"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a factory the probe is a LocalSystemProbe built from the state's backup dirs and
    // archive dir; state is captured by reference.
    if (!m_probe) {
        m_probe = [&state] {
            return std::make_unique<inspection::LocalSystemProbe>(inspection::LocalSystemProbe::fromSettings(
                state.currSistemBackupDirs, state.currSistemArchiveDir));
        };
    }
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    resize(620, 380);
}

TfmSysCheck::~TfmSysCheck() = default;

Messenger& TfmSysCheck::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmSysCheck::buildControls()
{
    m_lbTitle = new QLabel(this);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = m_lbTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_lbTitle->setFont(big);
    m_lbTitle->setAlignment(Qt::AlignCenter);

    // Object names of each step's label and result label, in CheckStep order.
    static const char* const names[kSteps][2] = {
        {"lbBackup", "lbBackupResult"},   {"lbOracle", "lbOracleResult"},
        {"lbDisks", "lbDisksResult"},     {"lbConstraints", "lbConstraintsResult"},
        {"lbRecords", "lbRecordsResult"}, {"lbFinalStep", "lbFinal"}};
    auto* steps = new QGridLayout;
    for (int i = 0; i < kSteps; ++i) {
        m_steps[i] = new QLabel(this);
        m_steps[i]->setObjectName(QString::fromLatin1(names[i][0]));
        m_results[i] = new QLabel(this);
        m_results[i]->setObjectName(QString::fromLatin1(names[i][1]));
        QFont bold = m_results[i]->font();
        bold.setBold(true);
        m_results[i]->setFont(bold);
        steps->addWidget(m_steps[i], i, 0);
        steps->addWidget(m_results[i], i, 1);
    }
    steps->setColumnStretch(1, 1);

    auto* files = new QGridLayout;
    m_lbShrani = new QLabel(this);
    m_lbShrani->setObjectName(QStringLiteral("lbShrani"));
    m_edShrani = new QLineEdit(this);
    m_edShrani->setObjectName(QStringLiteral("edShrani"));
    m_lbShrani->setBuddy(m_edShrani);
    m_lbShraniSHR = new QLabel(this);
    m_lbShraniSHR->setObjectName(QStringLiteral("lbShraniSHR"));
    m_edShraniSHR = new QLineEdit(this);
    m_edShraniSHR->setObjectName(QStringLiteral("edShraniSHR"));
    m_lbShraniSHR->setBuddy(m_edShraniSHR);
    files->addWidget(m_lbShrani, 0, 0);
    files->addWidget(m_edShrani, 0, 1);
    files->addWidget(m_lbShraniSHR, 1, 0);
    files->addWidget(m_edShraniSHR, 1, 1);

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_btStart = button("btStart");
    m_btStart->setDefault(true);
    m_btStop = button("btStop");
    m_btStop->setEnabled(false);
    m_btExit = button("btExit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btStart);
    buttons->addWidget(m_btStop);
    buttons->addStretch();
    buttons->addWidget(m_btExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbTitle);
    layout->addLayout(steps);
    layout->addStretch();
    layout->addLayout(files);
    layout->addLayout(buttons);

    // Automatic mode starts the check from this single-shot 100 ms timer, so it runs from the
    // event loop after the show or activate event has returned.
    m_tmAuto = new QTimer(this);
    m_tmAuto->setObjectName(QStringLiteral("tmAuto"));
    m_tmAuto->setSingleShot(true);
    m_tmAuto->setInterval(100);
    connect(m_tmAuto, &QTimer::timeout, this, &TfmSysCheck::btStartClick);
    connect(m_btStart, &QPushButton::clicked, this, &TfmSysCheck::btStartClick);
    connect(m_btStop, &QPushButton::clicked, this, &TfmSysCheck::btStopClick);
    // Exit goes through close and therefore closeEvent, which breaks a running check.
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfmSysCheck::setTexts()
{
    setWindowTitle(tr("Oracle check"));
    m_lbTitle->setText(tr("SISTEM,ORACLE VIEW"));
    m_steps[indexOf(CheckStep::Backup)]->setText(tr("Backup file (SHRANI.SHR) "));
    m_steps[indexOf(CheckStep::Oracle)]->setText(QStringLiteral("ORACLE"));
    m_steps[indexOf(CheckStep::Disks)]->setText(tr("Disk free space"));
    m_steps[indexOf(CheckStep::Constraints)]->setText(tr("Disabled constraints"));
    m_steps[indexOf(CheckStep::Records)]->setText(tr("Nr.of records in tables"));
    m_lbShrani->setText(tr("Save to:"));
    m_lbShraniSHR->setText(tr("save SHRANI.SHR to:"));
    m_btStart->setText(tr("&Start"));
    m_btStop->setText(tr("Stop"));
    m_btExit->setText(tr("Exit"));
}

QLabel* TfmSysCheck::stepLabel(CheckStep step) const
{
    return m_steps[indexOf(step)];
}

QLabel* TfmSysCheck::resultLabel(CheckStep step) const
{
    return m_results[indexOf(step)];
}

bool TfmSysCheck::running() const
{
    return m_running;
}

bool TfmSysCheck::event(QEvent* e)
{
    // Show and WindowActivate both call activated; m_autoStarted keeps what it does to once.
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        activated();
    return handled;
}

void TfmSysCheck::activated()
{
    if (pAuto) {
        // One check per automatic start: the window is activated again after every message box.
        if (!std::exchange(m_autoStarted, true))
            m_tmAuto->start();
        return;
    }
    // In manual mode the default names are fetched once, and only while both name fields are
    // empty.
    if (!m_autoStarted && m_edShrani->text().isEmpty() && m_edShraniSHR->text().isEmpty()) {
        m_autoStarted = true;
        fillDefaultNames();
    }
}

void TfmSysCheck::fillDefaultNames()
{
    // The names SISTEM would use without a parameter; they need the organisation number from the server.
    const QString folder = m_state.currReportDir;
    startLongCall(
        m_worker, m_session,
        [this, folder](db::Session& session, const SessionWorker::Call&) -> std::function<void()> {
            const batch::SistemNames names = batch::sistemNames(session, QString(), folder);
            return [this, names] {
                // The names are filled only if both fields are still empty when the result
                // arrives, so text typed meanwhile is kept. namesShown is emitted on success and
                // on failure.
                if (names.ok && m_edShrani->text().isEmpty() && m_edShraniSHR->text().isEmpty()) {
                    m_edShrani->setText(names.reportName);
                    m_edShraniSHR->setText(names.copyName);
                }
                Q_EMIT namesShown();
            };
        },
        [this](const QString&) { Q_EMIT namesShown(); }, {});
}

void TfmSysCheck::btStartClick()
{
    // A check cannot start during another check or while the worker still runs, for example during
    // the name fetch.
    if (m_running || m_worker->isRunning())
        return;
    const QString report = m_edShrani->text().trimmed();
    const QString copy = m_edShraniSHR->text().trimmed();
    if (report.isEmpty() || copy.isEmpty()) {
        messenger().error(this, tr("Enter the names of both files."));
        return;
    }
    // Colours and results of the previous check are cleared.
    for (int i = 0; i < kSteps; ++i) {
        paint(m_steps[i], nullptr);
        m_results[i]->clear();
    }
    // The shared_ptr lets the call's closure hold the probe for the whole run.
    std::shared_ptr<inspection::SystemProbe> probe(m_probe());
    m_running = true;
    ++m_checksStarted;
    m_btStart->setEnabled(false);
    m_btStop->setEnabled(true);
    const bool started = startLongCall(
        m_worker, m_session,
        [this, probe, report, copy](db::Session& session,
                                    const SessionWorker::Call& call) -> std::function<void()> {
            // Step reports are not shown from inside the call; each goes through call.post as a
            // closure that calls showStep.
            const auto progress = [this, &call](const inspection::CheckStepReport& r) {
                call.post([this, r] { showStep(r); });
            };
            const batch::HostOutcome outcome =
                batch::runSistemCheck(session, *probe, report, copy, call.stopFlag(), progress);
            // Read after the run so that ended can skip the error message for a stopped check.
            const bool stopped = call.cancelled();
            return [this, outcome, stopped] { ended(outcome, stopped); };
        },
        [this](const QString& message) { ended(batch::HostOutcome::failure(message), false); },
        [this] {
            // The closure run at the end of the call restores Start and Stop.
            m_running = false;
            m_btStart->setEnabled(true);
            m_btStop->setEnabled(false);
        });
    // If startLongCall refused to start, the buttons are restored at once.
    if (!started) {
        m_running = false;
        m_btStart->setEnabled(true);
        m_btStop->setEnabled(false);
    }
}

void TfmSysCheck::btStopClick()
{
    // Read between folders and between tables; a count that blocks is broken on the server.
    m_worker->breakCall();
}

void TfmSysCheck::showStep(const inspection::CheckStepReport& report)
{
    // A step's label is red from its start until the next step starts: the row counts report each table
    // beside the label while the step still runs.
    if (report.running || report.step == CheckStep::Final) {
        for (QLabel* step : m_steps)
            paint(step, nullptr);
    }
    if (report.running) {
        paint(m_steps[indexOf(report.step)], "red");
        return;
    }
    // A finished step writes its result text, red when it reports a problem and green otherwise.
    QLabel* result = m_results[indexOf(report.step)];
    result->setText(report.result);
    paint(result, report.problem ? "red" : "green");
}

void TfmSysCheck::ended(const batch::HostOutcome& outcome, bool stopped)
{
    m_last = outcome;
    for (QLabel* step : m_steps)
        paint(step, nullptr);
    // An error is shown only when the check failed without being stopped.
    if (!outcome.ok && !stopped)
        messenger().error(this, outcome.message);
    Q_EMIT checkEnded();
}

void TfmSysCheck::closeEvent(QCloseEvent* event)
{
    // Stopping the timer keeps an automatic start from firing after the window has closed.
    m_tmAuto->stop();
    // A window that goes stops its check; nothing is written and nothing handed back to it.
    m_worker->breakCall();
    QDialog::closeEvent(event);
}

TfmSysCheck* TfmSysCheck::openAutomatic(db::Session& session, shell::AppState& state,
                                        const QString& reportName, const QString& copyName, QWidget* parent,
                                        AutomaticEnd finished, ProbeFactory probe)
{
    // The window starts with automatic mode and the given names; showForBatch hands lastOutcome to
    // finished when checkEnded fires, with a failure outcome as the default.
    auto* window = new TfmSysCheck(session, state, std::move(probe), nullptr, parent);
    window->pAuto = true;
    window->m_edShrani->setText(reportName);
    window->m_edShraniSHR->setText(copyName);
    // Until its check has ended, a window that goes counts as a failure.
    showForBatch(window, &TfmSysCheck::checkEnded, &TfmSysCheck::lastOutcome,
                 batch::HostOutcome::failure(tr("The system check window was closed before its check ended")),
                 std::move(finished));
    return window;
}

} // namespace vexa::ui
