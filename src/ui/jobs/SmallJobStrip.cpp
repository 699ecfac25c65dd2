/*
 * Builds the reduced job strip of the small panels: job, user, broken state, last and next dates
 * and the job's action, with Start, Stop and Refresh, and all database calls run through the
 * strip's own SessionCalls. refreshJob folds requests made during a read into one follow-up, like
 * the full strip. Start checks on the worker, asks the panel's question on the UI thread, then
 * starts on the worker again; the forced stop checks and asks on the UI thread and runs only the
 * stop on the worker. m_acting guards both actions, and actionEnded clears it, shows the notices
 * and emits actionDone.
 */
#include "SmallJobStrip.h"

#include "StripWidgets.h"
#include "core/db/Statement.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vexa::ui {

namespace {

// The monitor's first run follows from the server's clock, not the desk's.
QDateTime serverNow(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringLiteral("select sysdate from dual"));
    q.open();
    // With no row returned, an invalid QDateTime is handed on.
    return q.eof() ? QDateTime() : q.value(0).toDateTime();
}

} // namespace

SmallJobStrip::SmallJobStrip(db::Session& session, jobs::SmallPanel panel, QString connectedUser, Hooks hooks,
                             Messenger& messenger, QWidget* parent)
    : QWidget(parent), m_session(session), m_panel(panel), m_user(std::move(connectedUser)),
      m_hooks(std::move(hooks)), m_messenger(messenger), m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("pnJobStrip"));
    auto box = [this](const char* name) { return stripField(this, name); };
    auto button = [this](const char* name) { return stripButton(this, name); };
    m_laJob = new QLabel(this);
    m_laUser = new QLabel(this);
    m_laLast = new QLabel(this);
    m_laNext = new QLabel(this);
    m_laBroken = new QLabel(this);
    m_edJob = box("edJob");
    m_edUser = box("edUser");
    m_edLast = box("edLastDate");
    m_edNext = box("edNextDate");
    m_edBroken = box("edBroken");
    m_edWhat = box("edWhat");
    m_btStart = button("btStart");
    m_btStopJob = button("btStopJob");
    m_btRefresh = button("btRefreshJob");

    auto* grid = new QGridLayout;
    grid->addWidget(m_laJob, 0, 0);
    grid->addWidget(m_edJob, 0, 1);
    grid->addWidget(m_laUser, 0, 2);
    grid->addWidget(m_edUser, 0, 3);
    grid->addWidget(m_laBroken, 0, 4);
    grid->addWidget(m_edBroken, 0, 5);
    grid->addWidget(m_laLast, 1, 0);
    grid->addWidget(m_edLast, 1, 1);
    grid->addWidget(m_laNext, 1, 2);
    grid->addWidget(m_edNext, 1, 3);
    grid->addWidget(m_edWhat, 2, 0, 1, 6);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btStart, m_btStopJob, m_btRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    m_reread = new QTimer(this);
    m_reread->setSingleShot(true);
    m_reread->setInterval(500);
    connect(m_reread, &QTimer::timeout, this, &SmallJobStrip::refreshJob);
    connect(m_btStart, &QPushButton::clicked, this, &SmallJobStrip::btStartClick);
    connect(m_btStopJob, &QPushButton::clicked, this, &SmallJobStrip::btStopJobClick);
    connect(m_btRefresh, &QPushButton::clicked, this, &SmallJobStrip::refreshJob);
    setTexts();
    // The boxes start empty, and with enableByRow the buttons are set from an empty row.
    showRow({});
}

void SmallJobStrip::setTexts()
{
    // The cube and monitor panels speak Slovenian only.
    if (m_panel == jobs::SmallPanel::Cube || m_panel == jobs::SmallPanel::Monitor) {
        m_btStart->setText(QStringLiteral("Vključi opravilo"));
        m_btStopJob->setText(QStringLiteral("Zaključi opravilo"));
        m_btRefresh->setText(QStringLiteral("Osveži"));
        m_laJob->setText(QStringLiteral("Opravilo:"));
        m_laUser->setText(QStringLiteral("Uporabnik :"));
        m_laLast->setText(QStringLiteral("Zadnji datum:"));
        m_laNext->setText(QStringLiteral("Naslednji datum:"));
        m_laBroken->setText(QStringLiteral("Ukinjen :"));
        return;
    }
    // The remaining panels use translatable texts.
    m_btStart->setText(tr("&Start Job"));
    m_btStopJob->setText(tr("&Stop Job"));
    m_btRefresh->setText(tr("Refresh"));
    m_laJob->setText(tr("JOB : "));
    m_laUser->setText(tr("User : "));
    m_laLast->setText(tr("Last Date: "));
    m_laNext->setText(tr("Next Date: "));
    m_laBroken->setText(tr("Broken :"));
}

bool SmallJobStrip::busy() const
{
    return m_calls->busy();
}

