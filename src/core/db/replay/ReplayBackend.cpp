#include "ReplayBackend.h"

#include "ReplayRunLock.h"
#include "ReplayValues.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace vexa::db {

using namespace replay;

namespace {

OraError notConnected()
{
    return OraError(errors::NotConnected, QStringLiteral("ORA-03114: not connected to ORACLE"));
}

OraError usage(const QString& message)
{
    return OraError(errors::UsageError, message);
}

// What a statement does to the transaction when nothing scripted says otherwise.
enum class TxEffect {
    None,
    Opens,         // on success: DML, SELECT ... FOR UPDATE, LOCK TABLE
    Ends,          // on success: COMMIT, ROLLBACK
    EndsRegardless // DDL commits before it runs, so even a failed one ends the transaction
};

// Skips whitespace, comments and opening parentheses, then reads one word (lower case).
QString nextWord(const QString& sql, qsizetype* pos)
{
    qsizetype i = *pos;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    const qsizetype start = i;
    while (i < n && (sql[i].isLetter() || sql[i] == QLatin1Char('_')))
        ++i;
    *pos = i;
    return sql.mid(start, i - start).toLower();
}

TxEffect transactionEffect(const QString& sql)
{
    qsizetype pos = 0;
    const QString first = nextWord(sql, &pos);
    // EXPLAIN PLAN writes its rows into the plan table: DML as far as the transaction is concerned.
    static const QStringList dml = {QStringLiteral("insert"), QStringLiteral("update"),
                                    QStringLiteral("delete"), QStringLiteral("merge"),
                                    QStringLiteral("lock"),   QStringLiteral("explain")};
    static const QStringList ddl = {
        QStringLiteral("create"),   QStringLiteral("alter"),   QStringLiteral("drop"),
        QStringLiteral("truncate"), QStringLiteral("grant"),   QStringLiteral("revoke"),
        QStringLiteral("rename"),   QStringLiteral("comment"), QStringLiteral("analyze"),
        QStringLiteral("audit"),    QStringLiteral("noaudit"), QStringLiteral("purge"),
        QStringLiteral("flashback")};
    if (dml.contains(first))
        return TxEffect::Opens;
    if (first == QLatin1String("select") || first == QLatin1String("with")) {
        static const QRegularExpression forUpdate(QStringLiteral("\\bfor\\s+update\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        return forUpdate.match(sql).hasMatch() ? TxEffect::Opens : TxEffect::None;
    }
    if (first == QLatin1String("commit"))
        return TxEffect::Ends;
    if (first == QLatin1String("rollback")) // ROLLBACK TO SAVEPOINT keeps the transaction open
        return nextWord(sql, &pos) == QLatin1String("to") ? TxEffect::None : TxEffect::Ends;
    if (ddl.contains(first)) {
        // ALTER SESSION and ALTER SYSTEM are not DDL and commit nothing.
        if (first == QLatin1String("alter")) {
            const QString second = nextWord(sql, &pos);
            if (second == QLatin1String("session") || second == QLatin1String("system"))
                return TxEffect::None;
        }
        return TxEffect::EndsRegardless;
    }
    return TxEffect::None;
}

// Marks a call as running for breakExecution(). A break latched during the call, even one that came too
// late to matter, is dropped when the call ends so that it cannot cancel the next one.
class RunningCall {
public:
    RunningCall(QMutex& mutex, bool& running, bool& breakPending)
        : m_mutex(mutex), m_running(running), m_breakPending(breakPending)
    {
        QMutexLocker lock(&m_mutex);
        m_running = true;
    }
    ~RunningCall()
    {
        QMutexLocker lock(&m_mutex);
        m_running = false;
        m_breakPending = false;
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    QMutex& m_mutex;
    bool& m_running;
    bool& m_breakPending;
};

// Builds and records one transcript entry; the entry is written when the call ends, however it ends.
class Recorder {
public:
    Recorder(Scenario& scenario, const QString& session, const char* call, const QString& sql = QString())
        : m_scenario(scenario)
    {
        m_entry.time = QDateTime::currentDateTimeUtc();
        m_entry.session = session;
        m_entry.call = QLatin1String(call);
        m_entry.sql = sql;
        m_timer.start();
    }
    TranscriptEntry& entry() { return m_entry; }
    void failed(const OraError& e)
    {
        m_entry.ok = false;
        m_entry.errorCode = e.code();
        m_entry.errorMessage = e.message();
    }
    ~Recorder()
    {
        m_entry.elapsedMs = m_timer.elapsed();
        m_scenario.record(m_entry);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

private:
    Scenario& m_scenario;
    TranscriptEntry m_entry;
    QElapsedTimer m_timer;
};

// Rows handed out in chunks, as a server cursor would. Each fetch is a call of its own in the transcript.
class ReplayCursor : public Cursor {
public:
    ReplayCursor(ResultSet rows, std::shared_ptr<Scenario> scenario, QString session, QString sql)
        : m_rows(std::move(rows)), m_scenario(std::move(scenario)), m_session(std::move(session)),
          m_sql(std::move(sql))
    {
    }

    const QList<ColumnInfo>& columns() const override { return m_rows.columns; }

    int fetch(int maxRows, std::vector<Row>& out) override
    {
        Recorder rec(*m_scenario, m_session, "fetch", m_sql);
        const std::size_t want = std::size_t(std::max(maxRows, 1));
        const std::size_t n = std::min(want, m_rows.rows.size() - m_next);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(std::move(m_rows.rows[m_next++]));
        rec.entry().rows = qint64(n);
        return int(n);
    }

private:
    ResultSet m_rows;
    std::size_t m_next = 0;
    std::shared_ptr<Scenario> m_scenario;
    QString m_session;
    QString m_sql;
};

BindValue* findOutBind(std::vector<BindValue>& binds, const QString& name)
{
    for (BindValue& b : binds) {
        if (bindKey(b.name) == name && b.direction != BindDirection::In)
            return &b;
    }
    return nullptr;
}

} // namespace

ReplayBackend::ReplayBackend(std::shared_ptr<Scenario> scenario, QString sessionName)
    : m_scenario(scenario ? std::move(scenario) : std::make_shared<Scenario>()),
      m_session(std::move(sessionName))
{
}

ReplayBackend::~ReplayBackend()
{
    replaylock::forget(this);
}

void ReplayBackend::connect(const ConnectParams& params)
{
    QString logon = params.user + QLatin1Char('@') + params.database;
    if (params.mode == ConnectMode::SysDba)
        logon += QStringLiteral(" as sysdba");
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "connect", logon);
    const std::optional<OraError> error = m_scenario->decideConnect(params);
    replaylock::loggedOn(this, params.user.toUpper());
    {
        QMutexLocker lock(&m_stateMutex);
        m_connected = !error;
        m_user = error ? QString() : params.user;
        m_lost = false;
        m_inTransaction = false;
        m_outputEnabled = false;
        m_outputBuffer.clear();
    }
    if (error) {
        rec.failed(*error);
        throw *error;
    }
}

void ReplayBackend::disconnect()
{
    Recorder rec(*m_scenario, m_session, "disconnect");
    replaylock::release(this);
    QMutexLocker lock(&m_stateMutex);
    m_connected = false;
    m_lost = false;
    m_inTransaction = false;
    m_outputEnabled = false;
    m_outputBuffer.clear();
}

bool ReplayBackend::isConnected() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_connected && !m_lost;
}

ExecResult ReplayBackend::execute(ExecRequest& req)
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, req.wantRows ? "open" : "execute", req.sql);
    try {
        QString user;
        {
            QMutexLocker lock(&m_stateMutex);
            if (!m_connected || m_lost)
                throw notConnected();
            user = m_user;
        }
        const ReplayCall call{req.sql, collapseWhitespace(req.sql), req.binds, user};
        replaylock::Caller caller(this);
        Scenario::Decision decision = m_scenario->decide(call);
        if (!decision.matched)
            throw OraError(errors::NoScenarioRule, decision.failure);
        const ReplayResponse& response = decision.response;

        if (response.block) {
            // The wait holds nothing but the state mutex, which wait() gives up while asleep, so the
            // breaking thread can always get in.
            QMutexLocker lock(&m_stateMutex);
            while (!m_breakPending)
                m_breakCond.wait(&m_stateMutex);
            m_breakPending = false;
            throw OraError(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
        }
        if (response.lostSession) {
            {
                QMutexLocker lock(&m_stateMutex);
                m_lost = true;
                m_inTransaction = false;
                m_outputBuffer.clear();
            }
            replaylock::release(this);
            throw OraError(3113, QStringLiteral("ORA-03113: end-of-file on communication channel"));
        }

        const TxEffect effect = transactionEffect(req.sql);
        {
            QMutexLocker lock(&m_stateMutex);
            // Lines printed before a block raises stay in the buffer, as on the server.
            if (m_outputEnabled)
                m_outputBuffer += response.output;
            if (response.error) {
                if (response.transaction)
                    m_inTransaction = *response.transaction;
                else if (effect == TxEffect::EndsRegardless)
                    m_inTransaction = false;
            }
        }
        if (response.error) {
            OraError e = *response.error;
            e.locate(req.sql, response.errorOffset);
            throw e;
        }

        // A scripted value for a variable the statement does not have is a mistake in the test; saying so
        // beats a silently missing value.
        ExecResult result;
        std::vector<std::pair<BindValue*, Value>> outs;
        for (const auto& [name, value] : response.out) {
            BindValue* b = findOutBind(req.binds, bindKey(name));
            if (!b) {
                throw usage(QStringLiteral("the scenario sets out variable %1, which the statement does not "
                                           "declare as out or in out")
                                .arg(name));
            }
            if (b->type == BindType::Cursor)
                throw usage(
                    QStringLiteral("out variable %1 is a cursor: script its rows as a cursor").arg(name));
            Value converted;
            if (!convertForBind(value, b->type, &converted)) {
                throw usage(QStringLiteral("the scenario value %1 of out variable %2 is no %3")
                                .arg(value.toString(), name, bindTypeName(b->type)));
            }
            outs.emplace_back(b, converted);
        }
        for (const auto& [name, rows] : response.cursors) {
            BindValue* b = findOutBind(req.binds, bindKey(name));
            if (!b || b->type != BindType::Cursor) {
                throw usage(QStringLiteral("the scenario returns cursor %1, which the statement does not "
                                           "declare as an out variable of type cursor")
                                .arg(name));
            }
            result.cursorBinds[b->name] =
                std::make_unique<ReplayCursor>(rows, m_scenario, m_session, req.sql);
        }
        for (auto& [bind, value] : outs)
            bind->value = value;

        result.rowsProcessed = response.rowsProcessed;
        result.warning = response.warning;
        if (req.wantRows) {
            result.cursor = std::make_unique<ReplayCursor>(response.result.value_or(ResultSet()), m_scenario,
                                                           m_session, req.sql);
        }
        {
            QMutexLocker lock(&m_stateMutex);
            if (response.transaction)
                m_inTransaction = *response.transaction;
            else if (effect == TxEffect::Opens)
                m_inTransaction = true;
            else if (effect == TxEffect::Ends || effect == TxEffect::EndsRegardless)
                m_inTransaction = false;
        }
        rec.entry().binds = req.binds;
        rec.entry().rows = result.rowsProcessed;
        return result;
    } catch (const OraError& e) {
        rec.entry().binds = req.binds;
        rec.failed(e);
        throw;
    } catch (...) {
        // A handler's own exception (a mistake in the test) goes to the test as it is.
        rec.entry().ok = false;
        throw;
    }
}

void ReplayBackend::commit()
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "commit");
    QMutexLocker lock(&m_stateMutex);
    if (!m_connected || m_lost) {
        rec.failed(notConnected());
        throw notConnected();
    }
    m_inTransaction = false;
}

