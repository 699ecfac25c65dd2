// The lock panel's history page: the lock log with its filters, the reports made from it and the deleting
// of old log rows.

#include "TfmLock.h"
#include "core/jobs/LockMonitor.h"
#include "core/jobs/SmallJobs.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// The most log rows the grid shows; the reports read every row of the same statement themselves.
constexpr int kGridRows = 5000;

// The order of these codes matches the order of the kind boxes and of their texts in
// setHistoryTexts; btHistoryRefreshClick maps box i to code i, so all three must change together.
const char* const kSemaphoreCodes[] = {"Z#", "O#", "D#", "F#", "S#", "P#", "K#"};
const char* const kAlarmCodes[] = {"AI#", "AB#", "AE#", "AD#", "AS#", "AA#"};

} // namespace

// Lays out the filters, the kind boxes of both modes, the grid, the log-deleting row and the
// statistics row from top to bottom, and wires their buttons.
QWidget* TfmLock::buildHistoryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsHistory"));
    // A width of zero leaves the box free to stretch; a positive width caps it.
    auto edit = [page](const char* name, int width = 0) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            e->setMaximumWidth(width);
        return e;
    };
    auto button = [page](const char* name) {
        auto* b = new QPushButton(page);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto label = [page] { return new QLabel(page); };
    m_laHConnection = label();
    m_laHType = label();
    m_laHValue = label();
    m_laHDate = label();
    m_laTimeFrom = label();
    m_laTimeTo = label();
    m_laDuration = label();
    m_laSeconds = label();
    m_laHUser = label();
    m_laHRows = label();
    m_laHRows->setObjectName(QStringLiteral("laHistoryRows"));
    m_edHConnection = edit("edHConnection");
    m_edHType = edit("edHType");
    m_edHValue = edit("edHValue");
    m_edHDate = edit("edHDate", 100);
    m_edTimeFrom = edit("edTimeFrom", 70);
    m_edTimeTo = edit("edTimeTo", 70);
    m_edDuration = edit("edDuration", 60);
    m_edHUser = edit("edHUser");
    m_btHRefresh = button("btHistoryRefresh");
    // The button stored as m_btHPrepare is named btPrintLayout and runs the print layout report.
    m_btHPrepare = button("btPrintLayout");

    auto* kinds = new QHBoxLayout;
    for (const char* code : kSemaphoreCodes) {
        auto* c = new QCheckBox(page);
        // chopped(1) drops the trailing '#', so the code "Z#" gives the object name cbKindZ.
        c->setObjectName(QStringLiteral("cbKind") + QString::fromLatin1(code).chopped(1));
        m_semaphoreKinds.push_back(c);
        kinds->addWidget(c);
    }
    for (const char* code : kAlarmCodes) {
        auto* c = new QCheckBox(page);
        c->setObjectName(QStringLiteral("cbKind") + QString::fromLatin1(code).chopped(1));
        // Alarm kinds start hidden because the panel starts in semaphore mode; showMode swaps the
        // two sets later.
        c->setVisible(false);
        m_alarmKinds.push_back(c);
        kinds->addWidget(c);
    }
    kinds->addStretch();

    auto* filters = new QGridLayout;
    filters->addWidget(m_laHConnection, 0, 0);
    filters->addWidget(m_edHConnection, 0, 1);
    filters->addWidget(m_laHType, 0, 2);
    filters->addWidget(m_edHType, 0, 3);
    filters->addWidget(m_laHValue, 0, 4);
    filters->addWidget(m_edHValue, 0, 5);
    filters->addWidget(m_laHUser, 0, 6);
    filters->addWidget(m_edHUser, 0, 7);
    filters->addWidget(m_laHDate, 1, 0);
    filters->addWidget(m_edHDate, 1, 1);
    filters->addWidget(m_laTimeFrom, 1, 2);
    filters->addWidget(m_edTimeFrom, 1, 3);
    filters->addWidget(m_laTimeTo, 1, 4);
    filters->addWidget(m_edTimeTo, 1, 5);
    auto* duration = new QHBoxLayout;
    duration->addWidget(m_laDuration);
    duration->addWidget(m_edDuration);
    duration->addWidget(m_laSeconds);
    filters->addLayout(duration, 1, 6, 1, 2);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_btHRefresh);
    actions->addWidget(m_btHPrepare);
    actions->addWidget(m_laHRows);
    actions->addStretch();

    m_sgHistory = new QTableWidget(page);
    m_sgHistory->setObjectName(QStringLiteral("sgHistory"));
    setupListGrid(m_sgHistory, 0);

    m_laDeleteLog = label();
    m_edDeleteDate = edit("edDeleteDate", 100);
    m_btDeleteLog = button("btDeleteLog");
    m_btDeleteAll = button("btDeleteAll");
    m_btOpenLocks = button("btOpenLocks");
    m_btStatistics = button("btStatistics");
    m_laStatDate = label();
    m_laStatFrom = label();
    m_laStatTo = label();
    m_laStatNr = label();
    m_edStatDate = edit("edStatDate", 100);
    m_edFromHour = edit("edFromHour", 40);
    m_edFromMinute = edit("edFromMinute", 40);
    m_edToHour = edit("edToHour", 40);
    m_edToMinute = edit("edToMinute", 40);
    m_edNr = edit("edNr", 60);
    // The default statistics window runs from 14:30 to 16:00, asks for at least 0 entries and
    // counts semaphores only.
    m_edFromHour->setText(QStringLiteral("14"));
    m_edFromMinute->setText(QStringLiteral("30"));
    m_edToHour->setText(QStringLiteral("16"));
    m_edToMinute->setText(QStringLiteral("00"));
    m_edNr->setText(QStringLiteral("0"));
    m_rbAtLeast = new QRadioButton(page);
    m_rbAtLeast->setObjectName(QStringLiteral("rbAtLeast"));
    m_rbAtLeast->setChecked(true);
    m_rbAtMost = new QRadioButton(page);
    m_rbAtMost->setObjectName(QStringLiteral("rbAtMost"));
    m_cbStatAlarm = new QCheckBox(page);
    m_cbStatAlarm->setObjectName(QStringLiteral("cbStatAlarm"));
    m_cbStatSemaphor = new QCheckBox(page);
    m_cbStatSemaphor->setObjectName(QStringLiteral("cbStatSemaphor"));
    m_cbStatSemaphor->setChecked(true);

    auto* logActions = new QHBoxLayout;
    logActions->addWidget(m_laDeleteLog);
    logActions->addWidget(m_edDeleteDate);
    logActions->addWidget(m_btDeleteLog);
    logActions->addWidget(m_btDeleteAll);
    logActions->addWidget(m_btOpenLocks);
    logActions->addStretch();
    auto* statistics = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_laStatDate, m_edStatDate, m_laStatFrom, m_edFromHour,
                                                      m_edFromMinute, m_laStatTo, m_edToHour, m_edToMinute,
                                                      m_laStatNr, m_rbAtLeast, m_rbAtMost, m_edNr,
                                                      m_cbStatAlarm, m_cbStatSemaphor, m_btStatistics})
        statistics->addWidget(w);
    statistics->addStretch();

    // Only the grid takes extra height (stretch 1); the rows of boxes above and below keep their
    // natural size.
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addLayout(kinds);
    layout->addLayout(actions);
    layout->addWidget(m_sgHistory, 1);
    layout->addLayout(logActions);
    layout->addLayout(statistics);

    connect(m_btHRefresh, &QPushButton::clicked, this, &TfmLock::btHistoryRefreshClick);
    connect(m_btHPrepare, &QPushButton::clicked, this, &TfmLock::btPrintLayoutClick);
    connect(m_btOpenLocks, &QPushButton::clicked, this, &TfmLock::btOpenLocksClick);
    connect(m_btStatistics, &QPushButton::clicked, this, &TfmLock::btStatisticsClick);
    connect(m_btDeleteLog, &QPushButton::clicked, this, &TfmLock::btDeleteLogClick);
    connect(m_btDeleteAll, &QPushButton::clicked, this, &TfmLock::btDeleteAllClick);
    // A double click takes the row's value (the message's last field) into the Value box.
    connect(m_sgHistory, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Column 1 holds the message; a row with no item there leaves the Value box alone.
        const QTableWidgetItem* message = m_sgHistory->item(row, 1);
        if (message)
            m_edHValue->setText(jobs::parseLockMessage(message->text()).value);
    });
    return page;
}

