#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// The tree of tables a table references through its foreign keys, followed down, and the one-level tree of
// the tables that reference its primary key. Shared by the table-structure browser and the references window.

struct ReferenceNode {
    bool repeated =
        false;          // the referenced table was already placed in this tree: shown with "*", not expanded
    QString constraint; // the referenced key
    QString owner, table; // the referenced table
    QStringList columns;  // the referenced key's columns in position order
    std::vector<ReferenceNode> children;

    QString text() const;
};

struct ReferenceTreeResult {
    bool ok = true;
    QString message;
    bool cancelled = false;
    std::vector<ReferenceNode> nodes;
    int queries = 0; // dictionary round trips it took
};

// One statement per expanded table: its foreign keys with the referenced owner, table and columns.
// Binds :upor, :tabela.
QString referencedKeysSql();

// Every table is expanded once per tree (the visited set is keyed by owner and table), so the tree ends on
// cycles without a limit on its size. `stop` is read before each expansion.
ReferenceTreeResult buildReferences(db::Session& s, const QString& owner, const QString& table,
                                    const std::atomic<bool>* stop = nullptr);

struct DependencyNode {
    QString constraint, owner;
    QStringList columns;
    QStringList tables; // the tables whose foreign key points at this key

    QString text() const;
};

struct DependencyTreeResult {
    bool ok = true;
    QString message;
    std::vector<DependencyNode> nodes;
};

QString primaryKeySql();      // binds :upor, :tabela
QString keyColumnsSql();      // binds :upor, :cons
QString dependentTablesSql(); // binds :upor, :pk

DependencyTreeResult buildDependencies(db::Session& s, const QString& owner, const QString& table);

} // namespace vexa::structure
