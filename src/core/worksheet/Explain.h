#pragma once

#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
}

namespace vexa::worksheet {

// nizErrOn: "ERROR ON:"
QString nizErrOn();

struct ExplainResult {
    bool ok = false;
    QStringList planLines; // one line per plan row, indented by level
    QString error;         // nizErrOn + the failing statement + the server's message
};

// Whether the explain must be refused with nizErrExp (the session is in a transaction): the explain
// truncates the plan table, which would commit the open transaction.
bool explainMustWait(db::Session& session);

// "EXPLAIN PLAN INTO VEXA_UTIL.VEXA_PLAN_TABLE FOR " and then each editor line after a blank.
QStringList explainStatement(const QStringList& editorLines);
// quExplain.
QStringList explainPlanSql();

// Truncates the plan table, explains the editor text as it stands, reads the plan and commits.
// Never throws. The caller checks explainMustWait() first.
ExplainResult explainPlan(db::Session& session, const QStringList& editorLines);

} // namespace vexa::worksheet
