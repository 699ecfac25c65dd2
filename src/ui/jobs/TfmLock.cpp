/*
 * Builds the lock panel's window with its current and results pages, and sends every database call
 * through one SessionCalls object: the work runs against the session and returns a closure, and
 * only that closure touches the widgets. The job strip is made on the first show and placed above
 * the tabs. Each show resets the date and time boxes and then asks for the newest log time. Each
 * activation rereads the current list, the history and, if it is showing, the parameters. Reads go
 * through MergedRead with the method to repeat; changes report their outcome through changeDone.
 */
#include "TfmLock.h"

#include "JobStrip.h"
#include "core/jobs/LockMonitor.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

// Qt::Window makes the panel its own top-level window even when it has a parent; SessionCalls is
// parented to the panel, so it goes away with it.
TfmLock::TfmLock(db::Session& session, const shell::AppState& state, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_options(std::move(options)),
      m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("fmLock"));
    // build must run first: setTexts writes into the labels, buttons and tabs that build creates,
    // and those pointers are null until then.
    build();
    setTexts();
    resize(980, 700);
}

Messenger& TfmLock::messenger() const
{
    // A messenger given in the options wins, so tests can answer dialogs; otherwise the shared
    // current one is used.
    return m_options.messenger ? *m_options.messenger : Messenger::current();
}

QDate TfmLock::today() const
{
    // A default, invalid QDate in the options means no fixed day, so the machine's date is used.
    return m_options.today.isValid() ? m_options.today : QDate::currentDate();
}

void TfmLock::build()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcLock"));
    // The pages are built and added in this order, so their tab indexes are 0 to 3; setTexts and
    // showReport rely on those indexes, with results as 3.
    m_tsCurrent = buildCurrentPage();
    m_tsHistory = buildHistoryPage();
    m_tsParameters = buildParametersPage();
    m_tsResults = buildResultsPage();
    for (QWidget* page : {m_tsCurrent, m_tsHistory, m_tsParameters, m_tsResults})
        m_pages->addTab(page, QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    // The parameters are read each time their page becomes current, not when the page is built.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_tsParameters)
            readParameters();
    });
}

QWidget* TfmLock::buildCurrentPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCurrent"));
    auto edit = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [page](const char* name) {
        auto* b = new QPushButton(page);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_laConnection = new QLabel(page);
    m_laType = new QLabel(page);
    m_laUser = new QLabel(page);
    m_laContent = new QLabel(page);
    m_edConnection = edit("edConnection");
    m_edType = edit("edType");
    m_edUser = edit("edUser");
    m_edContent = edit("edContent");
    m_rbSemaphor = new QRadioButton(page);
    m_rbSemaphor->setObjectName(QStringLiteral("rbSemaphor"));
    // Semaphore mode is the default; the history page's alarm kind boxes start hidden to match.
    m_rbSemaphor->setChecked(true);
    m_rbAlarm = new QRadioButton(page);
    m_rbAlarm->setObjectName(QStringLiteral("rbAlarm"));
    m_btPrepare = button("btPrepare");
    m_btList = button("btList");
    m_btErase = button("btErase");
    m_btExit = button("btExit");
    m_cbSummary = new QCheckBox(page);
    m_cbSummary->setObjectName(QStringLiteral("cbSummary"));
    m_laAll = new QLabel(page);
    m_laAllCount = new QLabel(page);
    m_laAllCount->setObjectName(QStringLiteral("laAllCount"));
    m_sgCurrent = new QTableWidget(page);
    m_sgCurrent->setObjectName(QStringLiteral("sgCurrent"));
    setupListGrid(m_sgCurrent, 0);
    m_meSummary = new QPlainTextEdit(page);
    m_meSummary->setObjectName(QStringLiteral("meSummary"));
    m_meSummary->setReadOnly(true);
    // The summary stays hidden until Check summary is ticked; the toggle wired below shows and
    // hides it.
    m_meSummary->setVisible(false);

    auto* filters = new QGridLayout;
    filters->addWidget(m_laConnection, 0, 0);
    filters->addWidget(m_edConnection, 0, 1);
    filters->addWidget(m_laType, 0, 2);
    filters->addWidget(m_edType, 0, 3);
    filters->addWidget(m_rbSemaphor, 0, 4);
    filters->addWidget(m_btPrepare, 0, 5);
    filters->addWidget(m_laUser, 1, 0);
    filters->addWidget(m_edUser, 1, 1);
    filters->addWidget(m_laContent, 1, 2);
    filters->addWidget(m_edContent, 1, 3);
    filters->addWidget(m_rbAlarm, 1, 4);
    filters->addWidget(m_btList, 1, 5);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_sgCurrent, 3);
    lists->addWidget(m_meSummary, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_btErase);
    bottom->addWidget(m_cbSummary);
    bottom->addWidget(m_laAll);
    bottom->addWidget(m_laAllCount);
    bottom->addStretch();
    bottom->addWidget(m_btExit);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    connect(m_btPrepare, &QPushButton::clicked, this, &TfmLock::btPrepareClick);
    connect(m_btList, &QPushButton::clicked, this, &TfmLock::btListClick);
    connect(m_btErase, &QPushButton::clicked, this, &TfmLock::btEraseClick);
    // Exit calls close; with no delete-on-close set here, that only hides the window.
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cbSummary, &QCheckBox::toggled, m_meSummary, &QWidget::setVisible);
    // Only the alarm button is wired: both radio buttons share a parent and exclude each other, so
    // every change of mode toggles m_rbAlarm one way or the other.
    connect(m_rbAlarm, &QRadioButton::toggled, this, &TfmLock::showMode);
    return page;
}

