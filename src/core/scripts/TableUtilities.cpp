/*
 * Builds and runs the table reports for one owner. The owner is checked first, then bound, never
 * written into SQL text. The table list comes from the dictionary, and each table is counted by a
 * one-call PL/SQL block that runs the quoted count as dynamic SQL. A count that fails adds a line
 * instead of ending the report. Only a lost session or a break ends it early. Schema totals run a
 * single block over a fixed owner list and read two out binds. Reports are written through
 * QSaveFile so a file is replaced whole or not at all.
 */
#include "TableUtilities.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace vexa::scripts {

namespace {

// Separator between a table name and its count, message or timestamp in every report line.
const QString kTabs = QStringLiteral("\t\t\t");

// Doubles each embedded double quote and wraps the result in quotes, e.g. a"b becomes "a""b".
// Dictionary names keep their exact case inside the count text.
QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Empty when the owner may be used; else the refusal.
QString ownerProblem(const QString& owner)
{
    // The owner is trimmed and upper-cased here and again by every caller, so the check and the
    // bound value agree.
    const QString value = owner.trimmed().toUpper();
    if (value.isEmpty())
        return QCoreApplication::translate("vexa::scripts::TableUtilities", "Give the owner of the tables");
    if (!common::isUnquotedName(value))
        return common::invalidNameMessage(
            QCoreApplication::translate("vexa::scripts::TableUtilities", "Owner"), owner.trimmed());
    return {};
}

void bindFilter(db::Statement& st, const TableReportRequest& request)
{
    // Binds the same normalised owner that ownerProblem accepted. :tabela is bound only when the
    // SQL has the LIKE clause, so both query builders must add that clause under the same
    // empty-prefix test.
    st.bind(QStringLiteral("lastnik"), db::Value::text(request.owner.trimmed().toUpper()));
    if (!request.tablePrefix.isEmpty())
        st.bind(QStringLiteral("tabela"), db::Value::text(request.tablePrefix.toUpper() + QLatin1Char('%')));
}

TableReport failedReport(const QString& message)
{
    TableReport r;
    r.ok = false;
    r.message = message;
    return r;
}

} // namespace

QString rowCountSql(const QString& owner, const QString& table)
{
    // The owner is upper-cased and the table name is taken as the dictionary gave it. Both are
    // quoted, so owner kalm and table My"T give select count(*) stevec from "KALM"."My""T".
    return QStringLiteral("select count(*) stevec from ") + quotedName(owner.trimmed().toUpper()) +
           QLatin1Char('.') + quotedName(table);
}

QString rowCountBlock()
{
    // The count text arrives as the :ukaz bind. EXECUTE IMMEDIATE ... INTO puts the single count
    // row into :stevec, so no cursor or fetch is needed.
    return QStringLiteral("BEGIN EXECUTE IMMEDIATE :ukaz INTO :stevec; END;");
}

QString errNumber()
{
    return QCoreApplication::translate("vexa::scripts::TableUtilities", "Number is incorrect");
}

