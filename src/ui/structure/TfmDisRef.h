#pragma once

#include "core/structure/DisabledKeys.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class ResultModel;
class SessionWorker;
class TThemedDBGrid;

// The disabled foreign keys of an owner (every owner when the box is empty). For the selected key it builds
// the query of the child rows without a parent, runs it on request, copies it, and enables the key.
// Frees itself when closed.
class TfmDisRef : public QWidget {
    Q_OBJECT

public:
    TfmDisRef(db::Session& session, const shell::AppState& state, std::function<bool()> pendingWork,
              QWidget* parent = nullptr, Messenger* messenger = nullptr);
    ~TfmDisRef() override;

    void btRefrNapClick();
    void btNapakeClick();
    void spCaptureClick();
    void btEnableClick();
    bool running() const;

    QLineEdit* edUser() const { return m_edUser; }
    QTableWidget* grid() const { return m_grid; }
    TThemedDBGrid* errorGrid() const { return m_errorGrid; }
    ResultModel* errorModel() const { return m_errorModel; }
    const QString& orphanSql() const { return m_orphanSql; }
    QLabel* laTabela() const { return m_laTabela; }
    QLabel* laKolone() const { return m_laKolone; }

Q_SIGNALS:
    // Each step that went to the server has shown its result.
    void stepDone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void buildOrphanQuery();
    const structure::DisabledKey* currentKey() const;
    Messenger& messenger() const;

    db::Session& m_session;
    std::function<bool()> m_pendingWork;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    std::vector<structure::DisabledKey> m_keys;
    QString m_orphanSql;
    std::shared_ptr<db::Query> m_errorQuery;
    QString m_nizWorking, m_nizEnabling;

    QLabel* m_laUser = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLabel* m_laTable = nullptr;
    QLabel* m_laTabela = nullptr;
    QLabel* m_laColumn = nullptr;
    QLabel* m_laKolone = nullptr;
    QLabel* m_laStat = nullptr;
    QPushButton* m_btRefrNap = nullptr;
    QPushButton* m_btNapake = nullptr;
    QToolButton* m_spCapture = nullptr;
    QPushButton* m_btEnable = nullptr;
    QPushButton* m_btExit = nullptr;
    QTableWidget* m_grid = nullptr;
    TThemedDBGrid* m_errorGrid = nullptr;
    ResultModel* m_errorModel = nullptr;
};

} // namespace vexa::ui