QWidget* TfmLock::buildResultsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsResults"));
    m_meResults = new QPlainTextEdit(page);
    m_meResults->setObjectName(QStringLiteral("meResults"));
    m_meResults->setReadOnly(true);
    // No wrapping and a fixed-width font keep each report line on one row, with its characters in
    // columns.
    m_meResults->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meResults->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_btBack = new QPushButton(page);
    m_btBack->setObjectName(QStringLiteral("btBack"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btBack);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_meResults, 1);
    layout->addLayout(bottom);
    // Back returns to the page that made the report, as showReport remembered it.
    connect(m_btBack, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(m_reportFrom); });
    return page;
}

void TfmLock::setTexts()
{
    setWindowTitle(QStringLiteral("LOCK"));
    // These tab indexes follow the order in which build added the pages.
    m_pages->setTabText(0, tr("Browse current actions"));
    m_pages->setTabText(1, tr("Action history"));
    m_pages->setTabText(2, tr("Locking parameters"));
    m_pages->setTabText(3, tr("Results"));
    m_laConnection->setText(tr("Connection : "));
    m_laType->setText(tr("Type : "));
    m_laUser->setText(tr("User :"));
    m_laContent->setText(tr("Content: "));
    m_rbSemaphor->setText(tr("Semaphor"));
    m_rbAlarm->setText(tr("Alarm"));
    m_btPrepare->setText(tr("&Prepare"));
    m_btList->setText(tr("&List"));
    m_btErase->setText(tr("&Erase current connection"));
    m_cbSummary->setText(tr("Check summary"));
    m_laAll->setText(tr("All : "));
    m_btExit->setText(tr("Exit"));
    m_btBack->setText(tr("Back"));
    // The history and parameter texts are set in their own methods, next to the pages they belong
    // to.
    setHistoryTexts();
    setParameterTexts();
}

bool TfmLock::alarmMode() const
{
    return m_rbAlarm->isChecked();
}

// The user box means nothing for alarms; the history offers the codes of the mode.
void TfmLock::showMode()
{
    // The radio button is read on each call, so the user box and the kind boxes always follow the
    // mode on screen.
    const bool alarms = alarmMode();
    m_laUser->setVisible(!alarms);
    m_edUser->setVisible(!alarms);
    for (QCheckBox* c : m_semaphoreKinds)
        c->setVisible(!alarms);
    for (QCheckBox* c : m_alarmKinds)
        c->setVisible(alarms);
}

void TfmLock::showEvent(QShowEvent* event)
{
    // The strip is made on the first show and not in the constructor because generation() is
    // virtual: a call made during construction resolves to TfmLock's version, so TfmLockOra19
    // would get the classic generation.
    if (!m_built) {
        m_built = true;
        JobStrip::Hooks hooks{m_options.confirm, m_options.pendingWork};
        m_strip = new JobStrip(m_session, jobs::Server::Lock, generation(), m_state.connUser,
                               std::move(hooks), messenger(), this);
        // The window's layout is the QVBoxLayout made in build; index 0 puts the strip above the
        // tabs.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_strip);
    }
    // Every show resets these date boxes to today and the start time to now, in dd.MM.yyyy and
    // HH:mm.
    const QString day = today().toString(QStringLiteral("dd.MM.yyyy"));
    m_edDeleteDate->setText(day);
    m_edStatDate->setText(day);
    m_edHDate->setText(day);
    m_edTimeFrom->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    QWidget::showEvent(event);
    // This runs after the boxes are reset, so the newest log entry, if there is one, then
    // overwrites the start time and the statistics date.
    readNewestLogTime();
}

void TfmLock::hideEvent(QHideEvent* event)
{
    // Whatever runs is left to end on its own; what it hands back is dropped while hidden.
    QWidget::hideEvent(event);
}

void TfmLock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The base handling runs first; a refresh happens only when the window has just become active,
    // not when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshAll();
}

bool TfmLock::busy() const
{
    // The strip does not exist before the first show, so until then only the calls count.
    return m_calls->busy() || (m_strip && m_strip->busy());
}

void TfmLock::refreshAll()
{
    // The title is rebuilt on each refresh from the connection's user and server, as user@server.
    setWindowTitle(QStringLiteral("LOCK ") + m_state.connUser + QLatin1Char('@') + m_state.connServer);
    btPrepareClick();
    btHistoryRefreshClick();
    // The parameters are reread only while their page is showing; otherwise switching to that page
    // reads them.
    if (m_pages->currentWidget() == m_tsParameters)
        readParameters();
}

