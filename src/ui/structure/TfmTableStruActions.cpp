// The data tab, the single DDL actions, the references script and the selection panel of TfmTableStru.
#include "StructureUi.h"
#include "TfmTableStru.h"
#include "core/common/IniFile.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/worksheet/EditableRows.h"
#include "ui/common/SessionWorker.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/shell/Messenger.h"
#include "ui/worksheet/EditableResultModel.h"
#include "ui/worksheet/QueryByExamplePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {
// The cell memo's height while it does not have focus; it never shrinks below this.
constexpr int kCellMemoHeight = 89;
// Added while the memo has focus, so a focused memo is 89 + 140 = 229 pixels high.
constexpr int kCellMemoGrowth = 140;
} // namespace

// Lays out the filter line with its WHERE button, a row of navigator buttons, a stack that shows
// either the row grid or the query-by-example panel, and a read-only cell memo that stays hidden
// until a column title is clicked.
QWidget* TfmTableStru::buildDataTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tsData"));
    m_edFilter = new QLineEdit(w);
    m_edFilter->setObjectName(QStringLiteral("edFilter"));
    m_btWhere = new QPushButton(QStringLiteral("WHERE"), w);
    m_btWhere->setObjectName(QStringLiteral("btWhere"));
    // The marks of a data navigator, as the worksheet shows them.
    const auto navigatorButton = [w](const char* name, char16_t mark) {
        auto* b = new QPushButton(QString(QChar(mark)), w);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(30);
        return b;
    };
    m_btInsert = navigatorButton("btInsertRow", u'+');
    m_btDeleteRow = navigatorButton("btDeleteRow", u'\u2212');
    m_btPost = navigatorButton("btPost", u'\u2713');
    m_btCancel = navigatorButton("btCancel", u'\u2717');
    m_btRefreshRow = navigatorButton("btRefreshRow", u'\u21BB');
    m_btQbe = navigatorButton("btEnterQBE", u'?');
    // The checked state tracks whether the example panel is showing; enterQbe puts it back
    // whenever it refuses a click.
    m_btQbe->setCheckable(true);
    m_btQbeRun = navigatorButton("btExecuteQBE", u'\u25B6');
    m_dbgData = new TThemedDBGrid(w);
    m_dbgData->setObjectName(QStringLiteral("dbgData"));
    // The model is parented to the form, not to the tab. loadData detaches it from the grid and
    // attaches it again around each new query.
    m_dataModel = new EditableResultModel(this);
    m_dbgData->setModel(m_dataModel);
    m_qbePanel = new QueryByExamplePanel(w);
    m_qbePanel->setObjectName(QStringLiteral("qbeData"));
    // The grid is added first and the panel second; switching between them always goes by widget,
    // never by index.
    m_dataStack = new QStackedWidget(w);
    m_dataStack->addWidget(m_dbgData);
    m_dataStack->addWidget(m_qbePanel);
    m_meCell = new QPlainTextEdit(w);
    m_meCell->setObjectName(QStringLiteral("meCell"));
    m_meCell->setFixedHeight(kCellMemoHeight);
    m_meCell->setReadOnly(true);
    m_meCell->hide();
    auto* tools = new QHBoxLayout;
    for (QPushButton* b :
         {m_btInsert, m_btDeleteRow, m_btPost, m_btCancel, m_btRefreshRow, m_btQbe, m_btQbeRun})
        tools->addWidget(b);
    // Only the filter stretches, so the buttons keep their fixed 30-pixel width.
    tools->addWidget(m_edFilter, 1);
    tools->addWidget(m_btWhere);
    auto* l = new QVBoxLayout(w);
    l->addLayout(tools);
    l->addWidget(m_dataStack, 1);
    l->addWidget(m_meCell);

    connect(m_btWhere, &QPushButton::clicked, this, &TfmTableStru::btWhereClick);
    // Return in the filter does the same as the WHERE button.
    connect(m_edFilter, &QLineEdit::returnPressed, this, &TfmTableStru::btWhereClick);
    connect(m_dbgData->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmTableStru::titleClick);
    connect(m_btPost, &QPushButton::clicked, this, &TfmTableStru::postEdits);
    // Cancel drops the pending edits straight through the model, with no question asked.
    connect(m_btCancel, &QPushButton::clicked, m_dataModel, &EditableResultModel::revert);
    connect(m_btRefreshRow, &QPushButton::clicked, this, &TfmTableStru::refreshDataRow);
    connect(m_btQbe, &QPushButton::clicked, this, &TfmTableStru::enterQbe);
    connect(m_btQbeRun, &QPushButton::clicked, this, &TfmTableStru::runQbe);
    connect(m_qbePanel, &QueryByExamplePanel::executeRequested, this, &TfmTableStru::runQbe);
    // enterQbe toggles between the two views, so calling it while the panel is closed would open
    // it; the check keeps leaveRequested to closing.
    connect(m_qbePanel, &QueryByExamplePanel::leaveRequested, this, [this] {
        if (m_btQbe->isChecked())
            enterQbe();
    });
    // A negative result means no row was added, and then the current cell stays where it was.
    connect(m_btInsert, &QPushButton::clicked, this, [this] {
        const int row = m_dataModel->appendRow();
        if (row >= 0)
            m_dbgData->setCurrentIndex(m_dataModel->index(row, 0));
    });
    connect(m_btDeleteRow, &QPushButton::clicked, this, [this] {
        if (m_dbgData->currentIndex().isValid())
            m_dataModel->deleteRow(m_dbgData->currentIndex().row());
    });
    // The memo of a cell grows while it is worked in, and a double click puts it away.
    new EventHook(m_meCell->viewport(), [this](QEvent* e) {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        m_meCell->hide();
        return true;
    });
    // Always returns false so the memo still handles its own focus. The reset on Hide means the
    // memo starts at 89 pixels the next time it is shown.
    new EventHook(m_meCell, [this](QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            m_meCell->setFixedHeight(kCellMemoHeight + kCellMemoGrowth);
        else if (e->type() == QEvent::FocusOut || e->type() == QEvent::Hide)
            m_meCell->setFixedHeight(kCellMemoHeight);
        return false;
    });
    // Only Ctrl with the keypad plus is taken; the plus on the main keyboard, or either key
    // without Ctrl, goes on to the grid as usual.
    new EventHook(m_dbgData, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Plus || !(key->modifiers() & Qt::ControlModifier) ||
            !(key->modifiers() & Qt::KeypadModifier))
            return false;
        // Column sizing errors go to the messenger, and the key is consumed either way.
        AdjustGridColumns(m_dbgData, 1, 33, [this](const QString& m) { messenger().error(this, m); });
        return true;
    });
    return w;
}

