#pragma once

// Runs the headless program the way a scheduler does, for tests that check what it prints and returns.
// The including test target defines VEXA_BATCH_PROGRAM, the path of the program it was built with.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace vexa::test {

// What one run of vexa_sql_batch left behind.
struct BatchRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// Runs the program to its end; a run that hangs for 30 s or crashes fails the calling test.
inline BatchRun runBatchProgram(const QStringList& arguments,
                                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VEXA_BATCH_PROGRAM), arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << "vexa_sql_batch did not finish";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "vexa_sql_batch crashed";
    return BatchRun{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace vexa::test
