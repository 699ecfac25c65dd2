/*
 * Builds the data-dictionary statements of a table-structure browser and runs them through
 * db::Query, turning each result into plain row structs. The statement builders splice linkSuffix
 * into the dictionary view names, while owner and table values travel as the :upor and :tabela
 * binds, mostly through openForTable. Each reader opens its query, walks it with eof/next and
 * copies fields by name; readIndexes and readConstraints add a second stage, per-index column
 * lists and primary-key folding. The remaining functions only build text: the data tab's row query
 * and filter, and DDL that drops or switches constraints, indexes and triggers, with every name
 * passed through sqlName.
 */
#include "TableDictionary.h"

#include "FieldText.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::structure {

using common::sqlName;

namespace {

// Translates under the "vexa::structure" context, so these texts share one translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// Windows line break used inside the data select and the error message text.
const QLatin1String kCrLf("\r\n");

// Opens a statement of one table bound by :upor and :tabela.
void openForTable(db::Query& q, const QString& sql, const QString& owner, const QString& table)
{
    // The statement must be set before binding; the two binds match the :upor and :tabela
    // placeholders of the per-table statements.
    q.setSql(sql);
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("tabela"), db::Value::text(table));
    q.open();
}

} // namespace

Check checkLink(const QString& link)
{
    // An empty link is accepted because it means the local database, and linkSuffix then adds
    // nothing.
    if (link.isEmpty() || common::isDatabaseLinkName(link))
        return {};
    return {false, common::invalidNameMessage(tr("Database link"), link)};
}

Check checkOwner(const QString& owner)
{
    // The owner is spliced into DDL, so anything that is not a plain unquoted name is refused with
    // a message naming the field.
    if (common::isUnquotedName(owner))
        return {};
    return {false, common::invalidNameMessage(tr("Owner"), owner)};
}

QString linkSuffix(const QString& link)
{
    // Upper-cases the link, so "prod" becomes "@PROD"; an empty link yields an empty suffix, and
    // the statement reads the local dictionary.
    return link.isEmpty() ? QString() : QLatin1Char('@') + link.toUpper();
}

QString ownersSql()
{
    return QStringLiteral("SELECT USERNAME FROM ALL_USERS order by USERNAME");
}

QString linksSql()
{
    return QStringLiteral("select db_link,userName from ALL_db_links");
}

QString tableSearchSql(const QString& link)
{
    // Both binds are LIKE patterns; searchTables appends '%' to each, so they act as prefixes.
    return QStringLiteral(
               "SELECT owner,table_name,tablespace_name FROM  ALL_TABLES%1 WHERE OWNER like :upor AND "
               " TABLE_NAME like :tabela  order by owner,table_name")
        .arg(linkSuffix(link));
}

QString columnSearchSql(const QString& link)
{
    // For NUMBER columns the decode shifts the values: DATA_LENGTH carries the precision and
    // DATA_PRECISION carries the scale, so a NUMBER(10,2) reads as length 10 and precision 2.
    return QStringLiteral(
               "SELECT OWNER,TABLE_NAME ,COLUMN_NAME , DATA_TYPE ,  "
               "decode(DATA_TYPE,'NUMBER',DATA_PRECISION,DATA_LENGTH) DATA_LENGTH,  "
               "decode(DATA_TYPE,'NUMBER',DATA_SCALE,DATA_PRECISION) DATA_PRECISION,  "
               "nullable , COLUMN_ID, DATA_DEFAULT  FROM  ALL_TAB_COLUMNS%1  WHERE OWNER like :upor  AND "
               " TABLE_NAME like :tabela AND  column_name like :kolona "
               "order by owner,table_name,column_id")
        .arg(linkSuffix(link));
}

QStringList sortColumns()
{
    return {QStringLiteral("Column_name"), QStringLiteral("Column_id"), QStringLiteral("Data_length"),
            QStringLiteral("Data_type"), QStringLiteral("Nullable")};
}

