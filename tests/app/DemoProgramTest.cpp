// Runs vexa_sql_batch on the demo instance bundled beside it, as the README tells a newcomer to.

#include "BatchProgram.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Standard output and error as text, so the cases compare them with QString methods.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runBatch(const QStringList& arguments)
{
    const vexa::test::BatchRun r = vexa::test::runBatchProgram(arguments);
    return {r.exitCode, r.outText(), r.errText()};
}

TEST(DemoProgram, AnswersWhatItKnowsAndSaysWhatThatIsOtherwise)
{
    // Cases that share arguments run the program again, and each one checks a different line of
    // the output.
    const struct {
        QStringList arguments;
        int exitCode;
        QString out; // a line of standard output, or empty
        QString err; // a part of standard error, or empty
    } cases[] = {
        // text, numbers, dates and a NULL in one row
        {{"--demo", "--execute", "select * from kalm.artikli"},
         0,
         "5\tB-311\tTesnilo gumijasto 50 mm\t2.1\t0\t2024-04-22 00:00:00\tni na zalogi",
         ""},
        {{"--demo", "--execute", "select * from kalm.artikli"},
         0,
         "10\tE-900\tLepilo montažno 300 ml\t6.8\t\t2025-01-09 00:00:00\tzaloga se šteje",
         ""},
        {{"--demo", "--execute", "select * from kalm.racuni order by st_racuna"},
         0,
         "2025-0112\t3\t2025-12-12 00:00:00\t\tN\tznesek še ni potrjen",
         ""},
        {{"--demo", "--execute", "update kalm.artikli set cena = 0.04 where id = 3"},
         0,
         "1 row processed",
         "rolled back"},
        {{"--demo", "--execute", "select naziv, cenaa from kalm.artikli"},
         1,
         "",
         "ORA-00904: \"CENAA\": invalid identifier"},
        {{"--demo", "--execute", "select * from kalm.zaposleni"}, 1, "", "\n- select * from kalm.artikli"},
        {{"--demo", "--connect", "SCOTT/tiger@DEMO", "--execute", "select * from kalm.artikli"},
         1,
         "",
         "accepts only KALM on DEMO"},
        {{"--demo", "--connect", "KALM/demo@DEMO", "--execute", "select * from kalm.partnerji"},
         0,
         "4\tKupec Delta d.d.\tKoper\tSI00000004\t",
         ""},
        {{"--demo", "--replay", VEXA_TEST_DATA_DIR "/scenarios/batch_basic.json", "--execute",
          "select 1 from dual"},
         2,
         "",
         "--demo and --replay"},
    };
    for (const auto& c : cases) {
        const Result r = runBatch(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err.toStdString();
        if (!c.out.isEmpty()) {
            // The expected text must equal a whole line of output. Tabs separate the columns, and
            // a NULL prints as nothing between two tabs, as in "6.8\t\t".
            EXPECT_TRUE(r.out.split('\n').contains(c.out)) << what << " printed\n" << r.out.toStdString();
        }
        if (!c.err.isEmpty()) {
            // Only a part of standard error is given, such as one list entry after a newline.
            EXPECT_TRUE(r.err.contains(c.err)) << what << " said\n" << r.err.toStdString();
        }
        // A visitor never sees the scenario's rules.
        EXPECT_FALSE(r.err.contains("match:") || r.err.contains("nearest rule")) << r.err.toStdString();
    }
}

// The README's examples of the batch program on the demo work as written.
TEST(DemoProgram, ReadmeExamplesRun)
{
    QFile readme(QStringLiteral(VEXA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // MultilineOption anchors ^ and $ at each line, so each README line that starts the program
    // with --demo yields one example, captured from --demo on.
    static const QRegularExpression example(QStringLiteral("^build/src/app/vexa_sql_batch (--demo .*)$"),
                                            QRegularExpression::MultilineOption);
    int examples = 0;
    for (auto it = example.globalMatch(text); it.hasNext();) {
        const QString line = it.next().captured(1);
        // The examples quote their SQL in double quotes and nothing else.
        QStringList arguments;
        // Splitting on double quotes puts the quoted SQL at odd indexes: `--demo --execute "select
        // 1"` gives "--demo --execute ", "select 1" and "". Only the even parts are split on
        // spaces, with empty parts dropped.
        const QStringList parts = line.split(QLatin1Char('"'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i % 2 == 1)
                arguments << parts[i];
            else
                arguments << parts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        const Result r = runBatch(arguments);
        EXPECT_EQ(r.exitCode, 0) << line.toStdString() << "\n" << r.err.toStdString();
        // Exit 0 alone would not show that the example printed anything.
        EXPECT_FALSE(r.out.isEmpty()) << line.toStdString();
        ++examples;
    }
    // At least two examples must be found, so a pattern that matches no line fails instead of
    // passing with nothing run.
    EXPECT_GE(examples, 2);
}

} // namespace
