// Placeholder replacement of the loader on one statement with 1,000,000 placeholders, against copying the
// same statement, in turns so that both see the same machine load. The counter "ratio" (median of the
// turns) is what matters: the whole cut of the statement (line split, join, trim, replacement) should cost
// less than five copies of it. A replacement done in place cost N^2 here (minutes). "ratio_to_plain_cut"
// compares with cutting the same statement with nothing to replace: the line and join copies of the cut
// itself are in both.
//
// "chained_ms" is the cut of a file of chained declarations (each value holding 27 copies of the next
// placeholder), which stops the load at the size limit: it must stay well under a second.

#include "core/scripts/ScriptLoader.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vexa::scripts;

namespace {

constexpr int kPlaceholders = 1000000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const QString& statement()
{
    static const QString text = [] {
        QString s = QStringLiteral("select ");
        s.reserve(8 * kPlaceholders + 32);
        for (int i = 0; i < kPlaceholders; ++i)
            s += i % 2 ? QLatin1String(":var_x:,") : QLatin1String(":VAR_X:,");
        s += QLatin1String("1 from dual");
        return s;
    }();
    return text;
}

QString chainedFile()
{
    const char* const names[] = {"VAR_A", "VAR_B", "VAR_C", "VAR_D", "VAR_E", "VAR_F"};
    QString file;
    for (int i = 0; i < 5; ++i) {
        file += QStringLiteral("#DECLARE %1 \"%2\"\n/\n")
                    .arg(QLatin1String(names[i]),
                         QStringLiteral(":%1:").arg(QLatin1String(names[i + 1])).repeated(27));
    }
    file += QLatin1String("#DECLARE VAR_F x\n/\nselect ':VAR_A:' from dual\n/\n");
    return file;
}

void BM_PlaceholdersAgainstCopy(benchmark::State& state)
{
    const QString file = QStringLiteral("#DECLARE VAR_X ab\n/\n") + statement() + QStringLiteral("\n/\n");
    const qsizetype expected = statement().size() - 5 * kPlaceholders;
    // The same statement with nothing to replace: what the cut costs without the replacement.
    QString plainFile = file;
    plainFile.replace(QLatin1String(":VAR_X:"), QLatin1String("#VAR_X#"), Qt::CaseInsensitive);
    std::vector<double> load, copy, plain, ratios, plainRatios;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString copied(statement().constData(), statement().size());
        const double c = double(t.nsecsElapsed());
        benchmark::DoNotOptimize(copied.constData());

        qsizetype stored = 0;
        LoaderCallbacks cb;
        cb.store = [&stored](const CutStatement& s) {
            stored = s.text.size();
            return QString();
        };
        t.restart();
        const LoadResult r = cutScriptText(file, {}, cb);
        const double l = double(t.nsecsElapsed());
        if (!r.ok || stored != expected) {
            state.SkipWithError("the statement was not replaced as expected");
            return;
        }
        t.restart();
        cutScriptText(plainFile, {}, {});
        const double pl = double(t.nsecsElapsed());

        load.push_back(l / 1e6);
        copy.push_back(c / 1e6);
        plain.push_back(pl / 1e6);
        ratios.push_back(l / c);
        plainRatios.push_back(l / pl);
    }
    state.counters["placeholders"] = kPlaceholders;
    state.counters["load_ms"] = median(load);
    state.counters["copy_ms"] = median(copy);
    state.counters["cut_without_placeholders_ms"] = median(plain);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_to_plain_cut"] = median(plainRatios);
}
BENCHMARK(BM_PlaceholdersAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_ChainedDeclarationsStop(benchmark::State& state)
{
    const QString file = chainedFile();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const LoadResult r = cutScriptText(file, {}, {});
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (r.ok) {
            state.SkipWithError("the chained declarations did not stop the load");
            return;
        }
    }
    state.counters["chained_ms"] = median(ms);
}
BENCHMARK(BM_ChainedDeclarationsStop)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
