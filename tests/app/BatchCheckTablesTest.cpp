// CHECK_TABLES in the headless program: a clean validation exits 0; a table whose ANALYZE fails is named on
// its own line and in the command's line, and the run exits 1.

#include "BatchProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_check_tables.json");

} // namespace

// Each case gets a fresh temporary folder, so the settings and the transcript of one case never
// carry into the next; the transcript is what shows which statements were sent.
TEST(BatchCheckTables, FailedTablesDecideTheExitCode)
{
    // `analyzed` is the number of ANALYZE TABLE statements expected in the transcript. It is 0 for
    // the owner that does not exist, so that case must fail before any table is touched.
    const struct {
        QStringList parameters;
        int exitCode;
        QStringList out;  // all of these on standard output
        QString notInOut; // and not this
        int analyzed;
    } cases[] = {
        {{"kalm"}, 0, {"CHECK_TABLES KALM: OK (tables validated: 2)"}, "FAILED", 2},
        {{"NULL", "NULL", "CASCADE"}, 0, {"OK (tables validated: 2)"}, "FAILED", 2},
        {{"duzezo", "p"},
         1,
         {"PLACE: validation failed: ORA-01498: block check failure",
          "CHECK_TABLES DUZEZO P: FAILED: Validation failed: PLACE: ORA-01498"},
         "POSTE:",
         2},
        {{"nobody"}, 1, {"FAILED: The owner NOBODY does not exist"}, "OK (", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        {
            QFile ini(dir.filePath("MONITOR.INI"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            // The settings file holds only the current owner, KALM.
            ini.write("[PL/SQL]\nCURR_OWNER=KALM\n");
        }
        const QString transcript = dir.filePath("calls.jsonl");
        const vexa::test::BatchRun r = vexa::test::runBatchProgram(
            QStringList{"--settings", dir.filePath("MONITOR.INI"), "--replay", kScenario, "--transcript",
                        transcript, "--connect", "kalm/secret@PROD", "CHECK_TABLES"} +
            c.parameters);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString() << r.outText().toStdString();
        for (const QString& line : c.out)
            EXPECT_TRUE(r.outText().contains(line)) << r.outText().toStdString();
        // `notInOut` checks the other side. In the DUZEZO case, only PLACE may be reported as
        // failed, so the second table must not appear with its own "POSTE:" line.
        EXPECT_FALSE(r.outText().contains(c.notInOut)) << r.outText().toStdString();
        QFile calls(transcript);
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(calls.readAll());
        EXPECT_EQ(text.count("ANALYZE TABLE"), c.analyzed);
        // CASCADE adds VALIDATE STRUCTURE CASCADE once for each of the two analyzed tables.
        // Without it, the transcript holds none.
        EXPECT_EQ(text.count("VALIDATE STRUCTURE CASCADE"), c.parameters.contains("CASCADE") ? 2 : 0);
    }
}
