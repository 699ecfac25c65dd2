#pragma once

#include "core/batch/BatchHost.h"
#include "core/inspection/SystemCheck.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// The system check: a plain-text report on the server (identification, archiving, disks, tablespaces,
// disabled keys, scripts run, row counts) and a copy of the newest backup history, each step shown on its
// label while it runs. The check runs on the main session off the UI thread and can be stopped; a stopped
// or failed check writes no file. In automatic mode (the batch command SISTEM) it runs once, 100 ms after
// the window is first activated, and the window stays open until it is closed.
class TfmSysCheck : public QDialog {
    Q_OBJECT

public:
    // Gives the machine's probe for one check (tests give a fake).
    using ProbeFactory = std::function<std::unique_ptr<inspection::SystemProbe>()>;

    TfmSysCheck(db::Session& session, shell::AppState& state, ProbeFactory probe = {},
                Messenger* messenger = nullptr, QWidget* parent = nullptr);
    ~TfmSysCheck() override;

    // The batch command SISTEM: the window in automatic mode on the two names (without extension), shown
    // modally without waiting here. `finished` runs on the UI thread when the window has gone, with what
    // the check reported (a failure when it never ended).
    using AutomaticEnd = std::function<void(const batch::HostOutcome&)>;
    static TfmSysCheck* openAutomatic(db::Session& session, shell::AppState& state, const QString& reportName,
                                      const QString& copyName, QWidget* parent, AutomaticEnd finished,
                                      ProbeFactory probe = {});

    bool pAuto = false;

    void btStartClick();
    void btStopClick();
    bool running() const;
    // What the last check reported; empty before the first ended.
    const std::optional<batch::HostOutcome>& lastOutcome() const { return m_last; }
    int checksStarted() const { return m_checksStarted; }

    QLineEdit* edShrani() const { return m_edShrani; }
    QLineEdit* edShraniSHR() const { return m_edShraniSHR; }
    QPushButton* btStart() const { return m_btStart; }
    QPushButton* btStop() const { return m_btStop; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* stepLabel(inspection::CheckStep step) const;
    QLabel* resultLabel(inspection::CheckStep step) const;
    QTimer* tmAuto() const { return m_tmAuto; }

Q_SIGNALS:
    // A check has ended (finished, failed or stopped), or the default names have been filled in.
    void checkEnded();
    void namesShown();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void activated();
    void showStep(const inspection::CheckStepReport& report);
    void ended(const batch::HostOutcome& outcome, bool stopped);
    void fillDefaultNames();
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    ProbeFactory m_probe;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    bool m_autoStarted = false;
    bool m_running = false;
    int m_checksStarted = 0;
    std::optional<batch::HostOutcome> m_last;

    QLabel* m_lbTitle = nullptr;
    QLabel* m_steps[6] = {};
    QLabel* m_results[6] = {};
    QLabel* m_lbShrani = nullptr;
    QLabel* m_lbShraniSHR = nullptr;
    QLineEdit* m_edShrani = nullptr;
    QLineEdit* m_edShraniSHR = nullptr;
    QPushButton* m_btStart = nullptr;
    QPushButton* m_btStop = nullptr;
    QPushButton* m_btExit = nullptr;
    QTimer* m_tmAuto = nullptr;
};

} // namespace vexa::ui
