// The run lock as a scheduler meets it: exit code 3 and one line naming the holder when another run holds
// it, one warning and a normal run where DBMS_LOCK cannot be used, and the lock taken and given back
// around the commands otherwise.

#include "BatchProgram.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shared scenario supplies the logon and OWNER responses; each case only adds rules in front
// of them.
const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_secrets.json");

QJsonObject rule(const char* pattern, const QJsonObject& response)
{
    // One rule: a pattern the statement must match, with a single response.
    return QJsonObject{{"match", pattern}, {"responses", QJsonArray{response}}};
}

// The logon rules of the shared scenario with `first` tried before them.
QString scenarioWith(const QTemporaryDir& dir, const QJsonArray& first)
{
    QFile in(kScenario);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray rules = first;
    for (const QJsonValue& r : root.value("rules").toArray())
        rules.append(r);
    root.insert("rules", rules);
    const QString path = dir.filePath("scenario.json");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // Written into the case's own folder, so each case replays a fresh copy.
    out.write(QJsonDocument(root).toJson());
    return path;
}

} // namespace

TEST(RunLockProgram, ExitCodeAndLinesForFreeHeldAndUnusableLock)
{
    // The response to the lock request in the held case: out values only, with no error.
    const QJsonObject busy{{"out", QJsonObject{{"RESULT", 1}, {"HANDLE", "h1"}}}};
    // The one session the program finds holding the lock. The expected line is built from its five
    // columns, and the text after the lock name in CLIENT_INFO becomes the "started" part.
    const QJsonObject holder{{"columns", QJsonArray{QJsonObject{{"name", "USERNAME"}, {"type", "text"}},
                                                    QJsonObject{{"name", "MACHINE"}, {"type", "text"}},
                                                    QJsonObject{{"name", "PROGRAM"}, {"type", "text"}},
                                                    QJsonObject{{"name", "PROCESS"}, {"type", "text"}},
                                                    QJsonObject{{"name", "CLIENT_INFO"}, {"type", "text"}}}},
                             {"rows", QJsonArray{QJsonArray{"SCOTT", "host9", "vexa_sql_batch", "4242",
                                                            "VEXA_SQL_RUN 2026-12-14 09:00:00"}}}};
    // An error for the request call, as a missing right on DBMS_LOCK would give. The program must
    // warn once and run the commands anyway.
    const QJsonObject noRights{
        {"error", QJsonObject{{"code", 6550},
                              {"message", "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'DBMS_LOCK' "
                                          "must be declared"}}}};
    const struct {
        const char* name;
        QJsonArray rules;
        int exitCode;
        const char* err; // the whole of standard error
        bool ran;
    } cases[] = {
        {"free", {}, 0, "", true},
        {"held by another run",
         {rule("dbms_lock\\.request", busy), rule("from v\\$session", holder)},
         3,
         "Another run holds the run lock VEXA_SQL_RUN of this database: SCOTT on host9 (vexa_sql_batch, "
         "process 4242), started 2026-12-14 09:00:00\n",
         false},
        {"no rights", {rule("dbms_lock\\.request", noRights)}, 0, "warning: the run lock VEXA_SQL_RUN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString settings = dir.filePath("MONITOR.INI");
        QFile ini(settings);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // An empty settings file; the program only needs one to exist.
        ini.close();
        const QString commands = dir.filePath("cmd.txt");
        QFile cmd(commands);
        ASSERT_TRUE(cmd.open(QIODevice::WriteOnly));
        cmd.write("CONNECT kalm Conn_Pw1 prod\nOWNER kalm\n");
        cmd.close();
        const QString transcript = dir.filePath("calls.jsonl");
        const vexa::test::BatchRun r =
            vexa::test::runBatchProgram({"--settings", settings, "--replay", scenarioWith(dir, c.rules),
                                         "--transcript", transcript, "@" + commands});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // Standard error is compared whole when nothing or the holder line is expected. The
        // warning is checked only by its start and by being exactly one line.
        if (QByteArray(c.err).isEmpty() || c.exitCode == 3) {
            EXPECT_EQ(r.errText(), QString::fromUtf8(c.err));
        } else {
            EXPECT_TRUE(r.err.startsWith(c.err) && r.err.count('\n') == 1) << r.err.toStdString();
        }
        EXPECT_EQ(r.out.contains("line 2 OWNER KALM: OK"), c.ran) << r.out.toStdString();
        QFile calls(transcript);
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        const QByteArray text = calls.readAll();
        // Taken before the command and given back after it; a refused run gives back nothing.
        const qsizetype taken = text.indexOf("dbms_lock.request");
        // The request is made in every case, the held one included.
        EXPECT_GE(taken, 0);
        // A release is expected only for the free lock, which means exit 0 with nothing on
        // standard error. The held run exits 3, and the unusable lock exits 0 but warned.
        EXPECT_EQ(text.contains("dbms_lock.release"), c.exitCode == 0 && c.err[0] == '\0')
            << text.toStdString();
    }
}
