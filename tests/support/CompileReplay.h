#pragma once

// What the test instance answers to a PL/SQL compile: the server's time and the dictionary's error rows.

#include "core/db/replay/ReplayBackend.h"

#include <QDateTime>
#include <vector>

namespace vexa::testing {

inline const QString kCompileTimeSql = QStringLiteral("select  sysdate cas from dual");

inline QDateTime compileNow()
{
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0));
}

inline db::ResultSet serverTime()
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("CAS"), db::ColumnType::Date}};
    rs.rows.push_back({db::Value::date(compileNow())});
    return rs;
}

struct ErrRow {
    const char* object;
    int line;
    int position;
    const char* text;
    int ddlMinute = 0; // last_ddl_time, minutes after compileNow()
};

inline db::ResultSet errorRows(const std::vector<ErrRow>& rows)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("OBJECT")},
                  {QStringLiteral("LINE"), db::ColumnType::Number},
                  {QStringLiteral("POSITION"), db::ColumnType::Number},
                  {QStringLiteral("TEXT")},
                  {QStringLiteral("LAST_DDL_TIME"), db::ColumnType::Date}};
    for (const ErrRow& r : rows)
        rs.rows.push_back({db::Value::text(QString::fromUtf8(r.object)), db::Value::integer(r.line),
                           db::Value::integer(r.position), db::Value::text(QString::fromUtf8(r.text)),
                           db::Value::date(compileNow().addSecs(r.ddlMinute * 60))});
    return rs;
}

} // namespace vexa::testing
