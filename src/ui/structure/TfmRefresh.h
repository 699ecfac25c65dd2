#pragma once

#include "core/structure/RefreshScriptRunner.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;
class SessionWorker;

// Brings the rows of one table into line with another of the same shape through a generated PL/SQL block
// that runs on the window's own session (logged on like the main one, carrying the block's transaction)
// while the main session reads the block's progress from the 'REFRESH' pipe. Runs go off the UI thread;
// while one runs "&Start refreshing" is Stop, which breaks the block. Refresh scripts (".RFS") run block by
// block. The window speaks English only. Frees itself when closed.
class TfmRefresh : public QWidget {
    Q_OBJECT

public:
    // `refreshSession`: the session the blocks run on; null: a new one, logged on at start-up with the
    // main session's user, password, database and mode.
    TfmRefresh(db::Session& session, shell::AppState& state, QWidget* parent = nullptr,
               Messenger* messenger = nullptr, std::shared_ptr<db::Session> refreshSession = nullptr);
    ~TfmRefresh() override;

    // The batch command REFRESH: the window processes `file` at start-up as "&Run skript" does and stays
    // open. `finished` runs on the UI thread once that run has ended, or when the window went first.
    using AutomaticEnd = std::function<void(const structure::RefreshScriptResult&)>;
    static TfmRefresh* openAutomatic(db::Session& session, shell::AppState& state, const QString& file,
                                     QWidget* parent, AutomaticEnd finished,
                                     std::shared_ptr<db::Session> refreshSession = nullptr);

    QString runSkripta;      // a script to process at start-up; cleared once taken
    bool commitStat = false; // commit or roll back by itself after a run
    bool runScript = false;  // the run comes from a script file

    void btStartClick();     // start, or Stop while running
    void btCreateClick();    // "Create PL/SQL"
    void btPreviewClick();   // counts what a refresh would change, changing nothing
    void btRunScriptClick(); // asks for the file
    void runScriptFile(const QString& path);
    void btCommitClick();
    void btRollbackClick();
    // Loads the columns and key of the read side now (what the one-second timer does).
    void loadColumns();

    bool running() const;
    bool openTransaction() const { return m_openTransaction; }
    const std::optional<structure::RefreshScriptResult>& lastScriptResult() const { return m_lastScript; }

