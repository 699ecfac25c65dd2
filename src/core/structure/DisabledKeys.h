#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// The disabled foreign keys of an owner (or of every owner), the query that finds the child rows that stop
// one from being enabled, and enabling it.

struct DisabledKey {
    QString owner, table, name, refOwner, refConstraint;
};

// Binds :upor (NULL lists every owner).
QString disabledKeysSql();
// Binds :upor, :cons_name.
QString keyColumnsPositionSql();

struct DisabledKeysRead {
    bool ok = true;
    QString message;
    std::vector<DisabledKey> keys;
};
DisabledKeysRead readDisabledKeys(db::Session& s, const QString& owner);

struct KeyColumn {
    QString column;
    int position = 0;
};

struct OrphanQuery {
    bool ok = true;
    QString message;
    QString sql;
    QStringList columns; // the foreign key's columns in position order, for the window's label
    QString refTable;
};

// The query text from the key's columns and the referenced key's columns, paired by position whatever order
// they are given in. `refTable` is the referenced key's table.
QString orphanQuerySql(const DisabledKey& key, const QString& refTable, std::vector<KeyColumn> columns,
                       std::vector<KeyColumn> refColumns);
// Reads both column lists (two round trips) and builds the query.
OrphanQuery buildOrphanQuery(db::Session& s, const DisabledKey& key);

QString enableKeySql(const DisabledKey& key);

} // namespace vexa::structure
