/*
 * Builds and drives the table-refresh window. Its tabs hold the source and destination choice, a
 * grid of the read side's columns with a mark column, the unique-key list, option flags, error
 * text, the generated block and a reference of script keys. Lookups for owners, tables, links,
 * sequences and columns go through SessionCalls on the main session, and each returns a closure
 * that fills the controls afterwards. On first show, startup is deferred to the event loop. It
 * fills the boxes, logs the refresh session on through SessionWorker, and then processes any
 * script waiting in runSkripta. params() turns the controls into a RefreshParams, and column drags
 * carry a name and type in a private MIME format that the event filter accepts on the key list and
 * the sequence field.
 */
#include "TfmRefresh.h"

#include "StructureUi.h"
#include "core/common/IniFile.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/SessionWorker.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Sets the object name and hands back the same pointer, so creating, naming and storing a widget
// fit in one expression.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A column dragged out of the column grid: its name and type, one per line.
const QString kColumnMime = QStringLiteral("application/x-vexa-refresh-column");

// The column grid hands a dragged column's name and type over, not the grid's own item format, so that the
// key list and the sequence field can take it without knowing the grid.
class ColumnGrid : public QTableWidget {
public:
    // Takes the address of the window's type-list pointer rather than the list itself, because the
    // grid is constructed while that pointer is still null; reading through it at drag time sees
    // the list that exists by then.
    explicit ColumnGrid(const QListWidget* const* types) : m_types(types) {}

protected:
    // Only the private column format is offered, so a drop target that checks for it knows the
    // payload is "name\ntype".
    QStringList mimeTypes() const override { return {kColumnMime}; }
    // Uses the first dragged item that lies in column 1, the name column, and skips mark cells.
    // The type comes from the type-list row with the same index, or is empty when the list is
    // missing or shorter. Example: row 2 named "ID" beside type "NUMBER" gives the bytes
    // "ID\nNUMBER".
    QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override
    {
        for (const QTableWidgetItem* item : items) {
            if (item->column() != 1)
                continue;
            const QListWidget* types = *m_types;
            const QString type =
                types && item->row() < types->count() ? types->item(item->row())->text() : QString();
            auto* data = new QMimeData;
            data->setData(kColumnMime, (item->text() + QLatin1Char('\n') + type).toUtf8());
            return data;
        }
        // Null when no name cell is among the dragged items, so no drag starts.
        return nullptr;
    }

private:
    const QListWidget* const* m_types;
};

// The name and type of a column dropped from the grid; empty when the drop holds none.
QStringList droppedColumn(const QMimeData* data)
{
    // Foreign drops and other formats yield an empty list, which the event filter reads as "not a
    // column".
    if (!data || !data->hasFormat(kColumnMime))
        return {};
    QStringList parts = QString::fromUtf8(data->data(kColumnMime)).split(QLatin1Char('\n'));
    // Exactly two parts are required and the name must have text, but an empty type passes: "ID\n"
    // splits into {"ID", ""} and is accepted.
    if (parts.size() != 2 || parts[0].trimmed().isEmpty())
        return {};
    return parts;
}

