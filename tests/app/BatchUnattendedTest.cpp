// Unattended runs of vexa_sql_batch as a scheduler would start them: command files and scripts written by
// hand, answered by scenarios (and by the fake Oracle client where the password it receives matters).

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What one run left behind; exitCode stays -1 until Site::run fills it.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The rules every logon of these runs needs, then the rules of a test.
const char* const kLogonRules = R"J(
    { "connect": true, "user": "KALM", "database": "PROD" },
    { "connect": true, "user": "KALM", "database": "TEST" },
    { "sql": "select * from all_tables",
      "responses": [ { "columns": [ { "name": "OWNER", "type": "text" }, { "name": "TABLE_NAME", "type": "text" } ],
                       "rows": [ [ "KALM", "ISEC_USERS" ] ] } ] },
    { "match": "from user_db_links",
      "responses": [ { "columns": [ { "name": "USERNAME", "type": "text" }, { "name": "HOST", "type": "text" } ],
                       "rows": [] } ] },
    { "match": "^select count\\(\\*\\) vseh from all_tables",
      "responses": [ { "columns": [ { "name": "VSEH", "type": "number" } ], "rows": [ [ 7 ] ] } ] },
    { "match": "^select count\\(\\*\\) stevilo from all_tables",
      "responses": [ { "columns": [ { "name": "STEVILO", "type": "number" } ], "rows": [ [ 0 ] ] } ] },
    { "match": "from V\\$VERSION",
      "responses": [ { "columns": [ { "name": "BANNER", "type": "text" } ],
                       "rows": [ [ "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production" ] ] } ] },
    { "sql": "alter session set nls_date_format=\"DD.MM.YYYY\"" },
    { "match": "^select count\\(\\*\\) stevec from all_tab_columns",
      "responses": [ { "columns": [ { "name": "STEVEC", "type": "number" } ], "rows": [ [ 0 ] ] } ] },
    { "match": "^insert into vexa_util\\.vexa_exs", "responses": [ { "rowsProcessed": 1 } ] },
    { "match": "^declare e varchar2\\(32767\\) := substrb\\(:err, 1, 2000\\); begin update vexa_util\\.vexa_exs",
      "responses": [ { "out": { "N": 1 } } ] })J";

// A stored statement as the server answers the block that runs it and records its outcome in one call:
// success, or the error the block catches and records.
QString runRule(const QString& statement, int code = 0, const QString& message = QString())
{
    // The answer a one-call block returns: STAT is E when a code is given and X when not. ERR
    // holds the message or JSON null. ORA is the code negated, so 904 gives -904. N is 1, and DONE
    // is 1, which records() reads as "the status was written".
    const QJsonObject out{{"STAT", code ? "E" : "X"},
                          {"ERR", code ? QJsonValue(message) : QJsonValue()},
                          {"ORA", -code},
                          {"N", 1},
                          {"DONE", 1}};
    // The pattern matches any statement block, but the t1 bind must equal the statement. That lets
    // several runRule entries share a scenario, each answering only its own statement.
    const QJsonObject rule{{"match", "^declare s clob := :t1;"},
                           {"binds", QJsonObject{{"t1", statement}}},
                           {"responses", QJsonArray{QJsonObject{{"out", out}}}}};
    // The rule is written as one compact line with a trailing comma, so rules can be joined and
    // placed in front of kLogonRules.
    return QString::fromUtf8(QJsonDocument(rule).toJson(QJsonDocument::Compact)) + ",\n";
}

