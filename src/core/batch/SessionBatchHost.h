#pragma once

#include "BatchHost.h"

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::batch {

// The host operations that need nothing but the main session and the shared state. The windowed and the
// headless host both start from here and add the logon, the tools (scripts, errors) and the way they talk
// to the user. As it stands it answers the RESTRICTEDLOGIN warning with Yes, as a host without a display
// must.
class SessionBatchHost : public BatchHost {
public:
    SessionBatchHost(db::Session& session, shell::AppState& state);

    bool isConnected() override;
    void disconnect() override;
    bool auditDatabaseConfigured() override;
    void collapseMainWindow() override {}
    HostOutcome setRestrictedSession(const QString& mode) override;
    // The grant pass inline on the main session.
    HostOutcome grantRights(const QString& owner, const QString& grantee) override;
    // The version check inline on the main session; every difference goes to showError() as one line.
    HostOutcome checkVersions(const QString& file, const QString& owner, const QString& types) override;
    // The structure comparison inline on the main session.
    HostOutcome compareStructures(const QString& source, const QString& current,
                                  const QString& differences) override;
    std::optional<QString> unrestrictedSessions(QString* error) override;
    bool askStopForUnrestrictedSessions(const QString& question) override;
    // When the business system does not allow the switch nothing happens, and that is no failure.
    HostOutcome switchLargeRB(bool online, const QString& segment) override;
    VersionCheck lastVersionCheck(const QString& scripts) override;
    ProcessOutcome runLoader(const QString& program, const QStringList& arguments) override;
    RunLockOutcome takeRunLock(int waitSeconds) override;
    void releaseRunLock(const QString& handle) override;

    // The check mark of the menu entry "Large RB Online" after the last switch.
    bool largeRBMenuChecked() const { return m_largeRBMenuChecked; }

protected:
    db::Session& m_session;
    shell::AppState& m_state;
    bool m_largeRBMenuChecked = false;
};

} // namespace vexa::batch
