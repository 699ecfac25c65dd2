#pragma once

// The master-detail viewer without a window: its definition file (".mdq"), the parameters of the master
// query, the select list and query template of a level, the link of a detail to its master's primary key,
// and the binds a detail takes from its master's current row.

#include "core/db/Value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::worksheet {

constexpr int kMasterDetailLevels = 3;

// One level of a definition: owner, master table (empty for the master), table and query text (lines
// joined with LF).
struct MdqLevel {
    QString owner;
    QString master;
    QString table;
    QString query;
    // A level without an owner or a query is unused.
    bool used() const;
    bool operator==(const MdqLevel&) const = default;
};

struct MdqDefinition {
    std::array<MdqLevel, kMasterDetailLevels> levels;
    bool operator==(const MdqDefinition&) const = default;
};

// The file's text: per level the lines owner, master, table, the query (one empty line when there is
// none) and "#"; lines end with CR LF.
QString mdqText(const MdqDefinition& definition);
// Reads any text: missing lines are empty, lines after the third level are ignored.
MdqDefinition parseMdq(const QString& text);

struct MdqFileResult {
    bool ok = false;
    QString message;
    MdqDefinition definition;
};
// Writes the file UTF-8 in one step (the old file stays whole when writing fails). A query line that is
// exactly "#" would end the level early on reading, so such a definition is refused.
MdqFileResult saveMdqFile(const QString& path, const MdqDefinition& definition);
MdqFileResult loadMdqFile(const QString& path);

// ---- The master query's parameters -------------------------------------------------------------------

constexpr int kMaxMasterParameters = 3;

struct MasterParameter {
    QString name; // upper case, with its type letter: "SNAME", "IID"
    bool integer() const { return name.startsWith(QLatin1Char('I')); }
    // The bar's label: the name without its type letter, and ":".
    QString label() const;
    // "0" for an integer, "%" for text.
    QString defaultValue() const;
};

struct ParameterScan {
    bool ok = false;
    QString message;                         // the refusal
    std::vector<MasterParameter> parameters; // distinct, in order of first use
};

// The text of a name that does not start with I or S.
QString parameterLetterMessage();

// Finds ":I..." and ":S..." outside literals, quoted names and comments. A name is the letters, digits and
// underscores after the colon, upper-cased; a repeated name counts once. Another letter after a colon, or
// a fourth distinct name, refuses the query.
ParameterScan scanParameters(const QString& sql);

struct ParameterBind {
    bool ok = false;
    QString message;
    std::vector<std::pair<QString, db::Value>> binds;
};
// The values typed into the bar, one per parameter: integers must be whole numbers.
ParameterBind bindParameters(const std::vector<MasterParameter>& parameters, const QStringList& values);

// ---- Building a level's query ------------------------------------------------------------------------

// "SELECT" / list / "FROM owner.table", and the link condition when there is one.
QString queryTemplate(const QString& owner, const QString& table, const QString& where,
                      const QString& selectList = QStringLiteral("*"));

// A click on a column in the column grid: "*" becomes the column, a listed column (a whole item, letter
// case ignored) is removed, another one is appended; nothing left is "*".
QString toggleColumn(const QString& selectList, const QString& column);
// Line 2 of a query text toggled as above.
QString toggleColumnInQuery(const QString& query, const QString& column);

// A level's query is editable exactly when it reads ROWID.
bool isEditableQuery(const QString& query);

// ---- Detail links ------------------------------------------------------------------------------------

struct KeyColumn {
    QString name;
    QString dataType;
};

QStringList primaryKeySql();
// The primary-key columns of owner.table in key order. Throws db::OraError.
std::vector<KeyColumn> readPrimaryKey(db::Session& session, const QString& owner, const QString& table);

QStringList tablesWithColumnSql();
// Tables of `owner` that have a column named `column`. Throws db::OraError.
QStringList readTablesWithColumn(db::Session& session, const QString& owner, const QString& column);

struct DetailLink {
    QStringList masterFields; // the master's key columns
    QString where;            // "WHERE A=:A and B=:B", empty when the master has no primary key
    bool linked() const { return !masterFields.isEmpty(); }
};
DetailLink linkFromKey(const std::vector<KeyColumn>& key);

struct DetailBinds {
    bool ok = false;
    QString message;
    std::vector<std::pair<QString, db::Value>> binds;
};
// The values of the master row's key fields, each with its own type, bound under the field's name. A
// master query that does not select a key field cannot lead the detail.
DetailBinds detailBinds(const DetailLink& link, const QStringList& masterColumns,
                        const std::vector<db::Value>& row);

// Which level a detail follows: the level (below `level`) whose table is `masterTable`, the nearest one
// first; 0 when none.
int masterLevelOf(const MdqDefinition& definition, int level);

} // namespace vexa::worksheet
