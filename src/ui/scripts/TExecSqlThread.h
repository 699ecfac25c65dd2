#pragma once

#include <QThread>
#include <functional>

namespace vexa::ui {

// The script window's worker: runs one job (a run of all statements, or one statement) on the main session
// at the lowest priority while the window keeps painting and listening to Stop. The job hands its results
// to the window with queued calls; the thread deletes itself once it has finished.
class TExecSqlThread : public QThread {
    Q_OBJECT

public:
    explicit TExecSqlThread(std::function<void()> job, QObject* parent = nullptr);

    // Starts the thread at the lowest priority.
    void start();

protected:
    void run() override;

private:
    std::function<void()> m_job;
};

} // namespace vexa::ui
