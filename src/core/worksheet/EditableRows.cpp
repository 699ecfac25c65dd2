/*
 * Decides whether the result of a SELECT can be edited by tokenizing the statement and reading its
 * FROM clause and select list, which gives the one table and the result columns that DML may
 * write. RowEdits keeps pending updates and deletes keyed by ROWID, plus inserts by index. apply()
 * checks every edited column against the EditTarget built by targetOf, then sends deletes, updates
 * and inserts with bind variables and commits. On an OraError it undoes the writes to a savepoint
 * or by rollback and keeps the edits pending. refreshSql reads the FROM clause the same way to
 * rebuild the statement with a ROWID condition, which refreshRow uses to read one row again.
 */
#include "core/worksheet/EditableRows.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/worksheet/LiveQuery.h"

#include <QCoreApplication>
#include <algorithm>

namespace vexa::worksheet {

namespace {

// Uses the same context as the QT_TRANSLATE_NOOP markers, so the marked texts are found in the
// translation catalog.
QString text(const char* source)
{
    return QCoreApplication::translate("vexa::worksheet::EditableRows", source);
}

using Tokens = std::vector<SqlToken>;

bool isSymbol(const SqlToken& t, char c)
{
    return t.kind == SqlToken::Kind::Symbol && t.text == QLatin1Char(c);
}

bool isName(const SqlToken& t)
{
    // Keywords are Word tokens too, so callers reject clause words or reserved words separately.
    return t.kind == SqlToken::Kind::Word || t.kind == SqlToken::Kind::Quoted;
}

// A name of the statement as it may be spliced into DML: an unquoted name that passes Oracle's rules
// (upper-cased, as the server folds it), or a closed quoted name as written. Empty when neither.
QString spliceable(const SqlToken& t)
{
    if (t.kind == SqlToken::Kind::Word)
        return common::isUnquotedName(t.text) ? t.text.toUpper() : QString();
    // A quoted name must be longer than two characters and closed, which turns away `""` and an
    // unterminated quote; it is kept with its quotes and its case, for example `"My Tab"`.
    if (t.kind == SqlToken::Kind::Quoted && t.length > 2 && t.text.endsWith(QLatin1Char('"')))
        return t.text;
    return {};
}

// A column name as the server reports it, ready to splice: unquoted when it reads the same that way.
QString spliceableColumn(const QString& reported)
{
    // For example EMPNO is returned bare, while a reported `empno` or `Emp No` is returned in
    // quotes so the server keeps its case.
    if (common::isUnquotedName(reported) && reported == reported.toUpper())
        return reported;
    // An empty string means the column cannot be edited: the name is empty, holds a quote, or is
    // longer than 128 characters.
    if (reported.isEmpty() || reported.contains(QLatin1Char('"')) || reported.size() > 128)
        return {};
    return QLatin1Char('"') + reported + QLatin1Char('"');
}

bool sameName(const SqlToken& t, const QString& spliced)
{
    // An empty spliced name never matches, so an absent alias or owner cannot match any token.
    return !spliced.isEmpty() && spliceable(t) == spliced;
}

// Where the single table of a query stands.
struct FromClause {
    // When this is not empty the statement is refused and the remaining fields are not meant to be
    // used.
    QString error;
    QString owner, table, alias; // as written
    QString dmlName;             // owner.table, spliceable
    QString qualifier;           // what names the table's columns: the alias, or owner.table as written
    // The same names in spliceable form; they are compared with the qualifiers of the select list.
    QString ownerSpliced, tableSpliced, aliasSpliced;
    std::size_t selectEnd = 0; // index of the FROM token
    int cutAt = -1;            // text position where the clauses after the table reference begin
};

bool endsTableReference(const SqlToken& t)
{
    static const char* const words[] = {"WHERE", "ORDER", "CONNECT", "START", "FOR"};
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return t.is(w); }) ||
           isSymbol(t, ';');
}

