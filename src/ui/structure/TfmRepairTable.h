#pragma once

#include "core/structure/RepairInspector.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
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

// Two ways out for one damaged table. The DBMS_REPAIR method (for SYS) finds the corrupt blocks and marks
// them to be skipped. The COPY method finds the first unreadable row by a halving search and moves the
// readable rows into a new table, row by row, so that no row is ever lost: the rows before the damage
// ("Create New Table"), or the rows read through an index ("Add Records"). Every database call runs off the
// UI thread; End during a move stops it after the current row and commits the rows moved. Frees itself when
// closed.
class TfmRepairTable : public QWidget {
    Q_OBJECT

public:
    // `pendingWork`: whether the main session or a window on it holds uncommitted work (the DDL and the
    // move's commit would commit it).
    TfmRepairTable(db::Session& session, const shell::AppState& state, std::function<bool()> pendingWork,
                   QWidget* parent = nullptr, Messenger* messenger = nullptr);
    ~TfmRepairTable() override;

    void setTable(const QString& owner, const QString& table);

    void btOsveziClick();    // Retry
    void btFindErrorClick(); // the halving search
    void btCreateNewClick(); // new table, then the rows before the damage
    void btAddRecClick();    // the rows read through the index
    void btFindErrorRepairClick();
    void btFixClick();
    bool running() const;
    const structure::RetryResult& retry() const { return m_retry; }

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edTabela() const { return m_edTabela; }
    QLineEdit* edNewTable() const { return m_edNewTable; }
    QLineEdit* edRownum() const { return m_edRownum; }
    QLineEdit* edUseIndex() const { return m_edUseIndex; }
    QLineEdit* edIndexFields() const { return m_edIndexFields; }
    QPushButton* btOsvezi() const { return m_btOsvezi; }
    QPushButton* btKonec() const { return m_btKonec; }
    QPushButton* btFIndErrorRepair() const { return m_btFIndErrorRepair; }
    QPushButton* btFix() const { return m_btFix; }
    QPushButton* btFindError() const { return m_btFindError; }
    QPushButton* btCreateNew() const { return m_btCreateNew; }
    QPushButton* btAddRec() const { return m_btAddRec; }
    QTabWidget* pages() const { return m_pages; }
    QLabel* laTrenutna() const { return m_laTrenutna; }
    QLabel* laPK() const { return m_laPK; }
    QLabel* laPKKljuc() const { return m_laPKKljuc; }
    QLabel* laZapisi() const { return m_laZapisi; }
    QLabel* laNapaka() const { return m_laNapaka; }
    QLabel* laStatus() const { return m_laStatus; }
    QLabel* laPoprZap() const { return m_laPoprZap; }
    QLabel* laPoprIndex() const { return m_laPoprIndex; }

Q_SIGNALS:
    // A step that went to the server has shown its result.
    void stepDone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildDbmsPage();
    QWidget* buildCopyPage();
    void setTexts();
    void setRunning(bool running);
    void startMove(bool firstRows);
    Messenger& messenger() const;

    db::Session& m_session;
    std::function<bool()> m_pendingWork;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    structure::RetryResult m_retry;
    bool m_moving = false;
    bool m_closeAfterMove = false;
    QString m_nizDel, m_nizNiNi, m_nizCopy, m_nizCopyEnd, m_nizCrEnd;

    QLabel* m_laUser = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLabel* m_laTable = nullptr;
    QLineEdit* m_edTabela = nullptr;
    QPushButton* m_btOsvezi = nullptr;
    QPushButton* m_btKonec = nullptr;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_btFIndErrorRepair = nullptr;
    QPushButton* m_btFix = nullptr;
    QLabel* m_laRepaired = nullptr;
    QLabel* m_laPoprZap = nullptr;
    QLabel* m_laPoprIndex = nullptr;
    QPushButton* m_btFindError = nullptr;
    QLabel* m_laNewTable = nullptr;
    QLineEdit* m_edNewTable = nullptr;
    QLabel* m_laRownum = nullptr;
    QLineEdit* m_edRownum = nullptr;
    QPushButton* m_btCreateNew = nullptr;
    QLabel* m_laUseIndex = nullptr;
    QLineEdit* m_edUseIndex = nullptr;
    QLineEdit* m_edIndexFields = nullptr;
    QPushButton* m_btAddRec = nullptr;
    QLabel* m_laTrenutna = nullptr;
    QLabel* m_laPK = nullptr;
    QLabel* m_laPKKljuc = nullptr;
    QLabel* m_laZapisi = nullptr;
    QLabel* m_laNapaka = nullptr;
    QLabel* m_laStatus = nullptr;
};

} // namespace vexa::ui
