// The PL/SQL parser on a 20 MB file of 2,000 units (packages, bodies, triggers), against reading the same
// text into lines, in turns so that both see the same machine load. The counter "ratio" (median of the
// turns) is the cost of cutting the text into units, reading their heads and building what is sent, per
// cost of the line split alone; it should stay below 3.

#include "core/common/TextCodec.h"
#include "core/plsql/PlsqlParser.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vexa;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const QString& file()
{
    static const QString text = [] {
        QString s;
        s.reserve(21 * 1024 * 1024);
        for (int u = 0; u < 2000; ++u) {
            const QString n = QString::number(u);
            switch (u % 3) {
            case 0:
                s += QStringLiteral("-- v1.%1\nCREATE OR REPLACE PACKAGE BODY kalm.pck_%1 IS\n").arg(n);
                break;
            case 1:
                s += QStringLiteral("CREATE OR REPLACE PACKAGE pck_%1 IS\n").arg(n);
                break;
            default:
                s += QStringLiteral("CREATE OR REPLACE TRIGGER trg_%1\nBEFORE INSERT ON t FOR EACH ROW\n"
                                    "BEGIN\n")
                         .arg(n);
            }
            for (int l = 0; l < 160; ++l) {
                s +=
                    QStringLiteral("    v_total := v_total + nvl(:new.amount, 0) * 1.2; -- line %1\n").arg(l);
                if (l % 50 == 0)
                    s += QLatin1Char('\n');
            }
            s += QStringLiteral("END;\n/\n");
        }
        return s;
    }();
    return text;
}

void BM_ParserAgainstLineSplit(benchmark::State& state)
{
    const QString& text = file();
    std::vector<double> ratios;
    qsizetype units = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QStringList plain = common::splitLines(text);
        benchmark::DoNotOptimize(plain.size());
        const qint64 splitNs = t.nsecsElapsed();

        t.restart();
        const QStringList lines = common::splitLines(text);
        const std::vector<plsql::PlsqlUnit> cut = plsql::cutUnits(lines);
        qsizetype sent = 0;
        for (const plsql::PlsqlUnit& unit : cut)
            sent += unit.statementText().size();
        benchmark::DoNotOptimize(sent);
        const qint64 parseNs = t.nsecsElapsed();
        units = qsizetype(cut.size());
        ratios.push_back(double(parseNs) / double(std::max<qint64>(splitNs, 1)));
    }
    state.counters["ratio"] = median(ratios);
    state.counters["units"] = double(units);
    state.counters["megabytes"] = double(text.size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_ParserAgainstLineSplit)->Unit(benchmark::kMillisecond)->Iterations(7);
