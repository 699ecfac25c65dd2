// The run reports of SCRIPT runs on the test instance: a clean run, a failing one, a tolerated failure and a
// lost connection, each collected through the headless host, the JSON validated against the schema in
// docs/run-report.md and the JUnit XML parsed back.

#include "core/batch/RunReport.h"

#include "ExsTable.h"
#include "JsonSchema.h"
#include "ReplayFixture.h"
#include "core/batch/HeadlessHost.h"
#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::batch;

namespace {

// The JSON schema is read out of the Markdown document, relative to the test data folder.
const QString kSchemaDoc = QStringLiteral(VEXA_TEST_DATA_DIR "/../../docs/run-report.md");

// Like the host fixture, with a report collector handed to the host in the constructor, so every
// command the host finishes is also recorded for the report.
struct RunFixture : vexa::testing::ReplayFixture {
    QTemporaryDir dir;
    test::ExsTable exs;
    shell::AppState state;
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    HeadlessHost host{session, state, out, err};
    // The collector's start time; report file names are derived from a collector's start.
    RunReportCollector collector{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};

    RunFixture()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        QFile ini(state.settingsPath);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        host.setReportCollector(&collector);
    }
    // The dictionary as the watch of new invalid objects reads it: `before` and `after` the run.
    void invalidObjects(const QStringList& before, const QStringList& after)
    {
        // Each entry is "TYPE NAME", split at the first blank: "VIEW V_ORDERS" becomes OBJECT_TYPE
        // VIEW and OBJECT_NAME V_ORDERS.
        auto rows = [](const QStringList& objects) {
            db::ResultSet rs;
            rs.columns = {{"OBJECT_TYPE", db::ColumnType::Text}, {"OBJECT_NAME", db::ColumnType::Text}};
            for (const QString& o : objects)
                rs.rows.push_back(
                    {db::Value::text(o.section(' ', 0, 0)), db::Value::text(o.section(' ', 1))});
            return rs;
        };
        db::ResultSet clock;
        clock.columns = {{"SYSDATE", db::ColumnType::Date}};
        clock.rows = {{db::Value::date(QDateTime(QDate(2026, 12, 14), QTime(10, 0)))}};
        // Scripted in order: the clock read, the invalid list for owner KALM, then the list
        // restricted to objects created before the bound :zacetek. Making the clock query fail
        // instead is how the other test shows an unreadable dictionary.
        sc->expect("select sysdate from dual").returns(clock);
        sc->expectMatch("^select object_type, object_name from all_objects where owner=:lastnik and "
                        "status='INVALID' order by")
            .withBind("LASTNIK", db::Value::text("KALM"))
            .returns(rows(before));
        sc->expectMatch("and status='INVALID' and created<:zacetek order by").returns(rows(after));
    }
    // SCRIPT `name` from a file of `statements`, reported to the host as the runner does.
    void runScript(const QString& name, const QStringList& statements)
    {
        QFile f(dir.filePath(name + QStringLiteral(".sql")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& s : statements)
            f.write((s + QStringLiteral("\n/\n")).toUtf8());
        f.close();
        const HostOutcome o = host.runScript(name, dir.path());
        CommandReport report;
        report.line = 2;
        report.text = QStringLiteral("SCRIPT ") + name;
        report.ok = o.ok;
        report.message = o.message;
        host.commandFinished(report);
    }
};

// One test case of the JUnit file; `type` is the type attribute of its failure or error element.
struct JUnitCase {
    QString name;
    QString result; // "", "failure", "error"
    QString type;
};

// Walks the start elements only. The testsuites element gives the declared failure count. Each
// testcase is appended, and a failure or error element marks the case appended last, so such an
// element must come after its testcase.
std::vector<JUnitCase> parseJUnit(const QByteArray& xml, int* declaredFailures)
{
    std::vector<JUnitCase> cases;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("testsuites"))
            *declaredFailures = r.attributes().value("failures").toInt();
        if (r.name() == QLatin1String("testcase"))
            cases.push_back({r.attributes().value("name").toString(), {}, {}});
        if (r.name() == QLatin1String("failure") || r.name() == QLatin1String("error")) {
            cases.back().result = r.name().toString();
            cases.back().type = r.attributes().value("type").toString();
        }
    }
    // A malformed document fails the test, but the cases read up to that point are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return cases;
}

} // namespace

