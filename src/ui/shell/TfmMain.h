#pragma once

#include "core/batch/BatchRunner.h"
#include "core/batch/MoreInstallations.h"
#include "core/db/Backend.h"
#include "core/db/Session.h"
#include "core/jobs/SmallJobControl.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "core/shell/Transactions.h"

#include <QMainWindow>
#include <QSet>
#include <QStyle>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace vexa::ui {

class GuiBatchHost;
class SessionWorker;
class TfmAudit;
class TfmLock;
class TfmEditPL;
class TfmWorkSheet;
class TfmErrors;
struct TfmScriptHooks;

// The main window: the program itself. It reads MONITOR.INI, owns the main session and the shared state that
// every tool window reads, and opens the tool windows from its menus and tool bar.
class TfmMain : public QMainWindow {
    Q_OBJECT

public:
    struct StartOptions {
        QString settingsFile;                 // empty: MONITOR.INI beside the program file
        QString programDir;                   // empty: the folder of the program file
        QStringList arguments;                // the command-line parameters (without the program name)
        std::unique_ptr<db::Backend> backend; // null: from the backend provider
    };

    explicit TfmMain(QWidget* parent = nullptr);
    explicit TfmMain(StartOptions options, QWidget* parent = nullptr);
    ~TfmMain() override;

    shell::AppState& state() { return m_state; }
    const shell::SharedTexts& texts() const { return m_texts; }
    db::Session& osOracle() { return *m_osOracle; }
    const shell::StartupResult& startup() const { return m_startup; }

    // The logon sequence of the main session, with everything that follows a successful logon.
    void tbConnectClick();
    // The Connect menu entry: the logon without the remembered password.
    void mmConnectClick();
    void mmDisconnectClick();
    // A window found the main session lost under its call: shows the window disconnected, offers the logon.
    void mainSessionLost();
    void enableTools(bool connected);
    // The built entries of the menus, "Menu: Entry" (the about box lists them).
    QStringList availableTools() const;
    void toggleMainPanel(bool force);
    bool isCollapsed() const;
    // Offers the open windows whose object name begins with `prefix` in a pop-up placed under the pressed
    // button; true when there is none, and the caller then creates a new one. The pop-up's "New" runs
    // `creator`.
    bool chooseWindow(const QString& prefix, int buttonLeft, const std::function<void()>& creator);
    // The pop-up of every open window but this one; nothing when there is none.
    void selectWindow();
    QMenu* windowPopup() const { return m_pmWindows; }
    QMenu* oraclePopup() const { return m_pmOracle; }
    bool SessionInTransaction();
    // The open windows that may hold uncommitted work on their sessions.
    std::vector<shell::TransactionHolder*> transactionHolders() const;
    std::function<bool()> mainSessionHoldsWork();
    void openValidationWindow();
    void openRepairWindow(const QString& owner, const QString& table);
    void openTableStructures();
    void openAuditPanel();
    void openLockPanel();
    void openSmallJobPanel(jobs::SmallPanel panel);
    // Before `session` ends: asks once about what it and `holders` hold open; Yes commits, No rolls back.
    // False, after saying which failed, when ending them did not work: the session must then stay.
    bool endOpenTransactions(QWidget* parent, db::Session& session,
                             const std::vector<shell::TransactionHolder*>& holders);

    // Asked of the logon that follows: save the login data afterwards (the saved logins set it).
    void requestSaveLoginData() { m_saveLoginDataRequest = true; }

    // Sets the main window's title; a replay is always marked so it is never taken for a real database.
    void setMainCaption(const QString& caption);
    // A one-second timer whose tick closes the main window: how a clean batch run ends the program.
    QTimer* closeTimer() const { return m_tiClose; }

    // Closes the main window and with it the program; what Exit of the main logon does, and the failed
    // dictionary check.
    void endProgram();
    bool programEnding() const { return m_ending; }

    QMenu* connectMenu() const { return m_mmConnectSetup; }
    QAction* exitAction() const { return m_mmExit; }
    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* picturePanel() const { return m_picture; }

    // Whether an entry opens a window that exists; those that do not stay disabled whatever the connection.
    bool isAvailable(const QAction* action) const { return !m_notBuilt.contains(action); }

    // The batch run of this start, once it has run.
    const std::optional<batch::BatchResult>& batchResult() const { return m_batchResult; }
    const std::optional<batch::MoreInstallationsResult>& installationsResult() const
    {
        return m_installationsResult;
    }
    bool batchRunning() const { return m_batchRunning; }

Q_SIGNALS:
    // The main window has closed: the program ends.
    void programEnded();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // The batch drives the windows the way the menus do.
    friend class GuiBatchHost;

    // One entry of the window list; choosing it brings that window up.
    void addWindowAction(QWidget* w);
    static constexpr int kPictureHeight = 150;

