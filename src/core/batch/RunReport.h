#pragma once

#include "BatchHost.h"
#include "core/scripts/ScriptRunner.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::batch {

// The record of an unattended run that its reports are written from (docs/run-report.md): per command and
// per statement what ran, how it ended and how long it took. Texts are masked as they are collected, so a
// report never holds a password.

struct StatementRecord {
    enum class Outcome { Ok, Failed, Tolerated, Unknown };
    int counter = 0;
    QString text; // masked
    Outcome outcome = Outcome::Ok;
    int oraCode = 0;    // 0 when the failure has no ORA number
    QString message;    // masked
    qint64 startMs = 0; // from the start of the run
    qint64 durationMs = 0;
};

struct CommandRecord {
    enum class Outcome { Ok, Failed, NotRun, Ignored };
    int pass = 0;
    QString instance;
    int line = 0;
    QString text; // masked, as CommandReport has it
    Outcome outcome = Outcome::Ok;
    QString message; // masked
    qint64 startMs = 0;
    qint64 durationMs = 0;
    std::vector<StatementRecord> statements;
    QStringList newInvalidObjects; // "TYPE NAME" of the owner's objects the command made invalid
};

struct RunReport {
    QString program;
    QString version;
    QDateTime started;
    QDateTime ended;
    QString user;
    QString database;
    int exitCode = 0;
    QStringList warnings; // masked
    std::vector<CommandRecord> commands;
};

const char* outcomeName(StatementRecord::Outcome o);
const char* outcomeName(CommandRecord::Outcome o);

// Builds the record while a run goes on: the host hands it each finished command and gives the script
// runner its statement hooks. Times come from one clock started with the collector.
class RunReportCollector {
public:
    explicit RunReportCollector(const QDateTime& started = QDateTime::currentDateTime());

    // Hooks that record each statement of the next command.
    scripts::RunProgress statementHooks();
    void commandFinished(const CommandReport& report);
    void addWarning(const QString& warning);
    // The objects the command in progress made invalid.
    void setNewInvalidObjects(const QStringList& objects) { m_newInvalid = objects; }

    // The report so far, with the run's end and exit code.
    RunReport finish(int exitCode, const QString& user, const QString& database);
    const RunReport& report() const { return m_report; }

private:
    void statementStarting(int counter, const QString& text);
    void statementFinished(const scripts::StatementOutcome& outcome);

    RunReport m_report;
    QElapsedTimer m_clock;
    qint64 m_commandStart = 0;
    std::vector<StatementRecord> m_statements; // of the command in progress
    bool m_inFlight = false;
    QStringList m_newInvalid; // of the command in progress
};

// The three reports of a run.
QByteArray runReportJson(const RunReport& report);
QByteArray runReportJUnit(const RunReport& report);
QByteArray runReportHtml(const RunReport& report);

// Writes the three files into `folder` (created when missing) as vexa_run_<start>.json, .xml and .html,
// each atomically (a reader never sees half a file). Returns one warning per file that could not be
// written; the run's outcome does not depend on them.
QStringList writeRunReports(const RunReport& report, const QString& folder);

} // namespace vexa::batch
