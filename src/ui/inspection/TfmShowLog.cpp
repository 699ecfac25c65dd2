/*
 * Reads the business system's login records into a table that is filled on demand, using a filter
 * built from the boxes. It can also check logged-in rows and mark those whose session is gone.
 * Reads and checks run on a SessionWorker through startLongCall: the call loads rows, posts
 * progress every thousand rows and an early first screen, and returns a step that shows the final
 * rows and reports any failure. Rows are kept in a shared vector that the model's cell function
 * also holds. Show, Check and Stop are toggled while a call runs, and closing the dialog breaks
 * the call.
 */
#include "TfmShowLog.h"

#include "InspectionUi.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vexa::ui {

using inspection::LoginRow;

namespace {

// One format serves the date box, the inactive-since hint, the parsing of that box and its
// prefill.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The status letters of the filter with their meaning; the texts are the business system's own.
const char* const kStatuses[][2] = {{"X", "X - sistemsko odjavljeni"},
                                    {"K", "K - nasilno odjavljeni"},
                                    {"O", "O - normalno odjavljeni"},
                                    {"P", "P - prijavljeni"},
                                    {"A", "A - vsi"},
                                    {"?", "? - neaktivni uporabniki"}};

} // namespace

// m_rows starts as an empty vector rather than null, so rows(), btCheckClick and rowChosen can
// dereference it before any read.
TfmShowLog::TfmShowLog(db::Session& session, std::function<bool()> pendingWork, Messenger* messenger,
                       QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_pendingWork(std::move(pendingWork)),
      m_messenger(messenger), m_rows(std::make_shared<std::vector<LoginRow>>())
{
    setObjectName(QStringLiteral("fmShowLog"));
    setAttribute(Qt::WA_DeleteOnClose);
    // One worker serves reads, connection checks and single-row checks, so running() covers all
    // three.
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    resize(900, 560);
}

TfmShowLog::~TfmShowLog() = default;

Messenger& TfmShowLog::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmShowLog::buildControls()
{
    auto* grid = new QGridLayout;
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto check = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    // The labels are the business system's own, in Slovenian whatever the language.
    m_edUser = edit("edUser");
    m_cbSumUser = check("cbSumUser", QStringLiteral("Sum"));
    m_cbSumUser->setToolTip(QStringLiteral("Sumarno po uporabniku"));
    m_edDateFrom = new QDateEdit(QDate::currentDate(), this);
    m_edDateFrom->setObjectName(QStringLiteral("edDateFrom"));
    m_edDateFrom->setDisplayFormat(kDateFormat);
    m_edDateFrom->setCalendarPopup(true);
    m_edStation = edit("edStation");
    m_cbSumStation = check("cbSumStation", QStringLiteral("Sum"));
    m_cbSumStation->setToolTip(QStringLiteral("sumarno po postaji"));
    m_edModule = edit("edModule");
    m_cbSort = new QComboBox(this);
    m_cbSort->setObjectName(QStringLiteral("cbSort"));
    m_cbSort->addItems({QStringLiteral("UPORABNIK"), QStringLiteral("POSTAJA"), QStringLiteral("DATUMOD"),
                        QStringLiteral("DATUMDO"), QStringLiteral("MODUL")});
    m_edInactive = edit("edInactive");
    // Shows DD.MM.YYYY as a hint while the box is empty.
    m_edInactive->setPlaceholderText(kDateFormat.toUpper());
    // The dialog's eventFilter watches this box so it can prefill it on a click.
    m_edInactive->installEventFilter(this);
    m_cbNotEq = check("cbNotEq", QStringLiteral("#"));
    m_cbStatus = new QComboBox(this);
    m_cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // Each letter becomes the item's data, which filter() reads; the description is the visible
    // text.
    for (const auto& s : kStatuses)
        m_cbStatus->addItem(QString::fromUtf8(s[1]), QString::fromLatin1(s[0]));
    m_cbStatus->setCurrentIndex(m_cbStatus->findData(QStringLiteral("A")));

    grid->addWidget(label("Uporabnik (RUV) :"), 0, 0);
    grid->addWidget(m_edUser, 0, 1);
    grid->addWidget(m_cbSumUser, 0, 2);
    grid->addWidget(label("Datum od: "), 0, 3);
    grid->addWidget(m_edDateFrom, 0, 4);
    grid->addWidget(label("Satus"), 0, 5);
    grid->addWidget(m_cbStatus, 0, 6);
    grid->addWidget(label("Postaja: "), 1, 0);
    grid->addWidget(m_edStation, 1, 1);
    grid->addWidget(m_cbSumStation, 1, 2);
    grid->addWidget(label("Sortiranje:"), 1, 3);
    grid->addWidget(m_cbSort, 1, 4);
    grid->addWidget(label("Neprijav.OD:"), 1, 5);
    grid->addWidget(m_edInactive, 1, 6);
    grid->addWidget(label("Modul:"), 2, 0);
    grid->addWidget(m_edModule, 2, 1);
    grid->addWidget(m_cbNotEq, 2, 2);
    // Only the user column stretches when the dialog widens.
    grid->setColumnStretch(1, 1);

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_btShow = button("btShow");
    m_btShow->setDefault(true);
    m_btCheck = button("btCheck");
    m_btStop = button("btStop");
    // Stop is enabled only while a call started by startRead is running.
    m_btStop->setEnabled(false);
    m_btClose = button("btClose");
    m_lbProgress = new QLabel(this);
    m_lbProgress->setObjectName(QStringLiteral("lbProgress"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btShow);
    buttons->addWidget(m_btCheck);
    buttons->addWidget(m_btStop);
    buttons->addWidget(m_lbProgress);
    buttons->addStretch();
    buttons->addWidget(m_btClose);

    m_model = new TextRowsModel(this);
    m_sgLog = new QTableView(this);
    m_sgLog->setObjectName(QStringLiteral("sgLog"));
    m_sgLog->setModel(m_model);
    setupLongList(m_sgLog);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_sgLog, 1);

    // The two sums exclude each other.
    connect(m_cbSumUser, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_cbSumStation->setChecked(false);
    });
    connect(m_cbSumStation, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_cbSumUser->setChecked(false);
    });
    connect(m_btShow, &QPushButton::clicked, this, &TfmShowLog::btShowClick);
    connect(m_btCheck, &QPushButton::clicked, this, &TfmShowLog::btCheckClick);
    connect(m_btStop, &QPushButton::clicked, this, &TfmShowLog::btStopClick);
    connect(m_btClose, &QPushButton::clicked, this, &QWidget::close);
    // Only the row number is passed on; rowChosen checks it against m_rows.
    connect(m_sgLog, &QTableView::clicked, this,
            [this](const QModelIndex& index) { rowChosen(index.row()); });
}

