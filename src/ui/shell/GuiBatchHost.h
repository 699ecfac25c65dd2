#pragma once

#include "core/batch/SessionBatchHost.h"

namespace vexa::ui {

class TfmMain;

// The batch run of the desktop program: the main window logs on, the tool windows do the work in their
// automatic mode, and what goes wrong is told in message boxes. The runner waits for each modal window;
// meanwhile the application's events keep running.
class GuiBatchHost : public batch::SessionBatchHost {
public:
    explicit GuiBatchHost(TfmMain& main);

    batch::HostOutcome logon(bool automatic, bool saveLogin) override;
    void collapseMainWindow() override;
    batch::HostOutcome runScript(const QString& scriptName, const QString& folder) override;
    batch::HostOutcome recompileInvalidObjects(const QString& owner) override;
    batch::HostOutcome grantRights(const QString& owner, const QString& grantee) override;
    bool askStopForUnrestrictedSessions(const QString& question) override;
    batch::HostOutcome switchLargeRB(bool online, const QString& segment) override;
    void showError(const QString& message) override;
    void commandFinished(const batch::CommandReport& report) override;

private:
    TfmMain& m_main;
};

} // namespace vexa::ui
