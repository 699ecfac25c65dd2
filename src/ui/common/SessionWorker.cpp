#include "SessionWorker.h"

#include "core/db/Session.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vexa::ui {

struct SessionWorker::Running {
    std::shared_ptr<db::Session> session;
    std::atomic<bool> holds{false};
    std::atomic<bool> cancel{false};
    std::function<void()> result; // guarded by the registry's mutex, like the two below
    bool done = false;
    SessionWorker* owner = nullptr; // null once the window has gone

    // Sends the break while the job holds the session; a job that does not hold it yet will not start.
    void breakCall()
    {
        cancel = true;
        if (holds)
            session->breakExecution();
    }
};

namespace {

// Every job of every window, for the lifetime rule of a shared session.
struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<void>> jobs; // SessionWorker::Running, type-erased to keep it private
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void SessionWorker::Call::hold(const std::function<void()>& fn)
{
    Running& r = *m_running;
    struct Release {
        std::atomic<bool>& holds;
        ~Release() { holds = false; }
    } release{r.holds};
    // The session's lock is recursive, so the statements that `fn` runs pass it.
    r.session->call([&r, &fn](db::Backend&) {
        r.holds = true;
        fn();
    });
}

bool SessionWorker::Call::cancelled() const
{
    return m_running->cancel;
}

const std::atomic<bool>& SessionWorker::Call::stopFlag() const
{
    return m_running->cancel;
}

db::Session& SessionWorker::Call::session() const
{
    return *m_running->session;
}

void SessionWorker::Call::post(std::function<void()> fn) const
{
    // A call queued on the worker is dropped with it, so a window that goes after this takes it along.
    std::lock_guard lock(registry().mutex);
    if (SessionWorker* owner = m_running->owner)
        QMetaObject::invokeMethod(owner, std::move(fn), Qt::QueuedConnection);
}

bool SessionWorker::Call::runOnReceiver(const std::function<void()>& fn) const
{
    // What the UI thread and the waiting job share; it outlives both, so a call left in the queue of a
    // window that goes finds it still there.
    struct Handover {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool done = false;
        bool abandoned = false;
    };
    auto handover = std::make_shared<Handover>();
    {
        std::lock_guard lock(registry().mutex);
        SessionWorker* owner = m_running->owner;
        if (!owner || m_running->cancel)
            return false;
        Q_ASSERT(owner->thread() != QThread::currentThread());
        QMetaObject::invokeMethod(
            owner,
            [handover, &fn] {
                {
                    std::lock_guard lock(handover->mutex);
                    if (handover->abandoned)
                        return;
                    handover->started = true;
                }
                // `fn` stays valid: the job waits for every call that started.
                fn();
                std::lock_guard lock(handover->mutex);
                handover->done = true;
                handover->changed.notify_all();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(handover->mutex);
    for (;;) {
        if (handover->done)
            return true;
        if (!handover->started) {
            bool gone = m_running->cancel;
            if (!gone) {
                std::lock_guard registryLock(registry().mutex);
                gone = m_running->owner == nullptr;
            }
            if (gone) {
                handover->abandoned = true;
                return false;
            }
        }
        handover->changed.wait_for(lock, std::chrono::milliseconds(50));
    }
}

SessionWorker::SessionWorker(QObject* receiver) : QObject(receiver), m_receiver(receiver) {}

SessionWorker::~SessionWorker()
{
    if (!m_running)
        return;
    // The window is going: its job stops at its next step and hands nothing back.
    std::lock_guard lock(registry().mutex);
    m_running->owner = nullptr;
    m_running->breakCall();
}

bool SessionWorker::start(std::shared_ptr<db::Session> session, Job job, bool lowPriority)
{
    if (isRunning())
        return false;
    auto running = std::make_shared<Running>();
    running->session = std::move(session);
    running->owner = this;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.jobs.push_back(running);
    }
    m_running = running;
    const std::uint64_t serial = ++m_serial;
    QThread* thread = QThread::create([running, job = std::move(job), serial] {
        Call call;
        call.m_running = running;
        // A job reports its failures in its result; it does not throw.
        std::function<void()> result = job(call);
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        running->result = std::move(result);
        running->done = true;
        r.jobs.erase(std::remove(r.jobs.begin(), r.jobs.end(), running), r.jobs.end());
        r.changed.notify_all();
        if (SessionWorker* owner = running->owner)
            QMetaObject::invokeMethod(
                owner, [owner, serial] { owner->deliver(serial); }, Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(lowPriority ? QThread::LowestPriority : QThread::InheritPriority);
    return true;
}

bool SessionWorker::isRunning() const
{
    return m_running != nullptr;
}

void SessionWorker::breakCall()
{
    if (m_running)
        m_running->breakCall();
}

void SessionWorker::deliver(std::uint64_t serial)
{
    if (!m_running || serial != m_serial)
        return;
    std::function<void()> result;
    {
        std::lock_guard lock(registry().mutex);
        if (!m_running->done)
            return;
        result = std::move(m_running->result);
    }
    m_running.reset();
    if (result && m_receiver)
        result();
}

bool SessionWorker::finish(int waitMs)
{
    if (!m_running)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    Registry& r = registry();
    {
        std::unique_lock lock(r.mutex);
        // Breaks are sent again while waiting: one that came before the call reached the server is lost.
        while (!m_running->done && std::chrono::steady_clock::now() < deadline) {
            m_running->breakCall();
            r.changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        if (!m_running->done)
            return false;
    }
    // The queued hand-over then finds nothing left to do.
    deliver(m_serial);
    return true;
}

int SessionWorker::jobsOn(const db::Session& session)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return int(std::count_if(r.jobs.begin(), r.jobs.end(), [&session](const std::shared_ptr<void>& j) {
        return static_cast<Running*>(j.get())->session.get() == &session;
    }));
}

bool SessionWorker::waitForJobsOn(db::Session& session, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    for (;;) {
        bool any = false;
        for (const std::shared_ptr<void>& j : r.jobs) {
            auto* running = static_cast<Running*>(j.get());
            if (running->session.get() == &session) {
                running->breakCall();
                any = true;
            }
        }
        if (!any)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        r.changed.wait_for(lock, std::chrono::milliseconds(50));
    }
}

} // namespace vexa::ui