// Editable, but typed text is never inserted as an item, so the list holds only what fillBox
// loaded while any name can still be typed.
QComboBox* editableBox(const char* name)
{
    auto* box = named(new QComboBox, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(180);
    return box;
}

// Runs one query on the given session, binding each pair as a text value under its name. Returns
// the first column of every row as text, or an empty list when there are no rows.
QStringList readNames(db::Session& s, const QString& sql,
                      const std::vector<std::pair<QString, QString>>& binds)
{
    db::Query q(s);
    q.setSql(sql);
    for (const auto& [name, value] : binds)
        q.bind(name, db::Value::text(value));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

// Swaps the items but keeps the typed text. The blocker stops clear, addItems and setEditText from
// emitting currentTextChanged, which would otherwise set off the chained owner, table and column
// lookups.
void fillBox(QComboBox* box, const QStringList& items)
{
    const QString kept = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setEditText(kept);
}

} // namespace

// The main session serves lookups through SessionCalls, while the refresh session is the one
// handed to SessionWorker. Without one, a new unconnected session is made and flagged as owned, so
// startup logs it on.
TfmRefresh::TfmRefresh(db::Session& session, shell::AppState& state, QWidget* parent, Messenger* messenger,
                       std::shared_ptr<db::Session> refreshSession)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_messenger(messenger),
      m_refresh(std::move(refreshSession))
{
    setObjectName(QStringLiteral("fmRefresh"));
    // The window deletes itself once closed, so a pointer kept by an opener dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Refresh Tables"));
    if (!m_refresh) {
        m_refresh = std::make_shared<db::Session>(nullptr, QStringLiteral("refresh"));
        m_ownRefreshSession = true;
    }
    m_calls = new SessionCalls(m_session, this);
    m_worker = new SessionWorker(this);
    buildControls();
    // clearProgress dereferences the five progress labels, so it has to follow buildControls.
    clearProgress();
    resize(860, 600);
}

TfmRefresh::~TfmRefresh() = default;

// Falls back to the application's current messenger when none was passed in.
Messenger& TfmRefresh::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmRefresh::buildControls()
{
    auto* top = new QVBoxLayout(this);
    m_pages = named(new QTabWidget, "pcRefresh");
    top->addWidget(m_pages, 1);

    // Tabs are added in the order of the Page enum (Refresh, Options, Errors, SQLBlock, Script
    // Errors, RFS structure); reordering them breaks setTabVisible and setCurrentIndex by enum.
    m_pages->addTab(buildRefreshPage(), QStringLiteral("Refresh"));
    m_pages->addTab(buildOptionsPage(), QStringLiteral("Options"));
    m_meErrors = named(new QPlainTextEdit, "meErrors");
    m_meErrors->setReadOnly(true);
    m_pages->addTab(m_meErrors, QStringLiteral("Errors"));
    m_meSQLBlock = named(new QPlainTextEdit, "meSQLBlock");
    m_meSQLBlock->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addTab(m_meSQLBlock, QStringLiteral("SQLBlock"));
    m_meScriptErrors = named(new QPlainTextEdit, "meScriptErrors");
    m_meScriptErrors->setReadOnly(true);
    m_pageScriptErrors = m_meScriptErrors;
    m_pages->addTab(m_meScriptErrors, QStringLiteral("Script Errors"));
    // Stays hidden until refuseScript reveals it.
    m_pages->setTabVisible(PageScriptErrors, false);
    m_sgRfs = named(new QTableWidget, "sgRfsStructure");
    setupListGrid(m_sgRfs, 2);
    m_sgRfs->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Meaning")});
    const auto& keys = structure::refreshScriptKeys();
    m_sgRfs->setRowCount(int(keys.size()));
    for (int i = 0; i < int(keys.size()); ++i)
        setGridRow(m_sgRfs, i, {QString::fromLatin1(keys[i].key), QString::fromLatin1(keys[i].help)});
    m_sgRfs->horizontalHeader()->setStretchLastSection(true);
    m_pages->addTab(m_sgRfs, QStringLiteral("RFS structure"));

    auto* progress = new QHBoxLayout;
    // Each call adds a caption and an empty value label to the progress row and returns the value
    // label.
    const auto value = [progress](const char* caption, const char* name) {
        progress->addWidget(new QLabel(QString::fromLatin1(caption)));
        auto* l = named(new QLabel, name);
        l->setMinimumWidth(70);
        progress->addWidget(l);
        return l;
    };
    m_lbState = value("State:", "lbState");
    m_lbCounter = value("Counter:", "lbCounter");
    m_lbUpdated = value("Updated:", "lbUpdated");
    m_lbInserted = value("Inserted:", "lbInserted");
    m_lbDeleted = value("Deleted:", "lbDeleted");
    progress->addStretch();
    top->addLayout(progress);

    auto* buttons = new QHBoxLayout;
    m_btStart = named(new QPushButton(QStringLiteral("&Start refreshing")), "btStart");
    m_btCreate = named(new QPushButton(QStringLiteral("Create PL/SQL")), "btCreate");
    m_btCreate->setToolTip(QStringLiteral("Create PL/SQL Script fo Refreshing"));
    m_btPreview = named(new QPushButton(QStringLiteral("Preview")), "btPreview");
    m_btPreview->setToolTip(
        QStringLiteral("Count the rows the refresh would insert, update and delete, changing nothing"));
    m_btRunScript = named(new QPushButton(QStringLiteral("&Run skript")), "btRunScript");
    m_btRunScript->setToolTip(QStringLiteral("Load Parameters from Script and Start Refreshing"));
    m_btCommit = named(new QPushButton(QStringLiteral("&Commit")), "btCommit");
    m_btRollback = named(new QPushButton(QStringLiteral("&Rollback")), "btRollback");
    m_btExit = named(new QPushButton(QStringLiteral("&Exit")), "btExit");
    for (QPushButton* b : {m_btStart, m_btCreate, m_btPreview, m_btRunScript, m_btCommit, m_btRollback})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_btExit);
    top->addLayout(buttons);
    // Both start disabled, since no transaction is open when the window opens.
    m_btCommit->setEnabled(false);
    m_btRollback->setEnabled(false);

    connect(m_btStart, &QPushButton::clicked, this, &TfmRefresh::btStartClick);
    connect(m_btCreate, &QPushButton::clicked, this, &TfmRefresh::btCreateClick);
    connect(m_btPreview, &QPushButton::clicked, this, &TfmRefresh::btPreviewClick);
    connect(m_btRunScript, &QPushButton::clicked, this, &TfmRefresh::btRunScriptClick);
    connect(m_btCommit, &QPushButton::clicked, this, &TfmRefresh::btCommitClick);
    connect(m_btRollback, &QPushButton::clicked, this, &TfmRefresh::btRollbackClick);
    // Goes through close(), so closeEvent runs before the delete-on-close.
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* TfmRefresh::buildRefreshPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_cbUserSource = editableBox("cbUserSource");
    m_cbTableSource = editableBox("cbTableSource");
    m_cbDBLDest = editableBox("cbDBLDest");
    m_cbUserDest = editableBox("cbUserDest");
    m_cbTableDest = editableBox("cbTableDest");
    grid->addWidget(new QLabel(QStringLiteral("Source")), 0, 0);
    grid->addWidget(m_cbUserSource, 0, 1);
    grid->addWidget(m_cbTableSource, 0, 2);
    // The link belongs to the side that is read.
    m_cbDBLDest->lineEdit()->setPlaceholderText(QStringLiteral("Database link"));
    grid->addWidget(m_cbDBLDest, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Destination")), 1, 0);
    grid->addWidget(m_cbUserDest, 1, 1);
    grid->addWidget(m_cbTableDest, 1, 2);

    // m_lbDestColType is still null here; the grid only dereferences it when a drag starts.
    m_sgSelCol = named(new ColumnGrid(&m_lbDestColType), "sgSelCol");
    m_sgSelCol->setDragEnabled(true);
    m_sgSelCol->setDragDropMode(QAbstractItemView::DragOnly);
    m_sgSelCol->setColumnCount(2);
    m_sgSelCol->setHorizontalHeaderLabels({QString(), QStringLiteral("Columns to test")});
    m_sgSelCol->verticalHeader()->hide();
    m_sgSelCol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sgSelCol->horizontalHeader()->setStretchLastSection(true);
    m_sgSelCol->setColumnWidth(0, 30);
    // Hidden until showColumns loads at least one column.
    m_sgSelCol->setVisible(false);
    m_lbDestColType = named(new QListWidget, "lbDestColType");
    m_lbDestColType->setMaximumWidth(140);
    m_lbUnique = named(new QListWidget, "lbUnique");
    // Drops land on the list's viewport, so the viewport accepts drops and carries the filter;
    // eventFilter compares against the viewport, not the list.
    m_lbUnique->setAcceptDrops(true);
    m_lbUnique->viewport()->setAcceptDrops(true);
    m_lbUnique->viewport()->installEventFilter(this);
    grid->addWidget(m_sgSelCol, 2, 0, 1, 2);
    grid->addWidget(m_lbDestColType, 2, 2);
    auto* keyBox = new QVBoxLayout;
    keyBox->addWidget(new QLabel(QStringLiteral("Unique key")));
    keyBox->addWidget(m_lbUnique);
    grid->addLayout(keyBox, 2, 3);
    grid->setRowStretch(2, 1);

    // Single-shot, one-second debounce: every edit of the source table restarts it, so typing
    // "EMP" quickly restarts it three times and loads the columns once.
    m_tmColumns = named(new QTimer(this), "tmColumns");
    m_tmColumns->setSingleShot(true);
    m_tmColumns->setInterval(1000);
    connect(m_tmColumns, &QTimer::timeout, this, &TfmRefresh::loadColumns);
    // Source owner change relists source tables over the current link; destination tables are
    // always listed locally, with an empty link.
    connect(m_cbUserSource, &QComboBox::currentTextChanged, this,
            [this](const QString& owner) { listTables(m_cbTableSource, owner, m_cbDBLDest->currentText()); });
    connect(m_cbUserDest, &QComboBox::currentTextChanged, this,
            [this](const QString& owner) { listTables(m_cbTableDest, owner, QString()); });
    // A new link relists the source owners as seen through that link.
    connect(m_cbDBLDest, &QComboBox::currentTextChanged, this,
            [this](const QString& link) { listOwners(m_cbUserSource, link); });
    connect(m_cbTableSource, &QComboBox::currentTextChanged, this, [this] { m_tmColumns->start(); });
    // Toggles the mark cell between " + " and " "; params() collects names whose row reads " + ".
    // The cell exists because showColumns fills both columns of every row.
    connect(m_sgSelCol, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0)
            return;
        QTableWidgetItem* mark = m_sgSelCol->item(row, 0);
        mark->setText(mark->text() == QLatin1String(" + ") ? QStringLiteral(" ") : QStringLiteral(" + "));
    });
    // A double click on a column's name adds it to the key, as dropping it there does.
    connect(m_sgSelCol, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 1)
            addKeyColumn(row);
    });
    // Deleting the item removes it from the list, so a double click drops that key entry.
    connect(m_lbUnique, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) { delete item; });
    return page;
}

