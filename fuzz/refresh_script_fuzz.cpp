// Refresh scripts come from the sites' folders and pipe messages from server code. Whatever the bytes: the
// script cuts into blocks that end where the file says, a block that is generated holds names only in
// their checked form (every quote it opens is closed on its line), and pipe messages never fail to read.
#include "core/common/OracleNames.h"
#include "core/common/TextCodec.h"
#include "core/structure/RefreshGenerator.h"
#include "core/structure/RefreshRun.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "refresh_script_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

// Every quoted name and every literal closes on the line it opens on (a doubled quote stands for one): no
// name or value broke out of its quotes.
bool quotesClosed(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QChar open;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (open.isNull()) {
                if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                    open = c;
            } else if (c == open) {
                if (i + 1 < line.size() && line.at(i + 1) == open)
                    ++i;
                else
                    open = QChar();
            }
        }
        if (!open.isNull())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The script, then after a NUL byte the pipe messages, one a line.
    const qsizetype nul = bytes.indexOf('\0');
    const QString script = common::decodeText(nul < 0 ? bytes : bytes.left(nul));
    const QString pipe = nul < 0 ? QString() : common::decodeText(bytes.mid(nul + 1));

    const QStringList lines = common::splitLines(script);
    const std::vector<structure::RefreshScriptBlock> blocks =
        structure::parseRefreshScript(lines, structure::RefreshParams{});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const structure::RefreshScriptBlock& b = blocks[i];
        check(b.firstLine >= 1 && b.firstLine <= lines.size());
        check(b.closeLine == 0 ? i + 1 == blocks.size() : b.closeLine > b.firstLine);
        check(b.closeLine == 0 || lines.at(b.closeLine - 1).startsWith(QLatin1Char('#')));
        if (!b.refusal.isEmpty())
            continue;
        // A dictionary that knows whatever the block names, so that generation gets past its lookups.
        structure::RefreshDictionary d;
        d.destExists = true;
        d.sourceColumns = {{QStringLiteral("ID"), QStringLiteral("NUMBER")},
                           {QStringLiteral("Mixed \"Col\""), QStringLiteral("VARCHAR2")}};
        for (const QString& m : b.params.markedColumns)
            d.sourceColumns.push_back({m.toUpper(), QStringLiteral("DATE")});
        d.primaryKey = {d.sourceColumns.front()};
        d.sequences << b.params.sequenceName.trimmed().toUpper();
        const structure::GeneratedRefresh g = structure::generateRefreshBlock(b.params, d);
        check(g.ok != g.text.isEmpty());
        if (g.ok)
            check(quotesClosed(g.text));
    }

    structure::RefreshCounters counters;
    for (const QString& message : pipe.split(QLatin1Char('\n'))) {
        const structure::PipeMessage m = structure::parsePipeMessage(message);
        const QString body = message.startsWith(QLatin1Char('#')) ? message.mid(1) : message;
        check(m.last == body.startsWith(QLatin1Char('/')));
        structure::applyPipeMessage(m, counters);
    }
    return 0;
}
