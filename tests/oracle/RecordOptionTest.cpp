// --record on the headless program: what it records replays to the same result, and no password is kept.
#include "BatchProgram.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_basic.json");

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome batch(const QStringList& arguments)
{
    const vexa::test::BatchRun r = vexa::test::runBatchProgram(arguments);
    return {r.exitCode, r.outText(), r.errText()};
}

TEST(RecordOption, RecordingReplaysToTheSameOutput)
{
    QTemporaryDir dir;
    const struct {
        QString sql;
        int exitCode;
    } cases[] = {
        {"select id, name, created from people order by id", 0},
        {"select * from missing_table", 1},
        {"alter user kalm identified by Secret1", 0},
    };
    for (const auto& k : cases) {
        const QString file = dir.filePath("recorded.json");
        const Outcome original = batch({"--replay", kScenario, "--record", file, "--execute", k.sql});
        ASSERT_EQ(original.exitCode, k.exitCode) << original.err.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("Secret1"));

        const Outcome again = batch({"--replay", file, "--execute", k.sql});
        EXPECT_EQ(again.exitCode, original.exitCode) << again.err.toStdString();
        EXPECT_EQ(again.out, original.out);
        EXPECT_EQ(again.err, original.err);
    }
}

TEST(RecordOption, UnwritableRecordingIsAUsageError)
{
    QTemporaryDir dir;
    const Outcome r = batch({"--replay", kScenario, "--record", dir.filePath("no/such/folder/x.json"),
                             "--execute", "select 1 from dual"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Cannot write the recording file")) << r.err.toStdString();
}

} // namespace