// Example: "select e.ename, e.rowid from scott.emp e where ..." gives owner scott, table emp,
// alias e, dmlName SCOTT.EMP, qualifier E, and cutAt at the start of "where".
FromClause readFrom(const QString& statement, const Tokens& tokens)
{
    FromClause fc;
    const QString cannot =
        text(QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows",
                               "The result cannot be edited: it does not come from exactly one table."));
    // The statement must start with SELECT, so a query that starts with WITH is refused.
    if (tokens.empty() || !tokens.front().is("SELECT")) {
        fc.error = cannot;
        return fc;
    }
    static const char* const refused[] = {"DISTINCT", "UNIQUE", "UNION",  "INTERSECT",
                                          "MINUS",    "GROUP",  "HAVING", "JOIN"};
    std::size_t from = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        // Only tokens outside parentheses count, so a DISTINCT or FROM inside a subquery does not
        // decide anything.
        if (t.depth != 0)
            continue;
        if (std::any_of(std::begin(refused), std::end(refused), [&](const char* w) { return t.is(w); })) {
            fc.error = cannot;
            return fc;
        }
        if (from == 0 && t.is("FROM"))
            from = k;
    }
    // Index 0 holds SELECT, so 0 here means no top-level FROM was found.
    if (from == 0) {
        fc.error = cannot;
        return fc;
    }
    fc.selectEnd = from;

    // [owner.]table [alias], then a clause or the end
    std::size_t k = from + 1;
    std::vector<const SqlToken*> parts;
    // Collects at most two names joined by one dot. For "a.b.c" the dot after b is not skipped, so
    // the steps below refuse the statement.
    while (k < tokens.size() && isName(tokens[k]) && !endsTableReference(tokens[k])) {
        parts.push_back(&tokens[k]);
        ++k;
        if (k < tokens.size() && isSymbol(tokens[k], '.') && parts.size() < 2)
            ++k;
        else
            break;
    }
    if (parts.empty()) {
        fc.error = cannot;
        return fc;
    }
    const SqlToken* aliasToken = nullptr;
    // An optional alias is a name right after the table that is not a clause word. For "from emp
    // as e", AS becomes the alias and e is then refused at the next check.
    if (k < tokens.size() && isName(tokens[k]) && !endsTableReference(tokens[k])) {
        aliasToken = &tokens[k];
        ++k;
    }
    if (k < tokens.size() && !endsTableReference(tokens[k])) {
        fc.error = cannot; // a comma, a join, a database link, a subquery, a sample clause ...
        return fc;
    }
    // This is where the first token after the table reference starts (a clause word or ';'), or
    // the end of the text; refreshSql cuts the statement here.
    fc.cutAt = k < tokens.size() ? tokens[k].start : int(statement.size());

    const SqlToken& tableToken = *parts.back();
    fc.table = tableToken.text;
    fc.tableSpliced = spliceable(tableToken);
    if (parts.size() == 2) {
        fc.owner = parts.front()->text;
        fc.ownerSpliced = spliceable(*parts.front());
    }
    // A table or owner that cannot be spliced gives the invalid-name message instead of the
    // general refusal.
    if (fc.tableSpliced.isEmpty() || (parts.size() == 2 && fc.ownerSpliced.isEmpty())) {
        fc.error = common::invalidNameMessage(
            QStringLiteral("table"), fc.owner.isEmpty() ? fc.table : fc.owner + QLatin1Char('.') + fc.table);
        return fc;
    }
    fc.dmlName =
        fc.ownerSpliced.isEmpty() ? fc.tableSpliced : fc.ownerSpliced + QLatin1Char('.') + fc.tableSpliced;
    if (aliasToken) {
        fc.alias = aliasToken->text;
        fc.aliasSpliced = spliceable(*aliasToken);
        // An alias that is an unquoted reserved word is refused.
        if (fc.aliasSpliced.isEmpty() || common::isReservedWord(fc.alias.toUpper())) {
            fc.error = cannot;
            return fc;
        }
    }
    // Names the table's rowid in refreshSql: the alias when there is one, otherwise owner.table.
    fc.qualifier = aliasToken ? fc.aliasSpliced : fc.dmlName;
    return fc;
}

// One item of the select list, as far as editing is concerned.
struct Item {
    enum class Kind { Column, RowId, Star, Expression } kind = Kind::Expression;
    QString column; // spliceable real name for Column
};

