#include "MasterDetail.h"

#include "core/common/OracleNames.h"
#include "core/common/TextCodec.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace vexa::worksheet {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::worksheet", text);
}

const QString kEndOfLevel = QStringLiteral("#");
const QString kCrLf = QStringLiteral("\r\n");

// Letters, digits and underscore continue a parameter name; any other character ends it.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Splits on every comma and trims each item; empty items are dropped, so "A,,B" gives A and B.
QStringList listItems(const QString& list)
{
    QStringList items;
    for (const QString& item : list.split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    }
    return items;
}

} // namespace

bool MdqLevel::used() const
{
    // A level whose owner or query holds only blanks counts as unused.
    return !owner.trimmed().isEmpty() && !query.trimmed().isEmpty();
}

QString mdqText(const MdqDefinition& definition)
{
    QString out;
    for (const MdqLevel& level : definition.levels) {
        // Owner, master and table are written untrimmed; parseMdq trims them on reading.
        out += level.owner + kCrLf + level.master + kCrLf + level.table + kCrLf;
        // Every line of the query as it stands, an empty last one too, so that the file reads back to the
        // same text; the line breaks of an edited query become the file's.
        QString query = level.query;
        query.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        query.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Example: the query "a\r\nb" becomes "a\nb" and is written as "a\r\nb\r\n"; an empty
        // query splits into one empty item and is written as one empty line.
        out += query.split(QLatin1Char('\n')).join(kCrLf) + kCrLf;
        out += kEndOfLevel + kCrLf;
    }
    return out;
}

MdqDefinition parseMdq(const QString& text)
{
    MdqDefinition definition;
    const QStringList lines = common::splitLines(text);
    qsizetype at = 0;
    // Past the end it returns an empty line without advancing, so a short file leaves the later
    // fields empty.
    const auto nextLine = [&lines, &at]() -> QString { return at < lines.size() ? lines[at++] : QString(); };
    // At most kMasterDetailLevels levels are filled; anything after the third "#" is not read.
    for (MdqLevel& level : definition.levels) {
        if (at >= lines.size())
            break;
        level.owner = nextLine().trimmed();
        level.master = nextLine().trimmed();
        level.table = nextLine().trimmed();
        QStringList query;
        // Only a line that is exactly "#", with no blanks around it, ends the query.
        while (at < lines.size() && lines[at] != kEndOfLevel)
            query << lines[at++];
        // When the text ended without a "#", at moves one past the end, and later reads still see
        // at >= lines.size().
        ++at; // the "#"
        level.query = query.join(QLatin1Char('\n'));
        // A query of blank lines, such as the single empty line mdqText writes for no query, reads
        // back as empty.
        if (level.query.trimmed().isEmpty())
            level.query.clear();
    }
    return definition;
}

