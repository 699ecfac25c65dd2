/*
 * Shows the structure of one table at a time in a window: a search over tables or columns, then
 * pages for columns, constraints, data, dependencies, an enable/disable script, indexes,
 * references, triggers and views. Every read goes through run(), which hands the work to one
 * SessionWorker; the work returns a closure that fills the page once the read is done. m_markers
 * remembers, per page, the table last loaded into it, so coming back to a page for the same table
 * does not read it again, and clearMarkers() forces fresh reads. Only one read runs at a time: a
 * request made while busy sets m_reloadPending, and the finishing read then reloads the visible
 * page. A selection panel keeps entries loaded from the settings file and tracks the columns
 * marked on the Columns page.
 */
#include "TfmTableStru.h"

#include "StructureUi.h"
#include "core/common/IniFile.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "core/structure/ReferenceTree.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/shell/Messenger.h"
#include "ui/worksheet/EditableResultModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Owners placed first in the owner list, in this order; opening() adds the server's other users
// after them and skips any already here.
const QStringList kFirstOwners = {
    QStringLiteral("KALM"),        QStringLiteral("DUZEZO"),    QStringLiteral("KALMIRA_PRENOS"),
    QStringLiteral("VEXA_SERVIS"), QStringLiteral("VEXA_UTIL"), QStringLiteral("VEXA_AUDIT"),
    QStringLiteral("MGW")};

// Creates a named grid and passes its column count to setupListGrid.
QTableWidget* listGrid(QWidget* parent, const char* name, int columns)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    setupListGrid(g, columns);
    return g;
}

// Uses the system fixed-width font, so the lines of bodies and scripts stay aligned.
QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
}

// Moves each widget onto the new page and gives each stretch 1, so two or three widgets share the
// page height equally.
QWidget* page(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(w);
    for (QWidget* c : widgets) {
        c->setParent(w);
        l->addWidget(c, 1);
    }
    return w;
}

// The space bar on the Show column flips the mark as a click does; other keys only move.
class SpaceFlip : public QObject {
public:
    // Parented to the grid, so the filter is deleted along with the grid.
    SpaceFlip(QTableWidget* grid, std::function<void(int)> flip)
        : QObject(grid), m_grid(grid), m_flip(std::move(flip))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Handles only a Space press in column 0 while a row is current. Returning true keeps the
        // grid from handling that key itself; every other event goes to the base filter.
        if (watched == m_grid && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && m_grid->currentColumn() == 0 &&
            m_grid->currentRow() >= 0) {
            m_flip(m_grid->currentRow());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* m_grid;
    std::function<void(int)> m_flip;
};

} // namespace

