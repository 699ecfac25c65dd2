// The worksheet-script's run of a whole file: the log's exact form, and how failures, a lost session and a
// transaction left open end the run.

#include "core/worksheet/ScriptRun.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/db/Statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::ReplayFixture;

namespace {

// Hashes open each statement's block in the log, the underline follows the statement text, and the
// dashes stand under the ERROR: and STATEMENT: headings.
const QString kHashes(80, '#');
const QString kUnderline(80, '_');
const QString kDashes(53, '-');

// A failed open ends only this helper, not the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString read(const QString& path)
{
    QFile f(path);
    // A missing log reads as <missing>, so a comparison fails with a visible value rather than an
    // empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

db::ResultSet customers()
{
    db::ResultSet rs;
    // NAME is given no type. The second row's null name and date are logged as empty fields
    // between separators.
    rs.columns = {{"ID", db::ColumnType::Number}, {"NAME"}, {"SINCE", db::ColumnType::Date}};
    rs.rows.push_back({db::Value::integer(1), db::Value::text("Kovač"),
                       db::Value::date(QDateTime(QDate(2026, 3, 4), QTime(0, 0)))});
    rs.rows.push_back({db::Value::integer(2), db::Value(), db::Value()});
    return rs;
}

// The temporary directory is removed with the FileRun, so each test has its own script and log.
// The script bytes are written in the constructor, and tests may change the request paths
// afterwards.
struct FileRun {
    QTemporaryDir dir;
    SqlFileRequest request;
    FileRun(const QByteArray& script)
    {
        request.scriptFile = dir.filePath("upg.sql");
        request.logFile = dir.filePath("QU100.txt");
        // These heading lines open the log, each ended by CR LF.
        request.heading = {"****", "KALMIRA D.O.O.", ""};
        request.separator = "\t"; // CURR_DESCRIPTOR "#9"
        request.qtDateFormat = "dd.MM.yyyy";
        write(request.scriptFile, script);
    }
};

} // namespace

TEST(RunSqlFile, TheLogHoldsEveryStatementWithItsResult)
{
    ReplayFixture f;
    f.sc->expect("select id, name, since from kupci").returns(customers());
    f.sc->expect("begin p_two_lines; end;").prints({"first line", "second line"});
    f.sc->expect("update kupci set name = null").fails(942, "ORA-00942: table or view does not exist");
    f.sc->expect("begin null; end;");
    f.connect();

    // Statements are separated by lines holding /. The empty chunk between two slashes is not
    // counted, so five chunks give a total of 4.
    FileRun run("select id, name, since from kupci\r\n/\r\nbegin p_two_lines; end;\r\n/\r\n"
                "update kupci set name = null\r\n/\r\n\r\n/\r\nbegin null; end;\r\n/\r\n");
    std::vector<int> finished;
    SqlFileProgress progress;
    // n is 1-based and total is the whole count; the third argument is not used here.
    progress.statementFinished = [&](int n, int total, bool) {
        finished.push_back(n);
        EXPECT_EQ(total, 4);
    };
    const std::atomic<bool> stop{false};
    const SqlFileResult r = runSqlFile(f.session, run.request, progress, stop);

    // One failure makes ok false, but the run goes on to statement 4.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.logWritten);
    EXPECT_EQ(r.total, 4);
    EXPECT_EQ(r.run, 4);
    EXPECT_EQ(r.failed, QList<int>{3});
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.message,
              "1 statement(s) failed; the first, number 3: ORA-00942: table or view does not exist");

    const QString log = read(run.request.logFile);
    // Query results show each column name followed by three spaces and a row of 80 dashes, then
    // the rows joined by the separator. A block without output shows Done. Every block ends with
    // two blank lines, and the summary closes the log.
    const QString expected =
        "****\r\nKALMIRA D.O.O.\r\n\r\n" + kHashes + "\r\nselect id, name, since from kupci\r\n" +
        kUnderline + "\r\n" + "ID   NAME   SINCE   \r\n" + QString(80, '-') +
        "\r\n1\tKovač\t04.03.2026\r\n2\t\t\r\n\r\n\r\n" + kHashes + "\r\nbegin p_two_lines; end;\r\n" +
        kUnderline + "\r\nfirst line\r\nsecond line\r\n\r\n\r\n" + kHashes +
        "\r\nupdate kupci set name = null\r\n" + kUnderline + "\r\nERROR:\r\n" + kDashes +
        "\r\nORA-00942: table or view does not exist\r\n\r\nSTATEMENT:\r\n" + kDashes +
        "\r\nupdate kupci set name = null\r\n\r\n\r\n" + kHashes + "\r\nbegin null; end;\r\n" + kUnderline +
        "\r\nDone\r\n\r\n\r\n" + r.summary + "\r\n";
    EXPECT_EQ(log, expected);
    // The elapsed part varies, so only the prefix is compared; failed statement numbers stand in
    // parentheses.
    EXPECT_TRUE(r.summary.startsWith("Statements run: 4 of 4, failed: 1 (3), elapsed: "))
        << r.summary.toStdString();
}

