/*
 * Reads and writes the .rpl list files, derives the names of a key table's files, normalizes the
 * owner list and reads the data dictionary to build the working list of columns for the replace
 * block. The usual path is lookupKey for the key column and its type, then parseOwners, then
 * readCandidates for the referencing and same-named columns. buildWorkingList then keeps the
 * candidates of a fitting type and length and applies the list file's minus and plus entries. The
 * dictionary reads bind every name instead of splicing it into SQL.
 */
#include "ReplaceList.h"

#include "core/common/OracleNames.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <algorithm>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// A valid name must pass the unquoted-name rules and already be upper case, so "kalm" is refused
// rather than folded.
bool validName(const QString& name)
{
    return common::isUnquotedName(name) && name == name.toUpper();
}

// Expects the query's columns in the order owner, table, column, type, length; readCandidates and
// readSimilarColumns both select them in that order.
std::vector<Candidate> readRows(db::Query& q)
{
    std::vector<Candidate> out;
    for (; !q.eof(); q.next())
        out.push_back({{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()},
                       q.value(3).toString(),
                       q.value(4).toString()});
    return out;
}

} // namespace

ReplaceListFile parseReplaceList(const QString& text)
{
    ReplaceListFile f;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QChar sign = line.at(0);
        // The sign is the first character, and the words may follow it with or without a blank:
        // "-KALM T C" and "- KALM T C" give the same three words. Any sign other than '-' puts the
        // entry in plus.
        const QStringList words = line.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 3 || !std::all_of(words.begin(), words.end(), validName)) {
            // i + 1 numbers lines from one and counts the empty lines that were skipped.
            f.errors << tr("line %1: \"%2\" is not a sign and three names (owner, table, column)")
                            .arg(i + 1)
                            .arg(line);
            continue;
        }
        const ColumnRef ref{words.at(0), words.at(1), words.at(2)};
        (sign == QLatin1Char('-') ? f.minus : f.plus).push_back(ref);
    }
    return f;
}

QString writeReplaceList(const std::vector<ColumnRef>& minus, const std::vector<ColumnRef>& plus)
{
    QString out;
    for (const ColumnRef& r : minus)
        if (!r.owner.isEmpty())
            out += QLatin1Char('-') + r.text() + QLatin1Char('\n');
    for (const ColumnRef& r : plus)
        if (!r.owner.isEmpty())
            out += QLatin1Char('+') + r.text() + QLatin1Char('\n');
    return out;
}

static QString fileName(const QString& owner, const QString& table, const QString& suffix)
{
    // Both parts must be valid names. For owner KALM and table T the three names are KALM_T.rpl,
    // KALM_T.sql and KALM_T_count.sql.
    if (!validName(owner) || !validName(table))
        return QString();
    return owner + QLatin1Char('_') + table + suffix;
}

QString listFileName(const QString& owner, const QString& table)
{
    return fileName(owner, table, QStringLiteral(".rpl"));
}

QString blockFileName(const QString& owner, const QString& table)
{
    return fileName(owner, table, QStringLiteral(".sql"));
}

QString countFileName(const QString& owner, const QString& table)
{
    return fileName(owner, table, QStringLiteral("_count.sql"));
}

QString OwnerList::bindValue() const
{
    // The leading and trailing commas make instr match whole names only: owner KAL is searched as
    // ",KAL," and is not found inside ",KALM,".
    return QLatin1Char(',') + owners.join(QLatin1Char(',')) + QLatin1Char(',');
}

OwnerList parseOwners(const QString& keyOwner, const QString& furtherOwners)
{
    OwnerList l;
    QStringList all{keyOwner};
    all += furtherOwners.split(QLatin1Char(','));
    for (int i = 0; i < all.size(); ++i) {
        const QString name = all.at(i).trimmed().toUpper();
        // The key owner at index 0 is never skipped, even when empty. Empty pieces after it, as
        // from "A,,B" or a trailing comma, are skipped.
        if (name.isEmpty() && i > 0)
            continue;
        // The first invalid name ends parsing with ok false; owners then holds only the names
        // accepted before it.
        if (!common::isUnquotedName(name)) {
            l.ok = false;
            l.message = common::invalidNameMessage(tr("Owner"), all.at(i).trimmed());
            return l;
        }
        if (!l.owners.contains(name))
            l.owners << name;
    }
    return l;
}

QStringList typeSet(const QString& keyType)
{
    const QString t = keyType.trimmed().toUpper();
    // For key type "char" the set is CHAR and VARCHAR2; for "number" it is NUMBER alone.
    if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR2"))
        return {QStringLiteral("CHAR"), QStringLiteral("VARCHAR2")};
    return {t};
}

bool fitsKey(const Candidate& c, const QString& keyOwner, const QString& keyTable, const QString& keyType,
             const QString& keyLength)
{
    // Every column of the key table itself is left out, not only its key column.
    if (c.ref.owner == keyOwner && c.ref.table == keyTable)
        return false;
    // Both type and length are compared as text: a NUMBER candidate of length "6" fits a NUMBER
    // key of "6" but not one of "10".
    return typeSet(keyType).contains(c.dataType) && c.length == keyLength.trimmed();
}

