// Log files are written by the business system's server jobs and reach the program as one long text in
// pieces. Whatever the text, parsing never fails badly, every entry's offsets stay inside the text, entries
// and descriptions account for every line, and Find only ever lands on an entry.
#include "core/common/TextCodec.h"
#include "core/inspection/LogFile.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "log_file_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = common::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const inspection::LogFile log(text, QStringLiteral("05"), QStringLiteral("2026"));
    const qsizetype length = log.text().size();
    int descriptionLines = 0;
    for (int i = 0; i < log.size(); ++i) {
        const inspection::LogEntry& e = log.entry(i);
        check(e.headerStart >= 0 && e.headerLength >= 0 && e.headerStart + e.headerLength <= length);
        check(e.descriptionStart >= 0 && e.descriptionStart <= e.descriptionEnd &&
              e.descriptionEnd <= length);
        for (int c = 0; c < 3; ++c)
            check(!log.column(i, c).contains(QLatin1Char('\n')));
        const QStringList lines = log.descriptionLines(i);
        for (const QString& l : lines)
            check(l.startsWith(QLatin1String("##")));
        check(log.description(i).count(QStringLiteral("\r\n")) == lines.size());
        descriptionLines += int(lines.size());
    }
    // Every line is a header, a description line of the header above it, or one of the description lines
    // before the first header (which belong to no entry). Checked where no carriage return can hide a line
    // end inside a line.
    const QString saved = log.saveText({QStringLiteral("D"), QStringLiteral("U"), QStringLiteral("A")});
    check(saved.endsWith(QLatin1String("\r\n")));
    if (!text.contains(QLatin1Char('\r'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        int leading = 0;
        while (leading < lines.size() && lines.at(leading).startsWith(QLatin1String("##")))
            ++leading;
        check(log.size() + descriptionLines + leading == lines.size());
        check(saved.count(QStringLiteral("\r\n")) == 1 + log.size() + descriptionLines);
    }
    // Find wraps over all entries and answers an entry or none; text taken from an entry is found.
    for (const int from : {-1, 0, log.size() - 1, log.size()}) {
        const int found = log.find(text.left(3), from);
        check(found >= -1 && found < log.size());
    }
    if (log.size() > 0) {
        const QString user = log.column(0, 1).trimmed();
        if (!user.isEmpty())
            check(log.find(user, log.size() - 1) >= 0);
    }
    return 0;
}
