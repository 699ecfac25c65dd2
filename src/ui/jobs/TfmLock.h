#pragma once

#include "MergedRead.h"
#include "core/jobs/JobControl.h"
#include "core/jobs/LockLog.h"
#include "core/jobs/LockParameters.h"

#include <QWidget>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace vexa::shell {
struct AppState;
}
namespace vexa::db {
class Session;
}

namespace vexa::ui {

class JobStrip;
class Messenger;
class SessionCalls;

// The lock panel: the semaphore server's job strip over four pages, the current semaphores and alarms, the
// lock log's history with its reports, the locking parameters and the results of the reports. Made once per
// run; closing hides it. Every database call runs off the UI thread; a read asked for while one of its kind
// runs becomes one more read afterwards, and a hidden panel drops what comes back.
class TfmLock : public QWidget {
    Q_OBJECT

public:
    struct Options {
        jobs::Confirm confirm;             // tests answer the confirmation dialog here
        std::function<bool()> pendingWork; // the main session holds uncommitted work
        Messenger* messenger = nullptr;
        QDate today; // tests fix the day; the machine's date otherwise
    };

    TfmLock(db::Session& session, const shell::AppState& state, Options options, QWidget* parent = nullptr);

    void refreshAll(); // what an activation reads
    bool busy() const;

    // Current page.
    void btPrepareClick();
    void btListClick();
    void btEraseClick();
    // History page.
    void btHistoryRefreshClick();
    void btPrintLayoutClick();
    void btOpenLocksClick();
    void btStatisticsClick();
    void btDeleteLogClick();
    void btDeleteAllClick();
    // Parameters page.
    void readParameters();
    void btSaveClick();
    void btJobQueueClick();

    JobStrip* jobStrip() const { return m_strip; }
    QTabWidget* pages() const { return m_pages; }

Q_SIGNALS:
    void currentRead();
    void historyRead();
    void reportDone();
    void parametersRead();
    void changeDone(bool ok);

protected:
    // From Oracle 19 on the semaphore server is a scheduler job.
    virtual jobs::Generation generation() const { return jobs::Generation::Classic; }
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QWidget* buildCurrentPage();
    QWidget* buildHistoryPage();
    QWidget* buildParametersPage();
    QWidget* buildResultsPage();
    void setTexts();
    void setHistoryTexts();
    void setParameterTexts();
    void showMode();
    bool alarmMode() const;
    Messenger& messenger() const;
    QDate today() const;
    void readNewestLogTime();
    void showReport(const QStringList& lines);
    bool historyPrepared();
    void durationLeft();
    using Work = MergedRead::Work;
    void runRead(MergedRead& read, Work work, void (TfmLock::*repeat)());
    void runChange(Work work);

    db::Session& m_session;
    const shell::AppState& m_state;
    Options m_options;
    SessionCalls* m_calls = nullptr;
    JobStrip* m_strip = nullptr;
    bool m_built = false;
    MergedRead m_currentRead, m_historyRead, m_parametersRead;
    bool m_historyShown = false;
    jobs::HistoryFilter m_shownFilter;        // what the history grid shows: the reports read the same
    std::map<QString, QString> m_editedModes; // SIFRA107 -> mode, since the last save
    bool m_fillingModes = false;
    int m_reportFrom = 0; // the page that made the report shown
    QString m_jobQueueRead;

    QTabWidget* m_pages = nullptr;
    QWidget* m_tsCurrent = nullptr;
    QWidget* m_tsHistory = nullptr;
    QWidget* m_tsParameters = nullptr;
    QWidget* m_tsResults = nullptr;

    // Current page.
    QLabel *m_laConnection = nullptr, *m_laType = nullptr, *m_laUser = nullptr, *m_laContent = nullptr;
    QLineEdit *m_edConnection = nullptr, *m_edType = nullptr, *m_edUser = nullptr, *m_edContent = nullptr;
    QRadioButton *m_rbSemaphor = nullptr, *m_rbAlarm = nullptr;
    QPushButton *m_btPrepare = nullptr, *m_btList = nullptr, *m_btErase = nullptr, *m_btExit = nullptr;
    QCheckBox* m_cbSummary = nullptr;
    QLabel *m_laAll = nullptr, *m_laAllCount = nullptr;
    QTableWidget* m_sgCurrent = nullptr;
    QPlainTextEdit* m_meSummary = nullptr;

    // History page.
    QLabel *m_laHConnection = nullptr, *m_laHType = nullptr, *m_laHValue = nullptr, *m_laHDate = nullptr,
           *m_laTimeFrom = nullptr, *m_laTimeTo = nullptr, *m_laDuration = nullptr, *m_laSeconds = nullptr,
           *m_laHUser = nullptr, *m_laHRows = nullptr;
    QLineEdit *m_edHConnection = nullptr, *m_edHType = nullptr, *m_edHValue = nullptr, *m_edHDate = nullptr,
              *m_edTimeFrom = nullptr, *m_edTimeTo = nullptr, *m_edDuration = nullptr, *m_edHUser = nullptr;
    std::vector<QCheckBox*> m_semaphoreKinds, m_alarmKinds;
    QPushButton *m_btHRefresh = nullptr, *m_btHPrepare = nullptr;
    QTableWidget* m_sgHistory = nullptr;
    QLabel* m_laDeleteLog = nullptr;
    QLineEdit* m_edDeleteDate = nullptr;
    QPushButton *m_btDeleteLog = nullptr, *m_btDeleteAll = nullptr, *m_btOpenLocks = nullptr,
                *m_btStatistics = nullptr;
    QLabel *m_laStatDate = nullptr, *m_laStatFrom = nullptr, *m_laStatTo = nullptr, *m_laStatNr = nullptr;
    QLineEdit *m_edStatDate = nullptr, *m_edFromHour = nullptr, *m_edFromMinute = nullptr,
              *m_edToHour = nullptr, *m_edToMinute = nullptr, *m_edNr = nullptr;
    QRadioButton *m_rbAtLeast = nullptr, *m_rbAtMost = nullptr;
    QCheckBox *m_cbStatAlarm = nullptr, *m_cbStatSemaphor = nullptr;

    // Parameters page.
    QLabel *m_laMode = nullptr, *m_laLockEnabled = nullptr, *m_laAlarmEnabled = nullptr,
           *m_laDurationTime = nullptr, *m_laDurationUnit = nullptr, *m_laCleaning = nullptr,
           *m_laCleaningUnit = nullptr, *m_laPreserve = nullptr, *m_laPreserveUnit = nullptr,
           *m_laJobQueue = nullptr;
    QLineEdit *m_edMode = nullptr, *m_edDurationTime = nullptr, *m_edCleaning = nullptr,
              *m_edPreserve = nullptr, *m_edJobQueue = nullptr;
    QComboBox *m_cbLockEnabled = nullptr, *m_cbAlarmEnabled = nullptr;
    QPushButton *m_btSave = nullptr, *m_btJobQueue = nullptr;
    QTableWidget* m_sgModes = nullptr;

    // Results page.
    QPlainTextEdit* m_meResults = nullptr;
    QPushButton* m_btBack = nullptr;
};

class TfmLockOra19 : public TfmLock {
    Q_OBJECT

public:
    using TfmLock::TfmLock;

protected:
    jobs::Generation generation() const override { return jobs::Generation::Scheduler; }
};

} // namespace vexa::ui
