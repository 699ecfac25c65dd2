#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::app {

// A strict parser for the few long options of the two programs: an option it was not told about, a
// missing value or a stray argument is an error that names the offending argument. "--name VALUE" and
// "--name=VALUE" are both accepted; a repeated option keeps its last value.
class CommandLine {
public:
    void addFlag(const QString& name, bool* target);
    void addValue(const QString& name, QString* target);

    // `arguments` without the program name. False with a message naming the argument on error.
    // Everything from the first argument that is not an option on goes to `target` (the batch parameters);
    // without it such an argument is an error.
    void setPositional(QStringList* target) { m_positional = target; }

    bool parse(const QStringList& arguments, QString* error);
    // Whether the option was given, even with an empty value.
    bool isSet(const QString& name) const { return m_seen.contains(name); }

private:
    struct Option {
        QString name;
        bool* flag = nullptr;
        QString* value = nullptr;
    };
    const Option* find(const QString& name) const;

    std::vector<Option> m_options;
    QStringList m_seen;
    QStringList* m_positional = nullptr;
};

// The options both programs take: a scenario file to replay instead of a database, a transcript file, and a
// scenario file to record the sessions into.
struct DatabaseOptions {
    QString replayFile;
    QString transcriptFile;
    QString recordFile;
    bool demo = false; // the bundled demo instance instead of --replay
    DatabaseOptions() = default;
    DatabaseOptions(const DatabaseOptions&) = delete;
    DatabaseOptions& operator=(const DatabaseOptions&) = delete;
    // Finishes the recording while the program still runs (main's sessions are gone by then): written
    // during static destruction, dates and numbers would no longer format.
    ~DatabaseOptions();
    void addTo(CommandLine& line);
    // Registers the Oracle client and configures the backend provider; false with a message on failure.
    bool apply(QString* error) const;
};

// The bundled demo scenario: beside the program (build tree, or an installation into one folder), or in
// ../share/vexa_sql/demo of an installation by prefix. Empty when neither holds it; `lookedAt` lists where.
QString findDemoScenario(const QString& programDir, QStringList* lookedAt = nullptr);

} // namespace vexa::app