    QComboBox* cbUserSource() const { return m_cbUserSource; }
    QComboBox* cbTableSource() const { return m_cbTableSource; }
    QComboBox* cbDBLDest() const { return m_cbDBLDest; }
    QComboBox* cbUserDest() const { return m_cbUserDest; }
    QComboBox* cbTableDest() const { return m_cbTableDest; }
    QListWidget* lbUnique() const { return m_lbUnique; }
    QTableWidget* sgSelCol() const { return m_sgSelCol; }
    QListWidget* lbDestColType() const { return m_lbDestColType; }
    QCheckBox* cbUpdate() const { return m_cbUpdate; }
    QCheckBox* cbDelete() const { return m_cbDelete; }
    QCheckBox* cbPipe() const { return m_cbPipe; }
    QCheckBox* cbSequence() const { return m_cbSequence; }
    QLineEdit* edSeqField() const { return m_edSeqField; }
    QComboBox* cbSeqName() const { return m_cbSeqName; }
    QCheckBox* cbProcedure() const { return m_cbProcedure; }
    QLineEdit* edProcedure() const { return m_edProcedure; }
    QCheckBox* cbSaveErrors() const { return m_cbSaveErrors; }
    QPushButton* btStart() const { return m_btStart; }
    QPushButton* btCreate() const { return m_btCreate; }
    QPushButton* btPreview() const { return m_btPreview; }
    QPushButton* btRunScript() const { return m_btRunScript; }
    QPushButton* btCommit() const { return m_btCommit; }
    QPushButton* btRollback() const { return m_btRollback; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* lbState() const { return m_lbState; }
    QLabel* lbCounter() const { return m_lbCounter; }
    QLabel* lbUpdated() const { return m_lbUpdated; }
    QLabel* lbInserted() const { return m_lbInserted; }
    QLabel* lbDeleted() const { return m_lbDeleted; }
    QTabWidget* pages() const { return m_pages; }
    QPlainTextEdit* meErrors() const { return m_meErrors; }
    QPlainTextEdit* meSQLBlock() const { return m_meSQLBlock; }
    QPlainTextEdit* meScriptErrors() const { return m_meScriptErrors; }
    QTableWidget* sgRfsStructure() const { return m_sgRfs; }
    QTimer* tmColumns() const { return m_tmColumns; }

    // The parameters as the controls hold them.
    structure::RefreshParams params() const;

Q_SIGNALS:
    void startupDone();
    void columnsLoaded();
    void runEnded();
    void scriptRunEnded(const structure::RefreshScriptResult& result);
    void transactionEnded();

protected:
    // Columns dragged from the column grid onto the key list or the sequence field.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum Page { PageRefresh, PageOptions, PageErrors, PageSqlBlock, PageScriptErrors, PageRfs };

    void buildControls();
    QWidget* buildRefreshPage();
    QWidget* buildOptionsPage();
    void startup();
    // An automatic run that cannot start reports why instead of running.
    void refuseScript(const QString& why);
    void listOwners(QComboBox* box, const QString& link);
    void listTables(QComboBox* box, const QString& owner, const QString& link);
    void listSequences();
    void showColumns(const std::vector<structure::RefreshColumn>& columns,
                     const std::vector<structure::RefreshColumn>& key);
    void addKeyColumn(int row);
    // Runs one block from the controls (`generateOnly`: "Create PL/SQL").
    void runFromControls(bool generateOnly);
    using RunWork = std::function<std::function<void()>(db::Session& main, db::Session& refresh,
                                                        structure::RefreshScriptSink& sink,
                                                        const std::atomic_bool& stop)>;
    void startRun(RunWork work);
    void endRun(bool openTransaction);
    void showProgress(const structure::RefreshCounters& c);
    void clearProgress();
    void showErrorsPage();
    void setRunning(bool running);
    void endTransaction(bool commit);
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    Messenger* m_messenger = nullptr;
    std::shared_ptr<db::Session> m_refresh;
    bool m_ownRefreshSession = false;
    SessionCalls* m_calls = nullptr;
    SessionWorker* m_worker = nullptr;
    bool m_started = false;
    bool m_running = false;
    bool m_openTransaction = false;
    std::optional<structure::RefreshScriptResult> m_lastScript;

    QComboBox* m_cbUserSource = nullptr;
    QComboBox* m_cbTableSource = nullptr;
    QComboBox* m_cbDBLDest = nullptr;
    QComboBox* m_cbUserDest = nullptr;
    QComboBox* m_cbTableDest = nullptr;
    QListWidget* m_lbUnique = nullptr;
    QTableWidget* m_sgSelCol = nullptr;
    QListWidget* m_lbDestColType = nullptr;
    QCheckBox* m_cbUpdate = nullptr;
    QCheckBox* m_cbDelete = nullptr;
    QCheckBox* m_cbPipe = nullptr;
    QCheckBox* m_cbSequence = nullptr;
    QWidget* m_pnSequence = nullptr;
    QLineEdit* m_edSeqField = nullptr;
    QComboBox* m_cbSeqName = nullptr;
    QCheckBox* m_cbProcedure = nullptr;
    QLineEdit* m_edProcedure = nullptr;
    QCheckBox* m_cbSaveErrors = nullptr;
    QPushButton* m_btStart = nullptr;
    QPushButton* m_btCreate = nullptr;
    QPushButton* m_btPreview = nullptr;
    QPushButton* m_btRunScript = nullptr;
    QPushButton* m_btCommit = nullptr;
    QPushButton* m_btRollback = nullptr;
    QPushButton* m_btExit = nullptr;
    QLabel* m_lbState = nullptr;
    QLabel* m_lbCounter = nullptr;
    QLabel* m_lbUpdated = nullptr;
    QLabel* m_lbInserted = nullptr;
    QLabel* m_lbDeleted = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_pageScriptErrors = nullptr;
    QPlainTextEdit* m_meErrors = nullptr;
    QPlainTextEdit* m_meSQLBlock = nullptr;
    QPlainTextEdit* m_meScriptErrors = nullptr;
    QTableWidget* m_sgRfs = nullptr;
    QTimer* m_tmColumns = nullptr;
};

} // namespace vexa::ui
