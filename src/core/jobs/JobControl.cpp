/*
 * Starts, shuts down and force-stops the database job of the lock server or the audit server, for
 * two Oracle generations: the classic dbms_job queue and the scheduler. Each public action runs
 * check, question and action through confirmedAction. The check refuses before anyone is asked,
 * the Confirm callback collects a name and a reason, and the carryOut function runs the PL/SQL
 * block built here. On success it writes a row to KALM.JOB_START_LOG. A result carries a message
 * and notices for the panel, plus flags for whether the action was sent and logged and whether the
 * job row must be read again.
 */
#include "core/jobs/JobControl.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::jobs {

namespace {

QString tr(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("vexa::jobs", text, disambiguation);
}

bool isLock(Server server)
{
    return server == Server::Lock;
}

// The scheduler job's name without and with its owner.
QString jobName(Server server)
{
    return isLock(server) ? QStringLiteral("LOCK_JOB") : QStringLiteral("AUDIT_JOB");
}

QString startFailedText(Server server)
{
    return isLock(server) ? tr("Cannot start semaphor server !", "lock")
                          : tr("Cannot start audit server !", "audit");
}

QString shutDownFailedText(Server server)
{
    return isLock(server) ? tr("Cannot stop semaphor server !", "lock")
                          : tr("Cannot stop audit server !", "audit");
}

QString forcedStopDoneText(Server server)
{
    return isLock(server) ? tr("JOB IS STOPPED !", "lock") : tr("JOB JE UGASNJEN!", "audit");
}

QString forcedStopFailedText()
{
    return tr("JOB SE UGAŠA. POČAKAJ IN OSVEŽI PODATKE...");
}

void addNotice(JobActionResult& r, JobNotice::Kind kind, const QString& text)
{
    r.notices.push_back({kind, text});
}

// The result of an action that stops with `text` shown as an error.
JobActionResult refused(const QString& text)
{
    // A refusal sets both the message and an error notice, unlike an unconfirmed answer, which
    // sets only the message.
    JobActionResult r;
    r.message = text;
    addNotice(r, JobNotice::Kind::Error, text);
    return r;
}

// An answer without the fields the action needs counts as no.
bool complete(const Confirmation& answer, bool needsReason)
{
    // A name is always needed, and a reason only for shutdown and forced stop; blank text counts
    // as missing.
    return answer.confirmed && !answer.name.trimmed().isEmpty() &&
           (!needsReason || !answer.reason.trimmed().isEmpty());
}

// Marks the action as sent, or says why it may not be: an answer without the fields it needs.
bool beginAction(JobActionResult& r, const Confirmation& answer, bool needsReason)
{
    if (!complete(answer, needsReason)) {
        r.message = tr("The action was not confirmed.");
        return false;
    }
    // sent and rereadJob are set before the action runs, so a failed action still reports that it
    // was sent and asks for the job to be read again.
    r.sent = true;
    r.rereadJob = true;
    return true;
}

// The job log records who did what and why. Its failure is shown but never undoes the action.
void writeJobLog(db::Session& session, Server server, const QString& action, const Confirmation& answer,
                 JobActionResult& r)
{
    try {
        db::Statement st(session);
        st.setSql(jobLogSql(server));
        st.bind(QStringLiteral("ACTION"), db::Value::text(action));
        st.bind(QStringLiteral("PRIIMEKINIME"), db::Value::text(answer.name));
        st.bind(QStringLiteral("RAZLOG"), db::Value::text(answer.reason));
        st.execute();
        session.commit();
        // logged is set only once the insert is committed; the ok set by the caller stays as it is
        // either way.
        r.logged = true;
    } catch (const db::OraError& e) {
        addNotice(r, JobNotice::Kind::Error, e.message());
    }
}

} // namespace

Generation generationFor(int oracleMajorVersion)
{
    // Version 19 and later use the scheduler, and 18 or earlier use dba_jobs: generationFor(18) is
    // Classic.
    return oracleMajorVersion > 18 ? Generation::Scheduler : Generation::Classic;
}

QString jobRowSql(Server server, Generation generation)
{
    // The scheduler query lists the job only while it is RUNNING, so a stopped job shows as no
    // row.
    if (generation == Generation::Scheduler)
        return QStringLiteral(
                   "select job_name, owner, last_start_date, state, job_action, failure_count from "
                   "all_scheduler_jobs where job_name = '%1' and state = 'RUNNING'")
            .arg(jobName(server));
    // "%%1%" becomes "%PCKAUDITSERVER.SERVER%": arg replaces %1 and leaves the other percent signs
    // as like wildcards.
    return QStringLiteral(
               "select job,log_user,next_date,broken,what,failures  from dba_jobs where upper(what) "
               "like '%%1%'")
        .arg(isLock(server) ? QStringLiteral("PCKSEMAPHORSERVER.SERVER")
                            : QStringLiteral("PCKAUDITSERVER.SERVER"));
}