void TfmLock::setHistoryTexts()
{
    m_laHConnection->setText(tr("Connection :"));
    m_laHType->setText(tr("Type :"));
    m_laHValue->setText(tr("Value:"));
    m_laHDate->setText(tr("Date :"));
    m_laTimeFrom->setText(tr("Ura od :"));
    m_laTimeTo->setText(tr("Ura do :"));
    m_laDuration->setText(tr("Duration>="));
    m_laSeconds->setText(tr("s"));
    m_laHUser->setText(tr("User:"));
    m_btHRefresh->setText(tr("&Refresh"));
    m_btHPrepare->setText(tr("Prepare"));
    m_btHPrepare->setToolTip(tr("Prepare fro print"));
    m_sgHistory->setToolTip(tr("Double click - take value"));
    const QString semaphoreTexts[] = {tr("Lock (Z#)"),       tr("Unlock (O#)"), tr("Unlock Immediate (D#)"),
                                      tr("Unlock All (F#)"), tr("Check (S#)"),  tr("Show (P#)"),
                                      tr("End (K#)")};
    // Seven texts for seven semaphore codes; the loop runs over the vector, which buildHistoryPage
    // filled from kSemaphoreCodes in the same order.
    for (std::size_t i = 0; i < m_semaphoreKinds.size(); ++i)
        m_semaphoreKinds[i]->setText(semaphoreTexts[i]);
    const QString alarmTexts[] = {tr("Interest (AI#)"),     tr("Delete (AB#)"), tr("Enable Alarm (AE#)"),
                                  tr("DisableAlarm (AD#)"), tr("Show (AS#)"),   tr("Notify (AA#)")};
    // Six texts for six alarm codes, matched by index in the same way.
    for (std::size_t i = 0; i < m_alarmKinds.size(); ++i)
        m_alarmKinds[i]->setText(alarmTexts[i]);
    m_laDeleteLog->setText(tr("Delete log <"));
    // The "button" context lets the button be translated separately from the label with the same
    // text.
    m_btDeleteLog->setText(tr("Delete log <", "button"));
    m_btDeleteAll->setText(tr("&Delete complete Log"));
    m_btOpenLocks->setText(tr("&List all open Locks"));
    m_btStatistics->setText(tr("&Detailed statistic"));
    m_laStatDate->setText(tr("Date:"));
    m_laStatFrom->setText(tr("From:"));
    m_laStatTo->setText(tr("To:"));
    m_laStatNr->setText(tr("Nr.:"));
    m_rbAtLeast->setText(QStringLiteral(">="));
    m_rbAtMost->setText(QStringLiteral("<="));
    m_cbStatAlarm->setText(tr("Alarm"));
    m_cbStatSemaphor->setText(tr("Semaphor"));
}

