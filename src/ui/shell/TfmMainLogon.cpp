// The main session's logon and what follows it, and disconnecting.

#include "Messenger.h"
#include "TfmConnect.h"
#include "TfmMain.h"
#include "core/shell/AfterLogon.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace vexa::ui {

// Runs the main session's logon and its teardown. tbConnectClick shows the connect dialog, hands
// the result to shell::afterLogon, then enables the connection tools and the System Params entry
// from the session's state. mmConnectClick clears the remembered password first. Disconnecting
// first goes through askAboutOpenTransaction, and endOpenTransactions settles all open work after
// a single question. mainSessionLost drops the tools and queues a new logon. m_inLogon and
// m_ending stop a logon from starting while one is running or while the program is ending.
std::vector<shell::TransactionHolder*> TfmMain::transactionHolders() const
{
    std::vector<shell::TransactionHolder*> holders;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // Only top-level windows whose object name starts with "WorkSheet" are asked; the main
        // window and windows that are not TransactionHolders are left out.
        if (w == this || !w->objectName().startsWith(QLatin1String("WorkSheet")))
            continue;
        if (auto* holder = dynamic_cast<shell::TransactionHolder*>(w))
            holders.push_back(holder);
    }
    return holders;
}

bool TfmMain::SessionInTransaction()
{
    return shell::SessionInTransaction(transactionHolders(), m_osOracle->logonDatabase());
}

bool TfmMain::runLogonDialog(bool automatic, bool saveLoginData)
{
    // The dialog works on m_osOracle directly, so a logon made there is already in the session
    // when exec returns.
    TfmConnect dialog(*this, this);
    dialog.doaOracle = m_osOracle.get();
    dialog.connForm = this;
    dialog.setAutomatic(automatic);
    dialog.setAiSaveLoginData(saveLoginData);
    dialog.exec();
    // False means the user chose to leave the program from the dialog; callers then end it.
    return !dialog.exitedProgram();
}

void TfmMain::tbConnectClick()
{
    // A second click, or the queued retry from mainSessionLost, does nothing while a logon runs or
    // the program is ending.
    if (m_inLogon || m_ending)
        return;
    m_inLogon = true;
    // Clears m_inLogon on every return below, including the ones that end the program.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inLogon};

    // 1. - 2.
    const QString rememberedPassword = m_state.connPassword;
    m_tbConnect->setChecked(true);
    // The save-login-data request is used once: it goes to this dialog only and is cleared before
    // the dialog runs.
    const bool saveLoginData = m_saveLoginDataRequest;
    m_saveLoginDataRequest = false;
    const bool stayed = runLogonDialog(m_state.pAutoG, saveLoginData);
    // Automatic logon applies only to the first dialog; later clicks run it with automatic off.
    m_state.pAutoG = false;
    if (!stayed) {
        endProgram();
        return;
    }

    // 3. - 5. The steps every logon makes, with the second logon of an audit connection in the dialog.
    const shell::AfterLogonResult after = shell::afterLogon(*m_osOracle, m_state, rememberedPassword, [this] {
        // The second dialog runs automatic and without saving login data; leaving the program
        // there gives false.
        return shell::LogonStep{runLogonDialog(true, false), QString()};
    });
    // afterLogon can decide the program must end; its message, if any, is shown first.
    if (after.endProgram) {
        if (!after.message.isEmpty())
            Messenger::current().error(this, after.message);
        endProgram();
        return;
    }

    // 6. - 7.
    statusBar()->clearMessage();
    // Tools follow the real session state, so a logon that did not connect leaves them disabled.
    const bool connected = m_osOracle->isConnected();
    enableTools(connected);
    m_tbConnect->setChecked(false);
    if (!connected)
        return;
    if (!after.warning.isEmpty())
        Messenger::current().error(this, after.warning);
    setOraclePopupLines();
    m_mmSystemParams->setVisible(shell::systemParamsVisible(*m_osOracle));
}

void TfmMain::mmConnectClick()
{
    // Without the remembered password the dialog cannot reuse the earlier one, unlike a click on
    // the tool button.
    m_state.connPassword.clear();
    tbConnectClick();
    // Runs once the logon attempt returns, whatever its result.
    findMainInstallation();
}

bool TfmMain::endOpenTransactions(QWidget* parent, db::Session& session,
                                  const std::vector<shell::TransactionHolder*>& holders)
{
    const shell::OpenTransactions open = shell::openTransactions(session, holders);
    // Nothing open means nothing to ask; true lets the caller go on.
    if (!open.any())
        return true;
    // One answer covers every open transaction and is passed as the commit flag for all of them.
    const bool commit = Messenger::current().question(parent, tr("Commit current transaction"));
    const shell::EndTransactionsResult r = shell::endOpenTransactions(session, open, commit);
    if (r.ok)
        return true;
    // False tells the caller to stop; the failures follow the error text after a blank line, one
    // per line.
    Messenger::current().error(parent, m_texts.nizError + QStringLiteral("\r\n\r\n") +
                                           r.failures.join(QStringLiteral("\r\n")));
    return false;
}

void TfmMain::mmDisconnectClick()
{
    // Disconnecting must not silently drop uncommitted work either.
    if (m_osOracle->isConnected() && !askAboutOpenTransaction())
        return;
    m_osOracle->disconnect();
    enableTools(false);
}

void TfmMain::mainSessionLost()
{
    // The window that lost it has told the user; here the window stops claiming a connection and offers
    // the logon, as an activation while disconnected would.
    m_osOracle->disconnect();
    enableTools(false);
    // The caption drops the connection details and shows the plain title with the PL/SQL version.
    setMainCaption(m_texts.nizMain + QStringLiteral("    ") + m_state.p_verzijaPLSQL);
    // No logon is offered during a batch run or while the program ends.
    if (!m_batchRunning && !m_ending)
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires, since a connection may have been made in the
            // meantime.
            if (!m_osOracle->isConnected())
                tbConnectClick();
        });
}

} // namespace vexa::ui