// Sorts one select-list item into Column, RowId, Star or Expression; anything that is not a plain
// dotted name ends up as Expression.
Item readItem(const std::vector<const SqlToken*>& all, const FromClause& fc)
{
    std::vector<const SqlToken*> t = all;
    // A column alias: a trailing name after something that is not a ".", with or without AS.
    if (t.size() >= 2 && isName(*t.back()) && !isSymbol(*t[t.size() - 2], '.')) {
        t.pop_back();
        if (t.size() >= 2 && t.back()->is("AS"))
            t.pop_back();
    }
    // A one-part qualifier must match the alias, or the table when there is no alias. A two-part
    // one must be owner.table with no alias, and any owner is accepted when the FROM gives none.
    auto qualifies = [&](const std::vector<const SqlToken*>& q) {
        if (q.size() == 1)
            return sameName(*q[0], fc.aliasSpliced) ||
                   (fc.alias.isEmpty() && sameName(*q[0], fc.tableSpliced));
        if (q.size() == 2)
            return fc.alias.isEmpty() && sameName(*q[1], fc.tableSpliced) &&
                   (fc.ownerSpliced.isEmpty() || sameName(*q[0], fc.ownerSpliced));
        return false;
    };
    // name, q.name, o.t.name (dots between)
    std::vector<const SqlToken*> names;
    bool dotted = true;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i % 2 == 1) {
            dotted = dotted && isSymbol(*t[i], '.');
            continue;
        }
        names.push_back(t[i]);
    }
    // An even token count (an empty item or a trailing dot) or more than three names cannot be a
    // column reference.
    if (!dotted || t.size() % 2 == 0 || names.size() > 3)
        return {};
    const SqlToken& last = *names.back();
    const std::vector<const SqlToken*> qualifier(names.begin(), names.end() - 1);
    if (!qualifier.empty() && !qualifies(qualifier))
        return {};
    if (isSymbol(last, '*'))
        return {Item::Kind::Star, {}};
    if (last.is("ROWID"))
        return {Item::Kind::RowId, {}};
    if (!isName(last))
        return {};
    const QString column = spliceable(last);
    // An unquoted reserved word is not taken as a column.
    if (column.isEmpty() || (last.kind == SqlToken::Kind::Word && common::isReservedWord(column)))
        return {};
    return {Item::Kind::Column, column};
}

} // namespace

EditTarget targetOf(const QString& statement, const QList<db::ColumnInfo>& columns)
{
    EditTarget target;
    Tokens tokens;
    // Comments are dropped so they cannot break the reading of the FROM clause or the select list.
    for (SqlToken& t : tokenizeSql(statement)) {
        if (t.kind != SqlToken::Kind::Comment)
            tokens.push_back(std::move(t));
    }
    const FromClause fc = readFrom(statement, tokens);
    if (!fc.error.isEmpty()) {
        target.error = fc.error;
        return target;
    }
    target.owner = fc.owner;
    target.table = fc.table;
    target.alias = fc.alias;
    target.dmlName = fc.dmlName;

    std::vector<Item> items;
    std::vector<const SqlToken*> current;
    // Walks from the token after SELECT up to FROM, and the FROM index closes the last item.
    // Commas inside parentheses stay within their item, so "select a, nvl(b,0) x, rowid from t"
    // gives Column A, Expression and RowId.
    for (std::size_t k = 1; k <= fc.selectEnd; ++k) {
        const SqlToken& t = tokens[k];
        if (k == fc.selectEnd || (t.depth == 0 && isSymbol(t, ','))) {
            items.push_back(readItem(current, fc));
            current.clear();
        } else {
            current.push_back(&t);
        }
    }
    const auto stars =
        std::count_if(items.begin(), items.end(), [](const Item& i) { return i.kind == Item::Kind::Star; });
    // One star covers every result column that the other items do not. For example "select rowid,
    // e.* from emp e" with 9 result columns gives 9 - 2 + 1 = 8.
    const qsizetype starWidth = columns.size() - qsizetype(items.size()) + 1;
    if (stars > 1 || (stars == 0 && qsizetype(items.size()) != columns.size()) ||
        (stars == 1 && starWidth < 1)) {
        target.error = text(
            QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows",
                              "The result cannot be edited: its columns cannot be matched with the query."));
        return target;
    }

    // Assigns the result columns from left to right; c indexes `columns` and grows with each entry
    // added.
    for (const Item& item : items) {
        const int width = item.kind == Item::Kind::Star ? int(starWidth) : 1;
        for (int w = 0; w < width; ++w) {
            const int c = int(target.columnNames.size());
            const db::ColumnInfo& info = columns.at(c);
            QString name;
            // Only a ROWID the query names identifies the row; a UROWID column of the table is data.
            if (item.kind == Item::Kind::RowId) {
                // Only the first ROWID item becomes rowIdColumn; a later one is kept as a column
                // that cannot be edited.
                if (target.rowIdColumn < 0)
                    target.rowIdColumn = c;
            } else if (info.type == db::ColumnType::RowId) {
                // not editable
            } else if (item.kind == Item::Kind::Column) {
                name = item.column;
            } else if (item.kind == Item::Kind::Star) {
                // Columns covered by the star use the name the server reports, quoted when needed,
                // or empty when it cannot be spliced.
                name = spliceableColumn(info.name);
            }
            target.columnNames << name;
            target.columnTypes << info.type;
        }
    }
    if (target.rowIdColumn < 0) {
        target.error =
            text(QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows",
                                   "The result cannot be edited: it does not carry the ROWID of its rows."));
        return target;
    }
    target.ok = true;
    return target;
}

