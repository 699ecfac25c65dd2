// The run lock on the test instance: two sessions of one scenario meet as two programs on one database.

#include "core/batch/RunLock.h"

#include "TextsApp.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace vexa;
using State = batch::RunLockOutcome::State;

namespace {

// A fixed start time; the refusal prints the holder's start back, so the expected message can be
// built from it.
const QDateTime kStarted(QDate(2026, 12, 14), QTime(9, 30, 0));

// One Scenario shared by pointer, so every session opened from an Instance replays against the
// same rules and the same locks.
struct Instance {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    std::unique_ptr<db::Session> open(const QString& user)
    {
        // Each session gets its own ReplayBackend on the shared scenario and is logged on and
        // connected before it is returned.
        auto s = std::make_unique<db::Session>(std::make_unique<db::ReplayBackend>(sc), user);
        s->setLogon(user, QStringLiteral("secret"), QStringLiteral("PROD"));
        s->connect();
        return s;
    }
};

} // namespace

TEST(RunLock, OneHolderPerDatabaseNamedToTheRefusedRun)
{
    Instance db;
    auto first = db.open(QStringLiteral("KALM"));
    auto second = db.open(QStringLiteral("SCOTT"));

    // The first taker gets Held and a non-empty handle; that handle is what releaseRunLock needs
    // later.
    const batch::RunLockOutcome held = batch::takeRunLock(*first, 0, kStarted);
    EXPECT_EQ(held.state, State::Held);
    EXPECT_FALSE(held.handle.isEmpty());
    // A run inside a run (the SCRIPT of a pass) finds it its own and must not give it back.
    EXPECT_EQ(batch::takeRunLock(*first, 0, kStarted).state, State::AlreadyHeld);

    // The refused run asks a minute later, yet the message ends with the holder's user, host,
    // application, process id and the holder's start time, not its own.
    const batch::RunLockOutcome refused = batch::takeRunLock(*second, 5, kStarted.addSecs(60));
    EXPECT_EQ(refused.state, State::Busy);
    EXPECT_FALSE(refused.mayRun());
    const QString expected = QStringLiteral("KALM on %1 (%2, process %3), started 2026-12-14 09:30:00")
                                 .arg(QSysInfo::machineHostName(), QCoreApplication::applicationName())
                                 .arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(refused.message.endsWith(expected)) << refused.message.toStdString();
    // The message also names the lock itself, so a reader can find which lock is in the way.
    EXPECT_TRUE(refused.message.contains(QLatin1String(batch::kRunLockName)));

    // After the release the other session takes the lock, and the first session is now the refused
    // one: one holder at a time per database, whoever the user.
    batch::releaseRunLock(*first, held.handle);
    EXPECT_EQ(batch::takeRunLock(*second, 0, kStarted).state, State::Held);
    EXPECT_EQ(batch::takeRunLock(*first, 0, kStarted).state, State::Busy);
}

// The lock goes with the session: a program killed or cut off gives it free for the next run.
TEST(RunLock, EndedOrLostSessionGivesTheLockFree)
{
    // Three ways for the holder to end: disconnect, a statement scripted to lose the session, and
    // a fresh connect on the open session. After each of them the waiting session must get the
    // lock.
    const struct {
        const char* name;
        void (*end)(db::Session&);
    } cases[] = {
        {"disconnected", [](db::Session& s) { s.disconnect(); }},
        {"lost",
         [](db::Session& s) {
             db::Statement st(s);
             st.setSql(QStringLiteral("begin lose_me; end;"));
             // The lost session shows up as an OraError from execute, and afterwards the session
             // reports not connected.
             EXPECT_THROW(st.execute(), db::OraError);
             EXPECT_FALSE(s.isConnected());
         }},
        {"logged on again", [](db::Session& s) { s.connect(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Instance db;
        // Scripted in every case but sent only by the "lost" case.
        db.sc->expect(QStringLiteral("begin lose_me; end;")).losesSession();
        auto holder = db.open(QStringLiteral("KALM"));
        // Both sessions log on as KALM, so the second one being Busy shows that the lock belongs
        // to the session, not to the user.
        auto next = db.open(QStringLiteral("KALM"));
        ASSERT_EQ(batch::takeRunLock(*holder, 0, kStarted).state, State::Held);
        ASSERT_EQ(batch::takeRunLock(*next, 0, kStarted).state, State::Busy);
        c.end(*holder);
        EXPECT_EQ(batch::takeRunLock(*next, 0, kStarted).state, State::Held);
    }
}

// Where DBMS_LOCK cannot be used the run goes on and says why; where the holder cannot be looked up the
// refusal still stands.
TEST(RunLock, WithoutRightsTheRunGoesOnAndAnUnreadableHolderStillRefuses)
{
    Instance db;
    // A failing dbms_lock.request gives NotTaken: mayRun is still true and the message quotes the
    // database error.
    db.sc->expectMatch(QStringLiteral("dbms_lock\\.request"))
        .fails(6550, QStringLiteral("ORA-06550: line 3, column 3:\nPLS-00201: identifier 'DBMS_LOCK' must be "
                                    "declared"));
    auto session = db.open(QStringLiteral("KALM"));
    const batch::RunLockOutcome noRights = batch::takeRunLock(*session, 0, kStarted);
    EXPECT_EQ(noRights.state, State::NotTaken);
    EXPECT_TRUE(noRights.mayRun());
    EXPECT_TRUE(noRights.message.contains(QStringLiteral("PLS-00201"))) << noRights.message.toStdString();
    EXPECT_TRUE(noRights.message.contains(QStringLiteral("DBMS_LOCK")));

    Instance other;
    // Here the request returns result 1 with a handle, which the code treats as Busy. The
    // follow-up query on v$session for the holder fails, and the refusal keeps the ORA text in
    // place of the holder's details.
    other.sc->expectMatch(QStringLiteral("dbms_lock\\.request"))
        .setsOut("RESULT", db::Value::integer(1))
        .setsOut("HANDLE", db::Value::text(QStringLiteral("h1")));
    other.sc->expectMatch(QStringLiteral("from v\\$session"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
    auto refused = other.open(QStringLiteral("KALM"));
    const batch::RunLockOutcome busy = batch::takeRunLock(*refused, 0, kStarted);
    EXPECT_EQ(busy.state, State::Busy);
    EXPECT_TRUE(busy.message.contains(QStringLiteral("could not be read: ORA-00942")))
        << busy.message.toStdString();
}

TEST(RunLock, TheRefusalInBothLanguages)
{
    // The English case comes first, before any switch of language; the second case turns on
    // Slovenian texts for the rest of the loop.
    test::TextsApp app;
    const struct {
        bool slovenian;
        const char* start;
    } cases[] = {
        {false, "Another run holds the run lock VEXA_SQL_RUN of this database: KALM on "},
        {true, "Zaklep teka VEXA_SQL_RUN te baze drži drug tek: KALM na "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        if (c.slovenian) {
            ASSERT_TRUE(app.slovenian());
        }
        Instance db;
        auto holder = db.open(QStringLiteral("KALM"));
        auto refused = db.open(QStringLiteral("KALM"));
        ASSERT_EQ(batch::takeRunLock(*holder, 0, kStarted).state, State::Held);
        const QString message = batch::takeRunLock(*refused, 0, kStarted).message;
        // Only the start of the refusal is compared, up to the holder's user and the word before
        // its host.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.start))) << message.toStdString();
    }
}