// Qt::Window makes this a top-level window even when it has a parent, and WA_DeleteOnClose frees
// it on close. The worker exists before anything can call run(). setTexts() needs every widget
// made by buildControls(), including those on the data and script pages. opening() comes last
// because it starts the first read.
TfmTableStru::TfmTableStru(db::Session& session, shell::AppState& state, Hooks hooks, QWidget* parent,
                           Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_hooks(std::move(hooks)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmTableStru"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // "D" means the panel was left visible; closeEvent writes "D" or "N" back.
    m_pnSelection->setVisible(m_state.CurrStructureSelected == QLatin1String("D"));
    common::IniFile ini(m_state.settingsPath);
    // Saved selection entries are read only when a settings path is set and the file loads;
    // otherwise m_selection stays as it was and the tree is filled from that.
    if (!m_state.settingsPath.isEmpty() && ini.load())
        m_selection = structure::loadSelection(ini);
    fillSelectionTree();
    // Switching pages calls loadVisibleTab(), which never reads anything for the Tables page, so
    // this starts no server call.
    m_pages->setCurrentIndex(Tables);
    resize(980, 640);
    opening();
}

// Detaches the data grid from its model, then the model from its query, before the child widgets
// are destroyed.
TfmTableStru::~TfmTableStru()
{
    m_dbgData->setModel(nullptr);
    m_dataModel->setQuery(nullptr);
}

Messenger& TfmTableStru::messenger() const
{
    // Falls back to Messenger::current() when no messenger was passed in.
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmTableStru::busy() const
{
    return m_worker->isRunning();
}

// Allows one job at a time. Work requested while busy is not queued. Only m_reloadPending is set,
// and when the running job ends, the visible page is reloaded.
void TfmTableStru::run(Work work)
{
    if (busy()) {
        m_reloadPending = true;
        return;
    }
    // The worker closure runs the work inside call.hold() and returns a second closure. That
    // closure either shows the error or applies the result.
    m_worker->start(unownedSession(m_session), [this, work](SessionWorker::Call& call) {
        std::function<void()> done;
        QString error;
        call.hold([&] {
            // Only db::OraError is caught here. Its message is shown in place of the result, and
            // the page's marker stays unset, so the next visit tries again.
            try {
                done = work(call.session());
            } catch (const db::OraError& e) {
                error = e.message();
            }
        });
        // Captures done and error by value, because the locals above are gone by the time this
        // runs.
        return std::function<void()>([this, done, error] {
            if (!error.isEmpty())
                messenger().error(this, error);
            else if (done)
                done();
            // Emitted after errors as well as successes.
            Q_EMIT stepDone();
            // The flag is cleared before loadVisibleTab(), so a reload that finds the worker busy
            // again can set it anew.
            if (m_reloadPending) {
                m_reloadPending = false;
                loadVisibleTab();
            }
        });
    });
}

// The order of the addTab calls fixes each page's index. The code compares that index with the Tab
// values, and setTexts() titles the pages by position, so the order must not change.
void TfmTableStru::buildControls()
{
    m_laOwner = new QLabel(this);
    m_cbUser = new QComboBox(this);
    m_cbUser->setObjectName(QStringLiteral("cbUser"));
    m_cbUser->setEditable(true);
    keepUpperCase(m_cbUser->lineEdit());
    m_laOwner->setBuddy(m_cbUser);
    m_laTable = new QLabel(this);
    m_edTable = new QLineEdit(this);
    m_edTable->setObjectName(QStringLiteral("edTable"));
    keepUpperCase(m_edTable);
    m_laTable->setBuddy(m_edTable);
    m_laColumn = new QLabel(this);
    m_edColumn = new QLineEdit(this);
    m_edColumn->setObjectName(QStringLiteral("edColumn"));
    // The column filter is enabled only while Search columns is checked; see the toggle handler
    // below.
    m_edColumn->setEnabled(false);
    keepUpperCase(m_edColumn);
    m_laColumn->setBuddy(m_edColumn);
    m_cbSearchColumns = new QCheckBox(this);
    m_cbSearchColumns->setObjectName(QStringLiteral("cbSearchColumns"));
    m_cbDBLink = new QComboBox(this);
    m_cbDBLink->setObjectName(QStringLiteral("cbDBLink"));
    m_btStru = new QPushButton(QStringLiteral(">"), this);
    m_btStru->setObjectName(QStringLiteral("btStru"));
    m_btRefresh = new QPushButton(this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    m_btSelection = new QPushButton(this);
    m_btSelection->setObjectName(QStringLiteral("btSelection"));
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    m_laCurrTable = new QLabel(this);
    m_laCurrTable->setObjectName(QStringLiteral("laCurrTable"));

    auto* head = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_laOwner, m_cbUser, m_laTable, m_edTable, m_laColumn,
                                                      m_edColumn, m_cbSearchColumns, m_btStru, m_cbDBLink,
                                                      m_btRefresh, m_btSelection, m_btExit})
        head->addWidget(w);
    m_cbUser->setMinimumWidth(130);
    m_cbDBLink->setMinimumWidth(110);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcStru"));
    // buildTablesTab() creates m_grTables and m_grColumnSearch, which the connections further down
    // need.
    m_pages->addTab(buildTablesTab(), QString());
    m_sgColumns = listGrid(this, "sgColumns", 9);
    m_cbColOrder = new QComboBox(this);
    m_cbColOrder->setObjectName(QStringLiteral("cbColOrder"));
    m_cbColOrder->addItems(structure::sortColumns());
    // Changing the sort order clears only the Columns marker and reloads, so the next read uses
    // the new order.
    m_cbColOrder->setCurrentText(QStringLiteral("Column_id"));
    {
        auto* w = new QWidget(m_pages);
        w->setObjectName(QStringLiteral("tsColumns"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(m_cbColOrder);
        l->addWidget(m_sgColumns, 1);
        m_pages->addTab(w, QString());
    }
    m_sgConstraint = listGrid(this, "sgConstraint", 4);
    m_pages->addTab(page(m_pages, "tsConstraints", {m_sgConstraint}), QString());
    m_pages->addTab(buildDataTab(), QString());
    m_tvDependencies = new QTreeWidget(this);
    m_tvDependencies->setObjectName(QStringLiteral("tvDependencies"));
    m_tvDependencies->setHeaderHidden(true);
    m_pages->addTab(page(m_pages, "tsDependencies", {m_tvDependencies}), QString());
    m_pages->addTab(buildScriptTab(), QString());
    m_sgIndex = listGrid(this, "sgIndex", 2);
    m_pages->addTab(page(m_pages, "tsIndexes", {m_sgIndex}), QString());
    m_tvReferences = new QTreeWidget(this);
    m_tvReferences->setObjectName(QStringLiteral("tvReferences"));
    m_tvReferences->setHeaderHidden(true);
    m_pages->addTab(page(m_pages, "tsReferences", {m_tvReferences}), QString());
    m_grTriggers = listGrid(this, "grTriggers", 4);
    m_meTrigger = memo(this, "meTrigger");
    m_meTrigger->setReadOnly(true);
    m_pages->addTab(page(m_pages, "tsTriggers", {m_grTriggers, m_meTrigger}), QString());
    m_cbMView = new QCheckBox(QStringLiteral("Materlaized View"), this);
    m_cbMView->setObjectName(QStringLiteral("cbMView"));
    m_grViews = listGrid(this, "grViews", 2);
    m_meView = memo(this, "meView");
    m_meView->setReadOnly(true);
    // The Views page gets its caption here, because setTexts() titles only the first nine pages.
    m_pages->addTab(page(m_pages, "tsViews", {m_cbMView, m_grViews, m_meView}), QStringLiteral("VIEWS"));

    auto* body = new QHBoxLayout;
    body->addWidget(m_pages, 1);
    // buildSelectionPanel() creates m_pnSelection, which the constructor then shows or hides.
    body->addWidget(buildSelectionPanel());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_laCurrTable);
    layout->addLayout(body, 1);

    connect(m_btStru, &QPushButton::clicked, this, &TfmTableStru::btStruClick);
    connect(m_edTable, &QLineEdit::returnPressed, this, &TfmTableStru::btStruClick);
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmTableStru::btRefreshClick);
    connect(m_btSelection, &QPushButton::clicked, this, &TfmTableStru::toggleSelection);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    // Swaps the table grid for the column-search grid and its default memo. Turning the search off
    // also empties the column filter.
    connect(m_cbSearchColumns, &QCheckBox::toggled, this, [this](bool on) {
        m_edColumn->setEnabled(on);
        if (!on)
            m_edColumn->clear();
        m_grTables->setVisible(!on);
        m_grColumnSearch->setVisible(on);
        m_meColDefault->setVisible(on);
    });
    // Typing an owner other than the current table's clears every marker, so each page reads again
    // the next time it is shown.
    connect(m_cbUser, &QComboBox::currentTextChanged, this, [this](const QString& owner) {
        if (owner != m_currOwner)
            clearMarkers();
    });
    // Index 0 is the blank entry added in opening(), meaning no link. Any other index passes that
    // link's name.
    connect(m_cbDBLink, &QComboBox::currentIndexChanged, this,
            [this] { setLink(m_cbDBLink->currentIndex() > 0 ? m_cbDBLink->currentText() : QString()); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { loadVisibleTab(); });
    connect(m_cbColOrder, &QComboBox::currentTextChanged, this, [this] {
        m_markers[Columns].clear();
        loadVisibleTab();
    });
    connect(m_grTables, &QTableWidget::cellClicked, this, &TfmTableStru::chooseTable);
    // Cell changes also happen while the grid is being refilled. The focus check limits this
    // handler to the user moving through the grid. Unlike a click, which goes to chooseTable() and
    // opens the Data page, moving with the keys keeps the current page and reloads it for the new
    // table.
    connect(m_grTables, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0 || row >= int(m_tables.size()) || !m_grTables->hasFocus())
            return;
        makeCurrent(m_tables[std::size_t(row)].owner, m_tables[std::size_t(row)].table);
        m_edFilter->clear();
        loadVisibleTab();
    });
    // The default memo follows every row change. Only a change the user makes while the grid has
    // focus also makes that row's owner (column 0) and table (column 1) current.
    connect(m_grColumnSearch, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_meColDefault->setPlainText(row >= 0 && row < int(m_columnsFound.size())
                                         ? m_columnsFound[std::size_t(row)].defaultValue
                                         : QString());
        if (row < 0 || !m_grColumnSearch->hasFocus())
            return;
        makeCurrent(m_grColumnSearch->item(row, 0)->text(), m_grColumnSearch->item(row, 1)->text());
        loadVisibleTab();
    });
    // Adds a selection entry built from the row's table and owner, with its other two fields
    // empty, then shows the panel.
    connect(m_grColumnSearch, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        m_selection.push_back({structure::selectionText(m_grColumnSearch->item(row, 1)->text(),
                                                        m_grColumnSearch->item(row, 0)->text()),
                               QString(), QString()});
        fillSelectionTree();
        m_pnSelection->show();
    });
    // Turns a blank Show cell into "+" and any other text into a blank, then updates the
    // selection's columns. A row with no cell in column 0 is ignored.
    const auto flip = [this](int row) {
        QTableWidgetItem* item = m_sgColumns->item(row, 0);
        if (!item)
            return;
        item->setText(item->text() == QLatin1String(" ") ? QStringLiteral("+") : QStringLiteral(" "));
        updateSelectionColumns();
    };
    connect(m_sgColumns, &QTableWidget::cellClicked, this, [flip](int row, int column) {
        if (column == 0)
            flip(row);
    });
    // The Space bar shares the same flip, so a key press and a click leave the same state.
    new SpaceFlip(m_sgColumns, flip);
    // The bounds check covers rows that don't match m_triggers, such as while the grid is being
    // refilled.
    connect(m_grTriggers, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_meTrigger->setPlainText(row >= 0 && row < int(m_triggers.size()) ? m_triggers[std::size_t(row)].body
                                                                           : QString());
    });
    // The grid shows only owner and name. The view's text is the third value of the row, and
    // value(2) returns an empty string if the row is shorter.
    connect(m_grViews, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_meView->setPlainText(
            row >= 0 && row < int(m_viewRows.size()) ? m_viewRows[std::size_t(row)].value(2) : QString());
    });
    // Switching between plain and materialized views clears the Views marker, which forces a new
    // read.
    connect(m_cbMView, &QCheckBox::toggled, this, [this] {
        m_markers[Views].clear();
        loadVisibleTab();
    });

    // Pop-up menus of the single actions.
    m_sgConstraint->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ignores clicks below the last row. The clicked row becomes current before the menu opens.
    // Status column 3 decides the offer: "ENABLED" gives Disable, any other text gives Enable.
    connect(m_sgConstraint, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = m_sgConstraint->rowAt(at.y());
        if (row < 0)
            return;
        m_sgConstraint->setCurrentCell(row, 0);
        QMenu menu(this);
        menu.addAction(QStringLiteral("Drop"), this, &TfmTableStru::dropConstraint);
        const bool enabled = m_sgConstraint->item(row, 3)->text() == QLatin1String("ENABLED");
        menu.addAction(enabled ? QStringLiteral("Disable") : QStringLiteral("Enable"), this,
                       &TfmTableStru::switchConstraint);
        menu.exec(m_sgConstraint->viewport()->mapToGlobal(at));
    });
    m_sgIndex->setContextMenuPolicy(Qt::CustomContextMenu);
    // The index menu opens wherever the click lands, including empty space below the rows.
    connect(m_sgIndex, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Drop"), this, &TfmTableStru::dropIndex);
        menu.exec(m_sgIndex->viewport()->mapToGlobal(at));
    });
    m_grTriggers->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both trigger actions are always offered, whatever the row's current status.
    connect(m_grTriggers, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Disable"), this, [this] { switchTrigger(false); });
        menu.addAction(QStringLiteral("Enable"), this, [this] { switchTrigger(true); });
        menu.exec(m_grTriggers->viewport()->mapToGlobal(at));
    });
}

