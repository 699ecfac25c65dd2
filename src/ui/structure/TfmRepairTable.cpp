/*
 * Checks a table for damaged rows and recovers from them in two ways: the DBMS_REPAIR page finds
 * and marks corrupt blocks, and the COPY page moves readable rows into another table. Retry reads
 * the owner and table into m_retry, and every later step refuses to act unless m_retry.found is
 * set. Each step runs on the SessionWorker over the main session without owning it. While it runs,
 * setRunning disables the controls. The result comes back in a closure on the window's thread,
 * which re-enables them and emits stepDone. Find Error fills Rownum< and enables Create New Table,
 * while Add Records copies through a chosen index. A shared stop flag lets closing the window end
 * a search or a move.
 */
#include "TfmRepairTable.h"

#include "StructureUi.h"
#include "core/db/OraError.h"
#include "core/shell/AppState.h"
#include "core/structure/DbmsRepair.h"
#include "core/structure/RowMover.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexa::ui {

TfmRepairTable::TfmRepairTable(db::Session& session, const shell::AppState& state,
                               std::function<bool()> pendingWork, QWidget* parent, Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_pendingWork(std::move(pendingWork)),
      m_messenger(messenger), m_stop(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("fmRepairTable"));
    // The window deletes itself when closed, so closeEvent is the last chance to stop work.
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    m_edUser->setText(state.currOwner.toUpper());
    resize(640, 460);
    // The check is case-insensitive through toUpper: "sys" also counts. The result is kept as a
    // property so setRunning can keep Find Error on the DBMS page disabled for other users.
    const bool sys = state.connUser.toUpper() == QLatin1String("SYS");
    m_btFIndErrorRepair->setProperty("sys", sys);
    if (sys) {
        // The administration tables usually exist already; that failure is no news.
        m_worker->start(unownedSession(m_session), [](SessionWorker::Call& call) {
            call.hold([&] { structure::createAdminTables(call.session()); });
            // An empty closure is returned, so nothing is shown whatever the outcome.
            return std::function<void()>();
        });
    } else {
        m_btFIndErrorRepair->setEnabled(false);
    }
}

TfmRepairTable::~TfmRepairTable() = default;

Messenger& TfmRepairTable::messenger() const
{
    // Without an injected messenger, the application's current one is used.
    return m_messenger ? *m_messenger : Messenger::current();
}

