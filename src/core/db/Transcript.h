#pragma once

#include "Backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vexa::db {

// One call made on a backend, as the transcript keeps it.
struct TranscriptEntry {
    QDateTime time;  // when the call started (UTC)
    QString session; // the session's name, may be empty
    QString call;    // "connect", "execute", "open", "fetch", "commit", "rollback", "break",
                     // "disconnect", "inTransaction", "enableOutput", "disableOutput", "readOutput"
    QString sql;     // statement text, or the logon "user@database" for connect
    std::vector<BindValue> binds; // with out values as returned
    bool ok = true;
    int errorCode = 0;
    QString errorMessage;
    qint64 rows = 0; // rows processed, or rows fetched
    qint64 elapsedMs = 0;
    QStringList output; // lines read by readOutput
};

// Variables whose names say they hold a password: their values are never written.
bool isSecretVariable(const QString& name);
// Secrets hidden: statement, text values, messages and output lines pass through common::maskSecrets.
QJsonObject transcriptEntryToJson(const TranscriptEntry& e);
QString valueToTranscriptText(const Value& v);

// Writes entries as JSON lines; shared by every session of the program.
class TranscriptWriter {
public:
    // Throws nothing; ok() tells whether the file could be opened.
    explicit TranscriptWriter(const QString& path);
    bool ok() const { return m_ok; }
    QString errorString() const { return m_error; }
    void write(const TranscriptEntry& e);

private:
    QMutex m_mutex;
    QFile m_file;
    bool m_ok = false;
    QString m_error;
};

// Wraps any backend and reports each call to a sink.
class TranscriptBackend : public Backend {
public:
    using Sink = std::function<void(const TranscriptEntry&)>;
    TranscriptBackend(std::unique_ptr<Backend> inner, Sink sink, QString sessionName = QString());

    QString kind() const override;
    void connect(const ConnectParams& params) override;
    void disconnect() override;
    bool isConnected() const override;
    ExecResult execute(ExecRequest& req) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() override;
    void breakExecution() override;
    QString serverVersion() override;
    void enableOutput(int bufferSize) override;
    void disableOutput() override;
    QStringList readOutput() override;

    Backend& inner() { return *m_inner; }

private:
    template <typename Fn> auto record(TranscriptEntry e, Fn&& fn);

    std::unique_ptr<Backend> m_inner;
    Sink m_sink;
    QString m_session;
};

} // namespace vexa::db
