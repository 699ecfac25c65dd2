// GRANT in the headless program: the pass's outcome is the command's, and the exit code follows it.

#include "BatchProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_grant.json");

// The settings point the error file into the temporary folder, so a run writes nothing outside it.
void writeSettings(const QTemporaryDir& dir)
{
    QFile f(dir.filePath("MONITOR.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PL/SQL]\nCURR_ERR_FILE=" + dir.filePath("vexa.err").toUtf8() + "\n");
}

} // namespace

TEST(BatchGrant, ThePassDecidesTheExitCodeAndNamesWhatFailed)
{
    const struct {
        const char* command;
        int exitCode;
        const char* line; // the command's report line
    } cases[] = {
        {"GRANT kalm zdr", 0, "line 1 GRANT KALM ZDR: OK"},
        {"GRANT kalm zdr_ro", 1,
         "line 1 GRANT KALM ZDR_RO: FAILED: Rights of KALM to ZDR_RO failed on: KUPCI, "
         "PCK_OBR"},
        {"GRANT duzezo zdr", 1,
         "line 1 GRANT DUZEZO ZDR: FAILED: No object of DUZEZO matches the filter \"%\""},
    };
    // One folder and one settings file serve every case, since each run is a separate process that
    // only reads them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeSettings(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The command is split on spaces into separate program arguments, which follow the connect
        // option.
        const QStringList words = QString::fromUtf8(c.command).split(' ');
        const vexa::test::BatchRun r =
            vexa::test::runBatchProgram(QStringList{"--settings", dir.filePath("MONITOR.INI"), "--replay",
                                                    kScenario, "--connect", "kalm/secret@PROD"} +
                                        words);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString();
        EXPECT_TRUE(r.outText().contains(QString::fromUtf8(c.line))) << r.outText().toStdString();
    }
}

// A grantee holding ";drop" must be refused whole: the output names it upper-cased and the run
// exits 1.
TEST(BatchGrant, ABadGranteeFailsBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeSettings(dir);
    const QString transcript = dir.filePath("calls.jsonl");
    const vexa::test::BatchRun r = vexa::test::runBatchProgram(
        {"--settings", dir.filePath("MONITOR.INI"), "--replay", kScenario, "--transcript", transcript,
         "--connect", "kalm/secret@PROD", "GRANT", "kalm", "zdr;drop"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.outText().contains("FAILED")) << r.outText().toStdString();
    EXPECT_TRUE(r.outText().contains("ZDR;DROP")) << r.outText().toStdString();
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray calls = file.readAll();
    // The transcript proves the logon happened but no DECLARE block was sent. The grantee is
    // therefore checked after connecting and before any statement goes out.
    EXPECT_TRUE(calls.contains("\"connect\""));
    EXPECT_FALSE(calls.contains("DECLARE")) << calls.toStdString();
}
