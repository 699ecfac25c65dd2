#include "GuiBatchHost.h"

#include "Messenger.h"
#include "TfmMain.h"
#include "ui/scripts/TfmErrors.h"
#include "ui/scripts/TfmScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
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
    // Cleared first, so that a failure of an earlier script is never read as this one's.
    m_state.pExecuteScriptNapaka = false;
    TfmScript::runAutomatic(m_session, m_state, m_main.texts(), m_main.scriptHooks(), scriptName, folder,
                            &m_main);
    // The window has shown what failed; the runner words the report.
    if (m_state.pExecuteScriptNapaka)
        return batch::HostOutcome::failure(QString());
    return batch::HostOutcome::success();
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
    // The runner's own words, with the compile errors met on the way after them.
    QString message = QCoreApplication::translate("vexa::batch::Batch", "Invalid objects remain in %1")
                          .arg(owner.toUpper());
    if (!result.errors.isEmpty())
        message += QStringLiteral("\r\n") + result.errors.join(QStringLiteral("\r\n"));
    // What is left shows in the window; a refused owner or a failed query would not show anywhere.
    if (result.invalid.empty())
        showError(message);
    return batch::HostOutcome::failure(message);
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

batch::ProcessOutcome GuiBatchHost::runLoader(const QString& program, const QStringList& arguments)
{
    batch::ProcessOutcome out;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start();
    // The windows keep painting and answering while the loader works.
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    if (failedToStart)
        return out;
    out.started = true;
    out.exitCodeRead = true;
    // A loader that crashed or was killed has no exit code of its own: it did not succeed.
    out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return out;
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
