// A PL_SQL.INI value the editor accepts reads back as it was written, through the INI file as well.
#include "core/common/IniFile.h"
#include "core/plsql/RecentFiles.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;
using namespace vexa::plsql;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "recent_files_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RecentFile> file = RecentFiles::parseValue(value);
    if (!file)
        return 0;
    check(RecentFiles::valueOf(*file) == value);
    if (!RecentFiles::storable(*file))
        return 0;
    common::IniFile ini;
    ini.writeString(QStringLiteral("EDITPL"), QStringLiteral("HFILE1"), RecentFiles::valueOf(*file));
    common::IniFile again;
    again.parse(ini.text());
    const std::optional<RecentFile> back =
        RecentFiles::parseValue(again.readString(QStringLiteral("EDITPL"), QStringLiteral("HFILE1")));
    check(back && *back == *file);
    return 0;
}
