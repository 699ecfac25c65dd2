#pragma once

#include "core/batch/BatchHost.h"
#include "core/inspection/LogFile.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;
class TextRowsModel;

// The business system's monthly log file of one kind, read from the server's log directory piece by piece
// and listed newest first with each entry's description under the grid. In automatic mode (the batch
// command SHOWLOG) it reads this month's log of the kind the command names on its first activation.
class TfmVexaLog : public QDialog {
    Q_OBJECT

public:
    TfmVexaLog(db::Session& session, shell::AppState& state, Messenger* messenger = nullptr,
               QWidget* parent = nullptr);
    ~TfmVexaLog() override;

    // The batch command SHOWLOG: the window in automatic mode on `kind`, shown modally without waiting
    // here. `finished` runs on the UI thread when the window has gone, with what the read reported.
    using AutomaticEnd = std::function<void(const batch::HostOutcome&)>;
    static TfmVexaLog* openAutomatic(db::Session& session, shell::AppState& state, const QString& kind,
                                     QWidget* parent, AutomaticEnd finished);

    bool autoStart = false;

    void btRefreshClick();
    void btStopClick();
    // Writes the list in its saved form to `path`; the button asks for the path first.
    bool saveTo(const QString& path);
    // Moves to the next entry holding the find box's text, wrapping at the end.
    void findNext();
    bool running() const;
    const std::optional<inspection::LogFile>& log() const { return m_log; }
    const std::optional<batch::HostOutcome>& lastOutcome() const { return m_last; }

    QComboBox* cbKind() const { return m_cbKind; }
    QLineEdit* edYear() const { return m_edYear; }
    QLineEdit* edMonth() const { return m_edMonth; }
    QLineEdit* edFilter() const { return m_edFilter; }
    QLineEdit* edDuration() const { return m_edDuration; }
    QLineEdit* edFind() const { return m_edFind; }
    QTableView* sgLog() const { return m_sgLog; }
    QPlainTextEdit* meOpis() const { return m_meOpis; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QPushButton* btSave() const { return m_btSave; }
    QPushButton* btStop() const { return m_btStop; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* lbProgress() const { return m_lbProgress; }

Q_SIGNALS:
    // A read has ended (shown, failed or stopped).
    void readEnded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void activated();
    void startRead(const inspection::LogRequest& request, bool automatic, bool withDirectory, bool readLog);
    void showLog(std::optional<inspection::LogFile> log, const batch::HostOutcome& outcome, bool stopped);
    void showDescription();
    QStringList headings() const;
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    TextRowsModel* m_model = nullptr;
    std::optional<inspection::LogFile> m_log;
    std::optional<batch::HostOutcome> m_last;
    QString m_logDir;
    bool m_activated = false;

    QComboBox* m_cbKind = nullptr;
    QLineEdit* m_edYear = nullptr;
    QLineEdit* m_edMonth = nullptr;
    QLineEdit* m_edFilter = nullptr;
    QLineEdit* m_edDuration = nullptr;
    QLineEdit* m_edFind = nullptr;
    QLabel* m_lbKind = nullptr;
    QLabel* m_lbYear = nullptr;
    QLabel* m_lbMonth = nullptr;
    QLabel* m_lbFilter = nullptr;
    QLabel* m_lbDuration = nullptr;
    QLabel* m_lbFind = nullptr;
    QLabel* m_lbProgress = nullptr;
    QTableView* m_sgLog = nullptr;
    QPlainTextEdit* m_meOpis = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btSave = nullptr;
    QPushButton* m_btStop = nullptr;
    QPushButton* m_btExit = nullptr;
};

} // namespace vexa::ui
