#include "BackendProvider.h"

#include "Recorder.h"
#include "Transcript.h"
#include "replay/ReplayBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace vexa::db {

namespace {
struct ProviderState {
    QMutex mutex;
    BackendProvider::Factory clientFactory;
    std::shared_ptr<Scenario> scenario;
    std::shared_ptr<TranscriptWriter> transcript;
    std::shared_ptr<ScenarioRecorder> recorder;
    bool demo = false;
    QString demoFolder;
};

ProviderState& state()
{
    static ProviderState s;
    return s;
}

QString noClientText()
{
    return QCoreApplication::translate(
        "vexa::db::BackendProvider",
        "No Oracle client support is built yet: this program cannot reach an Oracle database. "
        "Use --replay FILE to run on a scenario file.");
}
// Two names of one file: the same path written differently, or a link to it.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
} // namespace

bool BackendProvider::configure(const Options& options, QString* error)
{
    std::shared_ptr<Scenario> scenario;
    std::shared_ptr<TranscriptWriter> transcript;
    if (!options.replayFile.isEmpty() && !options.recordFile.isEmpty() &&
        sameFile(options.replayFile, options.recordFile)) {
        if (error) {
            *error = QCoreApplication::translate("vexa::db::BackendProvider",
                                                 "--replay and --record name the same file %1: record into "
                                                 "another file")
                         .arg(options.recordFile);
        }
        return false;
    }
    if (!options.replayFile.isEmpty()) {
        QString why;
        scenario = Scenario::fromFile(options.replayFile, &why);
        if (!scenario) {
            if (error)
                *error = why;
            return false;
        }
    }
    if (!options.transcriptFile.isEmpty()) {
        transcript = std::make_shared<TranscriptWriter>(options.transcriptFile);
        if (!transcript->ok()) {
            if (error) {
                *error = QCoreApplication::translate("vexa::db::BackendProvider",
                                                     "Cannot write the transcript file %1: %2")
                             .arg(options.transcriptFile, transcript->errorString());
            }
            return false;
        }
    }
    std::shared_ptr<ScenarioRecorder> recorder;
    if (!options.recordFile.isEmpty()) {
        recorder = std::make_shared<ScenarioRecorder>(options.recordFile);
        // Checked now, so that a path that cannot be written fails before the work and not after it.
        const RecordingWrite writable = recorder->checkWritable();
        if (!writable.ok) {
            if (error) {
                *error = QCoreApplication::translate("vexa::db::BackendProvider",
                                                     "Cannot write the recording file %1: %2")
                             .arg(options.recordFile, writable.message);
            }
            return false;
        }
    }
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    s.scenario = std::move(scenario);
    s.transcript = std::move(transcript);
    s.recorder = std::move(recorder);
    s.demo = options.demo && s.scenario != nullptr;
    s.demoFolder = s.demo ? QFileInfo(options.replayFile).absolutePath() : QString();
    return true;
}

void BackendProvider::reset()
{
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    s.scenario.reset();
    s.transcript.reset();
    s.recorder.reset();
    s.demo = false;
    s.demoFolder.clear();
    s.clientFactory = nullptr;
}

void BackendProvider::finishRecording()
{
    std::shared_ptr<ScenarioRecorder> recorder;
    {
        ProviderState& s = state();
        QMutexLocker lock(&s.mutex);
        recorder = s.recorder;
    }
    if (recorder)
        recorder->finish();
}

void BackendProvider::setClientFactory(Factory factory)
{
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    s.clientFactory = std::move(factory);
}

bool BackendProvider::isReplay()
{
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.scenario != nullptr;
}

bool BackendProvider::isDemo()
{
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.demo;
}

QString BackendProvider::demoFolder()
{
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.demoFolder;
}

std::unique_ptr<Backend> BackendProvider::create(const QString& sessionName)
{
    ProviderState& s = state();
    QMutexLocker lock(&s.mutex);
    std::unique_ptr<Backend> backend;
    if (s.scenario)
        backend = std::make_unique<ReplayBackend>(s.scenario, sessionName);
    else if (s.clientFactory)
        backend = s.clientFactory();
    else
        backend = std::make_unique<UnavailableBackend>(noClientText());
    if (s.recorder)
        backend = std::make_unique<RecordingBackend>(std::move(backend), s.recorder);
    if (s.transcript) {
        std::shared_ptr<TranscriptWriter> writer = s.transcript;
        backend = std::make_unique<TranscriptBackend>(
            std::move(backend), [writer](const TranscriptEntry& e) { writer->write(e); }, sessionName);
    }
    return backend;
}

UnavailableBackend::UnavailableBackend(QString reason) : m_reason(std::move(reason)) {}

void UnavailableBackend::fail() const
{
    throw OraError(errors::NoClientSupport, m_reason);
}

void UnavailableBackend::connect(const ConnectParams&)
{
    fail();
}

ExecResult UnavailableBackend::execute(ExecRequest&)
{
    fail();
}

void UnavailableBackend::commit()
{
    fail();
}

void UnavailableBackend::rollback()
{
    fail();
}

} // namespace vexa::db