QString rowGoneText(const QString& rowId)
{
    return text(QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows",
                                  "The row with ROWID %1 no longer exists: it was deleted in the meantime."))
        .arg(rowId);
}

// ---- Pending edits ------------------------------------------------------------------------------------

void RowEdits::setValue(const QString& rowId, int column, const db::Value& value)
{
    if (isDeleted(rowId))
        return;
    auto it = m_updates.find(rowId);
    if (it == m_updates.end()) {
        // The first edit of a row fixes its place in m_updateOrder, and apply() follows that
        // order.
        it = m_updates.emplace(rowId, std::map<int, db::Value>{}).first;
        m_updateOrder << rowId;
    }
    // A later edit of the same cell replaces the earlier value.
    it->second[column] = value;
}

int RowEdits::insertRow(const std::map<int, db::Value>& values)
{
    // Indexes stay stable because dropInsert empties a slot instead of erasing it.
    m_inserts.emplace_back(values);
    return int(m_inserts.size()) - 1;
}

void RowEdits::setInsertedValue(int insertIndex, int column, const db::Value& value)
{
    // An index out of range or an insert already dropped is ignored.
    if (insertIndex >= 0 && insertIndex < int(m_inserts.size()) && m_inserts[std::size_t(insertIndex)])
        (*m_inserts[std::size_t(insertIndex)])[column] = value;
}

void RowEdits::deleteRow(const QString& rowId)
{
    // revertRow removes any earlier entry first, so deleting the same row twice still leaves it
    // once in m_deleteOrder.
    revertRow(rowId);
    m_deletes.emplace(rowId, true);
    m_deleteOrder << rowId;
}

void RowEdits::dropInsert(int insertIndex)
{
    if (insertIndex >= 0 && insertIndex < int(m_inserts.size()))
        m_inserts[std::size_t(insertIndex)].reset();
}

void RowEdits::revert()
{
    m_updates.clear();
    m_updateOrder.clear();
    m_deletes.clear();
    m_deleteOrder.clear();
    // Clearing the inserts makes the next insertRow index start at 0 again.
    m_inserts.clear();
}

void RowEdits::revertRow(const QString& rowId)
{
    if (m_updates.erase(rowId) > 0)
        m_updateOrder.removeAll(rowId);
    if (m_deletes.erase(rowId) > 0)
        m_deleteOrder.removeAll(rowId);
}

bool RowEdits::hasChanges() const
{
    // Dropped inserts do not count as changes.
    return !m_updates.empty() || !m_deletes.empty() || pendingInserts() > 0;
}

int RowEdits::pendingInserts() const
{
    return int(
        std::count_if(m_inserts.begin(), m_inserts.end(), [](const auto& r) { return r.has_value(); }));
}

bool RowEdits::isDeleted(const QString& rowId) const
{
    return m_deletes.count(rowId) > 0;
}

std::optional<db::Value> RowEdits::editedValue(const QString& rowId, int column) const
{
    const auto it = m_updates.find(rowId);
    if (it == m_updates.end())
        return std::nullopt;
    const auto cell = it->second.find(column);
    if (cell == it->second.end())
        return std::nullopt;
    return cell->second;
}