void TfmShowLog::setTexts()
{
    setWindowTitle(QStringLiteral("Prijava/Odjava"));
    m_btShow->setText(QStringLiteral("&Prikaži"));
    m_btCheck->setText(tr("Check connections"));
    m_btStop->setText(tr("Stop"));
    m_btClose->setText(QStringLiteral("Zapri"));
    // There are seventeen headings, the last one empty. They match columns by position, the same
    // indexes loginCell receives.
    m_model->setHeadings({tr("Cnt"), tr("User"), tr("OSuser"), tr("Station"), tr("DateFrom"), tr("DateTO"),
                          tr("Stat"), tr("Module(Ver)"), tr("Time"), tr("LoginFrom"),
                          QStringLiteral("Block_gets"), QStringLiteral("Block_chg"),
                          QStringLiteral("Cons_gets"), QStringLiteral("Cons_chg"),
                          QStringLiteral("Phy_reads"), tr("Log_conn"), QString()});
    // The counter column stays in the model but is hidden from view.
    m_sgLog->setColumnHidden(inspection::lcCounter, true);
}

bool TfmShowLog::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the empty inactive-since box offers the date a year back.
    if (watched == m_edInactive && event->type() == QEvent::MouseButtonPress &&
        m_edInactive->text().isEmpty())
        m_edInactive->setText(QDate::currentDate().addDays(-365).toString(kDateFormat));
    // The event is not consumed here; it goes on to the base filter.
    return QDialog::eventFilter(watched, event);
}

inspection::LoginFilter TfmShowLog::filter() const
{
    inspection::LoginFilter f;
    f.status = m_cbStatus->currentData().toString();
    f.dateFrom = m_edDateFrom->date();
    // An empty box and a malformed one both yield an invalid QDate; btShowClick tells the two
    // apart by the text.
    f.inactiveSince = QDate::fromString(m_edInactive->text().trimmed(), kDateFormat);
    f.user = m_edUser->text().trimmed();
    f.station = m_edStation->text().trimmed();
    f.module = m_edModule->text().trimmed();
    f.order = m_cbSort->currentText();
    f.notEqual = m_cbNotEq->isChecked();
    // The user sum wins if both boxes were checked, though the toggle handlers keep at most one
    // checked.
    f.sum = m_cbSumUser->isChecked()      ? inspection::LoginSum::ByUser
            : m_cbSumStation->isChecked() ? inspection::LoginSum::ByStation
                                          : inspection::LoginSum::None;
    return f;
}

bool TfmShowLog::running() const
{
    return m_worker->isRunning();
}

void TfmShowLog::btShowClick()
{
    // Only a non-empty box that fails to parse is rejected; an empty box passes an invalid date
    // on.
    if (!m_edInactive->text().trimmed().isEmpty() && !filter().inactiveSince.isValid()) {
        messenger().error(this, tr("Incorrect date: %1 (DD.MM.YYYY)").arg(m_edInactive->text()));
        return;
    }
    startRead(filter(), false);
}

