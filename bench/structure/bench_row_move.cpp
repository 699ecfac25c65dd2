// Moving the readable rows of a damaged table on the test instance: how many calls reach the server per
// moved row. The aim is one (the block that moves the row) plus a constant for the lock, the read of the
// ROWIDs and the commit.

#include "core/db/Session.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/structure/RowMover.h"

#include <atomic>
#include <benchmark/benchmark.h>

using namespace vexa;

static void BM_MoveRows(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    db::ResultSet rowids;
    rowids.columns = {{QStringLiteral("RID"), db::ColumnType::Text}};
    for (qint64 i = 0; i < rows; ++i)
        rowids.rows.push_back({db::Value::text(QStringLiteral("AAAR%1").arg(i))});
    double calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sc = std::make_shared<db::Scenario>();
        sc->expect(QStringLiteral("lock table KALM.DAMAGED in exclusive mode nowait")).processes(0);
        sc->expect(QStringLiteral("select rowidtochar(rowid) from KALM.DAMAGED where rownum < :n"))
            .returns(rowids);
        sc->expectMatch(QStringLiteral("^declare v_moved"))
            .setsOut(QStringLiteral("MOVED"), db::Value::integer(1));
        sc->expect(QStringLiteral("commit")).processes(0);
        db::Session s(std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main"));
        s.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        s.connect();
        structure::MoveRequest request;
        request.owner = QStringLiteral("KALM");
        request.table = QStringLiteral("DAMAGED");
        request.newTable = QStringLiteral("NEW_T");
        request.beforeRow = rows + 1;
        const std::atomic<bool> stop{false};
        state.ResumeTiming();
        const structure::MoveResult r = structure::moveRows(s, request, {}, stop);
        state.PauseTiming();
        if (!r.ok || r.moved != rows)
            state.SkipWithError("the move failed");
        calls = 0;
        for (const db::TranscriptEntry& e : sc->transcript())
            if (e.call == "execute" || e.call == "open" || e.call == "fetch")
                ++calls;
        state.ResumeTiming();
    }
    state.counters["calls_per_row"] = calls / double(rows);
    state.counters["calls_beyond_rows"] = calls - double(rows);
}
BENCHMARK(BM_MoveRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
