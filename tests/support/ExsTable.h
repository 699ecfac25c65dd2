#pragma once

#include "MemTable.h"
#include "core/db/replay/ReplayBackend.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vexa::test {

// One row of the in-memory VEXA_UTIL.VEXA_EXS.
struct ExsRow {
    QString name;
    int counter = 0;
    QString stat = QStringLiteral("N");
    QString text;
    QString error; // empty is NULL, as in Oracle
    QString owner;
    QDateTime date;
    QString rowId; // given by the table
};

// VEXA_UTIL.VEXA_EXS in memory, answering the statements that the script loader, the script window and the
// runner send about it:
//   the loader's insert (with or without script_owner/script_date), the count of a script's rows (with or
//   without the owner condition), the test for the two optional columns, the list of scripts (plain and
//   owner mode), the statement list (plain and owner mode), the count of the rows a run covers, the
//   runner's status record block, and the two blocks that read a long statement text back.
// The filter function vexa_util.getMemoFiltExs matches when SCRIPT_CONT contains the filter text without
// regard to case.
//
//   ExsTable exs;                              // with SCRIPT_OWNER and SCRIPT_DATE (false: without)
//   exs.addScript("UPG_1", {"create ...", "drop index i"});   // counters 1..n, status 'N'
//   exs.attach(*fixture.sc);                   // rules go to the end of the scenario
//   ... run ...
//   EXPECT_EQ(exs.statuses("UPG_1"), "XE");
//   EXPECT_EQ(exs.row("UPG_1", 2).error, "ORA-01418: ...");
//
// Rules a test adds to the scenario before attach() win over the table's (to make one record fail, say).
// The table may be read while another thread runs statements against it; its handlers keep it alive, so it
// may go before the scenario does.
class ExsTable {
public:
    explicit ExsTable(bool dateOwnerColumns = true) : m_state(std::make_shared<State>(dateOwnerColumns)) {}

    bool dateOwnerColumns() const { return m_state->dateOwner; }

