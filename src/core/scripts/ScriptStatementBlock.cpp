#include "ScriptStatementBlock.h"

#include "core/common/SqlStringUtils.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QRegularExpression>

namespace vexa::scripts {

namespace {

// ORA-01555 (snapshot too old) is tried again up to this many times, ORA-04068 once.
constexpr int kSnapshotRetries = 4;

// A VARCHAR2 bind of a PL/SQL block holds 32767 bytes; a UTF-16 unit takes at most 3 bytes in UTF-8.
constexpr qsizetype kPieceChars = 10000;

// Savepoint first: a failing statement leaves nothing behind, as a failed direct call does, even when it
// was a block that changed rows before it raised. When the statement committed on its way (DDL, a block
// with COMMIT) the savepoint is gone, and what is left to undo is the statement's own work since then.
// The error is the server's stack as the handler sees it; a direct call returns the same lines.
// Errors the caller will try again are given back without a record, so a retried statement never
// commits an intermediate outcome.
const char* const kBlockHead = "declare\n"
                               "  s clob := %1;\n";
const char* const kBlockBody =
    "  e varchar2(32767) := :ok_err;\n"
    "  st varchar2(1) := 'X';\n"
    "  c pls_integer := 0;\n"
    "begin\n"
    "  savepoint vexa_statement;\n"
    "  begin\n"
    "    execute immediate s;\n"
    "  exception\n"
    "    when others then\n"
    "      c := sqlcode;\n"
    "      e := rtrim(dbms_utility.format_error_stack, chr(10));\n"
    "      st := :fail_stat;\n"
    "      begin\n"
    "        rollback to vexa_statement;\n"
    "      exception\n"
    "        when others then rollback;\n"
    "      end;\n"
    "  end;\n"
    "  :ora := c;\n"
    "  :err := e;\n"
    "  :stat := st;\n"
    "  if c <> 0 and ((:retry_pkg = 1 and (c = -4068 or instr(upper(e), 'ORA-04068') > 0))\n"
    "      or (:retry_snap = 1 and (c = -1555 or instr(upper(e), 'ORA-01555') > 0))) then\n"
    "    :n := 0;\n"
    "    :done := 0;\n"
    "  else\n"
    "    update vexa_util.vexa_exs set script_stat = st, script_err = substrb(e, 1, 2000)\n"
    "     where rowid = :rid;\n"
    "    :n := sql%rowcount;\n"
    "    :done := 1;\n"
    "    commit;\n"
    "  end if;\n"
    "end;";

} // namespace

QString stripLeadingComments(const QString& text)
{
    return text.mid(common::skipBlanksAndComments(text));
}

bool runsInOneCall(const QString& statement)
{
    static const QRegularExpression direct(
        QStringLiteral(
            R"(^(CREATE\s+(OR\s+REPLACE\s+)?((NON)?EDITIONABLE\s+|(NO)?FORCE\s+|AND\s+(RESOLVE|COMPILE)\s+)*)"
            R"((PACKAGE|PROCEDURE|FUNCTION|TRIGGER|TYPE|VIEW|LIBRARY|JAVA|MATERIALIZED\s+VIEW)\b)"
            R"(|ALTER\s+(PACKAGE|PROCEDURE|FUNCTION|TRIGGER|TYPE|VIEW|LIBRARY|JAVA|MATERIALIZED\s+VIEW)\b)"
            R"(|SELECT\b|WITH\b|\(|SET\s+TRANSACTION\b|SET\s+ROLE\b|ALTER\s+SESSION\b))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = stripLeadingComments(statement);
    return !head.isEmpty() && !direct.match(head).hasMatch();
}

bool isDataChange(const QString& statement)
{
    static const QRegularExpression dml(QStringLiteral(R"(^(INSERT|UPDATE|DELETE|MERGE)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(stripLeadingComments(statement)).hasMatch();
}

QStringList statementPieces(const QString& text)
{
    QStringList pieces;
    qsizetype from = 0;
    while (text.size() - from > kPieceChars) {
        qsizetype end = from + kPieceChars;
        // After a line end when one is near, so that a word (and a secret the recording masks) stays whole.
        const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), end - 1);
        if (lineEnd >= from + kPieceChars / 2)
            end = lineEnd + 1;
        else if (text.at(end - 1).isHighSurrogate())
            --end;
        pieces << text.mid(from, end - from);
        from = end;
    }
    pieces << text.mid(from);
    return pieces;
}

QString oneCallBlockSql(int pieces)
{
    QStringList parts;
    for (int i = 1; i <= std::max(1, pieces); ++i)
        parts << (i == 1 && pieces > 1 ? QStringLiteral("to_clob(:t1)") : QStringLiteral(":t%1").arg(i));
    return QString::fromLatin1(kBlockHead).arg(parts.join(QStringLiteral(" || "))) +
           QString::fromLatin1(kBlockBody);
}

bool RetryBudget::snapshotLeft() const
{
    return m_snapshotRetries < kSnapshotRetries;
}

bool RetryBudget::take(int code, const QString& message)
{
    const bool packageState =
        code == 4068 || code == -4068 || message.contains(QLatin1String("ORA-04068"), Qt::CaseInsensitive);
    const bool snapshot =
        code == 1555 || code == -1555 || message.contains(QLatin1String("ORA-01555"), Qt::CaseInsensitive);
    if (packageState && packageStateLeft()) {
        m_packageRetryUsed = true;
        return true;
    }
    if (snapshot && snapshotLeft()) {
        ++m_snapshotRetries;
        return true;
    }
    return false;
}

OneCallResult executeAndRecord(db::Session& session, const OneCallRequest& request)
{
    OneCallResult result;
    const QStringList pieces = statementPieces(request.text);
    try {
        db::Statement block(session);
        block.setSql(oneCallBlockSql(int(pieces.size())));
        for (int i = 0; i < pieces.size(); ++i) {
            const QString name = QStringLiteral("t%1").arg(i + 1);
            block.declareVariable(name, db::BindType::Text);
            block.setVariable(name, db::Value::text(pieces.at(i)));
        }
        const auto bindText = [&block](const char* name, const QString& value) {
            block.declareVariable(QLatin1String(name), db::BindType::Text);
            block.setVariable(QLatin1String(name), value.isEmpty() ? db::Value() : db::Value::text(value));
        };
        const auto bindFlag = [&block](const char* name, bool value) {
            block.declareVariable(QLatin1String(name), db::BindType::Integer);
            block.setVariable(QLatin1String(name), db::Value::integer(value ? 1 : 0));
        };
        bindText("ok_err", request.okError);
        bindText("fail_stat", request.failStatus);
        bindFlag("retry_pkg", request.retryPackageState);
        bindFlag("retry_snap", request.retrySnapshot);
        bindText("rid", request.rowId);
        block.declareVariable(QStringLiteral("ora"), db::BindType::Integer, db::BindDirection::Out);
        block.declareVariable(QStringLiteral("err"), db::BindType::Text, db::BindDirection::Out);
        block.declareVariable(QStringLiteral("stat"), db::BindType::Text, db::BindDirection::Out);
        block.declareVariable(QStringLiteral("n"), db::BindType::Integer, db::BindDirection::Out);
        block.declareVariable(QStringLiteral("done"), db::BindType::Integer, db::BindDirection::Out);
        block.execute();
        result.ok = true;
        result.code = int(block.variable(QStringLiteral("ora")).toInt());
        result.error = block.variable(QStringLiteral("err")).toString();
        result.status = block.variable(QStringLiteral("stat")).toString();
        result.rows = int(block.variable(QStringLiteral("n")).toInt());
        result.recorded = block.variable(QStringLiteral("done")).toInt() == 1;
    } catch (const db::OraError& e) {
        result.lost = e.isSessionLost();
        result.callError = e.message();
    }
    return result;
}

} // namespace vexa::scripts
