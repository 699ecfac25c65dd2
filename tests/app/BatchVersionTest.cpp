// VERSION in the headless program: a match renames the version file over its old copy and exits 0; a
// difference, a missing file or an empty owner exits 1 and leaves the files alone.

#include "BatchProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every case replays this one scenario, so the cases differ only in the files each writes and in
// the parameters each passes after VERSION.
const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_version.json");

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE here returns from this helper only; the calling case goes on with the file
    // unwritten and then fails on its own checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", which no expected content equals, so the
    // check on OSN.COP shows the absence plainly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(BatchVersion, TheComparisonDecidesTheExitCodeAndTheFiles)
{
    const QByteArray matching = "PACKAGE#PCK_X#V01.05#2026-12-01:10:00:00#\r\n"
                                "PACKAGE BODY#PCK_X#V01.04#2026-12-01:10:00:00#\r\n"
                                "TRIGGER#TRG_KUPCI#V02.00#2026-12-02:08:00:00#\r\n";
    // The body line here says V01.05, where the scenario's database has V01.04, as the matching
    // file shows. It is the one object that differs and the only one standard error names.
    const QByteArray differing =
        "PACKAGE#PCK_X#V01.05#x#\nPACKAGE BODY#PCK_X#V01.05#x#\nTRIGGER#TRG_KUPCI#V02.00#x#\n";
    const struct {
        const char* what;
        QByteArray file; // empty: no version file
        QStringList parameters;
        int exitCode;
        const char* out; // in the report
        const char* err; // on standard error, empty for nothing in particular
        bool renamed;
    } cases[] = {
        {"match", matching, {"osn", "kalm"}, 0, "VERSION", "", true},
        {"difference",
         differing,
         {"osn", "kalm", "all"},
         1,
         "1 object differs from the version file",
         "VERSION: PACKAGE BODY PCK_X expected V01.05 found V01.04",
         false},
        {"missing file", {}, {"nothere", "kalm"}, 1, "was not found", "", false},
        {"empty owner", matching, {"osn"}, 1, "VERSION needs the owner", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        write(dir.filePath("MONITOR.INI"), "[PL/SQL]\n");
        // Known content that a rename would replace, so the check on OSN.COP tells a rename from
        // none.
        write(dir.filePath("OSN.COP"), "older copy");
        if (!c.file.isEmpty())
            write(dir.filePath("OSN.VER"), c.file);
        QStringList parameters = c.parameters;
        // Only the first parameter, the version file's base name, becomes a path into the case's
        // folder. The owner and the optional "all" pass as written.
        parameters[0] = dir.filePath(parameters[0]);
        const vexa::test::BatchRun r =
            vexa::test::runBatchProgram(QStringList{"--settings", dir.filePath("MONITOR.INI"), "--replay",
                                                    kScenario, "--connect", "kalm/secret@PROD", "VERSION"} +
                                        parameters);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString() << r.outText().toStdString();
        EXPECT_TRUE(r.outText().contains(QString::fromUtf8(c.out))) << r.outText().toStdString();
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(c.err))) << r.errText().toStdString();
        EXPECT_EQ(read(dir.filePath("OSN.COP")), c.renamed ? c.file : QByteArray("older copy"));
        // OSN.VER should remain only where it was written and not renamed: for "missing file" it
        // was never written, and for "match" it became OSN.COP.
        EXPECT_EQ(QFile::exists(dir.filePath("OSN.VER")), !c.renamed && !c.file.isEmpty());
    }
}
