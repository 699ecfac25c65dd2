// The main window's menus, tool bar and picture, their texts, and the menu entries that are main-window
// operations rather than windows.

#include "Messenger.h"
#include "TFmSetup.h"
#include "TfmConnect.h"
#include "TfmMain.h"
#include "core/shell/AfterLogon.h"
#include "core/shell/MainUtilities.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/ToolLook.h"
#include "ui/dialogs/TfmAbout.h"
#include "ui/dialogs/TfmComments.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/inspection/TfmBeriFile.h"
#include "ui/inspection/TfmLongLogins.h"
#include "ui/inspection/TfmPipes.h"
#include "ui/inspection/TfmShowLog.h"
#include "ui/inspection/TfmSistemskiParametri.h"
#include "ui/inspection/TfmSysCheck.h"
#include "ui/inspection/TfmVexaLog.h"
#include "ui/installations/TfmInstUsers.h"
#include "ui/jobs/TFmDolTabel.h"
#include "ui/jobs/TfmAly.h"
#include "ui/jobs/TfmAudit.h"
#include "ui/jobs/TfmKocka.h"
#include "ui/jobs/TfmLock.h"
#include "ui/jobs/TfmVexaMonitor.h"
#include "ui/plsql/TfmEditPL.h"
#include "ui/plsql/TfmplSQLStru.h"
#include "ui/project/TfmProject.h"
#include "ui/scripts/TfmErrors.h"
#include "ui/scripts/TfmGrantAll.h"
#include "ui/scripts/TfmScript.h"
#include "ui/scripts/TfmtableUtil.h"
#include "ui/structure/TfmCmpStru.h"
#include "ui/structure/TfmDisRef.h"
#include "ui/structure/TfmDisTrigg.h"
#include "ui/structure/TfmRefresh.h"
#include "ui/structure/TfmRepairTable.h"
#include "ui/structure/TfmTableStru.h"
#include "ui/structure/TfmValiStru.h"
#include "ui/version/TfmCheckVersion.h"
#include "ui/worksheet/TfmSQLPart.h"
#include "ui/worksheet/TfmSQLUtl.h"
#include "ui/worksheet/TfmWorkSheet.h"

#include <QAction>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>

namespace vexa::ui {

// Builds the main window's menu bar, tool bar and central picture, and opens the windows and
// panels that their entries start. addMenu, addEntry and addTool record each action with its
// untranslated caption in m_captions. retranslate and availableTools later walk that list.
// markNotBuilt adds an action to m_notBuilt, which keeps it disabled and marks its tips as
// unavailable. buildMenus must run before buildToolBar, because buildMenus assigns
// m_connectionTools and buildToolBar appends to it; enableTools then switches that list with the
// connection. Most windows are created with new, given this window as parent and shown without
// keeping a pointer. The audit and lock panels are kept and reused.
QMenu* TfmMain::addMenu(const char* objectName, const char* caption)
{
    // The caption goes in as UTF-8 source text; retranslate later replaces it with tr of the same
    // text.
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(objectName));
    // The menu's action gets the same object name, so a lookup of actions by name finds the menu
    // entry as well.
    menu->menuAction()->setObjectName(QString::fromLatin1(objectName));
    menu->setToolTipsVisible(true);
    // False marks a menu caption rather than a tool hint; retranslate and availableTools branch on
    // this flag.
    m_captions.push_back({menu->menuAction(), caption, false});
    return menu;
}

QAction* TfmMain::addEntry(QMenu* menu, const char* objectName, const char* caption, bool built)
{
    // A null menu puts the entry straight onto the menu bar, as with Edit PL, Errors, About and
    // Exit.
    QAction* a =
        menu ? menu->addAction(QString::fromUtf8(caption)) : menuBar()->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(objectName));
    m_captions.push_back({a, caption, false});
    if (!built)
        markNotBuilt(a);
    return a;
}

QAction* TfmMain::addTool(const char* objectName, const char* hint, QStyle::StandardPixmap icon, bool built)
{
    QAction* a =
        m_toolBar->addAction(clearlyDisabledIcon(style()->standardIcon(icon)), QString::fromUtf8(hint));
    a->setObjectName(QString::fromLatin1(objectName));
    // True marks a tool hint. retranslate makes it the tooltip, and availableTools skips it, so
    // About lists menu entries only.
    m_captions.push_back({a, hint, true});
    if (!built)
        markNotBuilt(a);
    return a;
}

void TfmMain::markNotBuilt(QAction* action)
{
    // enableTools never enables an action in this set, so it stays disabled after a logon too.
    m_notBuilt.insert(action);
    action->setEnabled(false);
}

