#pragma once

#include "core/worksheet/ScriptRun.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vexa::db {
class Session;
class Query;
} // namespace vexa::db

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class EditableResultModel;
class Messenger;
class SessionCalls;

// The worksheet-script: a whole file of statements separated by "/" lines, run one at a time or all in
// order on the main session. The text is read-only except in edit mode, so that a stray key cannot change a
// script being rolled out. Statements run off the UI thread one at a time; Break ends the running one and
// "Execute all". In automatic mode (the batch command IZVEDISQL) it runs the file once, on its first showing,
// writes the run log, and closes itself when the run was clean; after a failure it stays open with the log.
class TfmSQLPart : public QDialog {
    Q_OBJECT

public:
    TfmSQLPart(db::Session& session, shell::AppState& state, Messenger* messenger = nullptr,
               QWidget* parent = nullptr);
    ~TfmSQLPart() override;

    // IZVEDISQL: the window in automatic mode on the prepared run, shown modally (without waiting here).
    // `finished` runs on the UI thread when the window has gone, with what the run reported (a failure when
    // it never ended).
    using AutomaticEnd = std::function<void(const worksheet::SqlFileResult&)>;
    static TfmSQLPart* openAutomatic(db::Session& session, shell::AppState& state,
                                     const worksheet::SqlFileRequest& request, QWidget* parent,
                                     AutomaticEnd finished);

    // Fields of the automatic mode, set before the window is first shown.
    bool pAuto = false;
    QString pFile;
    QString pShraniFile;

    void executeCurrent();
    void executeAll();
    void moveNext();
    void movePrevious();
    void breakRun();
    void setEditMode(bool on);
    void clearText();
    void commitWork();
    void rollbackWork();
    void loadFile(const QString& path);
    bool saveFile(const QString& path);
    void newText();
    bool busy() const;
    bool lIzvediVse() const { return m_lIzvediVse; }
    const std::optional<worksheet::SqlFileResult>& automaticResult() const { return m_autoResult; }

    QPlainTextEdit* mePart() const { return m_mePart; }
    QPlainTextEdit* meResult() const { return m_meResult; }
    QTableView* dgResult() const { return m_dgResult; }
    EditableResultModel* model() const { return m_model; }
    QTabWidget* pages() const { return m_pages; }
    QPushButton* btCommit() const { return m_btCommit; }
    QPushButton* btRollback() const { return m_btRollback; }
    QPushButton* btEdit() const { return m_btEdit; }
    QPushButton* btClear() const { return m_btClear; }

Q_SIGNALS:
    // A statement's result is shown, "Execute all" has ended, or the automatic run has ended.
    void statementShown();
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setTexts();
    Messenger& messenger() const;
    void runStatement(const QString& statement);
    void shown(const std::shared_ptr<worksheet::ScriptStatementResult>& result, bool inTransaction);
    void continueAll();
    void endAll();
    void showText(const QStringList& lines);
    void setTransactionButtons(bool on);
    void selectSpan(int start, int end);
    void runAutomatic();
    void loadDialog();
    void saveAsDialog();

    db::Session& m_session;
    shell::AppState& m_state;
    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<db::Query> m_query;
    bool m_lIzvediVse = false;
    int m_lLastPoz = -1;
    bool m_autoStarted = false;
    std::optional<worksheet::SqlFileResult> m_autoResult;
    worksheet::SqlFileRequest m_autoRequest;
    QString m_caption;

    QMenuBar* m_menu = nullptr;
    QAction* m_mnFile = nullptr;
    QAction* m_mnLoad = nullptr;
    QAction* m_mnSaveAs = nullptr;
    QAction* m_mnNew = nullptr;
    QAction* m_mnExecute = nullptr;
    QAction* m_mnExit = nullptr;
    QPlainTextEdit* m_mePart = nullptr;
    QPlainTextEdit* m_meResult = nullptr;
    QTableView* m_dgResult = nullptr;
    EditableResultModel* m_model = nullptr;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_btExecute = nullptr;
    QPushButton* m_btPrevious = nullptr;
    QPushButton* m_btNext = nullptr;
    QPushButton* m_btEdit = nullptr;
    QPushButton* m_btClear = nullptr;
    QPushButton* m_btExecuteAll = nullptr;
    QPushButton* m_btBreak = nullptr;
    QPushButton* m_btCommit = nullptr;
    QPushButton* m_btRollback = nullptr;
    QPushButton* m_btInsert = nullptr;
    QPushButton* m_btDelete = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QLabel* m_lbStatus = nullptr;
};

} // namespace vexa::ui
