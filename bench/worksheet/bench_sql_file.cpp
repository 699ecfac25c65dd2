// The worksheet-script's run of a whole file against the same work done in a plain loop on the same
// session: "Execute all" of many short statements (the text must not be scanned again per statement), and
// a query's rows streamed into the log. Both on the test instance, so the ratio is the engine's own cost.

#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/worksheet/ScriptRun.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vexa;

namespace {

struct Instance {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    Instance() { session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD")); }
};

QString statementText(int i)
{
    return QStringLiteral("begin p_step(%1); end;").arg(i);
}

void BM_ExecuteAllOfAFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    QString script;
    for (int i = 0; i < count; ++i)
        script += statementText(i) + QStringLiteral("\n/\n");
    QFile f(dir.filePath(QStringLiteral("upg.sql")));
    if (!f.open(QIODevice::WriteOnly))
        return state.SkipWithError("cannot write the script");
    f.write(script.toUtf8());
    f.close();
    Instance db;
    db.sc->expectMatch(QStringLiteral("^begin p_step\\(\\d+\\); end;$"));
    db.session.connect();
    worksheet::SqlFileRequest request;
    request.scriptFile = f.fileName();
    request.logFile = dir.filePath(QStringLiteral("QU.txt"));
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        const worksheet::SqlFileResult r = worksheet::runSqlFile(db.session, request, {}, stop);
        if (!r.ok || r.run != count)
            return state.SkipWithError("the run failed");
    }
    state.counters["statements"] = count;
}

// The same statements, executed one after the other and their "Done" written, without any cutting.
void BM_PlainLoopOfStatements(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    QStringList statements;
    for (int i = 0; i < count; ++i)
        statements << statementText(i);
    Instance db;
    db.sc->expectMatch(QStringLiteral("^begin p_step\\(\\d+\\); end;$"));
    db.session.connect();
    db.session.enableOutput();
    for (auto _ : state) {
        QSaveFile log(dir.filePath(QStringLiteral("plain.txt")));
        if (!log.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write");
        QTextStream out(&log);
        for (const QString& s : statements) {
            db::Statement st(db.session);
            st.setSql(s);
            st.execute();
            out << s << QStringLiteral("\r\n") << db.session.readOutput().join(QStringLiteral("\r\n"))
                << QStringLiteral("Done\r\n");
        }
        out.flush();
        log.commit();
    }
    state.counters["statements"] = count;
}

db::ResultSet manyRows(int rows)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("ID"), db::ColumnType::Number},
                  {QStringLiteral("NAZIV")},
                  {QStringLiteral("KRAJ")},
                  {QStringLiteral("ZNESEK"), db::ColumnType::Number},
                  {QStringLiteral("OPIS")}};
    rs.rows.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i)
        rs.rows.push_back({db::Value::integer(i), db::Value::text(QStringLiteral("kupec %1").arg(i)),
                           db::Value::text(QStringLiteral("Ljubljana")), db::Value::integer(i * 3),
                           db::Value::text(QStringLiteral("opis"))});
    return rs;
}

void BM_QueryRowsIntoTheLog(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("q.sql")));
    if (!f.open(QIODevice::WriteOnly))
        return state.SkipWithError("cannot write the script");
    f.write("select id, naziv, kraj, znesek, opis from kupci\n");
    f.close();
    Instance db;
    db.sc->expect(QStringLiteral("select id, naziv, kraj, znesek, opis from kupci")).returns(manyRows(rows));
    db.session.connect();
    worksheet::SqlFileRequest request;
    request.scriptFile = f.fileName();
    request.logFile = dir.filePath(QStringLiteral("QU.txt"));
    request.separator = QStringLiteral(",");
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        const worksheet::SqlFileResult r = worksheet::runSqlFile(db.session, request, {}, stop);
        if (!r.ok)
            return state.SkipWithError("the run failed");
    }
    state.counters["rows"] = rows;
}

void BM_PlainLoopOfRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    Instance db;
    db.sc->expect(QStringLiteral("select id, naziv, kraj, znesek, opis from kupci")).returns(manyRows(rows));
    db.session.connect();
    for (auto _ : state) {
        QSaveFile log(dir.filePath(QStringLiteral("plain.txt")));
        if (!log.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write");
        QTextStream out(&log);
        db::Query q(db.session);
        q.setFetchSize(500);
        q.setSql(QStringLiteral("select id, naziv, kraj, znesek, opis from kupci"));
        q.open();
        QString line;
        for (; !q.eof(); q.next()) {
            line.clear();
            for (int c = 0; c < 5; ++c) {
                if (c > 0)
                    line += QLatin1Char(',');
                line += q.value(c).toString();
            }
            out << line << QStringLiteral("\r\n");
        }
        out.flush();
        log.commit();
    }
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_ExecuteAllOfAFile)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopOfStatements)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryRowsIntoTheLog)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopOfRows)->Arg(200000)->Unit(benchmark::kMillisecond);
