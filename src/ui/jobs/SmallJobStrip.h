#pragma once

#include "core/jobs/SmallJobControl.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;

// The reduced job strip of the cube, analysis, table-length and monitor panels: the job row, Start after
// the panel's question, the forced stop by the job's owner, Refresh. Every call runs off the UI thread; a
// re-read asked for while one runs becomes one more read afterwards.
class SmallJobStrip : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        std::function<jobs::SmallStart()> startInput; // what the panel's boxes give the start
        std::function<bool()> pendingWork;            // the main session holds uncommitted work
        bool enableByRow = false;                     // Start only without a job, Stop only with one
        // On the worker once the forced stop is confirmed, before the job is stopped.
        std::function<void(db::Session&)> beforeForcedStop;
    };

    SmallJobStrip(db::Session& session, jobs::SmallPanel panel, QString connectedUser, Hooks hooks,
                  Messenger& messenger, QWidget* parent = nullptr);

    void refreshJob();
    void btStartClick();
    void btStopJobClick();
    void setTexts();

    const jobs::JobRow& row() const { return m_row; }
    bool busy() const;

Q_SIGNALS:
    void jobRead();
    void actionDone(bool ok);

private:
    void showRow(const jobs::JobRow& row);
    void showNotices(const jobs::JobActionResult& r);
    void actionEnded(const jobs::JobActionResult& r);

    db::Session& m_session;
    jobs::SmallPanel m_panel;
    QString m_user;
    Hooks m_hooks;
    Messenger& m_messenger;
    SessionCalls* m_calls = nullptr;
    QTimer* m_reread = nullptr;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_acting = false;
    jobs::JobRow m_row;

    QLabel *m_laJob = nullptr, *m_laUser = nullptr, *m_laLast = nullptr, *m_laNext = nullptr,
           *m_laBroken = nullptr;
    QLineEdit *m_edJob = nullptr, *m_edUser = nullptr, *m_edLast = nullptr, *m_edNext = nullptr,
              *m_edBroken = nullptr, *m_edWhat = nullptr;
    QPushButton *m_btStart = nullptr, *m_btStopJob = nullptr, *m_btRefresh = nullptr;
};

} // namespace vexa::ui
