/*
 * Runs its one stored job on a thread of the lowest priority that deletes itself through
 * deleteLater once finished; an empty job does nothing.
 */
#include "TExecSqlThread.h"

namespace vexa::ui {

TExecSqlThread::TExecSqlThread(std::function<void()> job, QObject* parent)
    : QThread(parent), m_job(std::move(job))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TExecSqlThread::start()
{
    QThread::start(QThread::LowestPriority);
}

void TExecSqlThread::run()
{
    if (m_job)
        m_job();
}

} // namespace vexa::ui
