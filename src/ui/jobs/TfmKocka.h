#pragma once

#include "SmallJobPanel.h"
#include "core/jobs/CubeHistory.h"

#include <atomic>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vexa::ui {

// The cube server: its job strip with the company and first run, the last cube process with its counter,
// and the cube's history. Speaks Slovenian only. Frees itself on close.
class TfmKocka : public SmallJobPanel {
    Q_OBJECT

public:
    TfmKocka(db::Session& session, const shell::AppState& state, Options options, QWidget* parent = nullptr);

    void readLastProcess();
    void readHistory();
    void btStopCubeClick();
    void counterTick();

    QCheckBox* cbAutoRefresh() const { return m_cbAuto; }
    QTimer* counterTimer() const { return m_counter; }
    bool counterWaiting() const { return m_counterWaiting; }

Q_SIGNALS:
    void opened();
    void counterRead();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void open();
    void showProcess(const std::optional<jobs::CubeProcess>& process);
    void setAutoRefresh(bool on);

    bool m_opened = false;
    bool m_counterWaiting = false;
    Read m_processRead, m_historyRead;
    std::optional<jobs::CubeProcess> m_process;
    std::atomic<qint64> m_lastProcessId{0}; // read by the forced stop on the worker
    QTimer* m_refresh = nullptr;            // the last process every 10 s
    QTimer* m_counter = nullptr;            // the cube's pipe every 500 ms

    QLineEdit *m_edCompany = nullptr, *m_edDate = nullptr;
    QLineEdit *m_edProcess = nullptr, *m_edStatus = nullptr, *m_edStep = nullptr, *m_edCounter = nullptr;
    QCheckBox* m_cbAuto = nullptr;
    QPushButton *m_btProcess = nullptr, *m_btStopCube = nullptr;
    QLineEdit *m_edFrom = nullptr, *m_edTo = nullptr, *m_edMinutes = nullptr, *m_edActivity = nullptr;
    QCheckBox *m_cbErrorsOnly = nullptr, *m_cbLastOnly = nullptr;
    QPushButton* m_btHistory = nullptr;
    QTableWidget* m_sgHistory = nullptr;
};

} // namespace vexa::ui
