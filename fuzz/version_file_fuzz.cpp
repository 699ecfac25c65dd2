// Version files come from other installations and from editors. Whatever the bytes, reading never fails
// badly; what was read writes back to the same lines; and comparing two such files gives at most one result
// row per line of the file and per object of the database.
#include "core/common/TextCodec.h"
#include "core/scripts/VersionCheck.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "version_file_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

std::vector<scripts::VersionEntry> entriesOf(const std::vector<scripts::VersionFileLine>& lines)
{
    std::vector<scripts::VersionEntry> out;
    for (const scripts::VersionFileLine& l : lines)
        out.push_back({l.type, l.name, l.version, l.timestamp});
    return out;
}

void roundTrip(const scripts::VersionFile& file)
{
    const scripts::VersionFile again =
        scripts::parseVersionFile(QStringLiteral("F"), scripts::versionFileText(entriesOf(file.lines)));
    check(again.ok);
    check(again.lines.size() == file.lines.size());
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        check(again.lines[i].type == file.lines[i].type);
        check(again.lines[i].name == file.lines[i].name);
        check(again.lines[i].version == file.lines[i].version);
        check(again.lines[i].timestamp == file.lines[i].timestamp);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first half is the file, the second the database (read as a file too).
    const std::size_t half = size / 2;
    const QString fileText =
        common::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(half)));
    const QString dbText =
        common::decodeText(QByteArray(reinterpret_cast<const char*>(data) + half, qsizetype(size - half)));
    const scripts::VersionFile file = scripts::parseVersionFile(QStringLiteral("F"), fileText);
    const scripts::VersionFile db = scripts::parseVersionFile(QStringLiteral("D"), dbText);
    check(file.ok == file.message.isEmpty());
    if (!file.ok) {
        check(file.lines.empty());
        return 0;
    }
    roundTrip(file);
    if (!db.ok)
        return 0;
    QSet<QString> typeSet;
    for (const auto& l : file.lines)
        typeSet.insert(l.type);
    const QString types = QStringList(typeSet.begin(), typeSet.end()).join(QLatin1Char(','));
    for (const bool timestamps : {false, true}) {
        const scripts::VersionComparison r =
            scripts::compareVersions(entriesOf(db.lines), file.lines, types, timestamps);
        std::size_t fromFile = 0, fromDb = 0;
        for (const scripts::VersionDifference& d : r.differences)
            ++(d.kind == scripts::VersionDifference::Kind::MissingInFile ? fromDb : fromFile);
        check(fromFile <= file.lines.size());
        check(fromDb <= db.lines.size());
        check(std::size_t(r.compared) <= db.lines.size());
        check(r.withoutMarker <= r.compared);
        check(r.ok || !r.message.isEmpty());
        // A file compared with its own objects reports at most one row per line.
        const scripts::VersionComparison same =
            scripts::compareVersions(entriesOf(file.lines), file.lines, types, timestamps);
        std::size_t versionRows = 0;
        for (const scripts::VersionDifference& d : same.differences)
            versionRows += d.kind != scripts::VersionDifference::Kind::MissingInFile;
        check(versionRows <= file.lines.size());
    }
    return 0;
}
