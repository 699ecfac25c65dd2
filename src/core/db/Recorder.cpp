#include "Recorder.h"

#include "Transcript.h"
#include "core/common/Platform.h"
#include "core/common/SecretMask.h"
#include "replay/ReplayBackend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace vexa::db {

namespace {

// Numbers past 2^53 do not survive a JSON number; the scenario takes them as exact decimal text.
constexpr double kExactInDouble = 9007199254740992.0;

QString dateText(const Value& v)
{
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QJsonValue scalarJson(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Value::Kind::Integer: {
        const qint64 i = v.toInt();
        return std::abs(double(i)) <= kExactInDouble ? QJsonValue(double(i)) : QJsonValue(v.toString());
    }
    case Value::Kind::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(v.toString());
    }
    case Value::Kind::Date:
        return dateText(v);
    default:
        return common::maskSecrets(v.toString());
    }
}

QString typeName(ColumnType t)
{
    switch (t) {
    case ColumnType::Number:
    case ColumnType::Date:
    case ColumnType::Long:
    case ColumnType::RowId:
        return columnTypeName(t);
    default:
        // The scenario knows no binary type: raw values go as their hex text.
        return columnTypeName(ColumnType::Text);
    }
}

QJsonValue cellJson(const Value& v, ColumnType t)
{
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    if (t == ColumnType::Number)
        return scalarJson(v);
    if (t == ColumnType::Date)
        return dateText(v);
    return common::maskSecrets(v.toString());
}

QJsonObject errorJson(int code, const QString& message, int offset = -1)
{
    QJsonObject e{{QStringLiteral("code"), code}, {QStringLiteral("message"), common::maskSecrets(message)}};
    if (offset >= 0)
        e.insert(QStringLiteral("offset"), offset);
    return e;
}

// A rule for text that held a secret: its start as written, then anything, since what followed is not kept.
QString secretPattern(const QString& unmaskedStart)
{
    return QLatin1Char('^') + QRegularExpression::escape(unmaskedStart);
}

bool holdsSecret(const Value& v)
{
    return v.kind() == Value::Kind::Text && !common::unmaskedStart(v.toString()).isEmpty();
}

} // namespace

ScenarioRecorder::ScenarioRecorder(QString path) : m_path(std::move(path)) {}

void ScenarioRecorder::recordConnect(const ConnectParams& params, const std::optional<OraError>& error)
{
    QMutexLocker lock(&m_mutex);
    for (const Logon& l : m_logons) {
        if (l.user.compare(params.user, Qt::CaseInsensitive) == 0 &&
            l.database.compare(params.database, Qt::CaseInsensitive) == 0)
            return; // the first outcome decides in the scenario as well
    }
    m_logons.push_back(Logon{params.user, params.database, error});
}

ScenarioRecorder::Ref ScenarioRecorder::recordExecute(const ExecRequest& before, const ExecRequest& after,
                                                      const ExecResult* result, const OraError* error)
{
    Rule rule;
    const QString collapsed = collapseWhitespace(before.sql);
    const QString start = common::unmaskedStart(collapsed);
    if (!start.isEmpty())
        rule.pattern = secretPattern(start);
    else
        rule.sql = before.sql;
    // Statements that differ only in their secrets share a rule, their responses in the order they came.
    rule.key = common::maskSecrets(collapsed).toLower();
    for (const BindValue& b : before.binds) {
        if (b.direction == BindDirection::Out || b.type == BindType::Cursor || isSecretVariable(b.name))
            continue;
        if (holdsSecret(b.value)) {
            const QString text = b.value.toString();
            rule.bindPatterns.emplace_back(b.name, secretPattern(common::unmaskedStart(text)));
            rule.key += QLatin1Char('\n') + b.name + QLatin1Char('~') + common::maskSecrets(text);
            continue;
        }
        rule.binds.emplace_back(b.name, b.value);
        rule.key += QLatin1Char('\n') + b.name + QLatin1Char('=') + b.value.toString();
    }

    Response r;
    if (error) {
        if (error->isSessionLost())
            r.lostSession = true;
        else
            r.error = *error;
    }
    if (result) {
        r.rowsProcessed = result->rowsProcessed;
        r.warning = result->warning;
        if (before.wantRows)
            r.result = Rows();
        for (const BindValue& b : after.binds) {
            if (b.direction == BindDirection::In || isSecretVariable(b.name))
                continue;
            if (b.type == BindType::Cursor)
                r.cursors.emplace_back(b.name, Rows());
            else
                r.out.emplace_back(b.name, b.value);
        }
    }

    QMutexLocker lock(&m_mutex);
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        if (m_rules[i].key == rule.key) {
            m_rules[i].responses.push_back(std::move(r));
            return Ref{i, m_rules[i].responses.size() - 1};
        }
    }
    rule.responses.push_back(std::move(r));
    m_rules.push_back(std::move(rule));
    return Ref{m_rules.size() - 1, 0};
}

