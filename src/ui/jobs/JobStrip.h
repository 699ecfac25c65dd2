#pragma once

#include "core/jobs/JobControl.h"

#include <QWidget>
#include <functional>

class QCheckBox;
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

// The job strip at the top of the lock and audit panels: the server's job row, Start, Stop (the server is
// asked to end), Refresh and the forced stop. Every call runs off the UI thread; a re-read asked for while
// one runs is merged into one more read afterwards.
class JobStrip : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // The confirmation with name (and reason); the default asks with the confirmation dialog.
        jobs::Confirm confirm;
        // Whether the main session holds uncommitted work that an action would commit.
        std::function<bool()> pendingWork;
    };

    JobStrip(db::Session& session, jobs::Server server, jobs::Generation generation, QString connectedUser,
             Hooks hooks, Messenger& messenger, QWidget* parent = nullptr);

    void refreshJob();
    void btStartClick();
    void btStopClick();
    void btStopJobClick();

    const jobs::JobRow& row() const { return m_row; }
    bool busy() const; // a call runs or waits
    bool acting() const { return m_acting; }
    jobs::Generation generation() const { return m_generation; }
    QCheckBox* cbAutoRefresh() const { return m_cbAutoRefresh; }
    QTimer* autoRefreshTimer() const { return m_autoRefresh; }

Q_SIGNALS:
    void jobRead();
    void actionDone(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setTexts();
    void showRow(const jobs::JobRow& row);
    using Check = std::function<jobs::JobActionResult(db::Session&)>;
    using Act = std::function<jobs::JobActionResult(db::Session&, const jobs::Confirmation&)>;
    void runAction(Check check, bool needsReason, Act act);
    void showNotices(const jobs::JobActionResult& r);
    jobs::Confirmation askConfirmation(bool needsReason);

    db::Session& m_session;
    jobs::Server m_server;
    jobs::Generation m_generation;
    QString m_user;
    Hooks m_hooks;
    Messenger& m_messenger;
    SessionCalls* m_calls = nullptr;
    QTimer* m_reread = nullptr;
    QTimer* m_autoRefresh = nullptr; // "Auto refresh": the job row every 5 s while shown
    bool m_refreshing = false;       // a job row read runs
    bool m_refreshAgain = false;
    bool m_acting = false; // an action is being checked, asked for or carried out
    jobs::JobRow m_row;

    QLabel* m_laJob = nullptr;
    QLabel* m_laUser = nullptr;
    QLabel* m_laStart = nullptr;
    QLabel* m_laBroken = nullptr;
    QLineEdit* m_edJob = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edStart = nullptr;
    QLineEdit* m_edBroken = nullptr;
    QLineEdit* m_edWhat = nullptr;
    QPushButton* m_btStart = nullptr;
    QPushButton* m_btStop = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btStopJob = nullptr;
    QCheckBox* m_cbAutoRefresh = nullptr;
};

} // namespace vexa::ui
