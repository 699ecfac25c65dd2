/*
 * Lists one owner's stored PL/SQL objects and views from all_objects, builds ALTER ... COMPILE and
 * DROP statements for them, and runs those statements. Each statement builder and runner first
 * passes through refusal, which checks the owner as an unquoted name, the type against the six
 * listed and the name as non-empty, so a refused object never reaches the session. compileObject
 * runs the ALTER and then asks all_objects whether the object is still invalid. compileAll repeats
 * that over a list with a cancel flag and a callback, and recompileOwner runs compileAll up to
 * three times over a freshly read invalid list.
 */
#include "InvalidObjects.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::scripts {

namespace {

// Compared exactly against DbObject::type, which readObjects trims of the five-blank padding the
// list query appends; an untrimmed "VIEW     " would not match.
const QStringList& listedTypes()
{
    static const QStringList types = {QStringLiteral("FUNCTION"),     QStringLiteral("PACKAGE"),
                                      QStringLiteral("PACKAGE BODY"), QStringLiteral("PROCEDURE"),
                                      QStringLiteral("TRIGGER"),      QStringLiteral("VIEW")};
    return types;
}

// A dictionary name as a quoted identifier, so that whatever it holds stays one name.
QString quoted(const QString& name)
{
    QString inner = name;
    // Doubling each double quote keeps the text one identifier: A"B becomes "A""B".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Owners are typed without quotes, which Oracle reads in upper case; quoting must keep that meaning.
QString qualified(const QString& owner, const QString& name)
{
    // " scott " becomes "SCOTT", so qualified(" scott ", "X") gives "SCOTT"."X"; the object name
    // is kept in its case because it comes from the dictionary as stored.
    return quoted(owner.trimmed().toUpper()) + QLatin1Char('.') + quoted(name);
}

// Why an object cannot go into DDL, empty when it can.
QString refusal(const QString& owner, const DbObject& object)
{
    // The owner is checked first, then the type, then the name; only the first problem found is
    // returned.
    const QString ownerProblem = checkOwner(owner);
    if (!ownerProblem.isEmpty())
        return ownerProblem;
    if (!isListedObjectType(object.type))
        return QCoreApplication::translate("vexa::scripts::InvalidObjects",
                                           "\"%1\" is not a type of object that can be compiled or "
                                           "dropped here")
            .arg(object.type);
    if (object.name.isEmpty())
        return QCoreApplication::translate("vexa::scripts::InvalidObjects", "The object has no name");
    return {};
}

QString columnText(const db::Query& query, const QString& column)
{
    // A column missing from the result gives an empty string instead of a read at index -1.
    const int index = query.fieldIndex(column);
    return index < 0 ? QString() : query.value(index).toString();
}

QString describe(const QString& owner, const DbObject& object)
{
    // Used only for the readable error lines of compileAll, so nothing is quoted.
    return owner.trimmed().toUpper() + QLatin1Char('.') + object.name + QLatin1Char(' ') + object.type;
}

} // namespace

QStringList objectListSql(ObjectOrder order)
{
    // POZ is '@' for GETSEQUENCE, 'A' for package specs, 'B' for bodies and 'C' for the rest, so
    // ordering by Poz puts GETSEQUENCE first, then specs before bodies. LAST_MODIFICATION
    // rearranges the dictionary's year-month-day timestamp text by position into day.month.year
    // and hour:minute.
    QStringList lines = {
        QStringLiteral(
            "select substr(object_name,1,40) object_name,object_type||'     ' object_type,status,"),
        QStringLiteral(
            "          substr(timestamp,9,2)||'.'||substr(timestamp,6,2)||'.'||substr(timestamp,1,4)"
            "||'  '||substr(timestamp,12,5)||"),
        QStringLiteral("           '                ' last_modification ,timestamp,"),
        QStringLiteral("          decode(object_Name,'GETSEQUENCE','@',"),
        QStringLiteral("          decode(object_type,'PACKAGE','A',"),
        QStringLiteral("          decode(object_type,'PACKAGE BODY','B','C'))) poz"),
        QStringLiteral("from all_objects"),
        QStringLiteral("where  owner=:lastnik and "),
        QStringLiteral(
            "   (:stat like 'ALL' or status='INVALID' )  and (:ime is null  or object_name like :ime) "
            "and "),
        QStringLiteral(
            "    object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')"),
        QString(),
    };
    // lines[10] is the empty eleventh line, and each case replaces it with its order by clause.
    switch (order) {
    case ObjectOrder::Poz:
        lines[10] = QStringLiteral("order by Poz,object_type,object_name");
        break;
    case ObjectOrder::Type:
        lines[10] = QStringLiteral("order by object_type,object_name");
        break;
    case ObjectOrder::Name:
        lines[10] = QStringLiteral("order by object_name");
        break;
    case ObjectOrder::LastModification:
        lines[10] = QStringLiteral("order by timestamp desc");
        break;
    }
    return lines;
}

void openObjectList(db::Query& query, const QString& owner, bool all, const QString& namePattern,
                    ObjectOrder order)
{
    // Closing and deleting the old binds first lets one query object be reopened for each refresh
    // with a different order or filter.
    query.close();
    query.setSql(objectListSql(order));
    query.deleteVariables();
    query.declareVariable(QStringLiteral("lastnik"), db::BindType::Text);
    query.declareVariable(QStringLiteral("stat"), db::BindType::Text);
    query.declareVariable(QStringLiteral("ime"), db::BindType::Text);
    query.setVariable(QStringLiteral("lastnik"), db::Value::text(owner));
    // With 'ALL' the LIKE is true and every status passes; with 'INVALID' the LIKE fails, so only
    // rows with status='INVALID' are returned.
    query.setVariable(QStringLiteral("stat"),
                      db::Value::text(all ? QStringLiteral("ALL") : QStringLiteral("INVALID")));
    query.setVariable(QStringLiteral("ime"), db::Value::text(namePattern));
    query.open();
}

std::vector<DbObject> readObjects(db::Query& query)
{
    std::vector<DbObject> out;
    // A closed query gives an empty vector; the query is left at eof for the caller to close.
    for (; query.isOpen() && !query.eof(); query.next()) {
        DbObject o;
        o.name = columnText(query, QStringLiteral("OBJECT_NAME"));
        o.type = columnText(query, QStringLiteral("OBJECT_TYPE")).trimmed();
        o.status = columnText(query, QStringLiteral("STATUS"));
        out.push_back(o);
    }
    return out;
}

QString checkOwner(const QString& owner)
{
    // Checked after trimming and upper-casing, as Oracle reads an unquoted name, but the message
    // shows the owner as typed.
    const QString name = owner.trimmed().toUpper();
    if (common::isUnquotedName(name))
        return {};
    return common::invalidNameMessage(QCoreApplication::translate("vexa::scripts::InvalidObjects", "Owner"),
                                      owner);
}

bool isListedObjectType(const QString& type)
{
    return listedTypes().contains(type);
}

QString compileStatement(const QString& owner, const DbObject& object)
{
    // Gives an empty string on refusal; compileObject and compileAll check the refusal themselves
    // before they use this builder.
    if (!refusal(owner, object).isEmpty())
        return {};
    QString type = object.type;
    QString kind;
    // "PACKAGE" gives ALTER PACKAGE ... COMPILE PACKAGE and "PACKAGE BODY" gives ALTER PACKAGE ...
    // COMPILE BODY; the other types leave kind empty, so the statement ends in "COMPILE ".
    if (type.startsWith(QLatin1String("PACKAGE"))) {
        kind = type == QLatin1String("PACKAGE") ? QStringLiteral("PACKAGE") : QStringLiteral("BODY");
        type = QStringLiteral("PACKAGE");
    }
    return QStringLiteral("ALTER ") + type + QLatin1Char(' ') + qualified(owner, object.name) +
           QStringLiteral(" COMPILE ") + kind;
}

QString dropStatement(const QString& owner, const DbObject& object)
{
    if (!refusal(owner, object).isEmpty())
        return {};
    // The type goes in as written, and after refusal it can only be one of the six listed types.
    return QStringLiteral("DROP ") + object.type + QLatin1Char(' ') + qualified(owner, object.name);
}

QStringList checkInvalidSql()
{
    return {QStringLiteral("select object_name from all_objects"),
            QStringLiteral("where owner=:lastnik and object_name=:ime and object_type=:tip and "
                           "status='INVALID'")};
}

QStringList errorListSql()
{
    return {QStringLiteral("select * from all_errors where owner=:lastnik"),
            QStringLiteral(" order by name,sequence")};
}

void openErrorList(db::Query& query, const QString& owner)
{
    query.close();
    query.setSql(errorListSql());
    query.deleteVariables();
    query.declareVariable(QStringLiteral("lastnik"), db::BindType::Text);
    query.setVariable(QStringLiteral("lastnik"), db::Value::text(owner));
    query.open();
}

CompileOutcome compileObject(db::Session& session, const QString& owner, const DbObject& object)
{
    CompileOutcome outcome;
    // A refused object gives ok false with the refusal as its error, and the session is not used.
    const QString refused = refusal(owner, object);
    if (!refused.isEmpty()) {
        outcome.ok = false;
        outcome.error = refused;
        return outcome;
    }
    try {
        db::Statement quExecute(session);
        quExecute.setSql(compileStatement(owner, object));
        // A compile with errors in the code succeeds with a warning; only the dictionary says it failed.
        quExecute.execute();

        db::Query quCheckInvalid(session);
        quCheckInvalid.setSql(checkInvalidSql());
        quCheckInvalid.declareVariable(QStringLiteral("lastnik"), db::BindType::Text);
        quCheckInvalid.declareVariable(QStringLiteral("ime"), db::BindType::Text);
        quCheckInvalid.declareVariable(QStringLiteral("tip"), db::BindType::Text);
        // The dictionary holds owners in upper case, so the owner is bound trimmed and
        // upper-cased, as qualified writes it; name and type are bound as read.
        quCheckInvalid.setVariable(QStringLiteral("lastnik"), db::Value::text(owner.trimmed().toUpper()));
        quCheckInvalid.setVariable(QStringLiteral("ime"), db::Value::text(object.name));
        quCheckInvalid.setVariable(QStringLiteral("tip"), db::Value::text(object.type));
        quCheckInvalid.open();
        // Any row means still invalid, so a compile with errors in the code gives ok true and
        // stillInvalid true.
        outcome.stillInvalid = !quCheckInvalid.eof();
    } catch (const db::OraError& e) {
        outcome.ok = false;
        outcome.error = e.message();
    }
    return outcome;
}

QString dropObject(db::Session& session, const QString& owner, const DbObject& object)
{
    const QString refused = refusal(owner, object);
    if (!refused.isEmpty())
        return refused;
    try {
        db::Statement quDyn(session);
        quDyn.setSql(dropStatement(owner, object));
        quDyn.execute();
    } catch (const db::OraError& e) {
        return e.message();
    }
    return {};
}

CompileAllResult compileAll(db::Session& session, const QString& owner, const std::vector<DbObject>& objects,
                            const std::atomic<bool>& cancel,
                            const std::function<void(const DbObject&, const CompileOutcome&)>& each)
{
    CompileAllResult result;
    // An empty list returns zero compiled without checking the owner.
    if (objects.empty())
        return result;
    const QString refused = checkOwner(owner);
    if (!refused.isEmpty()) {
        result.errors << refused;
        return result;
    }
    for (const DbObject& object : objects) {
        // Read before each object, so an object already started always finishes; cancelled is set
        // only while objects remain.
        if (cancel.load()) {
            result.cancelled = true;
            break;
        }
        const CompileOutcome outcome = compileObject(session, owner, object);
        // Counts every attempt, failed ones included.
        ++result.compiled;
        if (!outcome.ok)
            result.errors << describe(owner, object) + QStringLiteral(": ") + outcome.error;
        if (outcome.stillInvalid)
            result.stillInvalid << object.name + QLatin1Char(' ') + object.type;
        if (each)
            each(object, outcome);
        // Every later call would fail the same way; the messages would only repeat it.
        if (!outcome.ok && !session.isConnected())
            break;
    }
    return result;
}

RecompileResult recompileOwner(db::Session& session, const QString& owner)
{
    RecompileResult result;
    const QString refused = checkOwner(owner);
    if (!refused.isEmpty()) {
        result.errors << refused;
        return result;
    }
    const QString name = owner.trimmed().toUpper();
    // A flag that is never set: this run cannot be cancelled.
    const std::atomic<bool> never{false};
    try {
        db::Query quInvalid(session);
        const auto listInvalid = [&] {
            // Only invalid objects, every name, in Poz order so that specs compile before their
            // bodies.
            openObjectList(quInvalid, name, false, QStringLiteral("%"), ObjectOrder::Poz);
            result.invalid = readObjects(quInvalid);
            quInvalid.close();
        };
        listInvalid();
        // Compiling one object can make others valid or invalid, so the list is read again after
        // each pass. For example, with five invalid and two left after pass one, pass two compiles
        // those two; after the third pass whatever remains makes ok false.
        while (result.passes < 3 && !result.invalid.empty()) {
            ++result.passes;
            const CompileAllResult pass = compileAll(session, name, result.invalid, never);
            // Errors pile up across passes, so an object that fails each time is listed once per
            // pass.
            result.errors << pass.errors;
            listInvalid();
        }
        result.ok = result.invalid.empty();
    } catch (const db::OraError& e) {
        result.ok = false;
        result.errors << e.message();
    }
    return result;
}

QString recompileFailureMessage(const QString& owner, const RecompileResult& result)
{
    if (result.ok)
        return QString();
    QStringList still;
    for (const DbObject& o : result.invalid)
        still << o.name + QLatin1Char(' ') + o.type;
    // The runner's own words for the owner, so that both hosts report the command alike.
    const QString head = QCoreApplication::translate("vexa::batch::Batch", "Invalid objects remain in %1")
                             .arg(owner.toUpper());
    // For owner "scott" with A VIEW and B PACKAGE left: "Invalid objects remain in SCOTT: A VIEW,
    // B PACKAGE" before translation, then each error on its own CRLF line.
    QString message = still.isEmpty() ? head : head + QStringLiteral(": ") + still.join(QStringLiteral(", "));
    if (!result.errors.isEmpty())
        message += QStringLiteral("\r\n") + result.errors.join(QStringLiteral("\r\n"));
    return message;
}

} // namespace vexa::scripts
