/*
 * Looks up a table the user typed, tests whether it and its key index can be read, and searches
 * for the first row that cannot be read. Names are matched first as typed and then in capitals
 * through the dictionary views. retryTable counts the table's rows in full and, if that fails,
 * again through a hint on the index found by its name pattern. findFirstUnreadableRow drives
 * halvingSearch with probes that count up to a given number of rows. A lost session or a cancel
 * aborts a count or a search instead of marking the table damaged.
 */
#include "RepairInspector.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::structure {

namespace {

// One translation context is shared by the whole namespace.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// The first value of the first row of `sql` with text binds, as typed first and then upper-cased.
std::optional<QString> lookUp(db::Session& s, const QString& sql, const QList<QPair<QString, QString>>& binds,
                              const QString& typedName, const QString& typed)
{
    // Tries the name as typed, then upper-cased: "scott" queries "scott" and then "SCOTT"; empty
    // candidates are skipped.
    for (const QString& candidate : {typed, typed.toUpper()}) {
        if (candidate.isEmpty())
            continue;
        db::Query q(s);
        q.setSql(sql);
        for (const auto& [name, value] : binds)
            q.bind(name, db::Value::text(value));
        q.bind(typedName, db::Value::text(candidate));
        q.open();
        // Only the first column of the first row is returned.
        if (!q.eof())
            return q.value(0).toString();
        // A name that is already upper-case is queried once: after its first miss the loop ends.
        if (candidate == typed.toUpper())
            break;
    }
    return std::nullopt;
}

// The columns of an index in column-position order.
QStringList indexColumns(db::Session& s, const QString& owner, const QString& index)
{
    db::Query c(s);
    c.setSql(QStringLiteral("select column_name from all_ind_columns where index_owner = :lastnik and "
                            "index_name = :konstraint order by column_position"));
    c.bind(QStringLiteral("lastnik"), db::Value::text(owner));
    c.bind(QStringLiteral("konstraint"), db::Value::text(index));
    c.open();
    QStringList columns;
    for (; !c.eof(); c.next())
        columns << c.value(0).toString();
    return columns;
}

} // namespace

QString nizNotExists()
{
    return tr("Table does not exists");
}

QString nizCount()
{
    return tr("Counting");
}

std::optional<QString> findOwner(db::Session& s, const QString& typed)
{
    // The typed owner is trimmed before the lookup.
    return lookUp(s, QStringLiteral("select username from all_users where username = :upor"), {},
                  QStringLiteral("upor"), typed.trimmed());
}

std::optional<QString> findTable(db::Session& s, const QString& owner, const QString& typed)
{
    return lookUp(
        s, QStringLiteral("select table_name from all_tables where owner = :upor and table_name = :tabela"),
        {{QStringLiteral("upor"), owner}}, QStringLiteral("tabela"), typed.trimmed());
}

std::optional<IndexRef> findIndex(db::Session& s, const QString& owner, const QString& table,
                                  const QString& typed)
{
    const QString sql = QStringLiteral("select owner, index_name from all_indexes where table_owner = :upor "
                                       "and table_name = :tabela and index_name = :indeks");
    // Unlike lookUp, this loop has no early stop, so an upper-case name is queried twice on a
    // miss.
    for (const QString& candidate : {typed.trimmed(), typed.trimmed().toUpper()}) {
        if (candidate.isEmpty())
            continue;
        db::Query q(s);
        q.setSql(sql);
        q.bind(QStringLiteral("upor"), db::Value::text(owner));
        q.bind(QStringLiteral("tabela"), db::Value::text(table));
        q.bind(QStringLiteral("indeks"), db::Value::text(candidate));
        q.open();
        if (q.eof())
            continue;
        IndexRef ref;
        ref.owner = q.value(0).toString();
        ref.name = q.value(1).toString();
        // The returned owner is the index's, which may differ from the table's owner; its columns
        // come in position order.
        ref.columns = indexColumns(s, ref.owner, ref.name);
        return ref;
    }
    return std::nullopt;
}

QString qualifiedName(const QString& owner, const QString& table)
{
    // Each part passes through common::sqlName before the two are joined with '.'.
    return common::sqlName(owner) + QLatin1Char('.') + common::sqlName(table);
}

QString probeSql(const QString& owner, const QString& table)
{
    // The rownum limit makes a probe read at most the first :p rows.
    return QStringLiteral("select count(*) from ") + qualifiedName(owner, table) +
           QStringLiteral(" where rownum <= :p");
}

