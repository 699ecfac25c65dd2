/*
 * Compiles PL/SQL text into the database one unit at a time and records, for each unit, whether
 * the server took it and which compile errors the dictionary then holds. compileText first refuses
 * when a transaction is open, can rewrite schema names, and cuts the text into units. For each
 * unit it reads the server time, executes the unit, and then uses readErrors to read the errors
 * changed since that time. Errors are kept per unit and also in one capped list shared by all
 * units. When the rewritten text produced errors, writeXlate can save it.
 */
#include "CompileEngine.h"

#include "PlsqlParser.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/MainUtilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSaveFile>

namespace vexa::plsql {

namespace {

// ORA-24344: the unit was created, but with compilation errors.
constexpr int kCompiledWithErrors = 24344;

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::plsql", text);
}

QDateTime serverTime(db::Session& session)
{
    db::Query q(session);
    // The server's clock is used rather than the client's, so the later comparison with
    // last_ddl_time uses a single clock. No row gives a null QDateTime.
    q.setSql(QStringLiteral("select  sysdate cas from dual"));
    q.open();
    return q.eof() ? QDateTime() : q.value(0).toDateTime();
}

// The rows of the most recently changed object of `owner` since `since`, as long as they share its time.
std::vector<TNapake> readErrors(db::Session& session, const PlsqlUnit& unit, const QString& owner,
                                const QDateTime& since, int room)
{
    std::vector<TNapake> errors;
    db::Query q(session);
    q.setSql(errorQuerySql());
    q.declareVariable(QStringLiteral("upor"), db::BindType::Text);
    q.setVariable(QStringLiteral("upor"), db::Value::text(owner));
    q.declareVariable(QStringLiteral("TrenCas"), db::BindType::Date);
    q.setVariable(QStringLiteral("TrenCas"), db::Value::date(since));
    q.open();
    if (q.eof())
        return errors;
    // The query sorts by last_ddl_time descending, so the first row's object and time mark the
    // most recent change. A row of another object, or of the same object at another time, ends the
    // list.
    const QString firstObject = q.field(QStringLiteral("OBJECT")).toString();
    const QDateTime firstTime = q.field(QStringLiteral("LAST_DDL_TIME")).toDateTime();
    // At most room errors are taken. With room 0 nothing is read and the unit looks clean here,
    // and compileText then falls back on the ORA-24344 warning.
    for (; !q.eof() && int(errors.size()) < room; q.next()) {
        const QString object = q.field(QStringLiteral("OBJECT")).toString();
        if (object != firstObject || q.field(QStringLiteral("LAST_DDL_TIME")).toDateTime() != firstTime)
            break;
        const int line = int(q.field(QStringLiteral("LINE")).toInt());
        const int position = int(q.field(QStringLiteral("POSITION")).toInt());
        // The server's line and position are mapped back to the editor. The line becomes 1-based,
        // and the unit's own mapping supplies the column.
        errors.push_back({object, unit.editorLineOfError(line) + 1, unit.editorColumnOfError(line, position),
                          q.field(QStringLiteral("TEXT")).toString().trimmed()});
    }
    return errors;
}

bool writeXlate(const QString& path, const QStringList& lines, QString* error)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Lines are joined with CRLF, with one after the last line too, and written as UTF-8.
    file.write(common::encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                  common::TextEncoding::Utf8));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString nizVTrans()
{
    return tr("Open transaction. Compiling is not available!");
}

QStringList errorQuerySql()
{
    return {
        QStringLiteral("select e.name object ,e.line,e.position,e.text ,o.last_ddl_time"),
        QStringLiteral("from all_errors e,all_objects o"),
        QStringLiteral("where e.owner=:upor  and"),
        QStringLiteral("           o.owner=e.owner and"),
        QStringLiteral("           o.object_name=e.name and"),
        QStringLiteral("           o.object_type=e.type and"),
        QStringLiteral("           o.last_ddl_time>=:TrenCas"),
        QStringLiteral("order by o.last_ddl_time desc "),
    };
}

bool CompileResult::ok() const
{
    if (refused || stopped || int(units.size()) != unitCount)
        return false;
    for (const UnitResult& u : units) {
        if (!u.ok())
            return false;
    }
    return true;
}