void TfmShowLog::btCheckClick()
{
    // Requires rows from an earlier read whose first row has a user, and no call running.
    if (m_rows->empty() || m_rows->front()[inspection::lcUser].isEmpty() || running())
        return;
    // The marks are committed, and with them whatever else the main session holds.
    if (!confirmDdl(this, messenger(), m_pendingWork))
        return;
    // The check then rereads with status P and no sums, so it works on individual logged-in rows.
    m_cbStatus->setCurrentIndex(m_cbStatus->findData(QStringLiteral("P")));
    m_cbSumUser->setChecked(false);
    m_cbSumStation->setChecked(false);
    startRead(filter(), true);
}

void TfmShowLog::startRead(const inspection::LoginFilter& filter, bool checkConnections)
{
    // Show and Check turn off and Stop turns on until the call ends; ended undoes this and clears
    // the progress text.
    m_btShow->setEnabled(false);
    m_btCheck->setEnabled(false);
    m_btStop->setEnabled(true);
    const auto ended = [this] {
        m_btShow->setEnabled(true);
        m_btCheck->setEnabled(true);
        m_btStop->setEnabled(false);
        m_lbProgress->clear();
    };
    const bool started = startLongCall(
        m_worker, m_session,
        [this, filter, checkConnections](db::Session& session,
                                         const SessionWorker::Call& call) -> std::function<void()> {
            // Progress is posted only on every thousandth row: at 3000 rows it posts, at 3001 it
            // does not, so the label updates in steps.
            const auto progress = [this, &call](qint64 rows) {
                if (rows % 1000 == 0)
                    call.post([this, rows] { m_lbProgress->setText(QLocale().toString(rows)); });
            };
            // The first screen is shown while the rest of a long list is still being read.
            const auto firstScreen = [this, &call](std::vector<LoginRow> rows) {
                call.post([this, rows = std::move(rows)]() mutable { showRows(std::move(rows)); });
            };
            inspection::LoginActivityResult r =
                inspection::loadLoginActivity(session, filter, call.stopFlag(), progress, firstScreen);
            // A stopped read is not treated as an error, so no message is shown for it.
            QString failure = r.ok || r.stopped ? QString() : r.message;
            // Connections are checked only after a complete read, over the rows that read
            // produced.
            if (r.ok && checkConnections) {
                const inspection::CheckConnectionsResult c =
                    inspection::checkConnections(session, r.rows, call.stopFlag());
                // A check that ended because it was cancelled stays silent.
                if (!c.ok && !call.cancelled())
                    failure = c.message;
            }
            // The final rows replace the first screen shown earlier.
            return [this, rows = std::move(r.rows), failure]() mutable {
                showRows(std::move(rows));
                if (!failure.isEmpty())
                    messenger().error(this, failure);
                Q_EMIT workFinished();
            };
        },
        [this](const QString& message) {
            // The error handler also emits workFinished, so anyone waiting learns that the call
            // ended either way.
            messenger().error(this, message);
            Q_EMIT workFinished();
        },
        ended);
    // ended is called here so the buttons do not stay disabled when the worker did not take the
    // call.
    if (!started)
        ended();
}

void TfmShowLog::showRows(std::vector<LoginRow> rows)
{
    // A fresh vector is made each time; the old one lives on for as long as something still holds
    // it.
    m_rows = std::make_shared<std::vector<LoginRow>>(std::move(rows));
    const std::shared_ptr<const std::vector<LoginRow>> shown = m_rows;
    // The cell function captures the shared pointer, so the model keeps reading the vector it was
    // given. This holds even when m_rows is replaced again, as when the first screen is followed
    // by the final rows.
    m_model->reset(int(shown->size()), [shown](int row, int column) {
        return inspection::loginCell((*shown)[std::size_t(row)], column);
    });
    // Column widths are fitted only when there is something to fit.
    if (!shown->empty())
        m_sgLog->resizeColumnsToContents();
}

void TfmShowLog::btStopClick()
{
    // The call sees this through the stop flag handed to loadLoginActivity and checkConnections.
    m_worker->breakCall();
}

void TfmShowLog::rowChosen(int row)
{
    // Out-of-range rows and clicks made while a call is running are ignored.
    if (row < 0 || row >= int(m_rows->size()) || running())
        return;
    // The row is copied, so the call keeps it even if a later read replaces m_rows.
    const LoginRow chosen = (*m_rows)[std::size_t(row)];
    // Only rows with status P, users still logged in, have a session to look for.
    if (chosen[inspection::lcStatus] != QLatin1String("P"))
        return;
    // No ended step is passed, since this call does not touch the buttons; its result only reports
    // a vanished session.
    startLongCall(
        m_worker, m_session,
        [this, chosen](db::Session& session, const SessionWorker::Call&) -> std::function<void()> {
            const bool exists = inspection::sessionExists(session, chosen);
            return [this, exists] {
                if (!exists)
                    messenger().information(this, tr("CONNECTION CHANGED"));
                Q_EMIT workFinished();
            };
        },
        [this](const QString& message) {
            messenger().error(this, message);
            Q_EMIT workFinished();
        },
        {});
}

void TfmShowLog::closeEvent(QCloseEvent* event)
{
    // The running call is broken before the close goes on, because WA_DeleteOnClose then deletes
    // the dialog that its steps capture.
    m_worker->breakCall();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
