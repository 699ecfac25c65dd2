/*
 * A fixed-size logon dialog for one database session, either the main window's or one handed to it
 * through doaOracle and connForm. On the first show it fills the user, password and database list
 * from the state, the names list and the demo logon. It then starts a one-second auto-connect
 * timer when setAutomatic armed it. btConnectClick builds a LogonRequest, lets the open
 * transaction be ended, and runs LogonEngine on doaOracle. On success it updates the main or
 * worksheet caption and accepts. isMainSession decides which transactions are asked about, which
 * caption changes and whether leaving the dialog ends the program.
 */
#include "TfmConnect.h"

#include "Messenger.h"
#include "TfmMain.h"
#include "core/common/Kript.h"
#include "core/common/LoginData.h"
#include "core/db/BackendProvider.h"
#include "core/db/Session.h"
#include "core/shell/Logon.h"
#include "core/shell/Texts.h"
#include "core/shell/Transactions.h"
#include "oracle/TnsNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

// Used only by the password box, so hidden characters show as '*' whatever the platform style
// draws. Every other hint falls through to the wrapped style.
int TfmConnect::StarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                     QStyleHintReturn* returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TfmConnect::TfmConnect(TfmMain& main, QWidget* parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("fmConnect"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    m_edUser = new QLineEdit(this);
    m_edUser->setObjectName(QStringLiteral("edUser"));
    m_edPassword = new QLineEdit(this);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_edPassword->setStyle(&m_passwordStyle);
    m_cbDatabases = new QComboBox(this);
    m_cbDatabases->setObjectName(QStringLiteral("cbDatabases"));
    m_cbDatabases->setMinimumContentsLength(18);
    // A replay may run where no Oracle client lists any name: its user types the database instead.
    if (db::BackendProvider::isReplay() || main.osOracle().backendKind() == QLatin1String("replay")) {
        m_cbDatabases->setEditable(true);
        m_cbDatabases->setInsertPolicy(QComboBox::NoInsert);
    }
    m_cbSysdba = new QCheckBox(this);
    m_cbSysdba->setObjectName(QStringLiteral("cbSysdba"));
    m_cbConnect = new QCheckBox(this);
    m_cbConnect->setObjectName(QStringLiteral("cbConnect"));
    m_btConnect = new QPushButton(this);
    m_btConnect->setObjectName(QStringLiteral("btConnect"));
    // Connect is the default button, so Enter in any field connects. Exit never takes that role.
    m_btConnect->setDefault(true);
    m_btConnect->setAutoDefault(true);
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    m_btExit->setAutoDefault(false);
    m_lbUser = new QLabel(this);
    m_lbPassword = new QLabel(this);
    m_lbDatabase = new QLabel(this);
    m_lbUser->setBuddy(m_edUser);
    m_lbPassword->setBuddy(m_edPassword);
    m_lbDatabase->setBuddy(m_cbDatabases);

    // Single-shot, one second. It fires only when FormActivate finds it armed, and then presses
    // Connect once.
    m_tiAuto = new QTimer(this);
    m_tiAuto->setObjectName(QStringLiteral("tiAuto"));
    m_tiAuto->setInterval(1000);
    m_tiAuto->setSingleShot(true);
    connect(m_tiAuto, &QTimer::timeout, this, [this] {
        m_tiAuto->stop();
        btConnectClick();
    });

    auto* form = new QFormLayout;
    form->addRow(m_lbUser, m_edUser);
    form->addRow(m_lbPassword, m_edPassword);
    form->addRow(m_lbDatabase, m_cbDatabases);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_cbSysdba);
    boxes->addStretch();
    boxes->addWidget(m_cbConnect);
    form->addRow(QString(), boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btConnect);
    buttons->addWidget(m_btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btConnect, &QPushButton::clicked, this, &TfmConnect::btConnectClick);
    connect(m_btExit, &QPushButton::clicked, this, &TfmConnect::btExitClick);

    applyCaptions();
}

TfmConnect::~TfmConnect() = default;

void TfmConnect::applyCaptions()
{
    setWindowTitle(tr("Connect"));
    m_lbUser->setText(tr("User:"));
    m_lbPassword->setText(tr("Password:"));
    m_lbDatabase->setText(tr("Database:"));
    m_cbSysdba->setText(QStringLiteral("Sysdba"));
    m_cbConnect->setText(tr("Save "));
    m_btConnect->setText(tr("&Connect"));
    m_btExit->setText(tr("&Exit"));
    m_napakaConn = shell::accessDeniedText();
}

void TfmConnect::setAutomatic(bool automatic)
{
    // Kept as a property and read only in FormActivate, so it takes effect only when called before
    // the first show. An automatic logon also locks the Save box.
    m_tiAuto->setProperty("armed", automatic);
    m_cbConnect->setEnabled(!automatic);
}

void TfmConnect::setNetServiceNames(const QStringList& names)
{
    // Replaces the names read from the Oracle client. An empty list still counts as given, and it
    // must come before the first show.
    m_netServiceNames = names;
    m_namesGiven = true;
}

bool TfmConnect::isMainSession() const
{
    // False when doaOracle is null or points at any session other than the main window's.
    return doaOracle == &m_main.osOracle();
}

void TfmConnect::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Once per dialog: a message box closing over it must not wipe what the user has typed.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfmConnect::FormActivate()
{
    const shell::LogonDefaults defaults = shell::logonDefaults(m_main.state());
    m_edUser->setText(defaults.user);
    m_edPassword->setText(defaults.password);
    fillDatabases();
    fillDemoLogon();
    // A known user sends focus to the password, so typing starts where input is still needed.
    if (!m_edUser->text().isEmpty())
        m_edPassword->setFocus();
    else
        m_edUser->setFocus();
    if (m_tiAuto->property("armed").toBool())
        m_tiAuto->start();
}

