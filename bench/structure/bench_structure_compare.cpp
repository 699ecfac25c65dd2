// Comparing two structure files of 5,000 tables with 20 columns, a constraint list and an index list each,
// where 1% of the tables differ, against reading and decoding the same two files: the comparison should
// cost less than twice the reading ("ratio").
#include "core/structure/StructureComparer.h"
#include "core/structure/StructureFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace vexa;

namespace {

constexpr int kTables = 5000;
constexpr int kColumns = 20;

QStringList structure(bool changed)
{
    QStringList lines;
    for (int t = 0; t < kTables; ++t) {
        const bool differs = changed && t % 100 == 0;
        lines << QStringLiteral("###TABLE#T%1#").arg(t);
        for (int c = 0; c < kColumns; ++c)
            lines << QStringLiteral("C%1 VARCHAR2(%2) NULL").arg(c).arg(differs && c == 7 ? 41 : 40);
        lines << QStringLiteral("#CON") << QStringLiteral("PK_T%1 UNIQUE").arg(t)
              << QStringLiteral("SYS_C%1 CHECK").arg(t + (changed ? 100000 : 0)) << QStringLiteral("#IND")
              << QStringLiteral("T%1_I1 C1,C2").arg(t);
    }
    lines << QStringLiteral("###END##");
    return lines;
}

void BM_CompareAgainstReading(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString reference = dir.filePath("reference.sfg");
    const QString current = dir.filePath("current.sfg");
    if (!structure::writeLinesCrLf(reference, structure(false)).ok ||
        !structure::writeLinesCrLf(current, structure(true)).ok) {
        state.SkipWithError("cannot write the files");
        return;
    }
    // Processor time, not wall time: the machine is shared, and waiting for it is no cost of either step.
    std::clock_t reading = 0, comparing = 0;
    int differences = 0;
    for (auto _ : state) {
        const std::clock_t t0 = std::clock();
        const structure::TextFileRead a = structure::readStructureFile(reference);
        const structure::TextFileRead b = structure::readStructureFile(current);
        const std::clock_t t1 = std::clock();
        const structure::StructureComparison c = structure::compareStructures(a.text, b.text);
        const std::clock_t t2 = std::clock();
        benchmark::DoNotOptimize(c.bError.data());
        differences = c.stNapak();
        reading += t1 - t0;
        comparing += t2 - t1;
    }
    const double n = double(state.iterations());
    const double readMs = 1000.0 * double(reading) / CLOCKS_PER_SEC / n;
    const double compareMs = 1000.0 * double(comparing) / CLOCKS_PER_SEC / n;
    state.counters["read_ms"] = readMs;
    state.counters["compare_ms"] = compareMs;
    state.counters["ratio"] = compareMs / readMs;
    state.counters["differences"] = differences;
}
BENCHMARK(BM_CompareAgainstReading)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
