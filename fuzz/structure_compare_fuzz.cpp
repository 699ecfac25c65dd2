// Structure files come from other installations and from editors. Whatever the bytes of the two files,
// the comparison ends, keeps at most 500 differences (saying when there were more), finds none between a
// file and itself, and its differences file holds exactly the lines its records make.
#include "core/common/TextCodec.h"
#include "core/structure/DifferencesFile.h"
#include "core/structure/StructureComparer.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "structure_compare_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

void checkComparison(const structure::StructureComparison& c)
{
    check(c.stNapak() <= structure::kMaxDifferences);
    check(!c.tooMany || c.stNapak() == structure::kMaxDifferences);
    check(c.ok() || (c.bError.empty() && !c.message().isEmpty()));
    check(c.ok() == (c.outcome == structure::ComparisonOutcome::Compared));
    qsizetype lines = 1;
    for (const structure::tipError& e : c.bError) {
        check(!e.napaka.isEmpty());
        lines += 1 + common::splitLines(e.napaka).size();
    }
    check(structure::differencesFileLines({QStringLiteral("H")}, c).size() == lines + (c.tooMany ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first half is the reference, the second the current structure.
    const std::size_t half = size / 2;
    const QString reference =
        common::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(half)));
    const QString current =
        common::decodeText(QByteArray(reinterpret_cast<const char*>(data) + half, qsizetype(size - half)));
    checkComparison(structure::compareStructures(reference, current));
    const structure::StructureComparison same = structure::compareStructures(reference, reference);
    checkComparison(same);
    check(same.bError.empty());
    return 0;
}
