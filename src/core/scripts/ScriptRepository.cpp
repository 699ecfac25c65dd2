/*
 * Reads the VEXA_UTIL.VEXA_EXS table that holds stored script statements: the script names, one
 * script's filtered statement list, an arbitrary select limited to one script, and a single
 * statement's text by name and counter. Every query text is a fixed constant, and each changing
 * value is bound as a variable rather than spliced in. The listing and statement queries each come
 * in two forms, and owner mode chooses the one that adds a SCRIPT_OWNER condition. Callers open a
 * statement query with openStatements and then turn each row into a StoredStatement with
 * currentStatement.
 */
#include "ScriptRepository.h"

#include "core/db/Session.h"
#include "core/db/Statement.h"

namespace vexa::scripts {

namespace {

// The owner of owner mode is bound, never spliced into the text.
const QString kAllScriptsOwnerSql =
    QStringLiteral(" select script_name,count(*) from vexa_util.vexa_exs   where script_owner=:upor "
                   "group by script_name order by script_name desc");
// The index hint is only in the form without an owner; both forms count rows per script and sort
// names descending.
const QString kAllScriptsSql =
    QStringLiteral(" select  /*+ INDEX(vexa_exs, VEXA_EX1)*/ script_name,count(*) from vexa_util.vexa_exs "
                   "group by script_name order by script_name desc");

// A :lastnik of '*' matches every owner. Each 'A' value switches its own condition off. The error
// text is upper-cased before instr, so :napaka matches only when written in upper case.
const QString kStatementsOwnerSql = QStringLiteral(
    "SELECT exs.*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE   (:lastnik='*' or SCRIPT_OWNER=:lastnik) and"
    "   SCRIPT_NAME=:SKRIPTA AND   (:stat ='A' or SCRIPT_STAT=:stat) AND   (:napaka='A' or  instr( "
    "upper(script_err),:napaka)<>0 )   AND   (:filter='A' or vexa_util.getMemoFiltExs(rowid,:filter) ='T')"
    "ORDER BY SCRIPT_COUNTER");
const QString kStatementsSql = QStringLiteral(
    "SELECT exs.*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE   SCRIPT_NAME=:SKRIPTA AND   (:stat ='A' or "
    "SCRIPT_STAT=:stat) AND   (:napaka='A' or  instr( upper(script_err),:napaka)<>0 )   AND   (:filter='A' "
    "or vexa_util.getMemoFiltExs(rowid,:filter) ='T')ORDER BY SCRIPT_COUNTER");

// The cursor fetches straight into the out bind :vred, so the local vred in the DECLARE section is
// never read.
const QStringList kGetLongLines = {
    QStringLiteral("DECLARE"),
    QStringLiteral("  vred VARCHAR2(30000):='';"),
    QStringLiteral("  CURSOR curLong IS "),
    QStringLiteral("     select script_cont from vexa_util.vexa_exs where script_name =:skripta and"),
    QStringLiteral("                script_counter=:stevec;"),
    QStringLiteral("BEGIN"),
    QStringLiteral("   OPEN curLong;"),
    QStringLiteral("    FETCH curLong INTO :vred;"),
    QStringLiteral("    CLOSE curLong;"),
    QStringLiteral("END;"),
};
// The same as kGetLongLines, except that the owner also has to match.
const QStringList kGetLongOwnerLines = {
    QStringLiteral("DECLARE"),
    QStringLiteral("  vred VARCHAR2(30000):='';"),
    QStringLiteral("  CURSOR curLong IS "),
    QStringLiteral("     select script_cont from vexa_util.vexa_exs "),
    QStringLiteral("     where script_name =:skripta and script_owner=:lastnik and script_counter=:stevec;"),
    QStringLiteral("BEGIN"),
    QStringLiteral("   OPEN curLong;"),
    QStringLiteral("    FETCH curLong INTO :vred;"),
    QStringLiteral("    CLOSE curLong;"),
    QStringLiteral("END;"),
};

// Gives an empty string for a column the query does not have, so a narrower select still produces
// a StoredStatement.
QString textField(const db::Query& query, const char* name)
{
    const int i = query.fieldIndex(QLatin1String(name));
    return i < 0 ? QString() : query.value(i).toString();
}

} // namespace

QStringList listScripts(db::Session& session, bool ownerMode, const QString& owner)
{
    db::Query query(session);
    if (ownerMode) {
        query.setSql(kAllScriptsOwnerSql);
        query.declareVariable(QStringLiteral("upor"), db::BindType::Text);
        // Owner names are compared in upper case here; openStatements binds filters.owner without
        // changing its case.
        query.setVariable(QStringLiteral("upor"), db::Value::text(owner.toUpper()));
    } else {
        query.setSql(kAllScriptsSql);
    }
    query.open();
    QStringList names;
    for (; !query.eof(); query.next())
        names << query.value(0).toString();
    return names;
}

void openStatements(db::Query& query, const RunFilters& filters, const QString& status)
{
    // Clearing the SQL and its variables lets a query be reused between modes; otherwise an
    // earlier :lastnik would still be bound against the form without an owner.
    query.close();
    query.deleteVariables();
    query.setSql(filters.ownerMode ? kStatementsOwnerSql : kStatementsSql);
    const auto bindText = [&query](const char* name, const QString& value) {
        query.declareVariable(QLatin1String(name), db::BindType::Text);
        query.setVariable(QLatin1String(name), db::Value::text(value));
    };
    if (filters.ownerMode)
        bindText("lastnik", filters.owner);
    bindText("SKRIPTA", filters.scriptName);
    bindText("stat", status);
    bindText("napaka", filters.errorFilter);
    bindText("filter", filters.contentFilter);
    // The fetch size sets how many rows come back per round trip, so 250 statements take 3
    // fetches.
    query.setFetchSize(100);
    query.open();
}

// `head` is taken by value, so the lines added here never reach the caller's list. Its last line
// must end in the where clause, because the owner line starts with " and".
void openScriptRows(db::Query& query, QStringList head, const QString& scriptName, const QString& owner,
                    const QString& tail)
{
    if (!owner.isEmpty())
        head << QStringLiteral(" and  script_owner=:upor");
    if (!tail.isEmpty())
        head << tail;
    query.setSql(head);
    query.declareVariable(QStringLiteral("skripta"), db::BindType::Text);
    query.setVariable(QStringLiteral("skripta"), db::Value::text(scriptName));
    if (!owner.isEmpty()) {
        query.declareVariable(QStringLiteral("upor"), db::BindType::Text);
        query.setVariable(QStringLiteral("upor"), db::Value::text(owner));
    }
    query.open();
}

StoredStatement currentStatement(const db::Query& query)
{
    StoredStatement s;
    // Past the end, this returns a statement whose fields are all empty and whose counter is 0.
    if (query.eof())
        return s;
    s.scriptName = textField(query, "SCRIPT_NAME");
    const int counter = query.fieldIndex(QStringLiteral("SCRIPT_COUNTER"));
    // A missing SCRIPT_COUNTER column gives 0.
    s.counter = counter < 0 ? 0 : int(query.value(counter).toInt());
    s.status = textField(query, "SCRIPT_STAT");
    s.text = textField(query, "SCRIPT_CONT");
    s.error = textField(query, "SCRIPT_ERR");
    s.rowId = textField(query, "ROWID");
    return s;
}

QString readLongText(db::Session& session, const QString& scriptName, int counter, bool dateOwnerColumns,
                     const QString& owner)
{
    db::Statement block(session);
    block.setSql(dateOwnerColumns ? kGetLongOwnerLines : kGetLongLines);
    block.declareVariable(QStringLiteral("skripta"), db::BindType::Text);
    block.setVariable(QStringLiteral("skripta"), db::Value::text(scriptName));
    if (dateOwnerColumns) {
        block.declareVariable(QStringLiteral("lastnik"), db::BindType::Text);
        block.setVariable(QStringLiteral("lastnik"), db::Value::text(owner.toUpper()));
    }
    block.declareVariable(QStringLiteral("stevec"), db::BindType::Integer);
    block.setVariable(QStringLiteral("stevec"), db::Value::integer(counter));
    block.declareVariable(QStringLiteral("vred"), db::BindType::Text, db::BindDirection::Out);
    block.execute();
    // The value comes back through the out variable that was bound after the inputs.
    return block.variable(QStringLiteral("vred")).toString();
}

} // namespace vexa::scripts
