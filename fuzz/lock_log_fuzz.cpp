// Lock-log messages come from the semaphore server's clients: any text may stand in the log. Whatever the
// lines, the parser, the print layout and the open-locks report never fail badly; the layout has a line per
// row after its two header lines, and no more open locks are listed than lock rows were read.
#include "core/common/TextCodec.h"
#include "core/jobs/LockLog.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "lock_log_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One log message a line; the rows take the line number as their date.
    const QString text = common::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    std::vector<jobs::LockLogRow> rows;
    int locks = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const jobs::LockMessage m = jobs::parseLockMessage(line);
        check(!m.code.contains(QLatin1Char('#')));
        check(!m.value.contains(QLatin1Char('#')));
        check(line.startsWith(m.code));
        locks += m.code == QLatin1String("Z");
        rows.push_back({QString::number(rows.size()), line, QStringLiteral("OK")});
    }
    const QStringList layout = jobs::lockPrintLayout(rows);
    check(layout.size() == qsizetype(rows.size()) + 2);
    const QStringList open = jobs::openLocksReport(rows);
    check(open.size() <= locks);
    return 0;
}
