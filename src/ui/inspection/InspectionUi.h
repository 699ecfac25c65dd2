#pragma once

#include "core/batch/BatchHost.h"
#include "ui/common/SessionWorker.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTableView;
class QTableWidget;
class QWidget;

namespace vexa::db {
class Session;
class Query;
} // namespace vexa::db

namespace vexa::ui {

class Messenger;

// A long call of an inspection window on the main session: `work` runs on the worker while holding the
// session, reads `call.stopFlag()` between its steps and may post progress with `call.post`; what it
// returns runs on the UI thread. A database failure reaches `failed` instead. `ended` runs on the UI thread
// first in either case. False (and nothing started) while the worker still runs a call.
using LongWork = std::function<std::function<void()>(db::Session& session, const SessionWorker::Call& call)>;
bool startLongCall(SessionWorker* worker, db::Session& session, LongWork work,
                   std::function<void(const QString& message)> failed, std::function<void()> ended);

// The rows of a small result as text, with the column names.
struct TextTable {
    QStringList columns;
    std::vector<QStringList> rows;
};
// Opens `q` and reads every row. Throws OraError.
TextTable readTable(db::Query& q);
// Shows `table` in a read-only grid (headings from the columns unless `headings` is given).
void showTable(QTableWidget* grid, const TextTable& table, const QStringList& headings = {});

// A read-only view of many rows: whole rows selected, fixed row heights so that a million rows scroll as
// quickly as a hundred.
void setupLongList(QTableView* view);

// Text rows as a read-only model; the view asks only for the rows it shows.
class TextRowsModel : public QAbstractTableModel {
public:
    using Cell = std::function<QString(int row, int column)>;
    explicit TextRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setHeadings(const QStringList& headings);
    // `rows` rows whose cells come from `cell`.
    void reset(int rows, Cell cell);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headings;
    int m_rows = 0;
    Cell m_cell;
};

} // namespace vexa::ui
