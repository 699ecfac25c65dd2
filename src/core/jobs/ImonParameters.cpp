/*
 * Reads and writes chosen columns of the VEXA_UTIL.IMON_PARAM row. Column names go into the SQL
 * text as they are, so both functions first pass them through known(), which admits only names
 * from the two fixed lists. Values and the ROWID are always bound.
 */
#include "core/jobs/ImonParameters.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::jobs {

namespace {

// Every name must be in one of the two lists. An empty list is refused too, since it would leave
// an empty select or set.
bool known(const QStringList& columns)
{
    for (const QString& c : columns) {
        if (!tableLengthColumns().contains(c) && !monitorColumns().contains(c))
            return false;
    }
    return !columns.isEmpty();
}

} // namespace

const QStringList& tableLengthColumns()
{
    static const QStringList columns = {QStringLiteral("DT_OWNERS"),   QStringLiteral("DT_DAY"),
                                        QStringLiteral("DT_TIMEFROM"), QStringLiteral("DT_TIMETO"),
                                        QStringLiteral("DT_RECORDS"),  QStringLiteral("DT_VIEW_TABLES")};
    return columns;
}

const QStringList& monitorColumns()
{
    static const QStringList columns = {QStringLiteral("TS_TABLESPACES"), QStringLiteral("TS_MALAMEJA"),
                                        QStringLiteral("TS_VELIKAMEJA")};
    return columns;
}

ImonRow readImonRow(db::Session& session, const QStringList& columns)
{
    ImonRow row;
    if (!known(columns))
        return row;
    db::Query q(session);
    q.setSql(QStringLiteral("select rowid, ") + columns.join(QStringLiteral(", ")) +
             QStringLiteral(" from VEXA_UTIL.IMON_PARAM"));
    q.open();
    // Only the first row is read. The ROWID takes position 0, so column i is read at i + 1.
    if (q.eof())
        return row;
    row.found = true;
    row.rowId = q.value(0).toString();
    for (int i = 0; i < columns.size(); ++i)
        row.values << q.value(i + 1).toString();
    return row;
}

ImonChange writeImonRow(db::Session& session, const QStringList& columns, const ImonRow& row)
{
    ImonChange r;
    // The values must match the columns one for one, and a row that was never found has no ROWID
    // to write by.
    if (!known(columns) || row.values.size() != columns.size() || row.rowId.isEmpty()) {
        r.message = QCoreApplication::translate("vexa::jobs", "There is no parameter row to save.");
        return r;
    }
    QStringList sets;
    // For DT_DAY and DT_RECORDS this builds "DT_DAY=:v1, DT_RECORDS=:v2", which the binds below
    // fill.
    for (int i = 0; i < columns.size(); ++i)
        sets << columns.at(i) + QStringLiteral("=:v") + QString::number(i + 1);
    try {
        db::Statement st(session);
        st.setSql(QStringLiteral("update VEXA_UTIL.IMON_PARAM set ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" where rowid=:rid"));
        for (int i = 0; i < columns.size(); ++i)
            st.bind(QStringLiteral("v") + QString::number(i + 1), db::Value::text(row.values.at(i)));
        st.bind(QStringLiteral("rid"), db::Value::text(row.rowId));
        st.execute();
        session.commit();
    } catch (const db::OraError& e) {
        r.message = e.message();
        try {
            session.rollback();
        } catch (const db::OraError&) {
            // A lost session has rolled the change back already.
        }
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace vexa::jobs
