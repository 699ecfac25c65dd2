#pragma once

#include "core/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// ---- Dates typed into the panels' boxes ----

// "D.M.YYYY" or "DD.MM.YYYY"; nothing for any other text.
std::optional<QDate> parseBoxDate(const QString& text);
// "DD.MM.YYYY HH:MI" (seconds allowed); nothing for any other text.
std::optional<QDateTime> parseBoxDateTime(const QString& text);

// ---- Monitor ----

// The monitor job's first run: the next five-minute boundary after `now` (10:10 gives 10:15, 10:15 gives
// 10:20, 10:56 gives 11:00); after 23:55 it is 00:00 of the next day.
QDateTime monitorFirstRun(const QDateTime& now);
// "DD.MM.YYYY HH:MI", as the start statement binds it.
QString monitorStartText(const QDateTime& firstRun);

// The long-query list ordered by one of the fixed columns ("QU", "executions", "rowsperexec", "buffergets",
// "rowsprocessed"; anything else orders by QU). The condition is bound as :cond, in capitals.
QString longQueriesSql(const QString& ordering);

// The warning list: the type ("*" for every type) and the date (empty for none) are bound, never spliced.
struct WarningFilter {
    QString type = QStringLiteral("*");
    bool withDeleted = false;
    std::optional<QDate> from;
};
struct BoundStatement {
    QString sql;
    std::vector<std::pair<QString, db::Value>> binds; // name (without colon) and value
};
BoundStatement warningsStatement(const WarningFilter& filter);

// ---- Table lengths ----

enum class LengthMode {
    AllTables,  // the table box holds "*"
    Predefined, // "X": the parameter row's list of tables
    Single,     // any other text: the tables whose names contain it
};
LengthMode lengthMode(const QString& tableBox);

struct LengthSample {
    qint64 measurement = 0;
    QString table;
    qint64 records = 0;
    QString recordsText; // as the server formatted it
};

// One line of the overview: Tabela, Vseh zapisov, Vseh tednov, Novih zapisov, Povprečno na teden. A line
// with every field empty separates the last table's rows from its summary in single-table mode.
struct LengthLine {
    QString table, records, weeks, increase, average;
    bool operator==(const LengthLine&) const = default;
};

// The overview of samples ordered by table and measurement, the first sample of each table being the last
// measurement before the range. In single-table mode every later measurement is listed with its position and
// increase before the table's summary; summaries of the summary modes (and the last table's in every mode)
// are listed only when their increase reaches `threshold`. A table with one sample has no weeks and no
// average.
std::vector<LengthLine> tableLengthLines(const std::vector<LengthSample>& samples, LengthMode mode,
                                         qint64 threshold);

// Reads the samples between the last measurement before `from` and the last one up to `to`. `tables` is the
// predefined list in the summary modes and the table box otherwise. Throws OraError.
std::vector<LengthSample> readTableLengths(db::Session& session, const QDate& from, const QDate& to,
                                           LengthMode mode, const QString& tables);

} // namespace vexa::jobs
