/*
 * Collects the version markers of an owner's stored code and checks them against an
 * expected-version file. Three queries feed one list: the objects in type and name order, then
 * source lines and trigger bodies that supply markers, matched by a type-and-name key. Version
 * files are "type#name#version#timestamp#" lines; writing uses six blanks for a missing version,
 * which parsing trims back to empty, so a written file reads back the same. compareVersions
 * reports per file line and then sweeps the database for versioned objects the file never named.
 * checkVersions chains file reading, database reading and comparison, and it stops at the first
 * failure.
 */
#include "VersionCheck.h"

#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>

namespace vexa::scripts {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

const QString kObjectsSql =
    QStringLiteral("select object_type,object_name,timestamp  from all_objects\n"
                   "  where owner=:upor and\n"
                   "   object_type in ('TRIGGER','PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY') \n"
                   "order by object_type,object_name");
const QString kSourceSql = QStringLiteral("select name,type,text from all_source\n"
                                          "  where owner=:upor  \n"
                                          "       and instr(text,'VEXA_VERSION')<>0\n"
                                          "order by type,name");
const QString kTriggerSql = QStringLiteral("select trigger_name,trigger_body from all_triggers\n"
                                           "  where owner=:upor  \n"
                                           "order by trigger_name");

const QString kMarkerWord = QStringLiteral("VEXA_VERSION");
constexpr int kTriggerWindow = 50;

QString objectKey(const QString& type, const QString& name)
{
    // A NUL between type and name keeps pairs apart that plain joining would merge, e.g. "AB"+"C"
    // and "A"+"BC".
    return type + QChar(0) + name;
}

QString text(const db::Query& q, const char* column)
{
    const db::Value& v = q.field(QLatin1String(column));
    // A NULL column reads as an empty string, so a missing timestamp or source text gives an empty
    // field or no marker.
    return v.isNull() ? QString() : v.toString();
}

// Runs one of the three queries for `owner` and hands each row to `row`.
void forEachRow(db::Session& session, const QString& sql, const QString& owner,
                const std::function<void(const db::Query&)>& row)
{
    // The owner is always bound as :upor, which all three queries use. An OraError thrown here
    // propagates to the caller of readDatabaseVersions.
    db::Query q(session);
    q.setSql(sql);
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.setFetchSize(1000);
    q.open();
    for (; !q.eof(); q.next())
        row(q);
}

} // namespace

QString versionMarker(const QString& line)
{
    // Example: the line x CONSTANT VARCHAR2(6) := 'V01.05'; gives V01.05. The first quote followed
    // by V anywhere on the line wins, and fewer than six remaining characters give a shorter
    // marker.
    const qsizetype at = line.indexOf(QLatin1String("'V"));
    return at < 0 ? QString() : line.mid(at + 1, 6);
}

QString triggerVersionMarker(const QString& body)
{
    const qsizetype at = body.indexOf(kMarkerWord);
    // The window starts at the word itself, so a marker more than 50 characters after VEXA_VERSION
    // is not seen.
    return at < 0 ? QString() : versionMarker(body.mid(at, kTriggerWindow));
}

QString defaultVersionTypes()
{
    return QStringLiteral("PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER");
}

QString versionTypesOrDefault(const QString& types)
{
    const QString t = types.trimmed();
    // "all", "All" and "  " all give the default list; any other text is used as typed after
    // trimming.
    return t.isEmpty() || t.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 ? defaultVersionTypes()
                                                                                    : t;
}

bool versionTypeListed(const QString& types, const QString& type)
{
    // Appending a comma closes the last entry. With "PROCEDURE,PACKAGE BODY", PACKAGE is looked up
    // as "PACKAGE," and is not found.
    return (types + QLatin1Char(',')).contains(type + QLatin1Char(','));
}

std::vector<VersionEntry> readDatabaseVersions(db::Session& session, const QString& owner,
                                               const QString& types)
{
    std::vector<VersionEntry> entries;
    QHash<QString, std::size_t> index;
    forEachRow(session, kObjectsSql, owner, [&](const db::Query& q) {
        VersionEntry e;
        e.type = text(q, "OBJECT_TYPE");
        // Unlisted types never enter the list or the index, so source lines and triggers of those
        // types are ignored later.
        if (!versionTypeListed(types, e.type))
            return;
        e.name = text(q, "OBJECT_NAME");
        e.timestamp = text(q, "TIMESTAMP");
        // Each entry's position goes into the index by key, which lets the later queries write a
        // marker into the entry in place.
        index.insert(objectKey(e.type, e.name), entries.size());
        entries.push_back(std::move(e));
    });
    const auto give = [&](const QString& type, const QString& name, const QString& version) {
        // A line without a marker leaves the one an earlier line gave.
        if (version.isEmpty())
            return;
        const auto it = index.constFind(objectKey(type, name));
        if (it != index.constEnd())
            entries[it.value()].version = version;
    };
    // Source rows come ordered by type and name; a later marked line of the same object replaces
    // an earlier one.
    forEachRow(session, kSourceSql, owner, [&](const db::Query& q) {
        give(text(q, "TYPE"), text(q, "NAME"), versionMarker(text(q, "TEXT")));
    });
    // Runs after the source query, so a marker found in the trigger body replaces one taken from
    // all_source for the same trigger.
    if (versionTypeListed(types, QStringLiteral("TRIGGER"))) {
        forEachRow(session, kTriggerSql, owner, [&](const db::Query& q) {
            give(QStringLiteral("TRIGGER"), text(q, "TRIGGER_NAME"),
                 triggerVersionMarker(text(q, "TRIGGER_BODY")));
        });
    }
    return entries;
}

