#pragma once

#include "core/scripts/ProjectScript.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// The script generator: the files of the active project in one script (each file's lines and a "/" line),
// built when the window opens and saved under a name in a chosen folder. Frees itself when closed.
class TfmCreateScript : public QDialog {
    Q_OBJECT

public:
    // `typeBox` and `nameFilter` as the project window shows them; `messenger` null: the program's one.
    TfmCreateScript(db::Session& session, const shell::AppState& state, const QString& typeBox,
                    const QString& nameFilter, const scripts::DirectoryAliases& aliases,
                    QWidget* parent = nullptr, Messenger* messenger = nullptr);
    ~TfmCreateScript() override;

    // Asked for the folder by the browse button; unset: the folder dialog.
    std::function<QString(const QString& start)> chooseFolder;

    void btCreateClick();
    void btBrowseClick();
    bool isBuilding() const;
    const scripts::ProjectScript& script() const { return m_script; }

    QLineEdit* edScriptName() const { return m_edScriptName; }
    QLineEdit* edFolder() const { return m_edFolder; }
    QPushButton* btBrowse() const { return m_btBrowse; }
    QPushButton* btCreate() const { return m_btCreate; }
    QPushButton* btExit() const { return m_btExit; }
    QPlainTextEdit* meScript() const { return m_meScript; }

Q_SIGNALS:
    void built();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build(const QString& project, const QString& typeBox, const QString& nameFilter,
               const scripts::DirectoryAliases& aliases);
    Messenger& messenger() const;

    db::Session& m_session;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    scripts::ProjectScript m_script;

    QLabel* m_lbScriptName = nullptr;
    QLineEdit* m_edScriptName = nullptr;
    QLabel* m_lbFolder = nullptr;
    QLineEdit* m_edFolder = nullptr;
    QPushButton* m_btBrowse = nullptr;
    QPushButton* m_btCreate = nullptr;
    QPushButton* m_btExit = nullptr;
    QPlainTextEdit* m_meScript = nullptr;
};

} // namespace vexa::ui