void TfmLock::runRead(MergedRead& read, Work work, void (TfmLock::*repeat)())
{
    // The repeat is the method that issued the read, so a merged read rebuilds its statement from
    // the boxes as they stand when it runs again.
    read.run(
        *m_calls, this, std::move(work), [this, repeat] { (this->*repeat)(); },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmLock::runChange(Work work)
{
    // A failed change still emits changeDone(false), so anyone waiting on the change gets an
    // answer.
    m_calls->run(std::move(work), [this](const QString& message) {
        messenger().error(this, message);
        Q_EMIT changeDone(false);
    });
}

void TfmLock::readNewestLogTime()
{
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            // This lambda runs against the session; only the closure it returns touches widgets.
            const std::optional<jobs::NewestLogTime> newest = jobs::newestLogTime(s);
            return [this, newest] {
                // If no log entry is found, the boxes keep the values showEvent just set.
                if (!newest)
                    return;
                m_edTimeFrom->setText(newest->time);
                m_edStatDate->setText(newest->date);
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

// ---- Current semaphores and alarms ----

void TfmLock::btPrepareClick()
{
    // Prepare also refreshes the strip's job state; before the first show there is no strip to
    // refresh.
    if (m_strip)
        m_strip->refreshJob();
    // The statement is built here from the boxes, before the work runs, so the work never reads
    // widgets. Alarms filter by connection, type and content only; semaphores also filter by user,
    // and both the user and connection boxes go through typedList.
    const jobs::LockStatement st =
        alarmMode() ? jobs::alarmsStatement(m_edConnection->text(), m_edType->text(), m_edContent->text())
                    : jobs::semaphoresStatement(jobs::typedList(m_edUser->text()),
                                                jobs::typedList(m_edConnection->text()), m_edType->text(),
                                                m_edContent->text());
    runRead(
        m_currentRead,
        [this, st](db::Session& s) -> std::function<void()> {
            const jobs::TextRows rows = jobs::readTextRows(s, st);
            return [this, rows] {
                // The grid takes its columns and headers from whatever the statement returned, so
                // the two modes can show different columns.
                m_sgCurrent->setColumnCount(int(rows.columns.size()));
                m_sgCurrent->setHorizontalHeaderLabels(rows.columns);
                m_sgCurrent->setRowCount(int(rows.rows.size()));
                for (std::size_t i = 0; i < rows.rows.size(); ++i)
                    setGridRow(m_sgCurrent, int(i), rows.rows[i]);
                m_sgCurrent->resizeColumnsToContents();
                // The first row is selected so that Erase has a current row right after a read
                // that finds rows.
                if (!rows.rows.empty())
                    m_sgCurrent->selectRow(0);
                Q_EMIT currentRead();
            };
        },
        &TfmLock::btPrepareClick);
}

void TfmLock::btListClick()
{
    // The old summary is cleared at once, so a failed listing leaves no stale text.
    m_meSummary->clear();
    const bool alarms = alarmMode();
    m_calls->run(
        [this, alarms](db::Session& s) -> std::function<void()> {
            const jobs::ConnectionSummary summary = jobs::listConnections(s, alarms);
            return [this, summary] {
                // Once the summary and count arrive, the grid is read again for the same mode.
                m_meSummary->setPlainText(summary.lines.join(QLatin1Char('\n')));
                m_laAllCount->setText(QString::number(summary.total));
                btPrepareClick();
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmLock::btEraseClick()
{
    const int row = m_sgCurrent->currentRow();
    // Erasing works only on semaphores, and only on a selected row of a grid that has columns.
    if (alarmMode() || row < 0 || m_sgCurrent->columnCount() == 0)
        return;
    // The connection is the first cell of the selected row; a missing item gives an empty string,
    // which stops the erase.
    const QString connection = m_sgCurrent->item(row, 0) ? m_sgCurrent->item(row, 0)->text() : QString();
    if (connection.isEmpty())
        return;
    // Two confirmations are needed: this question first, then confirmDdl, which is given the
    // pending-work check from the options.
    if (!messenger().question(this, QStringLiteral("POTRDI BRISANJE POVEZAVE ") + connection +
                                        QStringLiteral(" !")))
        return;
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    runChange([this, connection](db::Session& s) -> std::function<void()> {
        const jobs::LockChange r = jobs::eraseConnection(s, connection);
        return [this, r] {
            // On success the list is read again, and that read also rereads the grid; changeDone
            // carries the outcome either way.
            if (!r.ok)
                messenger().error(this, r.message);
            else
                btListClick();
            Q_EMIT changeDone(r.ok);
        };
    });
}

void TfmLock::showReport(const QStringList& lines)
{
    // Index 3 is the results page, so a report asked for while the results already show keeps the
    // earlier source page. For example, a report from history sets 1; a second report made while
    // on the results page still leaves 1, so Back never returns to the results page itself.
    m_reportFrom = m_pages->currentIndex() == 3 ? m_reportFrom : m_pages->currentIndex();
    m_meResults->setPlainText(lines.join(QLatin1Char('\n')));
    m_pages->setCurrentWidget(m_tsResults);
    Q_EMIT reportDone();
}

} // namespace vexa::ui