ScenarioRecorder::Rows* ScenarioRecorder::rowsOf(Ref ref, const QString& cursor)
{
    if (ref.rule >= m_rules.size() || ref.response >= m_rules[ref.rule].responses.size())
        return nullptr;
    Response& r = m_rules[ref.rule].responses[ref.response];
    if (cursor.isEmpty())
        return r.result ? &*r.result : nullptr;
    for (auto& [name, rows] : r.cursors) {
        if (name == cursor)
            return &rows;
    }
    return nullptr;
}

void ScenarioRecorder::recordColumns(Ref ref, const QString& cursor, const QList<ColumnInfo>& columns)
{
    QMutexLocker lock(&m_mutex);
    if (Rows* rows = rowsOf(ref, cursor))
        rows->columns = columns;
}

void ScenarioRecorder::recordRows(Ref ref, const QString& cursor, const std::vector<Row>& rows,
                                  std::size_t from)
{
    QMutexLocker lock(&m_mutex);
    if (Rows* target = rowsOf(ref, cursor))
        target->rows.insert(target->rows.end(), rows.begin() + std::ptrdiff_t(from), rows.end());
}

void ScenarioRecorder::recordOutput(Ref ref, const QStringList& lines)
{
    QMutexLocker lock(&m_mutex);
    if (ref.rule < m_rules.size() && ref.response < m_rules[ref.rule].responses.size())
        m_rules[ref.rule].responses[ref.response].output += lines;
}

void ScenarioRecorder::recordTransaction(Ref ref, bool open)
{
    QMutexLocker lock(&m_mutex);
    if (ref.rule < m_rules.size() && ref.response < m_rules[ref.rule].responses.size())
        m_rules[ref.rule].responses[ref.response].transaction = open;
}

void ScenarioRecorder::recordServerVersion(const QString& banner)
{
    QMutexLocker lock(&m_mutex);
    m_serverVersion = banner;
}

QJsonObject ScenarioRecorder::toJson() const
{
    auto rowsJson = [](const Rows& rows, QJsonObject* into) {
        QJsonArray columns;
        for (const ColumnInfo& c : rows.columns)
            columns.append(
                QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), typeName(c.type)}});
        QJsonArray data;
        for (const Row& row : rows.rows) {
            QJsonArray cells;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const ColumnType t =
                    i < std::size_t(rows.columns.size()) ? rows.columns[qsizetype(i)].type : ColumnType::Text;
                cells.append(cellJson(row[i], t));
            }
            data.append(cells);
        }
        into->insert(QStringLiteral("columns"), columns);
        into->insert(QStringLiteral("rows"), data);
    };

    QMutexLocker lock(&m_mutex);
    QJsonArray rules;
    for (const Logon& l : m_logons) {
        QJsonObject o{{QStringLiteral("connect"), true},
                      {QStringLiteral("user"), l.user},
                      {QStringLiteral("database"), l.database}};
        if (l.error)
            o.insert(QStringLiteral("error"), errorJson(l.error->code(), l.error->message()));
        rules.append(o);
    }
    for (const Rule& rule : m_rules) {
        QJsonObject o;
        if (rule.pattern.isEmpty())
            o.insert(QStringLiteral("sql"), rule.sql);
        else
            o.insert(QStringLiteral("match"), rule.pattern);
        if (!rule.binds.empty() || !rule.bindPatterns.empty()) {
            QJsonObject binds;
            for (const auto& [name, value] : rule.binds)
                binds.insert(name, scalarJson(value));
            for (const auto& [name, pattern] : rule.bindPatterns)
                binds.insert(name, QJsonObject{{QStringLiteral("match"), pattern}});
            o.insert(QStringLiteral("binds"), binds);
        }
        QJsonArray responses;
        for (const Response& r : rule.responses) {
            QJsonObject j;
            if (r.result)
                rowsJson(*r.result, &j);
            if (r.rowsProcessed)
                j.insert(QStringLiteral("rowsProcessed"), double(r.rowsProcessed));
            if (r.error)
                j.insert(QStringLiteral("error"),
                         errorJson(r.error->code(), r.error->message(), r.error->offset()));
            if (r.lostSession)
                j.insert(QStringLiteral("lostSession"), true);
            if (r.warning)
                j.insert(QStringLiteral("warning"), errorJson(r.warning->code, r.warning->message));
            if (!r.output.isEmpty())
                j.insert(QStringLiteral("output"), QJsonArray::fromStringList(common::maskSecrets(r.output)));
            if (!r.out.empty()) {
                QJsonObject out;
                for (const auto& [name, value] : r.out)
                    out.insert(name, scalarJson(value));
                j.insert(QStringLiteral("out"), out);
            }
            if (!r.cursors.empty()) {
                QJsonObject cursors;
                for (const auto& [name, rows] : r.cursors) {
                    QJsonObject c;
                    rowsJson(rows, &c);
                    cursors.insert(name, c);
                }
                j.insert(QStringLiteral("cursors"), cursors);
            }
            if (r.transaction)
                j.insert(QStringLiteral("transaction"), *r.transaction);
            responses.append(j);
        }
        o.insert(QStringLiteral("responses"), responses);
        rules.append(o);
    }
    QJsonObject root{{QStringLiteral("rules"), rules}};
    if (!m_serverVersion.isEmpty())
        root.insert(QStringLiteral("serverVersion"), m_serverVersion);
    return root;
}

