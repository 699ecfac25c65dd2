#pragma once

#include "core/structure/TableValidator.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// Validates the structure of an owner's tables (ANALYZE ... VALIDATE STRUCTURE) and shows what the server
// lists in INVALID_ROWS and every table whose validation failed. The batch command CHECK_TABLES runs it in
// its automatic mode: it lists and validates by itself, closes itself when the run was clean and otherwise
// stays open on what failed. Runs go off the UI thread; Cancel stops after the current table, a second
// Cancel breaks the running ANALYZE. Frees itself when closed.
class TfmValiStru : public QWidget {
    Q_OBJECT

public:
    // `pendingWork`: whether the main session or a window on it holds uncommitted work (emptying
    // INVALID_ROWS commits it). `openRepair`: opens the repair window on owner and table.
    TfmValiStru(db::Session& session, const shell::AppState& state, std::function<bool()> pendingWork,
                QWidget* parent = nullptr, Messenger* messenger = nullptr,
                std::function<void(const QString&, const QString&)> openRepair = {});
    ~TfmValiStru() override;

    // CHECK_TABLES: the owner and filter boxes and the cascade box set, the run started 500 ms after the
    // window is shown. `finished` runs on the UI thread once the run has ended, or when the window went
    // first. The caller has made sure no work is open.
    using AutomaticEnd = std::function<void(const structure::ValidationResult&)>;
    static TfmValiStru* openAutomatic(db::Session& session, const shell::AppState& state,
                                      const QString& owner, const QString& filter, bool cascade,
                                      QWidget* parent, AutomaticEnd finished, Messenger* messenger = nullptr);

    bool pAuto = false;

    void btRefreshClick();
    void btAnalClick();
    void btAnalAllClick();
    void btCancelClick();
    void btRepairClick();
    bool running() const;
    const std::optional<structure::ValidationResult>& lastRun() const { return m_lastRun; }

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edTabFilter() const { return m_edTabFilter; }
    QCheckBox* cbCascade() const { return m_cbCascade; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QPushButton* btAnal() const { return m_btAnal; }
    QPushButton* btAnalAll() const { return m_btAnalAll; }
    QPushButton* btCancel() const { return m_btCancel; }
    QPushButton* btRepair() const { return m_btRepair; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* laAnalTable() const { return m_laAnalTable; }
    QLabel* laFailures() const { return m_laFailures; }
    QListWidget* lbFailures() const { return m_lbFailures; }
    QTableWidget* grid() const { return m_grid; }
    QWidget* pnButtons() const { return m_pnButtons; }
    QTimer* tiStart() const { return m_tiStart; }

Q_SIGNALS:
    void tablesListed();
    void runEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void startValidation(bool all);
    void automaticStart();
    void showResult(const structure::ValidationResult& result);
    void showTables(const QStringList& tables);
    void setRunning(bool running);
    Messenger& messenger() const;

    db::Session& m_session;
    std::function<bool()> m_pendingWork;
    Messenger* m_messenger = nullptr;
    std::function<void(const QString&, const QString&)> m_openRepair;
    SessionWorker* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    QString m_owner; // the dictionary's spelling of the listed owner
    QStringList m_tables;
    bool m_showingTables = true;
    std::optional<structure::ValidationResult> m_lastRun;

    QLabel* m_laUser = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLabel* m_laFilter = nullptr;
    QLineEdit* m_edTabFilter = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btAnal = nullptr;
    QPushButton* m_btAnalAll = nullptr;
    QPushButton* m_btCancel = nullptr;
    QCheckBox* m_cbCascade = nullptr;
    QLabel* m_laEnaTabela = nullptr;
    QLabel* m_laAnalTable = nullptr;
    QPushButton* m_btRepair = nullptr;
    QPushButton* m_btExit = nullptr;
    QLabel* m_laFailures = nullptr;
    QListWidget* m_lbFailures = nullptr;
    QTableWidget* m_grid = nullptr;
    QWidget* m_pnButtons = nullptr;
    QTimer* m_tiStart = nullptr;
};

} // namespace vexa::ui
