/*
 * Reads every foreign key, in any schema, that references a table's primary or unique key. From
 * those keys it builds a forward script that disables or drops them and a back script that enables
 * or re-creates them. It saves the back script under a file name that does not exist yet, runs a
 * script one line per statement, and compares the keys read before with those read afterwards.
 * readForeignKeys groups the joined dictionary rows into keys, taking the referenced columns from
 * an earlier query. Drop mode's back script comes from createForeignKeySql. Database errors are
 * caught into the result structs.
 */
#include "ForeignKeyScript.h"

#include "FieldText.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <map>

namespace vexa::structure {

using common::sqlName;

namespace {

QString tr(const char* text)
{
    // Every message here shares the translation context "vexa::structure".
    return QCoreApplication::translate("vexa::structure", text);
}

QString quoted(QString name)
{
    // Doubles any embedded double quote and wraps the name in double quotes, so A"B becomes "A""B"
    // and the constraint name's case is kept exactly.
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString names(const QStringList& list)
{
    // Comma-joined sqlName spellings with no blanks, for the column lists inside "foreign
    // key(...)" and "references ...(...)".
    QStringList out;
    for (const QString& n : list)
        out << sqlName(n);
    return out.join(QLatin1Char(','));
}

QString tableOf(const ForeignKey& k)
{
    return sqlName(k.owner) + QLatin1Char('.') + sqlName(k.table);
}

// A name that stays inside the folder whatever the dictionary holds.
QString fileSafe(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        // Only ASCII letters, digits, _, $ and # survive; any other character, including '.', '/'
        // and '\\', becomes '_', so "../X" turns into "___X".
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                           c == QLatin1Char('$') || c == QLatin1Char('#');
        out += plain ? c : QLatin1Char('_');
    }
    return out;
}

// Scripts are written with CR LF. runScript splits on CR LF, LF or CR, so it reads back files
// saved with any of them.
const QLatin1String kCrLf("\r\n");

QStringList differences(const ForeignKey& a, const ForeignKey& b)
{
    // Names the groups of fields that differ, for compareKeys' message; the columns lists are
    // compared as whole ordered lists.
    QStringList out;
    if (a.columns != b.columns)
        out << tr("columns");
    if (a.refOwner != b.refOwner || a.refTable != b.refTable || a.refColumns != b.refColumns)
        out << tr("referenced key");
    if (a.deleteRule != b.deleteRule)
        out << tr("delete rule");
    if (a.deferrable != b.deferrable || a.deferred != b.deferred)
        out << tr("deferral");
    if (a.status != b.status || a.validated != b.validated)
        out << tr("status");
    return out;
}

} // namespace

QString allForeignKeysSql()
{
    // The pk join keeps only keys that reference a P or U constraint of the table, and col yields
    // one row per child column. Ordering by owner, constraint and position keeps each key's rows
    // together, which readForeignKeys relies on to group them.
    return QStringLiteral(
        "select fk.owner,fk.table_name,fk.constraint_name,fk.r_owner,fk.r_constraint_name,fk.delete_rule,"
        "fk.deferrable,fk.deferred,fk.status,fk.validated,col.column_name,col.position "
        "from all_constraints fk,all_constraints pk,all_cons_columns col "
        "where pk.owner= :upor and pk.table_name= :tabela and pk.constraint_type in ('P','U') "
        "and fk.r_owner= pk.owner and fk.r_constraint_name=pk.constraint_name "
        "and col.owner=fk.owner and col.constraint_name=fk.constraint_name "
        "order by fk.owner,fk.constraint_name,col.position");
}

QString referencedColumnsSql()
{
    // Lists the columns of every constraint on the table, not only P and U, keyed later by
    // constraint name.
    return QStringLiteral("select constraint_name,column_name,position from all_cons_columns "
                          "where owner= :upor and table_name= :tabela order by constraint_name,position");
}

ForeignKeyRead readForeignKeys(db::Session& s, const QString& owner, const QString& table)
{
    ForeignKeyRead result;
    try {
        // Maps each constraint of the table to its columns in position order, so each key's
        // referenced columns come from r_constraint_name without another round trip.
        std::map<QString, QStringList> keyColumns;
        {
            db::Query q(s);
            q.setSql(referencedColumnsSql());
            q.bind(QStringLiteral("upor"), db::Value::text(owner));
            q.bind(QStringLiteral("tabela"), db::Value::text(table));
            q.open();
            for (; !q.eof(); q.next())
                keyColumns[fieldText(q, "CONSTRAINT_NAME")] << fieldText(q, "COLUMN_NAME");
        }
        db::Query q(s);
        q.setSql(allForeignKeysSql());
        q.bind(QStringLiteral("upor"), db::Value::text(owner));
        q.bind(QStringLiteral("tabela"), db::Value::text(table));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString keyOwner = fieldText(q, "OWNER");
            const QString name = fieldText(q, "CONSTRAINT_NAME");
            // A new key begins whenever owner or name changes from the previous row; every row,
            // including the first, then appends its column to the current key.
            if (result.keys.empty() || result.keys.back().owner != keyOwner ||
                result.keys.back().name != name) {
                ForeignKey k;
                k.owner = keyOwner;
                k.table = fieldText(q, "TABLE_NAME");
                k.name = name;
                k.refOwner = fieldText(q, "R_OWNER");
                // The query returns only keys that point at this table, so the referenced table is
                // the argument itself.
                k.refTable = table;
                k.refConstraint = fieldText(q, "R_CONSTRAINT_NAME");
                // operator[] yields an empty list when the referenced constraint had no rows, and
                // createForeignKeySql then leaves out the referenced column list.
                k.refColumns = keyColumns[k.refConstraint];
                k.deleteRule = fieldText(q, "DELETE_RULE");
                k.deferrable = fieldText(q, "DEFERRABLE");
                k.deferred = fieldText(q, "DEFERRED");
                k.status = fieldText(q, "STATUS");
                k.validated = fieldText(q, "VALIDATED");
                result.keys.push_back(k);
            }
            result.keys.back().columns << fieldText(q, "COLUMN_NAME");
        }
    } catch (const db::OraError& e) {
        result.ok = false;
        result.message = e.message();
        // Keys read before the failure are dropped, so the caller never works from a partial list.
        result.keys.clear();
    }
    return result;
}

