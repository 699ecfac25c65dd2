/*
 * Lists an owner's saved history statements in a grid and keeps one query object alive behind the
 * grid's model while the list is shown. refresh opens that query through the window's session,
 * hides every column but SQL and makes the first row current without signalling. A later row
 * change emits statementChosen with that row's HIST_UKAZ text. updateCurrent and deleteCurrent
 * take the current row's HIST_ZPST number and act on the session directly, reporting through
 * transactionChanged. Each call that reaches the session first asks the context whether it is
 * busy.
 */
#include "WorkSheetHistoryPage.h"

#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/worksheet/History.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {
const QString kSqlColumn = QStringLiteral("SQL");
const QString kTextColumn = QStringLiteral("HIST_UKAZ");
const QString kSlotColumn = QStringLiteral("HIST_ZPST");

// Finds a column by name, ignoring case; returns its index, or -1 when the model has no such
// column.
int columnNamed(const ResultModel& model, const QString& name)
{
    for (int c = 0; c < model.columns().size(); ++c) {
        if (model.columns()[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}
} // namespace

WorkSheetHistoryPage::WorkSheetHistoryPage(Context context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("tsHistory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 0);
    m_lbHistOwner = new QLabel(this);
    m_lbHistOwner->setObjectName(QStringLiteral("lbHistOwner"));
    m_edHistOwner = new QLineEdit(this);
    m_edHistOwner->setObjectName(QStringLiteral("edHistOwner"));
    m_edHistOwner->setMaximumWidth(160);
    m_btRefreshHistory = new QPushButton(this);
    m_btRefreshHistory->setObjectName(QStringLiteral("btRefreshHistory"));
    m_btUpdateHistory = new QPushButton(this);
    m_btUpdateHistory->setObjectName(QStringLiteral("btUpdateHistory"));
    m_btDeleteHistory = new QPushButton(this);
    m_btDeleteHistory->setObjectName(QStringLiteral("btDeleteHistory"));
    bar->addWidget(m_lbHistOwner);
    bar->addWidget(m_edHistOwner);
    bar->addWidget(m_btRefreshHistory);
    bar->addWidget(m_btUpdateHistory);
    bar->addWidget(m_btDeleteHistory);
    bar->addStretch();
    layout->addLayout(bar);

    m_dbgHistory = new TThemedDBGrid(this);
    m_dbgHistory->setObjectName(QStringLiteral("dbgHistory"));
    m_dbgHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_histModel = new ResultModel(this);
    m_histModel->setObjectName(QStringLiteral("quHistory"));
    m_dbgHistory->setModel(m_histModel);
    // One column is shown: it may as well use the whole width.
    m_dbgHistory->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_dbgHistory, 1);

    connect(m_btRefreshHistory, &QPushButton::clicked, this, &WorkSheetHistoryPage::refresh);
    connect(m_btUpdateHistory, &QPushButton::clicked, this, &WorkSheetHistoryPage::updateCurrent);
    connect(m_btDeleteHistory, &QPushButton::clicked, this, &WorkSheetHistoryPage::deleteCurrent);
    // The editor is fed from currentRowChanged, so moving through the grid with the keyboard
    // offers each statement just as a click does.
    connect(m_dbgHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { rowChanged(current); });
    setTexts();
}

WorkSheetHistoryPage::~WorkSheetHistoryPage()
{
    // Detaches the model before the query it reads is destroyed with the page.
    closeList();
}

void WorkSheetHistoryPage::setTexts()
{
    m_lbHistOwner->setText(tr("History owner:"));
    m_btRefreshHistory->setText(tr("Refresh History"));
    m_btUpdateHistory->setText(tr("Update Current History Sentence"));
    m_btDeleteHistory->setText(tr("Delete Last History Sentence"));
}

QString WorkSheetHistoryPage::owner() const
{
    return m_edHistOwner->text();
}

void WorkSheetHistoryPage::setOwner(const QString& owner)
{
    m_edHistOwner->setText(owner);
}

void WorkSheetHistoryPage::closeList()
{
    // The model lets go of the query first, so it never holds a pointer to a destroyed Query.
    m_histModel->setQuery(nullptr);
    m_quHistory.reset();
}

bool WorkSheetHistoryPage::refresh()
{
    // The session answers one call at a time: the running statement has it.
    if (m_context.busy())
        return false;
    // The old query goes before the new one is made, and the model shows nothing until the new
    // list is open.
    closeList();
    m_quHistory = std::make_unique<db::Query>(m_context.session());
    try {
        worksheet::openHistoryList(*m_quHistory, owner());
    } catch (const db::OraError& e) {
        // On failure no query is kept; closeList has already emptied the model, so the grid stays
        // empty.
        m_quHistory.reset();
        m_context.messenger->error(window(), e.message());
        Q_EMIT listOpened();
        return false;
    }
    // Once the model has the query, each column whose name is not SQL (compared ignoring case) is
    // hidden, because compare returns nonzero for it. With columns SQL, HIST_UKAZ and HIST_ZPST,
    // only SQL stays visible, and the other two are still read through the model.
    m_histModel->setQuery(m_quHistory.get());
    // Only the first line of each statement is listed; the other columns are for the window.
    for (int c = 0; c < m_histModel->columnCount(); ++c)
        m_dbgHistory->setColumnHidden(
            c, m_histModel->columns()[c].name.compare(kSqlColumn, Qt::CaseInsensitive));
    Q_EMIT listOpened();
    if (m_histModel->rowCount() > 0) {
        // Only a row the user chooses goes into the editor: opening the list must not replace a statement
        // typed but not yet run.
        const QSignalBlocker quiet(m_dbgHistory->selectionModel());
        // Falls back to column 0 when there is no SQL column, so some cell of the first row still
        // becomes current.
        const int sqlColumn = std::max(0, columnNamed(*m_histModel, kSqlColumn));
        m_dbgHistory->setCurrentIndex(m_histModel->index(0, sqlColumn));
    }
    return true;
}

void WorkSheetHistoryPage::rowChanged(const QModelIndex& current)
{
    // The statement sent comes from HIST_UKAZ in the same row, not from the visible SQL cell. No
    // current row, or no such column, sends nothing.
    const int column = columnNamed(*m_histModel, kTextColumn);
    if (!current.isValid() || column < 0)
        return;
    Q_EMIT statementChosen(m_histModel->value(current.row(), column).toString());
}

int WorkSheetHistoryPage::currentSlot() const
{
    const QModelIndex current = m_dbgHistory->currentIndex();
    // -1 means no usable row: no current cell, no HIST_ZPST column, or a value that does not
    // convert to an integer.
    const int column = columnNamed(*m_histModel, kSlotColumn);
    if (!current.isValid() || column < 0)
        return -1;
    bool ok = false;
    const qint64 slot = m_histModel->value(current.row(), column).toInt(&ok);
    return ok ? int(slot) : -1;
}

void WorkSheetHistoryPage::updateCurrent()
{
    const int slot = currentSlot();
    // A busy session and a missing slot both return quietly, without a message.
    if (m_context.busy() || slot < 0)
        return;
    try {
        worksheet::updateHistory(m_context.session(), slot, m_context.editorText());
    } catch (const db::OraError& e) {
        m_context.messenger->error(window(), e.message());
        Q_EMIT transactionChanged(false);
        return;
    }
    Q_EMIT transactionChanged(true);
}

void WorkSheetHistoryPage::deleteCurrent()
{
    const int slot = currentSlot();
    if (m_context.busy() || slot < 0)
        return;
    try {
        worksheet::deleteHistory(m_context.session(), slot);
    } catch (const db::OraError& e) {
        m_context.messenger->error(window(), e.message());
        Q_EMIT transactionChanged(false);
        return;
    }
    Q_EMIT transactionChanged(true);
    // The list is read again so the deleted row goes away. When the session is busy, refresh
    // returns false before closing anything, and the old rows stay.
    refresh();
}

} // namespace vexa::ui
