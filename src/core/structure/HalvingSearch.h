#pragma once

#include <QtGlobal>
#include <functional>
#include <vector>

namespace vexa::structure {

// Where the damage of a table begins: the first row number p whose "count the rows up to p" fails.
//
// The probes follow the repair window's established halving walk (the middle first, then steps of N/4,
// N/8, ... towards the damage), so that a DBA who knows it sees the same probes. That walk alone can stop
// one row short (damage at row 5 of 10 ends at 4) or name a row past the end when every row is readable,
// so the search then narrows the interval between the last readable and the first unreadable probe until
// they meet. Every row number is probed at most once; the whole search takes at most log2(N) + 2 probes.
struct HalvingResult {
    bool nothingToSearch = false; // N < 1
    bool allReadable = false;     // no probe failed: firstBad is N + 1
    qint64 firstBad = 0;          // the first unreadable row number
    std::vector<qint64> probes;   // in the order they were made
};

// `readableUpTo(p)`: can the rows up to p be read? It may throw to abandon the search (a lost session).
HalvingResult halvingSearch(qint64 rows, const std::function<bool(qint64)>& readableUpTo);

} // namespace vexa::structure
