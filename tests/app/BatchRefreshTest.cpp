// REFRESH in the headless program: the blocks run on a second session logged on like the first while the
// pipe is read on the first; a block without COMMIT=TRUE is refused, a failed block fails the command
// (exit 1) and the later blocks still run.

#include "BatchProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_refresh.json");

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

} // namespace

TEST(BatchRefresh, ScriptsDecideTheExitCode)
{
    const QByteArray a = "OWNERS=KALM\r\nTABLES=A\r\nOWNERD=REF\r\nTABLED=A\r\nCOMMIT=TRUE\r\n#\r\n";
    const struct {
        const char* what;
        QByteArray script; // empty: no file
        int exitCode;
        const char* out;
        int blocksRun; // blocks that reached the server
    } cases[] = {
        {"one block committed", a, 0, "1 refresh block(s) ran", 1},
        {"no COMMIT=TRUE", "OWNERS=KALM\nTABLES=A\nOWNERD=REF\nTABLED=A\n#\n", 1, "has no COMMIT=TRUE", 0},
        {"a locked table, the later block still runs",
         "OWNERS=KALM\nTABLES=B\nOWNERD=REF\nTABLED=B\nCOMMIT=TRUE\n#\n" + a, 1,
         "1 of 2 refresh blocks failed: ERROR ON REFRESHING TABLE : B", 2},
        {"unknown key", "OWNERS=KALM\nTABLEZ=A\n#\n", 1, "line 2: unknown key", 0},
        {"no file", {}, 1, "was not found", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        write(dir.filePath("MONITOR.INI"), "[PL/SQL]\n");
        if (!c.script.isEmpty())
            write(dir.filePath("TABLES.RFS"), c.script);
        const QString transcript = dir.filePath("calls.jsonl");
        const vexa::test::BatchRun r = vexa::test::runBatchProgram(
            {"--settings", dir.filePath("MONITOR.INI"), "--replay", kScenario, "--transcript", transcript,
             "--connect", "kalm/secret@PROD", "REFRESH", dir.filePath("tables.rfs")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString() << r.outText().toStdString();
        EXPECT_TRUE(r.outText().contains(QString::fromUtf8(c.out))) << r.outText().toStdString();
        const QString calls = read(transcript);
        EXPECT_EQ(calls.count("LOCK TABLE KALM."), c.blocksRun) << calls.toStdString();
        // The password never reaches the transcript, and the second session logs on only to run blocks.
        EXPECT_FALSE(calls.contains("secret"));
        if (c.blocksRun > 0) {
            EXPECT_TRUE(calls.contains("readPipe"));
            EXPECT_TRUE(calls.contains("\"commit\""));
        }
    }
}
