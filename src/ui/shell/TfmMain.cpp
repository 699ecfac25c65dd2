#include "TfmMain.h"

#include "GuiBatchHost.h"
#include "Messenger.h"
#include "core/Version.h"
#include "core/common/IniFile.h"
#include "core/common/Language.h"
#include "core/common/LoginData.h"
#include "core/db/BackendProvider.h"
#include "core/db/Statement.h"
#include "core/scripts/Installations.h"
#include "core/shell/AfterLogon.h"
#include "core/shell/MainUtilities.h"
#include "core/shell/MultiInstallation.h"
#include "core/worksheet/Macros.h"
#include "ui/common/SessionWorker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vexa::ui {

namespace {

// The narrowest the window is designed for; it grows so that every top-level menu shows without a chevron.
constexpr int kMinimumWidth = 660;
// How long the end of the program waits for calls still running on the main session.
constexpr int kSessionEndWaitMs = 10000;

QRect screenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// "     Ver.%s (%s) " with the program's version and the date of its file.
QString versionText(const QString& programFile)
{
    const QFileInfo info(programFile);
    const QString date =
        info.exists() ? info.lastModified().date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    return QStringLiteral("     Ver.%1 (%2) ").arg(QStringLiteral(VEXA_VERSION_STRING), date);
}

} // namespace

TfmMain::TfmMain(QWidget* parent) : TfmMain(StartOptions{}, parent) {}

TfmMain::TfmMain(StartOptions options, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    m_programFile = QCoreApplication::applicationFilePath();
    m_state.programDir = shell::withTrailingSeparator(
        options.programDir.isEmpty() ? QCoreApplication::applicationDirPath() : options.programDir);
    m_state.settingsPath = options.settingsFile.isEmpty()
                               ? QDir(m_state.programDir).filePath(QStringLiteral("MONITOR.INI"))
                               : options.settingsFile;
    m_osOracle = std::make_unique<db::Session>(std::move(options.backend), QStringLiteral("osOracle"));

    m_batchWorker = new SessionWorker(this);
    m_tiClose = new QTimer(this);
    m_tiClose->setObjectName(QStringLiteral("tiClose"));
    m_tiClose->setInterval(1000);
    connect(m_tiClose, &QTimer::timeout, this, [this] {
        m_tiClose->stop();
        close();
    });

    buildMenus();
    buildToolBar();
    buildPicture();
    m_pmWindows = new QMenu(this);
    m_pmWindows->setObjectName(QStringLiteral("pmWindows"));
    m_pmOracle = new QMenu(this);
    m_pmOracle->setObjectName(QStringLiteral("pmOracle"));
    m_pmOracle->addAction(QStringLiteral("ORACLE:"));
    m_pmOracle->addSeparator();
    m_pmVersion = m_pmOracle->addAction(QString());
    m_pmServer = m_pmOracle->addAction(QString());
    m_pmUser = m_pmOracle->addAction(QString());

    FormCreate(options.arguments);
}

TfmMain::~TfmMain()
{
    // The tool windows work on the main session, which goes with this object's members: they close (and
    // end their running calls) before it, not in QWidget's destructor afterwards.
    closeToolWindows();
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (w->isWindow())
            delete w;
    }
    // A call left behind by a window that closed may still be inside the main session: it is broken and
    // waited for, and should it still not end, the session is left to it rather than destroyed under it.
    if (!SessionWorker::waitForJobsOn(*m_osOracle, kSessionEndWaitMs))
        static_cast<void>(m_osOracle.release());
}

void TfmMain::closeToolWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w != this && w->isVisible() &&
            (w->parentWidget() == this || w->objectName().startsWith(QLatin1String("WorkSheet"))))
            w->close();
    }
}

