/*
 * Layers pending edits over a fetched result, so rows below fetchedRows() come from ResultModel
 * and rows from there on are the new rows in m_new, in order. Each change goes twice: into m_edits
 * (RowEdits, keyed by ROWID or insert index), which writes it, and into m_pending, m_saved or a
 * new row's values, which overriddenValue() hands to the grid. apply() or markApplied() turns
 * pending values into saved ones and marks new rows as written; revert() drops what is still
 * pending. Deletions are row numbers in m_deleted, the written ones also in m_gone, and any model
 * reset clears all of it through clearState().
 */
#include "EditableResultModel.h"

#include "core/db/OraError.h"
#include "core/worksheet/QueryByExample.h"

#include <QDateTime>
#include <QFont>

namespace vexa::ui {

EditableResultModel::EditableResultModel(QObject* parent) : ResultModel(parent)
{
    // A new result (or none) brings no pending changes with it.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { clearState(); });
}

// Runs before every reset, so the maps and sets keyed by row number never outlive the rows they
// number; the model stays read-only until setTarget() is called again.
void EditableResultModel::clearState()
{
    m_target = worksheet::EditTarget();
    m_statement.clear();
    m_editable = false;
    m_edits.revert();
    m_pending.clear();
    m_saved.clear();
    m_deleted.clear();
    m_gone.clear();
    m_new.clear();
}

void EditableResultModel::setTarget(const worksheet::EditTarget& target, const QString& statement)
{
    m_target = target;
    m_statement = statement;
    // Needs the ROWID column to be one of the result's columns: with 5 columns, rowIdColumn 5
    // leaves the model read-only.
    m_editable = target.ok && target.rowIdColumn >= 0 && target.rowIdColumn < columnCount();
}

void EditableResultModel::setReadOnly()
{
    m_editable = false;
}

bool EditableResultModel::isDeletedRow(int row) const
{
    return m_deleted.count(row) > 0;
}

QString EditableResultModel::rowIdOf(int row) const
{
    // An empty ROWID is how callers tell new rows, out-of-range rows and rows without a ROWID
    // apart from editable ones.
    if (row < 0 || row >= fetchedRows() || m_target.rowIdColumn < 0 || m_target.rowIdColumn >= columnCount())
        return QString();
    return ResultModel::value(row, m_target.rowIdColumn).toString();
}

bool EditableResultModel::canEditCell(int row, int column) const
{
    if (!m_editable || !m_target.editable(column) || row < 0 || row >= rowCount())
        return false;
    // A written new row has insertIndex -1 and no ROWID here, so it can no longer be changed.
    if (isInsertedRow(row))
        return m_new[std::size_t(row - fetchedRows())].insertIndex >= 0;
    return !isDeletedRow(row) && !rowIdOf(row).isEmpty();
}

void EditableResultModel::announce(int row)
{
    rowValuesChanged(row);
    // Rows past the fetched ones also get dataChanged over all their columns.
    if (row >= fetchedRows() && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool EditableResultModel::setCellValue(int row, int column, const db::Value& value)
{
    if (!canEditCell(row, column))
        return false;
    if (isInsertedRow(row)) {
        NewRow& n = m_new[std::size_t(row - fetchedRows())];
        // The insert in RowEdits receives the value to write; the row's own map is what the grid
        // shows.
        m_edits.setInsertedValue(n.insertIndex, column, value);
        n.values[column] = value;
    } else {
        // Keyed by ROWID for writing, and by row and column for showing.
        m_edits.setValue(rowIdOf(row), column, value);
        m_pending[{row, column}] = value;
    }
    announce(row);
    Q_EMIT changePending();
    return true;
}

int EditableResultModel::appendRow()
{
    if (!m_editable)
        return -1;
    // New rows stand after the last fetched one, so every row must be here before one is added.
    try {
        fetchAllRows();
    } catch (const db::OraError&) {
        return -1;
    }
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    NewRow n;
    // The index into RowEdits' inserts is kept so that later cell edits and deleteRow reach this
    // same insert.
    n.insertIndex = m_edits.insertRow({});
    m_new.push_back(n);
    endInsertRows();
    Q_EMIT changePending();
    return row;
}

bool EditableResultModel::deleteRow(int row)
{
    if (!m_editable || row < 0 || row >= rowCount())
        return false;
    if (isInsertedRow(row)) {
        const std::size_t i = std::size_t(row - fetchedRows());
        if (m_new[i].insertIndex < 0)
            return false; // already written: it has no ROWID here to delete it by
        beginRemoveRows(QModelIndex(), row, row);
        m_edits.dropInsert(m_new[i].insertIndex);
        m_new.erase(m_new.begin() + std::ptrdiff_t(i));
        endRemoveRows();
        return true;
    }
    const QString rowId = rowIdOf(row);
    if (rowId.isEmpty() || isDeletedRow(row))
        return false;
    m_edits.deleteRow(rowId);
    // Drops the row's shown pending values: with {(3,1),(3,2),(4,1)} pending, deleting row 3
    // leaves {(4,1)}.
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = it->first.first == row ? m_pending.erase(it) : std::next(it);
    // Makes data() strike the row out and canEditCell() refuse its cells.
    m_deleted.insert(row);
    announce(row);
    Q_EMIT changePending();
    return true;
}

bool EditableResultModel::refreshRow(db::Session& session, int row, QString* error)
{
    const QString rowId = rowIdOf(row);
    // Rows whose deletion has been written are not read again; false here leaves `error`
    // untouched.
    if (rowId.isEmpty() || m_gone.count(row))
        return false;
    std::optional<db::Row> values;
    try {
        values = worksheet::refreshRow(session, m_statement, rowId);
    } catch (const db::OraError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // No row means the ROWID no longer finds one.
    if (!values) {
        if (error)
            *error = worksheet::rowGoneText(rowId);
        return false;
    }
    showReadRow(row, *values);
    return true;
}

void EditableResultModel::showReadRow(int row, const db::Row& values)
{
    // The read values replace both the pending edits and a pending deletion; columns beyond
    // `values` show NULL, so 3 values for 4 columns leave column 3 NULL.
    m_edits.revertRow(rowIdOf(row));
    m_deleted.erase(row);
    for (int c = 0; c < columnCount(); ++c) {
        m_pending.erase({row, c});
        m_saved[{row, c}] = c < int(values.size()) ? values[std::size_t(c)] : db::Value();
    }
    announce(row);
}

worksheet::ApplyResult EditableResultModel::apply(db::Session& session)
{
    worksheet::ApplyResult result = m_edits.apply(session, m_target);
    // On failure everything stays pending, so the same changes can be applied again.
    if (result.ok)
        markApplied();
    return result;
}

void EditableResultModel::markApplied()
{
    // Written values move from pending to saved; m_deleted is copied whole, so deleted rows stay
    // struck out; new rows get -1, which keeps them shown but no longer editable or deletable.
    m_edits.revert();
    for (const auto& [cell, value] : m_pending)
        m_saved[cell] = value;
    m_pending.clear();
    m_gone = m_deleted;
    for (NewRow& n : m_new)
        n.insertIndex = -1;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void EditableResultModel::revert()
{
    m_edits.revert();
    m_pending.clear();
    // Pending deletions are undone while written ones stay; saved values are kept.
    m_deleted = m_gone;
    // New rows not yet written go; written ones stay, as the table now has them.
    for (int i = int(m_new.size()) - 1; i >= 0; --i) {
        if (m_new[std::size_t(i)].insertIndex < 0)
            continue;
        const int row = fetchedRows() + i;
        beginRemoveRows(QModelIndex(), row, row);
        m_new.erase(m_new.begin() + i);
        endRemoveRows();
    }
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int EditableResultModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: fetched rows plus new ones, and no children.
    return parent.isValid() ? 0 : ResultModel::rowCount() + int(m_new.size());
}

const db::Value* EditableResultModel::overriddenValue(int row, int column) const
{
    // New rows show only their own values, NULL (m_null) where a column was never set.
    if (row >= fetchedRows()) {
        const std::size_t i = std::size_t(row - fetchedRows());
        if (i >= m_new.size())
            return &m_null;
        const auto it = m_new[i].values.find(column);
        return it == m_new[i].values.end() ? &m_null : &it->second;
    }
    // For fetched rows a pending value wins over a saved one; nullptr means the fetched value
    // shows.
    if (const auto it = m_pending.find({row, column}); it != m_pending.end())
        return &it->second;
    if (const auto it = m_saved.find({row, column}); it != m_saved.end())
        return &it->second;
    return nullptr;
}

Qt::ItemFlags EditableResultModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = ResultModel::flags(index);
    if (index.isValid() && canEditCell(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant EditableResultModel::data(const QModelIndex& index, int role) const
{
    // Deleted rows, pending or written, are struck out.
    if (role == Qt::FontRole && index.isValid() && isDeletedRow(index.row())) {
        QFont font;
        font.setStrikeOut(true);
        return font;
    }
    if (role == Qt::EditRole && index.isValid() && !isNull(index.row(), index.column())) {
        // Edited as the text the grid shows, so that dates and long numbers keep their form.
        const db::ColumnType type = columns()[index.column()].type;
        if (type != db::ColumnType::Binary && type != db::ColumnType::LongBinary)
            return displayText(index.row(), index.column());
    }
    return ResultModel::data(index, role);
}

std::optional<db::Value> EditableResultModel::fromEdit(const QVariant& value, int column) const
{
    // The target's column type wins where it has one; otherwise the result's column type is used.
    const db::ColumnType type = m_target.columnTypes.value(column, columns()[column].type);
    // A date editor's value is taken as a date whatever the column type.
    if (value.typeId() == QMetaType::QDateTime)
        return db::Value::date(value.toDateTime());
    const QString text = value.toString();
    // The server stores an empty text as NULL in every type.
    if (text.isEmpty())
        return db::Value();
    switch (type) {
    case db::ColumnType::Number:
        // An empty result here makes setData() refuse the edit.
        return worksheet::parseNumberText(text);
    case db::ColumnType::Date: {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), dateFormat());
        // Text not in dateFormat() is refused rather than stored as NULL.
        if (!dt.isValid())
            return std::nullopt;
        return db::Value::date(dt);
    }
    case db::ColumnType::Binary:
    case db::ColumnType::LongBinary:
        return db::Value::binary(value.toByteArray());
    default:
        return db::Value::text(text);
    }
}

bool EditableResultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !canEditCell(index.row(), index.column()))
        return false;
    // Leaving a cell with the text it showed is no change.
    const int row = index.row();
    const int column = index.column();
    // Comparing with the shown text, a NULL cell left empty or a date left as shown returns true
    // without a pending change.
    if (value.typeId() == QMetaType::QString) {
        const QString before = isNull(row, column) ? QString() : displayText(row, column);
        if (value.toString() == before)
            return true;
    }
    const std::optional<db::Value> v = fromEdit(value, column);
    // Text the column's type cannot take changes nothing.
    if (!v)
        return false;
    return setCellValue(row, column, *v);
}

} // namespace vexa::ui