// Prepare, Forward and Back all start disabled. btPrepareClick enables Forward only once the back
// script is saved, and runMemo then moves the enabled state on to Back and later to Prepare again.
// The first memo holds the forward script and the second holds the back script.
QWidget* TfmTableStru::buildScriptTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tsEnableDisable"));
    m_cbDropOption = new QCheckBox(w);
    m_cbDropOption->setObjectName(QStringLiteral("cbDropOption"));
    m_btPrepare = new QPushButton(w);
    m_btPrepare->setObjectName(QStringLiteral("btPrepare"));
    m_btPrepare->setEnabled(false);
    m_btForward = new QPushButton(w);
    m_btForward->setObjectName(QStringLiteral("btForward"));
    m_btForward->setEnabled(false);
    m_btBack = new QPushButton(w);
    m_btBack->setObjectName(QStringLiteral("btBack"));
    m_btBack->setEnabled(false);
    m_meBrisi = new QPlainTextEdit(w);
    m_meBrisi->setObjectName(QStringLiteral("meBrisi"));
    m_meNazaj = new QPlainTextEdit(w);
    m_meNazaj->setObjectName(QStringLiteral("meNazaj"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_cbDropOption);
    tools->addWidget(m_btPrepare);
    tools->addWidget(m_btForward);
    tools->addWidget(m_btBack);
    tools->addStretch();
    auto* l = new QVBoxLayout(w);
    l->addLayout(tools);
    l->addWidget(m_meBrisi, 1);
    l->addWidget(m_meNazaj, 1);
    // Only the captions follow the drop option. The scripts are built from the option as it stands
    // when Prepare is clicked, so toggling it afterwards leaves a prepared script unchanged.
    connect(m_cbDropOption, &QCheckBox::toggled, this, [this](bool drop) {
        m_btForward->setText(drop ? m_nizDrop : m_nizDisable);
        m_btBack->setText(drop ? m_nizCreate : m_nizEnable);
    });
    connect(m_btPrepare, &QPushButton::clicked, this, &TfmTableStru::btPrepareClick);
    connect(m_btForward, &QPushButton::clicked, this, &TfmTableStru::btForwardClick);
    connect(m_btBack, &QPushButton::clicked, this, &TfmTableStru::btBackClick);
    return w;
}

