// Cutting a large upgrade script into statements, against reading the same file line by line into a
// std::vector<QString>, both in the same run. The counter "ratio" is what matters: the loader (read the
// file, decode it, cut it with its directives) should cost less than three times the plain read.
//
// Memory: the loader streams through the decoded text and holds one statement at a time. BM_LoaderMemory
// measures the resident-set peak of the cut alone and of the whole load from the file, as ratios to the
// file's size. On Linux the kernel's peak counter (VmHWM) is reset through /proc/self/clear_refs just
// before each measured step, so each figure is the true peak of that step alone; freed heap is returned
// to the system (malloc_trim) before the reset so that earlier steps do not hide or inflate it. The peak
// of live heap bytes seen at each stored statement (mallinfo2) is reported next to it as a cross-check.

#include "core/common/TextCodec.h"
#include "core/scripts/ScriptLoader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#define VEXA_BENCH_LINUX_MEMORY 1
#endif

using namespace vexa::scripts;

namespace {

constexpr int kStatements = 100000;
constexpr qint64 kTargetBytes = 50ll * 1024 * 1024;

struct ScriptFile {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    qint64 bytes = 0;
    int expectedStored = 0;
};

// A script like the vendor's upgrades: tables, inserts, PL/SQL bodies, comment lines of both kinds, ten
// declarations used as placeholders, and every twentieth statement under a condition with a count of 3.
ScriptFile generate()
{
    ScriptFile f;
    f.dir = std::make_unique<QTemporaryDir>();
    f.path = f.dir->filePath(QStringLiteral("UPG_BENCH.sql"));
    QFile out(f.path);
    if (!out.open(QIODevice::WriteOnly))
        return f;
    const qint64 perStatement = kTargetBytes / kStatements;
    QByteArray block;
    int pending = 0;
    for (int i = 0; i < kStatements; ++i) {
        block.clear();
        if (i < 10) {
            block += "#DECLARE VAR_T" + QByteArray::number(i) + " \"TABLESPACE TS_" + QByteArray::number(i) +
                     "\"\r\n/\r\n";
            out.write(block);
            continue;
        }
        const bool conditional = i % 20 == 0;
        if (conditional)
            block += "#IF3 select count(*) rezultat from all_tables where table_name = 'T" +
                     QByteArray::number(i) + "'\r\n#ENDIF\r\n";
        switch (i % 4) {
        case 0:
            block += "-- table " + QByteArray::number(i) + " of the upgrade\r\ncreate table kalm.t" +
                     QByteArray::number(i) + " (\r\n";
            break;
        case 1:
            block += "insert into kalm.sifranti (id, opis, vrednost)\r\n  -- indented comment stays\r\n";
            break;
        case 2:
            block += "create or replace procedure kalm.p" + QByteArray::number(i) + " is\r\nbegin\r\n";
            break;
        default:
            block += "alter table kalm.t" + QByteArray::number(i) + " move :VAR_T" +
                     QByteArray::number(i % 10) + ":\r\n";
            break;
        }
        while (block.size() < perStatement - 4)
            block +=
                "  stolpec_" + QByteArray::number(block.size()) + " varchar2(200) default 'x' not null,\r\n";
        block += "/\r\n";
        out.write(block);
        // Conditions answer false for every third statement number (see the stub below): a count of 3
        // then skips the statement and the next two.
        if (conditional)
            pending = (i % 3 == 0) ? 3 : 0;
        if (pending > 0)
            --pending;
        else
            ++f.expectedStored;
    }
    out.close();
    f.bytes = QFile(f.path).size();
    return f;
}

ScriptFile& scriptFile()
{
    static ScriptFile f = generate();
    return f;
}

bool stubCondition(const QString& condition)
{
    // "... table_name = 'T<i>'": the number decides, as a server's answer would.
    const qsizetype q = condition.lastIndexOf(QLatin1Char('T'));
    return condition.mid(q + 1).chopped(1).toInt() % 3 != 0;
}

struct Sink {
    qint64 statements = 0;
    qint64 chars = 0;
};

LoaderCallbacks callbacksInto(Sink& sink)
{
    LoaderCallbacks cb;
    cb.condition = stubCondition;
    cb.store = [&sink](const CutStatement& s) {
        ++sink.statements;
        sink.chars += s.text.size();
        return QString();
    };
    return cb;
}

std::vector<QString> readLines(const QString& path)
{
    std::vector<QString> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines.push_back(QString::fromUtf8(line));
    }
    return lines;
}

