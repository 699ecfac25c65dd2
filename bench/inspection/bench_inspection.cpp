// The log viewers with a million rows on the test instance.
// - Login activity: the package's cursor read and shown to its last row through the window's model, plain
//   and summed by user, against fetching the same cursor through Query and touching every value.
// - Log file: its pieces received, parsed and shown to the last entry, against receiving the pieces and
//   cutting the text into lines; and the memory the parsed log holds against the text itself.
// The size is the benchmark's argument: bench_inspection --benchmark_filter=... runs 1,000,000 by default.
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/inspection/LogFile.h"
#include "core/inspection/LoginActivity.h"
#include "ui/inspection/InspectionUi.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace vexa;

namespace {

const QString kLoginBlock = QStringLiteral(
    "begin kalm.pckVexaLog.getTerminate(:terminate,:dateFrom,:userRuv,:postaja,:modul,:notEQ,:ord,:curs); "
    "end;");
const QString kLogBlock =
    QStringLiteral("begin\n   :retNiz:=kalm.pckOsnUtil.VEXA_showLog(:leto,:mesec,:tip,:flt,:cas);\nend;");

std::unique_ptr<db::Session> session(const std::shared_ptr<db::Scenario>& sc)
{
    auto s = std::make_unique<db::Session>(std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main"));
    s->setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
    s->connect();
    return s;
}

// `rows` logins of 1,000 users, ten in a row each, none still logged in.
db::ResultSet logins(int rows)
{
    const char* const columns[] = {"log_ruvUser",
                                   "log_osUser",
                                   "log_station",
                                   "log_dateFrom",
                                   "log_dateTo",
                                   "log_terminate",
                                   "log_module",
                                   "log_version",
                                   "log_time",
                                   "log_loginfrom",
                                   "log_block_gets",
                                   "log_block_changes",
                                   "log_consistent_gets",
                                   "log_consistent_changes",
                                   "log_physical_reads",
                                   "log_conn",
                                   "log_counter"};
    db::ResultSet rs;
    for (const char* c : columns)
        rs.columns.push_back({QString::fromLatin1(c), db::ColumnType::Text});
    const db::Value fixed[] = {db::Value::text(QStringLiteral("PC01")),
                               db::Value::text(QStringLiteral("01.05.2026 08:00")),
                               db::Value::text(QStringLiteral("01.05.2026 16:30")),
                               db::Value::text(QStringLiteral("O")),
                               db::Value::text(QStringLiteral("FIN")),
                               db::Value::text(QStringLiteral("7.1")),
                               db::Value::text(QStringLiteral("30600")),
                               db::Value::text(QStringLiteral("01.05.2026 08:00:00")),
                               db::Value::text(QStringLiteral("1234")),
                               db::Value::text(QStringLiteral("12")),
                               db::Value::text(QStringLiteral("5678")),
                               db::Value::text(QStringLiteral("3")),
                               db::Value::text(QStringLiteral("90"))};
    rs.rows.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const db::Value user = db::Value::text(QStringLiteral("U%1").arg(i / 10, 4, 10, QLatin1Char('0')));
        db::Row r{user, user};
        for (const db::Value& v : fixed)
            r.push_back(v);
        r.push_back(db::Value::text(QString::number(i % 900)));
        r.push_back(db::Value::text(QString::number(i)));
        rs.rows.push_back(std::move(r));
    }
    return rs;
}

std::shared_ptr<db::Scenario> loginScenario(int rows)
{
    auto sc = std::make_shared<db::Scenario>();
    sc->expect(kLoginBlock).setsCursor(QStringLiteral("CURS"), logins(rows));
    return sc;
}

void BM_LoginRowsFetchedThroughQuery(benchmark::State& state)
{
    const auto sc = loginScenario(int(state.range(0)));
    const auto s = session(sc);
    qint64 chars = 0;
    for (auto _ : state) {
        db::Statement st(*s);
        st.setSql(kLoginBlock);
        for (const char* name : {"terminate", "dateFrom", "userRuv", "postaja", "modul", "notEQ", "ord"})
            st.bind(QString::fromLatin1(name), db::Value::text(QStringLiteral("ALL")));
        st.declareVariable(QStringLiteral("curs"), db::BindType::Cursor, db::BindDirection::Out);
        st.execute();
        const std::unique_ptr<db::Query> q = st.takeCursor(QStringLiteral("curs"));
        for (; !q->eof(); q->next()) {
            for (int c = 0; c < q->fieldCount(); ++c)
                chars += q->value(c).toString().size();
        }
    }
    benchmark::DoNotOptimize(chars);
}

void loginRowsShown(benchmark::State& state, inspection::LoginSum sum)
{
    const auto sc = loginScenario(int(state.range(0)));
    const auto s = session(sc);
    inspection::LoginFilter filter;
    filter.sum = sum;
    const std::atomic<bool> stop{false};
    qint64 shown = 0;
    for (auto _ : state) {
        const auto rows = std::make_shared<std::vector<inspection::LoginRow>>(
            inspection::loadLoginActivity(*s, filter, stop).rows);
        ui::TextRowsModel model;
        model.setHeadings(QStringList(inspection::kLoginColumns, QStringLiteral("h")));
        model.reset(int(rows->size()), [rows](int row, int column) {
            return inspection::loginCell((*rows)[std::size_t(row)], column);
        });
        const int last = model.rowCount() - 1;
        for (int c = 0; c < model.columnCount(); ++c)
            shown += model.index(last, c).data().toString().size();
        state.counters["grid_rows"] = model.rowCount();
    }
    benchmark::DoNotOptimize(shown);
}

void BM_LoginRowsShownInTheWindowModel(benchmark::State& state)
{
    loginRowsShown(state, inspection::LoginSum::None);
}

void BM_LoginRowsSummedByUser(benchmark::State& state)
{
    loginRowsShown(state, inspection::LoginSum::ByUser);
}

// A month of `entries` entries, each with one description line, in pieces of 32,000 characters.
std::shared_ptr<db::Scenario> logScenario(int entries, qint64* textSize)
{
    QString text;
    text.reserve(qsizetype(entries) * 48);
    for (int i = 0; i < entries; ++i) {
        text += QStringLiteral("D %1 08:%2:00/U%3/SAVE/x\n##racun %4\n")
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 1000)
                    .arg(i);
    }
    *textSize = text.size();
    auto pieces = std::make_shared<QStringList>();
    for (qsizetype at = 0; at < text.size(); at += 32000)
        pieces->append(text.mid(at, 32000));
    pieces->append(QStringLiteral("END"));
    auto next = std::make_shared<qsizetype>(0);
    auto sc = std::make_shared<db::Scenario>();
    sc->expect(kLogBlock).handle([pieces, next](const db::ReplayCall&) {
        db::ReplayResponse r;
        r.out[QStringLiteral("RETNIZ")] = db::Value::text(pieces->at(*next));
        *next = (*next + 1) % pieces->size();
        return r;
    });
    return sc;
}

