#pragma once

// Editable query results: edits are kept per row, keyed by the row's ROWID, until they are applied as DML
// by ROWID with bind variables and committed. Used by the worksheet, the master-detail viewer and the
// structure browser.

#include "core/db/Backend.h"
#include "core/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::worksheet {

// What the DML of an editable result writes to.
struct EditTarget {
    bool ok = false;
    QString error;        // why the result cannot be edited, when not ok
    QString owner;        // as written (empty when not given)
    QString table;        // as written
    QString alias;        // empty when none
    QString dmlName;      // owner.table as spliced into the DML: each part checked or quoted
    int rowIdColumn = -1; // the result column that holds the ROWID
    // One entry per result column: the real column name as spliced into the DML (checked or quoted), or
    // empty for a column that cannot be edited (the ROWID, an expression).
    QStringList columnNames;
    QList<db::ColumnType> columnTypes;

    bool editable(int column) const
    {
        return column >= 0 && column < columnNames.size() && !columnNames.at(column).isEmpty();
    }
};

// The single table of a query and its editable columns. Refuses (ok false, error set) when the query's
// FROM holds anything but one table (a join, several tables, a subquery, a database link), when it groups,
// is DISTINCT or joins results with UNION/INTERSECT/MINUS, when no column carries the ROWID, or when the
// select list cannot be matched with the result's columns.
EditTarget targetOf(const QString& statement, const QList<db::ColumnInfo>& columns);

// The failure of one row during apply().
struct ApplyFailure {
    enum class Kind { Update, Delete, Insert };
    Kind kind = Kind::Update;
    QString rowId;        // for updates and deletes
    int insertIndex = -1; // for inserts: the index into RowEdits::inserts()
    int code = 0;         // the ORA code, 0 when the row was simply gone
    QString message;      // the server's message, or rowGoneText()
};

struct ApplyResult {
    bool ok = false;
    int updated = 0, deleted = 0, inserted = 0; // rows written (before a failure they are rolled back)
    std::optional<ApplyFailure> failure;
    QString error; // the message to show when not ok
};

// "The row with ROWID %1 no longer exists; it was deleted or changed by another session."
QString rowGoneText(const QString& rowId);

// The pending edits of one result. Columns are result column indexes.
class RowEdits {
public:
    // A new value of an existing row (the ROWID identifies it). Editing a row already marked deleted does
    // nothing.
    void setValue(const QString& rowId, int column, const db::Value& value);
    // A new row; returns its index into inserts(). Columns not given are left to the table's defaults.
    int insertRow(const std::map<int, db::Value>& values);
    void setInsertedValue(int insertIndex, int column, const db::Value& value);
    // Marks a row for deletion (its pending updates are dropped).
    void deleteRow(const QString& rowId);
    void dropInsert(int insertIndex);

    // Drops every pending edit (Rollback), or those of one row.
    void revert();
    void revertRow(const QString& rowId);

    bool hasChanges() const;
    int pendingUpdates() const { return int(m_updates.size()); }
    int pendingDeletes() const { return int(m_deletes.size()); }
    int pendingInserts() const;

    bool isDeleted(const QString& rowId) const;
    // The pending value of a cell, nothing when the cell is not edited.
    std::optional<db::Value> editedValue(const QString& rowId, int column) const;

    // Rows in the order they were first edited.
    QStringList updatedRows() const { return m_updateOrder; }
    const std::map<int, db::Value>& updatesOf(const QString& rowId) const;
    QStringList deletedRows() const { return m_deleteOrder; }
    // Inserted rows by index; a dropped insert is an empty optional.
    const std::vector<std::optional<std::map<int, db::Value>>>& inserts() const { return m_inserts; }

    // Writes the edits (deletes, then updates, then inserts, one statement per row, bind variables only)
    // and commits. On the first failure the writes are undone (to a savepoint when the session already held
    // a transaction, otherwise by rollback) and every edit stays pending; on success they are cleared.
    // With nothing pending nothing is sent. Never throws.
    ApplyResult apply(db::Session& session, const EditTarget& target);

    // The DML of one row, as apply() sends it (for tests and for showing the user).
    static QString updateSql(const EditTarget& target, const std::map<int, db::Value>& values);
    static QString deleteSql(const EditTarget& target);
    static QString insertSql(const EditTarget& target, const std::map<int, db::Value>& values);

private:
    std::map<QString, std::map<int, db::Value>> m_updates;
    QStringList m_updateOrder;
    std::map<QString, bool> m_deletes;
    QStringList m_deleteOrder;
    std::vector<std::optional<std::map<int, db::Value>>> m_inserts;
};

// The query that reads one row of the result again by its ROWID: the statement's own select list and table
// with its WHERE and what follows replaced by "where <alias or table>.rowid = :rid". Nothing when the
// statement's single table cannot be found.
std::optional<QString> refreshSql(const QString& statement);

// The row with ROWID `rowId` as the statement shows it; nothing when it no longer exists. Throws
// db::OraError (errors::UsageError when the statement's table cannot be found).
std::optional<db::Row> refreshRow(db::Session& session, const QString& statement, const QString& rowId);

} // namespace vexa::worksheet
