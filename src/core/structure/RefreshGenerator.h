#pragma once

#include "RefreshScript.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

struct RefreshColumn {
    QString name; // as the dictionary spells it
    QString type; // data_type
};

// What the dictionary says about one refresh, read before its block is generated.
struct RefreshDictionary {
    std::vector<RefreshColumn> sourceColumns; // of the read side, in column_id order (over the link)
    std::vector<RefreshColumn> primaryKey;    // of the read side
    bool destExists = false;                  // the write side has columns on the connected database
    QStringList sequences;                    // of the write side's owner, when a sequence is asked for
};

// Read-only counts of what a block would change, matching rows by the same key and testing the same
// columns: the rows it would insert, update and delete. A statement is empty when the block does not do
// that (no update or no delete asked for).
struct RefreshPreviewSql {
    QString inserts, updates, deletes;
};

struct GeneratedRefresh {
    bool ok = false;
    QString message;                // why nothing was generated
    QString text;                   // the block, lines joined by "\n"
    std::vector<RefreshColumn> key; // the key the block matches rows by
    RefreshPreviewSql preview;
};

struct RefreshPreview {
    bool ok = false;
    QString message; // the server's, when a count failed
    // -1: not counted, as the block would not do it.
    qint64 inserts = -1, updates = -1, deletes = -1;
    // "12 rows would be inserted, ..." for the window.
    QString text() const;
};

// Runs the counts of a generated block (queries only; nothing is changed or locked). `stop` breaks off
// between the counts.
RefreshPreview previewRefresh(db::Session& session, const RefreshPreviewSql& sql,
                              const std::atomic_bool* stop = nullptr);

// The three messages of a refresh that lacks what it needs; nothing is generated.
QString refreshMissingKeyMessage();  // "Primary key on destination table is missing"
QString refreshSameTablesMessage();  // "Same tables!"
QString refreshMissingDataMessage(); // "Data is Missing !"

// Checks the parameters (both tables named and different, a key, every named column, the sequence and the
// procedure name) against the dictionary and builds the PL/SQL block. Every name spliced into the block
// comes from the dictionary through sqlName; a name the dictionary does not know refuses the block with a
// message that names it. `params.uniqueKey` items are "COLUMN [TYPE]" (the type is ignored: the dictionary's
// is used); when empty the read side's primary key is the key.
GeneratedRefresh generateRefreshBlock(const RefreshParams& params, const RefreshDictionary& dict);

// Only the first precondition message (or empty): what the window says before it reads the dictionary.
QString refreshPreconditionMessage(const RefreshParams& params, bool keyKnown);

// Reads what generateRefreshBlock needs: the read side's columns and primary key (over the link), whether
// the write side exists, and the write side owner's sequences when `params.sequence` is set. The link is
// checked before it is spliced in. Throws OraError; an invalid link name gives an empty read side.
RefreshDictionary readRefreshDictionary(db::Session& session, const RefreshParams& params);

// The dictionary statements of the window (binds :upor, :tabela; sequences :upor, :ime).
QString refreshColumnsSql(const QString& link);
QString refreshPrimaryKeySql(const QString& link);
QString refreshSequencesSql();
QString refreshOwnersSql(const QString& link);
QString refreshTablesSql(const QString& link);
QString refreshLinksSql();

} // namespace vexa::structure
