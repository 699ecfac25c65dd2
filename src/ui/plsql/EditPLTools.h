#pragma once

#include "core/plsql/EditorTools.h"

#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;
class TSqlEditor;

// The PL/SQL editor's tools panel: the dictionary's tables and columns (Structure), the text templates of
// vexa_util.vexa_pl_tpl (Template) and a second editor for another file (File). What it inserts goes to the
// cursor of the editor it serves. Its database calls run off the UI thread on the main session.
class EditPLTools : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // Uncommitted work in another window, which a template's commit would take along.
        std::function<bool()> otherWorkOpen;
    };

    EditPLTools(db::Session& session, shell::AppState& state, TSqlEditor* target, Hooks hooks,
                Messenger& messenger, QWidget* parent);
    ~EditPLTools() override;

    void setTexts();
    // Reads the user list the first time the panel opens; later openings keep what was chosen.
    void opened();
    // Closes the user and table lists.
    void closed();

    // Structure
    void userChosen(const QString& user);
    void tableChosen(const QString& table);
    void columnDoubleClicked(int row);
    void btImportClick();
    // Template
    void btFindClick();
    void templateChosen(int row);
    void btNewClick();
    void btUpdateClick();
    void btSaveClick();
    void btCancelClick();
    void btCopyClick();
    // File: loads a file into the compare editor; an empty `path` asks for one (cancelling clears it).
    bool OpenFile(const QString& path = QString());

    bool isBusy() const;
    QTabWidget* pages() const { return m_pages; }
    TSqlEditor* meCompare() const { return m_meCompare; }

Q_SIGNALS:
    // The dictionary and template calls asked for have ended and their results are shown.
    void callFinished();

private:
    enum class TemplateMode { Find, New, Update };

    QWidget* buildStructurePage();
    QWidget* buildTemplatePage();
    QWidget* buildFilePage();
    void setTemplateMode(TemplateMode mode);
    void updateCompareStatus();
    // Runs `read` off the UI thread, then `show` here; a failure goes to the messenger.
    void run(std::function<void(db::Session&)> read, std::function<void()> show);
    void startNext();
    bool eventFilter(QObject* watched, QEvent* event) override;

    db::Session& m_session;
    shell::AppState& m_state;
    TSqlEditor* m_target;
    Hooks m_hooks;
    Messenger& m_messenger;
    SessionWorker* m_worker = nullptr;
    std::deque<std::pair<std::function<void(db::Session&)>, std::function<void()>>> m_queue;
    bool m_usersRead = false;
    TemplateMode m_mode = TemplateMode::Find;
    std::vector<plsql::TableColumn> m_columns;
    std::vector<plsql::PlTemplate> m_templates;
    QString m_compareFile;

    QTabWidget* m_pages = nullptr;
    // Structure
    QLabel* m_lbUser = nullptr;
    QComboBox* m_cbUser = nullptr;
    QLabel* m_lbTable = nullptr;
    QListWidget* m_lbTables = nullptr;
    QTableWidget* m_dgColumns = nullptr;
    QPushButton* m_btImport = nullptr;
    QPushButton* m_btConstruct = nullptr;
    QPushButton* m_btRef = nullptr;
    // Template
    QLabel* m_lbCode = nullptr;
    QLineEdit* m_edCode = nullptr;
    QPushButton* m_btFind = nullptr;
    QTableWidget* m_dgTemplates = nullptr;
    QLabel* m_lbDesc = nullptr;
    QLineEdit* m_edDesc = nullptr;
    QPlainTextEdit* m_meCont = nullptr;
    QPushButton* m_btNew = nullptr;
    QPushButton* m_btUpdate = nullptr;
    QPushButton* m_btSave = nullptr;
    QPushButton* m_btCancel = nullptr;
    QPushButton* m_btCopy = nullptr;
    // File
    QPushButton* m_btOpenFile = nullptr;
    TSqlEditor* m_meCompare = nullptr;
    QLabel* m_lbCompareLine = nullptr;
    QLabel* m_lbCompareFile = nullptr;
};

} // namespace vexa::ui
