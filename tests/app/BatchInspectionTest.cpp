// SISTEM and SHOWLOG in the headless program: the check and the log read decide the exit code; the check
// writes its two files only when it finished.

#include "BatchProgram.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a replay result set in which every column is typed text. An empty `rows` list gives a
// result with columns and no rows, as the v$parameter rule uses.
QJsonObject columns(const QStringList& names, const QList<QJsonArray>& rows)
{
    QJsonArray cols;
    for (const QString& n : names)
        cols.append(QJsonObject{{"name", n}, {"type", "text"}});
    QJsonArray rs;
    for (const QJsonArray& r : rows)
        rs.append(r);
    return QJsonObject{{"columns", cols}, {"rows", rs}};
}

// `key` is "sql" or "match", chosen by the caller. Binds are inserted only when given, so a rule
// without them carries no "binds" key at all.
QJsonObject rule(const char* key, const QString& text, const QJsonArray& responses,
                 const QJsonObject& binds = {})
{
    QJsonObject o{{key, text}, {"responses", responses}};
    if (!binds.isEmpty())
        o.insert("binds", binds);
    return o;
}

// The two fields vary the scenario. `disabledKeys` becomes the rows of the constraints query, and
// `failingCount` turns the row count of KALM.ARTIKLI into an error.
struct Scenario {
    QList<QJsonArray> disabledKeys;
    bool failingCount = false;

    // The logon's rules of the grant scenario, then the check's and the log reader's.
    QString write(const QTemporaryDir& dir) const
    {
        // The logon rules are taken from the grant scenario. Every rule whose "match" text
        // contains DECLARE is dropped, so only what the check and the log reader need is added
        // below.
        QFile base(VEXA_TEST_DATA_DIR "/scenarios/batch_grant.json");
        EXPECT_TRUE(base.open(QIODevice::ReadOnly));
        QJsonArray rules;
        for (const QJsonValue v : QJsonDocument::fromJson(base.readAll()).object().value("rules").toArray()) {
            if (!v.toObject().value("match").toString().contains("DECLARE"))
                rules.append(v);
        }
        // Two rules share this SQL: this one is restricted to ATTR bound to aiOrganizationBPI and
        // answers 0042, while the next one has no binds and answers Zavod.
        rules.append(rule("sql", "select val1_107 value from kalm.pr107par where attr_007=:attr",
                          {columns({"VALUE"}, {{"0042"}})}, {{"ATTR", "aiOrganizationBPI"}}));
        rules.append(rule("sql", "select val1_107 value from kalm.pr107par where attr_007=:attr",
                          {columns({"VALUE"}, {{"Zavod"}})}));
        rules.append(rule("sql", "select value from v$parameter where name=:name", {columns({"VALUE"}, {})}));
        rules.append(
            rule("sql", "select log_mode from v$database", {columns({"LOG_MODE"}, {{"NOARCHIVELOG"}})}));
        rules.append(rule("sql", "select file_name from dba_data_files order by file_name",
                          {columns({"FILE_NAME"}, {{"/u01/oradata/kalm01.dbf"}})}));
        rules.append(
            rule("match", "^select a\\.tablespace_name ",
                 {columns({"TABLESPACE", "VELIKOST", "PROSTO"}, {{"KALM_DATA", "  100.00", "   50.00"}})}));
        rules.append(rule("match",
                          "^select table_name,constraint_name,r_constraint_name from dba_constraints",
                          {columns({"TABLE_NAME", "CONSTRAINT_NAME", "R_CONSTRAINT_NAME"}, disabledKeys)}));
        rules.append(rule("match", "^select script_name from vexa_util\\.vexa_exs",
                          {columns({"SCRIPT_NAME"}, {{"UPG_0101"}})}));
        rules.append(rule("match", "^select owner,table_name from dba_tables",
                          {columns({"OWNER", "TABLE_NAME"}, {{"KALM", "ARTIKLI"}})}));
        // With `failingCount` the count answers ORA-00942 instead of 12. The "failing count" case
        // expects exit 1, that error in the output and no report files.
        rules.append(
            rule("sql", "select count(*) stevec from \"KALM\".\"ARTIKLI\"",
                 {failingCount ? QJsonObject{{"error", QJsonObject{{"code", 942},
                                                                   {"message", "ORA-00942: table or view "
                                                                               "does not exist"}}}}
                               : columns({"STEVEC"}, {{"12"}})}));
        const QString block =
            "begin :retNiz:=kalm.pckOsnUtil.VEXA_showLog(:leto,:mesec,:tip,:flt,:cas); end;";
        // When TIP is bound to BAD, the block answers NOK. Otherwise the next rule answers three
        // calls in turn: two chunks of entries, then END. The "##first" line follows the first
        // entry.
        rules.append(
            rule("sql", block, {QJsonObject{{"out", QJsonObject{{"RETNIZ", "NOK"}}}}}, {{"TIP", "BAD"}}));
        rules.append(
            rule("sql", block,
                 {QJsonObject{{"out", QJsonObject{{"RETNIZ", "L 01 08:00:00/ANA/LOGIN/\n##first\n"}}}},
                  QJsonObject{{"out", QJsonObject{{"RETNIZ", "L 02 09:00:00/BOR/SAVE/\n"}}}},
                  QJsonObject{{"out", QJsonObject{{"RETNIZ", "END"}}}}}));
        const QString path = dir.filePath("scenario.json");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"rules", rules}}).toJson());
        return path;
    }
};

// Lays out the folders the settings name: reports under Sistemi/Reports, a backup folder with a
// nested "deep" folder, and an archive folder. `withHistory` places SHRANI.HST two levels down, in
// backup/deep.
struct BatchDir {
    QTemporaryDir dir;
    vexa::test::BatchRun result;

