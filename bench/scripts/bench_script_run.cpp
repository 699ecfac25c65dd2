// A run of every statement of a stored script on the test instance, with the repository table in memory.
// Time is mostly the test instance's; what the run costs a real server is its round trips, counted from the
// transcript and reported per executed statement: with each statement and its record in one call (second
// argument 1), and with the record in a call of its own (0) for comparison.

#include "ExsTable.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/scripts/ScriptRunner.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vexa;

namespace {

struct Trips {
    int execute = 0;
    int open = 0;
    int fetch = 0;
    int commit = 0;
    int total() const { return execute + open + fetch + commit; }
};

Trips countTrips(const db::Scenario& scenario)
{
    Trips t;
    for (const db::TranscriptEntry& e : scenario.transcript()) {
        if (e.call == QLatin1String("execute"))
            ++t.execute;
        else if (e.call == QLatin1String("open"))
            ++t.open;
        else if (e.call == QLatin1String("fetch"))
            ++t.fetch;
        else if (e.call == QLatin1String("commit"))
            ++t.commit;
    }
    return t;
}

void BM_ScriptRun(benchmark::State& state)
{
    const int statements = int(state.range(0));
    const bool singleCall = state.range(1) != 0;
    QStringList texts;
    for (int i = 1; i <= statements; ++i)
        texts << QStringLiteral("create table bench_t%1 (id number primary key, name varchar2(30))").arg(i);

    Trips trips;
    for (auto _ : state) {
        state.PauseTiming();
        auto scenario = std::make_shared<db::Scenario>();
        scenario->expectMatch(QStringLiteral("^create table bench_t\\d+ "));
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
        options.singleCall = singleCall;
        const std::atomic<bool> stop{false};
        state.ResumeTiming();

        const scripts::RunResult result = scripts::runAll(session, filters, options, {}, stop);

        state.PauseTiming();
        if (result.end != scripts::RunResult::End::Completed || result.processed != statements ||
            exs.statuses(QStringLiteral("UPG_BENCH")) != QString(statements, QLatin1Char('X'))) {
            state.SkipWithError("the run did not execute and record every statement");
            break;
        }
        trips = countTrips(*scenario);
        state.ResumeTiming();
    }

    state.counters["statements"] = statements;
    state.counters["round_trips"] = trips.total();
    state.counters["round_trips_per_statement"] = double(trips.total()) / statements;
    state.counters["executes"] = trips.execute;
    state.counters["opens"] = trips.open;
    state.counters["fetches"] = trips.fetch;
    state.counters["commits"] = trips.commit;
}

} // namespace

BENCHMARK(BM_ScriptRun)
    ->ArgNames({"statements", "single_call"})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