void TfmMain::buildMenus()
{
    // The windows these entries open come with their own tools; until then the entries are there, disabled.
    constexpr bool notBuilt = false;

    m_mmConnectSetup = addMenu("mmConnectSetup", QT_TR_NOOP("&Connect/Setup"));
    m_mmConnect = addEntry(m_mmConnectSetup, "mmConnect", QT_TR_NOOP("&Connect"), true);
    m_mmDisconnect = addEntry(m_mmConnectSetup, "mmDisconnect", QT_TR_NOOP("&Disconnect"), true);
    QAction* setup = addEntry(m_mmConnectSetup, "mmSetup", QT_TR_NOOP("Setup"), true);
    // Setup from the menu opens without automatic saving; the tool button passes true.
    connect(setup, &QAction::triggered, this, [this] { openSetup(false); });
    QAction* userComments = addEntry(m_mmConnectSetup, "mmUserComments", QT_TR_NOOP("User Comments"), true);
    connect(userComments, &QAction::triggered, this,
            [this] { (new TfmComments(m_state.currCommentsFile, m_state.currLanguage, this))->open(); });
    connect(m_mmConnect, &QAction::triggered, this, &TfmMain::mmConnectClick);
    connect(m_mmDisconnect, &QAction::triggered, this, &TfmMain::mmDisconnectClick);

    m_mmWorkSheet = addMenu("mmWorkSheet", QT_TR_NOOP("&WorkSheet"));
    QAction* normal = addEntry(m_mmWorkSheet, "mmNormal", QT_TR_NOOP("&Normal"), true);
    // The returned worksheet is not needed here.
    connect(normal, &QAction::triggered, this, [this] { openWorkSheet(); });
    // Master-Detail gets no handler and stays a disabled placeholder.
    addEntry(m_mmWorkSheet, "mmMasterDetail", QT_TR_NOOP("Master-Detail"), notBuilt);
    QAction* sqlPart = addEntry(m_mmWorkSheet, "mmWorkSheetScript", QT_TR_NOOP("&Script"), true);
    connect(sqlPart, &QAction::triggered, this, [this] { openSqlPart(); });

    m_mmVersion = addMenu("mmVersion", QT_TR_NOOP("&Version"));
    QAction* project = addEntry(m_mmVersion, "mmProject", QT_TR_NOOP("Project"), true);
    // The hooks let Project's buttons open the same windows the main menus open, owned by this
    // window.
    connect(project, &QAction::triggered, this, [this] {
        TfmProject::Hooks h;
        h.openEditPL = [this] { return openEditPL(); };
        h.openErrors = [this] { openErrorsWindow(); };
        h.openGrants = [this] { openGrantWindow(); };
        h.openVersionCheck = [this] { openVersionWindow(); };
        (new TfmProject(*m_osOracle, m_state, std::move(h), this))->show();
    });
    QAction* versionCheck = addEntry(m_mmVersion, "mmVersionCheck", QT_TR_NOOP("Version Check"), true);
    connect(versionCheck, &QAction::triggered, this, [this] { openVersionWindow(); });
    QAction* instalations = addEntry(m_mmVersion, "mmInstalations", QT_TR_NOOP("Instalations"), true);
    connect(instalations, &QAction::triggered, this,
            [this] { (new TfmInstUsers(*m_osOracle, m_state.currLanguage, nullptr, this))->show(); });

    // The caption, trailing space included, is the tr key, so a translation must match it exactly.
    m_mmEditPL = addEntry(nullptr, "mmEditPL", QT_TR_NOOP("Edit P&L "), true);
    connect(m_mmEditPL, &QAction::triggered, this, [this] { openEditPL(); });
    m_mmExecuteScript = addEntry(nullptr, "mmExecuteScript", QT_TR_NOOP("execute &Script"), true);
    connect(m_mmExecuteScript, &QAction::triggered, this, [this] { openScriptWindow(); });

    m_mmStructures = addMenu("mmStructures", QT_TR_NOOP("Stru&ctures"));
    QAction* tableStructures = addEntry(m_mmStructures, "mmTableStructures", QT_TR_NOOP("&Tables"), true);
    connect(tableStructures, &QAction::triggered, this, &TfmMain::openTableStructures);
    QAction* plsqlBlocks = addEntry(m_mmStructures, "mmPLSQLBlocks", QT_TR_NOOP("PL/SQL blocks"), true);
    connect(plsqlBlocks, &QAction::triggered, this, [this] { openPlsqlStructures(); });
    QAction* grants = addEntry(m_mmStructures, "mmGrantRevoke", QT_TR_NOOP("Grant/Revoke rigjts"), true);
    connect(grants, &QAction::triggered, this, [this] {
        // Open windows of the kind are offered first, at the structures button.
        QWidget* button =
            m_toolBar->widgetForAction(m_toolBar->findChild<QAction*>(QStringLiteral("tbTableStru")));
        // The chooser list is placed at the Table Structures tool button's left edge, or at x 0
        // when that button is not found.
        const int left = button ? button->mapTo(this, QPoint(0, 0)).x() : 0;
        // A true result means no grant window is open, so one is created here; the creator passed
        // in serves the list's New entry.
        if (chooseWindow(QStringLiteral("fmGrantAll"), left, [this] { openGrantWindow(); }))
            openGrantWindow();
    });

    m_mmErrors = addEntry(nullptr, "mmErrors", QT_TR_NOOP("&Errors"), true);
    connect(m_mmErrors, &QAction::triggered, this, [this] { openErrorsWindow(); });

    // u is a short alias for the Utilities menu while it is filled.
    QMenu* u = m_mmUtilities = addMenu("mmUtilities", QT_TR_NOOP("&Utilities"));
    m_mmActivateLargeRB = addEntry(u, "mmActivateLargeRB", QT_TR_NOOP("Large RB Online"), true);
    m_mmActivateLargeRB->setCheckable(true);
    // retranslate sets tooltips only for tool hints and unbuilt actions, so this tooltip stays
    // after a language change.
    m_mmActivateLargeRB->setToolTip(QStringLiteral("Large RB ONLINE, other public RB OFFLINE"));
    connect(m_mmActivateLargeRB, &QAction::triggered, this, [this](bool checked) {
        // The check mark is the segment's state and moves only when the switch succeeds.
        m_mmActivateLargeRB->setChecked(!checked);
        mmActivateLargeRBClick();
    });
    QAction* loginLog = addEntry(u, "mmKalmiraLog", QT_TR_NOOP("Kalmira LOG activities"), true);
    // mainSessionHoldsWork hands over a callable, so the window checks for open work when it needs
    // to, not when it is created.
    connect(loginLog, &QAction::triggered, this,
            [this] { (new TfmShowLog(*m_osOracle, mainSessionHoldsWork(), nullptr, this))->show(); });
    QAction* logFile = addEntry(u, "mmShowKalmiraLog", QT_TR_NOOP("Show KALMIRA log"), true);
    connect(logFile, &QAction::triggered, this,
            [this] { (new TfmVexaLog(*m_osOracle, m_state, nullptr, this))->show(); });
    QAction* serverFile = addEntry(u, "mmShowOracleFile", QT_TR_NOOP("Show Oracle's file"), true);
    connect(serverFile, &QAction::triggered, this,
            [this] { (new TfmBeriFile(*m_osOracle, nullptr, this))->show(); });
    QAction* pipes = addEntry(u, "mmPipes", QT_TR_NOOP("Pipes"), true);
    connect(pipes, &QAction::triggered, this, [this] { (new TfmPipes(*m_osOracle, nullptr, this))->show(); });
    m_mmSystemParams = addEntry(u, "mmSystemParams", QT_TR_NOOP("System Params"), true);
    // Hidden until tbConnectClick shows it after a logon for which shell::systemParamsVisible is
    // true.
    m_mmSystemParams->setVisible(false);
    connect(m_mmSystemParams, &QAction::triggered, this, [this] {
        (new TfmSistemskiParametri(*m_osOracle, m_state, mainSessionHoldsWork(), nullptr, this))->show();
    });
    QAction* restrictOn = addEntry(u, "mmRestrictedOn", QT_TR_NOOP("Restricted Session ON"), true);
    QAction* restrictOff = addEntry(u, "mmRestrictedOff", QT_TR_NOOP("Restricted Session OFF"), true);
    QAction* unrestricted = addEntry(u, "mmShowUnrestricted", QT_TR_NOOP("Show Unrestricted sessions"), true);
    // Both restricted-session switches ask first and do nothing if the user declines; ENABLE or
    // DISABLE goes to shell::setRestrictedSession as given.
    connect(restrictOn, &QAction::triggered, this, [this] {
        if (Messenger::current().question(
                this, QStringLiteral("Si prepričan, da želiš preprečiti prijave na bazo?")))
            setRestrictedSession(QStringLiteral("ENABLE"));
    });
    connect(restrictOff, &QAction::triggered, this, [this] {
        if (Messenger::current().question(
                this, QStringLiteral("Si prepričan, da želiš omogočiti vsem uporabnikom prijavo na bazo?")))
            setRestrictedSession(QStringLiteral("DISABLE"));
    });
    connect(unrestricted, &QAction::triggered, this, &TfmMain::listUnrestrictedSessionsToUser);
    QAction* longLogins = addEntry(u, "mmLongLogins", QT_TR_NOOP("Show logins under..."), true);
    connect(longLogins, &QAction::triggered, this,
            [this] { (new TfmLongLogins(*m_osOracle, nullptr, this))->show(); });
    // openSetup hides this entry again after a change to Slovenian.
    m_mmRefreshTables = addEntry(u, "mmRefreshTables", QT_TR_NOOP("Refresh &Tables"), true);
    connect(m_mmRefreshTables, &QAction::triggered, this,
            [this] { (new TfmRefresh(*m_osOracle, m_state, this))->show(); });
    QAction* compare = addEntry(u, "mmCompare", QT_TR_NOOP("C&ompare"), true);
    connect(compare, &QAction::triggered, this,
            [this] { (new TfmCmpStru(*m_osOracle, m_state, nullptr, this))->show(); });
    QAction* checkTables = addEntry(u, "mmCheckTables", QT_TR_NOOP("C&heck tables"), true);
    connect(checkTables, &QAction::triggered, this, [this] { openValidationWindow(); });
    QAction* repairTable = addEntry(u, "mmRepairTable", QT_TR_NOOP("&Repair table"), true);
    connect(repairTable, &QAction::triggered, this, [this] { openRepairWindow(QString(), QString()); });
    QAction* disabledKeys =
        addEntry(u, "mmDisabledConstraints", QT_TR_NOOP("Search for disabled constraints"), true);
    connect(disabledKeys, &QAction::triggered, this,
            [this] { (new TfmDisRef(*m_osOracle, m_state, mainSessionHoldsWork(), this))->show(); });
    QAction* disabledTriggers =
        addEntry(u, "mmDisabledTriggers", QT_TR_NOOP("Search for disabled triggers"), true);
    connect(disabledTriggers, &QAction::triggered, this,
            [this] { (new TfmDisTrigg(*m_osOracle, m_state, mainSessionHoldsWork(), this))->show(); });
    QAction* sqlUtil = addEntry(u, "mmSQLUtil", QT_TR_NOOP("&SQLUtil"), true);
    // Each use of Script opens a fresh worksheet and replaces its editor text, so text in other
    // sheets is left alone.
    connect(sqlUtil, &QAction::triggered, this, [this] {
        // "Script" hands the DROP statements to a new worksheet, to be read before they run.
        auto openScript = [this](const QString& text) { openWorkSheet()->meWork()->setText(text); };
        (new TfmSQLUtl(*m_osOracle, m_state, nullptr, openScript, this))->show();
    });
    QAction* reccount = addEntry(u, "mmTablesReccount", QT_TR_NOOP("Tables-reccount"), true);
    connect(reccount, &QAction::triggered, this, &TfmMain::openTableUtilWindow);
    QAction* oracleView = addEntry(u, "mmOracleView", QT_TR_NOOP("Oracle-view "), true);
    connect(oracleView, &QAction::triggered, this,
            [this] { (new TfmSysCheck(*m_osOracle, m_state, {}, nullptr, this))->show(); });
    addEntry(u, "mmGenerateReplace", QT_TR_NOOP("Generate Replace procedure"), notBuilt);
    // The separator and the More-users entry start hidden; openAuditPanel reads the entry's
    // visibility as its multi-installation option.
    m_mmMoreUsersSeparator = u->addSeparator();
    m_mmMoreUsersSeparator->setObjectName(QStringLiteral("mmMoreUsersSeparator"));
    m_mmMoreUsersSeparator->setVisible(false);
    m_mmMoreUsers = addEntry(u, "mmMoreUsers", QT_TR_NOOP("Instalations for more users"), notBuilt);
    m_mmMoreUsers->setVisible(false);

    m_mmSystemJobs = addMenu("mmSystemJobs", QT_TR_NOOP("System Jobs"));
    QAction* lock = addEntry(m_mmSystemJobs, "mmLock", QT_TR_NOOP("Lock"), true);
    connect(lock, &QAction::triggered, this, &TfmMain::openLockPanel);
    QAction* auditing = addEntry(m_mmSystemJobs, "mmAuditing", QT_TR_NOOP("Auditing"), true);
    connect(auditing, &QAction::triggered, this, &TfmMain::openAuditPanel);
    m_mmCube = addEntry(m_mmSystemJobs, "mmCube", QT_TR_NOOP("Cube"), true);
    m_mmCube->setVisible(false);
    connect(m_mmCube, &QAction::triggered, this, [this] { openSmallJobPanel(jobs::SmallPanel::Cube); });
    QAction* monitor = addEntry(m_mmSystemJobs, "mmMonitor", QT_TR_NOOP("Monitor"), true);
    connect(monitor, &QAction::triggered, this, [this] { openSmallJobPanel(jobs::SmallPanel::Monitor); });
    QAction* lengths = addEntry(m_mmSystemJobs, "mmTableLength", QT_TR_NOOP("Table's length"), true);
    connect(lengths, &QAction::triggered, this,
            [this] { openSmallJobPanel(jobs::SmallPanel::TableLengths); });
    m_mmAnalyze = addEntry(m_mmSystemJobs, "mmAnalyze", QT_TR_NOOP("Analyze table"), true);
    m_mmAnalyze->setVisible(false);
    connect(m_mmAnalyze, &QAction::triggered, this,
            [this] { openSmallJobPanel(jobs::SmallPanel::Analysis); });
    // The analysis job needs its procedure: looked for off the UI thread once the menu opens.
    connect(m_mmSystemJobs, &QMenu::aboutToShow, this, [this] {
        // When disconnected, no check runs and Analyze keeps its last visibility.
        if (!m_osOracle->isConnected())
            return;
        auto* calls = new SessionCalls(*m_osOracle, this);
        calls->run(
            [this, calls](db::Session& s) -> std::function<void()> {
                const bool exists = jobs::analyzeProcedureExists(s);
                return [this, calls, exists] {
                    // Both the success path and the error path delete their SessionCalls once the
                    // answer arrives.
                    calls->deleteLater();
                    m_mmAnalyze->setVisible(exists);
                };
            },
            [this, calls](const QString&) {
                calls->deleteLater();
                m_mmAnalyze->setVisible(false);
            });
    });

    QAction* about = addEntry(nullptr, "mmAbout", QT_TR_NOOP("About"), true);
    connect(about, &QAction::triggered, this, [this] {
        // availableTools is read at click time, so entries that are hidden or unbuilt at that
        // moment are left out.
        TfmAbout box(availableTools(), this);
        box.exec();
    });
    m_mmExit = addEntry(nullptr, "mmExit", QT_TR_NOOP("E&xit"), true);
    // Exit closes the window rather than ending the program at once, so the window's close
    // handling runs.
    connect(m_mmExit, &QAction::triggered, this, &QWidget::close);

    // Menus appear here through their menuAction, so disabling one disables the whole menu;
    // buildToolBar appends the tool buttons.
    m_connectionTools = {
        m_mmWorkSheet->menuAction(), m_mmVersion->menuAction(),    m_mmEditPL, m_mmExecuteScript,
        m_mmUtilities->menuAction(), m_mmStructures->menuAction(), m_mmErrors};
}

