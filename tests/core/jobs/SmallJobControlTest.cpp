// The reduced job strip of the cube, analysis, table-length and monitor panels.
#include "core/jobs/SmallJobControl.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;
using vexa::testing::oneColumn;
using vexa::testing::ReplayFixture;

namespace {

// Keeps only the notice texts, so expectations compare what the user would see.
QStringList texts(const JobActionResult& r)
{
    QStringList out;
    for (const JobNotice& n : r.notices)
        out << n.text;
    return out;
}

// Answers every question with yes and, when a list is given, records each question so a test can
// check what was asked or that nothing was.
Ask yes(QStringList* asked = nullptr)
{
    return [asked](const QString& q) {
        if (asked)
            *asked << q;
        return true;
    };
}

// Builds a found row with the given job number and owner; a default JobRow{} is not found, which
// the case at 211 relies on.
JobRow rowOf(const char* job, const char* user)
{
    JobRow r;
    r.found = true;
    r.job = QString::fromLatin1(job);
    r.user = QString::fromLatin1(user);
    return r;
}

} // namespace

TEST(CubeStart, TheCompanyStaysOneLiteralAndTheBoxesAreCheckedFirst)
{
    // The company is bound and doubled inside the job's call.
    EXPECT_TRUE(
        cubeStartBlock().contains("'begin kalm.FILL_ETL_MDW('''||replace(:Podjetje,'''','''''')||''', "
                                  "''TRUE''); end;'"));
    // The date is bound and converted by to_date with a minute-precision mask, so the box text
    // "14.12.2026 23:55" travels unchanged.
    EXPECT_TRUE(cubeStartBlock().contains("next_date => to_date(:Datum,'DD.MM.YYYY HH24:MI')"));
    {
        ReplayFixture f;
        f.connect("SCOTT");
        // A blank company and the impossible hour 25:00 are both refused before any statement is
        // sent, as the empty executedSql below shows.
        EXPECT_EQ(texts(startSmallJob(f.session, SmallPanel::Cube, "SCOTT", {" ", "14.12.2026 23:55", 0, {}},
                                      yes())),
                  QStringList{"NEUSPEŠEN ZAGON KOCKA STREŽNIKA"});
        EXPECT_FALSE(
            startSmallJob(f.session, SmallPanel::Cube, "SCOTT", {"ACME", "14.12.2026 25:00", 0, {}}, yes())
                .ok);
        EXPECT_TRUE(f.sc->executedSql().isEmpty());
    }
    {
        ReplayFixture f;
        f.connect("SCOTT");
        // The apostrophe in "O'Hara d.o.o." travels only as a bind value; the block's replace
        // doubles it where it builds the job's call text.
        f.sc->expect(cubeStartBlock())
            .withBind("Podjetje", db::Value::text("O'Hara d.o.o."))
            .withBind("Datum", db::Value::text("14.12.2026 23:55"))
            .setsOut("REZ", db::Value::text("OK"));
        QStringList asked;
        const JobActionResult r = startSmallJob(f.session, SmallPanel::Cube, "SCOTT",
                                                {"O'Hara d.o.o.", "14.12.2026 23:55", 0, {}}, yes(&asked));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // A successful cube start asks exactly one confirmation question.
        EXPECT_EQ(asked, QStringList{"POTRDI ZAGON KOCKA STREŽNIKA !"});
    }
    {
        ReplayFixture f;
        f.connect("SCOTT");
        // An out value of "NOK" becomes the notice that the cube server is already running, not a
        // generic failure.
        f.sc->expect(cubeStartBlock()).setsOut("REZ", db::Value::text("NOK"));
        EXPECT_EQ(texts(startSmallJob(f.session, SmallPanel::Cube, "SCOTT",
                                      {"ACME", "14.12.2026 23:55", 0, {}}, yes())),
                  QStringList{"NEUPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!"});
    }
}

