#pragma once

#include "core/batch/CompareCommand.h"
#include "core/structure/StructureComparer.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// Checks that an installation's tables, indexes and program units match a reference: generates the
// structure of the connected database into a structure file, loads a reference and a current structure
// file, lists every difference and saves the list. Works on the main session, generates off the UI thread
// (Stop breaks it), and frees itself when closed.
//
// Automatic mode (the batch command COMPARE): on its first showing the window runs the whole chain of the
// command (generate, write, read both, compare, write the differences) and closes itself when it ended;
// when it fails it stays open showing why, until someone closes it.
class TfmCmpStru : public QDialog {
    Q_OBJECT

public:
    TfmCmpStru(db::Session& session, shell::AppState& state, Messenger* messenger = nullptr,
               QWidget* parent = nullptr);
    ~TfmCmpStru() override;

    // COMPARE: the window in automatic mode on the resolved `job`, shown modally (without waiting here).
    // `finished` runs on the UI thread when the window has gone, with what the chain reported (a failure
    // when it never ended).
    using AutomaticEnd = std::function<void(const batch::CompareRun&)>;
    static TfmCmpStru* openAutomatic(db::Session& session, shell::AppState& state,
                                     const batch::CompareJob& job, QWidget* parent, AutomaticEnd finished);

    bool pAuto = false;
    bool pNapake = false;
    QString pShraniDir;

    // The pages, as the menu and the speed buttons choose them.
    void showOriginal();
    void showCurrent();
    void showCreate();
    void showCompare();

    // Generator page: generate into the memo (off the UI thread), save the memo to `path`.
    void btCreateClick();
    void btStopClick();
    bool saveScript(const QString& path);
    // Reads the file into the reference (or current) memo and its box. False, with the error shown, when
    // it cannot be read.
    bool loadSource(const QString& path);
    bool loadDest(const QString& path);
    // Compares the two memos' texts.
    void btCompareClick();
    // Writes the differences to `path`.
    bool saveDifferences(const QString& path);
    bool busy() const;

    const structure::StructureComparison& comparison() const { return m_comparison; }
    const std::optional<batch::CompareRun>& lastRun() const { return m_lastRun; }

    QLineEdit* edfSource() const { return m_edfSource; }
    QLineEdit* edfDest() const { return m_edfDest; }
    QLineEdit* edFile() const { return m_edFile; }
    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edName() const { return m_edName; }
    QComboBox* cbType() const { return m_cbType; }
    QPlainTextEdit* meSource() const { return m_meSource; }
    QPlainTextEdit* meDest() const { return m_meDest; }
    QPlainTextEdit* meCreate() const { return m_meCreate; }
    QPlainTextEdit* meError() const { return m_meError; }
    QTableWidget* sgErrors() const { return m_sgErrors; }
    QLabel* lbMode() const { return m_lbMode; }
    QLabel* lbStatus() const { return m_lbStatus; }
    QStackedWidget* pages() const { return m_pages; }
    QPushButton* btCreate() const { return m_btCreate; }
    QPushButton* btSaveScript() const { return m_btSaveScript; }
    QPushButton* btCompare() const { return m_btCompare; }
    QPushButton* btSaveDiff() const { return m_btSaveDiff; }

Q_SIGNALS:
    // A generation or an automatic run has ended and its outcome is shown.
    void workFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildCreatePage();
    QWidget* buildComparePage();
    void setTexts();
    void showPage(int index);
    Messenger& messenger() const;
    void chooseFile(bool source);
    QString dialogFolder() const;
    void rememberFolder(const QString& path);
    void generated(const structure::GenerationResult& result);
    void showComparison(const structure::StructureComparison& comparison);
    void showSelectedError();
    void runAutomatic();
    void automaticEnded(const batch::CompareRun& run);
    void setRunning(bool running);

    db::Session& m_session;
    shell::AppState& m_state;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    structure::StructureComparison m_comparison;
    std::optional<batch::CompareRun> m_lastRun;
    batch::CompareJob m_job;
    bool m_firstTime = true;

    QMenuBar* m_menu = nullptr;
    QAction* m_mmFile = nullptr;
    QAction* m_mmShowOriginal = nullptr;
    QAction* m_mmShowCurrent = nullptr;
    QAction* m_mmCreate = nullptr;
    QAction* m_mmCompare = nullptr;
    QAction* m_mmExit = nullptr;
    QToolButton* m_sbOriginal = nullptr;
    QToolButton* m_sbCurrent = nullptr;
    QToolButton* m_sbCreate = nullptr;
    QToolButton* m_sbCompare = nullptr;
    QLabel* m_lbMode = nullptr;
    QLabel* m_lbStatus = nullptr;
    QStackedWidget* m_pages = nullptr;

    QPlainTextEdit* m_meSource = nullptr;
    QPlainTextEdit* m_meDest = nullptr;

    QLabel* m_laFile = nullptr;
    QLabel* m_laUser = nullptr;
    QLabel* m_laName = nullptr;
    QLabel* m_laType = nullptr;
    QLineEdit* m_edFile = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edName = nullptr;
    QComboBox* m_cbType = nullptr;
    QPushButton* m_btCreate = nullptr;
    QPushButton* m_btStop = nullptr;
    QPushButton* m_btSaveScript = nullptr;
    QPlainTextEdit* m_meCreate = nullptr;

    QLabel* m_laSource = nullptr;
    QLabel* m_laDest = nullptr;
    QLineEdit* m_edfSource = nullptr;
    QLineEdit* m_edfDest = nullptr;
    QPushButton* m_btCompare = nullptr;
    QPushButton* m_btSaveDiff = nullptr;
    QTableWidget* m_sgErrors = nullptr;
    QPlainTextEdit* m_meError = nullptr;
};

} // namespace vexa::ui