// Both grids share one layout. The Search columns toggle keeps exactly one of them visible,
// together with the default memo.
QWidget* TfmTableStru::buildTablesTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tsTables"));
    m_grTables = listGrid(w, "grTables", 3);
    m_grTables->setHorizontalHeaderLabels(
        {QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("TABLESPACE_NAME")});
    m_grColumnSearch = listGrid(w, "grColumnSearch", 7);
    m_grColumnSearch->setHorizontalHeaderLabels(
        {QStringLiteral("OWNER"), QStringLiteral("TABLE"), QStringLiteral("COLUMN"), QStringLiteral("TYPE"),
         QStringLiteral("LENGTH"), QStringLiteral("PRECISION"), QStringLiteral("NULL")});
    m_grColumnSearch->hide();
    // A default can be a long expression over several lines: it gets a memo of its own, not a cell.
    m_meColDefault = memo(w, "meColDefault");
    m_meColDefault->setReadOnly(true);
    // Four text lines plus 12 pixels of frame and margin.
    m_meColDefault->setMaximumHeight(m_meColDefault->fontMetrics().lineSpacing() * 4 + 12);
    m_meColDefault->hide();
    auto* l = new QVBoxLayout(w);
    l->addWidget(m_grTables, 1);
    l->addWidget(m_grColumnSearch, 1);
    l->addWidget(m_meColDefault);
    return w;
}

