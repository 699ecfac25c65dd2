#pragma once

#include "core/scripts/GrantRights.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class SessionWorker;

// Grants or revokes a right on every object of one owner that matches a filter and a type list, in one
// server call, and shows "OK" or the objects that failed. Works on the main session and frees itself when
// closed. In automatic mode (pAuto) it runs one pass a second after it is shown and closes itself.
class TfmGrantAll : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHeight = 252;
    static constexpr int kHeightWithErrors = 520;

    TfmGrantAll(db::Session& session, const shell::AppState& state, QWidget* parent = nullptr);
    ~TfmGrantAll() override;

    // The batch command GRANT: the window in automatic mode with filter "%", Grant, `owner` and `grantee`,
    // shown modally (without waiting here) and closing itself after its pass. `finished` is called on the
    // UI thread when the window has gone, with what the pass reported (a failure when it never ran).
    using AutomaticEnd = std::function<void(const scripts::GrantResult&)>;
    static TfmGrantAll* openAutomatic(db::Session& session, const shell::AppState& state,
                                      const QString& owner, const QString& grantee, QWidget* parent,
                                      AutomaticEnd finished);

    bool pAuto = false;

    // Start: one pass off the UI thread.
    void btGranteeClick();
    bool passRunning() const;
    // What the last pass reported; empty before the first.
    const std::optional<scripts::GrantResult>& lastResult() const { return m_lastResult; }

    QLineEdit* edFilter() const { return m_edFilter; }
    QLineEdit* edType() const { return m_edType; }
    QLineEdit* edRights() const { return m_edRights; }
    QLineEdit* edGrantee() const { return m_edGrantee; }
    QLineEdit* edOwner() const { return m_edOwner; }
    QRadioButton* rbGrant() const { return m_rbGrant; }
    QRadioButton* rbRevoke() const { return m_rbRevoke; }
    QPushButton* btGrantee() const { return m_btGrantee; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* lbStatus() const { return m_lbStatus; }
    QPlainTextEdit* meErrors() const { return m_meErrors; }
    QTimer* tmAuto() const { return m_tmAuto; }

Q_SIGNALS:
    void passFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void passEnded(const scripts::GrantResult& result);
    scripts::GrantRequest request() const;

    db::Session& m_session;
    const shell::AppState& m_state;
    SessionWorker* m_worker = nullptr;
    std::optional<scripts::GrantResult> m_lastResult;
    bool m_closeAfterPass = false;

    QLineEdit* m_edFilter = nullptr;
    QLineEdit* m_edType = nullptr;
    QLineEdit* m_edRights = nullptr;
    QLineEdit* m_edGrantee = nullptr;
    QLineEdit* m_edOwner = nullptr;
    QRadioButton* m_rbGrant = nullptr;
    QRadioButton* m_rbRevoke = nullptr;
    QPushButton* m_btGrantee = nullptr;
    QPushButton* m_btExit = nullptr;
    QLabel* m_lbStatus = nullptr;
    QPlainTextEdit* m_meErrors = nullptr;
    QTimer* m_tmAuto = nullptr;
    QLabel* m_lbFilter = nullptr;
    QLabel* m_lbType = nullptr;
    QLabel* m_lbRights = nullptr;
    QLabel* m_lbGrantee = nullptr;
    QLabel* m_lbOwner = nullptr;
};

} // namespace vexa::ui