MdqFileResult saveMdqFile(const QString& path, const MdqDefinition& definition)
{
    MdqFileResult result;
    // The definition is returned as given, whether or not the save succeeds.
    result.definition = definition;
    for (const MdqLevel& level : definition.levels) {
        // The check splits lines the same way parseMdq does, so a refused definition is one that
        // would end a level early on reading.
        if (common::splitLines(level.query).contains(kEndOfLevel)) {
            result.message = tr("A line of a query is \"#\", which ends a level in the file: the definition "
                                "cannot be saved.");
            return result;
        }
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit; if open, write
    // or commit fails, the old file stays and errorString goes into the message.
    if (!file.open(QIODevice::WriteOnly) || file.write(mdqText(definition).toUtf8()) < 0 || !file.commit()) {
        result.message = tr("Cannot write %1: %2").arg(path, file.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

MdqFileResult loadMdqFile(const QString& path)
{
    MdqFileResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.message = tr("Cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    // Any readable file is accepted, even one that parses to empty levels; decodeText chooses how
    // the bytes are read.
    result.definition = parseMdq(common::decodeText(file.readAll()));
    result.ok = true;
    return result;
}

QString MasterParameter::label() const
{
    // Example: "SNAME" gives "NAME:"; the first character is always taken as the type letter.
    return name.mid(1) + QLatin1Char(':');
}

QString MasterParameter::defaultValue() const
{
    return integer() ? QStringLiteral("0") : QStringLiteral("%");
}

QString parameterLetterMessage()
{
    return tr("VARIABLE MUST BEGIN WITH I(integer),S(string)!");
}

ParameterScan scanParameters(const QString& sql)
{
    ParameterScan scan;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Literals, quoted names and comments hold no parameters: a time format's colon is text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // The next quote of the same kind closes it; a doubled quote, as in 'it''s', reads as
            // two adjacent literals and skips the same characters.
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment ends at LF; without one it runs to the end of the text.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Only a colon outside literals, quoted names and comments starts a parameter.
        if (c != QLatin1Char(':')) {
            ++i;
            continue;
        }
        ++i;
        const QChar letter = i < n ? sql[i].toUpper() : QChar();
        if (letter != QLatin1Char('I') && letter != QLatin1Char('S')) {
            scan.message = parameterLetterMessage();
            scan.parameters.clear();
            return scan;
        }
        const qsizetype start = i;
        while (i < n && isNameChar(sql[i]))
            ++i;
        // Example: ":iId", ":sName" and ":IID" give IID and SNAME; the third matches the first
        // once upper-cased and is skipped.
        const QString name = sql.mid(start, i - start).toUpper();
        const bool known = std::any_of(scan.parameters.begin(), scan.parameters.end(),
                                       [&name](const MasterParameter& p) { return p.name == name; });
        if (known)
            continue;
        // The size is checked before the push, so three names are kept and the fourth distinct one
        // refuses the query.
        if (int(scan.parameters.size()) == kMaxMasterParameters) {
            scan.message = tr("The master query may have at most %1 parameters; :%2 is one more.")
                               .arg(kMaxMasterParameters)
                               .arg(name);
            scan.parameters.clear();
            return scan;
        }
        scan.parameters.push_back({name});
    }
    scan.ok = true;
    return scan;
}

ParameterBind bindParameters(const std::vector<MasterParameter>& parameters, const QStringList& values)
{
    ParameterBind result;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        const MasterParameter& parameter = parameters[p];
        // A parameter without a value gets an empty one; values are trimmed.
        const QString value = qsizetype(p) < values.size() ? values[qsizetype(p)].trimmed() : QString();
        // A text parameter takes any value, an empty one too.
        if (!parameter.integer()) {
            result.binds.emplace_back(parameter.name, db::Value::text(value));
            continue;
        }
        bool ok = false;
        // toLongLong fails on an empty value, on a decimal such as "1.5" and on a number outside
        // the 64-bit range, and each of these refuses all binds.
        const qint64 number = value.toLongLong(&ok);
        if (!ok) {
            // chopped(1) removes the label's ":" so the message names the parameter without its
            // type letter.
            result.message =
                tr("%1 must be a whole number, not \"%2\".").arg(parameter.label().chopped(1), value);
            result.binds.clear();
            return result;
        }
        result.binds.emplace_back(parameter.name, db::Value::integer(number));
    }
    result.ok = true;
    return result;
}

QString queryTemplate(const QString& owner, const QString& table, const QString& where,
                      const QString& selectList)
{
    // The select list stands alone on the second line, the line toggleColumnInQuery edits; only
    // the owner is upper-cased before sqlName.
    QString text = QStringLiteral("SELECT\n") + selectList + QStringLiteral("\nFROM ") +
                   common::sqlName(owner.toUpper()) + QLatin1Char('.') + common::sqlName(table);
    if (!where.isEmpty())
        text += QLatin1Char('\n') + where;
    return text;
}

QString toggleColumn(const QString& selectList, const QString& column)
{
    QStringList items = listItems(selectList);
    // A list that is exactly "*" is replaced by the clicked column instead of being extended.
    if (items == QStringList{QStringLiteral("*")})
        return column;
    qsizetype found = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Whole trimmed items are compared, so "A" matches "a" but not "t.A".
        if (items[i].compare(column, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found >= 0)
        items.removeAt(found);
    else
        items << column;
    // Items are joined without blanks. Example: "A, B" toggled with "b" gives "A", and "A" toggled
    // with "a" gives "*".
    return items.isEmpty() ? QStringLiteral("*") : items.join(QLatin1Char(','));
}

QString toggleColumnInQuery(const QString& query, const QString& column)
{
    QStringList lines = common::splitLines(query);
    while (lines.size() < 2)
        lines << QString();
    lines[1] = toggleColumn(lines[1], column);
    return lines.join(QLatin1Char('\n'));
}

bool isEditableQuery(const QString& query)
{
    // Any occurrence counts, in any letter case, also inside a longer word or a comment.
    return query.contains(QLatin1String("ROWID"), Qt::CaseInsensitive);
}

QStringList primaryKeySql()
{
    // :upor and :tabela each appear more than once; binding each name once covers every use.
    return {
        QStringLiteral("select  pk.column_name,cl.data_type from all_cons_columns pk,all_tab_columns cl"),
        QStringLiteral("    where pk.owner=:upor and pk.constraint_name= "),
        QStringLiteral("        (select constraint_name  from all_constraints"),
        QStringLiteral("            where owner=:upor and table_name=:tabela and constraint_type='P')"),
        QStringLiteral("    and cl.owner=:upor and cl.table_name=:tabela and cl.column_name=pk.column_name"),
        QStringLiteral("order by position")};
}

std::vector<KeyColumn> readPrimaryKey(db::Session& session, const QString& owner, const QString& table)
{
    db::Query q(session);
    q.setSql(primaryKeySql());
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("tabela"), db::Value::text(table));
    q.open();
    std::vector<KeyColumn> key;
    // Rows are read until eof, in the key position order the query sorts by; an empty result gives
    // an empty key.
    for (; !q.eof(); q.next())
        key.push_back({q.field(QStringLiteral("COLUMN_NAME")).toString(),
                       q.field(QStringLiteral("DATA_TYPE")).toString()});
    return key;
}

QStringList tablesWithColumnSql()
{
    return {QStringLiteral("select table_name from all_tab_columns"),
            QStringLiteral("  where owner=:upor and column_name =:kolona")};
}

QStringList readTablesWithColumn(db::Session& session, const QString& owner, const QString& column)
{
    db::Query q(session);
    q.setSql(tablesWithColumnSql());
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("kolona"), db::Value::text(column));
    q.open();
    QStringList tables;
    for (; !q.eof(); q.next())
        tables << q.field(QStringLiteral("TABLE_NAME")).toString();
    return tables;
}

DetailLink linkFromKey(const std::vector<KeyColumn>& key)
{
    DetailLink link;
    QStringList conditions;
    for (const KeyColumn& column : key) {
        link.masterFields << column.name;
        // The bind placeholder is the raw column name, the same name detailBinds binds under.
        // Example: key columns DEPTNO and LOC give masterFields DEPTNO, LOC and a WHERE that joins
        // their two conditions with " and ".
        conditions << common::sqlName(column.name) + QStringLiteral("=:") + column.name;
    }
    // With no key columns, where stays empty and linked() is false.
    if (!conditions.isEmpty())
        link.where = QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" and "));
    return link;
}