// ---- Data tab -------------------------------------------------------------------------------------------

void TfmTableStru::loadData(bool rebuilt, std::optional<worksheet::QbeQuery> qbe)
{
    // Every input is copied on the UI thread first; the worker part of run gets only these copies,
    // never the widgets.
    const QString owner = m_currOwner, table = m_currTableName, at = link(),
                  order = m_cbColOrder->currentText();
    // When the Columns marker names another table, the columns are read in the same trip. The
    // marks in the column grid would then belong to the old table, so none are used.
    const bool needColumns = m_markers[Columns] != table;
    const QString filter = m_edFilter->text();
    const QStringList marked = needColumns ? QStringList() : markedColumns();
    const QString previous = m_dataSql;
    QStringList entryColumns;
    // The selected favourite supplies the column choice only when it is for this same table.
    const int entry = selectedEntry();
    if (entry >= 0 && m_selection[std::size_t(entry)].table() == table)
        entryColumns = m_selection[std::size_t(entry)].columnList();
    run([this, owner, table, at, order, needColumns, filter, marked, rebuilt, previous, entryColumns,
         qbe](db::Session& s) {
        std::vector<structure::ColumnRow> columns;
        if (needColumns)
            columns = structure::readColumns(s, at, owner, table, order);
        // Only existing columns are kept, in table order: an entry listing ID,NAME,GONE on a table
        // with ID, CODE and NAME yields ID, NAME.
        QStringList chosen = marked;
        if (needColumns) {
            // The marks the Columns tab will show: the chosen columns of the selection entry that exist.
            for (const structure::ColumnRow& c : columns) {
                if (entryColumns.contains(c.name))
                    chosen << c.name;
            }
        }
        const QString select = structure::dataSelect(owner, table, at, chosen);
        // Rows found by example bring their own SQL and binds; otherwise the select is combined
        // with the filter text.
        const QString sql = qbe ? qbe->sql : structure::dataQuery(select, filter);
        auto query = std::make_shared<db::Query>(s);
        QString error;
        // The query is opened again only when its SQL differs from the last one shown, when a
        // rebuild is asked for, or for a query by example. Otherwise it is dropped, and the UI
        // part then leaves the grid as it is.
        if (sql != previous || rebuilt || qbe) {
            try {
                query->setSql(sql);
                if (qbe) {
                    for (const worksheet::QbeBind& b : qbe->binds)
                        query->bind(b.name, b.value);
                }
                query->open();
            } catch (const db::OraError& e) {
                // The failed SQL and the server error are turned into one message; the query stays
                // unopened.
                error = structure::dataErrorMessage(sql, e);
            }
        } else {
            query.reset();
        }
        // The columns are shown before anything else, so the LOB fallback below can read the
        // column grid that has just been filled.
        return std::function<void()>([this, columns, needColumns, query, sql, error, table, at, qbe] {
            if (needColumns) {
                m_markers[Columns] = table;
                showColumns(columns);
            }
            // The Data marker is set even on failure; the LOB branch clears it again when a
            // narrower query is worth trying.
            m_markers[Data] = table;
            if (!error.isEmpty()) {
                messenger().error(this, error);
                // A table with large objects may refuse the whole row; the other columns can still be shown.
                bool lob = false;
                for (const structure::ColumnRow& c : m_columnRows)
                    lob = lob || structure::isLobType(c.type);
                if (lob && at.isEmpty()) {
                    // Column 0 holds the mark and column 2 the type. Every non-LOB column is
                    // marked "+" and every LOB column is cleared.
                    for (int i = 0; i < m_sgColumns->rowCount(); ++i)
                        m_sgColumns->item(i, 0)->setText(structure::isLobType(m_sgColumns->item(i, 2)->text())
                                                             ? QStringLiteral(" ")
                                                             : QStringLiteral("+"));
                    const QString rebuiltSql = structure::dataQuery(
                        structure::dataSelect(m_currOwner, m_currTableName, at, markedColumns()),
                        m_edFilter->text());
                    // A retry is arranged only when narrowing changes the SQL, so a table whose
                    // failure has nothing to do with LOBs is not reloaded again and again.
                    if (rebuiltSql != sql) {
                        // The failed SQL is kept as the last one, and the cleared marker and
                        // m_reloadPending flag the Data tab for a reload.
                        m_dataSql = sql;
                        m_markers[Data].clear();
                        m_reloadPending = true;
                    }
                }
                return;
            }
            if (!query)
                return;
            // The grid is detached while the model takes the new query, and it is attached again
            // only after the model is set up as editable or read-only.
            m_dbgData->setModel(nullptr);
            m_dataModel->setQuery(query.get());
            // The model gets only the raw pointer, so this member keeps the query alive until the
            // next successful load replaces it.
            m_dataQuery = query;
            m_dataSql = sql;
            // Rows found by example carry binds that reading one row again could not repeat: they are only
            // shown. The criteria belong to the table's own query.
            if (at.isEmpty() && !(qbe && qbe->filtered()))
                m_dataModel->setTarget(worksheet::targetOf(sql, query->columns()), sql);
            else
                m_dataModel->setReadOnly();
            // The example panel's base is taken only from the table's own query, so criteria
            // always build on it and never on an earlier filtered result.
            if (!qbe)
                m_qbePanel->setBase(sql, query->columns());
            m_dbgData->setModel(m_dataModel);
            m_dbgData->setFocus();
        });
    });
}