TEST(RunReport, CleanFailingToleratedAndLostRunsInJsonAndJUnit)
{
    const QJsonObject schema = test::schemaFromMarkdown(kSchemaDoc);
    ASSERT_FALSE(schema.isEmpty()) << "no schema in " << kSchemaDoc.toStdString();

    // Traced: UPG_2 has three statements but reports only "of", because the run stops at the
    // failure and the third is never tried. UPG_3's failing drop is tolerated, so the command is
    // still ok. In UPG_4 the session is lost, which reports "u" with code 3113 and a JUnit error,
    // not a failure.
    const struct {
        const char* name;
        QStringList statements;
        const char* outcomes; // per statement reported: o ok, f failed, t tolerated, u unknown
        const char* command;  // the command's outcome
        const char* junit;    // per test case: . passed, F failure, E error
        int oraOfLast;        // the ORA code of the last statement reported
    } cases[] = {
        {"UPG_1", {"create table a (x number)", "create table b (x number)"}, "oo", "ok", "..", 0},
        {"UPG_2",
         {"create table a (x number)", "create table bad", "create table c (x number)"},
         "of",
         "failed",
         ".F",
         906},
        {"UPG_3", {"drop index i_old", "create table a (x number)"}, "to", "ok", "..", 0},
        {"UPG_4",
         {"create table a (x number)", "create user u identified by Pw_Lost9"},
         "ou",
         "failed",
         ".E",
         3113},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        // Every case scripts all five statements, and the invalid-object watch sees no objects
        // before or after.
        f.sc->expect("create table a (x number)").processes(0);
        f.sc->expect("create table b (x number)").processes(0);
        f.sc->expect("create table bad").fails(906, "ORA-00906: missing left parenthesis");
        f.sc->expect("drop index i_old").fails(1418, "ORA-01418: specified index does not exist");
        f.sc->expect("create user u identified by Pw_Lost9").losesSession();
        f.invalidObjects({}, {});
        f.exs.attach(*f.sc);
        f.connect();
        f.runScript(QString::fromLatin1(c.name), c.statements);

        // Exit code 0 when the expected command outcome starts with 'o' ("ok"), 1 otherwise.
        const RunReport report = f.collector.finish(c.command[0] == 'o' ? 0 : 1, "KALM", "PROD");
        const QByteArray json = runReportJson(report);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // validateJson returns one line per violation, so an empty join means the document fits
        // the schema.
        EXPECT_EQ(test::validateJson(doc.object(), schema).join('\n').toStdString(), "");
        const QJsonArray commands = doc.object().value("commands").toArray();
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.at(0)["outcome"].toString(), QLatin1String(c.command));
        const QJsonArray statements = commands.at(0)["statements"].toArray();
        QString outcomes;
        for (const QJsonValue& s : statements)
            outcomes += s["outcome"].toString().at(0);
        EXPECT_EQ(outcomes, QString::fromLatin1(c.outcomes));
        EXPECT_EQ(statements.last()["ora_code"].toInt(), c.oraOfLast);
        // The password inside the lost statement must not leak into the JSON.
        EXPECT_FALSE(json.contains("Pw_Lost9")) << json.toStdString();

        int failures = -1;
        const std::vector<JUnitCase> junit = parseJUnit(runReportJUnit(report), &failures);
        QString results;
        for (const JUnitCase& t : junit)
            results += t.result.isEmpty() ? u'.' : t.result == QLatin1String("failure") ? u'F' : u'E';
        EXPECT_EQ(results, QString::fromLatin1(c.junit));
        // The testsuites failures attribute counts failures and errors together.
        EXPECT_EQ(failures, int(results.count(u'F') + results.count(u'E')));
        EXPECT_TRUE(junit.front().name.startsWith(QStringLiteral("statement 1: ")))
            << junit.front().name.toStdString();
        if (c.oraOfLast == 906) {
            EXPECT_EQ(junit.back().type, QStringLiteral("ORA-00906"));
        }

        const QByteArray html = runReportHtml(report);
        // The "outcome unknown" cell appears exactly when the second statement is the lost one,
        // which happens only in UPG_4.
        EXPECT_EQ(html.contains("outcome unknown</td>"), c.outcomes[1] == 'u');
        EXPECT_FALSE(html.contains("Pw_Lost9"));
        EXPECT_FALSE(html.contains("<script")) << "the page runs nothing";
        EXPECT_FALSE(html.contains("src=\"http")) << "the page loads nothing";
    }
}

