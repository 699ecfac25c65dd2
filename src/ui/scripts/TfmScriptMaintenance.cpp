#include "ScriptMaintenancePages.h"
#include "TfmScript.h"
#include "core/scripts/ScriptMaintenance.h"
#include "core/shell/AppState.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

namespace vexa::ui {

void TfmScript::buildMaintenancePages()
{
    const scripts::MaintenanceScope scope{m_pOwner, connectedOwner()};
    m_deletePage = new ScriptDeletePage(m_session, scope, messenger(), m_pages);
    m_searchPage = new ScriptSearchPage(m_session, messenger(), m_pages);
    m_statisticsPage = new ScriptStatisticsPage(m_session, scope, messenger(), m_pages);
    // In the order of Page.
    m_pages->insertWidget(int(Page::DeleteScripts), m_deletePage);
    m_pages->insertWidget(int(Page::Search), m_searchPage);
    m_pages->insertWidget(int(Page::Statistics), m_statisticsPage);

    connect(m_tbDeleteMore, &QToolButton::clicked, this, &TfmScript::tbDeleteMoreClick);
    connect(m_tbSearch, &QToolButton::clicked, this, &TfmScript::tbSearchClick);
    connect(m_tbStat, &QToolButton::clicked, this, &TfmScript::tbStatClick);
    connect(m_searchPage, &ScriptSearchPage::statementChosen, this, &TfmScript::showFoundStatement);
    connect(m_statisticsPage, &ScriptStatisticsPage::scriptChosen, this, &TfmScript::showScriptOfStatistics);
    connect(m_deletePage, &ScriptDeletePage::scriptsDeleted, this, &TfmScript::postaviSkripte);
}

void TfmScript::tbSearchClick()
{
    showPage(Page::Search);
    if (!m_searchPage->refreshedOnce())
        m_searchPage->btFindClick();
}

void TfmScript::tbStatClick()
{
    showPage(Page::Statistics);
    if (!m_statisticsPage->refreshedOnce())
        m_statisticsPage->btStatRefreshClick();
}

void TfmScript::tbDeleteMoreClick()
{
    showPage(Page::DeleteScripts);
    m_deletePage->refill();
    m_currFile.clear();
}

void TfmScript::showFoundStatement(const QString& scriptName, int counter)
{
    m_state.currentScript = scriptName;
    m_cbAllScripts->setEditText(scriptName);
    {
        const QSignalBlocker block(m_cbShowType);
        m_cbShowType->setCurrentIndex(m_cbShowType->count() - 1); // all statuses
    }
    showPage(Page::Statements);
    btRefreshClick();
    std::vector<int> counters;
    counters.reserve(std::size_t(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row)
        counters.push_back(statementAt(row).counter);
    const int row = scripts::rowOfCounter(counters, counter);
    if (row < 0)
        return;
    m_dbgSkripte->setCurrentIndex(m_model->index(row, std::max(0, m_dbgSkripte->currentIndex().column())));
    napolniSkriptoIzTabele();
}

void TfmScript::showScriptOfStatistics(const QString& scriptName, int typeIndex)
{
    m_state.currentScript = scriptName;
    m_cbAllScripts->setEditText(scriptName);
    if (typeIndex >= 0) {
        const QSignalBlocker block(m_cbShowType);
        m_cbShowType->setCurrentIndex(typeIndex);
    }
    showPage(Page::Statements);
    btRefreshClick();
}

} // namespace vexa::ui
