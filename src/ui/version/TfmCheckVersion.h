#pragma once

#include "core/scripts/VersionCheck.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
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
class SessionCalls;

// Reads the version markers of one owner's PL/SQL objects, writes them to a version file, and compares the
// database with such a file, so that after an upgrade one can prove every object has the version the
// upgrade meant to install. Works on the main session, its database calls off the UI thread, and frees
// itself when closed. In automatic mode (the batch command VERSION) it compares on its first showing and,
// when everything matches, sets VersionOK and closes itself after 100 ms; a difference keeps it open.
class TfmCheckVersion : public QDialog {
    Q_OBJECT

public:
    TfmCheckVersion(db::Session& session, shell::AppState& state, Messenger* messenger = nullptr,
                    QWidget* parent = nullptr);
    ~TfmCheckVersion() override;

    // The batch command VERSION: the window in automatic mode on `file`, `owner` and `types`, shown
    // modally (without waiting here). `finished` runs on the UI thread when the window has gone, with what
    // the comparison reported (a failure when it never ended).
    using AutomaticEnd = std::function<void(const scripts::VersionComparison&)>;
    static TfmCheckVersion* openAutomatic(db::Session& session, shell::AppState& state, const QString& file,
                                          const QString& owner, const QString& types, QWidget* parent,
                                          AutomaticEnd finished);

    // Fields the batch runner sets before the window is first shown.
    QString pFile;
    QString pUser;
    QString pObjects;
    bool pAuto = false;
    // Everything matched in automatic mode.
    bool vseOK() const { return m_vseOK; }

    void btStartClick();
    void btCrVerFileClick();
    void brShowVersionClick();
    // Writes the rows the grid shows, with its column titles, as tab-separated text to `path` for the
    // upgrade report. The button asks for the path first.
    void btSaveDiffClick(const QString& path);
    bool busy() const;
    // What the last comparison reported; empty before the first.
    const std::optional<scripts::VersionComparison>& lastComparison() const { return m_last; }

    QLineEdit* edOwner() const { return m_edOwner; }
    QLineEdit* edFile() const { return m_edFile; }
    QLineEdit* edType() const { return m_edType; }
    QPushButton* btStart() const { return m_btStart; }
    QPushButton* btCrVerFile() const { return m_btCrVerFile; }
    QPushButton* brShowVersion() const { return m_brShowVersion; }
    QCheckBox* cbTimestamp() const { return m_cbTimestamp; }
    QPushButton* btSaveDiff() const { return m_btSaveDiff; }
    QPushButton* btExit() const { return m_btExit; }
    QTableWidget* sgResult() const { return m_sgResult; }
    QLabel* lbStatus() const { return m_lbStatus; }
    QLabel* lbSummary() const { return m_lbSummary; }
    QTimer* tmEnd() const { return m_tmEnd; }

Q_SIGNALS:
    // A comparison, a version file or the version list has been shown.
    void workFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void FormActivate();
    Messenger& messenger() const;
    // Starts `job` on the worker holding the session; false while another one runs.
    bool startJob(std::function<std::function<void()>(db::Session&)> job);
    void compared(const scripts::VersionComparison& result);
    void showRows(const std::vector<QStringList>& rows);
    QString owner() const;
    QString types() const;

    db::Session& m_session;
    shell::AppState& m_state;
    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    bool m_firstTime = true;
    bool m_vseOK = false;
    std::optional<scripts::VersionComparison> m_last;

    QLineEdit* m_edOwner = nullptr;
    QLineEdit* m_edFile = nullptr;
    QLineEdit* m_edType = nullptr;
    QLabel* m_lbOwner = nullptr;
    QLabel* m_lbFile = nullptr;
    QLabel* m_lbType = nullptr;
    QPushButton* m_btStart = nullptr;
    QPushButton* m_btCrVerFile = nullptr;
    QPushButton* m_brShowVersion = nullptr;
    QCheckBox* m_cbTimestamp = nullptr;
    QPushButton* m_btSaveDiff = nullptr;
    QPushButton* m_btExit = nullptr;
    QTableWidget* m_sgResult = nullptr;
    QLabel* m_lbStatus = nullptr;
    QLabel* m_lbSummary = nullptr;
    QTimer* m_tmEnd = nullptr;
};

} // namespace vexa::ui