// Objects of the owner valid before a script and INVALID after it are listed; those invalid already are
// not, nor anything when the dictionary cannot be read.
TEST(RunReport, ObjectsTheScriptMadeInvalidAreListed)
{
    const struct {
        const char* name;
        QStringList before;
        QStringList after; // nullopt-like: empty with readable false
        bool readable;
        QStringList listed;
    } cases[] = {
        {"one new", {"PACKAGE OLD_PCK"}, {"PACKAGE OLD_PCK", "VIEW V_ORDERS"}, true, {"VIEW V_ORDERS"}},
        {"none new", {"PACKAGE OLD_PCK"}, {"PACKAGE OLD_PCK"}, true, {}},
        {"dictionary refused", {}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        f.sc->expect("create table a (x number)").processes(0);
        if (c.readable) {
            f.invalidObjects(c.before, c.after);
        } else {
            // The clock query fails, so no comparison is made: no list in the JSON and nothing
            // written to `err`.
            f.sc->expect("select sysdate from dual").fails(942, "ORA-00942: table or view does not exist");
        }
        f.exs.attach(*f.sc);
        f.connect();
        f.runScript("UPG_6", {"create table a (x number)"});
        const QJsonObject command =
            QJsonDocument::fromJson(runReportJson(f.collector.finish(0, "KALM", "PROD")))
                .object()["commands"][0]
                .toObject();
        QStringList listed;
        for (const QJsonValue& v : command["new_invalid_objects"].toArray())
            listed << v.toString();
        EXPECT_EQ(listed, c.listed);
        // The key is left out entirely when nothing new became invalid, not written as an empty
        // array.
        EXPECT_EQ(command.contains("new_invalid_objects"), !c.listed.isEmpty());
        // Newly invalid objects are also written to the error stream, so they show up on the
        // console.
        EXPECT_EQ(f.errText.contains("VIEW V_ORDERS"), !c.listed.isEmpty()) << f.errText.toStdString();
    }
}

TEST(RunReport, FilesAreWrittenWholeAndAnUnwritableFolderIsAWarning)
{
    // The start carries seconds 5 and milliseconds 7, which appear as `_100005_007` in every file
    // name.
    RunReportCollector collector(QDateTime(QDate(2026, 12, 14), QTime(10, 0, 5, 7)));
    CommandReport command;
    command.line = 1;
    command.text = QStringLiteral("OWNER KALM");
    collector.commandFinished(command);
    const RunReport report = collector.finish(0, "KALM", "PROD");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("reports/deeper");
    // The nested folder does not exist yet; it is created, and an empty warning list means all
    // three files were written.
    EXPECT_TRUE(writeRunReports(report, folder).isEmpty());
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"vexa_run_20261214_100005_007.html", "vexa_run_20261214_100005_007.json",
                                  "vexa_run_20261214_100005_007.xml"}));
    // Sorted by name the files are html, json, xml, so index 1 is the JSON, which must match
    // runReportJson byte for byte.
    QFile json(QDir(folder).filePath(files.at(1)));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    EXPECT_EQ(json.readAll(), runReportJson(report));

    // A file where the folder should be.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path is an existing file, so no folder can be made there; the result is one warning
    // naming it, not a failure.
    const QStringList warnings = writeRunReports(report, dir.filePath("blocked"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains("blocked")) << warnings.front().toStdString();
}