void ReplayBackend::rollback()
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "rollback");
    QMutexLocker lock(&m_stateMutex);
    if (!m_connected || m_lost) {
        rec.failed(notConnected());
        throw notConnected();
    }
    m_inTransaction = false;
}

bool ReplayBackend::inTransaction()
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "inTransaction");
    QMutexLocker lock(&m_stateMutex);
    if (!m_connected || m_lost) {
        rec.failed(notConnected());
        throw notConnected();
    }
    return m_inTransaction;
}

void ReplayBackend::breakExecution()
{
    Recorder rec(*m_scenario, m_session, "break");
    QMutexLocker lock(&m_stateMutex);
    // Only a running call can be broken; a call that has not reached its wait yet finds the latch set.
    if (m_running) {
        m_breakPending = true;
        m_breakCond.wakeAll();
    }
}

QString ReplayBackend::serverVersion()
{
    {
        QMutexLocker lock(&m_stateMutex);
        if (!m_connected || m_lost)
            throw notConnected();
    }
    return m_scenario->serverVersion();
}

void ReplayBackend::enableOutput(int /*bufferSize: the scenario's buffer has no limit*/)
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "enableOutput");
    QMutexLocker lock(&m_stateMutex);
    if (!m_connected || m_lost) {
        rec.failed(notConnected());
        throw notConnected();
    }
    m_outputEnabled = true;
}

void ReplayBackend::disableOutput()
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "disableOutput");
    QMutexLocker lock(&m_stateMutex);
    if (!m_connected || m_lost) {
        rec.failed(notConnected());
        throw notConnected();
    }
    // DBMS_OUTPUT.DISABLE purges what was not read.
    m_outputEnabled = false;
    m_outputBuffer.clear();
}

QStringList ReplayBackend::readOutput()
{
    RunningCall running(m_stateMutex, m_running, m_breakPending);
    Recorder rec(*m_scenario, m_session, "readOutput");
    QMutexLocker lock(&m_stateMutex);
    if (!m_connected || m_lost) {
        rec.failed(notConnected());
        throw notConnected();
    }
    QStringList lines;
    lines.swap(m_outputBuffer);
    rec.entry().output = lines;
    rec.entry().rows = lines.size();
    return lines;
}

} // namespace vexa::db