void TfmMain::buildToolBar()
{
    constexpr bool notBuilt = false;
    m_toolBar = addToolBar(QStringLiteral("tbMain"));
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    // The tool bar is fixed in place and has no context menu, so the user cannot move or hide it.
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    m_tbConnect = addTool("tbConnect", QT_TR_NOOP("Connect to Database"), QStyle::SP_DriveNetIcon, true);
    // retranslate never overwrites this short text for the Connect button; the translated hint
    // becomes only its tooltip.
    m_tbConnect->setText(QStringLiteral("Conn"));
    m_tbConnect->setCheckable(true);
    // The button exists only after the action is on the tool bar; a null result keeps the default
    // button style.
    m_tbConnectButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_tbConnect));
    if (m_tbConnectButton)
        m_tbConnectButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(m_tbConnect, &QAction::triggered, this, &TfmMain::tbConnectClick);
    m_toolBar->addSeparator();

    QAction* workSheet =
        addTool("tbWorkSheet", QT_TR_NOOP("Work Sheet"), QStyle::SP_FileDialogDetailedView, true);
    // Each window tool goes through connectChooser, so a click first lists the open windows whose
    // names match its prefix.
    connectChooser(workSheet, QStringLiteral("WorkSheet"), [this] { openWorkSheet(); });
    // Master/Detail gets no handler and stays disabled.
    addTool("tbMasterDetail", QT_TR_NOOP("Master/Detail Form"), QStyle::SP_FileDialogListView, notBuilt);
    QAction* workSheetScript =
        addTool("tbWorkSheetScript", QT_TR_NOOP("WorkSheet-SCRIPT"), QStyle::SP_FileIcon, true);
    connectChooser(workSheetScript, QStringLiteral("fmSQLPart"), [this] { openSqlPart(); });
    QAction* editPL =
        addTool("tbEditPL", QT_TR_NOOP("Edit PL/SQL Script"), QStyle::SP_FileDialogContentsView, true);
    connectChooser(editPL, QStringLiteral("fmEdit"), [this] { openEditPL(); });
    QAction* version = addTool("tbVersion", QT_TR_NOOP("Version"), QStyle::SP_FileDialogInfoView, true);
    connectChooser(version, QStringLiteral("fmCheckVersion"), [this] { openVersionWindow(); });
    QAction* script = addTool("tbExecuteScript", QT_TR_NOOP("Execute Script"), QStyle::SP_MediaPlay, true);
    connectChooser(script, QStringLiteral("fmScript"), [this] { openScriptWindow(); });
    QAction* errors = addTool("tbErrors", QT_TR_NOOP("Errors"), QStyle::SP_MessageBoxWarning, true);
    connectChooser(errors, QStringLiteral("fmErrors"), [this] { openErrorsWindow(); });
    QAction* tables = addTool("tbTableStru", QT_TR_NOOP("Table Structures"), QStyle::SP_DirIcon, true);
    connectChooser(tables, QStringLiteral("fmTableStru"), [this] { openTableStructures(); });
    QAction* plsql = addTool("tbPLSQLStru", QT_TR_NOOP("PL/SQL structures"), QStyle::SP_DirLinkIcon, true);
    connectChooser(plsql, QStringLiteral("fmplSQLStru"), [this] { openPlsqlStructures(); });
    m_toolBar->addSeparator();
    QAction* collapse = addTool("tbMinimize", QT_TR_NOOP("Minimize/Maximize Main Form"),
                                QStyle::SP_TitleBarShadeButton, true);
    connect(collapse, &QAction::triggered, this, [this] { toggleMainPanel(false); });
    QAction* windows =
        addTool("tbSelectWindow", QT_TR_NOOP("Select Window"), QStyle::SP_TitleBarNormalButton, true);
    connect(windows, &QAction::triggered, this, &TfmMain::selectWindow);
    QAction* setupTool = addTool("tbSetup", QT_TR_NOOP("Setup"), QStyle::SP_ComputerIcon, true);
    connect(setupTool, &QAction::triggered, this, [this] { openSetup(true); });
    m_toolBar->addSeparator();
    QAction* exit = addTool("tbExit", QT_TR_NOOP("Exit"), QStyle::SP_DialogCloseButton, true);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // Minimize, Select Window, Setup, Exit and Connect stay out of this list, so they work without
    // a connection.
    m_connectionTools << workSheet << workSheetScript << version << editPL << script << errors << tables
                      << plsql;
}

