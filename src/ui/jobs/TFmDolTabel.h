#pragma once

#include "SmallJobPanel.h"
#include "core/jobs/ImonParameters.h"
#include "core/jobs/SmallJobs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vexa::ui {

// The table-length job: its strip (Start only without a job, Stop only with one), its settings row and the
// overview of how the tables grew between two dates. Frees itself on close.
class TFmDolTabel : public SmallJobPanel {
    Q_OBJECT

public:
    TFmDolTabel(db::Session& session, const shell::AppState& state, Options options,
                QWidget* parent = nullptr);

    void btOverviewClick();
    void readSettings();
    void postSettings();

    QTabWidget* pages() const { return m_pages; }
    QTableWidget* sgOverview() const { return m_sgOverview; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSettings();
    QWidget* buildOverview();
    void setTexts();

    Read m_overviewRead;
    jobs::ImonRow m_settings;

    QTabWidget* m_pages = nullptr;
    // Settings, in the order of the parameter row's columns (the day is the combo box).
    QLabel *m_laOwners = nullptr, *m_laDay = nullptr, *m_laFrom = nullptr, *m_laTo = nullptr,
           *m_laRecords = nullptr, *m_laTables = nullptr;
    QLineEdit *m_edOwners = nullptr, *m_edTimeFrom = nullptr, *m_edTimeTo = nullptr, *m_edRecords = nullptr,
              *m_edTables = nullptr;
    QComboBox* m_cbDay = nullptr;
    QPushButton *m_btPost = nullptr, *m_btCancel = nullptr, *m_btRefresh = nullptr, *m_btExit = nullptr;
    // Overview.
    QLineEdit *m_edTable = nullptr, *m_edDateFrom = nullptr, *m_edDateTo = nullptr, *m_edLarger = nullptr;
    QPushButton* m_btOverview = nullptr;
    QTableWidget* m_sgOverview = nullptr;
};

} // namespace vexa::ui
