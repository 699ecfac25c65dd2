/*
 * Builds the SQL and bind values that the structure browser sends to the data dictionary, and
 * turns the returned rows into object lists and source lines. objectListBinds prepares the three
 * binds, and listObjects puts them into objectListSql. readSource takes one listed StoredObject
 * and runs either triggerSql, rebuilding the text through triggerSource, or sourceSql.
 * editableSource then works on the lines that readSource returned.
 */
#include "StructureBrowser.h"

#include "PlsqlParser.h"
#include "core/common/TextCodec.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

namespace vexa::plsql {

ObjectListBinds objectListBinds(const QString& owner, const QString& nameFilter, const QString& textFilter)
{
    ObjectListBinds b;
    // Owner and name are trimmed and upper-cased, but the text filter is only upper-cased, so its
    // blanks stay part of the search. Example: owner " hr ", name "emp" and text "select" give
    // upor "HR", objekt "EMP%" and filter "%SELECT%". Text "%abc" gives "%ABC%".
    b.upor = owner.trimmed().toUpper();
    b.objekt = nameFilter.trimmed().toUpper() + QLatin1Char('%');
    const QString text = textFilter.toUpper();
    // ALL satisfies the query's first OR branch, so no source is searched.
    if (text.isEmpty() || text == QLatin1String("%"))
        b.filter = QStringLiteral("ALL");
    else
        b.filter = (text.startsWith(QLatin1Char('%')) ? text : QLatin1Char('%') + text) + QLatin1Char('%');
    return b;
}

QStringList objectListSql()
{
    // With any filter other than ALL, the second branch requires object_type<>'TRIGGER', so
    // triggers are listed only without a text filter. Every other object needs at least one
    // all_source line whose upper-cased text is like the filter.
    return {
        QStringLiteral("select object_type,object_name,timestamp from all_objects"),
        QStringLiteral("where owner =:upor  and object_name like :objekt and "),
        QStringLiteral(" object_type in ('PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY','TRIGGER')"),
        QStringLiteral(" and ( :filter='ALL' or "),
        QStringLiteral("        object_type<>'TRIGGER' and   0<> (  select count(*) from  all_source"),
        QStringLiteral("                        where owner=:upor and name=all_objects.object_name and"),
        QStringLiteral(
            "                        type=all_objects.object_type and upper(text) like :filter) )"),
        QStringLiteral("order by object_type,object_name"),
    };
}

QStringList sourceSql()
{
    return {
        QStringLiteral("select text from all_source"),
        QStringLiteral("  where owner=:upor and name=:objekt and type=:tip"),
        QStringLiteral("order by line"),
    };
}

QStringList triggerSql()
{
    // By the trigger's own owner: a trigger on another schema's table is still found.
    return {
        QStringLiteral("select * from all_triggers"),
        QStringLiteral("where owner=:upor and trigger_name=:objekt"),
    };
}

std::vector<StoredObject> listObjects(db::Session& session, const ObjectListBinds& binds)
{
    db::Query q(session);
    q.setSql(objectListSql());
    q.bind(QStringLiteral("upor"), db::Value::text(binds.upor));
    q.bind(QStringLiteral("objekt"), db::Value::text(binds.objekt));
    q.bind(QStringLiteral("filter"), db::Value::text(binds.filter));
    q.open();
    std::vector<StoredObject> out;
    // Types are trimmed because readSource compares them exactly with "TRIGGER".
    for (; !q.eof(); q.next())
        out.push_back({q.field(QStringLiteral("OBJECT_TYPE")).toString().trimmed(),
                       q.field(QStringLiteral("OBJECT_NAME")).toString()});
    return out;
}

QStringList triggerSource(const QString& description, const QString& whenClause, const QString& body)
{
    QStringList lines =
        common::splitLines(QStringLiteral("CREATE OR REPLACE TRIGGER ") + description.trimmed());
    if (!whenClause.trimmed().isEmpty())
        lines << QStringLiteral("WHEN (") + whenClause.trimmed() + QLatin1Char(')');
    lines << common::splitLines(body);
    return lines;
}

QStringList readSource(db::Session& session, const QString& owner, const StoredObject& object)
{
    db::Query q(session);
    // A trigger is read as a single all_triggers row; when there is no row, the result is an empty
    // list.
    if (object.type == QLatin1String("TRIGGER")) {
        q.setSql(triggerSql());
        q.bind(QStringLiteral("upor"), db::Value::text(owner));
        q.bind(QStringLiteral("objekt"), db::Value::text(object.name));
        q.open();
        if (q.eof())
            return {};
        return triggerSource(q.field(QStringLiteral("DESCRIPTION")).toString(),
                             q.field(QStringLiteral("WHEN_CLAUSE")).toString(),
                             q.field(QStringLiteral("TRIGGER_BODY")).toString());
    }
    q.setSql(sourceSql());
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("objekt"), db::Value::text(object.name));
    q.bind(QStringLiteral("tip"), db::Value::text(object.type.toUpper()));
    q.setFetchSize(1000);
    q.open();
    QStringList lines;
    for (; !q.eof(); q.next()) {
        // Each row's line end is removed, \n first and then \r, so both "x\n" and "x\r\n" become
        // "x".
        QString line = q.value(0).toString();
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

QStringList editableSource(const QStringList& source, const QString& owner)
{
    QStringList lines = source;
    // Only the first line changes, and an empty source is returned empty.
    if (!lines.isEmpty())
        lines[0] = rewriteFirstLine(lines[0], owner);
    return lines;
}

} // namespace vexa::plsql
