/*
 * Builds the job strip of the lock and audit panels and drives its reads and actions through one
 * SessionCalls owned by the strip. refreshJob reads the job row on the worker and shows it on the
 * UI thread, and m_refreshing with m_refreshAgain fold requests made meanwhile into one follow-up
 * read. Start, Stop and the forced stop all pass through runAction, which m_acting guards so a
 * click during an action does nothing, and every outcome ends in actionDone. A notice asking for a
 * re-read starts the 500 ms single-shot timer, and auto refresh ticks every 5 s only while the
 * strip is shown.
 */
#include "JobStrip.h"

#include "StripWidgets.h"
#include "ui/common/SessionCalls.h"
#include "ui/dialogs/TdlgConfirm.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vexa::ui {

JobStrip::JobStrip(db::Session& session, jobs::Server server, jobs::Generation generation,
                   QString connectedUser, Hooks hooks, Messenger& messenger, QWidget* parent)
    : QWidget(parent), m_session(session), m_server(server), m_generation(generation),
      m_user(std::move(connectedUser)), m_hooks(std::move(hooks)), m_messenger(messenger),
      m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("pnJobStrip"));
    auto box = [this](const char* name) { return stripField(this, name); };
    auto button = [this](const char* name) { return stripButton(this, name); };
    m_laJob = new QLabel(this);
    m_laUser = new QLabel(this);
    m_laStart = new QLabel(this);
    m_laBroken = new QLabel(this);
    m_edJob = box("edJob");
    m_edUser = box("edUser");
    m_edStart = box("edStartDate");
    m_edBroken = box("edBroken");
    m_edWhat = box("edWhat");
    m_btStart = button("btStart");
    m_btStop = button("btStop");
    m_btRefresh = button("btRefreshJob");
    m_btStopJob = button("btStopJob");
    m_cbAutoRefresh = new QCheckBox(this);
    m_cbAutoRefresh->setObjectName(QStringLiteral("cbAutoRefresh"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_laJob, 0, 0);
    grid->addWidget(m_edJob, 0, 1);
    grid->addWidget(m_laUser, 0, 2);
    grid->addWidget(m_edUser, 0, 3);
    grid->addWidget(m_laStart, 1, 0);
    grid->addWidget(m_edStart, 1, 1);
    grid->addWidget(m_laBroken, 1, 2);
    grid->addWidget(m_edBroken, 1, 3);
    grid->addWidget(m_edWhat, 2, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btStart, m_btStop, m_btRefresh, m_btStopJob})
        buttons->addWidget(b);
    buttons->addWidget(m_cbAutoRefresh);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the strip sit flush at the top of the panel that holds it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    m_reread = new QTimer(this);
    m_reread->setSingleShot(true);
    // showNotices starts this timer. Restarting an active QTimer restarts its countdown, so
    // several re-read requests within 500 ms become one read.
    m_reread->setInterval(500);
    connect(m_reread, &QTimer::timeout, this, &JobStrip::refreshJob);
    // An operator watching the panel sees a server stop without pressing Refresh; a read still on its way
    // takes the tick in (refreshJob merges it).
    m_autoRefresh = new QTimer(this);
    m_autoRefresh->setInterval(5000);
    connect(m_autoRefresh, &QTimer::timeout, this, &JobStrip::refreshJob);
    connect(m_cbAutoRefresh, &QCheckBox::toggled, this, [this](bool on) {
        // Checking the box while the strip is hidden starts nothing; showEvent starts the timer
        // once the strip appears.
        if (on && isVisible())
            m_autoRefresh->start();
        else
            m_autoRefresh->stop();
    });
    connect(m_btStart, &QPushButton::clicked, this, &JobStrip::btStartClick);
    connect(m_btStop, &QPushButton::clicked, this, &JobStrip::btStopClick);
    connect(m_btRefresh, &QPushButton::clicked, this, &JobStrip::refreshJob);
    connect(m_btStopJob, &QPushButton::clicked, this, &JobStrip::btStopJobClick);
    setTexts();
}

void JobStrip::setTexts()
{
    // Any server other than Lock gets the audit texts.
    const bool lock = m_server == jobs::Server::Lock;
    m_btStart->setText(lock ? tr("&Start Semaphor Server") : tr("&Start Audit Server"));
    m_btStop->setText(lock ? tr("&Stop Semaphor Server") : tr("&Stop Audit Server"));
    m_btRefresh->setText(tr("Refresh"));
    m_btStopJob->setText(tr("Stop job"));
    m_cbAutoRefresh->setText(tr("Auto refresh"));
    m_laJob->setText(tr("JOB : "));
    m_laUser->setText(tr("User : "));
    // Both calls share one English source; the second tr argument lets translators give the lock
    // and audit labels different translations.
    m_laStart->setText(lock ? tr("Start Date: ", "lock") : tr("Start Date: ", "audit"));
    // The Scheduler generation shows a state column, the older one a broken flag.
    m_laBroken->setText(m_generation == jobs::Generation::Scheduler ? tr("State:") : tr("Broken :"));
}

void JobStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_cbAutoRefresh->isChecked())
        m_autoRefresh->start();
}

void JobStrip::hideEvent(QHideEvent* event)
{
    // Both timers stop, so a hidden strip issues no new reads. A read already on its way still
    // completes and shows its row.
    m_autoRefresh->stop();
    m_reread->stop();
    QWidget::hideEvent(event);
}

bool JobStrip::busy() const
{
    return m_calls->busy();
}

