#pragma once

#include "core/db/Backend.h"
#include "core/db/Value.h"
#include "core/shell/Texts.h"
#include "core/shell/Transactions.h"
#include "core/worksheet/History.h"
#include "core/worksheet/QueryByExample.h"
#include "core/worksheet/Worksheet.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QStackedWidget;
class QTimer;
class QToolButton;
class QPushButton;

namespace vexa::db {
class Session;
class Statement;
class Query;
} // namespace vexa::db

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class EditableResultModel;
class QueryByExamplePanel;
class Messenger;
class ResultModel;
class TfmGetPict;
class EditorMacros;
class TSqlEditor;
class TThemedDBGrid;
class WorkSheetHistoryPage;
class CallBuilderPage;
class SelectBuilderPage;
class BuilderHelpPage;
class SessionWorker;

// The free SQL window: one statement (a query, DML, DDL, a PL/SQL block or a describe) typed into the editor
// runs on a worker thread while the window stays responsive; the result goes to the grid or the output text,
// a failure to the error text with a marker under the failing word. Runs on the main session unless the user
// logs the window on to its own.
class TfmWorkSheet : public QMainWindow, public shell::TransactionHolder {
    Q_OBJECT

public:
    // The pages of the page control, in its order; the tabs are never shown.
    enum Page { Grid, Output, Error, Explain, Statistics, History, Help, BuilderSelect, BuilderProc };

    // What the window needs from the program beyond the main session and its state.
    struct Hooks {
        // The logon dialog for the window's own session, with the window as the calling form.
        std::function<void(db::Session& session, QWidget* window)> connectDialog;
        // The main window's large-rollback-segment switch and its check mark.
        std::function<void()> switchLargeRB;
        std::function<bool()> largeRBChecked;
        // Backend of the window's own session; null: the program's backend provider.
        std::function<std::unique_ptr<db::Backend>()> privateBackend;
        // A file name for Open / Save As (empty: cancelled); null: the file dialogs.
        std::function<QString(bool save, const QString& dir)> fileName;
        // Local time in milliseconds, for the macro keys; null: the steady clock.
        std::function<qint64()> clock;
        // Shows the large-value viewer; null: modally. The viewer frees itself when it closes.
        std::function<void(TfmGetPict& viewer)> showViewer;
        // The main session was lost under a statement of this window (already told to the user).
        std::function<void()> mainSessionLost;
        // The file the viewer loads (empty: cancelled); null: a file dialog.
        std::function<QString(QWidget* parent, const QString& filter)> viewerFileName;
    };

    // `number` comes from the main window's worksheet counter and names the window "WorkSheet_<number>".
    TfmWorkSheet(db::Session& mainSession, shell::AppState& state, const shell::SharedTexts& texts,
                 int number, Messenger& messenger, Hooks hooks = {}, QWidget* parent = nullptr);
    ~TfmWorkSheet() override;

    // shell::TransactionHolder: the main window asks every worksheet before its session ends.
    bool jeVTransakciji(const QString& ime) override;
    void endTransaction(bool commit) override;
    QString holderName() const override { return windowTitle(); }

    // Public state other windows read.
    int WorkStevec = 0;
    QString sCaption;
    QString sUserCaption;
    QString ORACLEVersion;
    int ORACLESid = -1;
    QString currentFile;
    QString zadnjiEkran;

    db::Session& currDataBase() const { return *m_currDataBase; }
    db::Session* tmpDataBase() const { return m_tmpDataBase.get(); }
    bool isRunning() const;
    // What one run owns (TfmWorkSheetRun.cpp).
    struct RunJob;

