// What the run reports add to an unattended run: a stored script of N statements runs on the test instance
// with the report collector's hooks, then its three reports (JSON, JUnit XML, HTML) are written. Reported:
// the run's time, the reports' time (collecting and writing) and their share of the run. The test instance
// answers far faster than a server, so the share on a real database is smaller still.

#include "ExsTable.h"
#include "core/batch/RunReport.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/scripts/ScriptRunner.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vexa;

namespace {

void BM_RunReports(benchmark::State& state)
{
    const int statements = int(state.range(0));
    QStringList texts;
    for (int i = 1; i <= statements; ++i) {
        // Every hundredth fails, every thousandth is a tolerated failure, so the reports carry messages.
        texts << (i % 1000 == 0  ? QStringLiteral("drop index bench_i%1").arg(i)
                  : i % 100 == 0 ? QStringLiteral("create table bench_bad%1").arg(i)
                                 : QStringLiteral("create table bench_t%1 (id number primary key)").arg(i));
    }
    double runSeconds = 0;
    double reportSeconds = 0;
    // One run of the stored script on a fresh test instance with `hooks`; its time, or -1 when it did not
    // cover every statement.
    auto runOnce = [&texts, statements](const scripts::RunProgress& hooks) -> double {
        auto scenario = std::make_shared<db::Scenario>();
        scenario->expectMatch(QStringLiteral("^create table bench_t\\d+ "));
        scenario->expectMatch(QStringLiteral("^create table bench_bad\\d+$"))
            .fails(906, QStringLiteral("ORA-00906: missing left parenthesis"));
        scenario->expectMatch(QStringLiteral("^drop index bench_i\\d+$"))
            .fails(1418, QStringLiteral("ORA-01418: specified index does not exist"));
        test::ExsTable exs;
        exs.attach(*scenario);
        exs.addScript(QStringLiteral("UPG_BENCH"), texts);
        db::Session session(std::make_unique<db::ReplayBackend>(scenario), QStringLiteral("main"));
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        scripts::RunFilters filters;
        filters.scriptName = QStringLiteral("UPG_BENCH");
        scripts::RunOptions options;
        options.connUser = QStringLiteral("KALM");
        options.breakOnError = false;
        const std::atomic<bool> stop{false};
        QElapsedTimer clock;
        clock.start();
        const scripts::RunResult r = scripts::runAll(session, filters, options, hooks, stop);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        return r.processed == statements ? seconds : -1;
    };
    for (auto _ : state) {
        // The same run twice: without reports, and with them; the difference and the writing are what the
        // reports cost.
        runSeconds = runOnce({});
        batch::RunReportCollector collector;
        const double hooked = runOnce(collector.statementHooks());
        QElapsedTimer clock;
        clock.start();
        batch::CommandReport command;
        command.line = 2;
        command.text = QStringLiteral("SCRIPT UPG_BENCH");
        command.ok = false;
        collector.commandFinished(command);
        QTemporaryDir dir;
        const QStringList warnings = batch::writeRunReports(
            collector.finish(1, QStringLiteral("KALM"), QStringLiteral("PROD")), dir.path());
        const double writing = double(clock.nsecsElapsed()) / 1e9;
        // Noise may make the hooked run the faster one.
        reportSeconds = std::max(0.0, hooked - runSeconds) + writing;
        state.counters["writing_s"] = writing;
        if (runSeconds < 0 || hooked < 0 || !warnings.isEmpty()) {
            state.SkipWithError("the runs did not cover every statement, or the reports were not written");
            break;
        }
    }
    state.counters["run_s"] = runSeconds;
    state.counters["reports_s"] = reportSeconds;
    state.counters["reports_pct"] = runSeconds > 0 ? 100.0 * reportSeconds / runSeconds : 0;
}

} // namespace

BENCHMARK(BM_RunReports)->Arg(1000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