QString startBlock(Server server, Generation generation)
{
    // Classic: the job is submitted only when no job's text already names the server procedure,
    // and NOK comes back otherwise. The job is set to run at once with no interval, and the block
    // commits so that the queue can pick it up.
    if (generation == Generation::Classic) {
        const QString call = isLock(server) ? QStringLiteral("PCKSEMAPHORSERVER.SERVER")
                                            : QStringLiteral("PCKAUDITSERVER.SERVER");
        const QString procedure = isLock(server) ? QStringLiteral("kalm.pckSemaphorServer.server")
                                                 : QStringLiteral("kalm.pckAuditServer.server");
        return QStringLiteral("declare\n"
                              "  n number;\n"
                              "  job binary_integer;\n"
                              "begin\n"
                              "  select count(*) into n from all_jobs where upper(what) like '%%1%';\n"
                              "  if n > 0 then\n"
                              "    :rez := 'NOK';\n"
                              "  else\n"
                              "    dbms_job.submit(job,'begin %2; end;',sysdate,null);\n"
                              "    commit;\n"
                              "    :rez := 'OK';\n"
                              "  end if;\n"
                              "end;")
            .arg(call, procedure);
    }
    // Scheduler: a missing job is created with its attributes and enabled, and a STOPPED,
    // SUCCEEDED or DISABLED one is enabled and run again. Any other state, such as RUNNING, gives
    // NOK. The state is looked up by the bare name, while creation uses KALM.name.
    const QString name = jobName(server);
    const QString full = QStringLiteral("KALM.") + name;
    const QString action = isLock(server) ? QStringLiteral("BEGIN KALM.PCKSEMAPHORSERVER.SERVER; END;")
                                          : QStringLiteral("BEGIN KALM.PCKAUDITSERVER.SERVER; END;");
    const QString comment = isLock(server) ? QStringLiteral("Job za zaklepanje. Stalno tece.")
                                           : QStringLiteral("Job za AUDIT. Stalno tece.");
    // A stopped job is enabled before it is run: enabling a job whose start lies behind it starts it at once,
    // and run_job then finds it running (ORA-27478), which is what was asked for.
    return QStringLiteral(
               "declare\n"
               "  st varchar2(30);\n"
               "  running exception;\n"
               "  pragma exception_init(running, -27478);\n"
               "begin\n"
               "  select max(state) into st from all_scheduler_jobs where job_name = '%1';\n"
               "  if st is null then\n"
               "    sys.dbms_scheduler.create_job(job_name => '%2', start_date => sysdate, "
               "repeat_interval => null, end_date => null, job_class => 'DEFAULT_JOB_CLASS', "
               "job_type => 'PLSQL_BLOCK', job_action => '%3', comments => '%4');\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'RESTARTABLE', value => "
               "true);\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'LOGGING_LEVEL', "
               "value => sys.dbms_scheduler.logging_runs);\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'MAX_FAILURES', value => "
               "10);\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'AUTO_DROP', value => "
               "false);\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'RESTART_ON_RECOVERY', "
               "value => true);\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'RESTART_ON_FAILURE', "
               "value => false);\n"
               "    sys.dbms_scheduler.set_attribute(name => '%2', attribute => 'STOP_ON_WINDOW_CLOSE', "
               "value => false);\n"
               "    sys.dbms_scheduler.enable(name => '%2');\n"
               "    :rez := 'OK';\n"
               "  elsif st in ('STOPPED', 'SUCCEEDED', 'DISABLED') then\n"
               "    sys.dbms_scheduler.enable(name => '%2');\n"
               "    begin\n"
               "      dbms_scheduler.run_job(job_name => '%2', use_current_session => false);\n"
               "    exception\n"
               "      when running then null;\n"
               "    end;\n"
               "    :rez := 'OK';\n"
               "  else\n"
               "    :rez := 'NOK';\n"
               "  end if;\n"
               "end;")
        .arg(name, full, action, comment);
}

