/*
 * Runs the table-validation window: Refresh resolves the typed owner and lists its tables, and the
 * Analyze buttons validate the selected table, all listed tables, or every table of the typed
 * owner matching the filter when nothing is listed. Each database call goes through m_worker on
 * m_session. The worker lambda returns a closure that applies the outcome to the widgets. m_stop
 * is shared with the running call and raised by Cancel and closeEvent. setRunning(true) before
 * each start and setRunning(false) in each result closure keep the controls in step with the run,
 * and openAutomatic fills the fields and lets m_tiStart start the run.
 */
#include "TfmValiStru.h"

#include "StructureUi.h"
#include "core/db/OraError.h"
#include "core/shell/AppState.h"
#include "core/structure/RepairInspector.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

// m_stop is a shared flag rather than a plain bool because each run copies the pointer (see
// startValidation), so the call still holds it if the window is deleted mid-run.
TfmValiStru::TfmValiStru(db::Session& session, const shell::AppState& state,
                         std::function<bool()> pendingWork, QWidget* parent, Messenger* messenger,
                         std::function<void(const QString&, const QString&)> openRepair)
    : QWidget(parent, Qt::Window), m_session(session), m_pendingWork(std::move(pendingWork)),
      m_messenger(messenger), m_openRepair(std::move(openRepair)),
      m_stop(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("fmValiStru"));
    // The window deletes itself once closed; openAutomatic's destroyed handler depends on this to
    // report a window that went before its run ended.
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // The owner box starts from the application's current owner, upper-cased; openAutomatic
    // overwrites it when given an owner.
    m_edUser->setText(state.currOwner.toUpper());
    resize(720, 520);
}

TfmValiStru::~TfmValiStru() = default;

Messenger& TfmValiStru::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmValiStru::buildControls()
{
    m_laUser = new QLabel(this);
    m_edUser = new QLineEdit(this);
    m_edUser->setObjectName(QStringLiteral("edUser"));
    keepUpperCase(m_edUser);
    m_laUser->setBuddy(m_edUser);
    m_laFilter = new QLabel(this);
    m_edTabFilter = new QLineEdit(this);
    m_edTabFilter->setObjectName(QStringLiteral("edTabFilter"));
    keepUpperCase(m_edTabFilter);
    m_laFilter->setBuddy(m_edTabFilter);
    m_btRefresh = new QPushButton(QStringLiteral("."), this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    m_btRefresh->setDefault(true);
    m_cbCascade = new QCheckBox(this);
    m_cbCascade->setObjectName(QStringLiteral("cbCascade"));

    m_pnButtons = new QWidget(this);
    m_pnButtons->setObjectName(QStringLiteral("pnButtons"));
    m_btAnal = new QPushButton(m_pnButtons);
    m_btAnal->setObjectName(QStringLiteral("btAnal"));
    m_btAnalAll = new QPushButton(m_pnButtons);
    m_btAnalAll->setObjectName(QStringLiteral("btAnalAll"));
    m_btCancel = new QPushButton(m_pnButtons);
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    m_btCancel->setEnabled(false);
    auto* buttons = new QHBoxLayout(m_pnButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_btAnal);
    buttons->addWidget(m_btAnalAll);
    buttons->addWidget(m_btCancel);
    buttons->addStretch(1);

    m_laEnaTabela = new QLabel(this);
    m_laEnaTabela->setObjectName(QStringLiteral("laEnaTabela"));
    m_laAnalTable = new QLabel(this);
    m_laAnalTable->setObjectName(QStringLiteral("laAnalTable"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("dbgTables"));
    setupListGrid(m_grid, 1);
    m_laFailures = new QLabel(this);
    m_laFailures->setObjectName(QStringLiteral("laFailures"));
    m_laFailures->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_lbFailures = new QListWidget(this);
    m_lbFailures->setObjectName(QStringLiteral("lbFailures"));
    m_lbFailures->setMaximumHeight(130);
    m_laFailures->hide();
    m_lbFailures->hide();

    m_btRepair = new QPushButton(this);
    m_btRepair->setObjectName(QStringLiteral("btRepair"));
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));

    m_tiStart = new QTimer(this);
    m_tiStart->setObjectName(QStringLiteral("tiStart"));
    m_tiStart->setSingleShot(true);
    // A single 500 ms shot, started only by openAutomatic, so a manual window never starts a run
    // by itself.
    m_tiStart->setInterval(500);

    auto* head = new QGridLayout;
    head->addWidget(m_laUser, 0, 0);
    head->addWidget(m_edUser, 0, 1);
    head->addWidget(m_laFilter, 0, 2);
    head->addWidget(m_edTabFilter, 0, 3);
    head->addWidget(m_btRefresh, 0, 4);
    head->addWidget(m_cbCascade, 0, 5);
    head->setColumnStretch(6, 1);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_laEnaTabela);
    progress->addWidget(m_laAnalTable, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_btRepair);
    bottom->addWidget(m_btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_pnButtons);
    layout->addLayout(progress);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_laFailures);
    layout->addWidget(m_lbFailures);
    layout->addLayout(bottom);

    connect(m_btRefresh, &QPushButton::clicked, this, &TfmValiStru::btRefreshClick);
    connect(m_btAnal, &QPushButton::clicked, this, &TfmValiStru::btAnalClick);
    connect(m_btAnalAll, &QPushButton::clicked, this, &TfmValiStru::btAnalAllClick);
    connect(m_btCancel, &QPushButton::clicked, this, &TfmValiStru::btCancelClick);
    connect(m_btRepair, &QPushButton::clicked, this, &TfmValiStru::btRepairClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tiStart, &QTimer::timeout, this, &TfmValiStru::automaticStart);
}

