// Command files are written by hand at the sites and handed to the program on its command line: reading and
// scanning them must never crash or hang, every parameter comes back trimmed and in upper case, a command
// word never holds a blank, and the start-up scan must take exactly the first CONNECT line.
#include "core/batch/CommandParser.h"
#include "core/common/TextCodec.h"
#include "core/shell/AppState.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa::batch;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "command_file_fuzz: check failed at line %d\n", line);
    std::abort();
}

// The line of a failed check tells a finding apart from a crash in the parser.
#define check(condition) ((condition) ? void() : failAt(__LINE__))

// Upper-casing may grow a character into as many as three (U+0390 becomes three), never more.
void checkParameter(const QString& parameter, qsizetype textLength)
{
    check(parameter == parameter.trimmed());
    check(parameter == parameter.toUpper());
    check(parameter.size() <= 3 * textLength);
}

void checkLine(const QString& line)
{
    const ParsedCommand c = parseCommand(line);
    check(!c.command.contains(QLatin1Char(' ')));
    check(c.command == c.command.trimmed() && c.command == c.command.toUpper());
    for (const QString* p : {&c.p1, &c.p2, &c.p3})
        checkParameter(*p, kParameterTextLength);
    // Only double quotes let a parameter hold a blank.
    if (!line.contains(QLatin1Char('"'))) {
        for (const QString* p : {&c.p1, &c.p2, &c.p3})
            check(!p->contains(QLatin1Char(' ')));
    }

    // Taking parameters off a line until none is left ends: each call either shortens the rest or (an
    // unclosed quote) leaves it as it was, which the caller must take as the end.
    QString rest = line;
    for (int taken = 0; taken < line.size() + 2; ++taken) {
        const QString before = rest;
        QString parameter = QStringLiteral("old");
        const bool more = vzemiEnParameter(rest, parameter);
        check(more == !rest.isEmpty());
        checkParameter(parameter, before.size());
        if (rest == before) {
            // Only an unclosed quote keeps the rest, and it gives no parameter.
            check(rest.startsWith(QLatin1Char('"')) || rest.isEmpty());
            check(parameter.isEmpty());
            break;
        }
        check(rest.size() <= kParameterTextLength);
        check(!rest.startsWith(QLatin1Char(' ')));
        if (!more)
            break;
    }
}

QString lastLanguage(const QStringList& lines)
{
    QString language;
    for (const QString& line : lines) {
        const ParsedCommand c = parseCommand(line);
        if (c.command == QLatin1String("LANGUAGE"))
            language = c.p1;
    }
    return language;
}

void checkScan(const QStringList& lines, const CommandLineParams& params)
{
    vexa::shell::AppState state;
    const vexa::shell::AppState fresh;
    PasswordServices passwords; // nothing stored: the scan must not reach for files
    const StartupScan scan = scanCommandList(lines, params, state, passwords);

    check(scan.connectLine == firstConnectLine(lines));
    check(scan.connectLine >= 0 && scan.connectLine <= lines.size());
    bool anyLanguage = false;
    for (const QString& line : lines)
        anyLanguage = anyLanguage || parseCommand(line).command == QLatin1String("LANGUAGE");
    check(scan.languageSet == anyLanguage);
    check(state.currLanguage == (anyLanguage ? lastLanguage(lines) : fresh.currLanguage));

    if (scan.connectLine == 0) {
        check(!state.pAutoG && state.connUser == fresh.connUser && state.connServer == fresh.connServer);
        check(state.connPassword == fresh.connPassword);
        return;
    }
    for (int i = 0; i < scan.connectLine - 1; ++i)
        check(parseCommand(lines.at(i)).command != QLatin1String("CONNECT"));
    const ParsedCommand c = parseCommand(lines.at(scan.connectLine - 1));
    check(c.command == QLatin1String("CONNECT"));
    check(state.pAutoG);
    QString user = c.p1;
    if (isCommandFileForm(params) && user.isEmpty())
        user = params.value1;
    check(state.connUser == user.toUpper());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    check(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("commands.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(bytes) == bytes.size());
    }

    QString error;
    const QStringList lines = readCommandFile(path, &error);
    check(error.isEmpty());

    // The lines are the decoded text cut at its line breaks, whatever their form; only the break after the
    // last line is dropped.
    QString text = vexa::common::decodeText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    check(lines.join(QLatin1Char('\n')) == text);
    for (const QString& line : lines)
        check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));

    for (const QString& line : lines)
        checkLine(line);

    checkScan(lines, CommandLineParams{});
    checkScan(lines, CommandLineParams{QStringLiteral("@commands.txt"), QStringLiteral("scott"),
                                       QStringLiteral("3"), QStringLiteral("orcl")});
    return 0;
}