// The filter is normalised by upperFilter and also stored in the selected favourite when that
// entry is for this table. Clearing the Data marker and the last SQL makes the next load open the
// query again, even with the same filter text.
void TfmTableStru::btWhereClick()
{
    if (m_currTableName.isEmpty())
        return;
    m_edFilter->setText(structure::upperFilter(m_edFilter->text()));
    const int entry = selectedEntry();
    if (entry >= 0 && m_selection[std::size_t(entry)].table() == m_currTableName) {
        m_selection[std::size_t(entry)].filter = m_edFilter->text();
        fillSelectionTree();
    }
    m_markers[Data].clear();
    m_dataSql.clear();
    if (m_pages->currentIndex() != Data)
        m_pages->setCurrentIndex(Data);
    else
        loadData();
}

// A title click while the memo is visible only hides the memo. Otherwise titleClick decides from
// the filter text and the column name whether to extend the filter or to show the current row's
// cell in that column.
void TfmTableStru::titleClick(int column)
{
    if (m_meCell->isVisible()) {
        m_meCell->hide();
        return;
    }
    const QString field = m_dataModel->headerData(column, Qt::Horizontal).toString();
    const structure::TitleClick t = structure::titleClick(m_edFilter->text(), field);
    if (t.extendFilter) {
        m_edFilter->setText(t.filter);
        m_edFilter->setFocus();
        return;
    }
    const QModelIndex current = m_dbgData->currentIndex();
    // With no current cell the memo opens empty.
    m_meCell->setPlainText(current.isValid() ? m_dataModel->displayText(current.row(), column) : QString());
    m_meCell->show();
}

