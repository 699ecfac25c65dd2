#pragma once

#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The one parameter row of VEXA_UTIL.IMON_PARAM that the table-length and monitor panels edit: read with
// its ROWID, written back by it with every value bound, and committed.
struct ImonRow {
    bool found = false;
    QString rowId;
    QStringList values; // in the order of the columns asked for
};

// The columns the panels edit; no other name reaches the statements.
const QStringList&
tableLengthColumns();                // DT_OWNERS, DT_DAY, DT_TIMEFROM, DT_TIMETO, DT_RECORDS, DT_VIEW_TABLES
const QStringList& monitorColumns(); // TS_TABLESPACES, TS_MALAMEJA, TS_VELIKAMEJA

ImonRow readImonRow(db::Session& session, const QStringList& columns); // throws OraError

struct ImonChange {
    bool ok = false;
    QString message;
};
// Writes the row found by its ROWID and commits; a failure is rolled back.
ImonChange writeImonRow(db::Session& session, const QStringList& columns, const ImonRow& row);

} // namespace vexa::jobs