ScenarioRecorder::~ScenarioRecorder()
{
    finish();
}

RecordingWrite ScenarioRecorder::write(const QString& path) const
{
    const QByteArray json = QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    if (!common::openOwnerOnly(file, QIODevice::WriteOnly) || file.write(json) != json.size() ||
        !file.commit())
        return {false, file.errorString()};
    return {};
}

RecordingWrite ScenarioRecorder::checkWritable() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    file.cancelWriting();
    return {};
}

RecordingWrite ScenarioRecorder::save()
{
    if (m_path.isEmpty())
        return {};
    {
        QMutexLocker lock(&m_mutex);
        if (m_finished)
            return {};
    }
    return write(workingPath());
}

RecordingWrite ScenarioRecorder::finish()
{
    if (m_path.isEmpty())
        return {};
    {
        QMutexLocker lock(&m_mutex);
        if (m_finished)
            return {};
        m_finished = true;
    }
    const RecordingWrite written = write(m_path);
    if (written.ok)
        QFile::remove(workingPath());
    return written;
}

// ---- RecordingBackend ----

namespace {

class RecordingCursor : public Cursor {
public:
    RecordingCursor(std::unique_ptr<Cursor> inner, std::shared_ptr<ScenarioRecorder> recorder,
                    ScenarioRecorder::Ref ref, QString name)
        : m_inner(std::move(inner)), m_recorder(std::move(recorder)), m_ref(ref), m_name(std::move(name))
    {
        m_recorder->recordColumns(m_ref, m_name, m_inner->columns());
    }
    const QList<ColumnInfo>& columns() const override { return m_inner->columns(); }
    int fetch(int maxRows, std::vector<Row>& out) override
    {
        const std::size_t from = out.size();
        const int n = m_inner->fetch(maxRows, out);
        m_recorder->recordRows(m_ref, m_name, out, from);
        return n;
    }

private:
    std::unique_ptr<Cursor> m_inner;
    std::shared_ptr<ScenarioRecorder> m_recorder;
    ScenarioRecorder::Ref m_ref;
    QString m_name;
};

} // namespace

RecordingBackend::RecordingBackend(std::unique_ptr<Backend> inner, std::shared_ptr<ScenarioRecorder> recorder)
    : m_inner(std::move(inner)), m_recorder(std::move(recorder))
{
}

RecordingBackend::~RecordingBackend()
{
    m_recorder->save();
}

void RecordingBackend::connect(const ConnectParams& params)
{
    m_lastStatement.reset();
    m_transactionSet.reset();
    try {
        m_inner->connect(params);
    } catch (const OraError& e) {
        m_recorder->recordConnect(params, e);
        throw;
    }
    m_recorder->recordConnect(params, std::nullopt);
}

void RecordingBackend::disconnect()
{
    m_lastStatement.reset();
    m_transactionSet.reset();
    m_inner->disconnect();
    m_recorder->save();
}

ExecResult RecordingBackend::execute(ExecRequest& req)
{
    const ExecRequest before{req.sql, req.binds, req.wantRows, req.prefetchRows};
    ExecResult result;
    try {
        result = m_inner->execute(req);
    } catch (const OraError& e) {
        m_lastStatement = m_recorder->recordExecute(before, req, nullptr, &e);
        m_transactionSet = m_lastStatement;
        throw;
    }
    const ScenarioRecorder::Ref ref = m_recorder->recordExecute(before, req, &result, nullptr);
    m_lastStatement = ref;
    m_transactionSet = ref;
    if (result.cursor)
        result.cursor =
            std::make_unique<RecordingCursor>(std::move(result.cursor), m_recorder, ref, QString());
    for (auto& [name, cursor] : result.cursorBinds) {
        if (cursor)
            cursor = std::make_unique<RecordingCursor>(std::move(cursor), m_recorder, ref, name);
    }
    return result;
}

void RecordingBackend::commit()
{
    m_transactionSet.reset();
    m_inner->commit();
}

void RecordingBackend::rollback()
{
    m_transactionSet.reset();
    m_inner->rollback();
}

bool RecordingBackend::inTransaction()
{
    const bool open = m_inner->inTransaction();
    if (m_transactionSet)
        m_recorder->recordTransaction(*m_transactionSet, open);
    return open;
}

QString RecordingBackend::serverVersion()
{
    const QString banner = m_inner->serverVersion();
    m_recorder->recordServerVersion(banner);
    return banner;
}

QStringList RecordingBackend::readOutput()
{
    const QStringList lines = m_inner->readOutput();
    if (m_lastStatement && !lines.isEmpty())
        m_recorder->recordOutput(*m_lastStatement, lines);
    return lines;
}

} // namespace vexa::db