QString createForeignKeySql(const ForeignKey& k)
{
    QString sql = QStringLiteral("alter table ") + tableOf(k) + QStringLiteral(" add constraint ") +
                  quoted(k.name) + QStringLiteral(" foreign key(") + names(k.columns) +
                  QStringLiteral(") references ") + sqlName(k.refOwner) + QLatin1Char('.') +
                  sqlName(k.refTable);
    // Without referenced columns the clause is only "references O.T", which Oracle resolves to
    // that table's primary key.
    if (!k.refColumns.isEmpty())
        sql += QLatin1Char('(') + names(k.refColumns) + QLatin1Char(')');
    // "NO ACTION" adds nothing, since it is Oracle's default.
    if (k.deleteRule == QLatin1String("CASCADE"))
        sql += QStringLiteral(" on delete cascade");
    else if (k.deleteRule == QLatin1String("SET NULL"))
        sql += QStringLiteral(" on delete set null");
    // "initially deferred" is written only for a deferrable key, because Oracle accepts it only
    // there.
    if (k.deferrable == QLatin1String("DEFERRABLE")) {
        sql += QStringLiteral(" deferrable");
        if (k.deferred == QLatin1String("DEFERRED"))
            sql += QStringLiteral(" initially deferred");
    }
    // DISABLED takes precedence; an enabled but unvalidated key returns with "enable novalidate",
    // so existing rows are not checked when it is re-created.
    if (k.status == QLatin1String("DISABLED"))
        sql += QStringLiteral(" disable");
    else if (k.validated == QLatin1String("NOT VALIDATED"))
        sql += QStringLiteral(" enable novalidate");
    return sql;
}