// For the structure tools: their DDL commits what the main session or a worksheet on it holds.
std::function<bool()> TfmMain::mainSessionHoldsWork()
{
    // Only this is captured, so each call looks again at the session and at the worksheet windows
    // open at that moment.
    return [this] { return shell::openTransactions(*m_osOracle, transactionHolders()).any(); };
}

// A tool button that first offers the open windows of its kind (with "New") and opens a new one when
// there are none.
void TfmMain::connectChooser(QAction* tool, const QString& prefix, const std::function<void()>& creator)
{
    // tool, prefix and creator are copied into the lambda, so they remain valid after this
    // function returns.
    connect(tool, &QAction::triggered, this, [this, tool, prefix, creator] {
        QWidget* button = m_toolBar->widgetForAction(tool);
        // chooseWindow gets the button's left edge in this window's coordinates, or 0 when the
        // button cannot be found.
        const int left = button ? button->mapTo(this, QPoint(0, 0)).x() : 0;
        if (chooseWindow(prefix, left, creator))
            creator();
    });
}

// Modal without a nested event loop: the dialog deletes itself when closed.
void TfmMain::openSetup(bool autoSave)
{
    auto* dialog =
        new TFmSetup(*m_osOracle, m_state, m_texts, transactionHolders(), {y(), x()}, autoSave, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TFmSetup::minimizedMainChanged, this, [this](bool collapsed) {
        // The panel is toggled only when the state really differs, so a signal repeating the
        // current state does nothing.
        if (collapsed != isCollapsed())
            toggleMainPanel(collapsed);
    });
    connect(dialog, &TFmSetup::settingsApplied, this, [this](bool languageChanged) {
        // Settings without a language change need nothing redone here.
        if (!languageChanged)
            return;
        setLanguageTexts();
        m_mmRefreshTables->setVisible(!shell::isSlovenian(m_state.currLanguage));
        // While connected, the title comes from the session state; otherwise it is the plain title
        // with the PL/SQL version.
        setMainCaption(m_osOracle->isConnected()
                           ? shell::connectedTitle(m_state, m_texts.nizMain, m_multiUserMark)
                           : m_texts.nizMain + QStringLiteral("    ") + m_state.p_verzijaPLSQL);
    });
    dialog->open();
}