    // Controls, for the program's other parts and for tests.
    TSqlEditor* meWork() const { return m_meWork; }
    TSqlEditor* meOutput() const { return m_meOutput; }
    TSqlEditor* meError() const { return m_meError; }
    TThemedDBGrid* dbgWork() const { return m_dbgWork; }
    ResultModel* resultModel() const;
    EditableResultModel* editModel() const { return m_model; }
    QWidget* dbNavigator() const { return m_dbNavigator; }
    QStackedWidget* pcWork() const { return m_pcWork; }
    QWidget* page(Page p) const;
    QToolButton* spExe() const { return m_spExe; }
    QPushButton* btCommit() const { return m_btCommit; }
    QPushButton* btRollback() const { return m_btRollback; }
    QLabel* lbCas() const { return m_lbCas; }
    QLabel* statisticsValue(int i) const { return m_statValues[i]; }
    QMenu* pmWorkMacros() const;
    QWidget* pnExecute() const { return m_pnExecute; }
    QAction* action(const QString& objectName) const;

    // Execute: pressing spExe, or the execute keys (which set pTipkaF9).
    void spExeClick();
    void execute();
    // Break of this window's running statement; nothing when none runs.
    void breakStatement();
    void btCommitClick();
    void btRollbackClick();
    void mmConnectClick();
    void mmDisconnectClick();
    void mmOpenClick();
    void mmSaveClick();
    void mmSaveAsClick();
    void btClearClick();
    void mmConvertStringClick();
    void showPage(Page p);

    // The statement history: the ring in memory and its copy in the history table.
    void historyPrevious();
    void historyNext();
    const worksheet::HistoryRing& historyRing() const { return m_history; }
    void loadHistory();
    void mmHistoryClick();
    void btSaveHistoryClick();
    TThemedDBGrid* dbgHistory() const;
    ResultModel* historyModel() const;
    QLineEdit* edHistOwner() const;

    // Explain plan of the editor text.
    void btExplainClick();
    TSqlEditor* meExplain() const { return m_meExplain; }

    // The result: live form of the query, its copy into the output text, the memo and the viewer.
    void btLiveClick();
    void btConvertResultsClick();
    void toggleMemo(int column);
    void dbgWorkDblClick(const QModelIndex& index);
    QPlainTextEdit* dbMemo() const { return m_dbMemo; }
    int memoColumn() const { return m_memoColumn; }
    // The navigator of an editable result: a new row, delete, edit the cell, read the row again.
    void nvInsertClick();
    void nvDeleteClick();
    void nvEditClick();
    void nvRefreshClick();
    bool editableResult() const;

    // Query by example (Setup menu): criteria typed under the result's columns run the same query again
    // restricted to the rows that match. Enter-QBE shows the criteria row in place of the grid (again: back
    // to the grid); Execute-QBE runs the query with the criteria, from the row or from the grid.
    void mmQbeToggled(bool on);
    void nvEnterQbeClick();
    void nvExecuteQbeClick();
    bool qbeEntering() const;
    QStringList qbeCriteria() const;
    QTableView* dbgQbe() const;
    QStandardItemModel* qbeModel() const;
    // What restricts the result shown; hidden when the result is the whole query.
    QLabel* lbQbe() const { return m_lbQbe; }

    // The statement builders and the help page (Utilities menu, Help).
    CallBuilderPage* callBuilder() const { return m_callBuilder; }
    SelectBuilderPage* selectBuilder() const { return m_selectBuilder; }
    BuilderHelpPage* helpPage() const { return m_helpPage; }
    void mmFuncParamsClick();

    // Reads a file into the editor (the rules of Open) / writes `text` to `path`; false with a message shown.
    bool loadFile(const QString& path);
    bool saveText(const QString& path, bool outputText);

    // The navigator: four buttons, six with the two of query by example.
    static constexpr int kNavigatorButtonWidth = 26;
    static constexpr int kNavigatorWidth = 4 * kNavigatorButtonWidth;
    static constexpr int kNavigatorQbeWidth = 6 * kNavigatorButtonWidth;

