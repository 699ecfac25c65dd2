// IZVEDISQL in the headless program: a clean run exits 0 with its log, a failing statement exits 1 with a
// complete log, a missing script exits 1 and writes none.

#include "BatchProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_sqlfile.json");

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

TEST(BatchSqlFile, TheRunDecidesTheExitCodeAndTheLog)
{
    const struct {
        const char* what;
        QByteArray script; // empty: no script file
        int exitCode;
        QStringList inLog; // empty: no log at all
        const char* out;
    } cases[] = {
        {"clean",
         "select id, naziv, od from kupci\r\n/\r\nbegin p_izpis; end;\r\n/\r\ncommit\r\n",
         0,
         {"ZAVOD\r\n", "1,Kovač,04.03.2026\r\n2,,\r\n", "prva vrstica\r\ndruga vrstica\r\n",
          "Statements run: 3 of 3, failed: 0"},
         "IZVEDISQL"},
        {"failing second statement",
         "begin p_izpis; end;\n/\nupdate kupci set naziv = 'x' where id = 99\n/\nselect id, naziv, od from "
         "kupci\n",
         1,
         {"ERROR:\r\n", "ORA-00904", "STATEMENT:\r\n", "1,Kovač,04.03.2026\r\n",
          "Statements run: 3 of 3, failed: 1 (2)"},
         "number 2: ORA-00904"},
        {"missing file", {}, 1, {}, "was not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        write(dir.filePath("MONITOR.INI"), "[PL/SQL]\n");
        if (!c.script.isEmpty())
            write(dir.filePath("upg.sql"), c.script);
        // Command files upper-case their parameters: the script is found without regard to case.
        const vexa::test::BatchRun r = vexa::test::runBatchProgram(
            {"--settings", dir.filePath("MONITOR.INI"), "--replay", kScenario, "--connect",
             "kalm/secret@PROD", "IZVEDISQL", dir.filePath("UPG.SQL")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString() << r.outText().toStdString();
        EXPECT_TRUE(r.outText().contains(QString::fromUtf8(c.out))) << r.outText().toStdString();
        const QString log = dir.filePath("QU0042.txt");
        EXPECT_EQ(QFile::exists(log), !c.inLog.isEmpty());
        const QString text = read(log);
        for (const QString& part : c.inLog)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        // Nothing but the log lands in the folder: no temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(),
                  1 + (c.script.isEmpty() ? 0 : 1) + (c.inLog.isEmpty() ? 0 : 1));
    }
}