const std::map<int, db::Value>& RowEdits::updatesOf(const QString& rowId) const
{
    // A static empty map lets the method return a reference for a row that has no edits.
    static const std::map<int, db::Value> none;
    const auto it = m_updates.find(rowId);
    return it == m_updates.end() ? none : it->second;
}

// ---- Applying -----------------------------------------------------------------------------------------

QString RowEdits::updateSql(const EditTarget& target, const std::map<int, db::Value>& values)
{
    // The std::map yields columns in ascending order, and bindValues numbers them the same way.
    // Edits of columns 2 and 0 give "A=:v1,C=:v2", where A is the name of column 0.
    QStringList sets;
    int v = 0;
    for (const auto& [column, value] : values) {
        Q_UNUSED(value);
        // Appended, not chained through arg(): a quoted column name may itself hold "%1".
        sets << target.columnNames.value(column) + QStringLiteral("=:v") + QString::number(++v);
    }
    return QStringLiteral("update %1 set %2 where rowid=:rid")
        .arg(target.dmlName, sets.join(QLatin1Char(',')));
}

QString RowEdits::deleteSql(const EditTarget& target)
{
    // :rid is bound by runRow.
    return QStringLiteral("delete from %1 where rowid=:rid").arg(target.dmlName);
}

QString RowEdits::insertSql(const EditTarget& target, const std::map<int, db::Value>& values)
{
    // Only the columns given are listed, so the table supplies values for the others.
    QStringList names, binds;
    int v = 0;
    for (const auto& [column, value] : values) {
        Q_UNUSED(value);
        names << target.columnNames.value(column);
        binds << QStringLiteral(":v%1").arg(++v);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(target.dmlName, names.join(QLatin1Char(',')), binds.join(QLatin1Char(',')));
}

namespace {

void bindValues(db::Statement& st, const EditTarget& target, const std::map<int, db::Value>& values)
{
    int v = 0;
    for (const auto& [column, value] : values) {
        const QString name = QStringLiteral("v%1").arg(++v);
        // A LONG column gets a declared LongText variable instead of a plain bind; the names v1,
        // v2 and so on match the SQL builders.
        if (target.columnTypes.value(column) == db::ColumnType::Long) {
            st.declareVariable(name, db::BindType::LongText);
            st.setVariable(name, value);
        } else {
            st.bind(name, value);
        }
    }
}

// Runs one row's statement; false when it touched no row.
bool runRow(db::Session& session, const QString& sql, const EditTarget& target,
            const std::map<int, db::Value>& values, const QString& rowId)
{
    db::Statement st(session);
    st.setSql(sql);
    bindValues(st, target, values);
    // Inserts pass a null rowId, so no :rid is declared for them.
    if (!rowId.isNull()) {
        st.declareVariable(QStringLiteral("rid"), db::BindType::Text);
        st.setVariable(QStringLiteral("rid"), db::Value::text(rowId));
    }
    st.execute();
    // No rows processed means the ROWID matched nothing.
    return st.rowsProcessed() > 0;
}

const QString savepointName = QStringLiteral("vexa_row_edits");

} // namespace

ApplyResult RowEdits::apply(db::Session& session, const EditTarget& target)
{
    ApplyResult result;
    if (!target.ok) {
        result.error = target.error;
        return result;
    }
    // With nothing pending, no statement is sent to the server.
    if (!hasChanges()) {
        result.ok = true;
        return result;
    }
    // Every column must be editable and every value map non-empty. All rows are checked before any
    // DML runs, so a refused column sends nothing.
    auto checkColumns = [&](const std::map<int, db::Value>& values) {
        for (const auto& [column, value] : values) {
            Q_UNUSED(value);
            if (!target.editable(column)) {
                result.error = text(QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows",
                                                      "Column %1 of the result cannot be edited."))
                                   .arg(column + 1);
                return false;
            }
        }
        if (values.empty()) {
            result.error = text(
                QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows", "A row to be inserted holds no value."));
            return false;
        }
        return true;
    };
    // Deletes are not checked because they name no columns.
    for (const QString& rowId : std::as_const(m_updateOrder)) {
        if (!checkColumns(m_updates.at(rowId)))
            return result;
    }
    for (const auto& row : m_inserts) {
        if (row && !checkColumns(*row))
            return result;
    }

    // Work the user has not committed yet is kept when this apply fails: it is undone to a savepoint.
    bool hadTransaction = false;
    ApplyFailure failure;
    try {
        // Asked inside the try, so a failure here is reported like any other.
        hadTransaction = session.inTransaction();
        // The savepoint is set only when the session already holds uncommitted work; otherwise a
        // plain rollback undoes only this apply.
        if (hadTransaction)
            db::executePlain(session, QStringLiteral("savepoint ") + savepointName);
        static const std::map<int, db::Value> noValues;
        const QString del = deleteSql(target);
        for (const QString& rowId : std::as_const(m_deleteOrder)) {
            // The row being worked on is recorded before its statement runs, so the catch can
            // report which row failed.
            failure = {ApplyFailure::Kind::Delete, rowId, -1, 0, {}};
            if (!runRow(session, del, target, noValues, rowId))
                throw db::OraError(0, rowGoneText(rowId));
            ++result.deleted;
        }
        for (const QString& rowId : std::as_const(m_updateOrder)) {
            failure = {ApplyFailure::Kind::Update, rowId, -1, 0, {}};
            const auto& values = m_updates.at(rowId);
            if (!runRow(session, updateSql(target, values), target, values, rowId))
                throw db::OraError(0, rowGoneText(rowId));
            ++result.updated;
        }
        for (std::size_t i = 0; i < m_inserts.size(); ++i) {
            if (!m_inserts[i])
                continue;
            failure = {ApplyFailure::Kind::Insert, {}, int(i), 0, {}};
            // The row count of an insert is not checked.
            runRow(session, insertSql(target, *m_inserts[i]), target, *m_inserts[i], QString());
            ++result.inserted;
        }
        // A failing commit is reported with no row.
        failure = {ApplyFailure::Kind::Update, {}, -1, 0, {}};
        // The commit ends the whole transaction, including work the session held before apply.
        session.commit();
    } catch (const db::OraError& e) {
        failure.code = e.code();
        failure.message = e.message();
        result.error = e.message();
        // The undo itself may fail; its message is added to the error.
        try {
            if (hadTransaction)
                db::executePlain(session, QStringLiteral("rollback to savepoint ") + savepointName);
            else
                session.rollback();
        } catch (const db::OraError& undo) {
            result.error += QLatin1Char('\n') + undo.message();
        }
        result.failure = failure;
        // The counts are reset because the writes were undone.
        result.updated = result.deleted = result.inserted = 0;
        return result;
    }
    // Clears every pending edit only after the commit succeeded.
    revert();
    result.ok = true;
    return result;
}

// ---- Reading one row again -------------------------------------------------------------------------------

std::optional<QString> refreshSql(const QString& statement)
{
    Tokens tokens;
    for (SqlToken& t : tokenizeSql(statement)) {
        if (t.kind != SqlToken::Kind::Comment)
            tokens.push_back(std::move(t));
    }
    const FromClause fc = readFrom(statement, tokens);
    if (!fc.error.isEmpty())
        return std::nullopt;
    // Keeps the select list and the table reference and drops WHERE, ORDER BY and any ';'. "select
    // e.* from emp e where x=1" becomes "select e.* from emp e\nwhere E.rowid = :rid".
    QString head = statement.left(fc.cutAt);
    // Removes trailing whitespace so the added where clause starts on its own line.
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QStringLiteral("\nwhere ") + fc.qualifier + QStringLiteral(".rowid = :rid");
}

std::optional<db::Row> refreshRow(db::Session& session, const QString& statement, const QString& rowId)
{
    // A statement whose single table cannot be found throws instead of returning nothing, so
    // nothing still means the row is gone.
    const std::optional<QString> sql = refreshSql(statement);
    if (!sql)
        throw db::OraError(
            db::errors::UsageError,
            text(QT_TRANSLATE_NOOP("vexa::worksheet::EditableRows",
                                   "The result cannot be edited: it does not come from exactly one table.")));
    db::Query q(session);
    q.setSql(*sql);
    q.declareVariable(QStringLiteral("rid"), db::BindType::Text);
    q.setVariable(QStringLiteral("rid"), db::Value::text(rowId));
    q.open();
    // No row for this ROWID means the row no longer exists.
    if (q.eof())
        return std::nullopt;
    db::Row row = q.row();
    q.close();
    return row;
}

} // namespace vexa::worksheet
