/*
 * Runs worksheet statements one at a time and turns each outcome into log text. runScriptStatement
 * classifies a statement, opens grid-way ones as a query and executes the rest, catching server
 * errors into an error block. runSqlFile reads a script file, splits it into non-blank statements
 * and runs each through runScriptStatement. It writes heads, output or streamed rows into a log
 * that replaces the old one only on commit, and rolls back a transaction left open. The stop flag
 * is read before each statement and between fetched rows.
 */
#include "ScriptRun.h"

#include "ScriptText.h"
#include "Worksheet.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/Value.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace vexa::worksheet {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::worksheet", text);
}

// CR LF is replaced before any lone CR; in the other order CR LF would become two line breaks.
QString normalisedBreaks(QString text)
{
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

// A NULL gives an empty text whatever its kind; only Date values use the format, and every other
// kind uses the value's own text.
QString valueText(const db::Value& value, const QString& qtDateFormat)
{
    if (value.isNull())
        return QString();
    if (value.kind() == db::Value::Kind::Date)
        return value.toDateTime().toString(qtDateFormat);
    return value.toString();
}

// Normalising first keeps existing CR LF from turning into CR CR LF: "a\r\nb" becomes "a\nb", then
// "a\r\nb" again.
QString scriptStatementText(const QString& statement)
{
    QString text = normalisedBreaks(statement);
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

QStringList scriptErrorLines(const QString& message, const QString& statement)
{
    const QString dashes(53, QLatin1Char('-'));
    QStringList lines{QStringLiteral("ERROR:"), dashes};
    lines << common::splitLines(message);
    lines << QString() << QStringLiteral("STATEMENT:") << dashes;
    lines << common::splitLines(statement);
    return lines;
}

QString scriptLogHead(const QString& statement)
{
    return QString(80, QLatin1Char('#')) + kCrLf + scriptStatementText(statement) + kCrLf +
           QString(80, QLatin1Char('_'));
}

// The CR LF form is what gets classified, and the classification's sql is what is sent; the same
// form is quoted in the error block.
ScriptStatementResult runScriptStatement(db::Session& session, const QString& statement, int fetchSize)
{
    ScriptStatementResult r;
    const QString text = scriptStatementText(statement);
    const Classification c = classifyStatement(text);
    try {
        // Capture is enabled only when it is off, and before either path runs, so this statement's
        // output can be read afterwards.
        if (!session.outputEnabled())
            session.enableOutput(100000);
        // The open query moves into the result, so the caller owns it; editable follows whether
        // the classification found ROWID.
        if (c.gridWay) {
            auto query = std::make_unique<db::Query>(session);
            query->setFetchSize(fetchSize);
            query->setSql(c.sql);
            bindClassification(*query, c);
            query->open();
            r.kind = ScriptStatementResult::Kind::Rows;
            r.editable = c.containsRowid;
            r.query = std::move(query);
            return r;
        }
        db::Statement st(session);
        st.setSql(c.sql);
        st.execute();
        r.kind = ScriptStatementResult::Kind::Output;
        r.lines = session.readOutput();
        // A statement that printed nothing still gets the one line "Done", so an Output record
        // never has empty lines.
        if (r.lines.isEmpty())
            r.lines << QStringLiteral("Done");
    } catch (const db::OraError& e) {
        // Any OraError from opening, executing or reading output turns the whole result into an
        // Error record.
        r.kind = ScriptStatementResult::Kind::Error;
        r.error = e.message();
        r.sessionLost = e.isSessionLost();
        r.cancelled = e.isCancelled();
        // What the block printed before it failed is part of the record.
        if (!r.sessionLost) {
            try {
                r.lines = session.readOutput();
            } catch (const db::OraError&) {
            }
        }
        r.lines << scriptErrorLines(e.message(), text);
    }
    return r;
}

// Rows are written from wherever the query stands, so rows already consumed are skipped; the
// header uses the server's column names.
qint64 writeRowsAsText(db::Query& query, QTextStream& out, const QString& separator,
                       const QString& qtDateFormat, const std::atomic<bool>* stop)
{
    QString header;
    for (const db::ColumnInfo& column : query.columns())
        header += column.name + QStringLiteral("   ");
    out << header << kCrLf << QString(80, QLatin1Char('-')) << kCrLf;
    const int columns = query.fieldCount();
    qint64 written = 0;
    QString line;
    while (!query.eof()) {
        // With stop set after 3 rows, the loop ends before the fourth and returns 3.
        if (stop && stop->load())
            break;
        line.clear();
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                line += separator;
            line += valueText(query.value(i), qtDateFormat);
        }
        out << line << kCrLf;
        ++written;
        query.next();
    }
    return written;
}

// With failures 2 and 5 the failed part reads "2 (2, 5)", with none just "0"; 1234 ms is shown as
// 1.234.
QString sqlFileSummary(const SqlFileResult& result)
{
    QStringList numbers;
    for (int n : result.failed)
        numbers << QString::number(n);
    QString failed = QString::number(result.failed.size());
    if (!numbers.isEmpty())
        failed += QStringLiteral(" (") + numbers.join(QStringLiteral(", ")) + QLatin1Char(')');
    return tr("Statements run: %1 of %2, failed: %3, elapsed: %4 s")
        .arg(result.run)
        .arg(result.total)
        .arg(failed, QString::number(double(result.elapsedMs) / 1000.0, 'f', 3));
}

SqlFileResult runSqlFile(db::Session& session, const SqlFileRequest& request, const SqlFileProgress& progress,
                         const std::atomic<bool>& stop)
{
    SqlFileResult result;
    QElapsedTimer clock;
    clock.start();

    // An unreadable script returns with fileRead false before any log is opened.
    QFile in(request.scriptFile);
    if (!in.open(QIODevice::ReadOnly)) {
        result.message =
            tr("The script file %1 cannot be read: %2").arg(request.scriptFile, in.errorString());
        return result;
    }
    // The text is normalised once, so the spans found in it index the same text that mid() reads
    // below.
    const QString text = normalisedBreaks(common::decodeText(in.readAll()));
    in.close();
    result.fileRead = true;

    // QSaveFile replaces the log only at commit(), so an early return leaves any earlier log as it
    // was.
    QSaveFile log(request.logFile);
    if (!log.open(QIODevice::WriteOnly)) {
        result.message = tr("The log %1 cannot be written: %2").arg(request.logFile, log.errorString());
        return result;
    }
    QTextStream out(&log);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString& line : request.heading)
        out << line << kCrLf;

    std::vector<ScriptSpan> spans = scriptStatements(text);
    // Blank spans go before counting, so total and the statement numbers cover only non-blank
    // statements.
    std::erase_if(spans, [](const ScriptSpan& s) { return s.isBlank(); });
    result.total = int(spans.size());

    QString endNote;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int number = int(i) + 1;
        // A stop seen here names the statement that did not run.
        if (stop.load()) {
            result.stopped = true;
            endNote = tr("The run was stopped before statement %1.").arg(number);
            break;
        }
        const QString statement = text.mid(spans[i].start, spans[i].length());
        out << scriptLogHead(statement) << kCrLf;
        ScriptStatementResult r = runScriptStatement(session, statement, request.fetchSize);
        ++result.run;
        // Only an Error result counts yet; a Rows result can still fail while its rows are
        // fetched.
        bool failed = r.kind == ScriptStatementResult::Kind::Error;
        if (r.kind == ScriptStatementResult::Kind::Rows) {
            try {
                writeRowsAsText(*r.query, out, request.separator, request.qtDateFormat, &stop);
                if (stop.load()) {
                    result.stopped = true;
                    endNote = tr("The run was stopped while statement %1 was read.").arg(number);
                }
            } catch (const db::OraError& e) {
                failed = true;
                r.error = e.message();
                r.sessionLost = e.isSessionLost();
                // A fetch failure gets the same error block as an execution failure, written
                // straight into the log.
                out << scriptErrorLines(e.message(), scriptStatementText(statement)).join(kCrLf) << kCrLf;
            }
            // The query is released before the next statement runs on the same session.
            r.query.reset();
        } else {
            out << r.lines.join(kCrLf) << kCrLf;
        }
        out << kCrLf << kCrLf;
        if (failed) {
            result.failed << number;
            if (result.firstError.isEmpty())
                result.firstError = r.error;
        }
        if (progress.statementFinished)
            progress.statementFinished(number, result.total, failed);
        // A cancel on a live session ends the whole run; a lost session is left to the branch
        // below, so its note is the one kept.
        if (r.cancelled && !r.sessionLost) {
            // Break ends the running statement and the run with it.
            result.stopped = true;
            endNote = tr("The run was stopped at statement %1.").arg(number);
            break;
        }
        if (r.sessionLost) {
            result.sessionLost = true;
            endNote = tr("The session was lost at statement %1; the run stopped.").arg(number);
            break;
        }
        // A stop seen while rows were read ends the loop only after that statement's record and
        // progress call are done.
        if (result.stopped)
            break;
    }

    // A failing rollback records that nothing was rolled back and can still mark the session lost.
    if (!result.sessionLost) {
        try {
            if (session.isConnected() && session.inTransaction()) {
                session.rollback();
                result.rolledBack = true;
                endNote += (endNote.isEmpty() ? QString() : kCrLf) +
                           tr("The script left a transaction open; it was rolled back.");
            }
        } catch (const db::OraError& e) {
            endNote += (endNote.isEmpty() ? QString() : kCrLf) +
                       tr("The transaction left open could not be rolled back: %1").arg(e.message());
            result.rolledBack = false;
            result.sessionLost = e.isSessionLost();
        }
    }

    // Elapsed time includes the rollback; the summary is written after the end note so it stays
    // the log's last line.
    result.elapsedMs = clock.elapsed();
    result.summary = sqlFileSummary(result);
    if (!endNote.isEmpty())
        out << endNote << kCrLf;
    out << result.summary << kCrLf;
    out.flush();
    // A stream error or failed commit discards the log and returns at once, replacing any outcome
    // message with the write error.
    if (out.status() != QTextStream::Ok || !log.commit()) {
        result.message = tr("The log %1 cannot be written: %2").arg(request.logFile, log.errorString());
        return result;
    }
    result.logWritten = true;

    // The first case that applies wins: failures, lost session, stop, rollback; ok is set only
    // when none applies.
    if (!result.failed.isEmpty()) {
        result.message = QCoreApplication::translate("vexa::worksheet",
                                                     "%n statement(s) failed; the first, number %1: %2",
                                                     nullptr, int(result.failed.size()))
                             .arg(result.failed.first())
                             .arg(result.firstError);
    } else if (result.sessionLost) {
        result.message = tr("The session was lost; the run stopped");
    } else if (result.stopped) {
        result.message = tr("The run was stopped");
    } else if (result.rolledBack) {
        result.message = tr("The script left a transaction open; it was rolled back");
    } else {
        result.ok = true;
        result.message = result.summary;
    }
    // When failures take the message, the end note's last line is added so a loss, stop or
    // rollback is not hidden.
    if (!result.ok && (result.sessionLost || result.rolledBack || result.stopped) && !result.failed.isEmpty())
        result.message += QStringLiteral("; ") + endNote.split(kCrLf).last();
    return result;
}

} // namespace vexa::worksheet
