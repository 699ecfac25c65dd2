#include "Statement.h"

#include "Session.h"

namespace vexa::db {

namespace {
QString variableKey(const QString& name)
{
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return key.toUpper();
}

BindType typeForValue(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        return BindType::Integer;
    case Value::Kind::Float:
    case Value::Kind::Decimal:
        return BindType::Float;
    case Value::Kind::Date:
        return BindType::Date;
    default:
        return BindType::Text;
    }
}

OraError usageError(const QString& message)
{
    return OraError(errors::UsageError, message);
}

const Value& nullValue()
{
    static const Value v;
    return v;
}
} // namespace

Statement::Statement(Session& session) : m_session(session) {}

Statement::~Statement()
{
    for (auto& [name, cursor] : m_cursorVars)
        m_session.releaseCursor(cursor);
}

void Statement::setSql(const QString& sql)
{
    m_sql = sql;
}

void Statement::setSql(const QStringList& lines)
{
    m_sql = lines.join(QLatin1Char('\n'));
}

void Statement::addSqlLine(const QString& line)
{
    if (!m_sql.isEmpty())
        m_sql += QLatin1Char('\n');
    m_sql += line;
}

void Statement::clearSql()
{
    m_sql.clear();
}

QStringList Statement::sqlLines() const
{
    if (m_sql.isEmpty())
        return {};
    QString text = m_sql;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

int Statement::indexOf(const QString& name) const
{
    const QString key = variableKey(name);
    for (std::size_t i = 0; i < m_vars.size(); ++i) {
        if (m_vars[i].name == key)
            return int(i);
    }
    return -1;
}

void Statement::declareVariable(const QString& name, BindType type, BindDirection direction)
{
    const QString key = variableKey(name);
    if (key.isEmpty())
        throw usageError(QStringLiteral("A bind variable needs a name"));
    const int i = indexOf(key);
    if (i >= 0) {
        m_vars[std::size_t(i)].type = type;
        m_vars[std::size_t(i)].direction = direction;
        return;
    }
    m_vars.push_back(BindValue{key, type, direction, Value()});
}

void Statement::setVariable(const QString& name, const Value& value)
{
    const int i = indexOf(name);
    if (i < 0)
        throw usageError(QStringLiteral("Variable %1 is not declared").arg(variableKey(name)));
    m_vars[std::size_t(i)].value = value;
}

void Statement::bind(const QString& name, const Value& value)
{
    if (indexOf(name) < 0)
        declareVariable(name, typeForValue(value));
    setVariable(name, value);
}

Value Statement::variable(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw usageError(QStringLiteral("Variable %1 is not declared").arg(variableKey(name)));
    return m_vars[std::size_t(i)].value;
}

bool Statement::hasVariable(const QString& name) const
{
    return indexOf(name) >= 0;
}

void Statement::deleteVariables()
{
    m_vars.clear();
}

ExecResult Statement::run(bool wantRows, int prefetchRows)
{
    for (auto& [name, cursor] : m_cursorVars)
        m_session.releaseCursor(cursor);
    m_cursorVars.clear();
    m_rowsProcessed = 0;
    m_warning.reset();

    ExecRequest req;
    req.sql = m_sql;
    req.binds = m_vars;
    req.wantRows = wantRows;
    req.prefetchRows = prefetchRows;
    ExecResult result = m_session.call([&req](Backend& b) { return b.execute(req); });

    // Out values come back in the request's copy; keep what the caller declared, in its order.
    for (const BindValue& returned : req.binds) {
        const int i = indexOf(returned.name);
        if (i >= 0 && returned.direction != BindDirection::In)
            m_vars[std::size_t(i)].value = returned.value;
    }
    m_rowsProcessed = result.rowsProcessed;
    m_warning = result.warning;
    m_cursorVars = std::move(result.cursorBinds);
    return result;
}

void Statement::execute()
{
    run(false, 0);
}

std::unique_ptr<Query> Statement::takeCursor(const QString& name)
{
    auto it = m_cursorVars.find(variableKey(name));
    if (it == m_cursorVars.end() || !it->second)
        throw usageError(QStringLiteral("Variable %1 holds no result set").arg(variableKey(name)));
    auto query = std::make_unique<Query>(m_session);
    query->attach(std::move(it->second));
    m_cursorVars.erase(it);
    return query;
}

Query::Query(Session& session) : Statement(session) {}

Query::~Query()
{
    close();
}

void Query::open()
{
    close();
    ExecResult result = run(true, m_fetchSize);
    if (!result.cursor)
        throw usageError(QStringLiteral("The statement returned no result set"));
    attach(std::move(result.cursor));
}

void Query::attach(std::unique_ptr<Cursor> cursor)
{
    m_cursor = std::move(cursor);
    m_columns = m_cursor->columns();
    m_open = true;
    m_cursorDone = false;
    m_generation = m_session.connectionGeneration();
    if (m_fetchAll)
        fetchRemaining();
    else
        fetchBatch(m_fetchSize);
}

void Query::close()
{
    if (m_cursor)
        m_session.releaseCursor(m_cursor);
    m_rows.clear();
    m_columns.clear();
    m_current = 0;
    m_consumed = 0;
    m_open = false;
    m_cursorDone = true;
}

bool Query::fetchBatch(int rows)
{
    if (m_cursorDone)
        return false;
    if (m_session.connectionGeneration() != m_generation) {
        m_session.releaseCursor(m_cursor);
        m_cursorDone = true;
        throw OraError(errors::NotConnected, QStringLiteral("ORA-03114: not connected to ORACLE"));
    }
    const int got = m_session.call([this, rows](Backend&) { return m_cursor->fetch(rows, m_rows); });
    if (got < rows) {
        m_cursorDone = true;
        m_session.releaseCursor(m_cursor);
    }
    return got > 0;
}

void Query::next()
{
    if (eof())
        return;
    ++m_current;
    if (m_current < m_rows.size() || m_cursorDone)
        return;
    // Rows already passed are not kept: reading forward through a large result costs one batch of memory.
    m_consumed += qint64(m_rows.size());
    m_rows.clear();
    m_current = 0;
    fetchBatch(m_fetchSize);
}

void Query::fetchRemaining()
{
    while (fetchBatch(m_fetchSize)) {
    }
}

const QList<ColumnInfo>& Query::columns() const
{
    return m_columns;
}

int Query::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Row& Query::row() const
{
    static const Row empty;
    return eof() ? empty : m_rows[m_current];
}

const Value& Query::value(int column) const
{
    const Row& r = row();
    if (column < 0 || std::size_t(column) >= r.size())
        return nullValue();
    return r[std::size_t(column)];
}

const Value& Query::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw usageError(QStringLiteral("Field %1 does not exist").arg(name));
    return value(i);
}

int Query::takeRows(int n, std::vector<Row>& out)
{
    int taken = 0;
    while (taken < n) {
        if (m_current >= m_rows.size()) {
            m_consumed += qint64(m_rows.size());
            m_rows.clear();
            m_current = 0;
            if (!fetchBatch(m_fetchSize))
                break;
            continue;
        }
        out.push_back(std::move(m_rows[m_current]));
        ++m_current;
        ++taken;
    }
    return taken;
}

void executePlain(Session& session, const QString& sql)
{
    Statement st(session);
    st.setSql(sql);
    st.execute();
}

} // namespace vexa::db