// A script's rows as the repository answers them: the stored count, the count by status, and the 'N'
// rows a run reads ([counter, text] pairs).
QString scriptRules(const QString& name, int stored, const QString& statuses,
                    const QList<QJsonArray>& notExecuted)
{
    // Each pending row is built from a [counter, text] pair: script name, counter, status N, text,
    // a null error, and a rowid of AAAEXS followed by the counter (counter 3 gives AAAEXS3).
    QJsonArray rows;
    for (const QJsonArray& r : notExecuted) {
        rows.append(QJsonArray{name, r.at(0), "N", r.at(1), QJsonValue(),
                               QStringLiteral("AAAEXS%1").arg(r.at(0).toInt())});
    }
    // Answers the stored-statement count for this script name. A count of 0 means the script is
    // not yet stored; 3 means it is.
    const QJsonObject count{
        {"match", "^select count\\(\\*\\) stevilo from vexa_util\\.vexa_exs where script_name=:skripta$"},
        {"binds", QJsonObject{{"skripta", name}}},
        {"responses",
         QJsonArray{QJsonObject{{"columns", QJsonArray{QJsonObject{{"name", "STEVILO"}, {"type", "number"}}}},
                                {"rows", QJsonArray{QJsonArray{stored}}}}}}};
    // The statuses are given as words of a letter and a count: "X1 E1 N1" gives the rows [X,1],
    // [E,1] and [N,1]. An empty string gives no rows, because of SkipEmptyParts.
    QJsonArray statusRows;
    for (const QString& s : statuses.split(u' ', Qt::SkipEmptyParts))
        statusRows.append(QJsonArray{s.left(1), s.mid(1).toInt()});
    const QJsonObject byStatus{
        {"match", "^select script_stat, count\\(\\*\\) stevilo from vexa_util\\.vexa_exs"},
        {"binds", QJsonObject{{"skripta", name}}},
        {"responses",
         QJsonArray{QJsonObject{{"columns", QJsonArray{QJsonObject{{"name", "SCRIPT_STAT"}, {"type", "text"}},
                                                       QJsonObject{{"name", "STEVILO"}, {"type", "number"}}}},
                                {"rows", statusRows}}}}};
    const QJsonArray columns{QJsonObject{{"name", "SCRIPT_NAME"}, {"type", "text"}},
                             QJsonObject{{"name", "SCRIPT_COUNTER"}, {"type", "number"}},
                             QJsonObject{{"name", "SCRIPT_STAT"}, {"type", "text"}},
                             QJsonObject{{"name", "SCRIPT_CONT"}, {"type", "long"}},
                             QJsonObject{{"name", "SCRIPT_ERR"}, {"type", "text"}},
                             QJsonObject{{"name", "ROWID"}, {"type", "rowid"}}};
    // Answers the query for the script's rows in status N. The statements a run executes come from
    // these rows, not from the script file.
    const QJsonObject list{{"match", "^select exs\\.\\*,exs\\.rowid from vexa_util\\.vexa_exs exs"},
                           {"binds", QJsonObject{{"SKRIPTA", name}, {"stat", "N"}}},
                           {"responses", QJsonArray{QJsonObject{{"columns", columns}, {"rows", rows}}}}};
    // The three rules are returned in the order count, by status, list, each ending in a comma.
    QString text;
    for (const QJsonObject& o : {count, byStatus, list})
        text += QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + ",\n";
    return text;
}

// A folder of its own for each run: settings, command file, scripts, scenario, transcript.
struct Site {
    // As in RunFolder, dir must come before the paths built from it, because members are
    // initialized in declaration order.
    QTemporaryDir dir;
    QString settings = dir.filePath("MONITOR.INI");
    // The out folder is not created by the fixture, so an error file that exists was written by
    // the program.
    QString errorFile = dir.filePath("out/vexa.err");
    QString transcript = dir.filePath("calls.jsonl");

    Site() { write("MONITOR.INI", "[PL/SQL]\nCURR_ERR_FILE=" + errorFile.toUtf8() + "\n"); }
    // Unlike RunFolder::write, this one first creates the parent folders, so names such as
    // "upg/upg_30.sql" or "bin/instance.txt" work. It returns the path it built.
    QString write(const QString& name, const QByteArray& text) const
    {
        const QString path = dir.filePath(name);
        // The result of mkpath is not checked; if it fails, the open's EXPECT below reports it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
        return path;
    }
    // The scenario of the logon and the given rules (each ending in a comma).
    QString scenario(const QString& rules) const
    {
        // The test's rules come first and the logon rules last. Each test rule must therefore end
        // in a comma, and an empty string gives the logon rules alone.
        return write("scenario.json", ("{ \"rules\": [\n" + rules + kLogonRules + "\n] }").toUtf8());
    }
    // Same as runBatch: 30 seconds at most, both streams read after the end, a hang or crash
    // reported by EXPECT, the system environment unless one is given.
    Outcome run(const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VEXA_BATCH_PROGRAM), arguments);
        EXPECT_TRUE(p.waitForFinished(30000)) << "vexa_sql_batch did not finish";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "vexa_sql_batch crashed";
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // A command file run against a scenario with the given rules, with a transcript.
    Outcome runCommands(const QByteArray& commands, const QString& rules, const QStringList& extra = {}) const
    {
        // The extra options go before "@file". That keeps them options, where words after the
        // command file would be taken as the command file's parameters.
        const QString file = write("cmd.txt", commands);
        return run(
            QStringList{"--settings", settings, "--replay", scenario(rules), "--transcript", transcript} +
            extra + QStringList{"@" + file});
    }
    // The calls of the transcript, in order.
    std::vector<QJsonObject> calls() const
    {
        // Every non-empty line becomes one object; a line that does not parse stays in the list as
        // an empty object.
        QFile f(transcript);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << transcript.toStdString();
        std::vector<QJsonObject> out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.isEmpty())
                out.push_back(QJsonDocument::fromJson(line).object());
        }
        return out;
    }
    // The SQL of every statement the run sent (execute and open calls), whitespace collapsed; a statement
    // run by the block that records it in the same call is taken from the block's text variable.
    QStringList sent() const
    {
        // Both execute and open calls count as sent. simplified() collapses every run of
        // whitespace, line breaks included, so "begin\n  null;\nend;" is matched as "begin null;
        // end;".
        QStringList out;
        for (const QJsonObject& o : calls()) {
            const QString call = o.value("call").toString();
            if (call != QLatin1String("execute") && call != QLatin1String("open"))
                continue;
            const QJsonValue text = o.value("binds").toObject().value("T1");
            out << (isOneCallBlock(o) ? text.toString() : o.value("sql").toString()).simplified();
        }
        return out;
    }
    // The status records the run wrote: "STAT ERR" in order (the one-call block returns what it wrote).
    QStringList records() const
    {
        // Only declare blocks count. A one-call block counts only when it answered DONE 1; other
        // blocks always count. A statement failing with 913 gives "E ORA-00913: too many values".
        QStringList out;
        for (const QJsonObject& o : calls()) {
            if (!o.value("sql").toString().trimmed().startsWith("declare"))
                continue;
            const QJsonObject b = o.value("binds").toObject();
            if (isOneCallBlock(o) && b.value("DONE").toInt() != 1)
                continue;
            out << b.value("STAT").toString() + " " +
                       (b.value("ERR").isNull() ? "NULL" : b.value("ERR").toString());
        }
        return out;
    }
    static bool isOneCallBlock(const QJsonObject& call)
    {
        // Whitespace is collapsed before the prefix check, so the block is recognised however its
        // text is laid out. The prefix is the same one runRule's pattern begins with.
        return call.value("sql").toString().simplified().startsWith("declare s clob");
    }
};

