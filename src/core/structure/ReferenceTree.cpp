/*
 * Builds two trees for a table. The reference tree follows each of the table's foreign keys to the
 * table it references and from there that table's own keys, depth first. The dependency tree lists
 * the table's primary key, its columns and the tables whose constraints reference it. The
 * reference tree reuses one query, rebinding and reopening it for each table. Both builders catch
 * OraError into ok and message.
 */
#include "ReferenceTree.h"

#include "FieldText.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <set>
#include <utility>

namespace vexa::structure {

QString ReferenceNode::text() const
{
    // A leading "*" marks a table that already appears elsewhere in the tree and is not expanded
    // again, for example "* PK_DEPT   DEPT (SCOTT)  DEPTNO"; the constraint shown is the
    // referenced key's name.
    return (repeated ? QStringLiteral("*") : QStringLiteral(" ")) + QLatin1Char(' ') + constraint +
           QLatin1String("   ") + table + QLatin1String(" (") + owner + QLatin1String(")  ") +
           columns.join(QLatin1Char(','));
}

QString DependencyNode::text() const
{
    return constraint + QLatin1String(" (") + owner + QLatin1String(")   ") + columns.join(QLatin1Char(','));
}

QString referencedKeysSql()
{
    // The referenced key's columns come with the key, so a table costs one round trip however many keys
    // it has.
    return QStringLiteral(
        "select fk.constraint_name, fk.r_owner, fk.r_constraint_name, rk.table_name r_table_name, "
        "col.column_name, col.position "
        "from all_constraints fk, all_constraints rk, all_cons_columns col "
        "where fk.owner = :upor and fk.table_name = :tabela and fk.constraint_type = 'R' "
        "and rk.owner = fk.r_owner and rk.constraint_name = fk.r_constraint_name "
        "and col.owner(+) = rk.owner and col.constraint_name(+) = rk.constraint_name "
        "order by fk.constraint_name, col.position");
}

ReferenceTreeResult buildReferences(db::Session& s, const QString& owner, const QString& table,
                                    const std::atomic<bool>* stop)
{
    ReferenceTreeResult result;
    // Seeding the set with the root marks a key back to the root as repeated; since the set spans
    // the whole tree, a second path to any table is marked repeated too, which ends cycles.
    std::set<std::pair<QString, QString>> visited{{owner, table}};
    db::Query q(s);
    q.setSql(referencedKeysSql());

    // Depth first as a recursion would go, with an explicit stack so that a long chain of tables cannot
    // exhaust the call stack. Each level is read and marked whole before its first child is expanded.
    struct Pending {
        QString owner, table;
        std::vector<ReferenceNode>* into;
    };
    // Each `into` points into a node vector that is filled completely before any pointer to its
    // nodes' children is pushed, and that vector is never appended to again, so the pointers stay
    // valid.
    std::vector<Pending> stack{{owner, table, &result.nodes}};
    try {
        while (!stack.empty()) {
            // Stop is checked between tables; the nodes read so far are kept in the result.
            if (stop && stop->load()) {
                result.cancelled = true;
                break;
            }
            const Pending p = stack.back();
            stack.pop_back();
            q.bind(QStringLiteral("upor"), db::Value::text(p.owner));
            q.bind(QStringLiteral("tabela"), db::Value::text(p.table));
            q.open();
            ++result.queries;
            QString lastFk;
            for (; !q.eof(); q.next()) {
                const QString fk = fieldText(q, "CONSTRAINT_NAME");
                // Rows of one foreign key arrive together, ordered by constraint name, so a node
                // starts when the name changes; lastFk is reset for every table.
                if (p.into->empty() || fk != lastFk) {
                    ReferenceNode n;
                    n.constraint = fieldText(q, "R_CONSTRAINT_NAME");
                    n.owner = fieldText(q, "R_OWNER");
                    n.table = fieldText(q, "R_TABLE_NAME");
                    // insert reports false for a table already present, and that makes the node
                    // repeated.
                    n.repeated = !visited.insert({n.owner, n.table}).second;
                    p.into->push_back(std::move(n));
                    lastFk = fk;
                }
                // The outer join gives a referenced key with no visible columns one row with a
                // NULL column, so its node still exists with an empty column list.
                if (!q.isNull(QStringLiteral("COLUMN_NAME")))
                    p.into->back().columns << fieldText(q, "COLUMN_NAME");
            }
            // Closing before the next bind and open lets the same query serve the next table.
            q.close();
            // Children are pushed in reverse, so the first child is popped first and the order
            // matches a recursive walk.
            for (auto it = p.into->rbegin(); it != p.into->rend(); ++it) {
                if (!it->repeated)
                    stack.push_back({it->owner, it->table, &it->children});
            }
        }
    } catch (const db::OraError& e) {
        result.ok = false;
        result.message = e.message();
    }
    return result;
}

QString primaryKeySql()
{
    // Only constraint type 'P' is read, so referencing keys that target a unique key are not
    // listed here.
    return QStringLiteral("select owner,constraint_name  from all_constraints where owner= :upor and "
                          "table_name= :tabela and constraint_type='P'");
}

QString keyColumnsSql()
{
    return QStringLiteral("select column_name from all_cons_columns where owner= :upor and constraint_name= "
                          ":cons order by position");
}

QString dependentTablesSql()
{
    return QStringLiteral("select owner,table_name from all_constraints where r_owner= :upor and "
                          "r_constraint_name= :pk");
}

DependencyTreeResult buildDependencies(db::Session& s, const QString& owner, const QString& table)
{
    DependencyTreeResult result;
    try {
        db::Query pk(s);
        pk.setSql(primaryKeySql());
        pk.bind(QStringLiteral("upor"), db::Value::text(owner));
        pk.bind(QStringLiteral("tabela"), db::Value::text(table));
        pk.open();
        for (; !pk.eof(); pk.next())
            result.nodes.push_back({fieldText(pk, "CONSTRAINT_NAME"), fieldText(pk, "OWNER"), {}, {}});
        pk.close();
        for (DependencyNode& n : result.nodes) {
            db::Query cols(s);
            cols.setSql(keyColumnsSql());
            cols.bind(QStringLiteral("upor"), db::Value::text(n.owner));
            cols.bind(QStringLiteral("cons"), db::Value::text(n.constraint));
            cols.open();
            for (; !cols.eof(); cols.next())
                n.columns << fieldText(cols, "COLUMN_NAME");
            db::Query dep(s);
            dep.setSql(dependentTablesSql());
            dep.bind(QStringLiteral("upor"), db::Value::text(n.owner));
            dep.bind(QStringLiteral("pk"), db::Value::text(n.constraint));
            dep.open();
            // Only the table name is kept, so a table whose constraints reference the key twice
            // appears twice and owners of dependent tables are not shown.
            for (; !dep.eof(); dep.next())
                n.tables << fieldText(dep, "TABLE_NAME");
        }
    } catch (const db::OraError& e) {
        result.ok = false;
        result.message = e.message();
    }
    return result;
}

} // namespace vexa::structure