// Nothing is written without pending changes, while another step runs, or without the DDL
// confirmation.
void TfmTableStru::postEdits()
{
    if (!m_dataModel->hasChanges() || busy() || !confirm())
        return;
    // The grid holds still while its changes are written, so that what is marked written afterwards is
    // exactly what went.
    worksheet::RowEdits edits = m_dataModel->edits();
    // The edits and the target are copied before the worker starts. The grid and the edit buttons
    // stay disabled until the result comes back.
    const worksheet::EditTarget target = m_dataModel->target();
    setDataEditing(false);
    m_worker->start(unownedSession(m_session), [this, edits, target](SessionWorker::Call& call) mutable {
        worksheet::ApplyResult r;
        call.hold([&] {
            try {
                // A server error becomes a failed result with its message, so the UI part always
                // runs and editing is always enabled again.
                r = edits.apply(call.session(), target);
            } catch (const db::OraError& e) {
                r.ok = false;
                r.error = e.message();
            }
        });
        return std::function<void()>([this, r] {
            setDataEditing(true);
            // Failed changes stay pending, so that they can be corrected and posted again.
            if (r.ok)
                m_dataModel->markApplied();
            else
                messenger().error(this, r.error);
            Q_EMIT stepDone();
        });
    });
}

// Only the grid and the five editing buttons are switched; the filter, WHERE and the example
// buttons are left as they are.
void TfmTableStru::setDataEditing(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_dbgData, m_btInsert, m_btDeleteRow, m_btPost,
                                                      m_btCancel, m_btRefreshRow})
        w->setEnabled(on);
}

// Reading a row again needs a current row, a ROWID and an editable model, and it uses the model's
// own statement.
void TfmTableStru::refreshDataRow()
{
    const QModelIndex current = m_dbgData->currentIndex();
    if (busy() || !current.isValid())
        return;
    const int row = current.row();
    const QString rowId = m_dataModel->rowIdOf(row), statement = m_dataModel->statement();
    if (rowId.isEmpty() || !m_dataModel->isEditable())
        return;
    // The query on show is captured so that a reload during the round trip can be detected.
    const std::shared_ptr<db::Query> shown = m_dataQuery;
    run([this, row, rowId, statement, shown](db::Session& s) {
        const std::optional<db::Row> values = worksheet::refreshRow(s, statement, rowId);
        return std::function<void()>([this, row, rowId, values, shown] {
            // An empty result means no row has that ROWID any more, and the user is told which
            // one.
            if (!values) {
                messenger().error(this, worksheet::rowGoneText(rowId));
                return;
            }
            // Only into the same result and row it was read for.
            if (shown == m_dataQuery && m_dataModel->rowIdOf(row) == rowId)
                m_dataModel->showReadRow(row, *values);
        });
    });
}

// Toggles between the grid and the example panel. Leaving keeps the criteria typed so far through
// takeCriteria.
void TfmTableStru::enterQbe()
{
    if (m_dataStack->currentWidget() == m_qbePanel) {
        m_qbePanel->takeCriteria();
        m_dataStack->setCurrentWidget(m_dbgData);
        m_btQbe->setChecked(false);
        m_dbgData->setFocus();
        return;
    }
    // Entering is refused while busy or before a table query has set the panel's base; the click
    // has already flipped the check, so it is put back.
    if (busy() || !m_qbePanel->hasBase()) {
        m_btQbe->setChecked(false);
        return;
    }
    m_meCell->hide();
    m_dataStack->setCurrentWidget(m_qbePanel);
    m_btQbe->setChecked(true);
    // The panel copies which columns are hidden and their widths. Columns beyond the model's count
    // report a width of -1.
    m_qbePanel->fillRow(
        [this](int c) { return m_dbgData->isColumnHidden(c); },
        [this](int c) { return c < m_dataModel->columnCount() ? m_dbgData->columnWidth(c) : -1; });
}

// Works from either view, and the criteria are taken first when the panel is showing.
void TfmTableStru::runQbe()
{
    if (busy() || !m_qbePanel->hasBase())
        return;
    const bool entering = m_dataStack->currentWidget() == m_qbePanel;
    if (entering)
        m_qbePanel->takeCriteria();
    // The model's date format is passed on so that date criteria are read the way the grid shows
    // them.
    const worksheet::QbeQuery query = m_qbePanel->buildQuery(m_dataModel->dateFormat());
    // On a bad criterion the panel is shown (opened if it was closed) and focus goes to the
    // offending column when one is named.
    if (!query.ok) {
        messenger().error(this, query.error);
        if (!entering)
            enterQbe();
        if (query.column >= 0)
            m_qbePanel->focusCriterion(query.column);
        return;
    }
    // Loading replaces the model's query, so unposted edits would be lost; the user must agree
    // first.
    if (m_dataModel->hasChanges() && !messenger().question(this, tr("Drop the changes not posted?")))
        return;
    // The panel is closed before the load so that the rows appear in the grid.
    if (entering)
        enterQbe();
    loadData(false, query);
}

