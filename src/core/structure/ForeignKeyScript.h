#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// Switching off (or dropping) every foreign key that points at a table and bringing them back afterwards.
// The back script is built from the dictionary so that each key returns exactly as it was, and it is saved
// before anything runs, because it is the only record of the keys once they are dropped.

struct ForeignKey {
    QString owner, table, name;
    QStringList columns; // in position order
    QString refOwner, refTable, refConstraint;
    QStringList refColumns; // the referenced key's columns in position order
    QString deleteRule;     // "NO ACTION", "CASCADE", "SET NULL"
    QString deferrable;     // "DEFERRABLE" or "NOT DEFERRABLE"
    QString deferred;       // "DEFERRED" or "IMMEDIATE"
    QString status;         // "ENABLED" or "DISABLED"
    QString validated;      // "VALIDATED" or "NOT VALIDATED"

    bool operator==(const ForeignKey&) const = default;
};

// The keys of every schema that point at the primary or a unique key of the table. Binds :upor, :tabela.
QString allForeignKeysSql();
// The columns of the table's keys, to name the referenced columns. Binds :upor, :tabela.
QString referencedColumnsSql();

struct ForeignKeyRead {
    bool ok = true;
    QString message;
    std::vector<ForeignKey> keys;
};
ForeignKeyRead readForeignKeys(db::Session& s, const QString& owner, const QString& table);

struct ForeignKeyScriptText {
    QString forward, back; // each statement one line followed by a line "/"
};
// Drop mode drops and re-creates each key; otherwise each enabled key is disabled and enabled again (a key
// already disabled is left alone).
ForeignKeyScriptText buildForeignKeyScript(const std::vector<ForeignKey>& keys, bool dropMode);
QString createForeignKeySql(const ForeignKey& key);

// Where the back script goes: folder + owner + "_" + table + ".SQL"; when that file exists, a time stamp
// goes into the name so that an earlier recovery script is never overwritten. Characters that could leave
// the folder are replaced.
QString backScriptPath(const QString& folder, const QString& owner, const QString& table);

struct SaveResult {
    bool ok = true;
    QString message;
    QString path;
};
// Writes atomically to backScriptPath(...) and never over an existing file.
SaveResult saveBackScript(const QString& folder, const QString& owner, const QString& table,
                          const QString& text);

struct ScriptRunResult {
    bool ok = true;     // no statement failed
    bool lastOk = true; // the last statement run succeeded
    int executed = 0;
    bool cancelled = false;
    QStringList failures; // statement, CR LF, the server's message
};
// Runs every line that does not begin with "/" as one statement, on through failures.
ScriptRunResult runScript(db::Session& s, const QString& script, const std::atomic<bool>* stop = nullptr);

// What differs between the keys Prepare read and the keys read again after the back run: one line per key
// that is missing or whose columns, target, delete rule or status changed.
QStringList compareKeys(const std::vector<ForeignKey>& before, const std::vector<ForeignKey>& after);

} // namespace vexa::structure
