#include "Transcript.h"

#include "core/common/Platform.h"
#include "core/common/SecretMask.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace vexa::db {

bool isSecretVariable(const QString& name)
{
    static const char* const marks[] = {"PASS", "PSWD", "PWD", "GESLO", "SECRET"};
    for (const char* m : marks) {
        if (name.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString valueToTranscriptText(const Value& v)
{
    return v.toString();
}

namespace {
QJsonValue valueToJson(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Value::Kind::Integer:
        return QJsonValue(double(v.toInt()));
    case Value::Kind::Float:
        return QJsonValue(v.toDouble());
    default:
        return QJsonValue(common::maskSecrets(v.toString()));
    }
}
} // namespace

QJsonObject transcriptEntryToJson(const TranscriptEntry& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), e.time.toUTC().toString(Qt::ISODateWithMs));
    if (!e.session.isEmpty())
        o.insert(QStringLiteral("session"), e.session);
    o.insert(QStringLiteral("call"), e.call);
    if (!e.sql.isEmpty())
        o.insert(QStringLiteral("sql"), common::maskSecrets(e.sql));
    if (!e.binds.empty()) {
        QJsonObject binds;
        for (const BindValue& b : e.binds) {
            binds.insert(b.name, isSecretVariable(b.name) && !b.value.isNull()
                                     ? QJsonValue(QStringLiteral("***"))
                                     : valueToJson(b.value));
        }
        o.insert(QStringLiteral("binds"), binds);
    }
    o.insert(QStringLiteral("ok"), e.ok);
    if (!e.ok) {
        QJsonObject err;
        err.insert(QStringLiteral("code"), e.errorCode);
        err.insert(QStringLiteral("message"), common::maskSecrets(e.errorMessage));
        o.insert(QStringLiteral("error"), err);
    }
    if (e.rows)
        o.insert(QStringLiteral("rows"), double(e.rows));
    if (!e.output.isEmpty())
        o.insert(QStringLiteral("output"), QJsonArray::fromStringList(common::maskSecrets(e.output)));
    o.insert(QStringLiteral("ms"), double(e.elapsedMs));
    return o;
}

TranscriptWriter::TranscriptWriter(const QString& path) : m_file(path)
{
    m_ok = common::openOwnerOnly(m_file, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_ok)
        m_error = m_file.errorString();
}

void TranscriptWriter::write(const TranscriptEntry& e)
{
    QMutexLocker lock(&m_mutex);
    if (!m_ok)
        return;
    m_file.write(QJsonDocument(transcriptEntryToJson(e)).toJson(QJsonDocument::Compact));
    m_file.write("\n");
    // A transcript is read after something went wrong, often after a crash: keep it on disk line by line.
    m_file.flush();
}

namespace {
// Runs one call, times it and reports it to the sink, failed or not.
template <typename Fn> auto recorded(const TranscriptBackend::Sink& sink, TranscriptEntry e, Fn&& fn)
{
    e.time = QDateTime::currentDateTimeUtc();
    QElapsedTimer t;
    t.start();
    try {
        if constexpr (std::is_void_v<decltype(fn(e))>) {
            fn(e);
            e.elapsedMs = t.elapsed();
            sink(e);
        } else {
            auto result = fn(e);
            e.elapsedMs = t.elapsed();
            sink(e);
            return result;
        }
    } catch (const OraError& err) {
        e.ok = false;
        e.errorCode = err.code();
        e.errorMessage = err.message();
        e.elapsedMs = t.elapsed();
        sink(e);
        throw;
    }
}

TranscriptEntry entry(const char* call, const QString& session)
{
    TranscriptEntry e;
    e.call = QString::fromLatin1(call);
    e.session = session;
    return e;
}

// Reports each fetch of a result set as its own transcript line.
class TranscriptCursor : public Cursor {
public:
    TranscriptCursor(std::unique_ptr<Cursor> inner, TranscriptBackend::Sink sink, QString session)
        : m_inner(std::move(inner)), m_sink(std::move(sink)), m_session(std::move(session))
    {
    }
    const QList<ColumnInfo>& columns() const override { return m_inner->columns(); }
    int fetch(int maxRows, std::vector<Row>& out) override
    {
        return recorded(m_sink, entry("fetch", m_session), [&](TranscriptEntry& rec) {
            const int n = m_inner->fetch(maxRows, out);
            rec.rows = n;
            return n;
        });
    }

private:
    std::unique_ptr<Cursor> m_inner;
    TranscriptBackend::Sink m_sink;
    QString m_session;
};
} // namespace