TfmScriptHooks TfmMain::scriptHooks()
{
    TfmScriptHooks h;
    h.openErrors = [this] { openErrorsWindow(); };
    h.largeRBCommand = [this] {
        // The script goes through the menu entry, so the same switch runs; the returned mark
        // changes only if the switch succeeded.
        m_mmActivateLargeRB->trigger();
        return m_mmActivateLargeRB->isChecked();
    };
    h.largeRBChecked = [this] { return m_mmActivateLargeRB->isChecked(); };
    return h;
}

void TfmMain::openScriptWindow()
{
    (new TfmScript(*m_osOracle, m_state, m_texts, scriptHooks(), {}, this))->show();
}

// The audit panel lives from its first opening to the end of the program; closing only hides it. From
// Oracle 19 on the audit server is a scheduler job.
void TfmMain::openAuditPanel()
{
    // Only the first opening picks the class and options; later openings reuse that panel,
    // whatever has changed since.
    if (!m_fmAudit) {
        TfmAudit::Options options;
        options.pendingWork = mainSessionHoldsWork();
        options.multiInstallation = m_mmMoreUsers && m_mmMoreUsers->isVisible();
        // A version that is not a number converts to 0 and selects the older panel.
        m_fmAudit = m_state.ORACLEVersion.toInt() > 18
                        ? new TfmAuditOra19(*m_osOracle, m_state, std::move(options), this)
                        : new TfmAudit(*m_osOracle, m_state, std::move(options), this);
    }
    m_fmAudit->show();
    m_fmAudit->raise();
    m_fmAudit->activateWindow();
}

