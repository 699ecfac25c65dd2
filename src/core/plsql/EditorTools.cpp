/*
 * Reads the database dictionary (users, tables and columns) and the rows of vexa_util.vexa_pl_tpl
 * through db::Query on a session, and writes templates through db::Statement. Each reader opens
 * its query itself and walks it with eof() and next(). saveTemplate first refuses while other work
 * is open, then runs one insert or update and ends with a commit or a rollback. The two text
 * helpers only build strings for the editor and touch no database.
 */
#include "EditorTools.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/Setup.h"

#include <QCoreApplication>

namespace vexa::plsql {

namespace {

// Opens the query and collects column 0 of every row as a string; a query with no rows gives an
// empty list.
QStringList firstColumn(db::Query& q)
{
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

QStringList listUsers(db::Session& session)
{
    db::Query q(session);
    q.setSql(
        QStringList{QStringLiteral("SELECT USERNAME FROM ALL_USERS"), QStringLiteral("order by USERNAME")});
    return firstColumn(q);
}

QStringList listTables(db::Session& session, const QString& owner)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES"),
                         QStringLiteral(" WHERE OWNER=:UPOR"), QStringLiteral("ORDER BY TABLE_NAME")});
    // The owner is trimmed and upper-cased, so " scott " is bound as SCOTT.
    q.bind(QStringLiteral("UPOR"), db::Value::text(owner.trimmed().toUpper()));
    return firstColumn(q);
}

std::vector<TableColumn> listColumns(db::Session& session, const QString& owner, const QString& table)
{
    db::Query q(session);
    q.setSql(QStringList{
        QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE,DATA_LENGTH "), QStringLiteral(" FROM  ALL_TAB_COLUMNS"),
        QStringLiteral("WHERE OWNER=:upor AND TABLE_NAME=:tabela"), QStringLiteral("order by column_id")});
    q.bind(QStringLiteral("upor"), db::Value::text(owner.trimmed().toUpper()));
    // Unlike the owner, the table name is bound exactly as passed, so the caller must give it in
    // the dictionary's case.
    q.bind(QStringLiteral("tabela"), db::Value::text(table));
    std::vector<TableColumn> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QString columnInsertText(const QString& prefix, const QString& column)
{
    return prefix + column + QLatin1Char(',');
}

QString columnsImportText(const QString& prefix, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << prefix + c;
    // With prefix "a." and columns {X, Y} the result is "a.X, a.Y"; an empty list gives an empty
    // string.
    return parts.join(QStringLiteral(", "));
}

QStringList templateFindSql()
{
    return {QStringLiteral("select * from vexa_util.vexa_pl_tpl"),
            QStringLiteral("where tpl_sifra like :template")};
}

QStringList templateInsertSql()
{
    return {QStringLiteral("insert into vexa_util.vexa_pl_tpl (tpl_sifra,tpl_desc,tpl_cont)"),
            QStringLiteral(" values(:sifra,:desc,:cont)")};
}

QStringList templateUpdateSql()
{
    return {QStringLiteral("update vexa_util.vexa_pl_tpl set tpl_desc=:desc,tpl_cont=:cont "),
            QStringLiteral(" where tpl_sifra=:sifra")};
}

std::vector<PlTemplate> findTemplates(db::Session& session, const QString& code)
{
    db::Query q(session);
    q.setSql(templateFindSql());
    // Prefix match through LIKE: "ab " binds "AB%", and an empty code binds "%", which matches
    // every template.
    q.bind(QStringLiteral("template"), db::Value::text(code.trimmed().toUpper() + QLatin1Char('%')));
    std::vector<PlTemplate> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.field(QStringLiteral("TPL_SIFRA")).toString(),
                       q.field(QStringLiteral("TPL_DESC")).toString(),
                       q.field(QStringLiteral("TPL_CONT")).toString()});
    return out;
}

TemplateSave saveTemplate(db::Session& session, bool otherWorkOpen, const PlTemplate& tpl, bool asNew)
{
    try {
        // inTransaction() can itself throw OraError, hence the try around the check.
        if (otherWorkOpen || session.inTransaction())
            return {false, shell::nizVTransSave()};
    } catch (const db::OraError& e) {
        return {false, e.message()};
    }
    try {
        db::Statement st(session);
        st.setSql(asNew ? templateInsertSql() : templateUpdateSql());
        st.bind(QStringLiteral("sifra"), db::Value::text(tpl.sifra.trimmed().toUpper()));
        st.bind(QStringLiteral("desc"), db::Value::text(tpl.desc));
        // Content longer than kMaxContent (200) characters is cut, not rejected.
        st.bind(QStringLiteral("cont"), db::Value::text(tpl.cont.left(PlTemplate::kMaxContent)));
        st.execute();
        // An update that touches no row means no template has this code, so it is rolled back and
        // reported as missing.
        if (!asNew && st.rowsProcessed() == 0) {
            session.rollback();
            return {false, QCoreApplication::translate("vexa::plsql", "Template %1 does not exist.")
                               .arg(tpl.sifra.trimmed().toUpper())};
        }
        session.commit();
    } catch (const db::OraError& e) {
        // Nothing else was open (checked above), so the rollback takes back only this row.
        try {
            // A failing rollback is swallowed so that the caller gets the first error's message.
            session.rollback();
        } catch (const db::OraError&) {
        }
        return {false, e.message()};
    }
    return {true, {}};
}

} // namespace vexa::plsql
