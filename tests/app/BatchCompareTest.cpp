// COMPARE in the headless program: the generated structure is written and compared with the reference;
// differences are the command's product (exit 0, the differences file with the organisation header),
// while a missing or empty reference, or one without any section, fails the run.

#include "BatchProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_compare.json");

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QByteArray kGenerated =
    "###TABLE#KUPCI#\r\nID NUMBER(10) NOT NULL\r\nNAZIV VARCHAR2(40)\r\n###END##\r\n";

} // namespace

TEST(BatchCompare, DifferencesAreTheProductAndNothingToCompareFails)
{
    const struct {
        const char* what;
        QByteArray reference; // empty: no reference file
        int exitCode;
        const char* said;
        QByteArray differences; // expected file after the header; empty: none written
    } cases[] = {
        {"equal, with LF line breaks",
         "###TABLE#KUPCI#\nNAZIV VARCHAR2(40)\nID NUMBER(10) NOT NULL\n",
         0,
         "no differences, 1 sections compared",
         {}},
        {"a column differs and one is missing",
         "###TABLE#KUPCI#\r\nID NUMBER(10) NOT NULL\r\nNAZIV VARCHAR2(50)\r\nOPIS VARCHAR2(200)\r\n"
         "###TABLE#ARTIKLI#\r\nID NUMBER\r\n###END##\r\n",
         0, "2 objects differ, written to",
         "TABLE KUPCI  \r\n      NAZIV VARCHAR2(50)  -->  NAZIV VARCHAR2(40)\r\n"
         "      OPIS  DOES NOT EXISTS\r\nTABLE ARTIKLI  \r\n      DOES NOT EXISTS\r\n"},
        {"no section in the reference", "ID NUMBER(10) NOT NULL\r\n", 1, "nothing was compared", {}},
        {"empty reference", "\r\n", 1, "SOURCE IS EMPTY", {}},
        {"no reference file", {}, 1, "was not found", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("Reports"));
        // Without a third parameter the differences go to the report folder.
        write(dir.filePath("MONITOR.INI"),
              "[PL/SQL]\nCURR_REPORT_DIR=" + dir.filePath("Reports").toUtf8() + "\n");
        if (!c.reference.isEmpty())
            write(dir.filePath("prava.sfg"), c.reference);
        // The parser upper-cases the parameters: the files are found without regard to case.
        const vexa::test::BatchRun r = vexa::test::runBatchProgram(
            {"--settings", dir.filePath("MONITOR.INI"), "--replay", kScenario, "--connect",
             "kalm/secret@PROD", "COMPARE", dir.filePath("prava.sfg"), dir.filePath("reports/trenutna.sfg")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errText().toStdString() << r.outText().toStdString();
        EXPECT_TRUE(r.outText().contains(QString::fromUtf8(c.said))) << r.outText().toStdString();
        const QString differences = dir.filePath("Reports/DF0042!.txt");
        if (c.differences.isEmpty()) {
            EXPECT_FALSE(QFile::exists(differences));
        } else {
            const QByteArray header = QByteArray(48, '*') + "\r\nZAVOD KALMIRA\r\nx,x\r\nx\r\n" +
                                      QByteArray(48, '*') + "\r\n\r\n\r\n\r\n";
            EXPECT_EQ(read(differences), header + c.differences);
        }
        if (!c.reference.isEmpty()) {
            EXPECT_EQ(read(dir.filePath("Reports/TRENUTNA.SFG")), kGenerated);
        }
    }
}