QWidget* TfmRepairTable::buildDbmsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabDBMS"));
    m_btFIndErrorRepair = new QPushButton(page);
    m_btFIndErrorRepair->setObjectName(QStringLiteral("btFIndErrorRepair"));
    // This text is set only here; setTexts does not change it.
    m_btFix = new QPushButton(QStringLiteral("&FIX_CORRUPT_BLOCKS"), page);
    m_btFix->setObjectName(QStringLiteral("btFix"));
    m_laRepaired = new QLabel(page);
    m_laPoprZap = new QLabel(page);
    m_laPoprZap->setObjectName(QStringLiteral("laPoprZap"));
    m_laPoprIndex = new QLabel(page);
    m_laPoprIndex->setObjectName(QStringLiteral("laPoprIndex"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(m_btFIndErrorRepair, 0, 0);
    layout->addWidget(m_btFix, 1, 0);
    layout->addWidget(m_laRepaired, 2, 0);
    layout->addWidget(m_laPoprZap, 2, 1);
    layout->addWidget(m_laPoprIndex, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(2, 1);
    connect(m_btFIndErrorRepair, &QPushButton::clicked, this, &TfmRepairTable::btFindErrorRepairClick);
    connect(m_btFix, &QPushButton::clicked, this, &TfmRepairTable::btFixClick);
    return page;
}

QWidget* TfmRepairTable::buildCopyPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabRocno"));
    m_btFindError = new QPushButton(page);
    m_btFindError->setObjectName(QStringLiteral("btFindError"));
    m_laNewTable = new QLabel(page);
    m_edNewTable = new QLineEdit(page);
    m_edNewTable->setObjectName(QStringLiteral("edNewTable"));
    keepUpperCase(m_edNewTable);
    // Like FIX_CORRUPT_BLOCKS, this label text is never translated by setTexts.
    m_laRownum = new QLabel(QStringLiteral("Rownum< :"), page);
    m_edRownum = new QLineEdit(page);
    m_edRownum->setObjectName(QStringLiteral("edRownum"));
    m_btCreateNew = new QPushButton(page);
    m_btCreateNew->setObjectName(QStringLiteral("btCreateNew"));
    // Only a successful Find Error enables this button; setRunning and Retry only ever disable it.
    m_btCreateNew->setEnabled(false);
    m_laUseIndex = new QLabel(page);
    m_edUseIndex = new QLineEdit(page);
    m_edUseIndex->setObjectName(QStringLiteral("edUseIndex"));
    keepUpperCase(m_edUseIndex);
    m_edIndexFields = new QLineEdit(page);
    m_edIndexFields->setObjectName(QStringLiteral("edIndexFields"));
    keepUpperCase(m_edIndexFields);
    m_btAddRec = new QPushButton(page);
    m_btAddRec->setObjectName(QStringLiteral("btAddRec"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(m_btFindError, 0, 0);
    layout->addWidget(m_laNewTable, 1, 0);
    layout->addWidget(m_edNewTable, 1, 1);
    layout->addWidget(m_laRownum, 2, 0);
    layout->addWidget(m_edRownum, 2, 1);
    layout->addWidget(m_btCreateNew, 2, 2);
    layout->addWidget(m_laUseIndex, 3, 0);
    layout->addWidget(m_edUseIndex, 3, 1);
    layout->addWidget(m_edIndexFields, 4, 1);
    layout->addWidget(m_btAddRec, 4, 2);
    layout->setRowStretch(5, 1);
    connect(m_btFindError, &QPushButton::clicked, this, &TfmRepairTable::btFindErrorClick);
    connect(m_btCreateNew, &QPushButton::clicked, this, &TfmRepairTable::btCreateNewClick);
    connect(m_btAddRec, &QPushButton::clicked, this, &TfmRepairTable::btAddRecClick);
    return page;
}

void TfmRepairTable::buildControls()
{
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_laTrenutna = label("laTrenutna");
    m_laPK = label("laPK");
    m_laPKKljuc = label("laPKKljuc");
    m_laZapisi = label("laZapisi");
    m_laNapaka = label("laNapaka");
    m_laStatus = label("laStatus");
    m_laStatus->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    m_pages->addTab(buildDbmsPage(), QString());
    m_pages->addTab(buildCopyPage(), QString());
    // The tab bar is hidden until Retry finds the table, so the DBMS page at index 0 is all that
    // shows before that.
    m_pages->tabBar()->hide();
    m_pages->setCurrentIndex(0);

    m_laUser = new QLabel(this);
    m_edUser = new QLineEdit(this);
    m_edUser->setObjectName(QStringLiteral("edUser"));
    keepUpperCase(m_edUser);
    m_laTable = new QLabel(this);
    m_edTabela = new QLineEdit(this);
    m_edTabela->setObjectName(QStringLiteral("edTabela"));
    keepUpperCase(m_edTabela);
    m_btOsvezi = new QPushButton(this);
    m_btOsvezi->setObjectName(QStringLiteral("btOsvezi"));
    m_btOsvezi->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Retry is the default button, so Enter in the owner or table field runs it.
    m_btOsvezi->setDefault(true);
    m_btKonec = new QPushButton(this);
    m_btKonec->setObjectName(QStringLiteral("btKonec"));

    auto* results = new QFormLayout;
    results->addRow(m_laTrenutna);
    results->addRow(m_laPK, m_laPKKljuc);
    results->addRow(m_laZapisi);
    results->addRow(m_laNapaka);
    results->addRow(m_laStatus);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_laUser);
    bottom->addWidget(m_edUser);
    bottom->addWidget(m_laTable);
    bottom->addWidget(m_edTabela);
    bottom->addWidget(m_btOsvezi);
    bottom->addStretch(1);
    bottom->addWidget(m_btKonec);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(results);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    connect(m_btOsvezi, &QPushButton::clicked, this, &TfmRepairTable::btOsveziClick);
    // End only closes the window; closeEvent decides whether a running step lets it go.
    connect(m_btKonec, &QPushButton::clicked, this, &QWidget::close);
}

void TfmRepairTable::setTexts()
{
    setWindowTitle(tr("Repair table"));
    m_laUser->setText(tr("Owner:"));
    m_laTable->setText(tr("Table:"));
    m_btOsvezi->setToolTip(tr("Retry"));
    m_btKonec->setText(tr("End"));
    m_pages->setTabText(0, tr("DBMS_REPAIR method"));
    m_pages->setTabText(1, tr("COPY method"));
    m_btFIndErrorRepair->setText(tr("&Find Error"));
    m_laRepaired->setText(tr("Repaired records : "));
    m_btFindError->setText(tr("&Find Error"));
    m_laNewTable->setText(tr("New table: "));
    m_btCreateNew->setText(tr("Create New Table"));
    m_laUseIndex->setText(tr("Use Index:"));
    m_btAddRec->setText(tr("Add  Records"));
    // These strings are kept for status text and messages in startMove.
    m_nizDel = tr("Deleting records");
    m_nizNiNi = tr("No parameters");
    m_nizCopy = tr("Copying records");
    m_nizCopyEnd = tr("End of copying records");
    m_nizCrEnd = tr("End of creating table");
}

bool TfmRepairTable::running() const
{
    // Unlike the flag-based windows, this asks the worker directly.
    return m_worker->isRunning();
}

void TfmRepairTable::setRunning(bool running)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_btOsvezi, m_btFix, m_btFindError, m_btAddRec,
                                                      m_edUser, m_edTabela})
        w->setEnabled(!running);
    // Find Error on the DBMS page comes back only for SYS, using the property set in the
    // constructor.
    m_btFIndErrorRepair->setEnabled(!running && m_btFIndErrorRepair->property("sys").toBool());
    // Create New Table is never re-enabled here; only Find Error may do that.
    if (running)
        m_btCreateNew->setEnabled(false);
}

