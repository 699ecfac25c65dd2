#pragma once

#include "core/db/Value.h"
#include "core/worksheet/QueryByExample.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QStandardItemModel;
class QTableView;

namespace vexa::ui {

// Query by example over one result: a row of criteria, one cell per column of the result, shown in place
// of the grid that holds the rows. It knows the result only by its query text and columns, so any window
// that shows a query's rows can offer it; the window runs the restricted query it builds.
//
// Criteria belong to their query: they are kept while the same query with the same columns comes back
// (run again, or restricted by the criteria themselves), and dropped when another one does.
class QueryByExamplePanel : public QWidget {
    Q_OBJECT

public:
    explicit QueryByExamplePanel(QWidget* parent = nullptr);

    // The result the criteria are for.
    void setBase(const QString& sql, const QList<db::ColumnInfo>& columns);
    // Nothing to search for now (a statement that is no query ran); the criteria wait for their query.
    void clearBase();
    bool hasBase() const { return !m_columns.isEmpty(); }
    const QString& baseSql() const { return m_sql; }
    const QList<db::ColumnInfo>& columns() const { return m_columns; }

    // Fills the row for the base's columns with the criteria kept, each column hidden and as wide as in
    // the grid it stands for (`hidden`, `width` by column), and makes the first searchable cell current.
    void fillRow(const std::function<bool(int)>& hidden, const std::function<int(int)>& width);
    // Keeps what the row holds, an open cell editor's text included.
    void takeCriteria();
    QStringList criteria() const { return m_criteria; }
    void clearCriteria() { m_criteria.clear(); }
    // The base query restricted by the criteria kept (query.column names a refused criterion).
    worksheet::QbeQuery buildQuery(const QString& dateFormat) const;
    // Makes the criterion of `column` current, with its editor open.
    void focusCriterion(int column);

    QTableView* view() const { return m_view; }
    QStandardItemModel* model() const { return m_model; }

Q_SIGNALS:
    // Enter on the row: run the restricted query.
    void executeRequested();
    // Escape on the row: back to the result.
    void leaveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    QString m_sql;
    QList<db::ColumnInfo> m_columns;
    QStringList m_criteria;
    QStringList m_key; // the query and column names the criteria were typed for
};

} // namespace vexa::ui
