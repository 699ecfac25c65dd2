/*
 * Carries out the row move: moveRows locks the damaged table, reads every ROWID to move with
 * rowidSql and runs the moveBlockSql block once per ROWID. It commits at the end, or rolls back on
 * any server error. createEmptyCopy makes the target table beforehand, and moveSummary turns a
 * MoveResult into its message. Statement text holds only names written through qualifiedName and
 * sqlName; the ROWIDs and counts travel as binds.
 */
#include "RowMover.h"

#include "RepairInspector.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <vector>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// Used on every failure path of moveRows. A rollback that itself fails is not reported, so the
// caller's original error stays the one shown.
void rollBack(db::Session& s)
{
    try {
        if (s.isConnected())
            db::executePlain(s, QStringLiteral("rollback"));
    } catch (const db::OraError&) {
        // The server ends the transaction by itself when the session is gone.
    }
}

} // namespace

QString lockSql(const QString& owner, const QString& table)
{
    // nowait makes the lock fail at once with an error, instead of waiting, when another session
    // holds a conflicting lock; that error reaches the catch in moveRows.
    return QStringLiteral("lock table ") + qualifiedName(owner, table) +
           QStringLiteral(" in exclusive mode nowait");
}

QString rowidSql(const MoveRequest& r)
{
    const QString name = qualifiedName(r.owner, r.table);
    // With beforeRow 5, rownum < 5 reads the first four rows of the scan. moveRows refuses
    // beforeRow below 2, for which this would read none.
    if (r.indexName.isEmpty())
        return QStringLiteral("select rowidtochar(rowid) from ") + name +
               QStringLiteral(" where rownum < :n");
    // Only the index's columns and the ROWID: the index answers alone. Rows whose first key column is NULL
    // are not in the index and stay where they are.
    QStringList cols;
    for (const QString& c : r.indexColumns)
        cols << QStringLiteral("t.") + common::sqlName(c);
    return QStringLiteral("select /*+ INDEX(t ") + common::sqlName(r.indexName) + QStringLiteral(") */ ") +
           cols.join(QStringLiteral(", ")) + QStringLiteral(", rowidtochar(t.rowid) from ") + name +
           QStringLiteral(" t where t.") + common::sqlName(r.indexColumns.value(0)) +
           QStringLiteral(" is not null");
}

QString moveBlockSql(const MoveRequest& r)
{
    const QString from = qualifiedName(r.owner, r.table);
    const QString to = qualifiedName(r.owner, r.newTable);
    // %1 is the new table and %2 the damaged one, by arg(to, from). The exception handler catches
    // every server error of the row, so a bad row never raises to the client: it is undone to the
    // savepoint and reported through :moved 0 and :err.
    return QStringLiteral("declare\n"
                          "  v_moved integer := 0;\n"
                          "begin\n"
                          "  savepoint vexa_move_row;\n"
                          "  insert into %1 select * from %2 where rowid = chartorowid(:rid);\n"
                          "  if sql%rowcount = 1 then\n"
                          "    delete from %2 where rowid = chartorowid(:rid);\n"
                          "    if sql%rowcount = 1 then\n"
                          "      v_moved := 1;\n"
                          "    end if;\n"
                          "  end if;\n"
                          "  if v_moved = 0 then\n"
                          "    rollback to savepoint vexa_move_row;\n"
                          "    :err := 'the row of this ROWID was not found exactly once';\n"
                          "  end if;\n"
                          "  :moved := v_moved;\n"
                          "exception\n"
                          "  when others then\n"
                          "    rollback to savepoint vexa_move_row;\n"
                          "    :moved := 0;\n"
                          "    :err := sqlerrm;\n"
                          "end;")
        .arg(to, from);
}

