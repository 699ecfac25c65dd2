/*
 * Reads Oracle dictionary views through db::Query for two tools: dropping indexes in bulk and
 * showing a table's constructors as a tree. For dropping, listDroppableIndexes binds the owner and
 * the prefix filters into droppableIndexesSql, dropIndexesScript renders the rows as a worksheet
 * script, and dropIndexes runs the same statements one at a time until the first server error. For
 * the tree, readTableConstructors checks the database link, then runs its dictionary queries in
 * turn; columnsByName gathers each constraint's and each index's columns first, so the later loops
 * can add them to every display line. dropIndexes and readTableConstructors report errors in their
 * result structs instead of throwing.
 */
#include "SqlUtilities.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/Value.h"

#include <QCoreApplication>
#include <map>

namespace vexa::worksheet {

namespace {

QString tr(const char* text)
{
    // Every string in this file is translated under the one context "vexa::worksheet".
    return QCoreApplication::translate("vexa::worksheet", text);
}

QString quoted(const QString& name)
{
    QString inner = name;
    // Doubling an embedded double quote keeps the name one quoted identifier, e.g. a"b becomes
    // "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString text(const db::Query& q, const char* column)
{
    // Callers pass the upper-case column names the dictionary views return.
    return q.field(QLatin1String(column)).toString();
}

// Opens a dictionary query of one table, its owner and name bound as :upor and :tabela.
void openForTable(db::Query& q, const QString& sql, const QString& owner, const QString& table)
{
    // The SQL must contain both :upor and :tabela; the query is opened here, so callers loop with
    // eof() and next() straight away.
    q.setSql(sql);
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("tabela"), db::Value::text(table));
    q.open();
}

// constraint or index name -> its columns joined by ",", in the order the query gives them
std::map<QString, QString> columnsByName(db::Session& session, const QString& sql, const QString& owner,
                                         const QString& table, const char* nameColumn)
{
    std::map<QString, QString> columns;
    db::Query q(session);
    openForTable(q, sql, owner, table);
    for (; !q.eof(); q.next()) {
        // operator[] creates an empty list the first time a name is seen, and the comma goes in
        // only before the second and later columns, e.g. rows (PK_A, ID) and (PK_A, CODE) give
        // PK_A -> "ID,CODE". The map groups by name, but the column order inside a name is the
        // query's, which is why every caller's SQL orders by position.
        QString& list = columns[text(q, nameColumn)];
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += text(q, "COLUMN_NAME");
    }
    return columns;
}

} // namespace

QStringList droppableIndexesSql()
{
    return {QStringLiteral("select table_name,index_name from all_indexes"),
            QStringLiteral("   where (:oper is null or owner= :oper )and "),
            QStringLiteral("              (:indexName is null or index_name like :indexName )and"),
            QStringLiteral("             (:tableName is null or table_name like :TableName )"),
            QStringLiteral("and NOT EXISTS (select constraint_name from all_constraints"),
            QStringLiteral("    where owner=all_indexes.owner and"),
            QStringLiteral("               constraint_name=all_indexes.index_name)"),
            QStringLiteral("order by table_name,index_name")};
}

std::vector<IndexRow> listDroppableIndexes(db::Session& session, const QString& owner,
                                           const QString& indexFilter, const QString& tableFilter)
{
    db::Query q(session);
    q.setSql(droppableIndexesSql());
    q.bind(QStringLiteral("oper"), db::Value::text(owner));
    // Both filters become prefix patterns by appending %, so an empty filter binds "%" and matches
    // every name.
    q.bind(QStringLiteral("indexName"), db::Value::text(indexFilter + QLatin1Char('%')));
    q.bind(QStringLiteral("tableName"), db::Value::text(tableFilter + QLatin1Char('%')));
    q.open();
    std::vector<IndexRow> rows;
    // Rows arrive ordered by table, then index, as the SQL's ORDER BY gives them.
    for (; !q.eof(); q.next())
        rows.push_back({text(q, "TABLE_NAME"), text(q, "INDEX_NAME")});
    return rows;
}

QString dropIndexStatement(const QString& owner, const QString& index)
{
    // The spelling is kept exactly, e.g. owner HR and index emp_ix give drop index "HR"."emp_ix",
    // which addresses a lower-case index.
    return QStringLiteral("drop index ") + quoted(owner) + QLatin1Char('.') + quoted(index);
}

QString dropIndexesScript(const QString& owner, const std::vector<IndexRow>& rows)
{
    QString script;
    for (const IndexRow& r : rows)
        script += dropIndexStatement(owner, r.index) + QStringLiteral("\n/\n");
    return script;
}

DropIndexesResult dropIndexes(db::Session& session, const QString& owner, const std::vector<IndexRow>& rows)
{
    DropIndexesResult result;
    // The owner is checked before anything is dropped; a refusal returns ok false with dropped
    // still 0.
    if (!common::isUnquotedName(owner)) {
        result.message = common::invalidNameMessage(tr("Owner"), owner);
        return result;
    }
    for (const IndexRow& r : rows) {
        try {
            // Upper-casing a valid unquoted owner gives the spelling the dictionary stores, since
            // the statement quotes it; the index name is used exactly as listed.
            db::executePlain(session, dropIndexStatement(owner.toUpper(), r.index));
            ++result.dropped;
        } catch (const db::OraError& e) {
            // At the first error the loop stops: dropped counts the indexes already gone,
            // failedIndex names the one that failed, the remaining rows are not tried, and ok
            // stays false.
            result.failedIndex = r.index;
            result.message =
                QStringLiteral("ERROR ON DELETING INDEX :") + r.index + QStringLiteral("\n\n") + e.message();
            return result;
        }
    }
    result.ok = true;
    return result;
}

QStringList constructorRoots()
{
    // The order must match ConstructorNodes::byRoot; the trailing space in the first label is part
    // of its text.
    return {QStringLiteral("primary key "),           QStringLiteral("indices"),
            QStringLiteral("referential constraint"), QStringLiteral("unique constraints"),
            QStringLiteral("check constraint"),       QStringLiteral("triggers")};
}

ConstructorsResult readTableConstructors(db::Session& session, const QString& owner, const QString& table,
                                         const QString& dbLink)
{
    ConstructorsResult result;
    // The link is concatenated into the SQL text rather than bound, so it must be empty or "@"
    // followed by a name that isDatabaseLinkName accepts; e.g. "remote" without the "@" is refused
    // before the name check runs.
    if (!dbLink.isEmpty() &&
        !(dbLink.startsWith(QLatin1Char('@')) && common::isDatabaseLinkName(dbLink.mid(1)))) {
        result.message = common::invalidNameMessage(tr("Database link"), dbLink);
        return result;
    }
    const QString link = dbLink;
    ConstructorNodes& n = result.nodes;
    // Any OraError from these queries ends the whole read: lists filled so far stay in
    // result.nodes, but ok stays false and message holds the server's text.
    try {
        {
            db::Query q(session);
            openForTable(q,
                         QStringLiteral("select owner,trigger_name from all_triggers") + link +
                             QStringLiteral(" where table_owner=:upor and table_name=:tabela"),
                         owner, table);
            // This query has no ORDER BY, so triggers appear in whatever order the server returns
            // them.
            for (; !q.eof(); q.next())
                n.triggers << text(q, "OWNER") + QLatin1Char('.') + text(q, "TRIGGER_NAME");
        }
        // Column lists for every constraint of the table are read before the constraint loop, so
        // each constraint row can look up its columns by bare name.
        const std::map<QString, QString> consColumns = columnsByName(
            session,
            QStringLiteral("select constraint_name,column_name from all_cons_columns") + link +
                QStringLiteral(" where table_name=:tabela and owner=:upor order by constraint_name,position"),
            owner, table, "CONSTRAINT_NAME");
        // A name with no column rows yields an empty string, which shows as empty parentheses.
        auto columnsOf = [](const std::map<QString, QString>& m, const QString& name) {
            const auto it = m.find(name);
            return it == m.end() ? QString() : it->second;
        };
        {
            db::Query q(session);
            openForTable(
                q,
                QStringLiteral("select * from all_constraints") + link +
                    QStringLiteral(" where owner=:upor and table_name=:tabela order by constraint_type"),
                owner, table);
            for (; !q.eof(); q.next()) {
                const QString type = text(q, "CONSTRAINT_TYPE");
                const QString name = text(q, "OWNER") + QLatin1Char('.') + text(q, "CONSTRAINT_NAME");
                const QString columns = columnsOf(consColumns, text(q, "CONSTRAINT_NAME"));
                // Type letters map to lists: P primary key, R referential, U unique, C check; any
                // other type is skipped. A referential line also shows the referenced constraint
                // and the delete rule, e.g. HR.FK_X      (DEPT_ID)   PK_DEPT  (CASCADE).
                if (type == QLatin1String("P"))
                    n.primaryKey << name + QStringLiteral("    (") + columns + QLatin1Char(')');
                else if (type == QLatin1String("R"))
                    n.referential << name + QStringLiteral("      (") + columns + QStringLiteral(")   ") +
                                         text(q, "R_CONSTRAINT_NAME") + QStringLiteral("  (") +
                                         text(q, "DELETE_RULE") + QLatin1Char(')');
                else if (type == QLatin1String("U"))
                    n.unique << name + QStringLiteral("  (") + columns + QLatin1Char(')');
                else if (type == QLatin1String("C"))
                    n.check << name + QStringLiteral("        ") + text(q, "SEARCH_CONDITION");
            }
        }
        // Index columns are ordered by column_position, so each list reads in key order.
        const std::map<QString, QString> indColumns = columnsByName(
            session,
            QStringLiteral("select index_name,column_name from all_ind_columns") + link +
                QStringLiteral(
                    " where table_name=:tabela and table_owner=:upor order by index_name,column_position"),
            owner, table, "INDEX_NAME");
        {
            db::Query q(session);
            openForTable(
                q,
                QStringLiteral("select owner,index_name,uniqueness from all_indexes") + link +
                    QStringLiteral(" where table_owner=:upor and table_name=:tabela order by index_name"),
                owner, table);
            for (; !q.eof(); q.next()) {
                QString node = text(q, "OWNER") + QLatin1Char('.') + text(q, "INDEX_NAME") +
                               QStringLiteral("  (") + columnsOf(indColumns, text(q, "INDEX_NAME")) +
                               QLatin1Char(')');
                // Only an index whose UNIQUENESS is exactly UNIQUE gets the suffix.
                if (text(q, "UNIQUENESS") == QLatin1String("UNIQUE"))
                    node += QStringLiteral("  UNIQUE");
                n.indices << node;
            }
        }
    } catch (const db::OraError& e) {
        result.message = e.message();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vexa::worksheet
