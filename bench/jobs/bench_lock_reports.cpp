// The lock panel's two reports over 1,000,000 lock-log rows, against fetching the same rows through Query:
// the reports should cost little beyond the reading they need anyway. Locks and their unlocks interleave over
// a thousand values and fifty connections, as a busy day's log does.
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/jobs/LockLog.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vexa;

constexpr int kRows = 1000000;
const QString kSql = QStringLiteral("select lockDate, lockMess, lockResp from vexa_util.vexa_lock");

std::shared_ptr<db::Scenario> lockLog()
{
    static std::shared_ptr<db::Scenario> scenario = [] {
        db::ResultSet rs;
        rs.columns = {{QStringLiteral("LOCKDATE"), db::ColumnType::Text},
                      {QStringLiteral("LOCKMESS"), db::ColumnType::Text},
                      {QStringLiteral("LOCKRESP"), db::ColumnType::Text}};
        rs.rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Row 2k locks value k % 1000 for connection k % 50; row 2k + 1 unlocks it, except every tenth.
            const int k = i / 2;
            const bool unlock = i % 2 == 1 && k % 10 != 0;
            const QString mess = QStringLiteral("%1#LOCK%2#USER%3#s#ARTIKEL#%4#")
                                     .arg(unlock ? QStringLiteral("O") : QStringLiteral("Z"))
                                     .arg(k % 50)
                                     .arg(k % 50)
                                     .arg(k % 1000);
            rs.rows.push_back({db::Value::text(QStringLiteral("14.12.2026 10:%1").arg(i % 60)), db::Value::text(mess),
                               db::Value::text(QStringLiteral("OK"))});
        }
        auto sc = std::make_shared<db::Scenario>();
        sc->expect(kSql).returns(rs);
        return sc;
    }();
    return scenario;
}

std::vector<jobs::LockLogRow> fetch(db::Session& session)
{
    db::Query q(session);
    q.setSql(kSql);
    q.setFetchSize(1000);
    q.open();
    std::vector<jobs::LockLogRow> rows;
    rows.reserve(kRows);
    for (; !q.eof(); q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

void BM_FetchThroughQuery(benchmark::State& state)
{
    db::Session session(std::make_unique<db::ReplayBackend>(lockLog()));
    session.connect();
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch(session).size());
}
BENCHMARK(BM_FetchThroughQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintLayout(benchmark::State& state)
{
    db::Session session(std::make_unique<db::ReplayBackend>(lockLog()));
    session.connect();
    for (auto _ : state)
        benchmark::DoNotOptimize(jobs::lockPrintLayout(fetch(session)).size());
}
BENCHMARK(BM_PrintLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenLocks(benchmark::State& state)
{
    db::Session session(std::make_unique<db::ReplayBackend>(lockLog()));
    session.connect();
    for (auto _ : state) {
        const QStringList open = jobs::openLocksReport(fetch(session));
        if (open.isEmpty())
            state.SkipWithError("no open locks");
        benchmark::DoNotOptimize(open.size());
    }
}
BENCHMARK(BM_OpenLocks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
