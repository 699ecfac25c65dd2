// Whatever text the PL/SQL editor holds, cutting it into units, mapping error lines back to it, listing
// package members, rewriting a first line and finding a keyword's twin must stay inside the text.
#include "core/plsql/PlsqlParser.h"
#include "core/plsql/TwinFinder.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa::plsql;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "plsql_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int previousEnd = -1;
    for (const PlsqlUnit& unit : cutUnits(lines)) {
        check(!unit.lines.isEmpty());
        check(int(unit.editorLines.size()) == unit.lines.size());
        for (std::size_t i = 0; i < unit.editorLines.size(); ++i) {
            const int line = unit.editorLines[i];
            check(line > previousEnd && line < lines.size());
            check(lines.at(line) == unit.lines.at(qsizetype(i)));
            previousEnd = line;
        }
        check(unit.head.createLine >= 0 && unit.head.createLine < unit.lines.size());
        check(unit.triggerOffset >= 0 && unit.triggerOffset < unit.lines.size());
        for (int serverLine : {-5, 0, 1, 2, 7, 100000}) {
            const int at = unit.editorLineOfError(serverLine);
            check(at >= unit.editorLines.front() && at <= unit.editorLines.back());
            const int sent = unit.editorLineOfStatement(serverLine);
            check(sent >= unit.editorLines.front() && sent <= unit.editorLines.back());
        }
        check(unit.statementText().endsWith(QLatin1String("\r\n")));
    }
    for (const Member& m : listMembers(lines))
        check(m.line >= 0 && m.line < lines.size() && !m.kind.isEmpty());
    const QString first = rewriteFirstLine(lines.front(), QStringLiteral("KALM"));
    check(first.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive));
    for (const char* keyword : {"IF", "OPEN", "LOOP", "FOR", "BEGIN", "("}) {
        for (int from : {0, int(lines.size()) / 2}) {
            const std::optional<TwinMatch> twin = findTwin(lines, from, QString::fromLatin1(keyword));
            if (!twin)
                continue;
            check(twin->line > from && twin->line < lines.size());
            check(twin->column >= 0 && twin->length > 0);
            check(twin->column + twin->length <= lines.at(twin->line).size());
        }
    }
    return 0;
}
