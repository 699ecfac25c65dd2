/*
 * Reads the cube server's last process and its history over the dornak database link, turns a
 * process into its status text, and builds the filtered history statement. cubeHistoryStatement
 * only prepares SQL and binds, and the caller runs them. The stop functions write the same log
 * table and commit at once.
 */
#include "core/jobs/CubeHistory.h"

#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/jobs/SmallJobs.h"

namespace vexa::jobs {

QString cubeStatusText(const CubeProcess& p)
{
    // Status "N" with partly "P" gives "DELNO IZVEDENO Z NAPAKAMI". "I" ignores the prefix, and
    // "U", "P" or any other status gives an empty text.
    const bool partly = p.partly == QLatin1String("P") || p.partly == QLatin1String("U");
    const QString prefix = partly ? QStringLiteral("DELNO ") : QString();
    if (p.status == QLatin1String("I"))
        return QStringLiteral("V IZVAJANJU");
    if (p.status == QLatin1String("O"))
        return prefix + QStringLiteral("IZVEDENO");
    if (p.status == QLatin1String("N"))
        return prefix + QStringLiteral("IZVEDENO Z NAPAKAMI");
    return {};
}

bool cubeKeepsRefreshing(const CubeProcess& p)
{
    return p.status == QLatin1String("I");
}

std::optional<CubeProcess> readLastCubeProcess(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringLiteral(
        "select proces_id, status, delnoIzvedeno, trenutnoStanjeProcesa, UstaviProces from "
        "zgodovina_log@dornak where proces_id = (select max(proces_id) from zgodovina_log@dornak)"));
    // The subquery picks the highest proces_id; only the first row returned is read.
    q.open();
    if (q.eof())
        return std::nullopt;
    CubeProcess p;
    p.id = q.value(0).toInt();
    // The codes are trimmed so that padded values still equal the single letters compared
    // elsewhere.
    p.status = q.value(1).toString().trimmed();
    p.partly = q.value(2).toString().trimmed();
    p.currentStep = q.value(3).toString();
    p.stopRequested = q.value(4).toString().trimmed() == QLatin1String("D");
    return p;
}

CubeHistoryStatement cubeHistoryStatement(const CubeHistoryFilter& f)
{
    CubeHistoryStatement out;
    // Each box becomes "%" when empty or "%", a date in dd.MM.yyyy to match the statement's
    // to_date format, or an empty string with a problem recorded. Only the first problem is kept,
    // so a wrong "from" date wins over a wrong "to" date.
    const auto dateBox = [&out](const QString& text, const char* box) {
        const QString t = text.trimmed();
        if (t.isEmpty() || t == QLatin1String("%"))
            return QStringLiteral("%");
        if (const std::optional<QDate> d = parseBoxDate(t))
            return d->toString(QStringLiteral("dd.MM.yyyy"));
        if (out.problem.isEmpty())
            out.problem = QStringLiteral("Napačen datum ! (%1)").arg(QLatin1String(box));
        return QString();
    };
    const QString from = dateBox(f.from, "Datum od");
    const QString to = dateBox(f.to, "do");
    bool minutesOk = false;
    // " 45 " binds 45, and an empty box binds 0, which makes cas>=0 keep every row. "abc" sets the
    // Cas>= problem unless a date problem came first.
    const qint64 minutes =
        f.minMinutes.trimmed().isEmpty() ? 0 : f.minMinutes.trimmed().toLongLong(&minutesOk);
    if (!f.minMinutes.trimmed().isEmpty() && !minutesOk && out.problem.isEmpty())
        out.problem = QStringLiteral("Cas>= : %1").arg(f.minMinutes);
    if (!out.problem.isEmpty())
        return out;
    LockStatement& st = out.statement;
    st.sql = QStringLiteral(
        "select * from zgodovina@dornak where proces not in ('LOGOUT','LOGIN') and (:datumOD='%' or datum>= "
        "to_date(:datumOD,'DD.MM.YYYY') ) and (:datumDO='%' or datum<= to_date(:datumDO,'DD.MM.YYYY') ) and "
        "cas>=:cas and (:aktivnost='%' or upper(aktivnost) like :aktivnost) and (:status='%' or "
        "substr(status,1,3)='NOK' ) and (:zadnjiProces=0 or proces_id=:zadnjiProces) ORDER BY ZGODOVINA_ID "
        "DESC");
    // The activity is matched with like against upper(aktivnost), so case does not matter. The
    // user's own % decides how wide it matches: "LOAD" matches only LOAD.
    const QString activity =
        f.activity.trimmed().isEmpty() ? QStringLiteral("%") : f.activity.trimmed().toUpper();
    // A "%" or 0 bind switches its condition off in the statement. errorsOnly binds NOK, which
    // keeps only rows whose status starts with NOK.
    st.binds = {{QStringLiteral("datumOD"), db::Value::text(from)},
                {QStringLiteral("datumDO"), db::Value::text(to)},
                {QStringLiteral("cas"), db::Value::integer(minutes)},
                {QStringLiteral("aktivnost"), db::Value::text(activity)},
                {QStringLiteral("status"),
                 db::Value::text(f.errorsOnly ? QStringLiteral("NOK") : QStringLiteral("%"))},
                {QStringLiteral("zadnjiProces"), db::Value::integer(f.lastProcessOnly)}};
    return out;
}

bool markLastCubeProcessStopped(db::Session& session, qint64 processId)
{
    db::Statement st(session);
    st.setSql(
        QStringLiteral("update zgodovina_log@dornak set status='N', delnoIzvedeno='P', "
                       "trenutnoStanjeProcesa=null, datumDO=sysdate where proces_id=:ID and status='I'"));
    st.bind(QStringLiteral("ID"), db::Value::integer(processId));
    st.execute();
    // The count is read before the commit, which runs even when no row changed.
    const bool changed = st.rowsProcessed() > 0;
    session.commit();
    return changed;
}

void requestCubeStop(db::Session& session, qint64 processId)
{
    db::Statement st(session);
    st.setSql(QStringLiteral("update zgodovina_log@dornak set ustaviProces='D' where proces_id=:ID"));
    st.bind(QStringLiteral("ID"), db::Value::integer(processId));
    st.execute();
    session.commit();
}

QString readCubeCounter(db::Session& session)
{
    db::Statement st(session);
    st.setSql(QStringLiteral("DECLARE cNiz VARCHAR2(100):='*'; BEGIN IF "
                             "dbms_pipe.receive_message('VEXA_KOCKA_MESS',0.1)=0 THEN "
                             "dbms_pipe.unpack_message(:cNiz); END if; END;"));
    st.declareVariable(QStringLiteral("cNiz"), db::BindType::Text, db::BindDirection::InOut);
    // The InOut variable starts as "*", so when no message arrives within the 0.1-second wait the
    // block leaves it as it is and "*" comes back. An empty message also becomes "*".
    st.setVariable(QStringLiteral("cNiz"), db::Value::text(QStringLiteral("*")));
    st.execute();
    const QString text = st.variable(QStringLiteral("cNiz")).toString();
    return text.isEmpty() ? QStringLiteral("*") : text;
}

} // namespace vexa::jobs