void TfmConnect::fillDatabases()
{
    // Without a given list, the aliases come from the client's tnsnames via the environment.
    if (!m_namesGiven)
        m_netServiceNames = oracle::readTnsNamesFromEnvironment().aliases;
    const QStringList databases = shell::databaseList(m_netServiceNames);
    m_cbDatabases->clear();
    m_cbDatabases->addItems(databases);
    // A negative index leaves nothing selected. For an editable list, the edit text is also
    // cleared, so the unknown saved name is not offered.
    const int index = shell::initialDatabaseIndex(databases, m_main.state().connServer);
    m_cbDatabases->setCurrentIndex(index);
    // A replay user may name a database the client does not list; an unknown saved one stays unselected.
    if (index < 0 && m_cbDatabases->isEditable())
        m_cbDatabases->setEditText(QString());
}

void TfmConnect::fillDemoLogon()
{
    // A visitor of the demo should reach the program with one click. The demo knows one database only,
    // whatever the client's names list; a user typed in before keeps the password that goes with it.
    if (!db::BackendProvider::isDemo())
        return;
    const db::BackendProvider::DemoLogon demo;
    // Demo credentials go in only when no user is set, and the password only when that box is
    // empty too. The database name is always replaced.
    if (m_edUser->text().isEmpty()) {
        m_edUser->setText(demo.user);
        if (m_edPassword->text().isEmpty())
            m_edPassword->setText(demo.password);
    }
    // A replay's list is editable (see the constructor), so the name need not be among the client's.
    m_cbDatabases->setEditText(demo.database);
}

bool TfmConnect::endOpenTransaction()
{
    // Logging on again ends the session: its uncommitted work is committed or rolled back by choice. Only
    // the main session answers for the worksheets that work on it.
    std::vector<shell::TransactionHolder*> holders;
    // Other sessions pass an empty holder list, so no worksheet is asked about their transactions.
    if (isMainSession())
        holders = m_main.transactionHolders();
    // A false answer, such as a refused choice, cancels the logon in btConnectClick.
    return m_main.endOpenTransactions(this, *doaOracle, holders);
}

void TfmConnect::btConnectClick()
{
    // Guards against a second logon starting while one is in progress, such as the timer firing
    // during a message box's event loop. Reset clears the flag on every return below.
    if (m_connecting || !doaOracle)
        return;
    m_connecting = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_connecting};

    shell::LogonRequest request;
    request.user = m_edUser->text();
    request.password = m_edPassword->text();
    // An editable list gives the trimmed typed text. A fixed list gives its text only when an
    // entry is selected, else empty.
    request.alias = m_cbDatabases->isEditable()
                        ? m_cbDatabases->currentText().trimmed()
                        : (m_cbDatabases->currentIndex() >= 0 ? m_cbDatabases->currentText() : QString());
    request.sysdba = m_cbSysdba->isChecked();
    request.save = m_cbConnect->isChecked();

    // The open transaction is settled only when both a password and a database are given.
    // Otherwise the engine gets the request as it is.
    if (!request.password.isEmpty() && !request.alias.isEmpty() && !endOpenTransaction())
        return;

    shell::LogonEngine engine(*doaOracle, m_main.state(), isMainSession());
    QString storeError;
    const QString settingsPath = m_main.state().settingsPath;
    // Called by the engine during connect. It writes nothing when the settings path is empty, and
    // the first failure lands in storeError.
    engine.setPasswordStoreWriter([&storeError, settingsPath](const QString& alias, const QString& user,
                                                              const QString& password,
                                                              const QString& previousConnUser) {
        if (!settingsPath.isEmpty())
            common::TKript::shraniGeslo(settingsPath, alias, user, password, previousConnUser, &storeError);
    });
    const shell::LogonOutcome outcome = engine.connect(request);
    if (!outcome.connected()) {
        Messenger::current().error(this, outcome.message);
        return;
    }
    // At most one of the two save failures is shown, and the engine's own error comes first.
    if (!outcome.saveError.isEmpty())
        Messenger::current().error(this, outcome.saveError);
    else if (!storeError.isEmpty())
        Messenger::current().error(this, storeError);

    if (isMainSession()) {
        m_main.setMainCaption(m_main.state().mainString + outcome.captionSuffix);
        if (aiSaveLoginData()) {
            // The batch asked to keep this logon for later unattended runs.
            QString error;
            const std::unique_ptr<QSettings> settings = common::loginDataSettings();
            // The login data is stored with the key read from the site secrets in the settings
            // file.
            const QString key = common::SiteSecrets::fromFile(m_main.state().settingsPath).loginKey();
            if (!common::SaveLoginData(*settings, request.user, request.password, request.alias, key, &error))
                Messenger::current().error(this, error);
        }
    } else if (connForm) {
        // A worksheet keeps its own caption and shows which session it holds after it.
        QVariant base = connForm->property("vexaBaseCaption");
        if (!base.isValid()) {
            base = connForm->windowTitle();
            connForm->setProperty("vexaBaseCaption", base);
        }
        connForm->setWindowTitle(base.toString() + outcome.captionSuffix);
    }
    accept();
}

void TfmConnect::btExitClick()
{
    reject();
}

void TfmConnect::reject()
{
    // Stopped so an armed auto-connect cannot press Connect after the dialog is gone.
    m_tiAuto->stop();
    // Without its main session the program has nothing to do: leaving this logon ends it.
    m_exitedProgram = isMainSession();
    QDialog::reject();
}

} // namespace vexa::ui