TEST(SmallJobStart, MonitorAndTableLengthsBindTheirFirstRun)
{
    {
        ReplayFixture f;
        f.connect("KALM");
        // For user KALM the privilege count is read first, and a count of 0 stops the start with
        // the missing-privilege notice.
        f.sc->expectMatch("^select count\\(\\*\\) stevilo from dba_sys_privs")
            .returns(oneColumn("STEVILO", {db::Value::integer(0)}));
        EXPECT_EQ(texts(startSmallJob(f.session, SmallPanel::Monitor, "KALM",
                                      {{}, {}, 0, QDateTime(QDate(2026, 12, 14), QTime(10, 10))}, yes())),
                  QStringList{"Nimate pravice da zaženete opravilo: EXECUTE ANY PROCEDURE"});
    }
    {
        // The monitor asks nothing and starts at the next five-minute boundary, past midnight too.
        ReplayFixture f;
        f.connect("SCOTT");
        // At 23:57 on 14.12 the next five-minute boundary is 00:00 on 15.12, bound as the text
        // startnaUra.
        f.sc->expectMatch("VEXA_UTIL.VEXA_MONITOR")
            .withBind("startnaUra", db::Value::text("15.12.2026 00:00"))
            .setsOut("REZ", db::Value::text("OK"));
        QStringList asked;
        const JobActionResult r =
            startSmallJob(f.session, SmallPanel::Monitor, "SCOTT",
                          {{}, {}, 0, QDateTime(QDate(2026, 12, 14), QTime(23, 57))}, yes(&asked));
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(asked.isEmpty());
    }
    {
        ReplayFixture f;
        f.connect("SCOTT");
        // The hour 22 is bound as ura; the server error from the block becomes the notice "Cannot
        // start audit server !".
        f.sc->expectMatch("begin VEXA_DT_COUNT; end;")
            .withBind("ura", db::Value::integer(22))
            .fails(6550, "ORA-06550: PLS-00201: identifier 'VEXA_DT_COUNT' must be declared");
        EXPECT_EQ(texts(startSmallJob(f.session, SmallPanel::TableLengths, "SCOTT", {{}, {}, 22, {}}, yes())),
                  QStringList{"Cannot start audit server !"});
    }
}

TEST(SmallJobForcedStop, OwnerQuestionBoundJobAndCommit)
{
    {
        ReplayFixture f;
        f.connect("SCOTT");
        // The row belongs to KALM and the caller is SCOTT, so the stop is refused with the
        // owner-only notice.
        EXPECT_EQ(texts(forceStopSmallJob(f.session, SmallPanel::Cube, "SCOTT", rowOf("12", "KALM"), yes())),
                  QStringList{"Proces lahko prekine samo lastnik!"});
        // A row that was not found ends the stop before any question is asked.
        EXPECT_FALSE(forceStopSmallJob(f.session, SmallPanel::Cube, "SCOTT", JobRow{}, yes()).asked);
        // Answering no leaves asked true and sent false, and nothing reaches the server.
        const JobActionResult no =
            forceStopSmallJob(f.session, SmallPanel::Analysis, "SCOTT", rowOf("12", "SCOTT"),
                              [](const QString&) { return false; });
        EXPECT_TRUE(no.asked);
        EXPECT_FALSE(no.sent);
        EXPECT_TRUE(f.sc->executedSql().isEmpty());
    }
    {
        ReplayFixture f;
        f.connect("SCOTT");
        // The job text "12" is bound as the integer 12; the block first marks the job broken, then
        // removes it.
        f.sc->expect("begin dbms_job.broken(:job,true); dbms_job.remove(:job); end;")
            .withBind("job", db::Value::integer(12))
            .processes(1);
        QStringList asked;
        // The caller "scott" matches the owner "SCOTT", so the owner comparison ignores case.
        const JobActionResult r =
            forceStopSmallJob(f.session, SmallPanel::Analysis, "scott", rowOf("12", "SCOTT"), yes(&asked));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(asked, QStringList{"STOP THE JOB? "});
        EXPECT_EQ(texts(r), QStringList{"JOB STOPPED !"});
        EXPECT_TRUE(f.calls().contains("commit")) << "the removal takes effect only once committed";
    }
    {
        // The monitor passes over a failed stop in silence.
        ReplayFixture f;
        f.connect("SCOTT");
        f.sc->expect("begin dbms_job.broken(:job,true); dbms_job.remove(:job); end;")
            .fails(23421, "ORA-23421: job number 12 is not a job in the job queue");
        // A failed monitor stop returns not ok with no notices at all.
        const JobActionResult r =
            forceStopSmallJob(f.session, SmallPanel::Monitor, "SCOTT", rowOf("12", "SCOTT"), yes());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.notices.empty());
    }
}