void SmallJobStrip::refreshJob()
{
    // A Refresh click or a re-read tick during a read becomes one more read afterwards.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    const jobs::SmallPanel panel = m_panel;
    auto done = [this] {
        m_refreshing = false;
        if (m_refreshAgain) {
            m_refreshAgain = false;
            refreshJob();
        }
    };
    m_calls->run(
        [this, panel, done](db::Session& s) -> std::function<void()> {
            const jobs::JobRow row = jobs::readSmallJobRow(s, panel);
            return [this, row, done] {
                showRow(row);
                done();
                Q_EMIT jobRead();
            };
        },
        [this, done](const QString& message) {
            showRow({});
            done();
            // A late failure while the strip is hidden still empties the boxes but shows no error.
            if (isVisible())
                m_messenger.error(this, message);
            Q_EMIT jobRead();
        });
}

void SmallJobStrip::showRow(const jobs::JobRow& row)
{
    m_row = row;
    m_edJob->setText(row.job);
    m_edUser->setText(row.user);
    m_edLast->setText(row.lastDate);
    m_edNext->setText(row.startDate);
    m_edBroken->setText(row.state);
    m_edWhat->setText(row.action);
    if (m_hooks.enableByRow) {
        // With enableByRow, Start is enabled only when no job row was found and Stop only when one
        // was.
        m_btStart->setEnabled(!row.found);
        m_btStopJob->setEnabled(row.found);
    }
}

void SmallJobStrip::showNotices(const jobs::JobActionResult& r)
{
    for (const jobs::JobNotice& n : r.notices) {
        if (n.kind == jobs::JobNotice::Kind::Information)
            m_messenger.information(this, n.text);
        else
            m_messenger.error(this, n.text);
    }
    if (r.rereadJob)
        m_reread->start();
}

void SmallJobStrip::actionEnded(const jobs::JobActionResult& r)
{
    // Ends each action that reached a result, whether the check failed or the carry-out finished.
    m_acting = false;
    showNotices(r);
    Q_EMIT actionDone(r.ok);
}

// The checks run on the worker, the panel's question on the UI thread, then the start on the worker again.
void SmallJobStrip::btStartClick()
{
    // Both guards run before m_acting is set, so a refusal leaves the strip free.
    if (m_acting || !confirmDdl(this, m_messenger, m_hooks.pendingWork))
        return;
    m_acting = true;
    const jobs::SmallPanel panel = m_panel;
    const QString user = m_user;
    // The panel's start input is read on the UI thread at click time; the worker never touches the
    // panel's boxes.
    const jobs::SmallStart input = m_hooks.startInput ? m_hooks.startInput() : jobs::SmallStart{};
    auto fail = [this](const QString& message) {
        m_acting = false;
        m_messenger.error(this, message);
        Q_EMIT actionDone(false);
    };
    m_calls->run(
        [this, panel, user, input, fail](db::Session& s) -> std::function<void()> {
            const jobs::JobActionResult checked = jobs::checkSmallStart(s, panel, user, input);
            return [this, checked, panel, input, fail] {
                if (!checked.ok)
                    return actionEnded(checked);
                const QString question = jobs::smallQuestion(panel, true);
                // An empty question means this panel starts without asking.
                if (!question.isEmpty() && !m_messenger.question(this, question)) {
                    m_acting = false;
                    Q_EMIT actionDone(false);
                    return;
                }
                m_calls->run(
                    [this, panel, input](db::Session& s) -> std::function<void()> {
                        jobs::SmallStart in = input;
                        if (panel == jobs::SmallPanel::Monitor)
                            in.serverNow = serverNow(s);
                        const jobs::JobActionResult r = jobs::carryOutSmallStart(s, panel, in);
                        return [this, r] { actionEnded(r); };
                    },
                    fail);
            };
        },
        fail);
}

void SmallJobStrip::btStopJobClick()
{
    if (m_acting)
        return;
    // Nothing to stop, or not this user's job: said before any question.
    const jobs::JobActionResult checked = jobs::checkSmallForcedStop(m_panel, m_user, m_row);
    if (!checked.ok) {
        showNotices(checked);
        return;
    }
    if (!m_messenger.question(this, jobs::smallQuestion(m_panel, false)))
        return;
    // Unlike Start, the panel's question comes first and confirmDdl second.
    if (!confirmDdl(this, m_messenger, m_hooks.pendingWork))
        return;
    m_acting = true;
    const jobs::SmallPanel panel = m_panel;
    const jobs::JobRow row = m_row;
    const auto before = m_hooks.beforeForcedStop;
    m_calls->run(
        [this, panel, row, before](db::Session& s) -> std::function<void()> {
            // The optional hook runs on the worker with the same session, before the stop.
            if (before)
                before(s);
            const jobs::JobActionResult r = jobs::carryOutSmallForcedStop(s, panel, row);
            return [this, r] { actionEnded(r); };
        },
        [this](const QString& message) {
            // Handles failure the same way as the fail lambda in btStartClick.
            m_acting = false;
            m_messenger.error(this, message);
            Q_EMIT actionDone(false);
        });
}

} // namespace vexa::ui
