#pragma once

#include "core/common/TextCodec.h"
#include "core/scripts/AutomaticRun.h"
#include "core/scripts/ScriptMaintenance.h"
#include "core/scripts/ScriptRunner.h"
#include "core/shell/Texts.h"
#include "ui/common/SessionWorker.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class SessionCalls;
class Messenger;
class ResultModel;
class ScriptDeletePage;
class ScriptSearchPage;
class ScriptStatisticsPage;
class TThemedDBGrid;

// What the window needs of its host; each hook may stay empty.
struct TfmScriptHooks {
    // "Errors": opens the errors window.
    std::function<void()> openErrors;
    // "Large RB ONLINE": runs the main window's command of that name and returns its checked state.
    std::function<bool()> largeRBCommand;
    // The checked state of that command now (the button shows it on every activation).
    std::function<bool()> largeRBChecked;
    // The break dialog of "Mess"; unset: the shared message dialog with a single Yes button.
    std::function<void(QWidget* parent, const QString& text)> errorDialog;
    // The file-open dialog; unset: QFileDialog. Returns the chosen file, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& initialDir)> chooseFile;
};

struct TfmScriptOptions {
    // Several installations share this instance: lists are restricted to the connected user's rows.
    // Unset: taken from the marker file of such instances in the current folder.
    std::optional<bool> ownerMode;
    // Null: Messenger::current().
    Messenger* messenger = nullptr;
};

// The script window: loads script files into the repository VEXA_UTIL.VEXA_EXS, shows the stored
// statements of a script and runs them one by one on the main session, on a worker thread so that the window
// stays responsive and Stop is heard. The batch drives the same window in automatic mode.
class TfmScript : public QWidget {
    Q_OBJECT

public:
    using Hooks = TfmScriptHooks;
    using Options = TfmScriptOptions;

    // The pages, switched only by the tool bar. Later pages plug into pages() under these indexes.
    enum class Page { Empty = 0, File, Statements, DeleteScripts, Search, Statistics };

    TfmScript(db::Session& session, shell::AppState& state, const shell::SharedTexts& texts, Hooks hooks = {},
              Options options = {}, QWidget* parent = nullptr);
    ~TfmScript() override;

    // What the batch's SCRIPT command did, handed over when its window has gone.
    using AutomaticEnd = std::function<void(const scripts::AutomaticRunResult&)>;
    // The batch's SCRIPT command: shows a modal window in automatic mode for `scriptName` in `scriptDir`
    // and returns at once. The run goes on the window's worker; `finished` runs on the UI thread when the
    // window has been destroyed (it closes itself after a clean run and stays open for the operator after
    // a failure), with what the command did (also in state.pExecuteScriptNapaka, true: failed). A window
    // destroyed before its run ended (its parent went) reports a failed run. `state` and `session` must
    // outlive the window; the window frees itself on close.
    static TfmScript* openAutomatic(db::Session& session, shell::AppState& state,
                                    const shell::SharedTexts& texts, Hooks hooks, const QString& scriptName,
                                    const QString& scriptDir, QWidget* parent, AutomaticEnd finished);

    // Step 1 of the automatic mode without showing: the file page with the script's name and folder, and
    // p_auto set. The work starts once, when the window is first shown.
    void setAutomatic(const QString& scriptName, const QString& scriptDir);
    bool p_auto() const { return m_pAuto; }
    // The last run of all statements stopped on an error (cleared at every activation).
    bool p_napaka() const { return m_pNapaka; }
    bool p_owner() const { return m_pOwner; }
    bool p_scriptDateOwner() const { return m_pScriptDateOwner; }
    // A run or a single statement is executing on the worker.
    bool isRunning() const;
    const QString& currFile() const { return m_currFile; }

    void showPage(Page page);
    Page page() const;
    QStackedWidget* pages() const { return m_pages; }

    // Operations other windows use.
    // Stores the text of the file page as a script; false when it stored nothing or stopped on a failure.
    bool shraniVTabelo();
    // Refills the script list.
    void postaviSkripte();
    // Shows the statement of the grid's current row in the statement editor.
    void napolniSkriptoIzTabele();
    // Enables or disables the execute controls together.
    void enDisButtons(bool enable);