QString tabColSql(const QString& link, const QString& sortColumn)
{
    // Only a name from the fixed list reaches the text.
    const QString order = sortColumns().contains(sortColumn) ? sortColumn : QStringLiteral("Column_id");
    // The suffix goes in twice through %1, so both the column view and the comment view are read
    // over the same link.
    const QString at = linkSuffix(link);
    return QStringLiteral(
               "SELECT tabCol.* , tabCom.Comments FROM  ALL_TAB_COLUMNS%1 tabCol, ALL_COL_COMMENTS%1 "
               "tabCom  WHERE tabCol.OWNER=:upor AND tabCol.TABLE_NAME= :tabela and "
               "       tabCom.OWNER=:upor AND tabCom.TABLE_NAME= :tabela and "
               "       tabCom.COLUMN_NAME=tabCol.COLUMN_NAME  order by tabCol.%2")
        .arg(at, order);
}

QString indexSql(const QString& link)
{
    // The index query does not sort its rows, so indexes come back in the server's order.
    return QStringLiteral("SELECT * from all_indexes%1 where table_owner=:upor and table_name=:tabela")
        .arg(linkSuffix(link));
}

QString indexColumnsSql(const QString& link)
{
    // Binds :owner and :index_name, not the per-table names, so readIndexes binds these itself
    // instead of calling openForTable.
    return QStringLiteral(
               "SELECT * from all_ind_columns%1 where index_owner=:owner and index_name=:index_name "
               "order by column_position")
        .arg(linkSuffix(link));
}

QString constraintSql(const QString& link)
{
    const QString at = linkSuffix(link);
    // The (+) outer join keeps a constraint with no column rows, giving it an empty column name; a
    // constraint on several columns yields one row per column.
    return QStringLiteral("SELECT con.constraint_name,con.validated,con.constraint_type, "
                          "con.r_constraint_name,con.search_condition,con.status,col.column_name "
                          "FROM  ALL_CONSTRAINTS%1 con,    (select constraint_name,column_name from "
                          "all_cons_columns%1        where  owner=:UPOR and table_name=:TABELA ) col  "
                          "WHERE con.OWNER=:UPOR  AND  con.TABLE_NAME=:TABELA  and "
                          "       col.constraint_name(+)=con.constraint_name")
        .arg(at);
}

QString triggerSql(const QString& link)
{
    return QStringLiteral("select trigger_name,status,trigger_type,triggering_event,referencing_names,"
                          "       when_clause,description,trigger_body from all_triggers%1 "
                          " where owner=:upor and table_name=:tabela")
        .arg(linkSuffix(link));
}

QString viewSearchSql(bool materialized)
{
    // When :tabela is '*' every view of the matching owners passes; otherwise the server-side
    // function decides by the view text.
    if (materialized)
        return QStringLiteral("select * from all_Mviews where owner like  :upor and (:tabela='*' or "
                              "kalm.pckVexaMemo.instrAllViews(:upor,all_mviews.mview_name,:tabela)>0 )");
    return QStringLiteral("select * from all_views where owner like :upor and (:tabela='*' or "
                          "kalm.pckVexaMemo.instrAllViews(:upor,all_views.view_name,:tabela)>0 )");
}

QString viewFallbackSql(bool materialized)
{
    // Owner is matched exactly here, not as a LIKE pattern, and no search text is used.
    return materialized ? QStringLiteral("select * from all_Mviews where owner=:upor")
                        : QStringLiteral("select * from all_views where owner=:upor");
}

