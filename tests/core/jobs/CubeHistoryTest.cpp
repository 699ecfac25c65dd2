// The cube panel's last process, history filter and stop marks.
#include "core/jobs/CubeHistory.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;
using vexa::testing::ReplayFixture;

namespace {

// Scans the binds in order and returns the first value whose name matches. A missing name gives
// the marker "<unbound>", so an absent bind fails the comparison instead of passing as an empty
// string.
QString bound(const LockStatement& st, const char* name)
{
    for (const auto& [n, v] : st.binds) {
        if (n == QLatin1String(name))
            return v.toString();
    }
    return QStringLiteral("<unbound>");
}

} // namespace

// Each row pairs a status letter and a partly letter with the expected panel text and refresh
// flag. Only the running status "I" keeps the panel refreshing. The unknown status "U" gives an
// empty text.
TEST(CubeProcess, StatusTextsAndRefreshing)
{
    const struct {
        const char* status;
        const char* partly;
        const char* text;
        bool refreshing;
    } cases[] = {
        {"I", "", "V IZVAJANJU", true},          {"O", "", "IZVEDENO", false},
        {"O", "P", "DELNO IZVEDENO", false},     {"N", "U", "DELNO IZVEDENO Z NAPAKAMI", false},
        {"N", "", "IZVEDENO Z NAPAKAMI", false}, {"U", "", "", false},
    };
    for (const auto& c : cases) {
        CubeProcess p;
        p.status = c.status;
        p.partly = c.partly;
        // The streamed letters name the failing row, because the loop itself shows no case number.
        EXPECT_EQ(cubeStatusText(p), QString::fromUtf8(c.text)) << c.status << c.partly;
        EXPECT_EQ(cubeKeepsRefreshing(p), c.refreshing) << c.status;
    }
}

TEST(CubeHistory, BoxesAreBoundAndCheckedAndTheLastProcessFilters)
{
    CubeHistoryFilter f;
    f.activity = "polnjenje";
    // The last-process number is bound as text, so 41 must read back as "41".
    f.lastProcessOnly = 41;
    const CubeHistoryStatement st = cubeHistoryStatement(f);
    ASSERT_TRUE(st.problem.isEmpty());
    EXPECT_EQ(bound(st.statement, "aktivnost"), "POLNJENJE");
    EXPECT_EQ(bound(st.statement, "zadnjiProces"), "41");
    // Empty date and status boxes bind "%", so the statement's pattern matches every row.
    EXPECT_EQ(bound(st.statement, "datumOD"), "%");
    EXPECT_EQ(bound(st.statement, "status"), "%");
    // The typed activity travels only as a bind and never appears in the statement text.
    EXPECT_FALSE(st.statement.sql.contains("POLNJENJE"));

    f.from = "1.12.2026";
    f.errorsOnly = true;
    // A one-digit day gets a leading zero, and errorsOnly turns the status bind from "%" into
    // "NOK".
    EXPECT_EQ(bound(cubeHistoryStatement(f).statement, "datumOD"), "01.12.2026");
    EXPECT_EQ(bound(cubeHistoryStatement(f).statement, "status"), "NOK");
    // An impossible day in the 'to' box is refused with a problem that names the box, before any
    // statement is used.
    f.to = "32.12.2026";
    EXPECT_EQ(cubeHistoryStatement(f).problem, "Napačen datum ! (do)");
    // Putting 'to' back to "%" leaves the minutes box as the only bad input, so the problem
    // checked next can only come from the non-numeric minutes.
    f.to = "%";
    f.minMinutes = "an hour";
    EXPECT_FALSE(cubeHistoryStatement(f).problem.isEmpty());
}

// The update is answered as changing no row, and the call reports false. The sent text still
// carries the running-status guard, and the commit is issued even though nothing changed.
TEST(CubeHistory, TheLastProcessIsMarkedStoppedOnlyWhileRunning)
{
    ReplayFixture f;
    f.connect();
    f.sc->expectMatch("^update zgodovina_log@dornak set status='N'")
        .withBind("ID", db::Value::integer(41))
        .processes(0);
    EXPECT_FALSE(markLastCubeProcessStopped(f.session, 41));
    EXPECT_TRUE(f.sc->executedSql().last().contains("and status='I'"));
    EXPECT_TRUE(f.calls().contains("commit"));
}
