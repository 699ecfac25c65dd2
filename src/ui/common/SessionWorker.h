#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

// Runs a window's long database calls off the UI thread, one at a time, and hands each result back to the
// window on its own thread.
//
// - A job owns what it uses: the session comes as a shared pointer and the job's closure holds its
//   statements by value. The window keeps nothing the job touches.
// - Break is forwarded to the session only while the job holds it (Call::hold), so that a break never
//   reaches another window's call on a shared session; a break asked for before the job holds the session
//   keeps the call from starting at all (Call::cancelled).
// - The result is the function the job returns; it runs on the receiver's thread through a queued call.
//   Once the worker is gone (the window closed), nothing is handed back.
// - Progress goes the same way (Call::post) and is dropped once the window has gone.
// - finish() breaks and waits a bounded time, for a window that closes. When the job ends in that time
//   its result runs right there; otherwise the job is left to end on its own. A window being destroyed
//   only breaks (breakCall): its worker, a child of the window, then hands nothing back.
//
// Lifetime rule: a job left behind after the close wait may still be inside the session. It touches nothing
// but what it owns, and a session it was given without ownership (the main session) must outlive it: the
// owner of such a session calls waitForJobsOn() before destroying it and, should a job still run, does not
// destroy the session at all.
class SessionWorker : public QObject {
    Q_OBJECT

public:
    struct Running;

    // What a running job sees of its worker.
    class Call {
    public:
        // Runs `fn` while holding the session: the session's other users wait, and a break reaches it.
        void hold(const std::function<void()>& fn);
        // Set by a break (or a closing window): the job stops at its next step.
        bool cancelled() const;
        const std::atomic<bool>& stopFlag() const;
        db::Session& session() const;
        // Progress for the window: runs `fn` on the receiver's thread, unless the window has gone by then.
        void post(std::function<void()> fn) const;
        // Runs `fn` on the receiver's thread and waits for its end: how a job shows a window or asks the
        // user something. The UI thread never waits for the job here; the job waits, in short slices.
        // Once `fn` has started it runs to its end and the job waits for it, so `fn` may use the caller's
        // locals. It never starts once the job is cancelled or the window has gone: the wait then ends
        // at once and the answer is false. Never call it from the receiver's own thread.
        bool runOnReceiver(const std::function<void()>& fn) const;

    private:
        friend class SessionWorker;
        std::shared_ptr<Running> m_running;
    };

    // Runs on the worker thread; returns what runs on the receiver's thread afterwards (may be empty).
    using Job = std::function<std::function<void()>(Call& call)>;

    explicit SessionWorker(QObject* receiver);
    ~SessionWorker() override;

    // False when a job is still running. `lowPriority`: the thread runs below the UI thread.
    bool start(std::shared_ptr<db::Session> session, Job job, bool lowPriority = false);
    bool isRunning() const;
    // Breaks the running call: at once while it holds the session, else it does not start.
    void breakCall();
    // Breaks and waits at most `waitMs` for the job to end; true when it ended (its result has then run).
    bool finish(int waitMs);

    // Jobs still running on `session`, over all windows.
    static int jobsOn(const db::Session& session);
    // Breaks every job on `session` and waits at most `waitMs` for them; true when none is left.
    static bool waitForJobsOn(db::Session& session, int waitMs);

private:
    void deliver(std::uint64_t serial);

    QPointer<QObject> m_receiver;
    std::shared_ptr<Running> m_running;
    std::uint64_t m_serial = 0;
};

} // namespace vexa::ui