TEST(RunSqlFile, HowARunEnds)
{
    const struct {
        const char* what;
        const char* script;
        std::function<void(db::Scenario&)> expect;
        bool ok;
        const char* message;
        const char* inLog;
        // The number of statements executed, counting one that fails.
        int run;
    } cases[] = {
        {"clean", "commit\n/\nselect 1 x from dual\n",
         [](db::Scenario& sc) {
             sc.expect("commit");
             db::ResultSet one;
             one.columns = {{"X", db::ColumnType::Number}};
             one.rows.push_back({db::Value::integer(1)});
             sc.expect("select 1 x from dual").returns(one);
         },
         true, "Statements run: 2 of 2, failed: 0", "X   \r\n", 2},
        {"a transaction left open is rolled back", "insert into t values (1)\n/\n",
         [](db::Scenario& sc) { sc.expect("insert into t values (1)").processes(1); }, false,
         "The script left a transaction open; it was rolled back",
         "The script left a transaction open; it was rolled back.\r\n", 1},
        {"a lost session stops the run", "begin a; end;\n/\nbegin b; end;\n/\nbegin c; end;\n",
         [](db::Scenario& sc) {
             sc.expect("begin a; end;");
             // After the session is lost, statement 3 never runs. Statement 2 counts as failed,
             // with an empty text after the colon.
             sc.expect("begin b; end;").losesSession();
         },
         false, "1 statement(s) failed; the first, number 2: ",
         "The session was lost at statement 2; the run stopped.\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayFixture f;
        c.expect(*f.sc);
        f.connect();
        FileRun run(c.script);
        const std::atomic<bool> stop{false};
        // An empty progress means no callbacks.
        const SqlFileResult r = runSqlFile(f.session, run.request, {}, stop);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_EQ(r.run, c.run);
        const QString log = read(run.request.logFile);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.inLog))) << log.toStdString();
        // Every ending still writes the summary as the last line of the log.
        EXPECT_TRUE(log.endsWith(r.summary + "\r\n"));
    }
}

TEST(RunSqlFile, NothingRunsWithoutTheFileAndAnUnwritableLogFails)
{
    ReplayFixture f;
    f.sc->expect("commit");
    f.connect();
    const std::atomic<bool> stop{false};

    FileRun missing("commit\n");
    // The path is replaced after FileRun wrote upg.sql, so the script named here never exists. No
    // statement runs and no log is created.
    missing.request.scriptFile = missing.dir.filePath("nothere.sql");
    SqlFileResult r = runSqlFile(f.session, missing.request, {}, stop);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fileRead);
    EXPECT_EQ(r.run, 0);
    EXPECT_FALSE(QFile::exists(missing.request.logFile));
    EXPECT_TRUE(r.message.contains("nothere.sql"));

    FileRun unwritable("commit\n");
    // The log's folder does not exist, so writing it fails; logWritten is false and ok is false.
    unwritable.request.logFile = unwritable.dir.filePath("no/such/folder/QU.txt");
    r = runSqlFile(f.session, unwritable.request, {}, stop);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.logWritten);
    EXPECT_TRUE(r.message.contains("cannot be written")) << r.message.toStdString();
}

TEST(RunSqlFile, AStopEndsTheRunBeforeTheNextStatement)
{
    ReplayFixture f;
    // Not const, because the progress callback sets it.
    std::atomic<bool> stop{false};
    f.sc->expect("begin a; end;");
    f.connect();
    FileRun run("begin a; end;\n/\nbegin b; end;\n");
    SqlFileProgress progress;
    // The flag is set after statement 1 and checked before statement 2, so only one statement runs
    // and the log records the stop.
    progress.statementFinished = [&](int, int, bool) { stop = true; };
    const SqlFileResult r = runSqlFile(f.session, run.request, progress, stop);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.run, 1);
    EXPECT_TRUE(read(run.request.logFile).contains("The run was stopped before statement 2."));
}

TEST(RunSqlFile, TheSummaryInSlovenian)
{
    test::TextsApp texts;
    ASSERT_TRUE(texts.slovenian());
    ReplayFixture f;
    // Only the texts of the run are translated; the server's message is copied into the Slovenian
    // message unchanged.
    f.sc->expect("begin a; end;").fails(6550, "ORA-06550: line 1, column 7");
    f.connect();
    FileRun run("begin a; end;\n");
    const std::atomic<bool> stop{false};
    const SqlFileResult r = runSqlFile(f.session, run.request, {}, stop);
    // English is restored before the checks so later tests see English texts.
    texts.english();
    EXPECT_TRUE(r.summary.startsWith("Izvedenih ukazov: 1 od 1, neuspešnih: 1 (1), čas: "))
        << r.summary.toStdString();
    EXPECT_EQ(r.message, "1 ukaz ni uspel; prvi, številka 1: ORA-06550: line 1, column 7");
}
