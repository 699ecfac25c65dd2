/*
 * Shows a server log file as a grid of entries with the current entry's description underneath,
 * reading it through startLongCall on the window's SessionWorker. The first Show or WindowActivate
 * calls activated, which fetches the log directory for the caption and, in automatic mode, also
 * reads the log; Refresh reads with the values in the boxes. The work in startRead posts character
 * counts to the progress label and returns a closure that applies the directory and hands the log
 * to showLog. showLog stores the result in m_log and m_last, which showDescription, findNext,
 * saveTo and lastOutcome read, and then emits readEnded. Stop and closing the window both call
 * breakCall on the worker.
 */
#include "TfmVexaLog.h"

#include "InspectionUi.h"
#include "core/batch/InspectionCommands.h"
#include "core/db/OraError.h"
#include "core/inspection/SystemCheck.h"
#include "core/shell/AppState.h"
#include "ui/common/BatchWindow.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace vexa::ui {

// The Qt::Window flag gives the dialog its own frame. The month box gets a zero-padded two-digit
// month (3 becomes "03"), and the kinds offered depend on state.currShowLogType.
TfmVexaLog::TfmVexaLog(db::Session& session, shell::AppState& state, Messenger* messenger, QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_state(state), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmVexaLog"));
    // Closing deletes the window, so a pointer returned by openAutomatic must not be used after
    // the window closes; the worker is a child and goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    const QDate today = QDate::currentDate();
    m_edMonth->setText(today.toString(QStringLiteral("MM")));
    m_edYear->setText(today.toString(QStringLiteral("yyyy")));
    m_cbKind->addItems(inspection::logKinds(state.currShowLogType));
    setTexts();
    resize(760, 560);
}

TfmVexaLog::~TfmVexaLog() = default;

Messenger& TfmVexaLog::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmVexaLog::buildControls()
{
    auto* boxes = new QHBoxLayout;
    // Builds a label and edit pair, naming the label by dropping the first two characters of the
    // edit's name ("edYear" becomes "lbYear"), so every name passed in must start with a
    // two-letter prefix. A width of 0 leaves the edit unlimited.
    const auto field = [this, boxes](const char* name, QLabel*& label, QLineEdit*& edit, int width) {
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name + 2));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            edit->setMaximumWidth(width);
        label->setBuddy(edit);
        boxes->addWidget(label);
        boxes->addWidget(edit);
    };
    m_lbKind = new QLabel(this);
    m_lbKind->setObjectName(QStringLiteral("lbKind"));
    m_cbKind = new QComboBox(this);
    m_cbKind->setObjectName(QStringLiteral("cbKind"));
    m_cbKind->setEditable(true);
    m_cbKind->setMinimumContentsLength(8);
    m_lbKind->setBuddy(m_cbKind);
    boxes->addWidget(m_lbKind);
    boxes->addWidget(m_cbKind);
    // Eight zeros' width in the current font caps the year, month and duration boxes.
    const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("00000000"));
    field("edYear", m_lbYear, m_edYear, narrow);
    field("edMonth", m_lbMonth, m_edMonth, narrow);
    field("edFilter", m_lbFilter, m_edFilter, 0);
    field("edDuration", m_lbDuration, m_edDuration, narrow);
    // The validator accepts only digits, but the box can still be empty; btRefreshClick turns
    // empty text into "0".
    m_edDuration->setValidator(new QIntValidator(0, 999999999, m_edDuration));

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_btRefresh = button("btRefresh");
    // As the default button, Refresh is pressed by Enter anywhere in the dialog.
    m_btRefresh->setDefault(true);
    m_btStop = button("btStop");
    // Stop is enabled only while a read runs, and Save only once a log is held (see startRead and
    // showLog).
    m_btStop->setEnabled(false);
    m_btSave = button("btSave");
    m_btSave->setEnabled(false);
    m_btExit = button("btExit");
    m_lbFind = new QLabel(this);
    m_edFind = new QLineEdit(this);
    m_edFind->setObjectName(QStringLiteral("edFind"));
    m_edFind->setClearButtonEnabled(true);
    m_lbFind->setBuddy(m_edFind);
    m_lbProgress = new QLabel(this);
    m_lbProgress->setObjectName(QStringLiteral("lbProgress"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btRefresh);
    buttons->addWidget(m_btStop);
    buttons->addWidget(m_btSave);
    buttons->addWidget(m_lbFind);
    buttons->addWidget(m_edFind, 1);
    buttons->addWidget(m_lbProgress);
    buttons->addStretch();
    buttons->addWidget(m_btExit);

    m_model = new TextRowsModel(this);
    m_sgLog = new QTableView(this);
    m_sgLog->setObjectName(QStringLiteral("sgLog"));
    m_sgLog->setModel(m_model);
    setupLongList(m_sgLog);
    m_sgLog->horizontalHeader()->setStretchLastSection(true);
    m_meOpis = new QPlainTextEdit(this);
    m_meOpis->setObjectName(QStringLiteral("meOpis"));
    m_meOpis->setReadOnly(true);
    m_meOpis->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_sgLog);
    split->addWidget(m_meOpis);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);

    connect(m_btRefresh, &QPushButton::clicked, this, &TfmVexaLog::btRefreshClick);
    connect(m_btStop, &QPushButton::clicked, this, &TfmVexaLog::btStopClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    // Only the first chosen path is used; the default suffix adds ".txt" when the typed name has
    // no suffix.
    connect(m_btSave, &QPushButton::clicked, this, [this] {
        QFileDialog dialog(this, tr("&Save"), QString(), QStringLiteral("*.txt"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            saveTo(dialog.selectedFiles().constFirst());
    });
    connect(m_sgLog->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfmVexaLog::showDescription);
    // The standard Find key moves to the find box and selects its text, so typing replaces the
    // previous search.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_edFind->setFocus();
        m_edFind->selectAll();
    });
    connect(m_edFind, &QLineEdit::returnPressed, this, &TfmVexaLog::findNext);
}

