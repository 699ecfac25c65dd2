// "@MU_" runs in the headless program: the command list once per installation, each command prefixed by its
// installation, a status per installation that logged on, and an exit code that only a clean run over all
// of them makes 0.

#include "BatchProgram.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shared rules every Site copies; extra rules go in front of them.
const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_more_installations.json");

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file reads as an empty array, so `calls()` on a run that wrote no transcript returns
// no calls.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder with settings, the marker file, the command file and the scenario with `extra` rules in front of
// the shared ones.
struct Site {
    QTemporaryDir dir;
    QString transcript;

    // The settings file holds only its section header. Passing `marker` as false leaves out the
    // vecInstalacij file, which the program requires before anything starts.
    Site(const QByteArray& commands, const QJsonArray& extra = {}, bool marker = true)
    {
        write(dir.filePath("MONITOR.INI"), "[PL/SQL]\n");
        if (marker)
            write(dir.filePath("vecInstalacij"), "PROD TRUE\r\n");
        write(dir.filePath("MU_upg.txt"), commands);
        QJsonObject scenario = QJsonDocument::fromJson(read(kScenario)).object();
        QJsonArray rules = extra;
        for (const QJsonValue& r : scenario.value("rules").toArray())
            rules.append(r);
        scenario.insert("rules", rules);
        write(dir.filePath("scenario.json"), QJsonDocument(scenario).toJson());
        transcript = dir.filePath("calls.jsonl");
    }

    vexa::test::BatchRun run()
    {
        QProcess p;
        // The program runs inside the site folder, and the command file is given only by its name,
        // "@MU_upg.txt".
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VEXA_BATCH_PROGRAM),
                {"--settings", dir.filePath("MONITOR.INI"), "--replay", dir.filePath("scenario.json"),
                 "--transcript", transcript, "@MU_upg.txt"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    // The calls of the transcript, parsed.
    std::vector<QJsonObject> calls() const
    {
        std::vector<QJsonObject> out;
        // The transcript holds one JSON object per line, and blank lines are skipped. A line that
        // does not parse yields an empty object.
        for (const QByteArray& line : read(transcript).split('\n')) {
            if (!line.trimmed().isEmpty())
                out.push_back(QJsonDocument::fromJson(line).object());
        }
        return out;
    }

    // The value of bind `name` in every call whose SQL contains `part`, in order.
    QStringList binds(const QString& part, const QString& name) const
    {
        QStringList out;
        for (const QJsonObject& c : calls()) {
            // Both the SQL part and the bind name match without regard to case.
            // `toVariant().toString()` turns numeric binds into text, so UPOR compares as "1",
            // "2", "3".
            if (!c.value("sql").toString().contains(part, Qt::CaseInsensitive))
                continue;
            const QJsonObject binds = c.value("binds").toObject();
            for (auto it = binds.begin(); it != binds.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    out << it.value().toVariant().toString();
            }
        }
        return out;
    }
};

const QByteArray kGrant = "CONNECT KALM secret PROD\r\nGRANT KALM ZDR\r\n";

QJsonObject rule(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(BatchMoreInstallations, CleanRunGivesEveryInstallationItsStatusAndExitZero)
{
    Site site(kGrant);
    const vexa::test::BatchRun r = site.run();
    EXPECT_EQ(r.exitCode, 0) << r.outText().toStdString() << r.errText().toStdString();
    const QString out = r.outText();
    // The replay knows three installations, RARO1 to RARO3, each with its group GARO1 to GARO3.
    // Every command line is prefixed by "[#n RAROn@PROD]", with the owner and grantee rewritten
    // for that installation.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(out.contains(QStringLiteral("[#%1 RARO%1@PROD] line 2 GRANT RARO%1 GARO%1: OK").arg(i)))
            << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("#%1 RARO%1@PROD: X, 1 commands, 0 failed").arg(i)));
    }
    EXPECT_TRUE(out.contains("3 installations, 0 failed"));
    // A status X is written for each installation, in order, with UPOR carrying its index 1 to 3.
    EXPECT_EQ(site.binds("lastScriptStatus", "STATUS"), QStringList({"X", "X", "X"}));
    EXPECT_EQ(site.binds("lastScriptStatus", "UPOR"), QStringList({"1", "2", "3"}));
    // The grant goes to the installation's group, ZDR's place.
    EXPECT_EQ(site.binds("DBMS_SQL.PARSE", "VUPORABNIK"), QStringList({"GARO1", "GARO2", "GARO3"}));
    // The status time is bound as a date, not as a text in some date format.
    const QStringList dates = site.binds("lastScriptStatus", "DATUM");
    ASSERT_EQ(dates.size(), 3);
    for (const QString& d : dates)
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d").match(d).hasMatch())
            << d.toStdString();
    // No password of an installation reaches the output or the transcript.
    const QByteArray transcript = read(site.transcript);
    // Every installation password in the replay is checked against standard output, standard error
    // and the transcript.
    for (const char* secret : {"kpw1", "kpw2", "kpw3", "dpw1"}) {
        EXPECT_FALSE(r.out.contains(secret)) << secret;
        EXPECT_FALSE(r.err.contains(secret)) << secret;
        EXPECT_FALSE(transcript.contains(secret)) << secret;
    }
}