std::string lines(const QString& text)
{
    // The conversion to std::string lets gtest print the whole text when two reports differ.
    return text.toStdString();
}

} // namespace

// ---- Command files -------------------------------------------------------------------------------------

TEST(BatchUnattended, LinesThatDoNothingAreNeverSilent)
{
    // In the first case, blanks, a tab before the command, a tab after it, CR LF and a trailing
    // DOS end-of-file byte are all accepted: five commands and exit 0. In the second, the misspelt
    // OWNR line is reported and counted as ignored, which makes the exit code 1. The comment line,
    // the blank line and the LANGUAGE line are neither reported nor counted.
    const struct {
        const char* name;
        QByteArray commands;
        QString out;
        int exitCode;
    } cases[] = {
        {"indented by blanks, by a tab, tab after the command, CR LF and a DOS end-of-file mark",
         "CONNECT kalm secret prod\n   OWNER kalm\n\tOWNER duzezo\nOWNER\tkalm_01\n \t "
         "LASTVERSIONCHECK\tupg_1\r\n\x1a",
         "CONNECT KALM@PROD: OK\nline 2 OWNER KALM: OK\nline 3 OWNER DUZEZO: OK\nline 4 OWNER KALM_01: OK\n"
         "line 5 LASTVERSIONCHECK UPG_1: OK\n5 commands, 0 failed\n",
         0},
        {"misspelt command",
         "CONNECT kalm secret prod\nOWNR kalm\nOWNER kalm\n-- a comment\n\nLANGUAGE ENG\n",
         "CONNECT KALM@PROD: OK\nline 2: unknown command OWNR, ignored\nline 3 OWNER KALM: OK\n"
         "2 commands, 0 failed, 1 lines ignored\n",
         1},
    };
    // Answers LASTVERSIONCHECK's count query with 1, which lets the check on upg_1 pass.
    const QString rules = R"J({ "match": "^select count\\(\\*\\) nasel from",
          "responses": [ { "columns": [ { "name": "NASEL", "type": "number" } ], "rows": [ [ 1 ] ] } ] },
    )J";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        const Outcome r = site.runCommands(c.commands, rules);
        EXPECT_EQ(r.exitCode, c.exitCode) << lines(r.err);
        EXPECT_EQ(lines(r.out), lines(c.out));
    }
}

TEST(BatchUnattended, CommandFilesWithoutCommandsAreUsageErrors)
{
    // Every case must be a usage error (exit code 2) naming the file: no commands at all, blank
    // lines only, comments only, and a binary file that contains two valid lines.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\n  \n\t\n"},
        {"comments only", "-- CONNECT kalm secret prod\n--SCRIPT upg_1\n"},
        {"binary with two valid lines",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\0\0\0\nCONNECT kalm secret prod\nOWNER kalm\n\0\x01",
                    48)},
    };
    // Each case gets its own Site, so the command files do not mix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        const QString file = site.write("cmd.txt", c.text);
        // The scenario holds only the logon rules; no command is expected to run.
        const Outcome r = site.run({"--settings", site.settings, "--replay", site.scenario(""), "@" + file});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.contains("no commands in " + file)) << lines(r.err);
    }
}

