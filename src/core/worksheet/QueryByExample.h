#pragma once

// Query by example: criteria typed under the columns of a result become conditions on that result, and the
// same query runs again showing only the rows that match. The query itself is left as it is and becomes an
// inline view; the conditions name its columns as the server reported them. Every value typed is a bind
// variable and the operators come from a fixed list, so a criterion can never change what the statement does.
//
// The forms of one criterion (keywords in any case):
//   value            equal; a text with % or _ (unquoted) is a LIKE pattern
//   'value'          the text exactly as written between the quotes ('' is one quote)
//   = <> != < > <= >= value
//   [NOT] LIKE pattern
//   [NOT] IN (v1, v2, ...)
//   [NOT] BETWEEN v1 AND v2
//   NULL, IS NULL, NOT NULL, IS NOT NULL
// A date is written as the grid shows it; a date without a time of day compares with the day of the value.

#include "core/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vexa::db {
class Statement;
}

namespace vexa::worksheet {

struct QbeBind {
    QString name; // without the colon
    db::Value value;
};

struct QbeQuery {
    bool ok = false;
    QString error;              // why the criteria cannot be used (nothing is run), naming the column
    int column = -1;            // the column whose criterion was refused; -1 when none or the whole query
    QString sql;                // the statement to run: the query itself when no column has a criterion
    std::vector<QbeBind> binds; // the values of the conditions, in the order they appear
    QStringList conditions;     // one readable line per column with a criterion, values written out

    bool filtered() const { return !conditions.isEmpty(); }
};

// The query `baseSql` (a SELECT whose result has `columns`) restricted by `criteria` (one text per column,
// blank for none). `dateFormat` is the grid's date form (QDateTime::toString); dates are read in it, in its
// date part alone, or as yyyy-MM-dd [HH:mm[:ss]].
QbeQuery buildQueryByExample(const QString& baseSql, const QList<db::ColumnInfo>& columns,
                             const QStringList& criteria, const QString& dateFormat);

// Whether values of this type can carry a criterion (texts, numbers, dates, ROWIDs; not long or binary ones).
bool qbeSearchable(db::ColumnType type);

// Declares and sets the query's bind variables on the statement that runs it.
void bindQueryByExample(db::Statement& statement, const QbeQuery& query);

// The value of a typed number: an integer when it fits 64 bits, the exact decimal text otherwise. Blanks
// around it are ignored and "," is read as the decimal point; nothing when the text is not a number.
std::optional<db::Value> parseNumberText(const QString& text);

// The hint that lists the forms above, for the criteria cells.
QString qbeSyntaxHint();

} // namespace vexa::worksheet
