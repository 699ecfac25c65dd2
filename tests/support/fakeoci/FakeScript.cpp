/*
 * Parses a JSON script into a Script of logon and statement definitions for the fake OCI client,
 * turning each scripted cell into the raw bytes its column type carries. loadScript checks that
 * the document is an object, reads the root flags and logons, then hands each statement to
 * statementAt. statementAt uses tableAt for result sets and cursors, columnAt for column metadata
 * and cellBytes for cell values. Any malformed part throws Bad from inside these helpers, with a
 * path such as "statements[2].rows[0]". loadScript catches it, writes the message to *error and
 * returns null. Table keeps all cells of a table back to back in one byte block, with a start
 * offset and a length per cell, where -1 marks NULL.
 */
#include "FakeScript.h"

#include "FakeRaw.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cstring>

namespace vexa::fakeoci {

namespace {

// Carries a script error up to loadScript, which is where it is caught, so the parsing helpers
// need no error returns.
struct Bad {
    QString message;
};

// Never returns, so callers such as numberTextOf may end on it without a return value; the message
// reads "where: what".
[[noreturn]] void bad(const QString& where, const QString& what)
{
    throw Bad{where + QStringLiteral(": ") + what};
}

// One row of the type table: the script's type name, its SQLT code and the size a column gets when
// the script gives none.
struct TypeName {
    const char* name;
    ub2 type;
    ub2 size;
};

// columnAt looks these rows up by name and defaultSize looks them up by code; long, longraw and
// object default to size 0.
constexpr TypeName kTypes[] = {
    {"varchar2", SQLT_CHR, 4000},
    {"char", SQLT_AFC, 1},
    {"number", SQLT_NUM, 22},
    {"date", SQLT_DAT, 7},
    {"rowid", SQLT_RDD, 10},
    {"raw", SQLT_BIN, 2000},
    {"long", SQLT_LNG, 0},
    {"longraw", SQLT_LBI, 0},
    {"clob", SQLT_CLOB, 4000},
    {"blob", SQLT_BLOB, 4000},
    {"binary_double", SQLT_IBDOUBLE, 8},
    {"binary_float", SQLT_IBFLOAT, 4},
    {"timestamp", SQLT_TIMESTAMP, 11},
    {"bfile", SQLT_BFILE, 530},
    {"object", SQLT_NTY, 0},
};

// Returns the size of the first row with that code, or 0 for a code the table lacks, as when a
// script gives a raw SQLT number.
ub2 defaultSize(ub2 type)
{
    for (const TypeName& t : kTypes) {
        if (t.type == type)
            return t.size;
    }
    return 0;
}

// Columns of these types get a charSize that defaults to their byte size in columnAt.
bool isTextType(ub2 type)
{
    return type == SQLT_CHR || type == SQLT_AFC || type == SQLT_LNG || type == SQLT_RDD ||
           type == SQLT_CLOB || type == SQLT_TIMESTAMP;
}

// In cellBytes, plain string cells of these types are read as hex rather than as UTF-8 text.
bool isBinaryType(ub2 type)
{
    return type == SQLT_BIN || type == SQLT_LBI || type == SQLT_BLOB;
}

QString numberTextOf(const QJsonValue& v, const QString& where)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    bad(where, QStringLiteral("expected a number"));
}

// A numeric "type" is taken as the SQLT code itself, and a missing one means varchar2. Names are
// unique in kTypes, so at most one row matches even though the loop does not stop early.
ColumnDef columnAt(const QJsonObject& o, const QString& where)
{
    ColumnDef c;
    c.name = o.value(QLatin1String("name")).toString().toUtf8();
    const QJsonValue type = o.value(QLatin1String("type"));
    if (type.isDouble()) {
        c.type = ub2(type.toInt());
    } else {
        const QString name = type.toString(QStringLiteral("varchar2"));
        bool found = false;
        for (const TypeName& t : kTypes) {
            if (name == QLatin1String(t.name)) {
                c.type = t.type;
                found = true;
            }
        }
        if (!found)
            bad(where, QStringLiteral("unknown column type ") + name);
    }
    // The size falls back to the type's default, so a number column with no "size" gets 22.
    c.size = ub2(o.value(QLatin1String("size")).toInt(defaultSize(c.type)));
    // charSize defaults to the byte size for text types and to 0 for all others.
    c.charSize = ub2(o.value(QLatin1String("charSize")).toInt(isTextType(c.type) ? c.size : 0));
    c.precision = sb2(o.value(QLatin1String("precision")).toInt(0));
    // A NUMBER column with no "scale" gets -127, while every other type gets 0.
    c.scale = sb1(o.value(QLatin1String("scale")).toInt(c.type == SQLT_NUM ? -127 : 0));
    c.nullable = o.value(QLatin1String("nullable")).toBool(true);
    return c;
}

// A {"hex": ...} object gives the bytes directly for a column of any type. Otherwise the column
// type decides how the JSON value is encoded.
QByteArray cellBytes(const QJsonValue& v, const ColumnDef& c, const QString& where)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (!o.contains(QLatin1String("hex")))
            bad(where, QStringLiteral("a cell object needs \"hex\""));
        return QByteArray::fromHex(o.value(QLatin1String("hex")).toString().toLatin1());
    }
    switch (c.type) {
    case SQLT_NUM: {
        // numberBytes returns nullopt for text it cannot encode, and that case is turned into a
        // script error here.
        const std::optional<QByteArray> b = numberBytes(numberTextOf(v, where));
        if (!b)
            bad(where, QStringLiteral("not a NUMBER the fake can encode"));
        return *b;
    }
    case SQLT_DAT: {
        // A non-string value gives an empty string here, which dateBytes has to reject.
        const std::optional<QByteArray> b = dateBytes(v.toString());
        if (!b)
            bad(where, QStringLiteral("expected \"YYYY-MM-DD HH:MM:SS\""));
        return *b;
    }
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT: {
        // A value that is not a JSON number reads as 0.0.
        const double d = v.toDouble();
        return QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
    }
    default:
        if (isBinaryType(c.type))
            return QByteArray::fromHex(v.toString().toLatin1());
        // Text cells must be JSON strings and are stored as their UTF-8 bytes.
        if (!v.isString())
            bad(where, QStringLiteral("expected a string"));
        return v.toString().toUtf8();
    }
}