void TfmRepairTable::setTable(const QString& owner, const QString& table)
{
    // An empty owner keeps the current one; the table name is always replaced, even by an empty
    // one.
    if (!owner.isEmpty())
        m_edUser->setText(owner.toUpper());
    m_edTabela->setText(table.toUpper());
}

void TfmRepairTable::btOsveziClick()
{
    if (running())
        return;
    // The state tied to the previous table is dropped before the new lookup: Create New Table is
    // disabled and the index fields are cleared.
    m_btCreateNew->setEnabled(false);
    m_edUseIndex->clear();
    m_edIndexFields->clear();
    m_laStatus->setText(structure::nizCount());
    const QString owner = m_edUser->text().trimmed();
    const QString table = m_edTabela->text().trimmed();
    setRunning(true);
    m_worker->start(unownedSession(m_session), [this, owner, table](SessionWorker::Call& call) {
        structure::RetryResult r;
        call.hold([&] { r = structure::retryTable(call.session(), owner, table); });
        return std::function<void()>([this, r] {
            setRunning(false);
            // m_retry is replaced even when the table was not found, so every later step then
            // refuses.
            m_retry = r;
            m_laTrenutna->setText(r.trenTabela);
            m_laPK->setText(r.keyIndex);
            m_laPKKljuc->setText(r.keyColumns);
            // The row count is shown only if it was counted; otherwise the label is emptied.
            m_laZapisi->setText(r.counted ? QString::number(r.rows) : QString());
            m_laNapaka->clear();
            m_laStatus->setText(r.status);
            m_edUseIndex->setText(r.keyIndex);
            m_edIndexFields->setText(r.keyColumns.trimmed());
            // Once shown, the tab bar is never hidden again, even after a later Retry fails.
            if (r.found)
                m_pages->tabBar()->show();
            else
                messenger().error(this, r.message);
            Q_EMIT stepDone();
        });
    });
}

