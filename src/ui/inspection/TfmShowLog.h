#pragma once

#include "core/inspection/LoginActivity.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;
class TextRowsModel;

// The logins and logouts the business system records, filtered, sorted and optionally summed per user or
// per station. "Check connections" marks the logged-in rows whose session no longer exists as forcibly
// logged out and commits the marks. Reads run off the UI thread and can be stopped.
class TfmShowLog : public QDialog {
    Q_OBJECT

public:
    // `pendingWork` tells whether the main session or a worksheet on it holds uncommitted work, which the
    // commit of the marks would commit too.
    TfmShowLog(db::Session& session, std::function<bool()> pendingWork, Messenger* messenger = nullptr,
               QWidget* parent = nullptr);
    ~TfmShowLog() override;

    void btShowClick();
    void btCheckClick();
    void btStopClick();
    // The row's session check (only rows of users still logged in are checked).
    void rowChosen(int row);
    bool running() const;
    const std::vector<inspection::LoginRow>& rows() const { return *m_rows; }
    // The filter the boxes give.
    inspection::LoginFilter filter() const;

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edStation() const { return m_edStation; }
    QLineEdit* edModule() const { return m_edModule; }
    QLineEdit* edInactive() const { return m_edInactive; }
    QDateEdit* edDateFrom() const { return m_edDateFrom; }
    QCheckBox* cbSumUser() const { return m_cbSumUser; }
    QCheckBox* cbSumStation() const { return m_cbSumStation; }
    QCheckBox* cbNotEq() const { return m_cbNotEq; }
    QComboBox* cbSort() const { return m_cbSort; }
    QComboBox* cbStatus() const { return m_cbStatus; }
    QTableView* sgLog() const { return m_sgLog; }
    QPushButton* btShow() const { return m_btShow; }
    QPushButton* btCheck() const { return m_btCheck; }
    QPushButton* btStop() const { return m_btStop; }
    QPushButton* btClose() const { return m_btClose; }
    QLabel* lbProgress() const { return m_lbProgress; }

Q_SIGNALS:
    // A read, a check of connections or a session check has ended.
    void workFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void startRead(const inspection::LoginFilter& filter, bool checkConnections);
    void showRows(std::vector<inspection::LoginRow> rows);
    Messenger& messenger() const;

    db::Session& m_session;
    std::function<bool()> m_pendingWork;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    TextRowsModel* m_model = nullptr;
    std::shared_ptr<std::vector<inspection::LoginRow>> m_rows;

    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edStation = nullptr;
    QLineEdit* m_edModule = nullptr;
    QLineEdit* m_edInactive = nullptr;
    QDateEdit* m_edDateFrom = nullptr;
    QCheckBox* m_cbSumUser = nullptr;
    QCheckBox* m_cbSumStation = nullptr;
    QCheckBox* m_cbNotEq = nullptr;
    QComboBox* m_cbSort = nullptr;
    QComboBox* m_cbStatus = nullptr;
    QTableView* m_sgLog = nullptr;
    QPushButton* m_btShow = nullptr;
    QPushButton* m_btCheck = nullptr;
    QPushButton* m_btStop = nullptr;
    QPushButton* m_btClose = nullptr;
    QLabel* m_lbProgress = nullptr;
};

} // namespace vexa::ui
