#pragma once

#include "HalvingSearch.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// Names typed by the user never reach SQL text as typed: they are looked up in the dictionary with binds
// (as typed first, else in upper case) and the dictionary's spelling is spliced in through sqlName.
// Each returns nullopt when the object is not there. Throw db::OraError.
std::optional<QString> findOwner(db::Session& s, const QString& typed);
std::optional<QString> findTable(db::Session& s, const QString& owner, const QString& typed);
// An index of the table `owner`.`table`, with its own owner.
struct IndexRef {
    QString owner;
    QString name;
    QStringList columns; // in column-position order
};
std::optional<IndexRef> findIndex(db::Session& s, const QString& owner, const QString& table,
                                  const QString& typed);

// OWNER.TABLE from dictionary spellings, each written through sqlName.
QString qualifiedName(const QString& owner, const QString& table);

// What Retry finds out about a damaged table.
struct RetryResult {
    bool found = false; // the table exists (false: `message` is "Table does not exists")
    QString owner;      // dictionary spellings
    QString table;
    QString trenTabela; // p_trenTabela: owner.table as shown; empty when not found
    QString keyIndex;   // P_nizPK: the first index named 'PK_%' or '%_PK'; empty when none
    QString keyIndexOwner;
    QString keyColumns;   // p_nizPKKljuc: each column preceded by a blank
    bool counted = false; // a count worked, plainly or through the key index
    qint64 rows = 0;      // p_zapisov
    bool tabelaOK = true; // the plain count worked
    bool pkOK = true;     // the count through the key index worked
    QString status;       // the status line: empty, "POKVARJENA TABELA" or "POKVARJEN PRIMARY KEY: " + index
    QString message;      // what to tell the user (not found; the server's error of a failed count)
    bool sessionLost = false;
};

// Retry: looks the table up, finds its key index and its columns and counts its rows (plainly, then
// through the key index when the plain count fails). A table without a key index is not counted. Throws
// nothing: a lost session ends it with `sessionLost`.
RetryResult retryTable(db::Session& s, const QString& owner, const QString& table);

// The halving search of the COPY method over `rows` rows of `owner`.`table` (dictionary spellings): each
// probe counts the rows up to p; a failing count means damage at or before p. A lost session or a break
// ends the search with `ok` false. `stop` is read before each probe.
struct DamageSearch {
    bool ok = true;
    QString message;
    HalvingResult search;
};
DamageSearch findFirstUnreadableRow(db::Session& s, const QString& owner, const QString& table, qint64 rows,
                                    const std::atomic<bool>& stop);

// The probe's statement, bound with :p.
QString probeSql(const QString& owner, const QString& table);

// The texts of the repair window, in the current language.
QString nizNotExists();
QString nizCount();

} // namespace vexa::structure
