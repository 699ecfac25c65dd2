/*
 * Lists the disabled foreign keys of one owner and works on the selected key. Each server step
 * runs as a SessionWorker job on an unowned copy of the main session: the job does the database
 * work and returns a closure that then updates the widgets and emits stepDone. Refreshing fills
 * m_keys and the upper grid, which share row numbers. Choosing a row builds the orphan SQL into
 * m_orphanSql. Errors runs that SQL into the lower grid through m_errorQuery and m_errorModel, the
 * copy button puts it on the clipboard, and Enable runs the key's enable statement and reads the
 * list again. Only one job runs at a time.
 */
#include "TfmDisRef.h"

#include "StructureUi.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexa::ui {

TfmDisRef::TfmDisRef(db::Session& session, const shell::AppState& state, std::function<bool()> pendingWork,
                     QWidget* parent, Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_pendingWork(std::move(pendingWork)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmDisRef"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // The box starts with the current owner, or the connected user when no owner is set,
    // upper-cased; e.g. an empty owner and user "scott" give "SCOTT".
    m_edUser->setText((state.currOwner.isEmpty() ? state.connUser : state.currOwner).toUpper());
    resize(760, 560);
    // The list is read once as the window opens; after that it is read only on request or after
    // Enable.
    btRefrNapClick();
}

TfmDisRef::~TfmDisRef()
{
    // The model reads from the query; it goes first.
    m_errorGrid->setModel(nullptr);
    m_errorModel->setQuery(nullptr);
}

Messenger& TfmDisRef::messenger() const
{
    // With no messenger passed in, the application's current one is used.
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmDisRef::buildControls()
{
    m_laUser = new QLabel(this);
    m_edUser = new QLineEdit(this);
    m_edUser->setObjectName(QStringLiteral("edUser"));
    keepUpperCase(m_edUser);
    m_laUser->setBuddy(m_edUser);
    m_btRefrNap = new QPushButton(QStringLiteral("."), this);
    m_btRefrNap->setObjectName(QStringLiteral("btRefrNap"));
    m_btRefrNap->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_laTable = new QLabel(this);
    m_laTabela = new QLabel(this);
    m_laTabela->setObjectName(QStringLiteral("laTabela"));
    m_laColumn = new QLabel(this);
    m_laKolone = new QLabel(this);
    m_laKolone->setObjectName(QStringLiteral("laKolone"));
    m_laStat = new QLabel(this);
    m_laStat->setObjectName(QStringLiteral("laStat"));
    m_btNapake = new QPushButton(this);
    m_btNapake->setObjectName(QStringLiteral("btNapake"));
    m_spCapture = new QToolButton(this);
    m_spCapture->setObjectName(QStringLiteral("spCapture"));
    m_spCapture->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_btEnable = new QPushButton(this);
    m_btEnable->setObjectName(QStringLiteral("btEnable"));
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("dbgConsNap"));
    // Four columns, matching the four header labels set in setTexts.
    setupListGrid(m_grid, 4);
    m_errorGrid = new TThemedDBGrid(this);
    m_errorGrid->setObjectName(QStringLiteral("dbgNapake"));
    m_errorModel = new ResultModel(this);
    m_errorGrid->setModel(m_errorModel);
    // The orphan grid stays hidden until btNapakeClick has opened a query; buildOrphanQuery hides
    // it again whenever the selection changes.
    m_errorGrid->hide();

    auto* head = new QGridLayout;
    head->addWidget(m_laUser, 0, 0);
    head->addWidget(m_edUser, 0, 1);
    head->addWidget(m_btRefrNap, 0, 2);
    head->addWidget(m_laTable, 1, 0);
    head->addWidget(m_laTabela, 1, 1, 1, 3);
    head->addWidget(m_laColumn, 2, 0);
    head->addWidget(m_laKolone, 2, 1, 1, 3);
    head->setColumnStretch(3, 1);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_btNapake);
    tools->addWidget(m_spCapture);
    tools->addWidget(m_btEnable);
    tools->addWidget(m_laStat, 1);
    tools->addWidget(m_btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addLayout(tools);
    layout->addWidget(m_errorGrid, 1);

    connect(m_btRefrNap, &QPushButton::clicked, this, &TfmDisRef::btRefrNapClick);
    connect(m_btNapake, &QPushButton::clicked, this, &TfmDisRef::btNapakeClick);
    connect(m_spCapture, &QToolButton::clicked, this, &TfmDisRef::spCaptureClick);
    connect(m_btEnable, &QPushButton::clicked, this, &TfmDisRef::btEnableClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    // A click rebuilds the orphan SQL for the clicked row; a double click runs it, which does
    // nothing until that SQL exists.
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { buildOrphanQuery(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfmDisRef::btNapakeClick);
}

void TfmDisRef::setTexts()
{
    setWindowTitle(tr("Disabled referencies"));
    m_laUser->setText(tr("User:"));
    m_laTable->setText(tr("TABLE:"));
    m_laColumn->setText(tr("Column:"));
    m_btNapake->setText(tr("&Errors"));
    m_spCapture->setToolTip(tr("Copy query"));
    m_btEnable->setText(tr("Enable"));
    m_btExit->setText(tr("Exit"));
    // Kept as members so that the jobs can later put them in the status label.
    m_nizWorking = tr("Searching");
    m_nizEnabling = tr("Enabling");
    m_grid->setHorizontalHeaderLabels({QStringLiteral("TABLE_NAME"), QStringLiteral("CONSTRAINT_NAME"),
                                       QStringLiteral("R_CONSTRAINT_NAME"), QStringLiteral("OWNER")});
}

bool TfmDisRef::running() const
{
    return m_worker->isRunning();
}

const structure::DisabledKey* TfmDisRef::currentKey() const
{
    const int row = m_grid->currentRow();
    // currentRow is -1 with no selection, and the row must also exist in m_keys; both cases give
    // null.
    return row >= 0 && row < int(m_keys.size()) ? &m_keys[std::size_t(row)] : nullptr;
}

void TfmDisRef::btRefrNapClick()
{
    // Clicks made while any job runs are dropped, not queued.
    if (running())
        return;
    // The owner is read here and captured by value, so the job never touches the widgets.
    const QString owner = m_edUser->text().trimmed();
    m_worker->start(unownedSession(m_session), [this, owner](SessionWorker::Call& call) {
        structure::DisabledKeysRead r;
        call.hold([&] { r = structure::readDisabledKeys(call.session(), owner); });
        return std::function<void()>([this, r] {
            // On failure m_keys and the grid keep the previous list.
            if (!r.ok) {
                messenger().error(this, r.message);
                Q_EMIT stepDone();
                return;
            }
            // m_keys and the grid rows share indexes, which currentKey relies on.
            m_keys = r.keys;
            m_grid->clearContents();
            m_grid->setRowCount(int(m_keys.size()));
            for (int i = 0; i < int(m_keys.size()); ++i) {
                const structure::DisabledKey& k = m_keys[std::size_t(i)];
                setGridRow(m_grid, i, {k.table, k.name, k.refConstraint, k.owner});
            }
            m_grid->resizeColumnsToContents();
            if (!m_keys.empty())
                m_grid->setCurrentCell(0, 0);
            buildOrphanQuery();
        });
    });
}

void TfmDisRef::buildOrphanQuery()
{
    // Labels and SQL are cleared first, so that stale SQL cannot be run or copied when no key is
    // selected, a job is running, or the build fails.
    m_errorGrid->hide();
    m_laKolone->setText(QStringLiteral(" "));
    m_laTabela->clear();
    m_orphanSql.clear();
    const structure::DisabledKey* key = currentKey();
    if (!key || running()) {
        Q_EMIT stepDone();
        return;
    }
    // The key is copied because a refresh can replace m_keys before the job ends, which would
    // leave a pointer into it dangling.
    const structure::DisabledKey k = *key;
    m_worker->start(unownedSession(m_session), [this, k](SessionWorker::Call& call) {
        structure::OrphanQuery q;
        call.hold([&] { q = structure::buildOrphanQuery(call.session(), k); });
        return std::function<void()>([this, q, k] {
            m_laTabela->setText(k.owner + QLatin1Char('.') + k.table);
            m_laKolone->setText(q.columns.join(QLatin1Char(' ')));
            // A failed build is reported only in the status label, and m_orphanSql still takes
            // q.sql.
            if (!q.ok)
                m_laStat->setText(q.message);
            else
                m_laStat->clear();
            m_orphanSql = q.sql;
            Q_EMIT stepDone();
        });
    });
}

void TfmDisRef::btNapakeClick()
{
    if (running() || m_orphanSql.isEmpty())
        return;
    m_laStat->setText(m_nizWorking);
    // The grid leaves the model and the model leaves the old query before that query is released,
    // the same order the destructor uses.
    m_errorGrid->setModel(nullptr);
    m_errorModel->setQuery(nullptr);
    m_errorQuery.reset();
    const QString sql = m_orphanSql;
    m_worker->start(unownedSession(m_session), [this, sql](SessionWorker::Call& call) {
        // The query is shared so that it can pass from the job to the closure and then live on in
        // m_errorQuery while the model reads it.
        auto query = std::make_shared<db::Query>(call.session());
        QString error;
        call.hold([&] {
            try {
                query->setSql(sql);
                query->open();
            } catch (const db::OraError& e) {
                error = e.message();
            }
        });
        return std::function<void()>([this, query, error] {
            m_laStat->clear();
            if (!error.isEmpty()) {
                messenger().error(this, error);
                Q_EMIT stepDone();
                return;
            }
            // Stored so that the query lives as long as the model points at it.
            m_errorQuery = query;
            m_errorModel->setQuery(m_errorQuery.get());
            m_errorGrid->setModel(m_errorModel);
            m_errorGrid->show();
            Q_EMIT stepDone();
        });
    });
}

void TfmDisRef::spCaptureClick()
{
    if (!m_orphanSql.isEmpty())
        QGuiApplication::clipboard()->setText(m_orphanSql);
}

void TfmDisRef::btEnableClick()
{
    const structure::DisabledKey* key = currentKey();
    // confirmDdl gets m_pendingWork; when it returns false nothing runs.
    if (running() || !key || !confirmDdl(this, messenger(), m_pendingWork))
        return;
    // The statement is built from the selected key before the job starts, so a later change of
    // selection does not alter it.
    const QString sql = structure::enableKeySql(*key);
    m_laStat->setText(m_nizEnabling);
    m_worker->start(unownedSession(m_session), [this, sql](SessionWorker::Call& call) {
        shell::UtilResult r;
        call.hold([&] { r = shell::execDyn(call.session(), sql); });
        return std::function<void()>([this, r] {
            m_laStat->clear();
            if (!r.ok)
                messenger().error(this, r.message);
            // Refreshed anyway: the list shows what is still disabled.
            btRefrNapClick();
        });
    });
}

void TfmDisRef::closeEvent(QCloseEvent* event)
{
    // A running job's closure captures this, and the window deletes itself on close, so the job
    // gets finish(2000) to end first.
    if (running())
        m_worker->finish(2000);
    QWidget::closeEvent(event);
}

} // namespace vexa::ui
