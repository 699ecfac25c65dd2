// The job strip of the lock and audit servers: which statements each server and generation sends, and the
// Start, Stop and forced-stop flows with their checks, confirmation, job log and texts.
#include "core/jobs/JobControl.h"

#include "ReplayFixture.h"
#include "TextsApp.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::jobs;
using vexa::testing::oneColumn;
using vexa::testing::ReplayFixture;

namespace {

// Builds a Confirm callback that gives the same fixed answer every time. The optional pointers are
// captured by value and written through on each call, recording that the dialog was shown and
// whether the flow asked for a reason. The flags they point to must outlive the callback.
Confirm answering(bool yes, const QString& name = QStringLiteral("Novak Ana"),
                  const QString& reason = QStringLiteral("server hangs"), bool* asked = nullptr,
                  bool* reasonAsked = nullptr)
{
    return [=](bool needsReason) {
        if (asked)
            *asked = true;
        if (reasonAsked)
            *reasonAsked = needsReason;
        return Confirmation{yes, name, reason};
    };
}

// Keeps the notices' texts in their original order, so a test compares the whole sequence, order
// included.
QStringList texts(const JobActionResult& r)
{
    QStringList out;
    for (const JobNotice& n : r.notices)
        out << n.text;
    return out;
}

bool sentContaining(const ReplayFixture& f, const QString& part)
{
    // Joins every statement sent on the fixture's session and searches it without regard to case,
    // so one fragment matches wherever and however it was written.
    return f.sc->executedSql().join('\n').contains(part, Qt::CaseInsensitive);
}

} // namespace

TEST(JobStatements, EachServerAndGenerationHasItsOwn)
{
    // Version 18 maps to Classic and 19 to Scheduler.
    EXPECT_EQ(generationFor(18), Generation::Classic);
    EXPECT_EQ(generationFor(19), Generation::Scheduler);
    EXPECT_EQ(generationFor(0), Generation::Classic); // an unknown version is treated as an old one

    // Each of the four server and generation pairs must find its job row by its own pattern and
    // start its own package. Its shutdown block is compared character for character.
    const struct {
        Server server;
        Generation generation;
        const char* jobRowPart;
        const char* startPart;
        const char* shutDown;
    } cases[] = {
        {Server::Lock, Generation::Classic, "upper(what) like '%PCKSEMAPHORSERVER.SERVER%'",
         "dbms_job.submit(job,'begin kalm.pckSemaphorServer.server; end;',sysdate,null);",
         "begin kalm.pckSemaphor.ShutdownSemaphor; end;"},
        {Server::Audit, Generation::Classic, "upper(what) like '%PCKAUDITSERVER.SERVER%'",
         "dbms_job.submit(job,'begin kalm.pckAuditServer.server; end;',sysdate,null);",
         "begin kalm.PCKAUDITKLIENT.SHUTDOWNAUDIT; end;"},
        {Server::Lock, Generation::Scheduler, "where job_name = 'LOCK_JOB' and state = 'RUNNING'",
         "job_action => 'BEGIN KALM.PCKSEMAPHORSERVER.SERVER; END;', comments => 'Job za zaklepanje. Stalno "
         "tece.'",
         "begin kalm.pckSemaphor.ShutdownSemaphor; commit; end;"},
        {Server::Audit, Generation::Scheduler, "where job_name = 'AUDIT_JOB' and state = 'RUNNING'",
         "job_action => 'BEGIN KALM.PCKAUDITSERVER.SERVER; END;', comments => 'Job za AUDIT. Stalno tece.'",
         "begin kalm.PCKAUDITKLIENT.SHUTDOWNAUDIT; end;"},
    };
    for (const auto& c : cases) {
        // The trace tags any failure with the row's job pattern, so the failing pair can be told
        // apart.
        SCOPED_TRACE(c.jobRowPart);
        EXPECT_TRUE(jobRowSql(c.server, c.generation).contains(QLatin1String(c.jobRowPart)));
        EXPECT_TRUE(startBlock(c.server, c.generation).contains(QString::fromUtf8(c.startPart)));
        EXPECT_EQ(shutDownBlock(c.server, c.generation), QLatin1String(c.shutDown));
    }
    // The classic forced stop binds the job number; the scheduler's names its own job only.
    EXPECT_EQ(forcedStopBlock(Server::Lock, Generation::Classic),
              "begin dbms_job.broken(:job,true); commit; dbms_job.remove(:job); commit; end;");
    // The scheduler variant names its job in the text and forces the stop, so it needs no job
    // bind.
    EXPECT_TRUE(forcedStopBlock(Server::Audit, Generation::Scheduler)
                    .contains("dbms_scheduler.stop_job(job_name => 'KALM.AUDIT_JOB', force => true);"));
    // The log row takes the action, the name and the reason as binds. Only the job name is
    // literal.
    EXPECT_TRUE(jobLogSql(Server::Audit).contains("'AUDIT_JOB', SYSDATE, :ACTION, :PRIIMEKINIME, :RAZLOG"));
    // A stopped scheduler job is enabled before it is run, and "already running" then counts as started.
    const QString scheduler = startBlock(Server::Lock, Generation::Scheduler);
    // The enable and run_job searches start from this branch's offset, so they are checked in
    // order within the stopped branch only. The ASSERT stops the test before a missing branch,
    // with offset -1, could make those searches meaningless.
    const qsizetype stopped = scheduler.indexOf("elsif st in ('STOPPED', 'SUCCEEDED', 'DISABLED')");
    ASSERT_GE(stopped, 0);
    EXPECT_LT(scheduler.indexOf("enable(name => 'KALM.LOCK_JOB')", stopped),
              scheduler.indexOf("run_job", stopped));
    // Server error -27478 is given the exception name 'running', which the block can then catch by
    // name.
    EXPECT_TRUE(scheduler.contains("pragma exception_init(running, -27478)"));
}