// The panel has a fixed width of 220. The delete button stays disabled until a current item gives
// selectedEntry() >= 0. Clicking a top-level item chooses that entry; clicks on its children are
// ignored.
QWidget* TfmTableStru::buildSelectionPanel()
{
    m_pnSelection = new QWidget(this);
    m_pnSelection->setObjectName(QStringLiteral("pnSelection"));
    m_laSelection = new QLabel(m_pnSelection);
    m_tvSelected = new QTreeWidget(m_pnSelection);
    m_tvSelected->setObjectName(QStringLiteral("tvSelected"));
    m_tvSelected->setHeaderHidden(true);
    m_btSelInsert = new QPushButton(QStringLiteral("+"), m_pnSelection);
    m_btSelInsert->setObjectName(QStringLiteral("btSelInsert"));
    m_btSelDelete = new QPushButton(QStringLiteral("-"), m_pnSelection);
    m_btSelDelete->setObjectName(QStringLiteral("btSelDelete"));
    m_btSelDelete->setEnabled(false);
    m_btSelSave = new QPushButton(m_pnSelection);
    m_btSelSave->setObjectName(QStringLiteral("btSelSave"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btSelInsert);
    buttons->addWidget(m_btSelDelete);
    buttons->addWidget(m_btSelSave);
    auto* l = new QVBoxLayout(m_pnSelection);
    l->addWidget(m_laSelection);
    l->addWidget(m_tvSelected, 1);
    l->addLayout(buttons);
    m_pnSelection->setFixedWidth(220);
    connect(m_btSelInsert, &QPushButton::clicked, this, &TfmTableStru::selectionInsert);
    connect(m_btSelDelete, &QPushButton::clicked, this, &TfmTableStru::selectionDelete);
    connect(m_btSelSave, &QPushButton::clicked, this, &TfmTableStru::selectionSave);
    connect(m_tvSelected, &QTreeWidget::currentItemChanged, this,
            [this] { m_btSelDelete->setEnabled(selectedEntry() >= 0); });
    connect(m_tvSelected, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item->parent())
            selectionChoose(m_tvSelected->indexOfTopLevelItem(item));
    });
    return m_pnSelection;
}