std::vector<TableRow> searchTables(db::Session& s, const QString& link, const QString& ownerPrefix,
                                   const QString& tablePrefix)
{
    db::Query q(s);
    q.setSql(tableSearchSql(link));
    // The '%' turns each typed prefix into a LIKE pattern, so an empty prefix matches every owner
    // or table.
    q.bind(QStringLiteral("upor"), db::Value::text(ownerPrefix + QLatin1Char('%')));
    q.bind(QStringLiteral("tabela"), db::Value::text(tablePrefix + QLatin1Char('%')));
    q.open();
    std::vector<TableRow> out;
    for (; !q.eof(); q.next())
        out.push_back({fieldText(q, "OWNER"), fieldText(q, "TABLE_NAME"), fieldText(q, "TABLESPACE_NAME")});
    return out;
}

BrowserStart readBrowserStart(db::Session& s)
{
    // viewSearch starts true and is cleared only when the probe below fails.
    BrowserStart b;
    {
        db::Query q(s);
        q.setSql(ownersSql());
        q.open();
        for (; !q.eof(); q.next())
            b.users << q.value(0).toString();
    }
    {
        db::Query q(s);
        q.setSql(linksSql());
        q.open();
        for (; !q.eof(); q.next()) {
            b.links << q.value(0).toString();
            b.linkUsers << q.value(1).toString();
        }
    }
    // The probe only opens the search with owner KALM and '*'; any OraError, whatever its cause,
    // marks the search as unavailable, while errors from the two reads above propagate to the
    // caller.
    try {
        db::Query q(s);
        q.setSql(viewSearchSql(false));
        q.bind(QStringLiteral("upor"), db::Value::text(QStringLiteral("KALM")));
        q.bind(QStringLiteral("tabela"), db::Value::text(QStringLiteral("*")));
        q.open();
    } catch (const db::OraError&) {
        b.viewSearch = false;
    }
    return b;
}

std::vector<QStringList> readViews(db::Session& s, bool viewSearch, bool materialized, const QString& owner,
                                   const QString& search)
{
    db::Query q(s);
    // With the search, the owner is a prefix and an empty search becomes '*', which the statement
    // treats as "all"; without it, only the owner is bound.
    if (viewSearch) {
        q.setSql(viewSearchSql(materialized));
        q.bind(QStringLiteral("upor"), db::Value::text(owner + QLatin1Char('%')));
        q.bind(QStringLiteral("tabela"), db::Value::text(search.isEmpty() ? QStringLiteral("*") : search));
    } else {
        q.setSql(viewFallbackSql(materialized));
        q.bind(QStringLiteral("upor"), db::Value::text(owner));
    }
    q.open();
    std::vector<QStringList> rows;
    // Materialized views keep their name and text in different columns, so the field names follow
    // the flag.
    const QString nameField = materialized ? QStringLiteral("MVIEW_NAME") : QStringLiteral("VIEW_NAME");
    const QString textField = materialized ? QStringLiteral("QUERY") : QStringLiteral("TEXT");
    for (; !q.eof(); q.next())
        rows.push_back({q.field(QStringLiteral("OWNER")).toString(), q.field(nameField).toString(),
                        q.field(textField).toString()});
    return rows;
}

std::vector<ColumnSearchRow> searchColumns(db::Session& s, const QString& link, const QString& owner,
                                           const QString& tablePrefix, const QString& columnPrefix)
{
    db::Query q(s);
    q.setSql(columnSearchSql(link));
    // The owner is bound as given, with no '%' appended, so it matches exactly unless the caller
    // passes its own wildcard.
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("tabela"), db::Value::text(tablePrefix + QLatin1Char('%')));
    q.bind(QStringLiteral("kolona"), db::Value::text(columnPrefix + QLatin1Char('%')));
    q.open();
    std::vector<ColumnSearchRow> out;
    for (; !q.eof(); q.next())
        out.push_back({fieldText(q, "OWNER"), fieldText(q, "TABLE_NAME"), fieldText(q, "COLUMN_NAME"),
                       fieldText(q, "DATA_TYPE"), fieldText(q, "DATA_LENGTH"), fieldText(q, "DATA_PRECISION"),
                       fieldText(q, "NULLABLE"), fieldText(q, "DATA_DEFAULT")});
    return out;
}