    explicit BatchDir(bool withHistory = true)
    {
        QDir(dir.path()).mkpath("Sistemi/Reports");
        QDir(dir.path()).mkpath("backup/deep");
        QDir(dir.path()).mkpath("prenos");
        if (withHistory) {
            QFile h(dir.filePath("backup/deep/SHRANI.HST"));
            EXPECT_TRUE(h.open(QIODevice::WriteOnly));
            h.write("01.12.2026 USPESNO\n");
        }
        QFile ini(dir.filePath("MONITOR.INI"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PL/SQL]\nCURR_ERR_FILE=" + dir.filePath("vexa.err").toUtf8() +
                  "\nCURR_SISTEM_BACKUP_DIRS=" + dir.filePath("backup").toUtf8() +
                  "\nCURR_SISTEM_ARCHIVE_DIR=" + dir.filePath("prenos").toUtf8() + "\n");
    }
    void go(const Scenario& scenario, const QStringList& command)
    {
        // The child process gets the test's own environment with ORACLE_HOME set to empty.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORACLE_HOME", "");
        // `scenario.write` writes the scenario file into this run's folder and returns its path,
        // so each run replays its own rules.
        result =
            vexa::test::runBatchProgram(QStringList{"--settings", dir.filePath("MONITOR.INI"), "--replay",
                                                    scenario.write(dir), "--connect", "kalm/secret@PROD"} +
                                            command,
                                        env);
    }
    // Only plain files in the report folder are listed. The expected lists compare against them
    // exactly, so an extra or missing file fails the case.
    QStringList reports() const { return QDir(dir.filePath("Sistemi/Reports")).entryList(QDir::Files); }
    QString out() const { return result.outText(); }
};

} // namespace

TEST(BatchSistem, FilesOnlyWhenTheCheckFinishesAndFindingsAreNoFailure)
{
    // `files` are the report names expected. A "!" before the extension marks the report with a
    // finding: SI with a disabled key, SH without backup history. Such findings still exit 0.
    const struct {
        const char* name;
        Scenario scenario;
        bool history;
        int exitCode;
        QStringList files;
        const char* said; // in the command's line
    } cases[] = {
        {"clean", {}, true, 0, {"SH0042.txt", "SI0042.txt"}, "SISTEM"},
        {"disabled key",
         {{{"RACUNI", "FK_RAC", "PK_PAR"}}, false},
         true,
         0,
         {"SH0042.txt", "SI0042!.txt"},
         "SI0042!.txt"},
        {"no backup history", {}, false, 0, {"SH0042!.txt", "SI0042.txt"}, "SH0042!.txt"},
        {"failing count", {{}, true}, true, 1, {}, "ORA-00942"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BatchDir run(c.history);
        // The folders are named in another case than they have: they are found all the same, and the "SI" of
        // "SISTEMI" stays where it is.
        run.go(c.scenario, {"SISTEM", run.dir.filePath("sistemi/reports/sistem.txt")});
        EXPECT_EQ(run.result.exitCode, c.exitCode)
            << run.out().toStdString() << run.result.errText().toStdString();
        EXPECT_EQ(run.reports(), c.files);
        EXPECT_TRUE(run.out().contains(QString::fromLatin1(c.said))) << run.out().toStdString();
        // "FAILED" must appear exactly when the exit code is non-zero, so findings are never
        // reported as a failure.
        EXPECT_EQ(run.out().contains("FAILED"), c.exitCode != 0) << run.out().toStdString();
    }
}

TEST(BatchSistem, AMissingFolderFailsNamingIt)
{
    BatchDir run;
    // The target folder does not exist. The run must exit 1, name the folder in any case, and
    // leave the report folder empty.
    run.go(Scenario{}, {"SISTEM", run.dir.filePath("nowhere/sistem.txt")});
    EXPECT_EQ(run.result.exitCode, 1);
    EXPECT_TRUE(run.out().contains("nowhere", Qt::CaseInsensitive)) << run.out().toStdString();
    EXPECT_TRUE(run.reports().isEmpty());
}

TEST(BatchShowLog, EntriesNewestFirstBeforeTheLineAndNokFails)
{
    {
        BatchDir run;
        run.go(Scenario{}, {"SHOWLOG", "LONG"});
        EXPECT_EQ(run.result.exitCode, 0) << run.out().toStdString();
        // The log entries carry only the day ("L 01", "L 02"). The expected lines add the current
        // month and year, so they are built from today's date.
        const QString month = QDate::currentDate().toString("MM.yyyy");
        const QString out = run.out();
        const qsizetype newest = out.indexOf(" 02." + month + "  09:00:00\t  BOR\t  SAVE");
        const qsizetype oldest = out.indexOf(" 01." + month + "  08:00:00\t  ANA\t  LOGIN");
        const qsizetype line = out.indexOf("SHOWLOG LONG");
        EXPECT_GE(newest, 0) << out.toStdString();
        EXPECT_GT(oldest, newest);
        EXPECT_TRUE(out.contains("\t##first")) << out.toStdString();
        // Entry 02 must print before entry 01, and the command's own report line after both.
        EXPECT_GT(line, oldest);
    }
    {
        BatchDir run;
        // With BAD as the type, the block answers NOK, and the run must fail with the file
        // message.
        run.go(Scenario{}, {"SHOWLOG", "BAD"});
        EXPECT_EQ(run.result.exitCode, 1);
        EXPECT_TRUE(run.out().contains("Check existence of file !")) << run.out().toStdString();
    }
}