QWidget* TfmRefresh::buildOptionsPage()
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    m_cbUpdate = named(new QCheckBox(QStringLiteral("Update records")), "cbUpdate");
    // Update records and Save Errors start checked; the other options start off.
    m_cbUpdate->setChecked(true);
    m_cbDelete = named(new QCheckBox(QStringLiteral("Delete records")), "cbDelete");
    m_cbPipe = named(new QCheckBox(QStringLiteral("Pipe ON ")), "cbPipe");
    m_cbSaveErrors = named(new QCheckBox(QStringLiteral("Save Errors ON")), "cbSaveErrors");
    m_cbSaveErrors->setChecked(true);
    m_cbSequence = named(new QCheckBox(QStringLiteral("Sequence")), "cbSequence");
    m_pnSequence = named(new QWidget, "pnSequence");
    auto* seq = new QHBoxLayout(m_pnSequence);
    m_edSeqField = named(new QLineEdit, "edSeqField");
    // Filtered on the line edit itself, since it has no viewport.
    m_edSeqField->installEventFilter(this);
    m_cbSeqName = editableBox("cbSeqName");
    seq->addWidget(new QLabel(QStringLiteral("Field")));
    seq->addWidget(m_edSeqField);
    seq->addWidget(new QLabel(QStringLiteral("Sequence")));
    seq->addWidget(m_cbSeqName);
    m_pnSequence->setVisible(false);
    m_cbProcedure = named(new QCheckBox(QStringLiteral("Procedure")), "cbProcedure");
    m_edProcedure = named(new QLineEdit, "edProcedure");
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cbUpdate, m_cbDelete, m_cbPipe, m_cbSaveErrors, m_cbSequence,
                                         m_pnSequence, m_cbProcedure, m_edProcedure})
        box->addWidget(w);
    box->addStretch();
    // The sequence panel follows the check box, and checking it loads the destination owner's
    // sequences.
    connect(m_cbSequence, &QCheckBox::toggled, this, [this](bool on) {
        m_pnSequence->setVisible(on);
        if (on)
            listSequences();
    });
    return page;
}