// Columns are read first, because every cell count and cell encoding depends on them. Literal rows
// come before generated ones, and cells go to addCell in row-major order, matching the row *
// columns + col index that Table uses.
std::shared_ptr<Table> tableAt(const QJsonObject& o, const QString& where)
{
    auto t = std::make_shared<Table>();
    const QJsonArray columns = o.value(QLatin1String("columns")).toArray();
    for (qsizetype i = 0; i < columns.size(); ++i)
        t->columns.push_back(columnAt(columns[i].toObject(), where + QStringLiteral(".columns[%1]").arg(i)));
    const QJsonArray rows = o.value(QLatin1String("rows")).toArray();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        const QString at = where + QStringLiteral(".rows[%1]").arg(r);
        // Each row must have exactly one cell per column, or later rows would shift into the wrong
        // columns.
        if (std::size_t(cells.size()) != t->columns.size())
            bad(at, QStringLiteral("wrong number of cells"));
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // A JSON null becomes a NULL cell for any column type.
            if (cells[c].isNull()) {
                t->addCell(nullptr);
                continue;
            }
            const QByteArray b = cellBytes(cells[c], t->columns[std::size_t(c)], at);
            t->addCell(&b);
        }
    }
    const QJsonObject generate = o.value(QLatin1String("generate")).toObject();
    if (!generate.isEmpty()) {
        // "count" is read as a double and truncated, so 2.9 yields 2 rows; a missing count yields
        // none.
        const qint64 count = qint64(generate.value(QLatin1String("count")).toDouble());
        const QJsonArray cells = generate.value(QLatin1String("cells")).toArray();
        // The generate block needs one template cell per column, checked once before any rows are
        // made.
        if (std::size_t(cells.size()) != t->columns.size())
            bad(where, QStringLiteral("\"generate\" needs one cell per column"));
        for (qint64 r = 0; r < count; ++r) {
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const QJsonObject cell = cells[c].toObject();
                const int nullEvery = cell.value(QLatin1String("nullEvery")).toInt(0);
                // Row 0 is always NULL when nullEvery is set; with nullEvery 3, rows 0, 3, 6 and
                // so on are NULL.
                if (nullEvery > 0 && r % nullEvery == 0) {
                    t->addCell(nullptr);
                    continue;
                }
                const ColumnDef& col = t->columns[std::size_t(c)];
                QString text = cell.value(QLatin1String("template")).toString();
                QByteArray b;
                // For a date column the template is the start time. Row r lies r * stepSeconds
                // after it, so with stepSeconds 60, row 5 is 300 seconds later. The step defaults
                // to 1.
                if (col.type == SQLT_DAT) {
                    const QDateTime start =
                        QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    const qint64 step = qint64(cell.value(QLatin1String("stepSeconds")).toDouble(1));
                    b = cellBytes(start.addSecs(r * step).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  col, where);
                } else {
                    // Every %1 becomes the row number from 0, so "name %1" gives "name 2" on row
                    // 2. The result then goes through cellBytes, which lets a NUMBER column use
                    // "%1" alone.
                    b = cellBytes(text.replace(QLatin1String("%1"), QString::number(r)), col, where);
                }
                t->addCell(&b);
            }
        }
    }
    return t;
}

