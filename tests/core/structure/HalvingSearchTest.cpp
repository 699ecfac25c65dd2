/*
 * Tests halvingSearch, which looks for the first unreadable row among rows 1 to n by asking a
 * callback whether a given row reads. It assumes every row before the first bad one reads and
 * every row from that one on does not. The result lists the probes in the order they were asked,
 * firstBad (n+1 when every row reads) and the allReadable and nothingToSearch flags.
 */
#include "core/structure/HalvingSearch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace vexa::structure {
namespace {

// Rows from `firstBad` on cannot be read (0: every row can).
HalvingResult searchFor(qint64 n, qint64 firstBad, std::set<qint64>* asked = nullptr)
{
    // The probe fails the test if it is asked about a row outside 1..n or, when asked is passed,
    // about the same row twice.
    return halvingSearch(n, [&](qint64 p) {
        if (asked) {
            EXPECT_TRUE(asked->insert(p).second) << "row " << p << " probed twice";
        }
        EXPECT_GE(p, 1);
        EXPECT_LE(p, n);
        return firstBad == 0 || p < firstBad;
    });
}

TEST(HalvingSearch, CasesOfTheRepairWindow)
{
    struct Case {
        qint64 n;
        qint64 firstBad; // 0: all readable
        std::vector<qint64> probes;
        qint64 result;
    };
    // Each case fixes the exact probe order; for example, with n=10 and the bad row at 7, row 5
    // reads, row 7 fails and row 6 reads, so the result is 7.
    const std::vector<Case> cases = {
        {10, 7, {5, 7, 6}, 7},
        // The established walk ends on 8 without asking it; the rows after 7 are asked before all count as
        // readable.
        {10, 0, {5, 7, 9, 10}, 11},
        {10, 1, {5, 3, 2, 1}, 1},
        {1, 0, {1}, 2},
        {1, 1, {1}, 1},
        // The walk alone would end one row short here (at 4).
        {10, 5, {5, 3, 4}, 5},
        {10, 6, {5, 7, 6}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "N=" << c.n << " bad at " << c.firstBad);
        const HalvingResult r = searchFor(c.n, c.firstBad);
        EXPECT_EQ(r.probes, c.probes);
        EXPECT_EQ(r.firstBad, c.result);
        EXPECT_EQ(r.allReadable, c.firstBad == 0);
        EXPECT_FALSE(r.nothingToSearch);
    }
}

TEST(HalvingSearch, NothingToSearchWithoutRows)
{
    // A count of zero or below must give nothingToSearch without a single probe.
    for (qint64 n : {qint64(0), qint64(-3)}) {
        const HalvingResult r = halvingSearch(n, [](qint64) -> bool {
            ADD_FAILURE() << "probed without rows";
            return true;
        });
        EXPECT_TRUE(r.nothingToSearch);
        EXPECT_TRUE(r.probes.empty());
    }
}

TEST(HalvingSearch, ExactForEveryDamageWithinLogProbes)
{
    for (qint64 n = 1; n <= 130; ++n) {
        for (qint64 bad = 0; bad <= n; ++bad) {
            std::set<qint64> asked;
            const HalvingResult r = searchFor(n, bad, &asked);
            // Every damage position for n up to 130 is checked, with at most log2(n)+2 probes;
            // n=130 allows 9, since log2(130) is about 7.02.
            ASSERT_EQ(r.firstBad, bad == 0 ? n + 1 : bad) << "N=" << n << " bad at " << bad;
            ASSERT_LE(double(r.probes.size()), std::log2(double(n)) + 2) << "N=" << n << " bad at " << bad;
        }
    }
    // A prime n, a power of two and a billion rows check that the qint64 midpoints stay exact at
    // large counts.
    for (qint64 n : {qint64(1000000000), qint64(999999937), qint64(1) << 30}) {
        for (qint64 bad : {qint64(0), qint64(1), qint64(2), n / 3, n / 2, n / 2 + 1, n - 1, n}) {
            const HalvingResult r = searchFor(n, bad);
            EXPECT_EQ(r.firstBad, bad == 0 ? n + 1 : bad) << "N=" << n << " bad at " << bad;
            EXPECT_LE(double(r.probes.size()), std::log2(double(n)) + 2) << "N=" << n << " bad at " << bad;
        }
    }
}

} // namespace
} // namespace vexa::structure
