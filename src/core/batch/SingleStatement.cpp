/*
 * Runs one SQL statement from the command line and prints its outcome to two text streams.
 * classifyStatement() decides from the first keyword whether rows are fetched or the statement is
 * executed. runSingleStatement() then connects if needed, runs the statement, writes the rows or a
 * rows-processed count, and rolls back any transaction left open. Everything it prints goes
 * through the TerminalText helpers, and failures are mapped to the ExitOk, ExitFailed and
 * ExitUsage codes. parseConnectString() splits a logon text into connect parameters.
 */
#include "SingleStatement.h"

#include "TerminalText.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    // All batch files translate under the same "vexa::batch" context.
    return QCoreApplication::translate("vexa::batch", text);
}

bool isIdentifierChar(QChar c)
{
    // The keyword ends at the first character outside this set, so in "select*from t" the word is
    // "select" and in "selectx" it is "selectx".
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Position of the first character that is neither whitespace, a comment nor an opening parenthesis;
// sql.size() when there is none.
qsizetype firstWordStart(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        // Opening parentheses are skipped so that "(select 1 from dual)" is classed by its select.
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // A line comment with no line feed after it runs to the end, which makes the text
            // Empty.
            const qsizetype eol = sql.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            // An unclosed block comment also swallows the rest of the text.
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

void reportError(QTextStream& err, const db::OraError& e)
{
    err << terminalText(e.message()) << '\n';
    // The position line is printed only when the error carries a line number above zero.
    if (e.line() > 0)
        err << tr("Error at line %1, position %2").arg(e.line()).arg(e.position()) << '\n';
}

void reportWarning(QTextStream& err, const std::optional<db::OraWarning>& warning)
{
    if (warning)
        err << terminalText(tr("Warning: %1").arg(warning->message)) << '\n';
}

QString rowsProcessedText(qint64 rows)
{
    // One row gets the singular wording; 0 and 2 both read "%1 rows processed".
    return rows == 1 ? tr("1 row processed") : tr("%1 rows processed").arg(rows);
}

QString fieldText(const db::Value& value)
{
    switch (value.kind()) {
    case db::Value::Kind::Null:
        // NULL becomes an empty string, so it shows as nothing between two tabs.
        return QString();
    case db::Value::Kind::Date:
        // Dates use one fixed format, whatever the session's date settings are.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

void writeRow(QTextStream& out, const db::Row& row)
{
    QStringList fields;
    fields.reserve(qsizetype(row.size()));
    for (const db::Value& v : row)
        fields << fieldText(v);
    // The row is masked and escaped as one list, and tabs inside values are escaped, so the
    // joining tab is the only raw tab on the line.
    out << terminalFields(fields).join(QLatin1Char('\t')) << '\n';
}

} // namespace

StatementKind classifyStatement(const QString& sql)
{
    const qsizetype start = firstWordStart(sql);
    // Example: "-- note\n" gives start == size, so the text is Empty and no connection is tried.
    if (start >= sql.size())
        return StatementKind::Empty;
    qsizetype end = start;
    while (end < sql.size() && isIdentifierChar(sql.at(end)))
        ++end;
    const QStringView word = QStringView(sql).mid(start, end - start);
    if (word.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("with"), Qt::CaseInsensitive) == 0)
        return StatementKind::Query;
    return StatementKind::Other;
}

bool parseConnectString(const QString& text, db::ConnectParams* out, QString* error)
{
    // The pattern is compiled once and needs whitespace before AS. Example: "scott/tiger@db AS
    // SYSDBA" sets SysDba and leaves "scott/tiger@db".
    static const QRegularExpression sysdba(QStringLiteral("\\s+as\\s+sysdba\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString rest = text.trimmed();
    db::ConnectParams params;
    const QRegularExpressionMatch m = sysdba.match(rest);
    if (m.hasMatch()) {
        params.mode = db::ConnectMode::SysDba;
        rest.truncate(m.capturedStart());
    }

    const qsizetype slash = rest.indexOf(u'/');
    // With no slash there is no password: "scott@orcl" gives user "scott" and database "orcl", and
    // "@orcl" fails for lack of a user.
    if (slash < 0) {
        const qsizetype at = rest.lastIndexOf(u'@');
        params.user = at < 0 ? rest : rest.left(at);
        params.database = at < 0 ? QString() : rest.mid(at + 1);
        if (params.user.isEmpty()) {
            if (error)
                *error = tr("The connect string has no user name: use USER/PASSWORD@DATABASE");
            return false;
        }
    } else {
        // The first slash ends the user name, so a user name can never hold '/'.
        params.user = rest.left(slash);
        QString secret = rest.mid(slash + 1);
        // A quoted password may hold '@' and '/'; the quotes are not part of it.
        if (secret.startsWith(u'"')) {
            // Example: scott/"p@s/w"@orcl gives password p@s/w, leaves "@orcl", and the database
            // becomes "orcl".
            const qsizetype close = secret.indexOf(u'"', 1);
            if (close < 0) {
                if (error)
                    *error = tr("The password in the connect string has no closing quote");
                return false;
            }
            params.password = secret.mid(1, close - 1);
            secret = secret.mid(close + 1);
            // Only an '@' and a database may follow the closing quote; anything else is rejected
            // without echoing the password.
            if (!secret.isEmpty() && !secret.startsWith(u'@')) {
                if (error)
                    *error = tr("Unexpected text after the quoted password in the connect string");
                return false;
            }
            params.database = secret.mid(1);
        } else {
            // The last '@' is used: "scott/a@b@orcl" gives password "a@b" and database "orcl".
            const qsizetype at = secret.lastIndexOf(u'@');
            params.password = at < 0 ? secret : secret.left(at);
            params.database = at < 0 ? QString() : secret.mid(at + 1);
        }
    }
    // User and database are trimmed, but the password is kept exactly as written; `out` is
    // assigned only on success.
    params.user = params.user.trimmed();
    params.database = params.database.trimmed();
    *out = params;
    return true;
}

QString formatField(const db::Value& value)
{
    // The field is passed alone, so masking cannot reach it from a neighbouring field here.
    return terminalFields({fieldText(value)}).constFirst();
}

int runSingleStatement(db::Session& session, const QString& sql, QTextStream& out, QTextStream& err)
{
    const StatementKind kind = classifyStatement(sql);
    // The usage error comes before any logon, so nothing to run never opens a connection.
    if (kind == StatementKind::Empty) {
        err << tr("No SQL statement to execute") << '\n';
        return ExitUsage;
    }

    // An existing connection is reused, and a failed logon ends the run before any statement is
    // prepared.
    if (!session.isConnected()) {
        try {
            session.connect();
        } catch (const db::OraError& e) {
            reportError(err, e);
            return ExitFailed;
        }
    }

    int rc = ExitOk;
    try {
        if (kind == StatementKind::Query) {
            db::Query query(session);
            query.setSql(sql);
            query.open();
            // Rows are written one at a time as they are fetched.
            for (; !query.eof(); query.next())
                writeRow(out, query.row());
            // The warning is reported only after every row has been written.
            reportWarning(err, query.warning());
            query.close();
        } else {
            db::Statement statement(session);
            statement.setSql(sql);
            statement.execute();
            out << rowsProcessedText(statement.rowsProcessed()) << '\n';
            reportWarning(err, statement.warning());
        }
    } catch (const db::OraError& e) {
        reportError(err, e);
        rc = ExitFailed;
    }
    // `out` is flushed even after an error, so the rows fetched before it still appear.
    out.flush();

    // A one-shot run must not leave half a change behind nor commit one the caller did not ask for.
    try {
        // This also runs after a failed statement, and a failed rollback turns the result into
        // ExitFailed as well.
        if (session.isConnected() && session.inTransaction()) {
            session.rollback();
            err << tr("Transaction rolled back: a one-shot run keeps no change unless its statement "
                      "commits it")
                << '\n';
        }
    } catch (const db::OraError& e) {
        reportError(err, e);
        rc = ExitFailed;
    }
    err.flush();
    return rc;
}

} // namespace vexa::batch