    // Milliseconds the close waits for a broken statement to end before leaving its thread behind.
    static constexpr int kCloseWaitMs = 10000;

Q_SIGNALS:
    // A statement has completed and the window shows its result (for tests and the history).
    void statementCompleted(bool failed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void setLanguageTexts();
    void keepExecuteBarReadable();
    void createWindow();
    void installKeyFilters(QWidget* root);
    QAction* addAction(QMenu* menu, const char* objectName, bool checkable = false);
    bool handleKeyPress(QObject* watched, QKeyEvent* event);
    bool handleKeyRelease(QObject* watched, QKeyEvent* event);
    void setTransactionButtons(bool enabled);
    void refreshTransactionButtons();
    void setCaptionWithFile();
    void fillMacroPopup();
    void enableOutputCapture();
    void releaseExecute();

    // Running (TfmWorkSheetRun.cpp).
    // Starts m_class on the session (after the editor text, or a query by example, made it).
    void startRun();
    void startWorker(bool gridWay);
    void deloKoncano(RunJob& job, db::Session& session);
    void completeQuery(const worksheet::RunOutcome& outcome);
    void completeNonQuery(const worksheet::RunOutcome& outcome);
    void showError(const worksheet::RunOutcome& outcome);
    void afterStatement();
    void readOutputLines(bool toError);
    std::optional<worksheet::SessionIo> readCounters();
    // Tells the user once and switches the statistics off; the counters then read as zeros.
    worksheet::SessionIo statisticsFailed();
    void tiTimerTick();
    void showElapsed(bool final);
    // Breaks the running statement and waits for its worker, at most `waitMs`; true when it ended.
    bool stopRunning(int waitMs);
    void appendOutput(const QStringList& lines);
    // Sends the break again while this window's call holds the session (a break that came before the call
    // reached the server would be lost).
    void repeatBreak();

    // Results and history (TfmWorkSheetResults.cpp, TfmWorkSheetHistory.cpp).
    QWidget* buildGridPage();
    void storeHistory();
    void enableHistoryBrowse(bool on);
    void closeWindowDatasets();
    void updateMemo();
    void makeResultEditable();
    void updateNavigator();
    // Writes the result's pending changes with a commit; false (changes kept, message shown) on failure.
    bool applyResultEdits();
    void revertResultEdits();
    // Pending changes of the result before a new result replaces it: written or dropped as the user answers;
    // false when they are still there (nothing may run).
    bool settlePendingEdits();
    // A dictionary read of the builder pages on the current session, through the statement's worker; false
    // when a statement holds it.
    bool runBuilderRead(std::function<std::function<void()>(db::Session&)> work,
                        std::function<void(const QString&)> failed);

    // Query by example (TfmWorkSheetQbe.cpp).
    QWidget* buildQbeView(QWidget* parent);
    void leaveQbeEntry();
    // The result just shown is the base of query by example / a statement that is no query ran.
    void rememberQbeBase();
    void forgetQbeBase();
    // Describes what restricts the result shown (nothing: the label hides).
    void showQbeState(const QStringList& conditions);
    // Changes of the result or an open transaction wait for an answer.
    bool hasOpenWork();
    // Commit (the result's changes first) or rollback; false when the changes could not be written.
    bool finishOpenWork(bool commit);

    db::Session& m_mainSession;
    shell::AppState& m_state;
    shell::SharedTexts m_texts;
    Messenger& m_messenger;
    Hooks m_hooks;
    db::Session* m_currDataBase = nullptr;
    std::shared_ptr<db::Session> m_tmpDataBase;

    // The statement now running and what it was made from.
    // Runs the statement off the UI thread; a child of the window, so that a result finds no window gone.
    SessionWorker* m_worker = nullptr;
    worksheet::PreparedStatement m_prepared;
    worksheet::Classification m_class;
    QStringList m_runLines; // the editor lines of the running statement
    std::unique_ptr<db::Query> m_quDynWork;
    db::Value m_dtOra;
    QElapsedTimer m_currdt;
    std::optional<worksheet::SessionIo> m_before;
    bool m_pTipkaF9 = false;
    bool m_lError = false;
    bool m_lSelect = false, m_lUpdate = false, m_lDelete = false, m_lInsert = false;
    bool m_breakRequested = false;
    bool m_closing = false;

    EditorMacros* m_macros = nullptr;
    bool m_lastKeyIgnore = false;

    // Controls.
    QStackedWidget* m_pcWork = nullptr;
    TThemedDBGrid* m_dbgWork = nullptr;
    EditableResultModel* m_model = nullptr;
    QWidget* m_dbNavigator = nullptr;
    QToolButton* m_nvInsert = nullptr;
    QToolButton* m_nvDelete = nullptr;
    QToolButton* m_nvEdit = nullptr;
    QToolButton* m_nvRefresh = nullptr;
    QToolButton* m_nvEnterQbe = nullptr;
    QToolButton* m_nvExecuteQbe = nullptr;
    QStackedWidget* m_gridStack = nullptr;
    QueryByExamplePanel* m_qbePanel = nullptr;
    QLabel* m_lbQbe = nullptr;
    TSqlEditor* m_meWork = nullptr;
    TSqlEditor* m_meOutput = nullptr;
    TSqlEditor* m_meError = nullptr;
    QWidget* m_pnExecute = nullptr;
    QToolButton* m_spExe = nullptr;
    QPushButton* m_btCommit = nullptr;
    QPushButton* m_btRollback = nullptr;
    QToolButton* m_btPrevious = nullptr;
    QToolButton* m_btNext = nullptr;
    QToolButton* m_btClear = nullptr;
    QToolButton* m_btConvert = nullptr;
    QToolButton* m_btExplain = nullptr;
    QToolButton* m_btLive = nullptr;
    QToolButton* m_btSaveHistory = nullptr;
    QLabel* m_lbTime = nullptr;
    QLabel* m_lbCas = nullptr;
    QLabel* m_lbStatistics = nullptr;
    QLabel* m_statNames[5] = {};
    QLabel* m_statValues[5] = {};
    QTimer* m_tiTimer = nullptr;
    QTimer* m_tiBreak = nullptr;

    QMenu* m_mmFile = nullptr;
    QMenu* m_mmView = nullptr;
    QMenu* m_mmSetup = nullptr;
    QMenu* m_mmUtilities = nullptr;
    QAction* m_mmConnect = nullptr;
    QAction* m_mmDisconnect = nullptr;
    QAction* m_mmOpen = nullptr;
    QAction* m_mmSave = nullptr;
    QAction* m_mmSaveAs = nullptr;
    QAction* m_mmData = nullptr;
    QAction* m_mmStatistics = nullptr;
    QAction* m_mmOutput = nullptr;
    QAction* m_mmStatScreen = nullptr;
    QAction* m_mmQueryAll = nullptr;
    QAction* m_mmQBE = nullptr;
    QAction* m_mmDbmsOutput = nullptr;
    QAction* m_mmClearOutput = nullptr;
    QAction* m_mmEcho = nullptr;
    QAction* m_mmLargeRB = nullptr;
    QAction* m_mmPrepareSelect = nullptr;
    QAction* m_mmFuncParams = nullptr;
    QAction* m_mmConvert = nullptr;
    QAction* m_mmLive = nullptr;
    QAction* m_mmHistory = nullptr;
    QAction* m_mmHelp = nullptr;
    QAction* m_mmExit = nullptr;

    // Query by example: how the query the criteria restrict (the last one run from the editor) runs, and
    // the restricted query while it runs; the panel keeps its text, columns and criteria.
    worksheet::Classification m_qbeBase;
    std::optional<worksheet::QbeQuery> m_qbeRun;

    // Result page: memo under the grid, bound to one column while shown.
    QPlainTextEdit* m_dbMemo = nullptr;
    int m_memoColumn = -1;

    // History and explain pages.
    worksheet::HistoryRing m_history;
    WorkSheetHistoryPage* m_historyPage = nullptr;
    CallBuilderPage* m_callBuilder = nullptr;
    SelectBuilderPage* m_selectBuilder = nullptr;
    BuilderHelpPage* m_helpPage = nullptr;
    TSqlEditor* m_meExplain = nullptr;

    // The texts of the window's messages and hints.
    QString nizErrThread, nizErrStat, nizCloseForm, nizComCur, nizErrStr, nizSpExeHint, nizSpExeHintBreak;
};

} // namespace vexa::ui
