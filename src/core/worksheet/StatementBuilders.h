#pragma once

// The worksheet's two statement builders without a window: an anonymous block that calls a stored
// procedure, function or package subprogram with the values the user typed, and a SELECT built from a table,
// a choice of columns and per-column filters. Both only write text for the editor; nothing here runs it.

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::worksheet {

// ---- Call builder ------------------------------------------------------------------------------------

// One callable: a standalone procedure or function (empty package) or a subprogram of a package. The
// dictionary's own spelling is kept, so that a lookup never has to take a node's text apart again.
struct Callable {
    QString owner;
    QString package; // empty: standalone
    QString name;
    QString overload;   // all_arguments.overload; empty when the subprogram is not overloaded
    QString objectType; // PROCEDURE or FUNCTION for a standalone one

    // What the tree shows: "owner.NAME" for a standalone one (owner in lower case), "NAME" for a
    // subprogram under its package node.
    QString nodeText() const;
    // The name a call uses: "owner.NAME" or "owner.PACKAGE.NAME".
    QString callName() const;
};

struct PackageNode {
    QString owner;
    QString package;
    std::vector<Callable> subprograms; // one per overload
    // "owner.PACKAGE", owner in lower case.
    QString text() const;
};

struct CallableTree {
    std::vector<Callable> procedures;
    std::vector<Callable> functions;
    std::vector<PackageNode> packages;
};

// The statements of the tree and of the parameter grid, one line a line.
QStringList objectsSql();
QStringList packagesSql();
QStringList argumentsSql();

// Owners starting with `owner` and names starting with `filter` (the filter applies to a package's
// subprograms, not to the package). Throws db::OraError.
CallableTree readCallables(db::Session& session, const QString& owner, const QString& filter);

struct ParameterRow {
    QString name;     // empty: the result of a function
    QString dataType; // lower case, as the grid shows it
    QString inOut;
    QString value;
};

// The top-level arguments of one callable (its own overload only), in order; the one row of a subprogram
// without parameters is left out. Throws db::OraError.
std::vector<ParameterRow> readParameters(db::Session& session, const Callable& callable);

// The block that calls `callName` with the grid's rows: OUT parameters declared (with the typed value as
// their start value) and passed by name, a function's result printed through DBMS_OUTPUT. No rows: a call
// with "()". Lines end with LF.
QString callBlock(const QString& callName, const std::vector<ParameterRow>& rows);

// ---- Select builder ----------------------------------------------------------------------------------

QStringList tablesSql();
QStringList tableColumnsSql();

// Table names of owners like `owner` (upper-cased) and names starting with `filter` (upper-cased).
// Throws db::OraError.
QStringList readTableNames(db::Session& session, const QString& owner, const QString& filter);

struct ColumnRow {
    bool shown = false; // "+" in the grid
    QString name;
    QString dataType;
    QString length;
    QString precision;
    QString scale;
    QString nullable;
    QString defaultValue;
    QString filter; // typed by the user
};

// The columns of one table in their order. Throws db::OraError.
std::vector<ColumnRow> readColumns(db::Session& session, const QString& owner, const QString& table);

// The condition one filter makes, empty when the filter is empty: its own operator when it carries one,
// " like " with a "%", else "="; character values and dates become quoted literals with inner quotes doubled.
QString filterCondition(const QString& column, const QString& dataType, const QString& filter);

// Longest line of the select list.
constexpr int kSelectListWidth = 90;

// The statement for the editor, one line a line: "select ", the list, " from " + owner.table (+ " xxx" in
// the live form) and the where line when any filter is set.
QStringList selectStatement(const QString& owner, const QString& table, const std::vector<ColumnRow>& columns,
                            bool live);

} // namespace vexa::worksheet