// ---- Version files ----

VersionFile parseVersionFile(const QString& fileName, const QString& text)
{
    VersionFile out;
    const QStringList lines = common::splitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Blank lines are skipped but still counted, so lineNumber and error messages match the
        // line numbers a text editor shows.
        if (line.trimmed().isEmpty())
            continue;
        // A well-formed line ends with #, so "PROCEDURE#P_A#V01.05#T#" splits into five fields,
        // the last empty. Fields beyond the fourth are ignored.
        const QStringList fields = line.split(QLatin1Char('#'));
        if (fields.size() < 4) {
            // One bad line fails the whole file: lines read so far are dropped and ok stays false.
            out.lines.clear();
            out.message = tr("%1, line %2: expected type#name#version#timestamp#").arg(fileName).arg(i + 1);
            return out;
        }
        VersionFileLine l;
        l.type = fields.at(0);
        l.name = fields.at(1);
        // Only the version is trimmed, so the six blanks written for an unmarked object read back
        // as empty. Type and name keep any spaces.
        l.version = fields.at(2).trimmed();
        l.timestamp = fields.at(3);
        l.lineNumber = i + 1;
        out.lines.push_back(std::move(l));
    }
    out.ok = true;
    return out;
}

VersionFile readVersionFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        VersionFile out;
        out.message =
            tr("Cannot read the version file %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return out;
    }
    // The decoded text is parsed under the native form of the path, so both read and parse errors
    // name the file the same way.
    return parseVersionFile(QDir::toNativeSeparators(path), common::decodeText(f.readAll()));
}

QString versionFileText(const std::vector<VersionEntry>& entries)
{
    QString out;
    const QString hash = QStringLiteral("#");
    for (const VersionEntry& e : entries) {
        out += e.type + hash + e.name + hash +
               (e.version.isEmpty() ? QString(6, QLatin1Char(' ')) : e.version) + hash + e.timestamp + hash +
               QLatin1String("\r\n");
    }
    return out;
}

VersionFileWrite writeVersionFile(const QString& path, const std::vector<VersionEntry>& entries)
{
    VersionFileWrite out;
    QSaveFile f(path);
    const QByteArray bytes = common::encodeText(versionFileText(entries), common::TextEncoding::Windows1250);
    // A short write counts as failure. Without commit the temporary file is discarded and any
    // existing version file stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        out.message =
            tr("Cannot write the version file %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return out;
    }
    out.ok = true;
    return out;
}

QString tabSeparatedText(const QStringList& header, const std::vector<QStringList>& rows)
{
    // Static so the pattern is compiled once; it turns each tab, CR or LF inside a value into a
    // single blank.
    static const QRegularExpression separators(QStringLiteral("[\\t\\r\\n]"));
    QString out;
    const auto line = [&out](const QStringList& values) {
        QStringList cleaned;
        cleaned.reserve(values.size());
        for (const QString& v : values)
            cleaned << QString(v).replace(separators, QStringLiteral(" "));
        out += cleaned.join(QLatin1Char('\t')) + QLatin1String("\r\n");
    };
    line(header);
    for (const QStringList& row : rows)
        line(row);
    return out;
}

VersionFileWrite writeTabSeparated(const QString& path, const QStringList& header,
                                   const std::vector<QStringList>& rows)
{
    VersionFileWrite out;
    QSaveFile f(path);
    const QByteArray bytes = tabSeparatedText(header, rows).toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        out.message = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return out;
    }
    out.ok = true;
    return out;
}

QString defaultVersionFilePath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\VEXA_OSN.VER");
#else
    return QDir::home().filePath(QStringLiteral("VEXA_OSN.VER"));
#endif
}

// ---- Comparison ----

QString VersionComparison::summary() const
{
    // With 412 compared and 3 unmarked, this reads "412 objects compared, 3 without a version
    // marker".
    return QCoreApplication::translate("vexa::scripts::VersionComparison",
                                       "%1 objects compared, %2 without a version marker")
        .arg(compared)
        .arg(withoutMarker);
}

