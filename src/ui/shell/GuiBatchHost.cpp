#include "GuiBatchHost.h"

#include "Messenger.h"
#include "TfmMain.h"
#include "ui/scripts/TfmErrors.h"
#include "ui/scripts/TfmGrantAll.h"
#include "ui/scripts/TfmScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusBar>

namespace vexa::ui {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::ui::GuiBatchHost", text);
}

} // namespace

GuiBatchHost::GuiBatchHost(TfmMain& main) : SessionBatchHost(main.osOracle(), main.state()), m_main(main) {}

batch::HostOutcome GuiBatchHost::logon(bool automatic, bool saveLogin)
{
    // The main window's own logon: the dialog connects by itself when automatic, otherwise it shows the
    // logon data filled in and waits for Connect.
    m_state.pAutoG = automatic;
    if (saveLogin)
        m_main.requestSaveLoginData();
    m_main.tbConnectClick();
    if (m_main.programEnding())
        return batch::HostOutcome::failure(tr("The program was ended at the logon"));
    // The runner words a failed logon itself.
    if (!m_session.isConnected())
        return batch::HostOutcome::failure(QString());
    return batch::HostOutcome::success();
}

void GuiBatchHost::collapseMainWindow()
{
    m_main.toggleMainPanel(true);
}

batch::HostOutcome GuiBatchHost::runScript(const QString& scriptName, const QString& folder)
{
    // The window has shown what failed; the report carries the command's own words, as without a display.
    const scripts::AutomaticRunResult r = TfmScript::runAutomatic(
        m_session, m_state, m_main.texts(), m_main.scriptHooks(), scriptName, folder, &m_main);
    if (!r.ok || m_state.pExecuteScriptNapaka)
        return batch::HostOutcome::failure(r.message);
    return batch::HostOutcome::success(r.message);
}

batch::HostOutcome GuiBatchHost::recompileInvalidObjects(const QString& owner)
{
    // Opened as its menu entry opens it, so that what is left stays in front of the user.
    QPointer<TfmErrors> window = m_main.openErrorsWindow();
    // Let it show itself before the work that keeps the thread busy.
    QCoreApplication::processEvents();
    if (!window)
        return batch::HostOutcome::failure(tr("The errors window was closed"));
    const scripts::RecompileResult result = window->recompileForBatch(owner);
    if (result.ok) {
        if (window)
            window->close();
        return batch::HostOutcome::success();
    }
    const QString message = scripts::recompileFailureMessage(owner, result);
    // What is left shows in the window; a refused owner or a failed query would not show anywhere.
    if (result.invalid.empty())
        showError(message);
    return batch::HostOutcome::failure(message);
}

batch::HostOutcome GuiBatchHost::grantRights(const QString& owner, const QString& grantee)
{
    // The window shows the outcome while it is open; the report carries the same words as without a display.
    const scripts::GrantResult r = TfmGrantAll::runAutomatic(m_session, m_state, owner, grantee, &m_main);
    if (r.ok)
        return batch::HostOutcome::success();
    return batch::HostOutcome::failure(
        scripts::grantFailureMessage(scripts::batchGrantRequest(owner, grantee), r));
}

bool GuiBatchHost::askStopForUnrestrictedSessions(const QString& question)
{
    return Messenger::current().question(&m_main, question);
}

batch::HostOutcome GuiBatchHost::switchLargeRB(bool online, const QString& segment)
{
    // The base moves the mark only when the switch was made; otherwise the menu keeps what it shows.
    m_largeRBMenuChecked = m_main.m_mmActivateLargeRB->isChecked();
    const batch::HostOutcome outcome = SessionBatchHost::switchLargeRB(online, segment);
    m_main.m_mmActivateLargeRB->setChecked(m_largeRBMenuChecked);
    return outcome;
}

void GuiBatchHost::showError(const QString& message)
{
    Messenger::current().error(&m_main, message);
}

void GuiBatchHost::commandFinished(const batch::CommandReport& report)
{
    // Only the masked text of the command is shown.
    m_main.statusBar()->showMessage(report.text);
}

} // namespace vexa::ui