RetryResult retryTable(db::Session& s, const QString& typedOwner, const QString& typedTable)
{
    RetryResult r;
    try {
        const std::optional<QString> owner = findOwner(s, typedOwner);
        // A missing owner skips the table lookup, and either miss gives the same message.
        const std::optional<QString> table = owner ? findTable(s, *owner, typedTable) : std::nullopt;
        if (!table) {
            r.message = nizNotExists();
            return r;
        }
        r.found = true;
        r.owner = *owner;
        r.table = *table;
        // trenTabela holds the names joined plainly, without sqlName.
        r.trenTabela = r.owner + QLatin1Char('.') + r.table;
        const QString name = qualifiedName(r.owner, r.table);

        db::Query pk(s);
        // The key index is found by its name pattern among indexes owned by the table's owner, and
        // the first one by name is used.
        pk.setSql(
            QStringLiteral("select owner, index_name from all_indexes where owner = :lastnik and "
                           "table_name = :tabela and (index_name like 'PK_%' or index_name like '%_PK') "
                           "order by index_name"));
        pk.bind(QStringLiteral("lastnik"), db::Value::text(r.owner));
        pk.bind(QStringLiteral("tabela"), db::Value::text(r.table));
        pk.open();
        // Without such an index the table is reported as found but not counted.
        if (pk.eof())
            return r;
        r.keyIndexOwner = pk.value(0).toString();
        r.keyIndex = pk.value(1).toString();
        pk.close();
        for (const QString& column : indexColumns(s, r.keyIndexOwner, r.keyIndex))
            r.keyColumns += QLatin1Char(' ') + column;

        const auto count = [&](const QString& sql) {
            db::Query q(s);
            q.setSql(sql);
            q.open();
            r.rows = q.value(0).toInt();
            r.counted = true;
        };
        try {
            count(QStringLiteral("select count(*) vseh from ") + name);
            // A full count that succeeds ends the check with tabelaOK untouched.
            return r;
        } catch (const db::OraError& e) {
            // A lost session or a cancel is rethrown to the outer catch rather than taken as
            // damage.
            if (e.isSessionLost() || e.isCancelled())
                throw;
            r.tabelaOK = false;
            r.status = QStringLiteral("POKVARJENA TABELA");
            r.message = e.message();
        }
        try {
            // The hint makes the count go through the key index; if it works, rows holds that
            // count and the status stays the table's.
            count(QStringLiteral("select /*+ INDEX(t ") + common::sqlName(r.keyIndex) +
                  QStringLiteral(") */ count(*) vseh from ") + name + QStringLiteral(" t"));
        } catch (const db::OraError& e) {
            if (e.isSessionLost() || e.isCancelled())
                throw;
            r.pkOK = false;
            // When both counts fail, this status replaces the table's.
            r.status = QStringLiteral("POKVARJEN PRIMARY KEY: ") + r.keyIndex;
            r.message = e.message();
        }
    } catch (const db::OraError& e) {
        r.sessionLost = e.isSessionLost();
        r.message = e.message();
        // trenTabela is cleared only when the lookup itself failed on a live session.
        if (!r.sessionLost && !r.found)
            r.trenTabela.clear();
    }
    return r;
}

DamageSearch findFirstUnreadableRow(db::Session& s, const QString& owner, const QString& table, qint64 rows,
                                    const std::atomic<bool>& stop)
{
    struct Abandoned {
        QString message;
    };
    DamageSearch d;
    const QString sql = probeSql(owner, table);
    try {
        // Each probe counts up to p rows; a server error other than a lost session or a cancel
        // answers false, meaning the first p rows cannot all be read.
        d.search = halvingSearch(rows, [&](qint64 p) {
            // Abandoned is thrown out through halvingSearch to end the whole search, not just this
            // probe.
            if (stop.load())
                throw Abandoned{tr("The search was stopped")};
            try {
                db::Query q(s);
                q.setSql(sql);
                q.bind(QStringLiteral("p"), db::Value::integer(p));
                q.open();
                q.fetchRemaining();
                return true;
            } catch (const db::OraError& e) {
                if (e.isSessionLost() || e.isCancelled())
                    throw Abandoned{e.message()};
                return false;
            }
        });
    } catch (const Abandoned& a) {
        d.ok = false;
        // After an abandon, d.search keeps DamageSearch's default value.
        d.message = a.message;
    }
    return d;
}

} // namespace vexa::structure