void TfmRepairTable::btFindErrorClick()
{
    if (running() || !m_retry.found)
        return;
    // A copy of m_retry is used, so a later Retry cannot change a search in flight.
    const structure::RetryResult t = m_retry;
    // The flag is reset, so a stop left over from an earlier request does not end this search at
    // once.
    m_stop->store(false);
    setRunning(true);
    const auto stop = m_stop;
    m_worker->start(unownedSession(m_session), [this, t, stop](SessionWorker::Call& call) {
        structure::DamageSearch d;
        call.hold(
            [&] { d = structure::findFirstUnreadableRow(call.session(), t.owner, t.table, t.rows, *stop); });
        return std::function<void()>([this, d, t] {
            setRunning(false);
            if (!d.ok) {
                messenger().error(this, d.message);
            } else if (d.search.nothingToSearch) {
                m_laNapaka->setText(tr("No rows were counted: there is nothing to search"));
            } else {
                // This text has no English form.
                m_laNapaka->setText(QStringLiteral("Napaka se začne pri zapisu : %1").arg(d.search.firstBad));
                if (d.search.allReadable)
                    m_laStatus->setText(tr("Every one of the %1 rows could be read").arg(t.rows));
                // The first unreadable row goes straight into Rownum< and Create New Table is
                // enabled. For example, firstBad 1200 puts "1200" there. This happens even when
                // every row was readable.
                m_edRownum->setText(QString::number(d.search.firstBad));
                m_btCreateNew->setEnabled(true);
            }
            Q_EMIT stepDone();
        });
    });
}

void TfmRepairTable::btCreateNewClick()
{
    if (!running())
        startMove(true);
}

void TfmRepairTable::btAddRecClick()
{
    if (!running())
        startMove(false);
}

void TfmRepairTable::startMove(bool firstRows)
{
    if (!m_retry.found)
        return;
    const QString newTable = m_edNewTable->text().trimmed();
    const QString index = m_edUseIndex->text().trimmed();
    // Fields are split on spaces with empty parts skipped, so "ID  CODE " gives ID and CODE.
    const QStringList fields = m_edIndexFields->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool rowOk = false;
    const qint64 beforeRow = m_edRownum->text().trimmed().toLongLong(&rowOk);
    // Create New Table needs a new table name and Rownum<. Add Records needs a new table name, an
    // index and at least one field.
    if (newTable.isEmpty() || (firstRows && m_edRownum->text().trimmed().isEmpty()) ||
        (!firstRows && (index.isEmpty() || fields.isEmpty()))) {
        messenger().error(this, m_nizNiNi);
        return;
    }
    // Rownum< must parse and be at least 1, so "0", "-5" or "12a" are refused.
    if (firstRows && (!rowOk || beforeRow < 1)) {
        messenger().error(this,
                          tr("Rownum< must be a positive whole number, not \"%1\"").arg(m_edRownum->text()));
        return;
    }
    // The new table is DDL and the move ends in a commit: both commit what the main session holds.
    if (!confirmDdl(this, messenger(), m_pendingWork))
        return;
    const structure::RetryResult t = m_retry;
    m_stop->store(false);
    // m_moving makes closeEvent ask before closing instead of waiting on the worker.
    m_moving = true;
    setRunning(true);
    m_laStatus->setText(firstRows ? m_nizDel : m_nizCopy);
    const auto stop = m_stop;
    // The label may be deleted before a posted update runs; the QPointer lets that update see this
    // and skip it.
    QPointer<QLabel> status = m_laStatus;
    m_worker->start(unownedSession(m_session), [this, t, newTable, index, fields, beforeRow, firstRows, stop,
                                                status](SessionWorker::Call& call) {
        structure::MoveResult r;
        QString refused;
        structure::MoveProgress progress;
        progress.row = [&call, status](qint64 moved, qint64 left) {
            // Progress is posted only when moved plus left is a multiple of 100. For example, 250
            // moved with 50 left posts an update, while 251 with 50 does not.
            if ((moved + left) % 100 != 0)
                return;
            call.post([status, moved, left] {
                if (status)
                    status->setText(tr("Rows moved: %1, left: %2").arg(moved).arg(left));
            });
        };
        call.hold([&] {
            structure::MoveRequest request;
            request.owner = t.owner;
            request.table = t.table;
            try {
                if (firstRows) {
                    const structure::CreateResult c =
                        structure::createEmptyCopy(call.session(), t.owner, t.table, newTable);
                    if (!c.ok) {
                        refused = c.message;
                        return;
                    }
                    // The name createEmptyCopy reports is used for the move, not the one typed.
                    request.newTable = c.table;
                    request.beforeRow = beforeRow;
                } else {
                    const std::optional<QString> target =
                        structure::findTable(call.session(), t.owner, newTable);
                    const std::optional<structure::IndexRef> ix =
                        structure::findIndex(call.session(), t.owner, t.table, index);
                    // Both lookups run first; a missing table is reported before a missing index.
                    if (!target) {
                        refused =
                            tr("The table %1 does not exist").arg(t.owner + QLatin1Char('.') + newTable);
                        return;
                    }
                    if (!ix) {
                        refused = tr("%1 is no index of %2").arg(index, t.trenTabela);
                        return;
                    }
                    for (const QString& f : fields) {
                        // Every typed field must be a column of the chosen index, compared without
                        // case. The first one that is not stops the move.
                        if (!ix->columns.contains(f, Qt::CaseInsensitive)) {
                            refused = tr("%1 is no column of the index %2").arg(f, ix->name);
                            return;
                        }
                    }
                    request.newTable = *target;
                    request.indexOwner = ix->owner;
                    request.indexName = ix->name;
                    request.indexColumns = ix->columns;
                }
            } catch (const db::OraError& e) {
                // A lookup error is reported like any other refusal, and moveRows is not reached.
                refused = e.message();
                return;
            }
            r = structure::moveRows(call.session(), request, progress, *stop);
        });
        return std::function<void()>([this, r, refused, firstRows] {
            m_moving = false;
            setRunning(false);
            m_laStatus->clear();
            // A refusal takes precedence: r is then still default and is not reported.
            if (!refused.isEmpty())
                messenger().error(this, refused);
            else if (!r.ok)
                messenger().error(this, r.message);
            else
                messenger().information(this, (firstRows ? m_nizCrEnd : m_nizCopyEnd) + QStringLiteral("\n") +
                                                  structure::moveSummary(r));
            // The summary stays in the status label only after a successful move.
            if (r.ok)
                m_laStatus->setText(structure::moveSummary(r));
            Q_EMIT stepDone();
            // A stop accepted in closeEvent closes the window only now, after the move's result
            // has been shown.
            if (m_closeAfterMove)
                close();
        });
    });
}