void TfmTableStru::setTexts()
{
    // The window title reads "Table structure  (user@server)". Once a table is chosen,
    // chooseTable() puts that table's name in front instead.
    setWindowTitle(tr("Table structure") + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                   m_state.connServer + QLatin1Char(')'));
    m_laOwner->setText(tr("Owner:"));
    m_laTable->setText(tr("Table:"));
    m_laColumn->setText(tr("Column:"));
    m_cbSearchColumns->setText(tr("Search columns"));
    m_laSelection->setText(tr("Selection"));
    m_btStru->setToolTip(QStringLiteral("Execute"));
    m_btSelection->setText(tr("Selection"));
    m_btSelection->setToolTip(QStringLiteral("Selection ON/OFF"));
    // The shared captions of the main window.
    const shell::SharedTexts shared = shell::sharedTexts(m_state.currLanguage);
    m_btRefresh->setText(shared.nizRefresh);
    m_btExit->setText(shared.nizExit);
    m_btSelSave->setText(shared.nizSave);
    const QStringList tabs = {tr("Tables"),  tr("Columns"),      tr("Constraints"),
                              tr("D A T A"), tr("Dependencies"), tr("Enable/Disable"),
                              tr("Indexes"), tr("References"),   tr("Triggers")};
    // Titles pages 0 through 8 by position, so this list must follow the order in which
    // buildControls() adds the pages.
    for (int i = 0; i < tabs.size(); ++i)
        m_pages->setTabText(i, tabs.at(i));
    m_sgColumns->setHorizontalHeaderLabels({tr("Show"), tr("Column name"), tr("Type"), tr("Len"), tr("Prec"),
                                            tr("Null"), tr("Comment"), tr("id"), tr("Default")});
    m_sgIndex->setHorizontalHeaderLabels({tr("Index Name"), tr("Columns", "index columns")});
    m_sgConstraint->setHorizontalHeaderLabels(
        {tr("Constraint Name"), tr("Primary Key / Value"), tr("Type"), tr("Status")});
    m_grTriggers->setHorizontalHeaderLabels({QStringLiteral("TRIGGER_NAME"), QStringLiteral("STATUS"),
                                             QStringLiteral("TRIGGER_TYPE"),
                                             QStringLiteral("TRIGGERING_EVENT")});
    m_grViews->setHorizontalHeaderLabels({QStringLiteral("OWNER"), QStringLiteral("VIEW_NAME")});
    m_cbDropOption->setText(tr("Drop option"));
    m_btPrepare->setText(tr("Prepare Script"));
    m_nizDisable = tr("Disable References");
    m_nizEnable = tr("Enable References");
    m_nizDrop = tr("Drop References");
    m_nizCreate = tr("Create References");
    m_nizSucc = tr("SUCCESFULL");
    m_nizUnSucc = tr("UNSUCCESFULL");
    m_nizBack = tr("Script is saved into ");
    // The two script buttons start out labelled Disable and Enable references.
    m_btForward->setText(m_nizDisable);
    m_btBack->setText(m_nizEnable);
}

