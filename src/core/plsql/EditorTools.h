#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::plsql {

// What the PL/SQL editor's tools panel reads and writes: the dictionary's users, tables and columns, and the
// text templates of vexa_util.vexa_pl_tpl. The readers throw OraError.

QStringList listUsers(db::Session& session);
QStringList listTables(db::Session& session, const QString& owner);

struct TableColumn {
    QString name;
    QString dataType;
    QString dataLength;
};
std::vector<TableColumn> listColumns(db::Session& session, const QString& owner, const QString& table);

// What a column double-click inserts: the clipboard prefix (a table alias such as "a.") + name + ",".
QString columnInsertText(const QString& prefix, const QString& column);
// What "Import" inserts for the chosen columns: prefix + name of each, joined by ", ".
QString columnsImportText(const QString& prefix, const QStringList& columns);

struct PlTemplate {
    QString sifra; // the code, upper case
    QString desc;
    QString cont; // at most kMaxContent characters, may hold ":?"

    static constexpr int kMaxContent = 200;
    bool operator==(const PlTemplate&) const = default;
};

QStringList templateFindSql();
QStringList templateInsertSql();
QStringList templateUpdateSql();

// The templates whose code begins with `code` (upper-cased), in the table's order.
std::vector<PlTemplate> findTemplates(db::Session& session, const QString& code);

struct TemplateSave {
    bool ok = false;
    QString message;
};

// Inserts (`asNew`) or updates a template and commits it. Refused, with nothing sent, while the session or
// another window (`otherWorkOpen`) holds uncommitted work, which the commit would take along.
TemplateSave saveTemplate(db::Session& session, bool otherWorkOpen, const PlTemplate& tpl, bool asNew);

} // namespace vexa::plsql