void TfmRepairTable::btFindErrorRepairClick()
{
    if (running() || !m_retry.found)
        return;
    const structure::RetryResult t = m_retry;
    setRunning(true);
    m_worker->start(unownedSession(m_session), [this, t](SessionWorker::Call& call) {
        structure::RepairOutcome o;
        call.hold([&] { o = structure::findCorruptBlocks(call.session(), t.owner, t.table); });
        return std::function<void()>([this, o] {
            setRunning(false);
            if (o.ok)
                m_laNapaka->setText(QString::number(o.count));
            else
                messenger().error(this, o.message);
            Q_EMIT stepDone();
        });
    });
}

void TfmRepairTable::btFixClick()
{
    if (running() || !m_retry.found)
        return;
    // Marking blocks needs an explicit yes; declining changes nothing.
    if (!messenger().question(this,
                              tr("FIX_CORRUPT_BLOCKS marks the corrupt blocks that Find Error found: the "
                                 "rows in them will no longer be read. Mark them?")))
        return;
    const structure::RetryResult t = m_retry;
    setRunning(true);
    m_worker->start(unownedSession(m_session), [this, t](SessionWorker::Call& call) {
        structure::RepairOutcome o;
        call.hold([&] { o = structure::fixCorruptBlocks(call.session(), t.owner, t.table); });
        return std::function<void()>([this, o] {
            setRunning(false);
            // The count is shown even when the call failed.
            m_laPoprZap->setText(QString::number(o.count));
            // The index notice appears only when the outcome reports broken indexes; otherwise the
            // label is emptied.
            m_laPoprIndex->setText(o.indexesBroken() ? structure::nizPoprIndex() : QString());
            if (!o.ok)
                messenger().error(this, o.message);
            Q_EMIT stepDone();
        });
    });
}

void TfmRepairTable::closeEvent(QCloseEvent* event)
{
    if (m_moving) {
        // A move stops after the row in flight and keeps what it has moved; the window goes after that.
        if (messenger().question(this, tr("Stop the move after the current row? The rows moved so far are "
                                          "committed."))) {
            m_stop->store(true);
            m_closeAfterMove = true;
        }
        // The close is always refused during a move. With a yes, the move's closure closes the
        // window once it has ended.
        event->ignore();
        return;
    }
    // The flag also stops a running Find Error search, which reads it. The window is accepted even
    // if the worker has not finished after finish(2000).
    m_stop->store(true);
    if (running())
        m_worker->finish(2000);
    event->accept();
}

} // namespace vexa::ui
