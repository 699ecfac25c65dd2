// Applying the edits of an editable result on the test instance: one update by ROWID per edited row, then
// one commit. The time is mostly the test instance's; what the apply costs a real server is its round
// trips, counted from the transcript. The transaction test before the writes reads a client-side attribute
// of the OCI session and costs no round trip, so it is reported apart.

#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/worksheet/EditableRows.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace vexa;

namespace {

QList<db::ColumnInfo> empColumns()
{
    return {{QStringLiteral("ROWID"), db::ColumnType::RowId},
            {QStringLiteral("A"), db::ColumnType::Text},
            {QStringLiteral("B"), db::ColumnType::Number}};
}

void BM_ApplyRowEdits(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const worksheet::EditTarget target =
        worksheet::targetOf(QStringLiteral("select e.rowid, e.a, e.b from kalm.emp e"), empColumns());
    if (!target.ok) {
        state.SkipWithError("the benchmark's query is not editable");
        return;
    }

    int roundTrips = 0, executes = 0, commits = 0, transactionTests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scenario = std::make_shared<db::Scenario>();
        scenario->expect(QStringLiteral("update KALM.EMP set A=:v1,B=:v2 where rowid=:rid")).processes(1);
        db::Session session(std::make_unique<db::ReplayBackend>(scenario), QStringLiteral("main"));
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        worksheet::RowEdits edits;
        for (int i = 0; i < rows; ++i) {
            const QString rowId = QStringLiteral("AAAR%1").arg(i, 8, 10, QLatin1Char('0'));
            edits.setValue(rowId, 1, db::Value::text(QStringLiteral("name %1").arg(i)));
            edits.setValue(rowId, 2, db::Value::integer(i));
        }
        state.ResumeTiming();

        const worksheet::ApplyResult result = edits.apply(session, target);

        state.PauseTiming();
        if (!result.ok || result.updated != rows || edits.hasChanges()) {
            state.SkipWithError("the apply did not write every row");
            break;
        }
        roundTrips = executes = commits = transactionTests = 0;
        for (const db::TranscriptEntry& e : scenario->transcript()) {
            const bool trip = e.call == QLatin1String("execute") || e.call == QLatin1String("open") ||
                              e.call == QLatin1String("fetch") || e.call == QLatin1String("commit") ||
                              e.call == QLatin1String("rollback");
            roundTrips += trip ? 1 : 0;
            executes += e.call == QLatin1String("execute") ? 1 : 0;
            commits += e.call == QLatin1String("commit") ? 1 : 0;
            transactionTests += e.call == QLatin1String("inTransaction") ? 1 : 0;
        }
        state.ResumeTiming();
    }

    state.counters["rows"] = rows;
    state.counters["round_trips"] = roundTrips;
    state.counters["round_trips_per_row"] = double(roundTrips) / rows;
    state.counters["executes"] = executes;
    state.counters["commits"] = commits;
    state.counters["transaction_tests"] = transactionTests;
}

} // namespace

BENCHMARK(BM_ApplyRowEdits)->Arg(10000)->Unit(benchmark::kMillisecond);