    // Adds a row as it stands (rowid given by the table, which it returns).
    QString add(const ExsRow& row)
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->insert(row);
    }

    // Adds the statements of a script as rows with status 'N', numbered on from the last of that script and
    // owner (1..n for a new one).
    void addScript(const QString& name, const QStringList& statements, const QString& owner = QString())
    {
        QMutexLocker lock(&m_state->mutex);
        int counter = m_state->maxCounter(name, owner);
        for (const QString& text : statements) {
            ExsRow row;
            row.name = name;
            row.counter = ++counter;
            row.text = text;
            row.owner = owner;
            m_state->insert(row);
        }
    }

    // Every row, in the order they were added.
    std::vector<ExsRow> rows() const
    {
        QMutexLocker lock(&m_state->mutex);
        std::vector<ExsRow> out;
        for (const db::Row& r : m_state->table.rows())
            out.push_back(m_state->toRow(r));
        return out;
    }

    // The rows of one script (of one owner when given) in counter order.
    std::vector<ExsRow> script(const QString& name, const QString& owner = QString()) const
    {
        std::vector<ExsRow> out;
        for (const ExsRow& r : rows()) {
            if (r.name == name && (owner.isEmpty() || r.owner == owner))
                out.push_back(r);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const ExsRow& a, const ExsRow& b) { return a.counter < b.counter; });
        return out;
    }

    // Throws std::logic_error when the row does not exist.
    ExsRow row(const QString& name, int counter) const
    {
        for (const ExsRow& r : rows()) {
            if (r.name == name && r.counter == counter)
                return r;
        }
        throw std::logic_error(QStringLiteral("ExsTable: no row %1/%2").arg(name).arg(counter).toStdString());
    }

    // The status letters of a script (of one owner when given) in counter order, "XXEN" for example.
    QString statuses(const QString& name, const QString& owner = QString()) const
    {
        QString s;
        for (const ExsRow& r : script(name, owner))
            s += r.stat;
        return s;
    }

    void setStatus(const QString& name, int counter, const QString& stat, const QString& error = QString())
    {
        QMutexLocker lock(&m_state->mutex);
        MemTable& t = m_state->table;
        t.update(t.where({{"SCRIPT_NAME", db::Value::text(name)},
                          {"SCRIPT_COUNTER", db::Value::integer(counter)}}),
                 {{"SCRIPT_STAT", db::Value::text(stat)}, {"SCRIPT_ERR", textOrNull(error)}});
    }

    // Where the connection goes away during the one-call block of the row with this rowid, once:
    // before the block reaches the server (nothing runs), after the statement ran but before the commit
    // (the server rolls back what it can: the row stays as it was), or after the commit (the reply is
    // lost: the row is recorded).
    enum class Loss { BeforeCall, BeforeCommit, AfterCommit };
    void loseConnection(const QString& rowId, Loss where)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->losses[rowId] = where;
    }

    // How many status records the runner wrote.
    int records() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->records;
    }

    // Answers this table's statements on the scenario from now on.
    void attach(db::Scenario& scenario)
    {
        const std::shared_ptr<State> s = m_state;
        const auto on = [&scenario, s](const QString& sql, ResponseFn fn) {
            scenario.expect(sql).handle([s, fn](const db::ReplayCall& call) {
                QMutexLocker lock(&s->mutex);
                return fn(*s, call);
            });
        };

        // The most frequent first: the test instance tries rules in order.
        // The runner's block that runs a statement and records it in one call. The statement itself is
        // answered by the scenario's rules, as if it had been sent on its own; it is no call of its own in
        // the transcript.
        db::Scenario* sc = &scenario;
        scenario.expectMatch(QStringLiteral("^declare s clob := .* execute immediate s;"))
            .handle([s, sc](const db::ReplayCall& call) {
                QMutexLocker lock(&s->mutex);
                return s->runAndRecord(*sc, call);
            });
        // The runner's record of one statement
        on(QStringLiteral(
               "declare e varchar2(32767) := substrb(:err, 1, 2000); begin update vexa_util.vexa_exs "
               "set script_stat = :stat, script_err = e where rowid = :rid; :n := sql%rowcount; "
               "commit; end;"),
           [](State& st, const db::ReplayCall& c) { return st.recordOutcome(c); });

        // Loader
        on(QStringLiteral(
               " insert into vexa_util.vexa_exs (script_name,script_counter,script_stat,"
               "script_cont,script_err) values (:script_name,:script_counter,'N',:script_cont,null)"),
           [](State& st, const db::ReplayCall& c) { return st.insertFrom(c, false); });
        on(QStringLiteral(" insert into vexa_util.vexa_exs (script_name,script_counter,script_stat,"
                          "script_cont,script_err,script_owner,script_date) values (:script_name,"
                          ":script_counter,'N',:script_cont,null,:script_owner,sysdate)"),
           [](State& st, const db::ReplayCall& c) { return st.insertFrom(c, true); });
        on(QStringLiteral(
               "select count(*)  stevilo \n  from vexa_util.vexa_exs\n  where script_name=:skripta"),
           [](State& st, const db::ReplayCall& c) {
               return st.countWhere("STEVILO", [&](const db::Row& r) { return st.is(r, 0, c, "SKRIPTA"); });
           });
        on(QStringLiteral("select count(*)  stevilo \n  from vexa_util.vexa_exs\n  where script_name=:skripta"
                          " and  script_owner=:upor"),
           [](State& st, const db::ReplayCall& c) {
               if (!st.dateOwner)
                   return invalidIdentifier("SCRIPT_OWNER");
               return st.countWhere("STEVILO", [&](const db::Row& r) {
                   return st.is(r, 0, c, "SKRIPTA") && st.is(r, st.ownerCol(), c, "UPOR");
               });
           });
        // The rows of a script by status (a stored script's state before SCRIPT decides)
        on(QStringLiteral("select script_stat, count(*) stevilo from vexa_util.vexa_exs where "
                          "script_name=:skripta group by script_stat"),
           [](State& st, const db::ReplayCall& c) {
               return st.statusCounts([&](const db::Row& r) { return st.is(r, 0, c, "SKRIPTA"); });
           });
        on(QStringLiteral("select script_stat, count(*) stevilo from vexa_util.vexa_exs where "
                          "script_name=:skripta and script_owner=:upor group by script_stat"),
           [](State& st, const db::ReplayCall& c) {
               return st.statusCounts([&](const db::Row& r) {
                   return st.is(r, 0, c, "SKRIPTA") && st.is(r, st.ownerCol(), c, "UPOR");
               });
           });
        on(QStringLiteral(
               "   select count(*)  stevec from all_tab_columns\nwhere owner='VEXA_UTIL' and "
               "table_name='VEXA_EXS' and \n          column_name in ('SCRIPT_OWNER','SCRIPT_DATE')"),
           [](State& st, const db::ReplayCall&) {
               return answer(countRows("STEVEC", st.dateOwner ? 2 : 0));
           });

        // Script list
        on(QStringLiteral(
               " select  /*+ INDEX(vexa_exs, VEXA_EX1)*/ script_name,count(*) from vexa_util.vexa_exs "
               "group by script_name order by script_name desc"),
           [](State& st, const db::ReplayCall&) {
               return st.scriptList([](const db::Row&) { return true; });
           });
        on(QStringLiteral(" select script_name,count(*) from vexa_util.vexa_exs   where script_owner=:upor "
                          "group by script_name order by script_name desc"),
           [](State& st, const db::ReplayCall& c) {
               if (!st.dateOwner)
                   return invalidIdentifier("SCRIPT_OWNER");
               return st.scriptList([&](const db::Row& r) { return st.is(r, st.ownerCol(), c, "UPOR"); });
           });

        // Statement list and the run's count
        on(QStringLiteral(
               "SELECT exs.*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE   SCRIPT_NAME=:SKRIPTA AND   "
               "(:stat ='A' or SCRIPT_STAT=:stat) AND   (:napaka='A' or  instr( upper(script_err),"
               ":napaka)<>0 )   AND   (:filter='A' or vexa_util.getMemoFiltExs(rowid,:filter) ='T')"
               "ORDER BY SCRIPT_COUNTER"),
           [](State& st, const db::ReplayCall& c) { return st.statementList(c, false); });
        on(QStringLiteral(
               "SELECT exs.*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE   (:lastnik='*' or "
               "SCRIPT_OWNER=:lastnik) and   SCRIPT_NAME=:SKRIPTA AND   (:stat ='A' or SCRIPT_STAT=:stat)"
               " AND   (:napaka='A' or  instr( upper(script_err),:napaka)<>0 )   AND   (:filter='A' or "
               "vexa_util.getMemoFiltExs(rowid,:filter) ='T')ORDER BY SCRIPT_COUNTER"),
           [](State& st, const db::ReplayCall& c) { return st.statementList(c, true); });
        const QString countSql = QStringLiteral(
            "SELECT count(*) stevec FROM VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:SKRIPTA AND (:stat ='A' or "
            "SCRIPT_STAT=:stat) AND (:napaka='A' or instr(script_err,:napaka)<>0 ) AND (:filter='A' or "
            "vexa_util.getMemoFiltExs(rowid,:filter) ='T')");
        on(countSql, [](State& st, const db::ReplayCall& c) { return st.runCount(c, false); });
        on(countSql + QStringLiteral(" and (:lastnik='*' or SCRIPT_OWNER=:lastnik)"),
           [](State& st, const db::ReplayCall& c) { return st.runCount(c, true); });

        // Long texts read back
        const QString getLong = QStringLiteral(
            "DECLARE vred VARCHAR2(30000):=''; CURSOR curLong IS select script_cont from vexa_util.vexa_exs "
            "%1 BEGIN OPEN curLong; FETCH curLong INTO :vred; CLOSE curLong; END;");
        on(getLong.arg(QStringLiteral("where script_name =:skripta and script_counter=:stevec;")),
           [](State& st, const db::ReplayCall& c) { return st.longText(c, false); });
        on(getLong.arg(QStringLiteral("where script_name =:skripta and script_owner=:lastnik and "
                                      "script_counter=:stevec;")),
           [](State& st, const db::ReplayCall& c) { return st.longText(c, true); });
    }

