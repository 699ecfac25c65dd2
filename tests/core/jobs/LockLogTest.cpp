// The lock panel's statements and reports over the semaphore server's log.
#include "core/jobs/LockLog.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;

namespace {

QString bound(const LockStatement& st, const char* name)
{
    for (const auto& [n, v] : st.binds) {
        if (n == QLatin1String(name))
            return v.toString();
    }
    return QStringLiteral("<unbound>");
}

// Builds a log row whose message follows the '#'-separated layout: code, the "LOCK" prefix with
// the connection number, user, a filler field, kind ARTIKEL and value, with status "OK". It feeds
// synthetic lock and unlock events to the reports.
LockLogRow lock(const char* date, const char* code, const char* conn, const char* user, const char* value)
{
    return {QString::fromLatin1(date),
            QStringLiteral("%1#LOCK%2#%3#x#ARTIKEL#%4#")
                .arg(QLatin1String(code), QLatin1String(conn), QLatin1String(user), QLatin1String(value)),
            QStringLiteral("OK")};
}

} // namespace

TEST(LockStatements, TypedListsAndFiltersAreBound)
{
    // The list is split on commas, each name is trimmed, and empty pieces are dropped.
    EXPECT_EQ(typedList(" ANA, BOR ,, "), QStringList({"ANA", "BOR"}));

    // Each user gets its own numbered bind (u1, u2), and the quote in a name stays inside its
    // bind. The type gets a trailing "%" for a prefix match.
    const LockStatement sem = semaphoresStatement({"ANA", "O'BRIEN"}, {}, "ART", "12");
    EXPECT_EQ(sem.sql,
              "select conn_sem, user_sem, seja_sem, datumsem, tip__sem, vred_sem, uusersem, udatusem from "
              "kalm.vexasemaphor where user_sem in (:u1, :u2) and tip__sem like :tip and vred_sem like :vred "
              "order by datumsem desc");
    EXPECT_EQ(bound(sem, "u2"), "O'BRIEN");
    EXPECT_EQ(bound(sem, "tip"), "ART%");

    // The trimmed alarm number is appended to "ALARM", and an empty box gives "ALARM0".
    EXPECT_EQ(bound(alarmsStatement("", "", ""), "conn"), "ALARM0");
    EXPECT_EQ(bound(alarmsStatement(" 17 ", "", ""), "conn"), "ALARM17");

    // A fixed day makes the range's age, and so the chosen statement shape, deterministic.
    const QDate today(2026, 12, 14);
    HistoryFilter f;
    f.from = QDateTime(today, QTime(9, 45));
    const LockStatement all = historyStatement(f, HistoryOrder::AsTheGridShows, today);
    EXPECT_EQ(bound(all, "vrsta"), "*") << "no kind ticked: every kind";
    // A range starting on the given day binds "dol" as "2", leaves the type as "*", adds no user
    // clause, and ends with an always-true condition in place of a sort.
    EXPECT_EQ(bound(all, "dol"), "2");
    EXPECT_EQ(bound(all, "tip"), "*");
    EXPECT_TRUE(all.sql.endsWith(" and 1=1")) << "today's history is not sorted";
    EXPECT_FALSE(all.sql.contains("lockUser in"));

    // Ticked kinds are joined into one bind, the type is wrapped in '#', and the users become
    // numbered binds.
    f.alarms = true;
    f.kinds = {"AI#", "AB#"};
    f.users = typedList("ANA,BOR");
    f.type = "ART";
    f.from = QDateTime(today.addDays(-40), QTime(0, 0));
    f.to = QDateTime(today.addDays(-40), QTime(18, 0));
    const LockStatement old = historyStatement(f, HistoryOrder::AsTheGridShows, today);
    EXPECT_EQ(bound(old, "vrsta"), "AI#AB#");
    // A range 40 days back binds "dol" as "3", binds the end time as doCas, and sorts newest
    // first.
    EXPECT_EQ(bound(old, "dol"), "3");
    EXPECT_EQ(bound(old, "tip"), "#ART#");
    EXPECT_TRUE(old.sql.contains(" and lockUser in (:u1, :u2)"));
    EXPECT_TRUE(old.sql.contains("lockdate <= :doCas"));
    EXPECT_TRUE(old.sql.endsWith(" order by LockDate desc, lockmess")) << "40 days back: newest first";
    // The ascending order sorts by date, then by lockseri.
    EXPECT_TRUE(
        historyStatement(f, HistoryOrder::Ascending, today).sql.endsWith(" order by lockDate, lockseri"));
    // Nothing typed reaches the text.
    for (const char* typed : {"ANA", "BOR", "#ART#", "AI#AB#"})
        EXPECT_FALSE(old.sql.contains(QLatin1String(typed))) << typed;
}

