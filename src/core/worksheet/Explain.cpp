/*
 * Runs an explain plan for the editor text and returns the plan as indented text lines.
 * explainPlan runs the truncate of VEXA_UTIL.VEXA_PLAN_TABLE, then the EXPLAIN PLAN built by
 * explainStatement, then reads the tree with explainPlanSql and commits. Any server error stops
 * the sequence at that stage and comes back in ExplainResult::error rather than being thrown.
 * Truncating first leaves the plan query only the rows written by this explain.
 */
#include "core/worksheet/Explain.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::worksheet {

QString nizErrOn()
{
    return QCoreApplication::translate("vexa::worksheet::Explain", "ERROR ON:");
}

bool explainMustWait(db::Session& session)
{
    return session.inTransaction();
}

QStringList explainStatement(const QStringList& editorLines)
{
    // Each editor line gets one leading blank so no word is glued to FOR or to the line before;
    // e.g. {"select 1", "from dual"} gives the prefix line, " select 1" and " from dual".
    QStringList lines{QStringLiteral("EXPLAIN PLAN INTO VEXA_UTIL.VEXA_PLAN_TABLE FOR ")};
    for (const QString& line : editorLines)
        lines << QLatin1Char(' ') + line;
    return lines;
}

QStringList explainPlanSql()
{
    return {
        QStringLiteral("select substr( rtrim(lpad('  ',6*level)||operation||"),
        QStringLiteral("                    decode(id,0,'  Cost='||position)) || ' '||rtrim(options)"),
        QStringLiteral("                    ||' '|| object_name ,1,300) zaporedje"),
        QStringLiteral("FROM vexa_util.vexa_plan_table"),
        QStringLiteral("  connect by prior id=parent_id"),
        QStringLiteral("  start with id=0"),
    };
}

namespace {

QString failureText(const QStringList& statement, const db::OraError& e)
{
    return nizErrOn() + statement.join(QLatin1Char('\n')) + QLatin1Char('\n') + e.message();
}

} // namespace

ExplainResult explainPlan(db::Session& session, const QStringList& editorLines)
{
    ExplainResult result;
    // The editor text goes to the server as it stands: it is never scanned for bind variables.
    const QStringList steps[] = {{QStringLiteral("TRUNCATE TABLE VEXA_UTIL.VEXA_PLAN_TABLE")},
                                 explainStatement(editorLines)};
    // The steps run in order, and the first OraError returns at once, so the EXPLAIN never runs
    // after a failed truncate.
    for (const QStringList& sql : steps) {
        try {
            db::Statement st(session);
            st.setSql(sql);
            st.execute();
        } catch (const db::OraError& e) {
            result.error = failureText(sql, e);
            return result;
        }
    }
    const QStringList planSql = explainPlanSql();
    try {
        db::Query plan(session);
        plan.setSql(planSql);
        plan.setFetchAll(true);
        plan.open();
        for (; !plan.eof(); plan.next())
            result.planLines << plan.value(0).toString();
        plan.close();
    } catch (const db::OraError& e) {
        // Lines fetched before the error are dropped so a failed read never returns part of a
        // plan.
        result.planLines.clear();
        result.error = failureText(planSql, e);
        return result;
    }
    try {
        session.commit();
    } catch (const db::OraError& e) {
        // A failed commit has no statement of its own, so only the server message is reported,
        // without the nizErrOn prefix.
        result.error = e.message();
        return result;
    }
    // ok is set only after the truncate, the explain, the read and the commit have all succeeded.
    result.ok = true;
    return result;
}

} // namespace vexa::worksheet
