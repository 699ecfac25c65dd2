/*
 * Declares the pipe-inspection dialog. It exposes its filter boxes, sort choice, grid and buttons
 * to callers and tests.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;

// The database pipes the business system's server jobs signal through (locks, alarms, auditing,
// semaphores), optionally only those whose owner no longer exists; a chosen pipe can be removed.
class TfmPipes : public QDialog {
    Q_OBJECT

public:
    TfmPipes(db::Session& session, Messenger* messenger = nullptr, QWidget* parent = nullptr);
    ~TfmPipes() override;

    // Reads the filter boxes and reloads the grid; the constructor calls it once.
    void btRefreshClick();
    // Removes the pipe named in column 4 of the current row once the user confirms, then reloads.
    void btClosePipeClick();
    // True while the call runner still has work outstanding; removal is refused during that time.
    bool busy() const;

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edPipe() const { return m_edPipe; }
    QCheckBox* cbHanging() const { return m_cbHanging; }
    QComboBox* cbOrder() const { return m_cbOrder; }
    QTableWidget* sgPipes() const { return m_sgPipes; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QPushButton* btClosePipe() const { return m_btClosePipe; }
    QPushButton* btClose() const { return m_btClose; }

Q_SIGNALS:
    // Relayed from the call runner going idle.
    void workFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setTexts();
    Messenger& messenger() const;

    Messenger* m_messenger = nullptr;
    // Child call runner that carries out every query and removal against the session.
    SessionCalls* m_calls = nullptr;
    QLabel* m_lbUser = nullptr;
    QLabel* m_lbPipe = nullptr;
    QLabel* m_lbOrder = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edPipe = nullptr;
    QCheckBox* m_cbHanging = nullptr;
    QComboBox* m_cbOrder = nullptr;
    QTableWidget* m_sgPipes = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btClosePipe = nullptr;
    QPushButton* m_btClose = nullptr;
};

} // namespace vexa::ui