std::vector<ColumnRow> readColumns(db::Session& s, const QString& link, const QString& owner,
                                   const QString& table, const QString& sortColumn)
{
    db::Query q(s);
    // The sort column is checked against sortColumns inside tabColSql, so any caller value is safe
    // to pass.
    openForTable(q, tabColSql(link, sortColumn), owner, table);
    std::vector<ColumnRow> out;
    for (; !q.eof(); q.next()) {
        ColumnRow r;
        r.name = fieldText(q, "COLUMN_NAME");
        r.type = fieldText(q, "DATA_TYPE");
        // Numbers show their precision and scale, every other type its length and precision.
        const bool number = !r.type.isEmpty() && QStringLiteral("NUMBER").contains(r.type);
        r.length = number ? fieldText(q, "DATA_PRECISION") : fieldText(q, "DATA_LENGTH");
        r.precision = number ? fieldText(q, "DATA_SCALE") : fieldText(q, "DATA_PRECISION");
        r.nullable = fieldText(q, "NULLABLE");
        r.comment = fieldText(q, "COMMENTS");
        r.columnId = fieldText(q, "COLUMN_ID");
        r.defaultValue = fieldText(q, "DATA_DEFAULT");
        out.push_back(r);
    }
    return out;
}

std::vector<IndexRow> readIndexes(db::Session& s, const QString& link, const QString& owner,
                                  const QString& table)
{
    // The index list is read and its query released in this scope before the column query runs.
    std::vector<IndexRow> out;
    {
        db::Query q(s);
        openForTable(q, indexSql(link), owner, table);
        for (; !q.eof(); q.next())
            out.push_back({fieldText(q, "OWNER"), fieldText(q, "INDEX_NAME"), QString()});
    }
    // One column query is reused for every index: bind, open, read, close, so each index gets its
    // own column list in position order.
    db::Query cols(s);
    cols.setSql(indexColumnsSql(link));
    for (IndexRow& idx : out) {
        cols.bind(QStringLiteral("owner"), db::Value::text(idx.owner));
        cols.bind(QStringLiteral("index_name"), db::Value::text(idx.name));
        cols.open();
        QStringList names;
        for (; !cols.eof(); cols.next())
            names << fieldText(cols, "COLUMN_NAME");
        // Closing before the next bind lets the same query reopen with new values.
        cols.close();
        idx.columns = names.join(QLatin1String(", "));
    }
    return out;
}

std::vector<TriggerRow> readTriggers(db::Session& s, const QString& link, const QString& owner,
                                     const QString& table)
{
    db::Query q(s);
    openForTable(q, triggerSql(link), owner, table);
    std::vector<TriggerRow> out;
    for (; !q.eof(); q.next())
        out.push_back({fieldText(q, "TRIGGER_NAME"), fieldText(q, "STATUS"), fieldText(q, "TRIGGER_TYPE"),
                       fieldText(q, "TRIGGERING_EVENT"), fieldText(q, "REFERENCING_NAMES"),
                       fieldText(q, "WHEN_CLAUSE"), fieldText(q, "DESCRIPTION"),
                       fieldText(q, "TRIGGER_BODY")});
    return out;
}

std::vector<ConstraintRow> constraintRows(const std::vector<ConstraintColumn>& rows)
{
    std::vector<ConstraintRow> out;
    // Index in out of the first primary-key row, or -1 until one is seen; later P rows append to
    // that row.
    int pkRow = -1;
    for (const ConstraintColumn& c : rows) {
        // Example: P rows for columns A and B give one PK row whose value is "A,B".
        if (c.type == QLatin1String("P") && pkRow >= 0) {
            out[std::size_t(pkRow)].value += QLatin1Char(',') + c.column;
            continue;
        }
        ConstraintRow r;
        r.name = c.name;
        r.status = c.status;
        if (c.type == QLatin1String("C")) {
            r.value = c.searchCondition;
            r.kind = QStringLiteral("Cons.");
        } else if (c.type == QLatin1String("P")) {
            r.value = c.column;
            r.kind = QStringLiteral("PK");
            pkRow = int(out.size());
        } else {
            // Non-check, non-PK rows show the referenced constraint and the column; a two-column
            // unique constraint therefore gives two rows, since only P rows fold.
            r.value = c.rConstraint + QLatin1String("  -  ") + c.column;
            // Only R gets a readable kind; any other type letter is shown as it stands.
            r.kind = c.type == QLatin1String("R") ? QStringLiteral("Ref.") : c.type;
        }
        out.push_back(r);
    }
    return out;
}