// ---- Single actions -------------------------------------------------------------------------------------

bool TfmTableStru::execDyn(const QString& sql, std::function<void()> succeeded)
{
    // A refused call sends nothing and does not queue; callers that ignore the result just lose
    // the click.
    if (busy())
        return false;
    run([this, sql, succeeded](db::Session& s) {
        // Any failure comes back in the result and is shown on the UI thread; the success callback
        // runs only when the statement went through.
        const shell::UtilResult r = shell::execDyn(s, sql);
        return std::function<void()>([this, r, succeeded] {
            if (!r.ok)
                messenger().error(this, r.message);
            else if (succeeded)
                succeeded();
        });
    });
    return true;
}

bool TfmTableStru::confirm()
{
    // Every DDL path below goes through this check, after its own question where it has one.
    return confirmDdl(this, messenger(), m_hooks.pendingWork);
}

void TfmTableStru::dropConstraint()
{
    const int row = m_sgConstraint->currentRow();
    // The current grid row must also be a valid index into m_constraints, which holds the same
    // rows in the same order.
    if (row < 0 || row >= int(m_constraints.size()))
        return;
    const QString name = m_constraints[std::size_t(row)].name;
    if (!messenger().cautiousQuestion(
            this, tr("Drop constraint %1 of %2.%3?").arg(name, m_currOwner, m_currTableName)) ||
        !confirm())
        return;
    // After a drop the whole structure is read again, because other rows of the grid may depend on
    // the constraint.
    execDyn(structure::dropConstraintSql(m_currOwner, m_currTableName, name), [this] { btRefreshClick(); });
}

void TfmTableStru::switchConstraint()
{
    const int row = m_sgConstraint->currentRow();
    if (row < 0 || row >= int(m_constraints.size()) || !confirm())
        return;
    const QString name = m_constraints[std::size_t(row)].name;
    // Any status other than exactly ENABLED leads to enabling, so a DISABLED constraint is enabled
    // and an ENABLED one is disabled.
    const bool enable = m_constraints[std::size_t(row)].status != QLatin1String("ENABLED");
    execDyn(structure::switchConstraintSql(m_currOwner, m_currTableName, name, enable),
            [this, row, name, enable] {
                // The grid may have been filled again meanwhile: only the same constraint takes the new
                // status.
                if (row >= int(m_constraints.size()) || m_constraints[std::size_t(row)].name != name)
                    return;
                structure::ConstraintRow& c = m_constraints[std::size_t(row)];
                c.status = enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED");
                // Column 3 of the constraint grid shows the status; it is updated together with
                // the stored row.
                m_sgConstraint->item(row, 3)->setText(c.status);
            });
}

void TfmTableStru::dropIndex()
{
    const int row = m_sgIndex->currentRow();
    if (row < 0 || row >= int(m_indexes.size()))
        return;
    const structure::IndexRow& idx = m_indexes[std::size_t(row)];
    // The index's own owner is used in the question and in the SQL, and it may differ from the
    // table's owner.
    if (!messenger().cautiousQuestion(this, tr("Drop index %1.%2?").arg(idx.owner, idx.name)) || !confirm())
        return;
    execDyn(structure::dropIndexSql(idx.owner, idx.name), [this] { btRefreshClick(); });
}

void TfmTableStru::switchTrigger(bool enable)
{
    const int row = m_grTriggers->currentRow();
    if (row < 0 || row >= int(m_triggers.size()) || !confirm())
        return;
    const QString name = m_triggers[std::size_t(row)].name;
    execDyn(structure::switchTriggerSql(m_currOwner, name, enable), [this, row, name, enable] {
        // Only the grid text in column 1 changes, and only if the same trigger is still in the
        // same row.
        if (row < int(m_triggers.size()) && m_triggers[std::size_t(row)].name == name)
            m_grTriggers->item(row, 1)->setText(enable ? QStringLiteral("ENABLED")
                                                       : QStringLiteral("DISABLED"));
    });
}