void TfmVexaLog::setTexts()
{
    // The caption gains the upper-cased log directory only after a read that fetched it has ended.
    QString caption = tr("Show KALMIRA Log File");
    if (!m_logDir.isEmpty())
        caption += QStringLiteral("     pot: ") + m_logDir;
    setWindowTitle(caption);
    m_lbKind->setText(tr("Kind:"));
    m_lbYear->setText(tr("Year:"));
    m_lbMonth->setText(tr("Month:"));
    m_lbFilter->setText(tr("Filter:"));
    m_lbDuration->setText(tr("Duration:"));
    m_lbFind->setText(tr("Find:"));
    m_btRefresh->setText(tr("Refresh"));
    m_btStop->setText(tr("Stop"));
    m_btSave->setText(tr("&Save"));
    m_btExit->setText(tr("E&xit"));
    // The same headings are written into saved files by saveTo, so the grid and the file match.
    m_model->setHeadings(headings());
}

QStringList TfmVexaLog::headings() const
{
    return {tr("Date"), tr("User"), tr("Action")};
}

bool TfmVexaLog::running() const
{
    return m_worker->isRunning();
}

bool TfmVexaLog::event(QEvent* e)
{
    const bool handled = QDialog::event(e);
    // The base class handles the event first; m_activated makes activated run only once, on
    // whichever of Show or WindowActivate arrives first.
    if ((e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) && !m_activated) {
        m_activated = true;
        activated();
    }
    return handled;
}

// automatic is passed both as the automatic flag and as readLog, so in manual mode the first
// activation only fetches the directory and the grid stays empty until Refresh. std::exchange
// consumes autoStart, so a later reopen cannot trigger a second automatic read.
void TfmVexaLog::activated()
{
    // The automatic read is this month's log of the kind the command named, as SHOWLOG reads it without a
    // display.
    const bool automatic = std::exchange(autoStart, false);
    // The first activation reads the log directory for the caption.
    startRead({m_edYear->text(), m_edMonth->text(), m_cbKind->currentText(), QString(), QStringLiteral("0")},
              automatic, true, automatic);
}

void TfmVexaLog::btRefreshClick()
{
    // A duration that does not parse becomes "0": "15" stays "15", while empty text gives "0". The
    // filter is upper-cased but not trimmed, and Refresh never fetches the directory again.
    const QString duration = m_edDuration->text().trimmed();
    bool number = false;
    duration.toLongLong(&number);
    startRead({m_edYear->text().trimmed(), m_edMonth->text().trimmed(), m_cbKind->currentText().trimmed(),
               m_edFilter->text().toUpper(), number ? duration : QStringLiteral("0")},
              false, false, true);
}

void TfmVexaLog::startRead(const inspection::LogRequest& request, bool automatic, bool withDirectory,
                           bool readLog)
{
    // The date is taken on the UI thread when the read starts, and the automatic read uses it in
    // place of the year and month boxes.
    const QDate today = QDate::currentDate();
    m_btRefresh->setEnabled(false);
    m_btStop->setEnabled(readLog);
    const bool started = startLongCall(
        m_worker, m_session,
        [this, request, automatic, withDirectory, readLog,
         today](db::Session& session, const SessionWorker::Call& call) -> std::function<void()> {
            QString directory;
            QString directoryError;
            // A directory lookup that fails with an OraError is reported on its own without
            // stopping the log read.
            if (withDirectory) {
                try {
                    directory = inspection::logDirectory(session);
                } catch (const db::OraError& e) {
                    directoryError = e.message();
                }
            }
            std::optional<inspection::LogFile> log;
            batch::HostOutcome outcome;
            bool stopped = false;
            if (readLog) {
                // Each progress count is posted through the call and shown with locale grouping,
                // for example 12345 as "12,345" in an English locale.
                const auto progress = [this, &call](qint64 chars) {
                    call.post([this, chars] { m_lbProgress->setText(QLocale().toString(chars)); });
                };
                // The automatic path uses the batch SHOWLOG reader with only the kind and today's
                // date. The manual path builds a LogFile from the returned text with the request's
                // month and year, and only when the read succeeded.
                if (automatic) {
                    batch::ShowLogRead r =
                        batch::readShowLog(session, request.kind, today, call.stopFlag(), progress);
                    outcome = r.outcome;
                    log = std::move(r.log);
                } else {
                    const inspection::LogReadResult r =
                        inspection::readLogText(session, request, call.stopFlag(), progress);
                    if (r.ok)
                        log.emplace(r.text, request.month, request.year);
                    outcome = r.ok ? batch::HostOutcome::success() : batch::HostOutcome::failure(r.message);
                }
                // This is recorded so that showLog does not report the error a stopped read ends
                // with.
                stopped = call.cancelled();
            }
            // Everything is captured by value because the work's locals are gone by the time this
            // closure runs.
            return [this, directory, directoryError, readLog, log = std::move(log), outcome, stopped] {
                if (!directory.isEmpty()) {
                    m_logDir = directory.toUpper();
                    setTexts();
                }
                if (!directoryError.isEmpty())
                    messenger().error(this, directoryError);
                if (readLog)
                    showLog(log, outcome, stopped);
            };
        },
        [this](const QString& message) {
            showLog(std::nullopt, batch::HostOutcome::failure(message), false);
        },
        [this] {
            m_btRefresh->setEnabled(true);
            m_btStop->setEnabled(false);
            m_lbProgress->clear();
        });
    // If the call did not start, Refresh is enabled again so the window is not left stuck.
    if (!started)
        m_btRefresh->setEnabled(true);
}

