/*
 * Exercises the pipe-listing query builder, the removal of a server pipe, the check of a
 * long-login moment and the server-file reading block. The tests that reach the server each start
 * a fresh ReplayFixture and register the exact statement they expect, along with its binds and
 * either a canned answer or an error. They then call the function and check what it returns. The
 * other tests are table-driven and need no session.
 */
#include "ReplayFixture.h"
#include "core/db/Statement.h"
#include "core/inspection/Pipes.h"
#include "core/inspection/ServerFile.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::inspection;
using vexa::testing::ReplayFixture;

TEST(Pipes, FilterBindsAndOrderLine)
{
    // Each case pairs a filter with the order-by line and the three bound values it should
    // produce. The empty filter gives "*" for every bind. The second case shows that both text
    // prefixes get "%" appended, and that the third filter field set to true turns allPipes into
    // "N".
    const struct {
        PipeFilter filter;
        QString order, upor, pipa, all;
    } cases[] = {
        {{},
         QStringLiteral("order by pi.name"),
         QStringLiteral("*"),
         QStringLiteral("*"),
         QStringLiteral("*")},
        {{QStringLiteral("KA"), QStringLiteral("LOCK"), true, PipeOrder::Size},
         QStringLiteral("order by pi.pipe_size desc"),
         QStringLiteral("KA%"),
         QStringLiteral("LOCK%"),
         QStringLiteral("N")},
        {{{}, {}, false, PipeOrder::User},
         QStringLiteral("order by us.username,pi.name"),
         QStringLiteral("*"),
         QStringLiteral("*"),
         QStringLiteral("*")},
    };
    for (const auto& c : cases) {
        // A new fixture for each case means no expectation or bind from an earlier case can answer
        // this one.
        ReplayFixture fx;
        fx.connect();
        db::Query q(fx.session);
        preparePipes(q, c.filter);
        const QStringList lines = q.sqlLines();
        // The SQL always has ten lines. The last one carries the ordering, and the eighth must
        // exclude the SYS owner whatever the filter.
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines.at(9), c.order);
        EXPECT_TRUE(lines.at(7).contains(QLatin1String("<>'SYS'")));
        EXPECT_EQ(q.variable(QStringLiteral("upor")).toString(), c.upor);
        EXPECT_EQ(q.variable(QStringLiteral("pipa")).toString(), c.pipa);
        EXPECT_EQ(q.variable(QStringLiteral("allPipes")).toString(), c.all);
    }
}

TEST(Pipes, ARefusedRemovalNamesRightsAndTheServersMessage)
{
    ReplayFixture fx;
    fx.connect();
    // The rule matches only this exact block with LOCK1 bound to pipa, then fails with code 1031.
    // The removal result must start with the rights hint and still carry the server's own message
    // text.
    fx.sc->expect(QStringLiteral("DECLARE BEGIN :ret :=DBMS_PIPE.REMOVE_PIPE(:pipa); END;"))
        .withBind(QStringLiteral("pipa"), db::Value::text(QStringLiteral("LOCK1")))
        .fails(1031, QStringLiteral("ORA-01031: insufficient privileges"));
    const PipeRemoval r = removePipe(fx.session, QStringLiteral("LOCK1"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Rights problem! Connect as SYS user!")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("ORA-01031")));
}

TEST(LongLogins, MomentIsCheckedBeforeSending)
{
    const struct {
        // An empty expected string means the moment is rejected. Valid parts are zero-padded:
        // "1.2.2026", "0", "5" becomes "01.02.2026 00:05". The rejected rows are an empty date, 31
        // February, hour 24, minute 60, an empty or negative hour, and a year-first date.
        const char *date, *hour, *minute, *expected;
    } cases[] = {
        {"14.12.2026", "23", "59", "14.12.2026 23:59"},
        {"1.2.2026", "0", "5", "01.02.2026 00:05"},
        {"", "23", "59", ""},
        {"31.02.2026", "10", "00", ""},
        {"14.12.2026", "24", "00", ""},
        {"14.12.2026", "10", "60", ""},
        {"14.12.2026", "", "10", ""},
        {"14.12.2026", "-1", "10", ""},
        {"2026-12-14", "10", "10", ""},
    };
    // Streaming the three inputs labels whichever case fails.
    for (const auto& c : cases)
        EXPECT_EQ(longLoginMoment(QString::fromLatin1(c.date), QString::fromLatin1(c.hour),
                                  QString::fromLatin1(c.minute)),
                  QString::fromLatin1(c.expected))
            << c.date << ' ' << c.hour << ':' << c.minute;
}

TEST(ServerFile, BlockReadsLongLinesAndClosesOnlyAnOpenFile)
{
    const QString b = serverFileBlock();
    // The block opens files with a maximum line size of 32767, compares against 32000, and guards
    // each fclose with an is_open test. Equal counts of the two calls show that pairing.
    EXPECT_TRUE(b.contains(QLatin1String("fOpen(:direktorij,:datoteka,'R',32767)")));
    EXPECT_TRUE(b.contains(QLatin1String(">=32000")));
    EXPECT_EQ(b.count(QLatin1String("utl_file.fclose")), b.count(QLatin1String("utl_file.is_open")));
}

TEST(ServerFile, TheServersAnswersArePassedOn)
{
    // Both a multi-line answer ending in a marker and the kCannotOpenFile text must come back
    // unchanged, with ok still true, so they count as file content rather than as errors.
    const QString cut = QStringLiteral("\r\nline\r\n\r\nPREVELIKA DATOTEKA");
    const struct {
        QString file, answer;
    } cases[] = {{QStringLiteral("big.txt"), cut},
                 {QStringLiteral("none.txt"), QString::fromLatin1(kCannotOpenFile)}};
    for (const auto& c : cases) {
        ReplayFixture fx;
        fx.connect();
        fx.sc->expect(serverFileBlock())
            .withBind(QStringLiteral("datoteka"), db::Value::text(c.file))
            .withBind(QStringLiteral("direktorij"), db::Value::text(QStringLiteral("LOGDIR")))
            .setsOut(QStringLiteral("RETNIZ"), db::Value::text(c.answer));
        const ServerFileResult r = readServerFile(fx.session, QStringLiteral("LOGDIR"), c.file);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, c.answer);
    }
}