TEST(BatchUnattended, CommandFileAndSettingsFileNames)
{
    // The command file is written as Cmd.Txt but named as CMD.TXT on the command line.
    Site site;
    const QString scenario = site.scenario("");
    // The command file is found whatever the case of its name.
    site.write("Cmd.Txt", "CONNECT kalm secret prod\nOWNER kalm\n");
    Outcome r =
        site.run({"--settings", site.settings, "--replay", scenario, "@" + site.dir.filePath("CMD.TXT")});
    EXPECT_EQ(r.exitCode, 0) << lines(r.err);
    EXPECT_EQ(lines(r.out), "CONNECT KALM@PROD: OK\nline 2 OWNER KALM: OK\n2 commands, 0 failed\n");

    // A settings file named on the command line must exist, and nothing is created in its place.
    for (const QString& missing :
         {site.dir.filePath("MONITR.INI"), site.dir.filePath("nowhere/MONITOR.INI")}) {
        SCOPED_TRACE(missing.toStdString());
        r = site.run({"--settings", missing, "--replay", scenario, "@" + site.dir.filePath("Cmd.Txt")});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.contains("the settings file " + missing + " does not exist")) << lines(r.err);
        // No file was created under the missing name.
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// A command whose parameters exceed 100 characters is refused whole, never run with cut text. Its
// report shows the parameters cut to 100 characters, and the later lines are reported as not run.
// In none of these cases may the error file be written.
TEST(BatchUnattended, ParametersThatDoNotFitAreNeverUsedCut)
{
    // "upg_1," is 6 characters; with 100 more the list is 106 characters long.
    const QString longList = QStringLiteral("upg_1,") + QString(100, u'u');
    // "/site/" plus 110 characters gives a 116-character folder. With "UPG_1 " in front, the
    // report keeps 100 - 6 = 94 characters of it.
    const QString longFolder = QStringLiteral("/site/") + QString(110, u'f');
    const struct {
        const char* name;
        QString commands;
        QString rules;
        QString out;
        bool errorFile;
    } cases[] = {
        {"folder", "CONNECT kalm secret prod\nSCRIPT upg_1 " + longFolder + "\nOWNER kalm\n", "",
         "CONNECT KALM@PROD: OK\nline 2 SCRIPT UPG_1 " + longFolder.toUpper().left(100 - 6) +
             ": FAILED: line 2: the parameters are longer than 100 characters; the command was not run\n"
             "line 3 OWNER KALM: not run\n2 commands, 1 failed, 1 not run\n",
         false},
        {"version list", "CONNECT kalm secret prod\nLASTVERSIONCHECK " + longList + "\nOWNER kalm\n", "",
         "CONNECT KALM@PROD: OK\nline 2 LASTVERSIONCHECK " + longList.toUpper().left(100) +
             ": FAILED: line 2: the parameters are longer than 100 characters; the command was not run\n"
             "line 3 OWNER KALM: not run\n2 commands, 1 failed, 1 not run\n",
         false},
        {"version query fails", "CONNECT kalm secret prod\nLASTVERSIONCHECK upg_1\nOWNER kalm\n",
         R"J({ "match": "^select count\\(\\*\\) nasel from",
              "responses": [ { "error": { "code": 942, "message": "ORA-00942: table or view does not exist" } } ] },
         )J",
         "CONNECT KALM@PROD: OK\nline 2 LASTVERSIONCHECK UPG_1: FAILED: Could not check whether the scripts "
         "UPG_1 have run on this database: ORA-00942: table or view does not exist\n"
         "line 3 OWNER KALM: not run\n2 commands, 1 failed, 1 not run\n",
         false},
    };
    // Each case gets a fresh Site, so an error file from one case cannot count for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        const Outcome r = site.runCommands(c.commands.toUtf8(), c.rules);
        EXPECT_EQ(r.exitCode, 1) << lines(r.err);
        EXPECT_EQ(lines(r.out), lines(c.out));
        EXPECT_EQ(QFileInfo::exists(site.errorFile), c.errorFile) << "the error file says none of them ran";
    }
}

// ---- CONNECT -------------------------------------------------------------------------------------------

