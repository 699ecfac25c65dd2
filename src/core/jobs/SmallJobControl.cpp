/*
 * Starts and stops the server jobs behind the four small panels (cube, analysis, table lengths,
 * monitor) through the dbms_job package. Each panel gets its texts from textsOf and its job query
 * from smallJobRowSql, and readSmallJobRow turns the first matching job into a JobRow. Starting
 * and stopping are each split into a check step, an optional Yes/No through the Ask callback, and
 * a carry-out step. startSmallJob and forceStopSmallJob chain these steps in that order. Results
 * come back as a JobActionResult carrying the message and the notices to show, with database
 * errors caught and turned into texts.
 */
#include "core/jobs/SmallJobControl.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/jobs/SmallJobs.h"

#include <QCoreApplication>

namespace vexa::jobs {

namespace {

QString tr(const char* text, const char* disambiguation = nullptr)
{
    // The disambiguation lets the same English text be translated differently per panel, as the
    // stop texts are.
    return QCoreApplication::translate("vexa::jobs", text, disambiguation);
}

// The texts of a panel; the cube and monitor panels speak Slovenian only.
struct PanelTexts {
    // textsOf fills the fields in this order. An empty text means the panel shows nothing at that
    // step.
    QString noPrivilege, startQuestion, startFailed, alreadyRunning, owner, stopQuestion, stopDone,
        stopFailed;
};

PanelTexts textsOf(SmallPanel panel, const QString& user)
{
    // Monitor leaves the switch and takes the texts after it. Only Analysis and TableLengths put
    // the user's name into the privilege text.
    switch (panel) {
    case SmallPanel::Cube:
        return {QStringLiteral("NIMATE DOVOLJENJA ZA ZAGON KOCKA STREŽNIKA"),
                QStringLiteral("POTRDI ZAGON KOCKA STREŽNIKA !"),
                QStringLiteral("NEUSPEŠEN ZAGON KOCKA STREŽNIKA"),
                QStringLiteral("NEUPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!"),
                QStringLiteral("Proces lahko prekine samo lastnik!"),
                QStringLiteral("Zaustavljate proces?"),
                QStringLiteral("Uspešno ustavljen proces"),
                QStringLiteral("Neuspešno ustavljen proces")};
    case SmallPanel::Analysis:
        return {tr("User %1 need EXECUTE ANY PROCEDURE privilegee").arg(user),
                QStringLiteral("POTRDI ZAGON VEXA_ANALYZE !"),
                tr("Cannot start audit server !", "audit"),
                tr("Cannot start audit server !", "audit"),
                tr("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"),
                tr("STOP THE JOB? ", "analysis"),
                tr("JOB STOPPED !", "analysis"),
                tr("JOB IS NOT STOPED !", "analysis")};
    case SmallPanel::TableLengths:
        // This panel's start texts stay English in both languages.
        return {QStringLiteral("User %1 need EXECUTE ANY PROCEDURE privilegee").arg(user),
                tr("Starting Job?", "table lengths"),
                QStringLiteral("Cannot start audit server !"),
                QStringLiteral("Cannot start audit server !"),
                tr("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"),
                tr("STOP THE JOB? ", "table lengths"),
                QString(),
                QString()};
    case SmallPanel::Monitor:
        break;
    }
    // The monitor's start question is empty, so startSmallJob starts it without asking. Its stop
    // texts are empty too, so a stop adds no notice.
    return {QStringLiteral("Nimate pravice da zaženete opravilo: EXECUTE ANY PROCEDURE"),
            QString(),
            QStringLiteral("Opravilo ni zagnano!"),
            QStringLiteral("Opravilo ni zagnano!"),
            QStringLiteral("Prijavite se kot uporabnik, ki je zagnal proces!"),
            QStringLiteral("Ali res ustavljate opravilo?"),
            QString(),
            QString()};
}

JobActionResult refusedWith(const QString& text)
{
    JobActionResult r;
    // The text serves both as the result's message and as one error notice.
    r.message = text;
    r.notices.push_back({JobNotice::Kind::Error, text});
    return r;
}

// The submit block of the panels whose job takes no argument: 'NOK' when such a job exists already.
QString submitBlock(const QString& mark, const QString& call, const QString& nextDate,
                    const QString& interval)
{
    // QString::arg fills %1 to %4, so %1 sits inside the like pattern: the mark VEXA_DT gives like
    // '%VEXA_DT%'. The call and the interval are placed inside quotes. nextDate is placed unquoted
    // as an expression, so it may carry a bind of its own, such as :ura.
    return QStringLiteral("declare\n"
                          "  n number;\n"
                          "  j binary_integer;\n"
                          "begin\n"
                          "  select count(*) into n from all_jobs where upper(what) like '%%1%';\n"
                          "  if n > 0 then\n"
                          "    :rez := 'NOK';\n"
                          "  else\n"
                          "    dbms_job.submit(j, '%2', %3, '%4');\n"
                          "    commit;\n"
                          "    :rez := 'OK';\n"
                          "  end if;\n"
                          "end;")
        .arg(mark, call, nextDate, interval);
}

} // namespace

QString smallJobRowSql(SmallPanel panel)
{
    // Cube and Analysis look in dba_jobs and the other two panels in all_jobs. Cube selects every
    // column; the others select a fixed list.
    switch (panel) {
    case SmallPanel::Cube:
        return QStringLiteral("select * from dba_jobs where upper(what) like '%FILL_ETL_MDW%'");
    case SmallPanel::Analysis:
        return QStringLiteral(
            "select job,log_user,last_date,next_date,broken,what,failures,total_time from dba_jobs "
            "where upper(what) like '%VEXA_ANALYZE%'");
    case SmallPanel::TableLengths:
        return QStringLiteral(
            "select job,log_user,last_date,next_date,broken,what,failures,total_time from all_jobs "
            "where upper(what) like '%VEXA_DT%'");
    case SmallPanel::Monitor:
        break;
    }
    return QStringLiteral(
        "select job,log_user,last_date,next_date,broken,what,failures,total_time from all_jobs "
        "where upper(what) like '%VEXA_MON%'");
}

JobRow readSmallJobRow(db::Session& session, SmallPanel panel)
{
    db::Query q(session);
    q.setSql(smallJobRowSql(panel));
    q.open();
    JobRow row;
    // With no matching job, found stays false and every text stays empty. With several matches,
    // only the first row is read.
    if (q.eof())
        return row;
    row.found = true;
    row.job = q.field(QStringLiteral("JOB")).toString();
    row.user = q.field(QStringLiteral("LOG_USER")).toString();
    row.startDate = q.field(QStringLiteral("NEXT_DATE")).toString();
    row.state = q.field(QStringLiteral("BROKEN")).toString();
    row.action = q.field(QStringLiteral("WHAT")).toString();
    // LAST_DATE is read only when the result carries that column.
    if (q.fieldIndex(QStringLiteral("LAST_DATE")) >= 0)
        row.lastDate = q.field(QStringLiteral("LAST_DATE")).toString();
    return row;
}

QString cubeStartBlock()
{
    // The company is bound, then each of its quotes is doubled before it joins the job's call
    // text, so O'X becomes kalm.FILL_ETL_MDW('O''X', 'TRUE'). Datum must match DD.MM.YYYY HH24:MI.
    // The job first runs at that time, and its interval sets each following run to the next
    // midnight. nJob receives the job's number.
    return QStringLiteral(
        "declare\n"
        "  n number;\n"
        "  j binary_integer;\n"
        "begin\n"
        "  select count(*) into n from dba_jobs where upper(what) like '%FILL_ETL_MDW%';\n"
        "  if n > 0 then\n"
        "    :rez := 'NOK';\n"
        "  else\n"
        "    sys.dbms_job.submit(job => j, what => 'begin "
        "kalm.FILL_ETL_MDW('''||replace(:Podjetje,'''','''''')||"
        "''', ''TRUE''); end;', next_date => to_date(:Datum,'DD.MM.YYYY HH24:MI'), interval => "
        "'TRUNC(SYSDATE+1)', no_parse => false);\n"
        "    commit;\n"
        "    :nJob := j;\n"
        "    :rez := 'OK';\n"
        "  end if;\n"
        "end;");
}

QString smallQuestion(SmallPanel panel, bool start)
{
    // No user is needed here, because the questions never contain the user's name.
    const PanelTexts texts = textsOf(panel, QString());
    return start ? texts.startQuestion : texts.stopQuestion;
}

JobActionResult checkSmallStart(db::Session& session, SmallPanel panel, const QString& connectedUser,
                                const SmallStart& input)
{
    const PanelTexts texts = textsOf(panel, connectedUser);
    // What the panel's boxes hold is checked before anything is sent.
    if (panel == SmallPanel::Cube) {
        if (input.company.trimmed().isEmpty())
            return refusedWith(texts.startFailed);
        // A first-run text the date parser refuses is reported with the text as typed.
        if (!parseBoxDateTime(input.firstRun))
            return refusedWith(QStringLiteral("Napačen datum ! (%1)").arg(input.firstRun));
    }
    if (panel == SmallPanel::TableLengths && (input.startHour < 0 || input.startHour > 23))
        return refusedWith(texts.startFailed);
    try {
        // mayStartJobs queries the server, so a failure there comes back as a refusal carrying the
        // database message, not as a throw.
        if (!mayStartJobs(session, connectedUser))
            return refusedWith(texts.noPrivilege);
    } catch (const db::OraError& e) {
        return refusedWith(e.message());
    }
    JobActionResult r;
    r.ok = true;
    return r;
}

JobActionResult carryOutSmallStart(db::Session& session, SmallPanel panel, const SmallStart& input)
{
    const PanelTexts texts = textsOf(panel, QString());
    JobActionResult r;
    // Checked again here because this step can be called without startSmallJob.
    if (panel == SmallPanel::Monitor && !input.serverNow.isValid())
        return refusedWith(texts.startFailed);
    // sent and rereadJob are set before the block runs, so they hold even when it fails, and the
    // panel rereads the job either way.
    r.sent = true;
    r.rereadJob = true;
    QString rez;
    try {
        db::Statement st(session);
        switch (panel) {
        case SmallPanel::Cube:
            st.setSql(cubeStartBlock());
            st.bind(QStringLiteral("Podjetje"), db::Value::text(input.company.trimmed()));
            st.bind(QStringLiteral("Datum"), db::Value::text(input.firstRun.trimmed()));
            st.declareVariable(QStringLiteral("nJob"), db::BindType::Integer, db::BindDirection::Out);
            break;
        case SmallPanel::Analysis:
            st.setSql(submitBlock(QStringLiteral("VEXA_ANALYZE"),
                                  QStringLiteral("begin VEXA_UTIL.VEXA_ANALYZE; end;"),
                                  QStringLiteral("sysdate"), QStringLiteral("SYSDATE+1")));
            break;
        case SmallPanel::TableLengths:
            st.setSql(submitBlock(QStringLiteral("VEXA_DT"), QStringLiteral("begin VEXA_DT_COUNT; end;"),
                                  QStringLiteral("trunc(sysdate) + :ura/24"), QStringLiteral("sysdate+1")));
            st.bind(QStringLiteral("ura"), db::Value::integer(input.startHour));
            break;
        case SmallPanel::Monitor:
            st.setSql(submitBlock(QStringLiteral("VEXA_MON"),
                                  QStringLiteral("begin VEXA_UTIL.VEXA_MONITOR; end;"),
                                  QStringLiteral("to_date (:startnaUra,'DD.MM.YYYY HH24:MI')"),
                                  QStringLiteral("sysdate+1/(24*12)")));
            // The monitor's first run is derived from serverNow and bound as text for to_date.
            st.bind(QStringLiteral("startnaUra"),
                    db::Value::text(monitorStartText(monitorFirstRun(input.serverNow))));
            break;
        }
        st.declareVariable(QStringLiteral("rez"), db::BindType::Text, db::BindDirection::Out);
        st.execute();
        rez = st.variable(QStringLiteral("rez")).toString();
    } catch (const db::OraError& e) {
        // Every panel gets its start-failed text, and only Cube adds the server's own message as a
        // second notice.
        r.message = texts.startFailed;
        r.notices.push_back({JobNotice::Kind::Error, texts.startFailed});
        if (panel == SmallPanel::Cube)
            r.notices.push_back({JobNotice::Kind::Error, e.message()});
        return r;
    }
    // Any answer other than OK, NOK included, is shown as the job already running.
    if (rez != QLatin1String("OK")) {
        r.message = texts.alreadyRunning;
        r.notices.push_back({JobNotice::Kind::Error, texts.alreadyRunning});
        return r;
    }
    r.ok = true;
    return r;
}

JobActionResult startSmallJob(db::Session& session, SmallPanel panel, const QString& connectedUser,
                              const SmallStart& input, const Ask& ask)
{
    // Checked first, so a monitor start without a server time sends no privilege query.
    if (panel == SmallPanel::Monitor && !input.serverNow.isValid())
        return refusedWith(textsOf(panel, connectedUser).startFailed);
    JobActionResult r = checkSmallStart(session, panel, connectedUser, input);
    if (!r.ok)
        return r;
    const QString question = smallQuestion(panel, true);
    // An empty question, as for Monitor, skips the Yes/No. A missing ask callback counts as No.
    if (!question.isEmpty()) {
        if (!ask || !ask(question)) {
            JobActionResult no;
            no.asked = true;
            no.message = tr("The action was not confirmed.");
            return no;
        }
    }
    r = carryOutSmallStart(session, panel, input);
    // asked is true only when a question was actually put.
    r.asked = !question.isEmpty();
    return r;
}

JobActionResult checkSmallForcedStop(SmallPanel panel, const QString& connectedUser, const JobRow& row)
{
    const PanelTexts texts = textsOf(panel, connectedUser);
    JobActionResult r;
    // The checks run in order: a job is shown, the connected user is its owner (compared without
    // case), and the job is a number.
    if (!row.found || row.job.trimmed().isEmpty()) {
        r.message = tr("No job is shown.");
        return r;
    }
    if (connectedUser.compare(row.user, Qt::CaseInsensitive) != 0)
        return refusedWith(texts.owner);
    bool number = false;
    row.job.trimmed().toLongLong(&number);
    if (!number)
        return refusedWith(tr("The job %1 is no job number.").arg(row.job));
    r.ok = true;
    return r;
}

JobActionResult carryOutSmallForcedStop(db::Session& session, SmallPanel panel, const JobRow& row)
{
    const PanelTexts texts = textsOf(panel, QString());
    JobActionResult r;
    bool number = false;
    // The number is parsed again because this step may be called on its own.
    const qint64 job = row.job.trimmed().toLongLong(&number);
    if (!number)
        return refusedWith(tr("The job %1 is no job number.").arg(row.job));
    r.sent = true;
    r.rereadJob = true;
    try {
        db::Statement st(session);
        // The job is marked broken and then removed in one block, followed by a commit.
        st.setSql(QStringLiteral("begin dbms_job.broken(:job,true); dbms_job.remove(:job); end;"));
        st.bind(QStringLiteral("job"), db::Value::integer(job));
        st.execute();
        session.commit();
    } catch (const db::OraError& e) {
        r.message = e.message();
        // The table-length and monitor panels pass over a failed stop in silence; the next read shows the
        // job.
        if (!texts.stopFailed.isEmpty())
            r.notices.push_back({JobNotice::Kind::Error, texts.stopFailed});
        return r;
    }
    r.ok = true;
    // Only panels with a stop-done text add an information notice.
    if (!texts.stopDone.isEmpty())
        r.notices.push_back({JobNotice::Kind::Information, texts.stopDone});
    return r;
}

JobActionResult forceStopSmallJob(db::Session& session, SmallPanel panel, const QString& connectedUser,
                                  const JobRow& row, const Ask& ask)
{
    JobActionResult r = checkSmallForcedStop(panel, connectedUser, row);
    if (!r.ok)
        return r;
    // Every panel has a stop question, so a stop is always asked; without an ask callback it
    // counts as No.
    if (!ask || !ask(smallQuestion(panel, false))) {
        JobActionResult no;
        no.asked = true;
        no.message = tr("The action was not confirmed.");
        return no;
    }
    r = carryOutSmallForcedStop(session, panel, row);
    r.asked = true;
    return r;
}

bool analyzeProcedureExists(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringLiteral("select count(*) stevilo from all_objects where owner='VEXA_UTIL' and "
                            "object_name='VEXA_ANALYZE' and object_type='PROCEDURE'"));
    q.open();
    // No row and a count of 0 both give false.
    return !q.eof() && q.value(0).toInt() > 0;
}

QString smallPanelRefusal(db::Session& session, SmallPanel panel)
{
    // Only the table-length and monitor panels are checked for their set-up tables; the others are
    // never refused here, and an empty text means no refusal.
    if (panel != SmallPanel::TableLengths && panel != SmallPanel::Monitor)
        return {};
    const bool lengths = panel == SmallPanel::TableLengths;
    db::Query q(session);
    q.setSql(
        QStringLiteral("select count(*) stevilo from all_tables where owner='VEXA_UTIL' and table_name like "
                       ":vzorec"));
    q.bind(QStringLiteral("vzorec"),
           db::Value::text(lengths ? QStringLiteral("VEXA_DT_%") : QStringLiteral("IMON_%")));
    q.open();
    const qint64 n = q.eof() ? 0 : q.value(0).toInt();
    // Table lengths need exactly three matching tables, so two or four both refuse; the monitor
    // needs at least two.
    if (lengths)
        return n == 3 ? QString() : QStringLiteral("INIT NEEDED");
    return n > 1 ? QString() : QStringLiteral("Potrebna je nastavitev");
}

} // namespace vexa::jobs