MoveResult moveRows(db::Session& s, const MoveRequest& request, const MoveProgress& progress,
                    const std::atomic<bool>& stop)
{
    MoveResult r;
    // Both checks come before the lock, so a refused request touches nothing on the server.
    if (request.indexName.isEmpty() && request.beforeRow < 2) {
        r.message = tr("No row lies before the damage: nothing to move");
        return r;
    }
    if (!request.indexName.isEmpty() && request.indexColumns.isEmpty()) {
        r.message = tr("The index %1 has no columns").arg(request.indexName);
        return r;
    }
    try {
        db::executePlain(s, lockSql(request.owner, request.table));

        // All ROWIDs are read before the first row is moved, so no delete runs while the read of
        // the same table is still going on.
        std::vector<QString> rowids;
        {
            db::Query q(s);
            q.setFetchSize(request.rowidFetchSize);
            q.setSql(rowidSql(request));
            if (request.indexName.isEmpty())
                q.bind(QStringLiteral("n"), db::Value::integer(request.beforeRow));
            q.open();
            // The ROWID is the last selected column: column 0 for a full scan, and column 2 for an
            // index of two columns.
            const int last = request.indexName.isEmpty() ? 0 : int(request.indexColumns.size());
            for (; !q.eof(); q.next())
                rowids.push_back(q.value(last).toString());
        }
        r.read = qint64(rowids.size());
        if (progress.started)
            progress.started(r.read);

        db::Statement block(s);
        block.setSql(moveBlockSql(request));
        block.declareVariable(QStringLiteral("rid"), db::BindType::Text);
        block.declareVariable(QStringLiteral("moved"), db::BindType::Integer, db::BindDirection::Out);
        block.declareVariable(QStringLiteral("err"), db::BindType::Text, db::BindDirection::Out);
        for (const QString& rowid : rowids) {
            // Stop is looked at only between rows. Breaking out still reaches the commit, so the
            // rows moved so far are kept and ok becomes true.
            if (stop.load()) {
                r.stopped = true;
                break;
            }
            block.setVariable(QStringLiteral("rid"), db::Value::text(rowid));
            block.execute();
            // A row not moved counts in left, and only the first such row's error text is kept.
            if (block.variable(QStringLiteral("moved")).toInt() == 1) {
                ++r.moved;
            } else {
                ++r.left;
                if (r.firstRowError.isEmpty())
                    r.firstRowError = block.variable(QStringLiteral("err")).toString();
            }
            if (progress.row)
                progress.row(r.moved, r.left);
        }
        db::executePlain(s, QStringLiteral("commit"));
        r.ok = true;
        r.message = moveSummary(r);
    } catch (const db::OraError& e) {
        // Any server error, from the lock to the commit, rolls the whole transaction back, so the
        // counts are reset to zero. read keeps the number of ROWIDs that were read.
        rollBack(s);
        r.ok = false;
        r.stopped = false;
        r.moved = 0;
        r.left = 0;
        r.message = tr("Nothing was moved, both tables are as they were: %1").arg(e.message());
    }
    return r;
}

CreateResult createEmptyCopy(db::Session& s, const QString& owner, const QString& table,
                             const QString& typedNewTable)
{
    CreateResult c;
    const QString name = typedNewTable.trimmed().toUpper();
    if (!common::isUnquotedName(name)) {
        c.message = common::invalidNameMessage(tr("New table"), typedNewTable.trimmed());
        return c;
    }
    try {
        // Existence is checked first so that an existing table gets a plain message instead of the
        // server's error.
        if (findTable(s, owner, name)) {
            c.message = tr("The table %1 exists already").arg(owner + QLatin1Char('.') + name);
            return c;
        }
        // "where 1=0" selects no row, so the new table gets the columns of the damaged one and no
        // data.
        db::executePlain(s, QStringLiteral("create table ") + qualifiedName(owner, name) +
                                QStringLiteral(" as select * from ") + qualifiedName(owner, table) +
                                QStringLiteral(" where 1=0"));
    } catch (const db::OraError& e) {
        c.message = e.message();
        return c;
    }
    c.ok = true;
    c.table = name;
    return c;
}

QString moveSummary(const MoveResult& r)
{
    if (!r.ok)
        return r.message;
    QString text = tr("Rows moved: %1, left in the damaged table: %2").arg(r.moved).arg(r.left);
    // With 10 rows moved and 2 left, a stopped move reads "Rows moved: 10, left in the damaged
    // table: 2" followed by the stop note.
    if (r.stopped)
        text += QStringLiteral(" ") + tr("(stopped; the rows moved so far are committed)");
    return text;
}

} // namespace vexa::structure