CompileResult compileText(db::Session& session, const QStringList& lines, const CompileOptions& options,
                          const CompileProgress& progress, const std::atomic<bool>& stop)
{
    CompileResult result;
    try {
        // If asking about the transaction fails with a server error, the compile is refused with
        // that message, just as it is for an open transaction.
        if (session.inTransaction()) {
            result.refused = true;
            result.message = nizVTrans();
            return result;
        }
    } catch (const db::OraError& e) {
        result.refused = true;
        result.message = e.message();
        return result;
    }

    QStringList source = lines;
    if (options.translate) {
        // The replacement works on the whole text joined by newlines, which is then split again.
        // The units are cut from the replaced text, and its line count may differ from the
        // editor's.
        const QString replaced = shell::zamenjave(source.join(QLatin1Char('\n')), QStringLiteral("SKRIPTA"),
                                                  options.userAsKalm, options.userAsDuzezo);
        source = replaced.split(QLatin1Char('\n'));
        result.translatedLines = source;
    }
    const std::vector<PlsqlUnit> units = cutUnits(source);
    result.unitCount = int(units.size());

    for (int n = 0; n < int(units.size()); ++n) {
        // Stop takes effect only between units. A unit already sent runs to its end.
        if (stop.load()) {
            result.stopped = true;
            break;
        }
        const PlsqlUnit& unit = units[std::size_t(n)];
        UnitResult r;
        r.index = n;
        r.firstLine = unit.firstLine;
        r.object = unit.head.name;
        r.kind = kindName(unit.head.kind);
        // A CREATE that names no owner is charged to the connected user in capitals, and that
        // owner's errors are read.
        r.owner = unit.head.owner.isEmpty() ? options.connUser.toUpper() : unit.head.owner;
        if (progress.unitStarting)
            progress.unitStarting(n, int(units.size()), r.object);
        const QString text = unit.statementText();

        bool end = false;
        if (options.confirmUnit && !options.confirmUnit(n, text)) {
            r.outcome = UnitOutcome::Skipped;
        } else {
            try {
                // The time is read before the unit runs, so only dictionary changes from that
                // moment on are considered.
                const QDateTime since = serverTime(session);
                db::Statement statement(session);
                statement.setSql(text);
                try {
                    statement.execute();
                } catch (const db::OraError& e) {
                    // The line in the server's error counts within the statement and is mapped to
                    // a 1-based editor line. The column is kept as the server gave it.
                    r.outcome = e.isCancelled() ? UnitOutcome::Cancelled : UnitOutcome::Failed;
                    r.message = e.message();
                    if (e.line() > 0) {
                        r.errorLine = unit.editorLineOfStatement(e.line()) + 1;
                        r.errorColumn = e.position();
                    }
                    // Only a break or a lost session ends the whole compile. Any other error lets
                    // the following units run.
                    end = e.isCancelled() || e.isSessionLost();
                }
                // The outcome is still Compiled only when execute did not throw.
                if (!end && r.outcome == UnitOutcome::Compiled) {
                    const bool withErrors =
                        statement.warning() && statement.warning()->code == kCompiledWithErrors;
                    // The room passed is what remains of kMaxErrors, so the shared list never
                    // grows past it. With 95 errors already collected, this unit can add at most
                    // 5.
                    r.errors = readErrors(session, unit, r.owner, since,
                                          CompileResult::kMaxErrors - int(result.errors.size()));
                    if (!r.errors.empty()) {
                        r.outcome = UnitOutcome::Errors;
                        result.errors.insert(result.errors.end(), r.errors.begin(), r.errors.end());
                    } else if (withErrors) {
                        r.outcome = UnitOutcome::Failed;
                        r.message =
                            tr("%1.%2 was created with compilation errors, but they could not be read.")
                                .arg(r.owner, r.object.isEmpty() ? r.kind : r.object);
                    }
                }
            } catch (const db::OraError& e) {
                // The time or the errors could not be read.
                r.outcome = e.isCancelled() ? UnitOutcome::Cancelled : UnitOutcome::Failed;
                r.message = e.message();
                end = e.isCancelled() || e.isSessionLost();
            }
        }
        result.units.push_back(r);
        if (progress.unitFinished)
            progress.unitFinished(result.units.back());
        if (end) {
            result.stopped = true;
            break;
        }
    }

    // The rewritten text is saved only when errors were found and a file is named. A write failure
    // goes into message and leaves every unit's outcome unchanged.
    if (options.translate && !result.errors.empty() && !options.xlateFile.isEmpty()) {
        QString error;
        if (!writeXlate(options.xlateFile, result.translatedLines, &error))
            result.message = tr("Cannot write %1: %2").arg(options.xlateFile, error);
    }
    return result;
}

} // namespace vexa::plsql