private:
    struct State;
    using ResponseFn = db::ReplayResponse (*)(State&, const db::ReplayCall&);

    static db::Value textOrNull(const QString& s) { return s.isEmpty() ? db::Value() : db::Value::text(s); }

    static db::ReplayResponse answer(const db::ResultSet& rs)
    {
        db::ReplayResponse r;
        r.result = rs;
        return r;
    }
    static db::ResultSet countRows(const QString& name, qint64 n)
    {
        db::ResultSet rs;
        rs.columns = {{name, db::ColumnType::Number}};
        rs.rows = {{db::Value::integer(n)}};
        return rs;
    }
    static db::ReplayResponse invalidIdentifier(const char* column)
    {
        db::ReplayResponse r;
        r.error = db::OraError(904, QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(column));
        return r;
    }

    struct State {
        explicit State(bool withDateOwner) : dateOwner(withDateOwner), table(columnsFor(withDateOwner)) {}

        static QList<db::ColumnInfo> columnsFor(bool withDateOwner)
        {
            QList<db::ColumnInfo> c = {{"SCRIPT_NAME", db::ColumnType::Text, 30},
                                       {"SCRIPT_COUNTER", db::ColumnType::Number},
                                       {"SCRIPT_STAT", db::ColumnType::Text, 1},
                                       {"SCRIPT_CONT", db::ColumnType::Long},
                                       {"SCRIPT_ERR", db::ColumnType::Text, 2000}};
            if (withDateOwner) {
                c.append({"SCRIPT_OWNER", db::ColumnType::Text, 30});
                c.append({"SCRIPT_DATE", db::ColumnType::Date});
            }
            c.append({"ROWID", db::ColumnType::RowId});
            return c;
        }

        int ownerCol() const { return table.column(QStringLiteral("SCRIPT_OWNER")); }
        int rowIdCol() const { return table.column(QStringLiteral("ROWID")); }

        // A rowid in Oracle's 18-character form, unique within the table.
        QString insert(const ExsRow& row)
        {
            const QString rowId = QStringLiteral("AAAEXSAAEAA%1").arg(++serial, 7, 10, QLatin1Char('0'));
            MemTable::Assignments a;
            a.reserve(8);
            a.emplace_back(QStringLiteral("SCRIPT_NAME"), db::Value::text(row.name));
            a.emplace_back(QStringLiteral("SCRIPT_COUNTER"), db::Value::integer(row.counter));
            a.emplace_back(QStringLiteral("SCRIPT_STAT"), textOrNull(row.stat));
            a.emplace_back(QStringLiteral("SCRIPT_CONT"), textOrNull(row.text));
            a.emplace_back(QStringLiteral("SCRIPT_ERR"), textOrNull(row.error));
            a.emplace_back(QStringLiteral("ROWID"), db::Value::text(rowId));
            if (dateOwner) {
                a.emplace_back(QStringLiteral("SCRIPT_OWNER"), textOrNull(row.owner));
                a.emplace_back(QStringLiteral("SCRIPT_DATE"),
                               row.date.isValid() ? db::Value::date(row.date) : db::Value());
            }
            table.insert(a);
            return rowId;
        }

        int maxCounter(const QString& name, const QString& owner) const
        {
            int n = 0;
            for (const db::Row& r : table.rows()) {
                if (r[0].toString() == name && (!dateOwner || r[std::size_t(ownerCol())].toString() == owner))
                    n = std::max(n, int(r[1].toInt()));
            }
            return n;
        }

        ExsRow toRow(const db::Row& r) const
        {
            ExsRow out;
            out.name = r[0].toString();
            out.counter = int(r[1].toInt());
            out.stat = r[2].toString();
            out.text = r[3].toString();
            out.error = r[4].toString();
            if (dateOwner) {
                out.owner = r[std::size_t(ownerCol())].toString();
                out.date = r[std::size_t(ownerCol() + 1)].toDateTime();
            }
            out.rowId = r[std::size_t(rowIdCol())].toString();
            return out;
        }

        static db::Value bound(const db::ReplayCall& c, const char* name)
        {
            const db::BindValue* b = c.bind(QLatin1String(name));
            if (!b)
                throw std::logic_error(std::string("ExsTable: statement without bind ") + name);
            return b->value;
        }
        // SQL's "=": NULL (and an empty text, which Oracle stores as NULL) equals nothing.
        bool is(const db::Row& r, int column, const db::ReplayCall& c, const char* name) const
        {
            return column >= 0 && MemTable::sameValue(r[std::size_t(column)], bound(c, name));
        }
        static bool isText(const db::Value& v, const char* text)
        {
            return !v.isNull() && v.toString() == QLatin1String(text);
        }

        db::ReplayResponse insertFrom(const db::ReplayCall& c, bool withDateOwner)
        {
            if (withDateOwner && !dateOwner)
                return invalidIdentifier("SCRIPT_OWNER");
            ExsRow row;
            row.name = bound(c, "SCRIPT_NAME").toString();
            row.counter = int(bound(c, "SCRIPT_COUNTER").toInt());
            row.text = bound(c, "SCRIPT_CONT").toString();
            if (withDateOwner) {
                row.owner = bound(c, "SCRIPT_OWNER").toString();
                row.date = QDateTime::currentDateTime();
            }
            insert(row);
            db::ReplayResponse r;
            r.rowsProcessed = 1;
            return r;
        }

        db::ReplayResponse countWhere(const char* name, const MemTable::Predicate& p) const
        {
            return answer(countRows(QLatin1String(name), table.count(p)));
        }

        db::ReplayResponse statusCounts(const MemTable::Predicate& p) const
        {
            std::map<QString, int> counts;
            for (const db::Row& r : table.rows()) {
                if (p(r))
                    ++counts[r[2].toString()];
            }
            db::ResultSet rs;
            rs.columns = {{"SCRIPT_STAT", db::ColumnType::Text}, {"STEVILO", db::ColumnType::Number}};
            for (const auto& [stat, n] : counts)
                rs.rows.push_back({db::Value::text(stat), db::Value::integer(n)});
            return answer(rs);
        }

        db::ReplayResponse scriptList(const MemTable::Predicate& p) const
        {
            QStringList names;
            std::map<QString, int> counts;
            for (const db::Row& r : table.rows()) {
                if (p(r) && counts[r[0].toString()]++ == 0)
                    names << r[0].toString();
            }
            std::sort(names.begin(), names.end(), std::greater<QString>());
            db::ResultSet rs;
            rs.columns = {{"SCRIPT_NAME", db::ColumnType::Text}, {"COUNT(*)", db::ColumnType::Number}};
            for (const QString& n : names)
                rs.rows.push_back({db::Value::text(n), db::Value::integer(counts[n])});
            return answer(rs);
        }

        // The status, error, content and owner conditions the list and the count share. `upperError`: the
        // list compares with the upper-cased error text, the count with the text as stored.
        MemTable::Predicate filtered(const db::ReplayCall& c, bool ownerMode, bool upperError) const
        {
            const db::Value stat = bound(c, "STAT");
            const db::Value napaka = bound(c, "NAPAKA");
            const db::Value filter = bound(c, "FILTER");
            const db::Value owner = ownerMode ? bound(c, "LASTNIK") : db::Value();
            const db::Value name = bound(c, "SKRIPTA");
            const int oc = ownerCol();
            return [=](const db::Row& r) {
                if (!MemTable::sameValue(r[0], name))
                    return false;
                if (ownerMode && !isText(owner, "*") && !MemTable::sameValue(r[std::size_t(oc)], owner))
                    return false;
                if (!isText(stat, "A") && !MemTable::sameValue(r[2], stat))
                    return false;
                if (!isText(napaka, "A")) {
                    const QString err = upperError ? r[4].toString().toUpper() : r[4].toString();
                    if (r[4].isNull() || napaka.isNull() || napaka.toString().isEmpty() ||
                        !err.contains(napaka.toString()))
                        return false;
                }
                if (!isText(filter, "A")) {
                    if (filter.isNull() || filter.toString().isEmpty() ||
                        !r[3].toString().contains(filter.toString(), Qt::CaseInsensitive))
                        return false;
                }
                return true;
            };
        }

        db::ReplayResponse statementList(const db::ReplayCall& c, bool ownerMode) const
        {
            if (ownerMode && !dateOwner)
                return invalidIdentifier("SCRIPT_OWNER");
            return answer(table.select(filtered(c, ownerMode, true), {}, QStringLiteral("SCRIPT_COUNTER")));
        }

        db::ReplayResponse runCount(const db::ReplayCall& c, bool ownerMode) const
        {
            if (ownerMode && !dateOwner)
                return invalidIdentifier("SCRIPT_OWNER");
            return countWhere("STEVEC", filtered(c, ownerMode, false));
        }

        // substrb(:err, 1, 2000) in AL32UTF8: at most 2000 bytes, no character cut in half.
        static db::Value cutToBytes(const db::Value& v)
        {
            if (v.isNull())
                return v;
            QString s = v.toString();
            while (s.toUtf8().size() > 2000)
                s.chop(1);
            return textOrNull(s);
        }

        db::ReplayResponse recordOutcome(const db::ReplayCall& c)
        {
            const db::Value err = bound(c, "ERR");
            if (!err.isNull() && err.toString().toUtf8().size() > 32767) {
                db::ReplayResponse r;
                r.error = db::OraError(6502, QStringLiteral("ORA-06502: PL/SQL: numeric or value error: "
                                                            "character string buffer too small"));
                return r;
            }
            const db::Value rid = bound(c, "RID");
            const std::size_t col = std::size_t(rowIdCol());
            const int n = table.update([&](const db::Row& r) { return MemTable::sameValue(r[col], rid); },
                                       {{"SCRIPT_STAT", bound(c, "STAT")}, {"SCRIPT_ERR", cutToBytes(err)}});
            ++records;
            db::ReplayResponse r;
            r.out["N"] = db::Value::integer(n);
            r.transaction = false; // the block commits
            return r;
        }

        // The one-call block: execute immediate of the pieces :t1 .. :tN joined, the error caught with
        // the server's error stack (at most 2000 bytes), errors still to be tried again given back
        // unrecorded, otherwise the record and the commit.
        db::ReplayResponse runAndRecord(db::Scenario& scenario, const db::ReplayCall& c)
        {
            const QString rowId = bound(c, "RID").toString();
            const auto loss = losses.find(rowId);
            std::optional<Loss> lose;
            if (loss != losses.end()) {
                lose = loss->second;
                losses.erase(loss);
            }
            db::ReplayResponse lost;
            lost.lostSession = true;
            if (lose == Loss::BeforeCall)
                return lost;
            QString text;
            for (int i = 1; c.bind(QStringLiteral("T%1").arg(i)); ++i)
                text += bound(c, QStringLiteral("T%1").arg(i).toLatin1().constData()).toString();
            const db::ReplayCall inner{text, db::collapseWhitespace(text), {}, c.user};
            const db::Scenario::Decision d = scenario.decide(inner);
            db::ReplayResponse r;
            if (!d.matched) {
                r.error = db::OraError(db::errors::NoScenarioRule, d.failure);
                return r;
            }
            if (d.response.lostSession || d.response.block) {
                r.lostSession = d.response.lostSession;
                r.block = d.response.block;
                return r;
            }
            int code = 0;
            db::Value err = bound(c, "OK_ERR");
            db::Value stat = db::Value::text(QStringLiteral("X"));
            if (d.response.error) {
                code = d.response.error->code() == 0 ? 1 : -d.response.error->code();
                err = cutToBytes(db::Value::text(d.response.error->message()));
                stat = bound(c, "FAIL_STAT");
                const QString upper = err.toString().toUpper();
                const bool again =
                    (bound(c, "RETRY_PKG").toInt() == 1 && (code == -4068 || upper.contains("ORA-04068"))) ||
                    (bound(c, "RETRY_SNAP").toInt() == 1 && (code == -1555 || upper.contains("ORA-01555")));
                if (again) {
                    r.out["STAT"] = stat;
                    r.out["ORA"] = db::Value::integer(code);
                    r.out["ERR"] = err;
                    r.out["N"] = db::Value::integer(0);
                    r.out["DONE"] = db::Value::integer(0);
                    r.transaction = false;
                    return r;
                }
            }
            if (lose == Loss::BeforeCommit)
                return lost;
            const db::Value rid = bound(c, "RID");
            const std::size_t col = std::size_t(rowIdCol());
            const int n = table.update([&](const db::Row& row) { return MemTable::sameValue(row[col], rid); },
                                       {{"SCRIPT_STAT", stat}, {"SCRIPT_ERR", cutToBytes(err)}});
            ++records;
            if (lose == Loss::AfterCommit)
                return lost;
            r.out["STAT"] = stat;
            r.out["ORA"] = db::Value::integer(code);
            r.out["ERR"] = err;
            r.out["N"] = db::Value::integer(n);
            r.out["DONE"] = db::Value::integer(1);
            r.transaction = false; // the block commits
            return r;
        }

        db::ReplayResponse longText(const db::ReplayCall& c, bool withOwner) const
        {
            if (withOwner && !dateOwner)
                return invalidIdentifier("SCRIPT_OWNER");
            db::Value text;
            for (const db::Row& r : table.rows()) {
                if (is(r, 0, c, "SKRIPTA") && is(r, 1, c, "STEVEC") &&
                    (!withOwner || is(r, ownerCol(), c, "LASTNIK")))
                    text = r[3];
            }
            // The block reads into a VARCHAR2(30000): a longer text does not fit.
            if (text.toString().size() > 30000) {
                db::ReplayResponse r;
                r.error = db::OraError(6502, QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
                return r;
            }
            db::ReplayResponse r;
            r.out["VRED"] = text;
            return r;
        }

        QMutex mutex;
        bool dateOwner;
        MemTable table;
        int serial = 0;
        int records = 0;
        std::map<QString, Loss> losses; // by rowid
    };

    std::shared_ptr<State> m_state;
};

} // namespace vexa::test
