// Scanning a 20 MB import log for the triggers it could not create, against reading its lines alone: the
// scan (one look for "CREATE TRIGGER" per line, and BEGIN/END; inside triggers) should cost less than twice
// the reading.
#include "core/scripts/InstallationMaintenance.h"

#include <QTextStream>
#include <benchmark/benchmark.h>

using namespace vexa;

namespace {

const QByteArray& importLog()
{
    // Built once, on the first call, and shared by both benchmarks, so they read the same bytes;
    // the 21 MB reserve covers the final record that pushes the size past 20 MB.
    static const QByteArray bytes = [] {
        QByteArray b;
        b.reserve(21 * 1024 * 1024);
        int n = 0;
        while (b.size() < 20 * 1024 * 1024) {
            // Records 0, 50, 100 and so on are failed trigger statements with their BEGIN and END
            // lines; every other record is one table-import line.
            if (n % 50 == 0) {
                b += "IMP-00017: following statement failed with ORACLE error 4098:\n";
                b += " \"CREATE TRIGGER \"KALM\".\"BT_" + QByteArray::number(n) +
                     "\" before insert or update on \"KALM\".\"ARTIKLI\" for each row\"\n";
                b += " \"BEGIN\"\n  \"if :new.cena < 0 then raise_application_error(-20001, 'negative price "
                     "is not allowed for this article');\"\n \"  end if;\"\n \"END;\"\n";
            } else {
                b += ". . importing table                  \"ARTIKLI_" + QByteArray::number(n) +
                     "\"      12345 rows imported\n";
            }
            ++n;
        }
        return b;
    }();
    return bytes;
}

void BM_ReadLines(benchmark::State& state)
{
    for (auto _ : state) {
        // A new stream each turn, so every pass reads the log from its start.
        QTextStream in(importLog());
        qsizetype chars = 0;
        QString line;
        while (in.readLineInto(&line))
            chars += line.size();
        benchmark::DoNotOptimize(chars);
    }
    // Both benchmarks report throughput over the same raw byte count, so their rates compare
    // directly.
    state.SetBytesProcessed(state.iterations() * importLog().size());
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

void BM_ScanImportLog(benchmark::State& state)
{
    for (auto _ : state) {
        QTextStream in(importLog());
        // A fresh scanner each turn, so no state from an earlier pass carries into the next.
        scripts::ImportLogScanner scanner;
        QString line;
        while (in.readLineInto(&line))
            scanner.addLine(line);
        // Keeping the result of finish() prevents the whole scan from being optimised away.
        benchmark::DoNotOptimize(scanner.finish());
    }
    state.SetBytesProcessed(state.iterations() * importLog().size());
}
BENCHMARK(BM_ScanImportLog)->Unit(benchmark::kMillisecond);

} // namespace
