// The References tree of a table that reaches 1,000 tables with three foreign keys each, on the test
// instance: how long the tree takes to build and how many dictionary round trips each expanded table costs.
#include "FakeDictionary.h"
#include "core/db/Session.h"
#include "core/structure/ReferenceTree.h"

#include <benchmark/benchmark.h>

using namespace vexa;

namespace {

constexpr int kTables = 1000;

// Table i references tables 3i+1, 3i+2 and 3i+3 (modulo the count), so every table is reached from T0 and
// most keys point at a table already in the tree.
test::FakeDictionary schema()
{
    test::FakeDictionary d;
    for (int i = 0; i < kTables; ++i)
        d.primaryKey("KALM", QStringLiteral("T%1").arg(i), QStringLiteral("T%1_PK").arg(i), {"ID", "VER"});
    for (int i = 0; i < kTables; ++i) {
        for (int k = 1; k <= 3; ++k) {
            const int target = (3 * i + k) % kTables;
            d.foreignKey("KALM", QStringLiteral("T%1").arg(i), QStringLiteral("T%1_FK%2").arg(i).arg(k),
                         {"A", "B"}, "KALM", QStringLiteral("T%1_PK").arg(target));
        }
    }
    return d;
}

int countNodes(const std::vector<structure::ReferenceNode>& nodes, int* expanded)
{
    int n = 0;
    for (const structure::ReferenceNode& node : nodes) {
        ++n;
        if (!node.repeated)
            ++*expanded;
        n += countNodes(node.children, expanded);
    }
    return n;
}

void BM_ReferenceTree(benchmark::State& state)
{
    const test::FakeDictionary d = schema();
    auto sc = std::make_shared<db::Scenario>();
    d.answerReferencedKeys(*sc);
    db::Session session(std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main"));
    session.setLogon("KALM", "x", "PROD");
    session.connect();
    std::size_t before = 0;
    int expanded = 0, nodes = 0, roundTrips = 0;
    for (auto _ : state) {
        before = sc->transcript().size();
        const structure::ReferenceTreeResult r = structure::buildReferences(session, "KALM", "T0");
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message));
        state.PauseTiming();
        expanded = 1; // the table itself
        nodes = countNodes(r.nodes, &expanded);
        roundTrips = 0;
        const auto transcript = sc->transcript();
        for (std::size_t i = before; i < transcript.size(); ++i) {
            if (transcript[i].call == QLatin1String("open") || transcript[i].call == QLatin1String("execute"))
                ++roundTrips;
        }
        state.ResumeTiming();
    }
    state.counters["tables_expanded"] = expanded;
    state.counters["nodes"] = nodes;
    state.counters["round_trips"] = roundTrips;
    state.counters["round_trips_per_table"] = double(roundTrips) / expanded;
}

} // namespace

BENCHMARK(BM_ReferenceTree)->Unit(benchmark::kMillisecond);
