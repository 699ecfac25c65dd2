#pragma once

#include "Backend.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vexa::db {

class Session;
class Query;

// A statement on a session: SQL text (as lines), declared bind variables, execute, rows processed.
// The text is sent as it stands; only the variables declared here are bound, so ":new" inside a trigger body
// or a loader placeholder stays text.
class Statement {
public:
    explicit Statement(Session& session);
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Session& session() const { return m_session; }

    void setSql(const QString& sql);
    void setSql(const QStringList& lines); // lines joined with LF
    void addSqlLine(const QString& line);
    void clearSql();
    const QString& sql() const { return m_sql; }
    QStringList sqlLines() const;

    // Names are matched without regard to case and may be given with or without the leading colon.
    void declareVariable(const QString& name, BindType type, BindDirection direction = BindDirection::In);
    void setVariable(const QString& name, const Value& value); // the name must be declared
    // Declares the variable (type taken from the value, text for NULL) when needed and sets it.
    void bind(const QString& name, const Value& value);
    Value variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    void deleteVariables();

    // Throws OraError; "success with info" does not throw but leaves warning() set.
    void execute();
    qint64 rowsProcessed() const { return m_rowsProcessed; }
    const std::optional<OraWarning>& warning() const { return m_warning; }

    // After execute(): a result set returned through an out-variable of type Cursor, opened on its first row.
    std::unique_ptr<Query> takeCursor(const QString& name);

protected:
    ExecResult run(bool wantRows, int prefetchRows);

    Session& m_session;

private:
    int indexOf(const QString& name) const;

    QString m_sql;
    std::vector<BindValue> m_vars;
    qint64 m_rowsProcessed = 0;
    std::optional<OraWarning> m_warning;
    std::map<QString, std::unique_ptr<Cursor>> m_cursorVars;
};

// A statement that returns rows. After open() the query stands on its first row (eof() when there is none);
// next() moves forward and fetches `fetchSize()` rows per round trip as it needs them.
class Query : public Statement {
public:
    explicit Query(Session& session);
    ~Query() override;

    void setFetchSize(int rows) { m_fetchSize = rows > 0 ? rows : 1; }
    int fetchSize() const { return m_fetchSize; }
    // Fetch every row at open (the grid's "all records" switch).
    void setFetchAll(bool all) { m_fetchAll = all; }
    bool fetchAll() const { return m_fetchAll; }

    void open(); // throws OraError
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_current >= m_rows.size(); }
    void next();
    // Rows read so far, the current one included.
    qint64 rowNumber() const { return m_consumed + qint64(m_current) + (eof() ? 0 : 1); }

    const QList<ColumnInfo>& columns() const;
    int fieldCount() const { return int(columns().size()); }
    int fieldIndex(const QString& name) const; // -1 when there is no such column
    const Row& row() const;
    const Value& value(int column) const;
    const Value& field(const QString& name) const; // throws OraError for an unknown column
    bool isNull(const QString& name) const { return field(name).isNull(); }

    // For result models: hands over up to n rows starting at the current one and moves past them. Returns
    // how many were handed over; fewer than n means the result is exhausted. A caller that takes rows reads
    // the result only this way (eof() and row() then describe the buffer, not the result).
    int takeRows(int n, std::vector<Row>& out);
    bool exhausted() const { return m_cursorDone && eof(); }

    // Reads every remaining row into the buffer without moving the current row.
    void fetchRemaining();

private:
    friend class Statement;
    void attach(std::unique_ptr<Cursor> cursor);
    bool fetchBatch(int rows);

    std::unique_ptr<Cursor> m_cursor;
    QList<ColumnInfo> m_columns;
    std::vector<Row> m_rows; // the buffered rows; m_current indexes the current one
    std::size_t m_current = 0;
    qint64 m_consumed = 0; // rows dropped from the front of the buffer
    int m_fetchSize = 100;
    bool m_fetchAll = false;
    bool m_open = false;
    bool m_cursorDone = true;
    quint64 m_generation = 0;
};

// Runs a statement without binds or results (a savepoint, a rollback to one). Throws OraError.
void executePlain(Session& session, const QString& sql);

} // namespace vexa::db
