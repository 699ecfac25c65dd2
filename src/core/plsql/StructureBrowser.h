#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::plsql {

// The stored code of one owner as the structure browser lists and shows it.

// The bind values of the object list: the name filter upper-cased with "%" after it; the text filter as
// "%TEXT%" (a line containing it), or "ALL" when it is empty or "%".
struct ObjectListBinds {
    QString upor;
    QString objekt;
    QString filter;
};
ObjectListBinds objectListBinds(const QString& owner, const QString& nameFilter, const QString& textFilter);

QStringList objectListSql();
QStringList sourceSql();
QStringList triggerSql();

struct StoredObject {
    QString type; // "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY" or "TRIGGER"
    QString name;
};

// The objects of `owner` that pass the filters, ordered by type and name. Throws OraError.
std::vector<StoredObject> listObjects(db::Session& session, const ObjectListBinds& binds);
// The stored source of an object, one entry per line without its line end; a trigger's is rebuilt from
// its description, WHEN clause and body. Throws OraError.
QStringList readSource(db::Session& session, const QString& owner, const StoredObject& object);

// "CREATE OR REPLACE TRIGGER" + the description, its WHEN clause as "WHEN (...)", then the body.
QStringList triggerSource(const QString& description, const QString& whenClause, const QString& body);

// A stored source made ready to compile in the editor: its first line rewritten for `owner`.
QStringList editableSource(const QStringList& source, const QString& owner);

} // namespace vexa::plsql
