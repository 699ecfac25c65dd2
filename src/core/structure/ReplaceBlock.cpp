/*
 * Turns a BlockRequest into two generated scripts: replaceBlock writes a PL/SQL block that updates
 * the old value to the new one in each listed column, and countScript writes one count per column
 * for the same old value. Both first run checkRequest and, when it refuses, return its message
 * with ok false and no lines. Type names are compared trimmed and in upper case, and a length is
 * added only for the types takesLength lists.
 */
#include "ReplaceBlock.h"

#include "core/common/OracleNames.h"

#include <QCoreApplication>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// Checks in a fixed order and returns the first refusal, or an empty string when the request is
// fine. The length must parse as an int after trimming: " 10 " passes, while "0", "-3" and "10.5"
// fail. Types without a length ignore the field.
QString checkRequest(const BlockRequest& r)
{
    if (!isScalarTypeName(r.type))
        return tr("\"%1\" is not one of Oracle's scalar types").arg(r.type);
    if (takesLength(r.type)) {
        bool ok = false;
        const int n = r.length.trimmed().toInt(&ok);
        if (!ok || n < 1)
            return tr("The length must be a positive whole number, not \"%1\"").arg(r.length);
    }
    if (r.oldValue.trimmed().isEmpty() || r.newValue.trimmed().isEmpty())
        return tr("Old and New must both be given");
    return QString();
}

QString qualified(const ColumnRef& c)
{
    return common::sqlName(c.owner) + QLatin1Char('.') + common::sqlName(c.table);
}

} // namespace

bool isScalarTypeName(const QString& type)
{
    static const QStringList names = {
        QStringLiteral("CHAR"),         QStringLiteral("VARCHAR2"),      QStringLiteral("NCHAR"),
        QStringLiteral("NVARCHAR2"),    QStringLiteral("RAW"),           QStringLiteral("NUMBER"),
        QStringLiteral("DATE"),         QStringLiteral("INTEGER"),       QStringLiteral("FLOAT"),
        QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE"), QStringLiteral("TIMESTAMP"),
        QStringLiteral("PLS_INTEGER"),  QStringLiteral("BINARY_INTEGER")};
    return names.contains(type.trimmed().toUpper());
}

bool takesLength(const QString& type)
{
    static const QStringList names = {QStringLiteral("CHAR"),  QStringLiteral("VARCHAR2"),
                                      QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR2"),
                                      QStringLiteral("RAW"),   QStringLiteral("NUMBER")};
    return names.contains(type.trimmed().toUpper());
}

BlockText replaceBlock(const BlockRequest& r)
{
    BlockText b;
    b.message = checkRequest(r);
    if (!b.message.isEmpty())
        return b;
    // For type "varchar2" with length " 10 " this gives "VARCHAR2(10)"; for "date" it gives just
    // "DATE".
    const QString type =
        r.type.trimmed().toUpper() +
        (takesLength(r.type) ? QLatin1Char('(') + r.length.trimmed() + QLatin1Char(')') : QString());
    b.lines << QStringLiteral("DECLARE")
            << QStringLiteral("  stariNiz ") + type + QStringLiteral(":=") + r.oldValue + QLatin1Char(';')
            << QStringLiteral("  noviNiz  ") + type + QStringLiteral(":=") + r.newValue + QLatin1Char(';')
            << QStringLiteral("BEGIN");
    // Each kept column gets one update statement, in list order. The where clause matches only the
    // old value, so rows holding anything else are not touched.
    for (const ColumnRef& c : r.columns) {
        if (c.owner.isEmpty())
            continue;
        const QString col = common::sqlName(c.column);
        b.lines << QStringLiteral("    update ") + qualified(c) + QStringLiteral(" set ") + col +
                       QStringLiteral("=NoviNiz where ") + col + QStringLiteral("=stariNiz;");
    }
    b.lines << QStringLiteral("END;");
    b.ok = true;
    return b;
}

BlockText countScript(const BlockRequest& r)
{
    BlockText b;
    b.message = checkRequest(r);
    if (!b.message.isEmpty())
        return b;
    for (const ColumnRef& c : r.columns) {
        if (c.owner.isEmpty())
            continue;
        const QString label = c.owner + QLatin1Char('.') + c.table + QLatin1Char('.') + c.column;
        // Doubling every quote keeps the label a single SQL literal: a name O'X is written 'O''X'.
        const QString literal = QString(label).replace(QLatin1Char('\''), QStringLiteral("''"));
        b.lines << QStringLiteral("select '") + literal + QStringLiteral("' kolona, count(*) vrstic from ") +
                       qualified(c) + QStringLiteral(" where ") + common::sqlName(c.column) +
                       QStringLiteral(" = ") + r.oldValue + QLatin1Char(';');
    }
    b.ok = true;
    return b;
}

QString blockCreatedText(const QString& owner, const QString& table)
{
    // %1 is the owner and %2 the table, joined by an underscore as blockFileName joins them.
    return tr("PROCEDURE %1_%2.sql  IS CREATED !").arg(owner, table);
}

} // namespace vexa::structure
