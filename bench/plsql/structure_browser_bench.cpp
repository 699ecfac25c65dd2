// The PL/SQL structure browser showing a stored source of 50,000 lines from the test instance, against
// a bare fetch of the same rows on the same session, in turns so that both see the same machine load.
// "Shown" runs from choosing the object in the tree to the source standing in the read-only view: the
// worker hop, reading the rows, the line ends taken off and the view filled. The package's members are
// listed only when its node is expanded, so they are not part of showing it.
// The counter "ratio" (median of the turns) should stay below 2.
// Run from the build tree: bench/plsql/bench_structure_browser

#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/plsql/StructureBrowser.h"
#include "core/shell/AppState.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/plsql/TfmplSQLStru.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace vexa;

namespace {

constexpr int kLines = 50000;

// Runs the event loop until `signal` of `sender` comes, or `ms` have passed; true when it came.
template <class Signal> bool waitFor(const ui::TfmplSQLStru* sender, Signal signal, int ms)
{
    QEventLoop loop;
    bool came = false;
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return came;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

db::ResultSet column(const char* name, const QStringList& values)
{
    db::ResultSet rs;
    rs.columns = {{QString::fromLatin1(name)}};
    for (const QString& v : values)
        rs.rows.push_back({db::Value::text(v)});
    return rs;
}

// A package body as all_source holds it: one row per line, each with its line end.
QStringList packageBody()
{
    QStringList lines{QStringLiteral("PACKAGE BODY PCK_BIG IS\n")};
    int n = 0;
    while (lines.size() < kLines - 1) {
        lines << QStringLiteral("  PROCEDURE proc_%1(p_id NUMBER) IS\n").arg(n)
              << QStringLiteral("    v_total NUMBER := 0; -- running sum\n") << QStringLiteral("  BEGIN\n");
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("    v_total := v_total + nvl(p_id, 0) * %1; -- step %1\n").arg(i);
        lines << QStringLiteral("  END proc_%1;\n").arg(n) << QStringLiteral("\n");
        ++n;
    }
    lines = lines.mid(0, kLines - 1);
    lines << QStringLiteral("END PCK_BIG;");
    return lines;
}

void BM_BrowserShowsSourceAgainstBareFetch(benchmark::State& state)
{
    auto sc = std::make_shared<db::Scenario>();
    db::Session session(std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main"));
    session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
    session.connect();
    sc->expect(QStringLiteral("SELECT USERNAME FROM ALL_USERS order by USERNAME"))
        .returns(column("USERNAME", {"KALM"}));
    db::ResultSet objects;
    objects.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
    objects.rows.push_back({db::Value::text("PACKAGE BODY"), db::Value::text("PCK_BIG"), db::Value()});
    sc->expect(plsql::objectListSql().join(' ')).returns(objects);
    const QStringList body = packageBody();
    sc->expect(plsql::sourceSql().join(' ')).returns(column("TEXT", body));

    shell::AppState app;
    app.connUser = app.currOwner = QStringLiteral("KALM");
    ui::TfmplSQLStru browser(session, app, {});
    browser.show();
    if (!waitFor(&browser, &ui::TfmplSQLStru::refreshed, 10000)) {
        state.SkipWithError("the object list was not read");
        return;
    }
    QTreeWidget* tree = browser.tvObjects();
    QTreeWidgetItem* packageRoot = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == QLatin1String("PACKAGE BODY"))
            packageRoot = tree->topLevelItem(i);
    }
    if (!packageRoot || packageRoot->childCount() != 1) {
        state.SkipWithError("the package body is not listed");
        return;
    }

    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        db::Query q(session);
        q.setSql(plsql::sourceSql());
        q.bind(QStringLiteral("upor"), db::Value::text(QStringLiteral("KALM")));
        q.bind(QStringLiteral("objekt"), db::Value::text(QStringLiteral("PCK_BIG")));
        q.bind(QStringLiteral("tip"), db::Value::text(QStringLiteral("PACKAGE BODY")));
        qsizetype chars = 0;
        for (q.open(); !q.eof(); q.next())
            chars += q.value(0).toString().size();
        benchmark::DoNotOptimize(chars);
        const qint64 bareNs = t.nsecsElapsed();

        // Away from the object and back: the source is read and shown anew.
        QTreeWidgetItem* object = packageRoot->child(0);
        qDeleteAll(object->takeChildren());
        tree->setCurrentItem(packageRoot);
        t.restart();
        QTimer::singleShot(0, &browser, [tree, object] { tree->setCurrentItem(object); });
        if (!waitFor(&browser, &ui::TfmplSQLStru::sourceShown, 20000)) {
            state.SkipWithError("the source was not shown");
            return;
        }
        const qint64 shownNs = t.nsecsElapsed();
        if (browser.meSource()->lineCount() < kLines) {
            state.SkipWithError("the view does not hold the whole source");
            return;
        }
        ratios.push_back(double(shownNs) / double(std::max<qint64>(bareNs, 1)));
        state.counters["bare_ms"] = double(bareNs) / 1e6;
        state.counters["shown_ms"] = double(shownNs) / 1e6;
    }
    state.counters["ratio"] = median(ratios);
    state.counters["lines"] = double(browser.meSource()->lineCount());
}

} // namespace

BENCHMARK(BM_BrowserShowsSourceAgainstBareFetch)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
