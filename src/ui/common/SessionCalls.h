#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class SessionWorker;

// The database calls of one window or part of one, off the UI thread on the main session: one call at a
// time, later ones waiting their turn in the order asked (a stored edit before the command that moved the
// list), each outcome handed back on the UI thread. Once the owner has gone nothing is handed back, and a
// call still inside the session is broken.
class SessionCalls : public QObject {
    Q_OBJECT

public:
    // Runs on the worker while holding the session; returns what runs on the UI thread afterwards.
    using Work = std::function<std::function<void()>(db::Session& session)>;
    // A database failure of the work, on the UI thread.
    using Failed = std::function<void(const QString& message)>;

    SessionCalls(db::Session& session, QObject* owner);
    ~SessionCalls() override;

    void run(Work work, Failed failed);
    // A call runs or waits.
    bool busy() const;
    // Breaks the running call and drops those waiting.
    void breakCalls();

Q_SIGNALS:
    // The last waiting call has handed back its outcome.
    void idle();

private:
    struct Pending {
        Work work;
        Failed failed;
    };
    void startNext();

    db::Session& m_session;
    SessionWorker* m_worker = nullptr;
    std::deque<Pending> m_queue;
    bool m_running = false;
};

} // namespace vexa::ui