void TfmMain::FormCreate(const QStringList& arguments)
{
    // Macro templates take their word from the clipboard.
    worksheet::setClipboardReader([] { return QGuiApplication::clipboard()->text(); });

    // 1. Design state: every tool waits for the first logon, the picture shows.
    // The collapsed position is computed from this width before the window is shown.
    const QRect screen = screenGeometry();
    const int designWidth =
        std::max(kMinimumWidth, std::min(menuBar()->sizeHint().width() + 16, screen.width() - 70));
    resize(designWidth, sizeHint().height());
    m_fullHeight = height();
    m_pictureHeight = kPictureHeight;
    enableTools(false);

    // 2. The settings, then where the collapsed window goes on this screen.
    m_startup = shell::loadSettings(m_state, m_state.settingsPath, m_state.programDir,
                                    {screen.width(), screen.height(), designWidth});
    if (!m_startup.fileError.isEmpty())
        Messenger::current().error(this, m_startup.fileError);
    if (!m_startup.ok) {
        // A broken number stops the start-up where it stands; the window opens in its design state.
        common::installLanguage(QStringLiteral("ANG"));
        m_texts = shell::sharedTexts(QStringLiteral("ANG"));
        Messenger::current().error(this, m_startup.message);
        setMainCaption(m_state.mainString);
        return;
    }
    // The demo's upgrade script lies beside its scenario: the script window opens it by name.
    if (db::BackendProvider::isDemo() && m_state.currentScriptDir.isEmpty())
        m_state.currentScriptDir = db::BackendProvider::demoFolder();

    // 3. The command line: the command list, its options (LANGUAGE among them, before the texts are set)
    // and the first logon that its first CONNECT line asks for.
    const batch::StartupScan scan = batch::prepareBatchStart(
        arguments, m_state, batch::PasswordServices::forSettingsFile(m_state.settingsPath));
    m_batchOptions = scan.options;
    m_saveLoginDataRequest = scan.saveLoginRequested;

    // 4.
    shell::completeCommentDir(m_state);

    // 5. A run over the installations of several instances.
    if (m_state.runParamType.toUpper().startsWith(QLatin1String("@MU_"))) {
        m_state.meVhod = shell::loadMultiInstallationFile(QDir::currentPath());
        m_state.currMoreInstall = !m_state.meVhod.isEmpty();
    }

    // 6. - 8. Slovenian menu captions are wider: the window and its collapsed place follow them.
    setLanguageTexts();
    const int translatedWidth = std::min(menuBar()->sizeHint().width() + 16, screen.width() - 70);
    if (translatedWidth > width()) {
        resize(translatedWidth, height());
        shell::correctCollapsedPosition(m_state, {screen.width(), screen.height(), translatedWidth});
    }
    m_state.mainString.clear();
    setMainCaption(m_texts.nizMain + QStringLiteral("    ") + m_state.p_verzijaPLSQL);
    if (shell::isSlovenian(m_state.currLanguage))
        m_mmRefreshTables->setVisible(false);

    // 9.
    if (m_state.currMinimizedMain == QLatin1String("D"))
        toggleMainPanel(true);
}

void TfmMain::setLanguageTexts()
{
    common::installLanguage(m_state.currLanguage);
    m_texts = shell::sharedTexts(m_state.currLanguage);
    retranslate();
    m_state.p_verzijaPLSQL = versionText(m_programFile);
}

void TfmMain::setMainCaption(const QString& caption)
{
    setWindowTitle(caption + replayMark());
}

QString TfmMain::replayMark() const
{
    // A user must never mistake scripted answers for a real database.
    if (db::BackendProvider::isDemo())
        return QStringLiteral(" - DEMO");
    return db::BackendProvider::isReplay() || m_osOracle->backendKind() == QLatin1String("replay")
               ? QStringLiteral(" - REPLAY")
               : QString();
}

// ---- Activation and closing -------------------------------------------------------------------------------

bool TfmMain::event(QEvent* e)
{
    // The logon dialog is modal: it must not start inside the activation event, so it runs right after it.
    // The first showing counts as an activation too: a desktop without a window manager never activates.
    const bool firstShow = e->type() == QEvent::Show && m_state.prvicNaFormi;
    // While the batch runs, its modal windows come and go; their activations of this window are not the
    // user's.
    if ((e->type() == QEvent::WindowActivate || firstShow) && !m_activationQueued && !m_inLogon &&
        !m_batchRunning && !m_ending) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, &TfmMain::FormActivate);
    }
    return QMainWindow::event(e);
}