// Like the audit panel, the lock panel is made once and hidden on close.
void TfmMain::openLockPanel()
{
    if (!m_fmLock) {
        TfmLock::Options options;
        options.pendingWork = mainSessionHoldsWork();
        // The same version rule as for the audit panel decides the class.
        m_fmLock = m_state.ORACLEVersion.toInt() > 18
                       ? new TfmLockOra19(*m_osOracle, m_state, std::move(options), this)
                       : new TfmLock(*m_osOracle, m_state, std::move(options), this);
    }
    m_fmLock->show();
    m_fmLock->raise();
    m_fmLock->activateWindow();
}

// The table-length and monitor panels open only over their tables; the check runs off the UI thread.
void TfmMain::openSmallJobPanel(jobs::SmallPanel panel)
{
    // Each opening gets its own SessionCalls, deleted on both paths once the answer arrives.
    auto* calls = new SessionCalls(*m_osOracle, this);
    calls->run(
        [this, panel, calls](db::Session& s) -> std::function<void()> {
            const QString refusal = jobs::smallPanelRefusal(s, panel);
            return [this, panel, calls, refusal] {
                calls->deleteLater();
                // A non-empty refusal is shown as an error and no panel is created.
                if (!refusal.isEmpty()) {
                    Messenger::current().error(this, refusal);
                    return;
                }
                SmallJobPanel::Options options;
                // The panel gets the callable, not a snapshot, so it checks for open work when
                // needed.
                options.pendingWork = mainSessionHoldsWork();
                SmallJobPanel* w = nullptr;
                switch (panel) {
                case jobs::SmallPanel::Cube:
                    w = new TfmKocka(*m_osOracle, m_state, std::move(options), this);
                    break;
                case jobs::SmallPanel::Analysis:
                    w = new TfmAly(*m_osOracle, m_state, std::move(options), this);
                    break;
                case jobs::SmallPanel::TableLengths:
                    w = new TFmDolTabel(*m_osOracle, m_state, std::move(options), this);
                    break;
                case jobs::SmallPanel::Monitor:
                    w = new TfmVexaMonitor(*m_osOracle, m_state, std::move(options), this);
                    break;
                }
                w->show();
            };
        },
        [this, calls](const QString& message) {
            // If the check itself fails, its message is shown and nothing opens.
            calls->deleteLater();
            Messenger::current().error(this, message);
        });
}