TEST(BatchMoreInstallations, OneInstallationFailsAloneAndIsNamed)
{
    // The extra rule answers only RARO2's DBMS_SQL.PARSE block, with an output naming KUPCI. The
    // grant fails there alone: status E for #2, X for the others.
    const QJsonArray failingTwo{rule(R"({ "match": "(?s)^DECLARE.*DBMS_SQL\\.PARSE", "user": "RARO2",
        "responses": [ { "out": { "VIZHOD": "KUPCI\r\n", "VOBJEKTI": 14 } } ] })")};
    Site site(kGrant, failingTwo);
    const vexa::test::BatchRun r = site.run();
    EXPECT_EQ(r.exitCode, 1);
    const QString out = r.outText();
    EXPECT_TRUE(out.contains("[#2 RARO2@PROD] line 2 GRANT RARO2 GARO2: FAILED")) << out.toStdString();
    EXPECT_TRUE(out.contains("#2 RARO2@PROD: E, 1 commands, 1 failed"));
    EXPECT_TRUE(out.contains("3 installations, 1 failed"));
    EXPECT_EQ(site.binds("lastScriptStatus", "STATUS"), QStringList({"X", "E", "X"}));
}

TEST(BatchMoreInstallations, RefusedLogonIsReportedAndTheOthersRun)
{
    // RARO3's logon is refused with ORA-01017. It gets no status, so UPOR is bound only for 1 and
    // 2, and the run still counts it as a failure.
    const QJsonArray refuseThree{rule(R"({ "connect": true, "user": "RARO3",
        "error": { "code": 1017, "message": "ORA-01017: invalid username/password; logon denied" } })")};
    Site site(kGrant, refuseThree);
    const vexa::test::BatchRun r = site.run();
    EXPECT_EQ(r.exitCode, 1);
    const QString out = r.outText();
    EXPECT_TRUE(out.contains("#3 RARO3@PROD: logon failed, no status written: ")) << out.toStdString();
    EXPECT_TRUE(out.contains("ORA-01017"));
    EXPECT_TRUE(out.contains("3 installations, 1 failed"));
    EXPECT_EQ(site.binds("lastScriptStatus", "UPOR"), QStringList({"1", "2"}));
}