std::vector<ColumnRef> buildWorkingList(const std::vector<Candidate>& candidates, const QString& keyOwner,
                                        const QString& keyTable, const QString& keyType,
                                        const QString& keyLength, const std::vector<ColumnRef>& minus,
                                        const std::vector<ColumnRef>& plus)
{
    const auto holds = [](const std::vector<ColumnRef>& list, const ColumnRef& r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    std::vector<ColumnRef> out;
    for (const Candidate& c : candidates) {
        if (fitsKey(c, keyOwner, keyTable, keyType, keyLength) && !holds(minus, c.ref))
            out.push_back(c.ref);
    }
    // Added entries follow the candidates in their file order. An entry already in the list, from
    // a candidate or an earlier plus line, is not added twice. A plus entry is added even when
    // minus also names it.
    for (const ColumnRef& r : plus) {
        if (!r.owner.isEmpty() && !holds(out, r))
            out.push_back(r);
    }
    return out;
}

KeyInfo lookupKey(db::Session& s, const QString& owner, const QString& table)
{
    db::Query q(s);
    // Joins the primary-key constraint with its columns and, through outer joins, with their
    // types. The length is data_precision, or data_length when the precision is null.
    q.setSql(QStringLiteral(
        "select con.owner, con.table_name, col.column_name, con.constraint_name, kol.data_type, "
        "decode(kol.data_precision, null, kol.data_length, kol.data_precision) data_precision "
        "from all_constraints con, all_cons_columns col, all_tab_columns kol "
        "where con.owner = :lastnik and con.table_name = :tabela and con.constraint_type = 'P' "
        "and col.owner = :lastnik and col.constraint_name = con.constraint_name "
        "and kol.owner(+) = :lastnik and kol.table_name(+) = :tabela and kol.column_name(+) = "
        "col.column_name "
        "order by col.position"));
    q.bind(QStringLiteral("lastnik"), db::Value::text(owner));
    q.bind(QStringLiteral("tabela"), db::Value::text(table));
    q.open();
    KeyInfo k;
    // A table without a primary key leaves KeyInfo at its placeholders with found false. Only the
    // first row is read, so for a key of several columns this is the column at the lowest
    // position.
    if (q.eof())
        return k;
    k.found = true;
    k.column = q.value(2).toString();
    k.constraint = q.value(3).toString();
    k.type = q.value(4).toString();
    k.length = q.value(5).toString();
    return k;
}

std::vector<Candidate> readCandidates(db::Session& s, const QString& owner, const QString& constraint,
                                      const QString& column, const OwnerList& owners)
{
    db::Query q(s);
    // The union gathers two kinds of columns: those of foreign keys that reference the key
    // constraint, and those named like the key column in the listed owners. Union drops a row
    // found both ways. The outer join then adds each column's type and length.
    q.setSql(QStringLiteral(
        "select a.owner, a.table_name, a.column_name, col.data_type, "
        "decode(col.data_precision, null, col.data_length, col.data_precision) data_precision from "
        "(select con.owner, con.table_name, col.column_name from all_constraints con, all_cons_columns col "
        "where con.r_owner = :lastnik and con.r_constraint_name = :kljuc and con.constraint_type = 'R' "
        "and col.owner = con.owner and col.constraint_name = con.constraint_name "
        "union "
        "select owner, table_name, column_name from all_tab_columns "
        "where instr(:lastniki, ',' || owner || ',') > 0 and column_name = :kolona) a, all_tab_columns col "
        "where col.owner = a.owner and col.table_name = a.table_name and col.column_name = a.column_name "
        "order by a.owner, col.table_name, col.column_name"));
    q.bind(QStringLiteral("lastnik"), db::Value::text(owner));
    q.bind(QStringLiteral("kljuc"), db::Value::text(constraint));
    q.bind(QStringLiteral("lastniki"), db::Value::text(owners.bindValue()));
    q.bind(QStringLiteral("kolona"), db::Value::text(column));
    q.open();
    return readRows(q);
}

std::vector<Candidate> readSimilarColumns(db::Session& s, const OwnerList& owners, const QString& pattern)
{
    db::Query q(s);
    q.setSql(QStringLiteral("select owner, table_name, column_name, data_type, "
                            "decode(data_precision, null, data_length, data_precision) data_precision "
                            "from all_tab_columns where instr(:lastniki, ',' || owner || ',') > 0 "
                            "and column_name like :kolona order by owner, table_name, column_name"));
    q.bind(QStringLiteral("lastniki"), db::Value::text(owners.bindValue()));
    // An empty pattern matches every column of the listed owners.
    q.bind(QStringLiteral("kolona"), db::Value::text(pattern.isEmpty() ? QStringLiteral("%") : pattern));
    q.open();
    return readRows(q);
}

bool columnExists(db::Session& s, const ColumnRef& ref)
{
    db::Query q(s);
    q.setSql(QStringLiteral("select count(*) from all_tab_columns where owner = :lastnik and table_name = "
                            ":tabela and column_name = :kolona"));
    q.bind(QStringLiteral("lastnik"), db::Value::text(ref.owner));
    q.bind(QStringLiteral("tabela"), db::Value::text(ref.table));
    q.bind(QStringLiteral("kolona"), db::Value::text(ref.column));
    q.open();
    // count(*) always returns exactly one row, so the value is read without checking eof.
    return q.value(0).toInt() > 0;
}

} // namespace vexa::structure