std::vector<ConstraintRow> readConstraints(db::Session& s, const QString& link, const QString& owner,
                                           const QString& table)
{
    db::Query q(s);
    openForTable(q, constraintSql(link), owner, table);
    std::vector<ConstraintColumn> rows;
    for (; !q.eof(); q.next())
        rows.push_back({fieldText(q, "CONSTRAINT_NAME"), fieldText(q, "VALIDATED"),
                        fieldText(q, "CONSTRAINT_TYPE"), fieldText(q, "R_CONSTRAINT_NAME"),
                        fieldText(q, "SEARCH_CONDITION"), fieldText(q, "STATUS"),
                        fieldText(q, "COLUMN_NAME")});
    // Folding happens after all rows are read, since a PK's columns arrive as separate rows.
    return constraintRows(rows);
}

QString dataSelect(const QString& owner, const QString& table, const QString& link, const QStringList& marked)
{
    // Names pass through sqlName, so mixed-case owners and tables keep their case.
    const QString from = sqlName(owner) + QLatin1Char('.') + sqlName(table);
    // Over a link there is no alias and no ROWID, and an empty mark list selects "*".
    if (!link.isEmpty()) {
        QStringList names;
        for (const QString& m : marked)
            names << sqlName(m);
        const QString list = names.isEmpty() ? QStringLiteral("*") : names.join(QLatin1Char(','));
        return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + from + linkSuffix(link);
    }
    QString list;
    if (marked.isEmpty()) {
        // Locally the alias XX lets ROWID be added after the column list.
        list = QStringLiteral("XX.*");
    } else {
        for (int i = 0; i < marked.size(); ++i) {
            if (i > 0)
                list += QLatin1Char(',');
            list += QStringLiteral("XX.") + sqlName(marked.at(i)) + QLatin1Char(' ');
            // Keeps a long column list readable in the error message and the statement view.
            if ((i + 1) % 7 == 0 && i + 1 < marked.size())
                list += kCrLf;
        }
    }
    // ROWID is appended even when all columns are selected, for example "SELECT XX.*,ROWID FROM
    // A.B XX".
    return QStringLiteral("SELECT ") + list + QStringLiteral(",ROWID FROM ") + from + QStringLiteral(" XX");
}

QString dataQuery(const QString& select, const QString& filter)
{
    // A filter of only spaces counts as empty, so the select is returned unchanged.
    if (filter.trimmed().isEmpty())
        return select;
    return select + QLatin1Char('\n') + filter;
}

QString upperFilter(const QString& filter)
{
    QString out;
    out.reserve(filter.size());
    // The closing quote is the same character that opened, so a double quote inside a
    // single-quoted literal stays literal.
    QChar quote; // the quote character of the literal or name being read, null outside
    for (const QChar c : filter) {
        if (!quote.isNull()) {
            out += c;
            // A doubled quote inside a literal closes and at once reopens, so "'it''s'" is copied
            // unchanged.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else {
            // Example: "where name = 'abc'" becomes "WHERE NAME = 'abc'".
            out += c.toUpper();
        }
    }
    return out;
}