void TfmValiStru::setTexts()
{
    setWindowTitle(QStringLiteral("Validacija Struktur"));
    m_laUser->setText(tr("Owner:"));
    m_laFilter->setText(QStringLiteral("Filter:"));
    m_btRefresh->setToolTip(tr("Refresh"));
    m_btAnal->setText(tr("Analyze selected table"));
    m_btAnalAll->setText(tr("Analyze all tables"));
    m_btCancel->setText(tr("Cancel"));
    m_cbCascade->setText(tr("Cascade"));
    m_laEnaTabela->setText(tr("ANALYZE TABLE:"));
    m_btRepair->setText(tr("&Repair"));
    m_btExit->setText(tr("&Exit"));
    m_laFailures->setText(structure::validationFailedTitle());
}

bool TfmValiStru::running() const
{
    return m_worker->isRunning();
}

// Everything that could start a run or change its inputs is disabled while one runs, and Cancel is
// enabled only then; Exit stays enabled because closeEvent deals with a running worker. Clearing
// the progress label at the end keeps the last table name from lingering.
void TfmValiStru::setRunning(bool running)
{
    m_btRefresh->setEnabled(!running);
    m_btAnal->setEnabled(!running);
    m_btAnalAll->setEnabled(!running);
    m_btCancel->setEnabled(running);
    m_btRepair->setEnabled(!running);
    m_edUser->setEnabled(!running);
    m_edTabFilter->setEnabled(!running);
    m_cbCascade->setEnabled(!running);
    if (!running)
        m_laAnalTable->clear();
}

// Setting m_showingTables tells btAnalClick and btRepairClick that grid rows are indices into
// m_tables; showing pnButtons undoes the hide done when showResult filled the grid with invalid
// rows.
void TfmValiStru::showTables(const QStringList& tables)
{
    m_showingTables = true;
    m_grid->clear();
    m_grid->setColumnCount(1);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("TABLE_NAME")});
    m_grid->setRowCount(int(tables.size()));
    for (int i = 0; i < tables.size(); ++i)
        setGridRow(m_grid, i, {tables.at(i)});
    m_grid->resizeColumnsToContents();
    // Selecting the first row lets Analyze selected table work without a click; with an empty list
    // no row is current and btAnalClick refuses.
    if (!tables.isEmpty())
        m_grid->setCurrentCell(0, 0);
    m_pnButtons->show();
}

