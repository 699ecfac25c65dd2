#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// Moves the readable rows of a damaged table into a new table without ever losing one.
//
// The damaged table is locked (exclusive, nowait) and the ROWIDs to move are read first: the first rows of
// a full scan (rownum below the first damaged row), or through an index, reading only its columns and the
// ROWID so that the damaged table blocks are never visited. Then one block per row, one round trip: a
// savepoint, the insert of the row of that ROWID into the new table, the delete of that ROWID, and both are
// kept only when each processed exactly one row; otherwise the block rolls back to its savepoint and the
// row stays where it was. One commit at the end. A failure before that commit (a lost session, a refused
// commit, a break) rolls everything back, so both tables stay as they were.
//
// Names are dictionary spellings; the caller has looked them up (findTable, findIndex).

struct MoveRequest {
    QString owner;    // of the damaged table and of the new one
    QString table;    // the damaged table
    QString newTable; // must exist (createEmptyCopy)
    // Full scan: the rows with rownum below `beforeRow` (the first damaged row).
    qint64 beforeRow = 0;
    // Through an index (when `indexName` is set): its owner, name and columns.
    QString indexOwner;
    QString indexName;
    QStringList indexColumns;
    int rowidFetchSize = 1000;
};

struct MoveProgress {
    std::function<void(qint64 toMove)> started;
    std::function<void(qint64 moved, qint64 left)> row; // after every row
};

struct MoveResult {
    bool ok = false;       // the moved rows are committed (also when stopped)
    bool stopped = false;  // End: stopped after a row, the rows moved so far committed
    qint64 read = 0;       // ROWIDs read
    qint64 moved = 0;      // committed into the new table and out of the damaged one
    qint64 left = 0;       // rows read whose move was rolled back to its savepoint
    QString firstRowError; // the server's reason for the first row left
    QString message;       // why the move failed, or its summary
};

// The statements, for the test instance and the benchmark.
QString lockSql(const QString& owner, const QString& table);
QString rowidSql(const MoveRequest& request);     // binds :n for a full scan
QString moveBlockSql(const MoveRequest& request); // binds :rid; out :moved (0 or 1), :err

// `stop` is read between rows: the row in flight finishes and the rows moved so far are committed.
MoveResult moveRows(db::Session& s, const MoveRequest& request, const MoveProgress& progress,
                    const std::atomic<bool>& stop);

// Create New Table: an empty copy of the damaged table's columns, owner.newTable. The name must pass the
// rules for unquoted names and must not exist. DDL: it commits what the session holds (the window asks
// first). `ok` false with the reason otherwise.
struct CreateResult {
    bool ok = false;
    QString table; // the new table's name, upper case
    QString message;
};
CreateResult createEmptyCopy(db::Session& s, const QString& owner, const QString& table,
                             const QString& typedNewTable);

// The summary of a move, as the status line and the end message say it.
QString moveSummary(const MoveResult& result);

} // namespace vexa::structure
