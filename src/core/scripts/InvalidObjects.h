#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::scripts {

// Stored PL/SQL objects and views of one owner: the invalid list, their state, recompiling one or all in a
// dependency-friendly order, and dropping one. Owner names typed by a person are checked as identifiers and
// refused when they fail; names read from the dictionary are quoted before they go into DDL.

enum class ObjectOrder { Poz, Type, Name, LastModification };

// The eleven lines of the object list, the last one chosen by the order.
QStringList objectListSql(ObjectOrder order);

// Opens the object list: all objects or only invalid ones, names matching `namePattern` (LIKE; "%" for all).
// Columns OBJECT_NAME, OBJECT_TYPE (padded with five blanks), STATUS, LAST_MODIFICATION, TIMESTAMP, POZ.
// Throws OraError.
void openObjectList(db::Query& query, const QString& owner, bool all, const QString& namePattern,
                    ObjectOrder order);

struct DbObject {
    QString name;
    QString type; // without the padding: "PACKAGE BODY", "VIEW", ...
    QString status;
};

std::vector<DbObject> readObjects(db::Query& query);

// "ALTER PACKAGE "O"."N" COMPILE PACKAGE", "... COMPILE BODY", "ALTER VIEW "O"."N" COMPILE ".
// Empty when the owner fails the identifier check, the type is not one of the six listed, or the name is
// empty.
QString compileStatement(const QString& owner, const DbObject& object);
QString dropStatement(const QString& owner, const DbObject& object);

// A typed owner name: empty when it is acceptable, else the message that refuses it.
QString checkOwner(const QString& owner);

// The six kinds of stored object the window lists, compiles and drops.
bool isListedObjectType(const QString& type);

// The still-invalid check after a compile: a row when the object of that owner, name and listed type is
// invalid. Binds :lastnik, :ime, :tip.
QStringList checkInvalidSql();

// The compile errors of one owner (all_errors), bind :lastnik. Throws OraError.
QStringList errorListSql();
void openErrorList(db::Query& query, const QString& owner);

// Drops the object; empty on success, else the Oracle message (or the refusal of the owner or type).
QString dropObject(db::Session& session, const QString& owner, const DbObject& object);

struct CompileOutcome {
    bool ok = true;            // the ALTER ran without an Oracle error
    bool stillInvalid = false; // it ran but the object is still invalid (errors in its code)
    QString error;             // the Oracle error message when !ok
};

CompileOutcome compileObject(db::Session& session, const QString& owner, const DbObject& object);

struct CompileAllResult {
    int compiled = 0;
    QStringList errors;       // "OWNER.NAME TYPE: message" of the compiles that raised an Oracle error
    QStringList stillInvalid; // "NAME TYPE" of objects that stayed invalid
    bool cancelled = false;
};

// Compiles the given objects in their order; `cancel` is read before each object. `each` (optional) is
// called after every object.
CompileAllResult compileAll(db::Session& session, const QString& owner, const std::vector<DbObject>& objects,
                            const std::atomic<bool>& cancel,
                            const std::function<void(const DbObject&, const CompileOutcome&)>& each = {});

// The batch command ERRORS without a window: the invalid list of the owner, then up to three compile-all
// passes, each only while the list is not empty. Errors are collected, never shown.
struct RecompileResult {
    bool ok = false;               // the invalid list is empty at the end
    std::vector<DbObject> invalid; // what is still invalid
    QStringList errors;            // compile errors met on the way, and a refused owner or failed query
    int passes = 0;
};
RecompileResult recompileOwner(db::Session& session, const QString& owner);

// The ERRORS command's failure message, the same for every host: what is still invalid ("NAME TYPE", ...),
// then the errors met on the way, one a line. Empty when the recompile succeeded.
QString recompileFailureMessage(const QString& owner, const RecompileResult& result);

} // namespace vexa::scripts
