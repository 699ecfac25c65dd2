// A macro file the set-up dialog would write back reads back with the same entries, and writing those
// again gives the same bytes.
#include "core/shell/Setup.h"
#include "core/worksheet/Macros.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "macro_file_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // What the editors take stays within their limits.
    const worksheet::MacroTables limited = worksheet::parseMacroBytes(bytes);
    check(limited.mcKeys.size() <= worksheet::MacroTables::maxShortcuts);
    check(limited.nrMacros() <= worksheet::MacroTables::maxMacros);
    check(limited.shortcutTexts.size() == limited.mcKeys.size());

    const shell::MacroRows rows = shell::macroRowsOf(bytes);
    if (!shell::checkMacroRows(rows).isEmpty())
        return 0;
    const QByteArray written = shell::macroFileBytes(rows);
    const shell::MacroRows back = shell::macroRowsOf(written);
    check(back == rows);
    check(shell::macroFileBytes(back) == written);
    return 0;
}