void TfmMain::FormActivate()
{
    m_activationQueued = false;
    if (m_ending || m_inLogon || m_batchRunning || !isVisible())
        return;

    // 1. Every activation while disconnected brings the logon back. An automatic logon without a database
    // is refused rather than left to pick one: the start's command list is then not run.
    if (const std::optional<QString> problem = batch::automaticLogonProblem(m_state)) {
        m_state.pAutoG = false;
        m_state.declRunParam = false;
        Messenger::current().error(this, *problem);
    } else if (!m_osOracle->isConnected()) {
        tbConnectClick();
    }
    if (m_ending)
        return;

    // 2. - 3.
    checkMultiInstallation();
    setMainCaption(shell::connectedTitle(m_state, m_texts.nizMain, m_multiUserMark));

    // 4. A start with parameters hands over to the batch runner once, after its first logon.
    if (m_state.declRunParam && m_state.prvicNaFormi && m_osOracle->isConnected())
        runBatch();

    // 5. The macro buffer is loaded here once set-up exists. The user's main installation is looked up
    // after the first activation (a run over installations does it when it ends).
    if (m_state.prvicNaFormi && !m_batchRunning)
        findMainInstallation();
    m_state.prvicNaFormi = false;
    m_state.declRunParam = false;
    m_mmCube->setVisible(!m_state.currCubeCompany.isEmpty());
}

void TfmMain::runBatch()
{
    // The first logon has been made, with the save of the login data it asked for.
    batch::RunnerSettings settings = batch::runnerSettingsFor(m_state, m_batchOptions, false, false);

    // The run owns its state and its host; it reaches this window only through the host's steps on the
    // UI thread (see GuiBatchHost for the lifetime rules).
    m_batchUserIndex = m_state.currUserIndex;
    auto jobState = std::make_shared<shell::AppState>(m_state);
    auto host = std::make_shared<GuiBatchHost>(*this, *jobState);
    m_batchRunning = true;
    // The main session belongs to this window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), m_osOracle.get());
    const bool moreInstall = m_state.currMoreInstall;
    m_batchWorker->start(session, [this, jobState, host, settings, session,
                                   moreInstall](SessionWorker::Call& call) {
        host->setCall(&call);
        batch::BatchRunner runner(*host, *jobState, settings);
        runner.setStopFlag(&call.stopFlag());
        if (moreInstall) {
            const batch::MoreInstallationsResult more = runner.runOverInstallations(*session);
            host->setCall(nullptr);
            return std::function<void()>([this, jobState, more] { installationsFinished(*jobState, more); });
        }
        const batch::BatchResult result = runner.IzvediCeloSkripto();
        host->setCall(nullptr);
        return std::function<void()>([this, jobState, result] { batchFinished(*jobState, result); });
    });
}

void TfmMain::batchFinished(const shell::AppState& state, const batch::BatchResult& result)
{
    m_batchRunning = false;
    m_state = state;
    m_state.currUserIndex = m_batchUserIndex;
    // The start's command list has had its one run.
    m_state.prvicNaFormi = false;
    m_state.declRunParam = false;
    m_batchResult = result;
    statusBar()->clearMessage();

    if (m_ending)
        return;
    if (result.endProgram) {
        endProgram();
        return;
    }
    // A failure anywhere leaves the program open with what went wrong in front of the user.
    if (result.closeAtEnd)
        m_tiClose->start();
}

void TfmMain::installationsFinished(const shell::AppState& state,
                                    const batch::MoreInstallationsResult& result)
{
    m_batchRunning = false;
    m_state = state;
    m_state.prvicNaFormi = false;
    m_state.declRunParam = false;
    m_installationsResult = result;
    statusBar()->clearMessage();
    if (m_ending)
        return;
    // The program stays open after a run over installations, with what each of them did in front of the
    // user.
    QStringList lines;
    for (const batch::InstallationRunLine& line : result.installations)
        lines << batch::installationSummaryLine(line);
    if (result.started)
        lines << batch::installationsSummary(result);
    if (!result.error.isEmpty())
        lines << result.error;
    if (result.exitCode() == 0)
        Messenger::current().information(this, lines.join(QStringLiteral("\r\n")));
    else
        Messenger::current().error(this, lines.join(QStringLiteral("\r\n")));
    findMainInstallation();
}

void TfmMain::findMainInstallation()
{
    if (!m_state.currMoreInstall || !m_osOracle->isConnected())
        return;
    try {
        if (const auto inst = scripts::najdiglavnegaUserja(*m_osOracle, m_state.connUser))
            scripts::setCurrentInstallation(m_state, *inst);
    } catch (const db::OraError&) {
        // Without the table the installation being worked on stays as it was.
    }
}

