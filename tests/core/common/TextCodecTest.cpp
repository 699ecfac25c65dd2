#include "core/common/TextCodec.h"

#include <gtest/gtest.h>

using vexa::common::splitLines;

TEST(SplitLines, EveryFormOfLineBreak)
{
    const QChar lone(ushort(0xD800)); // half of a surrogate pair: broken UTF-16 still splits
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {QString("x") + lone + "\r\nCONNECT k 1 p\r\n", {QString("x") + lone, "CONNECT k 1 p"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text.toStdString();
}