void TfmLock::btHistoryRefreshClick()
{
    const jobs::HistoryRange range =
        jobs::historyRange({m_edHDate->text(), m_edTimeFrom->text(), m_edTimeTo->text()});
    // The date and time boxes are checked first; any problem is shown and nothing is read.
    if (!range.problem.isEmpty()) {
        messenger().error(this, range.problem);
        return;
    }
    jobs::HistoryFilter f;
    f.alarms = alarmMode();
    // Only the boxes of the current mode count, so a ticked box in the hidden set is ignored; if
    // no box is ticked, kinds stays empty.
    const auto& boxes = f.alarms ? m_alarmKinds : m_semaphoreKinds;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->isChecked())
            f.kinds << QString::fromLatin1(f.alarms ? kAlarmCodes[i] : kSemaphoreCodes[i]);
    }
    f.connections = jobs::typedList(m_edHConnection->text());
    f.users = jobs::typedList(m_edHUser->text());
    f.type = m_edHType->text().trimmed();
    f.value = m_edHValue->text().trimmed();
    const QString duration = m_edDuration->text().trimmed();
    // An empty box counts as a valid 0; otherwise toInt reports whether the text parsed. For
    // example, "" gives 0 and "30" gives 30, while "3x" or "-5" is refused with a message.
    bool number = duration.isEmpty();
    f.minSeconds = duration.isEmpty() ? 0 : duration.toInt(&number);
    if (!number || f.minSeconds < 0) {
        messenger().error(this, tr("Duration>=") + QLatin1Char(' ') +
                                    tr("is a whole number of seconds, not \"%1\".").arg(duration));
        return;
    }
    f.from = range.from;
    f.to = range.to;
    // The statement is built on the UI thread from the boxes and today() and captured along with
    // the filter, so the work never reads widgets.
    const jobs::LockStatement st = jobs::historyStatement(f, jobs::HistoryOrder::AsTheGridShows, today());
    // A refresh asked for while one is running is merged and rerun through this same method, using
    // the boxes as they stand at that moment.
    runRead(
        m_historyRead,
        [this, st, f](db::Session& s) -> std::function<void()> {
            // One row more than the grid shows is asked for only to tell whether rows were cut: if
            // 5001 rows come back, the extra one is dropped and the label says the first 5000 are
            // shown.
            jobs::TextRows rows = jobs::readTextRows(s, st, kGridRows + 1);
            const bool more = rows.rows.size() > std::size_t(kGridRows);
            if (more)
                rows.rows.resize(kGridRows);
            return [this, rows, more, f] {
                m_sgHistory->setColumnCount(int(rows.columns.size()));
                m_sgHistory->setHorizontalHeaderLabels(rows.columns);
                m_sgHistory->setRowCount(int(rows.rows.size()));
                for (std::size_t i = 0; i < rows.rows.size(); ++i)
                    setGridRow(m_sgHistory, int(i), rows.rows[i]);
                // The date and the message are what the person reads first.
                m_sgHistory->resizeColumnToContents(0);
                m_sgHistory->resizeColumnToContents(1);
                m_laHRows->setText(more ? tr("The first %1 rows are shown.").arg(kGridRows) : QString());
                m_historyShown = true;
                // The filter is stored only once its rows are on screen, so the reports read the
                // same statement the grid shows even if the boxes have been edited since.
                m_shownFilter = f;
                Q_EMIT historyRead();
            };
        },
        &TfmLock::btHistoryRefreshClick);
}

