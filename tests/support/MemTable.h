#pragma once

#include "core/db/replay/ReplayBackend.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vexa::test {

// A table in memory for tests that need the server to keep state between statements: a scenario rule's
// handler reads the call's binds and selects, updates or deletes rows here, like the server would do with
// VEXA_UTIL.VEXA_EXS during a script run. Handlers run one at a time under the scenario's lock, so the
// table needs no lock of its own. Mistakes in a test (an unknown column, a row of the wrong width) throw
// std::logic_error rather than giving wrong rows.
class MemTable {
public:
    using Predicate = std::function<bool(const db::Row&)>;
    using Assignments = std::vector<std::pair<QString, db::Value>>;

    explicit MemTable(QList<db::ColumnInfo> columns) : m_columns(std::move(columns)) {}

    const QList<db::ColumnInfo>& columns() const { return m_columns; }
    const std::vector<db::Row>& rows() const { return m_rows; }

    // Column names compare without regard to case, as unquoted Oracle names do.
    int column(const QString& name) const
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Unnamed columns are NULL.
    void insert(const Assignments& values)
    {
        db::Row row(std::size_t(m_columns.size()));
        assign(row, values);
        m_rows.push_back(std::move(row));
    }

    // Rows whose named columns all equal the given values (NULL equals nothing, as in SQL).
    Predicate where(const Assignments& equal) const
    {
        std::vector<std::pair<int, db::Value>> keys;
        for (const auto& [name, value] : equal)
            keys.emplace_back(require(name), value);
        return [keys](const db::Row& row) {
            return std::all_of(keys.begin(), keys.end(),
                               [&](const auto& k) { return sameValue(row[std::size_t(k.first)], k.second); });
        };
    }

    int count(const Predicate& p) const { return int(std::count_if(m_rows.begin(), m_rows.end(), p)); }

    int update(const Predicate& p, const Assignments& set)
    {
        int n = 0;
        for (db::Row& row : m_rows) {
            if (p(row)) {
                assign(row, set);
                ++n;
            }
        }
        return n;
    }

    int remove(const Predicate& p)
    {
        const auto end = std::remove_if(m_rows.begin(), m_rows.end(), p);
        const int n = int(m_rows.end() - end);
        m_rows.erase(end, m_rows.end());
        return n;
    }

    // The selected rows as a query result: the named columns (all when none are named), in the order of
    // `orderBy` when it is given (ascending, NULLs last as Oracle sorts them).
    db::ResultSet select(const Predicate& p, const QStringList& names = {}, const QString& orderBy = {}) const
    {
        std::vector<int> picked;
        if (names.isEmpty()) {
            for (int i = 0; i < m_columns.size(); ++i)
                picked.push_back(i);
        }
        for (const QString& name : names)
            picked.push_back(require(name));

        std::vector<const db::Row*> chosen;
        for (const db::Row& row : m_rows) {
            if (p(row))
                chosen.push_back(&row);
        }
        if (!orderBy.isEmpty()) {
            const std::size_t key = std::size_t(require(orderBy));
            std::stable_sort(chosen.begin(), chosen.end(), [key](const db::Row* a, const db::Row* b) {
                return less((*a)[key], (*b)[key]);
            });
        }

        db::ResultSet rs;
        for (int i : picked)
            rs.columns.append(m_columns.at(i));
        for (const db::Row* row : chosen) {
            db::Row out;
            for (int i : picked)
                out.push_back((*row)[std::size_t(i)]);
            rs.rows.push_back(std::move(out));
        }
        return rs;
    }

    // "select count(*) <name> from ... where ...": one row, one number column.
    db::ResultSet countResult(const Predicate& p, const QString& name) const
    {
        db::ResultSet rs;
        rs.columns = {{name, db::ColumnType::Number}};
        rs.rows = {{db::Value::integer(count(p))}};
        return rs;
    }

    // A transaction as the server keeps one, for tests that must see what a commit would keep: every change
    // since the last commit() is pending; rollback() drops it, rollbackTo() drops what came after a
    // savepoint. A table that never calls commit() behaves as before: its rows are simply its rows.
    void commit()
    {
        m_committed = m_rows;
        m_savepoints.clear();
    }
    void rollback()
    {
        m_rows = m_committed;
        m_savepoints.clear();
    }
    void savepoint(const QString& name) { m_savepoints[name] = m_rows; }
    void rollbackTo(const QString& name)
    {
        const auto it = m_savepoints.find(name);
        if (it == m_savepoints.end())
            throw std::logic_error("MemTable: no savepoint " + name.toStdString());
        m_rows = it->second;
    }
    // The rows as the last commit() left them.
    const std::vector<db::Row>& committedRows() const { return m_committed; }

    // Numbers compare by value whatever their kind (a counter bound as text still finds its row).
    static bool sameValue(const db::Value& a, const db::Value& b)
    {
        if (isNull(a) || isNull(b))
            return false;
        if (a.isNumeric() || b.isNumeric()) {
            bool okA = false;
            bool okB = false;
            const double x = a.toDouble(&okA);
            const double y = b.toDouble(&okB);
            return okA && okB && x == y;
        }
        if (a.kind() == db::Value::Kind::Date || b.kind() == db::Value::Kind::Date)
            return a.toDateTime() == b.toDateTime();
        return a.toString() == b.toString();
    }

private:
    // Oracle stores an empty string as NULL.
    static bool isNull(const db::Value& v)
    {
        return v.isNull() || (v.kind() == db::Value::Kind::Text && v.toString().isEmpty());
    }

    int require(const QString& name) const
    {
        const int i = column(name);
        if (i < 0)
            throw std::logic_error("MemTable: no column " + name.toStdString());
        return i;
    }

    void assign(db::Row& row, const Assignments& values) const
    {
        for (const auto& [name, value] : values)
            row[std::size_t(require(name))] = value;
    }

    static bool less(const db::Value& a, const db::Value& b)
    {
        if (isNull(a) || isNull(b))
            return !isNull(a) && isNull(b);
        if (a.isNumeric() && b.isNumeric())
            return a.toDouble() < b.toDouble();
        if (a.kind() == db::Value::Kind::Date && b.kind() == db::Value::Kind::Date)
            return a.toDateTime() < b.toDateTime();
        return a.toString() < b.toString();
    }

    QList<db::ColumnInfo> m_columns;
    std::vector<db::Row> m_rows;
    std::vector<db::Row> m_committed;
    std::map<QString, std::vector<db::Row>> m_savepoints;
};

} // namespace vexa::test