DetailBinds detailBinds(const DetailLink& link, const QStringList& masterColumns,
                        const std::vector<db::Value>& row)
{
    DetailBinds result;
    for (const QString& field : link.masterFields) {
        qsizetype at = -1;
        for (qsizetype c = 0; c < masterColumns.size(); ++c) {
            // The first master column equal to the field, ignoring case, gives its position in the
            // row.
            if (masterColumns[c].compare(field, Qt::CaseInsensitive) == 0) {
                at = c;
                break;
            }
        }
        // A row shorter than the column list is treated like a missing column, and the binds found
        // so far are dropped.
        if (at < 0 || std::size_t(at) >= row.size()) {
            result.message = tr("The master query does not select %1, which the detail follows.").arg(field);
            result.binds.clear();
            return result;
        }
        // The value keeps its own type, so a number key binds as a number.
        result.binds.emplace_back(field, row[std::size_t(at)]);
    }
    result.ok = true;
    return result;
}

int masterLevelOf(const MdqDefinition& definition, int level)
{
    // Levels are 1-based, and level 1, the master, follows nothing.
    if (level < 2 || level > kMasterDetailLevels)
        return 0;
    // levels[level - 1] is the level asked about; its master field names the table it follows.
    const QString& master = definition.levels[std::size_t(level - 1)].master;
    if (master.isEmpty())
        return 0;
    // Example: a level 3 with master "DEPT" and a level 2 with table "dept" returns 2 before level
    // 1 is tried.
    for (int l = level - 1; l >= 1; --l) {
        if (definition.levels[std::size_t(l - 1)].table.compare(master, Qt::CaseInsensitive) == 0)
            return l;
    }
    return 0;
}

} // namespace vexa::worksheet
