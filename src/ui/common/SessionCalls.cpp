#include "ui/common/SessionCalls.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "ui/common/SessionWorker.h"

#include <memory>

namespace vexa::ui {

SessionCalls::SessionCalls(db::Session& session, QObject* owner)
    : QObject(owner), m_session(session), m_worker(new SessionWorker(this))
{
}

SessionCalls::~SessionCalls()
{
    m_queue.clear();
    m_worker->breakCall();
}

void SessionCalls::run(Work work, Failed failed)
{
    m_queue.push_back({std::move(work), std::move(failed)});
    if (!m_running)
        startNext();
}

bool SessionCalls::busy() const
{
    return m_running || !m_queue.empty();
}

void SessionCalls::breakCalls()
{
    m_queue.clear();
    m_worker->breakCall();
}

void SessionCalls::startNext()
{
    if (m_queue.empty()) {
        m_running = false;
        Q_EMIT idle();
        return;
    }
    Pending next = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), &m_session);
    auto job = [this, next = std::move(next)](SessionWorker::Call& call) -> std::function<void()> {
        std::function<void()> outcome;
        QString failure;
        bool failed = false;
        call.hold([&] {
            if (call.cancelled())
                return; // broken while waiting for the session: never sent
            try {
                outcome = next.work(call.session());
            } catch (const db::OraError& e) {
                failed = true;
                failure = e.message();
            }
        });
        // Runs on the UI thread, and only while this object (a child of the window) lives.
        return [this, outcome = std::move(outcome), failed, failure, onFailure = next.failed] {
            if (failed && onFailure)
                onFailure(failure);
            else if (outcome)
                outcome();
            startNext();
        };
    };
    if (!m_worker->start(session, std::move(job))) {
        // Not reached: a call starts only once the one before it has handed back its outcome.
        m_running = false;
    }
}

} // namespace vexa::ui
