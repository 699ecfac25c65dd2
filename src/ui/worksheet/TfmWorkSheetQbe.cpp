// Query by example on the result page: the criteria row shown in place of the grid, its keys, and the run
// of the editor's query restricted by the criteria.

#include "EditableResultModel.h"
#include "TfmWorkSheet.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace vexa::ui {

QWidget* TfmWorkSheet::buildQbeView(QWidget* parent)
{
    m_dbgQbe = new QTableView(parent);
    m_dbgQbe->setObjectName(QStringLiteral("dbgQbe"));
    m_qbeModel = new QStandardItemModel(this);
    m_qbeModel->setObjectName(QStringLiteral("qbeCriteria"));
    m_dbgQbe->setModel(m_qbeModel);
    m_dbgQbe->verticalHeader()->hide();
    m_dbgQbe->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgQbe->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_dbgQbe->setTabKeyNavigation(true);
    return m_dbgQbe;
}

bool TfmWorkSheet::qbeEntering() const
{
    return m_gridStack && m_gridStack->currentWidget() == m_dbgQbe;
}

void TfmWorkSheet::mmQbeToggled(bool on)
{
    m_nvEnterQbe->setVisible(on);
    m_nvExecuteQbe->setVisible(on);
    m_dbNavigator->setFixedWidth(on ? kNavigatorQbeWidth : kNavigatorWidth);
    if (!on) {
        // The result shown keeps its description: it is still restricted until the query runs again.
        leaveQbeEntry();
        m_qbeCriteria.clear();
    }
}

void TfmWorkSheet::rememberQbeBase()
{
    const QList<db::ColumnInfo> columns = m_model->columns();
    QStringList key{m_class.sql};
    for (const db::ColumnInfo& c : columns)
        key << c.name;
    // Criteria belong to their query: the same query run again keeps them.
    if (key != m_qbeKey)
        m_qbeCriteria.clear();
    m_qbeKey = key;
    m_qbeBase = m_class;
    m_qbeColumns = columns;
    updateNavigator();
}

void TfmWorkSheet::showQbeState(const QStringList& conditions)
{
    m_lbQbe->setText(conditions.isEmpty() ? QString()
                                          : tr("Query by example: %1").arg(conditions.join(QStringLiteral("; "))));
    m_lbQbe->setToolTip(conditions.join(QLatin1Char('\n')));
    m_lbQbe->setVisible(!conditions.isEmpty());
}

void TfmWorkSheet::readQbeCriteria()
{
    // Moving off the cell hands an open editor's text to the model.
    m_dbgQbe->setCurrentIndex(QModelIndex());
    QStringList criteria;
    for (int c = 0; c < m_qbeModel->columnCount(); ++c) {
        const QStandardItem* item = m_qbeModel->item(0, c);
        criteria << (item ? item->text() : QString());
    }
    m_qbeCriteria = criteria;
}

void TfmWorkSheet::leaveQbeEntry()
{
    if (!qbeEntering())
        return;
    readQbeCriteria();
    m_gridStack->setCurrentWidget(m_dbgWork);
    m_nvEnterQbe->setChecked(false);
    updateNavigator();
}

void TfmWorkSheet::nvEnterQbeClick()
{
    if (isRunning() || m_qbeColumns.isEmpty()) {
        m_nvEnterQbe->setChecked(qbeEntering());
        return;
    }
    if (qbeEntering()) {
        leaveQbeEntry();
        m_dbgWork->setFocus();
        return;
    }
    m_qbeModel->clear();
    m_qbeModel->setColumnCount(int(m_qbeColumns.size()));
    m_qbeModel->setRowCount(1);
    const QString hint = worksheet::qbeSyntaxHint();
    int first = -1;
    for (int c = 0; c < m_qbeColumns.size(); ++c) {
        const db::ColumnInfo& column = m_qbeColumns[c];
        m_qbeModel->setHorizontalHeaderItem(c, new QStandardItem(column.name));
        auto* item = new QStandardItem(m_qbeCriteria.value(c));
        if (worksheet::qbeSearchable(column.type)) {
            item->setToolTip(hint);
            if (first < 0)
                first = c;
        } else {
            item->setEditable(false);
            item->setBackground(palette().window());
            item->setToolTip(tr("Values of this type cannot be searched."));
        }
        m_qbeModel->setItem(0, c, item);
        // The criteria stand where the values stood.
        m_dbgQbe->setColumnHidden(c, m_dbgWork->isColumnHidden(c));
        if (c < m_model->columnCount())
            m_dbgQbe->setColumnWidth(c, m_dbgWork->columnWidth(c));
    }
    showPage(Grid);
    // The memo shows a value of the result, which the criteria row covers.
    if (m_memoColumn >= 0)
        toggleMemo(m_memoColumn);
    m_gridStack->setCurrentWidget(m_dbgQbe);
    m_nvEnterQbe->setChecked(true);
    updateNavigator();
    m_dbgQbe->setFocus();
    if (first >= 0) {
        // Becoming current opens the cell's editor.
        m_dbgQbe->setCurrentIndex(m_qbeModel->index(0, first));
    }
}

void TfmWorkSheet::nvExecuteQbeClick()
{
    if (isRunning() || m_qbeColumns.isEmpty())
        return;
    if (qbeEntering())
        readQbeCriteria();
    const worksheet::QbeQuery query =
        worksheet::buildQueryByExample(m_qbeBase.sql, m_qbeColumns, m_qbeCriteria, m_model->dateFormat());
    if (!query.ok) {
        m_messenger.error(this, query.error);
        // Back to the criteria, on the one that was refused.
        if (!qbeEntering())
            nvEnterQbeClick();
        if (query.column >= 0) {
            m_dbgQbe->setCurrentIndex(QModelIndex());
            m_dbgQbe->setCurrentIndex(m_qbeModel->index(0, query.column));
        }
        return;
    }
    if (!settlePendingEdits())
        return;
    leaveQbeEntry();
    // Runs as the editor's query does, with the restricted text; an error is shown on that text.
    m_qbeRun = query;
    m_class = m_qbeBase;
    m_runLines = query.sql.split(QLatin1Char('\n'));
    m_prepared = worksheet::PreparedStatement{query.sql, 0, 0};
    m_meError->clear();
    m_spExe->setChecked(true);
    m_spExe->setToolTip(nizSpExeHintBreak);
    startRun();
}

} // namespace vexa::ui