// The fixed owners and the blank link entry go in before the server answers, so the combos can be
// used at once.
void TfmTableStru::opening()
{
    const QString owner = m_state.currOwner.toUpper();
    m_cbUser->addItems(kFirstOwners);
    m_cbUser->setCurrentText(owner);
    m_cbDBLink->addItem(QString());
    run([this, owner](db::Session& s) {
        const structure::BrowserStart start = structure::readBrowserStart(s);
        return std::function<void()>([this, start, owner] {
            // Server users already among the fixed owners are skipped, so no name appears twice.
            for (const QString& u : start.users) {
                if (!kFirstOwners.contains(u))
                    m_cbUser->addItem(u);
            }
            // Sets the owner text again after the list has grown.
            m_cbUser->setCurrentText(owner);
            // Keeps the added links from firing the index-change handler, so setLink() is not
            // called.
            const QSignalBlocker block(m_cbDBLink);
            m_cbDBLink->addItems(start.links);
            // m_linkUsers runs parallel to the link entries after the blank one: link entry i + 1
            // maps to m_linkUsers[i].
            m_linkUsers = start.linkUsers;
            m_viewAll = start.viewSearch;
        });
    });
}

// Index 0, the blank entry, means no link, and gives an empty string.
QString TfmTableStru::link() const
{
    return m_cbDBLink->currentIndex() > 0 ? m_cbDBLink->currentText() : QString();
}

void TfmTableStru::setLink(const QString& link)
{
    // A link that checkLink refuses shows its message and puts the combo back on the blank entry.
    // Signals are blocked while doing so, so setLink() does not run again.
    const structure::Check check = structure::checkLink(link);
    if (!check.ok) {
        messenger().error(this, check.message);
        const QSignalBlocker block(m_cbDBLink);
        m_cbDBLink->setCurrentIndex(0);
        return;
    }
    if (m_cbDBLink->currentText() != link) {
        const QSignalBlocker block(m_cbDBLink);
        // When the combo is not already showing the link, selects the matching entry. If
        // findText() returns -1, std::max turns it into 0, the blank entry.
        m_cbDBLink->setCurrentIndex(std::max(0, m_cbDBLink->findText(link)));
    }
    const bool remote = !link.isEmpty();
    // With a link, these pages are hidden. Their reads are not sent over the link: References and
    // Dependencies are read without it.
    for (const Tab t : {Constraints, Dependencies, EnableDisable, References, Views})
        m_pages->setTabVisible(t, !remote);
    // Offsets past the blank entry. For example, with entries [blank, A, B], choosing B gives
    // index 2 - 1 = 1 and the owner m_linkUsers[1]. Without a link the owner is cleared.
    const int index = m_cbDBLink->currentIndex() - 1;
    m_cbUser->setCurrentText(remote && index >= 0 && index < m_linkUsers.size() ? m_linkUsers.at(index)
                                                                                : QString());
    clearMarkers();
}

// An empty marker never equals a chosen table's name, so every page reads again on its next visit.
void TfmTableStru::clearMarkers()
{
    for (QString& m : m_markers)
        m.clear();
}

// Reads every filter on the UI side before starting the job, so the work itself never touches a
// widget.
void TfmTableStru::btStruClick()
{
    m_pages->setCurrentIndex(Tables);
    const QString owner = m_cbUser->currentText().trimmed();
    const QString table = m_edTable->text().trimmed();
    const QString column = m_edColumn->text().trimmed();
    const bool columns = m_cbSearchColumns->isChecked();
    const QString at = link();
    run([this, owner, table, column, columns, at](db::Session& s) {
        const std::vector<structure::TableRow> tables = structure::searchTables(s, at, owner, table);
        std::vector<structure::ColumnSearchRow> found;
        // Columns are searched only when Search columns is checked. Otherwise the list stays empty
        // and the column-search grid is cleared.
        if (columns)
            found = structure::searchColumns(s, at, owner, table, column);
        return std::function<void()>([this, tables, found] {
            m_tables = tables;
            m_grTables->clearContents();
            m_grTables->setRowCount(int(tables.size()));
            for (int i = 0; i < int(tables.size()); ++i)
                setGridRow(m_grTables, i,
                           {tables[std::size_t(i)].owner, tables[std::size_t(i)].table,
                            tables[std::size_t(i)].tablespace});
            m_columnsFound = found;
            m_meColDefault->clear();
            m_grColumnSearch->clearContents();
            m_grColumnSearch->setRowCount(int(found.size()));
            for (int i = 0; i < int(found.size()); ++i) {
                const structure::ColumnSearchRow& c = found[std::size_t(i)];
                setGridRow(m_grColumnSearch, i,
                           {c.owner, c.table, c.column, c.type, c.length, c.precision, c.nullable});
            }
        });
    });
}