void TfmValiStru::btRefreshClick()
{
    if (running())
        return;
    m_laAnalTable->clear();
    const QString owner = m_edUser->text().trimmed();
    if (owner.isEmpty()) {
        messenger().error(this, structure::ownerEmptyText());
        return;
    }
    const QString filter = m_edTabFilter->text().trimmed();
    setRunning(true);
    m_worker->start(unownedSession(m_session), [this, owner, filter](SessionWorker::Call& call) {
        std::optional<QString> found;
        QStringList tables;
        QString error;
        call.hold([&] {
            try {
                // Tables are only listed when the owner exists, and listTables receives the
                // spelling findOwner gave back rather than the typed text.
                found = structure::findOwner(call.session(), owner);
                if (found)
                    tables = structure::listTables(call.session(), *found, filter);
            } catch (const db::OraError& e) {
                // A database error is kept as text and shown by the result closure instead of
                // escaping the call.
                error = e.message();
            }
        });
        return std::function<void()>([this, owner, found, tables, error] {
            setRunning(false);
            // A database error takes precedence; with no error and no owner found, the message
            // names the owner as typed, e.g. FOO gives "The owner FOO does not exist".
            if (!error.isEmpty() || !found) {
                messenger().error(this,
                                  !error.isEmpty() ? error : tr("The owner %1 does not exist").arg(owner));
                // tablesListed is emitted on failure too, so anything waiting for a refresh is
                // released either way.
                Q_EMIT tablesListed();
                return;
            }
            // m_owner and m_tables are only replaced on success, so a failed refresh leaves the
            // previous list usable by startValidation.
            m_owner = *found;
            m_tables = tables;
            showTables(tables);
            Q_EMIT tablesListed();
        });
    });
}

void TfmValiStru::btAnalClick()
{
    if (!running() && m_showingTables && m_grid->currentRow() >= 0)
        startValidation(false);
}

void TfmValiStru::btAnalAllClick()
{
    if (!running())
        startValidation(true);
}

void TfmValiStru::startValidation(bool all)
{
    // Emptying INVALID_ROWS is DDL: it commits what the main session holds. In automatic mode the batch
    // host has refused to start while work was open.
    if (!pAuto && !confirmDdl(this, messenger(), m_pendingWork))
        return;
    const bool cascade = m_cbCascade->isChecked();
    // The listed tables are used only after a successful refresh whose list is still in the grid;
    // otherwise the run validates every table of the typed owner that matches the filter.
    const bool listed = !m_owner.isEmpty() && m_showingTables && !m_tables.isEmpty();
    const QString owner = listed ? m_owner : m_edUser->text().trimmed();
    const QString filter = m_edTabFilter->text().trimmed();
    QStringList tables;
    if (listed)
        tables = all ? m_tables : QStringList{m_tables.value(m_grid->currentRow())};
    // The flag is reset here because a Cancel or a close may have left it true.
    m_stop->store(false);
    m_lbFailures->clear();
    m_laFailures->hide();
    m_lbFailures->hide();
    setRunning(true);
    // Copies go into the worker lambda: the shared pointer keeps the flag alive for the call, and
    // the QPointer becomes null if the label is destroyed.
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<QLabel> label = m_laAnalTable;
    m_worker->start(unownedSession(m_session), [this, owner, filter, tables, listed, cascade, stop,
                                                label](SessionWorker::Call& call) {
        structure::ValidationProgress progress;
        // Each table name is posted back to the progress label, which is checked again when the
        // post runs because it may have been destroyed by then.
        progress.tableStarting = [&call, label](const QString& table) {
            call.post([label, table] {
                if (label)
                    label->setText(table);
            });
        };
        structure::ValidationResult r;
        call.hold([&] {
            if (!listed) {
                r = structure::checkOwnerTables(call.session(), owner, filter, cascade, progress, *stop);
                return;
            }
            // Only the listed path prepares INVALID_ROWS itself; when that fails, r keeps its
            // default state plus the message, which showResult reports.
            const structure::Prepared p = structure::prepareInvalidRows(call.session());
            if (!p.ok) {
                r.message = p.message;
                return;
            }
            r = structure::validateTables(call.session(), owner, tables, cascade, progress, *stop);
        });
        return std::function<void()>([this, r] { showResult(r); });
    });
}

void TfmValiStru::automaticStart()
{
    // Automatic runs always cover all tables; with no earlier refresh, startValidation takes the
    // owner and filter boxes.
    startValidation(true);
}

void TfmValiStru::btCancelClick()
{
    // An idle window ignores Cancel; during a run, exchange sets the flag and returns its previous
    // value in one step, so only a click that finds it already set breaks the call.
    if (!running())
        return;
    // The first Cancel lets the running ANALYZE finish; a second one breaks it.
    if (m_stop->exchange(true))
        m_worker->breakCall();
}

