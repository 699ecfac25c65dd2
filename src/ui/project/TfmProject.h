#pragma once

#include "core/scripts/Projects.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class EditableResultModel;
class Messenger;
class SessionWorker;
class TThemedDBGrid;
class TfmEditPL;

// Projects of PL/SQL source files: the entries of one project in an editable list (each change written by
// ROWID and committed at once), the text of the current entry's file, and the tools that open, compile,
// search and script the files. Works on the main session and frees itself when closed.
class TfmProject : public QWidget {
    Q_OBJECT

public:
    // What the window asks of the main window and of the user; unset entries fall back to dialogs.
    struct Hooks {
        std::function<TfmEditPL*()> openEditPL;
        std::function<void()> openErrors;
        std::function<void()> openGrants;
        std::function<void()> openVersionCheck; // unset: the tool says it is not available yet
        // Files to add: several "*.sql" files from `initialDir`.
        std::function<QStringList(const QString& initialDir)> chooseFiles;
        // A search hit: mrYes, mrNo or mrCancel.
        std::function<int(const QString& text)> askYesNoCancel;
        // The script generator, modally; unset opens TfmCreateScript.
        std::function<void(TfmProject& project)> openCreateScript;
    };

    // `messenger` null: the program's messenger at the time of each message.
    TfmProject(db::Session& session, shell::AppState& state, Hooks hooks, QWidget* parent = nullptr,
               Messenger* messenger = nullptr);
    ~TfmProject() override;

    void cbActiveProjectChange();
    void cbTypeChange();
    void edNameChange();
    void tbInsertClick();
    void tbDeleteClick();
    void tbEditPLClick();
    void btCompileClick();
    void btCompileAllClick();
    void BitBtn1Click(); // search
    void Findpath1Click();
    void tbCreateScriptClick();
    // Reopens the list and the aliases (off the UI thread); `then` runs once the list is shown.
    void refresh(std::function<void()> then = {});

    // The entries as the list shows them, and the current one (-1 when there is none).
    std::vector<scripts::ProjectEntry> entries() const;
    int currentRow() const;
    void setCurrentRow(int row);
    const scripts::DirectoryAliases& aliases() const { return m_aliases; }
    const QString& activeFile() const { return m_activeFile; }
    bool isBusy() const;
    bool searchRunning() const { return m_search != nullptr; }

    QComboBox* cbActiveProject() const { return m_cbActiveProject; }
    QComboBox* cbType() const { return m_cbType; }
    QLineEdit* edName() const { return m_edName; }
    QLineEdit* edSearch() const { return m_edSearch; }
    TThemedDBGrid* dbgProject() const { return m_dbgProject; }
    EditableResultModel* model() const { return m_model; }
    QPlainTextEdit* meFile() const { return m_meFile; }
    QPlainTextEdit* meComment() const { return m_meComment; }
    QMenu* pmGrid() const { return m_pmGrid; }
    QAction* Findpath1() const { return m_findPath; }

Q_SIGNALS:
    // The list was read again and is shown.
    void refreshed();
    // A row change was written (or refused).
    void posted();
    void compileAllFinished();
    void searchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void loadProjects();
    void listShown(const std::shared_ptr<db::Query>& query, const scripts::DirectoryAliases& aliases,
                   const QString& error);
    void showCurrentFile();
    void postPending();
    void writeEdits(bool refreshAfter);
    void addFiles(const QStringList& files);
    QString currentFile() const;
    TfmEditPL* openEditor(const QString& file, bool autoCompile);
    void openCurrentFile(bool autoCompile);
    void searchStep();
    void endSearch();
    bool isDirectoryProject() const;
    std::optional<scripts::ProjectEntry> entryAt(int row) const;
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    Hooks m_hooks;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;

    std::shared_ptr<db::Query> m_query; // the shown list; every row is read at open
    scripts::DirectoryAliases m_aliases;
    QString m_activeFile;
    QString m_caption;
    bool m_posting = false;
    bool m_filling = false;
    std::unique_ptr<scripts::ProjectSearch> m_search;

    QToolBar* m_toolBar = nullptr;
    QAction* m_tbInsert = nullptr;
    QAction* m_tbDelete = nullptr;
    QAction* m_btCompile = nullptr;
    QAction* m_btCompileAll = nullptr;
    QAction* m_tbEditPL = nullptr;
    QAction* m_tbNotCompiled = nullptr;
    QAction* m_tbCreateScript = nullptr;
    QAction* m_tbGrants = nullptr;
    QAction* m_tbVersion = nullptr;
    QAction* m_tbExit = nullptr;
    QLabel* m_lbProject = nullptr;
    QLabel* m_lbType = nullptr;
    QLabel* m_lbName = nullptr;
    QLabel* m_lbSearch = nullptr;
    QComboBox* m_cbActiveProject = nullptr;
    QComboBox* m_cbType = nullptr;
    QLineEdit* m_edName = nullptr;
    QLineEdit* m_edSearch = nullptr;
    QPushButton* m_btSearch = nullptr;
    TThemedDBGrid* m_dbgProject = nullptr;
    EditableResultModel* m_model = nullptr;
    QPlainTextEdit* m_meFile = nullptr;
    QPlainTextEdit* m_meComment = nullptr;
    QMenu* m_pmGrid = nullptr;
    QAction* m_findPath = nullptr;
};

} // namespace vexa::ui