void TfmMain::checkMultiInstallation()
{
    m_multiUserMark.clear();
    if (!m_osOracle->isConnected() ||
        !shell::isMultiInstallationAlias(QDir::currentPath(), m_state.connServer))
        return;
    bool opens = true;
    try {
        // Only whether the table can be read matters; its rows hold installation passwords, so none is
        // fetched.
        db::Query probe(*m_osOracle);
        probe.setSql(QStringLiteral("select 1 from VEXA_UTIL.VEXA_INSTALATIONS where rownum = 1"));
        probe.open();
        probe.close();
    } catch (const db::OraError&) {
        opens = false;
    }
    m_mmMoreUsers->setVisible(opens);
    m_mmMoreUsersSeparator->setVisible(opens);
    if (opens)
        m_multiUserMark = QStringLiteral("  (MULTIUSER)");
}

void TfmMain::endProgram()
{
    m_ending = true;
    close();
}

void TfmMain::closeEvent(QCloseEvent* e)
{
    // Closing is never refused.
    e->accept();
    if (m_closed)
        return;
    m_closed = true;
    m_ending = true;
    // A batch run still going ends at its next step; nothing it would still show has a window to go to.
    m_batchWorker->breakCall();
    // CLEARLOGINDATA of the command list: the saved login data go when the program ends.
    if (m_batchOptions.clearLoginData) {
        QString error;
        const std::unique_ptr<QSettings> settings = common::loginDataSettings();
        if (!settings || !common::ClearLoginData(*settings, &error))
            Messenger::current().error(this, error.isEmpty() ? tr("The saved login data cannot be cleared")
                                                             : error);
    }
    FormClose();
    Q_EMIT programEnded();
}

void TfmMain::FormClose()
{
    closeToolWindows();
    // A batch run that switched the large rollback segment on and did not switch it off.
    if (m_state.currLargeRB == QLatin1String("D")) {
        m_state.currLargeRB = QStringLiteral("N");
        m_mmActivateLargeRB->setChecked(true);
        mmActivateLargeRBClick();
    }
}

// ---- Collapsing, window lists, pop-up
// ------------------------------------------------------------------------

bool TfmMain::isCollapsed() const
{
    return m_picture->isHidden();
}

void TfmMain::toggleMainPanel(bool force)
{
    if (force || !m_picture->isHidden()) {
        m_picture->hide();
        // A window on screen keeps the minimum height of its old layout until the layout runs again,
        // which would clamp the resize and leave the window at full height below the collapsed place.
        layout()->activate();
        resize(width(), m_fullHeight - m_pictureHeight + 1);
        move(m_state.currMinLeft, m_state.currMinTop);
        return;
    }
    m_picture->show();
    layout()->activate();
    resize(width(), m_fullHeight);
    const int screenHeight = screenGeometry().height();
    if (y() + height() > screenHeight)
        move(x(), screenHeight - height() - 30);
}

void TfmMain::addWindowAction(QWidget* w)
{
    QAction* a = m_pmWindows->addAction(w->windowTitle());
    a->setObjectName(w->objectName());
    QPointer<QWidget> target(w);
    connect(a, &QAction::triggered, this, [target] {
        if (!target)
            return;
        if (target->isMinimized())
            target->showNormal();
        target->raise();
        target->activateWindow();
    });
}

bool TfmMain::chooseWindow(const QString& prefix, int buttonLeft, const std::function<void()>& creator)
{
    m_pmWindows->clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == this || !w->isVisible() || !w->objectName().startsWith(prefix))
            continue;
        addWindowAction(w);
    }
    if (m_pmWindows->isEmpty())
        return true;
    QAction* newWindow = m_pmWindows->addAction(QStringLiteral("New"));
    newWindow->setObjectName(QStringLiteral("New"));
    connect(newWindow, &QAction::triggered, this, [creator] {
        if (creator)
            creator();
    });
    m_pmWindows->popup(QPoint(x() + buttonLeft, y() + 50));
    return false;
}

void TfmMain::selectWindow()
{
    m_pmWindows->clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        const Qt::WindowType type = w->windowType();
        if (w == this || !w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        addWindowAction(w);
    }
    if (!m_pmWindows->isEmpty())
        m_pmWindows->popup(QPoint(x() + 400, y() + 50));
}

void TfmMain::setOraclePopupLines()
{
    const QStringList lines = shell::oraclePopupLines(m_state);
    m_pmVersion->setText(lines.value(0));
    m_pmServer->setText(lines.value(1));
    m_pmUser->setText(lines.value(2));
}

void TfmMain::contextMenuEvent(QContextMenuEvent* e)
{
    m_pmOracle->popup(e->globalPos());
    e->accept();
}

} // namespace vexa::ui