TEST(BatchMoreInstallations, VersionIsComparedPerInstallationAndRenamedOnceAtTheEnd)
{
    // The version file lists object type, name, version and time per line. Being read from the
    // site folder, it is compared once for each installation.
    const QByteArray matching = "PACKAGE#PCK_X#V01.05#2026-12-01:10:00:00#\r\n"
                                "PACKAGE BODY#PCK_X#V01.04#2026-12-01:10:00:00#\r\n"
                                "TRIGGER#TRG_KUPCI#V02.00#2026-12-02:08:00:00#\r\n";
    // Clean everywhere: every installation compared with the file, which is renamed once.
    {
        Site site("CONNECT KALM secret PROD\r\nVERSION osn KALM\r\n");
        write(site.dir.filePath("osn.ver"), matching);
        const vexa::test::BatchRun r = site.run();
        EXPECT_EQ(r.exitCode, 0) << r.outText().toStdString() << r.errText().toStdString();
        EXPECT_TRUE(r.outText().contains("[#3 RARO3@PROD] line 2 VERSION OSN RARO3: OK"))
            << r.outText().toStdString();
        // The all_objects query is bound to each installation's own user, in order.
        EXPECT_EQ(site.binds("from all_objects", "UPOR"), QStringList({"RARO1", "RARO2", "RARO3"}));
        EXPECT_FALSE(QFile::exists(site.dir.filePath("osn.ver")));
        EXPECT_TRUE(QFile::exists(site.dir.filePath("osn.cop")));
    }
    // A difference in installation 2 gives it 'E', and the file stays for the next run.
    {
        // For RARO2, the package body's source shows V01.03 while the file says V01.04. That
        // difference alone gives #2 an E and keeps osn.ver from being renamed to osn.cop.
        const QJsonArray differs{rule(R"({ "match": "from all_source", "user": "RARO2", "responses": [ {
            "columns": [ { "name": "NAME", "type": "text" }, { "name": "TYPE", "type": "text" },
                         { "name": "TEXT", "type": "text" } ],
            "rows": [ [ "PCK_X", "PACKAGE", "  VEXA_VERSION constant varchar2(6) := 'V01.05';" ],
                      [ "PCK_X", "PACKAGE BODY", "  VEXA_VERSION constant varchar2(6) := 'V01.03';" ] ] } ] })")};
        Site site("CONNECT KALM secret PROD\r\nVERSION osn KALM\r\n", differs);
        write(site.dir.filePath("osn.ver"), matching);
        const vexa::test::BatchRun r = site.run();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(site.binds("lastScriptStatus", "STATUS"), QStringList({"X", "E", "X"}));
        EXPECT_TRUE(QFile::exists(site.dir.filePath("osn.ver")));
        EXPECT_FALSE(QFile::exists(site.dir.filePath("osn.cop")));
    }
}

TEST(BatchMoreInstallations, NothingStartsWithoutMarkerOrInstallations)
{
    // No marker file: usage error, nothing sent.
    {
        Site site(kGrant, {}, false);
        const vexa::test::BatchRun r = site.run();
        // Without the marker, the run exits 2, the error names the marker file, and the transcript
        // has no call at all, not even a logon.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.errText().contains("vecInstalacij")) << r.errText().toStdString();
        EXPECT_TRUE(site.calls().empty());
    }
    // An empty installation table: an error, and no command runs on the standard schemas.
    {
        // The installation query answers no rows. The run exits 1, and no grant block is parsed
        // for any schema.
        const QJsonArray none{rule(R"({ "sql": "select * from VEXA_UTIL.VEXA_INSTALATIONS order by userIndex",
            "responses": [ { "columns": [ { "name": "USERINDEX", "type": "number" } ], "rows": [] } ] })")};
        Site site(kGrant, none);
        const vexa::test::BatchRun r = site.run();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errText().contains("holds no installation")) << r.errText().toStdString();
        EXPECT_TRUE(site.binds("DBMS_SQL.PARSE", "VUPORABNIK").isEmpty());
    }
    // Skipped commands are never reported as done.
    {
        // COMPARE is skipped in each installation. It is counted as skipped, not among the
        // commands run, and is never reported as OK.
        Site site("CONNECT KALM secret PROD\r\nCOMPARE a b\r\n");
        const vexa::test::BatchRun r = site.run();
        EXPECT_TRUE(r.outText().contains("[#1 RARO1@PROD] line 2: COMPARE: skipped"))
            << r.outText().toStdString();
        EXPECT_FALSE(r.outText().contains("COMPARE A B: OK"));
        EXPECT_TRUE(r.outText().contains("#1 RARO1@PROD: X, 0 commands, 0 failed, 1 skipped"));
    }
}