TranscriptBackend::TranscriptBackend(std::unique_ptr<Backend> inner, Sink sink, QString sessionName)
    : m_inner(std::move(inner)), m_sink(std::move(sink)), m_session(std::move(sessionName))
{
}

template <typename Fn> auto TranscriptBackend::record(TranscriptEntry e, Fn&& fn)
{
    e.session = m_session;
    return recorded(m_sink, std::move(e), std::forward<Fn>(fn));
}

namespace {
TranscriptEntry entry(const char* call)
{
    return entry(call, QString());
}
} // namespace

QString TranscriptBackend::kind() const
{
    return m_inner->kind();
}

void TranscriptBackend::connect(const ConnectParams& params)
{
    TranscriptEntry e = entry("connect");
    e.sql = params.user + QLatin1Char('@') + params.database +
            (params.mode == ConnectMode::SysDba ? QStringLiteral(" AS SYSDBA") : QString());
    record(e, [&](TranscriptEntry&) { m_inner->connect(params); });
}

void TranscriptBackend::disconnect()
{
    record(entry("disconnect"), [&](TranscriptEntry&) { m_inner->disconnect(); });
}

bool TranscriptBackend::isConnected() const
{
    return m_inner->isConnected();
}

ExecResult TranscriptBackend::execute(ExecRequest& req)
{
    TranscriptEntry e = entry(req.wantRows ? "open" : "execute");
    e.sql = req.sql;
    e.binds = req.binds;
    return record(e, [&](TranscriptEntry& rec) {
        ExecResult r = m_inner->execute(req);
        rec.binds = req.binds;
        rec.rows = r.rowsProcessed;
        if (r.cursor)
            r.cursor = std::make_unique<TranscriptCursor>(std::move(r.cursor), m_sink, m_session);
        for (auto& [name, cursor] : r.cursorBinds) {
            if (cursor)
                cursor = std::make_unique<TranscriptCursor>(std::move(cursor), m_sink, m_session);
        }
        return r;
    });
}

void TranscriptBackend::commit()
{
    record(entry("commit"), [&](TranscriptEntry&) { m_inner->commit(); });
}

void TranscriptBackend::rollback()
{
    record(entry("rollback"), [&](TranscriptEntry&) { m_inner->rollback(); });
}

bool TranscriptBackend::inTransaction()
{
    return record(entry("inTransaction"), [&](TranscriptEntry& rec) {
        const bool open = m_inner->inTransaction();
        rec.rows = open ? 1 : 0;
        return open;
    });
}

void TranscriptBackend::breakExecution()
{
    record(entry("break"), [&](TranscriptEntry&) { m_inner->breakExecution(); });
}

QString TranscriptBackend::serverVersion()
{
    return record(entry("serverVersion"), [&](TranscriptEntry&) { return m_inner->serverVersion(); });
}

void TranscriptBackend::enableOutput(int bufferSize)
{
    TranscriptEntry e = entry("enableOutput");
    e.rows = bufferSize;
    record(e, [&](TranscriptEntry&) { m_inner->enableOutput(bufferSize); });
}

void TranscriptBackend::disableOutput()
{
    record(entry("disableOutput"), [&](TranscriptEntry&) { m_inner->disableOutput(); });
}

QStringList TranscriptBackend::readOutput()
{
    return record(entry("readOutput"), [&](TranscriptEntry& rec) {
        QStringList lines = m_inner->readOutput();
        rec.output = lines;
        return lines;
    });
}

} // namespace vexa::db
