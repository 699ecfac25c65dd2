#pragma once

#include "core/plsql/StructureBrowser.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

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
class TfmEditPL;

// The stored PL/SQL of one owner: procedures, functions, packages, package bodies and triggers, optionally
// only those whose source holds a text; shows the chosen one's source, saves it, and opens it in the PL/SQL
// editor ready to compile. Works on the main session off the UI thread; frees itself when closed.
class TfmplSQLStru : public QWidget {
    Q_OBJECT

public:
    // Creates a PL/SQL editor window (the main window's own way of opening one).
    using EditorFactory = std::function<TfmEditPL*()>;

    TfmplSQLStru(db::Session& session, shell::AppState& state, EditorFactory newEditor,
                 QWidget* parent = nullptr, Messenger* messenger = nullptr);
    ~TfmplSQLStru() override;

    void btRefreshClick();
    // Writes the shown source; an empty `path` asks for one.
    bool btSaveClick(const QString& path = QString());
    // Opens the shown source in a new editor with its first line ready to compile.
    TfmEditPL* btEditClick();

    QComboBox* cbOwner() const { return m_cbOwner; }
    QLineEdit* edName() const { return m_edName; }
    QLineEdit* edFilter() const { return m_edFilter; }
    QTreeWidget* tvObjects() const { return m_tvObjects; }
    TSqlEditor* meSource() const { return m_meSource; }
    bool isBusy() const;

Q_SIGNALS:
    // The owner list or the object list has been read.
    void refreshed();
    // The chosen object's source is shown.
    void sourceShown();

private:
    void buildControls();
    void objectChosen(QTreeWidgetItem* item);
    void showSource(QTreeWidgetItem* item, const QStringList& lines);
    void objectExpanded(QTreeWidgetItem* item);
    // Lists the procedures and functions of the shown package under its node.
    void listMembers(QTreeWidgetItem* item);
    void failed(const QString& message);
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    EditorFactory m_newEditor;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    QStringList m_zacLista; // the shown source
    QString m_shownOwner;
    QTreeWidgetItem* m_shownItem = nullptr;
    // A package expanded before its source was shown: its members are listed once it is.
    QTreeWidgetItem* m_expandWanted = nullptr;

    QComboBox* m_cbOwner = nullptr;
    QLineEdit* m_edName = nullptr;
    QLineEdit* m_edFilter = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btSave = nullptr;
    QPushButton* m_btEdit = nullptr;
    QPushButton* m_btExit = nullptr;
    QTreeWidget* m_tvObjects = nullptr;
    TSqlEditor* m_meSource = nullptr;
};

} // namespace vexa::ui
