#pragma once

#include "ReplaceList.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::structure {

// The PL/SQL block that changes one key value into another in every column of the working list, and the
// count script beside it that shows, per column, how many rows hold the old value before the block runs.
// Old and New are the user's own literals and go in as typed (a text value with its quotes); the column
// names come from the dictionary and are written through sqlName. The type must be one of Oracle's scalar
// type names; "(length)" is written only for the types that take one.

struct BlockRequest {
    QString type;
    QString length;
    QString oldValue;
    QString newValue;
    std::vector<ColumnRef> columns; // entries with an empty owner are left out
};

struct BlockText {
    bool ok = false;
    QString message;
    QStringList lines;
};

BlockText replaceBlock(const BlockRequest& request);
BlockText countScript(const BlockRequest& request);

// Oracle's scalar type names that a key can have.
bool isScalarTypeName(const QString& type);
bool takesLength(const QString& type);

// "PROCEDURE OWNER_TABLE.sql  IS CREATED !"
QString blockCreatedText(const QString& owner, const QString& table);

} // namespace vexa::structure