TEST(BatchUnattended, ALaterConnectNeverRunsOnADatabaseNobodyNamed)
{
    // A second CONNECT to another database fails, stops the list, and reports the database already
    // in use. The same database in another case, or a CONNECT with no database, logs on again to
    // PROD and reports OK.
    const struct {
        const char* name;
        QByteArray commands;
        QString out;
        int exitCode;
    } cases[] = {
        {"another database", "CONNECT kalm secret prod\nOWNER kalm\nCONNECT kalm secret test\nSCRIPT upg_5\n",
         "CONNECT KALM@PROD: OK\nline 2 OWNER KALM: OK\nline 3 CONNECT KALM@PROD: FAILED: CONNECT names the "
         "database TEST, but this run works on PROD: a command file reaches one database (use an instance "
         "file "
         "for several)\nline 4 SCRIPT UPG_5: not run\n3 commands, 1 failed, 1 not run\n",
         1},
        {"the same database in another case, or none",
         "CONNECT kalm secret prod\nOWNER kalm\nCONNECT kalm secret Prod\nCONNECT kalm secret\n",
         "CONNECT KALM@PROD: OK\nline 2 OWNER KALM: OK\nline 3 CONNECT KALM@PROD: OK\nline 4 CONNECT "
         "KALM@PROD: "
         "OK\n4 commands, 0 failed\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        const Outcome r = site.runCommands(c.commands, "");
        EXPECT_EQ(r.exitCode, c.exitCode) << lines(r.err);
        EXPECT_EQ(lines(r.out), lines(c.out));
        EXPECT_FALSE(r.out.contains("secret") || r.err.contains("secret"));
    }
}

// With an instance file the file names the databases: the database a CONNECT writes is not looked at, and
// its report names the instance the pass reached.
TEST(BatchUnattended, WithAnInstanceFileTheConnectReportsTheInstanceReached)
{
    Site site;
    const QString program = site.dir.filePath("bin/vexa_sql_batch");
    ASSERT_TRUE(QDir().mkpath(site.dir.filePath("bin")));
    // QFile::copy refuses an existing target; each Site is new, so the copy succeeds.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEXA_BATCH_PROGRAM), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    site.write("bin/instance.txt", "prod\ntest\n");
    const QString file =
        site.write("cmd.txt", "CONNECT kalm secret prod\nOWNER kalm\nCONNECT kalm secret other\n");
    QProcess p;
    p.start(program, {"--settings", site.settings, "--replay", site.scenario(""), "@" + file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(p.readAllStandardOutput()).toStdString(),
        "[prod] CONNECT KALM@prod: OK\n[prod] line 2 OWNER KALM: OK\n[prod] line 3 CONNECT KALM@prod: OK\n"
        "[test] CONNECT KALM@test: OK\n[test] line 2 OWNER KALM: OK\n[test] line 3 CONNECT KALM@test: OK\n"
        "6 commands, 0 failed\n");
}

// A CONNECT in the user/password@database form is refused. On the first line this is a usage error
// (exit code 2) that prints no report. On a later line it is a FAILED report with the password
// masked as ***** and the remaining lines not run (exit code 1). The hint about the right form
// always goes to standard error.
TEST(BatchUnattended, ConnectInTheFormOfOtherToolsIsRefusedWithoutShowingThePassword)
{
    const struct {
        const char* name;
        QByteArray commands;
        int exitCode;
        QString out;
    } cases[] = {
        {"first line", "CONNECT kalm/Tiger_77@prod\nOWNER kalm\n", 2, ""},
        {"user/password only", "CONNECT kalm/Tiger_77 x prod\nOWNER kalm\n", 2, ""},
        {"later line", "CONNECT kalm secret prod\nOWNER kalm\nCONNECT kalm/Tiger_77@prod\nOWNER duzezo\n", 1,
         "CONNECT KALM@PROD: OK\nline 2 OWNER KALM: OK\nline 3 CONNECT KALM/*****@PROD: FAILED: CONNECT "
         "takes "
         "the user, the password and the database separated by blanks: write the line as CONNECT user "
         "password "
         "database\nline 4 OWNER DUZEZO: not run\n3 commands, 1 failed, 1 not run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        const QString recording = site.dir.filePath("rec.json");
        // --record writes a recording next to the transcript; both files are searched for the
        // password.
        const Outcome r = site.runCommands(c.commands, "", {"--record", recording});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(lines(r.out), lines(c.out));
        EXPECT_TRUE(r.err.contains("CONNECT user password database")) << lines(r.err);
        for (const QString& file : {site.transcript, recording}) {
            QFile f(file);
            // The open fails when the run never wrote the file, so only files that exist are
            // searched.
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray text = f.readAll();
                EXPECT_FALSE(text.contains("TIGER") || text.contains("Tiger")) << file.toStdString();
                // A JSON string starting "KALM/ would show that the whole user/password text was
                // passed on as a user name.
                EXPECT_FALSE(text.contains("\"KALM/")) << "never used as a user name";
            }
        }
        // The streams are searched ignoring case, since the report upper-cases parameters.
        for (const QString& text : {r.out, r.err})
            EXPECT_FALSE(text.contains("Tiger_77", Qt::CaseInsensitive)) << lines(text);
    }
}

// The password the client library receives: a literal password keeps its case on every CONNECT line.
TEST(BatchUnattended, LiteralPasswordsReachTheClientAsWritten)
{
    // No --replay here: the logon goes through the fake client in VEXA_FAKE_OCI_DIR. Its script
    // accepts a single logon whose password is in mixed case.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("client.json");
    {
        // The file is written in its own block, so it is closed before any run reads it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            R"J({ "serverRelease": "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production",
          "logons": [ { "user": "KALM", "password": "Secret_Pw1", "database": "PROD" } ],
          "statements": [ { "sql": "select * from all_tables",
                            "columns": [ { "name": "OWNER", "type": "varchar2" }, { "name": "TABLE_NAME", "type": "varchar2" } ],
                            "rows": [ [ "KALM", "ISEC_USERS" ] ] } ] })J");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEXA_ORACLE_CLIENT", QStringLiteral(VEXA_FAKE_OCI_DIR));
    env.insert("VEXA_FAKEOCI_SCRIPT", script);

    // The password is given on the first line, as a command-line parameter after the command file,
    // on a repeated later CONNECT, and in double quotes. The last case sends it upper-cased and
    // must be refused.
    const struct {
        const char* name;
        QByteArray commands;
        QStringList extra; // after the command file
        bool loggedOn;
    } cases[] = {
        {"first line", "CONNECT kalm Secret_Pw1 prod\n", {}, true},
        {"from the command line", "CONNECT kalm\n", {"kalm", "Secret_Pw1", "prod"}, true},
        {"later line", "CONNECT kalm Secret_Pw1 prod\nOWNER kalm\nCONNECT kalm Secret_Pw1 prod\n", {}, true},
        {"quoted", "CONNECT kalm \"Secret_Pw1\" prod\n", {}, true},
        // The client refuses another case: the cases above are not passed by a lenient fake.
        {"upper case refused", "CONNECT kalm SECRET_PW1 prod\n", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        const QString file = site.write("cmd.txt", c.commands);
        const Outcome r = site.run(QStringList{"--settings", site.settings, "@" + file} + c.extra, env);
        // A logon gives exit code 0; a refusal gives exit code 1 and ORA-01017 in the report.
        EXPECT_EQ(r.exitCode, c.loggedOn ? 0 : 1) << lines(r.out) << lines(r.err);
        EXPECT_EQ(r.out.contains("ORA-01017"), !c.loggedOn) << lines(r.out);
        // Every line reports OK. The expected count is the number of "line " reports plus one for
        // the unnumbered CONNECT report: in "later line" that is 2 + 1 = 3. A refused logon
        // reports no OK at all.
        EXPECT_EQ(r.out.count(": OK"), c.loggedOn ? r.out.count("line ") + 1 : 0) << lines(r.out);
        EXPECT_FALSE(r.out.contains("Secret_Pw1", Qt::CaseInsensitive) ||
                     r.err.contains("Secret_Pw1", Qt::CaseInsensitive));
    }
}

// ---- SCRIPT --------------------------------------------------------------------------------------------

TEST(BatchUnattended, PlsqlFilesBesideTheScriptWhateverTheCaseAndSeparator)
{
    // A stored statement "#PL/SQL# path" names a file to run, found relative to the script's
    // folder. The path may use a backslash or a slash, and the names on disk may differ in case
    // from the path and from the command.
    const struct {
        const char* folder;  // as it is on disk; the command names it in lower case
        const char* written; // after #PL/SQL# in the stored statement
        const char* file;    // the file on disk, under the folder
    } cases[] = {
        {"Upg", "sub\\Body.sql", "Sub/body.sql"},
        {"UPG", "sub/body.sql", "SUB/BODY.SQL"},
        {"upg", "Body.SQL", "body.sql"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Site site;
        // What runs comes from the pending row the scenario returns, which names c.written. The
        // body file holds the block that must reach the server.
        site.write(QStringLiteral("%1/upg_20.sql").arg(c.folder), "#PL/SQL# whatever\n/\n");
        site.write(QStringLiteral("%1/%2").arg(c.folder, c.file), "begin\n  null;\nend;\n/\n");
        // The script is not yet stored (count 0) and has one pending row with counter 1. runRule
        // answers the body's text with success.
        const QString rules =
            scriptRules("UPG_20", 0, "", {QJsonArray{1, "#PL/SQL# " + QString(c.written)}}) +
            runRule("begin\n  null;\nend;");
        // The whole path, temporary folder included, is lower-cased before it goes into the
        // command.
        const QString folder = site.dir.filePath(c.folder).toLower();
        const Outcome r =
            site.runCommands("CONNECT kalm secret prod\nSCRIPT upg_20 " + folder.toUtf8() + "\n", rules);
        EXPECT_EQ(r.exitCode, 0) << lines(r.out) << lines(r.err);
        EXPECT_TRUE(site.sent().contains("begin null; end;")) << lines(site.sent().join('\n'));
        // Exactly one status record is written, and it reports success.
        EXPECT_EQ(site.records(), QStringList{"X NULL"});
    }
}

// The script is already stored (count 3), and the status counts decide. All X: OK, not run again.
// X1 E1 N1 without --resume: FAILED with guidance and nothing recorded. X2 N1 with --resume: the
// pending statement runs, OK. X1 E1 N1 with --resume: the pending statement runs, but the old E
// still fails the command.
TEST(BatchUnattended, AScriptWhoseRunDidNotFinishIsNeverCalledApplied)
{
    // The pending row is statement 3; its runRule answers with success.
    const QList<QJsonArray> pending{QJsonArray{3, "create index i3 on t3 (x)"}};
    const QString run = runRule("create index i3 on t3 (x)");
    const struct {
        const char* name;
        QString statuses;
        bool resume;
        QString report;
        int exitCode;
        QStringList records;
    } cases[] = {
        {"all executed", "X3", false, "OK (already stored (3 statements), not run again)", 0, {}},
        {"failed and not executed",
         "X1 E1 N1",
         false,
         "FAILED: UPG_30 is stored, but its run did not finish: 1 of 3 statements not executed (N), 1 failed "
         "(E). "
         "Look at the failed statements in the script window and set those that are to run again to not "
         "executed, "
         "then resume the script (vexa_sql_batch --resume, or Resume in the window), which runs the "
         "statements not "
         "executed.",
         1,
         {}},
        {"resumed after a lost connection", "X2 N1", true, "OK (1 statements run)", 0, {"X NULL"}},
        {"resumed, a failure left",
         "X1 E1 N1",
         true,
         "FAILED: 1 statements run; 1 statements are still recorded as failed (E)",
         1,
         {"X NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.write("upg/upg_30.sql", "create table t3 (x int)\n/\n");
        // --resume goes before the command file, as one of runCommands' extra options.
        const QStringList extra = c.resume ? QStringList{"--resume"} : QStringList{};
        const Outcome r = site.runCommands("CONNECT kalm secret prod\nSCRIPT upg_30 " +
                                               site.dir.filePath("upg").toUtf8() + "\nOWNER kalm\n",
                                           scriptRules("UPG_30", 3, c.statuses, pending) + run, extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << lines(r.err);
        // The report shows the folder upper-cased.
        const QString head =
            "CONNECT KALM@PROD: OK\nline 2 SCRIPT UPG_30 " + site.dir.filePath("upg").toUpper() + ": ";
        // After a failure, OWNER is not run; the summary line changes with it.
        const QString tail = c.exitCode == 0
                                 ? "\nline 3 OWNER KALM: OK\n3 commands, 0 failed\n"
                                 : "\nline 3 OWNER KALM: not run\n2 commands, 1 failed, 1 not run\n";
        EXPECT_EQ(lines(r.out), lines(head + c.report + tail));
        EXPECT_EQ(site.records(), c.records);
        // The script is already stored, so no insert into the script table may be sent.
        EXPECT_FALSE(site.sent().join('\n').contains("insert into vexa_util")) << "never stored again";
    }
}

TEST(BatchUnattended, AFailedCommandStopsTheListOfARunWithoutDisplay)
{
    // UPG_8 is not yet stored. Its one pending statement fails with 904, which ends the SCRIPT
    // command.
    const QString failing = scriptRules("UPG_8", 0, "", {QJsonArray{1, "create index i2 on t2 (y)"}}) +
                            runRule("create index i2 on t2 (y)", 904, "ORA-00904: \"Y\": invalid identifier");
    const struct {
        const char* name;
        QByteArray failingLine;
        QString report;
    } cases[] = {
        {"SCRIPT", "SCRIPT upg_8 %1",
         "SCRIPT UPG_8 %1: FAILED: statement 1 failed: ORA-00904: \"Y\": invalid identifier"},
        {"VERSION", "VERSION kalm", "VERSION KALM: FAILED: VERSION needs the owner"},
        {"IMPORT", "IMPORT \"file=a.dmp\"", "IMPORT FILE=A.DMP: FAILED: NAPAČEN LOAD UKAZ: %2 FILE=A.DMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        // This loader always exits 3, so IMPORT always fails here.
        const QString loader = site.write("loader.sh", "#!/bin/sh\nexit 3\n");
        QFile::setPermissions(loader, QFile::permissions(loader) | QFileDevice::ExeOwner);
        site.write("MONITOR.INI", "[PL/SQL]\nCURR_ERR_FILE=" + site.errorFile.toUtf8() +
                                      "\nCURR_LOADER=" + loader.toUtf8() + "\n");
        site.write("upg/upg_8.sql", "create index i2 on t2 (y)\n/\n");
        const QString folder = site.dir.filePath("upg");
        // %1 in the failing line becomes the script folder.
        const QByteArray line = QByteArray(c.failingLine).replace("%1", folder.toUtf8());
        // The lines are CONNECT, the failing command, SCRIPT upg_9, a blank line, and ERRORS.
        const Outcome r = site.runCommands("CONNECT kalm secret prod\n" + line + "\nSCRIPT upg_9 " +
                                               folder.toUtf8() + "\n\nERRORS\n",
                                           failing);
        EXPECT_EQ(r.exitCode, 1);
        // The folder is upper-cased, as the report shows parameters, but the loader path is
        // expected as written.
        const QString report = QString(c.report).replace("%1", folder.toUpper()).replace("%2", loader);
        EXPECT_EQ(lines(r.out),
                  lines("CONNECT KALM@PROD: OK\nline 2 " + report + "\nline 3 SCRIPT UPG_9 " +
                        folder.toUpper() +
                        ": not run\nline 5 ERRORS: not run\n2 commands, 1 failed, 2 not run\n"));
    }
}

TEST(BatchUnattended, ScriptFilesThatYieldNoStatementOrLoseText)
{
    const struct {
        const char* name;
        QByteArray file;
        QString report;
        int exitCode;
        QString warning; // on standard error
    } cases[] = {
        {"no slash line", "create table t1 (x int);\n",
         "FAILED: The script file %1 holds no statement: no line begins with \"/\"", 1, ""},
        {"text after the last slash", "create table t1 (x int)\n/\n\n-- done\ncreate table t2 (x int)\n",
         "OK (1 statements run)", 0,
         "warning: the text from line 5 of %1 follows the last \"/\" line: it is no statement and was not "
         "stored"},
        {"only blanks and comments after it", "create table t1 (x int)\n/\n\n  -- done\n\n",
         "OK (1 statements run)", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        // The returned path is put into the expected report and warning through arg.
        const QString file = site.write("upg/upg_40.sql", c.file);
        const QString rules = scriptRules("UPG_40", 0, "", {QJsonArray{1, "create table t1 (x int)"}}) +
                              runRule("create table t1 (x int)");
        const Outcome r = site.runCommands(
            "CONNECT kalm secret prod\nSCRIPT upg_40 " + site.dir.filePath("upg").toUtf8() + "\n", rules);
        EXPECT_EQ(r.exitCode, c.exitCode) << lines(r.err);
        // The ": " before and the "\n" after ensure the report is the whole tail of a report line.
        EXPECT_TRUE(r.out.contains(": " + QString(c.report).arg(file) + "\n")) << lines(r.out);
        // Where no warning is expected, standard error must not contain the word at all.
        if (!c.warning.isEmpty())
            EXPECT_TRUE(r.err.contains(QString(c.warning).arg(file))) << lines(r.err);
        else
            EXPECT_FALSE(r.err.contains("warning")) << lines(r.err);
    }
}

TEST(BatchUnattended, OnlyTheDropItselfIsTolerated)
{
    const struct {
        const char* name;
        QString statement;
        QString report;
        QStringList records;
    } cases[] = {
        {"a block that mentions a drop",
         "begin\n  insert into t values (1, 2); -- drop index i1\nend;",
         "FAILED: statement 1 failed: ORA-00913: too many values",
         {"E ORA-00913: too many values"}},
        {"the drop of an index after a comment",
         "/* may be gone */ drop index i1",
         "OK (2 statements run, 1 failure(s) tolerated (a drop of an index, a constraint or a TMP_ table))",
         {"E ORA-00913: too many values", "X NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        // The statements that run are the two rows the scenario's pending-row query returns, not
        // the file's text.
        site.write("upg/upg_50.sql", "x\n/\n");
        // The first statement fails with 913 and the second succeeds; only the kind of the first
        // decides whether the run goes on.
        const QString rules =
            scriptRules("UPG_50", 0, "",
                        {QJsonArray{1, c.statement}, QJsonArray{2, "create table t5 (x int)"}}) +
            runRule(c.statement, 913, "ORA-00913: too many values") + runRule("create table t5 (x int)");
        const Outcome r = site.runCommands(
            "CONNECT kalm secret prod\nSCRIPT upg_50 " + site.dir.filePath("upg").toUtf8() + "\n", rules);
        EXPECT_TRUE(r.out.contains(": " + c.report + "\n")) << lines(r.out);
        EXPECT_EQ(site.records(), c.records);
    }
}

// Creating the unit draws the warning ORA-24344. The run then reads all_errors for the owner, name
// and type taken from the statement (KALM, P_UPG, PROCEDURE) and records E: the warning followed
// by each error as line/position text. The second statement is not run, so only one record is
// written.
TEST(BatchUnattended, AUnitCreatedWithCompilationErrorsIsRecordedAsFailed)
{
    Site site;
    site.write("upg/upg_60.sql", "x\n/\n");
    // The unit's name carries its owner, which is where the all_errors binds come from.
    const QString unit = "create or replace procedure kalm.p_upg is\nbegin\n  x;\nend;";
    const QString rules = scriptRules("UPG_60", 0, "",
                                      {QJsonArray{1, unit}, QJsonArray{2, "create table t6 (x int)"}}) +
                          R"J({ "match": "^create or replace procedure kalm\\.p_upg",
             "responses": [ { "warning": { "code": 24344, "message": "ORA-24344: success with compilation error" } } ] },
           { "match": "^select line, position, text from all_errors",
             "binds": { "owner": "KALM", "name": "P_UPG", "type": "PROCEDURE" },
             "responses": [ { "columns": [ { "name": "LINE", "type": "number" }, { "name": "POSITION", "type": "number" },
                                           { "name": "TEXT", "type": "text" } ],
                              "rows": [ [ 3, 3, "PLS-00201: identifier 'X' must be declared" ],
                                        [ 3, 3, "PL/SQL: Statement ignored\n" ] ] } ] },
           )J" + runRule("create table t6 (x int)");
    const Outcome r = site.runCommands(
        "CONNECT kalm secret prod\nSCRIPT upg_60 " + site.dir.filePath("upg").toUtf8() + "\n", rules);
    EXPECT_EQ(r.exitCode, 1);
    // The warning comes first, then one "line/position text" entry per error, joined by newlines.
    // The trailing newline of the second error text does not appear in the record.
    const QString recorded =
        "ORA-24344: success with compilation error\n3/3 PLS-00201: identifier 'X' must be "
        "declared\n3/3 PL/SQL: Statement ignored";
    // The report names statement 1 and the warning's code.
    EXPECT_TRUE(r.out.contains("FAILED: statement 1 failed: ORA-24344")) << lines(r.out);
    EXPECT_EQ(site.records(), QStringList{"E " + recorded}) << "break on error stops at the unit";
}
