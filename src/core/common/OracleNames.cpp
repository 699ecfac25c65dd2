#include "OracleNames.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstring>

namespace vexa::common {

namespace {

constexpr int kMaxNameLength = 128;

// Sorted, for binary search.
constexpr std::array<const char*, 111> kReserved = {
    "ACCESS",
    "ADD",
    "ALL",
    "ALTER",
    "AND",
    "ANY",
    "AS",
    "ASC",
    "AUDIT",
    "BETWEEN",
    "BY",
    "CHAR",
    "CHECK",
    "CLUSTER",
    "COLUMN",
    "COLUMN_VALUE",
    "COMMENT",
    "COMPRESS",
    "CONNECT",
    "CREATE",
    "CURRENT",
    "DATE",
    "DECIMAL",
    "DEFAULT",
    "DELETE",
    "DESC",
    "DISTINCT",
    "DROP",
    "ELSE",
    "EXCLUSIVE",
    "EXISTS",
    "FILE",
    "FLOAT",
    "FOR",
    "FROM",
    "GRANT",
    "GROUP",
    "HAVING",
    "IDENTIFIED",
    "IMMEDIATE",
    "IN",
    "INCREMENT",
    "INDEX",
    "INITIAL",
    "INSERT",
    "INTEGER",
    "INTERSECT",
    "INTO",
    "IS",
    "LEVEL",
    "LIKE",
    "LOCK",
    "LONG",
    "MAXEXTENTS",
    "MINUS",
    "MLSLABEL",
    "MODE",
    "MODIFY",
    "NESTED_TABLE_ID",
    "NOAUDIT",
    "NOCOMPRESS",
    "NOT",
    "NOWAIT",
    "NULL",
    "NUMBER",
    "OF",
    "OFFLINE",
    "ON",
    "ONLINE",
    "OPTION",
    "OR",
    "ORDER",
    "PCTFREE",
    "PRIOR",
    "PRIVILEGES",
    "PUBLIC",
    "RAW",
    "RENAME",
    "RESOURCE",
    "REVOKE",
    "ROW",
    "ROWID",
    "ROWNUM",
    "ROWS",
    "SELECT",
    "SESSION",
    "SET",
    "SHARE",
    "SIZE",
    "SMALLINT",
    "START",
    "SUCCESSFUL",
    "SYNONYM",
    "SYSDATE",
    "TABLE",
    "THEN",
    "TO",
    "TRIGGER",
    "UID",
    "UNION",
    "UNIQUE",
    "UPDATE",
    "USER",
    "VALIDATE",
    "VALUES",
    "VARCHAR",
    "VARCHAR2",
    "VIEW",
    "WHENEVER",
    "WHERE",
    "WITH",
};

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
           c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

bool isReservedWord(const QString& word)
{
    const QByteArray up = word.toUpper().toLatin1();
    return std::binary_search(kReserved.begin(), kReserved.end(), up.constData(),
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

bool isUnquotedName(const QString& name)
{
    // Oracle allows letters of the database character set too; only ASCII is accepted here, which is what the
    // names of this system use and what cannot be misread by any client character set.
    if (name.isEmpty() || name.size() > kMaxNameLength || !isAsciiLetter(name.front()))
        return false;
    if (!std::all_of(name.begin(), name.end(), isNameChar))
        return false;
    return !isReservedWord(name);
}

QString sqlName(const QString& name)
{
    if (isUnquotedName(name) && name == name.toUpper())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool isDatabaseLinkName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    const QStringList parts = name.split(QLatin1Char('.'));
    return std::all_of(parts.begin(), parts.end(), isUnquotedName);
}

QString invalidNameMessage(const QString& what, const QString& name)
{
    return QCoreApplication::translate("vexa::common::OracleNames",
                                       "%1 \"%2\" is not a valid Oracle name (letters, digits, _, $ and #, "
                                       "beginning with a letter)")
        .arg(what, name);
}

} // namespace vexa::common