void TfmRefresh::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Startup runs once in the window's life; the zero timer lets show finish and the window paint
    // before lookups begin.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TfmRefresh::startup);
    }
}

void TfmRefresh::startup()
{
    clearProgress();
    // Without a connected main session nothing is queried or logged on. A pending script is
    // refused, and startupDone is still emitted so anything waiting for it proceeds.
    if (!m_session.isConnected()) {
        refuseScript(QStringLiteral("REFRESH needs a connected session"));
        Q_EMIT startupDone();
        return;
    }
    listOwners(m_cbUserSource, QString());
    listOwners(m_cbUserDest, QString());
    // Link names are cut at the first dot, e.g. "PROD.WORLD" becomes "PROD", and an empty entry is
    // put first to allow "no link". Lookup failures here are ignored.
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            QStringList links;
            for (const QString& l : readNames(s, structure::refreshLinksSql(), {}))
                links << l.section(QLatin1Char('.'), 0, 0);
            return [this, links] { fillBox(m_cbDBLDest, QStringList{QString()} + links); };
        },
        [](const QString&) {});
    // The window's own session carries the blocks' transactions.
    const std::shared_ptr<db::Session> refresh = m_refresh;
    // Copies the flag and the main session's logon into the closure, so the work reads nothing
    // from the window or the main session.
    const bool own = m_ownRefreshSession;
    const QString user = m_session.logonUser(), password = m_session.logonPassword(),
                  database = m_session.logonDatabase();
    const db::ConnectMode mode = m_session.connectMode();
    setRunning(true);
    m_worker->start(refresh, [refresh, own, user, password, database, mode, this](SessionWorker::Call&) {
        QString failure;
        try {
            // Logs on when the session is owned or not yet connected; a passed-in session that is
            // already connected is reused as it is.
            if (own || !refresh->isConnected()) {
                refresh->setLogon(user, password, database, mode);
                refresh->connect();
            }
        } catch (const db::OraError& e) {
            failure = e.message();
        }
        // The returned function clears the running state and reports a failed logon on the Errors
        // page.
        return std::function<void()>([this, failure] {
            setRunning(false);
            if (!failure.isEmpty()) {
                m_lbState->setText(QStringLiteral("ERROR"));
                m_meErrors->setPlainText(failure);
                showErrorsPage();
                // After a failed logon refuseScript also clears runSkripta, so no script runs
                // below.
                refuseScript(QStringLiteral("The refresh session could not log on: ") + failure);
            }
            Q_EMIT startupDone();
            // runSkripta is cleared before the run so the same file is never processed twice.
            if (!runSkripta.isEmpty()) {
                const QString file = runSkripta;
                runSkripta.clear();
                runScriptFile(file);
            }
        });
    });
}

