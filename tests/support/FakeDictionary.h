/*
 * Holds a list of primary and foreign keys and installs scenario rules that answer the structure
 * tools' dictionary queries from that list. A test fills `keys` through primaryKey and foreignKey,
 * then calls answerReferencedKeys or answerDependencies on a scenario. The handlers capture `this`
 * and read `keys` on each call, so the object must outlive the scenario's use of them, and keys
 * added later show up in later answers. Binds are looked up by name, and a missing bind reads as
 * an empty text.
 */
#pragma once

#include "core/db/replay/ReplayBackend.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::test {

// Keys of a few tables in memory, answering the key statements of the structure tools by their binds the
// way all_constraints and all_cons_columns would. Rules use patterns on the FROM list, so a test checks the
// answers the tools build from the rows, not the wording of their SQL.
struct FakeDictionary {
    // `columns` keeps the key's column order; for "R", refOwner and refName name the referenced
    // constraint, not its table.
    struct Key {
        QString owner, table, name, type; // type "P", "U" or "R"
        QStringList columns;
        QString refOwner, refName; // for "R"
    };
    std::vector<Key> keys;

    void primaryKey(const QString& owner, const QString& table, const QString& name,
                    const QStringList& columns)
    {
        keys.push_back({owner, table, name, QStringLiteral("P"), columns, {}, {}});
    }
    void foreignKey(const QString& owner, const QString& table, const QString& name,
                    const QStringList& columns, const QString& refOwner, const QString& refName)
    {
        keys.push_back({owner, table, name, QStringLiteral("R"), columns, refOwner, refName});
    }
    // Linear search by owner and constraint name of any type; returns the first match or nullptr.
    // The pointer goes stale when `keys` grows.
    const Key* find(const QString& owner, const QString& name) const
    {
        for (const Key& k : keys) {
            if (k.owner == owner && k.name == name)
                return &k;
        }
        return nullptr;
    }

    // An absent bind gives an empty string instead of an error, so that condition then matches
    // only keys with an empty field.
    static QString bound(const db::ReplayCall& call, const char* name)
    {
        const db::BindValue* b = call.bind(QLatin1String(name));
        return b ? b->value.toString() : QString();
    }

    // The references tree's one statement per table: foreign keys with the referenced table and columns.
    void answerReferencedKeys(db::Scenario& sc) const
    {
        // Anchored at the start, so this rule takes only the query that begins with this column
        // list and filters on :upor.
        sc.expectMatch(
              QStringLiteral("^select fk\\.constraint_name, fk\\.r_owner.*where fk\\.owner = :upor.*"))
            .handle([this](const db::ReplayCall& call) {
                db::ResultSet rs;
                rs.columns = {{"CONSTRAINT_NAME"}, {"R_OWNER"},     {"R_CONSTRAINT_NAME"},
                              {"R_TABLE_NAME"},    {"COLUMN_NAME"}, {"POSITION", db::ColumnType::Number}};
                const QString owner = bound(call, "upor"), table = bound(call, "tabela");
                // Each foreign key of the owner and table gives one row per column of the
                // referenced key, with POSITION counting from 1 in that key's order. A foreign key
                // that points to a two-column primary key gives rows with positions 1 and 2.
                // COLUMN_NAME holds the referenced key's columns, not the foreign key's own.
                for (const Key& fk : keys) {
                    if (fk.type != QLatin1String("R") || fk.owner != owner || fk.table != table)
                        continue;
                    const Key* rk = find(fk.refOwner, fk.refName);
                    // A foreign key whose referenced constraint is not in `keys` adds no rows.
                    if (!rk)
                        continue;
                    for (int i = 0; i < rk->columns.size(); ++i)
                        rs.rows.push_back({db::Value::text(fk.name), db::Value::text(fk.refOwner),
                                           db::Value::text(fk.refName), db::Value::text(rk->table),
                                           db::Value::text(rk->columns.at(i)), db::Value::integer(i + 1)});
                }
                db::ReplayResponse r;
                r.result = rs;
                return r;
            });
    }

    void answerDependencies(db::Scenario& sc) const
    {
        // The trailing `$` limits this rule to statements that end with the literal 'P'.
        sc.expectMatch(QStringLiteral("^select owner,constraint_name from all_constraints.*'P'$"))
            .handle([this](const db::ReplayCall& call) {
                db::ResultSet rs;
                rs.columns = {{"OWNER"}, {"CONSTRAINT_NAME"}};
                for (const Key& k : keys) {
                    if (k.type == QLatin1String("P") && k.owner == bound(call, "upor") &&
                        k.table == bound(call, "tabela"))
                        rs.rows.push_back({db::Value::text(k.owner), db::Value::text(k.name)});
                }
                db::ReplayResponse r;
                r.result = rs;
                return r;
            });
        sc.expectMatch(QStringLiteral("^select column_name from all_cons_columns .*"))
            .handle([this](const db::ReplayCall& call) {
                db::ResultSet rs;
                rs.columns = {{"COLUMN_NAME"}};
                // Looked up by owner and constraint name alone, so the columns of a key of any
                // type are returned.
                if (const Key* k = find(bound(call, "upor"), bound(call, "cons"))) {
                    for (const QString& c : k->columns)
                        rs.rows.push_back({db::Value::text(c)});
                }
                db::ReplayResponse r;
                r.result = rs;
                return r;
            });
        sc.expectMatch(QStringLiteral("^select owner,table_name from all_constraints where r_owner.*"))
            .handle([this](const db::ReplayCall& call) {
                db::ResultSet rs;
                rs.columns = {{"OWNER"}, {"TABLE_NAME"}};
                // One row per referencing foreign key, so two keys from the same table give that
                // table twice.
                for (const Key& k : keys) {
                    if (k.type == QLatin1String("R") && k.refOwner == bound(call, "upor") &&
                        k.refName == bound(call, "pk"))
                        rs.rows.push_back({db::Value::text(k.owner), db::Value::text(k.table)});
                }
                db::ReplayResponse r;
                r.result = rs;
                return r;
            });
    }
};

} // namespace vexa::test
