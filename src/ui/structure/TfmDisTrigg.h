#pragma once

#include "core/structure/TriggerSwitch.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// The disabled (or enabled) triggers of an owner with their bodies; enables or disables one or all of them.
// Re-reads the list each time it becomes active. Frees itself when closed.
class TfmDisTrigg : public QWidget {
    Q_OBJECT

public:
    // `pendingWork`: whether the main session holds uncommitted work (the switch would commit it).
    TfmDisTrigg(db::Session& session, const shell::AppState& state, std::function<bool()> pendingWork,
                QWidget* parent = nullptr, Messenger* messenger = nullptr);
    ~TfmDisTrigg() override;

    void btRefreshClick();
    void btEnableClick() { switchTriggers(true); }
    void btDisableClick() { switchTriggers(false); }
    bool running() const;

    QLineEdit* edOwner() const { return m_edOwner; }
    QTableWidget* grid() const { return m_grid; }
    QCheckBox* cbAll() const { return m_cbAll; }
    QRadioButton* rbEnabled() const { return m_rbEnabled; }
    const std::vector<structure::TriggerEntry>& triggers() const { return m_triggers; }

Q_SIGNALS:
    void listRead();
    void switchDone();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void showList(const structure::TriggerList& list);
    void switchTriggers(bool enable);
    void showBody();
    Messenger& messenger() const;

    db::Session& m_session;
    std::function<bool()> m_pendingWork;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    std::vector<structure::TriggerEntry> m_triggers;

    QLabel* m_laOwner = nullptr;
    QLineEdit* m_edOwner = nullptr;
    QRadioButton* m_rbDisabled = nullptr;
    QRadioButton* m_rbEnabled = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btEnable = nullptr;
    QPushButton* m_btDisable = nullptr;
    QCheckBox* m_cbAll = nullptr;
    QCheckBox* m_cbShowMemo = nullptr;
    QPushButton* m_btEnd = nullptr;
    QTableWidget* m_grid = nullptr;
    QPlainTextEdit* m_meBody = nullptr;
};

} // namespace vexa::ui