// Does nothing unless a script is pending. Otherwise it clears it, records a result whose message
// and only script error are the reason, shows the Script Errors tab and emits scriptRunEnded so a
// waiting caller learns the run is over.
void TfmRefresh::refuseScript(const QString& why)
{
    if (runSkripta.isEmpty())
        return;
    runSkripta.clear();
    structure::RefreshScriptResult r;
    r.message = why;
    r.scriptErrors << why;
    m_meScriptErrors->setPlainText(why);
    m_pages->setTabVisible(PageScriptErrors, true);
    m_lastScript = r;
    Q_EMIT scriptRunEnded(r);
}

// The link is upper-cased; a non-empty link that fails isDatabaseLinkName leaves the box
// untouched, so only a checked name reaches refreshOwnersSql.
void TfmRefresh::listOwners(QComboBox* box, const QString& link)
{
    const QString l = link.trimmed().toUpper();
    if (!l.isEmpty() && !common::isDatabaseLinkName(l))
        return;
    m_calls->run(
        [box, l](db::Session& s) -> std::function<void()> {
            const QStringList owners = readNames(s, structure::refreshOwnersSql(l), {});
            return [box, owners] { fillBox(box, owners); };
        },
        [this](const QString& m) { messenger().error(this, m); });
}

// An empty owner queries nothing. The upper-cased owner is bound as "upor" while the link goes to
// the SQL builder.
void TfmRefresh::listTables(QComboBox* box, const QString& owner, const QString& link)
{
    const QString l = link.trimmed().toUpper();
    if (owner.trimmed().isEmpty() || (!l.isEmpty() && !common::isDatabaseLinkName(l)))
        return;
    const QString o = owner.trimmed().toUpper();
    m_calls->run(
        [box, l, o](db::Session& s) -> std::function<void()> {
            const QStringList tables = readNames(s, structure::refreshTablesSql(l), {{"upor", o}});
            return [box, tables] { fillBox(box, tables); };
        },
        [this](const QString& m) { messenger().error(this, m); });
}