QString shutDownBlock(Server server, Generation generation)
{
    // The audit server shuts down with the same call in both generations; only the lock server's
    // scheduler block commits after its call.
    if (!isLock(server))
        return QStringLiteral("begin kalm.PCKAUDITKLIENT.SHUTDOWNAUDIT; end;");
    return generation == Generation::Scheduler
               ? QStringLiteral("begin kalm.pckSemaphor.ShutdownSemaphor; commit; end;")
               : QStringLiteral("begin kalm.pckSemaphor.ShutdownSemaphor; end;");
}

QString forcedStopBlock(Server server, Generation generation)
{
    // Classic binds :job to the job number. The job is marked broken and committed, then removed
    // and committed.
    if (generation == Generation::Classic)
        return QStringLiteral(
            "begin dbms_job.broken(:job,true); commit; dbms_job.remove(:job); commit; end;");
    const QString name = jobName(server);
    // The scheduler block stops and disables the job only while it is RUNNING; otherwise it does
    // nothing and still succeeds.
    return QStringLiteral(
               "declare\n"
               "  n number;\n"
               "begin\n"
               "  select count(*) into n from all_scheduler_jobs where job_name = '%1' and state = "
               "'RUNNING';\n"
               "  if n > 0 then\n"
               "    dbms_scheduler.stop_job(job_name => 'KALM.%1', force => true);\n"
               "    dbms_scheduler.disable(name => 'KALM.%1');\n"
               "    commit;\n"
               "  end if;\n"
               "end;")
        .arg(name);
}

QString jobLogSql(Server server)
{
    // The job name is written into the text, while the action, name and reason are bound.
    return QStringLiteral(
               "INSERT INTO KALM.JOB_START_LOG (LOG_ID, JOB_NAME, JOB_DATE, JOB_ACTION, ACTOR_NAME, "
               "JOB_INFO) VALUES (kalm.getsequence('JOB_START_LOG'), '%1', SYSDATE, :ACTION, "
               ":PRIIMEKINIME, :RAZLOG)")
        .arg(jobName(server));
}

QString privilegeSql()
{
    return QStringLiteral("select count(*) stevilo from dba_sys_privs where grantee= :upor  and "
                          "privilege='EXECUTE ANY PROCEDURE'");
}

JobRow readJobRow(db::Session& session, Server server, Generation generation)
{
    db::Query q(session);
    q.setSql(jobRowSql(server, generation));
    q.open();
    JobRow row;
    if (q.eof())
        return row;
    row.found = true;
    // The columns follow jobRowSql. In the classic query the third and fourth columns are
    // next_date and broken, so startDate and state hold those values. Only the first row is read.
    row.job = q.value(0).toString();
    row.user = q.value(1).toString();
    row.startDate = q.value(2).toString();
    row.state = q.value(3).toString();
    row.action = q.value(4).toString();
    return row;
}

bool mayStartJobs(db::Session& session, const QString& connectedUser)
{
    // Only the KALM user is checked for EXECUTE ANY PROCEDURE, looked up by its upper-case name;
    // every other user may start jobs.
    if (connectedUser.compare(QLatin1String("KALM"), Qt::CaseInsensitive) != 0)
        return true;
    db::Query q(session);
    q.setSql(privilegeSql());
    q.bind(QStringLiteral("upor"), db::Value::text(connectedUser.toUpper()));
    q.open();
    return !q.eof() && q.value(0).toInt() > 0;
}

JobActionResult checkStart(db::Session& session, const QString& connectedUser)
{
    try {
        if (!mayStartJobs(session, connectedUser))
            return refused(tr("User %1 need EXECUTE ANY PROCEDURE privilegee").arg(connectedUser));
    } catch (const db::OraError& e) {
        return refused(e.message());
    }
    JobActionResult r;
    r.ok = true;
    return r;
}

JobActionResult carryOutStart(db::Session& session, Server server, Generation generation,
                              const Confirmation& answer)
{
    JobActionResult r;
    if (!beginAction(r, answer, false))
        return r;
    QString rez;
    try {
        db::Statement st(session);
        st.setSql(startBlock(server, generation));
        st.declareVariable(QStringLiteral("rez"), db::BindType::Text, db::BindDirection::Out);
        st.execute();
        rez = st.variable(QStringLiteral("rez")).toString();
    } catch (const db::OraError&) {
        // The server's own words add nothing for the person at the panel: the job did not start.
        rez.clear();
    }
    // A block that ended in NOK and one that threw both leave rez other than OK, and both give the
    // same start-failed message.
    if (rez != QLatin1String("OK")) {
        r.message = startFailedText(server);
        addNotice(r, JobNotice::Kind::Error, r.message);
        return r;
    }
    r.ok = true;
    // The log is written only after a successful action; a failure to log adds a notice but leaves
    // ok true.
    writeJobLog(session, server, QStringLiteral("START"), answer, r);
    return r;
}