std::optional<qint64> parseMinimum(const QString& text)
{
    bool ok = false;
    // toLongLong accepts only a whole number after trimming: " 12 " gives 12, while "1.5", "abc"
    // and "" fail, and -3 is refused by the sign test below.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

QString rowCountLine(const QString& table, qint64 count)
{
    // A field width of 10 pads on the left, so 42 becomes eight blanks and 42. A count wider than
    // ten digits is not cut.
    return table + kTabs + QStringLiteral("%1").arg(count, 10);
}

QString rowCountErrorLine(const QString& table, const QString& message)
{
    return table + kTabs + message;
}

TableReport countTableRows(db::Session& session, const TableReportRequest& request,
                           const std::atomic<bool>& stop, const RowCountProgress& progress)
{
    TableReport report;
    // A refused owner fails before any database call, with tables and counted left at 0.
    if (const QString problem = ownerProblem(request.owner); !problem.isEmpty())
        return failedReport(problem);
    const QString owner = request.owner.trimmed().toUpper();
    QStringList tables;
    try {
        db::Query list(session);
        list.setSql(
            QStringLiteral("select table_name from all_tables where owner=:lastnik") +
            (request.tablePrefix.isEmpty() ? QString() : QStringLiteral(" and table_name like :tabela")) +
            QStringLiteral(" order by table_name"));
        bindFilter(list, request);
        // The list is read completely before counting starts, so the count statements never share
        // the session with an open list cursor.
        list.setFetchSize(1000);
        list.open();
        for (; !list.eof(); list.next())
            tables << list.value(0).toString();
    } catch (const db::OraError& e) {
        return failedReport(e.message());
    }
    // Holds the size of the full list even when the loop ends early; counted tells how far the
    // loop got.
    report.tables = int(tables.size());
    for (int i = 0; i < tables.size(); ++i) {
        // Stop is read only between tables: the count already running finishes, and its line is
        // kept.
        if (stop.load()) {
            report.stopped = true;
            break;
        }
        const QString& table = tables.at(i);
        QString line;
        try {
            // One call a table: the count comes back in the execute instead of a fetch after it.
            db::Statement count(session);
            count.setSql(rowCountBlock());
            count.bind(QStringLiteral("ukaz"), db::Value::text(rowCountSql(owner, table)));
            count.declareVariable(QStringLiteral("stevec"), db::BindType::Integer, db::BindDirection::Out);
            count.execute();
            const qint64 n = count.variable(QStringLiteral("stevec")).toInt();
            ++report.counted;
            // A table below the minimum is counted but leaves line empty. It adds no report line,
            // yet it still triggers a progress call.
            if (n >= request.minimum)
                line = rowCountLine(table, n);
        } catch (const db::OraError& e) {
            if (e.isCancelled()) {
                // A break on the session cancels the running count. The report keeps ok true with
                // the lines gathered so far.
                report.cancelled = true;
                break;
            }
            if (e.isSessionLost()) {
                // A lost session ends the report with ok false, but it keeps the lines already
                // gathered, so the caller can still show or save them.
                report.ok = false;
                report.message = e.message();
                return report;
            }
            // The block adds its own line number under the server's message; the message is what matters.
            line = rowCountErrorLine(table, e.message().section(QLatin1Char('\n'), 0, 0).trimmed());
        }
        if (!line.isEmpty())
            report.lines << line;
        if (progress)
            progress(line, i + 1, int(tables.size()));
    }
    return report;
}

TableReport lastTableUpdates(db::Session& session, const TableReportRequest& request)
{
    if (const QString problem = ownerProblem(request.owner); !problem.isEmpty())
        return failedReport(problem);
    TableReport report;
    try {
        db::Query q(session);
        q.setSql(
            QStringLiteral("select object_name,timestamp cas from all_OBJECTS where object_type='TABLE' and "
                           "owner=:lastnik") +
            (request.tablePrefix.isEmpty() ? QString() : QStringLiteral(" and object_name like :tabela")) +
            QStringLiteral("  order by timestamp desc"));
        bindFilter(q, request);
        q.setFetchSize(1000);
        q.open();
        for (; !q.eof(); q.next())
            report.lines << q.value(0).toString() + kTabs + q.field(QStringLiteral("CAS")).toString();
    } catch (const db::OraError& e) {
        return failedReport(e.message());
    }
    // Here tables equals the number of lines, because every listed table yields one line.
    report.tables = int(report.lines.size());
    return report;
}

QString schemaTotalsBlock()
{
    // Reads dba_tables for the two fixed owners and counts each table with quoted names. A table
    // whose count fails is skipped by the inner handler and left out of both sums. The block also
    // prints the same two lines that SchemaTotals::lines builds, through DBMS_OUTPUT.
    return QStringLiteral(
        "DECLARE\n"
        "  vseh NUMBER := 0;\n"
        "  tabel NUMBER := 0;\n"
        "  n NUMBER;\n"
        "BEGIN\n"
        "  FOR t IN (SELECT owner, table_name FROM dba_tables WHERE owner IN ('KALM', 'DUZEZO')) LOOP\n"
        "    BEGIN\n"
        "      EXECUTE IMMEDIATE 'select count(*) from ' || DBMS_ASSERT.ENQUOTE_NAME(t.owner, FALSE) || '.'\n"
        "                        || DBMS_ASSERT.ENQUOTE_NAME(t.table_name, FALSE) INTO n;\n"
        "      vseh := vseh + n;\n"
        "      tabel := tabel + 1;\n"
        "    EXCEPTION WHEN OTHERS THEN\n"
        "      NULL;\n"
        "    END;\n"
        "  END LOOP;\n"
        "  DBMS_OUTPUT.PUT_LINE('Tabel   : ' || tabel);\n"
        "  DBMS_OUTPUT.PUT_LINE('Zapisov : ' || vseh);\n"
        "  :retVseh := vseh;\n"
        "  :retTabel := tabel;\n"
        "END;");
}

QStringList SchemaTotals::lines() const
{
    return {QStringLiteral("Tabel   : ") + QString::number(tables),
            QStringLiteral("Zapisov : ") + QString::number(rows)};
}

SchemaTotals countAllRows(db::Session& session)
{
    SchemaTotals totals;
    try {
        db::Statement st(session);
        st.setSql(schemaTotalsBlock());
        st.declareVariable(QStringLiteral("retVseh"), db::BindType::Integer, db::BindDirection::Out);
        st.declareVariable(QStringLiteral("retTabel"), db::BindType::Integer, db::BindDirection::Out);
        // Any failure, including the block itself, leaves ok false with the server's message, and
        // rows and tables stay 0.
        st.execute();
        totals.rows = st.variable(QStringLiteral("retVseh")).toInt();
        totals.tables = st.variable(QStringLiteral("retTabel")).toInt();
        totals.ok = true;
    } catch (const db::OraError& e) {
        totals.message = e.message();
    }
    return totals;
}

QString saveReport(const QString& path, const QString& text)
{
    // QSaveFile writes to a temporary file, and commit replaces the target only if every step
    // succeeded. An earlier report at the same path survives a failed save.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    file.write(text.toUtf8());
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace vexa::scripts
