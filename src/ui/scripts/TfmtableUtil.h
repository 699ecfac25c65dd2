#pragma once

#include <QWidget>
#include <atomic>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// Two quick reports over the tables of one owner, for before and after an upgrade: the rows of every table
// (optionally only those with at least a number of rows) and the tables by their last change; and the total
// of rows and tables over both schemas of the business system. The row counts run off the UI thread, one
// line a table as it comes; Stop ends after the running count, Break cancels it. Frees itself when closed.
class TfmtableUtil : public QWidget {
    Q_OBJECT

public:
    // `messenger` null: the program's messenger at the time of each message.
    TfmtableUtil(db::Session& session, const shell::AppState& state, QWidget* parent = nullptr,
                 Messenger* messenger = nullptr);
    ~TfmtableUtil() override;

    void btRefreshClick();
    void btVsehClick();
    void btStopClick();
    void btBreakClick();
    void btSaveReportClick(const QString& path);
    bool running() const;

    QLineEdit* edOwner() const { return m_edOwner; }
    QLineEdit* edTable() const { return m_edTable; }
    QLineEdit* edRecords() const { return m_edRecords; }
    QTabWidget* pages() const { return m_pages; }
    QPlainTextEdit* meCounts() const { return m_meCounts; }
    QPlainTextEdit* meUpdates() const { return m_meUpdates; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QPushButton* btVseh() const { return m_btVseh; }
    QPushButton* btStop() const { return m_btStop; }
    QPushButton* btBreak() const { return m_btBreak; }
    QPushButton* btSave() const { return m_btSave; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* lbProgress() const { return m_lbProgress; }

Q_SIGNALS:
    // A report or the total has been shown.
    void reportFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void setBusy(bool busy);
    void countRows();
    void lastUpdates();
    void countLine(const QString& line, int index, int total);
    void showError(const QString& text);
    Messenger& messenger() const;

    db::Session& m_session;
    const shell::AppState& m_state;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;

    QLabel* m_lbOwner = nullptr;
    QLabel* m_lbTable = nullptr;
    QLabel* m_lbRecords = nullptr;
    QLabel* m_lbProgress = nullptr;
    QLineEdit* m_edOwner = nullptr;
    QLineEdit* m_edTable = nullptr;
    QLineEdit* m_edRecords = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* m_meCounts = nullptr;
    QPlainTextEdit* m_meUpdates = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btVseh = nullptr;
    QPushButton* m_btStop = nullptr;
    QPushButton* m_btBreak = nullptr;
    QPushButton* m_btSave = nullptr;
    QPushButton* m_btExit = nullptr;
};

} // namespace vexa::ui