// The Prepare Script button is enabled once a table has been made current.
void TfmTableStru::makeCurrent(const QString& owner, const QString& table)
{
    m_currOwner = owner;
    m_currTableName = table;
    m_laCurrTable->setText(owner + QLatin1Char('.') + table);
    m_btPrepare->setEnabled(true);
}

// Clicking a table opens the Data page. When that page is already showing, setCurrentIndex() would
// not emit currentChanged, so the load is called directly. Even then, the marker skips the read if
// the Data page already holds this table.
void TfmTableStru::chooseTable(int row)
{
    if (row < 0 || row >= int(m_tables.size()))
        return;
    makeCurrent(m_tables[std::size_t(row)].owner, m_tables[std::size_t(row)].table);
    m_meBrisi->clear();
    m_meNazaj->clear();
    setWindowTitle(m_currTableName + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                   m_state.connServer + QLatin1Char(')'));
    if (m_pages->currentIndex() == Data)
        loadVisibleTab();
    else
        m_pages->setCurrentIndex(Data);
}

// Clears every marker but reloads only the visible page. The others read again when they are
// visited.
void TfmTableStru::btRefreshClick()
{
    clearMarkers();
    loadVisibleTab();
}

// Returns without reading in three cases: on the Tables page; when no table is current, except on
// Views; and when the page's marker already equals the current table's name.
void TfmTableStru::loadVisibleTab()
{
    const int tab = m_pages->currentIndex();
    if (tab == Tables || (m_currTableName.isEmpty() && tab != Views) || m_markers[tab] == m_currTableName)
        return;
    // Defers the read through the same flag as run(), so the visible page is loaded once the
    // current job ends.
    if (busy()) {
        m_reloadPending = true;
        return;
    }
    // Copies the current table and link now, so later clicks do not change what the running job
    // reads.
    const QString owner = m_currOwner, table = m_currTableName, at = link();
    switch (tab) {
    case Columns:
        loadColumns();
        return;
    case Data:
        loadData();
        return;
    case Indexes:
        run([this, owner, table, at](db::Session& s) {
            const auto rows = structure::readIndexes(s, at, owner, table);
            // Each page sets its marker only inside its completion closure. A read that ends in an
            // OraError therefore leaves the page marked as not yet loaded.
            return std::function<void()>([this, rows, table] {
                m_indexes = rows;
                m_markers[Indexes] = table;
                m_sgIndex->clearContents();
                m_sgIndex->setRowCount(int(rows.size()));
                for (int i = 0; i < int(rows.size()); ++i)
                    setGridRow(m_sgIndex, i, {rows[std::size_t(i)].name, rows[std::size_t(i)].columns});
            });
        });
        return;
    case Constraints:
        run([this, owner, table, at](db::Session& s) {
            const auto rows = structure::readConstraints(s, at, owner, table);
            return std::function<void()>([this, rows, table] {
                m_constraints = rows;
                m_markers[Constraints] = table;
                m_sgConstraint->clearContents();
                m_sgConstraint->setRowCount(int(rows.size()));
                for (int i = 0; i < int(rows.size()); ++i) {
                    const structure::ConstraintRow& c = rows[std::size_t(i)];
                    setGridRow(m_sgConstraint, i, {c.name, c.value, c.kind, c.status});
                }
            });
        });
        return;
    case Triggers:
        run([this, owner, table, at](db::Session& s) {
            const auto rows = structure::readTriggers(s, at, owner, table);
            return std::function<void()>([this, rows, table] {
                m_triggers = rows;
                m_markers[Triggers] = table;
                m_grTriggers->clearContents();
                m_grTriggers->setRowCount(int(rows.size()));
                for (int i = 0; i < int(rows.size()); ++i) {
                    const structure::TriggerRow& t = rows[std::size_t(i)];
                    setGridRow(m_grTriggers, i, {t.name, t.status, t.type, t.event});
                }
                // Selecting the first row makes the cell-change handler show that trigger's body.
                if (!rows.empty())
                    m_grTriggers->setCurrentCell(0, 0);
            });
        });
        return;
    case References:
        run([this, owner, table](db::Session& s) {
            const structure::ReferenceTreeResult r = structure::buildReferences(s, owner, table);
            // When the tree build reports a failure, the message is shown, yet the marker is set
            // and the returned nodes are still drawn.
            return std::function<void()>([this, r, table] {
                if (!r.ok)
                    messenger().error(this, r.message);
                m_markers[References] = table;
                fillReferenceTree(m_tvReferences, r.nodes);
            });
        });
        return;
    case Dependencies:
        run([this, owner, table](db::Session& s) {
            const structure::DependencyTreeResult r = structure::buildDependencies(s, owner, table);
            return std::function<void()>([this, r, table] {
                if (!r.ok)
                    messenger().error(this, r.message);
                m_markers[Dependencies] = table;
                fillDependencyTree(m_tvDependencies, r.nodes);
            });
        });
        return;
    case Views: {
        const bool materialized = m_cbMView->isChecked();
        const bool viewAll = m_viewAll;
        const QString search = m_edTable->text().trimmed();
        // With no current table, the owner comes from the owner combo. The view search uses the
        // table filter text, not the current table.
        const QString viewOwner = m_currOwner.isEmpty() ? m_cbUser->currentText().trimmed() : m_currOwner;
        run([this, materialized, viewAll, search, viewOwner, table](db::Session& s) {
            const std::vector<QStringList> rows =
                structure::readViews(s, viewAll, materialized, viewOwner, search);
            return std::function<void()>([this, rows, table] {
                m_viewRows = rows;
                // With no current table, the marker holds a single space, which never equals the
                // empty table name.
                m_markers[Views] = table.isEmpty() ? QStringLiteral(" ") : table;
                m_grViews->clearContents();
                m_grViews->setRowCount(int(rows.size()));
                for (int i = 0; i < int(rows.size()); ++i)
                    setGridRow(m_grViews, i, rows[std::size_t(i)]);
            });
        });
        return;
    }
    default:
        return;
    }
}

