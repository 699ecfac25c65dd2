/*
 * Collects the record of a run while it goes on, and serialises any RunReport to JSON. The
 * statement hooks append a StatementRecord when a statement starts and complete the last one when
 * it ends. commandFinished then moves the gathered statements and the pending invalid objects into
 * a CommandRecord and restarts the command's timing. All times are milliseconds on one
 * QElapsedTimer started by the constructor. Statement texts, messages and warnings pass through
 * maskSecrets as they arrive.
 */
#include "RunReport.h"

#include "core/common/SecretMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <utility>

namespace vexa::batch {

namespace {

// The ORA number a recorded error begins with, or that it quotes first; 0 without one.
int oraCodeOf(const QString& error)
{
    // Static, so it is compiled once. It takes the first "ORA-" followed by five digits anywhere
    // in the text, so "ORA-00942: table..." gives 942.
    static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5})"));
    const QRegularExpressionMatch m = ora.match(error);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString isoTime(const QDateTime& t)
{
    // Converting to a fixed offset equal to its own makes the ISO text carry that offset
    // explicitly.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

const char* outcomeName(StatementRecord::Outcome o)
{
    switch (o) {
    case StatementRecord::Outcome::Ok:
        return "ok";
    case StatementRecord::Outcome::Failed:
        return "failed";
    case StatementRecord::Outcome::Tolerated:
        return "tolerated";
    case StatementRecord::Outcome::Unknown:
        // Breaking out leaves the shared return below, which also covers a value outside the
        // enumerators.
        break;
    }
    return "unknown";
}

const char* outcomeName(CommandRecord::Outcome o)
{
    switch (o) {
    case CommandRecord::Outcome::Ok:
        return "ok";
    case CommandRecord::Outcome::Failed:
        return "failed";
    case CommandRecord::Outcome::NotRun:
        return "not_run";
    case CommandRecord::Outcome::Ignored:
        // Ignored shares the closing return, which also answers any value outside the enumerators.
        break;
    }
    return "ignored";
}

RunReportCollector::RunReportCollector(const QDateTime& started)
{
    m_report.started = started;
    m_clock.start();
}

scripts::RunProgress RunReportCollector::statementHooks()
{
    scripts::RunProgress hooks;
    // The hooks drop their first int argument; only the counter and the text are recorded.
    hooks.statementStarting = [this](int, int counter, const QString& text) {
        statementStarting(counter, text);
    };
    hooks.statementFinished = [this](int, int, const scripts::StatementOutcome& outcome) {
        statementFinished(outcome);
    };
    return hooks;
}

void RunReportCollector::statementStarting(int counter, const QString& text)
{
    StatementRecord s;
    s.counter = counter;
    s.text = common::maskSecrets(text);
    s.startMs = m_clock.elapsed();
    // Until its end is known: a run that loses its connection never hears it.
    s.outcome = StatementRecord::Outcome::Unknown;
    m_statements.push_back(std::move(s));
    m_inFlight = true;
}

void RunReportCollector::statementFinished(const scripts::StatementOutcome& outcome)
{
    // A finish without a matching start is ignored, as is a second finish for the same statement.
    if (!m_inFlight || m_statements.empty())
        return;
    m_inFlight = false;
    StatementRecord& s = m_statements.back();
    s.durationMs = m_clock.elapsed() - s.startMs;
    // The error text is preferred; the outcome's message stands in when the error is empty.
    const QString error = outcome.error.isEmpty() ? outcome.message : outcome.error;
    // A lost connection wins over every other flag, since the statement's real outcome cannot be
    // known.
    if (outcome.connectionLost) {
        s.outcome = StatementRecord::Outcome::Unknown;
    } else if (outcome.tolerated) {
        s.outcome = StatementRecord::Outcome::Tolerated;
    } else {
        s.outcome = outcome.ok ? StatementRecord::Outcome::Ok : StatementRecord::Outcome::Failed;
    }
    if (s.outcome != StatementRecord::Outcome::Ok) {
        // A lost connection reports the outcome's message; any other non-ok outcome reports the
        // chosen error text.
        s.message = common::maskSecrets(outcome.connectionLost ? outcome.message : error);
        s.oraCode = oraCodeOf(error);
    }
}

void RunReportCollector::commandFinished(const CommandReport& report)
{
    CommandRecord c;
    c.pass = report.pass;
    c.instance = report.instance;
    c.line = report.line;
    c.text = report.text;
    c.message = common::maskSecrets(report.message);
    c.outcome = report.ignored  ? CommandRecord::Outcome::Ignored
                : report.notRun ? CommandRecord::Outcome::NotRun
                : report.ok     ? CommandRecord::Outcome::Ok
                                : CommandRecord::Outcome::Failed;
    const qint64 now = m_clock.elapsed();
    // NotRun and Ignored commands take zero time at "now". A run command spans from the previous
    // command's end (0 for the first), so the gap between commands counts toward the next one.
    c.startMs = report.notRun || report.ignored ? now : m_commandStart;
    c.durationMs = now - c.startMs;
    m_commandStart = now;
    c.statements = std::move(m_statements);
    // A moved-from vector is only valid, not guaranteed empty, so it is cleared explicitly before
    // the next command starts collecting.
    m_statements.clear();
    c.newInvalidObjects = std::exchange(m_newInvalid, QStringList());
    // A statement still in flight belongs to this command now; a late finish is then ignored.
    m_inFlight = false;
    m_report.commands.push_back(std::move(c));
}

void RunReportCollector::addWarning(const QString& warning)
{
    m_report.warnings << common::maskSecrets(warning);
}

RunReport RunReportCollector::finish(int exitCode, const QString& user, const QString& database)
{
    // The end time is the start plus the clock, so it agrees with every startMs and durationMs
    // rather than with the wall clock.
    m_report.ended = m_report.started.addMSecs(m_clock.elapsed());
    m_report.exitCode = exitCode;
    m_report.user = user;
    m_report.database = database;
    // Returns a copy; the collector's own report can still be read through report().
    return m_report;
}

QByteArray runReportJson(const RunReport& report)
{
    QJsonArray commands;
    // Only Failed counts here; Unknown and Tolerated statements are counted in "statements" alone.
    int failedStatements = 0;
    int statements = 0;
    for (const CommandRecord& c : report.commands) {
        QJsonArray list;
        for (const StatementRecord& s : c.statements) {
            ++statements;
            if (s.outcome == StatementRecord::Outcome::Failed)
                ++failedStatements;
            QJsonObject o{{"counter", s.counter},
                          {"text", s.text},
                          {"outcome", QLatin1String(outcomeName(s.outcome))},
                          {"start_ms", s.startMs},
                          {"duration_ms", s.durationMs}};
            // ora_code is left out when it is 0, and message when it is empty.
            if (s.oraCode)
                o.insert("ora_code", s.oraCode);
            if (!s.message.isEmpty())
                o.insert("message", s.message);
            list.append(o);
        }
        QJsonObject o{{"pass", c.pass},
                      {"instance", c.instance},
                      {"line", c.line},
                      {"command", c.text},
                      {"outcome", QLatin1String(outcomeName(c.outcome))},
                      {"message", c.message},
                      {"start_ms", c.startMs},
                      {"duration_ms", c.durationMs},
                      {"statements", list}};
        if (!c.newInvalidObjects.isEmpty())
            o.insert("new_invalid_objects", QJsonArray::fromStringList(c.newInvalidObjects));
        commands.append(o);
    }
    const QJsonObject root{{"format", "vexa-run-report"},
                           {"format_version", 1},
                           {"program", report.program},
                           {"version", report.version},
                           {"started", isoTime(report.started)},
                           {"ended", isoTime(report.ended)},
                           {"user", report.user},
                           {"database", report.database},
                           {"exit_code", report.exitCode},
                           {"warnings", QJsonArray::fromStringList(report.warnings)},
                           {"totals", QJsonObject{{"commands", qint64(report.commands.size())},
                                                  {"statements", statements},
                                                  {"failed_statements", failedStatements}}},
                           {"commands", commands}};
    // The header's format and format_version fields name the document's layout, independent of the
    // program version.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace vexa::batch