// With no "message", the code is zero-padded to five digits, so code 42 gives "ORA-00042: scripted
// error". Non-string records become empty strings.
ErrorDef errorAt(const QJsonObject& o)
{
    ErrorDef e;
    e.code = o.value(QLatin1String("code")).toInt();
    e.message = o.value(QLatin1String("message"))
                    .toString(QStringLiteral("ORA-%1: scripted error").arg(e.code, 5, 10, QLatin1Char('0')));
    e.offset = o.value(QLatin1String("offset")).toInt(0);
    for (const QJsonValue& r : o.value(QLatin1String("records")).toArray())
        e.records << r.toString();
    e.atFetch = o.value(QLatin1String("atFetch")).toBool(false);
    e.afterRows = std::size_t(o.value(QLatin1String("afterRows")).toInt(0));
    return e;
}

// Keys are upper-cased and lose one leading colon, so ":x" and "X" name the same bind; two such
// keys collapse into a single entry.
std::map<QString, QJsonValue> byName(const QJsonObject& o)
{
    std::map<QString, QJsonValue> m;
    for (auto it = o.begin(); it != o.end(); ++it) {
        QString name = it.key().toUpper();
        if (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        m[name] = it.value();
    }
    return m;
}

StatementDef statementAt(const QJsonObject& o, const QString& where)
{
    StatementDef s;
    // The SQL is stored collapsed so that matching can ignore whitespace and case. Blank SQL
    // collapses to empty and is rejected.
    s.sql = collapse(o.value(QLatin1String("sql")).toString());
    if (s.sql.isEmpty())
        bad(where, QStringLiteral("a statement needs \"sql\""));
    s.expectBinds = byName(o.value(QLatin1String("binds")).toObject());
    // Only the presence of "columns" makes a result set, and tableAt reads "rows" and "generate"
    // from this same object; "rows" without "columns" are ignored.
    if (o.contains(QLatin1String("columns")))
        s.result = tableAt(o, where);
    s.rowsProcessed = qint64(o.value(QLatin1String("rowsProcessed")).toDouble(0));
    s.out = byName(o.value(QLatin1String("out")).toObject());
    const QJsonObject cursors = o.value(QLatin1String("cursors")).toObject();
    // Cursor names are upper-cased, but unlike binds and out values they keep any leading colon.
    for (auto it = cursors.begin(); it != cursors.end(); ++it)
        s.cursors[it.key().toUpper()] = tableAt(it.value().toObject(), where + QStringLiteral(".cursors"));
    for (const QJsonValue& line : o.value(QLatin1String("output")).toArray())
        s.output << line.toString();
    if (o.value(QLatin1String("error")).isObject())
        s.error = errorAt(o.value(QLatin1String("error")).toObject());
    if (o.value(QLatin1String("warning")).isObject())
        s.warning = errorAt(o.value(QLatin1String("warning")).toObject());
    s.block = o.value(QLatin1String("block")).toBool(false);
    s.lostSession = o.value(QLatin1String("lostSession")).toBool(false);
    // A non-bool "transaction" leaves the optional empty.
    if (o.value(QLatin1String("transaction")).isBool())
        s.transaction = o.value(QLatin1String("transaction")).toBool();
    return s;
}

} // namespace

