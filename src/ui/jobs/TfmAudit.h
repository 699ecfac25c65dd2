#pragma once

#include "core/jobs/AuditControl.h"
#include "core/jobs/JobControl.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class JobStrip;
class Messenger;
class SessionCalls;

// The audit panel: the audit server's job strip, the "Auditing" parameter, the audit tables with the trigger
// feeding each, and the audit triggers switched on or off together. Made once per run; closing hides it.
class TfmAudit : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool multiInstallation = false;    // the connected user is registered as the audit user
        jobs::Confirm confirm;             // tests answer the confirmation dialog here
        std::function<bool()> pendingWork; // the main session holds uncommitted work
        Messenger* messenger = nullptr;
    };

    TfmAudit(db::Session& session, const shell::AppState& state, Options options, QWidget* parent = nullptr);

    void refreshAll();
    void btRefreshClick();
    void btChangeClick();
    void switchTriggers(bool enable);
    bool busy() const;

    JobStrip* jobStrip() const { return m_strip; }
    QComboBox* cbParameter() const { return m_cbParameter; }
    QPlainTextEdit* meTables() const { return m_meTables; }
    QLabel* laEnabled() const { return m_laEnabledCount; }
    QLabel* laDisabled() const { return m_laDisabledCount; }

Q_SIGNALS:
    void readDone();
    void changeDone(bool ok);

protected:
    // From Oracle 19 on the audit server is a scheduler job.
    virtual jobs::Generation generation() const { return jobs::Generation::Classic; }
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void setTexts();
    void showCounts(const jobs::TriggerCounts& counts);
    void readPanel(bool activation);
    Messenger& messenger() const;

    db::Session& m_session;
    const shell::AppState& m_state;
    Options m_options;
    SessionCalls* m_calls = nullptr;
    JobStrip* m_strip = nullptr;
    bool m_built = false;

    QLabel* m_laParameter = nullptr;
    QComboBox* m_cbParameter = nullptr;
    QPushButton* m_btChange = nullptr;
    QPlainTextEdit* m_meTables = nullptr;
    QLabel* m_laEnabled = nullptr;
    QLabel* m_laEnabledCount = nullptr;
    QLabel* m_laDisabled = nullptr;
    QLabel* m_laDisabledCount = nullptr;
    QPushButton* m_btEnable = nullptr;
    QPushButton* m_btDisable = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btExit = nullptr;
};

class TfmAuditOra19 : public TfmAudit {
    Q_OBJECT

public:
    using TfmAudit::TfmAudit;

protected:
    jobs::Generation generation() const override { return jobs::Generation::Scheduler; }
};

} // namespace vexa::ui
