#include "core/inspection/LogFile.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::inspection;
using vexa::testing::ReplayFixture;

namespace {

QStringList rows(const LogFile& f)
{
    QStringList out;
    for (int i = 0; i < f.size(); ++i)
        out << f.column(i, 0) + QLatin1Char('|') + f.column(i, 1) + QLatin1Char('|') + f.column(i, 2);
    return out;
}

const QString kBlock =
    QStringLiteral("begin\n   :retNiz:=kalm.pckOsnUtil.VEXA_showLog(:leto,:mesec,:tip,:flt,:cas);\nend;");

} // namespace

TEST(LogFileParser, EntriesNewestFirstWithTheirDescriptions)
{
    const struct {
        const char* name;
        QString text;
        QStringList rows;
        QStringList firstDescription; // of the newest entry
    } cases[] = {
        {"final line break",
         QStringLiteral("D 03 08:00:01/ANA/LOGIN/x\n##a\nD 04 09:10:11/BOR/SAVE/y\n##b1\n##b2\n##b3\n"),
         {QStringLiteral(" 04.05.2026  09:10:11|  BOR|  SAVE"),
          QStringLiteral(" 03.05.2026  08:00:01|  ANA|  LOGIN")},
         {QStringLiteral("##b1"), QStringLiteral("##b2"), QStringLiteral("##b3")}},
        {"no final line break keeps the last entry",
         QStringLiteral("D 03 08:00:01/ANA/LOGIN/x\r\n##a\r\nD 04 09:10:11/BOR/SAVE/y"),
         {QStringLiteral(" 04.05.2026  09:10:11|  BOR|  SAVE"),
          QStringLiteral(" 03.05.2026  08:00:01|  ANA|  LOGIN")},
         {}},
        {"fewer slashes give empty columns",
         QStringLiteral("D 07 10:00\nX\n"),
         {QStringLiteral(" .05.2026  |  |  "), QStringLiteral(" 07.05.2026  10:00|  |  ")},
         {}},
        {"a month without entries", QString(), {}, {}},
        {"description lines before any header are dropped",
         QStringLiteral("##orphan\nD 01 00:00:00/U/A/\n"),
         {QStringLiteral(" 01.05.2026  00:00:00|  U|  A")},
         {}},
    };
    for (const auto& c : cases) {
        const LogFile f(c.text, QStringLiteral("05"), QStringLiteral("2026"));
        EXPECT_EQ(rows(f), c.rows) << c.name;
        if (f.size() > 0) {
            EXPECT_EQ(f.descriptionLines(0), c.firstDescription) << c.name;
        }
    }
}

TEST(LogFileParser, DescriptionEndsEachLineWithCrLfAndSaveSkipsEmptyLines)
{
    const LogFile f(QStringLiteral("D 02 01:02:03/U/A/\n##one\n##\n##two\nD 03 04:05:06/V/B/\n"),
                    QStringLiteral("1"), QStringLiteral("2027"));
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f.description(1), QStringLiteral("##one\r\n##\r\n##two\r\n"));
    EXPECT_EQ(f.description(0), QString());
    EXPECT_EQ(f.saveText({QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Action")}),
              QStringLiteral("Date\tUser\tAction\r\n"
                             " 03.1.2027  04:05:06\t  V\t  B\r\n"
                             " 02.1.2027  01:02:03\t  U\t  A\r\n"
                             "\t##one\r\n\t##\r\n\t##two\r\n"));
}

TEST(LogFileParser, AnyShapeOfTextNeverCrashes)
{
    const QString shapes[] = {QStringLiteral("\n"),     QStringLiteral("\r\n\r\n"), QStringLiteral("/"),
                              QStringLiteral("##\n##"), QStringLiteral("ab"),       QStringLiteral("abcdef/"),
                              QStringLiteral("\r"),     QStringLiteral("////////")};
    for (const QString& s : shapes) {
        const LogFile f(s, QStringLiteral("1"), QStringLiteral("2"));
        for (int i = 0; i < f.size(); ++i) {
            for (int c = 0; c < 3; ++c)
                (void)f.column(i, c);
            (void)f.description(i);
        }
        EXPECT_EQ(f.find(QStringLiteral("zz"), 0), -1) << s.toStdString();
    }
}

TEST(LogFileParser, FindMovesToTheNextMatchAndWraps)
{
    const LogFile f(
        QStringLiteral("D 01 00:00:01/ANA/X/\n##needle here\nD 02 00:00:02/BOR/Y/\nD 03 00:00:03/ANA/Z/\n"),
        QStringLiteral("1"), QStringLiteral("2"));
    // Newest first: 0 = ANA/Z, 1 = BOR/Y, 2 = ANA/X (with the description).
    EXPECT_EQ(f.find(QStringLiteral("ana"), 0), 2);
    EXPECT_EQ(f.find(QStringLiteral("ana"), 2), 0);
    EXPECT_EQ(f.find(QStringLiteral("NEEDLE"), 0), 2);
    EXPECT_EQ(f.find(QStringLiteral("bor"), 1), 1);
    EXPECT_EQ(f.find(QStringLiteral("nothing"), 0), -1);
}

TEST(LogFileRead, PiecesAreJoinedUntilEnd)
{
    ReplayFixture fx;
    fx.connect();
    fx.sc->expect(kBlock)
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(QStringLiteral("D 01 a/U/")))
        .then()
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(QStringLiteral("A/\n")))
        .then()
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(QStringLiteral("END")));
    std::atomic<bool> stop{false};
    const LogReadResult r = readLogText(fx.session,
                                        {QStringLiteral("2026"), QStringLiteral("5"), QStringLiteral("LONG"),
                                         QStringLiteral("abc"), QStringLiteral("x")},
                                        stop);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("D 01 a/U/A/\n"));
    EXPECT_EQ(r.pieces, 2);
    EXPECT_EQ(fx.bindValue(QStringLiteral("VEXA_showLog"), QStringLiteral("FLT")), QStringLiteral("ABC"));
    EXPECT_EQ(fx.bindValue(QStringLiteral("VEXA_showLog"), QStringLiteral("CAS")), QStringLiteral("0"));
}

TEST(LogFileRead, NokFailsWithTheMessageAndNoText)
{
    ReplayFixture fx;
    fx.connect();
    fx.sc->expect(kBlock)
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(QStringLiteral("part")))
        .then()
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(QStringLiteral("NOK")));
    std::atomic<bool> stop{false};
    const LogReadResult r = readLogText(
        fx.session,
        {QStringLiteral("2026"), QStringLiteral("5"), QStringLiteral("LONG"), {}, QStringLiteral("15")},
        stop);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.notReadable);
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Check existence of file !")));
    EXPECT_EQ(fx.bindValue(QStringLiteral("VEXA_showLog"), QStringLiteral("CAS")), QStringLiteral("15"));
}

TEST(LogFileRead, KindsOfTheSetting)
{
    EXPECT_EQ(logKinds(QStringLiteral(" LONG, ,SHORT ,,X")),
              (QStringList{QStringLiteral("LONG"), QStringLiteral("SHORT"), QStringLiteral("X")}));
    EXPECT_TRUE(logKinds(QStringLiteral(" , ")).isEmpty());
}