void TfmMain::openSqlPart()
{
    (new TfmSQLPart(*m_osOracle, m_state, nullptr, this))->show();
}

void TfmMain::openGrantWindow()
{
    (new TfmGrantAll(*m_osOracle, m_state, this))->show();
}

void TfmMain::openTableStructures()
{
    TfmTableStru::Hooks h;
    h.pendingWork = mainSessionHoldsWork();
    (new TfmTableStru(*m_osOracle, m_state, std::move(h), this))->show();
}

void TfmMain::openVersionWindow()
{
    (new TfmCheckVersion(*m_osOracle, m_state, nullptr, this))->show();
}

void TfmMain::openTableUtilWindow()
{
    (new TfmtableUtil(*m_osOracle, m_state, this))->show();
}

TfmErrors* TfmMain::openErrorsWindow()
{
    // The window is returned for callers that need it; the hooks in this file ignore it.
    auto* w = new TfmErrors(*m_osOracle, m_state, this);
    w->show();
    return w;
}

TfmEditPL* TfmMain::openEditPL()
{
    TfmEditPL::Hooks h;
    // With the session-loss hook, a loss the editor detects also resets the main window and offers
    // a logon.
    h.sessionInTransaction = [this] { return SessionInTransaction(); };
    h.mainSessionLost = [this] { mainSessionLost(); };
    h.openStatusOfObjects = [this] { openErrorsWindow(); };
    auto* w = new TfmEditPL(*m_osOracle, m_state, std::move(h), this);
    w->show();
    return w;
}

void TfmMain::openPlsqlStructures()
{
    (new TfmplSQLStru(
         *m_osOracle, m_state, [this] { return openEditPL(); }, this))
        ->show();
}

TfmWorkSheet* TfmMain::openWorkSheet()
{
    TfmWorkSheet::Hooks h;
    // A worksheet's connect dialog works on that worksheet's session and reports to the worksheet
    // window, not to this one.
    h.connectDialog = [this](db::Session& session, QWidget* window) {
        TfmConnect dialog(*this, window);
        dialog.doaOracle = &session;
        dialog.connForm = window;
        dialog.exec();
    };
    // Worksheets switch the large rollback segment through the menu entry, so its check mark stays
    // the single record of the state.
    h.switchLargeRB = [this] { m_mmActivateLargeRB->trigger(); };
    h.largeRBChecked = [this] { return m_mmActivateLargeRB->isChecked(); };
    h.mainSessionLost = [this] { mainSessionLost(); };
    // The counter is increased before use, so each new sheet gets a number one higher than the one
    // before.
    auto* sheet = new TfmWorkSheet(*m_osOracle, m_state, m_texts, ++m_state.workSheetStevec,
                                   Messenger::current(), std::move(h));
    sheet->show();
    return sheet;
}