TEST(LockMessages, FieldsTypesAndThePrintLayout)
{
    // Fields are taken by position: code, connection, user, a skipped field, kind and value. An
    // empty message yields empty fields.
    const LockMessage m = parseLockMessage("Z#LOCK12#ANA#s#ARTIKEL#4711#");
    EXPECT_EQ(m.code, "Z");
    EXPECT_EQ(m.connection, "LOCK12");
    EXPECT_EQ(m.user, "ANA");
    EXPECT_EQ(m.kind, "ARTIKEL");
    EXPECT_EQ(m.value, "4711");
    EXPECT_EQ(parseLockMessage("").value, "");
    EXPECT_EQ(lockTypeText("AI"), "Notify Interest");
    // An unknown code gives an empty text, and "O" keeps its trailing space.
    EXPECT_EQ(lockTypeText("O"), "Unlock ");
    EXPECT_EQ(lockTypeText("X"), "");

    const QStringList layout = lockPrintLayout({{"14.12.2026 10:00:01", "Z#LOCK12#ANA#s#ARTIKEL#4711#", "OK"},
                                                {"14.12.2026 10:00:02", "AI#ALARM7#BOR#s#PARTNER#9#", "OK"}});
    // Two log rows give four lines: two heading lines, the second a 220-dash rule, then one line
    // per row.
    ASSERT_EQ(layout.size(), 4);
    EXPECT_EQ(layout[1], QString(220, '-'));
    // CONN is the connection number behind "LOCK" or "ALARM".
    EXPECT_EQ(layout[2], "14.12.2026 10:00:01\t\tLock  \t12 \tANA \tARTIKEL \t4711 \t \t\tOK");
    EXPECT_EQ(layout[3], "14.12.2026 10:00:02\t\tNotify Interest \t7 \tBOR \tPARTNER \t9 \t \t\tOK");
}

// In each report line the contender column holds the user and connection of a second connection
// asking for the same value, with its time. It is "()" when nobody contends.
TEST(OpenLocks, UnlocksFreeAndASecondConnectionIsTheContender)
{
    // Locked and unlocked: nothing open.
    EXPECT_TRUE(openLocksReport({lock("10:00", "Z", "1", "ANA", "7"), lock("10:01", "O", "1", "ANA", "7")})
                    .isEmpty());
    // Connection 2 asks for what connection 1 holds: one open lock, with 2 as contender.
    EXPECT_EQ(openLocksReport({lock("10:00", "Z", "1", "ANA", "7"), lock("10:02", "Z", "2", "BOR", "7")}),
              QStringList{"10:00 \tANA(1)  \t7  \tBOR(2)10:02"});
    // The same connection locking again reuses its lock; an unlock immediate frees it too.
    EXPECT_EQ(openLocksReport({lock("10:00", "Z", "1", "ANA", "7"), lock("10:05", "Z", "1", "ANA", "7"),
                               lock("10:06", "Z", "3", "CIL", "8")}),
              QStringList({"10:05 \tANA(1)  \t7  \t()", "10:06 \tCIL(3)  \t8  \t()"}));
    // An unlock coded "D" frees the lock just as "O" does.
    EXPECT_TRUE(openLocksReport({lock("10:00", "Z", "1", "ANA", "7"), lock("10:01", "D", "1", "ANA", "7")})
                    .isEmpty());
    // A freed place is taken again by the next lock, and there is no limit to how many are open.
    std::vector<LockLogRow> many;
    // 2500 distinct values on one connection must yield 2500 open lines.
    for (int i = 0; i < 2500; ++i)
        many.push_back(lock("10:00", "Z", "5", "ANA", QByteArray::number(i).constData()));
    EXPECT_EQ(openLocksReport(many).size(), 2500);
}

// The counts 1 to 12 give a blank line after the tenth minute, then the last two minutes. A blank
// line, a 42-underscore rule and the total 78 follow, making 16 lines.
TEST(LockStatistics, AnEmptyLineAfterEveryTenthAndTheSum)
{
    std::vector<MinuteCount> counts;
    for (int i = 0; i < 12; ++i)
        counts.push_back({QStringLiteral("14.12.2026 14:%1").arg(30 + i), i + 1});
    const QStringList report = lockStatisticsReport(counts);
    ASSERT_EQ(report.size(), 12 + 1 + 3);
    EXPECT_EQ(report[0], "14.12.2026 14:30\t\t\t1");
    EXPECT_EQ(report[10], "");
    EXPECT_EQ(report[11], "14.12.2026 14:40\t\t\t11");
    EXPECT_EQ(report[13], "");
    EXPECT_EQ(report[14], QString(42, '_'));
    EXPECT_EQ(report[15], "  SKUPAJ : 78");
}