QString dataErrorMessage(const QString& sql, const db::OraError& e)
{
    // Layout: "SQL :", the statement, a blank line, the server message, then "Line : n  Pos:m",
    // with CRLF breaks.
    return QStringLiteral("SQL :") + kCrLf + sql + kCrLf + kCrLf + e.message() + kCrLf +
           QStringLiteral("Line : ") + QString::number(e.line()) + QStringLiteral("  Pos:") +
           QString::number(e.position());
}

bool isLobType(const QString& type)
{
    // A case-insensitive substring test on "CLOB,BLOB,LOB", so "clob", "BLOB" and "LOB" all match.
    return !type.isEmpty() && QStringLiteral("CLOB,BLOB,LOB").contains(type, Qt::CaseInsensitive);
}

TitleClick titleClick(const QString& filter, const QString& fieldName)
{
    // An empty filter or field gives extendFilter false, so the caller shows the memo for the
    // cell.
    if (filter.trimmed().isEmpty() || fieldName.isEmpty())
        return {};
    // Works on the text after ORDER BY when present, otherwise on the text after WHERE, or on the
    // whole filter.
    const int orderAt = filter.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    const bool order = orderAt >= 0;
    QString clause;
    if (order) {
        // 8 skips the length of "ORDER BY"; the 5 below skips "WHERE".
        clause = filter.mid(orderAt + 8);
    } else {
        const int whereAt = filter.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
        clause = whereAt >= 0 ? filter.mid(whereAt + 5) : filter;
    }
    // A field already named in the clause, as a case-insensitive substring, is not added again;
    // the click then means the memo.
    if (clause.contains(fieldName, Qt::CaseInsensitive))
        return {};
    QString separator;
    if (order) {
        // A sort list with a column in it takes the next one after a comma.
        if (!clause.trimmed().isEmpty())
            separator = QStringLiteral(",");
    } else if (clause.size() > 7) {
        // A clause that already ends in a connective takes the next condition as it stands.
        const QStringList words = clause.simplified().split(QLatin1Char(' '));
        const QString last = words.isEmpty() ? QString() : words.last().toUpper();
        // Example: "WHERE x=1 AND" with field ID gives "WHERE x=1 AND  ID="; "WHERE x=1 OR y=2"
        // gives "WHERE x=1 OR y=2  AND ID=".
        separator = (last == QLatin1String("AND") || last == QLatin1String("OR")) ? QStringLiteral(" ")
                                                                                  : QStringLiteral(" AND ");
    }
    // Under ORDER BY the field is added bare, for example "ORDER BY name" with ID gives "ORDER BY
    // name ,ID"; in a WHERE it ends in "=" for the user to finish.
    return {true,
            filter + QLatin1Char(' ') + separator + fieldName + (order ? QString() : QStringLiteral("="))};
}

QString dropConstraintSql(const QString& owner, const QString& table, const QString& constraint)
{
    // Every name is quoted through sqlName, matching how dataSelect addresses the table.
    return QStringLiteral("alter table ") + sqlName(owner) + QLatin1Char('.') + sqlName(table) +
           QStringLiteral(" drop constraint ") + sqlName(constraint);
}

QString switchConstraintSql(const QString& owner, const QString& table, const QString& constraint,
                            bool enable)
{
    return QStringLiteral("alter table ") + sqlName(owner) + QLatin1Char('.') + sqlName(table) +
           (enable ? QStringLiteral(" enable") : QStringLiteral(" disable")) +
           QStringLiteral(" constraint ") + sqlName(constraint);
}

QString dropIndexSql(const QString& owner, const QString& index)
{
    return QStringLiteral("drop index ") + sqlName(owner) + QLatin1Char('.') + sqlName(index);
}

QString switchTriggerSql(const QString& owner, const QString& trigger, bool enable)
{
    return QStringLiteral("alter trigger ") + sqlName(owner) + QLatin1Char('.') + sqlName(trigger) +
           (enable ? QStringLiteral(" enable") : QStringLiteral(" disable"));
}

} // namespace vexa::structure
