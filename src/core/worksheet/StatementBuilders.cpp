/*
 * Builds SQL and PL/SQL text for two worksheet helpers from Oracle dictionary rows. For callables,
 * readCallables lists standalone procedures and functions plus package subprograms per overload,
 * readParameters fetches one callable's top-level arguments, and callBlock turns them into an
 * anonymous block that declares OUT variables and prints a function's result with dbms_output. For
 * tables, readTableNames and readColumns supply the column rows, filterCondition turns each
 * column's filter text into a WHERE term, and selectStatement assembles the statement, wrapping
 * the select list at kSelectListWidth. Shared helpers classify dictionary type names and quote
 * literals and names the same way for both paths.
 */
#include "StatementBuilders.h"

#include "core/common/OracleNames.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/Value.h"

namespace vexa::worksheet {

namespace {

const QString kNl = QStringLiteral("\n");

QString text(const db::Query& q, const char* column)
{
    return q.field(QLatin1String(column)).toString();
}

// A dictionary name as a DBA would type it in a generated statement: plain names in lower case, names that
// need quotes quoted in their own spelling.
QString lowerName(const QString& name)
{
    const QString sql = common::sqlName(name);
    // An unchanged result from sqlName is taken to mean the name needs no quotes, so e.g. EMP
    // becomes emp, while a name that sqlName changes keeps that returned spelling.
    return sql == name ? name.toLower() : sql;
}

QString literal(const QString& value)
{
    QString inner = value;
    // Single quotes are doubled, e.g. O'Brien becomes 'O''Brien'.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString dateLiteral(const QString& value)
{
    // Values are read by the server in day.month.year order, as the format mask fixes.
    return QStringLiteral("to_date(") + literal(value) + QStringLiteral(",'DD.MM.YYYY')");
}

bool hasChar(const QString& type)
{
    // This is a substring test, so VARCHAR2, NCHAR and CHAR all count as character types.
    return type.contains(QLatin1String("CHAR"), Qt::CaseInsensitive);
}

bool isBoolean(const QString& type)
{
    return type.compare(QLatin1String("PL/SQL BOOLEAN"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0;
}

bool isDate(const QString& type)
{
    return type.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0;
}

bool isNumeric(const QString& type)
{
    static const QStringList numeric = {
        QStringLiteral("NUMBER"),         QStringLiteral("INTEGER"),         QStringLiteral("FLOAT"),
        QStringLiteral("BINARY_INTEGER"), QStringLiteral("PLS_INTEGER"),     QStringLiteral("BINARY_FLOAT"),
        QStringLiteral("BINARY_DOUBLE"),  QStringLiteral("DECIMAL"),         QStringLiteral("SMALLINT"),
        QStringLiteral("NATURAL"),        QStringLiteral("NATURALN"),        QStringLiteral("POSITIVE"),
        QStringLiteral("POSITIVEN"),      QStringLiteral("SIGNTYPE"),        QStringLiteral("SIMPLE_INTEGER"),
        QStringLiteral("REAL"),           QStringLiteral("DOUBLE PRECISION")};
    // The type is trimmed and upper-cased first, so the lower-case types that readParameters
    // stores still match.
    return numeric.contains(type.trimmed().toUpper());
}

bool isOut(const ParameterRow& row)
{
    // Any in_out text containing OUT counts, so IN/OUT parameters are declared too.
    return row.inOut.contains(QLatin1String("OUT"), Qt::CaseInsensitive);
}

// "  P type :=start;" for an OUT parameter, the typed value as its start value.
QString declaration(const ParameterRow& row)
{
    // VARCHAR is tested before the wider CHAR test, so varchar2 gets a (200) length while char
    // keeps its bare type; e.g. P, varchar2 and value x give "  P varchar2(200):='x' ;". An empty
    // value starts numeric types at 0 and booleans, dates and other types at NULL; any other value
    // is inserted as typed.
    const QString& type = row.dataType;
    QString decl;
    if (type.contains(QLatin1String("VARCHAR"), Qt::CaseInsensitive))
        decl = type + QStringLiteral("(200):=") + literal(row.value) + QLatin1Char(' ');
    else if (hasChar(type))
        decl = type + QStringLiteral(" :=") + literal(row.value);
    else if (isBoolean(type))
        decl = QStringLiteral("BOOLEAN :=") + (row.value.isEmpty() ? QStringLiteral("NULL") : row.value);
    else if (isDate(type))
        decl = type + QStringLiteral(" :=") +
               (row.value.isEmpty() ? QStringLiteral("NULL") : dateLiteral(row.value));
    else if (row.value.isEmpty())
        decl = type + (isNumeric(type) ? QStringLiteral(" :=0") : QStringLiteral(" :=NULL"));
    else
        decl = type + QStringLiteral(" :=") + row.value;
    return QStringLiteral("  ") + row.name + QLatin1Char(' ') + decl + QLatin1Char(';') + kNl;
}

QString argumentValue(const ParameterRow& row)
{
    // An OUT argument passes the variable declared under its own name instead of a value.
    if (isOut(row))
        return row.name;
    // Character values are quoted even when empty, giving ''; other empty values become NULL,
    // dates go through to_date, and anything else is inserted verbatim.
    if (hasChar(row.dataType))
        return literal(row.value);
    if (row.value.isEmpty())
        return QStringLiteral("NULL");
    if (isDate(row.dataType))
        return dateLiteral(row.value);
    return row.value;
}

// The filter's own comparison at its start (">=", "<>", "=" ...) and what follows it.
std::pair<QString, QString> splitOperator(const QString& filter)
{
    const QString trimmed = filter.trimmed();
    int i = 0;
    // Collects the leading run of <, >, = and ! characters, e.g. " <> 'abc' " gives the operator
    // <> and the value abc.
    while (i < trimmed.size() && QStringLiteral("<>=!").contains(trimmed[i]))
        ++i;
    QString rest = trimmed.mid(i).trimmed();
    // A value the user quoted himself is the same value.
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('\'')) && rest.endsWith(QLatin1Char('\'')))
        rest = rest.mid(1, rest.size() - 2);
    return {trimmed.left(i), rest};
}

} // namespace

QString Callable::nodeText() const
{
    // A package subprogram's node sits under its package's node, so it shows only its own name; a
    // standalone callable shows owner.name.
    if (!package.isEmpty())
        return common::sqlName(name);
    return lowerName(owner) + QLatin1Char('.') + common::sqlName(name);
}

QString Callable::callName() const
{
    // A package subprogram is called as owner.package.name.
    if (package.isEmpty())
        return nodeText();
    return lowerName(owner) + QLatin1Char('.') + common::sqlName(package) + QLatin1Char('.') +
           common::sqlName(name);
}

QString PackageNode::text() const
{
    return lowerName(owner) + QLatin1Char('.') + common::sqlName(package);
}

QStringList objectsSql()
{
    return {QStringLiteral("select owner,object_type,object_name,timestamp from all_objects"),
            QStringLiteral("where owner like :upor  and object_name like :objekt and "),
            QStringLiteral(" object_type in ('PROCEDURE','FUNCTION')"),
            QStringLiteral("order by object_type,object_name")};
}

QStringList packagesSql()
{
    // One row per overload: each is called with its own arguments.
    return {QStringLiteral("select owner,package_name,object_name,overload from all_arguments"),
            QStringLiteral("where package_name is not null and"),
            QStringLiteral("          owner like :upor  and object_name like :objekt "),
            QStringLiteral("group by owner,package_name,object_name,overload"),
            QStringLiteral("order by owner,package_name,object_name,overload")};
}

QStringList argumentsSql()
{
    // Only the callable's own overload, and only top-level arguments (the fields of a record argument
    // are no parameters of their own); a standalone callable is not one of a package's of the same name.
    return {QStringLiteral("select argument_name,data_type,default_value,in_out from all_arguments "),
            QStringLiteral("where object_name=:objekt and owner=:upor and "),
            QStringLiteral("   ((:pack is null and package_name is null) or package_name=:pack) and"),
            QStringLiteral("   (:overload is null or overload=:overload) and data_level=0"),
            QStringLiteral("order by position")};
}

CallableTree readCallables(db::Session& session, const QString& owner, const QString& filter)
{
    CallableTree tree;
    // Both lists take the owner and the name as patterns.
    const auto open = [&](db::Query& q, const QStringList& sql) {
        q.setSql(sql);
        q.bind(QStringLiteral("upor"), db::Value::text(owner + QLatin1Char('%')));
        q.bind(QStringLiteral("objekt"), db::Value::text(filter + QLatin1Char('%')));
        q.open();
    };
    {
        db::Query q(session);
        open(q, objectsSql());
        for (; !q.eof(); q.next()) {
            Callable c;
            c.owner = text(q, "OWNER");
            c.name = text(q, "OBJECT_NAME");
            c.objectType = text(q, "OBJECT_TYPE");
            (c.objectType == QLatin1String("FUNCTION") ? tree.functions : tree.procedures).push_back(c);
        }
    }
    db::Query q(session);
    open(q, packagesSql());
    for (; !q.eof(); q.next()) {
        Callable c;
        c.owner = text(q, "OWNER");
        c.package = text(q, "PACKAGE_NAME");
        c.name = text(q, "OBJECT_NAME");
        c.overload = text(q, "OVERLOAD");
        // A new package node starts whenever owner or package differs from the previous row, which
        // relies on the ORDER BY keeping one package's rows together; each overload becomes its
        // own subprogram.
        if (tree.packages.empty() || tree.packages.back().owner != c.owner ||
            tree.packages.back().package != c.package)
            tree.packages.push_back({c.owner, c.package, {}});
        tree.packages.back().subprograms.push_back(c);
    }
    return tree;
}

std::vector<ParameterRow> readParameters(db::Session& session, const Callable& callable)
{
    db::Query q(session);
    q.setSql(argumentsSql());
    q.bind(QStringLiteral("objekt"), db::Value::text(callable.name));
    q.bind(QStringLiteral("upor"), db::Value::text(callable.owner));
    // An empty package or overload binds a null Value, which the SQL's "is null" tests use to pick
    // standalone callables or any overload.
    q.bind(QStringLiteral("pack"),
           callable.package.isEmpty() ? db::Value() : db::Value::text(callable.package));
    q.bind(QStringLiteral("overload"),
           callable.overload.isEmpty() ? db::Value() : db::Value::text(callable.overload));
    q.open();
    std::vector<ParameterRow> rows;
    for (; !q.eof(); q.next()) {
        ParameterRow row;
        row.name = text(q, "ARGUMENT_NAME");
        // The type is stored lower-cased, so the declared types appear in lower case in the
        // generated block, and every type check ignores case.
        row.dataType = text(q, "DATA_TYPE").toLower();
        row.inOut = text(q, "IN_OUT");
        // The one row of a subprogram without parameters.
        if (row.name.isEmpty() && row.inOut == QLatin1String("IN"))
            continue;
        rows.push_back(row);
    }
    return rows;
}

QString callBlock(const QString& callName, const std::vector<ParameterRow>& rows)
{
    const ParameterRow* result = nullptr;
    QString declarations;
    QStringList arguments;
    for (const ParameterRow& row : rows) {
        // An argument without a name is a function's return value; it is set aside and not passed
        // as an argument.
        if (row.name.isEmpty()) {
            result = &row;
            continue;
        }
        if (isOut(row))
            declarations += declaration(row);
        // Each argument goes on its own line, indented eight spaces, in named notation as name=>
        // value.
        arguments << kNl + QString(8, QLatin1Char(' ')) + row.name + QStringLiteral("=> ") +
                         argumentValue(row);
    }
    if (!declarations.isEmpty())
        declarations.prepend(QStringLiteral("DECLARE ") + kNl);

    QString call;
    // A procedure is called as a plain statement, and empty arguments give "()".
    if (!result) {
        call = callName + (arguments.isEmpty()
                               ? QStringLiteral("()")
                               : QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')'));
    } else {
        const QString args =
            arguments.isEmpty() ? QStringLiteral("()")
                                : QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QStringLiteral("  )");
        // A function's call is wrapped in put_line, e.g. a number function hr.f with IN argument a
        // valued 1 gives put_line( to_char(hr.f(...a=> 1  ))) with the argument on its own line.
        if (isBoolean(result->dataType)) {
            // to_char takes no BOOLEAN and put_line neither.
            call = QStringLiteral("dbms_output.put_line( case ") + callName + args +
                   QStringLiteral(" when true then 'TRUE' when false then 'FALSE' else 'NULL' end)");
        } else if (hasChar(result->dataType)) {
            // A character result needs no to_char and is printed directly.
            call = QStringLiteral("dbms_output.put_line( ") + callName + args + QLatin1Char(')');
        } else {
            call = QStringLiteral("dbms_output.put_line( to_char(") + callName + args + QStringLiteral("))");
        }
    }
    // The block starts with a -- line naming the call, then the optional DECLARE, then begin ...
    // end;.
    return QStringLiteral("-- ") + callName + kNl + declarations + QStringLiteral("begin ") + kNl +
           QStringLiteral("  ") + call + QLatin1Char(';') + kNl + QStringLiteral("end;");
}

QStringList tablesSql()
{
    return {QStringLiteral("SELECT owner,table_name,tablespace_name FROM  ALL_TABLES"),
            QStringLiteral("WHERE OWNER like :upor AND"),
            QStringLiteral("              TABLE_NAME like :tabela"),
            QStringLiteral(" order by owner,table_name")};
}

QStringList tableColumnsSql()
{
    return {QStringLiteral("SELECT *  FROM  ALL_TAB_COLUMNS"), QStringLiteral("WHERE OWNER=:upor AND"),
            QStringLiteral("              TABLE_NAME= :tabela "), QStringLiteral("order by column_id")};
}

QStringList readTableNames(db::Session& session, const QString& owner, const QString& filter)
{
    db::Query q(session);
    q.setSql(tablesSql());
    // The owner is upper-cased and used as a pattern with no % added; the table filter is
    // upper-cased and gets a trailing %.
    q.bind(QStringLiteral("upor"), db::Value::text(owner.toUpper()));
    q.bind(QStringLiteral("tabela"), db::Value::text(filter.toUpper() + QLatin1Char('%')));
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << text(q, "TABLE_NAME");
    return names;
}

std::vector<ColumnRow> readColumns(db::Session& session, const QString& owner, const QString& table)
{
    db::Query q(session);
    q.setSql(tableColumnsSql());
    q.bind(QStringLiteral("upor"), db::Value::text(owner.toUpper()));
    q.bind(QStringLiteral("tabela"), db::Value::text(table.toUpper()));
    q.open();
    std::vector<ColumnRow> columns;
    for (; !q.eof(); q.next()) {
        ColumnRow c;
        c.name = text(q, "COLUMN_NAME");
        c.dataType = text(q, "DATA_TYPE");
        c.length = text(q, "DATA_LENGTH");
        c.precision = text(q, "DATA_PRECISION");
        c.scale = text(q, "DATA_SCALE");
        c.nullable = text(q, "NULLABLE");
        // DATA_DEFAULT is trimmed, so defaults stored with surrounding spaces or line breaks
        // compare as their bare text.
        c.defaultValue = text(q, "DATA_DEFAULT").trimmed();
        columns.push_back(c);
    }
    return columns;
}

QString filterCondition(const QString& column, const QString& dataType, const QString& filter)
{
    // An empty filter adds no condition.
    if (filter.isEmpty())
        return {};
    const QString name = common::sqlName(column.trimmed());
    // A >, < or = anywhere in the filter means the user wrote the comparison himself.
    const bool ownOperator = filter.contains(QLatin1Char('>')) || filter.contains(QLatin1Char('<')) ||
                             filter.contains(QLatin1Char('='));
    if (isDate(dataType)) {
        if (ownOperator) {
            // The dates compare as dates: a day-first text would not order.
            const auto [op, value] = splitOperator(filter);
            if (!op.isEmpty())
                return name + op + dateLiteral(value);
            return name + filter;
        }
        // Without an operator the date is formatted as day.month.year text and compared as a
        // string, and a % in the filter makes the comparison a like.
        const QString op = filter.contains(QLatin1Char('%')) ? QStringLiteral(" like ") : QStringLiteral("=");
        return QStringLiteral("to_char(") + name + QStringLiteral(",'DD.MM.YYYY')") + op + literal(filter);
    }
    // The user's own comparison is appended to the column name as typed, e.g. >1000.
    if (ownOperator)
        return name + filter;
    const QString op = filter.contains(QLatin1Char('%')) ? QStringLiteral(" like ") : QStringLiteral("=");
    // Character columns get a quoted value, e.g. A% gives like 'A%'; other types get the filter
    // raw, e.g. 10 gives =10.
    if (hasChar(dataType))
        return name + op + literal(filter);
    return name + op + filter;
}

QStringList selectStatement(const QString& owner, const QString& table, const std::vector<ColumnRow>& columns,
                            bool live)
{
    QStringList conditions;
    QStringList items;
    for (const ColumnRow& c : columns) {
        // Every column's filter counts, whether or not the column is shown.
        const QString condition = filterCondition(c.name, c.dataType, c.filter);
        if (!condition.isEmpty())
            conditions << condition;
        if (c.shown) {
            const QString item = lowerName(c.name.trimmed());
            // Live mode prefixes each item with the table alias xxx and adds rowid, matching the
            // xxx alias in the FROM line.
            items << (live ? QStringLiteral("xxx.") + item : item);
        }
    }
    if (live) {
        if (items.isEmpty())
            items << QStringLiteral("xxx.*");
        items << QStringLiteral("rowid");
    } else if (items.isEmpty()) {
        items << QStringLiteral("*");
    }

    QStringList lines{QStringLiteral("select ")};
    QString line;
    for (int i = 0; i < items.size(); ++i) {
        const QString piece = (i == 0 ? QString() : QStringLiteral(",")) + items[i];
        // The column that does not fit starts the next line, its comma with it.
        if (!line.isEmpty() && line.size() + piece.size() > kSelectListWidth) {
            lines << line;
            line = piece;
        } else {
            line += piece;
        }
    }
    lines << line;
    // The owner is upper-cased before sqlName, while the table name goes to sqlName as given.
    lines << QStringLiteral(" from ") + common::sqlName(owner.toUpper()) + QLatin1Char('.') +
                 common::sqlName(table) + (live ? QStringLiteral(" xxx") : QString());
    if (!conditions.isEmpty())
        lines << QStringLiteral("where ") + conditions.join(QStringLiteral(" and "));
    return lines;
}

} // namespace vexa::worksheet
