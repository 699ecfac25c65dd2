// The result page: the editable result with its navigator, the memo under the grid, the large-value
// viewer, the copy of the result into the output text, and the live form of a query.

#include "EditableResultModel.h"
#include "QueryByExamplePanel.h"
#include "TfmGetPict.h"
#include "TfmWorkSheet.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/worksheet/LiveQuery.h"
#include "core/worksheet/ResultText.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/shell/Messenger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {
// The navigator's marks are the familiar signs of a data navigator rather than file icons.
QToolButton* navigatorButton(QWidget* parent, const char* objectName, char16_t mark)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setText(QString(QChar(mark)));
    b->setAutoRaise(true);
    // The buttons share one fixed width, and the navigator itself is given a fixed width as well:
    // kNavigatorWidth here, kNavigatorQbeWidth while the two query-by-example buttons are shown.
    b->setFixedWidth(TfmWorkSheet::kNavigatorButtonWidth);
    return b;
}
} // namespace

QWidget* TfmWorkSheet::buildGridPage()
{
    // The page is built in three parts: the navigator row with the query-by-example label, a stack
    // holding the grid and the criteria panel, and the memo below them. The signal connections at
    // the end tie these parts to the model.
    auto* page = new QWidget(m_pcWork);
    page->setObjectName(QStringLiteral("tsGrid"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    m_dbNavigator = new QWidget(page);
    m_dbNavigator->setObjectName(QStringLiteral("dbNavigator"));
    auto* nav = new QHBoxLayout(m_dbNavigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    m_nvInsert = navigatorButton(m_dbNavigator, "nvInsert", u'+');
    m_nvDelete = navigatorButton(m_dbNavigator, "nvDelete", u'\u2212');
    m_nvEdit = navigatorButton(m_dbNavigator, "nvEdit", u'\u25B2');
    m_nvEnterQbe = navigatorButton(m_dbNavigator, "nvEnterQBE", u'?');
    // Its checked state follows qbeEntering(). nvEnterQbeClick and leaveQbeEntry set it, and they
    // put it back whenever a click is refused.
    m_nvEnterQbe->setCheckable(true);
    m_nvExecuteQbe = navigatorButton(m_dbNavigator, "nvExecuteQBE", u'\u25B6');
    m_nvRefresh = navigatorButton(m_dbNavigator, "nvRefresh", u'\u21BB');
    for (QToolButton* b : {m_nvInsert, m_nvDelete, m_nvEdit, m_nvEnterQbe, m_nvExecuteQbe, m_nvRefresh})
        nav->addWidget(b);
    // Both stay hidden until mmQbeToggled(true) makes them visible.
    m_nvEnterQbe->hide();
    m_nvExecuteQbe->hide();
    m_dbNavigator->setFixedWidth(kNavigatorWidth);
    top->addWidget(m_dbNavigator, 0, Qt::AlignLeft);
    m_lbQbe = new QLabel(page);
    m_lbQbe->setObjectName(QStringLiteral("lbQbe"));
    // Long conditions are cut at the window's edge rather than widening it; the hint has them whole.
    m_lbQbe->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lbQbe->hide();
    top->addWidget(m_lbQbe, 1);
    layout->addLayout(top);

    m_gridStack = new QStackedWidget(page);
    m_gridStack->setObjectName(QStringLiteral("gridStack"));
    m_dbgWork = new TThemedDBGrid(m_gridStack);
    m_dbgWork->setObjectName(QStringLiteral("dbgWork"));
    // The model's parent is the window, not the grid, so the model lives for as long as the window
    // does.
    m_model = new EditableResultModel(this);
    m_model->setObjectName(QStringLiteral("quDynWork"));
    m_dbgWork->setModel(m_model);
    // A double click belongs to the large-value viewer; a cell is edited by typing or by Edit.
    m_dbgWork->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::SelectedClicked);
    m_gridStack->addWidget(m_dbgWork);
    // buildQbeView sets m_qbePanel. That must happen before updateNavigator at the end of this
    // method, which calls m_qbePanel->hasBase(). qbeEntering() tells the two pages apart by
    // comparing the stack's current widget with this panel.
    m_gridStack->addWidget(buildQbeView(m_gridStack));
    layout->addWidget(m_gridStack, 1);

    m_dbMemo = new QPlainTextEdit(page);
    m_dbMemo->setObjectName(QStringLiteral("dbMemo"));
    m_dbMemo->setReadOnly(true);
    // The memo is where a long or multi-line value is read whole: it wraps, even inside long words.
    m_dbMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_dbMemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_dbMemo->setMaximumHeight(120);
    m_dbMemo->hide();
    layout->addWidget(m_dbMemo);

    connect(m_dbgWork, &TThemedDBGrid::titleClicked, this, &TfmWorkSheet::toggleMemo);
    connect(m_dbgWork, &QAbstractItemView::doubleClicked, this, &TfmWorkSheet::dbgWorkDblClick);
    // The selection model only exists once setModel has run above, so this connection has to come
    // after it.
    connect(m_dbgWork->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateMemo(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateMemo(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new result: the memo lets go of the old column, and the navigator follows the result.
        m_memoColumn = -1;
        m_dbMemo->clear();
        m_dbMemo->hide();
        updateNavigator();
    });
    // The first pending change turns on Commit and Rollback and marks the grid's record as being
    // edited.
    connect(m_model, &EditableResultModel::changePending, this, [this] {
        setTransactionButtons(true);
        m_dbgWork->setRecordState(RecordState::Edit);
    });
    connect(m_nvInsert, &QToolButton::clicked, this, &TfmWorkSheet::nvInsertClick);
    connect(m_nvDelete, &QToolButton::clicked, this, &TfmWorkSheet::nvDeleteClick);
    connect(m_nvEdit, &QToolButton::clicked, this, &TfmWorkSheet::nvEditClick);
    connect(m_nvRefresh, &QToolButton::clicked, this, &TfmWorkSheet::nvRefreshClick);
    connect(m_nvEnterQbe, &QToolButton::clicked, this, [this] { nvEnterQbeClick(); });
    connect(m_nvExecuteQbe, &QToolButton::clicked, this, [this] { nvExecuteQbeClick(); });
    // The buttons get their first enabled state here, while the model is still empty.
    updateNavigator();
    return page;
}

// ---- Editable result --------------------------------------------------------------------------------

void TfmWorkSheet::makeResultEditable()
{
    // Only a query that asks for the ROWID is meant to be changed.
    if (!m_class.sql.contains(QLatin1String("ROWID"), Qt::CaseInsensitive)) {
        // The test looks for the substring anywhere in the text and ignores case. "select rowid,
        // e.* from emp e" passes on to targetOf, while "select * from emp" stays read-only.
        m_model->setReadOnly();
        updateNavigator();
        return;
    }
    const worksheet::EditTarget target = worksheet::targetOf(m_class.sql, m_model->columns());
    m_model->setTarget(target, m_class.sql);
    // The tooltip gives the reason when no target could be found, and an empty tooltip clears an
    // old reason.
    m_dbNavigator->setToolTip(target.ok ? QString() : target.error);
    updateNavigator();
}

void TfmWorkSheet::updateNavigator()
{
    // Editing is blocked while the criteria panel covers the grid. The two query-by-example
    // buttons depend only on whether a base query has been remembered.
    const bool editable = m_model->isEditable() && !qbeEntering();
    for (QToolButton* b : {m_nvInsert, m_nvDelete, m_nvEdit, m_nvRefresh})
        b->setEnabled(editable);
    for (QToolButton* b : {m_nvEnterQbe, m_nvExecuteQbe})
        b->setEnabled(m_qbePanel->hasBase());
    if (!editable)
        m_dbgWork->setRecordState(RecordState::Browse);
}

bool TfmWorkSheet::editableResult() const
{
    return m_model->isEditable();
}

void TfmWorkSheet::nvInsertClick()
{
    if (isRunning())
        return;
    // A negative row means nothing was appended. An error is shown only if the model has a fetch
    // error to report.
    const int row = m_model->appendRow();
    if (row < 0) {
        if (!m_model->fetchError().isEmpty())
            m_messenger.error(this, m_model->fetchError());
        return;
    }
    int column = 0;
    // The cursor moves to the first editable column. If none is editable, the loop ends at
    // columnCount and std::min falls back to the last column: with 3 columns it stops at 3, so
    // index 2 is used.
    while (column < m_model->columnCount() && !m_model->canEditCell(row, column))
        ++column;
    const QModelIndex at = m_model->index(row, std::min(column, m_model->columnCount() - 1));
    m_dbgWork->setCurrentIndex(at);
    m_dbgWork->scrollTo(at);
    m_dbgWork->setRecordState(RecordState::Insert);
    setTransactionButtons(true);
}

void TfmWorkSheet::nvDeleteClick()
{
    const QModelIndex current = m_dbgWork->currentIndex();
    if (isRunning() || !current.isValid())
        return;
    // The transaction buttons change only when the row was actually marked for deletion.
    if (m_model->deleteRow(current.row()))
        setTransactionButtons(true);
}

void TfmWorkSheet::nvEditClick()
{
    const QModelIndex current = m_dbgWork->currentIndex();
    if (!current.isValid() || !m_model->canEditCell(current.row(), current.column()))
        return;
    m_dbgWork->setRecordState(RecordState::Edit);
    setTransactionButtons(true);
    m_dbgWork->edit(current);
}

void TfmWorkSheet::nvRefreshClick()
{
    const QModelIndex current = m_dbgWork->currentIndex();
    if (isRunning() || !current.isValid())
        return;
    QString error;
    // The error is shown only when the refresh failed and gave a message. The buttons are then
    // worked out again from the model, because a refresh can drop a pending change.
    if (!m_model->refreshRow(*m_currDataBase, current.row(), &error) && !error.isEmpty())
        m_messenger.error(this, error);
    refreshTransactionButtons();
}

// Commit and Rollback of the window start here: pending changes of the result go first.
bool TfmWorkSheet::applyResultEdits()
{
    // With nothing pending, Commit and Rollback go ahead at once.
    if (!m_model->hasChanges())
        return true;
    const worksheet::ApplyResult result = m_model->apply(*m_currDataBase);
    if (result.ok) {
        m_dbgWork->setRecordState(RecordState::Browse);
        return true;
    }
    // The changes stay pending, so that the user can correct them and commit again.
    m_messenger.error(this, result.error);
    setTransactionButtons(true);
    return false;
}

void TfmWorkSheet::revertResultEdits()
{
    // Pending inserts, deletes and edits are dropped, and the grid returns to browsing.
    m_model->revert();
    m_dbgWork->setRecordState(RecordState::Browse);
}

// ---- Memo and viewer ------------------------------------------------------------------------------------

void TfmWorkSheet::toggleMemo(int column)
{
    // Any title click closes an open memo, whatever column was clicked. With the memo on column 2,
    // a click on title 4 closes it, and a second click opens column 4.
    if (m_dbMemo->isVisible() || m_memoColumn >= 0) {
        m_memoColumn = -1;
        m_dbMemo->clear();
        m_dbMemo->hide();
        return;
    }
    // Clicks outside the model's columns are ignored, so a title with no column behind it does
    // nothing.
    if (column < 0 || column >= m_model->columnCount())
        return;
    m_memoColumn = column;
    m_dbMemo->show();
    updateMemo();
}

void TfmWorkSheet::updateMemo()
{
    if (m_memoColumn < 0)
        return;
    const QModelIndex current = m_dbgWork->currentIndex();
    // A null value, a missing current cell and a column no longer in the result all leave the memo
    // empty.
    if (!current.isValid() || m_memoColumn >= m_model->columnCount() ||
        m_model->isNull(current.row(), m_memoColumn)) {
        m_dbMemo->clear();
        return;
    }
    m_dbMemo->setPlainText(m_model->displayText(current.row(), m_memoColumn));
}

void TfmWorkSheet::dbgWorkDblClick(const QModelIndex& index)
{
    if (!index.isValid() || index.column() >= m_model->columnCount())
        return;
    const db::ColumnType type = m_model->columns()[index.column()].type;
    // Only Long and LongBinary columns open the viewer, and LongBinary is shown as a picture.
    const bool picture = type == db::ColumnType::LongBinary;
    if (!picture && type != db::ColumnType::Long)
        return;
    const int row = index.row();
    const int column = index.column();
    const bool editable = m_model->canEditCell(row, column);
    auto* viewer = new TfmGetPict(m_model->value(row, column), picture, editable, m_messenger, this);
    if (m_hooks.viewerFileName)
        viewer->setFileChooser(m_hooks.viewerFileName);
    // The viewer may stay open while a new result replaces the model. The QPointer stops the sink
    // from writing to a deleted model. The sink writes back to the row and column that were
    // double-clicked, captured by value.
    QPointer<EditableResultModel> model = m_model;
    viewer->setValueSink([this, model, row, column](const db::Value& value) {
        if (model && model->setCellValue(row, column, value))
            setTransactionButtons(true);
    });
    // A picture does not put the row into edit state when it opens; only a value written through
    // the sink turns the transaction buttons on.
    if (editable && !picture) {
        // The row is being edited while its text is open.
        m_dbgWork->setRecordState(RecordState::Edit);
        setTransactionButtons(true);
    }
    if (m_hooks.showViewer)
        m_hooks.showViewer(*viewer);
    else
        viewer->exec();
}

// ---- Result into text, live query ------------------------------------------------------------------------

void TfmWorkSheet::btConvertResultsClick()
{
    if (isRunning())
        return;
    // Every row up to the end goes into the text.
    try {
        // If fetching fails partway, the error is shown and the rows fetched so far are still
        // written out.
        m_model->fetchAllRows();
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
    }
    QStringList labels;
    QList<int> shown;
    QHeaderView* header = m_dbgWork->horizontalHeader();
    // Columns are taken in the order the user sees them, not the model's order: if column 2 was
    // dragged to the front, logicalIndex(0) is 2. Hidden columns are left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || m_dbgWork->isColumnHidden(c))
            continue;
        shown << c;
        labels << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(m_model->rowCount()));
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList cells;
        for (int c : shown)
            cells << (m_model->isNull(r, c) ? QString() : m_model->displayText(r, c));
        rows.push_back(cells);
    }
    const QString separator = shell::pretvoriDescriptor(m_state.currDescriptor);
    appendOutput(worksheet::resultAsText(labels, rows, separator));
    if (m_model->rowCount() > 0)
        m_dbgWork->setCurrentIndex(m_model->index(m_model->rowCount() - 1, shown.value(0, 0)));
    showPage(Output);
}

void TfmWorkSheet::btLiveClick()
{
    const worksheet::LiveQuery live = worksheet::postaviLiveQuery(m_meWork->text());
    // The message is shown even when the text stays the same; the editor is rewritten only when
    // the text changed.
    if (!live.message.isEmpty())
        m_messenger.information(this, live.message);
    if (live.changed)
        m_meWork->setText(live.text);
}

} // namespace vexa::ui