ForeignKeyScriptText buildForeignKeyScript(const std::vector<ForeignKey>& keys, bool dropMode)
{
    ForeignKeyScriptText out;
    // Each statement becomes one line followed by a line holding "/": alter table A.B drop
    // constraint "FK", CR LF, /, CR LF.
    const auto add = [](QString& script, const QString& statement) {
        script += statement + kCrLf + QLatin1Char('/') + kCrLf;
    };
    for (const ForeignKey& k : keys) {
        // In drop mode every key, disabled ones included, is dropped, and the back script
        // re-creates each one with its own status.
        if (dropMode) {
            add(out.forward, QStringLiteral("alter table ") + tableOf(k) +
                                 QStringLiteral(" drop constraint ") + quoted(k.name));
            add(out.back, createForeignKeySql(k));
        } else if (k.status != QLatin1String("DISABLED")) {
            add(out.forward, QStringLiteral("alter table ") + tableOf(k) +
                                 QStringLiteral(" disable constraint ") + quoted(k.name) + QLatin1Char(' '));
            // Keeps novalidate for an unvalidated key, so enabling it again does not start
            // checking rows it never checked.
            const QString enable = k.validated == QLatin1String("NOT VALIDATED")
                                       ? QStringLiteral(" enable novalidate")
                                       : QStringLiteral(" enable");
            add(out.back, QStringLiteral("alter table ") + tableOf(k) + enable +
                              QStringLiteral(" constraint ") + quoted(k.name) + QLatin1Char(' '));
        }
    }
    return out;
}

QString backScriptPath(const QString& folder, const QString& owner, const QString& table)
{
    QString base = folder;
    // A separator is added only to a non-empty folder that lacks one; an empty folder gives a name
    // relative to the working directory.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    base += fileSafe(owner) + QLatin1Char('_') + fileSafe(table);
    QString path = base + QStringLiteral(".SQL");
    // When OWNER_TABLE.SQL exists, the name takes a stamp with seconds, base_<stamp>.SQL, and then
    // base_<stamp>_2.SQL, _3 and so on until a free name is found.
    if (!QFileInfo::exists(path))
        return path;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    path = base + QLatin1Char('_') + stamp + QStringLiteral(".SQL");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path =
            base + QLatin1Char('_') + stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".SQL");
    return path;
}

SaveResult saveBackScript(const QString& folder, const QString& owner, const QString& table,
                          const QString& text)
{
    SaveResult r;
    r.path = backScriptPath(folder, owner, table);
    QSaveFile file(r.path);
    // QSaveFile writes to a temporary file and replaces the target only on commit; the text is
    // written as UTF-8, and the message carries the path and the device's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        r.ok = false;
        r.message = tr("The script could not be saved into %1: %2").arg(r.path, file.errorString());
    }
    return r;
}

ScriptRunResult runScript(db::Session& s, const QString& script, const std::atomic<bool>* stop)
{
    ScriptRunResult r;
    const QStringList lines = script.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        // Lines starting with "/" and blank lines are neither run nor counted, so every statement
        // must fit on one line.
        if (line.startsWith(QLatin1Char('/')) || line.trimmed().isEmpty())
            continue;
        // Stop is checked only between statements; once cancelled, the remaining lines are not run
        // and `executed` counts the statements attempted.
        if (stop && stop->load()) {
            r.cancelled = true;
            break;
        }
        ++r.executed;
        try {
            db::Statement st(s);
            st.setSql(line);
            st.execute();
            // lastOk follows the most recent statement, while ok stays false after any failure.
            r.lastOk = true;
        } catch (const db::OraError& e) {
            r.ok = false;
            r.lastOk = false;
            r.failures << line + kCrLf + e.message();
        }
    }
    return r;
}

QStringList compareKeys(const std::vector<ForeignKey>& before, const std::vector<ForeignKey>& after)
{
    QStringList out;
    for (const ForeignKey& b : before) {
        // Keys are matched by owner and name only, and a key that exists only afterwards is not
        // reported.
        const auto it = std::find_if(after.begin(), after.end(), [&](const ForeignKey& a) {
            return a.owner == b.owner && a.name == b.name;
        });
        const QString name = b.owner + QLatin1Char('.') + b.name;
        if (it == after.end())
            out << tr("%1 is missing").arg(name);
        else if (!(*it == b))
            out << tr("%1 differs from what was read before: %2")
                       .arg(name, differences(b, *it).join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace vexa::structure