Sink loadFile(const QString& path)
{
    Sink sink;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return sink;
    QString text = vexa::common::decodeText(f.readAll());
    f.close();
    const LoadResult r = cutScriptText(text, {}, callbacksInto(sink));
    if (!r.ok)
        sink.statements = -1;
    return sink;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool fileReady(benchmark::State& state)
{
    if (scriptFile().bytes <= 0) {
        state.SkipWithError("could not write the script file");
        return false;
    }
    return true;
}

void BM_ReadLinesIntoVector(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    for (auto _ : state) {
        std::vector<QString> lines = readLines(scriptFile().path);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * scriptFile().bytes);
}
BENCHMARK(BM_ReadLinesIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadScriptFile(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    Sink sink;
    for (auto _ : state) {
        sink = loadFile(scriptFile().path);
        benchmark::DoNotOptimize(sink.chars);
    }
    if (sink.statements != scriptFile().expectedStored) {
        state.SkipWithError("the loader stored an unexpected number of statements");
        return;
    }
    state.counters["stored"] = double(sink.statements);
    state.SetBytesProcessed(state.iterations() * scriptFile().bytes);
}
BENCHMARK(BM_LoadScriptFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both in turns, so that they see the same disk cache and machine load; the median ratio decides.
void BM_LoaderAgainstReadLines(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    const QString path = scriptFile().path;
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString text = vexa::common::decodeText(f.readAll());
    f.close();
    std::vector<double> read, load, cut, decode, ratios, cutRatios, cpuRatios;
    for (auto _ : state) {
        // Wall time and process CPU time of each step: on a shared machine the CPU time is the steadier one.
        QElapsedTimer t;
        t.start();
        std::clock_t c0 = std::clock();
        std::vector<QString> lines = readLines(path);
        const double r = double(t.nsecsElapsed()) / 1e6;
        const double rCpu = double(std::clock() - c0);
        benchmark::DoNotOptimize(lines.data());
        lines = {};

        t.restart();
        c0 = std::clock();
        const Sink s = loadFile(path);
        const double l = double(t.nsecsElapsed()) / 1e6;
        const double lCpu = double(std::clock() - c0);
        benchmark::DoNotOptimize(s.chars);

        Sink cutSink;
        t.restart();
        cutScriptText(text, {}, callbacksInto(cutSink));
        const double c = double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(cutSink.chars);

        // Reading and decoding alone, to show what of the load is the cut.
        t.restart();
        {
            QFile in(path);
            in.open(QIODevice::ReadOnly);
            const QString decoded = vexa::common::decodeText(in.readAll());
            benchmark::DoNotOptimize(decoded.constData());
        }
        decode.push_back(double(t.nsecsElapsed()) / 1e6);

        read.push_back(r);
        load.push_back(l);
        cut.push_back(c);
        ratios.push_back(l / r);
        cutRatios.push_back(c / r);
        cpuRatios.push_back(lCpu / rCpu);
    }
    state.counters["read_lines_ms"] = median(read);
    state.counters["load_file_ms"] = median(load);
    state.counters["cut_only_ms"] = median(cut);
    state.counters["read_decode_ms"] = median(decode);
    state.counters["ratio"] = median(ratios);
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["cut_only_ratio"] = median(cutRatios);
    state.counters["file_mb"] = double(scriptFile().bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoaderAgainstReadLines)->Unit(benchmark::kMillisecond)->Iterations(9);

#ifdef VEXA_BENCH_LINUX_MEMORY

qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Returns the resident size in bytes after resetting the peak, or -1 when the kernel does not allow it.
qint64 resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        return -1;
    f.close();
    return statusKb("VmRSS") * 1024;
}

qint64 peakSince(qint64 base)
{
    return statusKb("VmHWM") * 1024 - base;
}

qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

void BM_LoaderMemory(benchmark::State& state)
{
    if (!fileReady(state))
        return;
    const ScriptFile& file = scriptFile();
    for (auto _ : state) {
        // The cut alone: the decoded text is the loader's input and is in memory before the step starts.
        QString text;
        {
            QFile f(file.path);
            f.open(QIODevice::ReadOnly);
            text = vexa::common::decodeText(f.readAll());
        }
        const qint64 heapBase = heapInUse();
        qint64 heapPeak = 0;
        Sink sink;
        LoaderCallbacks cb = callbacksInto(sink);
        const auto store = cb.store;
        cb.store = [&](const CutStatement& s) {
            heapPeak = std::max(heapPeak, heapInUse() - heapBase);
            return store(s);
        };
        const qint64 base = resetPeak();
        if (base < 0) {
            state.SkipWithError("/proc/self/clear_refs cannot be written: no peak measurement");
            return;
        }
        cutScriptText(text, {}, cb);
        const qint64 cutPeak = peakSince(base);
        text = QString();

        // The whole load from the file: raw bytes, decoded text and the cut.
        const qint64 base2 = resetPeak();
        const Sink whole = loadFile(file.path);
        const qint64 wholePeak = peakSince(base2);
        benchmark::DoNotOptimize(whole.chars);

        state.counters["cut_peak_mb"] = double(cutPeak) / (1024.0 * 1024.0);
        state.counters["cut_peak_ratio"] = double(cutPeak) / double(file.bytes);
        state.counters["cut_live_heap_ratio"] = double(heapPeak) / double(file.bytes);
        state.counters["load_peak_mb"] = double(wholePeak) / (1024.0 * 1024.0);
        state.counters["load_peak_ratio"] = double(wholePeak) / double(file.bytes);
    }
}
BENCHMARK(BM_LoaderMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

#endif

} // namespace
