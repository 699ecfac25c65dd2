// The statement history (the ring in memory and the history table with its page) and the explain plan.

#include "TfmWorkSheet.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/worksheet/Explain.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {
const QString kSqlColumn = QStringLiteral("SQL");
const QString kTextColumn = QStringLiteral("HIST_UKAZ");
const QString kSlotColumn = QStringLiteral("HIST_ZPST");

int columnNamed(const ResultModel& model, const QString& name)
{
    for (int c = 0; c < model.columns().size(); ++c) {
        if (model.columns()[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
} // namespace

QWidget* TfmWorkSheet::buildHistoryPage()
{
    auto* page = new QWidget(m_pcWork);
    page->setObjectName(QStringLiteral("tsHistory"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 0);
    m_lbHistOwner = new QLabel(page);
    m_lbHistOwner->setObjectName(QStringLiteral("lbHistOwner"));
    m_edHistOwner = new QLineEdit(page);
    m_edHistOwner->setObjectName(QStringLiteral("edHistOwner"));
    m_edHistOwner->setMaximumWidth(160);
    m_btRefreshHistory = new QPushButton(page);
    m_btRefreshHistory->setObjectName(QStringLiteral("btRefreshHistory"));
    m_btUpdateHistory = new QPushButton(page);
    m_btUpdateHistory->setObjectName(QStringLiteral("btUpdateHistory"));
    m_btDeleteHistory = new QPushButton(page);
    m_btDeleteHistory->setObjectName(QStringLiteral("btDeleteHistory"));
    bar->addWidget(m_lbHistOwner);
    bar->addWidget(m_edHistOwner);
    bar->addWidget(m_btRefreshHistory);
    bar->addWidget(m_btUpdateHistory);
    bar->addWidget(m_btDeleteHistory);
    bar->addStretch();
    layout->addLayout(bar);

    m_dbgHistory = new TThemedDBGrid(page);
    m_dbgHistory->setObjectName(QStringLiteral("dbgHistory"));
    m_dbgHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_histModel = new ResultModel(this);
    m_histModel->setObjectName(QStringLiteral("quHistory"));
    m_dbgHistory->setModel(m_histModel);
    // One column is shown: it may as well use the whole width.
    m_dbgHistory->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_dbgHistory, 1);

    connect(m_btRefreshHistory, &QPushButton::clicked, this, &TfmWorkSheet::mmHistoryClick);
    connect(m_btUpdateHistory, &QPushButton::clicked, this, &TfmWorkSheet::btUpdateHistoryClick);
    connect(m_btDeleteHistory, &QPushButton::clicked, this, &TfmWorkSheet::btDeleteHistoryClick);
    connect(m_dbgHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { historyRowChanged(current); });
    return page;
}

// ---- In memory ----------------------------------------------------------------------------------------

void TfmWorkSheet::loadHistory()
{
    const worksheet::HistoryLoad load =
        worksheet::loadHistory(*m_currDataBase, m_edHistOwner->text(), m_history);
    if (!load.ok)
        m_messenger.error(this, load.error.isEmpty() ? worksheet::nizErrHist() : load.error);
    if (load.enableBrowse)
        enableHistoryBrowse(true);
}

void TfmWorkSheet::enableHistoryBrowse(bool on)
{
    m_btPrevious->setEnabled(on);
    m_btNext->setEnabled(on);
}

void TfmWorkSheet::storeHistory()
{
    if (m_history.store(m_meWork->text()))
        enableHistoryBrowse(true);
}

void TfmWorkSheet::historyPrevious()
{
    if (const std::optional<QString> text = m_history.previous())
        m_meWork->setText(*text);
}

void TfmWorkSheet::historyNext()
{
    if (const std::optional<QString> text = m_history.next())
        m_meWork->setText(*text);
}

// ---- The history table --------------------------------------------------------------------------------

void TfmWorkSheet::mmHistoryClick()
{
    // The session answers one call at a time: the running statement has it.
    if (isRunning())
        return;
    m_histModel->setQuery(nullptr);
    m_quHistory = std::make_unique<db::Query>(*m_currDataBase);
    try {
        worksheet::openHistoryList(*m_quHistory, m_edHistOwner->text());
    } catch (const db::OraError& e) {
        m_quHistory.reset();
        m_messenger.error(this, e.message());
        showPage(History);
        return;
    }
    m_histModel->setQuery(m_quHistory.get());
    // Only the first line of each statement is listed; the other columns are for the window.
    for (int c = 0; c < m_histModel->columnCount(); ++c)
        m_dbgHistory->setColumnHidden(
            c, m_histModel->columns()[c].name.compare(kSqlColumn, Qt::CaseInsensitive));
    showPage(History);
    if (m_histModel->rowCount() > 0) {
        const int sqlColumn = std::max(0, columnNamed(*m_histModel, kSqlColumn));
        m_dbgHistory->setCurrentIndex(m_histModel->index(0, sqlColumn));
    }
}

void TfmWorkSheet::historyRowChanged(const QModelIndex& current)
{
    const int column = columnNamed(*m_histModel, kTextColumn);
    if (!current.isValid() || column < 0)
        return;
    m_meWork->setText(m_histModel->value(current.row(), column).toString());
}

int TfmWorkSheet::currentHistorySlot() const
{
    const QModelIndex current = m_dbgHistory->currentIndex();
    const int column = columnNamed(*m_histModel, kSlotColumn);
    if (!current.isValid() || column < 0)
        return -1;
    bool ok = false;
    const qint64 slot = m_histModel->value(current.row(), column).toInt(&ok);
    return ok ? int(slot) : -1;
}

void TfmWorkSheet::btSaveHistoryClick()
{
    if (isRunning())
        return;
    try {
        if (worksheet::mustCloseTransactionFirst(*m_currDataBase)) {
            m_messenger.error(this, worksheet::nizErrExp());
            return;
        }
        worksheet::saveToHistory(*m_currDataBase, m_meWork->text());
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
    }
    refreshTransactionButtons();
}

void TfmWorkSheet::btUpdateHistoryClick()
{
    const int slot = currentHistorySlot();
    if (isRunning() || slot < 0)
        return;
    try {
        worksheet::updateHistory(*m_currDataBase, slot, m_meWork->text());
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
        refreshTransactionButtons();
        return;
    }
    setTransactionButtons(true);
}

void TfmWorkSheet::btDeleteHistoryClick()
{
    const int slot = currentHistorySlot();
    if (isRunning() || slot < 0)
        return;
    try {
        worksheet::deleteHistory(*m_currDataBase, slot);
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
        refreshTransactionButtons();
        return;
    }
    setTransactionButtons(true);
    mmHistoryClick();
}

// ---- Explain plan ----------------------------------------------------------------------------------------

void TfmWorkSheet::btExplainClick()
{
    if (isRunning())
        return;
    try {
        if (worksheet::explainMustWait(*m_currDataBase)) {
            // The plan table is truncated first, which would end the user's open work.
            m_messenger.error(this, worksheet::nizErrExp());
            setTransactionButtons(true);
            return;
        }
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
        return;
    }
    showPage(Explain);
    m_meExplain->clear();
    const worksheet::ExplainResult result = worksheet::explainPlan(*m_currDataBase, m_meWork->lines());
    if (!result.ok) {
        m_messenger.error(this, result.error);
        refreshTransactionButtons();
        return;
    }
    m_meExplain->setLines(result.planLines);
    m_meExplain->textWidget()->setFocus();
    refreshTransactionButtons();
}

} // namespace vexa::ui
