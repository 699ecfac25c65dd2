#pragma once

#include "Backend.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vexa::db {

// Writes what a real session did as a scenario file for the test instance (the format Scenario::fromJson
// reads): a connect rule per logon, and per statement a rule with its exact text, the values of its bind
// variables and, in order, what each execution returned: the columns and the rows the program fetched, rows
// processed, out values and cursors, the error with its position, a warning, the DBMS_OUTPUT lines read
// after it, and the transaction state when the program asked for it. A statement run again with the same
// binds adds a response to its rule. Secrets stay out of the file (common::maskSecrets on every text that
// quotes SQL: statements, bind and out values, fetched cells, messages, output); a statement or bind value
// that held one becomes a pattern that takes its start and any rest, and variables whose names say they hold
// a password are not written.
//
// The file itself is replaced once, when the recording finishes (finish(), or when the recorder goes away),
// so that a killed run leaves whatever the file held. Until then the scenario as it stands is kept in
// "<file>.part" next to it. Both are for their owner only.
//
// Shared by every session of the program; safe to use from several threads.
// Whether the recording file could be written; `message` says why not.
struct RecordingWrite {
    bool ok = true;
    QString message;
};

class ScenarioRecorder {
public:
    explicit ScenarioRecorder(QString path);
    ~ScenarioRecorder();
    ScenarioRecorder(const ScenarioRecorder&) = delete;
    ScenarioRecorder& operator=(const ScenarioRecorder&) = delete;

    // Whether the file can be written, without touching it.
    RecordingWrite checkWritable() const;
    // Writes the scenario as it stands to the working copy (also done whenever a recorded session
    // disconnects).
    RecordingWrite save();
    // Writes the file and removes the working copy; later calls do nothing.
    RecordingWrite finish();
    QString workingPath() const { return m_path + QStringLiteral(".part"); }
    QJsonObject toJson() const;
    const QString& path() const { return m_path; }

    // For RecordingBackend. A response is addressed by its rule and its place among the rule's responses.
    struct Ref {
        std::size_t rule = 0;
        std::size_t response = 0;
    };
    void recordConnect(const ConnectParams& params, const std::optional<OraError>& error);
    Ref recordExecute(const ExecRequest& before, const ExecRequest& after, const ExecResult* result,
                      const OraError* error);
    void recordColumns(Ref ref, const QString& cursor, const QList<ColumnInfo>& columns);
    void recordRows(Ref ref, const QString& cursor, const std::vector<Row>& rows, std::size_t from);
    void recordOutput(Ref ref, const QStringList& lines);
    void recordTransaction(Ref ref, bool open);
    void recordServerVersion(const QString& banner);

private:
    struct Rows {
        QList<ColumnInfo> columns;
        std::vector<Row> rows;
    };
    struct Response {
        std::optional<Rows> result;
        qint64 rowsProcessed = 0;
        std::optional<OraError> error;
        bool lostSession = false;
        std::optional<OraWarning> warning;
        QStringList output;
        std::vector<std::pair<QString, Value>> out;
        std::vector<std::pair<QString, Rows>> cursors;
        std::optional<bool> transaction;
    };
    struct Rule {
        QString key; // what tells rules apart: the text and the bind values
        QString sql; // exact text, or empty when `pattern` is used
        QString pattern;
        std::vector<std::pair<QString, Value>> binds;
        std::vector<std::pair<QString, QString>> bindPatterns; // values that held a secret: their start
        std::vector<Response> responses;
    };
    struct Logon {
        QString user;
        QString database;
        std::optional<OraError> error;
    };

    Rows* rowsOf(Ref ref, const QString& cursor);

    RecordingWrite write(const QString& path) const;

    QString m_path;
    bool m_finished = false;
    mutable QMutex m_mutex;
    std::deque<Rule> m_rules;
    std::vector<Logon> m_logons;
    QString m_serverVersion;
};

// Wraps any backend and records its calls into a ScenarioRecorder.
class RecordingBackend : public Backend {
public:
    RecordingBackend(std::unique_ptr<Backend> inner, std::shared_ptr<ScenarioRecorder> recorder);
    ~RecordingBackend() override;

    QString kind() const override { return m_inner->kind(); }
    void connect(const ConnectParams& params) override;
    void disconnect() override;
    bool isConnected() const override { return m_inner->isConnected(); }
    ExecResult execute(ExecRequest& req) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() override;
    void breakExecution() override { m_inner->breakExecution(); }
    QString serverVersion() override;
    void enableOutput(int bufferSize) override { m_inner->enableOutput(bufferSize); }
    void disableOutput() override { m_inner->disableOutput(); }
    QStringList readOutput() override;

private:
    std::unique_ptr<Backend> m_inner;
    std::shared_ptr<ScenarioRecorder> m_recorder;
    std::optional<ScenarioRecorder::Ref> m_lastStatement;  // where output read now belongs
    std::optional<ScenarioRecorder::Ref> m_transactionSet; // the last call, when it was a statement
};

} // namespace vexa::db
