// The JUnit XML and the HTML page of a run report, and the writing of the three files.

#include "RunReport.h"
#include "core/common/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>

namespace vexa::batch {

namespace {

// XML 1.0 has no place for most control characters; a server message may hold them.
QString xmlSafe(QString text)
{
    // Every control character below 0x20 except tab, newline and carriage return becomes '?', e.g.
    // an ESC byte in a server message.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = u'?';
    }
    return text;
}

QString seconds(qint64 ms)
{
    // Milliseconds as seconds with three decimals, e.g. 1234 gives "1.234".
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

QString commandTitle(const CommandRecord& c)
{
    QString title = c.instance.isEmpty() ? QString() : c.instance + QStringLiteral(": ");
    if (c.line > 0)
        title += QStringLiteral("line %1 ").arg(c.line);
    return title + c.text;
}

QString firstLine(const QString& text, int max = 120)
{
    // Only the first line, trimmed. " …" marks a cut whenever the text was longer than `max` or
    // had more lines, so "select 1\nfrom dual" gives "select 1 …".
    QString line = text.section(u'\n', 0, 0).trimmed();
    if (line.size() > max || text.contains(u'\n'))
        line = line.left(max) + QStringLiteral(" …");
    return line;
}

} // namespace

QByteArray runReportJUnit(const RunReport& report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    int tests = 0;
    int failures = 0;
    for (const CommandRecord& c : report.commands) {
        // A command without statements still counts as one test, matching the single testcase
        // written for it below.
        tests += std::max<int>(1, int(c.statements.size()));
        // Unknown counts as a failure here, but it is written as an <error> element, not a
        // <failure>.
        for (const StatementRecord& s : c.statements)
            failures += s.outcome == StatementRecord::Outcome::Failed ||
                        s.outcome == StatementRecord::Outcome::Unknown;
        // A statement-less command adds a failure only when it failed itself; a command with
        // statements fails through them alone.
        if (c.statements.empty() && c.outcome == CommandRecord::Outcome::Failed)
            ++failures;
    }
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), xmlSafe(report.program));
    xml.writeAttribute(QStringLiteral("tests"), QString::number(tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    // The suite time is the whole run, from start to end, not the sum of the command durations.
    xml.writeAttribute(QStringLiteral("time"), seconds(report.started.msecsTo(report.ended)));
    for (const CommandRecord& c : report.commands) {
        const QString suite = xmlSafe(commandTitle(c));
        xml.writeStartElement(QStringLiteral("testsuite"));
        xml.writeAttribute(QStringLiteral("name"), suite);
        xml.writeAttribute(QStringLiteral("tests"),
                           QString::number(std::max<int>(1, int(c.statements.size()))));
        xml.writeAttribute(QStringLiteral("time"), seconds(c.durationMs));
        if (!c.newInvalidObjects.isEmpty())
            xml.writeTextElement(
                QStringLiteral("system-out"),
                xmlSafe(QStringLiteral("made invalid: ") + c.newInvalidObjects.join(QStringLiteral(", "))));
        // The classname puts the database in front of the command text, e.g. "PROD.RUN a.sql", or
        // just the text when the database is empty.
        const QString className =
            xmlSafe((report.database.isEmpty() ? QString() : report.database + u'.') + c.text);
        // The message attribute holds at most the first 500 characters of the first line; the full
        // message goes into the element's text.
        auto failure = [&xml](const char* element, const QString& type, const QString& message) {
            xml.writeStartElement(QLatin1String(element));
            xml.writeAttribute(QStringLiteral("type"), xmlSafe(type));
            xml.writeAttribute(QStringLiteral("message"), xmlSafe(firstLine(message, 500)));
            xml.writeCharacters(xmlSafe(message));
            xml.writeEndElement();
        };
        // A command that ran no statement becomes one testcase named like its suite. Failed gives
        // a failure, Ok passes, and NotRun and Ignored are marked skipped.
        if (c.statements.empty()) {
            xml.writeStartElement(QStringLiteral("testcase"));
            xml.writeAttribute(QStringLiteral("classname"), className);
            xml.writeAttribute(QStringLiteral("name"), suite);
            xml.writeAttribute(QStringLiteral("time"), seconds(c.durationMs));
            if (c.outcome == CommandRecord::Outcome::Failed)
                failure("failure", QStringLiteral("command"), c.message);
            else if (c.outcome != CommandRecord::Outcome::Ok)
                xml.writeEmptyElement(QStringLiteral("skipped"));
            xml.writeEndElement();
        }
        for (const StatementRecord& s : c.statements) {
            xml.writeStartElement(QStringLiteral("testcase"));
            xml.writeAttribute(QStringLiteral("classname"), className);
            xml.writeAttribute(
                QStringLiteral("name"),
                xmlSafe(QStringLiteral("statement %1: %2").arg(s.counter).arg(firstLine(s.text))));
            xml.writeAttribute(QStringLiteral("time"), seconds(s.durationMs));
            // The code is padded to five digits, e.g. 942 gives "ORA-00942". Without a code the
            // type is empty.
            const QString type =
                s.oraCode ? QStringLiteral("ORA-%1").arg(s.oraCode, 5, 10, QLatin1Char('0')) : QString();
            if (s.outcome == StatementRecord::Outcome::Failed)
                failure("failure", type, s.message);
            else if (s.outcome == StatementRecord::Outcome::Unknown)
                failure("error", QStringLiteral("outcome unknown"), s.message);
            else if (s.outcome == StatementRecord::Outcome::Tolerated)
                xml.writeTextElement(QStringLiteral("system-out"),
                                     xmlSafe(QStringLiteral("tolerated failure: ") + s.message));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {

// Unknown and any value outside the enumerators share the purple at the end.
const char* colourOf(StatementRecord::Outcome o)
{
    switch (o) {
    case StatementRecord::Outcome::Ok:
        return "#4a9d5b";
    case StatementRecord::Outcome::Failed:
        return "#d0312d";
    case StatementRecord::Outcome::Tolerated:
        return "#e69500";
    case StatementRecord::Outcome::Unknown:
        break;
    }
    return "#7b3fb5";
}

// Ranks outcomes for a timeline column's worst case: Ok 0, Tolerated 1, Unknown 2, Failed 3.
int severity(StatementRecord::Outcome o)
{
    switch (o) {
    case StatementRecord::Outcome::Ok:
        return 0;
    case StatementRecord::Outcome::Tolerated:
        return 1;
    case StatementRecord::Outcome::Failed:
        return 3;
    case StatementRecord::Outcome::Unknown:
        break;
    }
    return 2;
}

// Statement durations over the run's time: one bar per pixel column, as tall as the slowest statement that
// started there and coloured by the worst outcome there, so a long statement of a two-hour run stands out
// however many short ones surround it.
QString timeline(const RunReport& report)
{
    constexpr int kWidth = 1000;
    constexpr int kHeight = 160;
    // Both start at 1 so the divisions below never divide by zero, even in a run without
    // statements.
    qint64 end = 1;
    qint64 slowest = 1;
    for (const CommandRecord& c : report.commands) {
        for (const StatementRecord& s : c.statements) {
            end = std::max(end, s.startMs + s.durationMs);
            slowest = std::max(slowest, s.durationMs);
        }
    }
    struct Column {
        // Starts at -1 so that even a zero-length statement claims its column and gets drawn.
        qint64 longest = -1;
        StatementRecord::Outcome worst = StatementRecord::Outcome::Ok;
        const StatementRecord* statement = nullptr;
    };
    std::vector<Column> columns(kWidth);
    for (const CommandRecord& c : report.commands) {
        for (const StatementRecord& s : c.statements) {
            // The column is proportional to the start, e.g. a start of 2500 ms in a run ending at
            // 10000 ms gives column 250. The clamp keeps a statement starting exactly at the end
            // in column 999.
            Column& col = columns[size_t(std::min<qint64>(kWidth - 1, s.startMs * kWidth / end))];
            if (s.durationMs > col.longest) {
                col.longest = s.durationMs;
                col.statement = &s;
            }
            // The worst outcome is tracked apart from the longest statement, so a short failure
            // still colours the column.
            if (severity(s.outcome) > severity(col.worst))
                col.worst = s.outcome;
        }
    }
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"timeline\" "
                                 "viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\">"
                                 "<rect width=\"%1\" height=\"%2\" fill=\"#f6f6f6\"/>")
                      .arg(kWidth)
                      .arg(kHeight + 22);
    for (int x = 0; x < kWidth; ++x) {
        const Column& col = columns[size_t(x)];
        if (!col.statement)
            continue;
        // Height is proportional to the slowest statement, e.g. 2000 ms against a slowest of 8000
        // ms gives 40 of 160 pixels, with 2 at least.
        const int h = std::max<int>(2, int(col.longest * kHeight / slowest));
        // As wide as the statement took, so that a long one covers its stretch of the run.
        const int w = std::max<int>(1, int(col.longest * kWidth / end));
        svg += QStringLiteral(
                   "<rect x=\"%1\" y=\"%2\" width=\"%6\" height=\"%3\" fill=\"%4\"><title>%5</title></rect>")
                   .arg(x)
                   .arg(kHeight - h)
                   .arg(h)
                   .arg(QLatin1String(colourOf(col.worst)))
                   .arg(QStringLiteral("%1 s: statement %2: %3")
                            .arg(seconds(col.longest))
                            .arg(col.statement->counter)
                            .arg(firstLine(col.statement->text, 80))
                            .toHtmlEscaped())
                   .arg(w);
        // A failure is marked under the axis too: a short failed statement has no height to show it by.
        if (col.worst != StatementRecord::Outcome::Ok)
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"3\" height=\"6\" fill=\"%3\"/>")
                       .arg(std::min(x, kWidth - 3))
                       .arg(kHeight + 1)
                       .arg(QLatin1String(colourOf(col.worst)));
    }
    // The axis is labelled 0 s to the run's last statement end, with the slowest duration at the
    // top left.
    svg += QStringLiteral("<text x=\"2\" y=\"%1\" font-size=\"11\">0 s</text>"
                          "<text x=\"%2\" y=\"%1\" font-size=\"11\" text-anchor=\"end\">%3 s</text>"
                          "<text x=\"2\" y=\"12\" font-size=\"11\">longest %4 s</text></svg>")
               .arg(kHeight + 18)
               .arg(kWidth - 2)
               .arg(seconds(end))
               .arg(seconds(slowest));
    return svg;
}

} // namespace

QByteArray runReportHtml(const RunReport& report)
{
    int failed = 0;
    int tolerated = 0;
    int unknown = 0;
    int statements = 0;
    std::vector<const StatementRecord*> slow;
    for (const CommandRecord& c : report.commands) {
        for (const StatementRecord& s : c.statements) {
            ++statements;
            failed += s.outcome == StatementRecord::Outcome::Failed;
            tolerated += s.outcome == StatementRecord::Outcome::Tolerated;
            unknown += s.outcome == StatementRecord::Outcome::Unknown;
            slow.push_back(&s);
        }
    }
    // At most ten; std::partial_sort orders only those, longest first, and the rest is cut off.
    const size_t shown = std::min<size_t>(10, slow.size());
    std::partial_sort(
        slow.begin(), slow.begin() + qsizetype(shown), slow.end(),
        [](const StatementRecord* a, const StatementRecord* b) { return a->durationMs > b->durationMs; });
    slow.resize(shown);

    auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    QString html;
    // A rough guess of 200 characters per statement, to spare repeated growth of a long page.
    html.reserve(4096 + statements * 200);
    html +=
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            "<title>%1</title><style>"
            "body{font-family:sans-serif;margin:1.5em;color:#222}"
            "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #ccc;padding:2px 6px;"
            "vertical-align:top;text-align:left;font-size:13px}"
            ".ok{color:#2d7a3e}.failed{color:#c0221e;font-weight:bold}.tolerated{color:#b87400}"
            ".unknown{color:#7b3fb5;font-weight:bold}.not_run,.ignored{color:#777}"
            "pre{margin:0;white-space:pre-wrap;font-size:12px}summary{cursor:pointer}"
            ".legend span{display:inline-block;width:10px;height:10px;margin:0 4px 0 12px}"
            "</style></head><body>\n")
            .arg(esc(
                QStringLiteral("Run %1 on %2").arg(report.started.toString(Qt::ISODate), report.database)));
    html += QStringLiteral("<h1>%1</h1>\n")
                .arg(esc(QStringLiteral("Run on %1 as %2").arg(report.database, report.user)));
    // The counts are statements over all commands; Unknown is shown apart from failed, as in the
    // timeline's legend.
    html += QStringLiteral(
                "<p>%1 – %2, exit code <b>%3</b>; %4 commands, %5 statements: "
                "<span class=\"failed\">%6 failed</span>, <span class=\"tolerated\">%7 tolerated</span>, "
                "<span class=\"unknown\">%8 outcome unknown</span>.</p>\n")
                .arg(esc(report.started.toString(Qt::ISODate)), esc(report.ended.toString(Qt::ISODate)))
                .arg(report.exitCode)
                .arg(report.commands.size())
                .arg(statements)
                .arg(failed)
                .arg(tolerated)
                .arg(unknown);
    for (const QString& w : report.warnings)
        html += QStringLiteral("<p class=\"tolerated\">%1</p>\n").arg(esc(w));
    html += QStringLiteral("<h2>Statement durations</h2>\n") + timeline(report) +
            QStringLiteral("<p class=\"legend\"><span style=\"background:#4a9d5b\"></span>ok"
                           "<span style=\"background:#d0312d\"></span>failed"
                           "<span style=\"background:#e69500\"></span>tolerated failure"
                           "<span style=\"background:#7b3fb5\"></span>outcome unknown</p>\n");
    if (!slow.empty()) {
        html += QStringLiteral("<h2>Slowest statements</h2><table><tr><th>seconds</th><th>statement</th>"
                               "<th>outcome</th><th>text</th></tr>\n");
        for (const StatementRecord* s : slow)
            html += QStringLiteral(
                        "<tr><td>%1</td><td>%2</td><td class=\"%3\">%3</td><td><pre>%4</pre></td></tr>\n")
                        .arg(seconds(s->durationMs))
                        .arg(s->counter)
                        .arg(QLatin1String(outcomeName(s->outcome)))
                        .arg(esc(firstLine(s->text)));
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("<h2>Commands</h2>\n");
    for (const CommandRecord& c : report.commands) {
        const char* outcome = outcomeName(c.outcome);
        // Failed commands are expanded when the page opens; all others start collapsed.
        html += QStringLiteral("<details%1><summary><span class=\"%2\">%2</span> %3 (%4 s)%5</summary>\n")
                    .arg(c.outcome == CommandRecord::Outcome::Failed ? QStringLiteral(" open") : QString())
                    .arg(QLatin1String(outcome))
                    .arg(esc(commandTitle(c)))
                    .arg(seconds(c.durationMs))
                    .arg(c.message.isEmpty() ? QString() : QStringLiteral(": ") + esc(c.message));
        if (!c.newInvalidObjects.isEmpty())
            html += QStringLiteral("<p class=\"failed\">%1</p>\n")
                        .arg(esc(QStringLiteral("Made invalid by this command: ") +
                                 c.newInvalidObjects.join(QStringLiteral(", "))));
        if (!c.statements.empty()) {
            html += QStringLiteral("<table><tr><th>#</th><th>outcome</th><th>seconds</th><th>ORA</th>"
                                   "<th>statement</th><th>message</th></tr>\n");
            for (const StatementRecord& s : c.statements) {
                // The class stays the outcome's name, while the visible label spells out "outcome
                // unknown".
                const QString label = s.outcome == StatementRecord::Outcome::Unknown
                                          ? QStringLiteral("outcome unknown")
                                          : QLatin1String(outcomeName(s.outcome));
                html += QStringLiteral("<tr><td>%1</td><td class=\"%2\">%3</td><td>%4</td><td>%5</td>"
                                       "<td><pre>%6</pre></td><td><pre>%7</pre></td></tr>\n")
                            .arg(s.counter)
                            .arg(QLatin1String(outcomeName(s.outcome)), label, seconds(s.durationMs),
                                 s.oraCode ? QStringLiteral("ORA-%1").arg(s.oraCode, 5, 10, QLatin1Char('0'))
                                           : QString(),
                                 esc(s.text), esc(s.message));
            }
            html += QStringLiteral("</table>\n");
        }
        html += QStringLiteral("</details>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

QStringList writeRunReports(const RunReport& report, const QString& folder)
{
    QStringList warnings;
    // mkpath also succeeds when the folder is already there. Without a folder, no file is tried,
    // and a single warning is returned.
    if (!QDir().mkpath(folder)) {
        warnings << QCoreApplication::translate("vexa::batch::RunReport",
                                                "cannot create the report folder %1")
                        .arg(QDir::toNativeSeparators(folder));
        return warnings;
    }
    // The name carries the start time down to the millisecond, so the three files of one run share
    // a base name.
    const QString base = QDir(folder).filePath(
        QStringLiteral("vexa_run_") + report.started.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")));
    const std::pair<const char*, QByteArray (*)(const RunReport&)> files[] = {
        {".json", runReportJson}, {".xml", runReportJUnit}, {".html", runReportHtml}};
    for (const auto& [extension, build] : files) {
        const QString path = base + QLatin1String(extension);
        QSaveFile file(path);
        // Each document is built just before it is written; the reports do not depend on each
        // other.
        const QByteArray bytes = build(report);
        // A failed open, a short write or a failed commit each add one warning and leave the other
        // files to be tried. A QSaveFile that is never committed leaves the target untouched.
        if (!common::openOwnerOnly(file, QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit())
            warnings << QCoreApplication::translate("vexa::batch::RunReport",
                                                    "cannot write the run report %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return warnings;
}

} // namespace vexa::batch