// ---- References script ----------------------------------------------------------------------------------

void TfmTableStru::btPrepareClick()
{
    // Both memos are cleared and Forward is disabled first, so a failed read or save never leaves
    // an old script ready to run.
    if (m_currTableName.isEmpty())
        return;
    m_meBrisi->clear();
    m_meNazaj->clear();
    m_btForward->setEnabled(false);
    // The value of currCommentsFile is passed on as the folder in which the back script is saved.
    const QString owner = m_currOwner, table = m_currTableName, folder = m_state.currCommentsFile;
    const bool drop = m_cbDropOption->isChecked();
    run([this, owner, table, folder, drop](db::Session& s) {
        const structure::ForeignKeyRead keys = structure::readForeignKeys(s, owner, table);
        return std::function<void()>([this, keys, owner, table, folder, drop] {
            if (!keys.ok) {
                messenger().error(this, keys.message);
                return;
            }
            // The script is built on the UI thread from the keys read by the worker, with the drop
            // option as it was at the click.
            const structure::ForeignKeyScriptText script = structure::buildForeignKeyScript(keys.keys, drop);
            m_meBrisi->setPlainText(script.forward);
            m_meNazaj->setPlainText(script.back);
            // The keys, owner and table are kept so that Back and the later comparison refer to
            // the prepared table even if another table becomes current in between.
            m_preparedKeys = keys.keys;
            m_preparedOwner = owner;
            m_preparedTable = table;
            // The back script is the only record of the keys once they are gone: nothing runs unless it
            // was saved.
            const structure::SaveResult saved = structure::saveBackScript(folder, owner, table, script.back);
            if (!saved.ok) {
                messenger().error(this, saved.message);
                return;
            }
            m_backFile = saved.path;
            m_btForward->setEnabled(true);
            // The message ends with the saved path, so the user knows where the only copy of the
            // back script lies.
            messenger().information(this, m_nizBack + saved.path + QLatin1Char('!'));
        });
    });
}

void TfmTableStru::runMemo(bool forward)
{
    if (!confirm())
        return;
    // The script is taken from the memo as it now stands, so any edits made by hand are what runs.
    const QString script = forward ? m_meBrisi->toPlainText() : m_meNazaj->toPlainText();
    const QString caption = forward ? m_btForward->text() : m_btBack->text();
    const QString owner = m_preparedOwner, table = m_preparedTable;
    run([this, script, caption, forward, owner, table](db::Session& s) {
        const structure::ScriptRunResult r = structure::runScript(s, script);
        structure::ForeignKeyRead after;
        // After Back the keys are read again in the same worker turn, so the comparison sees the
        // state right after the script.
        if (!forward)
            after = structure::readForeignKeys(s, owner, table);
        return std::function<void()>([this, r, caption, forward, after] {
            if (!r.failures.isEmpty())
                messenger().error(this, r.failures.join(QStringLiteral("\n\r\n\r")));
            messenger().information(this,
                                    caption + QStringLiteral("  ") + (r.lastOk ? m_nizSucc : m_nizUnSucc));
            // After Forward only Back is enabled, whatever the outcome, so the back script can
            // always be run after the forward one.
            if (forward) {
                m_btBack->setEnabled(true);
                m_btPrepare->setEnabled(false);
                m_btForward->setEnabled(false);
                return;
            }
            m_btBack->setEnabled(false);
            m_btPrepare->setEnabled(true);
            // A failed reread counts as a difference. The message ends with the back file's path,
            // so the keys can be restored from it by hand.
            const QStringList diff =
                after.ok ? structure::compareKeys(m_preparedKeys, after.keys) : QStringList{after.message};
            if (!diff.isEmpty())
                messenger().error(this, tr("The keys are not as they were before:") + QLatin1Char('\n') +
                                            diff.join(QLatin1Char('\n')) + QLatin1Char('\n') + m_backFile);
        });
    });
}

