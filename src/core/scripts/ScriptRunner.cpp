#include "ScriptRunner.h"

#include "ScriptLoader.h"
#include "ScriptRepository.h"
#include "ScriptStatementBlock.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace vexa::scripts {

namespace {

// SCRIPT_ERR holds 2000 characters; a longer message must not make the record fail.
constexpr int kErrorChars = 2000;
// How much of a statement a message quotes.
constexpr int kQuotedChars = 200;

// Records the outcome and commits it in one round trip, together with whatever the statement itself left
// uncommitted, so that every row is exact before the next statement starts. The error is cut in bytes on
// the server as well: a message of 2000 characters with accented letters is longer than 2000 bytes.
const QString kRecordSql =
    QStringLiteral("declare\n"
                   "  e varchar2(32767) := substrb(:err, 1, 2000);\n"
                   "begin\n"
                   "  update vexa_util.vexa_exs set script_stat = :stat, script_err = e\n"
                   "   where rowid = :rid;\n"
                   "  :n := sql%rowcount;\n"
                   "  commit;\n"
                   "end;");

const QStringList kCountLines = {
    QStringLiteral("SELECT count(*) stevec FROM VEXA_UTIL.VEXA_EXS "),
    QStringLiteral("    WHERE SCRIPT_NAME=:SKRIPTA AND"),
    QStringLiteral("                  (:stat ='A' or SCRIPT_STAT=:stat) AND"),
    QStringLiteral("           (:napaka='A' or  instr(script_err,:napaka)<>0 )   AND "),
    QStringLiteral("           (:filter='A' or vexa_util.getMemoFiltExs(rowid,:filter) ='T')"),
};
const QString kCountOwnerLine = QStringLiteral("           and (:lastnik='*' or SCRIPT_OWNER=:lastnik)");

const QStringList kAllFkLines = {
    QStringLiteral("select fk.owner,fk.table_name,fk.constraint_name"),
    QStringLiteral("   from all_constraints fk,all_constraints pk"),
    QStringLiteral("  where   pk.owner= :upor and pk.table_name= :tabela and pk.constraint_type='P' and"),
    QStringLiteral("               fk.r_owner= pk.owner  and fk.r_constraint_name=pk.constraint_name"),
};

QString doesntExistText()
{
    return QCoreApplication::translate("vexa::scripts::ScriptRunner", " DOESN'T  EXISTS !");
}

// A name read from the dictionary, quoted so that it is spliced in exactly as stored and cannot end the
// statement early.
QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoted(const QString& text)
{
    QString start = text.left(kQuotedChars).trimmed();
    if (text.size() > kQuotedChars)
        start += QStringLiteral("...");
    return start;
}

QString connectionLostMessage(const StoredStatement& row)
{
    return QCoreApplication::translate("vexa::scripts::ScriptRunner",
                                       "The connection to the database was lost while statement %1 was "
                                       "running:\n%2\nIts outcome is unknown and it is still recorded as not "
                                       "executed (N). No later statement was run. After reconnecting, check "
                                       "what it did, then resume the script (Execute All in the script "
                                       "window, or vexa_sql_batch --resume), which starts again with this "
                                       "statement.")
        .arg(row.counter)
        .arg(quoted(row.text));
}

QString dataChangeLostMessage(const StoredStatement& row)
{
    return QCoreApplication::translate("vexa::scripts::ScriptRunner",
                                       "The connection to the database was lost while statement %1 was "
                                       "running:\n%2\nThe statement and its record are committed together, "
                                       "so after reconnecting its row in the script tells what happened: "
                                       "still not executed (N) means nothing of it was kept; executed (X) or "
                                       "failed (E) means it ran and the record is exact. No later statement "
                                       "was run. Resume the script (Execute All in the script window, or "
                                       "vexa_sql_batch --resume), which starts again with the first "
                                       "statement still not executed.")
        .arg(row.counter)
        .arg(quoted(row.text));
}

// Script text keeps the CR LF line ends of the files it came from; it is sent with LF, line by line as it
// was stored.
QString asSent(const QString& text)
{
    QString sql = text;
    sql.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return sql;
}

struct Execution {
    bool ok = false;
    bool lost = false;
    QString error;
    std::optional<db::OraWarning> warning; // success with info
};

// ORA-24344: the unit was created, but with compilation errors.
constexpr int kCompiledWithErrors = 24344;

const QString kName = QStringLiteral(R"(("[^"]+"|[A-Z0-9_$#]+))");
const QString kQualifiedName = QStringLiteral(R"(("[^"]+"|[A-Z0-9_$#]+)(\s*\.\s*("[^"]+"|[A-Z0-9_$#]+))?)");

// A name as the dictionary holds it: quoted as written, unquoted in upper case.
QString dictionaryName(const QString& name)
{
    if (name.startsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

struct CompiledUnit {
    QString owner; // empty: the session's current schema
    QString name;
    QString type;
};

// The unit a CREATE statement makes, for its ALL_ERRORS rows.
std::optional<CompiledUnit> createdUnit(const QString& statement)
{
    static const QRegularExpression create(
        QStringLiteral(
            R"(^CREATE\s+(OR\s+REPLACE\s+)?((NON)?EDITIONABLE\s+)?)"
            R"((PACKAGE\s+BODY|PACKAGE|PROCEDURE|FUNCTION|TRIGGER|TYPE\s+BODY|TYPE|VIEW|LIBRARY)\s+)") +
            kQualifiedName,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = create.match(stripLeadingComments(statement));
    if (!m.hasMatch())
        return std::nullopt;
    CompiledUnit unit;
    unit.type = m.captured(4).toUpper().simplified();
    if (m.capturedLength(7) > 0) {
        unit.owner = dictionaryName(m.captured(5));
        unit.name = dictionaryName(m.captured(7));
    } else {
        unit.name = dictionaryName(m.captured(5));
    }
    return unit;
}

// The warning and the unit's compilation errors, one "line/position text" a line, as a record holds them.
QString compilationErrors(db::Session& session, const QString& statement, const db::OraWarning& warning)
{
    QString text = warning.message;
    const std::optional<CompiledUnit> unit = createdUnit(statement);
    if (!unit)
        return text;
    try {
        db::Query q(session);
        q.setSql(QStringList{
            QStringLiteral("select line, position, text from all_errors"),
            QStringLiteral(" where owner = nvl(:owner, sys_context('USERENV', 'CURRENT_SCHEMA'))"),
            QStringLiteral("   and name = :name and type = :type"),
            QStringLiteral(" order by sequence"),
        });
        q.declareVariable(QStringLiteral("owner"), db::BindType::Text);
        q.setVariable(QStringLiteral("owner"),
                      unit->owner.isEmpty() ? db::Value() : db::Value::text(unit->owner));
        q.declareVariable(QStringLiteral("name"), db::BindType::Text);
        q.setVariable(QStringLiteral("name"), db::Value::text(unit->name));
        q.declareVariable(QStringLiteral("type"), db::BindType::Text);
        q.setVariable(QStringLiteral("type"), db::Value::text(unit->type));
        q.open();
        for (; !q.eof(); q.next()) {
            text += QLatin1Char('\n') + q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() +
                    QLatin1Char(' ') + q.value(2).toString().trimmed();
        }
    } catch (const db::OraError& e) {
        text += QLatin1Char('\n') + e.message();
    }
    return text;
}

// Runs the text as it stands (never scanned for bind variables), retrying the two transient errors.
Execution executeWithRetries(db::Session& session, const QString& sql)
{
    Execution result;
    RetryBudget retries;
    for (;;) {
        try {
            db::Statement statement(session);
            statement.setSql(sql);
            statement.execute();
            result.ok = true;
            result.error.clear();
            result.warning = statement.warning();
            return result;
        } catch (const db::OraError& e) {
            result.error = e.message();
            if (e.isSessionLost()) {
                result.lost = true;
                return result;
            }
            if (!retries.take(e.code(), e.message()))
                return result;
        }
    }
}

QString notInTableMessage(const StoredStatement& row)
{
    return QCoreApplication::translate("vexa::scripts::ScriptRunner",
                                       "Statement %1 of %2 is no longer in the table; its outcome was not "
                                       "recorded.")
        .arg(row.counter)
        .arg(row.scriptName);
}

QString notRecordedMessage(const StoredStatement& row, const QString& why)
{
    return QCoreApplication::translate("vexa::scripts::ScriptRunner",
                                       "The outcome of statement %1 of %2 could not be recorded: %3")
        .arg(row.counter)
        .arg(row.scriptName, why);
}

// Writes status and error into the row and commits. False with `message` set when the record is not
// written; `lost` when the session went away on the way.
bool record(db::Session& session, const StoredStatement& row, const QString& status, const QString& error,
            bool* lost, QString* message)
{
    *lost = false;
    if (row.rowId.isEmpty()) {
        *message = QCoreApplication::translate("vexa::scripts::ScriptRunner",
                                               "Statement %1 of %2 has no row to record its outcome in.")
                       .arg(row.counter)
                       .arg(row.scriptName);
        return false;
    }
    try {
        db::Statement block(session);
        block.setSql(kRecordSql);
        block.declareVariable(QStringLiteral("err"), db::BindType::Text);
        block.setVariable(QStringLiteral("err"),
                          error.isEmpty() ? db::Value() : db::Value::text(error.left(kErrorChars)));
        block.declareVariable(QStringLiteral("stat"), db::BindType::Text);
        block.setVariable(QStringLiteral("stat"), db::Value::text(status));
        block.declareVariable(QStringLiteral("rid"), db::BindType::Text);
        block.setVariable(QStringLiteral("rid"), db::Value::text(row.rowId));
        block.declareVariable(QStringLiteral("n"), db::BindType::Integer, db::BindDirection::Out);
        block.execute();
        if (block.variable(QStringLiteral("n")).toInt() != 1) {
            *message = notInTableMessage(row);
            return false;
        }
        return true;
    } catch (const db::OraError& e) {
        *lost = e.isSessionLost();
        *message = notRecordedMessage(row, e.message());
        return false;
    }
}

// The statement and its record in one round trip. Retries and the tolerated-failure rule are those of the
// direct way; only where the outcome is decided differs.
StatementOutcome runInOneCall(db::Session& session, const StoredStatement& row, const QString& sent,
                              bool tolerable, const RunOptions& options)
{
    StatementOutcome outcome;
    OneCallRequest request;
    request.rowId = row.rowId;
    request.text = sent;
    request.okError = options.threadMode ? QStringLiteral("NO ERRORS") : QString();
    request.failStatus = options.threadMode && tolerable ? QStringLiteral("X") : QStringLiteral("E");
    RetryBudget retries;
    for (;;) {
        request.retryPackageState = retries.packageStateLeft();
        request.retrySnapshot = retries.snapshotLeft();
        const OneCallResult call = executeAndRecord(session, request);
        if (call.lost) {
            outcome.ok = false;
            outcome.connectionLost = true;
            outcome.error = call.callError;
            outcome.message = isDataChange(sent) ? dataChangeLostMessage(row) : connectionLostMessage(row);
            return outcome;
        }
        if (call.ok && !call.recorded && retries.take(call.code, call.error))
            continue;
        if (!call.ok || !call.recorded) {
            // The record or its commit failed, which undid a data change with it; or the block gave back
            // an error that had no try left, which cannot happen while both sides count alike.
            outcome.ok = false;
            outcome.status = QStringLiteral("E");
            outcome.error = call.ok ? call.error : call.callError;
            outcome.message = notRecordedMessage(row, outcome.error);
            return outcome;
        }
        outcome.error = call.error;
        outcome.status = call.status;
        if (call.code != 0) {
            outcome.ok = tolerable;
            outcome.tolerated = tolerable;
        }
        outcome.recorded = call.rows == 1;
        if (!outcome.recorded)
            outcome.message = notInTableMessage(row);
        return outcome;
    }
}

} // namespace

RunOptions runOptionsOf(const shell::AppState& state, const QString& connUser, const QString& scriptDir)
{
    RunOptions o;
    o.moreInstall = state.currMoreInstall;
    o.userAsKalm = state.currUserAsKalm;
    o.userAsDuzezo = state.currUserAsDuzezo;
    o.connUser = connUser;
    o.scriptDir = scriptDir;
    return o;
}

bool DopustnaNapaka(const QString& statement)
{
    // The statement itself must be the drop: a block or another statement that merely mentions one fails
    // like any other. Only temporary tables may be dropped in vain; a missing ordinary table means the
    // script is wrong.
    static const QRegularExpression drop(
        QStringLiteral(
            R"(^(DROP\s+INDEX\s+%1(\s+ONLINE)?(\s+FORCE)?)"
            R"(|DROP\s+TABLE\s+(?<table>%1)(\s+CASCADE\s+CONSTRAINTS)?(\s+PURGE)?)"
            R"(|ALTER\s+TABLE\s+%1\s+DROP\s+CONSTRAINT(\s+%2)?(\s+CASCADE)?(\s+(KEEP|DROP)\s+INDEX)?)"
            R"((\s+ONLINE)?)\s*;?\s*$)")
            .arg(kQualifiedName, kName),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = drop.match(stripLeadingComments(statement));
    if (!m.hasMatch())
        return false;
    const QString table = m.captured(QStringLiteral("table"));
    return table.isEmpty() || table.toUpper().contains(QLatin1String("TMP_"));
}

QString f_pocistiNiz(const QString& text)
{
    const qsizetype semicolon = text.lastIndexOf(QLatin1Char(';'));
    if (semicolon < 0)
        return text;
    const qsizetype from = std::max<qsizetype>(0, semicolon - 11);
    if (text.mid(from, semicolon - from).contains(QLatin1String("END"), Qt::CaseInsensitive))
        return text.left(semicolon + 1);
    return text;
}

void enableDisable(db::Session& session, const QString& table, const QString& action,
                   const QString& defaultOwner)
{
    const QString verb = action.trimmed().toUpper();
    if (verb != QLatin1String("ENABLE") && verb != QLatin1String("DISABLE"))
        return;
    QString owner = defaultOwner.trimmed();
    QString name = table.trimmed();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        owner = name.left(dot).trimmed();
        name = name.mid(dot + 1).trimmed().left(20);
    }
    owner = owner.toUpper();
    name = name.toUpper();

    struct ForeignKey {
        QString owner, table, name;
    };
    std::vector<ForeignKey> keys;
    try {
        db::Query query(session);
        query.setSql(kAllFkLines);
        query.declareVariable(QStringLiteral("upor"), db::BindType::Text);
        query.setVariable(QStringLiteral("upor"), db::Value::text(owner));
        query.declareVariable(QStringLiteral("tabela"), db::BindType::Text);
        query.setVariable(QStringLiteral("tabela"), db::Value::text(name));
        query.open();
        for (; !query.eof(); query.next())
            keys.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    } catch (const db::OraError&) {
        return; // a table without a primary key, or none at all, has nothing to switch
    }
    for (const ForeignKey& key : keys) {
        try {
            db::Statement alter(session);
            alter.setSql(QStringLiteral("alter table ") + quotedName(key.owner) + QLatin1Char('.') +
                         quotedName(key.table) + QLatin1Char(' ') + verb + QStringLiteral(" constraint ") +
                         quotedName(key.name) + QLatin1Char(' '));
            alter.execute();
        } catch (const db::OraError& e) {
            // A key that cannot be switched is left as it is; only a lost session makes going on pointless.
            if (e.isSessionLost())
                return;
        }
    }
}

StatementOutcome execScript(db::Session& session, const StoredStatement& row, const RunOptions& options)
{
    StatementOutcome outcome;
    if (row.scriptName.isEmpty())
        return outcome;

    const QString& text = row.text;
    bool executed = false; // false: the outcome is known without running anything
    QString ran;           // what went to the server, for the tolerated-failure test

    if (text.startsWith(QLatin1String("#ENABLE#")) || text.startsWith(QLatin1String("#DISABLE#"))) {
        const bool disable = text.startsWith(QLatin1String("#DISABLE#"));
        const QString table = disable ? text.mid(9, 20).trimmed() : text.mid(8, 20).trimmed();
        enableDisable(session, table, disable ? QStringLiteral("DISABLE") : QStringLiteral("ENABLE"),
                      options.connUser);
        outcome.status = QStringLiteral("X");
    } else if (text.startsWith(QLatin1String("#PL/SQL#"))) {
        const QString path = resolvePlsqlFile(plsqlFileName(text), options.scriptDir);
        QFile file(path);
        if (!QFileInfo(path).isFile()) {
            outcome.ok = false;
            outcome.status = QStringLiteral("E");
            outcome.error = path + QLatin1Char(' ') + doesntExistText();
        } else if (!file.open(QIODevice::ReadOnly)) {
            outcome.ok = false;
            outcome.status = QStringLiteral("E");
            outcome.error =
                QCoreApplication::translate("vexa::scripts::ScriptRunner", "%1 cannot be read: %2")
                    .arg(path, file.errorString());
        } else {
            ran = f_pocistiNiz(common::decodeText(file.readAll()));
            // The file is written for the main schemas, like every stored statement.
            if (options.moreInstall)
                ran = shell::zamenjave(ran, QStringLiteral("SKRIPTA"), options.userAsKalm,
                                       options.userAsDuzezo);
            executed = true;
        }
    } else {
        ran = text;
        executed = true;
    }

    if (executed) {
        const QString sent = asSent(ran);
        if (options.singleCall && !row.rowId.isEmpty() && runsInOneCall(sent))
            return runInOneCall(session, row, sent, DopustnaNapaka(ran), options);
        const Execution run = executeWithRetries(session, sent);
        if (run.lost) {
            outcome.ok = false;
            outcome.connectionLost = true;
            outcome.error = run.error;
            outcome.message = connectionLostMessage(row);
            return outcome;
        }
        if (run.ok && run.warning && run.warning->code == kCompiledWithErrors) {
            // Created, but unusable: recorded as failed with the unit's errors, so that a run that breaks
            // on errors stops here.
            outcome.ok = false;
            outcome.status = QStringLiteral("E");
            outcome.error = compilationErrors(session, sent, *run.warning);
        } else if (run.ok) {
            outcome.status = QStringLiteral("X");
            if (options.threadMode)
                outcome.error = QStringLiteral("NO ERRORS");
        } else {
            outcome.error = run.error;
            outcome.ok = DopustnaNapaka(ran);
            outcome.tolerated = outcome.ok;
            // The worker thread of the window records a tolerated failure as done, the direct way as an
            // error; both let the run go on.
            outcome.status = options.threadMode && outcome.ok ? QStringLiteral("X") : QStringLiteral("E");
        }
    }

    bool lost = false;
    QString why;
    outcome.recorded = record(session, row, outcome.status, outcome.error, &lost, &why);
    if (lost) {
        outcome.connectionLost = true;
        outcome.message = connectionLostMessage(row);
    } else if (!outcome.recorded) {
        outcome.message = why;
    }
    return outcome;
}

int countToExecute(db::Session& session, const RunFilters& filters)
{
    db::Query query(session);
    QStringList lines = kCountLines;
    if (filters.ownerMode)
        lines << kCountOwnerLine;
    query.setSql(lines);
    const auto bindText = [&query](const char* name, const QString& value) {
        query.declareVariable(QLatin1String(name), db::BindType::Text);
        query.setVariable(QLatin1String(name), db::Value::text(value));
    };
    bindText("SKRIPTA", filters.scriptName);
    bindText("stat", QStringLiteral("N"));
    bindText("napaka", filters.errorFilter);
    bindText("filter", filters.contentFilter);
    if (filters.ownerMode)
        bindText("lastnik", filters.owner);
    query.open();
    return query.eof() ? 0 : int(query.value(0).toInt());
}

RunResult runAll(db::Session& session, const RunFilters& filters, const RunOptions& options,
                 const RunProgress& progress, const std::atomic<bool>& stop)
{
    RunResult result;

    // The rows are read before the first statement runs: one round trip per 100 rows, a count that is
    // exactly what the run covers, and no cursor held open across the commits of the run (which could end
    // a long run with "snapshot too old").
    std::vector<StoredStatement> rows;
    try {
        db::Query query(session);
        openStatements(query, filters, QStringLiteral("N"));
        query.fetchRemaining();
        for (; !query.eof(); query.next())
            rows.push_back(currentStatement(query));
    } catch (const db::OraError& e) {
        result.end = RunResult::End::Failed;
        result.message = QCoreApplication::translate("vexa::scripts::ScriptRunner",
                                                     "The statements of %1 could not be read: %2")
                             .arg(filters.scriptName, e.message());
        return result;
    }

    result.toExecute = int(rows.size());
    if (progress.started)
        progress.started(result.toExecute);

    for (const StoredStatement& row : rows) {
        if (stop.load()) {
            result.end = RunResult::End::StoppedByUser;
            break;
        }
        ++result.processed;
        if (progress.statementStarting)
            progress.statementStarting(result.processed, row.counter, row.text);

        const StatementOutcome outcome = execScript(session, row, options);
        const bool failed = !outcome.ok && !outcome.connectionLost;
        if (failed)
            ++result.failures;
        if (outcome.tolerated)
            ++result.tolerated;
        if (progress.statementFinished)
            progress.statementFinished(result.processed, result.failures, outcome);

        // A record that could not be written always says why; only a row without a name has none to write.
        if (outcome.connectionLost || (!outcome.recorded && !outcome.message.isEmpty())) {
            result.end = outcome.connectionLost ? RunResult::End::ConnectionLost : RunResult::End::Failed;
            result.failedCounter = row.counter;
            result.failedStatement = row.text;
            result.message = outcome.message;
            return result;
        }
        if (failed && options.breakOnError) {
            result.end = RunResult::End::StoppedOnError;
            result.failedCounter = row.counter;
            result.failedStatement = row.text;
            result.message = outcome.error;
            return result;
        }
    }

    // Every row was committed with its record; this ends whatever the session still holds, as a run
    // always has.
    try {
        session.commit();
    } catch (const db::OraError& e) {
        result.end = RunResult::End::Failed;
        result.message = e.message();
    }
    return result;
}

} // namespace vexa::scripts