// Needs a destination owner. Reads every sequence of that owner ("ime" = "ALL") and fills the box
// only while it is empty, so later calls keep the first list. It then selects the first name
// containing the destination table name: for table "EMP", "TEMP_SEQ" wins over "EMP_SEQ" if listed
// first.
void TfmRefresh::listSequences()
{
    const QString owner = m_cbUserDest->currentText().trimmed().toUpper();
    if (owner.isEmpty())
        return;
    const QString table = m_cbTableDest->currentText().trimmed().toUpper();
    m_calls->run(
        [this, owner, table](db::Session& s) -> std::function<void()> {
            const QStringList all = readNames(s, structure::refreshSequencesSql(),
                                              {{"upor", owner}, {"ime", QStringLiteral("ALL")}});
            return [this, all, table] {
                if (m_cbSeqName->count() == 0)
                    fillBox(m_cbSeqName, all);
                for (const QString& name : all) {
                    if (!table.isEmpty() && name.contains(table)) {
                        m_cbSeqName->setEditText(name);
                        break;
                    }
                }
            };
        },
        [this](const QString& m) { messenger().error(this, m); });
}

void TfmRefresh::loadColumns()
{
    // Stops the timer so a direct call does not trigger a second load when a pending timeout
    // fires.
    m_tmColumns->stop();
    const QString owner = m_cbUserSource->currentText().trimmed().toUpper();
    const QString table = m_cbTableSource->currentText().trimmed().toUpper();
    const QString link = m_cbDBLDest->currentText().trimmed().toUpper();
    if (owner.isEmpty() || table.isEmpty() || (!link.isEmpty() && !common::isDatabaseLinkName(link)))
        return;
    m_calls->run(
        [this, owner, table, link](db::Session& s) -> std::function<void()> {
            structure::RefreshParams p;
            p.sourceOwner = owner;
            p.sourceTable = table;
            p.link = link;
            // The destination mirrors the source only to give readRefreshDictionary both sides;
            // only the source columns and primary key are shown.
            p.destOwner = owner; // only the read side is wanted here
            p.destTable = table;
            const structure::RefreshDictionary d = structure::readRefreshDictionary(s, p);
            return [this, d] { showColumns(d.sourceColumns, d.primaryKey); };
        },
        [this](const QString& m) { messenger().error(this, m); });
}

// Grid row i and type-list row i describe the same column, an alignment that ColumnGrid::mimeData
// and addKeyColumn rely on. The key list is replaced by the primary key as "NAME TYPE" entries.
void TfmRefresh::showColumns(const std::vector<structure::RefreshColumn>& columns,
                             const std::vector<structure::RefreshColumn>& key)
{
    m_sgSelCol->setRowCount(int(columns.size()));
    m_lbDestColType->clear();
    for (int i = 0; i < int(columns.size()); ++i) {
        m_sgSelCol->setItem(i, 0, new QTableWidgetItem(QStringLiteral(" ")));
        m_sgSelCol->setItem(i, 1, new QTableWidgetItem(columns[size_t(i)].name));
        m_lbDestColType->addItem(columns[size_t(i)].type);
    }
    m_sgSelCol->setVisible(!columns.empty());
    m_lbUnique->clear();
    for (const structure::RefreshColumn& c : key)
        m_lbUnique->addItem(c.name + QLatin1Char(' ') + c.type);
    Q_EMIT columnsLoaded();
}