TEST(JobStart, ChecksConfirmsStartsAndLogs)
{
    enum Start { Ok, Nok, Fails };
    const struct {
        const char* name;
        const char* user;
        // The privilege query is only registered for KALM rows. The "kalm" row passes, and its
        // bind is still "KALM", so the user name is upper-cased before the check.
        int privileges; // -1: the check must not be made
        bool confirm;
        Start start;
        bool logFails;
        // These are the expected result flags. In the log-failure row, ok and sent stay true
        // because the job did start. Only logged turns false, and the server's error text becomes
        // the notice.
        bool ok, asked, sent, logged;
        QStringList notices;
    } cases[] = {
        {"KALM without the privilege",
         "KALM",
         0,
         true,
         Ok,
         false,
         false,
         false,
         false,
         false,
         {"User KALM need EXECUTE ANY PROCEDURE privilegee"}},
        {"KALM with it", "kalm", 1, true, Ok, false, true, true, true, true, {}},
        {"another user skips the check", "SCOTT", -1, true, Ok, false, true, true, true, true, {}},
        {"cancelled", "SCOTT", -1, false, Ok, false, false, true, false, false, {}},
        {"job already there",
         "SCOTT",
         -1,
         true,
         Nok,
         false,
         false,
         true,
         true,
         false,
         {"Cannot start semaphor server !"}},
        {"start block fails",
         "SCOTT",
         -1,
         true,
         Fails,
         false,
         false,
         true,
         true,
         false,
         {"Cannot start semaphor server !"}},
        {"log insert fails",
         "SCOTT",
         -1,
         true,
         Ok,
         true,
         true,
         true,
         true,
         false,
         {"ORA-00942: table or view does not exist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh fixture, so expectations, sent statements and commits never carry
        // over between rows.
        ReplayFixture f;
        f.connect(QString::fromLatin1(c.user));
        if (c.privileges >= 0)
            f.sc->expect(privilegeSql())
                .withBind("upor", db::Value::text("KALM"))
                .returns(oneColumn("STEVILO", {db::Value::integer(c.privileges)}));
        // The start block either fails with a server error or sets its out value REZ. "NOK" plays
        // the case where the job is already there and gives the same notice as a failed block.
        auto& start = f.sc->expect(startBlock(Server::Lock, Generation::Classic));
        if (c.start == Fails)
            start.fails(6550, "ORA-06550: line 5, column 5: PLS-00201");
        else
            start.setsOut("REZ", db::Value::text(c.start == Ok ? "OK" : "NOK"));
        auto& log = f.sc->expect(jobLogSql(Server::Lock))
                        .withBind("ACTION", db::Value::text("START"))
                        .withBind("PRIIMEKINIME", db::Value::text("Novak Ana"));
        if (c.logFails)
            log.fails(942, "ORA-00942: table or view does not exist");
        else
            log.processes(1);

        // The flag starts true, so a flow that shows the dialog must actively clear it. It is only
        // checked when the row expects the dialog.
        bool reasonAsked = true;
        const JobActionResult r =
            startJob(f.session, Server::Lock, Generation::Classic, QString::fromLatin1(c.user),
                     answering(c.confirm, QStringLiteral("Novak Ana"), QString(), nullptr, &reasonAsked));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.asked, c.asked);
        EXPECT_EQ(r.sent, c.sent);
        EXPECT_EQ(r.logged, c.logged);
        EXPECT_EQ(texts(r), c.notices);
        // Any result that is not ok must carry a message.
        EXPECT_EQ(r.ok || !r.message.isEmpty(), true) << "a failure says why";
        if (c.asked) {
            EXPECT_FALSE(reasonAsked) << "Start asks for the name only";
        }
        // The submit is sent only when the row expects it. The log insert is sent only after the
        // start answered OK, and commit follows only a successful log row.
        EXPECT_EQ(sentContaining(f, "dbms_job.submit"), c.sent);
        EXPECT_EQ(sentContaining(f, "JOB_START_LOG"), c.start == Ok && c.sent);
        EXPECT_EQ(f.calls().contains("commit"), c.logged);
    }
}

TEST(JobForcedStop, OnlyTheOwnerAfterConfirmingAndTheOutcomeIsLogged)
{
    JobRow row;
    row.found = true;
    row.job = QStringLiteral("42");
    // The job row is shown and owned by KALM with job number "42". Only KALM may force it down.
    row.user = QStringLiteral("KALM");
    {
        // Nothing shown, nothing to stop; another user is refused before any dialog.
        ReplayFixture f;
        f.connect();
        bool asked = false;
        // A default JobRow counts as nothing shown. The call fails without a notice and without
        // asking.
        const JobActionResult none = forceStopJob(f.session, Server::Lock, Generation::Classic, "KALM",
                                                  JobRow{}, answering(true, "A", "B", &asked));
        EXPECT_FALSE(none.ok);
        EXPECT_TRUE(none.notices.empty());
        const JobActionResult other = forceStopJob(f.session, Server::Lock, Generation::Classic, "SCOTT", row,
                                                   answering(true, "A", "B", &asked));
        // Ownership is checked before the dialog, so the refusal comes without asking and without
        // any statement sent in either call.
        EXPECT_EQ(texts(other), QStringList{"JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"});
        EXPECT_FALSE(asked);
        EXPECT_TRUE(f.sc->executedSql().isEmpty());
    }
    {
        // The job number goes to the server as a bound integer; success is shown, then logged and committed.
        ReplayFixture f;
        f.connect();
        // The job text "42" must arrive as the integer bind 42, not as text in the block.
        f.sc->expect(forcedStopBlock(Server::Lock, Generation::Classic))
            .withBind("job", db::Value::integer(42))
            .processes(1);
        f.sc->expect(jobLogSql(Server::Lock))
            .withBind("ACTION", db::Value::text("STOP JOB"))
            .withBind("RAZLOG", db::Value::text("server hangs"))
            .processes(1);
        bool reasonAsked = false;
        const JobActionResult r =
            forceStopJob(f.session, Server::Lock, Generation::Classic, "kalm", row,
                         answering(true, "Novak Ana", "server hangs", nullptr, &reasonAsked));
        EXPECT_TRUE(r.ok);
        // The forced stop requests a reason, unlike Start.
        EXPECT_TRUE(reasonAsked);
        EXPECT_TRUE(r.logged);
        EXPECT_EQ(texts(r), QStringList{"JOB IS STOPPED !"});
        EXPECT_EQ(r.notices.front().kind, JobNotice::Kind::Information);
        // On success the notice is informational, and rereadJob tells the caller to read the job
        // row again.
        EXPECT_TRUE(r.rereadJob);
    }
    {
        // A refused stop shows the server's words and then says the job is still going down; no log row.
        ReplayFixture f;
        f.connect();
        // The scheduler stop fails with ORA-27366. The notices are the server's text followed by
        // the still-going-down message, and no log row is written.
        f.sc->expect(forcedStopBlock(Server::Audit, Generation::Scheduler))
            .fails(27366, "ORA-27366: job \"KALM\".\"AUDIT_JOB\" is not running");
        JobRow scheduler = row;
        // A scheduler row carries the job name in place of a number.
        scheduler.job = QStringLiteral("AUDIT_JOB");
        const JobActionResult r =
            forceStopJob(f.session, Server::Audit, Generation::Scheduler, "KALM", scheduler, answering(true));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(texts(r), QStringList({"ORA-27366: job \"KALM\".\"AUDIT_JOB\" is not running",
                                         "JOB SE UGAŠA. POČAKAJ IN OSVEŽI PODATKE..."}));
        EXPECT_FALSE(sentContaining(f, "JOB_START_LOG"));
    }
    {
        // A reason is required: an answer without one sends nothing.
        ReplayFixture f;
        f.connect();
        // A reason of only a space counts as none. The dialog was shown, but no statement is sent.
        const JobActionResult r = forceStopJob(f.session, Server::Lock, Generation::Classic, "KALM", row,
                                               answering(true, "Novak Ana", " "));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.asked);
        EXPECT_TRUE(f.sc->executedSql().isEmpty());
    }
}

