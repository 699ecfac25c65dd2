// A tnsnames.ora that names the same aliases over and over must cost memory for each alias once, not for
// each occurrence. The heap in use is measured inside the include resolver, which the reader calls in the
// middle of its work, after the repeated entries and before the end where duplicates could be dropped.
#include "oracle/TnsNames.h"

#include <gtest/gtest.h>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>

using vexa::oracle::parseTnsNames;
using vexa::oracle::TnsSource;

TEST(TnsNamesMemory, RepeatedAliasesAreKeptOnceWhileReading)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not report to mallinfo2; the release tree measures it";
#endif
    constexpr int repeats = 200000;
    QByteArray text;
    for (int i = 0; i < repeats; ++i)
        text += "PROD, prod.world = (DESCRIPTION=(ADDRESS=(HOST=h)))\n";
    text += "IFILE = probe.ora\n";
    const qsizetype decodedBytes = text.size() * 2;

    const std::size_t before = mallinfo2().uordblks;
    std::size_t during = 0;
    const QStringList aliases = parseTnsNames(
        TnsSource{"main", text}, [&](const QString&, const QString&) -> std::optional<TnsSource> {
            during = mallinfo2().uordblks;
            return std::nullopt;
        });

    EXPECT_EQ(aliases, QStringList({"PROD", "PROD.WORLD"}));
    ASSERT_GT(during, 0u) << "the include was asked for";
    // The decoded text is held while reading; 400,000 alias copies would add about 20 MB on top of it.
    const std::size_t grown = during > before ? during - before : 0;
    EXPECT_LT(grown, std::size_t(decodedBytes) + 4 * 1024 * 1024) << grown;
}
#endif
