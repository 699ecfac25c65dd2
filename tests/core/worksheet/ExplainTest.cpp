/*
 * Tests explainPlan, which empties the plan table, runs EXPLAIN PLAN over the editor lines as they
 * stand, reads the formatted plan through explainPlanSql and then commits. Also tests
 * explainMustWait, which holds explaining back while the session has open work. On a failure the
 * error gives the failing statement after the "ERROR ON:" text, and neither the plan read nor the
 * commit happens.
 */
#include "core/worksheet/Explain.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::oneColumn;
using vexa::testing::ReplayFixture;

namespace {

const QString kTruncate = "TRUNCATE TABLE VEXA_UTIL.VEXA_PLAN_TABLE";

} // namespace

TEST(ExplainPlan, TruncatesExplainsTheEditorTextAsItStandsReadsAndCommits)
{
    ReplayFixture f;
    // The ":x" inside a comment and the ":a" placeholder both stay text: no bind is sent with
    // EXPLAIN PLAN.
    const QStringList editor = {"select * -- :x stays text", "from emp where a = :a"};
    f.sc->expect(kTruncate);
    // Each editor line is prefixed with a space and the lines are joined by newlines, so the line
    // comment ends on its own line.
    f.sc->expect("EXPLAIN PLAN INTO VEXA_UTIL.VEXA_PLAN_TABLE FOR \n select * -- :x stays text\n from emp "
                 "where a = :a");
    f.sc->expect(explainPlanSql().join('\n'))
        .returns(oneColumn("ZAPORJEDJE", {db::Value::text("      SELECT STATEMENT  Cost=3 "),
                                          db::Value::text("            TABLE ACCESS FULL EMP")}));
    f.connect();
    const ExplainResult r = explainPlan(f.session, editor);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.planLines,
              QStringList({"      SELECT STATEMENT  Cost=3 ", "            TABLE ACCESS FULL EMP"}));
    // Truncate, explain, open and fetch the plan, then commit.
    EXPECT_EQ(f.calls(), QStringList({"connect", "execute", "execute", "open", "fetch", "commit"}));
    EXPECT_TRUE(f.bindsOf("EXPLAIN PLAN").empty());
    EXPECT_TRUE(f.sc->unusedRules().isEmpty());
}

TEST(ExplainPlan, FailureShowsTheStatementAfterErrorOnAndStops)
{
    const struct {
        const char* what;
        bool truncateFails;
        QString expectedStart;
    } cases[] = {
        {"statement ending in a semicolon", false,
         "ERROR ON:EXPLAIN PLAN INTO VEXA_UTIL.VEXA_PLAN_TABLE FOR \n select 1 from dual;\n"},
        {"no plan table", true, "ERROR ON:TRUNCATE TABLE VEXA_UTIL.VEXA_PLAN_TABLE\n"},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        if (c.truncateFails) {
            f.sc->expect(kTruncate).fails(942, "ORA-00942: table or view does not exist");
        } else {
            f.sc->expect(kTruncate);
            // Matched by prefix, so any EXPLAIN PLAN text gets the error.
            f.sc->expectMatch("^EXPLAIN PLAN").fails(933, "ORA-00933: SQL command not properly ended", 68);
        }
        f.connect();
        // The statement ends in a semicolon, which stays in the text the error shows.
        const ExplainResult r = explainPlan(f.session, {"select 1 from dual;"});
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.planLines.isEmpty()) << c.what;
        EXPECT_TRUE(r.error.startsWith(c.expectedStart)) << c.what << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.endsWith(c.truncateFails ? "ORA-00942: table or view does not exist"
                                                     : "ORA-00933: SQL command not properly ended"))
            << c.what;
        EXPECT_EQ(f.calls().count("commit"), 0) << c.what;
        EXPECT_EQ(f.calls().count("open"), 0) << c.what;
    }
}

// explainMustWait becomes true only once the session holds uncommitted work.
TEST(ExplainPlan, RefusedWhileTheSessionHoldsATransaction)
{
    ReplayFixture f;
    f.sc->expect("update emp set a=1").processes(1);
    f.connect();
    EXPECT_FALSE(explainMustWait(f.session));
    db::Statement st(f.session);
    st.setSql("update emp set a=1");
    st.execute();
    EXPECT_TRUE(explainMustWait(f.session));
}