bool TfmLock::historyPrepared()
{
    // m_historyShown becomes true after the first successful refresh and never goes back, so later
    // reports use the last filter that was shown.
    if (m_historyShown)
        return true;
    messenger().error(this, tr("First, prepare data with Refresh button !"));
    return false;
}

void TfmLock::btPrintLayoutClick()
{
    if (!historyPrepared())
        return;
    // The print layout keeps the grid's order but reads every row, not only the first kGridRows.
    const jobs::LockStatement st =
        jobs::historyStatement(m_shownFilter, jobs::HistoryOrder::AsTheGridShows, today());
    // Reports run as changes, so a failure shows its message and emits changeDone(false); a
    // success goes through showReport, which emits reportDone.
    runChange([this, st](db::Session& s) -> std::function<void()> {
        const QStringList lines = jobs::lockPrintLayout(jobs::readLogRows(s, st));
        return [this, lines] { showReport(lines); };
    });
}

// The report walks the log oldest first whatever the grid shows: a lock must come before its unlock.
void TfmLock::btOpenLocksClick()
{
    if (!historyPrepared())
        return;
    const jobs::LockStatement st =
        jobs::historyStatement(m_shownFilter, jobs::HistoryOrder::Ascending, today());
    runChange([this, st](db::Session& s) -> std::function<void()> {
        const QStringList lines = jobs::openLocksReport(jobs::readLogRows(s, st));
        return [this, lines] { showReport(lines); };
    });
}

void TfmLock::btStatisticsClick()
{
    // Statistics take only their own boxes and ignore the history filter, so they need no Refresh
    // first.
    jobs::StatisticsFilter f;
    f.date = m_edStatDate->text();
    f.fromHour = m_edFromHour->text();
    f.fromMinute = m_edFromMinute->text();
    f.toHour = m_edToHour->text();
    f.toMinute = m_edToMinute->text();
    f.least = m_edNr->text();
    f.atLeast = m_rbAtLeast->isChecked();
    f.alarms = m_cbStatAlarm->isChecked();
    f.semaphores = m_cbStatSemaphor->isChecked();
    const jobs::StatisticsStatement st = jobs::statisticsStatement(f);
    // statisticsStatement reports bad input as problem text; when there is any, nothing runs.
    if (!st.problem.isEmpty()) {
        messenger().error(this, st.problem);
        return;
    }
    runChange([this, st](db::Session& s) -> std::function<void()> {
        const QStringList lines = jobs::lockStatisticsReport(jobs::readStatistics(s, st.statement));
        return [this, lines] { showReport(lines); };
    });
}

void TfmLock::btDeleteLogClick()
{
    // An unparsable date stops here before any question, and the message quotes the box as typed.
    const std::optional<QDate> before = jobs::parseBoxDate(m_edDeleteDate->text());
    if (!before) {
        messenger().error(this, tr("Wrong DATE !") + QStringLiteral(" (") + tr("Delete log <") +
                                    QLatin1Char(' ') + m_edDeleteDate->text() + QLatin1Char(')'));
        return;
    }
    // As with erasing a connection, two confirmations are needed: this question, then confirmDdl
    // with the pending-work check.
    if (!messenger().question(this, QStringLiteral("POTRDI BRISANJE DATOTEKE LOGOV !")))
        return;
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    const QDate day = *before;
    runChange([this, day](db::Session& s) -> std::function<void()> {
        const jobs::LockChange r = jobs::deleteLogBefore(s, day);
        return [this, r] {
            // A failure puts the wrong-date text before the server's message; a success rereads
            // the history with the current boxes.
            if (!r.ok)
                messenger().error(this, tr("Wrong DATE !") + QLatin1Char('\n') + r.message);
            else
                btHistoryRefreshClick();
            Q_EMIT changeDone(r.ok);
        };
    });
}

void TfmLock::btDeleteAllClick()
{
    // Deleting the whole log needs no date, but it needs the same two confirmations.
    if (!messenger().question(this, QStringLiteral("POTRDI BRISANJE DATOTEKE LOGOV !")))
        return;
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    runChange([this](db::Session& s) -> std::function<void()> {
        const jobs::LockChange r = jobs::truncateLog(s);
        return [this, r] {
            // On success the history is reread; changeDone carries the outcome either way.
            if (!r.ok)
                messenger().error(this, r.message);
            else
                btHistoryRefreshClick();
            Q_EMIT changeDone(r.ok);
        };
    });
}

} // namespace vexa::ui
