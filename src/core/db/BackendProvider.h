#pragma once

#include "Backend.h"

#include <QString>
#include <functional>
#include <memory>

namespace vexa::db {

// Where sessions get their backends: the Oracle client, or a scenario file (--replay), optionally with every
// call written to a transcript (--transcript) and the session recorded as a scenario file (--record). Set up
// once at program start, before the first session connects.
class BackendProvider {
public:
    struct Options {
        QString replayFile;     // empty: the Oracle client
        QString transcriptFile; // empty: no transcript
        QString recordFile;     // empty: nothing recorded
        bool demo = false;      // the scenario file is the bundled demo instance
    };
    // The logon the demo instance accepts, offered to its visitors; it opens nothing real.
    struct DemoLogon {
        QString user = QStringLiteral("KALM");
        QString password = QStringLiteral("demo");
        QString database = QStringLiteral("DEMO");
    };
    using Factory = std::function<std::unique_ptr<Backend>()>;

    // Reads the scenario file, opens the transcript and checks that the recording can be written. False with
    // a message when any of them fails.
    static bool configure(const Options& options, QString* error);
    static void reset(); // back to the default (no replay, no transcript), for tests
    // Writes the recording's file (see ScenarioRecorder::finish) once no session records any more; the
    // program calls it before it ends. Nothing happens without --record.
    static void finishRecording();

    // The Oracle client backend registers itself here; without it, logons fail with a clear message.
    static void setClientFactory(Factory factory);

    static bool isReplay();
    static bool isDemo();
    static QString demoFolder(); // the folder of the demo scenario and its scripts; empty without the demo
    static std::unique_ptr<Backend> create(const QString& sessionName = QString());
};

// The backend used when no Oracle client support is available: every logon fails saying so.
class UnavailableBackend : public Backend {
public:
    explicit UnavailableBackend(QString reason);
    QString kind() const override { return QStringLiteral("none"); }
    void connect(const ConnectParams&) override;
    void disconnect() override {}
    bool isConnected() const override { return false; }
    ExecResult execute(ExecRequest&) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() override { return false; }
    void breakExecution() override {}
    QString serverVersion() override { return QString(); }
    void enableOutput(int) override {}
    void disableOutput() override {}
    QStringList readOutput() override { return {}; }

private:
    [[noreturn]] void fail() const;
    QString m_reason;
};

} // namespace vexa::db
