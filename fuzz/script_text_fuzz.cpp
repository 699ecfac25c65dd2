// The worksheet-script cuts whatever text it is given, with the cursor anywhere in it: the statements lie
// in order inside the text, the one around the cursor too, and Next always moves forward or stops, so that
// walking a text with Next ends.
#include "core/worksheet/ScriptText.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;
using namespace vexa::worksheet;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "script_text_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

bool inside(const ScriptSpan& s, int size)
{
    return s.start >= 0 && s.start <= s.end && s.end <= size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes place the cursor; the rest is the text.
    const int rawCursor = data[0] | (data[1] << 8);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const int n = int(text.size());
    const int cursor = n == 0 ? 0 : rawCursor % (n + 1);

    int last = 0;
    for (const ScriptSpan& s : scriptStatements(text)) {
        check(inside(s, n));
        check(s.start >= last);
        last = s.end;
    }
    check(inside(statementAt(text, cursor), n));
    const int selectionEnd = std::min(n, cursor + int(data[0] % 40));
    check(inside(currentStatement(text, cursor, cursor, selectionEnd), n));

    const int previous = previousStatementPosition(text, cursor);
    check(previous == -1 || (previous >= 0 && previous < cursor));

    int at = cursor;
    int steps = 0;
    for (;;) {
        const int next = nextStatementPosition(text, at);
        if (next == -1)
            break;
        check(next > at && next <= n);
        at = next;
        check(++steps <= n + 1);
    }
    return 0;
}
