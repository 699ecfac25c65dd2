#pragma once

// The SQL utilities without a window: the indexes an owner can drop in bulk (those that carry no
// constraint's name) and the statements that drop them, and a table's constructors (keys, indexes,
// constraints, triggers) as the lines of a tree.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::worksheet {

// ---- Drop indexes ------------------------------------------------------------------------------------

// The list's statement, one line a line.
QStringList droppableIndexesSql();

struct IndexRow {
    QString table;
    QString index;
};
// The indexes of `owner` (empty: every owner) whose names start with `indexFilter` and whose tables start
// with `tableFilter`, without those named like a constraint (primary and unique keys). Throws db::OraError.
std::vector<IndexRow> listDroppableIndexes(db::Session& session, const QString& owner,
                                           const QString& indexFilter, const QString& tableFilter);

// drop index "OWNER"."NAME": both names quoted, so that the dictionary's spelling addresses the index.
QString dropIndexStatement(const QString& owner, const QString& index);

// The statements for a review in a worksheet: each followed by a "/" line.
QString dropIndexesScript(const QString& owner, const std::vector<IndexRow>& rows);

struct DropIndexesResult {
    bool ok = false;
    QString message; // the refusal, or "ERROR ON DELETING INDEX :" + the index and the server's message
    int dropped = 0;
    QString failedIndex;
};
// Drops the listed indexes from the first; the first failure stops. An owner that does not pass Oracle's
// rules for a name is refused and nothing is dropped. Never throws.
DropIndexesResult dropIndexes(db::Session& session, const QString& owner, const std::vector<IndexRow>& rows);

// ---- Table constructors ------------------------------------------------------------------------------

// The tree's fixed root nodes, in order.
QStringList constructorRoots();

struct ConstructorNodes {
    QStringList primaryKey;  // "primary key "
    QStringList indices;     // "indices"
    QStringList referential; // "referential constraint"
    QStringList unique;      // "unique constraints"
    QStringList check;       // "check constraint"
    QStringList triggers;    // "triggers"
    // The children of the roots, in the order of constructorRoots().
    std::vector<QStringList> byRoot() const
    {
        return {primaryKey, indices, referential, unique, check, triggers};
    }
};

struct ConstructorsResult {
    bool ok = false;
    QString message; // why the names were refused, or the server's message
    ConstructorNodes nodes;
};

// Reads the constructors of `owner`.`table`; `dbLink` is empty or "@" + a database link name (else
// refused). Owner and table are bound; the link is checked before it is spliced in. Never throws.
ConstructorsResult readTableConstructors(db::Session& session, const QString& owner, const QString& table,
                                         const QString& dbLink);

} // namespace vexa::worksheet