void JobStrip::refreshJob()
{
    // Example: Refresh pressed twice plus an auto-refresh tick during one read yield exactly one
    // further read, not three.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // Captured by value, so the worker reads the server and generation as they stood when the read
    // was asked for.
    const jobs::Server server = m_server;
    const jobs::Generation generation = m_generation;
    auto done = [this] {
        // m_refreshing is cleared before the follow-up, so the recursive refreshJob starts a real
        // read instead of merging into itself.
        m_refreshing = false;
        if (m_refreshAgain) {
            m_refreshAgain = false;
            refreshJob();
        }
    };
    m_calls->run(
        [this, server, generation, done](db::Session& session) -> std::function<void()> {
            const jobs::JobRow row = jobs::readJobRow(session, server, generation);
            return [this, row, done] {
                showRow(row);
                done();
                // Emitted after done, so a listener that calls refreshJob either starts a read or
                // merges into the follow-up.
                Q_EMIT jobRead();
            };
        },
        [this, done](const QString& message) {
            // A failed read empties the boxes and m_row, so the forced-stop check cannot act on a
            // stale job. The error is reported whether or not the strip is visible.
            showRow({});
            done();
            m_messenger.error(this, message);
            Q_EMIT jobRead();
        });
}

void JobStrip::showRow(const jobs::JobRow& row)
{
    // Kept for the forced-stop check and for row().
    m_row = row;
    m_edJob->setText(row.job);
    m_edUser->setText(row.user);
    m_edStart->setText(row.startDate);
    m_edBroken->setText(row.state);
    m_edWhat->setText(row.action);
}

jobs::Confirmation JobStrip::askConfirmation(bool needsReason)
{
    // When set, this hook answers instead of the confirmation dialog.
    if (m_hooks.confirm)
        return m_hooks.confirm(needsReason);
    const TConfirmOutput out = TdlgConfirm::GetConfirmation(needsReason, this);
    return {out.Confirm, out.SurnameName, out.Reason};
}

// The checks may read the server and the confirmation needs the person at the panel: the checks run on the
// worker, the question on the UI thread, then the action on the worker again.
void JobStrip::runAction(Check check, bool needsReason, Act act)
{
    if (m_acting)
        return;
    // confirmDdl receives the pendingWork hook and can refuse before m_acting is set, so a refusal
    // leaves the strip free for the next click.
    if (!confirmDdl(this, m_messenger, m_hooks.pendingWork))
        return;
    m_acting = true;
    // Shared by both worker stages: it clears m_acting so the next action can start, and reports
    // the database error.
    auto fail = [this](const QString& message) {
        m_acting = false;
        m_messenger.error(this, message);
        Q_EMIT actionDone(false);
    };
    m_calls->run(
        [this, check, needsReason, act, fail](db::Session& session) -> std::function<void()> {
            jobs::JobActionResult checked;
            // With no check, the result stays ok. Stop and the forced stop pass an empty check and
            // go straight to the question.
            checked.ok = true;
            if (check)
                checked = check(session);
            return [this, checked, needsReason, act, fail] {
                if (!checked.ok) {
                    m_acting = false;
                    // The failed check's notices are shown, and a re-read starts if the result
                    // asks for one.
                    showNotices(checked);
                    Q_EMIT actionDone(false);
                    return;
                }
                // The dialog opens on the UI thread while m_acting is still true, so clicks on the
                // buttons in the meantime are ignored.
                const jobs::Confirmation answer = askConfirmation(needsReason);
                if (!answer.confirmed) {
                    m_acting = false;
                    Q_EMIT actionDone(false);
                    return;
                }
                m_calls->run(
                    [this, act, answer](db::Session& session) -> std::function<void()> {
                        // The answer is captured by value and hands the name and reason from the
                        // dialog to the worker.
                        const jobs::JobActionResult r = act(session, answer);
                        return [this, r] {
                            m_acting = false;
                            showNotices(r);
                            Q_EMIT actionDone(r.ok);
                        };
                    },
                    fail);
            };
        },
        fail);
}

void JobStrip::showNotices(const jobs::JobActionResult& r)
{
    for (const jobs::JobNotice& n : r.notices) {
        // Any kind other than Information is shown as an error.
        if (n.kind == jobs::JobNotice::Kind::Information)
            m_messenger.information(this, n.text);
        else
            m_messenger.error(this, n.text);
    }
    if (r.rereadJob)
        m_reread->start();
}

void JobStrip::btStartClick()
{
    // Copied so that the worker lambdas do not read members of the strip.
    const jobs::Server server = m_server;
    const jobs::Generation generation = m_generation;
    const QString user = m_user;
    // Start checks the connected user first and asks no reason.
    runAction([user](db::Session& s) { return jobs::checkStart(s, user); }, false,
              [server, generation](db::Session& s, const jobs::Confirmation& a) {
                  return jobs::carryOutStart(s, server, generation, a);
              });
}

void JobStrip::btStopClick()
{
    const jobs::Server server = m_server;
    const jobs::Generation generation = m_generation;
    // Stop has no check but requires a reason.
    runAction({}, true, [server, generation](db::Session& s, const jobs::Confirmation& a) {
        return jobs::carryOutShutDown(s, server, generation, a);
    });
}

void JobStrip::btStopJobClick()
{
    // Nothing to stop, or not this user's job: said before any dialog.
    const jobs::JobActionResult checked = jobs::checkForcedStop(m_generation, m_user, m_row);
    if (!checked.ok) {
        showNotices(checked);
        return;
    }
    const jobs::Server server = m_server;
    const jobs::Generation generation = m_generation;
    // The row is copied at click time, so the stop acts on the row that passed the check even if a
    // refresh replaces m_row before the worker runs.
    const jobs::JobRow row = m_row;
    runAction({}, true, [server, generation, row](db::Session& s, const jobs::Confirmation& a) {
        return jobs::carryOutForcedStop(s, server, generation, row, a);
    });
}

} // namespace vexa::ui
