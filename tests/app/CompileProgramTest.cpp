// vexa_sql_batch --compile: what a build script sees of a PL/SQL file compiled through the program.

#include "BatchProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vexa::test::runBatchProgram;

namespace {

// Every case replays this scenario in place of a server.
const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/plsql_compile.json");

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT rather than ASSERT lets the helper return the path even when writing fails; the case
    // then fails on the program's answer.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

} // namespace

TEST(CompileProgram, ReportsEachErrorOnItsFileLineAndExitsByTheOutcome)
{
    QTemporaryDir dir;
    // CRLF line endings and a single unit, which compiles: "1 units, 1 compiled".
    const QString clean = writeFile(dir, "clean.sql", "CREATE OR REPLACE PACKAGE pck_ok IS\r\nEND;\r\n/\r\n");
    const QString bad = writeFile(dir, "bad.sql",
                                  "CREATE OR REPLACE PACKAGE pck_bad IS\n"      // 1
                                  "END pck_bad;\n"                              // 2
                                  "/\n"                                         // 3
                                  "\n"                                          // 4
                                  "CREATE OR REPLACE PACKAGE BODY pck_bad IS\n" // 5
                                  "  PROCEDURE p IS BEGIN\n"                    // 6
                                  "\n"                                          // 7
                                  "    nul;\n"                                  // 8
                                  "  END;\n"
                                  "END pck_bad;\n"
                                  "/\n");
    const QString view = writeFile(
        dir, "view.sql", "-- a view\nCREATE OR REPLACE VIEW v_missing AS\nSELECT a FROM nowhere;\n");
    const struct {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString out;
        const char* err; // part of standard error
    } cases[] = {
        {"clean", {"--compile", clean}, 0, "", "1 units, 1 compiled, 0 with errors or failed"},
        {"error in the body",
         {"--compile", bad},
         1,
         bad + ":8:5: PCK_BAD: PLS-00201: identifier 'NUL' must be declared\n",
         "2 units, 1 compiled, 1 with errors or failed"},
        // Offset 62 of the statement sent is "nowhere" on its third line, after the comment line.
        {"refused by the server",
         {"--compile", view},
         1,
         view + ":3:15: V_MISSING: ORA-00942: table or view does not exist\n",
         "1 units, 0 compiled"},
        {"missing file", {"--compile", dir.filePath("none.sql")}, 2, "", "cannot read"},
        {"empty name", {"--compile", ""}, 2, "", "--compile needs a file name"},
        {"with --execute", {"--compile", clean, "--execute", "select 1 from dual"}, 2, "", "one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vexa::test::BatchRun r = runBatchProgram(
            QStringList{"--connect", "kalm/secret@PROD", "--replay", kScenario} + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString();
        // Standard output carries only file:line:column error lines, so the clean case and every
        // usage error (exit 2) expect it empty.
        EXPECT_EQ(r.outText().toStdString(), c.out.toStdString());
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(c.err))) << r.errText().toStdString();
        // The password given with --connect must not be echoed in any message.
        EXPECT_FALSE(r.errText().contains("secret"));
    }
}
