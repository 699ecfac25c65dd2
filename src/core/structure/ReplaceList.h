#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// The lists of the replace-procedure generator: the columns that hold a key value, the ones the user
// removed ("-" in the list file) and added by hand ("+"). Names are those of the dictionary; every name a
// list file or a hand-typed row brings in is checked before it can reach a generated block.

struct ColumnRef {
    QString owner;
    QString table;
    QString column;
    bool operator==(const ColumnRef&) const = default;
    QString text() const { return owner + QLatin1Char(' ') + table + QLatin1Char(' ') + column; }
};

// A list file ("OWNER_TABLE.rpl"): one entry a line, a sign ("-" removed, "+" added), then owner, table and
// column separated by blanks. Lines that are empty are skipped; a line whose words are not three valid
// names is refused, named by its number, and the rest is still read. No length cut.
struct ReplaceListFile {
    std::vector<ColumnRef> minus;
    std::vector<ColumnRef> plus;
    QStringList errors;
};
ReplaceListFile parseReplaceList(const QString& text);
// "-" lines first, then "+" lines; entries with an empty owner are left out.
QString writeReplaceList(const std::vector<ColumnRef>& minus, const std::vector<ColumnRef>& plus);

// The names of the two files of a key table; empty when owner or table is no valid name (they name files
// in the current folder and must not lead anywhere else).
QString listFileName(const QString& owner, const QString& table);
QString blockFileName(const QString& owner, const QString& table);
QString countFileName(const QString& owner, const QString& table);

// The owners searched for same-named columns: the key table's owner and the further owners, split at
// commas and trimmed, upper case, each a valid name. `bindValue` is ",KALM,DUZEZO," for the query's
// instr(:lastniki, ','||owner||',').
struct OwnerList {
    bool ok = true;
    QString message;
    QStringList owners;
    QString bindValue() const;
};
OwnerList parseOwners(const QString& keyOwner, const QString& furtherOwners);

// A column the dictionary proposes, with its type and length (precision, or data_length when there is
// none).
struct Candidate {
    ColumnRef ref;
    QString dataType;
    QString length;
};

// The key of the key table, or the placeholders "*****", "******", "NUMBER", "6" without a primary key.
struct KeyInfo {
    bool found = false;
    QString column = QStringLiteral("*****");
    QString constraint = QStringLiteral("******");
    QString type = QStringLiteral("NUMBER");
    QString length = QStringLiteral("6");
};

// The types a candidate may have: CHAR and VARCHAR2 stand for each other.
QStringList typeSet(const QString& keyType);
// Whether a candidate fits the key: not the key table's own column, of a type of the set and of the same
// length.
bool fitsKey(const Candidate& c, const QString& keyOwner, const QString& keyTable, const QString& keyType,
             const QString& keyLength);
// The working list: the fitting candidates in order, without the removed ones, then the added entries not
// yet in it.
std::vector<ColumnRef> buildWorkingList(const std::vector<Candidate>& candidates, const QString& keyOwner,
                                        const QString& keyTable, const QString& keyType,
                                        const QString& keyLength, const std::vector<ColumnRef>& minus,
                                        const std::vector<ColumnRef>& plus);

// ---- Dictionary reads (throw db::OraError) ----

KeyInfo lookupKey(db::Session& s, const QString& owner, const QString& table);
std::vector<Candidate> readCandidates(db::Session& s, const QString& owner, const QString& constraint,
                                      const QString& column, const OwnerList& owners);
std::vector<Candidate> readSimilarColumns(db::Session& s, const OwnerList& owners, const QString& pattern);
// The column exists in ALL_TAB_COLUMNS (exact dictionary names).
bool columnExists(db::Session& s, const ColumnRef& ref);

} // namespace vexa::structure