    void FormCreate(const QStringList& arguments);
    void FormActivate();
    void FormClose();
    void setLanguageTexts();
    void buildMenus();
    void retranslate();
    void buildToolBar();
    void buildPicture();
    // A menu entry with its English caption; `built` false leaves it disabled with a hint saying so.
    QAction* addEntry(QMenu* menu, const char* objectName, const char* caption, bool built);
    QMenu* addMenu(const char* objectName, const char* caption);
    QAction* addTool(const char* objectName, const char* hint, QStyle::StandardPixmap icon, bool built);
    void markNotBuilt(QAction* action);
    void setOraclePopupLines();
    void checkMultiInstallation();
    // The batch runner starts here after the first logon of a start with parameters. It runs on
    // m_batchWorker and returns at once; batchFinished takes over its state and result on the UI thread.
    void runBatch();
    void batchFinished(const shell::AppState& state, const batch::BatchResult& result);
    void installationsFinished(const shell::AppState& state, const batch::MoreInstallationsResult& result);
    // najdiglavnegaUserja: the installation of the logged-on user becomes the one worked on.
    void findMainInstallation();
    void connectChooser(QAction* tool, const QString& prefix, const std::function<void()>& creator);
    TfmScriptHooks scriptHooks();
    void openScriptWindow();
    void openSqlPart();
    TfmErrors* openErrorsWindow();
    void openGrantWindow();
    void openTableUtilWindow();
    void openVersionWindow();
    TfmEditPL* openEditPL();
    void openPlsqlStructures();
    void openSetup(bool autoSave);
    TfmWorkSheet* openWorkSheet();
    void closeToolWindows();
    bool askAboutOpenTransaction() { return endOpenTransactions(this, *m_osOracle, transactionHolders()); }
    bool runLogonDialog(bool automatic, bool saveLoginData);
    QString replayMark() const;
    void mmActivateLargeRBClick();
    void setRestrictedSession(const QString& mode);
    void listUnrestrictedSessionsToUser();

    shell::AppState m_state;
    shell::SharedTexts m_texts;
    shell::StartupResult m_startup;
    std::unique_ptr<db::Session> m_osOracle;
    QString m_programFile;
    QString m_multiUserMark;

    QMenu* m_mmConnectSetup = nullptr;
    QMenu* m_mmWorkSheet = nullptr;
    QMenu* m_mmVersion = nullptr;
    QMenu* m_mmStructures = nullptr;
    QMenu* m_mmUtilities = nullptr;
    QMenu* m_mmSystemJobs = nullptr;
    QAction* m_mmConnect = nullptr;
    QAction* m_mmDisconnect = nullptr;
    QAction* m_mmEditPL = nullptr;
    QAction* m_mmExecuteScript = nullptr;
    QAction* m_mmErrors = nullptr;
    QAction* m_mmActivateLargeRB = nullptr;
    QAction* m_mmSystemParams = nullptr;
    QAction* m_mmRefreshTables = nullptr;
    QAction* m_mmMoreUsers = nullptr;
    TfmAudit* m_fmAudit = nullptr; // made once, hidden on close
    TfmLock* m_fmLock = nullptr;   // made once, hidden on close
    QAction* m_mmMoreUsersSeparator = nullptr;
    QAction* m_mmCube = nullptr;
    QAction* m_mmAnalyze = nullptr;
    QAction* m_mmExit = nullptr;

    QToolBar* m_toolBar = nullptr;
    QAction* m_tbConnect = nullptr;
    QToolButton* m_tbConnectButton = nullptr;
    QList<QAction*> m_connectionTools; // enabled while connected (when their window exists)
    QSet<const QAction*> m_notBuilt;
    struct Caption {
        QAction* action;
        const char* text; // the caption, or for tool buttons the hint
        bool hint;
    };
    std::vector<Caption> m_captions;

    QWidget* m_picture = nullptr;
    QMenu* m_pmWindows = nullptr;
    QMenu* m_pmOracle = nullptr;
    QAction* m_pmVersion = nullptr;
    QAction* m_pmServer = nullptr;
    QAction* m_pmUser = nullptr;
    QTimer* m_tiClose = nullptr;

    int m_fullHeight = 0;
    int m_pictureHeight = 0;
    bool m_inLogon = false;
    bool m_batchRunning = false;
    int m_batchUserIndex = -1;              // currUserIndex before the run, which the runner clears
    SessionWorker* m_batchWorker = nullptr; // the batch run's worker on the main session
    batch::BatchOptions m_batchOptions;
    std::optional<batch::BatchResult> m_batchResult;
    std::optional<batch::MoreInstallationsResult> m_installationsResult;
    bool m_saveLoginDataRequest = false;
    bool m_activationQueued = false;
    bool m_ending = false;
    bool m_closed = false;
};

} // namespace vexa::ui