// The start is recorded before the bytes are appended. A NULL cell adds no bytes and has length
// -1, so it shares its start with the next cell.
void Table::addCell(const QByteArray* bytes)
{
    m_starts.push_back(std::uint32_t(m_blob.size()));
    if (!bytes) {
        m_lengths.push_back(-1);
        return;
    }
    m_lengths.push_back(std::int32_t(bytes->size()));
    m_blob.append(*bytes);
}

// The pointer goes into the shared block and is not terminated, so callers must use length(). For
// a NULL cell it points at the next cell's bytes, and row and col are not range-checked.
const char* Table::data(std::size_t row, std::size_t col) const
{
    return m_blob.constData() + m_starts[row * columns.size() + col];
}

// simplified() trims the ends and turns each run of whitespace into one space before lower-casing,
// so "SELECT\n  1  FROM dual" becomes "select 1 from dual".
QString collapse(const QString& sql)
{
    return sql.simplified().toLower();
}

// error must not be null, since both failure paths write through it. Invalid JSON and a valid
// non-object root, such as an array, both fail at this first check.
std::shared_ptr<Script> loadScript(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        *error = QStringLiteral("fake OCI script: not a JSON object (%1)").arg(parseError.errorString());
        return nullptr;
    }
    try {
        const QJsonObject root = doc.object();
        auto script = std::make_shared<Script>();
        // serverRelease is replaced only when the key is present, otherwise the default from
        // Script stays.
        if (root.contains(QLatin1String("serverRelease")))
            script->serverRelease = root.value(QLatin1String("serverRelease")).toString();
        script->noTransactionAttribute = root.value(QLatin1String("noTransactionAttribute")).toBool(false);
        script->noServerRelease = root.value(QLatin1String("noServerRelease")).toBool(false);
        if (root.contains(QLatin1String("logons"))) {
            // hasLogons is set whenever the key exists, so an empty "logons" array is not the same
            // as a missing one.
            script->hasLogons = true;
            for (const QJsonValue& v : root.value(QLatin1String("logons")).toArray()) {
                const QJsonObject o = v.toObject();
                LogonDef l;
                l.user = o.value(QLatin1String("user")).toString();
                l.password = o.value(QLatin1String("password")).toString();
                l.database = o.value(QLatin1String("database")).toString();
                l.external = o.value(QLatin1String("external")).toBool(false);
                if (o.value(QLatin1String("error")).isObject())
                    l.error = errorAt(o.value(QLatin1String("error")).toObject());
                if (o.value(QLatin1String("warning")).isObject())
                    l.warning = errorAt(o.value(QLatin1String("warning")).toObject());
                script->logons.push_back(l);
            }
        }
        const QJsonArray statements = root.value(QLatin1String("statements")).toArray();
        // Statements keep their script order, and each error path carries its index.
        for (qsizetype i = 0; i < statements.size(); ++i) {
            script->statements.push_back(
                statementAt(statements[i].toObject(), QStringLiteral("statements[%1]").arg(i)));
        }
        return script;
    } catch (const Bad& b) {
        *error = QStringLiteral("fake OCI script: ") + b.message;
        return nullptr;
    }
}

} // namespace vexa::fakeoci