void TfmValiStru::showResult(const structure::ValidationResult& r)
{
    setRunning(false);
    // m_lastRun is stored before runEnded is emitted, since openAutomatic's handler reads it.
    m_lastRun = r;
    QStringList lines = structure::validationLines(r);
    // The result's message leads the list only when nothing ran, e.g. when INVALID_ROWS could not
    // be prepared.
    if (!r.ran && !r.message.isEmpty())
        lines.prepend(r.message);
    if (r.cancelled)
        lines << tr("The validation was cancelled");
    m_lbFailures->clear();
    m_lbFailures->addItems(lines);
    // The red heading follows r.clean(), while the list shows whenever there are lines, such as
    // the cancellation note.
    m_laFailures->setVisible(!r.clean());
    m_lbFailures->setVisible(!lines.isEmpty());

    // When INVALID_ROWS has rows the grid switches to them: m_showingTables turns false, so
    // Analyze selected is refused and Repair reads column index 1 until the next Refresh, and the
    // analyze buttons are hidden.
    if (!r.invalidRows.rows.empty()) {
        m_showingTables = false;
        m_grid->clear();
        m_grid->setColumnCount(int(r.invalidRows.columns.size()));
        QStringList headers;
        for (const db::ColumnInfo& c : r.invalidRows.columns)
            headers << c.name;
        m_grid->setHorizontalHeaderLabels(headers);
        m_grid->setRowCount(int(r.invalidRows.rows.size()));
        for (int i = 0; i < int(r.invalidRows.rows.size()); ++i) {
            QStringList cells;
            for (const db::Value& v : r.invalidRows.rows[std::size_t(i)])
                cells << v.toString();
            setGridRow(m_grid, i, cells);
        }
        m_grid->resizeColumnsToContents();
        m_pnButtons->hide();
    } else if (!r.ran && !pAuto) {
        messenger().error(this, r.message);
    }
    // runEnded comes before the possible close, so openAutomatic reports this result rather than
    // the unfinished one from its destroyed handler.
    Q_EMIT runEnded();
    // A run that was not clean keeps the window open on its failures, in automatic mode too.
    if (!r.clean())
        return;
    if (pAuto)
        close();
    else
        messenger().information(this, structure::nizKonec());
}

void TfmValiStru::btRepairClick()
{
    if (!m_openRepair)
        return;
    QString table;
    // The table comes from m_tables while the list is shown, otherwise from the second column of
    // the selected invalid row; with neither it is passed empty.
    if (m_showingTables)
        table = m_tables.value(m_grid->currentRow());
    else if (m_grid->currentRow() >= 0 && m_grid->columnCount() > 1 && m_grid->item(m_grid->currentRow(), 1))
        table = m_grid->item(m_grid->currentRow(), 1)->text();
    // The spelling found by the last Refresh is preferred over the owner box.
    m_openRepair(m_owner.isEmpty() ? m_edUser->text().trimmed() : m_owner, table);
}

void TfmValiStru::closeEvent(QCloseEvent* event)
{
    // A run in progress is broken; its outcome is no longer shown.
    m_stop->store(true);
    if (running())
        m_worker->finish(2000);
    event->accept();
}

TfmValiStru* TfmValiStru::openAutomatic(db::Session& session, const shell::AppState& state,
                                        const QString& owner, const QString& filter, bool cascade,
                                        QWidget* parent, AutomaticEnd finished, Messenger* messenger)
{
    // No pendingWork check is passed, because pAuto makes startValidation skip the DDL
    // confirmation.
    auto* window = new TfmValiStru(session, state, {}, parent, messenger);
    window->pAuto = true;
    // An empty owner or the word NULL in any case leaves the owner box as the constructor filled
    // it; the filter box works the same way.
    if (!owner.isEmpty() && owner.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
        window->m_edUser->setText(owner);
    if (!filter.isEmpty() && filter.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
        window->m_edTabFilter->setText(filter);
    window->m_cbCascade->setChecked(cascade);
    // The run reports once: when it ends, or, when the window goes first, as not finished.
    auto reported = std::make_shared<bool>(false);
    // Both handlers share the flag and the callback, so whichever fires first reports and the
    // other returns early.
    auto end = std::make_shared<AutomaticEnd>(std::move(finished));
    // runEnded fires after every run, but only the first one with a stored result is reported.
    connect(window, &TfmValiStru::runEnded, window, [window, reported, end] {
        if (*reported || !window->m_lastRun)
            return;
        *reported = true;
        if (*end)
            (*end)(*window->m_lastRun);
    });
    // Connected without a context object, this handler still runs while the window is being
    // destroyed.
    connect(window, &QObject::destroyed, [reported, end] {
        if (*reported)
            return;
        *reported = true;
        structure::ValidationResult unfinished;
        unfinished.message = tr("The validation window was closed before the validation ended");
        if (*end)
            (*end)(unfinished);
    });
    window->show();
    window->m_tiStart->start();
    return window;
}

} // namespace vexa::ui
