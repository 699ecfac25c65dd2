// Query by example on the result page: the criteria panel shown in place of the grid, and the run of the
// editor's query restricted by the criteria.

#include "EditableResultModel.h"
#include "QueryByExamplePanel.h"
#include "TfmWorkSheet.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace vexa::ui {

QWidget* TfmWorkSheet::buildQbeView(QWidget* parent)
{
    m_qbePanel = new QueryByExamplePanel(parent);
    connect(m_qbePanel, &QueryByExamplePanel::executeRequested, this, [this] {
        if (qbeEntering())
            nvExecuteQbeClick();
    });
    connect(m_qbePanel, &QueryByExamplePanel::leaveRequested, this, [this] {
        leaveQbeEntry();
        m_dbgWork->setFocus();
    });
    return m_qbePanel;
}

QTableView* TfmWorkSheet::dbgQbe() const
{
    return m_qbePanel->view();
}

QStandardItemModel* TfmWorkSheet::qbeModel() const
{
    return m_qbePanel->model();
}

QStringList TfmWorkSheet::qbeCriteria() const
{
    return m_qbePanel->criteria();
}

bool TfmWorkSheet::qbeEntering() const
{
    return m_gridStack && m_gridStack->currentWidget() == m_qbePanel;
}

void TfmWorkSheet::mmQbeToggled(bool on)
{
    m_nvEnterQbe->setVisible(on);
    m_nvExecuteQbe->setVisible(on);
    m_dbNavigator->setFixedWidth(on ? kNavigatorQbeWidth : kNavigatorWidth);
    if (!on) {
        // The result shown keeps its description: it is still restricted until the query runs again.
        leaveQbeEntry();
        m_qbePanel->clearCriteria();
    }
}

void TfmWorkSheet::rememberQbeBase()
{
    m_qbePanel->setBase(m_class.sql, m_model->columns());
    m_qbeBase = m_class;
    updateNavigator();
}

void TfmWorkSheet::forgetQbeBase()
{
    m_qbeRun.reset();
    m_qbePanel->clearBase();
    leaveQbeEntry();
}

void TfmWorkSheet::showQbeState(const QStringList& conditions)
{
    m_lbQbe->setText(conditions.isEmpty()
                         ? QString()
                         : tr("Query by example: %1").arg(conditions.join(QStringLiteral("; "))));
    m_lbQbe->setToolTip(conditions.join(QLatin1Char('\n')));
    m_lbQbe->setVisible(!conditions.isEmpty());
}

void TfmWorkSheet::leaveQbeEntry()
{
    if (!qbeEntering())
        return;
    m_qbePanel->takeCriteria();
    m_gridStack->setCurrentWidget(m_dbgWork);
    m_nvEnterQbe->setChecked(false);
    updateNavigator();
}

void TfmWorkSheet::nvEnterQbeClick()
{
    if (isRunning() || !m_qbePanel->hasBase()) {
        m_nvEnterQbe->setChecked(qbeEntering());
        return;
    }
    if (qbeEntering()) {
        leaveQbeEntry();
        m_dbgWork->setFocus();
        return;
    }
    showPage(Grid);
    // The memo shows a value of the result, which the criteria row covers.
    if (m_memoColumn >= 0)
        toggleMemo(m_memoColumn);
    m_gridStack->setCurrentWidget(m_qbePanel);
    m_nvEnterQbe->setChecked(true);
    updateNavigator();
    m_qbePanel->fillRow(
        [this](int c) { return m_dbgWork->isColumnHidden(c); },
        [this](int c) { return c < m_model->columnCount() ? m_dbgWork->columnWidth(c) : -1; });
}

void TfmWorkSheet::nvExecuteQbeClick()
{
    if (isRunning() || !m_qbePanel->hasBase())
        return;
    if (qbeEntering())
        m_qbePanel->takeCriteria();
    const worksheet::QbeQuery query = m_qbePanel->buildQuery(m_model->dateFormat());
    if (!query.ok) {
        m_messenger.error(this, query.error);
        // Back to the criteria, on the one that was refused.
        if (!qbeEntering())
            nvEnterQbeClick();
        if (query.column >= 0)
            m_qbePanel->focusCriterion(query.column);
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