// A page for a two-hour upgrade of 300 statements, one of them slow, one failed and one tolerated: the slow
// statement and the failure must stand out in the timeline. With VEXA_SCREENSHOT_DIR set the page is left
// there to be looked at.
TEST(RunReport, TimelineOfALongRunMarksTheSlowAndTheFailed)
{
    // Built by hand without a collector, so the durations and outcomes are exact.
    RunReport report;
    report.program = QStringLiteral("vexa_sql_batch");
    report.started = QDateTime(QDate(2026, 12, 14), QTime(20, 0));
    report.user = QStringLiteral("KALM");
    report.database = QStringLiteral("PROD");
    report.exitCode = 1;
    CommandRecord script;
    script.line = 2;
    script.text = QStringLiteral("SCRIPT UPG_300 /opt/upgrade");
    script.outcome = CommandRecord::Outcome::Failed;
    script.message =
        QStringLiteral("statement 300 failed: ORA-00955: name is already used by an existing object");
    qint64 at = 0;
    // Starts are cumulative. Durations are 5000 plus (i*7919) mod 15000 ms, so between 5 and 20 s;
    // i=1 gives 12919 ms. Statement 77 is replaced by a tolerated drop, and statement 300 fails.
    for (int i = 1; i <= 300; ++i) {
        StatementRecord s;
        s.counter = i;
        s.text = QStringLiteral("create index kalm.ix_%1 on kalm.orders_%1 (customer_id, created)").arg(i);
        s.startMs = at;
        s.durationMs = i == 120 ? 2400000 : 5000 + (i * 7919) % 15000; // 40 minutes for one index
        if (i == 77) {
            s.text = QStringLiteral("drop index kalm.ix_tmp_77");
            s.outcome = StatementRecord::Outcome::Tolerated;
            s.oraCode = 1418;
            s.message = QStringLiteral("ORA-01418: specified index does not exist");
        } else if (i == 300) {
            s.outcome = StatementRecord::Outcome::Failed;
            s.oraCode = 955;
            s.message = QStringLiteral("ORA-00955: name is already used by an existing object");
        }
        at += s.durationMs;
        script.statements.push_back(s);
    }
    // The command's duration and the report's end both follow from the summed total.
    script.durationMs = at;
    report.commands.push_back(script);
    report.ended = report.started.addMSecs(at);

    const QString html = QString::fromUtf8(runReportHtml(report));
    // 300 rows for all statements, plus 10 rows in the table of the slowest.
    EXPECT_EQ(html.count(QStringLiteral("<tr><td>")), 300 + 10) << "every statement, and the ten slowest";
    // The slowest statement is the first of the slowest, and its bar is the full height of the chart.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>2400.000</td><td>120</td>"))) << "slowest first";
    // Bar width is the statement's share of the whole run scaled to 1000 units
    // (duration*1000/total). Its height is 160 because it is the longest statement.
    EXPECT_TRUE(html.contains(
        QStringLiteral("y=\"0\" width=\"%1\" height=\"160\" fill=\"#4a9d5b\"><title>2400.000 s: "
                       "statement 120")
            .arg(qint64(2400000) * 1000 / at)))
        << "as wide as its stretch of the run";
    // The failed statement and the tolerated one each get their own colour.
    EXPECT_TRUE(html.contains(QStringLiteral("fill=\"#d0312d\"><title>"))) << "the failure's bar";
    EXPECT_TRUE(html.contains(QStringLiteral("fill=\"#e69500\"><title>"))) << "the tolerated failure's bar";
    // The failed command's details are rendered open.
    EXPECT_TRUE(html.contains(QStringLiteral("<details open><summary><span class=\"failed\">")));

    // The page is saved only when the variable is set; otherwise the test writes nothing.
    const QByteArray dir = qgetenv("VEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QFile page(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("run_report_300.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(html.toUtf8());
    }
}
