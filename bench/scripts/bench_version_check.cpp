// The version check over 20,000 objects and a 20,000-line version file, against reading and splitting the
// file alone: the comparison (hash look-ups, the unmatched objects) should cost less than twice the reading.
#include "core/scripts/VersionCheck.h"

#include <benchmark/benchmark.h>

using namespace vexa::scripts;

namespace {

constexpr int kObjects = 20000;

const QString& versionFile()
{
    static const QString text = [] {
        const char* types[] = {"PACKAGE", "PACKAGE BODY", "PROCEDURE", "FUNCTION", "TRIGGER"};
        QString t;
        for (int i = 0; i < kObjects; ++i) {
            t += QStringLiteral("%1#OBJ_%2#V%3.%4#2026-12-%5:10:00:00#\r\n")
                     .arg(QLatin1String(types[i % 5]))
                     .arg(i / 5, 5, 10, QLatin1Char('0'))
                     .arg(i % 7, 2, 10, QLatin1Char('0'))
                     .arg(i % 11, 2, 10, QLatin1Char('0'))
                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        }
        return t;
    }();
    return text;
}

std::vector<VersionEntry> database()
{
    // The file's objects in the database's order, one in a hundred with another version.
    const VersionFile f = parseVersionFile(QStringLiteral("B"), versionFile());
    std::vector<VersionEntry> out;
    out.reserve(f.lines.size());
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        const VersionFileLine& l = f.lines[i];
        out.push_back({l.type, l.name, i % 100 == 0 ? QStringLiteral("V99.99") : l.version, l.timestamp});
    }
    std::sort(out.begin(), out.end(), [](const VersionEntry& a, const VersionEntry& b) {
        return a.type != b.type ? a.type < b.type : a.name < b.name;
    });
    return out;
}

void BM_ReadAndSplitFile(benchmark::State& state)
{
    for (auto _ : state) {
        const VersionFile f = parseVersionFile(QStringLiteral("B"), versionFile());
        benchmark::DoNotOptimize(f.lines.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ReadAndSplitFile)->Unit(benchmark::kMillisecond);

void BM_ReadSplitAndCompare(benchmark::State& state)
{
    const std::vector<VersionEntry> db = database();
    const QString types = defaultVersionTypes();
    for (auto _ : state) {
        const VersionFile f = parseVersionFile(QStringLiteral("B"), versionFile());
        const VersionComparison r = compareVersions(db, f.lines, types, true);
        if (r.differences.size() != std::size_t(kObjects / 100))
            state.SkipWithError("unexpected differences");
        benchmark::DoNotOptimize(r.differences.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ReadSplitAndCompare)->Unit(benchmark::kMillisecond);

} // namespace