// Reads the columns in the order chosen in the sort combo. The marker is set just before the grid
// is refilled.
void TfmTableStru::loadColumns()
{
    const QString owner = m_currOwner, table = m_currTableName, at = link();
    const QString order = m_cbColOrder->currentText();
    run([this, owner, table, at, order](db::Session& s) {
        const auto rows = structure::readColumns(s, at, owner, table, order);
        return std::function<void()>([this, rows, table] {
            m_markers[Columns] = table;
            showColumns(rows);
        });
    });
}

// Marks "+" on the columns of the selected selection entry, but only when that entry's table
// matches the current table name; otherwise every Show cell is blank.
void TfmTableStru::showColumns(const std::vector<structure::ColumnRow>& rows)
{
    m_columnRows = rows;
    QStringList chosen;
    const int entry = selectedEntry();
    if (entry >= 0 && m_selection[std::size_t(entry)].table() == m_currTableName)
        chosen = m_selection[std::size_t(entry)].columnList();
    m_sgColumns->clearContents();
    m_sgColumns->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const structure::ColumnRow& c = rows[std::size_t(i)];
        setGridRow(m_sgColumns, i,
                   {chosen.contains(c.name) ? QStringLiteral("+") : QStringLiteral(" "), c.name, c.type,
                    c.length, c.precision, c.nullable, c.comment, c.columnId, c.defaultValue});
    }
}

// Returns the column names from column 1 of the rows whose Show cell is "+", in grid order.
QStringList TfmTableStru::markedColumns() const
{
    QStringList out;
    for (int i = 0; i < m_sgColumns->rowCount(); ++i) {
        if (m_sgColumns->item(i, 0) && m_sgColumns->item(i, 0)->text() == QLatin1String("+"))
            out << m_sgColumns->item(i, 1)->text();
    }
    return out;
}

void TfmTableStru::closeEvent(QCloseEvent* event)
{
    // Gives a running job a bounded wait through finish(2000) before the window goes away.
    if (busy())
        m_worker->finish(2000);
    // Saves the panel's visibility as "D" or "N", which the constructor reads the next time the
    // window opens.
    m_state.CurrStructureSelected = m_pnSelection->isVisible() ? QStringLiteral("D") : QStringLiteral("N");
    QWidget::closeEvent(event);
}

} // namespace vexa::ui