void TfmVexaLog::btStopClick()
{
    m_worker->breakCall();
}

// m_last is set before readEnded is emitted, because the batch caller reads lastOutcome when that
// signal arrives.
void TfmVexaLog::showLog(std::optional<inspection::LogFile> log, const batch::HostOutcome& outcome,
                         bool stopped)
{
    m_last = outcome;
    m_log = std::move(log);
    m_meOpis->clear();
    if (m_log) {
        const inspection::LogFile* shown = &*m_log;
        // The model's cell function holds a pointer into m_log. This stays valid because m_log is
        // replaced only here, and the model is reset at the same time.
        m_model->reset(shown->size(), [shown](int row, int column) { return shown->column(row, column); });
    } else {
        m_model->reset(0, {});
    }
    m_btSave->setEnabled(m_log.has_value());
    // A stopped read has its error suppressed; any other failure is reported.
    if (!outcome.ok && !stopped)
        messenger().error(this, outcome.message);
    // With entries present, the first row is selected and the first two columns fit their contents
    // while the last one stretches.
    if (m_log && m_log->size() > 0) {
        m_sgLog->setCurrentIndex(m_model->index(0, 0));
        m_sgLog->resizeColumnToContents(0);
        m_sgLog->resizeColumnToContents(1);
    }
    m_sgLog->setFocus();
    Q_EMIT readEnded();
}

void TfmVexaLog::showDescription()
{
    // A row of -1 (no current row) or one past the log's end clears the description.
    const int row = m_sgLog->currentIndex().row();
    if (!m_log || row < 0 || row >= m_log->size()) {
        m_meOpis->clear();
        return;
    }
    m_meOpis->setPlainText(m_log->descriptionLines(row).join(QLatin1Char('\n')));
}

void TfmVexaLog::findNext()
{
    if (!m_log || m_edFind->text().isEmpty())
        return;
    // The search starts from the current row, and a result of -1 means no entry matched.
    const int found = m_log->find(m_edFind->text(), m_sgLog->currentIndex().row());
    if (found < 0) {
        messenger().information(this, tr("\"%1\" was not found.").arg(m_edFind->text()));
        return;
    }
    m_sgLog->setCurrentIndex(m_model->index(found, 0));
    m_sgLog->scrollTo(m_model->index(found, 0));
}

// Returns false without a held log, or when writing fails after the error has been shown.
bool TfmVexaLog::saveTo(const QString& path)
{
    if (!m_log)
        return false;
    const inspection::TextWrite w = inspection::writeTextFile(path, m_log->saveText(headings()));
    if (!w.ok)
        messenger().error(this, w.message);
    return w.ok;
}

void TfmVexaLog::closeEvent(QCloseEvent* event)
{
    // Stops a running read before the window is closed and deleted.
    m_worker->breakCall();
    QDialog::closeEvent(event);
}

// With no messenger passed, messages go to Messenger::current. The combo box is editable, so a
// kind not in the list is still taken as it stands.
TfmVexaLog* TfmVexaLog::openAutomatic(db::Session& session, shell::AppState& state, const QString& kind,
                                      QWidget* parent, AutomaticEnd finished)
{
    auto* window = new TfmVexaLog(session, state, nullptr, parent);
    window->m_cbKind->setCurrentText(kind);
    // This must be set before the window is shown, because the first activation consumes it.
    window->autoStart = true;
    // If the window goes before any outcome exists, `finished` receives the failure built here.
    showForBatch(window, &TfmVexaLog::readEnded, &TfmVexaLog::lastOutcome,
                 batch::HostOutcome::failure(tr("The log window was closed before its log was read")),
                 std::move(finished));
    window->m_sgLog->setFocus();
    return window;
}

} // namespace vexa::ui