TEST(JobShutDown, AsksTheServerToEndAndLogsOnlyWhenItWasAsked)
{
    {
        ReplayFixture f;
        f.connect();
        // The scheduler lock shutdown carries its own commit, and a successful shutdown is logged
        // with action STOP and leaves no notices.
        f.sc->expect("begin kalm.pckSemaphor.ShutdownSemaphor; commit; end;").processes(1);
        f.sc->expect(jobLogSql(Server::Lock)).withBind("ACTION", db::Value::text("STOP")).processes(1);
        const JobActionResult r =
            shutDownJob(f.session, Server::Lock, Generation::Scheduler, answering(true));
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.logged);
        EXPECT_TRUE(r.notices.empty());
    }
    {
        ReplayFixture f;
        f.connect();
        // A failed classic audit shutdown gives the audit-specific notice and writes no log row.
        f.sc->expect("begin kalm.PCKAUDITKLIENT.SHUTDOWNAUDIT; end;").fails(6550, "ORA-06550: PLS-00201");
        const JobActionResult r = shutDownJob(f.session, Server::Audit, Generation::Classic, answering(true));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(texts(r), QStringList{"Cannot stop audit server !"});
        EXPECT_FALSE(sentContaining(f, "JOB_START_LOG"));
    }
}

TEST(JobTexts, SlovenianPerServer)
{
    test::TextsApp app;
    // Every expected text below is in Slovenian, so the test stops if that language cannot be
    // loaded.
    ASSERT_TRUE(app.slovenian());
    ReplayFixture f;
    f.connect();
    f.sc->expect(startBlock(Server::Audit, Generation::Classic)).setsOut("REZ", db::Value::text("NOK"));
    // The privilege count is 1, so KALM passes the check and reaches the start block, which
    // answers NOK.
    f.sc->expect(privilegeSql()).returns(oneColumn("STEVILO", {db::Value::integer(1)}));
    EXPECT_EQ(texts(startJob(f.session, Server::Audit, Generation::Classic, "KALM", answering(true))),
              QStringList{"AUDIT zagon NEUSPEŠEN !"});
    JobRow row;
    row.found = true;
    row.job = QStringLiteral("7");
    row.user = QStringLiteral("KALM");
    // The ownership refusal is also given in Slovenian, for a non-owner on the lock server.
    EXPECT_EQ(
        texts(forceStopJob(f.session, Server::Lock, Generation::Classic, "SCOTT", row, answering(true))),
        QStringList{"PROCESS LAHKO USTAVI SAMO UPORABNIK, KI GA JE KREIRAL !"});
    // The audit server's forced stop succeeds and is logged, giving the audit server's own
    // Slovenian success text for the same row.
    f.sc->expect(forcedStopBlock(Server::Audit, Generation::Classic)).processes(1);
    f.sc->expect(jobLogSql(Server::Audit)).processes(1);
    EXPECT_EQ(
        texts(forceStopJob(f.session, Server::Audit, Generation::Classic, "KALM", row, answering(true))),
        QStringList{"PROCES USTAVLJEN!"});
    // Switches the texts back to English so later tests in the process see the English wording.
    app.english();
}
