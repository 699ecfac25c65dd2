#pragma once

#include "RefreshScript.h"

#include <QString>
#include <QStringList>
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

struct GeneratedRefresh {
    bool ok = false;
    QString message;                // why nothing was generated
    QString text;                   // the block, lines joined by "\n"
    std::vector<RefreshColumn> key; // the key the block matches rows by
};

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
