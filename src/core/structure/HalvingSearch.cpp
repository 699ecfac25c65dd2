#include "HalvingSearch.h"

#include <map>

namespace vexa::structure {

HalvingResult halvingSearch(qint64 n, const std::function<bool(qint64)>& readableUpTo)
{
    HalvingResult r;
    if (n < 1) {
        r.nothingToSearch = true;
        return r;
    }
    std::map<qint64, bool> known;
    const auto readable = [&](qint64 p) {
        const auto it = known.find(p);
        if (it != known.end())
            return it->second;
        r.probes.push_back(p);
        const bool ok = readableUpTo(p);
        known.emplace(p, ok);
        return ok;
    };

    // The established walk. Its step shrinks with every probe; once it reaches 0 the walk has nothing
    // left to try (N = 1, or damage from the first row), so it ends there instead of probing forever.
    qint64 d = 2;
    qint64 probe = n / 2 + n % 2;
    qint64 limit = n;
    for (;;) {
        if (probe < 1 || probe > n)
            break;
        qint64 sign = 1;
        if (!readable(probe)) {
            sign = -1;
            limit = probe;
        }
        d *= 2;
        qint64 step = (n / d) * sign;
        if (n % d > d / 2)
            step += sign;
        probe += step;
        if (step == 1 || step == 0 || probe > limit)
            break;
    }

    // Narrow what the walk left open: the damage begins right after the highest readable probe and no
    // later than the lowest unreadable one.
    qint64 lo = 0;
    qint64 hi = n + 1;
    for (const auto& [p, ok] : known) {
        if (ok && p > lo)
            lo = p;
        if (!ok && p < hi)
            hi = p;
    }
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (readable(mid))
            lo = mid;
        else
            hi = mid;
    }
    r.firstBad = hi;
    r.allReadable = hi == n + 1;
    return r;
}

} // namespace vexa::structure