// Handles drags only for the key list viewport and the sequence field, and copies, so the grid
// keeps its rows.
bool TfmRefresh::eventFilter(QObject* watched, QEvent* event)
{
    const bool onKey = m_lbUnique && watched == m_lbUnique->viewport();
    const bool onSequence = watched == m_edSeqField;
    if (!onKey && !onSequence)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (droppedColumn(drag->mimeData()).isEmpty())
            return onKey; // the key list takes nothing else; the field keeps its own text drops
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList column = droppedColumn(drop->mimeData());
        if (column.isEmpty())
            return onKey;
        // The key list gets "NAME TYPE" and the field gets just the name; a column already in the
        // key is added again.
        if (onKey)
            m_lbUnique->addItem(column[0] + QLatin1Char(' ') + column[1]);
        else
            m_edSeqField->setText(column[0]);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Builds the same "NAME TYPE" entry as a drop does, with an empty type when the type list is
// shorter than the grid.
void TfmRefresh::addKeyColumn(int row)
{
    const QString name = m_sgSelCol->item(row, 1)->text();
    const QString type = row < m_lbDestColType->count() ? m_lbDestColType->item(row)->text() : QString();
    m_lbUnique->addItem(name + QLatin1Char(' ') + type);
}

// Owners and tables are trimmed but keep their case, unlike the upper-cased lookups; sequence and
// procedure texts are taken untrimmed. Commit comes from commitStat, not from a control.
structure::RefreshParams TfmRefresh::params() const
{
    structure::RefreshParams p;
    p.sourceOwner = m_cbUserSource->currentText().trimmed();
    p.sourceTable = m_cbTableSource->currentText().trimmed();
    p.link = m_cbDBLDest->currentText().trimmed();
    p.destOwner = m_cbUserDest->currentText().trimmed();
    p.destTable = m_cbTableDest->currentText().trimmed();
    for (int i = 0; i < m_lbUnique->count(); ++i)
        p.uniqueKey << m_lbUnique->item(i)->text();
    for (int i = 0; i < m_sgSelCol->rowCount(); ++i) {
        if (m_sgSelCol->item(i, 0)->text() == QLatin1String(" + "))
            p.markedColumns << m_sgSelCol->item(i, 1)->text();
    }
    p.update = m_cbUpdate->isChecked();
    p.del = m_cbDelete->isChecked();
    p.pipe = m_cbPipe->isChecked();
    p.sequence = m_cbSequence->isChecked();
    p.sequenceField = m_edSeqField->text();
    p.sequenceName = m_cbSeqName->currentText();
    p.procedure = m_cbProcedure->isChecked();
    p.procedureName = m_edProcedure->text();
    p.saveErrors = m_cbSaveErrors->isChecked();
    p.commit = commitStat;
    return p;
}

void TfmRefresh::clearProgress()
{
    for (QLabel* l : {m_lbState, m_lbCounter, m_lbUpdated, m_lbInserted, m_lbDeleted})
        l->clear();
}

void TfmRefresh::showProgress(const structure::RefreshCounters& c)
{
    m_lbCounter->setText(QString::number(c.counter));
    m_lbUpdated->setText(QString::number(c.updated));
    m_lbInserted->setText(QString::number(c.inserted));
    m_lbDeleted->setText(QString::number(c.deleted));
}

// Opens the Errors tab only when it holds text; otherwise it returns to the Refresh tab.
void TfmRefresh::showErrorsPage()
{
    m_pages->setCurrentIndex(m_meErrors->toPlainText().isEmpty() ? PageRefresh : PageErrors);
}

// Ignored while a run is going. The chosen folder becomes the next start folder and is written to
// the settings file only when a settings path is set and that file loads.
void TfmRefresh::btRunScriptClick()
{
    if (running())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_state.currentRefreshDir,
                                                      QStringLiteral("REFRESH SCRIPTS (*.RFS *.rfs)"));
    if (path.isEmpty())
        return;
    m_state.currentRefreshDir = QFileInfo(path).absolutePath();
    common::IniFile ini(m_state.settingsPath);
    if (!m_state.settingsPath.isEmpty() && ini.load()) {
        ini.writeString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_REFRESH_DIR"),
                        m_state.currentRefreshDir);
        ini.save();
    }
    runScriptFile(path);
}

} // namespace vexa::ui