    // Controls, for the host and for tests.
    QToolBar* toolBar() const { return m_toolBar; }
    QToolButton* tbOpenF() const { return m_tbOpenF; }
    QToolButton* tbRun() const { return m_tbRun; }
    QToolButton* tbDeleteMore() const { return m_tbDeleteMore; }
    QToolButton* tbSearch() const { return m_tbSearch; }
    QToolButton* tbStat() const { return m_tbStat; }
    QToolButton* tbErrors() const { return m_tbErrors; }
    QToolButton* tbLargeRB() const { return m_tbLargeRB; }
    QToolButton* tbExit() const { return m_tbExit; }
    QLabel* lbLargeRB() const { return m_lbLargeRBState; }
    QLabel* lbLastVer() const { return m_lbLastVerValue; }
    QFrame* pnHead() const { return m_pnHead; }
    QComboBox* cbAllScripts() const { return m_cbAllScripts; }
    QLineEdit* edError() const { return m_edError; }
    QLineEdit* edFilter() const { return m_edFilter; }
    QComboBox* cbShowType() const { return m_cbShowType; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QLineEdit* edName() const { return m_edName; }
    QLineEdit* edDir() const { return m_edDir; }
    QPushButton* btOpenFile() const { return m_btOpenFile; }
    QPlainTextEdit* meFile() const { return m_meFile; }
    QPushButton* btScriptPut() const { return m_btScriptPut; }
    QPushButton* btSaveScript() const { return m_btSaveScript; }
    TThemedDBGrid* dbgSkripte() const { return m_dbgSkripte; }
    ResultModel* skripteModel() const { return m_model; }
    QPlainTextEdit* meLong() const { return m_meLong; }
    QPlainTextEdit* meErr() const { return m_meErr; }
    QFrame* pnProgress() const { return m_pnProgress; }
    QLabel* lbCurrent() const { return m_lbCurrent; }
    QLabel* lbScriptNumber() const { return m_lbScriptNumber; }
    QLabel* lbErrors() const { return m_lbErrors; }
    QLabel* lbToExecute() const { return m_lbToExecute; }
    QPlainTextEdit* meRunning() const { return m_meRunning; }
    QCheckBox* cbBreakOnError() const { return m_cbBreakOnError; }
    QCheckBox* cbThread() const { return m_cbThread; }
    QCheckBox* cbMess() const { return m_cbMess; }
    QPushButton* btStop() const { return m_btStop; }
    QToolButton* spExecAll() const { return m_spExecAll; }
    QToolButton* spExecOne() const { return m_spExecOne; }
    QPushButton* btCommit() const { return m_btCommit; }
    QPushButton* btRollback() const { return m_btRollback; }
    QTimer* tiClose() const { return m_tiClose; }
    QComboBox* cbFltType() const { return m_cbFltType; }
    QToolButton* spFltScript() const { return m_spFltScript; }
    QToolButton* spDelete() const { return m_spDelete; }
    QToolButton* spDeleteAll() const { return m_spDeleteAll; }
    QToolButton* sbNeizvedeno() const { return m_sbNeizvedeno; }
    ScriptDeletePage* deletePage() const { return m_deletePage; }
    ScriptSearchPage* searchPage() const { return m_searchPage; }
    ScriptStatisticsPage* statisticsPage() const { return m_statisticsPage; }
    // The window's own repository calls (list filter, status changes, deletes, statement writes).
    SessionCalls* maintenanceCalls() const { return m_calls; }

Q_SIGNALS:
    // A run of all statements or of the current statement has ended and the window shows its outcome.
    void executionFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction (TfmScript.cpp).
    void buildToolBar();
    void buildHead();
    QWidget* buildFilePage();
    QWidget* buildStatementsPage();
    void setLanguageTexts();
    void connectControls();
    void readLargeRBState();
    void updateLastVersion();

    // Files, list and display (TfmScript.cpp).
    void tbOpenFClick();
    bool readScriptFile(const QString& path);
    void btScriptPutClick();
    // "Put into Table"; false when nothing could be stored or the load stopped on a failure.
    bool putIntoTable();
    void btSaveScriptClick();
    void tbRunClick();
    void cbAllScriptsClick();
    // The list's script on the statements page; `keepType`: the type box keeps the item chosen for it.
    void chooseScript(bool keepType);
    void btRefreshClick();
    // Reads the statement list off the UI thread; `then` runs on the UI thread once the list shows its new
    // rows, or once the failure has been shown.
    void refreshStatements(std::function<void()> then);
    void showStatements(std::shared_ptr<db::Query> query);
    void cbShowTypeChange();
    void btCommitClick();
    void btRollbackClick();
    void tbLargeRBClick();
    void updateTransactionButtons();
    void setListLayout(bool list);
    scripts::RunFilters currentFilters() const;
    QString connectedOwner() const;
    // The stored row at a grid row; an empty name when there is none.
    scripts::StoredStatement statementAt(int row) const;
    int currentRow() const;
    void FormActivate();

    // Search, statistics and the delete page (TfmScriptMaintenance.cpp).
    void buildMaintenancePages();
    void tbSearchClick();
    void tbStatClick();
    void tbDeleteMoreClick();
    // The statements page on `scriptName` with all statuses, standing on statement `counter`.
    void showFoundStatement(const QString& scriptName, int counter);
    // The statements page on `scriptName`; `typeIndex` >= 0 chooses the type box item first.
    void showScriptOfStatistics(const QString& scriptName, int typeIndex);

    // Status changes, deletions and the statement editor (TfmScriptMaintenance.cpp).
    void spFltScriptClick();
    // The list filter; `typeIndex` >= 0 is the type box item chosen for the script it finds, kept over
    // the filter's own type.
    void runScriptFilter(int typeIndex);
    void spDeleteClick();
    void sbNeizvedenoClick();
    void spDeleteAllClick();
    // The Delete key in the script list: the selected script, deleted for good after the question.
    void cbAllScriptsKeyDown();
    void cbAllScriptsPopupDelete();
    void meLongEnter();
    void meLongExit();
    // Writes a changed text of the statement being edited and ends the edit; true when it wrote it.
    // `then` runs once the write went through.
    bool storeEditedStatement(std::function<void()> then = {});
    scripts::MaintenanceScope maintenanceScope() const;
    // Shows a failed change and reports whether it went through.
    bool changed(const scripts::MaintenanceResult& result);
    // Runs `change` off the UI thread; its result goes through changed(), then `then` runs when it went
    // through (`always`: whatever the result).
    void runChange(std::function<scripts::MaintenanceResult(db::Session&)> change, std::function<void()> then,
                   bool always = false);

    // Execution (TfmScriptRun.cpp).
    void spExecAllScriptClick();
    void spExecOneClick();
    void btStopClick();
    scripts::RunOptions runOptions() const;
    void startWorker(SessionWorker::Job job);
    void runFinished(const scripts::RunResult& result);
    void execOneFinished(const scripts::StatementOutcome& outcome, int row);
    void beginRunLayout();
    scripts::RunProgress runProgress(SessionWorker::Call& call);
    void startAutomatic();
    void automaticFinished(const scripts::AutomaticRunResult& result);
    QString resumeQuestion(const scripts::StoredCounts& counts) const;
    // The statement that stopped the run and the server's message about it.
    void showBreakDialog(const QString& statement, const QString& serverMessage);
    // Makes the row of statement `counter` the current one, when the list shows it.
    void showStatement(int counter);
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    shell::SharedTexts m_texts;
    Hooks m_hooks;
    Messenger* m_messenger = nullptr;

    // Window state.
    QString m_currFile;
    common::TextEncoding m_fileEncoding = common::TextEncoding::Utf8;
    bool m_pOwner = false;
    bool m_pScriptDateOwner = false;
    QString m_zadnjaSkripta;
    QString m_pZadVnosFilterSkripta;
    bool m_pAuto = false;
    bool m_autoStarted = false;
    std::shared_ptr<scripts::AutomaticRunResult> m_automaticResult;
    bool m_pNapaka = false;
    // Runs the statements off the UI thread; Stop is its break, which the run takes between statements.
    SessionWorker* m_worker = nullptr;

    // Texts.
    QString m_nizActScript;
    QString m_nizSkrPrazna;
    QString m_nizRec;
    QString m_nizAll;
    QString m_nizNoFile;
    QString m_nizUspesno;
    QString m_nizNeuspesno;
    QString m_nizEnaUspesno;
    QString m_nizEnaNeUspesno;

    std::shared_ptr<db::Query> m_quSkripte;
    ResultModel* m_model = nullptr;

    QToolBar* m_toolBar = nullptr;
    QToolButton* m_tbOpenF = nullptr;
    QToolButton* m_tbRun = nullptr;
    QToolButton* m_tbDeleteMore = nullptr;
    QToolButton* m_tbSearch = nullptr;
    QToolButton* m_tbStat = nullptr;
    QToolButton* m_tbErrors = nullptr;
    QToolButton* m_tbLargeRB = nullptr;
    QToolButton* m_tbExit = nullptr;
    QLabel* m_lbLargeRB = nullptr;
    QLabel* m_lbLargeRBState = nullptr;
    QLabel* m_lbLastVer = nullptr;
    QLabel* m_lbLastVerValue = nullptr;

    QFrame* m_pnHead = nullptr;
    QLabel* m_lbActiveScript = nullptr;
    QComboBox* m_cbAllScripts = nullptr;
    QLabel* m_lbError = nullptr;
    QLineEdit* m_edError = nullptr;
    QLabel* m_lbFilter = nullptr;
    QLineEdit* m_edFilter = nullptr;
    QLabel* m_lbType = nullptr;
    QComboBox* m_cbShowType = nullptr;
    QPushButton* m_btRefresh = nullptr;

    QStackedWidget* m_pages = nullptr;

    QLabel* m_lbName = nullptr;
    QLineEdit* m_edName = nullptr;
    QLabel* m_lbDir = nullptr;
    QLineEdit* m_edDir = nullptr;
    QPushButton* m_btOpenFile = nullptr;
    QPlainTextEdit* m_meFile = nullptr;
    QPushButton* m_btScriptPut = nullptr;
    QPushButton* m_btSaveScript = nullptr;

    QToolButton* m_spExecOne = nullptr;
    QToolButton* m_spExecAll = nullptr;
    QPushButton* m_btStop = nullptr;
    QCheckBox* m_cbBreakOnError = nullptr;
    QCheckBox* m_cbThread = nullptr;
    QCheckBox* m_cbMess = nullptr;
    QPushButton* m_btCommit = nullptr;
    QPushButton* m_btRollback = nullptr;
    QSplitter* m_spList = nullptr;
    TThemedDBGrid* m_dbgSkripte = nullptr;
    QPlainTextEdit* m_meLong = nullptr;
    QPlainTextEdit* m_meErr = nullptr;
    QFrame* m_pnProgress = nullptr;
    QLabel* m_lbCurrentCaption = nullptr;
    QLabel* m_lbCurrent = nullptr;
    QLabel* m_lbScriptNumberCaption = nullptr;
    QLabel* m_lbScriptNumber = nullptr;
    QLabel* m_lbErrorsCaption = nullptr;
    QLabel* m_lbErrors = nullptr;
    QLabel* m_lbToExecuteCaption = nullptr;
    QLabel* m_lbToExecute = nullptr;
    QPlainTextEdit* m_meRunning = nullptr;

    QTimer* m_tiClose = nullptr;

    QComboBox* m_cbFltType = nullptr;
    QToolButton* m_spFltScript = nullptr;
    QToolButton* m_spDelete = nullptr;
    QToolButton* m_spDeleteAll = nullptr;
    QToolButton* m_sbNeizvedeno = nullptr;
    // The statement editor: the text when it was entered and the row it belongs to.
    QString m_tekocaScr;
    QString m_tekocaRowId;
    int m_tekocaCounter = 0;

    SessionCalls* m_calls = nullptr;
    ScriptDeletePage* m_deletePage = nullptr;
    ScriptSearchPage* m_searchPage = nullptr;
    ScriptStatisticsPage* m_statisticsPage = nullptr;
};

} // namespace vexa::ui