const inspection::LogRequest kRequest{QStringLiteral("2026"), QStringLiteral("05"), QStringLiteral("LONG"),
                                      QString(), QStringLiteral("0")};

void BM_LogPiecesReceivedAndCutIntoLines(benchmark::State& state)
{
    qint64 size = 0;
    const auto sc = logScenario(int(state.range(0)), &size);
    const auto s = session(sc);
    const std::atomic<bool> stop{false};
    qsizetype lines = 0;
    for (auto _ : state) {
        const inspection::LogReadResult r = inspection::readLogText(*s, kRequest, stop);
        lines += r.text.split(QLatin1Char('\n')).size();
    }
    benchmark::DoNotOptimize(lines);
}

void BM_LogParsedAndShownToTheLastEntry(benchmark::State& state)
{
    qint64 size = 0;
    const auto sc = logScenario(int(state.range(0)), &size);
    const auto s = session(sc);
    const std::atomic<bool> stop{false};
    double held = 0;
    for (auto _ : state) {
        const inspection::LogReadResult r = inspection::readLogText(*s, kRequest, stop);
        const auto log = std::make_shared<inspection::LogFile>(r.text, kRequest.month, kRequest.year);
        ui::TextRowsModel model;
        model.setHeadings({QStringLiteral("D"), QStringLiteral("U"), QStringLiteral("A")});
        model.reset(log->size(), [log](int row, int column) { return log->column(row, column); });
        const int last = model.rowCount() - 1;
        benchmark::DoNotOptimize(model.index(last, 2).data());
        benchmark::DoNotOptimize(log->description(last));
        state.counters["entries"] = log->size();
        // What the viewer keeps: the one text and an offset record per entry, against the text alone.
        held = double(log->text().capacity()) * sizeof(QChar) +
               double(log->size()) * sizeof(inspection::LogEntry);
        state.counters["memory_per_text"] = held / (double(size) * sizeof(QChar));
    }
}

} // namespace

BENCHMARK(BM_LoginRowsFetchedThroughQuery)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoginRowsShownInTheWindowModel)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoginRowsSummedByUser)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LogPiecesReceivedAndCutIntoLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LogParsedAndShownToTheLastEntry)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
