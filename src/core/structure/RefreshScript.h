#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vexa::structure {

// The parameters of one refresh: the read side O1.T1 (over the link L when one is set) is copied into the
// write side O2.T2 on the connected database.
struct RefreshParams {
    QString sourceOwner, sourceTable, link; // read side
    QString destOwner, destTable;           // write side
    // "COLUMN TYPE" items, or bare column names; empty: the primary key of the read side.
    QStringList uniqueKey;
    QStringList markedColumns; // the "Columns to test"
    bool update = true;
    bool del = false;
    bool pipe = false;
    bool sequence = false;
    QString sequenceField, sequenceName;
    bool procedure = false;
    QString procedureName;
    bool saveErrors = true;
    bool commit = false; // commit after a successful run, roll back after a failed one
};

// One parameter block of a refresh script (".RFS").
struct RefreshScriptBlock {
    int firstLine = 0; // the block's first key line, from 1
    int closeLine = 0; // its closing "#" line; 0 when the file ended first (the block is not run)
    QString refusal;   // why the block must not run (a bad line, named); empty when it may
    RefreshParams params;
    bool uniqueGiven = false; // UNIQUE replaced the key; otherwise the read side's primary key
    int fieldsLine = 0, uniqueLine = 0, sequenceLine = 0; // where those keys stood, for messages
};

// Cuts a refresh script into its blocks. A line starting with "#" ends the block; any other non-blank line
// is KEY=VALUE (both taken in capitals). At a block's first key line the tables, the link and the keys
// DELETE, FIELDS, UNIQUE and SEQUENCE go back to `defaults`: a block inherits only UPDATE and COMMIT from
// the one before it (starting from `defaults` as well), so a stored file that relies on a switch carried
// over still works while a DELETE=TRUE never spreads to the next table.
std::vector<RefreshScriptBlock> parseRefreshScript(const QStringList& lines, const RefreshParams& defaults);

// The keys a script may use and their help texts, in the order of the help tab.
struct RefreshScriptKey {
    const char* key;
    const char* help;
};
const std::vector<RefreshScriptKey>& refreshScriptKeys();

} // namespace vexa::structure
