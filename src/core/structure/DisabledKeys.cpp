/*
 * Lists the disabled foreign keys (constraint type 'R', status DISABLED) of one owner or of all
 * owners. For a single key, it builds a SELECT that finds the child rows that have every key
 * column filled but no matching parent row, and it produces the ALTER TABLE that enables the key.
 * buildOrphanQuery reads both column lists through readColumns before it hands them to
 * orphanQuerySql. readDisabledKeys and buildOrphanQuery catch OraError and report it through ok
 * and message instead of throwing.
 */
#include "DisabledKeys.h"

#include "FieldText.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <algorithm>

namespace vexa::structure {

using common::sqlName;

namespace {

// Returns the constraint's columns in position order. Each row overwrites *table, so *table ends
// as the table of the last row. When the constraint has no visible columns, *table is left
// unchanged, and `table` must not be null.
std::vector<KeyColumn> readColumns(db::Session& s, const QString& owner, const QString& constraint,
                                   QString* table)
{
    db::Query q(s);
    q.setSql(keyColumnsPositionSql());
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("cons_name"), db::Value::text(constraint));
    q.open();
    std::vector<KeyColumn> out;
    for (; !q.eof(); q.next()) {
        out.push_back({fieldText(q, "COLUMN_NAME"), int(q.field(QStringLiteral("POSITION")).toInt())});
        *table = fieldText(q, "TABLE_NAME");
    }
    return out;
}

} // namespace

QString disabledKeysSql()
{
    return QStringLiteral(
        "select owner,table_name,constraint_name,r_owner,r_constraint_name from all_constraints "
        "where (:upor is null or owner=:upor) and status='DISABLED' and constraint_type='R' "
        "order by table_name,owner");
}

QString keyColumnsPositionSql()
{
    return QStringLiteral("select table_name,column_name,position  from ALL_CONS_COLUMNS "
                          "where owner=:upor  and constraint_name=:cons_name order by position");
}

DisabledKeysRead readDisabledKeys(db::Session& s, const QString& owner)
{
    DisabledKeysRead r;
    try {
        db::Query q(s);
        q.setSql(disabledKeysSql());
        // A blank or whitespace-only owner binds NULL, which the query's ":upor is null" branch
        // turns into every owner; any other owner is bound trimmed.
        q.bind(QStringLiteral("upor"),
               owner.trimmed().isEmpty() ? db::Value() : db::Value::text(owner.trimmed()));
        q.open();
        for (; !q.eof(); q.next())
            r.keys.push_back({fieldText(q, "OWNER"), fieldText(q, "TABLE_NAME"),
                              fieldText(q, "CONSTRAINT_NAME"), fieldText(q, "R_OWNER"),
                              fieldText(q, "R_CONSTRAINT_NAME")});
    } catch (const db::OraError& e) {
        r.ok = false;
        r.message = e.message();
    }
    return r;
}

QString orphanQuerySql(const DisabledKey& key, const QString& refTable, std::vector<KeyColumn> columns,
                       std::vector<KeyColumn> refColumns)
{
    // Sorting both copies by position lets index i pair key column i with referenced column i:
    // given (B pos 2, A pos 1) and (Y pos 2, X pos 1), the join becomes X=tbl.A and Y=tbl.B.
    const auto byPosition = [](const KeyColumn& a, const KeyColumn& b) { return a.position < b.position; };
    std::stable_sort(columns.begin(), columns.end(), byPosition);
    std::stable_sort(refColumns.begin(), refColumns.end(), byPosition);
    // A child row is checked by the key only when all its key columns hold a value.
    QString sql = QStringLiteral("select * from ") + sqlName(key.owner) + QLatin1Char('.') +
                  sqlName(key.table) + QStringLiteral(" tbl  where ");
    // For key columns A and B on O.T referencing R.P(X,Y), the text becomes: select * from O.T tbl
    // where A is not null and B is not null and not exists (select * from R.P where X=tbl.A and
    // Y=tbl.B).
    for (const KeyColumn& c : columns)
        sql += sqlName(c.column) + QStringLiteral("  is not null and ");
    sql += QStringLiteral("not exists   (select * from ") + sqlName(key.refOwner) + QLatin1Char('.') +
           sqlName(refTable) + QStringLiteral(" where ");
    // Only as many pairs as the shorter list enter the join. buildOrphanQuery rejects lists of
    // unequal length before it gets here.
    const std::size_t pairs = std::min(columns.size(), refColumns.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        sql += (i == 0 ? QStringLiteral(" ") : QStringLiteral(" and ")) + sqlName(refColumns[i].column) +
               QStringLiteral("=tbl.") + sqlName(columns[i].column);
    }
    return sql + QLatin1Char(')');
}

OrphanQuery buildOrphanQuery(db::Session& s, const DisabledKey& key)
{
    OrphanQuery r;
    try {
        QString table;
        std::vector<KeyColumn> columns = readColumns(s, key.owner, key.name, &table);
        std::vector<KeyColumn> refColumns = readColumns(s, key.refOwner, key.refConstraint, &r.refTable);
        // An empty list on either side (for example, a constraint not visible to this session) or
        // unequal counts yields ok false with a message and no SQL.
        if (columns.empty() || refColumns.empty() || columns.size() != refColumns.size()) {
            r.ok = false;
            r.message =
                QCoreApplication::translate("vexa::structure::DisabledKeys",
                                            "The columns of %1 and of the key it references do not pair up")
                    .arg(key.name);
            return r;
        }
        r.sql = orphanQuerySql(key, r.refTable, columns, refColumns);
        // orphanQuerySql sorted only its own copies, so this list is sorted again to give the
        // label its position order.
        std::stable_sort(columns.begin(), columns.end(),
                         [](const KeyColumn& a, const KeyColumn& b) { return a.position < b.position; });
        for (const KeyColumn& c : columns)
            r.columns << c.column;
    } catch (const db::OraError& e) {
        r.ok = false;
        r.message = e.message();
    }
    return r;
}

QString enableKeySql(const DisabledKey& key)
{
    // A bare ENABLE is validated by Oracle, so the statement fails while child rows without a
    // parent remain, which are the rows the orphan query lists.
    return QStringLiteral("alter table ") + sqlName(key.owner) + QLatin1Char('.') + sqlName(key.table) +
           QStringLiteral(" ENABLE constraint ") + sqlName(key.name);
}

} // namespace vexa::structure
