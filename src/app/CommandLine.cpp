/*
 * Parses long options into variables the caller owns, and turns the shared database options into
 * backend configuration. addFlag and addValue register a name with a pointer to a bool or a
 * QString. parse walks the arguments once, writes through those pointers, records each name it
 * meets and hands everything from the first non-option on to the positional list. DatabaseOptions
 * registers its four options on a parser. After parsing, apply registers the Oracle client and
 * passes the collected file names to BackendProvider, using the bundled demo scenario as the
 * replay file for --demo.
 */
#include "CommandLine.h"

#include "core/db/BackendProvider.h"
#include "oracle/OracleClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vexa::app {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::app::CommandLine", text);
}
} // namespace

void CommandLine::addFlag(const QString& name, bool* target)
{
    m_options.push_back(Option{name, target, nullptr});
}

void CommandLine::addValue(const QString& name, QString* target)
{
    m_options.push_back(Option{name, nullptr, target});
}

// This is a linear search where the first registration of a name wins, so registering the same
// name twice leaves the second target unused.
const CommandLine::Option* CommandLine::find(const QString& name) const
{
    for (const Option& o : m_options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

bool CommandLine::parse(const QStringList& arguments, QString* error)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // A single-dash argument such as "-x" counts as positional here, and so does a bare "--";
        // only "--" followed by text is an option.
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            // The batch parameters ("@file user password server", or a command and its parameters) come
            // after the options; "--" ends the options so that a parameter may itself begin with "--".
            if (m_positional) {
                // A bare "--" is itself dropped, so ["--demo", "--", "--x"] gives the positional
                // list ["--x"], while ["--demo", "run"] gives ["run"].
                const qsizetype from = arg.size() == 2 && arg == QLatin1String("--") ? i + 1 : i;
                *m_positional = arguments.mid(from);
                return true;
            }
            *error = tr("unexpected argument: %1").arg(arg);
            return false;
        }
        // "--name=" gives an empty value, which isSet still reports as given.
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        const Option* option = find(name);
        if (!option) {
            *error = tr("unknown option: %1").arg(name);
            return false;
        }
        // The name is recorded before its value is checked, and again on every repeat.
        m_seen.append(name);
        // Flags reject "=VALUE". A value option takes the text after "=", or else consumes the
        // next argument whatever it looks like, so "--connect --demo" sets connect to "--demo".
        if (option->flag) {
            if (eq >= 0) {
                *error = tr("option %1 takes no value").arg(name);
                return false;
            }
            *option->flag = true;
        } else if (eq >= 0) {
            *option->value = arg.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            *option->value = arguments.at(++i);
        } else {
            *error = tr("option %1 needs a value").arg(name);
            return false;
        }
    }
    return true;
}

DatabaseOptions::~DatabaseOptions()
{
    db::BackendProvider::finishRecording();
}

void DatabaseOptions::addTo(CommandLine& line)
{
    line.addValue(QStringLiteral("--replay"), &replayFile);
    line.addValue(QStringLiteral("--transcript"), &transcriptFile);
    line.addValue(QStringLiteral("--record"), &recordFile);
    line.addFlag(QStringLiteral("--demo"), &demo);
}

QString findDemoScenario(const QString& programDir, QStringList* lookedAt)
{
    const QDir dir(programDir);
    // The candidates are tried in order, so a scenario beside the program wins over the one under
    // share.
    const QStringList candidates{dir.filePath(QStringLiteral("demo/demo.json")),
                                 dir.filePath(QStringLiteral("../share/vexa_sql/demo/demo.json"))};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    // lookedAt is filled only when neither candidate exists, and both cleaned paths go into the
    // error message.
    if (lookedAt) {
        for (const QString& candidate : candidates)
            *lookedAt << QDir::cleanPath(candidate);
    }
    return QString();
}

bool DatabaseOptions::apply(QString* error) const
{
    oracle::registerOracleClient();
    db::BackendProvider::Options options;
    options.replayFile = replayFile;
    options.transcriptFile = transcriptFile;
    options.recordFile = recordFile;
    if (!demo)
        return db::BackendProvider::configure(options, error);
    // --demo replaces the replay file, so an explicit --replay next to it is refused rather than
    // silently dropped.
    if (!replayFile.isEmpty()) {
        *error = tr("--demo and --replay cannot be used together: the demo is a scenario of its own");
        return false;
    }
    QStringList lookedAt;
    const QString scenario = findDemoScenario(QCoreApplication::applicationDirPath(), &lookedAt);
    if (scenario.isEmpty()) {
        *error =
            tr("the demo instance is not installed: looked for %1").arg(lookedAt.join(QStringLiteral(", ")));
        return false;
    }
    // The transcript and record files still carry over into the demo configuration.
    options.replayFile = scenario;
    options.demo = true;
    return db::BackendProvider::configure(options, error);
}

} // namespace vexa::app