JobActionResult carryOutShutDown(db::Session& session, Server server, Generation generation,
                                 const Confirmation& answer)
{
    JobActionResult r;
    if (!beginAction(r, answer, true))
        return r;
    try {
        db::Statement st(session);
        st.setSql(shutDownBlock(server, generation));
        st.execute();
    } catch (const db::OraError&) {
        // Any server error becomes the fixed shutdown-failed text.
        r.message = shutDownFailedText(server);
        addNotice(r, JobNotice::Kind::Error, r.message);
        return r;
    }
    r.ok = true;
    writeJobLog(session, server, QStringLiteral("STOP"), answer, r);
    return r;
}

JobActionResult checkForcedStop(Generation generation, const QString& connectedUser, const JobRow& row)
{
    JobActionResult r;
    // Without a shown job the action stops with a message only, without an error notice.
    if (!row.found || row.job.trimmed().isEmpty()) {
        r.message = tr("No job is shown.");
        return r;
    }
    // Only the job's own user, compared without case, may force the job to stop.
    if (connectedUser.compare(row.user, Qt::CaseInsensitive) != 0)
        return refused(tr("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"));
    bool number = true;
    row.job.trimmed().toLongLong(&number);
    // Classic needs the job as a number to bind it to :job. Scheduler jobs go by name, so the text
    // is not checked there.
    if (generation == Generation::Classic && !number)
        return refused(tr("The job %1 is no job number.").arg(row.job));
    r.ok = true;
    return r;
}

JobActionResult carryOutForcedStop(db::Session& session, Server server, Generation generation,
                                   const JobRow& row, const Confirmation& answer)
{
    JobActionResult r;
    if (!beginAction(r, answer, true))
        return r;
    try {
        db::Statement st(session);
        st.setSql(forcedStopBlock(server, generation));
        if (generation == Generation::Classic)
            st.bind(QStringLiteral("job"), db::Value::integer(row.job.trimmed().toLongLong()));
        st.execute();
    } catch (const db::OraError& e) {
        // The server's message is shown first, then the note to wait and refresh.
        r.message = e.message();
        addNotice(r, JobNotice::Kind::Error, e.message());
        addNotice(r, JobNotice::Kind::Error, forcedStopFailedText());
        return r;
    }
    r.ok = true;
    addNotice(r, JobNotice::Kind::Information, forcedStopDoneText(server));
    writeJobLog(session, server, QStringLiteral("STOP JOB"), answer, r);
    return r;
}

namespace {

// The check, the question, the action: `asked` is set once the question was put.
JobActionResult confirmedAction(JobActionResult checked, const Confirm& confirm, bool needsReason,
                                const std::function<JobActionResult(const Confirmation&)>& action)
{
    if (!checked.ok)
        return checked;
    // With no callback the action gets a default-constructed answer and decides on it through
    // complete().
    const Confirmation answer = confirm ? confirm(needsReason) : Confirmation{};
    JobActionResult r = action(answer);
    // asked is set only here, after the check has passed, so a refused check returns with asked
    // false and nobody was asked.
    r.asked = true;
    return r;
}

} // namespace

JobActionResult startJob(db::Session& session, Server server, Generation generation,
                         const QString& connectedUser, const Confirm& confirm)
{
    return confirmedAction(checkStart(session, connectedUser), confirm, false, [&](const Confirmation& a) {
        return carryOutStart(session, server, generation, a);
    });
}

JobActionResult shutDownJob(db::Session& session, Server server, Generation generation,
                            const Confirm& confirm)
{
    // Shutting down has no check of its own, so it starts from an ok result and always asks.
    JobActionResult ok;
    ok.ok = true;
    return confirmedAction(ok, confirm, true, [&](const Confirmation& a) {
        return carryOutShutDown(session, server, generation, a);
    });
}

JobActionResult forceStopJob(db::Session& session, Server server, Generation generation,
                             const QString& connectedUser, const JobRow& row, const Confirm& confirm)
{
    return confirmedAction(
        checkForcedStop(generation, connectedUser, row), confirm, true,
        [&](const Confirmation& a) { return carryOutForcedStop(session, server, generation, row, a); });
}

} // namespace vexa::jobs
