#include "InspectionUi.h"

#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <memory>

namespace vexa::ui {

bool startLongCall(SessionWorker* worker, db::Session& session, LongWork work,
                   std::function<void(const QString& message)> failed, std::function<void()> ended)
{
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &session);
    return worker->start(shared,
                         [work = std::move(work), failed = std::move(failed),
                          ended = std::move(ended)](SessionWorker::Call& call) -> std::function<void()> {
                             std::function<void()> outcome;
                             QString failure;
                             bool broken = false;
                             call.hold([&] {
                                 if (call.cancelled())
                                     return; // stopped before it held the session: nothing was sent
                                 try {
                                     outcome = work(call.session(), call);
                                 } catch (const db::OraError& e) {
                                     broken = true;
                                     failure = e.message();
                                 }
                             });
                             return [outcome = std::move(outcome), broken, failure, failed, ended] {
                                 if (ended)
                                     ended();
                                 if (broken && failed)
                                     failed(failure);
                                 else if (outcome)
                                     outcome();
                             };
                         });
}

TextTable readTable(db::Query& q)
{
    TextTable t;
    q.open();
    for (const db::ColumnInfo& c : q.columns())
        t.columns << c.name;
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row << (q.value(c).isNull() ? QString() : q.value(c).toString());
        t.rows.push_back(row);
    }
    return t;
}

void showTable(QTableWidget* grid, const TextTable& table, const QStringList& headings)
{
    grid->setColumnCount(int(table.columns.size()));
    grid->setHorizontalHeaderLabels(headings.isEmpty() ? table.columns : headings);
    grid->setRowCount(int(table.rows.size()));
    for (int r = 0; r < int(table.rows.size()); ++r) {
        const QStringList& row = table.rows[std::size_t(r)];
        for (int c = 0; c < int(table.columns.size()); ++c)
            grid->setItem(r, c, new QTableWidgetItem(row.value(c)));
    }
    grid->resizeColumnsToContents();
}

void setupLongList(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setHighlightSections(false);
}

void TextRowsModel::setHeadings(const QStringList& headings)
{
    if (headings.size() == m_headings.size()) {
        m_headings = headings;
        if (!headings.isEmpty())
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(headings.size()) - 1);
        return;
    }
    beginResetModel();
    m_headings = headings;
    endResetModel();
}

void TextRowsModel::reset(int rows, Cell cell)
{
    beginResetModel();
    m_rows = rows;
    m_cell = std::move(cell);
    endResetModel();
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole) || !m_cell)
        return {};
    return m_cell(index.row(), index.column());
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_headings.size())
        return {};
    return m_headings.at(section);
}

} // namespace vexa::ui
