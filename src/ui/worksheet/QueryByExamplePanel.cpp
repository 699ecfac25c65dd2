/*
 * Shows one editable row of criteria over a result's columns and turns it into a restricted query.
 * setBase() records the query and columns and drops the criteria when their query text or column
 * names change; fillRow() builds the row from the kept criteria; takeCriteria() reads it back;
 * buildQuery() passes query, columns and criteria to worksheet::buildQueryByExample. Key presses
 * on the view and its viewport are filtered: Enter queues executeRequested and Escape emits
 * leaveRequested.
 */
#include "QueryByExamplePanel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vexa::ui {

QueryByExamplePanel::QueryByExamplePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qbePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("dbgQbe"));
    m_model = new QStandardItemModel(this);
    m_model->setObjectName(QStringLiteral("qbeCriteria"));
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger includes a change of current cell, so a cell's editor opens as soon as it
    // becomes current, which focusCriterion() relies on.
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_view->setTabKeyNavigation(true);
    layout->addWidget(m_view);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
}

void QueryByExamplePanel::setBase(const QString& sql, const QList<db::ColumnInfo>& columns)
{
    // Key is the query text and the column names: "select * from t" with A and B gives {"select *
    // from t", "A", "B"}; the same query again keeps the criteria, an added column drops them.
    QStringList key{sql};
    for (const db::ColumnInfo& c : columns)
        key << c.name;
    if (key != m_key)
        m_criteria.clear();
    m_key = key;
    m_sql = sql;
    m_columns = columns;
}

void QueryByExamplePanel::clearBase()
{
    // m_key and m_criteria stay, so the criteria come back when the same query is set again.
    m_sql.clear();
    m_columns.clear();
}

void QueryByExamplePanel::fillRow(const std::function<bool(int)>& hidden,
                                  const std::function<int(int)>& width)
{
    // Rebuilt from scratch each time; criteria are matched to columns by position, and a missing
    // one gives an empty cell.
    m_model->clear();
    m_model->setColumnCount(int(m_columns.size()));
    m_model->setRowCount(1);
    const QString hint = worksheet::qbeSyntaxHint();
    int first = -1;
    for (int c = 0; c < m_columns.size(); ++c) {
        const db::ColumnInfo& column = m_columns[c];
        m_model->setHorizontalHeaderItem(c, new QStandardItem(column.name));
        auto* item = new QStandardItem(m_criteria.value(c));
        if (worksheet::qbeSearchable(column.type)) {
            item->setToolTip(hint);
            if (first < 0)
                first = c;
        } else {
            // Columns of types that cannot be searched stay read-only and shaded, and none of them
            // is focused first.
            item->setEditable(false);
            item->setBackground(palette().window());
            item->setToolTip(tr("Values of this type cannot be searched."));
        }
        m_model->setItem(0, c, item);
        // The criteria stand where the values stood.
        m_view->setColumnHidden(c, hidden(c));
        const int w = width(c);
        if (w > 0)
            m_view->setColumnWidth(c, w);
    }
    m_view->setFocus();
    // With no searchable column, no cell becomes current.
    if (first >= 0)
        focusCriterion(first);
}

void QueryByExamplePanel::takeCriteria()
{
    // Moving off the cell hands an open editor's text to the model.
    m_view->setCurrentIndex(QModelIndex());
    QStringList criteria;
    // One entry per column by position, so m_criteria lines up with m_columns for buildQuery().
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QStandardItem* item = m_model->item(0, c);
        criteria << (item ? item->text() : QString());
    }
    m_criteria = criteria;
}

worksheet::QbeQuery QueryByExamplePanel::buildQuery(const QString& dateFormat) const
{
    return worksheet::buildQueryByExample(m_sql, m_columns, m_criteria, dateFormat);
}

void QueryByExamplePanel::focusCriterion(int column)
{
    // Becoming current opens the cell's editor; from no current cell, so that it opens also when the cell
    // was current already.
    m_view->setCurrentIndex(QModelIndex());
    m_view->setCurrentIndex(m_model->index(0, column));
}

bool QueryByExamplePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses while the panel is visible are handled.
    if (event->type() != QEvent::KeyPress || isHidden())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl combinations go on to the view unhandled.
    if (key->modifiers() & Qt::ControlModifier)
        return QWidget::eventFilter(watched, event);
    // Enter in a cell's editor arrives here too; the editor hands its text over first (queued), so the run
    // waits for that.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QMetaObject::invokeMethod(this, &QueryByExamplePanel::executeRequested, Qt::QueuedConnection);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        Q_EMIT leaveRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vexa::ui
