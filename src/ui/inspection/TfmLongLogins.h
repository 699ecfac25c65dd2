/*
 * Declares the long-logins dialog. Callers and tests reach its boxes, grid and refresh button
 * through the accessors, and busy tells whether a query is still outstanding.
 */
#pragma once

#include <QDialog>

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

// The user sessions that logged on before a given date and time.
class TfmLongLogins : public QDialog {
    Q_OBJECT

public:
    TfmLongLogins(db::Session& session, Messenger* messenger = nullptr, QWidget* parent = nullptr);
    ~TfmLongLogins() override;

    // Validates the boxes and starts the query; it can also be called directly, without a click.
    void btRefreshClick();
    bool busy() const;

    QLineEdit* edDate() const { return m_edDate; }
    QLineEdit* edHour() const { return m_edHour; }
    QLineEdit* edMinute() const { return m_edMinute; }
    QTableWidget* sgLogins() const { return m_sgLogins; }
    QPushButton* btRefresh() const { return m_btRefresh; }

Q_SIGNALS:
    // Emitted when the call runner goes idle after its last query.
    void workFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setTexts();
    Messenger& messenger() const;

    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    QLabel* m_lbDate = nullptr;
    QLabel* m_lbFormat = nullptr;
    QLineEdit* m_edDate = nullptr;
    QLineEdit* m_edHour = nullptr;
    QLineEdit* m_edMinute = nullptr;
    QTableWidget* m_sgLogins = nullptr;
    QPushButton* m_btRefresh = nullptr;
};

} // namespace vexa::ui