void TfmMain::buildPicture()
{
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("pnPicture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedHeight(kPictureHeight);
    picture->setText(QStringLiteral("<span style='font-size:28pt; font-weight:600;'>VEXA_SQL</span>"
                                    "<br><span style='font-size:10pt;'>KALMIRA / Oracle</span>"));
    // A palette rather than a style sheet: a style sheet anywhere makes every widget's styling slower.
    QLinearGradient gradient(0, 0, 1, 1);
    // ObjectMode makes the 0 to 1 coordinates span the label, so the gradient runs corner to
    // corner at any size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(0x1f, 0x3b, 0x5a));
    gradient.setColorAt(1, QColor(0x3d, 0x6f, 0x99));
    QPalette palette = picture->palette();
    palette.setBrush(QPalette::Window, gradient);
    palette.setColor(QPalette::WindowText, QColor(0xf4, 0xf7, 0xfb));
    picture->setPalette(palette);
    // Without auto-fill the label would not paint the Window brush, and the gradient would not
    // show.
    picture->setAutoFillBackground(true);
    m_picture = picture;
    setCentralWidget(picture);
}

void TfmMain::retranslate()
{
    for (const Caption& c : m_captions) {
        // Captions are stored untranslated, so tr works from the source text whatever language was
        // active before.
        const QString text = tr(c.text);
        // The Connect button keeps its caption; every tool button shows its hint.
        if (!c.hint || c.action != m_tbConnect)
            c.action->setText(text);
        // Unbuilt actions show the not-available text as tooltip and status tip in place of the
        // plain hint.
        if (m_notBuilt.contains(c.action)) {
            c.action->setToolTip(notAvailableText(text));
            c.action->setStatusTip(notAvailableText(text));
        } else if (c.hint) {
            c.action->setToolTip(text);
        }
    }
}

QStringList TfmMain::availableTools() const
{
    QStringList tools;
    for (const Caption& c : m_captions) {
        // Skipped are tool hints, unbuilt actions, the menus themselves, hidden entries and Exit.
        if (c.hint || m_notBuilt.contains(c.action) || c.action->menu() || !c.action->isVisible() ||
            c.action == m_mmExit)
            continue;
        QString name = c.action->text().remove(QLatin1Char('&')).trimmed();
        // For an entry "&Tables" in the menu "Stru&ctures", the name becomes "Structures: Tables";
        // an entry of the menu bar has no QMenu among these objects and keeps its own name.
        for (QObject* o : c.action->associatedObjects()) {
            // Entries of the menu bar itself are listed by their own name.
            const auto* menu = qobject_cast<QMenu*>(o);
            if (menu && !menu->title().isEmpty())
                name = menu->title().remove(QLatin1Char('&')).trimmed() + QStringLiteral(": ") + name;
        }
        tools << name;
    }
    return tools;
}

void TfmMain::enableTools(bool connected)
{
    // An unbuilt action stays disabled even while connected.
    for (QAction* a : std::as_const(m_connectionTools))
        a->setEnabled(connected && !m_notBuilt.contains(a));
}

// ---- Main-window operations of the Utilities menu
// -------------------------------------------------------------

void TfmMain::mmActivateLargeRBClick()
{
    // The check mark goes in as the segment's current state.
    const shell::LargeRBResult r = shell::switchLargeRB(*m_osOracle, m_state.currLargeRBName,
                                                        m_mmActivateLargeRB->isChecked(), m_texts.nizErrorRB);
    // Nothing was attempted: no message is shown and the mark stays as it was.
    if (!r.performed)
        return;
    if (!r.ok) {
        Messenger::current().error(this, r.message);
        return;
    }
    // Only a successful switch moves the mark; the confirmation is skipped when declRunParam is
    // set.
    m_mmActivateLargeRB->setChecked(r.menuChecked);
    if (!m_state.declRunParam)
        Messenger::current().information(this, r.message);
}

void TfmMain::setRestrictedSession(const QString& mode)
{
    // Success is silent; only a failure shows a message.
    const shell::UtilResult r = shell::setRestrictedSession(*m_osOracle, mode);
    if (!r.ok)
        Messenger::current().error(this, r.message);
}

void TfmMain::listUnrestrictedSessionsToUser()
{
    const shell::SessionList list = shell::listUnrestrictedSessions(*m_osOracle);
    if (!list.ok) {
        Messenger::current().error(this, list.error);
        return;
    }
    Messenger::current().information(this, list.text);
}

// The validation window; its "&Repair" opens the repair window on the chosen table.
void TfmMain::openValidationWindow()
{
    (new TfmValiStru(*m_osOracle, m_state, mainSessionHoldsWork(), this, nullptr,
                     [this](const QString& owner, const QString& table) { openRepairWindow(owner, table); }))
        ->show();
}

void TfmMain::openRepairWindow(const QString& owner, const QString& table)
{
    auto* w = new TfmRepairTable(*m_osOracle, m_state, mainSessionHoldsWork(), this);
    w->setTable(owner, table);
    w->show();
}

} // namespace vexa::ui
