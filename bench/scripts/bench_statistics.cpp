// The statistics page over 100,000 repository rows (10,000 scripts), against loops that only read them: the
// aggregation (grouping by script, adding up, ordering, the grid's lines) should cost little more than the
// reading. Two readings: the plain loop touches only what sits in the row itself (the text lengths, never
// the text), the reading loop reads every field the way any use of the rows must (each name against the
// one before, the status letter, the storing time's date and time, the count).
#include "core/scripts/ScriptMaintenance.h"

#include <benchmark/benchmark.h>

using namespace vexa::scripts;

namespace {

std::vector<StatisticsRow> repositoryRows()
{
    static const QString letters = QStringLiteral("XNEDX");
    std::vector<StatisticsRow> rows;
    rows.reserve(100000);
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < 100000; ++i) {
        StatisticsRow r;
        r.name = QStringLiteral("UPG_%1").arg(i / 10, 5, 10, QLatin1Char('0'));
        r.date = start.addSecs(qint64(i / 10) * 3600 + (i % 3) * 60);
        r.status = letters.at(i % letters.size());
        r.count = i % 17 + 1;
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_PlainLoop(benchmark::State& state)
{
    const std::vector<StatisticsRow> rows = repositoryRows();
    for (auto _ : state) {
        qint64 sum = 0;
        qsizetype names = 0;
        for (const StatisticsRow& r : rows) {
            sum += r.count;
            names += r.name.size() + r.status.size() + (r.date.isValid() ? 1 : 0);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_ReadingLoop(benchmark::State& state)
{
    const std::vector<StatisticsRow> rows = repositoryRows();
    for (auto _ : state) {
        qint64 sum = 0;
        qint64 times = 0;
        int scripts = 0;
        const QString* previous = nullptr;
        for (const StatisticsRow& r : rows) {
            if (!previous || *previous != r.name)
                ++scripts;
            previous = &r.name;
            if (r.date.isValid())
                times += r.date.date().toJulianDay() + r.date.time().msecsSinceStartOfDay();
            sum += r.count + (r.status.isEmpty() ? 0 : r.status.front().unicode());
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(times);
        benchmark::DoNotOptimize(scripts);
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_ReadingLoop)->Unit(benchmark::kMillisecond);

void BM_AggregateStatistics(benchmark::State& state)
{
    const std::vector<StatisticsRow> rows = repositoryRows();
    for (auto _ : state) {
        const std::vector<StatisticsLine> lines = aggregateStatistics(rows, {});
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_AggregateStatistics)->Unit(benchmark::kMillisecond);

} // namespace
