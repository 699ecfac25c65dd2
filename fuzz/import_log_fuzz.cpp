// Import logs come from the export and import tools of a site. Whatever the text, the scanner never fails
// badly, every trigger it finds starts with its first line, a finished trigger ends in END;, and the
// statements hold no double quote and only characters that were in the log.
#include "core/common/TextCodec.h"
#include "core/scripts/InstallationMaintenance.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "import_log_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = common::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const std::vector<scripts::LogTrigger> triggers = scripts::scanImportLog(lines);
    qsizetype starts = 0;
    for (const QString& l : lines)
        starts += l.contains(QLatin1String("CREATE TRIGGER")) ? 1 : 0;
    check(qsizetype(triggers.size()) == starts);
    for (const scripts::LogTrigger& t : triggers) {
        check(t.statement.startsWith(t.firstLine));
        check(t.firstLine.contains(QLatin1String("CREATE TRIGGER")));
        check(!t.statement.contains(QLatin1Char('"')));
        if (t.finished)
            check(t.statement.section(QStringLiteral("\r\n"), -1)
                      .contains(QStringLiteral("END;"), Qt::CaseInsensitive));
    }
    return 0;
}