VersionComparison compareVersions(const std::vector<VersionEntry>& database,
                                  const std::vector<VersionFileLine>& file, const QString& types,
                                  bool compareTimestamps)
{
    using Kind = VersionDifference::Kind;
    VersionComparison out;
    // Few distinct types: each is looked up in the list once.
    QHash<QString, bool> listedTypes;
    // Caches versionTypeListed per type, because every file line and every database entry asks for
    // its type again.
    const auto listed = [&](const QString& type) {
        auto it = listedTypes.constFind(type);
        if (it == listedTypes.constEnd())
            it = listedTypes.insert(type, versionTypeListed(types, type));
        return it.value();
    };
    QHash<QString, std::size_t> index;
    index.reserve(qsizetype(database.size()));
    // The first entry of a type and name is the one a file line matches.
    std::vector<bool> first(database.size(), false);
    for (std::size_t i = 0; i < database.size(); ++i) {
        QString key = objectKey(database[i].type, database[i].name);
        // When the database has the same type and name twice, only the first entry is matched by
        // file lines and eligible for MissingInFile.
        if (!index.contains(key)) {
            index.insert(std::move(key), i);
            first[i] = true;
        }
    }
    std::vector<bool> matched(database.size(), false);
    int linesOfListedTypes = 0;
    for (const VersionFileLine& line : file) {
        if (!listed(line.type))
            continue;
        ++linesOfListedTypes;
        const auto it = index.constFind(objectKey(line.type, line.name));
        if (it == index.constEnd()) {
            // A file line for an absent object is reported only when it expects a real version; an
            // empty version or V00.00 passes silently.
            if (!line.version.isEmpty() && line.version != QLatin1String("V00.00"))
                out.differences.push_back(
                    {Kind::MissingInDb, line.type, line.name, line.version, QStringLiteral("not EXIST")});
            continue;
        }
        const VersionEntry& e = database[it.value()];
        // compared and withoutMarker count each database object once, even when several file lines
        // name it.
        if (!matched[it.value()]) {
            matched[it.value()] = true;
            ++out.compared;
            if (e.version.isEmpty())
                ++out.withoutMarker;
        }
        if (e.version.isEmpty())
            continue; // an object without a marker never differs
        // One row per line: a version difference says more than the time it was compiled.
        if (e.version != line.version)
            out.differences.push_back({Kind::Version, line.type, line.name, line.version, e.version});
        else if (compareTimestamps && e.timestamp < line.timestamp)
            out.differences.push_back({Kind::Timestamp, line.type, line.name, line.timestamp, e.timestamp});
    }
    for (std::size_t i = 0; i < database.size(); ++i) {
        const VersionEntry& e = database[i];
        // Reports only unmatched first entries of a listed type that carry a version, so unmarked
        // objects never show up as missing.
        if (!matched[i] && first[i] && !e.version.isEmpty() && listed(e.type))
            out.differences.push_back({Kind::MissingInFile, e.type, e.name, tr("not EXIST"), e.version});
    }
    // With no line of a listed type the result fails even if MissingInFile rows were collected;
    // those rows stay in differences.
    if (linesOfListedTypes == 0) {
        out.message = tr("The version file has no line of the types %1").arg(types);
        return out;
    }
    out.ok = true;
    return out;
}

std::vector<QStringList> versionRows(const std::vector<VersionEntry>& database, const QString& types)
{
    std::vector<QStringList> rows;
    QString previousType;
    bool first = true;
    for (const VersionEntry& e : database) {
        if (!versionTypeListed(types, e.type))
            continue;
        // The type is shown on the first row and whenever it changes from the previous listed row.
        // The third column is always empty, and an unmarked object gets six blanks.
        rows.push_back({first || e.type != previousType ? e.type : QString(), e.name, QString(),
                        e.version.isEmpty() ? QString(6, QLatin1Char(' ')) : e.version});
        previousType = e.type;
        first = false;
    }
    return rows;
}

VersionComparison checkVersions(db::Session& session, const VersionCheckRequest& request)
{
    VersionComparison out;
    // A file fault returns before the database is touched, with the file's message.
    const VersionFile file = readVersionFile(request.file);
    if (!file.ok) {
        out.message = file.message;
        return out;
    }
    const QString types = versionTypesOrDefault(request.types);
    std::vector<VersionEntry> database;
    try {
        // The owner is trimmed and upper-cased here only; compareVersions gets the normalised type
        // list that the database read used.
        database = readDatabaseVersions(session, request.owner.trimmed().toUpper(), types);
    } catch (const db::OraError& e) {
        out.message = e.message();
        return out;
    }
    return compareVersions(database, file.lines, types, request.compareTimestamps);
}

QString versionFailureMessage(const VersionComparison& r)
{
    // A failed check returns its reason. A passed check with no differences returns empty, which
    // callers treat as success.
    if (!r.ok)
        return r.message;
    const int n = int(r.differences.size());
    if (n == 0)
        return {};
    // With three differences and the summary above, this gives "3 objects differ from the version
    // file; 412 objects compared, 3 without a version marker".
    const QString differ = n == 1 ? tr("1 object differs from the version file")
                                  : tr("%1 objects differ from the version file").arg(n);
    return differ + QStringLiteral("; ") + r.summary();
}

QString differenceLine(const VersionDifference& d)
{
    // For MissingInDb the found part is "not EXIST"; for MissingInFile the expected part is the
    // translated "not EXIST".
    return tr("%1 %2 expected %3 found %4").arg(d.type, d.name, d.expected, d.found);
}

} // namespace vexa::scripts
