/*
 * Checks the structure of an owner's tables with ANALYZE ... VALIDATE STRUCTURE, collecting bad
 * rows in an INVALID_ROWS table. checkOwnerTables fixes the order: reject an empty owner, resolve
 * it with findOwner, empty or create INVALID_ROWS, list the tables by prefix, then hand off to
 * validateTables. validateTables analyzes one table at a time, reporting each start through the
 * progress callback and checking the stop flag between tables, then reads INVALID_ROWS back.
 * validationLines turns the gathered ValidationResult into message lines.
 */
#include "TableValidator.h"

#include "RepairInspector.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// Server error code this file treats as a missing table: prepareInvalidRows then creates the
// table, and validateTables moves the table to skipped.
constexpr int kTableMissing = 942;

} // namespace

QString validationFailedTitle()
{
    return tr("Validation failed");
}

QString ownerEmptyText()
{
    return tr("Owner is empty!");
}

QString nizKonec()
{
    return tr("END OF ANALYZING TABLES");
}

QString createInvalidRowsSql()
{
    return QStringLiteral(
        "create table INVALID_ROWS (  owner_name         varchar2(30),  table_name         "
        "varchar2(30),  partition_name     varchar2(30),  subpartition_name  varchar2(30),  "
        "head_rowid         rowid,  analyze_timestamp  date )");
}

Prepared prepareInvalidRows(db::Session& s)
{
    Prepared p;
    try {
        // Truncating first leaves only this run's rows in INVALID_ROWS when it is read back.
        db::executePlain(s, QStringLiteral("truncate table invalid_rows"));
        return p;
    } catch (const db::OraError& e) {
        // Only the missing-table code leads on to creation; a lost session or any other error ends
        // preparation with the server message.
        if (e.isSessionLost() || e.code() != kTableMissing) {
            p.ok = false;
            p.message = e.message();
            return p;
        }
    }
    try {
        db::executePlain(s, createInvalidRowsSql());
    } catch (const db::OraError& e) {
        p.ok = false;
        p.message = e.message();
    }
    return p;
}

QStringList listTables(db::Session& s, const QString& owner, const QString& filter)
{
    db::Query q(s);
    q.setSql(QStringLiteral("select table_name from all_tables where owner = :upor and table_name like "
                            ":tabFilter order by table_name"));
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    // The filter is a prefix, so an empty filter lists every table of the owner.
    q.bind(QStringLiteral("tabFilter"), db::Value::text(filter + QLatin1Char('%')));
    q.open();
    QStringList tables;
    for (; !q.eof(); q.next())
        tables << q.value(0).toString();
    return tables;
}

QString analyzeSql(const QString& owner, const QString& table, bool cascade)
{
    // CASCADE makes the server validate the table's indexes as well.
    return QStringLiteral("ANALYZE TABLE ") + qualifiedName(owner, table) +
           QStringLiteral(" VALIDATE STRUCTURE") + (cascade ? QStringLiteral(" CASCADE") : QString());
}

db::ResultSet readInvalidRows(db::Session& s)
{
    db::Query q(s);
    q.setSql(QStringLiteral("select * from invalid_rows"));
    q.open();
    q.fetchRemaining();
    db::ResultSet rs;
    rs.columns = q.columns();
    for (; !q.eof(); q.next())
        rs.rows.push_back(q.row());
    return rs;
}

ValidationResult validateTables(db::Session& s, const QString& owner, const QStringList& tables, bool cascade,
                                const ValidationProgress& progress, const std::atomic<bool>& stop)
{
    ValidationResult r;
    r.ran = true;
    for (const QString& table : tables) {
        // The flag is read only between tables, so a table already being analyzed runs to its end.
        if (stop.load()) {
            r.cancelled = true;
            break;
        }
        if (progress.tableStarting)
            progress.tableStarting(table);
        try {
            db::executePlain(s, analyzeSql(owner, table, cascade));
            ++r.validated;
        } catch (const db::OraError& e) {
            // A lost session returns at once, without reading INVALID_ROWS, because that read
            // would fail too.
            if (e.isSessionLost()) {
                r.sessionLost = true;
                r.failures.push_back({table, e.message()});
                r.message = e.message();
                return r;
            }
            // A cancelled statement stops the loop but still reads INVALID_ROWS, so rows found so
            // far are reported.
            if (e.isCancelled()) {
                r.cancelled = true;
                break;
            }
            if (e.code() == kTableMissing)
                r.skipped.push_back({table, e.message()});
            else
                r.failures.push_back({table, e.message()});
        }
    }
    // A failed read is recorded as a failure under the name INVALID_ROWS instead of being thrown.
    try {
        r.invalidRows = readInvalidRows(s);
    } catch (const db::OraError& e) {
        r.sessionLost = e.isSessionLost();
        r.failures.push_back({QStringLiteral("INVALID_ROWS"), e.message()});
    }
    return r;
}

ValidationResult checkOwnerTables(db::Session& s, const QString& owner, const QString& filter, bool cascade,
                                  const ValidationProgress& progress, const std::atomic<bool>& stop)
{
    ValidationResult r;
    // The early returns leave ran at its default; only validateTables sets it.
    if (owner.trimmed().isEmpty()) {
        r.message = ownerEmptyText();
        return r;
    }
    try {
        const std::optional<QString> found = findOwner(s, owner);
        if (!found) {
            r.message = tr("The owner %1 does not exist").arg(owner.trimmed());
            return r;
        }
        const Prepared prepared = prepareInvalidRows(s);
        if (!prepared.ok) {
            r.message = tr("INVALID_ROWS could not be emptied or created: %1").arg(prepared.message);
            return r;
        }
        // The found name is used from here on instead of the typed owner.
        const QStringList tables = listTables(s, *found, filter.trimmed());
        return validateTables(s, *found, tables, cascade, progress, stop);
    } catch (const db::OraError& e) {
        r.sessionLost = e.isSessionLost();
        r.message = e.message();
    }
    return r;
}

QStringList validationLines(const ValidationResult& r)
{
    QStringList lines;
    for (const TableFailure& f : r.failures)
        lines << tr("%1: validation failed: %2").arg(f.table, f.message);
    for (const TableFailure& f : r.skipped)
        lines << tr("%1: skipped, the table is gone: %2").arg(f.table, f.message);
    // Columns are found by name, upper-cased, so their position in INVALID_ROWS does not matter; a
    // missing one stays -1.
    int ownerCol = -1;
    int tableCol = -1;
    int rowidCol = -1;
    for (int i = 0; i < r.invalidRows.columns.size(); ++i) {
        const QString n = r.invalidRows.columns.at(i).name.toUpper();
        if (n == QLatin1String("OWNER_NAME"))
            ownerCol = i;
        else if (n == QLatin1String("TABLE_NAME"))
            tableCol = i;
        else if (n == QLatin1String("HEAD_ROWID"))
            rowidCol = i;
    }
    // Yields empty text for a column that was not found or a row too short.
    const auto cell = [](const db::Row& row, int i) {
        return i >= 0 && std::size_t(i) < row.size() ? row[std::size_t(i)].toString() : QString();
    };
    // Lines come in a fixed order: failures, then skipped tables, then one line per invalid row.
    for (const db::Row& row : r.invalidRows.rows)
        lines
            << tr("%1.%2: invalid row %3").arg(cell(row, ownerCol), cell(row, tableCol), cell(row, rowidCol));
    return lines;
}

} // namespace vexa::structure
