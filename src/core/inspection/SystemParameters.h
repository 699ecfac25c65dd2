#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vexa::db {
class Session;
class Query;
} // namespace vexa::db

namespace vexa::inspection {

// The partner under which the parameter definitions are kept.
inline constexpr const char* kSetupPartner = "SETUP";
// What a new definition gets as its last change: the vendor's marker and a fixed date.
inline constexpr const char* kDefinitionUser = "ZEP";
inline QDate definitionDate()
{
    return QDate(2011, 1, 1);
}

// Checks one value against its definition: `type` C, N or D (the first letter counts), `allowed` a comma
// list (empty: any value), `dateFormat` the setting's Oracle-style date format. An empty value passes.
// Returns the message to show, or nothing when the value passes.
std::optional<QString> checkParameterValue(const QString& type, const QString& allowed, const QString& value,
                                           const QString& dateFormat);

// The Qt date format of an Oracle-style one ("DD.MM.YYYY" -> "dd.MM.yyyy").
QString qtDateFormat(const QString& oracleFormat);

// The parameter list of `partner` whose names are like `pattern` (editable: it carries the ROWID).
QString parameterListSql();
void prepareParameterList(db::Query& q, const QString& partner, const QString& pattern);

struct PartnerSyncResult {
    bool ok = false;
    QString message;
    int inserted = 0;
    int updated = 0;
};

// Brings `partner` up to date with the definitions: a missing parameter is inserted, one whose type,
// allowed values or entry definition differ is updated. All or nothing: a failure rolls back to the
// point before the first change and commits nothing; success commits.
PartnerSyncResult syncPartner(db::Session& session, const QString& partner);

} // namespace vexa::inspection
