#pragma once

#include "core/worksheet/EditableRows.h"
#include "ui/grid/ResultModel.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::ui {

// A result whose rows carry their ROWID can be changed in the grid: changes, new rows and deletions stay
// pending in worksheet::RowEdits until Commit writes them, and the grid shows them over the fetched rows
// meanwhile. Any new result (a model reset) drops the pending changes and makes the model read-only until
// setTarget() says otherwise.
class EditableResultModel : public ResultModel {
    Q_OBJECT

public:
    explicit EditableResultModel(QObject* parent = nullptr);

    // Makes the shown result editable through `target` (from worksheet::targetOf), or read-only.
    void setTarget(const worksheet::EditTarget& target, const QString& statement);
    void setReadOnly();
    bool isEditable() const { return m_editable; }
    const worksheet::EditTarget& target() const { return m_target; }
    const QString& statement() const { return m_statement; }
    const worksheet::RowEdits& edits() const { return m_edits; }
    bool hasChanges() const { return m_edits.hasChanges(); }

    bool isInsertedRow(int row) const { return row >= fetchedRows() && row < rowCount(); }
    bool isDeletedRow(int row) const;
    // ROWID of a fetched row; empty for new rows and outside the result.
    QString rowIdOf(int row) const;
    bool canEditCell(int row, int column) const;

    // A pending change of one cell; false when the cell cannot be changed.
    bool setCellValue(int row, int column, const db::Value& value);
    // A new empty row at the end (every remaining row is fetched first); returns its row, -1 when the
    // result is not editable or the fetch failed (the message is in fetchError()).
    int appendRow();
    // Marks a fetched row for deletion, or drops a new row; false when the row cannot be deleted.
    bool deleteRow(int row);
    // Reads a fetched row again by its ROWID, dropping its pending changes. False with `error` set when it
    // no longer exists or the read failed.
    bool refreshRow(db::Session& session, int row, QString* error);
    // Shows `values` as a fetched row read again elsewhere (off the UI thread), dropping its pending changes.
    void showReadRow(int row, const db::Row& values);

    // Writes the pending changes and commits (RowEdits::apply); on success they become the shown values.
    worksheet::ApplyResult apply(db::Session& session);
    // The pending changes were written elsewhere (a copy of edits() applied off the UI thread): they
    // become the shown values.
    void markApplied();
    // Drops every pending change.
    void revert();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A change is now pending (the grid entered edit or insert state).
    void changePending();

protected:
    const db::Value* overriddenValue(int row, int column) const override;

private:
    struct NewRow {
        int insertIndex = -1; // into RowEdits::inserts(); -1 once written
        std::map<int, db::Value> values;
    };

    int fetchedRows() const { return ResultModel::rowCount(); }
    void clearState();
    void announce(int row);
    std::optional<db::Value> fromEdit(const QVariant& value, int column) const;

    worksheet::EditTarget m_target;
    QString m_statement;
    bool m_editable = false;
    worksheet::RowEdits m_edits;
    // Values shown over the fetched rows: pending changes, and values written or read again.
    std::map<std::pair<int, int>, db::Value> m_pending;
    std::map<std::pair<int, int>, db::Value> m_saved;
    std::set<int> m_deleted; // fetched rows deleted (pending or written)
    std::set<int> m_gone;    // of those, the ones written
    std::vector<NewRow> m_new;
    db::Value m_null;
};

} // namespace vexa::ui