void TfmTableStru::btForwardClick()
{
    runMemo(true);
}

void TfmTableStru::btBackClick()
{
    runMemo(false);
}

// ---- Selection panel ------------------------------------------------------------------------------------

void TfmTableStru::fillSelectionTree()
{
    // Each favourite becomes a top-level item with two children, its columns and its filter. The
    // top-level position equals the index in m_selection, and the selection is kept by that index
    // across the rebuild.
    const int keep = selectedEntry();
    m_tvSelected->clear();
    for (const structure::SelectionEntry& e : m_selection) {
        auto* item = new QTreeWidgetItem(m_tvSelected, {e.text});
        new QTreeWidgetItem(item, {e.columns});
        new QTreeWidgetItem(item, {e.filter});
    }
    if (keep >= 0 && keep < m_tvSelected->topLevelItemCount())
        m_tvSelected->setCurrentItem(m_tvSelected->topLevelItem(keep));
}

int TfmTableStru::selectedEntry() const
{
    QTreeWidgetItem* item = m_tvSelected->currentItem();
    if (!item)
        return -1;
    // A click on a columns or filter child still selects its entry; with no current item the
    // result is -1.
    while (item->parent())
        item = item->parent();
    return m_tvSelected->indexOfTopLevelItem(item);
}

void TfmTableStru::updateSelectionColumns()
{
    const int entry = selectedEntry();
    // Only the table name is compared, not the owner.
    if (entry < 0 || m_selection[std::size_t(entry)].table() != m_currTableName)
        return;
    // The marked columns are stored comma-separated, e.g. ID and NAME become "ID,NAME".
    m_selection[std::size_t(entry)].columns = markedColumns().join(QLatin1Char(','));
    fillSelectionTree();
}

void TfmTableStru::selectionInsert()
{
    const int row = m_grTables->currentRow();
    if (row < 0 || row >= int(m_tables.size()))
        return;
    // A new entry starts with no columns and no filter. There is no duplicate check, so adding a
    // table twice gives two entries.
    m_selection.push_back(
        {structure::selectionText(m_tables[std::size_t(row)].table, m_tables[std::size_t(row)].owner),
         QString(), QString()});
    fillSelectionTree();
}

void TfmTableStru::selectionDelete()
{
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    // Erasing by index matches the tree, because the tree is always built in the same order as
    // m_selection.
    m_selection.erase(m_selection.begin() + entry);
    fillSelectionTree();
    // After the rebuild, Delete stays enabled only if another entry became current.
    m_btSelDelete->setEnabled(selectedEntry() >= 0);
}

void TfmTableStru::selectionSave()
{
    common::IniFile ini(m_state.settingsPath);
    // The settings file is loaded first so that its other sections survive the save; if loading
    // fails, nothing is written.
    if (!ini.load()) {
        messenger().error(this, ini.error());
        return;
    }
    structure::storeSelection(ini, m_selection);
    if (!ini.save())
        messenger().error(this, ini.error());
}

void TfmTableStru::selectionChoose(int index)
{
    if (index < 0 || index >= int(m_selection.size()))
        return;
    m_tvSelected->setCurrentItem(m_tvSelected->topLevelItem(index));
    const structure::SelectionEntry& e = m_selection[std::size_t(index)];
    // The chosen table becomes current with its saved filter. Clearing the markers and the last
    // data SQL makes the next Data load open its query again.
    makeCurrent(e.owner(), e.table());
    m_edFilter->setText(e.filter);
    clearMarkers();
    m_dataSql.clear();
    loadColumns();
    // The columns are loaded now; when another tab is showing, m_reloadPending flags that tab for
    // a later load.
    m_reloadPending = m_pages->currentIndex() != Columns;
}

void TfmTableStru::toggleSelection()
{
    m_pnSelection->setVisible(!m_pnSelection->isVisible());
    // The panel's visibility is stored in the app state as one of two letters.
    m_state.CurrStructureSelected = m_pnSelection->isVisible() ? QStringLiteral("D") : QStringLiteral("N");
}

} // namespace vexa::ui
