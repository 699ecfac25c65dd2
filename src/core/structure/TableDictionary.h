#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class OraError;
class Session;
} // namespace vexa::db

namespace vexa::structure {

// What a table-structure window reads from the data dictionary, locally or over a database link, and the
// texts it builds from it. Link and owner names are checked before they are spliced in; names read from the
// dictionary go into SQL through sqlName, so mixed-case tables are addressed correctly.

struct Check {
    bool ok = true;
    QString message;
};

// An empty link means the local database; any other must be a valid database link name.
Check checkLink(const QString& link);
// A typed owner that is spliced into DDL: a valid unquoted name.
Check checkOwner(const QString& owner);

// "@LINK" or nothing. The link must have passed checkLink.
QString linkSuffix(const QString& link);

// ---- Dictionary statements --------------------------------------------------------------------------

QString ownersSql();
QString linksSql();
QString tableSearchSql(const QString& link);  // binds :upor, :tabela (LIKE patterns)
QString columnSearchSql(const QString& link); // binds :upor, :tabela, :kolona
// The Columns tab, ordered by one of sortColumns(); an unknown sort column falls back to Column_id.
QString tabColSql(const QString& link, const QString& sortColumn);
QStringList sortColumns(); // "Column_name", "Column_id", "Data_length", "Data_type", "Nullable"
QString indexSql(const QString& link);
QString indexColumnsSql(const QString& link);
QString constraintSql(const QString& link);
QString triggerSql(const QString& link);
// The view search with the business system's text function, and the fallback by owner alone.
QString viewSearchSql(bool materialized);
QString viewFallbackSql(bool materialized);

// What the browser reads when it opens: every user, the database links with their users, and whether the
// business system's view search by text exists on the server. Throws OraError, except for the view search,
// whose failure means it is missing.
struct BrowserStart {
    QStringList users;
    QStringList links;
    QStringList linkUsers; // the user of each link
    bool viewSearch = true;
};
BrowserStart readBrowserStart(db::Session& s);

// The views (or materialized views) of `owner`: by text through the view search (owner as a prefix, an empty
// search standing for all), or, without it, every view of the owner. Rows of owner, name and text. Throws
// OraError.
std::vector<QStringList> readViews(db::Session& s, bool viewSearch, bool materialized, const QString& owner,
                                   const QString& search);

// ---- Rows as plain data -----------------------------------------------------------------------------

struct ColumnRow {
    QString name, type, length, precision, nullable, comment, columnId, defaultValue;
};
struct IndexRow {
    QString owner, name;
    QString columns; // in position order, joined by ", "
};
struct ConstraintRow {
    QString name, value, kind, status;
};
struct TriggerRow {
    QString name, status, type, event, referencing, whenClause, description, body;
};
struct TableRow {
    QString owner, table, tablespace;
};

struct ColumnSearchRow {
    QString owner, table, column, type, length, precision, nullable, defaultValue;
};

// Each read throws OraError.
std::vector<ColumnSearchRow> searchColumns(db::Session& s, const QString& link, const QString& owner,
                                           const QString& tablePrefix, const QString& columnPrefix);
std::vector<TableRow> searchTables(db::Session& s, const QString& link, const QString& ownerPrefix,
                                   const QString& tablePrefix);
std::vector<ColumnRow> readColumns(db::Session& s, const QString& link, const QString& owner,
                                   const QString& table, const QString& sortColumn);
std::vector<IndexRow> readIndexes(db::Session& s, const QString& link, const QString& owner,
                                  const QString& table);
std::vector<TriggerRow> readTriggers(db::Session& s, const QString& link, const QString& owner,
                                     const QString& table);

// One row of the constraint statement: a constraint with one of its columns.
struct ConstraintColumn {
    QString name, validated, type, rConstraint, searchCondition, status, column;
};
// Value, kind and status per constraint; the rows of a primary key fold into its first row.
std::vector<ConstraintRow> constraintRows(const std::vector<ConstraintColumn>& rows);
std::vector<ConstraintRow> readConstraints(db::Session& s, const QString& link, const QString& owner,
                                           const QString& table);

// ---- The data tab -----------------------------------------------------------------------------------

// The row query of a table: the marked columns (all when none), locally with the row id under the alias XX
// (a line break after every seventh name), over a link without it.
QString dataSelect(const QString& owner, const QString& table, const QString& link,
                   const QStringList& marked);
// The select text with the filter after it on a line of its own; the filter alone when empty is left out.
QString dataQuery(const QString& select, const QString& filter);
// The filter in capitals except inside single-quoted literals and double-quoted names.
QString upperFilter(const QString& filter);
// The message of a row query the server refused.
QString dataErrorMessage(const QString& sql, const db::OraError& e);
// Whether a type is one of the large-object types the row query cannot always read.
bool isLobType(const QString& type);

// A click on a column title of the data grid: either the filter grows by that column, or the cell memo is
// to be shown for it.
struct TitleClick {
    bool extendFilter = false;
    QString filter; // the new filter when extendFilter
};
TitleClick titleClick(const QString& filter, const QString& fieldName);

// ---- Single actions ---------------------------------------------------------------------------------

QString dropConstraintSql(const QString& owner, const QString& table, const QString& constraint);
// `enable` true: "enable", false: "disable".
QString switchConstraintSql(const QString& owner, const QString& table, const QString& constraint,
                            bool enable);
QString dropIndexSql(const QString& owner, const QString& index);
QString switchTriggerSql(const QString& owner, const QString& trigger, bool enable);

} // namespace vexa::structure
