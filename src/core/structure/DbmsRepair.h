#pragma once

#include <QString>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// The DBMS_REPAIR method, for SYS. Find runs CHECK_OBJECT, which records the corrupt blocks in
// REPAIR_TABLE (FIX_CORRUPT_BLOCKS only marks blocks that CHECK_OBJECT recorded, so it cannot find
// anything itself). Fix marks them; then every index of the table is checked for keys that point into the
// marked blocks (DUMP_ORPHAN_KEYS into ORPHAN_KEY_TABLE), the free lists are rebuilt and the marked blocks
// are skipped from then on: the rows in them are no longer read. Owner and table are dictionary spellings,
// passed as binds.

// Creates REPAIR_TABLE and ORPHAN_KEY_TABLE in tablespace USERS. They usually exist already: the failure
// is returned, not thrown, and the window ignores it.
QString createAdminTables(db::Session& s);
QString adminTablesSql();
QString checkObjectSql();
QString fixCorruptBlocksSql();
QString dumpOrphanKeysSql();
QString rebuildFreelistsSql();
QString skipCorruptBlocksSql();

struct RepairOutcome {
    bool ok = true;
    QString message;  // the server's message when a block failed
    qint64 count = 0; // corrupt blocks found, or blocks marked
    qint64 orphanKeys = 0;
    bool indexesBroken() const { return orphanKeys > 0; }
};

// Find Error: the corrupt blocks CHECK_OBJECT counts.
RepairOutcome findCorruptBlocks(db::Session& s, const QString& owner, const QString& table);
// FIX_CORRUPT_BLOCKS, and when it marked any: the orphan keys of every index, the free lists and the skip
// flag.
RepairOutcome fixCorruptBlocks(db::Session& s, const QString& owner, const QString& table);

// "Some of indexes are broken !"
QString nizPoprIndex();

} // namespace vexa::structure
