// IMPORT's loader waited for on a thread without an event loop: a stop ends a loader that would take long,
// and a loader that ends by itself reports its own exit code.

#include "core/batch/BatchRunner.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace vexa::batch;

TEST(RunProcess, StopEndsALongLoaderAndReadsNoExitCode)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    QElapsedTimer took;
    took.start();
    const ProcessOutcome o = runProcess(sleep, {QStringLiteral("30")}, &stop);
    stopper.join();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_TRUE(o.started);
    EXPECT_FALSE(o.exitCodeRead);
}

TEST(RunProcess, ALoaderThatEndsByItselfReportsItsExitCode)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(sh.isEmpty());
    const std::atomic<bool> stop{false};
    const ProcessOutcome o =
        runProcess(sh, {QStringLiteral("-c"), QStringLiteral("sleep 0.3; exit 3")}, &stop);
    EXPECT_TRUE(o.started);
    EXPECT_TRUE(o.exitCodeRead);
    EXPECT_EQ(o.exitCode, 3);
}
