// The locking parameters: checked before anything is sent, written all or nothing.
#include "core/jobs/LockParameters.h"

#include "ReplayFixture.h"
#include "core/jobs/AuditControl.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;
using vexa::testing::ReplayFixture;

namespace {

// Builds a parameter set that passes every check, so each case below changes one field and any
// refusal comes from that field alone.
LockParameters good()
{
    LockParameters p;
    p.lockEnabled = "TRUE";
    p.alarmEnabled = "FALSE";
    p.durationMinutes = "15";
    p.cleaningPeriod = "60";
    p.preserveLocks = "1440";
    return p;
}

} // namespace

// Every case here must be refused before anything reaches the server; the empty executedSql at the
// end proves that none of them sent a statement.
TEST(LockParameters, RefusedValuesSendNothing)
{
    // "10" is the lowest accepted duration; "9", the empty text, words, fractions and negative
    // numbers all get the same minimum-duration message.
    EXPECT_FALSE(durationProblem("10"));
    for (const char* bad : {"9", "", "ten", "10.5", "-20"})
        EXPECT_EQ(durationProblem(bad).value_or(""), "Minimalni čas zaklepanja je 10 minut") << bad;

    ReplayFixture f;
    f.connect();
    // With the last argument false the save stops at once and reports loginNeededText as its
    // message.
    EXPECT_EQ(saveLockParameters(f.session, good(), {}, false).message, loginNeededText());
    LockParameters p = good();
    p.lockEnabled = "yes";
    EXPECT_FALSE(saveLockParameters(f.session, p, {}, true).ok);
    p = good();
    p.preserveLocks = "1 day";
    EXPECT_FALSE(saveLockParameters(f.session, p, {}, true).ok);
    // "LockingModeNew" is accepted in the next test, while "LockingModeSome" is refused.
    EXPECT_FALSE(saveLockParameters(f.session, good(), {{"7", "LockingModeSome"}}, true).ok);
    // An empty count, trailing statement text, 2000 and -1 are all refused; none of them reaches
    // the alter system statement.
    for (const char* bad : {"", "4; shutdown", "2000", "-1"})
        EXPECT_FALSE(setJobQueueProcesses(f.session, bad, true).ok) << bad;
    EXPECT_TRUE(f.sc->executedSql().isEmpty());
}

TEST(LockParameters, AFailingWriteUndoesTheOthers)
{
    {
        ReplayFixture f;
        f.connect();
        f.sc->expect("savepoint vexa_lock_parameters").processes(0);
        f.sc->expectMatch("sifra107 = :sifra107").withBind("sifra107", db::Value::text("7")).processes(1);
        f.sc->expectMatch("where attr_007=:attr").processes(1);
        ASSERT_TRUE(saveLockParameters(f.session, good(), {{"7", "LockingModeNew"}}, true).ok);
        // good() sets five parameters, so five attribute writes are sent after the single sifra107
        // write bound to "7".
        EXPECT_EQ(f.sc->executedSql().filter("attr_007=:attr").size(), 5);
        EXPECT_TRUE(f.calls().contains("commit"));
    }
    {
        ReplayFixture f;
        f.connect();
        f.sc->expect("savepoint vexa_lock_parameters").processes(0);
        // Binding aiLockingDurationTime makes only the duration write fail; the rule after it
        // answers the other attribute writes.
        f.sc->expectMatch("where attr_007=:attr")
            .withBind("attr", db::Value::text("aiLockingDurationTime"))
            .fails(1438, "ORA-01438: value larger than specified precision");
        f.sc->expectMatch("where attr_007=:attr").processes(1);
        f.sc->expect("rollback to savepoint vexa_lock_parameters").processes(0);
        const ParameterChange r = saveLockParameters(f.session, good(), {}, true);
        EXPECT_FALSE(r.ok);
        // The server's text comes back unchanged as the message, and the writes made before the
        // failure are undone by rolling back to the savepoint instead of committing.
        EXPECT_EQ(r.message, "ORA-01438: value larger than specified precision");
        EXPECT_FALSE(f.calls().contains("commit"));
        EXPECT_TRUE(f.sc->executedSql().contains("rollback to savepoint vexa_lock_parameters"));
    }
    {
        ReplayFixture f;
        f.connect();
        f.sc->expect("alter system set job_queue_processes=8").processes(0);
        // The blanks around " 8 " are trimmed before the count is put into the statement text.
        EXPECT_TRUE(setJobQueueProcesses(f.session, " 8 ", true).ok);
    }
}
